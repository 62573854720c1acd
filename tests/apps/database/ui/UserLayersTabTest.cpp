// The hole editor's user-layer grids as a user fills them: every edit is in the hole at once, and
// what the grids made is what the database stores.
#include "UserLayersTab.h"
#include "../../../db/access/HoleStorageFixture.h"
#include "PickListDelegate.h"
#include "WidgetTestApp.h"

#include <QAbstractItemDelegate>
#include <QComboBox>
#include <QListWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace
{

// Edits the user-layer grids of a hole and checks each result in the hole's own layers, with the
// saving test going on to the database and back. Each test starts with an empty hole set on the
// tab; layers put straight into the hole appear only after UpdateUserLayerGrids, whereas edits
// made in a grid reach the hole at once. Levels count from 1 and tab pages from 0, so page 0 shows
// the grid of level 1. The tests are parameterised and run on both database backends.
class UserLayersTabTest : public holetest::HoleDatabase
{
protected:
  void SetUp() override
  {
    WidgetTestApp();
    HoleDatabase::SetUp();
    hole = world.EmptyHole(standards);
    hole->HoleName()->SetValue("U-1");
    hole->ProjectID = 3;
    tab = std::make_unique<TUserLayersTab>();
    tab->SetHole(hole.get());
  }

  TUserLayers *level(int aLevel) const { return hole->UserLayers.GetUserLayersByLevel(aLevel); }
  // Bypasses the tab and changes only the hole; a type of -1 leaves the layer without a dictionary
  // entry.
  void addLayer(int aLevel, double roof, double floor, int type = -1)
  {
    TUserLayer *layer = level(aLevel)->AddLayer();
    layer->SetDepthFrom(roof);
    layer->SetDepthTo(floor);
    layer->ID = type;
  }
  static QString cell(const QTableWidget *grid, int row, int column)
  {
    const QTableWidgetItem *item = grid->item(row, column);
    // A missing item gets a text of its own, so it cannot pass for an empty cell.
    return item ? item->text() : QString("<none>");
  }
  // Types into a cell as the grid's editor does: the text lands in the item.
  static void type(QTableWidget *grid, int row, int column, const QString &text)
  {
    grid->setCurrentCell(row, column);
    grid->item(row, column)->setText(text);
  }
  // Opens the type cell's drop-down, picks the entry by its text and leaves the cell.
  static void chooseType(QTableWidget *grid, int row, const QString &name)
  {
    grid->setCurrentCell(row, TUserLayersTab::colType);
    grid->editItem(grid->item(row, TUserLayersTab::colType));
    auto *box = grid->viewport()->findChild<QComboBox *>();
    // A failing ASSERT leaves only this helper, and the calling test goes on.
    ASSERT_NE(box, nullptr);
    const int at = box->findText(name);
    ASSERT_GE(at, 0) << name.toStdString();
    box->setCurrentIndex(at);
    // Hands the choice to the model through the column's delegate, as leaving the editor would;
    // changing the combo's index alone need not write the cell.
    grid->itemDelegateForColumn(TUserLayersTab::colType)
        ->setModelData(box, grid->model(), grid->model()->index(row, TUserLayersTab::colType));
    grid->closePersistentEditor(grid->item(row, TUserLayersTab::colType));
  }
  QStringList shown() const
  {
    QStringList texts;
    for (const auto &s : interaction.shown)
      texts << s.text;
    return texts;
  }

  std::vector<int> standards{1, 2};
  // Declared before the tab, so the tab is destroyed while its hole still exists.
  std::unique_ptr<THole> hole;
  std::unique_ptr<TUserLayersTab> tab;
};

TEST_P(UserLayersTabTest, AddRowStartsAtTheFloorOfTheRowAbove)
{
  addLayer(1, 0, 2, 10);
  addLayer(1, 2, 5.5, 11);
  tab->UpdateUserLayerGrids();
  QTableWidget *grid = tab->Grid(1);
  ASSERT_EQ(grid->rowCount(), 2);
  EXPECT_EQ(cell(grid, 1, 0) + "|" + cell(grid, 1, 1) + "|" + cell(grid, 1, 2), "2.00|5.50|Alluvium");

  QTest::mouseClick(tab->AddRowButton(), Qt::LeftButton);
  ASSERT_EQ(grid->rowCount(), 3);
  ASSERT_EQ(level(1)->Count(), 3);
  EXPECT_EQ(cell(grid, 2, 0), "5.50");
  EXPECT_EQ(cell(grid, 2, 1), "");
  EXPECT_DOUBLE_EQ(level(1)->Get(2)->DepthFrom(), 5.5);
  // An unset floor is NaN in the layer and an empty text in the grid.
  EXPECT_TRUE(std::isnan(level(1)->Get(2)->DepthTo()));

  // A floor typed into the row above becomes the roof of a row added after it.
  type(grid, 2, 1, "7.25");
  QTest::mouseClick(tab->AddRowButton(), Qt::LeftButton);
  EXPECT_EQ(cell(grid, 3, 0), "7.25");
  EXPECT_DOUBLE_EQ(level(1)->Get(3)->DepthFrom(), 7.25);
}

TEST_P(UserLayersTabTest, RoofAndFloorTextsAreStoredAtOnceAndNonNumbersAsUnset)
{
  addLayer(1, 1, 2);
  tab->UpdateUserLayerGrids();
  QTableWidget *grid = tab->Grid(1);
  const struct {
    const char *text;
    // A dot is the only decimal separator accepted, and surrounding spaces are ignored. Since
    // "abc" comes right after 3.5, it also shows that a bad text clears the earlier number and
    // does not leave it standing.
    double stored; // NaN: unset
  } cases[] = {{"3.5", 3.5}, {"abc", NAN}, {" 4 ", 4}, {"", NAN}, {"1,5", NAN}, {"-2.25", -2.25}};
  for (const auto &c : cases) {
    type(grid, 0, TUserLayersTab::colRoof, c.text);
    type(grid, 0, TUserLayersTab::colFloor, c.text);
    const TUserLayer *layer = level(1)->Get(0);
    // NaN never compares equal, even to itself, so the unset cases need a check of their own.
    if (std::isnan(c.stored)) {
      EXPECT_TRUE(std::isnan(layer->StoredRoof())) << c.text;
      EXPECT_TRUE(std::isnan(layer->StoredFloor())) << c.text;
    } else {
      EXPECT_DOUBLE_EQ(layer->StoredRoof(), c.stored) << c.text;
      EXPECT_DOUBLE_EQ(layer->StoredFloor(), c.stored) << c.text;
    }
  }
}

TEST_P(UserLayersTabTest, ALevelWithoutItsDictionaryGroupAddsNoRows)
{
  // The world's user-layer dictionary has group 1 only.
  tab->Pages()->setCurrentIndex(1);
  QTest::mouseClick(tab->AddRowButton(), Qt::LeftButton);
  EXPECT_EQ(tab->Grid(2)->rowCount(), 0);
  EXPECT_EQ(level(2)->Count(), 0);

  // The same button on a level that has its group adds a row, so the refusal above came from the
  // missing group.
  tab->Pages()->setCurrentIndex(0);
  QTest::mouseClick(tab->AddRowButton(), Qt::LeftButton);
  EXPECT_EQ(tab->Grid(1)->rowCount(), 1);
  EXPECT_EQ(level(1)->Count(), 1);

  // Once the group exists (the dictionary was edited), the level takes rows.
  world.UserLayerEntries.AddItem(2, "Level 2", "")
      ->Add(std::make_unique<TDictionaryValue>(20, "Bedrock", QString(), 0, nullptr));
  // Lets the tab take up the new group before rows are added to level 2.
  tab->EditUserLayersList();
  tab->Pages()->setCurrentIndex(1);
  QTest::mouseClick(tab->AddRowButton(), Qt::LeftButton);
  ASSERT_EQ(tab->Grid(2)->rowCount(), 1);
  chooseType(tab->Grid(2), 0, "Bedrock");
  EXPECT_EQ(level(2)->Get(0)->ID, 20);
}

TEST_P(UserLayersTabTest, DeleteSortAndValidateWorkOnTheActiveLevelOnly)
{
  addLayer(1, 3, 4, 10);
  addLayer(1, 0, 3, 11);
  addLayer(1, 3.5, 6);
  tab->UpdateUserLayerGrids();
  QTableWidget *grid = tab->Grid(1);

  // Roofs 3, 0 and 3.5 become 0, 3 and 3.5. The second layer then runs 3-4 and the third 3.5-6, so
  // they overlap by 0.5; the message counts layers from 1.
  QTest::mouseClick(tab->SortButton(), Qt::LeftButton);
  ASSERT_EQ(grid->rowCount(), 3);
  EXPECT_EQ(cell(grid, 0, 0) + " " + cell(grid, 1, 0) + " " + cell(grid, 2, 0), "0.00 3.00 3.50");
  EXPECT_EQ(cell(grid, 0, 2), "Alluvium");

  QTest::mouseClick(tab->ValidateButton(), Qt::LeftButton);
  EXPECT_EQ(shown(), (QStringList{"Overlap is detected. Layers no.: 2 and 3", "Validation failed."}));

  // Removing the 3.5-6 row leaves 0-3 and 3-4, which meet exactly, so validation passes.
  grid->setCurrentCell(2, 0);
  QTest::mouseClick(tab->DeleteRowButton(), Qt::LeftButton);
  ASSERT_EQ(level(1)->Count(), 2);
  EXPECT_EQ(grid->rowCount(), 2);
  EXPECT_DOUBLE_EQ(level(1)->Get(1)->DepthTo(), 4);
  interaction.shown.clear();
  QTest::mouseClick(tab->ValidateButton(), Qt::LeftButton);
  EXPECT_EQ(shown(), QStringList{"Validation passed."});

  // Deleting with nothing to delete on another level changes nothing.
  tab->Pages()->setCurrentIndex(2);
  QTest::mouseClick(tab->DeleteRowButton(), Qt::LeftButton);
  EXPECT_EQ(level(1)->Count(), 2);
}

TEST_P(UserLayersTabTest, TheGridsKeysAddAndRemoveRows)
{
  addLayer(1, 0, 1.5, 10);
  tab->UpdateUserLayerGrids();
  QTableWidget *grid = tab->Grid(1);
  grid->setCurrentCell(0, 0);
  // Down on the last row appends a new one, whose roof is again the floor above, 1.50. Ctrl+Delete
  // then removes that row because it has become the current one.
  QTest::keyClick(grid, Qt::Key_Down);
  ASSERT_EQ(level(1)->Count(), 2);
  EXPECT_EQ(cell(grid, 1, 0), "1.50");
  QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_EQ(level(1)->Count(), 1);
  EXPECT_EQ(grid->rowCount(), 1);
}

TEST_P(UserLayersTabTest, WhatTheGridsMadeIsWhatTheDatabaseStores)
{
  addLayer(1, 0, 2, 10);
  tab->UpdateUserLayerGrids();
  QTest::mouseClick(tab->AddRowButton(), Qt::LeftButton);
  type(tab->Grid(1), 1, TUserLayersTab::colFloor, "4.75");
  chooseType(tab->Grid(1), 1, "Fill");
  ASSERT_TRUE(hole->Check());
  ASSERT_TRUE(module->SaveHoleToDatabase(hole.get())) << module->LastSaveError.toStdString();

  // Loading into a second hole and a second tab ensures that the texts compared come from the
  // database and not from the first tab's cells.
  auto loaded = world.EmptyHole(standards);
  ASSERT_TRUE(module->LoadHoleFromDatabase(loaded.get(), hole->HoleID, false, true));
  TUserLayersTab again;
  again.SetHole(loaded.get());
  QTableWidget *grid = again.Grid(1);
  ASSERT_EQ(grid->rowCount(), 2);
  EXPECT_EQ(cell(grid, 1, 0) + "|" + cell(grid, 1, 1) + "|" + cell(grid, 1, 2), "2.00|4.75|Fill");
  EXPECT_EQ(again.Grid(2)->rowCount(), 0);
}

TEST_P(UserLayersTabTest, TheSoilProfilePanelShowsWhileItsButtonIsDown)
{
  // A child widget counts as visible only if its parents are shown, so without this the panel
  // would never report itself visible.
  tab->show();
  tab->SetSoilProfileTexts({"0.00 ÷ 2.00 Sand", "2.00 ÷ 5.00 Clay"});
  EXPECT_FALSE(tab->SoilProfilePanel()->isVisible());
  QTest::mouseClick(tab->ShowSoilProfileButton(), Qt::LeftButton);
  EXPECT_TRUE(tab->SoilProfilePanel()->isVisible());
  int chosen = -1;
  tab->OnSoilLayerChosen = [&chosen](int aIndex) { chosen = aIndex; };
  QListWidget *list = tab->SoilProfileList();
  ASSERT_EQ(list->count(), 2);
  // Raises the signal directly in place of a mouse double click; the callback must receive the row
  // of the item, 1.
  emit list->itemDoubleClicked(list->item(1));
  EXPECT_EQ(chosen, 1);
  QTest::mouseClick(tab->ShowSoilProfileButton(), Qt::LeftButton);
  EXPECT_FALSE(tab->SoilProfilePanel()->isVisible());
}

// Parameterised tests run only once they are instantiated, so without this line none of the tests
// above would execute.
INSTANTIATE_ON_BOTH_BACKENDS(UserLayersTabTest);

} // namespace
