#pragma once
// The legacy sectioned test file (".cpd"): an INI-like text of sections followed by one data line
// per reading. The programs still write it (always as the newest version, "CPD-005") and the
// legacy reader reads all five versions. Beside it lives the piezometer file (".spp"), a fixed
// binary record of the test's three piezometers.
#include <QString>
#include <QStringList>

class TDaneSondowania;

// The version tag the writer puts into "File version".
inline constexpr const char *LegacyTestFileVersion = "CPD-005";

// The whole file as the list of lines the writer saves; header 108 (end depth) is set to the last
// depth first, which is why the test is not const.
QStringList LegacyTestFileLines(TDaneSondowania &test);

// Writes the file (UTF-16 LE with byte-order mark, CR LF) through a temporary file beside it;
// false when it cannot be written, the old file then stays as it was.
bool SaveLegacyTestFile(TDaneSondowania &test, const QString &fileName, QString *error = nullptr);

// Reads the "DISSIPATION" section of a legacy file into the test's dissipation list: records at a
// depth the test already holds take the stored result and flags, others are appended. Nothing
// happens when the file cannot be read or holds no records.
void LoadLegacyDissData(TDaneSondowania &test, const QString &fileName);

// The piezometer file of a test file: the same name with the extension ".spp".
QString PiezometerFileName(const QString &testFileName);
// Size of the piezometer file: three records of 56 bytes.
inline constexpr int PiezometerFileSize = 168;

// Writes the ".spp" file beside the test's FileName when piezometers are shown and at least one
// of the three is visible; otherwise writes nothing and returns true.
bool SaveLegacyPiezometers(const TDaneSondowania &test, bool showPiezometers);
// Clears the three piezometers, then reads the ".spp" file beside the test's FileName when it
// exists. False when a file exists but is too short to hold the three records (the piezometers
// stay cleared).
bool LoadLegacyPiezometers(TDaneSondowania &test);
