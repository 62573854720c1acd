/*
 * Exercises the calculations that write one channel from another: integral, derivative and means
 * over depth ranges, plus the filling of the range table. A test is built from evenly spaced
 * readings, a dialog function is called as if OK had been pressed, and the resulting channel is
 * compared reading by reading, with NaN for a missing value. The integration and mean dialogs
 * return a refusal or question as text, while the scripted user supplies the answers and records
 * what was shown.
 */
#include "RangeValues.h"

#include "DataOpsFixture.h"

class RangeValuesTest : public DataOpsFixture
{
};

TEST_F(RangeValuesTest, IntegralRunsFromTheSecondReadingAndStopsAtAGap)
{
  // Each step adds 2 x 0.02 = 0.04. The first reading has no interval above it and stays missing.
  auto test = makeTest(5, 0.02, {{1, {2, 2, 2, 2, 2}}});
  ASSERT_EQ(IntegrationDialogOK(*test, 1, 220, true, false), QString());
  ExpectValues(values(*test, 220), {kNaN, 0.04, 0.08, 0.12, 0.16});

  // The sum is not resumed after a missing reading, since the part lost in the gap is unknown.
  auto gap = makeTest(5, 0.02, {{1, {2, 2, kNaN, 2, 2}}});
  ASSERT_EQ(IntegrationDialogOK(*gap, 1, 220, true, false), QString());
  ExpectValues(values(*gap, 220), {kNaN, 0.04, kNaN, kNaN, kNaN});

  // The last argument switches the depth unit to feet: one step of 0.3048 m is 1 ft, so the sum is
  // 2 x 1 = 2.
  auto feet = makeTest(2, 0.3048, {{1, {2, 2}}});
  ASSERT_EQ(IntegrationDialogOK(*feet, 1, 220, true, true), QString());
  EXPECT_NEAR(feet->GetChannel(220)->Get(1), 2.0, 1e-12);
}

TEST_F(RangeValuesTest, IntegrationDialogChecksAndDefinesItsDestination)
{
  TCPTChannelSettings *qc = cfg.ChannelsSettings.GetByNumber(1);
  qc->Name = QStringLiteral("Cone");
  qc->Shortcut = QStringLiteral("qc");
  auto test = makeTest(3, 0.02, {{1, {1, 1, 1}}, {221, {7, 7, 7}}});
  cfg.ChannelsSettings.GetByNumber(221)->Defined = false;
  EXPECT_EQ(IntegrationDialogOK(*test, 0, 220, true, false), QStringLiteral("Please select source channel"));
  EXPECT_EQ(IntegrationDialogOK(*test, 1, 0, true, false),
            QStringLiteral("Please select destination channel"));
  user.queueAnswer(ui::No);
  EXPECT_EQ(IntegrationDialogOK(*test, 1, 221, true, false), QStringLiteral("Channel 221 exist, replace ?"));
  ExpectValues(values(*test, 221), {7, 7, 7});
  // The destination is named before the overwrite question, so these settings remain even though
  // No kept the old values.
  EXPECT_EQ(cfg.ChannelsSettings.GetByNumber(221)->Name, QStringLiteral("Cone (integrated)"));
  EXPECT_EQ(cfg.ChannelsSettings.GetByNumber(221)->Shortcut, QStringLiteral("int. qc"));
  user.shown.clear();
  // Source 5 has no data here. The error is shown, not returned, so an empty result alone does not
  // prove that a channel was written.
  EXPECT_EQ(IntegrationDialogOK(*test, 5, 222, false, false), QString());
  EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("Error of channel selection")});
  EXPECT_FALSE(test->ParamExists(222));
}

TEST_F(RangeValuesTest, DerivativeAsksBeforeOverwritingAndDefinesAReferenceChannel)
{
  cfg.ChannelsSettings.GetByNumber(230)->Defined = false;
  auto test = makeTest(4, 0.5, {{1, {0, 1, 3, 6}}, {231, {9, 9, 9, 9}}});
  user.queueAnswer(ui::No);
  DerivativeDialogOK(*test, {{1, 230}, {1, 231}, {2, 0}}, true, true);
  // Each value looks ahead to the next reading: (1 - 0) / 0.5 = 2, (3 - 1) / 0.5 = 4, (6 - 3) /
  // 0.5 = 6. The last reading has no successor.
  ExpectValues(values(*test, 230), {2, 4, 6, kNaN});
  ExpectValues(values(*test, 231), {9, 9, 9, 9});
  EXPECT_EQ(shownTexts(),
            QStringList{QStringLiteral("Destintion channel [231] is not empty. Overwrite it?")});
  EXPECT_EQ(cfg.ChannelsSettings.GetByNumber(230)->UnitGroup(), 18);
  EXPECT_TRUE(cfg.ChannelsSettings.GetByNumber(230)->Name.endsWith(QStringLiteral(" (derivative)")));
}

