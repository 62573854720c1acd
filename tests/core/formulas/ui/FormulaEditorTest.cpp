/*
 * Drives the formula editor form with simulated clicks, keys and drops, then checks its widgets,
 * the formula being edited, the global formula list and the saved file. The fixture starts the
 * program, defines user channel 201 and shows a fresh editor before a test body runs. Tests that
 * run a formula load three readings and type an expression, so results such as 2, 4 and 6 can be
 * checked by hand. Dialog handlers and queued answers have to be in place before the click that
 * needs them, because the click returns after the dialog has closed.
 */
#include "FormulaEditor.h"
#include "FormulaRangesFrame.h"
#include "FormulaUiFixture.h"

#include "ConditionalFormula.h"
#include "ConfigFolder.h"
#include "DaneSondowania.h"
#include "ErrorListHook.h"
#include "FormulaList.h"
#include "Kanal.h"
#include "ListaKlasyfikacji.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDropEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <cmath>

namespace
{

class FormulaEditor : public FormulaForms
{
protected:
  void SetUp() override
  {
    FormulaForms::SetUp();
    // A failed ASSERT in the base SetUp leaves that function but not this one, so without this
    // check the lines below would use global objects that may be null.
    if (HasFatalFailure())
      return;
    // Defined before the editor is built, so the form finds channel 201 whenever it reads the
    // channels; ChooseDestination(201) depends on it.
    DefineUserChannel(201, 1);
    editor = std::make_unique<TfrmFormulyWarunkowe>(nullptr);
    editor->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
  }
  void TearDown() override
  {
    // The editor works on the program's global objects, so it is destroyed before the base class
    // shuts the program down. Left to the member destructor, it would outlive them.
    editor.reset();
    FormulaForms::TearDown();
  }

  // Gives null when the current page is not a formula frame; TypeExpression checks for that, the
  // other callers use the result directly.
  TframeFormulas *VisibleFrame() const
  {
    return dynamic_cast<TframeFormulas *>(editor->lPages->currentWidget());
  }
  void TypeExpression(const QString &text)
  {
    TframeFormulas *frame = VisibleFrame();
    ASSERT_NE(frame, nullptr);
    // Column 2 holds the expression. The cell has to be current first, because the line edit above
    // the grid writes into the current cell.
    frame->Grid()->setCurrentCell(0, 2);
    frame->CellEditor()->clear();
    QTest::keyClicks(frame->CellEditor(), text);
  }
  void ChooseDestination(int channel)
  {
    // The lookup goes by the channel number stored with the entry, not by its caption, and yields
    // -1 when the channel is not offered.
    const int index = editor->cbDestination->findData(channel);
    ASSERT_GE(index, 0);
    editor->cbDestination->setCurrentIndex(index);
  }
  // A test of three readings with cone resistance 1, 2 and 3 as the current test.
  void LoadTest()
  {
    GlobalTest->FileName = dir.filePath(QStringLiteral("t.cpt"));
    // The count is set before any value is written, so that indexes 0 to 2 exist. The depths
    // become 0.1, 0.2 and 0.3.
    GlobalTest->SetCount(3);
    TKanal *qc = GlobalTest->NewChannel(1);
    for (int i = 0; i < 3; ++i) {
      GlobalTest->Glebokosc()->SetValue(i, 0.1 * (i + 1));
      qc->SetValue(i, i + 1.0);
    }
  }
  // Expressions are built from the configured variable name of channel 1, so the tests do not
  // depend on its spelling.
  QString Qc() const { return Channel(1)->Variable; }

