// "Header editor" over a real database: columns per loaded hole, editing, copying a value to all
// holes, and saving under each hole's edit lock.
#include "MultiHeaderEditor.h"
#include "../../../db/access/HoleStorageFixture.h"
#include "HeaderField.h"
#include "MultiHeaderHoles.h"
#include "TabulonConfig.h"
#include "WidgetTestApp.h"

#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace
{

// Stores three holes, 40 to 42, with the same comment, X and start date, so that whatever a test
// changes in one stands out against the others. The editor is then opened on that database without
// being shown.
class MultiHeaderEditorTest : public holetest::HoleDatabase
{
protected:
  void SetUp() override
  {
    WidgetTestApp();
    HoleDatabase::SetUp();
    for (int id : {40, 41, 42}) {
      // The row is created first with its ID and project; the header values are then saved under
      // that same ID.
      exec("INSERT INTO Holes (ID, ProjectID) VALUES (?, 2)", {id});
      auto hole = world.EmptyHole(standards);
      hole->HoleID = id;
      hole->HoleName()->SetValue(QString("H%1").arg(id));
      hole->Comment()->SetValue("old");
      hole->X()->SetFloatValue(5);
      hole->StartDate()->SetNativeValue(45000);
      ASSERT_TRUE(module->SaveHoleBasicHeaderValues(hole.get(), nullptr));
      module->SaveHeaderToDatabase(hole.get(), nullptr);
    }
    config.DoubleClickToEditDictionaries = false;
    // The editor is given the address of `config`, so a test can switch the setting later and the
    // open form follows.
    form = std::make_unique<TfrmMultiHeaderEditor>(*module, &config, &standards, world.Dictionaries());
  }
  void TearDown() override
  {
    // The form uses the module, so it has to go before the base class takes the database down.
    form.reset();
    HoleDatabase::TearDown();
  }
  // Asks the database itself, so an edit that only reached the grid does not pass for a saved one.
  QString storedComment(int id) { return single("SELECT Comment FROM Holes WHERE ID = ?", {id}).toString(); }
  QTableWidgetItem *cell(int fieldID, int column)
  {
    // Columns 0 and 1 are fixed, and the holes follow from column 2 in loading order: with 40, 41
    // and 42 loaded, column 3 is hole 41.
    return form->Grid()->item(form->RowOfField(fieldID), column);
  }

  std::vector<int> standards{1, 2};
  TTabulonConfig config;
  std::unique_ptr<TfrmMultiHeaderEditor> form;
};

TEST_P(MultiHeaderEditorTest, LoadingTwiceListsBothBatchesAndAMissingFieldIsAnEmptyFixedCell)
{
  QTableWidget *grid = form->Grid();
  EXPECT_EQ(grid->columnCount(), 2);
  // Takes the place of the dialog in which the user picks holes; the load button asks it for the
  // IDs.
  form->SelectHoles = [] { return std::vector<int>{40}; };
  QTest::mouseClick(form->LoadButton(), Qt::LeftButton);
  form->LoadHoles({41, 42});
  // Two fixed columns, one hole from the button and two from the second call make five. The second
  // batch is added to the first and does not replace it.
  ASSERT_EQ(grid->columnCount(), 5);
  EXPECT_EQ(grid->item(0, 2)->text(), "H40");
  EXPECT_EQ(grid->item(0, 4)->text(), "H42");
  EXPECT_TRUE(grid->item(0, 3)->font().bold());
  EXPECT_EQ(grid->columnWidth(3), 384);
  const int commentRow = form->RowOfField(126);
  ASSERT_GT(commentRow, 0);
  EXPECT_EQ(cell(126, 3)->text(), "old");
  EXPECT_TRUE(cell(126, 3)->flags() & Qt::ItemIsEditable);
  EXPECT_FALSE(grid->item(commentRow, 1)->flags() & Qt::ItemIsEditable) << "field names are never edited";

  THole *second = form->HoleOfColumn(3);
  THeaderField *field = second->Comment();
  // Each header group is told to drop the field, so the test need not know which of them holds it.
  for (int g = 0; g < second->Header.Count(); ++g)
    second->Header.Get(g)->Delete(field);
  // The hole was changed behind the grid's back, so its column has to be filled again before the
  // cell shows that the field is gone.
  form->FillColumn(3);
  EXPECT_EQ(cell(126, 3)->text(), "");
  EXPECT_FALSE(cell(126, 3)->flags() & Qt::ItemIsEditable);
  EXPECT_FALSE(form->CanEdit(commentRow, 3));

  // Copying a value to all holes passes over the hole without the field.
  cell(126, 2)->setText("copied");
  interaction.queueAnswer(ui::Yes);
  form->SetValueToAll(commentRow, 2);
  EXPECT_EQ(interaction.shown.back().text, "Are you sure to set selected value to all opened holes?");
  EXPECT_EQ(cell(126, 3)->text(), "");
  EXPECT_EQ(cell(126, 4)->text(), "copied");
}

TEST_P(MultiHeaderEditorTest, SaveAllStoresTheEditedCellsAndCloseAllEmptiesTheGrid)
{
  form->LoadHoles({40, 41, 42});
  cell(126, 2)->setText("first");
  cell(126, 4)->setText("third");
  // A date and a number cleared with Delete store missing values.
  for (int field : {115, 208}) {
    // Without a value to begin with, the empty cell after Delete would prove nothing.
    ASSERT_FALSE(cell(field, 4)->text().isEmpty());
    form->Grid()->setCurrentCell(form->RowOfField(field), 4);
    QTest::keyClick(form->Grid(), Qt::Key_Delete);
    EXPECT_EQ(cell(field, 4)->text(), "");
  }
  // A dictionary field takes the chosen value's ID.
  cell(102, 3)->setText("Cored");
  // The ID in this role is what gets saved; the text set above is only what the cell shows. The
  // query below expects the 5 in the Type column.
  cell(102, 3)->setData(TfrmMultiHeaderEditor::ValueIndexRole, 5);
  // One reply has to cover all three holes, which the count of a single question confirms.
  interaction.queueAnswer(ui::YesToAll);
  QTest::mouseClick(form->CloseAllButton(), Qt::LeftButton);
  ASSERT_EQ(interaction.shown.size(), 1u);
  EXPECT_EQ(storedComment(40), "first");
  EXPECT_EQ(storedComment(41), "old");
  EXPECT_EQ(storedComment(42), "third");
  EXPECT_EQ(single("SELECT Type FROM Holes WHERE ID = 41").toInt(), 5);
  // A cleared number is stored as NULL and not as 0, and hole 40, whose cell was not touched,
  // keeps its value.
  EXPECT_TRUE(single("SELECT X FROM Holes WHERE ID = 42").isNull());
  EXPECT_FALSE(single("SELECT X FROM Holes WHERE ID = 40").isNull());
  // The dates are read through a second, separate set of holes, so they come from the database and
  // not from the editor's copies.
  TMultiHeaderHoles reread(*module, &standards, world.Dictionaries());
  EXPECT_EQ(reread.LoadHole(42)->StartDate()->AsString(), "");
  EXPECT_NE(reread.LoadHole(40)->StartDate()->AsString(), "");
  EXPECT_EQ(form->Grid()->columnCount(), 2);
}

TEST_P(MultiHeaderEditorTest, OkStaysOpenWhileAHoleIsEditedElsewhere)
{
  other = makeModule("bert", "pc2");
  // A second user holds the edit lock of hole 41 before the editor tries to save it.
  ASSERT_TRUE(other->TakeHoleEditFlag(41));
  form->LoadHoles({40, 41});
  cell(126, 2)->setText("first");
  cell(126, 3)->setText("second");
  interaction.queueAnswer(ui::YesToAll);
  // Saving goes hole by hole and is not undone as a whole: 40 is stored although 41 is refused,
  // and the dialog is then not accepted.
  form->Confirm();
  EXPECT_NE(form->result(), QDialog::Accepted);
  EXPECT_EQ(interaction.shown.back().text,
            "There was problem during saving or action has been canceled by user");
  EXPECT_EQ(storedComment(40), "first");
  EXPECT_EQ(storedComment(41), "old");
  EXPECT_EQ(form->Grid()->columnCount(), 4) << "the edits stay in the grid";
  EXPECT_EQ(cell(126, 3)->text(), "second");
}

TEST_P(MultiHeaderEditorTest, ADictionaryEditRefreshesTheCellsAndAGoneValueFallsToTheFirstEntry)
{
  THeaderFieldDictionaryItems *types = world.HoleHeaderDictionaries.GetByHeaderID(102);
  ASSERT_NE(types, nullptr);
  // The extra entry gives hole 40 a value that the edit below takes away, while hole 41 uses entry
  // 5, which stays under a new name.
  types->AddItem(6, "Open", "O", 0);
  form->LoadHoles({40, 41});
  cell(102, 2)->setText("Open");
  cell(102, 2)->setData(TfrmMultiHeaderEditor::ValueIndexRole, 6);
  cell(102, 3)->setText("Cored");
  cell(102, 3)->setData(TfrmMultiHeaderEditor::ValueIndexRole, 5);

  std::vector<int> asked;
  // Takes the place of the dictionary dialog. It rebuilds the entries without ID 6, puts 7 first
  // and returns true to report a change, upon which the grid must look up its cells again.
  form->EditHeaderDictionary = [&](THole *hole, int fieldID) {
    asked.push_back(fieldID);
    EXPECT_EQ(hole, form->HoleOfColumn(2));
    types->ClearData();
    types->AddItem(7, "Augered", "A", 0);
    types->AddItem(5, "Cored (renamed)", "C", 0);
    return true;
  };
  config.DoubleClickToEditDictionaries = true;
  const int row = form->RowOfField(102);
  // The signal is raised directly, which spares the test from finding the cell's position on
  // screen.
  emit form->Grid()->cellDoubleClicked(row, 2);
  EXPECT_EQ(asked, std::vector<int>{102});
  // Entry 6 is gone, so the cell moves to the first entry, and its stored ID must move to 7 along
  // with the text. Hole 41 still finds its 5 and only shows the new name.
  EXPECT_EQ(cell(102, 2)->text(), "Augered");
  EXPECT_EQ(cell(102, 2)->data(TfrmMultiHeaderEditor::ValueIndexRole).toInt(), 7);
  EXPECT_EQ(cell(102, 3)->text(), "Cored (renamed)");

  // Without the setting a double click edits the cell instead.
  config.DoubleClickToEditDictionaries = false;
  emit form->Grid()->cellDoubleClicked(row, 2);
  EXPECT_EQ(asked.size(), 1u);
}

// The tests above take the database as a parameter, and GoogleTest runs such tests only once they
// are instantiated.
INSTANTIATE_ON_BOTH_BACKENDS(MultiHeaderEditorTest);

} // namespace
