// "Classification methods", its method picture and "Unit weight", driven through their widgets.
#include "ClassificationMethodsDialog.h"
#include "DialogAnswers.h"
#include "DialogFileChooser.h"

#include "Classification.h"
#include "EvalTestSupport.h"
#include "GlobalObjects.h"
#include "ImportExportSettings.h"
#include "ListaKlasyfikacji.h"
#include "Macro5IniSettings.h"
#include "SecondLevelEvaluations.h"
#include "SoilBar.h"
#include "UserInteraction.h"
#include "WidgetTestApp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace evaltest;

namespace
{

// Fixture that points the global evaluation list at its own, installs a scripted user and file
// chooser, and starts with a test classified by method 1. Globals that the forms write are saved
// and put back.
class ClassificationMethods : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // Qt needs its application object before the first widget is created.
    WidgetTestApp();
    evals.SetEvalList();
    previousEvals = ListaOcen;
    ListaOcen = &evals;
    methods().SetWybranaMetoda(method(1));
    classify(*test, 1, {{1.0, 2.0, 3}, {2.0, 3.0, 5}});
    test->SetMethodID(1);
    SetDialogFileChooser([this](const TDialogFileRequest &request) {
      asked << request.DialogName;
      return chosenFile;
    });
  }
  void TearDown() override
  {
    // The chooser holds this fixture's address and ListaOcen points at its member, so both are
    // released before the fixture is destroyed.
    SetDialogFileChooser({});
    ListaOcen = previousEvals;
    Macro5IniSettings() = savedIni;
    UnitWeightOptions = savedUnitWeight;
  }
  static void choose(TKlasyfikujDlg &dialog, int methodNumber)
  {
    // Picks the method by its visible name in the list, as a user would.
    dialog.Methods()->setCurrentText(method(methodNumber)->ClassificationName());
  }
  int show(TDaneSondowania *on)
  {
    // recalculate and mode are filled by the form on success. The call blocks until the form
    // closes, so a test registers its WhenShown action first.
    return ShowClassificationMethods(methods(), on, recalculate, mode);
  }

  std::unique_ptr<TDaneSondowania> test = makeTest({1.0, 1.5, 2.0, 2.5, 3.0});
  TListaOcen evals;
  TListaOcen *previousEvals = nullptr;
  ui::ScriptedInteraction answers;
  // Declared after answers and therefore destroyed before it, so the scope does not outlast the
  // object it points to.
  ui::ScopedInteraction scope{&answers};
  // The member initialisers copy the global settings while the fixture is built, before SetUp or a
  // form can change them.
  TMacro5IniSettings savedIni = Macro5IniSettings();
  TUnitWeightOptions savedUnitWeight = UnitWeightOptions;
  QStringList asked;
  QString chosenFile;
  bool recalculate = false;
  // 7 is a marker that no test selects as a rule, so finding it afterwards proves that the form
  // did not write the mode.
  int mode = 7;
};

TEST_F(ClassificationMethods, CancelKeepsTheFormerMethodButTheBatchChooserStoresItsPick)
{
  WhenShown<TKlasyfikujDlg>([](TKlasyfikujDlg &dialog) {
    choose(dialog, 2);
    dialog.Recalculate()->setChecked(true);
    dialog.CloseButton()->click();
  });
  EXPECT_EQ(show(test.get()), crCancel);
  EXPECT_EQ(methods().WybranaMetoda(), method(1));
  EXPECT_FALSE(recalculate);
  EXPECT_EQ(mode, 7);

  // Without a test "Load" and "New" are off and the close button only closes.
  bool loadEnabled = true;
  QString closeCaption;
  WhenShown<TKlasyfikujDlg>([&](TKlasyfikujDlg &dialog) {
    loadEnabled = dialog.LoadButton()->isEnabled() || dialog.NewButton()->isEnabled();
    closeCaption = dialog.CloseButton()->text();
    // The rule list opens on the entry whose data is 3, even without a test.
    EXPECT_EQ(dialog.UnitWeightRule()->currentData().toInt(), 3);
    choose(dialog, 2);
    dialog.CloseButton()->click();
  });
  EXPECT_EQ(show(nullptr), crCancel);
  EXPECT_FALSE(loadEnabled);
  EXPECT_EQ(closeCaption, "Close");
  // The result is crCancel as before, yet the picked method is kept, because without a test the
  // form serves to choose one.
  EXPECT_EQ(methods().WybranaMetoda(), method(2));
}

