/*
 * Checks the settings for importing and exporting measurement files, which live in global objects
 * between InitImportExportSettings and DoneImportExportSettings. Most of them are stored in one
 * XML file that several programs share, so each saver reads the file under a lock, replaces its
 * own element and keeps the others. The tests cover that exchange, including parallel writers,
 * stale locks and damaged files, and the rules for reading odd values. Options for two further
 * formats sit in the program's ini file. The last test sends the notice of changed settings to a
 * local socket.
 */
#include "ImportExportSettings.h"
#include "IniFile.h"
#include "ProgramMessages.h"
#include "SharedConfigFile.h"
#include "UserInteraction.h"
#include "XmlDom.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QTemporaryDir>
#include <QUuid>
#include <QtEndian>
#include <gtest/gtest.h>

#include <thread>

namespace
{

// Two methods with three and two soils. Where no codes are stored, the soil number serves as the
// code, and soils are counted from 1: soil 1 of method 9 gives "901".
const std::vector<TAGSClassificationInfo> kClassifications = {{1, {101, 102, 103}}, {9, {901, 902}}};

class ImportExportSettings : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(dir.isValid());
    // Ends in a slash because the configuration folder is passed on as a prefix for file names.
    config = dir.path() + u'/';
    file = InOutConfigFileName(config);
    ini = QDir(config).filePath(QStringLiteral("sondrel.ini"));
  }
  // The settings are global and would otherwise carry over into the next test. One test also calls
  // this directly to separate its program runs.
  void TearDown() override
  {
    AGSImportSettings40.reset();
    GEFToCPDList.reset();
    CSVSettings.reset();
  }

  // Plays the start of a program. Calling it again after a save plays the next run, which reads
  // what was stored.
  void Start() { InitImportExportSettings(config, ini, kClassifications); }

  void WriteFile(const QString &path, const QByteArray &content) const
  {
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(content);
  }

  // A file that cannot be opened gives an empty array.
  QByteArray ReadFile(const QString &path) const
  {
    QFile in(path);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
  }

  // Parses the file afresh on each call. The elements belong to the document, so a caller has to
  // keep the result for as long as it uses pointers into it.
  std::unique_ptr<xml::Document> Saved() const
  {
    auto document = std::make_unique<xml::Document>();
    // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(document->loadFromFile(file));
    return document;
  }

  QTemporaryDir dir;
  QString config, file, ini;
  ui::ScriptedInteraction interaction;
  ui::ScopedInteraction scoped{&interaction};
};

// Builds the old fixed-size binary file of 4026 bytes: the version at 0, the separator as two
// bytes at 4, the column table from 6, and three four-byte numbers at 4014, 4018 and 4022, the
// last ending exactly at 4026. The offsets are not multiples of four, which qToLittleEndian allows
// when writing to a raw address.
QByteArray OldCSVFile(int version, char16_t separator, int skipFirst, int skipLast, int colCount)
{
  QByteArray data(4026, '\0');
  qToLittleEndian<qint32>(version, data.data());
  qToLittleEndian<quint16>(separator, data.data() + 4);
  qToLittleEndian<qint32>(7, data.data() + 6); // a mapped column the import does not take over
  qToLittleEndian<qint32>(skipFirst, data.data() + 4014);
  qToLittleEndian<qint32>(skipLast, data.data() + 4018);
  qToLittleEndian<qint32>(colCount, data.data() + 4022);
  return data;
}

} // namespace

