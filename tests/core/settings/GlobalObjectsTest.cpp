/*
 * Starts and stops the program core inside the test process and checks what it reads from, writes
 * to and sets aside in its configuration folder. The folder lies in a temporary profile, which the
 * fixture selects through ALLUSERSPROFILE before a start. A test usually prepares files, calls
 * StartCPTProgram, looks at the global objects and then calls StopCPTProgram, which clears the
 * globals again. Messages to the user go to a scripted interaction, so a test can count them and
 * read their text. Some tests start a second time to see what the first stop left behind.
 */
#include "GlobalObjects.h"

#include "FullDisk.h"

#include "CPT_CFG.h"
#include "ConfigFolder.h"
#include "DaneSondowania.h"
#include "FormulaList.h"
#include "HeaderTables.h"
#include "LayerTypes.h"
#include "ListaKlasyfikacji.h"
#include "PaperList.h"
#include "SoilBar.h"
#include "SoilBarFiles.h"
#include "UserInteraction.h"
#include "XmlDom.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>

namespace
{

const QString kProgram = QStringLiteral("/opt/suite/sondrel.exe");

class GlobalObjects : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(dir.isValid());
    previousProfile = qgetenv("ALLUSERSPROFILE");
    qputenv("ALLUSERSPROFILE", dir.path().toUtf8());
    // Asked for only after the variable is set, since the folder follows from the profile.
    config = GetConfigDirectory();
  }
  void TearDown() override
  {
    // Tests may stop the program themselves, which leaves GlobalCFG null; a second stop is then
    // skipped.
    if (GlobalCFG)
      StopCPTProgram(false);
    qputenv("ALLUSERSPROFILE", previousProfile);
  }

  // Puts a file into the configuration folder. The folder has to exist: a test that writes before
  // its first start makes it with mkpath. The helper returns void because ASSERT_TRUE can only be
  // used in such a function.
  void Write(const QString &name, const QByteArray &content)
  {
    QFile out(config + name);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(content);
  }

  // A Backup folder that does not exist gives an empty list as well, so callers need not check for
  // it.
  QStringList Backups() const { return QDir(config + QStringLiteral("Backup")).entryList(QDir::Files); }

  QTemporaryDir dir;
  QByteArray previousProfile;
  QString config;
  ui::ScriptedInteraction interaction;
  ui::ScopedInteraction scoped{&interaction};
};

TEST_F(GlobalObjects, FirstStartWritesTheConfigurationAndTheSecondBacksItUp)
{
  ASSERT_TRUE(StartCPTProgram(kProgram));
  ASSERT_NE(GlobalCFG, nullptr);
  ASSERT_NE(GlobalTest, nullptr);
  ASSERT_NE(ListaKlasyfikacji, nullptr);
  // The profile is empty, so these counts are those of the built-in entries alone.
  EXPECT_EQ(ListaKlasyfikacji->Count(), 11);
  EXPECT_EQ(GlobalTableList->Count(), 5);
  EXPECT_EQ(GlobalPaperList->Count(), 31);
  EXPECT_EQ(GlobalFavoriteHeaderFields->Count(), 33);
  EXPECT_TRUE(QFileInfo(config + QStringLiteral("Language")).isDir());
  EXPECT_TRUE(QFileInfo(config + QStringLiteral("Template")).isDir());
  EXPECT_TRUE(QFileInfo(config + QStringLiteral("Formula")).isDir());
  // There was no settings file before this start, hence nothing to back up.
  EXPECT_TRUE(Backups().isEmpty());
  // The stop with true is what writes the files checked below; the start has only made the
  // folders.
  StopCPTProgram(true);
  EXPECT_EQ(GlobalCFG, nullptr);
  EXPECT_EQ(ListaKlasyfikacji, nullptr);

  xml::Document document;
  ASSERT_TRUE(document.loadFromFile(config + QStringLiteral("Pentara7.cfg")));
  EXPECT_EQ(document.root()->name(), QStringLiteral("Pentara"));
  EXPECT_EQ(document.root()->attribute(u"ConfigVersion"), QStringLiteral("CPT-006"));
  for (const char *name : {"InOutConfig.cfg", "Tables.definition", "CPTClassification.cfg"})
    EXPECT_TRUE(QFileInfo::exists(config + QString::fromLatin1(name))) << name;

  ASSERT_TRUE(StartCPTProgram(kProgram));
  const QStringList backups = Backups();
  // The one backup is the file that the first stop wrote, copied by the second start.
  ASSERT_EQ(backups.size(), 1);
  // The name begins with a time stamp down to the minute, in groups of four, two, two, two and two
  // digits.
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}_\\d\\d_\\d\\d \\d\\d_\\d\\d_Pentara7\\.cfg_backup$"))
                  .match(backups[0])
                  .hasMatch())
      << backups[0].toStdString();
  EXPECT_TRUE(interaction.shown.empty());
}

