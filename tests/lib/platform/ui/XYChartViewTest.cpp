/*
 * Drives a chart view with synthetic mouse events and reads the outcome from its axes, its
 * callbacks and its painted pixels. The fixture starts each test with one red series of the points
 * (i, i * i) for i from 0 to 10, so the automatic axes reach 10 across and 100 up. Where a drag
 * aims at a chart value, PixelOfX and PixelOfY turn it into whole pixels, which is why the
 * resulting values are compared with a tolerance.
 */
#include "XYChartView.h"

#include "WidgetTestApp.h"

#include <QImage>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

namespace
{

class XYChartViewTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    view.resize(500, 300);
    line = view.AddSeries("Line", Qt::red);
    for (int i = 0; i <= 10; ++i)
      line->Add(i, i * i);
    view.Refresh();
  }
  // Declared before the view because members are constructed in order, and a widget needs the
  // application object to exist first.
  QApplication &app = WidgetTestApp();
  TXYChartView view;
  TChartSeries *line = nullptr;
};

TEST_F(XYChartViewTest, AutomaticAxesFollowTheActiveSeries)
{
  EXPECT_DOUBLE_EQ(view.Chart().BottomAxis.Minimum, 0);
  EXPECT_DOUBLE_EQ(view.Chart().BottomAxis.Maximum, 10);
  EXPECT_DOUBLE_EQ(view.Chart().LeftAxis.Maximum, 100);
  TChartSeries *other = view.AddSeries("Other", Qt::blue);
  other->Add(-5, 500);
  view.Refresh();
  EXPECT_DOUBLE_EQ(view.Chart().BottomAxis.Minimum, -5);
  // No Refresh follows: switching a series off must by itself bring the axes back to the range of
  // the remaining one.
  view.SetSeriesActive(1, false);
  EXPECT_DOUBLE_EQ(view.Chart().BottomAxis.Minimum, 0);
  EXPECT_DOUBLE_EQ(view.Chart().LeftAxis.Maximum, 100);
}

TEST_F(XYChartViewTest, LegendClickSwitchesTheSeriesAndTellsTheOwner)
{
  int clicked = -1;
  view.OnLegendClick = [&](int s) { clicked = s; };
  const QRect item = view.LegendItemRect(0);
  // The click below is aimed at the centre of this rectangle, so an empty one would make the test
  // meaningless.
  ASSERT_FALSE(item.isEmpty());
  QTest::mouseClick(&view, Qt::LeftButton, {}, item.center());
  EXPECT_EQ(clicked, 0);
  EXPECT_FALSE(view.SeriesActive(0));
  view.SetSeriesInLegend(0, false);
  EXPECT_TRUE(view.LegendItemRect(0).isEmpty());
}

TEST_F(XYChartViewTest, DragZoomAndItsUndoStepBack)
{
  int undone = 0;
  view.OnUndoZoom = [&] { ++undone; };
  const QRect plot = view.PlotRect();
  // Pixel rows grow downwards, so the value 80 lies above 10 and the drag from a to b runs right
  // and down, the direction that zooms in.
  const QPoint a(view.PixelOfX(2), view.PixelOfY(80));
  const QPoint b(view.PixelOfX(6), view.PixelOfY(10));
  QTest::mousePress(&view, Qt::LeftButton, {}, a);
  QTest::mouseMove(&view, b);
  QTest::mouseRelease(&view, Qt::LeftButton, {}, b);
  // Ten units spread over less than 500 pixels make a pixel worth at least 0.02, so 0.1 leaves
  // room for a few pixels of rounding.
  EXPECT_NEAR(view.Chart().BottomAxis.Minimum, 2, 0.1);
  EXPECT_NEAR(view.Chart().BottomAxis.Maximum, 6, 0.1);
  EXPECT_NEAR(view.Chart().LeftAxis.Minimum, 10, 1);
  EXPECT_NEAR(view.Chart().LeftAxis.Maximum, 80, 1);
  EXPECT_FALSE(view.AxisAutomatic(TChartAxisSide::Bottom));
  // A second, horizontal-only zoom, then two undos back to the whole range.
  view.Zoom2D = false;
  // With Zoom2D off, the 0 to 1 height of this rectangle is ignored: the bottom axis takes 3 to 4
  // and the left one stays at 80.
  view.ZoomTo(QRectF(QPointF(3, 0), QPointF(4, 1)));
  EXPECT_NEAR(view.Chart().LeftAxis.Maximum, 80, 1);
  const QPoint c = plot.center();
  QTest::mousePress(&view, Qt::LeftButton, {}, c);
  // Releasing up and to the left of the press undoes a zoom instead of making one, so the bottom
  // axis returns from 3 to its earlier 2.
  QTest::mouseRelease(&view, Qt::LeftButton, {}, c - QPoint(40, 40));
  EXPECT_NEAR(view.Chart().BottomAxis.Minimum, 2, 0.1);
  view.UndoZoom();
  EXPECT_DOUBLE_EQ(view.Chart().BottomAxis.Maximum, 10);
  // The owner is told of both undos, the one by mouse and the one by the direct call.
  EXPECT_EQ(undone, 2);
  EXPECT_FALSE(view.CanUndoZoom());
}

TEST_F(XYChartViewTest, BandEdgesDragAndReportTheirEnd)
{
  const int band = view.AddBand(2, 4, Qt::green);
  int startedBand = -1;
  // endedEdge starts as true, so the false expected below can only come from the handler.
  bool startedEdge = false, endedEdge = true;
  double ended = 0;
  view.OnBandDragStart = [&](int b, bool start) { startedBand = b, startedEdge = start; };
  view.OnBandDragEnd = [&](int, bool start, double v) { endedEdge = start, ended = v; };
  const int y = view.PlotRect().center().y();
  // The band runs from 2 to 4. Pressing at 4 grabs its end edge, which the handlers report as
  // false.
  QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(view.PixelOfX(4), y));
  QTest::mouseMove(&view, QPoint(view.PixelOfX(7), y));
  QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(view.PixelOfX(7), y));
  EXPECT_EQ(startedBand, band);
  EXPECT_FALSE(startedEdge);
  EXPECT_FALSE(endedEdge);
  EXPECT_NEAR(ended, 7, 0.05);
  EXPECT_NEAR(view.BandEnd(band), 7, 0.05);
  // Dragging an edge is no zoom.
  EXPECT_DOUBLE_EQ(view.Chart().BottomAxis.Maximum, 10);
}

TEST_F(XYChartViewTest, TimeLineDragsThroughItsThreeStages)
{
  view.SetTimeLineActive(true);
  view.SetTimeLine(5);
  std::vector<int> stages;
  double last = 0;
  view.OnTimeLineDrag = [&](TXYChartView::TDragStage s, double v) { stages.push_back(s), last = v; };
  const int y = view.PlotRect().center().y();
  QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(view.PixelOfX(5), y));
  // One move between press and release gives exactly one Dragging stage, so the whole list of
  // stages can be compared.
  QTest::mouseMove(&view, QPoint(view.PixelOfX(8), y));
  QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(view.PixelOfX(8), y));
  EXPECT_EQ(stages,
            (std::vector<int>{TXYChartView::DragBegin, TXYChartView::Dragging, TXYChartView::DragEnd}));
  EXPECT_NEAR(last, 8, 0.05);
  EXPECT_NEAR(view.TimeLine(), 8, 0.05);
}

TEST_F(XYChartViewTest, InactiveSeriesAreNotDrawnAndRemovalKeepsTheOthers)
{
  auto redPixels = [&] {
    QImage image(view.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    view.Render(p);
    p.end();
    int n = 0;
    // Counting only inside the plot, two pixels in from its border, keeps red painted elsewhere in
    // the view out of the result.
    const QRect plot = view.PlotRect().adjusted(2, 2, -2, -2);
    for (int y = plot.top(); y <= plot.bottom(); ++y)
      for (int x = plot.left(); x <= plot.right(); ++x) {
        const QColor c = image.pixelColor(x, y);
        // Thresholds also catch smoothed line pixels. Red blended over white passes when it covers
        // more than about 53 percent, since 255 * 0.47 is just under 120.
        n += c.red() > 200 && c.green() < 120 && c.blue() < 120;
      }
    return n;
  };
  EXPECT_GT(redPixels(), 50);
  view.SetSeriesActive(0, false);
  EXPECT_EQ(redPixels(), 0);
  TChartSeries *blue = view.AddSeries("Blue", Qt::blue);
  blue->Add(1, 1);
  // Removing index 0 moves the blue series down from index 1 to 0, and its single point must move
  // with it.
  view.RemoveSeries(0);
  ASSERT_EQ(view.SeriesCount(), 1);
  EXPECT_EQ(view.SeriesTitle(0), "Blue");
  EXPECT_EQ(view.Series(0)->Count(), 1);
}

} // namespace
