#pragma once
// A program run in a fresh configuration folder: the global objects are started as the program
// starts them and stopped at the end, answers are scripted.
#include "GlobalObjects.h"
#include "UserInteraction.h"

#include <QByteArray>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class ProgramRun : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(dir.isValid());
    previousProfile = qgetenv("ALLUSERSPROFILE");
    qputenv("ALLUSERSPROFILE", dir.path().toUtf8());
    StartCPTProgram(QStringLiteral("/opt/suite/Sondrel"));
  }
  void TearDown() override
  {
    StopCPTProgram(false);
    qputenv("ALLUSERSPROFILE", previousProfile);
  }

  QTemporaryDir dir;
  QByteArray previousProfile;
  ui::ScriptedInteraction answers;
  ui::ScopedInteraction scoped{&answers};
};

inline QString RealGefFile()
{
  return QStringLiteral(SUITE_SHARED_DATA "/real/gef/cpt.gef");
}
