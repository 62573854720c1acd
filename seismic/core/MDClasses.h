#pragma once
// The identified object of the calculation framework (ID, GUID and name, with their text and XML
// forms) and the list of such objects, with a veto hook on every change of the list.
#include "ComponentErrors.h"
#include "MDIDs.h"
#include "UpdateObjects.h"

#include <QString>
#include <QUuid>

#include <cstdint>
#include <functional>
#include <vector>

namespace xml
{
class Element;
}

// A position outside a list of the framework's objects.
class EMDIndexError : public EPelorError
{
public:
  using EPelorError::EPelorError;
};

// Any other fault of the framework's objects.
class EMDError : public EPelorError
{
public:
  using EPelorError::EPelorError;
};

class TMDCustomObject : public TUpdateRefreshEChangeEObject
{
public:
  TMDCustomObject() = default;
  TMDCustomObject(const TMDCustomObject &) = delete;
  TMDCustomObject &operator=(const TMDCustomObject &) = delete;

  int32_t ID() const { return m_id; }
  const QUuid &GUID() const { return m_guid; }
  const QString &Name() const { return m_name; }
  void SetNewName(const QString &aNewName) { m_name = aNewName; }

  virtual const char *ClassName() const { return "TMDCustomObject"; }
  virtual bool IsDBID(int32_t aID) const { return aID < 0; }
  virtual int Compare(const TMDCustomObject *aObject) const;
  virtual TMDCustomObject *CopyObject() const = 0;
  virtual void Assign(const TMDCustomObject *aData);
  virtual void SaveToXML(xml::Element *aNode) const;
  virtual void LoadFromXML(const xml::Element *aNode);
  virtual TGlobalIDTable &IDTable() const { return MDCommonIDTable(); }

  bool HasDBID() const { return IsDBID(m_id); }
  QString IDString() const;
  // A non-zero hexadecimal number becomes a database ID; anything else is read as a GUID (a new one
  // when it is none) and registered in IDTable.
  void SetIDString(const QString &value);
  bool Special() const { return IsSpecialID(m_id); }
  // True when the ID did not come from IDTable.
  bool DBRegistered() const { return !IDTable().IsID(m_id); }
  QString CustomInfo() const;

protected:
  void SetIdentity(int32_t aID, const QUuid &aGUID)
  {
    m_id = aID;
    m_guid = aGUID;
  }

private:
  friend class TGlobalIDTable;
  int32_t m_id = 0;
  QUuid m_guid;
  QString m_name;
};

// Lines of CustomInfo; "NULL" for no object.
QString CustomInfoOf(const TMDCustomObject *aObject);

enum TOwnStyle { ownFull, ownCopy, ownNone };
enum TMDItemsNotification { minAdd, minAddClass, minExtract, minDelete, minExchange, minMove };
// False vetoes the change.
using TMDObjectsNotify = std::function<bool(TMDCustomObject *aData, int aIndex, TMDItemsNotification action)>;

class TMDCustomObjects : public TMDCustomObject
{
public:
  TMDCustomObjects(TOwnStyle aOwnsStyle, bool allowIDDuplicates);
  ~TMDCustomObjects() override;

  const char *ClassName() const override { return "TMDCustomObjects"; }
  int Compare(const TMDCustomObject *aObject) const override;
  TMDCustomObject *CopyObject() const override;
  void Assign(const TMDCustomObject *aData) override;
  void SaveToXML(xml::Element *aNode) const override;
  void LoadFromXML(const xml::Element *aNode) override { TMDCustomObject::LoadFromXML(aNode); }

  TOwnStyle OwnStyle() const { return m_ownStyle; }
  bool OwnsItems() const { return m_ownStyle != ownNone; }
  bool IDDuplicates() const { return m_idDuplicates; }
  // Switching to False removes the later items of every repeated ID.
  void SetIDDuplicates(bool value);
  TMDObjectsNotify OnNotify;

  int Count() const { return int(m_items.size()); }
  bool Empty() const { return m_items.empty(); }
  TMDCustomObject *GetItem(int index) const;
  TMDCustomObject *operator[](int index) const { return GetItem(index); }
  void SetItem(int index, TMDCustomObject *aData);

  int Add(TMDCustomObject *aData);
  int AddList(const TMDCustomObjects *aList);
  TMDCustomObject *Extract(int index);
  int ExtractObject(TMDCustomObject *aData);
  bool Remove(int index);
  int Remove(TMDCustomObject *aData);
  bool Exchange(int indexFrom, int indexTo);
  bool Move(int curIndex, int newIndex);
  bool Move(TMDCustomObject *aData, int newIndex);
  void Clear();

  bool IsObject(const TMDCustomObject *aData) const { return IndexOf(aData) >= 0; }
  int IndexOf(const TMDCustomObject *aData) const;
  bool IsID(int32_t aID) const { return IndexOfID(aID) >= 0; }
  int IndexOfID(int32_t aID) const;
  int CountOfID(int32_t aID) const;
  bool IsGUID(const QUuid &aGUID) const { return IndexOfGUID(aGUID) >= 0; }
  int IndexOfGUID(const QUuid &aGUID) const;
  int CountOfGUID(const QUuid &aGUID) const;
  TMDCustomObject *GetItemID(int32_t aID) const;
  TMDCustomObject *GetItemGUID(const QUuid &aGUID) const;
  TMDCustomObject *GetItemIDString(const QString &aIDString) const;
  TMDCustomObject *NamedItem(const QString &aName, bool caseSensitive) const;
  bool IsName(const QString &aName, int32_t notIncluded, bool caseSensitive) const
  {
    return IndexOfName(aName, notIncluded, caseSensitive) >= 0;
  }
  int IndexOfName(const QString &aName, int32_t notIncluded, bool caseSensitive) const;
  int CountOfName(const QString &aName, bool caseSensitive) const;

  int RemoveID(int32_t aID);
  int RemoveGUID(const QUuid &aGUID);
  int RemoveName(const QString &aName, bool caseSensitive);
  int RemoveID(int32_t aID, int &occurances);
  int RemoveGUID(const QUuid &aGUID, int &occurances);
  int RemoveName(const QString &aName, int &occurances, bool caseSensitive);

protected:
  // A list keeps its flag and events to itself: its refresh and change do nothing.
  void DoRefresh() override {}
  void DoChange() override {}
  virtual bool DoNotify(TMDCustomObject *aData, int aIndex, TMDItemsNotification action, bool callEvent);
  // A new empty list of the same class for CopyObject.
  virtual TMDCustomObjects *NewList() const { return new TMDCustomObjects(m_ownStyle, m_idDuplicates); }

private:
  [[noreturn]] void indexError(int index, const TMDCustomObject *item = nullptr) const;
  void checkIndex(int index) const;
  void release(TMDCustomObject *item) const;
  int removeAllMatching(const std::function<bool(const TMDCustomObject *)> &match, int &occurances);

  TOwnStyle m_ownStyle;
  bool m_idDuplicates;
  std::vector<TMDCustomObject *> m_items;
};
