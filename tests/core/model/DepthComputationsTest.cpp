/*
 * Checks the calculations that TDaneSondowania makes along the depth axis: finding the row for a
 * depth, means, characteristic values of layers, transition zones, and channels filled from depth
 * zones. The fixture owns one record and offers helpers that are used in a fixed order: rows
 * first, then channels, then the soil column, since each builds on the one before. Depths often
 * equal row numbers, so indexes and depths can be compared by eye. The depth lookup is also
 * compared with a plain scan that serves as its reference.
 */
#include "ChannelSettings.h"
#include "DaneSondowania.h"
#include "NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace
{
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

class DepthComputations : public ::testing::Test
{
protected:
  // Runs without a program context, so the results here cannot depend on display units or on
  // settings left by another test.
  void SetUp() override { SetGlobalTestRecordContext(nullptr); }

  // Has to come before setChannel, because a new channel takes its row count from the depths.
  void setRows(std::vector<double> depths)
  {
    test.SetCount(int(depths.size()));
    for (size_t i = 0; i < depths.size(); ++i)
      test.Glebokosc()->SetValue(int(i), depths[i]);
  }
  TKanal *setChannel(int nr, std::vector<double> values)
  {
    // NewChannel returns a channel that already exists, so a repeated call overwrites its values
    // in place.
    TKanal *channel = test.NewChannel(nr);
    for (size_t i = 0; i < values.size(); ++i)
      channel->SetValue(int(i), values[i]);
    return channel;
  }
  // Builds a column from pairs of top and bottom and numbers the soil classes 1, 2, 3 and so on.
  // The method is selected last, when the layers are complete, because the selection works from
  // them.
  TSoilBar *column(std::vector<std::pair<double, double>> layers, int method = 2)
  {
    TSoilBar *bar = test.SoilBarList.GetByMethodID(method, true);
    int soil = 1;
    for (auto [top, bottom] : layers) {
      auto layer = std::make_unique<TClassificationLayer>();
      layer->Top = top;
      layer->SetBottom(bottom);
      layer->NrKlasy = soil++;
      bar->Add(std::move(layer));
    }
    test.SetMethodID(method);
    return bar;
  }

  TDaneSondowania test;
};

// The lookup as a scan from the top row, the reference the fast lookup must match.
int scanDepthIndex(const std::vector<double> &d, bool inRangeOnly, double x)
{
  const int n = int(d.size());
  if (n == 0)
    return -1;
  // Written as a negated condition so that NaN, which fails both comparisons, is also answered
  // with -1.
  if (inRangeOnly) {
    if (!(d[0] <= x && x <= d[size_t(n) - 1]))
      return -1;
  } else {
    // Without the range limit a depth beyond either end is moved to the outer row. NaN passes both
    // tests and goes on to the loop.
    if (x < d[0])
      return 0;
    if (x > d[size_t(n) - 1])
      return n - 1;
  }
  for (int i = 0; i + 1 < n; ++i) {
    // Equality comes before the bracket test, so among repeated depths the uppermost row wins.
    if (numtext::sameValue(x, d[size_t(i)]))
      return i;
    // The <= sends a tie to the deeper row: for rows 0 and 1 and a depth of 0.5, 1 - 0.5 <= 0.5 -
    // 0 holds and row 1 is chosen.
    if (x <= d[size_t(i) + 1])
      return d[size_t(i) + 1] - x <= x - d[size_t(i)] ? i + 1 : i;
  }
  // A single row does not enter the loop. A real number that gets this far belongs to that row,
  // and NaN gives -1.
  return n == 1 && !std::isnan(x) ? 0 : -1;
}
} // namespace

