// Moduli, wave velocities, unit weights, permeability and SPT: evaluations 5, 7, 8, 18 to 21, 27
// to 33, 36 and 37.
#include "EvalMath.h"
#include "EvalSettings.h"
#include "Evaluations.h"

#include "Classification.h"

#include <algorithm>

using namespace evalmath;

namespace
{

// Turns velocity, cone and friction readings into moduli, wave velocities, unit weights,
// permeability and SPT values. Each DoCalculate runs the base step first, then passes Calculate a
// list of channels, a flag and a formula that is evaluated per reading index. The formulas signal
// a missing value by returning NaN, and mostly let NaN inputs carry through the arithmetic.
// Soil-dependent evaluations take their soil either from the zone in channel 30, through the
// helpers below, or from the soil bar layer at the reading's depth. Some return before Calculate
// when the classification or a needed channel does not suit them.
constexpr double kGravity = 9.81;

// The zone of a reading (channel 30, halves to even); INT_MIN where it is missing.
int zoneAt(const TDaneSondowania *test, int index)
{
  // A missing test or a missing channel 30 ends up as NaN, which zoneNumber turns into INT_MIN, so
  // callers have a single missing case to handle.
  const TKanal *zones = test ? test->GetChannel(30) : nullptr;
  return zoneNumber(zones ? zones->Get(index) : NaN);
}

bool hasZone(const TDaneSondowania *test, int index)
{
  // Only a missing zone fails; zone 0 and numbers outside a chart count as present.
  return zoneAt(test, index) != std::numeric_limits<int>::min();
}

// Mass density (t/m3) from a unit weight (kN/m3) times a velocity squared, in MPa.
double dynamicModulus(double gamma, double velocity)
{
  // Dividing by gravity turns the unit weight into a density, and 1000 turns kPa into MPa: gamma =
  // 19.62 and a velocity of 200 m/s give 2 * 40000 / 1000 = 80 MPa.
  return gamma / kGravity * velocity * velocity / 1000;
}

// Which permeability table a classification uses: 1986 for numbers 1 and 3, 1990 for 2 and 4,
// none (0) for the others.
int permeabilityChart(const TClassification *method)
{
  // No classification becomes number 0, which selects no table.
  const int number = method ? method->Number() : 0;
  if (number == 1 || number == 3)
    return 1986;
  return number == 2 || number == 4 ? 1990 : 0;
}

// The table entry of a reading's zone; a zone outside the table has no value.
template <size_t N> double tableEntry(const std::array<double, N> &table, int zone)
{
  // The sign is tested before the conversion to size_t, which also keeps out the INT_MIN of a
  // missing zone.
  return zone >= 0 && zone < int(N) ? table[size_t(zone)] : NaN;
}

} // namespace

// --- moduli --------------------------------------------------------------------------------------

void TEval5::DoCalculate(TDaneSondowania *AData, TClassification *AClassification)
{
  TEval::DoCalculate(AData, AClassification);
  Calculate({1}, false, [this](int i) {
    const double qc = In(1, i);
    // Without this check NaN would fail both comparisons below and come out as 120.
    if (std::isnan(qc))
      return NaN;
    // The pieces join without a step: both sides give 40 at qc = 10 and 120 at qc = 50. Above 50
    // the modulus stays constant.
    if (qc <= 10)
      return 4 * qc;
    return qc <= 50 ? 2 * qc + 20 : 120.0;
  });
}

void TEval7::DoCalculate(TDaneSondowania *AData, TClassification *AClassification)
{
  TEval::DoCalculate(AData, AClassification);
  Calculate({19, 17}, false, [this](int i) {
    // The soil comes from the layer at this reading's depth, not from channel 30, so without a
    // soil bar the evaluation has no values.
    const TSoilBar *bar = Dane()->SoilBar();
    const TClassificationLayer *layer = bar ? bar->GetLayerOnDepth(Depth(i)) : nullptr;
    if (!layer)
      return NaN;
    // Soil types without a factor leave c at NaN, and the product is then missing. For stFine with
    // 1.0 in channel 17 and 0.1 in channel 19 the result is 8.25 * 0.9 = 7.425.
    double c = NaN;
    switch (layer->GetSoilType()) {
    case stFine:
      c = 8.25;
      break;
    case stTransitive:
      c = 5.0;
      break;
    case stOrganic:
      c = 3.0;
      break;
    default:
      break;
    }
    return c * (In(17, i) - In(19, i));
  });
}

// Missing or zone 0 or a zone above the chart's: the reading has no value.
void TEval20::DoCalculate(TDaneSondowania *AData, TClassification *AClassification)
{
  TEval::DoCalculate(AData, AClassification);
  Calculate({65, 56}, false, [this](int i) {
    if (!hasZone(Dane(), i))
      return NaN;
    const double nu = ReadingParameter(i);
    // Young's modulus from the shear modulus, E = 2 (1 + nu) G: G = 80 MPa and nu = 0.3 give 208
    // MPa.
    return 2 * (1 + nu) * dynamicModulus(In(65, i), In(56, i));
  });
}

void TEval21::DoCalculate(TDaneSondowania *AData, TClassification *AClassification)
{
  TEval::DoCalculate(AData, AClassification);
  // The shear modulus alone, with no zone check, so unlike evaluation 20 it also has values where
  // the zone is missing.
  Calculate({65, 56}, false, [this](int i) { return dynamicModulus(In(65, i), In(56, i)); });
}

void TEval27::DoCalculate(TDaneSondowania *AData, TClassification *AClassification)
{
  TEval::DoCalculate(AData, AClassification);
  Calculate({50, 21}, true,
            [this](int i) { return 0.015 * std::pow(10.0, 0.55 * In(50, i) + 1.68) * In(21, i); });
}

