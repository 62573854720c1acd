/*
 * Covers the layers of a hole: how they store and show depths, take property values, describe
 * themselves, and are sorted, checked, split and appended by their list. The tests work on an
 * empty hole and add layers to it, except the one on characteristic values, which needs the
 * readings and sample of a full hole. Top and floor are stored in metres, while the DepthFrom,
 * DepthTo and Width calls go through the hole's depth unit and reference. Problems surface as a
 * false or null result, a message in the scripted interaction, or an ELayerPropertyError.
 */
#include "HoleFixture.h"
#include "UserInteraction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace
{

struct LayersTest : ::testing::Test {
  HoleWorld world;
  ui::ScriptedInteraction answers;
  ui::ScopedInteraction scoped{&answers};
  // Built from the world, so it must be declared after it; it is also destroyed before the world
  // it refers to.
  std::unique_ptr<THole> hole = world.EmptyHole();

  // Adds a layer at the end of the list and then overwrites both depths. The list keeps ownership.
  // Adding after a layer without a floor also posts a message, which matters to tests that read
  // the last one.
  TLayer *layer(double top, double floor)
  {
    TLayer *added = hole->Layers.AddLayer();
    added->SetTop(top);
    added->SetFloor(floor);
    return added;
  }
  QString lastMessage() const { return answers.shown.empty() ? QString() : answers.shown.back().text; }
};

TEST_F(LayersTest, NewLayerHasRoofAndFloorUnset)
{
  TLayer *added = hole->Layers.AddLayer();
  // Top and floor exist as properties 2 and 3 from the start, even while a depth is missing;
  // thickness and width are NaN until both are known.
  ASSERT_EQ(added->LayerProperites().Count(), 2);
  EXPECT_EQ(added->LayerProperites().Get(0)->PropertyID(), 2);
  EXPECT_EQ(added->LayerProperites().Get(1)->PropertyID(), 3);
  EXPECT_TRUE(std::isnan(added->Thickness()));
  EXPECT_TRUE(std::isnan(added->Width()));
  ASSERT_EQ(added->Soils().Count(), 2);
  EXPECT_EQ(added->Soils().Get(0)->SoilID, 100); // the unknown soil of the standard
  EXPECT_EQ(added->Soils().Get(1)->SoilID, 200);
}

TEST_F(LayersTest, ShownDepthsRoundToHundredths)
{
  TLayer *added = hole->Layers.AddLayer();
  // Rounding happens on writing, so the third decimal is lost from the stored value as well.
  added->SetDepthFrom(1.234);
  EXPECT_EQ(added->Roof(), 1.23);
  hole->SetDepthUnit(jStopa);
  // 10 ft is 3.048 m and is stored as 3.05; read back, 3.05 / 0.3048 = 10.0066 shows as 10.01. A
  // depth written in feet need not return unchanged.
  added->SetDepthFrom(10);
  EXPECT_EQ(added->Roof(), 3.05);
  EXPECT_EQ(added->DepthFrom(), 10.01);
  added->SetDepthFrom(std::nan(""));
  EXPECT_TRUE(std::isnan(added->Roof()));
  added->SetTop(1);
  added->SetFloor(2);
  EXPECT_EQ(added->Width(), 3.2808); // one metre in feet, four decimals
  // 10 ft is 3.048 m, which added to the top at 1 gives 4.048, stored as 4.05.
  added->SetWidth(10);
  EXPECT_EQ(added->Floor(), 4.05);
}

TEST_F(LayersTest, CheckLayersReportsGapsAndOverlaps)
{
  // The check tolerates a small mismatch: 0.0005 m passes, while 0.01 m is a gap.
  struct Case {
    double upperFloor, lowerTop;
    const char *message;
  } cases[] = {
      {2, 2.0005, ""},
      {2, 2.01, "Gap is detected. Layers no.: 0 and 1"},
      {2.5, 2, "Overlap is detected. Layers no.: 0 and 1"},
  };
  for (const Case &c : cases) {
    hole->Layers.Clear();
    answers.shown.clear();
    // The lower layer goes in first, so CheckLayers has to sort before it compares neighbours, and
    // the numbers 0 and 1 in its messages are positions after sorting.
    layer(c.lowerTop, 4);
    layer(0, c.upperFloor);
    EXPECT_EQ(hole->Layers.CheckLayers(), QString(c.message).isEmpty()) << c.message;
    EXPECT_EQ(lastMessage(), c.message);
    EXPECT_EQ(hole->Layers.Layer(0)->Roof(), 0) << "sorted first";
  }
}

// Missing depths gather at the end, so the order is total and the sort safe.
TEST_F(LayersTest, SortKeepsTiesAndPutsMissingDepthsLast)
{
  // This layer and b have equal depths, so only the order in which they were added can decide
  // between them.
  TLayer *a = layer(1, 2);
  TLayer *noTop = hole->Layers.AddLayer();
  noTop->SetTop(std::nan(""));
  TLayer *b = layer(1, 2);
  TLayer *first = layer(0, 1);
  // Every third of these has no top. Those with top 0 have no floor and were added later, so they
  // cannot displace the layer from 0 to 1 at the front.
  for (int i = 0; i < 200; ++i)
    hole->Layers.AddLayer()->SetTop(i % 3 == 0 ? std::nan("") : double(i % 7));
  hole->Layers.SortLayers();
  EXPECT_EQ(hole->Layers.Layer(0), first);
  const int ia = hole->Layers.IndexOf(a), ib = hole->Layers.IndexOf(b);
  EXPECT_LT(ia, ib);
  for (int i = 1; i < hole->Layers.Count(); ++i)
    EXPECT_LE(CompareDepthValues(hole->Layers.Layer(i - 1)->Roof(), hole->Layers.Layer(i)->Roof()), 0);
  EXPECT_TRUE(std::isnan(hole->Layers.Layer(hole->Layers.Count() - 1)->Roof()));
}

// The sort packs shown depths into integers where they fit and compares doubles where they do not;
// both must order as the shown depths do, ties (also depths that differ only below a hundredth)
// keeping the layers' order and missing depths last.
TEST_F(LayersTest, SortOrdersByShownDepthsWhateverTheirSize)
{
  struct Case {
    const char *name;
    bool feet;
    double huge; // one layer this deep sends the whole sort down the general path
  };
  for (const Case &c : {Case{"metres", false, 0}, Case{"feet", true, 0}, Case{"metres, huge", false, 3e7},
                        Case{"feet, infinite", true, INFINITY}}) {
    SCOPED_TRACE(c.name);
    // A new hole for each case drops the earlier layers and the feet setting with them.
    hole = world.EmptyHole();
    if (c.feet)
      hole->SetDepthUnit(jStopa);
    // The fixed seed repeats the same layers on every run.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> hundredths(-300, 3000), noise(0, 9);
    for (int i = 0; i < 2000; ++i) {
      // Hundredths from -3.00 to 30.00 plus 0 to 9 thousandths give many ties in metres: 1.231 and
      // 1.234 both show as 1.23.
      const double top = hundredths(random) / 100.0 + noise(random) / 1000.0;
      const double floor = i % 17 == 0 ? std::nan("") : top + noise(random) / 100.0;
      layer(i % 29 == 0 ? std::nan("") : top, floor);
    }
    if (c.huge != 0)
      layer(c.huge, c.huge);
    // The reference order is taken before SortLayers runs, while the layers still stand as they
    // were added.
    std::vector<TLayer *> expected;
    for (int i = 0; i < hole->Layers.Count(); ++i)
      expected.push_back(hole->Layers.Layer(i));
    // Missing depths become infinity because NaN compares false with everything and would break
    // the ordering stable_sort needs. A truly infinite depth then ties with a missing one, and the
    // order of adding decides.
    auto key = [](const TLayer *l) {
      auto shown = [](double d) { return std::isnan(d) ? INFINITY : d; };
      return std::make_pair(shown(l->DepthFrom()), shown(l->DepthTo()));
    };
    std::stable_sort(expected.begin(), expected.end(),
                     [&](const TLayer *a, const TLayer *b) { return key(a) < key(b); });
    hole->Layers.SortLayers();
    // Comparing pointers rather than depths also catches tied layers that have changed places.
    for (int i = 0; i < hole->Layers.Count(); ++i)
      ASSERT_EQ(hole->Layers.Layer(i), expected[i]) << "at " << i;
  }
}

TEST_F(LayersTest, SplitKeepsEverythingOnBothHalves)
{
  TLayer *whole = layer(1, 2);
  whole->SetSoilID(0, 101);
  whole->SetNumber(81, 12);
  whole->LayerAdmixtures().push_back(1);
  // A split at the roof or floor would leave a half without thickness, so it is refused with null.
  EXPECT_EQ(hole->Layers.SplitLayer(whole, 1), nullptr);
  EXPECT_EQ(hole->Layers.SplitLayer(whole, 2), nullptr);
  // The original becomes the upper half, from 1 to 1.5, and the new layer goes in directly below
  // it.
  TLayer *lower = hole->Layers.SplitLayer(whole, 1.5);
  ASSERT_TRUE(lower);
  EXPECT_EQ(hole->Layers.IndexOf(lower), 1);
  EXPECT_EQ(whole->Roof(), 1);
  EXPECT_EQ(whole->Floor(), 1.5);
  EXPECT_EQ(lower->Roof(), 1.5);
  EXPECT_EQ(lower->Floor(), 2);
  for (const TLayer *half : {whole, lower}) {
    EXPECT_EQ(half->GetSoilID(0), 101);
    EXPECT_EQ(half->GetNumber(81), 12);
    EXPECT_EQ(half->LayerAdmixtures(), std::vector<int>{1});
  }
}

TEST_F(LayersTest, WritersByType)
{
  TLayer *added = layer(0, 1);
  added->SetDictionaryID(51, 1);
  EXPECT_EQ(added->SoilType(), stCoarse);
  EXPECT_EQ(added->GetPropertyByID(51)->TextValue, "coarse");
  // Entry 0 means no choice: the property is removed, and the soil type derived from it falls back
  // to unknown.
  added->SetDictionaryID(51, 0);
  EXPECT_EQ(added->GetPropertyByID(51), nullptr);
  EXPECT_EQ(added->SoilType(), stUnknown);
  // FAIL returns from the test, so it is reached only when SetNumber lets the wrong type through.
  try {
    added->SetNumber(4, 1.5);
    FAIL() << "a number went into a text property";
  } catch (const ELayerPropertyError &e) {
    EXPECT_EQ(e.Message(), "Wrong type of property. ID=4");
  }
  try {
    added->SetNumber(5000, 1);
    FAIL() << "a property without definition took a number";
  } catch (const ELayerPropertyError &e) {
    EXPECT_EQ(e.Message(), "Property definition not found. ID=5000");
  }
  added->SetText(4, "dense");
  EXPECT_EQ(added->Comment(), "dense");
  // Writing an empty text deletes the property instead of storing it, just as NaN does for a
  // number below.
  added->SetText(4, "");
  EXPECT_EQ(added->GetPropertyByID(4), nullptr);
  // Writing a value withdraws the permission to delete the layer.
  added->CanDelete = true;
  added->SetNumber(81, 10);
  EXPECT_FALSE(added->CanDelete);
  added->SetNumber(81, std::nan(""));
  EXPECT_EQ(added->GetPropertyByID(81), nullptr);
}

TEST_F(LayersTest, DescriptionsAndTexts)
{
  TLayer *sand = layer(0, 2.5);
  sand->SetSoilID(0, 101);
  sand->LayerAdmixtures().push_back(1);
  // With the first and third switches off, the number and depths disappear but the separator
  // before the soil name stays.
  EXPECT_EQ(sand->Description(false, true, false, 1), "; Sand");
  EXPECT_EQ(sand->Description(true, true, true, 1), "0; 0.00 ÷ 2.50; Sand");
  EXPECT_EQ(sand->GetSoilDescription(1, sdFullName, false), "Sand gravelly");
  EXPECT_EQ(sand->GetSoilDescription(1, sdSymbol, false), "grSa");
  // Build mode 1 puts the admixture after the main symbol with a plus sign, where the earlier mode
  // gave it as a prefix.
  world.Standards.GetSoilStandardByID(1)->SymbolBuildMode = 1;
  EXPECT_EQ(sand->GetSoilDescription(1, sdSymbol, false), "Sa + gr");
  // The unknown soil of EN gives way to a known soil of another standard.
  EXPECT_EQ(sand->GetSoilDescription(2, sdName, true), "Sand");
  EXPECT_EQ(sand->GetSoilDescription(2, sdName, false), "Unknown EN");
  sand->SetNumber(81, 15.256);
  EXPECT_EQ(sand->LayerProperites().GetValueAsText(81, 1, cdName, false, false, true, false), "Nk: 15.26");
  EXPECT_EQ(sand->LayerProperites().GetValueAsText(39, 1, cdName, false, false, false, false), "gravelly");
  EXPECT_EQ(sand->LayerProperites().GetValueAsText(1, 2, cdShortcut, true, false, false, false), "Sa");
  // A property the layer does not have gives an empty text.
  EXPECT_EQ(sand->LayerProperites().GetValueAsText(6, 1, cdName, false, true, false, false), "");
}

TEST_F(LayersTest, CharacteristicValuesFromReadingsAndSamples)
{
  auto full = world.FullHole();
  TLayer *sand = full->Layers.Layer(0);
  TLayerProperties &properties = sand->LayerProperites();
  double value = -1;
  // The layer still ends at 2 m here, so it holds the sample with value 5 and only the reading of
  // 10 at 1 m.
  EXPECT_TRUE(properties.CalculatePropertyValue(value, 43, -1, csFromSamples, mvMean));
  EXPECT_EQ(value, 5);
  EXPECT_TRUE(properties.CalculatePropertyValue(value, 43, -1, csFromExternal, mvMean));
  EXPECT_EQ(value, 10);
  full->Layers.Layer(1)->SetFloor(5);
  sand->SetFloor(4); // now both readings (1 m and 3 m) lie in the layer
  EXPECT_TRUE(properties.CalculatePropertyValue(value, 43, -1, csFromExternalAndSamples, mvMean));
  // The mean of the readings 10 and 30.
  EXPECT_EQ(value, 20);
  // The third argument picks one reading by position, so 1 gives the second, 30. The calls that do
  // not ask for a single reading pass -1.
  EXPECT_TRUE(properties.CalculatePropertyValue(value, 43, 1, csFromSingleExternal, mvMean));
  EXPECT_EQ(value, 30);
  value = -1;
  // Position 5 does not exist, parameter 42 has no sample value, and a user value is not
  // calculated. Each call fails and leaves the output as it was, which the final -1 confirms.
  EXPECT_FALSE(properties.CalculatePropertyValue(value, 43, 5, csFromSingleExternal, mvMean));
  EXPECT_FALSE(properties.CalculatePropertyValue(value, 42, -1, csFromSamples, mvMean));
  EXPECT_FALSE(properties.CalculatePropertyValue(value, 43, -1, csUserValue, mvMean));
  EXPECT_EQ(value, -1);
  std::vector<TParamValue *> readings;
  EXPECT_TRUE(sand->ExternalsForParameter(readings, 43));
  EXPECT_EQ(readings.size(), 2u);
}

TEST_F(LayersTest, BadDepthsAreReportedNotFatal)
{
  TLayer *reversed = layer(3, 1);
  TLayer *negative = hole->Layers.AddLayer();
  negative->SetDepthFrom(-2);
  negative->SetDepthTo(std::nan(""));
  negative->SetWidth(std::nan(""));
  hole->DepthInReference = true; // no Z: levels fall back to depths
  negative->SetDepthFrom(std::nan(""));
  EXPECT_TRUE(std::isnan(negative->DepthFrom()));
  EXPECT_FALSE(hole->Layers.CheckLayers());
  EXPECT_TRUE(lastMessage().startsWith("Gap is detected") || lastMessage().startsWith("Overlap is detected"));
  EXPECT_EQ(hole->Layers.Count(), 2);
  // The reversed layer comes first because the other one ended up without a top, and missing tops
  // sort last.
  EXPECT_EQ(hole->Layers.Layer(0), reversed);
}

TEST_F(LayersTest, AddLayerStartsAtThePreviousFloor)
{
  layer(0, 2);
  EXPECT_EQ(hole->Layers.AddLayer()->Roof(), 2);
  // The layer before this one has no floor to continue from, so the new roof stays NaN and a
  // message says why.
  hole->Layers.AddLayer(); // after a layer without floor
  EXPECT_EQ(lastMessage(), "Previous bottom = null");
  EXPECT_TRUE(std::isnan(hole->Layers.Layer(2)->Roof()));
}

} // namespace
