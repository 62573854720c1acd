/*
 * Keeps an ordered list of pointers to unit sets and works on it by position, name, tag or
 * address. Adding, moving and removing touch only the pointers, while FreeAllUnits and loading
 * delete sets, and Merge and loading create them. Indexes that must exist pass through CheckIndex,
 * which raises before the vector is touched. Loading builds its new sets first, then empties the
 * list through FreeAllUnits and adds them.
 */
#include "PelorUnitsList.h"

#include "ComponentErrors.h"
#include "NumberText.h"
#include "PelorUnits.h"
#include "XmlDom.h"

#include <algorithm>
#include <memory>

int TPelorUnitsList::CheckIndex(int index) const
{
  // With three sets, index 3 raises and names the range 0 - 2. A valid index is returned, so a
  // caller can check and use it in one expression.
  if (index < 0 || index >= Count())
    throw EListError(
        QStringLiteral("Units List Index (%1) out of bounds (0 - %2)").arg(index).arg(Count() - 1));
  return index;
}

void TPelorUnitsList::Assign(const TPelorUnitsList &other)
{
  if (&other != this)
    m_items = other.m_items;
}

int TPelorUnitsList::Add(TPelorUnits *units)
{
  m_items.push_back(units);
  return Count() - 1;
}

int TPelorUnitsList::AddComponents(const QObject *owner)
{
  int added = 0;
  if (!owner)
    return 0;
  // Looks at direct children only, and adds without asking whether a set is already held, so a
  // second call lists the same sets again.
  for (QObject *child : owner->children())
    if (auto *units = dynamic_cast<TPelorUnits *>(child)) {
      Add(units);
      ++added;
    }
  return added;
}

void TPelorUnitsList::Insert(int index, TPelorUnits *units)
{
  if (index < 0)
    CheckIndex(index);
  if (index >= Count())
    m_items.push_back(units);
  else
    m_items.insert(m_items.begin() + index, units);
}

void TPelorUnitsList::Move(int from, int to)
{
  CheckIndex(from);
  // A target beyond the end becomes the last place; a negative one raises. The target counts after
  // the removal: Move(0, 2) on A B C D leaves B C D, then gives B C A D.
  if (to >= Count())
    to = Count() - 1;
  CheckIndex(to);
  TPelorUnits *units = m_items[from];
  m_items.erase(m_items.begin() + from);
  m_items.insert(m_items.begin() + to, units);
}

TPelorUnits *TPelorUnitsList::Extract(int index)
{
  TPelorUnits *units = m_items[CheckIndex(index)];
  m_items.erase(m_items.begin() + index);
  return units;
}

void TPelorUnitsList::Delete(int index)
{
  m_items.erase(m_items.begin() + CheckIndex(index));
}

int TPelorUnitsList::Remove(TPelorUnits *units)
{
  const int index = IndexOf(units);
  if (index >= 0)
    m_items.erase(m_items.begin() + index);
  return index;
}

void TPelorUnitsList::FreeAllUnits(bool safeMode)
{
  // The pointers leave the list before any delete, so code run by a set's destructor finds the
  // list empty rather than holding freed sets. In safe mode owned sets leave the list too, but
  // stay alive.
  std::vector<TPelorUnits *> items = std::move(m_items);
  m_items.clear();
  // A set held twice is freed once.
  std::sort(items.begin(), items.end());
  items.erase(std::unique(items.begin(), items.end()), items.end());
  for (TPelorUnits *units : items)
    if (units && (!safeMode || !units->parent()))
      delete units;
}

int TPelorUnitsList::AddList(const TPelorUnitsList &other, bool safeMode)
{
  int added = 0;
  // A copy, since other may be this list, and adding while walking its own vector would invalidate
  // the iterators. IsUnits sees the sets just added, so in safe mode a set that other holds twice
  // is added once.
  const std::vector<TPelorUnits *> incoming = other.m_items;
  for (TPelorUnits *units : incoming)
    if (!safeMode || !IsUnits(units)) {
      Add(units);
      ++added;
    }
  return added;
}