TEST_F(ImportExportSettings, FirstRunUsesDefaultsAndWritesACompleteFile)
{
  Start();
  EXPECT_TRUE(U2Options.Add);
  EXPECT_EQ(UnitWeightOptions.Method, 2);
  EXPECT_EQ(FirstLayerOptions.Value, 17.0);
  EXPECT_EQ(OffShoreSettings.SeabedTestZeroMode, oztOnSeabed);
  EXPECT_TRUE(OffShoreSettings.AlwaysSelectTestLocation);
  EXPECT_EQ(CSVSettings->ColCount(), 4);
  EXPECT_EQ(GEFToCPDList->Count(), 28);
  EXPECT_EQ(GefOptions.ColumnSep, u';');
  EXPECT_EQ(GefOptions.PenetrationType, -1);
  EXPECT_EQ(DatemOptions.ReduceToDistance, 0.02);
  EXPECT_EQ(AGS31Columns[1].ColumnName, QStringLiteral("STCN_RES"));
  EXPECT_EQ(GetAGSSoilCode(9, 1)->AAGSGEOLCode, QStringLiteral("901"));
  // Reading alone never creates the file; only the save at the end does.
  EXPECT_FALSE(QFileInfo::exists(file));

  DoneImportExportSettings(config);
  EXPECT_EQ(CSVSettings, nullptr);
  auto document = Saved();
  const xml::Element *root = document->root();
  EXPECT_EQ(root->name(), QStringLiteral("Pentara_inout_settings"));
  EXPECT_NE(root->findChild(u"InOut_CommonSettings"), nullptr);
  EXPECT_NE(root->findChild(u"In_Out_CSV_Settings"), nullptr);
  // The closing save writes the common, CSV and AGS settings, but not those for GEF, which have a
  // saver of their own.
  EXPECT_EQ(root->findChild(u"In_Out_GEF_Settings"), nullptr);
  const xml::Element *ags = root->findChild(u"In_Out_AGS_Settings");
  ASSERT_NE(ags, nullptr);
  EXPECT_EQ(ags->findChild(u"AGS_40_Settings")->attribute(u"AGSVersion"), QStringLiteral("4.0"));
  // The channel table runs from 0 to 500, and each entry is written, with or without a name.
  EXPECT_EQ(ags->findChild(u"AGS_31_Settings")->findChild(u"Channels")->childCount(), 501);
  // The lock file must be gone after a save, or other programs would have to wait.
  EXPECT_FALSE(QFileInfo::exists(file + QStringLiteral(".lock")));
  EXPECT_TRUE(interaction.shown.empty());
}

TEST_F(ImportExportSettings, OptionsSurviveTheNextRun)
{
  Start();
  U2Options = {false, 2, false};
  UnitWeightOptions = {100, false};
  FirstLayerOptions = {18.5, false};
  OffShoreSettings.SeabedTestMode = 1;
  OffShoreSettings.BottomBoreholeTestZeroMode = oztOnBottomBorehole;
  OffShoreSettings.AlwaysSelectTestLocation = false;
  UnknownOffShoreSettings = 2;
  NegativeValueOptions = {false, true, false};
  CSVSettings->SetColCount(6);
  CSVSettings->Columns[5] = {65, 1};
  // A tab is a telling value here: by the rules of XML a raw tab in an attribute is read back as a
  // blank, so it has to be stored in some other form.
  CSVSettings->Separator = u'\t';
  CSVSettings->DecimalSeparator = u',';
  CSVSettings->SkipFirst = 3;
  AGSImportSettings40->Header->Add(
      std::make_unique<TAGS_To_CPT_Header>(QStringLiteral("LOCA"), QStringLiteral("LOCA_ID"), 100));
  AGS31Columns[150] = {QStringLiteral("STCN_USER"), false, true};
  AGS31Columns[1].ColumnName = QStringLiteral("renamed"); // built-in names are not taken from the file
  AGS31Columns[2].ExportChannel = false;
  SetAGSSoilCode(1, 2, QStringLiteral("SAND"), QStringLiteral("S1"));
  DoneImportExportSettings(config);

  // The common options are plain globals that outlive the closing call; without the reset the
  // checks below would pass even if nothing had been stored.
  SetDefaultCommonSettings();
  Start();
  EXPECT_FALSE(U2Options.Add);
  EXPECT_EQ(U2Options.Method, 2);
  EXPECT_EQ(UnitWeightOptions.Method, 100);
  EXPECT_FALSE(UnitWeightOptions.AlwaysAsk);
  EXPECT_EQ(FirstLayerOptions.Value, 18.5);
  EXPECT_EQ(OffShoreSettings.SeabedTestMode, 1);
  EXPECT_EQ(OffShoreSettings.BottomBoreholeTestZeroMode, oztOnBottomBorehole);
  EXPECT_FALSE(OffShoreSettings.AlwaysSelectTestLocation);
  EXPECT_EQ(UnknownOffShoreSettings, 2);
  EXPECT_FALSE(NegativeValueOptions.NegativeQC);
  EXPECT_TRUE(NegativeValueOptions.NegativeFS);
  ASSERT_EQ(CSVSettings->ColCount(), 6);
  EXPECT_EQ(CSVSettings->Columns[5].ChannelNr, 65);
  EXPECT_EQ(CSVSettings->Columns[5].FileUnitIdx, 1);
  EXPECT_EQ(CSVSettings->Separator, u'\t');
  EXPECT_EQ(CSVSettings->DecimalSeparator, u',');
  EXPECT_EQ(CSVSettings->SkipFirst, 3);
  ASSERT_EQ(AGSImportSettings40->Header->Count(), 1);
  EXPECT_EQ(AGSImportSettings40->Header->Get(0)->CPTHeaderID, 100);
  EXPECT_EQ(AGS31Columns[150].ColumnName, QStringLiteral("STCN_USER"));
  EXPECT_TRUE(AGS31Columns[150].ExportChannel);
  // The name falls back to the built-in one, while the export flag of a built-in channel, checked
  // next, does come from the file.
  EXPECT_EQ(AGS31Columns[1].ColumnName, QStringLiteral("STCN_RES"));
  EXPECT_FALSE(AGS31Columns[2].ExportChannel);
  EXPECT_EQ(GetAGSSoilCode(1, 2)->AAGSLEGCode, QStringLiteral("S1"));
}