TEST_F(RangeValuesTest, AutofillStepsDownToTheLastReading)
{
  auto test = makeTest(36, 0.1);
  std::vector<TDepthRange> ranges;
  // Readings run from 0 to 3.5 m, so the fourth range is cut short at the last reading instead of
  // reaching 4.0.
  ASSERT_EQ(AutofillRanges(*test, 1.0, false, ranges), QString());
  ASSERT_EQ(ranges.size(), 4u);
  EXPECT_NEAR(ranges[3].From, 3.0, 1e-9);
  EXPECT_NEAR(ranges[3].To, 3.5, 1e-9);

  test->Predriling()->SetNativeValue(1.2);
  ASSERT_EQ(AutofillRanges(*test, 1.0, true, ranges), QString());
  const double expected[][2] = {{1.2, 2.2}, {2.2, 3.2}, {3.2, 3.5}};
  // The same vector held four ranges before, so the function replaces its contents and does not
  // append.
  ASSERT_EQ(ranges.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_NEAR(ranges[i].From, expected[i][0], 1e-9);
    EXPECT_NEAR(ranges[i].To, expected[i][1], 1e-9);
  }
  // NaN needs its own check, because a plain "not greater than zero" comparison written as <= 0 is
  // false for it.
  for (double bad : {0.0, -1.0, kNaN})
    EXPECT_EQ(AutofillRanges(*test, bad, false, ranges),
              QStringLiteral("Invalid autofilling depth interval."));
}

TEST_F(RangeValuesTest, RangeMeansNeedThreeReadingsAndLeaveTheRestMissing)
{
  auto test = makeTest(10, 0.1, {{1, ramp(10)}});
  WriteMeanInRange(*test, 1, 240, 0.0, 0.15); // two readings
  // The destination is created even when too few readings fall in the range, filled with missing
  // values.
  ExpectValues(values(*test, 240), std::vector<double>(10, kNaN));
  WriteMeanInRange(*test, 1, 240, 0.45, 0.75); // readings 5, 6, 7
  ExpectValues(values(*test, 240), {kNaN, kNaN, kNaN, kNaN, kNaN, 6, 6, 6, kNaN, kNaN});
  WriteMeanInRange(*test, 1, 240, 0.75, 0.45); // reversed
  WriteMeanInRange(*test, 1, 240, 5.0, 6.0);   // below the test
  EXPECT_TRUE(std::isnan(test->GetChannel(240)->Get(8)));
}

TEST_F(RangeValuesTest, MeanDialogRefusesADestinationTwiceAndWritesStepProfiles)
{
  auto test = makeTest(10, 0.1, {{1, ramp(10)}, {2, ramp(10, 10)}});
  const std::vector<TDepthRange> ranges = {{0.0, 0.25}, {0.55, 0.9}};
  const QString twice = MeanValuesDialogOK(*test, {{1, 250, true}, {2, 250, true}}, ranges);
  EXPECT_TRUE(twice.startsWith(QStringLiteral("Destination channel [250]"))) << twice.toStdString();
  // The duplicate is found before the first write, so not even the first row's channel exists.
  EXPECT_FALSE(test->ParamExists(250));

  user.queueAnswer(ui::No);
  EXPECT_EQ(MeanValuesDialogOK(*test, {{1, 250, true}}, {}),
            QStringLiteral("Ranges table is empty. Do you want to continue?"));

  ASSERT_EQ(MeanValuesDialogOK(*test, {{1, 250, true}, {2, 251, false}}, ranges), QString());
  // The ramp equals the reading index: readings 0 to 2 average 1, readings 6 to 9 average 7.5, and
  // those between the ranges stay missing.
  ExpectValues(values(*test, 250), {1, 1, 1, kNaN, kNaN, kNaN, 7.5, 7.5, 7.5, 7.5});
  EXPECT_FALSE(test->ParamExists(251));
  EXPECT_EQ(cfg.ChannelsSettings.GetByNumber(1)->MeanDestination, 250);
  // An unticked row writes no channel, yet its chosen destination is still remembered.
  EXPECT_EQ(cfg.ChannelsSettings.GetByNumber(2)->MeanDestination, 251);
}

TEST(DestChannel, ReadsTheNumberInBrackets)
{
  // The first bracket counts; the unit in the later one is ignored.
  EXPECT_EQ(GetDestChannel(QStringLiteral("[205] qc (mean) [MPa]")), 205);
  EXPECT_EQ(GetDestChannel(QString()), -1);
  EXPECT_EQ(GetDestChannel(QStringLiteral("[x] y")), -1);
  EXPECT_EQ(GetDestChannel(QStringLiteral("no bracket")), -1);
}
