// Grain-size standards over a sieve analysis, and the interpretation of dynamic probing.
#include "DPTInterpretation.h"
#include "GrainSizeStandards.h"
#include "HoleFixture.h"
#include "SieveAnalysis.h"
#include "UserInteraction.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

// Spot checks of the built-in tables. The upper limits differ between standards, for example 40
// for gravel in standard 1 and 4.75 for the third sand range in standard 3, so a mix-up of
// standards would show.
TEST(GrainSizeStandards, BuiltInStandardsAndTexts)
{
  TSieveAnalysisStandards standards;
  ASSERT_EQ(standards.Count(), 3);
  EXPECT_EQ(standards.DefaultStandard()->Name, "ISO 14688");
  EXPECT_EQ(standards.GetStandardByID(4), nullptr);
  const TSieveAnalysisRange *fineGravel = standards.DefaultStandard()->Gravel()->SubRanges().Get(0);
  EXPECT_EQ(fineGravel->Name, "Fine gravel");
  // Column 0 is the text of the bounds, 1 the shortcut and 2 the percentage, which stays empty
  // until an analysis has been calculated.
  EXPECT_EQ(fineGravel->GetStringValue(0), "2-6.3");
  EXPECT_EQ(fineGravel->GetStringValue(1), "FGr");
  EXPECT_EQ(fineGravel->GetStringValue(2), "");
  EXPECT_EQ(fineGravel->Parent(), standards.DefaultStandard()->Gravel());
  EXPECT_EQ(fineGravel->GetDisplayString(cdShortcutName), "FGr - Fine gravel");
  EXPECT_EQ(standards.GetStandardByID(1)->Gravel()->GrainSizeMax, 40);
  EXPECT_EQ(standards.GetStandardByID(3)->Sand()->SubRanges().Get(2)->GrainSizeMax, 4.75);
}

// Members are initialised in the order of declaration: world has to come before hole, and hole
// before analysis, which lives inside it.
struct FractionsTest : ::testing::Test {
  HoleWorld world;
  std::unique_ptr<THole> hole = world.EmptyHole();
  TSieveAnalysis *analysis = hole->Samples.AddSample()->SieveAnalysisList.AddAnalysis();
  TSieveAnalysisStandard standard{"Test", "T", 9, 0, 1};

  void SetUp() override
  {
    // Weights on 0.063 / 0.125 / 0.25 mm of 10 / 40 / 50 g: 100 g in all.
    analysis->SetSieveSetID(1);
    // With a sample of 100 g, a weight in grams and its percentage are the same number, which
    // keeps the expected values easy to follow.
    analysis->SetSampleWeight(100);
    analysis->GetValueBySizeID(1, false)->SetWeight(10);
    analysis->GetValueBySizeID(2, false)->SetWeight(40);
    analysis->GetValueBySizeID(3, false)->SetWeight(50);
  }
  // Range 0 is reused on each call, so the returned pointer is the same object every time. Read
  // its result before calling again, because the next call overwrites it.
  TSieveAnalysisRange *fraction(double min, double max)
  {
    TSieveAnalysisRange *range = standard.Get(0);
    range->GrainSizeMin = min;
    range->GrainSizeMax = max;
    range->Calculate(analysis);
    return range;
  }
};

// A sieve's weight is spread evenly from the next finer sieve up to its own size, and a bound
// inside that step takes a proportional part. From 0.094 to 1 that is 40 x 0.031 / 0.062 = 20 g,
// plus the whole 50 g, together 70 g.
TEST_F(FractionsTest, WeightsOfFractions)
{
  // Finer than the finest sieve: nothing known.
  EXPECT_TRUE(std::isnan(fraction(0, 0.002)->PercentValue()));
  // Half of the 0.125 sieve's weight lies between 0.094 and 0.125 ... and the whole of the coarser.
  EXPECT_NEAR(fraction(0.094, 1)->Weight(), 40 * (0.125 - 0.094) / (0.125 - 0.063) + 50, 1e-9);
  // A sieve at the upper bound ends the sum without being added.
  EXPECT_NEAR(fraction(0.063, 0.125)->Weight(), 10, 1e-9);
  // The upper bound 0.2 cuts the step from 0.125 to 0.25, so 50 x 0.075 / 0.125 = 30 g is added to
  // the full 10 and 40 g: 80 g, or 80 %.
  TSieveAnalysisRange *part = fraction(0.063, 0.2);
  EXPECT_NEAR(part->PercentValue(), 10 + 40 + 50 * (0.2 - 0.125) / (0.25 - 0.125), 1e-9);
  EXPECT_EQ(fraction(0.063, 0.2)->GetStringValue(2), "80.00");
}

TEST_F(FractionsTest, PercentageText)
{
  // 12.5 and 37.5 still make 100 g together with the 50 g left on the third sieve. The text is
  // padded to two decimals, so 12.5 reads "12.50".
  analysis->GetValueBySizeID(1, false)->SetWeight(12.5);
  analysis->GetValueBySizeID(2, false)->SetWeight(37.5);
  EXPECT_EQ(fraction(0.063, 0.125)->GetStringValue(2), "12.50");
}

