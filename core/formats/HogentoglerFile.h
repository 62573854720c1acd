#pragma once
// Hogentogler tests in their two layouts: the sounding layout (first line "Hogentogler Sounding
// File") with per-channel calibration lines and raw values, and the older layout, whose first
// line names the file, with a fixed-width header and readings in US units.
#include <QString>
#include <QStringList>

#include <functional>

class TDaneSondowania;

// The depth unit of the older layout: feet until the user confirms metres in a header form, then
// the last choice confirmed, for the rest of the program's run.
bool HogentoglerDepthInFeet();
void SetHogentoglerDepthInFeet(bool aFeet);

// The "CPT-file Header" form of the older layout: the header lines and the depth unit, which it
// may change; true on OK. Until a program sets one, two questions through the user-interaction layer.
std::function<bool(const QStringList &aLines, bool &aFeet)> &HogentoglerHeaderDialog();

// Interactive reads of the older layout ask about the header (OK/Cancel) and the depth unit; silent
// reads use the remembered unit. False with the reason (when there is one) in aMessages; a bad data
// line of the older layout ends the readings with its message and the read still succeeds.
bool ReadHogentoglerFile(TDaneSondowania &aTest, bool aInteractive, QStringList &aMessages);
bool ReadHogentoglerSoundingFile(TDaneSondowania &aTest, const QStringList &aLines, QStringList &aMessages);