TEST_F(ImportExportSettings, SaversKeepEachOthersElements)
{
  // The root name is wrong on purpose, and Add="0" differs from the default, so taking over any of
  // this would show.
  WriteFile(file, R"(<?xml version="1.0" encoding="UTF-8"?>
<OtherRoot>
  <OtherProgram Keep="yes"><Child/></OtherProgram>
  <InOut_CommonSettings Stray="1"><u2Settings Add="0"/><Unknown/></InOut_CommonSettings>
</OtherRoot>)");
  Start();
  EXPECT_EQ(CSVSettings->ColCount(), 4); // a foreign root is not read
  EXPECT_TRUE(U2Options.Add);
  // Saving one section corrects the root name but leaves all other elements as they were, even the
  // stray attribute.
  ASSERT_TRUE(SaveCSVSettings(file));
  {
    auto document = Saved();
    EXPECT_EQ(document->root()->name(), QStringLiteral("Pentara_inout_settings"));
    const xml::Element *other = document->root()->findChild(u"OtherProgram");
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->attribute(u"Keep"), QStringLiteral("yes"));
    EXPECT_NE(other->findChild(u"Child"), nullptr);
    EXPECT_TRUE(document->root()->findChild(u"InOut_CommonSettings")->hasAttribute(u"Stray"));
  }
  // The saver replaces its own element as a whole, so the stray attribute and the unknown child
  // disappear.
  ASSERT_TRUE(SaveCommonSettings(file));
  auto document = Saved();
  const xml::Element *common = document->root()->findChild(u"InOut_CommonSettings");
  EXPECT_FALSE(common->hasAttribute(u"Stray"));
  EXPECT_EQ(common->findChild(u"Unknown"), nullptr);
  EXPECT_EQ(common->child(0)->name(), QStringLiteral("u2Settings"));
  // The file said 0, but that was never read; the option is still true, and true is written as -1.
  EXPECT_EQ(common->child(0)->attribute(u"Add"), QStringLiteral("-1"));
  EXPECT_NE(document->root()->findChild(u"In_Out_CSV_Settings"), nullptr);
  EXPECT_NE(document->root()->findChild(u"OtherProgram"), nullptr);
}