TEST_F(GlobalObjects, StoredClassificationIsSelectedAgainAtStart)
{
  ASSERT_TRUE(StartCPTProgram(kProgram));
  ListaKlasyfikacji->IndeksWybranejMetody = 4;
  // Read before the stop, which sets ListaKlasyfikacji to null.
  const int number = ListaKlasyfikacji->Get(4)->Number();
  StopCPTProgram(true);

  ASSERT_TRUE(StartCPTProgram(kProgram));
  // The settings hold the number of the method, the list holds its position; both have to point to
  // the same method after the restart.
  EXPECT_EQ(GlobalCFG->SelectedClassification, number);
  EXPECT_EQ(ListaKlasyfikacji->IndeksWybranejMetody, 4);
}

TEST_F(GlobalObjects, DamagedSettingsFileIsKeptAndDefaultsStay)
{
  QDir().mkpath(config);
  // The text breaks off inside a tag, as after an interrupted write, so it cannot be parsed.
  const QByteArray damaged = "<?xml version=\"1.0\"?><Pentara ConfigVersion=\"CPT-006\"><Scale_settings><Dep";
  Write(QStringLiteral("Pentara7.cfg"), damaged);
  ASSERT_TRUE(StartCPTProgram(kProgram));
  EXPECT_EQ(GlobalCFG->DepthAxisScale, 100);
  ASSERT_EQ(interaction.shown.size(), 1u);
  EXPECT_TRUE(interaction.shown[0].text.contains(QStringLiteral("Pentara7.cfg.damaged")));
  // A damaged file is set aside under its own name and must not turn up among the backups.
  EXPECT_TRUE(Backups().isEmpty());
  // This stop writes a new Pentara7.cfg; the damaged bytes must survive it in the .damaged file.
  StopCPTProgram(true);

  QFile kept(config + QStringLiteral("Pentara7.cfg.damaged"));
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), damaged);
  EXPECT_TRUE(QFileInfo::exists(config + QStringLiteral("Pentara7.cfg")));
}

