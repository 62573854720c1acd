/*
 * Draws whole sections into a fresh CAD drawing and checks the resulting tables, entities and
 * stored handles. A test usually calls run(), which builds a model section and lets RunCross draw
 * it, and then edits, erases, saves or reloads the result. The section keeps handles of its
 * entities, and a handle of 0 marks a slot whose entity is absent. Reloading uses a second section
 * object on the same drawing, so the IDs in the XML lead back to the same entities and handles can
 * be compared directly. The section object has to go before the drawing it works on is deleted.
 */
#include "EntitiesCross.h"
#include "CadApi.h"
#include "CrossSectionFixture.h"
#include "MapModelWorld.h"
#include "XmlDom.h"

#include <map>

namespace
{
class EntitiesCrossTest : public MapModelWorld
{
protected:
  void SetUp() override
  {
    MapModelWorld::SetUp();
    dwg = CadCreate();
  }
  void TearDown() override
  {
    // The section works on the drawing through its handle, so it is released while the drawing
    // still exists.
    section.reset();
    CadDelete(dwg);
    // SetDataHook writes these global defaults, so without the reset one test's hook would shape
    // the columns of the next.
    CrossHookDefaults = {};
    MapModelWorld::TearDown();
  }
  // Draws a model section of the given style with default settings, as the null argument passes
  // none. The model stays in a member because the section and later loads work on it after this
  // returns.
  TEntities_Cross &run(TCrossStyle style)
  {
    fixture = std::make_unique<CrossSectionFixture>(style, &units->unitsPressure);
    section = std::make_unique<TEntities_Cross>(dwg);
    section->RunCross(&fixture->Cross, units->unitsDistance.MainUnitID(), 0.5, nullptr);
    return *section;
  }
  // Entities per layer name and engine type.
  std::map<std::pair<QString, int>, int> inventory(int drawing) const
  {
    std::map<std::pair<QString, int>, int> counts;
    // Walks the layers of the drawing and the entities on each; a handle of 0 ends either loop.
    for (int layer = CadGetFirstLayer(drawing); layer; layer = CadGetNextLayer(drawing, layer))
      for (int e = CadLayerGetFirstEntity(layer); e; e = CadLayerGetNextEntity(layer, e))
        ++counts[{CadLayerGetName(layer), CadEntityGetType(e)}];
    return counts;
  }
  int dwg = 0;
  std::unique_ptr<CrossSectionFixture> fixture;
  std::unique_ptr<TEntities_Cross> section;
};
} // namespace

