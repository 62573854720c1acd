/*
 * Exercises the chart view's tools: moving and zooming single axes, draggable lines, painting by
 * the owner, a scrolling legend and thinned series. The fixture ties one series to the top and
 * left axes and the other to the bottom and right ones, with a different range on each of the
 * four, so an action on the wrong axis shows up in the numbers. Mouse and wheel events are aimed
 * through the view's own rectangles, and painted results are judged by rendering into an image and
 * counting pixels of one exact colour.
 */
#include "XYChartView.h"

#include "WidgetTestApp.h"

#include <QImage>
#include <QPainter>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace
{

// Only exact matches count, so smoothed edge pixels are left out. The colour must be opaque, as
// QColor::rgb() gives it, because pixels of an RGB32 image read back with full alpha.
int countColour(const QImage &image, const QRect &area, QRgb colour)
{
  int n = 0;
  // QRect's bottom and right are the last row and column inside it, hence the inclusive loops.
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      n += image.pixel(x, y) == colour ? 1 : 0;
  return n;
}

QImage render(TXYChartView &view)
{
  QImage image(view.size(), QImage::Format_RGB32);
  // A new QImage holds undefined pixels, so it is filled before anything is counted.
  image.fill(Qt::white);
  QPainter painter(&image);
  view.Render(painter);
  return image;
}

class XYChartViewToolsTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    view.resize(600, 360);
    top = view.AddSeries("Top", Qt::red, TChartAxisSide::Top, TChartAxisSide::Left);
    bottom = view.AddSeries("Bottom", Qt::green, TChartAxisSide::Bottom, TChartAxisSide::Right);
    for (int i = 0; i <= 100; ++i) {
      // The left values run from 0 to 6. Below, the bottom axis gets 50 to 150 and the right one
      // -4 to 0.
      top->Add(i, i % 7);
      bottom->Add(i + 50, -(i % 5));
    }
    view.Refresh();
  }
  // The application must exist before the view, and members are constructed in this order.
  QApplication &app = WidgetTestApp();
  TXYChartView view;
  TChartSeries *top = nullptr;
  TChartSeries *bottom = nullptr;
};

TEST_F(XYChartViewToolsTest, EachPairOfAxesFollowsItsOwnSeries)
{
  EXPECT_TRUE(view.Chart().TopAxis.Visible);
  EXPECT_DOUBLE_EQ(view.Chart().TopAxis.Minimum, 0);
  EXPECT_DOUBLE_EQ(view.Chart().TopAxis.Maximum, 100);
  EXPECT_DOUBLE_EQ(view.Chart().BottomAxis.Minimum, 50);
  EXPECT_DOUBLE_EQ(view.Chart().RightAxis.Minimum, -4);
  EXPECT_DOUBLE_EQ(view.Chart().LeftAxis.Maximum, 6);
  EXPECT_FALSE(view.AxisRect(TChartAxisSide::Top).intersects(view.PlotRect()));
}

TEST_F(XYChartViewToolsTest, DraggingAnAxisByItsLabelsMovesItsRangeOnly)
{
  view.SetAxisScroll(TChartAxisSide::Bottom, true);
  int scrolled = 0;
  view.OnAxisScroll = [&](TChartAxisSide side) {
    EXPECT_EQ(side, TChartAxisSide::Bottom);
    ++scrolled;
  };
  const QRect strip = view.AxisRect(TChartAxisSide::Bottom);
  // Axis units per pixel: the range of 100 divided by the plot width, for example 0.2 for a plot
  // 500 pixels wide.
  const double perPixel =
      (view.Chart().BottomAxis.Maximum - view.Chart().BottomAxis.Minimum) / (view.PlotRect().width());
  const QPoint from = strip.center();
  QTest::mousePress(&view, Qt::LeftButton, {}, from);
  QTest::mouseMove(&view, from + QPoint(-40, 0));
  QTest::mouseRelease(&view, Qt::LeftButton, {}, from + QPoint(-40, 0));
  EXPECT_GT(scrolled, 0);
  // Dragging 40 pixels to the left raises the range by 40 pixels' worth, from 50 to 58 at 0.2 per
  // pixel. One and a half pixels of tolerance cover rounding.
  EXPECT_NEAR(view.Chart().BottomAxis.Minimum, 50 + 40 * perPixel, perPixel * 1.5);
  // The drag shifts both ends alike, so the span stays at 100 with no pixel tolerance.
  EXPECT_NEAR(view.Chart().BottomAxis.Maximum - view.Chart().BottomAxis.Minimum, 100, 1e-9);
  EXPECT_DOUBLE_EQ(view.Chart().TopAxis.Minimum, 0);
  EXPECT_FALSE(view.AxisAutomatic(TChartAxisSide::Bottom));

  // An axis without the tool is not moved.
  QTest::mousePress(&view, Qt::LeftButton, {}, view.AxisRect(TChartAxisSide::Top).center());
  QTest::mouseRelease(&view, Qt::LeftButton, {}, view.AxisRect(TChartAxisSide::Top).center() + QPoint(30, 0));
  EXPECT_DOUBLE_EQ(view.Chart().TopAxis.Minimum, 0);
}

