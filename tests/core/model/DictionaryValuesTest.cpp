/*
 * Checks the dictionaries behind soils and layers: entries with translated texts, soil parameters
 * that can fall back on those of another set, and lists of layer symbols. A translated entry reads
 * and writes through its current language and uses the default text where a translation is
 * missing. A layer's parameters stay linked to the default set until they override it. Symbol
 * lists and parameters are also written to XML elements in memory and read back, and the dialog
 * for new symbols runs on scripted answers.
 */
#include "DictionaryValues.h"

#include "UserInteraction.h"
#include "XmlDom.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(DictionaryValues, TranslationFallsBackToDefaultTextsPerKind)
{
  TBasicDictionaryValue item(7, "Sand", "Sa", 0);
  // The translation has a name but an empty shortcut. The fallback is decided for each text
  // separately, so the name reads "Piasek" and the shortcut still "Sa".
  item.Languages().AddItem(2, "Piasek", "");
  item.LanguageID = 2;
  EXPECT_EQ(item.Name(), "Piasek");
  EXPECT_EQ(item.Shortcut(), "Sa");

  // A language without translation writes the default texts.
  item.LanguageID = 3;
  item.SetName("Fine sand");
  EXPECT_EQ(item.DefaultName(), "Fine sand");
  // Language 2 has a translation, so the new name goes there and the default text stays "Fine
  // sand".
  item.LanguageID = 2;
  item.SetName("Piasek drobny");
  EXPECT_EQ(item.Languages().GetByLanguageID(2)->Name(), "Piasek drobny");
  EXPECT_EQ(item.DefaultName(), "Fine sand");
}

TEST(DictionaryValues, ChangedFlagCoversTranslationsAndUnstoredItems)
{
  TBasicDictionaryValue fresh;
  fresh.SetChanged(false);
  EXPECT_TRUE(fresh.Changed()) << "an item never stored (ID -1) stays changed";

  TBasicDictionaryValue stored(4, "Clay", "Cl", 0);
  EXPECT_FALSE(stored.Changed());
  stored.Languages().AddItem(1, "Ton", "T"); // a new translation is changed
  EXPECT_TRUE(stored.Changed());
  // One call on the entry also clears the mark of its translations; otherwise Changed would still
  // report true.
  stored.SetChanged(false);
  EXPECT_FALSE(stored.Changed());
  stored.SetDefaultShortcut("CL");
  EXPECT_TRUE(stored.Changed());
}

TEST(DictionaryValues, AssignMergesTranslationsByLanguage)
{
  TBasicDictionaryValue source(9, "Peat", "Pt", 1);
  source.Languages().AddItem(1, "Torf", "T");
  TBasicDictionaryValue target(3, "Old", "O", 0);
  // A language the source lacks: it has to survive Assign, which adds language 1 and leaves two
  // translations.
  target.Languages().AddItem(5, "Kept", "K");
  target.SetDefaultTableDescription("table text");
  target.Assign(&source);
  EXPECT_EQ(target.ID(), 9);
  EXPECT_EQ(target.DefaultName(), "Peat");
  EXPECT_EQ(target.DefaultTableDescription(), "table text");
  EXPECT_EQ(target.Languages().Count(), 2);
  EXPECT_EQ(target.Languages().GetByLanguageID(1)->Name(), "Torf");
  EXPECT_EQ(target.Languages().GetByLanguageID(5)->Name(), "Kept");
}

TEST(DictionaryValues, SoilParameterDefinitionsInFixedOrder)
{
  TSoilParameterDefinitions defs;
  ASSERT_EQ(defs.Count(), 6);
  // Position and ID are different things: the definition with ID 5 comes first, so Get(0) and
  // GetByID(0) return different entries.
  const int ids[] = {5, 0, 1, 2, 3, 4};
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(defs.Get(i)->ID(), ids[i]);
  EXPECT_EQ(defs.GetByID(5)->Shortcut(), QString::fromUtf8("γ [kN/m³]"));
  EXPECT_EQ(defs.GetByID(4)->Name(), QString::fromUtf8("Internal friction angle [°]"));
  // ID 0 already exists, so the existing definition is returned, the texts passed in are ignored
  // and the count stays at 6.
  EXPECT_EQ(defs.AppendNew(0, "x", "y")->Name(), "Cone factor []");
  EXPECT_EQ(defs.Count(), 6);
}

