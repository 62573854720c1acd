/*
 * Works the M5 batch dialog the way a user would: finds its widgets by object name, clicks them,
 * and checks the lists, the messages and what Execute or Cancel leaves in the settings. Some tests
 * go on to the batch itself, through RunMacroM5 or the dialog's own Execute. The dialog reads and
 * writes program-wide objects, so the fixture resets them before each test and puts them back
 * afterwards. Windows that open modally are answered by handlers, which must be registered before
 * the click that opens them, because that click does not return until the window is closed.
 */
#include "Macro5Dialog.h"
#include "ChannelShiftDialogs.h"
#include "ClassificationMethodsDialog.h"
#include "EvaluationsDialog.h"
#include "SmoothingDialogs.h"
#include "VerticalAxisDialog.h"

#include "CPT_CFG.h"
#include "ConditionalFormula.h"
#include "DaneSondowania.h"
#include "DialogAnswers.h"
#include "Eval.h"
#include "EvalSettings.h"
#include "Evaluations.h"
#include "FormulaList.h"
#include "GlobalObjects.h"
#include "ListaKlasyfikacji.h"
#include "Macro5IniSettings.h"
#include "PageFonts.h"
#include "ProgramLikeFixture.h"
#include "TestFileLoader.h"
#include "UserInteraction.h"
#include "WidgetTestApp.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <functional>
#include "TestData.h"

namespace
{

// Keeps the order of the rows, since the tests also check how moving files rearranges a list.
QStringList items(QListWidget *list)
{
  QStringList texts;
  for (int i = 0; i < list->count(); ++i)
    texts << list->item(i)->text();
  return texts;
}

// Leaves exactly the named rows selected, because the old selection is cleared first. A name that
// is not in the list is passed over.
void select(QListWidget *list, const QStringList &names)
{
  list->clearSelection();
  for (int i = 0; i < list->count(); ++i)
    list->item(i)->setSelected(names.contains(list->item(i)->text()));
}

// Evaluation 4's settings answered from a stored source, counting how often they were shown.
class CountingEvalSettings : public TStoredEvalSettings
{
public:
  // Counts the call and then leaves the answer to the base class, so the dialog still gets real
  // settings while the test learns how often they were asked for.
  bool Eval4Settings(TEval4 &eval) override
  {
    ++shown;
    return TStoredEvalSettings::Eval4Settings(eval);
  }
  int shown = 0;
};

// Starts the program in a temporary folder and lends it a list of evaluations. The settings
// objects, the list pointer and the environment variable are saved in SetUp and put back in
// TearDown, so a test may change them freely.
class Macro5Dialog : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The platform has to be chosen before the application object exists, because Qt fixes it when
    // that object is created.
    UsePageTestPlatform();
    WidgetTestApp();
    ASSERT_TRUE(dir.isValid());
    // The variable is redirected into the temporary folder before the program starts, and the old
    // value is kept for TearDown.
    previousProfile = qgetenv("ALLUSERSPROFILE");
    qputenv("ALLUSERSPROFILE", dir.filePath(QStringLiteral("config")).toUtf8());
    ASSERT_TRUE(StartCPTProgram(QStringLiteral("/opt/suite/Sondrel")));
    evals.SetEvalList();
    previousEvals = ListaOcen;
    ListaOcen = &evals;
    // Copies are taken before the resets that follow, so that TearDown can restore the values
    // found here rather than the defaults.
    savedIni = Macro5IniSettings();
    savedSettings = Macro5Settings();
    Macro5Settings() = TMacro5Settings();
    source = dir.filePath(QStringLiteral("src"));
    target = dir.filePath(QStringLiteral("out"));
    QDir().mkpath(source);
    QDir().mkpath(target);
    TMacro5IniSettings &ini = Macro5IniSettings();
    ini = TMacro5IniSettings();
    ini.CPTFileListDir = source + u'/';
    ini.DestinationDir = target + u'/';
    ini.DestinationDirLock = true;
    // With u2 = 0 chosen, Execute is not refused for a missing u2 channel unless a test picks
    // another option.
    ini.Macro5U2 = mu2Zero;
    // Drops messages shown while starting up, so a test sees just its own.
    answers.shown.clear();
  }
  void TearDown() override
  {
    // Hooks and pointers set by a test may refer to its local objects, so they are removed before
    // anything else is taken down.
    Macro5Forms() = TMacro5Forms();
    SetCurrentEvalSettings(nullptr);
    Macro5IniSettings() = savedIni;
    Macro5Settings() = savedSettings;
    // The list pointer goes back before the fixture's own list is destroyed with the other
    // members.
    ListaOcen = previousEvals;
    StopCPTProgram(false);
    qputenv("ALLUSERSPROFILE", previousProfile);
  }

  // Creates empty files. That is enough for the file lists and for Execute's checks, which accept
  // a file without reading it.
  void touch(const QStringList &names)
  {
    for (const QString &name : names) {
      QFile f(source + u'/' + name);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
  }
  // Picks the type by its visible text, so the tests do not depend on its place in the box. A
  // change of type is what fills the list of available files.
  static void chooseType(TMacro5Dlg &dlg, const QString &name)
  {
    auto *types = Child<QComboBox>(dlg, "cbFileType");
    types->setCurrentIndex(types->findText(name));
  }
  // A radio button's object name is the group name followed by its index: rgSaving and 2 give
  // rgSaving2. click() is used so that the dialog's own handlers run as they do for a user.
  static void clickRadio(TMacro5Dlg &dlg, const char *group, int index)
  {
    Child<QRadioButton>(dlg, (QByteArray(group) + QByteArray::number(index)).constData())->click();
  }
  static void execute(TMacro5Dlg &dlg) { (Child<QPushButton>(dlg, "btnExecute"))->click(); }
  QString lastMessage() const { return answers.shown.empty() ? QString() : answers.shown.back().text; }

  QTemporaryDir dir;
  QByteArray previousProfile;
  ui::ScriptedInteraction answers;
  // Declared after answers, and therefore destroyed before it, so the interaction stays installed
  // no longer than the object it points to.
  ui::ScopedInteraction scoped{&answers};
  TListaOcen evals;
  TListaOcen *previousEvals = nullptr;
  TMacro5IniSettings savedIni;
  TMacro5Settings savedSettings;
  QString source, target;
};

} // namespace

