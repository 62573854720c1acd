#pragma once
// A geotechnical database as the map program meets it, on either backend: a new database with its
// seed, a second soil standard "Euro" (7) with the soil "Peat", the project "North" (1) and the
// archived project "Old works" (2), and three holes written by the database program's own data
// module: B-1 in North (X 1250, Y 500, Z 100, both standards, a layer 1.5-4.0 m of sand or peat, a
// water level 2.5/2.0 and a CPT test with channels 1 and 2 over three rows), B-2 in North (X 10,
// Y 20, no Z, Basic only), B-3 in Old works (X 1, Y 2, Z 50) and B-4 in North (X 30, Y 40, Z 60,
// Euro only). The sand's style hatches with
// pattern 3 at a stored scale of 5, the clay's with the plain fill. Afterwards the database is
// opened read-only into fresh globals, and the map program's data module, soil types, parameter
// descriptions and database holes list stand on it.
#include "CrossDatabase.h"
#include "DaneSondowania.h"
#include "DatabaseConnection.h"
#include "DatabaseModule.h"
#include "DatabaseSchema.h"
#include "DatabaseSeed.h"
#include "HatchList.h"
#include "Hole.h"
#include "Kanal.h"
#include "Layers.h"
#include "Projects.h"
#include "PropertyDefinitions.h"
#include "SoilStandards.h"
#include "TabulonConfig.h"
#include "TabulonGlobals.h"
#include "TestDatabases.h"

#include <QSqlError>
#include <QSqlQuery>

#include <cmath>
#include <map>
#include <memory>
#include <string>

namespace mapdb
{

constexpr int kBasic = 0;    // the seed's standard
constexpr int kEuro = 7;     // the second standard
constexpr int kChannelA = 1; // two channels the seed defines
constexpr int kChannelB = 2;

class World
{
public:
  explicit World(TDatabaseBackend backend) : fresh(backend)
  {
    db = fresh.open(connection);
    QString error;
    if (!CreateSchema(db, error) ||
        !SeedDatabase(db, TTabulonGlobals(TTabulonStartup{}).LayerProperties.get(), error)) {
      ADD_FAILURE() << error.toStdString();
      return;
    }
    sql("INSERT INTO DatabaseID (ID, DBVersion) VALUES (?, ?)", {dbv::Guid(Guid), 2.0});
    sql("INSERT INTO SoilDefinitions_SoilStandards (ID, StandardName, StandardShortcut, System) VALUES (?, "
        "?, "
        "?, ?)",
        {kEuro, "Euro", "E", dbv::Boolean(false)});
    sql("INSERT INTO SoilDefinitions (SoilStandardID, Name, Shortcut, SOIL_DISPLAY, IsUnknown) VALUES (?, ?, "
        "?, ?, ?)",
        {kEuro, "Peat", "Pt", -1, dbv::Boolean(false)});
    sql("UPDATE SoilDefinitions_DisplayStyles SET HatchID = ?, Scale = ? WHERE Name = ?", {3, 5.0, "Sand"});
    sql("UPDATE SoilDefinitions_DisplayStyles SET HatchID = ?, Scale = ? WHERE Name = ?", {0, 5.0, "Clay"});
    for (int project : {1, 2}) {
      sql("INSERT INTO Projects (ID, Archive) VALUES (?, ?)", {project, dbv::Boolean(project == 2)});
      sql("INSERT INTO Projects_Header (ProjectID, HeaderID, StringValue) VALUES (?, ?, ?)",
          {project, 1, project == 1 ? "North" : "Old works"});
    }
    writeHoles();
    openReadOnly();
  }
  ~World()
  {
    dmDataModule = nullptr;
    CrossHolesDB = nullptr;
    CrossSoilTypesDB = nullptr;
    CrossDataInfosDB = nullptr;
    dataModule.reset();
    module.reset();
    globals.reset();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(connection);
  }
  World(const World &) = delete;
  World &operator=(const World &) = delete;

  void sql(const QString &text, const std::vector<QVariant> &values)
  {
    QSqlQuery q(db);
    if (!q.prepare(text)) {
      ADD_FAILURE() << q.lastError().text().toStdString();
      return;
    }
    for (const QVariant &v : values)
      q.addBindValue(v);
    if (!q.exec())
      ADD_FAILURE() << text.toStdString() << ": " << q.lastError().text().toStdString();
  }