TEST_F(ClassificationMethods, RecalculationWithoutARuleIsRefusedByBothButtons)
{
  classify(*test, 2, {{1.0, 3.0, 4}});
  // Makes method 1 the shown one again, so the column of method 2 is stored but not current.
  test->SetMethodID(1);
  QStringList refusals;
  bool stayedOpen = false;
  WhenShown<TKlasyfikujDlg>([&](TKlasyfikujDlg &dialog) {
    choose(dialog, 2);
    EXPECT_TRUE(dialog.LoadButton()->isEnabled()) << "a stored column of another method";
    dialog.Recalculate()->setChecked(true);
    // Index -1 leaves the list without a selection, so a recalculation is wanted but has no rule.
    dialog.UnitWeightRule()->setCurrentIndex(-1);
    dialog.NewButton()->click();
    dialog.LoadButton()->click();
    // Visibility and messages are read inside the action, before the close button ends the form.
    stayedOpen = dialog.isVisible();
    for (const auto &shown : answers.shown)
      refusals << shown.text;
    dialog.CloseButton()->click();
  });
  EXPECT_EQ(show(test.get()), crCancel);
  EXPECT_TRUE(stayedOpen);
  EXPECT_EQ(refusals, QStringList({"Select unit weight recalculation method",
                                   "Select unit weight recalculation method"}));
  EXPECT_FALSE(recalculate);
  EXPECT_EQ(mode, 7);
  EXPECT_EQ(test->MethodID(), 1);
}

TEST_F(ClassificationMethods, NewStoresTheMinimumLayerInMetresAndTheRule)
{
  // Unit 1 makes the form work in feet, which the label confirms.
  Macro5IniSettings().MinimumLayerUnit = 1;
  Macro5IniSettings().MinimumLayer = 0;
  QString unit;
  WhenShown<TKlasyfikujDlg>([&](TKlasyfikujDlg &dialog) {
    unit = dialog.MinimumLayerUnit()->text();
    dialog.MinimumLayer()->setValue(0.5);
    dialog.Recalculate()->setChecked(true);
    // The rule is looked up by its data and not by its position, so the order of the list does not
    // matter.
    dialog.UnitWeightRule()->setCurrentIndex(dialog.UnitWeightRule()->findData(2));
    dialog.NewButton()->click();
  });
  EXPECT_EQ(show(test.get()), crYes);
  EXPECT_EQ(unit, "[ft]");
  // The setting is kept in metres whatever unit is shown: 0.5 ft * 0.3048 = 0.1524 m.
  EXPECT_NEAR(Macro5IniSettings().MinimumLayer, 0.1524, 1e-9);
  EXPECT_TRUE(recalculate);
  EXPECT_EQ(mode, 2);
}

TEST_F(ClassificationMethods, NewWithAnotherMethodUnselectsN60)
{
  TEval *n60 = evals.GetByEvalNumber(8);
  ASSERT_NE(n60, nullptr);
  // Selected beforehand, so that changing to method 2 has something to unselect and report.
  n60->Selected = true;
  WhenShown<TKlasyfikujDlg>([](TKlasyfikujDlg &dialog) {
    choose(dialog, 2);
    dialog.NewButton()->click();
  });
  EXPECT_EQ(show(test.get()), crYes);
  EXPECT_EQ(methods().WybranaMetoda(), method(2));
  EXPECT_FALSE(n60->Selected);
  ASSERT_FALSE(answers.shown.empty());
  EXPECT_EQ(answers.shown.back().text,
            "Interpretation of N60 is available only for 'Robertson 1986' and 'Robertson 1986 [b]'.");
}

