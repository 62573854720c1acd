/*
 * Tests the form that edits a CSV file before it is read into the current test. A file is written
 * to the test's folder and loaded; its lines become rows of a model whose cells are cut at the
 * separator, and the column layout in the global CSVSettings says which channel and unit a column
 * feeds. Confirm checks and reads the cells into GlobalTest, while reject leaves the test and the
 * column layout alone. The fixture therefore resets CSVSettings before each test.
 */
#include "CSVEditForm.h"
#include "FormsFixture.h"

#include "CSVTextFile.h"
#include "DaneSondowania.h"
#include "ImportExportSettings.h"
#include "ImportMappingLists.h"
#include "Kanal.h"
#include "TestFileLoader.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>

#include <cmath>

namespace
{

// The layout set up here fits the sample texts of the tests: depth, one channel and an unused
// column, separated by semicolons, with one heading line.
class CSVEditForm : public FormsFixture
{
protected:
  void SetUp() override
  {
    FormsFixture::SetUp();
    if (HasFatalFailure())
      return;
    // The settings object is global and may exist already, so it is created once and reset to
    // known values each time.
    if (!CSVSettings)
      CSVSettings = std::make_unique<TCSVSettings>();
    SetDefaultCSVSettings(*CSVSettings);
    CSVSettings->Separator = u';';
    CSVSettings->SkipFirst = 1;
    CSVSettings->SkipLast = 0;
    CSVSettings->DecimalSeparator = u'.';
    // Sizes the column list before the lines below index it.
    CSVSettings->SetColCount(3);
    CSVSettings->Columns[0] = {};
    CSVSettings->Columns[0].ChannelNr = 0;
    CSVSettings->Columns[1].ChannelNr = 1;
    // The file's unit equals the channel's base unit, so values arrive unconverted: 2 in the file
    // is 2.0 in the channel.
    CSVSettings->Columns[1].FileUnitIdx = BaseIndex(1);
    // -1 means the column feeds no channel; its content is not imported.
    CSVSettings->Columns[2].ChannelNr = -1;
  }
  void TearDown() override
  {
    // The chooser is a static hook shared by all forms of this class, so one set by a test would
    // otherwise carry over to the next.
    TfrmEditCSV::SaveFileChooser() = nullptr;
    FormsFixture::TearDown();
  }

  static int BaseIndex(int channel)
  {
    return UnitGroup(GlobalCFG->ChannelsSettings.GetByNumber(channel)->UnitGroup())->BaseUnitIndex();
  }

  // A failed load is reported by EXPECT but the form is still returned. It is shown without
  // exec(), so tests call its methods directly.
  std::unique_ptr<TfrmEditCSV> Open(const QByteArray &text)
  {
    auto form = std::make_unique<TfrmEditCSV>(*GlobalTest, true);
    EXPECT_TRUE(form->LoadFile(Write(QStringLiteral("test.csv"), text)));
    form->show();
    return form;
  }

