/*
 * Checks the routines that derive channels from a sounding: corrected cone values, unit weights,
 * stresses, normalised parameters and pore pressures. They pass results to one another through
 * numbered channels and header fields of the test object, so a routine sees only what was put
 * there before it ran, and the order of calls matters. Small tests use hand-worked readings built
 * by makeTest and read back with at(). The noisy ones compare with a plain recomputation, or
 * compare two ways of computing the same channels, bit by bit.
 */
#include "DerivedChannels.h"
#include "PorePressures.h"

#include "DaneSondowania.h"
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

// A test with the given depths and channels (each a column of the same length).
std::unique_ptr<TDaneSondowania> makeTest(const std::vector<double> &depths,
                                          std::initializer_list<std::pair<int, std::vector<double>>> channels)
{
  auto test = std::make_unique<TDaneSondowania>();
  test->SetCount(int(depths.size()));
  for (size_t i = 0; i < depths.size(); ++i)
    test->Glebokosc()->SetValue(int(i), depths[i]);
  // An empty column still creates its channel, as {19, {}} does for the stress tests.
  for (const auto &[nr, values] : channels) {
    TKanal *ch = test->NewChannel(nr);
    for (size_t i = 0; i < values.size(); ++i)
      ch->SetValue(int(i), values[i]);
  }
  return test;
}

void setHeader(TDaneSondowania &test, int id, double value)
{
  test.GetHeaderField(id)->SetNativeValue(value);
}

double at(const TDaneSondowania &test, int channel, int row)
{
  // An absent channel reads as NaN, just like a missing reading. Where the difference matters, the
  // tests ask ParamExists instead.
  const TKanal *ch = test.GetChannel(channel);
  return ch ? ch->Get(row) : std::nan("no channel");
}

} // namespace

TEST(CorrectedChannels, CorrectsWithTheAreaRatiosAndClampsEachResult)
{
  // qc, fs, u2 -> qt, ft, Rf with a = 0.8, b = 0.01.
  auto test = makeTest(
      {1, 2, 3, 4, 5},
      {{1, {10, 0.00005, 2, 5, kNaN}}, {2, {0.1, 0.2, -0.5, 0.05, 0.1}}, {3, {0.5, 0.0, 0.1, kNaN, 0.2}}});
  // Header 319 holds the ratio a and 320 the ratio b.
  setHeader(*test, 319, 0.8);
  setHeader(*test, 320, 0.01);
  ASSERT_TRUE(CalculateCorrectedChannels(test.get()));
  // qt = 10 + 0.5 * (1 - 0.8) = 10.1, ft = 0.1 - 0.5 * 0.01 = 0.095, and Rf is ft as a percentage
  // of qt, about 0.94.
  EXPECT_DOUBLE_EQ(at(*test, 17, 0), 10.1);
  EXPECT_DOUBLE_EQ(at(*test, 18, 0), 0.095);
  EXPECT_DOUBLE_EQ(at(*test, 15, 0), 0.095 * 100 / 10.1);
  EXPECT_DOUBLE_EQ(at(*test, 17, 1), 0.0001);               // qt raised to its floor
  // 0.2 * 100 / 0.0001 would be 200000.
  EXPECT_DOUBLE_EQ(at(*test, 15, 1), 10000);                // Rf capped
  EXPECT_DOUBLE_EQ(at(*test, 18, 2), 0.00001);              // ft raised to its floor
  // ft comes to -0.5 - 0.001 before the floor, and qt to 2 + 0.1 * 0.2 = 2.02.
  EXPECT_DOUBLE_EQ(at(*test, 15, 2), 0.00001 * 100 / 2.02); // ft, not fs, drives Rf
  EXPECT_TRUE(std::isnan(at(*test, 17, 3)));                // no u2: nothing corrected
  EXPECT_TRUE(std::isnan(at(*test, 18, 3)));
  EXPECT_TRUE(std::isnan(at(*test, 15, 3)));
  EXPECT_TRUE(std::isnan(at(*test, 17, 4))); // no qc
}

