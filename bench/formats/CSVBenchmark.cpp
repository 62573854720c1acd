// A 100,000-row delimited text file (depth and four channels) through the CSV reader with the
// stored layout, against a bare std::from_chars loop over the same numbers in the same run.
#include "BenchCsvFile.h"
#include "CPT_CFG.h"
#include "CSVTextFile.h"
#include "DaneSondowania.h"
#include "GlobalObjects.h"
#include "ImportMappingLists.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "../PairedTiming.h"

#include <charconv>
#include <cstdio>

namespace
{

constexpr int kCsvRows = 100000;

struct CsvFile {
  CsvFile()
  {
    context.ChannelsSettings = &cfg.ChannelsSettings;
    SetGlobalTestRecordContext(&context);
    GlobalCFG = &cfg;
    SetBenchCsvLayout(layout);
    path = dir.filePath("big.csv");
    WriteBenchCsvFile(path, kCsvRows);
  }
  QTemporaryDir dir;
  TCPT_CFG cfg;
  TTestRecordContext context;
  TCSVSettings layout;
  QString path;
};

CsvFile &csvFile()
{
  static CsvFile f;
  return f;
}

bool readCsvOnce(CsvFile &f)
{
  TDaneSondowania test(&f.context);
  test.ZwolnijKanaly();
  return ReadCSVFile(f.path, test, false, f.layout) && test.Count() == kCsvRows;
}

double bareFromCharsOnce(CsvFile &f)
{
  QFile file(f.path);
  file.open(QIODevice::ReadOnly);
  const QByteArray bytes = file.readAll();
  const char *p = bytes.constData() + bytes.indexOf('\n') + 1;
  const char *end = bytes.constData() + bytes.size();
  double sum = 0;
  while (p < end) {
    double v = 0;
    const auto r = std::from_chars(p, end, v);
    sum += v;
    p = r.ptr == p ? p + 1 : r.ptr;
  }
  return sum;
}

// The reader, with the bare loop beside it in each iteration for the ratio.
void BM_CSV_Reader(benchmark::State &state)
{
  CsvFile &f = csvFile();
  benchpair::run(
      state,
      [&] {
        if (!readCsvOnce(f))
          state.SkipWithError("CSV read failed");
      },
      [&] { benchmark::DoNotOptimize(bareFromCharsOnce(f)); });
}

void BM_CSV_BareFromChars(benchmark::State &state)
{
  CsvFile &f = csvFile();
  for (auto _ : state)
    benchmark::DoNotOptimize(bareFromCharsOnce(f));
}

} // namespace

BENCHMARK(BM_CSV_Reader)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_CSV_BareFromChars)->Unit(benchmark::kMillisecond)->UseRealTime();