  std::unique_ptr<TfrmFormulyWarunkowe> editor;
};

TEST_F(FormulaEditor, SoilGroupsTakeTheirSoilsOutOfTheOfferAndGiveThemBack)
{
  const int robertson = editor->cbClassGroup->findText(QStringLiteral("Robertson 1990"));
  // Index 0 is the entry used while classification is ignored, and -1 means not found, so a real
  // classification has to be above 0.
  ASSERT_GT(robertson, 0);
  // The editor opens with this box ticked and the classification list disabled; the click unticks
  // it.
  QTest::mouseClick(editor->cbIgnoreClass, Qt::LeftButton);
  editor->cbClassGroup->setCurrentIndex(robertson);
  ASSERT_TRUE(editor->btnAddSoilGroup->isEnabled());
  // Reads the editor's list anew at each call, so the same check serves before the group is added,
  // after it and after its deletion.
  auto offered = [this](int soil) {
    for (const TAvailableSoil &s : editor->AvailableSoils)
      if (s.number == soil)
        return true;
    return false;
  };
  ASSERT_TRUE(offered(2) && offered(5));

  WhenModal([](QDialog *d) {
    auto *soils = d->findChild<QListWidget *>(QStringLiteral("lbSoils"));
    // The comma and blank belong to the prefix, so "2, " does not match an entry that starts with
    // "20, ".
    for (int i = 0; i < soils->count(); ++i)
      if (soils->item(i)->text().startsWith(QLatin1String("2, ")) ||
          soils->item(i)->text().startsWith(QLatin1String("5, ")))
        soils->item(i)->setCheckState(Qt::Checked);
    d->accept();
  });
  QTest::mouseClick(editor->btnAddSoilGroup, Qt::LeftButton);
  ASSERT_EQ(editor->lbSoilGroups->count(), 1);
  EXPECT_FALSE(offered(2));
  EXPECT_FALSE(offered(5));
  EXPECT_TRUE(offered(3));
  ASSERT_NE(editor->SelectedSoilGroup, nullptr);
  EXPECT_EQ(editor->SelectedSoilGroup->SoilList, (std::vector<int>{2, 5}));
  // The visible frame has to follow the selected group, since the rows it checks are written into
  // that group.
  EXPECT_EQ(VisibleFrame()->SoilGroup, editor->SelectedSoilGroup);

  answers.queueAnswer(ui::Yes);
  QTest::mouseClick(editor->btnDelSoilGroup, Qt::LeftButton);
  EXPECT_EQ(editor->lbSoilGroups->count(), 0);
  EXPECT_TRUE(offered(2));
  EXPECT_TRUE(offered(5));
  // Having one message for the whole test also shows that adding the group raised none.
  EXPECT_EQ(shownTexts(), QStringList{"Are you sure?"});
}

TEST_F(FormulaEditor, TheIgnoreEntryOffersNoSoils)
{
  EXPECT_TRUE(editor->cbIgnoreClass->isChecked());
  EXPECT_FALSE(editor->cbClassGroup->isEnabled());
  EXPECT_EQ(editor->cbClassGroup->currentIndex(), 0);
  EXPECT_FALSE(editor->btnAddSoilGroup->isEnabled());
  EXPECT_FALSE(editor->btnDelSoilGroup->isEnabled());
  // One group is listed even while classification is ignored, so the formula still has a place for
  // its ranges.
  EXPECT_EQ(editor->lbSoilGroups->count(), 1);
  // Unticking moves the list from entry 0 to entry 1, the first real classification, and enables
  // it.
  QTest::mouseClick(editor->cbIgnoreClass, Qt::LeftButton);
  EXPECT_EQ(editor->cbClassGroup->currentIndex(), 1);
  EXPECT_TRUE(editor->cbClassGroup->isEnabled());
}

TEST_F(FormulaEditor, RunWithoutDestinationWritesNothing)
{
  LoadTest();
  TypeExpression(Qc() + QStringLiteral("*2"));
  // This entry stands for no existing channel, so the run has to stop with a message before it
  // creates channel 201.
  editor->cbDestination->setCurrentIndex(editor->cbDestination->findText(QStringLiteral("Define new ...")));
  QTest::mouseClick(editor->btnRun, Qt::LeftButton);
  EXPECT_EQ(shownTexts(), QStringList{"Please select destination channel."});
  EXPECT_EQ(GlobalTest->GetChannel(201), nullptr);
}

TEST_F(FormulaEditor, RunWritesTheDestinationChannelAndRunExitStaysOpenAfterAFailure)
{
  LoadTest();
  ChooseDestination(201);
  TypeExpression(Qc() + QStringLiteral("*2"));
  QTest::mouseClick(editor->btnRun, Qt::LeftButton);
  const TKanal *written = GlobalTest->GetChannel(201);
  ASSERT_NE(written, nullptr);
  for (int i = 0; i < 3; ++i)
    EXPECT_DOUBLE_EQ(written->Get(i), 2.0 * (i + 1));
  EXPECT_EQ(GlobalFormulaList->Count(), 0) << "a run does not save";

  // Earlier messages are dropped so that front() below is the first one of the second run.
  answers.shown.clear();
  TypeExpression(QStringLiteral("nothing*2"));
  QTest::mouseClick(editor->btnRunExit, Qt::LeftButton);
  EXPECT_TRUE(editor->isVisible());
  // accept() would have set the result to 1; a failed run must leave the dialog open with its
  // expression.
  EXPECT_EQ(editor->result(), 0);
  ASSERT_FALSE(shownTexts().isEmpty());
  EXPECT_EQ(shownTexts().front(), "Formula \"nothing*2\" contains an unknown symbol or function.");
}

TEST_F(FormulaEditor, SaveOnANewCopyAsksForANameAndTheFileReloadsEqual)
{
  ChooseDestination(201);
  // A reference channel is needed for the bounds to count; without one the frame keeps a single
  // row with locked bounds.
  editor->cbChannels->setCurrentIndex(editor->cbChannels->findData(1));
  TframeFormulas *frame = VisibleFrame();
  frame->Grid()->setRowCount(0);
  frame->AddRow();
  frame->Grid()->setItem(0, 0, new QTableWidgetItem(QStringLiteral("0")));
  frame->Grid()->setItem(0, 1, new QTableWidgetItem(QStringLiteral("1.127")));
  frame->Grid()->setItem(0, 2, new QTableWidgetItem(Qc() + QStringLiteral("*2")));

  WhenModal([](QDialog *d) {
    auto *name = d->findChild<QLineEdit *>(QStringLiteral("edName"));
    name->clear();
    QTest::keyClicks(name, QStringLiteral("Double qc"));
    d->accept();
  });
  QTest::mouseClick(editor->btnSave, Qt::LeftButton);
  ASSERT_EQ(GlobalFormulaList->Count(), 1);
  // The editor works on its own copy, and the link tells a later save which list entry to update.
  EXPECT_EQ(editor->Formula->LinkedFormula, GlobalFormulaList->Get(0));
  EXPECT_EQ(editor->windowTitle(), "Formula Editor \"Double qc\"");

  // A separate list is filled from the file, so the checks below see what was written and not the
  // objects in memory.
  TFormulaList reloaded;
  ASSERT_TRUE(reloaded.LoadFromXML(FormulaFilePath(), false));
  ASSERT_EQ(reloaded.Count(), 1);
  const TConditionalFormula *f = reloaded.Get(0);
  EXPECT_EQ(f->Name, "Double qc");
  EXPECT_EQ(f->SelectedParameter(), 1);
  EXPECT_EQ(f->Destination.Number, 201);
  const TSoilsGroup *group = f->Classification.front()->SoilGroups.front().get();
  ASSERT_EQ(group->Ranges.Count(), 1);
  // Three decimals reveal rounding on the way to the file: two decimals would give 1.13.
  EXPECT_DOUBLE_EQ(group->Ranges.Get(0)->ValueTo(), 1.127);
  EXPECT_EQ(group->Ranges.Get(0)->Formula, Qc() + QStringLiteral("*2"));

  // Loaded again into a fresh editor, saved without a question.
  editor = std::make_unique<TfrmFormulyWarunkowe>(nullptr);
  editor->show();
  editor->cbFormulas->setCurrentIndex(0);
  QTest::mouseClick(editor->btnLoad, Qt::LeftButton);
  EXPECT_EQ(editor->cbChannels->currentData().toInt(), 1);
  EXPECT_EQ(editor->cbDestination->currentData().toInt(), 201);
  EXPECT_EQ(VisibleFrame()->Grid()->item(0, 1)->text(), "1.127");
  answers.shown.clear();
  QTest::mouseClick(editor->btnSave, Qt::LeftButton);
  EXPECT_TRUE(shownTexts().isEmpty());
  // Saving the linked formula updates its entry; a count of 2 would mean that a duplicate was
  // added.
  EXPECT_EQ(GlobalFormulaList->Count(), 1);
}

TEST_F(FormulaEditor, FunctionsDroppedOnTheGrid)
{
  TypeExpression(QStringLiteral("2*"));
  QTableWidget *grid = VisibleFrame()->Grid();
  auto drop = [grid](const QByteArray &function) {
    // The events keep just a pointer to this data. sendEvent delivers before it returns, so a
    // local object lives long enough.
    QMimeData data;
    data.setData(formuladrag::FunctionMime, function);
    const QPoint at = grid->visualRect(grid->model()->index(0, 2)).center();
    // The drag enters first: drops go to the widget that accepted the drag.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid->viewport(), &enter);
    QDropEvent event(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid->viewport(), &event);
  };
  // "2*" ends with an operator, so the function is appended without a question.
  drop("Pi");
  EXPECT_EQ(grid->item(0, 2)->text(), "2*Pi");

  TypeExpression(Qc());
  bool asked = false;
  WhenModal([&asked](QDialog *d) {
    asked = true;
    d->accept();
  });
  // The expression now ends with an operand, so an operator is asked for first. Accepting the
  // preselected one adds "+", and "Sin(x)" goes in without its placeholder as "Sin()".
  drop("Sin(x)");
  EXPECT_TRUE(asked);
  EXPECT_EQ(grid->item(0, 2)->text(), Qc() + QStringLiteral("+Sin()"));
}

} // namespace

