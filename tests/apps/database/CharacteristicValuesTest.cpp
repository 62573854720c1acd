// The characteristic value of a geotechnical layer over many holes: which values feed the
// statistics, what the user is told, and the store that must never overwrite another user's work.
#include "CharacteristicValues.h"
#include "../../db/access/HoleStorageFixture.h"

#include "CharacteristicCalculation.h"

#include <gtest/gtest.h>

namespace
{

// One layer to store: its depth range and the ID of its entry in the geotechnical layer
// dictionary.
struct LayerPlan {
  double roof, floor;
  int geoLayer;
};
// Used for external readings and for samples alike; the depth decides which layer the value
// belongs to.
struct Reading {
  double depth, value;
};

// Fails the store of one hole, as a server lost in the middle of the group would.
class FailingStore : public TdbCharacteristicHoleStore
{
public:
  using TdbCharacteristicHoleStore::TdbCharacteristicHoleStore;
  // The chosen hole never reaches the real store, so its record stays as it was. With the default
  // of -1 every save goes through.
  bool SaveHole(THole *aHole) override
  {
    return aHole->HoleID != failHoleID && TdbCharacteristicHoleStore::SaveHole(aHole);
  }
  int failHoleID = -1;
};

// Holes are stored with storedHole(), listed in the group with AddHoles() and read by
// CollectGeotechnicalLayers(). calculate() then works out one value over all listed holes that
// have the layer, and Save() writes that value back into each of them. The tests keep this order,
// because Save() writes what the last calculation left in the group. The group reaches the
// database through the FailingStore, which a test can make fail for a single hole.
class CharacteristicValuesTest : public holetest::HoleDatabase
{
protected:
  void SetUp() override
  {
    HoleDatabase::SetUp();
    auto geo = std::make_unique<TDictionaryValues>(0);
    geo->AddItem(1, "sand GT", "");
    // The capital C is deliberate: in a case-sensitive sort "Clay GT" would come before "sand GT"
    // as well, but the pair also shows that names are kept as typed.
    geo->AddItem(2, "Clay GT", "");
    // No stored layer uses this entry, so it must not turn up among the collected layers.
    geo->AddItem(3, "unused", "");
    world.DBDictionaries.Append(79, "Geotechnical layer number", "", geo);
    store = std::make_unique<FailingStore>(*module, [this] { return world.EmptyHole(standards); });
    group = std::make_unique<TGroupLayerCalculation>(*store, world.DBDictionaries);
  }

  // A stored hole: layers with their geotechnical layer, readings of the liquid limit and samples
  // holding a liquid limit.
  int storedHole(const QString &name, const std::vector<LayerPlan> &layers,
                 const std::vector<Reading> &readings, const std::vector<Reading> &samples)
  {
    auto hole = world.EmptyHole(standards);
    hole->HoleName()->SetValue(name);
    hole->ProjectID = 3;
    for (const LayerPlan &plan : layers) {
      TLayer *layer = hole->Layers.AddLayer();
      layer->SetTop(plan.roof);
      layer->SetFloor(plan.floor);
      // Every layer has the same soil; only the geotechnical layer set next tells them apart.
      layer->SetSoilID(0, 101);
      layer->SetDictionaryID(79, plan.geoLayer);
    }
    TParameter *liquidLimit = hole->Params.AddParameter(world.Properties.GetPropertyByID(43));
    for (const Reading &r : readings) {
      auto reading = std::make_unique<TParamValue>(QUuid(), liquidLimit, hole.get());
      reading->NativeDepth = r.depth;
      reading->NativeValue = r.value;
      liquidLimit->AddValue(std::move(reading));
    }
    for (const Reading &s : samples) {
      TSample *sample = hole->Samples.AddSample();
      sample->DepthField()->SetNativeValue(s.depth);
      TSampleValue *value = sample->Values.AddValue();
      // Samples and readings point to the same parameter, so the data source alone decides which
      // of them enter the calculation.
      value->ParameterLink = liquidLimit;
      value->NativeValue = s.value;
    }
    EXPECT_TRUE(module->SaveHoleToDatabase(hole.get())) << module->LastSaveError.toStdString();
    // The hole must be left unlocked, since Save() later has to lock it and several tests count
    // the remaining locks.
    module->ClearHoleEditFlag(hole.get());
    return hole->HoleID;
  }

