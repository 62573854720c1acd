/*
 * Checks that holes and headers survive the trip to the database and back, on both backends. The
 * usual path is to build a hole, save it through the module, load it into an empty one and compare
 * the two as text, while direct SQL on the fixture's own connection confirms what the rows hold.
 * Other tests put rows in by hand, or use the hooks OnSaveStep and OnLoadStep to step into the
 * middle of a save or a load. A save fills in the IDs of the objects it stores, and later saves of
 * the same hole rely on them to find the rows.
 */
#include "HoleSql.h"
#include "HoleStorageFixture.h"
#include "SieveAnalysis.h"

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

using namespace holetest;

namespace
{

using HoleSaveTest = HoleDatabase;
using HoleLoadTest = HoleDatabase;
using HeaderRowsTest = HoleDatabase;

TEST_P(HoleSaveTest, AHoleFillingEveryTableComesBackEqual)
{
  // The CPT tests are stored first and have their rows before the hole's save writes the links to
  // them.
  auto hole = fullHole();
  linkCPTTests(*hole);
  ASSERT_TRUE(module->SaveHoleToDatabase(hole.get())) << module->LastSaveError.toStdString();
  // One ID is sampled from each kind of detail, often that of a second element, so a save that
  // numbered only the first of a list would be caught.
  EXPECT_GT(hole->HoleID, 0);
  EXPECT_GT(hole->Layers.Layer(1)->LayerID, 0);
  EXPECT_GT(hole->Samples.Sample(0)->ID, 0);
  EXPECT_GT(hole->Samples.Sample(0)->SieveAnalysisList.Get(1)->ID, 0);
  EXPECT_GT(hole->Params.Get(0)->Get(1)->ID, 0);
  EXPECT_GT(hole->PerformedTests.Get(0)->Get(0)->Get(1)->ID, 0);
  EXPECT_GT(hole->Piezometer->PiezometerID, 0);
  EXPECT_GT(hole->DPTTest->ID, 0);

  // The project's tests as a project list holds them: light entries without readings.
  for (int i = 0; i < hole->CPTTests.Count(); ++i) {
    // Without this the check of the readings below would pass on the values still in memory;
    // emptied, they can only come from the load.
    hole->CPTTests.Get(i)->Glebokosc()->SetValues({});
    hole->CPTTests.Get(i)->FileLoaded = false;
  }

  auto loaded = world.EmptyHole();
  ASSERT_TRUE(module->LoadHoleFromDatabase(loaded.get(), hole->HoleID, true, false));
  EXPECT_FALSE(loaded->ReadOnly);
  // The left side was filled from rows and the right side by the save, so equality also proves
  // that the IDs handed back are those of the rows.
  EXPECT_EQ(describe(*loaded), describe(*hole));
  // Filling a header from the database must not count as an edit.
  EXPECT_FALSE(loaded->Header.Changed());
  // The linked tests are the project's own objects; only the first comes with its readings.
  ASSERT_EQ(loaded->CPTTests.Count(), 2);
  EXPECT_EQ(loaded->CPTTests.Get(0), hole->CPTTests.Get(0));
  EXPECT_EQ(loaded->CPTTests.Get(0)->Glebokosc()->Values(), (std::vector<double>{0.02, 0.04}));
  EXPECT_FALSE(loaded->CPTTests.Get(1)->FileLoaded);

  // The copy of basic values in the hole row; the water levels live in their own table.
  EXPECT_EQ(single("SELECT Name FROM Holes WHERE ID = ?", {hole->HoleID}).toString(), "B-1");
  // 5 is the dictionary index set in header field 102, copied to the hole's own row.
  EXPECT_EQ(single("SELECT Type FROM Holes WHERE ID = ?", {hole->HoleID}).toInt(), 5);
  EXPECT_EQ(single("SELECT Comment FROM Holes WHERE ID = ?", {hole->HoleID}).toString(), "drilled in rain");
  // The hole does have a water level, 1.5 drilled and 1.2 stable, yet both columns of its row stay
  // NULL.
  EXPECT_EQ(count("Holes", "InitialWL IS NULL AND StabilizedWL IS NULL"), 1);

  // Saving what was loaded changes no row count and loads the same again.
  const QStringList tables{"Hole_Layers",
                           "Hole_Layers_Properties",
                           "Hole_Layers_Soils",
                           "Hole_Samples",
                           "Hole_Samples_Parameters_Values",
                           "Hole_Parameters_Values",
                           "Hole_PerformedTests_Parameters_Values",
                           "Hole_Header",
                           "Hole_Piezometers_Measurements",
                           "Hole_CPTTests"};
  // Whole tables are counted, which works because this hole is the only one in the database. A
  // save that inserted rows instead of updating them would show here: the two layers would become
  // four.
  std::vector<int> before;
  for (const QString &table : tables)
    before.push_back(count(table));
  ASSERT_TRUE(module->SaveHoleToDatabase(loaded.get())) << module->LastSaveError.toStdString();
  for (std::size_t i = 0; i < tables.size(); ++i)
    EXPECT_EQ(count(tables[int(i)]), before[i]) << tables[int(i)].toStdString();
  auto again = world.EmptyHole();
  ASSERT_TRUE(module->LoadHoleFromDatabase(again.get(), hole->HoleID, true, false));
  // Compared with the first object rather than the second, so small losses cannot add up unseen
  // over two round trips.
  EXPECT_EQ(describe(*again), describe(*hole));
}

TEST_P(HoleSaveTest, RemovedDetailsLoseTheirRowsAndEmptiesAreNull)
{
  auto hole = fullHole();
  ASSERT_TRUE(module->SaveHoleToDatabase(hole.get()));
  // Kept apart, as the counts below look for the rows of this hole after its lists are emptied.
  const int id = hole->HoleID;
  // A sieve never weighed gets a row with a NULL value; a weightless sieve that has a row loses it.
  TSieveAnalysis *first = hole->Samples.Sample(0)->SieveAnalysisList.Get(0);
  EXPECT_EQ(count("Hole_Sample_SieveAnalysis_Values",
                  "SieveAnalysisID = ? AND Value IS NULL AND SieveSizeID = 1", {first->ID}),
            1);
  // Besides the row of this sieve, the second save also removes the NULL row found above, since
  // that sieve has no weight and by now has a row. What is left is the single row of size 2 with
  // weight 50.
  first->Get(0)->SetWeight(std::nan(""));
  ASSERT_TRUE(module->SaveHoleToDatabase(hole.get()));
  EXPECT_EQ(count("Hole_Sample_SieveAnalysis_Values", "SieveAnalysisID = ?", {first->ID}), 1);
  EXPECT_EQ(count("Hole_Sample_SieveAnalysis_Values",
                  "SieveAnalysisID = ? AND SieveSizeID = 2 AND Value = 50", {first->ID}),
            1);

  // Deleting index 0 moves the rest down, so the loop ends when the list is empty.
  while (hole->Layers.Count() > 0)
    hole->Layers.Delete(0);
  hole->Samples.Clear();
  hole->Params.Clear();
  hole->PerformedTests.Clear();
  hole->RemovePiezometer();
  hole->RemoveDPTTest();
  hole->BackFilling.Clear();
  ASSERT_TRUE(module->SaveHoleToDatabase(hole.get())) << module->LastSaveError.toStdString();
  // These tables carry the hole's ID, so they can be asked about this hole alone.
  for (const char *table : {"Hole_Layers", "Hole_Samples", "Hole_Parameters_Values", "Hole_PerformedTests",
                            "Hole_Piezometers", "Hole_DPTTests", "Hole_BackFilling"})
    EXPECT_EQ(count(table, "HoleID = ?", {id}), 0) << table;
  // The details of removed rows follow them.
  for (const char *table : {"Hole_Layers_Properties", "Hole_Layers_Soils", "Hole_Sample_SieveAnalysis_Values",
                            "Hole_PerformedTests_Parameters_Values", "Hole_Piezometers_Measurements",
                            "Hole_DPTTest_Measurements", "Hole_Samples_Header"})
    EXPECT_EQ(count(table), 0) << table;
}

TEST_P(HoleSaveTest, ALayerDeletedElsewhereIsSkippedAndTheRestSaved)
{
  auto hole = fullHole();
  ASSERT_TRUE(module->SaveHoleToDatabase(hole.get()));
  // The object keeps this ID although its row is about to vanish, which is the state of a copy
  // that has not heard of the deletion.
  const int gone = hole->Layers.Layer(0)->LayerID;
  exec("DELETE FROM Hole_Layers WHERE ID = ?", {gone});
  hole->Layers.Layer(0)->SetComment("changed, but gone");
  hole->Layers.Layer(1)->SetComment("still here");
  hole->Comment()->SetValue("second visit");
  ASSERT_TRUE(module->SaveHoleToDatabase(hole.get())) << module->LastSaveError.toStdString();
  // One of two layers is left: the save neither fails on the missing row nor adds it again. The
  // new hole comment further down shows that the rest of the save was committed.
  EXPECT_EQ(count("Hole_Layers", "HoleID = ?", {hole->HoleID}), 1);
  EXPECT_EQ(count("Hole_Layers", "ID = ?", {gone}), 0);
  EXPECT_EQ(single("SELECT Comment FROM Hole_Layers WHERE HoleID = ?", {hole->HoleID}).toString(),
            "still here");
  EXPECT_EQ(single("SELECT Comment FROM Holes WHERE ID = ?", {hole->HoleID}).toString(), "second visit");
}

TEST_P(HoleSaveTest, DiagnosticModeLogsEveryLayerWithAnEmptyLineAfterIt)
{
  module->HoleAccess.DiagnosticMode = true;
  auto hole = fullHole();
  ASSERT_TRUE(module->SaveHoleToDatabase(hole.get()));
  // The whole log arrives as one message, not as one per step.
  ASSERT_EQ(interaction.shown.size(), 1u);
  const QStringList lines = interaction.shown[0].text.split('\n');
  EXPECT_EQ(lines.first(), "New hole - adding record");
  // The layers are logged with ID -1 because they have no row yet at that moment. indexOf gives -1
  // for a line that is absent, which the two assertions below rule out.
  const int first = int(lines.indexOf("zapis warstwy -1; 0.00-2.00"));
  const int second = int(lines.indexOf("zapis warstwy -1; 2.00-5.00"));
  ASSERT_GE(first, 0);
  ASSERT_GT(second, first);
  // The line right before the second layer closes the first layer's block.
  EXPECT_EQ(lines[second - 1], "");
  // Index 0 of the cut list is the second layer's own line, so a result above 0 means an empty
  // line follows it. A null QString equals an empty one here.
  EXPECT_EQ(lines.mid(second).indexOf(QString()) > 0, true);
  // One of each makes 2, so neither layer is logged twice.
  EXPECT_EQ(lines.count("zapis warstwy -1; 0.00-2.00") + lines.count("zapis warstwy -1; 2.00-5.00"), 2);
}

TEST_P(HoleSaveTest, AFailedSaveStoresNothingAndGivesBackTheIDs)
{
  auto hole = fullHole();
  const QStringList before = describe(*hole);
  // The hook is called with the name of the step, and throwing from it breaks the save at a chosen
  // point. The text of the exception is what LastSaveError must then hold.
  module->HoleAccess.OnSaveStep = [](const QString &step) {
    if (step == "Hole_CPTTests")
      throw THoleSqlError("cut off");
  };
  EXPECT_FALSE(module->SaveHoleToDatabase(hole.get()));
  EXPECT_EQ(module->LastSaveError, "cut off");
  // The text includes the IDs, so equality means they are back at -1. If they kept the numbers of
  // rows that were rolled back, the next save would look for rows that do not exist.
  EXPECT_EQ(describe(*hole), before);
  for (const char *table : {"Holes", "Hole_Layers", "Hole_Samples", "Hole_Header", "Hole_Piezometers"})
    EXPECT_EQ(count(table), 0) << table;

  // The same object is saved again with the hook gone. It must be added as new: two layers in the
  // table, not none and not four.
  module->HoleAccess.OnSaveStep = nullptr;
  ASSERT_TRUE(module->SaveHoleToDatabase(hole.get())) << module->LastSaveError.toStdString();
  auto loaded = world.EmptyHole();
  ASSERT_TRUE(module->LoadHoleFromDatabase(loaded.get(), hole->HoleID, false, true));
  EXPECT_EQ(describe(*loaded), describe(*hole));
  EXPECT_EQ(count("Hole_Layers"), 2);
}

TEST_P(HoleLoadTest, RowsTheProgramDidNotWriteLoadAsDocumented)
{
  auto hole = world.EmptyHole();
  // 77 is a marker: a load that finds no hole returns false and must leave the object as it was.
  hole->ActiveSoilStandardID = 77;
  EXPECT_FALSE(module->LoadHoleFromDatabase(hole.get(), 999, false, true));
  EXPECT_EQ(hole->ActiveSoilStandardID, 77);

  // A hole without details.
  exec("INSERT INTO Holes (ID, ProjectID) VALUES (40, 2)");
  auto bare = world.EmptyHole({});
  bare->ActiveSoilStandardID = 77;
  ASSERT_TRUE(module->LoadHoleFromDatabase(bare.get(), 40, false, true));
  EXPECT_EQ(bare->HoleID, 40);
  EXPECT_EQ(bare->ProjectID, 2);
  // No count can be negative, so a sum of 0 means that each list is empty.
  EXPECT_EQ(bare->Layers.Count() + bare->Samples.Count() + bare->Params.Count() +
                bare->PerformedTests.Count() + bare->WaterLevels.Count() + bare->HoleDiameters.Count(),
            0);
  EXPECT_EQ(bare->Piezometer, nullptr);
  EXPECT_EQ(bare->DPTTest, nullptr);
  // Hole 40 has no row in Hole_SoilStandards, so the active standard is left alone; hole 41 below
  // has one and gets standard 1.
  EXPECT_EQ(bare->ActiveSoilStandardID, 77);

  // Two unnamed analyses, NULL pan and initial weights.
  exec("INSERT INTO Holes (ID, ProjectID) VALUES (41, 2)");
  exec("INSERT INTO Hole_SoilStandards (HoleID, SoilStandardID, OrderNumber) VALUES (41, 1, 0)");
  exec("INSERT INTO Hole_Samples (ID, HoleID) VALUES (50, 41)");
  // One analysis has a NULL name and the other an empty one. Both count as unnamed and are
  // lettered in order, A and B. A NULL pan weight is read as 0, a NULL initial weight as missing.
  exec("INSERT INTO Hole_Samples_SieveAnalysis (ID, SampleID, SieveSetID, Weight) VALUES (60, 50, 1, 100)");
  exec("INSERT INTO Hole_Samples_SieveAnalysis (ID, SampleID, SieveSetID, Weight, Name) VALUES (61, 50, 1, "
       "90, '')");
  // A layer whose roof column disagrees with its property-2 row.
  exec("INSERT INTO Hole_Layers (ID, HoleID, Roof, Floor) VALUES (70, 41, 1.0, 3.0)");
  exec("INSERT INTO Hole_Layers_Properties (LayerID, PropertyID, FloatValue) VALUES (70, 2, 1.25)");
  // Two DPT rows; the first is the hole's.
  exec("INSERT INTO Hole_DPTTests (ID, HoleID, MeasurementType) VALUES (80, 41, 0)");
  exec("INSERT INTO Hole_DPTTests (ID, HoleID, MeasurementType) VALUES (81, 41, 2)");
  // The reading belongs to the second row, 81, so the empty list expected below shows that the
  // ignored test does not leak its readings into the first.
  exec("INSERT INTO Hole_DPTTest_Measurements (DPTTestID, Number, Value) VALUES (81, 1, 9)");
  // A field test of a removed type between two known ones.
  exec("INSERT INTO Hole_PerformedTests (ID, HoleID, TestType, Description) VALUES (90, 41, 1, 'first')");
  // Type 99 is not among the fixture's test types, so this row is dropped. Row 92 then moves up to
  // index 1, and its parameter has to follow it there instead of being matched by position.
  exec("INSERT INTO Hole_PerformedTests (ID, HoleID, TestType, Description) VALUES (91, 41, 99, 'removed "
       "type')");
  exec("INSERT INTO Hole_PerformedTests (ID, HoleID, TestType, Description) VALUES (92, 41, 2, 'last')");
  exec("INSERT INTO Hole_PerformedTests_Parameters (ID, PerformedTestID, ParameterID, Description) "
       "VALUES (95, 92, 81, 'kept description')");

  auto loaded = world.EmptyHole();
  ASSERT_TRUE(module->LoadHoleFromDatabase(loaded.get(), 41, false, true));
  ASSERT_EQ(loaded->Samples.Count(), 1);
  const TSieveAnaysisList &analyses = loaded->Samples.Sample(0)->SieveAnalysisList;
  ASSERT_EQ(analyses.Count(), 2);
  EXPECT_EQ(analyses.Get(0)->Name, "Analysis A");
  EXPECT_EQ(analyses.Get(1)->Name, "Analysis B");
  EXPECT_EQ(analyses.Get(0)->PanWeight, 0.0);
  EXPECT_TRUE(std::isnan(analyses.Get(0)->InitialSampleWeight));
  ASSERT_EQ(loaded->Layers.Count(), 1);
  EXPECT_DOUBLE_EQ(loaded->Layers.Layer(0)->DepthFrom(), 1.25);
  ASSERT_NE(loaded->DPTTest, nullptr);
  EXPECT_EQ(loaded->DPTTest->ID, 80);
  EXPECT_EQ(loaded->DPTTest->DPTMeasurements.Count(), 0);
  ASSERT_EQ(loaded->PerformedTests.Count(), 2);
  EXPECT_EQ(loaded->PerformedTests.Get(0)->Description, "first");
  EXPECT_EQ(loaded->PerformedTests.Get(1)->Description, "last");
  ASSERT_EQ(loaded->PerformedTests.Get(1)->Count(), 1);
  EXPECT_EQ(loaded->PerformedTests.Get(1)->Get(0)->Description, "kept description");
  EXPECT_EQ(loaded->ActiveSoilStandardID, 1);
}

// Another copy saves two tables of the hole, on its own connection and thread, while a viewer is
// between its reads of them: the viewer gets the hole as it was before that save, never half of it.
// A server commits beside the viewer's snapshot; a file database refuses the commit (busy) while the
// viewer holds its shared lock, and takes it once the load is over. Either way the test waits for
// what the other copy's statement met, not for a time.
TEST_P(HoleLoadTest, AViewerReadsOneStateOfAHoleAnotherCopySavesMeanwhile)
{
  auto hole = fullHole();
  ASSERT_TRUE(module->SaveHoleToDatabase(hole.get())) << module->LastSaveError.toStdString();
  // A Qt connection may be used only in the thread that opened it, so the writer needs its own,
  // and so does the watcher, while the module's connection is busy loading.
  const QString writerConnection = connectionName + "_writer";
  const QString monitorConnection = connectionName + "_monitor";
  // Stays -1 until the writer has learned its server process ID; on a file it stays so for good.
  std::atomic<qint64> writerPid{-1};
  // Three signals pass between the threads: firstCommit reports how the first COMMIT ended,
  // loadOver tells the writer that the load has returned, and committed carries the final outcome.
  std::promise<bool> firstCommit;
  std::future<bool> firstCommitResult = firstCommit.get_future();
  std::promise<void> loadOver;
  std::promise<bool> committed;
  std::future<bool> commit = committed.get_future();
  std::thread writer;
  bool committedDuringLoad = false;
  bool writerBlocked = false;
  module->HoleAccess.OnLoadStep = [&](const QString &aTable) {
    // The water levels are read by now, the samples not yet.
    if (aTable != "Hole_Layers" || writer.joinable())
      return;
    // A promise gives out its future once, so it is moved into the thread. The joinable check
    // above keeps a second call of the hook from coming here again.
    writer = std::thread([&, over = loadOver.get_future()]() mutable {
      bool ok = false;
      {
        // The inner block ends the query and the handle before removeDatabase is called on their
        // connection.
        QSqlDatabase other = fresh.open(writerConnection);
        QSqlQuery q(other);
        if (pg() && q.exec("SELECT pg_backend_pid()") && q.next())
          writerPid = q.value(0).toLongLong();
        if (!pg())
          q.exec("PRAGMA busy_timeout = 0"); // a commit the viewer's lock stops is refused at once
        // IMMEDIATE takes SQLite's write lock at the start. Readers may still hold their shared
        // locks then; it is the COMMIT that needs them gone.
        ok = q.exec(pg() ? "BEGIN" : "BEGIN IMMEDIATE") &&
             q.exec("UPDATE Hole_WaterLevels SET Comment = 'second visit'") &&
             q.exec("UPDATE Hole_Samples SET Comment = 'second visit'");
        const bool first = ok && q.exec("COMMIT");
        // Set even when an earlier statement failed, or the loading thread would wait for it
        // forever.
        firstCommit.set_value(first);
        over.wait();
        // SQLite keeps a transaction open when its COMMIT is refused as busy, so the same COMMIT
        // can be tried again once the reader has finished.
        ok = ok && (first || q.exec("COMMIT"));
      }
      QSqlDatabase::removeDatabase(writerConnection);
      committed.set_value(ok);
    });
    if (!pg()) {
      // Waits for the first COMMIT to be answered, which is at once, as the busy timeout is 0.
      // Returning earlier could let the load finish before the writer had tried.
      committedDuringLoad = firstCommitResult.get();
      return;
    }
    // On the server the other copy either commits or is seen waiting for a lock the viewer holds.
    QSqlDatabase monitor = fresh.open(monitorConnection);
    QSqlQuery waiting(monitor);
    // Looks every millisecond until one of two things is seen: the COMMIT has ended, or the server
    // lists a lock the writer asked for and was not granted.
    while (firstCommitResult.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) {
      const qint64 pid = writerPid;
      if (pid > 0 &&
          waiting.exec(QString("SELECT COUNT(*) FROM pg_locks WHERE pid = %1 AND NOT granted").arg(pid)) &&
          waiting.next() && waiting.value(0).toInt() > 0) {
        writerBlocked = true;
        break;
      }
    }
    // When the writer is blocked, get() must not be reached: the writer would wait for the
    // viewer's lock and the viewer for the writer. The short circuit prevents that.
    committedDuringLoad = !writerBlocked && firstCommitResult.get();
  };
  auto viewed = world.EmptyHole();
  const bool loaded = module->LoadHoleFromDatabase(viewed.get(), hole->HoleID, false, true);
  // Has to come before the join, since the writer waits for it. The load's result is asserted only
  // after the join, because leaving the test with a running thread would end the whole program.
  loadOver.set_value();
  // Only the server branch opens this connection; on a file there is nothing to remove.
  QSqlDatabase::removeDatabase(monitorConnection);
  // Fails if the hook did not fire for the layers, in which case nothing was tested.
  ASSERT_TRUE(writer.joinable());
  writer.join();
  ASSERT_TRUE(loaded);
  EXPECT_TRUE(commit.get()) << "the other copy's save went through";
  EXPECT_FALSE(writerBlocked) << "the viewer held a lock the saving copy waited for";
  // True on the server, where the commit goes through beside the snapshot, and false on a file,
  // where it is refused until the load ends.
  EXPECT_EQ(committedDuringLoad, pg());
  EXPECT_EQ(describe(*viewed), describe(*hole));

  // The hook refers to locals already used up. After the join the writer is no longer joinable, so
  // another load would start a second thread and ask the promise for its future again, which
  // throws.
  module->HoleAccess.OnLoadStep = nullptr;
  auto after = world.EmptyHole();
  ASSERT_TRUE(module->LoadHoleFromDatabase(after.get(), hole->HoleID, false, true));
  EXPECT_EQ(after->WaterLevels.Get(0)->Description, "second visit");
  EXPECT_EQ(after->Samples.Sample(0)->Comment, "second visit");
}

// A caller that has a transaction open reads its own uncommitted rows, and the load leaves that
// transaction to the caller.
TEST_P(HoleLoadTest, ALoadInsideTheCallersTransactionLeavesItOpen)
{
  auto hole = fullHole();
  ASSERT_TRUE(module->SaveHoleToDatabase(hole.get())) << module->LastSaveError.toStdString();
  // A copy of the handle shares the module's connection, so this transaction is the one the load
  // will run in.
  QSqlDatabase own = module->Connection();
  ASSERT_TRUE(own.transaction());
  QSqlQuery change(own);
  ASSERT_TRUE(change.exec("UPDATE Hole_WaterLevels SET Comment = 'not yet'"));
  // Frees the statement, so that nothing is left active on the connection when it is rolled back.
  change.finish();
  auto seen = world.EmptyHole();
  ASSERT_TRUE(module->LoadHoleFromDatabase(seen.get(), hole->HoleID, false, true));
  ASSERT_EQ(seen->WaterLevels.Count(), 1);
  EXPECT_EQ(seen->WaterLevels.Get(0)->Description, "not yet");
  // The rollback shows that the load did not end the transaction. The fixture's connection then
  // still reads the old comment, so nothing was committed along the way either.
  EXPECT_TRUE(own.rollback()) << own.lastError().text().toStdString();
  EXPECT_EQ(single("SELECT Comment FROM Hole_WaterLevels").toString(), "first water");
  // A further save proves that the connection is fit for the module's own transactions again.
  ASSERT_TRUE(module->SaveHoleToDatabase(hole.get())) << module->LastSaveError.toStdString();
}

// A header with one field of every value type, the last one taking its text from a dictionary.
struct SmallHeader {
  // Declared before the header, whose last field points into it, and so destroyed after it.
  THeaderDictionaries dictionaries;
  TTestHeader header{nullptr, "test", nullptr};
  THeaderField *text, *number, *flag, *date, *listed;
  SmallHeader()
  {
    dictionaries.AddList(5, "Kinds")->AddItem(7, "Cored", "C", 0);
    auto group = std::make_unique<THeaderFields>(&header, 1, "General");
    text = group->AddItem(1, 1, "Text", "Text", "Text", vaString, 0);
    number = group->AddItem(2, 2, "Number", "Number", "Number", vaDouble, 2);
    flag = group->AddItem(3, 3, "Flag", "Flag", "Flag", vaTrue, 0);
    date = group->AddItem(4, 4, "Date", "Date", "Date", vaDate, 0);
    listed = group->AddItem(5, 5, "Kind", "Kind", "Kind", vaString, 0);
    listed->SetDictionary(dictionaries.GetByHeaderID(5));
    // The group moves into the header, but its fields stay where they are, so the five pointers
    // taken above remain usable.
    header.Add(std::move(group));
    header.CleanHeader();
  }
};

TEST_P(HeaderRowsTest, HeaderRowsKeepOnlyFilledFieldsAndReadNullsAsMissing)
{
  exec("INSERT INTO Projects (ID, Archive) VALUES (4, ?)", {false});
  SmallHeader saved;
  saved.text->SetValue("note");
  saved.listed->SetDictionaryDBIndex(7);
  saved.date->SetNativeValue(45000);
  // Three of five fields hold something: the text, the dictionary choice and the date. The count
  // of 3 below follows from that.
  module->SaveHeader(&saved.header, "Projects_Header", "ProjectID", 4, nullptr);
  // The missing number, the unknown flag and nothing else write no row.
  EXPECT_EQ(count("Projects_Header", "ProjectID = 4"), 3);
  EXPECT_EQ(count("Projects_Header", "ProjectID = 4 AND HeaderID IN (2, 3)"), 0);
  EXPECT_EQ(single("SELECT DictionaryDBID FROM Projects_Header WHERE HeaderID = 5").toInt(), 7);
  EXPECT_EQ(single("SELECT FloatValue FROM Projects_Header WHERE HeaderID = 4").toDouble(), 45000);

  SmallHeader loaded;
  module->LoadHeader(&loaded.header, "Projects_Header", "ProjectID", 4);
  EXPECT_EQ(loaded.text->Value(), "note");
  // The text is not taken from the user's input but found again through the stored index: 7 gives
  // "Cored".
  EXPECT_EQ(loaded.listed->Value(), "Cored");
  EXPECT_EQ(loaded.date->NativeValue(), 45000);
  EXPECT_TRUE(std::isnan(loaded.number->NativeValue()));
  EXPECT_FALSE(loaded.header.Changed());

  // Rows as another writer may leave them: NULL values, a field the header lacks, a vanished entry.
  exec("UPDATE Projects_Header SET DictionaryDBID = 8 WHERE HeaderID = 5");
  exec("INSERT INTO Projects_Header (ProjectID, HeaderID) VALUES (4, 2)");
  exec("INSERT INTO Projects_Header (ProjectID, HeaderID) VALUES (4, 3)");
  exec("INSERT INTO Projects_Header (ProjectID, HeaderID, StringValue) VALUES (4, 9999, 'unknown field')");
  SmallHeader odd;
  // Both fields are filled beforehand, so the checks below show that a row of NULLs overwrites old
  // values with missing ones instead of leaving them.
  odd.flag->SetBoolValue(tbTrue);
  odd.number->SetNativeValue(3);
  module->LoadHeader(&odd.header, "Projects_Header", "ProjectID", 4);
  EXPECT_EQ(odd.listed->Value(), "");
  EXPECT_EQ(odd.listed->DictionaryDBIndex(), -1);
  EXPECT_TRUE(std::isnan(odd.number->NativeValue()));
  EXPECT_TRUE(odd.flag->BoolValue().IsUnknown());
  EXPECT_FALSE(odd.header.Changed());

  // False is a real answer and gets a row, unlike unknown. The same save also clears the row of
  // field 9999, which the load skipped because the header has no such field.
  odd.flag->SetBoolValue(tbFalse);
  module->SaveHeader(&odd.header, "Projects_Header", "ProjectID", 4, nullptr);
  EXPECT_EQ(count("Projects_Header", "HeaderID = 9999"), 0);
  SmallHeader third;
  module->LoadHeader(&third.header, "Projects_Header", "ProjectID", 4);
  EXPECT_TRUE(third.flag->BoolValue().IsFalse());

  // A text emptied by the user takes its row with it; no empty row stands in for it.
  third.text->SetValue(QString());
  module->SaveHeader(&third.header, "Projects_Header", "ProjectID", 4, nullptr);
  EXPECT_EQ(count("Projects_Header", "ProjectID = 4 AND HeaderID = 1"), 0);
  // The date row is untouched, so the removal is limited to the field that was emptied.
  EXPECT_EQ(count("Projects_Header", "ProjectID = 4 AND HeaderID = 4"), 1);

  // Only the header tables are named in statements.
  EXPECT_THROW(module->LoadHeader(&third.header, "Holes; DROP TABLE Holes", "ID", 4), THoleSqlError);
}

// The three names share one fixture class but are separate suites to the test framework, so each
// has to be instantiated itself.
INSTANTIATE_ON_BOTH_BACKENDS(HoleSaveTest);
INSTANTIATE_ON_BOTH_BACKENDS(HoleLoadTest);
INSTANTIATE_ON_BOTH_BACKENDS(HeaderRowsTest);

} // namespace
