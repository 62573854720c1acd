/*
 * These tests exercise one hole marker of a plan: the symbol insert, the four texts around it and
 * the selection marks that tie it to the section line. Markers come from plan->Initialize and draw
 * with the plan's layers, symbol blocks and default sizes, so the plan has to be set up first.
 * When a marker is loaded from XML, LoadFromXML only takes in the stored data; Find then connects
 * it to the drawing or draws what is not there.
 */
#include "PlanHoleMarker.h"

#include "KartoloElements.h"
#include "PlanWorld.h"
#include "XmlDom.h"
#include "XmlUtils.h"

namespace
{
// Adds nothing to the base; it only gives these tests a suite name of their own.
class PlanHoleMarkerTest : public PlanWorld
{
};
} // namespace

TEST_F(PlanHoleMarkerTest, TextsStandAroundTheSymbolWithTheirAlignments)
{
  addHole(QStringLiteral("A"), 10, 20, 5);
  plan->Initialize(holes);
  TEntities_CrossLineHole &m = *marker(0);
  // The values are symbol size, text offset and text height. A text stands half the size plus the
  // offset from the centre, 2 / 2 + 0.5 = 1.5, so the left one is at 10 - 1.5 = 8.5 and the top
  // one at 20 + 1.5 = 21.5.
  m.SetSettings({2, 0.5, 0.4});
  struct Case {
    TPosition position;
    double x, y;
    int alignment;
  } cases[] = {
      {posLeft, 8.5, 20, 5}, {posTop, 10, 21.5, 1}, {posRight, 11.5, 20, 3}, {posBottom, 10, 18.5, 7}};
  for (const Case &c : cases) {
    m.AddEntityUser(c.position, QStringLiteral("t"), false);
    const int h = m.Entities[c.position].Handle;
    ASSERT_NE(h, 0) << c.position;
    double x, y;
    textPoint(h, x, y);
    EXPECT_DOUBLE_EQ(x, c.x) << c.position;
    EXPECT_DOUBLE_EQ(y, c.y) << c.position;
    EXPECT_EQ(CadTextGetAlign(h), c.alignment) << c.position;
    EXPECT_DOUBLE_EQ(CadTextGetHeight(h), 0.4);
    EXPECT_EQ(CadEntityGetLayerID(h), plan->Layers.Holes->ID);
  }
  // A larger symbol pushes the side texts out along their own axis only.
  m.SetHoleSetting(0, 4);
  double x, y;
  textPoint(m.Entities[posLeft].Handle, x, y);
  EXPECT_DOUBLE_EQ(x, 7.5);
  EXPECT_DOUBLE_EQ(y, 20);
  textPoint(m.Entities[posTop].Handle, x, y);
  EXPECT_DOUBLE_EQ(y, 22.5);
  m.RemoveEntity(posTop, true);
  EXPECT_EQ(m.Entities[posTop].Handle, 0);
  EXPECT_EQ(m.Entities[posTop].Info, InfoNone);
  // The top text has been removed already, so three of the four user texts are left to count.
  EXPECT_EQ(m.RemoveEntitiesInfo(InfoUserText, true), 3);
}

TEST_F(PlanHoleMarkerTest, AClickHitsWithinHalfTheSymbolAsTheDrawingScalesIt)
{
  addHole(QStringLiteral("A"), 3, 4, 0);
  plan->Initialize(holes);
  TEntities_CrossLineHole &m = *marker(0);
  m.SetHoleSetting(0, 2);
  // With size 2 the hit range is 1 to each side of (3, 4), edge included: x = 4 hits and 4.001
  // does not.
  EXPECT_TRUE(m.IsClicked(4, 4));
  EXPECT_FALSE(m.IsClicked(4.001, 4));
  EXPECT_EQ(plan->GetHole(3, 5), &m);
  EXPECT_EQ(plan->GetHole(3, 5.5), nullptr);
  // The user rescales the insert in the drawing.
  CadInsPutScale(m.hHole, 6);
  EXPECT_TRUE(m.IsClicked(3, 6.9));
  EXPECT_EQ(plan->GetHole(m.hHole), &m);
}

