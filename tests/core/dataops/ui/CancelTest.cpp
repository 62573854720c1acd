// Cancel on every form, after its fields were changed: the test and the settings, serialised, stay
// byte for byte as they were.
#include "AppendPredrillingDialogs.h"
#include "ChannelShiftDialogs.h"
#include "DMTTestDialog.h"
#include "GroundwaterDialogs.h"
#include "RangeDialogs.h"
#include "SmoothingDialogs.h"
#include "TransitionZonesDialog.h"

#include "DialogFixture.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

namespace
{

class CancelTest : public DialogFixture
{
};

TEST_F(CancelTest, NoFormChangesTheTestOrTheSettingsOnCancel)
{
  auto test = loadedTest();
  // Gives the test a predrilling other than zero before the snapshot is taken, so the predrilling
  // form below opens on a stored value and tries to replace it with 2.
  test->SetHeaderNative(104, 0.5);
  const QByteArray before = testSnapshot(*test);
  const QByteArray settings = settingsSnapshot();
  // The forms run one after another on the same test. The lambdas capture by reference, so they
  // have to run while test is alive.
  const std::vector<std::function<void()>> forms = {
      [&] {
        TMacro1Dlg dialog(*test);
        dialog.reject();
      },
      [&] {
        TfrmDrivativeCalculation dialog(*test);
        dialog.DestinationBox(1)->setCurrentIndex(1);
        dialog.reject();
      },
      [&] {
        TMeanDlg dialog(*test);
        dialog.SetDestination(1, 201);
        dialog.Interval()->setText("1");
        dialog.FillBtnClick();
        dialog.reject();
      },
      [&] {
        TIntegrationDlg dialog(*test);
        dialog.SelectSource(1);
        dialog.reject();
      },
      [&] {
        TfrmPredrilling dialog(*test);
        dialog.Predrilling()->setText("2");
        dialog.reject();
      },
      [&] {
        TfrmWaterLevels dialog(*test);
        dialog.btnAddClick();
        dialog.Grid()->item(0, 0)->setText("1");
        dialog.reject();
      },
      [&] {
        // This form receives the address of the live settings, not just the test, so an edit
        // written straight through would show in the settings snapshot.
        TfrmCalcCVqc dialog(*test, &cfg.TransitionZonesCalcSettings);
        dialog.Range()->setValue(3);
        dialog.CriticalValue()->setValue(0.3);
        dialog.reject();
      },
      [&] {
        TAppendDlg dialog(test.get());
        dialog.UpperTo()->setText("1");
        dialog.reject();
      },
      [&] {
        TfrmDMTTest dialog(*test);
        dialog.reject();
      },
  };
  // Both snapshots are compared after each form, so the first index reported names the form at
  // fault. It counts from 0 in list order: 4 is the predrilling form, for example.
  for (size_t i = 0; i < forms.size(); ++i) {
    forms[i]();
    EXPECT_EQ(testSnapshot(*test), before) << "form " << i;
    EXPECT_EQ(settingsSnapshot(), settings) << "form " << i;
  }
  // Cancelling must also be silent, with no message or question from any form in the list.
  EXPECT_TRUE(user.shown.empty());
}

} // namespace
