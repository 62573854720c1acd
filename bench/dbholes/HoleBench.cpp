// Saving and loading holes, CPT tests and the project list, each timed beside plain QtSql doing the
// same rows on a connection of the same kind (prepared INSERT … RETURNING in one transaction, or
// SELECT), on both backends. The PostgreSQL server is a private one the benchmark starts and stops.
#include "../PairedTiming.h"
#include "DaneSondowania.h"
#include "DatabaseConnection.h"
#include "DatabaseModule.h"
#include "DatabaseSchema.h"
#include "DatabaseSeed.h"
#include "HeapPeak.h"
#include "HoleFixture.h"
#include "Kanal.h"
#include "SieveAnalysis.h"
#include "TabulonConfig.h"
#include "UserInteraction.h"

#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QUuid>
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

namespace
{

// Times TdbModule against hand-written statements on the module's own connection. The first
// benchmark to run builds one Fixture, which starts the server by script, creates a SQLite file
// and a server database, and opens a module for each. A benchmark's argument picks the module, 0
// for the file and 1 for the server, and moduleFor skips the run when that module is absent.
// Nothing here deletes rows, so the tables grow from one benchmark to the next. The modules must
// be destroyed before the server is stopped.
struct Server {
  QTemporaryDir dir;
  QString state = dir.filePath("state");
  QString script = QStringLiteral(SUITE_SOURCE_DIR "/scripts/pg-test-server.sh");
  bool running = QProcess::execute(script, {"start", state}) == 0;
  // The body runs before the members are destroyed, so the state file is still in the temporary
  // directory when the stop script is given its path. A server that failed to start is not
  // stopped.
  ~Server()
  {
    if (running)
      QProcess::execute(script, {"stop", state});
  }
  // The start script leaves the connection target in the state file; trimming drops the line end,
  // which would otherwise become part of the host name. The result is a null string if the file
  // cannot be opened.
  QString socket() const
  {
    QFile f(state);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).trimmed() : QString();
  }
};

// Needs an open connection to an empty database. The schema comes first because the inserts need
// its tables; the rows then share one transaction instead of committing one by one.
void createDatabase(QSqlDatabase &db, const TPropertyDefinitions &properties)
{
  QString error;
  // Nothing can be measured without the tables, so the process ends here with the database's
  // message.
  if (!CreateSchema(db, error))
    qFatal("%s", qPrintable(error));
  db.transaction();
  QSqlQuery q(db);
  q.prepare("INSERT INTO DatabaseID (ID, DBVersion) VALUES (?, 2)");
  q.addBindValue(dbv::Guid(QUuid::createUuid()));
  q.exec();
  for (int i = 0; i < properties.Count(); ++i)
    InsertLayerPropertyIfMissing(db, *properties.Get(i));
  // The only project inserted here. bigHole, plainSave and the CPT benchmarks all store under
  // project ID 1, so they count on this row being there.
  q.exec("INSERT INTO Projects (Archive) VALUES (FALSE)");
  db.commit();
}

// Everything the benchmarks share. Declaration order matters: file takes its path from dir, scoped
// takes the address of interaction, and the modules hold pointers to world, config and cpt, which
// are declared before them and so outlive them.
struct Fixture {
  HoleWorld world;
  TTabulonConfig config;
  TPropertyDefinitions cpt;
  QTemporaryDir dir;
  TConnectionSettings file{dir.filePath("holes.db")};
  TConnectionSettings server;
  std::unique_ptr<Server> pg = std::make_unique<Server>();
  ui::ScriptedInteraction interaction;
  ui::ScopedInteraction scoped{&interaction};
  std::unique_ptr<TdbModule> modules[2];

