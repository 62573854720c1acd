/*
 * Computes the built-in functions that a formula can call: mathematics, rounding, text, number
 * bases and the time value of money. FindIntrinsicFunction turns a name into a new call object
 * through a static table of names, operand counts and creators. Evaluation then runs through
 * GetValue, which fetches its operands by position and wraps the result in a MathValue; some
 * functions also offer EvalNumber, a shorter path on plain doubles. Input that a function refuses
 * here is reported by throwing ExceptionMath. The helpers at the top hold the arithmetic and keep
 * no state.
 */
#include "IntrinsicFunctions.h"

#include "ConvertNumberBase.h"
#include "NumberText.h"

#include <QHash>
#include <QRandomGenerator>
#include <cmath>
#include <limits>
#include <numbers>

namespace
{

MathValue real(double d)
{
  return MathValue::fromReal(d);
}

MathValue text(const QString &s)
{
  return MathValue::fromString(s);
}

// Ceil, Floor, Round and Trunc give 32-bit integers; anything else has no integer form.
MathValue int32Result(double d)
{
  // The test is negated so that NaN, which fails both comparisons, is refused too. It has to
  // precede the cast, which is undefined for a double outside the 32-bit range.
  if (!(d >= -2147483648.0 && d <= 2147483647.0))
    throw ExceptionMath(
        QStringLiteral("Value %1 is outside the integer range.").arg(MathValue::formatReal(d)));
  return MathValue::fromInt(std::int32_t(d));
}

// Blanks are the code units up to 32, so tabs, line ends and other control characters go as well,
// while a no-break space (160) stays.
QString trimmedLeft(const QString &s)
{
  qsizetype i = 0;
  while (i < s.size() && s[i].unicode() <= 32)
    ++i;
  return s.mid(i);
}

QString trimmedRight(const QString &s)
{
  qsizetype n = s.size();
  while (n > 0 && s[n - 1].unicode() <= 32)
    --n;
  return s.left(n);
}

// Changes only the 26 ASCII letters by their fixed distance of 32; "ä" or "É" passes through
// unchanged, whatever the locale.
QString asciiCase(QString s, bool upper)
{
  for (QChar &c : s) {
    const char16_t u = c.unicode();
    if (upper && u >= u'a' && u <= u'z')
      c = QChar(char16_t(u - 32));
    else if (!upper && u >= u'A' && u <= u'Z')
      c = QChar(char16_t(u + 32));
  }
  return s;
}

// Reduces a number base to one byte: 16 stays 16, 258 becomes 2 and -1 becomes 255. Going through
// unsigned makes the negative case well defined.
std::uint8_t lowByte(std::int32_t v)
{
  return std::uint8_t(std::uint32_t(v) & 0xFFu);
}

// ---- time value of money -----------------------------------------------------------------------

[[noreturn]] void financialError(const char *name)
{
  // The message is just the name of the failing function.
  throw ExceptionMath(QString::fromLatin1(name));
}

// The value that n payments of 1 have grown to at the end. With r = 0.1 and n = 2 it is (1.21 - 1)
// / 0.1 = 2.1; with t = 1, payments at the start of each period, every payment earns one period
// more and it is 2.31.
double annuityFactor(double r, int n, int t)
{
  double a;
  if (r == 0)
    a = n;
  else if (std::fabs(r) < 6.1e-5)
    a = n * (1 + r * (n - 1) / 2);
  else
    a = (std::pow(1 + r, n) - 1) / r;
  return t == 1 ? a * (1 + r) : a;
}

// Keeps 1 + r positive, which the powers and the logarithm of the callers need.
void checkRate(double r, const char *name)
{
  if (r <= -1)
    financialError(name);
}

// Money paid out is negative and money received positive. With r = 0.1, n = 2 and no payments, a
// pv of -100 gives 121; payments of -100 with pv 0 give 210.
double futureValue(double r, int n, double pmt, double pv, int t)
{
  checkRate(r, "FutureValue");
  const double q = std::pow(1 + r, n);
  if (q > 1e16)
    financialError("FutureValue");
  return -pmt * annuityFactor(r, n, t) - pv * q;
}

// Solves the same balance as futureValue for pv: with r = 0.1, n = 2, no payments and fv = -121
// the result is 121 / 1.21 = 100.
double presentValue(double r, int n, double pmt, double fv, int t)
{
  checkRate(r, "PresentValue");
  const double q = std::pow(1 + r, n);
  if (q > 1e16)
    return -pmt * (t == 1 ? 1 + r : 1) / r; // the annuity alone remains when q grows without bound
  return (-pmt * annuityFactor(r, n, t) - fv) / q;
}

double payment(double r, int n, double pv, double fv, int t)
{
  checkRate(r, "Payment");
  const double q = std::pow(1 + r, n);
  // For a huge q the final value no longer matters and q cancels out, leaving the payment that
  // just covers the interest. This also avoids dividing one overflowing number by another.
  if (q > 1e16)
    return -pv * r / (1 + r * t);
  return (-pv * q - fv) / annuityFactor(r, n, t);
}

double numberOfPeriods(double r, double pmt, double pv, double fv, int t)
{
  checkRate(r, "NumberOfPeriods");
  // What the balance changes by in the first period: payment plus interest. At zero the debt never
  // moves, so no number of periods exists.
  const double g = pmt * (1 + r * t) + pv * r;
  if (g == 0)
    financialError("NumberOfPeriods");
  // Without noticeable interest the balance moves in equal steps. The general form would divide by
  // log(1 + r), which is 0 for r = 0.
  if (std::fabs(r) < 6.1e-5)
    return -(fv + pv) / g;
  // This is (1 + r) to the power sought. With r = 0.1, pmt = 0, pv = -100 and fv = 121, g is -10
  // and arg is 1.21, so the logarithms give 2 periods. The negated test below also catches NaN.
  const double arg = 1 + r * -(fv + pv) / g;
  if (!(arg > 0))
    financialError("NumberOfPeriods");
  return std::log(arg) / std::log(1 + r);
}

// The interest share of the payment in period p, counted from 1; periodPayment gives the repayment
// share, and the two add up to payment. With r = 0.1, n = 2, pv = 100, fv = 0 and t = 0, period 1
// has interest -100 * 0.21 / 2.1 = -10.
double interestPayment(double r, int p, int n, double pv, double fv, int t)
{
  checkRate(r, "InterestPayment");
  if (p < 1 || p > n)
    financialError("InterestPayment");
  const double q = std::pow(1 + r, n);
  const double c = std::pow(1 + r, p - 1);
  return (fv * (c - 1) - pv * (q - c)) / annuityFactor(r, n, t);
}

double periodPayment(double r, int p, int n, double pv, double fv, int t)
{
  checkRate(r, "PeriodPayment");
  if (p < 1 || p > n)
    financialError("PeriodPayment");
  // The repayment share grows by the factor 1 + r each period. In the loan example of
  // interestPayment it is -100 / 2.1 = -47.62 in period 1, which with the interest of -10 makes
  // the payment of -57.62.
  const double c = std::pow(1 + r, p - 1);
  return -(pv + fv) * c / annuityFactor(r, n, t);
}

// The balance after n periods at rate r; the rate sought makes it zero.
double balance(double r, int n, double pmt, double pv, double fv, int t)
{
  // Zero of this function is the condition that the closed forms above solve for one unknown; the
  // rate has no such closed form, so interestRate searches for it.
  return pv * std::pow(1 + r, n) + pmt * annuityFactor(r, n, t) + fv;
}

double interestRate(int n, double pmt, double pv, double fv, int t)
{
  if (n < 1)
    financialError("InterestRate");
  // Money that only goes one way admits no rate.
  const bool anyPositive = pmt > 0 || pv > 0 || fv > 0;
  const bool anyNegative = pmt < 0 || pv < 0 || fv < 0;
  if (!anyPositive || !anyNegative)
    financialError("InterestRate");
  // Newton's method from a first guess of 10 percent. Success returns from inside the loop; a flat
  // or non-finite slope, a step to -1 or below, or 15 steps without settling end in the error
  // after it.
  double r = 0.1;
  for (int step = 0; step < 15; ++step) {
    const double f = balance(r, n, pmt, pv, fv, t);
    // The slope is a central difference. The lower limit keeps h from vanishing when the rate
    // itself is near 0, where the division by 2h would fail.
    const double h = std::max(1e-7, std::fabs(r) * 1e-6);
    const double slope = (balance(r + h, n, pmt, pv, fv, t) - balance(r - h, n, pmt, pv, fv, t)) / (2 * h);
    if (slope == 0 || !std::isfinite(slope))
      break;
    const double next = r - f / slope;
    if (!std::isfinite(next) || next <= -1)
      break;
    // The tolerance is absolute for rates up to 1 and relative above, so that large rates can
    // settle too.
    if (std::fabs(next - r) < 1e-12 * std::max(1.0, std::fabs(r)))
      return next;
    r = next;
  }
  financialError("InterestRate");
}

double slnDepreciation(double cost, double salvage, int life)
{
  if (life < 1)
    financialError("SLNDepreciation");
  return (cost - salvage) / life;
}

// The yearly share falls in proportion to the periods left. Cost 1000, salvage 100 and life 5 give
// 2 * 900 * 5 / 30 = 300 in period 1 and 60 in period 5. The product in the divisor is formed in
// double because a long life would overflow an int.
double sydDepreciation(double cost, double salvage, int life, int period)
{
  if (period < 1 || period > life || salvage >= cost)
    return 0;
  return 2 * (cost - salvage) * (life - period + 1) / (double(life) * (double(life) + 1));
}

double doubleDecliningBalance(double cost, double salvage, int life, int period)
{
  if (period < 1 || period > life || life < 1 || salvage >= cost)
    return 0;
  // With a life of 1 or 2 the rate 2 / life is at least 1, so everything above the salvage value
  // goes in the first period.
  if (life <= 2)
    return period == 1 ? cost - salvage : 0;
  // The book value before this period, found directly instead of by looping over earlier periods.
  // For cost 1000, salvage 100 and life 5, period 1 gives 400 and period 5 starts at 129.6.
  const double bookValue = cost * std::pow(1 - 2.0 / life, period - 1);
  const double depreciation = 2.0 / life * bookValue;
  // Never writes off below the salvage value: in period 5 of that example 51.84 is cut to 129.6 -
  // 100 = 29.6. Once the book value is under the salvage value the result is 0.
  return std::max(0.0, std::min(depreciation, bookValue - salvage));
}

// Gives each class a plain function with one common signature, so that its address can stand in
// the table.
template <class T> std::unique_ptr<TMIntrinsicFunctionCall> create()
{
  return std::make_unique<T>();
}

} // namespace

