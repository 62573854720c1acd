/*
 * Exercises a header field and its group through one fixture that holds a number, a text, a
 * tri-state and a date field in group 4. The tests feed values through typed setters, text, XML or
 * a dictionary and read them back as native value, shown text and change mark. Numbers are held in
 * the base unit of their unit group and converted on the way in and out, and dates are held as day
 * numbers, so many checks pair a native value with its shown form. Loading from XML must leave the
 * change mark clear, while a real edit sets it.
 */
#include "HeaderField.h"
#include "HeaderDictionaries.h"
#include "UnitsOfMeasure.h"
#include "XmlDom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

// Stands for an empty number or date. NaN is unequal even to itself, so the tests must ask
// std::isnan; an equality check would fail on a correct result.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Fixes the short date format for the test and restores the user's afterwards.
class DateLocaleScope
{
public:
  // The override outlives the call, so the destructor has to clear it or later date tests would
  // read in this locale. It clears to none rather than to an earlier override, so scopes must not
  // be nested.
  explicit DateLocaleScope(const QLocale &locale) { SetSystemDateLocaleOverride(locale); }
  ~DateLocaleScope() { SetSystemDateLocaleOverride(std::nullopt); }
};

// GoogleTest builds a new fixture for each test, so no value or change mark carries over. The
// group must stay declared before the field pointers, because members are initialised in that
// order and each pointer comes from group.AddItem. The list numbers are added as 50, 2, 6, 5,
// which gives the sorting test something to reorder.
struct HeaderFieldFixture : ::testing::Test {
  THeaderFields group{nullptr, 4, QStringLiteral("Equipment")};
  THeaderField *length =
      group.AddItem(345, 50, "H_CONE_TIP_DIAMETER_BEFORE_TEST", "Cone tip diameter before test",
                    "H_CONE_TIP_DIAMETER_BEFORE_TEST", vaDouble, 2);
  THeaderField *text = group.AddItem(300, 2, "H_CONE_NAME", "Cone name", "H_CONE_NAME", vaString, 2);
  THeaderField *flag =
      group.AddItem(304, 6, "H_SATURATION_FLUID", "Saturation fluid", "H_SATURATION_FLUID", vaTrue, 2);
  THeaderField *date =
      group.AddItem(303, 5, "H_DATE_LAST_CALIBRATION", "Date", "H_DATE_LAST_CALIBRATION", vaDate, 2);

  void SetUp() override
  {
    // In unit group 2, index 0 is the base unit, index 1 is centimetres and index 3 is feet; the
    // tests below rely on these positions.
    length->UnitGroup = UnitGroup(2);
    length->DisplayUnit = UnitGroup(2)->GetUnitDefinition(1); // cm
  }
};

TEST_F(HeaderFieldFixture, NumbersAreStoredInBaseUnitAndShownInDisplayUnit)
{
  // The setter takes the value in the display unit: 150 cm / 100 = 1.5 is stored, and reading
  // multiplies it back.
  length->SetFloatValue(150);
  EXPECT_DOUBLE_EQ(length->NativeValue(), 1.5);
  EXPECT_DOUBLE_EQ(length->FloatValue(), 150);
  EXPECT_EQ(length->AsString(), "150.00");
  EXPECT_EQ(length->UnitShortcut(), "cm");

  // Switching the display unit must change the shown text only, never the stored 1.5.
  length->DisplayUnit = UnitGroup(2)->GetUnitDefinition(0);
  EXPECT_EQ(length->AsString(), "1.50");
  EXPECT_DOUBLE_EQ(length->NativeValue(), 1.5);

  // Foot is unit index 3 of the length group.
  EXPECT_NEAR(length->GetValue(3), 1.5 / 0.30480061, 1e-12);
  // Index 99 names no unit, so the stored base value comes back unconverted.
  EXPECT_DOUBLE_EQ(length->GetValue(99), 1.5);
  EXPECT_EQ(length->AsInteger(), 2); // 1.5 rounds to even

  length->SetFloatValue(kNaN);
  EXPECT_TRUE(std::isnan(length->NativeValue()));
  EXPECT_TRUE(length->IsEmpty());
}

