// The folder scan against loading and drawing the same files in turn on one thread, in the same
// run: when the first thumbnail arrives, when the last one does, how long the GUI thread's event
// loop went without turning, and the heap a loaded test holds. Then thumbnails against drawing
// their points as bare polylines into the same images.
#include "CPT_CFG.h"
#include "DaneSondowania.h"
#include "DaneSondowaniaInOut.h"
#include "FolderScan.h"
#include "GlobalObjects.h"
#include "HeapPeak.h"
#include "IniFile.h"
#include "TestFileFormats.h"
#include "TestFileLoader.h"
#include "Thumbnails.h"
#include "UserInteraction.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include "TestData.h"

namespace
{

constexpr int kFiles = 2000;

struct Environment {
  Environment()
  {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "bench";
    static char *argv[] = {name, nullptr};
    app = std::make_unique<QGuiApplication>(argc, argv);
    context.ChannelsSettings = &cfg.ChannelsSettings;
    SetGlobalTestRecordContext(&context);
    GlobalCFG = &cfg;
    TDaneSondowaniaInOut::SetSettings(&cfg);
    ui::setCurrent(&user);
    ReadBrowserIni(IniFile(), BrowserState(), "/p/");
    const QString real = testData(u"/real/");
    const QStringList sources = {
        "gef/cpt.gef",           "gef/CPT000000063044_IMBRO_A.gef", "gef/cpt_voids.gef",
        "bro/example.xml",       "bro/CPT000000063044_IMBRO_A.xml", "ags/C6048_ags3.ags",
        "ags/test_data_ags4.ags"};
    for (int i = 0; i < kFiles; ++i) {
      const QString source = sources[i % sources.size()];
      const QString target = dir.filePath(
          QStringLiteral("t%1_%2").arg(i, 4, 10, QLatin1Char('0')).arg(QFileInfo(source).fileName()));
      QFile::copy(real + source, target);
      files << target;
    }
  }
  std::unique_ptr<QGuiApplication> app;
  TCPT_CFG cfg;
  TTestRecordContext context;
  ui::ScriptedInteraction user;
  QTemporaryDir dir;
  QStringList files;
};

Environment &env()
{
  static Environment e;
  return e;
}

// Detect, load and draw every file in turn on this thread: what the scan does, without a worker.
double loadAndDrawInTurn()
{
  QElapsedTimer timer;
  timer.start();
  TThumbnailRenderer renderer(MakeThumbnailSetup(BrowserState().ViewSettings, &env().cfg.ChannelsSettings));
  std::vector<std::shared_ptr<TDaneSondowania>> tests;
  for (const QString &file : env().files) {
    if (!BrowserState().Scans(DetectTestFileFormat(file)))
      continue;
    auto test = std::make_shared<TDaneSondowania>();
    QString folder;
    LoadTestFile(*test, ffNone, file, false, folder, TLoadVariant::Browser);
    benchmark::DoNotOptimize(renderer.Draw(*test));
    tests.push_back(std::move(test));
  }
  return timer.nsecsElapsed() / 1e6;
}

void BM_ScanAgainstLoadingInTurn(benchmark::State &state)
{
  Environment &e = env();
  double first = 0, whole = 0, yardstick = 0, longestGap = 0, tiles = 0;
  for (auto _ : state) {
    yardstick = loadAndDrawInTurn();
    TFolderScan scan;
    QElapsedTimer timer;
    bool done = false;
    first = -1;
    scan.Hooks.TileAdded = [&](int) {
      if (first < 0)
        first = timer.nsecsElapsed() / 1e6;
    };
    scan.Hooks.Finished = [&](bool) { done = true; };
    // The GUI thread's turns: a 10 ms tick, and the longest gap between two of them.
    QTimer tick;
    tick.setInterval(10);
    QElapsedTimer sinceTick;
    double gap = 0;
    QObject::connect(&tick, &QTimer::timeout, [&] {
      gap = std::max(gap, sinceTick.nsecsElapsed() / 1e6);
      sinceTick.restart();
    });
    timer.start();
    sinceTick.start();
    tick.start();
    scan.StartThread(true, e.dir.path());
    while (!done)
      QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    whole = timer.nsecsElapsed() / 1e6;
    tick.stop();
    longestGap = gap;
    tiles = double(scan.Tiles().size());
    state.SetIterationTime(whole / 1e3);
  }
  state.counters["first_tile_ms"] = first;
  state.counters["whole_ms"] = whole;
  state.counters["in_turn_ms"] = yardstick;
  state.counters["first_ratio"] = first / yardstick;
  state.counters["whole_ratio"] = whole / yardstick;
  state.counters["longest_gui_gap_ms"] = longestGap;
  state.counters["tiles"] = tiles;
}
BENCHMARK(BM_ScanAgainstLoadingInTurn)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The heap one loaded test holds, over every file of the folder.
void BM_HeapPerTest(benchmark::State &state)
{
  Environment &e = env();
  long long peak = 0;
  for (auto _ : state) {
    std::vector<std::shared_ptr<TDaneSondowania>> tests;
    peak = heappeak::PeakOf([&] {
      for (const QString &file : e.files) {
        auto test = std::make_shared<TDaneSondowania>();
        QString folder;
        LoadTestFile(*test, ffNone, file, false, folder, TLoadVariant::Browser);
        tests.push_back(std::move(test));
      }
    });
  }
  state.counters["peak_heap_per_test_kB"] = double(peak) / kFiles / 1024;
}
BENCHMARK(BM_HeapPerTest)->Unit(benchmark::kMillisecond)->Iterations(1);

// Thumbnails against the same points as bare polylines in images of the same size.
void BM_ThumbnailsAgainstPolylines(benchmark::State &state)
{
  Environment &e = env();
  std::vector<std::shared_ptr<TDaneSondowania>> tests;
  for (int i = 0; i < 7; ++i) {
    auto test = std::make_shared<TDaneSondowania>();
    QString folder;
    LoadTestFile(*test, ffNone, e.files[i], false, folder, TLoadVariant::Browser);
    tests.push_back(std::move(test));
  }
  const TThumbnailSetup setup = MakeThumbnailSetup(BrowserState().ViewSettings, &e.cfg.ChannelsSettings);
  TThumbnailRenderer renderer(setup);
  const TThumbnailSize size = ThumbnailSize(setup.View.ChSize);
  double ours = 0, bare = 0;
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < kFiles; ++i)
      benchmark::DoNotOptimize(renderer.Draw(*tests[std::size_t(i) % tests.size()]));
    ours = timer.nsecsElapsed() / 1e6;
    timer.restart();
    for (int i = 0; i < kFiles; ++i) {
      const TDaneSondowania &t = *tests[std::size_t(i) % tests.size()];
      QImage image(size.Width, size.Height, QImage::Format_RGB32);
      image.fill(Qt::white);
      QPainter painter(&image);
      painter.setRenderHint(QPainter::Antialiasing, true);
      const int graphs = std::clamp(setup.View.Liczba, 1, 4);
      for (int c = 0; c < graphs; ++c) {
        const TThumbnailSlot &slot = setup.Slots[std::size_t(c)];
        const TKanal *channel = t.GetChannel(slot.Channel);
        if (!channel)
          continue;
        QPolygonF line;
        const double w = double(size.Width) / graphs;
        for (int r = 0; r < std::min(t.Count(), channel->Count()); ++r)
          line << QPointF(c * w + w * (channel->Get(r) - slot.Minimum) / (slot.Maximum - slot.Minimum),
                          size.Height * (t.Glebokosc()->Get(r) - setup.View.MinDepth) /
                              (setup.View.MaxDepth - setup.View.MinDepth));
        painter.setPen(QPen(slot.LineColor, 1));
        painter.drawPolyline(line);
      }
      painter.end();
      benchmark::DoNotOptimize(image);
    }
    bare = timer.nsecsElapsed() / 1e6;
    state.SetIterationTime(ours / 1e3);
  }
  state.counters["thumbnails_ms"] = ours;
  state.counters["polylines_ms"] = bare;
  state.counters["ratio"] = ours / bare;
}
BENCHMARK(BM_ThumbnailsAgainstPolylines)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