// The short form is readable call syntax, with empty brackets when there are no operands; the
// detailed form is left to the base class.
QString TMIntrinsicFunctionCall::Dump(TDumpFormat format) const
{
  if (format & dfDetailed)
    return TMOperator::Dump(format);
  QStringList parts;
  for (const auto &o : Operands)
    parts << o->Dump(format);
  return FuncName() + QLatin1Char('(') + parts.join(QLatin1Char(',')) + QLatin1Char(')');
}

// Lists the offending operands with two decimals, joined by "or": operands 2 and 3 give "Value
// can't be 2.00 or 3.00". It does not return.
void TMIntrinsicFunctionCall::RaiseRangeError(std::initializer_list<MathValue> operands) const
{
  QString message = QStringLiteral("Error in function %1. Value can't be ").arg(FuncName());
  bool first = true;
  for (const MathValue &v : operands) {
    if (!first)
      message += QStringLiteral(" or ");
    first = false;
    message += numtext::formatFixed(v.toReal(), 2, u'.');
  }
  throw ExceptionMath(message);
}

// Defines EvalNumber for a function of one number, with Expr written in terms of x. False means
// that no number could be had this way, and then out is not set. Guarded plays no part here: Sqrt
// of -1 puts NaN in out and returns true. isReal is overwritten last because evaluating the
// operand may have set it otherwise.
#define TM_REAL_EVAL(Name, Expr)                                                                             \
  bool TM##Name::EvalNumber(double &out, bool &isReal)                                                       \
  {                                                                                                          \
    double x;                                                                                                \
    if (Operands.size() != 1 || !Operands[0]->EvalNumber(x, isReal))                                         \
      return false;                                                                                          \
    out = Expr;                                                                                              \
    isReal = true;                                                                                           \
    return true;                                                                                             \
  }