TEST(CorrectedChannels, WithoutPorePressureOnlyTheQcFrictionRatioIsComputed)
{
  auto test = makeTest({1, 2}, {{1, {5, -1}}, {2, {0.1, 0.1}}});
  // Missing pore pressure is not a failure: the routine returns true and leaves the corrected
  // values missing. It returns false for a test with no readings or no friction channel, as
  // checked below.
  ASSERT_TRUE(CalculateCorrectedChannels(test.get()));
  CalculateFrictionRatioQcChannel(test.get());
  for (int ch : {15, 17, 18})
    EXPECT_TRUE(std::isnan(at(*test, ch, 0))) << ch;
  EXPECT_DOUBLE_EQ(at(*test, 25, 0), 2.0);
  // 0.1 * 100 / 0.0001 would be 100000.
  EXPECT_DOUBLE_EQ(at(*test, 25, 1), 10000); // qc raised to 0.0001, the ratio capped

  auto empty = makeTest({}, {{1, {}}, {2, {}}});
  EXPECT_FALSE(CalculateCorrectedChannels(empty.get()));
  auto noFriction = makeTest({1}, {{1, {5}}});
  EXPECT_FALSE(CalculateCorrectedChannels(noFriction.get()));
}

TEST(CorrectedChannels, NenFrictionRatioNeedsElevenReadings)
{
  std::vector<double> depth, qc, fs;
  for (int i = 0; i < 11; ++i) {
    depth.push_back(i * 0.02);
    // Ten values of 2 and one of 13 add up to 33, and 33 / 11 = 3. With friction 0.03 the ratio is
    // 0.03 / 3 * 100 = 1.
    qc.push_back(i < 10 ? 2.0 : 13.0); // mean of the window 3.0
    fs.push_back(0.03);
  }
  auto eleven = makeTest(depth, {{1, qc}, {2, fs}});
  CalculateFrictionRatioNENChannel(eleven.get());
  // The window takes five readings on each side, so among eleven readings only number 5 has a full
  // one. With ten readings none has.
  for (int i = 0; i < 11; ++i)
    if (i == 5)
      EXPECT_DOUBLE_EQ(at(*eleven, 27, i), 1.0);
    else
      EXPECT_TRUE(std::isnan(at(*eleven, 27, i))) << i;

  depth.pop_back();
  qc.pop_back();
  fs.pop_back();
  auto ten = makeTest(depth, {{1, qc}, {2, fs}});
  CalculateFrictionRatioNENChannel(ten.get());
  for (int i = 0; i < 10; ++i)
    EXPECT_TRUE(std::isnan(at(*ten, 27, i)));
}

TEST(Stresses, PredrilledSoilCarriesTheStressDownToThePredrillingDepth)
{
  auto test = makeTest({0, 1.5, 2.0, 2.5}, {{65, {20, 20, 20, 19}}, {19, {}}, {16, {0, 0, 0.005, 0.01}}});
  setHeader(*test, 104, 1.5);
  setHeader(*test, 105, 18);
  CalculateTotalStressChannel(test.get());
  EXPECT_DOUBLE_EQ(at(*test, 19, 0), 0);
  // The predrilled weight replaces the 20 in channel 65 down to and including 1.5.
  EXPECT_DOUBLE_EQ(at(*test, 19, 1), 18 * 1.5 / 1000);
  EXPECT_DOUBLE_EQ(at(*test, 19, 2), (18 * 1.5 + 20 * 0.5) / 1000);
  // In kPa: 27 for the predrilled part, then 10 and 9.5, which gives 46.5 or 0.0465 MPa. The last
  // step uses 19, the weight of its lower reading.
  EXPECT_DOUBLE_EQ(at(*test, 19, 3), (18 * 1.5 + 20 * 0.5 + 19 * 0.5) / 1000);
  CalculateEffectiveStressChannel(test.get());
  // Effective stress is total stress less the equilibrium pore pressure of channel 16: 0.0465 -
  // 0.01.
  EXPECT_DOUBLE_EQ(at(*test, 20, 3), (18 * 1.5 + 20 * 0.5 + 19 * 0.5) / 1000 - 0.01);

  // Reading 0 below the surface starts with the predrilled soil's weight.
  auto deep = makeTest({1.0, 2.0}, {{65, {20, 20}}, {19, {}}});
  setHeader(*deep, 104, 1.0);
  setHeader(*deep, 105, 17);
  CalculateTotalStressChannel(deep.get());
  // The soil above the first reading counts: 17 * 1.0 = 17 kPa. The next metre adds 20.
  EXPECT_DOUBLE_EQ(at(*deep, 19, 0), 0.017);
  EXPECT_DOUBLE_EQ(at(*deep, 19, 1), 0.037);

  // Without header 105 a repeated depth at the surface weighs nothing, so nothing below goes missing.
  auto repeated = makeTest({0, 0, 0.02, 0.04, 1.0}, {{65, {18, 18, 18, 18, 18}}, {19, {}}});
  CalculateTotalStressChannel(repeated.get());
  const double expected[] = {0, 0, 18 * 0.02, 18 * 0.04, 18 * 1.0};
  for (int i = 0; i < 5; ++i)
    EXPECT_NEAR(at(*repeated, 19, i), expected[i] / 1000, 1e-15) << i;
}

