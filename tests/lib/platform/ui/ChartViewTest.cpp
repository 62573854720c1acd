/*
 * Exercises a depth chart widget by laying out panes, drawing into an image or a recording paint
 * device, and sending synthetic mouse, wheel and tooltip events. Most tests share a fixture whose
 * view has a known size and depth range, so expected pixels and depths can be worked out by hand.
 * Input positions are obtained from the view's own depth-to-pixel and value-to-pixel conversions,
 * and results come back through its callbacks or getters. Colours are checked in a rendered image,
 * while text position, size and overlap are checked on recorded text items. The zoom test also has
 * to wait for an animation before it goes on.
 */
#include "ChartView.h"

#include "RecordingDevice.h"

#include "WidgetTestApp.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QImage>
#include <QTest>
#include <QToolTip>
#include <QWheelEvent>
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
  // Must stay declared before the view: members are constructed in declaration order, and a
  // QWidget cannot be created until a QApplication exists.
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
  // Three panes cannot split 400 px evenly in whole pixels. QRect::right() is left + width - 1, so
  // 399 means the last pane still reaches the widget's edge and the remainder is not lost.
  EXPECT_EQ(view.PaneRect(2).right(), 399);
}

TEST_F(ChartViewTest, CursorsSnapAndFollowTheMouse)
{
  view.AddPane("qc");
  // Snaps to a 0.02 grid: 1.011 / 0.02 = 50.55 rounds to 51, giving 1.02, and 2.013 / 0.02 =
  // 100.65 rounds to 101, giving 2.02.
  view.Snap = [](double depth) { return std::round(depth / 0.02) * 0.02; };
  std::vector<double> moves;
  view.OnCursorMoved = [&](int, double depth) { moves.push_back(depth); };
  const int cursor = view.AddCursor(1.011, Qt::red);
  EXPECT_NEAR(view.CursorDepth(cursor), 1.02, 1e-12);
  view.show();
  // The cursor has to be grabbed where it stands after snapping, at 1.02, not at the 1.011 it was
  // added with.
  const QPoint grab(200, view.PixelOf(1.02));
  QTest::mousePress(&view, Qt::LeftButton, {}, grab);
  QTest::mouseMove(&view, QPoint(200, view.PixelOf(2.013)));
  QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(200, view.PixelOf(2.013)));
  EXPECT_NEAR(view.CursorDepth(cursor), 2.02, 1e-12);
  // Asserted rather than expected, because back() on an empty vector is undefined behaviour.
  ASSERT_FALSE(moves.empty());
  EXPECT_NEAR(moves.back(), 2.02, 1e-12);
}

TEST_F(ChartViewTest, ClicksArriveInPaneValuesAndBandsAreDrawn)
{
  TChart &pane = view.AddPane("qc");
  pane.BottomAxis.SetMinMax(0, 10);
  // Start values no click can produce: if the callback never runs, pane -1 differs from 0 and the
  // NAN comparisons fail as well.
  int clickedPane = -1;
  double value = NAN, depth = NAN;
  view.OnClick = [&](int p, double v, double d) {
    clickedPane = p;
    value = v;
    depth = d;
  };
  const QRect plot = view.PlotRect(0);
  // Halfway across an axis of 0 to 10 is 5. A click lands on whole pixels, so both results need a
  // tolerance; for the depth, 0.01 is one pixel.
  QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(plot.left() + plot.width() / 2, view.PixelOf(1.5)));
  EXPECT_EQ(clickedPane, 0);
  EXPECT_NEAR(value, 5, 0.1);
  EXPECT_NEAR(depth, 1.5, 0.01);

  view.AddBand(1.0, 2.0, QBrush(Qt::blue, Qt::SolidPattern));
  QImage image(view.size(), QImage::Format_RGB32);
  // render() paints the widget into the image without it being shown. Depth 1.5 lies inside the
  // band of 1.0 to 2.0 and 2.5 below it, both sampled in the same column.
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
  // The first gap covers x = 100 to 109, so x = 105 is inside it and belongs to neither pane.
  EXPECT_EQ(image.pixelColor(105, 5), QColor(Qt::black)) << "the separator in the gap";
  view.RemovePane(0);
  // With the fixed pane gone, two panes and one gap remain: 400 - 10 = 390.
  EXPECT_EQ(view.PaneRect(0).width() + view.PaneRect(1).width(), 390) << "both shared again";
}