  // Rows and columns count from 0 in the model, heading line included: {1, 0} is the first cell of
  // the first data line. The old selection is cleared first, so exactly the listed cells are
  // selected.
  static void Select(TfrmEditCSV &form, std::initializer_list<std::pair<int, int>> cells)
  {
    QItemSelectionModel *selection = form.DataGrid()->selectionModel();
    selection->clear();
    for (const auto &[row, column] : cells)
      selection->select(form.Lines()->index(row, column), QItemSelectionModel::Select);
  }
};

// The blanks around 0.1 and 2 and the empty line are there on purpose: cells must come out
// trimmed, and five lines must give four rows.
const QByteArray kFile = "depth;qc;note\n"
                         "0.1 ; 2 ;1\n"
                         "\n"
                         "0.2;3;2\n"
                         "0.3;4;3\n";

TEST_F(CSVEditForm, CellsAreCutFromTheLinesAndColumnsNamedAsInASpreadsheet)
{
  auto form = Open(kFile);
  TCSVLinesModel &lines = *form->Lines();
  EXPECT_EQ(lines.rowCount(), 4); // the empty line is gone
  EXPECT_EQ(lines.CellText(1, 0), QStringLiteral("0.1"));
  EXPECT_EQ(lines.CellText(1, 1), QStringLiteral("2"));
  // Letters run from A at 0 to Z at 25 and go on with two letters, so 26 is AA.
  EXPECT_EQ(lines.headerData(26, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("AA"));
  EXPECT_EQ(lines.headerData(25, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Z"));
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Edit file test.csv"));

  form->Confirm();
  EXPECT_EQ(form->result(), QDialog::Accepted);
  // Four rows less the skipped heading line give three readings.
  ASSERT_EQ(GlobalTest->Count(), 3);
  EXPECT_DOUBLE_EQ(GlobalTest->Glebokosc()->Get(2), 0.3);
  EXPECT_DOUBLE_EQ(GlobalTest->GetChannel(1)->Get(0), 2.0);
}

TEST_F(CSVEditForm, ReplaceFindsCaseExactAndReplacesEveryCase)
{
  auto form = Open("a;b\n10 KPA;10 kpa kPa\n");
  Select(*form, {{1, 0}, {1, 1}});
  // The search that decides whether a cell is touched minds the case, the replacement inside it
  // does not. "10 KPA" has no exact "kpa" and stays, while "10 kpa kPa" has one and gets both
  // words replaced.
  form->ReplaceInSelected(QStringLiteral("kpa"), QStringLiteral("MPa"));
  EXPECT_EQ(form->Lines()->CellText(1, 0), QStringLiteral("10 KPA"));
  EXPECT_EQ(form->Lines()->CellText(1, 1), QStringLiteral("10 MPa MPa"));

  TZamienF replace;
  replace.show();
  // Each Confirm stops at the first empty box: first the search text, then the replacement. With
  // both filled it accepts.
  replace.Confirm();
  EXPECT_TRUE(replace.isVisible());
  replace.FindE->setText(QStringLiteral("x"));
  replace.Confirm();
  EXPECT_TRUE(replace.isVisible());
  EXPECT_EQ(shownTexts(), (QStringList{QStringLiteral("What find??"), QStringLiteral("Replace to ... ??")}));
  replace.ReplE->setText(QStringLiteral("y"));
  replace.Confirm();
  EXPECT_EQ(replace.result(), QDialog::Accepted);
}

TEST_F(CSVEditForm, DeletedRowsComeBackInPlace)
{
  auto form = Open(kFile);
  // One selected cell is enough to mark its row, whatever its column. Rows 1 and 3 go, which
  // leaves the heading and the 0.2 line.
  Select(*form, {{1, 0}, {3, 1}});
  answers.queueAnswer(ui::Yes);
  form->DeleteSelectedRows();
  ASSERT_EQ(form->Lines()->rowCount(), 2);
  EXPECT_EQ(form->Lines()->CellText(1, 0), QStringLiteral("0.2"));
  EXPECT_TRUE(form->UndoAction()->isEnabled());
  // Two undos for two deleted rows; after them nothing is left to undo and the depths stand in
  // file order again.
  form->Undo();
  form->Undo();
  EXPECT_FALSE(form->UndoAction()->isEnabled());
  QStringList depths;
  for (int row = 0; row < form->Lines()->rowCount(); ++row)
    depths << form->Lines()->CellText(row, 0);
  EXPECT_EQ(depths, (QStringList{"depth", "0.1", "0.2", "0.3"}));

  // With No as the answer the row stays, so the count is still four.
  answers.queueAnswer(ui::No);
  Select(*form, {{1, 0}});
  form->DeleteSelectedRows();
  EXPECT_EQ(form->Lines()->rowCount(), 4);

  // The readable fields: the layout's three columns below the skipped first line.
  form->SelectReadableFields();
  EXPECT_EQ(form->DataGrid()->selectionModel()->selectedIndexes().size(), 3 * 3);
  EXPECT_FALSE(form->DataGrid()->selectionModel()->isSelected(form->Lines()->index(0, 0)));
}

TEST_F(CSVEditForm, InsertIntoHeaderTakesOneCellWithEveryDigit)
{
  auto form = Open("x;y\n512345.678;abc\n");
  Select(*form, {{1, 0}, {1, 1}});
  // Two selected cells are ambiguous, so the header is left alone and a message comes instead of
  // the prompt.
  form->InsertIntoHeader(TfrmEditCSV::hiX);
  EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("Please select only one field.")});

  Select(*form, {{1, 0}});
  answers.queueText(QStringLiteral("512345.678"));
  form->InsertIntoHeader(TfrmEditCSV::hiX);
  // Compared exactly and not with a tolerance, since a coordinate must keep its digits on the way
  // through the text.
  EXPECT_EQ(GlobalTest->HeaderNative(208), 512345.678);
  EXPECT_EQ(answers.prompts.last(), QStringLiteral("X"));

  // Shown texts pile up during a test, so the earlier message is dropped before the next exact
  // comparison.
  answers.shown.clear();
  Select(*form, {{1, 1}});
  answers.queueText(QStringLiteral("abc"));
  form->InsertIntoHeader(TfrmEditCSV::hiY);
  EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("Y error")});
  // The stored text is the answer to the prompt, not the cell: the selection is still on "abc",
  // yet the header gets "CPT 12".
  answers.queueText(QStringLiteral("CPT 12"));
  form->InsertIntoHeader(TfrmEditCSV::hiTestNo);
  EXPECT_EQ(GlobalTest->HeaderText(100), QStringLiteral("CPT 12"));
}

TEST_F(CSVEditForm, LettersInTheReadRangeKeepTheDialogOpen)
{
  auto form = Open("depth;qc;n\n0.1;1;0\n0.2;x1;0\n");
  form->Confirm();
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("Error in line 3 and column B")});
}

