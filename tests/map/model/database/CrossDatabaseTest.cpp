// The cross-section model read from the geotechnical database on both backends: a new database with
// its seed, a second soil standard, an active and an archived project and three holes written by
// the database program's own data module, then read back through a read-only module.
#include "CrossDatabase.h"
#include "DaneSondowania.h"
#include "DatabaseConnection.h"
#include "DatabaseModule.h"
#include "DatabaseSchema.h"
#include "DatabaseSeed.h"
#include "FavoritesAndDisplaySettings.h"
#include "HatchList.h"
#include "Hole.h"
#include "Kanal.h"
#include "Layers.h"
#include "MapGlobals.h"
#include "Projects.h"
#include "PropertyDefinitions.h"
#include "SoilStandards.h"
#include "TabulonConfig.h"
#include "TabulonGlobals.h"
#include "TestDatabases.h"
#include "UserInteraction.h"

#include <QSqlError>
#include <QSqlQuery>

#include <cmath>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QStringList &list, std::ostream *os)
{
  *os << "\n" << list.join('\n').toStdString();
}
QT_END_NAMESPACE

namespace
{

constexpr int kBasic = 0;    // the seed's standard
constexpr int kEuro = 7;     // the fixture's second standard
constexpr int kChannelA = 1; // two channels the seed defines
constexpr int kChannelB = 2;

class CrossDatabaseTest : public testing::TestWithParam<TDatabaseBackend>
{
protected:
  void SetUp() override
  {
    db = fresh.open("cross_db_test");
    QString error;
    ASSERT_TRUE(CreateSchema(db, error)) << error.toStdString();
    ASSERT_TRUE(SeedDatabase(db, TTabulonGlobals(TTabulonStartup{}).LayerProperties.get(), error))
        << error.toStdString();
    sql("INSERT INTO DatabaseID (ID, DBVersion) VALUES (?, ?)", {dbv::Guid(guid), 2.0});
    sql("INSERT INTO SoilDefinitions_SoilStandards (ID, StandardName, StandardShortcut, System) VALUES (?, "
        "?, "
        "?, ?)",
        {kEuro, "Euro", "E", dbv::Boolean(false)});
    sql("INSERT INTO SoilDefinitions (SoilStandardID, Name, Shortcut, SOIL_DISPLAY, IsUnknown) VALUES (?, ?, "
        "?, "
        "?, ?)",
        {kEuro, "Peat", "Pt", -1, dbv::Boolean(false)});
    // The sand is drawn with pattern 3 at a stored scale of 5, the clay with the plain fill.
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
  void TearDown() override
  {
    dmDataModule = nullptr;
    CrossHolesDB = nullptr;
    CrossSoilTypesDB = nullptr;
    CrossDataInfosDB = nullptr;
    dataModule.reset();
    module.reset();
    globals.reset();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase("cross_db_test");
  }

  void sql(const QString &text, const std::vector<QVariant> &values)
  {
    QSqlQuery q(db);
    ASSERT_TRUE(q.prepare(text)) << q.lastError().text().toStdString();
    for (const QVariant &v : values)
      q.addBindValue(v);
    ASSERT_TRUE(q.exec()) << text.toStdString() << ": " << q.lastError().text().toStdString();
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

  int soilID(TTabulonGlobals &g, int standard, const char *name)
  {
    const TSoilStandard *s = g.SoilStandards->GetSoilStandardByID(standard);
    for (int i = 0; s && i < s->Count(); ++i)
      if (s->Get(i)->Name() == name)
        return s->Get(i)->ID();
    ADD_FAILURE() << "no soil " << name;
    return -1;
  }

  // B-1 (two standards, a layer, a water level and a CPT test) and B-2 (no Z) in "North", B-3 in
  // the archived project.
  void writeHoles()
  {
    TTabulonGlobals g{TTabulonStartup{}};
    std::unique_ptr<TdbModule> writer = openModule(g, false);
    struct Spec {
      const char *name;
      int project;
      double x, y, z;
      std::vector<int> standards;
    };
    const Spec specs[] = {{"B-1", 1, 1250, 500, 100, {kBasic, kEuro}},
                          {"B-2", 1, 10, 20, std::nan(""), {kBasic}},
                          {"B-3", 2, 1, 2, 50, {kBasic}}};
    for (const Spec &spec : specs) {
      THole hole(&spec.standards, g.HoleDictionaries);
      hole.SetSoilSystems(spec.standards);
      hole.ProjectID = spec.project;
      hole.HoleName()->SetValue(spec.name);
      hole.X()->SetFloatValue(spec.x);
      hole.Y()->SetFloatValue(spec.y);
      hole.Z()->SetFloatValue(spec.z);
      if (QString(spec.name) == "B-1") {
        TLayer *layer = hole.Layers.AddLayer();
        layer->SetTop(1.5);
        layer->SetFloor(4.0);
        layer->SetSoilID(0, soilID(g, kBasic, "Sand"));
        layer->SetSoilID(1, soilID(g, kEuro, "Peat"));
        hole.WaterLevels.AddNew(2.5, 2.0, std::nan(""), std::nan(""), QString());
        TDatabaseProject *project = g.Projects->GetProjectByID(1);
        ASSERT_NE(project, nullptr);
        auto test = std::make_unique<TDaneSondowania>();
        test->NewChannel(0)->SetValues({0.02, 0.04, 0.06});
        test->NewChannel(kChannelA)->SetValues({1.5, 2.5, 3.5});
        test->NewChannel(kChannelB)->SetValues({10, 20, 30});
        test->GetHeaderField(100)->SetValue("CPT-1");
        ASSERT_TRUE(writer->SaveCPTTest(test.get(), project, {kChannelA, kChannelB}));
        hole.CPTTests.Add(test.get());
        project->CPTTests.Add(std::move(test));
      }
      ASSERT_TRUE(writer->SaveHoleToDatabase(&hole)) << writer->LastSaveError.toStdString();
      holeIDs[spec.name] = hole.HoleID;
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
    ASSERT_TRUE(dataModule->ConnectDB());
    allHoles.LoadDB(false);
    CrossHolesDB = &allHoles;
  }

  // The listed entries as "name:standard X Y Z".
  static QStringList listed(const TCPTCross_Holes &holes)
  {
    QStringList out;
    for (const auto &h : holes.Holes)
      out << QString("%1:%2 %3 %4 %5").arg(h->Name).arg(h->SelectedMethod).arg(h->X).arg(h->Y).arg(h->Z);
    return out;
  }

  testdb::FreshDatabase fresh{GetParam()};
  QSqlDatabase db;
  QUuid guid = QUuid::createUuid();
  std::map<std::string, int> holeIDs;
  ui::ScriptedInteraction interaction;
  ui::ScopedInteraction scoped{&interaction};
  std::unique_ptr<TTabulonGlobals> globals;
  std::unique_ptr<TdbModule> module;
  std::unique_ptr<TdmDataModule> dataModule;
  std::unique_ptr<TCPTCross_DataInfosTBN> infos;
  TCPTCross_SoilTypesTBN soilTypes;
  TCPTCross_HolesTBN allHoles;
};

TEST_P(CrossDatabaseTest, HolesAreListedOncePerStandardAndTheCoordinateCheckDropsHolesWithoutZ)
{
  // The archive flag belongs to the projects list: B-3 is listed here.
  EXPECT_EQ(listed(allHoles),
            QStringList({"B-1:0 1250 500 100", "B-1:7 1250 500 100", "B-2:0 10 20 0", "B-3:0 1 2 50"}));
  TCPTCross_HolesTBN checked;
  checked.LoadDB(true);
  EXPECT_EQ(listed(checked), QStringList({"B-1:0 1250 500 100", "B-1:7 1250 500 100", "B-3:0 1 2 50"}));
  EXPECT_EQ(static_cast<TCPTCross_HoleTBN *>(allHoles.GetHole(2))->ProjectID, 1);
  EXPECT_EQ(static_cast<TCPTCross_HoleTBN *>(allHoles.GetHole(3))->ProjectID, 2);
}

TEST_P(CrossDatabaseTest, ProjectsListLeavesOutArchivedProjectsAndHoldsTheirListedHoles)
{
  const auto projects = dataModule->CreateProjectsList();
  ASSERT_EQ(projects.size(), 1u);
  EXPECT_EQ(projects[0]->Name, "North");
  EXPECT_EQ(projects[0]->ProjectID, 1);
  EXPECT_EQ(projects[0]->ProjectHoles.size(), 3u);
  EXPECT_TRUE(projects[0]->Holes.empty()) << "a project list owns no holes";

  dataModule->Disconnect();
  EXPECT_TRUE(dataModule->CreateProjectsList().empty());
  TCPTCross_HolesTBN none;
  none.LoadDB(false);
  EXPECT_EQ(none.Count(), 0);
}

TEST_P(CrossDatabaseTest, LoadedHoleTurnsDepthsIntoElevationsWithSoilWaterAndCurves)
{
  TCPTCross_HoleTBN hole(holeIDs["B-1"]);
  hole.SelectedMethod = kBasic;
  ASSERT_EQ(hole.LoadHole(), 0);
  EXPECT_EQ(hole.Name, "B-1");
  EXPECT_EQ(hole.X, 1250);
  EXPECT_EQ(hole.Z, 100);
  EXPECT_EQ(hole.ProjectID, 1);
  ASSERT_NE(hole.Layers(), nullptr);
  ASSERT_EQ(hole.Layers()->Count(), 1);
  const TCPTCross_Layer *layer = hole.Layers()->GetLayer(0);
  EXPECT_DOUBLE_EQ(layer->Top, 98.5);
  EXPECT_DOUBLE_EQ(layer->Bottom, 96.0);
  ASSERT_NE(layer->ObjectType, nullptr);
  EXPECT_EQ(static_cast<TCPTCross_GraphicDictItem *>(layer->ObjectType)->Name, "Sand");
  EXPECT_EQ(layer->DisplayNames.value(0), "Sand") << "the program's default description starts with the name";
  EXPECT_EQ(hole.Layers()->Z, 100);

  ASSERT_EQ(hole.WaterLevels.Count(), 1);
  EXPECT_EQ(hole.WaterLevels.Items[0]->Initial(), 2.5);
  EXPECT_EQ(hole.WaterLevels.Items[0]->Stabilized(), 2.0);

  ASSERT_NE(hole.Parameters, nullptr);
  QStringList curves;
  for (const auto &curve : hole.Parameters->Data)
    curves << QString("%1:%2").arg(curve->DataInfo->ID).arg(curve->Count());
  ASSERT_TRUE(infos->GetInfo(0)) << "the CPT parameters describe depth";
  EXPECT_EQ(curves, QStringList({"0:3", "1:3", "2:3"}));
  EXPECT_EQ(hole.Parameters->GetParameter(kChannelA)->Data, std::vector<double>({1.5, 2.5, 3.5}));

  // In the second standard the same layer is peat.
  TCPTCross_HoleTBN euro(holeIDs["B-1"]);
  euro.SelectedMethod = kEuro;
  ASSERT_EQ(euro.LoadHole(), 0);
  EXPECT_EQ(static_cast<TCPTCross_GraphicDictItem *>(euro.Layers()->GetLayer(0)->ObjectType)->Name, "Peat");
}

TEST_P(CrossDatabaseTest, ChannelsWithoutDescriptionGiveNoCurveAndAMissingHoleGivesOne)
{
  infos->Items.erase(infos->Items.begin() + infos->GetItemIndex(kChannelB));
  TCPTCross_HoleTBN hole(holeIDs["B-1"]);
  ASSERT_EQ(hole.LoadHole(), 0);
  ASSERT_NE(hole.Parameters, nullptr);
  EXPECT_EQ(hole.Parameters->GetParameter(kChannelB), nullptr);
  EXPECT_NE(hole.Parameters->GetParameter(kChannelA), nullptr);

  TCPTCross_HoleTBN gone(987654);
  EXPECT_EQ(gone.LoadHole(), 1);
  ASSERT_NE(gone.Layers(), nullptr);
  EXPECT_EQ(gone.Layers()->Count(), 0);
}

TEST_P(CrossDatabaseTest, LayerDescriptionsFollowTheHoleSettingsUnlessTheyDeferToTheProgram)
{
  TCPTCross_HoleTBN hole(holeIDs["B-1"]);
  ASSERT_EQ(hole.LoadHole(), 0);
  hole.SelectedProperties->Clear();
  hole.SelectedProperties->Append(
      std::make_unique<TParameterDisplaySettings>(1, cdShortcut, false, false, false, udShort));
  hole.SelectedProperties->Append(
      std::make_unique<TParameterDisplaySettings>(4, cdName, false, false, false, udShort)); // empty comment
  hole.SelectedProperties->UseParentProperties = false;
  hole.SetupLayerDescriptions();
  EXPECT_EQ(hole.Layers()->GetLayer(0)->DisplayNames, QStringList({"Sa"}));

  hole.SelectedProperties->UseParentProperties = true;
  hole.SetupLayerDescriptions();
  EXPECT_EQ(hole.Layers()->GetLayer(0)->DisplayNames.value(0), "Sand");
}

TEST_P(CrossDatabaseTest, SoilTypesTakeStyleColourAndHatchButNoSolidHatch)
{
  const auto *sand = soilTypes.GetItem(soilID(*globals, kBasic, "Sand"));
  const auto *clay = soilTypes.GetItem(soilID(*globals, kBasic, "Clay"));
  const auto *peat = soilTypes.GetItem(soilID(*globals, kEuro, "Peat"));
  ASSERT_TRUE(sand && clay && peat);
  EXPECT_EQ(sand->HatchName, "ANSI31");
  EXPECT_DOUBLE_EQ(sand->HatchScale, 0.5);
  EXPECT_EQ(sand->Color, 0x80FFFFu);
  EXPECT_EQ(clay->HatchName, "");
  EXPECT_EQ(clay->Color, 0x4080C0u);
  EXPECT_EQ(peat->Color, 0x00FFFFFFu) << "a soil without a style is white";
  EXPECT_EQ(peat->Bitmap, nullptr);
}

TEST_P(CrossDatabaseTest, NoConnectionLoadsNothing)
{
  TdmDataModule none([] { return static_cast<TdbModule *>(nullptr); }, globals.get());
  TCPTCross_SoilTypesTBN untouched;
  CrossSoilTypesDB = &untouched;
  EXPECT_FALSE(none.ConnectDB());
  EXPECT_FALSE(none.Connected());
  EXPECT_EQ(untouched.Count(), 0);
  EXPECT_TRUE(none.CreateProjectsList().empty());
}

INSTANTIATE_ON_BOTH_BACKENDS(CrossDatabaseTest);

TEST(CrossDatabaseUnits, TheThreeSetsOfTheDataModule)
{
  TdmDataModule module(nullptr, nullptr);
  struct Case {
    TPelorUnits *set;
    const char *name;
    int count, main, large, middle, small;
  };
  for (const Case &c : {Case{&module.unitsNoName, "No Name", 3, 1, 1, 2, 3},
                        Case{&module.unitsVelocityDB, "Velocity", 12, 1, 1, 5, 7},
                        Case{&module.unitsAngleDB, "Angle", 4, 2, 2, 3, 4}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.set->UnitsName(), c.name);
    EXPECT_EQ(c.set->Count(), c.count);
    EXPECT_EQ(c.set->Identity(), c.count);
    EXPECT_EQ(c.set->MainUnitID(), c.main);
    EXPECT_EQ(c.set->ValueLarge(), c.large);
    EXPECT_EQ(c.set->ValueMiddle(), c.middle);
    EXPECT_EQ(c.set->ValueSmall(), c.small);
  }
  EXPECT_DOUBLE_EQ(module.unitsVelocityDB.ToUnit(1, 12), 60000);
  EXPECT_DOUBLE_EQ(module.unitsAngleDB.ToUnit(1, 4), 3600);
  EXPECT_DOUBLE_EQ(module.unitsNoName.ToUnit(0.5, 2), 50);
}

} // namespace
