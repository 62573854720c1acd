// The installer's windows at the size they open with: the launcher's window and the setup's dialog
// show every control whole and inside them.
#include "InstallWindow.h"
#include "OpenedDialogs.h"
#include "SetupDialog.h"
#include "WidgetTestApp.h"

#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace
{

TEST(InstallDialogsWhole, TheLauncherAndTheSetupOpenWithNothingCut)
{
  WidgetTestApp();
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  TfrmInstall launcher(root.path());
  launcher.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&launcher));
  EXPECT_EQ(openeddialogs::Problems(&launcher).join("\n").toStdString(), "") << "the launcher";
  TfrmSetup setup(root.path());
  setup.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&setup));
  // Each page of the dialog, as its user turns to it.
  for (QTabWidget *pages : setup.findChildren<QTabWidget *>())
    for (int i = 0; i < pages->count(); ++i) {
      pages->setCurrentIndex(i);
      QCoreApplication::processEvents();
      EXPECT_EQ(openeddialogs::Problems(&setup).join("\n").toStdString(), "") << pages->tabText(i).toStdString();
    }
}

} // namespace
