/*
 * Checks how formulas are parsed, run and refreshed. Prepare turns the text into steps and returns
 * 0 or an error code, which is a position counted from 1 where one can be given; FastRun then
 * works through the steps and stops at the first that fails, while SafeRun carries on with NaN.
 * Names are resolved through the callbacks during Prepare, so a changed value reaches a prepared
 * formula only through the Recreate calls.
 */
#include "PelorRPN.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

// x = 3 for the formulas that use it.
TRPNGetConstant xIsThree()
{
  // The callback's contract: return 0 after setting value, or -1 for a name it does not know.
  return [](const QString &name, double &value) {
    if (name != u"x")
      return -1;
    value = 3;
    return 0;
  };
}

} // namespace

TEST(PelorRPN, FormulasGiveTheirValues)
{
  struct Case {
    const char *formula;
    double expected;
  };
  // Powers group from the right, 2^(3^2) = 512, and a leading sign binds tighter than the power,
  // so -2^2 is (-2)^2 = 4. A function without parentheses takes the whole sum after it: SIN 3 + 1
  // is the sine of 4. 3!! is (3!)! = 6! = 720.
  const Case cases[] = {
      {"1+2*3", 7},
      {"(1+2)*3", 9},
      {"2^3^2", 512},
      {"8/4/2", 1},
      {"2-3-4", -5},
      {"-2^2", 4},
      {"-x^2", 9},
      {"-x+1", -2},
      {"2*-3", -6},
      {"--3", 3},
      {"+3", 3},
      {"3!", 6},
      {"1e3+1", 1001},
      {"SIN 3 + 1", std::sin(4.0)},
      {" 2 * ( x - 1 ) ", 4},
      {"3!!", 720},
      {"2*-x", -6},
  };
  for (const Case &c : cases) {
    TRPNEquation eq;
    eq.OnGetConstant = xIsThree();
    ASSERT_EQ(eq.Prepare(QString::fromLatin1(c.formula)), 0) << c.formula;
    double result = 0;
    EXPECT_EQ(eq.FastRun(result), 0) << c.formula;
    EXPECT_DOUBLE_EQ(result, c.expected) << c.formula;
  }
}

TEST(PelorRPN, FaultyFormulasFailAtTheirPosition)
{
  struct Case {
    const char *formula;
    int expected;
  };
  // "3!4" fails at its third character, the 4. A number that breaks off or has a second point is
  // reported one past its end, "2+1e" at 5, and an unclosed parenthesis at the parenthesis. -1 is
  // an error without a position.
  const Case cases[] = {
      {"(-3)", 2},  {"MAX(1,-2)", 1}, {"3!4", 3}, {"1.5.2", 6}, {"SIN(1,2)", 5}, {"MAX(1)", 1}, {"(1+2", 1},
      {"FOO+1", 1}, {"1+2)", -1},     {"!3", -1}, {"", -1},     {"   ", -1},     {"2+1e", 5},   {"(!3)", 2},
  };
  for (const Case &c : cases) {
    TRPNEquation eq;
    EXPECT_EQ(eq.Prepare(QString::fromLatin1(c.formula)), c.expected) << c.formula;
  }
}

TEST(PelorRPN, FailingStepsStopFastRunAndGiveNaNInSafeRun)
{
  TRPNEquation eq;
  ASSERT_EQ(eq.Prepare(QStringLiteral("(0-1)!")), 0);
  double result = 0;
  // The "!" is the sixth character of "(0-1)!".
  EXPECT_EQ(eq.FastRun(result), 6);
  EXPECT_TRUE(std::isnan(result));

  ASSERT_EQ(eq.Prepare(QStringLiteral("(0-1)!+1")), 0);
  EXPECT_EQ(eq.FastRun(result), 6);
  // The failed factorial becomes NaN, the addition after it still runs, and the run counts as
  // successful.
  EXPECT_EQ(eq.SafeRun(result), 0);
  EXPECT_TRUE(std::isnan(result));

  // Floating-point faults are no failures: they give infinity and NaN.
  ASSERT_EQ(eq.Prepare(QStringLiteral("1/0")), 0);
  EXPECT_EQ(eq.FastRun(result), 0);
  EXPECT_TRUE(std::isinf(result));
  ASSERT_EQ(eq.Prepare(QStringLiteral("0/0")), 0);
  EXPECT_EQ(eq.FastRun(result), 0);
  EXPECT_TRUE(std::isnan(result));

  // A huge factorial stops where the double is infinite instead of multiplying on.
  ASSERT_EQ(eq.Prepare(QStringLiteral("1e12!")), 0);
  EXPECT_EQ(eq.FastRun(result), 0);
  EXPECT_TRUE(std::isinf(result));

  TRPNEquation unprepared;
  EXPECT_EQ(unprepared.FastRun(result), -1);
  EXPECT_TRUE(unprepared.Empty());
}

