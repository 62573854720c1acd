/*
 * Checks how a measured parameter formats its caption, axis and values, converts units, and
 * travels through XML and Assign. A group finds its parameters by ID, and that ID, not the
 * position, decides which object a file element or a source parameter updates. Reading only fills
 * parameters that already exist, so the tests that load first build a group with the expected IDs.
 * Most expectations concern what happens outside the normal range: unknown IDs, indexes beyond the
 * unit table, NaN and symbols that do not exist.
 */
#include "PointParameters.h"
#include "XmlRoundTrip.h"

#include "XmlDom.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

// Fills the group with IDs 1, 4, 12 and 21 in that order. Several tests rely on these positions as
// well as on the IDs: index 2, for example, is ID 12. The last three arguments of Append are the
// ID, the unit group and the display unit.
TPointParameterGroup *makeGroup(TPointParameterGroup &group)
{
  group.GroupName = "DMT parameters";
  group.ID = 1;
  group.Append("First reading", "A", 1, 6, 0);
  group.Append("Corrected first reading", "p0", 4, 6, 0);
  group.Append("Index Ud", "Ud", 12, 18, 0);
  group.Append("Unit weight", "Uw", 21, 7, 0);
  return &group;
}

} // namespace

TEST(PointParameters, AxisFormatGrowsWithPrecisionAboveTwo)
{
  // Decimals on the axis are the precision less two, and never fewer than none: precision 5 gives
  // three, while 0 to 2 give none and leave the bare point.
  const std::pair<int, const char *> cases[] = {
      {0, "# ##0."}, {1, "# ##0."}, {2, "# ##0."}, {3, "# ##0.0"}, {5, "# ##0.000"}};
  TPointParameterSettings parameter;
  for (auto [precision, expected] : cases) {
    parameter.Precision = precision;
    EXPECT_EQ(parameter.GetAxisValueFormat(), QString::fromLatin1(expected)) << precision;
  }
  // The group is empty, so 7 matches no parameter and the fallback format with one decimal is
  // returned.
  TPointParameterGroup group;
  EXPECT_EQ(group.GetAxisValueFormat(7), "# ##0.0");
}

TEST(PointParameters, CaptionCombinesNumberShortcutNameAndUnit)
{
  TPointParameterSettings p0("Corrected first reading", "p0", 4, 6, FindUnitIndex(6, "MPa"));
  EXPECT_EQ(p0.GetDisplayString(cdShortcutName, udShort, true), "[4] p0, Corrected first reading [MPa]");
  EXPECT_EQ(p0.GetDisplayString(cdNameShortcut, udNone, false), "Corrected first reading, p0");
  // This caption style adds no text of its own, but the unit still brings its leading space. In
  // the same way the number prefix below keeps its trailing space.
  EXPECT_EQ(p0.GetDisplayString(cdSymbol, udShort, false), " [MPa]");
  EXPECT_EQ(p0.GetDisplayString(cdNone, udNone, true), "[4] ");
}

TEST(PointParameters, UnitSettersClampToTheTable)
{
  TPointParameterSettings parameter;
  EXPECT_EQ(parameter.UnitGroup(), 18);
  // A group beyond the table falls back to 1, not to the nearest valid group, and so does 0.
  parameter.SetUnitGroup(28);
  EXPECT_EQ(parameter.UnitGroup(), 1);
  parameter.SetUnitGroup(0);
  EXPECT_EQ(parameter.UnitGroup(), 1);

  parameter.SetUnitGroup(8);
  parameter.SetDisplayUnit(2);
  parameter.SetUnitGroup(6); // the display unit is not reset by a new group
  EXPECT_EQ(parameter.DisplayUnit(), 2);
  // An index the group does not have falls back to display unit 0.
  parameter.SetDisplayUnit(99);
  EXPECT_EQ(parameter.DisplayUnit(), 0);
}

