/*
 * Draws test symbols and labels into a real in-memory CAD drawing and reads the entities back
 * through the CAD interface. DrawTestSymbol takes a test and the draw definitions, adds entities
 * to the model block and notes their ids in the test's EntitiesList; the helpers here follow those
 * ids to recover points and label heights. Erasing works from the same list. The last test sends
 * mouse events through MapEventProc and checks which test is found under the cursor and what the
 * callbacks receive.
 */
#include "MapSymbols.h"
#include "BrowserFixture.h"
#include "CadApi.h"
#include "LcApi.h"

#include <gtest/gtest.h>

namespace
{

class MapSymbols : public BrowserFixture
{
protected:
  void SetUp() override
  {
    // The base fixture comes first, and the block can be fetched only once the drawing exists.
    // TearDown undoes this in reverse.
    BrowserFixture::SetUp();
    dwg = lcCreateDrawing();
    block = CadGetBlockModel(dwg);
  }
  void TearDown() override
  {
    lcDeleteDrawing(dwg);
    BrowserFixture::TearDown();
  }
  // Gives the test both coordinates, without which nothing is drawn, and the text "T" in header
  // field 100 for its label. It does not draw yet.
  TBrowserTestPtr placed(double x, double y)
  {
    auto t = wrap(makeTest());
    place(*t->Test, x, y);
    t->Test->SetHeaderText(100, "T");
    return t;
  }
  struct Shape {
    int type;
    std::vector<std::pair<double, double>> points;
  };
  // Collects the symbol's entities in drawing order and leaves out texts (type 5). Points are read
  // for polylines (type 3) and lines (type 2); other types come back with an empty point list, so
  // they are compared by type alone.
  std::vector<Shape> symbolShapes(const TBrowserTest &t) const
  {
    std::vector<Shape> shapes;
    for (int id : t.EntitiesList) {
      const int e = lcDrwGetEntByID(dwg, id);
      Shape s{CadEntityGetType(e), {}};
      if (s.type == 3)
        for (int i = 0; i < CadPlineGetNumVers(e); ++i) {
          double x, y, z;
          CadPlineGetVer(e, i, &x, &y, &z);
          s.points.emplace_back(x, y);
        }
      if (s.type == 2) {
        double x, y, z;
        CadLineGetPoint1(e, &x, &y, &z);
        s.points.emplace_back(x, y);
        CadLineGetPoint2(e, &x, &y, &z);
        s.points.emplace_back(x, y);
      }
      if (s.type != 5)
        shapes.push_back(s);
    }
    return shapes;
  }
  // Returns the Y of each text in drawing order, so the first entry belongs to the first label
  // line.
  std::vector<double> labelYs(const TBrowserTest &t) const
  {
    std::vector<double> ys;
    for (int id : t.EntitiesList) {
      const int e = lcDrwGetEntByID(dwg, id);
      if (CadEntityGetType(e) == 5) {
        double x, y, z;
        CadTextGetPoint(e, &x, &y, &z);
        ys.push_back(y);
      }
    }
    return ys;
  }