TEST_F(DepthComputations, DepthIndexPicksTheNearerRowAndTheDeeperOnATie)
{
  setRows({0, 1, 2});
  struct Case {
    double depth;
    bool inRange;
    int row;
  };
  // The flag matters just outside the rows: -1 and 3 are moved to rows 0 and 2 without it and
  // refused with it. The outermost depths themselves count as in range.
  const Case cases[] = {
      {0.5, false, 1}, {0.4, false, 0}, {0.6, true, 1},    {-1, false, 0},
      {-1, true, -1},  {3, false, 2},   {3, true, -1},     {2, true, 2},
      {1, true, 1},    {1.5, true, 2},  {kNaN, false, -1}, {1 + 1e-13, true, 1}, // equal within the tolerance
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.depth << (c.inRange ? " in range" : ""));
    EXPECT_EQ(test.GetDepthIndex(c.inRange, c.depth), c.row);
  }
}

TEST_F(DepthComputations, DepthIndexOfASingleRowAndOfAnEmptyTest)
{
  // With no rows there is no outer row to fall back on, so the answer is -1 even without the range
  // limit.
  EXPECT_EQ(test.GetDepthIndex(false, 1), -1);
  setRows({1.5});
  EXPECT_EQ(test.GetDepthIndex(true, 1.5), 0);
  EXPECT_EQ(test.GetDepthIndex(false, 1.5), 0);
  EXPECT_EQ(test.GetDepthIndex(false, 9), 0);
  EXPECT_EQ(test.GetDepthIndex(true, 9), -1);
}

TEST_F(DepthComputations, FastDepthIndexAnswersAsTheScanFromTheTop)
{
  // The fixed seed makes a failure repeatable. The standard does not fix the output of the
  // distributions, so another library may produce other depths.
  std::mt19937 random(12345);
  std::uniform_real_distribution<double> step(0.0, 0.05);
  std::uniform_int_distribution<int> kind(0, 9);
  std::vector<double> depths;
  double d = -0.3;
  for (int i = 0; i < 400; ++i) {
    // About one row in ten repeats its predecessor and one in ten differs from it by less than the
    // tolerance; the rest grow by 0.001 to 0.051. The absolute value keeps the tiny step upward
    // for negative depths as well, so the rows do not decrease.
    const int k = kind(random);
    if (k == 0 && !depths.empty())
      d = depths.back(); // repeated depth
    else if (k == 1 && !depths.empty())
      d = depths.back() + std::abs(depths.back()) * 5e-13; // equal within the tolerance
    else
      d += 0.001 + step(random);
    depths.push_back(d);
  }
  setRows(depths);

  // Reaches one unit past both ends so that depths outside the rows are tried as well.
  std::uniform_real_distribution<double> query(depths.front() - 1, depths.back() + 1);
  std::vector<double> queries;
  // The depths themselves and the midpoints between them are where equality and ties decide the
  // row.
  for (size_t i = 0; i < depths.size(); ++i) {
    queries.push_back(depths[i]);
    if (i + 1 < depths.size())
      queries.push_back((depths[i] + depths[i + 1]) / 2);
  }
  for (int i = 0; i < 2000; ++i)
    queries.push_back(query(random));
  // Stops at the first mismatch; otherwise a broken lookup could report up to 2799 depths twice
  // over.
  for (double q : queries)
    for (bool inRange : {false, true})
      ASSERT_EQ(test.GetDepthIndex(inRange, q), scanDepthIndex(depths, inRange, q)) << q << " " << inRange;
}

TEST_F(DepthComputations, FindValueForDepthMovesTheDepthToItsRow)
{
  setRows({1, 2, 3});
  setChannel(1, {10, 20, 30});
  struct Case {
    double depth, value, row;
  };
  for (const Case &c : {Case{2.4, 20, 2}, Case{2.5, 30, 3}, Case{2.6, 30, 3}}) {
    // A copy is needed because the call overwrites its argument with the depth of the row it
    // found: 2.4 becomes 2, and the tie at 2.5 becomes 3.
    double depth = c.depth;
    EXPECT_DOUBLE_EQ(test.FindValueForDepth(1, depth, true), c.value);
    EXPECT_DOUBLE_EQ(depth, c.row);
  }
  double depth = 0.5;
  EXPECT_DOUBLE_EQ(test.FindValueForDepth(1, depth, false), 10);
  depth = 3.5;
  // A refused depth gives NaN and leaves the argument as it was.
  EXPECT_TRUE(std::isnan(test.FindValueForDepth(1, depth, true)));
  EXPECT_DOUBLE_EQ(depth, 3.5);
  EXPECT_TRUE(std::isnan(test.FindValueForDepth(2, depth, false)));
}

