// The interpreter component: texts of statements, the Expression property, prepared expressions,
// symbols, variables by name and handle, dumps and the symbols file.
#include "FormulaTestSupport.h"
#include "VariableName.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <cstring>

namespace
{

TEST(Interpreter, ExecuteRunsEveryStatementAndListsErrorsWithPositions)
{
  TMathInterpreter mi;
  QStringList errors;
  // With an error list a failing statement does not end the run. It leaves a null value in its
  // place, so values and statements stay in step. Positions count within one statement, leading
  // blank included: in " z" the symbol is at 2.
  const auto values = mi.Execute("x = 1; y = x + 1; z", &errors);
  ASSERT_EQ(values.size(), 3u);
  EXPECT_EQ(values[0].intValue(), 1);
  EXPECT_EQ(values[1].intValue(), 2);
  EXPECT_TRUE(values[2].isNull());
  ASSERT_EQ(errors.size(), 1);
  EXPECT_EQ(text(errors[0]),
            "Symbol: \"z\" is not defined or channel assigned to z not created, position: 2.");
}

TEST(Interpreter, ExecuteWithoutErrorListStopsAtTheFirstError)
{
  TMathInterpreter mi;
  try {
    // No error list, so the error is thrown. The statement before it has taken effect and a
    // exists, while the one after it is never reached. In " b = q" the q stands at position 6.
    mi.Execute("a = 1; b = q; c = 3");
    FAIL();
  } catch (const ExceptionUnknownSymbol &e) {
    EXPECT_EQ(text(e.Message()),
              "Symbol: \"q\" is not defined or channel assigned to q not created, position: 6.");
  }
  EXPECT_TRUE(mi.SymbolExists("a"));
  EXPECT_FALSE(mi.SymbolExists("c"));
}

TEST(Interpreter, StatementCounting)
{
  TMathInterpreter mi;
  // A closing semicolon ends its statement and does not open another one.
  EXPECT_EQ(mi.Execute("a = 1;").size(), 1u);
  // Even an empty text gives one value, so index 0 exists; that value is empty, while a statement
  // of blanks gives null.
  const auto none = mi.Execute("");
  ASSERT_EQ(none.size(), 1u);
  EXPECT_TRUE(none[0].isEmpty());
  EXPECT_TRUE(mi.Execute(";  ;")[0].isNull()); // blanks make a statement, nothing does not
  EXPECT_EQ(mi.Execute(";  ;").size(), 1u);

  // Builds "0;1;2;" and so on up to 299, so value i must equal i; a lost or merged statement would
  // shift the ones after it.
  QString many;
  for (int i = 0; i < 300; ++i)
    many += QStringLiteral("%1;").arg(i);
  const auto values = mi.Execute(many);
  ASSERT_EQ(values.size(), 300u);
  for (int i = 0; i < 300; ++i)
    EXPECT_EQ(values[size_t(i)].intValue(), i);
}

TEST(Interpreter, SemicolonCutsInsideStringLiterals)
{
  TMathInterpreter mi;
  QStringList errors;
  // The text is cut at semicolons before strings are recognised. It falls into "s = 'a" and "b'",
  // and each half has a quote that is never closed, at position 5 in the first and 2 in the
  // second.
  mi.Execute("s = 'a;b'", &errors);
  EXPECT_EQ(text(errors.join('|')),
            "Unclosed string starting at position: 5.|Unclosed string starting at position: 2.");
}

TEST(Interpreter, EventsFireAfterSuccessOnly)
{
  TMathInterpreter mi;
  QStringList log;
  mi.AfterExecuteExpression = [&](TMathInterpreter *, const MathValue &v) {
    log << "expr:" + v.displayText();
  };
  // The error list is a null pointer when the caller gave none, which the log shows as -1.
  mi.AfterExecute = [&](TMathInterpreter *, const MathValue &v, QStringList *errors) {
    log << QStringLiteral("all:%1:%2").arg(v.displayText()).arg(errors ? errors->size() : -1);
  };
  mi.ExecuteExpression("1 + 1");
  QStringList errors;
  mi.Execute("2; q; 3", &errors);
  EXPECT_ANY_THROW(mi.ExecuteExpression("q"));
  // ExecuteExpression fires both events. Execute fires the first one for each statement that
  // succeeds, here 2 and 3, and the second one once at the end with all values; the null of q
  // prints as nothing between the commas. The call that throws adds no entry.
  EXPECT_EQ(text(log.join(' ')), "expr:2 all:2:-1 expr:2 expr:3 all:2,,3:1");
}

TEST(Interpreter, ExpressionPropertyRecordsTheOutcome)
{
  TMathInterpreter mi;
  mi.SetExpression("x = 2.5");
  EXPECT_EQ(mi.ErrorLevel(), 0);
  EXPECT_EQ(text(mi.ExpressionResult()), "2.5");
  // The setter throws and also records the failure: level 1 for an unknown symbol, 2 for the
  // undefined function further down. The result is emptied, so the 2.5 of the expression before
  // does not linger.
  EXPECT_THROW(mi.SetExpression("y + 1"), ExceptionUnknownSymbol);
  EXPECT_EQ(mi.ErrorLevel(), 1);
  EXPECT_EQ(text(mi.ErrorMessage()),
            "Symbol: \"y\" is not defined or channel assigned to y not created, position: 1.");
  EXPECT_EQ(text(mi.ExpressionResult()), "");
  EXPECT_THROW(mi.SetExpression("g(1)"), ExceptionMath);
  EXPECT_EQ(mi.ErrorLevel(), 2);
  EXPECT_EQ(text(mi.ErrorMessage()), "Undefined function reference: \"g\", position: 1.");
  // The text of an expression is kept even though it failed.
  EXPECT_EQ(text(mi.Expression()), "g(1)");
}

TEST(Interpreter, DisplayOnlyPropertiesRefuseWrites)
{
  TMathInterpreter mi;
  // FAIL after the call catches the case that nothing is thrown; the catch block is needed because
  // EXPECT_THROW would check the type but not the message.
  try {
    mi.SetExpressionResult("1");
    FAIL();
  } catch (const ExceptionMath &e) {
    EXPECT_EQ(text(e.Message()), "TMathInterpreter.ExpressionResult property is for display purposes only.");
  }
  try {
    mi.SetDumpText("1");
    FAIL();
  } catch (const ExceptionMath &e) {
    EXPECT_EQ(text(e.Message()), "TMathInterpreter.DumpText property is for display purposes only.");
  }
}

TEST(Interpreter, CaseRuleOfSymbols)
{
  TMathInterpreter mi;
  mi.ExecuteExpression("X = 1");
  EXPECT_EQ(mi.ExecuteExpression("x + 1").intValue(), 2);
  // Changing to case-sensitive names keeps X, which from now on is found only under its own
  // spelling, so x becomes a second symbol.
  mi.SetCaseSensitiveSymbols(true);
  EXPECT_TRUE(mi.SymbolExists("X"));
  EXPECT_FALSE(mi.SymbolExists("x"));
  mi.ExecuteExpression("x = 5");
  EXPECT_EQ(mi.SymbolCount(), 2);
  EXPECT_TRUE(mi.IsEqualString("ab", "ab"));
  EXPECT_FALSE(mi.IsEqualString("ab", "AB"));
  // The way back clears the symbols: X and x hold different values and would be the same name
  // under the looser rule.
  mi.SetCaseSensitiveSymbols(false);
  EXPECT_EQ(mi.SymbolCount(), 0);
  EXPECT_TRUE(mi.IsEqualString("ab", "AB"));
}

TEST(Interpreter, PreparedExpressions)
{
  TMathInterpreter mi;
  mi.ExecuteExpression("x = 1");
  const int h = mi.PrepareExpression("x + 1");
  EXPECT_EQ(h, 0);
  EXPECT_EQ(mi.ExecutePreparedExpression(h).intValue(), 2);
  // The prepared expression reads the variable when it runs, so the new 2.5 gives 3.5 without
  // preparing again.
  mi.SetVariables("x", MathValue::fromReal(2.5));
  EXPECT_EQ(mi.ExecutePreparedExpression(h).toReal(), 3.5);
}

TEST(Interpreter, PreparedExpressionLosesDeletedAndClearedSymbols)
{
  // Three ways to lose a symbol. Loading from an empty buffer counts as one, because a load
  // replaces the symbols by what the stream holds.
  for (const char *removal : {"delete", "clear", "load"}) {
    TMathInterpreter mi;
    mi.ExecuteExpression("x = 1");
    const int h = mi.PrepareExpression("x + 1");
    if (QByteArray(removal) == "delete") {
      mi.ExecuteExpression("delete x");
    } else if (QByteArray(removal) == "clear") {
      mi.ClearSymbols();
    } else {
      QBuffer buffer;
      buffer.open(QIODevice::ReadOnly);
      mi.LoadSymbolsFromStream(buffer);
    }
    // A new variable of the same name does not repair the prepared expression; it has to be
    // prepared again once its symbol was removed.
    mi.ExecuteExpression("x = 5");
    try {
      mi.ExecutePreparedExpression(h);
      FAIL() << removal;
    } catch (const ExceptionUnknownSymbol &e) {
      EXPECT_EQ(text(e.Message()),
                "Symbol: \"x\" is not defined or channel assigned to x not created, position: 1.");
    }
  }
}

TEST(Interpreter, PreparedExpressionBoundToAVariableRedefinedAsFunction)
{
  // The variable is freed when it becomes a function; the prepared tree must not keep it.
  TMathInterpreter mi;
  mi.ExecuteExpression("x = 1");
  const int h = mi.PrepareExpression("x * 2");
  // With := the name is defined as a function, here one without parameters, in place of the
  // variable.
  mi.ExecuteExpression("x := 3");
  EXPECT_THROW(mi.ExecutePreparedExpression(h), ExceptionUnknownSymbol);
}

TEST(Interpreter, PreparedHandles)
{
  TMathInterpreter mi;
  try {
    // Blanks alone are an error here, although Execute accepts them as a statement.
    mi.PrepareExpression("  ");
    FAIL();
  } catch (const ExceptionMath &e) {
    EXPECT_EQ(text(e.Message()), "Can't prepare empty expression.");
  }
  EXPECT_EQ(mi.PrepareExpression("1"), 0); // the failed slot is reused
  EXPECT_EQ(mi.PrepareExpression("2"), 1);
  // Freeing one handle leaves the others valid, and the next expression prepared takes the free
  // number 0.
  mi.FreePreparedExpression(0);
  EXPECT_FALSE(mi.IsValidPreparedExpression(0));
  EXPECT_TRUE(mi.IsValidPreparedExpression(1));
  EXPECT_EQ(mi.PrepareExpression("3"), 0);
  // One number below the handles given out and one just past them; running and freeing both refuse
  // them.
  for (int bad : {-1, 2}) {
    try {
      mi.ExecutePreparedExpression(bad);
      FAIL();
    } catch (const ExceptionMath &e) {
      EXPECT_EQ(text(e.Message()), "Invalid prepared expression handle.");
    }
    EXPECT_THROW(mi.FreePreparedExpression(bad), ExceptionMath);
  }
  // Clearing makes the handles given out so far invalid, and numbering starts at 0 again.
  mi.ClearPreparedExpressions();
  EXPECT_FALSE(mi.IsValidPreparedExpression(1));
  EXPECT_EQ(mi.PrepareExpression("4"), 0);
  // A definition takes effect when prepared.
  mi.PrepareExpression("f(a) := a + 1");
  EXPECT_EQ(mi.ExecuteExpression("f(1)").intValue(), 2);
}

TEST(Interpreter, VariablesByNameAndHandle)
{
  TMathInterpreter mi;
  mi.Execute("a = 1; f(x) := x; b = 'text'");
  // Handles number all symbols in the order they were made, functions included: a is 0, f is 1 and
  // b is 2.
  EXPECT_EQ(mi.GetVariableHandles("b"), 2);
  EXPECT_EQ(text(mi.GetVariablesByHandle(2).toText()), "text");
  // NaN passes through unchanged, and "A" finds a because names ignore case unless told otherwise.
  mi.SetVariablesByHandle(0, MathValue::fromReal(NAN));
  EXPECT_TRUE(std::isnan(mi.GetVariables("A").toReal()));
  try {
    // A lookup by name has no place in an expression, so the message carries no position and the
    // error is the plain type. The derived ExceptionUnknownSymbol has to be caught first, or the
    // handler for its base would take it unnoticed.
    mi.GetVariableHandles("q");
    FAIL();
  } catch (const ExceptionUnknownSymbol &) {
    FAIL() << "a plain error is expected";
  } catch (const ExceptionMath &e) {
    EXPECT_EQ(text(e.Message()), "Symbol: \"q\" is not defined or channel assigned to q not created.");
  }
  try {
    mi.GetVariableHandles("f");
    FAIL();
  } catch (const ExceptionMath &e) {
    EXPECT_EQ(text(e.Message()),
              "Symbol: \"f\" has type: \"TMFunction\", but type \"TMVarRef\" is required.");
  }
  // Three symbols use the handles 0 to 2, so 3 is the first one out of range.
  EXPECT_THROW(mi.GetVariablesByHandle(3), ExceptionMath);
}

TEST(Interpreter, DumpsOfSymbols)
{
  TMathInterpreter mi;
  mi.Execute("x = 1.5; f(a) := a*2; s = 'it''s'");
  // The dump for display qualifies parameters with their function, as in f.a; the streamable one
  // leaves this out so that the text can be read back as statements.
  EXPECT_EQ(text(mi.DumpText()), "x=1.5;\r\nf(a):=f.a*2;\r\ns='it''s'");
  EXPECT_EQ(text(mi.DumpStreamable()), "x=1.5;\r\nf(a):=a*2;\r\ns='it''s'");
  // The format flags are switched one by one. Detailed shows the tree of node classes instead of
  // the source form.
  mi.IncludeDumpFormat(dfQualified, false);
  mi.IncludeDumpFormat(dfDetailed, true);
  EXPECT_EQ(text(mi.DumpText()),
            "TMVar[\"x\"](1.5);\r\nTMFunction[\"f\"](TMParam[\"a\"]){TMMultiply(TMVarRef<\"a\">,"
            "TMLiteral(2))};\r\nTMVar[\"s\"]('it''s')");
  // Dump takes its own separator and flags, so the format set for DumpText does not affect it.
  EXPECT_EQ(text(mi.Dump(" | ", 0)), "x=1.5 | f(a):=a*2 | s='it''s'");
  try {
    // DumpSymbol works on an existing symbol only, and its error names the method instead of a
    // position.
    mi.DumpSymbol("q", 0);
    FAIL();
  } catch (const ExceptionMath &e) {
    EXPECT_EQ(text(e.Message()), "TMathInterpreter.DumpSymbol() Symbol: \"q\" does not exist.");
  }
}

TEST(Interpreter, SymbolsFileIsUtf16WithoutByteOrderMarkAndReadsBack)
{
  QTemporaryDir dir;
  const QString path = dir.filePath("symbols.txt");
  {
    // The writing interpreter is gone before the file is read, so the symbols can only come from
    // the file.
    TMathInterpreter mi;
    mi.Execute("x = 1.5; f(a) := a*2");
    mi.SaveSymbolsToFile(path);
  }
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  const QString expected = "x=1.5;\r\nf(a):=a*2";
  // The text has 17 characters and the file 34 bytes; a byte order mark would add two more.
  ASSERT_EQ(bytes.size(), expected.size() * 2);
  // The low byte comes first. The length is given because the text contains zero bytes, at which a
  // plain C string would end.
  EXPECT_EQ(bytes.left(4), QByteArray("x\0=\0", 4));
  EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData()), bytes.size() / 2),
            expected);

  TMathInterpreter fresh;
  fresh.ExecuteExpression("old = 1");
  // Loading replaces the symbols and does not add to them, so old disappears.
  fresh.LoadSymbolsFromFile(path);
  EXPECT_FALSE(fresh.SymbolExists("old"));
  EXPECT_EQ(fresh.GetVariables("x").toReal(), 1.5);
  EXPECT_EQ(fresh.ExecuteExpression("f(4)").toReal(), 8);
  EXPECT_THROW(fresh.LoadSymbolsFromFile(dir.filePath("missing.txt")), ExceptionMath);
}

