// Importing test files into a project: what is read, when the user is asked about a duplicate,
// which channels the choice offers and remembers, and what the database holds afterwards.
#include "CPTTestImport.h"
#include "../../db/access/HoleStorageFixture.h"

#include "CPTBlob.h"
#include "CPT_CFG.h"
#include "DaneSondowaniaInOut.h"
#include "Kanal.h"
#include "Projects.h"
#include "TabulonConfig.h"
#include "TestFileLoader.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include "TestData.h"

using namespace holetest;

namespace
{

// Imports test files into a stored project on either database backend and compares the result
// code, the messages the scripted user received and the rows left in the tables. A GEF sample is
// first rewritten in the program's own format; a callback then takes the place of the channel
// dialog, ticking channels and accepting. What was stored is read back by SQL or into a fresh test
// object, so the objects used for the import cannot hide a fault in storage. The channel table is
// shared through a static pointer, which must be set before a file is written or read.
class CPTTestImportTest : public HoleDatabase
{
protected:
  void SetUp() override
  {
    // The base set-up comes first, because the lines below already use the module.
    HoleDatabase::SetUp();
    // The channel table the test files are written and read with, as the program installs it.
    TDaneSondowaniaInOut::SetSettings(&cptSettings);
    // The module gets the addresses of fixture members, so the configuration a test passes to the
    // import is the same object the module sees.
    module->HoleAccess.Config = &config;
    cptParameters.CreateCPTParameters();
    module->HoleAccess.CPTParameters = &cptParameters;
    ASSERT_TRUE(dir.isValid());
    // The project is saved before any import, because the rows of Tests_CPT refer to it by its ID.
    project = std::make_unique<TDatabaseProject>(-1, nullptr, nullptr, nullptr);
    project->ProjectName()->SetValue("North");
    ASSERT_TRUE(module->SaveProject(project.get()));
  }

  void TearDown() override
  {
    // The static pointer would otherwise still point to cptSettings after the fixture is
    // destroyed.
    TDaneSondowaniaInOut::SetSettings(nullptr);
    HoleDatabase::TearDown();
  }

  // The GEF file of tests/data/real written as the program's own test file.
  QString ownFileFromGef(const QString &gef, const QString &name)
  {
    // This helper returns a value, and gtest's fatal ASSERT macros work only in functions
    // returning void. It therefore uses EXPECT: a failed conversion is reported, but the path is
    // still returned.
    TDaneSondowania test;
    QString folder;
    EXPECT_TRUE(
        LoadTestFile(test, ffNone, testData(u"/real/gef/") + gef, false, folder));
    const QString path = dir.filePath(name);
    EXPECT_TRUE(TDaneSondowaniaInOut::SaveToFile(path, &test));
    return path;
  }

  // Ticks the given channels and presses OK.
  static TChooseCPTChannels tick(std::vector<int> channels)
  {
    // The channels are captured by value, since the callback runs after tick() has returned.
    return [channels](TCPTChannelChoice &choice) {
      for (int channel : channels)
        choice.SetChecked(choice.IndexOfChannel(channel), true);
      // Accept() has the last word: with nothing ticked it shows a message and returns false,
      // which the import takes as no choice made.
      return choice.Accept();
    };
  }

  // Reads the table directly instead of loading the test. Sorting by parameter makes the result
  // independent of the order of ticking: tick({2, 1}) is compared with {0, 1, 2}.
  std::vector<int> storedChannels(int testID)
  {
    std::vector<int> out;
    QSqlQuery q(db);
    q.prepare("SELECT CPTParameterID FROM Tests_CPT_Data WHERE CPTTestID = ? ORDER BY CPTParameterID");
    q.addBindValue(testID);
    EXPECT_TRUE(q.exec());
    while (q.next())
      out.push_back(q.value(0).toInt());
    return out;
  }

