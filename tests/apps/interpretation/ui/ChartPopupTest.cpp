/*
 * Exercises the chart's popup menu without a main window: what its items offer for a pressed
 * layer, and what choosing them does to the soil bar and the settings. The fixture gives the popup
 * its own test and settings and a redraw callback that only counts. A case classifies the test
 * where it needs layers, opens the popup over one of them or over none, and triggers items by
 * name. The menu takes its state when it is set up, so it has to be opened or set up again after
 * the layer or a setting changes.
 */
#include "ChartPopup.h"

#include "CPT_CFG.h"
#include "ClassifiedTest.h"
#include "DaneSondowania.h"
#include "GlobalObjects.h"
#include "HeaderField.h"
#include "UserInteraction.h"
#include "WidgetTestApp.h"

#include <QAction>
#include <QApplication>
#include <gtest/gtest.h>

namespace
{

// Owns everything the popup points to and swaps the global settings for its own while a test runs.
// Tests read the effects from `test`, `cfg`, `answers` and the `redraws` counter.
class ChartPopupTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    classifiedtest::methods();
    // The global pointer is kept and given back in TearDown; otherwise it would point to a member
    // of a destroyed fixture.
    savedCfg = GlobalCFG;
    GlobalCFG = &cfg; // the symbol command keeps the bar visibility there
    // 301 readings at steps of 0.02 run from 0 to 300 * 0.02 = 6.00, which reaches the bottom of
    // the deepest layer used below.
    test.SetCount(301);
    for (int i = 0; i < 301; ++i)
      test.Glebokosc()->SetValue(i, i * 0.02);
    test.GetHeaderField(359)->SetNativeValue(0.02);
    popup.Test = &test;
    popup.Cfg = &cfg;
    popup.Redraw = [this] { ++redraws; };
  }
  void TearDown() override { GlobalCFG = savedCfg; }

  // Classifies by method 1, the method whose soils the submenu is later compared with. The first
  // two numbers of a layer are its top and bottom.
  TSoilBar *Classify(const std::vector<classifiedtest::Layer> &layers)
  {
    return classifiedtest::classify(test, 1, layers, true);
  }
  bool Enabled(const char *name) const { return popup.Item(QString::fromLatin1(name))->isEnabled(); }
  // Opens the popup over that layer, as a press on it and the right button do.
  void OpenOver(TClassificationLayer *layer)
  {
    // The layer is set before the menu is set up, because the captions and enabled items are
    // worked out from it.
    popup.SetClickedLayer(layer);
    popup.SetUpPopupMenu();
    popup.PreparePopup();
  }

  // Members are initialised in the order they are declared, so this line has to stay above
  // `popup`: Qt needs the application before a widget is made.
  bool appReady = (WidgetTestApp(), true); // before the popup, a widget
  ui::ScriptedInteraction answers;
  ui::ScopedInteraction scoped{&answers};
  TCPT_CFG cfg;
  TCPT_CFG *savedCfg = nullptr;
  TDaneSondowania test;
  // Declared after `cfg` and `test`, so it is destroyed before them and its pointers to both stay
  // valid for its whole life.
  TChartPopup popup;
  int redraws = 0;
};

TEST_F(ChartPopupTest, LayerItemsFollowThePressedLayer)
{
  TSoilBar *bar = Classify({{0, 1, 3}, {1, 3, 4}});
  // The top layer has no neighbour above, so it can be joined only to the one below; splitting it
  // between two neighbours is off as well.
  OpenOver(bar->Get(0));
  EXPECT_TRUE(Enabled("mnLayer"));
  EXPECT_EQ(popup.Item("mnLayer")->text(), "Layer \"L1 0.00-1.00\"");
  EXPECT_FALSE(Enabled("mnAddLayerToUpper"));
  EXPECT_TRUE(Enabled("mnAddLayerToBottom"));
  EXPECT_FALSE(Enabled("mnAddLayerToUpperAndBottom"));
  EXPECT_FALSE(Enabled("mnMergeLayers")); // two layers

  // The same test is classified anew, so the bar is taken from this call and not kept from the
  // first one.
  bar = Classify({{0, 1, 3}, {1, 3, 4}, {3, 6, 5}});
  OpenOver(bar->Get(1));
  EXPECT_TRUE(Enabled("mnAddLayerToUpper"));
  EXPECT_TRUE(Enabled("mnAddLayerToUpperAndBottom"));
  EXPECT_TRUE(Enabled("mnMergeLayers")); // three layers

  // The soils of the test's method, in the method's order.
  QStringList soils;
  for (QAction *item : popup.Submenu("mnChangeSoilType")->actions())
    soils << item->text();
  const TClassificationSoils &methodSoils = classifiedtest::method(1)->Soils();
  // The sizes must agree before the loop, since it indexes the menu's texts by the method's count.
  ASSERT_EQ(soils.size(), methodSoils.Count());
  for (int i = 0; i < methodSoils.Count(); ++i)
    EXPECT_EQ(soils[i], methodSoils.Get(i)->Name);

  // Not over a layer: the plain caption and nothing to do.
  OpenOver(nullptr);
  EXPECT_FALSE(Enabled("mnLayer"));
  EXPECT_EQ(popup.Item("mnLayer")->text(), "Layer");
  // Even when triggered from code with no layer pressed, the item must ask nothing and leave the
  // three layers as they are.
  popup.Item("mnAddLayerToUpper")->trigger();
  EXPECT_EQ(bar->Count(), 3);
  EXPECT_TRUE(answers.shown.empty());
}

