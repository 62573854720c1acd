/*
 * Saves, lists, compares and deletes projects, holes and CPT tests through the database module,
 * and checks the binary blocks that carry channel values. The fixture links the module to a
 * project list, a configuration and the CPT parameter definitions. Tests then save objects,
 * inspect or alter the rows with direct SQL, and load them into new objects to see what survives.
 * Projects made by the fixture stay outside the list in world.Projects; a test finds listed ones
 * by ID after loading or adding them. The last test works on blocks alone and needs no database.
 */
#include "CPTBlob.h"
#include "HoleStorageFixture.h"
#include "Kanal.h"
#include "Projects.h"
#include "TabulonConfig.h"
#include "UnitsOfMeasure.h"

#include <QtEndian>

using namespace holetest;

namespace
{

class ProjectsTest : public HoleDatabase
{
protected:
  // The base SetUp comes first because the module must exist before it is linked. The module
  // receives plain pointers to fixture members, so they must stay alive while it is used.
  void SetUp() override
  {
    HoleDatabase::SetUp();
    module->HoleAccess.Projects = &world.Projects;
    module->HoleAccess.Config = &config;
    cptParameters.CreateCPTParameters();
    module->HoleAccess.CPTParameters = &cptParameters;
  }

  // Saves a copy of the full sample hole as a new one: HoleID -1 marks it as unsaved, and the save
  // writes the new ID into the object. With layers false it is stored without any layer.
  int hole(int projectID, const QString &name, double x, bool layers)
  {
    auto h = world.FullHole();
    h->HoleID = -1;
    h->ProjectID = projectID;
    h->HoleName()->SetValue(name);
    h->X()->SetFloatValue(x);
    if (!layers)
      while (h->Layers.Count() > 0)
        h->Layers.Delete(0);
    EXPECT_TRUE(module->SaveHoleToDatabase(h.get())) << module->LastSaveError.toStdString();
    return h->HoleID;
  }

  // A test named `name` at X 10, Y 20, Z 1.5 with depth and three channels of three readings.
  std::unique_ptr<TDaneSondowania> cptTest(const QString &name)
  {
    auto test = std::make_unique<TDaneSondowania>();
    test->NewChannel(0)->SetValues({0.02, 0.04, 0.06});
    // The NaN stands between two numbers, so a test can see that a missing reading keeps its place
    // instead of being dropped.
    test->NewChannel(1)->SetValues({1.5, std::nan(""), 2.25});
    test->NewChannel(2)->SetValues({0.01, 0.02, 0.03});
    test->NewChannel(3)->SetValues({7, 8, 9});
    test->GetHeaderField(100)->SetValue(name);
    test->GetHeaderField(208)->SetNativeValue(10);
    test->GetHeaderField(209)->SetNativeValue(20);
    test->GetHeaderField(204)->SetNativeValue(1.5);
    test->FileName = "/data/" + name + ".cpt";
    test->FileDate = QDateTime(QDate(2025, 4, 2), QTime(10, 0), Qt::UTC);
    return test;
  }

  // The vector owns the objects and the caller gets a plain pointer. Growing the vector moves the
  // owners, not the projects, so earlier pointers stay valid. An ID of -1 stands for a project not
  // yet saved.
  TDatabaseProject *project(int id)
  {
    auto p = std::make_unique<TDatabaseProject>(id, nullptr, nullptr, nullptr);
    TDatabaseProject *raw = p.get();
    owned.push_back(std::move(p));
    return raw;
  }