int TPelorUnitsList::Merge(const TPelorUnitsList &other, bool byName, bool byShortcut)
{
  const std::vector<TPelorUnits *> incoming = other.m_items;
  for (TPelorUnits *units : incoming) {
    // GetName ignores case. A copy added in an earlier round can be the match here, so two
    // incoming sets of one new name end as one.
    TPelorUnits *match = byName ? GetName(units->UnitsName()) : GetTag(units->Tag);
    if (match) {
      if (match != units)
        match->Merge(*units, byShortcut);
    } else {
      auto copy = std::make_unique<TPelorUnits>();
      copy->Assign(*units);
      Add(copy.release());
    }
  }
  return 0;
}

TPelorUnits *TPelorUnitsList::Get(int index) const
{
  return m_items[CheckIndex(index)];
}

TPelorUnits *TPelorUnitsList::GetName(const QString &name) const
{
  for (TPelorUnits *units : m_items)
    if (units->UnitsName().compare(name, Qt::CaseInsensitive) == 0)
      return units;
  return nullptr;
}

TPelorUnits *TPelorUnitsList::GetTag(int tag) const
{
  for (TPelorUnits *units : m_items)
    if (units->Tag == tag)
      return units;
  return nullptr;
}

TPelorUnits *TPelorUnitsList::GetObject(const QObject *object) const
{
  for (TPelorUnits *units : m_items)
    if (units == object)
      return units;
  return nullptr;
}

int TPelorUnitsList::IndexOf(const TPelorUnits *units) const
{
  const auto it = std::find(m_items.begin(), m_items.end(), units);
  return it == m_items.end() ? -1 : int(it - m_items.begin());
}

int TPelorUnitsList::IndexOfName(const QString &name, bool caseSensitive) const
{
  const Qt::CaseSensitivity cs = caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
  for (int i = 0; i < Count(); ++i)
    if (m_items[i]->UnitsName().compare(name, cs) == 0)
      return i;
  return -1;
}

void TPelorUnitsList::FillList(std::vector<std::pair<QString, TPelorUnits *>> &items, bool clear) const
{
  if (clear)
    items.clear();
  for (TPelorUnits *units : m_items)
    items.emplace_back(units->UnitsName(), units);
}

void TPelorUnitsList::SaveToXML(xml::Element *element) const
{
  // LoadFromXML goes by the "Units" children themselves and does not read this number.
  element->setAttribute(QStringLiteral("Count"), numtext::formatInt(Count()));
  for (const TPelorUnits *units : m_items)
    units->SaveToXML(element->addChild(QStringLiteral("Units")));
}

void TPelorUnitsList::LoadFromXML(const xml::Element *element)
{
  // Built aside, so that a set that fails to load leaves the list as it was.
  std::vector<std::unique_ptr<TPelorUnits>> loaded;
  for (const xml::Element *child : element->allChildren())
    if (child->name().compare(QLatin1String("Units"), Qt::CaseInsensitive) == 0) {
      auto units = std::make_unique<TPelorUnits>();
      units->LoadFromXML(child, false);
      loaded.push_back(std::move(units));
    }
  FreeAllUnits(true);
  for (auto &units : loaded)
    Add(units.release());
}

int TPelorUnitsList::LoadFromXML(const xml::Element *element, const TPelorUnitsList &mains)
{
  LoadFromXML(element);
  int kept = 0;
  // A reference to the slot, so that the assignment below replaces the pointer in the list. Names
  // are compared with case here, unlike in GetName. Two loaded sets of one name both give way to
  // the same main set, which the list then holds twice.
  for (TPelorUnits *&units : m_items) {
    TPelorUnits *main = nullptr;
    for (TPelorUnits *candidate : mains.m_items)
      if (candidate->UnitsName() == units->UnitsName()) {
        main = candidate;
        break;
      }
    if (!main) {
      ++kept;
      continue;
    }
    if (main != units)
      delete units;
    units = main;
  }
  return kept;
}
