/*
 * Tests how the program's settings travel between TCPT_CFG and the XML settings file. Whole files
 * pass through SaveToXML, LoadFromXML and ReadSettingsFile, while single sections such as papers,
 * favourites and templates are loaded directly from a parsed element. The tests fix the file
 * format itself, including section order, accepted versions and encodings, as well as the values
 * that come back. Some results land outside the settings object: favourites go to the list passed
 * to its constructor, and the soil bar scale goes to the global layer types.
 */
#include "SettingsFile.h"

#include "CPT_CFG.h"
#include "GlobalObjects.h"
#include "LayerTypes.h"
#include "PaperList.h"
#include "UserInteraction.h"
#include "XmlDom.h"

#include "Text8Bit.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

class SettingsFile : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(dir.isValid());
    // This is only a path. No file exists there until a test writes or saves one.
    file = dir.filePath(QStringLiteral("Pentara7.cfg"));
  }

  // Replaces whatever the path held. A failed ASSERT_TRUE leaves this helper but not the calling
  // test, which then goes on without the content.
  void Write(const QString &path, const QByteArray &content)
  {
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(content);
  }

  // A settings file with the given root attributes and sections.
  void WriteSettings(const QByteArray &sections, const QByteArray &root = "Pentara",
                     const QByteArray &version = "CPT-006")
  {
    // The sections go in as they are, so they must be well-formed. The root name and version can
    // be varied to build files that should be refused.
    Write(file, "<?xml version=\"1.0\" encoding=\"UTF-8\"?><" + root +
                    " AppName=\"Pentara\" ConfigVersion=\"" + version + "\">" + sections + "</" + root + ">");
  }

  QTemporaryDir dir;
  QString file;
  ui::ScriptedInteraction interaction;
  // Declared after interaction so that it is destroyed first and never outlives the object it
  // refers to.
  ui::ScopedInteraction scoped{&interaction};
};

TEST_F(SettingsFile, WritesRootAndSectionsInOrder)
{
  TCPT_CFG cfg;
  ASSERT_TRUE(cfgfile::SaveToXML(cfg, file));
  xml::Document document;
  ASSERT_TRUE(document.loadFromFile(file));
  const xml::Element *root = document.root();
  EXPECT_EQ(root->name(), QStringLiteral("Pentara"));
  // Attributes and sections are compared by position, because their order belongs to the format
  // and not just their presence.
  ASSERT_EQ(root->attributes().size(), 3u);
  EXPECT_EQ(root->attributes()[0].name(), QStringLiteral("AppName"));
  EXPECT_EQ(root->attributes()[1].value(), QStringLiteral("6200"));
  EXPECT_EQ(root->attributes()[2].value(), QStringLiteral("CPT-006"));
  ASSERT_EQ(root->childCount(), 27);
  EXPECT_EQ(root->child(0)->name(), QStringLiteral("Channels"));
  EXPECT_EQ(root->child(9)->name(), QStringLiteral("SoilBar_settings"));
  EXPECT_EQ(root->child(26)->name(), QStringLiteral("ZeroSpikesReductionSettings"));
  // Only defined channels are written, each with its number.
  const auto channels = root->child(0)->children(u"Channel");
  // Stops the test here when there are no channels, since front() on an empty vector is undefined.
  ASSERT_FALSE(channels.empty());
  EXPECT_TRUE(channels.front()->hasAttribute(u"Number"));
}

