#pragma once
// Moving-window statistics written into channels: the smoothing, deviation and coefficient of
// variation of "Local values of statistical functions", macro M2 and the evaluations that smooth
// a channel without a dialog.
#include <QString>

#include <vector>

class TDaneSondowania;
class TLocalValuesCalculationSettings;

// Destination -1 (or the source's own number) writes into the source, 0 writes nothing. Nothing is
// written when the test lacks the source or no window holds a value.
void WriteLocalValues(TDaneSondowania &test, int k, int passes, int source, int meanDest, int devDest,
                      int varDest);

// Macro M2: qc (1) and fs (2) replaced by their moving means with the stored k and passes.
void SmoothConeAndFriction(TDaneSondowania &test, const TLocalValuesCalculationSettings &settings);
void SmoothConeAndFriction();
// The OK of "Macro 2": stores at least 1 for each and smooths.
void Macro2DialogOK(TDaneSondowania &test, TLocalValuesCalculationSettings &settings, int k, int passes);

// One row of the dialog's grid.
struct TLocalValuesRow {
  int Source = 0;
  int MeanDest = 0; // 0 none, -1 the source itself
  int DevDest = 0;
  int VarDest = 0;
  bool Checked = false;
};

// The OK of "Local values of statistical functions": refuses a destination chosen twice among the
// checked rows, else stores the rows, writes every checked row in order and stores k, passes and
// the two options. Returns the refusal or an empty text.
QString LocalValuesDialogOK(TDaneSondowania &test, const std::vector<TLocalValuesRow> &rows, int k,
                            int passes, bool overrideSettings, bool addCalculationInfo,
                            TLocalValuesCalculationSettings &settings);

// "k - number of measurements (est. D=%.3f [m])" with D = 2 k times the reading interval.
QString LocalValuesRangeInfo(const TDaneSondowania &test, int k);