TEST_F(HeaderFieldFixture, ChangeEventFiresOnlyForRealChangesAndMayReplaceTheValue)
{
  int calls = 0;
  // The handler gets the value by reference, and what it leaves there is what gets stored: 150
  // goes in, the handler writes 0, and the native value ends as 0.0.
  length->OnChangeFloatValue = [&](int id, double &value) {
    ++calls;
    EXPECT_EQ(id, 345);
    value = 0;
  };
  // The field starts empty, so setting NaN is no change, although NaN compares unequal to NaN.
  length->SetFloatValue(kNaN);
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(length->Changed());

  length->SetFloatValue(150);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(length->NativeValue(), 0.0);
  EXPECT_TRUE(length->Changed());

  // The mark is cleared first so that the next call alone decides it; the field already holds 0
  // from the handler.
  length->SetChanged(false);
  length->SetFloatValue(0); // what it already holds
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(length->Changed());
}

TEST_F(HeaderFieldFixture, InsertValueConvertsFromTheGivenUnitWithoutEvent)
{
  bool called = false;
  length->OnChangeFloatValue = [&](int, double &) { called = true; };
  // The second argument is the unit of the given number, here index 1 for centimetres, so 150 is
  // stored as 1.5. Neither the event nor the change mark may react to this path.
  length->InsertValue(150, 1);
  EXPECT_DOUBLE_EQ(length->NativeValue(), 1.5);
  length->InsertValue(0, 3);
  EXPECT_EQ(length->NativeValue(), 0.0);
  length->InsertValue(kNaN, 1);
  EXPECT_TRUE(std::isnan(length->NativeValue()));
  length->InsertValue(7, 42); // no such unit: stored as given
  EXPECT_EQ(length->NativeValue(), 7.0);
  EXPECT_FALSE(called);
  EXPECT_FALSE(length->Changed());
}

TEST_F(HeaderFieldFixture, TriStateTextInput)
{
  struct Case {
    const char *input;
    TTriBoolEnum expected;
    int asInteger;
    QString asString;
  };
  // Starting from false forces the first input to change the state. The empty text comes right
  // after "False", so it must actively reset the field to unknown.
  flag->SetBoolValue(tbFalse);
  for (const Case &c : {Case{"TRUE", tbTrue, 1, "True"}, Case{"yes", tbTrue, 1, "True"},
                        Case{"False", tbFalse, -1, "False"}, Case{"", tbUnknown, 0, ""}}) {
    flag->SetValue(c.input);
    EXPECT_EQ(flag->BoolValue().Value, c.expected) << c.input;
    EXPECT_EQ(flag->AsInteger(), c.asInteger) << c.input;
    EXPECT_EQ(flag->AsString(), c.asString) << c.input;
  }
  flag->SetBoolValue(tbTrue);
  EXPECT_EQ(flag->BoolToString(), "+");
  flag->SetBoolValue(tbFalse);
  EXPECT_EQ(flag->BoolToString(), "-");
}

TEST_F(HeaderFieldFixture, DatesAreReadInTheSystemFormatOrIsoOrDotted)
{
  const QLocale german(QLocale::German, QLocale::Germany);
  DateLocaleScope scope(german);
  // Day numbers count from 30 December 1899: 1 January 2021 is 44197, and 15 March lies 31 + 28 +
  // 14 = 73 days later, giving 44270.
  const double march15 = DateToDateTimeNumber(QDate(2021, 3, 15));
  EXPECT_EQ(march15, 44270.0);

  for (const char *input : {"15.03.2021", "15.3.2021", "2021-03-15", "2021.03.15"}) {
    // Without cleaning, an input that failed to parse could pass on the day left by the one
    // before.
    date->CleanValues();
    date->SetValue(input);
    EXPECT_EQ(date->NativeValue(), march15) << input;
  }
  EXPECT_EQ(date->AsString(), german.toString(QDate(2021, 3, 15), QLocale::ShortFormat));
  EXPECT_EQ(date->AsInteger(), 44270);

  date->CleanValues();
  date->SetChanged(false);
  // Unreadable text is kept and shown as typed while the day number stays NaN. The number was
  // already NaN, and the change mark stays clear.
  date->SetValue("abc");
  EXPECT_TRUE(std::isnan(date->NativeValue()));
  EXPECT_EQ(date->Value(), "abc");
  EXPECT_EQ(date->AsString(), "abc");
  EXPECT_FALSE(date->Changed());

  date->SetValue("31.02.2021"); // no such day
  EXPECT_TRUE(std::isnan(date->NativeValue()));
}

