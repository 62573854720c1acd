#pragma once
// Sieve sets (named series of mesh sizes a laboratory sieves with) and the built-in dynamic probing
// test types with their equipment data.
#include "DatabaseHeaders.h"
#include "DictionaryValues.h"
#include "HeaderDictionaries.h" // TDictionaryListEntry

#include <QString>
#include <array>
#include <memory>
#include <vector>

class TSieveSize : public TBasicDictionaryValue
{
public:
  // ID -1, language -1, no texts, size NaN, favourite.
  TSieveSize();
  TSieveSize(int aID, const QString &aName, const QString &aShortcut, double aSize, int aLanguageID,
             bool aFavorite);

  bool Favorite = true;
  double SieveSize; // mesh size in millimetres
};

// The sieves of one set, largest mesh first (as loaded). Navigation runs against list order:
// First is the smallest mesh, Next the next larger one.
class TSieveSet
{
public:
  TSieveSet(int aID, const QString &aName, const QString &aShortcut, int aLanguageID);

  int Count() const { return int(m_items.size()); }
  TSieveSize *Get(int index) const;
  TSieveSize *Append(std::unique_ptr<TSieveSize> sieve);
  void Clear() { m_items.clear(); }

  TSieveSize *GetSizeByID(int aSizeID) const;
  int IndexOfID(int aSizeID) const;
  TSieveSize *First() const;
  TSieveSize *Last() const;
  // Null at the end of the walk or for a sieve that is not in the set.
  TSieveSize *Next(const TSieveSize *aNextTo) const;
  TSieveSize *Previous(const TSieveSize *aPreviousTo) const;

  int LanguageID() const { return m_languageID; }
  void SetLanguageID(int value);

  int ID;
  QString SieveSetName;
  QString SieveSetShortcut;

private:
  int indexOf(const TSieveSize *sieve) const;

  std::vector<std::unique_ptr<TSieveSize>> m_items;
  int m_languageID;
};

class TSieveSets
{
public:
  explicit TSieveSets(int aLanguageID = 0) : m_languageID(aLanguageID) {}

  int Count() const { return int(m_items.size()); }
  TSieveSet *Get(int index) const { return m_items.at(std::size_t(index)).get(); }
  TSieveSet *Append(std::unique_ptr<TSieveSet> set);
  void Clear() { m_items.clear(); }

  TSieveSet *GetBySetID(int aSetID) const;
  // "Unknown" when no set has that ID.
  QString GetNameByID(int aSetID) const;

  int LanguageID() const { return m_languageID; }
  // The sets keep the language they were loaded in.
  void SetLanguageID(int) {}

private:
  std::vector<std::unique_ptr<TSieveSet>> m_items;
  int m_languageID;
};

class TDPTTestType : public TBasicDictionaryValue
{
public:
  TDPTTestType(int aID, const QString &aName);

  // The twelve equipment values in the order of the header fields 4021 to 4032, as base values.
  void SetEquipment(const std::array<double, 12> &aValues);

  TDPTTestTypeHeader &Header() { return m_header; }
  const TDPTTestTypeHeader &Header() const { return m_header; }

private:
  TDPTTestTypeHeader m_header;
};

// The ten built-in probe types, in the order of their IDs.
class TDPTTestTypes
{
public:
  TDPTTestTypes();

  int Count() const { return int(m_items.size()); }
  TDPTTestType *Get(int index) const { return m_items.at(std::size_t(index)).get(); }
  TDPTTestType *GetDPTTypeByID(int aDPTTestTypeID) const;
  void FillList(std::vector<TDictionaryListEntry> *aList) const;

private:
  std::vector<std::unique_ptr<TDPTTestType>> m_items;
};
