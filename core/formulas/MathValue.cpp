/*
 * Converts the tagged value between its kinds and applies the language's operators to it. The
 * conversions switch on the kind and raise ExceptionMath through conversionError where no form
 * exists, so the operators rely on them instead of checking operands. Operators try matching kinds
 * first: integral operands are computed in 64 bits and narrowed by fromInt64, and what remains
 * goes through toReal. In arithmetic a Boolean counts as -1 or 0, although it is stored as 1 or 0.
 */
#include "MathValue.h"

#include "NumberText.h"

#include <cmath>
#include <limits>

ExceptionMath::ExceptionMath(const QString &message) : m_message(message), m_utf8(message.toUtf8()) {}

void ExceptionMath::SetMessage(const QString &message)
{
  m_message = message;
  m_utf8 = message.toUtf8();
}

namespace
{

// Never returns, so callers may end a branch with it and give no value. The default branch quotes
// stringValue() and is reached just for strings, because toReal and toText handle the numeric
// kinds themselves.
[[noreturn]] void conversionError(const MathValue &v, const char *target)
{
  switch (v.kind()) {
  case MathValue::Kind::Null:
    throw ExceptionMath(QStringLiteral("Null can't be converted to %1.").arg(QLatin1String(target)));
  case MathValue::Kind::Array:
    throw ExceptionMath(QStringLiteral("An array can't be converted to %1.").arg(QLatin1String(target)));
  default:
    throw ExceptionMath(
        QStringLiteral("Text \"%1\" can't be converted to %2.").arg(v.stringValue(), QLatin1String(target)));
  }
}

// The limit itself is allowed: 16777216 characters pass, one more raises.
void checkLength(qsizetype length)
{
  if (length > MathValue::MaxTextLength)
    throw ExceptionMath(QStringLiteral("Text too long (%1 characters).").arg(length));
}

} // namespace

MathValue MathValue::fromString(const QString &s)
{
  checkLength(s.size());
  MathValue v;
  v.m_kind = Kind::String;
  v.m_string = s;
  return v;
}

// The items sit behind a shared pointer to const, so copies of the value share one vector that
// cannot change under them.
MathValue MathValue::fromArray(std::vector<MathValue> items)
{
  MathValue v;
  v.m_kind = Kind::Array;
  v.m_array = std::make_shared<const std::vector<MathValue>>(std::move(items));
  return v;
}

const std::vector<MathValue> &MathValue::arrayItems() const
{
  // A value without an array still needs something to refer to that outlives the call, hence the
  // static empty vector.
  static const std::vector<MathValue> none;
  return m_array ? *m_array : none;
}

double MathValue::toReal() const
{
  switch (m_kind) {
  case Kind::Real:
    return m_real;
  case Kind::Integer:
    return m_int;
  case Kind::Boolean:
    return m_int ? -1.0 : 0.0;
  case Kind::Empty:
    return 0.0;
  case Kind::String: {
    double d = 0;
    if (numtext::tryParseFloat(m_string, d, u'.'))
      return d;
    conversionError(*this, "a number");
  }
  default:
    conversionError(*this, "a number");
  }
}

// Kinds other than Integer and Boolean go through toReal, so numeric text works too. Halves go to
// the even neighbour: 2.5 gives 2, 3.5 gives 4.
std::int32_t MathValue::toInt32() const
{
  if (m_kind == Kind::Integer)
    return m_int;
  if (m_kind == Kind::Boolean)
    return m_int ? -1 : 0;
  const double d = numtext::roundHalfEven(toReal());
  // Written as a negated range test so that NaN, which fails both comparisons, is refused as well.
  // It must precede the cast, which is undefined for a double outside the target range.
  if (!(d >= -2147483648.0 && d <= 2147483647.0))
    throw ExceptionMath(QStringLiteral("Value %1 is outside the integer range.").arg(formatReal(toReal())));
  return std::int32_t(d);
}

std::int64_t MathValue::toInt64() const
{
  if (m_kind == Kind::Integer)
    return m_int;
  if (m_kind == Kind::Boolean)
    return m_int ? -1 : 0;
  const double d = numtext::roundHalfEven(toReal());
  // 2^63 itself is not representable, hence the strict upper bound.
  if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0))
    throw ExceptionMath(QStringLiteral("Value %1 is outside the integer range.").arg(formatReal(toReal())));
  return std::int64_t(d);
}