TEST_F(Macro5Dialog, OpensWithTheKeptChoicesAndMovesFiles)
{
  // Stored in metres and shown in the chosen unit: 0.1524 / 0.3048 = 0.5 ft.
  Macro5IniSettings().MinimumLayer = 0.1524;
  Macro5IniSettings().MinimumLayerUnit = 1;
  // The mode is set to something other than the first item on purpose, to show that opening the
  // dialog ignores the mode and takes over the value alone.
  Macro5Settings().WaterTableOverride = {omAlwaysOverwrite, 2.5};
  Macro5Settings().VerticalAxisMode = 2;
  touch({"a.gef", "b.gef", "c.gef", "d.txt"});

  TMacro5Dlg dlg(*GlobalTest);
  EXPECT_EQ(Child<QLineEdit>(dlg, "edMinimumLayer")->text(), QStringLiteral("0.5"));
  EXPECT_EQ(Child<QLabel>(dlg, "lbMinimumLayerUnit")->text(), QStringLiteral("[ft]"));
  // The water mode starts on "Use value from file" every time; its value and the axis are kept.
  EXPECT_TRUE(Child<QRadioButton>(dlg, "rgWaterDepth0")->isChecked());
  EXPECT_EQ(Child<QLineEdit>(dlg, "edWater")->text(), QStringLiteral("2.50"));
  EXPECT_TRUE(Child<QRadioButton>(dlg, "rgVerticalAxis2")->isChecked());
  EXPECT_EQ(Child<QComboBox>(dlg, "cbFileType")->currentIndex(), 0);
  EXPECT_EQ(Child<QLineEdit>(dlg, "edAreaA")->text(), QStringLiteral("1.000"));
  EXPECT_TRUE(Child<QPushButton>(dlg, "btnSelectClassification")->isEnabled());

  chooseType(dlg, QStringLiteral("GEF"));
  auto *available = Child<QListWidget>(dlg, "lbAvailable");
  auto *selected = Child<QListWidget>(dlg, "lbSelected");
  // Choosing GEF filters by suffix, which leaves d.txt out.
  EXPECT_EQ(items(available), (QStringList{"a.gef", "b.gef", "c.gef"}));
  EXPECT_FALSE(Child<QPushButton>(dlg, "btnRemove")->isEnabled());
  select(available, {"a.gef", "b.gef", "c.gef"});
  (Child<QPushButton>(dlg, "btnAdd"))->click();
  // Adding a selection of several files turns their order round, from a, b, c to c, b, a. Moving
  // everything back and forth with the two other buttons keeps the order, as the next checks show.
  EXPECT_EQ(items(selected), (QStringList{"c.gef", "b.gef", "a.gef"}));
  EXPECT_FALSE(Child<QPushButton>(dlg, "btnAdd")->isEnabled());
  (Child<QPushButton>(dlg, "btnRemoveAll"))->click();
  EXPECT_EQ(items(available), (QStringList{"c.gef", "b.gef", "a.gef"}));
  (Child<QPushButton>(dlg, "btnAddAll"))->click();
  EXPECT_EQ(items(selected), (QStringList{"c.gef", "b.gef", "a.gef"}));
  EXPECT_TRUE(available->count() == 0);

  // Moving the middle one selects the entry now at its place.
  (Child<QPushButton>(dlg, "btnRemoveAll"))->click();
  // The list now reads c, b, a. Taking b from row 1 moves a.gef up into that row, so a.gef must be
  // the new selection.
  select(available, {"b.gef"});
  (Child<QPushButton>(dlg, "btnAdd"))->click();
  ASSERT_EQ(available->selectedItems().size(), 1);
  EXPECT_EQ(available->selectedItems().front()->text(), QStringLiteral("a.gef"));

  // Execute stores the thickness back in metres.
  execute(dlg);
  // The files are empty, so being accepted shows that this step checks the form and does not open
  // them. Just b.gef was moved, and so it is the whole selection.
  EXPECT_EQ(dlg.result(), QDialog::Accepted) << lastMessage().toStdString();
  // The field showed 0.5 ft, and 0.5 × 0.3048 gives back the 0.1524 m the test began with.
  EXPECT_DOUBLE_EQ(Macro5IniSettings().MinimumLayer, 0.1524);
  EXPECT_EQ(dlg.Form.SelectedFiles, QStringList{"b.gef"});
  EXPECT_EQ(dlg.Form.FileFormat, ffGEF1_0_0);

  // Opened again, the water mode is back on its first item.
  Macro5Settings().WaterTableOverride.Mode = omAlwaysOverwrite;
  TMacro5Dlg again(*GlobalTest);
  EXPECT_TRUE(Child<QRadioButton>(again, "rgWaterDepth0")->isChecked());
}

