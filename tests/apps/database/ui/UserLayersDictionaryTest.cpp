// The user-layer dictionary on the program's own database: the level's entries, its protected
// root entry and new entries that stay on their level.
#include "UserLayersDictionary.h"
#include "../BrevandFixture.h"
#include "BrevandRun.h"
#include "DbGrid.h"
#include "DialogAnswers.h"
#include "WidgetTestApp.h"

#include <QComboBox>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlTableModel>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace
{

// Works the user-layer dictionary form against the database of a program started anew for each
// test. Entries belong to a level through their UserGroup, which is one higher than the zero-based
// level given to the form. Results are read both from the form's table model and by SQL on the
// module's connection, so a row seen in the grid is also shown to be stored.
class UserLayersDictionary : public ::testing::Test
{
protected:
  void SetUp() override
  {
    WidgetTestApp();
    run = std::make_unique<TBrevandRun>(QStringList{"/opt/suite/Brevand"});
    ASSERT_TRUE(run->Started());
  }
  TdbModule &module() { return run->Session().Module(); }
  // Expects a query that yields one number. A failed query records a test failure and then returns
  // 0, as the value of an invalid result converts to 0.
  int count(const QString &sql)
  {
    QSqlQuery q(module().Connection());
    EXPECT_TRUE(q.exec(sql) && q.next()) << sql.toStdString();
    return q.value(0).toInt();
  }
  // Names come in the model's row order, so comparing the list checks the order as well.
  static QStringList names(const TfrmUserLayers &form)
  {
    QSqlTableModel *model = form.Entries()->Model();
    QStringList out;
    for (int row = 0; row < model->rowCount(); ++row)
      out << model->data(model->index(row, model->fieldIndex("Name"))).toString();
    return out;
  }
  static int rowOf(const TfrmUserLayers &form, const QString &name) { return int(names(form).indexOf(name)); }

  // Declared before the run so that the folder still exists while the program is being torn down.
  BrevandFolder folder;
  ui::ScriptedInteraction user;
  ui::ScopedInteraction scoped{&user};
  std::unique_ptr<TBrevandRun> run;
};

TEST_F(UserLayersDictionary, SecondLevelShowsItsEntriesAndProtectsItsRoot)
{
  TfrmUserLayers form(module());
  form.SetLevel(1);
  EXPECT_EQ(form.LevelBox()->currentText(), "User's layer II");
  EXPECT_EQ(form.Group(), 2);
  ASSERT_EQ(names(form), QStringList{"User layer 2"});
  EXPECT_TRUE(form.IsProtected(0));

  // A new entry is stored on the shown level.
  form.Entries()->btnInsert->click();
  QSqlTableModel *model = form.Entries()->Model();
  const int row = form.Entries()->CurrentRow();
  // Only the name is set here; the group counted below must have been supplied by the form.
  model->setData(model->index(row, model->fieldIndex("Name")), "Made ground");
  ASSERT_TRUE(form.Entries()->Post()) << form.Entries()->LastError().toStdString();
  EXPECT_EQ(count("SELECT COUNT(*) FROM Dictionary_UserLayers WHERE UserGroup = 2"), 2);
  EXPECT_EQ(names(form), QStringList({"User layer 2", "Made ground"}));

  // The root stays; another entry goes.
  form.Entries()->SetCurrentRow(rowOf(form, "User layer 2"));
  // The click must end in a message instead of a deletion, and the SQL count confirms that the
  // root is still stored.
  form.Entries()->btnDelete->click();
  ASSERT_FALSE(user.shown.empty());
  EXPECT_EQ(user.shown.back().text, "This record cannot be deleted");
  EXPECT_EQ(count("SELECT COUNT(*) FROM Dictionary_UserLayers WHERE ID = 2"), 1);
  form.Entries()->SetCurrentRow(rowOf(form, "Made ground"));
  EXPECT_FALSE(form.IsProtected(form.Entries()->CurrentRow()));
  EXPECT_TRUE(form.DeleteCurrent());
  EXPECT_EQ(count("SELECT COUNT(*) FROM Dictionary_UserLayers WHERE UserGroup = 2"), 1);

  // An entry started with the Insert key belongs to the level too.
  form.Entries()->View()->setFocus();
  QTest::keyClick(form.Entries()->View(), Qt::Key_Insert);
  const int keyed = form.Entries()->CurrentRow();
  // The keyed entry is expected as the last row, after the root.
  ASSERT_EQ(keyed, model->rowCount() - 1);
  model->setData(model->index(keyed, model->fieldIndex("Name")), "Fill");
  ASSERT_TRUE(form.Entries()->Post()) << form.Entries()->LastError().toStdString();
  EXPECT_EQ(count("SELECT COUNT(*) FROM Dictionary_UserLayers WHERE UserGroup = 2 AND Name = 'Fill'"), 1);
  EXPECT_EQ(names(form), QStringList({"User layer 2", "Fill"}));
  form.Entries()->SetCurrentRow(rowOf(form, "Fill"));
  EXPECT_TRUE(form.DeleteCurrent());

  // Another level, by its drop-down or by a level outside the three.
  form.LevelBox()->setCurrentIndex(2);
  EXPECT_EQ(names(form), QStringList{"User layer 3"});
  // A level out of range gives group -1 and lists the entries of all levels, here the three left
  // after the deletions, with row 0 no longer protected.
  form.SetLevel(7);
  EXPECT_EQ(form.Group(), -1);
  EXPECT_EQ(names(form).size(), 3);
  EXPECT_FALSE(form.IsProtected(0));
}

TEST_F(UserLayersDictionary, ShownModallyAndClosed)
{
  int shown = 0;
  // Registered beforehand because the modal call returns only once the form is closed, which this
  // callback does. Counting its calls matters, since the checks inside it would be skipped
  // silently if it never ran.
  WhenShown<TfrmUserLayers>([&](TfrmUserLayers &form) {
    ++shown;
    EXPECT_EQ(form.Group(), 1);
    form.findChild<QPushButton *>("btnClose")->click();
  });
  ShowUserLayersDictionary(module(), 0);
  EXPECT_EQ(shown, 1);
}

} // namespace
