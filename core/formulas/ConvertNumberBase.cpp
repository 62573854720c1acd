/*
 * Converts numbers to and from text in bases 2 to 36, with 64-bit integer conversion as the core.
 * The real-number functions split a value at the point and build on the integer functions, and
 * ConvertStringBase chains reading and writing through a double, so it carries no more precision
 * than a double holds. A base out of range or a character that is no digit ends in ExceptionMath.
 */
#include "ConvertNumberBase.h"

#include "MathValue.h"

#include <cmath>

namespace
{

// A base outside 2..36 has no digits of its own (and base 0 or 1 would never end a conversion).
void checkBase(std::uint8_t base)
{
  if (base < 2 || base > 36)
    throw ExceptionMath(QStringLiteral("Base %1 is outside the range 2 to 36.").arg(base));
}

// Strips every character up to code 32 from both ends, so tabs and line breaks go along with
// spaces.
QString trimControls(const QString &text)
{
  qsizetype first = 0, last = text.size();
  while (first < last && text[first].unicode() <= 32)
    ++first;
  while (last > first && text[last - 1].unicode() <= 32)
    --last;
  return text.mid(first, last - first);
}

} // namespace

QChar DigitToChar(int digit)
{
  return digit < 10 ? QChar(u'0' + digit) : QChar(u'a' + digit - 10);
}

int CharToDigit(QChar ch)
{
  const char16_t c = ch.unicode();
  if (c >= u'0' && c <= u'9')
    return c - u'0';
  if (c >= u'a' && c <= u'z')
    return c - u'a' + 10;
  if (c >= u'A' && c <= u'Z')
    return c - u'A' + 10;
  throw ExceptionMath(QStringLiteral("CharToDigit() 'Ch' is not valid digit."));
}

QString Int64ToStringBase(std::uint8_t base, std::int64_t value)
{
  checkBase(base);
  const bool negative = value < 0;
  // Unsigned arithmetic keeps the most negative value representable.
  std::uint64_t v = negative ? 0 - std::uint64_t(value) : std::uint64_t(value);
  QString digits;
  // The body runs once even for zero, which gives "0". For 255 in base 16, 255 % 16 = 15 gives
  // "f", then 15 gives the second "f" and v becomes 0.
  do {
    digits.prepend(DigitToChar(int(v % base)));
    v /= base;
  } while (v != 0);
  if (negative)
    digits.prepend(QLatin1Char('-'));
  return digits;
}

std::int64_t StringToInt64Base(const QString &text, std::uint8_t base)
{
  checkBase(base);
  const QString s = trimControls(text);
  // Wraps modulo 2^64 as the conversion has always done.
  std::uint64_t result = 0, place = 1;
  // Works from the last digit to the first: "ff" in base 16 gives 15 + 15 * 16 = 255. Empty text
  // skips the loop and gives 0.
  for (qsizetype i = s.size() - 1; i >= 0; --i) {
    // A minus counts only as the first character; elsewhere it reaches CharToDigit and throws.
    if (i == 0 && s[i] == u'-') {
      result = 0 - result;
      break;
    }
    const int digit = CharToDigit(s[i]);
    if (digit >= base)
      throw ExceptionMath(QStringLiteral("StringToInt64Base() Digit '%1' is larger then allowed by base %2.")
                              .arg(s[i])
                              .arg(base));
    result += std::uint64_t(digit) * place;
    place *= base;
  }
  return std::int64_t(result);
}

QString FloatToStringBase(std::uint8_t base, double value)
{
  checkBase(base);
  const double a = std::fabs(value);
  // Written as a negated comparison so that NaN is rejected too; below 2^63 the cast to a 64-bit
  // integer is defined.
  if (!(a < 9223372036854775808.0))
    throw ExceptionMath(QStringLiteral("Value %1 is too large to be written in base %2.")
                            .arg(MathValue::formatReal(value))
                            .arg(base));
  const std::int64_t integerPart = std::int64_t(std::trunc(a));
  // Extended precision, so that a stored fraction just below a digit boundary keeps its cut digits.
  const long double f = std::fabs((long double)a - std::trunc((long double)a));
  QString fraction;
  // While m is below this limit, m * base still fits in 64 bits.
  const std::uint64_t limit = std::uint64_t(INT64_MAX) / base;
  std::uint64_t m = 1;
  while (m < limit) {
    const long double scaled = f * (long double)m;
    // Stops once the rest is negligible: 0.5 in base 2 appends "1" at m = 2, then the rest is 0.
    if (!(scaled - std::trunc(scaled) > 1e-6L))
      break;
    m *= base;
    fraction.append(DigitToChar(int(std::uint64_t(std::trunc(f * (long double)m)) % base)));
  }
  QString result = Int64ToStringBase(base, integerPart);
  if (!fraction.isEmpty())
    result += QLatin1Char('.') + fraction;
  // The integer part came from the absolute value, so the sign is added here; this also keeps it
  // for -0.5.
  if (value < 0)
    result.prepend(QLatin1Char('-'));
  return result;
}

double StringToFloatBase(const QString &text, std::uint8_t base)
{
  checkBase(base);
  const qsizetype dot = text.indexOf(QLatin1Char('.'));
  if (dot < 0)
    return double(StringToInt64Base(text, base));
  const QString before = text.left(dot);
  const QString after = text.mid(dot + 1);
  const double integerPart = double(StringToInt64Base(before, base));
  // The digits are read as one integer and scaled down: ".8" in base 16 gives 8 / 16 = 0.5.
  double fraction = double(StringToInt64Base(after, base)) / std::pow(double(base), double(after.size()));
  // The sign comes from the text, since "-0" reads as plain 0.
  if (trimControls(before).startsWith(QLatin1Char('-')))
    fraction = -fraction;
  return integerPart + fraction;
}

QString ConvertStringBase(const QString &text, std::uint8_t fromBase, std::uint8_t toBase)
{
  return FloatToStringBase(toBase, StringToFloatBase(text, fromBase));
}
