/*
 * Checks two ways of cleaning a channel: moving statistics, which write a mean, a deviation and a
 * ratio to chosen channels, and the replacement of single low readings by the mean of their
 * neighbours. Each is tried first as a bare calculation on short channels whose results can be
 * worked out by hand. Then the dialog behind it is run with rows of input, to see that refused
 * input changes neither the test nor the stored settings and that accepted input updates both.
 */
#include "LocalValues.h"
#include "ZeroSpikes.h"

#include "DataOpsFixture.h"
#include "DisplaySettings.h"
#include "StatisticSettings.h"

class LocalValuesTest : public DataOpsFixture
{
};

TEST_F(LocalValuesTest, MeansOfEachPassSmoothTheOneBefore)
{
  auto test = makeTest(5, 0.02, {{1, {0, 0, 9, 0, 0}}});
  // Two passes with one neighbour on each side. The first gives 0, 3, 3, 3, 0 and the second
  // averages that result, where the ends have one neighbour only: (0 + 3) / 2 = 1.5. The
  // destination -1 overwrites the source and 0 writes nothing.
  WriteLocalValues(*test, 1, 2, 1, -1, 0, 0);
  ExpectValues(values(*test, 1), {1.5, 2, 3, 2, 1.5});

  auto three = makeTest(3, 0.02, {{1, {10, 20, 30}}});
  WriteLocalValues(*three, 1, 1, 1, 201, 202, 203);
  ExpectValues(values(*three, 201), {15, 20, 25});
  // The deviation divides by n - 1: the first window holds 10 and 20, so it is the root of (25 +
  // 25) / 1. The third destination gets deviation over mean, 10 / 20 = 0.5 in the middle.
  EXPECT_DOUBLE_EQ(three->GetChannel(202)->Get(0), std::sqrt(50.0));
  EXPECT_DOUBLE_EQ(three->GetChannel(203)->Get(1), 0.5);
  ExpectValues(values(*three, 1), {10, 20, 30}); // the source stays
}

TEST_F(LocalValuesTest, DialogNamesTheDestinationsAfterTheSource)
{
  TCPTChannelSettings *qc = cfg.ChannelsSettings.GetByNumber(1);
  qc->Name = QStringLiteral("qc");
  qc->Shortcut = QStringLiteral("qc");
  qc->SetUnitGroup(6);
  const int precision = qc->Precision;
  auto test = makeTest(30, 0.02, {{1, ramp(30, 1)}});
  TLocalValuesCalculationSettings settings;
  // A row holds the source, the destinations for mean, deviation and ratio, and the tick. Here the
  // mean replaces the source and the ratio goes to 205, whose definition is derived from the
  // source's, with range and passes in the name.
  ASSERT_EQ(LocalValuesDialogOK(*test, {{1, -1, 0, 205, true}}, 5, 3, true, true, settings), QString());
  const TCPTChannelSettings *v = cfg.ChannelsSettings.GetByNumber(205);
  EXPECT_EQ(v->Name, QStringLiteral("qc (V - 5, 3)"));
  EXPECT_EQ(v->Shortcut, QStringLiteral("qc (V, 5, 3)"));
  EXPECT_EQ(v->UnitGroup(), 18);
  EXPECT_EQ(v->Precision, precision + 1);
  EXPECT_EQ(qc->Name, QStringLiteral("qc")); // the override leaves the source's definition
  EXPECT_TRUE(test->ParamExists(205));
  EXPECT_EQ(settings.Range, 5);
  EXPECT_EQ(settings.PassCount, 3);
  const TLocalValuesChannelSettings *entry = settings.GetBySourceNumber(1);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->MeanDestintion, -1);
  EXPECT_EQ(entry->VarDestination, 205);
  EXPECT_TRUE(entry->Checked);
}

TEST_F(LocalValuesTest, ADestinationChosenTwiceIsRefusedBeforeAnythingChanges)
{
  auto test = makeTest(5, 0.02, {{1, ramp(5)}, {2, ramp(5)}});
  TLocalValuesCalculationSettings settings;
  // The mean and the deviation of the same row both go to 210, so one would overwrite the other.
  const QString refusal = LocalValuesDialogOK(*test, {{1, 210, 210, 0, true}}, 1, 1, true, true, settings);
  EXPECT_TRUE(refusal.startsWith(QStringLiteral("Channel [210]"))) << refusal.toStdString();
  EXPECT_TRUE(refusal.contains(QStringLiteral("is selected more than once. Check settings for channel [1]")));
  // The override of row 2 is channel 2 itself, which row 1 also names.
  EXPECT_FALSE(
      LocalValuesDialogOK(*test, {{1, 2, 0, 0, true}, {2, -1, 0, 0, true}}, 1, 1, true, true, settings)
          .isEmpty());
  EXPECT_FALSE(test->ParamExists(210));
  EXPECT_EQ(settings.Count(), 0);
  // An unchecked row does not count.
  EXPECT_EQ(
      LocalValuesDialogOK(*test, {{1, 210, 0, 0, true}, {2, 210, 0, 0, false}}, 1, 1, false, false, settings),
      QString());
}

