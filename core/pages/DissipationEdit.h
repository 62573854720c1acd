#pragma once
// The dissipation window's model without its window: a working copy of one dissipation whose end
// value the user sets, the times recalculated from it, and the save back into the test; and the
// OK of the dissipation graph settings, which picks the dissipations drawn on pages.
#include "Dissipation.h"

#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <vector>

class TCPT_CFG;
class TDaneSondowania;

class TDissipationEditModel
{
public:
  // Lists the measured dissipations of the test and sets the time axis up (SetSettings).
  TDissipationEditModel(TCPT_CFG &cfg, TDaneSondowania &test);

  struct TEntry {
    QString Text; // "Depth = %.2f %s"
    int Index = -1;
  };
  std::vector<TEntry> Entries;
  double LongestTime = -99999;       // time of the last reading, over the listed dissipations
  double ShortestSecondTime = 99999; // time of reading 1, over the listed dissipations
  bool AxesSet = false;              // false without a definition of channel 3
  double TimeAxisMinimum = 0;
  double TimeAxisMaximum = 0;
  QString MinimumEdit; // rounded to tens, halves to even
  QString MaximumEdit;
  bool TimeAxisLogarithmic = false;

  std::unique_ptr<TDissRec> TempDiss;
  bool Changed = false;
  int CurrentDiss = -1;

  // The dissipation with that index, or the first listed one for a number of 0 or less.
  void Open(int dissipationNumber);
  // Asks to save pending changes first; false for an index the test does not have.
  bool LoadDissipation(int index);
  // The end value in channel 3's display unit; recalculates the times when it differs.
  void SetEndValue(double displayValue);
  double EndValue() const; // display unit; NaN without a working copy
  // "End value [...]", "Max value = ...", then "Time T20 = ..." ... "Time T80 = ...".
  QStringList ValueTexts() const;
  // The test's record takes the working copy; false for an index outside the test's dissipations.
  bool SaveDissValues();

  enum TCloseResult { crOk, crCancel, crStayOpen };
  // OK pressed: asks about unsaved changes.
  TCloseResult Ok();

  // "Set axis range" is enabled only while the maximum exceeds the minimum.
  static bool CanSetAxisRange(double minimum, double maximum) { return maximum > minimum; }
  // Switching the time axis: a logarithmic axis gets 1 and 1000 for ends of 0 or less.
  void SetTimeAxisLogarithmic(bool logarithmic);

private:
  TCPT_CFG &m_cfg;
  TDaneSondowania &m_test;
};

// One row of the dissipation graph settings grid.
struct TDissGraphRow {
  QString Text; // "<index>. Depth = 12.00 m" or the depth in feet with " ft"
  bool Printed = false;
  bool Editable = false; // measured dissipations only
};
std::vector<TDissGraphRow> DissipationGraphRows(const TCPT_CFG &cfg, const TDaneSondowania &test);
// The settings' OK: the drawing options, and Printed from the rows for measured dissipations only.
void ApplyDissipationGraphSettings(TCPT_CFG &cfg, TDaneSondowania &test,
                                   const std::array<bool, 13> &drawOptions,
                                   const std::vector<TDissGraphRow> &rows);
// "Dissipation depth", "Dissipated value", ... "Maximum value": the drawing options' names.
QStringList DissipationDrawOptionNames();
