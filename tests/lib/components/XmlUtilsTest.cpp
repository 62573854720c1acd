/*
 * Checks the helpers that read and write values in XML elements. Readers take a default and give
 * it back for a missing node or text that does not parse, so the checks pick defaults that differ
 * from the stored values. Names of elements and attributes are matched without regard to case. The
 * last test ties values to unit sets: a reference is looked up in a list, which may gain a new set
 * on the way, and later checks rely on the sets made by earlier ones.
 */
#include "XmlUtils.h"
#include "PelorUnits.h"
#include "PelorUnitsList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

xml::Document parsed(const char *text)
{
  xml::Document doc;
  EXPECT_TRUE(doc.loadFromData(QByteArray(text))) << doc.error().toString().toStdString();
  return doc;
}

} // namespace

TEST(XmlUtils, ReadersGiveTheDefaultForMissingOrWrongText)
{
  xml::Document doc = parsed("<S A=\"1\" B=\"0\" C=\"False\" D=\"true\" E=\"2.5\" F=\"x\" N=\"-12\">"
                             "<Int>12a</Int><Int2> 42 </Int2><Real>1.5E3</Real><Comma>1,5</Comma>"
                             "<Empty/><Flag>0</Flag><Text>abc</Text></S>");
  const xml::Element *s = doc.root();
  // The whole text must be a number: "12a" gives the default and not 12, while the blanks around
  // 42 below do no harm.
  EXPECT_EQ(GetChildInt(s, u"Int", 7), 7);
  EXPECT_EQ(GetChildInt(s, u"Int2", 7), 42);
  EXPECT_EQ(GetChildInt(s, u"Missing", 7), 7);
  EXPECT_EQ(GetChildInt(nullptr, u"Int", 7), 7);
  EXPECT_DOUBLE_EQ(GetChildFloat(s, u"Real", 0), 1500);
  // The decimal separator is a point whatever the locale, so "1,5" counts as wrong text.
  EXPECT_DOUBLE_EQ(GetChildFloat(s, u"Comma", -1), -1);
  EXPECT_DOUBLE_EQ(GetChildFloat(s, u"Empty", -1), -1);
  EXPECT_FALSE(GetChildBool(s, u"Flag", true));
  EXPECT_EQ(GetChildStr(s, u"text", QStringLiteral("d")), QStringLiteral("abc"));
  EXPECT_EQ(GetChildStr(s, u"None", QStringLiteral("d")), QStringLiteral("d"));

  // Where the text decides, the default is the opposite of the expected value, so a reader that
  // only returned the default would fail. Any number other than zero is true, as 2.5 shows; "x" is
  // neither true nor false and gives back either default.
  struct BoolCase {
    const char16_t *name;
    bool def, expected;
  } bools[] = {{u"A", false, true},  {u"B", true, false},      {u"C", true, false},
               {u"D", false, true},  {u"E", false, true},      {u"F", true, true},
               {u"F", false, false}, {u"Missing", true, true}, {u"Missing", false, false}};
  for (const BoolCase &c : bools)
    EXPECT_EQ(GetPropBool(s, c.name, c.def), c.expected) << QString::fromUtf16(c.name).toStdString();
  EXPECT_EQ(GetPropInt(s, u"n", 0), -12);
  // 2.5 is not cut down to 2; as an integer it is wrong text and gives the default.
  EXPECT_EQ(GetPropInt(s, u"E", 3), 3);
  EXPECT_DOUBLE_EQ(GetPropFloat(s, u"e", 0), 2.5);
  EXPECT_EQ(GetPropStr(s, u"Missing", QStringLiteral("d")), QStringLiteral("d"));
  EXPECT_EQ(GetPropItemInt(nullptr, 5), 5);
}

TEST(XmlUtils, FindingAndWritingChildren)
{
  xml::Document doc = parsed("<R><Item n=\"0\"/><Other/><ITEM n=\"1\" Kind=\"Soil\"><x/></ITEM></R>");
  xml::Element *r = doc.root();
  // Counts from 0 among the matching children only: "Other" is skipped, so match 1 is the child at
  // index 2.
  EXPECT_EQ(FindNthChild(r, u"item", 1), r->child(2));
  EXPECT_EQ(FindNthChild(r, u"item", 2), nullptr);
  EXPECT_EQ(FindChildByProp(r, u"item", u"kind", u"SOIL"), r->child(2));
  EXPECT_EQ(FindChildByProp(r, u"item", u"kind", u"Rock"), nullptr);

  // Empties the first match and keeps it in its place among its siblings, so the order in the file
  // does not change.
  xml::Element *reset = ResetChild(r, QStringLiteral("Item"));
  EXPECT_EQ(reset, r->child(0));
  EXPECT_TRUE(reset->attributes().empty());
  xml::Element *again = ResetChild(r, QStringLiteral("ITEM"));
  EXPECT_EQ(again, r->child(0)); // found without regard to case
  // With no match a new child is appended, here at index 3.
  xml::Element *made = ResetChild(r, QStringLiteral("New"));
  EXPECT_EQ(made, r->child(3));
  EXPECT_EQ(FindOrAddChild(r, QStringLiteral("new")), made);
  SetPropStr(made, QStringLiteral("A"), QStringLiteral("1"));
  // Overwrites "A" instead of adding a second attribute that differs only in case.
  SetPropStr(made, QStringLiteral("a"), QStringLiteral("2"));
  EXPECT_EQ(made->attributes().size(), 1u);
  EXPECT_EQ(GetPropStr(made, u"A", QString()), QStringLiteral("2"));

  // A document for embedding: no prolog, and it reads back.
  xml::Document created = CreateXMLDocument(QStringLiteral("Cross_Settings"));
  created.root()->addChild(QStringLiteral("Scale"))->setText(QStringLiteral("100"));
  const QByteArray saved = created.saveToData();
  EXPECT_TRUE(saved.startsWith("<Cross_Settings>")) << saved.toStdString();
  xml::Document back;
  ASSERT_TRUE(back.loadFromData(saved));
  EXPECT_EQ(GetChildInt(back.root(), u"Scale", 0), 100);
}

