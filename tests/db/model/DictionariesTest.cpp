/*
 * Checks the dictionary trees in memory, from a single value up to the list of dictionaries.
 * Values own their children through unique_ptr and point back through Parent, so the tests build
 * trees by moving nodes in and keep raw pointers to compare identity afterwards. TDictionaryValues
 * adds sorting, lookup by ID, captions and copying on top of such trees. TDBDictionaryList then
 * files whole value lists under a dictionary ID and answers queries by the pair of dictionary and
 * value ID.
 */
#include "Dictionaries.h"

#include <gtest/gtest.h>

namespace
{

std::unique_ptr<TDictionaryValue> value(int id, const char *name, int special = 0)
{
  auto v = std::make_unique<TDictionaryValue>(id, name, QString(), 0, nullptr);
  v->SpecialValue = special;
  return v;
}

// The raw pointer is taken before the move, since child is null afterwards. It stays usable as
// long as the parent keeps the node.
TDictionaryValue *addChild(TDictionaryValue *parent, int id, const char *name)
{
  auto child = value(id, name);
  TDictionaryValue *added = child.get();
  parent->Add(std::move(child));
  return added;
}

TEST(DictionaryValue, CountChildrensGivesTheRowsOfTheSubtree)
{
  auto leaf = value(1, "leaf");
  EXPECT_EQ(leaf->CountChildrens(0), 0);
  EXPECT_EQ(leaf->CountChildrens(4), 4);

  // Leaves decide the result: three of them give 3 - 1 = 2, the rows needed beyond the first.
  auto three = value(2, "three");
  for (int i = 0; i < 3; ++i)
    addChild(three.get(), 10 + i, "c");
  EXPECT_EQ(three->CountChildrens(0), 2);

  // The inner node adds no row of its own. "single" plus the three leaves under "inner" make four
  // leaves, hence 3.
  auto nested = value(3, "nested");
  addChild(nested.get(), 20, "single");
  TDictionaryValue *inner = addChild(nested.get(), 21, "inner");
  for (int i = 0; i < 3; ++i)
    addChild(inner, 30 + i, "c");
  EXPECT_EQ(nested->CountChildrens(0), 3);
  EXPECT_EQ(inner->Parent, nested.get());
}

TEST(DictionaryValues, SortModes)
{
  // Without a sort mode the insertion order stays, so "b" is still in front of "A".
  TDictionaryValues inserted;
  inserted.Add(value(1, "b"));
  inserted.Add(value(2, "A"));
  EXPECT_EQ(inserted.Get(0)->Name(), "b");

  TDictionaryValues byName;
  byName.SortMode = 1;
  EXPECT_EQ(byName.Add(value(1, "b")), 0);
  EXPECT_EQ(byName.Add(value(2, "A")), 1); // the position it was appended at
  // The returned position must not be used as an index in a sorted list: "A" reported 1 but now
  // sits at 0.
  EXPECT_EQ(byName.Get(0)->Name(), "A");
  EXPECT_EQ(byName.Get(1)->Name(), "b");

  // Mode 3 orders by SpecialValue, lowest first: -2, 1, 5, which puts the IDs in the order 2, 3,
  // 1.
  TDictionaryValues bySpecial;
  bySpecial.SortMode = 3;
  bySpecial.Add(value(1, "x", 5));
  bySpecial.Add(value(2, "y", -2));
  bySpecial.Add(value(3, "z", 1));
  EXPECT_EQ(bySpecial.Get(0)->ID(), 2);
  EXPECT_EQ(bySpecial.Get(2)->ID(), 1);
}

TEST(DictionaryValues, LookupsAddItemAndTreeCaptions)
{
  TDictionaryValues tree;
  TDictionaryValue *top = tree.AddItem(1, "Top", "T");
  TDictionaryValue *middle = addChild(top, 2, "Mid");
  TDictionaryValue *deep = addChild(middle, 3, "Deep");
  tree.AddItem(4, "Other", "O");
  addChild(tree.Get(1), 3, "Shadow"); // the same ID later in depth-first order

  // With false the search stays on the top level, and ID 2 is a child of "Top".
  EXPECT_EQ(tree.GetByID(2, false), nullptr);
  // "Top" and its descendants are searched before "Other", so "Deep" wins over "Shadow" although
  // both have ID 3.
  EXPECT_EQ(tree.GetByID(3, true), deep);
  // An ID already on the top level gives back the existing value, and the new name and shortcut
  // are dropped.
  EXPECT_EQ(tree.AddItem(1, "Renamed", "R"), top);
  EXPECT_EQ(top->Name(), "Top");
  EXPECT_EQ(tree.IndexInList(4), 1);
  EXPECT_EQ(tree.IndexInList(2), -1);
  // "Mid" has no shortcut, yet the separator is still written. The lookup also reaches nested
  // values here.
  EXPECT_EQ(tree.GetDisplayName(2, cdNameShortcut), "Mid-");
  EXPECT_EQ(tree.GetDisplayName(1, cdShortcutName), "T-Top");
  EXPECT_EQ(tree.GetDisplayName(1, cdSymbol), "");
  EXPECT_EQ(tree.GetDisplayName(99, cdName), "");
  // ID 2 lies under value 1, while value 4 has just ID 3 below it, so the same second argument
  // finds a text once and nothing the other time.
  EXPECT_EQ(tree.GetUserLayerDescription(1, 2), "Mid");
  EXPECT_EQ(tree.GetUserLayerDescription(4, 2), "");

  TItemList<TDictionaryValue> captions;
  tree.FillDataTree(&captions);
  // One "None" row comes before the five values Top, Mid, Deep, Other and Shadow.
  ASSERT_EQ(captions.size(), 6u);
  EXPECT_EQ(captions[0].text, "None");
  EXPECT_EQ(captions[0].object, nullptr);
  EXPECT_EQ(captions[1].text, "Top");
  EXPECT_EQ(captions[2].text, QString(8, u' ') + " → Mid");
  // Only the arrow nearest the name survives; the blanks of both ancestors add up.
  EXPECT_EQ(captions[3].text, QString(8, u' ') + " → " + QString(8, u' ') + "  Deep");
  EXPECT_EQ(captions[3].object, deep);

  TDictionaryValues copy(0);
  copy.Assign(&tree, nullptr);
  ASSERT_EQ(copy.Count(), 2);
  EXPECT_EQ(copy.GetByID(3, true)->Name(), "Deep");
  // The copy's Parent pointers lead to nodes of the copy. If they still led into the source tree,
  // they would dangle once that tree was destroyed.
  EXPECT_EQ(copy.GetByID(3, true)->Parent->Parent, copy.Get(0));

  tree.SetLanguageID(7);
  EXPECT_EQ(deep->LanguageID, 7);
}

TEST(DBDictionaryList, AppendGetValueAndFillList)
{
  TDBDictionaryList list;
  auto colours = std::make_unique<TDictionaryValues>(0);
  colours->Add(value(1, "red"));
  colours->Add(value(2, "Blue"));
  // Append takes the unique_ptr by reference and empties it only when it accepts the list. It also
  // switches the list to sort mode 1, which is why "Blue" moves ahead of "red".
  TDBDictionary *colour = list.Append(21, "Color", "", colours);
  EXPECT_EQ(colours, nullptr); // taken
  EXPECT_EQ(colour->Dictionary()->SortMode, 1);
  EXPECT_EQ(colour->Get(0)->Name(), "Blue");
  colour->Dictionary()->Add(value(3, "green"));
  EXPECT_EQ(colour->Get(1)->Name(), "green");

  auto second = std::make_unique<TDictionaryValues>(0);
  // Dictionary ID 21 is already in use, so the existing entry comes back with its contents
  // unchanged.
  EXPECT_EQ(list.Append(21, "Again", "", second), colour);
  EXPECT_NE(second, nullptr); // stays with the caller
  EXPECT_EQ(list.Count(), 1);

  TDictionaryValue *top = colour->Dictionary()->GetByID(1, false);
  addChild(top, 50, "crimson");
  // Here GetValue does not find the child value 50, whereas ItemsID does reach it.
  EXPECT_EQ(list.GetValue(21, 50, false), "");
  EXPECT_EQ(colour->ItemsID(50)->Name(), "crimson");
  EXPECT_EQ(list.GetValue(21, 1, false), "red");
  EXPECT_EQ(list.GetValue(99, 1, false), "");
  // The sorted order is now Blue, green, red, so ID 1 is at index 2.
  EXPECT_EQ(list.IndexInList(21, 1), 2);
  EXPECT_EQ(list.IndexInList(99, 1), -1);
  // An unknown dictionary answers 0, which is also the special value of an ordinary entry, so 0
  // does not prove that the entry exists.
  EXPECT_EQ(list.GetSpecialValue(99, 1), 0);
  EXPECT_THROW(colour->Get(5), std::out_of_range);

  auto empty = std::make_unique<TDictionaryValues>(0);
  TDBDictionary *moisture = list.Append(18, "Moisture content", "", empty);
  // The stale entry shows that FillList replaces the contents instead of adding to them: for an
  // empty dictionary one row, "None" with ID -1, is left.
  std::vector<TDictionaryListEntry> entries{{"stale", 9}};
  moisture->FillList(&entries, true);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].Text, "None");
  EXPECT_EQ(entries[0].ID, -1);
}

} // namespace