TEST_F(DepthComputations, MeansOverDepthRangesAndLayers)
{
  setRows({0, 1, 2, 3, 4, 5});
  setChannel(1, {1, 2, kNaN, 4, 5, 6});

  std::vector<double> listed;
  // Rows 1 to 3 lie in the range; row 2 holds NaN and is left out of the list.
  test.ListDataValues(1, listed, 0.9, 3.2);
  EXPECT_EQ(listed, (std::vector<double>{2, 4}));
  listed.clear();
  test.ListDataValues(1, listed, 3, 1);  // end above start
  test.ListDataValues(1, listed, -1, 2); // outside the test
  EXPECT_TRUE(listed.empty());

  EXPECT_DOUBLE_EQ(test.GetMeanFromChannel(1, 0, 3), (1 + 2 + 4) / 3.0);
  // The mean cuts a range that is too wide down to the existing rows, unlike ListDataValues, which
  // returned nothing for a start of -1. The missing value counts neither in the sum nor in the
  // divisor.
  EXPECT_DOUBLE_EQ(test.GetMeanFromChannel(1, -5, 50), (1 + 2 + 4 + 5 + 6) / 5.0);
  EXPECT_TRUE(std::isnan(test.GetMeanFromChannel(2, 0, 3)));

  EXPECT_TRUE(std::isnan(test.GetMeanForLayer(1, 0))); // no soil column
  column({{0, 2}, {2, 5}});
  // The first layer stops above the row of its bottom; the last one keeps it.
  EXPECT_DOUBLE_EQ(test.GetMeanForLayer(1, 0), 1.5);
  // The last layer covers rows 2 to 5, so the mean is (4 + 5 + 6) / 3 = 5 with the NaN left out.
  EXPECT_DOUBLE_EQ(test.GetMeanForLayer(1, 1), 5);
  EXPECT_TRUE(std::isnan(test.GetMeanForLayer(1, 2)));
  EXPECT_TRUE(std::isnan(test.GetMeanForLayer(0, 0)));
}

TEST_F(DepthComputations, CharacteristicValuesLeaveOutTheBoundaryRows)
{
  setRows({0, 1, 2, 3, 4, 5, 6});
  setChannel(1, {100, 2, 4, kNaN, 6, 8, 100});
  // The outer rows hold 100 and would be noticed at once. Between them remain 2, 4, 6 and 8, with
  // a mean of 5.
  EXPECT_DOUBLE_EQ(test.GetCharacteristicValueForLayer(1, mvMean, 0, 6), 5);
  EXPECT_TRUE(std::isnan(test.GetCharacteristicValueForLayer(1, mvMean, 2, 3))); // nothing between
  EXPECT_TRUE(std::isnan(test.GetCharacteristicValueForLayer(9, mvMean, 0, 6)));

  TSoilBar *bar = column({{0, 6}});
  TClassificationLayer *layer = bar->Get(0);
  layer->TopTransitionMeasurementIndex = 1; // the zone at the top ends at row 1
  EXPECT_DOUBLE_EQ(test.GetCharacteristicValueForLayer(1, layer, false, mvMean), 5);
  // With true the transition zone is left out too, so row 1 drops away and (4 + 6 + 8) / 3 = 6
  // remains.
  EXPECT_DOUBLE_EQ(test.GetCharacteristicValueForLayer(1, layer, true, mvMean), 6);
  layer->IsTransitionLayer = true;
  // A layer that is transition zone throughout has no rows left once zones are excluded.
  EXPECT_TRUE(std::isnan(test.GetCharacteristicValueForLayer(1, layer, true, mvMean)));
  layer->IsTransitionLayer = false;

  // The definition is built here directly because no context supplies one.
  TCPTChannelSettings qc(1);
  // With false the zone rows take part, so the mean stored in the layer is again 5 and not 6.
  test.CalculateCharacteristicValuesFormLayers({&qc}, false);
  const TCharacteristicParameters &parameters = layer->CharacteristicParameters();
  EXPECT_EQ(parameters.Source, csFromCPTByLitological);
  const TCharacteristicParameter *parameter = parameters.GetParameterByID(1);
  ASSERT_NE(parameter, nullptr);
  EXPECT_EQ(parameter->Values.Count(), int(mvCILPlus));
  EXPECT_DOUBLE_EQ(parameter->Values.GetByMethod(mvMean)->Value, 5);
  EXPECT_EQ(parameter->Values.GetByMethod(mvNotSet), nullptr);
}

