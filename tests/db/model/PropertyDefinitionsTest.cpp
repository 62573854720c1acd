/*
 * Checks the property definitions at three levels: the built-in sets, a single definition, and the
 * list that holds them. The sets are tested for row counts, fixed IDs, units and drawing settings;
 * a single definition for formatting, unit conversion, change marks and chart setup; the list for
 * numbering, filtering, assignment and lookup by ID. Each test builds its own list or definition,
 * so edits do not carry over to the next. The unit groups are shared instead: definitions point to
 * them, and the tests compare those pointers.
 */
#include "PropertyDefinitions.h"
#include "Charts.h"
#include "FavoritesAndDisplaySettings.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

// Passed for numeric settings that a definition leaves unset, and as a missing value when
// formatting.
const double NaN = std::nan("");

// Holds a filler as a member pointer so that one loop can run all the sets; rows is the count
// expected after the first run and again after the second.
struct FillerCase {
  const char *name;
  void (TPropertyDefinitions::*fill)();
  int rows;
};

TEST(BuiltInPropertySets, EachFillerGivesItsRowsAndKeepsTheCountWhenRunTwice)
{
  const FillerCase cases[] = {
      {"layers", &TPropertyDefinitions::CreateDefault, 149},
      {"CPT", &TPropertyDefinitions::CreateCPTParameters, 90},
      {"DPT", &TPropertyDefinitions::CreateDPTParameters, 4},
      {"sieve", &TPropertyDefinitions::CreateSieveParameters, 17},
      {"vane", &TPropertyDefinitions::CreateVaneParameters, 5},
  };
  for (const FillerCase &c : cases) {
    TPropertyDefinitions list;
    (list.*c.fill)();
    EXPECT_EQ(list.Count(), c.rows) << c.name;
    (list.*c.fill)();
    // A second run must not append: the layer list stays at 149 rows rather than growing to 298.
    EXPECT_EQ(list.Count(), c.rows) << c.name;
    for (int i = 0; i < list.Count(); ++i)
      EXPECT_TRUE(list.Get(i)->SystemProperty()) << c.name;
  }
}

TEST(BuiltInPropertySets, LayerListFixedIDs)
{
  // The true argument fills the list with the layer set at once, without a call to CreateDefault.
  TPropertyDefinitions list(true);
  EXPECT_TRUE(list.PropertiesFor().Contains(dtLayers) && list.PropertiesFor().Contains(dtExternals));
  const TPropertyDefinition *soil = list.GetPropertyByID(1);
  ASSERT_TRUE(soil);
  EXPECT_EQ(soil->Name(), "Soil type");
  EXPECT_EQ(soil->PropertyType(), lptDictionaryArray);
  // Compares the whole set, so a soil type that was also valid for samples would fail.
  EXPECT_TRUE(soil->ValidFor() == TDBDataTypes({dtLayers}));
  EXPECT_EQ(soil->UnitGroup(), nullptr);
  EXPECT_TRUE(std::isnan(soil->Minimum()));
  // Top and floor are the two depths of a layer, which is why they are valid for layers alone.
  for (int id : {2, 3}) {
    const TPropertyDefinition *depth = list.GetPropertyByID(id);
    ASSERT_TRUE(depth);
    EXPECT_EQ(depth->UnitGroup(), UnitGroup(2));
    EXPECT_EQ(depth->DisplayUnit()->Shortcut, "m");
    EXPECT_TRUE(depth->ValidFor() == TDBDataTypes({dtLayers}));
  }
  EXPECT_EQ(list.GetPropertyByID(2)->Name(), "Top");
  EXPECT_EQ(list.GetPropertyByID(3)->Name(), "Floor");
  // A number row without its own range takes the set's 0 to 100 and 2 decimals.
  const TPropertyDefinition *ratio = list.GetPropertyByID(6);
  EXPECT_EQ(ratio->Minimum(), 0);
  EXPECT_EQ(ratio->Maximum(), 100);
  EXPECT_EQ(ratio->Precision(), 2);
  EXPECT_TRUE(ratio->ValidFor() == TDBDataTypes({dtLayers, dtSamples, dtExternals}));
  // Properties 73 and 79 are lists in the built-in set.
  EXPECT_EQ(list.GetPropertyByID(73)->PropertyType(), lptDictionary);
  EXPECT_EQ(list.GetPropertyByID(79)->PropertyType(), lptDictionary);

  EXPECT_EQ(list.GetPropertyByID(149)->Name(), "Force");
  // An ID that is not in the list gives null, so callers have to test the result.
  EXPECT_EQ(list.GetPropertyByID(0), nullptr);
  int largest = 0;
  for (int i = 0; i < list.Count(); ++i)
    largest = std::max(largest, list.Get(i)->PropertyID());
  EXPECT_EQ(largest, 149);
  // Numbering of new definitions starts at 1000 although the largest ID is 149, which keeps them
  // apart from the built-in range.
  EXPECT_EQ(list.GetNextPropertyID(), 1000);
}

