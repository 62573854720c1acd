// Correcting the soil column by hand: the layer and column editors' checks and what they store,
// splitting and joining, symbol tables and the popup's layer commands, each refilling channel 30.
#include "DataopsTestSupport.h"

#include "CPT_CFG.h"
#include "GlobalObjects.h"
#include "IniFile.h"
#include "SharedTypes.h"
#include "SoilLayerEditing.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace dataopstest;

namespace
{

// The members depend on their order: scopedUi needs ui, and bar is filled from test. bar points
// into the test's own column, so it may be used only while test lives. Layer indices count from 0,
// while the texts shown to the user count from 1.
struct LayerFixture : ::testing::Test {
  ui::ScriptedInteraction ui;
  ui::ScopedInteraction scopedUi{&ui};
  // Readings every 0.02 m from 0 to 6 m; layers 0-1 (3), 1-3 (4), 3-4 (5), 4-6 (6).
  std::unique_ptr<TDaneSondowania> test = makeTest(0.0, 6.0, 0.02);
  TSoilBar *bar = classify(*test, 1, {{0, 1, 3}, {1, 3, 4}, {3, 4, 5}, {4, 6, 6}});
};

} // namespace

TEST_F(LayerFixture, EditLayerRefusals)
{
  struct Case {
    int layer;
    double top, bottom;
    int soil;
    const char *refusal;
  };
  // Limits follow the 0.02 m reading interval. A top of 0.01 would leave the layer above 0.01 m
  // thick, and a top or bottom of 3.99 would leave the same sliver of the layer below, which ends
  // at 4.00.
  const Case cases[] = {
      {1, 2.0, 2.0, 4, "Top value cannot be greater than bottom value"},
      {1, 2.0, 2.019, 4, "Thickness of layer cannot be lower than measurement distance"},
      {1, 0.01, 2.0, 4, "Top layer value - 0.01 - cannot be lower than top value (0.00) of upper layer"},
      {1, 3.99, 4.5, 4, "Top layer value - 3.99 - cannot be greater than top value (4.00) of lower layer"},
      {1, 1.0, 3.99, 4, "Bottom layer value - 3.99 - cannot be greater than top value (4.00) of lower layer"},
      {1, 1.0, 3.0, -1, "Select soil type"},
      {1, 1.0, 3.0, 99, "Select soil type"},
  };
  for (const Case &c : cases) {
    // Starts each case from the layer's current values, so one refused field does not carry over
    // into the next case.
    TLayerEdit edit = LayerEditValues(*test, c.layer);
    edit.Top = c.top;
    edit.Bottom = c.bottom;
    edit.SoilNumber = c.soil;
    EXPECT_EQ(EditLayerOK(*test, c.layer, edit), c.refusal) << c.top << "-" << c.bottom;
    // A refusal must come before the first change, leaving the boundaries where they were.
    EXPECT_DOUBLE_EQ(bar->Get(1)->Top, 1.0);
    EXPECT_DOUBLE_EQ(bar->Get(1)->Bottom(), 3.0);
  }
  // Exactly one reading interval is accepted.
  TLayerEdit edit = LayerEditValues(*test, 2);
  edit.Top = 3.0;
  edit.Bottom = 3.02;
  EXPECT_EQ(EditLayerOK(*test, 2, edit), "");
}

