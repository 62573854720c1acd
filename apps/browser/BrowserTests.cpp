/*
 * Keeps the map's list of tests in step with their drawn symbols: adding a test draws it, clearing
 * the list erases them. Lookups walk the list in order and return an empty pointer when nothing
 * matches.
 */
#include "BrowserTests.h"

#include "BrowserSettings.h"
#include "DaneSondowania.h"
#include "MapSymbols.h"

#include <atomic>

int NextMapKey()
{
  static std::atomic<int> last{0};
  // The increment's own result is used, since another thread may change the counter before a
  // second read.
  int key = ++last;
  if (key <= 0) {
    last = 1;
    key = 1;
  }
  return key;
}

int TCPTFiles::Add(const TBrowserTestPtr &test)
{
  m_items.push_back(test);
  // Without both handles the test is listed but not drawn.
  if (hDwg && hBlockModel)
    DrawTestSymbol(*test, BrowserState().CADDrawDefinitions, hDwg, hBlockModel, RedrawMap);
  return int(m_items.size()) - 1;
}

void TCPTFiles::ClearData()
{
  // Must precede the clear, which drops the entity IDs' holders.
  for (const TBrowserTestPtr &test : m_items)
    EraseTestEntities(test->EntitiesList, hDwg);
  m_items.clear();
}

void TCPTFiles::DeselectAll()
{
  for (const TBrowserTestPtr &test : m_items)
    test->Test->Selected = false;
}

TBrowserTestPtr TCPTFiles::GetFirstSelected() const
{
  for (const TBrowserTestPtr &test : m_items)
    if (test->Test->Selected)
      return test;
  return {};
}

TBrowserTestPtr TCPTFiles::Get(int index) const
{
  return index >= 0 && index < Count() ? m_items[std::size_t(index)] : TBrowserTestPtr();
}

TBrowserTestPtr TCPTFiles::ByMapKey(int key) const
{
  // Tests without a key hold 0 and would otherwise match.
  if (key == 0)
    return {};
  for (const TBrowserTestPtr &test : m_items)
    if (test->MapKey == key)
      return test;
  return {};
}
