/*
 * Checks how a sounding is turned into soil layers. ClassifyTest looks up a zone for each reading
 * on the chart of a method, writes it to channel 30, joins runs of equal zones into the soil bar
 * and then renews the unit weights and stresses; EliminateThinLayers afterwards reshapes that bar.
 * The small tests give the chart channels 15 and 17 directly, while the long ones start from raw
 * readings and must run the derived-channel routines first. The method list is shared by the whole
 * fixture through a global pointer, and the range check is a global flag that the last test puts
 * back.
 */
#include "ClassifyTest.h"

#include "ChartZone.h"
#include "Classification.h"
#include "DaneSondowania.h"
#include "DerivedChannels.h"
#include "ListaKlasyfikacji.h"
#include "PorePressures.h"
#include "SameBits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace
{
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Robertson 1986 chart points (Rf %, qt MPa) inside known zones.
struct Point {
  double rf, qt;
};
constexpr Point kZone3{6.0, 1.2};
constexpr Point kZone7{1.0, 3.5};
constexpr Point kZone11{6.5, 30};

class Classifying : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The list is static, so it is filled once and then reused; only the global pointer is set and
    // cleared around each test.
    if (list.Count() == 0)
      list.InitMethods();
    ListaKlasyfikacji = &list;
  }
  void TearDown() override { ListaKlasyfikacji = nullptr; }

  static std::unique_ptr<TDaneSondowania> chartTest(const std::vector<double> &depths,
                                                    const std::vector<Point> &points)
  {
    // The row count is set before any value is written by index. points must be at least as long
    // as depths, since the loop runs over the depths.
    auto test = std::make_unique<TDaneSondowania>();
    test->SetCount(int(depths.size()));
    TKanal *rf = test->NewChannel(15);
    TKanal *qt = test->NewChannel(17);
    for (size_t i = 0; i < depths.size(); ++i) {
      test->Glebokosc()->SetValue(int(i), depths[i]);
      rf->SetValue(int(i), points[i].rf);
      qt->SetValue(int(i), points[i].qt);
    }
    return test;
  }

  const TClassification *robertson86() const { return list.GetClassificationByNumber(1); }

  static TListaKlasyfikacji list;
};
TListaKlasyfikacji Classifying::list;

std::vector<std::pair<double, double>> layerBounds(const TDaneSondowania &test)
{
  std::vector<std::pair<double, double>> bounds;
  for (int i = 0; i < test.SoilBar()->Count(); ++i)
    bounds.emplace_back(test.SoilBar()->Get(i)->Top, test.SoilBar()->Get(i)->Bottom());
  return bounds;
}

std::vector<int> layerZones(const TDaneSondowania &test)
{
  std::vector<int> zones;
  for (int i = 0; i < test.SoilBar()->Count(); ++i)
    zones.push_back(test.SoilBar()->Get(i)->NrKlasy);
  return zones;
}

} // namespace

