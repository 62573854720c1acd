/*
 * Moves settings between the ini file and the objects that use them at run time. Reading spreads
 * the keys over ProgramIni(), the channel operation and interpretation switches, the Macro 5
 * settings, the configuration and the test; writing gathers most of them again from the same
 * places. Writing takes whatever is in memory, so ReadProgramIni has to run first or defaults
 * replace the stored values. The overloads without arguments add the program's own file and global
 * objects.
 */
#include "ProgramIni.h"

#include "CPT_CFG.h"
#include "ChannelOperationSwitches.h"
#include "ConfigFolder.h"
#include "DaneSondowania.h"
#include "GlobalObjects.h"
#include "ImportExportSettings.h"
#include "IniFile.h"
#include "InterpretationRun.h"
#include "Macro5IniSettings.h"
#include "TestFileLoader.h"

#include <QFileInfo>

#include <cmath>

namespace
{

const QString kPath = QStringLiteral("Path");
const QString kFile = QStringLiteral("File");
const QString kMacro4 = QStringLiteral("Macro4");
const QString kGeneral = QStringLiteral("General");
const QString kSondrel = QStringLiteral("Sondrel");
const QString kInternal = QStringLiteral("InternalEvals");
const QString kClassification = QStringLiteral("Classification");

QChar separatorFromText(const QString &text)
{
  if (text.compare(u"Tab", Qt::CaseInsensitive) == 0)
    return u'\t';
  // Only the first character counts, so ";" and "; " both give a semicolon; an empty text gives a
  // comma.
  return text.isEmpty() ? QChar(u',') : text.at(0);
}

QString separatorText(QChar separator)
{
  // A tab is stored as the word that separatorFromText recognises, so the value survives a write
  // and a later read.
  return separator == u'\t' ? QStringLiteral("Tab") : QString(separator);
}

} // namespace

TProgramIniValues &ProgramIni()
{
  // The initialiser runs once, on the first call, so the data folder is looked up then and not at
  // program start.
  static TProgramIniValues values = [] {
    TProgramIniValues v;
    v.DataDirectory = TestDataFolderPath();
    return v;
  }();
  return values;
}

void ReadProgramIni(const QString &fileName, TCPT_CFG *cfg, TDaneSondowania *test)
{
  const IniFile ini(fileName);
  TProgramIniValues &v = ProgramIni();
  // The value in memory serves as the default, so a file without this key leaves the folder as it
  // was; the other keys fall back to fixed defaults.
  v.DataDirectory = ini.readString(kPath, u"CPTDataDir", v.DataDirectory);
  v.SaveClassification = ini.readInteger(kFile, u"SaveClassification", 1);
  TChannelOperationSwitches &operations = ChannelOperationSwitches();
  TInterpretationSwitches &run = InterpretationSwitches();
  // The file holds whole millimetres and the program works with a thousandth of that: the default
  // 20 becomes 0.02. WriteProgramIni converts back with ShiftToMillimetres.
  operations.ShiftKan2 = ini.readInteger(kMacro4, u"ShiftKan2", 20) / 1000.0;
  operations.ShiftKan3 = ini.readInteger(kMacro4, u"ShiftKan3", 20) / 1000.0;
  const QString logo =
      ini.readString(kSondrel, u"LogoFileName", ProgramFolder() + QStringLiteral("Logo.bmp"));
  // The comparison with a single space rejects an empty name. When the file does not exist, the
  // configuration keeps the logo it already had.
  if (cfg && logo > QStringLiteral(" ") && QFileInfo(logo).isFile())
    cfg->LogoFileName = logo;
  v.LastFilterIndex = ini.readInteger(kGeneral, u"LastFilterIndex", 0);
  v.Iterations = ini.readInteger(kGeneral, u"Iterations", 3);
  v.CSVSeparator = separatorFromText(ini.readString(kGeneral, u"CSVSeparator", QStringLiteral(",")));
  run.MinimumLayerBS = ini.readFloat(kGeneral, u"MinimumLayerBS", 0);
  v.MinimumFirstLayer = ini.readFloat(kGeneral, u"MinimumFirstLayer", 0.04);
  operations.CutUncompleted = ini.readBool(kGeneral, u"CutUncompleted", false);
  const bool showSoilBar = ini.readBool(kGeneral, u"ShowSoilBar", false);
  bool numeric = false;
  // The key is read as text, so that spaces around the number are tolerated and a value that is no
  // number counts as 0.
  v.EnviHeaderUnits = ini.readString(kGeneral, u"EnviHeaderUnits").trimmed().toInt(&numeric);
  if (!numeric)
    v.EnviHeaderUnits = 0;
  const int evalType = ini.readInteger(kGeneral, u"EvalParameterType", 1);
  run.SelectedInternalMethod = ini.readInteger(kInternal, u"SelectedInternalMethod", 0);
  v.VerifyRange = ini.readBool(kClassification, u"VerifyRange", false);
  v.TransitionZonesEnabled = ini.readBool(kGeneral, u"TransitionZonesEnabled", false);
  Macro5IniSettings().Load(ini, ProgramFolder());

  // The switch is a separate variable, so it has to be set again after each read to agree with
  // ProgramIni().
  SaveClassificationSwitch() = static_cast<unsigned char>(v.SaveClassification);
  if (test) {
    test->SlupekWidoczny = showSoilBar;
    // Only 2 selects the depth mode; 1 and any other number give the soil mode. WriteProgramIni
    // writes just 1 or 2.
    test->EvalParameterType = evalType == 2 ? epDepth : epSoil;
  }
}

