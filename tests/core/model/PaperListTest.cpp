/*
 * Covers the paper list and the template list, both filled through AddDef, which returns the index
 * of the entry it added or found. Entries are read back by index, by ID or by file name, and a
 * lookup that finds nothing gives null or -1. The last test also needs a real directory, because
 * FillList looks at the disk.
 */
#include "PaperList.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

TEST(PaperList, LooksUpByIDAndHandsOutUserIDsFrom501)
{
  TPaperList list;
  EXPECT_EQ(list.GetNewUserID(), 501);
  EXPECT_EQ(list.AddDef(8, 0, QStringLiteral("A3"), 420, 297), 0);
  EXPECT_EQ(list.AddDef(9, 1, QStringLiteral("A4"), 297, 210), 1);
  // A4 is the default although it was added second.
  EXPECT_EQ(list.GetDefaultPage(), list.Get(1));
  EXPECT_EQ(list.GetPaperByID(8)->Name, QStringLiteral("A3"));
  EXPECT_EQ(list.GetPaperByID(77), nullptr);
  EXPECT_EQ(list.Get(2), nullptr);
  // IDs 8 and 9 lie below 501, so they do not move the first user ID.
  EXPECT_EQ(list.GetNewUserID(), 501);
  list.AddDef(501, 2, QStringLiteral("User 1"), 100, 50);
  EXPECT_EQ(list.GetNewUserID(), 502);
  // The next ID is one past the highest: after 510 it is 511, and the gap from 502 is not filled.
  list.Add(std::make_unique<TPrinterPaper>(510, QStringLiteral("User 2"), 3, 100, 50));
  EXPECT_EQ(list.GetNewUserID(), 511);
}

TEST(PaperList, DefaultPageIsMissingWithoutA4)
{
  TPaperList list;
  list.AddDef(8, 0, QStringLiteral("A3"), 420, 297);
  EXPECT_EQ(list.GetDefaultPage(), nullptr);
}

TEST(TemplateList, FileNamesAreUniqueIgnoringCase)
{
  TPentaraTemplateList list;
  EXPECT_EQ(list.AddDef(QStringLiteral("/t/Layout 1.xtem"), QStringLiteral("first")), 0);
  EXPECT_EQ(list.AddDef(QStringLiteral("/t/Layout 2.xtem"), QStringLiteral("second")), 1);
  // The path differs only in case, so entry 0 takes the new description but keeps its file name as
  // first spelled.
  EXPECT_EQ(list.AddDef(QStringLiteral("/T/LAYOUT 1.XTEM"), QStringLiteral("renamed")), 0);
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Get(0)->Description, QStringLiteral("renamed"));
  EXPECT_EQ(list.Get(0)->FileName, QStringLiteral("/t/Layout 1.xtem"));
  EXPECT_EQ(list.CheckExists(QStringLiteral("/t/layout 2.xtem")), 1);
  EXPECT_EQ(list.CheckExists(QStringLiteral("/t/Layout 3.xtem")), -1);
}

TEST(TemplateList, FillListShowsOnlyTemplatesOnDisk)
{
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString present = dir.filePath(QStringLiteral("Layout 1.xtem"));
  QFile file(present);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();

  TPentaraTemplateList list;
  list.AddDef(dir.filePath(QStringLiteral("Gone.xtem")), QStringLiteral("missing"));
  list.AddDef(present, QStringLiteral("Standard layout"));

  // The stale row must vanish: FillList replaces the content of the vector.
  std::vector<std::pair<QString, TPentaraTemplate *>> shown{{QStringLiteral("stale"), nullptr}};
  list.FillList(&shown, 0);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].first, QStringLiteral("Layout 1"));
  EXPECT_EQ(shown[0].second, list.Get(1));
  list.FillList(&shown, 1);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].first, QStringLiteral("Standard layout"));
  EXPECT_EQ(list.Count(), 2); // the missing template stays listed
  // A null target has to be tolerated.
  list.FillList(nullptr, 0);
}
