/*
 * Exercises a hole through its public calls, from construction and the validity check to
 * deletions, unit changes, sample searches and clearing. The tests take their holes from the
 * fixture's world or construct them on its dictionaries, then compare the state left behind. What
 * the hole reports to the user lands in a scripted interaction, where messages pile up until a
 * test clears them. FullHole supplies soil standards 1 and 2, a boundary between its first two
 * layers at 2 m, one sample, and one parameter, ID 43, with readings at 1 m and 3 m.
 */
#include "HoleExportSettings.h"
#include "HoleFixture.h"
#include "NumberText.h"
#include "UserInteraction.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

// A new instance serves each test. The guard takes the address of the answers, so it has to be
// declared after them; destruction then runs in reverse and the guard goes first.
struct HoleTest : ::testing::Test {
  HoleWorld world;
  ui::ScriptedInteraction answers;
  ui::ScopedInteraction scoped{&answers};

  QString lastMessage() const { return answers.shown.empty() ? QString() : answers.shown.back().text; }
};

TEST_F(HoleTest, NewHoleTakesItsStandards)
{
  // With 3 ahead of 1, the active standard of 3 shows that the lowest ID is not what gets picked.
  const std::vector<int> standards{3, 1};
  THole hole(&standards, world.Dictionaries());
  EXPECT_EQ(hole.SoilSystems(), standards);
  EXPECT_EQ(hole.ActiveSoilStandardID, 3);
  THole none(nullptr, world.Dictionaries());
  EXPECT_TRUE(none.SoilSystems().empty());
  EXPECT_EQ(none.ActiveSoilStandardID, -1);
  EXPECT_EQ(none.HoleID, -1);
  EXPECT_EQ(none.ProjectID, -1);
  EXPECT_EQ(none.ActiveLayer(), nullptr);
  EXPECT_EQ(none.ActiveSample(), nullptr);
  EXPECT_EQ(none.ActiveParameter(), nullptr);
  // The water levels live in WaterLevels, not in the header.
  EXPECT_EQ(none.StabilizedWaterLevel(), nullptr);
  EXPECT_EQ(none.InitialWLDate(), nullptr);
}

TEST_F(HoleTest, CheckLooksAtTheNameFirst)
{
  auto hole = world.FullHole();
  hole->Layers.Layer(1)->SetTop(2.5); // a gap the check would report second
  // Blanks alone count as an empty name. The single message shows that Check stops here and does
  // not reach the gap between the floor at 2 and the top at 2.5.
  hole->HoleName()->SetValue("   ");
  EXPECT_FALSE(hole->Check());
  ASSERT_EQ(answers.shown.size(), 1u);
  EXPECT_EQ(lastMessage(), "Hole name field cannot be empty.");

  hole->HoleName()->SetValue("B-1");
  answers.shown.clear();
  EXPECT_FALSE(hole->Check());
  // The layer list reports the detail first, then the hole adds its summary, so the last message
  // alone would hide which layers are at fault.
  ASSERT_EQ(answers.shown.size(), 2u);
  EXPECT_EQ(answers.shown[0].text, "Gap is detected. Layers no.: 0 and 1");
  EXPECT_EQ(answers.shown[1].text, "Errors detected in soil profile structure.");

  hole->Layers.Layer(1)->SetTop(2);
  TUserLayers *level2 = hole->UserLayers.GetUserLayersByLevel(2);
  // Two user layers with tops at 0 and 1 and no floor set here are enough to fail the level. Once
  // cleared, the empty level passes again.
  level2->AddLayer()->SetDepthFrom(0);
  level2->AddLayer()->SetDepthFrom(1);
  answers.shown.clear();
  EXPECT_FALSE(hole->Check());
  EXPECT_EQ(lastMessage(), "Errors detected in user layers 2 structure");
  level2->Clear();
  EXPECT_TRUE(hole->Check());
}

TEST_F(HoleTest, EndDepthIsTheLastFloor)
{
  auto hole = world.EmptyHole();
  // No layers gives 0, but a last layer without a floor gives NaN, so callers have to expect both.
  EXPECT_EQ(hole->GetEndDepth(), 0);
  hole->Layers.AddLayer()->SetFloor(3);
  EXPECT_EQ(hole->GetEndDepth(), 3);
  hole->Layers.AddLayer();
  EXPECT_TRUE(std::isnan(hole->GetEndDepth()));
}

TEST_F(HoleTest, SoilSystemsReworkEveryLayer)
{
  // The standard has to be registered before SetSoilSystems names it: its soil marked unknown,
  // 300, is what every layer receives for system 3.
  TSoilStandard *third =
      world.Standards.Add(std::make_unique<TSoilStandard>(3, 0, nullptr, nullptr, nullptr));
  third->AddSoil(300)->Unknown = true;
  auto hole = world.FullHole(); // (1, 2)
  hole->SetSoilSystems({3, 1, 2});
  EXPECT_EQ(hole->SoilSystems(), (std::vector<int>{3, 1, 2}));
  for (int l = 0; l < hole->Layers.Count(); ++l) {
    const TLayerSoils &soils = hole->Layers.Layer(l)->Soils();
    ASSERT_EQ(soils.Count(), 3);
    EXPECT_EQ(soils.Get(0)->SoilSystemID, 3);
    EXPECT_EQ(soils.Get(0)->SoilID, 300);
    EXPECT_EQ(soils.Get(1)->SoilSystemID, 1);
    EXPECT_EQ(soils.Get(2)->SoilSystemID, 2);
  }
  // The soil chosen for standard 1 survives its move from position 0 to 1, and the active standard
  // stays 1 although 3 now leads the list.
  EXPECT_EQ(hole->Layers.Layer(0)->Soils().Get(1)->SoilID, 101);
  EXPECT_EQ(hole->ActiveSoilStandardID, 1);

  hole->SetSoilSystems({2});
  EXPECT_EQ(hole->SoilSystems(), (std::vector<int>{2}));
  for (int l = 0; l < hole->Layers.Count(); ++l) {
    ASSERT_EQ(hole->Layers.Layer(l)->Soils().Count(), 1);
    EXPECT_EQ(hole->Layers.Layer(l)->Soils().Get(0)->SoilSystemID, 2);
  }
}

TEST_F(HoleTest, DeletingASampleKeepsOrRemovesItsReadings)
{
  // The value is the second argument of DeleteSample: 0 detaches the sample's readings and leaves
  // them in their parameters, 1 removes them.
  for (int keep : {0, 1}) {
    auto hole = world.FullHole();
    TSample *sample = hole->Samples.Sample(0);
    TParameter *liquidLimit = hole->Params.GetParameterByID(43);
    // Taken before the deletion, because the sample pointer must not be used afterwards.
    const QUuid guid = sample->Guid();
    liquidLimit->Get(0)->SampleGuid = guid;
    // A second parameter measured on the sample only.
    TParameter *plastic = hole->Params.AddParameter(world.Properties.GetPropertyByID(42));
    plastic->AddValue(std::make_unique<TParamValue>(guid, plastic, hole.get()));
    sample->Values.AddValue()->ParameterLink = plastic;

    hole->DeleteSample(guid, keep);
    EXPECT_EQ(hole->Samples.Count(), 0);
    if (keep == 0) {
      ASSERT_EQ(liquidLimit->Count(), 2);
      EXPECT_TRUE(liquidLimit->Get(0)->SampleGuid.isNull());
      EXPECT_EQ(liquidLimit->Get(0)->NativeValue, 10);
      ASSERT_EQ(plastic->Count(), 1);
      EXPECT_TRUE(plastic->Get(0)->SampleGuid.isNull());
    } else {
      // Only the reading at 3 m was not tied to the sample, so it alone remains.
      ASSERT_EQ(liquidLimit->Count(), 1);
      EXPECT_EQ(liquidLimit->Get(0)->NativeDepth, 3);
      // Emptied: one empty reading stands in.
      ASSERT_EQ(plastic->Count(), 1);
      EXPECT_TRUE(std::isnan(plastic->Get(0)->NativeDepth));
      EXPECT_TRUE(std::isnan(plastic->Get(0)->NativeValue));
    }
  }
  auto hole = world.FullHole();
  // An ID that matches no sample changes nothing.
  hole->DeleteSample(QUuid::createUuid(), 1);
  EXPECT_EQ(hole->Samples.Count(), 1);
}

