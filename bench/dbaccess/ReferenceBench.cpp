// The reference data of a database with 2,000 soils in 3 languages and 1,000 list values loaded into
// new global objects, against bare SELECTs of the same tables; and a language added to a database
// of 10,000 dictionary items, against one bare INSERT ... SELECT per language table. Both backends;
// the PostgreSQL server is a private one started and stopped with the test script.
#include "DatabaseConnection.h"
#include "DatabaseModule.h"
#include "DatabaseSchema.h"
#include "DatabaseSeed.h"
#include "PropertyDefinitions.h"
#include "TabulonGlobals.h"
#include "UserInteraction.h"

#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QUuid>
#include <benchmark/benchmark.h>

#include <memory>

namespace
{

// One set of definitions serves the seeding, the choice of list property and the modules under
// test, so they agree on the built-in properties.
const TPropertyDefinitions &builtIns()
{
  static const TPropertyDefinitions definitions(true);
  return definitions;
}

// Looks for the first built-in dictionary property other than 51 and falls back to 51 when there
// is none, so the caller gets an ID in either case.
int firstListProperty()
{
  for (int i = 0; i < builtIns().Count(); ++i)
    if (builtIns().Get(i)->PropertyType() == lptDictionary && builtIns().Get(i)->PropertyID() != 51)
      return builtIns().Get(i)->PropertyID();
  return 51;
}

// A failed insert ends the process with the driver's message, so no benchmark goes on to measure a
// half-filled database.
void run(QSqlQuery &q)
{
  if (!q.exec())
    qFatal("%s", qPrintable(q.lastError().text()));
}

// The common start of both fillers. Seeding is tried only when the schema was created, and both
// steps write to the same error text, so the message belongs to the one that failed.
void base(QSqlDatabase &db)
{
  QString error;
  if (!CreateSchema(db, error) || !SeedDatabase(db, &builtIns(), error))
    qFatal("%s", qPrintable(error));
  QSqlQuery q(db);
  q.prepare("INSERT INTO DatabaseID (ID, DBVersion) VALUES (?, 2)");
  q.addBindValue(dbv::Guid(QUuid::createUuid()));
  run(q);
}

// 2,000 soils with a component and 3 translations each, 1,000 values of a list property with 3
// translations each.
void fillReference(QSqlDatabase &db)
{
  base(db);
  // The 14,002 inserts that follow share one transaction, which spares the database a commit for
  // each row.
  db.transaction();
  QSqlQuery q(db);
  // The IDs are shifted by 100, so the loop adds languages 102 and 103, named L2 and L3.
  for (int lang = 2; lang <= 3; ++lang) {
    q.prepare("INSERT INTO Dictionary_Languages (ID, Name, Shortcut) VALUES (?, ?, ?)");
    q.addBindValue(lang + 100);
    q.addBindValue(QString("L%1").arg(lang));
    q.addBindValue(QString("L%1").arg(lang));
    run(q);
  }
  // Must match the languages present: 102 and 103 come from the loop above, while 1 is not
  // inserted here and has to come from the seeding.
  const int languages[] = {1, 102, 103};
  QSqlQuery soil(db), twin(db), component(db);
  soil.prepare("INSERT INTO SoilDefinitions (ID, SoilStandardID, Name, Shortcut, SOIL_DISPLAY) VALUES (?, 0, "
               "?, ?, 2)");
  twin.prepare("INSERT INTO SoilDefinitions_Languages (SoilID, LangID, Name, Shortcut) VALUES (?, ?, ?, ?)");
  component.prepare(
      "INSERT INTO SoilDefinitions_SoilCategory (SoilID, SoilCategoryID, OrderNumber) VALUES (?, 1, 0)");
  // IDs 1000 to 2999 make the 2,000 soils. The soil goes in first because its component and its
  // translations refer to it: soil 1000 is followed by one component and by names such as "Soil
  // 1000 in 102".
  for (int id = 1000; id < 3000; ++id) {
    soil.addBindValue(id);
    soil.addBindValue(QString("Soil %1").arg(id));
    soil.addBindValue(QString("S%1").arg(id));
    run(soil);
    component.addBindValue(id);
    run(component);
    for (int lang : languages) {
      twin.addBindValue(id);
      twin.addBindValue(lang);
      twin.addBindValue(QString("Soil %1 in %2").arg(id).arg(lang));
      twin.addBindValue(QString("S%1").arg(id));
      run(twin);
    }
  }
  QSqlQuery value(db), valueTwin(db);
  value.prepare(
      "INSERT INTO DictionaryList_Layer_Properties_DictionaryValues (ID, PropertyID, Name, Shortcut) "
      "VALUES (?, ?, ?, ?)");
  valueTwin.prepare("INSERT INTO DictionaryList_Layer_Properties_DictionaryValues_Languages "
                    "(LayerPropertyValueID, LangID, Name, Shortcut) VALUES (?, ?, ?, ?)");
  // All 1,000 values go to this single property, so one list is long and the built-in lists around
  // it stay as seeded.
  const int property = firstListProperty();
  // The same pattern as for the soils: each value is stored before the three translations that
  // carry its ID, which gives 1,000 and 3,000 rows.
  for (int id = 1000; id < 2000; ++id) {
    value.addBindValue(id);
    value.addBindValue(property);
    value.addBindValue(QString("Value %1").arg(id));
    value.addBindValue(QString("V%1").arg(id));
    run(value);
    for (int lang : languages) {
      valueTwin.addBindValue(id);
      valueTwin.addBindValue(lang);
      valueTwin.addBindValue(QString("Value %1 in %2").arg(id).arg(lang));
      valueTwin.addBindValue(QString("V%1").arg(id));
      run(valueTwin);
    }
  }
  db.commit();
}

// 10,000 items in the simple dictionaries, each with its language row.
void fillItems(QSqlDatabase &db)
{
  base(db);
  db.transaction();
  QSqlQuery item(db);
  // Table names cannot be bound as values, so each is put into the text and the statement is
  // prepared again for each table. IDs 1000 to 5999 in two tables make the 10,000 items.
  for (const char *table : {"Dictionary_CasingTypes", "Dictionary_Filters"}) {
    item.prepare(QString("INSERT INTO %1 (ID, Name, Shortcut) VALUES (?, ?, ?)").arg(table));
    for (int id = 1000; id < 6000; ++id) {
      item.addBindValue(id);
      item.addBindValue(QString("Item %1").arg(id));
      item.addBindValue(QString("I%1").arg(id));
      run(item);
    }
  }
  db.commit();
  // The seeded items have theirs already; the new ones get the same.
  QString error;
  // The loop above wrote only the base rows. This call adds the translations, so that later only
  // the rows of a newly added language are lacking.
  if (!CompleteLanguageRows(db, error))
    qFatal("%s", qPrintable(error));
}

// Ties the life of a private PostgreSQL server to this object. Construction waits for the start
// script, and its exit code decides whether running is set.
struct Server {
  QTemporaryDir dir;
  QString state = dir.filePath("state");
  QString script = QStringLiteral(SUITE_SOURCE_DIR "/scripts/pg-test-server.sh");
  bool running = false;

