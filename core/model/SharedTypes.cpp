/*
 * Converts the tri-state flag to and from text, edits favourite lists by position or by ID, and
 * looks up soil texts. Each path function hands out a reference to its own static string, so a
 * path assigned through the call is what later calls read, until Clear empties all four.
 */
#include "SharedTypes.h"

#include <algorithm>

TTriBoolValue TTriBoolValue::FromString(QStringView text)
{
  if (text.compare(u"True", Qt::CaseInsensitive) == 0)
    return tbTrue;
  if (text.compare(u"False", Qt::CaseInsensitive) == 0)
    return tbFalse;
  return tbUnknown;
}

QString TTriBoolValue::ToString() const
{
  switch (Value) {
  case tbFalse:
    return QStringLiteral("False");
  case tbTrue:
    return QStringLiteral("True");
  default:
    return {};
  }
}

int TFavoriteList::Add(int id)
{
  m_items.push_back(id);
  return int(m_items.size()) - 1;
}

void TFavoriteList::Insert(int index, int id)
{
  // Moves a position outside the list to the nearest end: with three items, 9 inserts at 3 (an
  // append) and -2 at 0.
  index = std::clamp(index, 0, Count());
  m_items.insert(m_items.begin() + index, id);
}

void TFavoriteList::Delete(int index)
{
  if (index >= 0 && index < Count())
    m_items.erase(m_items.begin() + index);
}

int TFavoriteList::Remove(int id)
{
  // An absent ID gives -1, which Delete ignores, so the list stays as it was.
  const int index = IndexOf(id);
  Delete(index);
  return index;
}

int TFavoriteList::IndexOf(int id) const
{
  const auto it = std::find(m_items.begin(), m_items.end(), id);
  return it == m_items.end() ? -1 : int(it - m_items.begin());
}

void TFavoriteList::Assign(const TFavoriteList &source)
{
  if (&source == this)
    return;
  Name = source.Name;
  m_items = source.m_items;
}

bool TValueRuleChecker::IsValid(double value) const
{
  if (std::isnan(value))
    return CanBeNaN;
  return true;
}

QString TInternalEvalSetting_1::GetDescription(int code) const
{
  for (const auto *group : {&GranularSoilsDef, &CohisiveSoilsDef})
    for (const auto &def : *group)
      if (def.Code == code)
        return DrawShort ? def.Shortcut : def.Name;
  return {};
}

namespace sharedpaths
{
QString &ProgramIniFile()
{
  // Created on the first call, so the string exists even if another static initialiser asks for
  // it.
  static QString path;
  return path;
}
QString &DisplayStylesFile()
{
  static QString path;
  return path;
}
QString &ImagesFolder()
{
  static QString path;
  return path;
}
QString &CloudGroupsFile()
{
  static QString path;
  return path;
}
void Clear()
{
  ProgramIniFile().clear();
  DisplayStylesFile().clear();
  ImagesFolder().clear();
  CloudGroupsFile().clear();
}
} // namespace sharedpaths