TEST_F(ImportExportSettings, ConcurrentSaversLoseNothing)
{
  constexpr int kWriters = 4;
  constexpr int kRounds = 15;
  std::vector<std::thread> writers;
  // The thread takes w by value, because the loop goes on changing it while the threads run.
  for (int w = 0; w < kWriters; ++w)
    writers.emplace_back([this, w] {
      for (int r = 0; r < kRounds; ++r)
        cfgfile::UpdateSharedSettings(file, InOutSettingsRoot, [&](xml::Element *root) {
          // Each name occurs once over all writers and rounds, so an update lost between reading
          // and writing leaves a gap in the count.
          root->findOrAddChild(QStringLiteral("Writer%1_%2").arg(w).arg(r));
        });
    });
  for (std::thread &writer : writers)
    writer.join();
  // Four writers with 15 rounds each must give 60 elements.
  EXPECT_EQ(Saved()->root()->childCount(), kWriters * kRounds);
}

// A lock that another program holds and does not give back, or one that a program on another
// machine left when it died: reading never waits for it, saving takes it over once it is older
// than any save lasts, and the user's values survive both.
TEST_F(ImportExportSettings, BusyOrStaleLocksNeitherStallNorLoseValues)
{
  const QString lockName = file + QStringLiteral(".lock");
  // Sets the time of the lock file back by a minute, so the test need not wait for a lock to grow
  // old.
  const auto backdate = [&] {
    QFile lockFile(lockName);
    ASSERT_TRUE(lockFile.open(QIODevice::ReadWrite));
    ASSERT_TRUE(
        lockFile.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime));
  };
  WriteFile(file, R"(<Pentara_inout_settings><InOut_CommonSettings>
    <FirstLayerValue Value="19.5" AlwaysEnter="0"/></InOut_CommonSettings></Pentara_inout_settings>)");
  {
    // A second lock object stands in for the other program. It holds the lock until the end of
    // this block.
    QLockFile held(lockName);
    ASSERT_TRUE(held.tryLock(0));
    // Reading does not wait for the lock (how long it takes is no matter for a test).
    Start();
    EXPECT_EQ(FirstLayerOptions.Value, 19.5);
    EXPECT_FALSE(FirstLayerOptions.AlwaysEnter);

    // Done while the lock is still held: its age alone has to allow the save to take it over.
    backdate(); // held for a minute now
    FirstLayerOptions.Value = 21;
    // The returned list names the failures, so an empty one means that everything was saved.
    EXPECT_TRUE(DoneImportExportSettings(config).isEmpty());
  }
  Start();
  EXPECT_EQ(FirstLayerOptions.Value, 21);

  // The lines have the layout QLockFile uses: process number, program name and machine name. With
  // a foreign machine name the process cannot be looked up here, so only the age is left to judge
  // by.
  WriteFile(lockName, "4242\nsondrel.exe\nsurvey-laptop-7\n");
  backdate();
  FirstLayerOptions.Value = 22;
  EXPECT_TRUE(DoneImportExportSettings(config).isEmpty());
  Start();
  EXPECT_EQ(FirstLayerOptions.Value, 22);
}

TEST_F(ImportExportSettings, FileThatCannotBeReadIsNeverOverwritten)
{
  ASSERT_TRUE(QDir().mkpath(file)); // a folder where the file belongs
  Start();
  EXPECT_EQ(FirstLayerOptions.Value, 17.0);
  const QStringList failures = DoneImportExportSettings(config);
  // Several sections go into this one file, yet its failure is reported once.
  ASSERT_EQ(failures.size(), 1);
  EXPECT_TRUE(failures[0].contains(QStringLiteral("InOutConfig.cfg"))) << failures[0].toStdString();
  EXPECT_TRUE(QFileInfo(file).isDir());
}

namespace
{

// Records, for every message, whether another program could have taken the lock meanwhile.
class LockProbe : public ui::ScriptedInteraction
{
public:
  explicit LockProbe(QString lockName) : m_lockName(std::move(lockName)) {}
  ui::Button message(ui::MessageKind kind, const QString &text, ui::Buttons buttons) override
  {
    // A local object, so a lock it obtains is released on return and cannot get in the way of the
    // code under test.
    QLockFile other(m_lockName);
    // With a timeout of 0 it does not wait: the result tells whether the lock was free at the
    // moment of the message.
    freeDuringMessage.push_back(other.tryLock(0));
    return ScriptedInteraction::message(kind, text, buttons);
  }
  // One entry for each message, in the order shown.
  std::vector<bool> freeDuringMessage;

private:
  QString m_lockName;
};

} // namespace

