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

// Rows worked by hand from the published flat-dilatometer correlations (Marchetti 1980, as
// collected in the ISSMGE TC16 report of 2001): K0, OCR and Su for ID < 1.2, the friction angle for
// ID > 1.8, and the modulus ratio RM in three ID ranges split at 0.6 and 3.0, with the form
// 0.32 + 2.18 log KD for KD > 10 and the floor RM >= 0.85 (both from the same report). RM is
// continuous at ID 0.6 and 3.0, so the rows at those bounds pin the seam and the rows inside each
// range (ID 0.2, 1.5, 4.0) tell the three forms apart. The pressures make ID exact in binary.
TEST_F(DmtFixture, InterpretedParametersFollowThePublishedCorrelations)
{
  const double kNaN = std::nan("");
  struct Row {
    double p0, p1, u0, sv;
    double ID, KD, ED, K0, OCR, Su, Phi, M;
    const char *what;
  } rows[] = {
      {0.625, 0.75, 0, 0.125, 0.2, 5, 4.3375, 1.16097426937, 4.17624927765, 0.0864485482907, kNaN,
       7.76225644939, "ID 0.2: first RM form"},
      {0.625, 1.0, 0, 0.125, 0.6, 5, 13.0125, 1.16097426937, 4.17624927765, 0.0864485482907, kNaN,
       23.2867693482, "ID 0.6"},
      {0.625, 1.375, 0, 0.125, 1.2, 5, 26.025, kNaN, kNaN, kNaN, kNaN, 47.2786262037,
       "ID 1.2: no K0, OCR, Su"},
      {0.75, 1.6875, 0.125, 0.125, 1.5, 5, 32.53125, kNaN, kNaN, kNaN, kNaN, 59.5389624467,
       "ID 1.5: second RM form, pore pressure subtracted"},
      {0.625, 1.75, 0, 0.125, 1.8, 5, 39.0375, kNaN, kNaN, kNaN, kNaN, 71.9755705665, "ID 1.8: no angle"},
      {0.625, 2.5, 0, 0.125, 3.0, 5, 65.0625, kNaN, kNaN, kNaN, 37.1789880227, 123.484721814, "ID 3.0"},
      {0.625, 3.125, 0, 0.125, 4.0, 5, 86.75, kNaN, kNaN, kNaN, 37.1789880227, 164.646295752,
       "ID 4.0: third RM form"},
      {0.625, 0.75, 0, 0.05, 0.2, 12.5, 4.3375, 2.10884910995, 17.4410580291, 0.108703294568, kNaN,
       11.7601068555, "KD 12.5: the KD > 10 form"},
      {0.625, 0.75, 0, 0.625, 0.2, 1, 4.3375, 0.226489057965, 0.339151081862, 0.0578116285487, kNaN, 3.686875,
       "KD 1: RM 0.14 raised to 0.85"},
  };
  for (const Row &r : rows) {
    const int row = test.AppendCorrected(r.p0, r.p1, 1.0);
    test.GetByParameterID(7)->SetValue(row, r.u0);
    test.GetByParameterID(8)->SetValue(row, r.sv);
  }
  test.Recalculate();
  const std::pair<int, double Row::*> columns[] = {{9, &Row::ID},   {10, &Row::KD},  {11, &Row::ED},
                                                   {13, &Row::K0},  {14, &Row::OCR}, {15, &Row::Su},
                                                   {16, &Row::Phi}, {20, &Row::M}};
  for (int i = 0; i < int(std::size(rows)); ++i)
    for (const auto &[id, field] : columns) {
      const double expected = rows[i].*field, actual = test.GetByParameterID(id)->Get(i);
      if (std::isnan(expected))
        EXPECT_TRUE(std::isnan(actual)) << rows[i].what << ", parameter " << id << ": " << actual;
      else
        EXPECT_NEAR(actual, expected, 1e-10 * std::fabs(expected)) << rows[i].what << ", parameter " << id;
    }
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