  int dwg = 0;
  int block = 0;
  TCADDrawDefinitions defs;
};

TEST_F(MapSymbols, ATestWithoutBothCoordinatesGetsNoEntity)
{
  auto t = wrap(makeTest());
  // Sets X (field 208) but not Y: one coordinate must not be enough to place a symbol.
  t->Test->SetHeaderNative(208, 5);
  DrawTestSymbol(*t, defs, dwg, block);
  EXPECT_TRUE(t->EntitiesList.empty());
  EXPECT_EQ(CadBlockGetFirstEntity(block), 0);
}

TEST_F(MapSymbols, EverySymbolForSizeTwoAtOneHundredTwoHundred)
{
  // The triangles have corners at distance 2 from the centre: (100 + r3, 201) is r3 across and 1
  // up, and 3 + 1 = 4 = 2 * 2.
  const double r3 = std::sqrt(3.0);
  // Maps each symbol number to its expected shapes around (100, 200). Point order counts, since
  // the corners are compared one by one. Symbol 7 has no shape at all, but its label is still
  // expected.
  const std::vector<std::pair<int, std::vector<Shape>>> table = {
      {0, {{4, {}}}},
      {1,
       {{3,
         {{99.5, 200 - 2.0 / 3},
          {99.5, 200 + 2.0 / 3},
          {100.5, 200 + 2.0 / 3},
          {100.5, 200 - 2.0 / 3},
          {99.5, 200 - 2.0 / 3},
          {100, 200 - 4.0 / 3},
          {100.5, 200 - 2.0 / 3}}}}},
      {2, {{2, {{99, 201}, {101, 199}}}, {2, {{99, 199}, {101, 201}}}}},
      {3, {{2, {{99, 200}, {101, 200}}}, {2, {{100, 199}, {100, 201}}}}},
      {4, {{3, {{99, 201}, {101, 201}, {101, 199}, {99, 199}}}}},
      {5, {{3, {{100, 198}, {100 - r3, 201}, {100 + r3, 201}}}}},
      {6, {{3, {{100, 202}, {100 - r3, 199}, {100 + r3, 199}}}}},
      {7, {}},
  };
  for (const auto &[symbol, want] : table) {
    defs.FDisplaySymbol = symbol;
    auto t = placed(100, 200);
    DrawTestSymbol(*t, defs, dwg, block);
    const std::vector<Shape> got = symbolShapes(*t);
    ASSERT_EQ(got.size(), want.size()) << symbol;
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].type, want[i].type) << symbol;
      ASSERT_EQ(got[i].points.size(), want[i].points.size()) << symbol;
      for (std::size_t p = 0; p < got[i].points.size(); ++p) {
        EXPECT_NEAR(got[i].points[p].first, want[i].points[p].first, 1e-9) << symbol << " " << p;
        EXPECT_NEAR(got[i].points[p].second, want[i].points[p].second, 1e-9) << symbol << " " << p;
      }
    }
    EXPECT_EQ(labelYs(*t).size(), 1u) << "symbol " << symbol << " still has its label";
  }
}

TEST_F(MapSymbols, EntitiesCarryTheTestsKeyColoursAndWidth)
{
  defs.FDisplaySymbol = 2;
  defs.FLineColor = QColor(255, 0, 0);
  defs.FFillColor = QColor(0, 0, 255);
  auto t = placed(1, 2);
  DrawTestSymbol(*t, defs, dwg, block);
  // Two lines for the cross and one label. The symbol is drawn before its label, so entry 0 is a
  // line.
  ASSERT_EQ(t->EntitiesList.size(), 3u);
  for (int id : t->EntitiesList)
    EXPECT_EQ(lcPropGetInt(lcDrwGetEntByID(dwg, id), 5002), t->MapKey);
  const int line = lcDrwGetEntByID(dwg, t->EntitiesList[0]);
  EXPECT_EQ(lcPropGetInt(line, 5023), 300);
  // The drawing keeps red in the lowest byte, so QColor(255, 0, 0) reads back as 0x0000FF and the
  // blue fill as 0xFF0000.
  EXPECT_EQ(lcPropGetInt(line, 5003), 0x0000FF);
  EXPECT_NE(lcPropGetInt(line, 5012), 0xFF0000) << "a cross gets no fill colour";

  defs.FDisplaySymbol = 4;
  auto square = placed(5, 5);
  DrawTestSymbol(*square, defs, dwg, block);
  EXPECT_EQ(lcPropGetInt(lcDrwGetEntByID(dwg, square->EntitiesList[0]), 5012), 0xFF0000);
  EXPECT_NE(lcDrwGetObjectByName(dwg, 1, "Test points"), 0);
  EXPECT_NE(lcDrwGetObjectByName(dwg, 1, "Test descriptions"), 0);
}

TEST_F(MapSymbols, LabelsByAlignmentAndEmptyFields)
{
  defs.FTextAlignment = 1;
  defs.FTextHeight = 2;
  defs.FTextOffsetY = 4;
  // Two header fields give two label lines. Field 100 holds "T" and lies on top at 55.5; field 1
  // is empty, is drawn as "___" and lies 2.5 lower at 53.
  defs.FIncludedHeader = {100, 1};
  auto t = placed(10, 50);
  DrawTestSymbol(*t, defs, dwg, block);
  const std::vector<double> ys = labelYs(*t);
  ASSERT_EQ(ys.size(), 2u);
  EXPECT_DOUBLE_EQ(ys[0], 55.5);
  EXPECT_DOUBLE_EQ(ys[1], 53);
  QStringList texts;
  for (int id : t->EntitiesList)
    if (CadEntityGetType(lcDrwGetEntByID(dwg, id)) == 5)
      texts << CadTextGetText(lcDrwGetEntByID(dwg, id));
  EXPECT_EQ(texts, (QStringList{"T", "___"}));
}

