#pragma once
// The file in which the user's map of CPT parameters to database parameters lives, beside the
// program's configuration file: one "cpt;database" pair of decimal integers per line.
#include <QString>

class TCPTToBrevandList;

// "CPTToBrevand.cfg" in the folder of the configuration file.
QString CPTToBrevandMapFile(const QString &aConfigFile);
// Applies every valid line over the list; other lines are skipped, a missing file changes nothing.
// False only when an existing file cannot be opened.
bool LoadCPTToBrevandMap(TCPTToBrevandList &aMap, const QString &aFileName);
// One line per mapped entry, and per built-in pair cleared, in list order, replacing the file.
bool SaveCPTToBrevandMap(const TCPTToBrevandList &aMap, const QString &aFileName);
