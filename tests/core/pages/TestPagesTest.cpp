/*
 * Builds a test in memory, lays it out as graph pages and checks the charts, the recorded drawing
 * commands and the PDF, image and picture output. The usual path is Readings() for depths and
 * values, Series() to put a channel into a graph window, RedrawTestGraphs() to compute layout and
 * charts, then DrawPage() for each page. The order matters: a changed setting needs a new redraw
 * before the pages are drawn. Positions are mostly compared through the chart's own axes, whose
 * CalcPos() turns a depth or value into pixels.
 */
#include "TestPages.h"
#include "CPT_CFG.h"
#include "DaneSondowania.h"
#include "DaneSondowaniaInOut.h"
#include "GlobalObjects.h"
#include "HeaderTables.h"
#include "PageFonts.h"
#include "PageOutput.h"
#include "PageTestSettings.h"
#include "PaperList.h"
#include "RecordingDevice.h"
#include "TestFileLoader.h"
#include "UserInteraction.h"

#include <QFontInfo>
#include <QPainter>
#include <QPicture>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include "TestData.h"

namespace
{

class TestPagesTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    PageTestApp();
    UsualPageSettings(cfg, papers, device);
    // Starts from a view without series, so the charts of a test come only from its own Series()
    // calls.
    NoGraphSeries(cfg);
    for (int channel : {1, 2, 3}) {
      TCPTChannelSettings *settings = cfg.ChannelsSettings.GetByNumber(channel);
      settings->SetDisplayUnit(0);
      // With this range the usual reading of 5 lies mid-axis. Tests that need exceeded values
      // write numbers outside 0 to 10, such as 500, 14 or -3.
      settings->Minimum = 0;
      settings->Maximum = 10;
      settings->Step = 2;
      settings->Line.SetColor(clGreen);
      settings->Precision = 2;
    }
    test.FileLoaded = true;
    // Keeps the redraw from computing derived channels. The test of marked changes sets the flag
    // itself.
    test.ReCalculationNeed = false;
    pages.Test = &test;
  }

  // Readings every step metres from first, channel 1 at 5 unless a value is given.
  void Readings(double first, double step, int count)
  {
    test.SetCount(count);
    test.NewChannel(1);
    // Called again within one test, this rewrites the depths and channel 1 and so undoes what an
    // earlier round changed in them.
    for (int i = 0; i < count; ++i) {
      test.Glebokosc()->SetValue(i, first + i * step);
      test.GetChannel(1)->SetValue(i, 5.0);
    }
  }

  // Puts a channel into one series of a graph window and binds the window's top or bottom axis to
  // the same channel, because an axis keeps its own test type and parameter. A later call for the
  // same axis replaces that binding. The returned pointer leads into cfg, so a caller can still
  // change the display mode before the redraw.
  TGraphSeriesSettings *Series(int window, int series, int channel, TGraphAxis axis = gaTop)
  {
    TGraphWindow *w = cfg.Graphs.Get(window);
    TGraphSeriesSettings *s = w->GetSeries(series);
    s->ParameterID = channel;
    s->TestType = ttCPT;
    s->Axis = axis;
    TAxisSetting &a = axis == gaTop ? w->AxisSettings.Top : w->AxisSettings.Bottom;
    a.TestType = ttCPT;
    a.ParameterID = channel;
    return s;
  }

  // Redraws first and then draws each page into a recording device of its own. References to
  // single charts are taken after this call, so that they belong to the redraw that was recorded.
  std::vector<std::unique_ptr<TRecordingDevice>> Recorded()
  {
    EXPECT_TRUE(pages.RedrawTestGraphs());
    return RenderPagesRecorded(device, [&](QPainter &p, int i) { return pages.DrawPage(p, i); });
  }

  // Finds a mark by its pen colour, which is why tests give the mark under test a colour other
  // than the curves' green. The pointers lead into page, which must outlive the result.
  static std::vector<const TRecordedItem *> LinesWithColor(const TRecordingDevice &page, const QColor &color)
  {
    std::vector<const TRecordedItem *> result;
    for (const TRecordedItem *line : page.Lines())
      if (line->pen.color() == color)
        result.push_back(line);
    return result;
  }

  ui::ScriptedInteraction answers;
  ui::ScopedInteraction scope{&answers};
  TPaperList papers;
  TCPT_CFG cfg;
  // Points into cfg and is passed to test, and pages is built from cfg and device. Keep the
  // declaration order, which also destroys pages first.
  TTestRecordContext context = [this] {
    TTestRecordContext c;
    c.ChannelsSettings = &cfg.ChannelsSettings;
    return c;
  }();
  TDaneSondowania test{&context};
  // The size starts as 0 by 0. After SetUp() and a redraw, the PNG test receives images of 2100 by
  // 2970 pixels.
  TPreviewDevice device{254, 254, 0, 0}; // 10 pixels a millimetre
  TTestPages pages{cfg, device};
};

// Runs a program for at most 60 seconds and returns its standard output. If the program cannot
// start, the result is an empty string and the caller's text search fails.
QString run(const QString &program, const QStringList &arguments)
{
  QProcess process;
  process.start(program, arguments);
  process.waitForFinished(60000);
  return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

TEST_F(TestPagesTest, ThreePagePdfWithTextsAndPageNumbers)
{
  TTableHeader tableHeader;
  GlobalTableHeader = &tableHeader;
  // With 10 m on a page the last centimetre, from 20.00 to 20.01 m, falls on a third page.
  Readings(0, 0.01, 2002); // down to 20.01 m
  Series(1, 1, 1);
  test.HEADER_TEST_NAME()->SetValue(QStringLiteral("CPT-7"));
  TTable table(&device, &test, 1, 2, &cfg.TableConfig);
  table.Columns.Get(0)->Width = 40;
  table.Columns.Get(1)->Width = 40;
  table.Rows.SetRowProperies(0, 0, 10, 50, false);
  table.AddField(-1, 0, 1, 0, 1, -4, 0);
  table.AddField(1, 1, 1, 0, 1, 100, 0);
  cfg.ShowTable = true;
  pages.PageTable = &table;

  ASSERT_TRUE(pages.RedrawTestGraphs());
  EXPECT_EQ(pages.Layout.PageCount, 3);
  EXPECT_DOUBLE_EQ(pages.Layout.PageGraphHeight, 100); // 1:100, 10 m a page
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("log.pdf"));
  QString error;
  EXPECT_EQ(RenderPagesToPdf(
                file, device, [&](QPainter &p, int i) { return pages.DrawPage(p, i); }, &error),
            3)
      << error.toStdString();
  EXPECT_DOUBLE_EQ(pages.PageCharts[0]->ChartRect.Height(), 100);
  // The global points to a local object, so it is cleared before GTEST_SKIP() below can leave the
  // test.
  GlobalTableHeader = nullptr;

  if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
    GTEST_SKIP() << "poppler-utils missing (scripts/install-deps.sh installs them)";
  EXPECT_TRUE(
      run(QStringLiteral("pdfinfo"), {file}).contains(QRegularExpression(QStringLiteral("Pages:\\s+3"))));
  // The options limit pdftotext to page 2 and the dash sends the text to standard output, so
  // whatever is found below stands on that page.
  const QString page2 =
      run(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QStringLiteral("2"), QStringLiteral("-l"),
                                        QStringLiteral("2"), file, QStringLiteral("-")});
  EXPECT_TRUE(page2.contains(QStringLiteral("2/3"))) << page2.toStdString();

  EXPECT_TRUE(page2.contains(QStringLiteral("CPT-7")));
  EXPECT_TRUE(page2.contains(QStringLiteral("16.0"))); // a depth label of the second page
}

TEST_F(TestPagesTest, PngPagesAndPageCap)
{
  // The last reading lies at exactly 20 m, the end of page two, and must not open a third page.
  Readings(0, 0.5, 41);
  Series(1, 1, 1);
  ASSERT_TRUE(pages.RedrawTestGraphs());
  int count = 0;
  bool greenFound = false;
  RenderPagesToImages(
      device, [&](QPainter &p, int i) { return pages.DrawPage(p, i); },
      [&](int, const QImage &image) {
        ++count;
        EXPECT_EQ(image.size(), QSize(2100, 2970));
        // Scans the pixel column where the value 5 lies, leaving out 50 pixels at both ends to
        // stay clear of the frame. The colour test passes for green (0, 128, 0) but not for white,
        // whose red is 255, nor for black, whose green is 0.
        const QRect plot = pages.PageCharts[0]->PlotRect();
        const int x = pages.PageCharts[0]->TopAxis.CalcPos(5);
        for (int y = plot.top() + 50; y < plot.bottom() - 50 && !greenFound; ++y)
          greenFound = qGreen(image.pixel(x, y)) > 100 && qRed(image.pixel(x, y)) < 100;
      });
  EXPECT_EQ(count, 2);
  EXPECT_TRUE(greenFound); // the curve at 5 is drawn in the channel's colour

  // Whatever the producer says, a run stops at the cap.
  int calls = 0;
  // A return value of true asks for another page, and this producer always asks. The tiny device
  // keeps the many pages cheap.
  EXPECT_EQ(
      RenderPagesToPictures(TPreviewDevice(10, 10, 20, 20), [&](QPainter &, int) { return ++calls > 0; })
          .size(),
      std::size_t(MaxPageCount));
}

