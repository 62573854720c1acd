// Headers, sieve sets, probe types, the CPT parameter map and the hole export settings.
#include "CPTToBrevand.h"
#include "DatabaseHeaders.h"
#include "HeaderDictionaries.h"
#include "HoleExportSettings.h"
#include "PropertyDefinitions.h"
#include "SieveSetsAndProbes.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

TEST(DatabaseHeaders, NewDPTHeader)
{
  // Both list and header are keyed by field ID: registering the list under 4001 is what turns
  // header field 4001 into a dictionary field. The list must be filled before the header is built
  // and must outlive the checks on it.
  THeaderDictionaries dictionaries;
  THeaderFieldDictionaryItems *types = dictionaries.AddList(4001, "Test type");
  types->AddItem(1, "DPL", "L", 0);
  types->AddItem(2, "DPH", "H", 0);
  TDPTHeader header(&dictionaries);
  EXPECT_EQ(header.HeaderID, 6);
  EXPECT_EQ(header.GetField(4002)->FloatValue(), 1);
  EXPECT_EQ(header.GetField(4004)->FloatValue(), 80);
  EXPECT_EQ(header.GetField(4005)->FloatValue(), 40);
  // An ID the header doesn't have gives null, not an empty field, so a caller has to check before
  // using the result.
  EXPECT_EQ(header.GetField(4003), nullptr);
  EXPECT_TRUE(header.GetField(4001)->IsDictionary());
  // The field's preset refers to entry 2 of the list, and Value() returns that entry's text,
  // "DPH", not the number.
  EXPECT_EQ(header.GetField(4001)->Value(), "DPH");

  // A null dictionary set is allowed: the header still builds its fields, but field 4001 has no
  // entry to look up and reads as empty text. Get() takes a position and GetField() an ID, so
  // position 0 holds the field with ID 30.
  TDPTHeader withoutDictionary(nullptr);
  EXPECT_EQ(withoutDictionary.GetField(4001)->Value(), "");
  EXPECT_EQ(withoutDictionary.Get(0)->ID, 30);
}

TEST(DatabaseHeaders, SampleHeaderTakesDictionariesAndTranslations)
{
  THeaderDictionaries dictionaries;
  dictionaries.AddList(4, "Sampler type")->AddItem(1, "Shelby", "", 0);
  // With three null arguments the sample header still has its fields, and field 4 stays a plain
  // value because there is no list to attach.
  TSampleHeader bare(nullptr, nullptr, nullptr);
  EXPECT_FALSE(bare.GetField(4)->IsDictionary());
  EXPECT_EQ(bare.GetField(3)->StoreName, "SampleThickness");
  EXPECT_EQ(bare.GetField(13)->Name, "SampleInvestigationDate");
  EXPECT_EQ(bare.GetField(13)->ValueType, vaDouble);

  // The translations are made from an existing header, so the bare one has to be built first. The
  // check at the end compares pointers: a field refers to the translation item itself and holds no
  // copy, so the translations must live as long as the header.
  THeaderFieldsTranslation translations(0, &bare);
  translations.GetItemByHeaderID(1)->SetDefaultName("Probenart");
  TSampleHeader header(&dictionaries, nullptr, &translations);
  EXPECT_EQ(header.HeaderID, 4);
  EXPECT_TRUE(header.GetField(4)->IsDictionary());
  // Only list 4 was registered, so its neighbour, field 5, is not turned into a dictionary field.
  EXPECT_FALSE(header.GetField(5)->IsDictionary());
  EXPECT_EQ(header.GetField(1)->Translation, translations.GetItemByHeaderID(1));
}

TEST(DatabaseHeaders, SieveAnalysisHeaderReadOnlyFields)
{
  TSieveAnalysisHeader header;
  // The ID is streamed into each check so that a failure inside the loop tells which field broke
  // the rule.
  for (int id : {5000, 5002, 5003, 5005})
    EXPECT_TRUE(header.GetField(id)->ReadOnlyField) << id;
  for (int id : {5001, 5004})
    EXPECT_FALSE(header.GetField(id)->ReadOnlyField) << id;
  EXPECT_EQ(header.GetField(5004)->ValueType, vaDate);
}