TEST_F(HoleTest, DeletingAParameterDropsItsSampleValues)
{
  auto hole = world.FullHole();
  // The argument is a position, not a property ID.
  hole->DeleteParameter(0);
  EXPECT_EQ(hole->Params.Count(), 0);
  EXPECT_EQ(hole->Samples.Sample(0)->Values.Count(), 0);
}

TEST_F(HoleTest, FootAndLevelsChangeOnlyWhatIsShown)
{
  auto hole = world.FullHole();
  TLayer *clay = hole->Layers.Layer(1);
  hole->SetDepthUnit(jStopa);
  EXPECT_DOUBLE_EQ(clay->DepthTo(), numtext::roundHalfEven(5 / 0.3048, 2));
  EXPECT_EQ(hole->Z()->DisplayUnit->Shortcut, "ft");
  // Z converts with 0.30480061, layer depths with 0.3048: 100 m shows as about 328.0833 ft instead
  // of 328.0840.
  EXPECT_NEAR(hole->Z()->FloatValue(), 100 / 0.30480061, 1e-9);
  hole->SetDepthUnit(jMetr);
  EXPECT_EQ(clay->Floor(), 5);
  EXPECT_EQ(clay->DepthTo(), 5);
  EXPECT_EQ(hole->Z()->FloatValue(), 100);

  hole->DepthInReference = true;
  // A level is Z minus depth, 100 - 5 = 95; writing the level 94 therefore stores a floor of 6.
  EXPECT_EQ(clay->DepthTo(), 95);
  clay->SetDepthTo(94);
  EXPECT_EQ(clay->Floor(), 6);
  EXPECT_TRUE(std::isnan(hole->ShownDepth(std::nan(""))));
  EXPECT_TRUE(std::isnan(hole->StoredDepth(std::nan(""))));
}

TEST_F(HoleTest, SamplesByDepth)
{
  auto hole = world.FullHole();
  // A sample without a depth must not match any range.
  hole->Samples.AddSample()->DepthField()->SetNativeValue(std::nan(""));
  std::vector<TSample *> found;
  // The limits are given in reverse order and the sample is still found.
  EXPECT_TRUE(hole->SamplesForDepthRange(found, 2, 1.5));
  EXPECT_EQ(found.size(), 1u);
  EXPECT_FALSE(hole->SamplesForLayer(found, hole->Layers.Layer(1)));
  EXPECT_TRUE(hole->GetSamplesForLayer(hole->Layers.Layer(0), 43, found));
  EXPECT_FALSE(hole->GetSamplesForLayer(hole->Layers.Layer(0), 42, found));
  EXPECT_FALSE(hole->GetSamplesForLayer(nullptr, 43, found));
}

TEST_F(HoleTest, ProjectAndClearData)
{
  auto hole = world.FullHole();
  auto project = std::make_unique<TDatabaseProject>(4, nullptr, nullptr, nullptr);
  // Kept because the unique pointer is empty once the project has been moved into the world.
  TDatabaseProject *added = project.get();
  world.Projects.AddToDefault(std::move(project));
  hole->SetProject(added);
  EXPECT_EQ(hole->ProjectID, 4);
  EXPECT_EQ(hole->Project(), added);
  hole->AddPiezometer()->Measurements.Append(QDateTime::currentDateTime(), 1, "");
  hole->AddDPTTest();
  hole->SetDepthUnit(jStopa);
  // Clearing drops the contents and the hole's ID but keeps project, depth unit and soil systems.
  // The three user layer levels are there afterwards too.
  hole->ClearData();
  EXPECT_EQ(hole->Layers.Count(), 0);
  EXPECT_EQ(hole->Samples.Count(), 0);
  EXPECT_EQ(hole->Piezometer, nullptr);
  EXPECT_EQ(hole->DPTTest, nullptr);
  EXPECT_EQ(hole->HoleID, -1);
  EXPECT_EQ(hole->UserLayers.Count(), 3);
  EXPECT_EQ(hole->GetHeaderValueAsString(100), "");
  EXPECT_EQ(hole->ProjectID, 4);
  EXPECT_EQ(hole->DepthUnit(), jStopa);
  EXPECT_EQ(hole->SoilSystems(), (std::vector<int>{1, 2}));
}

} // namespace
