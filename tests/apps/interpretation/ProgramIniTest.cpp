/*
 * Runs the program's INI file through a full cycle: a test writes raw text, ReadProgramIni spreads
 * it over several shared settings objects, the test changes some of them, and WriteProgramIni or
 * the shell's close puts them back on disk. Results are then checked in the settings or by opening
 * the file afresh. Because the settings are shared, the order matters: values changed in memory
 * before a read are replaced by it, and a changed value reaches the file only through a later
 * write.
 */
#include "ProgramIni.h"
#include "ShellFixture.h"

#include "CPT_CFG.h"
#include "ChannelOperationSwitches.h"
#include "ConfigFolder.h"
#include "DaneSondowania.h"
#include "FileActions.h"
#include "IniFile.h"
#include "InterpretationRun.h"
#include "Macro5IniSettings.h"

#include <QFile>

namespace
{

// Adds file helpers to ProgramRun and guards the batch settings, which outlive a single test. The
// copy in saved is taken while the fixture is constructed, so before SetUp runs, and TearDown
// assigns it back.
class ProgramIniFile : public ProgramRun
{
protected:
  void TearDown() override
  {
    Macro5IniSettings() = saved;
    ProgramRun::TearDown();
  }
  // Replaces the whole file, so keys from an earlier call in the same test are gone. The local
  // QFile closes on return, which puts the text on disk before ReadProgramIni opens it.
  void Write(const QByteArray &text)
  {
    QFile out(ProgramIniFilePath());
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(text);
  }
  IniFile Written()
  {
    // EXPECT rather than ASSERT, since a fatal assertion needs a function returning void.
    EXPECT_TRUE(WriteProgramIni());
    return IniFile(ProgramIniFilePath());
  }