TEST(NormalisedParameters, DivisorsAreGuardedAndQtnNeedsAnEffectiveStress)
{
  // Reading 0: an ordinary reading; reading 1: sigma'v0 = 0.
  auto test = makeTest({1, 2}, {{2, {0.05, 0.05}},
                                {3, {0.3, 0.3}},
                                {16, {0.0, 0.04}},
                                {17, {5.0, 5.0}},
                                {19, {0.02, 0.04}},
                                {20, {0.02, 0.0}},
                                {22, {}}});
  // The net cone resistance goes first, because the three routines after it divide it or divide by
  // it.
  CalculateNetConeResistanceChannel(test.get());
  CalculateNormalizedConeResistanceChannel(test.get());
  CalculateNormalizedFrictionRatioChannel(test.get());
  CalculatePorePressureRatioChannel(test.get());
  EXPECT_DOUBLE_EQ(at(*test, 21, 0), 4.98);
  EXPECT_DOUBLE_EQ(at(*test, 22, 0), 4.98 / 0.02);
  // An effective stress of 0 is replaced by 0.00001, so this channel gets a huge value instead of
  // a missing one. Channels 81, 58 and 151 below treat the same reading as missing.
  EXPECT_DOUBLE_EQ(at(*test, 22, 1), 4.96 / 0.00001);
  // No corrected friction is given, so the friction of channel 2 is used.
  EXPECT_DOUBLE_EQ(at(*test, 23, 0), 0.05 * 100 / 4.98);
  EXPECT_DOUBLE_EQ(at(*test, 24, 1), (0.3 - 0.04) / 4.96);
  CalculateSoilBehaviourTypeIndexChannel(test.get());
  const double qt = 4.98 / 0.02, fr = 0.05 * 100 / 4.98;
  // With qt = 249 and fr about 1.004 this is close to 1.63.
  const double ic = std::sqrt(std::pow(3.47 - std::log10(qt), 2) + std::pow(std::log10(fr) + 1.22, 2));
  EXPECT_DOUBLE_EQ(at(*test, 50, 0), ic);
  EXPECT_EQ(CalculateQtnChannel(test.get()), 2);
  // The exponent depends on the index just computed: 0.01 + 0.62 - 0.15, about 0.48. The result is
  // then 49.8 * 5^0.48, about 108.
  const double n = 0.05 * 0.02 / 0.1 + 0.381 * ic - 0.15;
  EXPECT_NEAR(at(*test, 81, 0), 4.98 / 0.1 * std::pow(0.1 / 0.02, n), 1e-9);
  EXPECT_TRUE(std::isnan(at(*test, 81, 1)));
  EXPECT_TRUE(CalculateStressNormalizedConeChannel(test.get()));
  EXPECT_TRUE(std::isnan(at(*test, 58, 1)));
  CalculateEffectiveConeResistanceChannel(test.get());
  EXPECT_DOUBLE_EQ(at(*test, 151, 0), (5.0 - 0.3) / 0.02);
  EXPECT_TRUE(std::isnan(at(*test, 151, 1)));
}

TEST(NormalisedParameters, WithoutCorrectedConeResistanceEverythingIsMissing)
{
  auto test =
      makeTest({1, 2}, {{1, {5, 6}}, {2, {0.05, 0.05}}, {3, {0.1, 0.1}}, {16, {0, 0}}, {65, {18, 18}}});
  ASSERT_TRUE(CalculateNormalizedParameters(test.get()));
  // Channel 17 is absent and is not replaced by the raw cone resistance, so whatever builds on it
  // stays missing.
  for (int ch : {21, 22, 23, 24})
    EXPECT_TRUE(std::isnan(at(*test, ch, 1))) << ch;
  // 6 / 0.1 = 60, with 0.1 MPa as the reference pressure.
  EXPECT_DOUBLE_EQ(at(*test, 82, 1), 60); // qc/pa needs only qc
  EXPECT_EQ(BqChannel, 24);
}

TEST(UnitWeight, RobertsonAndCabalWorkedExample)
{
  auto test = makeTest({1, 2}, {{1, {10, kNaN}}, {2, {0.1, 0.1}}, {3, {0, 0}}});
  setHeader(*test, 319, 0.8);
  CalculateUnitWeightRobertsonCabal(test.get());
  // The readings are chosen for round logarithms. The friction ratio is 0.1 * 100 / 10 = 1 with
  // logarithm 0, and 10 / 0.1 = 100 has logarithm 2, so the result is 12.36 + 2 * 3.6 = 19.56.
  // With zero pore pressure the area ratio changes nothing.
  EXPECT_NEAR(at(*test, 65, 0), 19.56, 1e-12);
  // Only the constant part is left, so the channel has a weight even where the cone reading is
  // missing.
  EXPECT_DOUBLE_EQ(at(*test, 65, 1), 12.36); // incomplete reading
}

