#pragma once
// The zone parameters of a classic test file: four lists of values over depth ranges (blow counts
// of DPT and SPT, shear and compression wave velocities), edited as a grid of texts, filled by a
// step, imported from a velocity file or a text file, and saved with the test, optionally with a
// classification stub beside it. The zone window owns one TZoneEditor; the editor speaks to the
// user through the user-interaction layer only.
#include "TestSideRecords.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

class TDaneSondowania;

// The classification choices of the save; entry N >= 1 writes the stub "<name>.b0N".
QStringList ZoneClassificationChoices();

// A text import file: "[Description]", "Wave Type=S" (or P), "[RESULT]", then "from;to;velocity"
// lines. Read as it stands, without questions, so that a damaged file can be tried alone.
struct TZoneTextImport {
  // The text after "=" of every "Wave Type" line before the data, trimmed, in file order.
  QStringList WaveTypes;
  bool HasResultSection = false;
  QStringList BadLines; // data lines that did not give three numbers, as they stand
  std::vector<TZoneValue> Values;
};
TZoneTextImport ParseZoneTextImport(const QStringList &aLines);
// 1 for "S", 2 for "P" (letter case ignored), 0 for anything else.
int ZoneWaveTypeCode(const QString &aText);

enum class TVelocityFileKind { Unknown, Binary, Text };
// By the leading kind byte of the seismic program's velocity file, else by a non-empty "Wave Type"
// key in the "Description" section.
TVelocityFileKind DetectVelocityFileKind(const QString &aFileName);

// A point of the step chart: value over depth; Null breaks the line there.
struct TZoneChartPoint {
  double Value = 0;
  double Depth = 0;
  bool Null = false;
};

class TZoneEditor
{
public:
  using TRow = std::array<QString, 3>; // "Depth from:", "Depth to:", the value

  TZoneEditor();
  ~TZoneEditor();

  std::unique_ptr<TDaneSondowania> Test;
  std::array<std::vector<TZoneValue>, 4> ZoneParameters;
  int LastSelected = 0;
  double DepthFrom = std::numeric_limits<double>::quiet_NaN();
  double DepthTo = std::numeric_limits<double>::quiet_NaN();
  double Step = 1.0;
  double CoordZ = std::numeric_limits<double>::quiet_NaN();
  bool Feet = false;
  // The header edits as texts; stored into the header on save.
  QString XText, YText, TestNo, Date;
  int ClassSelect = 0;
  std::vector<TRow> Rows{TRow{}};
  std::vector<TZoneChartPoint> Chart;
  // Asks which wave a velocity list is of: 1 S, 2 P, -1 breaks the import. The default asks
  // through the user-interaction layer ("Import SCPT").
  std::function<int()> SelectWaveType;
  // The save dialog: the name chosen for the proposed one, empty when cancelled. The default
  // asks for a text through the user-interaction layer.
  std::function<QString(const QString &aProposed)> ChooseSaveName;

  // Stored depth to shown and back: feet and levels below Z as the display asks.
  double GetDepth(double v) const;
  double SetDepth(double v) const;
  // The whole text as a number with "." (NaN for anything else, empty included).
  static double GetFloat(const QString &aText);
  static QString FormatCell(double v);    // "%.2f", empty for NaN
  static QString FormatGeneral(double v); // shortest general form, empty for NaN

  bool LoadFromFile(const QString &aFileName);
  // Clears the test and the lists, as "Create new empty file" does.
  void NewEmpty();
  bool SaveData(int aNr);
  bool Check(int aIdx) const;
  void FillData(int aNr);
  void UpdateChart();
  // "Fill table" from the shown From, To and Step.
  bool FillTable(double aFrom, double aTo, double aStep);
  bool SaveToFile();
  // "Save": SaveToFile, then "Saved." or "Errors detected. Not saved.".
  bool Save();
  // Commits the grid, then takes the new kind; false leaves LastSelected.
  bool SelectKind(int aNr);
  bool SetDepthUnit(bool aFeet);
  bool SetDepthAsLevel(bool aLevel);
  // The Z edit in the shown unit, after committing the grid (false: the commit failed and Z
  // stays); empty falls back to ground level.
  bool SetZShown(const QString &aText);
  double ShownZ() const;

  // "Import" of the chosen file (a velocity file or a text import file).
  bool Import(const QString &aFileName);
  bool LoadSeismicTextFile(const QString &aFileName);
  bool LoadSeismicBinaryFile(const QString &aFileName);

  // Whether a kind holds values (its button is bold).
  bool HasValues(int aNr) const { return !ZoneParameters[size_t(aNr)].empty(); }

private:
  // The number a cell stands for: the exact shown value when the cell still holds the text the
  // grid was filled with, so that switching units or levels does not round the stored depths to
  // the two decimals on screen; otherwise the typed text.
  double cellValue(int aColumn, const QString &aText) const;

  std::array<QHash<QString, double>, 2> m_filled; // depths, values
  bool takeImported(int aKind, std::vector<TZoneValue> aValues);
  int askWaveType(const QString &aText);
  bool writeClassificationStub(const QString &aCpdName) const;
};
