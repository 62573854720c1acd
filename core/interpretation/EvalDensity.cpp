// Density, friction angle and state: evaluations 1, 6, 9, 17, 22 to 26, 34, 35, 39, 40 and 43.
#include "EvalMath.h"
#include "Evaluations.h"

#include <array>

using namespace evalmath;

namespace
{

// Relative density from a cone value and sigma'v0 (both MPa) in kPa.
double lancelottaForm(double cone, double sve, double offset)
{
  // Written as a negated comparison so that NaN is rejected together with zero and negative
  // values.
  if (!(sve > 0) || !(cone > 0))
    return NaN;
  // The factors of 1000 turn MPa into kPa. A cone value of 10 and a stress of 0.1 give 10000 /
  // sqrt(100) = 1000, whose logarithm is 3, and with offset 131 the result is 66 * 3 - 131 = 67.
  // The result is not limited to 0 to 100.
  return 66 * std::log10(1000 * cone / std::sqrt(1000 * sve)) - offset;
}

// The fixed table of r = sigma'v0 / qc against the friction angle, interpolated linearly.
double Eval9FrictionAngle(double r)
{
  static constexpr std::array<double, 10> ratio{0.0019, 0.0032, 0.0051, 0.008, 0.0125,
                                                0.0188, 0.0286, 0.0364, 0.05,  0.0727};
  static constexpr std::array<double, 10> angle{48, 46, 44, 42, 40, 38, 36, 34, 32, 30};
  // NaN fails every comparison below and would otherwise fall through to the last angle, 30.
  if (std::isnan(r))
    return NaN;
  // Ratios outside the table take the end angles and are not extrapolated: 48 below 0.0019 and 30
  // above 0.0727.
  if (r < ratio.front())
    return angle.front();
  if (r > ratio.back())
    return angle.back();
  // The first entry not below r closes the interval, so ratio must stay ascending and both arrays
  // in step. For r = 0.01 that is 0.0125, giving 42 + 0.002 * (40 - 42) / 0.0045, about 41.1.
  for (size_t i = 1; i < ratio.size(); ++i)
    if (r <= ratio[i])
      return angle[i - 1] + (r - ratio[i - 1]) * (angle[i] - angle[i - 1]) / (ratio[i] - ratio[i - 1]);
  return angle.back();
}

} // namespace

void TEval1::DoCalculate(TDaneSondowania *AData, TClassification *AClassification)
{
  TEval::DoCalculate(AData, AClassification);
  // Channel 17 is the cone value here, where evaluation 6 passes channel 1 to the same formula.
  Calculate({19, 17}, false, [this](int i) { return lancelottaForm(In(17, i), In(20, i), 131); });
}

void TEval6::DoCalculate(TDaneSondowania *AData, TClassification *AClassification)
{
  TEval::DoCalculate(AData, AClassification);
  // -98 belongs to the form in t/m2; with kPa inputs, as evaluation 1 reads them, the constant is -131.
  Calculate({19, 20, 1}, false, [this](int i) { return lancelottaForm(In(1, i), In(20, i), 131); });
}

void TEval17::DoCalculate(TDaneSondowania *AData, TClassification *AClassification)
{
  TEval::DoCalculate(AData, AClassification);
  Calculate({20, 1}, false, [this](int i) {
    const long double factor = 1.0L / 0.0291L;
    const double qc = In(1, i), sve = In(20, i);
    if (!(sve > 0) || !(qc > 0))
      return NaN;
    // The cast is needed because the lambda's return type is deduced: NaN is a double, and a long
    // double here would not compile. With qc = 10 and sve = 0.1 the quotient is 10000 / 610 =
    // 16.39, its natural logarithm 2.797 and the result about 96.1.
    return double(factor * std::log(1000.0L * qc / (61.0L * std::sqrt(1000.0L * sve))));
  });
}

void TEval35::DoCalculate(TDaneSondowania *AData, TClassification *AClassification)
{
  TEval::DoCalculate(AData, AClassification);
  // The factor 100 turns a fraction into percent: an input of 100 gives 0.268 * 4.605 - 0.675 =
  // 0.559, so 55.9.
  Calculate({58}, true, [this](int i) { return 100 * (0.268 * lnPositive(In(58, i)) - 0.675); });
}

void TEval39::DoCalculate(TDaneSondowania *AData, TClassification *AClassification)
{
  TEval::DoCalculate(AData, AClassification);
  Calculate({1}, false, [this](int i) {
    const double qc = In(1, i);
    // Zero or negative qc gives 0 as a real value, not a missing one. NaN fails the comparison and
    // stays NaN through the logarithm.
    return qc <= 0 ? 0.0 : 0.709 * std::log10(qc) - 0.165;
  });
}

