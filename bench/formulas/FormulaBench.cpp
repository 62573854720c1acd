// A prepared formula over the readings of three channels, against the same formula as plain C++.
#include "MathInterpreter.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <random>
#include <vector>

namespace
{

constexpr size_t Readings = 1000000;

struct Channels {
  std::vector<double> qc, fs, u2;
  Channels() : qc(Readings), fs(Readings), u2(Readings)
  {
    // The fixed seed repeats the same readings in every run, so timings are compared on equal
    // data.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> value(0.0, 30.0);
    for (size_t i = 0; i < Readings; ++i) {
      // One draw from 0 to 30 is scaled per column: fs stays below 0.3 and u2 below 3. No value is
      // negative, so fs + 1 is at least 1 and the square root is real.
      qc[i] = value(random);
      fs[i] = value(random) / 100;
      u2[i] = value(random) / 10;
    }
  }
};

const Channels &channels()
{
  static const Channels c;
  return c;
}

double plainLoop(const Channels &c)
{
  double sum = 0;
  // For qc = 10, fs = 0.25 and u2 = 2.25 a reading adds 10000 / 1.25 + 1.5 = 8001.5. The text
  // given to PrepareExpression must stay the same formula, or the comparison loses its meaning.
  for (size_t i = 0; i < Readings; ++i)
    sum += c.qc[i] * 1000 / (c.fs[i] + 1) + std::sqrt(c.u2[i]);
  return sum;
}

class PreparedFormula
{
public:
  PreparedFormula()
  {
    // The assignments come first, so the three names have values before their handles are asked
    // for and the expression is prepared.
    mi.Execute("qc = 0; fs = 0; u2 = 0");
    hqc = mi.GetVariableHandles("qc");
    hfs = mi.GetVariableHandles("fs");
    hu2 = mi.GetVariableHandles("u2");
    handle = mi.PrepareExpression("qc*1000/(fs+1)+sqrt(u2)");
  }
  // All three variables are set before each evaluation; one left out would keep the value of the
  // previous reading.
  double run(const Channels &c)
  {
    double sum = 0;
    for (size_t i = 0; i < Readings; ++i) {
      mi.SetVariablesByHandle(hqc, MathValue::fromReal(c.qc[i]));
      mi.SetVariablesByHandle(hfs, MathValue::fromReal(c.fs[i]));
      mi.SetVariablesByHandle(hu2, MathValue::fromReal(c.u2[i]));
      sum += mi.ExecutePreparedExpression(handle).realValue();
    }
    return sum;
  }

  // The same formula over the whole columns in one call.
  double runColumns(const Channels &c)
  {
    // Only the first call on an object allocates; later calls find the vector at the right size.
    out.resize(Readings);
    // Handles and column pointers are matched by position, so both lists must keep the same order.
    mi.ExecutePreparedExpressionOverColumns(handle, {hqc, hfs, hu2}, {c.qc.data(), c.fs.data(), c.u2.data()},
                                            Readings, out.data());
    double sum = 0;
    for (double v : out)
      sum += v;
    return sum;
  }

private:
  TMathInterpreter mi;
  std::vector<double> out;
  int hqc = 0, hfs = 0, hu2 = 0, handle = 0;
};

void BM_PlainCpp(benchmark::State &state)
{
  const Channels &c = channels();
  for (auto _ : state)
    benchmark::DoNotOptimize(plainLoop(c));
  // Counts readings, a million per iteration, so the report also gives readings per second.
  state.SetItemsProcessed(std::int64_t(state.iterations() * Readings));
}
BENCHMARK(BM_PlainCpp)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PreparedExpression(benchmark::State &state)
{
  const Channels &c = channels();
  // Prepared outside the loop, so that parsing the formula is not timed.
  PreparedFormula formula;
  for (auto _ : state)
    benchmark::DoNotOptimize(formula.run(c));
  state.SetItemsProcessed(std::int64_t(state.iterations() * Readings));
}
BENCHMARK(BM_PreparedExpression)->Unit(benchmark::kMillisecond)->UseRealTime();

// The plain loop and the interpreter in one run; the counter "ratio" is interpreter time over plain
// time.
template <typename Interpret> void againstPlain(benchmark::State &state, Interpret interpret)
{
  const Channels &c = channels();
  PreparedFormula formula;
  double plain = 0, interpreted = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(plainLoop(c));
    auto t1 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(interpret(formula, c));
    // t1 closes the plain time and opens the interpreter time, so both are taken side by side in
    // each iteration.
    auto t2 = std::chrono::steady_clock::now();
    plain += std::chrono::duration<double>(t1 - t0).count();
    interpreted += std::chrono::duration<double>(t2 - t1).count();
  }
  // Divides the totals, not the ratios of single iterations: plain times of 2 and 4 ms against 20
  // and 28 ms give 48 / 6 = 8.
  state.counters["ratio"] = interpreted / plain;
}

// Reading by reading.
void BM_InterpreterOverPlain(benchmark::State &state)
{
  againstPlain(state, [](PreparedFormula &f, const Channels &c) { return f.run(c); });
}
BENCHMARK(BM_InterpreterOverPlain)->Unit(benchmark::kMillisecond)->UseRealTime();

// Whole columns per call.
void BM_ColumnsOverPlain(benchmark::State &state)
{
  againstPlain(state, [](PreparedFormula &f, const Channels &c) { return f.runColumns(c); });
}
BENCHMARK(BM_ColumnsOverPlain)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
