// Drawing one page of a long test against the least any page drawing must do: filling the page
// image and drawing that page's points as bare antialiased polylines. 100,000 readings over 40 m,
// 15 series in five windows, 10 m a page, A4 at 300 dpi.
#include "CPT_CFG.h"
#include "DaneSondowania.h"
#include "OffscreenApplication.h"
#include "PageOutput.h"
#include "PaperList.h"
#include "TestPages.h"
#include "UserInteraction.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QPicture>
#include <QPolygonF>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "../../tests/support/PageTestSettings.h"
#include "../PairedTiming.h"

#include <cmath>
#include <map>
#include <memory>

namespace
{

constexpr int kReadings = 100000;
constexpr int kSeries = 15;

// The channel 0..1 with its exceeded values, as a curve on the top axis of a graph window.
void showCurve(TCPT_CFG &cfg, int channel, int window, int series)
{
  TCPTChannelSettings *settings = cfg.ChannelsSettings.GetByNumber(channel);
  settings->SetDisplayUnit(0);
  settings->Minimum = 0;
  settings->Maximum = 1;
  settings->ShowExceeds = true;
  TGraphWindow *w = cfg.Graphs.Get(window);
  TGraphSeriesSettings *s = w->GetSeries(series);
  s->ParameterID = channel;
  s->TestType = ttCPT;
  s->Axis = gaTop;
  w->AxisSettings.Top.TestType = ttCPT;
  w->AxisSettings.Top.ParameterID = channel;
}

struct Fixture {
  Fixture()
  {
    StartOffscreenApplication<QGuiApplication>();
    ui::setCurrent(&answers);
    papers.AddDef(9, 0, QStringLiteral("A4"), 297, 210);
    SetPreviewPaperSize(device, papers, cfg, 9);
    cfg.ShowTable = false;
    cfg.AutoCalculateScale = true;
    cfg.AutoMeterPerPage = false;
    cfg.SelectedMetersPerPage = 10;
    context.ChannelsSettings = &cfg.ChannelsSettings;
    test = std::make_unique<TDaneSondowania>(&context);
    test->FileLoaded = true;
    test->ReCalculationNeed = false;
    test->SetCount(kReadings);
    for (int c = 1; c <= kSeries; ++c)
      test->NewChannel(c);
    for (int i = 0; i < kReadings; ++i) {
      const double depth = 40.0 * i / (kReadings - 1);
      test->Glebokosc()->SetValue(i, depth);
      for (int c = 1; c <= kSeries; ++c)
        test->GetChannel(c)->SetValue(i, 0.5 + 0.4 * std::sin(depth * (1 + c) + c));
    }
    for (int c = 1; c <= kSeries; ++c)
      showCurve(cfg, c, (c - 1) / 3 + 1, (c - 1) % 3 + 1);
    pages = std::make_unique<TTestPages>(cfg, device);
    pages->Test = test.get();
    pages->RedrawTestGraphs();
  }

  ui::ScriptedInteraction answers;
  TPaperList papers;
  TCPT_CFG cfg;
  TTestRecordContext context;
  std::unique_ptr<TDaneSondowania> test;
  TPreviewDevice device; // 300 dpi, A4
  std::unique_ptr<TTestPages> pages;
};

Fixture &fixture()
{
  static Fixture f;
  return f;
}

QImage pageImage(const TPreviewDevice &device)
{
  QImage image(device.PageWidth, device.PageHeight, QImage::Format_RGB32);
  image.fill(Qt::white);
  return image;
}

} // namespace

// The whole second page: charts, axes, marks, legends.
static void BM_DrawPage(benchmark::State &state)
{
  Fixture &f = fixture();
  QImage image = pageImage(f.device);
  for (auto _ : state) {
    image.fill(Qt::white);
    QPainter painter(&image);
    f.pages->CurrentPage = 1;
    f.pages->AddPageNormal(painter);
  }
  state.SetLabel("page 2 of 4");
}
BENCHMARK(BM_DrawPage)->Unit(benchmark::kMillisecond)->UseRealTime();

// The yardstick: the same fill and the page's points as bare antialiased polylines.
static void BM_BarePolylines(benchmark::State &state)
{
  Fixture &f = fixture();
  QImage image = pageImage(f.device);
  const double from = 10, to = 20;
  // The plot rectangle is laid out when a page is drawn: draw page 2 here, so this benchmark gives
  // the same figure alone, filtered or after any other.
  {
    QPainter painter(&image);
    f.pages->CurrentPage = 1;
    f.pages->AddPageNormal(painter);
  }
  const QRect plot = f.pages->PageCharts[0]->PlotRect();
  std::vector<QPolygonF> lines;
  for (int c = 1; c <= kSeries; ++c) {
    QPolygonF line;
    for (int i = 0; i < kReadings; ++i) {
      const double d = f.test->Glebokosc()->Get(i);
      if (d < from || d > to)
        continue;
      line << QPointF(plot.left() + plot.width() * f.test->GetChannel(c)->Get(i),
                      plot.top() + plot.height() * (d - from) / (to - from));
    }
    lines.push_back(line);
  }
  const int piece = int(state.range(0)); // 0: each series as one polyline
  for (auto _ : state) {
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 2));
    for (const QPolygonF &line : lines) {
      if (piece == 0) {
        painter.drawPolyline(line);
        continue;
      }
      for (qsizetype start = 0; start + 1 < line.size(); start += piece)
        painter.drawPolyline(line.constData() + start,
                             int(std::min<qsizetype>(piece + 1, line.size() - start)));
    }
  }
  state.SetLabel(piece == 0 ? "one polyline a series" : "polylines of 256 points");
}
// The plain yardstick, and the same points in the pieces the charts use (a fairer floor).
BENCHMARK(BM_BarePolylines)->Arg(0)->Arg(256)->Unit(benchmark::kMillisecond)->UseRealTime();

