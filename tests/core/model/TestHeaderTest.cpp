/*
 * Compares the fields of the CPT, database, project, DMT and table headers with fixed lists, then
 * exercises what a header does with its values. A header holds groups and a group holds fields; a
 * field is reached by position through Get or by ID through GetField. Numbers are kept in native
 * units, while display units and translations change only the text shown. The XML tests depend on
 * CleanHeader being called first, because a new tri-state field starts at False and would be saved
 * as such.
 */
#include "TestHeader.h"
#include "HeaderCatalogue.h"
#include "HeaderDictionaries.h"
#include "SharedTypes.h"
#include "UnitsOfMeasure.h"
#include "XmlDom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

namespace
{

std::vector<int> fieldIDs(const THeaderFields *group)
{
  std::vector<int> ids;
  for (int i = 0; i < group->Count(); ++i)
    ids.push_back(group->Get(i)->ID);
  return ids;
}

std::set<int> allFieldIDs(const TTestHeader &header)
{
  std::set<int> ids;
  for (int g = 0; g < header.Count(); ++g)
    for (int id : fieldIDs(header.Get(g)))
      ids.insert(id);
  return ids;
}

TEST(TestHeaderCatalogue, CptHeaderHasFiveGroupsInListOrder)
{
  TCPTHeader header;
  EXPECT_EQ(header.HeaderID, 1);
  EXPECT_EQ(header.HeaderName, "CPT header");
  ASSERT_EQ(header.Count(), 5);

  const int ids[] = {1, 2, 3, 4, 5};
  // These add up to 174, the number of items THeaderFieldsTranslation makes for the same kind of
  // header below.
  const int counts[] = {18, 40, 31, 65, 20};
  const char *names[] = {"Project", "Test general", "Test location", "Equipment", "Test circumstances"};
  for (int g = 0; g < 5; ++g) {
    const THeaderFields *group = header.Get(g);
    EXPECT_EQ(group->ID, ids[g]);
    EXPECT_EQ(group->ListDescription, names[g]);
    EXPECT_EQ(group->Count(), counts[g]) << names[g];
    EXPECT_EQ(group->Parent, &header);
    // Order in a group comes from ListID, not from ID, and equal ListIDs are allowed: field 134
    // stands between 105 and 106.
    for (int i = 1; i < group->Count(); ++i)
      EXPECT_LE(group->Get(i - 1)->ListID, group->Get(i)->ListID) << names[g];
  }

  const std::vector<int> testGeneral = {100, 101, 102, 103, 104, 105, 134, 135, 139, 106, 133, 138, 107, 108,
                                        109, 110, 111, 132, 112, 113, 114, 140, 115, 137, 116, 117, 118, 119,
                                        120, 121, 122, 123, 124, 125, 126, 127, 128, 129, 130, 131};
  EXPECT_EQ(fieldIDs(header.Get(1)), testGeneral);
  const std::vector<int> circumstances = {400, 401, 402, 403, 420, 404, 405, 406, 407, 408,
                                          409, 410, 411, 412, 413, 414, 415, 416, 417, 418};
  EXPECT_EQ(fieldIDs(header.Get(4)), circumstances);
  const std::vector<int> equipment = fieldIDs(header.Get(3));
  EXPECT_EQ(std::vector<int>(equipment.begin(), equipment.begin() + 3), (std::vector<int>{362, 300, 301}));
  EXPECT_EQ(equipment[13], 364);
  EXPECT_EQ(std::vector<int>(equipment.begin() + 45, equipment.end()),
            (std::vector<int>{343, 344, 360, 361, 345, 346, 347, 348, 349, 350,
                              351, 352, 353, 354, 355, 356, 357, 358, 359, 363}));
}

TEST(TestHeaderCatalogue, FieldsCarryTheirCatalogueEntries)
{
  TCPTHeader header;
  // Shared by the groups, so insert().second turns false on a name repeated anywhere in the
  // header, not just within one group.
  std::set<QString> storeNames;
  for (int g = 0; g < header.Count(); ++g)
    for (int i = 0; i < header.Get(g)->Count(); ++i) {
      const THeaderField *field = header.Get(g)->Get(i);
      EXPECT_EQ(field->StoreName, field->Name);
      EXPECT_TRUE(field->Name.startsWith("H_")) << field->ID;
      EXPECT_TRUE(storeNames.insert(field->StoreName).second) << "store name used twice: " << field->ID;
      // NaN stands for no value in a new field. Units are absent too, until a caller or
      // ApplyDepthUnit supplies them.
      EXPECT_TRUE(std::isnan(field->NativeValue()));
      EXPECT_EQ(field->UnitGroup, nullptr);
    }

  const THeaderField *x = header.HEADER_X();
  ASSERT_NE(x, nullptr);
  EXPECT_EQ(x->ID, 208);
  EXPECT_EQ(x->Name, "H_X");
  EXPECT_EQ(x->ValueType, vaDouble);
  EXPECT_EQ(header.HEADER_LONGITUDE()->ID, 211);
  EXPECT_EQ(header.HEADER_LONGITUDE()->DisplayName(), "Longitude");
  EXPECT_EQ(header.HEADER_COMPANY_COUNTRY_CODE()->ID, 132);
  EXPECT_EQ(header.HEADER_DISTANCE()->ID, 359);
  EXPECT_EQ(header.GetField(99999), nullptr);
  EXPECT_EQ(header.GetField(216)->DisplayName(), QString::fromUtf8("Location in ‘line coordinate’"));
  EXPECT_EQ(header.GetField(216)->Precision, 3);
  EXPECT_EQ(header.GetField(303)->DisplayName(), "Date of last calibration of sensors  ");
  EXPECT_EQ(header.GetField(355)->ValueType, vaTrue);
  EXPECT_EQ(header.GetField(139)->ValueType, vaDate);
  EXPECT_EQ(header.GetField(107)->Precision, 1);
  // The first argument is the group ID: 208 lies in group 3, so asking group 2 finds nothing
  // although the header has the field.
  EXPECT_EQ(header.GetField(3, 208), x);
  EXPECT_EQ(header.GetField(2, 208), nullptr);
  EXPECT_EQ(header.GetGroupByFieldID(208), header.GetListByID(3));
  EXPECT_EQ(header.GetListByID(20), nullptr);

  // The unit a CPT test gives each field: centimetres for the diameters, micrometres for the filter.
  for (const THeaderFieldSpec &spec : HeaderEquipmentFields()) {
    if (spec.ID >= 345 && spec.ID <= 352) {
      EXPECT_EQ(spec.CptUnitGroup, 2) << spec.ID;
      EXPECT_EQ(spec.CptUnitIndex, 1) << spec.ID;
    }
  }
  // In the group's list 345 to 352 fill positions 49 to 56 and 353 follows at 57; the spec table
  // has it at the same index.
  EXPECT_EQ(HeaderEquipmentFields()[57].ID, 353);
  EXPECT_EQ(HeaderEquipmentFields()[57].CptUnitIndex, 5);
}

TEST(TestHeaderCatalogue, DatabaseTestHeaderKeepsOnlyDatabaseFields)
{
  // Declared before the header that takes its address, so it is destroyed after it. The list
  // number 136 is the ID of the field it serves, which is how GetField(136) becomes a dictionary
  // field.
  THeaderDictionaries dictionaries;
  THeaderFieldDictionaryItems *methods = dictionaries.AddList(136, "Drilling methods");
  methods->AddItem(3, "Auger", "A", 0);
  TBrevandTestHeader header(&dictionaries, nullptr, nullptr);
  EXPECT_EQ(header.HeaderID, 2);
  EXPECT_EQ(header.HeaderName, "Database test header");
  ASSERT_EQ(header.Count(), 4);
  EXPECT_EQ(header.Get(0)->ID, 2);
  EXPECT_EQ(header.Get(3)->ID, 5);

  const std::set<int> ids = allFieldIDs(header);
  for (int missing :
       {1, 104, 105, 106, 121, 122, 124, 125, 130, 133, 134, 135, 138, 139, 300, 313, 315, 361, 408})
    EXPECT_EQ(ids.count(missing), 0u) << missing;
  for (int present : {100, 136, 137, 140, 314, 362, 363, 364, 419, 420})
    EXPECT_EQ(ids.count(present), 1u) << present;
  EXPECT_EQ(fieldIDs(header.GetListByID(4)), (std::vector<int>{362, 364, 314, 363}));
  EXPECT_EQ(fieldIDs(header.GetListByID(2)).back(), 136); // added last, never sorted
  EXPECT_EQ(header.GetField(419)->ValueType, vaDouble);
  EXPECT_EQ(header.GetField(136)->Name, "H_DRILLING_METHOD");

  EXPECT_TRUE(header.GetField(136)->IsDictionary());
  EXPECT_FALSE(header.GetField(100)->IsDictionary());
  // The index is the first argument of AddItem, not a position in the list: 3 finds Auger although
  // it is the only item.
  header.GetField(136)->SetDictionaryDBIndex(3);
  EXPECT_EQ(header.GetField(136)->AsString(), "Auger");
}

TEST(TestHeaderCatalogue, ProjectDilatometerAndTableKinds)
{
  TBrevandProjectHeader project(nullptr, nullptr, nullptr);
  EXPECT_EQ(project.HeaderID, 3);
  EXPECT_EQ(project.HeaderName, "Project header");
  ASSERT_EQ(project.Count(), 1);
  EXPECT_EQ(project.Get(0)->Count(), 18);
  EXPECT_EQ(project.Get(0)->GetNextID(), 18);

  TDMTHeader dmt;
  EXPECT_EQ(dmt.HeaderID, 5);
  EXPECT_EQ(dmt.HeaderName, "DMT test header");
  ASSERT_EQ(dmt.Count(), 1);
  EXPECT_EQ(dmt.Get(0)->ID, 20);
  EXPECT_EQ(dmt.Get(0)->ListDescription, "DMT header general values");
  EXPECT_EQ(dmt.Get(0)->Count(), 21);
  EXPECT_EQ(dmt.Get(0)->Get(0)->ID, 10001);
  // Name and StoreName are separate strings and differ here, whereas the CPT fields have them
  // equal; code that works with one cannot count on the other.
  EXPECT_EQ(dmt.GetField(10002)->Name, "ZFInal");
  EXPECT_EQ(dmt.GetField(10002)->StoreName, "ZFinal");
  EXPECT_EQ(dmt.GetField(10003)->Precision, 0);
  EXPECT_EQ(dmt.GetField(10020)->ValueType, vaString);
  EXPECT_EQ(dmt.GetField(10021)->ListID, 20);

  TTableHeader table;
  EXPECT_EQ(table.HeaderID, -1);
  EXPECT_EQ(table.HeaderName, "Table header");
  ASSERT_EQ(table.Count(), 1);
  EXPECT_EQ(table.Get(0)->ID, 0);
  EXPECT_EQ(table.Get(0)->ListDescription, "General");
  EXPECT_EQ(fieldIDs(table.Get(0)), (std::vector<int>{-1, -2, -3, -4, -5, -6, -7}));
  EXPECT_EQ(table.GetField(-3)->DisplayName(), "Verical scale");
  EXPECT_EQ(table.GetField(-3)->TableDescription(), "Scale");
  EXPECT_EQ(table.GetField(-5)->TableDescription(), "Fig. no.:");
  EXPECT_EQ(table.GetField(-1)->TableDescription(), "Logo");
  EXPECT_EQ(table.GetField(-6)->Value(), "KARTA OTWORU WIERTNICZEGO");
  EXPECT_FALSE(table.Changed());

  // The page-table header is never stored.
  xml::Element element("Test");
  table.SaveToXML(&element);
  EXPECT_EQ(element.childCount(), 0);
}

TEST(TestHeader, ApplyDepthUnitSwitchesDisplayOnly)
{
  TCPTHeader header;
  THeaderField *predrill = header.GetField(104);
  predrill->UnitGroup = UnitGroup(2);
  predrill->DisplayUnit = UnitGroup(2)->GetUnitDefinition(0);
  predrill->SetFloatValue(3.048);

  // Only the unit shown changes: 3.048 m / 0.3048 gives 10.00 ft while the native value stays in
  // metres. Field 403 was given no unit by this test, so the call itself supplies one.
  header.ApplyDepthUnit(jStopa);
  EXPECT_EQ(predrill->UnitShortcut(), "ft");
  EXPECT_EQ(header.GetField(403)->UnitShortcut(), "ft");
  EXPECT_EQ(header.GetField(208)->UnitShortcut(), ""); // X is not a depth
  EXPECT_DOUBLE_EQ(predrill->NativeValue(), 3.048);
  EXPECT_EQ(predrill->AsString(), "10.00");

  header.ApplyDepthUnit(jMetr);
  EXPECT_EQ(predrill->AsString(), "3.05");

  TDMTHeader dmt;
  dmt.ApplyDepthUnit(jStopa);
  EXPECT_EQ(dmt.GetField(10001)->DisplayUnit, nullptr);
}

TEST(TestHeader, XmlRoundTripOfAWholeHeader)
{
  TCPTHeader header;
  xml::Element fresh("Test");
  header.SaveToXML(&fresh);
  EXPECT_EQ(fresh.childCount(), 7); // a new tri-state field holds False until it is cleaned
  // Without this the tri-state fields left unset would be written as False, and the child count
  // below would exceed the six values set.
  header.CleanHeader();
  header.GetField(100)->SetValue("CPT-01 & <x>");
  header.GetField(208)->SetFloatValue(512345.678);
  header.GetField(304)->SetBoolValue(tbTrue);
  // A False set on purpose is stored, unlike the unknown state, so it is one of the six children.
  header.GetField(355)->SetBoolValue(tbFalse);
  header.GetField(115)->SetValue("2021-03-15");
  header.GetField(217)->SetValue("GPS");

  xml::Document document;
  header.SaveToXML(document.createRoot("Test"));
  EXPECT_EQ(document.root()->childCount(), 6);

  xml::Document reread;
  ASSERT_TRUE(reread.loadFromData(document.saveToData()));
  TCPTHeader copy;
  // Loading sets only the fields that have an element, so the copy is cleaned first; otherwise its
  // tri-state fields would keep their initial False and differ from the cleaned header.
  copy.CleanHeader();
  copy.LoadFromXML(reread.root());
  for (int g = 0; g < header.Count(); ++g)
    for (int i = 0; i < header.Get(g)->Count(); ++i) {
      const THeaderField *field = header.Get(g)->Get(i);
      EXPECT_EQ(copy.GetField(field->ID)->AsString(), field->AsString()) << field->ID;
    }
  // Compared as an exact double, because AsString rounds and the loop above could miss digits lost
  // in the text.
  EXPECT_EQ(copy.GetField(208)->NativeValue(), 512345.678);
  EXPECT_EQ(copy.GetField(355)->BoolValue().Value, tbFalse);
  EXPECT_FALSE(copy.Changed());

  header.CleanHeader();
  xml::Element empty("Test");
  header.SaveToXML(&empty);
  EXPECT_EQ(empty.childCount(), 0);
}

TEST(TestHeader, DamagedXmlLoadsWhatItCan)
{
  // One bad row must not stop the rows after it: 102 stands last and is still read. Element names
  // match without regard to case, as the lower-case first row shows.
  const QByteArray data = R"(<?xml version="1.0" encoding="UTF-8"?>
<Test>
  <header ID="100" Value="kept name"/>
  <Header ID="99999" Value="unknown field"/>
  <Header ID="abc" Value="not a number"/>
  <Header Value="no ID"/>
  <Header ID="208"/>
  <Header ID="209" Value="north"/>
  <Header ID="304" Value="perhaps"/>
  <Header ID="115" Value="15/15/2021"/>
  <Header ID="-3" Value="table field"/>
  <Other ID="101" Value="not a header"/>
  <Header ID="102" Value="first"><Header ID="103" Value="nested"/></Header>
</Test>)";
  xml::Document document;
  ASSERT_TRUE(document.loadFromData(data));

