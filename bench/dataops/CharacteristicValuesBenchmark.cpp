// Characteristic values over 200 tests of 3,000 readings and 10 channels with 12 symbol layers
// each: loading the files as the dialog does, the group calculation of 6 parameters, the
// per-layer calculation, and writing the results and statistics workbooks. The group calculation
// is set against a bare loop that makes one pass over each group's pooled readings.
#include "CPTStatistics.h"
#include "CPT_CFG.h"
#include "CharacteristicValues.h"
#include "CharacteristicValuesResults.h"
#include "DaneSondowania.h"
#include "DaneSondowaniaInOut.h"
#include "GlobalObjects.h"
#include "Kanal.h"
#include "ListaKlasyfikacji.h"
#include "SoilBar.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "../PairedTiming.h"

#include <algorithm>
#include <cmath>

namespace
{

// Writes synthetic test files to a temporary folder once, loads them into one shared project, and
// times each stage of the statistics on that data. The fixture also installs the global settings
// and classification list that the rest relies on, so it has to exist before a file is read. The
// calculation benchmarks reuse the shared project, while the loading benchmark starts a new one
// per iteration. The workbook benchmark calculates before its timed loop, leaving only the
// building and writing of results inside it.
constexpr int kTests = 200, kRows = 3000, kChannels = 10, kLayers = 12;

// Several globals are pointed at members of this object, so it must live as long as the code that
// uses them. The temporary folder is declared first and is therefore removed last.
struct Fixture {
  Fixture()
  {
    context.ChannelsSettings = &cfg.ChannelsSettings;
    SetGlobalTestRecordContext(&context);
    GlobalCFG = &cfg;
    TDaneSondowaniaInOut::SetSettings(&cfg);
    classes.InitMethods();
    ListaKlasyfikacji = &classes;
    const TClassification *method = classes.Get(0);
    for (int t = 0; t < kTests; ++t) {
      TDaneSondowania test;
      test.SetCount(kRows);
      for (int c = 1; c <= kChannels; ++c)
        test.NewChannel(c);
      for (int i = 0; i < kRows; ++i) {
        test.Glebokosc()->SetValue(i, 0.02 * (i + 1));
        // Values lie between 1 and 6 in steps of 0.05. Channel 1 of test 0 starts at 1 + 13 * 0.05
        // = 1.65, and the term t shifts the pattern so that the files differ.
        for (int c = 1; c <= kChannels; ++c)
          test.GetChannel(c)->SetValue(i, 1 + ((i * 7 + c * 13 + t) % 101) * 0.05);
      }
      test.GetHeaderField(100)->SetValue(QStringLiteral("CPT-%1").arg(t));
      test.SetMethodID(method->Number());
      // 0.02 * 3000 / 12 gives layers 5 thick. The last one starts at 55 and ends at 60, the depth
      // of the last reading.
      const double thickness = 0.02 * kRows / kLayers;
      for (int l = 0; l < kLayers; ++l) {
        TClassificationLayer *layer = test.SoilBar()->AppendLayer(-1);
        layer->Top = l * thickness;
        layer->Thickness = thickness;
        // The modulo starts again at the method's first soil when it has fewer than 12.
        layer->NrKlasy = method->Soils().Get(l % method->SoilCount())->Number;
        layer->GeoEngineerLayer = QStringLiteral("L%1").arg(l + 1);
      }
      // Called after the layers have their limits and names, and before the test is saved.
      test.SoilBar()->UpdateSymbolLayers();
      const QString path = dir.filePath(QStringLiteral("t%1.xcpd").arg(t));
      TDaneSondowaniaInOut::SaveToFile(path, &test);
      paths << path;
    }
    // These are pointers into cfg, so they stay usable only while the fixture exists. Six of the
    // ten channels are chosen.
    for (int c = 1; c <= 6; ++c)
      params.push_back(cfg.ChannelsSettings.GetByNumber(c));
  }

