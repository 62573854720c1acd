/*
 * Checks a vane hole's list of tests, kept one per depth, and its trip through XML. The hole owns
 * a vane size that its tests share, and a test may be given a size of its own, which then takes
 * its place.
 */
#include "VaneTests.h"
#include "XmlDom.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(VaneTests, AppendKeepsOneTestPerDepthAndRangeIncludesEnds)
{
  std::vector<int> means{1, 2};
  TVaneHole hole(&means);
  EXPECT_EQ(hole.MeanChannels, means);
  TVaneTest *first = hole.AppendTest(25.0, 2.0);
  // The same depth returns the existing test, and the new shear value 99.0 is dropped.
  EXPECT_EQ(hole.AppendTest(99.0, 2.0), first);
  EXPECT_EQ(first->ShearForce, 25.0);
  hole.AppendTest(30.0, 3.0);
  hole.AppendTest(35.0, 4.0);
  std::vector<TVaneTest *> found;
  ASSERT_TRUE(hole.GetTestsFromRange(found, 2.0, 3.0));
  EXPECT_EQ(found.size(), 2u);
  // A range without tests returns false and also empties the two earlier finds from the list.
  EXPECT_FALSE(hole.GetTestsFromRange(found, 5.0, 6.0));
  EXPECT_TRUE(found.empty());

  hole.VaneSize()->ID = 7;
  // Clear removes the tests but leaves the vane size with its ID.
  hole.Clear();
  EXPECT_EQ(hole.Count(), 0);
  EXPECT_EQ(hole.VaneSize()->ID, 7);
}

TEST(VaneTests, XmlRoundTripWritesOwnSizeOnlyWhenItDiffers)
{
  TVaneHole hole;
  hole.FileName = QStringLiteral("vane.txt");
  hole.HoleName = QStringLiteral("V1");
  hole.VaneSize()->ID = 1;
  hole.VaneSize()->Diameter = 0.065;
  hole.VaneSize()->Height = 0.13;
  TVaneTest *a = hole.AppendTest(40.5, 1.5);
  a->MaxTorque = 12.5;
  a->CreateOwnVaneSize()->ID = 2;
  a->OwnVaneSize()->Diameter = 0.05;
  TVaneTest *b = hole.AppendTest(std::nan(""), 2.5); // shear value not measured
  b->CreateOwnVaneSize();                            // ID -1: not written

  xml::Document doc;
  hole.SaveToXML(doc.createRoot(QStringLiteral("VaneTest")));
  xml::Document read;
  // Parsing the saved bytes again shows that the values survive as text.
  ASSERT_TRUE(read.loadFromData(doc.saveToData()));
  const auto turns = read.root()->children(u"VaneTurn");
  ASSERT_EQ(turns.size(), 2u);
  EXPECT_NE(turns[0]->findChild(u"VaneSize"), nullptr);
  EXPECT_EQ(turns[1]->findChild(u"VaneSize"), nullptr);

  TVaneHole back;
  back.LoadFromXML(read.root());
  EXPECT_EQ(back.FileName, QStringLiteral("vane.txt"));
  EXPECT_EQ(back.HoleName, QStringLiteral("V1"));
  EXPECT_EQ(back.VaneSize()->Diameter, 0.065);
  ASSERT_EQ(back.Count(), 2);
  EXPECT_EQ(back.Get(0)->ShearForce, 40.5);
  EXPECT_EQ(back.Get(0)->MaxTorque, 12.5);
  EXPECT_EQ(back.Get(0)->VaneSize()->ID, 2);
  // This compares pointers: a test without its own size hands out the hole's object, not a copy.
  EXPECT_EQ(back.Get(1)->VaneSize(), back.VaneSize());
  EXPECT_TRUE(std::isnan(back.Get(1)->ShearForce)) << "a missing value stays missing";

  // A turn without a depth keeps its depth missing.
  xml::Document bare;
  // The lower-case element name is still accepted. Loading also replaces the two earlier tests, so
  // the count is 1.
  bare.createRoot(QStringLiteral("VaneTest"))->addChild(QStringLiteral("vaneturn"));
  back.LoadFromXML(bare.root());
  ASSERT_EQ(back.Count(), 1);
  EXPECT_TRUE(std::isnan(back.Get(0)->Depth));
}