void TEval36::DoCalculate(TDaneSondowania *AData, TClassification *AClassification)
{
  TEval::DoCalculate(AData, AClassification);
  Calculate({65, 57}, false,
            [this](int i) { return hasZone(Dane(), i) ? dynamicModulus(In(65, i), In(57, i)) : NaN; });
}

void TEval37::DoCalculate(TDaneSondowania *AData, TClassification *AClassification)
{
  TEval::DoCalculate(AData, AClassification);
  Calculate({65, 57, 56}, false, [this](int i) {
    const double vs = In(56, i);
    if (!hasZone(Dane(), i) || vs == 0)
      return NaN;
    // Poisson's ratio from the ratio of the two velocities. A ratio of 2 gives r = 4 and (4 - 2) /
    // (8 - 2) = 0.333; below the square root of 2 the result is negative.
    const double ratio = In(57, i) / vs;
    const double r = ratio * ratio;
    // Equal velocities give r = 1 and a zero denominator.
    return r == 1 ? NaN : (r - 2) / (2 * r - 2);
  });
}

// --- shear-wave velocity ---------------------------------------------------------------------------

void TEval28::DoCalculate(TDaneSondowania *AData, TClassification *AClassification)
{
  TEval::DoCalculate(AData, AClassification);
  Calculate({17, 20}, true, [this](int i) { return 277 * power(In(17, i), 0.13) * power(In(20, i), 0.27); });
}

void TEval29::DoCalculate(TDaneSondowania *AData, TClassification *AClassification)
{
  TEval::DoCalculate(AData, AClassification);
  // The factor 1000 turns MPa into kPa: a reading of 1 gives 1.75 * 76.0, about 133.
  Calculate({17}, true, [this](int i) { return 1.75 * power(1000 * In(17, i), 0.627); });
}

void TEval30::DoCalculate(TDaneSondowania *AData, TClassification *AClassification)
{
  TEval::DoCalculate(AData, AClassification);
  Calculate({17, 2}, true, [this](int i) {
    const double qt = In(17, i);
    if (!(qt > 0))
      return NaN;
    // The first base turns negative when qt is below about 0.0134 MPa, and power then returns NaN.
    // With qt = 10 and 0.1 in channel 2 the bases are 29 and 1, giving about 277.
    return power(10.1 * std::log10(1000 * qt) - 11.4, 1.67) * power(100 * In(2, i) / qt, 0.3);
  });
}

// The constant 118 is kept as the evaluation has always computed it.
void TEval31::DoCalculate(TDaneSondowania *AData, TClassification *AClassification)
{
  TEval::DoCalculate(AData, AClassification);
  // A reading of 0.1 becomes 100, whose logarithm is 2, so the result is 236 + 18.5 = 254.5.
  Calculate({2}, true, [this](int i) { return 118 * log10Positive(1000 * In(2, i)) + 18.5; });
}

// --- unit weights ------------------------------------------------------------------------------------

void TEval32::DoCalculate(TDaneSondowania *AData, TClassification *AClassification)
{
  TEval::DoCalculate(AData, AClassification);
  if (!OutputChannel())
    return;
  // The input channel is picked at run time by the settings. A negative number means there is
  // none, and a chosen channel must also exist in this test.
  const int vsChannel = CurrentEvalSettings().SelectVsChannel(*AData);
  if (vsChannel < 0 || !AData->ParamExists(vsChannel))
    return;
  Calculate({vsChannel}, false, [this, vsChannel](int i) {
    const double vs = In(vsChannel, i);
    if (!(vs > 0))
      return NaN;
    // log10Positive makes readings at depth 0 missing. A velocity of 200 at depth 10 gives 19.14 -
    // 1.61 = 17.53.
    return 8.32 * std::log10(vs) - 1.61 * log10Positive(Depth(i));
  });
}

void TEval33::DoCalculate(TDaneSondowania *AData, TClassification *AClassification)
{
  TEval::DoCalculate(AData, AClassification);
  Calculate({58}, true, [this](int i) { return 1.89 * log10Positive(In(58, i)) + 11.8; });
}

// --- permeability and SPT --------------------------------------------------------------------------

void TEvalPermeability::DoCalculate(TDaneSondowania *AData, TClassification *AClassification)
{
  TEval::DoCalculate(AData, AClassification);
  const int chart = permeabilityChart(AClassification);
  if (chart == 0)
    return;
  // The channel list is empty because the zone is read through zoneAt and not through In.
  Calculate({}, false, [this, chart](int i) {
    const int zone = zoneAt(Dane(), i);
    return chart == 1986 ? tableEntry(Table1986, zone) : tableEntry(Table1990, zone);
  });
}

void TEval8::DoCalculate(TDaneSondowania *AData, TClassification *AClassification)
{
  TEval::DoCalculate(AData, AClassification);
  if (!AClassification || AClassification->Number() != 1)
    return;
  // The leading NaN lets the zone number serve directly as index for zones 1 to 12.
  static constexpr std::array<double, 13> divisor{NaN, 2, 1, 1, 1.5, 2, 2.5, 3, 4, 5, 6, 1, 3};
  Calculate({1, 17}, false, [this](int i) {
    const int zone = zoneAt(Dane(), i);
    // Also stops the INT_MIN of a missing zone before it can be used as an index.
    if (zone < 1 || zone > 12)
      return NaN;
    // Zones 1 to 6 use channel 17 and zones 7 to 12 channel 1. In zone 9 a reading of 10 gives 10
    // / 0.1 / 5 = 20.
    const double cone = zone <= 6 ? In(17, i) : In(1, i);
    return cone / 0.1 / divisor[size_t(zone)];
  });
}
