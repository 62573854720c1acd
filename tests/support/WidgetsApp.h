#pragma once
// The widget tests of the forms: one application for the suite on the offscreen platform with
// the project's fonts, and the program's global objects started in a fresh configuration folder.
#include "GlobalObjects.h"
#include "PageFonts.h"
#include "ProgramLikeFixture.h"
#include "UserInteraction.h"
#include "WidgetTestApp.h"

#include <QApplication>
#include <QByteArray>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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

  QTemporaryDir dir;
  QByteArray previousProfile;
  ui::ScriptedInteraction answers;
  ui::ScopedInteraction scoped{&answers};
};