TEST_F(HeaderFieldFixture, DatesFollowAnotherSystemOrder)
{
  const QLocale us(QLocale::English, QLocale::UnitedStates);
  DateLocaleScope scope(us);
  date->SetValue("3/15/2021");
  EXPECT_EQ(date->NativeValue(), 44270.0);
  date->CleanValues();
  date->SetValue("15/3/2021"); // day first is not this user's order
  EXPECT_TRUE(std::isnan(date->NativeValue()));
}

TEST_F(HeaderFieldFixture, TextInputAndCleaning)
{
  text->SetValue("Cone A");
  EXPECT_TRUE(text->Changed());
  EXPECT_EQ(text->AsString(), "Cone A");
  text->SetChanged(false);
  text->SetValue("Cone A");
  EXPECT_FALSE(text->Changed());
  // Text that is no number reads as integer 0, so 0 alone does not tell "Cone A" from "0".
  EXPECT_EQ(text->AsInteger(), 0);
  text->SetValue("12");
  EXPECT_EQ(text->AsInteger(), 12);

  length->SetValue("12"); // numbers are not set from text
  EXPECT_TRUE(std::isnan(length->NativeValue()));

  group.CleanValues();
  EXPECT_TRUE(text->IsEmpty());
  EXPECT_EQ(flag->BoolValue().Value, tbUnknown);
  EXPECT_TRUE(text->Changed()); // cleaning does not touch the change mark
}

TEST_F(HeaderFieldFixture, MinMaxAreSwappedWhenReversed)
{
  length->SetMinMax(5, 1);
  EXPECT_EQ(length->MinValue, 1);
  EXPECT_EQ(length->MaxValue, 5);
  // NaN marks an open bound. It has no order relative to 1, so the pair must stay as given instead
  // of being swapped.
  length->SetMinMax(kNaN, 1);
  EXPECT_TRUE(std::isnan(length->MinValue));
  EXPECT_EQ(length->MaxValue, 1);
}

TEST_F(HeaderFieldFixture, AssignFieldCopiesDescriptionAndValue)
{
  length->SetFloatValue(150);
  length->ReadOnlyField = true;
  // The copy starts without ID, unit or parent. The text "150.00" proves that the display unit
  // came along with the value, since the stored number is 1.5.
  THeaderField copy(0, 0, {}, {}, {}, vaDouble, nullptr, 0);
  copy.AssignField(length);
  EXPECT_EQ(copy.ID, 345);
  EXPECT_EQ(copy.Name, "H_CONE_TIP_DIAMETER_BEFORE_TEST");
  EXPECT_EQ(copy.DisplayName(), "Cone tip diameter before test");
  EXPECT_EQ(copy.Parent, &group);
  EXPECT_TRUE(copy.ReadOnlyField);
  EXPECT_EQ(copy.AsString(), "150.00");
  // A null source is ignored and leaves the earlier copy intact.
  copy.AssignField(nullptr);
  EXPECT_EQ(copy.ID, 345);
}

