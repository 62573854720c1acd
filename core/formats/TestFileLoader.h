#pragma once
// The one routine every opened test file passes through: format detection, the reader of the
// format, and the steps that bring a freshly read test into the state the rest of the program
// expects; saving a test in one of the program's own formats; and the file that waits to be opened
// from the command line or another program.
#include "EnumTexts.h"
#include "TestLists.h"

#include <QString>
#include <QStringList>

#include <functional>

class TDaneSondowania;
// Steps after a read that other parts of the program own (derived channels, classification,
// the main form). Start-up sets those it has; an empty one is skipped.
struct TTestFileLoadSteps {
  std::function<void(TDaneSondowania &)> CalculateResultantInclinationChannel;
  std::function<void(TDaneSondowania &)> ApplyOffshoreSeabedCorrection;
  std::function<void(TDaneSondowania &)> CalculateHydrostaticPressureChannel;
  // Corrected channels, then the two friction ratios.
  std::function<void(TDaneSondowania &)> CalculateCorrectedChannels;
  std::function<void(TDaneSondowania &)> CalculateUnitWeightFromChartZones;
  std::function<void(TDaneSondowania &)> CalculateUnitWeightRobertsonCabal;
  std::function<void(TDaneSondowania &)> CalculateNormalizedParameters;
  std::function<void(TDaneSondowania &)> CalculateEquilibriumPorePressureChannel;
  std::function<void(TDaneSondowania &)> CalculateTransitionZonesChannel;
  // Selects the test's classification in the program's list; returns its name (empty: none).
  std::function<QString(TDaneSondowania &)> SelectClassification;
  // The shell: status bar panel texts, soil column, file actions, graphs.
  std::function<void(int panel, const QString &text)> ShowStatusText;
  std::function<void(bool visible)> ShowSoilColumn;
  std::function<void()> EnableFileActions;
  std::function<void(TDaneSondowania &)> SetUpGraphs;
};
TTestFileLoadSteps &TestFileLoadSteps();
// The computing steps filled with the interpretation library's routines.
TTestFileLoadSteps DefaultTestFileLoadSteps();

// Loads one file into the test (see the file's comment). aFormat ffNone, ffGeotech1 or ffTekla
// runs detection. aInteractive: the user's own open; false for batch callers. aDirectory receives
// the file's folder with a trailing separator. Messages go through the user-interaction layer.
bool LoadTestFile(TDaneSondowania &aDane, TCPTFileFormat aFormat, const QString &aFileName, bool aInteractive,
                  QString &aDirectory);

// The test browser has no main form: it shows neither the unknown-type, read-error nor cone-area
// messages (only the own-file message), applies the import settings silently whatever they give,
// leaves the main form's steps out and reads no COR/BAR files. Given aMessages, the browser
// variant shows nothing at all: every message of the load (a reader's reason why a file failed
// among them) is appended there for the caller to show where it fits. Beside is a test read next to the
// open one (the lower file of an append): read as the interpretation program reads it, but the
// main form (status bar, selected classification, soil column, file actions) keeps showing the
// open test.
enum class TLoadVariant { Interpretation, Browser, Beside };
bool LoadTestFile(TDaneSondowania &aDane, TCPTFileFormat aFormat, const QString &aFileName, bool aInteractive,
                  QString &aDirectory, TLoadVariant aVariant, QStringList *aMessages = nullptr);

// Writes the test in an own format beside its file (.cpd, .xcpd or .xcpdx) and renames the test
// to it. False when writing fails or for cpdUnknown.
bool SaveTestFile(TDaneSondowania &aDane, TCPDFileFormat aKind);

// The file named on the command line or by another program; empty when none waits.
QString &PendingTestFileName();
// 0 always writes the legacy soil-column file, 1 asks, other values never write it.
unsigned char &SaveClassificationSwitch();
// Opens the pending file interactively; false when none waits or it does not load.
bool OpenPendingTestFile(TDaneSondowania &aDane, QString &aDirectory);

// Channel 59 from the depth, and channel 60 from the depth steps and the inclination.
void CalculateLengthAndDepthChannels(TDaneSondowania &aDane);
