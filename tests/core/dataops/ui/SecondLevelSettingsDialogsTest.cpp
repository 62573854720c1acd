// The settings dialogs of the second-level evaluations, reached from "Evaluations".
#include "DialogAnswers.h"
#include "EvaluationsDialog.h"
#include "SecondLevelSettingsDialogs.h"
#include "Robertson2016SettingsDialog.h"

#include "CPT_CFG.h"
#include "Classification.h"
#include "DataopsTestSupport.h"
#include "DisplayStyles.h"
#include "GlobalObjects.h"
#include "IniFile.h"
#include "ListaKlasyfikacji.h"
#include "SharedTypes.h"
#include "UserInteraction.h"
#include "WidgetTestApp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace dataopstest;

namespace
{

class SecondLevelSettings : public ::testing::Test
{
protected:
  // Selects method 1 and starts from an ini file with a single key, so that a later byte
  // comparison shows whether a dialog wrote to it. The file is closed, and so flushed, when the
  // local QFile goes out of scope.
  void SetUp() override
  {
    WidgetTestApp();
    methods().SetWybranaMetoda(method(1));
    previousCfg = GlobalCFG;
    GlobalCFG = &cfg;
    sharedpaths::ProgramIniFile() = ini;
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[General]\r\nMinimumLayer=0\r\n");
  }
  void TearDown() override
  {
    sharedpaths::ProgramIniFile().clear();
    GlobalCFG = previousCfg;
    LancelmaEvalSettings = savedLancelma;
    NewZealandEvalSettings = savedNewZealand;
    Robertson2016Settings() = {};
  }
  QByteArray iniBytes() const
  {
    QFile f(ini);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  // Order of declaration matters: the path is built from the directory, and the scope holds a
  // pointer to the answers, so it must be destroyed before them. The saved settings are copied by
  // their initialisers, before SetUp or a dialog can change them.
  QTemporaryDir dir;
  QString ini = dir.filePath("sondrel.ini");
  TCPT_CFG cfg;
  TCPT_CFG *previousCfg = nullptr;
  TInternalEvalSetting_1 savedLancelma = LancelmaEvalSettings;
  TInternalEvalSetting_2 savedNewZealand = NewZealandEvalSettings;
  ui::ScriptedInteraction answers;
  ui::ScopedInteraction scope{&answers};
};

TEST_F(SecondLevelSettings, LancelmaListsAreHeldPerClassificationUntilOk)
{
  const QByteArray before = iniBytes();
  const int other = 1; // the second classification of the list
  // Cancel after switching writes nothing.
  {
    TfrmLancelmaEval dialog;
    TfrmLancelmaEval::Tick(dialog.Granular(), 2, true);
    ASSERT_TRUE(dialog.SelectClassification(other));
    dialog.reject();
  }
  EXPECT_EQ(iniBytes(), before);

  TfrmLancelmaEval dialog;
  TfrmLancelmaEval::Tick(dialog.Granular(), 2, true);
  TfrmLancelmaEval::Tick(dialog.Cohesive(), 2, true);
  // Number 2 is ticked in both lists, so OK is refused, and so is a change of classification.
  // Moving the cohesive tick to 4 clears the clash.
  dialog.btnOKClick();
  EXPECT_EQ(answers.shown.back().text, "Repeated numbers.");
  EXPECT_FALSE(dialog.SelectClassification(other)) << "repeated lists keep the classification";
  TfrmLancelmaEval::Tick(dialog.Cohesive(), 2, false);
  TfrmLancelmaEval::Tick(dialog.Cohesive(), 4, true);
  ASSERT_TRUE(dialog.SelectClassification(other));
  TfrmLancelmaEval::Tick(dialog.Granular(), 5, true);
  // Smoothing with k 0 is refused, k 1 passes.
  dialog.UseSmooth()->setChecked(true);
  dialog.SmoothChannel()->setCurrentIndex(0);
  dialog.Range()->setValue(0);
  dialog.btnOKClick();
  EXPECT_EQ(answers.shown.back().text, "Number of measurenment must be > 1");
  EXPECT_EQ(iniBytes(), before) << "a refused OK writes nothing";
  dialog.Range()->setValue(1);
  dialog.btnOKClick();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  // One OK writes both classifications, the one on show and the one edited earlier: the first
  // section gets 2 and 4, the second gets 5.
  IniFile written(ini);
  const QString first = methods().Get(0)->ClassificationName();
  const QString second = methods().Get(other)->ClassificationName();
  EXPECT_EQ(written.readString(first, u"Granular_Eval_1", {}), "2");
  EXPECT_EQ(written.readString(first, u"Cohisive_Eval_1", {}), "4");
  EXPECT_EQ(written.readString(second, u"Granular_Eval_1", {}), "5");
  // The dialog shows the second classification at this point, but memory receives the 2 of the
  // first, which belongs to the selected method, not the 5.
  EXPECT_EQ(LancelmaEvalSettings.GranularSoils, std::vector<int>{2}) << "memory follows the selected method";
  EXPECT_TRUE(LancelmaEvalSettings.UseSmooth);
}

TEST_F(SecondLevelSettings, NewZealandCustomChannelsMustLieWithin1To99)
{
  // The program's start-up sources.
  NewZealandEvalSettings.Selected_Su = 34;
  NewZealandEvalSettings.Selected_ID = 31;
  const QByteArray before = iniBytes();
  const struct {
    const char *channel;
    bool accepted;
  } cases[] = {{"0", false}, {"100", false}, {"1", true}, {"99", true}};
  // A fresh dialog per case. The refused cases come first, so an accepted OK cannot disturb the
  // comparison with the bytes read at the start.
  for (const auto &c : cases) {
    TfrmNewZelandInternalEval dialog;
    dialog.UseSmooth()->setChecked(false);
    dialog.IDItem(4)->setChecked(true); // "Custom"
    dialog.IDChannel()->setText(c.channel);
    dialog.btnOKClick();
    EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted) << c.channel;
    if (!c.accepted) {
      EXPECT_EQ(answers.shown.back().text, "Invalid ID channel.");
      EXPECT_EQ(iniBytes(), before);
    } else {
      EXPECT_EQ(NewZealandEvalSettings.Selected_ID, QByteArray(c.channel).toInt());
    }
  }
  // Repeated soils are refused here too.
  TfrmNewZelandInternalEval dialog;
  TSecondLevelSettingsForm::Tick(dialog.Granular(), 1, true);
  TSecondLevelSettingsForm::Tick(dialog.Cohesive(), 1, true);
  dialog.btnOKClick();
  EXPECT_EQ(answers.shown.back().text, "Repeated numbers.");
}

TEST_F(SecondLevelSettings, InternalSettingsButtonOpensRobertson2016Settings)
{
  // Registered before the evaluations dialog opens, because a click in the outer handler brings up
  // this dialog and its own handler must already be waiting.
  WhenShown<TfrmLevel2Class_Rob2016>([](TfrmLevel2Class_Rob2016 &dialog) {
    EXPECT_TRUE(dialog.UseShortcuts()->isChecked());
    EXPECT_GT(dialog.SoilNames()->rowCount(), 0);
    dialog.UseNames()->setChecked(true);
    dialog.Usage()->setChecked(true);
    dialog.btnOKClick();
  });
  WhenShown<TOceniajDlg>([](TOceniajDlg &dialog) {
    dialog.Internal2()->click();
    dialog.InternalSettingsButton()->click();
    dialog.reject();
  });
  // The evaluations dialog is rejected, hence false, yet the settings confirmed in the inner
  // dialog stay in effect: its OK stores them by itself.
  EXPECT_FALSE(ShowEvaluations(nullptr));
  EXPECT_FALSE(Robertson2016Settings().ByShortcut);
  EXPECT_TRUE(Robertson2016Settings().AllClassifications);
}

} // namespace