TEST(SieveSets, NavigationRunsFromTheSmallestMesh)
{
  // The sieves are appended from the largest mesh to the smallest, yet First() returns the last
  // one appended. Next() therefore walks towards larger meshes, 0.5 to 1.0 to 2.0, against the
  // order of storage. Both ends of an empty set are null.
  TSieveSet set(1, "Set", "S", 0);
  EXPECT_EQ(set.First(), nullptr);
  EXPECT_EQ(set.Last(), nullptr);
  TSieveSize *big = set.Append(std::make_unique<TSieveSize>(1, "2.0", "", 2.0, 0, true));
  TSieveSize *mid = set.Append(std::make_unique<TSieveSize>(2, "1.0", "", 1.0, 0, true));
  TSieveSize *small = set.Append(std::make_unique<TSieveSize>(3, "0.5", "", 0.5, 0, true));
  EXPECT_EQ(set.First(), small);
  EXPECT_EQ(set.Next(small), mid);
  EXPECT_EQ(set.Next(big), nullptr);
  EXPECT_EQ(set.Previous(mid), small);
  EXPECT_EQ(set.Previous(small), nullptr);
  EXPECT_EQ(set.Last(), big);
  // A sieve that was never appended has no neighbours, so both directions return null. A default
  // sieve has NaN as its mesh, which marks "no size" without being mistaken for 0.
  TSieveSize stranger;
  EXPECT_EQ(set.Next(&stranger), nullptr);
  EXPECT_EQ(set.Previous(&stranger), nullptr);
  EXPECT_TRUE(std::isnan(stranger.SieveSize));
  // IndexOfID() counts in storage order, so the 0.5 sieve has index 2 although it comes first in
  // navigation.
  EXPECT_EQ(set.IndexOfID(3), 2);

  TSieveSets sets;
  sets.Append(std::make_unique<TSieveSet>(7, "Laboratory", "L", 0));
  EXPECT_EQ(sets.GetNameByID(7), "Laboratory");
  EXPECT_EQ(sets.GetNameByID(8), "Unknown");
}

TEST(DPTTestTypes, BuiltInProbes)
{
  TDPTTestTypes types;
  ASSERT_EQ(types.Count(), 10);
  const TDPTTestType *b20 = types.GetDPTTypeByID(7);
  // A fatal check is needed here because the lines below read through the pointer.
  ASSERT_TRUE(b20);
  EXPECT_EQ(b20->Name(), "DPSH-B-20");
  EXPECT_EQ(b20->Header().GetField(4021)->NativeValue(), 20);
  EXPECT_EQ(b20->Header().GetField(4022)->NativeValue(), 63.5);
  EXPECT_EQ(b20->Header().GetField(4023)->NativeValue(), 750);
  EXPECT_EQ(b20->Header().GetField(4032)->NativeValue(), 238);
  // A number that a probe type doesn't define is NaN, so it can't be confused with a real zero.
  EXPECT_TRUE(std::isnan(types.GetDPTTypeByID(8)->Header().GetField(4026)->NativeValue()));
  EXPECT_EQ(types.GetDPTTypeByID(11), nullptr);
  std::vector<TDictionaryListEntry> list;
  types.FillList(&list);
  ASSERT_EQ(list.size(), 10u);
  // Positions start at 0 and the probe IDs at 1, so position 3 holds the probe with ID 4.
  EXPECT_EQ(list[3].Text, "DPH");
  EXPECT_EQ(list[3].ID, 4);
}