TEST_F(XYChartViewToolsTest, AxisArrowsMoveByATenth)
{
  view.SetAxisScroll(TChartAxisSide::Right, true);
  const QRect strip = view.AxisRect(TChartAxisSide::Right);
  // Three pixels inside the top end of the strip lies the arrow. The range of -4 to 0 spans 4, so
  // one step is 0.4.
  QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(strip.center().x(), strip.top() + 3));
  EXPECT_NEAR(view.Chart().RightAxis.Minimum, -4 + 0.4, 1e-9);
  // The opposite arrow takes the same step back, since the first step left the span unchanged.
  QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(strip.center().x(), strip.bottom() - 3));
  EXPECT_NEAR(view.Chart().RightAxis.Minimum, -4, 1e-9);
}

TEST_F(XYChartViewToolsTest, TheWheelGoesToTheOwnerAndOneAxisZooms)
{
  int got = 0;
  view.OnWheel = [&](QPoint, int delta) {
    got = delta;
    // The owner decides what the wheel does: turning down widens the range by 1.05, turning up
    // narrows it by the inverse, so one step each way cancels out.
    view.ZoomAxis(TChartAxisSide::Right, delta <= 0 ? 1.05 : 1 / 1.05);
  };
  // The position is over the plot. Over a long legend, a wheel event scrolls the legend instead. A
  // delta of 120 is one notch of an ordinary wheel.
  QWheelEvent wheel(QPointF(view.PlotRect().center()), QPointF(view.mapToGlobal(view.PlotRect().center())),
                    {}, QPoint(0, -120), Qt::NoButton, {}, Qt::NoScrollPhase, false);
  QApplication::sendEvent(&view, &wheel);
  EXPECT_EQ(got, -120);
  EXPECT_NEAR(view.Chart().RightAxis.Maximum - view.Chart().RightAxis.Minimum, 4 * 1.05, 1e-9);
  // The sum of the ends stays at -4, so the middle stays at -2: the range grows evenly to -4.1 and
  // 0.1.
  EXPECT_NEAR(view.Chart().RightAxis.Maximum + view.Chart().RightAxis.Minimum, -4, 1e-9);
  EXPECT_DOUBLE_EQ(view.Chart().LeftAxis.Maximum, 6);
}

TEST_F(XYChartViewToolsTest, AxisLinesAreDraggedOnTheirOwnAxisAndBeyondIt)
{
  const int topLine = view.AddAxisLine(TChartAxisSide::Top, QPen(Qt::red, 3, Qt::DashLine));
  const int bottomLine = view.AddAxisLine(TChartAxisSide::Bottom, QPen(Qt::green, 3, Qt::DashLine));
  view.SetAxisLineActive(topLine, true);
  view.SetAxisLineActive(bottomLine, true);
  // 25 on the top axis lies a quarter of the way across, and 125 on the bottom axis three
  // quarters, so the press can hit only one of the two lines.
  view.SetAxisLineValue(topLine, 25);
  view.SetAxisLineValue(bottomLine, 125);
  std::vector<TXYChartView::TDragStage> stages;
  view.OnAxisLineDrag = [&](int line, TXYChartView::TDragStage stage, double) {
    EXPECT_EQ(line, topLine);
    stages.push_back(stage);
  };
  const QRect plot = view.PlotRect();
  render(view); // places the axes
  const int x = int(std::lround(view.Chart().TopAxis.CalcPos(25)));
  QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(x, plot.center().y()));
  // Ends 30 pixels left of the plot, where the top axis would be below its minimum of 0. The line
  // must follow there and not stop at the edge.
  QTest::mouseMove(&view, QPoint(plot.left() - 30, plot.center().y()));
  QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(plot.left() - 30, plot.center().y()));
  ASSERT_FALSE(stages.empty());
  // Only the first and last stages are checked; the number of stages between them is left open.
  EXPECT_EQ(stages.front(), TXYChartView::DragBegin);
  EXPECT_EQ(stages.back(), TXYChartView::DragEnd);
  EXPECT_LT(view.AxisLineValue(topLine), 0);
  EXPECT_DOUBLE_EQ(view.AxisLineValue(bottomLine), 125);
}

