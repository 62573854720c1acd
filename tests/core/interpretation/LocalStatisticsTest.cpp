#include "LocalStatistics.h"

#include "ChannelSettings.h"
#include "DaneSondowania.h"
#include "DisplaySettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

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
} // namespace

TEST(StatisticKinds, KindsAreAppendedInIncreasingOrder)
{
  std::vector<double> results;
  double s = 0, sigma = 0;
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
  EXPECT_FALSE(CalculateStatistics({9, 11}, {}, results, s, sigma));
  ASSERT_EQ(results.size(), 1u);
  EXPECT_TRUE(std::isnan(results[0]));
}

TEST(LocalStatistics, WindowsAreCentredAndBoundedByTheList)
{
  const std::vector<double> values = {1, 2, 3, 4, 5, 6, 100, 100};
  double cv = 0, s = 0;
  std::vector<double> window;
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
  EXPECT_DOUBLE_EQ(deviations[1], std::sqrt(1.0 / 3)); // window {0, 1, 1} of the first pass's means
  EXPECT_EQ(variations.size(), 5u);
  EXPECT_FALSE(CalculateLocalStatistics(test.get(), 0, 1, &means, &deviations, &variations, 1));
  EXPECT_FALSE(CalculateLocalStatistics(test.get(), 1, 2, &means, &deviations, &variations, 1));
  auto missing = testWithChannel(1, {kNaN, kNaN});
  EXPECT_FALSE(CalculateLocalStatistics(missing.get(), 1, 1, nullptr, nullptr, nullptr, 1));
}

TEST(LocalStatistics, TransitionZoneChannelFollowsTheSwitchAndMarksTheZones)
{
  TCPTChannelList channels(500);
  TTestRecordContext context;
  context.ChannelsSettings = &channels;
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
  TransitionZonesEnabled = false;
  const TKanal *cv = test->GetChannel(150);
  ASSERT_NE(cv, nullptr);
  EXPECT_DOUBLE_EQ(cv->Get(0), 0);
  EXPECT_NEAR(cv->Get(3), std::sqrt(75.0) / 10, 1e-12); // window {5, 5, 20}
  ASSERT_EQ(test->TransitionZones.Count(), 1);
  EXPECT_EQ(test->TransitionZones.Get(0)->TopIndex, 3);
  EXPECT_NE(test->TransitionZones.FindZoneByMeasurementIndex(4), nullptr);
  EXPECT_EQ(test->TransitionZones.FindZoneByMeasurementIndex(2), nullptr);
  const TLiniePionowe &guides = channels.GetByNumber(150)->VericalLines;
  ASSERT_EQ(guides.Values.size(), 1u);
  EXPECT_DOUBLE_EQ(guides.Values[0], 0.1);
  EXPECT_TRUE(guides.Line.Visible());
  EXPECT_EQ(guides.Line.Color(), clRed);
  EXPECT_DOUBLE_EQ(guides.Line.Width(), 0.2);
}
