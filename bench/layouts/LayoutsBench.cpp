// Printing a hole log to PDF with each built-in layout against the least any printing must do: the
// same rectangles, lines and texts, recorded once from the layout, drawn by bare painter calls into
// the same kind of device in the same run. A 30 m hole of 200 layers with a graph column of 2,000
// readings, A4 at 300 dpi.
#include "BuiltInLayouts.h"
#include "GlobalObjects.h"
#include "HeaderTables.h"
#include "HoleFixture.h"
#include "HoleLogLayout.h"
#include "OffscreenApplication.h"
#include "PageOutput.h"
#include "PaperList.h"

#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPicture>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "PairedTiming.h"

#include <memory>

namespace
{

struct Fixture {
  HoleWorld world;
  TPaperList papers;
  TPreviewDevice device;
  THoleLogList layouts;
  TTableList tables, sieveTables;
  std::unique_ptr<THole> hole;
  QTemporaryDir dir;

  Fixture()
  {
    StartOffscreenApplication<QGuiApplication>();
    papers.AddDef(9, 3, QStringLiteral("A4 210 x 297 mm"), 297, 210);
    GlobalPaperList = &papers;
    HoleLogReferences.LayerProperties = &world.Properties;
    HoleLogReferences.LayerTypes = &world.DisplayStyles;
    AddBuiltInLayouts(layouts);
    AddBuiltInTables(tables, sieveTables);
    hole = world.EmptyHole();
    hole->HoleName()->SetValue(QStringLiteral("B-1"));
    for (int i = 0; i < 200; ++i) {
      TLayer *layer = hole->Layers.AddLayer();
      layer->SetTop(i * 0.15);
      layer->SetFloor((i + 1) * 0.15);
      layer->SetSoilID(0, i % 2 ? 101 : 102);
      layer->SetComment(QStringLiteral("layer %1 with a comment").arg(i));
    }
    TParameter *parameter = hole->Params.AddParameter(world.Properties.GetPropertyByID(43));
    for (int i = 0; i < 2000; ++i) {
      auto reading = std::make_unique<TParamValue>(QUuid(), parameter, hole.get());
      reading->NativeDepth = i * 0.015;
      reading->NativeValue = 20 + 10 * std::sin(i / 50.0);
      parameter->AddValue(std::move(reading));
    }
  }

  THoleLogLayout &prepare(int index)
  {
    THoleLogLayout &layout = *layouts.Get(index);
    // A graph of the external parameter in place of the last column.
    TGraphicsWindow *graph = layout.Windows().Get(layout.Windows().Count() - 1);
    graph->WindowType = gsGraph;
    graph->GraphSourceSettings.TopAxisSettings.SetGraphSource(gsExternalParameter);
    graph->GraphSourceSettings.TopAxisSettings.SetParameterID(43);
    layout.Locked = true;
    layout.SetHole(hole.get());
    layout.SetDisplayDevice(&device);
    layout.SetTable(tables.GetTableByID(1));
    layout.SetPageSize(papers.GetPaperByID(9));
    layout.Locked = false;
    layout.Setup();
    return layout;
  }
};

Fixture &fixture()
{
  static Fixture f;
  return f;
}

void BM_HoleLogToPdf(benchmark::State &state)
{
  Fixture &f = fixture();
  THoleLogLayout &layout = f.prepare(int(state.range(0)));
  auto producer = [&layout](QPainter &painter, int page) {
    bool more = false;
    layout.Draw(&painter, page, more);
    return more;
  };
  // The yardstick's drawing calls, recorded once from the layout.
  const std::vector<QPicture> recorded = RenderPagesToPictures(f.device, producer);
  const QString ours = f.dir.filePath(QStringLiteral("ours.pdf"));
  const QString bare = f.dir.filePath(QStringLiteral("bare.pdf"));
  benchpair::run(
      state, [&] { RenderPagesToPdf(ours, f.device, producer); },
      [&] {
        RenderPagesToPdf(bare, f.device, [&recorded](QPainter &painter, int page) {
          painter.drawPicture(0, 0, recorded[std::size_t(page)]);
          return page + 1 < int(recorded.size());
        });
      });
  state.counters["pages"] = double(recorded.size());
}
BENCHMARK(BM_HoleLogToPdf)->DenseRange(0, 7)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

namespace
{

// The peak resident memory since the last reset, in kilobytes (Linux: VmHWM, reset through
// clear_refs); -1 where the system does not tell.
long peakKilobytes()
{
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly))
    return -1;
  for (const QByteArray &line : status.readAll().split('\n'))
    if (line.startsWith("VmHWM:"))
      return line.mid(6).trimmed().split(' ').value(0).toLong();
  return -1;
}

void resetPeak()
{
  QFile refs(QStringLiteral("/proc/self/clear_refs"));
  if (refs.open(QIODevice::WriteOnly))
    refs.write("5");
}

// The same 1,260 m hole printed on one page (1:5000) and on 50 pages (1:100): pages are produced
// and written one by one, so the peak grows little with their number.
void BM_PeakMemoryOfFiftyPages(benchmark::State &state)
{
  Fixture &f = fixture();
  HoleWorld &world = f.world;
  auto hole = world.EmptyHole();
  for (int i = 0; i < 1260; ++i) {
    TLayer *layer = hole->Layers.AddLayer();
    layer->SetTop(i);
    layer->SetFloor(i + 1.0);
    layer->SetSoilID(0, i % 2 ? 101 : 102);
    layer->SetComment(QStringLiteral("layer %1").arg(i));
  }
  THoleLogLayout &layout = *f.layouts.Get(0);
  layout.Locked = true;
  layout.SetHole(hole.get());
  layout.SetDisplayDevice(&f.device);
  layout.SetTable(nullptr);
  layout.SetPageSize(f.papers.GetPaperByID(9));
  layout.Locked = false;
  layout.Setup();
  auto producer = [&layout](QPainter &painter, int page) {
    bool more = false;
    layout.Draw(&painter, page, more);
    return more;
  };
  const QString file = f.dir.filePath(QStringLiteral("pages.pdf"));
  auto peakOf = [&](int scale) {
    layout.SetDepthScale(scale);
    resetPeak();
    RenderPagesToPdf(file, f.device, producer);
    return double(peakKilobytes());
  };
  double one = 0, fifty = 0;
  int pages = 0;
  for (auto _ : state) {
    one = std::max(1.0, peakOf(5000));
    fifty = peakOf(100);
    pages = layout.PageCount();
  }
  state.counters["pages"] = pages;
  state.counters["peak_one_kb"] = one;
  state.counters["peak_fifty_kb"] = fifty;
  state.counters["ratio"] = fifty / one;
  layout.SetHole(nullptr);
}
BENCHMARK(BM_PeakMemoryOfFiftyPages)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
