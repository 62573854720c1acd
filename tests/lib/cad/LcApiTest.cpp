/*
 * Drives the lc functions through integer handles and reads the results back with both the lc and
 * the Cad functions, which shows that the two work on the same objects. Each test makes its own
 * drawing, and the handles taken from it are used only while it lives. Event handlers are set
 * apart from any drawing and hold references to locals, so they are taken out before those locals
 * end.
 */
#include "LcApi.h"
#include "CadApi.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

// Converts to its handle, so it can be passed wherever a drawing is expected. It must not be
// copied: both copies would delete the same handle.
struct Drawing {
  int h = lcCreateDrawing();
  ~Drawing() { lcDeleteDrawing(h); }
  operator int() const { return h; }
};

TEST(LcApi, LayersAndEntityPropertiesReadBackWhatWasPut)
{
  Drawing d;
  const int layer = lcDrwAddLayer(d, "Test points", "Foreground", 0, -3);
  ASSERT_NE(layer, 0);
  EXPECT_EQ(lcDrwGetObjectByName(d, LC_OBJ_LAYER, "Test points"), layer);
  EXPECT_EQ(lcDrwGetObjectByName(d, LC_OBJ_LAYER, "Test descriptions"), 0);
  EXPECT_EQ(lcPropGetStr(layer, 4002), "Test points");
  // The colour name "Foreground" comes back as colour number 7.
  EXPECT_EQ(CadLayerGetColor(layer), 7);
  EXPECT_EQ(CadLayerGetLineWeight(layer), -3);
  std::vector<QString> names;
  for (int l = lcDrwGetFirstObject(d, LC_OBJ_LAYER); l; l = lcDrwGetNextObject(d, l))
    names.push_back(lcPropGetStr(l, 4002));
  // Layer "0" is there from the start and comes first; a handle of 0 ends the walk.
  EXPECT_EQ(names, (std::vector<QString>{"0", "Test points"}));

  EXPECT_TRUE(lcPropGetBool(layer, 4115));
  lcPropPutBool(layer, 4115, false);
  EXPECT_FALSE(lcPropGetBool(layer, 4115));

  // This makes the layer current and has to come before the circle, which takes its layer when it
  // is added.
  ASSERT_EQ(lcPropPutHandle(d, 3051, layer), 1);
  EXPECT_EQ(lcPropGetHandle(d, 3051), layer);
  const int block = CadGetBlockModel(d);
  const int circle = lcBlockAddCircle(block, 10, 20, 2, 1);
  ASSERT_NE(circle, 0);
  EXPECT_EQ(CadEntityGetLayerID(circle), CadLayerGetID(layer)) << "entities go on the current layer";

  lcPropPutInt(circle, 5023, 300);
  lcPropPutInt(circle, 5003, 0x0000FF); // red as 0x00BBGGRR
  lcPropPutInt(circle, 5012, 0x00FF00);
  lcPropPutInt(circle, 5002, 4711);
  lcPropPutBool(circle, 5033, true);
  EXPECT_EQ(lcPropGetInt(circle, 5001), CadEntityGetID(circle));
  EXPECT_EQ(lcDrwGetEntByID(d, lcPropGetInt(circle, 5001)), circle);
  EXPECT_EQ(lcPropGetInt(circle, 5002), 4711);
  EXPECT_EQ(lcPropGetInt(circle, 5003), 0x0000FF);
  EXPECT_EQ(lcPropGetInt(circle, 5012), 0x00FF00);
  EXPECT_EQ(lcPropGetInt(circle, 5023), 300);
  // One property, two units: the integer 300 reads as 0.3 through the float getter, a thousandth
  // of it.
  EXPECT_DOUBLE_EQ(lcPropGetFloat(circle, 5023), 0.3);
  EXPECT_TRUE(lcPropGetBool(circle, 5033));

  // The program's value and the colours survive a save to memory and a load.
  QByteArray bytes;
  // Without a buffer the call only gives the size, which must match what a real save gives.
  ASSERT_EQ(lcDrwSaveMem(d, nullptr), lcDrwSaveMem(d, &bytes));
  Drawing again;
  ASSERT_EQ(lcDrwLoadMem(again, bytes, 0), 1);
  // The handle belongs to the first drawing, so the copy is looked up by its ID, which the file
  // keeps.
  const int copy = lcDrwGetEntByID(again, CadEntityGetID(circle));
  EXPECT_EQ(lcPropGetInt(copy, 5002), 4711);
  EXPECT_EQ(lcPropGetInt(copy, 5003), 0x0000FF);
  EXPECT_EQ(lcPropGetInt(copy, 5023), 300);
}

