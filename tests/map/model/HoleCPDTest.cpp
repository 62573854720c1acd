/*
 * These tests load TCPTCross_HoleCPD objects from files that the fixture has just written, so they
 * check the savers and the loader against each other. A record is built in memory, saved in the
 * format its extension picks, read back through LoadFromFile and compared by name, position, soil
 * layers, channels and water levels. The record code works through process-wide pointers to
 * settings, context and classification methods, so the fixture installs these before a test body
 * runs and withdraws them afterwards.
 */
#include "HoleCPD.h"

#include "CPT_CFG.h"
#include "ClassicTestFileReader.h"
#include "DaneSondowania.h"
#include "DaneSondowaniaInOut.h"
#include "HeaderField.h"
#include "Kanal.h"
#include "LegacyTestFile.h"
#include "ListaKlasyfikacji.h"
#include "MapModelWorld.h"
#include "SoilBar.h"
#include "SoilBarFiles.h"
#include "TestHeader.h"
#include "TestSideRecords.h"
#include "UserInteraction.h"

#include <cmath>

namespace
{
// One soil layer as a depth below the ground and a thickness, both positive downwards. The loaded
// hole turns them into elevations: with the ground at 12, top 1.0 and thickness 2.5 become 12 -
// 1.0 = 11.0 and 11.0 - 2.5 = 8.5.
struct SoilLayer {
  double top, thickness;
  const char *geoEng;
  const char *geoTech;
  int soil;
};

class HoleCPDTest : public MapModelWorld
{
protected:
  // The base runs first because it creates the unit sets and dictionaries. The context receives
  // addresses inside cfg, not copies, so cfg has to live as long as the context is installed.
  void SetUp() override
  {
    MapModelWorld::SetUp();
    context.ChannelsSettings = &cfg.ChannelsSettings;
    context.ShowSoilBar = &cfg.ShowSoilBar;
    previous = GlobalTestRecordContext();
    SetGlobalTestRecordContext(&context);
    TDaneSondowaniaInOut::SetSettings(&cfg);
    methods.InitMethods();
    ListaKlasyfikacji = &methods;
    ClassicReaderEnvironment().DMTDefinitions = cfg.DMTDefinitions;
  }
  // The globals let go of the fixture's members before those are destroyed. The record context
  // goes back to the one found in SetUp instead of to null, and the base comes last, mirroring
  // SetUp.
  void TearDown() override
  {
    ListaKlasyfikacji = nullptr;
    TDaneSondowaniaInOut::SetSettings(nullptr);
    SetGlobalTestRecordContext(previous);
    MapModelWorld::TearDown();
  }

  // A test of elevation 12 with three channels over 4 rows and the given soil column of method 1.
  std::unique_ptr<TDaneSondowania> makeTest(const std::vector<SoilLayer> &layers)
  {
    auto t = std::make_unique<TDaneSondowania>();
    t->SetCount(0);
    t->Glebokosc()->SetCount(4);
    TKanal *qc = t->NewChannel(1);
    TKanal *fs = t->NewChannel(2);
    // The rows get depths 0.5, 1.0, 1.5 and 2.0. The last fs value is 10.0 * 3 = 30, which the
    // first test looks up as row 3 of parameter 2.
    for (int i = 0; i < 4; ++i) {
      t->Glebokosc()->SetValue(i, 0.5 * (i + 1));
      qc->SetValue(i, 1000.0 * i);
      fs->SetValue(i, 10.0 * i);
    }
    // Fields 100, 208 and 209 come back as the hole's Name, X and Y. Field 204 is the elevation
    // from which the layer depths are subtracted.
    t->Header->GetField(100)->SetValue(QStringLiteral("CPT-7"));
    t->Header->GetField(208)->SetNativeValue(100.5);
    t->Header->GetField(209)->SetNativeValue(200.25);
    t->Header->GetField(204)->SetNativeValue(12.0);
    t->WaterLevels.AddNew(1.2, 1.5, 45000, 45001, "after rain");
    TSoilBar *bar = t->SoilBarList.GetByMethodID(1, true);
    for (const SoilLayer &l : layers) {
      TClassificationLayer *layer = bar->AppendLayer(1);
      layer->Top = l.top;
      layer->Thickness = l.thickness;
      layer->KodGruntu = l.soil;
      // Count is read after the append, so the numbering starts at "layer 1".
      layer->Opis = QStringLiteral("layer %1").arg(bar->Count());
      layer->GeoEngineerLayer = QLatin1String(l.geoEng);
      layer->GeoTechnicalLayer = QLatin1String(l.geoTech);
    }
    t->SetMethodID(1);
    return t;
  }
  // The extension alone decides the writer. The path is returned even when saving fails, since
  // EXPECT does not stop the test, so a failed save also shows up as a failed load.
  QString save(TDaneSondowania &t, const QString &name)
  {
    const QString file = path(name);
    if (name.endsWith(QLatin1String(".cpd"))) {
      EXPECT_TRUE(SaveLegacyTestFile(t, file));
      // The classic file keeps its soil columns beside it.
      for (int i = 0; i < t.SoilBarList.Count(); ++i) {
        const TSoilBar *bar = t.SoilBarList.Get(i);
        // Chopping three characters removes "cpd" but keeps the dot, and the method ID is padded
        // to two digits: t.cpd with method 1 gives t.b01.
        EXPECT_TRUE(SaveSoilBarClassicFile(
            *bar, file.chopped(3) + QStringLiteral("b%1").arg(bar->MethodID, 2, 10, QLatin1Char('0')), false,
            QStringLiteral("CPT-7")));
      }
    } else
      EXPECT_TRUE(TDaneSondowaniaInOut::SaveToFile(file, &t));
    return file;
  }

