/*
 * Checks how channels are shifted in depth, corrected from the switches and copied. Shifts given
 * as lengths become whole readings through the test's interval, and the cut option decides whether
 * incomplete readings are dropped or kept with missing values. The shift and copy dialog functions
 * return an empty string on success and the refusal or question text otherwise, while
 * ApplyDepthCorrection reports through the scripted user. The switches they work with can also be
 * read from and written to the ini file.
 */
#include "ChannelShift.h"

#include "ChannelOperationSwitches.h"
#include "DataOpsFixture.h"
#include "IniFile.h"

class ChannelShiftTest : public DataOpsFixture
{
protected:
  TChannelOperationSwitches switches;
};

TEST_F(ChannelShiftTest, ShiftDialogMovesCheckedChannelsUpByRoundedReadings)
{
  // At 0.02 m, 3 cm is 1.5 readings and 5 cm is 2.5, and both become 2: a half goes to the even
  // number.
  struct Case {
    double shiftCm;
    int readings;
  } cases[] = {{10, 5}, {3, 2}, {5, 2}, {2, 1}};
  for (const Case &c : cases) {
    auto test = makeTest(20, 0.02, {{1, ramp(20)}, {2, ramp(20, 100)}});
    ASSERT_EQ(ShiftChannelsDialogOK(*test, {1}, c.shiftCm, false, switches), QString()) << c.shiftCm;
    EXPECT_EQ(test->Count(), 20);
    EXPECT_DOUBLE_EQ(test->GetChannel(1)->Get(0), c.readings) << c.shiftCm;
    // Values move up, so the gap opens at the end: after a shift of 5, readings 0 to 14 hold
    // values and 15 is the first missing one.
    EXPECT_TRUE(std::isnan(test->GetChannel(1)->Get(20 - c.readings)));
    EXPECT_DOUBLE_EQ(test->GetChannel(2)->Get(0), 100); // unchecked
  }
  auto test = makeTest(20, 0.02, {{1, ramp(20)}});
  // With the cut the five incomplete readings go, leaving 15, and the choice is kept in the
  // switches.
  ASSERT_EQ(ShiftChannelsDialogOK(*test, {1}, 10, true, switches), QString());
  EXPECT_EQ(test->Count(), 15);
  EXPECT_TRUE(switches.CutUncompleted);
  EXPECT_DOUBLE_EQ(test->GetChannel(1)->Get(14), 19);
}

