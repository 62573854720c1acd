// The group calculation of characteristic values over 100 stored holes of 50 layers each: loading
// the chosen holes, listing their geotechnical layers and the parameters of one of them, and the
// statistics of every parameter, timed beside loading the same holes from the same database
// headless. The bar: at most twice the yardstick.
#include "../PairedTiming.h"
#include "BenchBrevand.h"
#include "BrevandRun.h"
#include "BrevandSession.h"
#include "CharacteristicValues.h"
#include "DatabaseModule.h"
#include "Dictionaries.h"
#include "HeaderField.h"
#include "Hole.h"
#include "Layers.h"
#include "Projects.h"
#include "PropertyDefinitions.h"
#include "Samples.h"
#include "TabulonConfig.h"
#include "TabulonGlobals.h"
#include "UserInteraction.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

namespace
{

constexpr int Holes = 100, LayersPerHole = 50, GeoLayers = 5;
// The first of five consecutive IDs, 9001 to 9005. storeHole and the dictionary items below both
// count from it, so they must agree.
constexpr int GeoLayerIDs = 9001;

// Liquid limit and a few more numeric properties, read at every layer; the first two are also
// measured on one sample per layer.
const int ParameterIDs[] = {43, 42, 77, 81};

int storeProject(TBrevandSession &session)
{
  TTabulonGlobals &model = session.Model();
  auto project = std::make_unique<TDatabaseProject>(-1, &model.Config->ProjectHeaderFavorities,
                                                    model.ProjectHeaderTranslations.get(),
                                                    model.ProjectHeaderDictionaries.get());
  project->ProjectName()->SetValue("Group");
  // Later steps need the stored project, so a failed save ends the program with the module's own
  // message.
  if (!session.Module().SaveProject(project.get()))
    qFatal("the project was not stored: %s", qPrintable(session.Module().LastSaveError));
  // The ID is read after the save, since the project was made with -1, and before the move, which
  // leaves the pointer empty.
  const int id = project->ID;
  model.Projects->AddToDefault(std::move(project));
  return id;
}

int storeHole(TBrevandSession &session, int projectID, int index)
{
  TTabulonGlobals &model = session.Model();
  std::unique_ptr<THole> hole = session.NewHole(projectID);
  hole->HoleName()->SetValue(QString("G%1").arg(index, 3, 10, QChar('0')));
  std::vector<TParameter *> parameters;
  // An ID without a definition is skipped here; the check after the timing then finds fewer than
  // four parameters and stops the program.
  for (int id : ParameterIDs)
    if (TPropertyDefinition *definition = model.LayerProperties->GetPropertyByID(id))
      parameters.push_back(hole->Params.AddParameter(definition));
  for (int l = 0; l < LayersPerHole; ++l) {
    // Layers are 0.4 thick and adjoin: layer 0 runs from 0 to 0.4, layer 49 from 19.6 to 20.
    const double roof = l * 0.4, floor = roof + 0.4, middle = roof + 0.2;
    TLayer *layer = hole->Layers.AddLayer();
    layer->SetTop(roof);
    layer->SetFloor(floor);
    // Shifts the sequence by one for each hole: layer 4 of hole 3 gets 9001 + 7 % 5 = 9003. Each
    // geotechnical layer occurs ten times in every hole.
    layer->SetDictionaryID(79, GeoLayerIDs + (l + index) % GeoLayers);
    for (std::size_t p = 0; p < parameters.size(); ++p) {
      auto reading = std::make_unique<TParamValue>(QUuid(), parameters[p], hole.get());
      // The reading lies 0.1 below the top of the layer and the sample 0.2 below it, so both fall
      // inside the layer at different depths.
      reading->NativeDepth = roof + 0.1;
      // Values run from 10 to 32 and repeat exactly from run to run. Hole 2, layer 3, parameter 1
      // gives 10 + (14 + 9 + 1) % 23 = 11.
      reading->NativeValue = 10 + (index * 7 + l * 3 + int(p)) % 23;
      parameters[p]->AddValue(std::move(reading));
    }
    TSample *sample = hole->Samples.AddSample();
    sample->DepthField()->SetNativeValue(middle);
    // The minimum keeps the index valid when fewer than two parameters were found.
    for (std::size_t p = 0; p < std::min<std::size_t>(2, parameters.size()); ++p) {
      TSampleValue *value = sample->Values.AddValue();
      value->ParameterLink = parameters[p];
      value->NativeValue = 12 + (index * 5 + l + int(p)) % 17;
    }
  }
  if (!session.Module().SaveHoleToDatabase(hole.get()))
    qFatal("the hole was not stored: %s", qPrintable(session.Module().LastSaveError));
  session.Module().ClearHoleEditFlag(hole.get());
  // The hole object ends here and only its ID goes on, so both timed sides have to load it from
  // the database.
  return hole->HoleID;
}

void BM_GroupCharacteristicValues(benchmark::State &state)
{
  BenchBrevand program;
  // The inner block ends the store and the group, which work through the session, before program
  // is destroyed.
  TBrevandRun &run = *program.run;
  {
    TBrevandSession &session = run.Session();
    TTabulonGlobals &model = session.Model();
    if (!model.DBDictionaries->GetByID(79)) {
      auto fresh = std::make_unique<TDictionaryValues>(0);
      model.DBDictionaries->Append(79, "Geotechnical layer number", "", fresh);
    }
    // Looked up again, so that a dictionary already present and one just appended are filled in
    // the same way.
    TDictionaryValues *values = model.DBDictionaries->GetByID(79)->Dictionary();
    for (int g = 0; g < GeoLayers; ++g)
      values->AddItem(GeoLayerIDs + g, QString("GT %1").arg(g + 1), "");

    const int projectID = storeProject(session);
    std::vector<std::pair<int, QString>> chosen;
    for (int h = 0; h < Holes; ++h)
      chosen.emplace_back(storeHole(session, projectID, h), QString("G%1").arg(h));

    // The lambda holds the session by reference, so the session must outlive the store.
    TdbCharacteristicHoleStore store(session.Module(), [&session] { return session.NewHole(-1); });
    TGroupLayerCalculation group(store, *model.DBDictionaries);
    // Written inside the timed step and read after it: the results are used, and the last
    // iteration can be checked.
    std::size_t layersShown = 0, parametersShown = 0;
    double firstValue = 0;
    benchpair::run(
        state,
        [&] {
          // A fresh choice every time, so that every iteration loads its holes again.
          group.ClearHoles();
          group.AddHoles(chosen);
        },
        [&] {
          // Each stage feeds the next: the layers found give the first one, its parameters give
          // one request each, and the requests give the values.
          const std::vector<const TDictionaryValue *> geoLayers = group.CollectGeotechnicalLayers();
          if (geoLayers.empty())
            qFatal("no geotechnical layer found");
          const std::vector<TPropertyDefinition *> parameters = group.CollectParameters(geoLayers.front());
          std::vector<TParameterRequest> requests;
          for (TPropertyDefinition *parameter : parameters)
            requests.push_back({parameter, mvMeanEC7Minus, csFromExternalAndSamples});
          const std::vector<double> shown = group.Calculate(geoLayers.front(), requests);
          layersShown = geoLayers.size();
          parametersShown = shown.size();
          firstValue = shown.empty() ? 0 : shown.front();
        },
        [&] {
          // The yardstick loads the same IDs one by one, and each hole is freed before the next is
          // made.
          for (const auto &[id, name] : chosen) {
            std::unique_ptr<THole> hole = session.NewHole(-1);
            if (!session.Module().LoadHoleFromDatabase(hole.get(), id, false, true))
              qFatal("hole %d did not load", id);
            benchmark::DoNotOptimize(hole);
          }
        });
    // Five layers, four parameters and no message to the user are expected; with less, the time
    // would belong to a smaller calculation.
    if (layersShown != GeoLayers || parametersShown != std::size(ParameterIDs) || !program.user.shown.empty())
      qFatal("the calculation saw %zu layers, %zu parameters, %zu messages", layersShown, parametersShown,
             program.user.shown.size());
    state.counters["value"] = firstValue;
  }
}
// With manual time the library reports the time handed to the state instead of its own clock.
BENCHMARK(BM_GroupCharacteristicValues)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
