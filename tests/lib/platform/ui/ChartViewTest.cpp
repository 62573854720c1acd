#include "ChartView.h"

#include "WidgetTestApp.h"

#include <QHelpEvent>
#include <QImage>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>

#include <cmath>

namespace
{

class ChartViewTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    view.resize(400, 328);
    view.SetDepthRange(0, 3); // 300 px of plot: 1 px per cm
  }
  QApplication &app = WidgetTestApp();
  TChartView view;
};

TEST_F(ChartViewTest, PanesShareTheWidthEqually)
{
  view.AddPane("a");
  view.AddPane("b");
  view.AddPane("c");
  view.AddPane("d");
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(view.PaneRect(i).left(), i * 100);
    EXPECT_EQ(view.PaneRect(i).width(), 100);
  }
  view.RemovePane(0);
  EXPECT_EQ(view.PaneRect(2).right(), 399);
}

TEST_F(ChartViewTest, CursorsSnapAndFollowTheMouse)
{
  view.AddPane("qc");
  view.Snap = [](double depth) { return std::round(depth / 0.02) * 0.02; };
  std::vector<double> moves;
  view.OnCursorMoved = [&](int, double depth) { moves.push_back(depth); };
  const int cursor = view.AddCursor(1.011, Qt::red);
  EXPECT_NEAR(view.CursorDepth(cursor), 1.02, 1e-12);
  view.show();
  const QPoint grab(200, view.PixelOf(1.02));
  QTest::mousePress(&view, Qt::LeftButton, {}, grab);
  QTest::mouseMove(&view, QPoint(200, view.PixelOf(2.013)));
  QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(200, view.PixelOf(2.013)));
  EXPECT_NEAR(view.CursorDepth(cursor), 2.02, 1e-12);
  ASSERT_FALSE(moves.empty());
  EXPECT_NEAR(moves.back(), 2.02, 1e-12);
}

TEST_F(ChartViewTest, ClicksArriveInPaneValuesAndBandsAreDrawn)
{
  TChart &pane = view.AddPane("qc");
  pane.BottomAxis.SetMinMax(0, 10);
  int clickedPane = -1;
  double value = NAN, depth = NAN;
  view.OnClick = [&](int p, double v, double d) {
    clickedPane = p;
    value = v;
    depth = d;
  };
  const QRect plot = view.PlotRect(0);
  QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(plot.left() + plot.width() / 2, view.PixelOf(1.5)));
  EXPECT_EQ(clickedPane, 0);
  EXPECT_NEAR(value, 5, 0.1);
  EXPECT_NEAR(depth, 1.5, 0.01);

  view.AddBand(1.0, 2.0, QBrush(Qt::blue, Qt::SolidPattern));
  QImage image(view.size(), QImage::Format_RGB32);
  view.render(&image);
  EXPECT_EQ(image.pixelColor(plot.left() + 5, view.PixelOf(1.5)), QColor(Qt::blue));
  EXPECT_NE(image.pixelColor(plot.left() + 5, view.PixelOf(2.5)), QColor(Qt::blue));
}

TEST_F(ChartViewTest, FixedPanesKeepTheirWidthAndTheOthersShareTheRest)
{
  view.AddPane("soil");
  view.AddPane("qc");
  view.AddPane("V");
  view.SetPaneWidth(0, 100);
  view.SetPaneGap(10, 2);
  EXPECT_EQ(view.PaneRect(0), QRect(0, 0, 100, 328));
  // 400 - 100 - 2 gaps of 10 leaves 280: 140 each.
  EXPECT_EQ(view.PaneRect(1), QRect(110, 0, 140, 328));
  EXPECT_EQ(view.PaneRect(2), QRect(260, 0, 140, 328));
  QImage image(view.size(), QImage::Format_RGB32);
  view.render(&image);
  EXPECT_EQ(image.pixelColor(105, 5), QColor(Qt::black)) << "the separator in the gap";
  view.RemovePane(0);
  EXPECT_EQ(view.PaneRect(0).width() + view.PaneRect(1).width(), 390) << "both shared again";
}

