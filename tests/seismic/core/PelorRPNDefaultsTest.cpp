/*
 * Runs short formulas that use the built-in functions and constants and compares the results with
 * worked values. The eval helper prepares a formula and runs it once, so a case is just a text and
 * a number; the random functions, which give no fixed number, are checked by range over many runs.
 * A fault found while running comes back as the position of the function's name, with NaN as the
 * result. The last test reads the tables behind the formulas directly, by name and by group.
 */
#include "PelorRPN.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace
{

// Prepares and runs; the run's result goes to status.
double eval(const char *formula, int *status = nullptr)
{
  TRPNEquation eq;
  const int prepared = eq.Prepare(QString::fromLatin1(formula));
  EXPECT_EQ(prepared, 0) << formula;
  double result = 0;
  const int run = eq.FastRun(result);
  // A caller that passes status judges the run itself; without it, a run that does not return 0
  // already fails the test here.
  if (status)
    *status = run;
  else
    EXPECT_EQ(run, 0) << formula;
  return result;
}

} // namespace

TEST(PelorRPNDefaults, FunctionsAndConstantsGiveTheirValues)
{
  struct Case {
    const char *formula;
    double expected;
  };
  // A minus after "(" or "," is binary and has no left operand, so negative arguments are written 0-a.
  const Case cases[] = {
      {"ROUND(2.5)", 2},
      {"ROUND(3.5)", 4},
      {"ROUNDTO(1.2345,0-2)", 1.23},
      {"ROUNDTO(1250,2)", 1200},
      {"DIV(7,2)", 3},
      {"DIV(0-7,2)", -3},
      {"MOD(0-7,2)", -1},
      {"DIV(7.6,2)", 4},
      {"QUOTIENT(9,0-1)", -9},
      {"GCD(12,18)", 6},
      {"GCD(0-12,18)", 6},
      {"HCF(0,0-7)", 7},
      {"GCF(0,0)", 0},
      {"LCM(4,6)", 12},
      {"LCM(0,6)", 0},
      {"FACT(5)", 120},
      {"FACTORIAL(5)", 120},
      {"FACT(2.5)", 2},
      {"FACT(1e12)", INFINITY},
      {"MIN(2,2)", 2},
      {"MAX(2,2)", 2},
      {"MAX(1,3)", 3},
      {"LOG(2,8)", 3},
      {"POWER(2,10)", 1024},
      {"ARCTAN2(1,0)", std::numbers::pi / 2},
      {"DEGTORAD(180)", std::numbers::pi},
      {"sin(1)-Sin(1)+SIN(1)", std::sin(1.0)},
      {"PI()", std::numbers::pi},
      {"E", 2.71828182845905},
      {"ARCSEC(0)", INFINITY},
      {"ARCOTANH(0-1)", -INFINITY},
      {"ARSECH(1)", 0},
      {"MROUND(7,2)", 8},
  };
  for (const Case &c : cases)
    EXPECT_DOUBLE_EQ(eval(c.formula), c.expected) << c.formula;
  // NaN equals nothing, itself included, so these two cannot stand in the table.
  EXPECT_TRUE(std::isnan(eval("FACT(0-1)")));
  EXPECT_TRUE(std::isnan(eval("NULL")));
  // E keeps its written decimals, a little short of the nearest double to e.
  EXPECT_EQ(eval("E"), 2.71828182845905);
  EXPECT_NE(eval("e"), std::numbers::e);
}

TEST(PelorRPNDefaults, FunctionErrorsFailTheRunAtTheFunction)
{
  // A zero divisor, digits out of range, and values without a 64-bit integer all fail at the name.
  const char *const formulas[] = {
      "1+DIV(1,0)",    "1+MOD(1,0)",    "1+ROUNDTO(1,21)", "1+DIV(1e300,2)",
      "1+GCD(NULL,2)", "1+LCM(1,1e19)", "1+IRANDOM(NULL)", "1+IRANDOMRANGE(0,1e30)"};
  for (const char *formula : formulas) {
    int status = 0;
    EXPECT_TRUE(std::isnan(eval(formula, &status))) << formula;
    // Counted from 1, the name after "1+" starts at 3.
    EXPECT_EQ(status, 3) << formula;
  }
}

TEST(PelorRPNDefaults, RandomNumbersStayInTheirRanges)
{
  TRPNDefaults::Seed(42);
  TRPNEquation eq;
  ASSERT_EQ(eq.Prepare(QStringLiteral("RANDOM(10)")), 0);
  TRPNEquation whole;
  // The bounds may come in either order and lose their fraction: 5.9 counts as 5, which is itself
  // left out, so 2, 3 and 4 remain.
  ASSERT_EQ(whole.Prepare(QStringLiteral("IRANDOMRANGE(5.9,2)")), 0);
  bool sawTwo = false;
  bool sawFour = false;
  for (int i = 0; i < 200; ++i) {
    double r = -1;
    eq.FastRun(r);
    EXPECT_GE(r, 0);
    EXPECT_LT(r, 10);
    whole.FastRun(r);
    EXPECT_TRUE(r == 2 || r == 3 || r == 4) << r;
    sawTwo |= r == 2;
    sawFour |= r == 4;
  }
  EXPECT_TRUE(sawTwo && sawFour);
  EXPECT_EQ(eval("IRANDOM(1)"), 0);
}

TEST(PelorRPNDefaults, TheNameListHoldsEveryFunctionInItsGroup)
{
  const TRPNDefaults &d = RPNDefaults();
  const QStringList &list = d.DefaultFunctionsList();
  EXPECT_EQ(d.FunctionsInfo().size(), 111u);
  QStringList groups;
  for (const QString &line : list)
    if (line.startsWith(u'['))
      groups << line;
  EXPECT_EQ(groups.size(), 10);
  // 111 functions and 10 group headings make 121 lines.
  EXPECT_EQ(list.size(), 121);
  ASSERT_GE(list.size(), 2);
  EXPECT_EQ(list[0], QStringLiteral("[Random Generated Numbers]"));
  EXPECT_EQ(list[1], QStringLiteral("RANDOM"));
  EXPECT_TRUE(groups.contains(QStringLiteral("[Hyperbolc Functions]")));
  EXPECT_TRUE(groups.contains(QStringLiteral("[Inverse Hyperbolc Functions]")));

  TRPNFunctionInfo info;
  // The lookup ignores case; it returns 0 for a known name and -1 for an unknown one.
  EXPECT_EQ(d.GetFunction(QStringLiteral("acsch"), info), 0);
  EXPECT_EQ(info.OpCount, 1);
  EXPECT_EQ(d.GetFunction(QStringLiteral("NOPE"), info), -1);
  double value = 0;
  EXPECT_EQ(d.GetConstant(QStringLiteral("pi"), value), 0);
  EXPECT_EQ(value, 3.141592653589793);
  EXPECT_EQ(d.GetConstant(QStringLiteral("TAU"), value), -1);
}
