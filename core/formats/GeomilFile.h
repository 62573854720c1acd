#pragma once
// Geomil and GeoPoint tests: a header file of key: value lines (the file the user opens), a data
// file of "|"-separated raw integers beside it, one line per centimetre, and optional dissipation
// files .D01 to .D50. Raw values become channels through the header's calibration factors and the
// sensor code in the cone's name.
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

class TDaneSondowania;

// What one read keeps between its header, its data and its dissipation files.
struct TGeomilRead {
  std::array<double, 6> TabZakr{}; // inclinometer calibration points, 0..25 degrees
  std::array<double, 6> CalFact{}; // entries 1..5 scale the raw values 1..5
  float LastDepth = 0;
  double DissipationScale = 0;                                 // CalFact[3] / 100 after a data line
  double AreaA = 1, AreaB = 0, TipArea = 10, SleeveArea = 150; // probe characteristics
  QStringList HeaderList;                                      // the recognised header lines
  QStringList Messages;
};

// Reads the header and the data file into the test. Interactive reads let the user check the probe
// values in the "Import Geomil file" form when a program has set one; silent reads take them from
// the cone's name. False with the reason in aRead.Messages when the header or the data file cannot
// be read, and when the form is cancelled.
bool ReadGeomilFile(TDaneSondowania &aTest, bool aInteractive, TGeomilRead &aRead);
// The "Import Geomil file" form: the recognised header lines and the probe characteristics, which
// it may change in aRead; true on OK.
using TGeomilImportDialog = std::function<bool(TDaneSondowania &aTest, TGeomilRead &aRead)>;
TGeomilImportDialog &GeomilImportDialog();

// One header line.
void ReadGeomilHeaderLine(TDaneSondowania &aTest, const QString &aLine, TGeomilRead &aRead);
// Probe areas from the cone's name ("C10..." 10/150 cm², "C15..." 15/225 cm²).
void SetGeomilProbeFromCone(const QString &aCone, TGeomilRead &aRead);

// The data file and the dissipation files of a header file: looked up in its folder only,
// ignoring letter case; empty when none exists.
QString GeomilDataFileName(const QString &aHeaderFile);
QStringList FindGMEDissipationFiles(const QString &aHeaderFile);
// Replaces the test's dissipations with those of its .Dnn files, values raw × aScale.
void ReadGMEDissipations(TDaneSondowania &aTest, double aScale, QStringList &aMessages);
void ReadGMEDissipationFile(TDaneSondowania &aTest, const QString &aFileName, double aScale,
                            QStringList &aMessages);

// The value at x of the line through (x1, y1) and (x2, y2); NaN when x1 = x2.
double LinearInterpolate(double x, double x2, double x1, double y2, double y1);