TEST_F(ChartViewTest, StackedBarsDescribeThemselvesWhenHoveredOrClicked)
{
  view.AddPane("soil");
  view.AddPane("qc");
  view.SetBars(
      0,
      {{0.5, Qt::white, QString(), QString()}, {1.0, Qt::red, "0", "Sand"}, {1.5, Qt::green, "1", "Clay"}});
  // Stacked from 0: 0-0.5 blank, 0.5-1.5 sand, 1.5-3.0 clay.
  EXPECT_EQ(view.BarAt(0, 0.2), 0);
  EXPECT_EQ(view.BarAt(0, 0.5), 1);
  EXPECT_EQ(view.BarAt(0, 1.49), 1);
  EXPECT_EQ(view.BarAt(0, 2.9), 2);
  EXPECT_EQ(view.BarAt(0, 3.1), -1);
  EXPECT_EQ(view.BarAt(1, 1.0), -1) << "the other pane has no bars";

  const QRect plot = view.PlotRect(0);
  QImage image(view.size(), QImage::Format_RGB32);
  view.render(&image);
  EXPECT_EQ(image.pixelColor(plot.left() + 5, view.PixelOf(1.0)), QColor(Qt::red));
  EXPECT_EQ(image.pixelColor(plot.left() + 5, view.PixelOf(2.5)), QColor(Qt::green));

  std::vector<std::pair<int, int>> clicked;
  int plainClicks = 0;
  view.OnBarClicked = [&](int pane, int bar) { clicked.emplace_back(pane, bar); };
  view.OnClick = [&](int, double, double) { ++plainClicks; };
  view.show();
  QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(plot.center().x(), view.PixelOf(2.0)));
  EXPECT_EQ(clicked, (std::vector<std::pair<int, int>>{{0, 2}}));
  EXPECT_EQ(plainClicks, 0);
  QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(view.PlotRect(1).center().x(), view.PixelOf(2.0)));
  EXPECT_EQ(plainClicks, 1) << "a pane without bars reports the click as before";

  QHelpEvent hover(QEvent::ToolTip, QPoint(plot.center().x(), view.PixelOf(1.0)),
                   view.mapToGlobal(QPoint(plot.center().x(), view.PixelOf(1.0))));
  QApplication::sendEvent(&view, &hover);
  EXPECT_EQ(QToolTip::text(), "Sand");
  QToolTip::hideText();
}

TEST_F(ChartViewTest, ValueLinesFollowTheOwnerAndReportTheirDrag)
{
  view.AddPane("qc");
  TChart &v = view.AddPane("V");
  v.BottomAxis.SetMinMax(0, 1);
  std::vector<double> moves;
  view.OnValueLineMoved = [&](int, double value) { moves.push_back(value); };
  const int line = view.AddValueLine(1, 0.25, QPen(Qt::red, 2));
  view.SetValueLine(line, 0.5);
  EXPECT_DOUBLE_EQ(view.ValueLine(line), 0.5);
  EXPECT_TRUE(moves.empty()) << "setting it is no move";
  const QRect plot = view.PlotRect(1);
  QImage image(view.size(), QImage::Format_RGB32);
  view.render(&image);
  const int x = view.PixelOfValue(1, 0.5);
  EXPECT_TRUE(image.pixelColor(x, view.PixelOf(1.5)) == QColor(Qt::red) ||
              image.pixelColor(x - 1, view.PixelOf(1.5)) == QColor(Qt::red));

  view.show();
  const int y = view.PixelOf(1.5);
  QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(view.PixelOfValue(1, 0.5), y));
  QTest::mouseMove(&view, QPoint(view.PixelOfValue(1, 0.8), y));
  QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(view.PixelOfValue(1, 0.8), y));
  ASSERT_FALSE(moves.empty());
  EXPECT_NEAR(moves.back(), 0.8, 1.0 / plot.width());
  EXPECT_DOUBLE_EQ(view.ValueLine(line), moves.back());
  // Dragged past the plot it stops at the axis end.
  QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(view.PixelOfValue(1, view.ValueLine(line)), y));
  QTest::mouseMove(&view, QPoint(view.width() + 50, y));
  QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(view.width() + 50, y));
  EXPECT_NEAR(view.ValueLine(line), 1.0, 1e-9);
}

TEST_F(ChartViewTest, ABandToAValueEndsThere)
{
  view.AddPane("soil");
  TChart &v = view.AddPane("V");
  v.BottomAxis.SetMinMax(0, 1);
  view.AddBandToValue(1.0, 2.0, QBrush(Qt::blue, Qt::SolidPattern), 1, 0.5);
  QImage image(view.size(), QImage::Format_RGB32);
  view.render(&image);
  const int y = view.PixelOf(1.5);
  EXPECT_EQ(image.pixelColor(view.PlotRect(0).left() + 3, y), QColor(Qt::blue)) << "from the first plot";
  EXPECT_EQ(image.pixelColor(view.PixelOfValue(1, 0.4), y), QColor(Qt::blue));
  EXPECT_NE(image.pixelColor(view.PixelOfValue(1, 0.7), y), QColor(Qt::blue)) << "ends at the value";
}

} // namespace
