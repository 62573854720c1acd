// The hole selection window over the small database and folders of test files made on the spot.
#include "SelectTests.h"
#include "CrossDatabase.h"
#include "CrossHole.h"
#include "HoleCPD.h"
#include "MapWindowWorld.h"
#include "PermissionOverride.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

namespace
{

using namespace mapdb;

// Tests drive the hole selection window through its own widgets and read the outcome from the tree
// of chosen holes, from the plan after OK, or from the messages recorded meanwhile. A typical run
// builds the window on a place, hands it the plan, picks a standard or a folder, ticks rows and
// presses OK. Place and plan belong to the fixture, so they outlive the window, and a second one
// can be opened on what the first left. A new fixture is built for every test, so neither carries
// over.
class SelectTestsTest : public MapWindowWorld
{
protected:
  // Compares the whole text of one column and returns the first match. A miss is recorded as a
  // failure and gives null, which the caller must not dereference.
  static QTreeWidgetItem *row(QTreeWidget *list, const QString &text, int column = 0)
  {
    for (int i = 0; i < list->topLevelItemCount(); ++i)
      if (list->topLevelItem(i)->text(column) == text)
        return list->topLevelItem(i);
    // ADD_FAILURE does not leave the function, unlike the ASSERT macros, which cannot be used in a
    // function that returns a value.
    ADD_FAILURE() << "no row " << text.toStdString();
    return nullptr;
  }
  // Asks for the flag because setCheckState from code ignores it: ticking a row here would not
  // prove that a user could.
  static bool checkable(const QTreeWidgetItem *item)
  {
    return item->flags().testFlag(Qt::ItemIsUserCheckable);
  }
  // Group 0 holds the database holes and group 1 the test files. Children are joined in tree
  // order, so comparing with a list also checks the order in which holes were chosen.
  static QStringList chosen(const TfrmSelectTests &w, int group)
  {
    QStringList out;
    const QTreeWidgetItem *g = w.lvSelected->topLevelItem(group);
    for (int i = 0; i < g->childCount(); ++i)
      out << g->child(i)->text(0) + " | " + g->child(i)->text(1) + " | " + g->child(i)->text(2);
    return out;
  }
  // Changing the index emits the combo box's signal as a user's choice does. A name not in the box
  // gives index -1, which clears the selection.
  static void selectStandard(TfrmSelectTests &w, const QString &name)
  {
    w.cbSoilStandard->setCurrentIndex(w.cbSoilStandard->findText(name));
  }