  TTabulonConfig config;
  TPropertyDefinitions cptParameters;
  std::vector<std::unique_ptr<TDatabaseProject>> owned;
};

TEST_P(ProjectsTest, ProjectsListTheirHolesAttachedHolesAndTests)
{
  // With no projects stored, loading leaves an empty group and -1 as the last project.
  module->LoadProjects();
  EXPECT_EQ(world.Projects.DefaultGroup()->Count(), 0);
  EXPECT_EQ(config.LastProjectID, -1);

  TDatabaseProject *first = project(-1);
  first->ProjectName()->SetValue("North");
  ASSERT_TRUE(module->SaveProject(first));
  ASSERT_GT(first->ID, 0);
  TDatabaseProject *second = project(-1);
  second->ProjectName()->SetValue("South");
  second->IsArchive = true;
  ASSERT_TRUE(module->SaveProject(second));

  // B-2 is saved before B-1, yet B-1 is expected first below, so the list follows names and not
  // the order of saving.
  const int b2 = hole(first->ID, "B-2", 5, true);
  const int b1 = hole(first->ID, "B-1", 7, true);
  const int s1 = hole(second->ID, "S-1", 9, false);
  // B-1 belongs to the first project and is attached to the second, so it should appear in north's
  // own tests and in south's foreign ones.
  exec("INSERT INTO Projects_Additional_Holes (ProjectID, HoleID) VALUES (?, ?)", {second->ID, b1});
  exec("INSERT INTO Tests_CPT (ID, ProjectID, Path) VALUES (31, ?, 'a.cpt')", {first->ID});
  exec("INSERT INTO Tests_CPT (ID, ProjectID, Path) VALUES (32, ?, 'b.cpt')", {first->ID});
  // Only test 31 gets a name. Test 32 has no header row and is listed under a name made from its
  // ID, "Test 32".
  exec("INSERT INTO Tests_CPT_Header (CPTTestID, CPTHeaderID, TextValue) VALUES (31, 100, 'CPT-A')");

  module->LoadProjects();
  TDatabaseProjectGroup *group = world.Projects.DefaultGroup();
  ASSERT_EQ(group->Count(), 2);
  TDatabaseProject *north = world.Projects.GetProjectByID(first->ID);
  TDatabaseProject *south = world.Projects.GetProjectByID(second->ID);
  ASSERT_TRUE(north && south);
  EXPECT_EQ(config.LastProjectID, first->ID);
  EXPECT_EQ(north->ProjectName()->Value(), "North");
  // Loading fills the header values but must not mark them as changed.
  EXPECT_FALSE(north->Header.Changed());
  EXPECT_TRUE(south->IsArchive);
  ASSERT_EQ(north->Tests.Count(), 2);
  EXPECT_EQ(north->Tests.Get(0)->HoleName, "B-1");
  EXPECT_EQ(north->Tests.Get(0)->ID, b1);
  EXPECT_EQ(north->Tests.Get(0)->X, 7);
  EXPECT_EQ(north->Tests.Get(0)->StandardsID, (std::vector<int>{1, 2}));
  EXPECT_EQ(north->Tests.Get(1)->ID, b2);
  ASSERT_EQ(south->ForeginTests.Count(), 1);
  EXPECT_EQ(south->ForeginTests.Get(0)->HoleName, "B-1");
  ASSERT_EQ(north->CPTTests.Count(), 2);
  EXPECT_EQ(north->CPTTests.Get(0)->GetHeaderField(100)->Value(), "CPT-A");
  EXPECT_EQ(north->CPTTests.Get(1)->GetHeaderField(100)->Value(), "Test 32");
  // The project list brings the header of a test, not its channel data; LoadCPTTest fetches that.
  EXPECT_FALSE(north->CPTTests.Get(1)->FileLoaded);

  // One project alone reads the same.
  TDatabaseProject *again = project(first->ID);
  ASSERT_TRUE(module->LoadProject(again, first->ID));
  EXPECT_EQ(again->Tests.Count(), 2);
  EXPECT_EQ(again->CPTTests.Count(), 2);

  // A saved hole's new name reaches the lists.
  auto renamed = world.EmptyHole();
  ASSERT_TRUE(module->LoadHoleFromDatabase(renamed.get(), b1, true, false));
  renamed->HoleName()->SetValue("B-1a");
  ASSERT_TRUE(module->SaveHoleToDatabase(renamed.get()));
  // north is not loaded again, so the save itself must have renamed the entry in the list. Its
  // index is looked up because a position is not promised after a rename.
  EXPECT_EQ(north->Tests.Get(north->Tests.IndexOfTest(b1))->HoleName, "B-1a");

  // Lengths: from the highest roof to the deepest floor; a hole without layers keeps its own.
  THoleStatistic withLayers(b2, nullptr, nullptr, nullptr, "B-2"),
      without(s1, nullptr, nullptr, nullptr, "S-1");
  // A marker value: 42 must survive, since a hole without layers has no roof or floor to measure.
  without.HoleLength = 42;
  EXPECT_TRUE(module->GetHolesLength({&withLayers, &without}));
  EXPECT_DOUBLE_EQ(withLayers.HoleLength, 5);
  EXPECT_EQ(without.HoleLength, 42);
  EXPECT_FALSE(module->GetHolesLength({}));

  // A project with only attached holes may go, and its rows go with it.
  EXPECT_FALSE(module->CheckProjectDeletePossibility(north));
  // Moves S-1 to the first project, which leaves the second with just the attached B-1. south was
  // loaded before this change, so the check has to go by the rows in the database.
  exec("UPDATE Holes SET ProjectID = ? WHERE ID = ?", {first->ID, s1});
  // A CPT test does not prevent the deletion; it is removed along with the project.
  exec("INSERT INTO Tests_CPT (ID, ProjectID, Path) VALUES (33, ?, 'c.cpt')", {second->ID});
  EXPECT_TRUE(module->CheckProjectDeletePossibility(south));
  EXPECT_TRUE(module->DeleteProject(south));
  EXPECT_EQ(count("Projects_Additional_Holes"), 0);
  EXPECT_EQ(count("Projects_Header", "ProjectID = ?", {second->ID}), 0);
  EXPECT_EQ(count("Tests_CPT", "ID = 33"), 0);
  // The project is already gone, so deleting it again reports false.
  EXPECT_FALSE(module->DeleteProject(south));
}

TEST_P(ProjectsTest, ACPTTestStoresItsChannelsByteExactAndReadsBack)
{
  TDatabaseProject *north = project(-1);
  ASSERT_TRUE(module->SaveProject(north));
  auto test = cptTest("CPT-1");
  test->GetHeaderField(322)->SetBoolValue(tbTrue);
  // The ticked channels are given out of order, which must not matter.
  ASSERT_TRUE(module->SaveCPTTest(test.get(), north, {2, 1}));
  ASSERT_GE(test->TestID, 1);
  const int id = test->TestID;

  // Depth and the two ticked channels; channel 3 was not ticked.
  EXPECT_EQ(count("Tests_CPT_Data", "CPTTestID = ?", {id}), 3);
  const QByteArray blob =
      single("SELECT Data FROM Tests_CPT_Data WHERE CPTTestID = ? AND CPTParameterID = 1", {id})
          .toByteArray();
  // The block is a 4-byte little-endian count followed by 8-byte doubles: 4 + 3 * 8 = 28 bytes,
  // with 1.5 at offset 4, NaN at 12 and 2.25 at 20. Comparing bytes also covers the NaN, which
  // never equals itself as a number.
  QByteArray expected(4 + 3 * 8, '\0');
  qToLittleEndian<qint32>(3, expected.data());
  const double values[] = {1.5, std::nan(""), 2.25};
  for (int i = 0; i < 3; ++i)
    qToLittleEndian<double>(values[i], expected.data() + 4 + 8 * i);
  EXPECT_EQ(blob.toHex(), expected.toHex());
  EXPECT_EQ(single("SELECT DataCount FROM Tests_CPT WHERE ID = ?", {id}).toInt(), 3);

  // Saving again keeps one row; an empty channel is the count 0.
  test->GetChannel(2)->SetValues({});
  // The object kept its TestID from the first save, so this one replaces the stored rows instead
  // of adding a second test.
  ASSERT_TRUE(module->SaveCPTTest(test.get(), north, {1, 2}));
  EXPECT_EQ(test->TestID, id);
  EXPECT_EQ(count("Tests_CPT"), 1);
  EXPECT_EQ(single("SELECT Data FROM Tests_CPT_Data WHERE CPTTestID = ? AND CPTParameterID = 2", {id})
                .toByteArray()
                .toHex(),
            QByteArray("00000000"));

  // Rows another writer left: a channel nobody defines, NULL numbers and flags.
  exec("INSERT INTO Tests_CPT_Data (CPTTestID, CPTParameterID, Data) VALUES (?, 499, ?)",
       {id, EncodeChannelBlob({1, 2, 3})});
  exec("INSERT INTO Tests_CPT_Header (CPTTestID, CPTHeaderID) VALUES (?, 209)", {id});
  exec("UPDATE Tests_CPT_Header SET BoolValue = NULL WHERE CPTTestID = ? AND CPTHeaderID = 322", {id});
  // Removes the original Y row, which has a number, and leaves the NULL row inserted above as the
  // one to be loaded.
  exec("DELETE FROM Tests_CPT_Header WHERE CPTTestID = ? AND CPTHeaderID = 209 AND FloatValue IS NOT NULL",
       {id});
  TDaneSondowania loaded;
  loaded.TestID = id;
  ASSERT_TRUE(module->LoadCPTTest(&loaded));
  EXPECT_TRUE(loaded.FileLoaded);
  EXPECT_EQ(loaded.Glebokosc()->Values(), (std::vector<double>{0.02, 0.04, 0.06}));
  ASSERT_NE(loaded.GetChannel(1), nullptr);
  EXPECT_EQ(loaded.GetChannel(1)->Get(0), 1.5);
  EXPECT_TRUE(std::isnan(loaded.GetChannel(1)->Get(1)));
  // A stored empty channel exists with no values, whereas channel 3, never stored, is null.
  EXPECT_EQ(loaded.GetChannel(2)->Count(), 0);
  EXPECT_EQ(loaded.GetChannel(3), nullptr);
  // The block itself is valid, but no parameter definition has the number 499, so the channel is
  // skipped.
  EXPECT_EQ(loaded.GetChannel(499), nullptr);
  EXPECT_EQ(loaded.GetHeaderField(100)->Value(), "CPT-1");
  EXPECT_DOUBLE_EQ(loaded.GetHeaderField(204)->NativeValue(), 1.5);
  EXPECT_TRUE(std::isnan(loaded.GetHeaderField(209)->NativeValue()));
  // The flag was saved as true; a NULL must load as unknown, not as false.
  EXPECT_TRUE(loaded.GetHeaderField(322)->BoolValue().IsUnknown());
}

// Z is a depth field: the user may show it in feet while the database keeps metres.
TEST_P(ProjectsTest, CPTHeaderNumbersAreStoredInBaseUnitsWhateverTheyAreShownIn)
{
  // Returns the field inside the test's own header, so the pointer also sees a unit change made
  // later.
  const auto inMetres = [](TDaneSondowania &aTest) {
    THeaderField *z = aTest.GetHeaderField(204);
    z->UnitGroup = UnitGroup(2);
    z->DisplayUnit = UnitGroup(2)->GetUnitDefinition(0);
    return z;
  };
  TDatabaseProject *north = project(-1);
  ASSERT_TRUE(module->SaveProject(north));
  auto shownInFeet = cptTest("CPT-1");
  const THeaderField *z = inMetres(*shownInFeet);
  // 1.5 m is about 4.92 ft, so FloatValue changes while NativeValue stays 1.5. The two assertions
  // prove that storing the shown number by mistake would be noticed below.
  shownInFeet->Header->ApplyDepthUnit(jStopa);
  ASSERT_EQ(z->NativeValue(), 1.5);
  ASSERT_GT(z->FloatValue(), 4.9);
  ASSERT_TRUE(module->SaveCPTTest(shownInFeet.get(), north, {}));
  EXPECT_EQ(single("SELECT FloatValue FROM Tests_CPT_Header WHERE CPTTestID = ? AND CPTHeaderID = 204",
                   {shownInFeet->TestID})
                .toDouble(),
            1.5);

  TDaneSondowania loaded;
  loaded.TestID = shownInFeet->TestID;
  inMetres(loaded);
  ASSERT_TRUE(module->LoadCPTTest(&loaded));
  EXPECT_DOUBLE_EQ(loaded.GetHeaderField(204)->FloatValue(), 1.5);

  auto shownInMetres = cptTest("CPT-1");
  inMetres(*shownInMetres);
  // The same test is found whether the candidate shows Z in metres or in feet, because the
  // comparison uses base units.
  EXPECT_TRUE(module->CPTTestExists(shownInMetres.get(), north));
  shownInFeet->GetHeaderField(100)->SetValue("CPT-1");
  EXPECT_TRUE(module->CPTTestExists(shownInFeet.get(), north));
}

TEST_P(ProjectsTest, DuplicatesAndLinkedTestsAreFound)
{
  TDatabaseProject *north = project(-1);
  ASSERT_TRUE(module->SaveProject(north));
  auto stored = cptTest("CPT-1");
  ASSERT_TRUE(module->SaveCPTTest(stored.get(), north, {}));
  auto noZ = cptTest("CPT-2");
  ASSERT_TRUE(module->SaveCPTTest(noZ.get(), north, {}));
  // Without this row the stored CPT-2 has no elevation, although the object saved had 1.5.
  exec("DELETE FROM Tests_CPT_Header WHERE CPTTestID = ? AND CPTHeaderID = 204", {noZ->TestID});

  auto candidate = cptTest("cpt-1");
  // The name differs in case and X by 1e-11, which is 1e-12 of its value; both still count as the
  // same test. A difference of 0.001 does not.
  candidate->GetHeaderField(208)->SetNativeValue(10 + 1e-11);
  EXPECT_TRUE(module->CPTTestExists(candidate.get(), north));
  candidate->GetHeaderField(208)->SetNativeValue(10.001);
  EXPECT_FALSE(module->CPTTestExists(candidate.get(), north));
  auto second = cptTest("CPT-2");
  // The candidate has Z 1.5 and the stored test has none: one missing value does not match a
  // present one.
  EXPECT_FALSE(module->CPTTestExists(second.get(), north));
  // A file without Z, as the stored test: two missing elevations are equal.
  second->GetHeaderField(204)->SetNativeValue(std::nan(""));
  EXPECT_TRUE(module->CPTTestExists(second.get(), north));
  EXPECT_FALSE(module->CPTTestExists(nullptr, north));

  // Two holes of the project use the first test.
  world.Projects.AddToDefault(std::make_unique<TDatabaseProject>(north->ID, nullptr, nullptr, nullptr));
  module->HoleAccess.Projects = &world.Projects;
  // The list owns this project, which is separate from north although both carry the same ID.
  TDatabaseProject *listed = world.Projects.GetProjectByID(north->ID);
  ASSERT_TRUE(module->LoadProject(listed, north->ID));
  for (const char *name : {"B-1", "B-2"}) {
    auto h = world.FullHole();
    h->HoleID = -1;
    h->ProjectID = north->ID;
    h->HoleName()->SetValue(name);
    h->CPTTests.Add(listed->CPTTests.GetTestByID(stored->TestID));
    ASSERT_TRUE(module->SaveHoleToDatabase(h.get()));
    if (QString(name) == "B-2") {
      auto loaded = world.EmptyHole();
      ASSERT_TRUE(module->LoadHoleFromDatabase(loaded.get(), h->HoleID, false, true));
      ASSERT_EQ(loaded->CPTTests.Count(), 1);
      EXPECT_TRUE(loaded->CPTTests.Get(0)->FileLoaded);
      // Count() gives the number of readings: three depths, although no channel was ticked when
      // the test was saved.
      EXPECT_EQ(loaded->CPTTests.Get(0)->Count(), 3);
    }
  }
  // The old entry must vanish, which shows that the call clears the list before adding hole names.
  QStringList holes{"stale"};
  EXPECT_FALSE(module->CanDeleteCPTTest(stored->TestID, north, &holes));
  EXPECT_EQ(holes, (QStringList{"B-1", "B-2"}));
  EXPECT_TRUE(module->CanDeleteCPTTest(noZ->TestID, north, &holes));
  EXPECT_TRUE(module->DeleteCPTTest(noZ->TestID));
  EXPECT_EQ(count("Tests_CPT_Data", "CPTTestID = ?", {noZ->TestID}), 0);
  EXPECT_EQ(count("Tests_CPT_Header", "CPTTestID = ?", {noZ->TestID}), 0);
}

// Channel 0 is sound, channel 1 claims -1 values, and channel 2 claims 1000, which would need 8000
// bytes where 16 follow. Loading still succeeds with the sound channel and leaves the damaged ones
// out.
TEST_P(ProjectsTest, DamagedChannelBlocksGiveAMessageAndNoValues)
{
  exec("INSERT INTO Projects (ID, Archive) VALUES (1, ?)", {false});
  exec("INSERT INTO Tests_CPT (ID, ProjectID) VALUES (5, 1)");
  QByteArray negative(4 + 16, '\0');
  qToLittleEndian<qint32>(-1, negative.data());
  QByteArray tooMany(4 + 16, '\0');
  qToLittleEndian<qint32>(1000, tooMany.data());
  exec("INSERT INTO Tests_CPT_Data (CPTTestID, CPTParameterID, Data) VALUES (5, 0, ?)",
       {EncodeChannelBlob({1, 2})});
  exec("INSERT INTO Tests_CPT_Data (CPTTestID, CPTParameterID, Data) VALUES (5, 1, ?)", {negative});
  exec("INSERT INTO Tests_CPT_Data (CPTTestID, CPTParameterID, Data) VALUES (5, 2, ?)", {tooMany});
  TDaneSondowania test;
  test.TestID = 5;
  EXPECT_TRUE(module->LoadCPTTest(&test));
  // Two readings, taken from the intact depth channel.
  EXPECT_EQ(test.Count(), 2);
  EXPECT_EQ(test.GetChannel(1), nullptr);
  EXPECT_EQ(test.GetChannel(2), nullptr);
  ASSERT_FALSE(interaction.shown.empty());
  // Both damaged channels must be named in the one last message, not spread over several.
  const QString message = interaction.shown.back().text;
  EXPECT_TRUE(message.contains("Channel 1") && message.contains("negative")) << message.toStdString();
  EXPECT_TRUE(message.contains("Channel 2") && message.contains("1000")) << message.toStdString();
}

INSTANTIATE_ON_BOTH_BACKENDS(ProjectsTest);

TEST(ChannelBlobTest, DecodingNeverReadsPastTheBlock)
{
  // A valid block needs at least the 4 count bytes. Cutting two values to 11 bytes leaves less
  // than the 20 required. ffffffff reads as -1, and ffffff7f as 2147483647, whose size in bytes
  // would overflow 32-bit arithmetic. Bytes after the counted values are ignored.
  struct Case {
    QByteArray blob;
    bool ok;
    std::size_t values;
  } cases[] = {
      {QByteArray(), false, 0},
      {QByteArray(3, '\0'), false, 0},
      {QByteArray::fromHex("00000000"), true, 0},
      {EncodeChannelBlob({1.5, -2}), true, 2},
      {EncodeChannelBlob({1.5, -2}).left(11), false, 0},
      {QByteArray::fromHex("ffffffff") + QByteArray(8, '\0'), false, 0},
      {QByteArray::fromHex("ffffff7f"), false, 0},
      {EncodeChannelBlob({1}) + "trailing", true, 1},
  };
  for (const Case &c : cases) {
    // Starts with a value in it, so a failed decoding must also empty the vector to reach the
    // expected size 0.
    std::vector<double> values{99};
    QString error;
    EXPECT_EQ(DecodeChannelBlob(c.blob, values, error), c.ok) << c.blob.toHex().toStdString();
    EXPECT_EQ(values.size(), c.values);
    // The error text is set exactly when decoding fails, so callers may rely on either sign.
    EXPECT_EQ(error.isEmpty(), c.ok);
  }
  std::vector<double> back;
  QString error;
  ASSERT_TRUE(DecodeChannelBlob(EncodeChannelBlob({1.5, -2}), back, error));
  EXPECT_EQ(back, (std::vector<double>{1.5, -2}));
}

} // namespace
