/*
 * Draws tests as symbols with label lines on the map and leads map events back to the tests. The
 * link between the two is the map key: DrawTestSymbol stores it as a value on each entity it
 * creates, and MapEventProc reads it from an entity to look the test up. The test also keeps the
 * IDs of its entities, which EraseTestEntities needs to remove them later. Erase before drawing
 * again, since drawing starts by emptying that list.
 */
#include "MapSymbols.h"

#include "BrowserSettings.h"
#include "DaneSondowania.h"
#include "LcApi.h"

#include <cmath>

namespace
{

enum : int {
  DrwCurrentLayer = 3051,
  EntId = 5001,
  EntValue = 5002,
  EntColour = 5003,
  EntFill = 5012,
  EntWidth = 5023,
  EvKind = 12001,
  EvWindow = 12004,
  EvBlock = 12006,
  EvX = 12021,
  EvY = 12022,
};

int bgr(const QColor &c)
{
  // Red sits in the lowest byte: red 255, green 128, blue 0 gives 255 + 128 * 256 = 33023.
  return c.red() | c.green() << 8 | c.blue() << 16;
}

void useLayer(int hDwg, const QString &name)
{
  // The layer is created on first use; later calls find it by name, so symbols and labels can each
  // keep a layer of their own.
  int layer = lcDrwGetObjectByName(hDwg, LC_OBJ_LAYER, name);
  if (!layer)
    layer = lcDrwAddLayer(hDwg, name, QStringLiteral("Foreground"), 0, -3);
  lcPropPutHandle(hDwg, DrwCurrentLayer, layer);
}

int polyline(int hBlock, int filled, std::initializer_list<std::pair<double, double>> points)
{
  const int p = lcBlockAddPolyline(hBlock, 0, 1, filled);
  for (const auto &[x, y] : points)
    lcPlineAddVer(p, 0, x, y);
  lcPlineEnd(p);
  return p;
}

void drawLabels(TBrowserTest &test, const TCADDrawDefinitions &defs, int hDwg, int hBlock, double x, double y)
{
  useLayer(hDwg, defs.FLayerNameDescriptions);
  const double dx = defs.FTextOffsetX, dy = defs.FTextOffsetY, h = defs.FTextHeight;
  // The number of lines is needed for case 1, which moves the start up so the block stands higher.
  // With h = 2, three lines and dy = 1, y starts 3 * 2 + 1 = 7 above the point and the lines land
  // at +4.5, +2 and -0.5.
  const double n = double(defs.FIncludedHeader.size());
  int alignment = 7;
  switch (defs.FTextAlignment) {
  case 0:
    alignment = 4, x += dx, y -= dy;
    break;
  case 1:
    alignment = 4, x += dx, y += n * h + dy;
    break;
  case 2:
    alignment = 5, x -= dx, y += dy;
    break;
  case 3:
    alignment = 3, x += dx, y += dy;
    break;
  default:
    break;
  }
  for (int field : defs.FIncludedHeader) {
    // The step comes before the drawing, so even the first line lies 1.25 text heights below the
    // start, and a line that fails to draw still keeps its place.
    y -= 1.25 * h;
    QString text = test.Test->HeaderText(field);
    if (text.isEmpty())
      text = QStringLiteral("___");
    const int e = lcBlockAddText2(hBlock, text, x, y, alignment, h, 1.0, 0.0, 0.0);
    if (!e)
      continue;
    test.EntitiesList.push_back(lcPropGetInt(e, EntId));
    lcPropPutInt(e, EntValue, test.MapKey);
  }
}

} // namespace