TEST_F(ChannelShiftTest, DownwardShiftWithoutCutKeepsEveryValueAndContinuesTheDepths)
{
  auto test = makeTest(10, 0.02, {{1, ramp(10)}});
  // A negative shift goes down: -4 cm is two readings, so the test grows to 12 and its depths go
  // on at the interval; otherwise the last two values would be lost.
  ASSERT_EQ(ShiftChannelsDialogOK(*test, {1}, -4, false, switches), QString());
  ASSERT_EQ(test->Count(), 12);
  ExpectValues(values(*test, 1), {kNaN, kNaN, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
  EXPECT_NEAR(test->Glebokosc()->Get(10), 0.20, 1e-12);
  EXPECT_NEAR(test->Glebokosc()->Get(11), 0.22, 1e-12);
}

TEST_F(ChannelShiftTest, LongTestsAreNotCutWhenShifted)
{
  auto test = makeTest(60000, 0.01, {{1, ramp(60000)}});
  // Counts in readings and with the opposite sign to the dialog: 3 moves values down, so the last
  // row gets 59999 - 3 and the last three values drop out while the count stays.
  EXPECT_TRUE(ShiftChannel(*test, 1, 3));
  EXPECT_EQ(test->Count(), 60000);
  EXPECT_DOUBLE_EQ(test->GetChannel(1)->Get(59999), 59996);
}

TEST_F(ChannelShiftTest, ShiftDialogRefusals)
{
  const QString refusal = QStringLiteral("Error of channel set...");
  auto test = makeTest(10, 0.02, {{1, ramp(10)}});
  EXPECT_EQ(ShiftChannelsDialogOK(*test, {1}, 0.5, false, switches), refusal); // rounds to 0
  EXPECT_EQ(ShiftChannelsDialogOK(*test, {}, 10, false, switches), refusal);   // nothing checked
  EXPECT_EQ(ShiftChannelsDialogOK(*test, {1}, 20, true, switches), refusal);   // the whole test
  // The interval turns the shift into readings, so a missing, zero or negative one is refused
  // before any value moves.
  for (double interval : {kNaN, 0.0, -0.02}) {
    test->Distance()->SetNativeValue(interval);
    EXPECT_EQ(ShiftChannelsDialogOK(*test, {1}, 10, false, switches), refusal);
  }
  ExpectValues(values(*test, 1), ramp(10));
  // The refusal is only returned; showing it is left to the caller.
  EXPECT_TRUE(user.shown.empty());
}

TEST_F(ChannelShiftTest, DepthCorrectionMovesFrictionAndRefusesAZeroPoreShift)
{
  // 0.10 m is five readings for channel 2. The zero shift for channel 3 is refused with a message,
  // yet the cut and Macro4Ready still follow.
  switches.ShiftKan2 = 0.10;
  switches.ShiftKan3 = 0.0;
  switches.CutUncompleted = true;
  auto test = makeTest(20, 0.02, {{1, ramp(20)}, {2, ramp(20)}, {3, ramp(20)}});
  ApplyDepthCorrection(*test, switches);
  EXPECT_EQ(test->Count(), 15);
  EXPECT_DOUBLE_EQ(test->GetChannel(2)->Get(0), 5);
  EXPECT_DOUBLE_EQ(test->GetChannel(3)->Get(0), 0);
  EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("Shift error of channel set.. if file site.xcpd")});
  EXPECT_TRUE(test->Macro4Ready);

  user.shown.clear();
  // Without channel 3 its zero shift raises no message.
  auto noPore = makeTest(20, 0.02, {{2, ramp(20)}});
  ApplyDepthCorrection(*noPore, switches);
  EXPECT_TRUE(user.shown.empty());

  // One and three readings: the cut follows the larger shift, 20 - 3, not the sum.
  switches.ShiftKan2 = 0.02;
  switches.ShiftKan3 = 0.06;
  auto both = makeTest(20, 0.02, {{2, ramp(20)}, {3, ramp(20)}});
  ApplyDepthCorrection(*both, switches);
  EXPECT_EQ(both->Count(), 17);
  EXPECT_DOUBLE_EQ(both->GetChannel(2)->Get(0), 1);
  EXPECT_DOUBLE_EQ(both->GetChannel(3)->Get(0), 3);
}

TEST_F(ChannelShiftTest, DepthCorrectionWithoutAnIntervalDoesNothing)
{
  // Unlike the shift dialog, the correction gives up in silence; Macro4Ready staying false is the
  // sign that nothing was corrected.
  for (double interval : {kNaN, 0.0, -0.02}) {
    auto test = makeTest(10, 0.02, {{2, ramp(10)}});
    test->Distance()->SetNativeValue(interval);
    ApplyDepthCorrection(*test, switches);
    ExpectValues(values(*test, 2), ramp(10));
    EXPECT_FALSE(test->Macro4Ready);
  }
  EXPECT_TRUE(user.shown.empty());
}

TEST_F(ChannelShiftTest, DepthCorrectionDialogStoresCentimetresAsMetres)
{
  double fs = 0, u2 = 0;
  DepthCorrectionDefaults(fs, u2);
  EXPECT_EQ(fs, 10);
  EXPECT_EQ(u2, 0);
  DepthCorrectionDialogOK(switches, 2.5, 6, true);
  EXPECT_DOUBLE_EQ(switches.ShiftKan2, 0.025);
  EXPECT_DOUBLE_EQ(switches.ShiftKan3, 0.06);
  EXPECT_TRUE(switches.CutUncompleted);
}

TEST_F(ChannelShiftTest, SwitchesComeFromTheProgramIniFile)
{
  IniFile ini;
  // ShiftKan2 is stored in millimetres, 100 for 0.1 m, whereas Interval is taken as it stands.
  ini.loadFromText(
      QStringLiteral("[Macro4]\nShiftKan2=100\n[General]\nCutUncompleted=1\n[Raport]\nInterval=0.5\n"));
  TChannelOperationSwitches read;
  ReadChannelOperationSwitches(ini, read);
  EXPECT_DOUBLE_EQ(read.ShiftKan2, 0.1);
  EXPECT_DOUBLE_EQ(read.ShiftKan3, 0.02); // default
  EXPECT_TRUE(read.CutUncompleted);
  EXPECT_DOUBLE_EQ(read.ReportInterval, 0.5);
  EXPECT_DOUBLE_EQ(TChannelOperationSwitches().ReportInterval, 0.2);
  IniFile written;
  // The round trip fails if only one direction applies the factor of 1000.
  WriteChannelOperationSwitches(written, read);
  TChannelOperationSwitches back;
  ReadChannelOperationSwitches(written, back);
  EXPECT_DOUBLE_EQ(back.ShiftKan2, 0.1);
  EXPECT_TRUE(back.CutUncompleted);
}