// Spoils one thing at a time in a dialog that would otherwise be accepted, and checks the message,
// the page shown and that the settings keep their old values.
TEST_F(Macro5Dialog, ExecuteRefusesInOrderAndStoresNothingUntilEveryCheckPassed)
{
  touch({"a.gef"});
  // An evaluation whose depth parameter the test lacks.
  TEval *needy = nullptr;
  // Looks for the first evaluation that needs a parameter with an index from 0 to 4. Number 4 is
  // passed over, since it brings up settings of its own. The loop ends as soon as one is found.
  for (int i = 0; i < evals.Count() && !needy; ++i)
    if (TEval *e = evals.Get(i);
        e->NeedParameter() && e->Number != 4 && e->Parameter >= 0 && e->Parameter < 5)
      needy = e;
  ASSERT_NE(needy, nullptr);
  auto formula = [](const char *name, int channel) {
    auto f = std::make_unique<TConditionalFormula>();
    f->Name = QString::fromLatin1(name);
    f->Destination.Number = channel;
    return f;
  };
  // Both formulas write to channel 75, which matters just in the case that ticks them. They are
  // added before any dialog is built, so that each dialog lists them.
  GlobalFormulaList->Add(formula("A", 75));
  GlobalFormulaList->Add(formula("B", 75));

  // messages holds the last texts expected, since one refusal can show more than one. A page of -1
  // means that the page is not checked.
  struct Case {
    std::function<void(TMacro5Dlg &)> change;
    QStringList messages; // the last ones shown
    int page = -1;
  };
  const Case cases[] = {
      {[](TMacro5Dlg &d) { (Child<QPushButton>(d, "btnRemoveAll"))->click(); },
       {"Select somme files first"},
       0},
      {[](TMacro5Dlg &d) {
         Child<QCheckBox>(d, "cbDontClassify")->setChecked(false);
         clickRadio(d, "rgU2", 0);
       },
       {"Channel u2 should be completed.\rChoose option u2=0 or u2=Uh."}},
      {[](TMacro5Dlg &d) { Child<QLineEdit>(d, "edDestination")->clear(); }, {"Fill destination directory."}},
      {[](TMacro5Dlg &d) {
         clickRadio(d, "rgFirstLayer", 1);
         Child<QLineEdit>(d, "edFirstLayer")->setText(QStringLiteral("0"));
       },
       {"First layer density must be filled."}},
      {[needy](TMacro5Dlg &) {
         // These two changes are made to global objects and not to the dialog, so they outlive it
         // and are undone at the end of each round.
         GlobalTest->EvalParameterType = epDepth;
         needy->Selected = true;
       },
       {"Set evaluation parameters for " + needy->EvalName, "Set evaluation parameters."}},
      {[](TMacro5Dlg &d) { Child<QLineEdit>(d, "edAreaA")->setText(QStringLiteral("0")); },
       {"Area factor a can't be negative or 0."}},
      {[](TMacro5Dlg &d) {
         auto *list = Child<QTreeWidget>(d, "lvFormulas");
         for (int i = 0; i < list->topLevelItemCount(); ++i)
           list->topLevelItem(i)->setCheckState(0, Qt::Checked);
       },
       {"Formulas A and B have this same destination channel. Please correct that."}},
      {[](TMacro5Dlg &d) { Child<QCheckBox>(d, "cbCharacteristic")->setChecked(true); },
       {"Channel list to characteristic parameters is empty"},
       6},
  };
  for (const Case &c : cases) {
    TMacro5Dlg dlg(*GlobalTest);
    chooseType(dlg, QStringLiteral("GEF"));
    (Child<QPushButton>(dlg, "btnAddAll"))->click();
    Child<QCheckBox>(dlg, "cbDontClassify")->setChecked(true);
    // Starts on a page that no case expects, so that arriving on page 0 or 6 proves the dialog
    // switched there itself.
    Child<QTabWidget>(dlg, "PageControl1")->setCurrentIndex(3);
    // Choices a refused Execute must not store.
    clickRadio(dlg, "rgVerticalAxis", 2);
    clickRadio(dlg, "rgSaving", 2);
    Child<QCheckBox>(dlg, "cbZeroSpikes")->setChecked(true);
    // Applied last, on top of the valid choices, so that it is the one reason for the refusal.
    c.change(dlg);
    answers.shown.clear();
    execute(dlg);
    EXPECT_NE(dlg.result(), QDialog::Accepted) << c.messages.back().toStdString();
    const QStringList shown = ShownTexts(answers);
    // Compares just the tail of the messages. The evaluation case expects two: the one naming the
    // evaluation and then the general one.
    EXPECT_EQ(shown.mid(shown.size() - c.messages.size()), c.messages);
    if (c.page >= 0)
      EXPECT_EQ(Child<QTabWidget>(dlg, "PageControl1")->currentIndex(), c.page);
    dlg.reject();
    // Undone after each case, whether or not it made the change, because a selected evaluation
    // without its parameter would make the later cases fail with the wrong message.
    needy->Selected = false;
    GlobalTest->EvalParameterType = epSoil;
    // The loop chose axis 2, saving option 2 and spike reduction. Values of 0 and false here mean
    // that none of them was stored, and the destination holds even when its field was cleared.
    EXPECT_EQ(Macro5Settings().VerticalAxisMode, 0);
    EXPECT_FALSE(Macro5Settings().ZeroSpikesReduction);
    EXPECT_EQ(Macro5IniSettings().FileOverwrite, 0);
    EXPECT_EQ(Macro5IniSettings().DestinationDir, target + u'/');
  }

  // Leaving a copy destination outside 71..99 is refused at once and the field keeps the focus.
  TMacro5Dlg dlg(*GlobalTest);
  // The focus checks below need a window that is really shown, and the page with the copy fields
  // has to be in front before one of them can take the focus.
  dlg.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
  Child<QTabWidget>(dlg, "PageControl1")->setCurrentIndex(5);
  auto *destination = Child<QLineEdit>(dlg, "edDestination1");
  destination->setFocus();
  // 100 is the first value above the allowed range. Nothing is checked while typing; the check
  // runs when the focus moves to the other field.
  QTest::keyClicks(destination, QStringLiteral("100"));
  answers.shown.clear();
  Child<QLineEdit>(dlg, "edSource2")->setFocus();
  EXPECT_EQ(lastMessage(), QStringLiteral("Destination channel must by in range 71-99 on none"));
  EXPECT_TRUE(destination->hasFocus());
}