TM_REAL_EVAL(Abs, std::fabs(x))
TM_REAL_EVAL(Sqr, x *x)
TM_REAL_EVAL(Sqrt, std::sqrt(x))
TM_REAL_EVAL(Exp, std::exp(x))
TM_REAL_EVAL(Ln, std::log(x))
TM_REAL_EVAL(Log10, std::log10(x))
TM_REAL_EVAL(Sin, std::sin(x))
TM_REAL_EVAL(Cos, std::cos(x))
TM_REAL_EVAL(Tan, std::tan(x))

#undef TM_REAL_EVAL

// ---- arithmetic and trigonometry ---------------------------------------------------------------

MathValue TMAbs::GetValue()
{
  return real(std::fabs(RealOperand(0)));
}
MathValue TMArcCos::GetValue()
{
  // The operand is fetched before Guarded is called, so it can be handed over beside the
  // calculation that uses it. The functions below that call Guarded follow the same pattern.
  const MathValue x = GetOperandValues(0);
  return Guarded({x}, [&] { return real(std::acos(x.toReal())); });
}
MathValue TMArcCosh::GetValue()
{
  const MathValue x = GetOperandValues(0);
  return Guarded({x}, [&] { return real(std::acosh(x.toReal())); });
}
MathValue TMArcSin::GetValue()
{
  const MathValue x = GetOperandValues(0);
  return Guarded({x}, [&] { return real(std::asin(x.toReal())); });
}
MathValue TMArcSinh::GetValue()
{
  const MathValue x = GetOperandValues(0);
  return Guarded({x}, [&] { return real(std::asinh(x.toReal())); });
}
MathValue TMArcTan::GetValue()
{
  const MathValue x = GetOperandValues(0);
  return Guarded({x}, [&] { return real(std::atan(x.toReal())); });
}
MathValue TMArcTan2::GetValue()
{
  // The y operand comes first, as in std::atan2, and the signs of both choose the quadrant: y = 1
  // and x = -1 give three quarters of pi.
  const MathValue y = GetOperandValues(0), x = GetOperandValues(1);
  return Guarded({y, x}, [&] { return real(std::atan2(y.toReal(), x.toReal())); });
}
MathValue TMArcTanh::GetValue()
{
  const MathValue x = GetOperandValues(0);
  return Guarded({x}, [&] { return real(std::atanh(x.toReal())); });
}
MathValue TMCos::GetValue()
{
  return real(std::cos(RealOperand(0)));
}
MathValue TMCosh::GetValue()
{
  return real(std::cosh(RealOperand(0)));
}
MathValue TMCotan::GetValue()
{
  const MathValue x = GetOperandValues(0);
  return Guarded({x}, [&] { return real(1.0 / std::tan(x.toReal())); });
}
MathValue TMSin::GetValue()
{
  return real(std::sin(RealOperand(0)));
}
MathValue TMSinh::GetValue()
{
  return real(std::sinh(RealOperand(0)));
}
MathValue TMTan::GetValue()
{
  const MathValue x = GetOperandValues(0);
  return Guarded({x}, [&] { return real(std::tan(x.toReal())); });
}
MathValue TMTanh::GetValue()
{
  const MathValue x = GetOperandValues(0);
  return Guarded({x}, [&] { return real(std::tanh(x.toReal())); });
}
MathValue TMExp::GetValue()
{
  const MathValue x = GetOperandValues(0);
  return Guarded({x}, [&] { return real(std::exp(x.toReal())); });
}
MathValue TMHypot::GetValue()
{
  const MathValue x = GetOperandValues(0), y = GetOperandValues(1);
  return Guarded({x, y}, [&] { return real(std::hypot(x.toReal(), y.toReal())); });
}
MathValue TMLdexp::GetValue()
{
  // Multiplies x by a power of two: 3 and 4 give 48.
  const MathValue x = GetOperandValues(0), p = GetOperandValues(1);
  return Guarded({x, p}, [&] { return real(std::ldexp(x.toReal(), p.toInt32())); });
}
MathValue TMLn::GetValue()
{
  const MathValue x = GetOperandValues(0);
  return Guarded({x}, [&] { return real(std::log(x.toReal())); });
}
MathValue TMLnXP1::GetValue()
{
  // log1p keeps the digits of a very small x that would be lost in forming 1 + x first.
  const MathValue x = GetOperandValues(0);
  return Guarded({x}, [&] { return real(std::log1p(x.toReal())); });
}
MathValue TMLog10::GetValue()
{
  const MathValue x = GetOperandValues(0);
  return Guarded({x}, [&] { return real(std::log10(x.toReal())); });
}
MathValue TMLog2::GetValue()
{
  const MathValue x = GetOperandValues(0);
  return Guarded({x}, [&] { return real(std::log2(x.toReal())); });
}
MathValue TMLogN::GetValue()
{
  // The base is the first operand: 2 and 8 give 3.
  const MathValue base = GetOperandValues(0), x = GetOperandValues(1);
  return Guarded({base, x}, [&] { return real(std::log(x.toReal()) / std::log(base.toReal())); });
}
MathValue TMSqr::GetValue()
{
  const MathValue x = GetOperandValues(0);
  return Guarded({x}, [&] {
    const double v = x.toReal();
    return real(v * v);
  });
}
MathValue TMSqrt::GetValue()
{
  const MathValue x = GetOperandValues(0);
  return Guarded({x}, [&] { return real(std::sqrt(x.toReal())); });
}