// A file of a newer version, or one that is not a settings file at all, is nothing this program
// may write over: it is kept aside once, with one message, and the defaults are used.
TEST_F(GlobalObjects, ForeignSettingsFileIsKeptAsideAndNeverOverwritten)
{
  // The cases are a newer version, a root without a version and a foreign root. Where a scale of
  // 250 is given, finding 100 after the start proves that the value was not taken over.
  const QByteArray files[] = {
      "<Pentara AppName=\"Pentara\" AppVersion=\"7000\" ConfigVersion=\"CPT-007\"><Scale_settings "
      "DepthAxisScale=\"250\"/></Pentara>",
      "<Pentara AppName=\"Pentara\"><Scale_settings DepthAxisScale=\"250\"/></Pentara>",
      "<SomethingElse/>",
  };
  for (const QByteArray &content : files) {
    SCOPED_TRACE(content.toStdString());
    interaction.shown.clear();
    // Clears what the round before left, above all its .damaged file, so that each content meets a
    // fresh folder.
    QDir(config).removeRecursively();
    QDir().mkpath(config);
    Write(QStringLiteral("Pentara7.cfg"), content);
    ASSERT_TRUE(StartCPTProgram(kProgram));
    EXPECT_EQ(GlobalCFG->DepthAxisScale, 100);
    ASSERT_EQ(interaction.shown.size(), 1u);
    EXPECT_TRUE(interaction.shown[0].text.contains(QStringLiteral("another version")));
    EXPECT_TRUE(interaction.shown[0].text.contains(QStringLiteral("Pentara7.cfg.damaged")));
    StopCPTProgram(true);
    // Still one message: the stop must not report the same file again.
    EXPECT_EQ(interaction.shown.size(), 1u);

    QFile kept(config + QStringLiteral("Pentara7.cfg.damaged"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), content);
  }
}

// A newer program may write the file while this one runs: that file is moved aside, not replaced.
TEST_F(GlobalObjects, SettingsFileWrittenByANewerVersionMeanwhileIsNotReplaced)
{
  ASSERT_TRUE(StartCPTProgram(kProgram));
  const QByteArray newer = "<Pentara ConfigVersion=\"CPT-007\"/>";
  // Written after the start has read its settings, so only the stop can notice the newer version.
  Write(QStringLiteral("Pentara7.cfg"), newer);
  StopCPTProgram(true);
  QFile kept(config + QStringLiteral("Pentara7.cfg.damaged"));
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), newer);
}

TEST_F(GlobalObjects, ConfigurationThatCannotBeSavedIsReportedAtStop)
{
  ASSERT_TRUE(StartCPTProgram(kProgram));
  // A folder with the name of the file makes saving fail without any change of access rights.
  ASSERT_TRUE(QDir().mkpath(config + QStringLiteral("Tables.definition")));
  StopCPTProgram(true);
  ASSERT_EQ(interaction.shown.size(), 1u);
  EXPECT_EQ(interaction.shown[0].kind, ui::MessageKind::Error);
  EXPECT_TRUE(interaction.shown[0].text.contains(QStringLiteral("Tables.definition")));
  // The message names just the file that failed, not the ones that were saved.
  EXPECT_FALSE(interaction.shown[0].text.contains(QStringLiteral("Pentara7.cfg")));
}

// The loss users met: a stop on a full disk left "Tables.definition" empty, and the next start
// took it for damaged and dropped the table layouts.
TEST_F(GlobalObjects, StopOnAFullDiskKeepsEveryFileAndSaysSo)
{
  // The lambda captures nothing, so it cannot use the fixture's members and sets up its own
  // interaction and profile. It returns a text saying what went wrong, or an empty one when all
  // checks passed.
  RUN_ON_FULL_DISK(4 * 1024 * 1024, [](const QString &folder) -> QString {
    ui::ScriptedInteraction script;
    ui::ScopedInteraction scope(&script);
    qputenv("ALLUSERSPROFILE", folder.toUtf8());
    const QString config = GetConfigDirectory();
    if (!StartCPTProgram(kProgram))
      return QStringLiteral("no start");
    StopCPTProgram(true);
    // Contents of the files after a good stop, by name; the failed stop is later compared with
    // them.
    QHash<QString, QByteArray> before;
    for (const QString &name : QDir(config).entryList(QDir::Files)) {
      QFile f(config + name);
      f.open(QIODevice::ReadOnly);
      before.insert(name, f.readAll());
    }
    // Without this file the comparison at the end would pass and say nothing about the table
    // layouts.
    if (!before.contains(QStringLiteral("Tables.definition")))
      return QStringLiteral("the first stop wrote no table layouts");

    if (!StartCPTProgram(kProgram))
      return QStringLiteral("no second start");
    // Gives the second stop a changed setting to save.
    GlobalCFG->DepthAxisScale = 250;
    // Filled only after the start, so that the stop is the step that runs out of space.
    fulldisk::fill(folder);
    script.shown.clear();
    StopCPTProgram(true);
    // One message has to cover all the failed files, rather than one message for each.
    if (script.shown.size() != 1 || script.shown[0].kind != ui::MessageKind::Error)
      return QStringLiteral("%1 messages at a stop on a full disk").arg(script.shown.size());
    for (const char *name : {"Pentara7.cfg", "Tables.definition", "InOutConfig.cfg"})
      if (!script.shown[0].text.contains(QLatin1String(name)))
        return QStringLiteral("the message does not name %1: %2")
            .arg(QLatin1String(name), script.shown[0].text);
    // Byte for byte the old content: a failed save may neither empty nor shorten a file.
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
      QFile f(config + it.key());
      if (!f.open(QIODevice::ReadOnly) || f.readAll() != it.value())
        return QStringLiteral("%1 changed on a full disk").arg(it.key());
    }
    return {};
  });
}

