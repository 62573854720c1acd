// The hole selection window over the small database and folders of test files made on the spot.
#include "SelectTests.h"
#include "CrossDatabase.h"
#include "CrossHole.h"
#include "HoleCPD.h"
#include "MapWindowWorld.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

namespace
{

using namespace mapdb;

class SelectTestsTest : public MapWindowWorld
{
protected:
  static QTreeWidgetItem *row(QTreeWidget *list, const QString &text, int column = 0)
  {
    for (int i = 0; i < list->topLevelItemCount(); ++i)
      if (list->topLevelItem(i)->text(column) == text)
        return list->topLevelItem(i);
    ADD_FAILURE() << "no row " << text.toStdString();
    return nullptr;
  }
  static bool checkable(const QTreeWidgetItem *item)
  {
    return item->flags().testFlag(Qt::ItemIsUserCheckable);
  }
  static QStringList chosen(const TfrmSelectTests &w, int group)
  {
    QStringList out;
    const QTreeWidgetItem *g = w.lvSelected->topLevelItem(group);
    for (int i = 0; i < g->childCount(); ++i)
      out << g->child(i)->text(0) + " | " + g->child(i)->text(1) + " | " + g->child(i)->text(2);
    return out;
  }
  static void selectStandard(TfrmSelectTests &w, const QString &name)
  {
    w.cbSoilStandard->setCurrentIndex(w.cbSoilStandard->findText(name));
  }