  TCPT_CFG cfg;
  TTestRecordContext context;
  TTestRecordContext *previous = nullptr;
  TListaKlasyfikacji methods;
  ui::ScriptedInteraction script;
  // This holds the address of script, so it must stay declared after it: members are built in
  // declaration order and destroyed in reverse.
  ui::ScopedInteraction scoped{&script};
};

// Flattens a group list into pairs so that a whole list can be compared in one expectation.
std::vector<std::pair<double, double>> spans(const TCPTCross_TopBottomObjects &list)
{
  std::vector<std::pair<double, double>> out;
  for (const auto &item : list.Items)
    out.push_back({item->Top, item->Bottom});
  return out;
}
} // namespace

TEST_F(HoleCPDTest, EveryKindOfTestFileGivesTheHole)
{
  auto t = makeTest({{1.0, 2.5, "A", "G", 51}});
  for (const char *name : {"t.xcpdx", "t.xcpd", "t.cpd"}) {
    TCPTCross_HoleCPD hole;
    ASSERT_TRUE(hole.LoadFromFile(save(*t, QLatin1String(name)))) << name;
    ASSERT_NE(hole.Test, nullptr);
    EXPECT_EQ(hole.Name, "CPT-7") << name;
    EXPECT_DOUBLE_EQ(hole.X, 100.5) << name;
    EXPECT_DOUBLE_EQ(hole.Y, 200.25) << name;
    // The record was never given a road coordinate, and the hole reports that as NaN, not as 0.
    EXPECT_TRUE(std::isnan(hole.RoadCoordinate)) << name;
    EXPECT_EQ(hole.SelectedMethod, 1) << name;
    ASSERT_EQ(hole.Layers()->Count(), 1) << name;
    EXPECT_DOUBLE_EQ(hole.Layers()->Get(0)->Top, 11.0) << name;
    EXPECT_DOUBLE_EQ(hole.Layers()->Get(0)->Bottom, 8.5) << name;
    if (QLatin1String(name) != QLatin1String("t.cpd")) { // the soil-bar file recodes by its method
      EXPECT_EQ(hole.Layers()->Get(0)->ObjectTypeID, 51) << name;
    }
    EXPECT_EQ(hole.Layers()->Get(0)->DisplayNames, QStringList{QStringLiteral("layer 1")}) << name;
    ASSERT_NE(hole.Parameters, nullptr);
    ASSERT_EQ(hole.Parameters->Count(), 3) << name; // depth, qc and fs are described
    EXPECT_EQ(hole.Parameters->GetParameter(0)->Count(), 4);
    EXPECT_EQ(hole.Parameters->GetParameter(2)->Data[3], 30);
    // Only a lower bound is checked and the last item is taken, so a further level ahead of the
    // stored one would not disturb the test.
    ASSERT_GE(hole.WaterLevels.Count(), 1) << name;
    EXPECT_EQ(hole.WaterLevels.Items.back()->Level, 1);
    EXPECT_DOUBLE_EQ(hole.WaterLevels.Items.back()->Initial(), 1.2);
    EXPECT_DOUBLE_EQ(hole.WaterLevels.Items.back()->Stabilized(), 1.5);
  }
  // The same object is used for an unsupported extension, a wrong root element and a missing file.
  // After all three refusals it must still hold no test.
  TCPTCross_HoleCPD other;
  EXPECT_FALSE(other.LoadFromFile(write(QStringLiteral("t.txt"), "[TEST]\r\n")));
  EXPECT_FALSE(other.LoadFromFile(write(QStringLiteral("bad.xcpd"), "<nothing/>")));
  EXPECT_FALSE(other.LoadFromFile(path(QStringLiteral("missing.cpd"))));
  EXPECT_EQ(other.Test, nullptr);
}