TEST_F(LayerFixture, EditLayerMovesNeighboursAndRefillsSoilChannel)
{
  TLayerEdit edit = LayerEditValues(*test, 1);
  edit.Top = 0.5;
  edit.Bottom = 3.5;
  edit.SoilNumber = 7;
  edit.Description = "edited";
  edit.GeoTechSymbol = "1a";
  // The default flag has to be cleared for the chosen type to count, just as a parameter's own
  // value counts once its Default is off.
  edit.DefaultSoilType = false;
  edit.SoilType = stOrganic;
  for (TLayerParameterEdit &p : edit.Parameters)
    if (p.ID == 0) {
      p.Default = false;
      p.Value = "17.5";
    }
  ASSERT_EQ(EditLayerOK(*test, 1, edit), "");
  TClassificationLayer *layer = bar->Get(1);
  // The neighbours give way so the column has no gap or overlap: the upper one now ends at 0.5 and
  // the lower one starts at 3.5 but keeps its bottom at 4.0.
  EXPECT_DOUBLE_EQ(bar->Get(0)->Bottom(), 0.5);
  EXPECT_DOUBLE_EQ(layer->Top, 0.5);
  EXPECT_DOUBLE_EQ(layer->Bottom(), 3.5);
  EXPECT_DOUBLE_EQ(bar->Get(2)->Top, 3.5);
  EXPECT_DOUBLE_EQ(bar->Get(2)->Bottom(), 4.0);
  EXPECT_EQ(layer->NrKlasy, 7);
  EXPECT_EQ(layer->KodGruntu, method(1)->Soils().GetSoilByNumber(7)->ID);
  EXPECT_EQ(layer->Opis, "edited");
  EXPECT_EQ(layer->GeoTechnicalLayer, "1a");
  EXPECT_FALSE(layer->UseDefaultSoilType);
  EXPECT_EQ(layer->GetSoilType(), stOrganic);
  EXPECT_TRUE(layer->SoilParameters().GetByID(0, false)->OverrideDefault);
  EXPECT_DOUBLE_EQ(layer->SoilParameters().GetByID(0, false)->Value(), 17.5);
  EXPECT_EQ(channelAt(*test, 30, 0.6), 7);
  EXPECT_EQ(channelAt(*test, 30, 3.4), 7);
  // Above the new top at 0.5 the channel still carries the first layer's soil.
  EXPECT_EQ(channelAt(*test, 30, 0.4), 3);

  // The first layer's top stays, whatever the disabled field holds.
  TLayerEdit first = LayerEditValues(*test, 0);
  first.Top = 0.3;
  first.Bottom = 0.4;
  ASSERT_EQ(EditLayerOK(*test, 0, first), "");
  EXPECT_DOUBLE_EQ(bar->Get(0)->Top, 0.0);
  // The shortened bottom pulls the next layer up from 0.5 to 0.4, while that layer's own bottom
  // stays put.
  EXPECT_DOUBLE_EQ(bar->Get(1)->Top, 0.4);
  EXPECT_DOUBLE_EQ(bar->Get(1)->Bottom(), 3.5);
}

TEST_F(LayerFixture, EditSoilBarChecksRowsAndStoresDepthsAndSoils)
{
  QTemporaryDir dir;
  const QString savedIni = sharedpaths::ProgramIniFile();
  // Saving the column also writes its switches to the program INI, so the path is diverted here
  // and restored at the end.
  sharedpaths::ProgramIniFile() = dir.filePath("sondrel.ini");

  std::vector<TSoilBarRowEdit> rows = SoilBarRows(*test);
  ASSERT_EQ(rows.size(), 4u);
  // Row 2 covers 1.00 plus 2.00 and ends at 3.00, so a top of 3.10 in row 3 opens a gap. Depth
  // cells are text and are checked before a layer is changed.
  rows[2].Top = "3.10";
  EXPECT_EQ(EditSoilBarOK(*test, rows, {}),
            "Error in row 2 or 3. Bottom of layer 2 is different than top of layer 3");
  rows[2].Top = "";
  EXPECT_EQ(EditSoilBarOK(*test, rows, {}), "Error in row 3. Top depth cannot be empty");
  rows[2].Top = "3.00";
  rows[3].Thickness = "x";
  EXPECT_EQ(EditSoilBarOK(*test, rows, {}), "Error in row 4. Thickness cannot be empty");

  // A column ending above the last reading asks first; No keeps everything.
  rows[3].Thickness = "1.50";
  // The last row now ends at 4.00 + 1.50 = 5.50, short of the 6.00 m test. The question comes back
  // as the result when the user declines.
  ui.queueAnswer(ui::No);
  EXPECT_EQ(EditSoilBarOK(*test, rows, {}),
            "Depth of test (6.000) is different than depth of soilbar (5.500). Are you sure to continue?");
  EXPECT_EQ(ui.shown.back().defaultButton, ui::No);
  EXPECT_DOUBLE_EQ(bar->Get(3)->Thickness, 2.0);

  // Moved boundary and a new soil are stored, and channel 30 follows with "Update soil channel".
  rows = SoilBarRows(*test);
  // Moving one boundary takes three cells. Row 2 then ends at 1.50 + 1.50 = 3.00 and still meets
  // the top of row 3.
  rows[0].Thickness = "1.50";
  rows[1].Top = "1.50";
  rows[1].Thickness = "1.50";
  rows[1].SoilNumber = 8;
  ASSERT_EQ(EditSoilBarOK(*test, rows, {true, true}), "");
  EXPECT_DOUBLE_EQ(bar->Get(0)->Bottom(), 1.5);
  EXPECT_DOUBLE_EQ(bar->Get(1)->Top, 1.5);
  EXPECT_EQ(bar->Get(1)->NrKlasy, 8);
  // Depth 1.2 belonged to the second layer before the move, so its 3 shows that the refill used
  // the new boundary.
  EXPECT_EQ(channelAt(*test, 30, 1.2), 3);
  EXPECT_EQ(channelAt(*test, 30, 2.0), 8);

  IniFile ini(dir.filePath("sondrel.ini"));
  TSoilEditSwitches s = TSoilEditSwitches::Read(ini);
  EXPECT_TRUE(s.ChannelUpdate);
  EXPECT_TRUE(s.SaveSettings);

  // Without the switch the channel waits.
  rows = SoilBarRows(*test);
  rows[1].SoilNumber = 9;
  ASSERT_EQ(EditSoilBarOK(*test, rows, {false, false}), "");
  EXPECT_EQ(bar->Get(1)->NrKlasy, 9);
  // The layer already has soil 9 while the channel still holds 8, so the two may differ after a
  // save without the switch.
  EXPECT_EQ(channelAt(*test, 30, 2.0), 8);
  sharedpaths::ProgramIniFile() = savedIni;
}

