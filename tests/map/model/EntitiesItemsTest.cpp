/*
 * Checks how a column of drawing entities follows the layers or samples of a hole, from the first
 * drawing of outlines, fills, names and level dimensions to moving, restyling, erasing and
 * reloading them from XML. The fixture gives each test a new drawing, a three-layer hole and a
 * column that is configured but still empty. A test then fills the column through
 * SetReferenceItems, or sets ReferenceItems and loads XML, and reads the outcome back through the
 * CAD handles kept in each item. The column works on handles into the drawing, so it is destroyed
 * before the drawing is deleted.
 */
#include "EntitiesItems.h"
#include "CadApi.h"
#include "CadEngine.h"
#include "CrossHole.h"
#include "CrossSoilTypes.h"
#include "DrawingTables.h"
#include "MapModelWorld.h"
#include "UserInteraction.h"
#include "XmlDom.h"

namespace
{
// A hole at Z 10 with three layers (10 to 8, 8 to 4.5, 4.5 to 4.3) of two soils, and the drawing's
// tables made as a section drawing makes them.
class EntitiesItemsTest : public MapModelWorld
{
protected:
  // The order matters: the tables need the drawing's handle, and the column is built on a drawing
  // whose tables exist. VCoef is 1, so a level and its y in the drawing are the same number, which
  // is why the tests can compare y with layer levels directly.
  void SetUp() override
  {
    MapModelWorld::SetUp();
    dwg = CadCreate();
    drawing.hDwg = dwg;
    drawing.VCoef = 1;
    TEntities_Settings settings;
    settings.CalcDefaults(0, true);
    MakeDrawingTables(drawing, settings);
    // Sand has a hatch and clay has none, so one hole covers both the patterned and the solid
    // fill.
    sand = std::make_unique<TCPTCross_SoilType>(1, QStringLiteral("Sand"), 0x0000FFFFu, nullptr);
    sand->HatchName = QStringLiteral("SAND");
    sand->HatchScale = 2;
    sand->EntityColor = 2;
    clay = std::make_unique<TCPTCross_SoilType>(2, QStringLiteral("Clay"), 0x00808080u, nullptr);
    clay->EntityColor = 8;
    hole.Name = QStringLiteral("B2");
    hole.Z = 10;
    layers = hole.AddLayers(hole.SelectedMethod);
    addLayer(1, 10, 8, sand.get(), QStringLiteral("Fine sand"));
    addLayer(2, 8, 4.5, clay.get(), QStringLiteral("Clay"));
    addLayer(3, 4.5, 4.3, sand.get(), QStringLiteral("Thin sand"));
    column = std::make_unique<TEntities_Layers>(drawing);
    column->Hole = &hole;
    column->SetWidth(2);
    // Positions are x values in the drawing, not offsets. The rectangle is centred on 20 and 2
    // wide, so it spans 19 to 21, with names (18.5) and dimension texts (18.75) to its left.
    column->SetPosition(20);
    column->SetNameWidth(7.5);
    column->SetNamePosition(18.5);
    column->SetDimPosition(18.75);
    // Lies between the third layer's thickness of 0.2 and the 2 and 3.5 of the others, so only the
    // third layer is too thin for a name.
    column->SetMinimumLayerThickness(0.5);
    column->SetNameTextHeight(0.4);
  }
  void TearDown() override
  {
    column.reset();
    CadDelete(dwg);
    MapModelWorld::TearDown();
  }
  // The list takes ownership of the layer, and the returned pointer only refers to it. The soil
  // stays owned by the fixture. The ID is the caller's choice and is what the XML matching test
  // looks layers up by.
  TCPTCross_TopBottomObject *addLayer(int id, double top, double bottom, TCPTCross_SoilType *soil,
                                      const QString &name)
  {
    auto layer = std::make_unique<TCPTCross_Layer>(&hole);
    layer->ID = id;
    layer->Top = top;
    layer->Bottom = bottom;
    layer->ObjectType = soil;
    layer->SetName(name);
    return layers->Add(std::move(layer));
  }
  // No bounds check: the column must have been filled with more than i items first.
  TEntities_TopBottomObject &item(int i) { return *column->Items[std::size_t(i)]; }

