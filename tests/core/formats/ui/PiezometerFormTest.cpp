/*
 * Opens the piezometer dialog over a test with two filled-in piezometers and checks how stored
 * depths turn into the levels shown and back again. With Z known the edits hold levels relative to
 * it; without Z they hold the stored numbers. SetUp writes the data, Run answers the modal dialog
 * from a timer that fires in its event loop, and the tests then read the piezometers and the
 * display settings back from the globals.
 */
#include "PiezometerForm.h"
#include "FormsFixture.h"

#include "CPT_CFG.h"
#include "DaneSondowania.h"
#include "DisplaySettings.h"
#include "GlobalObjects.h"
#include "HeaderField.h"
#include "TestSideRecords.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <functional>

namespace
{

class PiezometerForm : public FormsFixture
{
protected:
  void SetUp() override
  {
    FormsFixture::SetUp();
    // A fatal assertion in the base SetUp does not stop this function by itself, and GlobalTest is
    // used right after.
    if (HasFatalFailure())
      return;
    // With this flag set, a known Z in header field 204 makes the dialog work in levels. One test
    // below removes Z alone and gets depths.
    GlobalTest->SetDepthAsLevel(true);
    GlobalTest->GetHeaderField(204)->SetFloatValue(10);
    TPiezometr &p = GlobalTest->Piezometry.Piezo[2];
    // The numbers are inner pipe, outer pipe, water level, filter top and filter bottom. Entry 0
    // is left alone, so that tests also have a piezometer that was never set.
    p = TPiezometr{true, 4, 0.5, 2, 3, 4.5, QStringLiteral("P3")};
    GlobalTest->Piezometry.Piezo[1] = TPiezometr{true, 1, 0.2, 0.5, 0.6, 1, QStringLiteral("P2")};
  }

