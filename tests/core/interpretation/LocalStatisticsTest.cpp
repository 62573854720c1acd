/*
 * Checks the windowed mean, sample deviation and variation figures against hand-worked numbers and
 * a deliberately plain reference calculation. Small hand cases fix the window bounds, the handling
 * of missing values and the chaining of passes. A table of generated signals then goes through
 * both the library routine and the reference, and the two must agree to the last bit. The closing
 * case follows the variation figure into channel 150, the zones marked from it and the guide line
 * in the channel settings.
 */
#include "LocalStatistics.h"

#include "ChannelSettings.h"
#include "DaneSondowania.h"
#include "DisplaySettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>

namespace
{
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Builds a test holding one filled channel, with depths 0.02 apart starting at 0. A NaN in the
// list stands for a missing reading.
std::unique_ptr<TDaneSondowania> testWithChannel(int channel, const std::vector<double> &values)
{
  auto test = std::make_unique<TDaneSondowania>();
  test->SetCount(int(values.size()));
  TKanal *ch = test->NewChannel(channel);
  for (int i = 0; i < int(values.size()); ++i) {
    test->Glebokosc()->SetValue(i, 0.02 * i);
    ch->SetValue(i, values[size_t(i)]);
  }
  return test;
}

// One entry per reading in each list, taken from the last pass. For an empty input the lists stay
// empty and anyMean stays false.
struct LocalFigures {
  std::vector<double> means, deviations, variations;
  bool anyMean = false;
};

// The figures straight from their definition: each window gathered into a list of its values in
// reading order, then the mean, the sample deviation and their ratio of that list.
LocalFigures referenceLocalStatistics(const std::vector<double> &values, long long range, int passes)
{
  LocalFigures out;
  std::vector<double> working = values;
  // Window bounds are worked out in long long because one case passes INT_MAX as the range, where
  // i + range would overflow an int from i = 1 on.
  const long long n = (long long)values.size();
  for (int pass = 0; pass < passes; ++pass) {
    // Only the lists are emptied between passes, so the last pass is what remains, while anyMean
    // accumulates over all of them.
    out.means.clear();
    out.deviations.clear();
    out.variations.clear();
    for (long long i = 0; i < n; ++i) {
      std::vector<double> window;
      for (long long j = std::max(0LL, i - range); j <= std::min(n - 1, i + range); ++j)
        if (!std::isnan(working[size_t(j)]))
          window.push_back(working[size_t(j)]);
      double mean = kNaN, deviation = kNaN, variation = kNaN;
      if (!window.empty()) {
        // Each window is summed afresh. A running total that adds the entering value and subtracts
        // the leaving one can round differently, which a bit comparison would report.
        double sum = 0;
        for (double v : window)
          sum += v;
        mean = sum / double(window.size());
        double squares = 0;
        for (double v : window)
          squares += (v - mean) * (v - mean);
        // A single value has no n - 1 to divide by, so its deviation is defined as 0 rather than
        // missing.
        deviation = window.size() > 1 ? std::sqrt(squares / double(window.size() - 1)) : 0.0;
        variation = mean != 0 ? deviation / mean : kNaN;
      }
      out.anyMean = out.anyMean || !std::isnan(mean);
      out.means.push_back(mean);
      out.deviations.push_back(deviation);
      out.variations.push_back(variation);
    }
    // The next pass reads these means, so gaps shrink: a missing reading gets a value as soon as
    // one neighbour within range has one.
    working = out.means;
  }
  return out;
}

// Missing matches missing; a number matches only the same bits (so 0 and -0 differ).
void ExpectSameBits(const std::vector<double> &actual, const std::vector<double> &expected, const char *list)
{
  // A fatal failure here leaves only this helper, so the caller still goes on to compare its
  // remaining lists.
  ASSERT_EQ(actual.size(), expected.size()) << list;
  for (size_t i = 0; i < actual.size(); ++i) {
    if (std::isnan(actual[i]) && std::isnan(expected[i]))
      continue;
    ASSERT_EQ(std::bit_cast<std::uint64_t>(actual[i]), std::bit_cast<std::uint64_t>(expected[i]))
        << list << " [" << i << "]: " << actual[i] << " vs " << expected[i];
  }
}

std::vector<double> generate(int count, const std::function<double(int)> &value)
{
  std::vector<double> values(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i)
    values[size_t(i)] = value(i);
  return values;
}
} // namespace

