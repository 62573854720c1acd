#pragma once
// Two field formats with options of their own: the Envi 94 file (".STD", several tests, each a
// "$"/"#" block of key=value header and data lines) and the Datem file (".CDF", a project layout
// with positional header fields and named columns, and a software-version layout with name and
// value line pairs and quoted column names), with the thinning of Datem readings to a coarser
// depth step. The options come in with the call; nothing program-wide changes while reading.
#include "ImportExportSettings.h"

#include <QString>

#include <functional>

class TDaneSondowania;

// The pending test index, else the user's choice when interactive, else the first test.
bool ReadEnviFile(TDaneSondowania &test, bool interactive, const TEnviOptions &options = EnviOptions);
// Fills the texts of one listed test from a header line.
void ParseEnviTestInfo(TDaneSondowania &test, int index, const QString &line);
// The choice of test ("Select test"); -1 when cancelled. The form also chooses the header depth
// unit and the u2 correction: they land in options (when given) for the read that follows.
int ShowEnviSelect(TDaneSondowania &test, TEnviOptions *options = nullptr);
// The form a program with widgets sets: the chosen index, -1 on Cancel; on OK it stores and saves
// the program's EnviOptions and copies them into options.
std::function<int(TDaneSondowania &test, TEnviOptions &options)> &EnviSelectDialog();
bool ReadEnviTest(TDaneSondowania &test, int index, const TEnviOptions &options = EnviOptions);
void ParseEnviHeaderLine(TDaneSondowania &test, const QString &line,
                         const TEnviOptions &options = EnviOptions);

bool ReadDatemFile(TDaneSondowania &test, bool interactive, const TDatemOptions &options = DatemOptions);
// The "Datem import settings" form, shown before an interactive read when the options ask for it:
// it changes and saves DatemOptions; true on OK, false ends the read.
std::function<bool(TDaneSondowania &test)> &DatemSettingsDialog();
bool ReadDatemSoftwareVersionFile(TDaneSondowania &test, const TDatemOptions &options = DatemOptions);
void ParseDatemHeaderPairs(TDaneSondowania &test, const QString &names, const QString &values);
// Thins the readings to the options' depth step; true when the test was thinned.
bool ReduceDatemMeasurements(TDaneSondowania &test, const TDatemOptions &options = DatemOptions);
