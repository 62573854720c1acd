/*
 * Builds the hydrostatic (26) and equilibrium (16) pore pressure channels of a test and corrects
 * offshore readings and dissipation results for where the sensors were zeroed. Water and
 * predrilling depths come from header numbers, and depth differences are divided by 100 to give
 * pressure. The hydrostatic calculation ends by running the equilibrium one, which reads channel
 * 26, first corrects offshore dissipations if that is still to be done, and finally refreshes the
 * effective stress. The seabed correction works from raw copies and can be repeated; the
 * dissipation correction changes its data in place.
 */
#include "PorePressures.h"

#include "DaneSondowania.h"
#include "DerivedChannels.h"

#include <cmath>
#include <limits>
#include <vector>

namespace
{

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

bool isNum(double v)
{
  return !std::isnan(v);
}

double depthAt(const TDaneSondowania *test, int i)
{
  return test->Glebokosc()->Get(i);
}

bool hasReadings(const TDaneSondowania *test)
{
  return test && test->Count() > 0;
}

// The raw copy of a channel holds the values as measured. A reading the copy lacks has never been
// corrected, so its channel value is raw and joins the copy: a test that grew since the copy was
// made (the live link's next block) is corrected once, never left missing.
const TKanal *rawCopy(TDaneSondowania *test, int channel, int rawChannel)
{
  const TKanal *values = test->GetChannel(channel);
  TKanal *raw = test->GetChannel(rawChannel);
  if (!raw)
    raw = test->NewChannel(rawChannel);
  // Only gaps in the copy are filled. Overwriting a stored raw value with the channel's corrected
  // one would make the correction add up at each call.
  for (int i = 0; i < test->Count(); ++i)
    if (!isNum(raw->Get(i)))
      raw->SetValue(i, values->Get(i));
  return raw;
}

// The depth at which the sensors were zeroed, to be corrected for; NaN when no correction applies.
double seabedCorrectionDepth(const TDaneSondowania *test)
{
  if (!hasReadings(test) || test->OffShore.IsFalse())
    return kNaN;
  const double waterDepth = HeaderNumber(test, 107);
  if (!isNum(waterDepth))
    return kNaN;
  const double predrilling = HeaderNumber(test, 104);
  const TOffShore &settings = test->OffShoreSettings;
  // Mode 0 needs a correction only when the sensors were zeroed on land; the other mode also looks
  // at the predrilling depth.
  if (settings.SeabedTestMode == 0)
    return settings.SeabedTestZeroMode == oztOnLand ? waterDepth : kNaN;
  switch (settings.BottomBoreholeTestZeroMode) {
  case oztOnLand:
    return isNum(predrilling) ? waterDepth : kNaN;
  case oztOnSeabed:
    return kNaN;
  case oztOnBottomBorehole:
    // Negative, so subtracting it raises the readings: a predrilling depth of 200 adds 2 to
    // channel 3.
    return isNum(predrilling) ? -std::abs(predrilling) : kNaN;
  }
  return kNaN;
}

} // namespace

double InterpY(double x, double x1, double y1, double x2, double y2)
{
  // Both ends belong to the range. A missing x fails both comparisons and does not throw.
  if (x < x1 || x > x2)
    throw EMyMathException(QString::asprintf("InterpY: X range exceeds X=%.2f Min=%.2f Max=%.2f", x, x1, x2));
  if (y1 == y2)
    return y1;
  // Reached only when x equals both ends; the average avoids a division by zero.
  if (x1 == x2)
    return (y1 + y2) / 2;
  // For example, x = 300 between (200, 0) and (600, 4) gives 100 x 4 / 400 = 1.
  return y1 + (x - x1) * (y2 - y1) / (x2 - x1);
}

