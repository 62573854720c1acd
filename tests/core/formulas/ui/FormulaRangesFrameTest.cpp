/*
 * Tests the grid of ranges on its own, without the editor form around it. Rows typed through the
 * cell editor stay in the grid until CheckRanges sorts and validates them and, on success, writes
 * them into the soil group. The fixture supplies what the editor would: an interpreter that knows
 * qc and fs, a formula with reference parameter 1 and its first soil group. The remaining tests
 * cover locked bounds, dropped functions and the two editors showing the same text.
 */
#include "FormulaRangesFrame.h"
#include "FormulaUiFixture.h"

#include "ConditionalFormula.h"
#include "MathInterpreter.h"

#include <QLineEdit>
#include <QMimeData>
#include <QTableWidget>
#include <QTest>

namespace
{

struct Row {
  QString from, to, formula;
};

class RangesFrame : public FormulaForms
{
protected:
  void SetUp() override
  {
    FormulaForms::SetUp();
    // The base SetUp may have stopped at a failed ASSERT, which does not stop this function.
    if (HasFatalFailure())
      return;
    checker.SetCaseSensitiveSymbols(true);
    // An assignment makes the name known to the interpreter. Names not defined here, such as xyz
    // or QC, are reported as unknown.
    checker.ExecuteExpression(QStringLiteral("qc = 1"));
    checker.ExecuteExpression(QStringLiteral("fs = 1"));
    formula.SetSelectedParameter(1);
    // The group belongs to the formula; the fixture and the frame hold plain pointers to it.
    group = formula.Classification.front()->SoilGroups.front().get();
    frame = std::make_unique<TframeFormulas>(nullptr, &checker);
    frame->SoilGroup = group;
    // The frame is told the parameter separately; changing it in the formula alone does not lock
    // or unlock the bounds.
    frame->SetFormulaParameter(formula.SelectedParameter());
    frame->resize(700, 300);
    frame->show();
  }
  void TearDown() override
  {
    // The frame goes first, while the program is still running.
    frame.reset();
    FormulaForms::TearDown();
  }

  // Types the rows into the grid through the cell editor, as a user does.
  void Type(const std::vector<Row> &rows)
  {
    QTableWidget *grid = frame->Grid();
    grid->setRowCount(0);
    for (size_t r = 0; r < rows.size(); ++r) {
      frame->AddRow();
      const QString texts[3] = {rows[r].from, rows[r].to, rows[r].formula};
      for (int c = 0; c < 3; ++c) {
        // Making the cell current directs the cell editor to it; the keys then replace its old
        // text.
        grid->setCurrentCell(int(r), c);
        frame->CellEditor()->clear();
        QTest::keyClicks(frame->CellEditor(), texts[c]);
      }
    }
  }
  QString Cell(int row, int column) const
  {
    // A cell without an item reads as empty text.
    const QTableWidgetItem *item = frame->Grid()->item(row, column);
    return item ? item->text() : QString();
  }