QString MathValue::formatReal(double d)
{
  if (std::isnan(d))
    return QStringLiteral("NAN");
  return numtext::formatFloat(d, u'.');
}

QString MathValue::toText() const
{
  switch (m_kind) {
  case Kind::Empty:
    return {};
  case Kind::Boolean:
    return m_int ? QStringLiteral("True") : QStringLiteral("False");
  case Kind::Integer:
    return QString::number(m_int);
  case Kind::Real:
    return formatReal(m_real);
  case Kind::String:
    return m_string;
  default:
    conversionError(*this, "text");
  }
}

// Arrays recurse and nested ones flatten: 1 and (2, 3) give "1,2,3". A Null item leaves its place
// blank, as in "1,,3".
QString MathValue::displayText() const
{
  if (m_kind == Kind::Null)
    return {};
  if (m_kind == Kind::Array) {
    QStringList parts;
    for (const MathValue &v : arrayItems())
      parts << v.displayText();
    return parts.join(QLatin1Char(','));
  }
  return toText();
}

QString MathValue::dumpText() const
{
  if (m_kind != Kind::String)
    return displayText();
  // Inner apostrophes are doubled before the outer pair is added, or the outer pair would be
  // doubled too: It's becomes 'It''s'.
  QString quoted = m_string;
  quoted.replace(QLatin1Char('\''), QLatin1String("''"));
  return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

namespace mathops
{

namespace
{

bool integral(const MathValue &v)
{
  const auto k = v.kind();
  return k == MathValue::Kind::Integer || k == MathValue::Kind::Boolean || k == MathValue::Kind::Empty;
}

// Call it just for kinds that integral() accepts; the final 0 stands for Empty.
std::int64_t integralValue(const MathValue &v)
{
  if (v.isInteger())
    return v.intValue();
  if (v.isBoolean())
    return v.boolValue() ? -1 : 0;
  return 0;
}

// A 32-bit result when it fits, else the exact sum as a real.
MathValue fromInt64(std::int64_t r)
{
  if (r >= std::numeric_limits<std::int32_t>::min() && r <= std::numeric_limits<std::int32_t>::max())
    return MathValue::fromInt(std::int32_t(r));
  return MathValue::fromReal(double(r));
}

} // namespace

// Only two strings are joined. A string beside a number is converted, so "2" + 3 gives the real 5.
MathValue add(const MathValue &a, const MathValue &b)
{
  if (a.isReal() && b.isReal())
    return MathValue::fromReal(a.realValue() + b.realValue());
  if (a.isString() && b.isString()) {
    // Checked before joining, so an oversized text is never built.
    checkLength(a.stringValue().size() + b.stringValue().size());
    return MathValue::fromString(a.stringValue() + b.stringValue());
  }
  if (integral(a) && integral(b))
    return fromInt64(integralValue(a) + integralValue(b));
  return MathValue::fromReal(a.toReal() + b.toReal());
}

MathValue subtract(const MathValue &a, const MathValue &b)
{
  if (a.isReal() && b.isReal())
    return MathValue::fromReal(a.realValue() - b.realValue());
  if (integral(a) && integral(b))
    return fromInt64(integralValue(a) - integralValue(b));
  return MathValue::fromReal(a.toReal() - b.toReal());
}

MathValue multiply(const MathValue &a, const MathValue &b)
{
  if (a.isReal() && b.isReal())
    return MathValue::fromReal(a.realValue() * b.realValue());
  // Two 32-bit factors stay within 2^62, so the product cannot overflow. Beyond 2^53 it may lose
  // low digits when fromInt64 turns it into a real.
  if (integral(a) && integral(b))
    return fromInt64(integralValue(a) * integralValue(b));
  return MathValue::fromReal(a.toReal() * b.toReal());
}

// The result is a real even for two integers: 7 / 2 gives 3.5. A zero divisor raises nothing here,
// unlike in intDiv, which reports it.
MathValue divide(const MathValue &a, const MathValue &b)
{
  return MathValue::fromReal(a.toReal() / b.toReal());
}

MathValue negate(const MathValue &a)
{
  if (a.isReal())
    return MathValue::fromReal(-a.realValue());
  // Widening matters for -2147483648, whose negation only fits as a real. True, counted as -1,
  // becomes 1.
  if (integral(a))
    return fromInt64(-integralValue(a));
  return MathValue::fromReal(-a.toReal());
}

// Operands are rounded to integers first, so a divisor of 0.4 counts as zero. The quotient
// truncates toward zero (-7 by 2 gives -3), and result is left untouched on false.
bool intDiv(const MathValue &a, const MathValue &b, MathValue &result)
{
  const std::int64_t x = a.toInt32();
  const std::int64_t y = b.toInt32();
  if (y == 0)
    return false;
  result = fromInt64(x / y);
  return true;
}

bool intMod(const MathValue &a, const MathValue &b, MathValue &result)
{
  const std::int64_t x = a.toInt32();
  const std::int64_t y = b.toInt32();
  if (y == 0)
    return false;
  // The remainder takes the sign of the dividend: -7 and 2 give -1.
  result = fromInt64(x % y);
  return true;
}

// Two Booleans stay Boolean; any other pair works on bits, where True is -1 with all bits set, so
// True and 6 give 6.
MathValue bitAnd(const MathValue &a, const MathValue &b)
{
  if (a.isBoolean() && b.isBoolean())
    return MathValue::fromBool(a.boolValue() && b.boolValue());
  return MathValue::fromInt(a.toInt32() & b.toInt32());
}

MathValue bitOr(const MathValue &a, const MathValue &b)
{
  if (a.isBoolean() && b.isBoolean())
    return MathValue::fromBool(a.boolValue() || b.boolValue());
  return MathValue::fromInt(a.toInt32() | b.toInt32());
}

MathValue bitXor(const MathValue &a, const MathValue &b)
{
  if (a.isBoolean() && b.isBoolean())
    return MathValue::fromBool(a.boolValue() != b.boolValue());
  return MathValue::fromInt(a.toInt32() ^ b.toInt32());
}

MathValue shiftLeft(const MathValue &a, const MathValue &b)
{
  const std::uint32_t x = std::uint32_t(a.toInt32());
  // The count wraps modulo 32, as shifting by the full width or more is undefined: 33 shifts by 1,
  // -1 by 31.
  const unsigned n = std::uint32_t(b.toInt32()) % 32u;
  return MathValue::fromInt(std::int32_t(x << n));
}

MathValue shiftRight(const MathValue &a, const MathValue &b)
{
  const std::uint32_t x = std::uint32_t(a.toInt32());
  const unsigned n = std::uint32_t(b.toInt32()) % 32u;
  // The unsigned operand makes this a logical shift that fills with zeros: -1 shifted by 1 gives
  // 2147483647.
  return MathValue::fromInt(std::int32_t(x >> n));
}

// The order of tests decides the rule: "10" is less than "9" as text, but "10" against the number
// 9 compares as greater. Null must be settled before toReal, which would raise on it.
Order compare(const MathValue &a, const MathValue &b)
{
  if (a.isString() && b.isString()) {
    const int c = a.stringValue().compare(b.stringValue(), Qt::CaseSensitive);
    return c < 0 ? Order::Less : c > 0 ? Order::Greater : Order::Equal;
  }
  if (a.isNull() || b.isNull())
    return a.isNull() && b.isNull() ? Order::Equal : Order::Unordered;
  if (integral(a) && integral(b)) {
    const std::int64_t x = integralValue(a), y = integralValue(b);
    return x < y ? Order::Less : x > y ? Order::Greater : Order::Equal;
  }
  const double x = a.toReal(), y = b.toReal();
  if (x < y)
    return Order::Less;
  if (x > y)
    return Order::Greater;
  if (x == y)
    return Order::Equal;
  return Order::Unordered;
}

double power(double base, double exponent)
{
  // Squares the factor once per exponent bit and multiplies it in where the bit is set: for 3^5
  // the result goes 3, then 243 as the factor goes 3, 9, 81. Exponent 0 gives 1 for every base.
  if (std::trunc(exponent) == exponent && std::fabs(exponent) <= 2147483647.0) {
    long long n = (long long)exponent;
    const bool reciprocal = n < 0;
    unsigned long long e = reciprocal ? (unsigned long long)(-n) : (unsigned long long)n;
    double result = 1.0, factor = base;
    while (e) {
      if (e & 1u)
        result *= factor;
      e >>= 1;
      if (e)
        factor *= factor;
    }
    return reciprocal ? 1.0 / result : result;
  }
  // Reached for fractional, NaN or very large exponents; a zero base gives 0 whatever the
  // exponent's sign.
  if (base == 0)
    return 0.0;
  if (base < 0 || std::isnan(base) || std::isnan(exponent))
    return std::numeric_limits<double>::quiet_NaN();
  return std::pow(base, exponent);
}

} // namespace mathops
