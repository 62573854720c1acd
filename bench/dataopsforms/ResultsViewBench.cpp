// Filling the characteristic-values results view over 200 tests of 3,000 readings with 12 symbol
// layers and 6 calculated parameters, beside building the results workbook it shows, same run:
// refilled (the grids kept) and filled first (the grids made, as the dialog opens).
#include "CPT_CFG.h"
#include "CharacteristicValues.h"
#include "CharacteristicValuesResults.h"
#include "DaneSondowania.h"
#include "GlobalObjects.h"
#include "ListaKlasyfikacji.h"
#include "SoilBar.h"
#include "UserInteraction.h"
#include "WorkbookView.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include "../PairedTiming.h"
#include "OffscreenApplication.h"

#include <memory>

namespace
{

// Readings sit 0.02 apart, so 3000 of them reach a depth of 60, and 12 layers of 5 cover that
// depth exactly.
constexpr int kTests = 200, kRows = 3000, kChannels = 10, kLayers = 12;

// The addresses of answers, context and classes are handed to program-wide pointers, and context
// points on into cfg. The fixture must therefore outlive every use of them, which the static in
// resultsFixture() provides.
struct ResultsFixture {
  ResultsFixture()
  {
    StartOffscreenApplication<QApplication>("Sondrel");
    ::ui::setCurrent(&answers);
    context.ChannelsSettings = &cfg.ChannelsSettings;
    SetGlobalTestRecordContext(&context);
    classes.InitMethods();
    ListaKlasyfikacji = &classes;
    const TClassification *method = classes.Get(0);
    for (int t = 0; t < kTests; ++t) {
      auto test = std::make_unique<TDaneSondowania>();
      test->SetCount(kRows);
      for (int c = 1; c <= kChannels; ++c)
        test->NewChannel(c);
      for (int i = 0; i < kRows; ++i) {
        test->Glebokosc()->SetValue(i, 0.02 * (i + 1));
        // Values run through 101 levels from 1 to 6 and vary with row, channel and test: row 0 of
        // channel 1 in test 0 gets 1 + 13 * 0.05 = 1.65.
        for (int c = 1; c <= kChannels; ++c)
          test->GetChannel(c)->SetValue(i, 1 + ((i * 7 + c * 13 + t) % 101) * 0.05);
      }
      test->GetHeaderField(100)->SetValue(QStringLiteral("CPT-%1").arg(t));
      test->FileName = QStringLiteral("/data/t%1.xcpd").arg(t);
      test->SetMethodID(method->Number());
      const double thickness = 0.02 * kRows / kLayers;
      // Layers lie end to end: layer 0 spans 0 to 5 and layer 11 spans 55 to 60, the depth of the
      // last reading.
      for (int l = 0; l < kLayers; ++l) {
        TClassificationLayer *layer = test->SoilBar()->AppendLayer(-1);
        layer->Top = l * thickness;
        layer->Thickness = thickness;
        // The remainder reuses the method's soils from the start when it has fewer than 12, so the
        // method needs at least one.
        layer->NrKlasy = method->Soils().Get(l % method->SoilCount())->Number;
        layer->GeoEngineerLayer = QStringLiteral("L%1").arg(l + 1);
      }
      test->SoilBar()->UpdateSymbolLayers();
      // The project takes ownership here and test is null afterwards, so everything about a test
      // has to be set before this line.
      project.AddFile(std::move(test));
    }
    // Parameters 1 to 6 are among the 10 channels every test was given. They have to be selected
    // before Calculate() runs.
    for (int c = 1; c <= 6; ++c)
      project.SelectedParams.push_back(cfg.ChannelsSettings.GetByNumber(c));
    project.Calculate();
  }
  ::ui::ScriptedInteraction answers;
  TCPT_CFG cfg;
  TTestRecordContext context;
  TListaKlasyfikacji classes;
  dataops::TStatisticalProject project;
};

// Built on the first call and then shared, so the costly filling happens once and outside the
// measured lambdas.
ResultsFixture &resultsFixture()
{
  static ResultsFixture f;
  return f;
}

// Ours: the view filled from the results; yardstick: the results workbook built from the project.
void ResultsViewFill(benchmark::State &state)
{
  ResultsFixture &f = resultsFixture();
  const dataops::TCharacteristicValuesResults results(f.project, f.cfg.ChannelsSettings, f.classes,
                                                      f.cfg.StatisticSettings.SelectedHeaderItems);
  // Declared outside the lambda, so from the second call on SetWorkbook() meets a view that
  // already has its grids.
  TWorkbookView view;
  benchpair::run(
      state,
      [&] {
        view.SetWorkbook(results.Workbook(), {results.RowCount(0), results.RowCount(1)});
      },
      [&] {
        dataops::TCharacteristicValuesResults built(f.project, f.cfg.ChannelsSettings, f.classes,
                                                    f.cfg.StatisticSettings.SelectedHeaderItems);
        benchmark::DoNotOptimize(built.RowCount(0));
      });
}
// With UseManualTime the library reports the times handed to the state, not its own clock;
// benchpair::run has to supply them.
BENCHMARK(ResultsViewFill)->Unit(benchmark::kMillisecond)->UseManualTime();

// The same with a new view each time: the grids are made as well, as when the dialog opens.
void ResultsViewFirstFill(benchmark::State &state)
{
  ResultsFixture &f = resultsFixture();
  const dataops::TCharacteristicValuesResults results(f.project, f.cfg.ChannelsSettings, f.classes,
                                                      f.cfg.StatisticSettings.SelectedHeaderItems);
  benchpair::run(
      state,
      [&] {
        // A local of the lambda, so making and destroying the view belong to each call.
        TWorkbookView view;
        view.SetWorkbook(results.Workbook(), {results.RowCount(0), results.RowCount(1)});
      },
      [&] {
        dataops::TCharacteristicValuesResults built(f.project, f.cfg.ChannelsSettings, f.classes,
                                                    f.cfg.StatisticSettings.SelectedHeaderItems);
        benchmark::DoNotOptimize(built.RowCount(0));
      });
}
BENCHMARK(ResultsViewFirstFill)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace
