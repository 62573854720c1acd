#pragma once
// The widget tests of the forms: one application for the suite on the offscreen platform with
// the project's fonts, and the program's global objects started in a fresh configuration folder.
#include "CPT_CFG.h"
#include "DaneSondowaniaInOut.h"
#include "GlobalObjects.h"
#include "PageFonts.h"
#include "ProgramLikeFixture.h"
#include "SettingsFile.h"
#include "SettingsSnapshot.h"
#include "TestFileLoader.h"
#include "UserInteraction.h"
#include "WidgetTestApp.h"

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include "TestData.h"

// Widgets on the offscreen platform, with the project's fonts.
inline QApplication &WidgetsApp()
{
  UsePageTestPlatform();
  return WidgetTestApp();
}

class ProgramObjects : public ::testing::Test
{
protected:
  void SetUp() override
  {
    WidgetsApp();
    ASSERT_TRUE(dir.isValid());
    previousProfile = qgetenv("ALLUSERSPROFILE");
    qputenv("ALLUSERSPROFILE", dir.filePath(QStringLiteral("config")).toUtf8());
    ASSERT_TRUE(StartCPTProgram(QStringLiteral("/opt/suite/Sondrel")));
    ASSERT_NE(GlobalCFG, nullptr);
    ASSERT_NE(GlobalTest, nullptr);
  }
  void TearDown() override
  {
    StopCPTProgram(false);
    qputenv("ALLUSERSPROFILE", previousProfile);
  }

  QStringList shownTexts() const { return ShownTexts(answers); }

  // The settings as the program writes them, to compare before and after.
  QByteArray SettingsBytes()
  {
    return SettingsSnapshot(*GlobalCFG, dir.filePath(QStringLiteral("settings%1.cfg").arg(++settingsSaved)));
  }

  // A real CPT file as the program's open test.
  static bool LoadOpenTest()
  {
    QString folder;
    return LoadTestFile(*GlobalTest, ffNone, testData(u"/real/gef/cpt.gef"), false, folder);
  }
  // The open test as the program saves it, to compare before and after.
  static QByteArray TestBytes() { return TDaneSondowaniaInOut::SaveToData(GlobalTest); }

  QTemporaryDir dir;
  QByteArray previousProfile;
  ui::ScriptedInteraction answers;
  ui::ScopedInteraction scoped{&answers};
  int settingsSaved = 0;
};

// The program's objects with a real cone test loaded as the program's test.
class LoadedTestObjects : public ProgramObjects
{
protected:
  void SetUp() override
  {
    ProgramObjects::SetUp();
    if (HasFatalFailure())
      return;
    QString folder;
    ASSERT_TRUE(LoadTestFile(*GlobalTest, ffNone, testData(u"/real/gef/cpt.gef"), false,
                             folder));
  }
};