TEST(UnitWeight, FromTheSoilChannelWithThePredrilledTop)
{
  TCiezaryGruntu table{};
  table[0] = 19.0f;
  table[3] = 17.5f;
  table[9] = 19.5f;
  auto test = makeTest({0.5, 1.0, 1.5, 2.0, 2.5}, {{30, {3, 3, 9, kNaN, 40}}});
  setHeader(*test, 104, 1.0);
  setHeader(*test, 105, 16);
  FillUnitWeightFromSoilChannel(test.get(), table);
  // The first two readings lie at or above the predrilling depth of 1.0 and get 16, although their
  // zone is 3. A missing zone and zone 40, which has no entry, both fall back to entry 0.
  const double expected[] = {16, 16, 19.5, 19.0, 19.0};
  for (int i = 0; i < 5; ++i)
    EXPECT_DOUBLE_EQ(at(*test, 65, i), expected[i]) << i;

  // Zone 0 alone does not count as a classification, so no weight channel is made, even though
  // entry 0 is filled.
  auto zeros = makeTest({1}, {{30, {0}}});
  FillUnitWeightFromSoilChannel(zeros.get(), table);
  EXPECT_FALSE(zeros->ParamExists(65));
}

TEST(ChannelUtilities, GradientCopyRoundingAndInclination)
{
  auto test = makeTest({1, 2, 2, 4},
                       {{1, {1, 3, 4, 8}}, {40, {7, 7, 7, 7}}, {7, {0, 3, 90, kNaN}}, {8, {5, 4, 0, 1}}});
  // The slope runs from a reading to the next one: (3 - 1) / (2 - 1) = 2 and (8 - 4) / (4 - 2) =
  // 2. Channel 40 starts full of 7, so the missing rows show that old values are overwritten.
  ASSERT_TRUE(CalculateDepthGradientChannel(test.get(), 1, 40));
  EXPECT_DOUBLE_EQ(at(*test, 40, 0), 2);
  EXPECT_TRUE(std::isnan(at(*test, 40, 1))); // equal depths
  EXPECT_DOUBLE_EQ(at(*test, 40, 2), 2);
  EXPECT_TRUE(std::isnan(at(*test, 40, 3))); // the last reading
  // Channel 99 does not exist.
  EXPECT_FALSE(CalculateDepthGradientChannel(test.get(), 99, 41));

  CopyChannel(test.get(), 1, 41, false);
  EXPECT_DOUBLE_EQ(at(*test, 41, 3), 8);
  CopyChannel(test.get(), 1, 501, false);
  EXPECT_FALSE(test->ParamExists(501));

  // A limit of NaN means no limit.
  EXPECT_DOUBLE_EQ(RoundToStepClamped(7.4, 0.5, kNaN, kNaN), 7.5);
  EXPECT_DOUBLE_EQ(RoundToStepClamped(7.25, 0.5, kNaN, kNaN), 7.5); // a tie goes up
  EXPECT_DOUBLE_EQ(RoundToStepClamped(7.2, 0.5, kNaN, kNaN), 7.0);
  // A step of 0 switches rounding off and returns the value as it came, even with a limit of 10.
  EXPECT_DOUBLE_EQ(RoundToStepClamped(7.2, 0, 10, kNaN), 7.2);
  // 7.2 is rounded to 7.0 first and the limits are applied afterwards, so the result need not be a
  // multiple of the step.
  EXPECT_DOUBLE_EQ(RoundToStepClamped(7.2, 0.5, 7.1, 7.05), 7.05);

  CalculateResultantInclinationChannel(test.get());
  EXPECT_DOUBLE_EQ(at(*test, 6, 0), 0);
  const double t3 = std::tan(3 * M_PI / 180), t4 = std::tan(4 * M_PI / 180);
  // Angles of 3 and 4 degrees combine through their tangents to just under 5 degrees.
  EXPECT_NEAR(at(*test, 6, 1), std::acos(1 / std::sqrt(t3 * t3 + t4 * t4 + 1)) * 180 / M_PI, 1e-12);
  EXPECT_NEAR(at(*test, 6, 2), 89, 1e-9); // 90 degrees is taken as 89
  EXPECT_TRUE(std::isnan(at(*test, 6, 3)));
}

// --- pore pressures ---------------------------------------------------------------------------

