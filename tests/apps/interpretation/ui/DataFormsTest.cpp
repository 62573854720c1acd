// The channel-operation forms reached from the main window's Data and Macros menus.
#include "SondrelMainWindow.h"
#include "WindowFixture.h"

#include "AppendPredrillingDialogs.h"
#include "ChannelShiftDialogs.h"
#include "Classification.h"
#include "ClassificationMethodsDialog.h"
#include "ConfigFolder.h"
#include "DaneSondowania.h"
#include "IniFile.h"
#include "InterpretationRun.h"
#include "ListaKlasyfikacji.h"
#include "SmoothingDialogs.h"
#include "SoilBar.h"
#include "TestFileLoader.h"
#include "TransitionZonesDialog.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{

// Compares element by element and counts two NaNs as equal, which the == of the vectors would not:
// {1, NaN} matches {1, NaN}. Without this, a channel holding NaN would look changed although
// nothing touched it.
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
  // Triggers a menu action and hands the modal dialog it opens to run; the result is true if a
  // dialog of the expected type was active. run has to close the dialog, or trigger() stays inside
  // the dialog's event loop and does not return.
  template <class Dialog> bool answer(const QString &action, std::function<void(Dialog &)> run)
  {
    bool shown = false;
    // Queued before trigger(), because that call blocks while the dialog is open; the zero timer
    // then fires from the dialog's own event loop. If the active dialog has another type, the cast
    // gives null, run is skipped and the result stays false.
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
    // The box takes a hundred times the header 359 value, so a header value of 0.02 would be
    // entered as 2. The checks below expect this to move the channel by exactly one reading.
    dialog.SpinEdit()->setValue(interval * 100);
    dialog.OKBtnClick();
  }));
  const std::vector<double> shifted = test.GetChannel(1)->Values();
  ASSERT_GT(shifted.size(), 3u);
  // Old reading 2 now stands at index 1 and old reading 3 at index 2, so a positive shift moves
  // values towards the start of the channel.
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
  // Pairs the key of a menu action with the object name its dialog must carry. Comparing names
  // lets one loop cover forms of different classes without a cast to each type.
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
    // Declared inside the loop, so a name caught for one entry cannot satisfy the next. It stays
    // empty if the timer finds no dialog, and the comparison then fails with the action's key in
    // the message.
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
  // Checked once after the whole loop, so a failure here says that some cancelled form altered the
  // test, but not which one.
  EXPECT_EQ(test.Count(), count);
  EXPECT_TRUE(sameValues(test.GetChannel(1)->Values(), qc));
  EXPECT_FALSE(window.Action("dataTansitionZones")->isEnabled()) << "off without the program switch";
}

// M6 moves the readings under a soil column that stays: a classified test is told to classify again.
TEST_F(DataForms, PredrillingOnAClassifiedTestWarnsThatClassificationsMustBeRedone)
{
  TSondrelMainWindow &window = Start();
  ASSERT_TRUE(window.Shell().OpenTestFile(CopyReal("gef/cpt.gef", "cpt.gef")));
  TDaneSondowania &test = window.Shell().Test();
  const QString warning = QStringLiteral(
      "The predrilling value has been changed. Consequently, all classifications previously made have to be "
      "re-performed.");
  // Two timers are nested: the one in answer() reaches the predrilling form, and the inner one is
  // queued before btnOKClick() so that it can accept a form opened by that click. If no such form
  // is active, the inner cast gives null and nothing is accepted.
  const auto predrill = [&](const QString &value) {
    return answer<TfrmPredrilling>("macroM6", [&](TfrmPredrilling &dialog) {
      dialog.Predrilling()->setText(value);
      // The first-layer unit weight is asked by a form of its own; an empty value keeps the default.
      QTimer::singleShot(0, [] {
        if (auto *density = dynamic_cast<TfrmGetValue *>(QApplication::activeModalWidget()))
          density->accept();
      });
      dialog.btnOKClick();
    });
  };
  // The first recorded message with this text decides, and it must also be a warning with just an
  // Ok button. The record is not cleared between the two predrill() calls, so the check that no
  // warning came has to stand before the second call.
  const auto warned = [&] {
    for (const auto &m : answers.shown)
      if (m.text == warning)
        return m.kind == ui::MessageKind::Warning && m.buttons == ui::Ok;
    return false;
  };

  const double start = test.Glebokosc()->Get(0);
  ASSERT_TRUE(predrill("1.00"));
  EXPECT_NEAR(test.Glebokosc()->Get(0) - start, 1.0, 1e-6);
  EXPECT_FALSE(warned()) << "an unclassified test has nothing to redo";

  ASSERT_TRUE(DoClassification(&test, ListaKlasyfikacji->GetClassificationByNumber(2)));
  ASSERT_GT(test.MethodID(), 0);
  // Read after classifying and before the second change, so it is the position the column must
  // keep while the depths move.
  const double layerTop = test.SoilBar()->Get(1)->Top;
  const double depth = test.Glebokosc()->Get(0);
  ASSERT_TRUE(predrill("1.50"));
  EXPECT_TRUE(warned());
  // The entered value replaces the earlier one and is not added to it: going from 1.00 to 1.50
  // moves the first depth by 0.5, not by 1.5.
  EXPECT_NEAR(test.Glebokosc()->Get(0) - depth, 0.5, 1e-6);
  EXPECT_DOUBLE_EQ(test.SoilBar()->Get(1)->Top, layerTop) << "the column stays where it was";
}

