// The channel-operation forms reached from the main window's Data and Macros menus.
#include "SondrelMainWindow.h"
#include "WindowFixture.h"

#include "ChannelShiftDialogs.h"
#include "ConfigFolder.h"
#include "DaneSondowania.h"
#include "IniFile.h"
#include "SmoothingDialogs.h"
#include "TransitionZonesDialog.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QTimer>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{

bool sameValues(const std::vector<double> &a, const std::vector<double> &b)
{
  if (a.size() != b.size())
    return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (!(a[i] == b[i] || (std::isnan(a[i]) && std::isnan(b[i]))))
      return false;
  return true;
}

class DataForms : public SondrelWindowFixture
{
protected:
  template <class Dialog> bool answer(const QString &action, std::function<void(Dialog &)> run)
  {
    bool shown = false;
    QTimer::singleShot(0, [&] {
      if (auto *dialog = dynamic_cast<Dialog *>(QApplication::activeModalWidget())) {
        shown = true;
        run(*dialog);
      }
    });
    program->Window()->Action(action)->trigger();
    return shown;
  }
};

TEST_F(DataForms, ShiftFromTheDataMenuChangesTheTestAndCancelDoesNot)
{
  TSondrelMainWindow &window = Start();
  ASSERT_TRUE(window.Shell().OpenTestFile(CopyReal("gef/cpt.gef", "cpt.gef")));
  TDaneSondowania &test = window.Shell().Test();
  ASSERT_TRUE(window.Action("dataShift")->isEnabled());
  const std::vector<double> qc = test.GetChannel(1)->Values();

  EXPECT_TRUE(answer<TMacro2Dlg>("macroM2", [](TMacro2Dlg &dialog) { dialog.reject(); }));
  EXPECT_TRUE(sameValues(test.GetChannel(1)->Values(), qc));

  const double interval = test.HeaderNative(359);
  ASSERT_GT(interval, 0);
  EXPECT_TRUE(answer<TShiftDlg>("dataShift", [&](TShiftDlg &dialog) {
    dialog.CheckChannel(1);
    dialog.SpinEdit()->setValue(interval * 100);
    dialog.OKBtnClick();
  }));
  const std::vector<double> shifted = test.GetChannel(1)->Values();
  ASSERT_GT(shifted.size(), 3u);
  EXPECT_EQ(shifted[1], qc[2]);
  EXPECT_EQ(shifted[2], qc[3]);
}

TEST_F(DataForms, EveryEntryOpensItsFormAndCancelKeepsTheTest)
{
  TSondrelMainWindow &window = Start();
  ASSERT_TRUE(window.Shell().OpenTestFile(CopyReal("gef/cpt.gef", "cpt.gef")));
  TDaneSondowania &test = window.Shell().Test();
  const std::vector<double> qc = test.GetChannel(1)->Values();
  const int count = test.Count();
  const std::pair<const char *, const char *> entries[] = {
      {"dataShift", "ShiftDlg"},
      {"macroM4", "Macro4Dlg"},
      {"dataCopy", "CopyDlg"},
      {"macroM1", "Macro1Dlg"},
      {"dataSmoothing", "SmoothDlg"},
      {"macroM2", "Macro2Dlg"},
      {"dataZeroSpikesReduction", "RedNullDlg"},
      {"dataReduction", "RedukMesDlg"},
      {"dataIntegration", "IntegrationDlg"},
      {"dataDerivativeCalculation", "frmDrivativeCalculation"},
      {"dataMeanInIntervals", "MeanDlg"},
      {"editDissipationTests", "EditDissipDlg"},
      {"editWaterLevels", "frmWaterLevels"},
      {"fileAppend", "AppendDlg"},
      {"macroM6", "frmPredrilling"},
      {"dataDMT", "frmDMTTest"},
      {"macroM7", "frmMacro7"},
  };
  for (const auto &[action, form] : entries) {
    QAction *entry = window.Action(action);
    ASSERT_NE(entry, nullptr) << action;
    EXPECT_TRUE(entry->isEnabled()) << action;
    QString shown;
    QTimer::singleShot(0, [&] {
      if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
        shown = dialog->objectName();
        dialog->reject();
      }
    });
    entry->trigger();
    EXPECT_EQ(shown, QString::fromLatin1(form)) << action;
  }
  EXPECT_EQ(test.Count(), count);
  EXPECT_TRUE(sameValues(test.GetChannel(1)->Values(), qc));
  EXPECT_FALSE(window.Action("dataTansitionZones")->isEnabled()) << "off without the program switch";
}

// With the switch on in sondrel.ini, Data > Transition zones opens its form on the test; its OK
// gives the test its zones.
TEST_F(DataForms, TransitionZonesOpenFromTheMenuWhenTheProgramSwitchIsOn)
{
  Start();
  const QString ini = ProgramIniFilePath();
  program.reset(); // the settings are written on closing
  IniFile settings(ini);
  settings.writeBool(QStringLiteral("General"), QStringLiteral("TransitionZonesEnabled"), true);
  ASSERT_TRUE(settings.save(ini));

  TSondrelMainWindow &window = Start();
  ASSERT_TRUE(window.Shell().OpenTestFile(CopyReal("gef/cpt.gef", "cpt.gef")));
  QAction *zones = window.Action("dataTansitionZones");
  ASSERT_TRUE(zones->isEnabled());
  TDaneSondowania &test = window.Shell().Test();
  EXPECT_TRUE(answer<TfrmCalcCVqc>("dataTansitionZones", [](TfrmCalcCVqc &dialog) { dialog.reject(); }));
  EXPECT_EQ(test.TransitionZones.Count(), 0) << "Cancel adds none";
  EXPECT_TRUE(answer<TfrmCalcCVqc>("dataTansitionZones", [](TfrmCalcCVqc &dialog) { dialog.btnOKClick(); }));
  EXPECT_GT(test.TransitionZones.Count(), 0);
}

} // namespace
