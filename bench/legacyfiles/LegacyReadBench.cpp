// Legacy test files with many keys or sections: the read must grow with the file, not with the
// square of its counts.
#include "ClassicTestFileReader.h"
#include "DaneSondowania.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace
{

QByteArray lines(const QStringList &list)
{
  return list.join(QStringLiteral("\r\n")).toLatin1() + "\r\n";
}

// Old zero-reading records: n records of n channels each, about 3,000 keys for n = 1500.
QByteArray zeroReadingFile(int n)
{
  QStringList out{"[TEST]",       "File version=CPD-003", "[CHANNELS]",
                  "Channels=1,2", "[ZERO TESTS]",         QStringLiteral("Count=%1").arg(n)};
  for (int i = 0; i < n; ++i)
    out << QStringLiteral("Count%1=%2").arg(i).arg(n) << QStringLiteral("Channel%1%2=1").arg(i).arg(i % 10);
  out << "[DATA]";
  for (int r = 0; r < 1000; ++r)
    out << QStringLiteral("D:%1,1:%2,2:0.1").arg(r / 100.0).arg(r * 0.01);
  return lines(out);
}

// A damaged file of many small sections.
QByteArray manySectionsFile(int sections)
{
  QStringList out{"[TEST]", "File version=CPD-005", "[CHANNELS]", "Channels=1"};
  for (int i = 0; i < sections; ++i)
    out << QStringLiteral("[S%1]").arg(i) << QStringLiteral("K=%1").arg(i);
  out << "[DATA]"
      << "D:0.10,1:1";
  return lines(out);
}

void readFile(benchmark::State &state, const QByteArray &bytes)
{
  QTemporaryDir dir;
  const QString fileName = dir.filePath(QStringLiteral("t.cpd"));
  QFile f(fileName);
  f.open(QIODevice::WriteOnly);
  f.write(bytes);
  f.close();
  TTestRecordContext context;
  for (auto _ : state) {
    TDaneSondowania test(&context);
    benchmark::DoNotOptimize(ReadClassicTestFile(test, fileName, false));
  }
  state.counters["bytes"] = double(bytes.size());
}

void BM_OldZeroReadings3000Keys(benchmark::State &state)
{
  readFile(state, zeroReadingFile(1500));
}

void BM_FiftyThousandSections(benchmark::State &state)
{
  readFile(state, manySectionsFile(50000));
}

} // namespace

BENCHMARK(BM_OldZeroReadings3000Keys)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FiftyThousandSections)->Unit(benchmark::kMillisecond);
