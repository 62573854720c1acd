// Importing a 100,000-row test file into a project, timed beside what it stands on: the reader's
// load of the same file and the data module's store of the same channels. The file is written by
// the program's own writer; the database is a file database.
#include "../PairedTiming.h"
#include "CPTTestImport.h"
#include "CPT_CFG.h"
#include "DaneSondowania.h"
#include "DaneSondowaniaInOut.h"
#include "DatabaseConnection.h"
#include "DatabaseModule.h"
#include "DatabaseSchema.h"
#include "DatabaseSeed.h"
#include "HoleFixture.h"
#include "Kanal.h"
#include "Projects.h"
#include "TabulonConfig.h"
#include "UserInteraction.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <benchmark/benchmark.h>

#include <memory>

namespace
{

// Prepares a temporary SQLite database with one project and a test file, then times the complete
// import against loading the file and saving the same channels directly. The fixture reads its own
// file back to decide which channels both sides store, so the two do equal work. Ids of stored
// tests are collected in a vector, and clearing them between iterations returns the project to its
// empty state. Messages raised on the way go to a scripted interaction, which is checked at the
// end.
constexpr int Rows = 100000;

// Member order matters here: the database path and the test file path are initialised from dir,
// and scoped takes the address of interaction, so each must follow what it uses.
struct Fixture {
  HoleWorld world;
  TTabulonConfig config;
  TPropertyDefinitions cpt;
  TCPT_CFG cptSettings{nullptr};
  QTemporaryDir dir;
  TConnectionSettings file{dir.filePath("holes.db")};
  ui::ScriptedInteraction interaction;
  ui::ScopedInteraction scoped{&interaction};
  std::unique_ptr<TdbModule> module;
  std::unique_ptr<TDatabaseProject> project;
  QString testFile = dir.filePath("big.xcpd");
  std::vector<int> channels;

  Fixture()
  {
    // The writer and reader use these settings through a static pointer, so it is set before the
    // test file is written and cleared again in the destructor.
    TDaneSondowaniaInOut::SetSettings(&cptSettings);
    cpt.CreateCPTParameters();
    {
      // The inner block ends the life of the connection handle and the query before
      // removeDatabase, since Qt warns when a connection is removed while still in use.
      QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "bench_create_file");
      db.setDatabaseName(file.FileDBPath);
      db.open();
      QString error;
      if (!CreateSchema(db, error))
        qFatal("%s", qPrintable(error));
      // One transaction around the inserts lets SQLite commit them together instead of once per
      // row.
      db.transaction();
      QSqlQuery q(db);
      q.prepare("INSERT INTO DatabaseID (ID, DBVersion) VALUES (?, 2)");
      q.addBindValue(dbv::Guid(QUuid::createUuid()));
      q.exec();
      for (int i = 0; i < world.Properties.Count(); ++i)
        InsertLayerPropertyIfMissing(db, *world.Properties.Get(i));
      db.commit();
    }
    QSqlDatabase::removeDatabase("bench_create_file");
    module = std::make_unique<TdbModule>(file, &world.Properties, nullptr);
    module->PasswordFile.clear();
    if (!module->OpenDatabase())
      qFatal("cannot open the benchmark database");
    module->HoleAccess.UserName = [] { return QString("bench"); };
    module->HoleAccess.Projects = &world.Projects;
    module->HoleAccess.Config = &config;
    module->HoleAccess.CPTParameters = &cpt;
    // The project is stored once here, and the imports and the yardstick both save their tests
    // into it.
    project = std::make_unique<TDatabaseProject>(-1, nullptr, nullptr, nullptr);
    project->ProjectName()->SetValue("Bench");
    if (!module->SaveProject(project.get()))
      qFatal("cannot store the project");
    writeTestFile();
  }

  ~Fixture()
  {
    // The module holds pointers to world, config and cpt and has stored the project, so it goes
    // first while they still exist. By member order alone the project would be destroyed before
    // it.
    module.reset();
    TDaneSondowaniaInOut::SetSettings(nullptr);
  }