  int dwg = 0;
  TEntities_Drawing drawing;
  // Declared before the hole, so they are destroyed after the layers that point at them.
  std::unique_ptr<TCPTCross_SoilType> sand, clay;
  TCPTCross_Hole hole;
  TCPTCross_Layers *layers = nullptr;
  std::unique_ptr<TEntities_Layers> column;
};
} // namespace

TEST_F(EntitiesItemsTest, RectanglesStandAtTheColumnAndFollowTheBackgroundChoice)
{
  auto blank = std::make_unique<TCPTCross_Layer>(&hole); // neither top nor bottom
  layers->Add(std::move(blank));
  addLayer(5, 4, 4, clay.get(), QStringLiteral("Level"));
  // Five layers give four items: the blank one gets none and the call returns 1 for it. Items and
  // layers therefore no longer share indexes, and the "Level" layer, at index 4 in the list, is
  // item 3.
  EXPECT_EQ(column->SetReferenceItems(layers, 0), 1);
  ASSERT_EQ(column->Items.size(), 4u);

  // Layer 8 to 4.5: the centre is (8 + 4.5) / 2 = 6.25 and the height 8 - 4.5 = 3.5.
  const int rect = item(1).hItem;
  ASSERT_EQ(CadEntityGetType(rect), 18);
  double x = 0, y = 0, z = 0;
  CadRectGetCenter(rect, &x, &y, &z);
  EXPECT_DOUBLE_EQ(x, 20);
  EXPECT_DOUBLE_EQ(y, 6.25);
  EXPECT_DOUBLE_EQ(CadRectGetWidth(rect), 2);
  EXPECT_DOUBLE_EQ(CadRectGetHeight(rect), 3.5);
  EXPECT_EQ(CadEntityGetLayerID(rect), drawing.Layers[clLayers].ID);
  EXPECT_EQ(CadEntityGetFilled(rect), 0);
  EXPECT_EQ(CadEntityGetColor(rect), 7);
  EXPECT_EQ(CadEntityGetBorder(rect), 0);
  EXPECT_EQ(CadEntityGetType(item(3).hItem), 2); // equal levels: a line, no fill
  EXPECT_EQ(item(3).hItemImage, 0);

  // The choice restyles the rectangles already drawn, and switching it off must bring back the
  // same look on the same handle. The loop stops before item 3, which is a line.
  column->SetFillBackGround(true);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(CadEntityGetFilled(item(i).hItem), 1);
    EXPECT_EQ(CadEntityGetColor(item(i).hItem), 255);
    EXPECT_EQ(CadEntityGetBorder(item(i).hItem), 1);
    EXPECT_EQ(CadEntityGetBorderColor(item(i).hItem), 7);
  }
  column->SetFillBackGround(false);
  EXPECT_EQ(CadEntityGetFilled(rect), 0);
  EXPECT_EQ(CadEntityGetColor(rect), 7);
  EXPECT_EQ(CadEntityGetBorder(rect), 0);
}

