// The record's transforms against their yardsticks. The radix-2 transform runs forward and back
// (signs -1 and +1) beside FFTW's FFTW_ESTIMATE plans, whose creation is not timed; both start each
// round from the same samples, so the copy costs both the same. The band transform of 4096 samples,
// every bin, runs beside a bare loop over the same tables.
#include "SCData.h"
#include "SCSpectrum.h"

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <random>
#include <vector>

namespace
{

std::vector<TSCSpectrumElement> randomComplex(std::size_t n)
{
  std::mt19937 random(11);
  std::uniform_real_distribution<double> value(-1.0, 1.0);
  std::vector<TSCSpectrumElement> x(n + 1);
  for (auto &e : x)
    e = {value(random), value(random)};
  return x;
}

void RadixTwoRoundTrip(benchmark::State &state)
{
  const int order = int(state.range(0));
  const std::size_t n = std::size_t(1) << order;
  const std::vector<TSCSpectrumElement> source = randomComplex(n);
  std::vector<TSCSpectrumElement> x(source);
  for (auto _ : state) {
    std::memcpy(x.data(), source.data(), n * sizeof(TSCSpectrumElement));
    // Above order 15 the checked transform refuses; the routine inside it runs any order.
    PelorFastTransformUnchecked(order, -1, x.data());
    PelorFastTransformUnchecked(order, +1, x.data());
    benchmark::DoNotOptimize(x.data());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(n));
}
BENCHMARK(RadixTwoRoundTrip)->Arg(12)->Arg(15)->Arg(16)->Arg(20)->Unit(benchmark::kMicrosecond);

void FftwRoundTrip(benchmark::State &state)
{
  const int order = int(state.range(0));
  const std::size_t n = std::size_t(1) << order;
  const std::vector<TSCSpectrumElement> source = randomComplex(n);
  fftw_complex *x = fftw_alloc_complex(n);
  fftw_plan forward = fftw_plan_dft_1d(int(n), x, x, FFTW_FORWARD, FFTW_ESTIMATE);
  fftw_plan backward = fftw_plan_dft_1d(int(n), x, x, FFTW_BACKWARD, FFTW_ESTIMATE);
  for (auto _ : state) {
    std::memcpy(x, source.data(), n * sizeof(TSCSpectrumElement));
    fftw_execute(forward);
    fftw_execute(backward);
    benchmark::DoNotOptimize(x);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(n));
  fftw_destroy_plan(forward);
  fftw_destroy_plan(backward);
  fftw_free(x);
}
BENCHMARK(FftwRoundTrip)->Arg(12)->Arg(15)->Arg(16)->Arg(20)->Unit(benchmark::kMicrosecond);

constexpr int BesselSamples = 4096;

class BenchRecord : public TSCData
{
public:
  BenchRecord()
  {
    std::mt19937 random(5);
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    Data.resize(BesselSamples);
    for (double &v : Data)
      v = value(random);
    FCount = BesselSamples;
    FInterval = 0.0002;
  }
};

void BandTransform(benchmark::State &state)
{
  BenchRecord r;
  for (auto _ : state) {
    r.PelorBessel(0.0, 1e6);
    benchmark::DoNotOptimize(r.Spectrum.constData());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * BesselSamples / 2);
}
BENCHMARK(BandTransform)->Unit(benchmark::kMillisecond);

void BareLoopOverTables(benchmark::State &state)
{
  const int m = BesselSamples;
  const int h = m / 2;
  std::vector<double> S(m), C(m), x(m);
  for (int i = 0; i < h; ++i) {
    S[i] = std::sin(std::numbers::pi * i / h);
    C[i] = std::cos(std::numbers::pi * i / h);
    S[i + h] = -S[i];
    C[i + h] = -C[i];
  }
  BenchRecord r;
  for (int l = 0; l < m; ++l)
    x[l] = r.Data[l] / h;
  std::vector<TSCSpectrumElement> spectrum(h + 1);
  for (auto _ : state) {
    for (int k = 1; k <= h; ++k) {
      double a = 0.0;
      double b = 0.0;
      int index = 0;
      for (int l = 0; l < m; ++l) {
        a += x[l] * C[index];
        b += x[l] * S[index];
        index += k;
        if (index >= m)
          index -= m;
      }
      spectrum[k] = {a, b};
    }
    benchmark::DoNotOptimize(spectrum.data());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * h);
}
BENCHMARK(BareLoopOverTables)->Unit(benchmark::kMillisecond);

} // namespace