TEST_F(Classifying, RunsOfEqualZonesBecomeLayersAndChannel30TakesTheZones)
{
  auto test =
      chartTest({1.0, 1.1, 1.2, 1.3, 1.4, 1.5}, {kZone3, kZone3, kZone7, {kNaN, 2}, kZone11, kZone11});
  ClassifyTest(test.get(), robertson86());
  EXPECT_EQ(test->MethodID(), 1);
  EXPECT_EQ(test->SoilBar()->CPTBarFileExt, ".b01");
  // The fourth reading has no friction ratio and gets zone 0, which forms a layer of its own
  // instead of being bridged.
  const double zones[] = {3, 3, 7, 0, 11, 11};
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(test->GetChannel(30)->Get(i), zones[i]) << i;
  EXPECT_EQ(layerZones(*test), (std::vector<int>{3, 7, 0, 11}));
  // A layer runs from its first reading to the first reading of the next layer: zone 3 is read at
  // 1.0 and 1.1 but ends at 1.2. The last layer has no next one and ends at the last reading, 1.5.
  const std::vector<std::pair<double, double>> bounds = {{1.0, 1.2}, {1.2, 1.3}, {1.3, 1.4}, {1.4, 1.5}};
  const auto got = layerBounds(*test);
  ASSERT_EQ(got.size(), bounds.size());
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_NEAR(got[i].first, bounds[i].first, 1e-12);
    EXPECT_NEAR(got[i].second, bounds[i].second, 1e-12);
  }
  EXPECT_EQ(test->SoilBar()->Get(0)->Opis, "Clay");
  EXPECT_EQ(test->SoilBar()->Get(0)->KodGruntu, 2003);
  EXPECT_EQ(test->SoilBar()->Get(2)->Opis, "Unknown");
  // Unit weights of the zones, then the stresses recomputed with them.
  EXPECT_DOUBLE_EQ(test->GetChannel(65)->Get(0), 17.5);
  EXPECT_DOUBLE_EQ(test->GetChannel(65)->Get(2), 18.5);
  EXPECT_DOUBLE_EQ(test->GetChannel(65)->Get(3), 19.0);
  // Each interval takes the weight of its lower reading: 17.5 from 1.0 to 1.1 and 18.5 from 1.1 to
  // 1.2. That is 1.75 + 1.85 = 3.6 kPa, or 0.0036 MPa. Nothing is added above the first reading,
  // as no predrilled weight is given.
  EXPECT_NEAR(test->GetChannel(19)->Get(2), (17.5 * 0.1 + 18.5 * 0.1) / 1000, 1e-15);
  for (int nr : {19, 20, 21, 22, 23, 24, 26, 27, 61, 62, 63, 64})
    EXPECT_TRUE(test->ParamExists(nr)) << nr;
}

TEST_F(Classifying, ReadingsAbovePredrillingKeepTheirZoneAndStartNoLayer)
{
  auto test = chartTest({1.0, 1.5, 2.0, 2.5}, {kZone7, kZone7, kZone3, kZone11});
  // DoClassification is called directly here, so the method number and channel 30 are prepared by
  // hand. The points lie in zones 7, 3 and 11, so a row that still holds 5 was not written.
  test->SetMethodID(1);
  test->ZerujKanal(30, 5);
  test->Predriling()->SetNativeValue(2.0);
  DoClassification(robertson86(), test.get());
  EXPECT_DOUBLE_EQ(test->GetChannel(30)->Get(0), 5);
  EXPECT_DOUBLE_EQ(test->GetChannel(30)->Get(1), 5);
  // The reading at exactly the predrilling depth is already classified.
  EXPECT_DOUBLE_EQ(test->GetChannel(30)->Get(2), 3);
  EXPECT_EQ(layerZones(*test), (std::vector<int>{3, 11}));
  EXPECT_DOUBLE_EQ(test->SoilBar()->Get(0)->Top, 2.0);
}

TEST_F(Classifying, AlternatingZonesGiveOneLayerPerReading)
{
  std::vector<double> depths;
  std::vector<Point> points;
  for (int i = 0; i < 8; ++i) {
    depths.push_back(i * 0.02);
    points.push_back(i % 2 ? kZone3 : kZone7);
  }
  auto test = chartTest(depths, points);
  ClassifyTest(test.get(), robertson86());
  // Layers only 0.02 m thick survive classification, as thinning is a separate step. The last
  // reading makes a layer too, although no reading follows it.
  EXPECT_EQ(test->SoilBar()->Count(), 8);
}

TEST_F(Classifying, AMethodWithoutChartChannelsClassifiesNothing)
{
  auto test = chartTest({1.0}, {kZone3});
  const TClassification *hole = list.GetClassificationByNumber(99);
  ClassifyTest(test.get(), hole);
  // Channel 30 still exists after the call, but its row is missing rather than zone 0.
  EXPECT_TRUE(std::isnan(test->GetChannel(30)->Get(0)));
  EXPECT_EQ(test->SoilBar()->Count(), 0);
  EXPECT_EQ(hole->GetSoilForValues(1, 1), 0);
  EXPECT_EQ(hole->GetGraphPoint(1.0, 1.0), QPoint(-1, -1));
}

