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
#include <QPolygonF>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace
{

constexpr int kReadings = 100000;
constexpr int kSeries = 15;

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
    for (int c = 1; c <= kSeries; ++c) {
      TCPTChannelSettings *settings = cfg.ChannelsSettings.GetByNumber(c);
      settings->SetDisplayUnit(0);
      settings->Minimum = 0;
      settings->Maximum = 1;
      settings->ShowExceeds = true;
      const int window = (c - 1) / 3 + 1;
      TGraphWindow *w = cfg.Graphs.Get(window);
      TGraphSeriesSettings *s = w->GetSeries((c - 1) % 3 + 1);
      s->ParameterID = c;
      s->TestType = ttCPT;
      s->Axis = gaTop;
      w->AxisSettings.Top.TestType = ttCPT;
      w->AxisSettings.Top.ParameterID = c;
    }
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
BENCHMARK(BM_PdfPerPage)->Unit(benchmark::kMillisecond)->UseRealTime();