  const TDictionaryValue *geo(int id) { return world.DBDictionaries.GetByID(79)->GetByID(id); }
  TPropertyDefinition *liquidLimit() { return world.Properties.GetPropertyByID(43); }
  // One parameter is requested, so the result has one element, which is NaN when no value could be
  // worked out.
  std::vector<double> calculate(int geoLayer, TMeanCalculationMethod method,
                                TParameterCharacteristicSource source)
  {
    return group->Calculate(geo(geoLayer), {{liquidLimit(), method, source}});
  }
  std::unique_ptr<THole> reload(int id)
  {
    auto hole = world.EmptyHole(standards);
    EXPECT_TRUE(module->LoadHoleFromDatabase(hole.get(), id, false, true));
    return hole;
  }
  // Returns null when the layer has no liquid limit. The pointer belongs to the hole, so the hole
  // must outlive it.
  static const TLayerProperty *liquidLimitOf(const THole &hole, int layer)
  {
    return hole.Layers.Layer(layer)->GetPropertyByID(43);
  }
  QString lastMessage() const
  {
    return interaction.shown.empty() ? QString() : interaction.shown.back().text;
  }

  std::vector<int> standards{1, 2};
  std::unique_ptr<FailingStore> store;
  std::unique_ptr<TGroupLayerCalculation> group;
};

TEST_P(CharacteristicValuesTest, FifteenMethodsAreOfferedWithoutTheDeviationsAndTheCoefficient)
{
  const auto &methods = OfferedMeanMethods();
  ASSERT_EQ(methods.size(), 15u);
  for (const TOfferedMethod &m : methods) {
    EXPECT_NE(m.Method, mvNotSet);
    EXPECT_NE(m.Method, mvStdDev);
    EXPECT_NE(m.Method, mvPopDev);
    EXPECT_NE(m.Method, mvVariablity);
  }
  // The position in the list is checked too, so inserting or reordering methods breaks these
  // lines.
  EXPECT_EQ(methods[1].Text, "Value acc. Schneider (μ-s/2)");
  EXPECT_EQ(methods[2].Method, mvMeanSchneiderPlus);
  EXPECT_EQ(methods[14].Method, mvCILPlus);
}

TEST_P(CharacteristicValuesTest, HolesLayersAndParametersAreCollectedOnce)
{
  // In hole A the reading at 3 lies in the clay (2 to 5) and the sample at 1 in the sand (0 to 2),
  // so each layer gets its value from a different source.
  const int a = storedHole("A", {{0, 2, 1}, {2, 5, 2}}, {{3, 30}}, {{1, 5}});
  const int b = storedHole("B", {{0, 4, 2}}, {}, {});
  group->AddHoles({{a, "A"}, {b, "B"}});
  group->AddHoles({{a, "A"}});
  ASSERT_EQ(group->Count(), 2) << "a hole added twice keeps one entry";
  // An ID without a record is accepted into the list; it shows only at loading, where its entry
  // stays without a hole.
  group->AddHoles({{9999, "gone"}});

  const auto layers = group->CollectGeotechnicalLayers();
  ASSERT_EQ(layers.size(), 2u) << "an unloadable hole is skipped";
  EXPECT_EQ(layers[0]->Name(), "Clay GT") << "sorted regardless of letter case";
  EXPECT_EQ(layers[1]->Name(), "sand GT");
  EXPECT_FALSE(group->Entry(2).Hole);

  // The clay layer has no sample: its reading still brings the parameter.
  const auto parameters = group->CollectParameters(geo(2));
  ASSERT_EQ(parameters.size(), 1u);
  EXPECT_EQ(parameters[0]->PropertyID(), 43);
  // The dictionary entry exists, but no layer uses it, so no parameter is found.
  EXPECT_EQ(group->CollectParameters(geo(3)).size(), 0u);

  group->RemoveHoles({a, 9999});
  EXPECT_EQ(group->Count(), 1);
  // Hole B is left and has only clay, so the sand must disappear from the list.
  EXPECT_EQ(group->CollectGeotechnicalLayers().size(), 1u);
}

TEST_P(CharacteristicValuesTest, TheDataSourceChoosesTheValuesAndFailuresAreNamed)
{
  // The sand readings are 10, 20 and 30 and the samples 5 and 5, as hole C has no sample. The
  // expected values below come from these five numbers.
  const int a = storedHole("A", {{0, 2, 1}}, {{1, 10}}, {{1.5, 5}});
  const int b = storedHole("B", {{0, 2, 1}}, {{1, 20}}, {{1.5, 5}});
  const int c = storedHole("C", {{0, 2, 1}}, {{1, 30}}, {});
  group->AddHoles({{a, "A"}});
  group->CollectGeotechnicalLayers();

  // One value is the value whatever the method.
  for (TMeanCalculationMethod method : {mvMean, mvMeanEC7Minus, mvCILMinus, mvFourthQuarter})
    EXPECT_DOUBLE_EQ(calculate(1, method, csFromSamples)[0], 5) << method;

  // The layers are collected again because the list of holes has grown since the last calculation.
  group->AddHoles({{b, "B"}, {c, "C"}});
  group->CollectGeotechnicalLayers();
  struct Case {
    TMeanCalculationMethod method;
    TParameterCharacteristicSource source;
    double expected;
  };
  // The readings have the mean 60 / 3 = 20 and the standard deviation sqrt((100 + 0 + 100) / 2) =
  // 10, so mvMiMinusS gives 20 - 10 = 10. Readings and samples together give (10 + 20 + 30 + 5 +
  // 5) / 5 = 14. The mvCILMinus case comes to 20 - 16.86 = 3.14.
  const Case cases[] = {
      {mvMean, csFromSamples, 5},
      {mvMean, csFromExternal, 20},
      {mvMean, csFromExternalAndSamples, 14},
      {mvMiMinusS, csFromExternal, 10},
      {mvCILMinus, csFromExternal, 20 - 1.686 * 10}, // three values use the factor for n = 3
  };
  for (const Case &c : cases)
    EXPECT_NEAR(calculate(1, c.method, c.source)[0], c.expected, 1e-9) << c.method << " " << c.source;
  // Successful calculations show no message, so the ones expected below come from the failures.
  EXPECT_TRUE(interaction.shown.empty());

  // Two samples are too few for mvCILMinus, although a single value is returned as it is. The user
  // is told, and the group's data holds NaN as well.
  const auto twoValues = calculate(1, mvCILMinus, csFromSamples);
  EXPECT_TRUE(std::isnan(twoValues[0]));
  EXPECT_EQ(lastMessage(), "Parameter \"Liquid limit\" - result value is unknown");
  EXPECT_TRUE(std::isnan(group->Data().Items[0]->NativeValue));

  group->RemoveHoles({c});
  // The only reading, at 3, lies in the second layer, so the first has a sample but no external
  // value.
  const int onlySamples = storedHole("S", {{0, 2, 1}, {2, 4, 2}}, {{3, 8}}, {{1, 7}});
  group->ClearHoles();
  group->AddHoles({{onlySamples, "S"}});
  group->CollectGeotechnicalLayers();
  EXPECT_TRUE(std::isnan(calculate(1, mvMean, csFromExternal)[0]));
  EXPECT_EQ(lastMessage(), "Parameter \"Liquid limit\" - value list is empty for selected data source");

  // The tree of the values used lists every sample and reading whatever the source.
  const TCalcLayer &used = *group->Data().Items[0]->Holes[0]->Layers[0];
  // The source was csFromExternal, yet the sample is listed. The reading is absent only because it
  // lies in the other layer.
  EXPECT_EQ(used.Samples.size(), 1u);
  EXPECT_EQ(used.ExternalValues.size(), 0u);
}

TEST_P(CharacteristicValuesTest, SaveWritesTheMethodKeepsOthersEditsAndReleasesEveryLock)
{
  const int a = storedHole("A", {{0, 2, 1}, {2, 4, 2}}, {{1, 10}}, {});
  const int b = storedHole("B", {{0, 2, 1}}, {{1, 20}}, {});
  // N has no sand layer. Its reading of 99 must stay out of the mean, and the hole must be skipped
  // when saving.
  const int n = storedHole("N", {{0, 2, 2}}, {{1, 99}}, {});
  group->AddHoles({{a, "A"}, {b, "B"}, {n, "N"}});
  group->CollectGeotechnicalLayers();
  // Guards the check at the end of the test: if this method were already the default, Save()
  // changing it would go unnoticed.
  ASSERT_NE(liquidLimit()->MeanCalculationMethod(), mvMiMinusS);
  calculate(1, mvMiMinusS, csFromExternal);

  // Another user edits B after it was listed.
  other = makeModule("bob", "pc2");
  {
    // The group loaded B before this edit. Writing back that copy would wipe out the comment, so
    // Save() has to apply the value to the hole as it now stands in the database.
    auto theirs = world.EmptyHole(standards);
    ASSERT_TRUE(other->LoadHoleFromDatabase(theirs.get(), b, true, false));
    theirs->Comment()->SetValue("bob's note");
    ASSERT_TRUE(other->SaveHoleToDatabase(theirs.get()));
    other->ClearHoleEditFlag(theirs.get());
  }

  QStringList saved;
  ASSERT_TRUE(group->Save(&saved));
  EXPECT_EQ(saved, QStringList({"A", "B"}));
  ASSERT_GE(interaction.shown.size(), 2u);
  // The warning about the skipped hole comes first and the summary last; a skipped hole doesn't
  // make Save() fail.
  EXPECT_EQ(interaction.shown[0].text,
            "Geotechnical layer \"sand GT\" not exists in hole \"N\" - no data will "
            "be written for this hole");
  EXPECT_EQ(lastMessage(), "Done Saved holes: A\nB");

  // From the readings 10 and 20: the mean is 15 and the standard deviation sqrt((25 + 25) / 1) =
  // sqrt(50), so about 7.93 is stored in both holes.
  const double expected = 15 - std::sqrt(50.0);
  auto storedB = reload(b);
  EXPECT_EQ(storedB->Comment()->AsString(), "bob's note") << "the other user's edit survives";
  const TLayerProperty *value = liquidLimitOf(*storedB, 0);
  ASSERT_TRUE(value);
  EXPECT_NEAR(value->NativeValue, expected, 1e-9);
  EXPECT_EQ(value->CharacteristicValueMode, csFromBrevandByGeoTech);
  EXPECT_EQ(value->CharacteristicValueCalculationMethod, mvMiMinusS) << "the value carries its method";
  auto storedA = reload(a);
  EXPECT_NEAR(liquidLimitOf(*storedA, 0)->NativeValue, expected, 1e-9);
  // A missing property and a NaN value both count as nothing written.
  EXPECT_TRUE(!liquidLimitOf(*storedA, 1) || std::isnan(liquidLimitOf(*storedA, 1)->NativeValue))
      << "a layer of another geotechnical layer is untouched";
  EXPECT_EQ(liquidLimit()->MeanCalculationMethod(), mvMiMinusS);
  EXPECT_EQ(liquidLimit()->DefaultMeanDataSource(), csFromExternal);
  EXPECT_EQ(count("Holes", "ActiveUser IS NOT NULL"), 0);
}

TEST_P(CharacteristicValuesTest, AHeldHoleStopsTheStoreBeforeAnythingIsWritten)
{
  const int a = storedHole("A", {{0, 2, 1}}, {{1, 10}}, {});
  const int b = storedHole("B", {{0, 2, 1}}, {{1, 20}}, {});
  group->AddHoles({{a, "A"}, {b, "B"}});
  group->CollectGeotechnicalLayers();
  calculate(1, mvMean, csFromExternal);
  other = makeModule("bob", "pc2");
  // The lock is taken after the calculation, which shows that Save() checks the locks itself.
  ASSERT_TRUE(other->TakeHoleEditFlag(b));

  EXPECT_FALSE(group->Save());
  EXPECT_EQ(lastMessage(), "Hole B is currently opened by bob on computer pc2. Close hole before continue");
  // A comes before B in the list, so finding it unwritten shows that all locks are obtained before
  // the first hole is stored.
  auto storedA = reload(a);
  EXPECT_TRUE(!liquidLimitOf(*storedA, 0) || std::isnan(liquidLimitOf(*storedA, 0)->NativeValue));
  EXPECT_EQ(count("Holes", "ActiveUser = 'anna'"), 0) << "the locks taken are released";
  // Cleaning up after the refusal must leave the other user's lock in place.
  EXPECT_EQ(count("Holes", "ActiveUser = 'bob'"), 1);
}

TEST_P(CharacteristicValuesTest, AFailedStoreLeavesTheRemainingHolesAndNamesTheSavedOnes)
{
  const int a = storedHole("A", {{0, 2, 1}}, {{1, 10}}, {});
  const int b = storedHole("B", {{0, 2, 1}}, {{1, 20}}, {});
  const int c = storedHole("C", {{0, 2, 1}}, {{1, 30}}, {});
  group->AddHoles({{a, "A"}, {b, "B"}, {c, "C"}});
  group->CollectGeotechnicalLayers();
  calculate(1, mvMean, csFromExternal);
  // B is the middle hole, so the test sees one hole stored before the failure and one not reached
  // after it.
  store->failHoleID = b;

  QStringList saved;
  EXPECT_FALSE(group->Save(&saved));
  EXPECT_EQ(saved, QStringList({"A"}));
  EXPECT_EQ(lastMessage(), "Hole \"B\" cannot be saved. Saved holes: A");
  // The mean of 10, 20 and 30. The loaded hole is a temporary that ends with this statement, so
  // its property is read on the spot and not kept.
  EXPECT_NEAR(liquidLimitOf(*reload(a), 0)->NativeValue, 20, 1e-9);
  for (int id : {b, c}) {
    auto hole = reload(id);
    EXPECT_TRUE(!liquidLimitOf(*hole, 0) || std::isnan(liquidLimitOf(*hole, 0)->NativeValue)) << id;
  }
  // The locks of all three holes are released, including that of C, which was never written.
  EXPECT_EQ(count("Holes", "ActiveUser IS NOT NULL"), 0);
  EXPECT_NE(liquidLimit()->DefaultMeanDataSource(), csFromExternal)
      << "defaults change only after a full store";
}

// Runs each test above once per database backend, with a new fixture each time.
INSTANTIATE_ON_BOTH_BACKENDS(CharacteristicValuesTest);

} // namespace
