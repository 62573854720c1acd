// The engine's own files and keys: the recent list, the profile and the key table.
#include "CadApi.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <Qt>
#include <gtest/gtest.h>

namespace
{

// A failed open ends just this helper, since a fatal assertion returns from the function it stands
// in. The file is closed on return, so the bytes are on disk before the engine reads them.
void write(const QString &path, const QByteArray &bytes)
{
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// A file that cannot be opened gives empty bytes, so the caller's comparison fails instead.
QByteArray read(const QString &path)
{
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(EngineFiles, RecentListPutsTheLatestFirstOnceAndWritesItToTheDataFolder)
{
  QTemporaryDir program, data;
  // Four lines hold two entries: the blank one is dropped and the second a.vec adds nothing.
  write(program.filePath(QStringLiteral("Recent.txt")), "/p/a.vec\n\n/p/b.vec\n/p/a.vec\n");
  // The data folder is still empty, so the load below falls back to the program's list.
  CadSetDataFolder(data.path());
  ASSERT_EQ(CadRecentLoad(program.filePath(QStringLiteral("Recent.txt"))), 1);
  EXPECT_EQ(CadRecentList(), (QStringList{QStringLiteral("/p/a.vec"), QStringLiteral("/p/b.vec")}));

  CadRecentAdd(QStringLiteral("/p/b.vec"));
  EXPECT_EQ(CadRecentList().front(), QStringLiteral("/p/b.vec"));
  EXPECT_EQ(CadRecentList().size(), 2);
  // Of the names offered, the newest sixteen stay: n19 down to n4.
  for (int i = 0; i < 20; ++i)
    CadRecentAdd(QStringLiteral("/p/n%1.vec").arg(i));
  EXPECT_EQ(CadRecentList().size(), 16);
  EXPECT_EQ(CadRecentList().front(), QStringLiteral("/p/n19.vec"));

  // The engine's own copy in the data folder is read before the program's.
  EXPECT_TRUE(read(data.filePath(QStringLiteral("Recent.txt"))).startsWith("/p/n19.vec\n"));
  ASSERT_EQ(CadRecentLoad(program.filePath(QStringLiteral("Recent.txt"))), 1);
  EXPECT_EQ(CadRecentList().front(), QStringLiteral("/p/n19.vec"));
  // With the folder still set, its own copy would answer the load of a missing file.
  CadSetDataFolder(QString());
  EXPECT_EQ(CadRecentLoad(program.filePath(QStringLiteral("missing.txt"))), 0);
}

TEST(EngineFiles, ProfileSetsParametersAndSkipsWhatItCannotRead)
{
  QTemporaryDir dir;
  const QString profile = dir.filePath(QStringLiteral("Default.prf"));
  write(profile, "[Params]\n25=3\n43=2\nx=5\n77=abc\n");
  ASSERT_EQ(CadProfileLoad(profile), 1);
  EXPECT_EQ(CadGetParam(25), 3);
  EXPECT_EQ(CadGetParam(43), 2);
  EXPECT_EQ(CadGetParam(77), 0);

  const QString saved = dir.filePath(QStringLiteral("saved.prf"));
  ASSERT_EQ(CadProfileSave(saved), 1);
  // Cleared first, so the 3 can come from nowhere but the saved file.
  CadSetParam(25, 0);
  ASSERT_EQ(CadProfileLoad(saved), 1);
  EXPECT_EQ(CadGetParam(25), 3);
  EXPECT_EQ(CadProfileLoad(dir.filePath(QStringLiteral("none.prf"))), 0);
  // Parameters belong to no drawing and would outlast this test.
  CadSetParam(25, 0);
  CadSetParam(43, 0);
}

TEST(EngineFiles, DefaultKeysCancelAndErase)
{
  // Both entries differ from the defaults, so the reset has something to undo.
  CadAccelPut(Qt::Key_F2, 102);
  CadAccelPut(Qt::Key_Escape, 0);
  EXPECT_EQ(CadAccelGetCommand(Qt::Key_F2), 102);
  EXPECT_EQ(CadAccelGetCommand(Qt::Key_Escape), 0);
  CadAccelSetDefault();
  EXPECT_EQ(CadAccelGetCommand(Qt::Key_Escape), CadCmdCancel);
  EXPECT_EQ(CadAccelGetCommand(Qt::Key_Delete), CadCmdErase);
  EXPECT_EQ(CadAccelGetCommand(Qt::Key_F2), 0);
}

} // namespace