TEST_F(FractionsTest, NothingWithoutWeightsOrSet)
{
  TSieveAnalysisStandards standards;
  TSieveAnalysisStandard *iso = standards.DefaultStandard();
  // This second analysis has neither a sieve set nor weights, so the ranges of the standard must
  // end as NaN and not as zero.
  TSieveAnalysis *empty = hole->Samples.Sample(0)->SieveAnalysisList.AddAnalysis();
  iso->Calculate(empty);
  for (int i = 0; i < iso->Count(); ++i)
    EXPECT_TRUE(std::isnan(iso->Get(i)->PercentValue()));
  // The results are stored in the ranges of the standard, so calculating again replaces the NaN
  // values. Clay stays NaN because it is finer than the finest sieve, 0.063.
  iso->Calculate(analysis);
  EXPECT_FALSE(std::isnan(iso->Sand()->PercentValue()));
  EXPECT_TRUE(std::isnan(iso->Clay()->PercentValue()));
}

struct InterpretationTest : ::testing::Test {
  HoleWorld world;
  ui::ScriptedInteraction answers;
  // Declared after answers, and so destroyed before it: the redirection of messages ends while its
  // target still exists.
  ui::ScopedInteraction scoped{&answers};
  std::unique_ptr<THole> hole = world.EmptyHole();
  TCalculationMethods methods;

  // Field 4001 holds the probe type, which decides whether a calculation method accepts the test.
  TDPTTest *probe(int typeID)
  {
    TDPTTest *test = hole->AddDPTTest();
    test->Header.GetField(4001)->SetDictionaryDBIndex(typeID);
    return test;
  }
  // Entry 51 is the soil type. In these tests 1 stands for a coarse layer, which gets a density
  // index, and 2 for a fine one, which gets none.
  TLayer *layer(double top, double floor, bool coarse)
  {
    TLayer *added = hole->Layers.AddLayer();
    added->SetTop(top);
    added->SetFloor(floor);
    added->SetDictionaryID(51, coarse ? 1 : 2);
    return added;
  }
  // Each result covers 10 cm, so ten of them fill one metre. Further calls go on from the depth
  // already reached.
  void results(TDPTTest *test, int count, double blows)
  {
    for (int i = 0; i < count; ++i)
      test->DPTResults.Append(10, blows);
  }
};

TEST_F(InterpretationTest, MethodsPerProbeType)
{
  TItemList<TCalculationMethod> list;
  methods.FillList(&list, 2);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].text, "DPL PN-EN 1997-2:2009");
  // FillList clears the list first: the two methods found for type 2 are gone once type 6 turns
  // out to have none.
  methods.FillList(&list, 6);
  EXPECT_TRUE(list.empty());
  // Method IDs and probe type IDs are separate numbers: there is a method 6 although probe type 6
  // has no method.
  EXPECT_EQ(methods.GetMethodByID(6)->Name, "DPSH-B PN-B-04452");
}

TEST_F(InterpretationTest, InfluenceZoneSplitsOnlyWhereItFallsInside)
{
  TDPTTest *test = probe(4);
  layer(2.5, 6.0, true);
  results(test, 60, 5);
  // Water at 3.0 m gives a cut at 5.0 m, two metres below it. There is no cut at 3.0 m itself, and
  // the part from 2.5 to 5.0 m counts as water zone as a whole.
  hole->WaterLevels.AddNew(3.0, NAN, NAN, NAN, QString());
  TCalculationMethod *dph = methods.GetMethodByID(4);
  dph->Calculate(hole.get(), true);
  ASSERT_EQ(dph->ResultCount(), 2);
  EXPECT_EQ(dph->Result(0)->Top, 2.5);
  EXPECT_EQ(dph->Result(0)->Bottom, 5.0);
  EXPECT_TRUE(dph->Result(0)->WaterZone);
  EXPECT_EQ(dph->Result(1)->Top, 5.0);
  EXPECT_FALSE(dph->Result(1)->WaterZone);
  // The values in the water zone count half as much again.
  EXPECT_NEAR(dph->Result(0)->RawValues.front(), 0.75, 1e-12);
  // Raw values are blows per centimetre: 5 blows over 10 cm give 0.5 outside the zone, and 0.5 x
  // 1.5 = 0.75 within it.
  EXPECT_NEAR(dph->Result(1)->RawValues.back(), 0.5, 1e-12);
  ASSERT_EQ(dph->LayersToSplit().Count(), 1);
  ASSERT_EQ(answers.shown.size(), 1u);
  EXPECT_TRUE(
      answers.shown[0].text.endsWith("water level influence is inside layer - splitting is recommended at "
                                     "depth 5.00m."));
}

