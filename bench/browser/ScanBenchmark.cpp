// The folder scan against loading and drawing the same files in turn on one thread, in the same
// run: when the first thumbnail arrives, when the last one does, how long the GUI thread's event
// loop went without turning, and the heap a loaded test holds. Then thumbnails against drawing
// their points as bare polylines into the same images.
#include "BrowserMainWindow.h"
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

#include <QAbstractItemModel>
#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QTemporaryDir>
#include <QListView>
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
    qputenv("ALLUSERSPROFILE", dir.filePath(QStringLiteral("shared")).toUtf8());
    static int argc = 1;
    static char name[] = "bench";
    static char *argv[] = {name, nullptr};
    // Widgets: the browser's window is timed here too.
    app = new QApplication(argc, argv);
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
    // The GEF folder: 2,000 copies of GEF tests that read without a warning.
    QDir().mkpath(gefFolder());
    const QStringList gefSources = {"gef/cpt.gef", "gef/CPT000000063044_IMBRO_A.gef"};
    for (int i = 0; i < kFiles; ++i) {
      const QString source = gefSources[i % gefSources.size()];
      const QString target = QDir(gefFolder()).filePath(
          QStringLiteral("g%1_%2").arg(i, 4, 10, QLatin1Char('0')).arg(QFileInfo(source).fileName()));
      QFile::copy(real + source, target);
      gefFiles << target;
    }
  }
  QString gefFolder() const { return gefDir.path() + QStringLiteral("/gef"); }
  // Lives until the process ends: destroyed among the statics, after the widgets' own globals, it
  // would crash in Qt's post routines.
  QApplication *app = nullptr;
  TCPT_CFG cfg;
  TTestRecordContext context;
  ui::ScriptedInteraction user;
  QTemporaryDir dir;
  QTemporaryDir gefDir;
  QStringList files, gefFiles;
};

Environment &env()
{
  static Environment e;
  return e;
}

// Detect, load and draw every file in turn on this thread: what the scan does, without a worker.
double loadAndDrawInTurn(const QStringList &files)
{
  QElapsedTimer timer;
  timer.start();
  TThumbnailRenderer renderer(MakeThumbnailSetup(BrowserState().ViewSettings, &env().cfg.ChannelsSettings));
  std::vector<std::shared_ptr<TDaneSondowania>> tests;
  for (const QString &file : files) {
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
    yardstick = loadAndDrawInTurn(e.files);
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

// The browser's window itself on a folder of 2,000 GEF tests: from choosing the folder until the
// list holds every tile and has painted it, and until the first tile is in the list, beside the
// same detection, loads and drawings in turn on one thread. The window and its scan are built
// before the timing, as they are on screen before a user picks a folder.
void BM_WindowListAgainstLoadingInTurn(benchmark::State &state)
{
  Environment &e = env();
  const QString data = e.dir.filePath(QStringLiteral("windowdata/"));
  const QString program = e.dir.filePath(QStringLiteral("windowprogram/"));
  QDir().mkpath(data);
  QDir().mkpath(program);
  TVistr::TOptions options;
  options.DataFolder = data;
  options.ProgramFolder = program;
  options.ListenForMessages = false;
  TVistr window({}, options);
  window.resize(1400, 1000);
  window.show();
  QCoreApplication::processEvents();
  const int expected = int(e.gefFiles.size());
  double first = 0, whole = 0, yardstick = 0, firstSum = 0, wholeSum = 0, yardstickSum = 0;
  int rows = 0;
  bool listFirst = true;
  for (auto _ : state) {
    if (!listFirst)
      yardstickSum += yardstick = loadAndDrawInTurn(e.gefFiles);
    // An empty folder first, so each round fills the list from nothing.
    window.SetFolder(data);
    QDeadlineTimer settle(20000);
    while ((window.Scan().Running() || window.Tiles->rowCount() > 0) && !settle.hasExpired())
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QElapsedTimer timer;
    first = -1;
    const QMetaObject::Connection added =
        QObject::connect(window.Tiles, &QAbstractItemModel::rowsInserted, [&] {
          if (first < 0)
            first = double(timer.nsecsElapsed()) / 1e6;
        });
    timer.start();
    window.SetFolder(e.gefFolder());
    // The program's own event loop, which sleeps between events as a user's program does: a loop
    // of processEvents calls never sleeps, and its spinning would be timed as the window's.
    QDeadlineTimer deadline(120000);
    QEventLoop loop;
    QTimer check;
    check.setInterval(2);
    QObject::connect(&check, &QTimer::timeout, [&] {
      if ((!window.Scan().Running() && window.Tiles->rowCount() >= expected) || deadline.hasExpired())
        loop.quit();
    });
    check.start();
    loop.exec();
    check.stop();
    // The list paints what it now holds.
    window.lvCharts->viewport()->repaint();
    whole = double(timer.nsecsElapsed()) / 1e6;
    QObject::disconnect(added);
    rows = window.Tiles->rowCount();
    if (listFirst)
      yardstickSum += yardstick = loadAndDrawInTurn(e.gefFiles);
    listFirst = !listFirst;
    firstSum += first;
    wholeSum += whole;
    state.SetIterationTime(whole / 1e3);
  }
  const double n = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.counters["first_tile_ms"] = firstSum / n;
  state.counters["whole_list_ms"] = wholeSum / n;
  state.counters["in_turn_ms"] = yardstickSum / n;
  state.counters["whole_ratio"] = wholeSum / yardstickSum;
  state.counters["tiles"] = rows;
  window.Scan().BreakThreads();
}
BENCHMARK(BM_WindowListAgainstLoadingInTurn)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(4);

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