TEST_F(ChartPopupTest, LayerQuestionsNoChangesNothingYesJoinsAndRedraws)
{
  TSoilBar *bar = Classify({{0, 1, 3}, {1, 3, 4}, {3, 6, 5}});
  // The middle of three layers has a neighbour on both sides, so all three commands are available
  // for it.
  TClassificationLayer *middle = bar->Get(1);
  const struct {
    const char *item;
    const char *question;
  } commands[] = {
      {"mnAddLayerToUpper", "Would you like to remove layer \"L2\" and resize layer \"L1\"?"},
      {"mnAddLayerToBottom", "Would you like to remove layer \"L2\" and resize layer \"L3\"?"},
      {"mnAddLayerToUpperAndBottom",
       "Would you like to remove layer \"L2\" and split between layers \"L1\" and \"L3\"?"},
  };
  for (const auto &c : commands) {
    OpenOver(middle);
    answers.queueAnswer(ui::No);
    popup.Item(QString::fromLatin1(c.item))->trigger();
    ASSERT_FALSE(answers.shown.empty());
    EXPECT_EQ(answers.shown.back().text, c.question);
    // The default is Yes although No is answered, so the unchanged bar below comes from the answer
    // and not from the default.
    EXPECT_EQ(answers.shown.back().defaultButton, ui::Yes) << c.item;
    EXPECT_EQ(bar->Count(), 3) << c.item;
    EXPECT_DOUBLE_EQ(bar->Get(0)->Bottom(), 1.0) << c.item;
    EXPECT_EQ(redraws, 0) << c.item;
  }
  OpenOver(middle);
  // With Yes the middle layer, 1 to 3, goes to the one above: the first layer's bottom moves from
  // 1.0 to 3.0 and two layers remain. `middle` has left the bar and is not used after this.
  answers.queueAnswer(ui::Yes);
  popup.Item("mnAddLayerToUpper")->trigger();
  ASSERT_EQ(bar->Count(), 2);
  EXPECT_DOUBLE_EQ(bar->Get(0)->Bottom(), 3.0);
  EXPECT_EQ(redraws, 1);
  // The removed layer is no longer the popup's.
  EXPECT_EQ(popup.ClickedLayer(), nullptr);
}

TEST_F(ChartPopupTest, SymbolChoiceShowsAndHidesTheBar)
{
  TSoilBar *bar = Classify({{0, 1, 3}, {1, 3, 4}, {3, 6, 5}});
  // The symbol is added before the popup opens, so that the submenu has an item for it.
  cfg.GeoTechnicalLayers.AppendNew(QStringLiteral("1a"));
  OpenOver(bar->Get(0));
  QMenu *symbols = popup.Submenu("mnGeoTechLayer");
  // Searches the submenu afresh at each call, so no action is held while the popup is opened
  // again. Null means that there is no such item.
  const auto item = [&](const QString &text) -> QAction * {
    for (QAction *a : symbols->actions())
      if (a->text() == text)
        return a;
    return nullptr;
  };
  ASSERT_NE(item("Not assigned"), nullptr);
  EXPECT_TRUE(item("Not assigned")->isChecked());
  ASSERT_NE(item("1a"), nullptr);
  EXPECT_NE(item("Add new symbol"), nullptr);
  EXPECT_NE(item("Configure list"), nullptr);

  item("1a")->trigger();
  EXPECT_EQ(bar->Get(0)->GeoTechnicalLayer, "1a");
  EXPECT_TRUE(cfg.GeoTechnicalBarVisible);
  EXPECT_TRUE(popup.Item("mnShowGeoTechnicalLayers")->isChecked());

  OpenOver(bar->Get(0));
  EXPECT_TRUE(item("1a")->isChecked());
  const int before = redraws;
  // This takes away the only symbol assigned in the bar, so the symbol bar has nothing left to
  // show and is switched off with it.
  item("Not assigned")->trigger();
  EXPECT_TRUE(bar->Get(0)->GeoTechnicalLayer.isEmpty());
  EXPECT_FALSE(cfg.GeoTechnicalBarVisible);
  EXPECT_FALSE(popup.Item("mnShowGeoTechnicalLayers")->isChecked());
  EXPECT_EQ(redraws, before + 1); // the hidden bar leaves the pages
}