TEST_F(Macro5Dialog, EvaluationFourShowsItsSettingsOnceAndSelectsItsSource)
{
  touch({"a.gef"});
  CountingEvalSettings settings;
  // This source makes evaluation 4 depend on evaluation 41, so Execute has to select 41 as well.
  settings.NkSource = nkFromEval41;
  SetCurrentEvalSettings(&settings);
  auto *eval4 = dynamic_cast<TEval4 *>(evals.GetByEvalNumber(4));
  ASSERT_NE(eval4, nullptr);
  eval4->Selected = true;
  // Switched off first, so that finding it selected at the end can be put down to Execute.
  evals.GetByEvalNumber(41)->Selected = false;

  TMacro5Dlg dlg(*GlobalTest);
  chooseType(dlg, QStringLiteral("GEF"));
  (Child<QPushButton>(dlg, "btnAddAll"))->click();
  Child<QCheckBox>(dlg, "cbDontClassify")->setChecked(true);
  execute(dlg);
  EXPECT_EQ(dlg.result(), QDialog::Accepted) << lastMessage().toStdString();
  // Execute both checks the evaluation and uses its settings, yet the user must be shown them a
  // single time.
  EXPECT_EQ(settings.shown, 1);
  EXPECT_TRUE(evals.GetByEvalNumber(41)->Selected);
}