  const TMacro5IniSettings saved = Macro5IniSettings();
};

TEST_F(ProgramIniFile, TransitionZonesSwitchEnablesTheirEntry)
{
  TDaneSondowania test;
  test.SetCount(3);
  ReadProgramIni();
  EXPECT_FALSE(EnableFileActions(test)[TFileAction::dataTansitionZones]) << "off by default";
  Write("[General]\nTransitionZonesEnabled=1\n");
  ReadProgramIni();
  EXPECT_TRUE(EnableFileActions(test)[TFileAction::dataTansitionZones]);
  Write("[General]\nTransitionZonesEnabled=0\n");
  ReadProgramIni();
  EXPECT_FALSE(EnableFileActions(test)[TFileAction::dataTansitionZones]);
}

TEST_F(ProgramIniFile, MissingFileGivesTheDefaults)
{
  // Values other than the defaults are set first, so the checks show that a read without a file
  // resets them (9 becomes 3, 0.5 becomes 0.02) and doesn't just leave them alone.
  ProgramIni().Iterations = 9;
  ChannelOperationSwitches().ShiftKan2 = 0.5;
  ReadProgramIni();
  const TProgramIniValues &v = ProgramIni();
  EXPECT_EQ(v.Iterations, 3);
  EXPECT_DOUBLE_EQ(v.MinimumFirstLayer, 0.04);
  EXPECT_DOUBLE_EQ(ChannelOperationSwitches().ShiftKan2, 0.02);
  EXPECT_DOUBLE_EQ(ChannelOperationSwitches().ShiftKan3, 0.02);
  EXPECT_EQ(v.SaveClassification, 1);
  EXPECT_TRUE(Macro5IniSettings().FirstLayerAsk);
  EXPECT_TRUE(Macro5IniSettings().Macro5Seqence);
  EXPECT_EQ(v.CSVSeparator, u',');
  EXPECT_EQ(Macro5IniSettings().CPTFileListDir, TestDataFolderPath());
  EXPECT_EQ(Macro5IniSettings().DestinationDir, TestDataFolderPath());
  EXPECT_EQ(GlobalTest->EvalParameterType, epSoil);
}

TEST_F(ProgramIniFile, ShiftsAreMillimetresAndSurviveRounding)
{
  // The file holds whole millimetres and memory holds metres: 35 becomes 0.035, and the unreadable
  // abc falls back to 20 mm, that is 0.02.
  Write("[Macro4]\r\nShiftKan2=35\r\nShiftKan3=abc\r\n");
  ReadProgramIni();
  EXPECT_DOUBLE_EQ(ChannelOperationSwitches().ShiftKan2, 0.035);
  EXPECT_DOUBLE_EQ(ChannelOperationSwitches().ShiftKan3, 0.02) << "a malformed integer gives the default";

  // Writing cuts to whole millimetres, so 29.9 gives 29. The next value is 29 less a
  // floating-point error, and a bare cut would store 28, losing a millimetre at each save.
  ChannelOperationSwitches().ShiftKan2 = 0.0299;
  ChannelOperationSwitches().ShiftKan3 = 2.9 / 100; // 28.999999999999996 mm
  const IniFile ini = Written();
  EXPECT_EQ(ini.readString(u"Macro4", u"ShiftKan2"), "29");
  EXPECT_EQ(ini.readString(u"Macro4", u"ShiftKan3"), "29");
  // Saving again does not drift.
  ReadProgramIni();
  EXPECT_EQ(ShiftToMillimetres(ChannelOperationSwitches().ShiftKan3), 29);
  // The tolerance must stay small: 28.9999 mm is really below 29 and still gives 28.
  EXPECT_EQ(ShiftToMillimetres(0.0289999), 28);
}

TEST_F(ProgramIniFile, SeparatorsRoundTrip)
{
  // The word Tab stands for the tab character, an empty entry gives the comma, and of a longer
  // text only the first character counts.
  const std::pair<QByteArray, QChar> cases[] = {{"Tab", u'\t'}, {";", u';'}, {"", u','}, {"|x", u'|'}};
  for (const auto &[text, separator] : cases) {
    Write("[General]\r\nCSVSeparator=" + text + "\r\n");
    ReadProgramIni();
    EXPECT_EQ(ProgramIni().CSVSeparator, separator) << text.constData();
    const QString written = Written().readString(u"General", u"CSVSeparator");
    // What is written is the separator in use, not the text that was read: the empty entry comes
    // back as a comma and |x as |.
    EXPECT_EQ(written, separator == u'\t' ? QStringLiteral("Tab") : QString(separator));
  }
}

TEST_F(ProgramIniFile, WritingKeepsOtherSectionsAndKeys)
{
  Write("[DualLog]\r\nWidth=7\r\n[General]\r\nServerName=db01\r\nEnviCorrectU2=1\r\nIterations=5\r\n"
        "EvalParameterType=2\r\nShowSoilBar=1\r\n[Sondrel]\r\nLogoFileName=/nowhere/logo.bmp\r\n");
  const QString logo = GlobalCFG->LogoFileName;
  ReadProgramIni();
  EXPECT_EQ(GlobalCFG->LogoFileName, logo) << "a missing logo file is ignored";
  EXPECT_EQ(GlobalTest->EvalParameterType, epDepth);
  EXPECT_TRUE(GlobalTest->SlupekWidoczny);
  ProgramIni().Iterations = 8;
  // Another program writes its key between our read and our write.
  IniFile other(ProgramIniFilePath());
  // The write must start from the file as it is now on disk. Writing from a copy kept since
  // ReadProgramIni would drop this key.
  other.writeString(QStringLiteral("Path"), QStringLiteral("Foreign"), QStringLiteral("kept"));
  ASSERT_TRUE(other.save(ProgramIniFilePath()));

  const IniFile ini = Written();
  EXPECT_EQ(ini.readString(u"DualLog", u"Width"), "7");
  EXPECT_EQ(ini.readString(u"General", u"ServerName"), "db01");
  EXPECT_EQ(ini.readString(u"General", u"EnviCorrectU2"), "1");
  EXPECT_EQ(ini.readString(u"Path", u"Foreign"), "kept");
  // The path that was ignored on reading still stays in the file, so a logo that is missing for
  // the moment doesn't lose its entry.
  EXPECT_EQ(ini.readString(u"Sondrel", u"LogoFileName"), "/nowhere/logo.bmp");
  EXPECT_EQ(ini.readInteger(u"General", u"Iterations", 0), 8);
  EXPECT_EQ(ini.readInteger(u"General", u"EvalParameterType", 0), 2);
  EXPECT_TRUE(ini.readBool(u"General", u"ShowSoilBar", false));

  // An existing logo file is taken and written back by the options' writer.
  const QString realLogo = dir.filePath(QStringLiteral("logo.bmp"));
  // Creates an empty file; the temporary closes at the end of the statement. Existence is enough
  // for the path to be taken, as the content is no image.
  QFile(realLogo).open(QIODevice::WriteOnly);
  Write("[Sondrel]\r\nLogoFileName=" + realLogo.toUtf8() + "\r\n");
  ReadProgramIni();
  EXPECT_EQ(GlobalCFG->LogoFileName, realLogo);
}

} // namespace