TEST(Interpreter, StreamsCarryTheSameText)
{
  TMathInterpreter mi;
  mi.Execute("a = 2; g() := a + 1");
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  mi.SaveSymbolsToStream(buffer);
  // Closing and opening again for reading puts the position back to the start; otherwise nothing
  // would be left to read.
  buffer.close();
  buffer.open(QIODevice::ReadOnly);
  TMathInterpreter other;
  other.LoadSymbolsFromStream(buffer);
  // A function without parameters can be called without parentheses, and it finds the a that was
  // loaded along with it: 2 + 1.
  EXPECT_EQ(other.ExecuteExpression("g").intValue(), 3);
}

TEST(Interpreter, AssignCopiesSettingsAndSymbols)
{
  TMathInterpreter source;
  source.SetCaseSensitiveSymbols(true);
  source.EscapeChar = u'\\';
  source.MaxFunctionNesting = 10;
  source.Execute("A = 1; f(x) := x + A");
  TMathInterpreter target;
  target.ExecuteExpression("old = 1");
  target.Assign(source);
  EXPECT_TRUE(target.CaseSensitiveSymbols());
  EXPECT_EQ(target.EscapeChar, u'\\');
  EXPECT_EQ(target.MaxFunctionNesting, 10u);
  // Equal dumps also show that old is gone from the target: Assign replaces its symbols.
  EXPECT_EQ(text(target.DumpStreamable()), text(source.DumpStreamable()));
  EXPECT_EQ(target.ExecuteExpression("f(1)").intValue(), 2);

  // Same symbols in source and condition: the target keeps its own.
  TMathInterpreter cond;
  // The snapshot in cond decides. As long as source still equals it, the target is not touched and
  // mine survives. Once B is added to source the two differ, and the target receives all of the
  // source, which removes mine and brings B.
  cond.Assign(source);
  target.ExecuteExpression("mine = 1");
  target.AssignConditionally(source, cond);
  EXPECT_TRUE(target.SymbolExists("mine"));
  source.ExecuteExpression("B = 2");
  target.AssignConditionally(source, cond);
  EXPECT_FALSE(target.SymbolExists("mine"));
  EXPECT_TRUE(target.SymbolExists("B"));
}