  // Depth and ten measured channels that have a CPT parameter definition, Rows readings each.
  void writeTestFile()
  {
    TDaneSondowania test;
    for (int channel = 0; channel <= 10; ++channel) {
      std::vector<double> values(Rows);
      // Channel 0 is depth, from 0 to 999.99 in steps of 0.01. The others are sawtooth curves:
      // channel 3 climbs from 1.5 to 14.188 over 977 readings and then starts again at 1.5.
      for (int i = 0; i < Rows; ++i)
        values[std::size_t(i)] = channel == 0 ? i * 0.01 : 0.5 * channel + (i % 977) * 0.013;
      test.NewChannel(channel)->SetValues(std::move(values));
    }
    test.GetHeaderField(100)->SetValue("Big CPT");
    if (!TDaneSondowaniaInOut::SaveToFile(testFile, &test))
      qFatal("cannot write the test file: %s", qPrintable(TDaneSondowaniaInOut::LastError()));
    // Reading the file back shows which channels survive the round trip. Those that also have a
    // parameter definition form the list that both timed sides use.
    TDaneSondowania back;
    if (!TDaneSondowaniaInOut::LoadFromFile(testFile, &back,
                                            TDaneSondowaniaInOut::CheckCPDFileVersion(testFile)))
      qFatal("cannot read the test file: %s", qPrintable(TDaneSondowaniaInOut::LastError()));
    for (int channel = 1; channel <= 10; ++channel)
      if (back.GetChannel(channel) && cpt.GetPropertyByID(channel))
        channels.push_back(channel);
    // Stops the program unless depth came back with its 100,000 rows and at least two measured
    // channels are usable, as the timings would otherwise cover less work than stated.
    if (!back.GetChannel(0) || back.GetChannel(0)->Values().size() != std::size_t(Rows) ||
        channels.size() < 2)
      qFatal("the test file lacks its readings");
  }

  // Puts the project back to no stored tests, so no import meets a duplicate.
  void clear(std::vector<int> &ids)
  {
    // Tests are removed from the database by id and then from the project's list in memory. The
    // ids are cleared so that a later call does not delete them again.
    for (int id : ids)
      module->DeleteCPTTest(id);
    ids.clear();
    while (project->CPTTests.Count() > 0)
      project->CPTTests.Delete(0);
  }
};

void BM_ImportCPTTest(benchmark::State &state)
{
  Fixture f;
  // Stands in for the user in the channel dialog: it ticks the channels of the fixture's list and
  // accepts, so the import stores what the yardstick stores.
  const TChooseCPTChannels tick = [&f](TCPTChannelChoice &choice) {
    for (int channel : f.channels)
      choice.SetChecked(choice.IndexOfChannel(channel), true);
    return choice.Accept();
  };
  std::vector<int> stored;
  // The first callback empties the project, the second imports, and the third is the yardstick of
  // load and save.
  benchpair::run(
      state, [&] { f.clear(stored); },
      [&] {
        // After a successful import this points to the new test, whose id is kept so that the next
        // clear can remove it.
        TDaneSondowania *imported = nullptr;
        if (ImportCPTTestFile(*f.module, *f.project, f.testFile, f.config, tick, &imported) !=
            TCPTImportResult::Imported)
          state.SkipWithError("the import failed");
        else
          stored.push_back(imported->TestID);
      },
      [&] {
        TDaneSondowania test;
        if (!TDaneSondowaniaInOut::LoadFromFile(f.testFile, &test,
                                                TDaneSondowaniaInOut::CheckCPDFileVersion(f.testFile)) ||
            !f.module->SaveCPTTest(&test, f.project.get(), f.channels))
          state.SkipWithError("the yardstick failed");
        stored.push_back(test.TestID);
      });
  f.clear(stored);
  state.counters["channels"] = double(f.channels.size());
  // An import that raised a message did not follow the plain path being timed, so the run is
  // marked as failed with the last message shown.
  if (!f.interaction.shown.empty())
    state.SkipWithError(qPrintable(f.interaction.shown.back().text));
}

// A store ends in a sync of the database file, whose time varies: a few iterations give a noisy ratio.
BENCHMARK(BM_ImportCPTTest)->MinTime(2)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
