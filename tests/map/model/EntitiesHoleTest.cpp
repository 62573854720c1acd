/*
 * Checks single columns of a section: the hole's name and line, its layers and samples, curves,
 * water levels and their XML. The fixture creates a drawing with its layers and styles, makeHole()
 * supplies a model hole and column() draws it. Since SetHole is what draws, position, settings and
 * chosen curves have to be in place before it is called. The XML tests read a saved column back
 * into the same drawing, so restored handles must equal those of the column that was saved.
 */
#include "EntitiesHole.h"
#include "CadApi.h"
#include "CrossData.h"
#include "CrossHole.h"
#include "DrawingTables.h"
#include "MapModelWorld.h"
#include "XmlDom.h"

namespace
{
class EntitiesHoleTest : public MapModelWorld
{
protected:
  void SetUp() override
  {
    MapModelWorld::SetUp();
    // The drawing must exist before MakeDrawingTables can create layers and styles in it, and the
    // settings must have their defaults because the tables are copied from them.
    drawing.hDwg = CadCreate();
    settings.CalcDefaults(0, true);
    MakeDrawingTables(drawing, settings);
  }
  void TearDown() override
  {
    // SetDataHook and one of the tests change these global defaults, which would otherwise carry
    // over into later tests.
    CrossHookDefaults = {};
    CadDelete(drawing.hDwg);
    MapModelWorld::TearDown();
  }
  std::unique_ptr<TCPTCross_Hole> makeHole(const QString &name, double z)
  {
    auto hole = std::make_unique<TCPTCross_Hole>();
    hole->Name = name;
    hole->Z = z;
    TCPTCross_Layers *layers = hole->AddLayers(hole->SelectedMethod);
    // Consecutive values bound the layers, so they join without a gap: a top of 10 gives 10 to 8
    // and 8 to 4.5.
    const double levels[] = {z, z - 2, z - 5.5};
    for (int i = 0; i < 2; ++i) {
      auto layer = std::make_unique<TCPTCross_Layer>(hole.get());
      layer->ID = i + 1;
      layer->Top = levels[i];
      layer->Bottom = levels[i + 1];
      layers->Add(std::move(layer));
    }
    hole->Samples = std::make_unique<TCPTCross_Samples>();
    hole->Parameters = std::make_unique<TCPTCross_Parameters>();
    TCPTCross_Data *qc = hole->Parameters->Add(infos->Get(1));
    // The curve brings its own vertical values, which pair one to one with its data, four each.
    qc->VerticalDataEmbeded = true;
    qc->Data = {1, 4, 2, 6};
    qc->VerticalData = {0, 1, 2, 3};
    return hole;
  }
  std::unique_ptr<TEntities_Hole> column(TCPTCross_Hole *hole, double position)
  {
    auto c = std::make_unique<TEntities_Hole>(drawing, settings.Settings);
    c->Position = position;
    // Without a hole or its parameters no curve is selected, and the column is still made.
    if (hole && hole->Parameters)
      c->SelectedParameters = {hole->Parameters->Data[0].get()};
    c->SetHole(hole);
    return c;
  }
  TEntities_Drawing drawing;
  TEntities_Settings settings;
};
} // namespace

