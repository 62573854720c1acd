#pragma once
// The dissipation file (".dpt") beside a test file: the pore-pressure readings over time of each
// dissipation test measured in the field, one block per test. Readers of several formats start
// from a cleared list, the test-file loader adds the tests of the file, and batch processing
// writes them back for tests kept in the legacy sectioned file.
#include <QString>
#include <QStringList>

class TDaneSondowania;

// The version marker written on the second line; set by ResetDissipations.
QString &DissipationVersionMarker();

// Sets the version marker and frees every dissipation test of the test.
void ResetDissipations(TDaneSondowania &test);

// Replaces the test's dissipation tests with those of its dissipation file, then adds the results
// stored in the test's own legacy file. True when a dissipation file was found and read. A file
// cut short (its last line without a line end) is not read at all: false, with error saying so.
bool ReadDissipationFile(TDaneSondowania &test, QString *error = nullptr);

// The file's lines for the tests read from files (FromFile), in list order.
QStringList DissipationFileLines(const TDaneSondowania &test);
// Writes the file named like the test file with the extension ".dpt", through a temporary file
// beside it; false when it cannot be written.
bool WriteDissipationFile(const TDaneSondowania &test, QString *error = nullptr);
