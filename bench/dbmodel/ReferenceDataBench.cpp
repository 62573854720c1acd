// Lookups of property definitions by ID over the five built-in sets beside a std::unordered_map of
// the same IDs, and sorting 5,000 soils by components beside a std::stable_sort of precomputed
// keys of the same soils. Compare the pairs of one run.
#include "Dictionaries.h"
#include "PropertyDefinitions.h"
#include "SoilStandards.h"

#include <benchmark/benchmark.h>

#include <random>
#include <tuple>
#include <unordered_map>

namespace
{

// Compares ID lookup and component sorting in the reference data classes with standard containers
// and algorithms fed from the same data. Two static data sets, PropertySets and SoilData, are
// built once from fixed random seeds and then only read. The lookup pair walks the same list of
// queries, and the sort pair starts each iteration from the same unsorted order, restored while
// the timer is paused. Each side is a benchmark of its own, so the results are to be set side by
// side.
constexpr int kLookups = 100'000;
constexpr int kSoils = 5'000;

struct PropertySets {
  TPropertyDefinitions sets[5];
  // (set, property ID) in random order; one in ten IDs is not defined.
  std::vector<std::pair<int, int>> queries;

  PropertySets()
  {
    sets[0].CreateDefault();
    sets[1].CreateCPTParameters();
    sets[2].CreateDPTParameters();
    sets[3].CreateSieveParameters();
    sets[4].CreateVaneParameters();
    std::mt19937 random(7);
    queries.reserve(kLookups);
    // Every tenth query, 10,000 of the 100,000, asks for an ID from 2000 to 2099 to cover the
    // failed lookup; the others take the ID of a random entry of the chosen set. That set must not
    // be empty, since its Count() is the divisor.
    for (int i = 0; i < kLookups; ++i) {
      const int set = int(random() % 5);
      const TPropertyDefinitions &list = sets[set];
      const int id =
          i % 10 == 0 ? 2000 + int(random() % 100) : list.Get(int(random() % list.Count()))->PropertyID();
      queries.emplace_back(set, id);
    }
  }
};

// Both lookup benchmarks call this before their loop, so building the sets and queries is never
// timed.
const PropertySets &propertySets()
{
  static const PropertySets sets;
  return sets;
}

void BM_LookupByID_Definitions(benchmark::State &state)
{
  const PropertySets &data = propertySets();
  for (auto _ : state) {
    int found = 0;
    // Each hit adds 1 and each miss 0. The sum makes every lookup's result matter, so none can be
    // optimised away.
    for (auto [set, id] : data.queries)
      found += data.sets[set].GetPropertyByID(id) != nullptr;
    benchmark::DoNotOptimize(found);
  }
  // Reports lookups per second, so the two sides can be compared without dividing by the query
  // count.
  state.SetItemsProcessed(state.iterations() * kLookups);
}
BENCHMARK(BM_LookupByID_Definitions)->Unit(benchmark::kMicrosecond);

void BM_LookupByID_UnorderedMap(benchmark::State &state)
{
  const PropertySets &data = propertySets();
  // Filled before the timed loop, so only lookups are measured. The pointers refer to definitions
  // owned by the static sets, and emplace keeps the first entry if an ID occurs twice.
  std::unordered_map<int, const TPropertyDefinition *> maps[5];
  for (int s = 0; s < 5; ++s)
    for (int i = 0; i < data.sets[s].Count(); ++i)
      maps[s].emplace(data.sets[s].Get(i)->PropertyID(), data.sets[s].Get(i));
  for (auto _ : state) {
    int found = 0;
    for (auto [set, id] : data.queries)
      found += maps[set].find(id) != maps[set].end();
    benchmark::DoNotOptimize(found);
  }
  state.SetItemsProcessed(state.iterations() * kLookups);
}
BENCHMARK(BM_LookupByID_UnorderedMap)->Unit(benchmark::kMicrosecond);

// 5,000 soils with one to four components out of 40, genesis values on three levels and
// chronostratigraphy, names drawn from a small vocabulary so that later keys decide often.
struct SoilData {
  // The three dictionaries are declared before standard because its initializer takes their
  // addresses; they are also destroyed after it.
  TDictionaryValues stages{0};
  TDictionaryValues genesis{0};
  TDictionaryValues chrono{0};
  TSoilStandard standard{1, 0, &stages, &genesis, &chrono};