TEST_F(TestPagesTest, OnlyTheOuterDepthAxesCarryTicks)
{
  Readings(0, 0.5, 21);
  // A single chart is both the first and the last, so its two depth axes both carry ticks.
  Series(2, 1, 1);
  ASSERT_TRUE(pages.RedrawTestGraphs());
  ASSERT_EQ(pages.PageCharts.size(), 1u);
  const int tick = pages.PxX(cfg.TickLength);
  EXPECT_EQ(pages.PageCharts[0]->LeftAxis.TickLength, tick);
  EXPECT_EQ(pages.PageCharts[0]->RightAxis.TickLength, tick);
  EXPECT_GT(pages.PageCharts[0]->RightAxis.MinorTickLength, 0);
  EXPECT_EQ(pages.PageCharts[0]->Name, QStringLiteral("Ch21"));

  Series(3, 1, 2);
  // Windows 2, 3 and 5 are in use now. The unused ones in between give no chart, so the charts
  // close up to indexes 0, 1 and 2 while Tag keeps the window's number.
  Series(5, 2, 3, gaBottom);
  ASSERT_TRUE(pages.RedrawTestGraphs());
  ASSERT_EQ(pages.PageCharts.size(), 3u);
  // Refers to the vector and not to one chart, so after Recorded() below c[0] is the chart of the
  // new redraw.
  const auto &c = pages.PageCharts;
  EXPECT_GT(c[0]->LeftAxis.TickLength, 0);
  EXPECT_EQ(c[0]->RightAxis.TickLength, 0);
  EXPECT_EQ(c[1]->LeftAxis.TickLength, 0);
  EXPECT_EQ(c[1]->RightAxis.TickLength, 0);
  EXPECT_EQ(c[2]->LeftAxis.TickLength, 0);
  EXPECT_GT(c[2]->RightAxis.TickLength, 0);
  EXPECT_EQ(c[2]->Tag, 5);
  EXPECT_TRUE(c[0]->LeftAxis.Inverted); // depth grows downwards

  // Inner borders carry no depth labels: only the first chart's left axis shows "4.0".
  auto recorded = Recorded();
  // Only texts that end left of the first plot are counted, so a depth label on the right axis of
  // the last chart does not disturb the result.
  int leftLabels = 0;
  for (const TRecordedItem *text : recorded[0]->TextsContaining(QStringLiteral("4.0")))
    leftLabels += text->rect.right() < c[0]->PlotRect().left() ? 1 : 0;
  EXPECT_EQ(leftLabels, 1);
}

TEST_F(TestPagesTest, NarrowChartsStayTwentyMillimetresWide)
{
  Readings(0, 0.5, 21);
  for (int w = 1; w <= 5; ++w)
    Series(w, 1, 1);
  test.SlupekWidoczny = true;
  cfg.BarDescWidth = 120; // leaves about 40 mm for five charts
  auto recorded = Recorded();
  ASSERT_EQ(pages.PageCharts.size(), 5u);
  // A chart is not narrowed below 20 mm. Each one starts 20 mm plus the chart distance after the
  // one before, so the fifth passes the right edge of the graph area instead of being squeezed in.
  for (int i = 0; i < 5; ++i) {
    EXPECT_NEAR(pages.PageCharts[std::size_t(i)]->ChartRect.Width(), 20, 1e-9);
    EXPECT_NEAR(pages.PageCharts[std::size_t(i)]->ChartRect.Left,
                pages.Layout.GraphLeft + i * (20 + cfg.DistanceBetweenCharts), 1e-9);
  }
  EXPECT_GT(pages.PageCharts[4]->ChartRect.Right, pages.Layout.GraphAreaRight); // past the margin
}

TEST_F(TestPagesTest, LevelsFeetAndSoilColumnDepths)
{
  Readings(0, 0.5, 41); // 0..20 m
  Series(1, 1, 1);
  // With the ground at 100 m a level is 100 minus the depth: the first page, 0 to 10 m deep,
  // covers 90 to 100 m. X holds the smaller end of the range and Y the larger, and the axis is not
  // inverted because levels grow upwards.
  test.rZ()->SetFloatValue(100);
  test.SetDepthAsLevel(true);
  auto recorded = Recorded();
  ASSERT_EQ(recorded.size(), 2u);
  const TDEChart &chart = *pages.PageCharts[0];
  EXPECT_FALSE(chart.LeftAxis.Inverted);
  EXPECT_DOUBLE_EQ(chart.GetPageRange(0).X, 90);
  EXPECT_DOUBLE_EQ(chart.GetPageRange(0).Y, 100);
  EXPECT_DOUBLE_EQ(chart.GetPageRange(1).X, 80);
  EXPECT_DOUBLE_EQ(chart.GetPageRange(1).Y, 90);

  // Feet: the depth axes show 0..32.81 ft while the soil column is drawn for 0..10 m.
  test.SetDepthAsLevel(false);
  cfg.JednostkaGlebokosci = jStopa;
  test.SetMethodID(3);
  test.SlupekWidoczny = true;
  TClassificationLayer *upper = test.SoilBar()->AppendLayer(1);
  upper->Top = 0;
  upper->Thickness = 4;
  // This layer reaches from 4 to 16 m, past the page end at 10 m, so its rectangle must stop at
  // the bottom of the graphs. The 4 m above it take 40 mm at 1:100, whatever unit the axes show.
  TClassificationLayer *lower = test.SoilBar()->AppendLayer(2);
  lower->Top = 4;
  lower->Thickness = 12;
  recorded = Recorded();
  const TDEChart &feet = *pages.PageCharts[0];
  EXPECT_DOUBLE_EQ(feet.GetPageRange(0).X, 0);
  EXPECT_NEAR(feet.GetPageRange(0).Y, 32.81, 0.005);
  const auto &positions = pages.SoilBarHole.DrawPositions();
  ASSERT_GE(positions.size(), 2u);
  const double pageBottom = pages.Layout.GraphTop + pages.Layout.PageGraphHeight;
  EXPECT_NEAR(positions[0].FDrawRect.Bottom, pages.Layout.GraphTop + 40, 0.1); // 4 m at 1:100
  EXPECT_NEAR(positions[1].FDrawRect.Bottom, pageBottom, 0.1);
}

TEST_F(TestPagesTest, WithoutClassificationMeansAndTrendsDrawAsCurves)
{
  Readings(0, 0.5, 21);
  TGraphSeriesSettings *mean = Series(1, 1, 1);
  mean->DisplayMode = csMeanInLayers;
  TGraphSeriesSettings *trend = Series(1, 2, 1);
  trend->DisplayMode = csTrendsInLayers;
  ASSERT_TRUE(pages.RedrawTestGraphs());
  // No classification method was set, so there are no layers to average over. The redraw puts the
  // mode in the settings themselves back to normal, and the curve then holds all 21 readings.
  EXPECT_EQ(mean->DisplayMode, csNormal);
  EXPECT_EQ(trend->DisplayMode, csNormal);
  EXPECT_EQ(pages.PageCharts[0]->Series(0)->Count(), 21);

  // A window whose series has a channel but no test type is left out; the rest is drawn.
  cfg.Graphs.Get(2)->GetSeries(1)->ParameterID = 2;
  cfg.Graphs.Get(2)->GetSeries(1)->TestType = ttNotSelected;
  // The second series is complete, so window 2 still gets its chart. The incomplete first series
  // is missing from it, which leaves a series count of 1.
  Series(2, 2, 1);
  ASSERT_TRUE(pages.RedrawTestGraphs());
  ASSERT_EQ(pages.PageCharts.size(), 2u);
  EXPECT_EQ(pages.PageCharts[1]->SeriesCount(), 1);
}

TEST_F(TestPagesTest, EmptyViewDrawsOneBlankPage)
{
  Readings(0, 0.5, 21);
  ASSERT_TRUE(pages.RedrawTestGraphs());
  // A view without series is no failure: the redraw returns true, ChartsPresent is false and
  // drawing ends after one page without items.
  EXPECT_FALSE(pages.ChartsPresent);
  auto recorded = RenderPagesRecorded(device, [&](QPainter &p, int i) { return pages.DrawPage(p, i); });
  ASSERT_EQ(recorded.size(), 1u);
  EXPECT_TRUE(recorded[0]->Items.empty());
  test.FileLoaded = false;
  EXPECT_FALSE(pages.RedrawTestGraphs()); // nothing loaded: nothing redrawn
}