// --- friction angle ------------------------------------------------------------------------------

void TEval9::DoCalculate(TDaneSondowania *AData, TClassification *AClassification)
{
  TEval::DoCalculate(AData, AClassification);
  Calculate({20, 1}, false, [this](int i) {
    const double qc = In(1, i);
    // Both channels must be in the same unit, since only their ratio enters the table.
    return qc == 0 ? NaN : Eval9FrictionAngle(In(20, i) / qc);
  });
}

void TEval25::DoCalculate(TDaneSondowania *AData, TClassification *AClassification)
{
  TEval::DoCalculate(AData, AClassification);
  Calculate({101}, true, [this](int i) {
    // Stays NaN in any other parameter mode, which makes every reading of the evaluation missing.
    // With phiCV = 33 and an input of 100 the result is 33 + 31.68 - 26.88 = 37.8.
    double phiCV = NaN;
    if (ParameterMode == epSoil)
      phiCV = GetParameter(4, Depth(i));
    else if (ParameterMode == epDepth)
      phiCV = GetParameterForDepth(i);
    return phiCV + 15.84 * log10Positive(In(101, i)) - 26.88;
  });
}

void TEval26::DoCalculate(TDaneSondowania *AData, TClassification *AClassification)
{
  TEval::DoCalculate(AData, AClassification);
  Calculate({81}, true, [this](int i) { return 17.6 + 11 * log10Positive(In(81, i)); });
}

void TEval34::DoCalculate(TDaneSondowania *AData, TClassification *AClassification)
{
  TEval::DoCalculate(AData, AClassification);
  // The same correlation as evaluation 26, fed from channel 58 instead of 81; an input of 100
  // gives 17.6 + 22 = 39.6 in both.
  Calculate({58}, true, [this](int i) { return 17.6 + 11 * log10Positive(In(58, i)); });
}

void TEval40::DoCalculate(TDaneSondowania *AData, TClassification *AClassification)
{
  TEval::DoCalculate(AData, AClassification);
  Calculate({1}, false, [this](int i) {
    const double qc = In(1, i);
    // The fallback 23 equals the formula's value at qc = 1, where the logarithm is 0; qc = 10
    // gives 36.5.
    return qc <= 0 ? 23.0 : 13.5 * std::log10(qc) + 23;
  });
}

// A negative Bq has no real power: such readings are missing.
void TEval43::DoCalculate(TDaneSondowania *AData, TClassification *AClassification)
{
  TEval::DoCalculate(AData, AClassification);
  Calculate({24, 22}, false, [this](int i) {
    const double bq = In(24, i), qt = In(22, i);
    if (!(qt > 0))
      return NaN;
    // A bq of exactly 0 makes the power 0, so the angle is 0 and not missing. With bq = 0.5 and qt
    // = 10 it is 29.5 * 0.920 * 1.424, about 38.6.
    return 29.5 * power(bq, 0.121) * (0.256 + 0.336 * bq + std::log10(qt));
  });
}

// --- clean-sand correction and state --------------------------------------------------------------

void TEval22::DoCalculate(TDaneSondowania *AData, TClassification *AClassification)
{
  TEval::DoCalculate(AData, AClassification);
  Calculate({50}, false, [this](int i) {
    const double ic = In(50, i);
    if (std::isnan(ic))
      return NaN;
    // The polynomial gives about 0.996 at 1.64, so the two branches meet almost without a step. At
    // ic = 2.5 it gives about 2.77.
    if (ic <= 1.64)
      return 1.0;
    return -0.403 * std::pow(ic, 4) + 5.581 * std::pow(ic, 3) - 21.63 * ic * ic + 33.75 * ic - 17.88;
  });
}

void TEval23::DoCalculate(TDaneSondowania *AData, TClassification *AClassification)
{
  TEval::DoCalculate(AData, AClassification);
  Calculate({81, 100}, true, [this](int i) { return In(100, i) * In(81, i); });
}

void TEval24::DoCalculate(TDaneSondowania *AData, TClassification *AClassification)
{
  TEval::DoCalculate(AData, AClassification);
  // An input of 1 gives 0.56 and 100 gives -0.10; the sign changes near 50.
  Calculate({101}, true, [this](int i) { return 0.56 - 0.33 * log10Positive(In(101, i)); });
}