TEST_F(SettingsFile, ValuesSurviveARoundTrip)
{
  // The settings object receives a pointer to this list, so the list is declared first and
  // outlives it.
  TFavoriteList favorites;
  TCPT_CFG saved(&favorites);
  saved.BarWidth = 12.5;
  saved.ShowSoilBar = false;
  saved.WaterLevelPosition = wpOutSideRight;
  // The ampersand here and the "<" in the axis description must be escaped in XML, and the Polish
  // letters need the right encoding. A fault in either would change the text that comes back.
  saved.LogoFileName = QStringLiteral("C:/logo & co.bmp");
  saved.DepthAxisDescription = QStringLiteral("Głębokość <m>");
  // Index 4 is switched off while 5 stays on, so the check below notices options that are shifted
  // or stored as one value.
  saved.DissDrawOptions[4] = false;
  saved.VaneDisplayOptions = {vdDepth, vdShearStrengthUnitInfo};
  saved.DistinguishFields = {1, 100, 7};
  saved.GroundLevelSymbolSizeX = 14;
  saved.SelectedTableID = 3;
  saved.SoilBarFont = TFont(QStringLiteral("Arial"), 11, clRed, true);
  saved.LineT50 = TLineSettings(clGreen, false, psDash, 0.7);
  saved.ZeroValuesSettings.EndZero.SymbolSize = 4.5;
  saved.ChannelsSettings.GetByNumber(1)->Name = QStringLiteral("Cone");
  saved.ShowChannelNumbersInDescriptions = true;
  ASSERT_TRUE(cfgfile::SaveToXML(saved, file));

  // A second list keeps the comparison honest: with a shared list, the favourites would be equal
  // even if nothing had been read.
  TFavoriteList favorites2;
  TCPT_CFG loaded(&favorites2);
  ASSERT_TRUE(cfgfile::LoadFromXML(loaded, file));
  EXPECT_EQ(loaded.ConfigVersion, QStringLiteral("CPT-006"));
  // Exact comparison works because 12.5, like 4.5 further down, has an exact binary form and a
  // short decimal one.
  EXPECT_EQ(loaded.BarWidth, 12.5);
  EXPECT_FALSE(loaded.ShowSoilBar);
  EXPECT_EQ(loaded.WaterLevelPosition, wpOutSideRight);
  EXPECT_EQ(loaded.LogoFileName, saved.LogoFileName);
  EXPECT_EQ(loaded.DepthAxisDescription, saved.DepthAxisDescription);
  EXPECT_FALSE(loaded.DissDrawOptions[4]);
  EXPECT_TRUE(loaded.DissDrawOptions[5]);
  EXPECT_EQ(loaded.VaneDisplayOptions, saved.VaneDisplayOptions);
  EXPECT_EQ(loaded.DistinguishFields, (std::vector<int>{1, 100, 7}));
  EXPECT_EQ(loaded.GroundLevelSymbolSizeX, 14);
  EXPECT_EQ(loaded.SelectedTableID, 3);
  EXPECT_EQ(loaded.SoilBarFont, saved.SoilBarFont);
  EXPECT_EQ(loaded.LineT50.Color(), clGreen);
  EXPECT_FALSE(loaded.LineT50.Visible());
  EXPECT_EQ(loaded.ZeroValuesSettings.EndZero.SymbolSize, 4.5);
  EXPECT_EQ(loaded.ChannelsSettings.GetByNumber(1)->Name, QStringLiteral("Cone"));
  EXPECT_TRUE(loaded.ShowChannelNumbersInDescriptions);
  EXPECT_EQ(favorites2.Items(), favorites.Items());
  EXPECT_EQ(loaded.TemplateDescription, QStringLiteral("Default template"));
  EXPECT_TRUE(loaded.ConfigDateTime.isValid());
}

TEST_F(SettingsFile, VaneOptionsAreOneRepeatedAttribute)
{
  TCPT_CFG cfg;
  ASSERT_TRUE(cfgfile::SaveToXML(cfg, file));
  QFile in(file);
  ASSERT_TRUE(in.open(QIODevice::ReadOnly));
  // The raw bytes are searched because the form itself matters: one Option attribute for each
  // member of the set. XML does not allow repeated attribute names, so a strict parser would
  // refuse this element, but the program's own reader takes it, as the round trip above shows.
  EXPECT_TRUE(in.readAll().contains("<VaneDisplayOptions Option=\"0\" Option=\"1\" Option=\"2\""));
}

