// The hole selection's listing of a folder of 2,000 test files against reading each file's
// summary in a bare loop over names found beforehand, timed side by side in one run. The listing's
// longest gap between two progress calls is how long the window's event loop waits at most
// meanwhile. The 1-minute load average is reported beside the figures, since other work shares
// the machine.
#include "DaneSondowania.h"
#include "DaneSondowaniaInOut.h"
#include "HeaderField.h"
#include "Kanal.h"
#include "PairedTiming.h"
#include "TestFolderListing.h"
#include "TestHeader.h"
#include "TestLists.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>

namespace
{

double loadAverage()
{
  QFile f(QStringLiteral("/proc/loadavg"));
  return f.open(QIODevice::ReadOnly) ? f.readLine().split(' ').value(0).toDouble() : -1;
}

constexpr int FileCount = 2000;

// A folder of copies of one test of 500 rows and three channels.
struct Folder {
  QTemporaryDir dir;
  QStringList files;
  Folder()
  {
    TDaneSondowania test;
    test.SetCount(0);
    test.Glebokosc()->SetCount(500);
    for (int c = 1; c <= 3; ++c)
      test.NewChannel(c);
    for (int i = 0; i < 500; ++i) {
      test.Glebokosc()->SetValue(i, 0.02 * (i + 1));
      for (int c = 1; c <= 3; ++c)
        test.GetChannel(c)->SetValue(i, i * c * 0.5);
    }
    test.Header->GetField(100)->SetValue(QStringLiteral("CPT"));
    test.Header->GetField(208)->SetNativeValue(100);
    test.Header->GetField(209)->SetNativeValue(200);
    test.Header->GetField(204)->SetNativeValue(12);
    const QString first = dir.filePath(QStringLiteral("t0000.xcpd"));
    TDaneSondowaniaInOut::SaveToFile(first, &test);
    for (int i = 1; i < FileCount; ++i)
      QFile::copy(first, dir.filePath(QStringLiteral("t%1.xcpd").arg(i, 4, 10, QLatin1Char('0'))));
    files = TestFilesOf(dir.path());
  }
};

void BM_ListFolderAgainstBareSummaries(benchmark::State &state)
{
  static Folder folder;
  using clock = std::chrono::steady_clock;
  double longestGap = 0;
  std::size_t listed = 0;
  benchpair::run(
      state,
      [&] {
        std::vector<TFolderTest> tests;
        TFolderListingHooks hooks;
        clock::time_point last = clock::now();
        hooks.Progress = [&](int, int) {
          const clock::time_point now = clock::now();
          longestGap = std::max(longestGap, std::chrono::duration<double, std::milli>(now - last).count());
          last = now;
          return true;
        };
        ListTestFolder(folder.dir.path(), tests, hooks);
        listed = tests.size();
        benchmark::DoNotOptimize(tests.data());
      },
      [&] {
        for (const QString &file : folder.files) {
          TDaneSondowaniaFileInfo info;
          TDaneSondowaniaInOut::LoadFileInfo(&info, file);
          benchmark::DoNotOptimize(info.Z);
        }
      });
  state.counters["files"] = double(listed);
  state.counters["longest_gap_ms"] = longestGap;
  state.counters["load_1min"] = loadAverage();
}
BENCHMARK(BM_ListFolderAgainstBareSummaries)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
