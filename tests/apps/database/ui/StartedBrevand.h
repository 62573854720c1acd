#pragma once
// The program started as its user starts it, in a configuration folder of the test's own, with its
// questions answered by the test.
#include "../BrevandFixture.h"
#include "BrevandRun.h"
#include "BrevandSession.h"
#include "UserInteraction.h"
#include "WidgetTestApp.h"

#include <gtest/gtest.h>

#include <memory>

class StartedBrevandTest : public ::testing::Test
{
protected:
  // A fixture's SetUp starts the program first: ASSERT_NO_FATAL_FAILURE(StartProgram()).
  void StartProgram()
  {
    WidgetTestApp();
    run = std::make_unique<TBrevandRun>(QStringList{"/opt/suite/Brevand"});
    ASSERT_TRUE(run->Started());
    session = &run->Session();
  }

  BrevandFolder folder;
  ui::ScriptedInteraction user;
  ui::ScopedInteraction scoped{&user};
  std::unique_ptr<TBrevandRun> run;
  TBrevandSession *session = nullptr;
};
