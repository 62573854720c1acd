#pragma once
// Identities of the calculation framework's objects. A negative ID is a database ID and names the
// thing alone; every other object is known by its GUID, for which a global table hands out a compact
// run-time ID counting down from the largest 32-bit integer.
#include <QString>
#include <QUuid>

#include <cstdint>
#include <functional>
#include <vector>

class TMDCustomObject;
namespace xml
{
class Element;
}

bool IsSpecialID(int32_t aID);
bool IsPlainID(int32_t aID);
int32_t PlainID(int32_t aID);
bool IsEqualGUID(const QUuid &a, const QUuid &b);
bool IsNullGUID(const QUuid &g);

// Eight upper-case hexadecimal digits, the two's complement for a negative ID: -16 gives "FFFFFFF0".
QString IDToHex(int32_t aID);
// The reverse; 0 for a text that is no hexadecimal number of at most eight digits.
int32_t HexToID(const QString &text);
// The registry form: 38 characters, braces included, upper case.
QString GUIDToString(const QUuid &g);
// False (and g null) for a text that is not in the registry form.
bool StringToGUID(const QString &text, QUuid &g);

class TGlobalIDTable
{
public:
  static constexpr int32_t FirstID = 2147483647;

  int Count() const { return int(m_table.size()); }
  void Clear() { m_table.clear(); }
  int IndexOfGUID(const QUuid &aGUID) const;
  int RegisterObject();
  // A null GUID is replaced by a new one first, written back to the caller.
  int RegisterObject(QUuid &aGUID);
  // Gives the object the ID of its GUID; a null GUID of the object is replaced by a new one.
  void RegisterObject(TMDCustomObject *aObject);
  bool IsID(int32_t aID) const { return int64_t(aID) > int64_t(FirstID) - Count(); }
  bool IsID(const QUuid &aGUID) const { return IndexOfGUID(aGUID) >= 0; }
  // -2147483648 for an unregistered GUID.
  int32_t GetID(const QUuid &aGUID) const;
  // The null GUID for an ID outside the range handed out.
  QUuid GetGUID(int32_t aID) const;

private:
  std::vector<QUuid> m_table;
};

// The five tables of a run; creating a new list of managers restarts all of them.
TGlobalIDTable &MDObjectsIDTable();
TGlobalIDTable &MDGroupsIDTable();
TGlobalIDTable &MDBlocksIDTable();
TGlobalIDTable &MDVariablesIDTable();
TGlobalIDTable &MDCommonIDTable();
void ClearMDIDTables();

struct TLocalIDTableElement {
  int32_t ID = 0;
  QUuid GUID;
  bool operator==(const TLocalIDTableElement &) const = default;
};

using TIsDBID = std::function<bool(int32_t aID)>;

// A small set of references to objects: by ID where that is a database ID, by GUID otherwise.
class TLocalIDTable
{
public:
  TLocalIDTable();

  int Count() const { return int(m_table.size()); }
  const TLocalIDTableElement &operator[](int index) const { return m_table[size_t(index)]; }
  TIsDBID IsDBID;
  static bool DefaultIsDBID(int32_t aID) { return aID < 0; }

  void Clear() { m_table.clear(); }
  // Copies the elements, not IsDBID.
  void Assign(const TLocalIDTable &aTable) { m_table = aTable.m_table; }
  int IndexOfID(int32_t aID) const;
  int IndexOfGUID(const QUuid &aGUID) const;
  int32_t GetID(const QUuid &aGUID) const;
  QUuid GetGUID(int32_t aID) const;
  QString GetIDString(int index) const;
  int RegisterObject(int32_t aID, const QUuid &aGUID);
  int RegisterObject(const TMDCustomObject *aObject);
  void Delete(int index);
  bool DeleteObject(int32_t aID, const QUuid &aGUID);
  bool DeleteObject(int32_t aID);
  bool DeleteObject(const QUuid &aGUID);
  bool DeleteObject(const TMDCustomObject *aObject);
  bool IsID(int32_t aID) const { return IndexOfID(aID) >= 0; }
  bool IsID(const QUuid &aGUID) const { return IndexOfGUID(aGUID) >= 0; }
  bool IsID(const TMDCustomObject *aObject) const;

  void SaveToXML(xml::Element *aParentNode) const;
  void LoadFromXML(const xml::Element *aParentNode);
  void SaveIDStringsToXML(xml::Element *aNode) const;
  void LoadIDStringsFromXML(const xml::Element *aNode);

private:
  int find(int32_t aID, const QUuid &aGUID) const;
  std::vector<TLocalIDTableElement> m_table;
};
