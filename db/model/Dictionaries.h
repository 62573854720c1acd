#pragma once
// The value dictionaries of the database: values with translations, a fixed code and child values
// (so a dictionary can be a tree), ordered lists of them with a sort rule, and the value lists of
// the dictionary-type properties looked up by property ID.
#include "ChannelSettings.h" // TParameterDisplayStyle
#include "DictionaryValues.h"
#include "HeaderDictionaries.h" // TDictionaryListEntry
#include "UnitsOfMeasure.h"     // TItemList

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class TDictionaryValues;

class TDictionaryValue : public TBasicDictionaryValue
{
public:
  TDictionaryValue(int aID, const QString &aName, const QString &aShortcut, int aLanguageID,
                   TDictionaryValue *aParent);
  ~TDictionaryValue() override;
  TDictionaryValue(const TDictionaryValue &) = delete;
  TDictionaryValue &operator=(const TDictionaryValue &) = delete;

  // Adds a child (sorted by the child list's mode) and makes this its parent; the position it was
  // appended at.
  int Add(std::unique_ptr<TDictionaryValue> Value);
  // The texts, translations and a deep copy of the children; the special value stays.
  void Assign(const TDictionaryValue *aSource);
  // aStartValue plus, for every value of this subtree that has children, their number minus one:
  // the grid rows the subtree spans beyond the first.
  int CountChildrens(int aStartValue) const;
  // The value, its child list and every descendant.
  void SetLanguageID(int value);

  TDictionaryValues &Childrens() { return *m_childrens; }
  const TDictionaryValues &Childrens() const { return *m_childrens; }

  int SpecialValue = 0;
  TDictionaryValue *Parent = nullptr; // not owned

private:
  std::unique_ptr<TDictionaryValues> m_childrens;
};

// An ordered, owning list of values in one language. Sort modes: 0 insertion order, 1 by name
// (ignoring case), 3 by special value; any other keeps insertion order.
class TDictionaryValues
{
public:
  explicit TDictionaryValues(int aLanguageID = 0);
  TDictionaryValues(const TDictionaryValues &) = delete;
  TDictionaryValues &operator=(const TDictionaryValues &) = delete;

  int Count() const { return int(m_items.size()); }
  // Null outside the list.
  TDictionaryValue *Get(int index) const;
  // Appends, re-sorts by the list's mode, and returns the position it was appended at.
  int Add(std::unique_ptr<TDictionaryValue> Value);
  // Removes and frees the value at that position with its subtree.
  void Delete(int index);
  void Clear() { m_items.clear(); }

  // The top-level value of that ID as it is, or a new one added and sorted.
  TDictionaryValue *AddItem(int aId, const QString &aName, const QString &aShortcut);
  // Depth-first when children are included: a value, then its children, then the next value.
  TDictionaryValue *GetByID(int aID, bool aIncludeChildren) const;
  TDictionaryValue *GetBySpecialValue(int aSpecialValue, bool aIncludeChildren) const;
  // The position of the top-level value of that ID; -1 when none.
  int IndexInList(int aDBId) const;
  // "name", "shortcut", "name-shortcut" or "shortcut-name"; empty for other modes or unknown IDs.
  QString GetDisplayName(int aID, TParameterDisplayStyle aDisplayMode) const;
  // The name of layer aID below level aLevel of a user-layer dictionary.
  QString GetUserLayerDescription(int aLevel, int aID) const;
  // Appends each top-level value's name and ID, without clearing.
  void FillData(std::vector<TDictionaryListEntry> *aList) const;
  // "None" without a value, then the whole tree depth-first with indented captions.
  void FillDataTree(TItemList<TDictionaryValue> *aList) const;

  // Only the top level is sorted; child lists sort themselves when children are added.
  void SortBy(int mode);
  void DefaultSort() { SortBy(SortMode); }
  void SortByName() { SortBy(1); }
  void SortBySystemValue() { SortBy(3); }

  void Assign(const TDictionaryValues *aSource, TDictionaryValue *aParent);

  int LanguageID() const { return m_languageID; }
  // Passed on to every value and descendant even when the number is unchanged.
  void SetLanguageID(int value);

  bool Changed = false;
  std::uint8_t SortMode = 0;

private:
  std::vector<std::unique_ptr<TDictionaryValue>> m_items;
  int m_languageID;
};

// The value dictionary of one dictionary-type property.
class TDBDictionary
{
public:
  // Owns aDictionary.
  TDBDictionary(int aID, const QString &aName, const QString &aPrefix,
                std::unique_ptr<TDictionaryValues> aDictionary);

  void ClearData();
  // "None" first when asked (with ID -1), then the top-level values.
  void FillList(std::vector<TDictionaryListEntry> *aStrings, bool aAddNone) const;
  // Null without a value list; a position outside the list throws std::out_of_range.
  TDictionaryValue *Get(int Index) const;
  // Children included.
  TDictionaryValue *GetByID(int aID) const;
  // Top level only.
  QString GetValueForID(int Index) const;
  QString GetShortcutForID(int Index) const;
  int GetSpecialValueForID(int Index) const;
  QString GetValue(int aValueID, bool aShortcut) const;
  int IndexInList(int aDBID) const;
  void Sort();

  TDictionaryValue *Items(int index) const { return Get(index); }
  TDictionaryValue *ItemsID(int id) const { return GetByID(id); }

  TDictionaryValues *Dictionary() const { return m_dictionary.get(); }

  int ID;
  QString DictionaryName;
  QString Prefix;
  bool CanAddValues = true;
  bool CanDeleteValues = true;

private:
  std::unique_ptr<TDictionaryValues> m_dictionary;
};

// The dictionaries of every dictionary-type property, by property ID.
class TDBDictionaryList
{
public:
  int Count() const { return int(m_items.size()); }
  TDBDictionary *Get(int index) const { return m_items.at(std::size_t(index)).get(); }

  // The dictionary of that ID when present (aDictionary then stays with the caller); otherwise a new
  // one that takes aDictionary. The colour list (21) sorts by name.
  TDBDictionary *Append(int aID, const QString &aName, const QString &aPrefix,
                        std::unique_ptr<TDictionaryValues> &aDictionary);
  TDBDictionary *GetByID(int aID) const;
  // Top-level values only.
  QString GetValue(int aPropertyID, int aValueID, bool aShortcut) const;
  int GetSpecialValue(int aPropertyID, int aValueID) const;
  int IndexInList(int aPropertyID, int aDBID) const;
  void SetLanguageID(int value);

  bool Changed = false;

private:
  std::vector<std::unique_ptr<TDBDictionary>> m_items;
};