TEST_F(DepthComputations, TransitionZonesOpenAboveTheCriticalLevel)
{
  test.TransitionZones.Settings.CriticalLevel = 1;
  test.CalculateAllTransitionZones(); // no channel 150: nothing
  EXPECT_EQ(test.TransitionZones.Count(), 0);

  struct Case {
    std::vector<double> cv;
    std::vector<std::pair<int, int>> zones;
  };
  // The bottom is the first row below the level, or the last row if the zone is still open there.
  // In the third case row 0 opens, 1 changes nothing, 0 closes at row 2; row 3 opens and NaN
  // closes at row 4; the last row opens a zone of one row.
  const Case cases[] = {
      {{0, 2, 3, 0}, {{1, 3}}},
      {{0, 2, 2}, {{1, 2}}},
      {{2, 1, 0, 2, kNaN, 1, 3}, {{0, 2}, {3, 4}, {6, 6}}}, // the level itself neither opens nor closes
  };
  for (const Case &c : cases) {
    std::vector<double> depths;
    for (size_t i = 0; i < c.cv.size(); ++i)
      depths.push_back(double(i));
    setRows(depths);
    setChannel(150, c.cv);
    // Each run replaces the zones of the case before, otherwise the counts would add up.
    test.CalculateAllTransitionZones();
    ASSERT_EQ(test.TransitionZones.Count(), int(c.zones.size()));
    for (size_t i = 0; i < c.zones.size(); ++i) {
      EXPECT_EQ(test.TransitionZones.Get(int(i))->TopIndex, c.zones[i].first);
      EXPECT_EQ(test.TransitionZones.Get(int(i))->BottomIndex, c.zones[i].second);
    }
  }
}