TEST_F(EntitiesItemsTest, FillsTakeTheSoilsHatchOrColour)
{
  column->SetReferenceItems(layers, 0);
  const int sandFill = item(0).hItemImage, clayFill = item(1).hItemImage;
  ASSERT_NE(sandFill, 0);
  EXPECT_EQ(CadHatchGetPattern(sandFill), "SAND");
  EXPECT_EQ(CadEntityGetColor(sandFill), 2);
  EXPECT_EQ(CadHatchGetPattern(clayFill), ""); // a soil without a hatch is filled solid
  EXPECT_EQ(CadEntityGetLayerID(sandFill), drawing.Layers[clLayers].ID);

  // Walks the layer's entities until the next handle is 0 and counts those of type 10. Comparing
  // the count before and after a restyle shows whether an old fill was left behind.
  const auto hatches = [&] {
    int n = 0;
    for (int e = CadLayerGetFirstEntity(drawing.Layers[clLayers].Handle); e;
         e = CadLayerGetNextEntity(drawing.Layers[clLayers].Handle, e))
      n += CadEntityGetType(e) == 10 ? 1 : 0;
    return n;
  };
  const int filled = hatches();
  column->SetUseColorForHatch(false);
  EXPECT_EQ(CadEntityGetColor(item(0).hItemImage), 7);
  // Changed where it stands, none left behind: its place in the paint order, under the outline, stays.
  EXPECT_EQ(item(0).hItemImage, sandFill);
  EXPECT_EQ(hatches(), filled);
  // Colour for hatches is still switched off here, yet the fill returns to sand's colour 2: the
  // switch holds for patterned fills, not for plain ones.
  column->SetFillMode(fmColor);
  EXPECT_EQ(CadHatchGetPattern(item(0).hItemImage), "");
  EXPECT_EQ(CadEntityGetColor(item(0).hItemImage), 2);
}

// The limit works in one direction only. Raising it erases names at once, while lowering it merely
// allows them, and AddEntities has to be called to make them.
TEST_F(EntitiesItemsTest, NamesRespectTheMinimumThickness)
{
  column->SetReferenceItems(layers, ItemEntity(ieName));
  EXPECT_NE(item(0).hName, 0);
  EXPECT_EQ(item(2).hName, 0); // 0.2 thick
  EXPECT_EQ(CadTextGetText(item(0).hName), layers->Get(0)->Name());
  double x = 0, y = 0, z = 0;
  CadTextGetPoint(item(0).hName, &x, &y, &z);
  EXPECT_DOUBLE_EQ(x, 18.5);
  // Names are centred on their layer: halfway between 10 and 8.
  EXPECT_DOUBLE_EQ(y, 9);
  EXPECT_DOUBLE_EQ(CadTextGetHeight(item(0).hName), 0.4);
  EXPECT_EQ(CadEntityGetLayerID(item(0).hName), drawing.Layers[clLayersText].ID);

  column->SetMinimumLayerThickness(0.1);
  EXPECT_EQ(item(2).hName, 0); // moving never makes a name
  column->AddEntities(ItemEntity(ieName));
  EXPECT_NE(item(2).hName, 0);

  // Layer 0 is 2 thick and loses its name; layer 1 is 3.5 thick and keeps it.
  column->SetMinimumLayerThickness(3);
  EXPECT_EQ(item(0).hName, 0); // now too thin: erased
  EXPECT_NE(item(1).hName, 0);
}

TEST_F(EntitiesItemsTest, LevelDimensionsShowDepthsInDepthMode)
{
  drawing.DepthMode = dmDepth;
  column->SetReferenceItems(layers, 0);
  EXPECT_EQ(column->AddEntities(ItemEntity(ieBottom) | ItemEntity(ieSize)), 0);
  const int bottom = item(1).hBottom;
  ASSERT_NE(bottom, 0);
  EXPECT_EQ(CadDimGetType(bottom), 5);
  // Depth is counted down from the hole's Z: 10 - 4.5 = 5.50.
  EXPECT_EQ(CadDimGetText(bottom), "5.50");
  double x = 0, y = 0, z = 0;
  CadDimGetPoint(bottom, 1, &x, &y, &z);
  EXPECT_DOUBLE_EQ(x, 18.75);
  EXPECT_DOUBLE_EQ(y, 4.5);
  // The level's third point is where its text stands, the leader's end: never the origin.
  CadDimGetPoint(bottom, 2, &x, &y, &z);
  EXPECT_DOUBLE_EQ(x, 18.75);
  EXPECT_DOUBLE_EQ(y, 4.5);
  EXPECT_EQ(CadDimGetType(item(1).hSize), 2);
  EXPECT_EQ(CadEntityGetLayerID(item(1).hSize), drawing.Layers[clLayersDimensions].ID);

  // The top of layer 0 is at level 10, the hole's own Z, so in depth mode its text would be 0.00.
  // Any other text shows that the mode is read from the drawing when the dimension is made, not
  // when the column is.
  drawing.DepthMode = dmElevation;
  item(0).AddEntities(ItemEntity(ieTop));
  EXPECT_NE(CadDimGetText(item(0).hTop), "0.00");

  // A horizontal move keeps every level and moves only x.
  column->SetPosition(30);
  CadDimGetPoint(bottom, 0, &x, &y, &z);
  EXPECT_DOUBLE_EQ(x, 30);
  EXPECT_DOUBLE_EQ(y, 4.5);
  // Point 0 followed the column's position above; point 2 follows the dimension position, so the
  // two ends are moved by separate setters.
  column->SetDimPosition(28);
  CadDimGetPoint(bottom, 2, &x, &y, &z);
  EXPECT_DOUBLE_EQ(x, 28);
  EXPECT_DOUBLE_EQ(y, 4.5);
}

