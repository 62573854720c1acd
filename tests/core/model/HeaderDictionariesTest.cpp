/*
 * Checks the value lists that header fields can be linked to and the translations of the fields
 * themselves. A list belongs to a header ID; a linked field holds the ID of an item and shows that
 * item's name. The two kinds of container treat a repeated ID differently: dictionaries keep the
 * first item, whereas translations overwrite the existing one in place. ID -1 stands for "None"
 * and is what a field falls back to when its item is gone.
 */
#include "HeaderDictionaries.h"
#include "TestHeader.h"
#include "XmlDom.h"

#include <gtest/gtest.h>

namespace
{

TEST(HeaderDictionaries, AddItemKeepsTheFirstItemOfAnID)
{
  THeaderFieldDictionaryItems cones(300, "Cones");
  THeaderFieldDictionaryItem *first = cones.AddItem(4, "Cone A", "A", 0);
  EXPECT_EQ(cones.AddItem(4, "Cone B", "B", 0), first);
  EXPECT_EQ(cones.Count(), 1);
  EXPECT_EQ(first->Name(), "Cone A");
  EXPECT_EQ(cones.ListIndex(4), 0);
  EXPECT_EQ(cones.ListIndex(5), -1);
  EXPECT_EQ(cones.GetItemByID(5), nullptr);
  EXPECT_EQ(cones.Get(1), nullptr);
}

TEST(HeaderDictionaries, FillListStartsWithNone)
{
  THeaderFieldDictionaryItems cones(300, "Cones");
  // The stale entry must vanish, since FillList empties the target before it adds "None" and the
  // items.
  std::vector<TDictionaryListEntry> list{{"stale", 9}};
  cones.FillList(&list);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].Text, "None");
  EXPECT_EQ(list[0].ID, -1);

  THeaderFieldDictionaryItem *item = cones.AddItem(4, "Cone A", "A", 0);
  item->Languages().AddItem(2, "Stożek A", "");
  // The translated name appears only once the item's language matches the one added above. The
  // second cone has no translation and keeps its own name.
  item->LanguageID = 2;
  cones.AddItem(8, "Cone B", "B", 0);
  cones.FillList(&list);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[1].Text, "Stożek A");
  EXPECT_EQ(list[1].ID, 4);
  EXPECT_EQ(list[2].ID, 8);
  cones.FillList(nullptr);
}

TEST(HeaderDictionaries, ClearValuesLeavesNoneInEveryDictionary)
{
  THeaderDictionaries dictionaries;
  THeaderFieldDictionaryItems *cones = dictionaries.AddList(300, "Cones");
  EXPECT_EQ(dictionaries.AddList(300, "Other"), cones);
  cones->AddItem(5, "Cone five", "C5", 0);
  dictionaries.AddList(301, "Types")->AddItem(1, "Type", "", 0);
  EXPECT_EQ(dictionaries.GetByHeaderID(302), nullptr);

  TCPTHeader header;
  THeaderField *field = header.GetField(300);
  field->SetDictionary(cones);
  field->SetDictionaryDBIndex(5);
  EXPECT_EQ(field->AsString(), "Cone five");

  // The lists stay and only their items go, so the cones pointer and the field's link can still be
  // used below.
  dictionaries.ClearValues();
  for (int i = 0; i < dictionaries.Count(); ++i) {
    ASSERT_EQ(dictionaries.Get(i)->Count(), 1);
    EXPECT_EQ(dictionaries.Get(i)->Get(0)->ID(), -1);
    EXPECT_EQ(dictionaries.Get(i)->Get(0)->Name(), "None");
  }

  field->SetDictionaryDBIndex(-1);
  // With the flag cleared, the next assignment shows whether setting the same ID counts as a
  // change.
  field->SetChanged(false);
  field->SetDictionaryDBIndex(-1); // the current ID: no change
  EXPECT_FALSE(field->Changed());
  // Item 5 went with ClearValues, so the field ends at -1 with an empty value, but it is still
  // marked as changed.
  field->SetDictionaryDBIndex(5);
  EXPECT_EQ(field->DictionaryDBIndex(), -1);
  EXPECT_EQ(field->Value(), "");
  EXPECT_TRUE(field->Changed());

  dictionaries.SetLanguageID(3);
  EXPECT_EQ(cones->Get(0)->LanguageID, 3);
  dictionaries.ClearData();
  EXPECT_EQ(dictionaries.Count(), 0);
}

TEST(HeaderDictionaries, TextReadFromAFileSurvivesALinkedDictionary)
{
  THeaderFieldDictionaryItems cones(300, "Cones");
  // With a "None" item at -1, a field without a dictionary ID could show "None" instead of the
  // text it was given. The text from the element has to win.
  cones.AddItem(-1, "None", "", -1);
  TCPTHeader header;
  THeaderField *field = header.GetField(300);
  field->SetDictionary(&cones);
  xml::Element element("Header");
  element.setAttribute("ID", "300");
  element.setAttribute("Value", "Cone from file");
  field->LoadFromXML(&element);
  EXPECT_EQ(field->AsString(), "Cone from file");
}

TEST(HeaderDictionaries, TranslationsAreOnePerField)
{
  TCPTHeader header;
  header.GetField(100)->Shortcut = "TN";
  THeaderFieldsTranslation translations(1, &header);
  EXPECT_FALSE(translations.Changed);
  EXPECT_EQ(translations.LanguageID(), 1);
  THeaderFieldTranslation *name = translations.GetItemByHeaderID(100);
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->ID(), -1);
  EXPECT_EQ(name->DefaultName(), "Test name");
  EXPECT_EQ(name->DefaultShortcut(), "TN");
  EXPECT_EQ(name->ValueType, vaString);
  EXPECT_EQ(translations.GetItemByHeaderID(104)->ValueType, vaDouble);
  EXPECT_EQ(translations.GetItemByHeaderID(12345), nullptr);

  const int count = translations.Count();
  // Field 100 already has a translation, so the same object is updated and the count stays. ID
  // 12345 is new and adds one.
  EXPECT_EQ(translations.AddNew(100, 2, "Name of test", "N", vaDate, true), name);
  EXPECT_EQ(translations.Count(), count);
  EXPECT_EQ(name->DefaultName(), "Name of test");
  EXPECT_EQ(name->LanguageID, 2);
  EXPECT_EQ(name->ValueType, vaDate);
  EXPECT_TRUE(name->IsDictionary);
  translations.AddNew(12345, 1, "New", "", vaString, false);
  EXPECT_EQ(translations.Count(), count + 1);

  // Setting the language it already has leaves the items alone.
  translations.SetLanguageID(1);
  // The list itself is still at language 1, although this item was moved to 2. Only a real change,
  // as to 4 below, is passed down to the items.
  EXPECT_EQ(name->LanguageID, 2);
  translations.SetLanguageID(4);
  EXPECT_EQ(name->LanguageID, 4);
}

} // namespace
