/*
 * Checks axis and series arithmetic by direct calls, and whole charts by drawing them through a
 * QPainter onto a TRecordingDevice and comparing what it recorded. The drawing tests call
 * PageTestApp first, set the axis ranges, add series on a pair of axes and let DrawInto lay
 * everything out in a pixel rectangle. The recorded items are read once the painter has ended.
 * Curves are found again by their pen colour, so a colour given to a series must not turn up on
 * other polylines.
 */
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
  // The format fixes the number of decimals and the value is rounded to them, so 1234.56 with one
  // decimal reads 1 234.6 and 12.7 with none reads 13. A negative value that rounds to nothing
  // loses its sign: -0.001 with two decimals is 0.00, not -0.00.
  const Case cases[] = {{"# ##0.0", 1234.56, "1 234.6"}, {"# ##0.0", 5, "5.0"},
                        {"# ##0.", 12.7, "13"},          {"# ##0.00", -0.001, "0.00"},
                        {"# ##0.0", -1500, "-1 500.0"},  {"0.000", 1234.5, "1234.500"},
                        // '#' decimals only where they are not trailing zeros; ',' groups by a blank
                        {"#,##0.#####", 800, "800"},     {"#,##0.#####", 0.25, "0.25"},
                        {"#,##0.#####", -12345.678901, "-12 345.6789"},
                        {"#,##0.#####", -0.000001, "0"}, {"0.0##", 2.5, "2.5"},
                        {"0.0##", 2.12345, "2.123"},     {"0.0##", 3, "3.0"}};
  for (const Case &c : cases)
    EXPECT_EQ(FormatAxisValue(QString::fromLatin1(c.format), c.value), QString::fromUtf8(c.text)) << c.format;
  // A value that is no number gives an empty text rather than the word nan.
  EXPECT_TRUE(FormatAxisValue(QStringLiteral("# ##0.0"), NAN).isEmpty());
}

TEST(Charts, AxisPositionsLinearInvertedAndLogarithmic)
{
  TChartAxis depth(TChartAxisSide::Left);
  // A vertical axis has its start at the top, as pixels grow downwards. Without Inverted the
  // maximum therefore sits at StartPx, and with it the minimum does: 2.5 of 0..10 lies a quarter
  // down the 200 pixels, at 100 + 50 = 150.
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
  // Three decades share 300 pixels, so each takes 100: the value 10 lies at 100 and pixel 200
  // reads back as 100. Inverting the axis brings the maximum to pixel 0.
  values.SetMinMax(1, 1000);
  EXPECT_NEAR(values.CalcPos(10), 100, 1e-9);
  EXPECT_NEAR(values.ValueAt(200), 100, 1e-9);
  EXPECT_EQ(values.TickValues(), (std::vector<double>{1, 10, 100, 1000}));
  values.Inverted = true;
  EXPECT_NEAR(values.CalcPos(1000), 0, 1e-9);
}

// A logarithmic axis cannot start at 0: one whose minimum is 0 or below starts four decades under
// its maximum, and its labels are the decades in between.
TEST(Charts, LogarithmicAxisFromZeroOrBelow)
{
  struct Case {
    double minimum, maximum;
    double drawnMinimum;
    std::vector<double> ticks;
  };
  // A maximum of 100 gives 100 / 10000 = 0.01 as the drawn minimum, and 40 gives 0.004, whose
  // first whole decade is 0.01. A positive minimum such as 0.5 is kept. Where the maximum is not
  // positive either, there is no decade to show: the minimum stays as it was set and the tick list
  // is empty.
  const Case cases[] = {{0, 100, 0.01, {0.01, 0.1, 1, 10, 100}},
                        {-5, 40, 0.004, {0.01, 0.1, 1, 10}},
                        {0.5, 40, 0.5, {1, 10}},
                        {0, 0, 0, {}},
                        {-10, -1, -10, {}}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.minimum << ".." << c.maximum);
    TChartAxis axis(TChartAxisSide::Top);
    axis.StartPx = 0;
    axis.EndPx = 400;
    axis.Logarithmic = true;
    axis.SetMinMax(c.minimum, c.maximum);
    EXPECT_DOUBLE_EQ(axis.DrawnMinimum(), c.drawnMinimum);
    const std::vector<double> ticks = axis.TickValues();
    ASSERT_EQ(ticks.size(), c.ticks.size());
    // The tolerance is relative to the expected tick, because one fixed tolerance would be too
    // loose for 0.01 or too tight for 1000.
    for (std::size_t i = 0; i < ticks.size(); ++i)
      EXPECT_NEAR(ticks[i], c.ticks[i], c.ticks[i] * 1e-9);
    // Zero and -1 have no logarithm, and some of the other values lie outside the axis. CalcPos
    // still has to give a finite place within the 400 pixels, also for the two ranges without a
    // positive maximum, where a plain logarithm would give infinity or NaN.
    for (double value : {c.minimum, 0.0, -1.0, c.maximum, 1.0}) {
      EXPECT_TRUE(std::isfinite(axis.CalcPos(value))) << value;
      EXPECT_GE(axis.CalcPos(value), -1e-9) << value;
      EXPECT_LE(axis.CalcPos(value), 400 + 1e-9) << value;
    }
    EXPECT_TRUE(std::isfinite(axis.ValueAt(200)));
  }
  // Each decade reads as itself, whatever the axis format's decimals.
  TChartAxis decades(TChartAxisSide::Top);
  decades.Logarithmic = true;
  // This format has no decimals, so 0.1 put through it would read 0. The range 0..1000 starts at
  // 1000 / 10000 = 0.1, which makes the first label the one that shows the difference, while 1 000
  // keeps its grouping.
  decades.ValueFormat = QStringLiteral("# ##0");
  decades.SetMinMax(0, 1000);
  QStringList labels;
  for (double tick : decades.TickValues())
    labels << decades.LabelText(tick);
  EXPECT_EQ(labels, (QStringList{"0.1", "1", "10", "100", "1 000"}));
  TChartAxis linear(TChartAxisSide::Top);
  linear.SetMinMax(0, 100);
  EXPECT_EQ(linear.DrawnMinimum(), 0) << "a linear axis keeps its minimum";
}