TEST_F(ChartViewTest, StackedBarsDescribeThemselvesWhenHoveredOrClicked)
{
  view.AddPane("soil");
  view.AddPane("qc");
  // Each bar gives its own thickness, not a depth; its position follows from the sum of the bars
  // before it. The last string is what the tooltip shows.
  view.SetBars(
      0,
      {{0.5, Qt::white, QString(), QString()}, {1.0, Qt::red, "0", "Sand"}, {1.5, Qt::green, "1", "Clay"}});
  // Stacked from 0: 0-0.5 blank, 0.5-1.5 sand, 1.5-3.0 clay.
  EXPECT_EQ(view.BarAt(0, 0.2), 0);
  // A shared boundary belongs to the lower bar: 0.5 ends bar 0 and starts bar 1.
  EXPECT_EQ(view.BarAt(0, 0.5), 1);
  EXPECT_EQ(view.BarAt(0, 1.49), 1);
  EXPECT_EQ(view.BarAt(0, 2.9), 2);
  // The thicknesses add up to 3.0, so 3.1 is below the stack and yields -1, the same answer as for
  // a pane without bars.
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
  // A click that hits a bar goes to OnBarClicked alone; OnClick must not report it a second time.
  EXPECT_EQ(plainClicks, 0);
  QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(view.PlotRect(1).center().x(), view.PixelOf(2.0)));
  EXPECT_EQ(plainClicks, 1) << "a pane without bars reports the click as before";

  // Sending the help event directly avoids waiting for the hover delay. It needs the position in
  // both widget and screen coordinates.
  QHelpEvent hover(QEvent::ToolTip, QPoint(plot.center().x(), view.PixelOf(1.0)),
                   view.mapToGlobal(QPoint(plot.center().x(), view.PixelOf(1.0))));
  QApplication::sendEvent(&view, &hover);
  EXPECT_EQ(QToolTip::text(), "Sand");
  // The tooltip is application-wide state, so it is hidden here to keep it from outliving this
  // test.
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
  // Only a drag reports through OnValueLineMoved; a value set by the owner changes the line
  // silently.
  EXPECT_TRUE(moves.empty()) << "setting it is no move";
  const QRect plot = view.PlotRect(1);
  QImage image(view.size(), QImage::Format_RGB32);
  view.render(&image);
  const int x = view.PixelOfValue(1, 0.5);
  // A pen 2 px wide straddles its coordinate, so the red may be found at x or in the column to its
  // left.
  EXPECT_TRUE(image.pixelColor(x, view.PixelOf(1.5)) == QColor(Qt::red) ||
              image.pixelColor(x - 1, view.PixelOf(1.5)) == QColor(Qt::red));

  view.show();
  const int y = view.PixelOf(1.5);
  QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(view.PixelOfValue(1, 0.5), y));
  QTest::mouseMove(&view, QPoint(view.PixelOfValue(1, 0.8), y));
  QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(view.PixelOfValue(1, 0.8), y));
  ASSERT_FALSE(moves.empty());
  // The axis spans 1.0 over the plot's width, so 1.0 / width is the value of one pixel, the finest
  // step a drag can reach.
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
  // The band covers depths 1.0 to 2.0, starts at the first pane's plot and runs across into pane 1
  // as far as value 0.5. The samples at 0.4 and 0.7 lie on either side of that end.
  view.AddBandToValue(1.0, 2.0, QBrush(Qt::blue, Qt::SolidPattern), 1, 0.5);
  QImage image(view.size(), QImage::Format_RGB32);
  view.render(&image);
  const int y = view.PixelOf(1.5);
  EXPECT_EQ(image.pixelColor(view.PlotRect(0).left() + 3, y), QColor(Qt::blue)) << "from the first plot";
  EXPECT_EQ(image.pixelColor(view.PixelOfValue(1, 0.4), y), QColor(Qt::blue));
  EXPECT_NE(image.pixelColor(view.PixelOfValue(1, 0.7), y), QColor(Qt::blue)) << "ends at the value";
}

