// The real program file, started as a user starts it with a home and an all-users folder of the
// test's own, its window driven by the preloaded driver (tests/support/ProgramDriver.cpp).
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

struct DrivenRun {
  bool ended = false;
  int exitCode = -1;
  QString log;
  QString output;
};

// Starts the program file with the driver's script and waits for it to end.
DrivenRun runDriven(const QString &program, const QString &home, const QString &allUsers,
                    const QStringList &steps)
{
  const QString logFile = QDir(home).filePath("driver.log");
  QFile::remove(logFile);
  QProcess process;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("HOME", home);
  env.insert("XDG_CONFIG_HOME", QDir(home).filePath("config"));
  env.insert("XDG_RUNTIME_DIR", home);
  env.insert("ALLUSERSPROFILE", allUsers);
  env.insert("LD_PRELOAD", SUITE_PROGRAM_DRIVER);
  // In a sanitizer build the preloaded driver comes before the sanitizer's runtime, which is then
  // still the one the program uses.
  env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + ":verify_asan_link_order=0");
  env.insert("SUITE_DRIVE_LOG", logFile);
  env.insert("SUITE_DRIVE_Linguad", steps.join('\n'));
  process.setProcessEnvironment(env);
  process.start(program, {});
  DrivenRun run;
  run.ended = process.waitForStarted(10000) && process.waitForFinished(120000);
  if (!run.ended) {
    process.kill();
    process.waitForFinished(10000);
  }
  run.exitCode = process.exitCode();
  run.output = QString::fromLocal8Bit(process.readAllStandardError());
  QFile log(logFile);
  if (log.open(QIODevice::ReadOnly))
    run.log = QString::fromUtf8(log.readAll());
  return run;
}

TEST(StartedLinguad, SavesATypedTranslationAndListsTheLanguageAtTheNextStart)
{
  QTemporaryDir home;
  const QString allUsers = home.filePath("shared");
  const QString program = QStringLiteral(SUITE_PROGRAM_DIR "/Linguad");
  const DrivenRun first = runDriven(program, home.path(), allUsers,
                                    {"title Edit language", "click btnAdd", "input Deutsch",
                                     "cell Grid 0 1 Massstab-de", "click btnSaveClose"});
  ASSERT_TRUE(first.ended) << first.log.toStdString() << first.output.toStdString();
  EXPECT_EQ(first.exitCode, 0) << first.output.toStdString();
  EXPECT_TRUE(first.log.contains("script done")) << first.log.toStdString();
  QFile saved(allUsers + "/Kestrand/Pentara/Sondrel/Language/Deutsch.cptlng");
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly)) << first.log.toStdString();
  EXPECT_TRUE(saved.readAll().contains("Massstab-de"));

  const DrivenRun second = runDriven(program, home.path(), allUsers,
                                     {"title Edit language", "list lbLanguages", "click btnSaveClose"});
  ASSERT_TRUE(second.ended) << second.log.toStdString();
  EXPECT_EQ(second.exitCode, 0);
  EXPECT_TRUE(second.log.contains("list: Deutsch\n")) << second.log.toStdString();
}

TEST(StartedLinguad, WithoutAUsableSharedFolderWorksInItsOwnFolder)
{
  QTemporaryDir home;
  const QString copy = home.filePath("copy of the program");
  ASSERT_TRUE(QDir().mkpath(copy));
  for (const char *file : {"Linguad", "Zonaril.so", "BrevandCommon.so"})
    ASSERT_TRUE(QFile::copy(QStringLiteral(SUITE_PROGRAM_DIR "/") + file, copy + "/" + file)) << file;
  // The all-users folder would lie below a regular file, so it can never be made.
  QFile blocker(home.filePath("a file"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  const DrivenRun run = runDriven(copy + "/Linguad", home.path(), home.filePath("a file/shared"),
                                  {"message", "title Edit language", "click btnSaveClose"});
  ASSERT_TRUE(run.ended) << run.log.toStdString() << run.output.toStdString();
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_TRUE(run.log.contains("message: Cannot create config directory \"" + home.filePath("a file/shared") +
                               "/Kestrand/Pentara/\""))
      << run.log.toStdString();
  EXPECT_TRUE(QFileInfo(copy + "/Language").isDir());
}

} // namespace