TEST_F(SettingsFile, AcceptsOnlyItsRootAndVersions)
{
  struct Case {
    QByteArray root;
    QByteArray version;
    bool accepted;
  };
  // The root name may be in any letter case, but the version must match exactly: "cpt-006" is
  // refused although "PENTARA" is accepted.
  const Case cases[] = {{"Pentara", "CPT-006", true},  {"PENTARA", "CPT-006", true},
                        {"Pentara", "CPT-005", true},  {"Pentara", "cpt-006", false},
                        {"Pentara", "CPT-007", false}, {"Other", "CPT-006", false}};
  for (const Case &c : cases) {
    WriteSettings("<Scale_settings><DepthAxisScale>250</DepthAxisScale></Scale_settings>", c.root, c.version);
    // A new object for each case keeps the 250 of an accepted file from showing up in a later one
    // that is refused.
    TCPT_CFG cfg;
    EXPECT_EQ(cfgfile::LoadFromXML(cfg, file), c.accepted) << c.root.data() << " " << c.version.data();
    // A refused file must leave the default scale of 100, so the version is checked before values
    // are taken over.
    EXPECT_EQ(cfg.DepthAxisScale, c.accepted ? 250 : 100);
  }
  TCPT_CFG cfg;
  EXPECT_FALSE(cfgfile::LoadFromXML(cfg, dir.filePath(QStringLiteral("missing.cfg"))));
}

TEST_F(SettingsFile, DamagedFileIsReportedAsSuch)
{
  // An empty file, one cut off inside a section and plain text all count as damaged. The separate
  // result, with an error text, lets a caller tell them from other outcomes.
  const QByteArray contents[] = {"", "<Pentara ConfigVersion=\"CPT-006\"><Channels>", "not xml at all"};
  for (const QByteArray &content : contents) {
    Write(file, content);
    TCPT_CFG cfg;
    QString error;
    EXPECT_EQ(cfgfile::ReadSettingsFile(cfg, file, &error), TSettingsReadResult::Damaged) << content.data();
    EXPECT_FALSE(error.isEmpty());
  }
}

TEST_F(SettingsFile, OldVersionReadsNumberedChannelsAndCorrectsPercentChannels)
{
  // Every channel that is a percentage now was stored with another unit, so each one must be
  // corrected, not left as the default table has it.
  QByteArray channels =
      "<Channels ChannelListSortMethod=\"3\">"
      "<Channel_1 Name=\"Old cone\" Number=\"1\" Defined=\"-1\" UnitGroup=\"6\" DisplayUnit=\"1\"/>";
  // arg() replaces all three %1 marks with the same number, so 15 gives element Channel_15, name
  // "Ratio 15" and Number 15.
  for (int number : {15, 23, 25, 27, 31, 36})
    channels += QStringLiteral("<Channel_%1 Name=\"Ratio %1\" Number=\"%1\" Defined=\"-1\" UnitGroup=\"6\" "
                               "DisplayUnit=\"1\"/>")
                    .arg(number)
                    .toUtf8();
  // The last entry has the newer element name without a number. Version CPT-005 reads only the
  // numbered form, so channel 2 must not take this name.
  WriteSettings(channels + "<Channel Name=\"Ignored\" Number=\"2\"/></Channels>", "Pentara", "CPT-005");
  TCPT_CFG cfg;
  ASSERT_TRUE(cfgfile::LoadFromXML(cfg, file));
  EXPECT_EQ(cfg.ChannelListSortMethod, smUnitGroupName_Number);
  EXPECT_EQ(cfg.ChannelsSettings.GetByNumber(1)->Name, QStringLiteral("Old cone"));
  // Channel 1 was stored with the same group 6 and unit 1 as the six ratio channels but keeps
  // them, which shows that the correction goes by channel number and not by the stored unit.
  EXPECT_EQ(cfg.ChannelsSettings.GetByNumber(1)->UnitGroup(), 6);
  EXPECT_EQ(cfg.ChannelsSettings.GetByNumber(1)->DisplayUnit(), 1);
  EXPECT_EQ(cfg.ChannelsSettings.GetByNumber(23)->Name, QStringLiteral("Ratio 23"));
  EXPECT_NE(cfg.ChannelsSettings.GetByNumber(2)->Name, QStringLiteral("Ignored"));
  for (int number : {15, 23, 25, 27, 31, 36}) {
    // The stored group 6 and unit 1 are replaced by percent, group 20 with unit 0, while the name
    // from the file stays.
    EXPECT_EQ(cfg.ChannelsSettings.GetByNumber(number)->UnitGroup(), 20) << number;
    EXPECT_EQ(cfg.ChannelsSettings.GetByNumber(number)->DisplayUnit(), 0) << number;
  }
  // Saving always writes the current version, so the corrected channels are not taken for old ones
  // at the next start.
  ASSERT_TRUE(cfgfile::SaveToXML(cfg, file));
  xml::Document document;
  ASSERT_TRUE(document.loadFromFile(file));
  EXPECT_EQ(document.root()->attribute(u"ConfigVersion"), QStringLiteral("CPT-006"));
}

