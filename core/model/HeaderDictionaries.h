#pragma once
// Companion data of header fields, linked by field ID: the dictionary of values a text field may
// take, and the texts (caption, shortcut, table description) of each field in the current language.
// The database program fills both from its tables; this model only keeps its data sources.
#include "DictionaryValues.h"
#include "HeaderField.h"

#include <QString>
#include <memory>
#include <vector>

class QObject;
class TTestHeader;

// One allowed value; its ID is the item's database ID.
class THeaderFieldDictionaryItem : public TBasicDictionaryValue
{
public:
  THeaderFieldDictionaryItem() = default;
  THeaderFieldDictionaryItem(int dbID, const QString &Name, const QString &Shortcut, int LanguageID)
      : TBasicDictionaryValue(dbID, Name, Shortcut, LanguageID)
  {
  }
};

// An entry of a pick list: the text shown and the dictionary ID it stands for.
struct TDictionaryListEntry {
  QString Text;
  int ID = -1;
};

// The dictionary of one field; owns its items.
class THeaderFieldDictionaryItems
{
public:
  THeaderFieldDictionaryItems() = default;
  THeaderFieldDictionaryItems(int HeaderFieldID, const QString &Name)
      : HeaderFieldID(HeaderFieldID), Name(Name)
  {
  }
  THeaderFieldDictionaryItems(const THeaderFieldDictionaryItems &) = delete;
  THeaderFieldDictionaryItems &operator=(const THeaderFieldDictionaryItems &) = delete;

  int Count() const { return int(FItems.size()); }
  int Add(std::unique_ptr<THeaderFieldDictionaryItem> item);
  // The item with that ID unchanged when present, else a new one appended.
  THeaderFieldDictionaryItem *AddItem(int dbID, const QString &Value, const QString &Shortcut,
                                      int LanguageID);
  // nullptr outside the list.
  THeaderFieldDictionaryItem *Get(int index) const;
  int ListIndex(int dbID) const;
  THeaderFieldDictionaryItem *GetItemByID(int dbID) const;
  // "None" (-1) first, then every item's name in the current language with its ID.
  void FillList(std::vector<TDictionaryListEntry> *list) const;
  void ClearData() { FItems.clear(); }

  int HeaderFieldID = -1;
  QString Name;
  // A read-only dictionary is not edited from the header editor.
  bool ReadOnly = false;

private:
  std::vector<std::unique_ptr<THeaderFieldDictionaryItem>> FItems;
};

// Every dictionary of one header kind; owns them.
class THeaderDictionaries
{
public:
  THeaderDictionaries() = default;
  THeaderDictionaries(QObject *dsMaster, QObject *dsDetail, QObject *dsDetailLanguage)
      : dsMaster(dsMaster), dsDetail(dsDetail), dsDetailLanguage(dsDetailLanguage)
  {
  }
  THeaderDictionaries(const THeaderDictionaries &) = delete;
  THeaderDictionaries &operator=(const THeaderDictionaries &) = delete;

  int Count() const { return int(FItems.size()); }
  int Add(std::unique_ptr<THeaderFieldDictionaryItems> dictionary);
  // The dictionary of that field, created with that list name when there is none.
  THeaderFieldDictionaryItems *AddList(int HeaderFieldID, const QString &ListName);
  THeaderFieldDictionaryItems *Get(int index) const;
  THeaderFieldDictionaryItems *GetByHeaderID(int HeaderFieldID) const;
  void ClearData() { FItems.clear(); }
  // Leaves in every dictionary only the item "None" (-1).
  void ClearValues();
  // Switches every item of every dictionary to that language (not a change of the data).
  void SetLanguageID(int value);

  // The database data sources the lists are filled from; kept, not used here.
  QObject *dsMaster = nullptr;
  QObject *dsDetail = nullptr;
  QObject *dsDetailLanguage = nullptr;
  bool Changed = false;

private:
  std::vector<std::unique_ptr<THeaderFieldDictionaryItems>> FItems;
};

// The texts of one field in the current language; its own ID is -1.
class THeaderFieldTranslation : public TBasicDictionaryValue
{
public:
  THeaderFieldTranslation(int HeaderID, int ID, const QString &Name, const QString &Shortcut, int LanguageID,
                          TValueType ValueType, bool IsDictionary)
      : TBasicDictionaryValue(ID, Name, Shortcut, LanguageID), HeaderID(HeaderID), ValueType(ValueType),
        IsDictionary(IsDictionary)
  {
  }

  int HeaderID;
  TValueType ValueType;
  bool IsDictionary;
};

// The texts of every field of a header in one language; owns them.
class THeaderFieldsTranslation
{
public:
  // Filled from the header's fields (when given), then marked unchanged.
  explicit THeaderFieldsTranslation(int LanguageID = -1, const TTestHeader *header = nullptr);
  THeaderFieldsTranslation(const THeaderFieldsTranslation &) = delete;
  THeaderFieldsTranslation &operator=(const THeaderFieldsTranslation &) = delete;

  int Count() const { return int(FItems.size()); }
  THeaderFieldTranslation *Get(int index) const;
  void CreateElementsFromHeader(const TTestHeader *header);
  // Updates the translation of that field when present, else appends a new one.
  THeaderFieldTranslation *AddNew(int HeaderID, int LanguageID, const QString &defaultName,
                                  const QString &defaultShortcut, TValueType ValueType, bool IsDictionary);
  THeaderFieldTranslation *GetItemByHeaderID(int HeaderID) const;

  int LanguageID() const { return FLanguageID; }
  void SetLanguageID(int value);

  bool Changed = false;
  // The database tables the texts come from; kept, not used here.
  QObject *MainTable = nullptr;
  QObject *LanguageTable = nullptr;

private:
  int FLanguageID;
  std::vector<std::unique_ptr<THeaderFieldTranslation>> FItems;
};
