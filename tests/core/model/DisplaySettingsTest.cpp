/*
 * Checks that page, table, zero-value and zero-spike settings load from XML what they should,
 * mostly by a full round trip. Such a test saves one filled object under a new root, passes the
 * document through reparse, and loads a second object that starts from its defaults, so a lost
 * value shows up as a default. For single settings, loading is a merge: what the element lacks
 * keeps its value. The spike list is replaced instead.
 */
#include "DisplaySettings.h"
#include "XmlRoundTrip.h"

#include "XmlDom.h"

#include <gtest/gtest.h>

TEST(PageSettings, RoundTripKeepsEachMarginOnItsSide)
{
  TPageSettings saved;
  // Four different margins, so that two sides swapped in saving or loading cannot cancel out
  // unnoticed.
  saved.SetLeftMargin(5);
  saved.SetRightMargin(6);
  saved.SetTopMargin(7);
  saved.SetBottomMargin(8.5);
  saved.PaperID = 8;
  saved.Orientation = poLandscape;
  xml::Document doc;
  saved.SaveToXML(doc.createRoot("Other_display_settings"));
  auto back = reparse(doc);

  TPageSettings loaded;
  loaded.LoadFromXML(back->root());
  EXPECT_DOUBLE_EQ(loaded.LeftMargin(), 5);
  EXPECT_DOUBLE_EQ(loaded.RightMargin(), 6);
  EXPECT_DOUBLE_EQ(loaded.TopMargin(), 7);
  EXPECT_DOUBLE_EQ(loaded.BottomMargin(), 8.5);
  EXPECT_EQ(loaded.PaperID, 8);
  EXPECT_EQ(loaded.Orientation, poLandscape);
}

TEST(PageSettings, MarginsOutsideTheFourIndexesReadTenAndIgnoreWrites)
{
  TPageSettings page;
  page.SetMargin(4, 99);
  page.SetMargin(-1, 99);
  EXPECT_DOUBLE_EQ(page.Margin(4), 10.0);
  EXPECT_DOUBLE_EQ(page.Margin(-1), 10.0);
  // The writes to 4 and -1 must not have spilled into a real margin either, so the valid indexes 0
  // to 3 still read 10.
  for (int i = 0; i < 4; ++i)
    EXPECT_DOUBLE_EQ(page.Margin(i), 10.0);
  EXPECT_EQ(page.PaperID, 9);
  EXPECT_EQ(page.Orientation, poPortrait);
}

TEST(PageSettings, PartialElementChangesOnlyWhatItHolds)
{
  xml::Document doc;
  xml::Element *root = doc.createRoot("s");
  // Only the top margin is present. The left margin and the paper number must stay at their
  // defaults, 10 and 9.
  root->addChild("margins")->addChild("TOP")->setText("3");
  TPageSettings page;
  page.LoadFromXML(root);
  EXPECT_DOUBLE_EQ(page.TopMargin(), 3);
  EXPECT_DOUBLE_EQ(page.LeftMargin(), 10);
  EXPECT_EQ(page.PaperID, 9);
}

TEST(TableConfig, AssignAndRoundTripLeaveTheOuterLineWidth)
{
  TTableConfig source;
  source.TableOuterLineWidth = 0.9;
  source.TableInPenWidth = 0.2;
  source.InTableTextOffset = 1.25;
  source.TableDescriptionsIncludeUnits = true;
  source.TableFont = TFont("Arial", 9, clRed, true, true, false);

  TTableConfig target;
  target.Assign(&source);
  // The source holds 0.9, but Assign leaves this one field alone, so the target keeps its own
  // starting value of 0.1. Saving and loading below gives the same result.
  EXPECT_DOUBLE_EQ(target.TableOuterLineWidth, 0.1);
  EXPECT_DOUBLE_EQ(target.TableInPenWidth, 0.2);
  EXPECT_EQ(target.TableFont, source.TableFont);

  xml::Document doc;
  source.SaveToXML(doc.createRoot("TableConfig"));
  auto back = reparse(doc);
  TTableConfig loaded;
  loaded.LoadFromXML(back->root());
  EXPECT_DOUBLE_EQ(loaded.TableOuterLineWidth, 0.1);
  EXPECT_DOUBLE_EQ(loaded.TableInPenWidth, 0.2);
  EXPECT_DOUBLE_EQ(loaded.InTableTextOffset, 1.25);
  EXPECT_TRUE(loaded.TableDescriptionsIncludeUnits);
  EXPECT_EQ(loaded.TableFont, source.TableFont);
  EXPECT_EQ(loaded.TableDescriptionFont, TFont("Tahoma", 6, clBlack));
}

TEST(ZeroValueDisplaySettings, ReadsChildElementTexts)
{
  xml::Document doc;
  xml::Element *root = doc.createRoot("EndZeroValuesSettings");
  root->addChild("Symbol")->setText("3");
  root->addChild("SymbolSize")->setText("4.5");
  root->addChild("Color")->setText("255");
  root->addChild("UseChannelColor")->setText("0");
  root->setAttribute("Width", "9"); // attributes are not read
  TZeroValueDisplaySettings settings;
  settings.LoadFromXML(root);
  EXPECT_EQ(settings.Symbol, 3);
  EXPECT_DOUBLE_EQ(settings.SymbolSize, 4.5);
  // There is no Width child, so the default of 0.3 stays.
  EXPECT_DOUBLE_EQ(settings.Width, 0.3);
  EXPECT_EQ(settings.Color, 255);
  EXPECT_FALSE(settings.UseChannelColor);
}

TEST(ZeroSpikesReduction, AppendNewKeepsTheExistingValue)
{
  TZeroSpikesReductionList list;
  TZeroSpikesReduction *first = list.AppendNew(1, 0.5);
  // Channel 1 is already listed, so its entry comes back and the 0.9 is dropped.
  TZeroSpikesReduction *again = list.AppendNew(1, 0.9);
  EXPECT_EQ(first, again);
  EXPECT_DOUBLE_EQ(again->Value, 0.5);
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(list.GetByChannel(2), nullptr);
}

TEST(ZeroSpikesReduction, ListRoundTripsAndSkipsIncompleteChildren)
{
  TZeroSpikesReductionList saved;
  saved.AppendNew(1, 0.25);
  saved.AppendNew(3, 0.75);
  xml::Document doc;
  xml::Element *root = doc.createRoot("ZeroSpikesReductionSettings");
  saved.SaveToXML(root);
  // One child has a channel without a value, the next a value without a channel. Neither may
  // become an entry, so the count stays at 2.
  root->addChild("ZeroSpikeChannelSettings")->setAttribute("Channel", "5");
  root->addChild("zerospikechannelsettings")->setAttribute("Value", "0.5");
  auto back = reparse(doc);

  TZeroSpikesReductionList loaded;
  // An entry from before the load. Were the list not emptied first, the count would be 3.
  loaded.AppendNew(9, 0.1);
  loaded.LoadFromXML(back->root());
  ASSERT_EQ(loaded.Count(), 2);
  EXPECT_EQ(loaded.Get(0)->Channel, 1);
  EXPECT_DOUBLE_EQ(loaded.Get(0)->Value, 0.25);
  EXPECT_EQ(loaded.Get(1)->Channel, 3);
  EXPECT_DOUBLE_EQ(loaded.Get(1)->Value, 0.75);

  // A null element still empties the list rather than leaving the two loaded entries.
  loaded.LoadFromXML(nullptr);
  EXPECT_EQ(loaded.Count(), 0);
}