// "Load lower file" reads a second test for its readings only: the status bar, the selected
// classification and the open test's soil column stay those of the open test.
TEST_F(DataForms, LoadingTheLowerFileLeavesTheOpenTestsStateAlone)
{
  TSondrelMainWindow &window = Start();
  // Taken before either file is opened and used after both, so the test relies on the shell
  // keeping one test object across OpenTestFile().
  TDaneSondowania &test = window.Shell().Test();
  // The lower file: a classified test in the program's own format.
  ASSERT_TRUE(window.Shell().OpenTestFile(CopyReal("gef/cpt.gef", "lower.gef")));
  // The lower file gets classification 1 while the open test later gets 2. With equal methods,
  // state leaking from the lower file could not be told from the open test's own.
  ASSERT_TRUE(DoClassification(&test, ListaKlasyfikacji->GetClassificationByNumber(1)));
  ASSERT_TRUE(SaveTestFile(test, cpdXML));
  const QString lower = dir.filePath("lower.xcpd");
  ASSERT_TRUE(QFile::exists(lower));

  ASSERT_TRUE(window.Shell().OpenTestFile(CopyReal("gef/cpt.gef", "cpt.gef")));
  // Classifying through the form gives the test its method and also sets up the status text and
  // the list's selected method, which the loop below compares.
  QTimer::singleShot(0, [] {
    if (auto *dialog = dynamic_cast<TKlasyfikujDlg *>(QApplication::activeModalWidget())) {
      dialog->Methods()->setCurrentText("Robertson 1990");
      dialog->NewButton()->click();
    }
  });
  window.Action("interpClass")->trigger();
  ASSERT_EQ(test.MethodID(), 2);
  test.SlupekWidoczny = false;
  const QString file = window.Shell().StatusText(0);
  const QString classification = window.Shell().StatusText(2);
  ASSERT_TRUE(file.contains("cpt.gef")) << file.toStdString();
  ASSERT_EQ(classification, "Classification by Robertson 1990");
  const TClassification *selected = ListaKlasyfikacji->WybranaMetoda();
  ASSERT_NE(selected, nullptr);

  // The chooser is shared and the replacement refers to the local variable lower, so the old one
  // must be put back before this test ends. The checks up to that point are EXPECTs, which do not
  // return early and skip the restore.
  const auto saved = TestFileChooser();
  TestFileChooser() = [&](const QString &, const QStringList &) { return lower; };
  // Cancels in the first pass and appends in the second, on the same open test; the state checked
  // at the end of the loop must hold in both cases.
  for (const bool confirm : {false, true}) {
    bool appended = false;
    EXPECT_TRUE(answer<TAppendDlg>("fileAppend", [&](TAppendDlg &dialog) {
      dialog.UpperTo()->setText(QStringLiteral("5.00"));
      dialog.btnLoadLowerClick();
      EXPECT_GT(dialog.Lower().Count(), 0);
      // Checked while the dialog is still open, so a status text changed by loading is caught even
      // if closing the dialog would put it back.
      EXPECT_EQ(window.Shell().StatusText(0), file);
      if (confirm)
        dialog.IDOKClick();
      // If OK is refused, the result is not Accepted and reject() closes the form. The run then
      // ends in a failed comparison with confirm instead of waiting in the dialog.
      appended = dialog.result() == QDialog::Accepted;
      if (!appended)
        dialog.reject();
    })) << confirm;
    EXPECT_EQ(appended, confirm);
    EXPECT_EQ(window.Shell().StatusText(0), file) << confirm;
    EXPECT_EQ(window.Shell().StatusText(2), classification) << confirm;
    EXPECT_EQ(ListaKlasyfikacji->WybranaMetoda(), selected) << confirm;
    EXPECT_FALSE(test.SlupekWidoczny) << confirm;
    EXPECT_EQ(test.MethodID(), 2) << confirm;
  }
  TestFileChooser() = saved;
  EXPECT_TRUE(test.FileName.endsWith("cpt.gef")) << test.FileName.toStdString();
}

// With the switch on in sondrel.ini, Data > Transition zones opens its form on the test; its OK
// gives the test its zones.
TEST_F(DataForms, TransitionZonesOpenFromTheMenuWhenTheProgramSwitchIsOn)
{
  Start();
  const QString ini = ProgramIniFilePath();
  program.reset(); // the settings are written on closing
  // The switch is written between two runs: after the first has saved its settings, which could
  // otherwise replace the edit, and before the second Start(), which has to find it.
  IniFile settings(ini);
  settings.writeBool(QStringLiteral("General"), QStringLiteral("TransitionZonesEnabled"), true);
  ASSERT_TRUE(settings.save(ini));

  TSondrelMainWindow &window = Start();
  ASSERT_TRUE(window.Shell().OpenTestFile(CopyReal("gef/cpt.gef", "cpt.gef")));
  QAction *zones = window.Action("dataTansitionZones");
  ASSERT_TRUE(zones->isEnabled());
  TDaneSondowania &test = window.Shell().Test();
  // Cancel runs first, while the test has no zones, so the count above zero after the second run
  // can be credited to OK with the form's initial values.
  EXPECT_TRUE(answer<TfrmCalcCVqc>("dataTansitionZones", [](TfrmCalcCVqc &dialog) { dialog.reject(); }));
  EXPECT_EQ(test.TransitionZones.Count(), 0) << "Cancel adds none";
  EXPECT_TRUE(answer<TfrmCalcCVqc>("dataTansitionZones", [](TfrmCalcCVqc &dialog) { dialog.btnOKClick(); }));
  EXPECT_GT(test.TransitionZones.Count(), 0);
}

} // namespace
