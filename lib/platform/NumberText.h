#pragma once
// Text forms of numbers shared by every file of the suite: "." (or a separator the caller names)
// whatever the locale, up to 15 significant digits, NaN as empty text. Nothing here reads or
// changes program-wide state, so readers may run on worker threads.
#include <QString>
#include <QStringView>

#include <string_view>

namespace numtext
{

// General format, up to 15 significant digits, shortest form ("1.5", "0.0001", "1E-5", "1E20");
// NaN gives an empty text, infinities "INF" and "-INF".
QString formatFloat(double value, QChar decimalSeparator = u'.');
// The same text in ASCII with "." into `out`, which holds at least FloatTextCapacity bytes; returns
// its length (0 for NaN). For writers that put many numbers into one buffer.
constexpr int FloatTextCapacity = 32;
int formatFloatAscii(double value, char *out);
// Fixed format with that many decimals ("1.50"); NaN gives an empty text.
QString formatFixed(double value, int decimals, QChar decimalSeparator = u'.');

// Strict parse of a real (leading and trailing blanks allowed, exponent allowed, "NAN" and "INF"
// accepted); false for empty or malformed text, value untouched.
bool tryParseFloat(QStringView text, double &value, QChar decimalSeparator = u'.');
// The same over 8-bit text, as a reader holds it: bytes beyond ASCII are no part of a number.
bool tryParseFloat(std::string_view text, double &value, char decimalSeparator = '.');
// The XML convention: an empty or unreadable real reads as fallback (0 unless a caller says NaN).
double readFloat(QStringView text, double fallback = 0.0, QChar decimalSeparator = u'.');

QString formatInt(long long value);
bool tryParseInt(QStringView text, long long &value);
// The XML convention: a text that is not an integer reads as -1 (or the fallback given).
int readInt(QStringView text, int fallback = -1);

// Booleans are written "-1" and "0".
QString formatBool(bool value);
// False for 0, true for any other number or the word "True" (any case); other text gives fallback.
bool readBool(QStringView text, bool fallback = false);

// The list separator of the program's own files (";"); a constant, never a program-wide setting.
constexpr QChar listSeparator()
{
  return u';';
}

// Rounds half to even at that many decimals (banker's rounding, as the financial routines expect).
double roundHalfEven(double value, int decimals = 0);

// Two reals are equal when they differ by no more than 1E-12 times the smaller magnitude, and never
// by less than 1E-12 absolute.
bool sameValue(double a, double b);

} // namespace numtext