  Fixture()
  {
    cpt.CreateCPTParameters();
    {
      // The inner block ends the life of db before removeDatabase runs. Qt warns that a connection
      // is still in use, and its queries stop working, if a QSqlDatabase handle to it is alive at
      // that point.
      QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "bench_create_file");
      db.setDatabaseName(file.FileDBPath);
      db.open();
      createDatabase(db, world.Properties);
    }
    QSqlDatabase::removeDatabase("bench_create_file");
    if (pg->running) {
      server = TConnectionSettings(pg->socket(), "suite", QString(), "holes");
      {
        // CREATE DATABASE has to be issued from a connection to a database that already exists,
        // and PostgreSQL refuses it inside a transaction, so it runs alone on a connection to
        // postgres.
        QSqlDatabase admin = QSqlDatabase::addDatabase("QPSQL", "bench_admin");
        admin.setHostName(server.ServerName);
        admin.setUserName("suite");
        admin.setDatabaseName("postgres");
        admin.open();
        QSqlQuery(admin).exec("CREATE DATABASE holes");
        QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", "bench_create_server");
        db.setHostName(server.ServerName);
        db.setUserName("suite");
        db.setDatabaseName("holes");
        db.open();
        createDatabase(db, world.Properties);
      }
      // Both handles went out of scope with the block above, so the two set-up connections can be
      // removed by name; the module opens its own.
      QSqlDatabase::removeDatabase("bench_admin");
      QSqlDatabase::removeDatabase("bench_create_server");
    }
    for (int backend = 0; backend < 2; ++backend) {
      // The slot of a missing server stays null, which moduleFor turns into a skipped benchmark,
      // so the SQLite half still runs on a machine without PostgreSQL.
      if (backend == 1 && !pg->running)
        continue;
      TConnectionSettings &settings = backend == 0 ? file : server;
      modules[backend] = std::make_unique<TdbModule>(settings, &world.Properties, nullptr);
      modules[backend]->PasswordFile.clear();
      if (!modules[backend]->OpenDatabase())
        qFatal("cannot open the benchmark database");
      // The module is given what it needs for holes: a fixed user name and the addresses of
      // fixture members. These are pointers, so the fixture must not be moved or copied once they
      // are set.
      modules[backend]->HoleAccess.UserName = [] { return QString("bench"); };
      modules[backend]->HoleAccess.Projects = &world.Projects;
      modules[backend]->HoleAccess.Config = &config;
      modules[backend]->HoleAccess.CPTParameters = &cpt;
    }
  }
  ~Fixture()
  {
    // Drops the modules while the server is still up and the objects they point to still exist.
    // The server is stopped later, when pg is destroyed with the other members.
    modules[0].reset();
    modules[1].reset();
  }

  // 200 layers with 10 numbers each, 2,000 readings, 20 samples with a sieve analysis each.
  std::unique_ptr<THole> bigHole()
  {
    auto hole = world.EmptyHole();
    // The project that createDatabase inserted.
    hole->ProjectID = 1;
    hole->HoleName()->SetValue("Big");
    std::vector<int> numbers;
    // Takes the first ten numeric definitions with an ID above 4, in list order. With fewer
    // matches the layers simply get fewer numbers.
    for (int i = 0; i < world.Properties.Count() && numbers.size() < 10; ++i) {
      const TPropertyDefinition *d = world.Properties.Get(i);
      if (d->PropertyType() == lptNumber && d->PropertyID() > 4)
        numbers.push_back(d->PropertyID());
    }
    for (int l = 0; l < 200; ++l) {
      TLayer *layer = hole->Layers.AddLayer();
      // Layers touch without gaps: layer 0 spans 0 to 0.5 and layer 199 spans 99.5 to 100.
      layer->SetTop(l * 0.5);
      layer->SetFloor(l * 0.5 + 0.5);
      layer->SetSoilID(0, 101);
      // The number tells layer and property apart: layer 3 with property ID 8 stores 3.08.
      for (int id : numbers)
        layer->SetNumber(id, l + id * 0.01);
    }
    // Property 43 is also the ParameterID that plainSave writes, so both sides store readings of
    // the same parameter.
    TParameter *parameter = hole->Params.AddParameter(world.Properties.GetPropertyByID(43));
    for (int r = 0; r < 2000; ++r) {
      auto reading = std::make_unique<TParamValue>(QUuid(), parameter, hole.get());
      // Readings lie 0.05 apart, so the last one, r = 1999, is at 99.95 and still inside the
      // lowest layer.
      reading->NativeDepth = r * 0.05;
      reading->NativeValue = r;
      parameter->AddValue(std::move(reading));
    }
    for (int s = 0; s < 20; ++s) {
      TSample *sample = hole->Samples.AddSample();
      // A new GUID for each sample on each call, so two holes from bigHole never share sample
      // identities.
      sample->SetGuid(QUuid::createUuid());
      sample->DepthField()->SetNativeValue(s * 5.0);
      // Exactly one analysis a sample; plainSave depends on it when it reads index 0.
      TSieveAnalysis *analysis = sample->SieveAnalysisList.AddAnalysis();
      analysis->SetSieveSetID(1);
      analysis->SetSampleWeight(100);
      for (int v = 0; v < analysis->Count(); ++v)
        analysis->Get(v)->SetWeight(10 + v);
    }
    return hole;
  }
};

