#pragma once
// Field files of two rigs that share the extension ".CPT": the Geotech file (a "$"/"#" header of
// key=value items, then one reading per line as key=value items with zero readings and flags)
// and the Pagani file (electric: "key: value" header and tab columns; mechanical: two gauge
// readings per line), each with an optional dissipation file beside it.
#include "FieldFileSupport.h"

#include <QString>

class TDaneSondowania;

// Program channel of a Geotech data key ("QC", "FS", ...); -1 when none. Case-sensitive.
int GeotechChannel(std::string_view shortcut);

bool ReadGeotechFile(TDaneSondowania &test);
// The same on a file already split into lines.
bool ReadGeotechLines(const fieldfile::Lines &lines, TDaneSondowania &test);

bool ReadPaganiFile(TDaneSondowania &test);
bool ReadPaganiMechanicalFile(TDaneSondowania &test, const fieldfile::Lines &lines);
// Dissipations from the ".DPT" file beside the test file ("CPTU" in the name becomes "DPT"); the
// decimal separator in force is handed in and may switch to the other one.
void ReadPaganiDissipationFile(TDaneSondowania &test, char decimalSeparator);
// Index of the column line ("DEPTH ..."), -1 when none.
int FindPaganiChannelLine(const fieldfile::Lines &lines);
