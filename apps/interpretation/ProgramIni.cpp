#include "ProgramIni.h"

#include "CPT_CFG.h"
#include "ChannelOperationSwitches.h"
#include "ConfigFolder.h"
#include "DaneSondowania.h"
#include "GlobalObjects.h"
#include "ImportExportSettings.h"
#include "IniFile.h"
#include "InterpretationRun.h"
#include "TestFileLoader.h"

#include <QFileInfo>

#include <cmath>

namespace
{

const QString kPath = QStringLiteral("Path");
const QString kFile = QStringLiteral("File");
const QString kMacro4 = QStringLiteral("Macro4");
const QString kGeneral = QStringLiteral("General");
const QString kMacro5 = QStringLiteral("Macro5");
const QString kSondrel = QStringLiteral("Sondrel");
const QString kInternal = QStringLiteral("InternalEvals");
const QString kClassification = QStringLiteral("Classification");

QChar separatorFromText(const QString &text)
{
  if (text.compare(u"Tab", Qt::CaseInsensitive) == 0)
    return u'\t';
  return text.isEmpty() ? QChar(u',') : text.at(0);
}

QString separatorText(QChar separator)
{
  return separator == u'\t' ? QStringLiteral("Tab") : QString(separator);
}

} // namespace

TProgramIniValues &ProgramIni()
{
  static TProgramIniValues values = [] {
    TProgramIniValues v;
    v.DataDirectory = TestDataFolderPath();
    v.FileListDirectory = FileListFolderPath();
    v.DestinationDir = TestDataFolderPath();
    return v;
  }();
  return values;
}

void ReadProgramIni(const QString &fileName, TCPT_CFG *cfg, TDaneSondowania *test)
{
  const IniFile ini(fileName);
  TProgramIniValues &v = ProgramIni();
  v.DataDirectory = ini.readString(kPath, u"CPTDataDir", v.DataDirectory);
  v.FileListDirectory = ini.readString(kPath, u"CPTFileListDir", v.DataDirectory);
  v.SaveClassification = ini.readInteger(kFile, u"SaveClassification", 1);
  TChannelOperationSwitches &operations = ChannelOperationSwitches();
  TInterpretationSwitches &run = InterpretationSwitches();
  operations.ShiftKan2 = ini.readInteger(kMacro4, u"ShiftKan2", 20) / 1000.0;
  operations.ShiftKan3 = ini.readInteger(kMacro4, u"ShiftKan3", 20) / 1000.0;
  const QString logo =
      ini.readString(kSondrel, u"LogoFileName", ProgramFolder() + QStringLiteral("Logo.bmp"));
  if (cfg && logo > QStringLiteral(" ") && QFileInfo(logo).isFile())
    cfg->LogoFileName = logo;
  v.LastFilterIndex = ini.readInteger(kGeneral, u"LastFilterIndex", 0);
  v.U2isUh = ini.readBool(kGeneral, u"U2isUh", false);
  v.Iterations = ini.readInteger(kGeneral, u"Iterations", 3);
  v.DestinationDir = ini.readString(kGeneral, u"DestinationDir", TestDataFolderPath());
  v.DestinationDirLock = ini.readBool(kGeneral, u"DestinationDirLock", false);
  v.FileOverwrite = ini.readInteger(kGeneral, u"FileOverwrite", 0);
  v.Macro5Output = ini.readInteger(kGeneral, u"Macro5Output", 0);
  v.Macro5U2 = ini.readInteger(kGeneral, u"Macro5U2", 0);
  v.Macro5Seqence = ini.readBool(kGeneral, u"Macro5Seqence", true);
  v.CSVSeparator = separatorFromText(ini.readString(kGeneral, u"CSVSeparator", QStringLiteral(",")));
  run.MinimumLayer = ini.readFloat(kGeneral, u"MinimumLayer", 0);
  run.MinimumLayerBS = ini.readFloat(kGeneral, u"MinimumLayerBS", 0);
  v.MinimumFirstLayer = ini.readFloat(kGeneral, u"MinimumFirstLayer", 0.04);
  v.FirstLayerAsk = ini.readBool(kMacro5, u"FirstLayerAsk", true);
  v.FirstLayerValue = ini.readFloat(kMacro5, u"FirstLayerValue", 0);
  operations.CutUncompleted = ini.readBool(kGeneral, u"CutUncompleted", false);
  const bool showSoilBar = ini.readBool(kGeneral, u"ShowSoilBar", false);
  bool numeric = false;
  v.EnviHeaderUnits = ini.readString(kGeneral, u"EnviHeaderUnits").trimmed().toInt(&numeric);
  if (!numeric)
    v.EnviHeaderUnits = 0;
  run.MinimumLayerUnit = ini.readInteger(kGeneral, u"Minimum layer thickness unit", 0);
  const int evalType = ini.readInteger(kGeneral, u"EvalParameterType", 1);
  run.SelectedInternalMethod = ini.readInteger(kInternal, u"SelectedInternalMethod", 0);
  v.VerifyRange = ini.readBool(kClassification, u"VerifyRange", false);

  SaveClassificationSwitch() = static_cast<unsigned char>(v.SaveClassification);
  if (test) {
    test->SlupekWidoczny = showSoilBar;
    test->EvalParameterType = evalType == 2 ? epDepth : epSoil;
  }
}

