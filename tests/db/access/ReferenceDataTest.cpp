// The reference data of the database on both backends: each case starts from the seed of a new
// database plus a few rows of its own, opens the database into fresh global objects and checks
// what memory and the tables hold afterwards.
#include "DatabaseConnection.h"
#include "DatabaseModule.h"
#include "DatabaseSchema.h"
#include "DatabaseSeed.h"
#include "Dictionaries.h"
#include "FavoritesAndDisplaySettings.h"
#include "HeaderDictionaries.h"
#include "LayerTypes.h"
#include "PropertyDefinitions.h"
#include "SieveSetsAndProbes.h"
#include "SoilStandards.h"
#include "TabulonConfig.h"
#include "TabulonGlobals.h"
#include "TestDatabases.h"
#include "UserInteraction.h"

#include <QBuffer>
#include <QImage>

#include <cmath>

namespace
{

// The identity the seed gives its starter soil standard.
constexpr int kSeededStandard = 0;

// The set is built on the first call and kept until the program ends, so the seed, the
// expectations and builtInNumber() read the same objects. The definitions a module loads are
// separate objects in the globals, which is why the cases look them up by PropertyID.
const TPropertyDefinitions &builtInProperties()
{
  static const TPropertyDefinitions definitions(true);
  return definitions;
}

// Each case gets a database with schema and seed, adds rows with fixture(), calls openModule() and
// then compares the globals with what single() and count() read over the fixture's own connection.
// That connection is separate from the one the module opens, so the checks see what the module
// really stored.
class ReferenceDataTest : public testing::TestWithParam<TDatabaseBackend>
{
protected:
  // The order is fixed: the seed needs the tables of the schema, and the identity row goes in
  // before a module opens the database. A fatal failure here makes GoogleTest skip the body of the
  // case, while TearDown() still runs.
  void SetUp() override
  {
    // TearDown() removes the connection under this same name, so the two strings have to change
    // together.
    db = fresh.open("reference_test");
    QString error;
    ASSERT_TRUE(CreateSchema(db, error)) << error.toStdString();
    ASSERT_TRUE(SeedDatabase(db, &builtInProperties(), error)) << error.toStdString();
    QSqlQuery q(db);
    q.prepare("INSERT INTO DatabaseID (ID, DBVersion) VALUES (?, ?)");
    q.addBindValue(dbv::Guid(QUuid::createUuid()));
    q.addBindValue(2.0);
    ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
  }
  void TearDown() override
  {
    // The module goes first because its destruction still reads the globals: it writes the
    // page-table texts back from them and holds plain pointers into them. Resetting the globals
    // first would leave it with dangling pointers.
    module.reset();
    globals.reset();
    // Qt expects no QSqlDatabase object to refer to a connection when it is removed, so the member
    // is replaced by an empty handle before the name is taken out.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase("reference_test");
  }

  // The case's own rows, in SQL both backends accept.
  void fixture(const QStringList &statements)
  {
    // Statements run in the order given, so a parent row has to stand before rows that refer to
    // it. A failing one ends this helper through ASSERT_TRUE and skips the rest of the list, but
    // the calling case carries on with its next line.
    for (const QString &sql : statements) {
      QSqlQuery q(db);
      ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    }
  }
  // Gives the first column of the first row. A failed query is recorded with EXPECT because ASSERT
  // cannot be used in a function that returns a value. Without a row the result is an invalid
  // QVariant, which also reports isNull() and converts to 0 or an empty string, so a caller cannot
  // tell it from a stored NULL.
  QVariant single(const QString &sql)
  {
    QSqlQuery q(db);
    EXPECT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    return q.next() ? q.value(0) : QVariant();
  }
  // Reads the first value as a number, whatever the query selects: the cases use it for COUNT(*)
  // and also for single columns such as Type or ParentID. No row, NULL and 0 all come back as 0.
  int count(const QString &sql) { return single(sql).toInt(); }

  // Opens the database into new global objects.
  TdbModule &openModule(bool load = true)
  {
    // An earlier module has to go while its own globals still exist, as its destruction may write
    // from them. The next line then destroys those globals, so pointers a case took from them are
    // invalid after a second call; cases keep IDs and look the objects up again.
    module.reset();
    globals = std::make_unique<TTabulonGlobals>(TTabulonStartup{});
    module = std::make_unique<TdbModule>(fresh.Settings, globals->LayerProperties.get(), nullptr);
    // Whether Globals is set before OpenDatabase() decides if opening also fills the memory. With
    // load false the module connects without globals and loads nothing.
    if (load)
      module->Globals = globals.get();
    EXPECT_TRUE(module->OpenDatabase()) << module->LastError.toStdString();
    // Set in both cases, so that a module opened without loading can still run operations that
    // need the globals, such as ResetSystemProperties().
    module->Globals = globals.get();
    return *module;
  }
  // Texts in the order they were shown, which lets a case take last() for the message of its
  // latest action.
  QStringList shown() const
  {
    QStringList texts;
    for (const auto &s : interaction.shown)
      texts << s.text;
    return texts;
  }