TEST(Interpreter, UnknownSymbolHandlerResolvesNames)
{
  TMathInterpreter mi;
  QStringList seen;
  // The handler serves reading and assigning alike. On reading, value arrives empty and is to be
  // filled; on assigning, it holds what is about to be stored.
  mi.OnUnknownSymbol = [&](TMathInterpreter *, const QString &name, const MathValue &params,
                           MathValue &value) {
    seen << name + ":" + params.displayText() + ":" + value.displayText();
    if (name == "chan")
      value = MathValue::fromInt(7);
    else if (name == "sum")
      value = MathValue::fromReal(params.arrayItems()[0].toReal() + params.arrayItems()[1].toReal());
    else if (name == "taken")
      value = MathValue(); // the handler keeps the value; no variable is made
  };
  EXPECT_EQ(mi.ExecuteExpression("chan * 2").intValue(), 14);
  EXPECT_EQ(mi.ExecuteExpression("sum(1, 2.5)").toReal(), 3.5);
  // The assignment still yields 5, but because the handler emptied the value no variable is
  // created. For kept the handler leaves the value alone, and the variable is made as usual.
  EXPECT_EQ(mi.ExecuteExpression("taken = 5").intValue(), 5);
  EXPECT_FALSE(mi.SymbolExists("taken"));
  mi.ExecuteExpression("kept = 6");
  EXPECT_TRUE(mi.SymbolExists("kept"));
  // A value left empty on reading means the handler does not know the name either, and the usual
  // error follows.
  EXPECT_EQ(text(errorOf(mi, "other")),
            "Symbol: \"other\" is not defined or channel assigned to other not created, position: 1.");
  // Each entry is name, parameters and value: sum arrives with its two arguments and no value,
  // taken with no parameters and the value 5.
  EXPECT_EQ(text(seen.join(' ')), "chan:: sum:1,2.5: taken::5 kept::6 other::");
}