// --- thin layers ------------------------------------------------------------------------------

namespace
{
// A soil column of the Robertson 1986 method from (top, bottom, zone) rows.
void setColumn(TDaneSondowania &test, std::initializer_list<std::tuple<double, double, int>> rows)
{
  // The old layers are cleared first, so one test can lay several columns over the same sounding.
  test.SetMethodID(1);
  test.SoilBar()->ClearLayers();
  for (auto [top, bottom, zone] : rows) {
    TClassificationLayer *layer = test.SoilBar()->AppendLayer(zone);
    layer->NrKlasy = zone;
    layer->Top = top;
    layer->SetBottom(bottom);
  }
}
// Where each layer but the last ends; every one must be where the next layer starts.
std::vector<double> boundaries(const TDaneSondowania &test)
{
  std::vector<double> ends;
  const TSoilBar *bar = test.SoilBar();
  // Written as i + 1 < Count() so that an empty column or a single layer gives no boundaries.
  for (int i = 0; i + 1 < bar->Count(); ++i) {
    EXPECT_NEAR(bar->Get(i + 1)->Top, bar->Get(i)->Bottom(), 1e-12) << "overlap or gap below layer " << i;
    ends.push_back(bar->Get(i)->Bottom());
  }
  return ends;
}
} // namespace

TEST_F(Classifying, AThinLayerOfAtLeastTwoReadingsIsSplitBetweenItsNeighbours)
{
  auto test = chartTest({0, 1, 2, 3}, {kZone3, kZone3, kZone3, kZone3});
  test->Distance()->SetNativeValue(0.02);
  // The zone 7 layer is 0.05 thick: under the limit of 0.2, but at least two readings of 0.02. It
  // is cut in the middle, at 2.025, and each neighbour takes one half.
  setColumn(*test, {{0, 1.0, 3}, {1.0, 2.0, 11}, {2.0, 2.05, 7}, {2.05, 3.0, 3}});
  EliminateThinLayers(test.get(), 0.2);
  EXPECT_EQ(layerZones(*test), (std::vector<int>{3, 11, 3}));
  EXPECT_NEAR(test->SoilBar()->Get(1)->Bottom(), 2.025, 1e-12);
  EXPECT_NEAR(test->SoilBar()->Get(2)->Top, 2.025, 1e-12);
  EXPECT_NEAR(test->SoilBar()->Get(2)->Bottom(), 3.0, 1e-12);

  // A boundary rounded to the millimetre: the lower layer still ends where it ended, at the next top.
  setColumn(*test, {{0, 0.5, 3}, {0.5, 1.2, 11}, {1.2, 1.2492, 7}, {1.2492, 2.0, 3}, {2.0, 3.0, 11}});
  EliminateThinLayers(test.get(), 0.05);
  ASSERT_EQ(layerZones(*test), (std::vector<int>{3, 11, 3, 11}));
  // The thin layer from 1.2 to 1.2492 has its middle at 1.2246, which is rounded to 1.225. Both
  // neighbours must use the rounded value, or a gap would open between them.
  const std::vector<double> expected{0.5, 1.225, 2.0};
  const std::vector<double> found = boundaries(*test);
  ASSERT_EQ(found.size(), expected.size());
  for (std::size_t i = 0; i < found.size(); ++i)
    EXPECT_NEAR(found[i], expected[i], 1e-12) << i;
}