  // Members are destroyed in reverse order, so the database declared first outlasts the handle,
  // the globals and the module that work on it.
  testdb::FreshDatabase fresh{GetParam()};
  QSqlDatabase db;
  ui::ScriptedInteraction interaction;
  // Takes the address of interaction and is therefore declared after it, so that it is destroyed
  // before the object it points to.
  ui::ScopedInteraction scoped{&interaction};
  std::unique_ptr<TTabulonGlobals> globals;
  // Declared after globals for the same reason TearDown() resets it first: it must not outlive
  // them.
  std::unique_ptr<TdbModule> module;
};

// Loading soils, styles and their dictionaries --------------------------------------------------------

TEST_P(ReferenceDataTest, LanguagesFollowTheirRowsOnReload)
{
  // The seed brings one language, so the two added here make 3, and deleting 101 later leaves 2.
  fixture({"INSERT INTO Dictionary_Languages (ID, Name, Shortcut) VALUES (100, 'Polski', 'PL')",
           "INSERT INTO Dictionary_Languages (ID, Name, Shortcut) VALUES (101, 'Deutsch', 'DE')"});
  TdbModule &m = openModule();
  ASSERT_EQ(globals->SoilLanguages->Count(), 3);
  fixture({"DELETE FROM Dictionary_Languages WHERE ID = 101",
           "UPDATE Dictionary_Languages SET Name = 'Polish' WHERE ID = 100"});
  // Loads again into the same global list. An entry whose row is gone has to disappear and one
  // whose row changed has to take the new name; a load that merely appended would keep 101 and the
  // old text.
  ASSERT_TRUE(m.LoadLanguages());
  EXPECT_EQ(globals->SoilLanguages->Count(), 2);
  EXPECT_EQ(globals->SoilLanguages->GetLangByID(101), nullptr);
  EXPECT_EQ(globals->SoilLanguages->GetNameByID(100), "Polish");
}

TEST_P(ReferenceDataTest, OnlyTheFirstSystemStyleIsTheDefaultAndTheNoStyleEntryComesLast)
{
  // Row 100 claims to be a system style like the seeded style 1, so two rows compete for the
  // default. Row 101 has nothing but its ID and shows what absent columns become in memory.
  fixture({"INSERT INTO SoilDefinitions_DisplayStyles (ID, Name, Color, System) VALUES (100, 'Second', 255, "
           "TRUE)",
           "INSERT INTO SoilDefinitions_DisplayStyles (ID) VALUES (101)"});
  TdbModule &m = openModule();
  globals->Config->DisplayStyleSortByMode = -1; // keeps the order loaded
  // The configuration exists only once openModule() has made the globals, so the sort mode can be
  // set no earlier than after the first load. This second load is the one the checks are about.
  ASSERT_TRUE(m.LoadDisplayStyles());
  const TDELayerTypes &styles = *globals->DisplayStyles;
  ASSERT_NE(styles.DefaultStyle(), nullptr);
  EXPECT_EQ(styles.DefaultStyle()->ID, 1);
  EXPECT_FALSE(styles.GetItemID(100)->Default);
  // The entry with ID 0 stands for no style and has no colour and no image. It is checked by
  // position, since a sorted or appended style must not end up behind it.
  const TDELayerType *last = styles.Get(styles.Count() - 1);
  EXPECT_EQ(last->ID, 0);
  EXPECT_EQ(last->Color, clNone);
  EXPECT_EQ(last->ImageID, -1);
  // An absent scale reads as 0 and an absent image as -1, the same image number the no-style entry
  // uses.
  const TDELayerType *empty = styles.GetItemID(101);
  EXPECT_EQ(empty->Scale, 0.0);
  EXPECT_EQ(empty->ImageID, -1);
  // Loading is not an edit: the flag has to be clear afterwards, or unchanged styles would look as
  // if they had been modified.
  EXPECT_FALSE(styles.Changed);
}

// Sorted by ParentID, the rows with a parent come as 170, 180, 150, 210, 200, 190. Number 180
// therefore turns up before its parent 150 has been read, and the finished chain must still be
// 180, 150, 170, 100. Rows 200 and 210 name each other and 190 names a missing row, so none of
// these three reaches a root.
TEST_P(ReferenceDataTest, GenesisParentsAreMadeOnTheWayAndBrokenChainsDropped)
{
  // By parent number the child 180 comes before its parent 150, whose parent 170 hangs off root 100.
  fixture(
      {"INSERT INTO SoilDefinitions_Sedimentation (ID, Name, Shortcut, ParentID) VALUES (100, 'Root', 'R', "
       "NULL)",
       "INSERT INTO SoilDefinitions_Sedimentation (ID, Name, Shortcut, ParentID) VALUES (170, 'Upper', 'U', "
       "100)",
       "INSERT INTO SoilDefinitions_Sedimentation (ID, Name, Shortcut, ParentID) VALUES (180, 'Child', 'C', "
       "150)",
       "INSERT INTO SoilDefinitions_Sedimentation (ID, Name, Shortcut, ParentID) VALUES (150, 'Middle', 'M', "
       "170)",
       "INSERT INTO SoilDefinitions_Sedimentation (ID, Name, Shortcut, ParentID) VALUES (190, 'Orphan', 'O', "
       "999)",
       "INSERT INTO SoilDefinitions_Sedimentation (ID, Name, Shortcut, ParentID) VALUES (200, 'Loop A', 'A', "
       "210)",
       "INSERT INTO SoilDefinitions_Sedimentation (ID, Name, Shortcut, ParentID) VALUES (210, 'Loop B', 'B', "
       "200)",
       "INSERT INTO SoilDefinitions_Sedimentation_Languages (SoilSedimentationID, LangID, Name, Shortcut) "
       "VALUES (180, 1, 'Child EN', 'CE')"});
  openModule();
  const TDictionaryValues &genesis = *globals->Sedimentations;
  // The second argument has to be true here: Count() of the tree is 1, the root alone, so 180 can
  // be found only by searching below the top level.
  const TDictionaryValue *child = genesis.GetByID(180, true);
  ASSERT_NE(child, nullptr);
  ASSERT_NE(child->Parent, nullptr);
  EXPECT_EQ(child->Parent->ID(), 150);
  ASSERT_NE(child->Parent->Parent, nullptr);
  EXPECT_EQ(child->Parent->Parent->ID(), 170);
  EXPECT_EQ(child->Parent->Parent->Parent->ID(), 100);
  // Number 150 is needed as a parent before its own row is read, so this makes sure the early and
  // the regular reading give one node with one child and not two.
  EXPECT_EQ(genesis.GetByID(150, true)->Childrens().Count(), 1);
  ASSERT_NE(child->Languages().GetByLanguageID(1), nullptr);
  EXPECT_EQ(child->Languages().GetByLanguageID(1)->Name(), "Child EN");
  for (int dropped : {190, 200, 210})
    EXPECT_EQ(genesis.GetByID(dropped, true), nullptr) << dropped;
  // Count() covers the top level, where root 100 is the single entry left. A dropped row that had
  // been hung there instead would raise it.
  EXPECT_EQ(genesis.Count(), 1);
}

TEST_P(ReferenceDataTest, SoilsLoadOnceWithVariantsAndTheDefaultStyleForAMissingOne)
{
  // Soil 100 names a style that does not exist, 101 is a variant of soil 2 without name, shortcut
  // or style, and 102 has just its keys. With the five seeded soils they make the 8 expected
  // below.
  fixture({"INSERT INTO SoilDefinitions (ID, SoilStandardID, Name, Shortcut, SOIL_DISPLAY) "
           "VALUES (100, 0, 'Lost style', 'LS', 999)",
           "INSERT INTO SoilDefinitions (ID, SoilStandardID, Name, Shortcut, SOIL_DISPLAY, Sedimentation, "
           "BaseSoilID) "
           "VALUES (101, 0, NULL, NULL, NULL, 5, 2)",
           "INSERT INTO SoilDefinitions (ID, SoilStandardID) VALUES (102, 0)",
           "UPDATE SoilDefinitions_Languages SET Name = 'Clay EN', Shortcut = 'ClE' WHERE SoilID = 2 AND "
           "LangID = 1"});
  TdbModule &m = openModule();
  TSoilStandard *standard = globals->SoilStandards->GetSoilStandardByID(kSeededStandard);
  ASSERT_NE(standard, nullptr);
  const int soils = standard->Count();
  EXPECT_EQ(soils, 8);
  // Style 999 has no row, so the soil falls back to style 1, the default style of the seed.
  EXPECT_EQ(standard->GetSoilByID(100)->DisplayStyleID(), 1);
  TSoilType *variant = standard->GetSoilByID(101);
  TSoilType *base = standard->GetSoilByID(2);
  ASSERT_TRUE(variant && base);
  // Compares pointers: the variant must refer to the very object the standard holds for soil 2,
  // and that object must list the variant among its children.
  EXPECT_EQ(variant->BaseSoil(), base);
  EXPECT_EQ(base->ChildSoils(), TSoilList{variant});
  // The seed has no genesis entries, so 5 has no counterpart in the dictionary; the number is kept
  // as stored and not reset.
  EXPECT_EQ(variant->SedimentationID(), 5);
  EXPECT_EQ(base->Languages().GetByLanguageID(1)->Name(), "Clay EN");
  EXPECT_FALSE(standard->Changed());
  // The configuration named no default standard, so loading fills the list with the seeded one.
  EXPECT_EQ(globals->Config->DefaultSoilStandards, std::vector<int>{kSeededStandard});
  ASSERT_NE(standard->Favorities, nullptr);
  // The favourites list of the standard has an entry for each of its soils, including the three
  // sparse rows.
  EXPECT_EQ(standard->Favorities->Count(), soils);

  fixture({"UPDATE SoilDefinitions SET Name = 'Renamed' WHERE ID = 2"});
  // A standard already in memory is not read again. The soil keeps the name Clay although its row
  // now says Renamed, the count stays at 8, and the variant is not linked to its base a second
  // time.
  ASSERT_TRUE(m.LoadAllSoils());
  EXPECT_EQ(standard->Count(), soils);
  EXPECT_EQ(base->DefaultName(), "Clay");
  EXPECT_EQ(base->ChildSoils().size(), 1u);
}

TEST_P(ReferenceDataTest, WithoutStandardsTheDefaultStandardsStayEmpty)
{
  // With no standard to choose from, the list of default standards has to stay empty and must not
  // name an identity that is not loaded.
  fixture({"DELETE FROM SoilDefinitions_SoilStandards"});
  openModule();
  EXPECT_EQ(globals->SoilStandards->Count(), 0);
  EXPECT_TRUE(globals->Config->DefaultSoilStandards.empty());
}

// Loading property definitions, dictionaries and header dictionaries --------------------------------

const TPropertyDefinition *builtInNumber()
{
  for (int i = 0; i < builtInProperties().Count(); ++i) {
    const TPropertyDefinition *d = builtInProperties().Get(i);
    // The case that uses this property writes Type 0 and UnitGroup 5 into its row. The program's
    // own values must differ from those, or the case could not tell which side was read; hence a
    // number with a unit group other than 5. Null is returned if no definition fits.
    if (d->PropertyType() == lptNumber && d->SystemProperty() && d->UnitGroup() && d->UnitGroup()->ID != 5)
      return d;
  }
  return nullptr;
}

TEST_P(ReferenceDataTest, BuiltInPropertiesKeepTheirStructureAndUserPropertiesReadTheirRows)
{
  const TPropertyDefinition *program = builtInNumber();
  ASSERT_NE(program, nullptr);
  // The row of a built-in property gets both structural values the program must override and texts
  // and limits it must accept. Rows 1000 to 1002 are user properties, for which the table is the
  // sole source.
  fixture(
      {QString("UPDATE DictionaryList_Layer_Properties SET Type = 0, UnitGroup = 5, ValidFor = 8, "
               "DisplayName = 'Renamed', Shortcut = ' RS ', Minimum = 7, LineWidth = 3 WHERE PropertyID = %1")
           .arg(program->PropertyID()),
       "INSERT INTO DictionaryList_Layer_Properties (PropertyID, DisplayName, Type, UnitGroup, ValidFor) "
       "VALUES (1000, 'User number', 1, NULL, 7)",
       "INSERT INTO DictionaryList_Layer_Properties (PropertyID, DisplayName, Type, ValidFor) "
       "VALUES (1001, 'User text', 0, 8)",
       "INSERT INTO DictionaryList_Layer_Properties (PropertyID, DisplayName, Type, LineStyle) VALUES (1002, "
       "'No kinds', 0, 999)"});
  openModule();
  const TPropertyDefinitions &all = *globals->LayerProperties;
  const TPropertyDefinition *builtIn = all.GetPropertyByID(program->PropertyID());
  // Type, unit group and valid kinds come from the program despite the changed row, while name,
  // shortcut, minimum and line width come from the row. The shortcut also shows that surrounding
  // blanks are cut: ' RS ' becomes RS.
  EXPECT_EQ(builtIn->PropertyType(), lptNumber);
  EXPECT_EQ(builtIn->UnitGroup(), program->UnitGroup());
  EXPECT_TRUE(builtIn->ValidFor() == program->ValidFor());
  EXPECT_EQ(builtIn->DefaultName(), "Renamed");
  EXPECT_EQ(builtIn->DefaultShortcut(), "RS");
  EXPECT_EQ(builtIn->Minimum(), 7.0);
  EXPECT_EQ(builtIn->LineSettings().Width(), 3.0);
  // Taking texts and limits from the row makes the definition differ from the program's, yet that
  // does not count as a change waiting to be saved.
  EXPECT_FALSE(builtIn->Changed());

  const TPropertyDefinition *number = all.GetPropertyByID(1000);
  ASSERT_NE(number, nullptr);
  ASSERT_NE(number->UnitGroup(), nullptr);
  // A number property whose row has no unit group gets group 18, so callers find a group and not
  // null.
  EXPECT_EQ(number->UnitGroup()->ID, 18);
  // ValidFor is a set of bits. 7 is 1 + 2 + 4 and gives the three kinds listed; 8 has none of
  // these bits, so property 1001 ends up with an empty set, as does 1002, whose row leaves the
  // column out.
  EXPECT_TRUE(number->ValidFor() == (TDBDataTypes{dtLayers, dtSamples, dtExternals}));
  EXPECT_TRUE(all.GetPropertyByID(1001)->ValidFor().Empty());
  EXPECT_TRUE(all.GetPropertyByID(1002)->ValidFor().Empty());
  EXPECT_EQ(all.GetPropertyByID(1002)->LineSettings().Style(), psSolid); // no such pen style
}

TEST_P(ReferenceDataTest, SoilTypeClassesAreCreatedOnce)
{
  // Starts the value list of property 51 empty, so the six classes have to be created while the
  // database opens. The explicit LoadDictionaries() below must find them and not bring the count
  // to 12.
  fixture({"DELETE FROM DictionaryList_Layer_Properties_DictionaryValues WHERE PropertyID = 51"});
  TdbModule &m = openModule();
  ASSERT_TRUE(m.LoadDictionaries());
  EXPECT_EQ(
      count("SELECT COUNT(*) FROM DictionaryList_Layer_Properties_DictionaryValues WHERE PropertyID = 51"),
      6);
  const TDictionaryValues &classes = *globals->DBDictionaries->GetByID(51)->Dictionary();
  ASSERT_EQ(classes.Count(), 6);
  // The index is the special value of the class: expected[3] is Transitive with T, and the loop
  // looks for special value 3 in memory.
  const char *expected[][2] = {{"Unknown", "U"},    {"Fine", "F"},    {"Coarse", "C"},
                               {"Transitive", "T"}, {"Organic", "O"}, {"Gravel", "G"}};
  for (int c = 0; c < 6; ++c) {
    const TDictionaryValue *value = classes.GetBySpecialValue(c, false);
    ASSERT_NE(value, nullptr) << c;
    EXPECT_EQ(value->Name(), expected[c][0]);
    EXPECT_EQ(value->Shortcut(), expected[c][1]);
    // The number is checked in the table too, in the row whose ID the memory object carries, so
    // that both sides agree on which row is which class.
    EXPECT_EQ(
        single(
            QString("SELECT SystemValue FROM DictionaryList_Layer_Properties_DictionaryValues WHERE ID = %1")
                .arg(value->ID()))
            .toInt(),
        c);
  }
}

TEST_P(ReferenceDataTest, AValueListWhoseRowIsGoneIsEmptiedAndMadeAgainWhenAsked)
{
  fixture({"INSERT INTO DictionaryList_Layer_Properties_DictionaryValues (ID, PropertyID, Name, Shortcut) "
           "VALUES (100, 51, 'Loam', 'Lo')"});
  TdbModule &m = openModule();
  TDBDictionary *classes = globals->DBDictionaries->GetByID(51);
  // Six system classes plus the user's Loam make 7.
  ASSERT_EQ(classes->Dictionary()->Count(), 7);
  fixture({"DELETE FROM DictionaryList_Layer_Properties_DictionaryValues WHERE ID = 100"});
  // The dictionary object is refilled in place, so the pointer taken before stays usable. Loam
  // goes from memory because its row is gone, and the six classes stay.
  ASSERT_TRUE(m.LoadLayerPropertyDictionary(51, false));
  EXPECT_EQ(classes->Dictionary()->Count(), 6);
  EXPECT_EQ(classes->Dictionary()->GetByID(100, false), nullptr);

  fixture({"DELETE FROM DictionaryList_Layer_Properties WHERE PropertyID = 51"});
  // With false a missing property row is left missing: the list in memory is emptied, the call
  // still succeeds and nothing is inserted.
  ASSERT_TRUE(m.LoadLayerPropertyDictionary(51, false));
  EXPECT_EQ(classes->Dictionary()->Count(), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM DictionaryList_Layer_Properties WHERE PropertyID = 51"), 0);
  // With true the property row is made again, under the name the dictionary object has kept in
  // memory.
  ASSERT_TRUE(m.LoadLayerPropertyDictionary(51, true));
  EXPECT_EQ(
      single("SELECT DisplayName FROM DictionaryList_Layer_Properties WHERE PropertyID = 51").toString(),
      classes->DictionaryName);
}

TEST_P(ReferenceDataTest, UserLayerOfAnUnknownGroupMakesTheGroup)
{
  // The row refers to group 4, which does not exist yet. Loading has to make the group, name it
  // from its number and put the layer below it.
  fixture({"INSERT INTO Dictionary_UserLayers (ID, Name, Shortcut, UserGroup) VALUES (100, 'Extra', 'X', 4)",
           "INSERT INTO Dictionary_UserLayers_Languages (UserLayerID, LangID, Name, Shortcut) "
           "VALUES (100, 1, 'Extra EN', 'XE')"});
  openModule();
  const TDictionaryValue *group = globals->UserLayers->GetByID(4, false);
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->DefaultName(), "User layers 4");
  ASSERT_EQ(group->Childrens().Count(), 1);
  EXPECT_EQ(group->Childrens().Get(0)->DefaultName(), "Extra");
  EXPECT_EQ(group->Childrens().Get(0)->Languages().GetByLanguageID(1)->Name(), "Extra EN");
  // The group that came with the seed keeps its single layer; the new one must not be added there
  // as well.
  EXPECT_EQ(globals->UserLayers->GetByID(1, false)->Childrens().Count(), 1);
}

TEST_P(ReferenceDataTest, HeaderDictionariesAndTheirFieldTypes)
{
  fixture({"INSERT INTO DictionaryList_HoleHeader_DictionaryValues (ID, HeaderID, Name, Shortcut) "
           "VALUES (100, 110, 'Drill & Co', 'DC')",
           "INSERT INTO DictionaryList_HoleHeader_DictionaryValues_Languages (HeaderValueID, LangID, Name, "
           "Shortcut) "
           "VALUES (100, 1, 'Drill EN', 'DE')"});
  openModule();
  // A dictionary field of value type 6 is stored with 200 added.
  EXPECT_EQ(count("SELECT Type FROM DictionaryList_HoleHeader WHERE HeaderID = 102"), 206);
  // A dictionary field without values still has an entry with an empty list, so callers can tell
  // no values from no such field, for which they would get null.
  const THeaderFieldDictionaryItems *empty = globals->HoleHeaderDictionaries->GetByHeaderID(102);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->Count(), 0);
  const THeaderFieldDictionaryItems *company = globals->HoleHeaderDictionaries->GetByHeaderID(110);
  ASSERT_EQ(company->Count(), 1);
  EXPECT_EQ(company->Get(0)->ID(), 100);
  EXPECT_EQ(company->Get(0)->Languages().GetByLanguageID(1)->Name(), "Drill EN");
  EXPECT_FALSE(globals->HoleHeaderDictionaries->Changed);
}