TEST(StatisticKinds, KindsAreAppendedInIncreasingOrder)
{
  std::vector<double> results;
  double s = 0, sigma = 0;
  // The kinds are requested out of order, yet the results must come back as 4, 10, 14, 17. For 9,
  // 10, 11 the mean is 10, the sample deviation 1 and the population deviation sqrt(2/3).
  ASSERT_TRUE(CalculateStatistics({9, 10, 11}, {mvCILMinus, mvVariablity, mvMiMinusS, mvMeanEC7Minus},
                                  results, s, sigma));
  ASSERT_EQ(results.size(), 4u);
  EXPECT_DOUBLE_EQ(results[0], 10 - 1.645 * std::sqrt(2.0 / 3)); // kind 4: population deviation
  EXPECT_DOUBLE_EQ(results[1], 9);                               // kind 10: sample deviation
  EXPECT_DOUBLE_EQ(results[2], 10);                              // kind 14, in %
  EXPECT_DOUBLE_EQ(results[3], 10 - 1.686);                      // kind 17
  EXPECT_DOUBLE_EQ(s, 1);

  results.clear();
  ASSERT_TRUE(CalculateStatistics({9, 11}, {mvCILPlus}, results, s, sigma));
  EXPECT_TRUE(std::isnan(results[0])); // no Student factor for two values

  results.clear();
  // An empty request returns false but still appends one NaN, which is why the list is cleared
  // first.
  EXPECT_FALSE(CalculateStatistics({9, 11}, {}, results, s, sigma));
  ASSERT_EQ(results.size(), 1u);
  EXPECT_TRUE(std::isnan(results[0]));
}

TEST(LocalStatistics, WindowsAreCentredAndBoundedByTheList)
{
  const std::vector<double> values = {1, 2, 3, 4, 5, 6, 100, 100};
  double cv = 0, s = 0;
  std::vector<double> window;
  // At index 0 with range 5 the window is clipped to indices 0 to 5, so both 100s stay out. The
  // squares sum to 17.5, and 17.5 / 5 gives a variance of 3.5.
  EXPECT_DOUBLE_EQ(CalculateWindowStatistics(values, 0, 5, cv, s, &window), 3.5);
  EXPECT_EQ(window, (std::vector<double>{1, 2, 3, 4, 5, 6}));
  EXPECT_DOUBLE_EQ(s, std::sqrt(3.5));
  EXPECT_DOUBLE_EQ(cv, std::sqrt(3.5) / 3.5);
  EXPECT_DOUBLE_EQ(CalculateWindowStatistics({kNaN, 4, kNaN}, 1, 1, cv, s), 4);
  EXPECT_DOUBLE_EQ(s, 0);
  EXPECT_TRUE(std::isnan(CalculateWindowStatistics({kNaN, kNaN}, 0, 1, cv, s)));
  EXPECT_TRUE(std::isnan(cv));
  CalculateWindowStatistics({-1, 1}, 0, 1, cv, s);
  EXPECT_TRUE(std::isnan(cv)); // zero mean
}

TEST(LocalStatistics, EachPassSmoothsTheMeansOfTheOneBefore)
{
  auto test = testWithChannel(1, {0, 0, 3, 0, 0});
  std::vector<double> means, deviations, variations;
  ASSERT_TRUE(CalculateLocalStatistics(test.get(), 1, 1, &means, &deviations, &variations, 1));
  EXPECT_EQ(means, (std::vector<double>{0, 1, 1, 1, 0}));
  ASSERT_TRUE(CalculateLocalStatistics(test.get(), 1, 1, &means, &deviations, &variations, 2));
  EXPECT_DOUBLE_EQ(means[0], 0.5);
  EXPECT_DOUBLE_EQ(means[2], 1);
  // The mean of that window is 2/3 and its squares sum to 2/3, halved to 1/3.
  EXPECT_DOUBLE_EQ(deviations[1], std::sqrt(1.0 / 3)); // window {0, 1, 1} of the first pass's means
  EXPECT_EQ(variations.size(), 5u);
  // Range 0 is refused here, and the next call names channel 2, which the test does not have.
  EXPECT_FALSE(CalculateLocalStatistics(test.get(), 0, 1, &means, &deviations, &variations, 1));
  EXPECT_FALSE(CalculateLocalStatistics(test.get(), 1, 2, &means, &deviations, &variations, 1));
  auto missing = testWithChannel(1, {kNaN, kNaN});
  // Null output lists are accepted; the result is false because no window yields a mean.
  EXPECT_FALSE(CalculateLocalStatistics(missing.get(), 1, 1, nullptr, nullptr, nullptr, 1));
}