namespace
{

TEST_F(FormulaEditor, ImportRangesTakesTheRowsOfAnotherFormula)
{
  auto other = std::make_unique<TConditionalFormula>();
  other->Name = QStringLiteral("Other");
  other->SetSelectedParameter(1);
  // A new formula already has one classification with one soil group and one range, so element 0
  // can be filled at once.
  TFormulaRange *range = other->Classification.front()->SoilGroups.front()->Ranges.Get(0);
  range->SetValueFrom(0);
  range->SetValueTo(2.5);
  range->Formula = QStringLiteral("fs");
  GlobalFormulaList->Add(std::move(other));

  editor->cbChannels->setCurrentIndex(editor->cbChannels->findData(1));
  TframeFormulas *frame = VisibleFrame();
  WhenModal([](QDialog *d) {
    auto *tree = d->findChild<QTreeWidget *>("treeRanges");
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), "(Current formula) ");
    // Ranges sit two levels below their formula. Item 0 is the formula in the editor, item 1 is
    // "Other".
    tree->setCurrentItem(tree->topLevelItem(1)->child(0)->child(0));
    d->accept();
  });
  QTest::mouseClick(frame->findChild<QToolButton *>("btnCopy"), Qt::LeftButton);
  // The imported row takes the place of the blank one; a count of 2 would mean it was appended.
  ASSERT_EQ(frame->Grid()->rowCount(), 1);
  EXPECT_EQ(frame->Grid()->item(0, 0)->text(), "0");
  EXPECT_EQ(frame->Grid()->item(0, 1)->text(), "2.5");
  EXPECT_EQ(frame->Grid()->item(0, 2)->text(), "fs");
}