TEST_F(Macro5Dialog, ConfigureFormulasOpensTheEditorAndRereadsTheList)
{
  // No editor has been registered yet, so the button is disabled. The second dialog is built after
  // the hook is set and can use it.
  TMacro5Dlg without(*GlobalTest);
  EXPECT_FALSE(Child<QPushButton>(without, "btnConfigureFormulas")->isEnabled());

  int opened = 0;
  // Plays the part of the editor: adds a formula to the global list, which takes ownership of it,
  // and returns true.
  Macro5Forms().ShowFormulaEditor = [&opened](QWidget *) {
    ++opened;
    auto f = std::make_unique<TConditionalFormula>();
    f->Name = QStringLiteral("New");
    f->Destination.Number = 80;
    GlobalFormulaList->Add(std::move(f));
    return true;
  };
  TMacro5Dlg dlg(*GlobalTest);
  auto *list = Child<QTreeWidget>(dlg, "lvFormulas");
  // The count from before the click is also the index of the row that the new formula must get,
  // since it is added at the end.
  const int before = list->topLevelItemCount();
  (Child<QPushButton>(dlg, "btnConfigureFormulas"))->click();
  EXPECT_EQ(opened, 1);
  ASSERT_EQ(list->topLevelItemCount(), before + 1);
  EXPECT_EQ(list->topLevelItem(before)->text(0), QStringLiteral("New"));
  // The second column begins with the destination channel in brackets, here 80 as set by the hook.
  EXPECT_TRUE(list->topLevelItem(before)->text(1).startsWith(QStringLiteral("[80] ")));
}

