/*
 * Checks the stored user preferences: favourite soils per standard, named favourite lists, display
 * settings of parameters, and a list of images looked up by ID. The XML tests save an object to an
 * element, or parse a literal, and load it into a fresh object. That shows which input is skipped,
 * which falls back to a default and which is refused. Loading takes a version number beside the
 * element, and a refused load leaves the object as it was. The other tests compare pointers to
 * tell a kept or reused entry from a copied one.
 */
#include "FavoritesAndDisplaySettings.h"
#include "XmlDom.h"

#include <gtest/gtest.h>

namespace
{

std::unique_ptr<xml::Document> parse(const char *text)
{
  auto document = std::make_unique<xml::Document>();
  // EXPECT rather than ASSERT, because the ASSERT macros of gtest need a function that returns
  // void.
  EXPECT_TRUE(document->loadFromData(QByteArray(text))) << document->error().toString().toStdString();
  return document;
}

TEST(StandardsFavorities, ReadingAddsWithoutDuplicatesAndSkipsIncompleteElements)
{
  // The first standard yields soils 10 and 11, since element names match in either case; a Soil
  // without SoilID and the unknown element Other are passed over. The second has no StandardID and
  // is skipped with its soil 99. The third has unreadable numbers but is still kept.
  auto document = parse(R"(<SoilFavorities>
      <StandardFavorites StandardID="1"><Soil SoilID="10"/><soil SoilID="11"/><Soil/><Other SoilID="12"/></StandardFavorites>
      <standardfavorites><Soil SoilID="99"/></standardfavorites>
      <StandardFavorites StandardID="x"><Soil SoilID="abc"/></StandardFavorites>
    </SoilFavorities>)");
  TStandardsFavorities favourites;
  favourites.LoadFromXML(document->root());
  // The second load of the same tree must change nothing: the counts stay at two standards and two
  // soils.
  favourites.LoadFromXML(document->root());
  ASSERT_EQ(favourites.Count(), 2);
  const TStandardFavorities *first = favourites.GetByStandardID(1);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->Count(), 2);
  EXPECT_FALSE(favourites.IsFavorite(99));
  EXPECT_FALSE(favourites.IsFavorite(12));
  // Non-numeric IDs read as -1.
  ASSERT_TRUE(favourites.GetByStandardID(-1));
  EXPECT_TRUE(favourites.GetByStandardID(-1)->IsFavorite(-1));

  // The round trip also keeps the order: standard 1 stays first and soil 11 stays second within
  // it.
  xml::Element saved(QStringLiteral("SoilFavorities"));
  favourites.SaveToXML(&saved);
  TStandardsFavorities again;
  again.LoadFromXML(&saved);
  ASSERT_EQ(again.Count(), 2);
  EXPECT_EQ(again.Get(0)->StandardID, 1);
  EXPECT_EQ(again.Get(0)->Get(1), 11);
  // Null is accepted in both directions. There is nothing to compare, so the test would fail here
  // by crashing.
  favourites.LoadFromXML(nullptr);
  favourites.SaveToXML(nullptr);
}

TEST(StandardsFavorities, AssignKeepsPlacesAndAppendsNewStandards)
{
  TStandardsFavorities own;
  own.AppendStandard(1)->Add(5);
  own.AppendStandard(2)->Add(6);
  // This pointer is compared after Assign to show that an entry present on both sides is reused
  // and not recreated.
  TStandardFavorities *kept = own.AppendStandard(3);
  TStandardsFavorities source;
  source.AppendStandard(4)->Add(8);
  source.AppendStandard(3)->Add(7);
  // Standards 1 and 2 are missing from the source and go away. 3 keeps its place ahead of the new
  // 4, although the source lists 4 first, so the result is 3, 4.
  own.Assign(&source);
  ASSERT_EQ(own.Count(), 2);
  EXPECT_EQ(own.Get(0), kept);
  EXPECT_TRUE(kept->IsFavorite(7));
  EXPECT_EQ(own.Get(1)->StandardID, 4);
}

TEST(FavoriteLists, NamesIgnoreCase)
{
  TFavoriteLists lists;
  TFavoriteList *cpt = lists.AppendNew("CPT");
  EXPECT_EQ(lists.GetByName("cpt"), cpt);
  // The lookup comes before the append, so another spelling of the same name returns the first
  // list and adds none.
  EXPECT_EQ(lists.AppendNew("Cpt"), cpt);
  EXPECT_EQ(lists.Count(), 1);
  EXPECT_EQ(lists.GetByName("DPT"), nullptr);
}