TEST_F(FormulaEditor, AFailedRunShowsItsMessagesInTheErrorList)
{
  QStringList listed;
  // The hook replaces the real error list window and captures a local variable, so it has to be
  // cleared before the test ends.
  ErrorListDialog() = [&listed](const QStringList &lines) { listed = lines; };
  LoadTest();
  ChooseDestination(201);
  TypeExpression(Qc() + QStringLiteral("*("));
  answers.queueAnswer(ui::Yes); // use the doubtful expression anyway
  QTest::mouseClick(editor->btnRunExit, Qt::LeftButton);
  ErrorListDialog() = nullptr;
  EXPECT_TRUE(editor->isVisible());
  // The question about the doubtful expression is recorded as well, so the list is searched
  // instead of compared as a whole.
  EXPECT_TRUE(shownTexts().contains("Critical error occured during execution this formula."));
  EXPECT_FALSE(listed.isEmpty());
}

TEST_F(FormulaEditor, DepthAsReferenceIsKept)
{
  const int depth = editor->cbChannels->findData(0);
  // Depth carries the number 0, which is a valid reference and differs from -1, no reference. Its
  // position is above 0 because another entry comes first.
  ASSERT_GT(depth, 0);
  EXPECT_EQ(editor->cbChannels->itemText(depth), "Depth");
  editor->cbChannels->setCurrentIndex(depth);
  EXPECT_EQ(editor->Formula->SelectedParameter(), 0);
}

} // namespace
