/*
 * Turns a formula into a postfix sequence once and then evaluates that sequence as often as
 * needed. ExtractEquation cuts the text into elements and resolves names, prepare reorders them
 * with an operator stack, and TestRun checks the outcome without computing. run then works through
 * m_stack with a stack of values, while recreate looks names up again in place. Prepare has to
 * come before the others, which answer -1 or false without a sequence. Faults are reported as
 * 1-based positions in the text, or -1 when there is no place to point at.
 */
#include "PelorRPN.h"

#include <QByteArray>

#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace
{

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
// Beyond this the product is infinite in doubles; multiplying on would only spin.
constexpr int FactorialLimit = 171;

// These characters end a name or number without a blank, so "a+b" is three tokens.
bool isSingleCharToken(QChar c)
{
  switch (c.unicode()) {
  case u'!':
  case u'(':
  case u')':
  case u'*':
  case u'+':
  case u'-':
  case u'/':
  case u'^':
  case u',':
    return true;
  default:
    return false;
  }
}

int precedence(TOperator op)
{
  switch (op) {
  case opSub:
  case opAdd:
    return 1;
  case opDiv:
  case opMult:
    return 2;
  case opPow:
    return 3;
  default:
    return 0;
  }
}

bool isUnaryMinus(const TStackElement &e)
{
  return e.ElementType == stUnaryOperator && e.Oparator == opSub;
}

bool isFact(const TStackElement &e)
{
  return e.ElementType == stUnaryOperator && e.Oparator == opFact;
}

ERPNError noData()
{
  return ERPNError(QStringLiteral("No Data in Number Stack"));
}

// Works on the nearest whole number, so 3.6 gives 24. NaN has to be caught first: it fails the
// comparisons below and would come out as 1.
double factorial(double a)
{
  const double n = std::nearbyint(a);
  if (std::isnan(n))
    return NaN;
  if (n < 0)
    throw ERPNError(QStringLiteral("Invalid Factorial Number (%1)").arg(n, 0, 'f', 0));
  double result = 1;
  for (int i = 2; i <= n; ++i) {
    if (i >= FactorialLimit)
      return std::numeric_limits<double>::infinity();
    result *= i;
  }
  return result;
}

// A token runs from a 1-based position; spaces before it are skipped.
struct Token {
  QString text;
  int position = 0;
};

// An empty text marks the end of the formula. Only the blank separates, so a tab becomes part of a
// token.
Token nextToken(const QString &text, qsizetype &i)
{
  const qsizetype n = text.size();
  while (i < n && text[i] == u' ')
    ++i;
  const qsizetype start = i;
  if (i < n && isSingleCharToken(text[i]))
    ++i;
  else
    while (i < n && text[i] != u' ' && !isSingleCharToken(text[i]))
      ++i;
  return {text.mid(start, i - start), int(start + 1)};
}

// The whole token must be used up, so "1.2.3" is refused although its start converts. from_chars
// ignores the locale, which keeps "." the decimal separator everywhere.
bool convertNumber(const QString &token, double &value)
{
  const QByteArray latin = token.toLatin1();
  const char *end = latin.constData() + latin.size();
  const auto [ptr, ec] = std::from_chars(latin.constData(), end, value);
  return ec == std::errc() && ptr == end;
}

} // namespace

TStackElement TRPNStack::GetElement(int index) const
{
  if (index < 0 || index >= Count())
    throw ERPNError(QStringLiteral("Index out of bounds (%1)").arg(index));
  return m_elements[size_t(index)];
}

TStackElement &TRPNStack::lastRef()
{
  if (m_elements.empty())
    throw ERPNError(QStringLiteral("No RPN Stack Elements"));
  return m_elements.back();
}

TStackElement TRPNStack::Last() const
{
  if (m_elements.empty())
    throw ERPNError(QStringLiteral("No RPN Stack Elements"));
  return m_elements.back();
}

void TRPNStack::Assign(const TRPNStack &stack)
{
  m_elements = stack.m_elements;
}

// The reference holds only until the stack next changes, since the vector may move its storage.
TStackElement &TRPNStack::Add()
{
  TStackElement e;
  e.Value = NaN;
  m_elements.push_back(std::move(e));
  return m_elements.back();
}

void TRPNStack::Add(const TStackElement &element)
{
  m_elements.push_back(element);
}

void TRPNStack::Remove(int index)
{
  if (index < 0 || index >= Count())
    throw ERPNError(QStringLiteral("Index out of bounds (%1)").arg(index));
  m_elements.erase(m_elements.begin() + index);
}

TStackElement TRPNStack::RemoveLast()
{
  TStackElement e = lastRef();
  m_elements.pop_back();
  return e;
}