TEST_F(TestPagesTest, DutchViewShareAndBlankTopMaximum)
{
  Readings(0, 0.5, 21);
  cfg.GraphViewStyle = trDutchStd;
  Series(1, 1, 1);
  Series(2, 1, 2);
  auto recorded = Recorded();
  ASSERT_EQ(pages.PageCharts.size(), 2u);
  const double first = pages.PageCharts[0]->ChartRect.Width();
  const double second = pages.PageCharts[1]->ChartRect.Width();
  // The first chart takes the share DutchProportion of the two widths together. The two axes that
  // face each other between the charts are hidden.
  EXPECT_NEAR(first / (first + second), cfg.DutchProportion, 1e-9);
  EXPECT_FALSE(pages.PageCharts[0]->RightAxis.Visible);
  EXPECT_FALSE(pages.PageCharts[1]->LeftAxis.Visible);
  // Top axes run 0..10 with a step of 2: "10" is blank, "8" stays.
  int tens = 0, eights = 0;
  for (const TRecordedItem *text : recorded[0]->Texts()) {
    // Only labels above the plots belong to the top axes. Each of the two charts contributes one
    // "8".
    if (text->rect.bottom() < pages.PageCharts[0]->PlotRect().top()) {
      tens += text->text == QStringLiteral("10") ? 1 : 0;
      eights += text->text == QStringLiteral("8") ? 1 : 0;
    }
  }
  EXPECT_EQ(tens, 0);
  EXPECT_EQ(eights, 2);
}

TEST_F(TestPagesTest, ExceededValuesOneLineAndLabelsThatDoNotOverlap)
{
  Readings(0.04, 0.06, 150); // 0.04 .. 8.98 m
  // Three neighbouring readings far above the axis maximum of 10 form one run of exceeded values.
  for (int k : {56, 57, 58}) // 3.40, 3.46, 3.52 m
    test.GetChannel(1)->SetValue(k, 500);
  Series(1, 1, 1);
  cfg.ExceedColorStyle = 1;
  cfg.ExceedsColor = clRed;
  auto recorded = Recorded();
  const TDEChart &chart = *pages.PageCharts[0];
  const QRect plot = chart.PlotRect();
  // QRect::right() is left + width - 1, so the outer edge of the plot is computed from the width.
  const double right = plot.left() + plot.width();
  auto exceedLines = LinesWithColor(*recorded[0], Qt::red);
  std::vector<const TRecordedItem *> vertical;
  // Keeps the vertical lines that lie exactly on the plot's right edge. A single hit shows that
  // the run is one line and not one piece for each pair of readings.
  for (const TRecordedItem *line : exceedLines)
    if (line->line.x1() == line->line.x2() && std::fabs(line->line.x1() - right) < 1e-9)
      vertical.push_back(line);
  ASSERT_EQ(vertical.size(), 1u);
  // The line may be recorded in either direction, so its ends are ordered before they are
  // compared.
  EXPECT_NEAR(std::min(vertical[0]->line.y1(), vertical[0]->line.y2()), chart.LeftAxis.CalcPos(3.40), 1e-6);
  EXPECT_NEAR(std::max(vertical[0]->line.y1(), vertical[0]->line.y2()), chart.LeftAxis.CalcPos(3.52), 1e-6);

  std::vector<QRectF> labels;
  for (const TRecordedItem *text : recorded[0]->TextsContaining(QStringLiteral("500")))
    labels.push_back(text->rect);
  // At 1:100 the readings stand only 0.6 mm or 6 pixels apart. Labels may be left out for lack of
  // room, but at least one has to remain and no two may overlap.
  ASSERT_GE(labels.size(), 1u);
  ASSERT_LE(labels.size(), 3u);
  for (std::size_t a = 0; a < labels.size(); ++a)
    for (std::size_t b = a + 1; b < labels.size(); ++b)
      EXPECT_FALSE(labels[a].intersects(labels[b]));

  // The far readings are drawn one pixel right of the plot, not far away.
  double maxX = 0;
  for (const TRecordedItem *curve : recorded[0]->OfKind(TRecordedItem::Polyline))
    if (curve->pen.color() == QColor(0, 128, 0))
      for (const QPointF &p : curve->polygon)
        maxX = std::max(maxX, p.x());
  // Without a limit the value 500 on an axis ending at 10 would lie fifty plot widths from the
  // axis start.
  EXPECT_NEAR(maxX, right + 1, 0.2);
}

TEST_F(TestPagesTest, ExceedRunsFromOneSideToTheOther)
{
  // FindExceeds() is static and works on a bare series, so two loose axes are enough and no page
  // is laid out.
  TChartAxis h(TChartAxisSide::Top), v(TChartAxisSide::Left);
  TChartSeries series(&h, &v);
  const double xs[] = {NAN, 20, 30, 5, -1, -2, 20, 5};
  for (int i = 0; i < 8; ++i) {
    // A missing value is added as a null point, which keeps the indexes of the series equal to
    // those of xs.
    if (std::isnan(xs[i]))
      series.AddNull(0, i);
    else
      series.Add(xs[i], i);
  }
  const auto runs = TTestPages::FindExceeds(series, 0, 10);
  // Indexes 1 and 2 (20, 30) lie above the range, 4 and 5 (-1, -2) below and 6 (20) above again.
  // The runs 4 to 5 and 6 to 6 touch but stay apart because the side changes. The null point at 0
  // and the values inside the range belong to no run.
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[0].FirstIndex, 1);
  EXPECT_EQ(runs[0].LastIndex, 2);
  EXPECT_FALSE(runs[0].Below);
  EXPECT_EQ(runs[1].FirstIndex, 4);
  EXPECT_EQ(runs[1].LastIndex, 5);
  EXPECT_TRUE(runs[1].Below);
  EXPECT_EQ(runs[2].FirstIndex, 6);
  EXPECT_EQ(runs[2].LastIndex, 6);
}

// The channel's range starts at 0, as ranges usually do; ticking the logarithmic axis must still
// spread the curve over the decades the range holds instead of piling it on the axis.
TEST_F(TestPagesTest, ALogarithmicAxisFromZeroSpreadsARealCurveOverItsDecades)
{
  // Loading a file uses program-wide settings, so the previous values are kept here while the
  // fixture's own take their place.
  TTestRecordContext *previousContext = GlobalTestRecordContext();
  TCPT_CFG *previousCFG = GlobalCFG;
  SetGlobalTestRecordContext(&context);
  GlobalCFG = &cfg;
  TDaneSondowaniaInOut::SetSettings(&cfg);
  QString folder;
  const bool loaded =
      LoadTestFile(test, ffNone, testData(u"/real/gef/cpt.gef"), false, folder);
  // Restored before the assertion on loaded, which would leave the test at once on a failure.
  TDaneSondowaniaInOut::SetSettings(nullptr);
  GlobalCFG = previousCFG;
  SetGlobalTestRecordContext(previousContext);
  ASSERT_TRUE(loaded);
  test.ReCalculationNeed = false;

  TCPTChannelSettings *qc = cfg.ChannelsSettings.GetByNumber(1);
  double highest = 0;
  for (int i = 0; i < test.GetChannel(1)->Count(); ++i)
    if (const double v = test.GetChannel(1)->Get(i); v > highest)
      highest = v;
  qc->Minimum = 0;
  // Twice the highest reading leaves no value beyond the end of the axis.
  qc->Maximum = 2 * highest;
  Series(1, 1, 1);
  cfg.Graphs.Get(1)->AxisSettings.Top.Logarithmic = true;
  auto recorded = Recorded();
  ASSERT_FALSE(recorded.empty());
  const TDEChart &chart = *pages.PageCharts[0];
  const QRect plot = chart.PlotRect();
  EXPECT_GT(chart.TopAxis.Minimum, 0) << "the axis and the missing values start above 0";
  // Missing readings lie on the axis start; the measured ones make the span.
  double left = INFINITY, right = -INFINITY;
  for (const TRecordedItem &item : recorded[0]->Items)
    if (item.pen.color() == ColorToQColor(clGreen))
      for (const QPointF &point :
           item.kind == TRecordedItem::Line ? QPolygonF{item.line.p1(), item.line.p2()} : item.polygon)
        if (point.x() > plot.left() + 1) {
          left = std::min(left, point.x());
          right = std::max(right, point.x());
        }
  ASSERT_TRUE(std::isfinite(left));
  EXPECT_GT(right - left, plot.width() / 2.0) << "the qc curve spans more than half the chart";
  // The labels are the decades within the range, no more than five of them.
  const std::vector<double> ticks = chart.TopAxis.TickValues();
  ASSERT_FALSE(ticks.empty());
  EXPECT_LE(ticks.size(), 5u);
  QStringList labels;
  for (double tick : ticks) {
    // The logarithm of a decade is a whole number, for example -1 for 0.1 and 1 for 10.
    EXPECT_NEAR(std::log10(tick), std::round(std::log10(tick)), 1e-9);
    labels << chart.TopAxis.LabelText(tick);
    EXPECT_EQ(recorded[0]->TextsContaining(labels.back()).empty(), false) << labels.back().toStdString();
  }
  labels.removeDuplicates();
  // Labels with too few decimals would be equal for two decades, as 0.01 and 0.001 both read 0.0
  // with one decimal, and removing duplicates would shorten the list.
  EXPECT_EQ(labels.size(), qsizetype(ticks.size())) << "each decade reads as itself";
}