MathValue TMCycleToRad::GetValue()
{
  return real(RealOperand(0) * 2 * std::numbers::pi);
}
MathValue TMDegToRad::GetValue()
{
  return real(RealOperand(0) * (std::numbers::pi / 180));
}
MathValue TMGradToRad::GetValue()
{
  // A full turn has 400 grads, so 200 of them make pi.
  return real(RealOperand(0) * (std::numbers::pi / 200));
}
MathValue TMRadToCycle::GetValue()
{
  return real(RealOperand(0) / (2 * std::numbers::pi));
}
MathValue TMRadToDeg::GetValue()
{
  return real(RealOperand(0) * (180 / std::numbers::pi));
}
MathValue TMRadToGrad::GetValue()
{
  return real(RealOperand(0) * (200 / std::numbers::pi));
}
MathValue TMPi::GetValue()
{
  return real(std::numbers::pi);
}
MathValue TME::GetValue()
{
  return real(std::numbers::e);
}

MathValue TMCeil::GetValue()
{
  // Rounds up, towards positive infinity: -2.5 becomes -2, while Floor makes it -3.
  return int32Result(std::ceil(RealOperand(0)));
}
MathValue TMFloor::GetValue()
{
  return int32Result(std::floor(RealOperand(0)));
}
MathValue TMRound::GetValue()
{
  // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
  return int32Result(numtext::roundHalfEven(RealOperand(0)));
}
MathValue TMTrunc::GetValue()
{
  return int32Result(std::trunc(RealOperand(0)));
}
MathValue TMInt::GetValue()
{
  // Cuts towards zero like Trunc but stays a real, so values beyond 32 bits are accepted.
  return real(std::trunc(RealOperand(0)));
}
MathValue TMFrac::GetValue()
{
  const double x = RealOperand(0);
  // The fraction keeps the sign of x: -2.75 gives -0.75.
  return real(x - std::trunc(x));
}
MathValue TMSign::GetValue()
{
  const double x = RealOperand(0);
  return MathValue::fromInt(x > 0 ? 1 : x < 0 ? -1 : 0);
}
MathValue TMMax::GetValue()
{
  const double a = RealOperand(0), b = RealOperand(1);
  // A comparison with NaN is false, so when either operand is NaN the second one is returned; Min
  // behaves the same way.
  return real(a > b ? a : b);
}
MathValue TMMin::GetValue()
{
  const double a = RealOperand(0), b = RealOperand(1);
  return real(a < b ? a : b);
}

