#pragma once
// Small numeric helpers of the evaluation formulas.
#include <cmath>
#include <limits>

namespace evalmath
{

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// A real power as exp(exponent x ln(base)): 0 for a zero base and a positive exponent, NaN for a
// negative base.
inline double power(double base, double exponent)
{
  if (std::isnan(base) || base < 0)
    return NaN;
  return std::exp(exponent * std::log(base));
}

// log10 and ln that give NaN, not infinities, for values that are not positive.
inline double log10Positive(double x)
{
  return x > 0 ? std::log10(x) : NaN;
}
inline double lnPositive(double x)
{
  return x > 0 ? std::log(x) : NaN;
}

// The nearest integer, halves to even; INT_MIN for NaN or values outside int.
inline int zoneNumber(double value)
{
  if (!(std::abs(value) < 1e9))
    return std::numeric_limits<int>::min();
  return int(std::nearbyint(value));
}

} // namespace evalmath