TEST_P(ReferenceDataTest, SieveSetsLoadByNameWithTheLargestMeshFirst)
{
  // The smaller mesh is stored first, so order of insertion and order by size differ: the member
  // with size 10, ID 101, has to come before the one with size 1. The set itself was stored after
  // the seeded one and yet has to be listed first.
  fixture({"INSERT INTO Dictionary_SieveSets (ID, Name, Shortcut) VALUES (100, 'alpha set', 'A')",
           "INSERT INTO Dictionary_SieveSets_Members (ID, SieveSetID, Name, Size, Favorite) VALUES (100, "
           "100, 'small', 1, FALSE)",
           "INSERT INTO Dictionary_SieveSets_Members (ID, SieveSetID, Name, Size, Favorite) VALUES (101, "
           "100, 'big', 10, TRUE)"});
  openModule();
  const TSieveSets &sets = *globals->SieveSets;
  ASSERT_EQ(sets.Count(), 2);
  EXPECT_EQ(sets.Get(0)->ID, 100);
  ASSERT_EQ(sets.Get(0)->Count(), 2);
  EXPECT_EQ(sets.Get(0)->Get(0)->ID(), 101);
  EXPECT_FALSE(sets.Get(0)->Get(1)->Favorite);
  // The other set is the seeded one, with 11 sieves from 63 downwards.
  EXPECT_EQ(sets.Get(1)->Count(), 11);
  EXPECT_EQ(sets.Get(1)->Get(0)->SieveSize, 63.0);
}

