// A prepared formula run over rows of three variables, against the same formula as plain C++. Each row
// the formula re-reads its variables through its constant callback, as a calculation object does
// before every run.
#include "PelorRPN.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace
{

constexpr size_t Rows = 2000000;

// The fixed seed and the draw order x, a, b within each row give the same numbers on each run.
struct Table {
  std::vector<double> x, a, b;
  Table() : x(Rows), a(Rows), b(Rows)
  {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> value(-10.0, 10.0);
    for (size_t i = 0; i < Rows; ++i) {
      x[i] = value(random);
      a[i] = value(random);
      b[i] = value(random);
    }
  }
};

// Built on the first call, which both benchmarks make before their timed loops, so filling the
// columns is not measured.
const Table &table()
{
  static const Table t;
  return t;
}

void PlainCpp(benchmark::State &state)
{
  const Table &t = table();
  for (auto _ : state) {
    double sum = 0;
    for (size_t i = 0; i < Rows; ++i) {
      const double s = std::sin(t.x[i]);
      // With s = 0.5, a = 3 and b = -1 the row adds 2 * 0.25 - 3 = -2.5.
      sum += 2 * std::pow(s, 2.0) - (t.a[i] > t.b[i] ? t.a[i] : t.b[i]);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(int64_t(state.iterations() * Rows));
}
BENCHMARK(PlainCpp)->Unit(benchmark::kMillisecond)->UseRealTime();

void FastRun(benchmark::State &state)
{
  const Table &t = table();
  // Captured by reference in the callback and advanced by the timed loop, so the callback reads
  // whichever row the loop has reached.
  size_t row = 0;
  TRPNEquation eq;
  eq.OnGetConstant = [&t, &row](const QString &name, double &value) {
    if (name == u"x")
      value = t.x[row];
    else if (name == u"a")
      value = t.a[row];
    else if (name == u"b")
      value = t.b[row];
    else
      return -1;
    return 0;
  };
  // Prepared once outside the timed loop, so only the per-row work counts.
  if (eq.Prepare(QStringLiteral("2*SIN(x)^2-MAX(a,b)")) != 0) {
    state.SkipWithError("formula did not prepare");
    return;
  }
  for (auto _ : state) {
    double sum = 0;
    for (row = 0; row < Rows; ++row) {
      // Must come before FastRun, or the formula would use the previous row's values.
      eq.RecreateConstants(QString());
      double r = 0;
      eq.FastRun(r);
      sum += r;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(int64_t(state.iterations() * Rows));
}
BENCHMARK(FastRun)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