// Built on first use and kept until the program exits, so the server is started only when a
// benchmark body really runs, and all benchmarks work on the same two databases.
Fixture &fixture()
{
  static Fixture f;
  return f;
}

// Returns null after marking the run as skipped; the caller must then return at once, before it
// touches the module.
TdbModule *moduleFor(benchmark::State &state)
{
  TdbModule *module = fixture().modules[state.range(0)].get();
  if (!module)
    state.SkipWithError("no PostgreSQL server");
  state.SetLabel(state.range(0) == 0 ? "SQLite" : "PostgreSQL");
  return module;
}

// The generated key comes back as a result row of the insert itself, read with next() and
// value(0), so no second query is needed to link child rows to their parent.
QString returning(const QString &insert)
{
  return insert + " RETURNING ID";
}

// The rows of a hole written by plain statements: hole, layers with soils and properties,
// readings, samples with analyses and sieve values.
void plainSave(const QSqlDatabase &db, const THole &hole)
{
  // transaction() and commit() are not const, so the handle is copied. Copies of a QSqlDatabase
  // refer to the same connection, so this is still the module's.
  QSqlDatabase conn = db;
  conn.transaction();
  {
    // Each statement is prepared once and executed again for each of its rows, so the cost of
    // parsing does not grow with the number of rows.
    QSqlQuery h(conn), layer(conn), soil(conn), property(conn), reading(conn), sample(conn), analysis(conn),
        sieve(conn);
    h.prepare(returning("INSERT INTO Holes (ProjectID, Name) VALUES (?, ?)"));
    layer.prepare(
        returning("INSERT INTO Hole_Layers (HoleID, SoilID, Roof, Floor, Comment) VALUES (?, ?, ?, ?, ?)"));
    soil.prepare("INSERT INTO Hole_Layers_Soils (LayerID, SoilStandardID, SoilID) VALUES (?, ?, ?)");
    property.prepare(
        "INSERT INTO Hole_Layers_Properties (LayerID, PropertyID, FloatValue, ValueMode, CalculationMethod) "
        "VALUES (?, ?, ?, ?, ?)");
    reading.prepare(returning(
        "INSERT INTO Hole_Parameters_Values (HoleID, ParameterID, Value, Depth) VALUES (?, ?, ?, ?)"));
    sample.prepare(returning("INSERT INTO Hole_Samples (HoleID, GUID, Comment) VALUES (?, ?, ?)"));
    analysis.prepare(
        returning("INSERT INTO Hole_Samples_SieveAnalysis (SampleID, SieveSetID, Weight) VALUES (?, ?, ?)"));
    sieve.prepare("INSERT INTO Hole_Sample_SieveAnalysis_Values (SieveAnalysisID, SieveSizeID, Value) VALUES "
                  "(?, ?, ?)");
    h.addBindValue(1);
    h.addBindValue("Big");
    h.exec();
    // The query stands before its first row after exec(); next() must succeed before value(0)
    // holds the new hole's ID.
    h.next();
    const int holeID = h.value(0).toInt();
    for (int l = 0; l < hole.Layers.Count(); ++l) {
      const TLayer *source = hole.Layers.Layer(l);
      // Positional values must follow the column list: HoleID, SoilID, Roof, Floor, Comment. After
      // an exec() the next addBindValue starts again at the first placeholder, so the statement
      // can be refilled without being prepared anew.
      for (const QVariant &v : {QVariant(holeID), QVariant(101), QVariant(source->DepthFrom()),
                                QVariant(source->DepthTo()), QVariant(QString())})
        layer.addBindValue(v);
      layer.exec();
      layer.next();
      const int layerID = layer.value(0).toInt();
      for (int s = 0; s < source->Soils().Count(); ++s) {
        soil.addBindValue(layerID);
        soil.addBindValue(source->Soils().Get(s)->SoilSystemID);
        soil.addBindValue(source->Soils().Get(s)->SoilID);
        soil.exec();
      }
      for (int p = 0; p < source->LayerProperites().Count(); ++p) {
        property.addBindValue(layerID);
        property.addBindValue(source->LayerProperites().Get(p)->PropertyID());
        property.addBindValue(source->LayerProperites().Get(p)->NativeValue);
        // The two zeros go to ValueMode and CalculationMethod.
        property.addBindValue(0);
        property.addBindValue(0);
        property.exec();
      }
    }
    // bigHole adds exactly one parameter, so index 0 holds all the readings. A hole without
    // parameters must not be passed in.
    const TParameter *parameter = hole.Params.Get(0);
    for (int r = 0; r < parameter->Count(); ++r) {
      reading.addBindValue(holeID);
      reading.addBindValue(43);
      // Value is bound before Depth, as in the column list; swapping these two lines would store
      // depths as values without an error.
      reading.addBindValue(parameter->Get(r)->NativeValue);
      reading.addBindValue(parameter->Get(r)->NativeDepth);
      reading.exec();
      // The key is not used, but the returned row is fetched as it is for the other inserts with
      // RETURNING.
      reading.next();
    }
    for (int s = 0; s < hole.Samples.Count(); ++s) {
      const TSample *source = hole.Samples.Sample(s);
      sample.addBindValue(holeID);
      sample.addBindValue(dbv::Guid(source->Guid()));
      sample.addBindValue(QString());
      sample.exec();
      sample.next();
      const int sampleID = sample.value(0).toInt();
      // Needs at least one analysis in each sample, which bigHole provides.
      const TSieveAnalysis *a = source->SieveAnalysisList.Get(0);
      analysis.addBindValue(sampleID);
      analysis.addBindValue(1);
      analysis.addBindValue(a->SampleWeight());
      analysis.exec();
      analysis.next();
      const int analysisID = analysis.value(0).toInt();
      for (int v = 0; v < a->Count(); ++v) {
        sieve.addBindValue(analysisID);
        sieve.addBindValue(a->Get(v)->SieveID);
        sieve.addBindValue(a->Get(v)->Weight());
        sieve.exec();
      }
    }
  } // every statement finished before the commit
  conn.commit();
}

