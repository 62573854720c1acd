// The front end of one statement: the tokeniser, the delete statement and the operator-precedence
// parser over two stacks.
#include "IntrinsicFunctions.h"
#include "MathInterpreter.h"

#include "NumberText.h"

namespace
{

// Takes long long so that both int and qsizetype positions fit. Having text also allows the form
// of arg with several strings, which fills its places in one pass, so a %1 inside a quoted name is
// not replaced in turn.
QString num(long long n)
{
  return QString::number(n);
}

// ASCII letters and the underscore, whatever the locale. A name with an accented letter ends in
// the unknown character error.
bool isWordStart(QChar c)
{
  const char16_t u = c.unicode();
  return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || u == u'_';
}

bool isWordChar(QChar c)
{
  return isWordStart(c) || (c.unicode() >= u'0' && c.unicode() <= u'9');
}

// Answers false past the end, so the scanning loops need no bounds check of their own. Limited to
// ASCII because parseInt32 subtracts '0' from each character.
bool isDigit(const QString &text, qsizetype i)
{
  return i < text.size() && text[i].unicode() >= u'0' && text[i].unicode() <= u'9';
}

// Returns the base pointer instead of a pointer to T, so that the two branches of a conditional,
// as for < and <=, have the same type.
template <class T> std::unique_ptr<TMItem> at(int position)
{
  auto item = std::make_unique<T>();
  item->ParsePosition = position;
  return item;
}

// Null means the word is no keyword and the tokeniser makes it a variable reference. Case is
// ignored, so AND and and are the same operator and neither can serve as a variable name.
std::unique_ptr<TMItem> keywordItem(const QString &word, int position)
{
  // The longest keywords, delete and rename, have six letters; a longer word is spared the
  // lower-casing. Raise the limit along with any longer keyword, or it will not be found.
  if (word.size() > 6)
    return nullptr;
  const QString w = word.toLower();
  if (w == u"div")
    return at<TMIntDiv>(position);
  if (w == u"mod")
    return at<TMMod>(position);
  if (w == u"not")
    return at<TMNot>(position);
  if (w == u"and")
    return at<TMAnd>(position);
  if (w == u"or")
    return at<TMOr>(position);
  if (w == u"xor")
    return at<TMXor>(position);
  if (w == u"shl")
    return at<TMShl>(position);
  if (w == u"shr")
    return at<TMShr>(position);
  if (w == u"delete")
    return at<TMDelete>(position);
  if (w == u"rename")
    return at<TMRename>(position);
  if (w == u"true")
    return std::make_unique<TMLiteral>(MathValue::fromBool(true), position);
  if (w == u"false")
    return std::make_unique<TMLiteral>(MathValue::fromBool(false), position);
  return nullptr;
}

// The literal starting at the quote at index start; index moves past its closing quote.
QString readString(const QString &text, qsizetype &index, QChar escape)
{
  const qsizetype start = index;
  // Remembers which of the two quotes opened the string, so the other one is ordinary text inside:
  // "it's" needs no doubling.
  const QChar quote = text[index++];
  QString value;
  for (;;) {
    if (index >= text.size())
      throw ExceptionMath(QStringLiteral("Unclosed string starting at position: %1.").arg(num(start + 1)));
    const QChar c = text[index];
    // A null escape character switches escaping off. The test comes before the one for the quote,
    // so an escaped quote does not end the string. The next character is taken as it stands,
    // without translation: with a backslash as escape, \n gives the letter n. The length check
    // leaves room for the closing quote: in 'a\' the escape is at index 2 of 4 characters, 2 + 2
    // reaches the size, and the literal is refused.
    if (!escape.isNull() && c == escape) {
      // The escaped character must be followed by at least one more character.
      if (index + 2 >= text.size())
        throw ExceptionMath(QStringLiteral("Stand-alone escape char at position: %1.").arg(num(index + 2)));
      value += text[index + 1];
      index += 2;
    } else if (c == quote) {
      // A doubled quote stands for one quote, so 'it''s' gives it's. A single one closes the
      // string, and index is left just behind it.
      if (index + 1 < text.size() && text[index + 1] == quote) {
        value += quote;
        index += 2;
      } else {
        ++index;
        return value;
      }
    } else {
      value += c;
      ++index;
    }
  }
}

// Expects ASCII digits without a sign. The sum is kept in 64 bits and checked after each digit, so
// it stops soon after passing the limit and cannot overflow however long the text is. 2147483647
// passes, 2147483648 is refused at its tenth digit, and value is then left untouched.
bool parseInt32(const QString &digits, std::int32_t &value)
{
  long long v = 0;
  for (QChar c : digits) {
    v = v * 10 + (c.unicode() - u'0');
    if (v > 2147483647LL)
      return false;
  }
  value = std::int32_t(v);
  return true;
}

} // namespace