TEST(PorePressures, InterpolationRefusesPointsOutsideItsInterval)
{
  // The arguments are x, then the two points as x1, y1, x2, y2: a quarter of the way from 1 to 5
  // gives a quarter of 0.04.
  EXPECT_DOUBLE_EQ(InterpY(2, 1, 0, 5, 0.04), 0.01);
  // Both points have the same x, so there is no slope to divide by, and the mean of 1 and 2 is
  // returned.
  EXPECT_DOUBLE_EQ(InterpY(3, 3, 1, 3, 2), 1.5);
  EXPECT_DOUBLE_EQ(InterpY(3, 1, 2, 5, 2), 2);
  try {
    InterpY(6, 1, 0, 5, 1);
    // Reached only if nothing was thrown.
    FAIL();
  } catch (const EMyMathException &e) {
    EXPECT_STREQ(e.what(), "InterpY: X range exceeds X=6.00 Min=1.00 Max=5.00");
  }
}

TEST(PorePressures, HydrostaticLineFollowsTheWaterTable)
{
  auto test = makeTest({0, 0.5, 1, 2, 3}, {});
  setHeader(*test, 106, 1.0);
  CalculateHydrostaticPressureChannel(test.get());
  // The pressure grows by 0.01 MPa per metre below the water table at 1.0 and is 0 above it.
  const double expected[] = {0, 0, 0, 0.01, 0.02};
  for (int i = 0; i < 5; ++i) {
    EXPECT_DOUBLE_EQ(at(*test, 26, i), expected[i]);
    EXPECT_DOUBLE_EQ(at(*test, 16, i), expected[i]);
  }
  // Offshore without a water table: the water surface lies |water depth| above the seabed, and
  // u0 is the pressure in excess of the water column over the seabed.
  auto offshore = makeTest({0, 1}, {});
  setHeader(*offshore, 107, 20);
  offshore->OffShore = tbTrue;
  CalculateHydrostaticPressureChannel(offshore.get());
  // 20 m of water and 1 m of soil give 21 * 0.01 = 0.21. Channel 16 leaves out the 0.2 of the
  // water column, so the two channels differ here but are equal on land.
  EXPECT_DOUBLE_EQ(at(*offshore, 26, 1), 0.21);
  EXPECT_NEAR(at(*offshore, 16, 1), 0.01, 1e-15);

  auto dry = makeTest({0, 1}, {});
  CalculateHydrostaticPressureChannel(dry.get());
  // With neither a water table nor an offshore mark there is no pressure at all.
  EXPECT_DOUBLE_EQ(at(*dry, 16, 1), 0);
}

TEST(PorePressures, TwoMarkedDissipationTestsAreInterpolated)
{
  std::vector<double> depth;
  for (int z = 0; z <= 12; ++z)
    depth.push_back(z);
  auto test = makeTest(depth, {{19, {}}, {20, {}}});
  setHeader(*test, 106, 1.0);
  // Both results lie on the hydrostatic line from the water table at 1 m: (5 - 1) * 0.01 = 0.04
  // and (10 - 1) * 0.01 = 0.09. Interpolated and hydrostatic rows therefore follow one line in the
  // first check.
  for (auto [d, u] : {std::pair{5.0, 0.04}, std::pair{10.0, 0.09}}) {
    TDissRec *diss = test->NewDissipation();
    diss->Gleb = d;
    diss->Wynik = u;
    diss->UseForCalculations = true;
  }
  CalculateHydrostaticPressureChannel(test.get());
  // Reading 0 keeps what it had: nothing, in a channel made by this run.
  EXPECT_TRUE(std::isnan(at(*test, 16, 0)));
  const double expected[] = {0, 0, 0.01, 0.02, 0.03, 0.04, 0.05, 0.06, 0.07, 0.08, 0.09, 0.10, 0.11};
  for (int i = 1; i < 13; ++i)
    EXPECT_NEAR(at(*test, 16, i), expected[i], 1e-12) << i;

  // Above the hydrostatic line the last result holds down to the end.
  test->GetDissipation(1)->Wynik = 0.2;
  CalculateEquilibriumPorePressureChannel(test.get());
  EXPECT_DOUBLE_EQ(at(*test, 16, 12), 0.2);
  // Reading 7 is two of the five metres below the upper test: 0.04 + 0.064 = 0.104.
  EXPECT_DOUBLE_EQ(at(*test, 16, 7), 0.04 + 0.16 * 2 / 5);

  // One marked test among two: it is used, and its result holds below it.
  test->GetDissipation(1)->UseForCalculations = false;
  test->GetDissipation(0)->Wynik = 0.5;
  CalculateEquilibriumPorePressureChannel(test.get());
  EXPECT_DOUBLE_EQ(at(*test, 16, 12), 0.5);

  // One dissipation test alone is never used: the hydrostatic line.
  auto single = makeTest(depth, {});
  setHeader(*single, 106, 1.0);
  TDissRec *diss = single->NewDissipation();
  diss->Gleb = 5;
  diss->Wynik = 0.5;
  diss->UseForCalculations = true;
  CalculateHydrostaticPressureChannel(single.get());
  EXPECT_DOUBLE_EQ(at(*single, 16, 12), 0.11);
  EXPECT_DOUBLE_EQ(at(*single, 16, 0), 0);
}

