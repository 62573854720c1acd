/*
 * Builds a small folder tree in a temporary directory and compares the search functions' lists
 * with it in exact order, so that matching and sorting are checked together. The searches read the
 * disk, so the tree has to be complete before the first of them.
 */
#include "SearchFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

// Opening creates the file but not its folders, so those must exist already.
void touch(const QString &path)
{
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

} // namespace

TEST(SearchFiles, FolderFilesComeBeforeTheirSubfoldersDepthFirst)
{
  QTemporaryDir tmp;
  const QString root = tmp.path();
  QDir(root).mkpath(QStringLiteral("a/deep"));
  QDir(root).mkpath(QStringLiteral("b"));
  // A folder whose name ends in the suffix belongs among the subfolders, not among the files
  // found.
  QDir(root).mkpath(QStringLiteral("c.aci"));
  touch(root + QStringLiteral("/X.ACI"));
  touch(root + QStringLiteral("/y.aci"));
  touch(root + QStringLiteral("/.hidden.aci"));
  touch(root + QStringLiteral("/z.geo"));
  touch(root + QStringLiteral("/a/deep/d.aci"));
  touch(root + QStringLiteral("/a/e.Aci"));
  touch(root + QStringLiteral("/b/f.aci"));
  // A link back up must not make the search endless.
  ASSERT_TRUE(QFile::link(root, root + QStringLiteral("/b/up")));

  const QStringList expected{root + QStringLiteral("/.hidden.aci"),  root + QStringLiteral("/X.ACI"),
                             root + QStringLiteral("/y.aci"),        root + QStringLiteral("/a/e.Aci"),
                             root + QStringLiteral("/a/deep/d.aci"), root + QStringLiteral("/b/f.aci")};
  EXPECT_EQ(FindFiles(root, QStringLiteral(".aci"), true), expected);
  EXPECT_EQ(FindFiles(root + u'/', QStringLiteral(".aci"), true), expected);
  // Without the descent only the root's own three files remain.
  EXPECT_EQ(FindFiles(root, QStringLiteral(".aci"), false), expected.mid(0, 3));

  QStringList subfolders;
  ListSubfolders(root, QStringLiteral("*"), subfolders);
  EXPECT_EQ(subfolders, (QStringList{root + QStringLiteral("/a"), root + QStringLiteral("/b"),
                                     root + QStringLiteral("/c.aci")}));
  QStringList plugins;
  FindFolderFiles(root, QStringLiteral("*.geo"), plugins);
  EXPECT_EQ(plugins, QStringList{root + QStringLiteral("/z.geo")});
  // A path that already ends in a slash does not get a second separator.
  EXPECT_EQ(AddBackslash(QStringLiteral("/x/")), u"/x/");
  EXPECT_TRUE(IsDotFolder(QStringLiteral("..")));
  EXPECT_FALSE(IsDotFolder(QStringLiteral("...")));
}
