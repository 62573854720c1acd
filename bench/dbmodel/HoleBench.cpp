// The profile check of 10,000 shuffled layers beside a std::stable_sort of the same depth pairs with
// one neighbour pass, and the hole file of 200 layers with 10 properties each beside the same
// elements written directly with the XML DOM. Compare the pairs of one run.
#include "../PairedTiming.h"
#include "Dictionaries.h"
#include "Hole.h"
#include "HoleExportSettings.h"
#include "PropertyDefinitions.h"
#include "SoilStandards.h"
#include "XmlDom.h"
#include "XmlValues.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

namespace
{

// Measures the layer check and the XML export of THole against minimal code for the same kind of
// work. World owns the soil standards, property definitions and dictionaries, and refs() passes
// their addresses to each hole, so the single static World must outlive the holes built from it.
// The layer check and its sort run as a pair inside one benchmark, with a new hole and an unsorted
// copy prepared for each iteration. The two XML writers are separate benchmarks, each building and
// serialising a whole document per iteration.
struct World {
  TPropertyDefinitions properties{true};
  TSoilStandards standards;
  TDBDictionaryList dictionaries;
  // Standard 1 with soil 10 is what fileHole refers to, and the names PN and Sand are repeated as
  // literals in BM_HoleFile_DirectDom; change them together.
  World()
  {
    TSoilStandard *standard = standards.Add(std::make_unique<TSoilStandard>(1, 0, nullptr, nullptr, nullptr));
    standard->SetStandardName("PN");
    standard->AddSoil(10)->SetName("Sand");
  }
  THoleDictionaries refs()
  {
    THoleDictionaries d;
    d.aSoilStandards = &standards;
    d.aPropertiesDefinitions = &properties;
    d.aDBDictionaries = &dictionaries;
    return d;
  }
};

World &world()
{
  static World w;
  return w;
}

constexpr int kLayers = 10'000;

// Layer i spans i * 0.5 to (i + 1) * 0.5, for example 1.5 to 2 for i = 3. Multiples of one half
// are exact in a double, so once sorted, each floor equals the next top exactly. The fixed seed
// repeats the same order from run to run.
std::vector<std::pair<double, double>> shuffledProfile()
{
  std::vector<std::pair<double, double>> layers;
  for (int i = 0; i < kLayers; ++i)
    layers.emplace_back(i * 0.5, (i + 1) * 0.5);
  std::shuffle(layers.begin(), layers.end(), std::mt19937(5));
  return layers;
}

// Each iteration checks a freshly built hole (built untimed), then sorts a copy of the same pairs.
void BM_CheckLayers(benchmark::State &state)
{
  const auto profile = shuffledProfile();
  const std::vector<int> standards{1};
  std::unique_ptr<THole> hole;
  std::vector<std::pair<double, double>> work;
  benchpair::run(
      state,
      [&] {
        // Frees the previous hole before the next is built, so two holes of 10,000 layers never
        // exist at once.
        hole.reset();
        hole = std::make_unique<THole>(&standards, world().refs());
        for (auto [top, floor] : profile) {
          TLayer *layer = hole->Layers.AddLayer();
          layer->SetTop(top);
          layer->SetFloor(floor);
        }
        // The reference sorts this copy in place, so it must be shuffled again for each iteration;
        // otherwise later rounds would sort sorted data.
        work = profile;
      },
      [&] { benchmark::DoNotOptimize(hole->Layers.CheckLayers()); },
      [&] {
        // Pairs compare by top first and by floor only when the tops are equal.
        std::stable_sort(work.begin(), work.end());
        bool ok = true;
        // Neighbours join when the upper floor and the next top differ by at most 0.001. Starting
        // at 1 keeps i - 1 valid and makes an empty or single-layer profile pass. The loop visits
        // all layers even after a mismatch.
        for (std::size_t i = 1; i < work.size(); ++i)
          ok = ok && std::fabs(work[i - 1].second - work[i].first) <= 0.001;
        // Without this the result would be unused and the compiler could remove the pass.
        benchmark::DoNotOptimize(ok);
      });
}
BENCHMARK(BM_CheckLayers)->UseManualTime()->Unit(benchmark::kMillisecond);

constexpr int kFileLayers = 200;
const int kProperties[] = {6, 8, 10, 11, 13, 43, 49, 64, 81, 63}; // ten numbers a layer

// Layer i spans i to i + 1, and property id gets i + id / 100, so property 43 of layer 2 holds
// 2.43.
std::unique_ptr<THole> fileHole()
{
  const std::vector<int> standards{1};
  auto hole = std::make_unique<THole>(&standards, world().refs());
  hole->HoleID = 1;
  hole->HoleName()->SetValue("B-1");
  for (int i = 0; i < kFileLayers; ++i) {
    TLayer *layer = hole->Layers.AddLayer();
    layer->SetTop(i);
    layer->SetFloor(i + 1);
    layer->SetSoilID(0, 10);
    for (int id : kProperties)
      layer->SetNumber(id, i + id / 100.0);
  }
  return hole;
}

void BM_HoleFile_Hole(benchmark::State &state)
{
  // The hole is built once, before the loop, so only creating the document, filling it and turning
  // it into bytes is timed.
  auto hole = fileHole();
  THoleExportSettings settings(1);
  for (auto _ : state) {
    xml::Document document;
    hole->SaveToXML(document.createRoot(QStringLiteral("BrevandHole")), settings);
    benchmark::DoNotOptimize(document.saveToData());
  }
}
BENCHMARK(BM_HoleFile_Hole)->Unit(benchmark::kMicrosecond);

// The same elements and attributes written by hand from plain arrays.
void BM_HoleFile_DirectDom(benchmark::State &state)
{
  struct Layer {
    double top, bottom;
    double values[4];
  };
  std::vector<Layer> layers;
  // The four values stand in the same order as the IDs in written below, and their decimals repeat
  // the ID: i + 0.81 belongs to 81. Reordering one list without the other would pair values with
  // wrong IDs.
  for (int i = 0; i < kFileLayers; ++i)
    layers.push_back({double(i), double(i + 1), {i + 0.81, i + 0.43, i + 0.64, i + 0.10}});
  const int written[] = {81, 43, 64, 10};
  // A new document in each iteration, as in BM_HoleFile_Hole, so building the tree is timed along
  // with serialising it.
  for (auto _ : state) {
    xml::Document document;
    xml::Element *root = document.createRoot(QStringLiteral("BrevandHole"));
    xmlv::writeInt(root, QStringLiteral("ID"), 1);
    xmlv::writeText(root, QStringLiteral("DbID"), QStringLiteral("{00000000-0000-0000-0000-000000000000}"));
    xml::Element *header = root->addChild(QStringLiteral("Header"));
    header->addChild(QStringLiteral("Project"));
    xml::Element *hole = header->addChild(QStringLiteral("Hole"));
    xml::Element *name = hole->addChild(QStringLiteral("Header"));
    xmlv::writeInt(name, QStringLiteral("ID"), 100);
    xmlv::writeText(name, QStringLiteral("Value"), QStringLiteral("B-1"));
    xml::Element *list = root->addChild(QStringLiteral("Layers"));
    for (const Layer &layer : layers) {
      xml::Element *e = list->addChild(QStringLiteral("Layer"));
      xmlv::writeInt(e, QStringLiteral("ID"), -1);
      xmlv::writeFloat(e, QStringLiteral("Top"), layer.top);
      xmlv::writeFloat(e, QStringLiteral("Bottom"), layer.bottom);
      xmlv::writeInt(e, QStringLiteral("SoilType"), 0);
      xmlv::writeInt(e, QStringLiteral("SoilID"), 10);
      xml::Element *parameters = e->addChild(QStringLiteral("Parameters"));
      for (int k = 0; k < 4; ++k) {
        xml::Element *p = parameters->addChild(QStringLiteral("Parameter"));
        xmlv::writeInt(p, QStringLiteral("ID"), written[k]);
        xmlv::writeFloat(p, QStringLiteral("Value"), layer.values[k]);
      }
    }
    // addChild returns the element it created, so the chained call puts Standard inside
    // SoilStandards and not beside it.
    root->addChild(QStringLiteral("SoilStandards"))->addChild(QStringLiteral("Standard"))->setText("PN");
    xml::Element *soil = root->addChild(QStringLiteral("Soils"))->addChild(QStringLiteral("SoilType"));
    xmlv::writeInt(soil, QStringLiteral("ID"), 10);
    xmlv::writeText(soil, QStringLiteral("Name"), QStringLiteral("Sand"));
    // Serialised inside the loop as on the other side; keeping the result stops the call from
    // being optimised away.
    benchmark::DoNotOptimize(document.saveToData());
  }
}
BENCHMARK(BM_HoleFile_DirectDom)->Unit(benchmark::kMicrosecond);

} // namespace