TEST(VariableName, AcceptsWhatAnAssignmentAccepts)
{
  for (const char *good : {"qc", "u_2", "_x", "Fs1", "delta"})
    EXPECT_TRUE(IsValidVariableName(good)) << good;
  // Besides malformed names this refuses words that already mean something to the interpreter:
  // functions, constants, operators and keywords. E is refused like e, since case is ignored, and
  // letters outside ASCII do not count as letters.
  for (const char *bad : {"", "2x", "q c", "sin", "E", "pi", "div", "a-b", "x;y", "ä", "true", "delete"})
    EXPECT_FALSE(IsValidVariableName(QString::fromUtf8(bad))) << bad;
}

} // namespace

// Whole columns give what the expression gives row by row: the flat program for numbers, the row
// by row road for anything else, with the same messages.
TEST(Interpreter, ColumnsGiveTheRowByRowResults)
{
  // The rows mix plain numbers with NaN, minus zero, very large and very small values and the
  // largest 32-bit integer. In the third row b + 1 is 0, and the last row has the negative base -8
  // for the odd root.
  const std::vector<double> a = {1.5, -2, 0, NAN, 1e300, -0.0, 4, 2147483647, 9, -8};
  const std::vector<double> b = {3, 0, -1, 2, 1e-300, 7, NAN, 2, -0.5, 3};
  const char *expressions[] = {
      "a*1000/(b+1)+sqrt(a)",
      "-a + b - 2*3 + (7 div 2)",
      "a ^ 2 + b ^ 0.5 + 2 ^ 10",
      "a ^ (1/3)", // odd roots of negative bases: row by row
      "abs(a) + sqr(b) + exp(b) + ln(a) + log10(a) + sin(a) + cos(b) + tan(a)",
      "k * a + 2147483647 * 2147483647", // a variable that is no column, integer constants
      "a > b",                           // no number operation: row by row
      "b",
      "42",
  };
  TMathInterpreter mi;
  mi.Execute("a = 0; b = 0; k = 3");
  const int ha = mi.GetVariableHandles("a");
  const int hb = mi.GetVariableHandles("b");
  for (const char *text : expressions) {
    SCOPED_TRACE(text);
    const int h = mi.PrepareExpression(text);
    // The reference: each row is set through the handles and the expression run once.
    std::vector<double> rowByRow;
    for (size_t i = 0; i < a.size(); ++i) {
      mi.SetVariablesByHandle(ha, MathValue::fromReal(a[i]));
      mi.SetVariablesByHandle(hb, MathValue::fromReal(b[i]));
      rowByRow.push_back(mi.ExecutePreparedExpression(h).toReal());
    }
    // Puts a back to 0, so that the check for the last row's -8 below cannot pass on the value
    // left by the loop above.
    mi.SetVariablesByHandle(ha, MathValue::fromReal(0));
    std::vector<double> columns(a.size());
    mi.ExecutePreparedExpressionOverColumns(h, {ha, hb}, {a.data(), b.data()}, a.size(), columns.data());
    // Bytes are compared because == would call NaN different from itself and minus zero equal to
    // zero.
    for (size_t i = 0; i < a.size(); ++i)
      EXPECT_TRUE(std::memcmp(&columns[i], &rowByRow[i], sizeof(double)) == 0)
          << "row " << i << ": " << columns[i] << " against " << rowByRow[i];
    EXPECT_EQ(mi.GetVariablesByHandle(ha).toReal(), a.back()) << "variables keep the last row";
    mi.FreePreparedExpression(h);
  }

  // An expression that fails fails with its own message.
  const int h = mi.PrepareExpression("a + undefinedFunction(b)");
  std::vector<double> out(a.size());
  QString rowMessage, columnMessage;
  // Preparing an expression with an undefined function succeeds; the error comes only when it
  // runs, so both ways of running it are compared.
  try {
    mi.SetVariablesByHandle(ha, MathValue::fromReal(a[0]));
    mi.ExecutePreparedExpression(h);
  } catch (const ExceptionMath &e) {
    rowMessage = e.Message();
  }
  try {
    mi.ExecutePreparedExpressionOverColumns(h, {ha, hb}, {a.data(), b.data()}, a.size(), out.data());
  } catch (const ExceptionMath &e) {
    columnMessage = e.Message();
  }
  // Without this check two empty messages would be equal, and the test would pass with no error
  // raised at all.
  EXPECT_FALSE(rowMessage.isEmpty());
  EXPECT_EQ(columnMessage, rowMessage);
}
