#pragma once
// Removal of isolated readings that drop far below their neighbours (a rod change unloads the cone
// for a moment): such a reading becomes the mean of its two neighbours.
#include <QString>

#include <vector>

class TDaneSondowania;
class TZeroSpikesReductionList;

// Applies every entry with a coefficient to the channel it names, when the test holds it. Each
// replacement is written at once, so the next reading is judged against the replaced one.
void ReduceZeroSpikes(TDaneSondowania &test, const TZeroSpikesReductionList &settings);
void ReduceZeroSpikes();

// One row of "Reduction of zero spikes." (channel 0 = a row without a channel).
struct TZeroSpikesRow {
  int Channel = 0;
  bool Checked = false;
  QString Coefficient; // as typed, "." or "," as the decimal separator
};

// The OK: the first refusal, in row order, or an empty text once the stored list holds one entry
// per checked row and the test has been reduced.
QString ZeroSpikesDialogOK(TDaneSondowania &test, const std::vector<TZeroSpikesRow> &rows,
                           TZeroSpikesReductionList &settings);
