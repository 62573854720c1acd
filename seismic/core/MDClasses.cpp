/*
 * Gives framework objects their identity and keeps lists of them by pointer. An object is
 * identified in text and XML by its database ID or otherwise by its GUID, and one pair of string
 * functions serves both forms. A list is itself such an object, so it can be copied, saved and
 * held in another list. Adding, removing, exchanging and moving ask DoNotify before touching the
 * vector and call SetChanged afterwards; SetItem, Clear and Extract do not ask. The ownership
 * style decides whether the list deletes its items and whether Add and Assign clone them.
 */
#include "MDClasses.h"

#include "XmlDom.h"

#include <QStringList>

#include <algorithm>

namespace
{

const QString CRLF = QStringLiteral("\r\n");

// Without caseSensitive "Abc" equals "aBC", but "é" and "É" differ. TMDCustomObject::Compare folds
// case through Qt and treats those two as equal, so the two comparisons are not interchangeable.
bool sameName(const QString &a, const QString &b, bool caseSensitive)
{
  if (caseSensitive)
    return a == b;
  // Only ASCII letters fold.
  if (a.size() != b.size())
    return false;
  for (qsizetype i = 0; i < a.size(); ++i) {
    char16_t x = a[i].unicode();
    char16_t y = b[i].unicode();
    // An upper-case ASCII letter lies 32 below its lower-case form: 'q' is 113 and becomes 81,
    // which is 'Q'.
    if (x >= u'a' && x <= u'z')
      x -= 32;
    if (y >= u'a' && y <= u'z')
      y -= 32;
    if (x != y)
      return false;
  }
  return true;
}

} // namespace

// Looks at the name alone, so objects with different IDs can compare as 0. A null object counts as
// an empty name and sorts before a named one.
int TMDCustomObject::Compare(const TMDCustomObject *aObject) const
{
  return m_name.compare(aObject ? aObject->m_name : QString(), Qt::CaseInsensitive);
}

// Source and target end up with the same ID and GUID, and nothing is registered in IDTable here,
// unlike in SetIDString. A null source changes nothing, not even the changed flag.
void TMDCustomObject::Assign(const TMDCustomObject *aData)
{
  if (!aData)
    return;
  m_id = aData->m_id;
  m_guid = aData->m_guid;
  m_name = aData->m_name;
  m_changed = true;
}

// With the default IsDBID a negative ID gives its hexadecimal form, while an ID of 5 gives the
// GUID text, or an empty string if the GUID is null.
QString TMDCustomObject::IDString() const
{
  if (HasDBID())
    return IDToHex(m_id);
  return m_guid.isNull() ? QString() : GUIDToString(m_guid);
}

void TMDCustomObject::SetIDString(const QString &value)
{
  const int32_t id = HexToID(value);
  if (id != 0) {
    m_id = id;
    // A database ID is a full identity by itself, so an earlier GUID must not remain beside it.
    m_guid = QUuid();
    return;
  }
  StringToGUID(value, m_guid);
  // Registration follows the parsing so that the table receives the object with its new GUID. The
  // table is a friend of this class and can reach m_id.
  IDTable().RegisterObject(this);
}

QString TMDCustomObject::CustomInfo() const
{
  QStringList status;
  if (Special())
    status << QStringLiteral("SPECIAL");
  if (DBRegistered())
    status << QStringLiteral("REGISTERED");
  if (HasDBID())
    status << QStringLiteral("ISDBID");
  return QStringList{
      QStringLiteral("Class  = ") + QLatin1String(ClassName()), QStringLiteral("Name   = ") + m_name,
      QStringLiteral("ID     = %1 (%2 / %3)").arg(IDString(), IDToHex(m_id), GUIDToString(m_guid)),
      QStringLiteral("Status = ") + status.join(QStringLiteral(" + "))}
      .join(CRLF);
}

QString CustomInfoOf(const TMDCustomObject *aObject)
{
  return aObject ? aObject->CustomInfo() : QStringLiteral("NULL");
}

// Wipes the node before writing, so an override has to call this first and add its own attributes
// afterwards, as the list does with Count.
void TMDCustomObject::SaveToXML(xml::Element *aNode) const
{
  aNode->clearChildren();
  // The front attribute is fetched anew on each turn because the removal alters the container
  // being read.
  while (!aNode->attributes().empty())
    aNode->removeAttributes(aNode->attributes().front().name());
  const QString id = IDString();
  if (!id.isEmpty())
    aNode->setAttribute(QStringLiteral("ID"), id);
  if (!m_name.isEmpty())
    aNode->setAttribute(QStringLiteral("Name"), m_name);
}