bool WriteProgramIni(const QString &fileName, const TDaneSondowania *test)
{
  const TProgramIniValues &v = ProgramIni();
  const TChannelOperationSwitches &operations = ChannelOperationSwitches();
  const TInterpretationSwitches &run = InterpretationSwitches();
  return UpdateIniFile(fileName, [&](IniFile &ini) {
    ini.writeString(kPath, QStringLiteral("CPTDataDir"), v.DataDirectory);
    ini.writeString(kPath, QStringLiteral("CPTFileListDir"), v.FileListDirectory);
    ini.writeInteger(kFile, QStringLiteral("SaveClassification"), v.SaveClassification);
    ini.writeInteger(kMacro4, QStringLiteral("ShiftKan2"), ShiftToMillimetres(operations.ShiftKan2));
    ini.writeInteger(kMacro4, QStringLiteral("ShiftKan3"), ShiftToMillimetres(operations.ShiftKan3));
    ini.writeInteger(kGeneral, QStringLiteral("LastFilterIndex"), v.LastFilterIndex);
    ini.writeBool(kGeneral, QStringLiteral("U2isUh"), v.U2isUh);
    ini.writeInteger(kGeneral, QStringLiteral("Iterations"), v.Iterations);
    ini.writeString(kGeneral, QStringLiteral("DestinationDir"), v.DestinationDir);
    ini.writeBool(kGeneral, QStringLiteral("DestinationDirLock"), v.DestinationDirLock);
    ini.writeInteger(kGeneral, QStringLiteral("FileOverwrite"), v.FileOverwrite);
    ini.writeInteger(kGeneral, QStringLiteral("Macro5Output"), v.Macro5Output);
    ini.writeInteger(kGeneral, QStringLiteral("Macro5U2"), v.Macro5U2);
    ini.writeBool(kGeneral, QStringLiteral("Macro5Seqence"), v.Macro5Seqence);
    ini.writeString(kGeneral, QStringLiteral("CSVSeparator"), separatorText(v.CSVSeparator));
    ini.writeFloat(kGeneral, QStringLiteral("MinimumLayer"), run.MinimumLayer);
    ini.writeFloat(kGeneral, QStringLiteral("MinimumLayerBS"), run.MinimumLayerBS);
    ini.writeFloat(kGeneral, QStringLiteral("MinimumFirstLayer"), v.MinimumFirstLayer);
    ini.writeBool(kMacro5, QStringLiteral("FirstLayerAsk"), v.FirstLayerAsk);
    ini.writeFloat(kMacro5, QStringLiteral("FirstLayerValue"), v.FirstLayerValue);
    ini.writeBool(kGeneral, QStringLiteral("CutUncompleted"), operations.CutUncompleted);
    ini.writeInteger(kGeneral, QStringLiteral("Minimum layer thickness unit"), run.MinimumLayerUnit);
    ini.writeInteger(kGeneral, QStringLiteral("EnviHeaderUnits"), v.EnviHeaderUnits);
    const bool depthMode = test && test->EvalParameterType == epDepth;
    ini.writeInteger(kGeneral, QStringLiteral("EvalParameterType"), depthMode ? 2 : 1);
    ini.writeBool(kGeneral, QStringLiteral("ShowSoilBar"), test && test->SlupekWidoczny);
    ini.writeInteger(kInternal, QStringLiteral("SelectedInternalMethod"), run.SelectedInternalMethod);
    ini.writeBool(kClassification, QStringLiteral("VerifyRange"), v.VerifyRange);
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
  ProgramIni().EnviHeaderUnits = EnviOptions.EnviHeaderUnits;
  return WriteProgramIni(ProgramIniFilePath(), GlobalTest);
}