TEST_F(ImportExportSettings, DamagedFileMessageIsShownWithoutHoldingTheLock)
{
  WriteFile(file, "<Pentara_inout_settings><InOut_CommonSett");
  LockProbe probe(file + QStringLiteral(".lock"));
  // Takes the place of the fixture's interaction for this test, so the message arrives at the
  // probe.
  ui::ScopedInteraction scope(&probe);
  // The update succeeds all the same: the damaged file is moved aside and the change goes into a
  // new one.
  EXPECT_TRUE(cfgfile::UpdateSharedSettings(
      file, InOutSettingsRoot, [](xml::Element *root) { root->addChild(QStringLiteral("Mine")); }));
  ASSERT_EQ(probe.freeDuringMessage.size(), 1u);
  // A message can stay open for long; if the lock were held meanwhile, other programs could not
  // save.
  EXPECT_TRUE(probe.freeDuringMessage[0]);
  EXPECT_TRUE(QFileInfo::exists(file + QStringLiteral(".damaged")));
}

TEST_F(ImportExportSettings, ValuesReadAsTheConventionsSay)
{
  // Each odd value stands for one reading rule: "False" and "True" work as words, "x" as a method
  // gives -1, "abc" as a number gives 0, "2" counts as true and "maybe" as false. "Semicolon"
  // gives its first letter, and an empty decimal separator the default point.
  WriteFile(file, R"(<Pentara_inout_settings>
  <InOut_CommonSettings>
    <u2Settings Add="False" Method="x" AlwaysSelect="True"/>
    <FirstLayerValue Value="abc" AlwaysEnter="2"/>
    <ChannelsValueCorrection NegativeQC="maybe"/>
  </InOut_CommonSettings>
  <In_Out_CSV_Settings ColCount="3" Separator="Semicolon" DecimalSeparator="">
    <Column1 Channel="12" FileUnit="2"/>
    <Column5 Channel="13"/>
  </In_Out_CSV_Settings>
</Pentara_inout_settings>)");
  Start();
  EXPECT_FALSE(U2Options.Add);
  EXPECT_EQ(U2Options.Method, -1);
  EXPECT_TRUE(U2Options.AlwaysSelect);
  EXPECT_EQ(FirstLayerOptions.Value, 0.0);
  EXPECT_TRUE(FirstLayerOptions.AlwaysEnter);
  EXPECT_FALSE(NegativeValueOptions.NegativeQC);
  ASSERT_EQ(CSVSettings->ColCount(), 3);
  EXPECT_EQ(CSVSettings->Separator, u'S');
  EXPECT_EQ(CSVSettings->DecimalSeparator, u'.');
  // Column1 goes to index 1. Column5 lies beyond the three columns and is ignored, so column 2
  // keeps its default channel 2.
  EXPECT_EQ(CSVSettings->Columns[1].ChannelNr, 12);
  EXPECT_EQ(CSVSettings->Columns[2].ChannelNr, 2);
}

TEST_F(ImportExportSettings, ImplausibleColumnCountIsIgnored)
{
  WriteFile(
      file,
      R"(<Pentara_inout_settings><In_Out_CSV_Settings ColCount="2000000000"/></Pentara_inout_settings>)");
  // A count of two thousand million is not taken over, so no table of that size is allocated and
  // the default of four stays.
  Start();
  EXPECT_EQ(CSVSettings->ColCount(), 4);
}