  TCPTHeader header;
  // A value set beforehand shows that a record without a Value attribute leaves the field alone:
  // 208 keeps its 7.
  header.GetField(208)->SetFloatValue(7);
  header.SetChanged(false);
  EXPECT_NO_THROW(header.LoadFromXML(document.root()));
  EXPECT_EQ(header.GetField(100)->AsString(), "kept name");
  EXPECT_EQ(header.GetField(101)->AsString(), "");
  EXPECT_EQ(header.GetField(102)->AsString(), "first");
  // Only direct children of the root are read, so the record nested in 102 is passed over.
  EXPECT_EQ(header.GetField(103)->AsString(), "");
  EXPECT_EQ(header.GetField(208)->NativeValue(), 7.0);
  // Text that is no number loads as 0, not as the NaN of an empty field, while tri-state text that
  // is neither value loads as unknown.
  EXPECT_EQ(header.GetField(209)->NativeValue(), 0.0);
  EXPECT_EQ(header.GetField(304)->BoolValue().Value, tbUnknown);
  EXPECT_EQ(header.GetField(115)->NativeValue(), 0.0); // a date stored as text reads as a number
  EXPECT_EQ(header.GetField(-3), nullptr);
  EXPECT_FALSE(header.Changed());

  EXPECT_NO_THROW(header.LoadFromXML(nullptr));
}

