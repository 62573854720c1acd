#include "NumberText.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace numtext
{

namespace
{

// Digits and decimal exponent of value rounded to `significant` digits, trailing zeros removed.
// For 1234.5 that is "12345" and exponent 3 (value = d.dddd * 10^exponent). Returns the number of
// digits written to `digits` (at least 32 bytes).
int significantDigits(double value, int significant, char *digits, int &exponent)
{
  char buf[64];
  // The shortest text that reads back as the value is the cheapest to find; when it has no more
  // digits than asked it is also the value rounded to that many digits, since a normal double
  // carries more than 15 of them (subnormals carry fewer). Otherwise round explicitly (to_chars
  // rounds as printf's %e does).
  auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific);
  const char *mark = std::find(static_cast<const char *>(buf), static_cast<const char *>(res.ptr), 'e');
  if (!std::isnormal(value) || int(mark - buf) - (mark - buf > 1 ? 1 : 0) > significant)
    res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific,
                        significant - 1);
  const char *end = res.ptr;
  const char *e = std::find(static_cast<const char *>(buf), end, 'e');
  int n = 0;
  for (const char *c = buf; c != e; ++c)
    if (*c >= '0' && *c <= '9')
      digits[n++] = *c;
  exponent = 0;
  std::from_chars(e + 1 + (e[1] == '+' ? 1 : 0), end, exponent);
  while (n > 1 && digits[n - 1] == '0')
    --n;
  return n;
}

bool isBlank(QChar c)
{
  return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

QStringView trimmed(QStringView s)
{
  while (!s.isEmpty() && isBlank(s.front()))
    s = s.mid(1);
  while (!s.isEmpty() && isBlank(s.back()))
    s.chop(1);
  return s;
}

// Readings are mostly exact at a few decimals ("12.345"). For those the text is the integer
// round(|value| * 1e6) with its trailing zeros dropped, written without the general search for
// the shortest digits. It is the same text: the quotient of that integer by 1e6 is correctly
// rounded, so when it gives the value back the six-decimal text reads back as the value; below
// 1e9 the decimals at that step lie at least eight units in the last place apart, so only that
// one reads back at its length, and dropping zeros keeps the number it stands for. Gives 0 where
// the value is not such a reading (too small for fixed notation, too large, more decimals).
int formatFewDecimals(double value, char *out)
{
  constexpr double Scale = 1e6;
  constexpr int ScaleDigits = 6;
  const double magnitude = std::fabs(value);
  if (!(magnitude >= 1e-5 && magnitude < 1e9))
    return 0;
  const double scaled = std::nearbyint(magnitude * Scale);
  if (scaled / Scale != magnitude)
    return 0;
  std::uint64_t m = std::uint64_t(scaled);
  int decimals = ScaleDigits;
  while (decimals > 0 && m % 10 == 0) {
    m /= 10;
    --decimals;
  }
  char digits[24];
  int n = 0;
  do {
    digits[n++] = char('0' + m % 10);
    m /= 10;
  } while (m != 0);
  char *o = out;
  if (value < 0)
    *o++ = '-';
  if (n <= decimals) { // "0.00ddd"
    *o++ = '0';
    *o++ = '.';
    for (int k = n; k < decimals; ++k)
      *o++ = '0';
    while (n > 0)
      *o++ = digits[--n];
  } else {
    while (n > decimals)
      *o++ = digits[--n];
    if (decimals > 0) {
      *o++ = '.';
      while (n > 0)
        *o++ = digits[--n];
    }
  }
  return int(o - out);
}

} // namespace