  // The window starts from this place and writes to it, as the check of LastDirectory after OK
  // shows, so it has to outlive the window.
  TSelectTestsPlace place{1, QString()};
  // Passed by address and changed in place by OK. It takes over the holes moved into it.
  TCPTCross_Holes plan;
};

TEST_P(SelectTestsTest, DatabaseHolesAreTickedPerStandardAndKeepTheStandardTheyWereTickedUnder)
{
  TfrmSelectTests w(world.globals.get(), place);
  w.SetCrossMapHoles(&plan);
  ASSERT_EQ(w.lbProjects->count(), 2) << "both projects of the default group";
  EXPECT_EQ(w.lbProjects->currentItem()->text(), "North") << "the project used last";
  selectStandard(w, "Basic");
  // These pointers are used again after the standard changes, so the test relies on the rows being
  // updated in place, not rebuilt.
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
  // B-1 was ticked under Basic and still says so, although Euro is now the standard shown.
  EXPECT_EQ(chosen(w, 0), QStringList({"B-1 | North | Basic", "B-4 | North | Euro"}));
  EXPECT_EQ(w.lvSelected->topLevelItem(0)->child(0)->foreground(0).color(), QColor(0, 128, 0));

  // "Add all" ticks exactly the valid ones under the standard shown.
  b1->setCheckState(0, Qt::Unchecked);
  w.btnAddAllHoles->click();
  EXPECT_EQ(b1->checkState(0), Qt::Checked);
  EXPECT_EQ(b2->checkState(0), Qt::Unchecked);
  // Unticking B-1 dropped its entry, so ticking it again puts it behind B-4 and under Euro instead
  // of Basic.
  EXPECT_EQ(chosen(w, 0), QStringList({"B-4 | North | Euro", "B-1 | North | Euro"}));
}

TEST_P(SelectTestsTest, OkLoadsNewHolesSwapsOnlyTheirCoordinatesAndDropsWhatIsNoLongerChosen)
{
  auto kept = std::make_unique<TCPTCross_HoleTBN>(world.HoleIDs["B-4"]);
  kept->SelectedMethod = kEuro;
  ASSERT_EQ(kept->LoadHole(), 0);
  // The pointer is empty after the move, which is why the holes are looked up by ID once OK has
  // run.
  plan.Add(std::move(kept));
  auto dropped = std::make_unique<TCPTCross_HoleTBN>(world.HoleIDs["B-3"]);
  dropped->SelectedMethod = kBasic;
  ASSERT_EQ(dropped->LoadHole(), 0);
  plan.Add(std::move(dropped));

  TfrmSelectTests w(world.globals.get(), place);
  w.SetCrossMapHoles(&plan);
  EXPECT_EQ(chosen(w, 0), QStringList({"B-4 | North | Euro", "B-3 | Old works | Basic"})) << "pre-selected";
  // Child 1 is B-3, the second hole added, as the expectation above has just confirmed.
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
  // B-1 is stored as 1250 and 500, and the swap on loading turns that into X 500 and Y 1250.
  EXPECT_EQ(b1->X, 500);
  EXPECT_EQ(b1->Y, 1250);
  EXPECT_EQ(b1->SelectedMethod, kBasic);
  EXPECT_EQ(b1->Layers()->Count(), 1);
  EXPECT_TRUE(interaction.shown.empty());
}

TEST_P(SelectTestsTest, TestsChosenInOneFolderStayChosenAcrossFolders)
{
  const QString t1 = writeTest("a", "t1.xcpd", 100, 200, 12);
  // NaN as the last number makes a test without a Z: its column 4 stays empty and "Add all" passes
  // over it.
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
  // Showing a folder again must restore the tick from the chosen tests, so the row is looked up
  // afresh.
  w.ShowFolder(dir.filePath("a"));
  EXPECT_EQ(row(w.lvFileTests, "t1.xcpd")->checkState(0), Qt::Checked) << "shown ticked on coming back";
  ASSERT_EQ(chosen(w, 1).size(), 2);
  EXPECT_EQ(w.lvSelected->topLevelItem(1)->child(0)->foreground(0).color(), QColor(0, 0, 255));

  w.cbInvertCoordinates_CPD->setChecked(true);
  w.btnOKClick();
  ASSERT_EQ(plan.Count(), 2);
  ASSERT_NE(plan.GetCPTHoleByFileName(t3), nullptr);
  // The file was written with X 100 and Y 200, so 200 here shows the swap.
  EXPECT_EQ(plan.GetCPTHoleByFileName(t1)->X, 200);
  // The folder shown last is remembered, not "b", although a test from there was chosen too.
  EXPECT_EQ(place.LastDirectory, QDir::cleanPath(dir.filePath("a")));
}

TEST_P(SelectTestsTest, FoldersThatVanishEmptyTheListAndUnreadableSummariesCannotBeTicked)
{
  // The good test is written first because the folder must exist before bad.xcpd can be opened in
  // it.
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

  // The same window has already listed two rows from this folder, so an empty list afterwards
  // proves that old rows are cleared.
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
  // Both sources vanish after ticking and before OK, so the failure can only show when OK loads
  // them.
  ASSERT_TRUE(QFile::rename(moved, dir.filePath("elsewhere.xcpd")));
  w.btnOKClick();

  EXPECT_EQ(w.result(), QDialog::Accepted);
  EXPECT_EQ(plan.Count(), 0);
  // Two failed loads, one from the database and one from a file, must share a single message, and
  // the window still closes as accepted.
  ASSERT_EQ(interaction.shown.size(), 1u);
  EXPECT_TRUE(interaction.shown[0].text.contains("B-1"));
  EXPECT_TRUE(interaction.shown[0].text.contains("moved.xcpd"));
}

TEST_P(SelectTestsTest, WithoutADatabaseOnlyTestFilesAreOffered)
{
  TfrmSelectTests w(nullptr, place, "The database server cannot be reached.");
  EXPECT_FALSE(w.lvDbTest->isEnabled());
  EXPECT_EQ(w.lblDatabaseProblem->text(), "The database server cannot be reached.");
  // Page 1 is the one with the test files; page 0 holds the database list, which is disabled here.
  EXPECT_EQ(w.pages->currentIndex(), 1);
  w.SetCrossMapHoles(&plan);
  w.btnOKClick();
  EXPECT_EQ(w.result(), QDialog::Accepted);
}

TEST_P(SelectTestsTest, OpensShowingEveryColumnOfBothHoleLists)
{
  // Enough tests that the list scrolls: the scroll bar must not cover the last column either.
  const QString first = writeTest("many", "t00.xcpd", 1, 2, 3);
  // Hard links give 40 entries, t00 to t39, without writing the file each time.
  for (int i = 1; i < 40; ++i)
    ASSERT_EQ(
        ::link(
            QFile::encodeName(first).constData(),
            QFile::encodeName(dir.filePath(QString("many/t%1.xcpd").arg(i, 2, 10, QChar('0')))).constData()),
        0);
  TfrmSelectTests w(world.globals.get(), place);
  w.SetCrossMapHoles(&plan);
  w.ShowFolder(dir.filePath("many"));
  w.show();
  // Least width expected of each column, in column order, with the tab page that has to be current
  // for the list to be laid out.
  const struct {
    QTreeWidget *list;
    int page;
    QList<int> widths;
  } lists[] = {{w.lvDbTest, 0, {150, 70, 70, 70, 250}}, {w.lvFileTests, 1, {100, 100, 70, 70, 70, 150}}};
  for (const auto &l : lists) {
    w.pages->setCurrentIndex(l.page);
    QApplication::processEvents();
    SCOPED_TRACE(l.list->objectName().toStdString());
    const QHeaderView *header = l.list->header();
    for (int c = 0; c < l.widths.size(); ++c) {
      EXPECT_GE(header->sectionSize(c), l.widths[c]) << "column " << c;
      // Left edge plus width is the column's right edge. The viewport leaves out the vertical
      // scroll bar, so a column reaching under the bar fails as well.
      EXPECT_LE(header->sectionViewportPosition(c) + header->sectionSize(c), l.list->viewport()->width())
          << "column " << c << " is cut off";
    }
  }
  // Checked after the loop, while the file page is still current; on a hidden page the bar would
  // not count as visible.
  EXPECT_TRUE(w.lvFileTests->verticalScrollBar()->isVisible()) << "the case this guards";
}

TEST_P(SelectTestsTest, AHoleOfAProjectWithoutANameIsShownAsOfAnUnknownProject)
{
  // The insert leaves the name out, which is the case under test.
  world.sql("INSERT INTO Projects (ID, Archive) VALUES (?, ?)", {3, dbv::Boolean(false)});
  world.sql("UPDATE Holes SET ProjectID = ? WHERE ID = ?", {3, world.HoleIDs["B-4"]});
  // The rows were changed by direct SQL, so the projects are loaded again before a window uses
  // them.
  world.module->LoadProjects();
  place.LastProjectID = 3;
  {
    TfrmSelectTests w(world.globals.get(), place);
    w.SetCrossMapHoles(&plan);
    ASSERT_EQ(w.lbProjects->count(), 3);
    selectStandard(w, "Euro");
    ASSERT_EQ(w.lvDbTest->topLevelItemCount(), 1);
    row(w.lvDbTest, "B-4")->setCheckState(0, Qt::Checked);
    EXPECT_EQ(chosen(w, 0), QStringList({"B-4 | Unknown project | Euro"}));
    w.btnOKClick();
  }
  ASSERT_EQ(plan.Count(), 1);
  // Chosen again from the plan it reads the same.
  TfrmSelectTests again(world.globals.get(), place);
  // This window gets the hole from the plan alone, with nothing ticked in it.
  again.SetCrossMapHoles(&plan);
  EXPECT_EQ(chosen(again, 0), QStringList({"B-4 | Unknown project | Euro"}));
}

TEST_P(SelectTestsTest, AFolderThatCannotBeReadSaysSoWhereOneThatVanishedOnlyEmptiesTheList)
{
  writeTest("open", "a.xcpd", 1, 2, 3);
  writeTest("locked", "b.xcpd", 4, 5, 6);
  const QString locked = dir.filePath("locked");
  const QFileDevice::Permissions was = QFile::permissions(locked);
  ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::Permissions()));
  TfrmSelectTests w(world.globals.get(), place);
  w.SetCrossMapHoles(&plan);
  w.ShowFolder(dir.filePath("open"));
  ASSERT_EQ(w.lvFileTests->topLevelItemCount(), 1);
  {
    // Permission bits do not stop a process with root rights, so the locked folder is read inside
    // this scope, and only once ok() confirms it.
    WithoutPermissionOverride asAUser;
    ASSERT_TRUE(asAUser.ok());
    w.ShowFolder(locked);
  }
  EXPECT_EQ(w.lvFileTests->topLevelItemCount(), 0);
  EXPECT_EQ(shown(), QStringList({"An error occured during retrieving list of cpt test. Make sure that "
                                  "selected directory is still available"}));

  // Once it can be read, choosing it again lists it.
  ASSERT_TRUE(QFile::setPermissions(locked, was));
  w.ShowFolder(locked);
  ASSERT_EQ(w.lvFileTests->topLevelItemCount(), 1);
  EXPECT_EQ(w.lvFileTests->topLevelItem(0)->text(0), "b.xcpd");

  ASSERT_TRUE(QDir(locked).removeRecursively());
  w.ShowFolder(locked);
  EXPECT_EQ(w.lvFileTests->topLevelItemCount(), 0);
  // Messages add up over the test, so a count still at 1 means the second empty list came without
  // a new one.
  EXPECT_EQ(shown().size(), 1) << "a folder that is gone says nothing";
}