// A channel a logarithmic axis has no place for still gives a chart with its frame, and nothing is
// drawn at an infinite or undefined place.
TEST_F(TestPagesTest, ALogarithmicAxisOverNothingPositiveDrawsTheFrameOnly)
{
  // None of the three has a finite logarithm: it is undefined for NaN and for -2 and minus
  // infinity for 0. The rounds share the fixture, so readings and settings are written anew in
  // each.
  for (const double value : {double(NAN), 0.0, -2.0}) {
    SCOPED_TRACE(value);
    Readings(0.5, 0.5, 19);
    test.NewChannel(2);
    for (int i = 0; i < 19; ++i)
      test.GetChannel(2)->SetValue(i, value);
    Series(1, 1, 2);
    cfg.Graphs.Get(1)->AxisSettings.Top.Logarithmic = true;
    // Values under the axis are marked as exceeded at its edge, as on any axis; the curve itself
    // is what is looked at here.
    cfg.MissingValuesVisible = false;
    cfg.ShowExceeds = false;
    auto recorded = Recorded();
    ASSERT_FALSE(recorded.empty());
    const TDEChart &chart = *pages.PageCharts[0];
    const QRectF plot = chart.PlotRect();
    bool frame = false;
    for (const TRecordedItem &item : recorded[0]->Items) {
      const QRectF &r = item.rect;
      ASSERT_TRUE(std::isfinite(r.left()) && std::isfinite(r.top()) && std::isfinite(r.right()) &&
                  std::isfinite(r.bottom()));
      for (const QPointF &point : item.polygon)
        ASSERT_TRUE(std::isfinite(point.x()) && std::isfinite(point.y()));
      // The frame is recognised as a rectangle whose left edge lies within one pixel of the plot's
      // and whose width differs by less than two.
      frame = frame || (item.kind == TRecordedItem::Rect && std::abs(r.left() - plot.left()) < 1 &&
                        std::abs(r.width() - plot.width()) < 2);
      // The plot is narrowed by two pixels on each side, so items on the frame or along the axis
      // do not count as lying inside.
      const bool inPlot = r.intersects(plot.adjusted(2, 2, -2, -2));
      if (item.pen.color() == ColorToQColor(clGreen) && item.kind != TRecordedItem::Text)
        EXPECT_FALSE(inPlot) << "no curve inside the plot, kind " << item.kind;
    }
    EXPECT_TRUE(frame);
  }
}

TEST_F(TestPagesTest, MissingValuesAreMarkedFromTheFirstReading)
{
  Readings(0.5, 0.5, 19);
  test.NewChannel(2);
  // Readings 0 to 3, at 0.5 to 2.0 m, are missing. The mark therefore begins at the very first
  // reading and ends at reading 4, at 2.5 m, where a value follows.
  for (int i = 0; i < 19; ++i)
    test.GetChannel(2)->SetValue(i, i < 4 ? NAN : 3.0);
  Series(1, 1, 2);
  cfg.MissingValuesStyle = bwUser;
  cfg.MissingValuesLineColor = clFuchsia;
  auto recorded = Recorded();
  const TDEChart &chart = *pages.PageCharts[0];
  auto marks = LinesWithColor(*recorded[0], Qt::magenta);
  ASSERT_EQ(marks.size(), 1u);
  // The mark stands on the plot's left edge, where this axis starts, and is drawn in the user
  // colour that bwUser selects.
  EXPECT_DOUBLE_EQ(marks[0]->line.x1(), chart.PlotRect().left());
  EXPECT_NEAR(marks[0]->line.y1(), chart.LeftAxis.CalcPos(0.5), 1e-6); // reading 0
  EXPECT_NEAR(marks[0]->line.y2(), chart.LeftAxis.CalcPos(2.5), 1e-6); // first reading after the run
  EXPECT_EQ(marks[0]->pen.width(), 5);
}

// A page draws only the readings of its own depth range where the depths run in order; a series
// out of order is walked whole as it always was. Both must record the same pictures: the test below
// has exceeded values and missing readings in runs across the page ends, and the same test with
// two depths of its last page swapped (which makes every curve out of order) must give the pages
// before the last command for command.
TEST_F(TestPagesTest, APageDrawnFromItsDepthRangeRecordsWhatTheWholeWalkDid)
{
  for (const bool levels : {false, true}) {
    // Filling the readings at the start of a round also puts the two depths swapped in the
    // previous round back in order.
    Readings(0.02, 0.02, 1600); // 0.02 .. 32 m, four pages
    test.NewChannel(2);
    for (int i = 0; i < test.Count(); ++i) {
      const double depth = test.Glebokosc()->Get(i);
      // The runs lie across page ends on purpose: 14 is too high around 10 m and -3 too low around
      // 20 m. In channel 2 values are missing around 10 m and again from just above 30 m to the
      // end.
      test.GetChannel(1)->SetValue(i, depth > 9 && depth < 11.5 ? 14 : (depth > 19.5 && depth < 21 ? -3 : 5));
      test.GetChannel(2)->SetValue(i, (depth > 8.5 && depth < 10.5) || depth > 29.5 ? NAN : 2 + i % 7);
    }
    Series(1, 1, 1);
    Series(2, 1, 2);
    test.rZ()->SetFloatValue(100);
    test.SetDepthAsLevel(levels);
    ASSERT_TRUE(pages.RedrawTestGraphs());
    auto draw = [&](QPainter &p, int i) { return pages.DrawPage(p, i); };
    const std::vector<QPicture> inOrder = RenderPagesToPictures(device, draw);
    ASSERT_EQ(inOrder.size(), 4u) << levels;

    // Readings 1597 and 1598 lie at 31.96 and 31.98 m, well inside the fourth page, so the swap
    // changes no depth on the first three.
    const int a = test.Count() - 3, b = test.Count() - 2;
    const double depthA = test.Glebokosc()->Get(a);
    test.Glebokosc()->SetValue(a, test.Glebokosc()->Get(b));
    test.Glebokosc()->SetValue(b, depthA);
    ASSERT_TRUE(pages.RedrawTestGraphs());
    const std::vector<QPicture> wholeWalk = RenderPagesToPictures(device, draw);
    ASSERT_EQ(wholeWalk.size(), inOrder.size()) << levels;
    // Compares the recorded commands byte for byte, which is stricter than comparing rendered
    // images.
    auto bytes = [](const QPicture &picture) {
      return QByteArray(picture.data(), qsizetype(picture.size()));
    };
    // The last page holds the swapped readings and is left out. The size check keeps two nearly
    // empty pictures from passing as equal.
    for (std::size_t page = 0; page + 1 < inOrder.size(); ++page) {
      EXPECT_GT(inOrder[page].size(), 1000u);
      EXPECT_TRUE(bytes(inOrder[page]) == bytes(wholeWalk[page]))
          << "page " << page << (levels ? " as levels" : "");
    }
  }
}

