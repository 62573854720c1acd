/*
 * Checks the 8-bit and Unicode text conversions and the saving that replaces a file as a whole.
 * The saving tests look at the folder as well as at the result, because a failed save must keep
 * the old contents and leave no temporary file. Full disks, crashed saves, permissions and a
 * folder in the file's place are tried in turn, and the last test covers the scripted answers to
 * user questions.
 */
#include "Text8Bit.h"
#include "FullDisk.h"
#include "UserInteraction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/file.h>

TEST(Text8Bit, Windows1252RoundTrip)
{
  const QString text = QStringLiteral("\u20ACzł ß°");
  const QByteArray bytes = text8::toWindows1252(text);
  // The euro sign is the byte 80 in this code page, and a character without a place in it becomes
  // a question mark.
  EXPECT_EQ(bytes, QByteArray("\x80z?\x20\xDF\xB0", 6)); // ł is not in the code page
  EXPECT_EQ(text8::fromWindows1252(QByteArray("\x80\xB0", 2)), QStringLiteral("\u20AC°"));
}

TEST(Text8Bit, DecodesByByteOrderMark)
{
  // EF BB BF marks UTF-8 and is dropped from the text; C5 82 is the letter itself.
  EXPECT_EQ(text8::decodeTextFile(QByteArray("\xEF\xBB\xBF\xC5\x82", 5)), QStringLiteral("ł"));
  EXPECT_EQ(text8::decodeTextFile(text8::toUtf16LE(QStringLiteral("ab°"), true)), QStringLiteral("ab°"));
  // Without a mark the byte B0 is read as Windows-1252. Alone it would not be valid UTF-8.
  EXPECT_EQ(text8::decodeTextFile(QByteArray("\xB0", 1)), QStringLiteral("°"));
}

TEST(Text8Bit, AtomicWriteReplacesWholeFile)
{
  QTemporaryDir dir;
  const QString path = dir.filePath("a.txt");
  ASSERT_TRUE(text8::writeFileAtomically(path, "first"));
  ASSERT_TRUE(text8::writeFileAtomically(path, "second"));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("second"));
  // Missing folders are not created on the way.
  EXPECT_FALSE(text8::writeFileAtomically(dir.filePath("missing/dir/a.txt"), "x"));
}