// Goes through SetIDString, so loading an ID that is not a non-zero hexadecimal number also
// registers the object in IDTable.
void TMDCustomObject::LoadFromXML(const xml::Element *aNode)
{
  SetIDString(aNode->attribute(u"ID"));
  m_name = aNode->attribute(u"Name");
}

TMDCustomObjects::TMDCustomObjects(TOwnStyle aOwnsStyle, bool allowIDDuplicates)
    : m_ownStyle(aOwnsStyle), m_idDuplicates(allowIDDuplicates)
{
}

TMDCustomObjects::~TMDCustomObjects()
{
  for (TMDCustomObject *item : m_items)
    release(item);
}

// ownFull and ownCopy both delete the item; ownNone leaves it to its owner. A null slot needs no
// test, since deleting null does nothing.
void TMDCustomObjects::release(TMDCustomObject *item) const
{
  if (OwnsItems())
    delete item;
}

// Builds the message from the bad index, the list's own description and, where the caller has one,
// the item that was to be placed.
void TMDCustomObjects::indexError(int index, const TMDCustomObject *item) const
{
  QStringList lines{QStringLiteral("Measurements Data Index out of bounds (%1)").arg(index),
                    QStringLiteral("for:"), CustomInfo()};
  if (item)
    lines << QStringLiteral("Item:") << CustomInfoOf(item);
  throw EMDIndexError(lines.join(CRLF));
}

void TMDCustomObjects::checkIndex(int index) const
{
  if (index < 0 || index >= Count())
    indexError(index);
}

// Null gives a fixed -1 here, where the base class would compare the list's name with an empty
// one.
int TMDCustomObjects::Compare(const TMDCustomObject *aObject) const
{
  return aObject ? TMDCustomObject::Compare(aObject) : -1;
}

// NewList picks the class and Assign fills it, so a derived list overrides NewList to be copied as
// its own type. The caller owns the result.
TMDCustomObject *TMDCustomObjects::CopyObject() const
{
  TMDCustomObjects *copy = NewList();
  copy->Assign(this);
  return copy;
}

void TMDCustomObjects::Assign(const TMDCustomObject *aData)
{
  TMDCustomObject::Assign(aData);
  const auto *list = dynamic_cast<const TMDCustomObjects *>(aData);
  // A source that is not a list passes on its identity and name alone. Self-assignment must stop
  // here, because Clear would release the very items about to be copied.
  if (!list || list == this)
    return;
  BeginUpdate();
  // Clear has to run before m_ownStyle changes: the old items are released under the rule they
  // were stored by, and the new style then decides between cloning and sharing.
  Clear();
  m_ownStyle = list->m_ownStyle;
  m_idDuplicates = list->m_idDuplicates;
  m_items.reserve(list->m_items.size());
  for (TMDCustomObject *item : list->m_items)
    m_items.push_back(OwnsItems() ? item->CopyObject() : item);
  EndUpdate();
}

void TMDCustomObjects::SaveToXML(xml::Element *aNode) const
{
  TMDCustomObject::SaveToXML(aNode);
  aNode->setAttribute(QStringLiteral("Count"), QString::number(Count()));
}

// Returns true to allow the change. The check for a repeated ID comes before OnNotify, so a
// handler cannot admit a duplicate that the list forbids. With no handler, or with callEvent
// false, the remaining changes pass.
bool TMDCustomObjects::DoNotify(TMDCustomObject *aData, int aIndex, TMDItemsNotification action,
                                bool callEvent)
{
  if (action == minAdd && !m_idDuplicates && aData && IsID(aData->ID()))
    return false;
  if (action == minAddClass && !m_idDuplicates)
    return false;
  return callEvent && OnNotify ? OnNotify(aData, aIndex, action) : true;
}

void TMDCustomObjects::SetIDDuplicates(bool value)
{
  if (value == m_idDuplicates)
    return;
  m_idDuplicates = value;
  if (value)
    return;
  BeginUpdate();
  for (int i = 0; i + 1 < Count(); ++i) {
    int j = i + 1;
    // After a removal j stays, because the next item has moved into its place. For IDs 7, 3, 7, 7
    // and i = 0, j passes 3, then removes twice at position 2, leaving 7, 3.
    while (j < Count()) {
      if (m_items[size_t(j)]->ID() != m_items[size_t(i)]->ID()) {
        ++j;
        continue;
      }
      if (!Remove(j)) {
        const QString message =
            QStringList{QStringLiteral("Unable to remove duplicated ID Object:"),
                        m_items[size_t(i)]->CustomInfo(), QStringLiteral("Index = %1").arg(j),
                        QStringLiteral("from:"), CustomInfo()}
                .join(CRLF);
        // The throw skips the EndUpdate at the end of the method, so the update opened above is
        // closed here.
        EndUpdate();
        throw EMDError(message);
      }
    }
  }
  EndUpdate();
}

