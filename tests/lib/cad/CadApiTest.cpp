/*
 * Exercises the drawing engine mostly through its flat calls, in which drawings, entities, layers,
 * styles and blocks are int handles and 0 stands for none or refused. A handle is not an ID: an ID
 * is looked up within one drawing. Some input is gathered by earlier calls, such as vertices,
 * dimension points and hatch paths, and a following add call uses it. Event handlers are set
 * without naming a drawing, so a test that sets one clears it again. Two tests go below the calls
 * and compare cad classes directly with a simpler equivalent.
 */
#include "CadApi.h"
#include "CadModel.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{

// A drawing that is deleted with the test, so that handles of one test never leak into the next.
struct Dwg {
  int h = CadCreate();
  ~Dwg() { CadDelete(h); }
  operator int() const { return h; }
};

TEST(CadApi, EveryKindOfEntityHasItsTypeAndKeepsWhatItWasGiven)
{
  Dwg d;
  const int line = CadAddLine(d, 0, 0, 0, 10, 5, 1);
  // CadAddVertex names no drawing, so the vertices collect outside of it; clearing first keeps out
  // any left from earlier calls.
  CadClearVertices();
  CadAddVertex(0, 0, 0);
  CadAddVertex(10, 0, 2);
  CadAddVertex(10, 10, 0);
  const int pline = CadAddPolyline(d, 0, 1);
  const int text = CadAddText2(d, "label", 1, 2, 0, 5, 2.5, 1, 0, 0);
  const int rect = CadAddRect(d, 5, 5, 0, 4, 2, 0);
  const int mtext = CadAddMText(d, "a\\Pb", 0, 0, 0, 0, 0, 0);

  struct Case {
    const char *what;
    int entity;
    int type;
  };
  for (const Case &c : {Case{"line", line, 2}, Case{"polyline", pline, 3}, Case{"text", text, 5},
                        Case{"rectangle", rect, 18}, Case{"multiline text", mtext, 19}})
    EXPECT_EQ(CadEntityGetType(c.entity), c.type) << c.what;

  double x, y, z;
  CadLineGetPoint2(line, &x, &y, &z);
  EXPECT_EQ(x, 10);
  EXPECT_EQ(y, 5);
  EXPECT_EQ(z, 1);
  EXPECT_EQ(CadPlineGetNumVers(pline), 3);
  EXPECT_EQ(CadPlineGetClosed(pline), 1);
  ASSERT_EQ(CadPlineGetVer(pline, 1, &x, &y, &z), 1);
  EXPECT_EQ(z, 2);
  EXPECT_EQ(CadTextGetAlign(text), 5);
  EXPECT_EQ(CadTextGetText(text), "label");
  EXPECT_EQ(CadTextGetLen(text), 5);

  // Blocks: an entity moved into a block leaves model space; an insert of the block scales it.
  const int block = CadAddBlock(d, "Symbol", 0, 0, 0);
  const int part = CadAddCircle(d, 0, 0, 0, 1);
  ASSERT_EQ(CadBlockAddEntity(block, part), 1);
  for (int e = CadBlockGetFirstEntity(CadGetBlockModel(d)); e;
       e = CadBlockGetNextEntity(CadGetBlockModel(d), e))
    EXPECT_NE(e, part);
  EXPECT_EQ(CadBlockGetFirstEntity(block), part);
  const int insert = CadAddInsBlock(d, CadBlockGetID(block), 20, 20, 0, 2, 0);
  EXPECT_EQ(CadEntityGetType(insert), 6);
  EXPECT_EQ(CadInsGetScale(insert), 2);
  EXPECT_EQ(CadInsGetBlockID(insert), CadBlockGetID(block));

  // Dimensions: three points, then the kind; an own text replaces the measured one.
  CadAddDimPoint(0, 0, 0, 0);
  // The first argument is the point's place among the three, followed by x, y and z.
  CadAddDimPoint(1, 4, 3, 0);
  CadAddDimPoint(2, 2, 5, 0);
  const int dim = CadAddDim(d, 5);
  EXPECT_EQ(CadEntityGetType(dim), 11);
  EXPECT_EQ(CadDimGetType(dim), 5);
  const int between = CadAddDim(d, 2);
  EXPECT_EQ(CadDimGetText(between), "0.00"); // its points were used up by the first
  CadDimPutText(dim, "5.50");
  EXPECT_EQ(CadDimGetText(dim), "5.50");

  // Hatches: a boundary, then the fill; no names is a solid fill.
  ASSERT_EQ(CadAddHatchPath(d, rect), 1);
  const int solid = CadAddHatch(d, "", "", 1, 0);
  EXPECT_EQ(CadEntityGetType(solid), 10);
  EXPECT_EQ(CadHatchGetPattern(solid), "");
  ASSERT_EQ(CadAddHatchPath(d, pline), 1);
  const int missing = CadAddHatch(d, "/nonexistent/patterns.pat", "ANSI31", 1, 0);
  EXPECT_EQ(CadHatchGetPattern(missing), "") << "a pattern file that is not there gives a solid fill";

  // Colours: the nearest palette index.
  EXPECT_EQ(CadSeekColor(0x00FF00), 3);
  EXPECT_EQ(CadSeekColor(0xFF0000), 5); // 0x00BBGGRR: blue
  EXPECT_EQ(CadSeekColor(0xFF00FF), 6);
  EXPECT_EQ(CadSeekColor(0x828282), 253);
  EXPECT_EQ(CadColorToRGB(5), 0xFF0000u);
}

