// A 100,000-row delimited text file (depth and four channels) through the CSV reader with the
// stored layout, against a bare std::from_chars loop over the same numbers in the same run.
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
    layout.Separator = u';';
    layout.DecimalSeparator = u'.';
    layout.SkipFirst = 1;
    layout.SetColCount(5);
    for (int i = 0; i < 5; ++i)
      layout.Columns[size_t(i)] = {i == 4 ? 6 : i, 0};
    path = dir.filePath("big.csv");
    QByteArray text = "depth;qc;fs;u2;incl\r\n";
    char line[128];
    for (int i = 0; i < kCsvRows; ++i) {
      const int n =
          std::snprintf(line, sizeof line, "%.3f;%.3f;%.4f;%.4f;%.2f\r\n", 0.02 * (i + 1),
                        5 + (i % 97) * 0.131, 0.01 + (i % 13) * 0.003, 0.1 + (i % 31) * 0.01, (i % 7) * 0.1);
      text.append(line, n);
    }
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(text);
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
