/*
 * Checks how soils read their texts, order and styles from the dictionaries and base soils they
 * point to. The fixture builds the dictionaries, and each standard made from it keeps references
 * to them, while a collection of standards owns the standards and searches them by soil ID.
 * Further tests cover change tracking, favourites that narrow a list, and copies that must link to
 * their own soils instead of those of the source.
 */
#include "SoilStandards.h"
#include "Dictionaries.h"
#include "FavoritesAndDisplaySettings.h"

#include <gtest/gtest.h>

namespace
{

// Soil components, a genesis tree of three levels and a chronostratigraphy list.
struct SoilFixture : ::testing::Test {
  // The standards receive the addresses of these three dictionaries, so they must outlive any
  // standard a test creates. Test locals are destroyed before the fixture, which ensures that.
  TDictionaryValues stages{0};
  TDictionaryValues genesis{0};
  TDictionaryValues chrono{0};
  TDictionaryValue *marine = nullptr;
  TDictionaryValue *shelf = nullptr;
  TDictionaryValue *inner = nullptr;

  void SetUp() override
  {
    stages.AddItem(2, "Sand", "")->SpecialValue = 20;
    stages.AddItem(5, "Silt", "")->SpecialValue = 50;
    marine = genesis.AddItem(100, "marine", "");
    shelf = add(marine, 101, "shelf");
    inner = add(shelf, 102, "inner shelf");
    chrono.AddItem(200, "Holocene", "");
  }

  static TDictionaryValue *add(TDictionaryValue *parent, int id, const char *name)
  {
    auto child = std::make_unique<TDictionaryValue>(id, name, QString(), 0, nullptr);
    // The plain pointer is taken before the move, because the unique_ptr is empty afterwards. The
    // parent owns the child from then on.
    TDictionaryValue *added = child.get();
    parent->Add(std::move(child));
    return added;
  }

