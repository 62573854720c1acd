#pragma once
// Three small field formats without dialogs: the Grontmij file (".SF": comma columns named by
// letter codes, its header in the fixed-width records of "cone.dta" and "project.inf" beside it),
// the SPG file (tab columns with decimal commas after a "DEPTH" line) and the ISMES file (a header
// file "<name>IN.ELA" beside the data file "<name>.ELA" and its dissipation files "<name>*.eld").
// Companion files are looked up in the test file's folder only, letter case ignored.
#include <QString>

class TDaneSondowania;

bool ReadGrontmijFile(TDaneSondowania &test);
bool ReadSPGFile(TDaneSondowania &test);
bool ReadISMESFile(TDaneSondowania &test);