TEST_F(CSVEditForm, FilledCellsShowAndSave9999ButReadAsMissing)
{
  auto form = Open("depth;qc;n\n0.1;1;0\n0.2;--;0\n");
  // The selection holds one cell without a number and one with. Filling replaces "--" and passes
  // over 0.2.
  Select(*form, {{2, 1}, {2, 0}});
  answers.queueAnswer(ui::Yes);
  form->FillSelected();
  EXPECT_EQ(form->Lines()->CellText(2, 1), QStringLiteral("9999"));
  EXPECT_EQ(form->Lines()->CellText(2, 0), QStringLiteral("0.2")); // a number stays
  const QString saved = dir.filePath(QStringLiteral("saved.csv"));
  ASSERT_TRUE(form->SaveAsText(saved));
  QFile file(saved);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // Lines are saved with CR LF although the loaded text had plain LF.
  EXPECT_EQ(file.readAll(), QByteArray("depth;qc;n\r\n0.1;1;0\r\n0.2;9999;0\r\n"));

  form->Confirm();
  ASSERT_EQ(form->result(), QDialog::Accepted);
  ASSERT_EQ(GlobalTest->Count(), 2);
  // 9999 is a marker for a missing reading: it stands in the cell and the saved file, but the
  // channel gets NaN.
  EXPECT_TRUE(std::isnan(GlobalTest->GetChannel(1)->Get(1)));
}

TEST_F(CSVEditForm, MappingAndUnitsGoIntoTheLayoutOnlyOnOk)
{
  auto form = Open(kFile);
  const TCPTChannelSettings *qc = GlobalCFG->ChannelsSettings.GetByNumber(1);
  const TUnitGroup *group = UnitGroup(qc->UnitGroup());
  // Looks the unit up by its shortcut, as its place in the group is not fixed here; -1 stays if it
  // is not found and stops the test.
  int kpa = -1;
  for (int u = 0; u < group->Count(); ++u)
    if (group->Shortcut(u) == QStringLiteral("kPa"))
      kpa = u;
  ASSERT_GE(kpa, 0);
  form->ChooseUnit(1, kpa);
  form->ChooseChannel(2, -1);
  // The separator takes effect at once because the lines are cut by it, whereas units and channels
  // wait in the form for OK. After reject the unit is the old one, but the next form still opens
  // with the comma.
  form->SeparatorBox()->setCurrentIndex(0);       // ","
  EXPECT_EQ(CSVSettings->Separator, QChar(u',')); // at once
  form->reject();
  EXPECT_EQ(CSVSettings->Columns[1].FileUnitIdx, BaseIndex(1));

  auto again = Open(kFile);
  EXPECT_EQ(again->SeparatorBox()->currentText(), QStringLiteral(","));
  // Back to the semicolon that the sample file uses; with the comma its lines would not split into
  // columns.
  again->SeparatorBox()->setCurrentIndex(1);
  again->ChooseUnit(1, kpa);
  again->Confirm();
  ASSERT_EQ(again->result(), QDialog::Accepted);
  EXPECT_EQ(CSVSettings->Columns[1].FileUnitIdx, kpa);
  EXPECT_DOUBLE_EQ(GlobalTest->GetChannel(1)->Get(0), 0.002); // 2 kPa
}

TEST_F(CSVEditForm, TheLoaderOpensTheFormAndCancelEndsTheLoad)
{
  const QString file = Write(QStringLiteral("test.csv"), kFile);
  // LoadTestFile does not return while the form is open, so the closing call is queued first and
  // runs in the form's event loop.
  QTimer::singleShot(0, [] {
    if (auto *form = dynamic_cast<TfrmEditCSV *>(QApplication::activeModalWidget()))
      form->reject();
  });
  QString folder;
  EXPECT_FALSE(LoadTestFile(*GlobalTest, ffCSV, file, true, folder));
  QTimer::singleShot(0, [] {
    if (auto *form = dynamic_cast<TfrmEditCSV *>(QApplication::activeModalWidget()))
      form->Confirm();
  });
  // The import settings may ask too: answer with the stored choices.
  UnitWeightOptions.AlwaysAsk = false;
  U2Options.AlwaysSelect = false;
  FirstLayerOptions.AlwaysEnter = false;
  NegativeValueOptions.AlwaysSelect = false;
  UnknownOffShoreSettings = 1;
  EXPECT_TRUE(LoadTestFile(*GlobalTest, ffCSV, file, true, folder));
  EXPECT_EQ(GlobalTest->Count(), 3);
}

TEST_F(CSVEditForm, ALineOfAMillionSeparatorsOpens)
{
  QByteArray huge = "depth;qc;n\n0.1;1;0\n";
  // A million separators would make 1,000,001 cells. The model stops at 16384 columns, and the
  // ordinary line above is still cut correctly.
  huge.append(QByteArray(1000000, ';'));
  huge.append("\n");
  auto form = Open(huge);
  EXPECT_EQ(form->Lines()->rowCount(), 3);
  EXPECT_EQ(form->Lines()->columnCount(), 16384);
  EXPECT_EQ(form->Lines()->CellText(2, 5000), QString());
  EXPECT_EQ(form->Lines()->CellText(1, 1), QStringLiteral("1"));
}

} // namespace
