/*
 * Holds dictionary values as trees and finds, sorts, copies and lists them. A value owns a child
 * list and a list owns its values, so copying, language changes and searches run down by recursion
 * between the two classes and end at empty child lists. Parent pointers lead back up and own
 * nothing. Adding a value re-sorts its list, so code here holds on to the value's pointer rather
 * than its position. On top, each property has a dictionary wrapping one such list, and the
 * dictionary list passes queries on by property ID, with an empty text, 0 or -1 for an unknown
 * one.
 */
#include "Dictionaries.h"

#include <algorithm>
#include <stdexcept>

// TDictionaryValue -------------------------------------------------------------------------------

TDictionaryValue::TDictionaryValue(int aID, const QString &aName, const QString &aShortcut, int aLanguageID,
                                   TDictionaryValue *aParent)
    : TBasicDictionaryValue(aID, aName, aShortcut, aLanguageID), Parent(aParent),
      m_childrens(std::make_unique<TDictionaryValues>(aLanguageID))
{
}

TDictionaryValue::~TDictionaryValue()
{
  Parent = nullptr;
}

// The parent is set before the value is handed over; adding straight to the child list would leave
// Parent as it was, and FillDataTree relies on it for the captions.
int TDictionaryValue::Add(std::unique_ptr<TDictionaryValue> Value)
{
  Value->Parent = this;
  return m_childrens->Add(std::move(Value));
}

void TDictionaryValue::Assign(const TDictionaryValue *aSource)
{
  if (!aSource || aSource == this)
    return;
  TBasicDictionaryValue::Assign(aSource);
  // Passing this as the parent makes the copied children point to this value and not to the
  // source.
  m_childrens->Assign(aSource->m_childrens.get(), this);
}

// The running total is handed from child to child. With start 0 and three children, one of which
// has two of its own, the result is 0 + 2 = 2, then 2 + 1 = 3: the four leaves need three rows
// beyond the first. A leaf returns the start value unchanged.
int TDictionaryValue::CountChildrens(int aStartValue) const
{
  const int count = m_childrens->Count();
  if (count == 0)
    return aStartValue;
  int result = aStartValue + count - 1;
  for (int i = 0; i < count; ++i)
    result = m_childrens->Get(i)->CountChildrens(result);
  return result;
}

void TDictionaryValue::SetLanguageID(int value)
{
  LanguageID = value;
  m_childrens->SetLanguageID(value);
}

// TDictionaryValues ------------------------------------------------------------------------------

TDictionaryValues::TDictionaryValues(int aLanguageID) : m_languageID(aLanguageID) {}

TDictionaryValue *TDictionaryValues::Get(int index) const
{
  return index >= 0 && index < Count() ? m_items[std::size_t(index)].get() : nullptr;
}

// The returned position is taken before sorting. In a list sorted by name, "Clay" added after
// "Sand" returns 1 but ends up at 0.
int TDictionaryValues::Add(std::unique_ptr<TDictionaryValue> Value)
{
  m_items.push_back(std::move(Value));
  const int position = Count() - 1;
  DefaultSort();
  return position;
}

void TDictionaryValues::Delete(int index)
{
  if (index >= 0 && index < Count())
    m_items.erase(m_items.begin() + index);
}

// Only the top level is checked, so the same ID may also exist among the children. A value already
// present keeps its name and shortcut; the ones passed in are then ignored.
TDictionaryValue *TDictionaryValues::AddItem(int aId, const QString &aName, const QString &aShortcut)
{
  if (TDictionaryValue *present = GetByID(aId, false))
    return present;
  auto value = std::make_unique<TDictionaryValue>(aId, aName, aShortcut, m_languageID, nullptr);
  // The pointer stays valid through the sort in Add, because sorting moves the owning pointers and
  // not the values.
  TDictionaryValue *added = value.get();
  Add(std::move(value));
  return added;
}