TEST_F(EntitiesItemsTest, NamesKeepTheFontsWidthWhateverTheirBoxWidth)
{
  column->SetReferenceItems(layers, ItemEntity(ieName));
  // Reads the factor from the entity object itself. An unresolved handle gives -1, so a missing
  // name cannot pass for an unstretched one.
  const auto widthFactor = [](int handle) {
    const auto *e = cad::byHandle<cad::Entity>(std::uint32_t(handle), cad::ObjectKind::Entity);
    return e ? e->more().widthFactor : -1;
  };
  ASSERT_NE(item(0).hName, 0);
  EXPECT_DOUBLE_EQ(widthFactor(item(0).hName), 1);
  column->SetNameWidth(3);
  column->SetNamePosition(17);
  EXPECT_DOUBLE_EQ(widthFactor(item(0).hName), 1) << "moved and narrowed, the name is not stretched";

  // A name an earlier drawing stretched by its box width is drawn plainly once its column is read.
  CadTextPutWidth(item(0).hName, 7.5);
  xml::Element node(QStringLiteral("Layers"));
  column->SaveToXML(&node);
  // Hole and ReferenceItems are set before loading because the stored items are matched against
  // them. The second column then refers to the same entities as the first, so what it does to a
  // name shows through either.
  TEntities_Layers again(drawing);
  again.Hole = &hole;
  again.ReferenceItems = layers;
  again.LoadFromXML(&node);
  ASSERT_FALSE(again.Items.empty());
  EXPECT_EQ(again.Items[0]->hName, item(0).hName);
  EXPECT_DOUBLE_EQ(widthFactor(item(0).hName), 1);
}

TEST_F(EntitiesItemsTest, UndrawableEntitiesAreCounted)
{
  // Unlike a layer with no levels at all, one with a single level does get an item, here item 3,
  // and its top can be drawn.
  auto onlyTop = std::make_unique<TCPTCross_Layer>(&hole);
  onlyTop->Top = 3;
  layers->Add(std::move(onlyTop));
  column->SetReferenceItems(layers, 0);
  // bottom, centre and size of the item with only a top cannot be drawn
  EXPECT_EQ(column->AddEntities(ItemEntity(ieTop) | ItemEntity(ieBottom) | ItemEntity(ieCenter) |
                                ItemEntity(ieSize)),
            3);
  EXPECT_NE(item(3).hTop, 0);
}

