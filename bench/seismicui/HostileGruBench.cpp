// A hostile .gru file: one test whose first data line holds range(0) items "#k:1", so that the file
// offers that many records of one sample each. The program's own path is timed: the selection
// window lists the file, OK loads it on the workers and analyses it, the main window booking each
// record. Counters: "listMs" (the selection window's listing, from choosing the file to its rows
// being there), "listGapMs" (the longest gap between two shots of a 10 ms timer of the main thread
// from choosing the file until OK has closed the window: how long the selection window leaves a
// click unanswered), "loadMs" (OK to the end of the
// loading), "analyseMs" (from there to "Done"), "perItemUs" (the three per item, the figure that
// must stay within 30 % from 10^4 to 10^5 items), "maxTimerGapMs" (the longest gap between two
// shots of a 50 ms timer of the main thread over loading and analysis: how long a click on the
// close button would wait), "maxAnalysisGapMs" (the same during the analysis alone), "peakRssMB"
// (the resident peak over the run, reset before it). Then a second run is cancelled a quarter
// into its analysis, as Esc does; "cancelToIdleMs" is the time until no job runs any more.
// "closeMs" is how long closing the main window holding the records keeps the main thread (the
// window is still up for it), "teardownMs" the end of the program after it. Wall time;
// "load1" is the machine's load when the run started.
#include "OffscreenApplication.h"
#include "SCData.h"
#include "SCManager.h"
#include "SeismicGlobals.h"
#include "SeismicMainForm.h"
#include "SeismicRun.h"
#include "SelectForm.h"
#include "UserInteraction.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <memory>

namespace
{

double loadAverage()
{
  QFile f(QStringLiteral("/proc/loadavg"));
  return f.open(QIODevice::ReadOnly) ? f.readLine().split(' ').value(0).toDouble() : -1;
}

// VmHWM, after it was reset by writing 5 to clear_refs.
double peakRssMB()
{
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly))
    return -1;
  for (const QByteArray &line : f.readAll().split('\n'))
    if (line.startsWith("VmHWM:"))
      return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
  return -1;
}

void resetPeakRss()
{
  QFile f(QStringLiteral("/proc/self/clear_refs"));
  if (f.open(QIODevice::WriteOnly))
    f.write("5");
}

QString writeHostileGru(const QDir &dir, int items)
{
  QByteArray text = "[TEST]\r\ntest number = HOSTILE\r\ndate = 19-12-2026\r\ntime = 10:30:00\r\n[DATA]\r\n"
                    "[SEISMIC TEST = 1 DEPTH = 1.00]\r\n";
  for (int k = 1; k <= items; ++k)
    text += "#" + QByteArray::number(k) + ":1";
  text += "!\r\n#1:2!\r\n[SEISMIC TEST END]\r\n[END OF DATA]\r\n";
  const QString path = dir.filePath(QStringLiteral("hostile.gru"));
  QFile f(path);
  if (f.open(QIODevice::WriteOnly))
    f.write(text);
  return path;
}

// Answers every question of the program with Yes, as a user who goes on would.
class Silent : public ui::UserInteraction
{
public:
  ui::Button message(ui::MessageKind, const QString &, ui::Buttons) override { return ui::Ok; }
  ui::Button question(ui::MessageKind, const QString &, ui::Buttons, ui::Button) override { return ui::Yes; }
  bool inputText(const QString &, const QString &, QString &) override { return false; }
  int chooseItem(const QString &, const QStringList &, int) override { return -1; }
};

struct Run {
  double listMs = 0, listGapMs = 0, closeMs = 0, teardownMs = 0, loadMs = 0, analyseMs = 0, maxGapMs = 0, maxAnalysisGapMs = 0, cancelMs = -1;
};