void CalculateHydrostaticPressureChannel(TDaneSondowania *test)
{
  if (!hasReadings(test))
    return;
  TKanal *hydro = test->NewChannel(26);
  test->ZerujKanal(26, 0);
  double w = HeaderNumber(test, 106);
  if (!isNum(w)) {
    const double waterDepth = HeaderNumber(test, 107);
    // Without a water table the water depth serves as a level above depth 0, hence the minus sign:
    // with 1000, a reading at 500 gets 1500 / 100 = 15. With neither number the channel stays at
    // 0.
    w = isNum(waterDepth) ? -std::abs(waterDepth) : kNaN;
  }
  if (isNum(w))
    for (int i = 0; i < test->Count(); ++i) {
      const double z = depthAt(test, i);
      // Readings above the water level get 0, not a negative pressure.
      hydro->SetValue(i, z >= w ? (z - w) / 100 : 0.0);
    }
  // Must come last, because the equilibrium channel may be copied from channel 26 as filled above.
  CalculateEquilibriumPorePressureChannel(test);
}

// Answers from the header and settings by the same rule as the correction, without looking for
// channels 71 or 73.
bool HoldsOffshoreRawCopy(const TDaneSondowania *test)
{
  return isNum(seabedCorrectionDepth(test));
}

void ApplyOffshoreSeabedCorrection(TDaneSondowania *test)
{
  const double d = seabedCorrectionDepth(test);
  if (!isNum(d))
    return;
  // Without a stated area ratio the full water pressure is taken off qc.
  double a = HeaderNumber(test, 319);
  if (!isNum(a))
    a = 1;
  if (test->ParamExists(1)) {
    const TKanal *raw = rawCopy(test, 1, 71);
    TKanal *qc = test->GetChannel(1);
    // Computed from the raw copy, so a repeated call gives the same result. With d = 1500 and a =
    // 0.8, 12 comes off here, and channel 3 below loses the full 15.
    for (int i = 0; i < test->Count(); ++i)
      qc->SetValue(i, raw->Get(i) - d * a * 0.01);
  }
  if (test->ParamExists(3)) {
    const TKanal *raw = rawCopy(test, 3, 73);
    TKanal *u2 = test->GetChannel(3);
    for (int i = 0; i < test->Count(); ++i)
      u2->SetValue(i, raw->Get(i) - d * 0.01);
  }
  test->ReCalculationNeed = true;
}

void ApplyOffshoreDissipationCorrection(TDaneSondowania *test)
{
  if (!hasReadings(test) || !test->OffShore.IsTrue())
    return;
  const TOffShore &settings = test->OffShoreSettings;
  const bool seabed = settings.SeabedTestMode == 0;
  const TOffShoreZeroTestMode mode =
      seabed ? settings.SeabedTestZeroMode : settings.BottomBoreholeTestZeroMode;
  // Sensors zeroed at the level where the test starts need no correction.
  if ((seabed && mode == oztOnSeabed) || (!seabed && mode == oztOnBottomBorehole))
    return;
  const double waterDepth = HeaderNumber(test, 107);
  if (!isNum(waterDepth))
    return;
  const double predrilling = HeaderNumber(test, 104);
  double d = 0;
  if (seabed) {
    if (mode != oztOnLand)
      return;
    d = waterDepth;
  } else if (mode == oztOnLand) {
    if (!isNum(predrilling))
      return;
    // On land the zero lies above both the water and the predrilled hole, so both depths count;
    // zeroed on the seabed, only the hole does.
    d = waterDepth + predrilling;
  } else {
    if (!isNum(predrilling))
      return;
    d = predrilling;
  }
  const double c = d * 0.01;
  for (int k = 0; k < test->DissCount(); ++k) {
    TDissRec *diss = test->GetDissipation(k);
    // Subtracted in place with no raw copy, so a second call would take c off again. The flag set
    // at the end is what the equilibrium calculation checks before calling.
    diss->Wynik -= c;
    diss->Max -= c;
    // Bounded by both the last index lpom and the number of stored values.
    for (int j = 0; j <= diss->lpom() && j < diss->Kanal.Count(); ++j)
      diss->Kanal.SetValue(j, diss->Kanal.Get(j) - c);
  }
  test->DissOffShoreCalculated = true;
}

