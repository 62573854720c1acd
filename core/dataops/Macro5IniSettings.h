#pragma once
// The batch keys of the program INI file ("sondrel.ini"), held once for the whole program: the
// batch macro edits them, the classification and thin-layer routines read and set the minimum layer
// thickness, the live link sets U2isUh, and the program shell reads them at start and writes them at
// close. Nothing else reads or writes these keys.
#include <QString>

class IniFile;

struct TMacro5IniSettings {
  QString CPTFileListDir; // [Path]: source folder of the batch file lists and batch printing
  QString DestinationDir; // [General]: output folder of the batch macro
  bool DestinationDirLock = false;
  int FileOverwrite = 0;
  int Macro5Output = 0;
  int Macro5U2 = 0;
  bool Macro5Seqence = true;
  double MinimumLayer = 0;  // metres: the thin-layer limit after classification
  int MinimumLayerUnit = 0; // "Minimum layer thickness unit": 0 [m], 1 [ft], 2 [in]
  bool U2isUh = false;      // u2 was filled from the hydrostatic pressure
  bool FirstLayerAsk = true;
  double FirstLayerValue = 0; // kN/m³

  // programFolder ends with "/"; a missing key gives the default of the keys' table.
  void Load(const IniFile &ini, const QString &programFolder);
  void Save(IniFile &ini) const;
  double MinimumLayerFactor() const; // metres per unit of MinimumLayerUnit
  QString MinimumLayerUnitLabel() const;
};

// The program's values: both folders at "Demodata/" under the program folder until the program
// reads its INI file.
TMacro5IniSettings &Macro5IniSettings();
