// The map program's windows as a user presses their commands: no enabled command of the main
// window, the cross-section window's plan and section frames or a CAD graphics window is connected
// to nothing unless it is left without action on purpose.
#include "KartoloUiWorld.h"

#include "CrossForm.h"
#include "DeadActions.h"
#include "MainForm.h"
#include "TestData.h"

#include <QMenuBar>

namespace
{

using KartoloMenuCommands = KartoloUiWorld;

TEST_F(KartoloMenuCommands, NoEnabledCommandIsConnectedToNothing)
{
  const auto excused = deadactions::ExcusedOrFail(testData(u"/commands/KartoloNoActionItems.txt"));

  start();
  EXPECT_EQ(deadactions::Unexcused(deadactions::FindIn(main()), excused), QStringList()) << "at the start";

  // With the cross-section window over holes and a section drawn from them, and a CAD window.
  TfrmCross *cross = openCross();
  ASSERT_NE(cross, nullptr);
  addHoles(*cross);
  generate(*cross);
  main().miMainCAD->trigger();
  QCoreApplication::processEvents();
  const QStringList open = deadactions::FindIn(main());
  EXPECT_EQ(deadactions::Unexcused(open, excused), QStringList()) << "with every window open";

  EXPECT_TRUE(deadactions::FindsAProbe(*main().menuBar(), main()));
}

} // namespace
