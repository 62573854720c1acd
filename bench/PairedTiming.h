#pragma once
// Our code and its yardstick timed side by side, wall time, in every iteration of one benchmark.
// The iteration time is ours (register with UseManualTime); the counters give both times and their
// ratio, so the ratio comes from one run on one machine, whatever else the machine is doing.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

namespace benchpair
{

// prepare runs untimed before each iteration (to put back the data the last one changed).
template <typename Prepare, typename Ours, typename Yardstick>
void run(benchmark::State &state, Prepare &&prepare, Ours &&ours, Yardstick &&yardstick)
{
  using clock = std::chrono::steady_clock;
  double oursSeconds = 0, yardstickSeconds = 0;
  for (auto _ : state) {
    prepare();
    const auto t0 = clock::now();
    ours();
    const auto t1 = clock::now();
    yardstick();
    const auto t2 = clock::now();
    const double seconds = std::chrono::duration<double>(t1 - t0).count();
    oursSeconds += seconds;
    yardstickSeconds += std::chrono::duration<double>(t2 - t1).count();
    state.SetIterationTime(seconds);
  }
  const double n = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.counters["ours_ms"] = 1e3 * oursSeconds / n;
  state.counters["yardstick_ms"] = 1e3 * yardstickSeconds / n;
  state.counters["ratio"] = yardstickSeconds > 0 ? oursSeconds / yardstickSeconds : 0;
}

template <typename Ours, typename Yardstick>
void run(benchmark::State &state, Ours &&ours, Yardstick &&yardstick)
{
  run(
      state, [] {}, ours, yardstick);
}

} // namespace benchpair