TEST_F(PlanHoleMarkerTest, SymbolBlocksPerHoleKind)
{
  int blocks[4];
  for (int kind = 0; kind < 4; ++kind) {
    // An ID of -1 means that no block is known yet. Kinds run from 0 to 3, and anything else gives
    // 0.
    blocks[kind] = CreateHoleBlock(dwg, kind, -1);
    ASSERT_NE(blocks[kind], 0) << kind;
    EXPECT_NE(CadBlockGetFirstEntity(blocks[kind]), 0) << kind;
    for (int other = 0; other < kind; ++other)
      EXPECT_NE(blocks[kind], blocks[other]);
    // Asked again with its ID, or without one, the same block comes back.
    EXPECT_EQ(CreateHoleBlock(dwg, kind, CadBlockGetID(blocks[kind])), blocks[kind]);
    EXPECT_EQ(CreateHoleBlock(dwg, kind, -1), blocks[kind]);
  }
  EXPECT_EQ(CreateHoleBlock(dwg, 4, -1), 0);
  EXPECT_EQ(CreateHoleBlock(dwg, -1, -1), 0);

  addHole(QStringLiteral("A"), 1, 1, 1);
  plan->Initialize(holes);
  const int hIns = marker(0)->hHole;
  EXPECT_EQ(CadInsGetBlockID(hIns), plan->HoleBlocks[1].ID);
  EXPECT_DOUBLE_EQ(CadInsGetScale(hIns), plan->HoleSize());
  EXPECT_EQ(CadEntityGetLayerID(hIns), plan->Layers.Holes->ID);
}

TEST_F(PlanHoleMarkerTest, MarksKeepTheirOrderAlongTheLine)
{
  addHole(QStringLiteral("A"), 10, 10, 2);
  plan->Initialize(holes);
  TEntities_CrossLineHole &m = *marker(0);
  // Added as 30, 10, 20 and expected as 10, 20, 30: marks are inserted by position, not appended.
  for (double p : {30.0, 10.0, 20.0})
    EXPECT_TRUE(m.AddSelection(-1, p, {p, 0}));
  // Position 20 is taken, so the call is refused even though the mode and the point differ. The
  // first mark keeps its mode -1.
  EXPECT_FALSE(m.AddSelection(-2, 20, {5, 5}));
  ASSERT_EQ(m.SelectionLinesCount(), 3);
  for (int i = 0; i < 3; ++i)
    EXPECT_DOUBLE_EQ(m.SelectionLines[std::size_t(i)].Position, 10.0 * (i + 1));
  EXPECT_EQ(m.SelectionLines[1].CrossMode, -1);

  // The mark at position 10 is a line from its point (10, 0) on the section to the hole at (10,
  // 10).
  const int line = m.SelectionLines[0].Entity;
  ASSERT_EQ(CadPlineGetNumVers(line), 2);
  double x, y, z;
  CadPlineGetVer(line, 0, &x, &y, &z);
  EXPECT_DOUBLE_EQ(x, 10);
  EXPECT_DOUBLE_EQ(y, 0);
  CadPlineGetVer(line, 1, &x, &y, &z);
  EXPECT_DOUBLE_EQ(y, 10);
  EXPECT_EQ(CadEntityGetLayerID(line), plan->Layers.SelectionLines->ID);

  // Index 1 is the mark at 20, which leaves 10 and 30. Below, -1 removes all that remain and their
  // entities leave the drawing too.
  m.RemoveSelection(1, true);
  ASSERT_EQ(m.SelectionLinesCount(), 2);
  EXPECT_DOUBLE_EQ(m.SelectionLines[1].Position, 30);
  m.RemoveSelection(-1, true);
  EXPECT_EQ(m.SelectionLinesCount(), 0);
  EXPECT_EQ(CadEntityGetType(line), 0);
}

