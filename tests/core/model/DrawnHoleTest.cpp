/*
 * Draws holes made of layers, and charts, onto a recording device or an image, then checks the
 * geometry left behind: pixel rectangles, positions in millimetres for each page, fills, and the
 * way back from a point to a layer or an axis value. Draw takes the page rectangle in millimetres,
 * the range shown and the resolution. For a hole it also takes a page number, under which the
 * drawn positions are kept for later lookups. Drawing page 0 discards the earlier positions, so
 * pages have to be drawn in ascending order from 0.
 */
#include "DrawnHole.h"
#include "HatchList.h"
#include "PageFonts.h"
#include "PagedChart.h"
#include "RecordingDevice.h"

#include <QPainter>
#include <gtest/gtest.h>

#include <stdexcept>

namespace
{

// Picks the lines whose two ends both lie exactly on row y. The exact comparison works because the
// edges are expected on whole pixel rows. The order of Lines() is kept, and callers depend on it
// when they take front() or back(). The pointers are those the device hands out, not copies.
std::vector<const TRecordedItem *> edgesAt(const TRecordingDevice &device, double y)
{
  std::vector<const TRecordedItem *> result;
  for (const TRecordedItem *line : device.Lines())
    if (line->line.y1() == y && line->line.y2() == y)
      result.push_back(line);
  return result;
}

} // namespace

TEST(DrawnHole, LayersLandOnPixelRowsWithDashedEdgesWhereTheyContinue)
{
  PageTestApp();
  TDELayerTypes types;
  types.AddExt(7, clRed, nullptr, {}, {}, -1);
  TDEHole hole(&types);
  hole.Add(0, 2, 7, QStringLiteral("sand"));
  hole.Add(2, 5, 99, QStringLiteral("clay")); // unknown type: no type, white
  TRecordingDevice device(2000, 2000, 254, 254);
  QPainter painter(&device);
  // 10 mm x 60 mm at 254 dpi for 1..4 m: 20 mm a metre, 10 pixels a millimetre.
  hole.Draw(painter, TRectD(10, 20, 20, 80), 1, 4, 254, 254, 0, 0.1);
  painter.end();

  // The page starts at 1 m, so 1 m of the first layer is visible: 20 mm, rows 200 to 400. The
  // second is cut at 4 m, leaving 2 m or 400 rows. A QRect built from two points includes both
  // corners, so its height() would be 201 where LayerHigh is 200.
  EXPECT_EQ(hole.Layers(0)->Rect, QRect(QPoint(100, 200), QPoint(200, 400)));
  EXPECT_EQ(hole.Layers(1)->Rect, QRect(QPoint(100, 400), QPoint(200, 800)));
  EXPECT_EQ(hole.Layers(0)->LayerHigh, 200);
  EXPECT_EQ(hole.Layers(1)->LayerHigh, 400);
  auto dashed = [](const TRecordedItem *item) { return item->pen.style() == Qt::DashLine; };
  ASSERT_FALSE(edgesAt(device, 200).empty());
  EXPECT_TRUE(dashed(edgesAt(device, 200).front())); // the first layer begins above the page
  ASSERT_FALSE(edgesAt(device, 800).empty());
  EXPECT_TRUE(dashed(edgesAt(device, 800).back())); // the second goes on below it

  ASSERT_EQ(hole.DrawPositions().size(), 2u);
  EXPECT_NEAR(hole.DrawPositions()[0].FDrawRect.Top, 20, 1e-6);
  EXPECT_NEAR(hole.DrawPositions()[0].FDrawRect.Bottom, 40, 1e-6);
  EXPECT_NEAR(hole.DrawPositions()[1].FDrawRect.Bottom, 80, 1e-6);
  // A point on the shared border belongs to the upper layer.
  EXPECT_EQ(hole.GetLayerOnPosition({15, 39.9999}, 0), hole.Layers(0));
  EXPECT_EQ(hole.GetLayerOnPosition({15, hole.DrawPositions()[0].FDrawRect.Bottom}, 0), hole.Layers(0));
  EXPECT_EQ(hole.GetLayerOnPosition({15, 41}, 0), hole.Layers(1));
  // Only page 0 has been drawn, so the same point finds nothing on page 1.
  EXPECT_EQ(hole.GetLayerOnPosition({15, 41}, 1), nullptr);

  // Fills: the type's colour, white without a type.
  std::vector<QColor> fills;
  // Only solid brushes count, which leaves out rectangles drawn as bare outlines.
  for (const TRecordedItem &item : device.Items)
    if (item.kind == TRecordedItem::Rect && item.brush.style() == Qt::SolidPattern)
      fills.push_back(item.brush.color());
  EXPECT_NE(std::find(fills.begin(), fills.end(), QColor(Qt::red)), fills.end());
  EXPECT_NE(std::find(fills.begin(), fills.end(), QColor(Qt::white)), fills.end());
}

