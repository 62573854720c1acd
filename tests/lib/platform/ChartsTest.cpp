#include "Charts.h"
#include "PageFonts.h"
#include "RecordingDevice.h"

#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>

TEST(Charts, AxisValueFormats)
{
  struct Case {
    const char *format;
    double value;
    const char *text;
  };
  const Case cases[] = {{"# ##0.0", 1234.56, "1 234.6"}, {"# ##0.0", 5, "5.0"},
                        {"# ##0.", 12.7, "13"},          {"# ##0.00", -0.001, "0.00"},
                        {"# ##0.0", -1500, "-1 500.0"},  {"0.000", 1234.5, "1234.500"}};
  for (const Case &c : cases)
    EXPECT_EQ(FormatAxisValue(QString::fromLatin1(c.format), c.value), QString::fromUtf8(c.text)) << c.format;
  EXPECT_TRUE(FormatAxisValue(QStringLiteral("# ##0.0"), NAN).isEmpty());
}

TEST(Charts, AxisPositionsLinearInvertedAndLogarithmic)
{
  TChartAxis depth(TChartAxisSide::Left);
  depth.StartPx = 100;
  depth.EndPx = 300;
  depth.SetMinMax(0, 10);
  EXPECT_DOUBLE_EQ(depth.CalcPos(10), 100); // upwards
  depth.Inverted = true;
  EXPECT_DOUBLE_EQ(depth.CalcPos(0), 100); // depth grows downwards
  EXPECT_DOUBLE_EQ(depth.CalcPos(2.5), 150);
  EXPECT_DOUBLE_EQ(depth.ValueAt(150), 2.5);

  TChartAxis values(TChartAxisSide::Top);
  values.StartPx = 0;
  values.EndPx = 300;
  values.Logarithmic = true;
  values.SetMinMax(1, 1000);
  EXPECT_NEAR(values.CalcPos(10), 100, 1e-9);
  EXPECT_NEAR(values.ValueAt(200), 100, 1e-9);
  EXPECT_EQ(values.TickValues(), (std::vector<double>{1, 10, 100, 1000}));
  values.Inverted = true;
  EXPECT_NEAR(values.CalcPos(1000), 0, 1e-9);
}

TEST(Charts, PlotOnTheRectangleLabelsOutsideGapsAndClamping)
{
  PageTestApp();
  TRecordingDevice device(1000, 1000, 300, 300);
  TChart chart;
  chart.ScaleFonts(300);
  chart.LeftAxis.SetMinMax(0, 10);
  chart.LeftAxis.Inverted = true;
  chart.TopAxis.SetMinMax(0, 20);
  TChartSeries *series = chart.AddSeries(&chart.TopAxis, &chart.LeftAxis);
  series->Pen = QPen(Qt::red, 2);
  series->Add(5, 1);
  series->Add(10, 2);
  series->AddNull(0, 3); // breaks the line
  series->Add(15, 4);
  series->Add(500, 5); // far beyond the maximum
  series->Add(5, 12);  // below the page: the segment to it is still drawn up to the edge
  const QRect plot(100, 200, 400, 500);
  {
    QPainter painter(&device);
    chart.DrawInto(painter, plot);
  }
  std::vector<const TRecordedItem *> curves;
  for (const TRecordedItem *item : device.OfKind(TRecordedItem::Polyline))
    if (item->pen.color() == Qt::red)
      curves.push_back(item);
  ASSERT_EQ(curves.size(), 2u);
  EXPECT_EQ(curves[0]->polygon.size(), 2);
  EXPECT_NEAR(curves[0]->polygon[0].x(), 200, 1e-9);
  EXPECT_NEAR(curves[0]->polygon[0].y(), 250, 1e-9);
  // The far value lands one pixel right of the plot.
  EXPECT_NEAR(curves[1]->polygon[1].x(), 501, 0.05);
  EXPECT_EQ(curves[1]->clip, QRectF(99, 200, 402, 500));

  // Depth labels left of the plot, value labels above it.
  for (const TRecordedItem *text : device.Texts()) {
    if (text->text == QStringLiteral("4.0"))
      EXPECT_LT(text->rect.right(), plot.left());
    if (text->text == QStringLiteral("20.0"))
      EXPECT_LT(text->rect.bottom(), plot.top());
  }
  EXPECT_EQ(device.TextsContaining(QStringLiteral("4.0")).size(), 1u);
  // 6 points at 300 dpi: 25 pixels.
  EXPECT_EQ(device.TextsContaining(QStringLiteral("4.0")).front()->font.pixelSize(), 25);
}

