#pragma once
// The interpretation program's main window as the tests start it: a configuration folder of its
// own, scripted answers for every question, and the window of the program's own start routine.
#include "SondrelMainWindow.h"
#include "SondrelProgram.h"

#include "UserInteraction.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace sondreltest
{

inline QApplication &App()
{
  static int argc = 1;
  static char name[] = "Sondrel";
  static char *argv[] = {name, nullptr};
  static QApplication *app = qApp ? nullptr : new QApplication(argc, argv);
  (void)app;
  return *static_cast<QApplication *>(QCoreApplication::instance());
}

class SondrelWindow : public ::testing::Test
{
protected:
  void SetUp() override
  {
    App();
    ASSERT_TRUE(dir.isValid());
    previousProfile = qgetenv("ALLUSERSPROFILE");
    qputenv("ALLUSERSPROFILE", dir.path().toUtf8());
  }
  void TearDown() override
  {
    program.reset();
    qputenv("ALLUSERSPROFILE", previousProfile);
  }
  TSondrelMainWindow &Start(const QStringList &parameters = {})
  {
    program =
        std::make_unique<TSondrelProgram>(QStringList{QStringLiteral("/opt/suite/Sondrel")} + parameters);
    program->Window()->show();
    QCoreApplication::processEvents();
    return *program->Window();
  }

  // A copy of a real field file in the test's folder.
  QString CopyReal(const QString &relative, const QString &name)
  {
    const QString target = dir.filePath(name);
    EXPECT_TRUE(QFile::copy(QStringLiteral(SUITE_SHARED_DATA "/real/") + relative, target))
        << name.toStdString();
    return target;
  }

  QTemporaryDir dir;
  QByteArray previousProfile;
  ui::ScriptedInteraction answers;
  ui::ScopedInteraction scoped{&answers};
  std::unique_ptr<TSondrelProgram> program;
};

} // namespace sondreltest