MathValue TMEncodeDeg::GetValue()
{
  const double d = RealOperand(0), m = RealOperand(1), s = RealOperand(2);
  // Degrees, minutes and seconds are added with the signs they come with: 10, 30 and 36 give
  // 10.51.
  return real(d + m / 60 + s / 3600);
}

MathValue TMFactorial::GetValue()
{
  const double x = RealOperand(0);
  const int position = Operands[0]->ParsePosition;
  const double truncated = std::trunc(x);
  // The range is checked before the conversion to int below, and the comparison with x refuses
  // fractions such as 2.5. NaN fails the range test.
  if (!(truncated >= -2147483648.0 && truncated <= 2147483647.0) || truncated != x)
    throw ExceptionMath(
        QStringLiteral("Operand of factorial must be integer value, position: %1.").arg(position));
  const int n = int(truncated);
  if (n < 0)
    throw ExceptionMath(
        QStringLiteral("Operand of factorial must not be negative, position: %1.").arg(position));
  // 0 and 1 skip the loop and give 1.
  long double product = 1;
  // Above 170 the product is an infinity anyway; no need to count on to n.
  for (int k = 2; k <= n && product <= std::numeric_limits<double>::max(); ++k)
    product *= k;
  return real(double(product));
}

MathValue TMRandG::GetValue()
{
  const double mean = RealOperand(0), deviation = RealOperand(1);
  QRandomGenerator *random = QRandomGenerator::global();
  double u, v, s;
  // Polar method for normally distributed numbers: draws points in the square from -1 to 1 until
  // one lies inside the unit circle. The centre is rejected as well, since s = 0 would mean log(0)
  // and a division by zero.
  do {
    u = 2 * random->generateDouble() - 1;
    v = 2 * random->generateDouble() - 1;
    s = u * u + v * v;
  } while (s >= 1 || s == 0);
  return real(mean + deviation * u * std::sqrt(-2 * std::log(s) / s));
}

MathValue TMIfF::GetValue()
{
  const MathValue condition = GetOperandValues(0);
  if (!condition.isBoolean())
    throw ExceptionMath(
        QStringLiteral("IFF function (position: %1) expects first argument (position: %2) to be boolean.")
            .arg(ParsePosition)
            .arg(Operands[0]->ParsePosition));
  // Only the chosen branch is evaluated, so a formula can test a value first and keep the other
  // branch from failing on it.
  return GetOperandValues(condition.boolValue() ? 1 : 2);
}

