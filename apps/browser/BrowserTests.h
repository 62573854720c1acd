#pragma once
// The tests a scan loaded. The scan's list owns them, those of zipped multi-test files too; the
// list the map shows, the tiles and the map's entities only refer to them, so a test stays alive
// while anything still shows it, even across a rescan.
#include <QImage>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class TDaneSondowania;

struct TBrowserTest {
  std::shared_ptr<TDaneSondowania> Test;
  // The test's value in the map entities' property 5002; 0 belongs to no test.
  int MapKey = 0;
  // IDs (property 5001) of the test's entities on the map.
  std::vector<int> EntitiesList;
  // From a zipped multi-test file: no map symbol, and "Open" sends its index in that file.
  bool FromMultiFile = false;
  // What reading the file had to say, one message a line: nothing is asked while the browser
  // reads, so a failed file's reason is told by its tile's tooltip and the status bar.
  QString ReadMessage;
};
using TBrowserTestPtr = std::shared_ptr<TBrowserTest>;

// A tile of the tile list: its test and its thumbnail.
struct TTile {
  TBrowserTestPtr Test;
  QImage Image;
};

// The tests the map shows: the single-file tests of the last scan, in scan order.
class TCPTFiles
{
public:
  int hDwg = 0;
  int hWnd = 0;
  int hBlockModel = 0;
  // Redraws the map window once symbols changed; the window sets it.
  std::function<void()> RedrawMap;

  // Appends the test and draws its symbol on the map; returns its index.
  int Add(const TBrowserTestPtr &test);
  // Erases every test's entities from the map, then empties the list.
  void ClearData();
  void DeselectAll();
  TBrowserTestPtr GetFirstSelected() const;
  int Count() const { return int(m_items.size()); }
  TBrowserTestPtr Get(int index) const;
  const std::vector<TBrowserTestPtr> &Items() const { return m_items; }
  // The test whose map key this is; none for 0 and keys of tests no longer listed.
  TBrowserTestPtr ByMapKey(int key) const;

private:
  std::vector<TBrowserTestPtr> m_items;
};

// A new map key, never 0, unique for the run.
int NextMapKey();