// Returns 0 or the position of a fault. An unresolved name is no fault yet: it is stored as
// stUnknown, and prepare reports it.
int TRPNStack::ExtractEquation(const QString &equation)
{
  m_elements.clear();
  qsizetype i = 0;
  for (;;) {
    const Token token = nextToken(equation, i);
    if (token.text.isEmpty())
      return 0;
    const QChar c = token.text[0];
    TStackElement e;
    e.Position = token.position;
    e.Name = token.text;
    switch (c.unicode()) {
    case u'(':
      e.ElementType = stLeftBracket;
      break;
    case u')':
      e.ElementType = stRightBracket;
      break;
    case u',':
      e.ElementType = stListSeparator;
      break;
    case u'!':
      e.ElementType = stUnaryOperator;
      e.Oparator = opFact;
      break;
    case u'/':
    case u'*':
    case u'^':
      e.ElementType = stBinaryOperator;
      e.Oparator = c == u'/' ? opDiv : c == u'*' ? opMult : opPow;
      break;
    case u'-':
    case u'+': {
      e.Oparator = c == u'-' ? opSub : opAdd;
      // A sign is unary at the start, after a binary operator or after another unary minus;
      // elsewhere it is binary.
      const bool unary = m_elements.empty() || isUnaryMinus(m_elements.back()) ||
                         m_elements.back().ElementType == stBinaryOperator;
      if (!unary) {
        e.ElementType = stBinaryOperator;
        break;
      }
      // A unary plus changes nothing and is dropped. A second unary minus cancels the first, so
      // "--3" reads as "3" and two never stand side by side.
      if (e.Oparator == opAdd)
        continue;
      if (!m_elements.empty() && isUnaryMinus(m_elements.back())) {
        m_elements.pop_back();
        continue;
      }
      e.ElementType = stUnaryOperator;
      break;
    }
    default:
      if (c.isDigit() || c == u'.') {
        // Points just past the number: "1.2.3" at position 1 reports 6.
        if (!convertNumber(token.text, e.Value))
          return token.position + int(token.text.size());
        e.ElementType = stNumber;
      } else {
        // Functions win over constants of the same name. 0 means found and a negative result
        // unknown; a positive one is a 1-based place within the name, so 2 for a name at position
        // 5 reports 6.
        int r = m_parent->LookupFunction(token.text, e.RPNFunction);
        if (r == 0) {
          e.ElementType = stFunction;
        } else if (r > 0) {
          return token.position + r - 1;
        } else {
          r = m_parent->LookupConstant(token.text, e.Value);
          if (r > 0)
            return token.position + r - 1;
          e.ElementType = r == 0 ? stConstant : stUnknown;
        }
      }
    }
    m_elements.push_back(std::move(e));
  }
}

TRPNEquation::TRPNEquation()
{
  RPNDefaults();
}

int TRPNEquation::LookupFunction(const QString &name, TRPNFunctionInfo &info) const
{
  // The callback goes first and can replace a default name. Its answer is final when 0 or more,
  // even if it reports a fault; only a negative one passes the name on.
  if (OnGetFunction) {
    const int r = OnGetFunction(name, info);
    if (r >= 0)
      return r;
  }
  return RPNDefaults().GetFunction(name, info);
}

int TRPNEquation::LookupConstant(const QString &name, double &value) const
{
  if (OnGetConstant) {
    const int r = OnGetConstant(name, value);
    if (r >= 0)
      return r;
  }
  return RPNDefaults().GetConstant(name, value);
}

int TRPNEquation::Prepare(const QString &equation)
{
  // Dropped first, so no earlier formula survives a failed one. The catch also covers the
  // exceptions lastRef throws for unbalanced brackets, which therefore answer -1.
  m_stack.reset();
  try {
    return prepare(equation);
  } catch (...) {
    m_stack.reset();
    return -1;
  }
}

