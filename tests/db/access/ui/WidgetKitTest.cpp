// The database widget kit: the bound grid with its navigator and master-detail link, the tree
// combo and the colour button.
#include "ColourButton.h"
#include "DatabaseSchema.h"
#include "DbGrid.h"
#include "TestDatabases.h"
#include "TreeCombo.h"
#include "WidgetTestApp.h"

#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QStandardItem>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace
{

// Fixture with two small linked tables: master 1 owns details 10 and 11, master 2 owns detail 12.
// The row counts expected in the tests follow from these rows.
class BoundGrid : public ::testing::TestWithParam<TDatabaseBackend>
{
protected:
  void SetUp() override
  {
    // Qt needs its application object before the first widget is constructed, so this comes ahead
    // of any grid.
    WidgetTestApp();
    // The UUID gives each test a name of its own, so no two tests meet under the same one.
    db = fresh.open("grid_" + QUuid::createUuid().toString(QUuid::Id128));
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec("CREATE TABLE Masters (ID INTEGER PRIMARY KEY, Name VARCHAR(40))"));
    ASSERT_TRUE(q.exec("CREATE TABLE Details (ID INTEGER PRIMARY KEY, MasterID INTEGER, Text VARCHAR(40))"));
    ASSERT_TRUE(q.exec("INSERT INTO Masters VALUES (1, 'one'), (2, 'two')"));
    ASSERT_TRUE(q.exec("INSERT INTO Details VALUES (10, 1, 'a'), (11, 1, 'b'), (12, 2, 'c')"));
  }
  int count(const QString &sql)
  {
    QSqlQuery q(db);
    // next() runs only if the query succeeded. A failure is reported here and the value then reads
    // as 0, so the caller's comparison may fail as well.
    EXPECT_TRUE(q.exec(sql) && q.next());
    return q.value(0).toInt();
  }
  // Declared before db, so it is destroyed after it: the handle is released before the database
  // that handed it out goes away.
  testdb::FreshDatabase fresh{GetParam()};
  QSqlDatabase db;
};

TEST_P(BoundGrid, MasterDetailFollowsTheMasterAndNewRowsTakeItsKey)
{
  TDbGrid master, detail;
  ASSERT_TRUE(master.Open(db, "Masters"));
  ASSERT_TRUE(detail.Open(db, "Details"));
  // The master's key column comes first, then the detail column that refers to it. With the first
  // master current, details 10 and 11 remain, hence 2 rows.
  detail.SetMaster(&master, "ID", "MasterID");
  EXPECT_EQ(detail.Model()->rowCount(), 2);
  // Moving to master 2 must filter the details again, which leaves only row 12 with the text 'c'.
  master.Next();
  EXPECT_EQ(detail.Model()->rowCount(), 1);
  EXPECT_EQ(detail.CurrentValue("Text").toString(), "c");
  ASSERT_TRUE(detail.Insert());
  const int textColumn = detail.Model()->fieldIndex("Text");
  // The new row follows the single visible one, so its index is 1. ID 13 is free because 10 to 12
  // are taken. MasterID is left alone on purpose: only the link to the master can supply the 2
  // counted at the end.
  detail.Model()->setData(detail.Model()->index(1, detail.Model()->fieldIndex("ID")), 13);
  detail.Model()->setData(detail.Model()->index(1, textColumn), "d");
  EXPECT_TRUE(detail.btnPost->isEnabled());
  ASSERT_TRUE(detail.Post()) << detail.LastError().toStdString();
  EXPECT_EQ(count("SELECT COUNT(*) FROM Details WHERE MasterID = 2"), 2);
}

TEST_P(BoundGrid, EnterEditsThenPostsAndCancelDropsTheEdit)
{
  TDbGrid grid;
  ASSERT_TRUE(grid.Open(db, "Masters"));
  grid.show();
  const QModelIndex name = grid.Model()->index(0, 1);
  grid.View()->setCurrentIndex(name);
  QTest::keyClick(grid.View(), Qt::Key_Return);
  ASSERT_TRUE(grid.Editing());
  // Qt's item views create a cell editor as a child of their viewport, so it is searched for
  // there.
  auto *editor = grid.View()->viewport()->findChild<QLineEdit *>();
  ASSERT_NE(editor, nullptr);
  // Selecting everything makes the typed text replace 'one' instead of being added to it.
  QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(editor, "uno");
  QTest::keyClick(editor, Qt::Key_Return); // ends the edit (the view hears of it from its event loop)
  QApplication::processEvents();
  EXPECT_FALSE(grid.Editing());
  // Ending the edit only changes the model's buffer. The database sees the new name after the
  // second Enter, which goes to the view.
  EXPECT_EQ(count("SELECT COUNT(*) FROM Masters WHERE Name = 'uno'"), 0);
  QTest::keyClick(grid.View(), Qt::Key_Return); // posts
  EXPECT_EQ(count("SELECT COUNT(*) FROM Masters WHERE Name = 'uno'"), 1);

  // A change made through the model, without an editor, counts as pending too: Cancel must restore
  // 'two' and disable the post button.
  grid.Model()->setData(grid.Model()->index(1, 1), "dos");
  grid.Cancel();
  EXPECT_EQ(grid.Model()->data(grid.Model()->index(1, 1)).toString(), "two");
  EXPECT_FALSE(grid.btnPost->isEnabled());
}

