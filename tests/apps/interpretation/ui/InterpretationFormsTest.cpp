// The interpretation forms reached from the main window's menus.
#include "SondrelMainWindow.h"
#include "ThinLayerDialog.h"
#include "ClassificationMethodsDialog.h"
#include "CommunicationDialog.h"
#include "FloatEdit.h"
#include "OnlineSettings.h"
#include "EvaluationsDialog.h"
#include "EditSoilBarDialog.h"
#include "LayerSymbolsDialog.h"
#include "CPT_CFG.h"
#include "Eval.h"
#include <QListWidget>
#include <QTableWidget>
#include "WindowFixture.h"

#include "ChannelOperationSwitches.h"
#include "ChannelShiftDialogs.h"
#include "Classification.h"
#include "CommonHeaderDialog.h"
#include "DaneSondowania.h"
#include "EvalSettings.h"
#include "EvaluationDialogs.h"
#include "GlobalObjects.h"
#include "ListaKlasyfikacji.h"
#include "SoilBar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTimer>
#include <gtest/gtest.h>

namespace
{

// Adds two steps to the window fixture. One answers a modal dialog from inside that dialog's own
// event loop, and the other classifies the open test through the menu.
class InterpretationForms : public SondrelWindowFixture
{
protected:
  // Runs the answer on the next modal dialog of that type, from its own event loop.
  template <class Dialog> static void WhenShownModal(std::function<void(Dialog &)> answer)
  {
    // A zero timer fires only once an event loop runs, so this has to be queued before the call
    // that opens the dialog, because that call does not return until the dialog closes. The answer
    // is captured by value and so outlives this function. It is skipped if the active modal widget
    // is of another type.
    QTimer::singleShot(0, [answer] {
      if (auto *dialog = dynamic_cast<Dialog *>(QApplication::activeModalWidget()))
        answer(*dialog);
    });
  }
  // A failed ASSERT here returns from this helper only, not from the test that called it. The
  // callers therefore check afterwards that SoilBar() is not null before they go on.
  static void classifyFromMenu(TSondrelMainWindow &window, const QString &name)
  {
    // Classifying rebuilds the menu: find the item, then trigger it.
    QAction *item = nullptr;
    for (QAction *action : window.ClassificationsMenu()->actions())
      if (action->text() == name)
        item = action;
    ASSERT_NE(item, nullptr) << name.toStdString();
    item->trigger();
  }
};

TEST_F(InterpretationForms, ThinLayersFromTheMacrosMenuAndEvaluationFormsInstalled)
{
  TSondrelMainWindow &window = Start();
  EXPECT_NE(dynamic_cast<TDialogEvalSettings *>(&CurrentEvalSettings()), nullptr)
      << "evaluations ask through the program's forms";
  ASSERT_TRUE(window.Shell().OpenTestFile(CopyReal("gef/cpt.gef", "cpt.gef")));
  classifyFromMenu(window, "Robertson 1990");
  const TSoilBar *bar = window.Shell().Test().SoilBar();
  ASSERT_NE(bar, nullptr);
  // The count is copied as a number before the macro runs, and the bar is fetched again afterwards
  // instead of being read through the old pointer.
  const int before = bar->Count();

  QAction *m3 = window.Action("macroM3");
  ASSERT_NE(m3, nullptr);
  EXPECT_TRUE(m3->isEnabled());
  bool shown = false;
  // Queued before trigger(), which blocks while the form is open. The captured locals are still
  // alive when the answer runs inside that call.
  QTimer::singleShot(0, [&] {
    if (auto *dialog = dynamic_cast<TMacro3Dlg *>(QApplication::activeModalWidget())) {
      shown = true;
      dialog->btnOkClick();
    }
  });
  m3->trigger();
  // Tells a form that never opened apart from one that opened and removed nothing.
  EXPECT_TRUE(shown);
  EXPECT_LT(window.Shell().Test().SoilBar()->Count(), before) << "one- and two-reading layers are gone";
}

TEST_F(InterpretationForms, ClassificationMethodsFromTheInterpretationMenuClassifiesTheTest)
{
  TSondrelMainWindow &window = Start();
  ASSERT_TRUE(window.Shell().OpenTestFile(CopyReal("gef/cpt.gef", "cpt.gef")));
  QAction *command = window.Action("interpClass");
  ASSERT_NE(command, nullptr);
  ASSERT_TRUE(command->isEnabled());

  // Cancel leaves the test unclassified.
  QTimer::singleShot(0, [] {
    if (auto *dialog = dynamic_cast<TKlasyfikujDlg *>(QApplication::activeModalWidget()))
      dialog->CloseButton()->click();
  });
  command->trigger();
  EXPECT_EQ(window.Shell().Test().SoilBar(), nullptr);

  bool shown = false;
  QTimer::singleShot(0, [&] {
    if (auto *dialog = dynamic_cast<TKlasyfikujDlg *>(QApplication::activeModalWidget())) {
      shown = true;
      dialog->Methods()->setCurrentText("Robertson 1990");
      dialog->NewButton()->click();
    }
  });
  command->trigger();
  ASSERT_TRUE(shown);
  const TSoilBar *bar = window.Shell().Test().SoilBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_GT(bar->Count(), 0);
  // The method was chosen by its text, so this ties "Robertson 1990" to the entry numbered 2 in
  // the list.
  EXPECT_EQ(window.Shell().Test().MethodID(), ListaKlasyfikacji->GetClassificationByNumber(2)->Number());
  EXPECT_EQ(window.Shell().StatusText(2), "Classification by Robertson 1990");

  // "Unit weight" is reached from the same menu and applies the chosen rule.
  QTimer::singleShot(0, [] {
    // The position of the choice is not the value stored: Item(4) ends up as UnitWeightMode 100.
    if (auto *dialog = dynamic_cast<TfrmUnitWeight *>(QApplication::activeModalWidget())) {
      dialog->Item(4)->click();
      dialog->btnOKClick();
    }
  });
  window.Action("interpUnitWeight")->trigger();
  EXPECT_EQ(window.Shell().Test().UnitWeightMode, 100);

  // "Evaluations": the ticked evaluation runs on the classified test and fills its channel.
  TEval *eval = nullptr;
  int row = -1;
  // Keeps both the evaluation numbered 7 and its index, since the dialog's list is addressed by
  // the same index below. A null or unsuitable list leaves eval null, which the next assertion
  // reports.
  for (int i = 0; ListaOcen && i < ListaOcen->Count(); ++i)
    if (ListaOcen->Get(i)->Number == 7)
      eval = ListaOcen->Get(row = i);
  ASSERT_NE(eval, nullptr);
  // Cleared first, so that Selected can be true at the end only if the dialog's OK set it.
  eval->Selected = false;
  QTimer::singleShot(0, [row] {
    if (auto *dialog = dynamic_cast<TOceniajDlg *>(QApplication::activeModalWidget())) {
      dialog->Evaluations()->item(row)->setCheckState(Qt::Checked);
      dialog->OKButton()->click();
    }
  });
  window.Action("interpEval")->trigger();
  EXPECT_TRUE(eval->Selected);

  bool soilBarShown = false;
  QTimer::singleShot(0, [&] {
    if (auto *dialog = dynamic_cast<TfrmEditSoilBar *>(QApplication::activeModalWidget())) {
      // More rows than the headings means that at least one layer of the classified test reached
      // the grid. The form is then cancelled.
      soilBarShown = dialog->Grid()->rowCount() > TfrmEditSoilBar::HeadingRows;
      dialog->reject();
    }
  });
  window.Action("interpSoilEdit")->trigger();
  EXPECT_TRUE(soilBarShown);

  // The Interpretation menu's symbol lists: a row appended on OK.
  const int symbols = GlobalCFG->GeoTechnicalLayers.Count();
  QString caption;
  QTimer::singleShot(0, [&] {
    if (auto *dialog = dynamic_cast<TfrmLayerSymbols *>(QApplication::activeModalWidget())) {
      caption = dialog->windowTitle();
      dialog->AppendRow();
      // AppendRow puts the new row last, so rowCount() - 1 addresses it. It gets a shortcut before
      // OK, and the list is then expected to grow by exactly one.
      dialog->Grid()->item(dialog->Grid()->rowCount() - 1, TfrmLayerSymbols::colShortcut)->setText("zz9");
      dialog->btnOKClick();
    }
  });
  window.Action("LayerSymbolsGeotechnical")->trigger();
  EXPECT_EQ(caption, "Edit geotechnical symbols");
  EXPECT_EQ(GlobalCFG->GeoTechnicalLayers.Count(), symbols + 1);
  ASSERT_GT(eval->Channel, 0);
  EXPECT_TRUE(window.Shell().Test().ParamExists(eval->Channel)) << "channel " << eval->Channel;
}

TEST_F(InterpretationForms, OnlineSettingsRefuseWithoutU2DensityOrParameters)
{
  TSondrelMainWindow &window = Start();
  ASSERT_TRUE(window.Shell().OpenTestFile(CopyReal("gef/cpt.gef", "cpt.gef")));
  QAction *m8 = window.Action("macroM8");
  ASSERT_NE(m8, nullptr);
  EXPECT_FALSE(m8->isEnabled()) << "the live link enables it";
  // A copy by value, because OnlineSettings() hands out the shared object itself. It serves as the
  // reference for "nothing stored" and is written back at the end for later tests.
  const TOnlineSettings before = OnlineSettings();
  // The dialog is never run modally. btnExecuteClick() is called directly, so one instance can be
  // refused several times, and each step mends the previous refusal before provoking the next.
  TfrmCommunication dialog(window);
  dialog.DontClassify()->setChecked(false);
  dialog.U2(0)->setChecked(true);
  dialog.btnExecuteClick();
  EXPECT_EQ(answers.shown.back().text, "Channel u2 should be completed.\rChoose option u2=0 or u2=Uh.");
  dialog.U2(1)->setChecked(true);
  // Zero counts as not filled in, so the density is refused even though the field holds a number.
  dialog.Density()->setText("0");
  dialog.btnExecuteClick();
  EXPECT_EQ(answers.shown.back().text, "First layer density must be filled.");

  // On a classified test, a selected evaluation that applies to no soil fails the parameter check.
  classifyFromMenu(window, "Robertson 1990");
  ASSERT_NE(window.Shell().Test().SoilBar(), nullptr);
  TEval *needing = nullptr;
  // Takes the first evaluation that needs parameters, leaving out number 4. The !needing test
  // stops later matches from replacing it.
  for (int i = 0; ListaOcen && i < ListaOcen->Count(); ++i)
    if (ListaOcen->Get(i)->NeedParameter() && ListaOcen->Get(i)->Number != 4 && !needing)
      needing = ListaOcen->Get(i);
  ASSERT_NE(needing, nullptr);
  // Settings are kept per classification method, so they are looked up for the selected one. The
  // mode is changed in place through this pointer, which is why the old value is saved and put
  // back before the last attempt.
  auto *config = needing->GetClassificationSettings(ListaKlasyfikacji->WybranaMetoda());
  const auto mode = config->CalculationMode;
  config->CalculationMode = evcmUnknown;
  needing->Selected = true;
  dialog.Density()->setText("17");
  dialog.btnExecuteClick();
  EXPECT_EQ(answers.shown.back().text, "Set evaluation parameters.");
  // The field already shows 17 here, but the settings are written only after every check has
  // passed.
  EXPECT_EQ(OnlineSettings().FirstLayerDensity, before.FirstLayerDensity) << "nothing stored";
  needing->Selected = false;
  config->CalculationMode = mode;
  dialog.btnExecuteClick();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_DOUBLE_EQ(OnlineSettings().FirstLayerDensity, 17);
  EXPECT_EQ(OnlineSettings().U2Mode, 1);
  OnlineSettings() = before;
}

// Ticking M4 in the online settings opens the depth correction settings, which stand even when
// the online settings are then cancelled.
TEST_F(InterpretationForms, OnlineSettingsOpenTheDepthCorrectionWhenM4IsTicked)
{
  TSondrelMainWindow &window = Start();
  const TOnlineSettings before = OnlineSettings();
  const TChannelOperationSwitches switches = ChannelOperationSwitches();
  TfrmCommunication dialog(window);
  // Starts from unticked so that ticking below is a real change; a check box does not signal when
  // it is set to the state it already has.
  dialog.Macro4()->setChecked(false);
  int shown = 0;
  // Has to be queued before the box is ticked, since ticking opens the form and waits for it.
  WhenShownModal<TMacro4Dlg>([&](TMacro4Dlg &form) {
    ++shown;
    // The form's value is stored divided by 100: 5.0 entered here is read back as 0.05.
    form.ShiftKan2()->setValue(5.0);
    form.OKBtnClick();
  });
  dialog.Macro4()->setChecked(true);
  EXPECT_EQ(shown, 1);
  EXPECT_NEAR(ChannelOperationSwitches().ShiftKan2, 0.05, 1e-12);
  dialog.Macro4()->setChecked(false);
  EXPECT_EQ(shown, 1) << "clearing it opens nothing";
  dialog.reject();
  // Cancel drops the tick itself, while the shift confirmed in the inner form is kept.
  EXPECT_EQ(OnlineSettings().RunMacro4, before.RunMacro4);
  EXPECT_NEAR(ChannelOperationSwitches().ShiftKan2, 0.05, 1e-12) << "the sub-dialog's OK stands";
  // The switches are shared by the whole program, so the saved copy is put back for the tests that
  // follow.
  ChannelOperationSwitches() = switches;
}

// The data forms define new parameters and add header elements through the forms that own them,
// for as long as the window lives.
TEST_F(InterpretationForms, DataFormsReachTheParameterAndHeaderForms)
{
  Start();
  EXPECT_TRUE(DefineNewParameterHook());
  EXPECT_TRUE(AddHeaderFieldsHook());
  // Both hooks are reached through free functions that outlive the program, so ending it must
  // empty them; a hook left set would still lead to forms of a window that is gone.
  program.reset();
  EXPECT_FALSE(DefineNewParameterHook());
  EXPECT_FALSE(AddHeaderFieldsHook());
}

} // namespace