TEST_F(LayerFixture, SplitSnapsToReadingsAndInsertsTheLowerPart)
{
  TClassificationLayer *layer = bar->Get(2); // 3.00 - 4.00
  const double h = ReadingInterval(*test);
  // Drops snap to the nearest reading: 3.013 / 0.02 is 150.65, which rounds to 151 and gives 3.02.
  // Drops outside the layer are held at its top or bottom.
  EXPECT_NEAR(SplitDropDepth(*layer, h, 3.013), 3.02, 1e-9);
  EXPECT_NEAR(SplitDropDepth(*layer, h, 2.90), 3.00, 1e-9);
  EXPECT_NEAR(SplitDropDepth(*layer, h, 4.50), 4.00, 1e-9);
  // A part thinner than one reading interval is refused.
  EXPECT_FALSE(SplitLayerAt(*test, layer, 3.01, 5, 6));
  EXPECT_FALSE(SplitLayerAt(*test, layer, 3.0, 5, 6));
  // At 3.02 the upper part is exactly one interval thick, the smallest allowed. The last two
  // arguments are the soils of the upper and lower part; the layer itself becomes the upper part,
  // and a new layer follows it.
  ASSERT_TRUE(SplitLayerAt(*test, layer, 3.02, 5, 9));
  ASSERT_EQ(bar->Count(), 5);
  EXPECT_DOUBLE_EQ(bar->Get(2)->Bottom(), 3.02);
  EXPECT_DOUBLE_EQ(bar->Get(3)->Top, 3.02);
  EXPECT_DOUBLE_EQ(bar->Get(3)->Bottom(), 4.0);
  EXPECT_EQ(bar->Get(3)->NrKlasy, 9);
  EXPECT_EQ(channelAt(*test, 30, 3.5), 9);

  // The last layer splits into the column's end.
  ASSERT_TRUE(SplitLayerAt(*test, bar->Get(4), 5.0, 6, 7));
  EXPECT_EQ(bar->Get(5)->NrKlasy, 7);
  EXPECT_DOUBLE_EQ(bar->Get(5)->Bottom(), 6.0);

  TClassificationLayer thin(bar, 3);
  // Two parts need at least 2 x 0.02 = 0.04 m, so at 0.03 there is no place to cut.
  thin.Thickness = 0.03;
  EXPECT_FALSE(CanSplitLayer(*test, &thin));
}

TEST_F(LayerFixture, JoiningConsecutiveLayersIntoOne)
{
  TClassificationLayer *l2 = bar->Get(1), *l3 = bar->Get(2), *l4 = bar->Get(3);
  // The layers must be adjacent, because joining 2 and 4 would swallow layer 3. The order in which
  // they are passed does not matter.
  EXPECT_FALSE(LayersJoinable(*bar, {l2, l4}));
  EXPECT_TRUE(LayersJoinable(*bar, {l4, l2, l3}));
  ui.queueAnswer(ui::Cancel); // "Break"
  EXPECT_FALSE(MergeLayers(*test, {l2, l3, l4}, l3));
  EXPECT_EQ(bar->Count(), 4);
  EXPECT_TRUE(MergeLayers(*test, {l2, l3, l4}, l3));
  ASSERT_EQ(bar->Count(), 2);
  // The chosen layer object survives and is stretched over the whole range; l2 and l4 have left
  // the column and must not be used after this.
  EXPECT_EQ(bar->Get(1), l3);
  EXPECT_DOUBLE_EQ(l3->Top, 1.0);
  EXPECT_DOUBLE_EQ(l3->Bottom(), 6.0);
  // The whole joined range takes the soil of the surviving layer, which is 5.
  EXPECT_EQ(channelAt(*test, 30, 1.5), 5);
  EXPECT_EQ(ui.shown.back().text,
            "Old layers:\n1.00 - 3.00, L2\n3.00 - 4.00, L3\n4.00 - 6.00, L4\n\nNew layer:\n"
            "1.00 - 6.00, L3");
}

