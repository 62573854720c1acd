/*
 * Keeps the value dictionaries and translated texts of header fields in plain vectors that are
 * searched from the front by ID. Both kinds of list own their entries and hand out bare pointers,
 * which stay valid while the list grows but not after the entry is cleared. The Add methods append
 * without looking for duplicates; AddItem, AddList and AddNew look first and return the entry
 * already there. A language switch is passed on by writing the new language ID into every item.
 */
#include "HeaderDictionaries.h"

#include "TestHeader.h"

// THeaderFieldDictionaryItems ------------------------------------------------------------------------

int THeaderFieldDictionaryItems::Add(std::unique_ptr<THeaderFieldDictionaryItem> item)
{
  FItems.push_back(std::move(item));
  return int(FItems.size()) - 1;
}

THeaderFieldDictionaryItem *THeaderFieldDictionaryItems::AddItem(int dbID, const QString &Value,
                                                                 const QString &Shortcut, int LanguageID)
{
  // The other arguments are ignored when the ID is known, so adding twice does not refresh the
  // name or shortcut.
  if (THeaderFieldDictionaryItem *existing = GetItemByID(dbID))
    return existing;
  auto item = std::make_unique<THeaderFieldDictionaryItem>(dbID, Value, Shortcut, LanguageID);
  THeaderFieldDictionaryItem *result = item.get();
  Add(std::move(item));
  return result;
}

THeaderFieldDictionaryItem *THeaderFieldDictionaryItems::Get(int index) const
{
  return index >= 0 && index < Count() ? FItems[size_t(index)].get() : nullptr;
}

int THeaderFieldDictionaryItems::ListIndex(int dbID) const
{
  for (int i = 0; i < Count(); ++i)
    if (FItems[size_t(i)]->ID() == dbID)
      return i;
  return -1;
}

THeaderFieldDictionaryItem *THeaderFieldDictionaryItems::GetItemByID(int dbID) const
{
  // An unknown ID gives index -1, which Get turns into nullptr.
  return Get(ListIndex(dbID));
}

void THeaderFieldDictionaryItems::FillList(std::vector<TDictionaryListEntry> *list) const
{
  if (!list)
    return;
  list->clear();
  // The extra first row shifts the others by one: the item at index 0 is row 1, and index -1,
  // nothing chosen, is row 0.
  list->push_back({QStringLiteral("None"), -1});
  for (const auto &item : FItems)
    list->push_back({item->Name(), item->ID()});
}

// THeaderDictionaries --------------------------------------------------------------------------------

int THeaderDictionaries::Add(std::unique_ptr<THeaderFieldDictionaryItems> dictionary)
{
  FItems.push_back(std::move(dictionary));
  return int(FItems.size()) - 1;
}

THeaderFieldDictionaryItems *THeaderDictionaries::AddList(int HeaderFieldID, const QString &ListName)
{
  // An existing dictionary keeps its old name; ListName counts only for a new one.
  if (THeaderFieldDictionaryItems *existing = GetByHeaderID(HeaderFieldID))
    return existing;
  auto dictionary = std::make_unique<THeaderFieldDictionaryItems>(HeaderFieldID, ListName);
  THeaderFieldDictionaryItems *result = dictionary.get();
  Add(std::move(dictionary));
  return result;
}

THeaderFieldDictionaryItems *THeaderDictionaries::Get(int index) const
{
  return index >= 0 && index < Count() ? FItems[size_t(index)].get() : nullptr;
}

THeaderFieldDictionaryItems *THeaderDictionaries::GetByHeaderID(int HeaderFieldID) const
{
  for (const auto &dictionary : FItems)
    if (dictionary->HeaderFieldID == HeaderFieldID)
      return dictionary.get();
  return nullptr;
}

void THeaderDictionaries::ClearValues()
{
  // Only the items are replaced. The dictionary objects stay, so fields linked to them keep a
  // valid pointer, while pointers to the former items become invalid.
  for (const auto &dictionary : FItems) {
    dictionary->ClearData();
    dictionary->Add(std::make_unique<THeaderFieldDictionaryItem>(-1, QStringLiteral("None"), QString(), -1));
  }
}

void THeaderDictionaries::SetLanguageID(int value)
{
  for (const auto &dictionary : FItems)
    for (int i = 0; i < dictionary->Count(); ++i)
      dictionary->Get(i)->LanguageID = value;
}

// THeaderFieldsTranslation ---------------------------------------------------------------------------

THeaderFieldsTranslation::THeaderFieldsTranslation(int LanguageID, const TTestHeader *header)
    : FLanguageID(LanguageID)
{
  CreateElementsFromHeader(header);
  // Reset after filling, so that a freshly built list does not count as edited.
  Changed = false;
}

THeaderFieldTranslation *THeaderFieldsTranslation::Get(int index) const
{
  return index >= 0 && index < Count() ? FItems[size_t(index)].get() : nullptr;
}

void THeaderFieldsTranslation::CreateElementsFromHeader(const TTestHeader *header)
{
  if (!header)
    return;
  for (int g = 0; g < header->Count(); ++g) {
    const THeaderFields *group = header->Get(g);
    for (int f = 0; f < group->Count(); ++f) {
      const THeaderField *field = group->Get(f);
      // Takes the field's own caption because DisplayName() gives the text of a linked
      // translation, which would feed an earlier translation back in as the default. When two
      // groups hold the same field ID, the later one overwrites the texts of the earlier one.
      AddNew(field->ID, FLanguageID, field->OwnDisplayName(), field->Shortcut, field->ValueType,
             field->IsDictionary());
    }
  }
}

THeaderFieldTranslation *THeaderFieldsTranslation::AddNew(int HeaderID, int LanguageID,
                                                          const QString &defaultName,
                                                          const QString &defaultShortcut,
                                                          TValueType ValueType, bool IsDictionary)
{
  // Updated in place, not replaced, so a field that points to this translation keeps a valid
  // pointer.
  if (THeaderFieldTranslation *existing = GetItemByHeaderID(HeaderID)) {
    existing->SetDefaultName(defaultName);
    existing->SetDefaultShortcut(defaultShortcut);
    existing->LanguageID = LanguageID;
    existing->ValueType = ValueType;
    existing->IsDictionary = IsDictionary;
    return existing;
  }
  // The ID of -1 is the item's own; lookups go by HeaderID.
  auto item = std::make_unique<THeaderFieldTranslation>(HeaderID, -1, defaultName, defaultShortcut,
                                                        LanguageID, ValueType, IsDictionary);
  THeaderFieldTranslation *result = item.get();
  FItems.push_back(std::move(item));
  return result;
}

THeaderFieldTranslation *THeaderFieldsTranslation::GetItemByHeaderID(int HeaderID) const
{
  for (const auto &item : FItems)
    if (item->HeaderID == HeaderID)
      return item.get();
  return nullptr;
}

void THeaderFieldsTranslation::SetLanguageID(int value)
{
  if (value == FLanguageID)
    return;
  // The list remembers the language too, because CreateElementsFromHeader gives it to the entries
  // it makes later.
  FLanguageID = value;
  for (const auto &item : FItems)
    item->LanguageID = value;
}
