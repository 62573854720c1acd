#pragma once
// The worker of "Transition zones": the coefficient of variation of a base channel into channel
// 150, the settings into the test and the program, and the test's zones rebuilt from it.
#include <QString>

#include <vector>

class TDaneSondowania;
class TTransitionZonesSettings;

struct TTransitionZonesChoice {
  int Channel = 1;
  int Range = 5; // k
  int PassCount = 1;
  double CriticalLevel = 0.1;
};

// V per reading of the chosen channel; false without a channel the test holds, for k or passes
// below 1, or when no window holds a value. With fillTest a critical level not above 0 shows
// "Critical level value is invalid - check settings and try again" and gives false; on success V
// goes into channel 150, the settings into the test and programSettings (when given) and channel
// 150's definition gets its guide line at the critical level.
bool CalculateTransitionZoneVariation(TDaneSondowania &test, const TTransitionZonesChoice &choice,
                                      bool fillTest, TTransitionZonesSettings *programSettings,
                                      std::vector<double> *variations);

// The OK: "Error during calculation" when the calculation fails, else an empty text once the
// test's transition zones have been rebuilt.
QString TransitionZonesDialogOK(TDaneSondowania &test, const TTransitionZonesChoice &choice,
                                TTransitionZonesSettings *programSettings);

// "Diameter %.2f [%s]": 2 k times the reading interval in the interval's display unit; empty when
// the test has no interval.
QString TransitionZoneDiameterInfo(const TDaneSondowania &test, int k);
