/*
 * Exercises three operations that alter a whole test: joining a lower test onto an upper one,
 * marking transition zones from a channel's variation, and moving depths for predrilling. Except
 * for the file loading check, data comes from makeTest, goes through the function behind a
 * dialog's OK, and is read back by index. Those functions return an empty string on success and
 * the refusal text otherwise. Answers to prompts are queued on user before the call, and shown
 * messages pile up until cleared.
 */
#include "AppendTest.h"
#include "Predrilling.h"
#include "TransitionZoneOps.h"

#include "DataOpsFixture.h"
#include "TestData.h"

class AppendTestTest : public DataOpsFixture
{
};

// The upper test ends at 10.00, so reaching 11.00 takes 1.00 / 0.02 = 50 filler readings, indexes
// 501 to 550, which have depths but no channel 1 values. The lower test then supplies 11.02 to
// 11.50, 25 readings at indexes 551 to 575.
TEST_F(AppendTestTest, ExtendingTheUpperTestAddsExactlyTheMissingReadings)
{
  auto upper = makeTest(501, 0.02, {{1, ramp(501)}, {3, ramp(501)}}); // 0 .. 10.00 m
  auto lower = makeTest(200, 0.02, {{1, ramp(200, 1000)}}, 9.0);      // 9.00 .. 12.98 m
  EXPECT_NEAR(DefaultLowerFrom(*upper, 11.0), 11.02, 1e-12);
  ASSERT_EQ(AppendTestOK(*upper, *lower, 11.0, 11.02, 11.5), QString());
  ASSERT_EQ(upper->Count(), 501 + 50 + 25);
  EXPECT_NEAR(upper->Glebokosc()->Get(501), 10.02, 1e-9);
  EXPECT_NEAR(upper->Glebokosc()->Get(550), 11.00, 1e-9);
  EXPECT_TRUE(std::isnan(upper->GetChannel(1)->Get(550)));
  EXPECT_NEAR(upper->Glebokosc()->Get(551), 11.02, 1e-9);
  // Depth 11.02 lies (11.02 - 9.00) / 0.02 = 101 steps into the lower ramp, which starts at 1000.
  EXPECT_DOUBLE_EQ(upper->GetChannel(1)->Get(551), 1101);
  EXPECT_TRUE(std::isnan(upper->GetChannel(3)->Get(551))); // the lower test has no u2
  EXPECT_DOUBLE_EQ(upper->GetChannel(3)->Get(500), 500);
  EXPECT_NEAR(upper->Glebokosc()->Get(575), 11.50, 1e-9);
}

TEST_F(AppendTestTest, CuttingTheUpperTestAndJoiningAtItsOwnDepth)
{
  auto upper = makeTest(501, 0.02, {{1, ramp(501)}});
  auto lower = makeTest(200, 0.02, {{1, ramp(200, 1000)}, {7, ramp(200)}}, 9.0);
  // The upper test keeps indexes 0 to 400, up to 8.00. The lower one has no reading before 9.00,
  // so its first reading joins there and the jump in depth from 8.00 to 9.00 is not filled.
  ASSERT_EQ(AppendTestOK(*upper, *lower, 8.0, 8.02, 9.0), QString());
  EXPECT_EQ(upper->Count(), 401 + 1);
  EXPECT_NEAR(upper->Glebokosc()->Get(401), 9.0, 1e-9);
  EXPECT_FALSE(upper->ParamExists(7)); // channels of the lower test alone are not taken
}