TEST(ParameterDisplaySettings, OnlyVersion200IsRead)
{
  xml::Element element(QStringLiteral("Settings"));
  // Parameter 12 and cdNameShortcut differ from the -1 and cdShortcut of a fresh object, so a load
  // that did nothing would be noticed.
  TParameterDisplaySettings written(12, cdNameShortcut, true, true, true, udShortAndName);
  written.SaveToXML(&element);
  TParameterDisplaySettings old;
  // The element itself is valid; the version alone causes the refusal, and the object keeps its
  // initial values.
  EXPECT_FALSE(old.LoadFromXML(&element, 100));
  EXPECT_EQ(old.ParameterID, -1);
  EXPECT_EQ(old.DispalyMode, cdShortcut);
  EXPECT_FALSE(old.LoadFromXML(nullptr, 200));
  TParameterDisplaySettings read;
  ASSERT_TRUE(read.LoadFromXML(&element, 200));
  EXPECT_EQ(read.ParameterID, 12);
  EXPECT_EQ(read.DispalyMode, cdNameShortcut);
  EXPECT_TRUE(read.DisplayPrefix && read.DisplayUnit && read.JoinSameProperties);
  EXPECT_EQ(read.DisplayUnitMode, udShortAndName);
}

TEST(ParameterDisplaySettings, DamagedAttributes)
{
  auto document =
      parse(R"(<S ParameterID="x" DispalyMode="42" DisplayPrefix="maybe" DisplayUnitMode="-3"/>)");
  TParameterDisplaySettings read;
  // Set to true beforehand, so the false expected below proves that "maybe" was read as false and
  // not just ignored.
  read.DisplayPrefix = true;
  // Bad attributes do not fail the load. They are settled one by one: "x" becomes -1, style 42
  // leaves the mode alone, and unit mode -3 ends as udShort.
  ASSERT_TRUE(read.LoadFromXML(document->root(), 200));
  EXPECT_EQ(read.ParameterID, -1);
  EXPECT_EQ(read.DispalyMode, cdShortcut); // no such style: kept
  EXPECT_FALSE(read.DisplayPrefix);
  EXPECT_EQ(read.DisplayUnitMode, udShort);
}

TEST(ParametersDisplaySettings, SetsRoundTripAndReadVersions200And0)
{
  TParametersDisplaySettings empty;
  empty.Separator = "; ";
  empty.SoilStandardID = 4;
  xml::Element element(QStringLiteral("Set"));
  empty.SaveToXML(&element);
  TParametersDisplaySettings read;
  // One entry is put in first, so the count of 0 after loading an empty set shows that old entries
  // are removed.
  read.AddRange({1});
  ASSERT_TRUE(read.LoadFromXML(&element, 200));
  EXPECT_EQ(read.Count(), 0);
  EXPECT_EQ(read.Separator, "; ");
  EXPECT_EQ(read.SoilStandardID, 4);

  TParametersDisplaySettings set;
  // Duplicates are dropped within one call and across calls, and first arrival sets the order: 3,
  // 1, 3 followed by 1, 2 leaves 3, 1, 2.
  set.AddRange({3, 1, 3});
  set.AddRange({1, 2});
  ASSERT_EQ(set.Count(), 3);
  EXPECT_EQ(set.Get(0)->ParameterID, 3);
  EXPECT_EQ(set.Get(2)->ParameterID, 2);
  set.SetDisplayMethod(cdName);
  xml::Element full(QStringLiteral("Set"));
  set.SaveToXML(&full);
  TParametersDisplaySettings versionZero;
  // A set accepts version 0 as well as 200, unlike a version such as 100, which is refused below.
  ASSERT_TRUE(versionZero.LoadFromXML(&full, 0));
  ASSERT_EQ(versionZero.Count(), 3);
  EXPECT_EQ(versionZero.Get(1)->ParameterID, 1);
  EXPECT_EQ(versionZero.Get(1)->DispalyMode, cdName);
  EXPECT_FALSE(versionZero.LoadFromXML(&full, 100));
  // After the refused load the earlier entries are still there, with parameter 2 at index 2.
  EXPECT_EQ(versionZero.IndexOfParameterID(2), 2);

  TParametersDisplaySettings copy;
  copy.Assign(&set);
  EXPECT_EQ(copy.Count(), 3);
  // Different addresses mean that the copy has its own entries, so changing one set does not alter
  // the other.
  EXPECT_NE(copy.Get(0), set.Get(0));
}

TEST(DisplayStylesImageList, LooksUpByBitmapID)
{
  TDisplayStylesImageList images;
  images.Append(4, QImage(240, 120, QImage::Format_RGB32));
  // The ID 4 and the index 0 are separate numbers: GetBitmap takes the ID, and an unknown one
  // gives null.
  EXPECT_EQ(images.IndexOfID(4), 0);
  EXPECT_EQ(images.GetBitmap(4)->width(), 240);
  EXPECT_EQ(images.GetBitmap(5), nullptr);
}

} // namespace
