// The cross-section model read from the geotechnical database on both backends, over the small
// database of MapDatabaseFixture.h read back through a read-only module.
#include "CadApi.h"
#include "CrossDatabase.h"
#include "FavoritesAndDisplaySettings.h"
#include "MapDatabaseFixture.h"
#include "UserInteraction.h"

#include <cmath>

namespace
{

using namespace mapdb;

// Runs every test below once for each database backend, with a fresh World for each run, so a test
// may alter the loaded lists freely.
class CrossDatabaseTest : public testing::TestWithParam<TDatabaseBackend>
{
protected:
  // The listed entries as "name:standard X Y Z".
  static QStringList listed(const TCPTCross_Holes &holes)
  {
    // Reduces each entry to one string, so that a single comparison checks the order, the standard
    // and the coordinates, and a failure prints the whole list.
    QStringList out;
    for (const auto &h : holes.Holes)
      out << QString("%1:%2 %3 %4 %5").arg(h->Name).arg(h->SelectedMethod).arg(h->X).arg(h->Y).arg(h->Z);
    return out;
  }

  ui::ScriptedInteraction interaction;
  ui::ScopedInteraction scoped{&interaction};
  // The members below are references and pointers into this world and are initialised in order of
  // declaration, so it must stay above them. The scripted interaction stands above it and is in
  // place while the world loads.
  World world{GetParam()};
  std::map<std::string, int> &holeIDs = world.HoleIDs;
  TTabulonGlobals *globals = world.globals.get();
  TdmDataModule *dataModule = world.dataModule.get();
  TCPTCross_DataInfosTBN *infos = world.infos.get();
  TCPTCross_SoilTypesTBN &soilTypes = world.soilTypes;
  TCPTCross_HolesTBN &allHoles = world.allHoles;
  static int soilID(const TTabulonGlobals &g, int standard, const char *name)
  {
    return World::soilID(g, standard, name);
  }
};

TEST_P(CrossDatabaseTest, HolesAreListedOncePerStandardAndTheCoordinateCheckDropsHolesWithoutZ)
{
  // The archive flag belongs to the projects list: B-3 is listed here.
  EXPECT_EQ(listed(allHoles), QStringList({"B-1:0 1250 500 100", "B-1:7 1250 500 100", "B-2:0 10 20 0",
                                           "B-3:0 1 2 50", "B-4:7 30 40 60"}));
  // B-2 has no Z. The unchecked list shows it as 0, and loading with true leaves it out, which
  // takes the five entries down to four. B-1 appears twice in both lists, once for each of its
  // standards.
  TCPTCross_HolesTBN checked;
  checked.LoadDB(true);
  EXPECT_EQ(listed(checked),
            QStringList({"B-1:0 1250 500 100", "B-1:7 1250 500 100", "B-3:0 1 2 50", "B-4:7 30 40 60"}));
  EXPECT_EQ(static_cast<TCPTCross_HoleTBN *>(allHoles.GetHole(2))->ProjectID, 1);
  EXPECT_EQ(static_cast<TCPTCross_HoleTBN *>(allHoles.GetHole(3))->ProjectID, 2);
}

TEST_P(CrossDatabaseTest, ProjectsListLeavesOutArchivedProjectsAndHoldsTheirListedHoles)
{
  const auto projects = dataModule->CreateProjectsList();
  ASSERT_EQ(projects.size(), 1u);
  EXPECT_EQ(projects[0]->Name, "North");
  EXPECT_EQ(projects[0]->ProjectID, 1);
  // Four of the five listed entries: B-1 under two standards, B-2 and B-4. B-3 belongs to project
  // 2, which is archived and therefore missing here.
  EXPECT_EQ(projects[0]->ProjectHoles.size(), 4u);
  EXPECT_TRUE(projects[0]->Holes.empty()) << "a project list owns no holes";

  // Once disconnected, the same calls must give empty lists instead of failing.
  dataModule->Disconnect();
  EXPECT_TRUE(dataModule->CreateProjectsList().empty());
  TCPTCross_HolesTBN none;
  none.LoadDB(false);
  EXPECT_EQ(none.Count(), 0);
}

TEST_P(CrossDatabaseTest, LoadedHoleTurnsDepthsIntoElevationsWithSoilWaterAndCurves)
{
  TCPTCross_HoleTBN hole(holeIDs["B-1"]);
  // The standard has to be chosen before LoadHole, since it decides which soil the layer is given.
  hole.SelectedMethod = kBasic;
  ASSERT_EQ(hole.LoadHole(), 0);
  EXPECT_EQ(hole.Name, "B-1");
  EXPECT_EQ(hole.X, 1250);
  EXPECT_EQ(hole.Z, 100);
  EXPECT_EQ(hole.ProjectID, 1);
  ASSERT_NE(hole.Layers(), nullptr);
  ASSERT_EQ(hole.Layers()->Count(), 1);
  const TCPTCross_Layer *layer = hole.Layers()->GetLayer(0);
  // Depths are subtracted from the hole's Z: 100 - 1.5 = 98.5 for the top and 100 - 4 = 96 for the
  // bottom.
  EXPECT_DOUBLE_EQ(layer->Top, 98.5);
  EXPECT_DOUBLE_EQ(layer->Bottom, 96.0);
  ASSERT_NE(layer->ObjectType, nullptr);
  EXPECT_EQ(static_cast<TCPTCross_GraphicDictItem *>(layer->ObjectType)->Name, "Sand");
  EXPECT_EQ(layer->DisplayNames.value(0), "Sand") << "the program's default description starts with the name";
  EXPECT_EQ(hole.Layers()->Z, 100);

  ASSERT_EQ(hole.WaterLevels.Count(), 1);
  // Water levels are not converted like the layers; they stay depths below the top of the hole.
  EXPECT_EQ(hole.WaterLevels.Items[0]->Initial(), 2.5);
  EXPECT_EQ(hole.WaterLevels.Items[0]->Stabilized(), 2.0);

  ASSERT_NE(hole.Parameters, nullptr);
  // Each curve becomes its parameter ID and number of points, so 0:3 is parameter 0 with three
  // values. All three curves have the same length.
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
  // Removes the description of one channel, though its measurements are still in the database. The
  // load must still succeed, without a curve for that channel and with the others intact.
  infos->Items.erase(infos->Items.begin() + infos->GetItemIndex(kChannelB));
  TCPTCross_HoleTBN hole(holeIDs["B-1"]);
  ASSERT_EQ(hole.LoadHole(), 0);
  ASSERT_NE(hole.Parameters, nullptr);
  EXPECT_EQ(hole.Parameters->GetParameter(kChannelB), nullptr);
  EXPECT_NE(hole.Parameters->GetParameter(kChannelA), nullptr);

  TCPTCross_HoleTBN gone(987654);
  // An ID not in the database returns 1, where success is 0. The layer list exists all the same
  // but is empty, so callers may count it without a null check.
  EXPECT_EQ(gone.LoadHole(), 1);
  ASSERT_NE(gone.Layers(), nullptr);
  EXPECT_EQ(gone.Layers()->Count(), 0);
}

TEST_P(CrossDatabaseTest, LayerDescriptionsFollowTheHoleSettingsUnlessTheyDeferToTheProgram)
{
  TCPTCross_HoleTBN hole(holeIDs["B-1"]);
  ASSERT_EQ(hole.LoadHole(), 0);
  // The hole's own choice is replaced by two entries: the shortcut of parameter 1 and the name of
  // parameter 4, whose comment is empty. Only Sa is expected, so an empty value adds no blank
  // description.
  hole.SelectedProperties->Clear();
  hole.SelectedProperties->Append(
      std::make_unique<TParameterDisplaySettings>(1, cdShortcut, false, false, false, udShort));
  hole.SelectedProperties->Append(
      std::make_unique<TParameterDisplaySettings>(4, cdName, false, false, false, udShort)); // empty comment
  hole.SelectedProperties->UseParentProperties = false;
  hole.SetupLayerDescriptions();
  EXPECT_EQ(hole.Layers()->GetLayer(0)->DisplayNames, QStringList({"Sa"}));

  // The hole's own entries are still there, but the flag makes the program's settings win. The
  // descriptions are stored in the layers, so SetupLayerDescriptions has to run again after each
  // change.
  hole.SelectedProperties->UseParentProperties = true;
  hole.SetupLayerDescriptions();
  EXPECT_EQ(hole.Layers()->GetLayer(0)->DisplayNames.value(0), "Sand");
}

TEST_P(CrossDatabaseTest, SoilTypesTakeStyleColourAndHatchButNoSolidHatch)
{
  // A soil is looked up by its standard as well as its name, so Peat comes from the second
  // standard.
  const auto *sand = soilTypes.GetItem(soilID(*globals, kBasic, "Sand"));
  const auto *clay = soilTypes.GetItem(soilID(*globals, kBasic, "Clay"));
  const auto *peat = soilTypes.GetItem(soilID(*globals, kEuro, "Peat"));
  ASSERT_TRUE(sand && clay && peat);
  EXPECT_EQ(sand->HatchName, "ANSI31");
  EXPECT_DOUBLE_EQ(sand->HatchScale, 0.5);
  EXPECT_EQ(sand->Color, 0x80FFFFu);
  // A solid hatch is dropped and leaves the name empty, while the soil keeps the colour of its
  // style.
  EXPECT_EQ(clay->HatchName, "");
  EXPECT_EQ(clay->Color, 0x4080C0u);
  EXPECT_EQ(peat->Color, 0x00FFFFFFu) << "a soil without a style is white";
  EXPECT_EQ(peat->Bitmap, nullptr);
  // The section draws a soil in the drawing colour nearest its own.
  for (const TCPTCross_SoilType *soil : {sand, clay, peat})
    EXPECT_EQ(soil->EntityColor, CadSeekColor(soil->Color)) << soil->Name.toStdString();
  // Guards against a lookup that gives every soil the same drawing colour, which the loop above
  // might not notice.
  EXPECT_NE(sand->EntityColor, clay->EntityColor);
}

TEST_P(CrossDatabaseTest, NoConnectionLoadsNothing)
{
  // The factory returns no module, so ConnectDB must report failure and nothing may be loaded: the
  // soil table stays at 0 entries and the projects list is empty.
  TdmDataModule none([] { return static_cast<TdbModule *>(nullptr); }, globals);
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
  // The unit sets are filled by the constructor, so neither a connection nor globals are needed
  // and the test runs without a backend.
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
    // Identity gives the last ID used; it equals the count as long as IDs run from 1 without gaps.
    EXPECT_EQ(c.set->Identity(), c.count);
    EXPECT_EQ(c.set->MainUnitID(), c.main);
    EXPECT_EQ(c.set->ValueLarge(), c.large);
    EXPECT_EQ(c.set->ValueMiddle(), c.middle);
    EXPECT_EQ(c.set->ValueSmall(), c.small);
  }
  EXPECT_DOUBLE_EQ(module.unitsVelocityDB.ToUnit(1, 12), 60000);
  // Neither side is the main unit, which is 2 in this set, so the conversion has to combine both
  // coefficients.
  EXPECT_DOUBLE_EQ(module.unitsAngleDB.ToUnit(1, 4), 3600);
  EXPECT_DOUBLE_EQ(module.unitsNoName.ToUnit(0.5, 2), 50);
}

} // namespace