void DrawTestSymbol(TBrowserTest &test, const TCADDrawDefinitions &defs, int hDwg, int hBlock,
                    const std::function<void()> &redraw)
{
  useLayer(hDwg, defs.FLayerNamePoints);
  // The list is emptied before the coordinates are checked, so a test without a position ends up
  // with no entities listed.
  test.EntitiesList.clear();
  const double X = test.Test->HeaderNative(208);
  const double Y = test.Test->HeaderNative(209);
  if (std::isnan(X) || std::isnan(Y))
    return;
  // Key 0 means that none has been given yet. A key once assigned is kept, so redrawing does not
  // change how the test is found.
  if (test.MapKey == 0)
    test.MapKey = NextMapKey();
  const double s = defs.FSymbolSize;
  const int filled = defs.FFilled ? 1 : 0;
  // Half the side of an equilateral triangle whose corners lie s from the centre: s = 2 gives
  // 1.732, and the corner (1.732, 1) is again 2 away.
  const double r3 = std::sqrt(3.0) * s / 2;
  std::vector<int> entities;
  switch (defs.FDisplaySymbol) {
  case 0:
    entities.push_back(lcBlockAddCircle(hBlock, X, Y, s, filled));
    break;
  case 1:
    entities.push_back(polyline(hBlock, filled,
                                {{X - s / 4, Y - s / 3},
                                 {X - s / 4, Y + s / 3},
                                 {X + s / 4, Y + s / 3},
                                 {X + s / 4, Y - s / 3},
                                 {X - s / 4, Y - s / 3},
                                 {X, Y - 2 * s / 3},
                                 {X + s / 4, Y - s / 3}}));
    break;
  case 2:
    entities.push_back(lcBlockAddLine(hBlock, X - s / 2, Y + s / 2, X + s / 2, Y - s / 2));
    entities.push_back(lcBlockAddLine(hBlock, X - s / 2, Y - s / 2, X + s / 2, Y + s / 2));
    break;
  case 3:
    entities.push_back(lcBlockAddLine(hBlock, X - s / 2, Y, X + s / 2, Y));
    entities.push_back(lcBlockAddLine(hBlock, X, Y - s / 2, X, Y + s / 2));
    break;
  case 4:
    entities.push_back(polyline(
        hBlock, filled,
        {{X - s / 2, Y + s / 2}, {X + s / 2, Y + s / 2}, {X + s / 2, Y - s / 2}, {X - s / 2, Y - s / 2}}));
    break;
  case 5:
    entities.push_back(polyline(hBlock, filled, {{X, Y - s}, {X - r3, Y + s / 2}, {X + r3, Y + s / 2}}));
    break;
  case 6:
    entities.push_back(polyline(hBlock, filled, {{X, Y + s}, {X - r3, Y - s / 2}, {X + r3, Y - s / 2}}));
    break;
  default:
    break;
  }
  // Symbols 2 and 3 consist of crossing lines and enclose no area, so they get no fill colour.
  const bool fillable = defs.FDisplaySymbol != 2 && defs.FDisplaySymbol != 3;
  for (int e : entities) {
    if (!e)
      continue;
    // The width is passed as a whole number of thousandths: 0.25 becomes 250.
    lcPropPutInt(e, EntWidth, int(std::lround(defs.FLineWidth * 1000)));
    lcPropPutInt(e, EntColour, bgr(defs.FLineColor));
    if (filled == 1 && fillable)
      lcPropPutInt(e, EntFill, bgr(defs.FFillColor));
    lcPropPutInt(e, EntValue, test.MapKey);
    test.EntitiesList.push_back(lcPropGetInt(e, EntId));
  }
  drawLabels(test, defs, hDwg, hBlock, X, Y);
  lcBlockUpdate(hBlock, 1, 0);
  if (redraw)
    redraw();
}

void EraseTestEntities(std::vector<int> &entities, int hDwg)
{
  for (int id : entities)
    if (const int e = lcDrwGetEntByID(hDwg, id))
      lcEntErase(e, 1);
  entities.clear();
}

void UnselectBlock(int hBlock)
{
  if (hBlock)
    lcBlockUnselect(hBlock);
}

void MapEventProc(int hEvent, const TMapEventTarget &target)
{
  const int kind = lcPropGetInt(hEvent, EvKind);
  const int window = lcPropGetInt(hEvent, EvWindow);
  const int block = lcPropGetInt(hEvent, EvBlock);
  const double x = lcPropGetFloat(hEvent, EvX);
  const double y = lcPropGetFloat(hEvent, EvY);
  const int entity = target.EntityUnderCursor ? target.EntityUnderCursor(window, x, y) : 0;
  TCPTFiles *files = target.Files;
  if (!files)
    return;
  // Turns an entity into its test through the stored map key; no entity gives no test.
  const auto testOf = [&](int hEnt) {
    return hEnt ? files->ByMapKey(lcPropGetInt(hEnt, EntValue)) : nullptr;
  };

  if (kind == LC_EVENT_OPENOBJECT) {
    if (const TBrowserTestPtr test = testOf(entity); test && target.OpenTest)
      target.OpenTest(test);
    return;
  }
  if (kind != LC_EVENT_MOUSEDOWN2)
    return;
  const QPoint point = target.ScreenPoint ? target.ScreenPoint(x, y) : QPoint();
  // The tests' Selected flags are rebuilt from the map's own selection, so earlier marks must go
  // first.
  files->DeselectAll();
  int count = 0;
  // A symbol and its labels share one key, so several selected entities may belong to one test.
  // The Selected flag makes each test count once: a symbol and three labels of one test give count
  // 1.
  for (int e = lcBlockGetFirstSel(block); e; e = lcBlockGetNextSel(block))
    if (const TBrowserTestPtr test = testOf(e); test && !test->Test->Selected) {
      test->Test->Selected = true;
      ++count;
    }
  if (target.EnableOpen)
    target.EnableOpen(count == 1);

  if (entity) {
    const int key = lcPropGetInt(entity, EntValue);
    // An entity with key 0 belongs to no test, so no menu is shown for it.
    if (key == 0)
      return;
    if (const TBrowserTestPtr test = files->ByMapKey(key))
      test->Test->Selected = true;
    lcBlockSelectEnt(block, entity, 1);
    if (target.Redraw)
      target.Redraw();
    if (target.PopupTestMenu)
      target.PopupTestMenu(key, point);
    lcEventReturnCode(1);
    return;
  }
  if (count == 0)
    return;
  // Away from an entity the menu works on the selection: a single test passes its own key, several
  // pass -1.
  int tag = -1;
  if (count == 1)
    if (const TBrowserTestPtr first = files->GetFirstSelected())
      tag = first->MapKey;
  if (target.PopupTestMenu)
    target.PopupTestMenu(tag, point);
  lcEventReturnCode(1);
}