namespace
{

// A child of an earlier value wins over a later top-level value. If value 1 has a child with ID 5
// and the next top-level value also has ID 5, a search with children returns the child.
template <typename Match>
TDictionaryValue *findDepthFirst(const TDictionaryValues &list, bool includeChildren, const Match &match)
{
  for (int i = 0; i < list.Count(); ++i) {
    TDictionaryValue *value = list.Get(i);
    if (match(*value))
      return value;
    if (includeChildren)
      if (TDictionaryValue *found = findDepthFirst(value->Childrens(), true, match))
        return found;
  }
  return nullptr;
}

// Relies on Parent to build each caption from the value up to its root, then descends, so a value
// is directly followed by its subtree.
void fillTree(const TDictionaryValues &list, TItemList<TDictionaryValue> *target)
{
  for (int i = 0; i < list.Count(); ++i) {
    TDictionaryValue *value = list.Get(i);
    QString caption = value->Name();
    for (const TDictionaryValue *ancestor = value->Parent; ancestor; ancestor = ancestor->Parent) {
      // The arrow set for the nearer ancestor is removed before the next one is added, so the
      // indent keeps a single arrow, next to the outermost ancestor. Below "Sand" the child "Fine"
      // becomes nine spaces (4 + 5), " → " and "Fine"; a grandchild gets one more such indent in
      // front and loses the inner arrow.
      const qsizetype arrow = caption.indexOf(u'→');
      if (arrow >= 0)
        caption.remove(arrow, 1);
      caption = QString(ancestor->Name().size() + 5, u' ') + QStringLiteral(" → ") + caption;
    }
    target->push_back({caption, value});
    fillTree(value->Childrens(), target);
  }
}

} // namespace

TDictionaryValue *TDictionaryValues::GetByID(int aID, bool aIncludeChildren) const
{
  return findDepthFirst(*this, aIncludeChildren, [aID](const TDictionaryValue &v) { return v.ID() == aID; });
}

TDictionaryValue *TDictionaryValues::GetBySpecialValue(int aSpecialValue, bool aIncludeChildren) const
{
  return findDepthFirst(*this, aIncludeChildren, [aSpecialValue](const TDictionaryValue &v) {
    return v.SpecialValue == aSpecialValue;
  });
}

int TDictionaryValues::IndexInList(int aDBId) const
{
  for (int i = 0; i < Count(); ++i)
    if (m_items[std::size_t(i)]->ID() == aDBId)
      return i;
  return -1;
}

// Searches the children too, whereas TDBDictionary::GetValue finds top-level values only.
QString TDictionaryValues::GetDisplayName(int aID, TParameterDisplayStyle aDisplayMode) const
{
  const TDictionaryValue *value = GetByID(aID, true);
  if (!value)
    return {};
  switch (aDisplayMode) {
  case cdName:
    return value->Name();
  case cdShortcut:
    return value->Shortcut();
  case cdNameShortcut:
    return QStringLiteral("%1-%2").arg(value->Name(), value->Shortcut());
  case cdShortcutName:
    return QStringLiteral("%1-%2").arg(value->Shortcut(), value->Name());
  default:
    return {};
  }
}

QString TDictionaryValues::GetUserLayerDescription(int aLevel, int aID) const
{
  const TDictionaryValue *level = GetByID(aLevel, false);
  // The layer is looked up only among the direct children of its level, so different levels can
  // use the same layer IDs.
  const TDictionaryValue *layer = level ? level->Childrens().GetByID(aID, false) : nullptr;
  return layer ? layer->Name() : QString();
}

void TDictionaryValues::FillData(std::vector<TDictionaryListEntry> *aList) const
{
  if (!aList)
    return;
  // Not clearing the target lets FillList put its "None" entry in front.
  for (const auto &value : m_items)
    aList->push_back({value->Name(), value->ID()});
}

void TDictionaryValues::FillDataTree(TItemList<TDictionaryValue> *aList) const
{
  if (!aList)
    return;
  aList->clear();
  aList->push_back({QStringLiteral("None"), nullptr});
  fillTree(*this, aList);
}

// Both sorts are stable, so values with equal keys keep their present order. Another mode does
// nothing, which means that going back to mode 0 does not restore the insertion order.
void TDictionaryValues::SortBy(int mode)
{
  if (mode == 1)
    std::stable_sort(m_items.begin(), m_items.end(), [](const auto &a, const auto &b) {
      return a->Name().compare(b->Name(), Qt::CaseInsensitive) < 0;
    });
  else if (mode == 3)
    std::stable_sort(m_items.begin(), m_items.end(),
                     [](const auto &a, const auto &b) { return a->SpecialValue < b->SpecialValue; });
}

void TDictionaryValues::Assign(const TDictionaryValues *aSource, TDictionaryValue *aParent)
{
  // The self check matters: clearing the list would destroy the values about to be copied.
  if (!aSource || aSource == this)
    return;
  m_items.clear();
  for (const auto &from : aSource->m_items) {
    auto value = std::make_unique<TDictionaryValue>(from->ID(), from->DefaultName(), from->DefaultShortcut(),
                                                    from->LanguageID, aParent);
    // The copy is reached by pointer since Add may have moved it to another position. Its own
    // Assign then brings over the translations and the children; the list's SortMode and language
    // are not taken from the source.
    TDictionaryValue *own = value.get();
    Add(std::move(value));
    own->Assign(from.get());
  }
}

void TDictionaryValues::SetLanguageID(int value)
{
  m_languageID = value;
  for (const auto &item : m_items)
    item->SetLanguageID(value);
}

