/*
 * Checks how the multi-chart frame draws each record as a trace along time, placed at the record's
 * depth. The fixture gives the frame a list of analyses; a test loads records into it, sets
 * velocities or options, and calls RefreshData, which turns the list into chart series. Results
 * are then read from the series' points, the axes and pens, or from pixels of a rendered image.
 * Records have to be loaded before the refresh, and times are expected in milliseconds and depths
 * in metres, the units chosen during set-up.
 */
#include "MultiChartFrame.h"
#include "PelorUnitControls.h"
#include "SCAnalyses.h"
#include "VelocityRun.h"
#include "XYChartView.h"

#include <QCheckBox>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QTest>

namespace
{

class MultiChartFrameTest : public VelocityRun
{
protected:
  // The frame keeps a pointer to the fixture's analyses, set before Initialize(). The units are
  // fixed afterwards so that the expected numbers do not depend on the defaults.
  void SetUp() override
  {
    VelocityRun::SetUp();
    frame = std::make_unique<TframeMultiChart>();
    frame->resize(900, 600);
    frame->AnalysesSource = &analyses;
    frame->Initialize();
    frame->cmbTime->SetUnitID(unitIDOf(dmGlobals->unitsTime, QStringLiteral("ms")));
    frame->cmbDistance->SetUnitID(unitIDOf(dmGlobals->unitsDistance, QStringLiteral("m")));
  }
  // The frame is destroyed before the base cleans up, while the analyses and records it refers to
  // still exist.
  void TearDown() override
  {
    frame.reset();
    VelocityRun::TearDown();
  }
  void load(const QList<TSCData *> &list) { analyses.ReloadData(list); }
  TChartAxis &axis(TChartAxisSide side) { return *frame->chMulti2D->Chart().Axis(side); }