// Page-table texts ---------------------------------------------------------------------------------

TEST_P(ReferenceDataTest, PageTableTextsLoadFollowTheLanguageAndAreWrittenBackWhenTheModuleGoes)
{
  // The language rows name the row's ID, not the field number: field -5 sits in row 100.
  fixture(
      {"INSERT INTO Dictionary_Languages (ID, Name, Shortcut) VALUES (100, 'Polski', 'PL')",
       "INSERT INTO Dictionary_TableHeader (ID, HeaderID, Name, TableDescription, Shortcut) "
       "VALUES (100, -5, 'Stored name', 'Fig.', 'F')",
       "INSERT INTO Dictionary_TableHeader_Languages (HeaderID, LangID, Name, TableDescription, Shortcut) "
       "VALUES (100, 100, 'Numer rysunku', 'Rys.', 'R')"});
  openModule();
  THeaderFieldTranslation *figure = globals->TableHeaderTranslations->GetItemByHeaderID(-5);
  ASSERT_NE(figure, nullptr);
  EXPECT_EQ(figure->Name(), "Figure Name"); // the row's own name is not read
  EXPECT_EQ(figure->TableDescription(), "Fig.");
  EXPECT_FALSE(globals->TableHeaderTranslations->Changed);
  // One row was there before, so opening added the other six, one for each remaining field of the
  // program.
  EXPECT_EQ(count("SELECT COUNT(*) FROM Dictionary_TableHeader"), 7);
  EXPECT_EQ(single("SELECT Name FROM Dictionary_TableHeader WHERE HeaderID = -4").toString(), "Page number");

  // Name() and TableDescription() follow the language chosen here. SetDictionariesLanguage() has
  // to be called after the change, as it passes the new number on to the dictionaries.
  globals->Config->LanguageID = 100;
  globals->SetDictionariesLanguage();
  EXPECT_EQ(figure->Name(), "Numer rysunku");
  EXPECT_EQ(figure->TableDescription(), "Rys.");

  // Language 100 is active, so the setter changes the translation and leaves the default text
  // alone: after the reload Ryc. stands under language 100, while the default is still Fig.
  figure->SetTableDescription("Ryc.");
  globals->TableHeaderTranslations->GetItemByHeaderID(-7)->Languages().AddItem(100, "Podpis", "P");
  // Destroying the module triggers the write. The globals are left alive on purpose, because the
  // edited texts are read from them.
  module.reset();
  // One language row per field and language, the main rows under the program's names.
  EXPECT_EQ(count("SELECT COUNT(*) FROM Dictionary_TableHeader_Languages"), 14);
  // The main row is updated in place and keeps its ID. The language rows refer to that ID, so
  // replacing the row under a new one would cut them off.
  EXPECT_EQ(count("SELECT COUNT(*) FROM Dictionary_TableHeader WHERE ID = 100 AND HeaderID = -5"), 1);
  EXPECT_EQ(single("SELECT Name FROM Dictionary_TableHeader WHERE ID = 100").toString(), "Figure Name");

  // New globals are read from the tables, which proves the texts were stored. The pointer figure
  // belonged to the old globals and must not be used from here on.
  openModule();
  const THeaderFieldsTranslation &reread = *globals->TableHeaderTranslations;
  EXPECT_EQ(reread.GetItemByHeaderID(-5)->Languages().GetByLanguageID(100)->TableDescription(), "Ryc.");
  EXPECT_EQ(reread.GetItemByHeaderID(-5)->DefaultTableDescription(), "Fig.");
  EXPECT_EQ(reread.GetItemByHeaderID(-7)->Languages().GetByLanguageID(100)->Name(), "Podpis");
  EXPECT_EQ(count("SELECT COUNT(*) FROM Dictionary_TableHeader"), 7);
}

TEST_P(ReferenceDataTest, PageTableTextsAreWrittenOnlyByAModuleThatLoadedThem)
{
  fixture({"INSERT INTO Dictionary_TableHeader (ID, HeaderID, Name, TableDescription, Shortcut) "
           "VALUES (100, -5, 'Stored name', 'Fig.', 'F')"});
  openModule(false); // connected, nothing loaded into memory
  module.reset();
  // The module got its globals after opening, so having globals is not enough to allow the write.
  // Had it written anyway, the table would hold seven rows and the stored name would have been
  // replaced by the program's.
  EXPECT_EQ(count("SELECT COUNT(*) FROM Dictionary_TableHeader"), 1);
  EXPECT_EQ(single("SELECT Name FROM Dictionary_TableHeader").toString(), "Stored name");
  EXPECT_EQ(count("SELECT COUNT(*) FROM Dictionary_TableHeader_Languages"), 0);
}

// Saving -------------------------------------------------------------------------------------------

TEST_P(ReferenceDataTest, SaveSoilResultCodes)
{
  TdbModule &m = openModule();
  ASSERT_TRUE(m.RecreateLanguageRecords());
  TSoilStandard *standard = globals->SoilStandards->GetSoilStandardByID(kSeededStandard);
  // Builds a new soil, marked as such by ID 0, that no standard in memory owns. SaveSoil() is thus
  // tested on the soil's own data, and each use changes just the one value its result code depends
  // on.
  auto makeSoil = [&](int standardID) {
    auto soil = std::make_unique<TSoilType>(0, nullptr, globals->SoilStages.get(),
                                            globals->Sedimentations.get(), globals->Chrono.get(), nullptr);
    soil->SetStandardID(standardID);
    soil->SetDefaultName("Peat");
    soil->SetDisplayStyleID(2);
    return soil;
  };
  EXPECT_EQ(m.SaveSoil(nullptr), TdbModule::ssNoSoil);
  EXPECT_EQ(m.SaveSoil(makeSoil(999).get()), TdbModule::ssNoStandard);
  auto missing = makeSoil(kSeededStandard);
  // An ID above 0 means the soil is already stored, so saving is an update; with no such row it
  // has to fail and must not insert one.
  missing->SetID(9999);
  EXPECT_EQ(m.SaveSoil(missing.get()), TdbModule::ssNoRow);

  // A new soil whose style went gets the default style.
  auto fresh = makeSoil(kSeededStandard);
  // The local variable hides the fixture's database of the same name for the rest of the case.
  fresh->SetDisplayStyleID(999);
  // Category 0 means no category and gets no row, so the three entries lead to the two rows
  // counted below.
  fresh->SetSoilCategories({2, 0, 3});
  // Both 0 and -1 stand for no reference and must be stored as NULL; written as numbers they would
  // point to rows that do not exist.
  fresh->SetSedimentationID(0);
  fresh->SetChronoID(-1);
  ASSERT_EQ(m.SaveSoil(fresh.get()), TdbModule::ssOK) << m.LastError.toStdString();
  ASSERT_GT(fresh->ID(), 0);
  const QString row = QString(" FROM SoilDefinitions WHERE ID = %1").arg(fresh->ID());
  EXPECT_EQ(count("SELECT SOIL_DISPLAY" + row), 1);
  EXPECT_TRUE(single("SELECT Sedimentation" + row).isNull());
  EXPECT_TRUE(single("SELECT Chronostratygraphy" + row).isNull());
  EXPECT_EQ(
      count(QString("SELECT COUNT(*) FROM SoilDefinitions_SoilCategory WHERE SoilID = %1").arg(fresh->ID())),
      2);
  EXPECT_EQ(
      count(QString("SELECT COUNT(*) FROM SoilDefinitions_Languages WHERE SoilID = %1").arg(fresh->ID())), 1);
  // A newly stored soil becomes a favourite of its standard at once, without a step by the caller.
  EXPECT_TRUE(globals->Config->SoilFavorities.GetByStandardID(kSeededStandard)->IsFavorite(fresh->ID()));

  // A translation in a language the database lacks has no row to update, after the soil is stored.
  auto stranger = makeSoil(kSeededStandard);
  stranger->SetSoilCategories({4});
  stranger->Languages().AddItem(77, "Torf", "T");
  // This result does not mean that nothing was saved: the soil has received its ID and its
  // category row is in the table. A caller that gets it must not store the soil again as new.
  EXPECT_EQ(m.SaveSoil(stranger.get()), TdbModule::ssNoLanguageRow);
  ASSERT_GT(stranger->ID(), 0);
  EXPECT_EQ(
      count(
          QString("SELECT COUNT(*) FROM SoilDefinitions_SoilCategory WHERE SoilID = %1").arg(stranger->ID())),
      1);

  // Without a default style a missing style cannot be replaced.
  for (int i = 0; i < globals->DisplayStyles->Count(); ++i)
    globals->DisplayStyles->Get(i)->Default = false;
  // Works even without a default style because the first save replaced 999 by style 1 in the
  // object itself, so there is nothing left to replace. Setting 999 again brings the failure.
  EXPECT_EQ(m.SaveSoil(fresh.get()), TdbModule::ssOK);
  fresh->SetDisplayStyleID(999);
  EXPECT_EQ(m.SaveSoil(fresh.get()), TdbModule::ssNoDisplayStyle);
  (void)standard;
}