// Operands go straight to out, while operators, brackets and functions with arguments wait in ops
// until their operands are complete. "2+3*4" becomes 2 3 4 * +.
int TRPNEquation::prepare(const QString &equation)
{
  TRPNStack tokens(this);
  const int extracted = tokens.ExtractEquation(equation);
  if (extracted != 0)
    return extracted;
  if (tokens.Count() == 0)
    return -1;

  auto out = std::make_unique<TRPNStack>(this);
  TRPNStack ops(this);
  // Called once an operand is complete, so a minus applies before any operator that follows:
  // "-a^2" is the square of -a.
  const auto flushUnaryMinus = [&] {
    while (!ops.m_elements.empty() && isUnaryMinus(ops.m_elements.back()))
      out->Add(ops.RemoveLast());
  };

  for (int i = 0; i < tokens.Count(); ++i) {
    const TStackElement &e = tokens[i];
    const TStackElement *prev = i > 0 ? &tokens[i - 1] : nullptr;
    switch (e.ElementType) {
    case stUnknown:
      return e.Position;
    case stNumber: {
      TStackElement number = e;
      // The minus just put on ops is folded into the literal and taken off again, which gives
      // "-2^2" the value 4, in line with constants.
      if (prev && isUnaryMinus(*prev)) {
        number.Value = -number.Value;
        ops.RemoveLast();
      } else if (prev && isFact(*prev)) {
        return e.Position;
      }
      out->Add(number);
      flushUnaryMinus();
      break;
    }
    case stConstant:
      out->Add(e);
      flushUnaryMinus();
      break;
    case stLeftBracket:
      ops.Add(e);
      break;
    case stRightBracket:
      // Without an opening bracket ops runs empty and lastRef throws. Once the bracket is gone, a
      // function right beneath it has its arguments and follows them, then a minus before it:
      // "-f(a)" becomes a f -.
      while (ops.lastRef().ElementType != stLeftBracket)
        out->Add(ops.RemoveLast());
      ops.RemoveLast();
      if (!ops.m_elements.empty() && ops.m_elements.back().ElementType == stFunction)
        out->Add(ops.RemoveLast());
      flushUnaryMinus();
      break;
    case stListSeparator:
      // Completes the argument before the comma but leaves the bracket, which the closing one
      // still needs.
      while (ops.lastRef().ElementType != stLeftBracket)
        out->Add(ops.RemoveLast());
      break;
    case stUnaryOperator:
      if (e.Oparator == opSub) {
        ops.Add(e);
      } else {
        // "!" first in the formula has nothing to follow: a structural fault without position.
        if (!prev)
          return -1;
        const TStackType t = prev->ElementType;
        // The operand is already in out, so "!" can follow it directly. stFunction is allowed for
        // functions without arguments.
        if (t == stNumber || t == stConstant || t == stRightBracket || t == stFunction || isFact(*prev))
          out->Add(e);
        else
          return e.Position;
      }
      break;
    case stBinaryOperator:
      // Popping equal precedence groups from the left: "8-3-2" is 3. "^" pops nothing and so
      // groups from the right: "2^3^2" is 512.
      if (e.Oparator != opPow)
        while (!ops.m_elements.empty() && ops.m_elements.back().ElementType == stBinaryOperator &&
               precedence(e.Oparator) <= precedence(ops.m_elements.back().Oparator))
          out->Add(ops.RemoveLast());
      ops.Add(e);
      break;
    case stFunction:
      if (e.RPNFunction.OpCount > 0) {
        ops.Add(e);
      } else {
        out->Add(e);
        flushUnaryMinus();
      }
      break;
    }
  }
  while (!ops.m_elements.empty()) {
    TStackElement e = ops.RemoveLast();
    // A bracket still waiting here was never closed, and its own position is reported.
    if (e.ElementType == stLeftBracket || e.ElementType == stRightBracket)
      return e.Position;
    out->Add(e);
  }
  // Stored before the check because TestRun reads m_stack.
  m_stack = std::move(out);
  return TestRun();
}

// Runs the sequence with text positions in place of values, so that missing operands and operands
// on the wrong side of an operator show up without calling a function.
int TRPNEquation::TestRun() const
{
  if (!m_stack)
    return -1;
  std::vector<int32_t> positions;
  for (const TStackElement &e : m_stack->m_elements) {
    switch (e.ElementType) {
    case stNumber:
    case stConstant:
      positions.push_back(e.Position);
      break;
    case stUnaryOperator: {
      if (positions.empty())
        return e.Position;
      const int32_t p = positions.back();
      positions.pop_back();
      // "!" needs its operand before it in the text, a minus after it.
      if (e.Oparator == opFact ? p >= e.Position : p < e.Position)
        return e.Position;
      positions.push_back(e.Position);
      break;
    }
    case stBinaryOperator:
      if (positions.size() < 2)
        return e.Position;
      // Two values become one; the left operand's position stays and stands for the result.
      positions.pop_back();
      break;
    case stFunction: {
      const size_t count = size_t(std::max(0, e.RPNFunction.OpCount));
      if (positions.size() < count)
        return e.Position;
      for (size_t k = 0; k < count; ++k) {
        const int32_t p = positions.back();
        positions.pop_back();
        // An argument must come after the function's name. For a one-argument function f, "2 f"
        // reports 4, just past the name, where the argument was expected.
        if (p < e.Position)
          return e.Position + int32_t(e.Name.size());
      }
      positions.push_back(e.Position);
      break;
    }
    default:
      return e.Position;
    }
  }
  if (positions.empty())
    return -1;
  // More than one value left means an operator is missing between them: "2 3" reports 1, the first
  // value's position.
  return positions.size() == 1 ? 0 : positions.front();
}

// Stops at the first failure and gives its position, with NaN as the result.
int TRPNEquation::FastRun(double &resultValue) const
{
  return run(resultValue, false);
}

