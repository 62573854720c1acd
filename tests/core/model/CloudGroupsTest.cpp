/*
 * Exercises a three-level tree: groups hold tests, each tied to a file name, and tests hold depth
 * ranges. Elements are loaded level by level, and a level that lacks a required attribute is
 * refused. Parents take ownership of children through unique_ptr, so copying a tree has to clone
 * each level. Saving is checked both by parsing the written XML and by reading a group back from
 * its element.
 */
#include "CloudGroups.h"
#include "XmlDom.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>

namespace
{

// Builds the smallest complete tree: one group with one test with one range. Each child is moved
// into its parent, so the caller owns the whole tree through the returned pointer.
std::unique_ptr<TCloudTests> MakeGroup(const QString &name, const QString &file, double top, double bottom)
{
  auto group = std::make_unique<TCloudTests>();
  group->TestsGroupName = name;
  auto test = std::make_unique<TCloudTest>();
  test->FileName = file;
  test->Add(std::make_unique<TCloudRange>(top, bottom));
  group->Add(std::move(test));
  return group;
}

} // namespace

TEST(CloudGroups, RangeNeedsBothDepths)
{
  // A new range starts with NaN in both depths, meaning not set.
  TCloudRange range;
  EXPECT_TRUE(std::isnan(range.Top) && std::isnan(range.Bottom));
  xml::Element onlyTop(QStringLiteral("Range"));
  onlyTop.setAttribute(QStringLiteral("Top"), QStringLiteral("1.5"));
  EXPECT_FALSE(range.LoadFromXML(&onlyTop));
  EXPECT_FALSE(range.LoadFromXML(nullptr));

  xml::Element test(QStringLiteral("Test"));
  test.setAttribute(QStringLiteral("TestFileName"), QStringLiteral("a.cpd"));
  test.addChild(QStringLiteral("Range"))->setAttribute(QStringLiteral("Top"), QStringLiteral("1"));
  // Element names are matched without case, so RANGE counts as a range, while the element named
  // Other is ignored.
  xml::Element *full = test.addChild(QStringLiteral("RANGE"));
  full->setAttribute(QStringLiteral("Top"), QStringLiteral("2.25"));
  full->setAttribute(QStringLiteral("Bottom"), QStringLiteral("4"));
  test.addChild(QStringLiteral("Other"));
  TCloudTest cloudTest;
  // Loading adds to what the test already holds, so one existing range plus one valid element
  // gives two.
  cloudTest.Add(std::make_unique<TCloudRange>(0, 1));
  ASSERT_TRUE(cloudTest.LoadFromXML(&test));
  ASSERT_EQ(cloudTest.Count(), 2); // the range already there stays, the one without Bottom is dropped
  EXPECT_EQ(cloudTest.Get(1)->Top, 2.25);
  EXPECT_EQ(cloudTest.Get(1)->Bottom, 4.0);

  // A test without TestFileName is refused.
  xml::Element nameless(QStringLiteral("Test"));
  EXPECT_FALSE(cloudTest.LoadFromXML(&nameless));
}

TEST(CloudGroups, IndexOfFileIgnoresCase)
{
  auto group = MakeGroup(QStringLiteral("G"), QStringLiteral("C:/Data/Test1.CPD"), 0, 1);
  EXPECT_EQ(group->IndexOfFile(QStringLiteral("c:/data/test1.cpd")), 0);
  EXPECT_EQ(group->IndexOfFile(QStringLiteral("c:/data/test2.cpd")), -1);
}

TEST(CloudGroups, AssignMakesIndependentCopies)
{
  TCloudGroups source;
  source.Add(MakeGroup(QStringLiteral("North"), QStringLiteral("n.cpd"), 1, 2));
  TCloudGroups copy;
  // Gives the target old content, so a count of 1 after Assign shows replacement; appending would
  // give 2.
  copy.Add(MakeGroup(QStringLiteral("old"), QStringLiteral("x.cpd"), 0, 0));
  copy.Assign(&source);
  ASSERT_EQ(copy.Count(), 1);
  // Changes the source at the deepest level and at the top after copying; a copy that shared
  // objects would show 9 or the new name.
  source.Get(0)->Get(0)->Get(0)->Top = 9;
  source.Get(0)->TestsGroupName = QStringLiteral("changed");
  EXPECT_EQ(copy.Get(0)->TestsGroupName, QStringLiteral("North"));
  EXPECT_EQ(copy.Get(0)->Get(0)->Get(0)->Top, 1.0);
  // Assigning null leaves the present content alone instead of clearing it.
  copy.Assign(nullptr);
  EXPECT_EQ(copy.Count(), 1);
}

TEST(CloudGroups, SaveWritesGroupsThatReadBack)
{
  QTemporaryDir dir;
  const QString path = QDir(dir.path()).filePath(QStringLiteral("CloudGroups.cfg"));
  TCloudGroups groups;
  // The missing Bottom does not stop the save; it tests how NaN is written.
  groups.Add(MakeGroup(QStringLiteral("North"), QStringLiteral("n.cpd"), 1.5, std::nan("")));
  groups.Add(MakeGroup(QStringLiteral("South"), QStringLiteral("s.cpd"), 0, 12.75));
  ASSERT_TRUE(groups.SaveToXML(path));

  xml::Document document;
  ASSERT_TRUE(document.loadFromFile(path));
  EXPECT_EQ(document.root()->name(), QStringLiteral("CPTCloudGroups"));
  const auto elements = document.root()->children(u"Group");
  ASSERT_EQ(elements.size(), 2u);
  TCloudTests reread;
  // Reads the second group directly from its element, without going through TCloudGroups.
  ASSERT_TRUE(reread.LoadFromXML(elements[1]));
  EXPECT_EQ(reread.TestsGroupName, QStringLiteral("South"));
  ASSERT_EQ(reread.Count(), 1);
  EXPECT_EQ(reread.Get(0)->FileName, QStringLiteral("s.cpd"));
  EXPECT_EQ(reread.Get(0)->Get(0)->Bottom, 12.75);
  // A NaN depth gives empty text when its attribute is read, not a number.
  EXPECT_EQ(elements[0]->child(0)->child(0)->attribute(u"Bottom"), QString());

  EXPECT_FALSE(groups.LoadFromXML(path));
  EXPECT_EQ(groups.Count(), 2);
}

TEST(CloudGroups, GroupWithoutTestsWritesNoFile)
{
  QTemporaryDir dir;
  const QString path = QDir(dir.path()).filePath(QStringLiteral("CloudGroups.cfg"));
  TCloudGroups groups;
  groups.Add(MakeGroup(QStringLiteral("North"), QStringLiteral("n.cpd"), 1, 2));
  auto empty = std::make_unique<TCloudTests>();
  empty->TestsGroupName = QStringLiteral("Empty");
  groups.Add(std::move(empty));
  // One group without tests makes the whole save fail, although the first group is complete, and
  // no partial file appears.
  EXPECT_FALSE(groups.SaveToXML(path));
  EXPECT_FALSE(QFileInfo::exists(path));
  EXPECT_FALSE(groups.SaveToXML(QString()));
}
