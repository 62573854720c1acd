#pragma once
// What the reference loaders and savers of the data module share.
#include "Dictionaries.h"
#include "DictionaryValues.h"
#include "LineSettings.h"
#include "ReferenceSql.h"

#include <unordered_map>

namespace refsql
{

using RowsByKey = std::unordered_map<int, Rows>;

// The rows grouped by an integer column, each group in the order read.
template <typename Name> RowsByKey groupBy(const Rows &rows, const Name &column)
{
  RowsByKey groups;
  for (const Row &r : rows)
    groups[toInt(r, column, -1)].push_back(r);
  return groups;
}

inline const Rows &groupOf(const RowsByKey &groups, int key)
{
  static const Rows none;
  const auto found = groups.find(key);
  return found == groups.end() ? none : found->second;
}

// An existing translation takes the row's texts; a missing one is added for the item.
inline void refreshTranslation(TBasicDictionaryValue *value, const Row &r, bool trimExistingShortcut = false)
{
  const int language = toInt(r, "LangID", -1);
  const QString name = text(r, "Name");
  const QString shortcut = text(r, "Shortcut");
  if (TLanguageValue *existing = value->Languages().GetByLanguageID(language)) {
    existing->SetName(name);
    existing->SetShortcut(trimExistingShortcut ? shortcut.trimmed() : shortcut);
  } else {
    value->Languages().Append(std::make_unique<TLanguageValue>(value->ID(), language, name, shortcut));
  }
}

inline void refreshTranslations(TBasicDictionaryValue *value, const Rows &rows, bool trimExistingShortcut = false)
{
  for (const Row &r : rows)
    refreshTranslation(value, r, trimExistingShortcut);
}

// Holds off the re-sort a dictionary does on every addition while a loader adds many values, and
// sorts once at the end: a stable sort of the final list gives the same order.
class DeferredSort
{
public:
  explicit DeferredSort(TDictionaryValues &values) : m_values(values), m_mode(values.SortMode)
  {
    values.SortMode = 0;
  }
  ~DeferredSort()
  {
    m_values.SortMode = m_mode;
    m_values.DefaultSort();
  }
  DeferredSort(const DeferredSort &) = delete;
  DeferredSort &operator=(const DeferredSort &) = delete;

private:
  TDictionaryValues &m_values;
  std::uint8_t m_mode;
};

// A stored pen style; a number outside the styles reads as solid.
inline TPenStyle penStyle(int value)
{
  return value >= psSolid && value <= psAlternate ? TPenStyle(value) : psSolid;
}

// The top-level values by ID.
inline std::unordered_map<int, TDictionaryValue *> topLevelByID(const TDictionaryValues &values)
{
  std::unordered_map<int, TDictionaryValue *> byID;
  for (int i = 0; i < values.Count(); ++i)
    byID.emplace(values.Get(i)->ID(), values.Get(i));
  return byID;
}

} // namespace refsql