namespace
{

QByteArray readAll(const QString &path)
{
  QFile f(path);
  // A marker text is returned instead of a failure, so a comparison with the expected contents
  // fails and shows why.
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

} // namespace

// Small files were the ones at risk: a buffered write fails only when flushed, after the point
// where a failure could still keep the old file.
TEST(Text8Bit, AtomicWriteOnFullDiskKeepsOldFileAndSaysWhy)
{
  // The function reports by its returned text, where an empty string means success.
  RUN_ON_FULL_DISK(64 * 1024, [](const QString &dir) -> QString {
    const QString path = QDir(dir).filePath(QStringLiteral("Tables.definition"));
    // Old and new contents use different letters, so a partly overwritten file cannot pass for the
    // old one.
    const QByteArray old(3000, 'o');
    if (!text8::writeFileAtomically(path, old))
      return QStringLiteral("the first save failed on an empty disk");
    // The filling has to come after the first save, which needs free space itself.
    fulldisk::fill(dir);
    // The sizes run from a single byte to far more than a usual write buffer, so that failures
    // both at the flush and during the writing are met.
    for (const qsizetype size : {qsizetype(1), qsizetype(100), qsizetype(15000), qsizetype(300000)}) {
      QString error;
      if (text8::writeFileAtomically(path, QByteArray(size, 'n'), &error))
        return QStringLiteral("a save of %1 bytes reported success on a full disk").arg(size);
      // The system's reason must get through to the caller, not merely the fact of failure.
      if (!error.contains(QStringLiteral("space"), Qt::CaseInsensitive))
        return QStringLiteral("the reason given was \"%1\"").arg(error);
      if (readAll(path) != old)
        return QStringLiteral("the old file changed (%1 bytes now)").arg(readAll(path).size());
      QStringList left = QDir(dir).entryList(QDir::Files | QDir::Hidden);
      // Sorting compares character codes, which puts the capital T before the small f and fixes
      // the order expected below.
      left.sort();
      if (left != QStringList({QStringLiteral("Tables.definition"), QStringLiteral("filler")}))
        return QStringLiteral("files left behind: ") + left.join(u' ');
    }
    return {};
  });
}

TEST(Text8Bit, AtomicWriteRemovesTemporaryFilesOfCrashedSaves)
{
  QTemporaryDir dir;
  const QString path = dir.filePath("test.cpd");
  ASSERT_TRUE(text8::writeFileAtomically(path, "v1"));
  // Left by a save that died: nobody holds it.
  const QString stale = text8::temporarySaveFileName(path, QStringLiteral("abc123"));
  // The temporary object closes the file at the end of the statement, leaving an empty file
  // without a lock.
  QFile(stale).open(QIODevice::WriteOnly);
  // Being written by a save that still runs: its writer holds a lock on it.
  const QString busy = text8::temporarySaveFileName(path, QStringLiteral("zzz999"));
  // This object has to live until the end of the test, since closing the file would release its
  // lock.
  QFile busyFile(busy);
  ASSERT_TRUE(busyFile.open(QIODevice::WriteOnly));
  // Such a lock belongs to this opening of the file, so a second opening meets it even within the
  // same process.
  ASSERT_EQ(::flock(busyFile.handle(), LOCK_EX | LOCK_NB), 0);
  // Another file's leftovers and look-alike names of the user's are not touched.
  const QString other = text8::temporarySaveFileName(dir.filePath("other.cpd"), QStringLiteral("abc123"));
  QFile(other).open(QIODevice::WriteOnly);
  QFile(dir.filePath("test.cpd.backup")).open(QIODevice::WriteOnly);

  // The clean-up is part of a normal save, so one more save is enough to trigger it.
  ASSERT_TRUE(text8::writeFileAtomically(path, "v2"));
  EXPECT_FALSE(QFile::exists(stale));
  EXPECT_TRUE(QFile::exists(busy));
  EXPECT_TRUE(QFile::exists(other));
  EXPECT_TRUE(QFile::exists(dir.filePath("test.cpd.backup")));
  EXPECT_EQ(readAll(path), QByteArray("v2"));
}

TEST(Text8Bit, AtomicWriteKeepsPermissionsAndRefusesFolders)
{
  QTemporaryDir dir;
  const QString path = dir.filePath("a.cfg");
  ASSERT_TRUE(text8::writeFileAtomically(path, "one"));
  ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
  ASSERT_TRUE(text8::writeFileAtomically(path, "two"));
  // The mask keeps the owner, group and other bits and drops the user bits, which Qt reports
  // besides for the current user.
  EXPECT_EQ(QFile::permissions(path) & QFileDevice::Permissions(0x7077),
            QFile::ReadOwner | QFile::WriteOwner);

  const QString folder = dir.filePath("InOutConfig.cfg");
  // A folder holds the target name, so the save must fail with a reason and leave the folder in
  // place.
  ASSERT_TRUE(QDir().mkpath(folder));
  QString error;
  EXPECT_FALSE(text8::writeFileAtomically(folder, "x", &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_TRUE(QFileInfo(folder).isDir());
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1); // only a.cfg
}

TEST(UserInteraction, ScriptedAnswersAndRecords)
{
  ui::ScriptedInteraction script;
  ui::ScopedInteraction scope(&script);
  script.queueAnswer(ui::No);
  EXPECT_FALSE(ui::confirm("Save classification to file?"));
  EXPECT_TRUE(ui::confirm("Again?")); // default answer once the queue is empty
  ui::showError("Config directory create error.");
  // Questions are recorded like messages: two confirmations and one error make three, which puts
  // the error at index 2.
  ASSERT_EQ(script.shown.size(), 3u);
  EXPECT_EQ(script.shown[2].kind, ui::MessageKind::Error);
  EXPECT_EQ(script.shown[2].text, QStringLiteral("Config directory create error."));
  QString v;
  // With no answer queued, asking for text counts as cancelled.
  EXPECT_FALSE(ui::current().inputText("Symbol", "Name", v));
}
