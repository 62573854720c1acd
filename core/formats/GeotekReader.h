#pragma once
// Reads a rig's log project: an XML project file (root "LogProject") naming a log and its columns,
// beside a tab-separated text file with the readings. The readings of the known columns go into
// numbered channels in their base units; no header field is set.
#include <QString>

#include <vector>

class TDaneSondowania;

// One known column of the log and how it maps onto a channel.
struct TGeotekRUColumnDef {
  QString Name;
  double Coeff;    // factor from the file's value to the channel's base unit
  int CPT_Channel; // -1: not imported
};

// The eleven known columns.
const std::vector<TGeotekRUColumnDef> &GeotekRUColumnDefs();

// One column of the log being read.
struct TRUColumn {
  QString Name;
  int CPT_channel = -1; // not used by the reader
  std::vector<double> Dane;
  QString FormatString; // date-time format of the column
};
using TRuColumns = std::vector<TRUColumn>;

// True when the file parses as XML with the root "LogProject".
bool IsGeotekProject(const QString &FileName);
// Reads the project and its first log into the test; messages go through the user-interaction
// layer and the last one is also kept in GeotekLastError().
bool ReadGeotekFile(const QString &FileName, TDaneSondowania *Test);
// Appends the values of the data file to the columns named in its first line.
bool ReadGeotekDataFile(const QString &DataFileName, TRuColumns &Columns);
// A date and time read with the column's format ("<date format> <time format>"); false when the
// format has no blank or the text does not fit it.
bool ParseGeotekDateTime(const QString &Format, const QString &Text, double &Value);
int FindGeotekColumn(const QString &Name, const TRuColumns &Columns);
bool FindGeotekColumnDef(const TRUColumn &Column, TGeotekRUColumnDef &Definition);
QString GeotekLastError();