// ---- text --------------------------------------------------------------------------------------

MathValue TMCopy::GetValue()
{
  const QString s = TextOperand(0);
  long long index = IntOperand(1);
  const long long count = IntOperand(2);
  // Positions count from 1. A start before the text moves to 1 and the count is not shortened for
  // it, so start -3 with count 2 gives the first two characters.
  if (index < 1)
    index = 1;
  if (count <= 0 || index > s.size())
    return text(QString());
  // The count is cut to what is left: "abcdef" from 5 with count 10 gives min(10, 2) characters,
  // "ef".
  return text(s.mid(qsizetype(index - 1), qsizetype(std::min<long long>(count, s.size() - index + 1))));
}

MathValue TMDeleteSubstr::GetValue()
{
  QString s = TextOperand(0);
  const long long index = IntOperand(1);
  const long long count = IntOperand(2);
  // Unlike Copy, a start below 1 is not moved to the beginning but leaves the text unchanged.
  // Within the text, "abcdef" from 2 with count 3 gives "aef".
  if (index < 1 || index > s.size() || count <= 0)
    return text(s);
  s.remove(qsizetype(index - 1), qsizetype(std::min<long long>(count, s.size() - index + 1)));
  return text(s);
}

MathValue TMInsert::GetValue()
{
  const QString source = TextOperand(0);
  QString s = TextOperand(1);
  long long index = IntOperand(2);
  // Position 1 puts the source in front and size + 1 appends it; positions outside are moved to
  // the nearer end.
  index = std::clamp<long long>(index, 1, s.size() + 1);
  if (qsizetype(source.size()) + s.size() > MathValue::MaxTextLength)
    return text(source + s); // refused with the length error
  s.insert(qsizetype(index - 1), source);
  return text(s);
}

MathValue TMPos::GetValue()
{
  const QString sub = TextOperand(0);
  const QString s = TextOperand(1);
  // indexOf finds an empty text at 0, which would be reported as position 1; an empty search text
  // is to count as not found.
  if (sub.isEmpty())
    return MathValue::fromInt(0);
  // indexOf gives -1 for no match, so adding 1 yields both the position from 1 and 0 for not
  // found. The search is case-sensitive.
  return MathValue::fromInt(std::int32_t(s.indexOf(sub) + 1));
}

MathValue TMLength::GetValue()
{
  // Counts UTF-16 code units, so a character outside the basic plane counts as two.
  return MathValue::fromInt(std::int32_t(TextOperand(0).size()));
}

MathValue TMLowerCase::GetValue()
{
  return text(asciiCase(TextOperand(0), false));
}

MathValue TMUpperCase::GetValue()
{
  return text(asciiCase(TextOperand(0), true));
}

MathValue TMTrim::GetValue()
{
  return text(trimmedRight(trimmedLeft(TextOperand(0))));
}

MathValue TMTrimLeft::GetValue()
{
  return text(trimmedLeft(TextOperand(0)));
}

MathValue TMTrimRight::GetValue()
{
  return text(trimmedRight(TextOperand(0)));
}

MathValue TMQuotedStr::GetValue()
{
  return text(MathValue::fromString(TextOperand(0)).dumpText());
}

MathValue TMStringOfChar::GetValue()
{
  const QString c = TextOperand(0);
  // Exactly one UTF-16 code unit is required, as the result repeats c[0] alone.
  if (c.size() != 1)
    throw ExceptionMath(
        QStringLiteral("TMStringOfChar.GetValue() Invalid length of the first operand on position: %1.")
            .arg(Operands[0]->ParsePosition));
  const std::int32_t count = IntOperand(1);
  if (count <= 0)
    return text(QString());
  // Builds a text just one character over the limit rather than one of the requested length, which
  // could be up to two billion characters.
  if (count > MathValue::MaxTextLength)
    return text(QString(MathValue::MaxTextLength + 1, QChar())); // refused with the length error
  return text(QString(count, c[0]));
}

MathValue TMFloatToStr::GetValue()
{
  return text(MathValue::formatReal(RealOperand(0)));
}

MathValue TMIntToStr::GetValue()
{
  return text(QString::number(GetOperandValues(0).toInt64()));
}

MathValue TMStrToFloat::GetValue()
{
  const QString s = TextOperand(0);
  double d = 0;
  // The decimal separator is fixed to a point, independent of the user's locale.
  if (!numtext::tryParseFloat(s, d, u'.'))
    throw ExceptionMath(QStringLiteral("%1 is not a valid real number.").arg(quoted(s)));
  return real(d);
}

