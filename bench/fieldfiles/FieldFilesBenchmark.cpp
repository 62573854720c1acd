// Reading a 100,000-row Geotech file against the least any reader must do: a bare std::from_chars
// loop over the same 500,000 numbers, both in the same run on the same machine.
#include "DaneSondowania.h"
#include "GeotechPaganiFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "../PairedTiming.h"

#include <charconv>
#include <cstdio>
#include <memory>
#include <vector>

namespace
{

constexpr int kRows = 100000;

struct Files {
  Files()
  {
    path = dir.filePath("big.cpt");
    QByteArray text = "GEOTECH\r\n$\r\nHA=1,HK=BENCH\r\n#\r\n";
    char line[160];
    for (int i = 0; i < kRows; ++i) {
      const int n =
          std::snprintf(line, sizeof line, "D=%.2f,QC=%.3f,FS=%.1f,U=%.1f,B=%.1f", i * 0.02,
                        1 + (i % 997) * 0.013, 10 + (i % 331) * 0.7, 50 + (i % 113) * 1.9, 19.5 + (i % 7));
      text.append(line, n).append("\r\n");
      // The numbers alone, for the bare loop.
      numbers.append(line + 2, n - 2).append(',');
    }
    text += "#$\r\n";
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
      f.write(text);
    numbers.replace("QC=", "").replace("FS=", "").replace("U=", "").replace("B=", "");
  }
  QTemporaryDir dir;
  QString path;
  QByteArray numbers;
};

Files &files()
{
  static Files f;
  return f;
}

bool readGeotechOnce(const Files &f)
{
  TDaneSondowania test;
  test.FileName = f.path;
  return ReadGeotechFile(test) && test.Count() == kRows;
}

bool bareFromCharsOnce(const Files &f)
{
  // The file is read from disk too, as the reader must.
  QFile file(f.path);
  file.open(QIODevice::ReadOnly);
  benchmark::DoNotOptimize(file.readAll().size());
  const char *p = f.numbers.constData();
  const char *end = p + f.numbers.size();
  std::vector<double> values;
  values.reserve(kRows * 5);
  while (p < end) {
    double v = 0;
    const auto r = std::from_chars(p, end, v);
    values.push_back(v);
    p = r.ptr + 1;
  }
  benchmark::DoNotOptimize(values.data());
  return values.size() == size_t(kRows) * 5;
}

// The reader (with the making and freeing of its test record, a few microseconds) and the bare
// loop beside it in each iteration, for the ratio.
void GeotechReader(benchmark::State &state)
{
  Files &f = files();
  benchpair::run(
      state,
      [&] {
        if (!readGeotechOnce(f))
          state.SkipWithError("the Geotech file did not read");
      },
      [&] {
        if (!bareFromCharsOnce(f))
          state.SkipWithError("wrong number count");
      });
  state.SetItemsProcessed(state.iterations() * kRows * 5);
}
BENCHMARK(GeotechReader)->Unit(benchmark::kMillisecond)->UseManualTime();

void BareFromChars(benchmark::State &state)
{
  Files &f = files();
  for (auto _ : state)
    if (!bareFromCharsOnce(f))
      state.SkipWithError("wrong number count");
  state.SetItemsProcessed(state.iterations() * kRows * 5);
}
BENCHMARK(BareFromChars)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
