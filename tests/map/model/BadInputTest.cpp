// Files no writer of the suite makes: garbage, endless lines, absurd counts. Every reader returns,
// keeps what it read before the damage and allocates nothing that the file's bytes do not back.
#include "CrossHole.h"

#include "MapModelWorld.h"

#include <random>

namespace
{
class BadInputTest : public MapModelWorld
{
protected:
  static QByteArray garbage(std::size_t size, unsigned seed)
  {
    std::mt19937 random(seed);
    QByteArray bytes(qsizetype(size), '\0');
    for (char &c : bytes)
      c = char(random() & 0xFF);
    return bytes;
  }
  static QByteArray manyLines(const QByteArray &head, const QByteArray &line, int count)
  {
    QByteArray bytes = head;
    bytes.reserve(head.size() + line.size() * count);
    for (int i = 0; i < count; ++i)
      bytes += line;
    return bytes;
  }
};
} // namespace

TEST_F(BadInputTest, GarbageSoilBarAndLegacyFilesAreReadWithoutHarm)
{
  for (unsigned seed = 1; seed <= 20; ++seed) {
    QByteArray bytes = garbage(4096, seed);
    if (seed % 2)
      bytes.prepend("[TEST]\r\nFile version=SONDREL-001\r\n[DATA]\r\n");
    TCPTCross_HoleFile hole;
    const int result = hole.LoadFile(write(QStringLiteral("g.b01"), bytes), nullptr);
    EXPECT_TRUE(result == 0 || result == -2) << seed;
    if (seed % 4 == 1)
      bytes.prepend("[TEST]\r\nFile version=CPD-004\r\n[CHANNELS]\r\nChannels=1,2\r\n[DATA]\r\n");
    TCPTCross_ParametersFile curves(&hole);
    const int cpd = curves.LoadFile(write(QStringLiteral("g.cpd"), bytes), infos.get());
    EXPECT_GE(cpd, -5) << seed;
    for (const auto &d : curves.Data)
      EXPECT_EQ(d->Count(), curves.Data.front()->Count());
  }
}

TEST_F(BadInputTest, TenMillionLines)
{
  constexpr int lines = 10'000'000;
  TCPTCross_HoleFile hole;
  EXPECT_EQ(
      hole.LoadFile(write(QStringLiteral("long.b01"), manyLines("[TEST]\r\nZ=1\r\n[DATA]\r\n", "x\n", lines)),
                    nullptr),
      -3);
  EXPECT_LE(hole.Layers()->Count(), TCPTCross_HoleFile::MaxLayers);

  TCPTCross_ParametersFile curves(nullptr);
  EXPECT_EQ(curves.LoadFile(write(QStringLiteral("long.cpd"),
                                  manyLines("[TEST]\nFile version=CPD-004\n[CHANNELS]\nChannels=\n[DATA]\n",
                                            "D:1\n", lines)),
                            infos.get()),
            0);
  ASSERT_EQ(curves.Count(), 1);
  EXPECT_EQ(curves.Data[0]->Count(), lines);
}

TEST_F(BadInputTest, TenThousandChannelNumbers)
{
  QByteArray list;
  for (int i = -5000; i < 5000; ++i)
    list += QByteArray::number(i) + ',';
  list += "1,1,x,,99999999999";
  TCPTCross_ParametersFile curves(nullptr);
  EXPECT_EQ(curves.LoadFile(
                write(QStringLiteral("ch.cpd"), "[TEST]\nFile version=CPD-004\n[CHANNELS]\nChannels=" + list +
                                                    "\n[DATA]\nD:1,1:2,2:3,3:4,-3:9\n"),
                infos.get()),
            0);
  ASSERT_EQ(curves.Count(), 4); // depth and the described channels 1 to 3, each once
  EXPECT_EQ(curves.GetParameter(3)->Data[0], 4);
}
