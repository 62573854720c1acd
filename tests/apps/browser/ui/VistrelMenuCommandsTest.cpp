// The test browser's main window as a user presses its commands: none of its menus, toolbars and
// pages (the map page's own among them) that is enabled is connected to nothing unless it is left
// without action on purpose, before a folder is chosen and with a test chosen.
#include "BrowserUiFixture.h"

#include "DeadActions.h"
#include "TestData.h"

#include <QMenuBar>
#include <QTabWidget>

namespace
{

using VistrelMenuCommands = BrowserUiFixture;

TEST_F(VistrelMenuCommands, NoEnabledCommandIsConnectedToNothing)
{
  const auto excused = deadactions::ExcusedOrFail(testData(u"/commands/VistrelNoActionItems.txt"));

  open();
  // The map's own bars are made when its page is first shown, as a user sees them.
  window->resize(1000, 800);
  window->show();
  window->pgTestData->setCurrentIndex(1);
  window->pgTestData->setCurrentIndex(0);
  EXPECT_EQ(deadactions::Unexcused(deadactions::FindIn(*window), excused), QStringList())
      << "before a folder is chosen";
  ASSERT_TRUE(copyReal("gef/cpt.gef", tests() + "cpt.gef"));
  ASSERT_TRUE(scan(tests()));
  ASSERT_FALSE(window->Scan().Tiles().empty());
  window->SelectTile(0);
  EXPECT_EQ(deadactions::Unexcused(deadactions::FindIn(*window), excused), QStringList())
      << "with a test chosen";

  EXPECT_TRUE(deadactions::FindsAProbe(*window->menuBar(), *window));
}

} // namespace
