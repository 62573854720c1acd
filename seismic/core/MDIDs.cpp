/*
 * Converts identities between numbers, GUIDs and text, and keeps the tables that map one to the
 * other. A global table derives an ID from the position of a GUID in a growing list, so an entry
 * stays where it is until the whole table is cleared. The local table holds pairs of ID and GUID,
 * and its IsDBID test decides which half a look-up by both compares. It has two XML forms: one
 * writes the halves as separate attributes, the other a single ID text that reading tries as
 * hexadecimal first and as a GUID second.
 */
#include "MDIDs.h"

#include "MDClasses.h"
#include "XmlDom.h"

namespace
{

// Tag names are matched without regard to case on reading, while writing uses one fixed spelling.
bool sameName(const QString &a, const char *b)
{
  return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

} // namespace

bool IsSpecialID(int32_t aID)
{
  return aID < 0;
}

bool IsPlainID(int32_t aID)
{
  return (aID & 0xF) == 0;
}

// The mask is applied to the unsigned pattern, so negative IDs keep their sign bit: -1 is FFFFFFFF
// and becomes FFFFFFF0, which is -16.
int32_t PlainID(int32_t aID)
{
  return int32_t(uint32_t(aID) & ~uint32_t(0xF));
}

bool IsEqualGUID(const QUuid &a, const QUuid &b)
{
  return a == b;
}

bool IsNullGUID(const QUuid &g)
{
  return g.isNull();
}

QString IDToHex(int32_t aID)
{
  return QString::number(uint32_t(aID), 16).toUpper().rightJustified(8, u'0');
}

int32_t HexToID(const QString &text)
{
  // Eight digits fill exactly 32 bits, so the multiplication below cannot push a digit out.
  if (text.isEmpty() || text.size() > 8)
    return 0;
  uint32_t value = 0;
  for (QChar c : text) {
    const int digit = c.isDigit()                ? c.digitValue()
                      : (c >= u'a' && c <= u'f') ? c.unicode() - u'a' + 10
                      : (c >= u'A' && c <= u'F') ? c.unicode() - u'A' + 10
                                                 : -1;
    // isDigit also accepts the decimal digits of other scripts, so the code is limited to ASCII as
    // well.
    if (digit < 0 || c.unicode() > 127)
      return 0;
    value = value * 16 + uint32_t(digit);
  }
  return int32_t(value);
}

QString GUIDToString(const QUuid &g)
{
  return g.toString(QUuid::WithBraces).toUpper();
}

bool StringToGUID(const QString &text, QUuid &g)
{
  g = QUuid();
  // The length is tested first because front and back need a text that is not empty.
  if (text.size() != 38 || text.front() != u'{' || text.back() != u'}')
    return false;
  const QUuid parsed = QUuid::fromString(text);
  // fromString answers null for bad text; the null GUID's own text is the only null that is sound.
  if (parsed.isNull() && text != u"{00000000-0000-0000-0000-000000000000}")
    return false;
  g = parsed;
  return true;
}

int TGlobalIDTable::IndexOfGUID(const QUuid &aGUID) const
{
  for (size_t i = 0; i < m_table.size(); ++i)
    if (m_table[i] == aGUID)
      return int(i);
  return -1;
}

int TGlobalIDTable::RegisterObject()
{
  // The new GUID is not handed back; a caller that needs it asks GetGUID with the returned ID.
  QUuid g;
  return RegisterObject(g);
}

// The first GUID of an empty table gets 2147483647, the second 2147483646. A GUID that is already
// there answers its old ID and adds nothing, so registering twice is harmless.
int TGlobalIDTable::RegisterObject(QUuid &aGUID)
{
  if (!aGUID.isNull()) {
    const int index = IndexOfGUID(aGUID);
    if (index >= 0)
      return FirstID - index;
  } else {
    aGUID = QUuid::createUuid();
  }
  m_table.push_back(aGUID);
  return FirstID - (Count() - 1);
}

void TGlobalIDTable::RegisterObject(TMDCustomObject *aObject)
{
  if (!aObject)
    return;
  // The object's former ID is overwritten whatever it was; only the GUID decides the new one.
  QUuid g = aObject->m_guid;
  aObject->m_id = RegisterObject(g);
  aObject->m_guid = g;
}

int32_t TGlobalIDTable::GetID(const QUuid &aGUID) const
{
  // An absent GUID answers the lowest integer: in 64 bits so that the "position -1" does not overflow.
  const int64_t id = int64_t(FirstID) - IndexOfGUID(aGUID);
  return id > FirstID ? INT32_MIN : int32_t(id);
}

QUuid TGlobalIDTable::GetGUID(int32_t aID) const
{
  // In 64 bits a negative ID cannot overflow: -16 gives position 2147483663, which is past the end
  // and answers the null GUID.
  const int64_t position = int64_t(FirstID) - aID;
  if (position < 0 || position >= Count())
    return QUuid();
  return m_table[size_t(position)];
}

// The table is built at the first call, so it is ready even while other globals are being
// initialised. The four below work alike.
TGlobalIDTable &MDObjectsIDTable()
{
  static TGlobalIDTable table;
  return table;
}

TGlobalIDTable &MDGroupsIDTable()
{
  static TGlobalIDTable table;
  return table;
}

TGlobalIDTable &MDBlocksIDTable()
{
  static TGlobalIDTable table;
  return table;
}

TGlobalIDTable &MDVariablesIDTable()
{
  static TGlobalIDTable table;
  return table;
}

TGlobalIDTable &MDCommonIDTable()
{
  static TGlobalIDTable table;
  return table;
}

// IDs handed out earlier lose their meaning here, as the next GUID registered in each table gets
// 2147483647 again.
void ClearMDIDTables()
{
  MDObjectsIDTable().Clear();
  MDGroupsIDTable().Clear();
  MDBlocksIDTable().Clear();
  MDVariablesIDTable().Clear();
  MDCommonIDTable().Clear();
}

TLocalIDTable::TLocalIDTable() : IsDBID(&TLocalIDTable::DefaultIsDBID) {}

int TLocalIDTable::IndexOfID(int32_t aID) const
{
  for (size_t i = 0; i < m_table.size(); ++i)
    if (m_table[i].ID == aID)
      return int(i);
  return -1;
}

int TLocalIDTable::IndexOfGUID(const QUuid &aGUID) const
{
  for (size_t i = 0; i < m_table.size(); ++i)
    if (m_table[i].GUID == aGUID)
      return int(i);
  return -1;
}

int32_t TLocalIDTable::GetID(const QUuid &aGUID) const
{
  const int i = IndexOfGUID(aGUID);
  return i < 0 ? 0 : m_table[size_t(i)].ID;
}

QUuid TLocalIDTable::GetGUID(int32_t aID) const
{
  const int i = IndexOfID(aID);
  return i < 0 ? QUuid() : m_table[size_t(i)].GUID;
}

QString TLocalIDTable::GetIDString(int index) const
{
  // Unlike operator[], at() throws for an index out of range.
  const TLocalIDTableElement &e = m_table.at(size_t(index));
  return IsDBID(e.ID) ? IDToHex(e.ID) : GUIDToString(e.GUID);
}

// With the default test, -16 is found by ID whatever the GUID, while 5 is found by GUID even when
// the stored ID differs.
int TLocalIDTable::find(int32_t aID, const QUuid &aGUID) const
{
  return IsDBID(aID) ? IndexOfID(aID) : IndexOfGUID(aGUID);
}

int TLocalIDTable::RegisterObject(int32_t aID, const QUuid &aGUID)
{
  const int i = find(aID, aGUID);
  if (i >= 0)
    return i;
  m_table.push_back({aID, aGUID});
  return Count() - 1;
}

int TLocalIDTable::RegisterObject(const TMDCustomObject *aObject)
{
  return aObject ? RegisterObject(aObject->ID(), aObject->GUID()) : -1;
}

void TLocalIDTable::Delete(int index)
{
  // The range test lets the DeleteObject overloads pass on the -1 of a failed search. Later
  // elements move down one place.
  if (index >= 0 && index < Count())
    m_table.erase(m_table.begin() + index);
}

bool TLocalIDTable::DeleteObject(int32_t aID, const QUuid &aGUID)
{
  const int i = find(aID, aGUID);
  Delete(i);
  return i >= 0;
}

// Compares the ID without asking IsDBID, and removes the first match.
bool TLocalIDTable::DeleteObject(int32_t aID)
{
  const int i = IndexOfID(aID);
  Delete(i);
  return i >= 0;
}

bool TLocalIDTable::DeleteObject(const QUuid &aGUID)
{
  const int i = IndexOfGUID(aGUID);
  Delete(i);
  return i >= 0;
}

bool TLocalIDTable::DeleteObject(const TMDCustomObject *aObject)
{
  return aObject && DeleteObject(aObject->ID(), aObject->GUID());
}

bool TLocalIDTable::IsID(const TMDCustomObject *aObject) const
{
  return aObject && find(aObject->ID(), aObject->GUID()) >= 0;
}

void TLocalIDTable::SaveToXML(xml::Element *aParentNode) const
{
  xml::Element *table = aParentNode->addChild(QStringLiteral("GUID_Table"));
  table->setAttribute(QStringLiteral("Count"), QString::number(Count()));
  for (const TLocalIDTableElement &e : m_table) {
    xml::Element *object = table->addChild(QStringLiteral("Object"));
    if (e.ID != 0)
      object->setAttribute(QStringLiteral("ID"), IDToHex(e.ID));
    if (!e.GUID.isNull())
      object->setAttribute(QStringLiteral("GUID"), GUIDToString(e.GUID));
  }
}

void TLocalIDTable::LoadFromXML(const xml::Element *aParentNode)
{
  // Cleared before the node is looked at, so a missing node or table leaves an empty list, not the
  // old one.
  Clear();
  if (!aParentNode)
    return;
  const xml::Element *table = nullptr;
  for (const xml::Element *child : aParentNode->allChildren())
    if (sameName(child->name(), "GUID_Table")) {
      table = child;
      break;
    }
  if (!table)
    return;
  for (const xml::Element *object : table->allChildren()) {
    if (!sameName(object->name(), "Object"))
      continue;
    TLocalIDTableElement e;
    e.ID = HexToID(object->attribute(u"ID"));
    // An entry with a malformed GUID is dropped whole, even when its ID is good; one without the
    // attribute is kept.
    if (const xml::Attribute *guid = object->findAttribute(u"GUID"))
      if (!StringToGUID(guid->value(), e.GUID))
        continue;
    m_table.push_back(e);
  }
}

// Writes into the given node itself, with no table element between. An element with neither a
// database ID nor a GUID still gets an Object, but without an ID.
void TLocalIDTable::SaveIDStringsToXML(xml::Element *aNode) const
{
  aNode->setAttribute(QStringLiteral("Count"), QString::number(Count()));
  for (const TLocalIDTableElement &e : m_table) {
    xml::Element *object = aNode->addChild(QStringLiteral("Object"));
    if (IsDBID(e.ID))
      object->setAttribute(QStringLiteral("ID"), IDToHex(e.ID));
    else if (!e.GUID.isNull())
      object->setAttribute(QStringLiteral("ID"), GUIDToString(e.GUID));
  }
}

void TLocalIDTable::LoadIDStringsFromXML(const xml::Element *aNode)
{
  Clear();
  if (!aNode)
    return;
  for (const xml::Element *object : aNode->allChildren()) {
    if (!sameName(object->name(), "Object"))
      continue;
    const QString text = object->attribute(u"ID");
    TLocalIDTableElement e;
    e.ID = HexToID(text);
    // A GUID text has 38 characters, so HexToID answers 0 for it and the GUID form is tried.
    // "00000000" fits neither reading and is skipped.
    if (e.ID == 0 && !StringToGUID(text, e.GUID))
      continue;
    m_table.push_back(e);
  }
}