TEST_F(GlobalObjects, DamagedTableDefinitionsAreKeptAndBuiltInTablesStay)
{
  QDir().mkpath(config);
  // Cut off inside the Table tag, so none of it can be used and the five built-in tables remain.
  Write(QStringLiteral("Tables.definition"), "<PentaraTableDefinitions Version=\"101\"><Table");
  ASSERT_TRUE(StartCPTProgram(kProgram));
  EXPECT_EQ(GlobalTableList->Count(), 5);
  ASSERT_EQ(interaction.shown.size(), 1u);
  EXPECT_TRUE(QFileInfo::exists(config + QStringLiteral("Tables.definition.damaged")));
}

TEST_F(GlobalObjects, UserPapersFollowTheStandardSizes)
{
  QDir().mkpath(config);
  Write(QStringLiteral("Pentara7.cfg"),
        "<Pentara ConfigVersion=\"CPT-006\"><Custom_paper_sizes Count=\"1\"><Paper501><ID>501</ID>"
        "<Name>Roll</Name><ListPosition>32</ListPosition><Width>300</Width><Height>1000</Height></Paper501>"
        "</Custom_paper_sizes></Pentara>");
  ASSERT_TRUE(StartCPTProgram(kProgram));
  // The 31 built-in sizes and the one of the file make 32, so the user's paper sits at index 31.
  ASSERT_EQ(GlobalPaperList->Count(), 32);
  EXPECT_EQ(GlobalPaperList->Get(0)->PaperID, 66);
  EXPECT_EQ(GlobalPaperList->Get(31)->PaperID, 501);
}

TEST_F(GlobalObjects, DisplayStylesAreImportedOnce)
{
  QDir().mkpath(config);
  const QByteArray styles =
      "<Pentara_display_styles Version=\"100\"><Display_style ID=\"2001\" Color=\"255\" "
      "BMPName=\"\" Description=\"Sand\"/></Pentara_display_styles>";
  Write(QStringLiteral("DisplayStyles.cfg"), styles);
  ASSERT_TRUE(StartCPTProgram(kProgram));
  // The style is now in the program's list and the source file has been renamed to .bak, so a
  // later start will not import it again.
  EXPECT_TRUE(GlobalLayerTypes->IsID(2001));
  EXPECT_FALSE(QFileInfo::exists(config + QStringLiteral("DisplayStyles.cfg")));
  EXPECT_TRUE(QFileInfo::exists(config + QStringLiteral("DisplayStyles.bak")));
  StopCPTProgram(false);

  // With the .bak twin present the file cannot be moved: it is read at every start and stays.
  Write(QStringLiteral("DisplayStyles.cfg"), styles);
  ASSERT_TRUE(StartCPTProgram(kProgram));
  EXPECT_TRUE(GlobalLayerTypes->IsID(2001));
  EXPECT_TRUE(QFileInfo::exists(config + QStringLiteral("DisplayStyles.cfg")));
}