TEST(Charts, AxisLabelHookCanBlankLabels)
{
  PageTestApp();
  TRecordingDevice device(600, 600, 100, 100);
  TChart chart;
  chart.LeftAxis.SetMinMax(0, 2);
  chart.LeftAxis.Increment = 1;
  chart.TopAxis.Visible = false;
  chart.BottomAxis.Visible = false;
  chart.RightAxis.Visible = false;
  chart.OnGetAxisLabel = [](TChart &c, TChartAxis &axis, double value, QString &text) {
    if (&axis == &c.LeftAxis && value == 1)
      text = QStringLiteral(" ");
  };
  QPainter painter(&device);
  chart.DrawInto(painter, QRect(100, 100, 300, 300));
  painter.end();
  EXPECT_TRUE(device.TextsContaining(QStringLiteral("1.0")).empty());
  EXPECT_EQ(device.TextsContaining(QStringLiteral("2.0")).size(), 1u);
}

TEST(Charts, DenseCurvesKeepTheirShapeWithFewerPoints)
{
  PageTestApp();
  TRecordingDevice device(500, 500, 100, 100);
  TChart chart;
  chart.LeftAxis.SetMinMax(0, 1);
  chart.LeftAxis.Inverted = true;
  chart.TopAxis.SetMinMax(0, 1);
  TChartSeries *series = chart.AddSeries(&chart.TopAxis, &chart.LeftAxis);
  series->Pen = QPen(Qt::red, 1);
  for (int i = 0; i <= 10000; ++i) // 10,001 points down 100 pixels
    series->Add(i == 5000 ? 0.9 : 0.5, i / 10000.0);
  QPainter painter(&device);
  chart.DrawInto(painter, QRect(100, 100, 100, 100));
  painter.end();
  QPolygonF drawn;
  for (const TRecordedItem *item : device.OfKind(TRecordedItem::Polyline))
    if (item->pen.color() == Qt::red)
      drawn += item->polygon;
  EXPECT_LT(drawn.size(), 400);
  EXPECT_EQ(drawn.back(), QPointF(150, 200)); // the last point stays
  double peak = 0;
  for (const QPointF &p : drawn)
    peak = std::max(peak, p.x());
  EXPECT_DOUBLE_EQ(peak, 190); // a one-reading spike survives
}

// The points a page of a series can draw: by bisection where Y runs in order either way, the whole
// series where it does not (a missing Y, a step back, a bound that is no number).
TEST(Charts, IndicesWithinADepthRange)
{
  TChartAxis h(TChartAxisSide::Top), v(TChartAxisSide::Left);
  using Range = std::pair<std::size_t, std::size_t>;
  const struct {
    std::vector<double> ys;
    double lo, hi;
    Range expected;
  } cases[] = {
      {{0, 1, 2, 3, 4, 5}, 1.5, 3, {2, 4}},
      {{0, 1, 1, 1, 2}, 1, 1, {1, 4}},
      {{0, 1, 2}, 5, 6, {3, 3}},
      {{0, 1, 2}, -6, -5, {0, 0}},
      {{5, 4, 3, 2, 1, 0}, 1.5, 3, {2, 4}},
      {{0, 2, 1, 3}, 1.5, 2.5, {0, 4}},
      {{0, NAN, 2, 3}, 2, 3, {0, 4}},
      {{0, 1, 2, 3}, NAN, 3, {0, 4}},
      {{}, 0, 1, {0, 0}},
  };
  for (const auto &c : cases) {
    TChartSeries series(&h, &v);
    for (double y : c.ys)
      series.Add(1, y);
    EXPECT_EQ(series.IndicesWithin(c.lo, c.hi), c.expected) << c.ys.size() << " " << c.lo << ".." << c.hi;
  }

  // Points put in past AddPoint are not known to be in order; Clear starts afresh.
  TChartSeries series(&h, &v);
  series.Add(1, 0);
  series.Add(1, 1);
  series.X.push_back(1);
  series.Y.push_back(2);
  series.Null.push_back(0);
  series.Add(1, 3);
  EXPECT_EQ(series.IndicesWithin(1, 2), Range(0, 4));
  series.Clear();
  for (double y : {0.0, 1.0, 2.0, 3.0})
    series.Add(1, y);
  EXPECT_EQ(series.IndicesWithin(1, 2), Range(1, 3));
}