TEST_F(PlanHoleMarkerTest, InformationItemsAndLibraryValues)
{
  // The codes are stored in files, so they must stay stable: 0 for none, 1 to 6 for the hole's own
  // values and 65535 for free text.
  const auto &items = HoleInfoItems();
  ASSERT_EQ(items.size(), 8u);
  EXPECT_EQ(items.front(), std::make_pair(QStringLiteral("<None>"), 0));
  EXPECT_EQ(items.back(), std::make_pair(QStringLiteral("<User Text>"), 65535));
  const char *names[] = {"Name", "X", "Y", "Z", "Road coordinate", "Type"};
  for (int i = 1; i <= 6; ++i) {
    EXPECT_EQ(items[std::size_t(i)].first, names[i - 1]);
    EXPECT_EQ(items[std::size_t(i)].second, i);
  }

  addHole(QStringLiteral("B-7"), 12.5, 0.1, 3);
  plan->Initialize(holes);
  TEntities_CrossLineHole &m = *marker(0);
  EXPECT_EQ(m.GetInfoText(KartoloInfoName), "B-7");
  EXPECT_EQ(m.GetInfoText(KartoloInfoX), "12.5");
  EXPECT_EQ(m.GetInfoText(KartoloInfoType), "1");
  EXPECT_TRUE(m.GetInfoText(KartoloInfoRoadCoordinate).isEmpty());
  EXPECT_TRUE(m.GetInfoText(99).isEmpty());
  m.AddEntity(posLeft, KartoloInfoName, true);
  EXPECT_EQ(CadTextGetText(m.Entities[posLeft].Handle), "B-7");
  // An empty value leaves no text but keeps the item, so a later refresh asks again.
  m.AddEntity(posRight, KartoloInfoRoadCoordinate, true);
  EXPECT_EQ(m.Entities[posRight].Handle, 0);
  EXPECT_EQ(m.Entities[posRight].Info, KartoloInfoRoadCoordinate);
  m.ExtractEntitiesValues();
  EXPECT_EQ(m.Entities[posRight].Info, KartoloInfoRoadCoordinate);
  // Now the item has a value, and the refresh creates the text that was missing before.
  m.Hole->RoadCoordinate = 1.25;
  plan->RegisterInfoHeaders();
  m.RefreshHoleEntities(true);
  ASSERT_NE(m.Entities[posRight].Handle, 0);
  EXPECT_EQ(CadTextGetText(m.Entities[posRight].Handle), "1.25");
}

TEST_F(PlanHoleMarkerTest, DefaultSizesAreNotWrittenAndComeBackFromThePlan)
{
  addHole(QStringLiteral("A"), 0, 0, 0);
  addHole(QStringLiteral("B"), 30, 40, 0);
  plan->Initialize(holes);
  xml::Element plain(QStringLiteral("Hole"));
  // All sizes equal the plan's defaults and there are no texts or marks, so none of the three
  // child elements is written.
  marker(0)->SaveToXML(&plain);
  EXPECT_EQ(FindChildElem(&plain, u"Settings"), nullptr);
  EXPECT_EQ(FindChildElem(&plain, u"Entities"), nullptr);
  EXPECT_EQ(FindChildElem(&plain, u"SelectionLines"), nullptr);

  marker(1)->SetHoleSetting(1, 2.5);
  xml::Element changed(QStringLiteral("Hole"));
  marker(1)->SaveToXML(&changed);
  const xml::Element *s = FindChildElem(&changed, u"Settings");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->attribute(u"HoleEntitiesOffset"), "2.5");
  EXPECT_FALSE(s->hasAttribute(u"Size"));
  EXPECT_FALSE(s->hasAttribute(u"TextSize"));

  // The same marker is loaded twice. Sizes absent from the XML are taken from the plan each time,
  // so the second load changes only the offset, to 2.5.
  TEntities_CrossLineHole back(plan.get(), holes.GetHole(0));
  back.LoadFromXML(&plain, plan.get());
  EXPECT_DOUBLE_EQ(back.HoleSize(), 5);
  EXPECT_DOUBLE_EQ(back.HoleEntitiesOffset(), 1);
  EXPECT_DOUBLE_EQ(back.TextSize(), 1.25);
  back.LoadFromXML(&changed, plan.get());
  EXPECT_DOUBLE_EQ(back.HoleSize(), 5);
  EXPECT_DOUBLE_EQ(back.HoleEntitiesOffset(), 2.5);
}