TEST(TestHeader, ChangedCleanAssignAndDelete)
{
  TCPTHeader header;
  EXPECT_FALSE(header.Changed());
  header.GetField(100)->SetValue("A");
  EXPECT_TRUE(header.Changed());
  header.SetChanged(false);
  header.GetField(104)->SetFloatValue(2);
  header.CleanHeader();
  EXPECT_TRUE(std::isnan(header.GetField(104)->NativeValue()));
  EXPECT_TRUE(header.Changed()); // cleaning is not a change and does not undo one

  TBrevandTestHeader database(nullptr, nullptr, nullptr);
  database.GetField(100)->SetValue("B-7");
  database.GetField(208)->SetFloatValue(12.5);
  database.GetField(314)->SetValue("Operator");
  // The database header has no field 104. Assignment matches fields by ID and leaves those the
  // source lacks, so 1.25 must survive.
  header.GetField(104)->SetFloatValue(1.25);
  header.AssigngHeader(&database);
  EXPECT_EQ(header.GetField(100)->AsString(), "B-7");
  EXPECT_EQ(header.GetField(208)->NativeValue(), 12.5);
  EXPECT_EQ(header.GetField(314)->AsString(), "Operator");
  EXPECT_EQ(header.GetField(104)->NativeValue(), 1.25);
  header.AssigngHeader(nullptr);

  header.DeleteField(208);
  EXPECT_EQ(header.GetField(208), nullptr);
  EXPECT_EQ(header.HEADER_X(), nullptr);
  // Group 3 drops from 31 fields to 30, and the named accessor answers null once its field is
  // gone.
  EXPECT_EQ(header.GetListByID(3)->Count(), 30);
  header.DeleteField(208);
}