// TDBDictionary ----------------------------------------------------------------------------------

TDBDictionary::TDBDictionary(int aID, const QString &aName, const QString &aPrefix,
                             std::unique_ptr<TDictionaryValues> aDictionary)
    : ID(aID), DictionaryName(aName), Prefix(aPrefix), m_dictionary(std::move(aDictionary))
{
}

void TDBDictionary::ClearData()
{
  // The list object itself stays, so a pointer from Dictionary() remains valid while pointers to
  // its values do not.
  if (m_dictionary)
    m_dictionary->Clear();
}

void TDBDictionary::FillList(std::vector<TDictionaryListEntry> *aStrings, bool aAddNone) const
{
  if (!aStrings)
    return;
  aStrings->clear();
  // Without a value list the result is empty, even when "None" was asked for.
  if (!m_dictionary)
    return;
  if (aAddNone)
    aStrings->push_back({QStringLiteral("None"), -1});
  m_dictionary->FillData(aStrings);
}

TDictionaryValue *TDBDictionary::Get(int Index) const
{
  if (!m_dictionary)
    return nullptr;
  // Checked here because the list's own Get would answer null, and null already means that there
  // is no value list.
  if (Index < 0 || Index >= m_dictionary->Count())
    throw std::out_of_range("dictionary position out of range");
  return m_dictionary->Get(Index);
}

TDictionaryValue *TDBDictionary::GetByID(int aID) const
{
  return m_dictionary ? m_dictionary->GetByID(aID, true) : nullptr;
}

QString TDBDictionary::GetValueForID(int Index) const
{
  const TDictionaryValue *value = m_dictionary ? m_dictionary->GetByID(Index, false) : nullptr;
  return value ? value->Name() : QString();
}

QString TDBDictionary::GetShortcutForID(int Index) const
{
  const TDictionaryValue *value = m_dictionary ? m_dictionary->GetByID(Index, false) : nullptr;
  return value ? value->Shortcut() : QString();
}

int TDBDictionary::GetSpecialValueForID(int Index) const
{
  const TDictionaryValue *value = m_dictionary ? m_dictionary->GetByID(Index, false) : nullptr;
  return value ? value->SpecialValue : 0;
}

QString TDBDictionary::GetValue(int aValueID, bool aShortcut) const
{
  return aShortcut ? GetShortcutForID(aValueID) : GetValueForID(aValueID);
}

int TDBDictionary::IndexInList(int aDBID) const
{
  return m_dictionary ? m_dictionary->IndexInList(aDBID) : -1;
}

void TDBDictionary::Sort()
{
  if (m_dictionary)
    m_dictionary->DefaultSort();
}

// TDBDictionaryList ------------------------------------------------------------------------------

TDBDictionary *TDBDictionaryList::Append(int aID, const QString &aName, const QString &aPrefix,
                                         std::unique_ptr<TDictionaryValues> &aDictionary)
{
  // Returning before the move is what leaves aDictionary with the caller when the ID is already
  // present.
  if (TDBDictionary *present = GetByID(aID))
    return present;
  // The mode must be set before the move empties aDictionary. Setting it does not reorder values
  // already in the list, hence the separate Sort below.
  if (aID == 21 && aDictionary)
    aDictionary->SortMode = 1;
  m_items.push_back(std::make_unique<TDBDictionary>(aID, aName, aPrefix, std::move(aDictionary)));
  TDBDictionary *added = m_items.back().get();
  if (aID == 21)
    added->Sort();
  return added;
}

TDBDictionary *TDBDictionaryList::GetByID(int aID) const
{
  for (const auto &item : m_items)
    if (item->ID == aID)
      return item.get();
  return nullptr;
}

QString TDBDictionaryList::GetValue(int aPropertyID, int aValueID, bool aShortcut) const
{
  const TDBDictionary *dictionary = GetByID(aPropertyID);
  return dictionary ? dictionary->GetValue(aValueID, aShortcut) : QString();
}

int TDBDictionaryList::GetSpecialValue(int aPropertyID, int aValueID) const
{
  const TDBDictionary *dictionary = GetByID(aPropertyID);
  return dictionary ? dictionary->GetSpecialValueForID(aValueID) : 0;
}

int TDBDictionaryList::IndexInList(int aPropertyID, int aDBID) const
{
  const TDBDictionary *dictionary = GetByID(aPropertyID);
  return dictionary ? dictionary->IndexInList(aDBID) : -1;
}

void TDBDictionaryList::SetLanguageID(int value)
{
  for (const auto &item : m_items)
    if (TDictionaryValues *values = item->Dictionary())
      values->SetLanguageID(value);
}
