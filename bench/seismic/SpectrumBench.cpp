// The record's transforms against their yardsticks: the fast spectrum beside FFTW's real-input
// transform of the same samples, and the band transform of 4096 samples, every bin, beside a bare
// loop over the same tables.
#include "../PairedTiming.h"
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

// The record's fast spectrum (PelorFFT of n + 1 samples, so n points) beside FFTW's real-input
// transform of the same n samples, paired in every iteration. Before each, untimed, the record gets
// back its count and loses its spectrum, so each timed call allocates its bins as a worker's does;
// FFTW's plan and arrays are made before the run. The second argument picks FFTW's planner:
// 0 FFTW_ESTIMATE (the tests' plans), 1 FFTW_MEASURE (plans timed on this machine, its fastest).
// The first transform of a length also builds that length's twiddle table, kept for later records
// as FFTW keeps its plan; the benchmark's first iteration pays it.
class SpectrumRecord : public TSCData
{
public:
  explicit SpectrumRecord(int n)
  {
    std::mt19937 random(11);
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    Data.resize(n + 1);
    for (double &v : Data)
      v = value(random);
    FInterval = 0.0002;
    Reset();
  }
  void Reset()
  {
    FCount = int(Data.size());
    Spectrum = QList<TSCSpectrumElement>();
  }
};

void SpectrumAgainstRealInputFftw(benchmark::State &state)
{
  const int n = 1 << state.range(0);
  SpectrumRecord r(n);
  double *in = fftw_alloc_real(std::size_t(n));
  fftw_complex *out = fftw_alloc_complex(std::size_t(n / 2 + 1));
  fftw_plan plan = fftw_plan_dft_r2c_1d(n, in, out, state.range(1) ? FFTW_MEASURE : FFTW_ESTIMATE);
  for (int l = 0; l < n; ++l)
    in[l] = r.Data[l + 1];
  benchpair::run(
      state, [&] { r.Reset(); },
      [&] {
        r.PelorFFT();
        benchmark::DoNotOptimize(r.Spectrum.constData());
      },
      [&] {
        fftw_execute(plan);
        benchmark::DoNotOptimize(out);
      });
  if (r.Count() != n || r.Spectrum.size() != n / 2 + 1)
    state.SkipWithError("the record's transform gave another length");
  fftw_destroy_plan(plan);
  fftw_free(in);
  fftw_free(out);
}
BENCHMARK(SpectrumAgainstRealInputFftw)
    ->ArgsProduct({benchmark::CreateDenseRange(12, 20, 1), {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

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