TEST(PorePressures, OffshoreCorrectionStartsFromTheRawCopiesSoRepeatingChangesNothing)
{
  auto test = makeTest({1, 2}, {{1, {5.0, 6.0}}, {3, {0.6, 0.7}}});
  test->OffShore = tbTrue;
  test->OffShoreSettings.SeabedTestMode = 0;
  test->OffShoreSettings.SeabedTestZeroMode = oztOnLand;
  setHeader(*test, 107, 50);
  setHeader(*test, 319, 0.8);
  // The second run would give 5.0 - 0.8 = 4.2 if it started from the corrected values instead of
  // the raw copies in channels 71 and 73.
  for (int run = 0; run < 2; ++run) {
    ApplyOffshoreSeabedCorrection(test.get());
    // 50 m of water is 0.5 MPa. The cone loses it times the area ratio, 0.5 * 0.8 = 0.4, and the
    // pore pressure loses all of it: 0.7 - 0.5 = 0.2.
    EXPECT_NEAR(at(*test, 1, 0), 4.6, 1e-12) << run;
    EXPECT_NEAR(at(*test, 3, 1), 0.2, 1e-12) << run;
    EXPECT_DOUBLE_EQ(at(*test, 71, 0), 5.0);
    EXPECT_DOUBLE_EQ(at(*test, 73, 1), 0.7);
  }
  EXPECT_TRUE(test->ReCalculationNeed);

  // Readings added since the raw copy was made are raw: they join the copy and are corrected once.
  test->SetCount(4);
  test->Glebokosc()->SetValue(2, 3);
  test->Glebokosc()->SetValue(3, 4);
  // Only one channel is filled in each new row, so the other one has to stay missing there.
  test->GetChannel(1)->SetValue(2, 7.0);
  test->GetChannel(3)->SetValue(3, 0.9);
  ApplyOffshoreSeabedCorrection(test.get());
  EXPECT_NEAR(at(*test, 1, 0), 4.6, 1e-12);
  EXPECT_NEAR(at(*test, 1, 2), 6.6, 1e-12);
  EXPECT_NEAR(at(*test, 3, 3), 0.4, 1e-12);
  EXPECT_DOUBLE_EQ(at(*test, 71, 2), 7.0);
  EXPECT_TRUE(std::isnan(at(*test, 1, 3))) << "a missing reading stays missing";

  // Zeroed on the seabed: nothing to correct; marked not offshore: nothing either.
  auto seabed = makeTest({1}, {{1, {5.0}}});
  seabed->OffShore = tbTrue;
  // The zero mode decides this, not the water depth, which is 50 m as before.
  seabed->OffShoreSettings.SeabedTestZeroMode = oztOnSeabed;
  setHeader(*seabed, 107, 50);
  ApplyOffshoreSeabedCorrection(seabed.get());
  EXPECT_DOUBLE_EQ(at(*seabed, 1, 0), 5.0);
  seabed->OffShore = tbFalse;
  seabed->OffShoreSettings.SeabedTestZeroMode = oztOnLand;
  ApplyOffshoreSeabedCorrection(seabed.get());
  EXPECT_DOUBLE_EQ(at(*seabed, 1, 0), 5.0);
}

TEST(PorePressures, DissipationResultsAreCorrectedOnceForAnOffshoreTest)
{
  auto test = makeTest({1, 2}, {});
  test->OffShore = tbTrue;
  // Mode 1 reads its own zero mode field, and the depth in header 104 counts as well: 30 + 5 = 35
  // m, or 0.35 MPa.
  test->OffShoreSettings.SeabedTestMode = 1;
  test->OffShoreSettings.BottomBoreholeTestZeroMode = oztOnLand;
  setHeader(*test, 107, 30);
  setHeader(*test, 104, 5);
  TDissRec *diss = test->NewDissipation();
  diss->Wynik = 1.0;
  diss->Max = 1.2;
  CalculateEquilibriumPorePressureChannel(test.get());
  CalculateEquilibriumPorePressureChannel(test.get());
  // Two calls were made but 0.35 was taken off only once. The results are changed in place, and
  // DissOffShoreCalculated is set from then on.
  EXPECT_NEAR(diss->Wynik, 0.65, 1e-12);
  EXPECT_NEAR(diss->Max, 0.85, 1e-12);
  EXPECT_TRUE(test->DissOffShoreCalculated);
}

