// Sieve analyses and dynamic probing tests.
#include "FieldTests.h"
#include "HoleFixture.h"
#include "SieveAnalysis.h"
#include "UserInteraction.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

// The order of the members matters, since they are built from top to bottom and destroyed in
// reverse. The scope object takes a pointer to the answers, the hole comes from the world, and the
// sample and analysis are raw pointers obtained through the hole.
struct SieveTest : ::testing::Test {
  HoleWorld world;
  ui::ScriptedInteraction answers;
  ui::ScopedInteraction scoped{&answers};
  std::unique_ptr<THole> hole = world.EmptyHole();
  TSample *sample = hole->Samples.AddSample();
  TSieveAnalysis *analysis = sample->SieveAnalysisList.AddAnalysis();

  // Weights on the sieves 0.063 (ID 1), 0.125 (ID 2) and 0.25 (ID 3).
  void weigh(double w063, double w125, double w250, double pan = NAN)
  {
    // Choosing the set creates one value per sieve, so it must come before the lookups, which
    // would otherwise return null. The sample weight comes next because a sieve's percentage is
    // worked out at the moment its weight is set.
    analysis->SetSieveSetID(1);
    analysis->SetSampleWeight(100);
    analysis->GetValueBySizeID(1, false)->SetWeight(w063);
    analysis->GetValueBySizeID(2, false)->SetWeight(w125);
    analysis->GetValueBySizeID(3, false)->SetWeight(w250);
    // The default of NaN means that no pan was weighed, which differs from an empty pan of weight
    // 0.
    analysis->PanWeight = pan;
  }
  double result(int propertyID) { return analysis->Results().GetValueByPropertyID(propertyID)->NativeValue; }
};

TEST_F(SieveTest, GrainSizesOfTheWorkedExample)
{
  // Summed from the finest sieve, the shares are 10 % at 0.063, 50 % at 0.125 and 100 % at 0.25.
  // Sizes between two sieves are interpolated linearly. Property 13 is the 30 % point: 0.063 +
  // 0.062 * (30 - 10) / 40 = 0.094. Property 16 is the 60 % point: 0.125 + 0.125 * (60 - 50) / 50
  // = 0.15.
  weigh(10, 40, 50);
  analysis->Results().Calculate();
  const std::pair<int, double> expected[] = {{10, 0.063},  {11, 0.07075}, {12, 0.0785}, {13, 0.094},
                                             {14, 0.1095}, {15, 0.125},   {16, 0.15},   {17, 0.175},
                                             {18, 0.2},    {19, 0.2125},  {20, 0.225}};
  for (auto [id, size] : expected)
    EXPECT_NEAR(result(id), size, 1e-12) << id;
  // Property 22 divides the 60 % size by the 10 % size, about 2.38. Property 21 is the square of
  // the 30 % size divided by the product of those two.
  EXPECT_DOUBLE_EQ(result(22), 0.15 / 0.063);
  EXPECT_DOUBLE_EQ(result(21), 0.094 * 0.094 / (0.063 * 0.15));
  EXPECT_TRUE(std::isnan(result(23)));
  EXPECT_EQ(analysis->Results().GetValueByPropertyID(10)->TextValue(), "0.063");
}

TEST_F(SieveTest, PanShareMovesTheFirstGrainSize)
{
  // The weights still total 100, but 15 of them lie in the pan. The 10 % and 15 % points then have
  // no size and stay NaN, and 20 % is the first of the three that gets one.
  weigh(10, 25, 50, 15);
  analysis->Results().Calculate();
  EXPECT_TRUE(std::isnan(result(10)));
  EXPECT_TRUE(std::isnan(result(11)));
  EXPECT_FALSE(std::isnan(result(12)));
}

TEST_F(SieveTest, OneWeighedSieveComputesNothing)
{
  // One weighed sieve gives no second point to interpolate towards, so even the 50 % size is NaN.
  // The sum of weights skips the NaN sieves and does not turn into NaN itself.
  weigh(NAN, 40, NAN);
  analysis->Results().Calculate();
  EXPECT_TRUE(std::isnan(result(15)));
  EXPECT_EQ(analysis->SampleCurrentWeight(), 40);
}