MathValue TMStrToInt::GetValue()
{
  const QString s = TextOperand(0);
  long long v = 0;
  // The parser fills a 64-bit number, so values beyond 32 bits are recognised and refused here
  // instead of being cut by the cast.
  if (!numtext::tryParseInt(s, v) || v < INT32_MIN || v > INT32_MAX)
    throw ExceptionMath(QStringLiteral("%1 is not a valid integer.").arg(quoted(s)));
  return MathValue::fromInt(std::int32_t(v));
}

MathValue TMDegToStr::GetValue()
{
  const double x = RealOperand(0);
  // Each part is truncated, not rounded, and its text comes from a 32-bit integer, so degrees
  // beyond that range throw.
  auto part = [](double v) { return int32Result(std::trunc(v)).toText(); };
  const double minutes = (x - std::trunc(x)) * 60;
  const double x60 = x * 60;
  // Seconds come from the fraction of the total minutes. For 10.5625 the minutes are 33.75, the
  // total is 633.75 and the seconds 0.75 * 60 = 45, giving 10°33'45".
  const double seconds = (x60 - std::trunc(x60)) * 60;
  return text(part(x) + QChar(0x00B0) + part(minutes) + QLatin1Char('\'') + part(seconds) + QLatin1Char('"'));
}

// ---- number bases ------------------------------------------------------------------------------

MathValue TMConvertBase::GetValue()
{
  const QString s = TextOperand(0);
  const std::uint8_t from = lowByte(IntOperand(1));
  const std::uint8_t to = lowByte(IntOperand(2));
  return text(ConvertStringBase(s, from, to));
}

MathValue TMFromBase::GetValue()
{
  const QString s = TextOperand(0);
  return real(StringToFloatBase(s, lowByte(IntOperand(1))));
}

MathValue TMToBase::GetValue()
{
  const double x = RealOperand(0);
  // In the formula the number comes first and the base second; FloatToStringBase takes them the
  // other way round.
  return text(FloatToStringBase(lowByte(IntOperand(1)), x));
}

// ---- money -------------------------------------------------------------------------------------

MathValue TMFutureValue::GetValue()
{
  // Operands are rate, periods, payment, present value and timing, where 1 means payments at the
  // start of a period and 0 at its end. The other money functions put the timing last as well.
  return real(futureValue(RealOperand(0), IntOperand(1), RealOperand(2), RealOperand(3), IntOperand(4)));
}
MathValue TMPresentValue::GetValue()
{
  return real(presentValue(RealOperand(0), IntOperand(1), RealOperand(2), RealOperand(3), IntOperand(4)));
}
MathValue TMPayment::GetValue()
{
  return real(payment(RealOperand(0), IntOperand(1), RealOperand(2), RealOperand(3), IntOperand(4)));
}
MathValue TMNumberOfPeriods::GetValue()
{
  return real(numberOfPeriods(RealOperand(0), RealOperand(1), RealOperand(2), RealOperand(3), IntOperand(4)));
}
MathValue TMInterestPayment::GetValue()
{
  // Rate, period, number of periods, present value, future value, timing: the period asked for
  // stands before the total.
  return real(interestPayment(RealOperand(0), IntOperand(1), IntOperand(2), RealOperand(3), RealOperand(4),
                              IntOperand(5)));
}
MathValue TMPeriodPayment::GetValue()
{
  return real(periodPayment(RealOperand(0), IntOperand(1), IntOperand(2), RealOperand(3), RealOperand(4),
                            IntOperand(5)));
}
MathValue TMInterestRate::GetValue()
{
  // The number of periods comes first here, since the rate is the result.
  return real(interestRate(IntOperand(0), RealOperand(1), RealOperand(2), RealOperand(3), IntOperand(4)));
}
MathValue TMSLNDepreciation::GetValue()
{
  return real(slnDepreciation(RealOperand(0), RealOperand(1), IntOperand(2)));
}
MathValue TMSYDDepreciation::GetValue()
{
  return real(sydDepreciation(RealOperand(0), RealOperand(1), IntOperand(2), IntOperand(3)));
}
MathValue TMDoubleDecliningBalance::GetValue()
{
  return real(doubleDecliningBalance(RealOperand(0), RealOperand(1), IntOperand(2), IntOperand(3)));
}

// ---- the table ---------------------------------------------------------------------------------

#define ENTRY(Name, Count)                                                                                   \
  {                                                                                                          \
    u"" #Name, Count, &create<TM##Name>                                                                      \
  }

