#pragma once
// The program's objects with the forms of the library installed as Sondrel installs them; the
// hooks are emptied afterwards, so no form outlives its test.
#include "FormatForms.h"
#include "WidgetsApp.h"

class FormsFixture : public ProgramObjects
{
protected:
  void SetUp() override
  {
    ProgramObjects::SetUp();
    if (!HasFatalFailure())
      InstallFormatForms();
  }
  void TearDown() override
  {
    RemoveFormatForms();
    ProgramObjects::TearDown();
  }
};