TEST_P(ReferenceDataTest, ANewVariantIsStoredWithItsBaseSoil)
{
  TdbModule &m = openModule();
  TSoilStandard *standard = globals->SoilStandards->GetSoilStandardByID(kSeededStandard);
  TSoilType *base = standard->GetSoilByID(2);
  // The standard owns the new soil and the case gets a plain pointer. Passing base links the
  // variant to it, and that link is what has to reach the BaseSoilID column.
  TSoilType *variant = standard->AddSoil(-1, nullptr, base);
  variant->SetDisplayStyleID(2);
  variant->SetSedimentationID(3);
  ASSERT_EQ(m.SaveSoil(variant), TdbModule::ssOK) << m.LastError.toStdString();
  EXPECT_EQ(count(QString("SELECT BaseSoilID FROM SoilDefinitions WHERE ID = %1").arg(variant->ID())), 2);

  // The ID is copied before reopening, because openModule() destroys the globals and with them the
  // variant.
  const int id = variant->ID();
  openModule();
  const TSoilType *reloaded = globals->SoilStandards->GetSoilByID(id);
  ASSERT_NE(reloaded, nullptr);
  ASSERT_NE(reloaded->BaseSoil(), nullptr);
  EXPECT_EQ(reloaded->BaseSoil()->ID(), 2);
}

TEST_P(ReferenceDataTest, ChronostratigraphySave)
{
  // Two small trees: A with children B and C, and D with child E. The added language makes two,
  // which the last check of the case relies on.
  fixture({"INSERT INTO Dictionary_Languages (ID, Name, Shortcut) VALUES (100, 'Polski', 'PL')",
           "INSERT INTO SoilDefinitions_Chronostratygraphy (ID, Name, Shortcut, ParentID) VALUES (100, 'A', "
           "'A', NULL)",
           "INSERT INTO SoilDefinitions_Chronostratygraphy (ID, Name, Shortcut, ParentID) VALUES (101, 'B', "
           "'B', 100)",
           "INSERT INTO SoilDefinitions_Chronostratygraphy (ID, Name, Shortcut, ParentID) VALUES (102, 'C', "
           "'C', 100)",
           "INSERT INTO SoilDefinitions_Chronostratygraphy (ID, Name, Shortcut, ParentID) VALUES (110, 'D', "
           "'D', NULL)",
           "INSERT INTO SoilDefinitions_Chronostratygraphy (ID, Name, Shortcut, ParentID) VALUES (111, 'E', "
           "'E', 110)"});
  TdbModule &m = openModule();
  TDictionaryValues &tree = *globals->Chrono;
  // C goes in memory; D and E change while D's row goes from the table.
  TDictionaryValue *a = tree.GetByID(100, false);
  a->Childrens().Delete(a->Childrens().IndexInList(102));
  tree.GetByID(110, false)->SetDefaultName("D changed");
  tree.GetByID(111, true)->SetDefaultName("E changed");
  // D is still in memory but no longer has a row, so the save finds nothing to update for it.
  fixture({"DELETE FROM SoilDefinitions_Chronostratygraphy WHERE ID = 110"});
  // A new parent with a new child.
  auto parent = std::make_unique<TDictionaryValue>(-1, "New parent", "NP", -1, nullptr);
  // The plain pointer is taken before ownership moves into the tree, so that the IDs given by the
  // save can be read afterwards.
  TDictionaryValue *newParent = parent.get();
  newParent->Add(std::make_unique<TDictionaryValue>(-1, "New child", "NC", -1, nullptr));
  tree.Add(std::move(parent));

  ASSERT_TRUE(m.SaveChrono()) << m.LastError.toStdString();
  EXPECT_EQ(count("SELECT COUNT(*) FROM SoilDefinitions_Chronostratygraphy WHERE ID = 102"), 0);
  // E was changed in memory, but its parent D has no row, so the branch is skipped and the stored
  // name stays. The save as a whole still reports success.
  EXPECT_EQ(single("SELECT Name FROM SoilDefinitions_Chronostratygraphy WHERE ID = 111").toString(), "E");
  ASSERT_GT(newParent->ID(), 0);
  const int child = newParent->Childrens().Get(0)->ID();
  ASSERT_GT(child, 0);
  // The parent has to be inserted before the child: its ID exists only after the insert, and the
  // child's row needs it as ParentID.
  EXPECT_EQ(
      count(QString("SELECT ParentID FROM SoilDefinitions_Chronostratygraphy WHERE ID = %1").arg(child)),
      newParent->ID());
  EXPECT_EQ(
      count(QString("SELECT COUNT(*) FROM SoilDefinitions_Chronostratygraphy_Languages WHERE ChronoID = %1")
                .arg(child)),
      2);
}

TEST_P(ReferenceDataTest, APostedStandardGetsItsUnknownSoilAndADeletedOneLeavesMemory)
{
  TdbModule &m = openModule();
  // The row is added after opening, so the memory does not know standard 100 until
  // SoilStandardPosted() reads it.
  fixture({"INSERT INTO SoilDefinitions_SoilStandards (ID, StandardName, StandardShortcut, System, "
           "SymbolDisplayMethod) "
           "VALUES (100, 'Local', 'L', FALSE, 1)"});
  ASSERT_TRUE(m.SoilStandardPosted(100)) << m.LastError.toStdString();
  EXPECT_EQ(count("SELECT COUNT(*) FROM SoilDefinitions WHERE SoilStandardID = 100 AND Name = 'Unknown'"), 1);
  const TSoilStandard *standard = globals->SoilStandards->GetSoilStandardByID(100);
  ASSERT_NE(standard, nullptr);
  EXPECT_EQ(standard->StandardName(), "Local");
  // The stored SymbolDisplayMethod of 1 arrives as SymbolBuildMode.
  EXPECT_EQ(standard->SymbolBuildMode, 1);
  ASSERT_EQ(standard->Count(), 1);
  EXPECT_TRUE(standard->Get(0)->Unknown);
  // A second post finds the soil and adds none.
  ASSERT_TRUE(m.SoilStandardPosted(100));
  EXPECT_EQ(count("SELECT COUNT(*) FROM SoilDefinitions WHERE SoilStandardID = 100"), 1);

  m.SoilStandardDeleted(100);
  EXPECT_EQ(globals->SoilStandards->GetSoilStandardByID(100), nullptr);
}

TEST_P(ReferenceDataTest, ResetWithOverridingRestoresBuiltInTexts)
{
  const TPropertyDefinition *program = builtInNumber();
  fixture({QString("UPDATE DictionaryList_Layer_Properties SET DisplayName = 'User text', Shortcut = 'UT' "
                   "WHERE PropertyID = %1")
               .arg(program->PropertyID())});
  // The reset works on the tables and does not need the definitions loaded, so the database is
  // opened without them.
  TdbModule &m = openModule(false);
  // With false the user's texts survive the reset; with true the row gets the program's name back.
  ASSERT_TRUE(m.ResetSystemProperties(false));
  EXPECT_EQ(single(QString("SELECT DisplayName FROM DictionaryList_Layer_Properties WHERE PropertyID = %1")
                       .arg(program->PropertyID()))
                .toString(),
            "User text");
  ASSERT_TRUE(m.ResetSystemProperties(true));
  EXPECT_EQ(single(QString("SELECT DisplayName FROM DictionaryList_Layer_Properties WHERE PropertyID = %1")
                       .arg(program->PropertyID()))
                .toString(),
            program->DefaultName());
  EXPECT_EQ(shown().last(), "Reset completed");
}

TEST_P(ReferenceDataTest, DisplayStylesAndImagesAreStored)
{
  TdbModule &m = openModule();
  // The colour is what identifies the picture later. Images that cannot be read are replaced by
  // one of the same 240 by 120 size, so the size alone would not prove that this one was stored.
  QImage picture(240, 120, QImage::Format_RGB32);
  picture.fill(Qt::red);
  ASSERT_TRUE(m.AppendImage(&picture)) << m.LastError.toStdString();
  const int imageID = globals->DisplayStyleImages->Get(globals->DisplayStyleImages->Count() - 1)->ID;
  // The ID -1 marks a new style. Saving inserts it and writes the new ID into this object, which
  // is local and so survives the reopening below.
  TDELayerType style(-1, RGBColor(1, 2, 3));
  style.Description = "Red";
  style.ImageID = imageID;
  style.HatchID = 4;
  ASSERT_TRUE(m.SaveDisplayStyle(&style)) << m.LastError.toStdString();
  ASSERT_GT(style.ID, 0);
  EXPECT_TRUE(globals->DisplayStyles->Changed);
  // A style that is not in the table is refused and nothing is written.
  TDELayerType gone(999, RGBColor(1, 1, 1));
  EXPECT_FALSE(m.SaveDisplayStyle(&gone));
  EXPECT_EQ(count("SELECT COUNT(*) FROM SoilDefinitions_DisplayStyles WHERE ID = 999"), 0);

  openModule();
  const TDELayerType *loaded = globals->DisplayStyles->GetItemID(style.ID);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->Description, "Red");
  EXPECT_EQ(loaded->HatchID, 4);
  ASSERT_NE(loaded->Bitmap(), nullptr);
  EXPECT_EQ(loaded->Bitmap()->size(), QSize(240, 120));
  EXPECT_EQ(loaded->Bitmap()->pixelColor(10, 10), QColor(Qt::red));
}