// All four pages into a PDF file: time and bytes per page.
static void BM_PdfPerPage(benchmark::State &state)
{
  Fixture &f = fixture();
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("log.pdf"));
  int pages = 0;
  for (auto _ : state)
    pages = RenderPagesToPdf(file, f.device, [&](QPainter &p, int i) { return f.pages->DrawPage(p, i); });
  state.counters["pages"] = pages;
  state.counters["bytes_per_page"] = double(QFileInfo(file).size()) / std::max(pages, 1);
  state.counters["seconds_per_page"] =
      benchmark::Counter(pages, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
// A few iterations: with repetitions and random interleaving an unbounded run did not end.
BENCHMARK(BM_PdfPerPage)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

namespace
{

// Tests of any length at one density (1,250 readings a 10 m page), three curves with exceeded
// values and missing readings: a page of each should cost the same whatever the test's length.
struct LongTest {
  explicit LongTest(int readings)
  {
    fixture(); // the application and the scripted answers
    UsualPageSettings(cfg, papers, device);
    context.ChannelsSettings = &cfg.ChannelsSettings;
    test = std::make_unique<TDaneSondowania>(&context);
    test->FileLoaded = true;
    test->ReCalculationNeed = false;
    test->SetCount(readings);
    for (int c = 1; c <= 3; ++c)
      test->NewChannel(c);
    for (int i = 0; i < readings; ++i) {
      const double depth = 0.008 * (i + 1);
      test->Glebokosc()->SetValue(i, depth);
      for (int c = 1; c <= 3; ++c)
        test->GetChannel(c)->SetValue(i, i % 5000 < 40 * c ? NAN : 0.5 + 0.7 * std::sin(depth * (1 + c)));
    }
    for (int c = 1; c <= 3; ++c)
      showCurve(cfg, c, c, 1);
    pages = std::make_unique<TTestPages>(cfg, device);
    pages->Test = test.get();
  }

  // The redraw the preview starts, then every page recorded as the preview does before it shows one.
  int redrawAndRecordAll()
  {
    pages->RedrawTestGraphs();
    return int(
        RenderPagesToPictures(device, [&](QPainter &p, int i) { return pages->DrawPage(p, i); }).size());
  }

  // Page 2 alone into a PDF file, as a PDF of the test writes each page.
  void secondPageToPdf(const QString &file)
  {
    RenderPagesToPdf(file, device, [&](QPainter &p, int) {
      pages->CurrentPage = 1;
      pages->DrawPage(p, 1);
      return false;
    });
  }

  // Page 2 recorded as the preview records it.
  void recordSecondPage()
  {
    QPicture picture;
    picture.setBoundingRect(QRect(0, 0, device.PageWidth, device.PageHeight));
    QPainter painter(&picture);
    // The pages draw in turn: page 2 again needs its number set.
    pages->CurrentPage = 1;
    pages->DrawPage(painter, 1);
  }

  TPaperList papers;
  TCPT_CFG cfg;
  TTestRecordContext context;
  std::unique_ptr<TDaneSondowania> test;
  TPreviewDevice device;
  std::unique_ptr<TTestPages> pages;
};

LongTest &longTest(int readings)
{
  static std::map<int, std::unique_ptr<LongTest>> tests;
  auto &test = tests[readings];
  if (!test) {
    test = std::make_unique<LongTest>(readings);
    test->pages->RedrawTestGraphs();
  }
  return *test;
}

} // namespace

// One page of a test of the given length against one page of a 10,000-reading test, each drawn
// after its own redraw: the ratio should stay near 1 whatever the length.
static void BM_PageOfLongTest(benchmark::State &state)
{
  LongTest &test = longTest(int(state.range(0)));
  LongTest &shortTest = longTest(10000);
  test.pages->RedrawTestGraphs();
  shortTest.pages->RedrawTestGraphs();
  benchpair::run(
      state, [&] { test.recordSecondPage(); }, [&] { shortTest.recordSecondPage(); });
}
BENCHMARK(BM_PageOfLongTest)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseManualTime();

// The same pages written to a PDF file.
static void BM_PdfPageOfLongTest(benchmark::State &state)
{
  LongTest &test = longTest(int(state.range(0)));
  LongTest &shortTest = longTest(10000);
  test.pages->RedrawTestGraphs();
  shortTest.pages->RedrawTestGraphs();
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("page.pdf"));
  benchpair::run(
      state, [&] { test.secondPageToPdf(file); }, [&] { shortTest.secondPageToPdf(file); });
}
BENCHMARK(BM_PdfPageOfLongTest)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseManualTime();

// The redraw and every page recorded, as the preview does before its first paint, against the
// same for a 10,000-reading test; per page in the counters.
static void BM_RedrawAndRecordAllPages(benchmark::State &state)
{
  LongTest &test = longTest(int(state.range(0)));
  LongTest &shortTest = longTest(10000);
  int pages = 0, shortPages = 0;
  benchpair::run(
      state, [&] { pages = test.redrawAndRecordAll(); },
      [&] { shortPages = shortTest.redrawAndRecordAll(); });
  state.counters["pages"] = pages;
  state.counters["ms_per_page"] = state.counters["ours_ms"].value / std::max(pages, 1);
  state.counters["short_ms_per_page"] = state.counters["yardstick_ms"].value / std::max(shortPages, 1);
}
BENCHMARK(BM_RedrawAndRecordAllPages)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(2);