// Every side's title stands beyond that side's labels, and no text leaves the widget or shrinks
// below the window's font.
TEST_F(ChartViewTest, AxisTitlesAndLabelsAreWrittenInTheWindowFontOutsideThePlot)
{
  struct Case {
    TChartAxisSide side;
    const char *title;
  };
  const Case cases[] = {{TChartAxisSide::Bottom, "Time [s]"},
                        {TChartAxisSide::Top, "qc [MPa]"},
                        {TChartAxisSide::Left, "u2 [kPa]"},
                        {TChartAxisSide::Right, "Rf [%]"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.title);
    // A fresh view for each side keeps axis settings of one case from reaching the next.
    TChartView chart;
    chart.resize(420, 330);
    chart.SetDepthRange(1000, 0);
    TChart &pane = chart.AddPane(QString());
    pane.BottomAxis.SetMinMax(0, 3000);
    pane.TopAxis.SetMinMax(0, 3000);
    // The top axis replaces the bottom one in the Top case; in the other three the bottom axis
    // stays visible, so its labels are checked along with the titled side.
    pane.TopAxis.Visible = c.side == TChartAxisSide::Top;
    pane.BottomAxis.Visible = c.side != TChartAxisSide::Top;
    pane.RightAxis.Visible = c.side == TChartAxisSide::Right;
    pane.RightAxis.SetMinMax(0, 1000);
    TChartAxis &axis = *pane.Axis(c.side);
    axis.Title = QString::fromLatin1(c.title);

    TRecordingDevice device(chart.width(), chart.height(), 96, 96);
    chart.render(&device);
    const QRect plot = chart.PlotRect(0);
    const QRectF widget(0, 0, chart.width(), chart.height());
    const double fontHeight = QFontMetricsF(chart.font()).height();
    const QRectF *title = nullptr;
    std::vector<QRectF> labels;
    for (const TRecordedItem *text : device.Texts()) {
      EXPECT_TRUE(widget.contains(text->rect)) << text->text.toStdString() << " is cut off";
      // The title is recognised by its exact text, so it has to be written as one piece;
      // everything else counts as a label.
      if (text->text == axis.Title)
        title = &text->rect;
      else
        labels.push_back(text->rect);
    }
    ASSERT_NE(title, nullptr) << "the title is written";
    ASSERT_FALSE(labels.empty());
    for (const QRectF &label : labels) {
      // Half a pixel of slack allows for rounding in the recorded rectangle.
      EXPECT_GE(label.height() + 0.5, fontHeight) << "labels measure the window font's height";
      EXPECT_FALSE(label.intersects(*title)) << "the title stands clear of the labels";
    }
    // QFontInfo gives the size actually used in pixels, which also works for fonts set in points,
    // where QFont::pixelSize() returns -1.
    for (const TRecordedItem *text : device.Texts())
      EXPECT_GE(QFontInfo(text->font).pixelSize(), QFontInfo(chart.font()).pixelSize());
    switch (c.side) {
    case TChartAxisSide::Bottom:
      EXPECT_GT(title->top(), plot.bottom());
      break;
    case TChartAxisSide::Top:
      EXPECT_LT(title->bottom(), plot.top());
      break;
    case TChartAxisSide::Left:
      EXPECT_LT(title->right(), plot.left());
      // The recorded rectangle is the one on the device after rotation, so text turned upright is
      // taller than wide.
      EXPECT_GT(title->height(), title->width()) << "turned upright";
      break;
    case TChartAxisSide::Right:
      EXPECT_GT(title->left(), plot.right());
      EXPECT_GT(title->height(), title->width()) << "turned upright";
      break;
    }
  }
}

