/*
 * Checks the conversion of numbers to text and back: the general 15-digit format, fixed decimals,
 * parsing with a chosen separator, booleans and rounding. Small tables pin the chosen cases, and
 * two long random runs compare the formatters with referenceGeneral, a slower build of the same
 * layout on top of printf. The generators start from fixed seeds, so a loop index printed by a
 * failure leads back to its value when the run is repeated.
 */
#include "NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

using namespace numtext;

TEST(NumberText, FormatsGeneralFifteenDigits)
{
  // Plain notation serves decimal exponents from -5 to 14, and values outside take the E form.
  // 123456789012345 has exponent 14 and stays as it is, while 1234567890123456 has exponent 15 and
  // is also rounded to fifteen digits, giving 1.23456789012346E15. The product 0.3 * 3 lies just
  // below 0.9 in binary, which the rounding hides.
  struct Case {
    double value;
    const char *text;
  } cases[] = {
      {1.5, "1.5"},
      {0, "0"},
      {-2, "-2"},
      {0.1, "0.1"},
      {1.0 / 3, "0.333333333333333"},
      {0.0001, "0.0001"},
      {0.00001, "0.00001"},
      {0.000001, "1E-6"},
      {1e20, "1E20"},
      {123456789012345, "123456789012345"},
      {1234567890123456, "1.23456789012346E15"},
      {-1.25e-7, "-1.25E-7"},
      {250, "250"},
      {0.3 * 3, "0.9"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(formatFloat(c.value), QString::fromLatin1(c.text)) << c.value;
  // NaN has no text. QString compares null and empty as equal, so this line accepts either.
  EXPECT_EQ(formatFloat(std::nan("")), QString());
  EXPECT_EQ(formatFloat(2.5, u','), QStringLiteral("2,5"));
}

TEST(NumberText, ParsesWithExplicitSeparator)
{
  double v = 0;
  EXPECT_TRUE(tryParseFloat(u"1.5", v));
  EXPECT_EQ(v, 1.5);
  EXPECT_TRUE(tryParseFloat(u" -2,25 ", v, u','));
  EXPECT_EQ(v, -2.25);
  // A failed parse is judged by its return value alone; v is not looked at until the next success.
  EXPECT_FALSE(tryParseFloat(u"2.25", v, u',')); // the other separator is not a number here
  EXPECT_FALSE(tryParseFloat(u"", v));
  EXPECT_FALSE(tryParseFloat(u"1.2.3", v));
  EXPECT_FALSE(tryParseFloat(u"abc", v));
  EXPECT_TRUE(tryParseFloat(u"1E-5", v));
  EXPECT_EQ(v, 1e-5);
  EXPECT_TRUE(tryParseFloat(u"NAN", v));
  EXPECT_TRUE(std::isnan(v));
  // Text that is no number gives the fallback, 0 unless the second argument names another, as NaN
  // does on the next line.
  EXPECT_EQ(readFloat(u"junk"), 0.0);
  EXPECT_TRUE(std::isnan(readFloat(u"", std::nan(""))));
  // Every formatted value reads back exactly as written.
  for (double x : {0.1, 1.0 / 3, 123.456, -9.87654321e-12, 6.02214076e23})
    EXPECT_EQ(readFloat(formatFloat(x)), readFloat(formatFloat(readFloat(formatFloat(x)))));
}

// Whole numbers read as the general parse reads them, also where they stop being exact in a double.
TEST(NumberText, WholeNumbersReadAsTheGeneralParse)
{
  // 9007199254740993 is 2^53 + 1 and has no double of its own, and 18446744073709551617 is 2^64 +
  // 1, one that a 64-bit counter would wrap to 1. Both must round as a general parse rounds them.
  for (const char *text :
       {"0", "007", "10", " 42\t", "999999999999999", "123456789012345", "9007199254740993",
        "1234567890123456789", "18446744073709551617", "99999999999999999999999"}) {
    // None of the texts means -1, so a parse that returned true without storing a result would
    // show.
    double v = -1;
    ASSERT_TRUE(tryParseFloat(QString::fromLatin1(text), v)) << text;
    // strtod skips leading blanks and stops at the tab, so it can take " 42\t" untrimmed.
    EXPECT_EQ(v, std::strtod(text, nullptr)) << text;
    double narrow = -1;
    ASSERT_TRUE(tryParseFloat(std::string_view(text), narrow)) << text;
    EXPECT_EQ(narrow, v) << text;
  }
  double v = 0;
  // Leading digits are not enough: the whole text has to be one number.
  EXPECT_FALSE(tryParseFloat(u"12a", v));
  EXPECT_FALSE(tryParseFloat(u"1 2", v));
}

TEST(NumberText, IntegersAndBooleans)
{
  EXPECT_EQ(readInt(u"42"), 42);
  EXPECT_EQ(readInt(u" -7 "), -7);
  // -1 stands for failure here, whether from a fraction, an empty text or a value beyond 32 bits,
  // so the result alone cannot tell these from a real -1.
  EXPECT_EQ(readInt(u"4.2"), -1);
  EXPECT_EQ(readInt(u""), -1);
  EXPECT_EQ(readInt(u"99999999999"), -1);
  EXPECT_EQ(formatBool(true), QStringLiteral("-1"));
  EXPECT_EQ(formatBool(false), QStringLiteral("0"));
  EXPECT_TRUE(readBool(u"-1"));
  EXPECT_TRUE(readBool(u"1"));
  EXPECT_TRUE(readBool(u"True"));
  EXPECT_FALSE(readBool(u"0"));
  // The second argument is true and the answer still false, which shows that the word is
  // recognised rather than replaced by a fallback.
  EXPECT_FALSE(readBool(u"False", true));
}

TEST(NumberText, FixedAndRounding)
{
  EXPECT_EQ(formatFixed(150, 2), QStringLiteral("150.00"));
  // The value rounds to zero and must lose its sign too, where printf would write -0.00.
  EXPECT_EQ(formatFixed(-0.001, 2), QStringLiteral("0.00"));
  // Ties go to the even neighbour: 2.5 gives 2 but 3.5 gives 4. 1.125 is exact in binary and so a
  // true tie at two decimals, 112.5 hundredths becoming 112.
  EXPECT_EQ(roundHalfEven(2.5), 2.0);
  EXPECT_EQ(roundHalfEven(-2.5), -2.0);
  EXPECT_EQ(roundHalfEven(3.5), 4.0);
  EXPECT_DOUBLE_EQ(roundHalfEven(1.125, 2), 1.12);
  EXPECT_TRUE(sameValue(1.0, 1.0 + 1e-13));
  EXPECT_FALSE(sameValue(1.0, 1.0001));
}

namespace
{

// The general format built the slow, obvious way: printf's correctly rounded 15 digits.
QString referenceGeneral(double v)
{
  // Negative zero also compares equal to 0, so it gets no minus sign.
  if (v == 0)
    return QStringLiteral("0");
  char buf[64];
  // One digit before the point and fourteen after it make fifteen. The sign is left out here and
  // put back later, so 250 gives 2.50000000000000e+02.
  std::snprintf(buf, sizeof buf, "%.14e", std::fabs(v));
  std::string digits;
  const char *e = std::strchr(buf, 'e');
  for (const char *c = buf; c != e; ++c)
    if (*c != '.')
      digits.push_back(*c);
  // The exponent is taken after rounding: 999999999999999.9 prints as 1.00000000000000e+15 and
  // therefore goes to the E form.
  const int exponent = std::atoi(e + 1);
  while (digits.size() > 1 && digits.back() == '0')
    digits.pop_back();
  std::string out = v < 0 ? "-" : "";
  if (exponent < 15 && exponent >= -5) {
    if (exponent < 0) {
      // For 0.00001 the exponent is -5, so four zeros stand between the point and the digit 1.
      out += "0." + std::string(size_t(-exponent - 1), '0') + digits;
    } else if (digits.size() <= size_t(exponent) + 1) {
      // 250 leaves the digits 25 with exponent 2; three integer places are needed, so one zero is
      // put back.
      out += digits + std::string(size_t(exponent) + 1 - digits.size(), '0');
    } else {
      out += digits.substr(0, size_t(exponent) + 1) + "." + digits.substr(size_t(exponent) + 1);
    }
  } else {
    out += digits.substr(0, 1);
    if (digits.size() > 1)
      out += "." + digits.substr(1);
    // to_string writes neither a plus sign nor padding, giving E20 where printf has e+20.
    out += "E" + std::to_string(exponent);
  }
  return QString::fromStdString(out);
}

} // namespace

TEST(NumberText, GeneralFormatMatchesPrintfRoundingOnManyValues)
{
  std::mt19937_64 rng(11);
  std::uniform_int_distribution<int> decimals(0, 6);
  std::uniform_real_distribution<double> plain(-1000, 1000);
  for (int i = 0; i < 200000; ++i) {
    double v;
    switch (i % 3) {
    case 0: { // arbitrary bit patterns: every magnitude, 17-digit shortest forms
      // Copying the bits makes any double possible. About one pattern in 2048 is NaN or infinite
      // and is skipped, since referenceGeneral handles finite values.
      const uint64_t bits = rng();
      std::memcpy(&v, &bits, sizeof v);
      if (!std::isfinite(v))
        continue;
      break;
    }
    case 1: { // readings as instruments give them
      const double scale = std::pow(10.0, decimals(rng));
      v = std::round(plain(rng) * scale) / scale;
      break;
    }
    default: // sums that leave binary noise in the last digits
      v = plain(rng) * 0.1 + 0.2;
    }
    ASSERT_EQ(formatFloat(v), referenceGeneral(v)) << v;
  }
}

// The writer takes a shorter way for readings exact at a few decimals; a million readings of
// every kind must come out as the plain formatting above writes them.
TEST(NumberText, FastWriterMatchesPlainFormattingOnAMillionReadings)
{
  // Besides zeros and extremes, the list holds both sides of limits: 999999999999999 stays plain
  // and 1e15 becomes 1E15. The double just below 1e-5 rounds up to 0.00001, while 9.99999e-6 keeps
  // its E form.
  const double specials[] = {std::nan(""),
                             -0.0,
                             0.0,
                             1e-300,
                             -1e-300,
                             1e300,
                             -1e300,
                             std::numeric_limits<double>::denorm_min(),
                             std::numeric_limits<double>::max(),
                             std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(),
                             1e-5,
                             std::nextafter(1e-5, 0.0),
                             std::nextafter(1e-5, 1.0),
                             9.99999e-6,
                             1e9,
                             std::nextafter(1e9, 0.0),
                             999999999.999999,
                             123456789.123456,
                             0.000015,
                             0.1 + 0.2,
                             100000000000000.0,
                             999999999999999.0,
                             1e15};
  std::mt19937_64 rng(29);
  std::uniform_int_distribution<int> decimals(0, 8);
  std::uniform_int_distribution<int> magnitude(-7, 16);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  char text[FloatTextCapacity];
  for (int i = 0; i < 1000000; ++i) {
    double v;
    switch (i % 5) {
    case 0: // readings at a few decimals, of every size a channel holds
    case 1: {
      const double scale = std::pow(10.0, decimals(rng));
      v = std::round(unit(rng) * std::pow(10.0, magnitude(rng)) * scale) / scale;
      break;
    }
    case 2: { // values at 15 significant digits
      char buf[64];
      std::snprintf(buf, sizeof buf, "%.14e", unit(rng) * std::pow(10.0, magnitude(rng)));
      v = std::strtod(buf, nullptr);
      break;
    }
    case 3: { // any bit pattern
      const uint64_t bits = rng();
      std::memcpy(&v, &bits, sizeof v);
      break;
    }
    default:
      // i / 5 grows by one at each visit to this branch, so the special values are taken in turn.
      v = specials[size_t(i / 5) % std::size(specials)];
    }
    // NaN and the infinities must be sorted out first: printf writes them without the exponent
    // mark that referenceGeneral searches for.
    const QString expected = std::isnan(v)   ? QString()
                             : std::isinf(v) ? QString::fromLatin1(v > 0 ? "INF" : "-INF")
                                             : referenceGeneral(v);
    // The text is taken by the returned length, so nothing here depends on a terminating zero.
    const int n = formatFloatAscii(v, text);
    ASSERT_EQ(QString::fromLatin1(text, n), expected) << i << ' ' << v;
  }
}