TEST_P(ReferenceDataTest, AFailedDisplayStyleSaveLeavesTheRowsAndReportsTheReason)
{
  TdbModule &m = openModule();
  const int styles = count("SELECT COUNT(*) FROM SoilDefinitions_DisplayStyles");
  // A table another program changed: the statement fails inside the transaction.
  fixture({"ALTER TABLE SoilDefinitions_DisplayStyles RENAME COLUMN Scale TO OldScale"});
  TDELayerType edited(2, RGBColor(9, 9, 9));
  edited.Description = "Changed";
  EXPECT_FALSE(m.SaveDisplayStyle(&edited));
  EXPECT_FALSE(m.LastError.isEmpty());
  TDELayerType added(-1, RGBColor(9, 9, 9));
  EXPECT_FALSE(m.SaveDisplayStyle(&added));
  // A failed insert must leave the ID at -1. With an ID set, the next attempt would be taken for
  // an update of a row that was never stored.
  EXPECT_EQ(added.ID, -1);
  EXPECT_EQ(single("SELECT Name FROM SoilDefinitions_DisplayStyles WHERE ID = 2").toString(), "Clay");
  EXPECT_EQ(count("SELECT COUNT(*) FROM SoilDefinitions_DisplayStyles"), styles);
  // No transaction is left open on the module's connection.
  QSqlDatabase connection = m.Connection();
  EXPECT_TRUE(connection.transaction());
  // Ends the trial transaction, which would otherwise itself remain open on the module's
  // connection.
  connection.rollback();
}

// CPT and DPT parameters ------------------------------------------------------------------------------

TEST_P(ReferenceDataTest, AnEmptyCPTTableIsSeededWithEmptyTranslations)
{
  // An empty parameter table makes opening write the program's list. With two languages the 90
  // parameters need 90 * 2 = 180 language rows.
  fixture({"DELETE FROM DictionaryList_CPTParameters",
           "INSERT INTO Dictionary_Languages (ID, Name, Shortcut) VALUES (100, 'Polski', 'PL')"});
  openModule();
  EXPECT_EQ(count("SELECT COUNT(*) FROM DictionaryList_CPTParameters"), 90);
  EXPECT_EQ(
      count("SELECT COUNT(*) FROM DictionaryList_CPTParameters_Languages WHERE Name = '' AND Shortcut = ''"),
      180);
  // A parameter has two numbers: ID() is the key of its row and PropertyID() the program's number,
  // stored in ParameterID. Language rows refer to the first, so mixing the two up would attach
  // texts to the wrong parameter.
  const TPropertyDefinition *first = globals->CPTParameters->Get(0);
  EXPECT_EQ(
      count(QString("SELECT ParameterID FROM DictionaryList_CPTParameters WHERE ID = %1").arg(first->ID())),
      first->PropertyID());
}

TEST_P(ReferenceDataTest, ParameterListsWithoutCPTOrDPTAreRefused)
{
  TdbModule &m = openModule();
  // A list built this way is marked neither as CPT nor as DPT, so there is no table it belongs to;
  // loading and saving both return false.
  TPropertyDefinitions neither;
  EXPECT_FALSE(m.LoadParameters(&neither));
  EXPECT_FALSE(m.SaveParameters(&neither, dbSaveAll));
}

TEST_P(ReferenceDataTest, NullLimitsOfCPTParameters)
{
  // A list of its own, made just to learn a valid parameter number, because the row has to be
  // changed before the module opens and fills the globals.
  TPropertyDefinitions cpt;
  cpt.CreateCPTParameters();
  const int parameter = cpt.Get(0)->PropertyID();
  fixture(
      {QString(
           "UPDATE DictionaryList_CPTParameters SET GridStep = NULL, Minimum = NULL WHERE ParameterID = %1")
           .arg(parameter)});
  openModule();
  const TPropertyDefinition *d = globals->CPTParameters->GetPropertyByID(parameter);
  // The two NULLs are read differently: a missing grid step becomes NaN, which has to be tested
  // with isnan() as it equals nothing, while a missing minimum becomes 0.
  EXPECT_TRUE(std::isnan(d->GridStep()));
  EXPECT_EQ(d->Minimum(), 0.0);
}

TEST_P(ReferenceDataTest, SavingOnlyLanguagesLeavesTheParameterRows)
{
  TdbModule &m = openModule();
  TPropertyDefinitions &cpt = *globals->CPTParameters;
  TPropertyDefinition *d = cpt.Get(0);
  const QString stored =
      single(QString("SELECT Name FROM DictionaryList_CPTParameters WHERE ID = %1").arg(d->ID())).toString();
  // Two changes of different kind on one parameter: its default name, which this mode must leave
  // unsaved, and a translation, which it must store.
  d->SetDefaultName("Changed in memory");
  d->Languages().AddItem(1, "Cone EN", "qcE");
  // Never stored: gets no language rows.
  cpt.Append(std::make_unique<TPropertyDefinition>())->SetPropertyID(4999);
  ASSERT_TRUE(m.SaveParameters(&cpt, dbSaveLanguagesOnly)) << m.LastError.toStdString();
  EXPECT_EQ(
      single(QString("SELECT Name FROM DictionaryList_CPTParameters WHERE ID = %1").arg(d->ID())).toString(),
      stored);
  EXPECT_EQ(
      single(
          QString(
              "SELECT Name FROM DictionaryList_CPTParameters_Languages WHERE ParameterID = %1 AND LangID = 1")
              .arg(d->ID()))
          .toString(),
      "Cone EN");
  // A parameter without a row still has the ID -1. Writing its translations would create rows
  // under that number, so it is left out.
  EXPECT_EQ(count("SELECT COUNT(*) FROM DictionaryList_CPTParameters_Languages WHERE ParameterID = -1"), 0);
  // There is one language, so each stored parameter has one row; the appended one accounts for the
  // 1 taken off.
  EXPECT_EQ(count("SELECT COUNT(*) FROM DictionaryList_CPTParameters_Languages"), cpt.Count() - 1);
}

// Deletion checks ---------------------------------------------------------------------------------------

TEST_P(ReferenceDataTest, DeletionChecksNameTheHolesThatUseAnItem)
{
  // Hole H1 has three layers of soil 2. Hole H2 has one sample, with a value of parameter 1000 and
  // a sieve analysis that has no sieve values yet.
  fixture({"INSERT INTO Projects (ID, Archive) VALUES (100, FALSE)",
           "INSERT INTO Holes (ID, ProjectID, Name) VALUES (100, 100, 'H1')",
           "INSERT INTO Holes (ID, ProjectID, Name) VALUES (101, 100, 'H2')",
           "INSERT INTO Hole_Layers (ID, HoleID, Roof, Floor, SoilID) VALUES (100, 100, 0, 1, 2)",
           "INSERT INTO Hole_Layers (ID, HoleID, Roof, Floor, SoilID) VALUES (101, 100, 1, 2, 2)",
           "INSERT INTO Hole_Layers (ID, HoleID, Roof, Floor, SoilID) VALUES (102, 100, 2, 3, 2)",
           "INSERT INTO Hole_Samples (ID, HoleID, Depth) VALUES (100, 101, 1.5)",
           "INSERT INTO Hole_Samples_Parameters_Values (SampleID, ParameterID, Value) VALUES (100, 1000, 3)",
           "INSERT INTO Hole_Samples_SieveAnalysis (ID, SampleID, SieveSetID) VALUES (100, 100, 1)"});
  TdbModule &m = openModule();
  const TSoilType *clay = globals->SoilStandards->GetSoilByID(2);
  QStringList holes{"stale"};
  // True means here that the soil is in use and must not be deleted, the opposite sense of
  // CanDeleteParameter(). Old content of the list is dropped, and a hole is named once for each
  // layer, so H1 appears three times.
  EXPECT_TRUE(m.CheckSoilDeletePossibility(clay, &holes));
  EXPECT_EQ(holes, QStringList({"H1", "H1", "H1"}));
  EXPECT_FALSE(m.CheckSoilDeletePossibility(globals->SoilStandards->GetSoilByID(3), &holes));
  EXPECT_TRUE(
      m.CheckSoilDeletePossibility(globals->SoilStandards->GetSoilStandardByID(kSeededStandard), nullptr));
  // The cast picks the overload for a soil, since a bare nullptr would fit the one for a standard
  // too. A null soil counts as not in use.
  EXPECT_FALSE(m.CheckSoilDeletePossibility(static_cast<const TSoilType *>(nullptr), nullptr));

  TPropertyDefinition property(1000, "User", "U", lptNumber, nullptr, nullptr, 0, 0, 0, 2, false,
                               TDBDataTypes{dtLayers, dtSamples});
  QStringList uses;
  EXPECT_FALSE(m.CanDeleteParameter(&property, &uses));
  // The list starts with a heading for the kind of use, followed by the holes. Layers are checked
  // as well, but no layer uses the property, so they add no heading.
  EXPECT_EQ(uses, QStringList({"Holes where is in use in sample values:", "H2"}));
  // Same number 1000, whose value is still stored, but without valid kinds. The check looks only
  // where the kinds of the definition send it, so nothing is found and deletion is allowed.
  TPropertyDefinition unused(1000, "User", "U", lptNumber, nullptr, nullptr, 0, 0, 0, 2, false,
                             TDBDataTypes{});
  EXPECT_TRUE(m.CanDeleteParameter(&unused, nullptr));

  const int sieve = count("SELECT MIN(ID) FROM Dictionary_SieveSets_Members");
  // True means that the sieve may be deleted. The analysis alone does not hold it back; a stored
  // value for this very sieve, added next, does.
  EXPECT_TRUE(m.SieveSetMembersDeletePossibility(sieve));
  fixture({QString("INSERT INTO Hole_Sample_SieveAnalysis_Values (SieveAnalysisID, SieveSizeID, Value) "
                   "VALUES (100, %1, 12.5)")
               .arg(sieve)});
  EXPECT_FALSE(m.SieveSetMembersDeletePossibility(sieve));
}

