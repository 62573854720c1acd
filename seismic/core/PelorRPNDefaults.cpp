/*
 * Fills the table of built-in formula functions and constants and answers name lookups in it. The
 * constructor registers one callable under each of its spellings; in these callables p[0] is the
 * last argument and p[-1] the one before it. Functions that work on integers convert through
 * toInt64 and raise ERPNError when a value does not fit, while the real-valued ones mostly let NaN
 * or infinity from the maths library pass through as the result. The random functions draw from
 * one shared generator, which Seed restarts. After construction the lookups only read the table.
 */
#include "PelorRPNDefaults.h"

#include <chrono>
#include <cmath>
#include <limits>
#include <random>

namespace
{

// Long double, so that the angle conversions and ARCCOTAN are computed in that type and rounded to
// double only at the end.
constexpr long double Pi = 3.1415926535897932385L;
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();
// From here on the product of 2 × 3 × ... × n is infinite in doubles; going on would only spin.
constexpr int FactorialLimit = 171;

// The first call constructs and seeds the generator; later calls return the same object, so each
// draw advances the sequence for all random functions.
std::mt19937_64 &generator()
{
  static std::mt19937_64 gen(uint64_t(std::chrono::system_clock::now().time_since_epoch().count()));
  return gen;
}

double uniform()
{
  // The top 53 bits scaled into [0, 1): every value is a double, and 1 itself never comes out.
  return double(generator()() >> 11) * 0x1.0p-53;
}

// Halves go to the even neighbour, as the floating-point unit rounds by default.
double roundEven(double v)
{
  // So 2.5 gives 2 and 3.5 gives 4. nearbyint obeys the current rounding mode, so changing that
  // mode would change ROUND, MROUND, DIV and the others that come through here.
  return std::nearbyint(v);
}

// A double outside the range of 64-bit integers (or NaN) has no integer value; converting it would be
// undefined, so the function fails instead.
int64_t toInt64(double v, const char *function)
{
  // Written as a negated range test because NaN fails both comparisons and so lands in the throw.
  // The upper bound is excluded: 2^63 is a double but one more than the largest int64_t.
  if (!(v >= -9223372036854775808.0 && v < 9223372036854775808.0))
    throw ERPNError(QStringLiteral("%1: %2 is no 64-bit integer").arg(QLatin1String(function)).arg(v));
  // The cast drops any fraction, so callers round or truncate first, whichever their function
  // calls for.
  return int64_t(v);
}

// Negates in unsigned arithmetic, since the lowest integer has no positive int64_t counterpart; it
// gives 2^63 here.
uint64_t absU(int64_t v)
{
  return v < 0 ? uint64_t(0) - uint64_t(v) : uint64_t(v);
}

// Euclid's algorithm: for 12 and 18 the pair goes (18, 12), (12, 6), (6, 0) and 6 is returned.
// With one argument zero the result is the other, and two zeros give 0.
uint64_t gcd(uint64_t a, uint64_t b)
{
  while (b != 0) {
    const uint64_t r = a % b;
    a = b;
    b = r;
  }
  return a;
}

// The argument is rounded first, so 4.6 counts as 5 and gives 120. NaN and negative values give
// NaN; the early exit at the limit also ends the loop for an infinite argument.
double factorial(double a)
{
  const double n = roundEven(a);
  if (std::isnan(n) || n < 0)
    return NaN;
  double result = 1;
  for (int i = 2; i <= n; ++i) {
    if (i >= FactorialLimit)
      return Inf;
    result *= i;
  }
  return result;
}

// Serves both DIV and MOD on arguments rounded to integers. Division truncates toward zero and the
// remainder takes the dividend's sign: -7 and 2 give -3 and -1.
double divide(const double *p, bool remainder)
{
  const int64_t a = toInt64(roundEven(p[-1]), remainder ? "MOD" : "DIV");
  const int64_t b = toInt64(roundEven(p[0]), remainder ? "MOD" : "DIV");
  if (b == 0)
    throw ERPNError(QStringLiteral("Division by zero"));
  // The one quotient that overflows: the lowest integer by -1.
  if (b == -1)
    return remainder ? 0.0 : -double(a);
  return remainder ? double(a % b) : double(a / b);
}

// Uniform over 0 to n - 1. Zero is handled apart because n - 1 would wrap to the largest 64-bit
// value.
uint64_t randomBelow(uint64_t n)
{
  if (n == 0)
    return 0;
  return std::uniform_int_distribution<uint64_t>(0, n - 1)(generator());
}

// Gives from up to to - 1, or the bound itself when both are equal: 1 and 6 yield 1 to 5. The span
// is taken in unsigned arithmetic because it can exceed the int64_t range.
double randomRange(int64_t from, int64_t to)
{
  if (from > to)
    std::swap(from, to);
  return double(int64_t(uint64_t(from) + randomBelow(uint64_t(to) - uint64_t(from))));
}

} // namespace