TEST(TestHeader, FavouritesAndTranslations)
{
  TFavoriteList favourites("Favourites");
  favourites.Add(100);
  TCPTHeader header(&favourites);
  EXPECT_TRUE(header.IsFavorite(100));
  EXPECT_FALSE(header.IsFavorite(101));
  // No list means no filter: 101, refused a moment ago, now counts as a favourite.
  header.Favorities = nullptr;
  EXPECT_TRUE(header.IsFavorite(101));

  THeaderFieldsTranslation translations(0, &header);
  EXPECT_EQ(translations.Count(), 174);
  translations.GetItemByHeaderID(100)->Languages().AddItem(2, "Nazwa badania", "");
  translations.SetLanguageID(2);
  // The fields link to the items rather than copy their texts, so the later SetLanguageID(0)
  // changes the names without a second SetTranslations.
  header.SetTranslations(&translations);
  EXPECT_EQ(header.GetField(100)->DisplayName(), "Nazwa badania");
  EXPECT_EQ(header.GetField(101)->DisplayName(), "Test ID"); // no text in that language
  translations.SetLanguageID(0);
  EXPECT_EQ(header.GetField(100)->DisplayName(), "Test name");

  // Passing null does not unlink, so the translations object must stay alive for as long as the
  // fields' names are asked for.
  header.SetTranslations(nullptr); // links stay
  EXPECT_EQ(header.GetField(100)->Translation, translations.GetItemByHeaderID(100));
}

} // namespace