TEST_F(EntitiesItemsTest, ErasedEntitiesAreFoundAndForgotten)
{
  column->SetReferenceItems(layers, ItemEntity(ieName) | ItemEntity(ieTop) | ItemEntity(ieSize));
  // Starts at a value no lookup below is expected to return, so an untouched kind would be
  // noticed.
  int kind = -5;
  EXPECT_EQ(column->GetItemExt(item(1).hTop, kind), &item(1));
  EXPECT_EQ(kind, 1);
  EXPECT_EQ(column->GetItemExt(item(1).hSize, kind), &item(1));
  EXPECT_EQ(kind, 4);
  EXPECT_EQ(column->GetItem(item(0).hItemImage), &item(0));
  EXPECT_EQ(column->GetItem(item(0).hName), &item(0));
  // GetItem knows the fill and the name but not a level dimension; GetItemExt is the lookup that
  // finds those and tells which kind it was.
  EXPECT_EQ(column->GetItem(item(0).hTop), nullptr);

  // The user erased a name; removing it again must not touch whatever now holds that handle.
  CadEntityErase(item(0).hName, 1);
  item(0).RemoveEntities(ItemEntity(ieName));
  EXPECT_EQ(item(0).Entities(), ItemEntity(ieTop) | ItemEntity(ieSize));
  // Copied first, because DeleteEntities sets the item's own handles to 0 and the drawing could
  // not be asked about them afterwards.
  const int rect = item(1).hItem, fill = item(1).hItemImage, size = item(1).hSize;
  column->DeleteEntities();
  EXPECT_EQ(item(1).Entities(), 0u);
  EXPECT_EQ(item(1).hItem, 0);
  for (int gone : {rect, fill, size})
    EXPECT_EQ(CadEntityGetType(gone), 0);
}

TEST_F(EntitiesItemsTest, ColumnXmlFindsItemsAndEntitiesAgain)
{
  column->SetReferenceItems(layers, ItemEntity(ieName) | ItemEntity(ieTop));
  xml::Element node(QStringLiteral("Layers"));
  column->SaveToXML(&node);
  EXPECT_EQ(node.attribute(u"Count"), "3");
  ASSERT_EQ(node.children(u"Layer").size(), 3u);

  // Erased after saving, so the XML still refers to a name that the drawing no longer has.
  const int erasedName = item(1).hName;
  CadEntityErase(erasedName, 1);

  TEntities_Layers again(drawing);
  again.Hole = &hole;
  again.ReferenceItems = layers;
  again.LoadFromXML(&node);
  ASSERT_EQ(again.Items.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(again.Items[std::size_t(i)]->Item, layers->Get(i));
    // Loading adopts the entities already in the drawing instead of drawing new ones.
    EXPECT_EQ(again.Items[std::size_t(i)]->hItem, item(i).hItem);
    EXPECT_EQ(again.Items[std::size_t(i)]->hTop, item(i).hTop);
  }
  EXPECT_EQ(again.Items[1]->hName, 0); // gone from the drawing: handle 0
  EXPECT_EQ(again.Items[0]->hName, item(0).hName);
}

TEST_F(EntitiesItemsTest, StoredItemsAreMatchedByIDThenIndexThenPositionAndNeverExceedTheModel)
{
  xml::Document doc;
  // Both the count of 9 and the six nodes exceed the three layers, so neither may decide how many
  // items there are. ID 3 finds the layer at index 2. ID 99 belongs to no layer, so that node
  // falls back to its Index, 0.
  ASSERT_TRUE(doc.loadFromData("<Layers Count=\"9\">"
                               "<Layer><Item><ID>3</ID></Item></Layer>"
                               "<Layer><Item><ID>99</ID><Index>0</Index></Item></Layer>"
                               "<Layer><Item><Index>-7</Index></Item></Layer>"
                               "<Layer><Item><Index>1</Index></Item></Layer>"
                               "<Layer/><Layer/></Layers>"));
  column->ReferenceItems = layers;
  column->LoadFromXML(doc.root());
  ASSERT_EQ(column->Items.size(), 3u);
  EXPECT_EQ(item(0).Item, layers->Get(2));
  EXPECT_EQ(item(1).Item, layers->Get(0));
  EXPECT_EQ(item(2).Item, layers->Get(1)); // by position, as index -7 is no index
}