TEST(PelorRPN, CallbackErrorsPointIntoTheName)
{
  TRPNEquation eq;
  eq.OnGetConstant = [](const QString &name, double &) { return name == u"Depth" ? 2 : -1; };
  // The callback's 2 counts within the name: Depth starts at 3, so its second character is at 4.
  // The failed Prepare leaves the equation empty.
  EXPECT_EQ(eq.Prepare(QStringLiteral("1+Depth")), 4);
  EXPECT_TRUE(eq.Empty());

  // A callback's own function comes first and carries its factor.
  eq.OnGetConstant = nullptr;
  eq.OnGetFunction = [](const QString &name, TRPNFunctionInfo &f) {
    if (name != u"SIN")
      return -1;
    f.OpCount = 2;
    f.Fact = 10;
    // The pointer is at the last operand and earlier ones lie below it, so SIN(5,3) is (5 - 3) *
    // 10 = 20. The lower-case sin is turned down above and goes to the built-in function, which
    // adds 0.
    f.RPNFunction = [](const double *last) { return last[-1] - last[0]; };
    return 0;
  };
  ASSERT_EQ(eq.Prepare(QStringLiteral("SIN(5,3)+sin(0)")), 0);
  double result = 0;
  EXPECT_EQ(eq.FastRun(result), 0);
  EXPECT_DOUBLE_EQ(result, 20);
}

TEST(PelorRPN, RecreateRefreshesTheNamedAndIndexedConstants)
{
  double depth = 1;
  TRPNEquation eq;
  // Depth is captured by reference, so the test can change it after Prepare and see which
  // constants are fetched again.
  eq.OnGetConstant = [&depth](const QString &name, double &value) {
    if (name.compare(u"Depth", Qt::CaseInsensitive) == 0 || name == u"Depth[3]")
      value = depth;
    else if (name == u"Depths")
      value = depth * 1000;
    else
      return -1;
    return 0;
  };
  ASSERT_EQ(eq.Prepare(QStringLiteral("Depth + depth + Depth[3] + Depths")), 0);
  double result = 0;
  eq.FastRun(result);
  EXPECT_DOUBLE_EQ(result, 1003);

  depth = 2;
  EXPECT_TRUE(eq.RecreateConstantsU(QStringLiteral("Depth")));
  eq.FastRun(result);
  // Both spellings of Depth and the indexed Depth[3] now hold 2; Depths is another name and keeps
  // 1000.
  EXPECT_DOUBLE_EQ(result, 1006);
  // Without the U only the plain names match.
  depth = 3;
  EXPECT_TRUE(eq.RecreateConstants(QStringLiteral("DEPTH")));
  eq.FastRun(result);
  // Depth[3] still holds the 2 from the call before.
  EXPECT_DOUBLE_EQ(result, 3 + 3 + 2 + 1000);
  EXPECT_FALSE(eq.RecreateConstants(QStringLiteral("Height")));

  // A name that no longer resolves makes the formula incorrect and its run fail there.
  eq.OnGetConstant = nullptr;
  // True says only that the name occurs in the formula, not that it was resolved.
  EXPECT_TRUE(eq.RecreateConstants(QStringLiteral("Depths")));
  EXPECT_FALSE(eq.Correct());
  EXPECT_EQ(eq.FastRun(result), 28);

  TRPNEquation unprepared;
  EXPECT_FALSE(unprepared.RecreateConstants(QString()));
}

TEST(PelorRPN, DeepNestingNeedsNoRecursion)
{
  const int depth = 100000;
  const QString formula = QString(depth, u'(') + QStringLiteral("-1") + QString(depth, u')');
  // "(-" is a binary minus without left operand, so nest a sound operand as well.
  const QString sound =
      QString(depth, u'(') + QStringLiteral("2") + QString(depth, u')') + QStringLiteral("*3");
  TRPNEquation eq;
  // The minus comes right after the opening parentheses, hence depth + 1.
  EXPECT_EQ(eq.Prepare(formula), depth + 1);
  ASSERT_EQ(eq.Prepare(sound), 0);
  double result = 0;
  EXPECT_EQ(eq.FastRun(result), 0);
  EXPECT_DOUBLE_EQ(result, 6);
}

TEST(PelorRPN, StackIndexErrorsCarryTheirMessage)
{
  TRPNStack stack(nullptr);
  try {
    stack.GetElement(3);
    FAIL();
  } catch (const ERPNError &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Index out of bounds (3)"));
  }
  EXPECT_THROW(stack.RemoveLast(), ERPNError);
  stack.Add().Name = QStringLiteral("a");
  EXPECT_EQ(stack.Last().Name, QStringLiteral("a"));
  // A new element has NaN for its value until one is set.
  EXPECT_TRUE(std::isnan(stack.Last().Value));
}