TEST(SoilParameters, DefaultsAndLinking)
{
  TSoilParameters defaults(true);
  const struct {
    int id;
    double value;
  } expected[] = {{5, 20}, {0, 14}, {1, 0.3}, {2, 0.3}, {3, 0.3}, {4, 33}};
  ASSERT_EQ(defaults.Count(), 6);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(defaults.Get(i)->ID, expected[i].id);
    EXPECT_DOUBLE_EQ(defaults.Get(i)->Value(), expected[i].value);
    // This set has no other set behind it, so its values count as its own from the start.
    EXPECT_TRUE(defaults.Get(i)->OverrideDefault);
  }

  TSoilParameters layer(true, &defaults);
  TSoilParameter *gamma = layer.GetByID(5, false);
  EXPECT_FALSE(gamma->OverrideDefault);
  // Changing the default after linking is visible through the layer: the value is read from the
  // default at each call, not copied when the link is made.
  defaults.GetByID(5, false)->SetValue(17.5);
  EXPECT_DOUBLE_EQ(gamma->Value(), 17.5);
  gamma->SetValue(19);
  EXPECT_DOUBLE_EQ(gamma->Value(), 17.5) << "own value hidden until it overrides";
  gamma->OverrideDefault = true;
  EXPECT_DOUBLE_EQ(gamma->Value(), 19);

  EXPECT_EQ(layer.GetByID(42, false), nullptr);
  // With true a missing parameter is added. It begins empty and prints as empty text, and the
  // count grows from 6 to 7.
  TSoilParameter *added = layer.GetByID(42, true);
  EXPECT_TRUE(added->Empty());
  EXPECT_EQ(added->AsString(), "");
  EXPECT_EQ(layer.Count(), 7);
}

// Layers link to their soil's parameters: the links must hold while the soil's set grows and when
// it is moved, however the set keeps its parameters.
TEST(SoilParameters, LinksHoldWhileTheDefaultsGrowAndMove)
{
  TSoilParameters defaults(true);
  TSoilParameters layer(true, &defaults);
  const TSoilParameter *gamma = layer.GetByID(5, false);
  const TSoilParameter *own = defaults.GetByID(5, false);
  // Adds 300 parameters, enough to make a store that keeps its elements side by side move them.
  // The comparison of addresses below shows that the existing ones stayed in place.
  for (int id = 100; id < 400; ++id)
    defaults.GetByID(id, true)->SetValue(id);
  EXPECT_EQ(defaults.GetByID(5, false), own);
  defaults.GetByID(5, false)->SetValue(16);
  EXPECT_DOUBLE_EQ(gamma->Value(), 16);

  // The layer links to the parameter objects, so these must pass to the new set unchanged. From
  // here on the old set is not used again.
  TSoilParameters moved(std::move(defaults));
  EXPECT_EQ(moved.GetByID(5, false), own);
  moved.GetByID(5, false)->SetValue(15);
  EXPECT_DOUBLE_EQ(gamma->Value(), 15);
  EXPECT_EQ(moved.Count(), 306);
  // 6 + 300 = 306 parameters, so the last index is 305 and holds the ID added last, 399.
  EXPECT_DOUBLE_EQ(moved.Get(305)->Value(), 399);
}

TEST(SoilParameters, XmlStoresEffectiveValuesAsOwn)
{
  TSoilParameters defaults(true);
  defaults.GetByID(0, false)->SetValue(12);
  TSoilParameters layer(true, &defaults);
  layer.GetByID(5, false)->OverrideDefault = true;
  layer.GetByID(5, false)->SetValue(18.5);

  xml::Element element("Params");
  ASSERT_TRUE(layer.SaveToXML(&element));
  ASSERT_EQ(element.childCount(), 6);
  // Child 1 is ID 0, since ID 5 comes first. The layer does not override it, and what gets written
  // is the 12 it reads from the defaults.
  EXPECT_EQ(element.child(1)->attribute(u"Value"), "12");

  TSoilParameters read(true);
  // 0.45 differs from both the default and the stored 0.3, so it survives only if the renamed
  // element is skipped.
  read.GetByID(2, false)->SetValue(0.45);     // child 3 holds ID 2
  element.child(3)->setName("soilparameter"); // exact name only
  ASSERT_TRUE(read.LoadFromXML(&element));
  EXPECT_DOUBLE_EQ(read.GetByID(5, false)->Value(), 18.5);
  EXPECT_DOUBLE_EQ(read.GetByID(0, false)->Value(), 12);
  EXPECT_DOUBLE_EQ(read.GetByID(2, false)->Value(), 0.45);
  EXPECT_FALSE(read.LoadFromXML(nullptr));
}