  Server() { running = QProcess::execute(script, {"start", state}) == 0; }
  // Stops only what was started. The temporary directory with the state file is removed after this
  // body, so the script can still read it.
  ~Server()
  {
    if (running)
      QProcess::execute(script, {"stop", state});
  }
  // The host name for the connections is whatever the script left in the state file, without
  // surrounding white space, or empty if the file cannot be opened.
  QString socket() const
  {
    QFile f(state);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).trimmed() : QString();
  }
};

// Keeps two databases per backend. files, servers, fills and names are indexed by the same kind,
// so their order must stay in step. dir comes before files because their paths are built from it.
struct Databases {
  QTemporaryDir dir;
  TConnectionSettings files[2]{TConnectionSettings(dir.filePath("reference.db")),
                               TConnectionSettings(dir.filePath("items.db"))};
  TConnectionSettings servers[2];
  std::unique_ptr<Server> pg = std::make_unique<Server>();

  Databases()
  {
    // Entry 0 fills the data for loading and entry 1 the dictionary items, in line with the order
    // of files and of names.
    void (*fills[2])(QSqlDatabase &) = {fillReference, fillItems};
    for (int kind = 0; kind < 2; ++kind) {
      {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "bench_reference_fill");
        db.setDatabaseName(files[kind].FileDBPath);
        db.open();
        // SQLite leaves foreign keys unchecked unless each connection asks for it, and ignores the
        // request inside a transaction. It therefore comes before the filler, which begins one.
        QSqlQuery(db).exec("PRAGMA foreign_keys = ON");
        fills[kind](db);
      }
      // The name is used again for the next kind, so the connection has to go first, and the block
      // above has already released its handle.
      QSqlDatabase::removeDatabase("bench_reference_fill");
    }
    // Without a server both entries of servers stay at their defaults, which usable() turns into a
    // skipped benchmark.
    if (!pg->running)
      return;
    const char *names[2] = {"reference", "items"};
    for (int kind = 0; kind < 2; ++kind) {
      servers[kind] = TConnectionSettings(pg->socket(), "suite", QString(), names[kind]);
      {
        // A session on postgres creates the new database, since one cannot connect to a database
        // that does not exist yet. The second connection then opens it for the filler.
        QSqlDatabase admin = QSqlDatabase::addDatabase("QPSQL", "bench_reference_admin");
        admin.setHostName(pg->socket());
        admin.setUserName("suite");
        admin.setDatabaseName("postgres");
        admin.open();
        QSqlQuery(admin).exec(QString("CREATE DATABASE %1").arg(names[kind]));
        QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", "bench_reference_fill");
        db.setHostName(pg->socket());
        db.setUserName("suite");
        db.setDatabaseName(names[kind]);
        db.open();
        fills[kind](db);
      }
      QSqlDatabase::removeDatabase("bench_reference_admin");
      QSqlDatabase::removeDatabase("bench_reference_fill");
    }
  }

  // kind 0: the reference load, 1: the language rows.
  const TConnectionSettings &settings(int backend, int kind) const
  {
    return backend == 0 ? files[kind] : servers[kind];
  }
};

