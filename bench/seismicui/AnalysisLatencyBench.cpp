// While the record manager analyses 48 records of 65,536 samples on its low-priority workers, a
// 50 ms timer of the main thread keeps firing: the counter "maxTimerGapMs" is the longest gap
// between two of its shots over two seconds of the analysis (yardstick: the timer's own 50 ms).
// The main thread waits in an event loop, draws the column the first time and redraws a record's
// thumbnail as it is analysed, as the main window does. Then the analysis is cancelled, as Esc
// does; "cancelToIdleMs" is the time until no job runs any more. Wall time; "load1" is the
// machine's load as the analysis started, which the gaps depend on. "BM_TimerWithoutAnalysis" is
// the same window and timer with no analysis at all: the gaps the machine's other programs alone
// give the main thread, the floor below which no priority of the workers can bring the first.
#include "OffscreenApplication.h"
#include "SCManager.h"
#include "ThumbnailColumn.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QScrollArea>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace
{

class LongRecord : public TSCData
{
public:
  explicit LongRecord(int index)
  {
    Data.resize(65536);
    for (qsizetype i = 0; i < Data.size(); ++i)
      Data[i] = std::sin(double(i) * 0.01 * (1 + index % 5));
    FCount = int(Data.size());
    FInterval = 0.0002;
    FDepth = index;
    FWaveType = scwtP;
  }
};

double loadAverage()
{
  QFile f(QStringLiteral("/proc/loadavg"));
  return f.open(QIODevice::ReadOnly) ? f.readLine().split(' ').value(0).toDouble() : -1;
}

void timerGaps(benchmark::State &state, bool analyse)
{
  StartOffscreenApplication<QApplication>();
  // The program has drawn its windows, and with them loaded its fonts, before any analysis starts.
  QImage warm(TSCThumbnailColumn::ColumnWidth, TSCThumbnailColumn::Pitch, QImage::Format_RGB32);
  LongRecord(0).DrawThumbnails(false, warm, 4);
  double worstGap = 0, worstCancel = 0, load = 0;
  for (auto _ : state) {
    TSCManager manager;
    for (int i = 0; i < 48; ++i)
      manager.Records().push_back(std::make_unique<LongRecord>(i));
    QScrollArea view;
    auto *column = new TSCThumbnailColumn(manager);
    view.setWidget(column);
    view.resize(TSCThumbnailColumn::ColumnWidth + 20, 600);
    column->RefreshThumbnails();
    view.show();
    load = std::max(load, loadAverage());
    if (analyse)
      manager.Analyze([&](TSCData *record, TSCManager *) {
        if (record)
          column->RefreshThumbnail(record);
      });
    QElapsedTimer since;
    since.start();
    double gap = 0;
    QTimer timer;
    timer.setInterval(50);
    QObject::connect(&timer, &QTimer::timeout, [&] {
      gap = std::max(gap, double(since.nsecsElapsed()) / 1e6);
      since.restart();
    });
    timer.start();
    QEventLoop loop;
    QTimer::singleShot(2000, &loop, &QEventLoop::quit);
    loop.exec();
    timer.stop();
    QElapsedTimer cancel;
    cancel.start();
    manager.Cancel();
    while (manager.PendingJobs() > 0)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    worstCancel = std::max(worstCancel, double(cancel.nsecsElapsed()) / 1e6);
    worstGap = std::max(worstGap, gap);
  }
  state.counters["maxTimerGapMs"] = worstGap;
  state.counters["cancelToIdleMs"] = worstCancel;
  state.counters["load1"] = load;
}

void BM_TimerDuringAnalysis(benchmark::State &state)
{
  timerGaps(state, true);
}
void BM_TimerWithoutAnalysis(benchmark::State &state)
{
  timerGaps(state, false);
}
BENCHMARK(BM_TimerWithoutAnalysis)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TimerDuringAnalysis)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
