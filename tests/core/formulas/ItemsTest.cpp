// Items and evaluation: the value rules, user functions, assignments, definitions, dumps and the
// messages of the items.
#include "FormulaTestSupport.h"
#include "IntrinsicFunctions.h"

#include <cmath>

namespace
{

// The kind of a result follows from the operator and its operands: a sum of two integers stays an
// integer only while it fits 32 bits, and "/" gives a real even when the quotient is whole.
TEST(Values, ArithmeticKinds)
{
  EXPECT_TRUE(valueOf("2 + 3").isInteger());
  EXPECT_TRUE(valueOf("2 + 3.0").isReal());
  EXPECT_TRUE(valueOf("2147483647 + 1").isReal());
  EXPECT_TRUE(valueOf("6 / 3").isReal());
  // True counts as -1 in arithmetic, so adding 1 gives 0; if it counted as 1 the result would be
  // 2.
  EXPECT_EQ(valueOf("true + 1").intValue(), 0);
  EXPECT_EQ(text(valueOf("'a' + 'b'").stringValue()), "ab");
  EXPECT_EQ(valueOf("'2' * 3").toReal(), 6);
  // The shift works on the 32-bit pattern and fills with zeros: -8 is FFFFFFF8 in hexadecimal, and
  // its top four bits give 15. A shift that kept the sign would give -1.
  EXPECT_EQ(valueOf("-8 shr 28").intValue(), 15);
  // The shift count wraps at 32, so 33 shifts by one place and gives 2.
  EXPECT_EQ(valueOf("1 shl 33").intValue(), 2);
  EXPECT_EQ(valueOf("6 and 3").intValue(), 2);
  EXPECT_EQ(valueOf("6 or 3").intValue(), 7);
  EXPECT_EQ(valueOf("6 xor 3").intValue(), 5);
  EXPECT_TRUE(valueOf("true xor false").boolValue());
  EXPECT_TRUE(valueOf("'abc' < 'abd'").boolValue());
  EXPECT_FALSE(valueOf("'B' == 'b'").boolValue());
  // Real division by zero yields infinity without an error, while "div" and "mod" below raise one,
  // since an integer has no way to hold infinity.
  EXPECT_TRUE(std::isinf(valueOf("1 / 0").toReal()));
  EXPECT_EQ(text(errorOf("1 div 0")), "Division by zero, position: 3.");
  // The divisor becomes an integer before the zero check: 0.4 turns into 0, so this fails just
  // like a written zero.
  EXPECT_EQ(text(errorOf("1 mod 0.4")), "Division by zero, position: 3.");
  EXPECT_EQ(text(errorOf("'x' - 1")), "Text \"x\" can't be converted to a number.");
  EXPECT_EQ(text(errorOf("1 div 1e10")), "Value 10000000000 is outside the integer range.");
}

TEST(Values, Powers)
{
  // A negative base with a fraction like 1/3 or 2/3 as exponent takes the real root: the cube root
  // of -8 is -2, and its square is 4. A bare std::pow gives NaN for both, because neither exponent
  // is a whole number as a double.
  EXPECT_DOUBLE_EQ(valueOf("(-8)^(1/3)").toReal(), -2);
  EXPECT_DOUBLE_EQ(valueOf("(-8)^(2/3)").toReal(), 4);
  // An even root of a negative number has no real result, so NaN comes back as a value and no
  // error is raised.
  EXPECT_TRUE(std::isnan(valueOf("(-8)^0.5").toReal()));
  EXPECT_DOUBLE_EQ(valueOf("2^0.5").toReal(), std::sqrt(2.0));
  EXPECT_EQ(valueOf("0^0").toReal(), 1);
  // Zero to a negative power is 0 here, where std::pow would return infinity.
  EXPECT_EQ(valueOf("0^-0.5").toReal(), 0);
  EXPECT_EQ(valueOf("2^-2").toReal(), 0.25);
  EXPECT_TRUE(valueOf("2^2").isReal());
}

// A missing reading must never satisfy a comparison, or a conditional formula takes a wrong branch.
TEST(Values, MissingReadingComparesUnordered)
{
  TMathInterpreter mi;
  mi.ExecuteExpression("x = 0");
  mi.SetVariables("x", MathValue::fromReal(std::nan("")));
  // Only "!=" holds when an operand is NaN, even if x is compared with itself. An operator built
  // by negating its opposite, such as x <= 5 computed as not (x > 5), would come out true and fail
  // here.
  const struct {
    const char *statement;
    bool expected;
  } cases[] = {
      {"x == 5", false}, {"x <= 0", false}, {"x >= 0", false}, {"x < 5", false},
      {"x > 5", false},  {"x != 5", true},  {"x == x", false}, {"x != x", true},
  };
  for (const auto &c : cases)
    EXPECT_EQ(mi.ExecuteExpression(c.statement).boolValue(), c.expected) << c.statement;
  // Both conditions are false for NaN, so both calls must take the last argument, although for an
  // ordinary number exactly one of them would be true.
  EXPECT_EQ(mi.ExecuteExpression("IfF(x > 5, 1, 2)").intValue(), 2);
  EXPECT_EQ(mi.ExecuteExpression("IfF(x <= 5, 1, 2)").intValue(), 2);
}

TEST(UserFunctions, RecursionUpToTheNestingLimit)
{
  TMathInterpreter mi;
  // IfF has to evaluate only the branch it takes. If it computed both, f(1) would still call f(0),
  // then f(-1), and the recursion would not end at n <= 1.
  mi.ExecuteExpression("f(n) := IfF(n <= 1, 1, n * f(n - 1))");
  EXPECT_EQ(mi.ExecuteExpression("f(5)").toReal(), 120);
  // n runs from 1000 down to 1, which makes exactly 1000 nested calls, the most allowed by
  // default. The factorial itself is far beyond the range of a double, so only the absence of an
  // error is checked.
  EXPECT_NO_THROW(mi.ExecuteExpression("f(1000)"));
  EXPECT_EQ(text(errorOf(mi, "f(1001)")),
            "Function nesting level too deep (function: \"f\", position: 1). Most outer function: \"f\".");
  // The counter must be back at zero although the error left the calls half way. Otherwise later
  // calls would start with fewer levels to spend.
  EXPECT_EQ(mi.CurrentFunctionNesting, 0u);
  // Parameters get their values back after the call, also after an error.
  EXPECT_EQ(mi.ExecuteExpression("f(3)").toReal(), 6);
}

TEST(UserFunctions, DeepRecursionUnderALargeLimitEndsWithAnError)
{
  // The stack, not the limit, ends this recursion: an error and never a crash.
  TMathInterpreter mi;
  mi.MaxFunctionNesting = 100000000;
  // There is no end condition, so a call of g can only finish through an error.
  mi.ExecuteExpression("g(n) := g(n + 1) + 1");
  // Only the first 48 characters are compared, which is the text up to the position.
  EXPECT_EQ(text(errorOf(mi, "g(1)")).substr(0, 48), "Function nesting level too deep (function: \"g\", ");
}

TEST(UserFunctions, DefinitionsAndCalls)
{
  TMathInterpreter mi;
  mi.ExecuteExpression("f(a, b) := a - b");
  EXPECT_EQ(mi.ExecuteExpression("f(5, 3)").intValue(), 2);
  EXPECT_EQ(text(mi.DumpSymbol("f", 0)), "f(a,b):=a-b");
  mi.ExecuteExpression("delete f");
  // The function is defined again from exactly the text that the dump gave, after the first one
  // was deleted, so the result below depends on that text alone.
  mi.ExecuteExpression("f(a,b):=a-b");
  EXPECT_EQ(mi.ExecuteExpression("f(5, 3)").intValue(), 2);

  // ":=" keeps the expression and "=" keeps its value. With y = 1 both x and w read 2; once y is
  // 5, x is computed again as 6 while w still holds 2.
  mi.Execute("y = 1; x := y + 1; w = y + 1");
  EXPECT_EQ(mi.ExecuteExpression("x").intValue(), 2);
  mi.ExecuteExpression("y = 5");
  EXPECT_EQ(mi.ExecuteExpression("x").intValue(), 6);
  EXPECT_EQ(mi.ExecuteExpression("w").intValue(), 2);

  // A later variable becomes visible in an existing function body.
  mi.ExecuteExpression("h() := later * 2");
  mi.ExecuteExpression("later = 4");
  EXPECT_EQ(mi.ExecuteExpression("h()").intValue(), 8);
  // Deleting the variable must also undo its link with the body of h: the next call reports an
  // unknown symbol instead of using the removed one.
  mi.ExecuteExpression("delete later");
  EXPECT_THROW(mi.ExecuteExpression("h()"), ExceptionUnknownSymbol);
}

TEST(UserFunctions, RedefinitionAndReplacement)
{
  TMathInterpreter mi;
  mi.Execute("f(x) := x; f(x) := x + 1");
  EXPECT_EQ(mi.ExecuteExpression("f(1)").intValue(), 2);
  mi.Execute("v = 1; g() := v * 3");
  // ":=" on an existing variable replaces it by a function without parameters. The body of g
  // already refers to v, so that reference has to move to the new symbol; 2 * 3 then gives 6.
  mi.ExecuteExpression("v := 2");
  EXPECT_EQ(text(mi.DumpSymbol("v", dfDetailed)), "TMFunction[\"v\"](){TMLiteral(2)}");
  EXPECT_EQ(mi.ExecuteExpression("g()").intValue(), 6); // the body follows the new function
  EXPECT_EQ(text(errorOf(mi, "v = 3")), "Left operand (position: 1) of value assignment (position: 3) must "
                                        "reference to variable, not to\"TMFunction\".");
}

TEST(UserFunctions, MessagesOfCallsAndDefinitions)
{
  TMathInterpreter mi;
  mi.Execute("f(x) := x * 2; v = 1");
  // All statements run in one interpreter and rely on f having one parameter and v being a
  // variable. "k := m := 1" works from the right, so m is defined before the outer assignment is
  // refused. "not 1" shows that NOT takes no number, although arithmetic does accept booleans.
  const struct {
    const char *statement;
    const char *message;
  } errors[] = {
      {"f", "Reference: \"f\" (position: 1) must point to parameterless function."},
      {"f(1, 2)",
       "Incorrect number of parameter expressions: 2, in function call \"f\", position: 1. Expected: 1 "
       "parameter(s)."},
      {"g(1)", "Undefined function reference: \"g\", position: 1."},
      {"z", "Symbol: \"z\" is not defined or channel assigned to z not created, position: 1."},
      {"v(1)", "Symbol: \"v\" (position: 1) is not a function."},
      {"k := m := 1",
       "Right operand of the symbolic assignment on position: 4 can not be a symbolic assignment."},
      {"1 := 2",
       "Left operand (position: 1, type = \"TMLiteral\") of symbolic assignment (position: 4) must be "
       "symbol reference (var. ref. or function call)."},
      {"p(1) := 2",
       "Invalid declaration of parameter on index: 0, position: 3, for function: \"p\" (position: 1)."},
      {"q(a, a) := a", "Symbol: \"a\" (position: 3) already exists."},
      {"not 1", "NOT operator (position: 1) expects boolean operand (position: 5)."},
  };
  for (const auto &e : errors)
    EXPECT_EQ(text(errorOf(mi, e.statement)), e.message) << e.statement;
  EXPECT_FALSE(mi.ExecuteExpression("not (1 < 2)").boolValue());
  EXPECT_TRUE(mi.SymbolExists("m")); // defined before the error, stays defined
}

TEST(Dump, TextsExecuteAgain)
{
  // The dump writes only the brackets that the order of evaluation needs. Operators of equal rank
  // group from the left, so (1 - 2) - 3 loses its brackets while 1 - (2 - 3) keeps them. Likewise
  // 2^3^2 is 64 and 2^(3^2) is 512, so the two must not dump alike. Text always comes out in
  // single quotes, with inner single quotes doubled.
  const struct {
    const char *definition;
    const char *dump;
  } cases[] = {
      {"f() := (1 + 2) * 3", "f():=(1+2)*3"},
      {"f() := 1 - (2 - 3)", "f():=1-(2-3)"},
      {"f() := (1 - 2) - 3", "f():=1-2-3"},
      {"f() := -(2 + 3)", "f():=-(2+3)"},
      {"f() := 2 ^ 3 ^ 2", "f():=2^3^2"},
      {"f() := 2 ^ (3 ^ 2)", "f():=2^(3^2)"},
      {"f() := not (1 < 2) and true", "f():= not (1<2) and True"},
      {"f() := 7 div 2 mod 3 shl 1", "f():=7 div 2 mod 3 shl 1"},
      {"f() := 'it''s' + \"x\"", "f():='it''s'+'x'"},
  };
  for (const auto &c : cases) {
    TMathInterpreter mi;
    mi.ExecuteExpression(c.definition);
    const QString dump = mi.DumpSymbol("f", 0);
    EXPECT_EQ(text(dump), c.dump);
    const MathValue before = mi.ExecuteExpression("f()");
    // A fresh interpreter makes sure that f comes from the dumped text and not from the first
    // definition.
    TMathInterpreter again;
    again.ExecuteExpression(dump);
    EXPECT_EQ(text(again.ExecuteExpression("f()").toText()), text(before.toText())) << c.definition;
  }
}

TEST(Dump, VariablesAndParseItems)
{
  TMathInterpreter mi;
  mi.ExecuteExpression("s = 'it''s'");
  EXPECT_EQ(text(mi.DumpSymbol("s", 0)), "s='it''s'");
  TMItems items;
  items.Add(std::make_unique<TMComma>());
  // A list may hold a null entry, and the detailed dump has to name it instead of following the
  // pointer.
  items.Add(nullptr);
  EXPECT_EQ(text(items.Dump("|", dfDetailed)), "TMComma|Null");
  try {
    items.Dump("|", 0);
    FAIL();
  } catch (const ExceptionMath &e) {
    EXPECT_EQ(text(e.Message()),
              "Child classes must override Dump method when dfDetailed is not in DumpFormat.");
  }
}

TEST(Dump, AssignmentsCannotBeDumped)
{
  TMAssignValue assign;
  // The operands are added by hand, target first and value second, because no parser runs here.
  // The detailed dump lists them in that order.
  assign.Operands.push_back(std::make_unique<TMVarRef>("x", 1));
  assign.Operands.push_back(std::make_unique<TMLiteral>(MathValue::fromInt(1), 3));
  EXPECT_EQ(text(assign.Dump(dfDetailed)), "TMAssignValue(TMVarRef<\"x\">,TMLiteral(1))");
  try {
    assign.Dump(0);
    FAIL();
  } catch (const ExceptionMath &e) {
    EXPECT_EQ(text(e.Message()), "This method should not be called.");
  }
}

// An operator class that brings no text form of its own.
class TMBareOperator : public TMLeftToRightAssociative
{
public:
  QString ClassName() const override { return "TMBareOperator"; }
  TOperatorPriority Priority() const override { return opPlus; }
  MathValue GetValue() override { return {}; }
};

TEST(Items, ContractsOfTheBaseClasses)
{
  // Two operands make 0 and 1 the valid indexes, so the calls with -1 and 2 below lie just outside
  // either end.
  TMBareOperator op;
  op.Operands.push_back(std::make_unique<TMLiteral>(MathValue::fromInt(1)));
  op.Operands.push_back(std::make_unique<TMLiteral>(MathValue::fromInt(2)));
  const struct {
    std::function<void()> call;
    const char *message;
  } cases[] = {
      {[&] { op.Dump(0); }, "Must be implemented in child classes when DumpFormat <> dfDetailed"},
      {[&] { op.SetValue(MathValue::fromInt(1)); }, "TMValue.SetValue() Read only value."},
      {[&] { op.GetOperandExpressions(-1); }, "OperandIndex (-1) must not be negative."},
      {[&] { op.GetOperandExpressions(2); }, "OperandIndex (2) exceeds index of last operand (1)."},
      {[&] { TMItems().Pop(); }, "List is empty."},
      {[&] {
         TMSymbols symbols;
         // A name made of a single blank is refused as empty, so blanks alone don't count as a
         // name.
         symbols.AddSymbol(std::make_unique<TMVar>(), " ");
       },
       "Symbol identifier can't be empty string."},
  };
  for (const auto &c : cases) {
    try {
      c.call();
      // ADD_FAILURE lets the loop go on to the remaining cases, where FAIL would leave the whole
      // test.
      ADD_FAILURE() << c.message;
    } catch (const ExceptionMath &e) {
      EXPECT_EQ(text(e.Message()), c.message);
    }
  }
}

TEST(Items, UnboundReferenceRefusesAValueNobodyTakes)
{
  TMathInterpreter mi;
  // The reference is built directly, with name and position, and x is defined nowhere, so setting
  // a value finds no symbol to take it.
  TMVarRef ref("x", 4);
  ref.SetMathInterpreter(&mi);
  try {
    ref.SetValue(MathValue::fromInt(1));
    FAIL();
  } catch (const ExceptionMath &e) {
    EXPECT_EQ(text(e.Message()), "Referenced symbol: \"x\" is not defined, position: 4.");
  }
  // Once a handler is installed, the unknown name is left to it and the same call no longer
  // throws.
  mi.OnUnknownSymbol = [](TMathInterpreter *, const QString &, const MathValue &, MathValue &value) {
    value = MathValue();
  };
  EXPECT_NO_THROW(ref.SetValue(MathValue::fromInt(1)));
}

TEST(Items, CallArgumentsNeedTheirBracketMark)
{
  TMItems stack;
  stack.Add(std::make_unique<TMComma>());
  // The position is set by hand because the parser, which would normally supply it, is not
  // involved; the expected message quotes it.
  stack.Items.back()->ParsePosition = 2;
  stack.Add(std::make_unique<TMLiteral>(MathValue::fromInt(1), 3));
  TMFunctionCall call("f", 1);
  try {
    // No bracket mark is passed, so nothing stops the walk down the stack. The literal on top
    // passes as index 0, and the comma below it is met at index 1 and refused.
    call.PullParamExpressions(stack, nullptr);
    FAIL();
  } catch (const ExceptionMath &e) {
    EXPECT_EQ(text(e.Message()),
              "TMFunctionCall.PullParamExpressions() Invalid parameter expression on index: 1 "
              "(position: 2, type: \"TMComma\") for function call: \"f\" (position :1).");
  }
}

// A variable whose value cannot be set, as a symbol of another kind might be.
class TMLockedVar : public TMVar
{
public:
  void SetValue(const MathValue &) override { throw ExceptionMath("locked"); }
};

TEST(Items, FailedAssignmentNamesBothPositions)
{
  TMathInterpreter mi;
  // The symbol is added directly, so that the assignment finds a variable whose SetValue throws.
  mi.Symbols().AddSymbol(std::make_unique<TMLockedVar>(), "lock");
  // The inner error is wrapped, not replaced: 6 is the position of "=", 1 that of the target, and
  // the original text stays at the end.
  EXPECT_EQ(
      text(errorOf(mi, "lock = 2")),
      "Error on position: 6, while trying to assign a value to position: 1. Error message: \"locked\".");
}

TEST(Items, NestingOfTheTextIsBounded)
{
  // Deep nesting of any kind ends in an error with a position, never in a stack overflow.
  for (const QString &deep : {QString("-(").repeated(20000) + "1", QString("1+").repeated(20000) + "1",
                              QString("f(").repeated(20000), QString("(").repeated(20000) + "1",
                              QString("sin ").repeated(20000) + "1", QString("x=").repeated(20000) + "1"}) {
    // Some of these texts are also incomplete, with brackets left open, so the test asks only for
    // some error and not for a particular one.
    const QString message = errorOf(deep);
    EXPECT_FALSE(message.isEmpty());
  }
  // Each further "+" puts the sum so far one level deeper. The signs stand at even positions, so
  // position 512 is the 256th of them, while the 200 signs of the next check stay within the
  // bound.
  EXPECT_EQ(text(errorOf(QString("1+").repeated(300) + "1")), "Expression nested too deeply, position: 512.");
  EXPECT_EQ(valueOf(QString("1+").repeated(200) + "1").intValue(), 201);
  // Plain brackets are not held to that bound, so 10000 closed pairs around one number still
  // evaluate.
  EXPECT_EQ(valueOf(QString("(").repeated(10000) + "1" + QString(")").repeated(10000)).intValue(), 1);
}

} // namespace