TEST_F(SettingsFile, CurrentVersionReadsChannelsByNumber)
{
  // The reverse of the old format: here only plain Channel elements count, and Channel_2 is passed
  // over. Channel number 900 does not make the load fail.
  WriteSettings("<Channels><Channel Name=\"Tip\" Number=\"1\" Defined=\"-1\"/>"
                "<Channel Name=\"Far away\" Number=\"900\" Defined=\"-1\"/>"
                "<Channel_2 Name=\"Old form\" Number=\"2\" Defined=\"-1\"/></Channels>");
  TCPT_CFG cfg;
  ASSERT_TRUE(cfgfile::LoadFromXML(cfg, file));
  EXPECT_EQ(cfg.ChannelsSettings.GetByNumber(1)->Name, QStringLiteral("Tip"));
  EXPECT_NE(cfg.ChannelsSettings.GetByNumber(2)->Name, QStringLiteral("Old form"));
}

TEST_F(SettingsFile, CustomPapersJoinTheListWhenComplete)
{
  TPaperList papers;
  // One standard paper is present beforehand, so that the list can be seen to grow and the ID 9 in
  // the section meets an existing one.
  papers.AddDef(9, 3, QStringLiteral("A4 210 x 297 mm"), 297, 210);
  xml::Document document;
  // Element names and the Count attribute do not steer the reading: "Anything" is accepted, and
  // the 9 does not match the four entries. Paper 502 is dropped for its zero width and 503 for its
  // empty name, so the list goes from one paper to three.
  ASSERT_TRUE(document.loadFromData("<Custom_paper_sizes Count=\"9\">"
                                    "<Paper501><ID>501</ID><Name>Wide</Name><ListPosition>32</ListPosition>"
                                    "<Width>500</Width><Height>300</Height></Paper501>"
                                    "<Anything><ID>9</ID><Name>A4 again</Name><ListPosition>33</ListPosition>"
                                    "<Width>210</Width><Height>297</Height></Anything>"
                                    "<Paper502><ID>502</ID><Name>Flat</Name><ListPosition>34</ListPosition>"
                                    "<Width>0</Width><Height>297</Height></Paper502>"
                                    "<Paper503><ID>503</ID><Name></Name><ListPosition>35</ListPosition>"
                                    "<Width>10</Width><Height>10</Height></Paper503>"
                                    "</Custom_paper_sizes>"));
  cfgfile::LoadCustomPaperSizes(&papers, document.root());
  ASSERT_EQ(papers.Count(), 3);
  EXPECT_EQ(papers.Get(1)->PaperID, 501);
  EXPECT_EQ(papers.Get(1)->Width(), 500);
  // An ID that is already in the list does not keep a paper out; it is added behind 501.
  EXPECT_EQ(papers.Get(2)->PaperID, 9);

  xml::Document written;
  cfgfile::SaveCustomPaperSizes(&papers, written.createRoot(QStringLiteral("Custom_paper_sizes")));
  // Only paper 501 is written back. The two entries with ID 9 are not counted as custom sizes.
  EXPECT_EQ(written.root()->attribute(u"Count"), QStringLiteral("1"));
  ASSERT_NE(written.root()->findChild(u"Paper501"), nullptr);
}