TEST_F(ChannelShiftTest, CopyDialogChecksInOrderAndAsksBeforeOverwritingASystemChannel)
{
  auto test = makeTest(5, 0.02, {{1, ramp(5)}, {7, ramp(5, 50)}});
  EXPECT_EQ(CopyChannelsDialogOK(*test, 0, 201, false), QStringLiteral("Source parameter is not selected"));
  EXPECT_EQ(CopyChannelsDialogOK(*test, 1, 0, false),
            QStringLiteral("Destination parameter is not selected"));
  EXPECT_EQ(CopyChannelsDialogOK(*test, 1, 1, false),
            QStringLiteral("Source and destination parameters are the same"));

  // Equal unit groups keep the quantity question away, so only the overwrite question can appear.
  cfg.ChannelsSettings.GetByNumber(1)->SetUnitGroup(6);
  cfg.ChannelsSettings.GetByNumber(8)->SetUnitGroup(6);
  cfg.ChannelsSettings.GetByNumber(7)->SetUnitGroup(6);
  EXPECT_EQ(CopyChannelsDialogOK(*test, 1, 8, false), QString()); // a system channel the test lacks
  EXPECT_TRUE(user.shown.empty());
  ExpectValues(values(*test, 8), ramp(5));

  // A No comes back as the question's own text, which callers must tell from the empty string of
  // success.
  user.queueAnswer(ui::No);
  const QString question =
      QStringLiteral("You are going to overwrite values in system channel. Do you want to continue?");
  EXPECT_EQ(CopyChannelsDialogOK(*test, 1, 7, false), question);
  ExpectValues(values(*test, 7), ramp(5, 50));
  EXPECT_EQ(CopyChannelsDialogOK(*test, 1, 7, false), QString()); // default answer Yes
  ExpectValues(values(*test, 7), ramp(5));

  // Channel 210 now differs in quantity from channel 1, group 2 against 6; the No must not even
  // create it.
  cfg.ChannelsSettings.GetByNumber(210)->SetUnitGroup(2);
  user.queueAnswer(ui::No);
  EXPECT_EQ(CopyChannelsDialogOK(*test, 1, 210, false),
            QStringLiteral("Source and destination quantities are not the same. Do you want to continue?"));
  EXPECT_FALSE(test->ParamExists(210));
  // Overwriting the settings makes the quantities agree: no question.
  user.shown.clear();
  EXPECT_EQ(CopyChannelsDialogOK(*test, 1, 210, true), QString());
  EXPECT_TRUE(user.shown.empty());
  EXPECT_EQ(cfg.ChannelsSettings.GetByNumber(210)->UnitGroup(), 6);
}

TEST_F(ChannelShiftTest, MacroM1CopiesTheRawChannelsTheTestHolds)
{
  auto test = makeTest(4, 0.02, {{1, ramp(4)}, {2, ramp(4, 10)}});
  CopyRawChannels(*test);
  ExpectValues(values(*test, 71), ramp(4));
  ExpectValues(values(*test, 72), ramp(4, 10));
  EXPECT_FALSE(test->ParamExists(73));

  // Offshore, qc and u2 are corrected and 71 and 73 keep the measured values they hold.
  auto offshore = makeTest(
      2, 0.02, {{1, {9.6, 9.6}}, {2, {0.1, 0.1}}, {3, {0.1, 0.1}}, {71, {10, 10}}, {73, {0.6, 0.6}}});
  offshore->OffShore = tbTrue;
  offshore->OffShoreSettings.SeabedTestZeroMode = oztOnLand;
  offshore->SetHeaderNative(107, 50);
  CopyRawChannels(*offshore);
  // A plain copy would put 9.6 into 71 and 0.1 into 73. Channel 72 was absent, so it is filled
  // from 2 as before.
  ExpectValues(values(*offshore, 71), {10, 10});
  ExpectValues(values(*offshore, 73), {0.6, 0.6});
  ExpectValues(values(*offshore, 72), {0.1, 0.1});
}