TEST_F(SieveTest, WalkAndWeights)
{
  analysis->SetSieveSetID(1);
  EXPECT_EQ(analysis->Count(), 3);
  EXPECT_EQ(analysis->Header.GetField(5000)->Value(), "Laboratory");
  // With nothing weighed yet the sum is 0, not NaN.
  EXPECT_EQ(analysis->SampleCurrentWeight(), 0);
  // A weight set before the sample weight keeps no percentage.
  analysis->GetValueBySizeID(2, false)->SetWeight(20);
  analysis->SetSampleWeight(200);
  // Setting the sample weight doesn't go back over weights entered earlier, so this sieve keeps
  // its 20 but has no percentage.
  EXPECT_TRUE(std::isnan(analysis->GetValueBySizeID(2, false)->SieveValue));
  EXPECT_EQ(analysis->Header.GetField(5002)->NativeValue(), 200);
  // The sample weight is known by now, so the percentage is filled in at once: 50 of 200 is 25.
  analysis->GetValueBySizeID(1, false)->SetWeight(50);
  EXPECT_EQ(analysis->GetValueBySizeID(1, false)->SieveValue, 25);
  // The walk covers weighed sieves only. Sieve 3 belongs to the set but has no weight, so Last()
  // stops at sieve 2.
  EXPECT_EQ(analysis->First()->SieveID, 1);
  EXPECT_EQ(analysis->Last()->SieveID, 2);
  EXPECT_EQ(analysis->Next(analysis->First())->SieveID, 2);
  EXPECT_EQ(analysis->Next(analysis->Last()), nullptr);
  EXPECT_EQ(analysis->Previous(analysis->First()), nullptr);
  EXPECT_EQ(analysis->GetValueBySizeID(9, true), nullptr);
}

TEST_F(SieveTest, RefreshAfterASieveLeftTheSet)
{
  weigh(10, 40, 50);
  // The hole is named because the message checked below quotes it.
  hole->HoleName()->SetValue("B-2");
  // Rebuild the set without the 0.125 sieve and with a new 0.5 sieve.
  auto rebuilt = std::make_unique<TSieveSet>(1, "Laboratory", "L", 0);
  rebuilt->Append(std::make_unique<TSieveSize>(4, "0.5", "", 0.5, 0, true));
  rebuilt->Append(std::make_unique<TSieveSize>(3, "0.25", "", 0.25, 0, true));
  rebuilt->Append(std::make_unique<TSieveSize>(1, "0.063", "", 0.063, 0, true));
  // The new set takes the ID of the one it replaces, so the analysis, which was given set 1, meets
  // the changed contents on refresh.
  world.SieveSets.Clear();
  world.SieveSets.Append(std::move(rebuilt));
  sample->RefreshSieveSets(false);
  // One message for the removed sieve; the added 0.5 sieve is not reported. The check is fatal
  // because the next lines index the first message.
  ASSERT_EQ(answers.shown.size(), 1u);
  EXPECT_TRUE(answers.shown[0].text.startsWith("Sieve size has been removed from set \"Laboratory\" -  "));
  EXPECT_TRUE(answers.shown[0].text.contains("Hole: \"B-2\""));
  EXPECT_TRUE(answers.shown[0].text.endsWith("Analysis: \"Analysis A\""));
  // The value of the removed sieve is gone together with its weight of 40, and the new sieve
  // starts unweighed, with NaN.
  EXPECT_EQ(analysis->GetValueBySizeID(2, false), nullptr);
  ASSERT_TRUE(analysis->GetValueBySizeID(4, false));
  EXPECT_TRUE(std::isnan(analysis->GetValueBySizeID(4, false)->Weight()));
}

// The test belongs to the hole, so the raw pointer is valid as long as the fixture keeps the hole.
struct ProbingTest : ::testing::Test {
  HoleWorld world;
  std::unique_ptr<THole> hole = world.EmptyHole();
  TDPTTest *test = hole->AddDPTTest();
};

TEST_F(ProbingTest, CentimetresPerBlow)
{
  // Each value is the depth gained by one blow, and a result is the number of blows needed for a
  // full 10 cm. 25 blows of 0.4 cm make exactly one group of 25. Four blows of 3 cm reach 12 cm:
  // three blows cover 9 cm and a third of the fourth the last one, giving 3.33, and the remaining
  // 2 cm make no result. A hundred blows of 0.29 cm reach 29 cm, which is two full groups.
  struct Case {
    std::vector<double> values;
    std::vector<double> blows; // per 10 cm result
  } cases[] = {
      {std::vector<double>(25, 0.4), {25}},
      {std::vector<double>(4, 3.0), {10.0 / 3}},
      {{0.004, NAN}, {}},
      // 0.29 cm is 29 hundredths, not the 28 that plain truncation of 28.999... gives.
      {std::vector<double>(100, 0.29), {10 / 0.29, 10 / 0.29}},
  };
  for (const Case &c : cases) {
    TDPTMeasurements measurements;
    // Measurements are numbered from 1, hence the count plus one.
    for (double v : c.values)
      measurements.Append(measurements.Count() + 1, v);
    TDPTResults results;
    measurements.Recalaculate(results, dptCmPerBlow, 10);
    ASSERT_EQ(results.Count(), int(c.blows.size())) << c.values.size();
    for (int i = 0; i < results.Count(); ++i) {
      EXPECT_EQ(results.Get(i)->Distance, 10);
      EXPECT_NEAR(results.Get(i)->BlowCount, c.blows[std::size_t(i)], 1e-9);
    }
  }
}

