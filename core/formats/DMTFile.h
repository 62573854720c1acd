#pragma once
// Flat dilatometer tests from their text files: the plain comma-separated layout (.dat and any
// other extension) and the UNI layout (.UNI).
#include <QString>

class TDMTTest;

// Reads the file into the dilatometer test (its type set, its data cleared first). False for a
// missing or damaged file; message then says why where the layout has a message. Without a test
// the file is read into a temporary one, which only tells whether it reads.
bool ReadDMTFile(TDMTTest *aDMTTest, const QString &aFileName, QString *message = nullptr);
