// The group store of characteristic values when the server drops the connection between two holes:
// what was committed stays, the rest is as it was, and the user learns which holes were stored.
#include "CharacteristicValues.h"
#include "../../db/access/HoleStorageFixture.h"

#include "CharacteristicCalculation.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

// Stores one group calculation over three holes, cuts the server connections while the second hole
// is being written, and compares each hole with its state before. The fixture creates the holes
// through the module, the group calculation reads and writes them through the hole store, and a
// separate module reads the results back, since the first one's connection has been cut. The order
// matters: take the reference rows, add the holes, collect their layers, calculate, install the
// cut, save.
constexpr int liquidLimitID = 43;

class GroupSaveConnectionLossTest : public holetest::HoleDatabase
{
protected:
  void SetUp() override
  {
    HoleDatabase::SetUp();
    // Item 1 of dictionary 79 is what storedHole gives each layer and what Calculate is later
    // asked for, so the three places have to agree.
    auto geo = std::make_unique<TDictionaryValues>(0);
    geo->AddItem(1, "sand GT", "");
    world.DBDictionaries.Append(79, "Geotechnical layer number", "", geo);
    store = std::make_unique<TdbCharacteristicHoleStore>(*module, [this] { return world.EmptyHole(standards); });
    group = std::make_unique<TGroupLayerCalculation>(*store, world.DBDictionaries);
  }

  // Two sand layers with a reading of the liquid limit each.
  int storedHole(const QString &name, double value)
  {
    auto hole = world.EmptyHole(standards);
    hole->HoleName()->SetValue(name);
    hole->ProjectID = 3;
    TParameter *liquidLimit = hole->Params.AddParameter(world.Properties.GetPropertyByID(liquidLimitID));
    // Floors 2 and 4 give the layers 0 to 2 and 2 to 4, with readings in their middles at depths 1
    // and 3.
    for (double floor : {2.0, 4.0}) {
      TLayer *layer = hole->Layers.AddLayer();
      layer->SetTop(floor - 2);
      layer->SetFloor(floor);
      layer->SetSoilID(0, 101);
      layer->SetDictionaryID(79, 1);
      auto reading = std::make_unique<TParamValue>(QUuid(), liquidLimit, hole.get());
      reading->NativeDepth = floor - 1;
      reading->NativeValue = value;
      liquidLimit->AddValue(std::move(reading));
    }
    EXPECT_TRUE(module->SaveHoleToDatabase(hole.get())) << module->LastSaveError.toStdString();
    // Gives up the edit flag, so that the hole is not still held when the group comes to store it.
    module->ClearHoleEditFlag(hole.get());
    return hole->HoleID;
  }
  // What the server holds of a hole, read through the test's own connection.
  QStringList rows(int holeID)
  {
    auto hole = world.EmptyHole(standards);
    auto reader = makeModule("eve", "pc9");
    EXPECT_TRUE(reader->LoadHoleFromDatabase(hole.get(), holeID, false, true));
    return holetest::describe(*hole);
  }

  std::vector<int> standards{1, 2};
  std::unique_ptr<TdbCharacteristicHoleStore> store;
  std::unique_ptr<TGroupLayerCalculation> group;
};

TEST_P(GroupSaveConnectionLossTest, HolesNotCommittedWhenTheServerIsLostStayAsTheyWere)
{
  const int a = storedHole("A", 10), b = storedHole("B", 20), c = storedHole("C", 30);
  const QStringList bBefore = rows(b), cBefore = rows(c);
  group->AddHoles({{a, "A"}, {b, "B"}, {c, "C"}});
  group->CollectGeotechnicalLayers();
  // Each hole has two equal readings, so the mean is (10 + 10 + 20 + 20 + 30 + 30) / 6 = 20. One
  // requested property gives one result.
  ASSERT_EQ(group->Calculate(world.DBDictionaries.GetByID(79)->GetByID(1),
                             {{world.Properties.GetPropertyByID(liquidLimitID), mvMean, csFromExternal}}),
            std::vector<double>{20});

  // The connection goes in the middle of the second hole, after its layers were written.
  int layerSteps = 0;
  module->HoleAccess.OnSaveStep = [&](const QString &step) {
    // The step comes once per hole, so its second occurrence belongs to B. The pid condition
    // spares the connection that runs this very query.
    if (step == "Hole_Samples" && ++layerSteps == 2)
      exec("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
           "WHERE datname = current_database() AND pid <> pg_backend_pid()");
  };
  QStringList saved;
  EXPECT_FALSE(group->Save(&saved));
  // The hook refers to the local counter and must not outlive this test body.
  module->HoleAccess.OnSaveStep = nullptr;
  EXPECT_EQ(saved, QStringList({"A"}));
  ASSERT_FALSE(interaction.shown.empty());
  EXPECT_EQ(interaction.shown.back().text, "Hole \"B\" cannot be saved. Saved holes: A");

  EXPECT_EQ(rows(b), bBefore) << "nothing of the interrupted hole is stored";
  EXPECT_EQ(rows(c), cBefore);
  auto stored = world.EmptyHole(standards);
  ASSERT_TRUE(makeModule("eve", "pc9")->LoadHoleFromDatabase(stored.get(), a, false, true));
  for (int l = 0; l < 2; ++l) {
    const TLayerProperty *value = stored->Layers.Layer(l)->GetPropertyByID(liquidLimitID);
    // Stops here when no value was stored, because the next lines dereference the pointer.
    ASSERT_TRUE(value) << l;
    EXPECT_DOUBLE_EQ(value->NativeValue, 20);
    EXPECT_EQ(value->CharacteristicValueCalculationMethod, mvMean);
  }
  EXPECT_NE(world.Properties.GetPropertyByID(liquidLimitID)->DefaultMeanDataSource(), csFromExternal)
      << "the defaults follow only a complete store";
  // Hole A was stored in full, so its edit lock must be gone although the connection was lost
  // afterwards.
  EXPECT_EQ(count("Holes", "ActiveUser IS NOT NULL AND ID = ?", {a}), 0);
}

INSTANTIATE_TEST_SUITE_P(Server, GroupSaveConnectionLossTest, testing::Values(TDatabaseBackend::PostgreSQL),
                         testdb::backendName);

} // namespace