TEST_F(ImportExportSettings, GEFSettingsAndMappings)
{
  // Of the mappings, GEF 2 changes a built-in entry and GEF 99 adds a new one. The other three are
  // not added: one has no name, one has channel -1 and one has a different element name.
  WriteFile(file, R"(<Pentara_inout_settings>
  <In_Out_GEF_Settings Penetration_Type="3" Delta_Z="0.25" ProjectID="P-7" FileOwner="me">
    <GEF_Company Company_Name="Acme" Country_Code="31"/>
    <In_Out_GEF_Conversion><GEF_to_CPD>
      <GEF_CPD CPD="90" GEF="2" GEFName="qc renamed"/>
      <GEF_CPD CPD="120" GEF="99" GEFName="user"/>
      <GEF_CPD CPD="121" GEF="98"/>
      <GEF_CPD CPD="-1" GEF="97" GEFName="unmapped"/>
      <Other CPD="122" GEF="96" GEFName="other"/>
    </GEF_to_CPD></In_Out_GEF_Conversion>
  </In_Out_GEF_Settings>
</Pentara_inout_settings>)");
  Start();
  EXPECT_EQ(GefOptions.PenetrationType, 3);
  EXPECT_EQ(GefOptions.DeltaZ, 0.25);
  EXPECT_EQ(GefOptions.ProjID, QStringLiteral("P-7"));
  EXPECT_EQ(GefOptions.Company.CompanyN, QStringLiteral("Acme"));
  EXPECT_EQ(GefOptions.Company.CountryC, 31);
  // The file gives no separator, so the default stays.
  EXPECT_EQ(GefOptions.ColumnSep, u';');
  EXPECT_EQ(GEFToCPDList->GetByColumnID(2)->CPD_ChannelNr, 90);
  EXPECT_EQ(GEFToCPDList->GetByColumnID(2)->GEF_ColumnInfo_Name, QStringLiteral("qc renamed"));
  // The 28 built-in entries plus the one for GEF 99.
  ASSERT_EQ(GEFToCPDList->Count(), 29);
  EXPECT_FALSE(GEFToCPDList->GetByColumnID(99)->ReadOnly);
  EXPECT_EQ(GEFToCPDList->GetByColumnID(98), nullptr);

  // Channel -1 means unmapped, and such an entry is not saved: 29 entries in the list give 28 in
  // the file.
  GEFToCPDList->GetByColumnID(3)->CPD_ChannelNr = -1;
  GefOptions.Company.CompanyNr = QStringLiteral("42");
  ASSERT_TRUE(SaveGEFSettings(file));
  auto document = Saved();
  const xml::Element *mappings = document->root()
                                     ->findChild(u"In_Out_GEF_Settings")
                                     ->findChild(u"In_Out_GEF_Conversion")
                                     ->findChild(u"GEF_to_CPD");
  EXPECT_EQ(mappings->childCount(), 28);
  for (const auto &mapping : mappings->allChildren())
    EXPECT_NE(mapping->attribute(u"CPD"), QStringLiteral("-1"));
  EXPECT_EQ(document->root()
                ->findChild(u"In_Out_GEF_Settings")
                ->findChild(u"GEF_Company")
                ->attribute(u"Company_Nr"),
            QStringLiteral("42"));
}

TEST_F(ImportExportSettings, AGS31ChannelOutsideTheTableIsIgnored)
{
  // The last valid channel is 500, so 600 is outside the table, and 499 is skipped because it has
  // no export flag. Method 9 has two soils, so its soil 5 is ignored, as is method 4, which is not
  // in the list of classifications.
  WriteFile(file, R"(<Pentara_inout_settings><In_Out_AGS_Settings>
  <AGS_31_Settings>
    <Channels>
      <ags_to_cpt_channel Column_Name="FAR" Channel_ID="600" ExportChannel="-1"/>
      <AGS_to_CPT_Channel Column_Name="NEAR" Channel_ID="500" ExportChannel="-1"/>
      <AGS_to_CPT_Channel Column_Name="NOFLAG" Channel_ID="499"/>
    </Channels>
    <Classifications>
      <classification_codes ClassificationID="9"><SoilCodes SoilID="1" GEOLCode="G" LEGCode="L"/>
        <SoilCodes SoilID="5" GEOLCode="X" LEGCode="X"/></classification_codes>
      <Classification_Codes ClassificationID="4"><SoilCodes SoilID="0" GEOLCode="X" LEGCode="X"/></Classification_Codes>
    </Classifications>
  </AGS_31_Settings>
  <AGS_40_Settings AGSVersion="3.1"><AGS_Header_Conversion><AGS_To_CPT_Header AGSGroup="A" AGSField="B" CPTHeaderID="1"/></AGS_Header_Conversion></AGS_40_Settings>
</In_Out_AGS_Settings></Pentara_inout_settings>)");
  Start();
  EXPECT_EQ(AGS31Columns[500].ColumnName, QStringLiteral("NEAR"));
  EXPECT_TRUE(AGS31Columns[499].ColumnName.isEmpty());
  EXPECT_EQ(FindAGSChannel(AGS31Columns, QStringLiteral("FAR")), -1);
  // Read although the element name is written in small letters.
  EXPECT_EQ(GetAGSSoilCode(9, 1)->AAGSGEOLCode, QStringLiteral("G"));
  // Still the two methods passed at the start; method 4 did not add an entry.
  EXPECT_EQ(AGSSoilCodes.size(), 2u);
  // The section for version 4.0 is marked 3.1, so its header table is not read.
  EXPECT_EQ(AGSImportSettings40->Header->Count(), 0);
}