TEST_F(XYChartViewToolsTest, AfterDrawPaintsOverTheSeries)
{
  view.SetSeriesActive(1, false);
  const QRect plot = view.PlotRect().adjusted(2, 2, -2, -2);
  // Shows that there is red to cover; otherwise the zero expected after the blue fill would prove
  // nothing.
  EXPECT_GT(countColour(render(view), plot, QColor(Qt::red).rgb()), 0);
  view.OnAfterDraw = [&](QPainter &painter) { painter.fillRect(plot, Qt::blue); };
  const QImage image = render(view);
  EXPECT_EQ(countColour(image, plot, QColor(Qt::red).rgb()), 0);

  // A small axis of one's own, labelled below its line.
  view.OnAfterDraw = [&](QPainter &painter) {
    view.DrawValueAxis(painter, QPointF(plot.left() + 10, plot.center().y()),
                       QPointF(plot.right() - 10, plot.center().y()), 0, 10, 2, 4);
  };
  const QImage axis = render(view);
  // The counted area starts 4 pixels under the axis line and so leaves the line itself out; black
  // found there comes from what is drawn below it.
  EXPECT_GT(countColour(axis, QRect(plot.left() + 10, plot.center().y() + 4, plot.width() - 20, 20),
                        QColor(Qt::black).rgb()),
            0);
}

TEST_F(XYChartViewToolsTest, ALongLegendScrolls)
{
  // With the fixture's two series this makes 42 legend rows, numbered 0 to 41.
  for (int i = 0; i < 40; ++i)
    view.AddSeries(QString("Record %1").arg(i), Qt::blue);
  const QRect bar = view.LegendScrollRect();
  ASSERT_FALSE(bar.isEmpty());
  EXPECT_FALSE(view.LegendItemRect(0).isEmpty());
  // A row scrolled out of sight has an empty rectangle, just as a row 0 does once the list has
  // moved on.
  EXPECT_TRUE(view.LegendItemRect(41).isEmpty());
  QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(bar.center().x(), bar.bottom() - 2));
  EXPECT_GT(view.LegendFirstRow(), 0);
  EXPECT_TRUE(view.LegendItemRect(0).isEmpty());
  // The last row can be reached, and no further.
  view.SetLegendFirstRow(1000);
  // The request for row 1000 is cut back so far that the last row is still shown; first below is
  // therefore the highest position there is.
  EXPECT_FALSE(view.LegendItemRect(41).isEmpty());
  const int first = view.LegendFirstRow();
  QWheelEvent wheel(QPointF(view.LegendRect().center()),
                    QPointF(view.mapToGlobal(view.LegendRect().center())), {}, QPoint(0, 120), Qt::NoButton,
                    {}, Qt::NoScrollPhase, false);
  QApplication::sendEvent(&view, &wheel);
  // One notch upwards moves the legend back by a single row.
  EXPECT_EQ(view.LegendFirstRow(), first - 1);
}

TEST_F(XYChartViewToolsTest, AThinnedSeriesDrawsTheSameAndKeepsItsPoints)
{
  TXYChartView plain;
  plain.resize(600, 360);
  TXYChartView thinned;
  thinned.resize(600, 360);
  for (TXYChartView *v : {&plain, &thinned}) {
    TChartSeries *s = v->AddSeries("Long", Qt::red);
    // Integer division makes the value flip every 50 points: -1 for 0 to 49, 1 for 50 to 99. At
    // 600 pixels of width, dozens of points share each column.
    for (int i = 0; i < 20000; ++i)
      s->Add(i, (i / 50) % 2 ? 1.0 : -1.0);
    v->Refresh();
  }
  thinned.SetSeriesThinned(0, true);
  const QImage a = render(plain);
  const QImage b = render(thinned);
  // Thinning affects the drawing only; the stored points stay complete.
  EXPECT_EQ(thinned.Series(0)->Count(), 20000);
  const QRect plot = thinned.PlotRect();
  const int redA = countColour(a, plot, QColor(Qt::red).rgb());
  const int redB = countColour(b, plot, QColor(Qt::red).rgb());
  // Thinning may change single pixels, so the images are not compared exactly; at least half of
  // the plain red has to remain.
  EXPECT_GT(redB, redA / 2);
}

} // namespace