TEST_F(InterpretationTest, NoWaterNoSplitAndFineLayersGetNoIndex)
{
  TDPTTest *test = probe(2);
  layer(0, 1, true);
  layer(1, 2, false);
  results(test, 20, 5);
  // Method 1 belongs to probe type 2. With no water level entered, each layer gives exactly one
  // result and nothing is shown to the user.
  TCalculationMethod *dpl = methods.GetMethodByID(1);
  dpl->Calculate(hole.get(), true);
  ASSERT_EQ(dpl->ResultCount(), 2);
  EXPECT_EQ(dpl->LayersToSplit().Count(), 0);
  EXPECT_TRUE(answers.shown.empty());
  // The index is linear in the logarithm of the mean: 0.15 + 0.26 x 0.699 is about 0.33 for 5
  // blows.
  EXPECT_NEAR(dpl->Result(0)->ID_MeanN, 0.15 + 0.26 * std::log10(5), 1e-12);
  EXPECT_EQ(dpl->Result(0)->RawIDValues.size(), dpl->Result(0)->RawValues.size());
  EXPECT_EQ(dpl->Result(1)->MeanN, 5);
  // A fine layer still gets its mean, but its index stays NaN.
  EXPECT_TRUE(std::isnan(dpl->Result(1)->ID_MeanN));
}

TEST_F(InterpretationTest, OneCoarseLayerOfTenResults)
{
  TDPTTest *test = probe(4);
  layer(0, 1, true);
  results(test, 10, 5);
  // Both methods read the same probe but have their own coefficients: for 5 blows the index is
  // about 0.58 with method 4 and 0.40 with method 5.
  const std::pair<int, double> formulas[] = {{4, 0.271 + 0.441 * std::log10(5)},
                                             {5, 0.10 + 0.435 * std::log10(5)}};
  for (auto [id, expected] : formulas) {
    TCalculationMethod *method = methods.GetMethodByID(id);
    method->Calculate(hole.get(), false);
    ASSERT_EQ(method->ResultCount(), 1);
    const TDPTParameterResult *r = method->Result(0);
    // Ten results of 10 cm are expanded to one raw value per centimetre, 100 in all.
    EXPECT_EQ(r->RawValues.size(), 100u);
    EXPECT_DOUBLE_EQ(r->MeanN, 5);
    EXPECT_EQ(r->Deviation, 0);
    EXPECT_EQ(r->PopDeviation, 0);
    // With a deviation of zero the characteristic values fall together with the mean, so the four
    // indices must be equal.
    for (double index : {r->ID_MeanN, r->ID_MeanN_PN, r->ID_MeanN_S, r->ID_MeanN_E})
      EXPECT_NEAR(index, expected, 1e-12) << id;
  }
}

// A part of 0-1 m takes the centimetres 0 to 99 and no more.
TEST_F(InterpretationTest, LayerBoundaryTakesExactlyItsCentimetres)
{
  TDPTTest *test = probe(4);
  layer(0, 1, true);
  layer(1, 2, true);
  results(test, 10, 5);
  // The jump from 5 to 15 blows exposes an error at the boundary: one centimetre too many in the
  // upper layer would lift its mean to 515 / 101, about 5.1.
  results(test, 10, 15);
  TCalculationMethod *dph = methods.GetMethodByID(4);
  dph->Calculate(hole.get(), false);
  ASSERT_EQ(dph->ResultCount(), 2);
  EXPECT_EQ(dph->Result(0)->RawValues.size(), 100u);
  EXPECT_DOUBLE_EQ(dph->Result(0)->MeanN, 5);
  EXPECT_DOUBLE_EQ(dph->Result(1)->MeanN, 15);
}

TEST_F(InterpretationTest, GuardsAndCharacteristicValues)
{
  TCalculationMethod *dph = methods.GetMethodByID(4);
  layer(0, 1, true);
  dph->Calculate(hole.get(), false); // no test
  EXPECT_EQ(dph->ResultCount(), 0);
  TDPTTest *test = probe(6); // DPSH-B-10: no method
  test->DPTResults.Append(10, 5);
  dph->Calculate(hole.get(), false);
  EXPECT_EQ(dph->ResultCount(), 0);
  // The same test is reused under an accepted type, with the old result cleared so that it does
  // not count in the mean.
  test->Header.GetField(4001)->SetDictionaryDBIndex(4);
  test->DPTResults.Clear();
  // Half the values are 1 and half are 9. The mean is 5 and each value is 4 away from it, so the
  // population deviation is exactly 4.
  for (double blows : {1.0, 9.0})
    for (int i = 0; i < 5; ++i)
      test->DPTResults.Append(10, blows);
  dph->Calculate(hole.get(), false);
  const TDPTParameterResult *r = dph->Result(0);
  EXPECT_NEAR(r->MeanN, 5, 1e-12);
  EXPECT_NEAR(r->PopDeviation, 4, 1e-12);
  // 5 - 6.58 = -1.58, and a negative number has no logarithm, which is why the matching index is
  // NaN while that of the mean is not.
  EXPECT_NEAR(r->MeanN_E, 5 - 1.645 * 4, 1e-12);
  EXPECT_TRUE(std::isnan(r->ID_MeanN_E)); // a characteristic value below zero has no index
  EXPECT_FALSE(std::isnan(r->ID_MeanN));
  // A null hole also discards the results of the previous run, so r must not be used from here on.
  dph->Calculate(nullptr, false);
  EXPECT_EQ(dph->ResultCount(), 0);
}

} // namespace