TEST(UnitWeight, FromTheZonesOfTheOwnUnitWeightChart)
{
  // (Rf %, qt MPa) inside Robertson 1986 zones 3, 7 and 12, one reading off the chart.
  auto test =
      makeTest({1, 2, 3, 4}, {{15, {6.0, 1.0, 2.8, 9.0}}, {17, {1.2, 3.5, 60, 1.0}}, {3, {0, 0, 0, 0}}});
  TCiezaryGruntu table{};
  // Entry k holds 100 + k, so each weight shows which zone was found.
  for (int k = 0; k < 26; ++k)
    table[size_t(k)] = float(100 + k);
  CalculateUnitWeightFromChartZones(test.get(), table);
  EXPECT_DOUBLE_EQ(at(*test, 65, 0), 103);
  EXPECT_DOUBLE_EQ(at(*test, 65, 1), 107);
  EXPECT_DOUBLE_EQ(at(*test, 65, 2), 112);
  EXPECT_DOUBLE_EQ(at(*test, 65, 3), 100); // outside: entry 0
  // The routine goes on to the total stress. From depth 1 to 2 the lower reading weighs 107, and
  // nothing is counted above the first reading.
  EXPECT_DOUBLE_EQ(at(*test, 19, 1), (107 * 1) / 1000.0);
}

namespace
{
// Rows of a channel whose bits differ from the expected ones.
int mismatches(const TDaneSondowania &test, int channel, const std::vector<double> &expected)
{
  int count = 0;
  // Only as many rows as expected has are compared, so a longer channel is not noticed here.
  for (size_t i = 0; i < expected.size(); ++i)
    count += !sameBits(at(test, channel, int(i)), expected[i]);
  return count;
}

// A noisy sounding: missing, negative and -0 cone readings (one run of missing readings longer than
// the NEN window), negative friction, missing pore pressures, repeated depths, equilibrium pore
// pressures that reach the total stress, and a predrilled top.
std::unique_ptr<TDaneSondowania> noisySounding(int n)
{
  const size_t rows = static_cast<size_t>(n);
  std::vector<double> depth(rows), qc(rows), fs(rows), u2(rows), u0(rows);
  // The seed is fixed, so two calls with the same n give identical soundings; the comparison of
  // the walk with the single routines rests on this.
  std::mt19937 random(5);
  std::uniform_real_distribution<double> noise(0.5, 1.5);
  for (int i = 0; i < n; ++i) {
    const double z = 0.02 * (i % 41 == 7 ? i - 1 : i);
    depth[size_t(i)] = z;
    // Thirteen rows, 200 to 212. The windows of readings 205 to 207 lie entirely inside and hold
    // no cone reading.
    const bool gap = i >= 200 && i < 213;
    qc[size_t(i)] = gap || i % 37 == 4 ? kNaN : i % 53 == 8 ? -0.0 : i % 61 == 9 ? -0.3 : 4 * noise(random);
    fs[size_t(i)] = i % 29 == 3 ? -0.01 : 0.04 * noise(random);
    u2[size_t(i)] = i % 43 == 5 ? kNaN : 0.01 * z * noise(random);
    // In MPa, 18e-3 * z is the weight of soil with the predrilled value of 18 set below, so the
    // effective stress can drop to nothing there.
    u0[size_t(i)] = i % 67 == 2 ? 18e-3 * z : 0.01 * z;
  }
  auto test = makeTest(depth, {{1, qc}, {2, fs}, {3, u2}, {16, u0}});
  setHeader(*test, 104, 0.3);
  setHeader(*test, 105, 18);
  setHeader(*test, 319, 0.8);
  setHeader(*test, 320, 0.01);
  return test;
}

double clamped(double v, double lo, double hi)
{
  // NaN has no order, so it is passed through before std::clamp compares anything.
  return std::isnan(v) ? v : std::clamp(v, lo, hi);
}

} // namespace