// Values a logarithmic axis has no place for leave gaps; nothing is drawn at infinite or NaN places.
TEST(Charts, ValuesOfZeroOrBelowOnALogarithmicAxisAreGaps)
{
  PageTestApp();
  TRecordingDevice device(500, 500, 96, 96);
  TChart chart;
  chart.LeftAxis.SetMinMax(0, 10);
  chart.LeftAxis.Inverted = true;
  chart.TopAxis.Logarithmic = true;
  chart.TopAxis.SetMinMax(0, 100);
  TChartSeries *positive = chart.AddSeries(&chart.TopAxis, &chart.LeftAxis);
  positive->Pen = QPen(Qt::red, 1);
  TChartSeries *none = chart.AddSeries(&chart.TopAxis, &chart.LeftAxis);
  none->Pen = QPen(Qt::blue, 1);
  for (int i = 0; i <= 10; ++i) {
    // The readings rise from 1 to 100 over eleven depths. The sixth is 0 instead of 10, which
    // leaves five drawable points on either side of it and so two red runs.
    positive->Add(i == 5 ? 0 : std::pow(10.0, i / 5.0), i);
    // Zero and -3 take turns, with a null reading of NaN half a step after each, so this series
    // has no point that a logarithmic axis can place.
    none->Add(i % 2 ? 0 : -3, i);
    none->AddNull(NAN, i + 0.5);
  }
  {
    QPainter painter(&device);
    chart.DrawInto(painter, QRect(50, 50, 400, 400));
  }
  int redRuns = 0;
  for (const TRecordedItem &item : device.Items) {
    // Each recorded item is checked, not just the curves, since one infinite coordinate in a line
    // or a label would spoil the page as well.
    EXPECT_TRUE(std::isfinite(item.rect.left()) && std::isfinite(item.rect.right()) &&
                std::isfinite(item.rect.top()) && std::isfinite(item.rect.bottom()));
    EXPECT_NE(item.pen.color(), QColor(Qt::blue)) << "a curve of no positive value draws nothing";
    if (item.pen.color() == QColor(Qt::red) && item.kind == TRecordedItem::Polyline) {
      ++redRuns;
      // The plot starts at x = 50, so a reading without a place must not pull the curve out past
      // the left edge.
      EXPECT_GE(item.rect.left(), 50 - 1e-9);
    }
  }
  EXPECT_EQ(redRuns, 2) << "the reading of 0 breaks the curve in two";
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
  // With these ranges a value unit is 400 / 20 = 20 pixels wide and a depth unit 500 / 10 = 50
  // pixels high. The first point (5, 1) therefore lands at 100 + 100 = 200 across and 200 + 50 =
  // 250 down.
  const QRect plot(100, 200, 400, 500);
  {
    QPainter painter(&device);
    chart.DrawInto(painter, plot);
  }
  std::vector<const TRecordedItem *> curves;
  for (const TRecordedItem *item : device.OfKind(TRecordedItem::Polyline))
    if (item->pen.color() == Qt::red)
      curves.push_back(item);
  // The null reading at depth 3 parts the other five points into a run of two and a run of three.
  ASSERT_EQ(curves.size(), 2u);
  EXPECT_EQ(curves[0]->polygon.size(), 2);
  EXPECT_NEAR(curves[0]->polygon[0].x(), 200, 1e-9);
  EXPECT_NEAR(curves[0]->polygon[0].y(), 250, 1e-9);
  // The far value lands one pixel right of the plot.
  EXPECT_NEAR(curves[1]->polygon[1].x(), 501, 0.05);
  // The clip is one pixel wider than the plot on the left and on the right, but not higher. Points
  // held one pixel outside the plot can thus still show as a line along its edge.
  EXPECT_EQ(curves[1]->clip, QRectF(99, 200, 402, 500));

  // Depth labels left of the plot, value labels above it.
  for (const TRecordedItem *text : device.Texts()) {
    if (text->text == QStringLiteral("4.0"))
      EXPECT_LT(text->rect.right(), plot.left());
    if (text->text == QStringLiteral("20.0"))
      EXPECT_LT(text->rect.bottom(), plot.top());
  }
  // The loop above passes silently when no label reads 4.0, so this count makes sure there was one
  // to compare.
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
  // The other axes are hidden so that their labels cannot add to the texts counted below.
  chart.TopAxis.Visible = false;
  chart.BottomAxis.Visible = false;
  chart.RightAxis.Visible = false;
  // The hook receives the text by reference and may replace it. It has to compare the axis
  // address, because the same hook serves the chart's other axes too.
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
  // About 100 readings share each pixel row. The limit of 400 points below allows four for each of
  // the 100 rows, enough to keep the extremes of a row.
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
  // The single reading of 0.9 belongs at 100 + 0.9 * 100 = 190. Thinning that kept only every so
  // many points, or averaged them, would lose it.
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
  // The expected pair is half open: the first index and the one after the last. Both bounds count
  // as inside, so 1.5..3 over 0 to 5 takes indices 2 and 3, giving {2, 4}. Equal depths are all
  // taken, and a range beyond either end gives an empty pair at that end.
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
  // X, Y and Null run in parallel, so a point put in by hand needs an entry in all three.
  series.X.push_back(1);
  series.Y.push_back(2);
  series.Null.push_back(0);
  series.Add(1, 3);
  // The depths 0, 1, 2, 3 are in fact in order, yet the whole series is returned, because one of
  // them did not come through Add. The same depths added after Clear give the narrow range {1, 3}.
  EXPECT_EQ(series.IndicesWithin(1, 2), Range(0, 4));
  series.Clear();
  for (double y : {0.0, 1.0, 2.0, 3.0})
    series.Add(1, y);
  EXPECT_EQ(series.IndicesWithin(1, 2), Range(1, 3));
}

