#include "ChartView.h"

#include "WidgetTestApp.h"

#include <QImage>
#include <QTest>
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

} // namespace