// Goes the whole way from the dialog to the error list, with three real files and one broken off
// after 300 bytes.
TEST_F(Macro5Dialog, RunOverRealFilesAsksPerFileAndShowsTheErrorList)
{
  const QStringList real{QStringLiteral("cpt.gef"), QStringLiteral("CPT000000063044_IMBRO_A.gef"),
                         QStringLiteral("cpt_voids.gef")};
  for (const QString &name : real)
    ASSERT_TRUE(QFile::copy(testData(u"/real/gef/") + name, source + u'/' + name));
  QFile cut(source + QStringLiteral("/cut.gef"));
  ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
  cut.write(FileBytes(source + QStringLiteral("/cpt.gef")).left(300));
  cut.close();
  std::map<QString, QByteArray> before;
  for (const QString &name : QDir(source).entryList(QDir::Files))
    before[name] = FileBytes(source + u'/' + name);

  // The handlers are registered before RunMacroM5 is called, because the windows open inside that
  // call and would otherwise wait for a user.
  ModalAnswers modal;
  int axisAsked = 0;
  QStringList errorLines;
  bool errorHighlighted = false;
  modal.on<TMacro5Dlg>([](TMacro5Dlg &d) {
    chooseType(d, QStringLiteral("GEF"));
    (Child<QPushButton>(d, "btnAddAll"))->click();
    Child<QCheckBox>(d, "cbDontClassify")->setChecked(true);
    // Axis option 2 asks for the vertical axis file by file, which the next handler counts and
    // confirms.
    clickRadio(d, "rgVerticalAxis", 2);
    execute(d);
  });
  modal.on<TfrmSelectDepth>([&axisAsked](TfrmSelectDepth &d) {
    ++axisAsked;
    (d.BitBtn1())->click();
  });
  // Meant for the error list alone, so dialogs with another object name are left as they are.
  modal.on<QDialog>([&](QDialog &d) {
    if (d.objectName() != QLatin1String("ErrorListDlg"))
      return;
    auto *list = d.findChild<QListWidget *>(QStringLiteral("ErrorList"));
    for (int i = 0; list && i < list->count(); ++i) {
      errorLines << list->item(i)->text();
      // The log marks this error with a leading exclamation mark. The list shows the text without
      // it and keeps the highlight as a flag in the item's data.
      if (list->item(i)->text() == QLatin1String("Open file error."))
        errorHighlighted = list->item(i)->data(Qt::UserRole).toBool();
    }
    d.reject();
  });
  EXPECT_TRUE(RunMacroM5(*GlobalTest));

  // Four files are selected but the question comes three times: the cut file fails to open before
  // the axis is asked for.
  EXPECT_EQ(axisAsked, 3);
  EXPECT_TRUE(errorLines.contains(QStringLiteral("Open file error."))) << errorLines.join('\n').toStdString();
  EXPECT_TRUE(errorHighlighted);
  EXPECT_EQ(lastMessage(), QStringLiteral("Macro M5 finished"));
  ASSERT_FALSE(answers.progress.isEmpty());
  EXPECT_EQ(answers.progress.front(), QStringLiteral("Wait for macro"));
  // The progress texts name the file being worked on, including the one that then fails.
  EXPECT_TRUE(answers.progress.contains(source + QStringLiteral("/cut.gef")));
  for (const QString &name : real)
    EXPECT_TRUE(QFile::exists(target + u'/' + QFileInfo(name).completeBaseName() + QStringLiteral(".xcpd")));
  for (const auto &[name, content] : before)
    EXPECT_EQ(FileBytes(source + u'/' + name), content) << name.toStdString();
}