TEST_F(Classifying, ThinnerLayersGoToAlternateSides)
{
  auto test = chartTest({0, 1, 2, 3}, {kZone3, kZone3, kZone3, kZone3});
  test->Distance()->SetNativeValue(0.02);
  // Both thin layers are 0.02 thick, less than two readings of 0.02, so neither is split: each
  // goes whole to one neighbour.
  setColumn(*test,
            {{0, 1.0, 3}, {1.0, 2.0, 11}, {2.0, 2.02, 7}, {2.02, 3.0, 3}, {3.0, 3.02, 7}, {3.02, 4.0, 11}});
  EliminateThinLayers(test.get(), 0.2);
  EXPECT_EQ(layerZones(*test), (std::vector<int>{3, 11, 3, 11}));
  // The first thin layer goes up, the next one down.
  EXPECT_NEAR(test->SoilBar()->Get(1)->Bottom(), 2.02, 1e-12);
  EXPECT_NEAR(test->SoilBar()->Get(2)->Top, 2.02, 1e-12);
  EXPECT_NEAR(test->SoilBar()->Get(2)->Bottom(), 3.0, 1e-12);
  EXPECT_NEAR(test->SoilBar()->Get(3)->Top, 3.0, 1e-12);
  // The thickness has to follow the moved top: 4.0 - 3.0 = 1.0, where it was 0.98 before.
  EXPECT_NEAR(test->SoilBar()->Get(3)->Thickness, 1.0, 1e-12);
}

TEST_F(Classifying, ARunOfThinLayersIsMergedAndClassifiedFromItsMeanValues)
{
  // Readings between 1.0 and 1.1 average to a zone-11 point.
  auto test = chartTest({0.5, 1.0, 1.05, 1.1, 2.0}, {kZone3, {6.0, 20}, {7.0, 40}, {6.5, 30}, kZone3});
  test->Distance()->SetNativeValue(0.05);
  // Two thin layers lie next to each other here, from 1.0 to 1.1. The two zone 3 layers above them
  // also end up as one.
  setColumn(*test, {{0, 0.5, 3}, {0.5, 1.0, 3}, {1.0, 1.05, 7}, {1.05, 1.1, 3}, {1.1, 2.0, 3}});
  EliminateThinLayers(test.get(), 0.2);
  // The friction ratios 6.0, 7.0 and 6.5 average to 6.5 and the cone values 20, 40 and 30 to 30,
  // which is the point kZone11. Neither thin layer had that zone before. The merged layer stays
  // although 0.1 is still under the limit.
  EXPECT_EQ(layerZones(*test), (std::vector<int>{3, 11, 3}));
  EXPECT_NEAR(test->SoilBar()->Get(1)->Top, 1.0, 1e-12);
  EXPECT_NEAR(test->SoilBar()->Get(1)->Bottom(), 1.1, 1e-12);
  EXPECT_EQ(test->SoilBar()->Get(1)->Opis, "Very stiff fine grained");
  // ClassifyTest was never run here, so this zone was written by the thinning itself.
  EXPECT_DOUBLE_EQ(test->GetChannel(30)->Get(2), 11);
}

