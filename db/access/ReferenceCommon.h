#pragma once
// What the reference loaders and savers of the data module share.
#include "DictionaryValues.h"
#include "ReferenceSql.h"

#include <unordered_map>

namespace refsql
{

using RowsByKey = std::unordered_map<int, Rows>;

// The rows grouped by an integer column, each group in the order read.
inline RowsByKey groupBy(const Rows &rows, const QString &column)
{
  RowsByKey groups;
  for (const QSqlRecord &r : rows)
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
inline void refreshTranslation(TBasicDictionaryValue *value, const QSqlRecord &r, bool trimExistingShortcut = false)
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
  for (const QSqlRecord &r : rows)
    refreshTranslation(value, r, trimExistingShortcut);
}

} // namespace refsql