TEST(CadApi, HandlesAreUniqueInTheProcessAndIdsStayWithTheirDrawing)
{
  Dwg a, b;
  const int la = CadAddLine(a, 0, 0, 0, 1, 1, 0);
  const int lb = CadAddLine(b, 0, 0, 0, 1, 1, 0);
  EXPECT_NE(la, lb);
  EXPECT_EQ(CadGetEntityByID(a, CadEntityGetID(la)), la);
  // An ID belongs to its drawing, so the ID of la may also exist in b. If it does, the lookup
  // gives b's own line, otherwise 0; either way the line of a is not reachable through b.
  EXPECT_EQ(CadGetEntityByID(b, CadEntityGetID(la)), CadEntityGetID(la) == CadEntityGetID(lb) ? lb : 0);
  // Read before the erase, because afterwards the handle can no longer be asked for its ID.
  const int id = CadEntityGetID(la);
  CadEntityErase(la, 1);
  EXPECT_EQ(CadGetEntityByID(a, id), 0);
  EXPECT_EQ(CadEntityGetType(la), 0) << "an erased entity's handle answers nothing";
  EXPECT_GT(CadEntityGetID(CadAddPoint(a, 0, 0, 0)), id) << "IDs are never given twice";
}

TEST(CadApi, TablesFindByNameAndIdAndKeepTheirCurrentObject)
{
  Dwg d;
  const int layer = CadAddLayer(d, "Holes", 5, 0, 50);
  ASSERT_NE(layer, 0);
  // A duplicate gives 0 and not the existing layer, unlike CadAddLinetypeF, which hands back the
  // line type already registered.
  EXPECT_EQ(CadAddLayer(d, "holes", 1, 0, 0), 0) << "names are unique without regard to case";
  EXPECT_EQ(CadGetLayerByName(d, "HOLES"), layer);
  EXPECT_EQ(CadGetLayerByID(d, CadLayerGetID(layer)), layer);
  EXPECT_EQ(CadLayerGetColor(layer), 5);
  EXPECT_EQ(CadLayerGetLineWeight(layer), 50);
  CadSetCurLayer(d, layer);
  const int line = CadAddLine(d, 0, 0, 0, 1, 0, 0);
  EXPECT_EQ(CadEntityGetLayerID(line), CadLayerGetID(layer));
  EXPECT_EQ(CadLayerGetFirstEntity(layer), line);
  EXPECT_EQ(CadLayerGetNextEntity(layer, line), 0);

  const int style = CadAddTStyle(d, "Labels", "Arial");
  // The text below is added without a height of its own and takes 3.5 from the current style.
  CadTStylePutHeight(style, 3.5);
  CadSetCurTStyle(d, style);
  EXPECT_EQ(CadGetCurTStyle(d), style);
  EXPECT_EQ(CadTextGetHeight(CadAddText(d, "x", 0, 0, 0)), 3.5);

  const int dim = CadAddDimStyle(d, "Levels");
  CadDimStylePutPrefix(dim, "+");
  CadDimStylePutSuffix(dim, " m");
  CadDimStylePutPrecision(dim, 0, 3);
  CadDimStylePutSeparator(dim, 1);
  CadDimStylePutLineWeight(dim, 2, 25);
  CadDimStylePutColor(dim, 3, 4);
  CadDimStylePutArrow(dim, 6, 2);
  CadSetCurDimStyle(d, dim);
  // Just one point is given, and its y of 1.25 is the level shown. Three decimals make it 1.250,
  // separator 1 turns the point into a comma, and prefix and suffix give +1,250 m.
  CadAddDimPoint(0, 0, 1.25, 0);
  const int level = CadAddDim(d, 5);
  EXPECT_EQ(CadDimGetText(level), "+1,250 m") << "prefix and suffix both reach the shown text";
  EXPECT_EQ(CadDimStyleGetLineWeight(dim, 2), 25);
  EXPECT_EQ(CadDimStyleGetLineWeight(dim, 1), -2);
  EXPECT_EQ(CadDimStyleGetColor(dim, 3), 4);
  EXPECT_EQ(CadDimStyleGetArrow(dim, 6), 2);
  EXPECT_EQ(CadDimStyleGetZeroSup(dim, 1), 1);
}

