/*
 * Checks how settings objects are written to XML and read back, and how their readers treat
 * repeated, absent or oddly cased input. The round-trip tests fill one object, save it under the
 * root of a new document, turn that into bytes, parse them and load a second object to compare.
 * The reading tests start from handwritten XML instead, so the input is fixed by the test and not
 * by the writer. Tests share no state beyond the two parsing helpers.
 */
#include "StatisticSettings.h"

#include "XmlDom.h"

#include <gtest/gtest.h>

namespace
{

// A parse failure is recorded but does not stop the test, so the caller gets a non-null document
// even for malformed text.
std::unique_ptr<xml::Document> parse(const QByteArray &text)
{
  auto doc = std::make_unique<xml::Document>();
  EXPECT_TRUE(doc->loadFromData(text)) << doc->error().toString().toStdString();
  return doc;
}

// Goes through the serialised bytes, so a loader sees what was written out and not the nodes still
// held in memory.
std::unique_ptr<xml::Document> reparse(const xml::Document &doc)
{
  return parse(doc.saveToData());
}

} // namespace

TEST(StatisticSettings, HeaderItemsRoundTripAsRepeatedAttributes)
{
  TFavoriteList favourites;
  favourites.SetItems({100, 1, 115, 300});
  TStatisticSettings saved(&favourites);
  saved.LastClassificationNumber = 7;
  EXPECT_EQ(saved.SelectedHeaderItems.Items(), favourites.Items());

  xml::Document doc;
  saved.SaveToXML(doc.createRoot("StatisticSetting"));
  const QByteArray text = doc.saveToData();
  // Four items give four attributes of the same name. Standard XML forbids repeating an attribute
  // on one element, so a strict parser could not read this text back.
  EXPECT_EQ(text.count("HeaderID=\""), 4);

  auto back = parse(text);
  TStatisticSettings loaded;
  loaded.LoadFromXML(back->root());
  EXPECT_EQ(loaded.LastClassificationNumber, 7);
  // The IDs are deliberately unsorted, so this also fails if saving or loading reorders them.
  EXPECT_EQ(loaded.SelectedHeaderItems.Items(), (std::vector<int>{100, 1, 115, 300}));
}

TEST(StatisticSettings, ReadingHeaderElements)
{
  struct Case {
    const char *xml;
    std::vector<int> expected;
  };
  const Case cases[] = {
      // Repeated IDs are kept once; the attribute name is matched ignoring case.
      {R"(<StatisticSetting><SelectedHeaderElements HeaderID="5" headerid="5" HeaderID="7"/></StatisticSetting>)",
       {5, 7}},
      // An empty element empties the list.
      {R"(<StatisticSetting><SelectedHeaderElements/></StatisticSetting>)", {}},
      // No element keeps what there was.
      {R"(<StatisticSetting LastClassificationNumber="3"/>)", {1, 2}},
  };
  for (const Case &c : cases) {
    auto doc = parse(c.xml);
    // The list starts non-empty so that clearing and leaving alone give different results: the
    // empty element ends with {}, the missing one with {1, 2}.
    TFavoriteList start;
    start.SetItems({1, 2});
    TStatisticSettings settings(&start);
    settings.LoadFromXML(doc->root());
    EXPECT_EQ(settings.SelectedHeaderItems.Items(), c.expected) << c.xml;
  }
}

TEST(FavoritesParams, NamesMatchIgnoringCase)
{
  TFavoritesParams sets;
  TFavoriteParams *abc = sets.AppendNew("abc");
  EXPECT_EQ(sets.GetByName("ABC"), abc);
  // Appending a name that differs just in case hands back the existing set, so the count stays 1.
  EXPECT_EQ(sets.AppendNew("Abc"), abc);
  EXPECT_EQ(sets.Count(), 1);
  EXPECT_EQ(sets.GetByName("abd"), nullptr);
}

TEST(FavoritesParams, RoundTripKeepsSetsAndParameterOrder)
{
  TFavoritesParams saved;
  saved.AppendNew("Sand")->Parameters() = {31, 1, 17};
  saved.AppendNew("Clay")->Parameters() = {34};
  saved.AppendNew("Empty");
  xml::Document doc;
  saved.SaveToXML(doc.createRoot("CharacterisicParametersSets"));
  auto back = reparse(doc);

  TFavoritesParams loaded;
  // A set present before loading must be gone afterwards: three sets are expected, not four.
  loaded.AppendNew("old");
  loaded.LoadFromXML(back->root());
  ASSERT_EQ(loaded.Count(), 3);
  EXPECT_EQ(loaded.Get(0)->ListName, "Sand");
  EXPECT_EQ(loaded.Get(0)->Parameters(), (std::vector<int>{31, 1, 17}));
  EXPECT_EQ(loaded.Get(1)->Parameters(), (std::vector<int>{34}));
  EXPECT_TRUE(loaded.Get(2)->Parameters().empty());
}