// Checks what happens when an output already exists and the user is to give another name but
// closes the file dialog instead.
TEST_F(Macro5Dialog, SaveWithDifferentNameOffersTheOutputsExtensionAndCancelSkips)
{
  ASSERT_TRUE(
      QFile::copy(testData(u"/real/gef/cpt.gef"), source + QStringLiteral("/cpt.gef")));
  // The name the run would use for cpt.gef is taken in advance, with contents that would show any
  // overwriting.
  QFile existing(target + QStringLiteral("/cpt.xcpd"));
  ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
  existing.write("kept");
  existing.close();

  ModalAnswers modal;
  QStringList filters;
  QString suffix;
  // Records what the dialog offers and then cancels it, which the run must treat as the user
  // skipping this file.
  modal.on<QFileDialog>([&](QFileDialog &d) {
    filters = d.nameFilters();
    suffix = d.defaultSuffix();
    d.reject();
  });
  // Closes the other dialogs the run may open, so that none is left waiting for an answer.
  modal.on<QDialog>([](QDialog &d) { d.reject(); });

  TMacro5Dlg dlg(*GlobalTest);
  chooseType(dlg, QStringLiteral("GEF"));
  (Child<QPushButton>(dlg, "btnAddAll"))->click();
  Child<QCheckBox>(dlg, "cbDontClassify")->setChecked(true);
  clickRadio(dlg, "rgSaving", 2);
  execute(dlg);
  ASSERT_EQ(dlg.result(), QDialog::Accepted) << lastMessage().toStdString();
  // Accepting the dialog does not start the batch. It is started here directly, which keeps the
  // dialog and its log at hand for the checks.
  dlg.Execute();

  EXPECT_EQ(filters, QStringList{"Pentara file (*.XCPD)"});
  EXPECT_EQ(suffix, QStringLiteral("xcpd"));
  EXPECT_TRUE(dlg.ListaKom.contains(QStringLiteral("!Destination file exists. User skip save file.")))
      << dlg.ListaKom.join('\n').toStdString();
  EXPECT_EQ(FileBytes(target + QStringLiteral("/cpt.xcpd")), QByteArray("kept"));
}

// Changes choices and then cancels: the call must return false, with no progress shown and nothing
// written to the target folder.
TEST_F(Macro5Dialog, CancelRunsNothingAndKeepsTheSettings)
{
  touch({"a.gef"});
  // Set to 1 because the dialog is then switched to 0; with equal values a wrongly stored choice
  // would go unnoticed. The axis is moved from 0 to 1 for the same reason.
  Macro5IniSettings().FileOverwrite = 1;
  ModalAnswers modal;
  modal.on<TMacro5Dlg>([](TMacro5Dlg &d) {
    chooseType(d, QStringLiteral("GEF"));
    (Child<QPushButton>(d, "btnAddAll"))->click();
    clickRadio(d, "rgSaving", 0);
    clickRadio(d, "rgVerticalAxis", 1);
    (Child<QPushButton>(d, "btnCancel"))->click();
  });
  EXPECT_FALSE(RunMacroM5(*GlobalTest));
  EXPECT_EQ(Macro5IniSettings().FileOverwrite, 1);
  EXPECT_EQ(Macro5Settings().VerticalAxisMode, 0);
  EXPECT_TRUE(answers.progress.isEmpty());
  EXPECT_TRUE(QDir(target).isEmpty());
}

TEST_F(Macro5Dialog, PredrilledFilesAskTheFirstLayerDensityThroughTheDataForm)
{
  // A real test saved in the program's own format with 1.5 m predrilled.
  {
    // This object serves just to prepare the file. The batch loads it afresh into the global test,
    // so the density can come from nowhere but the answer given later.
    TDaneSondowania pre;
    QString folder;
    ASSERT_TRUE(
        LoadTestFile(pre, ffGEF1_0_0, testData(u"/real/gef/cpt.gef"), false, folder));
    pre.SetHeaderNative(104, 1.5);
    pre.FileName = source + QStringLiteral("/pre.xcpd");
    ASSERT_TRUE(SaveTestFile(pre, cpdXML));
  }

  TMacro5Dlg dlg(*GlobalTest);
  chooseType(dlg, QStringLiteral("Pentara files"));
  (Child<QPushButton>(dlg, "btnAddAll"))->click();
  Child<QCheckBox>(dlg, "cbDontClassify")->setChecked(true);
  execute(dlg);
  ASSERT_EQ(dlg.result(), QDialog::Accepted) << lastMessage().toStdString();
  // Queued after the dialog was accepted and before the batch starts, since it is the batch that
  // asks for the density while working on the file.
  answers.queueText(QStringLiteral("18.5"));
  dlg.Execute();
  ASSERT_TRUE(answers.prompts.contains(QStringLiteral("First layer density")))
      << dlg.ListaKom.join('\n').toStdString();
  // The global test still holds the file after the run, so the density typed can be read from it
  // directly.
  EXPECT_NEAR(GlobalTest->GetValue(65, Macro5IniSettings().FirstLayerValue), 18.5, 1e-9);
}