  TSelectTestsPlace place{1, QString()};
  TCPTCross_Holes plan;
};

TEST_P(SelectTestsTest, DatabaseHolesAreTickedPerStandardAndKeepTheStandardTheyWereTickedUnder)
{
  TfrmSelectTests w(world.globals.get(), place);
  w.SetCrossMapHoles(&plan);
  ASSERT_EQ(w.lbProjects->count(), 2) << "both projects of the default group";
  EXPECT_EQ(w.lbProjects->currentItem()->text(), "North") << "the project used last";
  selectStandard(w, "Basic");
  QTreeWidgetItem *b1 = row(w.lvDbTest, "B-1"), *b2 = row(w.lvDbTest, "B-2"), *b4 = row(w.lvDbTest, "B-4");
  ASSERT_TRUE(b1 && b2 && b4);
  EXPECT_EQ(b1->text(1), "1250.00");
  EXPECT_EQ(b2->text(3), "") << "no Z";
  EXPECT_EQ(b1->text(4), "Basic, Euro");
  EXPECT_TRUE(checkable(b1));
  EXPECT_FALSE(checkable(b2)) << "without Z a hole cannot be placed";
  EXPECT_FALSE(checkable(b4)) << "described only in Euro";
  EXPECT_NE(b4->foreground(0).color(), b1->foreground(0).color());

  b1->setCheckState(0, Qt::Checked);
  selectStandard(w, "Euro");
  EXPECT_TRUE(checkable(b4));
  b4->setCheckState(0, Qt::Checked);
  EXPECT_EQ(chosen(w, 0), QStringList({"B-1 | North | Basic", "B-4 | North | Euro"}));
  EXPECT_EQ(w.lvSelected->topLevelItem(0)->child(0)->foreground(0).color(), QColor(0, 128, 0));

  // "Add all" ticks exactly the valid ones under the standard shown.
  b1->setCheckState(0, Qt::Unchecked);
  w.btnAddAllHoles->click();
  EXPECT_EQ(b1->checkState(0), Qt::Checked);
  EXPECT_EQ(b2->checkState(0), Qt::Unchecked);
  EXPECT_EQ(chosen(w, 0), QStringList({"B-4 | North | Euro", "B-1 | North | Euro"}));
}

TEST_P(SelectTestsTest, OkLoadsNewHolesSwapsOnlyTheirCoordinatesAndDropsWhatIsNoLongerChosen)
{
  auto kept = std::make_unique<TCPTCross_HoleTBN>(world.HoleIDs["B-4"]);
  kept->SelectedMethod = kEuro;
  ASSERT_EQ(kept->LoadHole(), 0);
  plan.Add(std::move(kept));
  auto dropped = std::make_unique<TCPTCross_HoleTBN>(world.HoleIDs["B-3"]);
  dropped->SelectedMethod = kBasic;
  ASSERT_EQ(dropped->LoadHole(), 0);
  plan.Add(std::move(dropped));

  TfrmSelectTests w(world.globals.get(), place);
  w.SetCrossMapHoles(&plan);
  EXPECT_EQ(chosen(w, 0), QStringList({"B-4 | North | Euro", "B-3 | Old works | Basic"})) << "pre-selected";
  w.lvSelected->topLevelItem(0)->child(1)->setSelected(true);
  w.btnRemoveSelected->click();
  selectStandard(w, "Basic");
  row(w.lvDbTest, "B-1")->setCheckState(0, Qt::Checked);
  w.cbInvertCoordinates_brevand->setChecked(true);
  w.btnOKClick();

  EXPECT_EQ(w.result(), QDialog::Accepted);
  ASSERT_EQ(plan.Count(), 2);
  const TCPTCross_Hole *b4 = plan.GetDBHoleByID(world.HoleIDs["B-4"]);
  const TCPTCross_Hole *b1 = plan.GetDBHoleByID(world.HoleIDs["B-1"]);
  ASSERT_TRUE(b1 && b4);
  EXPECT_EQ(b4->X, 30) << "a hole already in the plan keeps its coordinates";
  EXPECT_EQ(b1->X, 500);
  EXPECT_EQ(b1->Y, 1250);
  EXPECT_EQ(b1->SelectedMethod, kBasic);
  EXPECT_EQ(b1->Layers()->Count(), 1);
  EXPECT_TRUE(interaction.shown.empty());
}

TEST_P(SelectTestsTest, TestsChosenInOneFolderStayChosenAcrossFolders)
{
  const QString t1 = writeTest("a", "t1.xcpd", 100, 200, 12);
  writeTest("a", "t2.xcpd", 110, 210, std::nan(""));
  const QString t3 = writeTest("b", "t3.xcpd", 120, 220, 14);
  QFile(dir.filePath("a/notes.txt")).open(QIODevice::WriteOnly);

  TfrmSelectTests w(world.globals.get(), place);
  w.SetCrossMapHoles(&plan);
  w.ShowFolder(dir.filePath("a"));
  ASSERT_EQ(w.lvFileTests->topLevelItemCount(), 2) << "only test files, and both";
  EXPECT_EQ(row(w.lvFileTests, "t2.xcpd")->text(4), "");
  w.btnAddAllTests->click();
  EXPECT_EQ(row(w.lvFileTests, "t1.xcpd")->checkState(0), Qt::Checked);
  EXPECT_EQ(row(w.lvFileTests, "t2.xcpd")->checkState(0), Qt::Unchecked) << "no Z";

  w.ShowFolder(dir.filePath("b"));
  row(w.lvFileTests, "t3.xcpd")->setCheckState(0, Qt::Checked);
  w.ShowFolder(dir.filePath("a"));
  EXPECT_EQ(row(w.lvFileTests, "t1.xcpd")->checkState(0), Qt::Checked) << "shown ticked on coming back";
  ASSERT_EQ(chosen(w, 1).size(), 2);
  EXPECT_EQ(w.lvSelected->topLevelItem(1)->child(0)->foreground(0).color(), QColor(0, 0, 255));

  w.cbInvertCoordinates_CPD->setChecked(true);
  w.btnOKClick();
  ASSERT_EQ(plan.Count(), 2);
  ASSERT_NE(plan.GetCPTHoleByFileName(t3), nullptr);
  EXPECT_EQ(plan.GetCPTHoleByFileName(t1)->X, 200);
  EXPECT_EQ(place.LastDirectory, QDir::cleanPath(dir.filePath("a")));
}

TEST_P(SelectTestsTest, FoldersThatVanishEmptyTheListAndUnreadableSummariesCannotBeTicked)
{
  writeTest("c", "good.xcpd", 1, 2, 3);
  QFile bad(dir.filePath("c/bad.xcpd"));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write("<not a test");
  bad.close();

  TfrmSelectTests w(world.globals.get(), place);
  w.ShowFolder(dir.filePath("c"));
  ASSERT_EQ(w.lvFileTests->topLevelItemCount(), 2);
  EXPECT_FALSE(checkable(row(w.lvFileTests, "bad.xcpd")));
  EXPECT_EQ(row(w.lvFileTests, "bad.xcpd")->text(5), "None");
  EXPECT_TRUE(checkable(row(w.lvFileTests, "good.xcpd")));

  ASSERT_TRUE(QDir(dir.filePath("c")).removeRecursively());
  w.ShowFolder(dir.filePath("c"));
  EXPECT_EQ(w.lvFileTests->topLevelItemCount(), 0);
  EXPECT_TRUE(interaction.shown.empty()) << "a vanished folder only empties the list";
}

TEST_P(SelectTestsTest, HolesThatCannotBeLoadedOnOkAreNamedInOneMessage)
{
  const QString moved = writeTest("d", "moved.xcpd", 1, 2, 3);
  TfrmSelectTests w(world.globals.get(), place);
  w.SetCrossMapHoles(&plan);
  selectStandard(w, "Basic");
  row(w.lvDbTest, "B-1")->setCheckState(0, Qt::Checked);
  w.ShowFolder(dir.filePath("d"));
  row(w.lvFileTests, "moved.xcpd")->setCheckState(0, Qt::Checked);
  // Meanwhile another user deletes the hole and the file is moved away.
  world.sql("DELETE FROM Holes WHERE ID = ?", {world.HoleIDs["B-1"]});
  ASSERT_TRUE(QFile::rename(moved, dir.filePath("elsewhere.xcpd")));
  w.btnOKClick();

  EXPECT_EQ(w.result(), QDialog::Accepted);
  EXPECT_EQ(plan.Count(), 0);
  ASSERT_EQ(interaction.shown.size(), 1u);
  EXPECT_TRUE(interaction.shown[0].text.contains("B-1"));
  EXPECT_TRUE(interaction.shown[0].text.contains("moved.xcpd"));
}

TEST_P(SelectTestsTest, WithoutADatabaseOnlyTestFilesAreOffered)
{
  TfrmSelectTests w(nullptr, place, "The database server cannot be reached.");
  EXPECT_FALSE(w.lvDbTest->isEnabled());
  EXPECT_EQ(w.lblDatabaseProblem->text(), "The database server cannot be reached.");
  EXPECT_EQ(w.pages->currentIndex(), 1);
  w.SetCrossMapHoles(&plan);
  w.btnOKClick();
  EXPECT_EQ(w.result(), QDialog::Accepted);
}

INSTANTIATE_ON_BOTH_BACKENDS(SelectTestsTest);

} // namespace