// Fetches every column of every row of one query and throws the values away. DoNotOptimize keeps
// the compiler from dropping the reads, so the conversion to QVariant is part of the cost.
void readAll(const QSqlDatabase &db, const QString &sql, int holeID)
{
  QSqlQuery q(db);
  // Has to be set before the query is executed. Rows are then visited once in order, and the
  // driver need not keep earlier ones for moving back.
  q.setForwardOnly(true);
  q.prepare(sql);
  q.addBindValue(holeID);
  q.exec();
  // Counted once before the loop, because record() builds a description of all columns on each
  // call.
  const int columns = q.record().count();
  while (q.next())
    for (int c = 0; c < columns; ++c)
      benchmark::DoNotOptimize(q.value(c));
}

void BM_SaveHole(benchmark::State &state)
{
  TdbModule *module = moduleFor(state);
  if (!module)
    return;
  // The module gets a new hole for each save, because a save leaves the stored ID in the hole, as
  // BM_LoadHole relies on. The plain side can reuse one hole: plainSave takes it as const and
  // inserts a new set of rows each time.
  std::unique_ptr<THole> hole, plain = fixture().bigHole();
  benchpair::run(
      state, [&] { hole = fixture().bigHole(); },
      [&] {
        if (!module->SaveHoleToDatabase(hole.get()))
          state.SkipWithError(qPrintable("save failed: " + module->LastSaveError));
      },
      [&] { plainSave(module->Connection(), *plain); });
}