TEST_F(ProgramIniFile, InterpretationSwitchesAreFilledAndWritten)
{
  Write("[General]\r\nMinimumLayer=0.3\r\nMinimumLayerBS=0.1\r\nMinimum layer thickness unit=1\r\n"
        "[InternalEvals]\r\nSelectedInternalMethod=20\r\n");
  ReadProgramIni();
  // A reference to the shared switches, so the assignment to run below is what WriteProgramIni
  // sees.
  TInterpretationSwitches &run = InterpretationSwitches();
  EXPECT_DOUBLE_EQ(Macro5IniSettings().MinimumLayer, 0.3);
  EXPECT_DOUBLE_EQ(run.MinimumLayerBS, 0.1);
  EXPECT_EQ(Macro5IniSettings().MinimumLayerUnit, 1);
  EXPECT_EQ(run.SelectedInternalMethod, 20);
  run.SelectedInternalMethod = 11;
  Macro5IniSettings().MinimumLayer = 0.1524;
  const IniFile ini = Written();
  EXPECT_EQ(ini.readInteger(u"InternalEvals", u"SelectedInternalMethod", 0), 11);
  EXPECT_DOUBLE_EQ(ini.readFloat(u"General", u"MinimumLayer", 0), 0.1524);
  // TearDown in this class puts back only Macro5IniSettings, so the method number 11 is cleared
  // here to keep it from later tests.
  run = {};
}

// The batch keys have one holder: what the start read into it, changed where the program changes it
// (the classification dialog, the live link), is what the close writes, each key once.
TEST_F(ProgramIniFile, BatchKeysAreWrittenOnceAtCloseAndReadBack)
{
  // The texts expected in the file at the start and after the close. They differ only for the two
  // settings changed in between, MinimumLayer and U2isUh; the other rows must come through
  // unchanged.
  struct Key {
    const char *section, *name, *before, *after;
  };
  const Key keys[] = {{"Path", "CPTFileListDir", "/in/", "/in/"},
                      {"General", "DestinationDir", "/out/", "/out/"},
                      {"General", "DestinationDirLock", "1", "1"},
                      {"General", "FileOverwrite", "2", "2"},
                      {"General", "Macro5Output", "5", "5"},
                      {"General", "Macro5U2", "1", "1"},
                      {"General", "Macro5Seqence", "0", "0"},
                      {"General", "MinimumLayer", "0.3", "0.1524"},
                      {"General", "Minimum layer thickness unit", "1", "1"},
                      {"General", "U2isUh", "0", "1"},
                      {"Macro5", "FirstLayerAsk", "0", "0"},
                      {"Macro5", "FirstLayerValue", "18.5", "18.5"}};
  IniFile start;
  for (const Key &k : keys)
    start.writeString(QLatin1String(k.section), QLatin1String(k.name), QLatin1String(k.before));
  ASSERT_TRUE(start.save(ProgramIniFilePath()));

  TInterpretationShell shell;
  // Create reads the INI file, so the start file has to be saved before this call.
  shell.Create();
  EXPECT_EQ(Macro5IniSettings().CPTFileListDir, QStringLiteral("/in/"));
  EXPECT_DOUBLE_EQ(Macro5IniSettings().MinimumLayer, 0.3);
  // Unit 1 is the foot, with 0.3048 m to one; MinimumLayer itself stays in metres, so half a foot
  // is 0.5 * 0.3048 = 0.1524.
  EXPECT_DOUBLE_EQ(Macro5IniSettings().MinimumLayerFactor(), 0.3048);
  Macro5IniSettings().MinimumLayer = 0.1524; // half a foot in the classification dialog
  Macro5IniSettings().U2isUh = true;         // u2 filled from the hydrostatic pressure
  ASSERT_TRUE(shell.WriteAtClose().isEmpty());

  QFile file(ProgramIniFilePath());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(file.readAll());
  const IniFile written(ProgramIniFilePath());
  for (const Key &k : keys) {
    // Counted in the raw text, because a lookup by name returns one value even if the key stands
    // there twice. The line break before and the equals sign after make the whole name match:
    // DestinationDir isn't found inside DestinationDirLock.
    EXPECT_EQ(text.count(u'\n' + QLatin1String(k.name) + u'='), 1) << k.name;
    EXPECT_EQ(written.readString(QString::fromLatin1(k.section), QString::fromLatin1(k.name)),
              QLatin1String(k.after))
        << k.name;
  }
  // Clears the values left in memory, so those checked next can only have come from the file.
  Macro5IniSettings() = {};
  ReadProgramIni();
  EXPECT_DOUBLE_EQ(Macro5IniSettings().MinimumLayer, 0.1524);
  EXPECT_TRUE(Macro5IniSettings().U2isUh);
}
