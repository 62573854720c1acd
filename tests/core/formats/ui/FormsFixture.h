#pragma once
// The program's objects with the forms of the library installed as Sondrel installs them; the
// hooks are emptied afterwards, so no form outlives its test.
#include "FormatForms.h"
#include "WidgetsApp.h"

#include "DaneSondowania.h"

#include <QFile>

class FormsFixture : public ProgramObjects
{
protected:
  void SetUp() override
  {
    ProgramObjects::SetUp();
    if (HasFatalFailure())
      return;
    InstallFormatForms();
    header = GlobalTest->Header.get();
  }
  void TearDown() override
  {
    RemoveFormatForms();
    ProgramObjects::TearDown();
  }

  // A file of the test's own folder with these bytes; its full name.
  QString Write(const QString &name, const QByteArray &bytes)
  {
    QFile file(dir.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return file.fileName();
  }

  TTestHeader *header = nullptr; // the current test's
};