// The first benchmark that asks pays for filling the databases, before its timing loop starts. The
// later ones reuse them, so a benchmark has to leave the data as it found it.
Databases &databases()
{
  static Databases d;
  return d;
}

// Every table the reference load reads.
const QStringList kReferenceTables{"Dictionary_Languages",
                                   "SoilDefinitions_Images",
                                   "SoilDefinitions_DisplayStyles",
                                   "SoilDefinitions_Sedimentation",
                                   "SoilDefinitions_Sedimentation_Languages",
                                   "SoilDefinitions_Chronostratygraphy",
                                   "SoilDefinitions_Chronostratygraphy_Languages",
                                   "SoilDefinitions_Categories",
                                   "SoilDefinitions_Categories_Languages",
                                   "SoilDefinitions_SoilStandards",
                                   "SoilDefinitions",
                                   "SoilDefinitions_SoilCategory",
                                   "SoilDefinitions_Languages",
                                   "Dictionary_UserLayers",
                                   "Dictionary_UserLayers_Languages",
                                   "Dictionary_TestTypes",
                                   "Dictionary_TestTypes_Languages",
                                   "Dictionary_CasingTypes",
                                   "Dictionary_CasingTypes_Languages",
                                   "Dictionary_Filters",
                                   "Dictionary_Filters_Languages",
                                   "DictionaryList_Layer_Properties",
                                   "DictionaryList_Layer_Properties_Languages",
                                   "DictionaryList_Layer_Properties_DictionaryValues",
                                   "DictionaryList_Layer_Properties_DictionaryValues_Languages",
                                   "DictionaryList_HoleHeader",
                                   "DictionaryList_HoleHeader_Languages",
                                   "DictionaryList_HoleHeader_DictionaryValues",
                                   "DictionaryList_HoleHeader_DictionaryValues_Languages",
                                   "DictionaryList_ProjectHeader",
                                   "DictionaryList_ProjectHeader_Languages",
                                   "DictionaryList_ProjectHeader_DictionaryValues",
                                   "DictionaryList_ProjectHeader_DictionaryValues_Languages",
                                   "DictionaryList_SampleHeader",
                                   "DictionaryList_SampleHeader_Languages",
                                   "DictionaryList_SampleHeader_DictionariesValues",
                                   "DictionaryList_SampleHeader_DictionariesValues_Languages",
                                   "Dictionary_TableHeader",
                                   "Dictionary_TableHeader_Languages",
                                   "DictionaryList_DPTParameters",
                                   "DictionaryList_DPTParameters_Languages",
                                   "Dictionary_SieveSets",
                                   "Dictionary_SieveSets_Members",
                                   "DictionaryList_CPTParameters",
                                   "DictionaryList_CPTParameters_Languages"};

