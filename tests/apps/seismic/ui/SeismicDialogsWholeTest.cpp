// Every dialog the seismic program's menus open, at the size it opens with, before and after a
// folder of records is loaded: no control outside it, no caption or grid column cut.
#include "SeismicFixture.h"

#include "OpenedDialogs.h"

namespace
{

using SeismicDialogsWhole = SeismicFixture;

TEST_F(SeismicDialogsWhole, EveryDialogOfTheMenusOpensWithNothingCut)
{
  const QStringList skip{"File > Exit"};
  QStringList pressed, seen;
  EXPECT_EQ(CutDialogsOfCommands(Main(), skip, &pressed, &seen).join("\n").toStdString(), "") << "before records";
  LoadFolder();
  EXPECT_EQ(CutDialogsOfCommands(Main(), skip, &pressed, &seen).join("\n").toStdString(), "") << "with records";
  EXPECT_GT(pressed.size(), 10) << pressed.join(", ").toStdString();
  EXPECT_FALSE(seen.isEmpty()) << "no dialog was looked at";
}

} // namespace