bool WriteProgramIni(const QString &fileName, const TDaneSondowania *test)
{
  const TProgramIniValues &v = ProgramIni();
  const TChannelOperationSwitches &operations = ChannelOperationSwitches();
  const TInterpretationSwitches &run = InterpretationSwitches();
  // The lambda changes keys on the IniFile handed to it by UpdateIniFile, so keys it does not
  // name, such as the logo written by WriteLogoFileName, are not set from memory here.
  return UpdateIniFile(fileName, [&](IniFile &ini) {
    ini.writeString(kPath, QStringLiteral("CPTDataDir"), v.DataDirectory);
    ini.writeInteger(kFile, QStringLiteral("SaveClassification"), v.SaveClassification);
    ini.writeInteger(kMacro4, QStringLiteral("ShiftKan2"), ShiftToMillimetres(operations.ShiftKan2));
    ini.writeInteger(kMacro4, QStringLiteral("ShiftKan3"), ShiftToMillimetres(operations.ShiftKan3));
    ini.writeInteger(kGeneral, QStringLiteral("LastFilterIndex"), v.LastFilterIndex);
    ini.writeInteger(kGeneral, QStringLiteral("Iterations"), v.Iterations);
    ini.writeString(kGeneral, QStringLiteral("CSVSeparator"), separatorText(v.CSVSeparator));
    ini.writeFloat(kGeneral, QStringLiteral("MinimumLayerBS"), run.MinimumLayerBS);
    ini.writeFloat(kGeneral, QStringLiteral("MinimumFirstLayer"), v.MinimumFirstLayer);
    ini.writeBool(kGeneral, QStringLiteral("CutUncompleted"), operations.CutUncompleted);
    ini.writeInteger(kGeneral, QStringLiteral("EnviHeaderUnits"), v.EnviHeaderUnits);
    // Without a test, the soil mode (1) and a hidden soil bar are written.
    const bool depthMode = test && test->EvalParameterType == epDepth;
    ini.writeInteger(kGeneral, QStringLiteral("EvalParameterType"), depthMode ? 2 : 1);
    ini.writeBool(kGeneral, QStringLiteral("ShowSoilBar"), test && test->SlupekWidoczny);
    ini.writeInteger(kInternal, QStringLiteral("SelectedInternalMethod"), run.SelectedInternalMethod);
    ini.writeBool(kClassification, QStringLiteral("VerifyRange"), v.VerifyRange);
    Macro5IniSettings().Save(ini);
  });
}

bool WriteLogoFileName(const QString &fileName, const TCPT_CFG &cfg)
{
  return UpdateIniFile(fileName, [&](IniFile &ini) {
    ini.writeString(kSondrel, QStringLiteral("LogoFileName"), cfg.LogoFileName);
  });
}

void ReadProgramIni()
{
  ReadProgramIni(ProgramIniFilePath(), GlobalCFG, GlobalTest);
  // The import options read the same key; one value serves both.
  EnviOptions.EnviHeaderUnits = ProgramIni().EnviHeaderUnits;
}

bool WriteProgramIni()
{
  // The import options hold the current value while the program runs, so it is copied back first;
  // otherwise the value from the last read would be written.
  ProgramIni().EnviHeaderUnits = EnviOptions.EnviHeaderUnits;
  return WriteProgramIni(ProgramIniFilePath(), GlobalTest);
}
