#pragma once
// Soils named per soil standard. A layer stores one soil ID per standard the hole uses, and all
// that is shown about the soil (name, shortcut, description, display style) is looked up here. A
// variant differs from its base soil only by genesis and chronostratigraphy and reads the base
// soil's name and shortcut.
#include "DictionaryValues.h"
#include "HeaderDictionaries.h" // TDictionaryListEntry
#include "UnitsOfMeasure.h"     // TItemList

#include <QString>
#include <memory>
#include <vector>

class TDictionaryValues;
class TStandardFavorities;
class TSoilLanguages;
class TSoilType;

using TSoilList = std::vector<TSoilType *>;

enum TSoilSortMethod { ssName = 0, ssComponents = 1 };

class TSoilType : public TBasicDictionaryValue
{
public:
  // One empty translation per language of aLanguages (when given).
  TSoilType(int aLanguageID, const TSoilLanguages *aLanguages, const TDictionaryValues *aSoilStages,
            const TDictionaryValues *aSedimentations, const TDictionaryValues *aChrono, TSoilType *aBaseSoil);
  TSoilType(const TSoilType &) = delete;
  TSoilType &operator=(const TSoilType &) = delete;

  // The texts, the unknown flag, the components and the four IDs; not the base soil, the variants
  // or the dictionaries.
  void Assign(const TSoilType *aSource);

  // Indexed access: 0..3 the components First..Fourth (-1 beyond the array), 4 DisplayStyleID,
  // 5 StandardID, 6 SedimentationID, 7 ChronoID; other indexes read -1 and are not written.
  int Property(int index) const;
  void SetProperty(int index, int value);
  int First() const { return Property(0); }
  int Second() const { return Property(1); }
  int Third() const { return Property(2); }
  int Fourth() const { return Property(3); }
  int DisplayStyleID() const { return m_displayStyleID; }
  int StandardID() const { return m_standardID; }
  int SedimentationID() const { return m_sedimentationID; }
  int ChronoID() const { return m_chronoID; }
  void SetDisplayStyleID(int value) { SetProperty(4, value); }
  void SetStandardID(int value) { SetProperty(5, value); }
  void SetSedimentationID(int value) { SetProperty(6, value); }
  void SetChronoID(int value) { SetProperty(7, value); }

  // Grows the array to Index + 1 (new places 0) when shorter.
  void SetSoilCategory(int Index, int Value);
  const std::vector<int> &SoilCategories() const { return m_soilCategories; }
  void SetSoilCategories(const std::vector<int> &value);

  // A variant reads its base soil's texts and ignores writes.
  QString Name() const;
  QString Value() const { return Name(); }
  QString Shortcut() const;
  void SetName(const QString &value);
  void SetShortcut(const QString &value);

  // The own style, or the base soil's when the own is unset.
  int GetDisplayStyleID() const;
  // "name / genesis / chronostratigraphy"; both separators are always there.
  QString SoilDescription() const;

  TSoilType *BaseSoil() const { return m_baseSoil; }
  void SetBaseSoil(TSoilType *value) { m_baseSoil = value; }
  TSoilList &ChildSoils() { return m_childSoils; }
  const TSoilList &ChildSoils() const { return m_childSoils; }

  bool Changed() const;
  void SetChanged(bool value);

  const TDictionaryValues *SoilStages;     // not owned
  const TDictionaryValues *Sedimentations; // not owned
  const TDictionaryValues *Chrono;         // not owned
  bool Unknown = false;
  int BaseSoilTypeID = -1; // as stored; not a change

private:
  const TSoilType *root() const;
  void setMarked(int &field, int value);

  std::vector<int> m_soilCategories;
  int m_displayStyleID = -1;
  int m_standardID = -1;
  int m_sedimentationID = 0;
  int m_chronoID = 0;
  TSoilType *m_baseSoil = nullptr; // not owned
  TSoilList m_childSoils;          // the variants; not owned
  bool m_ownChanged = false;
};

// One soil standard and its soils (owned).
class TSoilStandard
{
public:
  TSoilStandard(int aID, int aLanguageID, const TDictionaryValues *aSoilStages,
                const TDictionaryValues *aSedimentations, const TDictionaryValues *aChrono);
  TSoilStandard(const TSoilStandard &) = delete;
  TSoilStandard &operator=(const TSoilStandard &) = delete;
  ~TSoilStandard();

  int Count() const { return int(m_soils.size()); }
  TSoilType *Get(int index) const;
  void Clear() { m_soils.clear(); }

