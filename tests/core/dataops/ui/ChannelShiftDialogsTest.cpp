/*
 * Tests the forms that shift channels in depth, correct depths and copy one channel into another.
 * Each test loads a small data set, sets the fields, presses OK or Cancel and then reads the
 * channels and the stored switches. Shifts are entered in centimetres, applied as whole readings
 * and kept in metres in the settings. Refusals and cancels are checked with snapshots of both the
 * test and the settings. Forms opened by a blocking call are driven by an action registered
 * beforehand with WhenShown.
 */
#include "ChannelShiftDialogs.h"

#include "DialogFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace
{

class ChannelShiftDialogs : public DialogFixture
{
};

TEST_F(ChannelShiftDialogs, ShiftMovesTheCheckedChannelsUpByWholeReadings)
{
  struct Case {
    double cm;
    bool cut;
    int readings;
  };
  // Readings are 2 cm apart, so 10 cm is 5 of them. 3 cm is 1.5 readings and 5 cm is 2.5, and both
  // give 2: a half goes to the even number.
  for (const Case c : {Case{10, false, 5}, Case{10, true, 5}, Case{3, false, 2}, Case{5, false, 2}}) {
    SCOPED_TRACE(testing::Message() << c.cm << " cm, cut " << c.cut);
    // The data are loaded anew for each case, because a shift changes them.
    auto test = loadedTest();
    const int count = test->Count();
    TShiftDlg dialog(*test, ChannelOperationSwitches());
    ASSERT_TRUE(dialog.CheckChannel(2));
    ASSERT_TRUE(dialog.CheckChannel(3));
    dialog.SpinEdit()->setValue(c.cm);
    dialog.Cut()->setChecked(c.cut);
    QTest::mouseClick(dialog.findChild<QPushButton *>("OKBtn"), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // With the cut, the readings at the bottom that lost their shifted values are removed. Without
    // it the count stays.
    EXPECT_EQ(test->Count(), c.cut ? count - c.readings : count);
    // The channels rise by one per reading, so the new first value tells how far they moved: 100 +
    // 5 after 10 cm.
    EXPECT_DOUBLE_EQ(test->GetChannel(2)->Get(0), 100 + c.readings);
    EXPECT_DOUBLE_EQ(test->GetChannel(3)->Get(0), 1000 + c.readings);
    EXPECT_DOUBLE_EQ(test->GetChannel(1)->Get(0), 10) << "unchecked channel stays";
    // Without the cut the shifted channel runs out before the end, and the places left over hold
    // NaN.
    if (!c.cut) {
      EXPECT_TRUE(std::isnan(test->GetChannel(2)->Get(count - 1)));
    }
    EXPECT_EQ(ChannelOperationSwitches().CutUncompleted, c.cut);
  }
}

TEST_F(ChannelShiftDialogs, ShiftWithoutAChannelOrWithCancelChangesNothing)
{
  auto test = loadedTest();
  const QByteArray before = testSnapshot(*test);
  const QByteArray settings = settingsSnapshot();
  TShiftDlg dialog(*test, ChannelOperationSwitches());
  dialog.SpinEdit()->setValue(10);
  dialog.Cut()->setChecked(true);
  // The shift and the cut are set, but no channel is checked, so OK refuses and the form stays
  // open.
  dialog.OKBtnClick();
  EXPECT_EQ(shownTexts(), QStringList{"Error of channel set..."});
  EXPECT_NE(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(testSnapshot(*test), before);

  // With a channel checked the shift would now be valid, so Cancel alone keeps it from happening.
  dialog.CheckChannel(1);
  QTest::mouseClick(dialog.findChild<QPushButton *>("CancelBtn"), Qt::LeftButton);
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_EQ(testSnapshot(*test), before);
  EXPECT_EQ(settingsSnapshot(), settings);
}

TEST_F(ChannelShiftDialogs, ShiftFieldSpansBothDirections)
{
  auto test = loadedTest(11);
  TShiftDlg dialog(*test, ChannelOperationSwitches());
  // 11 readings span 10 * 2 cm = 20 cm, which bounds the shift in both directions.
  EXPECT_DOUBLE_EQ(dialog.SpinEdit()->maximum(), 20.0);
  EXPECT_DOUBLE_EQ(dialog.SpinEdit()->minimum(), -20.0);
  dialog.CheckChannel(1);
  dialog.SpinEdit()->setValue(-4);
  dialog.OKBtnClick();
  // 4 cm down is 2 readings, so the count goes from 11 to 13. The first two places of the channel
  // are NaN and its former first value, 10, moves to index 2.
  EXPECT_EQ(test->Count(), 13) << "a downward shift without the cut grows the test";
  EXPECT_TRUE(std::isnan(test->GetChannel(1)->Get(0)));
  EXPECT_DOUBLE_EQ(test->GetChannel(1)->Get(2), 10);
}

TEST_F(ChannelShiftDialogs, DepthCorrectionStoresItsSettingsOnlyOnOK)
{
  auto test = loadedTest();
  const QByteArray settings = settingsSnapshot();
  {
    TMacro4Dlg dialog(ChannelOperationSwitches());
    dialog.btnSetDefaultClick();
    dialog.Cut()->setChecked(true);
    dialog.reject();
  }
  EXPECT_EQ(settingsSnapshot(), settings);

  // The action waits for the form that RunDepthCorrection opens below, so it has to be registered
  // first.
  WhenShown<TMacro4Dlg>([](TMacro4Dlg &dialog) {
    dialog.btnSetDefaultClick();
    EXPECT_DOUBLE_EQ(dialog.ShiftKan2()->value(), 10);
    EXPECT_DOUBLE_EQ(dialog.ShiftKan3()->value(), 0);
    dialog.ShiftKan3()->setValue(4);
    dialog.Cut()->setChecked(true);
    dialog.OKBtnClick();
  });
  const int count = test->Count();
  EXPECT_TRUE(RunDepthCorrection(*test));
  // The fields are in centimetres and the settings in metres: 10 becomes 0.1 and 4 becomes 0.04.
  EXPECT_DOUBLE_EQ(ChannelOperationSwitches().ShiftKan2, 0.1);
  EXPECT_DOUBLE_EQ(ChannelOperationSwitches().ShiftKan3, 0.04);
  EXPECT_TRUE(ChannelOperationSwitches().CutUncompleted);
  EXPECT_DOUBLE_EQ(test->GetChannel(2)->Get(0), 105);
  EXPECT_DOUBLE_EQ(test->GetChannel(3)->Get(0), 1002);
  // Channel 2 moves by 5 readings and channel 3 by 2. The cut follows the larger shift, so 5
  // readings go.
  EXPECT_EQ(test->Count(), count - 5);
  EXPECT_TRUE(test->Macro4Ready);
}

TEST_F(ChannelShiftDialogs, CopyNeedsASourceAndADestinationThatDiffer)
{
  auto test = loadedTest();
  const QByteArray before = testSnapshot(*test);
  const QByteArray settings = settingsSnapshot();
  TCopyDlg dialog(*test);
  EXPECT_FALSE(dialog.OKButton()->isEnabled());
  // findData returns -1 for an entry that is not in the list.
  EXPECT_EQ(dialog.Destination()->findData(3), -1) << "system channels hidden by default";
  ASSERT_TRUE(dialog.SelectSource(3));
  EXPECT_FALSE(dialog.OKButton()->isEnabled());
  dialog.ShowSystem()->setChecked(true);
  // Equal source and destination do not turn OK off; they are refused only when it is pressed. The
  // overwrite settings box is off for this system channel and on for channel 201 below.
  ASSERT_TRUE(dialog.SelectDestination(3));
  EXPECT_TRUE(dialog.OKButton()->isEnabled());
  EXPECT_FALSE(dialog.OverwriteSettings()->isEnabled());
  dialog.btnOKClick();
  EXPECT_EQ(shownTexts(), QStringList{"Source and destination parameters are the same"});
  EXPECT_NE(dialog.result(), QDialog::Accepted);
  // Toggling the system channels keeps a destination still listed.
  ASSERT_TRUE(dialog.SelectDestination(201));
  dialog.ShowSystem()->setChecked(false);
  EXPECT_EQ(dialog.Destination()->currentData().toInt(), 201);
  EXPECT_TRUE(dialog.OverwriteSettings()->isEnabled());
  dialog.reject();
  EXPECT_EQ(testSnapshot(*test), before);
  EXPECT_EQ(settingsSnapshot(), settings);
}

TEST_F(ChannelShiftDialogs, CopyAsksBeforeOverwritingOnlyASystemChannelTheTestHolds)
{
  const QString question = "You are going to overwrite values in system channel. Do you want to continue?";
  auto test = makeTest(4, 0.02, {{1, {1, 2, 3, 4}}, {3, {7, 7, 7, 7}}});
  // Channels 2 and 3 get the unit group of the source, so differing units do not get in the way of
  // the overwrite question. The test holds channel 3 but not channel 2, which is the difference
  // under test.
  cfg.ChannelsSettings.GetByNumber(2)->SetUnitGroup(cfg.ChannelsSettings.GetByNumber(1)->UnitGroup());
  cfg.ChannelsSettings.GetByNumber(3)->SetUnitGroup(cfg.ChannelsSettings.GetByNumber(1)->UnitGroup());
  {
    TCopyDlg dialog(*test);
    dialog.ShowSystem()->setChecked(true);
    dialog.SelectSource(1);
    dialog.SelectDestination(2);
    dialog.btnOKClick();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(shownTexts().contains(question));
    ExpectValues(values(*test, 2), {1, 2, 3, 4});
  }
  {
    user.queueAnswer(ui::No);
    TCopyDlg dialog(*test);
    dialog.ShowSystem()->setChecked(true);
    dialog.SelectSource(1);
    dialog.SelectDestination(3);
    dialog.btnOKClick();
    // The list covers both dialogs, so a count of 1 also confirms that the first copy did not ask.
    EXPECT_EQ(shownTexts().count(question), 1);
    EXPECT_EQ(shownTexts().last(), question) << "a declined question is not shown again";
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    ExpectValues(values(*test, 3), {7, 7, 7, 7});
  }
}

TEST_F(ChannelShiftDialogs, DefineNewParameterAddsTheChannelOrKeepsOKOff)
{
  auto test = loadedTest();
  int askedGroup = -1;
  int answer = 0;
  // The hook returns the number of the new channel, or 0 when none was defined. It refers to local
  // variables, so answer can change between calls and the hook must be cleared before the test
  // ends.
  DefineNewParameterHook() = [&](int group) {
    askedGroup = group;
    return answer;
  };
  TCopyDlg dialog(*test);
  dialog.SelectSource(2);
  // The last entry of the destination list is the one that defines a new parameter. The hook is
  // given the unit group of the source.
  dialog.Destination()->setCurrentIndex(dialog.Destination()->count() - 1);
  EXPECT_EQ(askedGroup, cfg.ChannelsSettings.GetByNumber(2)->UnitGroup());
  EXPECT_FALSE(dialog.OKButton()->isEnabled());
  answer = 250;
  // Qt sends no change signal for an entry that is already current, so another one is selected
  // first to make the last entry ask again.
  dialog.Destination()->setCurrentIndex(0);
  dialog.Destination()->setCurrentIndex(dialog.Destination()->count() - 1);
  EXPECT_EQ(dialog.Destination()->currentData().toInt(), 250);
  EXPECT_TRUE(cfg.ChannelsSettings.GetByNumber(250)->Defined);
  EXPECT_TRUE(dialog.OKButton()->isEnabled());
  DefineNewParameterHook() = nullptr;
}

TEST_F(ChannelShiftDialogs, Macro1CopiesTheRawChannelsOnOKOnly)
{
  auto test = makeTest(3, 0.02, {{1, {1, 2, 3}}, {2, {4, 5, 6}}});
  {
    TMacro1Dlg dialog(*test);
    dialog.reject();
    EXPECT_FALSE(test->ParamExists(71));
  }
  WhenShown<TMacro1Dlg>([](TMacro1Dlg &dialog) { dialog.BitBtn2Click(); });
  EXPECT_TRUE(ShowMacro1(*test));
  // Channels 1 and 2 go to 71 and 72. The test has no channel 3, so 73 is not created.
  ExpectValues(values(*test, 71), {1, 2, 3});
  ExpectValues(values(*test, 72), {4, 5, 6});
  EXPECT_FALSE(test->ParamExists(73));
}

TEST_F(ChannelShiftDialogs, FormsOpenOnATestWithoutReadings)
{
  auto empty = makeTest(0, 0.02);
  TShiftDlg shift(*empty, ChannelOperationSwitches());
  shift.SpinEdit()->setValue(10);
  shift.OKBtnClick();
  TCopyDlg copy(*empty);
  copy.btnOKClick();
  EXPECT_EQ(shownTexts(), (QStringList{"Error of channel set...", "Source parameter is not selected"}));

  // The depth correction, cutting, over no readings and over readings without channel 3.
  auto withoutU2 = makeTest(10, 0.02, {{1, ramp(10)}, {2, ramp(10, 100)}});
  for (TDaneSondowania *test : {empty.get(), withoutU2.get()}) {
    // Registered inside the loop, because each run opens a form of its own.
    WhenShown<TMacro4Dlg>([](TMacro4Dlg &dialog) {
      dialog.ShiftKan2()->setValue(4);
      dialog.ShiftKan3()->setValue(4);
      dialog.Cut()->setChecked(true);
      dialog.OKBtnClick();
    });
    EXPECT_TRUE(RunDepthCorrection(*test));
  }
  EXPECT_EQ(empty->Count(), 0);
  // 4 cm is 2 readings, so the cut leaves 8 of 10 and channel 2 starts at 102. The missing channel
  // 3 is passed over and not created.
  ASSERT_EQ(withoutU2->Count(), 8);
  EXPECT_DOUBLE_EQ(withoutU2->GetChannel(2)->Get(0), 102);
  EXPECT_FALSE(withoutU2->GetChannel(3));
}

} // namespace
