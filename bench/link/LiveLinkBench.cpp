// Command 4 of the acquisition program on a full block of 10,000 readings (copy of the segment,
// checks, readings into the test, recalculation) against the same recalculation on a test that
// already holds the readings: the difference is what the link itself costs.
#include "AcquisitionPeer.h"
#include "DaneSondowania.h"
#include "GlobalObjects.h"
#include "InterpretationShell.h"
#include "LiveLink.h"
#include "OnlineSettings.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace
{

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
    peer.WriteFlags({1, 1, 1, 0, 0, 0, 1});
    peer.WriteReadings(
        linkshm::MaxReadings, [](int i) { return 0.02f * float(i + 1); },
        [](int k, int i) {
          const float wave = float((i * 37) % 101) / 100.0f;
          return k == 0 ? 2.0f + 10.0f * wave : k == 1 ? 0.02f + 0.1f * wave : k == 2 ? 0.05f * wave : 2.0f;
        });
    link->ReadLinkChannels();
  }
  ~Program()
  {
    link.reset();
    shell.reset();
    StopCPTProgram(false);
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

void LiveBlockThroughTheLink(benchmark::State &state)
{
  Program &p = TheProgram();
  for (auto _ : state)
    benchmark::DoNotOptimize(p.link->ReadLinkLiveData());
  state.counters["readings"] = double(p.shell->Test().Count());
}

void SameRecalculationOnHeldReadings(benchmark::State &state)
{
  Program &p = TheProgram();
  p.link->ReadLinkLiveData();
  for (auto _ : state) {
    p.link->PrepareLiveTest();
    p.link->RecalculateLiveTest();
  }
  state.counters["readings"] = double(p.shell->Test().Count());
}

} // namespace

BENCHMARK(LiveBlockThroughTheLink)->Unit(benchmark::kMillisecond);
BENCHMARK(SameRecalculationOnHeldReadings)->Unit(benchmark::kMillisecond);