// A new function needs its TM class and an ENTRY line here; the name used in formulas is the class
// name without TM. The table is built on the first call and lives until the program ends, so the
// reference stays valid.
const std::vector<TIntrinsicFunctionClass> &IntrinsicFunctionClasses()
{
  static const std::vector<TIntrinsicFunctionClass> table = {
      ENTRY(Abs, 1),
      ENTRY(ArcCos, 1),
      ENTRY(ArcCosh, 1),
      ENTRY(ArcSin, 1),
      ENTRY(ArcSinh, 1),
      ENTRY(ArcTan, 1),
      ENTRY(ArcTan2, 2),
      ENTRY(ArcTanh, 1),
      ENTRY(Ceil, 1),
      ENTRY(ConvertBase, 3),
      ENTRY(Copy, 3),
      ENTRY(Cos, 1),
      ENTRY(Cosh, 1),
      ENTRY(Cotan, 1),
      ENTRY(CycleToRad, 1),
      ENTRY(DegToRad, 1),
      ENTRY(DegToStr, 1),
      ENTRY(DeleteSubstr, 3),
      ENTRY(DoubleDecliningBalance, 4),
      ENTRY(EncodeDeg, 3),
      ENTRY(Exp, 1),
      ENTRY(Factorial, 1),
      ENTRY(FloatToStr, 1),
      ENTRY(Floor, 1),
      ENTRY(Frac, 1),
      ENTRY(FromBase, 2),
      ENTRY(FutureValue, 5),
      ENTRY(GradToRad, 1),
      ENTRY(Hypot, 2),
      ENTRY(IfF, 3),
      ENTRY(Insert, 3),
      ENTRY(Int, 1),
      ENTRY(InterestPayment, 6),
      ENTRY(InterestRate, 5),
      ENTRY(IntToStr, 1),
      ENTRY(Length, 1),
      ENTRY(Ldexp, 2),
      ENTRY(Ln, 1),
      ENTRY(LnXP1, 1),
      ENTRY(Log10, 1),
      ENTRY(Log2, 1),
      ENTRY(LogN, 2),
      ENTRY(LowerCase, 1),
      ENTRY(Max, 2),
      ENTRY(Min, 2),
      ENTRY(NumberOfPeriods, 5),
      ENTRY(Payment, 5),
      ENTRY(PeriodPayment, 6),
      ENTRY(Pi, 0),
      ENTRY(Pos, 2),
      ENTRY(PresentValue, 5),
      ENTRY(RadToCycle, 1),
      ENTRY(RadToDeg, 1),
      ENTRY(RadToGrad, 1),
      ENTRY(RandG, 2),
      ENTRY(Round, 1),
      ENTRY(Sign, 1),
      ENTRY(Sin, 1),
      ENTRY(Sinh, 1),
      ENTRY(SLNDepreciation, 3),
      ENTRY(Sqr, 1),
      ENTRY(Sqrt, 1),
      ENTRY(StringOfChar, 2),
      ENTRY(StrToFloat, 1),
      ENTRY(StrToInt, 1),
      ENTRY(SYDDepreciation, 4),
      ENTRY(Tan, 1),
      ENTRY(Tanh, 1),
      ENTRY(ToBase, 2),
      ENTRY(Trim, 1),
      ENTRY(TrimLeft, 1),
      ENTRY(TrimRight, 1),
      ENTRY(Trunc, 1),
      ENTRY(UpperCase, 1),
      ENTRY(QuotedStr, 1),
      ENTRY(E, 0),
  };
  return table;
}

#undef ENTRY

// Ignores case and returns a new object on every call, owned by the caller; null means that no
// built-in function has that name.
std::unique_ptr<TMIntrinsicFunctionCall> FindIntrinsicFunction(const QString &name)
{
  // Upper-case name to table index; the first entry of a name wins, as a search in table order would.
  static const QHash<QString, int> byName = [] {
    QHash<QString, int> map;
    const auto &table = IntrinsicFunctionClasses();
    for (int i = int(table.size()) - 1; i >= 0; --i)
      map.insert(QString::fromUtf16(table[size_t(i)].Name).toUpper(), i);
    return map;
  }();
  // Turns away long texts before the upper-case copy and the lookup. The longest name in the table
  // has 22 characters; one of more than 24 would be in the table but never found.
  if (name.size() > 24)
    return nullptr;
  const auto it = byName.constFind(name.toUpper());
  if (it == byName.cend())
    return nullptr;
  return IntrinsicFunctionClasses()[size_t(*it)].Create();
}