TEST_F(ImportExportSettings, OldBinaryCSVFileIsImportedOnce)
{
  const QString oldFile = QDir(config).filePath(QStringLiteral("CSV.cfg"));
  const QString backup = QDir(config).filePath(QStringLiteral("CSV.bak"));

  WriteFile(oldFile, OldCSVFile(1, u';', 5, 6, 7));
  Start();
  // Version 1 is not imported: the defaults stay, and the file is left where it is.
  EXPECT_EQ(CSVSettings->ColCount(), 4);
  EXPECT_EQ(CSVSettings->Columns[1].ChannelNr, 1);
  EXPECT_TRUE(QFileInfo::exists(oldFile));
  TearDown();

  WriteFile(oldFile, OldCSVFile(2, u'\t', 5, 6, 7));
  Start();
  EXPECT_EQ(CSVSettings->Separator, u'\t');
  EXPECT_EQ(CSVSettings->SkipFirst, 5);
  EXPECT_EQ(CSVSettings->SkipLast, 6);
  ASSERT_EQ(CSVSettings->ColCount(), 7);
  // The count comes from the file but the channel mapping does not, so even the column written as
  // 7 reads -1.
  for (const TCSVColumn &column : CSVSettings->Columns) {
    EXPECT_EQ(column.ChannelNr, -1);
    EXPECT_EQ(column.FileUnitIdx, 0);
  }
  // Renamed after the import, so the next start will not read it again.
  EXPECT_FALSE(QFileInfo::exists(oldFile));
  EXPECT_TRUE(QFileInfo::exists(backup));
  TearDown();

  // A backup already there: the old file stays and is read again next time.
  WriteFile(oldFile, OldCSVFile(2, u',', 2, 0, 3).left(4016)); // cut inside SkipFirst
  Start();
  EXPECT_EQ(CSVSettings->SkipFirst, 1);
  EXPECT_EQ(CSVSettings->ColCount(), 4);
  EXPECT_EQ(CSVSettings->Columns[0].ChannelNr, -1);
  EXPECT_TRUE(QFileInfo::exists(oldFile));
}

TEST_F(ImportExportSettings, DamagedFileGivesDefaultsAndIsKept)
{
  const QByteArray damaged = "<Pentara_inout_settings><InOut_CommonSettings><u2Settings Add=\"0\"";
  // A text that breaks off and an empty file both have to count as damaged.
  for (const QByteArray &content : {damaged, QByteArray()}) {
    interaction.shown.clear();
    WriteFile(file, content);
    // The options are global, so both rounds have to begin with the same values.
    SetDefaultCommonSettings();
    Start();
    EXPECT_TRUE(U2Options.Add);
    ASSERT_EQ(interaction.shown.size(), 1u);
    EXPECT_TRUE(interaction.shown[0].text.contains(QStringLiteral("InOutConfig.cfg")));
    EXPECT_EQ(ReadFile(file + QStringLiteral(".damaged")), content);
    DoneImportExportSettings(config);
    EXPECT_NE(Saved()->root()->findChild(u"InOut_CommonSettings"), nullptr);
    // The save at the end finds no file, as the damaged one was moved aside, and has nothing more
    // to report.
    EXPECT_EQ(interaction.shown.size(), 1u);
    // Cleared so that the next round has to make its own copy.
    QFile::remove(file + QStringLiteral(".damaged"));
  }
}

