#pragma once
// The standard derived channels of a CPT test: corrected cone resistance and friction, friction
// ratios, unit weights, total and effective vertical stress and the normalised parameters that the
// classification charts plot. Each routine writes one or a few numbered channels of the test in
// place; values are in the channels' base units (m, MPa, kN/m3, %).
#include "Classification.h"

class TDaneSondowania;

// The channel that receives the pore pressure ratio Bq: 24, or 83 while the normalised parameters
// of a Datem file are computed.
extern int BqChannel;

// Atmospheric pressure, MPa.
constexpr double AtmosphericPressure = 0.1;

// What a redraw recomputes after the test's data changed: corrected cone channels (qt, ft, Rf),
// friction ratio on qc, friction ratio per NEN, hydrostatic pressure, normalised parameters.
void RecalculateDerivedChannels(TDaneSondowania *test);

// Corrected channels
bool HasConeAndFrictionChannels(const TDaneSondowania *test);
bool CalculateCorrectedChannels(TDaneSondowania *test);
void CalculateFrictionRatioQcChannel(TDaneSondowania *test);
void CalculateFrictionRatioNENChannel(TDaneSondowania *test);

// Stresses
void CalculateTotalStressChannel(TDaneSondowania *test);
void CalculateEffectiveStressChannel(TDaneSondowania *test);

// Normalised parameters
void CalculateNetConeResistanceChannel(TDaneSondowania *test);
void CalculateNormalizedConeResistanceChannel(TDaneSondowania *test);
void CalculateNormalizedFrictionRatioChannel(TDaneSondowania *test);
void CalculatePorePressureRatioChannel(TDaneSondowania *test);
// The total and effective stresses, net and normalised cone resistance, normalised friction ratio
// and pore pressure ratio, as the six calls above in that order give them.
void CalculateStressAndNormalizedChannels(TDaneSondowania *test);
void CalculateSoilBehaviourTypeIndexChannel(TDaneSondowania *test);
// Number of readings done; -1 when a reading failed (the message has been shown).
int CalculateQtnChannel(TDaneSondowania *test);
void CalculateDimensionlessConeResistanceChannel(TDaneSondowania *test);
bool CalculateStressNormalizedConeChannel(TDaneSondowania *test);
void CalculateEffectiveConeResistanceChannel(TDaneSondowania *test);

// Unit weight (channel 65)
void FillUnitWeightFromSoilChannel(TDaneSondowania *test, const TCiezaryGruntu &unitWeights);
void CalculateUnitWeightFromChartZones(TDaneSondowania *test, const TCiezaryGruntu &unitWeights);
void CalculateUnitWeightFromRobertson1986(TDaneSondowania *test);
void CalculateUnitWeightRobertsonCabal(TDaneSondowania *test);

// Runs the normalised parameters in their order; false (after the message "Parameters calculation
// error. Code: %d") when a step failed.
bool CalculateNormalizedParameters(TDaneSondowania *test);

// Channel utilities
bool CalculateDepthGradientChannel(TDaneSondowania *test, int sourceChannel, int targetChannel);
void CalculateResultantInclinationChannel(TDaneSondowania *test);
// Copies the readings of one channel (1..500) into another, created when missing; with
// copySettings the source's definition in the program's channel table is copied as well.
void CopyChannel(TDaneSondowania *test, int source, int destination, bool copySettings);
double RoundToStepClamped(double value, double step, double lowerBound, double upperBound);
inline bool IsInRange(double value, double lower, double upper)
{
  return lower <= value && value <= upper;
}
inline int GetAutoDepthAxisScale()
{
  return 100;
}

// A header field's number in its base unit; NaN when the field is absent or empty.
double HeaderNumber(const TDaneSondowania *test, int fieldID);