// The buttons of other parts' forms open them over no test; the thickness typed goes to the
// settings before them and comes back after.
TEST_F(Macro5Dialog, FormsOfOtherPartsOpenWithoutATest)
{
  ASSERT_NE(ListaKlasyfikacji, nullptr);
  ASSERT_GT(ListaKlasyfikacji->Count(), 1);
  Macro5IniSettings().MinimumLayerUnit = 1; // feet
  TMacro5Dlg dlg(*GlobalTest);
  auto *dontClassify = Child<QCheckBox>(dlg, "cbDontClassify");
  auto *selectClassification = Child<QPushButton>(dlg, "btnSelectClassification");
  auto *selectEvaluations = Child<QPushButton>(dlg, "btnSelectEvaluations");
  // Without classification there is nothing to choose, so both buttons are disabled; clearing the
  // box brings the classification button back.
  dontClassify->setChecked(true);
  EXPECT_FALSE(selectClassification->isEnabled());
  EXPECT_FALSE(selectEvaluations->isEnabled());
  dontClassify->setChecked(false);
  EXPECT_TRUE(selectClassification->isEnabled());

  Child<QLineEdit>(dlg, "edMinimumLayer")->setText(QStringLiteral("0.5"));
  double storedBefore = NAN;
  QString picked;
  WhenShown<TKlasyfikujDlg>([&](TKlasyfikujDlg &chooser) {
    // Read while the chooser is open, to show that the typed 0.5 ft had already been stored as
    // 0.1524 m before the other form appeared.
    storedBefore = Macro5IniSettings().MinimumLayer;
    QComboBox *methods = chooser.Methods();
    // Takes an entry other than the current one, 2 if 1 is chosen and 1 otherwise, so that a pick
    // which is not kept shows up.
    methods->setCurrentIndex(methods->currentIndex() == 1 ? 2 : 1);
    picked = methods->currentText();
    chooser.CloseButton()->click();
  });
  selectClassification->click();
  EXPECT_NEAR(storedBefore, 0.1524, 1e-12);
  ASSERT_FALSE(picked.isEmpty());
  EXPECT_EQ(ListaKlasyfikacji->NazwaWybranejMetody(), picked) << "the chooser without a test keeps its pick";
  EXPECT_EQ(Child<QLineEdit>(dlg, "edClassification")->text(), picked);
  // The thickness comes back from the settings in feet, so the field reads the same as before the
  // chooser was opened.
  EXPECT_EQ(Child<QLineEdit>(dlg, "edMinimumLayer")->text(), QStringLiteral("0.5"));

  int evaluations = 0;
  WhenShown<TOceniajDlg>([&](TOceniajDlg &form) {
    ++evaluations;
    form.reject();
  });
  selectEvaluations->click();
  EXPECT_EQ(evaluations, 1);

  // Ticking "Macro 4" opens its settings; clearing it opens nothing.
  int depthCorrection = 0;
  // Registered once but covering both changes of the box: ticking must open the form and clearing
  // must not, so the count ends at 1.
  WhenShown<TMacro4Dlg>([&](TMacro4Dlg &form) {
    ++depthCorrection;
    form.reject();
  });
  Child<QCheckBox>(dlg, "cbMacro4")->setChecked(true);
  Child<QCheckBox>(dlg, "cbMacro4")->setChecked(false);
  EXPECT_EQ(depthCorrection, 1);

  int zeroSpikes = 0;
  WhenShown<TRedNullDlg>([&](TRedNullDlg &form) {
    ++zeroSpikes;
    form.reject();
  });
  Child<QPushButton>(dlg, "btnZeroSpikesSettings")->click();
  EXPECT_EQ(zeroSpikes, 1);
  // Opening these forms without a test loaded must not lead to a message.
  EXPECT_TRUE(answers.shown.empty());
}
