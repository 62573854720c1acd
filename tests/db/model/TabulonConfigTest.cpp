/*
 * Checks that settings survive being written to XML and read back, and that a file which can't be
 * read is never lost. The configuration tests write real files into a temporary folder and catch
 * user messages with a scripted interaction, so a test can count what was shown. Loading starts
 * from the defaults and replaces the parts it finds, and an unreadable file is moved aside before
 * anything may be saved in its place. The layout tests work on XML trees in memory.
 */
#include "TabulonConfig.h"
#include "SoilStandards.h"
#include "UserInteraction.h"
#include "XmlDom.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

using brevand::TLayoutConfig;

// Returns the plain IDs so that a check compares a whole list at once, including order and
// repeats.
std::vector<int> ids(const TFavoriteList &list)
{
  return list.Items();
}

// The default order is not numeric: 40 stands between 26 and 27, and 39 is left out. The parts
// have 23, 1, 12 and 5 entries, 41 in total.
std::vector<int> defaultLayerFavorites()
{
  std::vector<int> expected;
  for (int id = 4; id <= 26; ++id)
    expected.push_back(id);
  expected.push_back(40);
  for (int id = 27; id <= 38; ++id)
    expected.push_back(id);
  for (int id = 41; id <= 45; ++id)
    expected.push_back(id);
  return expected;
}

class TabulonConfigTest : public testing::Test
{
protected:
  // The file closes when the function returns, which flushes the content before the test loads it.
  // Each call overwrites the same path.
  QString write(const QByteArray &content)
  {
    const QString path = dir.filePath("Brevand.cfg");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    return path;
  }

  // Each test gets its own folder, deleted afterwards, so files from one test can't affect
  // another. The interaction is declared before the scope object that points to it.
  QTemporaryDir dir;
  ui::ScriptedInteraction interaction;
  ui::ScopedInteraction scoped{&interaction};
};

TEST_F(TabulonConfigTest, DefaultsOfAFreshConfiguration)
{
  TTabulonConfig config;
  EXPECT_EQ(ids(config.LayerPropertiesFavoritiesList), defaultLayerFavorites());
  EXPECT_EQ(config.LayerPropertiesFavoritiesList.Count(), 41);
  EXPECT_EQ(ids(config.TestHeaderFavorities), std::vector<int>({100, 102, 134, 106, 110, 115, 136, 200, 204,
                                                                208, 209, 210, 211, 300, 314, 362, 401}));
  EXPECT_EQ(ids(config.ProjectHeaderFavorities), std::vector<int>({1, 3, 7, 8, 9, 15}));
  EXPECT_EQ(ids(config.SampleHeaderFavorities), std::vector<int>({1, 2}));
  EXPECT_EQ(config.ConnectionSettings.ConnectionType, dcServerDB);
  EXPECT_EQ(config.ConnectionSettings.ServerUserName, QString("Brevand"));
  // A fatal check, since the next line reads through the pointer found by name.
  ASSERT_EQ(config.CPTImportSelecionSets.Count(), 1);
  EXPECT_EQ(ids(*config.CPTImportSelecionSets.GetByName("Basic channels")),
            std::vector<int>({1, 2, 3, 6, 15}));
}

TEST_F(TabulonConfigTest, MissingFileKeepsDefaultsAndConnectsToTheDatabaseBesideIt)
{
  TTabulonConfig config;
  // A missing file is not a failure: the load returns true and shows no message. It does move the
  // connection from the server default to a database file in the same folder.
  EXPECT_TRUE(config.LoadFromXML(dir.filePath("Brevand.cfg")));
  EXPECT_EQ(config.ConnectionSettings.ConnectionType, dcFileDB);
  EXPECT_EQ(config.ConnectionSettings.FileDBPath, QDir(dir.path()).filePath("Brevand.db"));
  EXPECT_TRUE(interaction.shown.empty());
}