TEST_F(ClassificationMethods, DatabaseHoleLoadsAnExistingColumnWithoutAFile)
{
  classify(*test, 99, {{1.0, 3.0, 2}});
  test->SetMethodID(1);
  // The choice is queued before the form opens, because the load button asks at once. Index 0
  // takes the stored column, so the file chooser is not called.
  answers.queueChoice(0); // "Load existing"
  bool newEnabled = true;
  WhenShown<TKlasyfikujDlg>([&](TKlasyfikujDlg &dialog) {
    choose(dialog, 99);
    newEnabled = dialog.NewButton()->isEnabled();
    dialog.LoadButton()->click();
  });
  EXPECT_EQ(show(test.get()), crOK);
  EXPECT_FALSE(newEnabled);
  EXPECT_EQ(answers.prompts, QStringList{"Load existing profile or import a new one from file?"});
  EXPECT_TRUE(asked.isEmpty());
  EXPECT_EQ(test->MethodID(), 99);

  // "Import new" with a cancelled file dialog keeps the dialog open and the column shown.
  test->SetMethodID(1);
  // chosenFile is not set in this test, so the chooser returns an empty path. Its recorded name
  // proves that it was asked.
  answers.queueChoice(1);
  bool stayedOpen = false;
  WhenShown<TKlasyfikujDlg>([&](TKlasyfikujDlg &dialog) {
    choose(dialog, 99);
    dialog.LoadButton()->click();
    stayedOpen = dialog.isVisible();
    dialog.CloseButton()->click();
  });
  EXPECT_EQ(show(test.get()), crCancel);
  EXPECT_TRUE(stayedOpen);
  EXPECT_EQ(asked, QStringList{"dlgLoadBrevandClass"});
  EXPECT_EQ(test->MethodID(), 1);
}

TEST_F(ClassificationMethods, MissingOrDamagedPictureShowsNothing)
{
  QTemporaryDir dir;
  QFile damaged(dir.filePath("Metoda5.jpg"));
  ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
  // The file has the right extension and can be read, so only decoding the picture can fail.
  damaged.write("not a picture");
  damaged.close();
  EXPECT_FALSE(TMetodaInfoDlg(damaged.fileName()).HasPicture());
  EXPECT_FALSE(TMetodaInfoDlg(dir.filePath("none.jpg")).HasPicture());
  ShowClassificationMethodInfo(12345); // no file: returns without a window
}

TEST_F(ClassificationMethods, UnitWeightOpensOnRobertson1986WithoutChannel2)
{
  setChannel(*test, 1, {1, 2, 3, 4, 5});
  setChannel(*test, 3, {0.1, 0.1, 0.1, 0.1, 0.1});
  // Mode 3 is stored in the test, but item 3 is off without channel 2, so the form opens on item 2
  // instead.
  test->UnitWeightMode = 3;
  bool cabalEnabled = true, fromFileEnabled = true;
  int initial = 0;
  WhenShown<TfrmUnitWeight>([&](TfrmUnitWeight &dialog) {
    cabalEnabled = dialog.Item(3)->isEnabled();
    fromFileEnabled = dialog.Item(1)->isEnabled();
    initial = dialog.ChosenItem();
    EXPECT_TRUE(dialog.Remember()->isEnabled());
    // Item 4 turns the remember box off. Going back to item 2 turns it on again, so it can be
    // ticked before OK.
    dialog.Item(4)->click();
    EXPECT_FALSE(dialog.Remember()->isEnabled());
    dialog.Item(2)->click();
    dialog.Remember()->setChecked(true);
    dialog.btnOKClick();
  });
  EXPECT_TRUE(EditUnitWeightMode(test.get()));
  EXPECT_FALSE(cabalEnabled);
  EXPECT_FALSE(fromFileEnabled);
  EXPECT_EQ(initial, 2);
  EXPECT_EQ(test->UnitWeightMode, 2);
  // With the box ticked the choice goes to the global options as well as to the test, and the
  // program no longer asks each time.
  EXPECT_EQ(UnitWeightOptions.Method, 2);
  EXPECT_FALSE(UnitWeightOptions.AlwaysAsk);
  EXPECT_EQ(answers.shown.back().text, "Test should be reinterpreted after change unit weight estimation method");

  // Cancel changes nothing; without a test there is no dialog.
  test->UnitWeightMode = 100;
  WhenShown<TfrmUnitWeight>([](TfrmUnitWeight &dialog) {
    dialog.Item(2)->click();
    dialog.reject();
  });
  EXPECT_FALSE(EditUnitWeightMode(test.get()));
  EXPECT_EQ(test->UnitWeightMode, 100);
  EXPECT_FALSE(EditUnitWeightMode(nullptr));
}

} // namespace
