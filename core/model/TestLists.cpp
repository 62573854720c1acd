/*
 * Implements two lists with different ownership. The first holds bare test pointers, which may be
 * null and which it deletes only when its ownership flag is set; the second owns its file entries
 * through unique_ptr. Positions shift down after a removal, so a stored index can go stale.
 * Searches by name ignore case and return the first match, or nullptr.
 */
#include "TestLists.h"

#include "DaneSondowania.h"

#include <algorithm>

TDaneSondowania *TListDaneSondowania::Get(int index) const
{
  return index >= 0 && index < Count() ? m_items[size_t(index)] : nullptr;
}

int TListDaneSondowania::IndexOf(const TDaneSondowania *test) const
{
  const auto it = std::find(m_items.begin(), m_items.end(), test);
  return it == m_items.end() ? -1 : int(it - m_items.begin());
}

int TListDaneSondowania::Add(TDaneSondowania *test)
{
  m_items.push_back(test);
  return Count() - 1;
}

void TListDaneSondowania::Delete(int index)
{
  if (index < 0 || index >= Count())
    return;
  // The pointer leaves the list before the object is destroyed, so the list does not hold a dying
  // test.
  TDaneSondowania *test = m_items[size_t(index)];
  m_items.erase(m_items.begin() + index);
  if (m_ownsObjects)
    delete test;
}

// Gives the test up without deleting it, even in an owning list, so the caller then has to dispose
// of it. Returns its former index, or -1.
int TListDaneSondowania::Extract(TDaneSondowania *test)
{
  const int index = IndexOf(test);
  if (index >= 0)
    m_items.erase(m_items.begin() + index);
  return index;
}

void TListDaneSondowania::Clear()
{
  // Swapping first leaves the list already empty while the destructors run.
  std::vector<TDaneSondowania *> items;
  items.swap(m_items);
  if (m_ownsObjects)
    for (TDaneSondowania *test : items)
      delete test;
}

TDaneSondowania *TListDaneSondowania::GetTestByID(int aTestID) const
{
  for (TDaneSondowania *test : m_items)
    if (test && test->TestID == aTestID)
      return test;
  return nullptr;
}

TDaneSondowania *TListDaneSondowania::GetByFileName(const QString &aFileName) const
{
  for (TDaneSondowania *test : m_items)
    if (test && test->FileName.compare(aFileName, Qt::CaseInsensitive) == 0)
      return test;
  return nullptr;
}

TDaneSondowania *TListDaneSondowania::GetByTestName(const QString &aTestName) const
{
  for (TDaneSondowania *test : m_items) {
    if (!test)
      continue;
    const THeaderField *name = test->HEADER_TEST_NAME();
    if (name && name->AsString().compare(aTestName, Qt::CaseInsensitive) == 0)
      return test;
  }
  return nullptr;
}

TDaneSondowaniaFileInfo *TDaneSondowaniaFilesInfo::Get(int index) const
{
  return index >= 0 && index < Count() ? m_items[size_t(index)].get() : nullptr;
}

TDaneSondowaniaFileInfo *TDaneSondowaniaFilesInfo::Add(std::unique_ptr<TDaneSondowaniaFileInfo> info)
{
  // Null is refused here, and GetTestByFileName relies on that when it dereferences each entry.
  if (!info)
    return nullptr;
  m_items.push_back(std::move(info));
  return m_items.back().get();
}

void TDaneSondowaniaFilesInfo::Delete(int index)
{
  if (index >= 0 && index < Count())
    m_items.erase(m_items.begin() + index);
}

TDaneSondowaniaFileInfo *TDaneSondowaniaFilesInfo::GetTestByFileName(const QString &aFileName) const
{
  for (const auto &info : m_items)
    if (info->FileName.compare(aFileName, Qt::CaseInsensitive) == 0)
      return info.get();
  return nullptr;
}