  std::unique_ptr<TdbModule> openModule(TTabulonGlobals &g, bool readOnly)
  {
    auto m = std::make_unique<TdbModule>(fresh.Settings, g.LayerProperties.get(), nullptr, readOnly);
    m->Globals = &g;
    EXPECT_TRUE(m->OpenDatabase()) << m->LastError.toStdString();
    m->HoleAccess.UserName = [] { return QString("anna"); };
    m->HoleAccess.ComputerName = [] { return QString("pc1"); };
    m->HoleAccess.TestTypes = g.TestTypes.get();
    m->HoleAccess.CPTParameters = g.CPTParameters.get();
    m->HoleAccess.Projects = g.Projects.get();
    m->HoleAccess.Config = g.Config.get();
    m->HoleAccess.ProjectHeaderDictionaries = g.ProjectHeaderDictionaries.get();
    m->HoleAccess.ProjectHeaderTranslations = g.ProjectHeaderTranslations.get();
    m->LoadProjects();
    return m;
  }

  static int soilID(const TTabulonGlobals &g, int standard, const char *name)
  {
    const TSoilStandard *s = g.SoilStandards->GetSoilStandardByID(standard);
    for (int i = 0; s && i < s->Count(); ++i)
      if (s->Get(i)->Name() == name)
        return s->Get(i)->ID();
    ADD_FAILURE() << "no soil " << name;
    return -1;
  }

  testdb::FreshDatabase fresh;
  QString connection = "map_db_" + QUuid::createUuid().toString(QUuid::Id128);
  QSqlDatabase db;
  QUuid Guid = QUuid::createUuid();
  std::map<std::string, int> HoleIDs;
  std::unique_ptr<TTabulonGlobals> globals;
  std::unique_ptr<TdbModule> module;
  std::unique_ptr<TdmDataModule> dataModule;
  std::unique_ptr<TCPTCross_DataInfosTBN> infos;
  TCPTCross_SoilTypesTBN soilTypes;
  TCPTCross_HolesTBN allHoles;

private:
  void writeHoles()
  {
    TTabulonGlobals g{TTabulonStartup{}};
    std::unique_ptr<TdbModule> writer = openModule(g, false);
    struct Planned {
      const char *name;
      int project;
      double x, y, z;
      std::vector<int> standards;
    };
    const Planned planned[] = {{"B-1", 1, 1250, 500, 100, {kBasic, kEuro}},
                               {"B-2", 1, 10, 20, std::nan(""), {kBasic}},
                               {"B-3", 2, 1, 2, 50, {kBasic}},
                               {"B-4", 1, 30, 40, 60, {kEuro}}};
    for (const Planned &p : planned) {
      THole hole(&p.standards, g.HoleDictionaries);
      hole.SetSoilSystems(p.standards);
      hole.ProjectID = p.project;
      hole.HoleName()->SetValue(p.name);
      hole.X()->SetFloatValue(p.x);
      hole.Y()->SetFloatValue(p.y);
      hole.Z()->SetFloatValue(p.z);
      if (QString(p.name) == "B-1") {
        TLayer *layer = hole.Layers.AddLayer();
        layer->SetTop(1.5);
        layer->SetFloor(4.0);
        layer->SetSoilID(0, soilID(g, kBasic, "Sand"));
        layer->SetSoilID(1, soilID(g, kEuro, "Peat"));
        hole.WaterLevels.AddNew(2.5, 2.0, std::nan(""), std::nan(""), QString());
        TDatabaseProject *project = g.Projects->GetProjectByID(1);
        if (!project) {
          ADD_FAILURE() << "project 1 not loaded";
          return;
        }
        auto test = std::make_unique<TDaneSondowania>();
        test->NewChannel(0)->SetValues({0.02, 0.04, 0.06});
        test->NewChannel(kChannelA)->SetValues({1.5, 2.5, 3.5});
        test->NewChannel(kChannelB)->SetValues({10, 20, 30});
        test->GetHeaderField(100)->SetValue("CPT-1");
        EXPECT_TRUE(writer->SaveCPTTest(test.get(), project, {kChannelA, kChannelB}));
        hole.CPTTests.Add(test.get());
        project->CPTTests.Add(std::move(test));
      }
      EXPECT_TRUE(writer->SaveHoleToDatabase(&hole)) << writer->LastSaveError.toStdString();
      HoleIDs[p.name] = hole.HoleID;
    }
  }

  void openReadOnly()
  {
    globals = std::make_unique<TTabulonGlobals>(TTabulonStartup{});
    globals->HatchList->AppendHatch(0, "SOLID", "Solid");
    globals->HatchList->AppendHatch(3, "ANSI31", "Lines");
    module = openModule(*globals, true);
    dataModule = std::make_unique<TdmDataModule>([this] { return module.get(); }, globals.get());
    dmDataModule = dataModule.get();
    CrossSoilTypesDB = &soilTypes;
    infos = std::make_unique<TCPTCross_DataInfosTBN>(*globals->CPTParameters, nullptr);
    CrossDataInfosDB = infos.get();
    EXPECT_TRUE(dataModule->ConnectDB());
    allHoles.LoadDB(false);
    CrossHolesDB = &allHoles;
  }
};

} // namespace mapdb
