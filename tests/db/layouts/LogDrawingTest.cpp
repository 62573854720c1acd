/*
 * Checks the drawing helpers under the log columns: a rectangle read from and written to XML, text
 * that grows its rectangle, and the depth axis chart with its line settings. Each test builds its
 * own input and calls a helper directly, without a layout or a hole. Lengths are compared through
 * the preview device's millimetre conversion, so the expectations follow its resolution. The text
 * test also reads pixels back, since a returned rectangle alone does not prove that something was
 * drawn.
 */
#include "LogDrawing.h"
#include "LayoutConfig.h"
#include "PageDevice.h"
#include "PageFonts.h"
#include "XmlDom.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace
{

TEST(LogDrawingTest, RectangleAttributesReplaceOnlyWhatIsThere)
{
  xml::Document document;
  ASSERT_TRUE(document.loadFromData("<Margins Top=\"5.5\" Right=\"x\"/>"));
  TRectD rect(1, 2, 3, 4);
  ASSERT_TRUE(LoadRectFromXML(rect, document.root()));
  // Left and Bottom have no attribute in the element, so they keep the 1 and 4 the rectangle came
  // with.
  EXPECT_EQ(rect.Left, 1);
  EXPECT_EQ(rect.Top, 5.5);
  EXPECT_EQ(rect.Right, 0) << "a text that is no number reads 0";
  EXPECT_EQ(rect.Bottom, 4);
  EXPECT_FALSE(LoadRectFromXML(rect, nullptr));
  xml::Element element(QStringLiteral("Margins"));
  ASSERT_TRUE(SaveRectToXML(TRectD(1, 2.5, 3, 4), &element));
  ASSERT_EQ(element.attributes().size(), 4u);
  EXPECT_EQ(element.attributes()[0].name(), QStringLiteral("Left"));
  EXPECT_EQ(element.attribute(u"Top"), QStringLiteral("2.5"));
  EXPECT_EQ(element.attributes()[3].name(), QStringLiteral("Bottom"));
}

TEST(LogDrawingTest, LongTextGrowsItsRectangleDownwardsOnly)
{
  PageTestApp();
  QImage image(800, 800, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setFont(QFont(QStringLiteral("Liberation Sans"), 12));
  const QRect given(10, 20, 120, 15);
  QRect used;
  DrawTextInRect(painter, QStringLiteral("a long description of a layer that needs several lines"), given,
                 &used, 0, 0, false);
  EXPECT_EQ(used.top(), given.top());
  EXPECT_EQ(used.left(), given.left());
  EXPECT_EQ(used.right(), given.right());
  // QRect counts its bottom inclusively: 20 + 15 - 1 = 34, so the text must reach below 64.
  EXPECT_GT(used.bottom(), given.bottom() + 30);
  const QRect tall(10, 20, 120, 60);
  DrawTextInRect(painter, QStringLiteral("short"), tall, &used, 6, 6, false);
  EXPECT_EQ(used, tall) << "never shrinks";
  DrawTextInRect(painter, QStringLiteral("a long text turned upwards"), QRect(300, 20, 20, 200), &used, 6, 6,
                 true);
  EXPECT_EQ(used, QRect(300, 20, 20, 200));
  painter.end();
  // The upward text stays inside its column.
  bool inked = false;
  // The scan covers just the given column, x 300 to 319 and y 20 to 219, and stops after the first
  // row with a dark pixel.
  for (int y = 20; y < 220 && !inked; ++y)
    for (int x = 300; x < 320; ++x)
      inked = inked || qGray(image.pixel(x, y)) < 128;
  EXPECT_TRUE(inked);
}

TEST(LogDrawingTest, DepthAxisChart)
{
  const TPreviewDevice device;
  brevand::TLayoutConfig config;
  TBrevandLogAxisSettings settings;
  auto chart = CreateDepthAxisChart(device, config, settings);
  EXPECT_TRUE(chart->LeftAxis.Visible);
  EXPECT_TRUE(chart->LeftAxis.Inverted);
  EXPECT_FALSE(chart->TopAxis.Visible);
  EXPECT_FALSE(chart->LeftAxis.GridVisible);
  EXPECT_EQ(chart->LeftAxis.TickLength, device.MMToXPx(config.TickLength));
  EXPECT_EQ(chart->SeriesCount(), 1);

  settings.Elevation = true;
  settings.AxisTextAlignment = 2;
  settings.DisplayFormat = QStringLiteral("m");
  settings.AutoIncrement = false;
  settings.Increment = 0.5;
  // Alignment 2 moves the axis to the right side, where the settings of the elevation must arrive
  // too.
  chart = CreateDepthAxisChart(device, config, settings);
  EXPECT_FALSE(chart->LeftAxis.Visible);
  EXPECT_TRUE(chart->RightAxis.Visible);
  EXPECT_FALSE(chart->RightAxis.Inverted) << "levels grow upwards";
  EXPECT_EQ(chart->RightAxis.ValueFormat, QStringLiteral("# ##0.0")) << "a format without a digit falls back";
  EXPECT_EQ(chart->RightAxis.Increment, 0.5);

  settings.AxisTextAlignment = 1;
  chart = CreateDepthAxisChart(device, config, settings);
  // Alignment 1 leaves the chart without a depth axis, so callers of DepthAxisOf must expect null.
  EXPECT_EQ(DepthAxisOf(*chart, settings), nullptr);
  EXPECT_EQ(chart->SeriesCount(), 0);
}

TEST(LogDrawingTest, AxisWithoutTicksKeepsThemOff)
{
  const TPreviewDevice device;
  brevand::TLayoutConfig config;
  config.TickLength = 0;
  TChartAxis withTicks(TChartAxisSide::Left);
  ApplyAxisLineSettings(withTicks, device, config);
  EXPECT_EQ(withTicks.TickLength, 0) << "the settings' length, also when it is 0";
  TChartAxis noTicks(TChartAxisSide::Bottom);
  noTicks.TickLength = 0;
  noTicks.MinorTickLength = 0;
  const QPen pen = noTicks.TickPen;
  // A length other than 0 shows that the zeros checked below come from the axis itself and not
  // from the settings.
  config.TickLength = 3;
  ApplyAxisLineSettings(noTicks, device, config);
  EXPECT_EQ(noTicks.TickLength, 0);
  EXPECT_EQ(noTicks.MinorTickLength, 0);
  EXPECT_EQ(noTicks.TickPen, pen);
  // The axis line still takes the configured width; just the ticks are left alone.
  EXPECT_EQ(noTicks.AxisPen.width(), device.MMToYPx(config.AxisLine.Width()));
}

} // namespace