// Puts NaN in place of a failed factorial, function or unresolved name and goes on; too few
// operands still end the run.
int TRPNEquation::SafeRun(double &resultValue) const
{
  return run(resultValue, true);
}

int TRPNEquation::run(double &resultValue, bool safe) const
{
  resultValue = NaN;
  if (!m_stack || m_stack->m_elements.empty())
    return -1;
  const std::vector<TStackElement> &elements = m_stack->m_elements;
  const size_t n = elements.size();
  // Every element pushes at most one value, so the sequence's length bounds the depth.
  std::array<double, 64> local;
  std::vector<double> heap;
  double *values = local.data();
  if (n > local.size()) {
    heap.resize(n);
    values = heap.data();
  }
  size_t sp = 0;
  size_t i = 0;
  try {
    for (; i < n; ++i) {
      const TStackElement &e = elements[i];
      switch (e.ElementType) {
      case stNumber:
      case stConstant:
        values[sp++] = e.Value;
        break;
      case stUnaryOperator:
        if (sp < 1)
          throw noData();
        if (e.Oparator == opSub) {
          values[sp - 1] = -values[sp - 1];
        } else {
          try {
            values[sp - 1] = factorial(values[sp - 1]);
          } catch (const ERPNError &) {
            if (!safe)
              throw;
            values[sp - 1] = NaN;
          }
        }
        break;
      case stBinaryOperator: {
        if (sp < 2)
          throw noData();
        // The right operand was pushed last and comes off first; the result overwrites the left
        // one. Division by zero throws nothing and follows floating-point rules.
        const double right = values[--sp];
        double &left = values[sp - 1];
        switch (e.Oparator) {
        case opSub:
          left = left - right;
          break;
        case opAdd:
          left = left + right;
          break;
        case opDiv:
          left = left / right;
          break;
        case opMult:
          left = left * right;
          break;
        case opPow:
          // Squares are the common power; the product is correctly rounded and far cheaper than pow.
          left = right == 2 ? left * left : std::pow(left, right);
          break;
        default:
          left = NaN;
        }
        break;
      }
      case stFunction: {
        const size_t count = size_t(std::max(0, e.RPNFunction.OpCount));
        if (sp < count)
          throw noData();
        double r;
        try {
          // The function gets a pointer to its last argument, with earlier ones at lower
          // addresses: for f(a,b), [0] is b and [-1] is a. The arguments stay on the stack until
          // it returns.
          r = e.RPNFunction.RPNFunction(values + sp - 1);
        } catch (...) {
          if (!safe)
            throw;
          r = NaN;
        }
        sp -= count;
        values[sp++] = e.RPNFunction.Fact * r;
        break;
      }
      default:
        // An element whose name stopped resolving at a Recreate.
        if (!safe)
          throw ERPNError(QStringLiteral("Unknown element %1").arg(e.Name));
        values[sp++] = NaN;
      }
    }
    if (sp == 0) {
      // The loop has left i at n; stepping back keeps the handler's elements[i] within range.
      i = n - 1;
      throw noData();
    }
    resultValue = values[--sp];
    // Counts the values left beneath the result, so 0 means it was the only one.
    return int(sp);
  } catch (...) {
    resultValue = NaN;
    return elements[i].Position;
  }
}

// Looks names up again without reordering or rechecking the sequence, so a function has to keep
// its argument count. Returns whether an element matched, even if its lookup then failed.
bool TRPNEquation::recreate(const QString &name, bool functions, bool indexed)
{
  if (!m_stack)
    return false;
  // Callers refresh their variables before every run, so this stays free of allocations.
  const auto matches = [&](const QString &element) {
    if (name.isEmpty() || element.compare(name, Qt::CaseInsensitive) == 0)
      return true;
    // With indexed, "Por" also matches "Por[3]" but not "Poro". The size test must come first, as
    // it keeps the subscript within the text.
    return indexed && element.size() > name.size() && element[name.size()] == u'[' &&
           element.startsWith(name, Qt::CaseInsensitive);
  };
  bool any = false;
  for (TStackElement &e : m_stack->m_elements) {
    if (e.ElementType != (functions ? stFunction : stConstant) || !matches(e.Name))
      continue;
    any = true;
    const int r = functions ? LookupFunction(e.Name, e.RPNFunction) : LookupConstant(e.Name, e.Value);
    // The type test above passes over an element marked this way, so later calls leave it unknown
    // until the next Prepare.
    if (r != 0)
      e.ElementType = stUnknown;
  }
  return any;
}

// prepare refuses unknown names, so one found here comes from a failed lookup in recreate.
bool TRPNEquation::Correct() const
{
  if (!m_stack)
    return false;
  for (const TStackElement &e : m_stack->m_elements)
    if (e.ElementType == stUnknown)
      return false;
  return true;
}