// A preview may have the first page drawn while the curves hold only the readings down to that
// page's bottom. The pictures of every page and the curves left at the end must be those of the
// curves filled at once: here with exceeded values and missing readings in runs across the first
// page's bottom and a run of exceeded values over two pages, shown as depths, levels and feet, and
// with depths out of order or missing, which leave the curves whole from the start. The pages
// before the last are also those of the whole walk that two depths swapped on the last page force.
TEST_F(TestPagesTest, TheFirstPageDrawnFromShortCurvesIsTheOneTheWholeCurvesDraw)
{
  enum Depths { InOrder, AsLevels, InFeet, OutOfOrder, OneMissing };
  for (const Depths depths : {InOrder, AsLevels, InFeet, OutOfOrder, OneMissing}) {
    SCOPED_TRACE(int(depths));
    cfg.JednostkaGlebokosci = depths == InFeet ? jStopa : jMetr;
    Readings(0.013, 0.02, 1600); // 0.013 .. 31.993 m: no reading on a page end
    test.NewChannel(2);
    test.rZ()->SetFloatValue(100);
    test.SetDepthAsLevel(depths == AsLevels);
    Series(1, 1, 1);
    Series(2, 1, 2);
    Series(2, 2, 1, gaBottom);
    // This first redraw only supplies the layout. The values below are placed around the page
    // bottom it yields, and the curves are built from them by a later redraw.
    ASSERT_TRUE(pages.RedrawTestGraphs());
    const double bottom = pages.Layout.StartDepth + pages.Layout.MetresPerPage; // of the first page
    for (int i = 0; i < test.Count(); ++i) {
      const double depth = test.Glebokosc()->Get(i);
      // For a page bottom at 10 m the value is 14 between 8.5 and 11.5 m, -3 between 16 and 32 m
      // and 5 elsewhere. Channel 2 misses its values between 9.3 and 10.7 m, so both kinds of run
      // cross the end of the first page.
      test.GetChannel(1)->SetValue(
          i, std::fabs(depth - bottom) < 1.5 ? 14 : (depth > 1.6 * bottom && depth < 3.2 * bottom ? -3 : 5));
      test.GetChannel(2)->SetValue(i, std::fabs(depth - bottom) < 0.7 ? NAN : 2 + i % 7);
    }
    if (depths == OutOfOrder)
      test.Glebokosc()->SetValue(1200, test.Glebokosc()->Get(1201) + 0.01);
    if (depths == OneMissing)
      test.Glebokosc()->SetValue(900, NAN);

    auto draw = [&](QPainter &p, int i) { return pages.DrawPage(p, i); };
    auto curves = [&] { // as bytes: a missing depth is a NaN
      QByteArray values;
      // Joins the coordinates and null marks of every series into one array, so that a single
      // comparison covers all curves.
      for (const auto &chart : pages.PageCharts)
        for (int s = 0; s < chart->SeriesCount(); ++s) {
          const TChartSeries &series = *chart->Series(s);
          values.append(reinterpret_cast<const char *>(series.X.data()), qsizetype(series.X.size() * 8));
          values.append(reinterpret_cast<const char *>(series.Y.data()), qsizetype(series.Y.size() * 8));
          values.append(series.Null.data(), qsizetype(series.Null.size()));
        }
      return values;
    };
    auto bytes = [](const QPicture &picture) {
      return QByteArray(picture.data(), qsizetype(picture.size()));
    };
    ASSERT_TRUE(pages.RedrawTestGraphs());
    const std::vector<QPicture> whole = RenderPagesToPictures(device, draw);
    const auto wholeCurves = curves();
    ASSERT_GE(whole.size(), 4u);

    const int a = test.Count() - 3, b = test.Count() - 2;
    // A second call swaps the depths back. In between the curves are out of order, and they are
    // drawn by walking them whole.
    auto swap = [&] {
      const double depthA = test.Glebokosc()->Get(a);
      test.Glebokosc()->SetValue(a, test.Glebokosc()->Get(b));
      test.Glebokosc()->SetValue(b, depthA);
    };
    // The swap touches only the last page, and neither the depth moved above nor the missing one,
    // so each kind of depths keeps its own peculiarity here.
    swap();
    ASSERT_TRUE(pages.RedrawTestGraphs());
    const std::vector<QPicture> walked = RenderPagesToPictures(device, draw);
    ASSERT_EQ(walked.size(), whole.size());
    for (std::size_t page = 0; page + 1 < whole.size(); ++page)
      EXPECT_TRUE(bytes(walked[page]) == bytes(whole[page])) << "page " << page << " of the whole walk";
    swap();

    ASSERT_TRUE(pages.RedrawTestGraphs(true));
    const bool inOrder = depths != OutOfOrder && depths != OneMissing;
    // With true the redraw may stop filling the curves at the bottom of the first page. That needs
    // depths in order; with a step back or a missing depth the curve holds all readings from the
    // start.
    EXPECT_EQ(pages.PageCharts[0]->Series(0)->Count() < test.Count(), inOrder);
    const std::vector<QPicture> shortFirst = RenderPagesToPictures(device, draw);
    ASSERT_EQ(shortFirst.size(), whole.size());
    for (std::size_t page = 0; page < whole.size(); ++page)
      EXPECT_TRUE(bytes(shortFirst[page]) == bytes(whole[page])) << "page " << page;
    // Drawing the later pages must have filled in the remaining readings, so the curves now equal
    // those filled at once.
    EXPECT_TRUE(curves() == wholeCurves);

    // A test of one page is completed by the caller.
    ASSERT_TRUE(pages.RedrawTestGraphs(true));
    pages.CompleteSeries();
    // The second call finds the curves complete and must not append the readings again.
    pages.CompleteSeries();
    EXPECT_TRUE(curves() == wholeCurves);
  }
}

TEST_F(TestPagesTest, WaterTableAndDrillingLevelAreJoined)
{
  Readings(0, 0.5, 21);
  Series(1, 1, 1);
  test.WaterTable()->SetFloatValue(2.0);
  test.HEADER_GROUND_WATER_LEVEL_DRILLED()->SetFloatValue(3.0);
  auto recorded = Recorded();
  const TDEChart &chart = *pages.PageCharts[0];
  const QColor blue = ColorToQColor(cfg.WaterLevelColor);
  std::vector<const TRecordedItem *> filled, outlined;
  for (const TRecordedItem *shape : recorded[0]->OfKind(TRecordedItem::Polygon)) {
    if (shape->pen.color() != blue)
      continue;
    (shape->brush.style() == Qt::SolidPattern ? filled : outlined).push_back(shape);
  }
  ASSERT_EQ(filled.size(), 1u);
  ASSERT_EQ(outlined.size(), 1u);
  EXPECT_NEAR(filled[0]->rect.bottom(), chart.LeftAxis.CalcPos(2.0), 1e-6); // apex on the level
  EXPECT_NEAR(outlined[0]->rect.bottom(), chart.LeftAxis.CalcPos(3.0), 1.5);
  EXPECT_EQ(outlined[0]->pen.width(), 2);
  bool joined = false;
  // The joining line runs from the height of 2.0 m to that of 3.0 m. It is searched for among all
  // lines of that colour, since the symbols may contribute lines as well.
  for (const TRecordedItem *line : LinesWithColor(*recorded[0], blue))
    joined = joined || (std::fabs(line->line.y1() - chart.LeftAxis.CalcPos(2.0)) < 1e-6 &&
                        std::fabs(line->line.y2() - chart.LeftAxis.CalcPos(3.0)) < 1e-6);
  EXPECT_TRUE(joined);
  EXPECT_EQ(recorded[0]->TextsContaining(QStringLiteral("2.00")).size(), 1u);
}

TEST_F(TestPagesTest, SystemFlagsOnlyAndBoldForTwoAtADepth)
{
  Readings(0, 0.5, 21);
  Series(1, 1, 1);
  // Two system flags and one user flag share the depth of 2 m, while 5 m has a single system flag
  // to compare the line width with.
  TFlagsOnDepth *two = test.Flagi.Append(2.0);
  two->Append(1, 2.0);
  two->Append(2, 2.0);
  two->Append(3, 2.0);
  two->Get(0)->FlagType = ftSystem;
  two->Get(1)->FlagType = ftSystem;
  two->Get(2)->FlagType = ftUser;
  TFlagsOnDepth *one = test.Flagi.Append(5.0);
  one->Append(4, 5.0);
  one->Get(0)->FlagType = ftSystem;
  cfg.ShowFlags = fvSystem;
  auto recorded = Recorded();
  const TDEChart &chart = *pages.PageCharts[0];
  std::vector<const TRecordedItem *> red, blue;
  for (const TRecordedItem &item : recorded[0]->Items) {
    if (item.pen.color() == Qt::red)
      red.push_back(&item);
    // System flags are drawn in red and user flags in blue. Texts are left out, so only drawn
    // parts of a flag count.
    if (item.pen.color() == Qt::blue && item.kind != TRecordedItem::Text)
      blue.push_back(&item);
  }
  EXPECT_TRUE(blue.empty());
  double poleAt2 = 0, poleAt5 = 0;
  for (const TRecordedItem *item : red)
    if (item->kind == TRecordedItem::Line && item->line.x1() == item->line.x2()) {
      if (std::fabs(item->line.y1() - chart.LeftAxis.CalcPos(2.0)) < 1e-6)
        poleAt2 = item->pen.widthF();
      if (std::fabs(item->line.y1() - chart.LeftAxis.CalcPos(5.0)) < 1e-6)
        poleAt5 = item->pen.widthF();
    }
  EXPECT_GT(poleAt2, poleAt5); // two system flags at 2 m: bold
  EXPECT_GT(poleAt5, 0);

  cfg.ShowFlags = fvAll;
  recorded = Recorded();
  // With all flags shown the user flag at 2 m must appear, which proves that the empty blue list
  // above came from the filter.
  EXPECT_FALSE(LinesWithColor(*recorded[0], Qt::blue).empty());
}