// Puts a filled set of CPT definitions behind the global pointer that TCPTToBrevandList reads.
// SetUp() has to finish before a test builds its list, because a list built while the pointer is
// null stays empty.
struct CPTMapFixture : ::testing::Test {
  TPropertyDefinitions cpt;
  void SetUp() override
  {
    cpt.CreateCPTParameters();
    GlobalCPTParameters = &cpt;
  }
  // The global points into this fixture, which is destroyed after the test, so it is reset to keep
  // later tests from reading a dead object.
  void TearDown() override { GlobalCPTParameters = nullptr; }
};

TEST(CPTToBrevandList, NothingBeforeTheCPTDefinitionsExist)
{
  // Set here explicitly so that the result doesn't depend on which test ran before.
  GlobalCPTParameters = nullptr;
  TCPTToBrevandList list;
  EXPECT_EQ(list.Count(), 0);
}

TEST_F(CPTMapFixture, BuiltInPairs)
{
  TCPTToBrevandList list;
  const std::pair<int, int> pairs[] = {{1, 82}, {2, 83},  {3, 85},  {4, 84},
                                       {5, 86}, {9, 148}, {17, 87}, {500, 9}};
  for (auto [cptID, brevandID] : pairs)
    EXPECT_EQ(list.FindByCPTID(cptID)->BrevandID, brevandID) << cptID;
  // Two different answers: ID 0 has an entry whose Brevand ID is -1, meaning no counterpart, while
  // ID 70 has no entry and gives null.
  EXPECT_EQ(list.FindByCPTID(0)->BrevandID, -1);
  EXPECT_EQ(list.FindByCPTID(70), nullptr);
  // Every defined parameter once, then the pairs without a definition.
  EXPECT_EQ(list.Count(), 90 + 12);
  // These are the twelve IDs added to the 90 in the count above. They have a pair but no
  // definition, so CPTPar() is null and the name is made from the number alone: 71 gives "[71],
  // Channel".
  for (int id : {71, 72, 73, 204, 208, 320, 340, 341, 342, 360, 361, 500}) {
    const TCPTToBrevand *entry = list.FindByCPTID(id);
    ASSERT_TRUE(entry) << id;
    EXPECT_EQ(entry->CPTPar(), nullptr);
    EXPECT_EQ(entry->CPTName(), QStringLiteral("[%1], Channel").arg(id));
  }
  EXPECT_EQ(list.FindByCPTID(1)->CPTName(), "[1] qc, Point resistance [MPa]");
}

TEST_F(CPTMapFixture, CreateDefaultsResetsMappedEntriesOnly)
{
  TCPTToBrevandList list;
  // AddNew() on an ID that is already listed overwrites its pair, so 1 now points to 99 and 0 to
  // 7, while 600 becomes a new entry.
  list.AddNew(1, 99);
  list.AddNew(600, 5); // neither defined nor paired
  list.AddNew(0, 7);
  list.CreateDefaults();
  EXPECT_EQ(list.FindByCPTID(1)->BrevandID, 82);
  // CreateDefaults() puts 82 and -1 back for the built-in entries and leaves 600 alone, so pairs
  // added for other IDs survive a reset.
  EXPECT_EQ(list.FindByCPTID(600)->BrevandID, 5);
  EXPECT_EQ(list.FindByCPTID(0)->BrevandID, -1);

  // Adding 700 twice raises the count by one: the second call finds the first entry and changes
  // its Brevand ID from 1 to 2.
  const int before = list.Count();
  list.AddNew(700, 1);
  TCPTToBrevand *entry = list.AddNew(700, 2);
  EXPECT_EQ(list.Count(), before + 1);
  EXPECT_EQ(entry->BrevandID, 2);
}

TEST(HoleExportSettings, NewSettingsExportTheGivenStandardWithFallback)
{
  // The constructor argument becomes the base standard, and the database ID stays null until
  // someone sets it.
  THoleExportSettings settings(3);
  EXPECT_EQ(settings.BaseSoilStandardID, 3);
  EXPECT_TRUE(settings.TryFindSoilIfBaseIsUnknown);
  EXPECT_TRUE(settings.DatabaseID.isNull());
  EXPECT_EQ(settings.ExportMode, emToCPT);
}

} // namespace
