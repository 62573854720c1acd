// The genesis and chronostratigraphy trees as their editors lay them out and change them.
#include "DictionaryTreeEditors.h"
#include "CutControls.h"
#include "Dictionaries.h"
#include "SoilStandards.h"
#include "UserInteraction.h"
#include "WidgetTestApp.h"

#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace
{

// The raw pointer is taken before the move, because made is empty afterwards. The parent then owns
// the new node, so the returned pointer is only good while the parent keeps it.
TDictionaryValue *add(TDictionaryValue *parent, int id, const QString &name)
{
  auto made = std::make_unique<TDictionaryValue>(id, name, QString(), -1, parent);
  TDictionaryValue *value = made.get();
  parent->Add(std::move(made));
  return value;
}

// Each test gets two languages and an empty dictionary of its own. The member order matters:
// scoped holds the address of interaction, so it is declared later and destroyed first. The
// application is set up before a test body builds its editor, since Qt widgets need one.
class TreeEditorTest : public testing::Test
{
protected:
  void SetUp() override
  {
    WidgetTestApp();
    languages.Append(1, "English");
    languages.Append(2, "Polish");
  }
  TSoilLanguages languages;
  TDictionaryValues dictionary{-1};
  ui::ScriptedInteraction interaction;
  ui::ScopedInteraction scoped{&interaction};
};

TEST_F(TreeEditorTest, GenesisGroupsFillTheTypeRowThenInsertRowsAndMerge)
{
  dictionary.AddItem(1, "Alluvial", "A");
  TfrmDictionaryTreeEditor editor(GenesisLevels(), &languages, -1);
  editor.SetDictionary(dictionary);
  // A type without children still takes one row. Below the two header rows it is row 2, which
  // makes three rows in all.
  EXPECT_EQ(editor.grValues->rowCount(), TfrmDictionaryTreeEditor::HeaderRows + 1);
  EXPECT_FALSE(editor.SelectCell(2, 2)); // an empty cell
  EXPECT_FALSE(editor.btnAdd[1]->isEnabled());
  EXPECT_EQ(editor.AddEntry(1), nullptr);
  EXPECT_EQ(interaction.shown.back().text,
            "Cannot determine parent level. Please reselect cell to add new entry");

  ASSERT_TRUE(editor.SelectCell(2, 0));
  EXPECT_FALSE(editor.btnDelete->isEnabled()); // types are never deleted
  EXPECT_EQ(editor.btnAdd[1]->text(), "Add to Alluvial");
  TDictionaryValue *first = editor.AddEntry(1);
  ASSERT_NE(first, nullptr);
  // The first group goes into the empty cell beside its type, so the count stays at 3. Level 1
  // starts in column 2.
  EXPECT_EQ(editor.grValues->rowCount(), 3);
  EXPECT_EQ(editor.ValueAt(2, 2), first);
  EXPECT_EQ(editor.grValues->item(2, 2)->text(), "New gentic");

  // The type is selected again so that the second group also gets it as parent.
  ASSERT_TRUE(editor.SelectCell(2, 0));
  TDictionaryValue *second = editor.AddEntry(1);
  EXPECT_EQ(editor.grValues->rowCount(), 4);
  EXPECT_EQ(editor.ValueAt(3, 2), second);
  // Two groups now fill rows 2 and 3, so the type's cells in columns 0 and 1 both stretch over two
  // rows.
  EXPECT_EQ(editor.grValues->rowSpan(2, 0), 2);
  EXPECT_EQ(editor.grValues->rowSpan(2, 1), 2);

  // A genesis under the first group; deleting the group takes it along.
  ASSERT_TRUE(editor.SelectCell(2, 2));
  TDictionaryValue *genesis = editor.AddEntry(2);
  ASSERT_NE(genesis, nullptr);
  // A new entry starts with one translation for each of the two languages of the fixture.
  EXPECT_EQ(genesis->Languages().Count(), 2);
  // The group has to be the selected cell here, or the deletion would be aimed at another entry.
  ASSERT_TRUE(editor.SelectCell(2, 2));
  editor.DeleteSelected(); // the scripted answer is Yes
  TDictionaryValue *type = editor.Dictionary().Get(0);
  ASSERT_EQ(type->Childrens().Count(), 1);
  EXPECT_EQ(type->Childrens().Get(0), second);
  // The added entry still has the ID -1, and the deep search for that ID now lands on the second
  // group, because the first one and its genesis are gone.
  EXPECT_EQ(editor.Dictionary().GetByID(-1, true), second);
  EXPECT_EQ(editor.grValues->rowCount(), 3);

  // Cancel leaves the shared dictionary alone; OK hands the tree over.
  EXPECT_EQ(dictionary.Get(0)->Childrens().Count(), 0);
}

TEST_F(TreeEditorTest, BothEditorsOpenWithEveryControlWhole)
{
  // Long names are used because the chosen value's name becomes part of a button's text, which is
  // where cutting would show.
  TDictionaryValue *type = dictionary.AddItem(1, "Glacial and fluvioglacial deposits", "G");
  add(type, 2, "Meltwater deposits of the last glaciation");
  for (const TTreeEditorLevels &levels : {GenesisLevels(), ChronoLevels()}) {
    TfrmDictionaryTreeEditor editor(levels, &languages, -1);
    editor.SetDictionary(dictionary);
    editor.show();
    EXPECT_GE(editor.height(), 400);
    EXPECT_EQ(CutControlsText(&editor), "") << "as opened";
    EXPECT_EQ(editor.grValues->horizontalScrollBar()->maximum(), 0) << "every level's columns in view";
    // Choosing a value names it on the add button.
    ASSERT_TRUE(editor.SelectCell(2, 2));
    // The selection changes the button's text, so pending layout events must run before the
    // controls are measured again.
    QApplication::processEvents();
    EXPECT_EQ(CutControlsText(&editor), "") << "after choosing a value";
  }
}

TEST_F(TreeEditorTest, ANewEraGoesBelowItsEonsWholeSubtree)
{
  TDictionaryValue *eon = dictionary.AddItem(1, "Phanerozoic", "Ph");
  TDictionaryValue *era = add(eon, 2, "Paleozoic");
  add(era, 3, "Cambrian");
  TDictionaryValue *ordovician = add(era, 4, "Ordovician");
  add(ordovician, 5, "Early");
  add(ordovician, 6, "Late");
  TfrmDictionaryTreeEditor editor(ChronoLevels(), &languages, -1);
  editor.SetDictionary(dictionary);
  // Each leaf takes a row: Cambrian, Early and Late give three, plus two header rows. The eon
  // therefore covers rows 2 to 4.
  ASSERT_EQ(editor.grValues->rowCount(), 5);
  EXPECT_EQ(editor.grValues->rowSpan(2, 0), 3);
  ASSERT_TRUE(editor.SelectCell(2, 0));
  TDictionaryValue *added = editor.AddEntry(1);
  ASSERT_NE(added, nullptr);
  // The new era starts after the three rows of Paleozoic, at 2 + 3 = 5. The eon's span grows from
  // 3 to 4, while Paleozoic keeps its 3.
  EXPECT_EQ(editor.RowOf(added), 5);
  EXPECT_EQ(editor.grValues->item(5, 2)->text(), "New era");
  EXPECT_EQ(editor.grValues->rowSpan(2, 0), 4);
  EXPECT_EQ(editor.grValues->rowSpan(2, 2), 3);
}

TEST_F(TreeEditorTest, CopyingFromALanguageWithoutTranslationsBlanksTheDestination)
{
  TDictionaryValue *eon = dictionary.AddItem(1, "Phanerozoic", "Ph");
  eon->Languages().AddItem(1, "Phanerozoic eon", "PhE");
  TfrmDictionaryTreeEditor editor(ChronoLevels(), &languages, -1);
  editor.SetDictionary(dictionary);
  editor.SelectLanguage(2);
  // No Polish text: the grid shows the default one.
  EXPECT_EQ(editor.grValues->item(2, 0)->text(), "Phanerozoic");
  // The argument is the destination. The source is the selected language 2, which has no texts for
  // this eon.
  editor.CopyLanguageTexts(1);
  editor.SelectLanguage(1);
  EXPECT_EQ(editor.grValues->item(2, 0)->text(), "Phanerozoic");
  // The entry for language 1 is blanked but not removed, and the grid falls back to the eon's
  // default name for it.
  const TLanguageValue *english = editor.Dictionary().Get(0)->Languages().GetByLanguageID(1);
  ASSERT_NE(english, nullptr);
  EXPECT_EQ(english->Name(), "");
  EXPECT_EQ(english->Shortcut(), "");
}

} // namespace