TEST_F(EntitiesItemsTest, AHatchThePatternFileLacksIsFilledSolidWithOneWarning)
{
  // The file has patterns for clay and gravel but none for sand.
  drawing.PatternFile =
      write(QStringLiteral("KestrandHatch.pat"), "*CLAY, clay\n45, 0,0, 0,1\n*GRAVEL, gravel\n0, 0,0, 0,1\n");
  ui::ScriptedInteraction answers;
  ui::setCurrent(&answers);
  // Makes three sand layers that miss the same pattern, so a warning given per layer would show up
  // as three.
  addLayer(4, 4.3, 3, sand.get(), QStringLiteral("More sand"));
  column->SetReferenceItems(layers, 0);
  // The current interaction is a pointer to a local object, so it is cleared before that object
  // goes away.
  ui::setCurrent(nullptr);
  EXPECT_EQ(CadHatchGetPattern(item(0).hItemImage), "");
  EXPECT_NE(item(0).hItemImage, 0);
  EXPECT_EQ(answers.shown.size(), 1u);

  // The file spells it GRAVEL: patterns are found regardless of case, and the fill keeps the
  // soil's spelling. Refresh picks up the changed hatch name.
  sand->HatchName = QStringLiteral("gravel");
  column->Refresh();
  EXPECT_EQ(CadHatchGetPattern(item(0).hItemImage), "gravel");
}

TEST_F(EntitiesItemsTest, TheSolidPatternIsAPlainFillInTheSoilsColourWithoutAWarning)
{
  // SOLID is missing from this file too. It is recognised by its name, in either spelling, so its
  // absence must not raise the warning that another missing pattern does.
  drawing.PatternFile = write(QStringLiteral("KestrandHatch.pat"), "*CLAY, clay\n45, 0,0, 0,1\n");
  ui::ScriptedInteraction answers;
  ui::setCurrent(&answers);
  for (const char *name : {"SOLID", "Solid"}) {
    SCOPED_TRACE(name);
    sand->HatchName = QLatin1String(name);
    column->SetUseColorForHatch(false);
    column->SetReferenceItems(layers, 0);
    const int fill = item(0).hItemImage;
    ASSERT_NE(fill, 0);
    EXPECT_EQ(CadHatchGetPattern(fill), "");
    EXPECT_EQ(CadEntityGetColor(fill), sand->EntityColor) << "a plain fill is the soil's, not black";
  }
  ui::setCurrent(nullptr);
  EXPECT_TRUE(answers.shown.empty());
}

TEST_F(EntitiesItemsTest, ASamplesStoredPictureIsMovedNotErased)
{
  // Declared before the column that refers to them, so they outlive it. The local column hides the
  // fixture's.
  TCPTCross_Samples samples;
  auto sample = std::make_unique<TCPTCross_Sample>();
  sample->Top = 7;
  sample->Bottom = 6;
  samples.Add(std::move(sample));
  TEntities_Samples column(drawing);
  column.SetWidth(1);
  column.SetPosition(20);
  column.ImageHook = hpRight;
  const int picture = CadAddImage(dwg, 1, 0, 0, 0, 1, 1);
  xml::Document doc;
  ASSERT_TRUE(
      doc.loadFromData(QStringLiteral("<Samples><Sample><Item><Index>0</Index></Item><Entities><ItemImage>%1"
                                      "</ItemImage></Entities></Sample></Samples>")
                           .arg(CadEntityGetID(picture))
                           .toUtf8()));
  column.ReferenceItems = &samples;
  column.LoadFromXML(doc.root());
  ASSERT_EQ(column.Items.size(), 1u);
  column.Refresh();
  // The same handle after a refresh means the picture was kept. An erased and redrawn fill would
  // not be that entity.
  ASSERT_EQ(column.Items[0]->hItemImage, picture);
  EXPECT_NE(CadEntityGetType(picture), 0);
  EXPECT_EQ(column.GetItem(picture), column.Items[0].get());
}