TEST_F(MapSymbols, ErasingAndDrawingAgainLeavesOneSet)
{
  auto t = placed(1, 1);
  DrawTestSymbol(*t, defs, dwg, block);
  const std::size_t drawn = t->EntitiesList.size();
  EraseTestEntities(t->EntitiesList, dwg);
  EXPECT_TRUE(t->EntitiesList.empty());
  DrawTestSymbol(*t, defs, dwg, block);
  int count = 0;
  // Counts what is really in the block, not the list, so entities left behind by the erase would
  // show. A handle of 0 ends the walk.
  for (int e = CadBlockGetFirstEntity(block); e; e = CadBlockGetNextEntity(block, e))
    ++count;
  EXPECT_EQ(std::size_t(count), drawn);
}

TEST_F(MapSymbols, ContextActionOverAnEmptySpotAndOverAUserEntity)
{
  TCPTFiles files;
  files.hDwg = dwg;
  files.hBlockModel = block;
  auto a = placed(0, 0), b = placed(50, 50);
  // Add draws the symbols, which is why the drawing and block handles are set before it; the loop
  // below needs the filled EntitiesList.
  files.Add(a);
  files.Add(b);
  for (const auto &t : {a, b})
    for (int id : t->EntitiesList)
      lcBlockSelectEnt(block, lcDrwGetEntByID(dwg, id), 1);

  int under = 0, tag = 0, popups = 0;
  bool openEnabled = true;
  TMapEventTarget target;
  target.Files = &files;
  // Reads the local variable at each event, so the test moves the cursor onto another entity by
  // assigning under.
  target.EntityUnderCursor = [&](int, double, double) { return under; };
  target.EnableOpen = [&](bool on) { openEnabled = on; };
  target.PopupTestMenu = [&](int t, QPoint) {
    tag = t;
    ++popups;
  };
  lcEventSetProc(
      LC_EVENT_MOUSEDOWN2, [&](int h) { MapEventProc(h, target); }, 0, 0);

  // Nothing is under the cursor although both tests are selected: the menu still opens, with tag
  // -1 and Open disabled, and 1 reports the event as handled.
  EXPECT_EQ(lcRaiseEvent(LC_EVENT_MOUSEDOWN2, dwg, block, 0, 200, 200, 0), 1);
  EXPECT_EQ(tag, -1);
  EXPECT_FALSE(openEnabled);
  EXPECT_EQ(popups, 1);

  under = lcBlockAddLine(block, 0, 0, 1, 1); // drawn by the user: no test
  EXPECT_EQ(lcRaiseEvent(LC_EVENT_MOUSEDOWN2, dwg, block, 0, 0, 0, 0), 0);
  EXPECT_EQ(popups, 1);

  // Clears the selection so that Selected below can come from the click alone.
  lcBlockUnselect(block);
  under = lcDrwGetEntByID(dwg, b->EntitiesList[0]);
  EXPECT_EQ(lcRaiseEvent(LC_EVENT_MOUSEDOWN2, dwg, block, 0, 50, 50, 0), 1);
  EXPECT_EQ(tag, b->MapKey);
  EXPECT_TRUE(b->Test->Selected);

  TBrowserTestPtr opened;
  target.OpenTest = [&](const TBrowserTestPtr &t) { opened = t; };
  lcEventSetProc(
      LC_EVENT_OPENOBJECT, [&](int h) { MapEventProc(h, target); }, 0, 0);
  lcRaiseEvent(LC_EVENT_OPENOBJECT, dwg, block, 0, 50, 50, 0);
  EXPECT_EQ(opened, b);
  // The handlers capture locals of this test by reference, so they must be removed before it
  // returns; a later event would otherwise reach dead variables.
  lcEventSetProc(LC_EVENT_MOUSEDOWN2, {}, 0, 0);
  lcEventSetProc(LC_EVENT_OPENOBJECT, {}, 0, 0);
}

} // namespace
