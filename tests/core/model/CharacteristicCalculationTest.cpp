/*
 * Checks the functions that reduce a list of values to a characteristic value and a mean, and
 * those that interpolate grain sizes and shares between two points. The former return a status
 * code and fill reference parameters; the latter return NaN outside the given interval.
 */
#include "CharacteristicCalculation.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

TEST(CharacteristicValue, CodesAndMethods)
{
  double value = -1, mean = -1, s = -1, sigma = -1;
  EXPECT_EQ(CalculateCharacteristicValue(nullptr, mvMean, value, mean, s, sigma), csNoList);
  const std::vector<double> none;
  EXPECT_EQ(CalculateCharacteristicValue(&none, mvMean, value, mean, s, sigma), csEmptyList);
  const std::vector<double> one{5};
  // A single value is its own result, so even mvNotSet succeeds.
  EXPECT_EQ(CalculateCharacteristicValue(&one, mvNotSet, value, mean, s, sigma), csOK);
  EXPECT_EQ(value, 5);
  EXPECT_EQ(mean, -1); // not produced for a single value

  const std::vector<double> values{1, 2, 3, 4};
  EXPECT_EQ(CalculateCharacteristicValue(&values, mvMean, value, mean, s, sigma), csOK);
  EXPECT_DOUBLE_EQ(value, 2.5);
  // The squared deviations from 2.5 add up to 5; s divides them by n - 1 = 3 and sigma by n = 4.
  EXPECT_DOUBLE_EQ(s, std::sqrt(5.0 / 3.0));
  EXPECT_DOUBLE_EQ(sigma, std::sqrt(1.25));
  EXPECT_EQ(CalculateCharacteristicValue(&values, mvFirstQuarter, value, mean, s, sigma), csOK);
  EXPECT_DOUBLE_EQ(value, (2.5 + 1) / 2);
  EXPECT_EQ(CalculateCharacteristicValue(&values, mvNotSet, value, mean, s, sigma), csValueUnknown);
  EXPECT_TRUE(std::isnan(value));
  const std::vector<double> two{1, 2};
  EXPECT_EQ(CalculateCharacteristicValue(&two, mvCILMinus, value, mean, s, sigma), csValueUnknown);
}

TEST(CharacteristicValue, MeanByMethodReturnsTheMean)
{
  const std::vector<double> values{2, 4, 9};
  double value = 0, mean = 0;
  EXPECT_EQ(CalculateMeanByMethod(&values, mvMiMinusS, value, mean), csOK);
  EXPECT_DOUBLE_EQ(mean, 5);
  // The deviations -3, -1 and 4 give 26, and 26 / 2 = 13.
  EXPECT_DOUBLE_EQ(value, 5 - std::sqrt(13.0));
  EXPECT_EQ(CalculateMeanByMethod(nullptr, mvMean, value, mean), csNoList);
  EXPECT_TRUE(std::isnan(mean));
}

TEST(GrainSizeInterpolation, SizeAndShare)
{
  struct Case {
    double percent, above, below, sizeAbove, sizeBelow, expected;
  } sizes[] = {
      {15, 20, 10, 0.094, 0.063, 0.0785},
      {10, 20, 10, 0.094, 0.063, 0.063},
      {25, 20, 10, 0.094, 0.063, NAN},
      {12, 20, 10, 0.063, 0.063, 0.063},
  };
  // 15 lies midway between 20 and 10, so the size is midway too: (0.094 + 0.063) / 2 = 0.0785.
  // Equal sizes give that size.
  for (const Case &c : sizes) {
    const double got = InterpolateSize(c.percent, c.above, c.below, c.sizeAbove, c.sizeBelow);
    if (std::isnan(c.expected))
      EXPECT_TRUE(std::isnan(got));
    else
      EXPECT_DOUBLE_EQ(got, c.expected) << c.percent;
  }
  EXPECT_DOUBLE_EQ(InterpolateShare(1.5, 40, 20, 2, 1), 30);
  EXPECT_DOUBLE_EQ(InterpolateShare(1.5, 20, 20, 2, 1), 20);
  EXPECT_TRUE(std::isnan(InterpolateShare(0.5, 40, 20, 2, 1)));
}

} // namespace
