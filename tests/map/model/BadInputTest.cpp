// Files no writer of the suite makes: garbage, endless lines, absurd counts. Every reader returns,
// keeps what it read before the damage and allocates nothing that the file's bytes do not back.
#include "CrossHole.h"

#include "MapModelWorld.h"

#include <QFile>

#include <random>
#include <sys/stat.h>

namespace
{
// Adds makers of damaged bytes to the base fixture, which supplies write, path and infos.
class BadInputTest : public MapModelWorld
{
protected:
  // The same seed gives the same bytes on every run, so a seed printed by a failure reproduces its
  // file.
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
    // The full size is reserved at once, so ten million appends do not keep reallocating the
    // buffer.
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
    // Either result will do, since it depends on the random bytes; what counts is that the reader
    // returns with one of its known codes.
    EXPECT_TRUE(result == 0 || result == -2) << seed;
    // Seeds 1, 5, 9, 13 and 17 get the curve header in front of the hole header. The other odd
    // seeds reach the curve reader with the hole header only, and even seeds as bare garbage.
    if (seed % 4 == 1)
      bytes.prepend("[TEST]\r\nFile version=CPD-004\r\n[CHANNELS]\r\nChannels=1,2\r\n[DATA]\r\n");
    TCPTCross_ParametersFile curves(&hole);
    const int cpd = curves.LoadFile(write(QStringLiteral("g.cpd"), bytes), infos.get());
    EXPECT_GE(cpd, -5) << seed;
    // Damaged rows must not leave the columns with different lengths. With no columns the loop
    // does not run, so front() is not reached.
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
  // The layers can still be read after the failed load, and their number stays within the limit.
  EXPECT_LE(hole.Layers()->Count(), TCPTCross_HoleFile::MaxLayers);

  TCPTCross_ParametersFile curves(nullptr);
  // The empty channel list leaves only the depth column. Every line "D:1" is a valid row, so all
  // ten million are kept.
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
  // Ten thousand numbers from -5000 to 4999, followed by a repeated 1, a letter, an empty entry
  // and a number too large for 32 bits.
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
  // The value comes from the pair "3:4" in the data row; the pair for channel -3 gets no column.
  EXPECT_EQ(curves.GetParameter(3)->Data[0], 4);
}

TEST_F(BadInputTest, ADocumentsHoleAndCurveFilesThatAreFifosOrDevicesAreRefusedAtOnce)
{
  const QString fifoHole = path(QStringLiteral("pipe.b01")), fifoCurves = path(QStringLiteral("pipe.cpd"));
  // Opening a FIFO for reading normally blocks until a writer appears, and /dev/zero never ends,
  // so both must be refused before any reading. Mode 0600 lets the owner read, so the refusal
  // cannot come from missing permission.
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifoHole).constData(), 0600), 0);
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifoCurves).constData(), 0600), 0);
  const QString zeroHole = path(QStringLiteral("zero.b01")), zeroCurves = path(QStringLiteral("zero.cpd"));
  // The name is a symbolic link, so the check has to look at what the link points to.
  ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zeroHole));
  ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zeroCurves));
  for (const QString &name : {fifoHole, zeroHole}) {
    TCPTCross_HoleFile hole;
    EXPECT_EQ(hole.LoadFile(name, nullptr), -1) << name.toStdString();
  }
  for (const QString &name : {fifoCurves, zeroCurves}) {
    TCPTCross_HoleFile hole;
    TCPTCross_ParametersFile curves(&hole);
    EXPECT_EQ(curves.LoadFile(name, infos.get()), -1) << name.toStdString();
  }

  // Reading a hole again takes the curve file its document names through the same door.
  for (const QString &name : {fifoCurves, zeroCurves}) {
    TCPTCross_HoleFile hole;
    // The hole file itself is valid and loads with 0, so the -1 from Reload below has to come from
    // the curve file.
    ASSERT_EQ(hole.LoadFile(write(QStringLiteral("h.b01"), "[TEST]\r\nFile version=SONDREL-001\r\nZ=1\r\n"
                                                             "[DATA]\r\n0;1;x;51;Clay\r\n"),
                            nullptr),
              0);
    hole.Parameters = std::make_unique<TCPTCross_ParametersFile>(&hole);
    // The name is set directly, without a load, so Reload is the first call to meet the FIFO or
    // device.
    static_cast<TCPTCross_ParametersFile *>(hole.Parameters.get())->FileName = name;
    EXPECT_EQ(hole.Reload(), -1) << name.toStdString();
  }
}
