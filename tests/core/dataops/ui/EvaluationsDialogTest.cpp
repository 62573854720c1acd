// "Evaluations" and "Evaluation options", driven through their widgets over the program's list of
// evaluations.
#include "EvaluationsDialog.h"
#include "DialogAnswers.h"
#include "EvaluationOptionsDialog.h"

#include "Classification.h"
#include "ColumnsShown.h"
#include "EvalTestSupport.h"
#include "Evaluations.h"
#include "GlobalObjects.h"
#include "InterpretationRun.h"
#include "ListaKlasyfikacji.h"
#include "SoilBar.h"
#include "UserInteraction.h"
#include "WidgetTestApp.h"

#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace evaltest;

namespace
{

// Puts a list of evaluations of its own in the global ListaOcen for the length of each test, since
// ShowEvaluations and ShowEvaluationOptions are given no list by the caller. The configuration
// file lies in a temporary directory, so OK in the options form writes there.
class EvaluationsForms : public ::testing::Test
{
protected:
  void SetUp() override
  {
    WidgetTestApp();
    // Method 2 is the chosen one throughout: the tests set and read evaluation settings through
    // GetClassificationSettings(method(2)), which must be the method the forms work with.
    methods().SetWybranaMetoda(method(2));
    evals.SetEvalList();
    evals.ConfigFile = dir.filePath("CPTEvaluations.cfg");
    previousEvals = ListaOcen;
    ListaOcen = &evals;
    // Every test starts with nothing selected, whatever SetEvalList leaves, so a tick seen later
    // comes from the test itself.
    for (int i = 0; i < evals.Count(); ++i)
      evals.Get(i)->Selected = false;
  }
  void TearDown() override
  {
    // The global pointer is put back here because evals, a member, is destroyed right after and
    // would leave it dangling.
    ListaOcen = previousEvals;
    InterpretationSwitches() = savedSwitches;
  }
  // Turns an evaluation number into its index in the list, which the tests also use as the row in
  // both forms; this holds while the forms list evaluations in list order. An unknown number gives
  // -1.
  int rowOf(int number) const
  {
    for (int i = 0; i < evals.Count(); ++i)
      if (evals.Get(i)->Number == number)
        return i;
    return -1;
  }
  // Reads the tick in the widget. Before OK it can differ from Selected in the list, which
  // selection() reads.
  static bool ticked(TOceniajDlg &dialog, int row)
  {
    return dialog.Evaluations()->item(row)->checkState() == Qt::Checked;
  }
  // The flags in list order, so two calls can be compared with == to show that no evaluation
  // changed.
  std::vector<bool> selection() const
  {
    std::vector<bool> flags;
    for (int i = 0; i < evals.Count(); ++i)
      flags.push_back(evals.Get(i)->Selected);
    return flags;
  }

