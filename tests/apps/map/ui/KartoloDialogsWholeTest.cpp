// Every dialog the map program's menus open, those of the main window and of the cross-section
// window over holes with a section drawn, at the size it opens with: no control outside it, no
// caption or grid column cut.
#include "KartoloUiWorld.h"

#include "CrossForm.h"
#include "MainForm.h"
#include "OpenedDialogs.h"

#include <QMenuBar>

namespace
{

using KartoloDialogsWhole = KartoloUiWorld;

TEST_F(KartoloDialogsWhole, EveryDialogOfTheMenusOpensWithNothingCut)
{
  start();
  TfrmCross *cross = openCross();
  ASSERT_NE(cross, nullptr);
  generate(*cross);
  QStringList pressed, seen;
  EXPECT_EQ(CutDialogsOfCommands(*cross->menuBar, {"File > Exit", "File > Close"}, &pressed, &seen).join("\n").toStdString(),
            "")
      << "the cross-section window";
  EXPECT_EQ(CutDialogsOfCommands(main(), {"Main > Exit"}, &pressed, &seen).join("\n").toStdString(), "")
      << "the main window";
  EXPECT_GE(pressed.size(), 6) << pressed.join(", ").toStdString();
  EXPECT_FALSE(seen.isEmpty()) << "no dialog was looked at";
}

} // namespace