TEST_F(LocalValuesTest, MacroM2StoresAtLeastOneAndSmoothsConeAndFriction)
{
  auto test = makeTest(5, 0.02, {{1, {0, 0, 9, 0, 0}}, {2, {0, 0, 9, 0, 0}}});
  TLocalValuesCalculationSettings settings;
  // Range and passes of 0 are raised to 1 and stored that way. Both channels then get one pass
  // with one neighbour on each side, so the 9 spreads to three readings of 3.
  Macro2DialogOK(*test, settings, 0, 0);
  EXPECT_EQ(settings.Range, 1);
  EXPECT_EQ(settings.PassCount, 1);
  ExpectValues(values(*test, 1), {0, 3, 3, 3, 0});
  ExpectValues(values(*test, 2), {0, 3, 3, 3, 0});
  // The width is estimated from the depth step: 5 readings on each side at 0.02 m make 2 x 5 x
  // 0.02 = 0.2 m.
  EXPECT_EQ(LocalValuesRangeInfo(*test, 5), QStringLiteral("k - number of measurements (est. D=0.200 [m])"));
}

// A reading is a spike when it lies below the coefficient times the mean of its two neighbours.
// With 0.5 and neighbours of 10 the limit is 5, so 2 is replaced and 6 stays.
TEST_F(LocalValuesTest, ZeroSpikesAreReplacedByTheMeanOfTheirNeighbours)
{
  // Replacement works in place from the top. In 10, 1, 1, 10 the second reading becomes (10 + 1) /
  // 2 = 5.5, and the third then uses that new value: (5.5 + 10) / 2 = 7.75.
  struct Case {
    double x;
    std::vector<double> in, out;
  } cases[] = {
      {0.5, {10, 2, 10}, {10, 10, 10}},
      {0.5, {10, 6, 10}, {10, 6, 10}},
      {1.0, {10, 9, 10}, {10, 10, 10}},
      {0.5, {10, 1, 1, 10}, {10, 5.5, 7.75, 10}},
      {0.5, {1, 10, 1}, {1, 10, 1}}, // a peak is no spike
      {0.5, {kNaN, 1, 10, 1, kNaN}, {kNaN, 1, 10, 1, kNaN}},
      {0.5, {10, 1, kNaN, 10}, {10, 1, kNaN, 10}}, // next to a missing value
      {0.5, {1, 10}, {1, 10}},                     // first and last stay
  };
  for (const Case &c : cases) {
    auto test = makeTest(int(c.in.size()), 0.02, {{1, c.in}});
    TZeroSpikesReductionList list;
    list.AppendNew(1, c.x);
    list.AppendNew(2, 0.5); // a channel the test lacks
    ReduceZeroSpikes(*test, list);
    ExpectValues(values(*test, 1), c.out);
  }
}

TEST_F(LocalValuesTest, ZeroSpikeDialogChecksEveryRowBeforeStoring)
{
  TCPTChannelSettings *qc = cfg.ChannelsSettings.GetByNumber(1);
  qc->Shortcut = QStringLiteral("qc");
  auto test = makeTest(3, 0.02, {{1, {10, 2, 10}}});
  TZeroSpikesReductionList list;
  // An entry for another channel is there from the start, to show that refusals keep the list and
  // that an accepted dialog removes what is not ticked.
  list.AppendNew(2, 0.3);
  struct Case {
    QString coefficient;
    QString refusal;
  } cases[] = {
      {QStringLiteral("0.009"),
       QStringLiteral("Coefficient of proportion value must be in range 0.01 and 1.00 - channel [1] qc")},
      {QStringLiteral("1.01"),
       QStringLiteral("Coefficient of proportion value must be in range 0.01 and 1.00 - channel [1] qc")},
      {QStringLiteral("abc"),
       QStringLiteral("Coefficient of proportion value must be provided for channel [1] qc")},
      {QString(), QStringLiteral("Coefficient of proportion value must be provided for channel [1] qc")},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(ZeroSpikesDialogOK(*test, {{1, true, c.coefficient}}, list), c.refusal);
    EXPECT_EQ(list.Count(), 1);
  }
  // The first row is valid and would smooth the 2, but row 2 is refused even though it is
  // unticked, and the channel stays unchanged.
  EXPECT_EQ(ZeroSpikesDialogOK(*test, {{1, true, "0.5"}, {0, false, {}}}, list),
            QStringLiteral("Error setting values for row 2"));
  ExpectValues(values(*test, 1), {10, 2, 10});

  // A decimal comma is accepted, and both limits, 0.01 and 1.00, belong to the range. With 0.01
  // the limit is 0.1, so the 2 stays until the next call uses 1.00.
  EXPECT_EQ(ZeroSpikesDialogOK(*test, {{1, true, "0,01"}, {2, false, "0.5"}}, list), QString());
  ASSERT_EQ(list.Count(), 1); // the unchecked channel's entry is gone
  EXPECT_EQ(list.Get(0)->Channel, 1);
  EXPECT_DOUBLE_EQ(list.Get(0)->Value, 0.01);
  EXPECT_EQ(ZeroSpikesDialogOK(*test, {{1, true, "1.00"}}, list), QString());
  ExpectValues(values(*test, 1), {10, 10, 10});
}