TMDCustomObject *TMDCustomObjects::GetItem(int index) const
{
  checkIndex(index);
  return m_items[size_t(index)];
}

void TMDCustomObjects::SetItem(int index, TMDCustomObject *aData)
{
  if (index < 0 || index >= Count())
    indexError(index, aData);
  TMDCustomObject *&slot = m_items[size_t(index)];
  // Without this return, setting the same pointer again would delete the item that stays in the
  // slot.
  if (slot == aData)
    return;
  release(slot);
  slot = aData;
  SetChanged(true);
}

// Under ownCopy the list keeps a clone and the caller still owns aData; under ownFull the list
// takes over the pointer itself. The handler is told the position the item would get, and a
// refusal returns -1.
int TMDCustomObjects::Add(TMDCustomObject *aData)
{
  if (!DoNotify(aData, Count(), minAdd, true))
    return -1;
  m_items.push_back(m_ownStyle == ownCopy && aData ? aData->CopyObject() : aData);
  SetChanged(true);
  return Count() - 1;
}

int TMDCustomObjects::AddList(const TMDCustomObjects *aList)
{
  if (!aList)
    return 0;
  BeginUpdate();
  int accepted = 0;
  for (TMDCustomObject *item : aList->m_items)
    if (Add(item) >= 0)
      ++accepted;
  // When nothing was accepted the counter is lowered directly, so the work EndUpdate does is not
  // started for an unchanged list.
  if (accepted > 0)
    EndUpdate();
  else
    m_updateCount = std::max(0, m_updateCount - 1);
  return accepted;
}

// Hands the item over without deleting it, even in an owning list, so the caller becomes
// responsible for it. ExtractObject adds the question to DoNotify and the changed flag.
TMDCustomObject *TMDCustomObjects::Extract(int index)
{
  checkIndex(index);
  TMDCustomObject *item = m_items[size_t(index)];
  m_items.erase(m_items.begin() + index);
  return item;
}

int TMDCustomObjects::ExtractObject(TMDCustomObject *aData)
{
  const int i = IndexOf(aData);
  if (i < 0 || !DoNotify(aData, i, minExtract, true))
    return -1;
  Extract(i);
  SetChanged(true);
  return i;
}

bool TMDCustomObjects::Remove(int index)
{
  checkIndex(index);
  TMDCustomObject *item = m_items[size_t(index)];
  if (!DoNotify(item, index, minDelete, true))
    return false;
  // The pointer leaves the vector before the item is deleted, so the list does not hold a dangling
  // entry during the destructor.
  m_items.erase(m_items.begin() + index);
  release(item);
  SetChanged(true);
  return true;
}

// Returns the position where the item was found, also when DoNotify kept it there; -1 means it was
// not in the list.
int TMDCustomObjects::Remove(TMDCustomObject *aData)
{
  const int i = IndexOf(aData);
  if (i >= 0)
    Remove(i);
  return i;
}

bool TMDCustomObjects::Exchange(int indexFrom, int indexTo)
{
  checkIndex(indexFrom);
  checkIndex(indexTo);
  if (!DoNotify(m_items[size_t(indexFrom)], indexTo, minExchange, true))
    return false;
  std::swap(m_items[size_t(indexFrom)], m_items[size_t(indexTo)]);
  SetChanged(true);
  return true;
}

bool TMDCustomObjects::Move(int curIndex, int newIndex)
{
  checkIndex(curIndex);
  TMDCustomObject *item = m_items[size_t(curIndex)];
  if (newIndex < 0)
    indexError(newIndex, item);
  // A target past the end means the last place. The index counts after the erase: moving 0 to 2 in
  // A B C D first leaves B C D and then gives B C A D, so A ends at 2.
  newIndex = std::min(newIndex, Count() - 1);
  if (!DoNotify(item, newIndex, minMove, true))
    return false;
  m_items.erase(m_items.begin() + curIndex);
  m_items.insert(m_items.begin() + newIndex, item);
  SetChanged(true);
  return true;
}

bool TMDCustomObjects::Move(TMDCustomObject *aData, int newIndex)
{
  const int i = IndexOf(aData);
  return i >= 0 && Move(i, newIndex);
}

void TMDCustomObjects::Clear()
{
  for (TMDCustomObject *item : m_items)
    release(item);
  m_items.clear();
  SetChanged(true);
}

// Compares pointers, not IDs. In an ownCopy list the object passed to Add is therefore not found;
// its clone is.
int TMDCustomObjects::IndexOf(const TMDCustomObject *aData) const
{
  const auto it = std::find(m_items.begin(), m_items.end(), aData);
  return it == m_items.end() ? -1 : int(it - m_items.begin());
}

