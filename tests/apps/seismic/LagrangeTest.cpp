/*
 * Checks the polynomial fit of TPolyCalc. PrepareLagrange builds one basis polynomial per node and
 * has to come first; CalcPoly weights the bases with the values and leaves the sum in Polynomial,
 * which GetValue evaluates. Coefficients are stored from the constant term upwards.
 */
#include "Lagrange.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

void expectPolynomial(const TPolynomial &actual, const TPolynomial &expected)
{
  ASSERT_EQ(actual.size(), expected.size());
  for (qsizetype k = 0; k < expected.size(); ++k)
    EXPECT_NEAR(actual[k], expected[k], 1e-12) << "coefficient " << k;
}

TEST(TPolyCalc, BasesForOneTwoAndThreeNodes)
{
  struct Case {
    int n;
    QList<TPolynomial> bases;
  };
  const Case cases[] = {
      {1, {{1.0}}},
      {2, {{1.0, -1.0}, {0.0, 1.0}}},
      {3, {{1.0, -1.5, 0.5}, {0.0, 2.0, -1.0}, {0.0, -0.5, 0.5}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.n);
    TPolyCalc calc;
    calc.PrepareLagrange(c.n);
    ASSERT_EQ(calc.Lagrange.size(), c.bases.size());
    for (qsizetype i = 0; i < c.bases.size(); ++i)
      expectPolynomial(calc.Lagrange[i], c.bases[i]);
  }
}

TEST(TPolyCalc, FiveNodesSitAroundTheMiddleAndEachBasisIsOneAtItsOwnNode)
{
  TPolyCalc calc;
  calc.PrepareLagrange(5);
  // Nodes -1 .. 3: GetValue shifts sample positions 0 .. 4 onto them.
  for (int i = 0; i < 5; ++i) {
    // With a basis put in directly as the polynomial, GetValue shows that basis alone.
    calc.Polynomial = calc.Lagrange[i];
    for (int m = 0; m < 5; ++m)
      EXPECT_NEAR(calc.GetValue(m), m == i ? 1.0 : 0.0, 1e-12) << i << " at " << m;
  }
}

TEST(TPolyCalc, ParabolaPassesThroughItsThreeValues)
{
  TPolyCalc calc;
  calc.PrepareLagrange(3);
  const double y0 = 2.0, y1 = -1.0, y2 = 5.0;
  calc.CalcPoly({y0, y1, y2});
  // For 2, -1 and 5 the coefficients are 2, -7.5 and 4.5, and at t = 1 they add up to -1 again.
  expectPolynomial(calc.Polynomial, {y0, -1.5 * y0 + 2 * y1 - 0.5 * y2, 0.5 * y0 - y1 + 0.5 * y2});
  EXPECT_NEAR(calc.GetValue(0), y0, 1e-12);
  EXPECT_NEAR(calc.GetValue(1), y1, 1e-12);
  EXPECT_NEAR(calc.GetValue(2), y2, 1e-12);

  // From a start index, on a longer list.
  ASSERT_TRUE(calc.CalcPoly({9.0, 9.0, y0, y1, y2}, 2));
  // Positions count from the start index, so 1 is the fourth value of the list.
  EXPECT_NEAR(calc.GetValue(1), y1, 1e-12);
}

TEST(TPolyCalc, FewerValuesThanNodesUseAsManyBasesAndCoefficients)
{
  TPolyCalc calc;
  calc.PrepareLagrange(3);
  calc.CalcPoly({4.0, 6.0});
  // 4 * (1, -1.5) + 6 * (0, 2)
  expectPolynomial(calc.Polynomial, {4.0, 6.0});
  // More values than nodes take the first N only.
  calc.CalcPoly({1.0, 1.0, 1.0, 100.0});
  expectPolynomial(calc.Polynomial, {1.0, 0.0, 0.0});
}

TEST(TPolyCalc, MeanSquareOverTheFittedStretch)
{
  TPolyCalc calc;
  calc.PrepareLagrange(3);
  // GetRMS returns the mean of the square and takes no root.
  EXPECT_NEAR(calc.GetRMS({1.0, 1.0, 1.0}), 1.0, 1e-12);
  // t on 0 .. 2: the mean of t^2 is 4/3.
  EXPECT_NEAR(calc.GetRMS({0.0, 1.0, 2.0}), 4.0 / 3.0, 1e-12);
  // A one-value fit is a constant: its square.
  EXPECT_DOUBLE_EQ(calc.GetRMS({-3.0}), 9.0);
}

TEST(TPolyCalc, AStartIndexWithoutNValuesFitsNothing)
{
  TPolyCalc calc;
  calc.PrepareLagrange(3);
  // From index 1 only two of the three values are left. A short list is accepted from index 0, but
  // here the fit is refused and the polynomial emptied, so later evaluation gives NaN.
  EXPECT_FALSE(calc.CalcPoly({1.0, 2.0, 3.0}, 1));
  EXPECT_TRUE(calc.Polynomial.isEmpty());
  EXPECT_TRUE(std::isnan(calc.GetRMS({1.0, 2.0}, 1)));
  EXPECT_TRUE(std::isnan(calc.GetValue(0)));
  EXPECT_FALSE(calc.CalcPoly({1.0, 2.0, 3.0}, -1));
}

} // namespace