TEST(CadApi, SortLayersFollowsTheSortLevelAndKeepsTiesInOrder)
{
  Dwg d;
  const int a = CadAddLayer(d, "A", 1, 0, -3);
  const int b = CadAddLayer(d, "B", 1, 0, -3);
  const int c = CadAddLayer(d, "C", 1, 0, -3);
  CadLayerPutLevel(a, 5);
  CadLayerPutLevel(b, -1);
  CadLayerPutLevel(c, 5);
  // Layer 0 comes with the drawing and gets no level here. B at -1 goes before it, A and C at 5
  // behind it, and A stays ahead of C because it was added first.
  CadSortLayers(d);
  std::vector<QString> names;
  for (int l = CadGetFirstLayer(d); l; l = CadGetNextLayer(d, l))
    names.push_back(CadLayerGetName(l));
  EXPECT_EQ(names, (std::vector<QString>{"B", "0", "A", "C"}));
}

TEST(CadApi, AnInsertThatWouldMakeItsBlockContainItselfIsRefused)
{
  Dwg d;
  const int a = CadAddBlock(d, "A", 0, 0, 0);
  const int b = CadAddBlock(d, "B", 0, 0, 0);
  // A now contains B. Moving an insert of A into B would close the loop A, B, A, so the insert
  // itself can be made in model space but the move answers 0.
  ASSERT_EQ(CadBlockAddEntity(a, CadAddInsBlock(d, CadBlockGetID(b), 0, 0, 0, 1, 0)), 1);
  const int back = CadAddInsBlock(d, CadBlockGetID(a), 0, 0, 0, 1, 0);
  EXPECT_EQ(CadBlockAddEntity(b, back), 0);
  EXPECT_EQ(CadBlockAddEntity(a, CadAddInsBlock(d, CadBlockGetID(a), 0, 0, 0, 1, 0)), 0);
  EXPECT_EQ(CadAddInsBlock(d, 999999, 0, 0, 0, 1, 0), 0);
  EXPECT_EQ(CadAddInsBlock(d, CadBlockGetID(CadGetBlockModel(d)), 0, 0, 0, 1, 0), 0);
  CadExecute(d, 0, CadCmdZoomExtents); // would recurse without bound if the cycle had been let in
}

TEST(CadApi, TheEraseCommandAsksTheEraseEventAndUndoGivesBack)
{
  Dwg d, other;
  const int keep = CadAddLine(d, 0, 0, 0, 1, 0, 0);
  const int gone = CadAddLine(d, 0, 1, 0, 1, 1, 0);
  std::vector<std::pair<int, int>> asked;
  // The value set through CadSetReturnInt is the handler's answer: 1 keeps the entity, 0 lets the
  // erase go on.
  CadOnEventEntErase([&](int hDwg, int hEnt) {
    asked.emplace_back(hDwg, hEnt);
    CadSetReturnInt(hEnt == keep ? 1 : 0);
  });
  // Entity 0 stands for the whole drawing: both lines are selected, as the two questions recorded
  // in asked show.
  CadSelectEntity(d, 0, 1);
  ASSERT_EQ(CadExecute(d, 0, CadCmdErase), 1);
  // The handler holds references to locals of this test and must not stay set after they are gone.
  CadOnEventEntErase({});
  EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{d.h, keep}, {d.h, gone}}));
  EXPECT_EQ(CadEntityGetType(keep), 2);
  EXPECT_EQ(CadEntityGetType(gone), 0);

  // An erased entity cannot be asked for its ID, so it is worked out: gone was added straight
  // after keep and has the next number. An ID of 7 for keep would give 2 + 7 - 1 = 8.
  const int goneId = 2 + CadEntityGetID(keep) - 1;
  CadExecute(d, 0, CadCmdUndo);
  EXPECT_EQ(CadEntityGetType(gone), 2) << "undo gives the entity back under its handle";
  EXPECT_EQ(CadGetEntityByID(d, goneId), gone);
  EXPECT_EQ(CadBlockGetNextEntity(CadGetBlockModel(d), keep), gone) << "and in its place";
  CadExecute(d, 0, CadCmdRedo);
  EXPECT_EQ(CadEntityGetType(gone), 0);

  EXPECT_EQ(CadExecute(d, 0, 99999), 0) << "a command the engine does not know does nothing";
  EXPECT_TRUE(CadCommandList().contains(CadCmdErase));
}

