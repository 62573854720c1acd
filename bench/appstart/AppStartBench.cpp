// How long a user waits from starting the test browser or the map program until its main window's
// first pixels are on the screen, beside a bare Qt program (Qt Widgets alone) showing a main window
// of the same (maximised) size. Each is a fresh process on an X server of the benchmark's own,
// timed from the start of the process until it reports the first paint of its main window flushed,
// so loading the libraries counts as a user feels it. The programs are the built ones and run their
// own main unchanged (splash and all); the report comes from a small preloaded library whose event
// filter the application installs as it is made. Each program runs once untimed first, so the timed
// starts find the settings a user's second start finds; then the program and the bare window
// alternate in 7 pairs and the medians are reported. Beside them runs the bare window linking GDAL:
// what a start costs that loads the CAD engine's exchange (the programs load it at the first DXF,
// Shapefile or DWG exchange, and the first start timed here makes none).
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "OwnDisplay.h"

#include <algorithm>
#include <vector>
namespace
{

// Milliseconds from starting the program to its report.
double timeChild(const QString &executable, const QStringList &arguments, const QString &display,
                 const QString &home)
{
  QProcess child;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  environment.insert(QStringLiteral("DISPLAY"), display);
  environment.insert(QStringLiteral("HOME"), home);
  environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
  environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
  environment.insert(QStringLiteral("ALLUSERSPROFILE"), home + QStringLiteral("/shared"));
  environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(FIRST_PIXELS_WATCH));
  child.setProcessEnvironment(environment);
  child.setWorkingDirectory(home);
  QElapsedTimer clock;
  clock.start();
  child.start(executable, arguments);
  while (!child.canReadLine() && child.state() != QProcess::NotRunning)
    child.waitForReadyRead(60000);
  const double ms = double(clock.nsecsElapsed()) / 1e6;
  const bool painted = child.readLine().startsWith("painted");
  if (!child.waitForFinished(10000)) {
    child.kill();
    child.waitForFinished(5000);
  }
  return painted ? ms : -1;
}

double median(std::vector<double> v)
{
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

void startBesideBareWindow(benchmark::State &state, const QString &program)
{
  QTemporaryDir dir;
  OwnDisplay display(dir.path());
  if (!display.ok()) {
    state.SkipWithError("the X server did not start");
    return;
  }
  const QString home = dir.filePath(QStringLiteral("home"));
  QDir().mkpath(home + QStringLiteral("/shared"));
  timeChild(program, {}, display.name(), home);
  timeChild(QStringLiteral(BARE_WINDOW), {}, display.name(), home);
  timeChild(QStringLiteral(BARE_WINDOW_GDAL), {}, display.name(), home);
  std::vector<double> ours, bare, floor;
  bool programFirst = true;
  for (auto _ : state) {
    const double a = programFirst ? timeChild(program, {}, display.name(), home) : 0;
    const double b = timeChild(QStringLiteral(BARE_WINDOW), {}, display.name(), home);
    const double f = timeChild(QStringLiteral(BARE_WINDOW_GDAL), {}, display.name(), home);
    const double c = programFirst ? a : timeChild(program, {}, display.name(), home);
    programFirst = !programFirst;
    if (c < 0 || b < 0 || f < 0) {
      state.SkipWithError("a child did not report its first paint");
      return;
    }
    ours.push_back(c);
    bare.push_back(b);
    floor.push_back(f);
    state.SetIterationTime(c / 1000);
  }
  state.counters["ours_median_ms"] = median(ours);
  state.counters["bare_window_median_ms"] = median(bare);
  state.counters["ratio"] = median(ours) / median(bare);
  // The bare window with the libraries of the CAD engine's exchange loaded as well, as a start
  // would have it that linked them.
  state.counters["bare_with_gdal_median_ms"] = median(floor);
  state.counters["ratio_to_bare_with_gdal"] = median(ours) / median(floor);
}

void BM_VistrelStartToFirstPixels(benchmark::State &state)
{
  startBesideBareWindow(state, QStringLiteral(VISTREL));
}

void BM_KartoloStartToFirstPixels(benchmark::State &state)
{
  startBesideBareWindow(state, QStringLiteral(KARTOLO));
}

} // namespace

BENCHMARK(BM_VistrelStartToFirstPixels)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);
BENCHMARK(BM_KartoloStartToFirstPixels)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);