// Callers must return at once on false, because the benchmark is then already marked as skipped.
// On true the label is set from range(0), the same argument that chose the settings.
bool usable(benchmark::State &state, const TConnectionSettings &settings)
{
  if (settings.ConnectionType == dcUnknown) {
    state.SkipWithError("no PostgreSQL server");
    return false;
  }
  state.SetLabel(state.range(0) == 0 ? "SQLite" : "PostgreSQL");
  return true;
}

void BM_LoadReferenceData(benchmark::State &state)
{
  TConnectionSettings settings = databases().settings(int(state.range(0)), 0);
  if (!usable(state, settings))
    return;
  ui::ScriptedInteraction interaction;
  ui::ScopedInteraction scoped(&interaction);
  // One open module serves all iterations, so neither connecting nor opening is part of the
  // measured time.
  TdbModule module(settings, &builtIns(), nullptr);
  module.PasswordFile.clear();
  if (!module.OpenDatabase()) {
    state.SkipWithError("opening failed");
    return;
  }
  // The first load completes the database (language rows of the parameters); the measured ones read.
  {
    // These globals die at the end of the block while the module lives on, hence the pointer is
    // set back to null before that.
    TTabulonGlobals globals{TTabulonStartup{}};
    module.Globals = &globals;
    module.LoadReferenceData();
    module.Globals = nullptr;
  }
  for (auto _ : state) {
    state.PauseTiming();
    // Each load starts from new objects, as a second load into the same ones would be different
    // work. Making them happens while the clock is paused.
    auto globals = std::make_unique<TTabulonGlobals>(TTabulonStartup{});
    module.Globals = globals.get();
    state.ResumeTiming();
    if (!module.LoadReferenceData())
      state.SkipWithError(qPrintable(module.LastError));
    state.PauseTiming();
    // The module lets go of the pointer before the objects are freed, and freeing them stays out
    // of the measure as well.
    module.Globals = nullptr;
    globals.reset();
    state.ResumeTiming();
  }
}

void BM_BareReferenceSelects(benchmark::State &state)
{
  const TConnectionSettings &settings = databases().settings(int(state.range(0)), 0);
  if (!usable(state, settings))
    return;
  QString error;
  // The connection is opened once before the loop, to match BM_LoadReferenceData, where the module
  // is also opened beforehand.
  OpenConnection(settings, "bench_reference_bare", false, QString(), error);
  {
    QSqlDatabase db = QSqlDatabase::database("bench_reference_bare", false);
    for (auto _ : state)
      for (const QString &table : kReferenceTables) {
        QSqlQuery q(db);
        // Has to be set before exec(). It lets the driver hand rows over in passing instead of
        // keeping them for scrolling back.
        q.setForwardOnly(true);
        q.exec("SELECT * FROM " + table);
        // record() builds the whole row with its values, so every column is fetched and not just
        // the first.
        while (q.next())
          benchmark::DoNotOptimize(q.record());
      }
  }
  CloseConnection("bench_reference_bare");
}

