/*
 * Checks that dissipation readings go to a .dpt file beside the test file and come back the same.
 * The tests write a record or hand-made bytes to a temporary folder, then read into a fresh record
 * that is given only the file name. The .dpt path follows from that name, so FileName has to be
 * set before writing or reading.
 */
#include "DissipationFiles.h"

#include "DaneSondowania.h"
#include "LegacyTestFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

void write(const QString &path, const QByteArray &bytes)
{
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

QByteArray read(const QString &path)
{
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Readings are given as time and pressure, while Append takes the pressure first. FromFile makes
// the writer include the record; one without it is left out of the file.
TDissRec *addMeasured(TDaneSondowania &test, double depth,
                      std::initializer_list<std::pair<double, double>> readings)
{
  TDissRec *d = test.NewDissipation();
  d->Gleb = depth;
  for (auto [time, u] : readings)
    d->Append(u, time);
  d->FromFile = true;
  return d;
}

} // namespace

TEST(DissipationFiles, FileCutShortIsReportedAndNotRead)
{
  QTemporaryDir dir;
  TDaneSondowania test;
  test.FileName = dir.filePath(QStringLiteral("site.cpd"));
  // 11.1116 is written as U=11112, times 1000 and rounded. Cutting three bytes leaves U=1111,
  // still a good number but ten times too small, so the missing line end has to give the cut away.
  addMeasured(test, 12.5, {{0, 0.154}, {1, 0.152}, {2, 11.1116}});
  ASSERT_TRUE(WriteDissipationFile(test));
  const QString dpt = dir.filePath(QStringLiteral("site.dpt"));
  const QByteArray whole = read(dpt);
  ASSERT_TRUE(whole.endsWith("U=11112\r\n"));
  for (const qsizetype cut : {2, 3}) { // the line end only, and into the last reading
    write(dpt, whole.chopped(cut));
    TDaneSondowania back;
    back.FileName = test.FileName;
    QString error;
    EXPECT_FALSE(ReadDissipationFile(back, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("cut short"))) << error.toStdString();
    EXPECT_EQ(back.DissCount(), 0);
  }
}

TEST(DissipationFiles, WrittenFileReadsBackTheSameReadings)
{
  QTemporaryDir dir;
  TDaneSondowania test;
  test.FileName = dir.filePath(QStringLiteral("site.cpd"));
  // The depth goes on the line of the second reading, so the record at 3.25 with its single
  // reading is written without one, and the record at 4 becomes a bare #.
  addMeasured(test, 12.5, {{0, 0.154}, {1, 0.152}, {2, 0.149}});
  addMeasured(test, 3.25, {{0, 0.05}});
  addMeasured(test, 4, {});
  TDissRec *entered = test.NewDissipation();
  entered->Gleb = 8;
  entered->Wynik = 0.5;

  ASSERT_TRUE(WriteDissipationFile(test));
  EXPECT_EQ(read(dir.filePath(QStringLiteral("site.dpt"))),
            "$\r\nPENTARA-1.00\r\n#\r\nAD=0.0,U=154\r\nAD=1.0,U=152,D=12.50\r\nAD=2.0,U=149\r\n#\r\nAD=0.0,U="
            "50\r\n#\r\n");

  TDaneSondowania back;
  back.FileName = test.FileName;
  EXPECT_TRUE(ReadDissipationFile(back));
  ASSERT_EQ(back.DissCount(), 1); // the short blocks are dropped
  const TDissRec *d = back.GetDissipation(0);
  EXPECT_DOUBLE_EQ(d->Gleb, 12.5);
  // lpom gives the index of the last reading, 2 for three readings.
  ASSERT_EQ(d->lpom(), 2);
  EXPECT_DOUBLE_EQ(d->Kanal.Get(1), 0.152);
  EXPECT_DOUBLE_EQ(d->Czas.Get(2), 2);
  // The last reading, 0.149, becomes the result.
  EXPECT_DOUBLE_EQ(d->Wynik, 0.149);
  EXPECT_TRUE(d->FromFile && d->UseForCalculations && d->Printed);

  TDaneSondowania handOnly;
  handOnly.FileName = dir.filePath(QStringLiteral("hand.cpd"));
  handOnly.NewDissipation()->Wynik = 0.4;
  ASSERT_TRUE(WriteDissipationFile(handOnly));
  EXPECT_EQ(read(dir.filePath(QStringLiteral("hand.dpt"))), "$\r\nPENTARA-1.00\r\n");
}

TEST(DissipationFiles, LenientReading)
{
  QTemporaryDir dir;
  // A block without a depth, one with a depth that is no number and one with a broken pressure.
  write(dir.filePath(QStringLiteral("site.dpt")),
        "anything\r\n#\r\nAD=0,U=1\r\nAD=1,U=2\r\nAD=2,U=3\r\n"
        "#\r\nAD=0,U=1\r\nAD=1,U=2,D=x\r\nAD=2,U=3,D=4\r\nAD=3,U=3\r\n"
        "#\r\nad=0,u=100,extra=1\r\nAD=1,U=abc,D=7.5\r\nU=90,AD=2\r\nAD=3,U=80\r\n");
  TDaneSondowania test;
  test.FileName = dir.filePath(QStringLiteral("site_M.cpd"));
  ASSERT_TRUE(ReadDissipationFile(test)); // site_M.dpt absent: site.dpt is read
  // Only the third block counts. Its keys may be lower case and in either order, and the line with
  // U=abc gives no reading but still gives the depth 7.5, which leaves times 0, 2 and 3. In the
  // second block the later D=4 does not make up for D=x.
  ASSERT_EQ(test.DissCount(), 1);
  const TDissRec *d = test.GetDissipation(0);
  EXPECT_DOUBLE_EQ(d->Gleb, 7.5);
  ASSERT_EQ(d->lpom(), 2);
  EXPECT_DOUBLE_EQ(d->Kanal.Get(1), 0.09);
  EXPECT_DOUBLE_EQ(d->Czas.Get(2), 3);
}

// The results kept in the test file come back even when no dissipation file lies beside it.
TEST(DissipationFiles, LegacyFileResultsWithoutDissipationFile)
{
  QTemporaryDir dir;
  TDaneSondowania test;
  test.FileName = dir.filePath(QStringLiteral("alone.cpd"));
  TDissRec *entered = test.NewDissipation();
  entered->Gleb = 6.5;
  entered->Wynik = 0.25;
  entered->UseForCalculations = true;
  ASSERT_TRUE(SaveLegacyTestFile(test, test.FileName));

  TDaneSondowania back;
  back.FileName = test.FileName;
  // False says that no dissipation file was read, not that the record stayed empty.
  EXPECT_FALSE(ReadDissipationFile(back));
  ASSERT_EQ(back.DissCount(), 1);
  EXPECT_DOUBLE_EQ(back.GetDissipation(0)->Gleb, 6.5);
  EXPECT_DOUBLE_EQ(back.GetDissipation(0)->Wynik, 0.25);
  EXPECT_TRUE(back.GetDissipation(0)->UseForCalculations);
}
