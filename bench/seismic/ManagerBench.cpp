// The record manager's pool against one worker on the same analysis (48 records of 4,096 samples,
// every bin of the band transform), and the opening of a 200-record project with filters against
// the pool's rebuild of the same filtered samples and the archive's unpacking alone. Wall time: the work runs
// on the pool's threads.
#include "PelorCompression.h"
#include "SCAnalyses.h"
#include "SCData.h"
#include "SCFile.h"
#include "SCManager.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>

namespace
{

class BenchRecord : public TSCData
{
public:
  BenchRecord(int samples, double depth, std::mt19937 &random)
  {
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    Data.resize(samples);
    for (double &v : Data)
      v = value(random);
    FCount = samples;
    FInterval = 0.0002;
    FDepth = depth;
    FWaveType = scwtS;
    FPolarization = scpLeft;
  }
};

void fill(TSCManager &m, int records, int samples)
{
  std::mt19937 random(5);
  for (int i = 0; i < records; ++i)
    m.Records().push_back(std::make_unique<BenchRecord>(samples, 1.0 + i, random));
}

void Analysis(benchmark::State &state)
{
  TSCManager m(int(state.range(0)));
  fill(m, 48, 4096);
  for (auto _ : state) {
    m.Analyze(nullptr);
    m.WaitForOperation();
  }
  state.counters["workers"] = m.Workers();
}
BENCHMARK(Analysis)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

struct Project {
  QTemporaryDir dir;
  QString path;
  TSCManager manager;
  TSCFilters band;

  Project()
  {
    fill(manager, 200, 4096);
    band.Add(true, 50.0, 400.0, QString());
    for (const auto &r : manager.Records()) {
      r->PelorFFT();
      r->SetFilters(band);
      r->Filters().Run(r.get());
    }
    path = dir.filePath(QStringLiteral("bench.seismic"));
    TSCFile(manager.Records(), manager.Analyses).SaveToFile(path);
  }
};

Project &project()
{
  static Project p;
  return p;
}

void OpenProject(benchmark::State &state)
{
  Project &p = project();
  for (auto _ : state) {
    std::vector<std::unique_ptr<TSCData>> records;
    TSCAnalyses analyses;
    benchmark::DoNotOptimize(TSCFile(records, analyses).LoadFromFile(p.path));
  }
}
BENCHMARK(OpenProject)->Unit(benchmark::kMillisecond)->UseRealTime();

void PoolRebuildsFilteredSamples(benchmark::State &state)
{
  Project &p = project();
  for (auto _ : state) {
    p.manager.SetDefaultFilter(nullptr, p.band, nullptr);
    p.manager.WaitForOperation();
  }
  state.counters["workers"] = p.manager.Workers();
}
BENCHMARK(PoolRebuildsFilteredSamples)->Unit(benchmark::kMillisecond)->UseRealTime();

// The archive container's unpacking alone, the share of the opening that no thread count changes.
void UnpackProjectOnly(benchmark::State &state)
{
  Project &p = project();
  for (auto _ : state)
    benchmark::DoNotOptimize(TPelorCompression::CreateDecompression(p.path, wat7z));
}
BENCHMARK(UnpackProjectOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
