#pragma once
// The program-wide objects of the seismic program that need no window: the unit sets, the chart
// palette, the processor count, the plug-in scan, and the rules the main window applies to what
// the selection window chose.
#include "PelorUnits.h"
#include "PelorUnitsList.h"
#include "SCManager.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <random>
#include <utility>

// The ID of the time unit that counts samples: it has no coefficient of its own, a window uses one
// over the record's sampling interval.
inline constexpr std::int32_t SCUnitMeasurementsID = -1;

class TSeismicGlobals : public QObject
{
public:
  TSeismicGlobals();
  ~TSeismicGlobals() override;

  TPelorUnits unitsFrequency, unitsPhase, unitsTimeM, unitsTime, unitsSpeed, unitsDistance, unitsDensity,
      unitsAngle, unitsPressure, unitsSize, unitsPC;
  // Every set above, in that order; the calculation framework and the settings file get it.
  TPelorUnitsList Units;
  QList<TPelorUnits *> UnitSets() const;

  int CPUCount = 1;
  static const QString FilterFileFilter;

  // Offers every library of folder to the calculation framework; the failures, one line each (the
  // file and the loader's reason), are what the framework collected.
  QStringList LoadPlugins(const QString &folder);
};

// The program's one instance, made at start; null before.
extern TSeismicGlobals *dmGlobals;

// The 17 colours new chart series take in turn.
const QList<QColor> &SeismicPalette();
QColor SeismicPaletteColor(int index);

// The load settings from the selection window's edits: an empty time or frequency (NaN) loads whole
// records or up to 1 MHz; a value is at least 0.1 s or 100 Hz.
TSCManagerReloadInfo MakeReloadInfo(double time, double frequency, int analysisType, bool correctFilesOnly);

// A load result with an error flag in bits 16 to 30.
bool IsIncorrectLoad(std::int32_t loadErrors);
// Removes and frees the records so loaded, from the last to the first; how many went.
int RemoveIncorrectRecords(TSCManager &manager);

// The pairs the Test menu registers: 21 drawn at random (never record 1, never a record with
// itself), then 0-1 at 17 and 0-last at 21. Empty below three records, where no pair is possible.
struct TSCTestPair {
  int First, Second;
  double Velocity;
};
QList<TSCTestPair> TestResultPairs(int recordCount, std::mt19937 &random);

// The project file the Test menu writes and reads back: in the temporary folder, not the root of
// a drive.
QString TestProjectFile();
