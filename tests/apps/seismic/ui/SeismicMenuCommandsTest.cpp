// The seismic program's main window as a user presses its commands: none of its menus and toolbars
// that is enabled is connected to nothing unless it is left without action on purpose, before and
// after a folder of records is loaded.
#include "SeismicFixture.h"

#include "DeadActions.h"
#include "TestData.h"

#include <QMenuBar>

namespace
{

using SeismicMenuCommands = SeismicFixture;

TEST_F(SeismicMenuCommands, NoEnabledCommandIsConnectedToNothing)
{
  const auto excused = deadactions::ExcusedOrFail(testData(u"/commands/SeismicNoActionItems.txt"));

  EXPECT_EQ(deadactions::Unexcused(deadactions::FindIn(Main()), excused), QStringList())
      << "before records are loaded";
  LoadFolder();
  EXPECT_EQ(deadactions::Unexcused(deadactions::FindIn(Main()), excused), QStringList())
      << "with records loaded";

  EXPECT_TRUE(deadactions::FindsAProbe(*Main().menuBar(), Main()));
}

} // namespace