TEST(GridRanges, StepsAndLevelsFollowTheSpan)
{
  // 3.2 to 17.5 widens to the multiples of 2 around it, 2 and 18. A maximum that lies on a level
  // still gets one level more, so 0 to 10 ends at 11 and 5 to 5 gives 5 and 6. Reversed limits
  // count as if swapped, and a span of 1503 is refused with an empty list.
  const struct {
    double min, max;
    bool made;
    double step;
    std::vector<double> levels;
  } cases[] = {
      {3.2, 17.5, true, 2, {2, 4, 6, 8, 10, 12, 14, 16, 18}},
      {0, 10, true, 1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
      {20, 0, true, 2, {0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22}},
      {5, 5, true, 1, {5, 6}},
      {-3, 1500, false, 0, {}},
  };
  for (const auto &c : cases) {
    std::vector<double> levels;
    double step = 0;
    EXPECT_EQ(gridranges::CalcGridLevel(c.min, c.max, levels, step), c.made) << c.min << " " << c.max;
    // The step is compared only for a grid that was made; a refused span promises nothing about
    // it.
    if (c.made)
      EXPECT_EQ(step, c.step);
    EXPECT_EQ(levels, c.levels);
  }
}

TEST_F(EntitiesCrossTest, RunCrossWritesTheTablesOfTheDrawing)
{
  run(1);
  const char *layers[] = {"Section dimensionsion", "Holes",        "Hole names",        "Layer Rects",
                          "Layer Images",          "Layer names",  "Layer dimensions",  "Sample Rects",
                          "Sample Images",         "Sample Names", "Sample dimensions", "Water levels",
                          "User layers",           "Section grid", "Section borders",   "Data"};
  // Paired by index with the names above, so both lists must keep the same order and length.
  const int levels[] = {18, 14, 15, 12, 13, 16, 19, 20, 21, 22, 23, 11, 98, 99, 30, 10};
  for (int i = 0; i < 16; ++i) {
    const int layer = CadGetLayerByName(dwg, QString::fromLatin1(layers[i]));
    ASSERT_NE(layer, 0) << layers[i];
    EXPECT_EQ(CadLayerGetLevel(layer), levels[i]) << layers[i];
  }
  const struct {
    const char *name;
    double height;
  } styles[] = {{"Section dimensionsion", 0.5}, {"Hole names", 1},      {"Layer names", 0.25},
                {"Layer dimensions", 0.15},     {"Sample Names", 0.25}, {"Sample dimensions", 0.3},
                {"Section grid", 0.6}};
  for (const auto &s : styles) {
    const int style = CadGetTStyleByName(dwg, QString::fromLatin1(s.name));
    ASSERT_NE(style, 0) << s.name;
    EXPECT_EQ(CadTStyleGetFont(style), "times.vcf");
    EXPECT_DOUBLE_EQ(CadTStyleGetHeight(style), s.height);
  }
  // The water level layer has no text style of its own name.
  EXPECT_EQ(CadGetTStyleByName(dwg, QStringLiteral("Water levels")), 0);
  for (const char *name :
       {"Section dimensionsion", "Layer Positions", "Layer Sizes", "Sample Positions", "Sample Sizes"})
    EXPECT_NE(CadGetDimStyleByName(dwg, QString::fromLatin1(name)), 0) << name;
  EXPECT_EQ(section->Holes.size(), 3u);
  EXPECT_EQ(CadTextGetText(section->Holes[0]->hName), "B1 (+12.5)");
}

TEST_F(EntitiesCrossTest, ASectionWithoutHolesHasOnlyItsTables)
{
  TCPTCross_Cross empty;
  empty.CrossStyle = 3;
  // Line points alone draw nothing: without holes the layers and styles are made, but the
  // inventory stays empty and the grid has no entity.
  empty.ProjectLinePoints = {0, 40};
  section = std::make_unique<TEntities_Cross>(dwg);
  section->RunCross(&empty, units->unitsDistance.MainUnitID(), 1, nullptr);
  EXPECT_NE(CadGetLayerByName(dwg, QStringLiteral("Section grid")), 0);
  EXPECT_TRUE(inventory(dwg).empty());
  EXPECT_TRUE(section->Holes.empty());
  EXPECT_EQ(section->Grid->hEnt, 0);
}

TEST_F(EntitiesCrossTest, ProjectedSectionsGetGreenLinesAndFourHoleDimensions)
{
  run(3);
  ASSERT_EQ(section->hProjectionLines.size(), 3u);
  const int line = section->hProjectionLines[1];
  EXPECT_EQ(CadEntityGetColor(line), CadSeekColor(0x0000FF00));
  EXPECT_EQ(CadEntityGetLayerID(line), section->Layers[clSectionBorders].ID);
  double x = 0, y1 = 0, y2 = 0, z = 0;
  CadLineGetPoint1(line, &x, &y1, &z);
  CadLineGetPoint2(line, &x, &y2, &z);
  // Horizontal distances are multiplied by HCoef, while heights go into the drawing unscaled. The
  // second hole stands at 25 along the section.
  EXPECT_DOUBLE_EQ(x, 25 * section->HCoef);
  EXPECT_DOUBLE_EQ(y1, 1); // lowest layer of the section
  EXPECT_DOUBLE_EQ(y2, 12.5);
  EXPECT_EQ(section->hHoleDimensions.size(), 4u);
  EXPECT_NE(section->hGlobalDimension, 0);
  EXPECT_NE(section->hGlobalHolesDimension, 0);

  // The user erased a line: Rebuild draws it anew on the section-dimension layer.
  ASSERT_TRUE(section->ErasingEntity(line, false));
  CadEntityErase(line, 1);
  EXPECT_EQ(section->hProjectionLines[1], 0);
  section->Refresh();
  // The slot stays in the vector at 0, so the other lines keep their indexes. Refresh respects the
  // erasure and only Rebuild fills the slot again.
  EXPECT_EQ(section->hProjectionLines[1], 0);
  section->Rebuild();
  ASSERT_NE(section->hProjectionLines[1], 0);
  // The first run put this line on the section border layer, so the layer differs after a rebuild
  // while the colour stays.
  EXPECT_EQ(CadEntityGetLayerID(section->hProjectionLines[1]), section->Layers[clHolesDimensions].ID);
  EXPECT_EQ(CadEntityGetColor(section->hProjectionLines[1]), CadSeekColor(0x0000FF00));
}

TEST_F(EntitiesCrossTest, HoleDimensionsPerSectionStyle)
{
  const struct {
    TCrossStyle style;
    std::size_t holeDimensions;
  } cases[] = {{1, 2}, {4, 2}, {3, 4}, {2, 0}};
  for (const auto &c : cases) {
    // Each style needs an empty drawing. The old section is released first, then its drawing, and
    // only then does run() make a new pair.
    section.reset();
    CadDelete(dwg);
    dwg = CadCreate();
    run(c.style);
    EXPECT_EQ(section->hHoleDimensions.size(), c.holeDimensions) << int(c.style);
  }
}

TEST_F(EntitiesCrossTest, RefreshLeavesAnErasedDimensionOutAndRebuildDrawsItAgain)
{
  run(1);
  ASSERT_EQ(section->hHoleDimensions.size(), 2u);
  const int dim = section->hHoleDimensions[0];
  // An erased dimension leaves a 0 in its slot. Refresh redraws the neighbour and skips that slot,
  // and Rebuild fills it.
  ASSERT_TRUE(section->ErasingEntity(dim, false));
  CadEntityErase(dim, 1);
  section->Refresh();
  EXPECT_EQ(section->hHoleDimensions[0], 0);
  EXPECT_NE(section->hHoleDimensions[1], 0);
  section->Rebuild();
  EXPECT_NE(section->hHoleDimensions[0], 0);
}

TEST_F(EntitiesCrossTest, GridLabelsReadTheLevel)
{
  run(1);
  ASSERT_NE(section->Grid->hEnt, 0);
  EXPECT_EQ(section->Grid->Levels.front(), 0); // 1 to 12.5: step 2
  const int block = CadGetBlockByName(dwg, QStringLiteral("CrossSectionGrid"));
  ASSERT_NE(block, 0);
  bool found = false;
  // The labels live inside the grid's block and not on a layer of the drawing, so the block's
  // entities are searched. Type 5 is a text.
  for (int e = CadBlockGetFirstEntity(block); e; e = CadBlockGetNextEntity(block, e))
    found = found || (CadEntityGetType(e) == 5 && CadTextGetText(e) == "12.00");
  EXPECT_TRUE(found);
}

TEST_F(EntitiesCrossTest, DataHookIsStoredWhileColumnsKeepTheirOwn)
{
  run(1);
  // The section stores the centre hook for itself and as the default, but a column refuses it for
  // its curves and stays at the right.
  section->SetDataHook(hpCenter);
  EXPECT_EQ(section->Settings.HoleSettings.Data.HookPoint, hpCenter);
  EXPECT_EQ(CrossHookDefaults.Data, hpCenter);
  for (const auto &h : section->Holes)
    EXPECT_EQ(h->Settings.Data.HookPoint, hpRight);
}

TEST_F(EntitiesCrossTest, ErasingClaimsTheSectionsEntities)
{
  run(1);
  TEntities_Hole &b1 = *section->Holes[0];
  const int name = b1.hName;
  // With true as the second argument the section answers that the entity is its own and keeps the
  // handle. With false it also clears the handle, as the second call on the same name shows.
  EXPECT_TRUE(section->ErasingEntity(name, true));
  EXPECT_EQ(b1.hName, name);
  EXPECT_TRUE(section->ErasingEntity(b1.hLine, true)); // hole lines are protected too
  EXPECT_TRUE(section->ErasingEntity(name, false));
  EXPECT_EQ(b1.hName, 0);

  TEntities_TopBottomObject &layer = *b1.Layers.Items[0];
  EXPECT_EQ(section->GetHoleElement(layer.hItem), &layer);
  // The item and its image are separate slots, so losing the image leaves the item's own handle in
  // place.
  EXPECT_TRUE(section->ErasingEntity(layer.hItemImage, false));
  EXPECT_EQ(layer.hItemImage, 0);
  EXPECT_NE(layer.hItem, 0);
  const int own = CadAddLine(dwg, 0, 0, 0, 1, 1, 0); // the user's own drawing
  // An entity the section did not make is not claimed, and the result is false.
  EXPECT_FALSE(section->ErasingEntity(own, false));
}

TEST_F(EntitiesCrossTest, SavedDrawingLoadsIntoANewSection)
{
  run(3);
  // Adds name and top entities to the layers so that the save has handles of these kinds to bring
  // back.
  section->AddLayersEntities(ItemEntity(ieName) | ItemEntity(ieTop));
  xml::Element node(QStringLiteral("Drawing"));
  section->SaveToXML(&node);
  ASSERT_NE(node.findChild(u"Cross_Settings"), nullptr);
  EXPECT_EQ(node.findChild(u"Holes")->attribute(u"Count"), "3");
  // A point of the projection line whose line the document lacks.
  node.findChild(u"Entities")->findChild(u"ProjectLinePoints")->child(2)->removeAttributes(u"ID");

  // It loads from the same drawing, so equal handles below mean that the stored IDs were found
  // again and nothing was drawn anew.
  TEntities_Cross again(dwg);
  again.LoadFromXML(&fixture->Cross, &node);
  ASSERT_EQ(again.Holes.size(), 3u);
  EXPECT_EQ(again.hProjectionLines[0], section->hProjectionLines[0]);
  EXPECT_EQ(again.hProjectionLines[2], 0);
  // Loading leaves the model's line points as they were, including the one whose line has no ID.
  EXPECT_EQ(fixture->Cross.ProjectLinePoints, (std::vector<double>{0, 25, 60}));
  EXPECT_EQ(again.hHoleDimensions, section->hHoleDimensions);
  EXPECT_EQ(again.hGlobalDimension, section->hGlobalDimension);
  for (std::size_t i = 0; i < 3; ++i) {
    const TEntities_Hole &a = *section->Holes[i], &b = *again.Holes[i];
    EXPECT_EQ(b.hName, a.hName);
    EXPECT_EQ(b.hLine, a.hLine);
    EXPECT_EQ(b.hData, a.hData);
    ASSERT_EQ(b.Layers.Items.size(), a.Layers.Items.size());
    for (std::size_t k = 0; k < a.Layers.Items.size(); ++k) {
      EXPECT_EQ(b.Layers.Items[k]->hItem, a.Layers.Items[k]->hItem);
      EXPECT_EQ(b.Layers.Items[k]->hName, a.Layers.Items[k]->hName);
      EXPECT_EQ(b.Layers.Items[k]->hTop, a.Layers.Items[k]->hTop);
    }
  }
  EXPECT_EQ(again.Layers[clHoleNames].ID, section->Layers[clHoleNames].ID);
  EXPECT_EQ(again.Layers[clHoleNames].Handle, section->Layers[clHoleNames].Handle);
  again.Refresh(); // a point without a line is skipped
  EXPECT_EQ(again.hProjectionLines[2], 0);
}

TEST_F(EntitiesCrossTest, MoreStoredHolesThanTheModelHasLoadOnlyTheModelsHoles)
{
  run(1);
  xml::Element node(QStringLiteral("Drawing"));
  section->SaveToXML(&node);
  xml::Element *holes = node.findChild(u"Holes");
  // Both the Count attribute and the real number of Hole elements are raised, so neither may
  // decide how many columns are made; the model's three holes do.
  holes->setAttribute(QStringLiteral("Count"), QStringLiteral("100000"));
  for (int i = 0; i < 100000; ++i)
    holes->addChild(QStringLiteral("Hole"))->addChild(QStringLiteral("Layers"));
  xml::Element *dims = node.findChild(u"Entities")->findChild(u"HoleDimensions");
  // A dimension with an ID that no entity has. Its slot is still created and holds 0.
  dims->addChild(QStringLiteral("HoleDimension"))->addChild(QStringLiteral("DimEntity"))->setText("987654");
  TEntities_Cross again(dwg);
  again.LoadFromXML(&fixture->Cross, &node);
  EXPECT_EQ(again.Holes.size(), 3u);
  EXPECT_EQ(again.hHoleDimensions.back(), 0); // an ID the drawing lacks
}

TEST_F(EntitiesCrossTest, OffsetsMoveTheExistingDimensionsOnly)
{
  run(1);
  // The handles are copied first because ErasingEntity sets the section's own to 0.
  const int all = section->hGlobalHolesDimension;
  const int crossDimension = section->hGlobalDimension;
  ASSERT_TRUE(section->ErasingEntity(crossDimension, false));
  CadEntityErase(crossDimension, 1);
  section->SetAllHolesDimensionsOffset(10);
  double x = 0, y = 0, z = 0;
  CadDimGetPoint(all, 2, &x, &y, &z);
  EXPECT_DOUBLE_EQ(y, 1 - 10); // lowest point of the section minus the offset
  // Changing the offset moves a dimension that exists but does not bring back the erased one.
  section->SetCrossDimensionsOffset(12);
  EXPECT_EQ(section->hGlobalDimension, 0);

  section->SetGridFontHeight(2);
  const int block = CadGetBlockByName(dwg, QStringLiteral("CrossSectionGrid"));
  const int first = CadBlockGetFirstEntity(block);
  // The new height has to reach the label texts already in the block, not just the settings.
  for (int e = first; e; e = CadBlockGetNextEntity(block, e))
    if (CadEntityGetType(e) == 5)
      EXPECT_DOUBLE_EQ(CadTextGetHeight(e), 2);
}

TEST_F(EntitiesCrossTest, AStoredIDServesOneSlotOfItsOwnKind)
{
  run(1);
  xml::Element node(QStringLiteral("Drawing"));
  section->SaveToXML(&node);
  // The XML refers to entities by ID, so the handles are converted before they are written into
  // it.
  const QString curveInsert = QString::number(CadEntityGetID(section->Holes[0]->hData));
  const QString holeName = QString::number(CadEntityGetID(section->Holes[0]->hName));
  // The second hole claims the first hole's curve insert, and its line names a text.
  xml::Element *second = node.findChild(u"Holes")->child(1);
  // The first hole is loaded earlier and takes the insert, so the second claim on the same ID ends
  // as 0.
  second->findChild(u"Data")->findChild(u"Entity")->setText(curveInsert);
  // The ID exists in the drawing but belongs to a text, so it is not accepted as a hole line.
  second->findChild(u"Hole")->findChild(u"Entities")->findChild(u"Line")->setText(holeName);
  // An item of the earlier form whose fill is the first hole's curve insert.
  xml::Element *layer = second->findChild(u"Layers")->findChild(u"Layers")->child(0);
  // Without its Entities element the item is read in the earlier form, where the IDs are
  // attributes of the item itself.
  layer->removeChild(layer->findChild(u"Entities"));
  layer->setAttribute(QStringLiteral("Layer"), curveInsert);

  TEntities_Cross again(dwg);
  again.LoadFromXML(&fixture->Cross, &node);
  ASSERT_EQ(again.Holes.size(), 3u);
  EXPECT_EQ(again.Holes[0]->hData, section->Holes[0]->hData);
  EXPECT_EQ(again.Holes[1]->hData, 0);
  EXPECT_EQ(again.Holes[1]->hLine, 0);
  EXPECT_NE(CadEntityGetType(again.Holes[0]->hData), 0); // not erased as another item's fill
}

TEST_F(EntitiesCrossTest, ColumnSizesReachEveryColumnAndItsEntities)
{
  run(1);
  section->AddLayersEntities(ItemEntity(ieName) | ItemEntity(ieTop));
  TEntities_Hole &b2 = *section->Holes[1];
  TEntities_TopBottomObject &layer = *b2.Layers.Items[0];
  // SetHoleValue picks the setting by number. One call must update the section's settings, every
  // column and the rectangles already drawn.
  section->SetHoleValue(10, 4); // layer width
  EXPECT_DOUBLE_EQ(section->Settings.HoleSettings.Layers.Width, 4);
  EXPECT_DOUBLE_EQ(CadRectGetWidth(layer.hItem), 4);
  // The curves start at the right edge of the layer column, so widening the layers moves them too.
  EXPECT_DOUBLE_EQ(b2.DataPosition(), b2.Layers.Right());
  section->SetHoleValue(11, 1.5); // layer name offset, names left of the column
  double x = 0, y = 0, z = 0;
  CadTextGetPoint(layer.hName, &x, &y, &z);
  EXPECT_DOUBLE_EQ(x, b2.Layers.Left() - 1.5);
  section->SetHoleValue(4, 3); // hole name offset
  CadTextGetPoint(b2.hName, &x, &y, &z);
  // The name stands above the hole's top at 10 by the new offset of 3.
  EXPECT_DOUBLE_EQ(y, 10 + 3);
  EXPECT_DOUBLE_EQ(b2.Value(31), b2.DataPosition());
}

TEST_F(EntitiesCrossTest, GivenSettingsShapeTheDrawingAndTakeTheSectionsStyle)
{
  fixture = std::make_unique<CrossSectionFixture>(4, &units->unitsPressure);
  TEntities_Settings settings;
  settings.CalcDefaults(0, true);
  // Unlike the run() helper, this test passes its own settings. They must show in the drawing: the
  // dimension lies 9 below the lowest point at 1, thus at -8, and the layer rectangles are 5 wide.
  settings.Settings.CrossSettings.HolesDimensionsOffset = 9;
  settings.Settings.HoleSettings.Layers.Width = 5;
  section = std::make_unique<TEntities_Cross>(dwg);
  section->RunCross(&fixture->Cross, units->unitsDistance.MainUnitID(), 0.25, &settings);
  // RunCross writes back into the settings it was given: the style comes from the model, and
  // HVRatio becomes 4, which is 1 / 0.25.
  EXPECT_EQ(settings.Settings.CrossStyle, 4);
  EXPECT_DOUBLE_EQ(settings.Settings.HVRatio, 4);
  double x = 0, y = 0, z = 0;
  CadDimGetPoint(section->hHoleDimensions.at(0), 2, &x, &y, &z);
  EXPECT_DOUBLE_EQ(y, 1 - 9);
  EXPECT_DOUBLE_EQ(CadRectGetWidth(section->Holes[0]->Layers.Items[0]->hItem), 5);

  TEntities_Settings back;
  // Assigning from a section also takes over the layer table, so the copied settings name the same
  // layer IDs.
  back.Assign(*section);
  EXPECT_EQ(back.Settings.CrossStyle, 4);
  EXPECT_DOUBLE_EQ(back.Settings.HVRatio, 4);
  EXPECT_EQ(back.Layers[clHoles].ID, section->Layers[clHoles].ID);
}