TEST_F(TestPagesTest, MarksConvertDepthsAsTheSeriesDo)
{
  Readings(0, 0.5, 21);
  Series(1, 1, 1);
  test.rZ()->SetFloatValue(100);
  test.SetDepthAsLevel(true);
  cfg.JednostkaGlebokosci = jStopa;
  TFlagsOnDepth *flag = test.Flagi.Append(2.0);
  flag->Append(1, 2.0);
  flag->Get(0)->FlagType = ftUser;
  test.Predriling()->SetFloatValue(1.5);
  auto recorded = Recorded();
  const TDEChart &chart = *pages.PageCharts[0];
  // The level comes first and the unit second: 100 - 2 gives 98 m, which is about 321.5 ft.
  // Converting the depth alone would put the mark at a different height from the curve.
  const double shown = (100 - 2.0) / 0.3048;
  const double y = chart.LeftAxis.CalcPos(shown);
  bool flagLine = false;
  for (const TRecordedItem *line : LinesWithColor(*recorded[0], Qt::blue))
    flagLine = flagLine || (line->line.y1() == line->line.y2() && std::fabs(line->line.y1() - y) < 1e-6);
  EXPECT_TRUE(flagLine);
  // The series point of the 2.0 m reading lies on the same row.
  const TChartSeries &series = *chart.Series(0);
  // Reading 4 is the one at 2.0 m, as the readings start at 0 and follow every 0.5 m.
  EXPECT_NEAR(chart.LeftAxis.CalcPos(series.Y[4]), y, 1e-6);
  // The predrilling line ends at the level of 1.5 m in feet.
  bool predrilling = false;
  for (const TRecordedItem *line : recorded[0]->Lines())
    predrilling =
        predrilling || (line->line.x1() == chart.PlotRect().left() && line->line.x1() == line->line.x2() &&
                        std::fabs(std::max(line->line.y1(), line->line.y2()) -
                                  chart.LeftAxis.CalcPos((100 - 1.5) / 0.3048)) < 1e-6);
  EXPECT_TRUE(predrilling);
}

TEST_F(TestPagesTest, LayerDescriptionsByMode)
{
  Readings(0, 0.1, 101);
  Series(1, 1, 1);
  test.SetMethodID(3);
  test.SlupekWidoczny = true;
  cfg.ShowSoilBarDepthDescription = false;
  cfg.ShowClassificationInfo = false;
  struct Layer {
    double top, thickness;
    TLayerDescriptionMode mode;
    const char *text;
  };
  // At 1:100 a layer of 0.05 m is only 0.5 mm high. In automatic mode such a thin layer gets no
  // description, while ldmShow draws it all the same and ldmHide drops even the 3 m layer.
  const Layer layers[] = {{0, 3, ldmHide, "Hidden sand"},
                          {3, 0.05, ldmAuto, "Thin auto clay"},
                          {3.05, 0.05, ldmShow, "Thin shown peat"},
                          {3.1, 3, ldmAuto, "Thick silt"}};
  int number = 1;
  for (const Layer &l : layers) {
    TClassificationLayer *layer = test.SoilBar()->AppendLayer(number);
    layer->NrKlasy = number++;
    layer->Top = l.top;
    layer->Thickness = l.thickness;
    layer->ShowDescription = l.mode;
    layer->Opis = QString::fromLatin1(l.text);
  }
  auto recorded = Recorded();
  EXPECT_TRUE(recorded[0]->TextsContaining(QStringLiteral("Hidden")).empty());
  EXPECT_TRUE(recorded[0]->TextsContaining(QStringLiteral("auto clay")).empty());
  EXPECT_FALSE(recorded[0]->TextsContaining(QStringLiteral("shown peat")).empty());
  EXPECT_FALSE(recorded[0]->TextsContaining(QStringLiteral("Thick silt")).empty());

  cfg.ShowSoilNumbersInDescriptions = true;
  // The argument is an index from 0, so 3 means the fourth layer, whose number 4 is added in
  // brackets.
  EXPECT_EQ(pages.LayerDescription(3), QStringLiteral("Thick silt (4)"));
  recorded = Recorded();
  EXPECT_FALSE(recorded[0]->TextsContaining(QStringLiteral("(4)")).empty());
}

TEST_F(TestPagesTest, LegendsFollowTheAxisDirection)
{
  Readings(0, 0.5, 21);
  Series(1, 1, 1, gaBottom);
  Series(2, 1, 2, gaBottom);
  cfg.Graphs.Get(2)->AxisSettings.Bottom.Inverted = true;
  cfg.ChannelsSettings.GetByNumber(1)->Shortcut = QStringLiteral("qc");
  cfg.ChannelsSettings.GetByNumber(2)->Shortcut = QStringLiteral("fs");
  auto recorded = Recorded();
  const TRectD first = pages.PageCharts[0]->ChartRect;
  const TRectD second = pages.PageCharts[1]->ChartRect;
  auto qc = recorded[0]->TextsContaining(QStringLiteral("qc ["));
  auto fs = recorded[0]->TextsContaining(QStringLiteral("fs ["));
  ASSERT_EQ(qc.size(), 1u);
  ASSERT_EQ(fs.size(), 1u);
  // A legend starts with its line and arrow, and the text follows 1 mm after them. On the inverted
  // axis everything is mirrored, so there the text ends at the same distance from the right side
  // of the chart. The tolerance of 3 pixels is 0.3 mm.
  EXPECT_NEAR(qc[0]->rect.left(),
              pages.PxX(first.Left + cfg.SeriesLineLength + cfg.SeriesLineArrowLength + 1), 3);
  EXPECT_NEAR(fs[0]->rect.right(),
              pages.PxX(second.Right - cfg.SeriesLineLength - cfg.SeriesLineArrowLength - 1), 3);
  EXPECT_GT(qc[0]->rect.top(), pages.PxY(first.Bottom)); // below the graphs
}

TEST_F(TestPagesTest, PiezometerPipeOnTheSecondPage)
{
  Readings(0, 0.5, 41);
  Series(1, 1, 1);
  cfg.PiezometerDisplay.PiezoWidth = 5;
  cfg.PiezometerDisplay.PiezoOffsetLeft = 1;
  test.Piezometry.Piezo[1].Visible = true;
  test.Piezometry.Piezo[1].InnerPipe = 15;
  auto recorded = Recorded();
  ASSERT_EQ(recorded.size(), 2u);
  // Picks the inner pipe by its left edge, 1 mm from the start of the piezometer area, which is
  // the offset set above.
  auto pipes = [&](const TRecordingDevice &page) {
    std::vector<const TRecordedItem *> result;
    for (const TRecordedItem *rect : page.OfKind(TRecordedItem::Rect))
      if (std::fabs(rect->rect.left() - pages.PxX(pages.Layout.PiezometerLeft + 1)) < 1e-6)
        result.push_back(rect);
    return result;
  };
  ASSERT_EQ(pipes(*recorded[1]).size(), 1u);
  const QRectF pipe = pipes(*recorded[1])[0]->rect;
  EXPECT_NEAR(pipe.top(), pages.PxY(pages.Layout.GraphTop), 1);
  // The second page shows 10 to 20 m, so a pipe down to 15 m starts at the top of the graphs and
  // covers 5 of the 10 m.
  EXPECT_NEAR(pipe.height(), pages.PxY(pages.Layout.PageGraphHeight) / 2.0, 1.5); // half the graph height

  test.Piezometry.Piezo[1].InnerPipe = 5; // ends above the second page
  recorded = Recorded();
  EXPECT_TRUE(pipes(*recorded[1]).empty());
  EXPECT_EQ(pipes(*recorded[0]).size(), 1u);
}

TEST_F(TestPagesTest, DepthAxisCaptionTexts)
{
  Readings(0, 0.5, 21);
  Series(1, 1, 1);
  test.DepthStyle = dsDepth;
  // The caption is worked out from the test and configuration when asked for, so these checks need
  // no redraw.
  EXPECT_EQ(pages.DepthAxisCaption(), QStringLiteral("Depth [m]"));
  test.DepthStyle = dsLength;
  cfg.JednostkaGlebokosci = jStopa;
  EXPECT_EQ(pages.DepthAxisCaption(), QStringLiteral("Length [ft]"));
  test.DepthStyle = dsDepth;
  test.rZ()->SetFloatValue(10);
  test.SetDepthAsLevel(true);
  // Levels take precedence over the depth style, and the unit still follows the configuration.
  EXPECT_EQ(pages.DepthAxisCaption(), QStringLiteral("Elevation [ft] above sea level"));
  auto recorded = Recorded();
  auto caption = recorded[0]->TextsContaining(QStringLiteral("Elevation"));
  ASSERT_EQ(caption.size(), 1u);
  // The absolute value accepts a turn of 90 degrees in either direction.
  EXPECT_NEAR(std::fabs(caption[0]->rotation), 90, 1e-6); // reads upwards
}