  QTemporaryDir dir;
  TCPT_CFG cfg;
  TTestRecordContext context;
  TListaKlasyfikacji classes;
  QStringList paths;
  std::vector<TCPTChannelSettings *> params;
};

Fixture &fixture()
{
  static Fixture f;
  return f;
}

dataops::TStatisticalProject &loaded()
{
  // Loaded on first use and then shared. The lambda calls fixture(), which finishes building
  // before this project does, so at exit the project is destroyed first.
  static dataops::TStatisticalProject project = [] {
    dataops::TStatisticalProject p;
    dataops::AddTestFiles(p, fixture().paths);
    return p;
  }();
  return project;
}

void Load(benchmark::State &state)
{
  Fixture &f = fixture();
  for (auto _ : state) {
    // A new project per iteration makes the files load from nothing each time. Releasing it at the
    // end of the pass is part of the measured time.
    dataops::TStatisticalProject project;
    state.counters["tests"] = dataops::AddTestFiles(project, f.paths);
  }
}
BENCHMARK(Load)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

// The least the group calculation must do: gather each group's readings into plain vectors and
// make one pass over every sample (sum, sum of squares, minimum, maximum).
double bareGroupLoopOnce(const dataops::TStatisticalProject &project,
                         const std::vector<TCPTChannelSettings *> &params, std::vector<double> &sample)
{
  // Collects each result so that the compiler cannot discard the loop whose time is wanted.
  double sink = 0;
  for (int g = 0; g < project.StatisicLayers.Count(); ++g) {
    const dataops::TStatisticLayer *group = project.StatisicLayers.Get(g);
    for (const TCPTChannelSettings *p : params) {
      // Clearing keeps the vector's capacity, so after the first passes the loop hardly allocates
      // and the time is mostly gathering and summing.
      sample.clear();
      for (const auto &file : group->Files)
        for (const TClassificationLayer *layer : file->Layers)
          file->Dane->ListDataValues(p->Number, sample, layer->Top, layer->Bottom());
      // Starting from the infinities lets the first reading replace both limits.
      double sum = 0, squares = 0, lo = HUGE_VAL, hi = -HUGE_VAL;
      for (double v : sample) {
        sum += v;
        squares += v * v;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
      }
      sink += sum + squares + lo + hi;
    }
  }
  return sink;
}

// The group calculation with the bare loop beside it in each iteration, for the ratio.
void GroupCalculation(benchmark::State &state)
{
  dataops::TStatisticalProject &project = loaded();
  // The parameters are not set when the project is loaded, so they are chosen here before
  // Calculate runs.
  project.SelectedParams = fixture().params;
  std::vector<double> sample;
  benchpair::run(
      state, [&] { project.Calculate(); },
      [&] { benchmark::DoNotOptimize(bareGroupLoopOnce(project, fixture().params, sample)); });
}
BENCHMARK(GroupCalculation)->Unit(benchmark::kMillisecond)->UseManualTime();

void BareGroupLoop(benchmark::State &state)
{
  dataops::TStatisticalProject &project = loaded();
  std::vector<double> sample;
  for (auto _ : state)
    benchmark::DoNotOptimize(bareGroupLoopOnce(project, fixture().params, sample));
}
BENCHMARK(BareGroupLoop)->Unit(benchmark::kMillisecond)->UseRealTime();

void PerLayerCalculation(benchmark::State &state)
{
  dataops::TStatisticalProject &project = loaded();
  // The reference is taken once, and each file is then calculated separately, without pooling
  // layers across files as the group calculation does.
  const auto &params = fixture().params;
  for (auto _ : state)
    for (int t = 0; t < project.Files.Count(); ++t)
      project.Files.Get(t)->CalculateCharacteristicValuesFormLayers(params, true);
}
BENCHMARK(PerLayerCalculation)->Unit(benchmark::kMillisecond)->UseRealTime();

void WriteWorkbooks(benchmark::State &state)
{
  Fixture &f = fixture();
  dataops::TStatisticalProject &project = loaded();
  // Both calculations are finished before the timed loop. The statistic object reads the files
  // itself and shares nothing with the project but the settings and classes.
  project.SelectedParams = f.params;
  project.Calculate();
  dataops::TCPTStatistic statistic(f.cfg, f.classes);
  statistic.AddFiles(f.paths);
  statistic.Calculate();
  for (auto _ : state) {
    dataops::TCharacteristicValuesResults results(project, f.cfg.ChannelsSettings, f.classes,
                                                  f.cfg.StatisticSettings.SelectedHeaderItems);
    results.ExportToExcel(f.dir.filePath("results.xls"));
    // Removing the previous workbook lets each export begin without an existing file at that path.
    QFile::remove(f.dir.filePath("stat.xls"));
    statistic.Export(f.dir.filePath("stat.xls"));
  }
}
BENCHMARK(WriteWorkbooks)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