TEST_F(DepthComputations, LayersMeetTransitionZonesAndMergeAcrossBoundaries)
{
  setRows({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  // Each zone ends at the first row below the level: rows 2..5 and 6..9.
  setChannel(150, {0, 0, 5, 5, 5, 0, 5, 5, 5, 0, 0});
  test.TransitionZones.Settings.CriticalLevel = 1;
  // The zones are computed before the column is selected, so they are there when its layers are
  // matched against them.
  test.CalculateAllTransitionZones();
  ASSERT_EQ(test.TransitionZones.Count(), 2);

  // Layer 0-3 ends inside the first zone, 3-4 lies in it, 4-7 runs from it into the second one,
  // 7-10 starts inside the second. The merged zones swallow the transition layer.
  column({{0, 3}, {3, 4}, {4, 7}, {7, 10}});
  TSoilBar *bar = test.SoilBar();
  EXPECT_FALSE(bar->Get(0)->IsTransitionLayer);
  // For a bottom boundary the index is the row where the zone begins, for a top boundary the row
  // where it ends; the layer's own material lies between them.
  EXPECT_EQ(bar->Get(0)->BottomTransitionMeasurementIndex, 2);
  EXPECT_TRUE(bar->Get(1)->IsTransitionLayer);
  EXPECT_EQ(bar->Get(2)->TopTransitionMeasurementIndex, 5);
  EXPECT_EQ(bar->Get(2)->BottomTransitionMeasurementIndex, 6);
  EXPECT_EQ(bar->Get(3)->TopTransitionMeasurementIndex, 9);
  // No zone touches the lower boundary of the last layer, which is recorded as -1.
  EXPECT_EQ(bar->Get(3)->BottomTransitionMeasurementIndex, -1);

  const TMergedTransistionZones &merged = test.TransitionZones.MergedZones;
  ASSERT_EQ(merged.Count(), 2);
  // Merged zones are given as depths, not rows; here the numbers agree because row n lies at depth
  // n.
  EXPECT_DOUBLE_EQ(merged.Get(0)->Top, 2);
  EXPECT_DOUBLE_EQ(merged.Get(0)->Bottom, 5);
  EXPECT_DOUBLE_EQ(merged.Get(1)->Top, 6);
  EXPECT_DOUBLE_EQ(merged.Get(1)->Bottom, 9);
}

TEST_F(DepthComputations, ZoneChannelsFillTheMeasuredRowsWithoutChangingThem)
{
  setRows({0.5, 1.0, 1.5, 2.5});
  TKanal *qc = setChannel(1, {1, 2, 3, 4});
  // The zone ends at 2.0, a depth without a reading. Filling must not insert a row for it: rows 1
  // and 2 get 15, and the reading at 2.5 stays empty.
  test.ZoneValues[zlTestSPT].push_back(std::make_unique<TZoneValue>(1.0, 2.0, 15));
  test.FillZoneChannels();

  ASSERT_EQ(test.Count(), 4);
  EXPECT_DOUBLE_EQ(test.Glebokosc()->Get(1), 1.0);
  EXPECT_DOUBLE_EQ(qc->Get(3), 4);
  const TKanal *spt = test.GetChannel(54);
  ASSERT_NE(spt, nullptr);
  EXPECT_TRUE(std::isnan(spt->Get(0)));
  EXPECT_DOUBLE_EQ(spt->Get(1), 15);
  EXPECT_DOUBLE_EQ(spt->Get(2), 15);
  EXPECT_TRUE(std::isnan(spt->Get(3)));
  // These channels have no zone values behind them, so they are not even created.
  for (int nr : {55, 56, 57})
    EXPECT_EQ(test.GetChannel(nr), nullptr);
}

TEST_F(DepthComputations, ZoneChannelsShareBoundariesAndKeepRepeatedRows)
{
  setRows({0, 1, 1, 2, 3, 4});
  setChannel(1, {5, 6, 6, 7, 8, 9}); // rows 1 and 2 repeat
  // Given readings beforehand to show that filling also removes a channel left over from earlier.
  TKanal *old = setChannel(56, {1, 1, 1, 1, 1, 1});
  (void)old;
  auto &dpt = test.ZoneValues[zlTestDPT];
  dpt.push_back(std::make_unique<TZoneValue>(2, 4, 30)); // listed first, starts deeper
  dpt.push_back(std::make_unique<TZoneValue>(0, 2, 20));
  dpt.push_back(std::make_unique<TZoneValue>(3, 3, 99));   // no thickness
  dpt.push_back(std::make_unique<TZoneValue>(0, 4, kNaN)); // no value
  test.FillZoneChannels();

  ASSERT_EQ(test.Count(), 6);
  EXPECT_EQ(test.GetChannel(56), nullptr); // its list is empty now
  const TKanal *channel = test.GetChannel(55);
  ASSERT_NE(channel, nullptr);
  // The shared depth 2 in row 3 goes to the deeper zone, whatever the order in the list, and the
  // deepest zone keeps its bottom row at 4. Neither the zone without thickness at depth 3 nor the
  // one without a value leaves a trace.
  const double expected[] = {20, 20, 20, 30, 30, 30};
  for (int row = 0; row < 6; ++row)
    EXPECT_DOUBLE_EQ(channel->Get(row), expected[row]) << row;
}