TEST_F(TabulonConfigTest, RootIgnoresCaseAndOnlyVersionOneIsRead)
{
  // A file is read when its root name matches in any letter case and its version is 1. Another
  // version, no version, another root and content that is not XML are all refused in the same way.
  const struct {
    const char *root;
    bool read;
  } cases[] = {{R"(<brevand Version="1"><General LastProjectID="7"/></brevand>)", true},
               {R"(<Brevand Version="2"><General LastProjectID="7"/></Brevand>)", false},
               {R"(<Brevand><General LastProjectID="7"/></Brevand>)", false},
               {R"(<Other Version="1"><General LastProjectID="7"/></Other>)", false},
               {"\x01\x02 not xml <<<", false}};
  for (const auto &c : cases) {
    // The interaction lives through all cases, so messages from the previous one must be cleared
    // before counting.
    interaction.shown.clear();
    const QString path = write(c.root);
    TTabulonConfig config;
    EXPECT_EQ(config.LoadFromXML(path), c.read) << c.root;
    // A refused file must leave the default of -1, even where the attribute itself could have been
    // read.
    EXPECT_EQ(config.LastProjectID, c.read ? 7 : -1) << c.root;
    // A file that was not read is kept aside, said once, and the defaults never overwrite it.
    EXPECT_EQ(interaction.shown.size(), c.read ? 0u : 1u) << c.root;
    EXPECT_EQ(QFile::exists(path + ".damaged"), !c.read) << c.root;
    if (!c.read) {
      QFile kept(path + ".damaged");
      ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
      EXPECT_EQ(kept.readAll(), QByteArray(c.root));
      kept.close();
      // The kept copy is closed and removed so that its name is free again; otherwise the next
      // refused file could not take the same name.
      QFile::remove(path + ".damaged");
    }
  }
}

