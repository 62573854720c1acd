#pragma once
// Channels derived over depth: the running integral, the depth gradient of several channels at
// once and the means of a channel over depth ranges written as a step profile.
#include <QString>

#include <vector>

class TDaneSondowania;

// The OK of "Integration" (0 = nothing chosen). A test without the source shows the warning
// "Error of channel selection" and closes; an existing destination is replaced only after "Yes".
// Returns the refusal (or the question declined) or an empty text when the dialog closes.
// depthsInFeet: the program shows depths in feet, and so integrates over feet.
QString IntegrationDialogOK(TDaneSondowania &test, int source, int destination, bool defineChannel,
                            bool depthsInFeet);

struct TDerivativeRow {
  int Source = 0;
  int Destination = 0; // 0: "Skip calculation"
};
// The OK of "Drivative calculation": every row with a destination in order.
void DerivativeDialogOK(TDaneSondowania &test, const std::vector<TDerivativeRow> &rows, bool confirmOverwrite,
                        bool defineChannel);

struct TDepthRange {
  double From = 0; // m
  double To = 0;   // m
};
// Ranges of `interval` metres from 0, or from the predrilling depth, down to the last reading's
// depth (the last range cut there). "Invalid autofilling depth interval." for an interval that is
// not above 0.
QString AutofillRanges(const TDaneSondowania &test, double interval, bool skipPredrilling,
                       std::vector<TDepthRange> &ranges);

// The mean of the source over the readings of one range (three readings at least) written into each
// of those readings of the destination, created when missing.
void WriteMeanInRange(TDaneSondowania &test, int source, int destination, double top, double bottom);

struct TMeanRow {
  int Source = 0;
  int Destination = -1; // -1: none
  bool Mean = false;
};
// The OK of "Mean values in ranges": the checks in row order, then the step profiles of the rows
// whose "Mean" box is checked; the mean destinations reach the program's channel definitions.
// Returns the refusal (or the question declined) or an empty text.
QString MeanValuesDialogOK(TDaneSondowania &test, const std::vector<TMeanRow> &rows,
                           const std::vector<TDepthRange> &ranges);

// The number between the first character and "]" of a caption; -1 when there is none.
int GetDestChannel(const QString &caption);
