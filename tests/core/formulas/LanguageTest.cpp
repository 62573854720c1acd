// The language as the user writes it: tokens, precedence, literals and the parser's errors.
#include "FormulaTestSupport.h"

#include <QLocale>
#include <cmath>

namespace
{

// Results are compared as doubles, so integer and real results can share one table.
struct Case {
  const char16_t *statement;
  double expected;
};

TEST(Language, PrecedenceAndSignsFollowTheLanguage)
{
  // Some rows decide between two plausible readings. "7.5 div 2" is 4 because 7.5 is first rounded
  // to 8; cutting it to 7 would give 3. "-7 mod 3" is -1 because the remainder takes the sign of
  // the dividend. "sin 0 + 1" is 1 because sin takes only the 0. The pi rows put brackets after or
  // around the name before a minus, since a bare "pi - 1" is an error.
  const Case cases[] = {
      {u"2^3^2", 64},      // "^" is left-associative
      {u"-2^2", 4},        // the minus belongs to the number
      {u"x = 3; -x^2", 9}, // unary minus binds tighter than "^"
      {u"2*-3", -6},
      {u"1 - -1", 2},
      {u"--3", 3},
      {u"1 + 2 * 3", 7},
      {u"(1 + 2) * 3", 9},
      {u"7 / 2", 3.5},
      {u"7 div 2", 3},
      {u"7.5 div 2", 4},
      {u"-7 mod 3", -1},
      {u"max(1+2, 3)", 3},
      {u"sin 0 + 1", 1},
      {u"pi() - 1", M_PI - 1},
      {u"(pi) - 1", M_PI - 1},
      {u"2*pi", 2 * M_PI},
      {u"1e3 + 1.5E-1", 1000.15},
      {u"2147483647 + 1", 2147483648.0},
  };
  for (const Case &c : cases) {
    TMathInterpreter mi;
    // Execute gives the values of several statements separated by semicolons. The last one counts,
    // which lets a row such as "x = 3; -x^2" prepare its own variable.
    const auto values = mi.Execute(QString::fromUtf16(c.statement));
    EXPECT_NEAR(values.back().toReal(), c.expected, 1e-12) << text(QString::fromUtf16(c.statement));
  }
}

TEST(Language, SinOfSquareIsSquareOfSin)
{
  // A function written without brackets takes just the next operand, so this is (sin 2)^2, about
  // 0.827, and not sin 4, about -0.757.
  EXPECT_NEAR(valueOf("sin 2^2").toReal(), std::pow(std::sin(2.0), 2), 1e-15);
}

TEST(Language, ComparisonsBindTighterThanBooleanOperators)
{
  TMathInterpreter mi;
  mi.Execute("a = 1; b = 2; c = 3; d = 4");
  // If "and" were to bind tighter, b and c would be combined bit by bit first, to 2, and the
  // comparisons would no longer be the ones written.
  EXPECT_TRUE(mi.ExecuteExpression("a < b and c < d").boolValue());
  EXPECT_FALSE(mi.ExecuteExpression("a > b or c > d").boolValue());
  // "=" assigns the result of the comparison
  EXPECT_FALSE(mi.ExecuteExpression("a = b == c").boolValue());
  // The variable held the integer 1 before; an assignment replaces the kind along with the value.
  EXPECT_TRUE(mi.GetVariables("a").isBoolean());
}

TEST(Language, LiteralsKeepTheirKinds)
{
  // The decimal point alone makes a literal real, even with no digits after it and however whole
  // the number is.
  EXPECT_TRUE(valueOf("12").isInteger());
  EXPECT_TRUE(valueOf("12.0").isReal());
  EXPECT_TRUE(valueOf("1.").isReal());
  EXPECT_EQ(valueOf("2147483647.0").toReal(), 2147483647.0);
  EXPECT_EQ(valueOf("-2147483647").intValue(), -2147483647);
  // A doubled quote stands for one quote within the text, while a quote of the other kind needs no
  // doubling.
  EXPECT_EQ(text(valueOf("'it''s'").stringValue()), "it's");
  EXPECT_EQ(text(valueOf("\"say \"\"hi\"\" 'x'\"").stringValue()), "say \"hi\" 'x'");
  EXPECT_TRUE(valueOf("TRUE").boolValue());
  EXPECT_FALSE(valueOf("false").boolValue());
  EXPECT_EQ(valueOf("E").toReal(), std::exp(1.0));
  EXPECT_EQ(valueOf("e").toReal(), std::exp(1.0));
}

TEST(Language, EscapeCharTakesTheNextCharacterLiterally)
{
  TMathInterpreter mi;
  mi.EscapeChar = u'\\';
  // The backslash keeps the quote after it from ending the text, so the text runs on to the third
  // quote.
  EXPECT_EQ(text(mi.ExecuteExpression("'a\\'b'").stringValue()), "a'b");
  // The backslash is the fourth character and stands before the last quote; the error gives
  // position 5, the end of the statement.
  EXPECT_EQ(text(errorOf(mi, "'ab\\'")), "Stand-alone escape char at position: 5.");
}

TEST(Language, EmptyAndBlankStatementsAreNull)
{
  EXPECT_TRUE(valueOf("").isNull());
  EXPECT_TRUE(valueOf(" \t\r\n").isNull());
}

TEST(Language, ArgumentsOfUserFunctions)
{
  TMathInterpreter mi;
  mi.Execute("f(a, b) := a - b; g(a) := a * 10");
  EXPECT_EQ(mi.ExecuteExpression("f(1,,2)").toReal(), -1); // empty arguments vanish
  EXPECT_EQ(mi.ExecuteExpression("g(4").toReal(), 40);     // an unclosed call is closed at the end
}

TEST(Language, DebugParseListsTokenClasses)
{
  TMathInterpreter mi;
  QStringList out;
  // The first minus becomes part of the literal -1, as no operand precedes it, and the second one
  // is an operator. A name followed by a bracket is listed as a function call, even though f is
  // not defined yet.
  mi.DebugParseExpression("f(x) := -1 - max(y, 2) != 'a'", out);
  EXPECT_EQ(text(out.join(' ')),
            "TMFunctionCall TMLeftBracket TMVarRef TMRightBracket TMAssignSymbolic TMLiteral "
            "TMMinus TMMax TMLeftBracket TMVarRef TMComma TMLiteral TMRightBracket TMNotEqual "
            "TMLiteral");
}

TEST(Language, ErrorsCarryMessageAndPosition)
{
  struct Error {
    const char *statement;
    const char *message;
  };
  // Positions count from 1. Errors about number literals give the position behind the literal:
  // "2147483648" has ten characters and is reported at 11.
  const Error errors[] = {
      {"1 ! 2", "After \"!\", \"=\" is expected on position: 4."},
      {"x = 'abc", "Unclosed string starting at position: 5."},
      {"2147483648", "Bad number literal: \"2147483648\" on position: 11."},
      {"1 + 1e", "Bad number literal: \"1e\" on position: 7."},
      {"f : 1", "\":=\" expected, but only \":\" found on position: 3"},
      {".5", "Unknown character - ., on position: 1."},
      {"x = 1; y = 2", "Unknown character - ;, on position: 6."},
      {"a ä", "Unknown character - ä, on position: 3."},
      {"1, 2", "Comma outside parameter list, position: 2."},
      {"(1, 2)", "Unbalanced number of operators and operands, position: 2."},
      {"1 + 2)", "Unclosed right bracket, position: 6."},
      {"(1 + 2", "Unclosed left bracket on position: 1."},
      {"pi - 1", "Unbalanced number of operators and operands, position: 6."},
      {"x <> 1", "2 operand(s) expected, but only 1 found. Position: 3."},
      {"max 1, 2", "2 operand(s) expected, but only 1 found. Position: 1."},
      {"rename a", "Invalid type \"TMRename\" of parsed item on index 0."},
      {"a delete", "Invalid type \"TMDelete\" of parsed item on index 1."},
      {"e = 1",
       "Left operand (position: 1) of value assignment (postiton: 3) must be variable reference, not "
       "\"TME\"."},
  };
  // The texts are decoded as UTF-8, so that the "ä" reaches the parser as one character and not as
  // two bytes.
  for (const Error &e : errors)
    EXPECT_EQ(text(errorOf(QString::fromUtf8(e.statement))), e.message) << e.statement;
}

TEST(Language, RealLiteralsIgnoreTheLocale)
{
  const QLocale saved;
  // German writes a comma as decimal separator, so a parser that followed the locale would misread
  // both statements.
  QLocale::setDefault(QLocale(QLocale::German));
  EXPECT_EQ(valueOf("1.25").toReal(), 1.25);
  EXPECT_EQ(text(errorOf("1,25")), "Comma outside parameter list, position: 2.");
  // The default locale belongs to the whole process and would otherwise affect the tests that run
  // later. The checks above use EXPECT, so a failed one still reaches this line.
  QLocale::setDefault(saved);
}

// Every test gets a new interpreter with the same three variables, so deletions don't carry over.
class DeleteStatement : public ::testing::Test
{
protected:
  void SetUp() override { mi.Execute("a = 1; b = 2; c = 3"); }
  TMathInterpreter mi;
};

TEST_F(DeleteStatement, RemovesNamedSymbolsAndYieldsNull)
{
  EXPECT_TRUE(mi.ExecuteExpression("delete a, b").isNull());
  EXPECT_FALSE(mi.SymbolExists("a"));
  EXPECT_FALSE(mi.SymbolExists("b"));
  EXPECT_TRUE(mi.ExecuteExpression("delete c").isNull());
  EXPECT_EQ(mi.SymbolCount(), 0);
  EXPECT_TRUE(mi.ExecuteExpression("delete").isNull());
}

TEST_F(DeleteStatement, CommasAreOptional)
{
  // The keyword is recognized in capitals too. Only c remains.
  mi.ExecuteExpression("DELETE a b");
  EXPECT_EQ(mi.SymbolCount(), 1);
}

TEST_F(DeleteStatement, ErrorsKeepEarlierDeletions)
{
  // Names are deleted from left to right until the error, and nothing is restored. The first
  // statement removes a, the fourth b and the last c. Commas count in the index, so in "delete c,
  // q" the q has index 2.
  const struct {
    const char *statement;
    const char *message;
  } errors[] = {
      {"delete a,, b", "Duplicated comma on position: 10."},
      {"delete 5", "Delete - invalid parameter on index: 0, position: 8."},
      {"delete , b", "Reference must exist left of comma on position: 8."},
      {"delete b,", "End of expression encountered after comma on position: 9."},
      {"delete c, q", "Delete - parameter on index: 2, position: 11, references non-existent symbol: \"q\"."},
  };
  for (const auto &e : errors)
    EXPECT_EQ(text(errorOf(mi, e.statement)), e.message) << e.statement;
  EXPECT_EQ(mi.SymbolCount(), 0); // a, b and c went before the errors
}

} // namespace