TEST_F(TabulonConfigTest, FavouriteListsAreReplacedOnlyWhenTheirElementIsThere)
{
  TTabulonConfig config;
  // An empty element still counts as present and clears its list. In the layer list, 2 and 3 are
  // dropped, the lower-case element is accepted with 5, and both the foreign element and the one
  // without an ID are skipped.
  config.LoadFromXML(write(R"(<Brevand Version="1"><HoleEditor><HoleHeaderFavorities/>
      <Layers><LayerPropertiesFavorities><LayerPropertyFavorite PropertyID="2"/><LayerPropertyFavorite PropertyID="3"/>
      <layerpropertyfavorite PropertyID="5"/><Other PropertyID="9"/><LayerPropertyFavorite/></LayerPropertiesFavorities></Layers>
      </HoleEditor></Brevand>)"));
  EXPECT_EQ(config.TestHeaderFavorities.Count(), 0);
  EXPECT_EQ(ids(config.LayerPropertiesFavoritiesList), std::vector<int>({5}));
  // The XML has no element for the project headers, so the defaults remain.
  EXPECT_EQ(ids(config.ProjectHeaderFavorities), std::vector<int>({1, 3, 7, 8, 9, 15}));

  TTabulonConfig other;
  other.LoadFromXML(
      write(R"(<Brevand Version="1"><General UseHoleWizard="False" IgnoreSieveSumError="x"/></Brevand>)"));
  EXPECT_EQ(other.TestHeaderFavorities.Count(), 17);
  EXPECT_EQ(ids(other.LayerPropertiesFavoritiesList), defaultLayerFavorites());
  // "False" is accepted with a capital letter, and the meaningless "x" also reads as false.
  EXPECT_FALSE(other.UseHoleWizard);
  EXPECT_FALSE(other.IgnoreSieveSumError);
}

TEST_F(TabulonConfigTest, SaveWritesTheSectionsInOrderAndAReloadKeepsEveryPersistedField)
{
  TSoilLanguages languages;
  languages.Append(1, "English");
  languages.Append(2, "Polski");
  TTabulonConfig config;
  // The configuration only points to the languages, so they must be attached before saving.
  // Visibility is stored in the language object, which is why changing it further down still
  // reaches the file.
  config.Languages = &languages;
  config.LastProjectID = 12;
  config.ProjectsOrderByHeaderID = 4;
  config.LogoFileName = "Firm.png";
  config.DoubleClickToEditDictionaries = false;
  config.DisplayStyleSortByMode = 2;
  config.IgnoreSieveSumError = false;
  config.SelectedLayoutID = 9;
  config.UseHoleWizard = false;
  config.LanguageID = 2;
  config.DefaultSoilStandards = {3, 1};
  config.TestHeaderFavorities.SetItems({110, 300});
  config.ProjectHeaderFavorities.SetItems({15});
  // The repeated 2 is deliberate: a favourites list keeps duplicates through saving and loading.
  config.SampleHeaderFavorities.SetItems({2, 2});
  config.LayerPropertiesFavoritiesList.SetItems({7, 40});
  config.SoilFavorities.AppendStandard(3)->Add(301);
  config.ConnectionSettings = TConnectionSettings("db.example", "geo", "secret", "Holes");
  config.LatestSieveAnalysis = 5;
  config.LastSelectedCPTList = "Basic channels";
  languages.Get(1)->Visible = false;
  const QString path = dir.filePath("Brevand.cfg");
  ASSERT_TRUE(config.SaveToXML(path));

  xml::Document document;
  ASSERT_TRUE(document.loadFromFile(path));
  QStringList sections;
  // The sections are collected in document order, so the comparison fails when one is moved as
  // well as when one is missing.
  for (const xml::Element *e : document.root()->allChildren())
    sections << e->name();
  EXPECT_EQ(
      sections.join(','),
      "General,ProjectEditor,HoleEditor,Connection,SoilFavorities,TableSpecialFields,Languages,Samples");
  QFile raw(path);
  ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
  // Searching the raw bytes finds the password wherever it might have been written, not just in
  // the attribute where it would be expected.
  EXPECT_FALSE(raw.readAll().contains("secret"));

  // A second set of languages, visible by default, is used so that the hidden one found after
  // loading can only have come from the file.
  TSoilLanguages reloadedLanguages;
  reloadedLanguages.Append(1, "English");
  reloadedLanguages.Append(2, "Polski");
  TTabulonConfig reloaded;
  reloaded.Languages = &reloadedLanguages;
  ASSERT_TRUE(reloaded.LoadFromXML(path));
  EXPECT_EQ(reloaded.LastProjectID, 12);
  EXPECT_EQ(reloaded.ProjectsOrderByHeaderID, 4);
  EXPECT_EQ(reloaded.LogoFileName, QString("Firm.png"));
  EXPECT_FALSE(reloaded.DoubleClickToEditDictionaries);
  EXPECT_EQ(reloaded.DisplayStyleSortByMode, 2);
  EXPECT_FALSE(reloaded.IgnoreSieveSumError);
  EXPECT_EQ(reloaded.SelectedLayoutID, 9);
  EXPECT_FALSE(reloaded.UseHoleWizard);
  EXPECT_EQ(reloaded.LanguageID, 2);
  EXPECT_EQ(reloaded.DefaultSoilStandards, std::vector<int>({3, 1}));
  EXPECT_EQ(ids(reloaded.TestHeaderFavorities), std::vector<int>({110, 300}));
  EXPECT_EQ(ids(reloaded.ProjectHeaderFavorities), std::vector<int>({15}));
  EXPECT_EQ(ids(reloaded.SampleHeaderFavorities), std::vector<int>({2, 2}));
  EXPECT_EQ(ids(reloaded.LayerPropertiesFavoritiesList), std::vector<int>({7, 40}));
  ASSERT_NE(reloaded.SoilFavorities.GetByStandardID(3), nullptr);
  EXPECT_TRUE(reloaded.SoilFavorities.IsFavorite(301));
  EXPECT_EQ(reloaded.ConnectionSettings.ServerName, QString("db.example"));
  EXPECT_EQ(reloaded.ConnectionSettings.ServerDatabase, QString("Holes"));
  // The server name and database return, but the password is empty after a reload and has to be
  // entered again.
  EXPECT_TRUE(reloaded.ConnectionSettings.ServerPassword.isEmpty());
  EXPECT_FALSE(reloadedLanguages.Get(1)->Visible);
  EXPECT_TRUE(reloadedLanguages.Get(0)->Visible);
  // What is not stored starts from its default.
  EXPECT_EQ(reloaded.LatestSieveAnalysis, -1);
  EXPECT_TRUE(reloaded.LastSelectedCPTList.isEmpty());
}

TEST_F(TabulonConfigTest, AFileThatCouldNotBeMovedAsideIsNeverSavedOver)
{
  // A folder in place of the file can be neither read nor renamed into a ".damaged" name that
  // exists already.
  const QString path = dir.filePath("Brevand.cfg");
  write("garbage");
  // Folders take the name ".damaged" and the numbered ones from 2 to 999, so the rename finds no
  // free name and the file stays where it is.
  QDir(dir.path()).mkdir("Brevand.cfg.damaged");
  for (int n = 2; n < 1000; ++n)
    QDir(dir.path()).mkdir(QString("Brevand.cfg.damaged%1").arg(n));
  TTabulonConfig config;
  EXPECT_FALSE(config.LoadFromXML(path));
  // The load has to come first: because it could not put the file aside, saving to the same path
  // is refused. The content checked below is still the original text.
  EXPECT_FALSE(config.SaveToXML(path));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), QByteArray("garbage"));
}