  // Opens the dialog over the current test; `form` answers it.
  bool Run(const std::function<void(TPiezoFrm &)> &form)
  {
    // Queued before the dialog opens, because the call below blocks until it is closed. The
    // reference to form stays valid for that same time.
    QTimer::singleShot(0, [&] {
      if (auto *dialog = dynamic_cast<TPiezoFrm *>(QApplication::activeModalWidget())) {
        form(*dialog);
        // A lambda that leaves the dialog open would hang the test; rejecting it ends the call.
        if (dialog->isVisible())
          dialog->reject();
      }
    });
    return ShowPiezometersDialog();
  }
};

TEST_F(PiezometerForm, LevelsBelowZAreShownAndConfirmingWithoutEditsKeepsTheDepths)
{
  EXPECT_TRUE(Run([](TPiezoFrm &form) {
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Piezometers:"));
    EXPECT_EQ(form.DepthInfo()->text(), QStringLiteral("Depth to Reference"));
    // Depths are subtracted from Z: 10 - 4 = 6 for the inner pipe and 10 - 4.5 = 5.5 for the
    // filter bottom. The outer pipe is added, 10 + 0.5 = 10.5, so its stored number counts
    // upwards.
    EXPECT_EQ(form.Piezometer(2).InnerPipe->text(), QStringLiteral("6"));
    EXPECT_EQ(form.Piezometer(2).OuterPipe->text(), QStringLiteral("10.5"));
    EXPECT_EQ(form.Piezometer(2).FilterBottom->text(), QStringLiteral("5.5"));
    EXPECT_EQ(form.Piezometer(2).Code->text(), QStringLiteral("P3"));
    // A piezometer never set shows empty, disabled edits and does not block OK.
    EXPECT_FALSE(form.Piezometer(0).Visible->isChecked());
    EXPECT_FALSE(form.Piezometer(0).InnerPipe->isEnabled());
    form.Ok()->click();
  }));
  // Going to levels and back with no edits has to give the numbers written in SetUp.
  const TPiezometr &p = GlobalTest->Piezometry.Piezo[2];
  EXPECT_DOUBLE_EQ(p.InnerPipe, 4);
  EXPECT_DOUBLE_EQ(p.OuterPipe, 0.5);
  EXPECT_DOUBLE_EQ(p.WaterLevel, 2);
  EXPECT_DOUBLE_EQ(p.FilterTopLevel, 3);
  EXPECT_DOUBLE_EQ(p.FilterBottomLevel, 4.5);
  // The empty edits of an unset piezometer must stay missing values and not turn into 0 or into Z.
  EXPECT_TRUE(std::isnan(GlobalTest->Piezometry.Piezo[0].InnerPipe));
}

TEST_F(PiezometerForm, WithoutZTheDepthsAreShownAndStoredUnchanged)
{
  // NaN makes Z missing while the flag for levels stays on, so there is no reference left to
  // convert with.
  GlobalTest->GetHeaderField(204)->SetNativeValue(std::nan(""));
  EXPECT_TRUE(Run([](TPiezoFrm &form) {
    EXPECT_FALSE(form.InLevels());
    EXPECT_EQ(form.DepthInfo()->text(), QStringLiteral("Depth below ground level"));
    EXPECT_EQ(form.Piezometer(2).InnerPipe->text(), QStringLiteral("4"));
    EXPECT_EQ(form.Piezometer(2).OuterPipe->text(), QStringLiteral("0.5"));
    // In depths the entered numbers are stored as they stand.
    QTest::keyClicks(form.Piezometer(2).WaterLevel, QStringLiteral("5")); // "2" becomes "25"
    form.Ok()->click();
  }));
  EXPECT_DOUBLE_EQ(GlobalTest->Piezometry.Piezo[2].InnerPipe, 4);
  EXPECT_DOUBLE_EQ(GlobalTest->Piezometry.Piezo[2].OuterPipe, 0.5);
  EXPECT_DOUBLE_EQ(GlobalTest->Piezometry.Piezo[2].WaterLevel, 25);
}

TEST_F(PiezometerForm, InnerPipeFillsFilterBottomAndAnUntickedPiezometerKeepsItsNumbers)
{
  EXPECT_TRUE(Run([](TPiezoFrm &form) {
    QLineEdit *inner = form.Piezometer(2).InnerPipe;
    inner->clear();
    QTest::keyClicks(inner, QStringLiteral("3.5"));
    // The filter bottom follows the text typed for the inner pipe: 3.5 replaces the 5.5 it opened
    // with.
    EXPECT_EQ(form.Piezometer(2).FilterBottom->text(), QStringLiteral("3.5"));
    form.Piezometer(1).Visible->click();
    EXPECT_FALSE(form.Piezometer(1).OuterPipe->isEnabled());
    EXPECT_FALSE(form.Piezometer(1).Code->isEnabled());
    // This is no number, but the edit is disabled: OK must neither refuse it nor store it, so 0.2
    // remains.
    form.Piezometer(1).OuterPipe->setText(QStringLiteral("x"));
    form.Ok()->click();
  }));
  EXPECT_DOUBLE_EQ(GlobalTest->Piezometry.Piezo[2].InnerPipe, 6.5); // level 3.5 below Z 10
  EXPECT_DOUBLE_EQ(GlobalTest->Piezometry.Piezo[2].FilterBottomLevel, 6.5);
  const TPiezometr &hidden = GlobalTest->Piezometry.Piezo[1];
  EXPECT_FALSE(hidden.Visible);
  EXPECT_DOUBLE_EQ(hidden.OuterPipe, 0.2);
  EXPECT_EQ(hidden.Code, QStringLiteral("P2"));
}

TEST_F(PiezometerForm, BadTextInAnEnabledEditKeepsTheDialogOpenAndCancelChangesNothing)
{
  // A copy, so it does not follow changes made to the global settings while the dialog is open.
  const TPiezometerDisplay before = GlobalCFG->PiezometerDisplay;
  EXPECT_FALSE(Run([&](TPiezoFrm &form) {
    form.Piezometer(2).WaterLevel->setText(QStringLiteral("1.2.3"));
    // Changing a fill style next to the bad text gives Cancel a display setting to discard as well
    // as a number. The combo boxes are found by object name, so these names must match the
    // dialog's.
    form.findChild<QComboBox *>(QStringLiteral("WaterP"))->setCurrentIndex(int(bsCross));
    form.Ok()->click();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("Please enter correct value.")});
    form.reject();
  }));
  EXPECT_DOUBLE_EQ(GlobalTest->Piezometry.Piezo[2].WaterLevel, 2);
  EXPECT_EQ(GlobalCFG->PiezometerDisplay.WaterFillStyle, before.WaterFillStyle);

  // The counterpart of the cancelled run: with valid numbers, OK stores a changed fill style in
  // the global settings.
  EXPECT_TRUE(Run([](TPiezoFrm &form) {
    form.findChild<QComboBox *>(QStringLiteral("FilterP"))->setCurrentIndex(int(bsCross));
    form.Ok()->click();
  }));
  EXPECT_EQ(GlobalCFG->PiezometerDisplay.FilterFillStyle, bsCross);
}

} // namespace