int formatFloatAscii(double value, char *out)
{
  if (std::isnan(value))
    return 0;
  if (const int n = formatFewDecimals(value, out))
    return n;
  char *o = out;
  auto put = [&o](const char *text) {
    while (*text)
      *o++ = *text++;
  };
  if (std::isinf(value)) {
    put(value > 0 ? "INF" : "-INF");
    return int(o - out);
  }
  if (value == 0) {
    *o++ = '0';
    return 1;
  }
  constexpr int precision = 15;
  char digits[32];
  int exponent = 0;
  const int n = significantDigits(value, precision, digits, exponent);
  if (value < 0)
    *o++ = '-';
  // Fixed notation while the integer part fits the precision and the value is not below 1E-5.
  if (exponent < precision && exponent >= -5) {
    if (exponent < 0) {
      *o++ = '0';
      *o++ = '.';
      for (int k = 0; k < -exponent - 1; ++k)
        *o++ = '0';
      o = std::copy(digits, digits + n, o);
    } else {
      const int intDigits = exponent + 1;
      if (n <= intDigits) {
        o = std::copy(digits, digits + n, o);
        o = std::fill_n(o, intDigits - n, '0');
      } else {
        o = std::copy(digits, digits + intDigits, o);
        *o++ = '.';
        o = std::copy(digits + intDigits, digits + n, o);
      }
    }
  } else {
    *o++ = digits[0];
    if (n > 1) {
      *o++ = '.';
      o = std::copy(digits + 1, digits + n, o);
    }
    *o++ = 'E';
    o = std::to_chars(o, o + 8, exponent).ptr;
  }
  return int(o - out);
}

QString formatFloat(double value, QChar decimalSeparator)
{
  char buf[FloatTextCapacity];
  const int n = formatFloatAscii(value, buf);
  QString result = QString::fromLatin1(buf, n);
  if (decimalSeparator != u'.')
    result.replace(u'.', decimalSeparator);
  return result;
}

QString formatFixed(double value, int decimals, QChar decimalSeparator)
{
  if (std::isnan(value))
    return {};
  if (std::isinf(value))
    return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
  char buf[400];
  std::snprintf(buf, sizeof buf, "%.*f", decimals < 0 ? 0 : decimals, value);
  QString result = QString::fromLatin1(buf);
  // "-0.00" reads as a negative zero to users; show it as zero.
  if (result.startsWith(u'-')) {
    bool allZero = true;
    for (QChar c : QStringView(result).mid(1))
      if (c != u'0' && c != u'.')
        allZero = false;
    if (allZero)
      result.remove(0, 1);
  }
  if (decimalSeparator != u'.')
    result.replace(u'.', decimalSeparator);
  return result;
}

namespace
{
char16_t unit(QChar c)
{
  return c.unicode();
}

char16_t unit(char c)
{
  return char16_t(uchar(c));
}

// The parse over 16-bit or 8-bit characters alike: only ASCII takes part in a number.
template <typename Char>
bool parseFloatText(const Char *begin, const Char *end, double &value, char16_t decimalSeparator)
{
  while (begin != end && isBlank(QChar(unit(*begin))))
    ++begin;
  while (begin != end && isBlank(QChar(unit(end[-1]))))
    --end;
  if (begin == end || end - begin > 350)
    return false;
  // Whole numbers of up to 15 digits, as most stored values are, are exact in a double: the
  // general parse would give the same value.
  if (end - begin <= 15) {
    std::uint64_t whole = 0;
    const Char *c = begin;
    for (; c != end && unit(*c) >= u'0' && unit(*c) <= u'9'; ++c)
      whole = whole * 10 + (unit(*c) - u'0');
    if (c == end) {
      value = double(whole);
      return true;
    }
  }
  char buf[352];
  size_t n = 0;
  bool sawSeparator = false;
  for (const Char *c = begin; c != end; ++c) {
    const char16_t u = unit(*c);
    char ch;
    if (u == decimalSeparator) {
      if (sawSeparator)
        return false;
      sawSeparator = true;
      ch = '.';
    } else if (u < 128 && u != u'.') {
      ch = char(u);
    } else {
      return false;
    }
    buf[n++] = ch;
  }
  const char *first = buf;
  const char *last = buf + n;
  bool negative = false;
  if (*first == '+' || *first == '-') {
    negative = *first == '-';
    ++first;
  }
  if (first == last)
    return false;
  // NAN and INF in the forms the suite writes; a number starts otherwise, so only those words are
  // compared.
  if (*first == 'n' || *first == 'N' || *first == 'i' || *first == 'I') {
    std::string word(first, last);
    for (char &c : word)
      c = char(std::toupper(static_cast<unsigned char>(c)));
    if (word == "NAN") {
      value = std::nan("");
      return true;
    }
    if (word == "INF" || word == "INFINITY") {
      value = negative ? -HUGE_VAL : HUGE_VAL;
      return true;
    }
  }
  if (!((*first >= '0' && *first <= '9') || *first == '.'))
    return false;
  double parsed = 0;
  auto res = std::from_chars(first, last, parsed, std::chars_format::general);
  if (res.ec == std::errc::result_out_of_range) {
    // Overflow gives an infinity, underflow zero, as the floating-point unit would.
    parsed = 0;
    const char *e = std::find_if(first, last, [](char c) { return c == 'e' || c == 'E'; });
    if (e == last || (e + 1 < last && e[1] != '-'))
      parsed = HUGE_VAL;
    value = negative ? -parsed : parsed;
    return true;
  }
  if (res.ec != std::errc() || res.ptr != last)
    return false;
  value = negative ? -parsed : parsed;
  return true;
}
} // namespace