TEST_F(TestPagesTest, LayerMeansAndTrends)
{
  Readings(0, 0.5, 21);
  for (int i = 0; i < 21; ++i)
    test.GetChannel(1)->SetValue(i, i * 0.5); // the value is the depth
  test.SetMethodID(3);
  struct Layer {
    double top, thickness;
  };
  // The second layer, from 3.9 to 4.1 m, holds only the reading at 4.0 m. One point has no slope,
  // so the trend becomes a flat line through its mean, while in the first layer a value equal to
  // the depth gives slope 1 and intercept 0.
  for (const Layer &l : {Layer{0, 3.5}, Layer{3.9, 0.2}}) {
    TClassificationLayer *layer = test.SoilBar()->AppendLayer(1);
    layer->Top = l.top;
    layer->Thickness = l.thickness;
  }
  std::vector<TMeanData> data;
  pages.ComputeLayerTrends(1, data);
  ASSERT_EQ(data.size(), 2u);
  EXPECT_NEAR(data[0].Slope, 1, 1e-12);
  EXPECT_NEAR(data[0].Intercept, 0, 1e-12);
  EXPECT_EQ(data[1].FirstIndex, data[1].LastIndex); // one reading
  EXPECT_DOUBLE_EQ(data[1].Slope, 0);
  EXPECT_DOUBLE_EQ(data[1].Intercept, data[1].Mean);

  TGraphSeriesSettings *means = Series(1, 1, 1);
  means->DisplayMode = csMeanInLayers;
  ASSERT_TRUE(pages.RedrawTestGraphs());
  EXPECT_EQ(means->DisplayMode, csMeanInLayers); // kept with a classification
  const TChartSeries &series = *pages.PageCharts[0]->Series(0);
  // Each of the two layers gives two points, at its top and bottom with the same mean as X, so the
  // curve is a vertical piece per layer. The first runs from 0 to 3.5 m.
  ASSERT_EQ(series.Count(), 4);
  EXPECT_DOUBLE_EQ(series.X[0], data[0].Mean);
  EXPECT_DOUBLE_EQ(series.X[1], data[0].Mean);
  EXPECT_DOUBLE_EQ(series.Y[0], 0);
  EXPECT_DOUBLE_EQ(series.Y[1], 3.5);
}

TEST_F(TestPagesTest, VaneTestsAndTransitionZonesOnTheSoilColumn)
{
  Readings(0, 0.5, 41);
  Series(1, 1, 1);
  test.SetMethodID(3);
  test.SlupekWidoczny = true;
  TClassificationLayer *layer = test.SoilBar()->AppendLayer(1);
  layer->Top = 0;
  layer->Thickness = 20;
  // The first argument is the measured value and the second the depth. A test on the page boundary
  // must appear at the very top of the second page.
  test.VaneHole->AppendTest(42.5, 10.0); // exactly at the start of page 2
  test.TransitionZones.MergedZones.AppendNew(12, 14);
  cfg.TransitionZonesGraphicsSettings.Line.SetColor(clRed);
  // Lime is (0, 255, 0), the same as Qt::green, and differs from the (0, 128, 0) of the curves, so
  // the colour search finds only the vane line.
  cfg.VaneTestLine.SetColor(clLime);
  auto recorded = Recorded();
  ASSERT_EQ(recorded.size(), 2u);
  const double columnTop = pages.PxY(pages.Layout.GraphTop);
  auto vaneLines = LinesWithColor(*recorded[1], Qt::green);
  ASSERT_EQ(vaneLines.size(), 1u);
  EXPECT_NEAR(vaneLines[0]->line.y1(), columnTop, 1e-6); // the top edge of the soil column
  EXPECT_FALSE(recorded[1]->TextsContaining(QStringLiteral("10.00")).empty());
  // The subscript comes from a fallback font, so the text arrives in pieces.
  EXPECT_FALSE(recorded[1]->TextsContaining(QStringLiteral("42.50")).empty());

  auto zoneLines = LinesWithColor(*recorded[1], Qt::red);
  ASSERT_EQ(zoneLines.size(), 1u);
  // The graph height of 100 mm is 1000 pixels for 10 m, or 100 pixels a metre. The zone from 12 to
  // 14 m thus runs from 200 to 400 pixels below the top of page two.
  const double perMetre = pages.PxY(pages.Layout.PageGraphHeight) / 10.0;
  EXPECT_NEAR(zoneLines[0]->line.y1(), columnTop + 2 * perMetre, 1);
  EXPECT_NEAR(zoneLines[0]->line.y2(), columnTop + 4 * perMetre, 1);
}

TEST_F(TestPagesTest, ReferenceLinesZeroReadingsZonesAndGroundLevel)
{
  Readings(0, 0.5, 17); // down to 8 m on a 10 m page
  Series(1, 1, 1);
  Series(1, 2, 150, gaBottom); // the transition-zone channel; its own axis
  test.NewChannel(150);
  TCPTChannelSettings *qc = cfg.ChannelsSettings.GetByNumber(1);
  qc->VericalLines.Line.SetColor(clBlue);
  // The axis ends at 10, so only the value 4 may give a line; the size check in each round below
  // would fail on a second one.
  qc->VericalLines.Values = {4.0, 50.0}; // the second lies off the axis
  test.Pozioma.Added = true;
  test.Pozioma.Value = 6.0;
  test.Pozioma.Line.SetColor(clFuchsia);
  test.ZeroTests.Append(1, 2.0, 3.0);
  cfg.ZeroValuesSettings.BeginZero.UseChannelColor = false;
  cfg.ZeroValuesSettings.BeginZero.Color = clTeal;
  cfg.ZeroValuesSettings.BeginZero.Symbol = 4; // square
  test.TransitionZones.MergedZones.AppendNew(1, 2);
  cfg.TransitionZonesGraphicsSettings.FillColor = clYellow;
  cfg.GroundLevelLineColor = clOlive;

  struct Case {
    TVerticalLineEnd end;
    double endDepth; // NaN: the plot bottom
  };
  // The three modes end the vertical line at the plot bottom, at the last reading at 8 m or at the
  // horizontal line at 6 m. The top end stays at the plot's top in each of them.
  for (const Case &c : {Case{stEndGraph, NAN}, Case{stEndTest, 8.0}, Case{stHorizontalLine, 6.0}}) {
    cfg.VerticalLineEndDraw = c.end;
    auto recorded = Recorded();
    const TDEChart &chart = *pages.PageCharts[0];
    const QRect plot = chart.PlotRect();
    auto vertical = LinesWithColor(*recorded[0], Qt::blue);
    ASSERT_EQ(vertical.size(), 1u) << c.end;
    EXPECT_NEAR(vertical[0]->line.x1(), chart.TopAxis.CalcPos(4.0), 1e-6);
    EXPECT_NEAR(vertical[0]->line.y1(), plot.top(), 1e-6);
    EXPECT_NEAR(vertical[0]->line.y2(),
                std::isnan(c.endDepth) ? plot.top() + plot.height() : chart.LeftAxis.CalcPos(c.endDepth),
                1e-6)
        << c.end;
  }
  auto recorded = Recorded();
  const TDEChart &chart = *pages.PageCharts[0];
  auto horizontal = LinesWithColor(*recorded[0], Qt::magenta);
  ASSERT_EQ(horizontal.size(), 1u);
  EXPECT_NEAR(horizontal[0]->line.y1(), chart.LeftAxis.CalcPos(6.0), 1e-6);

  bool zeroMark = false, zone = false;
  for (const TRecordedItem *rect : recorded[0]->OfKind(TRecordedItem::Rect)) {
    // The begin value 2.0 is marked by a square centred on that value at a depth of 0.5 m, so the
    // search compares the centre of the rectangle and not its corners.
    zeroMark = zeroMark || (rect->pen.color() == QColor(0, 128, 128) &&
                            std::fabs(rect->rect.center().y() - chart.LeftAxis.CalcPos(0.5)) < 1e-6 &&
                            std::fabs(rect->rect.center().x() - chart.TopAxis.CalcPos(2.0)) < 1e-6);
    // The zone is filled from 1 to 2 m and recognised by its yellow brush and both of its
    // horizontal edges.
    zone = zone || (rect->brush.color() == Qt::yellow &&
                    std::fabs(rect->rect.top() - chart.LeftAxis.CalcPos(1)) < 1e-6 &&
                    std::fabs(rect->rect.bottom() - chart.LeftAxis.CalcPos(2)) < 1e-6);
  }
  EXPECT_TRUE(zeroMark); // the begin value at the second reading
  EXPECT_TRUE(zone);
  auto ground = LinesWithColor(*recorded[0], QColor(128, 128, 0));
  ASSERT_FALSE(ground.empty());
  EXPECT_NEAR(ground[0]->line.y1(), chart.LeftAxis.CalcPos(0), 1e-6);
}