TEST(LayoutConfig, WritesNineSectionsWithTheDefaultsAndReadsThemBack)
{
  TLayoutConfig layout;
  xml::Document document;
  layout.SaveToXML(document.createRoot("LayoutDisplayConfig"));
  QStringList sections;
  for (const xml::Element *e : document.root()->allChildren())
    sections << e->name();
  // The names are compared exactly as they are stored, spelling included. Correcting one of them
  // in the code would make existing files unreadable for that section.
  EXPECT_EQ(
      sections.join(','),
      "Table,DepthAxis,LayerDscriptions,Samples,HoleDiameters,PerformedTests,ColumnHeaders,Water,General");
  const QByteArray text = document.saveToData();
  EXPECT_TRUE(text.contains("ColumnsDesctiptionFont"));
  EXPECT_TRUE(text.contains("FColumnsUnitFont"));
  // This font is not part of the saved layout, so it must not appear in the text.
  EXPECT_FALSE(text.contains("SoilPropertiesFont"));
  const xml::Element *axis = document.root()->findChild(u"DepthAxis");
  EXPECT_EQ(axis->attribute(u"DepthAxisScale"), QString("100"));
  const xml::Element *grid = axis->findChild(u"GridLine");
  // Colours are stored as decimal numbers, the line style as the number of its enum value, and the
  // width with a decimal point.
  EXPECT_EQ(grid->attribute(u"LineColor"), QString("8421504"));
  EXPECT_EQ(grid->attribute(u"LineStyle"), QString::number(psDot));
  EXPECT_EQ(grid->attribute(u"LineWidth"), QString("0.05"));
  EXPECT_EQ(document.root()->findChild(u"Samples")->attribute(u"SampleFillColor"), QString("13826810"));

  // The changed values cover a number, a colour, a flag, a whole font and an enum, so each kind of
  // conversion is tried in both directions.
  TLayoutConfig changed;
  changed.DepthAxisScale = 200;
  changed.GridLine.SetColor(clRed);
  changed.SampleNameFont.Bold = false;
  changed.ColumnsUnitFont = TFont("Arial", 11, clBlue, false, true);
  changed.LayerFillStyle = lfsMixed;
  xml::Document saved;
  changed.SaveToXML(saved.createRoot("LayoutDisplayConfig"));
  // The reader starts with defaults that differ from the changed values, so a field that was not
  // loaded would show up in the checks.
  TLayoutConfig read;
  read.LoadFromXML(saved.root());
  EXPECT_EQ(read.DepthAxisScale, 200);
  EXPECT_EQ(read.GridLine.Color(), clRed);
  EXPECT_FALSE(read.SampleNameFont.Bold);
  EXPECT_EQ(read.ColumnsUnitFont, changed.ColumnsUnitFont);
  EXPECT_EQ(read.LayerFillStyle, lfsMixed);
}

TEST(LayoutConfig, AssignCopiesEverythingButTheLogo)
{
  TLayoutConfig source;
  source.LogoFileName = "Other.bmp";
  source.DepthAxisScale = 250;
  source.WaterLevelFont.Size = 14;
  TLayoutConfig copy;
  copy.Assign(&source);
  // The copy keeps its own default logo name, while the scale, grid line and font come from the
  // source.
  EXPECT_EQ(copy.LogoFileName, QString("Logo.bmp"));
  EXPECT_EQ(copy.DepthAxisScale, 250);
  EXPECT_EQ(copy.GridLine.Style(), psDot);
  EXPECT_EQ(copy.WaterLevelFont, source.WaterLevelFont);
  // Changing the source afterwards must not reach the copy: the font is held by value and stays at
  // 14.
  source.WaterLevelFont.Size = 3;
  EXPECT_EQ(copy.WaterLevelFont.Size, 14);
}

} // namespace