// A synthetic sounding (the GEF and BRO readers come with the file formats) through the loader's
// derived channels, then classified on every chart.
TEST_F(Classifying, EveryChartFillsChannel30AndAContiguousSoilColumn)
{
  const int n = 400;
  // Each method gets a new sounding, because classification writes its results into the test.
  auto make = [&]() {
    auto test = std::make_unique<TDaneSondowania>();
    test->SetCount(n);
    TKanal *qc = test->NewChannel(1), *fs = test->NewChannel(2), *u2 = test->NewChannel(3);
    for (int i = 0; i < n; ++i) {
      const double z = 0.5 + 0.05 * i;
      test->Glebokosc()->SetValue(i, z);
      const double layer = std::sin(z / 2.0);
      // Cone resistance and friction move against each other: where layer is near 1 the cone is
      // near 16.4 and friction near 0.02, and where it is near -1 the cone falls to 0.4. The
      // readings thus wander across the charts.
      qc->SetValue(i, 0.4 + 8 * (1 + layer));
      fs->SetValue(i, 0.02 + 0.06 * (1 - layer) * (1 + 0.3 * std::cos(z * 3)));
      u2->SetValue(i, 0.01 * z * (1.5 - layer));
    }
    test->WaterTable()->SetNativeValue(1.0);
    test->rA()->SetNativeValue(0.8);
    test->rB()->SetNativeValue(0.0);
    return test;
  };
  for (int number = 1; number <= 10; ++number) {
    const TClassification *method = list.GetClassificationByNumber(number);
    SCOPED_TRACE(method->ClassificationName().toStdString());
    auto test = make();
    // The order matters: the normalised parameters read the pore pressure, the corrected cone
    // resistance and the unit weight that the earlier calls write.
    CalculateHydrostaticPressureChannel(test.get());
    CalculateCorrectedChannels(test.get());
    CalculateFrictionRatioQcChannel(test.get());
    CalculateUnitWeightRobertsonCabal(test.get());
    CalculateNormalizedParameters(test.get());
    ClassifyTest(test.get(), method);
    const TKanal *zones = test->GetChannel(30);
    ASSERT_NE(zones, nullptr);
    int classified = 0;
    for (int i = 0; i < n; ++i) {
      const double zone = zones->Get(i);
      // A missing zone would fail here as well, since a comparison with NaN is false.
      ASSERT_GE(zone, 0);
      ASSERT_LT(zone, method->SoilCount());
      classified += zone > 0;
    }
    EXPECT_GT(classified, n / 2);
    const TSoilBar *bar = test->SoilBar();
    ASSERT_GT(bar->Count(), 1);
    EXPECT_DOUBLE_EQ(bar->Get(0)->Top, 0.5);
    for (int k = 1; k < bar->Count(); ++k)
      EXPECT_DOUBLE_EQ(bar->Get(k)->Top, bar->Get(k - 1)->Bottom());
    EXPECT_NEAR(bar->Get(bar->Count() - 1)->Bottom(), 0.5 + 0.05 * (n - 1), 1e-9);
  }
}

namespace
{
} // namespace