TEST_P(SelectTestsTest, ALargeFolderReadsUnderAProgressWhoseCancelKeepsWhatWasChosen)
{
  // Ten thousand tests (links to one file) among a few other files, and a chosen test of the
  // folder that sorts last, so that a cancelled read never reaches it.
  constexpr int kTests = 10000;
  const QString big = dir.filePath("big");
  const QByteArray source = QFile::encodeName(writeTest("big", "t00000.xcpd", 1, 2, 3));
  for (int i = 1; i < kTests; ++i)
    ASSERT_EQ(
        ::link(
            source.constData(),
            QFile::encodeName(QDir(big).filePath(QString("t%1.xcpd").arg(i, 5, 10, QChar('0')))).constData()),
        0);
  for (int i = 0; i < 20; ++i)
    QFile(QDir(big).filePath(QString("notes%1.txt").arg(i))).open(QIODevice::WriteOnly);
  const QString last = writeTest("big", "zz-last.xcpd", 5, 6, 7);
  auto inPlan = std::make_unique<TCPTCross_HoleCPD>();
  ASSERT_TRUE(inPlan->LoadFromFile(last));
  plan.Add(std::move(inPlan));

  TfrmSelectTests w(world.globals.get(), place);
  w.SetCrossMapHoles(&plan);
  w.show();
  selectStandard(w, "Basic");
  row(w.lvDbTest, "B-1")->setCheckState(0, Qt::Checked);
  // Holds B-1 from the database and zz-last.xcpd from the plan, to compare with after the
  // cancelled read.
  const QStringList chosenBefore = chosen(w, 0) + chosen(w, 1);
  ASSERT_EQ(chosenBefore.size(), 2);

  // The read turns the event loop once the progress shows: a timer gets its turn there, as a
  // user's click would, and presses Cancel.
  QProgressDialog *seen = nullptr;
  QTimer user;
  // ShowFolder does not return until the read ends, so Cancel must come from inside it. An
  // interval of 0 fires whenever the event loop turns.
  user.setInterval(0);
  QObject::connect(&user, &QTimer::timeout, [&] {
    for (QProgressDialog *progress : w.findChildren<QProgressDialog *>())
      if (progress->isVisible() && !seen) {
        seen = progress;
        EXPECT_EQ(progress->labelText(), "Reading the tests of the folder...");
        // 10000 tests named t00000 to t09999 plus zz-last.xcpd make 10001; the 20 text files are
        // not counted.
        EXPECT_EQ(progress->maximum(), kTests + 1);
        progress->findChild<QPushButton *>()->click();
        user.stop();
      }
  });
  user.start();
  w.ShowFolder(big);
  // Needed when no progress appeared, as the timer would otherwise still be running.
  user.stop();
  ASSERT_NE(seen, nullptr) << "no progress was shown while ten thousand tests were read";
  const int listed = w.lvFileTests->topLevelItemCount();
  EXPECT_GT(listed, 0);
  EXPECT_LT(listed, kTests) << "the read went on after Cancel";
  EXPECT_EQ(w.lvFileTests->topLevelItem(0)->text(0), "t00000.xcpd");
  EXPECT_EQ(chosen(w, 0) + chosen(w, 1), chosenBefore) << "a cancelled read loses nothing chosen";

  // The window goes on as before: a listed test can be ticked, and choosing the folder again reads
  // it whole, with the chosen ones ticked.
  row(w.lvFileTests, "t00000.xcpd")->setCheckState(0, Qt::Checked);
  w.ShowFolder(big);
  ASSERT_EQ(w.lvFileTests->topLevelItemCount(), kTests + 1);
  EXPECT_EQ(row(w.lvFileTests, "zz-last.xcpd")->checkState(0), Qt::Checked);
  EXPECT_EQ(row(w.lvFileTests, "t00000.xcpd")->checkState(0), Qt::Checked);
  w.btnOKClick();
  // B-1, zz-last.xcpd and t00000.xcpd, the last ticked in the partial list and kept through the
  // second read.
  EXPECT_EQ(plan.Count(), 3);
  EXPECT_NE(plan.GetDBHoleByID(world.HoleIDs["B-1"]), nullptr);
  EXPECT_NE(plan.GetCPTHoleByFileName(last), nullptr);
  EXPECT_TRUE(interaction.shown.empty());
}

// TEST_P bodies run only once their suite is instantiated, so this line has to stay.
INSTANTIATE_ON_BOTH_BACKENDS(SelectTestsTest);

} // namespace
