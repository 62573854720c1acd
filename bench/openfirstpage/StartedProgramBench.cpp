// The wait as a user has it: the program started on a test ("-f") as a fresh process on an X server
// of the benchmark's own, timed from the start of the process until the first page's pixels are
// flushed to the screen, beside the headless LoadTestFile of the same file in this process. Nothing
// of the program is turned off: the forms a file raises on every open (the GEF import form, the
// graph layout dialog) are built and shown, and answered with their defaults as soon as they show,
// since the user's think time is no part of the machine's. The two sides alternate in 7 pairs and
// the medians are reported.
#include "FormatForms.h"
#include "PagePreview.h"
#include "SondrelMainWindow.h"
#include "SondrelProgram.h"

#include "DaneSondowania.h"
#include "OffscreenApplication.h"
#include "TestFileLoader.h"
#include "UserInteraction.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include "AcceptDialogs.h"
#include "FirstPaintReport.h"
#include "OwnDisplay.h"
#include "SyntheticGef.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <unistd.h>
#include <vector>

namespace
{

const char *g_self = nullptr;
benchdialogs::AcceptDialogs *g_answers = nullptr;

// The program as its main runs it, without the splash. Untimed (the first start in a fresh
// settings folder), it writes its settings and ends once the page is there.
int startedChild(int argc, char **argv, const QString &file, bool timed)
{
  QApplication application(argc, argv);
  benchdialogs::AcceptDialogs answers;
  g_answers = &answers;
  application.installEventFilter(&answers);
  const std::unique_ptr<ui::UserInteraction> interaction = MakeMessageBoxInteraction();
  ui::ScopedInteraction scoped(interaction.get());
  InstallFormatForms();
  TSondrelProgram program({QStringLiteral("/opt/suite/Sondrel"), QStringLiteral("-f"), file});
  TPagePreview *preview = program.Window()->Preview();
  std::unique_ptr<benchpaint::FirstPaintReport> watch;
  if (timed)
    watch = std::make_unique<benchpaint::FirstPaintReport>(
        preview->Canvas(), benchpaint::When::PixelsFlushed, [preview] { return preview->RecordedPageCount() > 0; },
        [] { return " " + QByteArray::number(g_answers ? g_answers->Answered() : 0); });
  program.Window()->showMaximized();
  if (!timed) {
    QElapsedTimer limit;
    limit.start();
    while (preview->RecordedPageCount() == 0 && limit.elapsed() < 120000)
      QApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    _exit(0);
  }
  return application.exec();
}

QString gefOf(int readings)
{
  static QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("started%1.gef").arg(readings));
  if (!QFile::exists(file))
    WriteSyntheticGef(file, readings);
  return file;
}

// Milliseconds from starting the child to its report; -1 when it reported nothing. dialogs gets
// the number of forms it answered on the way.
double timeChild(const QStringList &arguments, const QString &display, const QString &configDir,
                 int *dialogs = nullptr)
{
  QProcess child;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  environment.insert(QStringLiteral("DISPLAY"), display);
  environment.insert(QStringLiteral("ALLUSERSPROFILE"), configDir);
  child.setProcessEnvironment(environment);
  QElapsedTimer clock;
  clock.start();
  child.start(QString::fromLocal8Bit(g_self), arguments);
  while (!child.canReadLine() && child.state() != QProcess::NotRunning)
    child.waitForReadyRead(120000);
  const double ms = double(clock.nsecsElapsed()) / 1e6;
  const QByteArray report = child.readLine();
  const bool painted = report.startsWith("painted");
  if (dialogs)
    *dialogs = report.mid(8).trimmed().toInt();
  if (!child.waitForFinished(10000)) {
    child.kill();
    child.waitForFinished(5000);
  }
  return painted ? ms : -1;
}

double headlessLoadMs(const QString &file)
{
  TDaneSondowania test;
  QString folder;
  QElapsedTimer clock;
  clock.start();
  const bool loaded = LoadTestFile(test, ffNone, file, false, folder);
  benchmark::DoNotOptimize(loaded);
  return double(clock.nsecsElapsed()) / 1e6;
}

double median(std::vector<double> v)
{
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

void BM_StartedProgramToFirstPagePixels(benchmark::State &state)
{
  if (!haveTool(QStringLiteral("Xvfb"))) {
    state.SkipWithError("no Xvfb");
    return;
  }
  const QString file = gefOf(int(state.range(0)));
  QTemporaryDir dir;
  OwnDisplay display(dir.path());
  if (!display.ok()) {
    state.SkipWithError("the X server did not start");
    return;
  }
  // The headless side needs the program's settings objects, as the other benchmarks here make them.
  StartOffscreenApplication<QApplication>("Sondrel");
  const QString config = dir.filePath(QStringLiteral("config"));
  QDir().mkpath(config);
  timeChild({QStringLiteral("--prepare"), file}, display.name(), config);
  qputenv("ALLUSERSPROFILE", dir.filePath(QStringLiteral("headless")).toUtf8());
  const TSondrelProgram settings({QStringLiteral("/opt/suite/Sondrel")});
  std::vector<double> started, headless;
  int dialogs = 0;
  bool headlessFirst = true;
  for (auto _ : state) {
    if (headlessFirst)
      headless.push_back(headlessLoadMs(file));
    const double ms = timeChild({QStringLiteral("--started"), file}, display.name(), config, &dialogs);
    if (ms < 0) {
      state.SkipWithError("the started program did not report its first page");
      return;
    }
    started.push_back(ms);
    if (!headlessFirst)
      headless.push_back(headlessLoadMs(file));
    headlessFirst = !headlessFirst;
    state.SetIterationTime(ms / 1000);
  }
  const double ours = median(started), yardstick = median(headless);
  state.counters["started_median_ms"] = ours;
  state.counters["headless_load_median_ms"] = yardstick;
  state.counters["ratio"] = yardstick > 0 ? ours / yardstick : 0;
  state.counters["forms_answered"] = dialogs;
}

} // namespace

BENCHMARK(BM_StartedProgramToFirstPagePixels)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(7);

int main(int argc, char **argv)
{
  g_self = argv[0];
  if (argc >= 3 && std::strcmp(argv[1], "--started") == 0)
    return startedChild(argc, argv, QString::fromLocal8Bit(argv[2]), true);
  if (argc >= 3 && std::strcmp(argv[1], "--prepare") == 0)
    return startedChild(argc, argv, QString::fromLocal8Bit(argv[2]), false);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