TEST_F(GlobalObjects, ProgramTableHidesTheRunningProgram)
{
  // Needs no started program. The path and the case of the letters do not matter: SONDREL.EXE
  // still matches entry 0.
  FillRunModules(QStringLiteral("/x/SONDREL.EXE"));
  EXPECT_FALSE(RunModules[0].Visible);
  EXPECT_TRUE(RunModules[1].Visible);
  FillRunModules(QStringLiteral("/x/Vistrel.exe"));
  // A second call sets the flags anew: entry 0 is visible again and entry 1 is now the hidden one.
  EXPECT_TRUE(RunModules[0].Visible);
  EXPECT_FALSE(RunModules[1].Visible);
  EXPECT_EQ(RunModules[4].DisplayName, QStringLiteral("Quakora"));
  EXPECT_EQ(RunModules[4].WindowHandle, -1);
}

TEST_F(GlobalObjects, LogoOfTheSettingsReachesTheTableHeader)
{
  ASSERT_TRUE(StartCPTProgram(kProgram));
  ASSERT_NE(GlobalTableHeader, nullptr);
  // Field -1 is the logo, and with no settings file it holds the default file name.
  EXPECT_EQ(GlobalTableHeader->GetField(-1)->Value(), QStringLiteral("Logo.bmp"));
  // The table uses the global test itself, not a copy, so changes to GlobalTest reach it.
  EXPECT_EQ(GlobalTableList->Get(0)->Dane(), GlobalTest);
}

// Takes a formula from its file to calculated values. The file is written under its literal path,
// which also pins down where the start looks for it.
TEST_F(GlobalObjects, FormulaOfTheFormulaFileRunsOverAClassifiedTest)
{
  // Robertson 2016 is method 9: soils 3 and 4 share the depth ranges (0, 5] and (5, 10].
  QDir().mkpath(config + QStringLiteral("Formula"));
  Write(QStringLiteral("Formula/CFormula.def"),
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Functions Version=\"CPTFormula_100\">"
        "<Function Name=\"Cone by soil\" Parameter=\"0\" ClassIgnore=\"0\" OutputUnitGroup=\"6\" "
        "OutputUnit=\"0\" StopOnCritical=\"-1\" CriticalErrorValue=\"\">"
        "<Destination Number=\"250\" Name=\"Cone by soil\" Shortcut=\"qcs\" UnitGroup=\"6\" "
        "Defined=\"-1\"/><Classification ClassID=\"0\"/>"
        "<Classification ClassID=\"9\"><Soil_group Soil_count=\"2\" Soil_0=\"3\" Soil_1=\"4\">"
        "<Range From=\"0\" To=\"5\" Formula=\"qc*2\"/><Range From=\"5\" To=\"10\" Formula=\"qc*3\"/>"
        "</Soil_group></Classification></Function></Functions>");
  ASSERT_TRUE(StartCPTProgram(kProgram));
  ASSERT_EQ(GlobalFormulaList->Count(), 1);
  TConditionalFormula *formula = GlobalFormulaList->Get(0);
  // The methods follow after one leading entry, so entry i + 1 belongs to method i.
  ASSERT_EQ(int(formula->Classification.size()), 1 + ListaKlasyfikacji->Count());
  for (int i = 0; i < ListaKlasyfikacji->Count(); ++i) {
    EXPECT_EQ(formula->Classification[size_t(i + 1)]->Nr, ListaKlasyfikacji->Get(i)->Number());
    EXPECT_EQ(formula->Classification[size_t(i + 1)]->Name, ListaKlasyfikacji->Get(i)->ClassificationName());
  }
  const TClassification *robertson = ListaKlasyfikacji->GetClassificationByNumber(9);
  EXPECT_EQ(formula->GetClassSettings(9)->GetSoilsDescription(0),
            QStringLiteral("[3] ") + robertson->SoilName(3) + QStringLiteral(";  [4] ") +
                robertson->SoilName(4));
  // The undefined user channel took the formula's definition.
  const TCPTChannelSettings *destination = GlobalCFG->ChannelsSettings.GetByNumber(250);
  EXPECT_TRUE(destination->Defined);
  EXPECT_EQ(destination->Shortcut, QStringLiteral("qcs"));
  EXPECT_TRUE(interaction.shown.empty());

  TDaneSondowania &test = *GlobalTest;
  // The rows must exist before values are set by index.
  test.SetCount(4);
  TKanal *qc = test.NewChannel(1);
  const double depths[] = {2, 5, 7, 8};
  for (int i = 0; i < 4; ++i) {
    test.Glebokosc()->SetValue(i, depths[i]);
    qc->SetValue(i, i + 1);
  }
  // Channel 30 takes the soil numbers used to choose the group; it is fetched only after the
  // method is set.
  test.SetMethodID(9);
  const double soils[] = {3, 4, 4, 5};
  for (int i = 0; i < 4; ++i)
    test.GetChannel(30)->SetValue(i, soils[i]);

  QStringList log;
  ASSERT_TRUE(RunConditionalFormula(&log, formula, &test));
  EXPECT_TRUE(log.isEmpty());
  // The test never creates channel 250; it appears as the destination of the formula.
  const std::vector<double> &values = test.GetChannel(250)->Values();
  EXPECT_EQ(values[0], 2);
  // The row at depth 5 shows that the upper limit counts: 2*2 is 4, whereas the next range would
  // give 6. The last row has soil 5, which the group does not list, and so stays NaN.
  EXPECT_EQ(values[1], 4);
  EXPECT_EQ(values[2], 9);
  EXPECT_TRUE(std::isnan(values[3]));
}

} // namespace