// The sets give display units as positions; groups 13 and 14 number their units from 1, so the
// position and the unit ID differ there.
TEST(BuiltInPropertySets, DisplayUnitsAreUnitsNotPositions)
{
  struct Case {
    int group, position, unitID;
    const char *shortcut;
  } cases[] = {{14, 0, 1, "s"}, {14, 1, 2, "min"}, {14, 2, 3, "h"}, {13, 0, 1, "V"}, {13, 1, 2, "mV"}};
  for (const Case &c : cases) {
    // The argument is a position: in group 14, position 2 is the hour, whose ID is 3. Read as an
    // ID, 2 would give the minute.
    const TUnitDefinition *unit = UnitGroup(c.group)->GetUnitDefinition(c.position);
    ASSERT_TRUE(unit);
    EXPECT_EQ(unit->ID, c.unitID);
    EXPECT_EQ(unit->Shortcut, c.shortcut);
  }
  TPropertyDefinitions list(true);
  const TPropertyDefinition *dripping = list.GetPropertyByID(37); // "14/2 h"
  EXPECT_EQ(dripping->DisplayUnit()->ID, 3);
  EXPECT_EQ(dripping->DisplayUnit()->Shortcut, "h");
  EXPECT_EQ(dripping->GridStep(), 2);
  EXPECT_EQ(dripping->Precision(), 0);
  TPropertyDefinitions cpt;
  cpt.CreateCPTParameters();
  // Position 0 has to resolve to the unit with ID 1, as this group has no unit numbered 0.
  EXPECT_EQ(cpt.GetPropertyByID(12)->DisplayUnit()->ID, 1); // "14/0 s"
}

TEST(BuiltInPropertySets, CPTList)
{
  TPropertyDefinitions cpt;
  cpt.CreateCPTParameters();
  const TPropertyDefinition *classification = cpt.GetPropertyByID(30);
  ASSERT_TRUE(classification);
  EXPECT_EQ(classification->Name(), "Classification result");
  EXPECT_EQ(classification->UnitGroup(), UnitGroup(1));
  EXPECT_EQ(classification->Precision(), 0);
  // The CPT numbering has gaps. A lookup inside one must return null, not a neighbouring row.
  std::vector<int> absent{28, 29, 53, 70, 71, 72, 73, 79, 114, 115};
  for (int id = 83; id <= 99; ++id)
    absent.push_back(id);
  for (int id : absent)
    EXPECT_EQ(cpt.GetPropertyByID(id), nullptr) << id;
  int largest = 0;
  for (int i = 0; i < cpt.Count(); ++i)
    largest = std::max(largest, cpt.Get(i)->PropertyID());
  EXPECT_EQ(largest, 116);
  // The CPT list also continues at 1000, not at 117.
  EXPECT_EQ(cpt.GetNextPropertyID(), 1000);
  // These pairs share name and shortcut but are separate definitions, so only the ID tells them
  // apart.
  for (auto [a, b] : {std::pair{32, 33}, std::pair{31, 36}}) {
    const TPropertyDefinition *first = cpt.GetPropertyByID(a);
    const TPropertyDefinition *second = cpt.GetPropertyByID(b);
    ASSERT_NE(first, second);
    EXPECT_EQ(first->Name(), second->Name());
    EXPECT_EQ(first->Shortcut(), second->Shortcut());
  }
  EXPECT_EQ(cpt.GetPropertyByID(32)->Shortcut(), "Ko");
  EXPECT_EQ(cpt.GetPropertyByID(31)->Name(), "Relative density");
  const TPropertyDefinition *qc = cpt.GetPropertyByID(1);
  EXPECT_EQ(qc->LineSettings().Color(), 255);
  EXPECT_EQ(qc->DisplaySymbol(), 6);
  EXPECT_FALSE(qc->SymbolFilled());
  EXPECT_TRUE(qc->LineSettings().Visible());
  EXPECT_EQ(qc->LineSettings().Width(), 0.2);
  // Precision is set row by row: 3 decimals here and 4 for property 3.
  EXPECT_EQ(qc->Precision(), 3);
  EXPECT_EQ(cpt.GetPropertyByID(3)->Precision(), 4);
  EXPECT_TRUE(std::isnan(qc->GridStep()));
}