void TRPNDefaults::Seed(uint64_t seed)
{
  generator().seed(seed);
}

void TRPNDefaults::group(const char *name)
{
  m_list << QLatin1Char('[') + QLatin1String(name) + QLatin1Char(']');
}

// Each alias gets its own table entry and list line. Names must be given in upper case, because
// GetFunction raises only the name it looks for, and opCount must cover every argument the
// callable reads.
void TRPNDefaults::add(std::initializer_list<const char *> names, int32_t opCount, TRPNFunction function)
{
  for (const char *name : names) {
    m_functions.push_back({opCount, QLatin1String(name), function});
    m_list << QLatin1String(name);
  }
}

TRPNDefaults::TRPNDefaults()
{
  // Seeds the generator while the table is built rather than at the first random draw.
  generator();
  using P = const double *;

  group("Random Generated Numbers");
  add({"RANDOM"}, 1, [](P p) { return uniform() * p[0]; });
  // The limit is truncated, so 6.9 yields 0 to 5; a limit below 1 gives 0.
  add({"IRANDOM"}, 1, [](P p) {
    const int64_t n = toInt64(std::trunc(p[0]), "IRANDOM");
    return n <= 0 ? 0.0 : double(randomBelow(uint64_t(n)));
  });
  add({"RANDOMRANGE"}, 2, [](P p) { return p[-1] + uniform() * (p[0] - p[-1]); });
  add({"IRANDOMRANGE"}, 2, [](P p) {
    return randomRange(toInt64(std::trunc(p[-1]), "IRANDOMRANGE"), toInt64(std::trunc(p[0]), "IRANDOMRANGE"));
  });
  add({"RANDOMG"}, 2, [](P p) {
    static thread_local std::normal_distribution<double> normal(0.0, 1.0);
    return p[-1] + p[0] * normal(generator());
  });

  group("Integer Number Functions");
  add({"ROUND"}, 1, [](P p) { return roundEven(p[0]); });
  // The second argument is the power of ten to round to: 1234.567 with -2 gives 1234.57, with 2
  // gives 1200. The factor is 10 to the absolute value, since negative powers of ten have no exact
  // binary form.
  add({"ROUNDTO"}, 2, [](P p) {
    const double digits = roundEven(p[0]);
    if (!(digits >= -20 && digits <= 20))
      throw ERPNError(QStringLiteral("Invalid number of digits (%1)").arg(digits));
    const long double factor = std::pow(10.0L, std::abs(int(digits)));
    const long double a = p[-1];
    return double(digits < 0 ? std::nearbyint(a * factor) / factor : std::nearbyint(a / factor) * factor);
  });
  // Rounds the quotient, then scales back: 7.5 to a multiple of 5 goes 1.5, 2, 10.
  add({"MROUND"}, 2, [](P p) { return roundEven(p[-1] / p[0]) * p[0]; });
  add({"TRUNC"}, 1, [](P p) { return std::trunc(p[0]); });
  add({"CEIL"}, 1, [](P p) { return std::ceil(p[0]); });
  add({"FLOOR"}, 1, [](P p) { return std::floor(p[0]); });
  // Truncates toward zero, unlike FLOOR: -2.5 gives -2 here and -3 there.
  add({"INT"}, 1, [](P p) { return std::trunc(p[0]); });
  add({"FRAC"}, 1, [](P p) { return p[0] - std::trunc(p[0]); });
  add({"ABS"}, 1, [](P p) { return std::fabs(p[0]); });
  add({"SIGN"}, 1, [](P p) { return std::isnan(p[0]) ? NaN : p[0] > 0 ? 1.0 : p[0] < 0 ? -1.0 : 0.0; });
  add({"DIV", "QUOTIENT"}, 2, [](P p) { return divide(p, false); });
  add({"MOD", "MODULO"}, 2, [](P p) { return divide(p, true); });

  group("Special Functions");
  add({"MIN"}, 2, [](P p) { return p[-1] < p[0] ? p[-1] : p[0]; });
  add({"MAX"}, 2, [](P p) { return p[-1] > p[0] ? p[-1] : p[0]; });
  add({"GCD", "GCF", "HCF"}, 2, [](P p) {
    return double(gcd(absU(toInt64(roundEven(p[-1]), "GCD")), absU(toInt64(roundEven(p[0]), "GCD"))));
  });
  add({"LCM"}, 2, [](P p) {
    const uint64_t a = absU(toInt64(roundEven(p[-1]), "LCM"));
    const uint64_t b = absU(toInt64(roundEven(p[0]), "LCM"));
    if (a == 0 || b == 0)
      return 0.0;
    // In doubles, so that a multiple beyond 64 bits comes out approximate instead of wrapped.
    return double(a / gcd(a, b)) * double(b);
  });

  group("Standard Functions");
  add({"SQR"}, 1, [](P p) { return p[0] * p[0]; });
  add({"SQRT"}, 1, [](P p) { return std::sqrt(p[0]); });
  add({"HYPOT"}, 2, [](P p) { return std::sqrt(p[-1] * p[-1] + p[0] * p[0]); });
  add({"POWER"}, 2, [](P p) { return std::pow(p[-1], p[0]); });
  add({"FACT", "FACTORIAL"}, 1, [](P p) { return factorial(p[0]); });

  group("Convert Functions");
  add({"DEGTORAD", "DEG2RAD"}, 1, [](P p) { return double(p[0] * Pi / 180); });
  add({"RADTODEG", "RAD2DEG"}, 1, [](P p) { return double(p[0] * 180 / Pi); });

  group("Trigonometric Functions");
  add({"SIN"}, 1, [](P p) { return std::sin(p[0]); });
  add({"COS"}, 1, [](P p) { return std::cos(p[0]); });
  add({"TAN", "TG"}, 1, [](P p) { return std::tan(p[0]); });
  add({"COTAN", "CTG"}, 1, [](P p) { return 1 / std::tan(p[0]); });
  add({"SEC", "SECANT"}, 1, [](P p) { return 1 / std::cos(p[0]); });
  add({"COSEC", "COSECANT", "CSC"}, 1, [](P p) { return 1 / std::sin(p[0]); });

  group("Inverse Trigonometric Functions");
  add({"ARCSIN", "ASIN"}, 1, [](P p) { return std::asin(p[0]); });
  add({"ARCCOS", "ACOS"}, 1, [](P p) { return std::acos(p[0]); });
  add({"ARCTAN", "ATAN", "ARCTG", "ATG"}, 1, [](P p) { return std::atan(p[0]); });
  // Shifting the arctangent by half of Pi keeps the result between 0 and Pi: 1 gives Pi/4 and -1
  // gives 3*Pi/4.
  add({"ARCCOTAN", "ACOTAN", "ARCCTG", "ACTG"}, 1, [](P p) { return double(std::atan(-p[0]) + Pi / 2); });
  add({"ARCSEC", "ASEC", "ARCSECANT", "ASECANT"}, 1,
      [](P p) { return p[0] == 0 ? Inf : std::acos(1 / p[0]); });
  add({"ARCCOSEC", "ACOSEC", "ARCCOSECANT", "ACOSECANT", "ARCCSC", "ACSC"}, 1,
      [](P p) { return p[0] == 0 ? Inf : std::asin(1 / p[0]); });
  add({"ARCTAN2", "ATAN2", "ARCTG2", "ATG2"}, 2, [](P p) { return std::atan2(p[-1], p[0]); });

  group("Hyperbolc Functions");
  add({"SINH"}, 1, [](P p) { return std::sinh(p[0]); });
  add({"COSH"}, 1, [](P p) { return std::cosh(p[0]); });
  add({"TANH", "TGH"}, 1, [](P p) { return std::tanh(p[0]); });
  add({"COTANH", "CTGH"}, 1, [](P p) { return 1 / std::tanh(p[0]); });
  add({"SECH", "SECANTH"}, 1, [](P p) { return 1 / std::cosh(p[0]); });
  add({"COSECH", "COSECANTH", "CSCH"}, 1, [](P p) { return 1 / std::sinh(p[0]); });

  group("Inverse Hyperbolc Functions");
  add({"ARSINH", "ASINH"}, 1, [](P p) { return std::asinh(p[0]); });
  add({"ARCOSH", "ACOSH"}, 1, [](P p) { return std::acosh(p[0]); });
  add({"ARTANH", "ATANH", "ARTGH", "ATGH"}, 1, [](P p) { return std::atanh(p[0]); });
  // The poles at 1 and -1 are answered directly. Between them the quotient is negative and the
  // logarithm gives NaN.
  add({"ARCOTANH", "ACOTANH", "ARCTGH", "ACTGH"}, 1, [](P p) {
    const double a = p[0];
    return a == 1 ? Inf : a == -1 ? -Inf : 0.5 * std::log((a + 1) / (a - 1));
  });
  add({"ARSECH", "ASECH", "ARSECANTH", "ASECANTH"}, 1, [](P p) {
    const double a = p[0];
    return a == 0 ? Inf : a == 1 ? 0.0 : std::log((1 + std::sqrt(1 - a * a)) / a);
  });
  add({"ARCOSECH", "ACOSECH", "ARCOSECANTH", "ACOSECANTH", "ARCSCH", "ACSCH"}, 1,
      [](P p) { return std::log((std::sqrt(p[0] * p[0] + 1) + 1) / p[0]); });

  group("Logarithm Functions");
  add({"EXP"}, 1, [](P p) { return std::exp(p[0]); });
  add({"LN"}, 1, [](P p) { return std::log(p[0]); });
  add({"LOG10", "LG"}, 1, [](P p) { return std::log10(p[0]); });
  add({"LOG2"}, 1, [](P p) { return std::log2(p[0]); });
  // The base comes first: LOG(2, 8) is 3 / 1 = 3.
  add({"LOG"}, 2, [](P p) { return std::log2(p[0]) / std::log2(p[-1]); });

  m_functions.shrink_to_fit();
}

// A linear search that leaves aFunction untouched on -1. On a match Fact is reset too, so a
// structure used before carries no old factor over.
int TRPNDefaults::GetFunction(const QString &functionName, TRPNFunctionInfo &aFunction) const
{
  const QString name = functionName.toUpper();
  for (const TFunctionEntry &f : m_functions) {
    if (f.FunctionName == name) {
      aFunction.OpCount = f.OpCount;
      aFunction.RPNFunction = f.FunctionPointer;
      aFunction.Fact = 1.0;
      return 0;
    }
  }
  return -1;
}

// NULL yields NaN, which then spreads through ordinary arithmetic. An unknown name leaves
// aConstant as it was.
int TRPNDefaults::GetConstant(const QString &constantName, double &aConstant) const
{
  const QString name = constantName.toUpper();
  if (name == u"PI")
    aConstant = 3.141592653589793;
  else if (name == u"E")
    aConstant = 2.71828182845905;
  else if (name == u"NULL")
    aConstant = NaN;
  else
    return -1;
  return 0;
}

TRPNDefaults &RPNDefaults()
{
  static TRPNDefaults defaults;
  return defaults;
}
