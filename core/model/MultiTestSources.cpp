/*
 * Keeps the tests of a multi-test file in two owning lists of the same shape; the pointer Add
 * returns stays valid until Clear, as each test has its own allocation.
 */
#include "MultiTestSources.h"

TEnviTest::TEnviTest(const QStringList *sourceLines)
{
  if (sourceLines)
    DataLines = *sourceLines;
}

TEnviTest *TEnviTests::Get(int index) const
{
  return index >= 0 && index < Count() ? m_items[size_t(index)].get() : nullptr;
}

TEnviTest *TEnviTests::Add(std::unique_ptr<TEnviTest> test)
{
  // Null is not stored, so Get returns nullptr only for an index outside the list.
  if (!test)
    return nullptr;
  m_items.push_back(std::move(test));
  return m_items.back().get();
}

void TEnviTests::Clear()
{
  CurrentTest = -1;
  m_items.clear();
}

TTeklaTxtTest *TTeklaTxtTests::Get(int index) const
{
  return index >= 0 && index < Count() ? m_items[size_t(index)].get() : nullptr;
}

TTeklaTxtTest *TTeklaTxtTests::Add(std::unique_ptr<TTeklaTxtTest> test)
{
  if (!test)
    return nullptr;
  m_items.push_back(std::move(test));
  return m_items.back().get();
}

void TTeklaTxtTests::Clear()
{
  CurrentTest = -1;
  m_items.clear();
}