void CalculateEquilibriumPorePressureChannel(TDaneSondowania *test)
{
  if (!hasReadings(test))
    return;
  const bool offshore = test->OffShore.IsTrue();
  if (offshore && !test->DissOffShoreCalculated)
    ApplyOffshoreDissipationCorrection(test);

  std::vector<const TDissRec *> marked;
  for (int k = 0; k < test->DissCount(); ++k)
    if (test->GetDissipation(k)->UseForCalculations)
      marked.push_back(test->GetDissipation(k));
  TKanal *u0 = test->NewChannel(16);
  const int n = test->Count();
  const double waterTable = HeaderNumber(test, 106);
  const double waterDepth = HeaderNumber(test, 107);

  // Interpolation needs at least one marked dissipation and at least two stored ones, marked or
  // not. Otherwise the hydrostatic channel is used, or 0 without it.
  if (marked.empty() || test->DissCount() < 2) {
    test->ZerujKanal(16, 0);
    if ((isNum(waterTable) || isNum(waterDepth)) && test->ParamExists(26))
      CopyChannel(test, 26, 16, false);
    if (offshore) {
      // Takes the water column off again: with a water depth of 1000 and no water table, a reading
      // at 500 goes from 15 to 5.
      const double lower = isNum(waterDepth) ? std::abs(waterDepth) / 100 : 0.0;
      for (int i = 0; i < n; ++i)
        u0->SetValue(i, u0->Get(i) - lower);
    }
  } else {
    // The depth where pressure starts from 0: the water table on land, depth 0 offshore.
    const double e = isNum(waterTable) && !offshore ? waterTable : 0.0;
    int k = 1;
    for (; k < n && depthAt(test, k) < e; ++k)
      u0->SetValue(k, 0);
    if (k < n) {
      const TDissRec *first = marked.front();
      // k runs on through all the loops, so each reading is filled by the first segment that
      // reaches its depth. From e = 200 to a result of 4 at 600, depth 400 gets 2.
      for (; k < n && depthAt(test, k) <= first->Gleb; ++k)
        u0->SetValue(k, InterpY(depthAt(test, k), e, 0, first->Gleb, first->Wynik));
      for (size_t m = 1; m < marked.size(); ++m) {
        const TDissRec *p = marked[m - 1], *g = marked[m];
        for (; k < n && depthAt(test, k) <= g->Gleb; ++k)
          u0->SetValue(k, InterpY(depthAt(test, k), p->Gleb, p->Wynik, g->Gleb, g->Wynik));
      }
      const TDissRec *last = marked.back();
      if (const TKanal *hydro = test->GetChannel(26)) {
        const double shift = offshore ? (isNum(waterTable) ? waterTable : 0.0) / 100 : 0.0;
        // The second last reading is used, or reading 0 when there is only one.
        const double h = hydro->Get(std::max(n - 2, 0)) - shift;
        const double hLast = hydro->Get(n - 1) - shift;
        // A last result above the hydrostatic pressure near the end is held constant; otherwise
        // the profile runs in a straight line to the hydrostatic value at the last reading.
        if (last->Wynik > h)
          for (; k < n; ++k)
            u0->SetValue(k, last->Wynik);
        else
          for (; k < n; ++k)
            u0->SetValue(k, InterpY(depthAt(test, k), last->Gleb, last->Wynik, depthAt(test, n - 1), hLast));
      } else {
        const double firstResult = test->GetDissipation(0)->Wynik;
        for (; k < n; ++k)
          u0->SetValue(k, firstResult);
      }
    }
  }
  // Run after channel 16 is complete, and only to renew a channel 20 that already exists.
  if (test->ParamExists(19) && test->ParamExists(16) && test->ParamExists(20))
    CalculateEffectiveStressChannel(test);
}