TEST_P(ReferenceDataTest, CPTParameterInUseByANamedTest)
{
  // Test 100 gets its name from the header row and has two values of parameter 1. Test 101 has a
  // value of parameter 2 but no header row and so no name.
  fixture({"INSERT INTO Projects (ID, Archive) VALUES (100, FALSE)",
           "INSERT INTO Tests_CPT (ID, ProjectID) VALUES (100, 100)",
           "INSERT INTO Tests_CPT (ID, ProjectID) VALUES (101, 100)",
           "INSERT INTO Tests_CPT_Header (CPTTestID, CPTHeaderID, TextValue) VALUES (100, 100, 'CPT-1')",
           "INSERT INTO Tests_CPT_Values (CPTTestID, CPTParameterID, Value) VALUES (100, 1, 2)",
           "INSERT INTO Tests_CPT_Values (CPTTestID, CPTParameterID, Value) VALUES (100, 1, 3)",
           "INSERT INTO Tests_CPT_Values (CPTTestID, CPTParameterID, Value) VALUES (101, 2, 3)"});
  TdbModule &m = openModule();
  TPropertyDefinition used(1, "qc", "qc", lptNumber, nullptr, nullptr, 0, 0, 0, 2, true, TDBDataTypes{dtCPT});
  QStringList tests;
  EXPECT_FALSE(m.CanDeleteCPTParameterDefinition(&used, &tests));
  // Two values in the same test give its name once, unlike the hole list for soils, which repeats
  // a name for each layer.
  EXPECT_EQ(tests, QStringList{"CPT-1"});
  // Only a test without its name row holds values of parameter 2.
  TPropertyDefinition unnamed(2, "fs", "fs", lptNumber, nullptr, nullptr, 0, 0, 0, 2, true,
                              TDBDataTypes{dtCPT});
  EXPECT_TRUE(m.CanDeleteCPTParameterDefinition(&unnamed, &tests));
}

TEST_P(ReferenceDataTest, DeletingASoilLeavesItsLanguageAndComponentRowsToTheDatabase)
{
  TdbModule &m = openModule();
  ASSERT_TRUE(m.RecreateLanguageRecords());
  const QString twins = "SELECT COUNT(*) FROM SoilDefinitions_Languages WHERE SoilID = 2";
  const QString components = "SELECT COUNT(*) FROM SoilDefinitions_SoilCategory WHERE SoilID = 2";
  // Both counts must be 1 before the deletion, as a later 0 would otherwise prove nothing.
  ASSERT_EQ(count(twins), 1);
  ASSERT_EQ(count(components), 1);
  TSoilType *clay = globals->SoilStandards->GetSoilByID(2);
  ASSERT_TRUE(m.DeleteSoil(clay));
  EXPECT_EQ(count("SELECT COUNT(*) FROM SoilDefinitions WHERE ID = 2"), 0);
  EXPECT_EQ(count(twins), 0);
  EXPECT_EQ(count(components), 0);
  // Deleting removes the row but leaves the object in its standard, so the pointer stays valid and
  // taking it out of memory is left to the caller. A second call finds no row and returns false.
  EXPECT_NE(globals->SoilStandards->GetSoilByID(2), nullptr);
  EXPECT_FALSE(m.DeleteSoil(clay));
}

// Language rows ---------------------------------------------------------------------------------------

TEST_P(ReferenceDataTest, AFreshDatabaseHasEveryLanguageRowTheCheckWouldAdd)
{
  TdbModule &m = openModule();
  const TLanguageRelationTables &relations = m.LangugageRelationTables();
  const int languages = count("SELECT COUNT(*) FROM Dictionary_Languages");
  ASSERT_EQ(languages, 1);
  std::vector<int> twins;
  for (int i = 0; i < relations.Count(); ++i) {
    const TLanguageRelationTable *r = relations.Get(i);
    twins.push_back(count("SELECT COUNT(*) FROM " + r->TableName));
    // Each language table should hold one row per item and language. A dictionary without items
    // passes with 0 = 0, so the loop after this one makes sure that three important tables are not
    // empty.
    EXPECT_EQ(twins.back(), languages * count("SELECT COUNT(*) FROM " + r->BaseTable))
        << r->TableName.toStdString();
  }
  for (const char *table : {"DictionaryList_HoleHeader_Languages",
                            "DictionaryList_Layer_Properties_Languages", "Dictionary_CasingTypes_Languages"})
    EXPECT_GT(count(QString("SELECT COUNT(*) FROM %1").arg(table)), 0) << table;
  // A second look at the same counts: a check that finds the set complete must not insert
  // anything.
  ASSERT_TRUE(m.RecreateLanguageRecords()) << m.LastError.toStdString();
  for (int i = 0; i < relations.Count(); ++i)
    EXPECT_EQ(count("SELECT COUNT(*) FROM " + relations.Get(i)->TableName), twins[std::size_t(i)])
        << relations.Get(i)->TableName.toStdString() << ": the check added rows";
}

TEST_P(ReferenceDataTest, AddingALanguageCompletesEveryDictionaryOnce)
{
  // One item in each dictionary the seed leaves empty.
  fixture({"INSERT INTO Dictionary_TableHeader (ID, HeaderID, Name) VALUES (100, 7, 'Depth')",
           "INSERT INTO Dictionary_Backfilling_Materials (ID, Name) VALUES (100, 'Gravel')",
           "INSERT INTO SoilDefinitions_Sedimentation (ID, Name) VALUES (100, 'Marine')",
           "INSERT INTO SoilDefinitions_Chronostratygraphy (ID, Name) VALUES (100, 'Holocene')",
           "INSERT INTO DictionaryList_HoleHeader_DictionaryValues (ID, HeaderID, Name) VALUES (100, 110, "
           "'Firm')",
           "INSERT INTO DictionaryList_ProjectHeader_DictionaryValues (ID, HeaderID, Name) VALUES (100, 15, "
           "'Client')",
           "INSERT INTO DictionaryList_SampleHeader_DictionariesValues (ID, HeaderID, Name) VALUES (100, 1, "
           "'Core')"});
  // Opened while there is one language, so that the new row below reaches the module through
  // LanguagePosted() and not through loading.
  TdbModule &m = openModule();
  fixture({"INSERT INTO Dictionary_Languages (ID, Name, Shortcut) VALUES (100, 'Polski', 'PL')"});
  // Drops the messages of the opening, so that the last one is the answer to LanguagePosted().
  interaction.shown.clear();
  ASSERT_TRUE(m.LanguagePosted()) << m.LastError.toStdString();
  EXPECT_EQ(shown().last(), "Please restart application");
  EXPECT_EQ(globals->SoilLanguages->Count(), 2);
  const TLanguageRelationTables &relations = m.LangugageRelationTables();
  ASSERT_EQ(relations.Count(), 22);
  std::vector<int> twins;
  for (int i = 0; i < relations.Count(); ++i) {
    const TLanguageRelationTable *r = relations.Get(i);
    const int items = count("SELECT COUNT(*) FROM " + r->BaseTable);
    EXPECT_GT(items, 0) << r->BaseTable.toStdString();
    twins.push_back(count("SELECT COUNT(*) FROM " + r->TableName));
    // Twice the items, once for the seeded language and once for the new one. The next check makes
    // sure the added half really belongs to language 100 and is not a doubled first one.
    EXPECT_EQ(twins.back(), 2 * items) << r->TableName.toStdString();
    EXPECT_EQ(count(QString("SELECT COUNT(*) FROM %1 WHERE LangID = 100").arg(r->TableName)), items);
  }
  ASSERT_TRUE(m.RecreateLanguageRecords());
  for (int i = 0; i < relations.Count(); ++i)
    EXPECT_EQ(count("SELECT COUNT(*) FROM " + relations.Get(i)->TableName), twins[std::size_t(i)]);
}