TEST_F(ChartViewTest, LabelsOfANarrowPaneDoNotRunIntoEachOther)
{
  for (TChartAxisSide side : {TChartAxisSide::Top, TChartAxisSide::Bottom}) {
    TChartView chart;
    chart.resize(170, 300);
    TChart &pane = chart.AddPane(QString());
    pane.TopAxis.Visible = side == TChartAxisSide::Top;
    pane.BottomAxis.Visible = side == TChartAxisSide::Bottom;
    pane.Axis(side)->SetMinMax(0, 50);
    // The format puts a decimal point in every label, which the filter below relies on to pick
    // them out.
    pane.Axis(side)->ValueFormat = QStringLiteral("0.0");
    TRecordingDevice device(chart.width(), chart.height(), 96, 96);
    chart.render(&device);
    std::vector<QRectF> labels;
    // Keeps texts entirely above or below the plot, which leaves out depth labels beside it. The
    // 20 px allowance keeps labels centred near the plot's left edge.
    for (const TRecordedItem *text : device.Texts())
      if (text->rect.center().x() > chart.PlotRect(0).left() - 20 && text->text.contains(u'.') &&
          (text->rect.bottom() < chart.PlotRect(0).top() || text->rect.top() > chart.PlotRect(0).bottom()))
        labels.push_back(text->rect);
    // With fewer than two labels the pairwise loop would compare nothing and pass without proving
    // anything.
    EXPECT_GE(labels.size(), 2u);
    for (std::size_t i = 0; i < labels.size(); ++i)
      for (std::size_t j = i + 1; j < labels.size(); ++j)
        EXPECT_FALSE(labels[i].intersects(labels[j])) << i << " and " << j;
  }
}

TEST_F(ChartViewTest, APaneTitleIsWrittenOnceAboveThePane)
{
  TChart &pane = view.AddPane("Blow count");
  TRecordingDevice device(view.width(), view.height(), 96, 96);
  view.render(&device);
  ASSERT_EQ(device.TextsContaining("Blow count").size(), 1u);
  EXPECT_LT(device.TextsContaining("Blow count")[0]->rect.bottom(), view.PlotRect(0).top());
  // Its top axis carrying the same words as its title, they are written once.
  pane.TopAxis.Visible = true;
  pane.TopAxis.Title = pane.Name;
  // A second device, so that the count covers this rendering alone.
  TRecordingDevice again(view.width(), view.height(), 96, 96);
  view.render(&again);
  EXPECT_EQ(again.TextsContaining("Blow count").size(), 1u);
}

TEST_F(ChartViewTest, APaneTitleStandsAboveThePartialAxesAlongTheTop)
{
  TChart &pane = view.AddPane("Hole: CPT-1");
  for (int i = 0; i < 2; ++i) {
    // The two axes take the stretches 10 to 50 and 55 to 95 along the top, side by side without
    // overlap, each with its own title.
    TChartAxis *axis = pane.AddHorizontalAxis(TChartAxisSide::Top, 10 + 45 * i, 50 + 45 * i);
    axis->SetMinMax(0, 3);
    axis->Title = QStringLiteral("s%1 [MPa]").arg(i + 1);
  }
  TRecordingDevice device(view.width(), view.height(), 96, 96);
  view.render(&device);
  ASSERT_EQ(device.TextsContaining("Hole: CPT-1").size(), 1u);
  const QRectF title = device.TextsContaining("Hole: CPT-1")[0]->rect;
  for (const TRecordedItem *text : device.Texts())
    if (text->rect != title)
      EXPECT_FALSE(text->rect.intersects(title)) << text->text.toStdString();
  // Making room for the axes must not push the title out of the widget's top.
  EXPECT_GE(title.top(), 0);
}

} // namespace

