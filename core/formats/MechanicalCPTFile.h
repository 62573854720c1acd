#pragma once
// Mechanical cone files (.mcpt): the rig drives the cone in cycles, tip alone then tip and sleeve,
// and records the pushing force; qc and fs of every reading come from the forces of its cycle.
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class TDaneSondowania;

struct TMechanicalConeData {
  double Depth = 0; // m
  double Force = 0; // kN
  double Speed = 0;
  double qc = 0; // MPa
  double fs = 0; // MPa
  bool IsStartPoint = false;
};

// The readings of one read and the cone strokes; lives in the call, never program-wide.
struct TMechanicalRead {
  std::vector<TMechanicalConeData> Readings;
  double TipStroke = 0.035;       // m
  double TipSleeveStroke = 0.035; // m
  double Step = 0;                // distance between readings, m (NaN when not known)
  double TipArea = 0;             // cm², field 317
  double SleeveArea = 0;          // cm², field 318
  bool ShowMessages = false;
  QStringList Messages;
};

// Reads the file into the test. Without a dialog the strokes stay 3.5 cm and the areas come from
// fields 317 and 318. False with the reason in Messages.
bool ReadMechanicalCPTFile(TDaneSondowania &aTest, const QString &aFileName, bool aShowDialog,
                           QStringList &aMessages);

// The "Mechanical CPT import options" form of the program, shown on interactive reads: the user
// checks the cycle starts and the cone parameters; true on OK with the readings computed.
using TMechanicalCPTDialog = std::function<bool(TDaneSondowania &aTest, TMechanicalRead &aRead)>;
TMechanicalCPTDialog &MechanicalCPTDialog();

// One header line (the "$" line included): the test's raw header holds its items afterwards.
void ReadMechanicalHeaderLine(TDaneSondowania &aTest, const QString &aLine, TMechanicalRead &aRead);
// Checks the cycle lengths and derives qc and fs of every reading.
bool SaveMechanicalFileData(TMechanicalRead &aRead);
bool ComputeMechanicalChannels(TMechanicalRead &aRead);
bool ComputeCycleValues(int aFirst, int aLast, TMechanicalRead &aRead);