bool tryParseFloat(QStringView text, double &value, QChar decimalSeparator)
{
  return parseFloatText(text.data(), text.data() + text.size(), value, decimalSeparator.unicode());
}

bool tryParseFloat(std::string_view text, double &value, char decimalSeparator)
{
  return parseFloatText(text.data(), text.data() + text.size(), value, char16_t(uchar(decimalSeparator)));
}

double readFloat(QStringView text, double fallback, QChar decimalSeparator)
{
  double v;
  return tryParseFloat(text, v, decimalSeparator) ? v : fallback;
}

QString formatInt(long long value)
{
  return QString::number(value);
}

bool tryParseInt(QStringView text, long long &value)
{
  QStringView s = trimmed(text);
  if (s.isEmpty() || s.size() > 24)
    return false;
  char buf[32];
  size_t n = 0;
  for (QChar c : s) {
    if (c.unicode() >= 128)
      return false;
    buf[n++] = char(c.unicode());
  }
  const char *first = buf;
  if (*first == '+')
    ++first;
  long long v = 0;
  auto res = std::from_chars(first, buf + n, v);
  if (res.ec != std::errc() || res.ptr != buf + n)
    return false;
  value = v;
  return true;
}

int readInt(QStringView text, int fallback)
{
  long long v;
  if (!tryParseInt(text, v) || v < INT32_MIN || v > INT32_MAX)
    return fallback;
  return int(v);
}

QString formatBool(bool value)
{
  return value ? QStringLiteral("-1") : QStringLiteral("0");
}

bool readBool(QStringView text, bool fallback)
{
  QStringView s = trimmed(text);
  if (s.compare(u"true", Qt::CaseInsensitive) == 0)
    return true;
  if (s.compare(u"false", Qt::CaseInsensitive) == 0)
    return false;
  double v;
  if (tryParseFloat(s, v) && !std::isnan(v))
    return v != 0;
  return fallback;
}

double roundHalfEven(double value, int decimals)
{
  if (!std::isfinite(value))
    return value;
  const double scale = std::pow(10.0, decimals);
  const double scaled = value * scale;
  // Decide the tie on the decimal text of the scaled value so 2.675 at 2 decimals is not
  // mistaken for a tie through binary representation error in the other direction.
  double rounded = std::nearbyint(scaled); // FE_TONEAREST: ties to even
  const double diff = std::fabs(scaled - std::trunc(scaled));
  if (std::fabs(diff - 0.5) < 1e-9 * std::max(1.0, std::fabs(scaled))) {
    const double lower = std::floor(scaled);
    rounded = std::fmod(lower, 2.0) == 0 ? lower : lower + 1;
  }
  return rounded / scale;
}

bool sameValue(double a, double b)
{
  if (a == b)
    return true;
  const double tolerance = std::max(1e-12, 1e-12 * std::min(std::fabs(a), std::fabs(b)));
  return std::fabs(a - b) <= tolerance;
}

} // namespace numtext