int TMDCustomObjects::IndexOfID(int32_t aID) const
{
  for (size_t i = 0; i < m_items.size(); ++i)
    if (m_items[i] && m_items[i]->ID() == aID)
      return int(i);
  return -1;
}

int TMDCustomObjects::CountOfID(int32_t aID) const
{
  return int(std::count_if(m_items.begin(), m_items.end(), [aID](auto *o) { return o && o->ID() == aID; }));
}

int TMDCustomObjects::IndexOfGUID(const QUuid &aGUID) const
{
  for (size_t i = 0; i < m_items.size(); ++i)
    if (m_items[i] && m_items[i]->GUID() == aGUID)
      return int(i);
  return -1;
}

int TMDCustomObjects::CountOfGUID(const QUuid &aGUID) const
{
  return int(std::count_if(m_items.begin(), m_items.end(), [&](auto *o) { return o && o->GUID() == aGUID; }));
}

TMDCustomObject *TMDCustomObjects::GetItemID(int32_t aID) const
{
  const int i = IndexOfID(aID);
  return i < 0 ? nullptr : m_items[size_t(i)];
}

TMDCustomObject *TMDCustomObjects::GetItemGUID(const QUuid &aGUID) const
{
  const int i = IndexOfGUID(aGUID);
  return i < 0 ? nullptr : m_items[size_t(i)];
}

TMDCustomObject *TMDCustomObjects::GetItemIDString(const QString &aIDString) const
{
  const int32_t id = HexToID(aIDString);
  if (id != 0)
    return GetItemID(id);
  QUuid g;
  // A null GUID is refused because it would match the first item without a GUID, such as one that
  // has a database ID.
  if (!StringToGUID(aIDString, g) || g.isNull())
    return nullptr;
  return GetItemGUID(g);
}

TMDCustomObject *TMDCustomObjects::NamedItem(const QString &aName, bool caseSensitive) const
{
  for (TMDCustomObject *o : m_items)
    if (o && sameName(o->Name(), aName, caseSensitive))
      return o;
  return nullptr;
}

// Items whose ID equals notIncluded are passed over, so an object can test whether a name is taken
// without finding itself.
int TMDCustomObjects::IndexOfName(const QString &aName, int32_t notIncluded, bool caseSensitive) const
{
  for (size_t i = 0; i < m_items.size(); ++i)
    if (m_items[i] && m_items[i]->ID() != notIncluded && sameName(m_items[i]->Name(), aName, caseSensitive))
      return int(i);
  return -1;
}

int TMDCustomObjects::CountOfName(const QString &aName, bool caseSensitive) const
{
  return int(std::count_if(m_items.begin(), m_items.end(),
                           [&](auto *o) { return o && sameName(o->Name(), aName, caseSensitive); }));
}

int TMDCustomObjects::RemoveID(int32_t aID)
{
  const int i = IndexOfID(aID);
  if (i >= 0)
    Remove(i);
  return i;
}

int TMDCustomObjects::RemoveGUID(const QUuid &aGUID)
{
  const int i = IndexOfGUID(aGUID);
  if (i >= 0)
    Remove(i);
  return i;
}

int TMDCustomObjects::RemoveName(const QString &aName, bool caseSensitive)
{
  const int i = IndexOfName(aName, 0, caseSensitive);
  if (i >= 0)
    Remove(i);
  return i;
}

int TMDCustomObjects::removeAllMatching(const std::function<bool(const TMDCustomObject *)> &match,
                                        int &occurances)
{
  int removed = 0;
  // Going from the end keeps the positions still to be visited in place when an item is erased.
  // Matches are added to occurances, whose starting value is the caller's, while the return value
  // leaves out those that DoNotify kept.
  for (int i = Count() - 1; i >= 0; --i) {
    if (!m_items[size_t(i)] || !match(m_items[size_t(i)]))
      continue;
    ++occurances;
    if (Remove(i))
      ++removed;
  }
  return removed;
}

int TMDCustomObjects::RemoveID(int32_t aID, int &occurances)
{
  return removeAllMatching([aID](const TMDCustomObject *o) { return o->ID() == aID; }, occurances);
}

int TMDCustomObjects::RemoveGUID(const QUuid &aGUID, int &occurances)
{
  return removeAllMatching([&](const TMDCustomObject *o) { return o->GUID() == aGUID; }, occurances);
}

int TMDCustomObjects::RemoveName(const QString &aName, int &occurances, bool caseSensitive)
{
  return removeAllMatching(
      [&](const TMDCustomObject *o) { return sameName(o->Name(), aName, caseSensitive); }, occurances);
}