TEST_F(ChartPopupTest, SettingsSwitchesAndWhatTheTestAllows)
{
  // No classification, no depth channel, no ground elevation.
  OpenOver(nullptr);
  for (const char *name : {"Showsoilbar1", "mnSoilBarFilling", "Soilbardescriptionfont1",
                           "Showsoilbarlayerdepthinformation1", "mnShowGeoEngLayers"})
    EXPECT_FALSE(Enabled(name)) << name;
  EXPECT_FALSE(Enabled("mnDepthBelowGround"));
  EXPECT_FALSE(Enabled("mnDepthToReference"));
  EXPECT_FALSE(Enabled("mnLengthToReference"));
  EXPECT_TRUE(popup.Item("mnLengthBelowGround")->isChecked());
  EXPECT_FALSE(Enabled("mnMergeLayers"));

  // A switch stores the setting and redraws.
  cfg.ShowTable = true;
  // The setting was changed behind the menu's back; setting it up again brings the check mark in
  // line, and the trigger then turns true into false.
  popup.SetUpPopupMenu();
  EXPECT_TRUE(popup.Item("Showheadertable1")->isChecked());
  popup.Item("Showheadertable1")->trigger();
  EXPECT_FALSE(cfg.ShowTable);
  EXPECT_EQ(redraws, 1);
  popup.Item("feet1")->trigger();
  EXPECT_EQ(cfg.JednostkaGlebokosci, jStopa);
  // Patterns are chosen first, so that the colour mode found below must come from the second
  // command and not from a starting value.
  popup.Item("mnPatterns")->trigger();
  popup.Item("mnColors")->trigger();
  EXPECT_EQ(cfg.SoilBarDisplayMode, lfsColor);

  // "Length to reference" marks levels on the test and in the settings.
  test.rZ()->SetFloatValue(4.5);
  OpenOver(nullptr);
  EXPECT_TRUE(Enabled("mnLengthToReference"));
  popup.Item("mnLengthToReference")->trigger();
  EXPECT_TRUE(test.DepthAsLevel());
  EXPECT_TRUE(cfg.DepthAsLevel);

  Classify({{0, 1, 3}, {1, 3, 4}, {3, 6, 5}});
  OpenOver(nullptr);
  EXPECT_TRUE(Enabled("Showsoilbar1"));
  EXPECT_TRUE(Enabled("mnMergeLayers"));
  // The merge dialog comes later: a message, no change.
  popup.Item("mnMergeLayers")->trigger();
  ASSERT_FALSE(answers.shown.empty());
  EXPECT_TRUE(answers.shown.back().text.contains("later"));

  // On a classified test every switch turns its setting over and redraws, the layer bars' too.
  const struct {
    // Each row pairs an item with a pointer to the setting it must turn over, so one loop can read
    // `cfg` for all five.
    const char *item;
    bool TCPT_CFG::*setting;
  } switches[] = {{"rimchart1", &TCPT_CFG::ClipCharts},
                  {"Showleftaxis1", &TCPT_CFG::ShowLeftAxis},
                  {"Showsoilbarlayerdepthinformation1", &TCPT_CFG::ShowSoilBarDepthDescription},
                  {"mnShowGeoEngLayers", &TCPT_CFG::GeoEngBarVisible},
                  {"mnShowGeoTechnicalLayers", &TCPT_CFG::GeoTechnicalBarVisible}};
  for (const auto &s : switches) {
    popup.SetUpPopupMenu();
    const bool before = cfg.*s.setting;
    // Earlier steps have already redrawn, so each switch is measured against the count just before
    // it.
    const int redrawn = redraws;
    popup.Item(QString::fromLatin1(s.item))->trigger();
    EXPECT_NE(cfg.*s.setting, before) << s.item;
    EXPECT_EQ(redraws, redrawn + 1) << s.item;
  }
}

} // namespace