TEST_F(EntitiesHoleTest, HoleNamesCarryTheSignedTopElevation)
{
  // NameText needs only a name and a top, so one bare hole serves all three signs; zero gets
  // neither plus nor minus.
  TCPTCross_Hole hole;
  hole.Name = QStringLiteral("B1");
  const struct {
    double z;
    const char *text;
  } cases[] = {{12.5, "B1 (+12.5)"}, {-3, "B1 (-3)"}, {0, "B1 (0)"}};
  for (const auto &c : cases) {
    hole.Z = c.z;
    EXPECT_EQ(TEntities_Hole::NameText(hole), c.text);
  }
  auto b1 = makeHole(QStringLiteral("B1"), 12.5);
  auto col = column(b1.get(), 10);
  ASSERT_NE(col->hName, 0);
  EXPECT_EQ(CadTextGetText(col->hName), "B1 (+12.5)");
  EXPECT_EQ(CadEntityGetLayerID(col->hName), drawing.Layers[clHoleNames].ID);
  double x = 0, y = 0, z = 0;
  CadTextGetPoint(col->hName, &x, &y, &z);
  EXPECT_DOUBLE_EQ(x, 10);
  EXPECT_DOUBLE_EQ(y, 13.5); // top plus the name offset of 1
  ASSERT_NE(col->hLine, 0);
  EXPECT_EQ(CadPlineGetNumVers(col->hLine), 3);
  EXPECT_EQ(CadEntityGetLayerID(col->hLine), drawing.Layers[clHoles].ID);

  b1->Z = std::nan(""); // without a top: items only
  // Setting the same hole again redraws the column, and the handles of the earlier drawing must
  // not survive when there is no top.
  col->SetHole(b1.get());
  EXPECT_EQ(col->hName, 0);
  EXPECT_EQ(col->hLine, 0);
  EXPECT_EQ(col->hData, 0);
  EXPECT_EQ(col->Layers.Items.size(), 2u);
}

TEST_F(EntitiesHoleTest, DataHookPutsCurvesAndNamesOnOppositeSides)
{
  auto b1 = makeHole(QStringLiteral("B1"), 10);
  CrossHookDefaults.Layers = hpCenter;
  settings.Settings.HoleSettings.Layers.HookPoint = hpCenter;
  auto col = column(b1.get(), 10); // data hook right by default
  EXPECT_DOUBLE_EQ(col->DataPosition(), col->Layers.Right());
  EXPECT_EQ(col->Layers.NameAlignment, 5);
  // Names and dimensions lie on the side away from the curves, 0.5 and 0.25 from the column's
  // edge.
  EXPECT_DOUBLE_EQ(col->Layers.NamePosition(), col->Layers.Left() - 0.5);
  EXPECT_DOUBLE_EQ(col->Layers.DimPosition(), col->Layers.Left() - 0.25);

  col->SetDataHook(hpLeft);
  // At the right the curves start on the column's edge, but at the left they start 4 beyond it.
  // The names change to the other side, and their alignment goes from 5 to 3.
  EXPECT_DOUBLE_EQ(col->DataPosition(), col->Layers.Left() - 4);
  EXPECT_EQ(col->Layers.NameAlignment, 3);
  EXPECT_EQ(col->Samples.NameAlignment, 3);
  EXPECT_DOUBLE_EQ(col->Layers.NamePosition(), col->Layers.Right() + 0.5);
  EXPECT_EQ(CrossHookDefaults.Data, hpLeft);

  col->SetDataHook(hpCenter); // refused
  // The refused call leaves the previous hook in force and does not fall back to the default.
  EXPECT_EQ(col->Settings.Data.HookPoint, hpLeft);
}

TEST_F(EntitiesHoleTest, ColumnsHangFromTheHolePointByTheirHooks)
{
  auto b1 = makeHole(QStringLiteral("B1"), 10);
  // The two columns take the hook in opposite senses. With the hole at 10, hpLeft puts the layer
  // centre at 10 - 1 = 9, whereas the sample column lies to the left with hpRight, at 10 - 1/3.
  // Centred hooks put both on the hole point.
  const struct {
    THookPoint layers, samples;
    double layerCentre, sampleCentre;
  } cases[] = {
      {hpLeft, hpRight, 9, 10 - 1.0 / 3.0},
      {hpRight, hpLeft, 11, 10 + 1.0 / 3.0},
      {hpCenter, hpCenter, 10, 10},
  };
  for (const auto &c : cases) {
    settings.Settings.HoleSettings.Layers.HookPoint = c.layers;
    settings.Settings.HoleSettings.Samples.HookPoint = c.samples;
    auto col = column(b1.get(), 10);
    EXPECT_DOUBLE_EQ(col->Layers.Position(), c.layerCentre);
    // Thirds have no exact binary value, so this one is compared with a tolerance.
    EXPECT_NEAR(col->Samples.Position(), c.sampleCentre, 1e-12);
  }
}