TEST(PointParameters, ConvertsThroughTheDisplayUnitAndPassesNaN)
{
  // The base unit is m/s, so 20 mm/s is 0.02 in base units and the conversion back multiplies by
  // 1000.
  TPointParameterSettings speed("Speed", "v", 1, 8, 2); // mm/s
  EXPECT_DOUBLE_EQ(speed.GetBaseValue(20.0), 0.02);
  EXPECT_DOUBLE_EQ(speed.GetDisplayValue(0.02), 20.0);
  EXPECT_TRUE(std::isnan(speed.GetDisplayValue(NAN)));
  speed.Precision = 1;
  EXPECT_EQ(speed.GetDisplayValueTxT(0.02), "20.0");
  // A missing value prints as nothing rather than as the text of a NaN.
  EXPECT_EQ(speed.GetDisplayValueTxT(NAN), "");

  // A unit group outside the table (only a file can hold one) converts nothing and has no unit.
  xml::Document doc;
  doc.createRoot("ParameterDefinition")->setAttribute("UnitGroup", "40");
  speed.LoadFromXML(doc.root());
  EXPECT_EQ(speed.UnitGroup(), 40);
  EXPECT_DOUBLE_EQ(speed.GetDisplayValue(0.02), 0.02);
  EXPECT_EQ(speed.GetUnitName(udShort), "");
}

TEST(PointParameters, MarkerColourCarriesToItsLineButAssignCopiesDirectly)
{
  TPointSettings marker;
  EXPECT_EQ(marker.Symbol, psCircle);
  EXPECT_EQ(marker.Color(), 255);
  EXPECT_EQ(marker.Line.Color(), 255);
  // Setting the marker's colour also recolours its line, so a line with a colour of its own has to
  // be set afterwards.
  marker.SetColor(0x00FF00);
  EXPECT_EQ(marker.Line.Color(), 0x00FF00);

  TPointSettings source(psTriangle, 0x123456, 3.0, true);
  // The line gets a colour different from its marker. If Assign went through SetColor after
  // copying the line, the line would end up 0x123456 instead of 0x0000AA.
  source.Line.SetColor(0x0000AA);
  marker.Assign(&source);
  EXPECT_EQ(marker.Color(), 0x123456);
  EXPECT_EQ(marker.Line.Color(), 0x0000AA);
  EXPECT_EQ(marker.Symbol, psTriangle);
  EXPECT_TRUE(marker.Join);
}

TEST(PointParameters, MarkerIgnoresSymbolOutsideTheEnumeration)
{
  xml::Document doc;
  xml::Element *e = doc.createRoot("PointSettings");
  // Symbol 16 is refused and the circle stays, but the size beside it is still read: one bad
  // attribute does not stop the others.
  e->setAttribute("Symbol", "16");
  e->setAttribute("Size", "2.5");
  TPointSettings marker;
  marker.LoadFromXML(e);
  EXPECT_EQ(marker.Symbol, psCircle);
  EXPECT_DOUBLE_EQ(marker.Size, 2.5);
}

TEST(PointParameters, GroupRoundTripsThroughItsElement)
{
  TPointParameterGroup saved;
  makeGroup(saved);
  TPointParameterSettings *p0 = saved.GetByID(4);
  p0->Minimum = -1.5;
  p0->Maximum = 12.25;
  p0->Precision = 4;
  p0->SystemChannel = true;
  p0->SetDisplayUnit(1);
  p0->Point = TPointSettings(psDiamond, 0x00AA00, 2.0, true);
  // The second marker is changed only in its line width, which checks that nested line settings
  // are stored for it too.
  p0->AltPoint.Line.SetWidth(0.7);
  saved.GetByID(12)->Step = 0.5;

  xml::Document doc;
  saved.SaveToXML(doc.createRoot("Group"));
  auto back = reparse(doc);

  TPointParameterGroup loaded;
  // The target needs the same IDs before loading, because reading creates no parameters. Its group
  // name is changed first so that the expected one can only come from the file.
  makeGroup(loaded);
  loaded.GroupName = "other";
  loaded.LoadFromXML(back->root());

  EXPECT_EQ(loaded.GroupName, "DMT parameters");
  ASSERT_EQ(loaded.Count(), 4);
  const TPointParameterSettings *q = loaded.GetByID(4);
  EXPECT_DOUBLE_EQ(q->Minimum, -1.5);
  EXPECT_DOUBLE_EQ(q->Maximum, 12.25);
  EXPECT_EQ(q->Precision, 4);
  EXPECT_TRUE(q->SystemChannel);
  EXPECT_EQ(q->DisplayUnit(), 1);
  EXPECT_EQ(q->Point.Symbol, psDiamond);
  EXPECT_EQ(q->Point.Color(), 0x00AA00);
  EXPECT_TRUE(q->Point.Join);
  EXPECT_DOUBLE_EQ(q->AltPoint.Line.Width(), 0.7);
  EXPECT_DOUBLE_EQ(loaded.GetByID(12)->Step, 0.5);
  // An automatic step is written empty and stays automatic.
  EXPECT_TRUE(std::isnan(q->Step));
}

