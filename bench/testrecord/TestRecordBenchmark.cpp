// A synthetic test of 100,000 readings in 12 channels: depth lookup of every reading, layer means
// and the soil class channel, in readings per second, and the memory a reading takes.
#include "DaneSondowania.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace
{
constexpr int kReadings = 100000;
constexpr int kChannels = 11; // with the depth channel, 12
constexpr int kLayers = 50;
constexpr double kStep = 0.01;

std::unique_ptr<TDaneSondowania> makeTest()
{
  auto test = std::make_unique<TDaneSondowania>();
  test->SetCount(kReadings);
  // Depths rise evenly from 0 to 999.99.
  for (int row = 0; row < kReadings; ++row)
    test->Glebokosc()->SetValue(row, row * kStep);
  for (int nr = 1; nr <= kChannels; ++nr) {
    TKanal *channel = test->NewChannel(nr);
    // Each channel is a sine of its own frequency lifted by its number, so channel 3 stays between
    // 2 and 4.
    for (int row = 0; row < kReadings; ++row)
      channel->SetValue(row, std::sin(row * 0.001 * nr) + nr);
  }
  TSoilBar *bar = test->SoilBarList.GetByMethodID(1, true);
  // 100,000 readings * 0.01 / 50 layers = 20, so each layer spans about 2,000 readings and the
  // layers join without gaps.
  const double thickness = kReadings * kStep / kLayers;
  for (int i = 0; i < kLayers; ++i) {
    auto layer = std::make_unique<TClassificationLayer>();
    layer->Top = i * thickness;
    layer->Thickness = thickness;
    // Classes cycle through 1 to 9: layer 8 gets 9 and layer 9 starts again at 1.
    layer->NrKlasy = 1 + i % 9;
    bar->Add(std::move(layer));
  }
  test->SetMethodID(1);
  return test;
}

TDaneSondowania &sharedTest()
{
  // Built on the first call and then shared. The benchmarks call this ahead of their loops, so
  // building the record is not timed.
  static std::unique_ptr<TDaneSondowania> test = makeTest();
  return *test;
}

void BM_DepthLookupOfEveryReading(benchmark::State &state)
{
  TDaneSondowania &test = sharedTest();
  const std::vector<double> &depths = test.Glebokosc()->Values();
  for (auto _ : state) {
    long long sum = 0;
    // Searches 0.003 past each reading, so no lookup is an exact hit: the reading at 5.00 is
    // sought as 5.003. The last search lies beyond the deepest reading.
    for (double d : depths)
      sum += test.GetDepthIndex(false, d + kStep * 0.3);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kReadings);
}
BENCHMARK(BM_DepthLookupOfEveryReading)->Unit(benchmark::kMillisecond);

void BM_MeansOverAllLayers(benchmark::State &state)
{
  TDaneSondowania &test = sharedTest();
  for (auto _ : state) {
    double sum = 0;
    for (int layer = 0; layer < kLayers; ++layer)
      sum += test.GetMeanForLayer(1, layer);
    benchmark::DoNotOptimize(sum);
  }
  // The loop makes only 50 calls, but the layers together cover all readings, so the rate is given
  // per reading.
  state.SetItemsProcessed(state.iterations() * kReadings);
}
BENCHMARK(BM_MeansOverAllLayers)->Unit(benchmark::kMillisecond);

void BM_SoilClassChannelFromColumn(benchmark::State &state)
{
  TDaneSondowania &test = sharedTest();
  for (auto _ : state) {
    test.UstawKanalSlupka();
    benchmark::DoNotOptimize(test.GetChannel(30)->Get(kReadings / 2));
  }
  state.SetItemsProcessed(state.iterations() * kReadings);
}
BENCHMARK(BM_SoilClassChannelFromColumn)->Unit(benchmark::kMillisecond);

// The memory of the readings themselves: every channel's storage over the number of values.
void BM_MemoryPerReading(benchmark::State &state)
{
  for (auto _ : state) {
    // Builds a record of its own inside the loop, so the reported time is that of makeTest and the
    // shared record is not touched.
    auto test = makeTest();
    // Capacity rather than size, so spare room left by growth counts too. The depth channel is
    // added here, apart from Channels, hence the + 1 below.
    size_t bytes = test->Glebokosc()->Values().capacity() * sizeof(double);
    size_t values = size_t(test->Count());
    for (const TKanal *channel : test->Channels) {
      bytes += channel->Values().capacity() * sizeof(double);
      values += size_t(channel->Count());
    }
    // With 12 channels of doubles and no spare capacity this gives 8 bytes per value and 96 per
    // reading.
    state.counters["bytes_per_value"] = double(bytes) / double(values);
    state.counters["bytes_per_reading"] = double(bytes) / double(test->Count());
    state.counters["channels"] = double(test->Channels.size() + 1);
  }
}
BENCHMARK(BM_MemoryPerReading)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace
