// Characteristic values taken back from a test file: which file belongs to which hole, which rows
// are written and asked about, and that the hole is left unlocked and in its own units.
#include "CharacteristicImport.h"
#include "../../db/access/HoleStorageFixture.h"
#include "CharacteristicTestFile.h"

#include "CPTToBrevand.h"
#include "CPTToBrevandFile.h"
#include "CPT_CFG.h"
#include "DaneSondowaniaInOut.h"
#include "UnitsOfMeasure.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

// importer() passes this as the ID of its own database and testFile() writes it by default, so a
// file counts as foreign only when a test passes another UUID.
const QUuid thisDatabase("{8e3c1c3e-5d7a-4f0e-9a51-3f4b1f7c2d10}");
constexpr int cptQc = 1, cptFs = 2, liquidLimitID = 43, coneFactorID = 81;

using ColumnLayer = CharacteristicColumnLayer;

// SetUp stores one hole with two layers and keeps its IDs. Each test then writes a test file with
// testFile(), feeds it to an importer and reads the result back from the database through stored()
// or reload(). Layer 1 starts with a cone factor of 12 and every other target is empty, which
// separates the rows that are written without a question from those that need one.
class CharacteristicImportTest : public holetest::HoleDatabase
{
protected:
  void SetUp() override
  {
    HoleDatabase::SetUp();
    // The test files are read and written with the program's channel settings, as at start-up.
    context.ChannelsSettings = &cfg.ChannelsSettings;
    // The current context is remembered because it is program-wide; TearDown puts it back.
    previous = GlobalTestRecordContext();
    SetGlobalTestRecordContext(&context);
    TDaneSondowaniaInOut::SetSettings(&cfg);
    holes = std::make_unique<TdbCharacteristicImportHoles>(*module);
    stress.AddUnitDefinition(1, "megapascal", "MPa", 1, 0);
    // One kPa is 0.001 of the base unit MPa, so a native 1.25 must display as 1250. A value
    // written in the wrong unit would be off by a factor of 1000.
    const TUnitDefinition *kPa = stress.AddUnitDefinition(2, "kilopascal", "kPa", 0.001, 1);
    world.Properties.GetPropertyByID(liquidLimitID)->SetUnitGroup(&stress);
    world.Properties.GetPropertyByID(liquidLimitID)->SetDisplayUnit(kPa);
    // The order of these pairs gives the order of Parameters(): index 0 is the liquid limit, index
    // 1 the cone factor.
    map.AddNew(cptQc, liquidLimitID);
    map.AddNew(cptFs, coneFactorID);
    auto hole = world.EmptyHole(standards);
    hole->HoleName()->SetValue("B-7");
    hole->ProjectID = 3;
    for (double floor : {2.0, 4.5}) {
      TLayer *layer = hole->Layers.AddLayer();
      // Only the first layer gets an explicit top. The second is expected to begin at 2, the floor
      // above it, which is what matchingLayers() writes to the file.
      if (hole->Layers.Count() == 1)
        layer->SetTop(0);
      layer->SetFloor(floor);
      layer->SetSoilID(0, 101);
    }
    hole->Layers.Layer(1)->SetNumber(coneFactorID, 12); // a value already present
    ASSERT_TRUE(module->SaveHoleToDatabase(hole.get())) << module->LastSaveError.toStdString();
    module->ClearHoleEditFlag(hole.get());
    holeID = hole->HoleID;
    // The layer IDs come from a fresh load after the save, so the test files name layers as the
    // database knows them.
    auto loaded = reload();
    for (int i = 0; i < loaded->Layers.Count(); ++i)
      layerIDs.push_back(loaded->Layers.Layer(i)->LayerID);
  }

  void TearDown() override
  {
    // cfg and context are members of the fixture, so the global settings must stop referring to
    // them before they are destroyed.
    TDaneSondowaniaInOut::SetSettings(nullptr);
    SetGlobalTestRecordContext(previous);
    HoleDatabase::TearDown();
  }

  // A test file whose database-hole column carries these layers and mean values.
  QString testFile(const std::vector<ColumnLayer> &layers, const QUuid &database = thisDatabase,
                   int hole = -2)
  {
    // The counter gives each file a name of its own, so several files within one test don't
    // overwrite each other.
    const QString name = dir.filePath(QString("test%1.xcpd").arg(files++));
    // A default argument cannot name the member holeID, so -2 stands in for it here. Any other
    // number, such as 999999, goes into the file as given.
    WriteCharacteristicTestFile(name, database, hole == -2 ? holeID : hole, layers);
    return name;
  }
  std::vector<ColumnLayer> matchingLayers()
  {
    // The file also carries half of each mean as mvMeanEC7Minus, so 2.5 can arrive as 2.5 or 1.25
    // depending on the selected method.
    return {{layerIDs[0], 0, 2, {{cptQc, 2.5}, {cptFs, 7}}},
            {layerIDs[1], 2, 4.5, {{cptQc, 3.5}, {cptFs, 8}}}};
  }
  std::unique_ptr<TCharacteristicImport> importer()
  {
    return std::make_unique<TCharacteristicImport>(
        *holes, test, [this] { return world.EmptyHole(standards); }, map, nullptr, thisDatabase);
  }
  std::unique_ptr<THole> reload()
  {
    // Loading into a new hole makes the assertions see what was stored, not an object still in
    // memory.
    auto hole = world.EmptyHole(standards);
    EXPECT_TRUE(module->LoadHoleFromDatabase(hole.get(), holeID, false, true));
    return hole;
  }
  // Returns the value in base units. NaN means either that the layer lacks the property or that
  // its value is NaN; the tests treat both as empty.
  double stored(int layer, int propertyID)
  {
    auto hole = reload();
    const TLayerProperty *property = hole->Layers.Layer(layer)->GetPropertyByID(propertyID);
    return property ? property->NativeValue : std::nan("");
  }
  QString lastMessage() const
  {
    return interaction.shown.empty() ? QString() : interaction.shown.back().text;
  }

  TCPT_CFG cfg;
  TTestRecordContext context;
  TTestRecordContext *previous = nullptr;
  std::vector<int> standards{1, 2};
  TUnitGroup stress{"Stress", 900};
  TCPTToBrevandList map;
  std::unique_ptr<TdbCharacteristicImportHoles> holes;
  TDaneSondowania test;
  QTemporaryDir dir;
  int files = 0;
  int holeID = -1;
  std::vector<int> layerIDs;
};

TEST_P(CharacteristicImportTest, AFileMustComeFromThisDatabaseAndItsLayersMustMatch)
{
  auto import = importer();
  EXPECT_FALSE(import->LoadFile(testFile(matchingLayers(), QUuid::createUuid())));
  EXPECT_EQ(lastMessage(), "Marvento profile in Pentara file are not from the same database")
      << "the hole IDs agree, the database does not";
  EXPECT_FALSE(import->LoadFile(testFile(matchingLayers(), thisDatabase, 999999)));
  EXPECT_EQ(lastMessage(), "Marvento profile in Pentara file not exists in database");

  auto shifted = matchingLayers();
  // A shift of 1e-9 is already a mismatch, while the relative error of 1e-15 used further down
  // passes as rounding. Any change to the comparison's tolerance has to stay between the two.
  shifted[1].top = 2 + 1e-9;
  EXPECT_FALSE(import->LoadFile(testFile(shifted)));
  EXPECT_EQ(lastMessage(), "Layers from Pentara file don't match layers in Marvento hole");
  // None of the three refused files may leave rows behind.
  EXPECT_EQ(import->RowCount(), 0);

  // A hole layer the column lacks is named, and the rest is still offered.
  ASSERT_TRUE(import->LoadFile(testFile({matchingLayers()[0]})));
  EXPECT_EQ(lastMessage(), QString("Layer ID=%1 is missing in CPT profile").arg(layerIDs[1]));
  EXPECT_EQ(import->RowCount(), 1);

  auto rounded = matchingLayers();
  rounded[1].bottom = 4.5 * (1 + 1e-15);
  ASSERT_TRUE(import->LoadFile(testFile(rounded)));
  EXPECT_EQ(import->RowCount(), 2);
  ASSERT_EQ(import->Parameters().size(), 2u);
  EXPECT_EQ(import->Parameters()[1].GridColumn, 5);
  EXPECT_EQ(import->Parameters()[0].BrevandParameterID, liquidLimitID);
  // Two files have been loaded by now, yet exactly one hole is locked, and it stays locked while
  // the import is open.
  EXPECT_EQ(count("Holes", "ActiveUser = 'anna'"), 1);
  import.reset();
  EXPECT_EQ(count("Holes", "ActiveUser IS NOT NULL"), 0) << "closing the window releases the hole";
}

TEST_P(CharacteristicImportTest, TickedValuesAreWrittenInBaseUnitsAndPresentOnesAsked)
{
  auto import = importer();
  ASSERT_TRUE(import->LoadFile(testFile(matchingLayers())));
  // Empty layers are ticked, a present value is not until the user ticks it.
  EXPECT_TRUE(import->Ticked(0, 0));
  // The first index is the row, here the layer, and the second the parameter. (1, 1) is therefore
  // the cone factor of layer 1, where 12 is stored.
  EXPECT_TRUE(import->Ticked(0, 1));
  EXPECT_FALSE(import->Ticked(1, 1));
  import->SetTicked(1, 1, true);
  import->SetTicked(0, 1, false); // keeps its (empty) value
  import->Parameters()[0].SelectedMethod = mvMeanEC7Minus;

  // One answer is enough: of the three ticked values only the 12 in layer 1 would be replaced.
  interaction.queueAnswer(ui::Yes);
  ASSERT_TRUE(import->Import());
  ASSERT_EQ(interaction.shown.size(), 1u);
  EXPECT_TRUE(interaction.shown[0].text.startsWith("Value for parameter \"Cone factor\" for layer \""))
      << interaction.shown[0].text.toStdString();
  EXPECT_TRUE(
      interaction.shown[0].text.endsWith("is already set to \"12\". Would you like to replace this value?"))
      << interaction.shown[0].text.toStdString();
  // The file's value is in the base unit: it is stored as such, and shown in kPa.
  EXPECT_DOUBLE_EQ(stored(0, liquidLimitID), 1.25);
  // Half of the mean 3.5, since mvMeanEC7Minus was selected for the liquid limit.
  EXPECT_DOUBLE_EQ(stored(1, liquidLimitID), 1.75);
  EXPECT_DOUBLE_EQ(reload()->Layers.Layer(0)->GetPropertyByID(liquidLimitID)->FloatValue(), 1250);
  EXPECT_EQ(reload()->Layers.Layer(0)->GetPropertyByID(liquidLimitID)->CharacteristicValueCalculationMethod,
            mvMeanEC7Minus);
  EXPECT_EQ(reload()->Layers.Layer(0)->GetPropertyByID(liquidLimitID)->CharacteristicValueMode,
            csFromCPTByGeoTech);
  EXPECT_TRUE(std::isnan(stored(0, coneFactorID))) << "an unticked row keeps its value";
  // The method is chosen per parameter: the cone factor still uses the plain mean, so 8 is stored
  // and not 4.
  EXPECT_DOUBLE_EQ(stored(1, coneFactorID), 8);
}

TEST_P(CharacteristicImportTest, TwoParametersIntoOneLayerAskTwiceAndNaNCountsAsEmpty)
{
  {
    // The inner block saves and unlocks the hole before the importer opens it, so the import
    // starts from these values.
    auto hole = world.EmptyHole(standards);
    ASSERT_TRUE(module->LoadHoleFromDatabase(hole.get(), holeID, true, false));
    hole->Layers.Layer(0)->SetNumber(coneFactorID, 3);
    hole->Layers.Layer(0)->LayerProperites().AddProperty(liquidLimitID)->NativeValue = 1;
    // Layer 1 held 12 here. With NaN in its place the row must be ticked from the start, as for an
    // empty layer.
    hole->Layers.Layer(1)->LayerProperites().AddProperty(coneFactorID)->NativeValue = std::nan("");
    ASSERT_TRUE(module->SaveHoleToDatabase(hole.get()));
    module->ClearHoleEditFlag(hole.get());
  }
  auto import = importer();
  ASSERT_TRUE(import->LoadFile(testFile(matchingLayers())));
  import->SetTicked(0, 0, true);
  import->SetTicked(0, 1, true);
  EXPECT_TRUE(import->Ticked(1, 1)) << "a NaN present value counts as empty";
  // Questions follow the parameter order: No answers for the liquid limit, which stays 1, and Yes
  // for the cone factor, which goes from 3 to 7.
  interaction.queueAnswer(ui::No);
  interaction.queueAnswer(ui::Yes);
  ASSERT_TRUE(import->Import());
  ASSERT_EQ(interaction.shown.size(), 2u) << "one question per parameter, none for the NaN layer";
  EXPECT_DOUBLE_EQ(stored(0, liquidLimitID), 1) << "No keeps the value";
  EXPECT_DOUBLE_EQ(stored(0, coneFactorID), 7);
  EXPECT_DOUBLE_EQ(stored(1, coneFactorID), 8);
}

