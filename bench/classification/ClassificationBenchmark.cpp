// Derived channels and classification of a long test on the Robertson 1990 chart, against a bare
// loop over the same readings: the zone lookup is an array access per reading, so the whole run
// should stay within a few times the bare loop.
#include "ClassifyTest.h"
#include "DerivedChannels.h"
#include "ListaKlasyfikacji.h"
#include "PorePressures.h"

#include "DaneSondowania.h"

#include <benchmark/benchmark.h>

#include "../PairedTiming.h"

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace
{

constexpr int kReadings = 100000;

// A 100,000-reading test (2 mm steps, 200 m) with qc, fs and u2 varying like layered soil, with
// noise of the given percentage (noisy readings cut the column into many thin layers).
std::unique_ptr<TDaneSondowania> makeTest(int noisePercent = 10)
{
  auto test = std::make_unique<TDaneSondowania>();
  test->SetCount(kReadings);
  TKanal *qc = test->NewChannel(1);
  TKanal *fs = test->NewChannel(2);
  TKanal *u2 = test->NewChannel(3);
  std::mt19937 random(7);
  std::uniform_real_distribution<double> noise(1 - noisePercent / 100.0, 1 + noisePercent / 100.0);
  for (int i = 0; i < kReadings; ++i) {
    const double z = 0.002 * i;
    test->Glebokosc()->SetValue(i, z);
    const double layer = std::sin(z / 3.0);
    qc->SetValue(i, (6 + 5 * layer) * noise(random));
    fs->SetValue(i, (0.05 + 0.04 * std::cos(z / 2.0)) * noise(random));
    u2->SetValue(i, 0.01 * z * (1 + 0.5 * layer));
  }
  test->GetHeaderField(106)->SetNativeValue(1.0);
  test->GetHeaderField(319)->SetNativeValue(0.8);
  test->GetHeaderField(320)->SetNativeValue(0.0);
  return test;
}

TListaKlasyfikacji &methods()
{
  static TListaKlasyfikacji list;
  if (list.Count() == 0) {
    list.InitMethods();
    ListaKlasyfikacji = &list;
  }
  return list;
}

// The loader's order: pore pressures, corrected channels, unit weight, normalised parameters.
void deriveChannels(TDaneSondowania *test)
{
  CalculateHydrostaticPressureChannel(test);
  CalculateCorrectedChannels(test);
  CalculateFrictionRatioQcChannel(test);
  CalculateFrictionRatioNENChannel(test);
  CalculateUnitWeightRobertsonCabal(test);
  CalculateNormalizedParameters(test);
}

// A bare loop over the chart values of the readings, with one array read per reading.
void bareLoopOnce(const TDaneSondowania &test, std::vector<double> &out)
{
  const std::vector<double> &fr = test.GetChannel(23)->Values();
  const std::vector<double> &qt = test.GetChannel(22)->Values();
  out.resize(fr.size());
  for (size_t i = 0; i < fr.size(); ++i)
    out[i] = fr[i] > 0 && qt[i] > 0 ? std::floor(fr[i]) + std::floor(qt[i]) : 0;
  benchmark::DoNotOptimize(out.data());
}

// Each with the bare loop over the same test beside it in each iteration, for the ratio.
void BM_DerivedChannelsAndClassification(benchmark::State &state)
{
  const TClassification *method = methods().GetClassificationByNumber(2);
  auto test = makeTest(int(state.range(0)));
  deriveChannels(test.get());
  std::vector<double> out;
  benchpair::run(
      state,
      [&] {
        deriveChannels(test.get());
        ClassifyTest(test.get(), method);
        benchmark::DoNotOptimize(test->GetChannel(30)->Get(kReadings / 2));
      },
      [&] { bareLoopOnce(*test, out); });
  state.SetItemsProcessed(state.iterations() * kReadings);
  state.counters["layers"] = double(test->SoilBar()->Count());
}
BENCHMARK(BM_DerivedChannelsAndClassification)
    ->Arg(0)
    ->Arg(10)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

void BM_ClassificationOnly(benchmark::State &state)
{
  const TClassification *method = methods().GetClassificationByNumber(2);
  auto test = makeTest(int(state.range(0)));
  deriveChannels(test.get());
  std::vector<double> out;
  benchpair::run(
      state,
      [&] {
        ClassifyTest(test.get(), method);
        benchmark::DoNotOptimize(test->GetChannel(30)->Get(kReadings / 2));
      },
      [&] { bareLoopOnce(*test, out); });
  state.SetItemsProcessed(state.iterations() * kReadings);
  state.counters["layers"] = double(test->SoilBar()->Count());
}
BENCHMARK(BM_ClassificationOnly)->Arg(0)->Arg(10)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_BareLoop(benchmark::State &state)
{
  methods();
  auto test = makeTest();
  deriveChannels(test.get());
  std::vector<double> out;
  for (auto _ : state)
    bareLoopOnce(*test, out);
  state.SetItemsProcessed(state.iterations() * kReadings);
}
BENCHMARK(BM_BareLoop)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
