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
// For 1234.5 that is "12345" and exponent 3 (value = d.dddd * 10^exponent).
void significantDigits(double value, int significant, std::string &digits, int &exponent)
{
  char buf[64];
  // to_chars gives the same correctly rounded digits as printf's %e, several times faster.
  const auto res =
      std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, significant - 1);
  const char *end = res.ptr;
  const char *e = std::find(static_cast<const char *>(buf), end, 'e');
  digits.clear();
  for (const char *c = buf; c != e; ++c)
    if (*c >= '0' && *c <= '9')
      digits.push_back(*c);
  exponent = 0;
  std::from_chars(e + 1 + (e[1] == '+' ? 1 : 0), end, exponent);
  while (digits.size() > 1 && digits.back() == '0')
    digits.pop_back();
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

} // namespace

QString formatFloat(double value, QChar decimalSeparator)
{
  if (std::isnan(value))
    return {};
  if (std::isinf(value))
    return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
  if (value == 0)
    return QStringLiteral("0");
  constexpr int precision = 15;
  std::string digits;
  int exponent = 0;
  significantDigits(value, precision, digits, exponent);
  std::string out;
  if (value < 0)
    out.push_back('-');
  const char sep = '.';
  // Fixed notation while the integer part fits the precision and the value is not below 1E-5.
  if (exponent < precision && exponent >= -5) {
    if (exponent < 0) {
      out += "0";
      out.push_back(sep);
      out.append(size_t(-exponent - 1), '0');
      out += digits;
    } else {
      const size_t intDigits = size_t(exponent) + 1;
      if (digits.size() <= intDigits) {
        out += digits;
        out.append(intDigits - digits.size(), '0');
      } else {
        out.append(digits, 0, intDigits);
        out.push_back(sep);
        out.append(digits, intDigits, std::string::npos);
      }
    }
  } else {
    out.push_back(digits[0]);
    if (digits.size() > 1) {
      out.push_back(sep);
      out.append(digits, 1, std::string::npos);
    }
    out.push_back('E');
    out += std::to_string(exponent);
  }
  QString result = QString::fromLatin1(out.data(), qsizetype(out.size()));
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

bool tryParseFloat(QStringView text, double &value, QChar decimalSeparator)
{
  QStringView s = trimmed(text);
  if (s.isEmpty() || s.size() > 350)
    return false;
  char buf[352];
  size_t n = 0;
  bool sawSeparator = false;
  for (QChar c : s) {
    char ch;
    if (c == decimalSeparator) {
      if (sawSeparator)
        return false;
      sawSeparator = true;
      ch = '.';
    } else if (c.unicode() < 128 && c != u'.') {
      ch = char(c.unicode());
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
  // NAN and INF in the forms the suite writes.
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
