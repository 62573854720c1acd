// The program as it is laid out for its users: the build's output folder and an installed tree
// hold the program with the resource libraries it loads from its own folder, and the program
// started from there stays up on a real file.
#include "AskMainWindow.h"
#include "ProgramMessages.h"
#include "ResourceLibrary.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>
#include <sys/stat.h>
#include "TestData.h"

namespace
{

const QStringList kProgramFiles = {QStringLiteral("Sondrel"), QStringLiteral("Zonaril.so"),
                                   QStringLiteral("BrevandCommon.so")};

// The files of the program that the folder lacks, by name.
QStringList MissingProgramFiles(const QString &folder)
{
  QStringList missing;
  for (const QString &name : kProgramFiles)
    if (!QFileInfo(QDir(folder).filePath(name)).isFile())
      missing << name;
  return missing;
}

QString InstallInto(const QString &prefix)
{
  QProcess install;
  install.start(
      QStringLiteral(SUITE_CMAKE_COMMAND),
      {QStringLiteral("--install"), QStringLiteral(SUITE_BINARY_DIR), QStringLiteral("--prefix"), prefix});
  install.waitForFinished(120000);
  return install.exitCode() == 0 ? QString() : QString::fromUtf8(install.readAllStandardError());
}

TEST(ProgramLayout, BuildFolderAndInstalledTreeHoldTheProgramWithItsLibraries)
{
  const QString built = reslib::libraryFolder();
  EXPECT_TRUE(MissingProgramFiles(built).isEmpty())
      << "missing beside the program in " << built.toStdString() << ": "
      << MissingProgramFiles(built).join(", ").toStdString();

  QTemporaryDir prefix;
  ASSERT_TRUE(prefix.isValid());
  const QString error = InstallInto(prefix.path());
  ASSERT_TRUE(error.isEmpty()) << error.toStdString();
  const QString installed = prefix.filePath(QStringLiteral("bin"));
  EXPECT_TRUE(MissingProgramFiles(installed).isEmpty())
      << "missing in the installed tree: " << MissingProgramFiles(installed).join(", ").toStdString();

  // Taking one away is named.
  for (const QString &name : kProgramFiles) {
    QTemporaryDir copy;
    for (const QString &other : kProgramFiles)
      if (other != name)
        ASSERT_TRUE(QFile::copy(QDir(installed).filePath(other), copy.filePath(other)));
    EXPECT_EQ(MissingProgramFiles(copy.path()), QStringList{name});
  }
}

TEST(ProgramLayout, LibrariesLoadFromTheProgramFolder)
{
  EXPECT_TRUE(reslib::load(QStringLiteral("Zonaril.dll")));
  EXPECT_TRUE(reslib::load(QStringLiteral("BrevandCommon.dll")));
  QByteArray map;
  EXPECT_TRUE(reslib::find(QStringLiteral("Zonaril.dll"), QStringLiteral("ROBERTSON_1990"), map));
  EXPECT_GT(map.size(), 0);
}

// Started as the run script starts it, on a fresh configuration and a real file, the program comes
// up, opens the file before it takes messages, answers them and stays up until it is told to end.
TEST(ProgramLayout, StartedProgramOpensARealFileAndStaysUp)
{
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  const QString gef = home.filePath(QStringLiteral("cpt.gef"));
  ASSERT_TRUE(QFile::copy(testData(u"/real/gef/cpt.gef"), gef));
  QProcess program;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("HOME"), home.path());
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
  env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
  env.insert(QStringLiteral("ALLUSERSPROFILE"), home.filePath(QStringLiteral("shared")));
  program.setProcessEnvironment(env);
  program.start(QDir(reslib::libraryFolder()).filePath(QStringLiteral("Sondrel")),
                {QStringLiteral("-f"), gef});
  ASSERT_TRUE(program.waitForStarted(10000)) << program.errorString().toStdString();
  const QString socket = home.filePath(QStringLiteral("program-messages/TPENTARAF"));
  const std::optional<qint64> first = AskMainWindow(socket, program);
  ASSERT_TRUE(first.has_value()) << "no answer; state " << program.state() << ", exit code "
                                 << program.exitCode() << ": "
                                 << program.readAllStandardError().toStdString();
  EXPECT_NE(*first, 0) << "the main window's handle";
  // Asked again, it is still there and gives the same window.
  EXPECT_EQ(AskMainWindow(socket, program), first);
  EXPECT_EQ(program.state(), QProcess::Running);
  program.terminate();
  if (!program.waitForFinished(10000))
    program.kill();
}

TEST(ProgramLayout, ACompanionThatIsNoFileDoesNotHoldTheStartedProgram)
{
  // A FIFO under the dissipation file's name once blocked the program in open() before its window
  // came up; now it names the file and goes on. timeout ends the child should that come back. The
  // program's own format opens without the import dialog a GEF file asks for first.
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  const QString test = home.filePath(QStringLiteral("cpt.xcpd"));
  ASSERT_TRUE(QFile::copy(QStringLiteral(SUITE_PROGRAM_DIR "/Demodata/cpt.xcpd"), test));
  const QString fifo = home.filePath(QStringLiteral("cpt.Dpt"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  QProcess program;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("HOME"), home.path());
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
  env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
  env.insert(QStringLiteral("ALLUSERSPROFILE"), home.filePath(QStringLiteral("shared")));
  program.setProcessEnvironment(env);
  program.start(QStringLiteral("timeout"),
                {QStringLiteral("120"), QDir(reslib::libraryFolder()).filePath(QStringLiteral("Sondrel")),
                 QStringLiteral("-f"), test});
  ASSERT_TRUE(program.waitForStarted(10000)) << program.errorString().toStdString();
  const QByteArray message =
      QStringLiteral("File %1 is not a regular file and cannot be read.").arg(fifo).toUtf8();
  QByteArray said;
  while (!said.contains(message) && program.state() == QProcess::Running) {
    program.waitForReadyRead(1000);
    said += program.readAllStandardError();
  }
  said += program.readAllStandardError();
  EXPECT_TRUE(said.contains(message)) << said.toStdString();
  EXPECT_EQ(program.state(), QProcess::Running) << "ended with " << program.exitCode();
  program.terminate();
  if (!program.waitForFinished(10000))
    program.kill();
}

} // namespace
