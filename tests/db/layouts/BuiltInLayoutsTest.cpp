/*
 * Checks the layouts and header tables the program builds for itself, first as data and then as
 * drawn pages. The fixture fills one list through AddBuiltInLayouts before a test body runs, and
 * the tests address layouts by position, which is one less than the ID. The last test joins both
 * halves: it prepares the layouts with a built-in header table, prints them to PDF and searches
 * the page text for the column titles.
 */
#include "BuiltInLayouts.h"
#include "HeaderTables.h"
#include "LayoutTestSupport.h"
#include "PdfInfo.h"

#include <gtest/gtest.h>

namespace
{

struct BuiltInLayoutsTest : ::testing::Test {
  LayoutWorld world;
  THoleLogList list;
  BuiltInLayoutsTest() { AddBuiltInLayouts(list); }
};

TEST_F(BuiltInLayoutsTest, EightSystemLayoutsWithTheirColumns)
{
  const char *names[] = {"Standard layout", "Layout 1", "Layout 2", "Layout 3",
                         "Layout 4",        "Layout 5", "Layout 6", "Layout 7"};
  const int columns[] = {8, 13, 14, 10, 12, 14, 13, 16};
  // ASSERT rather than EXPECT: the loop below dereferences eight positions, so a shorter list has
  // to end the test here.
  ASSERT_EQ(list.Count(), 8);
  for (int i = 0; i < 8; ++i) {
    const THoleLogLayout &layout = *list.Get(i);
    EXPECT_EQ(layout.ID, i + 1);
    EXPECT_EQ(layout.Description(), QString::fromLatin1(names[i]));
    EXPECT_TRUE(layout.IsSystem);
    ASSERT_EQ(layout.Windows().Count(), columns[i]) << names[i];
    EXPECT_EQ(layout.Windows().LastID(), columns[i]);
    EXPECT_EQ(layout.Windows().InsideOffsetTop(), 2.0);
    // Auto-sized columns split the width that fixed ones leave by percentage, so their shares must
    // add up to 100; fixed columns do not count.
    double percent = 0;
    for (int c = 0; c < layout.Windows().Count(); ++c) {
      const TGraphicsWindow &column = *layout.Windows().Get(c);
      EXPECT_TRUE(column.IsSystem);
      EXPECT_EQ(column.ID, c + 1);
      if (column.AutoSize)
        percent += column.PercentWidth;
    }
    EXPECT_DOUBLE_EQ(percent, 100.0) << names[i];
  }
  // NextID moves the counter on when it is called, so it is asked once, after the IDs 1 to 8.
  EXPECT_EQ(list.NextID(), 9);
  // A few cells of the tables: the standard layout's elevation column and Layout 7's extra axes.
  const TGraphicsWindow &elevation = *list.Get(0)->Windows().Get(4);
  EXPECT_EQ(elevation.TextSource(), 4);
  EXPECT_TRUE(elevation.LayerDepth.Elevation);
  EXPECT_EQ(elevation.VerticalTextAligment, 8);
  EXPECT_EQ(list.Get(0)->Windows().Get(5)->TextDirection, tdVertical);
  EXPECT_EQ(list.Get(7)->Windows().Get(15)->WindowType, gsDepthAxis);
  EXPECT_EQ(list.Get(7)->Windows().Get(2)->Description, list.Get(5)->Windows().Get(2)->Description);
}

TEST_F(BuiltInLayoutsTest, HeaderTables)
{
  TTableList holeLog;
  TTableList sieve;
  AddBuiltInTables(holeLog, sieve);
  ASSERT_EQ(holeLog.Count(), 3);
  // Position and ID differ in this list: the table at index 1 has ID 3, so a certain table has to
  // be fetched with GetTableByID.
  EXPECT_EQ(holeLog.Get(1)->TableID, 3);
  EXPECT_EQ(holeLog.Get(2)->TableName, QStringLiteral("Table 4"));
  const TTable &standard = *holeLog.GetTableByID(1);
  EXPECT_EQ(standard.TableName, QStringLiteral("Standard table"));
  EXPECT_EQ(standard.Columns.Count(), 6);
  EXPECT_EQ(standard.Rows.Count(), 4);
  EXPECT_DOUBLE_EQ(standard.Height(), 24.0);
  const TTableField &logo = *standard.Get(0);
  EXPECT_EQ(logo.Header1ID, -1);
  EXPECT_EQ(logo.RowCount, 4);
  EXPECT_FALSE(logo.ShowTableDescription);
  const TTableField *xy = nullptr;
  // The field is found by its place in the grid, column 4 of row 0, so the order of the fields
  // does not matter here.
  for (int i = 0; i < standard.Count(); ++i)
    if (standard.Get(i)->StartCol == 4 && standard.Get(i)->StartRow == 0)
      xy = standard.Get(i);
  ASSERT_NE(xy, nullptr);
  EXPECT_EQ(xy->Header1ID, 208);
  EXPECT_EQ(xy->Header2ID, 209);
  ASSERT_EQ(sieve.Count(), 1);
  EXPECT_EQ(sieve.Get(0)->TableName, QStringLiteral("Sieve analysis"));
  EXPECT_EQ(sieve.Get(0)->Count(), 23);
  EXPECT_EQ(sieve.Get(0)->Get(5)->Header2ID, -1);
  EXPECT_EQ(holeLog.GetTableByID(4)->Count(), 28);
}

TEST_F(BuiltInLayoutsTest, EveryLayoutPrintsEveryColumnTitle)
{
  auto hole = world.World.FullHole();
  hole->WaterLevels.AddNew(1, 1.5, NAN, NAN, QString());
  TTableList holeLog;
  TTableList sieve;
  AddBuiltInTables(holeLog, sieve);
  QTemporaryDir dir;
  for (int i = 0; i < list.Count(); ++i) {
    THoleLogLayout &layout = *list.Get(i);
    world.Prepare(layout, hole.get(), holeLog.GetTableByID(1));
    const QString file = dir.filePath(QStringLiteral("layout%1.pdf").arg(i));
    ASSERT_EQ(RenderLayoutToPdf(layout, world.Device, file), 1) << i;
    // Titles may wrap inside narrow heads; compare the words without the blanks between them.
    QString text = PdfText(file);
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    for (int c = 0; c < layout.Windows().Count(); ++c) {
      QString title = layout.Windows().Get(c)->Description;
      if (title.isEmpty())
        continue;
      // Words are looked for one by one, because text from a neighbouring head can come between
      // the lines of a wrapped title.
      for (const QString &word : title.split(u' ', Qt::SkipEmptyParts))
        EXPECT_TRUE(text.contains(word)) << layout.Description().toStdString() << ": " << title.toStdString();
    }
    EXPECT_TRUE(text.contains(QStringLiteral("B-1"))) << "the hole's name in the header table";
  }
}

} // namespace
