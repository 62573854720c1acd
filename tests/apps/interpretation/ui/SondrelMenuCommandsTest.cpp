// The interpretation program's main window as a user presses its commands: none of its menus and
// toolbar that is enabled is connected to nothing unless it is left without action on purpose,
// before a test is opened and with one open.
#include "WindowFixture.h"

#include "DeadActions.h"
#include "InterpretationShell.h"
#include "OpenedDialogs.h"

namespace
{

using SondrelMenuCommands = SondrelWindowFixture;

TEST_F(SondrelMenuCommands, NoEnabledCommandIsConnectedToNothing)
{
  QStringList errors;
  const auto excused =
      deadactions::ReadList(QStringLiteral(SUITE_TEST_SOURCE_DIR "/SondrelNoActionItems.txt"), errors);
  ASSERT_TRUE(errors.isEmpty()) << errors.join("; ").toStdString();

  const QString gef = CopyReal(QStringLiteral("gef/cpt.gef"), QStringLiteral("cpt.gef"));
  TSondrelMainWindow &window = Start();
  const QStringList empty = deadactions::Find(window);
  EXPECT_EQ(deadactions::Unexcused(empty, excused), QStringList()) << "before a test is opened";
  ASSERT_TRUE(window.Shell().OpenTestFile(gef));
  const QStringList open = deadactions::Find(window);
  EXPECT_EQ(deadactions::Unexcused(open, excused), QStringList()) << "with a test open";
  // The walk sees the commands that do nothing: those on the list are found, not skipped.
  EXPECT_TRUE(open.contains("Graph > Dutch standard")) << open.join(", ").toStdString();
}

// Every dialog the menus open with a test open, at the size it opens with: no control outside it, no
// caption or grid column cut.
TEST_F(SondrelMenuCommands, EveryDialogOfTheMenusOpensWithNothingCut)
{
  const QString gef = CopyReal(QStringLiteral("gef/cpt.gef"), QStringLiteral("cpt.gef"));
  TSondrelMainWindow &window = Start();
  ASSERT_TRUE(window.Shell().OpenTestFile(gef));
  QStringList pressed;
  const QStringList cut = CutDialogsOfCommands(
      window, {"File > Exit", "File > Close file", "File > Run module > ", "Tools > Restart application"},
      &pressed);
  EXPECT_EQ(cut.join("\n").toStdString(), "");
  EXPECT_GT(pressed.size(), 20) << pressed.join(", ").toStdString();
}

} // namespace
