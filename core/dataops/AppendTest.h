#pragma once
// Continuing a test with the readings of a second test file, as when a sounding was stopped and
// resumed from a greater depth. Only readings are joined; everything else of the upper test stays.
#include <QString>

class TDaneSondowania;

// Reads the lower file: the program's XML test files (.xcpd, .xcpdx) or a Geotech .cpt file.
// False, after "File load error", for anything else or a file that cannot be read.
bool LoadLowerTest(TDaneSondowania &lower, const QString &fileName);

// The lower "From" offered after loading: the upper "To" plus the upper test's reading interval.
double DefaultLowerFrom(const TDaneSondowania &upper, double upperTo);

// The OK of "Append CPT File", depths in metres: T the upper "To", F and L the lower range. Every
// check runs before the upper test changes. Returns the refusal or an empty text once the upper
// test has been cut or extended to T and the lower readings from F to L appended.
QString AppendTestOK(TDaneSondowania &upper, const TDaneSondowania &lower, double upperTo, double lowerFrom,
                     double lowerTo);
