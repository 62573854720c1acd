// Every dialog the test browser's menus open, at the size it opens with, before a folder is chosen
// and with a test chosen: no control outside it, no caption or grid column cut.
#include "BrowserUiFixture.h"

#include "OpenedDialogs.h"
#include "TestData.h"

#include <QApplication>
#include <QFont>
#include <QMenuBar>

namespace
{

using VistrelDialogsWhole = BrowserUiFixture;

TEST_F(VistrelDialogsWhole, EveryDialogOfTheMenusOpensWithNothingCut)
{
  // The test fonts answer the default family with a mathematical face whose lines are a pixel
  // taller than its labels' own size; a text face, as a desktop has, for this walk.
  const QFont previous = QApplication::font();
  QApplication::setFont(QFont(QStringLiteral("Liberation Sans"), 9));
  const QStringList skip{"File > Exit", "File > Run module > "};
  open();
  const QMenuBar *menus = window->findChild<QMenuBar *>(QStringLiteral("MainMenu1"));
  ASSERT_TRUE(menus);
  QStringList pressed, seen;
  EXPECT_EQ(CutDialogsOfCommands(*menus, skip, &pressed, &seen).join("\n").toStdString(), "") << "no folder";
  ASSERT_TRUE(copyReal("gef/cpt.gef", tests() + "cpt.gef"));
  ASSERT_TRUE(scan(tests()));
  ASSERT_FALSE(window->Scan().Tiles().empty());
  window->SelectTile(0);
  EXPECT_EQ(CutDialogsOfCommands(*menus, skip, &pressed, &seen).join("\n").toStdString(), "") << "a test chosen";
  EXPECT_GT(pressed.size(), 6) << pressed.join(", ").toStdString();
  EXPECT_FALSE(seen.isEmpty()) << "no dialog was looked at";
  QApplication::setFont(previous);
}

} // namespace