TEST_F(AppendTestTest, EveryCheckRunsBeforeTheUpperTestChanges)
{
  auto lower = makeTest(50, 0.02, {{1, ramp(50)}}, 9.0); // 9.00 .. 9.98 m
  // An equal or reversed range is refused as a range. From 12.0 on the lower test has no reading
  // to start with; for 1.0 to 2.0 a start can be found, but every reading is deeper than the end.
  struct Case {
    double to, from, last;
    QString refusal;
  } cases[] = {
      {8.0, 9.5, 9.5, QStringLiteral("Lower file range is incorect.")},
      {8.0, 9.5, 9.0, QStringLiteral("Lower file range is incorect.")},
      {8.0, 12.0, 13.0, QStringLiteral("Cannot determine start depth of lower file.")},
      {8.0, 1.0, 2.0, QStringLiteral("Cannot determine end depth for lower test.")},
  };
  for (const Case &c : cases) {
    auto upper = makeTest(501, 0.02, {{1, ramp(501)}});
    EXPECT_EQ(AppendTestOK(*upper, *lower, c.to, c.from, c.last), c.refusal);
    EXPECT_EQ(upper->Count(), 501);
  }
  // The interval is spoiled only after the readings exist, so the depths stay valid and just the
  // step for filling 10.00 to 11.0 is unusable.
  for (double interval : {0.0, kNaN, -0.02}) {
    auto upper = makeTest(501, 0.02, {{1, ramp(501)}});
    upper->Distance()->SetNativeValue(interval);
    const QString refusal = AppendTestOK(*upper, *lower, 11.0, 9.0, 9.5);
    EXPECT_TRUE(refusal.contains(QStringLiteral("Distance between measurement"))) << refusal.toStdString();
    EXPECT_EQ(upper->Count(), 501);
  }
}

TEST_F(AppendTestTest, OnlyXmlAndGeotechFilesServeAsLowerTests)
{
  TDaneSondowania lower(&context);
  EXPECT_FALSE(LoadLowerTest(lower, testData(u"/cpd/v1.cpd")));
  EXPECT_FALSE(LoadLowerTest(lower, QStringLiteral("/nonexistent/x.xcpd")));
  EXPECT_EQ(shownTexts().count(QStringLiteral("File load error")), 2);
}

class TransitionZoneTest : public DataOpsFixture
{
};

TEST_F(TransitionZoneTest, OkWritesTheVariationAndRebuildsTheZones)
{
  // Steady values with one disturbed stretch: V is high around readings 10..12.
  std::vector<double> qc(30, 10.0);
  // This reading falls into the windows centred on 10, 11 and 12. The deviation is the sample one,
  // divided by n - 1 = 2, so s = sqrt(400 / 3) and V is about 0.69, above the level of 0.3.
  qc[11] = 30;
  auto test = makeTest(30, 0.02, {{1, qc}});
  TTransitionZonesSettings program;
  ASSERT_EQ(TransitionZonesDialogOK(*test, {1, 1, 1, 0.3}, &program), QString());
  const std::vector<double> v = values(*test, 150);
  ASSERT_EQ(v.size(), 30u);
  // Windows of three readings: those holding the 30 give s / m = (20 sqrt 3 / 3) / (50 / 3).
  for (int i = 0; i < 30; ++i)
    EXPECT_NEAR(v[size_t(i)], i >= 10 && i <= 12 ? 0.4 * std::sqrt(3.0) : 0.0, 1e-12) << i;
  ASSERT_EQ(test->TransitionZones.Count(), 1);
  EXPECT_EQ(test->TransitionZones.Get(0)->TopIndex, 10);
  // The bottom is exclusive: V is high at 10, 11 and 12, and the zone ends at 13.
  EXPECT_EQ(test->TransitionZones.Get(0)->BottomIndex, 13);
  // An accepted run leaves its settings with the test and the program, and its level as a vertical
  // line on channel 150.
  EXPECT_EQ(test->TransitionZones.Settings.CalculationRange, 1);
  EXPECT_DOUBLE_EQ(program.CriticalLevel, 0.3);
  const TCPTChannelSettings *cv = cfg.ChannelsSettings.GetByNumber(150);
  ASSERT_FALSE(cv->VericalLines.Values.empty());
  EXPECT_DOUBLE_EQ(cv->VericalLines.Values[0], 0.3);
}