// A noisy sounding with missing, zero and negative readings, repeated depths and predrilling: the
// zones, unit weights and total stresses match a reading-by-reading computation to the last bit.
TEST_F(Classifying, ANoisyTestGivesTheZonesAndStressesOfAReadingByReadingComputation)
{
  const int n = 10000;
  auto make = [&]() {
    auto test = std::make_unique<TDaneSondowania>();
    test->SetCount(n);
    TKanal *qc = test->NewChannel(1), *fs = test->NewChannel(2), *u2 = test->NewChannel(3);
    // The seed is fixed, so each call of make gives the same sounding and all methods see the same
    // readings.
    std::mt19937 random(11);
    std::uniform_real_distribution<double> noise(0.5, 1.5);
    for (int i = 0; i < n; ++i) {
      // Every 97th depth repeats the one above it.
      const double z = 0.02 * (i % 97 == 5 ? i - 1 : i);
      test->Glebokosc()->SetValue(i, z);
      const double layer = std::sin(z / 3.0);
      qc->SetValue(i, i % 211 == 3 ? kNaN : i % 307 == 7 ? -0.0 : (6 + 5.5 * layer) * noise(random));
      fs->SetValue(i, i % 173 == 9 ? -0.01 : (0.05 + 0.045 * std::cos(z / 2.0)) * noise(random));
      u2->SetValue(i, i % 401 == 11 ? kNaN : 0.01 * z * (1 + 0.5 * layer) * noise(random));
    }
    test->WaterTable()->SetNativeValue(1.0);
    test->rA()->SetNativeValue(0.8);
    test->rB()->SetNativeValue(0.0);
    // Header 104 is the predrilling depth and 105 the unit weight of the predrilled soil.
    test->GetHeaderField(104)->SetNativeValue(0.5);
    test->GetHeaderField(105)->SetNativeValue(18.0);
    return test;
  };
  const bool verifyRangeBefore = ClassificationVerifyRange;
  for (bool verifyRange : {false, true}) {
    ClassificationVerifyRange = verifyRange;
    for (int number = 1; number <= list.Count(); ++number) {
      const TClassification *method = list.GetClassificationByNumber(number);
      // Numbers without a method, and methods without a chart, have nothing to compare.
      if (!method || !method->Graph())
        continue;
      SCOPED_TRACE(method->ClassificationName().toStdString() + (verifyRange ? " verified" : ""));
      auto test = make();
      CalculateHydrostaticPressureChannel(test.get());
      CalculateCorrectedChannels(test.get());
      CalculateFrictionRatioQcChannel(test.get());
      CalculateUnitWeightRobertsonCabal(test.get());
      CalculateNormalizedParameters(test.get());
      // The chart's channels are derived again after the zones are found: keep those read.
      const TKanal horizontal = *test->GetChannel(method->HorizCh());
      const TKanal vertical = *test->GetChannel(method->VertCh());
      ClassifyTest(test.get(), method);
      const TKanal *zones = test->GetChannel(30);
      ASSERT_NE(zones, nullptr);
      const TKanal *depth = test->Glebokosc();
      int mismatches = 0;
      for (int i = 0; i < n; ++i) {
        // Channel 30 is new in this test, so readings above the predrilling depth stay missing. A
        // reading at exactly 0.5 gets a zone.
        const double expected =
            depth->Get(i) < 0.5 ? kNaN
                                : chartzone::plainZone(*method->Graph(), verifyRange, horizontal.Get(i), vertical.Get(i));
        // Compared by bits, because NaN never equals NaN and -0.0 would pass for 0.
        if (!sameBits(zones->Get(i), expected))
          ++mismatches;
      }
      EXPECT_EQ(mismatches, 0) << "zones";

      const auto &zoneValues = zones->Values();
      // The weights come from the method's table only if some reading has a real zone; otherwise
      // there is nothing here to compare.
      const bool anyZone =
          std::any_of(zoneValues.begin(), zoneValues.end(), [](double v) { return !std::isnan(v) && v != 0; });
      if (const TKanal *weights = test->GetChannel(65); weights && anyZone) {
        const TCiezaryGruntu table = method->CiezaryGruntu();
        int predrilled = 0;
        // Unlike the zones, the weight of the reading at exactly 0.5 is still that of the
        // predrilled soil. With 0.02 between depths these are readings 0 to 25.
        while (predrilled < n && depth->Get(predrilled) <= 0.5)
          ++predrilled;
        mismatches = 0;
        for (int i = 0; i < n; ++i) {
          double expected = table[0];
          const double z = std::nearbyint(zones->Get(i));
          // A missing zone fails this test too and keeps entry 0, the same as a zone beyond the
          // table.
          if (z >= 0 && z < double(table.size()))
            expected = table[size_t(z)];
          if (i < predrilled)
            expected = 18.0;
          if (!sameBits(weights->Get(i), expected))
            ++mismatches;
        }
        EXPECT_EQ(mismatches, 0) << "unit weights";
      }

      const TKanal *sigma = test->GetChannel(19), *gamma = test->GetChannel(65);
      ASSERT_NE(sigma, nullptr);
      std::vector<double> kPa(static_cast<size_t>(n));
      kPa[0] = 18.0 * depth->Get(0);
      for (int i = 1; i < n; ++i) {
        const double dz = depth->Get(i) - depth->Get(i - 1);
        // Skipping the product is not a mere shortcut: a missing weight times 0 would be NaN and
        // spoil each stress below it.
        if (dz == 0) {
          kPa[size_t(i)] = kPa[size_t(i - 1)];
          continue;
        }
        // The lower reading of the interval decides its weight.
        const double weight = depth->Get(i) > 0.5 ? (gamma ? gamma->Get(i) : kNaN) : 18.0;
        kPa[size_t(i)] = kPa[size_t(i - 1)] + weight * dz;
      }
      mismatches = 0;
      for (int i = 0; i < n; ++i)
        if (!sameBits(sigma->Get(i), kPa[size_t(i)] / 1000))
          ++mismatches;
      EXPECT_EQ(mismatches, 0) << "total stress";
    }
  }
  ClassificationVerifyRange = verifyRangeBefore;
}