// The hole import finds the program-wide classification list and layer types that start-up made.
TEST_F(GlobalObjects, DatabaseHoleImportUsesTheProgramsLayerTypes)
{
  ASSERT_TRUE(StartCPTProgram(kProgram));
  ASSERT_NE(GlobalLayerTypes, nullptr);
  const QString hole = dir.filePath(QStringLiteral("hole.xml"));
  QFile out(hole);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(R"(<?xml version="1.0" encoding="UTF-8"?>
<BrevandHole ID="4" DbID="{6F9619FF-8B86-D011-B42D-00C04FC964FF}">
  <SoilStandards><Standard>EN</Standard></SoilStandards>
  <Soils><SoilType ID="5" DisplayStyleID="8" Color="255" HatchID="3" Name="Clay"/></Soils>
  <Layers><Layer Top="0" Bottom="1.5" SoilID="5" ID="100"/></Layers>
</BrevandHole>)");
  // Closing flushes the buffered text, so that the import, which opens the file by name, sees all
  // of it.
  out.close();

  TSoilBar bar;
  // The method number under which the imported soils are looked up at the end.
  bar.MethodID = 99;
  ASSERT_TRUE(ImportSoilBarFromBrevand(bar, hole));
  ASSERT_EQ(bar.Count(), 1);
  // The layer names soil 5, whose display style is 8, and the code is 1000000 + 8. The soil itself
  // is entered under 1000000 + 5, which is why the last check asks for 1000005.
  EXPECT_EQ(bar.Get(0)->KodGruntu, 1000008);
  EXPECT_EQ(bar.Get(0)->Opis, "Clay");
  const TDELayerType *style = GlobalLayerTypes->GetItemID(1000008);
  ASSERT_NE(style, nullptr);
  EXPECT_EQ(style->Color, TColor(255));
  EXPECT_EQ(style->HatchID, 3);
  EXPECT_EQ(ListaKlasyfikacji->GetClassificationByNumber(99)->Soils().GetSoilByNumber(1000005)->Name, "Clay");
}