TEST_F(PlanHoleMarkerTest, AUserTextAndMarksSurviveSavingLoadingAndRebuilding)
{
  addHole(QStringLiteral("A"), 4, 6, 1);
  plan->Initialize(holes);
  TEntities_CrossLineHole &m = *marker(0);
  m.AddEntityUser(posBottom, QStringLiteral("well 2, dry"), true);
  m.AddSelection(0, 7.5, {1, 2});
  xml::Element node(QStringLiteral("Hole"));
  m.SaveToXML(&node);

  // Into an empty drawing: nothing stored is there, so everything is drawn from the stored data.
  const int other = CadCreate();
  // The plan is pointed at the new drawing, and its common entities are created there before the
  // marker needs them.
  plan->hDwg = other;
  plan->CreateCommonEntities();
  TEntities_CrossLineHole back(plan.get(), m.Hole);
  back.LoadFromXML(&node, plan.get());
  back.Find();
  EXPECT_EQ(back.Entities[posBottom].Info, InfoUserText);
  ASSERT_NE(back.Entities[posBottom].Handle, 0);
  EXPECT_EQ(CadTextGetText(back.Entities[posBottom].Handle), "well 2, dry");
  ASSERT_EQ(back.SelectionLinesCount(), 1);
  EXPECT_EQ(back.SelectionLines[0].CrossMode, 0);
  EXPECT_DOUBLE_EQ(back.SelectionLines[0].CrossPoint.Y, 2);
  EXPECT_NE(CadEntityGetType(back.SelectionLines[0].Entity), 0);
  EXPECT_NE(back.hHole, 0);

  back.Rebuild();
  ASSERT_NE(back.Entities[posBottom].Handle, 0);
  EXPECT_EQ(CadTextGetText(back.Entities[posBottom].Handle), "well 2, dry");
  // The plan returns to the fixture's drawing before the temporary one is deleted, so it is never
  // left with a dead handle.
  plan->hDwg = dwg;
  CadDelete(other);
}

TEST_F(PlanHoleMarkerTest, StoredMarksWithoutAPointAreDropped)
{
  addHole(QStringLiteral("A"), 4, 6, 1);
  plan->Initialize(holes);
  xml::Document doc;
  // The size "x" is no number and falls back to the plan's. The lower-case "top" is still
  // recognised, and its unknown ID 4242 makes the text be drawn anew. The first mark has no
  // position and is dropped; the second has no mode and gets -2. The huge Count has no influence
  // on the one mark that results.
  ASSERT_TRUE(doc.loadFromData(R"(<Hole ID="999"><Settings Size="x"/>
      <Entities><top ID="4242" Info="65535"><Text>T</Text></top><Middle ID="1" Info="3"/></Entities>
      <SelectionLines Count="2147483647"><SelectionLine ID="77"/>
      <SelectionLine><Position Position="3"><X>1</X><Y>2</Y></Position></SelectionLine></SelectionLines></Hole>)"));
  TEntities_CrossLineHole m(plan.get(), holes.GetHole(0));
  m.LoadFromXML(doc.root(), plan.get());
  EXPECT_DOUBLE_EQ(m.HoleSize(), plan->HoleSize());
  m.Find();
  ASSERT_EQ(m.SelectionLinesCount(), 1);
  EXPECT_EQ(m.SelectionLines[0].CrossMode, -2);
  EXPECT_NE(m.hHole, 0);
  EXPECT_EQ(CadEntityGetType(m.hHole), 6);
  ASSERT_NE(m.Entities[posTop].Handle, 0);
  EXPECT_EQ(CadTextGetText(m.Entities[posTop].Handle), "T");
}
