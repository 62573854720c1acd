#pragma once
// The browser's IFC export: each listed test of the program's own format with coordinates becomes
// a borehole at its X, Y and Z, drawn as a tube down to its end depth, with its header as
// properties and one stratum per layer of the chosen soil column carrying the layer's
// characteristic values. The export dialog lists the tests and gathers the options.
#include "EnumTexts.h"

#include <QString>
#include <QStringList>

#include <vector>

class TDaneSondowania;
class TIFCFile;

enum TIfcTestStatus { itsExportable = 0, itsForeignFormat = 1, itsNoCoordinates = 2 };
TIfcTestStatus CheckTestForIFC(const TDaneSondowania &aTest);
// "Not a CPD test file", "Missing or Invalid coordinates in test header", empty for exportable.
QString IfcTestStatusText(TIfcTestStatus aStatus);
// The test name, else the file name without folder.
QString IfcTestListName(const TDaneSondowania &aTest);

struct TIfcMethodEntry {
  const char *Name;
  TMeanCalculationMethod Method;
};
// The methods the layer values may be computed by, in the order the settings offer them.
const std::vector<TIfcMethodEntry> &IfcCharacteristicMethods();

struct TTestIfcOptions {
  std::vector<int> Channels;    // channel numbers whose layer values are exported, in order
  bool ExportNaNValues = false; // values that cannot be computed are written as "N/A"
  TMeanCalculationMethod Method = mvMeanSchneiderMinus;
};

struct TIfcExportRow {
  TDaneSondowania *Test = nullptr;
  int MethodID = -1; // the soil column exported; -1: none
};

// Fills aFile's project; the names of the tests that had no Z and were placed at 0.
QStringList BuildTestIfc(TIFCFile &aFile, const std::vector<TIfcExportRow> &aRows,
                         const TDaneSondowania *aHeaderSource, const TTestIfcOptions &aOptions);
// Builds, writes through a temporary file and says "Export finished", then names the tests
// placed at 0. False with the reason shown when writing fails; no file is left then.
bool ExportTestsToIfc(const QString &aFileName, const std::vector<TIfcExportRow> &aRows,
                      const TDaneSondowania *aHeaderSource, const TTestIfcOptions &aOptions);