TEST(PointParameters, ReadingNeverAddsRemovesOrRenumbersParameters)
{
  xml::Document doc;
  xml::Element *root = doc.createRoot("Group");
  // No parameter has ID 99, so this element is passed over and the count stays at four.
  xml::Element *unknown = root->addChild("ParameterDefinition");
  unknown->setAttribute("ID", "99");
  unknown->setAttribute("Name", "stranger");
  // The parameter's element name is matched with its case: although ID 1 exists, this element is
  // not read and the parameter keeps its name.
  xml::Element *wrongCase = root->addChild("parameterdefinition");
  wrongCase->setAttribute("ID", "1");
  wrongCase->setAttribute("Name", "renamed");
  xml::Element *known = root->addChild("ParameterDefinition");
  known->setAttribute("ID", "4");
  known->setAttribute("Name", "p zero");

  TPointParameterGroup group;
  makeGroup(group);
  group.LoadFromXML(root);
  EXPECT_EQ(group.Count(), 4);
  EXPECT_EQ(group.GetByID(99), nullptr);
  EXPECT_EQ(group.GetByID(1)->Name, "First reading");
  EXPECT_EQ(group.GetByID(4)->Name, "p zero");

  TPointParameters list;
  auto owned = std::make_unique<TPointParameterGroup>();
  makeGroup(*owned);
  list.Add(std::move(owned));
  xml::Document listDoc;
  xml::Element *listRoot = listDoc.createRoot("Point_Parameters_Definitions");
  // The list holds no group with ID 5, so this one is skipped, while the group with ID 1 takes its
  // new name from the file.
  xml::Element *otherGroup = listRoot->addChild("POINTPARAMETERSGROUP");
  otherGroup->setAttribute("ID", "5");
  otherGroup->setAttribute("GroupName", "ghost");
  xml::Element *ourGroup = listRoot->addChild("pointParametersGroup");
  ourGroup->setAttribute("ID", "1");
  ourGroup->setAttribute("GroupName", "renamed group");
  list.LoadFromXML(listRoot);
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Get(0)->GroupName, "renamed group");
}

TEST(PointParameters, AssignMatchesByIdAndDropsWhatTheSourceLacks)
{
  TPointParameterGroup target;
  makeGroup(target);
  // The source lists 21, 30, 1 while the target holds 1, 4, 12, 21. The result is 1, 21, 30: the
  // target's order for shared IDs, then the new one.
  TPointParameterGroup source("Source", 3);
  source.Append("Unit weight", "γ", 21, 7, 0);
  source.Append("New", "N", 30, 18, 0);
  source.Append("First", "A", 1, 6, 0);

  // The pointer is kept to show that Assign updates a matching parameter in place, so pointers to
  // it stay valid. Pointers to a dropped one, such as ID 12, do not.
  TPointParameterSettings *keptObject = target.GetByID(21);
  target.Assign(&source);
  EXPECT_EQ(target.GroupName, "Source");
  EXPECT_EQ(target.ID, 3);
  ASSERT_EQ(target.Count(), 3);
  // Existing parameters stay where they were; new ones follow; the others are gone.
  EXPECT_EQ(target.Get(0)->ID, 1);
  EXPECT_EQ(target.Get(1)->ID, 21);
  EXPECT_EQ(target.Get(2)->ID, 30);
  EXPECT_EQ(target.GetByID(21), keptObject);
  EXPECT_EQ(keptObject->Shortcut, "γ");
  EXPECT_EQ(target.GetByID(12), nullptr);
}

TEST(PointParameters, AppendReplacesNamesOfAnExistingId)
{
  TPointParameterGroup group;
  makeGroup(group);
  // ID 12 is taken, so no parameter is added: the existing object is returned with the new name
  // and shortcut. The unit group 0 passes through the same limit as in the setter and becomes 1.
  TPointParameterSettings *again = group.Append("Renamed", "R", 12, 0, 0);
  EXPECT_EQ(group.Count(), 4);
  EXPECT_EQ(again, group.GetByID(12));
  EXPECT_EQ(again->Name, "Renamed");
  EXPECT_EQ(again->UnitGroup(), 1);

  TItemList<TPointParameterSettings> list;
  // The rows follow the order of the group, which puts the replaced parameter at index 2, and each
  // row carries a pointer to the parameter itself.
  group.FillList(&list, cdShortcut, false, udNone);
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list[2].text, "R");
  EXPECT_EQ(list[2].object, again);
}
