// Command 4 of the acquisition program on a full block of 10,000 readings (copy of the segment,
// checks, readings into the test, recalculation) against the same recalculation on a test that
// already holds the readings: the difference is what the link itself costs. The block repeats the
// readings of a real field test down to 10,000, so the classification finds real layers.
// A flood of 20,000 commands from a peer that answers none of the acknowledgements gives the
// longest pause of the window's event loop while it works through them.
#include "AcquisitionPeer.h"
#include "DaneSondowania.h"
#include "GlobalObjects.h"
#include "InterpretationShell.h"
#include "LiveLink.h"
#include "OnlineSettings.h"
#include "SharedSegment.h"
#include "SoilBar.h"
#include "TestFileLoader.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <QUuid>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <thread>
#include "TestData.h"

namespace
{

const QString kFieldTest = testData(u"/real/gef/CPT000000063044_IMBRO_A.gef");

struct Program {
  Program()
  {
    qputenv("ALLUSERSPROFILE", dir.path().toUtf8());
    StartCPTProgram(QStringLiteral("/opt/suite/Sondrel"));
    OnlineSettings().U2Mode = 1;
    shell = std::make_unique<TInterpretationShell>();
    shell->Create();
    link = std::make_unique<TLiveLink>(*shell);
    peer.CreateAllSegments();
    peer.WriteFlags({1, 1, 1, 0, 0, 0, 0});
    writeFieldReadings();
    link->ReadLinkChannels();
    // Blocks come while the acquisition program records a test (between its commands 2 and 3).
    shell->LinkTestRunning = true;
    shmem::holdAttachments(true);
  }
  ~Program()
  {
    link.reset();
    shell.reset();
    StopCPTProgram(false);
  }

  void writeFieldReadings()
  {
    TDaneSondowania field;
    QString folder;
    if (!LoadTestFile(field, ffNone, kFieldTest, false, folder) || field.Count() < 2)
      return;
    const int n = field.Count();
    const double top = field.Glebokosc()->Get(0);
    const double step = field.Glebokosc()->Get(1) - top;
    const int channels[] = {1, 2, 3};
    peer.WriteReadings(
        linkshm::MaxReadings, [&](int i) { return float(top + step * i); },
        [&](int k, int i) {
          const TKanal *channel = k < 3 ? field.GetChannel(channels[k]) : nullptr;
          return channel ? float(channel->Get(i % n)) : 0.0f;
        });
  }

  QTemporaryDir dir;
  TAcquisitionPeer peer;
  std::unique_ptr<TInterpretationShell> shell;
  std::unique_ptr<TLiveLink> link;
};

Program &TheProgram()
{
  static Program program;
  return program;
}

void Report(benchmark::State &state, const Program &p)
{
  const TDaneSondowania &test = p.shell->Test();
  state.counters["readings"] = test.Count();
  state.counters["layers"] = test.SoilBar() ? test.SoilBar()->Count() : 0;
}

void LiveBlockThroughTheLink(benchmark::State &state)
{
  Program &p = TheProgram();
  for (auto _ : state)
    benchmark::DoNotOptimize(p.link->ReadLinkLiveData());
  Report(state, p);
}

void SameRecalculationOnHeldReadings(benchmark::State &state)
{
  Program &p = TheProgram();
  p.link->ReadLinkLiveData();
  for (auto _ : state) {
    p.link->PrepareLiveTest();
    p.link->RecalculateLiveTest();
  }
  Report(state, p);
}

void FloodFromAPeerThatNeverAnswers(benchmark::State &state)
{
  // The program's own peer: peers of one process would wait for each other's lock.
  Program &p = TheProgram();
  TLiveLink &link = *p.link;
  TAcquisitionPeer &peer = p.peer;
  int onlineMacro = 0;
  link.Hooks.EnableOnlineMacro = [&] { ++onlineMacro; };
  const QString windowClass = QStringLiteral("TPENTARAFBench") + QUuid::createUuid().toString(QUuid::Id128);
  if (!link.Listen(windowClass) || !peer.Connect(windowClass) || !peer.CommandAndWait(1)) {
    state.SkipWithError("the link could not be set up");
    return;
  }
  peer.Answers = false;
  constexpr int commands = 20000;
  qint64 longestPause = 0;
  for (auto _ : state) {
    onlineMacro = 0;
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
      longestPause = std::max(longestPause, clock.elapsed() - last);
      last = clock.elapsed();
    });
    tick.start(5);
    std::thread flood([&] {
      for (int i = 0; i < commands; ++i)
        peer.Command(6, true);
    });
    const bool done = TAcquisitionPeer::PumpUntil([&] { return onlineMacro == commands; }, 120000);
    flood.join();
    if (!done) {
      state.SkipWithError("the flood was not worked through");
      break;
    }
  }
  state.counters["commands"] = commands;
  state.counters["longest_pause_ms"] = double(longestPause);
  peer.Disconnect();
  peer.Answers = true;
  link.Hooks.EnableOnlineMacro = nullptr;
}

} // namespace

BENCHMARK(LiveBlockThroughTheLink)->Unit(benchmark::kMillisecond);
BENCHMARK(SameRecalculationOnHeldReadings)->Unit(benchmark::kMillisecond);
BENCHMARK(FloodFromAPeerThatNeverAnswers)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
