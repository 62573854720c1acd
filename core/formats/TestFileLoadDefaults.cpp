#include "DerivedChannels.h"
#include "LocalStatistics.h"
#include "PorePressures.h"
#include "TestFileLoader.h"

// The computing steps of a load run the interpretation library's routines unless a program
// replaces them; the shell's steps (status bar, soil column, graphs) stay empty until a main
// form sets them.
TTestFileLoadSteps DefaultTestFileLoadSteps()
{
  TTestFileLoadSteps steps;
  steps.CalculateResultantInclinationChannel = [](TDaneSondowania &t) {
    CalculateResultantInclinationChannel(&t);
  };
  steps.ApplyOffshoreSeabedCorrection = [](TDaneSondowania &t) { ApplyOffshoreSeabedCorrection(&t); };
  steps.CalculateHydrostaticPressureChannel = [](TDaneSondowania &t) {
    CalculateHydrostaticPressureChannel(&t);
  };
  steps.CalculateCorrectedChannels = [](TDaneSondowania &t) {
    CalculateCorrectedChannels(&t);
    CalculateFrictionRatioQcChannel(&t);
    CalculateFrictionRatioNENChannel(&t);
  };
  steps.CalculateUnitWeightFromChartZones = [](TDaneSondowania &t) {
    CalculateUnitWeightFromRobertson1986(&t);
  };
  steps.CalculateUnitWeightRobertsonCabal = [](TDaneSondowania &t) { CalculateUnitWeightRobertsonCabal(&t); };
  steps.CalculateNormalizedParameters = [](TDaneSondowania &t) { CalculateNormalizedParameters(&t); };
  steps.CalculateEquilibriumPorePressureChannel = [](TDaneSondowania &t) {
    CalculateEquilibriumPorePressureChannel(&t);
  };
  steps.CalculateTransitionZonesChannel = [](TDaneSondowania &t) { CalculateTransitionZonesChannel(&t); };
  return steps;
}
