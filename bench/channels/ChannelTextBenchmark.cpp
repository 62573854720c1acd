// Reading the text form of a channel: test files carry every channel as one long "[v;v;...]"
// text, so this is the inner loop of opening a test.
#include "Kanal.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

namespace
{

// Readings as acquisition writes them: a few decimals, now and then a missing one.
QString channelText(int readings)
{
  std::mt19937 random(42);
  std::uniform_real_distribution<double> value(-5.0, 60.0);
  TKanal k(1);
  k.SetCount(readings);
  for (int i = 0; i < readings; ++i)
    k.SetValue(i, i % 97 == 0 ? std::nan("") : std::round(value(random) * 1000) / 1000);
  return k.ToString();
}

void BM_ChannelFromString(benchmark::State &state)
{
  const QString text = channelText(int(state.range(0)));
  TKanal k(1);
  for (auto _ : state) {
    k.FromString(text);
    benchmark::DoNotOptimize(k.Values().data());
  }
  // Bytes of the text as stored in a file (one byte per character: the text is ASCII).
  state.SetBytesProcessed(int64_t(state.iterations()) * text.size());
  state.counters["readings"] = double(k.Count());
}
BENCHMARK(BM_ChannelFromString)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

void BM_ChannelToString(benchmark::State &state)
{
  TKanal k(1);
  k.FromString(channelText(int(state.range(0))));
  qsizetype size = 0;
  for (auto _ : state) {
    const QString text = k.ToString();
    size = text.size();
    benchmark::DoNotOptimize(text.constData());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * size);
}
BENCHMARK(BM_ChannelToString)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

} // namespace

namespace
{

// The text as a save writes it: ASCII bytes straight into the file's buffer.
void BM_ChannelToAscii(benchmark::State &state)
{
  TKanal k(1);
  k.FromString(channelText(int(state.range(0))));
  qsizetype size = 0;
  for (auto _ : state) {
    const QByteArray text = k.ToAscii();
    size = text.size();
    benchmark::DoNotOptimize(text.constData());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * size);
  state.counters["ns_per_reading"] =
      benchmark::Counter(double(state.iterations()) * double(state.range(0)), benchmark::Counter::kIsRate |
                                                                                  benchmark::Counter::kInvert);
}
BENCHMARK(BM_ChannelToAscii)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

} // namespace