// Turns the text into a flat list of tokens in one pass, discarding whatever the list held. Each
// branch moves i past what it consumed and continues; characters without a case fall out of the
// switch to the number and word scanners. Some tokens depend on the one before, so a later token
// can still replace or remove an earlier one.
void TMathInterpreter::TokenizeExpression(const QString &text, TMItems &tokens)
{
  tokens.FreeAndClear();
  qsizetype i = 0;
  const qsizetype n = text.size();
  while (i < n) {
    const QChar c = text[i];
    // Positions count from 1 in messages and in ParsePosition, while i counts from 0.
    const int pos = int(i + 1);
    switch (c.unicode()) {
    case u'\t':
    case u'\n':
    case u'\r':
    case u' ':
      ++i;
      continue;
    case u'!':
      // The mark has a meaning only within !=; negation is spelled not.
      if (i + 1 < n && text[i + 1] == u'=') {
        tokens.Add(at<TMNotEqual>(pos));
        i += 2;
        continue;
      }
      throw ExceptionMath(
          QStringLiteral("After \"!\", \"=\" is expected on position: %1.").arg(num(pos + 1)));
    case u'\'':
    case u'"': {
      const QString value = readString(text, i, EscapeChar);
      tokens.Add(std::make_unique<TMLiteral>(MathValue::fromString(value), pos));
      continue;
    }
    case u'(':
      // A bracket right after a name makes it a call, with blanks between them allowed because
      // they leave no token. The call copies the name and position first, since the assignment to
      // the back destroys the reference that ref points to.
      if (auto *ref = dynamic_cast<TMVarRef *>(tokens.Last())) {
        auto call = std::make_unique<TMFunctionCall>(ref->ReferencedSymbolName, ref->ParsePosition);
        tokens.Items.back() = std::move(call);
      }
      tokens.Add(at<TMLeftBracket>(pos));
      ++i;
      continue;
    case u')':
      tokens.Add(at<TMRightBracket>(pos));
      ++i;
      continue;
    case u'*':
      tokens.Add(at<TMMultiply>(pos));
      ++i;
      continue;
    case u'/':
      tokens.Add(at<TMDivide>(pos));
      ++i;
      continue;
    case u'^':
      tokens.Add(at<TMPower>(pos));
      ++i;
      continue;
    case u'+':
      tokens.Add(at<TMPlus>(pos));
      ++i;
      continue;
    case u',':
      tokens.Add(at<TMComma>(pos));
      ++i;
      continue;
    case u'-': {
      TMItem *last = tokens.Last();
      // A minus is binary when something that can end an operand stands before it, such as a
      // literal, a name or a right bracket. At the start, after an operator, a left bracket or a
      // comma it is a sign. In 2--3 the first is binary because of the 2, the second unary because
      // of the first.
      const bool binary = last && !dynamic_cast<TMOperator *>(last) && !dynamic_cast<TMLeftBracket *>(last) &&
                          !dynamic_cast<TMComma *>(last);
      if (binary)
        tokens.Add(at<TMMinus>(pos));
      else
        tokens.Add(at<TMUnaryMinus>(pos));
      ++i;
      continue;
    }
    case u':':
      if (i + 1 < n && text[i + 1] == u'=') {
        tokens.Add(at<TMAssignSymbolic>(pos + 1));
        i += 2;
        continue;
      }
      throw ExceptionMath(
          QStringLiteral("\":=\" expected, but only \":\" found on position: %1").arg(num(pos)));
    case u'<':
    case u'>': {
      const bool orEqual = i + 1 < n && text[i + 1] == u'=';
      if (c == u'<')
        tokens.Add(orEqual ? at<TMLessOrEqual>(pos) : at<TMLess>(pos));
      else
        tokens.Add(orEqual ? at<TMLargerOrEqual>(pos) : at<TMLarger>(pos));
      i += orEqual ? 2 : 1;
      continue;
    }
    case u'=':
      // The longer == has to be tried first, or a comparison would be read as two assignments.
      if (i + 1 < n && text[i + 1] == u'=') {
        tokens.Add(at<TMEqual>(pos));
        i += 2;
      } else {
        tokens.Add(at<TMAssignValue>(pos));
        ++i;
      }
      continue;
    default:
      break;
    }

    if (isDigit(text, i)) {
      // Minus signs standing right before a number belong to it: 2*-3 is 2 times -3.
      int sign = 1;
      // Works back through the tokens already added. For 2*--3 both unary minus tokens are
      // removed, the sign flips twice, and the literal is 3. A binary minus is another class and
      // stops the loop, so 2-3 keeps its operator.
      while (dynamic_cast<TMUnaryMinus *>(tokens.Last())) {
        tokens.Items.pop_back();
        sign = -sign;
      }
      const qsizetype start = i;
      bool real = false;
      while (isDigit(text, i))
        ++i;
      // A point or an exponent makes the number real whatever its value: 2 is an integer, 2. and
      // 2e0 are reals. A number cannot begin with the point, since the scan starts at a digit.
      if (i < n && text[i] == u'.') {
        real = true;
        ++i;
        while (isDigit(text, i))
          ++i;
      }
      if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        real = true;
        ++i;
        if (i < n && (text[i] == u'+' || text[i] == u'-'))
          ++i;
        while (isDigit(text, i))
          ++i;
      }
      const QString chars = text.mid(start, i - start);
      auto badNumber = [&] {
        return ExceptionMath(
            QStringLiteral("Bad number literal: %1 on position: %2.").arg(quoted(chars), num(i + 1)));
      };
      MathValue value;
      if (real) {
        double d = 0;
        // Exponent digits are required; the conversion itself would accept "1e".
        const QChar lastChar = chars.back();
        // Looks at the last character taken: 1e and 1e+ end in a letter or a sign and are refused,
        // while 1. may go on to the conversion.
        if (!lastChar.isDigit() && lastChar != u'.')
          throw badNumber();
        // The decimal point is passed explicitly, matching the point the scan looked for.
        if (!numtext::tryParseFloat(chars, d, u'.'))
          throw badNumber();
        value = MathValue::fromReal(d * sign);
      } else {
        std::int32_t v = 0;
        if (!parseInt32(chars, v))
          throw badNumber();
        // The sign is applied after the range check; v lies between 0 and 2147483647, so negating
        // it cannot overflow.
        value = MathValue::fromInt(v * sign);
      }
      tokens.Add(std::make_unique<TMLiteral>(value, int(start + 1)));
      continue;
    }

    if (isWordStart(c)) {
      const qsizetype start = i;
      while (i < n && isWordChar(text[i]))
        ++i;
      const QString word = text.mid(start, i - start);
      // The order decides who owns a word: intrinsic functions first, then keywords, and what is
      // left becomes a variable reference. Adding an intrinsic name therefore takes that name away
      // from variables in existing statements.
      if (auto function = FindIntrinsicFunction(word)) {
        function->ParsePosition = pos;
        tokens.Add(std::move(function));
      } else if (auto keyword = keywordItem(word, pos)) {
        tokens.Add(std::move(keyword));
      } else {
        tokens.Add(std::make_unique<TMVarRef>(word, pos));
      }
      continue;
    }

    throw ExceptionMath(QStringLiteral("Unknown character - %1, on position: %2.").arg(c).arg(num(pos)));
  }
}

