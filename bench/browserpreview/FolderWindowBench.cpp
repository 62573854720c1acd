// The browser's window choosing a folder of 10,000 entries: 9,000 other files, 900 small GEF tests
// and 100 subfolders. A 10 ms tick on the GUI thread runs from the choice until the scan has ended
// and the folder tree has listed the folder's subfolders; the longest gap between two ticks is how
// long the window went without answering, beside the scan's and the tree's wall times.
#include "BrowserMainWindow.h"

#include "BrowserSettings.h"
#include "CPT_CFG.h"
#include "DaneSondowania.h"
#include "DaneSondowaniaInOut.h"
#include "GlobalObjects.h"
#include "OffscreenApplication.h"
#include "UserInteraction.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileSystemModel>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include "TestData.h"

namespace
{

constexpr int kOtherFiles = 9000;
constexpr int kTests = 900;
constexpr int kSubfolders = 100;

struct Environment {
  Environment()
  {
    StartOffscreenApplication<QApplication>("Vistrel");
    context.ChannelsSettings = &cfg.ChannelsSettings;
    SetGlobalTestRecordContext(&context);
    GlobalCFG = &cfg;
    TDaneSondowaniaInOut::SetSettings(&cfg);
    ui::setCurrent(&user);
    // The interpretation program's settings the window writes stay in the benchmark's own folder.
    QDir().mkpath(root.filePath("shared"));
    qputenv("ALLUSERSPROFILE", root.filePath("shared").toUtf8());
    QDir().mkpath(dataFolder());
    QDir().mkpath(programFolder());
    QDir().mkpath(folder());
    QFile source(testData(u"/real/gef/cpt.gef"));
    source.open(QIODevice::ReadOnly);
    const QByteArray gef = source.readAll();
    const auto write = [](const QString &path, const QByteArray &bytes) {
      QFile f(path);
      f.open(QIODevice::WriteOnly);
      f.write(bytes);
    };
    // What else a project folder holds: papers and photos no scan opens, and text notes whose
    // extension a format claims, so they are looked into and passed over.
    static const char *const others[] = {"report%1.pdf", "photo%1.jpg", "notes%1.txt"};
    for (int i = 0; i < kOtherFiles; ++i)
      write(QDir(folder()).filePath(QString::fromLatin1(others[i % 3]).arg(i, 5, 10, QLatin1Char('0'))),
            QByteArrayLiteral("Site visit, no readings in this file.\n"));
    for (int i = 0; i < kTests; ++i)
      write(QDir(folder()).filePath(QStringLiteral("cpt%1.gef").arg(i, 4, 10, QLatin1Char('0'))), gef);
    for (int i = 0; i < kSubfolders; ++i)
      QDir(folder()).mkdir(QStringLiteral("hole%1").arg(i, 3, 10, QLatin1Char('0')));
  }
  ~Environment()
  {
    ui::setCurrent(nullptr);
    TDaneSondowaniaInOut::SetSettings(nullptr);
    GlobalCFG = nullptr;
    SetGlobalTestRecordContext(nullptr);
  }
  QString dataFolder() const { return root.filePath("data/"); }
  QString programFolder() const { return root.filePath("program/"); }
  QString folder() const { return root.filePath("site"); }

  QTemporaryDir root;
  TCPT_CFG cfg;
  TTestRecordContext context;
  ui::ScriptedInteraction user;
};

Environment &env()
{
  static Environment e;
  return e;
}

void BM_WindowChoosesFolderOf10000(benchmark::State &state)
{
  Environment &e = env();
  double gap = 0, scanMs = 0, treeMs = 0, tiles = 0, subfolders = 0;
  for (auto _ : state) {
    state.PauseTiming();
    TVistr::TOptions options;
    options.DataFolder = e.dataFolder();
    options.ProgramFolder = e.programFolder();
    options.ListenForMessages = false;
    // A window of its own each time: the tree has not listed the folder before.
    auto window = std::make_unique<TVistr>(QStringList{}, options);
    window->show();
    QCoreApplication::processEvents();
    bool scanned = false, listed = false;
    window->Scan().Hooks.Finished = [&](bool) { scanned = true; };
    const QString path = QDir::cleanPath(e.folder());
    QObject::connect(window->folderModel, &QFileSystemModel::directoryLoaded, window.get(),
                     [&](const QString &loaded) { listed = listed || QDir::cleanPath(loaded) == path; });
    QTimer tick;
    tick.setInterval(10);
    QElapsedTimer sinceTick, clock;
    double longest = 0;
    QObject::connect(&tick, &QTimer::timeout, [&] {
      longest = std::max(longest, sinceTick.nsecsElapsed() / 1e6);
      sinceTick.restart();
    });
    state.ResumeTiming();

    clock.start();
    sinceTick.start();
    tick.start();
    // As the user does it: the folder chosen in the tree, then opened to show its subfolders.
    window->SetFolder(path);
    window->treeFolder->expand(window->folderModel->index(path));
    scanMs = treeMs = -1;
    while (scanMs < 0 || treeMs < 0) {
      QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
      if (scanned && scanMs < 0)
        scanMs = clock.nsecsElapsed() / 1e6;
      if (listed && treeMs < 0)
        treeMs = clock.nsecsElapsed() / 1e6;
    }
    // The last tick's wait up to now counts too.
    longest = std::max(longest, sinceTick.nsecsElapsed() / 1e6);
    tick.stop();

    state.PauseTiming();
    gap = longest;
    tiles = double(window->Scan().Tiles().size());
    subfolders = window->folderModel->rowCount(window->folderModel->index(path));
    window.reset();
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
  state.counters["longest_gui_gap_ms"] = gap;
  state.counters["scan_ms"] = scanMs;
  state.counters["tree_listed_ms"] = treeMs;
  state.counters["tiles"] = tiles;
  state.counters["subfolders"] = subfolders;
}
BENCHMARK(BM_WindowChoosesFolderOf10000)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