TEST(LcApi, LabelsStartEndOrCentreAtTheirPointByAlignment)
{
  Drawing d;
  const int block = CadGetBlockModel(d);
  struct Case {
    int lc;
    int model; // row * 3 + column
  };
  // Alignment 5 becomes 5 = 1 * 3 + 2, row 1 and column 2; alignment 7 becomes 7 = 2 * 3 + 1, row
  // 2 and column 1.
  for (const Case &c : {Case{3, 0}, Case{4, 3}, Case{5, 5}, Case{7, 7}}) {
    const int text = lcBlockAddText2(block, "T", 1, 2, c.lc, 2, 1, 0, 0);
    EXPECT_EQ(CadTextGetAlign(text), c.model) << c.lc;
    EXPECT_EQ(CadTextGetHeight(text), 2);
  }
}

TEST(LcApi, PolylinesSelectionAndEvents)
{
  Drawing d;
  const int block = CadGetBlockModel(d);
  std::vector<int> addedKinds;
  lcEventSetProc(
      LC_EVENT_ENTADDED,
      [&](int ev) {
        addedKinds.push_back(lcPropGetInt(ev, 12001));
        EXPECT_EQ(lcPropGetHandle(ev, 12005), d.h);
        EXPECT_EQ(lcPropGetHandle(ev, 12006), block);
      },
      0, 0);
  const int pline = lcBlockAddPolyline(block, 0, 1, 1);
  for (auto [x, y] : {std::pair{0.0, 0.0}, {1.0, 0.0}, {1.0, 1.0}})
    lcPlineAddVer(pline, 0, x, y);
  lcPlineEnd(pline);
  const int line = lcBlockAddLine(block, 0, 0, 5, 5);
  lcEventSetProc(LC_EVENT_ENTADDED, {}, 0, 0);
  // One event per entity: the three vertices added to the polyline raise none of their own.
  EXPECT_EQ(addedKinds, (std::vector<int>{132, 132}));
  EXPECT_EQ(CadPlineGetNumVers(pline), 3);
  EXPECT_EQ(CadPlineGetClosed(pline), 1);

  lcBlockSelectEnt(block, pline, 1);
  lcBlockSelectEnt(block, line, 1);
  std::vector<int> selected;
  for (int e = lcBlockGetFirstSel(block); e; e = lcBlockGetNextSel(block))
    selected.push_back(e);
  // The walk gives the entities in the order they were selected.
  EXPECT_EQ(selected, (std::vector<int>{pline, line}));
  lcBlockUnselect(block);
  EXPECT_EQ(lcBlockGetFirstSel(block), 0);

  lcEventSetProc(
      LC_EVENT_OPENOBJECT, [](int) { lcEventReturnCode(1); }, 0, 0);
  // The code the handler sets becomes the result of raising the event.
  EXPECT_EQ(lcRaiseEvent(LC_EVENT_OPENOBJECT, d, block, 0, 1, 2, 0), 1);
  EXPECT_EQ(lcRaiseEvent(LC_EVENT_OPENOBJECT, 999999, block, 0, 1, 2, 0), 0) << "no drawing, no event";
  lcEventSetProc(LC_EVENT_OPENOBJECT, {}, 0, 0);

  lcEntErase(line, 1);
  // An erased entity's handle may still be asked for its type and gives 0.
  EXPECT_EQ(CadEntityGetType(line), 0);
}

} // namespace