// One pass of the program over the file; cancelAt > 0 cancels once that share of the analysis is
// done.
void runProgram(const QString &file, double cancelAt, Run &result)
{
  QTemporaryDir home;
  auto run = std::make_unique<TSeismicRun>(QStringList{home.filePath(QStringLiteral("seismic"))},
                                           home.filePath(QStringLiteral("config")),
                                           home.filePath(QStringLiteral("plugins")));
  TfrmSeismicMain &main = *run->Window();
  // Closing the program is timed wherever the pass ends.
  struct Close {
    std::unique_ptr<TSeismicRun> &run;
    Run &result;
    ~Close()
    {
      QElapsedTimer close;
      close.start();
      run->Window()->close();
      result.closeMs = double(close.nsecsElapsed()) / 1e6;
      close.restart();
      run.reset();
      result.teardownMs = double(close.nsecsElapsed()) / 1e6;
    }
  };
  QElapsedTimer clock;
  // The selection window is modal: filled from a timer once it runs its own loop.
  QTimer answer;
  answer.setInterval(10);
  QObject::connect(&answer, &QTimer::timeout, &main, [&] {
    auto *select = dynamic_cast<TfrmSelect *>(QApplication::activeModalWidget());
    if (!select)
      return;
    answer.stop();
    QElapsedTimer gap;
    QTimer ticker;
    ticker.setInterval(10);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
      result.listGapMs = std::max(result.listGapMs, double(gap.nsecsElapsed()) / 1e6);
      gap.restart();
    });
    clock.start();
    gap.start();
    ticker.start();
    select->SetFileName(file);
    // The user waits for the rows, then presses OK.
    while (select->Listing())
      QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    result.listMs = double(clock.nsecsElapsed()) / 1e6;
    select->btnOK->click();
    result.listGapMs = std::max(result.listGapMs, double(gap.nsecsElapsed()) / 1e6);
  });
  answer.start();
  Close closing{run, result};
  if (!main.ShowSelectData())
    return;
  // The gaps of a timer of the main thread: how long the window leaves a click unanswered.
  QElapsedTimer gap;
  QTimer ticker;
  ticker.setInterval(50);
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    const double ms = double(gap.nsecsElapsed()) / 1e6;
    result.maxGapMs = std::max(result.maxGapMs, ms);
    if (main.Manager().Operation() == scoAnalyze)
      result.maxAnalysisGapMs = std::max(result.maxAnalysisGapMs, ms);
    gap.restart();
  });
  clock.restart();
  gap.start();
  ticker.start();
  main.ReloadData();
  bool analysing = false;
  QElapsedTimer analysis;
  while (main.Manager().Operation() != scoNone || !analysing) {
    QApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    if (!analysing && main.Manager().Operation() == scoAnalyze) {
      analysing = true;
      result.loadMs = double(clock.nsecsElapsed()) / 1e6;
      analysis.start();
    }
    if (!analysing && main.Manager().Operation() == scoNone)
      break; // nothing was loaded
    if (analysing && cancelAt > 0 && main.Manager().PendingJobs() <= int((1 - cancelAt) * main.Manager().Count())) {
      QElapsedTimer cancel;
      cancel.start();
      main.CancelOperation();
      while (main.Manager().PendingJobs() > 0)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
      result.cancelMs = double(cancel.nsecsElapsed()) / 1e6;
      break;
    }
  }
  if (analysing)
    result.analyseMs = double(analysis.nsecsElapsed()) / 1e6;
  ticker.stop();
}

void BM_HostileGru(benchmark::State &state)
{
  StartOffscreenApplication<QApplication>();
  Silent silent;
  ui::ScopedInteraction scoped(&silent);
  const int items = int(state.range(0));
  QTemporaryDir dir;
  const QString file = writeHostileGru(QDir(dir.path()), items);
  Run whole, cancelled;
  double load = 0, peak = 0;
  for (auto _ : state) {
    load = loadAverage();
    resetPeakRss();
    runProgram(file, 0, whole);
    peak = peakRssMB();
    runProgram(file, 0.25, cancelled);
  }
  state.counters["listMs"] = whole.listMs;
  state.counters["listGapMs"] = whole.listGapMs;
  state.counters["closeMs"] = whole.closeMs;
  state.counters["teardownMs"] = whole.teardownMs;
  state.counters["loadMs"] = whole.loadMs;
  state.counters["analyseMs"] = whole.analyseMs;
  state.counters["perItemUs"] = (whole.listMs + whole.loadMs + whole.analyseMs) * 1000.0 / items;
  state.counters["maxTimerGapMs"] = whole.maxGapMs;
  state.counters["maxAnalysisGapMs"] = whole.maxAnalysisGapMs;
  state.counters["cancelToIdleMs"] = cancelled.cancelMs;
  state.counters["peakRssMB"] = peak;
  state.counters["load1"] = load;
}
BENCHMARK(BM_HostileGru)->Arg(10000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

namespace
{

// A large .aci record of range(0) triplets read as the record manager reads an S file: once per
// axis. "peakRssMB" is the resident peak of the two reads (reset before them), "afterMB" what stays
// resident once both records are freed, "fileMB" the file's size; wall time, "load1" as above.
void BM_LargeAci(benchmark::State &state)
{
  const qint64 triplets = state.range(0);
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("BIG_S5L.aci"));
  {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
      return;
    f.write("0.02 10 5 0.5 0\r\nASCII\r\n");
    QByteArray chunk;
    for (qint64 i = 0; i < triplets; ++i) {
      chunk += QByteArray::number(i % 2000 - 1000) + " 0.5 -12.25 ";
      if (chunk.size() > (1 << 20)) {
        f.write(chunk);
        chunk.clear();
      }
    }
    f.write(chunk + "\r\n");
  }
  double peak = 0, after = 0, load = 0;
  for (auto _ : state) {
    load = loadAverage();
    resetPeakRss();
    {
      TSCData x, y;
      x.ACI_XY = scACI_X;
      y.ACI_XY = scACI_Y;
      benchmark::DoNotOptimize(x.LoadFile(path, nullptr));
      benchmark::DoNotOptimize(y.LoadFile(path, nullptr));
      peak = peakRssMB();
    }
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
      for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
          after = line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
  }
  state.counters["peakRssMB"] = peak;
  state.counters["afterMB"] = after;
  state.counters["fileMB"] = double(QFileInfo(path).size()) / (1 << 20);
  state.counters["load1"] = load;
}
BENCHMARK(BM_LargeAci)->Arg(10000000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