TEST(BuiltInPropertySets, SieveDPTAndVaneRows)
{
  TPropertyDefinitions sieve;
  sieve.CreateSieveParameters();
  const TPropertyDefinition *percent = sieve.GetPropertyByID(1);
  // The second argument adds the unit in brackets, and the third, off here, would put the shortcut
  // in front.
  EXPECT_EQ(percent->FloatValueToString(50, true, false), "50 [%]");
  const TPropertyDefinition *grain = sieve.GetPropertyByID(3);
  EXPECT_TRUE(grain->Logarithmic);
  EXPECT_EQ(grain->DisplayUnit()->Shortcut, "mm");
  // The ID is not the percentage: D10 happens to have ID 10, but D90 has ID 20.
  EXPECT_EQ(sieve.GetPropertyByID(10)->Name(), "D10");
  EXPECT_EQ(sieve.GetPropertyByID(20)->Shortcut(), "D90");
  EXPECT_EQ(sieve.GetPropertyByID(2)->DisplayUnit()->Shortcut, "g");

  TPropertyDefinitions dpt;
  dpt.CreateDPTParameters();
  EXPECT_EQ(dpt.GetPropertyByID(3)->DisplaySymbol(), 0);
  EXPECT_TRUE(dpt.GetPropertyByID(3)->SymbolFilled());
  EXPECT_EQ(dpt.GetPropertyByID(4)->LineSettings().Color(), 128);

  TPropertyDefinitions vane;
  vane.CreateVaneParameters();
  // The direction is what FillList filters on in a later test.
  EXPECT_EQ(vane.GetPropertyByID(1)->Direction, poHorizontal);
  EXPECT_EQ(vane.GetPropertyByID(4)->DisplayUnit()->Shortcut, "kPa");
}

TEST(PropertyDefinition, FloatValueToString)
{
  TPropertyDefinition number(9000, "Value", "v", lptNumber, UnitGroup(6), UnitGroup(6)->Get(0), NaN, NaN, NaN,
                             2, false, {dtLayers});
  // Ties go to the even digit, so 0.125 becomes 0.12, 0.375 becomes 0.38 and 2.5 becomes 2.
  // Trailing zeros are dropped, which is why 12.3 stays short at precision 3. The double nearest
  // to -1.005 lies slightly closer to zero, so it rounds to -1.00 and prints as -1.
  struct Case {
    int precision;
    double value;
    const char *text;
  } cases[] = {{2, 0.125, "0.12"}, {2, 0.375, "0.38"}, {3, 12.3, "12.3"}, {0, 2.5, "2"}, {2, -1.005, "-1"}};
  for (const Case &c : cases) {
    number.SetPrecision(c.precision);
    EXPECT_EQ(number.FloatValueToString(c.value, false, false), c.text) << c.value;
  }
  TPropertyDefinition text(9001, "Text", "t", lptText, nullptr, nullptr, NaN, NaN, NaN, 2, false, {dtLayers});
  // A text property has no number to show, so even the requested name and unit are left out.
  EXPECT_EQ(text.FloatValueToString(1.5, true, true), "");

  TPropertyDefinitions cpt;
  cpt.CreateCPTParameters();
  // A missing value keeps the prefix and the unit; the two blanks mark where the number would
  // stand.
  EXPECT_EQ(cpt.GetPropertyByID(1)->FloatValueToString(NaN, true, true), "qc:  [MPa]");
  EXPECT_EQ(cpt.GetPropertyByID(1)->FloatValueToString(1.5, true, true), "qc: 1.5 [MPa]");
  TPropertyDefinition bare(9002, "Bare", "b", lptNumber, nullptr, nullptr, NaN, NaN, NaN, 1, false,
                           {dtLayers});
  // The unit is asked for but there is none, so no empty brackets appear. 1.25 is a tie and goes
  // to the even 1.2.
  EXPECT_EQ(bare.FloatValueToString(1.25, true, false), "1.2");
}

