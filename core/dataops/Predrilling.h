#pragma once
// The predrilling depth (header field 104) moves every reading's depth; where there is predrilling
// the unit weight of the predrilled first layer (field 105) is needed and asked for.
#include <QString>

#include <functional>

class TDaneSondowania;

// The program's default unit weight of the first layer, kN/m3.
constexpr double DefaultFirstLayerValue = 17.0;

// Adds the distance to every depth; nothing for a missing or zero distance.
void ShiftTestDepths(TDaneSondowania &test, double distance);

// Stores the predrilling (metres), moves the depths by the change and asks for the first-layer unit
// weight when there is predrilling and field 105 is empty or 0. True, and the test marked for
// recalculation, when the depths moved.
bool SetPredrilling(TDaneSondowania &test, double predrilling,
                    double defaultFirstLayer = DefaultFirstLayerValue);

// Where "First layer density" asks: the program points it at its value form (caption, prompt and
// the value's text, in and out; false leaves the field empty). Unset, the question goes through
// the user-interaction layer, so headless runs keep their scripted answer.
std::function<bool(const QString &caption, const QString &prompt, QString &text)> &FirstLayerDensityInput();

// "First layer density" (no Cancel): value in and out in the display unit of channel 65, missing
// meaning the default. False, after an error message, without a definition of channel 65.
bool AskFirstLayerDensity(const TDaneSondowania &test, double &value,
                          double defaultFirstLayer = DefaultFirstLayerValue);

// The OK of "Predrilling" with the field's text in field 104's display unit (empty = 0): the
// refusal, or an empty text once SetPredrilling has run (changed tells whether the depths moved).
QString PredrillingDialogOK(TDaneSondowania &test, const QString &text, bool &changed,
                            double defaultFirstLayer = DefaultFirstLayerValue);
