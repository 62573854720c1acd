// The setup's copy of the suite: from a small launcher folder of the test's own, and the real setup
// of the build against what `cmake --install` lays out.
#include "SetupFiles.h"

#include "FullDisk.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

// Runs InstallSuite on a small tree in a temporary folder and compares the target with what it
// should hold, or with what it held before. SetUp builds the source and the list setup.files,
// whose entries are relative to the folder above Setup; a test then changes source, list or target
// and makes the call, which returns false and fills error when it refuses. filesBelow() records
// names and treeBelow() also folders and bytes, so a partial copy shows up. The last test instead
// runs the built setup and cmake --install into two folders and compares those.
void writeFile(const QString &path, const QByteArray &content, QFile::Permissions mode = {})
{
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
  file.write(content);
  file.close();
  // Without a mode the file keeps the permissions it was created with.
  if (mode) {
    ASSERT_TRUE(QFile::setPermissions(path, mode));
  }
}

QByteArray readFile(const QString &path)
{
  QFile file(path);
  // A file that cannot be opened reads as empty, so equal bytes alone do not prove that both files
  // exist; the tests compare the lists of names as well.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every file below the folder, relative to it, sorted.
QStringList filesBelow(const QString &folder)
{
  QStringList files;
  // Hidden is needed to see dot-files such as Demodata/.layout. Folders are entered but not
  // listed, and a folder that does not exist gives an empty list.
  QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
  while (it.hasNext())
    files << QDir(folder).relativeFilePath(it.next());
  files.sort();
  return files;
}

// A launcher folder (its name holds a space) with a program, a library, a sample folder with a
// dot-file, a test executable the list leaves out and the setup's list.
class SetupCopy : public ::testing::Test
{
public:
  // Public like the members below, because the case tables' lambdas reach them through a SetupCopy
  // reference. It can be called again to put back files that a case removed or rewrote.
  void SetUp() override
  {
    ASSERT_TRUE(root.isValid());
    writeFile(source() + "/Sondrel", "#!/bin/sh\n", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    writeFile(source() + "/Zonaril.so", QByteArray(300000, 'z'));
    writeFile(source() + "/Demodata/cpt.xcpd", "<test/>");
    writeFile(source() + "/Demodata/more/README.md", "samples");
    writeFile(source() + "/Demodata/.layout", "a file a folder listing hides");
    writeFile(source() + "/test_apps_database_ui", "not for users");
    // The entry Demodata/ stands for the folder with everything below it, so its files need no
    // lines of their own.
    writeFile(setupFolder() + "/setup.files", "Sondrel\nZonaril.so\nDemodata/\n");
  }
  QString source() const { return root.filePath("launcher folder"); }
  QString setupFolder() const { return source() + "/Setup"; }
  QString target() const { return root.filePath("target"); }

  QTemporaryDir root;
};

TEST_F(SetupCopy, LaysTheListedFilesOutInBinWithTheirBytesAndModes)
{
  QString error;
  ASSERT_TRUE(InstallSuite(setupFolder(), target(), error)) << error.toStdString();
  const QString bin = target() + "/bin";
  // The list is compared in full, which also proves that the test executable and the Setup folder
  // were not copied.
  EXPECT_EQ(filesBelow(bin),
            QStringList({"Demodata/.layout", "Demodata/cpt.xcpd", "Demodata/more/README.md", "Sondrel",
                         "Zonaril.so"}));
  EXPECT_EQ(readFile(bin + "/Zonaril.so"), readFile(source() + "/Zonaril.so"));
  EXPECT_TRUE(QFileInfo(bin + "/Sondrel").permissions() & QFile::ExeOwner);

  // A second run replaces an older install in full.
  writeFile(source() + "/Zonaril.so", "newer");
  ASSERT_TRUE(InstallSuite(setupFolder(), target(), error)) << error.toStdString();
  EXPECT_EQ(readFile(bin + "/Zonaril.so"), "newer");
  // Still five files, so the second run left no working copies beside them.
  EXPECT_EQ(filesBelow(bin).size(), 5);
}

TEST_F(SetupCopy, RefusesBeforeCopyingAndLeavesTheTargetAsItWas)
{
  struct Case {
    const char *name;
    std::function<void(SetupCopy &)> prepare;
    QString expected; // part of the message
  };
  // Both lists with a path outside the suite begin with the valid Sondrel, so a setup that copied
  // while it read the list would leave that file in the target and fail the comparison.
  const Case cases[] = {
      {"a listed file is missing", [](SetupCopy &t) { QFile::remove(t.source() + "/Zonaril.so"); },
       "Files of the suite are missing: " + source() + "/Zonaril.so"},
      {"a listed folder is missing", [](SetupCopy &t) { QDir(t.source() + "/Demodata").removeRecursively(); },
       "Files of the suite are missing: " + source() + "/Demodata"},
      {"a file where bin goes", [](SetupCopy &t) { writeFile(t.target() + "/bin", "in the way"); },
       "Cannot create the folder " + target() + "/bin: Not a directory"},
      {"a file where a folder below bin goes",
       [](SetupCopy &t) { writeFile(t.target() + "/bin/Demodata", "x"); },
       "Cannot create the folder " + target() + "/bin/Demodata: Not a directory"},
      {"a list that leaves the folder",
       [](SetupCopy &t) { writeFile(t.setupFolder() + "/setup.files", "Sondrel\n../../etc/passwd\n"); },
       "names a path outside the suite: ../../etc/passwd"},
      {"a list that names an absolute path",
       [](SetupCopy &t) { writeFile(t.setupFolder() + "/setup.files", "Sondrel\n/etc/passwd\n"); },
       "names a path outside the suite: /etc/passwd"},
      {"no list", [](SetupCopy &t) { QFile::remove(t.setupFolder() + "/setup.files"); },
       "Cannot read the list of files " + setupFolder() + "/setup.files"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Puts back the source and the list an earlier case damaged. It does not touch the target,
    // which is therefore removed separately.
    SetUp();
    QDir(target()).removeRecursively();
    c.prepare(*this);
    // Taken after prepare, since some cases place a file in the target themselves and it has to
    // survive the refusal.
    const QStringList before = filesBelow(target());
    QString error;
    EXPECT_FALSE(InstallSuite(setupFolder(), target(), error));
    EXPECT_TRUE(error.contains(c.expected)) << error.toStdString();
    EXPECT_EQ(filesBelow(target()), before);
  }
}

// Every file below the folder with its bytes, and every folder, so that a half-made or mixed
// install shows.
QStringList treeBelow(const QString &folder)
{
  QStringList tree;
  QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    // A folder is written as "Demodata/" and a file as "Sondrel=old program", so a new empty
    // folder or a replaced file changes the list.
    tree << QDir(folder).relativeFilePath(path) + (QFileInfo(path).isDir() ? "/" : "=" + readFile(path));
  }
  tree.sort();
  return tree;
}

TEST_F(SetupCopy, AFolderWhereAProgramGoesIsNamedBeforeAnythingIsMadeOrReplaced)
{
  writeFile(source() + "/Kartolo", "new map program");
  // Kartolo stands last, so a setup that noticed the folder only on reaching it would already have
  // copied or replaced the files before it.
  writeFile(setupFolder() + "/setup.files", "Sondrel\nZonaril.so\nDemodata/\nKartolo\n");
  struct Case {
    const char *name;
    bool olderInstall;
  };
  for (const Case c : {Case{"fresh", false}, Case{"over an older install", true}}) {
    SCOPED_TRACE(c.name);
    QDir(target()).removeRecursively();
    if (c.olderInstall) {
      writeFile(target() + "/bin/Sondrel", "old program");
      writeFile(target() + "/bin/Zonaril.so", "old library");
      writeFile(target() + "/bin/Demodata/cpt.xcpd", "old sample");
    }
    // In the fresh case this folder is all the target holds, so anything made on the way shows.
    ASSERT_TRUE(QDir().mkpath(target() + "/bin/Kartolo"));
    const QStringList before = treeBelow(target());
    QString error;
    EXPECT_FALSE(InstallSuite(setupFolder(), target(), error));
    EXPECT_EQ(error, "Cannot write " + target() + "/bin/Kartolo: Is a directory");
    EXPECT_EQ(treeBelow(target()), before);
  }
}

TEST_F(SetupCopy, AKilledRunsCopiesAreRemovedByTheNextRun)
{
  const QString bin = target() + "/bin";
  // It has the shape of a uuid without hyphens, 32 hex digits, which together with a listed file's
  // name marks a copy as the setup's own.
  const QString uuid = "0123456789abcdef0123456789abcdef";
  writeFile(bin + "/Zonaril.so.setup-" + uuid, "half a copy");
  writeFile(bin + "/Demodata/cpt.xcpd.setup-" + uuid, "half a copy");
  // Files the setup did not make stay, even where the name looks alike.
  writeFile(bin + "/notes.setup-" + uuid, "the user's");
  // This one has a listed file's name but no uuid behind it, while notes has the uuid but is not a
  // listed file. Each misses one half of the pattern and stays.
  writeFile(bin + "/Zonaril.so.setup-old", "the user's");
  QString error;
  ASSERT_TRUE(InstallSuite(setupFolder(), target(), error)) << error.toStdString();
  EXPECT_EQ(filesBelow(bin), QStringList({"Demodata/.layout", "Demodata/cpt.xcpd", "Demodata/more/README.md",
                                          "Sondrel", "Zonaril.so", "Zonaril.so.setup-old",
                                          "notes.setup-" + uuid}));
}

TEST_F(SetupCopy, AFullDiskMidCopyLeavesNothingBehind)
{
  // The library is 3 MiB and the disk below has 1 MiB, so the space runs out in the middle of a
  // copy and not before it.
  writeFile(source() + "/Zonaril.so", QByteArray(3 << 20, 'z'));
  const QString setup = setupFolder();
  // The function returns an empty text when all is well, otherwise what went wrong.
  RUN_ON_FULL_DISK(1 << 20, [setup](const QString &dir) -> QString {
    QString error;
    if (InstallSuite(setup, dir + "/prefix", error))
      return "the copy onto a full disk was reported as done";
    if (!error.contains("No space left on device"))
      return "the message gives no reason: " + error;
    // The folder above the prefix is examined, so the prefix and bin that the run created must be
    // gone too, along with hidden files.
    if (!QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty())
      return "left behind: " +
             QDir(dir + "/prefix/bin").entryList(QDir::AllEntries | QDir::Hidden).join(", ");
    return {};
  });
}

// The real setup of the build beside the real install of the same build.
TEST(SetupOfTheBuild, LaysOutWhatCmakeInstallLaysOut)
{
  QTemporaryDir a, b;
  QProcess setup;
  setup.start(QStringLiteral(SUITE_PROGRAM_DIR "/Setup/setup"), {"--prefix", a.path()});
  ASSERT_TRUE(setup.waitForFinished(300000));
  ASSERT_EQ(setup.exitCode(), 0) << setup.readAllStandardError().toStdString();
  QProcess install;
  install.start(QStringLiteral(SUITE_CMAKE_COMMAND), {"--install", SUITE_BINARY_DIR, "--prefix", b.path()});
  ASSERT_TRUE(install.waitForFinished(300000));
  ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();

  const QStringList copied = filesBelow(a.filePath("bin"));
  // An ASSERT, because the byte comparison below only makes sense when both sides have the same
  // files.
  ASSERT_EQ(copied, filesBelow(b.filePath("bin")));
  EXPECT_TRUE(copied.contains("Sondrel") && copied.contains("Linguad") && copied.contains("Zonaril.so"));
  // The launcher and the setup are tools for installing and do not belong in the installed suite.
  EXPECT_FALSE(copied.contains("install") || copied.contains("Setup/setup"));
  EXPECT_TRUE(QDir(a.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot) == QStringList{"bin"});
  // Libraries and samples are compared byte by byte; the remaining files, the programs among them,
  // only by name.
  for (const QString &file : copied)
    if (file.endsWith(".so") || file.startsWith("Demodata/")) {
      EXPECT_EQ(readFile(a.filePath("bin/" + file)), readFile(b.filePath("bin/" + file)))
          << file.toStdString();
    }
}

} // namespace
