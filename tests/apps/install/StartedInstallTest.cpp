// The real launcher of the build, started as a user starts it with a home folder of the test's own:
// its button runs the real setup, which, confirmed on its default, lays the suite out in the home
// folder, and the program laid out there starts. The windows are driven by the preloaded driver
// (tests/support/ProgramDriver.cpp).
#include "AskMainWindow.h"
#include "ProgramMessages.h"
#include "SetupFiles.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>

namespace
{

QProcessEnvironment homeEnvironment(const QString &home)
{
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("HOME", home);
  env.insert("XDG_CONFIG_HOME", QDir(home).filePath("config"));
  env.insert("XDG_RUNTIME_DIR", home);
  env.insert("ALLUSERSPROFILE", QDir(home).filePath("shared"));
  return env;
}

TEST(StartedInstall, TheButtonRunsTheSetupWhichFillsTheHomeFolderAndTheProgramThereStarts)
{
  QTemporaryDir home;
  const QString logFile = home.filePath("driver.log");
  QProcess launcher;
  QProcessEnvironment env = homeEnvironment(home.path());
  env.insert("LD_PRELOAD", SUITE_PROGRAM_DRIVER);
  // In a sanitizer build the preloaded driver comes before the sanitizer's runtime, which is then
  // still the one the program uses.
  env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + ":verify_asan_link_order=0");
  env.insert("SUITE_DRIVE_LOG", logFile);
  env.insert("SUITE_DRIVE_install",
             "title Pentara install\nclick btnInstall\nenabled btnInstall\nclick btnClose");
  env.insert("SUITE_DRIVE_setup", "title Pentara setup\nclick btnInstall\nmessage");
  launcher.setProcessEnvironment(env);
  launcher.start(QStringLiteral(SUITE_PROGRAM_DIR "/install"), {});
  const bool ended = launcher.waitForStarted(10000) && launcher.waitForFinished(300000);
  QFile log(logFile);
  const QString played = log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
  if (!ended)
    launcher.kill();
  ASSERT_TRUE(ended) << played.toStdString();
  EXPECT_EQ(launcher.exitCode(), 0) << launcher.readAllStandardError().toStdString();
  EXPECT_TRUE(played.contains("message: Pentara was installed into " + home.filePath("Pentara/bin") + "."))
      << played.toStdString();
  EXPECT_TRUE(played.contains("done: enabled btnInstall")) << played.toStdString();

  QStringList entries;
  QString error;
  ASSERT_TRUE(ReadSetupList(SetupListFile(SUITE_PROGRAM_DIR "/Setup"), entries, error))
      << error.toStdString();
  for (const QString &entry : entries)
    EXPECT_TRUE(QFileInfo::exists(home.filePath("Pentara/bin/" + entry))) << entry.toStdString();

  // The laid-out program comes up from there and stays up until it is told to end.
  QProcess program;
  program.setProcessEnvironment(homeEnvironment(home.path()));
  program.start(home.filePath("Pentara/bin/Sondrel"), {});
  ASSERT_TRUE(program.waitForStarted(10000)) << program.errorString().toStdString();
  const std::optional<qint64> window = AskMainWindow(home.filePath("program-messages/TPENTARAF"), program);
  ASSERT_TRUE(window.has_value()) << program.readAllStandardError().toStdString();
  EXPECT_NE(*window, 0);
  EXPECT_EQ(program.state(), QProcess::Running);
  program.terminate();
  if (!program.waitForFinished(10000))
    program.kill();
}

} // namespace