  QTemporaryDir dir;
  TListaOcen evals;
  TListaOcen *previousEvals = nullptr;
  // Copied while the fixture is constructed, before SetUp or a test body can alter the switches;
  // TearDown writes it back.
  TInterpretationSwitches savedSwitches = InterpretationSwitches();
  ui::ScriptedInteraction answers;
  // Declared after answers, so it is destroyed first and never outlives the object it points to.
  ui::ScopedInteraction scope{&answers};
};

TEST_F(EvaluationsForms, TickingEvaluation4TicksItsRequiredChain)
{
  auto *e4 = static_cast<TEval4 *>(evals.GetByEvalNumber(4));
  ASSERT_NE(e4, nullptr);
  // With its source set to evaluation 41, evaluation 4 depends on 41, and this is the chain the
  // dialog has to follow.
  e4->SetNkSource(nkFromEval41);
  const int row4 = rowOf(4), row41 = rowOf(41);
  ASSERT_GE(row41, 0);
  bool chained = false;
  // The handler has to be registered first: ShowEvaluations returns only once the dialog has been
  // closed, and the handler is what closes it.
  WhenShown<TOceniajDlg>([&](TOceniajDlg &dialog) {
    EXPECT_FALSE(ticked(dialog, row41));
    dialog.Evaluations()->item(row4)->setCheckState(Qt::Checked);
    // Read before OK is clicked, so it proves that the tick on 4 itself brings 41 along, not the
    // acceptance.
    chained = ticked(dialog, row41);
    dialog.OKButton()->click();
  });
  EXPECT_TRUE(ShowEvaluations(nullptr));
  EXPECT_TRUE(chained);
  EXPECT_TRUE(e4->Selected);
  EXPECT_TRUE(evals.GetByEvalNumber(41)->Selected);
}

TEST_F(EvaluationsForms, RefusedOkKeepsEverySelectionAndCancelAppliesNothing)
{
  auto test = makeTest({1.0, 1.5, 2.0});
  classify(*test, 2, {{1.0, 2.0, 3}});
  const int row7 = rowOf(7), row8 = rowOf(8);
  // The order matters. If OK stored rows one after another, row 7 would already be cleared when
  // row 8 is refused, and the comparison with `before` would catch it.
  ASSERT_LT(row7, row8);
  // One evaluation starts selected, so the dialog has a pending change in each direction: 7 is
  // switched off and 8 on.
  evals.Get(row7)->Selected = true;
  InterpretationSwitches().SelectedInternalMethod = ieNone;
  const std::vector<bool> before = selection();
  bool stayedOpen = false;
  int currentRow = -1;
  bool robertsonChosen = false;
  WhenShown<TOceniajDlg>([&](TOceniajDlg &dialog) {
    EXPECT_FALSE(dialog.ExternalParameters()->isVisibleTo(&dialog));
    EXPECT_FALSE(dialog.InternalSettingsButton()->isEnabled());
    dialog.Evaluations()->item(row7)->setCheckState(Qt::Unchecked);
    dialog.Evaluations()->item(row8)->setCheckState(Qt::Checked);
    dialog.Internal2()->click();
    // Taken as the sign that Internal2 took effect: its settings button comes alive while
    // Internal11, which belongs to the other choice, is disabled.
    robertsonChosen = dialog.InternalSettingsButton()->isEnabled() && !dialog.Internal11()->isEnabled();
    dialog.OKButton()->click();
    // The refusal happens inside the click, so visibility and the current row are read straight
    // after it, before reject() closes the dialog.
    stayedOpen = dialog.isVisible();
    currentRow = dialog.Evaluations()->currentRow();
    dialog.reject();
  });
  EXPECT_FALSE(ShowEvaluations(test.get()));
  EXPECT_TRUE(stayedOpen);
  EXPECT_TRUE(robertsonChosen);
  EXPECT_EQ(currentRow, row8);
  ASSERT_FALSE(answers.shown.empty());
  EXPECT_EQ(answers.shown.back().text,
            "Interpretation of N60 is available only for 'Robertson 1986' and 'Robertson 1986 [b]'.");
  EXPECT_EQ(selection(), before);
  EXPECT_EQ(InterpretationSwitches().SelectedInternalMethod, ieNone);

  // OK that passes applies the rows and the internal choice.
  WhenShown<TOceniajDlg>([&](TOceniajDlg &dialog) {
    // The list still has 7 selected after the cancelled round, so the reopened dialog must show it
    // ticked.
    EXPECT_TRUE(ticked(dialog, row7));
    dialog.Evaluations()->item(row7)->setCheckState(Qt::Unchecked);
    dialog.Internal1()->click();
    dialog.Internal12()->click();
    dialog.OKButton()->click();
  });
  EXPECT_TRUE(ShowEvaluations(test.get()));
  EXPECT_FALSE(evals.Get(row7)->Selected);
  EXPECT_EQ(InterpretationSwitches().SelectedInternalMethod, ieNewZealand);
}

TEST_F(EvaluationsForms, OkRefusedByTheParameterCheckKeepsEverySelection)
{
  auto test = makeTest({1.0, 1.5, 2.0});
  classify(*test, 2, {{1.0, 2.0, 3}});
  // An evaluation that needs a soil parameter and applies to no soil fails the check.
  int needing = -1;
  // Stops at the first match. Evaluation 4 is passed over because it can tick others with it, and
  // 8 because it has a refusal of its own; either could hide the message expected here.
  for (int i = 0; i < evals.Count() && needing < 0; ++i)
    if (evals.Get(i)->NeedParameter() && evals.Get(i)->Number != 4 && evals.Get(i)->Number != 8)
      needing = i;
  ASSERT_GE(needing, 0);
  evals.Get(needing)->GetClassificationSettings(method(2))->CalculationMode = evcmUnknown;
  const int kept = rowOf(7);
  // Were both the same row, the untick and the tick below would cancel out.
  ASSERT_NE(kept, needing);
  evals.Get(kept)->Selected = true;
  InterpretationSwitches().SelectedInternalMethod = ieNone;
  const std::vector<bool> before = selection();
  bool stayedOpen = false;
  WhenShown<TOceniajDlg>([&](TOceniajDlg &dialog) {
    dialog.Evaluations()->item(kept)->setCheckState(Qt::Unchecked);
    dialog.Evaluations()->item(needing)->setCheckState(Qt::Checked);
    // The internal choice is changed as well, so the refused OK has a pending switch to leave
    // alone: SelectedInternalMethod must still be ieNone at the end.
    dialog.Internal1()->click();
    dialog.Internal11()->click();
    dialog.OKButton()->click();
    stayedOpen = dialog.isVisible();
    dialog.reject();
  });
  EXPECT_FALSE(ShowEvaluations(test.get()));
  EXPECT_TRUE(stayedOpen);
  ASSERT_FALSE(answers.shown.empty());
  EXPECT_EQ(answers.shown.back().text, "Set evaluation parameters for " + evals.Get(needing)->EvalName);
  EXPECT_EQ(selection(), before);
  EXPECT_EQ(InterpretationSwitches().SelectedInternalMethod, ieNone);
}

TEST_F(EvaluationsForms, MissingOrDamagedEvaluationPictureShowsNothing)
{
  QFile damaged(dir.filePath("Eval7.jpg"));
  ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
  // The file starts as a JPEG does but holds no image, so it exists and opens yet cannot be loaded
  // as a picture.
  damaged.write("\xff\xd8 broken");
  damaged.close();
  EXPECT_FALSE(TOcenaInfoDlg(damaged.fileName()).HasPicture());
  // There is no handler to close a form here, so both calls must return by themselves; a dialog
  // waiting for the user would hang the test.
  ShowEvaluationInfo(9999, false);
  ShowEvaluationInfo(9999, true);
}

TEST_F(EvaluationsForms, OptionsOpenShowingEveryColumn)
{
  TOcenaOpcjeDlg dialog;
  dialog.show();
  // Pending layout events must run first, or the column widths would be measured before the grid
  // has its final size.
  QCoreApplication::processEvents();
  EXPECT_GT(dialog.Grid()->rowCount(), 0);
  EXPECT_TRUE(AllColumnsShown(dialog.Grid())) << dialog.width() << "x" << dialog.height();
}

TEST_F(EvaluationsForms, OptionsEditThroughCheckListsAndOkWritesTheConfiguration)
{
  const int row = rowOf(7);
  TEval *eval = evals.Get(row);
  bool hiddenButtons = false;
  QString edited;
  WhenShown<TOcenaOpcjeDlg>([&](TOcenaOpcjeDlg &dialog) {
    hiddenButtons =
        !dialog.SoilsButton()->isVisibleTo(&dialog) && !dialog.ListingButton()->isVisibleTo(&dialog);
    QTableWidget *grid = dialog.Grid();
    // The check list reads the cell, and its ticks become the cell text.
    grid->item(row, TOcenaOpcjeDlg::colSoils)->setText("[3,5]");
    const QModelIndex index = grid->model()->index(row, TOcenaOpcjeDlg::colSoils);
    // The delegate is driven by hand through the steps a view takes: create the editor, load it
    // from the cell, write it back. No mouse or keyboard focus is needed.
    QAbstractItemDelegate *delegate = grid->itemDelegateForColumn(TOcenaOpcjeDlg::colSoils);
    QWidget *editor = delegate->createEditor(grid->viewport(), QStyleOptionViewItem(), index);
    delegate->setEditorData(editor, index);
    // The cast relies on the delegate of the soils column creating a QListWidget.
    auto *list = static_cast<QListWidget *>(editor);
    QStringList tickedSoils;
    for (int i = 0; i < list->count(); ++i)
      if (list->item(i)->checkState() == Qt::Checked)
        tickedSoils << list->item(i)->data(Qt::UserRole).toString();
    EXPECT_EQ(tickedSoils, QStringList({"3", "5"}));
    // Items are found by the number stored under Qt::UserRole, not by position. Unticking 3 and
    // ticking 4 turns "[3,5]" into "[4,5]".
    for (int i = 0; i < list->count(); ++i)
      if (list->item(i)->data(Qt::UserRole).toString() == "3")
        list->item(i)->setCheckState(Qt::Unchecked);
      else if (list->item(i)->data(Qt::UserRole).toString() == "4")
        list->item(i)->setCheckState(Qt::Checked);
    delegate->setModelData(editor, grid->model(), index);
    // No view took charge of this editor, so the test deletes it itself once its data is written
    // back.
    delete editor;
    edited = grid->item(row, TOcenaOpcjeDlg::colSoils)->text();
    grid->item(row, TOcenaOpcjeDlg::colTypes)->setText("[f,c]");
    // Index 1 of the combo box is stored as CalculationMode 2, as compared below.
    static_cast<QComboBox *>(grid->cellWidget(row, TOcenaOpcjeDlg::colMode))->setCurrentIndex(1);
    dialog.BtnOkClick();
  });
  EXPECT_TRUE(ShowEvaluationOptions());
  EXPECT_TRUE(hiddenButtons);
  EXPECT_EQ(edited, "[4,5]");
  // The same pointer is read again after the cancelled round, so that check also sees changes made
  // in place.
  const TEvalConfigurationForClassification *config = eval->GetClassificationSettings(method(2));
  EXPECT_EQ(config->ValidSoilNumbers, (std::vector<int>{4, 5}));
  EXPECT_EQ(config->ValidSoilTypes, (std::vector<TSoilTypeValue>{stFine, stCoarse}));
  EXPECT_EQ(int(config->CalculationMode), 2);
  EXPECT_EQ(answers.shown.back().text, "Physical values table. Configuration file will be updated.");
  EXPECT_TRUE(QFile::exists(evals.ConfigFile));

  // Cancel leaves the configuration and the file as they were.
  QFile file(evals.ConfigFile);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The bytes written by OK are kept, so that a rewrite by Cancel with other content is noticed,
  // not just a missing file.
  const QByteArray written = file.readAll();
  file.close();
  WhenShown<TOcenaOpcjeDlg>([&](TOcenaOpcjeDlg &dialog) {
    dialog.Grid()->item(row, TOcenaOpcjeDlg::colSoils)->setText("[1]");
    dialog.reject();
  });
  EXPECT_FALSE(ShowEvaluationOptions());
  EXPECT_EQ(config->ValidSoilNumbers, (std::vector<int>{4, 5}));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), written);
}

} // namespace