TEST(XmlUtils, ValuesWithUnitReferences)
{
  TPelorUnits distance;
  distance.SetUnitsName(QStringLiteral("Distance"));
  const std::int32_t m = distance.Add(QStringLiteral("Meters"), QStringLiteral("m"), 1.0);
  const std::int32_t cm = distance.Add(QStringLiteral("Centimeters"), QStringLiteral("cm"), 100.0);
  TPelorUnitsList list;
  list.Add(&distance);

  xml::Document doc;
  xml::Element *root = doc.createRoot(QStringLiteral("R"));
  WriteValueWithUnit(root, QStringLiteral("Depth"), &distance, 250.0, cm);
  // NaN has no number to store, but the unit is still written: reading gives the default -1
  // together with the ID of m.
  WriteValueWithUnit(root, QStringLiteral("Top"), &distance, std::numeric_limits<double>::quiet_NaN(), m);
  xml::Document reread;
  ASSERT_TRUE(reread.loadFromData(doc.saveToData()));
  TPelorUnits *units = nullptr;
  std::int32_t id = 0;
  EXPECT_DOUBLE_EQ(GetChildValueWithUnit(reread.root(), u"Depth", list, units, id, -1), 250.0);
  EXPECT_EQ(units, &distance);
  EXPECT_EQ(id, cm);
  EXPECT_DOUBLE_EQ(GetChildValueWithUnit(reread.root(), u"Top", list, units, id, -1), -1);
  EXPECT_EQ(id, m);
  // Without an element the outputs are cleared, so the set and ID left by the previous call do not
  // linger.
  EXPECT_DOUBLE_EQ(GetChildValueWithUnit(nullptr, u"Top", list, units, id, -2), -2);
  EXPECT_EQ(units, nullptr);
  EXPECT_EQ(id, NoUnitID);
  EXPECT_EQ(GetChildUnitRef(nullptr, u"Depth", list, units), -1);
  EXPECT_EQ(GetChildUnitRef(reread.root(), u"Missing", list, units), NoUnitID);

  // A set the list lacks is made once from the shortcut and found by the next reference.
  xml::Document foreign =
      parsed("<R><A Units=\"stress\" Shortcut=\"kPa\">3</A><B Units=\"STRESS\" Shortcut=\"kPa\"/>"
             "<C Units=\"Stress\"/><D Units=\"Time\"/><E Units=\"Distance\" Shortcut=\"km\"/>"
             "<F Units=\"none\" Shortcut=\"m\"/></R>");
  // The new set takes its name as written, and its one unit uses the shortcut as its name too,
  // with coefficient 1. From here on the list holds two sets.
  const std::int32_t made = GetChildUnitRef(foreign.root(), u"A", list, units);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(units, list.Get(1));
  EXPECT_EQ(units->UnitsName(), QStringLiteral("stress"));
  ASSERT_EQ(units->Count(), 1);
  EXPECT_EQ(units->GetUnitNameByID(made), QStringLiteral("kPa"));
  EXPECT_EQ(units->GetUnitCoefByID(made), 1.0);
  // Found despite the different case, so no second set is made.
  EXPECT_EQ(GetChildUnitRef(foreign.root(), u"B", list, units), made);
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(GetChildUnitRef(foreign.root(), u"C", list, units), made); // the main unit
  // There is no shortcut to make a unit from, so the unknown set stays unknown and the result is
  // empty.
  EXPECT_EQ(GetChildUnitRef(foreign.root(), u"D", list, units), NoUnitID);
  EXPECT_EQ(units, nullptr);
  EXPECT_EQ(GetChildUnitRef(foreign.root(), u"E", list, units), m); // unknown shortcut: the main unit

  // "None" clears the set and keeps the ID; no shortcut keeps the ID as well.
  units = &distance;
  // Preset to cm, which is not the main unit, so that an ID replaced by m would be noticed.
  id = cm;
  GetChildUnitRefOrNone(foreign.root(), u"F", list, units, id);
  EXPECT_EQ(units, nullptr);
  EXPECT_EQ(id, cm);
  GetChildUnitRefOrNone(foreign.root(), u"C", list, units, id);
  EXPECT_EQ(units, list.Get(1));
  EXPECT_EQ(id, cm);
  // A missing child changes nothing, and the set from the call before remains.
  GetChildUnitRefOrNone(foreign.root(), u"Missing", list, units, id);
  EXPECT_EQ(units, list.Get(1));

  // The set on the stack has no parent and must not be freed by the list; the one made while
  // reading has to be.
  list.Remove(&distance);
  list.FreeAllUnits(true);
}