void BM_LoadHole(benchmark::State &state)
{
  TdbModule *module = moduleFor(state);
  if (!module)
    return;
  auto stored = fixture().bigHole();
  // Saved once, outside the measured work; the save fills in HoleID, which both sides then use to
  // find the rows.
  module->SaveHoleToDatabase(stored.get());
  const int id = stored->HoleID;
  // One hole object is the target of all loads, so from the second iteration on a load meets the
  // contents of the one before.
  auto hole = fixture().world.EmptyHole();
  const QSqlDatabase db = module->Connection();
  benchpair::run(
      state,
      [&] {
        if (!module->LoadHoleFromDatabase(hole.get(), id, false, true))
          state.SkipWithError("load failed");
      },
      [&] {
        readAll(db, "SELECT ID, ProjectID FROM Holes WHERE ID = ?", id);
        readAll(db, "SELECT ID, Roof, Floor, Comment FROM Hole_Layers WHERE HoleID = ? ORDER BY Roof, ID",
                id);
        // Properties are keyed by layer, so the join with Hole_Layers selects those of one hole.
        // One query covers all 200 layers instead of one query a layer.
        readAll(db,
                "SELECT p.LayerID, p.PropertyID, p.TextValue, p.FloatValue, p.DictionaryIndex, p.ValueMode, "
                "p.CalculationMethod, p.ValueSourceID FROM Hole_Layers_Properties p JOIN Hole_Layers l ON "
                "l.ID = p.LayerID "
                "WHERE l.HoleID = ? ORDER BY p.LayerID, p.PropertyID, p.ArrayIndex",
                id);
        readAll(db,
                "SELECT s.LayerID, s.SoilStandardID, s.SoilID FROM Hole_Layers_Soils s JOIN Hole_Layers l ON "
                "l.ID = s.LayerID WHERE l.HoleID = ?",
                id);
        readAll(db,
                "SELECT ID, ParameterID, Depth, Value, SampleLink, DepthTo FROM Hole_Parameters_Values WHERE "
                "HoleID = ? "
                "ORDER BY ParameterID, Depth, ID",
                id);
        readAll(db, "SELECT ID, GUID, Comment FROM Hole_Samples WHERE HoleID = ? ORDER BY Depth, ID", id);
        readAll(db,
                "SELECT a.ID, a.SampleID, a.SieveSetID, a.Weight FROM Hole_Samples_SieveAnalysis a JOIN "
                "Hole_Samples s ON s.ID = a.SampleID WHERE s.HoleID = ? ORDER BY a.SampleID, a.ID",
                id);
        // Sieve values are two steps away from the hole: value to analysis, analysis to sample,
        // and the sample holds HoleID.
        readAll(
            db,
            "SELECT v.SieveAnalysisID, v.SieveSizeID, v.Value FROM Hole_Sample_SieveAnalysis_Values v JOIN "
            "Hole_Samples_SieveAnalysis a ON a.ID = v.SieveAnalysisID JOIN Hole_Samples s ON s.ID = "
            "a.SampleID "
            "WHERE s.HoleID = ?",
            id);
      });
}

