// The built-in functions: results, rounding, text functions, money and their messages.
#include "IntrinsicFunctions.h"
#include "FormulaTestSupport.h"

#include <cmath>

namespace
{

TEST(IntrinsicFunctions, TableHoldsEveryFunctionOnceWithItsClassName)
{
  const auto &table = IntrinsicFunctionClasses();
  // Adding or removing a built-in function means changing this count.
  ASSERT_EQ(table.size(), 76u);
  for (const auto &entry : table) {
    auto item = entry.Create();
    // The class name is TM and the registered name, for example TMMax for Max; detailed dumps
    // print it.
    EXPECT_EQ(item->ClassName(), QStringLiteral("TM") + QString::fromUtf16(entry.Name));
    EXPECT_EQ(item->OperandCount(), entry.OperandCount);
  }
  // The lookup ignores case but needs the whole name, so maxi does not find Max.
  EXPECT_EQ(text(FindIntrinsicFunction("MAX")->ClassName()), "TMMax");
  EXPECT_EQ(FindIntrinsicFunction("maxi"), nullptr);
}

// The depreciation rows can be worked by hand. By sum of years, the first of 3 years takes 900 * 3
// / 6 = 450. Doubly declining over 2 years would take all 1000 in the first, but stops at 900 to
// leave the salvage value of 100; over 4 years it takes 500 and then half of the remaining 500,
// 250.
TEST(IntrinsicFunctions, NumericResults)
{
  // Halves are rounded to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. Trunc and int cut
  // toward zero while floor goes down, which shows only with negative numbers. Length takes the
  // text of a number, "12.5" having 4 characters, and pos counts from 1, with 0 for an empty
  // search text. Randg with a spread of 0 returns its mean, which makes it testable here.
  const struct {
    const char *statement;
    double expected;
  } cases[] = {
      {"max(2, 3)", 3},
      {"max(3, 3)", 3},
      {"min(-1, 2)", -1},
      {"MAX(1, 2)", 2},
      {"Max(1, 2)", 2},
      {"round(2.5)", 2},
      {"round(3.5)", 4},
      {"round(-2.5)", -2},
      {"trunc(-2.7)", -2},
      {"floor(-2.5)", -3},
      {"ceil(2.1)", 3},
      {"int(-2.7)", -2},
      {"frac(-2.7)", -0.7},
      {"sign(-4)", -1},
      {"sign(0)", 0},
      {"factorial(5)", 120},
      {"factorial(0)", 1},
      {"encodedeg(12, 30, 0)", 12.5},
      {"abs(-2)", 2},
      {"sqr(3)", 9},
      {"sqrt(16)", 4},
      {"hypot(3, 4)", 5},
      {"ldexp(3, 2)", 12},
      {"logn(2, 8)", 3},
      {"log10(1000)", 3},
      {"log2(8)", 3},
      {"ln(e)", 1},
      {"lnxp1(0)", 0},
      {"exp(0)", 1},
      {"arctan2(1, 0)", M_PI / 2},
      {"degtorad(180)", M_PI},
      {"radtodeg(pi)", 180},
      {"gradtorad(200)", M_PI},
      {"radtograd(pi)", 200},
      {"cycletorad(1)", 2 * M_PI},
      {"radtocycle(pi)", 0.5},
      {"cotan(pi/4)", 1},
      {"pi", M_PI},
      {"pi()", M_PI},
      {"length(12.5)", 4},
      {"pos('c', 'abc')", 3},
      {"pos('', 'abc')", 0},
      {"strtofloat(' 1.5e2 ')", 150},
      {"strtoint('-42')", -42},
      {"randg(10, 0)", 10},
      {"futurevalue(0, 10, -100, 0, 0)", 1000},
      {"payment(0, 10, 1000, 0, 0)", -100},
      {"presentvalue(0, 10, -100, 0, 0)", 1000},
      {"slndepreciation(1000, 100, 9)", 100},
      {"syddepreciation(1000, 100, 3, 1)", 450},
      {"doubledecliningbalance(1000, 100, 2, 1)", 900},
      {"doubledecliningbalance(1000, 100, 4, 2)", 250},
      {"numberofperiods(0, -100, 1000, 0, 0)", 10},
  };
  for (const auto &c : cases)
    EXPECT_NEAR(valueOf(c.statement).toReal(), c.expected, 1e-12) << c.statement;
}

TEST(IntrinsicFunctions, RoundingFunctionsGiveIntegersIntGivesReal)
{
  // Checks the type and not only the value. Because round returns a 32-bit integer, 1e10 is an
  // error, whereas int keeps its result real.
  EXPECT_TRUE(valueOf("round(2.5)").isInteger());
  EXPECT_TRUE(valueOf("ceil(2.1)").isInteger());
  EXPECT_TRUE(valueOf("int(-2.7)").isReal());
  EXPECT_EQ(text(errorOf("round(1e10)")), "Value 10000000000 is outside the integer range.");
}

TEST(IntrinsicFunctions, MoneyAtARate)
{
  // 100 a year for 10 years at 5 %: a well-known annuity.
  EXPECT_NEAR(valueOf("futurevalue(0.05, 10, -100, 0, 0)").toReal(), 1257.789253554883, 1e-9);
  // The future value above discounted over the same ten years: 1257.79 / 1.05^10 = 772.17.
  EXPECT_NEAR(valueOf("presentvalue(0.05, 10, -100, 0, 0)").toReal(), 772.1734929184818, 1e-9);
  // 1000 divided by the annuity factor 7.7217 is 129.50. Signs follow the direction of the money:
  // the loan received is positive, the payments are negative.
  EXPECT_NEAR(valueOf("payment(0.05, 10, 1000, 0, 0)").toReal(), -129.50457496545661, 1e-9);
  // This and the next check turn the payment around: fed with 129.50, they must give back the 10
  // periods and the rate of 0.05.
  EXPECT_NEAR(valueOf("numberofperiods(0.05, -129.50457496545661, 1000, 0, 0)").toReal(), 10, 1e-9);
  EXPECT_NEAR(valueOf("interestrate(10, -129.50457496545661, 1000, 0, 0)").toReal(), 0.05, 1e-9);
  // In the first period interest is due on the whole 1000, hence 50.
  EXPECT_NEAR(valueOf("interestpayment(0.05, 1, 10, 1000, 0, 0)").toReal(), -50, 1e-9);
  // Period 3 of that loan: 837.02 still owed after two payments, so 41.85 interest and the rest
  // of the 129.50 principal; the two add up to the payment.
  EXPECT_NEAR(valueOf("interestpayment(0.05, 3, 10, 1000, 0, 0)").toReal(), -41.850781066040696, 1e-9);
  EXPECT_NEAR(valueOf("periodpayment(0.05, 3, 10, 1000, 0, 0)").toReal(), -87.65379389941592, 1e-9);
  EXPECT_NEAR(
      valueOf("interestpayment(0.05, 3, 10, 1000, 0, 0) + periodpayment(0.05, 3, 10, 1000, 0, 0)").toReal(),
      -129.50457496545661, 1e-9);
  // Paid at the start of each period, every payment earns one period less interest.
  EXPECT_NEAR(valueOf("payment(0.05, 10, 1000, 0, 1)").toReal(), -123.33769044329202, 1e-9);
  // Below a rate of 6.1e-5 the annuity factor is n (1 + r (n - 1) / 2); at 0 it is n.
  EXPECT_NEAR(valueOf("payment(0.00001, 10, 1000, 0, 0)").toReal(), -100.00550020250294, 1e-9);
  EXPECT_NEAR(valueOf("payment(0, 10, 1000, 0, 0)").toReal(), -100, 1e-12);
}

TEST(IntrinsicFunctions, MoneyErrorsAreTheFunctionNames)
{
  // The spelling is the registered one, however the statement writes it. The periods 0 and 11 lie
  // outside 1 to 10, payments and loan of the same sign allow no interest rate, and a life of 0
  // leaves nothing to divide by.
  const struct {
    const char *statement;
    const char *message;
  } errors[] = {
      {"futurevalue(-1, 10, 1, 0, 0)", "FutureValue"},
      {"futurevalue(100, 10, 1, 0, 0)", "FutureValue"},
      {"presentvalue(-2, 10, 1, 0, 0)", "PresentValue"},
      {"payment(-1, 10, 1, 0, 0)", "Payment"},
      {"numberofperiods(0.1, 0, 0, 0, 0)", "NumberOfPeriods"},
      {"interestpayment(0.1, 0, 10, 1, 0, 0)", "InterestPayment"},
      {"periodpayment(0.1, 11, 10, 1, 0, 0)", "PeriodPayment"},
      {"interestrate(10, 100, 1000, 0, 0)", "InterestRate"},
      {"interestrate(0, -100, 1000, 0, 0)", "InterestRate"},
      {"slndepreciation(1000, 100, 0)", "SLNDepreciation"},
  };
  for (const auto &e : errors)
    EXPECT_EQ(text(errorOf(e.statement)), e.message) << e.statement;
}

TEST(IntrinsicFunctions, TextResults)
{
  // Positions count from 1, and those outside the text are moved to its nearest end: insert at -5
  // goes in front, at 9 behind. Changing case touches ASCII letters only, so Ä and ä stay.
  // Floattostr hides the binary remainder of 0.1 + 0.2. For negative degrees each part carries its
  // own sign. IfF evaluates only the branch it returns, which is why the undefined z raises no
  // error.
  const struct {
    const char *statement;
    const char *expected;
  } cases[] = {
      {"copy('abcdef', 2, 3)", "bcd"},
      {"copy('abcdef', 0, 2)", "ab"},
      {"copy('abcdef', 5, 99)", "ef"},
      {"deletesubstr('abcdef', 2, 3)", "aef"},
      {"deletesubstr('abc', 4, 1)", "abc"},
      {"insert('XY', 'abc', 2)", "aXYbc"},
      {"insert('XY', 'abc', -5)", "XYabc"},
      {"insert('XY', 'abc', 9)", "abcXY"},
      {"stringofchar('x', 3)", "xxx"},
      {"stringofchar('x', -3)", ""},
      {"lowercase('AbÄ')", "abÄ"},
      {"uppercase('aBä')", "ABä"},
      {"trim(' \t a b \r\n')", "a b"},
      {"trimleft('  a ')", "a "},
      {"trimright('  a ')", "  a"},
      {"quotedstr('it''s')", "'it''s'"},
      {"floattostr(0.1 + 0.2)", "0.3"},
      {"floattostr(1e20)", "1E20"},
      {"inttostr(-2.5)", "-2"},
      {"inttostr(3000000000.0)", "3000000000"},
      {"degtostr(12.5)", "12°30'0\""},
      {"degtostr(-1.5)", "-1°-30'0\""},
      {"IfF(1 > 0, 'yes', z)", "yes"},
      {"iff(false, z, 'no')", "no"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(text(valueOf(QString::fromUtf8(c.statement)).toText()), c.expected) << c.statement;
}

TEST(IntrinsicFunctions, RandGHasTheRequestedSpread)
{
  TMathInterpreter mi;
  // Prepared once, so the loop draws 20000 numbers without parsing the text again.
  const int handle = mi.PrepareExpression("randg(0, 1)");
  double sum = 0, squares = 0;
  const int n = 20000;
  for (int i = 0; i < n; ++i) {
    const double v = mi.ExecutePreparedExpression(handle).toReal();
    sum += v;
    squares += v * v;
  }
  const double mean = sum / n;
  // With 20000 draws the mean scatters by about 1 / sqrt(20000) = 0.007, so a tolerance of 0.05 is
  // some seven times that and a failure by chance is practically ruled out.
  EXPECT_NEAR(mean, 0, 0.05);
  // The spread is the root of the mean of squares less the square of the mean, which needs only
  // the two sums.
  EXPECT_NEAR(std::sqrt(squares / n - mean * mean), 1, 0.05);
}

TEST(IntrinsicFunctions, Errors)
{
  // Positions point at the operand and not at the function: in factorial(2.5) it starts at 11, in
  // factorial(-1) the digit after the minus sign is at 12. Text is converted with a decimal point
  // only, so "1,5" is refused.
  const struct {
    const char *statement;
    const char *message;
  } errors[] = {
      {"factorial(2.5)", "Operand of factorial must be integer value, position: 11."},
      {"factorial(-1)", "Operand of factorial must not be negative, position: 12."},
      {"IfF(1, 2, 3)", "IFF function (position: 1) expects first argument (position: 5) to be boolean."},
      {"stringofchar('ab', 3)",
       "TMStringOfChar.GetValue() Invalid length of the first operand on position: 14."},
      // The integer operand of Ldexp does not fit; the message quotes both operands as reals.
      {"ldexp(1, 1e20)", "Error in function Ldexp. Value can't be 1.00 or 100000000000000000000.00"},
      {"sqrt('x')", "Text \"x\" can't be converted to a number."},
      {"strtoint('1.5')", "\"1.5\" is not a valid integer."},
      {"strtofloat('1,5')", "\"1,5\" is not a valid real number."},
  };
  for (const auto &e : errors)
    EXPECT_EQ(text(errorOf(e.statement)), e.message) << e.statement;
}

TEST(IntrinsicFunctions, ErrorsInsideNestedFunctionsAreRaisedOnce)
{
  // Each level used to evaluate its operand again for the message: 2^40 evaluations here.
  const QString nested = QString("sqrt(").repeated(40) + "z" + QString(")").repeated(40);
  // Forty times "sqrt(" makes 200 characters, so z stands at 201, and the message passes through
  // all forty levels unchanged.
  EXPECT_EQ(text(errorOf(nested)),
            "Symbol: \"z\" is not defined or channel assigned to z not created, position: 201.");
}

TEST(IntrinsicFunctions, DomainErrorsGiveNaNOrInfinityNotErrors)
{
  // An operand of the wrong kind raises an error, but a number outside the domain gives a value to
  // calculate with. 170! is the last factorial that fits a double, so 171 is the first to give
  // infinity.
  EXPECT_TRUE(std::isnan(valueOf("sqrt(-1)").toReal()));
  EXPECT_TRUE(std::isnan(valueOf("ln(-1)").toReal()));
  EXPECT_TRUE(std::isinf(valueOf("ln(0)").toReal()));
  EXPECT_TRUE(std::isinf(valueOf("factorial(171)").toReal()));
  EXPECT_TRUE(std::isinf(valueOf("factorial(2000000000)").toReal())); // and quickly
}

TEST(IntrinsicFunctions, DumpUsesTheRegisteredName)
{
  TMathInterpreter mi;
  mi.ExecuteExpression("f() := MAX(1, 2) + pi");
  // The dump is built from the tree and not from the text typed: MAX comes out as Max, and pi
  // gains its parentheses.
  EXPECT_EQ(text(mi.DumpSymbol("f", 0)), "f():=Max(1,2)+Pi()");
  EXPECT_EQ(text(mi.DumpSymbol("f", dfDetailed)),
            "TMFunction[\"f\"](){TMPlus(TMMax(TMLiteral(1),TMLiteral(2)),TMPi())}");
}

TEST(IntrinsicFunctions, HugeTextsAreRefused)
{
  // The message does not give the two billion characters asked for, whereas the joined text below
  // is reported with its full length.
  EXPECT_EQ(text(errorOf("stringofchar('x', 2000000000)")), "Text too long (16777217 characters).");
  TMathInterpreter mi;
  QStringList errors;
  // The first statement stays within the limit and succeeds. Joining the text to itself would give
  // 32000000 characters and is refused, which accounts for the single error.
  mi.Execute("s = stringofchar('x', 16000000); s = s + s", &errors);
  ASSERT_EQ(errors.size(), 1);
  EXPECT_EQ(text(errors[0]), "Text too long (32000000 characters).");
}

} // namespace
