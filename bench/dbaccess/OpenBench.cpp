// Opening a database of 2,000 soils in 3 languages and 500 property definitions, against bare
// SELECTs of the same tables on a connection of the same kind, on both backends. The PostgreSQL
// server is a private one that the benchmark starts and stops with the test script.
#include "DatabaseConnection.h"
#include "DatabaseModule.h"
#include "DatabaseSchema.h"
#include "DatabaseSeed.h"
#include "PropertyDefinitions.h"
#include "UserInteraction.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace
{

// Both benchmarks walk this one list, so a table added or removed here changes the two sides
// alike.
const QStringList kLoadedTables{"Dictionary_Languages", "SoilDefinitions", "SoilDefinitions_Languages",
                                "DictionaryList_Layer_Properties"};

const TPropertyDefinitions &builtIns()
{
  static const TPropertyDefinitions definitions(true);
  return definitions;
}

// Languages and the soil standard go in before the soils that name them, and each soil before its
// translations, so that references point at rows already there.
void fill(QSqlDatabase &db)
{
  QString error;
  if (!CreateSchema(db, error))
    qFatal("%s", qPrintable(error));
  // One transaction around the inserts: outside it each of the 8,000 soil and translation rows
  // would be committed on its own, which is very slow on a file database.
  db.transaction();
  QSqlQuery q(db);
  q.prepare("INSERT INTO DatabaseID (ID, DBVersion) VALUES (?, 2)");
  q.addBindValue(dbv::Guid(QUuid::createUuid()));
  q.exec();
  // arg() replaces every %1 at once, so language 2 becomes VALUES (2, 'L2', 'L2').
  for (int lang = 1; lang <= 3; ++lang)
    q.exec(
        QString("INSERT INTO Dictionary_Languages (ID, Name, Shortcut) VALUES (%1, 'L%1', 'L%1')").arg(lang));
  q.exec("INSERT INTO SoilDefinitions_SoilStandards (ID, StandardName) VALUES (1, 'Standard')");
  // Prepared once and executed many times. Values bind by position, so the addBindValue calls must
  // keep the order of the question marks.
  QSqlQuery soil(db);
  soil.prepare("INSERT INTO SoilDefinitions (ID, SoilStandardID, Name, Shortcut) VALUES (?, 1, ?, ?)");
  QSqlQuery twin(db);
  twin.prepare("INSERT INTO SoilDefinitions_Languages (SoilID, LangID, Name, Shortcut) VALUES (?, ?, ?, ?)");
  for (int id = 1; id <= 2000; ++id) {
    soil.addBindValue(id);
    soil.addBindValue(QString("Soil %1").arg(id));
    soil.addBindValue(QString("S%1").arg(id));
    soil.exec();
    for (int lang = 1; lang <= 3; ++lang) {
      twin.addBindValue(id);
      twin.addBindValue(lang);
      twin.addBindValue(QString("Soil %1 in %2").arg(id).arg(lang));
      twin.addBindValue(QString("S%1").arg(id));
      twin.exec();
    }
  }
  for (int i = 0; i < builtIns().Count(); ++i)
    InsertLayerPropertyIfMissing(db, *builtIns().Get(i));
  QSqlQuery property(db);
  property.prepare("INSERT INTO DictionaryList_Layer_Properties (PropertyID, DisplayName, Shortcut, Type) "
                   "VALUES (?, ?, ?, 0)");
  // Tops the built-in definitions up to 500: with 60 of them the loop would run from 1000 to 1439
  // and add 440. With 500 or more it adds none.
  for (int id = 1000; id < 1000 + 500 - builtIns().Count(); ++id) {
    property.addBindValue(id);
    property.addBindValue(QString("Property %1").arg(id));
    property.addBindValue(QString("P%1").arg(id));
    property.exec();
  }
  db.commit();
}

// The state file links the two halves: the script gets its path on start and stop, and socket()
// reads the server's address from it. dir is declared first because state is built from it.
struct Server {
  QTemporaryDir dir;
  QString state = dir.filePath("state");
  QString script = QStringLiteral(SUITE_SOURCE_DIR "/scripts/pg-test-server.sh");
  bool running = false;

  // execute() waits for the script to end and gives a negative value if it cannot be started or
  // crashes, so running is true only after a clean exit with code 0.
  Server() { running = QProcess::execute(script, {"start", state}) == 0; }
  // The body runs before the members are destroyed, so the state file still exists when the script
  // is told to stop.
  ~Server()
  {
    if (running)
      QProcess::execute(script, {"stop", state});
  }
  // Trimming drops the line end, since the text is used as a host name. An unreadable file gives
  // an empty string.
  QString socket() const
  {
    QFile f(state);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).trimmed() : QString();
  }
};