TEST_P(ReferenceDataTest, PostingAnItemAddsOnlyItsMissingLanguageRows)
{
  // With the seeded language there are three. The value Loam already has its row for language 1,
  // so posting it has to add two.
  fixture({"INSERT INTO Dictionary_Languages (ID, Name, Shortcut) VALUES (100, 'Polski', 'PL')",
           "INSERT INTO Dictionary_Languages (ID, Name, Shortcut) VALUES (101, 'Deutsch', 'DE')",
           "INSERT INTO DictionaryList_Layer_Properties_DictionaryValues (ID, PropertyID, Name) VALUES (100, "
           "51, 'Loam')",
           "INSERT INTO DictionaryList_Layer_Properties_DictionaryValues_Languages (LayerPropertyValueID, "
           "LangID, Name) "
           "VALUES (100, 1, 'Loam EN')"});
  TdbModule &m = openModule();
  const QString valueTwins =
      "SELECT COUNT(*) FROM DictionaryList_Layer_Properties_DictionaryValues_Languages WHERE "
      "LayerPropertyValueID = 100";
  // Cleared after opening, so that a set flag can come only from ItemPosted().
  globals->DBDictionaries->Changed = false;
  EXPECT_TRUE(m.ItemPosted("DictionaryList_Layer_Properties_DictionaryValues", 100));
  EXPECT_EQ(count(valueTwins), 3);
  EXPECT_TRUE(globals->DBDictionaries->Changed);
  // The row that existed before keeps its text; missing rows are added beside it and nothing is
  // rewritten.
  EXPECT_EQ(single("SELECT Name FROM DictionaryList_Layer_Properties_DictionaryValues_Languages "
                   "WHERE LayerPropertyValueID = 100 AND LangID = 1")
                .toString(),
            "Loam EN");

  ASSERT_TRUE(m.ItemPosted("SoilDefinitions", 2));
  const int soilTwins = count("SELECT COUNT(*) FROM SoilDefinitions_Languages");
  // False means that no row was added, which covers a complete item as well as an unknown table.
  // Callers cannot read it as an error.
  EXPECT_FALSE(m.ItemPosted("SoilDefinitions", 2));
  EXPECT_EQ(count("SELECT COUNT(*) FROM SoilDefinitions_Languages"), soilTwins);
  EXPECT_FALSE(m.ItemPosted("NoSuchTable", 1));
}

TEST(LanguageRelationTables, FoundByDictionaryNameInAnyCase)
{
  TLanguageRelationTables tables;
  CreateLanguageRelationTables(tables);
  ASSERT_EQ(tables.Count(), 22);
  const TLanguageRelationTable *casing = tables.GetByMainTableName("dictionary_casingtypes");
  ASSERT_NE(casing, nullptr);
  EXPECT_EQ(casing->TableName, "Dictionary_CasingTypes_Languages");
  EXPECT_EQ(casing->IDField, "CasingTypeID");
  EXPECT_EQ(casing->LangIDField, "LangID");
  // The language rows of most concern here differ in what they refer to: for the page table it is
  // the row's ID, for the hole header the field number HeaderID. Swapping them would join texts to
  // the wrong field.
  EXPECT_EQ(tables.GetByMainTableName("Dictionary_TableHeader")->BaseID, "ID");
  EXPECT_EQ(tables.GetByMainTableName("DictionaryList_HoleHeader")->BaseID, "HeaderID");
  EXPECT_EQ(tables.GetByMainTableName("Nothing"), nullptr);
}

// Rows written by other programs -------------------------------------------------------------------------

TEST_P(ReferenceDataTest, DamagedAndEmptyRowsLoadWithoutACrash)
{
  // Most rows carry little more than their keys. Beyond that, style 100 uses the unreadable image
  // 101, soil 101 is its own base, soil 102 has a base that does not exist, and genesis age 100 is
  // its own parent.
  fixture({"INSERT INTO SoilDefinitions_Images (ID, Bitmap) VALUES (100, NULL)",
           "INSERT INTO SoilDefinitions_DisplayStyles (ID, BitmapID) VALUES (100, 101)",
           "INSERT INTO SoilDefinitions_SoilStandards (ID) VALUES (100)",
           "INSERT INTO SoilDefinitions (ID, SoilStandardID) VALUES (100, 100)",
           "INSERT INTO SoilDefinitions (ID, SoilStandardID, BaseSoilID) VALUES (101, 100, 101)",
           "INSERT INTO SoilDefinitions (ID, SoilStandardID, BaseSoilID) VALUES (102, 100, 9999)",
           "INSERT INTO SoilDefinitions_SoilCategory (ID, SoilID, SoilCategoryID, OrderNumber) VALUES (100, "
           "100, 1, -3)",
           "INSERT INTO SoilDefinitions_SoilCategory (ID, SoilID, SoilCategoryID, OrderNumber) VALUES (101, "
           "100, 1, NULL)",
           "INSERT INTO SoilDefinitions_Categories (ID) VALUES (100)",
           "INSERT INTO SoilDefinitions_Chronostratygraphy (ID, ParentID) VALUES (100, 100)",
           "INSERT INTO Dictionary_UserLayers (ID) VALUES (100)",
           "INSERT INTO Dictionary_CasingTypes (ID) VALUES (100)",
           "INSERT INTO Dictionary_SieveSets (ID) VALUES (100)",
           "INSERT INTO Dictionary_SieveSets_Members (ID, SieveSetID) VALUES (100, 100)",
           "INSERT INTO DictionaryList_Layer_Properties (PropertyID) VALUES (1000)",
           "INSERT INTO DictionaryList_DPTParameters (ID, ParameterID) VALUES (1000, 1000)",
           "INSERT INTO DictionaryList_HoleHeader_DictionaryValues (ID, HeaderID) VALUES (100, 102)"});
  // A header announcing a 30,000 x 30,000 bitmap, far beyond what the image reader may allocate.
  QByteArray huge("BM");
  // Appends a number as four bytes with the lowest first, whatever the machine's byte order. 30000
  // is 0x7530 and becomes 30 75 00 00.
  auto put32 = [&huge](quint32 v) {
    for (int i = 0; i < 4; ++i)
      huge.append(char((v >> (8 * i)) & 0xFF));
  };
  // The size field agrees with the data: the header takes 2 + 6 * 4 + 4 + 6 * 4 = 54 bytes and 64
  // bytes follow. The announced width and height are thus what makes the picture impossible, at
  // 30000 * 30000 * 4 = 3.6 billion bytes.
  put32(54 + 64);
  put32(0);
  put32(54);
  put32(40);
  put32(30000);
  put32(30000);
  huge.append(char(1)).append(char(0)).append(char(32)).append(char(0));
  for (int i = 0; i < 6; ++i)
    put32(0);
  huge.append(QByteArray(64, '\x7f'));
  for (const auto &[id, blob] : {std::pair{101, QByteArray("this is no picture")}, std::pair{102, huge}}) {
    QSqlQuery q(db);
    q.prepare("INSERT INTO SoilDefinitions_Images (ID, Bitmap) VALUES (?, ?)");
    q.addBindValue(id);
    // Bound as a value, because bytes such as zeros could not be written into the statement text
    // in a form both backends accept.
    q.addBindValue(blob);
    ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
  }
  openModule();
  const QStringList messages = shown();
  for (int id : {101, 102}) {
    const QString start = QString("The picture of image %1 cannot be read").arg(id);
    // Just the beginning of the message is compared, as the reason may follow it.
    EXPECT_TRUE(std::any_of(messages.begin(), messages.end(), [&](const QString &s) {
      return s.startsWith(start);
    })) << messages.join('|').toStdString();
    // Each unreadable picture is replaced by one of 240 by 120, so a style that refers to it gets
    // a bitmap and not null.
    ASSERT_NE(globals->DisplayStyleImages->GetBitmap(id), nullptr);
    EXPECT_EQ(globals->DisplayStyleImages->GetBitmap(id)->size(), QSize(240, 120));
  }
  EXPECT_EQ(globals->DisplayStyleImages->GetBitmap(100)->size(), QSize(240, 120));
  // A bad base reference costs a soil its link and not its place: both stay loaded, without a
  // base. The self-parented age is treated differently and left out, like the loop in the genesis
  // case.
  EXPECT_NE(globals->SoilStandards->GetSoilByID(101), nullptr);
  EXPECT_EQ(globals->SoilStandards->GetSoilByID(101)->BaseSoil(), nullptr);
  EXPECT_EQ(globals->SoilStandards->GetSoilByID(102)->BaseSoil(), nullptr);
  EXPECT_EQ(globals->Chrono->GetByID(100, true), nullptr);
  EXPECT_NE(globals->CasingTypes->GetByID(100, false), nullptr);
  EXPECT_NE(globals->DPTParameters->GetPropertyByID(1000), nullptr);
  EXPECT_EQ(globals->HoleHeaderDictionaries->GetByHeaderID(102)->Count(), 1);
}

} // namespace

// A TEST_P body does nothing until its suite is instantiated. This runs each of them once per
// backend; the plain TEST above needs no database and runs once.
INSTANTIATE_ON_BOTH_BACKENDS(ReferenceDataTest);