  SoilData()
  {
    // Components get even IDs from 2 to 80 with SpecialValue falling from 40 to 1: i = 3 gives ID
    // 6 and SpecialValue 38. Ordering by SpecialValue is thus the reverse of ordering by ID.
    for (int i = 1; i <= 40; ++i)
      stages.AddItem(i * 2, QStringLiteral("Component %1").arg(i), QString())->SpecialValue = 41 - i;
    for (int i = 0; i < 10; ++i) {
      TDictionaryValue *top = genesis.AddItem(1000 + i, QStringLiteral("Genesis %1").arg(i), QString());
      for (int j = 0; j < 5; ++j) {
        auto child = std::make_unique<TDictionaryValue>(2000 + i * 10 + j, QStringLiteral("Sub %1").arg(j),
                                                        QString(), 0, nullptr);
        // The raw pointer is taken before ownership moves to top, because child is null after the
        // move and the third level still has to be attached. For i = 3 and j = 2 the chain is
        // 1003, 2032, 5032.
        TDictionaryValue *sub = child.get();
        top->Add(std::move(child));
        sub->Add(std::make_unique<TDictionaryValue>(5000 + i * 10 + j, QStringLiteral("Deep %1").arg(j),
                                                    QString(), 0, nullptr));
      }
    }
    for (int i = 0; i < 20; ++i)
      chrono.AddItem(3000 + i, QStringLiteral("Age %1").arg(i), QString());
    std::mt19937 random(11);
    for (int s = 0; s < kSoils; ++s) {
      TSoilType *soil = standard.AddSoil(s + 1);
      soil->SetName(QStringLiteral("Soil %1").arg(random() % 50));
      std::vector<int> components;
      const int count = 1 + int(random() % 4);
      for (int c = 0; c < count; ++c)
        components.push_back(int(random() % 90)); // some IDs are not in the dictionary
      soil->SetSoilCategories(components);
      const int g = int(random() % 3);
      // Picks one of the three levels. Below the top level only IDs whose last digit is 0 to 4
      // exist, so 2032 is found and 2037 is not, and unresolved values take part in the sort too.
      soil->SetSedimentationID(g == 0 ? 1000 + int(random() % 10)
                                      : (g == 1 ? 2000 + int(random() % 100) : 5000 + int(random() % 100)));
      // IDs 3020 to 3024 have no entry in chrono, so some soils refer to a missing age.
      soil->SetChronoID(3000 + int(random() % 25));
      // Exactly one soil, the one at index 2500, is marked Unknown.
      soil->Unknown = s == kSoils / 2;
    }
  }
};

const SoilData &soilData()
{
  static const SoilData data;
  return data;
}

void BM_SortSoilsByComponents(benchmark::State &state)
{
  const SoilData &data = soilData();
  TSoilStandard copy(1, 0, nullptr, nullptr, nullptr);
  for (auto _ : state) {
    // The sort changes copy in place, so the unsorted soils are put back for each iteration, with
    // the timer stopped.
    state.PauseTiming();
    copy.Assign(&data.standard);
    // The copy was constructed with null dictionaries; the sort by components is given the shared
    // ones here, after Assign, so that it can look up the IDs.
    copy.SoilStages = &data.stages;
    copy.Sedimentations = &data.genesis;
    copy.Chrono = &data.chrono;
    state.ResumeTiming();
    copy.SortBy(ssComponents);
    benchmark::DoNotOptimize(copy.Get(0));
  }
}
BENCHMARK(BM_SortSoilsByComponents)->Unit(benchmark::kMicrosecond);

// The same order's keys computed beforehand: what a sort at its leanest costs.
using Key =
    std::tuple<int, int, int, int, int, int, int, int, int, QString, int, int, QString, QString, int, int>;

// The keys are computed once, including the dictionary lookups and case folding, so the timed part
// only compares and moves ready-made tuples.
void BM_StableSortPrecomputedKeys(benchmark::State &state)
{
  const SoilData &data = soilData();
  std::vector<Key> keys;
  for (int i = 0; i < data.standard.Count(); ++i) {
    const TSoilType *soil = data.standard.Get(i);
    int found[4] = {}, special[4] = {};
    for (int p = 0; p < 4; ++p) {
      // A soil with fewer than four components uses ID 1 for the empty places. All component IDs
      // are even, so it is never found and leaves 0 in both found and special, just like an
      // unknown ID.
      const int id = p < int(soil->SoilCategories().size()) ? soil->SoilCategories()[std::size_t(p)] : 1;
      if (const TDictionaryValue *v = data.stages.GetByID(id, false)) {
        found[p] = 1;
        special[p] = v->SpecialValue;
      }
    }
    const TDictionaryValue *g = data.genesis.GetByID(soil->SedimentationID(), true);
    // Falls by one for each ancestor: 11 for a value without a parent, 10 with one, 9 with two. A
    // missing value also keeps 11, but the found flag placed before level in the key already
    // separates it.
    int level = 11;
    for (const TDictionaryValue *p = g ? g->Parent : nullptr; p; p = p->Parent)
      --level;
    // Tuples compare from left to right, so a field counts only when all earlier ones are equal.
    // The Unknown soil gets 0 and comes first, and for each component a missing one (0) sorts
    // before a found one (1).
    keys.emplace_back(soil->Unknown ? 0 : 1, found[0], special[0], found[1], special[1], found[2], special[2],
                      found[3], special[3], soil->Name().toCaseFolded(), g ? 1 : 0, level,
                      g && g->Parent ? g->Parent->Name().toCaseFolded() : QString(),
                      g ? g->Name().toCaseFolded() : QString(),
                      data.chrono.GetByID(soil->ChronoID(), true) ? 1 : 0, soil->ChronoID());
  }
  std::vector<Key> work;
  for (auto _ : state) {
    state.PauseTiming();
    // Restores the unsorted keys with the timer stopped, since the previous iteration left work
    // sorted.
    work = keys;
    state.ResumeTiming();
    std::stable_sort(work.begin(), work.end());
    benchmark::DoNotOptimize(work.data());
  }
}
BENCHMARK(BM_StableSortPrecomputedKeys)->Unit(benchmark::kMicrosecond);

} // namespace