TEST(Charts, HorizontalAxesOverAPartOfThePlot)
{
  PageTestApp();
  TRecordingDevice device(1000, 1000, 96, 96);
  TChart chart;
  chart.LeftAxis.SetMinMax(0, 10);
  chart.LeftAxis.Inverted = true;
  chart.LeftAxis.Visible = false;
  chart.TopAxis.Visible = false;
  chart.BottomAxis.Visible = false;
  chart.RightAxis.Visible = false;
  // The two numbers are percentages of the plot width. With the plot 400 pixels wide from x = 100,
  // 50 to 75 becomes 300 to 400, and 0 to 50 becomes 100 to 300. The pixels are known only after
  // DrawInto, which receives the rectangle.
  TChartAxis *second = chart.AddHorizontalAxis(TChartAxisSide::Top, 50, 75);
  TChartAxis *bottom = chart.AddHorizontalAxis(TChartAxisSide::Bottom, 0, 50);
  second->SetMinMax(0, 100);
  bottom->SetMinMax(0, 100);
  second->LabelsVisible = bottom->LabelsVisible = false;
  second->GridVisible = bottom->GridVisible = false;
  TChartSeries *series = chart.AddSeries(second, &chart.LeftAxis);
  series->Pen = QPen(Qt::red, 1);
  series->Add(0, 0);
  series->Add(100, 10);
  series->Add(500, 10); // beyond its axis: one pixel past the axis' end
  {
    QPainter painter(&device);
    chart.DrawInto(painter, QRect(100, 100, 400, 200));
  }
  EXPECT_DOUBLE_EQ(second->StartPx, 300);
  EXPECT_DOUBLE_EQ(second->EndPx, 400);
  EXPECT_DOUBLE_EQ(bottom->EndPx, 300);
  std::vector<const TRecordedItem *> curves;
  for (const TRecordedItem *item : device.OfKind(TRecordedItem::Polyline))
    if (item->pen.color() == Qt::red)
      curves.push_back(item);
  ASSERT_EQ(curves.size(), 1u);
  EXPECT_NEAR(curves[0]->polygon.front().x(), 300, 1e-9);
  EXPECT_NEAR(curves[0]->polygon[1].x(), 400, 1e-9);
  // The axis lines run along their part of the edge only.
  bool bottomLine = false;
  // The bottom edge lies at 100 + 200 = 300. The flag is set anew by each horizontal line found
  // there, so the last one decides.
  for (const TRecordedItem *item : device.OfKind(TRecordedItem::Line))
    if (std::abs(item->line.y1() - 300) < 1e-9 && std::abs(item->line.y2() - 300) < 1e-9)
      bottomLine = std::abs(item->line.x1() - 100) < 1e-9 && std::abs(item->line.x2() - 300) < 1e-9;
  EXPECT_TRUE(bottomLine);

  chart.ClearCustomAxes();
  EXPECT_EQ(chart.CustomAxisCount(), 0);
  EXPECT_EQ(chart.SeriesCount(), 0) << "the series on the removed axes go with them";
}