TEST(FavoritesParams, ReadingSkipsNamelessSetsAndMergesSameNames)
{
  auto doc = parse(R"(<Sets>
      <ParameterSet><paramID>9</paramID></ParameterSet>
      <ParameterSet SetName="A"><paramID>1</paramID><paramID>2</paramID></ParameterSet>
      <parameterset SetName="B"><paramID>5</paramID></parameterset>
      <ParameterSet SetName="a"><paramID>3</paramID><paramID>3</paramID><PARAMID>4</PARAMID></ParameterSet>
    </Sets>)");
  TFavoritesParams sets;
  sets.LoadFromXML(doc->root());
  ASSERT_EQ(sets.Count(), 1);
  EXPECT_EQ(sets.Get(0)->ListName, "A");
  // The later "a" matches "A" and replaces its 1 and 2. Its repeated 3 is kept once, and 4 is
  // dropped because element names are case-sensitive here, which also rules out the lower-case set
  // "B".
  EXPECT_EQ(sets.Get(0)->Parameters(), (std::vector<int>{3}));
}

TEST(CalculationValues, RoundTripAndAbsentAttribute)
{
  TCalculationValues saved;
  saved.LocalValuesCount = 5;
  xml::Document doc;
  saved.SaveToXML(doc.createRoot("CalculationValues"));
  TCalculationValues loaded;
  // The temporary document lives until the end of this full expression, so its root stays valid
  // during the load.
  loaded.LoadFromXML(reparse(doc)->root());
  EXPECT_EQ(loaded.LocalValuesCount, 5);

  auto empty = parse("<CalculationValues/>");
  TCalculationValues untouched;
  untouched.LoadFromXML(empty->root());
  // Without the attribute the initial 2 stays; the 5 used above differs from it, so a loader that
  // ignored the attribute would be noticed.
  EXPECT_EQ(untouched.LocalValuesCount, 2);
}

TEST(LocalValuesCalculationSettings, AppendNewReturnsTheExistingSource)
{
  TLocalValuesCalculationSettings settings;
  TLocalValuesChannelSettings *first = settings.AppendNew(1, 201, 202, 203);
  // For a source already listed the new destinations are ignored, so the 201 given first survives.
  EXPECT_EQ(settings.AppendNew(1, 9, 9, 9), first);
  EXPECT_EQ(first->MeanDestintion, 201);
  EXPECT_EQ(settings.AppendNew(2)->VarDestination, 0);
  EXPECT_EQ(settings.Count(), 2);
}

TEST(LocalValuesCalculationSettings, RoundTripKeepsEveryEntryAndValue)
{
  TLocalValuesCalculationSettings saved;
  // Range and PassCount differ from their initial 1 and 3, so a value lost on the way would show.
  saved.Range = 4;
  saved.PassCount = 2;
  saved.OverrideChannelSettings = false;
  saved.AddCalculationInfoToChannel = false;
  saved.AppendNew(1, 201, 202, 203)->Checked = true;
  saved.AppendNew(17, 210, 211, 212);
  xml::Document doc;
  saved.SaveToXML(doc.createRoot("LocalValuesCalculationSettings"));

  TLocalValuesCalculationSettings loaded;
  loaded.LoadFromXML(reparse(doc)->root());
  EXPECT_EQ(loaded.Range, 4);
  EXPECT_EQ(loaded.PassCount, 2);
  EXPECT_FALSE(loaded.OverrideChannelSettings);
  EXPECT_FALSE(loaded.AddCalculationInfoToChannel);
  ASSERT_EQ(loaded.Count(), 2);
  const TLocalValuesChannelSettings *a = loaded.Get(0);
  EXPECT_EQ(a->SourceChannel, 1);
  EXPECT_EQ(a->MeanDestintion, 201);
  EXPECT_EQ(a->DevDestintion, 202);
  EXPECT_EQ(a->VarDestination, 203);
  EXPECT_TRUE(a->Checked);
  EXPECT_EQ(loaded.Get(1)->SourceChannel, 17);
  EXPECT_FALSE(loaded.Get(1)->Checked);
}

TEST(LocalValuesCalculationSettings, ReadingKeepsEntriesOfTheSameSourceApart)
{
  auto doc = parse(R"(<LocalValuesCalculationSettings>
      <ChannelSettings SourceChannel="1" MeanDestintion="201"/>
      <channelsettings SourceChannel="1" MeanDestintion="205"/>
    </LocalValuesCalculationSettings>)");
  TLocalValuesCalculationSettings settings;
  settings.LoadFromXML(doc->root());
  // Reading does not merge by source as AppendNew does, and here the lower-case element name is
  // accepted.
  ASSERT_EQ(settings.Count(), 2);
  // With two entries for source 1 the lookup returns the first, 201 and not 205.
  EXPECT_EQ(settings.GetBySourceNumber(1)->MeanDestintion, 201);
  EXPECT_EQ(settings.Range, 1);
  EXPECT_EQ(settings.PassCount, 3);

  settings.Range = 8;
  // A null root clears the entries but leaves Range at 8.
  settings.LoadFromXML(nullptr); // a file without the section
  EXPECT_EQ(settings.Count(), 0);
  EXPECT_EQ(settings.Range, 8);
}