// The model's order of entities, read through the calls.
std::vector<int> modelOrder(int d)
{
  std::vector<int> out;
  const int model = CadGetBlockModel(d);
  for (int e = CadBlockGetFirstEntity(model); e; e = CadBlockGetNextEntity(model, e))
    out.push_back(e);
  return out;
}

TEST(CadApi, ErasingALargeSelectionKeepsTheRestInOrderAndUndoRedoGiveItBack)
{
  Dwg d;
  std::vector<int> all;
  for (int i = 0; i < 5000; ++i)
    all.push_back(CadAddLine(d, i, 0, 0, i, 1, 0));
  // Runs, lone ones and both ends, so that each erased one's place depends on those before it.
  std::vector<int> kept;
  for (size_t i = 0; i < all.size(); ++i) {
    // Erased are indexes 0 and 4999, every seventh from 3 on, and the run from 1000 to 1399. With
    // overlaps counted once that makes 1059 of 5000, so 3941 stay.
    const bool erase = i == 0 || i + 1 == all.size() || i % 7 == 3 || (i >= 1000 && i < 1400);
    if (erase)
      CadSelectEntity(d, all[i], 1);
    else
      kept.push_back(all[i]);
  }
  ASSERT_EQ(CadExecute(d, 0, CadCmdErase), 1);
  EXPECT_EQ(modelOrder(d), kept);
  EXPECT_EQ(CadEntityGetType(all[0]), 0);
  CadExecute(d, 0, CadCmdUndo);
  EXPECT_EQ(modelOrder(d), all) << "undo puts every one back in its place";
  for (const int e : {all[0], all[1003], all.back()})
    EXPECT_EQ(CadGetEntityByID(d, CadEntityGetID(e)), e);
  CadExecute(d, 0, CadCmdRedo);
  EXPECT_EQ(modelOrder(d), kept);
  CadExecute(d, 0, CadCmdUndo);
  EXPECT_EQ(modelOrder(d), all);
}