  TMathInterpreter checker;
  TConditionalFormula formula;
  TSoilsGroup *group = nullptr;
  std::unique_ptr<TframeFormulas> frame;
};

TEST_F(RangesFrame, ChecksTheRowsAndWritesThemIntoTheGroup)
{
  struct Case {
    const char *name;
    std::vector<Row> rows;
    std::vector<ui::Button> replies;
    bool passes;
    QString message;
  };
  const std::vector<Case> cases = {
      {"touching", {{"0", "5", "qc*2"}, {"5", "10", "qc"}}, {}, true, {}},
      {"overlap", {{"0", "6", "qc"}, {"5", "10", "qc"}}, {}, false, "Ranges overlap. Lines 1 and 2"},
      {"unsorted", {{"5", "10", "fs"}, {"0", "5", "qc"}}, {}, true, {}},
      {"reversed", {{"10", "5", "qc"}}, {}, false, "Range check error in line 1"},
      {"no expression",
       {{"0", "5", "qc"}, {"5", "", ""}, {"5", "10", ""}},
       {},
       false,
       "Incomplete settings in line 2"},
      {"blank row dropped", {{"0", "5", "qc"}, {"", "", ""}, {"5", "10", "fs"}}, {}, true, {}},
      {"unknown",
       {{"0", "5", "xyz*2"}},
       {},
       false,
       "Formula \"xyz*2\" contains an unknown symbol or function."},
      // Names are compared exactly, as the run compares them.
      {"letter case",
       {{"0", "5", "QC*2"}},
       {},
       false,
       "Formula \"QC*2\" contains an unknown symbol or function."},
      {"doubtful, yes",
       {{"0", "5", "qc*("}},
       {ui::Yes},
       true,
       "Formula \"qc*(\" may be incorrect. Would you like to use it anyway?"},
      {"doubtful, no",
       {{"0", "5", "qc*("}},
       {ui::No},
       false,
       "Formula \"qc*(\" may be incorrect. Would you like to use it anyway?"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    answers.shown.clear();
    // The question comes up inside CheckRanges, so the replies are queued before it is called.
    for (ui::Button b : c.replies)
      answers.queueAnswer(b);
    Type(c.rows);
    EXPECT_EQ(frame->CheckRanges(), c.passes);
    const QStringList shown = shownTexts();
    if (c.message.isEmpty())
      EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
    else
      EXPECT_EQ(shown, QStringList{c.message});
  }
}

TEST_F(RangesFrame, SortsBeforeCheckingAndShowsTheSortedRows)
{
  Type({{"5", "10", "fs"}, {"0", "5", "qc"}});
  ASSERT_TRUE(frame->CheckRanges());
  EXPECT_EQ(Cell(0, 0), "0");
  EXPECT_EQ(Cell(1, 0), "5");
  // The group receives the rows in sorted order: qc for 0 to 5, then fs for 5 to 10.
  ASSERT_EQ(group->Ranges.Count(), 2);
  EXPECT_EQ(group->Ranges.Get(0)->Formula, "qc");
  EXPECT_EQ(group->Ranges.Get(1)->Formula, "fs");
}

// A bound is shown as the shortest text that reads back to it, so checking twice never rounds it.
TEST_F(RangesFrame, AnUntouchedBoundKeepsItsDecimals)
{
  Type({{"1.127", "2.5", "qc"}});
  ASSERT_TRUE(frame->CheckRanges());
  EXPECT_EQ(Cell(0, 0), "1.127");
  // The second check reads the text that the first one put back, so rounding in the display would
  // show up here.
  ASSERT_TRUE(frame->CheckRanges());
  EXPECT_DOUBLE_EQ(group->Ranges.Get(0)->ValueFrom(), 1.127);
}

TEST_F(RangesFrame, WithoutReferenceParameterOnlyTheFirstRowCounts)
{
  Type({{"0", "5", "qc"}, {"5", "10", "fs"}});
  formula.SetSelectedParameter(-1);
  // Passing -1 means no reference parameter: the grid is cut to its first row and the bounds can
  // no longer be edited.
  frame->SetFormulaParameter(-1);
  EXPECT_EQ(frame->Grid()->rowCount(), 1);
  EXPECT_FALSE(frame->Grid()->item(0, 0)->flags() & Qt::ItemIsEditable);
  frame->Grid()->setCurrentCell(0, 0);
  EXPECT_EQ(frame->Grid()->currentColumn(), 2) << "a bound cell cannot be selected";
  ASSERT_TRUE(frame->CheckRanges());
  ASSERT_EQ(group->Ranges.Count(), 1);
  EXPECT_EQ(group->Ranges.Get(0)->Formula, "qc");

  // The all-soils group may stay blank; any other group may not.
  frame->Grid()->item(0, 2)->setText(QString());
  EXPECT_TRUE(frame->CheckRanges());
  // An empty soil list stands for all soils. With soil 3 in it, the blank expression that has just
  // passed becomes an error.
  group->SoilList = {3};
  EXPECT_FALSE(frame->CheckRanges());
  EXPECT_EQ(shownTexts(), QStringList{"Incomplete settings."});
}

TEST_F(RangesFrame, DropsFunctionsOnRowsAndIntoTheCellEditor)
{
  Type({{"0", "5", "2*"}, {"5", "10", "qc"}});
  QMimeData pi;
  pi.setData(formuladrag::FunctionMime, "Pi");
  // "2*" ends with an operator, so no dialog appears; "qc" in row 1 does not, so the second drop
  // needs the handler below.
  frame->DropOnRow(0, pi);
  EXPECT_EQ(Cell(0, 2), "2*Pi");

  QMimeData sinus;
  sinus.setData(formuladrag::FunctionMime, "Sin(x)");
  WhenModal([](QDialog *d) { d->accept(); }); // "+ Add" is preselected
  frame->DropOnRow(1, sinus);
  EXPECT_EQ(Cell(1, 2), "qc+Sin()");

  frame->Grid()->setCurrentCell(0, 2);
  // A drop on the cell editor goes in at the cursor and adds no operator: "fs" before "2*Pi" gives
  // "fs2*Pi".
  frame->CellEditor()->setCursorPosition(0);
  QMimeData variable;
  variable.setData(formuladrag::VariableMime, "fs");
  frame->DropOnCellEditor(variable);
  EXPECT_EQ(Cell(0, 2), "fs2*Pi");
}

} // namespace

namespace
{

TEST_F(RangesFrame, BoundsTakeNumbersAndTheGridsEditorShowsAbove)
{
  Type({{"", "", ""}});
  QTableWidget *grid = frame->Grid();
  grid->setCurrentCell(0, 0);
  // The letters are refused and one decimal separator remains, shown as a point.
  QTest::keyClicks(frame->CellEditor(), QStringLiteral("1a,.5x"));
  EXPECT_EQ(Cell(0, 0), "1.5");

  grid->setCurrentCell(0, 2);
  grid->editItem(grid->item(0, 2));
  // The editor opened in the cell is a child of the viewport; the visible one is taken in case
  // others exist.
  QLineEdit *inCell = nullptr;
  for (QLineEdit *editor : grid->viewport()->findChildren<QLineEdit *>())
    if (editor->isVisible())
      inCell = editor;
  ASSERT_NE(inCell, nullptr);
  for (const QChar c : QStringLiteral("qc*3")) {
    // Moving to the end clears a selection as well, so the next key appends instead of replacing
    // text.
    inCell->end(false);
    QTest::keyClick(inCell, c.toLatin1());
  }
  EXPECT_EQ(inCell->text(), "qc*3");
  // Text typed in the cell has to appear in the line edit above the grid while editing is still
  // going on.
  EXPECT_EQ(frame->CellEditor()->text(), "qc*3");
}

} // namespace
