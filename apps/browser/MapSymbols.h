#pragma once
// A test on the browser's map: a symbol at its X/Y coordinates with label lines from its header,
// each entity carrying the test's map key, and the map's two events that lead back to a test.
#include "BrowserTests.h"

#include <QPoint>

#include <functional>

struct TCADDrawDefinitions;

// Draws the test's symbol and labels into the block, recording the entity IDs in the test's list
// (emptied first; old entities are not erased here). Nothing without both coordinates.
void DrawTestSymbol(TBrowserTest &test, const TCADDrawDefinitions &defs, int hDwg, int hBlock,
                    const std::function<void()> &redraw = {});
// Erases every listed entity and empties the list.
void EraseTestEntities(std::vector<int> &entities, int hDwg);
void UnselectBlock(int hBlock);

// What the map's events need of the main window.
struct TMapEventTarget {
  TCPTFiles *Files = nullptr;
  // The entity under the cursor of the map window, 0 for none (the view knows what is drawn where).
  std::function<int(int hWnd, double x, double y)> EntityUnderCursor;
  // The map panel's point in screen coordinates, from the cursor in the map.
  std::function<QPoint(double x, double y)> ScreenPoint;
  std::function<void(const TBrowserTestPtr &)> OpenTest; // "Open" of the map
  // The test menu: its tag (a map key, -1 for several tests) and where it pops up.
  std::function<void(int tag, QPoint at)> PopupTestMenu;
  std::function<void(bool)> EnableOpen; // the menu's "Open"
  std::function<void()> Redraw;
};
// The engine's procedure for the open (108) and context (109) events.
void MapEventProc(int hEvent, const TMapEventTarget &target);