TEST_F(SettingsFile, FavouritesAndDistinguishFields)
{
  TFavoriteList favorites;
  TCPT_CFG cfg(&favorites);
  xml::Document document;
  ASSERT_TRUE(document.loadFromData("<CPT_Favorities_Header><CPTHeaderField FieldID=\"5\"/>"
                                    "<CPTHeaderField FieldID=\"5\"/><DistinguishField FieldID=\"7\"/>"
                                    "<DistinguishField FieldID=\"100\"/></CPT_Favorities_Header>"));
  cfgfile::LoadFavoritiesHeader(cfg, document.root());
  // A field listed twice stays twice; loading does not remove duplicates.
  EXPECT_EQ(favorites.Items(), (std::vector<int>{5, 5}));
  // The section names 7 and 100, yet 1 and 100 come first and 7 follows. Field 100 is not added a
  // second time.
  EXPECT_EQ(cfg.DistinguishFields, (std::vector<int>{1, 100, 7}));

  // The section name must be written exactly as it always was.
  xml::Document other;
  ASSERT_TRUE(
      other.loadFromData("<cpt_favorities_header><CPTHeaderField FieldID=\"9\"/></cpt_favorities_header>"));
  // A section name in lower case is not recognised. Nothing is read, and the favourites from the
  // first load are not cleared.
  cfgfile::LoadFavoritiesHeader(cfg, other.root());
  EXPECT_EQ(favorites.Items(), (std::vector<int>{5, 5}));
}

TEST_F(SettingsFile, TemplateListDropsIncompleteAndAsksForMissingFiles)
{
  const QString existing = dir.filePath(QStringLiteral("a.xtem"));
  Write(existing, "x");
  const QString gone = dir.filePath(QStringLiteral("gone.xtem"));
  // Three entries: one complete, one with an empty description, and one whose file does not exist.
  const QByteArray xmlText = "<Template_List><Template0 FileName=\"" + existing.toUtf8() +
                             "\" Description=\"A\"/><Template1 FileName=\"" + existing.toUtf8() +
                             "\" Description=\"\"/><Template2 FileName=\"" + gone.toUtf8() +
                             "\" Description=\"Gone\"/></Template_List>";
  xml::Document document;
  ASSERT_TRUE(document.loadFromData(xmlText));

  for (ui::Button answer : {ui::Yes, ui::No}) {
    TCPT_CFG cfg;
    // Both rounds share one interaction, so the message of the first has to be removed before the
    // second is counted.
    interaction.shown.clear();
    // The answer has to be queued beforehand, because the question is asked while the list is
    // loading.
    interaction.queueAnswer(answer);
    cfgfile::LoadTemplateList(cfg, document.root());
    // One question in all: the entry without a description is dropped without asking.
    ASSERT_EQ(interaction.shown.size(), 1u);
    EXPECT_TRUE(interaction.shown[0].text.startsWith(QStringLiteral("File \"") + gone));
    // Yes removes the entry with the missing file and leaves one template; No keeps it and leaves
    // two.
    EXPECT_EQ(cfg.TemplateList.Count(), answer == ui::Yes ? 1 : 2);
    EXPECT_EQ(cfg.TemplateList.Get(0)->Description, QStringLiteral("A"));
  }
}

TEST_F(SettingsFile, DrawStylesScaleHasAFloor)
{
  TDELayerTypes types;
  // The loader puts the scale into the global layer types and not into the settings object, so the
  // global has to point to a list before the call.
  GlobalLayerTypes = &types;
  TCPT_CFG cfg;
  // Values under 0.1 are raised to it, so 0.05 becomes 0.1 while 0.8 stays. Text that is not a
  // number ends at 0.1 too.
  for (auto [text, expected] : {std::pair{"0.05", 0.1}, std::pair{"0.8", 0.8}, std::pair{"abc", 0.1}}) {
    xml::Document document;
    ASSERT_TRUE(document.loadFromData(QByteArray("<SoilBar_settings><SoilBarDrawStylesScale>") + text +
                                      "</SoilBarDrawStylesScale></SoilBar_settings>"));
    cfgfile::LoadSoilbarSettings(cfg, document.root());
    EXPECT_DOUBLE_EQ(types.Scale, expected) << text;
  }
  // The list is a local variable; without this reset the global would point to a destroyed object
  // once the test returns.
  GlobalLayerTypes = nullptr;
}