  std::unique_ptr<TSoilStandard> standard(int id = 1)
  {
    return std::make_unique<TSoilStandard>(id, 0, &stages, &genesis, &chrono);
  }
};

TEST_F(SoilFixture, DescriptionsByGenesisLevel)
{
  auto std1 = standard();
  TSoilType *soil = std1->AddSoil(10);
  soil->SetName("Sand");
  // A missing genesis or chronostratigraphy leaves its part empty but keeps both separators.
  EXPECT_EQ(soil->SoilDescription(), "Sand /  / ");
  soil->SetSedimentationID(101); // second level: its own name
  soil->SetChronoID(200);
  EXPECT_EQ(soil->SoilDescription(), "Sand / shelf / Holocene");
  soil->SetSedimentationID(102); // third level: parent → value
  EXPECT_EQ(soil->SoilDescription(), "Sand / shelf → inner shelf / Holocene");
  // An unknown soil gives empty text, without the separators that a known but empty soil would
  // show.
  EXPECT_EQ(std1->SoilDescription(99), "");
}

TEST_F(SoilFixture, AddSoilAndIndexedProperties)
{
  auto std1 = standard(3);
  TSoilType *first = std1->AddSoil(10);
  // A known ID returns the soil that is already there, so the count stays at 1.
  EXPECT_EQ(std1->AddSoil(10), first);
  EXPECT_EQ(std1->Count(), 1);
  // The ID -1 is exempt from that rule: each call adds another soil, which makes three in all.
  std1->AddSoil(-1);
  std1->AddSoil(-1);
  EXPECT_EQ(std1->Count(), 3);
  EXPECT_EQ(first->StandardID(), 3);
  EXPECT_TRUE(first->Changed());

  // A new soil counts as changed, so the flag is cleared first; otherwise the check after
  // SetProperty() would prove nothing.
  first->SetChanged(false);
  first->SetProperty(2, 7); // grows to three places: 0, 0, then the value
  EXPECT_EQ(first->SoilCategories(), (std::vector<int>{0, 0, 7}));
  EXPECT_TRUE(first->Changed());
  // Reading a category place that doesn't exist yet gives -1 and doesn't grow the list, unlike
  // writing to it.
  EXPECT_EQ(first->Property(3), -1);
  EXPECT_EQ(first->Property(8), -1);
  first->SetProperty(9, 1); // ignored
  first->SetChanged(false);
  first->SetProperty(4, -1); // unchanged display style
  EXPECT_FALSE(first->Changed());
  // Here 4 is a place in the category list, whereas for SetProperty() above it meant the display
  // style. The list grows from three places to five, and the skipped place 3 is filled with 0.
  first->SetSoilCategory(4, 9);
  EXPECT_EQ(first->SoilCategories(), (std::vector<int>{0, 0, 7, 0, 9}));
}

TEST_F(SoilFixture, StandardsLookups)
{
  TSoilStandards standards;
  // The collection takes ownership, and the returned pointer is only for access.
  TSoilStandard *a = standards.Add(standard(1));
  TSoilStandard *b = standards.Add(standard(2));
  a->AddSoil(10)->SetName("Clay");
  b->AddSoil(20)->SetDisplayStyleID(4);
  EXPECT_EQ(standards.GetSoilNameByID(10), "Clay");
  EXPECT_EQ(standards.GetSoilStandardBySoilID(20), b);
  // The flag decides what "no style" looks like: true gives 0 and false gives -1. An unknown soil
  // and a known soil without a style give the same answer, so the result can't tell them apart.
  EXPECT_EQ(standards.GetSoilDisplayStyleID(99, true), 0);
  EXPECT_EQ(standards.GetSoilDisplayStyleID(99, false), -1);
  EXPECT_EQ(standards.GetSoilDisplayStyleID(10, true), 0);
  EXPECT_EQ(standards.GetSoilDisplayStyleID(10, false), -1);
  EXPECT_EQ(standards.GetSoilDisplayStyleID(20, false), 4);
  // For the genesis the two cases do differ: -1 means the soil was not found, 0 that it has no
  // genesis.
  EXPECT_EQ(standards.GetGenesisID(99), -1);
  EXPECT_EQ(standards.GetGenesisID(10), 0);

  // The choice falls back in steps: a standard matching DefaultStandardID wins, then one marked as
  // system, and with neither the result is null.
  EXPECT_EQ(standards.DefaultStandard(), nullptr);
  b->IsSystem = true;
  EXPECT_EQ(standards.DefaultStandard(), b);
  standards.DefaultStandardID = 1;
  EXPECT_EQ(standards.DefaultStandard(), a);

  TItemList<TSoilStandard> names;
  a->SetStandardName("EN");
  standards.FillList(&names);
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[0].text, "EN");

  TSoilStandards copy;
  copy.Assign(&standards);
  EXPECT_EQ(copy.Count(), 2);
  EXPECT_EQ(copy.GetSoilNameByID(10), "Clay");
  // Different addresses show that the soils were copied, so the copy doesn't depend on the source
  // staying alive.
  EXPECT_NE(copy.GetSoilByID(10), standards.GetSoilByID(10));
}

TEST_F(SoilFixture, FavouritesLimitTheList)
{
  auto std1 = standard();
  std1->AddSoil(10)->SetName("Clay");
  std1->AddSoil(11)->SetName("Sand");
  TStandardFavorities favourites(1);
  // The standard only points to the favourites. With an empty list attached, the call with false
  // returns nothing rather than everything; passing true ignores the favourites.
  std1->Favorities = &favourites;
  std::vector<TDictionaryListEntry> list;
  std1->FillList(&list, false);
  EXPECT_TRUE(list.empty());
  std1->FillList(&list, true);
  EXPECT_EQ(list.size(), 2u);
  favourites.Add(11);
  std1->FillList(&list, false);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].ID, 11);
  EXPECT_EQ(list[0].Text, "Sand /  / ");
}