TEST(LocalStatistics, FiguresMatchTheirDefinitionBitForBit)
{
  struct Case {
    const char *name;
    std::vector<double> values;
    int range, passes;
  };
  const Case cases[] = {
      {"signal with spikes",
       generate(3000, [](int i) { return 5 + std::sin(i * 0.01) + (i % 97 ? 0 : -4.5); }), 5, 3},
      {"gaps and missing ends",
       generate(1500,
                [](int i) {
                  // The 30 missing readings from 500 shrink by the range of 5 on each side per
                  // pass, 30 to 20 to 10 to none, so three passes just close the gap.
                  const bool gap = i < 7 || i % 13 == 0 || (i >= 500 && i < 530) || i >= 1497;
                  return gap ? kNaN : 2 + std::cos(i * 0.37) * 1.5;
                }),
       5, 3},
      // Summing the same values in another order rounds differently here.
      {"large offset, small ripple",
       generate(800, [](int i) { return 1e9 + (i % 7) * 1e-3 + (i % 3) * 0.1; }), 7, 2},
      {"zero-mean windows", generate(40, [](int i) { return i % 2 ? 1.0 : -1.0; }), 1, 2},
      {"window wider than the test", {3, 1, 4, 1, 5}, 50, 2},
      {"one reading", {3.5}, 1, 4},
      {"every reading missing", generate(10, [](int) { return kNaN; }), 2, 1},
      {"widest window", {2, 7, 1, 8, 2, 8}, INT_MAX, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    auto test = testWithChannel(1, c.values);
    // Lists that already hold something are replaced, not appended to.
    std::vector<double> means{42}, deviations{42, 42}, variations;
    const bool anyMean =
        CalculateLocalStatistics(test.get(), c.range, 1, &means, &deviations, &variations, c.passes);
    const LocalFigures expected = referenceLocalStatistics(c.values, c.range, c.passes);
    EXPECT_EQ(anyMean, expected.anyMean);
    // The lists are compared even when no mean exists: they must still hold one NaN per reading.
    ExpectSameBits(means, expected.means, "means");
    ExpectSameBits(deviations, expected.deviations, "deviations");
    ExpectSameBits(variations, expected.variations, "variations");
  }
}

TEST(LocalStatistics, TransitionZoneChannelFollowsTheSwitchAndMarksTheZones)
{
  TCPTChannelList channels(500);
  TTestRecordContext context;
  context.ChannelsSettings = &channels;
  // With range 1 only the windows at readings 3 and 4 mix both levels. Their variations are about
  // 0.87 and 0.58, above the critical level of 0.1, and the rest are 0, so a single zone covers
  // those two readings.
  auto test = testWithChannel(1, {5, 5, 5, 5, 20, 20, 20, 20});
  test->CFG = &context;
  test->TransitionZones.Settings.Channel = 1;
  test->TransitionZones.Settings.CalculationRange = 1;
  test->TransitionZones.Settings.PassCount = 1;
  test->TransitionZones.Settings.CriticalLevel = 0.1;

  TransitionZonesEnabled = false;
  EXPECT_FALSE(CalculateTransitionZonesChannel(test.get()));
  EXPECT_FALSE(test->ParamExists(150));

  TransitionZonesEnabled = true;
  ASSERT_TRUE(CalculateTransitionZonesChannel(test.get()));
  // The switch outlives this test, so it is turned off again for those that follow.
  TransitionZonesEnabled = false;
  const TKanal *cv = test->GetChannel(150);
  ASSERT_NE(cv, nullptr);
  EXPECT_DOUBLE_EQ(cv->Get(0), 0);
  EXPECT_NEAR(cv->Get(3), std::sqrt(75.0) / 10, 1e-12); // window {5, 5, 20}
  ASSERT_EQ(test->TransitionZones.Count(), 1);
  EXPECT_EQ(test->TransitionZones.Get(0)->TopIndex, 3);
  EXPECT_NE(test->TransitionZones.FindZoneByMeasurementIndex(4), nullptr);
  EXPECT_EQ(test->TransitionZones.FindZoneByMeasurementIndex(2), nullptr);
  // The guide line is reached through the context's channel list, and its value is the critical
  // level set above.
  const TLiniePionowe &guides = channels.GetByNumber(150)->VericalLines;
  ASSERT_EQ(guides.Values.size(), 1u);
  EXPECT_DOUBLE_EQ(guides.Values[0], 0.1);
  EXPECT_TRUE(guides.Line.Visible());
  EXPECT_EQ(guides.Line.Color(), clRed);
  EXPECT_DOUBLE_EQ(guides.Line.Width(), 0.2);
}