TEST(PropertyDefinition, UnitsConvertAndChangeMarks)
{
  TPropertyDefinition pressure(9000, "Pressure", "p", lptNumber, UnitGroup(6), UnitGroup(6)->Get(1), NaN, NaN,
                               NaN, 2, false, {dtLayers});
  // The base unit is MPa and the display unit chosen here is kPa, hence the factor of 1000.
  EXPECT_DOUBLE_EQ(pressure.BaseValueToDisplayValue(1), 1000);
  EXPECT_DOUBLE_EQ(pressure.DisplayValueToBaseValue(1000), 1);
  EXPECT_TRUE(std::isnan(pressure.BaseValueToDisplayValue(NaN)));
  EXPECT_EQ(pressure.GetPropertyDisplayName(cdName, true, udShort), "Pressure [kPa]");

  pressure.SetID(5);
  // The mark is cleared before a step so that the next check speaks for that step alone.
  pressure.SetChanged(false);
  // A unit from another group is replaced by the base unit of the definition's own group, and this
  // fallback does not count as a change.
  pressure.SetDisplayUnit(UnitGroup(2)->Get(0)); // a metre is no pressure
  EXPECT_EQ(pressure.DisplayUnit(), UnitGroup(6)->BaseUnit());
  EXPECT_FALSE(pressure.Changed());
  pressure.SetDisplayUnit(UnitGroup(6)->Get(1));
  EXPECT_TRUE(pressure.Changed());

  pressure.SetChanged(false);
  // NaN over NaN must not count as a change. A plain comparison would report one, since NaN never
  // equals itself.
  pressure.SetMinimum(NaN);
  EXPECT_FALSE(pressure.Changed());
  pressure.SetMinimum(0);
  EXPECT_TRUE(pressure.Changed());
  pressure.SetChanged(false);
  // The old display unit does not belong to the new group, so the display unit moves to that
  // group's base unit.
  pressure.SetUnitGroup(UnitGroup(2));
  EXPECT_TRUE(pressure.Changed());
  EXPECT_EQ(pressure.DisplayUnit(), UnitGroup(2)->BaseUnit());
  // Without a group there is no unit, and the factor becomes 1.
  pressure.SetUnitGroup(nullptr);
  EXPECT_EQ(pressure.DisplayUnit(), nullptr);
  EXPECT_EQ(pressure.Coeff(), 1.0);
}

TEST(PropertyDefinition, SetupAxisAndLine)
{
  TPropertyDefinitions sieve;
  sieve.CreateSieveParameters();
  const TPropertyDefinition *grain = sieve.GetPropertyByID(3);
  TChart chart;
  // The axis takes its limits, scale and title from the definition, with the display unit in the
  // title's brackets.
  grain->SetupAxis(&chart.BottomAxis);
  EXPECT_EQ(chart.BottomAxis.Minimum, 0.001);
  EXPECT_EQ(chart.BottomAxis.Maximum, 100);
  EXPECT_TRUE(chart.BottomAxis.Logarithmic);
  EXPECT_EQ(chart.BottomAxis.Increment, 0.0);
  EXPECT_EQ(chart.BottomAxis.Title, "Grain size [mm]");
  // The chart hands out a plain pointer and keeps the series, so nothing is freed here.
  TChartSeries *series = chart.AddSeries(&chart.BottomAxis, &chart.LeftAxis);
  grain->SetupGraphLine(series);
  EXPECT_EQ(series->PointStyle, TChartPointStyle::Circle);
  EXPECT_EQ(series->Pen.color(), QColor(255, 0, 0));
  EXPECT_TRUE(series->LineVisible);
  // Both setup calls must accept null and simply return.
  grain->SetupAxis(nullptr);
  grain->SetupGraphLine(nullptr);
}

