// The channel operations on a 100,000-reading test beside a bare loop over std::vector<double>
// doing the same arithmetic, so the overhead of the test model shows as the ratio of the two.
#include "DaneSondowania.h"
#include "DerivedChannels.h"
#include "DisplaySettings.h"
#include "LocalValues.h"
#include "ZeroSpikes.h"

#include <benchmark/benchmark.h>

#include "../PairedTiming.h"
#include "WindowPass.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace
{
// Runs three channel operations on a test object and the same arithmetic on plain vectors,
// starting from identical generated readings. Each operation has a paired benchmark that gives the
// ratio, and its bare loop is also registered alone. Operations that write to separate output
// channels can be repeated directly, whereas spike removal changes its input and needs the
// readings restored before each pass.
constexpr int kReadings = 100000;

// A sine between 4 and 6 with a drop of 4.5 at each 97th reading. Reading 97 is 5 + 0.825 - 4.5 =
// 1.325, well below half of its neighbours, so the spike reduction has something to replace.
std::vector<double> readings()
{
  std::vector<double> values(kReadings);
  for (int i = 0; i < kReadings; ++i)
    values[size_t(i)] = 5 + std::sin(i * 0.01) + (i % 97 == 0 ? -4.5 : 0.0);
  return values;
}

std::unique_ptr<TDaneSondowania> makeTest()
{
  // A typed null is needed because make_unique would otherwise forward a nullptr_t and not a
  // pointer to the context type.
  TTestRecordContext *none = nullptr;
  auto test = std::make_unique<TDaneSondowania>(none);
  test->SetCount(kReadings);
  std::vector<double> values = readings();
  TKanal *qc = test->NewChannel(1);
  for (int i = 0; i < kReadings; ++i) {
    test->Glebokosc()->SetValue(i, 0.02 * i);
    qc->SetValue(i, values[size_t(i)]);
  }
  return test;
}

// The vectors of the bare local-values loop, made once.
struct LocalScratch {
  // The other vectors are copied from mean, so mean has to stay first in the declaration.
  std::vector<double> mean = std::vector<double>(kReadings), dev = mean, var = mean, work = mean, out1 = mean,
                      out2 = mean, out3 = mean;
};

void localValuesLoopOnce(const std::vector<double> &values, LocalScratch &s)
{
  // Starting again from the source gives each iteration the same work. Within it, each of the
  // three passes smooths the mean of the pass before.
  s.work = values;
  for (int pass = 0; pass < 3; ++pass) {
    windowPass(s.work, 5, s.mean, s.dev, s.var);
    s.work = s.mean;
  }
  // The three copies match the three output channels that WriteLocalValues fills. Deviation and
  // variation are those of the last pass.
  s.out1 = s.mean;
  s.out2 = s.dev;
  s.out3 = s.var;
  benchmark::DoNotOptimize(s.out1.data());
}

void zeroSpikesLoopOnce(std::vector<double> &v)
{
  // The bounds leave out the first and last reading, which lack a neighbour, and also cover
  // vectors of fewer than three values.
  for (size_t i = 1; i + 1 < v.size(); ++i) {
    if (std::isnan(v[i]) || std::isnan(v[i - 1]) || std::isnan(v[i + 1]))
      continue;
    // At reading 97 the neighbours are about 5.819 and 5.830, so m is about 5.825. The value 1.325
    // is below half of that, 2.91, and is replaced by m. The change is made in place, so the next
    // reading already sees it.
    const double m = (v[i - 1] + v[i + 1]) / 2;
    if (v[i] < m * 0.5)
      v[i] = m;
  }
  benchmark::DoNotOptimize(v.data());
}

void derivativeLoopOnce(const std::vector<double> &values, const std::vector<double> &depth,
                        std::vector<double> &out)
{
  // The last reading has no successor and keeps this NaN. Two readings at the same depth also give
  // NaN, which avoids a division by zero.
  std::fill(out.begin(), out.end(), NAN);
  for (size_t i = 0; i + 1 < values.size(); ++i) {
    const double dz = depth[i + 1] - depth[i];
    out[i] = dz != 0 ? (values[i + 1] - values[i]) / dz : NAN;
  }
  benchmark::DoNotOptimize(out.data());
}

std::vector<double> depths()
{
  std::vector<double> depth(kReadings);
  for (int i = 0; i < kReadings; ++i)
    depth[size_t(i)] = 0.02 * i;
  return depth;
}

// Each operation with its bare loop beside it in each iteration, for the ratio.
void BM_WriteLocalValues(benchmark::State &state)
{
  auto test = makeTest();
  const std::vector<double> values = readings();
  LocalScratch scratch;
  benchpair::run(
      state,
      [&] {
        // Window 5 and three passes have to stay equal to the constants in localValuesLoopOnce, or
        // the ratio would compare different work.
        WriteLocalValues(*test, 5, 3, 1, 201, 202, 203);
        benchmark::DoNotOptimize(test->GetChannel(201)->Get(0));
      },
      [&] { localValuesLoopOnce(values, scratch); });
}
BENCHMARK(BM_WriteLocalValues)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_LocalValuesLoop(benchmark::State &state)
{
  const std::vector<double> values = readings();
  LocalScratch scratch;
  for (auto _ : state)
    localValuesLoopOnce(values, scratch);
}
BENCHMARK(BM_LocalValuesLoop)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReduceZeroSpikes(benchmark::State &state)
{
  auto test = makeTest();
  const std::vector<double> values = readings();
  TZeroSpikesReductionList list;
  // Channel 1 with the factor 0.5, the same limit that the bare loop applies.
  list.AppendNew(1, 0.5);
  std::vector<double> v;
  benchpair::run(
      state,
      [&] {
        // Both sides change their data in place, so the spikes are put back before each pass.
        // Without this, later passes would find almost nothing to replace.
        for (int i = 0; i < kReadings; ++i)
          test->GetChannel(1)->SetValue(i, values[size_t(i)]);
        v = values;
      },
      [&] {
        ReduceZeroSpikes(*test, list);
        // Reading 97 is the first spike with a neighbour on both sides, so it is one that the
        // reduction replaces.
        benchmark::DoNotOptimize(test->GetChannel(1)->Get(97));
      },
      [&] { zeroSpikesLoopOnce(v); });
}
BENCHMARK(BM_ReduceZeroSpikes)->Unit(benchmark::kMicrosecond)->UseManualTime();

void BM_ZeroSpikesLoop(benchmark::State &state)
{
  const std::vector<double> values = readings();
  std::vector<double> v;
  for (auto _ : state) {
    // Keeps the copying of 100,000 values out of the measured time.
    state.PauseTiming();
    v = values;
    state.ResumeTiming();
    zeroSpikesLoopOnce(v);
  }
}
BENCHMARK(BM_ZeroSpikesLoop)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_Derivative(benchmark::State &state)
{
  auto test = makeTest();
  const std::vector<double> values = readings(), depth = depths();
  std::vector<double> out(kReadings);
  benchpair::run(
      state,
      [&] {
        // Reads channel 1 and writes channel 230, so the input stays unchanged and needs no
        // restoring between passes.
        CalculateDepthGradientChannel(test.get(), 1, 230);
        benchmark::DoNotOptimize(test->GetChannel(230)->Get(0));
      },
      [&] { derivativeLoopOnce(values, depth, out); });
}
BENCHMARK(BM_Derivative)->Unit(benchmark::kMicrosecond)->UseManualTime();

void BM_DerivativeLoop(benchmark::State &state)
{
  const std::vector<double> values = readings(), depth = depths();
  std::vector<double> out(kReadings);
  for (auto _ : state)
    derivativeLoopOnce(values, depth, out);
}
BENCHMARK(BM_DerivativeLoop)->Unit(benchmark::kMicrosecond)->UseRealTime();
} // namespace
