#pragma once
// Moving the readings of channels by whole readings (the shift dialog and the depth correction of
// macro M4) and copying channels (the copy dialog and macro M1). Everything works on reading
// indexes; depths are never interpolated. The callers mark the test for recalculation.
#include <QString>

#include <vector>

class TDaneSondowania;
struct TChannelOperationSwitches;

// Positive n moves values to greater indexes. A channel the test lacks is left alone; the depth
// channel, numbers outside 1..500 and n = 0 show "Shift error of channel set.. if file " with the
// file name. False when nothing moved.
bool ShiftChannel(TDaneSondowania &test, int channel, int n);

// The OK of "Shift parameters": the shift in centimetres, positive moving values up. Returns the
// first refusal ("Error of channel set...") or an empty text once the channels are shifted. The
// cut flag is stored in the switches. Without the cut a downward shift grows the test first, so
// no value falls off the end, and the new readings continue the depths at the reading interval.
QString ShiftChannelsDialogOK(TDaneSondowania &test, const std::vector<int> &checkedChannels, double shiftCm,
                              bool cut, TChannelOperationSwitches &switches);

// Macro M4 without a dialog: fs (2) and u2 (3) up by their sensor distances. Nothing happens, and
// the test is not marked corrected, without a reading interval above 0.
void ApplyDepthCorrection(TDaneSondowania &test, const TChannelOperationSwitches &switches);
// On the current test (GlobalTest) with the program's switches.
void ApplyDepthCorrection();

// "Depth correction": distances in centimetres stored in metres with the cut flag.
void DepthCorrectionDialogOK(TChannelOperationSwitches &switches, double fsCm, double u2Cm, bool cut);
// "Set default values": fs 10 cm, u2 0 cm.
void DepthCorrectionDefaults(double &fsCm, double &u2Cm);

// Macro M1: raw copies of channels 1, 2 and 3 in 71, 72 and 73, with their display settings.
void CopyRawChannels(TDaneSondowania &test);
void CopyRawChannels();

// The OK of "Copy" (source or destination 0 = none chosen). Runs the checks in order, asking the
// two questions through the user-interaction layer; returns the refusal or the question declined,
// or an empty text once the channel has been copied.
QString CopyChannelsDialogOK(TDaneSondowania &test, int source, int destination, bool overwriteSettings);