TEST_F(ProbingTest, RangesAndCentimetres)
{
  TDPTMeasurements measurements;
  measurements.Append(1, 5);
  measurements.Append(2, NAN);
  TDPTResults results;
  // In this mode each measurement becomes one result, and a NaN reading keeps its place as a
  // result without a value, so the depths after it would not shift.
  measurements.Recalaculate(results, dptBlowsPerRange, 10);
  ASSERT_EQ(results.Count(), 2);
  EXPECT_TRUE(std::isnan(results.Get(1)->BlowCount));
  TDPTMeasurements perCm;
  for (int i = 0; i < 25; ++i)
    perCm.Append(i + 1, 1);
  // The results object still holds two entries from the call above. The count is again two and not
  // four, so a recalculation replaces what was there. Each group adds up ten readings of one blow,
  // which gives 10.
  perCm.Recalaculate(results, dptBlowPerCm, 10);
  ASSERT_EQ(results.Count(), 2); // the last five centimetres make no group
  EXPECT_EQ(results.Get(0)->BlowCount, 10);
}

TEST_F(ProbingTest, TypeAndMeasurementRange)
{
  EXPECT_EQ(test->DPTStandardID(), 2); // entry 2 of the type dictionary
  EXPECT_EQ(test->DPTStandardName(), "DPL");
  EXPECT_EQ(test->MeasurementRange(), 10);
  test->DPTMeasurements.Append(1, 3);
  // Nothing here calls the calculation directly: changing the type fills the results. Going to
  // another type and back ends with the single measurement of 3 as one result.
  test->SetMeasurementType(dptCmPerBlow);
  test->SetMeasurementType(dptBlowsPerRange);
  ASSERT_EQ(test->DPTResults.Count(), 1);
  EXPECT_EQ(test->DPTResults.Get(0)->BlowCount, 3);

  // Built with null, the test has no measurement range. Without a range there is no length to
  // group by, so the results stay empty even though a measurement exists.
  TDPTTest bare(nullptr);
  EXPECT_TRUE(std::isnan(bare.MeasurementRange()));
  bare.DPTMeasurements.Append(1, 3);
  bare.SetMeasurementType(dptCmPerBlow);
  EXPECT_EQ(bare.DPTResults.Count(), 0);
}

TEST_F(ProbingTest, VaneReadingsMethodsAndFieldParameters)
{
  TDPTVaneMeasurement *reading = test->VaneMeasurements.Append(1.5, 20);
  // A second reading at the same depth returns the existing one and keeps its value of 20; the 30
  // is dropped.
  EXPECT_EQ(test->VaneMeasurements.Append(1.5, 30), reading);
  EXPECT_EQ(reading->Value, 20);
  test->VaneMeasurements.Append(NAN, 1);
  test->VaneMeasurements.Append(0.5, 2);
  test->VaneMeasurements.SortByDept();
  EXPECT_EQ(test->VaneMeasurements.Get(0)->Depth, 0.5);
  // A reading without depth is sorted to the end. NaN compares false with everything, so the sort
  // has to treat it separately to keep a valid order.
  EXPECT_TRUE(std::isnan(test->VaneMeasurements.Get(2)->Depth));

  TParameterMethod *method = hole->ParameterMethods.AddNew(6, 1, 2);
  // Unlike the vane readings, a repeated call here finds the same entry and does update it: the
  // method changes from 1 to 4.
  EXPECT_EQ(hole->ParameterMethods.AddNew(6, 4, 2), method);
  EXPECT_EQ(method->MethodID, 4);

  TFieldTestParameter parameter(world.Properties.GetPropertyByID(77), 1);
  parameter.AddNew(1, 5, 2, "b");
  TFieldTestParameterValue *noDepth = parameter.AddNew(2, 6, NAN, "a");
  // NaN is not equal to itself, so a plain comparison would never find this value; a lookup with
  // NaN has to mean "the value without a depth".
  EXPECT_EQ(parameter.GetValueByDepth(NAN), noDepth);
  EXPECT_EQ(parameter.GetValueByDepth(2)->ID, 1);
  parameter.SortByDepth();
  EXPECT_EQ(parameter.Get(1), noDepth);
}

} // namespace