TEST_F(EntitiesHoleTest, WaterLevelsGetOneBlockPerSymbol)
{
  auto b1 = makeHole(QStringLiteral("B1"), 10);
  b1->WaterLevels.Add(0, 1.5, 2);
  TCrossWaterLevel *onlyInitial = b1->WaterLevels.Add(1, 3, std::nan(""));
  // The second level is left without a stabilized value, so it gets one symbol and the first level
  // gets two.
  onlyInitial->SetStabilized(std::nan(""));
  auto col = column(b1.get(), 10);
  const int dwg = drawing.hDwg;
  for (const char *name : {"B1_waterstabilized_0", "B1_waterdrilled_0", "B1_waterdrilled_1"})
    EXPECT_NE(CadGetBlockByName(dwg, QString::fromLatin1(name)), 0) << name;
  // Block names are made of the hole's name, the kind of symbol and the level's index. A value of
  // NaN makes no block.
  EXPECT_EQ(CadGetBlockByName(dwg, QStringLiteral("B1_waterstabilized_1")), 0);
  ASSERT_EQ(col->WaterLevels.size(), 2u);
  // The joining line needs both symbols of a level, so the second level has none.
  EXPECT_NE(col->WaterLevels[0]->JoinLine, 0);
  EXPECT_EQ(col->WaterLevels[1]->JoinLine, 0);

  // The drilled symbol of the second level: hollow triangle, "+7.00", colour 6, at Z - 3.
  const TEntities_WaterLevel &w = *col->WaterLevels[1];
  double x = 0, y = 0, z = 0;
  CadInsGetPoint(w.Drilled.hInsert, &x, &y, &z);
  EXPECT_DOUBLE_EQ(y, 7);
  EXPECT_DOUBLE_EQ(x, col->DataPosition() + 1);
  // The symbol keeps the ID of its block and not a handle, so the block is looked up before its
  // entities are walked.
  const int block = CadGetBlockByID(dwg, w.Drilled.BlockID);
  bool sawText = false, sawTriangle = false;
  for (int e = CadBlockGetFirstEntity(block); e; e = CadBlockGetNextEntity(block, e)) {
    EXPECT_EQ(CadEntityGetColor(e), 6);
    if (CadEntityGetType(e) == 5) {
      sawText = true;
      EXPECT_EQ(CadTextGetText(e), "+7.00");
    }
    if (CadEntityGetType(e) == 3) {
      sawTriangle = true;
      EXPECT_EQ(CadEntityGetFilled(e), 0);
    }
  }
  EXPECT_TRUE(sawText && sawTriangle);

  // A second block for the same symbol would have to take a numbered name, so the absence of "(2)"
  // shows that the first was used again.
  col->RefreshWater(); // redrawn in the same blocks, not beside them
  EXPECT_EQ(CadGetBlockByName(dwg, QStringLiteral("B1_waterdrilled_0 (2)")), 0);
}

TEST_F(EntitiesHoleTest, CurveBlocksOfHolesWithOneNameAreNumbered)
{
  std::vector<std::unique_ptr<TCPTCross_Hole>> holes;
  // Declared after the holes and thus destroyed before them, as the columns work on plain pointers
  // to the holes.
  std::vector<std::unique_ptr<TEntities_Hole>> cols;
  for (int i = 0; i < 3; ++i) {
    holes.push_back(makeHole(QStringLiteral("B1"), 10));
    cols.push_back(column(holes.back().get(), 10.0 * i));
  }
  const char *names[] = {"B1", "B1 (2)", "B1 (3)"};
  for (int i = 0; i < 3; ++i) {
    // Block names must be unique in a drawing, so the second and third hole named B1 get a number
    // and the first keeps the bare name.
    const int block = CadGetBlockByName(drawing.hDwg, QString::fromLatin1(names[i]));
    ASSERT_NE(block, 0) << names[i];
    EXPECT_EQ(CadBlockGetID(block), cols[std::size_t(i)]->idData);
    ASSERT_NE(cols[std::size_t(i)]->hData, 0);
    EXPECT_EQ(CadEntityGetLayerID(cols[std::size_t(i)]->hData), drawing.Layers[clData].ID);
  }
  // A redraw keeps the block and its name.
  cols[0]->RefreshData();
  EXPECT_EQ(CadBlockGetID(CadGetBlockByName(drawing.hDwg, QStringLiteral("B1"))), cols[0]->idData);
  EXPECT_EQ(CadGetBlockByName(drawing.hDwg, QStringLiteral("B1 (4)")), 0);

  // No curve chosen: no insert and no block.
  cols[1]->SelectedParameters.clear();
  // The refresh removes the block together with its insert, so the name "B1 (2)" is no longer
  // taken.
  cols[1]->RefreshData();
  EXPECT_EQ(cols[1]->hData, 0);
  EXPECT_EQ(CadGetBlockByName(drawing.hDwg, QStringLiteral("B1 (2)")), 0);
}

TEST_F(EntitiesHoleTest, ColumnXmlKeepsOwnSettingsAndEntities)
{
  auto b1 = makeHole(QStringLiteral("B1"), 10);
  auto col = column(b1.get(), 10);
  col->Layers.AddEntities(ItemEntity(ieTop));
  // These values are set on the column alone and differ from the section's, which is what makes
  // them appear in the XML.
  col->Settings.Layers.Width = 3;
  col->Settings.Hole.NameOffset = 2;
  xml::Element node(QStringLiteral("Hole"));
  col->SaveToXML(&node);
  const xml::Element *layerSettings = node.findChild(u"Layers")->findChild(u"Settings");
  ASSERT_NE(layerSettings, nullptr);
  EXPECT_EQ(layerSettings->childCount(), 1); // only what differs from the section
  // The Settings element is written even when the curves have no setting of their own, and is then
  // empty.
  EXPECT_EQ(node.findChild(u"Data")->findChild(u"Settings")->childCount(), 0);

  TEntities_Hole again(drawing, settings.Settings);
  again.LoadFromXML(b1.get(), &node);
  EXPECT_DOUBLE_EQ(again.Settings.Layers.Width, 3);
  EXPECT_DOUBLE_EQ(again.Settings.Hole.NameOffset, 2);
  // A value missing from the XML is filled from the section's settings passed to the constructor.
  EXPECT_DOUBLE_EQ(again.Settings.Samples.NameWidth, settings.Settings.HoleSettings.Samples.NameWidth);
  EXPECT_EQ(again.hName, col->hName);
  EXPECT_EQ(again.hLine, col->hLine);
  EXPECT_EQ(again.hData, col->hData);
  EXPECT_EQ(again.idData, col->idData);
  ASSERT_EQ(again.Layers.Items.size(), 2u);
  EXPECT_EQ(again.Layers.Items[0]->hTop, col->Layers.Items[0]->hTop);
}

TEST_F(EntitiesHoleTest, ColumnXmlOfEarlierDocumentsIsReadAndWrittenInTheCurrentForm)
{
  auto b1 = makeHole(QStringLiteral("B1"), 10);
  auto col = column(b1.get(), 10);
  col->Layers.AddEntities(ItemEntity(ieTop));
  const auto id = [](int handle) { return QString::number(CadEntityGetID(handle)); };
  ASSERT_TRUE(col->hName && col->hLine && col->hData);
  // Takes the side that is not the default, so that the check cannot pass on a hook that was never
  // read.
  const THookPoint dataHook = settings.Settings.HoleSettings.Data.HookPoint == hpLeft ? hpRight : hpLeft;

  xml::Element node(QStringLiteral("Hole"));
  // In the earlier form the offsets sit together in one element, and the size and hook of its Hole
  // child belong to the layer column: they are expected as Layers.Width and Layers.HookPoint.
  xml::Element *position = node.addChild(QStringLiteral("PositionSettings"));
  position->setAttribute(QStringLiteral("HoleNameOffset"), QStringLiteral("1.5"));
  position->setAttribute(QStringLiteral("LayerNameOffset"), QStringLiteral("0.75"));
  position->setAttribute(QStringLiteral("LayerDimOffset"), QStringLiteral("0.25"));
  xml::Element *hole = position->addChild(QStringLiteral("Hole"));
  hole->setAttribute(QStringLiteral("Size"), QStringLiteral("3.5"));
  hole->setAttribute(QStringLiteral("Hook"), QStringLiteral("Center"));
  xml::Element *data = node.addChild(QStringLiteral("Data"));
  data->setAttribute(QStringLiteral("Size"), QStringLiteral("7"));
  data->setAttribute(QStringLiteral("Hook"), HookPointToStr(dataHook));
  // The Data element carries the settings as attributes and the ID of the curve insert as its own
  // text.
  data->setText(id(col->hData));
  node.addChild(QStringLiteral("Name"))->setText(id(col->hName));
  node.addChild(QStringLiteral("Line"))->setText(id(col->hLine));
  xml::Element *layers = node.addChild(QStringLiteral("Layers"));
  for (const auto &item : col->Layers.Items) {
    xml::Element *layer = layers->addChild(QStringLiteral("Layer"));
    // An item without a top entity gets no attribute, so that no ID of 0 is written.
    if (item->hTop)
      layer->setAttribute(QStringLiteral("Roof"), id(item->hTop));
  }

  // Used for both forms, so the two readings are held to exactly the same values and handles.
  const auto check = [&](const TEntities_Hole &c) {
    EXPECT_DOUBLE_EQ(c.Settings.Hole.NameOffset, 1.5);
    EXPECT_DOUBLE_EQ(c.Settings.Layers.NameOffset, 0.75);
    EXPECT_DOUBLE_EQ(c.Settings.Layers.DimOffset, 0.25);
    EXPECT_DOUBLE_EQ(c.Settings.Layers.Width, 3.5);
    EXPECT_EQ(c.Settings.Layers.HookPoint, hpCenter);
    EXPECT_DOUBLE_EQ(c.Settings.Data.Width, 7);
    EXPECT_EQ(c.Settings.Data.HookPoint, dataHook);
    EXPECT_EQ(c.hName, col->hName);
    EXPECT_EQ(c.hLine, col->hLine);
    EXPECT_EQ(c.hData, col->hData);
    ASSERT_EQ(c.Layers.Items.size(), 2u);
    EXPECT_EQ(c.Layers.Items[0]->hTop, col->Layers.Items[0]->hTop);
  };
  // An entity already claimed by one load is not given out again. Each reading here claims the
  // same entities, so the record is emptied before it.
  drawing.LoadedHandles.clear();
  TEntities_Hole earlier(drawing, settings.Settings);
  earlier.LoadFromXML(b1.get(), &node);
  {
    // Both checks would report the same lines, so the trace tells which form failed; the block
    // ends it before the second reading.
    SCOPED_TRACE("earlier form");
    check(earlier);
  }

  // Saved again it is the current form, and it reads back the same.
  xml::Element saved(QStringLiteral("Hole"));
  earlier.SaveToXML(&saved);
  // Saving does not carry the old layout along: the settings move to the current elements and
  // PositionSettings disappears.
  EXPECT_NE(saved.findChild(u"Hole"), nullptr);
  EXPECT_EQ(saved.findChild(u"PositionSettings"), nullptr);
  drawing.LoadedHandles.clear(); // read as a document of its own
  TEntities_Hole current(drawing, settings.Settings);
  current.LoadFromXML(b1.get(), &saved);
  SCOPED_TRACE("current form");
  check(current);
}

TEST_F(EntitiesHoleTest, NamesOfAColumnComeAndGoTogether)
{
  auto b1 = makeHole(QStringLiteral("B1"), 10);
  auto col = column(b1.get(), 10);
  // One call names each item of the column, and the call with false removes the texts and sets
  // their handles back to 0.
  col->ChangeObjectsNames(col->Layers, true);
  for (const auto &item : col->Layers.Items)
    EXPECT_NE(item->hName, 0);
  col->ChangeObjectsNames(col->Layers, false);
  for (const auto &item : col->Layers.Items)
    EXPECT_EQ(item->hName, 0);
}
