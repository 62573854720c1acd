#include "DMTTest.h"
#include "PointParameters.h"
#include "XmlDom.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

std::unique_ptr<TPointParameterGroup> dmtParameters()
{
  auto group = std::make_unique<TPointParameterGroup>(QStringLiteral("DMT parameters"), 1);
  const int ids[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 20, 21, 22};
  for (int id : ids)
    group->Append(QStringLiteral("P%1").arg(id), QStringLiteral("p%1").arg(id), id, 6, 0);
  return group;
}

struct DmtFixture : ::testing::Test {
  std::unique_ptr<TPointParameterGroup> group = dmtParameters();
  TDMTTest test{group.get()};
  void SetUp() override
  {
    test.Zm()->SetNativeValue(0.05);
    test.DeltaA()->SetNativeValue(0.15);
    test.DeltaB()->SetNativeValue(0.3);
  }
};

} // namespace

TEST_F(DmtFixture, CorrectedPressuresAndInterpretationOfTheWorkedRow)
{
  ASSERT_EQ(test.ColumnCount(), 22);
  EXPECT_EQ(test.Append(0.3, 0.9, 0.2, 5.0), 0);
  EXPECT_NEAR(test.GetByParameterID(5)->Get(0), 0.55, 1e-12);   // p1
  EXPECT_NEAR(test.GetByParameterID(4)->Get(0), 0.3925, 1e-12); // p0
  EXPECT_NEAR(test.GetByParameterID(6)->Get(0), 0.3, 1e-12);    // p2
  EXPECT_NEAR(test.GetByParameterID(7)->Get(0), 0.3, 1e-12);    // Uo
  EXPECT_NEAR(test.GetByParameterID(8)->Get(0), 0.095, 1e-12);  // overburden stress

  test.Recalculate();
  const double ID = 0.1575 / 0.0925, KD = 0.0925 / 0.095, ED = 34.7 * 0.1575;
  EXPECT_NEAR(test.GetByParameterID(9)->Get(0), ID, 1e-12);
  EXPECT_NEAR(ID, 1.7027, 1e-4);
  EXPECT_NEAR(KD, 0.9737, 1e-4);
  EXPECT_NEAR(ED, 5.4653, 1e-4);
  EXPECT_NEAR(test.GetByParameterID(10)->Get(0), KD, 1e-12);
  EXPECT_NEAR(test.GetByParameterID(11)->Get(0), ED, 1e-12);
  // 1.2 < ID < 1.8: no K0, OCR, Su or friction angle; the second modulus formula applies.
  EXPECT_TRUE(std::isnan(test.GetByParameterID(13)->Get(0)));
  EXPECT_TRUE(std::isnan(test.GetByParameterID(16)->Get(0)));
  // The unbounded ratio of this row is about 0.28 (M = 1.53 MPa); the published lower bound of
  // 0.85 applies, so M = 0.85 * ED = 4.65 MPa.
  const double RM0 = 0.14 + 0.15 * (ID - 0.6);
  EXPECT_LT(RM0 + (2.5 - RM0) * std::log10(KD), 0.85);
  EXPECT_NEAR(test.GetByParameterID(20)->Get(0), 0.85 * ED, 1e-12);
  EXPECT_NEAR(test.GetByParameterID(20)->Get(0), 4.6455, 1e-4);
  EXPECT_TRUE(std::isnan(test.GetByParameterID(12)->Get(0)));
}

TEST_F(DmtFixture, MissingOverburdenLeavesOnlyIndexAndModulus)
{
  test.AppendCorrected(0.2, 0.5, 1.0);
  test.GetByParameterID(7)->SetValue(0, 0.0);
  test.Recalculate();
  EXPECT_NEAR(test.GetByParameterID(9)->Get(0), 1.5, 1e-12);
  EXPECT_NEAR(test.GetByParameterID(11)->Get(0), 34.7 * 0.3, 1e-12);
  for (int id : {10, 13, 14, 15, 16, 20})
    EXPECT_TRUE(std::isnan(test.GetByParameterID(id)->Get(0))) << id;

  test.DMTestType = dmtUni;
  test.GetByParameterID(9)->SetValue(0, 42);
  test.Recalculate();
  EXPECT_EQ(test.GetByParameterID(9)->Get(0), 42);
}

TEST_F(DmtFixture, ClosestDepthTiesGoDeeper)
{
  for (double d : {1.0, 2.0, 3.0})
    test.AppendCorrected(0.1, 0.2, d);
  struct Case {
    double depth;
    int row;
  } cases[] = {{2.4, 1}, {2.5, 2}, {2.6, 2}, {0.5, 0}, {3.5, 3}, {2.0, 1}};
  for (const auto &c : cases)
    EXPECT_EQ(test.FindClosestDepthIndex(c.depth), c.row) << c.depth;
  EXPECT_EQ(test.FindClosestDepthIndex(std::nan("")), -1);
  EXPECT_TRUE(std::isnan(test.FindValueForDepth(4, 3.5)));
  EXPECT_EQ(test.FindValueForDepth(0, 2.6), 3.0);
}

TEST_F(DmtFixture, CountAndXmlRoundTrip)
{
  test.SetCount(3);
  EXPECT_EQ(test.Count(), 3);
  EXPECT_EQ(test.GetByParameterID(22)->Count(), 3);
  test.SetCount(0);
  test.Append(0.3, 0.9, 0.2, 5.0);
  test.Append(0.35, std::nan(""), 0.25, 5.2);
  test.Recalculate();
  test.DMTestType = dmtUni;

  xml::Document doc;
  test.SaveToXML(doc.createRoot(QStringLiteral("DMTTest")));
  xml::Document read;
  ASSERT_TRUE(read.loadFromData(doc.saveToData()));
  TDMTTest back(group.get());
  back.LoadFromXML(read.root());
  EXPECT_EQ(back.DMTestType, dmtUni);
  EXPECT_EQ(back.Count(), 2);
  for (int c = 0; c < test.ColumnCount(); ++c)
    for (int r = 0; r < 2; ++r) {
      const double a = test.Get(c)->Get(r), b = back.Get(c)->Get(r);
      // Files keep 15 significant digits.
      EXPECT_TRUE((std::isnan(a) && std::isnan(b)) || std::fabs(a - b) <= 1e-14 * std::fabs(a))
          << c << "," << r;
    }
  EXPECT_DOUBLE_EQ(back.Zm()->NativeValue(), 0.05);
}