  TSCAnalyses analyses;
  std::unique_ptr<TframeMultiChart> frame;
};

TEST_F(MultiChartFrameTest, ATypedVelocityShiftsTheUpperTraceByItsTravelTime)
{
  TestRecord *a = record(1.0), *b = record(2.0);
  b->SetSamples(waveSamples(256));
  load({a, b});
  // Row 0 spans 1 m, from depth 1 to 2, and 1 m at 200 m/s takes 5 ms. The upper trace therefore
  // starts at 5 and the lowest one at 0.
  analyses.ViewSet(0, 200.0);
  frame->RefreshData(nullptr);
  ASSERT_EQ(frame->SeriesOf(a)->X.front(), 5.0);
  EXPECT_EQ(frame->SeriesOf(b)->X.front(), 0.0);
  // The time axis ends where the later trace ends: the upper one's length plus its 5 ms, or the
  // length of the lower one, which has its own number of samples.
  EXPECT_DOUBLE_EQ(axis(TChartAxisSide::Bottom).Maximum,
                   std::max(5.0 + a->TimeLength() * 1000, b->TimeLength() * 1000));

  // Clicking, unlike setChecked followed by RefreshData, also checks that the box redraws the
  // chart by itself.
  frame->cbxTimeOffset->click();
  EXPECT_EQ(frame->SeriesOf(a)->X.front(), 0.0);
}

TEST_F(MultiChartFrameTest, RowsGetTheirDepthRangeAndTraceHeight)
{
  TestRecord *a = record(1.0), *b = record(2.0), *c = record(2.5);
  load({a, b, c});
  frame->cbxTimeOffset->setChecked(false);
  frame->RefreshData(nullptr);
  // The closest rows, 2 and 2.5, are 0.5 apart. At a height of 0.2 their traces reach 2.2 and 2.3
  // and cannot meet, and the axis runs 0.25 past the outer depths, enough to hold the outer traces
  // whole.
  EXPECT_NEAR(frame->VertSizeDepth, 0.2, 1e-12);
  EXPECT_NEAR(axis(TChartAxisSide::Left).Minimum, 0.75, 1e-12);
  EXPECT_NEAR(axis(TChartAxisSide::Left).Maximum, 2.75, 1e-12);
  // The row's largest amplitude reaches VertSizeDepth off the depth line.
  double furthest = 0;
  for (double y : frame->SeriesOf(a)->Y)
    furthest = std::max(furthest, std::abs(y - 1.0));
  EXPECT_NEAR(furthest, 0.2, 1e-9);
}

TEST_F(MultiChartFrameTest, NoRowsLeaveTheAxesSeriesAlone)
{
  frame->RefreshData(nullptr);
  // One series remains even without records. It has index 0, which is why loops over the traces
  // elsewhere start at 1.
  ASSERT_EQ(frame->chMulti2D->SeriesCount(), 1);
  EXPECT_EQ(frame->chMulti2D->SeriesTitle(0), QStringLiteral("SC_AxesSeries"));
  EXPECT_FALSE(frame->chMulti2D->SeriesInLegend(0));
  EXPECT_TRUE(frame->chMulti2D->AxisAutomatic(TChartAxisSide::Left));
  EXPECT_TRUE(frame->chMulti2D->AxisAutomatic(TChartAxisSide::Bottom));
}

TEST_F(MultiChartFrameTest, RecordsOfARowTakeThePaletteFromItsStart)
{
  TestRecord *a1 = record(1.0), *a2 = record(1.0), *a3 = record(1.0), *b1 = record(2.0);
  load({a1, a2, a3, b1});
  frame->cbxTimeOffset->setChecked(false);
  frame->RefreshData(nullptr);
  for (TestRecord *r : {a1, a2, a3, b1})
    ASSERT_NE(frame->SeriesOf(r), nullptr);
  // Colours are counted within a depth: three records at 1 m take entries 0, 1 and 2, and the
  // first record at 2 m begins again at 0.
  EXPECT_EQ(frame->SeriesOf(a1)->Pen.color(), SeismicPaletteColor(0));
  EXPECT_EQ(frame->SeriesOf(a2)->Pen.color(), SeismicPaletteColor(1));
  EXPECT_EQ(frame->SeriesOf(a3)->Pen.color(), SeismicPaletteColor(2));
  EXPECT_EQ(frame->SeriesOf(b1)->Pen.color(), SeismicPaletteColor(0));
  EXPECT_EQ(SeismicPaletteColor(0), QColor(Qt::red));
}

TEST_F(MultiChartFrameTest, ARecordSwitchedOffStaysOffAcrossRebuilds)
{
  TestRecord *a = record(1.0), *b = record(2.0);
  load({a, b});
  frame->cbxTimeOffset->setChecked(false);
  frame->RefreshData(nullptr);
  TXYChartView &chart = *frame->chMulti2D;
  // The series is looked up by its record before every check, because a rebuild may replace the
  // series and make a kept index or pointer stale.
  chart.SetSeriesActive(chart.IndexOf(frame->SeriesOf(a)), false);
  frame->cmbTime->SetUnitID(unitIDOf(dmGlobals->unitsTime, QStringLiteral("s")));
  EXPECT_FALSE(chart.SeriesActive(chart.IndexOf(frame->SeriesOf(a))));
  frame->btnRefresh->click();
  // The frame is told that its page is showing, so the broadcast is worked off at once and
  // NeedRecalc ends up false.
  frame->IsShownPage = [] { return true; };
  frame->ReceiveBroadcast(nullptr, scoDefaultFilters, nullptr);
  EXPECT_FALSE(frame->NeedRecalc);
  EXPECT_FALSE(chart.SeriesActive(chart.IndexOf(frame->SeriesOf(a))));
  EXPECT_TRUE(chart.SeriesActive(chart.IndexOf(frame->SeriesOf(b))));
}

TEST_F(MultiChartFrameTest, AFilterBroadcastRedrawsThatRecordOnly)
{
  TestRecord *a = record(1.0), *b = record(2.0);
  load({a, b});
  frame->cbxTimeOffset->setChecked(false);
  frame->RefreshData(nullptr);
  ASSERT_NE(frame->SeriesOf(b), nullptr);
  // A copy of the points, so that the other record can be compared value by value after the
  // broadcast.
  const std::vector<double> before = frame->SeriesOf(b)->Y;
  QList<double> flat(a->Filtered.size(), 0.0);
  flat[3] = 1.0;
  a->Filtered = flat;
  frame->ReceiveBroadcast(nullptr, scoFilter, a);
  // The single sample of 1 is the largest amplitude of its row and is drawn at full height.
  // Positive amplitudes are subtracted from the depth, hence 1.0 minus VertSizeDepth.
  EXPECT_NEAR(frame->SeriesOf(a)->Y[3], 1.0 - frame->VertSizeDepth, 1e-12);
  EXPECT_EQ(frame->SeriesOf(b)->Y, before);
  // A row of zeros draws a flat trace on its depth line.
  a->Filtered = QList<double>(a->Filtered.size(), 0.0);
  // The largest amplitude is now 0. Scaling by it must not yield NaN, which would fail the
  // comparison below.
  frame->RefreshData(a);
  for (double y : frame->SeriesOf(a)->Y)
    ASSERT_EQ(y, 1.0);
}

TEST_F(MultiChartFrameTest, SmallAxesAreDrawnBesideEachTrace)
{
  TestRecord *a = record(1.0), *b = record(2.0);
  load({a, b});
  frame->cbxTimeOffset->setChecked(false);
  frame->RefreshData(nullptr);
  frame->show();
  QTest::qWaitForWindowExposed(frame.get());
  TXYChartView &chart = *frame->chMulti2D;
  // With the traces off, a dark pixel on the depth line cannot come from a record's curve.
  for (int i = 1; i < chart.SeriesCount(); ++i)
    chart.SetSeriesActive(i, false);
  QImage image(chart.size(), QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  chart.Render(painter);
  // The horizontal small axis of the first row runs along its depth line.
  const int y = chart.PixelOfY(1.0);
  // TimeLength is in seconds and the axis in milliseconds, so a factor of 500 gives the middle of
  // the trace.
  const int x = chart.PixelOfX(a->TimeLength() * 500);
  int darkest = 255;
  // One pixel above and below is read too, as rounding may move the line.
  for (int dy = -1; dy <= 1; ++dy)
    darkest = std::min(darkest, qGray(image.pixel(x, y + dy)));
  EXPECT_LT(darkest, 128);
  // Nothing of it stands there without the axes.
  chart.OnAfterDraw = nullptr;
  // The image is wiped so that the axes of the first rendering cannot show through in the second.
  image.fill(Qt::white);
  chart.Render(painter);
  for (int dy = -1; dy <= 1; ++dy)
    EXPECT_GT(qGray(image.pixel(x, y + dy)), 128);
}

// Five rows as a sounding gives them, with and without time offsets: the pixels of the small axes'
// labels are never pixels of a trace, the amplitude labels stand whole right of the plot, and the
// time labels are there at all.
TEST_F(MultiChartFrameTest, SmallAxisLabelsKeepOffTheTraces)
{
  QList<TSCData *> list;
  for (double depth : {1.0, 2.0, 3.0, 4.0, 5.0})
    list.append(record(depth));
  load(list);
  // Five depths have four ranges between them, so the last row gets no velocity.
  for (int i = 0; i < 4; ++i)
    analyses.ViewSet(i, 200.0);
  frame->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
  TXYChartView &chart = *frame->chMulti2D;
  const auto afterDraw = chart.OnAfterDraw;
  // Draws the same chart with traces and small axes switched separately. The axes are painted by
  // the OnAfterDraw hook, so it is saved beforehand and put back or cleared for each picture.
  const auto render = [&](bool traces, bool axes) {
    for (int i = 1; i < chart.SeriesCount(); ++i)
      chart.SetSeriesActive(i, traces);
    chart.OnAfterDraw = axes ? afterDraw : nullptr;
    QImage image(chart.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    chart.Render(painter);
    return image;
  };
  for (bool offsets : {false, true}) {
    SCOPED_TRACE(offsets ? "time offsets" : "no time offsets");
    frame->cbxTimeOffset->setChecked(offsets);
    frame->RefreshData(nullptr);
    // The bare picture is the reference: a pixel that differs from it in one of the others was
    // painted by the traces or by the small axes.
    const QImage bare = render(false, false), traces = render(true, false), axes = render(false, true);
    const QRect plot = chart.PlotRect();
    // Where the small axes' own lines and ticks run, which the traces cross by design.
    const auto onLine = [&](int x, int y) {
      for (const TMultiChartOffset &e : frame->TimeOffsets) {
        // TimeOffset counts only while the box is checked; otherwise each trace starts at 0. Two
        // pixels of tolerance are allowed around both lines.
        const int x0 = chart.PixelOfX(offsets ? e.TimeOffset * 1000 : 0.0);
        const int x1 = chart.PixelOfX((offsets ? e.TimeOffset : 0.0) * 1000 + e.TimeLength * 1000);
        const int y0 = chart.PixelOfY(e.Depth);
        const int h = std::abs(chart.PixelOfY(e.Depth + frame->VertSizeDepth) - y0);
        if ((std::abs(y - y0) <= 2 && x >= x0 - 2 && x <= x1 + 2) ||
            (std::abs(x - x0) <= 2 && y >= y0 - h - 2 && y <= y0 + h + 2))
          return true;
      }
      return false;
    };
    int labelPixels = 0, besidePlot = 0, overlaps = 0;
    for (int y = 0; y < chart.height(); ++y)
      for (int x = 0; x <= plot.right() + chart.ValueLabelMargin(); ++x) {
        // What is left after taking out the background and the axis lines is label text.
        if (axes.pixel(x, y) == bare.pixel(x, y) || onLine(x, y))
          continue;
        ++labelPixels;
        besidePlot += x > plot.right() ? 1 : 0;
        overlaps += traces.pixel(x, y) != bare.pixel(x, y) ? 1 : 0;
      }
    EXPECT_EQ(overlaps, 0) << "of " << labelPixels << " label pixels";
    // These counts keep the overlap check honest, since it would also pass if no label had been
    // drawn.
    EXPECT_GT(besidePlot, 0) << "the amplitude labels";
    EXPECT_GT(labelPixels - besidePlot, 0) << "the time labels";
    EXPECT_GT(chart.ValueLabelMargin(), 0);
  }
}

} // namespace
