// Reading large INI-style files: legacy test files of thousands of keys, and damaged ones of tens
// of thousands of sections, must read in a time proportional to their size.
#include "IniFile.h"

#include <benchmark/benchmark.h>

namespace
{

// About 1 MB: sections of keysPerSection keys each, keys in mixed case as old writers left them,
// every tenth key repeated.
QString makeText(int keys, int keysPerSection)
{
  QString text;
  text.reserve(qsizetype(keys) * 11);
  for (int i = 0; i < keys; ++i) {
    if (i % keysPerSection == 0)
      text += QStringLiteral("[Section %1]\r\n").arg(i / keysPerSection);
    text += QStringLiteral("Key%1=%2\r\n").arg(i % keysPerSection).arg(i);
    if (i % 10 == 0)
      text += QStringLiteral("KEY%1=again\r\n").arg(i % keysPerSection);
  }
  return text;
}

void readEveryKey(benchmark::State &state, int keys, int keysPerSection)
{
  const QString text = makeText(keys, keysPerSection);
  for (auto _ : state) {
    IniFile ini;
    ini.loadFromText(text);
    qsizetype found = 0;
    for (int i = 0; i < keys; ++i)
      found += ini.readString(QStringLiteral("section %1").arg(i / keysPerSection),
                              QStringLiteral("key%1").arg(i % keysPerSection))
                   .size();
    benchmark::DoNotOptimize(found);
  }
  state.counters["characters"] = double(text.size()); // bytes of the 8-bit file
  state.counters["keys"] = keys;
}

void BM_HundredThousandKeysInOneHundredSections(benchmark::State &state)
{
  readEveryKey(state, 100000, 1000);
}

void BM_HundredThousandKeysInFiftyThousandSections(benchmark::State &state)
{
  readEveryKey(state, 100000, 2);
}

void BM_HundredThousandKeysInOneSection(benchmark::State &state)
{
  readEveryKey(state, 100000, 100000);
}

} // namespace

BENCHMARK(BM_HundredThousandKeysInOneHundredSections)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HundredThousandKeysInFiftyThousandSections)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HundredThousandKeysInOneSection)->Unit(benchmark::kMillisecond);