TEST_F(HeaderFieldFixture, XmlRoundTripOfEveryValueType)
{
  text->SetValue("Cone \"A\" <1>");
  length->SetFloatValue(150);
  date->SetValue("2021-03-15");

  for (TTriBoolEnum state : {tbFalse, tbTrue, tbUnknown}) {
    flag->SetBoolValue(state);
    // A new target group for each state keeps a value loaded in one round from hiding a failed
    // load in the next.
    THeaderFields copy(nullptr, 4, "Equipment");
    for (THeaderField *source : {text, length, flag, date}) {
      xml::Element element("Header");
      source->SaveToXML(&element);
      EXPECT_EQ(element.attribute(u"ID"), QString::number(source->ID));
      // The target gets the same ID and type but no unit, which is why its number is compared
      // below by native value, 1.5.
      THeaderField *target = copy.AddItem(source->ID, 0, source->Name, {}, {}, source->ValueType, 2);
      target->LoadFromXML(&element);
      EXPECT_FALSE(target->Changed());
    }
    EXPECT_EQ(copy.GetItemByID(300)->Value(), "Cone \"A\" <1>");
    EXPECT_DOUBLE_EQ(copy.GetItemByID(345)->NativeValue(), 1.5);
    EXPECT_EQ(copy.GetItemByID(304)->BoolValue().Value, state);
    EXPECT_EQ(copy.GetItemByID(303)->NativeValue(), 44270.0);
  }

  xml::Element element("Header");
  flag->SetBoolValue(tbTrue);
  flag->SaveToXML(&element);
  EXPECT_EQ(element.attribute(u"Value"), "1");
  // An empty number is written as an empty attribute, not as a NaN text; the next test reads that
  // form back as empty.
  length->SetFloatValue(kNaN);
  length->SaveToXML(&element);
  EXPECT_EQ(element.attribute(u"Value"), "");
}

TEST_F(HeaderFieldFixture, XmlReadsOlderAndDamagedForms)
{
  struct Case {
    THeaderField *field;
    const char *value;
    QString expected; // AsString after reading
  };
  // With the base unit shown, the expected texts equal the number read from the file without any
  // conversion.
  length->DisplayUnit = UnitGroup(2)->GetUnitDefinition(0);
  const Case cases[] = {
      {flag, "True", "True"}, {flag, "false", "False"}, {flag, "2", ""},         {flag, "maybe", ""},
      {length, "", ""},       {length, "abc", "0.00"},  {length, "1.5", "1.50"}, {length, "1,5", "0.00"},
  };
  // The order matters: "2" follows "false", so an empty result shows a reset to unknown. For
  // numbers, empty text means no value, while unreadable text, including a decimal comma, gives 0.
  for (const Case &c : cases) {
    xml::Element element("Header");
    element.setAttribute("ID", QString::number(c.field->ID));
    element.setAttribute("Value", c.value);
    c.field->LoadFromXML(&element);
    EXPECT_EQ(c.field->AsString(), c.expected) << c.value;
  }

  // Without a "Value" the field keeps what it holds.
  text->SetValue("kept");
  xml::Element bare("Header");
  bare.setAttribute("ID", "300");
  text->LoadFromXML(&bare);
  text->LoadFromXML(nullptr);
  EXPECT_EQ(text->Value(), "kept");
}

TEST_F(HeaderFieldFixture, GroupSavesOnlyFilledFields)
{
  group.CleanValues();
  xml::Element empty("Group");
  group.SaveToXML(&empty);
  EXPECT_EQ(empty.attribute(u"ID"), "4");
  EXPECT_EQ(empty.attribute(u"Name"), "Equipment");
  EXPECT_EQ(empty.attributes().size(), 2u);
  EXPECT_EQ(empty.childCount(), 0);

  text->SetValue("x");
  date->SetValue("2021-03-15");
  xml::Element filled("Group");
  group.SaveToXML(&filled);
  // Two of the four fields are filled. They appear in list order, 300 before 303, and the empty
  // number and tri-state fields leave no element behind.
  ASSERT_EQ(filled.childCount(), 2);
  EXPECT_EQ(filled.child(0)->name(), "HeaderField");
  EXPECT_EQ(filled.child(0)->attribute(u"ID"), "300");
  EXPECT_EQ(filled.child(1)->attribute(u"ID"), "303");
}