// Holds one filled database per backend. Without a PostgreSQL server, server keeps its default
// settings, and the benchmarks skip on dcUnknown.
struct Fixture {
  QTemporaryDir dir;
  TConnectionSettings file{dir.filePath("bench.db")};
  TConnectionSettings server;
  std::unique_ptr<Server> pg = std::make_unique<Server>();

  Fixture()
  {
    {
      // The inner block ends the life of db before removeDatabase(), because Qt wants no handle or
      // query left on a connection that is being removed.
      QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "bench_fill_file");
      db.setDatabaseName(file.FileDBPath);
      db.open();
      fill(db);
    }
    QSqlDatabase::removeDatabase("bench_fill_file");
    if (!pg->running)
      return;
    server = TConnectionSettings(pg->socket(), "suite", QString(), "bench");
    {
      // CREATE DATABASE needs a session on a database that already exists, so this first
      // connection goes to postgres and a second one fills bench.
      QSqlDatabase admin = QSqlDatabase::addDatabase("QPSQL", "bench_admin");
      admin.setHostName(server.ServerName);
      admin.setUserName("suite");
      admin.setDatabaseName("postgres");
      admin.open();
      QSqlQuery(admin).exec("CREATE DATABASE bench");
      QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", "bench_fill_server");
      db.setHostName(server.ServerName);
      db.setUserName("suite");
      db.setDatabaseName("bench");
      db.open();
      fill(db);
    }
    QSqlDatabase::removeDatabase("bench_admin");
    QSqlDatabase::removeDatabase("bench_fill_server");
  }

  const TConnectionSettings &settings(int backend) const { return backend == 0 ? file : server; }
};

Fixture &fixture()
{
  static Fixture f;
  return f;
}

void BM_OpenDatabase(benchmark::State &state)
{
  const TConnectionSettings &settings = fixture().settings(int(state.range(0)));
  if (settings.ConnectionType == dcUnknown) {
    state.SkipWithError("no PostgreSQL server");
    return;
  }
  ui::ScriptedInteraction interaction;
  ui::ScopedInteraction scoped(&interaction);
  // The module gets its own copy, so nothing it does can alter the settings BM_BareSelects shares.
  TConnectionSettings copy = settings;
  for (auto _ : state) {
    // Made inside the loop, so constructing and destroying the module count in every iteration
    // along with opening and reading.
    TdbModule module(copy, &builtIns(), nullptr);
    module.PasswordFile.clear();
    if (!module.OpenDatabase())
      state.SkipWithError("opening failed");
    // What opening leaves for the loaders: every row of the tables it loads from.
    for (const QString &table : kLoadedTables) {
      QSqlQuery q(module.Connection());
      q.setForwardOnly(true);
      q.exec("SELECT * FROM " + table);
      while (q.next())
        benchmark::DoNotOptimize(q.value(0));
    }
  }
  state.SetLabel(state.range(0) == 0 ? "SQLite" : "PostgreSQL");
}

void BM_BareSelects(benchmark::State &state)
{
  const TConnectionSettings &settings = fixture().settings(int(state.range(0)));
  if (settings.ConnectionType == dcUnknown) {
    state.SkipWithError("no PostgreSQL server");
    return;
  }
  for (auto _ : state) {
    QString error;
    // Opened and closed within the measure, as BM_OpenDatabase opens its connection in each
    // iteration too.
    OpenConnection(settings, "bench_bare", false, QString(), error);
    {
      // The false only fetches the connection made above without opening it again. The block drops
      // the handle before CloseConnection().
      QSqlDatabase db = QSqlDatabase::database("bench_bare", false);
      for (const QString &table : kLoadedTables) {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.exec("SELECT * FROM " + table);
        while (q.next())
          benchmark::DoNotOptimize(q.value(0));
      }
    }
    CloseConnection("bench_bare");
  }
  state.SetLabel(state.range(0) == 0 ? "SQLite" : "PostgreSQL");
}

// Argument 0 picks the SQLite file and 1 the server, the same numbers settings() takes.
BENCHMARK(BM_OpenDatabase)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareSelects)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
