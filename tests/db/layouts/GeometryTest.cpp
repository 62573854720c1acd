/*
 * Checks how a layout divides the paper: page count, depth range per page, column widths and the
 * places of table and columns. The tests set sizes on a layout, let Prepare compute the geometry
 * for a 30 m hole or an empty one, and compare the results in millimetres and metres. The last two
 * tests feed in extreme sizes, for which pagination must still end.
 */
#include "LayoutTestSupport.h"

#include "HeaderTables.h"

#include <gtest/gtest.h>

namespace
{

struct GeometryTest : ::testing::Test {
  LayoutWorld world;
  // Built with the world, so it has to be declared after it; members are initialised in the order
  // of declaration.
  std::unique_ptr<THole> hole = LayeredHole(world.World, {{0, 10}, {10, 30}});
};

TEST_F(GeometryTest, A4AtOneToHundredSplitsThirtyMetresIntoTwoPages)
{
  THoleLogLayout layout(1);
  world.Prepare(layout, hole.get());
  ASSERT_EQ(layout.PageCount(), 2);
  const auto &pages = layout.Windows().Pages();
  EXPECT_DOUBLE_EQ(pages[0].DepthRange.Min, 0.0);
  // The data area runs from 35 mm to 287 mm. These 252 mm are 25.2 m at 1:100.
  EXPECT_DOUBLE_EQ(pages[0].DepthRange.Max, 25.2);
  EXPECT_DOUBLE_EQ(pages[1].DepthRange.Min, 25.2);
  EXPECT_DOUBLE_EQ(pages[1].DepthRange.Max, 30.0);
  // The last page is cut to its contents: 30 - 25.2 = 4.8 m is 48 mm, plus 25 mm of head.
  EXPECT_NEAR(pages[1].Rect.Bottom - pages[1].Rect.Top, 73.0, 1e-9);
  EXPECT_EQ(layout.LastPaginationEnd(), TPaginationEnd::Complete);
}

TEST_F(GeometryTest, TableOnTheFirstPageShortensItsDepthRange)
{
  TTable table(nullptr, 0, 0, nullptr);
  table.Rows.Add(std::make_unique<TTableRow>(40.0));
  THoleLogLayout layout(1);
  layout.LayoutConfig()->TableOffset = 5.0;
  world.Prepare(layout, hole.get(), &table);
  const auto &pages = layout.Windows().Pages();
  ASSERT_GE(pages.size(), 2u);
  // Table and offset take 40 + 5 = 45 mm, which is 4.5 m at this scale: 25.2 - 4.5 = 20.7.
  EXPECT_NEAR(pages[0].DepthRange.Max, 20.7, 1e-9);
  EXPECT_NEAR(pages[1].DepthRange.Max - pages[1].DepthRange.Min, std::min(25.2, 30 - 20.7), 1e-9);
  EXPECT_DOUBLE_EQ(layout.TableRect.Bottom, 50.0);
  EXPECT_DOUBLE_EQ(layout.WindowsRect.Top, 55.0);
}

TEST_F(GeometryTest, AutoSizedColumnsShareTheWidthTheFixedOnesLeave)
{
  THoleLogLayout layout(3);
  layout.Windows().Get(0)->Width = 30;
  for (int i : {1, 2}) {
    layout.Windows().Get(i)->AutoSize = true;
    layout.Windows().Get(i)->PercentWidth = 50;
  }
  world.Prepare(layout, hole.get());
  // Between the margins there are 210 - 20 = 190 mm. The fixed column takes 30, and half of the
  // remaining 160 is 80.
  const double widths[] = {30, 80, 80};
  for (int i = 0; i < 3; ++i) {
    const TRectD &r = layout.Windows().Get(i)->Rect;
    EXPECT_NEAR(r.Right - r.Left, widths[i], 1e-9) << i;
  }
  EXPECT_NEAR(layout.Windows().Get(2)->Rect.Right, 200.0, 1e-9);
}

TEST_F(GeometryTest, AHoleWithoutLayersGetsNoPageButTheTable)
{
  auto empty = world.World.EmptyHole();
  TTable table(nullptr, 0, 0, nullptr);
  THoleLogLayout layout(1);
  world.Prepare(layout, empty.get(), &table);
  EXPECT_EQ(layout.PageCount(), 0);
  // Starts as true so that the check below proves Draw set it to false.
  bool more = true;
  QImage image(100, 100, QImage::Format_RGB32);
  QPainter painter(&image);
  layout.Draw(&painter, 0, more);
  EXPECT_FALSE(more);
}

TEST_F(GeometryTest, ABottomAxisGraphGivesEveryColumnRoomBelow)
{
  THoleLogLayout layout(2);
  TGraphicsWindow *graph = layout.Windows().Get(1);
  graph->WindowType = gsGraph;
  graph->GraphSourceSettings.BottomAxisSettings.SetGraphSource(gsSampleParameter);
  world.Prepare(layout, hole.get());
  EXPECT_EQ(layout.Windows().FGraphAxisTitlesOffset.X, 0.0);
  EXPECT_EQ(layout.Windows().FGraphAxisTitlesOffset.Y, 5.0);
  const TGraphicsWindow *axis = layout.Windows().Get(0);
  const TRectD page = layout.Windows().Pages()[0].Rect;
  // The first column has no graph, yet its data area gives up the same 5 mm as its neighbour's,
  // which keeps depths level across the columns.
  EXPECT_NEAR(axis->DataRect().Bottom, axis->Rect.Bottom - 5.0, 1e-9);
  // Those 5 mm cost 0.5 m of depth, 25.2 - 0.5 = 24.7, while the page itself still ends at 287 mm.
  EXPECT_NEAR(layout.Windows().Pages()[0].DepthRange.Max, 24.7, 1e-9);
  EXPECT_NEAR(page.Bottom, 287.0, 1e-9);
}

TEST_F(GeometryTest, AbsurdSizesEndPaginationInsteadOfHanging)
{
  // The page counts follow from the 252 mm data area. At scale 1 the hole is 30,000 mm long, and
  // 30,000 / 252 = 119.05 needs 120 pages; at 1,000,000 it is 0.03 mm and fits on one. Margins
  // that are too wide do not change the count, since height alone decides it.
  struct Case {
    const char *what;
    TRectD margins;
    int scale;
    int pages;
    TPaginationEnd end;
  } cases[] = {
      {"margins taller than the page", {10, 200, 10, 200}, 100, 0, TPaginationEnd::NoRoom},
      {"margins wider than the paper", {150, 10, 150, 10}, 100, 2, TPaginationEnd::Complete},
      {"scale 0", {10, 10, 10, 10}, 0, 0, TPaginationEnd::NoRoom},
      {"scale 1,000,000", {10, 10, 10, 10}, 1000000, 1, TPaginationEnd::Complete},
      {"scale 1", {10, 10, 10, 10}, 1, 120, TPaginationEnd::Complete},
  };
  for (const Case &c : cases) {
    THoleLogLayout layout(1);
    layout.Locked = true;
    layout.SetMargins(c.margins);
    layout.SetDepthScale(c.scale);
    layout.Locked = false;
    world.Prepare(layout, hole.get());
    EXPECT_EQ(layout.PageCount(), c.pages) << c.what;
    EXPECT_EQ(layout.LastPaginationEnd(), c.end) << c.what;
  }
}

TEST_F(GeometryTest, LengthsThatAreNoNumbersOrHugeStillDraw)
{
  THoleLogLayout layout(3);
  layout.Windows().Get(0)->Width = 1e308;
  layout.Windows().Get(1)->Width = std::nan("");
  layout.Windows().Get(2)->AutoSize = true;
  layout.Windows().Get(2)->PercentWidth = -1e300;
  layout.Windows().DescriptionHeight = std::nan("");
  layout.Windows().SetInsideOffsetBottom(1e300);
  world.Prepare(layout, hole.get());
  // The huge bottom offset leaves no height for data, so no page results. It is reset next to let
  // the broken margins be tried by themselves.
  EXPECT_EQ(layout.PageCount(), 0);
  layout.Windows().SetInsideOffsetBottom(0);
  layout.Locked = true;
  layout.SetMargins(TRectD(std::nan(""), 1e308, -1e308, 10));
  layout.Locked = false;
  layout.Setup();
  world.Device.DpiX = world.Device.DpiY = 30; // a small image is enough
  // The device is the same object with a new resolution, so it is detached and set again.
  layout.SetDisplayDevice(nullptr);
  layout.SetDisplayDevice(&world.Device);
  EXPECT_LE(RenderLayoutToImages(layout, world.Device).size(), 1u);
}

} // namespace