TEST(CadApi, TakingManyOutAndBackAtOnceMatchesOneAtATime)
{
  // Two drawings built alike: one takes entities out and back one at a time, the other at once; the
  // slots and the blocks' orders must agree at each step, whatever the order of the list.
  auto build = [](cad::Drawing &dw) {
    cad::Block *other = dw.addBlock(QStringLiteral("Other"));
    std::vector<cad::Entity *> made;
    for (int i = 0; i < 40; ++i) {
      cad::Entity *e = dw.addEntity(cad::TypeLine);
      if (i % 3 == 0)
        dw.moveToBlock(e, other);
      made.push_back(e);
    }
    return made;
  };
  auto order = [](const cad::Drawing &dw) {
    std::vector<std::vector<int>> out;
    for (const auto &b : dw.blocks) {
      out.emplace_back();
      for (const cad::Entity *e : b->entities)
        out.back().push_back(e->id);
    }
    return out;
  };
  cad::Drawing single, batch;
  const auto a = build(single), b = build(batch);
  // Unsorted, with the neighbours 5, 6, 7 and both ends. 6 comes twice: by the second time it is
  // already out, so its slot can be empty, which the comparison below allows for.
  const std::vector<size_t> pick{39, 5, 6, 7, 0, 21, 20, 3, 38, 12, 13, 30, 1, 6};
  std::vector<cad::Entity *> chosenA, chosenB;
  for (const size_t i : pick) {
    chosenA.push_back(a[i]);
    chosenB.push_back(b[i]);
  }
  std::vector<cad::UndoStep::Slot> one;
  for (cad::Entity *e : chosenA) {
    cad::UndoStep::Slot s;
    // detach hands over ownership and notes the block and the place at that moment, so an index
    // depends on what was taken out before it.
    s.held = single.detach(e, &s.blockId, &s.index);
    one.push_back(std::move(s));
  }
  auto many = batch.detachAll(chosenB);
  ASSERT_EQ(many.size(), one.size());
  for (size_t i = 0; i < one.size(); ++i) {
    EXPECT_EQ(bool(many[i].held), bool(one[i].held)) << i;
    if (!one[i].held)
      continue;
    EXPECT_EQ(many[i].held->id, one[i].held->id) << i;
    EXPECT_EQ(many[i].blockId, one[i].blockId) << i;
    EXPECT_EQ(many[i].index, one[i].index) << i;
  }
  EXPECT_EQ(order(batch), order(single));
  EXPECT_EQ(batch.entities.size(), single.entities.size());

  // Back in the reverse order, as undo does, and then in a scrambled one with places past the end.
  std::reverse(one.begin(), one.end());
  // Last out, first in: an index was noted after the earlier removals, so it fits again once the
  // later ones have been put back.
  std::reverse(many.begin(), many.end());
  for (auto &s : one)
    if (s.held)
      single.attach(std::move(s.held), s.blockId, s.index);
  batch.attachAll(many);
  EXPECT_EQ(order(batch), order(single));
  for (auto &s : many)
    if (s.live)
      EXPECT_EQ(batch.entityById(s.live->id), s.live);

  one.clear();
  // The same pointers are used again, which relies on an entity keeping its address while it is
  // out and back in.
  many = batch.detachAll(chosenB);
  for (cad::Entity *e : chosenA) {
    cad::UndoStep::Slot s;
    s.held = single.detach(e, &s.blockId, &s.index);
    one.push_back(std::move(s));
  }
  // One place per picked entity. 100 and 50 lie past the end of either block, as just 40 entities
  // were made; the test asks that both ways treat them alike.
  const std::vector<size_t> places{0, 100, 3, 1, 0, 7, 2, 50, 4, 9, 5, 0, 6, 8};
  for (size_t i = 0; i < one.size(); ++i) {
    one[i].index = many[i].index = places[i];
    if (one[i].held)
      single.attach(std::move(one[i].held), one[i].blockId, one[i].index);
  }
  batch.attachAll(many);
  EXPECT_EQ(order(batch), order(single));
}

TEST(CadApi, AnEntitysPointsBehaveAsAVectorInsideTheEntityAndBeyond)
{
  // The same calls on a vector and on the points, across the step from the entity's own room to a
  // block of their own and back, with copies and moves from either.
  std::vector<cad::Vertex> want;
  cad::VertexList got;
  auto same = [&](const char *step) {
    // ASSERT leaves this lambda and not the test, which is enough to keep the loop from reading
    // past the shorter list.
    ASSERT_EQ(got.size(), want.size()) << step;
    for (size_t i = 0; i < want.size(); ++i)
      EXPECT_TRUE(got[i].x == want[i].x && got[i].y == want[i].y && got[i].z == want[i].z)
          << step << " " << i;
  };
  auto v = [](double a) { return cad::Vertex{a, -a, a / 2}; };
  for (int i = 0; i < 2; ++i) {
    want.push_back(v(i));
    got.push_back(v(i));
  }
  same("two, held inside");
  // The argument refers into the list's own storage, so its value has to be taken before that
  // storage is given up.
  got.push_back(got[0]); // one of its own, while it moves to a block
  want.push_back(want[0]);
  same("past the inside room");
  got.insert(got.begin() + 1, {v(7), v(8)});
  want.insert(want.begin() + 1, {v(7), v(8)});
  same("insert in the middle");
  // By their x the points run 0, 1, 0, then 0, 7, 8, 1, 0 after the insert, 8, 1, 0 after this
  // erase and just 8 after the resize.
  got.erase(got.begin(), got.begin() + 2);
  want.erase(want.begin(), want.begin() + 2);
  same("erase at the front");
  cad::VertexList copy = got, moved = std::move(copy);
  EXPECT_TRUE(moved == got);
  got.resize(1);
  want.resize(1);
  same("resize down");
  // One point fits inside the entity, so this move starts from the inner room, while the
  // three-point move above started from a block of its own.
  cad::VertexList small{v(1)}, other = std::move(small);
  EXPECT_EQ(other.size(), 1u);
  EXPECT_EQ(other.front().x, 1);
  got = std::vector<cad::Vertex>{v(3), v(4), v(5)};
  want = {v(3), v(4), v(5)};
  same("from a vector");
  EXPECT_EQ(std::vector<cad::Vertex>(got).size(), 3u);
}