TEST_F(TransitionZoneTest, InvalidLevelAndEmptyChannelAreRefused)
{
  auto test = makeTest(10, 0.02, {{1, ramp(10, 1)}, {2, std::vector<double>(10, kNaN)}});
  TTransitionZonesSettings program;
  program.CriticalLevel = 0.25;
  for (double level : {0.0, -0.1, kNaN}) {
    user.shown.clear();
    EXPECT_EQ(TransitionZonesDialogOK(*test, {1, 5, 1, level}, &program),
              QStringLiteral("Error during calculation"));
    EXPECT_EQ(shownTexts(),
              QStringList{QStringLiteral("Critical level value is invalid - check settings and try again")});
  }
  // The other refusals are a channel holding only NaN, a range of 0 and a channel number above
  // 500; none may create channel 150.
  EXPECT_EQ(TransitionZonesDialogOK(*test, {2, 5, 1, 0.1}, &program),
            QStringLiteral("Error during calculation"));
  EXPECT_EQ(TransitionZonesDialogOK(*test, {1, 0, 1, 0.1}, &program),
            QStringLiteral("Error during calculation"));
  EXPECT_EQ(TransitionZonesDialogOK(*test, {600, 5, 1, 0.1}, &program),
            QStringLiteral("Error during calculation"));
  EXPECT_FALSE(test->ParamExists(150));
  EXPECT_DOUBLE_EQ(program.CriticalLevel, 0.25);
}

TEST_F(TransitionZoneTest, DiameterInTheIntervalsDisplayUnit)
{
  auto test = makeTest(10, 0.02);
  // Five readings to either side span 2 * 5 = 10 intervals, and 10 * 0.02 m is 200 mm.
  EXPECT_EQ(TransitionZoneDiameterInfo(*test, 5), QStringLiteral("Diameter 200.00 [mm]"));
  test->Distance()->SetNativeValue(kNaN);
  EXPECT_EQ(TransitionZoneDiameterInfo(*test, 5), QString());
}

class PredrillingTest : public DataOpsFixture
{
};

TEST_F(PredrillingTest, NewPredrillingMovesTheDepthsAndAsksForTheFirstLayerOnce)
{
  auto test = makeTest(3, 0.5);
  user.queueText(QStringLiteral("18.5"));
  bool changed = false;
  ASSERT_EQ(PredrillingDialogOK(*test, QStringLiteral("1.5"), changed), QString());
  EXPECT_TRUE(changed);
  EXPECT_TRUE(test->ReCalculationNeed);
  ExpectValues(values(*test, 0), {1.5, 2.0, 2.5});
  EXPECT_DOUBLE_EQ(test->Predriling()->NativeValue(), 1.5);
  EXPECT_EQ(user.prompts.size(), 1);
  EXPECT_DOUBLE_EQ(test->FirstLayerDensity()->FloatValue(), 18.5);

  // Depths move by the difference from the stored predrilling, here 1.0 - 1.5 = -0.5; adding the
  // full new value would accumulate with each OK.
  ASSERT_EQ(PredrillingDialogOK(*test, QStringLiteral("1.0"), changed), QString());
  ExpectValues(values(*test, 0), {1.0, 1.5, 2.0});
  EXPECT_EQ(user.prompts.size(), 1); // field 105 holds a value

  // Setting the stored value again reports no change, while empty text in the dialog counts as 0
  // and returns the depths to their start.
  EXPECT_FALSE(SetPredrilling(*test, 1.0));
  ASSERT_EQ(PredrillingDialogOK(*test, QString(), changed), QString());
  ExpectValues(values(*test, 0), {0.0, 0.5, 1.0});
  EXPECT_EQ(PredrillingDialogOK(*test, QStringLiteral("-1"), changed),
            QStringLiteral("Predrilling cannot be lower than 0"));
  ExpectValues(values(*test, 0), {0.0, 0.5, 1.0});
}

TEST_F(PredrillingTest, FirstLayerQuestionHasNoCancelAndWantsAPositiveValue)
{
  auto test = makeTest(3, 0.5);
  double value = kNaN;
  user.queueText(QStringLiteral("-3"));
  user.queueText(QStringLiteral("0"));
  user.queueText(QStringLiteral("19"));
  ASSERT_TRUE(AskFirstLayerDensity(*test, value));
  EXPECT_DOUBLE_EQ(value, 19);
  EXPECT_EQ(user.prompts.size(), 3);
  value = kNaN;
  ASSERT_TRUE(AskFirstLayerDensity(*test, value)); // an empty answer is a missing value
  EXPECT_TRUE(std::isnan(value));

  TTestRecordContext bare;
  TDaneSondowania noTable(&bare);
  EXPECT_FALSE(AskFirstLayerDensity(noTable, value));
  EXPECT_TRUE(
      shownTexts().contains(QStringLiteral("Unit weight channel is invalid or incorrect. Cannot continue")));
}