TEST_F(ImportExportSettings, SaveIntoDamagedFileKeepsIt)
{
  Start();
  // Damaged only after the start, so this time the saver is the first to meet it and has to set it
  // aside itself.
  WriteFile(file, "garbage <<<");
  ASSERT_TRUE(SaveCSVSettings(file));
  EXPECT_EQ(ReadFile(file + QStringLiteral(".damaged")), QByteArray("garbage <<<"));
  EXPECT_NE(Saved()->root()->findChild(u"In_Out_CSV_Settings"), nullptr);
  EXPECT_EQ(interaction.shown.size(), 1u);
}

TEST_F(ImportExportSettings, DatemAndEnviOptionsInTheProgramIniFile)
{
  WriteFile(ini, "[Path]\r\nCPTDataDir=C:\\Data\r\n[General]\r\nEnviHeaderUnits=abc\r\n[DatemFiles]"
                 "\r\nReduceToDistance=0.05\r\n");
  Start();
  EXPECT_EQ(DatemOptions.ReduceToDistance, 0.05);
  EXPECT_TRUE(DatemOptions.ShowDialog);
  EXPECT_EQ(DatemOptions.ReductionMethod, 1);
  // Set to 7 first: the 0 checked below can then come only from reading "abc" as a number.
  EnviOptions.EnviHeaderUnits = 7;
  LoadEnviSettings(ini);
  EXPECT_EQ(EnviOptions.EnviHeaderUnits, 0);

  // Filled by position: separator, dialog, reduction on or off, distance, method. The flags, the
  // distance and the method all differ from the values checked after the start.
  DatemOptions = {2, false, true, 0.1, 0};
  EnviOptions = {3, true};
  ASSERT_TRUE(SaveDatemSettings(ini));
  ASSERT_TRUE(SaveEnviSettings(ini));
  // Back to defaults, so that the checks below see only what the ini file gives back.
  DatemOptions = TDatemOptions();
  EnviOptions = TEnviOptions();
  LoadDatemSettings(ini);
  LoadEnviSettings(ini);
  EXPECT_EQ(DatemOptions.Separator, 2);
  EXPECT_FALSE(DatemOptions.ShowDialog);
  EXPECT_TRUE(DatemOptions.ReduceMeasurements);
  EXPECT_EQ(DatemOptions.ReduceToDistance, 0.1);
  EXPECT_EQ(DatemOptions.ReductionMethod, 0);
  EXPECT_EQ(EnviOptions.EnviHeaderUnits, 3);
  EXPECT_TRUE(EnviOptions.EnviCorrectU2);
  // Saving the two sections must leave the rest of the ini file alone.
  EXPECT_EQ(IniFile(ini).readString(u"Path", u"CPTDataDir"), QStringLiteral("C:\\Data"));
}

TEST(PostSettingsChanged, ReachesARunningBrowserOnly)
{
  // The random part keeps the test away from a browser that may really be running and from other
  // test runs.
  const QString windowClass = QStringLiteral("TVistrTest") + QUuid::createUuid().toString(QUuid::Id128);
  ui::ScriptedInteraction interaction;
  ui::ScopedInteraction scoped(&interaction);
  // With nobody listening, the call just returns false and shows no message.
  EXPECT_FALSE(PostSettingsChanged(windowClass, 1));
  EXPECT_TRUE(interaction.shown.empty());

  QLocalServer browser;
  ASSERT_TRUE(browser.listen(progmsg::socketPath(windowClass)));
  ASSERT_TRUE(PostSettingsChanged(windowClass, 1));
  ASSERT_TRUE(browser.waitForNewConnection(2000));
  QLocalSocket *connection = browser.nextPendingConnection();
  QByteArray data = connection->readAll();
  // A stream may deliver the message in pieces, so reading goes on until 20 bytes are there or two
  // seconds pass without new data.
  while (data.size() < 20 && connection->waitForReadyRead(2000))
    data += connection->readAll();
  ASSERT_GE(data.size(), 20);
  EXPECT_EQ(qFromLittleEndian<quint32>(data.constData()), 1174u);
  // The value is an eight-byte number at offset 12, which is why at least 20 bytes are needed.
  EXPECT_EQ(qFromLittleEndian<qint64>(data.constData() + 12), 1);
}