// Eleven channels, 0 to 10, of 100,000 doubles each, which is 11 * 100,000 * 8 = 8.8 million
// bytes. Channel 3 runs from 3.00 to 1002.99, so no two channels hold the same series.
std::unique_ptr<TDaneSondowania> bigTest()
{
  auto test = std::make_unique<TDaneSondowania>();
  for (int channel = 0; channel <= 10; ++channel) {
    std::vector<double> values(100000);
    for (int i = 0; i < 100000; ++i)
      values[std::size_t(i)] = i * 0.01 + channel;
    test->NewChannel(channel)->SetValues(std::move(values));
  }
  test->GetHeaderField(100)->SetValue("Big CPT");
  return test;
}

void BM_SaveCPTTest(benchmark::State &state)
{
  TdbModule *module = moduleFor(state);
  if (!module)
    return;
  TDatabaseProject project(1, nullptr, nullptr, nullptr);
  auto test = bigTest();
  const std::vector<int> channels{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  QSqlDatabase db = module->Connection();
  // A save leaves the stored ID in TestID, as BM_LoadCPTTest relies on. Setting it back to -1
  // makes each iteration save from the same starting state while the channel data is reused.
  benchpair::run(
      state, [&] { test->TestID = -1; },
      [&] {
        if (!module->SaveCPTTest(test.get(), &project, channels))
          state.SkipWithError(qPrintable("save failed: " + module->LastSaveError));
      },
      [&] {
        db.transaction();
        {
          QSqlQuery row(db), data(db);
          row.prepare(returning("INSERT INTO Tests_CPT (ProjectID, Path, DataCount) VALUES (?, ?, ?)"));
          row.addBindValue(1);
          row.addBindValue(QString());
          // Must match the number of values bigTest puts in a channel.
          row.addBindValue(100000);
          row.exec();
          row.next();
          const int id = row.value(0).toInt();
          data.prepare("INSERT INTO Tests_CPT_Data (CPTTestID, CPTParameterID, Data) VALUES (?, ?, ?)");
          for (int channel = 0; channel <= 10; ++channel) {
            const auto &values = test->GetChannel(channel)->Values();
            // One blob a channel: a 4-byte count, then the doubles in the machine's byte order,
            // here 4 + 100,000 * 8 = 800,004 bytes. The buffer can start uninitialized because the
            // two copies below fill all of it.
            QByteArray blob(4 + qsizetype(values.size()) * 8, Qt::Uninitialized);
            const qint32 n = qint32(values.size());
            std::memcpy(blob.data(), &n, 4);
            // The doubles begin at offset 4, which need not be aligned for a double, so they are
            // copied as bytes and not written through a double pointer.
            std::memcpy(blob.data() + 4, values.data(), values.size() * 8);
            data.addBindValue(id);
            data.addBindValue(channel);
            data.addBindValue(blob);
            data.exec();
          }
        }
        db.commit();
      });
}

void BM_LoadCPTTest(benchmark::State &state)
{
  TdbModule *module = moduleFor(state);
  if (!module)
    return;
  TDatabaseProject project(1, nullptr, nullptr, nullptr);
  auto stored = bigTest();
  module->SaveCPTTest(stored.get(), &project, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  const QSqlDatabase db = module->Connection();
  std::unique_ptr<TDaneSondowania> test;
  benchpair::run(
      state,
      [&] {
        // A new object for each load, so no channel from the previous iteration is left to reuse;
        // only the ID is set, and the load supplies the rest.
        test = std::make_unique<TDaneSondowania>();
        test->TestID = stored->TestID;
      },
      [&] {
        if (!module->LoadCPTTest(test.get()))
          state.SkipWithError("load failed");
      },
      [&] {
        // Fetches the same blobs but does not unpack them into doubles, so the difference between
        // the sides includes that decoding.
        readAll(db, "SELECT CPTParameterID, Data FROM Tests_CPT_Data WHERE CPTTestID = ?", stored->TestID);
      });
}

// The heap a load of the big test needs beyond what was in use before, at its highest, against the
// bytes of the channels it loads.
void BM_LoadCPTTestPeakMemory(benchmark::State &state)
{
  TdbModule *module = moduleFor(state);
  if (!module)
    return;
  // Without counting, the growth would be reported as 0 and look like a measurement, so the
  // benchmark is skipped instead.
  if (!heappeak::Counting()) {
    state.SkipWithError("the heap is not counted in this build");
    return;
  }
  TDatabaseProject project(1, nullptr, nullptr, nullptr);
  auto stored = bigTest();
  module->SaveCPTTest(stored.get(), &project, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  double growth = 0, data = 0;
  for (auto _ : state) {
    // Created before the measured call, so the empty object itself is not part of the growth.
    auto test = std::make_unique<TDaneSondowania>();
    test->TestID = stored->TestID;
    growth = double(heappeak::PeakOf([&] {
      if (!module->LoadCPTTest(test.get()))
        state.SkipWithError("load failed");
    }));
    data = 0;
    for (int channel = 0; channel <= 10; ++channel)
      if (const TKanal *loaded = test->GetChannel(channel))
        data += double(loaded->Values().size() * sizeof(double));
  }
  state.counters["data_MB"] = data / 1e6;
  state.counters["peak_growth_MB"] = growth / 1e6;
  // Peak growth as a multiple of the loaded data: 17.6 MB of growth for 8.8 MB of channels gives
  // 2. The test on data avoids a division by zero after a failed load.
  state.counters["peak_per_data"] = data > 0 ? growth / data : 0;
}

void BM_LoadProjects(benchmark::State &state)
{
  TdbModule *module = moduleFor(state);
  if (!module)
    return;
  QSqlDatabase db = module->Connection();
  // The library may call this function several times to settle the iteration count. The flags, one
  // for each backend, keep the 10,000 holes from being inserted again on each call.
  static bool filled[2] = {false, false};
  if (!filled[state.range(0)]) {
    filled[state.range(0)] = true;
    db.transaction();
    QSqlQuery project(db), hole(db);
    project.prepare(returning("INSERT INTO Projects (Archive) VALUES (?)"));
    hole.prepare("INSERT INTO Holes (ProjectID, Name, X, Y, Z) VALUES (?, ?, ?, ?, ?)");
    // 100 projects with 100 holes each. Hole 7 of project 3 is named H-3-7 and lies at X 7, Y 3, Z
    // 100.
    for (int p = 0; p < 100; ++p) {
      project.addBindValue(false);
      project.exec();
      project.next();
      const int projectID = project.value(0).toInt();
      for (int h = 0; h < 100; ++h) {
        for (const QVariant &v : {QVariant(projectID), QVariant(QString("H-%1-%2").arg(p).arg(h)),
                                  QVariant(h * 1.0), QVariant(p * 1.0), QVariant(100.0)})
          hole.addBindValue(v);
        hole.exec();
      }
    }
    db.commit();
  }
  benchpair::run(
      state, [&] { module->LoadProjects(); },
      [&] {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        // Reads the whole table, including holes stored by the hole benchmarks registered earlier,
        // so the row count depends on which of them ran in this process.
        q.exec("SELECT ID, ProjectID, Name, X, Y, Z FROM Holes");
        while (q.next())
          for (int c = 0; c < 6; ++c)
            benchmark::DoNotOptimize(q.value(c));
      });
}

// The arguments index Fixture::modules. UseManualTime makes the library take the time reported for
// each iteration instead of its own clock around the loop, which would also count the set-up and
// the plain side.
BENCHMARK(BM_SaveHole)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadHole)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveCPTTest)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadCPTTest)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);
// One iteration, so the counters describe a single load; the result is in the counters and not in
// the time.
BENCHMARK(BM_LoadCPTTestPeakMemory)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadProjects)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