TEST(LayerSymbols, LookupDefaultsAndXml)
{
  TLayerSymbols list("Geological-engeenerig symbols", false);
  list.CreateDefaultGeologicalLayerSymbols();
  // The second call finds the symbols present and adds nothing, so 9 remain.
  list.CreateDefaultGeologicalLayerSymbols();
  EXPECT_EQ(list.Count(), 9);
  EXPECT_EQ(list.GetBySymbol("ia"), list.Get(0));
  TLayerSymbols strict("x", true);
  strict.CreateDefaultGeotechnicalLayerSymbols();
  // The same lookup with case sensitivity on: "1A" does not match another spelling.
  EXPECT_EQ(strict.GetBySymbol("1A"), nullptr);
  EXPECT_EQ(strict.Get(8)->Symbol, "3c");

  // Position 0 inserts at the front, which makes this entry child 0 in the XML.
  list.AppendNew("X1", "first", 0);
  xml::Element element("List");
  ASSERT_TRUE(list.SaveToXML(&element));
  EXPECT_TRUE(element.child(0)->hasAttribute(u"Description"));
  EXPECT_FALSE(element.child(1)->hasAttribute(u"Description"));
  element.addChild("LayerSymbol")->setAttribute("Symbol", "Ia"); // duplicates are kept on reading

  TLayerSymbols read("r");
  // Loading replaces the content, so this entry must vanish: 10 saved symbols and the added
  // duplicate make 11.
  read.AppendNew("gone");
  read.LoadFromXML(&element);
  ASSERT_EQ(read.Count(), 11);
  EXPECT_EQ(read.Get(0)->Symbol, "X1");
  EXPECT_EQ(read.Get(0)->Description, "first");
  EXPECT_EQ(read.Get(10)->Symbol, "Ia");
}

TEST(LayerSymbols, LookupFollowsEveryChangeOfTheList)
{
  // The look-up goes through an index; each way the list changes must leave it finding what a scan
  // from the front would find.
  TLayerSymbols strict("s", true);
  strict.AppendNew("Ab");
  strict.AppendNew("aB");
  EXPECT_EQ(strict.Count(), 2);
  EXPECT_EQ(strict.GetBySymbol("aB"), strict.Get(1));
  EXPECT_EQ(strict.GetBySymbol("AB"), nullptr);
  // Turning the flag changes which spellings are equal, so lookups prepared under the old rule
  // must not be used any more.
  strict.CaseSensitive = false;
  EXPECT_EQ(strict.GetBySymbol("AB"), strict.Get(0)) << "the first of either spelling";
  // Removing the first entry shifts the others up by one; a remembered position would now be
  // wrong. The insertion at the front below shifts them the other way.
  strict.Delete(0);
  EXPECT_EQ(strict.GetBySymbol("ab"), strict.Get(0));
  strict.AppendNew("X", QString(), 0);
  EXPECT_EQ(strict.GetBySymbol("x"), strict.Get(0));
  EXPECT_EQ(strict.GetBySymbol("AB"), strict.Get(1));
  strict.Clear();
  EXPECT_EQ(strict.GetBySymbol("x"), nullptr);

  xml::Element element("List");
  for (const char *symbol : {"dup", "other", "DUP"})
    element.addChild("LayerSymbol")->setAttribute("Symbol", symbol);
  TLayerSymbols read("r");
  read.LoadFromXML(&element);
  EXPECT_EQ(read.GetBySymbol("Dup"), read.Get(0));
  // Reading keeps duplicates but AppendNew does not add one: it returns the first match, and the
  // count stays at 3.
  EXPECT_EQ(read.AppendNew("DUP"), read.Get(0));
  EXPECT_EQ(read.Count(), 3);
}

TEST(LayerSymbols, AddNewSymbolDialog)
{
  // Answers come from a queue instead of a user, and the script also records the prompts and
  // messages shown.
  ui::ScriptedInteraction script;
  ui::ScopedInteraction scope(&script);
  TLayerSymbols list("Geotechnical symbols");
  list.AppendNew("A1");
  TLayerSymbol *added = nullptr;

  // An empty queue acts as a cancelled prompt, which ends quietly. An empty answer, tried next, is
  // an error with a message.
  EXPECT_FALSE(list.AddNewSymbol(added)) << "cancelled";
  EXPECT_TRUE(script.shown.empty());

  script.queueText("");
  EXPECT_FALSE(list.AddNewSymbol(added));
  ASSERT_EQ(script.shown.size(), 1u);
  EXPECT_EQ(script.shown[0].text, "Symbol cannot be empty");

  // The list ignores case by default, so "a1" collides with "A1".
  script.queueText("a1");
  EXPECT_FALSE(list.AddNewSymbol(added));
  EXPECT_EQ(script.shown.back().text, "Symbol \"a1\" already defined");

  // The first answer is the symbol, the second its description.
  script.queueText("B2");
  script.queueText("sandy");
  ASSERT_TRUE(list.AddNewSymbol(added));
  EXPECT_EQ(added->Symbol, "B2");
  EXPECT_EQ(added->Description, "sandy");
  EXPECT_EQ(list.Count(), 2);
  // One prompt each for the cancelled, the empty and the duplicate attempt, and two for the
  // successful one.
  EXPECT_EQ(script.prompts.size(), 5);

  script.queueText("C3"); // description cancelled counts as empty
  ASSERT_TRUE(list.AddNewSymbol(added));
  EXPECT_EQ(added->Description, "");
}