  // The soil of that ID when held; otherwise a new one appended (a soil ID of -1 always adds).
  TSoilType *AddSoil(int aSoilID, const TSoilLanguages *aSoilLanguages = nullptr,
                     TSoilType *aBaseSoil = nullptr);
  TSoilType *GetSoilByID(int aSoilID) const;
  // Frees the soil (by object or by ID) after taking it out of its base soil's variants and
  // detaching its own variants; false when the standard does not hold it.
  bool RemoveSoil(const TSoilType *aSoil);
  bool RemoveSoil(int aSoilID) { return RemoveSoil(GetSoilByID(aSoilID)); }
  QString SoilDescription(int aSoilID) const;
  // The first soil whose Unknown flag is set.
  TSoilType *UnknownSoil() const;
  // Descriptions with soil IDs; only favourites unless they are ignored or there are none.
  void FillList(std::vector<TDictionaryListEntry> *aList, bool aIgnoreFavorities) const;
  void SortBy(TSoilSortMethod aSortMethod);
  // Deep copy: base soils first, then the variants linked to the copies of their base soils.
  void Assign(const TSoilStandard *aSource);

  int LanguageID() const { return m_languageID; }
  void SetLanguageID(int value);
  const QString &StandardName() const { return m_standardName; }
  const QString &StandardShortcut() const { return m_standardShortcut; }
  void SetStandardName(const QString &value);
  void SetStandardShortcut(const QString &value);

  // Own flag or any soil.
  bool Changed() const;
  // The own flag only.
  void SetChanged(bool value) { m_changed = value; }

  const TDictionaryValues *SoilStages;       // not owned
  const TDictionaryValues *Sedimentations;   // not owned
  const TDictionaryValues *Chrono;           // not owned
  TStandardFavorities *Favorities = nullptr; // not owned
  bool IsSystem = false;
  int ID;
  // 0 "Eurocode", 1 "Polska norma": how layers build their soil symbol text.
  int SymbolBuildMode = 0;

private:
  std::vector<std::unique_ptr<TSoilType>> m_soils;
  int m_languageID;
  bool m_changed = false;
  QString m_standardName;
  QString m_standardShortcut;
};

class TSoilStandards
{
public:
  // A list that does not own its standards lists them with AddReference; copies it makes (Assign)
  // are its own either way.
  explicit TSoilStandards(bool aOwnsObjects = true) : OwnsObjects(aOwnsObjects) {}
  TSoilStandards(const TSoilStandards &) = delete;
  TSoilStandards &operator=(const TSoilStandards &) = delete;

  int Count() const { return int(m_items.size()); }
  TSoilStandard *Get(int index) const { return m_items.at(std::size_t(index)); }
  TSoilStandard *Add(std::unique_ptr<TSoilStandard> standard);
  // Listed, not owned.
  void AddReference(TSoilStandard *standard);
  void Clear();
  // Takes the standard of that ID off the list (freeing it when owned); false when none.
  bool Remove(int aSoilStandardID);

  TSoilStandard *GetSoilStandardByID(int aSoilStandardID) const;
  TSoilType *GetSoilByID(int aSoilID) const;
  TSoilStandard *GetSoilStandardBySoilID(int aSoilID) const;
  QString GetSoilNameByID(int aSoilID) const;
  QString GetSoilShortcutByID(int aSoilID) const;
  QString GetSoilDescriptionByID(int aSoilID) const;
  // The soil's own style. With aGetDefaultIfNotExists a missing soil or unset style gives 0,
  // without it a missing soil gives -1.
  int GetSoilDisplayStyleID(int aSoilID, bool aGetDefaultIfNotExists) const;
  int GetGenesisID(int aSoilID) const;
  int GetChronoID(int aSoilID) const;
  // The standard of DefaultStandardID, else the first system standard, else null.
  TSoilStandard *DefaultStandard() const;
  void FillList(TItemList<TSoilStandard> *aList) const;
  void Assign(const TSoilStandards *aSource);

  int LanguageID() const { return m_languageID; }
  void SetLanguageID(int value);
  bool Changed() const;
  // The standards' own flags, not the soils'.
  void SetChanged(bool value);
  // The standards' own flags and every soil's.
  void ResetChanged(bool aChanged);

  int UnknownSoilID = -1; // held for the owner
  int DefaultStandardID = 0;
  const bool OwnsObjects;

private:
  std::vector<TSoilStandard *> m_items;
  std::vector<std::unique_ptr<TSoilStandard>> m_owned;
  int m_languageID = 0;
};

class TSoilLanguage
{
public:
  TSoilLanguage(int aID, const QString &aName) : LangID(aID), LangName(aName) {}

  bool Visible = true;
  int LangID;
  QString LangName;
};

class TSoilLanguages
{
public:
  int Count() const { return int(m_items.size()); }
  TSoilLanguage *Get(int index) const { return m_items.at(std::size_t(index)).get(); }
  TSoilLanguage *Append(int aID, const QString &aName);
  // Removes and frees the language at that position; nothing outside the list.
  void Delete(int index);
  TSoilLanguage *GetLangByID(int aLangID) const;
  QString GetNameByID(int aLangID) const;
  // Names compared without regard to case.
  TSoilLanguage *GetLanguageByName(const QString &aName) const;

private:
  std::vector<std::unique_ptr<TSoilLanguage>> m_items;
};
