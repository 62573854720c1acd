/*
 * Saves water levels and zero values to XML, reads them back through reparse and compares; flags
 * and the piezometer count are checked directly. Going through text matters because a missing
 * number is NaN in memory and needs a form in the XML that reads back as NaN.
 */
#include "TestSideRecords.h"
#include "XmlDom.h"
#include "XmlRoundTrip.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(WaterLevels, ReadBackSortedAndKeepMissingValues)
{
  TWaterLevels levels;
  levels.AddNew(5.0, 4.5, 45000, std::nan(""), QStringLiteral("second"));
  levels.AddNew(std::nan(""), std::nan(""), std::nan(""), std::nan(""), QStringLiteral("bare"));
  levels.AddNew(1.25, std::nan(""), std::nan(""), std::nan(""), QString());
  EXPECT_EQ(levels.Get(0)->Description, QStringLiteral("second")); // insertion order until sorted

  xml::Document saved;
  levels.SaveToXML(saved.createRoot(QStringLiteral("Test")));
  const auto doc = reparse(saved);
  xml::Element *root = doc->root();
  // A level with no numbers is a bare element carrying only its description.
  ASSERT_EQ(root->childCount(), 3);
  EXPECT_TRUE(root->child(1)->attributes().empty());
  EXPECT_EQ(root->child(1)->text(), QStringLiteral("bare"));

  TWaterLevels read;
  // Loading sorts by Drilled: saved as 5.0, none, 1.25, the levels come back as 1.25, 5.0, none.
  read.LoadFromXML(root);
  ASSERT_EQ(read.Count(), 3);
  EXPECT_EQ(read.Get(0)->Drilled, 1.25);
  EXPECT_EQ(read.Get(1)->Drilled, 5.0);
  EXPECT_EQ(read.Get(1)->Stable, 4.5);
  EXPECT_EQ(read.Get(1)->DrilledDate, 45000);
  EXPECT_TRUE(std::isnan(read.Get(1)->StableDate));
  EXPECT_TRUE(std::isnan(read.Get(2)->Drilled)); // missing levels sort last
  EXPECT_EQ(read.Get(2)->Description, QStringLiteral("bare"));
}

TEST(ZeroValues, RoundTripMissingReadingsAndSkipRecordsWithoutChannel)
{
  TZeroValuesList list;
  list.Append(1, 1.25, std::nan(""));
  list.Append(3, 0.0, -0.5);
  xml::Document saved;
  xml::Element *e = saved.createRoot(QStringLiteral("Test"));
  list.SaveToXML(e);
  // A third record, made by hand without a channel; loading drops it, so two of three remain.
  e->addChild(QStringLiteral("zerovalue"))->addAttribute(QStringLiteral("BeginValue"), QStringLiteral("7"));
  const auto doc = reparse(saved);
  xml::Element *root = doc->root();
  // A missing reading is written as an empty attribute, not left out, or the fallback text would
  // come back.
  EXPECT_EQ(root->child(0)->attribute(u"EndValue", QStringLiteral("absent")), QString());

  TZeroValuesList read;
  read.Append(9, 9, 9); // emptied by loading
  read.LoadFromXML(root);
  ASSERT_EQ(read.Count(), 2);
  EXPECT_EQ(read.GetByChannel(1)->BeginValue, 1.25);
  EXPECT_TRUE(std::isnan(read.GetByChannel(1)->EndValue));
  EXPECT_EQ(read.GetByChannel(3)->EndValue, -0.5);
  EXPECT_EQ(read.GetByChannel(2), nullptr);
  read.LoadFromXML(nullptr);
  EXPECT_EQ(read.Count(), 0);
}

TEST(Flags, TypesByNumberAndGroupDepthRoundedToEven)
{
  // The cases sit on the edges: 0 to 10 are user flags, 11 to 16 system flags, and -1 and 17 fall
  // outside.
  struct Case {
    int number;
    TFlagType type;
  } cases[] = {{0, ftUser}, {10, ftUser}, {11, ftSystem}, {16, ftSystem}, {17, ftUnknown}, {-1, ftUnknown}};
  for (const auto &c : cases)
    EXPECT_EQ(TSimpleFlag(c.number, 1.0).FlagType, c.type) << c.number;

  TFlags flags;
  TFlagsOnDepth *group = flags.Append(2.344);
  // The group depth is rounded to two decimals, 2.344 to 2.34 and 2.346 to 2.35, while a flag in
  // the group keeps its own 2.344.
  EXPECT_DOUBLE_EQ(group->Depth, 2.34);
  EXPECT_DOUBLE_EQ(TFlagsOnDepth(2.346).Depth, 2.35);
  EXPECT_EQ(group->Append(3, 2.344), 0);
  EXPECT_EQ(group->Append(12, 2.344), 1);
  EXPECT_DOUBLE_EQ(group->Get(0)->Depth, 2.344);
  EXPECT_NE(flags.Append(2.344), group); // no merging of groups at one depth
}

TEST(Piezometry, CountsVisible)
{
  TPiezometry p;
  // Indexes 0 and 2 leave a gap, so the count must come from the Visible marks and not from the
  // last index used.
  p.Piezo[0].Visible = true;
  p.Piezo[2].Visible = true;
  EXPECT_EQ(p.Count(), 2);
}
