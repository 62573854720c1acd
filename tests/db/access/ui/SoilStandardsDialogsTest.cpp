// The soil standards edited in their table and the favourite soils per standard.
#include "SoilStandardsDialogs.h"
#include "EditorFixture.h"
#include "FavoritesAndDisplaySettings.h"
#include "ModalAnswer.h"
#include "ReferenceTableDialogs.h"
#include "SoilStandards.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlTableModel>
#include <QTableView>
#include <QTest>

namespace
{

// Fixture for the dialog tests. The tests share one pattern: the INSERT statements or the opened
// module supply the soil standards, a dialog is driven through its widgets, and the result is
// compared both in the database and in the list held by globals.
class SoilStandardsTest : public EditorTest
{
protected:
  // Scans the ID column from row 0 and returns the first row holding the ID, or -1 when the dialog
  // shows no such standard. The column is found by its backend name, so the lookup does not rest
  // on a fixed column position.
  int rowOfStandard(const TfrmSoilStandards &dialog, int id)
  {
    const int column = dialog.Standards->fieldIndex(BackendName(*module, "ID"));
    for (int row = 0; row < dialog.Standards->rowCount(); ++row)
      if (dialog.Standards->data(dialog.Standards->index(row, column)).toInt() == id)
        return row;
    return -1;
  }
};

TEST_P(SoilStandardsTest, DeletionRefusedForUsedSoilsAndSystemStandards)
{
  // Parents come before the rows that name them. Standard 500 counts as used only through the
  // chain layer of hole 900, soil 700, standard 500; 501 is refused for its System flag alone, and
  // 502 has neither obstacle.
  fixture({"INSERT INTO SoilDefinitions_SoilStandards (ID, StandardName, StandardShortcut, System) "
           "VALUES (500, 'Used', 'U', FALSE)",
           "INSERT INTO SoilDefinitions_SoilStandards (ID, StandardName, StandardShortcut, System) "
           "VALUES (501, 'System', 'S', TRUE)",
           "INSERT INTO SoilDefinitions_SoilStandards (ID, StandardName, StandardShortcut, System) "
           "VALUES (502, 'Spare', 'X', FALSE)",
           "INSERT INTO SoilDefinitions (ID, SoilStandardID, Name, Shortcut) VALUES (700, 500, 'Loam', 'L')",
           "INSERT INTO Holes (ID, Name) VALUES (900, 'B-1')",
           "INSERT INTO Hole_Layers (HoleID, SoilID) VALUES (900, 700)"});
  TdbModule &m = openModule();
  // Standard 502 must be in memory first, otherwise the null result after the deletion would prove
  // nothing.
  ASSERT_NE(globals->SoilStandards->GetSoilStandardByID(502), nullptr);
  TfrmSoilStandards dialog(m);
  EXPECT_FALSE(dialog.DeleteRow(rowOfStandard(dialog, 500)));
  EXPECT_FALSE(dialog.DeleteRow(rowOfStandard(dialog, 501)));
  // One message per refusal, in the order of the two calls and compared to the letter, so
  // rewording either text in the dialog means changing it here too.
  EXPECT_EQ(shown(), (QStringList{"Cannot delete this standard because some of the soils are in use",
                                  "You can't delete this stsndard"}));
  EXPECT_EQ(count("SELECT COUNT(*) FROM SoilDefinitions_SoilStandards WHERE ID IN (500, 501)"), 2);
  // The row is looked up again for each call, since a row number holds only until the model
  // changes.
  EXPECT_TRUE(dialog.DeleteRow(rowOfStandard(dialog, 502))) << shown().join('|').toStdString();
  EXPECT_EQ(count("SELECT COUNT(*) FROM SoilDefinitions_SoilStandards WHERE ID = 502"), 0);
  EXPECT_EQ(globals->SoilStandards->GetSoilStandardByID(502), nullptr);
  EXPECT_EQ(rowOfStandard(dialog, 502), -1);
}

TEST_P(SoilStandardsTest, ClosingWhileANewRowIsTypedStoresIt)
{
  TdbModule &m = openModule();
  const int before = globals->SoilStandards->Count();
  // The answer has to be set up before ShowSoilStandards, because that call returns only after the
  // dialog has been closed.
  WhenModal([&](QDialog *d) {
    auto *dialog = static_cast<TfrmSoilStandards *>(d);
    QTest::mouseClick(dialog->btnInsert, Qt::LeftButton);
    // Typing into the name cell, the editor still open when Close is pressed.
    dialog->grDictionaryValues->edit(dialog->grDictionaryValues->currentIndex());
    // The keys go to the widget with the focus, which is the cell editor just opened and not the
    // table.
    QTest::keyClicks(QApplication::focusWidget(), "Eurocode 7");
    QTest::mouseClick(dialog->btnClose, Qt::LeftButton);
  });
  EXPECT_TRUE(ShowSoilStandards(m, *globals->SoilStandards));
  // Exactly one stored row shows that the half-typed name was committed, and once only. The count
  // below checks that the list in memory grew with it.
  EXPECT_EQ(count("SELECT COUNT(*) FROM SoilDefinitions_SoilStandards WHERE StandardName = 'Eurocode 7'"), 1);
  EXPECT_EQ(globals->SoilStandards->Count(), before + 1);
}

TEST_P(SoilStandardsTest, FavouritesKeepFilteredOutSoilsAndCancelKeepsTheConfiguration)
{
  openModule();
  const TSoilStandards &standards = *globals->SoilStandards;
  ASSERT_GE(standards.Count(), 1);
  const TSoilStandard *first = standards.Get(0);
  // Soil 1 becomes the favourite and another soil serves as the filter text, so the standard needs
  // several soils for the steps below.
  ASSERT_GE(first->Count(), 3);
  TStandardsFavorities configured;
  configured.AppendStandard(first->ID)->Add(first->Get(1)->ID());

  TfrmSelectSoilFavorities dialog(standards);
  dialog.SetFavorities(configured);
  ASSERT_EQ(dialog.lbSoils->count(), first->Count());
  int favouriteLine = -1;
  for (int i = 0; i < dialog.lbSoils->count(); ++i)
    if (dialog.lbSoils->item(i)->checkState() == Qt::Checked)
      favouriteLine = i;
  ASSERT_GE(favouriteLine, 0);
  const QString favouriteText = dialog.lbSoils->item(favouriteLine)->text();
  // Filter the favourite out: it cannot be unchecked, and it stays a favourite.
  const QString other = dialog.lbSoils->item(favouriteLine == 0 ? 1 : 0)->text();
  // Lower case also tests that the filter ignores case. If it matched nothing, the loop below
  // would check no soil and the later count of at least 2 would fail.
  dialog.edFilterName->setText(other.toLower());
  for (int i = 0; i < dialog.lbSoils->count(); ++i) {
    EXPECT_NE(dialog.lbSoils->item(i)->text(), favouriteText);
    dialog.lbSoils->item(i)->setCheckState(Qt::Checked);
  }
  // Clearing the filter must bring back every soil before the choice is saved.
  dialog.edFilterName->clear();
  EXPECT_EQ(dialog.lbSoils->count(), first->Count());
  dialog.SaveFavorities();
  const TStandardFavorities *chosen = dialog.Favorities().GetByStandardID(first->ID);
  ASSERT_NE(chosen, nullptr);
  // Soil 1 was hidden while others were checked, so it survives only if its state is kept apart
  // from the visible lines. Together with one soil checked under the filter this gives at least 2.
  EXPECT_TRUE(chosen->IsFavorite(first->Get(1)->ID()));
  EXPECT_GE(chosen->Count(), 2);

  // Cancel leaves the configured favourites as they were.
  WhenModal([](QDialog *d) {
    auto *f = static_cast<TfrmSelectSoilFavorities *>(d);
    for (int i = 0; i < f->lbSoils->count(); ++i)
      f->lbSoils->item(i)->setCheckState(Qt::Checked);
    f->reject();
  });
  EXPECT_FALSE(SelectSoilFavorites(standards, configured));
  // Every soil was checked before the dialog was rejected, so a count still at 1 shows that the
  // edits never reached the caller's object.
  EXPECT_EQ(configured.GetByStandardID(first->ID)->Count(), 1);
  // The same edits again, now confirmed with OK: the count goes from 1 to the number of soils in
  // the standard.
  WhenModal([](QDialog *d) {
    auto *f = static_cast<TfrmSelectSoilFavorities *>(d);
    for (int i = 0; i < f->lbSoils->count(); ++i)
      f->lbSoils->item(i)->setCheckState(Qt::Checked);
    QTest::mouseClick(f->btnOK, Qt::LeftButton);
  });
  EXPECT_TRUE(SelectSoilFavorites(standards, configured));
  EXPECT_EQ(configured.GetByStandardID(first->ID)->Count(), first->Count());
}

INSTANTIATE_ON_BOTH_BACKENDS(SoilStandardsTest);

} // namespace