  QTemporaryDir dir;
  TCPT_CFG cptSettings{nullptr};
  TTabulonConfig config;
  TPropertyDefinitions cptParameters;
  std::unique_ptr<TDatabaseProject> project;
};

TEST_P(CPTTestImportTest, AnImportedTestStoresTheChosenChannelsByteEqualAndLoadsBack)
{
  const QString file = ownFileFromGef("cpt.gef", "north.xcpd");
  TDaneSondowania original;
  ASSERT_TRUE(ReadCPTTestFile(file, &original))
      << (interaction.shown.empty() ? std::string() : interaction.shown.back().text.toStdString());
  // The sample must really hold both channels, as they are ticked and dereferenced below.
  ASSERT_TRUE(original.GetChannel(1) && original.GetChannel(2));

  TDaneSondowania *imported = nullptr;
  ASSERT_EQ(ImportCPTTestFile(*module, *project, file, config, tick({2, 1}), &imported),
            TCPTImportResult::Imported);
  ASSERT_NE(imported, nullptr);
  EXPECT_EQ(project->CPTTests.Count(), 1);
  EXPECT_EQ(project->CPTTests.Get(0), imported);
  EXPECT_EQ(storedChannels(imported->TestID), (std::vector<int>{0, 1, 2})) << "depth always goes with them";
  EXPECT_EQ(single("SELECT Path FROM Tests_CPT WHERE ID = ?", {imported->TestID}).toString(), file);

  TDaneSondowania loaded;
  // The ID is all the load is given; the readings must come from the database.
  loaded.TestID = imported->TestID;
  ASSERT_TRUE(module->LoadCPTTest(&loaded));
  for (int channel : {0, 1, 2}) {
    // The comparison uses the encoded form of the readings, so a difference in a single bit counts
    // where a tolerance would let it pass.
    ASSERT_NE(loaded.GetChannel(channel), nullptr) << channel;
    EXPECT_EQ(EncodeChannelBlob(loaded.GetChannel(channel)->Values()),
              EncodeChannelBlob(original.GetChannel(channel)->Values()))
        << "channel " << channel;
  }
  EXPECT_EQ(loaded.GetChannel(3), nullptr) << "an unticked channel is not stored";
  EXPECT_TRUE(interaction.shown.empty());
}

TEST_P(CPTTestImportTest, TheSameNameInAnotherCaseAndCoordinatesAsksBeforeImportingAgain)
{
  // Once with the file's coordinates, once with none: two missing coordinates count as equal.
  for (bool withCoordinates : {true, false}) {
    SCOPED_TRACE(withCoordinates ? "coordinates" : "no coordinates");
    const QString first = ownFileFromGef("cpt.gef", "a.xcpd");
    TDaneSondowania test;
    ASSERT_TRUE(ReadCPTTestFile(first, &test));
    test.GetHeaderField(100)->SetValue("Probe-7");
    // NaN stands for a missing number. The loop after it proves that the three fields then read as
    // empty text, so the second pass really has no coordinates.
    if (!withCoordinates)
      for (int id : {208, 209, 204})
        test.GetHeaderField(id)->SetNativeValue(std::nan(""));
    for (int id : {208, 209, 204})
      ASSERT_EQ(test.GetHeaderField(id)->AsString().isEmpty(), !withCoordinates) << id;
    ASSERT_TRUE(TDaneSondowaniaInOut::SaveToFile(first, &test));
    // The second file differs from the first only in the case of its name, so a question can only
    // come from a comparison that ignores case.
    test.GetHeaderField(100)->SetValue("PROBE-7");
    const QString second = dir.filePath("b.xcpd");
    ASSERT_TRUE(TDaneSondowaniaInOut::SaveToFile(second, &test));

    // The second pass would otherwise start with the tests of the first and its counts would be
    // wrong. DeleteCPTTest takes only an ID, and the project's list is emptied separately; index 0
    // stays right because the list shrinks.
    while (project->CPTTests.Count() > 0) {
      ASSERT_TRUE(module->DeleteCPTTest(project->CPTTests.Get(0)->TestID));
      project->CPTTests.Delete(0);
    }
    ASSERT_EQ(ImportCPTTestFile(*module, *project, first, config, tick({1})), TCPTImportResult::Imported);
    interaction.shown.clear();
    // Answers must be queued before the call that asks. After No, the list and the table both
    // still hold one test.
    interaction.queueAnswer(ui::No);
    EXPECT_EQ(ImportCPTTestFile(*module, *project, second, config, tick({1})),
              TCPTImportResult::DuplicateDeclined);
    ASSERT_EQ(interaction.shown.size(), 1u);
    EXPECT_EQ(interaction.shown[0].text,
              "Test with the same name and coordinates already exists in database. "
              "Do you want to import it anyway?");
    EXPECT_EQ(project->CPTTests.Count(), 1);
    EXPECT_EQ(count("Tests_CPT", "ProjectID = ?", {project->ID}), 1);

    interaction.queueAnswer(ui::Yes);
    EXPECT_EQ(ImportCPTTestFile(*module, *project, second, config, tick({1})), TCPTImportResult::Imported);
    EXPECT_EQ(count("Tests_CPT", "ProjectID = ?", {project->ID}), 2);
  }
}

TEST_P(CPTTestImportTest, AFileThatIsNotAnOwnTestFileGivesTheReadersMessageAndStoresNothing)
{
  const QString damaged = dir.filePath("damaged.xcpd");
  QFile f(damaged);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("<CPDDataFile><broken");
  f.close();
  const QString gef = dir.filePath("cpt.gef");
  ASSERT_TRUE(QFile::copy(testData(u"/real/gef/cpt.gef"), gef));

  // Three ways to fail: XML cut off in the middle, a sound file of another format, and no file at
  // all. Each must give exactly one message naming the file.
  for (const QString &file : {damaged, gef, dir.filePath("missing.xcpd")}) {
    SCOPED_TRACE(file.toStdString());
    interaction.shown.clear();
    bool asked = false;
    EXPECT_EQ(ImportCPTTestFile(*module, *project, file, config,
                                [&](TCPTChannelChoice &) {
                                  asked = true;
                                  return true;
                                }),
              TCPTImportResult::ReadFailed);
    // The reading comes before the choice, so a file that cannot be read must never bring up the
    // channel dialog.
    EXPECT_FALSE(asked);
    ASSERT_EQ(interaction.shown.size(), 1u);
    EXPECT_TRUE(interaction.shown[0].text.contains(QFileInfo(file).fileName()))
        << interaction.shown[0].text.toStdString();
  }
  EXPECT_EQ(count("Tests_CPT"), 0);
  EXPECT_EQ(project->CPTTests.Count(), 0);
}

TEST_P(CPTTestImportTest, ChannelsWithoutDefinitionAreDisabledNeverTickedAndNeverStored)
{
  TDaneSondowania test;
  test.NewChannel(0)->SetValues({0.1, 0.2});
  test.NewChannel(1)->SetValues({1, 2});
  test.NewChannel(2)->SetValues({3, 4});
  // The test rests on 499 having no definition; should one be added, this line says so.
  ASSERT_EQ(cptParameters.GetPropertyByID(499), nullptr);
  test.NewChannel(499)->SetValues({5, 6});

  TCPTChannelChoice choice(test, &cptParameters, config);
  // Four channels less the depth leave three entries: index 0 is channel 1, index 1 is channel 2
  // and index 2 is channel 499. SetChecked takes such an index, not a channel number.
  ASSERT_EQ(choice.Entries().size(), 3u) << "depth is not listed";
  const auto &foreign = choice.Entries()[2];
  EXPECT_EQ(foreign.Caption, "Channel 499");
  EXPECT_FALSE(foreign.Enabled);
  EXPECT_TRUE(choice.Entries()[0].Caption.startsWith("[1] "));
  EXPECT_TRUE(choice.Entries()[0].Enabled);

  choice.SelectAllAvailable();
  // Ticking the disabled entry directly must have no effect either; the rule is kept by the choice
  // itself and not left to the dialog.
  choice.SetChecked(2, true);
  EXPECT_EQ(choice.CheckedChannels(), (std::vector<int>{1, 2}));
  EXPECT_FALSE(choice.Entries()[2].Checked);

  std::vector<int> channels;
  ASSERT_TRUE(SelectCPTChannelsToImport(&test, channels, &cptParameters, config, [](TCPTChannelChoice &c) {
    c.SelectAllAvailable();
    return c.Accept();
  }));
  // The depth is not in the returned list, although the import stores it with the chosen channels.
  EXPECT_EQ(channels, (std::vector<int>{1, 2}));
}

TEST_P(CPTTestImportTest, ChannelSetsAreChosenSavedRenamedDeletedAndTheAcceptedOneRemembered)
{
  TDaneSondowania test;
  for (int channel : {0, 1, 2, 3, 4, 6})
    test.NewChannel(channel)->SetValues({1, 2});
  EXPECT_EQ(config.LastSelectedCPTList, "");

  TCPTChannelChoice choice(test, &cptParameters, config);
  EXPECT_EQ(choice.SetNames(), QStringList{"Basic channels"});
  // A set can be selected while nothing is ticked: its ticks are applied only by SelectSet().
  EXPECT_EQ(choice.SelectedSet(), 0);
  EXPECT_TRUE(choice.CheckedChannels().empty()) << "opening ticks nothing";

  interaction.shown.clear();
  EXPECT_FALSE(choice.Accept());
  ASSERT_EQ(interaction.shown.size(), 1u);
  EXPECT_EQ(interaction.shown[0].text, "Select any channel to import");

  // The set holds 1, 2, 3, 6 and 15, and the test offers 1, 2, 3, 4 and 6; the ticks are what both
  // have, 1, 2, 3 and 6.
  choice.SelectSet(0);
  EXPECT_EQ(choice.CheckedChannels(), (std::vector<int>{1, 2, 3, 6})) << "15 is not in the test";

  // "Sa": the ticks under a new name; empty and used names are refused with their messages.
  choice.SetChecked(choice.IndexOfChannel(6), false);
  // With 6 taken out and 4 put in, the ticks are now 1, 2, 3 and 4, which is what the new set must
  // hold.
  choice.SetChecked(choice.IndexOfChannel(4), true);
  // Stands in for the prompt for a name: it fills in the text and returns whether OK was pressed.
  auto answer = [](QString text, bool ok = true) {
    return [text, ok](QString &name) {
      name = text;
      return ok;
    };
  };
  interaction.shown.clear();
  // Three refusals but two messages: a name of blanks counts as empty, a used name is found
  // whatever its case, and a cancelled prompt stays silent.
  EXPECT_FALSE(choice.SaveSetAs(answer("  ")));
  EXPECT_FALSE(choice.SaveSetAs(answer("basic CHANNELS")));
  EXPECT_FALSE(choice.SaveSetAs(answer("Mine", false)));
  ASSERT_EQ(interaction.shown.size(), 2u);
  EXPECT_EQ(interaction.shown[0].text, "Selection set name cannot be empty");
  EXPECT_EQ(interaction.shown[1].text, "Selection set named basic CHANNELS already exists");
  ASSERT_TRUE(choice.SaveSetAs(answer("Mine")));
  EXPECT_EQ(choice.SetNames(), (QStringList{"Basic channels", "Mine"}));
  EXPECT_EQ(choice.SelectedSet(), 1);
  EXPECT_EQ(config.CPTImportSelecionSets.GetByName("Mine")->Items(), (std::vector<int>{1, 2, 3, 4}));
  // Saving under a new name leaves the first set as it was, including channel 15, which this test
  // does not have.
  EXPECT_EQ(config.CPTImportSelecionSets.GetByName("Basic channels")->Items(),
            (std::vector<int>{1, 2, 3, 6, 15}));

  // "S" overwrites the selected set without asking.
  choice.SetChecked(choice.IndexOfChannel(1), false);
  // The callback would cancel if it were called, so the true result shows that no name was asked
  // for.
  EXPECT_TRUE(choice.SaveSet(answer("never asked", false)));
  EXPECT_EQ(config.CPTImportSelecionSets.GetByName("Mine")->Items(), (std::vector<int>{2, 3, 4}));

  ASSERT_TRUE(choice.Accept());
  EXPECT_EQ(config.LastSelectedCPTList, "Mine");
  // A second choice on the same configuration stands for the next opening of the dialog.
  TCPTChannelChoice next(test, &cptParameters, config);
  EXPECT_EQ(next.SelectedSet(), 1) << "the accepted set is selected next time";

  // "D" asks first; No keeps the set.
  interaction.queueAnswer(ui::No);
  EXPECT_FALSE(next.DeleteSelectedSet());
  EXPECT_EQ(config.CPTImportSelecionSets.Count(), 2);
  interaction.queueAnswer(ui::Yes);
  EXPECT_TRUE(next.DeleteSelectedSet());
  EXPECT_EQ(next.SetNames(), QStringList{"Basic channels"});
  // -1 means that no set is selected; after a deletion the choice does not move on to a remaining
  // set.
  EXPECT_EQ(next.SelectedSet(), -1);
  EXPECT_FALSE(next.DeleteSelectedSet()) << "nothing selected, nothing deleted";

  // With no set selected "S" asks for a name.
  next.SelectAllAvailable();
  EXPECT_TRUE(next.SaveSet(answer("All")));
  EXPECT_EQ(config.CPTImportSelecionSets.GetByName("All")->Items(), (std::vector<int>{1, 2, 3, 4, 6}));
}

TEST_P(CPTTestImportTest, EmptyTestsAndCancelledChoicesStoreNothingAndAReloadReadsTheFileAgain)
{
  TDaneSondowania empty;
  // The 7 is a marker: both calls fail and must leave the caller's list untouched. Together they
  // show a single message.
  std::vector<int> channels{7};
  interaction.shown.clear();
  EXPECT_FALSE(SelectCPTChannelsToImport(&empty, channels, &cptParameters, config, tick({1})));
  EXPECT_FALSE(SelectCPTChannelsToImport(nullptr, channels, &cptParameters, config, tick({1})));
  ASSERT_EQ(interaction.shown.size(), 1u);
  EXPECT_EQ(interaction.shown[0].text, "CPT test is empty");
  EXPECT_EQ(channels, std::vector<int>{7});

  const QString file = ownFileFromGef("cpt.gef", "c.xcpd");
  EXPECT_EQ(ImportCPTTestFile(*module, *project, file, config, [](TCPTChannelChoice &) { return false; }),
            TCPTImportResult::Cancelled);
  EXPECT_EQ(count("Tests_CPT"), 0);

  TDaneSondowania *test = nullptr;
  ASSERT_EQ(ImportCPTTestFile(*module, *project, file, config, tick({1}), &test), TCPTImportResult::Imported);
  // Kept to prove that the reload below updates the same row instead of adding a new test.
  const int id = test->TestID;
  EXPECT_EQ(storedChannels(id), (std::vector<int>{0, 1}));

  // The file changed: a reload with another choice stores the new readings under the same test.
  TDaneSondowania changed;
  ASSERT_TRUE(ReadCPTTestFile(file, &changed));
  // One reading is changed in a copy and written back, so the number of values still matches the
  // other channels. 123.5 is the mark looked for after the reload.
  std::vector<double> values = changed.GetChannel(1)->Values();
  values[0] = 123.5;
  changed.GetChannel(1)->SetValues(std::move(values));
  ASSERT_TRUE(TDaneSondowaniaInOut::SaveToFile(file, &changed));
  // The second choice replaces the first: channel 1 alone was stored before, now 1 and 2 with the
  // depth.
  ASSERT_EQ(ReloadCPTTest(*module, *project, *test, config, tick({1, 2})), TCPTImportResult::Imported);
  EXPECT_EQ(test->TestID, id);
  EXPECT_TRUE(test->FileLoaded);
  EXPECT_EQ(storedChannels(id), (std::vector<int>{0, 1, 2}));
  TDaneSondowania loaded;
  loaded.TestID = id;
  ASSERT_TRUE(module->LoadCPTTest(&loaded));
  EXPECT_DOUBLE_EQ(loaded.GetChannel(1)->Get(0), 123.5);

  // A cancelled reload leaves the stored test and marks it not loaded.
  EXPECT_EQ(ReloadCPTTest(*module, *project, *test, config, [](TCPTChannelChoice &) { return false; }),
            TCPTImportResult::Cancelled);
  EXPECT_FALSE(test->FileLoaded);
  EXPECT_EQ(storedChannels(id), (std::vector<int>{0, 1, 2}));
}

TEST_P(CPTTestImportTest, ATestInUseIsNotDeletedAndAHoleTakesATestOnlyOnce)
{
  const QString file = ownFileFromGef("cpt.gef", "d.xcpd");
  TDaneSondowania *test = nullptr;
  ASSERT_EQ(ImportCPTTestFile(*module, *project, file, config, tick({1}), &test), TCPTImportResult::Imported);
  EXPECT_EQ(CPTTestFileState(*test), TCPTFileState::Same);

  // A stored hole of the project refers to it.
  auto hole = world.FullHole();
  hole->HoleID = -1;
  hole->ProjectID = project->ID;
  hole->HoleName()->SetValue("B-1");
  interaction.shown.clear();
  // Four calls, three messages: the refused ones each explain themselves, while the successful one
  // is silent. The hole still holds one test after the repeated attempt.
  EXPECT_FALSE(AddCPTTestToHole(*hole, nullptr));
  EXPECT_FALSE(AddCPTTestToHole(*hole, test, false));
  ASSERT_TRUE(AddCPTTestToHole(*hole, test));
  EXPECT_FALSE(AddCPTTestToHole(*hole, test));
  ASSERT_EQ(interaction.shown.size(), 3u);
  EXPECT_EQ(interaction.shown[0].text, "Selected CPT test is incomplete or wrong");
  EXPECT_EQ(interaction.shown[1].text, "Select any CPT test");
  EXPECT_EQ(interaction.shown[2].text, "Selected test already is included in hole");
  EXPECT_EQ(hole->CPTTests.Count(), 1);
  // The reference must be in the database, because the deletion below is given no callback for
  // open holes and can learn of this hole only from there.
  ASSERT_TRUE(module->SaveHoleToDatabase(hole.get())) << module->LastSaveError.toStdString();

  interaction.shown.clear();
  EXPECT_FALSE(DeleteProjectCPTTest(*module, *project, test, nullptr));
  ASSERT_EQ(interaction.shown.size(), 1u);
  EXPECT_EQ(interaction.shown[0].text, "Cannot delete this test because is in use in holes:\nB-1");

  // Removes the stored reference, so that only the open holes can stop the next deletion.
  exec("DELETE FROM Hole_CPTTests");
  // An open hole editor holds it.
  auto openHoles = [](int, QStringList &holes) {
    // The callback adds the names of the holes that hold the test and returns true; the names then
    // appear in the message, one on each line.
    holes << "B-2"
          << "B-3";
    return true;
  };
  interaction.shown.clear();
  EXPECT_FALSE(DeleteProjectCPTTest(*module, *project, test, openHoles));
  ASSERT_EQ(interaction.shown.size(), 1u);
  EXPECT_EQ(interaction.shown[0].text,
            "Cannot delete this test because is in use in opened holes:\nB-2\nB-3");

  // Copied now, because the test leaves the project when it is deleted and its pointer should not
  // be used after that.
  const int id = test->TestID;
  interaction.shown.clear();
  interaction.queueAnswer(ui::No);
  EXPECT_FALSE(DeleteProjectCPTTest(*module, *project, test, nullptr));
  EXPECT_TRUE(interaction.shown[0].text.startsWith("You are going to delete test \""));
  EXPECT_EQ(count("Tests_CPT", "ID = ?", {id}), 1);
  interaction.queueAnswer(ui::Yes);
  EXPECT_TRUE(DeleteProjectCPTTest(*module, *project, test, nullptr));
  EXPECT_EQ(count("Tests_CPT", "ID = ?", {id}), 0);
  EXPECT_EQ(project->CPTTests.Count(), 0);
}

TEST_P(CPTTestImportTest, AConnectionLostDuringTheSaveStoresNothingAndNamesTheFile)
{
  const QString kept = ownFileFromGef("cpt.gef", "kept.xcpd");
  // This import must come before the fault is set up. The kept test later shows that the failed
  // save removed nothing that was already there.
  ASSERT_EQ(ImportCPTTestFile(*module, *project, kept, config, tick({1})), TCPTImportResult::Imported);
  const int keptID = project->CPTTests.Get(0)->TestID;
  const QString file = ownFileFromGef("cpt.gef", "lost.xcpd");
  TDaneSondowania other;
  ASSERT_TRUE(ReadCPTTestFile(file, &other));
  // Both files come from the same sample; without a new name the second would raise the duplicate
  // question instead of reaching the save.
  other.GetHeaderField(100)->SetValue("Probe-8");
  ASSERT_TRUE(TDaneSondowaniaInOut::SaveToFile(file, &other));
  // On PostgreSQL pg_backend_pid() is the session doing the insert, so only the module's
  // connection is cut and the test's own can still clean up. On SQLite, BEGIN IMMEDIATE takes the
  // write lock but lets others read, so the import gets as far as its save.
  if (pg()) {
    // The server drops the session between the test's row and its channels.
    exec("CREATE FUNCTION drop_session() RETURNS trigger AS $$ BEGIN "
         "PERFORM pg_terminate_backend(pg_backend_pid()); RETURN NEW; END $$ LANGUAGE plpgsql");
    exec("CREATE TRIGGER drop_session BEFORE INSERT ON Tests_CPT_Data FOR EACH ROW "
         "EXECUTE FUNCTION drop_session()");
  } else {
    // Another writer holds the file past the busy timeout.
    exec("BEGIN IMMEDIATE");
  }
  interaction.shown.clear();
  TDaneSondowania *imported = nullptr;
  EXPECT_EQ(ImportCPTTestFile(*module, *project, file, config, tick({1, 2}), &imported),
            TCPTImportResult::StoreFailed);
  EXPECT_EQ(imported, nullptr);
  ASSERT_EQ(interaction.shown.size(), 1u) << "no duplicate question";
  // The message has two parts: an opening that names the file, and the module's own reason as its
  // end.
  const QString message = interaction.shown.back().text;
  EXPECT_TRUE(message.startsWith("CPT test from file " + file + " was not saved: ")) << message.toStdString();
  const QString reason = module->LastSaveError;
  expectLostConnectionReason(reason);
  EXPECT_TRUE(message.endsWith(reason)) << message.toStdString();
  ASSERT_EQ(project->CPTTests.Count(), 1);
  EXPECT_EQ(project->CPTTests.Get(0)->TestID, keptID);

  // The fault is removed before the counts and the second attempt; the trigger would otherwise cut
  // the next connection as well.
  if (pg()) {
    exec("DROP TRIGGER drop_session ON Tests_CPT_Data");
    exec("DROP FUNCTION drop_session()");
  } else {
    exec("ROLLBACK");
  }
  EXPECT_EQ(count("Tests_CPT"), 1);
  // The test's header and channel rows are counted besides its main row, since a save broken off
  // midway could leave any of them behind.
  EXPECT_EQ(count("Tests_CPT_Header", "CPTTestID <> ?", {keptID}), 0);
  EXPECT_EQ(count("Tests_CPT_Data", "CPTTestID <> ?", {keptID}), 0);

  // Once the server is back the same file is stored whole.
  if (pg())
    ASSERT_TRUE(module->OpenDatabase());
  // The same file and the same choice must now succeed, without a trace of the failed attempt in
  // the way.
  ASSERT_EQ(ImportCPTTestFile(*module, *project, file, config, tick({1, 2}), &imported),
            TCPTImportResult::Imported)
      << module->LastSaveError.toStdString();
  EXPECT_EQ(storedChannels(imported->TestID), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(project->CPTTests.Count(), 2);
}

TEST(CPTTestFileStateTest, TheFileDateAgainstTheStoredOneAndAMovedFile)
{
  QTemporaryDir dir;
  const QString path = dir.filePath("t.xcpd");
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("x");
  f.close();
  TDaneSondowania test;
  test.FileName = path;
  // The time is read back from the file system and not taken from the clock, so the first
  // comparison is exact.
  const QDateTime modified = QFileInfo(path).lastModified();
  test.FileDate = modified;
  EXPECT_EQ(CPTTestFileState(test), TCPTFileState::Same);
  // The state describes the file against the stored date: a stored date 60 seconds earlier makes
  // the file newer, one 60 seconds later makes it older.
  test.FileDate = modified.addSecs(-60);
  EXPECT_EQ(CPTTestFileState(test), TCPTFileState::Newer);
  test.FileDate = modified.addSecs(60);
  EXPECT_EQ(CPTTestFileState(test), TCPTFileState::Older);
  test.FileDate = QDateTime();
  EXPECT_EQ(CPTTestFileState(test), TCPTFileState::Older) << "a date that cannot be read";
  // The stored date is still invalid here, so a missing file is reported before any date is
  // compared.
  test.FileName = dir.filePath("moved.xcpd");
  EXPECT_EQ(CPTTestFileState(test), TCPTFileState::Missing);
}

// The TEST_P cases run once for each backend; the file state test above is a plain TEST and needs
// no database.
INSTANTIATE_ON_BOTH_BACKENDS(CPTTestImportTest);

} // namespace
