#include "JoinFiles.h"
#include "BrowserFixture.h"
#include "TestFileLoader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>

namespace
{

class JoinFilesFixture : public BrowserFixture
{
protected:
  // A rig file of depths first, first + step, ... up to last, channel 1 holding depth * 10.
  QString rigFile(const QString &name, const QString &testName, double first, double last, double step = 0.02,
                  const QString &testNumber = QStringLiteral("7"))
  {
    QStringList lines{QStringLiteral("x"), QStringLiteral("<GORILLA! header>"), QStringLiteral("[TEST]")};
    if (!testName.isEmpty())
      lines << QStringLiteral("test name=") + testName;
    lines << QStringLiteral("test number=") + testNumber << QStringLiteral("[DATA]");
    const int n = int(std::lround((last - first) / step));
    for (int i = 0; i <= n; ++i) {
      const double d = first + i * step;
      lines << QStringLiteral("*D:%1#1:%2").arg(d, 0, 'f', 2).arg(d * 10, 0, 'f', 2);
    }
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write((lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());
    return path;
  }
  static double depth(const TDaneSondowania &t, int i) { return t.Glebokosc()->Get(i); }
  // The first row at or below the depth.
  static int rowOf(const TDaneSondowania &t, double d)
  {
    for (int i = 0; i < t.Count(); ++i)
      if (depth(t, i) > d - 1e-6)
        return i;
    return -1;
  }

  QTemporaryDir dir;
  TJoinFiles join;
};

TEST_F(JoinFilesFixture, FilesAreGroupedByTestNameAndRefusedTwiceOrWhenUnreadable)
{
  const QString a = rigFile("a.001", "S1", 0, 1), b = rigFile("b.002", "S1", 1.02, 2);
  const QString unnamed = rigFile("c.003", "", 0, 1);
  const QString missing = dir.filePath("gone.004");
  join.AddFiles({a, b, unnamed, a, missing}, true);
  EXPECT_EQ(join.FileType, ffNL2);
  ASSERT_EQ(join.Tests.Count(), 2);
  EXPECT_EQ(join.Tests.Get(0)->TestName, "S1");
  EXPECT_EQ(join.Tests.Get(0)->Files.Count(), 2);
  EXPECT_EQ(join.Tests.Get(1)->TestName, "Unnamed");
  EXPECT_EQ(join.Tests.Get(0)->Files.Get(0)->ListText(), "a.001 / 7");
  EXPECT_EQ(shownTexts(), QStringList({QStringLiteral("File \"%1\" has been alredy added").arg(a),
                                       QStringLiteral("File %1 load error").arg(missing)}));

  // Another file type while v.d. Berg files are listed is refused as a whole.
  join.AddFiles({rigFile("d.005", "S2", 0, 1)}, false);
  EXPECT_EQ(shownTexts().last(), "File type mixing is not allowed");
  EXPECT_EQ(join.Tests.Count(), 2);

  // Removing a group's last files forgets the file type.
  join.RemoveFiles(*join.Tests.Get(1), {0});
  EXPECT_EQ(join.FileType, ffNone);
}

TEST_F(JoinFilesFixture, JoinStartsEachFileAtItsFirstSampleBelowTheLastJoinedDepth)
{
  // Added out of order: the join sorts by first depth.
  join.AddFiles({rigFile("b.002", "S1", 10.02, 20), rigFile("a.001", "S1", 0, 10)}, true);
  TCPTTest &test = *join.Tests.Get(0);
  test.SortByDepth();
  EXPECT_TRUE(test.Files.Get(0)->FileName.endsWith("a.001"));
  const auto joined = join.Join(test);
  ASSERT_TRUE(joined);
  EXPECT_NEAR(depth(*joined, 0), 0.02, 1e-9);
  const int end = rowOf(*joined, 10.0);
  EXPECT_NEAR(depth(*joined, end), 10.0, 1e-9);
  EXPECT_NEAR(depth(*joined, end + 1), 10.04, 1e-9);
  EXPECT_NEAR(depth(*joined, joined->Count() - 1), 20.0, 1e-9);
  EXPECT_EQ(joined->Count(), 500 + 499);
  EXPECT_NEAR(joined->GetChannel(1)->Get(end + 1), 100.4, 1e-9);
}

TEST_F(JoinFilesFixture, GapIsFilledWithEmptySamplesAtTheSpacing)
{
  join.AddFiles({rigFile("a.001", "S1", 0, 10), rigFile("b.002", "S1", 12, 14)}, true);
  TCPTTest &test = *join.Tests.Get(0);
  test.SortByDepth();
  const auto joined = join.Join(test);
  ASSERT_TRUE(joined);
  const int last = rowOf(*joined, 10.0);
  // 10.00 again, then every 0.02 while the next step stays below 12.
  EXPECT_NEAR(depth(*joined, last + 1), 10.0, 1e-9);
  EXPECT_NEAR(depth(*joined, last + 2), 10.02, 1e-9);
  int row = last + 1;
  while (row < joined->Count() && depth(*joined, row) < 11.999) {
    EXPECT_TRUE(std::isnan(joined->GetChannel(1)->Get(row))) << row;
    ++row;
  }
  EXPECT_NEAR(depth(*joined, row - 1), 11.98, 0.021);
  EXPECT_LT(depth(*joined, row - 1) + 0.02, 12.0 + 1e-9);
  EXPECT_NEAR(depth(*joined, row), 12.02, 1e-9);
}

TEST_F(JoinFilesFixture, FilesWithoutSamplesAreListedAndSkipped)
{
  const QString empty = rigFile("e.001", "S1", 0, -1);
  join.AddFiles({rigFile("a.001", "S1", 0, 1), empty, rigFile("b.002", "S1", 1.02, 2)}, true);
  TCPTTest &test = *join.Tests.Get(0);
  ASSERT_EQ(test.Files.Count(), 3) << shownTexts().join('|').toStdString();
  test.SortByDepth();
  const auto joined = join.Join(test);
  ASSERT_TRUE(joined);
  EXPECT_NEAR(depth(*joined, joined->Count() - 1), 2.0, 1e-9);
}

TEST_F(JoinFilesFixture, SavedTestReadsBackAndCancelWritesNothing)
{
  join.AddFiles({rigFile("a.001", "S1", 0, 1), rigFile("b.002", "S1", 1.02, 2)}, true);
  TCPTTest &test = *join.Tests.Get(0);
  test.SortByDepth();

  EXPECT_FALSE(join.SaveJoined(test, QString()));
  EXPECT_TRUE(user.shown.empty());
  EXPECT_EQ(QDir(dir.path()).entryList({"*.cpd"}, QDir::Files).size(), 0);

  ASSERT_TRUE(join.SaveJoined(test, dir.filePath("joined.txt")));
  EXPECT_EQ(shownTexts(), QStringList{"Saving OK"});
  TDaneSondowania back;
  QString folder;
  ASSERT_TRUE(LoadTestFile(back, ffNone, dir.filePath("joined.cpd"), false, folder, TLoadVariant::Browser));
  EXPECT_EQ(back.FileFormat, ffCPD);
  ASSERT_EQ(back.Count(), 50 + 49);
  EXPECT_NEAR(back.Glebokosc()->Get(0), 0.02, 1e-9);
  EXPECT_NEAR(back.Glebokosc()->Get(50), 1.04, 1e-9);
  EXPECT_EQ(back.HeaderText(100), "S1");
}

TEST(JoinFilesFilter, MaskListBecomesQtPatterns)
{
  EXPECT_EQ(QtNameFilter(JoinFilesFilterName, JoinFilesFilterMask),
            "v.d. Berg files (*.0??, *.G??) (*.0?? *.G??)");
}

} // namespace

namespace
{

// The spacing comes from header field 359 when it holds one; without a positive spacing the gap
// stays open rather than being filled for ever.
TEST_F(JoinFilesFixture, GapSpacingIsTheHeadersOrNoneWithoutAPositiveOne)
{
  join.AddFiles({rigFile("a.001", "S1", 0, 1), rigFile("b.002", "S1", 2, 3)}, true);
  TCPTTest &test = *join.Tests.Get(0);
  test.SortByDepth();
  TDaneSondowania &first = *test.Files.Get(0)->aDane;
  first.SetHeaderNative(359, 0.25);
  auto joined = join.Join(test);
  int row = rowOf(*joined, 1.0) + 1;
  for (double expected : {1.0, 1.25, 1.5})
    EXPECT_NEAR(depth(*joined, row++), expected, 1e-9);
  EXPECT_NEAR(depth(*joined, row), 2.02, 1e-9) << "1.75 + 0.25 is not below 2";

  // No spacing in the header and none between the first file's first two depths.
  first.SetHeaderNative(359, 0);
  first.Glebokosc()->SetValue(1, first.Glebokosc()->Get(0));
  joined = join.Join(test);
  ASSERT_TRUE(joined);
  EXPECT_NEAR(depth(*joined, rowOf(*joined, 1.0) + 1), 2.02, 1e-9);
}

} // namespace