// Inserts a language row and removes it again (with its language rows) outside the measure.
struct LanguageRound {
  // A QSqlDatabase is a handle: the copy works on the same connection as the code being measured,
  // so that code sees the added language.
  QSqlDatabase db;
  // The ID is fixed at 500, so remove() has to run before the next add(). BM_BareLanguageInserts
  // writes the same number into its statements.
  void add()
  {
    QSqlQuery(db).exec("INSERT INTO Dictionary_Languages (ID, Name, Shortcut) VALUES (500, 'New', 'NW')");
  }
  // Names only the language itself. The translations that refer to it go along only through
  // cascading foreign keys, which SQLite applies only where the connection has them switched on.
  void remove() { QSqlQuery(db).exec("DELETE FROM Dictionary_Languages WHERE ID = 500"); }
};

void BM_AddLanguage(benchmark::State &state)
{
  TConnectionSettings settings = databases().settings(int(state.range(0)), 1);
  if (!usable(state, settings))
    return;
  ui::ScriptedInteraction interaction;
  ui::ScopedInteraction scoped(&interaction);
  TdbModule module(settings, &builtIns(), nullptr);
  module.PasswordFile.clear();
  if (!module.OpenDatabase()) {
    state.SkipWithError("opening failed");
    return;
  }
  LanguageRound round{module.Connection()};
  for (auto _ : state) {
    // Adding the language is preparation. The clock runs for RecreateLanguageRecords() alone,
    // which has to supply the rows for language 500.
    state.PauseTiming();
    round.add();
    state.ResumeTiming();
    if (!module.RecreateLanguageRecords())
      state.SkipWithError(qPrintable(module.LastError));
    state.PauseTiming();
    // Puts the database back, so each iteration finds the same rows lacking. Without it the second
    // round would have nothing left to add.
    round.remove();
    // Drops what the scripted interaction collected in this round, so the list does not grow with
    // the number of iterations.
    interaction.shown.clear();
    state.ResumeTiming();
  }
}

void BM_BareLanguageInserts(benchmark::State &state)
{
  const TConnectionSettings &settings = databases().settings(int(state.range(0)), 1);
  if (!usable(state, settings))
    return;
  QString error;
  OpenConnection(settings, "bench_language_bare", false, QString(), error);
  {
    QSqlDatabase db = QSqlDatabase::database("bench_language_bare", false);
    // The list of table pairs comes from the program's own function, so this yardstick follows
    // when a translated table is added there.
    TLanguageRelationTables relations;
    CreateLanguageRelationTables(relations);
    LanguageRound round{db};
    for (auto _ : state) {
      state.PauseTiming();
      round.add();
      state.ResumeTiming();
      for (int i = 0; i < relations.Count(); ++i) {
        // Each pair becomes one statement that copies the IDs of the base table into its language
        // table with LangID 500: a base table of 5,000 rows gets 5,000 new translations.
        const TLanguageRelationTable *r = relations.Get(i);
        QSqlQuery(db).exec(QString("INSERT INTO %1 (%2, LangID) SELECT %3, 500 FROM %4")
                               .arg(r->TableName, r->IDField, r->BaseID, r->BaseTable));
      }
      state.PauseTiming();
      round.remove();
      state.ResumeTiming();
    }
  }
  // Comes after the block, when db and the copy inside round are gone and no handle holds the
  // connection.
  CloseConnection("bench_language_bare");
}

// Each measured operation and its yardstick run with the same arguments, 0 for SQLite and 1 for
// PostgreSQL, so their results can be compared line by line.
BENCHMARK(BM_LoadReferenceData)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareReferenceSelects)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddLanguage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareLanguageInserts)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