TEST_F(SoilFixture, SortByComponents)
{
  auto std1 = standard();
  // Adds a soil with its name and components and returns it, so that a test can set more on it.
  // The soils are added in an order that differs from both expected sort orders.
  auto make = [&](int id, const char *name, std::vector<int> components) {
    TSoilType *soil = std1->AddSoil(id);
    soil->SetName(name);
    soil->SetSoilCategories(components);
    return soil;
  };
  make(1, "b two five", {2, 5});
  make(2, "a two", {2});
  make(3, "unknown", {5})->Unknown = true;
  TSoilType *topGenesis = make(4, "same", {2});
  topGenesis->SetSedimentationID(100);
  TSoilType *deepGenesis = make(5, "same", {2});
  deepGenesis->SetSedimentationID(102);
  make(6, "same", {2}); // no genesis: first of the three

  std1->SortBy(ssComponents);
  std::vector<int> order;
  for (int i = 0; i < std1->Count(); ++i)
    order.push_back(std1->Get(i)->ID());
  // The unknown soil first; {2} (place 1 counts as component 1, not in the dictionary) before
  // {2, 5}; at equal names no genesis, then the deeper genesis, then the top level (level 11).
  EXPECT_EQ(order, (std::vector<int>{3, 2, 6, 5, 4, 1}));

  // Sorting rearranges the standard itself, so positions read after this call follow the names.
  std1->SortBy(ssName);
  EXPECT_EQ(std1->Get(0)->Name(), "a two");
}

TEST_F(SoilFixture, VariantsReadTheirBaseAndCopyAfterIt)
{
  auto std1 = standard();
  TSoilType *variant = std1->AddSoil(30); // listed before its base
  TSoilType *base = std1->AddSoil(31);
  base->SetName("Gravel");
  base->SetShortcut("Gr");
  base->SetDisplayStyleID(8);
  // The link has two sides, and the test sets both: the variant points to its base and the base
  // lists the variant.
  variant->SetBaseSoil(base);
  base->ChildSoils().push_back(variant);
  // The variant reads its name through the base, so this text doesn't show, and a later change to
  // the base is seen at once.
  variant->SetName("ignored");
  EXPECT_EQ(variant->Name(), "Gravel");
  base->SetName("Coarse gravel");
  EXPECT_EQ(variant->Name(), "Coarse gravel");
  EXPECT_EQ(variant->Shortcut(), "Gr");
  // GetDisplayStyleID() goes through the base and finds 8, while DisplayStyleID() returns the
  // variant's own value, still -1.
  EXPECT_EQ(variant->GetDisplayStyleID(), 8);
  EXPECT_EQ(variant->DisplayStyleID(), -1);

  TSoilStandard copy(0, 0, nullptr, nullptr, nullptr);
  copy.Assign(std1.get());
  ASSERT_EQ(copy.Count(), 2);
  // The copy lists the base first although the source has the variant first, so the base is there
  // when the variant needs it. The links between the two lead to soils of the copy, not back into
  // the source.
  EXPECT_EQ(copy.Get(0)->ID(), 31);
  EXPECT_EQ(copy.Get(1)->ID(), 30);
  EXPECT_EQ(copy.Get(1)->BaseSoil(), copy.Get(0));
  EXPECT_EQ(copy.Get(0)->ChildSoils(), (TSoilList{copy.Get(1)}));
  EXPECT_EQ(copy.Get(1)->Name(), "Coarse gravel");
}

TEST(SoilLanguages, LookupsIgnoreCaseOfNames)
{
  TSoilLanguages languages;
  languages.Append(1, "English");
  languages.Append(2, "Polski");
  EXPECT_EQ(languages.GetLanguageByName("polski")->LangID, 2);
  EXPECT_EQ(languages.GetNameByID(3), "");
  EXPECT_TRUE(languages.GetLangByID(1)->Visible);
  TDictionaryValues none(0);
  // A soil gets one entry for each language in the list it is given, here two.
  TSoilType soil(0, &languages, &none, &none, &none, nullptr);
  EXPECT_EQ(soil.Languages().Count(), 2);
}

} // namespace
