#pragma once
// The interpretation program's own switches, folders and batch options kept in "sondrel.ini" in the
// configuration folder. Other routines keep sections of their own in the same file, and other
// programs write into it, so writing reads the file afresh under its lock and changes only these
// keys.
#include <QString>

class TCPT_CFG;
class TDaneSondowania;

// The M4 shifts and the cut of incomplete readings are held by the channel operations
// (ChannelOperationSwitches), the batch keys with the minimum layer thickness and its unit by
// Macro5IniSettings, and the second-level thickness and the internal evaluation choice by the
// interpretation run (InterpretationSwitches); they read and change them while the program runs,
// and this file fills and writes them.
struct TProgramIniValues {
  QString DataDirectory; // [Path] CPTDataDir: start folder of the open dialog
  int SaveClassification = 1;
  int LastFilterIndex = 0;
  int Iterations = 3;
  QChar CSVSeparator = u',';
  double MinimumFirstLayer = 0.04;
  int EnviHeaderUnits = 0;
  bool VerifyRange = false;
  bool TransitionZonesEnabled = false; // [General] TransitionZonesEnabled: the Data menu's zones
};

// The values of the running program (defaults until ReadProgramIni).
TProgramIniValues &ProgramIni();

// Reads the file into ProgramIni(); the logo file goes into cfg when it exists, the soil-bar switch
// and the evaluation parameter mode into test. A missing file or key gives the default.
void ReadProgramIni(const QString &fileName, TCPT_CFG *cfg, TDaneSondowania *test);
// Writes ProgramIni() and the test's switches; false when the file could not be written (an
// unreadable file is never written over).
bool WriteProgramIni(const QString &fileName, const TDaneSondowania *test);
// [Sondrel] LogoFileName from the settings.
bool WriteLogoFileName(const QString &fileName, const TCPT_CFG &cfg);

// The same on the program's own file and global objects.
void ReadProgramIni();
bool WriteProgramIni();