TEST(LayerSymbolTable, Checks)
{
  // Of two equal shortcuts the earlier row is reported. Symbols that differ in case count as
  // different, so 1a and 1A may stand together.
  const struct {
    std::vector<TSymbolRow> rows;
    const char *refusal;
  } cases[] = {
      {{{"1b", ""}, {"1a", ""}, {"1a", ""}}, "Shortcut exists more than one time, Row 2"},
      {{{"1a", ""}, {"", "x"}}, "Shortcut cannot be empty, Row 2"},
      {{{"1a", ""}, {"1A", ""}}, ""},
  };
  for (const auto &c : cases)
    EXPECT_EQ(LayerSymbolsOK(c.rows), c.refusal);

  TLayerSymbols list("Geotechnical");
  list.CreateDefaultGeotechnicalLayerSymbols();
  ApplyLayerSymbols(list, {{"2b", "second"}, {"1a", "first"}, {"1A", "upper"}});
  // The given rows replace the default symbols and keep their order, unsorted.
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.Get(0)->Symbol, "2b");
  EXPECT_EQ(list.Get(0)->Description, "second");
  EXPECT_EQ(list.Get(2)->Symbol, "1A");
  EXPECT_FALSE(list.CaseSensitive);
}

TEST_F(LayerFixture, PopupLayerCommands)
{
  TClassificationLayer *l2 = bar->Get(1), *l3 = bar->Get(2);
  ui.queueAnswer(ui::No);
  EXPECT_FALSE(ConnectToLayerAbove(*test, l3));
  EXPECT_EQ(bar->Count(), 4);
  // The first layer has nothing above it to join.
  EXPECT_FALSE(ConnectToLayerAbove(*test, bar->Get(0)));

  // Divide layer 2 (1-3 m) between its neighbours: one metre each.
  EXPECT_TRUE(DivideBetweenNeighbours(*test, l2));
  // The boundary lands halfway at 2.0, so the layers are now 0-2, 2-4 and 4-6. l2 is out of the
  // column, and later calls fetch layers by index again.
  ASSERT_EQ(bar->Count(), 3);
  EXPECT_DOUBLE_EQ(bar->Get(0)->Bottom(), 2.0);
  EXPECT_DOUBLE_EQ(bar->Get(1)->Top, 2.0);
  EXPECT_DOUBLE_EQ(bar->Get(1)->Bottom(), 4.0);
  EXPECT_EQ(channelAt(*test, 30, 1.5), 3);

  EXPECT_TRUE(ConnectToLayerBelow(*test, bar->Get(0)));
  EXPECT_EQ(bar->Count(), 2);
  EXPECT_DOUBLE_EQ(bar->Get(0)->Top, 0.0);
  // The lower layer absorbs the upper one, so its soil 5 now reaches up to the surface.
  EXPECT_EQ(channelAt(*test, 30, 0.5), 5);

  EXPECT_TRUE(ChangeLayerSoil(*test, bar->Get(1), 2));
  // Changing the soil also replaces the description with the new soil's name.
  EXPECT_EQ(bar->Get(1)->Opis, method(1)->Soils().GetSoilByNumber(2)->Name);
  EXPECT_EQ(channelAt(*test, 30, 5.0), 2);

  // Clearing the only geotechnical symbol hides that bar.
  TCPT_CFG cfg;
  TCPT_CFG *savedCfg = GlobalCFG;
  // The command sets bar visibility through this global. It has to be put back before cfg goes out
  // of scope, or it would point at a destroyed object.
  GlobalCFG = &cfg;
  EXPECT_TRUE(SetLayerSymbolCommand(*test, bar->Get(0), ltGeoTech, "1a"));
  EXPECT_TRUE(cfg.GeoTechnicalBarVisible);
  // In both calls the result matches whether the geotechnical bar is visible afterwards: true once
  // a symbol exists, false when the last one is cleared.
  EXPECT_FALSE(SetLayerSymbolCommand(*test, bar->Get(0), ltGeoTech, ""));
  EXPECT_FALSE(cfg.GeoTechnicalBarVisible);
  EXPECT_FALSE(cfg.GeoEngBarVisible);
  GlobalCFG = savedCfg;
}
