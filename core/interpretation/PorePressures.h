#pragma once
// The in-situ pore pressure u0 (channel 16) from the hydrostatic line (channel 26) or from the
// dissipation tests marked for use in calculations, and the corrections of tests made offshore for
// the water pressure at the depth where the sensors were zeroed.
#include <QString>

#include <stdexcept>

class TDaneSondowania;

class EMyMathException : public std::runtime_error
{
public:
  explicit EMyMathException(const QString &message) : std::runtime_error(message.toStdString()) {}
};

// Linear interpolation between (x1, y1) and (x2, y2); raises EMyMathException for x outside.
double InterpY(double x, double x1, double y1, double x2, double y2);

void CalculateHydrostaticPressureChannel(TDaneSondowania *test);
// May raise EMyMathException when the marked dissipation tests are not in increasing depth.
void CalculateEquilibriumPorePressureChannel(TDaneSondowania *test);
// Corrects qc (channel 1) and u2 (channel 3) from their raw copies (71 and 73, made on the first
// run and extended by readings added since), so that running it again changes nothing.
void ApplyOffshoreSeabedCorrection(TDaneSondowania *test);
// True when the test's qc and u2 are corrected offshore, so that channels 71 and 73 hold the raw
// values the correction starts from and must not be overwritten with corrected ones.
bool HoldsOffshoreRawCopy(const TDaneSondowania *test);
void ApplyOffshoreDissipationCorrection(TDaneSondowania *test);
