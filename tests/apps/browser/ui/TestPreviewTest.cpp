/*
 * Checks the preview window, its tabs and the frame that draws one test's channels side by side
 * against depth. The tests all start from sample(), whose values follow a simple formula, so
 * expected readings can be worked out by hand. Channel settings are changed before the frame is
 * made, then come Initialize() and SetDane(), and only then are axes, series and values read.
 * Checks that need pixels size the frame and render the chart into an image, without showing a
 * window.
 */
#include "TestPreview.h"

#include "BrowserUiFixture.h"
#include "ChannelSettings.h"
#include "ChartView.h"

#include <QFontMetricsF>
#include <QImage>
#include <QListWidget>
#include <QMouseEvent>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace
{

class TestPreviewTest : public BrowserUiFixture
{
protected:
  // 40 readings 0.1 m apart in channels 1 to 4.
  static std::shared_ptr<TDaneSondowania> sample()
  {
    auto test = std::make_shared<TDaneSondowania>();
    test->SetCount(40);
    for (int i = 0; i < 40; ++i)
      test->Glebokosc()->SetValue(i, i * 0.1);
    // Channel n holds n + 0.01 per row, so row 10, at 1.0 m, reads 1.10 in channel 1 and 2.10 in
    // channel 2. The last reading lies at 3.9 m.
    for (int n = 1; n <= 4; ++n) {
      TKanal *c = test->NewChannel(n);
      for (int i = 0; i < 40; ++i)
        c->SetValue(i, n + i * 0.01);
    }
    // No name is put in the header, so a tab has to fall back on the file's name without its
    // folder.
    test->FileName = "/data/T7.GEF";
    return test;
  }
  static bool hasMarkers(const TframePreview &frame)
  {
    // One series without points is enough for false, and so is a frame that shows no channel.
    for (const auto &shown : frame.Shown())
      if (shown.Series->PointStyle == TChartPointStyle::None)
        return false;
    return !frame.Shown().empty();
  }
};

TEST_F(TestPreviewTest, ATestPreviewedTwiceGetsOneTabNamedAfterItsTestOrItsFile)
{
  TfrmPreview window;
  auto test = sample();
  TframePreview *first = window.CreatePreview(test);
  auto other = sample();
  other->SetHeaderText(100, "CPT 12");
  window.CreatePreview(other);
  EXPECT_EQ(window.pgTests->currentIndex(), 1);
  // The same test object leads back to its first frame and brings that tab forward; the second
  // sample, equal in values but another object, got a tab of its own.
  EXPECT_EQ(window.CreatePreview(test), first);
  EXPECT_EQ(window.pgTests->count(), 2);
  EXPECT_EQ(window.pgTests->currentIndex(), 0);
  EXPECT_EQ(window.pgTests->tabText(0), "T7.GEF");
  EXPECT_EQ(window.pgTests->tabText(1), "CPT 12");
}

TEST_F(TestPreviewTest, TheDefaultChannelsShareTheWidthAndReferenceNeedsAZValue)
{
  TframePreview frame;
  frame.Initialize();
  frame.SetDane(sample());
  ASSERT_EQ(frame.Shown().size(), 3u);
  // Widths are in percent with a gap of 1 after each axis. Three channels get 97 / 3 = 32.33 each,
  // so they start at 0, 33.33 and 66.67, and the last ends at 99.
  const double w = (100.0 - 3) / 3;
  for (int j = 0; j < 3; ++j) {
    EXPECT_EQ(frame.Shown()[std::size_t(j)].Channel, j + 1);
    EXPECT_NEAR(frame.Shown()[std::size_t(j)].Axis->StartPosition, j * (w + 1), 1e-9);
    EXPECT_NEAR(frame.Shown()[std::size_t(j)].Axis->EndPosition, j * (w + 1) + w, 1e-9);
  }
  EXPECT_EQ(frame.lbChannelsList->count(), 4);
  // The depth takes the first row, followed by the three channels shown.
  EXPECT_EQ(frame.lValues->topLevelItemCount(), 4);
  EXPECT_EQ(frame.lValues->topLevelItem(0)->text(0), "Depth");
  EXPECT_FALSE(frame.rbReference->isEnabled());
  EXPECT_EQ(frame.zoomch->Pane(0).LeftAxis.Title, "Depth [m]");
  // Ticking the fourth channel narrows all four.
  frame.lbChannelsList->item(3)->setCheckState(Qt::Checked);
  ASSERT_EQ(frame.Shown().size(), 4u);
  // With four channels each gets 96 / 4 = 24, and the last runs from 75 to 99.
  EXPECT_NEAR(frame.Shown()[3].Axis->EndPosition, 99.0, 1e-9);
  frame.lbChannelsList->item(0)->setCheckState(Qt::Unchecked);
  ASSERT_EQ(frame.Shown().size(), 3u);
  EXPECT_EQ(frame.Shown().front().Channel, 2);

  auto placed = sample();
  // This header value is the height that depths are taken from: depth 0 becomes 5, and a chart
  // bottom of 20 m becomes 5 - 20 = -15.
  placed->SetHeaderNative(204, 5.0);
  frame.SetDane(placed);
  ASSERT_TRUE(frame.rbReference->isEnabled());
  frame.rbReference->click();
  EXPECT_EQ(frame.zoomch->Pane(0).LeftAxis.Title, "Reference [m]");
  EXPECT_DOUBLE_EQ(frame.zoomch->DepthTop(), 5.0);
  EXPECT_DOUBLE_EQ(frame.zoomch->DepthBottom(), -15.0);
  EXPECT_NEAR(frame.Shown().front().Series->Y[10], 5.0 - 1.0, 1e-9);
}

TEST_F(TestPreviewTest, ZoomingToTwoMetresShowsThePointsAndUndoingHidesThem)
{
  TframePreview frame;
  frame.Initialize();
  frame.SetDane(sample());
  // Without the animation each zoom is complete by the time the next line looks at the series.
  frame.zoomch->SetZoomAnimation(0);
  EXPECT_FALSE(hasMarkers(frame));
  // A span of 2.5 m is still too long for points; the 2 m span below is the first to show them,
  // and undoing it returns to a view without them.
  frame.zoomch->ZoomTo(1.0, 3.5);
  EXPECT_FALSE(hasMarkers(frame));
  frame.zoomch->ZoomTo(1.0, 3.0);
  EXPECT_TRUE(hasMarkers(frame));
  frame.zoomch->UndoZoom();
  EXPECT_FALSE(hasMarkers(frame));
}

TEST_F(TestPreviewTest, TheCursorReadsEachChannelAtItsPrecisionAndTheDepthAtTwoDecimals)
{
  cfg.ChannelsSettings.GetByNumber(1)->Precision = 1;
  cfg.ChannelsSettings.GetByNumber(2)->Precision = 3;
  TframePreview frame;
  frame.Initialize();
  auto test = sample();
  // Only this one reading is missing, so the other channels must still show theirs at the same
  // depth.
  test->GetChannel(3)->SetValue(10, NAN);
  frame.SetDane(test);
  frame.CursorMoved(1.05);
  EXPECT_EQ(frame.lValues->topLevelItem(0)->text(1), "1.05");
  // The reading before the first one below the cursor: row 10 at 1.0 m.
  EXPECT_EQ(frame.lValues->topLevelItem(1)->text(1), "1.1");
  // The value 2.10 is padded to the three decimals set for channel 2.
  EXPECT_EQ(frame.lValues->topLevelItem(2)->text(1), "2.100");
  EXPECT_EQ(frame.lValues->topLevelItem(3)->text(1), "") << "a missing reading";
  // Far below the last reading at 3.9 m there is nothing to read, so the value is emptied instead
  // of keeping the old one.
  frame.CursorMoved(50);
  EXPECT_EQ(frame.lValues->topLevelItem(1)->text(1), "");
}

// The labels the pane draws on a channel's axis, each with its tick and its pixel span.
struct DrawnLabel {
  double tick;
  QString text;
  double left, right;
};
std::vector<DrawnLabel> drawnLabels(TChart &pane, TChartAxis &axis)
{
  std::vector<DrawnLabel> labels;
  const QFontMetricsF metrics(pane.AxisFont(axis));
  for (double v : axis.TickValues()) {
    QString text = axis.LabelText(v);
    // The pane's handler gets the text by reference and may change or blank it. Asking it here
    // gives the labels as drawn, and blank ones are left out because they take no room.
    if (pane.OnGetAxisLabel)
      pane.OnGetAxisLabel(pane, axis, v, text);
    if (text.trimmed().isEmpty())
      continue;
    // A label is centred on its tick: one 20 pixels wide at position 100 spans 90 to 110.
    const double half = metrics.horizontalAdvance(text) / 2;
    labels.push_back({v, text, axis.CalcPos(v) - half, axis.CalcPos(v) + half});
  }
  return labels;
}

// Ticks a tenth of the channel's range apart, each labelled with its own value; the labels of
// axes side by side never run into each other.
TEST_F(TestPreviewTest, AxisLabelsStateTheirTicksAndKeepOutOfTheNextAxis)
{
  // The ranges mix a negative minimum, a very small span and wider ones, so that the labels differ
  // in decimals and width.
  const struct {
    int channel;
    double minimum, maximum;
  } ranges[] = {{3, -0.5, 2.0}, {2, 0.0, 0.04}, {1, 0.0, 35.0}, {4, 0.0, 8.0}};
  for (const auto &r : ranges) {
    cfg.ChannelsSettings.GetByNumber(r.channel)->Minimum = r.minimum;
    cfg.ChannelsSettings.GetByNumber(r.channel)->Maximum = r.maximum;
  }
  TframePreview frame;
  frame.Initialize();
  frame.SetDane(sample());
  frame.lbChannelsList->item(3)->setCheckState(Qt::Checked);
  frame.resize(700, 500);
  QImage image(frame.zoomch->size(), QImage::Format_RGB32);
  // Drawing lays out the chart at its new size, so the pixel positions read below belong to this
  // image.
  frame.zoomch->render(&image);
  TChart &pane = frame.zoomch->Pane(0);
  std::vector<std::vector<DrawnLabel>> axes;
  for (const auto &shown : frame.Shown()) {
    TChartAxis &axis = *shown.Axis;
    for (double v : axis.TickValues()) {
      const QString text = axis.LabelText(v);
      EXPECT_NEAR(QString(text).remove(u' ').toDouble(), v, 1e-9) << text.toStdString();
    }
    axes.push_back(drawnLabels(pane, axis));
  }
  ASSERT_EQ(axes.size(), 4u);
  TChartAxis &u2 = *frame.Shown()[2].Axis;
  // The third axis shows channel 3, from -0.5 to 2.0: a tenth of 2.5 is 0.25, which needs two
  // decimals.
  EXPECT_DOUBLE_EQ(u2.EffectiveIncrement(), 0.25);
  EXPECT_EQ(u2.LabelText(0.25), "0.25");
  EXPECT_EQ(u2.LabelText(1.75), "1.75");
  // Each label is compared with all labels of the axis to its right, since the two axes' ticks
  // need not pair up.
  for (std::size_t a = 0; a + 1 < axes.size(); ++a)
    for (const DrawnLabel &mine : axes[a])
      for (const DrawnLabel &next : axes[a + 1])
        EXPECT_LE(mine.right, next.left) << mine.text.toStdString() << " runs into " << next.text.toStdString();
}

TEST_F(TestPreviewTest, AGroundWaterLevelIsDrawnAsABlueLine)
{
  TframePreview frame;
  frame.Initialize();
  auto test = sample();
  test->SetHeaderNative(106, 2.5);
  frame.SetDane(test);
  frame.resize(900, 600);
  QImage image(frame.zoomch->size(), QImage::Format_RGB32);
  frame.zoomch->render(&image);
  const int y = frame.zoomch->PixelOf(2.5);
  const QRect plot = frame.zoomch->PlotRect(0);
  ASSERT_FALSE(test->HeaderText(106).isEmpty());
  // Three pixel rows are searched, so the line may lie one pixel off the computed height. The
  // count must exceed half the plot's width, which a few stray blue pixels would not reach.
  int blue = 0;
  for (int x = plot.left() + 2; x < plot.right() - 2; ++x)
    for (int dy = -1; dy <= 1; ++dy) {
      const QColor c = image.pixelColor(x, y + dy);
      blue += c.blue() > 200 && c.red() < 80 && c.green() < 80 ? 1 : 0;
    }
  EXPECT_GT(blue, plot.width() / 2);
}

TEST_F(TestPreviewTest, TheWindowIsMadeOnceAndKeepsItsTabs)
{
  auto test = sample();
  TfrmPreview *window = ShowPreview(test, nullptr);
  ASSERT_TRUE(window);
  EXPECT_EQ(ShowPreview(test, nullptr), window);
  EXPECT_EQ(window->pgTests->count(), 1);
  EXPECT_EQ(window->windowTitle(), "Preview");
  // Emitting the signal stands for a click on the tab's close button.
  emit window->pgTests->tabCloseRequested(0);
  EXPECT_EQ(window->pgTests->count(), 0);
  // Deleting the window must also clear the shared pointer, or the next preview would be given a
  // window that is gone.
  delete window;
  EXPECT_EQ(PreviewWindow(), nullptr);
}

} // namespace