// Among patterns, a style with pattern 0 and no picture of its own is filled with its colour; one
// with a pattern it has no picture for stays blank, as does one without a colour.
TEST(DrawnHole, PatternZeroIsAPlainFillInTheStylesColour)
{
  PageTestApp();
  struct Case {
    const char *name;
    int hatch;
    TColor color;
    QColor expected;
  };
  const Case cases[] = {
      {"pattern 0", SolidHatchID, clBlue, QColor(Qt::blue)},
      {"a pattern without its picture", 3, clBlue, QColor(Qt::white)},
      {"pattern 0 without a colour", SolidHatchID, clNone, QColor(Qt::white)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TDELayerTypes types;
    types.Get(types.AddExt(7, c.color, nullptr, {}, {}, -1))->HatchID = c.hatch;
    TDEHole hole(&types);
    hole.FillStyle = lfsBitmap;
    hole.Add(0, 2, 7, QStringLiteral("silt"));
    QImage page(200, 400, QImage::Format_RGB32);
    // Black matches none of the expected colours, so a white result proves that the layer was
    // painted white and not skipped.
    page.fill(Qt::black);
    QPainter painter(&page);
    hole.Draw(painter, TRectD(10, 10, 40, 90), 0, 2, 127, 127, 0, 0.1);
    painter.end();
    // 127 dpi is 5 pixels a millimetre, so this pixel is 22 mm across and 42 mm down, well inside
    // the 10 to 40 by 10 to 90 mm rectangle.
    EXPECT_EQ(page.pixelColor(110, 210), c.expected);
  }
}

TEST(DrawnHole, BadLayersPagesAndIndexErrors)
{
  PageTestApp();
  TDEHole hole;
  hole.Add(NAN, 1, nullptr, {});
  hole.Add(3, 2, nullptr, {}); // bottom above top
  hole.Add(0, 10, nullptr, {});
  // The NaN top of the first layer must not spoil the limits, which come from the 0 to 10 layer.
  EXPECT_DOUBLE_EQ(hole.Top(), 0);
  EXPECT_DOUBLE_EQ(hole.Bottom(), 10);
  QImage image(500, 500, QImage::Format_RGB32);
  QPainter painter(&image);
  hole.Draw(painter, TRectD(1, 1, 5, 40), 0, 5, 100, 100, 0, 0.1);
  ASSERT_EQ(hole.DrawPositions().size(), 1u);
  // The index counts all layers of the hole, including the two that were not drawn.
  EXPECT_EQ(hole.DrawPositions()[0].FLayerIndex, 2);
  hole.Draw(painter, TRectD(1, 1, 5, 40), 5, 10, 100, 100, 1, 0.1);
  EXPECT_EQ(hole.DrawPositions().size(), 2u); // page 1 keeps page 0
  hole.Draw(painter, TRectD(1, 1, 5, 40), 0, 5, 100, 100, 0, 0.1);
  EXPECT_EQ(hole.DrawPositions().size(), 1u); // page 0 starts again
  // A range of 0.0005 is too short to draw, yet as page 0 it still clears the earlier positions.
  hole.Draw(painter, TRectD(1, 1, 5, 40), 2, 2.0005, 100, 100, 0, 0.1);
  EXPECT_TRUE(hole.DrawPositions().empty());
  painter.end();
  try {
    hole.Layers(3);
    FAIL();
  } catch (const std::out_of_range &e) {
    EXPECT_STREQ(e.what(), "List index out of bounds (3)");
  }
  EXPECT_THROW(hole.Remove(-1), std::out_of_range);
}

TEST(DrawnHole, LayerTypeListKeepsIDsUnique)
{
  TDELayerTypes types;
  EXPECT_EQ(types.Add(std::make_unique<TDELayerType>(5, clRed)), 0);
  // ID 5 is taken, so the index of the existing type is returned and the blue one is not added.
  EXPECT_EQ(types.Add(std::make_unique<TDELayerType>(5, clBlue)), 0);
  EXPECT_EQ(types.GetColor(5), clRed);
  TDELayerType *blank = types.Append();
  blank->ID = 6;
  EXPECT_EQ(types.GetColor(6), clNone);
  EXPECT_EQ(types.RemoveID(5), 0);
  EXPECT_EQ(types.RemoveID(5), -1);
}

TEST(PagedChart, PagesAreRecordedAndTurnedBackIntoValues)
{
  PageTestApp();
  TDEChart chart;
  chart.LeftAxis.Inverted = true;
  QImage image(1000, 1000, QImage::Format_RGB32);
  QPainter painter(&image);
  chart.Draw(painter, TRectD(10, 10, 60, 110), 0, 10, 254, 254);
  chart.Draw(painter, TRectD(10, 10, 60, 110), 10, 20, 254, 254);
  painter.end();
  // At 10 pixels a millimetre the 50 x 100 mm area becomes 500 x 1000 pixels. This QRect form
  // takes width and height, not a second corner.
  EXPECT_EQ(chart.ChartRectPx, QRect(100, 100, 500, 1000));
  ASSERT_EQ(chart.PageCount(), 2);
  EXPECT_EQ(chart.GetPageRange(1).X, 10);
  EXPECT_EQ(chart.GetPageRange(1).Y, 20);
  try {
    chart.GetPageRange(2);
    FAIL();
  } catch (const std::out_of_range &e) {
    EXPECT_STREQ(e.what(), "Page Index (2) out of Bounds");
  }
  double value = 0;
  // 60 mm is halfway between 10 and 110, hence 15 on a page running from 10 to 20. The point at 5
  // mm further down lies left of the chart and is refused.
  ASSERT_TRUE(chart.GetAxisPositionPage(1, {30, 60}, chart.LeftAxis, 10, 20, value));
  EXPECT_DOUBLE_EQ(value, 15);
  EXPECT_FALSE(chart.GetAxisPositionPage(1, {5, 60}, chart.LeftAxis, 10, 20, value));
  chart.LeftAxis.Inverted = false;
  // Here y counts from the chart's top border, not from the page's: 0 is the top and 100 the full
  // height.
  EXPECT_DOUBLE_EQ(chart.GetAxisPosition(0, {0, 0}, chart.LeftAxis, 0, 10), 10);  // top border: maximum
  EXPECT_DOUBLE_EQ(chart.GetAxisPosition(0, {0, 100}, chart.LeftAxis, 0, 10), 0); // bottom: minimum
  // This result is a page position: a quarter of the way up from the bottom, 110 - 25 = 85.
  EXPECT_DOUBLE_EQ(chart.GetPagePosition(0, chart.LeftAxis, 0, 10, 2.5), 85);
  chart.ClearPageRects();
  EXPECT_EQ(chart.PageCount(), 0);
}