TEST_P(CharacteristicImportTest, AHoleHeldElsewhereOpensReadOnlyAndTakesNothing)
{
  // A second module with another user and computer holds the lock, as a colleague's running
  // program would.
  other = makeModule("bob", "pc2");
  ASSERT_TRUE(other->TakeHoleEditFlag(holeID));
  auto import = importer();
  interaction.queueAnswer(ui::Yes);
  // Loading still succeeds on a held hole; the refusal comes only from Import().
  ASSERT_TRUE(import->LoadFile(testFile(matchingLayers())));
  EXPECT_FALSE(import->Import());
  EXPECT_EQ(lastMessage(), "Hole is read only.");
  EXPECT_TRUE(std::isnan(stored(0, liquidLimitID)));
  import.reset();
  EXPECT_EQ(count("Holes", "ActiveUser = 'bob'"), 1) << "the holder's lock is not ours to release";
}

TEST_P(CharacteristicImportTest, ThePairsOfTheMapFileDecideTheTargetAndADamagedFileChangesNothing)
{
  // A damaged file and a sound XML file that is no test each give the reader's reason.
  const struct {
    const char *name, *content, *reason;
  } bad[] = {
      {"damaged.xcpd", "<CPDDataFile><Chan", " is damaged"},
      {"other.xcpd", "<?xml version=\"1.0\"?>\n<Holes><Hole ID=\"1\"/></Holes>\n", "holds no test"},
  };
  auto import = importer();
  for (const auto &c : bad) {
    const QString path = dir.filePath(c.name);
    {
      // The block closes the file, and so flushes it, before LoadFile reads it.
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(c.content);
    }
    EXPECT_FALSE(import->LoadFile(path)) << c.name;
    EXPECT_TRUE(lastMessage().contains(c.reason)) << lastMessage().toStdString();
    // A file that cannot be read must not leave a hole locked.
    EXPECT_EQ(count("Holes", "ActiveUser IS NOT NULL"), 0);
  }

  // The user's file sends the first CPT parameter to the cone factor instead.
  const QString mapFile = CPTToBrevandMapFile(dir.filePath("Tabulon.cfg"));
  {
    QFile file(mapFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // One line per pair, CPT parameter first, here "1;81".
    file.write(QString("%1;%2\n").arg(cptQc).arg(coneFactorID).toUtf8());
  }
  TCPTToBrevandList fromFile;
  ASSERT_TRUE(LoadCPTToBrevandMap(fromFile, mapFile));
  TCharacteristicImport mapped(
      *holes, test, [this] { return world.EmptyHole(standards); }, fromFile, nullptr, thisDatabase);
  // The second layer is listed without values: it must be present for the columns to match, but it
  // offers nothing to write, so its 12 raises no question.
  ASSERT_TRUE(mapped.LoadFile(testFile({{layerIDs[0], 0, 2, {{cptQc, 2.5}}}, {layerIDs[1], 2, 4.5, {}}})));
  ASSERT_EQ(mapped.Parameters()[0].BrevandParameterID, coneFactorID);
  ASSERT_TRUE(mapped.Import());
  EXPECT_DOUBLE_EQ(stored(0, coneFactorID), 2.5);
  EXPECT_TRUE(std::isnan(stored(0, liquidLimitID)));
  // mapped lives until the end of the test, so the lock is released by an explicit Close() before
  // it is counted.
  mapped.Close();
  EXPECT_EQ(count("Holes", "ActiveUser IS NOT NULL"), 0);
}

// TEST_P bodies run only once instantiated; this line runs each test above against both database
// backends.
INSTANTIATE_ON_BOTH_BACKENDS(CharacteristicImportTest);

} // namespace