TEST_F(SettingsFile, SaveLanguageTouchesOnlyItsValue)
{
  TCPT_CFG cfg;
  cfg.SelectedLanguageFile = QStringLiteral("C:/lang/polski.cptlng");
  // No file exists yet, so this call creates one. It must pass CheckCFG but hold just the language
  // value, although the settings object has many more.
  ASSERT_TRUE(cfgfile::SaveLanguage(cfg, file));
  xml::Document document;
  ASSERT_TRUE(document.loadFromFile(file));
  EXPECT_TRUE(cfgfile::CheckCFG(document.root()));
  ASSERT_EQ(document.root()->childCount(), 1);
  const xml::Element *section = document.root()->child(0);
  EXPECT_EQ(section->name(), QStringLiteral("Other_display_settings"));
  ASSERT_EQ(section->childCount(), 1);
  EXPECT_EQ(section->child(0)->text(), cfg.SelectedLanguageFile);

  // Other programs read this file too: a rewritten file keeps its encoding, and what it held.
  const QByteArray body = "<Pentara ConfigVersion=\"CPT-006\" Aplication=\"Pentara\">"
                          "<Other_display_settings><Title>Prüfung</Title></Other_display_settings></Pentara>";
  // The u-umlaut makes the encodings tell apart: it is C3 BC in UTF-8, FC in Windows-1252 and FC
  // 00 in UTF-16 LE. The title comes back intact only if the file was read and rewritten in the
  // encoding it had.
  const struct {
    const char *name;
    QByteArray bytes;
    QByteArray start; // the first bytes the rewritten file must keep
  } encodings[] = {
      {"UTF-16 LE",
       text8::toUtf16LE("<?xml version=\"1.0\" encoding=\"UTF-16\"?>" + QString::fromUtf8(body), true),
       QByteArray("\xFF\xFE<\0?\0", 6)},
      {"Windows-1252",
       text8::toWindows1252("<?xml version=\"1.0\" encoding=\"windows-1252\"?>" + QString::fromUtf8(body)),
       "<?xml version=\"1.0\" encoding=\"windows-1252\"?>"},
      {"UTF-8", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + body,
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"},
  };
  for (const auto &e : encodings) {
    // Adds the encoding's name to failure messages, as the checks below are the same for all
    // three.
    SCOPED_TRACE(e.name);
    Write(file, e.bytes);
    ASSERT_TRUE(cfgfile::SaveLanguage(cfg, file));
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    EXPECT_TRUE(bytes.startsWith(e.start));
    // Without a byte-order mark the decoder takes the 8-bit code page, so UTF-8 is read as such.
    const QString text = e.start.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"")
                             ? QString::fromUtf8(bytes)
                             : text8::decodeTextFile(bytes);
    EXPECT_TRUE(text.contains(u"<Title>Prüfung</Title>")) << text.toStdString();
    // The new value joins the section that already holds the title, so both must be found in the
    // rewritten text.
    EXPECT_TRUE(text.contains(u"<SelectedLanguageFile>C:/lang/polski.cptlng</SelectedLanguageFile>"));
  }

  // An older file is left alone.
  WriteSettings("<Scale_settings/>", "Pentara", "CPT-005");
  // The call reports failure and writes nothing. Putting the value into a CPT-005 file would mix
  // the two formats.
  EXPECT_FALSE(cfgfile::SaveLanguage(cfg, file));
  QFile in(file);
  ASSERT_TRUE(in.open(QIODevice::ReadOnly));
  EXPECT_FALSE(in.readAll().contains("SelectedLanguageFile"));
}

TEST_F(SettingsFile, BackupNameCarriesDateAndTime)
{
  // The time is passed in, so the name can be predicted. Month, day, hour and minute are padded to
  // two digits, 9:05 becoming 09_05, and the underscore avoids the colon that Windows forbids in
  // file names.
  const QDateTime moment(QDate(2024, 3, 7), QTime(9, 5));
  EXPECT_EQ(SettingsBackupFileName(QStringLiteral("/cfg/Pentara7.cfg"), QStringLiteral("/cfg/"), moment),
            QStringLiteral("/cfg/Backup/2024_03_07 09_05_Pentara7.cfg_backup"));
}

} // namespace