// Carries out a statement such as delete a,b while still in token form and leaves other statements
// alone. It has to run before BuildExpressionTree, which refuses the delete keyword as an invalid
// type.
void TMathInterpreter::ExecuteDeleteStatement(TMItems &tokens)
{
  if (tokens.Count() == 0 || !dynamic_cast<TMDelete *>(tokens[0]))
    return;
  // The keyword itself is left out of the count, so index numbers the parameters from 0 and the
  // token for index sits at index + 1.
  const int count = tokens.Count() - 1;
  for (int index = 0; index < count; ++index) {
    TMItem *token = tokens[index + 1];
    const int pos = token->ParsePosition;
    if (auto *ref = dynamic_cast<TMVarRef *>(token)) {
      // Looked up afresh for each name, because taking a symbol out can shift the positions of
      // those behind it.
      const int symbolIndex = FSymbols.FindSymbolIndex(ref->ReferencedSymbolName);
      if (symbolIndex < 0)
        throw ExceptionMath(QStringLiteral("Delete - parameter on index: %1, position: %2, references "
                                           "non-existent symbol: %3.")
                                .arg(num(index), num(pos), quoted(ref->ReferencedSymbolName)));
      RemoveSymbol(symbolIndex);
    } else if (dynamic_cast<TMComma *>(token)) {
      // As the current token is at index + 1, tokens[index] is the one before it. In delete a,b
      // the comma has index 1 and its predecessor tokens[1] is a. At index 0 the predecessor would
      // be the keyword, so null is used, and the check for a reference below then fails as
      // intended.
      TMItem *previous = index > 0 ? tokens[index] : nullptr;
      if (dynamic_cast<TMComma *>(previous))
        throw ExceptionMath(QStringLiteral("Duplicated comma on position: %1.").arg(num(pos)));
      if (!dynamic_cast<TMVarRef *>(previous))
        throw ExceptionMath(
            QStringLiteral("Reference must exist left of comma on position: %1.").arg(num(pos)));
      // Index count - 1 is the last token, so a comma there has no name after it.
      if (index == count - 1)
        throw ExceptionMath(
            QStringLiteral("End of expression encountered after comma on position: %1.").arg(num(pos)));
    } else {
      throw ExceptionMath(
          QStringLiteral("Delete - invalid parameter on index: %1, position: %2.").arg(num(index), num(pos)));
    }
  }
  // With the list empty, BuildExpressionTree has nothing to build and returns null, which is how a
  // finished delete statement leaves ParseStatement.
  tokens.FreeAndClear();
}

// Operator precedence parsing: operands go straight to output, operators wait until a looser one,
// a comma, a bracket or the end forces them out, and PullFromStack1 then joins them with their
// operands. For 2+3*4 output holds 2, 3 and 4 with + and * waiting; at the end * takes 3 and 4,
// then + takes 2 and the product. Returns null for an empty list and empties tokens on success.
std::unique_ptr<TMExpression> TMathInterpreter::BuildExpressionTree(TMItems &tokens)
{
  TMItems operators;
  TMValues output;
  for (int index = 0; index < tokens.Count(); ++index) {
    // Ownership moves to this local, and item stays valid because moving the pointer does not move
    // the object. A comma or bracket that is put on neither stack is destroyed at the end of the
    // round.
    std::unique_ptr<TMItem> token = std::move(tokens.Items[size_t(index)]);
    TMItem *item = token.get();
    if (dynamic_cast<TMLeftBracket *>(item)) {
      // With a call on top the bracket goes to output, where it marks the start of the arguments
      // for PullParamExpressions. Otherwise it waits among the operators as a barrier that later
      // pulls stop at.
      if (dynamic_cast<TMFunctionCall *>(operators.Last()))
        output.Add(std::move(token));
      else
        operators.Add(std::move(token));
    } else if (dynamic_cast<TMVarRef *>(item) || dynamic_cast<TMLiteral *>(item)) {
      output.Add(std::move(token));
    } else if (dynamic_cast<TMFunctionCall *>(item)) {
      operators.Add(std::move(token));
    } else if (dynamic_cast<TMComma *>(item)) {
      // Completes the argument before the comma. In f(1+2,3) the plus is pulled, leaving its sum
      // on output, and the loop stops at f, which has to stay stacked until its right bracket. An
      // emptied stack means that no bracket or call is open.
      for (;;) {
        TMItem *top = operators.Last();
        if (!top)
          throw ExceptionMath(
              QStringLiteral("Comma outside parameter list, position: %1.").arg(num(item->ParsePosition)));
        if (dynamic_cast<TMLeftBracket *>(top) || dynamic_cast<TMFunctionCall *>(top))
          break;
        output.PullFromStack1(operators, &FSymbols);
      }
    } else if (dynamic_cast<TMRightBracket *>(item)) {
      for (;;) {
        TMItem *top = operators.Last();
        if (!top)
          throw ExceptionMath(
              QStringLiteral("Unclosed right bracket, position: %1.").arg(num(item->ParsePosition)));
        if (dynamic_cast<TMLeftBracket *>(top)) {
          operators.Pop();
          break;
        }
        // Noted before the pull, since that takes the call off the stack top was read from. A call
        // ends the loop like a left bracket, because its own bracket lies on output and not here.
        const bool call = dynamic_cast<TMFunctionCall *>(top) != nullptr;
        output.PullFromStack1(operators, &FSymbols);
        if (call)
          break;
      }
    } else if (auto *op = dynamic_cast<TMOperator *>(item)) {
      for (;;) {
        // Brackets are not operators and give null here, so an operator inside brackets does not
        // pull one from outside.
        auto *top = dynamic_cast<TMOperator *>(operators.Last());
        if (!top)
          break;
        // A smaller value binds tighter. For 8-3-2 the priorities are equal and minus groups from
        // the left, so 8-3 is built when the second minus arrives; for a=b=2 the tie leaves the
        // first sign waiting.
        const bool tighter = top->Priority() < op->Priority();
        const bool equalLeft = top->Priority() == op->Priority() && op->Associativity() == oaLeftToRight;
        if (!tighter && !equalLeft)
          break;
        output.PullFromStack1(operators, &FSymbols);
      }
      operators.Add(std::move(token));
    } else {
      throw ExceptionMath(QStringLiteral("Invalid type %1 of parsed item on index %2.")
                              .arg(quoted(item->ClassName()), num(index)));
    }
  }
  tokens.FreeAndClear();
  // Whatever still waits is pulled from the top down, so the tightest operators get their operands
  // first. A left bracket found here was never matched.
  while (TMItem *top = operators.Last()) {
    if (dynamic_cast<TMLeftBracket *>(top))
      throw ExceptionMath(
          QStringLiteral("Unclosed left bracket on position: %1.").arg(num(top->ParsePosition)));
    output.PullFromStack1(operators, &FSymbols);
  }
  // An empty or blank statement, or a delete already carried out. Callers have to expect null and
  // not only a tree.
  if (output.Count() == 0)
    return nullptr;
  // A complete expression comes down to one item. For 1 2 two literals remain with no operator to
  // join them.
  if (output.Count() > 1)
    throw ExceptionMath(QStringLiteral("Unbalanced number of operators and operands, position: %1.")
                            .arg(num(output[0]->ParsePosition)));
  auto *root = dynamic_cast<TMExpression *>(output[0]);
  if (!root)
    throw ExceptionMath(QStringLiteral("Unbalanced number of operators and operands, position: %1.")
                            .arg(num(output[0]->ParsePosition)));
  // The tree takes over from output under its own type. Releasing waits until the cast has
  // succeeded, so that on an error output still owns the item and frees it.
  output.Items[0].release();
  std::unique_ptr<TMExpression> tree(root);
  // Binding waits for the whole tree, since one call on the root reaches the references below it.
  tree->RewireSymbols(FSymbols);
  tree->SetMathInterpreter(this);
  return tree;
}

// The three steps in their required order. An exception from any of them frees the tokens with the
// local list.
std::unique_ptr<TMExpression> TMathInterpreter::ParseStatement(const QString &text)
{
  TMItems tokens;
  TokenizeExpression(text, tokens);
  ExecuteDeleteStatement(tokens);
  return BuildExpressionTree(tokens);
}

// Stops after the tokeniser, so a delete or := statement changes nothing here. Names are appended
// to output without clearing it: 2*-3 adds TMLiteral, TMMultiply and TMLiteral, with the minus
// already folded into the second number.
void TMathInterpreter::DebugParseExpression(const QString &text, QStringList &output)
{
  TMItems tokens;
  TokenizeExpression(text, tokens);
  for (const auto &t : tokens.Items)
    output << t->ClassName();
}