TEST(CadApi, EventsOfADeletedDrawingAreNotRaised)
{
  int raised = 0;
  CadOnEventExecute([&](int, int) { ++raised; });
  int h = CadCreate();
  CadExecute(h, 0, CadCmdRefreshTools);
  EXPECT_EQ(raised, 1);
  CadDelete(h);
  EXPECT_EQ(CadExecute(h, 0, CadCmdRefreshTools), 0);
  EXPECT_EQ(raised, 1);
  CadOnEventExecute({});
}

TEST(CadApi, ExplodeReplacesAnInsertByPlacedCopiesAndLeavesOtherIdsAlone)
{
  Dwg d;
  const int block = CadAddBlock(d, "Mark", 0, 0, 0);
  CadBlockAddEntity(block, CadAddLine(d, 0, 0, 0, 1, 0, 0));
  const int before = CadAddLine(d, 5, 5, 0, 6, 6, 0);
  const int ins = CadAddInsBlock(d, CadBlockGetID(block), 10, 0, 0, 2, 90);
  const int beforeId = CadEntityGetID(before);
  CadSelectEntity(d, ins, 1);
  ASSERT_EQ(CadExecute(d, 0, CadCmdExplode), 1);
  EXPECT_EQ(CadEntityGetType(ins), 0);
  EXPECT_EQ(CadGetEntityByID(d, beforeId), before);
  // The insert was the last entity in model space, so its piece is expected right behind the line
  // added before it.
  const int piece = CadBlockGetNextEntity(CadGetBlockModel(d), before);
  ASSERT_EQ(CadEntityGetType(piece), 2);
  double x, y, z;
  CadLineGetPoint2(piece, &x, &y, &z);
  // The block's end point (1, 0) is scaled by 2 to (2, 0), turned by 90 degrees to (0, 2) and
  // moved by (10, 0) to (10, 2). The tolerance covers the rounding of the rotation.
  EXPECT_NEAR(x, 10, 1e-12);
  EXPECT_NEAR(y, 2, 1e-12);
}

} // namespace

namespace
{

TEST(CadApi, LineTypesComeFromTheirLinFile)
{
  QTemporaryDir dir;
  const QString lin = dir.filePath("acad.lin");
  QFile f(lin);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // A full definition is a line with a star, name and description, followed by a pattern line;
  // BROKEN has neither description nor pattern.
  f.write(";; line types\n*DASHED,Dashed __ __ __\nA,.5,-.25\n*DOT,Dot . . .\nA,0,-.25\n*BROKEN\n");
  f.close();
  Dwg d;
  const int dashed = CadAddLinetypeF(d, "dashed", lin);
  ASSERT_NE(dashed, 0);
  EXPECT_EQ(CadGetLinetypeByName(d, "DASHED"), dashed);
  EXPECT_EQ(CadAddLinetypeF(d, "DASHED", lin), dashed) << "registered once";
  EXPECT_NE(CadAddLinetypeF(d, "BROKEN", lin), 0)
      << "a name without a comma or a pattern is still a line type";
  EXPECT_EQ(CadAddLinetypeF(d, "CENTER", lin), 0);
  EXPECT_EQ(CadAddLinetypeF(d, "DOT", dir.filePath("none.lin")), 0);
  CadSetCurLinetype(d, dashed);
  EXPECT_EQ(CadGetCurLinetype(d), dashed);

  // The line type and its pattern travel in the drawing's file.
  QByteArray bytes;
  CadFileSaveMem(d, 0, &bytes);
  Dwg back;
  ASSERT_EQ(CadFileOpenMem(back, 0, bytes), 1) << CadGetLastError(back).toStdString();
  // Handles differ between drawings, so the current line type is compared with the DASHED of back
  // and not with the handle in dashed.
  EXPECT_EQ(CadGetCurLinetype(back), CadGetLinetypeByName(back, "DASHED"));
  QByteArray again;
  CadFileSaveMem(back, 0, &again);
  EXPECT_EQ(again, bytes);
}

} // namespace
