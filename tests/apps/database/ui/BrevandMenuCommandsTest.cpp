// The database program's main window as a user presses its commands: none that is enabled is
// connected to nothing unless it is left without action on purpose, and Ctrl+S in a hole editor
// saves as the toolbar's "Save" does.
#include "../BrevandFixture.h"
#include "BrevandHoleForm.h"
#include "BrevandMainForm.h"
#include "BrevandRun.h"
#include "DeadActions.h"
#include "HeaderField.h"
#include "Hole.h"
#include "OpenedDialogs.h"
#include "WidgetTestApp.h"

#include <QFile>
#include <QMdiArea>
#include <QSqlQuery>
#include <QTest>

namespace
{

class BrevandMenuCommands : public ::testing::Test
{
protected:
  void SetUp() override
  {
    WidgetTestApp();
    run = std::make_unique<TBrevandRun>(QStringList{"/opt/suite/Brevand"});
    ASSERT_TRUE(run->Started());
    session = &run->Session();
    window = run->Window();
    window->show();
  }
  void TearDown() override { run.reset(); }
  QStringList texts() const
  {
    QStringList all;
    for (const auto &s : user.shown)
      all << s.text;
    return all;
  }
  int storedHoles()
  {
    QSqlQuery q(session->Module().Connection());
    EXPECT_TRUE(q.exec("SELECT COUNT(*) FROM Holes") && q.next());
    return q.value(0).toInt();
  }

  BrevandFolder folder;
  ui::ScriptedInteraction user;
  ui::ScopedInteraction scoped{&user};
  std::unique_ptr<TBrevandRun> run;
  TBrevandSession *session = nullptr;
  TfrmBrevandMain *window = nullptr;
};

TEST_F(BrevandMenuCommands, NoEnabledCommandIsConnectedToNothing)
{
  QStringList errors;
  const auto excused =
      deadactions::ReadList(QStringLiteral(SUITE_TEST_SOURCE_DIR "/BrevandNoActionItems.txt"), errors);
  ASSERT_TRUE(errors.isEmpty()) << errors.join("; ").toStdString();
  ASSERT_FALSE(excused.empty());

  // Without a hole, and with one open, when "Save", "Log" and the export are enabled too.
  const QStringList empty = deadactions::Find(*window);
  EXPECT_EQ(deadactions::Unexcused(empty, excused), QStringList()) << "without a hole";
  TDatabaseProject *project = AddStoredProject(*session, "Quay");
  ASSERT_TRUE(window->CreateHoleForm(-1, project->ID));
  ASSERT_TRUE(window->Action("actSave")->isEnabled());
  const QStringList open = deadactions::Find(*window);
  EXPECT_EQ(deadactions::Unexcused(open, excused), QStringList()) << "with a hole open";
  // The walk sees the commands that do nothing: those on the list are found, not skipped.
  EXPECT_TRUE(open.contains("File > SaveAs")) << open.join(", ").toStdString();
  EXPECT_TRUE(open.contains("Options > Depth unit > feet [ft]"));
  EXPECT_FALSE(open.contains("File > Save"));
  user.queueAnswer(ui::No);
}

// Every dialog the menus open, with a hole open, at the size it opens with: no control outside it,
// no caption or grid column cut, but for those still listed as cut.
TEST_F(BrevandMenuCommands, EveryDialogOfTheMenusOpensWithNothingCut)
{
  TDatabaseProject *project = AddStoredProject(*session, "Quay");
  ASSERT_TRUE(window->CreateHoleForm(-1, project->ID));
  QStringList pressed;
  const QStringList cut = CutDialogsOfCommands(*window, {"File > Exit", "File > Run module > "}, &pressed);
  EXPECT_GT(pressed.size(), 20) << pressed.join(", ").toStdString();
  // Each problem begins "place: title: ".
  QStringList dialogs;
  for (const QString &problem : cut)
    if (const QString dialog = problem.section(QStringLiteral(": "), 0, 1); !dialogs.contains(dialog))
      dialogs << dialog;
  QFile listFile(QStringLiteral(SUITE_TEST_SOURCE_DIR "/BrevandCutDialogs.txt"));
  ASSERT_TRUE(listFile.open(QIODevice::ReadOnly | QIODevice::Text));
  QStringList listed;
  for (const QString &line : QString::fromUtf8(listFile.readAll()).split(u'\n'))
    if (!line.trimmed().isEmpty() && !line.startsWith(u'#'))
      listed << line.trimmed();
  dialogs.sort();
  listed.sort();
  EXPECT_EQ(dialogs, listed) << cut.join("\n").toStdString();
  user.queueAnswer(ui::No);
}

TEST_F(BrevandMenuCommands, CtrlSSavesTheActiveHoleAsTheToolbarSaveDoes)
{
  QAction *menuSave = window->Action("miFileSave");
  QAction *toolbarSave = window->Action("actSave");
  EXPECT_EQ(menuSave->shortcut(), QKeySequence("Ctrl+S"));
  EXPECT_FALSE(menuSave->isEnabled()) << "no hole, nothing to save";

  TDatabaseProject *project = AddStoredProject(*session, "Quay");
  ASSERT_TRUE(window->CreateHoleForm(-1, project->ID));
  TfrmBrevandHoleForm *form = window->GetActiveHoleForm();
  ASSERT_TRUE(form);
  EXPECT_TRUE(menuSave->isEnabled());
  form->Hole()->HoleName()->SetValue("N-1");
  form->FillHole();
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  QTest::keyClick(form, Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(texts(), QStringList{"Hole has been saved."});
  EXPECT_NE(form->Hole()->HoleID, -1);
  EXPECT_EQ(storedHoles(), 1);

  form->Hole()->ReadOnly = true;
  menuSave->trigger();
  EXPECT_EQ(texts(), (QStringList{"Hole has been saved.", "Hole is read only."}));
  EXPECT_EQ(storedHoles(), 1);
  window->UpdateButtons();
  EXPECT_FALSE(toolbarSave->isEnabled());
  EXPECT_FALSE(menuSave->isEnabled()) << "a read-only hole: both disabled";
  form->Hole()->ReadOnly = false;
  window->UpdateButtons();
  EXPECT_TRUE(menuSave->isEnabled());
  user.queueAnswer(ui::No);
}

} // namespace
