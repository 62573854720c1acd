/*
 * Keeps one program-wide set of batch settings and moves it between memory and the INI file. The
 * shared object starts with default folders on first use, Load replaces every field from the file
 * or a default, and Save writes the fields back. Load and Save name each key separately, so a
 * renamed key must change in both or its value is lost at the next start.
 */
#include "Macro5IniSettings.h"

#include "ConfigFolder.h"
#include "IniFile.h"
#include "InterpretationRun.h"

namespace
{
const QString General = QStringLiteral("General");
const QString Path = QStringLiteral("Path");
const QString Macro5 = QStringLiteral("Macro5");
} // namespace

TMacro5IniSettings &Macro5IniSettings()
{
  // The initialiser runs once, at the first call; later calls return the same object, so changes
  // made through the reference are seen by all callers.
  static TMacro5IniSettings settings = [] {
    TMacro5IniSettings s;
    s.CPTFileListDir = FileListFolderPath();
    s.DestinationDir = TestDataFolderPath();
    return s;
  }();
  return settings;
}

void TMacro5IniSettings::Load(const IniFile &ini, const QString &programFolder)
{
  // The folder is joined without adding a separator: "C:/App/" gives "C:/App/Demodata/".
  const QString demodata = programFolder + QStringLiteral("Demodata/");
  // CPTDataDir is only a fallback for a file lacking CPTFileListDir. Save writes just the latter,
  // which therefore takes precedence from then on.
  CPTFileListDir = ini.readString(Path, QStringLiteral("CPTFileListDir"),
                                  ini.readString(Path, QStringLiteral("CPTDataDir"), demodata));
  DestinationDir = ini.readString(General, QStringLiteral("DestinationDir"), demodata);
  DestinationDirLock = ini.readBool(General, QStringLiteral("DestinationDirLock"), false);
  FileOverwrite = ini.readInteger(General, QStringLiteral("FileOverwrite"), 0);
  Macro5Output = ini.readInteger(General, QStringLiteral("Macro5Output"), 0);
  Macro5U2 = ini.readInteger(General, QStringLiteral("Macro5U2"), 0);
  Macro5Seqence = ini.readBool(General, QStringLiteral("Macro5Seqence"), true);
  MinimumLayer = ini.readFloat(General, QStringLiteral("MinimumLayer"), 0);
  MinimumLayerUnit = ini.readInteger(General, QStringLiteral("Minimum layer thickness unit"), 0);
  U2isUh = ini.readBool(General, QStringLiteral("U2isUh"), false);
  FirstLayerAsk = ini.readBool(Macro5, QStringLiteral("FirstLayerAsk"), true);
  FirstLayerValue = ini.readFloat(Macro5, QStringLiteral("FirstLayerValue"), 0);
}

void TMacro5IniSettings::Save(IniFile &ini) const
{
  // The folder is written under its own key even when Load took it from the fallback or the
  // default.
  ini.writeString(Path, QStringLiteral("CPTFileListDir"), CPTFileListDir);
  ini.writeString(General, QStringLiteral("DestinationDir"), DestinationDir);
  ini.writeBool(General, QStringLiteral("DestinationDirLock"), DestinationDirLock);
  ini.writeInteger(General, QStringLiteral("FileOverwrite"), FileOverwrite);
  ini.writeInteger(General, QStringLiteral("Macro5Output"), Macro5Output);
  ini.writeInteger(General, QStringLiteral("Macro5U2"), Macro5U2);
  ini.writeBool(General, QStringLiteral("Macro5Seqence"), Macro5Seqence);
  ini.writeFloat(General, QStringLiteral("MinimumLayer"), MinimumLayer);
  ini.writeInteger(General, QStringLiteral("Minimum layer thickness unit"), MinimumLayerUnit);
  ini.writeBool(General, QStringLiteral("U2isUh"), U2isUh);
  ini.writeBool(Macro5, QStringLiteral("FirstLayerAsk"), FirstLayerAsk);
  ini.writeFloat(Macro5, QStringLiteral("FirstLayerValue"), FirstLayerValue);
}

double TMacro5IniSettings::MinimumLayerFactor() const
{
  // MinimumLayer itself is in metres, so a shown value is multiplied by this factor before storing
  // and a stored one divided by it for display.
  return MinimumLayerUnitMetres(MinimumLayerUnit);
}

QString TMacro5IniSettings::MinimumLayerUnitLabel() const
{
  // A unit number other than 1 or 2 is labelled as metres, matching the rule that an unknown unit
  // counts as metres.
  return MinimumLayerUnit == 1   ? QStringLiteral("[ft]")
         : MinimumLayerUnit == 2 ? QStringLiteral("[in]")
                                 : QStringLiteral("[m]");
}
