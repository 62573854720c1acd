/*
 * Runs the module's upgrades of older data on both backends: soils split into a base soil with
 * variants, water levels moved out of the hole header, and missing language rows filled in. The
 * tests write rows in the old shape with plain SQL, call one conversion on the module and read the
 * tables back with SQL. Messages to the user land in the scripted interaction and are checked
 * along with the rows. The soil tests must call oldStructure first, because ConvertSoils goes by
 * the version kept in DatabaseID. Second runs show that finished work is not done again.
 */
#include "DatabaseConnection.h"
#include "HoleStorageFixture.h"

#include <QSqlRecord>

using namespace holetest;

namespace
{

// An older database: soils that carry a genesis or a chronostratigraphy themselves, water levels in
// the hole header, no structure version.
class ConversionsTest : public HoleDatabase
{
protected:
  // Uses soil standard 1, which oldStructure inserts, so that has to run first. MAX(ID) is the new
  // row only because IDs rise and nobody else is writing.
  int soil(const char *name, const char *shortcut, const QVariant &sedimentation, const QVariant &chrono)
  {
    exec("INSERT INTO SoilDefinitions (SoilStandardID, Name, Shortcut, Sedimentation, Chronostratygraphy) "
         "VALUES (1, ?, ?, ?, ?)",
         {name, shortcut, sedimentation, chrono});
    return single("SELECT MAX(ID) FROM SoilDefinitions").toInt();
  }
  void oldStructure()
  {
    // The table is rebuilt with its ID column alone. Having no DBVersion is what marks the
    // database as not yet converted.
    exec("DROP TABLE DatabaseID");
    exec("CREATE TABLE DatabaseID (ID VARCHAR(38))");
    exec("INSERT INTO DatabaseID (ID) VALUES ('{8e3c1c3e-5d7a-4f0e-9a51-3f4b1f7c2d10}')");
    // Standard, language and category 1 are the rows that the tests refer to by number.
    exec("INSERT INTO SoilDefinitions_SoilStandards (ID, StandardName) VALUES (1, 'PN')");
    exec("INSERT INTO Dictionary_Languages (ID, Name) VALUES (1, 'English')");
    exec("INSERT INTO SoilDefinitions_Categories (ID, Name) VALUES (1, 'Sand')");
  }
  // A null that still has the type int, so it is bound as an integer NULL.
  QVariant none() const { return QVariant(QMetaType::fromType<int>()); }
};

TEST_P(ConversionsTest, SoilsWithGenesisOrChronostratigraphyBecomeVariantsOfOneBaseSoil)
{
  oldStructure();
  // The two Sand soils share standard, name and shortcut and differ only in genesis and
  // chronostratigraphy, so they must end up under one base. Clay has neither value and must stay a
  // soil of its own.
  const int genesis = soil("Sand", "Sa", 3, none());
  const int chrono = soil("Sand", "Sa", none(), 4);
  const int plain = soil("Clay", "Cl", none(), none());
  // Only the genesis soil gets a language and a category row; both are expected to move to the
  // base soil.
  exec("INSERT INTO SoilDefinitions_Languages (SoilID, LangID, Name, Shortcut) VALUES (?, 1, 'Sand EN', 'S')",
       {genesis});
  exec("INSERT INTO SoilDefinitions_SoilCategory (SoilID, SoilCategoryID, OrderNumber) VALUES (?, 1, 0)",
       {genesis});

  module->ConvertSoils();
  // An assertion and not an expectation, because the next lines index into the list.
  ASSERT_EQ(interaction.shown.size(), 2u);
  EXPECT_EQ(interaction.shown[0].text, "1");
  EXPECT_EQ(interaction.shown[1].text, "Koniec");
  // Clay was inserted last of the three, so a higher ID can only belong to the base soil that the
  // conversion added.
  const int base = single("SELECT ID FROM SoilDefinitions WHERE ID > ?", {plain}).toInt();
  EXPECT_EQ(single("SELECT Name FROM SoilDefinitions WHERE ID = ?", {base}).toString(), "Sand");
  EXPECT_TRUE(single("SELECT BaseSoilID FROM SoilDefinitions WHERE ID = ?", {base}).isNull());
  for (int variant : {genesis, chrono}) {
    EXPECT_EQ(single("SELECT BaseSoilID FROM SoilDefinitions WHERE ID = ?", {variant}).toInt(), base);
    // A variant gives up its own name; the name is now found through BaseSoilID.
    EXPECT_TRUE(single("SELECT Name FROM SoilDefinitions WHERE ID = ?", {variant}).isNull());
  }
  // The value that made each soil a variant stays on the variant and does not move to the base.
  EXPECT_EQ(single("SELECT Sedimentation FROM SoilDefinitions WHERE ID = ?", {genesis}).toInt(), 3);
  EXPECT_EQ(single("SELECT Chronostratygraphy FROM SoilDefinitions WHERE ID = ?", {chrono}).toInt(), 4);
  EXPECT_EQ(single("SELECT Name FROM SoilDefinitions_Languages WHERE SoilID = ?", {base}).toString(),
            "Sand EN");
  EXPECT_EQ(count("SoilDefinitions_SoilCategory", "SoilID = ?", {base}), 1);
  // The rows were moved and not copied: the base has them and the variants have none left.
  EXPECT_EQ(count("SoilDefinitions_Languages", "SoilID IN (?, ?)", {genesis, chrono}), 0);
  EXPECT_EQ(count("SoilDefinitions_SoilCategory", "SoilID = ?", {genesis}), 0);
  EXPECT_TRUE(single("SELECT BaseSoilID FROM SoilDefinitions WHERE ID = ?", {plain}).isNull());
  EXPECT_EQ(single("SELECT DBVersion FROM DatabaseID").toDouble(), 2);

  // Version 2 now: a second run changes nothing and says nothing.
  interaction.shown.clear();
  const int soils = count("SoilDefinitions");
  module->ConvertSoils();
  EXPECT_TRUE(interaction.shown.empty());
  EXPECT_EQ(count("SoilDefinitions"), soils);
}

// The failure comes in the middle of the work, so this passes only if the conversion runs as one
// transaction that is rolled back.
TEST_P(ConversionsTest, AFailingSoilConversionLeavesEverythingAsItWas)
{
  oldStructure();
  soil("Sand", "Sa", 3, none());
  // The language rows cannot be copied: their table is gone.
  exec("DROP TABLE SoilDefinitions_Languages");
  module->ConvertSoils();
  // Still one soil: no base soil was left behind.
  EXPECT_EQ(count("SoilDefinitions"), 1);
  // Both backends can roll back an added column. PostgreSQL would show it as dbversion, since it
  // folds unquoted names, and SQLite as DBVersion.
  EXPECT_FALSE(db.record(BackendTableName(db, "DatabaseID")).contains("DBVersion") ||
               db.record(BackendTableName(db, "DatabaseID")).contains("dbversion"));
}

// A version column left at an older value by an earlier program: the column stays, its value is set.
TEST_P(ConversionsTest, AnOlderVersionInAnExistingColumnIsRaisedWithoutAddingTheColumn)
{
  oldStructure();
  exec(QString("ALTER TABLE DatabaseID ADD DBVersion %1").arg(pg() ? "DOUBLE PRECISION" : "REAL"));
  exec("UPDATE DatabaseID SET DBVersion = 1");
  const int genesis = soil("Sand", "Sa", 3, none());
  module->ConvertSoils();
  ASSERT_EQ(interaction.shown.size(), 2u) << interaction.shown.back().text.toStdString();
  EXPECT_EQ(interaction.shown[1].text, "Koniec");
  // The version must be updated in the existing row; a second row would leave two versions side by
  // side.
  EXPECT_EQ(count("DatabaseID"), 1);
  EXPECT_EQ(single("SELECT DBVersion FROM DatabaseID").toDouble(), 2);
  // One soil with a genesis is enough to get a base; it needs no partner of the same name.
  EXPECT_FALSE(single("SELECT BaseSoilID FROM SoilDefinitions WHERE ID = ?", {genesis}).isNull());
}

TEST_P(ConversionsTest, WaterLevelsMoveFromTheHeaderIntoTheirTable)
{
  exec("INSERT INTO Holes (ID) VALUES (1)");
  exec("INSERT INTO Holes (ID) VALUES (2)");
  exec("INSERT INTO Holes (ID) VALUES (3)");
  for (const auto &[hole, field, value] : std::vector<std::tuple<int, int, double>>{
           {1, 134, 2.5}, {1, 106, 2.1}, {1, 135, 97.5}, {2, 134, 4.0}, {3, 106, 1.0}, {3, 138, 45000.25}})
    exec("INSERT INTO Hole_Header (HoleID, HeaderID, FloatValue) VALUES (?, ?, ?)", {hole, field, value});
  exec("INSERT INTO DictionaryList_HoleHeader (HeaderID, Name) VALUES (134, 'Drilled water level')");

  ASSERT_TRUE(module->ConvertWaters()) << module->LastSaveError.toStdString();
  // The moved values leave the header, and the dictionary entry for field 134 goes with them.
  EXPECT_EQ(count("Hole_Header"), 0);
  EXPECT_EQ(count("DictionaryList_HoleHeader"), 0);
  EXPECT_EQ(count("Hole_WaterLevels", "HoleID = 1"), 1);
  EXPECT_EQ(single("SELECT Drilled FROM Hole_WaterLevels WHERE HoleID = 1").toDouble(), 2.5);
  EXPECT_EQ(single("SELECT Stabilized FROM Hole_WaterLevels WHERE HoleID = 1").toDouble(), 2.1);
  EXPECT_EQ(count("Hole_WaterLevels", "HoleID = 1 AND DrilledDate IS NULL AND StabilizedDate IS NULL"), 1);
  EXPECT_EQ(single("SELECT Stabilized FROM Hole_WaterLevels WHERE HoleID = 2").toDouble(), 4.0);
  EXPECT_EQ(single("SELECT Drilled FROM Hole_WaterLevels WHERE HoleID = 3").toDouble(), 1.0);
  auto hole = world.EmptyHole();
  // Read through the module's own loader, to show that the converted row is usable: the 45000.25
  // of field 138 must come out as StableDate.
  ASSERT_TRUE(module->LoadHoleFromDatabase(hole.get(), 3, false, true));
  ASSERT_EQ(hole->WaterLevels.Count(), 1);
  EXPECT_DOUBLE_EQ(hole->WaterLevels.Get(0)->StableDate, 45000.25);
  // With nothing left to move the conversion still succeeds, and the count stays at one row per
  // hole.
  EXPECT_TRUE(module->ConvertWaters());
  EXPECT_EQ(count("Hole_WaterLevels"), 3);
}

// The twins of our schema take one row per item and language, so only missing rows can be shown.
TEST_P(ConversionsTest, TheLanguageRepairCompletesTwinsAndThenFindsNothing)
{
  exec("INSERT INTO Dictionary_Languages (ID, Name) VALUES (1, 'English')");
  exec("INSERT INTO Dictionary_Languages (ID, Name) VALUES (2, 'Polski')");
  exec("INSERT INTO Dictionary_TestTypes (ID, Name) VALUES (7, 'SPT')");
  // Test type 7 has its English row but no Polish one, so the repair has at least one row to add.
  exec("INSERT INTO Dictionary_TestTypes_Languages (TestTypeID, LangID, Name) VALUES (7, 1, 'SPT')");
  module->RepairLanguageRows();
  ASSERT_FALSE(interaction.shown.empty());
  const QString first = interaction.shown.back().text;
  // The number itself is left open; the next check only rules out zero.
  EXPECT_TRUE(first.startsWith("Update complete. Record updated: ")) << first.toStdString();
  EXPECT_NE(first, "Update complete. Record updated: 0");
  EXPECT_EQ(count("Dictionary_TestTypes_Languages", "TestTypeID = 7"), 2);
  EXPECT_EQ(single("SELECT Name FROM Dictionary_TestTypes_Languages WHERE TestTypeID = 7 AND LangID = 1")
                .toString(),
            "SPT");
  // The first run must have completed everything, so the second has nothing to count.
  module->RepairLanguageRows();
  EXPECT_EQ(interaction.shown.back().text, "Update complete. Record updated: 0");
}

INSTANTIATE_ON_BOTH_BACKENDS(ConversionsTest);

} // namespace
