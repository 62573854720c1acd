/*
 * Pins down CalculateStatistic on small samples, and the table behind StudentFactor. One call
 * yields the requested kind in value and, beside it, the sample deviation s and the population
 * deviation pop. The return value and a NaN in value are separate signals, so both are checked.
 */
#include "Statistics.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(Statistics, EveryKindOverOneSample)
{
  // 9, 10, 11: m 10, s 1, sigma sqrt(2/3), min 9, max 11.
  const std::vector<double> v{9, 10, 11};
  const double sigma = std::sqrt(2.0 / 3.0);
  // The CIL rows are the mean minus and plus StudentFactor(3) * s, 10 -/+ 1.686 * 1; the Duncan
  // rows use the range over six, (11 - 9) / 6, and mvVariablity is a percentage, 100 * 1 / 10.
  const struct {
    TMeanCalculationMethod kind;
    double expected;
  } cases[] = {
      {mvMean, 10},
      {mvMeanSchneiderMinus, 9.5},
      {mvMeanPN81Minus, 10 - sigma},
      {mvMeanEC7Minus, 10 - 1.645 * sigma},
      {mvMeanSchneiderPlus, 10.5},
      {mvMeanPN81Plus, 10 + sigma},
      {mvMeanEC7Plus, 10 + 1.645 * sigma},
      {mvFirstQuarter, 9.5},
      {mvFourthQuarter, 10.5},
      {mvMiMinusS, 9},
      {mvMiPlusS, 11},
      {mvStdDev, 1},
      {mvPopDev, sigma},
      {mvVariablity, 10},
      {mvDuncanMinus, 10 - 1.645 * 2 / 6},
      {mvDuncanPlus, 10 + 1.645 * 2 / 6},
      {mvCILMinus, 8.314},
      {mvCILPlus, 11.686},
  };
  for (const auto &c : cases) {
    double value = 0, s = 0, pop = 0;
    ASSERT_TRUE(CalculateStatistic(v, c.kind, value, s, pop)) << c.kind;
    EXPECT_NEAR(value, c.expected, 1e-12) << c.kind;
    EXPECT_DOUBLE_EQ(s, 1);
    EXPECT_DOUBLE_EQ(pop, sigma);
  }
}

TEST(Statistics, StatisticsThatCannotBeComputed)
{
  double value = 0, s = 0, pop = 0;
  EXPECT_FALSE(CalculateStatistic({}, mvMean, value, s, pop));
  EXPECT_TRUE(std::isnan(value));
  EXPECT_FALSE(CalculateStatistic({1, 2}, mvNotSet, value, s, pop));
  EXPECT_TRUE(std::isnan(value));

  EXPECT_TRUE(CalculateStatistic({4, 6}, mvCILMinus, value, s, pop));
  EXPECT_TRUE(std::isnan(value)) << "no Student factor for two values";
  EXPECT_TRUE(CalculateStatistic({-1, 1}, mvVariablity, value, s, pop));
  EXPECT_TRUE(std::isnan(value)) << "coefficient of variation of a zero mean";

  // A single value leaves n - 1 at zero; both deviations are expected as 0, so the result is 7 -
  // 1.645 * 0.
  EXPECT_TRUE(CalculateStatistic({7}, mvMeanEC7Minus, value, s, pop));
  EXPECT_DOUBLE_EQ(value, 7);
  EXPECT_DOUBLE_EQ(s, 0);
  EXPECT_DOUBLE_EQ(pop, 0);
}

TEST(Statistics, StudentFactorTable)
{
  EXPECT_TRUE(std::isnan(StudentFactor(2)));
  EXPECT_DOUBLE_EQ(StudentFactor(3), 1.686);
  EXPECT_DOUBLE_EQ(StudentFactor(13), 0.494);
  EXPECT_DOUBLE_EQ(StudentFactor(24), 0.35);
  // From here on the factor stays level: 25 and 1000 values share it.
  EXPECT_DOUBLE_EQ(StudentFactor(25), 0.342);
  EXPECT_DOUBLE_EQ(StudentFactor(1000), 0.342);
}
