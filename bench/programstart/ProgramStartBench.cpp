// How long a user waits from starting the interpretation program on cpt.gef to its first page on
// screen, beside the least a Qt program waits: a bare main window's first paint. Both are fresh
// processes (this one started again in a child mode), timed from the start of the process until it
// reports its first paint, so loading the libraries counts as a user feels it. The program runs as
// its main does, with the configuration it wrote on an earlier, untimed start; the splash window is
// left out, and the GEF import form the file raises is accepted as soon as it shows.
#include "CPT_CFG.h"
#include "FormatForms.h"
#include "GlobalObjects.h"
#include "PagePreview.h"
#include "SondrelMainWindow.h"
#include "SondrelProgram.h"
#include "UserInteraction.h"

#include "AcceptDialogs.h"
#include "FirstPaintReport.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QMainWindow>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <unistd.h>
#include "TestData.h"

namespace
{

const char *g_self = nullptr;

int minimalChild(int argc, char **argv)
{
  QApplication application(argc, argv);
  QMainWindow window;
  auto *central = new QWidget;
  window.setCentralWidget(central);
  benchpaint::FirstPaintReport watch(central, benchpaint::When::PaintHandled, [] { return true; });
  window.showMaximized();
  return application.exec();
}

// As the program's main, without the splash; a second run with the same folder finds its settings.
int programChild(int argc, char **argv, const QString &file, bool timed)
{
  QApplication application(argc, argv);
  benchdialogs::AcceptDialogs answers;
  application.installEventFilter(&answers);
  const std::unique_ptr<ui::UserInteraction> interaction = MakeMessageBoxInteraction();
  ui::ScopedInteraction scoped(interaction.get());
  InstallFormatForms();
  TSondrelProgram program({QStringLiteral("/opt/suite/Sondrel"), QStringLiteral("-f"), file});
  // The graph layout dialog would wait for an answer on every load.
  if (GlobalCFG)
    GlobalCFG->ShowGraphLayoutOnFileLoad = false;
  TPagePreview *preview = program.Window()->Preview();
  std::unique_ptr<benchpaint::FirstPaintReport> watch;
  if (timed)
    watch = std::make_unique<benchpaint::FirstPaintReport>(preview->Canvas(), benchpaint::When::PaintHandled,
                                                           [preview] { return preview->RecordedPageCount() > 0; });
  else
    QObject::connect(&application, &QApplication::lastWindowClosed, &application, &QApplication::quit);
  program.Window()->showMaximized();
  if (!timed) {
    // The first start writes the settings; closing the window ends it as a user would.
    while (preview->PageCount() == 0)
      QApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    return 0;
  }
  return application.exec();
}

// Milliseconds from starting the child to its report of the first paint.
double timeChild(const QStringList &arguments, const QString &configDir)
{
  QProcess child;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  environment.insert(QStringLiteral("ALLUSERSPROFILE"), configDir);
  child.setProcessEnvironment(environment);
  QElapsedTimer clock;
  clock.start();
  child.start(QString::fromLocal8Bit(g_self), arguments);
  while (!child.canReadLine() && child.state() != QProcess::NotRunning)
    child.waitForReadyRead(60000);
  const double ms = clock.nsecsElapsed() / 1e6;
  const bool painted = child.readLine().startsWith("painted");
  child.waitForFinished(60000);
  return painted ? ms : -1;
}

void BM_StartToFirstPageBesideBareWindow(benchmark::State &state)
{
  QTemporaryDir dir;
  const QString gef = dir.filePath(QStringLiteral("cpt.gef"));
  QFile::copy(testData(u"/real/gef/cpt.gef"), gef);
  const QString config = dir.filePath(QStringLiteral("config"));
  QDir().mkpath(config);
  QProcess::execute(QString::fromLocal8Bit(g_self), {QStringLiteral("--prepare"), gef, config});
  double ours = 0, bare = 0;
  for (auto _ : state) {
    const double program = timeChild({QStringLiteral("--program"), gef}, config);
    const double minimal = timeChild({QStringLiteral("--minimal")}, config);
    if (program < 0 || minimal < 0) {
      state.SkipWithError("a child did not report its first paint");
      return;
    }
    state.SetIterationTime(program / 1000);
    ours += program;
    bare += minimal;
  }
  const double n = double(state.iterations());
  state.counters["ours_ms"] = ours / n;
  state.counters["bare_window_ms"] = bare / n;
  state.counters["ratio"] = ours / bare;
}

} // namespace

BENCHMARK(BM_StartToFirstPageBesideBareWindow)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

int main(int argc, char **argv)
{
  g_self = argv[0];
  if (argc >= 2 && std::strcmp(argv[1], "--minimal") == 0)
    return minimalChild(argc, argv);
  if (argc >= 3 && std::strcmp(argv[1], "--program") == 0)
    return programChild(argc, argv, QString::fromLocal8Bit(argv[2]), true);
  if (argc >= 4 && std::strcmp(argv[1], "--prepare") == 0) {
    qputenv("ALLUSERSPROFILE", argv[3]);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return programChild(argc, argv, QString::fromLocal8Bit(argv[2]), false);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