TEST(CorrectedChannels, NenFrictionRatioOfANoisyTestTakesTheMeanOfThePresentConeReadingsAroundEach)
{
  const int n = 400;
  auto test = noisySounding(n);
  CalculateFrictionRatioNENChannel(test.get());
  std::vector<double> expected(size_t(n), kNaN);
  // The five readings at each end have no full window and stay missing.
  for (int i = 5; i <= n - 6; ++i) {
    double sum = 0;
    int count = 0;
    for (int k = i - 5; k <= i + 5; ++k)
      if (!std::isnan(at(*test, 1, k))) {
        sum += at(*test, 1, k);
        ++count;
      }
    // The sum is divided by the readings present, not by 11. An empty window gives a missing mean,
    // which carries through to the ratio; negative friction ends at 0.
    const double mean = count ? std::clamp(sum / count, 0.0001, 1000.0) : kNaN;
    expected[size_t(i)] = clamped(at(*test, 2, i) / mean * 100, 0, 10000);
  }
  EXPECT_EQ(mismatches(*test, 27, expected), 0);
  EXPECT_TRUE(std::isnan(at(*test, 27, 206))); // no cone reading in its window
  // Its window, 194 to 204, is only partly inside the gap, and the readings before 200 are enough
  // for a mean.
  EXPECT_FALSE(std::isnan(at(*test, 27, 199)));
}

// The stresses and ratios that a load and a classification write in one walk over the readings
// are those of the six routines run one after the other.
TEST(NormalisedParameters, TheWalkOverANoisyTestGivesTheBitsOfTheRoutinesOneByOne)
{
  const int n = 1000;
  auto walked = noisySounding(n);
  auto oneByOne = noisySounding(n);
  // Both soundings are prepared in the same way, output channels included, so only the way of
  // computing can make them differ.
  for (TDaneSondowania *test : {walked.get(), oneByOne.get()}) {
    CalculateCorrectedChannels(test);
    CalculateUnitWeightRobertsonCabal(test);
    for (int nr : {19, 20, 21, 22, 23, 24})
      test->NewChannel(nr);
  }
  CalculateStressAndNormalizedChannels(walked.get());
  // This order is needed: effective stress and net resistance read the total stress, and the three
  // ratios read the net resistance.
  CalculateTotalStressChannel(oneByOne.get());
  CalculateEffectiveStressChannel(oneByOne.get());
  CalculateNetConeResistanceChannel(oneByOne.get());
  CalculateNormalizedConeResistanceChannel(oneByOne.get());
  CalculateNormalizedFrictionRatioChannel(oneByOne.get());
  CalculatePorePressureRatioChannel(oneByOne.get());
  for (int nr : {19, 20, 21, 22, 23, 24}) {
    const std::vector<double> &expected = oneByOne->GetChannel(nr)->Values();
    EXPECT_EQ(mismatches(*walked, nr, expected), 0) << nr;
  }
  // The guards were reached: an effective stress of 0 and a net resistance below its floor.
  int guarded = 0;
  for (int i = 0; i < n; ++i)
    guarded += at(*walked, 20, i) == 0 || at(*walked, 21, i) <= 0.00001;
  EXPECT_GT(guarded, 0);
}

// A channel shorter than the test reads as missing past its end, and an output channel keeps its
// own length.
TEST(ChannelUtilities, ChannelsShorterThanTheTestReadAsMissingAndAreNotLengthened)
{
  auto test = makeTest({1, 2, 3, 4}, {{1, {5, 10, 20, 40}}});
  test->NewChannel(2, std::vector<double>{0.1, 0.2});
  // Filled with -1 so that a written row can be told from an untouched one.
  test->NewChannel(25, std::vector<double>{-1, -1, -1});
  CalculateFrictionRatioQcChannel(test.get());
  ASSERT_EQ(test->GetChannel(25)->Count(), 3);
  EXPECT_DOUBLE_EQ(at(*test, 25, 0), 2.0);
  EXPECT_DOUBLE_EQ(at(*test, 25, 1), 2.0);
  // Friction ends after two rows, so the -1 in the third is replaced by a missing value. The
  // fourth reading has no row in the output and is dropped.
  EXPECT_TRUE(std::isnan(at(*test, 25, 2)));

  // Rows past a short output's end that the routine does not write keep their values.
  test->NewChannel(58, std::vector<double>{7, 7});
  test->NewChannel(17, std::vector<double>{4, 4, 4, 4});
  test->NewChannel(20, std::vector<double>{0.1, 0.1, 0.1, 0.1});
  EXPECT_TRUE(CalculateStressNormalizedConeChannel(test.get()));
  ASSERT_EQ(test->GetChannel(58)->Count(), 2);
  // The routine leaves reading 0 alone and writes reading 1, where 4 / sqrt(0.01) = 40.
  EXPECT_DOUBLE_EQ(at(*test, 58, 0), 7);
  EXPECT_DOUBLE_EQ(at(*test, 58, 1), 4 / std::sqrt(0.1 * 0.1));
}