// The preview's pictures hold what a page draws: played back, every text and shape is there.
TEST_F(TestPagesTest, PicturesHoldThePagesTextsAndLines)
{
  Readings(0, 0.5, 41);
  Series(1, 1, 1);
  Series(2, 1, 2);
  auto recorded = Recorded();
  // Draws the same charts a second time without another redraw, so recording and pictures start
  // from the same state.
  std::vector<QPicture> pictures =
      RenderPagesToPictures(device, [&](QPainter &p, int i) { return pages.DrawPage(p, i); });
  ASSERT_EQ(pictures.size(), recorded.size());
  const auto texts = [](const TRecordingDevice &page) {
    QStringList list;
    for (const TRecordedItem *text : page.Texts())
      list << text->text;
    // Sorted, so that the comparison covers which texts are present and not the order of drawing.
    list.sort();
    return list;
  };
  for (std::size_t p = 0; p < pictures.size(); ++p) {
    SCOPED_TRACE(p);
    // Has the size and resolution of the original page, so the picture is played back under the
    // same conditions as the recording.
    TRecordingDevice played(device.PageWidth, device.PageHeight, device.DpiX, device.DpiY);
    QPainter painter(&played);
    pictures[p].play(&painter);
    painter.end();
    EXPECT_FALSE(recorded[p]->Texts().empty());
    EXPECT_EQ(texts(played), texts(*recorded[p]));
    // A picture plays lines back as polylines and rectangles as paths: the shapes are counted.
    EXPECT_EQ(played.Items.size(), recorded[p]->Items.size());
  }
}

// Four groups of five slanted strokes, 100 by 30 pixels, hanging below depth 0 at the end of the
// top axis; at its start when that axis runs the other way.
TEST_F(TestPagesTest, GroundLevelSymbolHangsAtTheEndOfTheHorizontalAxis)
{
  Readings(0, 0.5, 17);
  Series(1, 1, 1);
  // The line at ground level is switched off, so that only the symbol marks depth 0.
  cfg.ShowGroundLevelLine = false;
  cfg.ShowGroundLevelSymbol = true;
  cfg.GroundLevelSymbolColor = clPurple;
  cfg.GroundLevelSymbolSizeX = 10; // 100 px
  cfg.GroundLevelSymbolSizeY = 3;  // 30 px
  for (bool inverted : {false, true}) {
    SCOPED_TRACE(inverted);
    cfg.Graphs.Get(1)->AxisSettings.Top.Inverted = inverted;
    auto recorded = Recorded();
    const TDEChart &chart = *pages.PageCharts[0];
    const double y = chart.LeftAxis.CalcPos(0);
    // The symbol is 100 pixels wide. On a normal axis its right side is the axis end; on an
    // inverted one the symbol begins at StartPx, so its right side lies 100 pixels further on.
    const double right = inverted ? chart.TopAxis.StartPx + 100 : chart.TopAxis.EndPx;
    auto strokes = LinesWithColor(*recorded[0], QColor(128, 0, 128));
    ASSERT_EQ(strokes.size(), 20u);
    for (std::size_t k = 0; k < strokes.size(); ++k) {
      SCOPED_TRACE(k);
      const QLineF line = strokes[k]->line;
      // Stroke k starts on the ground line and falls to the left by 5 pixels over 30 pixels of
      // height. The first goes from 95 to 100 pixels left of the right side, and the twentieth
      // starts at that side itself.
      EXPECT_NEAR(line.x1(), right - 100 + 5.0 * double(k + 1), 1e-6);
      EXPECT_NEAR(line.x2(), right - 100 + 5.0 * double(k), 1e-6);
      EXPECT_NEAR(line.y1(), y, 1e-6);
      EXPECT_NEAR(line.y2(), y + 30, 1e-6);
    }
  }
}

// The Dutch view's second chart has no left axis; a line in the axis pen closes its plot there.
TEST_F(TestPagesTest, DutchViewClosesTheSecondChartOnTheLeft)
{
  Readings(0, 0.5, 21);
  cfg.GraphViewStyle = trDutchStd;
  Series(1, 1, 1);
  Series(2, 1, 2);
  cfg.AxisLine.SetColor(clNavy);
  auto recorded = Recorded();
  ASSERT_EQ(pages.PageCharts.size(), 2u);
  const QRect plot = pages.PageCharts[1]->PlotRect();
  int closing = 0;
  // The closing line must run along the full left edge. The lower end is top + height because
  // QRect::bottom() is one pixel less.
  for (const TRecordedItem *line : LinesWithColor(*recorded[0], QColor(0, 0, 128)))
    closing += line->line.x1() == plot.left() && line->line.x2() == plot.left() &&
                       line->line.y1() == plot.top() && line->line.y2() == plot.top() + plot.height()
                   ? 1
                   : 0;
  EXPECT_EQ(closing, 1);
}

TEST_F(TestPagesTest, AnImpossibleLayoutDrawsNoPage)
{
  Readings(0, 0.5, 21);
  Series(1, 1, 1);
  // A scale of 0 allows no layout: the redraw returns false and shows one message. The series set
  // above is valid, so the scale alone is the cause.
  cfg.DepthAxisScale = 0;
  EXPECT_FALSE(pages.RedrawTestGraphs());
  ASSERT_EQ(answers.shown.size(), 1u);
  EXPECT_EQ(answers.shown[0].text, PageLayoutImpossibleMessage);
  auto recorded = RenderPagesRecorded(device, [&](QPainter &p, int i) { return pages.DrawPage(p, i); });
  ASSERT_EQ(recorded.size(), 1u); // the preview's one blank page
  EXPECT_TRUE(recorded[0]->Items.empty());
}

TEST(PageFonts, TheProjectFontsStandInForThePageFonts)
{
  PageTestApp();
  // QFontInfo reports the font Qt really uses for a requested family, so the check sees the
  // substitution and not just the requested name.
  for (const char *family : {"Arial", "Tahoma", "Segoe UI"})
    EXPECT_EQ(QFontInfo(QFont(QString::fromLatin1(family))).family(), QStringLiteral("Liberation Sans"))
        << family;
  EXPECT_EQ(QFontInfo(QFont(QStringLiteral("Times New Roman"))).family(), QStringLiteral("Liberation Serif"));
}

// A change of the readings that marks the test is followed by the derived channels at the next
// redraw, without any program setting a routine first.
TEST_F(TestPagesTest, RedrawAfterAMarkedChangeRecomputesTheDerivedChannels)
{
  Readings(0.0, 0.5, 20);
  test.NewChannel(2);
  test.NewChannel(3);
  for (int i = 0; i < test.Count(); ++i) {
    // The friction and pressure inputs stay constant through the test, so each later change in the
    // derived channels comes from channel 1.
    test.GetChannel(2)->SetValue(i, 0.05);
    test.GetChannel(3)->SetValue(i, 0.1);
  }
  test.ReCalculationNeed = true;
  ASSERT_TRUE(pages.RedrawTestGraphs());
  // The redraw clears the mark after computing, so each later change of the readings has to set it
  // again.
  EXPECT_FALSE(test.ReCalculationNeed);
  ASSERT_NE(test.GetChannel(17), nullptr);
  ASSERT_NE(test.GetChannel(15), nullptr);
  const double qtBefore = test.GetChannel(17)->Get(10);
  const double rfBefore = test.GetChannel(15)->Get(10);
  ASSERT_FALSE(std::isnan(qtBefore));
  ASSERT_FALSE(std::isnan(rfBefore));

  for (int i = 0; i < test.Count(); ++i)
    test.GetChannel(1)->SetValue(i, 10.0);
  test.ReCalculationNeed = true;
  ASSERT_TRUE(pages.RedrawTestGraphs());
  const double qt = test.GetChannel(17)->Get(10);
  const double rf = test.GetChannel(15)->Get(10);
  // Channel 1 rises from 5 to 10 and nothing else changes, so channel 17 has to rise by the same
  // 5.
  EXPECT_NEAR(qt - qtBefore, 5.0, 1e-9) << "qt follows qc";
  // With the numerator unchanged, the product of ratio and qt stays the same, so the new ratio is
  // the old one times qtBefore / qt.
  EXPECT_NEAR(rf, rfBefore * qtBefore / qt, 1e-6) << "Rf = ft/qt follows the new qt";

  // Unmarked, a change stays as it is until the next marked redraw.
  for (int i = 0; i < test.Count(); ++i)
    test.GetChannel(1)->SetValue(i, 20.0);
  ASSERT_TRUE(pages.RedrawTestGraphs());
  // Channel 1 holds 20 now, but without the mark the derived value is still the one computed for
  // 10.
  EXPECT_DOUBLE_EQ(test.GetChannel(17)->Get(10), qt);
}
