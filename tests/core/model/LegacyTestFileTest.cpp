/*
 * Checks reading older test files: dissipation records from a text section of the .cpd file, and
 * piezometers from a binary .spp file of fixed size beside it. Dissipation records are merged by
 * depth into those the test already has, so one in the file either updates a record or adds one. A
 * wrong count or a short file must not leave invented or stale data.
 */
#include "LegacyTestFile.h"

#include "DaneSondowania.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{

void write(const QString &path, const QByteArray &bytes)
{
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

} // namespace

// Files written so far number the records from 0; files numbered from 1 must not lose one either.
TEST(LegacyTestFile, DissipationSectionReadsEveryRecordWhicheverBase)
{
  QTemporaryDir dir;
  // The same two records are numbered 0 and 1, then 1 and 2; both files must give the same result.
  const std::pair<int, const char *> bases[] = {{0, "zero"}, {1, "one"}};
  for (const auto &[base, name] : bases) {
    const QString fileName = dir.filePath(QLatin1String(name) + QStringLiteral(".cpd"));
    QByteArray text = "[DISSIPATION]\r\nDissipationCount=2\r\n";
    for (int i = 0; i < 2; ++i) {
      const QByteArray n = QByteArray::number(base + i);
      text += "DissDepth" + n + "=" + QByteArray::number(5 + i) + "\r\nDissValue" + n + "=0.2" +
              QByteArray::number(i) + "\r\nUseForCalculation" + n + "=0\r\nPrinted" + n + "=1\r\n";
    }
    write(fileName, text);
    TDaneSondowania test;
    TDissRec *measured = test.NewDissipation();
    // The file gives depths 5 and 6. This record lies 0.00005 from 6 and must count as the same
    // depth, so it is updated while only depth 5 is added.
    measured->Gleb = 6.00005;
    measured->FromFile = true;
    measured->UseForCalculations = true;
    LoadLegacyDissData(test, fileName);

    ASSERT_EQ(test.DissCount(), 2) << name;
    EXPECT_DOUBLE_EQ(measured->Wynik, 0.21);
    EXPECT_FALSE(measured->UseForCalculations);
    EXPECT_TRUE(measured->Printed);
    const TDissRec *added = test.GetDissipation(1);
    EXPECT_DOUBLE_EQ(added->Gleb, 5);
    EXPECT_DOUBLE_EQ(added->Wynik, 0.2);
    // The added record keeps Printed false although the file says 1; only the matched one takes it
    // over.
    EXPECT_FALSE(added->Printed);
    // The single value becomes a curve of one point. Points count from 1, so index 0 holds NaN and
    // index 1 has time 0 and the value 0.2.
    ASSERT_EQ(added->lpom(), 1);
    EXPECT_TRUE(std::isnan(added->Kanal.Get(0)));
    EXPECT_DOUBLE_EQ(added->Czas.Get(1), 0);
    EXPECT_DOUBLE_EQ(added->Kanal.Get(1), 0.2);
  }
}

TEST(LegacyTestFile, HugeDissipationCountAddsNoInventedRecords)
{
  QTemporaryDir dir;
  const QString fileName = dir.filePath(QStringLiteral("huge.cpd"));
  write(fileName, "[DISSIPATION]\r\nDissipationCount=2000000000\r\nDissDepth0=1\r\nDissValue0=0.1\r\n");
  TDaneSondowania test;
  LoadLegacyDissData(test, fileName);
  // Only record 0 has any keys, so the count of two billion yields one record.
  EXPECT_EQ(test.DissCount(), 1);
}

TEST(LegacyTestFile, PiezometerFile)
{
  QTemporaryDir dir;
  TDaneSondowania test;
  test.FileName = dir.filePath(QStringLiteral("site.cpd"));
  const QString spp = PiezometerFileName(test.FileName);
  EXPECT_EQ(spp, dir.filePath(QStringLiteral("site.spp")));

  // Having nothing to write counts as success, and no file is created.
  EXPECT_TRUE(SaveLegacyPiezometers(test, true));
  EXPECT_FALSE(QFile::exists(spp)); // none visible
  test.Piezometry.Piezo[2] = TPiezometr{true, 1, 2, 3, 4, 5, QStringLiteral("P3")};
  EXPECT_TRUE(SaveLegacyPiezometers(test, false));
  EXPECT_FALSE(QFile::exists(spp)); // not shown
  ASSERT_TRUE(SaveLegacyPiezometers(test, true));
  QFile f(spp);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  // Three entries of 56 bytes make 168, so the third starts at 2 * 56 = 112. It has the visible
  // flag first, five doubles from offset 8, and 8 bytes at offset 48 that stay zero: the code "P3"
  // is not stored and comes back empty.
  ASSERT_EQ(bytes.size(), 168);
  EXPECT_EQ(bytes[112], 1);
  double inner;
  std::memcpy(&inner, bytes.constData() + 112 + 8, 8);
  EXPECT_EQ(inner, 1.0);
  EXPECT_EQ(bytes.mid(112 + 48, 8), QByteArray(8, '\0'));

  TDaneSondowania back;
  back.FileName = test.FileName;
  ASSERT_TRUE(LoadLegacyPiezometers(back));
  EXPECT_TRUE(back.Piezometry.Piezo[2].Visible);
  EXPECT_DOUBLE_EQ(back.Piezometry.Piezo[2].FilterBottomLevel, 5);
  EXPECT_TRUE(back.Piezometry.Piezo[2].Code.isEmpty());
  EXPECT_FALSE(back.Piezometry.Piezo[0].Visible);

  // A file shorter than 168 bytes is refused, and the entries loaded before are cleared as well.
  write(spp, bytes.left(100));
  EXPECT_FALSE(LoadLegacyPiezometers(back));
  EXPECT_FALSE(back.Piezometry.Piezo[2].Visible);
  EXPECT_EQ(back.Piezometry.Piezo[2].InnerPipe, 0); // cleared
}