TEST_F(HeaderFieldFixture, GroupLookupsAndSorting)
{
  // Both calls return the highest number in use, 345 and 50, not one above it.
  EXPECT_EQ(group.GetNextID(), 345);
  EXPECT_EQ(group.GetNextListID(), 50);
  EXPECT_EQ(group.GetItemByName("H_CONE_NAME"), text);
  EXPECT_EQ(group.GetItemByName("h_cone_name"), nullptr);
  EXPECT_EQ(group.GetItemByID(1), nullptr);
  EXPECT_EQ(group.Get(4), nullptr);

  // The ascending list numbers 2, 5, 6, 50 give text, date, flag, length, which is also the order
  // of the IDs.
  group.SortList();
  EXPECT_EQ(group.Get(0), text);
  EXPECT_EQ(group.Get(1), date);
  EXPECT_EQ(group.Get(2), flag);
  EXPECT_EQ(group.Get(3), length);

  THeaderFields negative(nullptr, 0, "General");
  negative.AddItem(-1, -1, "Logo", "Logo", "Logo", vaString, 2);
  // With -1 as the only number the result is 0, so negative numbers never pull it below zero.
  EXPECT_EQ(negative.GetNextID(), 0);
  EXPECT_EQ(negative.GetNextListID(), 0);
}

TEST_F(HeaderFieldFixture, DictionaryChoiceSetsTextAndShortcut)
{
  THeaderFieldDictionaryItems cones(300, "Cones");
  cones.AddItem(7, "Cone seven", "C7", 0);
  text->SetDictionary(&cones);
  EXPECT_TRUE(text->IsDictionary());

  // The argument is the item's own index 7, not its position in the list, which is 0. Choosing an
  // item sets the text and the shortcut together.
  text->SetDictionaryDBIndex(7);
  EXPECT_EQ(text->Value(), "Cone seven");
  EXPECT_EQ(text->Shortcut, "C7");
  EXPECT_EQ(text->ListIndex(), 0);
  EXPECT_EQ(text->DictionaryValue(), cones.Get(0));

  text->SetChanged(false);
  // An unknown index drops the choice to -1 and wipes the old text and shortcut too, which counts
  // as a change.
  text->SetDictionaryDBIndex(99);
  EXPECT_EQ(text->DictionaryDBIndex(), -1);
  EXPECT_EQ(text->Value(), "");
  EXPECT_EQ(text->Shortcut, "");
  EXPECT_TRUE(text->Changed());

  text->SetDictionary(nullptr);
  EXPECT_FALSE(text->IsDictionary());
  text->SetChanged(false);
  text->SetDictionaryDBIndex(7); // without a dictionary nothing happens
  EXPECT_EQ(text->DictionaryDBIndex(), -1);
  EXPECT_FALSE(text->Changed());
}

TEST_F(HeaderFieldFixture, CaptionsComeFromTheTranslation)
{
  EXPECT_EQ(text->TableDescription(), "Cone name"); // own, set at creation
  text->SetTableDescription("");
  EXPECT_EQ(text->TableDescription(), "Cone name"); // empty falls back to the caption

  THeaderFieldTranslation translation(300, -1, "Cone name", "", 0, vaString, false);
  translation.Languages().AddItem(3, "Nazwa stożka", "");
  // LanguageID picks the entry used for captions; the field's own name stays available through
  // OwnDisplayName.
  translation.LanguageID = 3;
  text->Translation = &translation;
  EXPECT_EQ(text->DisplayName(), "Nazwa stożka");
  EXPECT_EQ(text->OwnDisplayName(), "Cone name");
  // With a translation attached, the description lands in the entry of the current language, as
  // the last check shows.
  text->SetTableDescription("Stożek");
  EXPECT_EQ(text->TableDescription(), "Stożek");
  EXPECT_EQ(translation.Languages().GetByLanguageID(3)->TableDescription(), "Stożek");
}

} // namespace