TEST_F(HoleCPDTest, LayerGroupsFollowTheNamesAndSkipEmptyLayers)
{
  // The group spans are depths, unlike the elevations in Layers(). In the first case "A" and "a"
  // join regardless of letter case, so 0 to 1 and 1 to 2 become 0 to 2 and "B" gives 2 to 4, while
  // the shared "G1" covers 0 to 4. A layer of thickness 0 adds neither a hole layer nor length to
  // a group.
  struct Case {
    const char *what;
    std::vector<SoilLayer> layers;
    std::vector<std::pair<double, double>> geoEng, geoTech;
    int holeLayers;
  } cases[] = {
      {"A, A, B",
       {{0, 1, "A", "G1", 31}, {1, 1, "a", "G1", 31}, {2, 2, "B", "G1", 51}},
       {{0, 2}, {2, 4}},
       {{0, 4}},
       3},
      {"one layer", {{1, 2.5, "A", "G", 51}}, {{1, 3.5}}, {{1, 3.5}}, 1},
      {"thickness 0 extends nothing", {{0, 1, "A", "G", 31}, {1, 0, "A", "G", 31}}, {{0, 1}}, {{0, 1}}, 1},
  };
  for (const Case &c : cases) {
    auto t = makeTest(c.layers);
    TCPTCross_HoleCPD hole;
    EXPECT_TRUE(hole.LoadFromFile(save(*t, QStringLiteral("g.xcpd")))) << c.what;
    EXPECT_EQ(hole.Layers()->Count(), c.holeLayers) << c.what;
    EXPECT_EQ(spans(hole.GeoEngLayers), c.geoEng) << c.what;
    EXPECT_EQ(spans(hole.GeoTechLayers), c.geoTech) << c.what;
  }
}

TEST_F(HoleCPDTest, WithoutLayersTheCurvesAndWaterLevelsStillCome)
{
  auto t = makeTest({});
  TCPTCross_HoleCPD hole;
  // A false result does not mean that nothing was loaded: without soil layers the call returns
  // false, yet the test, its curves and its water levels are filled in.
  EXPECT_FALSE(hole.LoadFromFile(save(*t, QStringLiteral("n.xcpd"))));
  ASSERT_NE(hole.Test, nullptr);
  EXPECT_EQ(hole.Parameters->Count(), 3);
  EXPECT_EQ(hole.WaterLevels.Count(), 1);
  EXPECT_TRUE(hole.GeoEngLayers.Items.empty());
}

TEST_F(HoleCPDTest, HeaderWaterLevelNeedsBothFields)
{
  struct Case {
    const char *initial, *stabilized;
    int fromHeader;
  } cases[] = {{"1.1", "2.2", 1}, {"", "2.2", 0}, {"1.1", "", 0}};
  for (const Case &c : cases) {
    auto t = makeTest({{0, 1, "A", "G", 31}});
    // Drops the level that makeTest added, so what the hole reports can only come from the header
    // fields.
    t->WaterLevels = TWaterLevels();
    ASSERT_NE(t->Header->GetField(134), nullptr);
    // Only whether the string is empty matters here: its first character is then the terminating
    // zero and the field gets NaN. The numbers themselves are fixed at 1.1 and 2.2.
    t->Header->GetField(134)->SetNativeValue(*c.initial ? 1.1 : NAN);
    t->Header->GetField(106)->SetNativeValue(*c.stabilized ? 2.2 : NAN);
    TCPTCross_HoleCPD hole;
    hole.LoadFromFile(save(*t, QStringLiteral("w.xcpd")));
    ASSERT_EQ(hole.WaterLevels.Count(), c.fromHeader) << c.initial << "/" << c.stabilized;
    if (c.fromHeader) {
      // A level taken from the header carries Level 0, whereas the listed level in the first test
      // carries 1.
      EXPECT_EQ(hole.WaterLevels.Items[0]->Level, 0);
      EXPECT_DOUBLE_EQ(hole.WaterLevels.Items[0]->Initial(), 1.1);
      EXPECT_DOUBLE_EQ(hole.WaterLevels.Items[0]->Stabilized(), 2.2);
    }
  }
  EXPECT_EQ(FloatToStrOrEmpty(NAN), "");
  EXPECT_EQ(FloatToStrOrEmpty(1.5), "1.5");
}