namespace
{

TEST_F(ChartViewTest, DraggingDownZoomsAndDraggingUpGoesBack)
{
  view.AddPane("qc");
  view.SetDragZoom(true);
  view.show();
  int zooms = 0, undos = 0, clicks = 0;
  view.OnZoom = [&] { ++zooms; };
  view.OnUndoZoom = [&] { ++undos; };
  view.OnClick = [&](int, double, double) { ++clicks; };
  const int x = view.PlotRect(0).center().x();
  // Depths become pixels when the lambda is called, using the range shown at that moment. Each
  // drag therefore has to wait until the previous animation has finished, or it would land on
  // other depths.
  const auto drag = [&](double from, double to) {
    QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(x, view.PixelOf(from)));
    QTest::mouseMove(&view, QPoint(x, view.PixelOf(to)));
    QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(x, view.PixelOf(to)));
  };
  drag(1.0, 2.0);
  // The zoom glides there: the target is known at once, the range arrives with the animation.
  EXPECT_NEAR(view.TargetTop(), 1.0, 0.011);
  EXPECT_NEAR(view.TargetBottom(), 2.0, 0.011);
  ASSERT_TRUE(QTest::qWaitFor([&] { return zooms == 1; }));
  EXPECT_TRUE(view.Zoomed());
  EXPECT_NEAR(view.DepthTop(), 1.0, 0.011);
  EXPECT_NEAR(view.DepthBottom(), 2.0, 0.011);
  // A second zoom narrows further; one drag up returns to the range before the first.
  drag(1.2, 1.4);
  ASSERT_TRUE(QTest::qWaitFor([&] { return zooms == 2; }));
  EXPECT_NEAR(view.DepthBottom() - view.DepthTop(), 0.2, 0.011);
  // Both depths lie within the visible 1.2 to 1.4, and the drag runs upwards. Its length does not
  // matter to the result: the full range of 0 to 3 comes back, not the 1 to 2 of the first zoom.
  drag(1.35, 1.25);
  ASSERT_TRUE(QTest::qWaitFor([&] { return undos == 1; }));
  EXPECT_FALSE(view.Zoomed());
  EXPECT_DOUBLE_EQ(view.DepthTop(), 0.0);
  EXPECT_DOUBLE_EQ(view.DepthBottom(), 3.0);
  // A press and release in place is still a click, and zooms nothing.
  QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(x, view.PixelOf(1.0)));
  // One click in total also shows that none of the three drags was reported as a click.
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(zooms, 2);
}

TEST_F(ChartViewTest, ZoomKeepsTheAxisDirectionOfLevels)
{
  view.AddPane("qc");
  view.SetDepthRange(10, 4); // levels: 10 at the top
  // Without animation the new range applies at once, so it can be checked right after ZoomTo.
  view.SetZoomAnimation(0);
  // The limits are passed in ascending order, yet 8 must end up at the top because the current
  // range runs downwards from 10 to 4.
  view.ZoomTo(5, 8);
  EXPECT_DOUBLE_EQ(view.DepthTop(), 8);
  EXPECT_DOUBLE_EQ(view.DepthBottom(), 5);
  view.UndoZoom();
  EXPECT_DOUBLE_EQ(view.DepthTop(), 10);
  EXPECT_DOUBLE_EQ(view.DepthBottom(), 4);
  // The owner's own range ends the zoom: there is nothing to undo to afterwards.
  view.ZoomTo(5, 8);
  view.SetDepthRange(0, 20);
  EXPECT_FALSE(view.Zoomed());
  // Has to leave the owner's range alone; going back to 10 to 4 here would discard what was set
  // after the zoom.
  view.UndoZoom();
  EXPECT_DOUBLE_EQ(view.DepthBottom(), 20);
}

TEST_F(ChartViewTest, WheelPansOnlyWhenAskedTo)
{
  view.AddPane("qc");
  view.show();
  const QPoint at = view.PlotRect(0).center();
  const auto wheel = [&](int delta) {
    // Only the angle delta is filled in, the pixel delta stays null. In Qt, 120 units are one
    // notch of a common mouse wheel.
    QWheelEvent event(at, view.mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&view, &event);
  };
  wheel(-120);
  EXPECT_DOUBLE_EQ(view.DepthTop(), 0.0);
  view.SetWheelPan(true);
  int scrolls = 0;
  view.OnScroll = [&] { ++scrolls; };
  wheel(-120); // towards the user: deeper
  // One notch moves the range by a tenth of its length: 3 * 0.1 = 0.3, with the length itself
  // unchanged.
  EXPECT_NEAR(view.DepthTop(), 0.3, 1e-12);
  EXPECT_NEAR(view.DepthBottom(), 3.3, 1e-12);
  wheel(240);
  // Two notches back from 0.3 give 0.3 - 0.6 = -0.3, so panning does not stop at the depth the
  // range started with.
  EXPECT_NEAR(view.DepthTop(), -0.3, 1e-12);
  // Counted per event, not per notch: the double step reports once.
  EXPECT_EQ(scrolls, 2);
}

} // namespace