TEST(PropertyDefinitions, NextIDAddItemFillListAndAssign)
{
  TPropertyDefinitions user;
  user.AddItem(1001, "A", "a", lptText, false, {dtNone}, nullptr, nullptr, NaN, NaN, NaN, 0);
  user.AddItem(1002, "B", "b", lptText, false, {dtNone}, nullptr, nullptr, NaN, NaN, NaN, 0);
  // Once IDs of 1000 and above are in use, the next one is the largest plus one.
  EXPECT_EQ(user.GetNextPropertyID(), 1003);

  // Adding an existing ID rewrites the definition under that ID instead of adding a second row, so
  // the count stays at 2.
  TPropertyDefinition *again = user.AddItem(1001, "A2", "a2", lptNumber, true, {dtLayers}, UnitGroup(2),
                                            UnitGroup(2)->Get(0), 0, 1, NaN, 1);
  EXPECT_EQ(user.Count(), 2);
  EXPECT_EQ(again, user.GetPropertyByID(1001));
  EXPECT_EQ(again->Name(), "A2");
  EXPECT_EQ(again->PropertyType(), lptNumber);

  // Direction filter, excluded list, favourites and duplicates in the target.
  TPropertyDefinitions vane;
  vane.CreateVaneParameters();
  TItemList<TPropertyDefinition> vertical;
  vane.FillList({lptNumber}, dtVane, &vertical, nullptr, nullptr, cdName, false, udShort, poVertical);
  // Two of the five vane rows are horizontal and drop out.
  EXPECT_EQ(vertical.size(), 3u);
  for (const auto &entry : vertical)
    EXPECT_NE(entry.object->Direction, poHorizontal);
  TItemList<TPropertyDefinition> all;
  const std::vector<const TPropertyDefinition *> excluded{vane.GetPropertyByID(5)};
  vane.FillList({lptNumber}, dtVane, &all, &excluded, nullptr, cdShortcut, false, udShort, poBoth);
  // The second call meets entries that are already in the target and must not add them again: five
  // rows less the excluded one stay at four.
  vane.FillList({lptNumber}, dtVane, &all, &excluded, nullptr, cdShortcut, false, udShort, poBoth);
  EXPECT_EQ(all.size(), 4u);
  EXPECT_EQ(all[0].text, "T");
  TFavoriteList favourites;
  // Favourites are held by property ID, and only rows on that list pass.
  favourites.Add(2);
  TItemList<TPropertyDefinition> favoured;
  vane.FillList({lptNumber}, dtVane, &favoured, nullptr, &favourites, cdName, false, udShort, poBoth);
  ASSERT_EQ(favoured.size(), 1u);
  EXPECT_EQ(favoured[0].object->PropertyID(), 2);
  TItemList<TPropertyDefinition> wrongKind;
  // The vane rows are not valid for layers, so nothing matches, whatever their type.
  vane.FillList({lptNumber}, dtLayers, &wrongKind, nullptr, nullptr, cdName, false, udShort, poBoth);
  EXPECT_TRUE(wrongKind.empty());

  // Assign drops 1002, keeps 1001 in place and appends the source's new definitions.
  TPropertyDefinitions source;
  source.AddItem(7, "Seven", "7", lptText, false, {dtLayers}, nullptr, nullptr, NaN, NaN, NaN, 0);
  source.AddItem(1001, "First", "f", lptText, false, {dtLayers}, nullptr, nullptr, NaN, NaN, NaN, 0);
  source.AddItem(8, "Eight", "8", lptText, false, {dtLayers}, nullptr, nullptr, NaN, NaN, NaN, 0);
  user.Assign(&source);
  ASSERT_EQ(user.Count(), 3);
  // The source lists 1001 second, but it keeps its first place in the target and takes over the
  // source's name and type. 7 and 8 follow in source order.
  EXPECT_EQ(user.Get(0)->PropertyID(), 1001);
  EXPECT_EQ(user.Get(0)->Name(), "First");
  EXPECT_EQ(user.Get(0)->PropertyType(), lptText);
  EXPECT_EQ(user.Get(1)->PropertyID(), 7);
  EXPECT_EQ(user.Get(2)->PropertyID(), 8);
  EXPECT_EQ(user.GetPropertyByID(1002), nullptr);
}

TEST(PropertyDefinitions, LookupFollowsChangedPropertyIDs)
{
  TPropertyDefinitions list(true);
  TPropertyDefinition *force = list.GetPropertyByID(149);
  // The ID is changed on the definition itself, not through the list, so whatever the list uses
  // for lookup must notice it: the old ID stops matching and the new one finds the same object.
  force->SetPropertyID(1500);
  EXPECT_EQ(list.GetPropertyByID(149), nullptr);
  EXPECT_EQ(list.GetPropertyByID(1500), force);
  // Delete takes a position, and the first row holds ID 1. The rows behind it move up, and the
  // lookup of 1500 must still reach the same definition.
  list.Delete(0);
  EXPECT_EQ(list.GetPropertyByID(1), nullptr);
  EXPECT_EQ(list.GetPropertyByID(1500), force);
}

} // namespace
