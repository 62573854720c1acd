#include "ProgramIni.h"
#include "ShellFixture.h"

#include "CPT_CFG.h"
#include "ChannelOperationSwitches.h"
#include "ConfigFolder.h"
#include "DaneSondowania.h"
#include "IniFile.h"
#include "InterpretationRun.h"
#include "Macro5IniSettings.h"

#include <QFile>

namespace
{

class ProgramIniFile : public ProgramRun
{
protected:
  void TearDown() override
  {
    Macro5IniSettings() = saved;
    ProgramRun::TearDown();
  }
  void Write(const QByteArray &text)
  {
    QFile out(ProgramIniFilePath());
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(text);
  }
  IniFile Written()
  {
    EXPECT_TRUE(WriteProgramIni());
    return IniFile(ProgramIniFilePath());
  }

  const TMacro5IniSettings saved = Macro5IniSettings();
};

TEST_F(ProgramIniFile, MissingFileGivesTheDefaults)
{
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
  Write("[Macro4]\r\nShiftKan2=35\r\nShiftKan3=abc\r\n");
  ReadProgramIni();
  EXPECT_DOUBLE_EQ(ChannelOperationSwitches().ShiftKan2, 0.035);
  EXPECT_DOUBLE_EQ(ChannelOperationSwitches().ShiftKan3, 0.02) << "a malformed integer gives the default";

  ChannelOperationSwitches().ShiftKan2 = 0.0299;
  ChannelOperationSwitches().ShiftKan3 = 2.9 / 100; // 28.999999999999996 mm
  const IniFile ini = Written();
  EXPECT_EQ(ini.readString(u"Macro4", u"ShiftKan2"), "29");
  EXPECT_EQ(ini.readString(u"Macro4", u"ShiftKan3"), "29");
  // Saving again does not drift.
  ReadProgramIni();
  EXPECT_EQ(ShiftToMillimetres(ChannelOperationSwitches().ShiftKan3), 29);
  EXPECT_EQ(ShiftToMillimetres(0.0289999), 28);
}

TEST_F(ProgramIniFile, SeparatorsRoundTrip)
{
  const std::pair<QByteArray, QChar> cases[] = {{"Tab", u'\t'}, {";", u';'}, {"", u','}, {"|x", u'|'}};
  for (const auto &[text, separator] : cases) {
    Write("[General]\r\nCSVSeparator=" + text + "\r\n");
    ReadProgramIni();
    EXPECT_EQ(ProgramIni().CSVSeparator, separator) << text.constData();
    const QString written = Written().readString(u"General", u"CSVSeparator");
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
  other.writeString(QStringLiteral("Path"), QStringLiteral("Foreign"), QStringLiteral("kept"));
  ASSERT_TRUE(other.save(ProgramIniFilePath()));

  const IniFile ini = Written();
  EXPECT_EQ(ini.readString(u"DualLog", u"Width"), "7");
  EXPECT_EQ(ini.readString(u"General", u"ServerName"), "db01");
  EXPECT_EQ(ini.readString(u"General", u"EnviCorrectU2"), "1");
  EXPECT_EQ(ini.readString(u"Path", u"Foreign"), "kept");
  EXPECT_EQ(ini.readString(u"Sondrel", u"LogoFileName"), "/nowhere/logo.bmp");
  EXPECT_EQ(ini.readInteger(u"General", u"Iterations", 0), 8);
  EXPECT_EQ(ini.readInteger(u"General", u"EvalParameterType", 0), 2);
  EXPECT_TRUE(ini.readBool(u"General", u"ShowSoilBar", false));

  // An existing logo file is taken and written back by the options' writer.
  const QString realLogo = dir.filePath(QStringLiteral("logo.bmp"));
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
  run = {};
}

// The batch keys have one holder: what the batch macro, the classification dialog or the live link
// change there is what the program writes when it closes, each key once, and what the next start
// reads.
TEST_F(ProgramIniFile, BatchKeysAreWrittenOnceAtCloseAndReadBack)
{
  Write("[General]\r\nMinimumLayer=0.3\r\nFileOverwrite=1\r\n");
  TInterpretationShell shell;
  shell.Create();
  EXPECT_DOUBLE_EQ(Macro5IniSettings().MinimumLayer, 0.3);
  EXPECT_EQ(Macro5IniSettings().FileOverwrite, 1);

  TMacro5IniSettings changed;
  changed.CPTFileListDir = dir.filePath(QStringLiteral("in/"));
  changed.DestinationDir = dir.filePath(QStringLiteral("out/"));
  changed.DestinationDirLock = true;
  changed.FileOverwrite = 2;
  changed.Macro5Output = 5;
  changed.Macro5U2 = 1;
  changed.Macro5Seqence = false;
  changed.MinimumLayer = 0.6096;
  changed.MinimumLayerUnit = 1;
  changed.U2isUh = true;
  changed.FirstLayerAsk = false;
  changed.FirstLayerValue = 18.5;
  Macro5IniSettings() = changed;
  ASSERT_TRUE(shell.WriteAtClose().isEmpty());

  QFile written(ProgramIniFilePath());
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(written.readAll());
  for (const char *key : {"CPTFileListDir=", "DestinationDir=", "DestinationDirLock=", "FileOverwrite=",
                          "Macro5Output=", "Macro5U2=", "Macro5Seqence=", "MinimumLayer=",
                          "Minimum layer thickness unit=", "U2isUh=", "FirstLayerAsk=", "FirstLayerValue="})
    EXPECT_EQ(text.count(u'\n' + QLatin1String(key)), 1) << key;

  Macro5IniSettings() = {};
  ReadProgramIni();
  const TMacro5IniSettings &back = Macro5IniSettings();
  EXPECT_EQ(back.CPTFileListDir, changed.CPTFileListDir);
  EXPECT_EQ(back.DestinationDir, changed.DestinationDir);
  EXPECT_TRUE(back.DestinationDirLock);
  EXPECT_EQ(back.FileOverwrite, 2);
  EXPECT_EQ(back.Macro5Output, 5);
  EXPECT_EQ(back.Macro5U2, 1);
  EXPECT_FALSE(back.Macro5Seqence);
  EXPECT_DOUBLE_EQ(back.MinimumLayer, 0.6096);
  EXPECT_EQ(back.MinimumLayerUnit, 1);
  EXPECT_TRUE(back.U2isUh);
  EXPECT_FALSE(back.FirstLayerAsk);
  EXPECT_DOUBLE_EQ(back.FirstLayerValue, 18.5);
}
