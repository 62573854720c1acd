// The interpretation program's main window as a user presses its commands: none of its menus and
// toolbar that is enabled is connected to nothing unless it is left without action on purpose,
// before a test is opened and with one open.
#include "WindowFixture.h"

#include "DeadActions.h"
#include "InterpretationShell.h"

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

} // namespace
