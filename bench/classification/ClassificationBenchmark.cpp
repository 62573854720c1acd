// Derived channels and classification of a long test on the Robertson 1990 chart, against a bare
// loop over the same readings that writes as many columns as a classification: the zone lookup is
// a few array accesses per reading, so the whole run should stay within a few times the bare loop.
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

// A classification writes eight channels per reading: the zone, the unit weight and the six
// stresses and normalised channels. The bare loop reads the same chart values and writes as many
// columns, each a trivial function of them.
constexpr int kClassificationOutputs = 8;
using Outputs = std::vector<std::vector<double>>;

void bareLoopOnce(const TDaneSondowania &test, Outputs &out, int columns)
{
  const std::vector<double> &fr = test.GetChannel(23)->Values();
  const std::vector<double> &qt = test.GetChannel(22)->Values();
  out.resize(size_t(columns));
  for (auto &column : out)
    column.resize(fr.size());
  // Column by column, each a tight loop: the fastest way to write them.
  double *zone = out[0].data();
  for (size_t i = 0; i < fr.size(); ++i)
    zone[i] = fr[i] > 0 && qt[i] > 0 ? std::floor(fr[i]) + std::floor(qt[i]) : 0;
  for (size_t k = 1; k < out.size(); ++k) {
    double *column = out[k].data();
    const double factor = double(k);
    for (size_t i = 0; i < fr.size(); ++i)
      column[i] = fr[i] * factor + qt[i];
  }
  for (auto &column : out)
    benchmark::DoNotOptimize(column.data());
}

// Each with the bare loop over the same test beside it in each iteration, for the ratio.
void BM_DerivedChannelsAndClassification(benchmark::State &state)
{
  const TClassification *method = methods().GetClassificationByNumber(2);
  auto test = makeTest(int(state.range(0)));
  deriveChannels(test.get());
  Outputs out;
  benchpair::run(
      state,
      [&] {
        deriveChannels(test.get());
        ClassifyTest(test.get(), method);
        benchmark::DoNotOptimize(test->GetChannel(30)->Get(kReadings / 2));
      },
      [&] { bareLoopOnce(*test, out, kClassificationOutputs); });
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
  Outputs out;
  benchpair::run(
      state,
      [&] {
        ClassifyTest(test.get(), method);
        benchmark::DoNotOptimize(test->GetChannel(30)->Get(kReadings / 2));
      },
      [&] { bareLoopOnce(*test, out, kClassificationOutputs); });
  state.SetItemsProcessed(state.iterations() * kReadings);
  state.counters["layers"] = double(test->SoilBar()->Count());
}
BENCHMARK(BM_ClassificationOnly)->Arg(0)->Arg(10)->Unit(benchmark::kMillisecond)->UseManualTime();

// Arg: the columns written; 1 is the loop the ratios were once taken against.
void BM_BareLoop(benchmark::State &state)
{
  methods();
  auto test = makeTest();
  deriveChannels(test.get());
  Outputs out;
  for (auto _ : state)
    bareLoopOnce(*test, out, int(state.range(0)));
  state.SetItemsProcessed(state.iterations() * kReadings);
}
BENCHMARK(BM_BareLoop)->Arg(kClassificationOutputs)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
