#pragma once
// Two small text formats of CPT readings: the VR Track file (records "TY", "PK", "XY", "HM" with
// zero readings, "AL" with the predrilling depth, then five-item reading lines up to "TM") and the
// COR/BAR file (two or three header lines, then depth, qc, fs and u2 separated by blanks).
#include <QString>
#include <QStringList>

class TDaneSondowania;

// Unit factors of the COR/BAR layouts, by name: "A" turns kPa into MPa, "B" hectopascal-tenths
// (the three-header layout's u2) into MPa together with the factor 10 of the layout.
struct TCorBarFactor {
  const char *Name;
  double Multiplier;
};
const TCorBarFactor *CorBarFactors(); // "A" 1000, "B" 100, then a row without a name
double CorBarFactor(const char *name);

// Items of a line by the comma-text rule: commas and blanks separate, double quotes group.
QStringList CommaTextItems(const QString &line);

bool ReadVRTrackFile(const QString &fileName, TDaneSondowania &test);
void ReadVRTrackHeaderLine(const QString &line, TDaneSondowania &test);
void ReadVRTrackZeroReadings(const QString &line, TDaneSondowania &test);

bool ReadCorBarFile(const QString &fileName, TDaneSondowania &test);
