#pragma once
// What a freshly read test gets from the import options when its file did not say it: the unit
// weight method, the u2 channel, the first layer density under a pre-excavation, the offshore state
// and the resetting of negative qc and fs values; and the mapping of a legacy file's channels that
// have no destination.
#include <functional>

class TDaneSondowania;
class TImportedChannelList;

// Settles the test from the import options. Silent: nothing is asked. Otherwise the options that
// want to be asked lead to the import settings dialog; false only when the user cancels it.
bool ApplyImportSettings(TDaneSondowania &Test, bool Silent);

// What the test leaves open: a pre-excavation without a first layer density above 0; a qc or fs
// reading below 0.
bool FirstLayerDensityWanted(const TDaneSondowania &Test);
bool HasNegativeQcOrFs(const TDaneSondowania &Test);

// The "File import settings" dialog of the program; true on OK. Until a program sets one, the
// questions go one by one through the user-interaction layer.
std::function<bool(TDaneSondowania &)> &ImportSettingsDialog();

// Lets the user give each imported channel without a destination a channel of the program (or
// "Don't import"); true on OK, with the list's entries updated.
bool ShowChannelConverter(TImportedChannelList &ImportedChannels);