// The keys that add rows obey the grid's permission, a read-only grid opens no editor, and a grid
// asked to can post on the Enter that ends the edit.
TEST_P(BoundGrid, KeysFollowThePermissionsAndEnterInTheEditorCanPost)
{
  TDbGrid grid;
  ASSERT_TRUE(grid.Open(db, "Masters"));
  grid.show();
  grid.View()->setFocus();
  // Down can add a row only from the last one; higher up it just moves the cursor.
  grid.Last();
  // Two masters are stored, so 2 rows means the key was ignored and 3 means it added one.
  const struct Case {
    bool canInsert;
    Qt::Key key;
    int rows;
  } cases[] = {{false, Qt::Key_Insert, 2},
               {false, Qt::Key_Down, 2},
               {true, Qt::Key_Insert, 3},
               {true, Qt::Key_Down, 3}};
  for (const Case &c : cases) {
    grid.SetCanInsert(c.canInsert);
    EXPECT_EQ(grid.btnInsert->isVisibleTo(&grid), c.canInsert);
    QTest::keyClick(grid.View(), c.key);
    EXPECT_EQ(grid.Model()->rowCount(), c.rows) << c.canInsert << c.key;
    // Drops the row a case may have added and returns to the end, so that each case starts from 2
    // rows with the cursor on the last.
    grid.Cancel();
    grid.Last();
  }
  // The last case left inserting allowed, so from here on it is the read-only state alone that
  // stops Insert.
  grid.SetReadOnly(true);
  grid.First();
  QTest::keyClick(grid.View(), Qt::Key_Return);
  EXPECT_FALSE(grid.Editing());
  EXPECT_FALSE(grid.btnPost->isVisibleTo(&grid));
  QTest::keyClick(grid.View(), Qt::Key_Insert);
  EXPECT_EQ(grid.Model()->rowCount(), 2);

  grid.SetReadOnly(false);
  // With this set, a single Enter in the editor both ends the edit and posts it, where the test
  // above needed a second one.
  grid.PostOnEnterInEditor = true;
  grid.View()->setCurrentIndex(grid.Model()->index(0, 1));
  QTest::keyClick(grid.View(), Qt::Key_Return);
  ASSERT_TRUE(grid.Editing());
  auto *editor = grid.View()->viewport()->findChild<QLineEdit *>();
  ASSERT_NE(editor, nullptr);
  QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(editor, "eins");
  QTest::keyClick(editor, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(count("SELECT COUNT(*) FROM Masters WHERE Name = 'eins'"), 1);
}

INSTANTIATE_ON_BOTH_BACKENDS(BoundGrid);

TEST(TreeCombo, OnlyItemsWithAnIDAreChosen)
{
  WidgetTestApp();
  TTreeCombo combo;
  QStandardItem *group = combo.AddGroup("Sands");
  combo.AddItem(group, "Fine sand", 7);
  combo.AddItem(nullptr, "Clay", 3);
  // A group is added without an ID. Since -1 is also what SelectedID gives for no choice, asking
  // for it must not land on the group.
  EXPECT_FALSE(combo.SelectID(-1));
  EXPECT_FALSE(combo.SelectID(99));
  EXPECT_EQ(combo.SelectedID(), -1);
  // The search has to go down into groups as well as along the top level, and the text shown is
  // the item's own, without 'Sands'.
  EXPECT_TRUE(combo.SelectID(7));
  EXPECT_EQ(combo.SelectedID(), 7);
  EXPECT_EQ(combo.currentText(), "Fine sand");
  EXPECT_TRUE(combo.SelectID(3));
  EXPECT_EQ(combo.currentText(), "Clay");
}

TEST(ColourButton, HoldsTheDatabaseColourOrder)
{
  WidgetTestApp();
  TColourButton button;
  button.SetColour(0x00336699); // blue 0x33, green 0x66, red 0x99
  EXPECT_EQ(TColourButton::ToQColor(button.Colour()), QColor(0x99, 0x66, 0x33));
  EXPECT_EQ(TColourButton::FromQColor(QColor(0x99, 0x66, 0x33)), 0x00336699u);
  // The top byte is dropped: 0xFF000001 is kept as 0x00000001, which leaves a red of 1.
  button.SetColour(0xFF000001);
  EXPECT_EQ(button.Colour(), 0x00000001u);
}

} // namespace
