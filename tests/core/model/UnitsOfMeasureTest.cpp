/*
 * Compares the built-in unit table with a tab-separated data file and checks the conversions,
 * lookups, display names and pick lists built on it. A unit is addressed by its group number,
 * counted from 1, and its index in the group, counted from 0, where index 0 is the base unit of
 * each built-in group. Cases the table cannot supply, such as an empty group, a repeated ID or a
 * shuffled list order, use small groups made in the test.
 */
#include "UnitsOfMeasure.h"

#include "UserInteraction.h"

#include <QFile>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include "TestData.h"

namespace
{

// Stands for a missing value. It is unequal even to itself, so results are checked with
// std::isnan.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// The field order has to match the seven file columns, because rows are filled by aggregate
// initialisation.
struct ExpectedUnit {
  int group;
  int id;
  QString name, shortcut, ansiShortcut;
  double coefficient;
  int listIndex;
};

struct ExpectedTable {
  std::vector<QString> groupNames; // by group number - 1
  std::vector<ExpectedUnit> units; // in unit-index order within each group
};

// The unit table as files and users know it, kept apart from the code's own table.
ExpectedTable readExpectedTable()
{
  ExpectedTable table;
  QFile file(testData(u"/model/units_of_measure.tsv"));
  // A fatal ASSERT cannot be used in a function that returns a value. If opening fails, the table
  // stays empty and the size checks in the calling test stop it.
  EXPECT_TRUE(file.open(QIODevice::ReadOnly));
  for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n')) {
    // The newline at the end of the file leaves an empty last piece, which is skipped together
    // with the # lines.
    if (line.isEmpty() || line.startsWith(u'#'))
      continue;
    const QStringList f = line.split(u'\t');
    if (f[0] == u"group") {
      EXPECT_EQ(f.size(), 3) << line.toStdString();
      // Group rows have to be numbered 1, 2, 3 without gaps, since a name is later looked up at
      // position number - 1.
      EXPECT_EQ(f.value(1).toInt(), int(table.groupNames.size()) + 1) << line.toStdString();
      // value() gives an empty string when the column is missing, where f[2] would be out of
      // range.
      table.groupNames.push_back(f.value(2));
      continue;
    }
    // A row of the wrong length is reported and then left out, because indexing its columns could
    // run past the end.
    EXPECT_EQ(f.size(), 7) << line.toStdString();
    if (f.size() == 7)
      table.units.push_back({f[0].toInt(), f[1].toInt(), f[2], f[3], f[4], f[5].toDouble(), f[6].toInt()});
  }
  return table;
}

} // namespace

TEST(UnitsOfMeasureTable, HoldsEveryGroupAndUnitInFileOrder)
{
  const ExpectedTable expected = readExpectedTable();
  // These sizes are fatal checks because the loops below index the vectors by them.
  ASSERT_EQ(expected.groupNames.size(), 27u);
  ASSERT_EQ(expected.units.size(), 109u);
  ASSERT_EQ(int(UnitGroups().size()), 27);
  for (int number = 1; number <= 27; ++number) {
    const TUnitGroup *group = UnitGroup(number);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->ID, number);
    EXPECT_EQ(group->Name, expected.groupNames[std::size_t(number - 1)]) << number;
  }
  // Valid numbers run from 1 to 27, and the neighbours on both sides give null.
  EXPECT_EQ(UnitGroup(0), nullptr);
  EXPECT_EQ(UnitGroup(28), nullptr);

  int index = 0;
  int previousGroup = 0;
  for (const ExpectedUnit &unitRow : expected.units) {
    // The file holds no index, so it is counted here: rows of groups 1, 1, 2 get 0, 1, 0. This
    // needs the rows of a group to stand together.
    index = unitRow.group == previousGroup ? index + 1 : 0;
    previousGroup = unitRow.group;
    const TUnitDefinition *unit = UnitGroup(unitRow.group)->GetUnitDefinition(index);
    ASSERT_NE(unit, nullptr) << "group " << unitRow.group << " index " << index;
    SCOPED_TRACE(unitRow.name.toStdString());
    EXPECT_EQ(unit->ID, unitRow.id);
    EXPECT_EQ(unit->Name, unitRow.name);
    EXPECT_EQ(unit->Shortcut, unitRow.shortcut);
    EXPECT_EQ(unit->AnsiShortcut, unitRow.ansiShortcut);
    // There is no tolerance, so the coefficient has to be the very double that the file text
    // parses to.
    EXPECT_EQ(unit->Coefficient, unitRow.coefficient);
    EXPECT_EQ(unit->ListIndex, unitRow.listIndex);
  }
  // The loop above looks up only the expected units. An extra one at the end of a group would pass
  // it and shows only in this total.
  int unitsInTable = 0;
  for (const auto &group : UnitGroups()) {
    unitsInTable += group->Count();
    EXPECT_EQ(group->BaseUnitIndex(), 0) << group->Name.toStdString();
  }
  EXPECT_EQ(unitsInTable, int(expected.units.size()));
}

TEST(UnitsOfMeasureTable, ConvertsBetweenDisplayAndBaseUnits)
{
  struct Case {
    int group;
    int unitIndex;
    double display;
    double base;
  };
  const Case cases[] = {
      {6, 1, 250, 0.25},  // kPa -> MPa
      {14, 1, 2, 120},    // min -> s
      {16, 3, 1, 60000},  // m³/s -> L/min
      {16, 4, 1, 1000},   // m³/min -> L/min
      {21, 1, 1.8, 1800}, // g/cm³ -> kg/m³
      {9, 10, 1, 10000},  // m²/s -> cm²/s
      {2, 1, 150, 1.5},   // cm -> m
      {20, 2, 0.35, 35},  // fraction -> percent
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "group " << c.group << " unit " << c.unitIndex);
    const TUnitGroup *group = UnitGroup(c.group);
    // The tolerance is relative to the expected value: 2.5e-10 for 0.25, but 6e-5 for 60000.
    EXPECT_NEAR(group->BaseValue(c.unitIndex, c.display), c.base, 1e-9 * std::abs(c.base));
    EXPECT_NEAR(group->DisplayValue(c.unitIndex, c.base), c.display, 1e-9 * std::abs(c.display));
    // Index 0 is the base unit, so converting to it has to agree with BaseValue.
    EXPECT_NEAR(group->ConvertUnit(c.unitIndex, 0, c.display), c.base, 1e-9 * std::abs(c.base));
    // A missing value stays missing in both directions.
    EXPECT_TRUE(std::isnan(group->BaseValue(c.unitIndex, NaN)));
    EXPECT_TRUE(std::isnan(group->DisplayValue(c.unitIndex, NaN)));
  }
  // Between two non-base units: 1 kgf/cm² = 1 at, 1 ft = 12 in.
  EXPECT_DOUBLE_EQ(UnitGroup(6)->ConvertUnit(6, 8, 1.0), 1.0);
  EXPECT_NEAR(UnitGroup(2)->ConvertUnit(3, 4, 1.0), 12.0, 1e-6);
  // All three give the factor that multiplies kPa to get MPa: 250 * 0.001 = 0.25. Going from base
  // to display divides by it.
  EXPECT_DOUBLE_EQ(UnitGroup(6)->ConvertCoeff(0, 1), 0.001);
  EXPECT_DOUBLE_EQ(UnitGroup(6)->Coefficient(1), 0.001);
  EXPECT_DOUBLE_EQ(UnitGroup(6)->ConvertFromBaseCoeff(1), 0.001);
}

TEST(UnitsOfMeasureTable, IndexesOutsideAGroupAnswerNeutrally)
{
  const TUnitGroup *pressure = UnitGroup(6);
  // Index 12 is past the end of this group. The answers differ by method: DisplayValue gives NaN,
  // BaseValue returns its input, Get falls back to the base unit and GetUnitDefinition gives null.
  EXPECT_TRUE(std::isnan(pressure->DisplayValue(12, 1.0)));
  EXPECT_TRUE(std::isnan(pressure->DisplayValue(-1, 1.0)));
  EXPECT_EQ(pressure->BaseValue(12, 7.5), 7.5);
  EXPECT_EQ(pressure->Get(12), pressure->Get(0));
  EXPECT_EQ(pressure->GetUnitDefinition(12), nullptr);
  // The factor is 1 for a unit converted to itself and also for an unknown target, so 1 does not
  // prove that the index exists.
  EXPECT_EQ(pressure->ConvertCoeff(1, 1), 1.0);
  EXPECT_EQ(pressure->ConvertCoeff(1, 99), 1.0);
  // ConvertUnit treats an unknown index as the base unit.
  EXPECT_DOUBLE_EQ(pressure->ConvertUnit(99, 1, 0.25), 250.0);
  EXPECT_EQ(pressure->Shortcut(99), QString());
  EXPECT_EQ(pressure->GetDisplayUnitName(99, udName), QString());

  // Without units there is no base unit, hence -1 and null. Conversions then use a factor of 1,
  // and 3.0 comes back unchanged.
  TUnitGroup empty(QStringLiteral("Empty"), 99);
  EXPECT_EQ(empty.Get(0), nullptr);
  EXPECT_EQ(empty.BaseUnitIndex(), -1);
  EXPECT_EQ(empty.BaseUnit(), nullptr);
  EXPECT_EQ(empty.ConvertFromBaseCoeff(0), 1.0);
  EXPECT_EQ(empty.ConvertUnit(0, 0, 3.0), 3.0);
}

TEST(UnitsOfMeasureTable, FindsUnitsBySymbolAndName)
{
  int group = 0, index = 0;
  ASSERT_TRUE(FindUnitByShortcut(QStringLiteral("kPa"), group, index));
  EXPECT_EQ(group, 6);
  EXPECT_EQ(index, 1);
  // Symbols are matched with their exact case.
  EXPECT_FALSE(FindUnitByShortcut(QStringLiteral("kpa"), group, index));
  // "T" is both Tesla (group 19) and Ton (group 23): group order decides.
  ASSERT_TRUE(FindUnitByShortcut(QStringLiteral("T"), group, index));
  EXPECT_EQ(group, 19);
  EXPECT_EQ(index, 0);
  // ASCII symbols are not searched.
  EXPECT_FALSE(FindUnitByShortcut(QStringLiteral("m^2"), group, index));
  ASSERT_TRUE(FindUnitByShortcut(QString::fromUtf8("m²"), group, index));
  EXPECT_EQ(group, 3);

  // The search takes a unit's name or its symbol. A miss and an unknown group both give 0, which a
  // caller cannot tell from finding the base unit.
  EXPECT_EQ(FindUnitIndex(6, QStringLiteral("kilopascal")), 1);
  EXPECT_EQ(FindUnitIndex(6, QStringLiteral("kPa")), 1);
  EXPECT_EQ(FindUnitIndex(6, QStringLiteral("KPA")), 0);
  EXPECT_EQ(FindUnitIndex(0, QStringLiteral("kPa")), 0);
  EXPECT_EQ(FindUnitIndex(28, QStringLiteral("kPa")), 0);

  // Group names match in any case, and an unknown name gives group 1, not an error value.
  EXPECT_EQ(FindUnitGroupByName(QStringLiteral("stress AND pressure")), 6);
  EXPECT_EQ(FindUnitGroupByName(QStringLiteral("No such quantity")), 1);
  EXPECT_EQ(GetUnitGroupNumber(UnitGroup(21)), 21);
  EXPECT_EQ(GetUnitGroupNumber(nullptr), -1);
}

TEST(UnitsOfMeasureTable, NamesUnitsInEachDisplayStyle)
{
  const TUnitDefinition *meter = UnitGroup(2)->Get(0);
  const TUnitDefinition *squareMeter = UnitGroup(3)->Get(0);
  // The metre has no ASCII symbol of its own, and the ASCII style does not fall back to "m".
  EXPECT_EQ(meter->GetDisplayName(udShort, true), QString());
  EXPECT_EQ(meter->GetDisplayName(udShort, false), QStringLiteral("m"));
  EXPECT_EQ(squareMeter->GetDisplayName(udShort, true), QStringLiteral("m^2"));
  EXPECT_EQ(squareMeter->GetDisplayName(udShortAndName), QString::fromUtf8("[m²]   Square meter"));
  EXPECT_EQ(squareMeter->GetDisplayName(udName), QStringLiteral("Square meter"));
  EXPECT_EQ(squareMeter->GetDisplayName(udNone), QString());
  EXPECT_EQ(UnitGroup(6)->GetDisplayUnitName(1, udNone), QString());
  EXPECT_EQ(UnitGroup(6)->GetDisplayUnitName(1, udShort), QStringLiteral("kPa"));
}

TEST(UnitsOfMeasureTable, FillsPickListsInListOrder)
{
  TItemList<const TUnitDefinition> units;
  // This old entry has to be gone afterwards, which shows that FillList empties the list first.
  units.push_back({QStringLiteral("stale"), nullptr});
  UnitGroup(24)->FillList(units, udName);
  ASSERT_EQ(units.size(), 2u);
  EXPECT_EQ(units[0].text, QStringLiteral("Miligram per liter"));
  EXPECT_EQ(units[1].text, QStringLiteral("Gram per liter"));
  // Each entry carries the group's own definition, so a picked row leads straight back to its
  // unit.
  EXPECT_EQ(units[1].object, UnitGroup(24)->Get(1));

  TItemList<const TUnitGroup> groups;
  FillUnitGroupList(groups);
  ASSERT_EQ(groups.size(), 27u);
  // List positions count from 0 and groups from 1, so group 6 stands at position 5.
  EXPECT_EQ(groups[5].text, QStringLiteral("Stress and pressure"));
  EXPECT_EQ(groups[5].object, UnitGroup(6));
}

TEST(UnitGroup, SortsPickListByListIndexNotInsertionOrder)
{
  TUnitGroup group(QStringLiteral("Test"), 1);
  // Added first but with list index 1, so it has to come after the next unit, whose list index is
  // 0.
  group.AddUnitDefinition(0, QStringLiteral("Second"), QStringLiteral("b"), 1, 1);
  group.AddUnitDefinition(1, QStringLiteral("First"), QStringLiteral("a"), 2, 0);
  TItemList<const TUnitDefinition> list;
  group.FillList(list, udShort);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].text, QStringLiteral("a"));
  EXPECT_EQ(list[1].text, QStringLiteral("b"));
}

TEST(UnitGroup, KeepsTheFirstUnitOfADuplicateIDAndSaysSo)
{
  ui::ScriptedInteraction script;
  // Catches the message that the duplicate produces, so the test can read it from script.shown.
  ui::setCurrent(&script);
  TUnitGroup group(QStringLiteral("Length"), 2);
  TUnitDefinition *first = group.AddUnitDefinition(0, QStringLiteral("Meter"), QStringLiteral("m"), 1, 0);
  TUnitDefinition *second =
      group.AddUnitDefinition(0, QStringLiteral("Yard"), QStringLiteral("yd"), 0.9144, 1);
  // script is a local, so it must stop being the current interaction before the test ends.
  ui::setCurrent(nullptr);
  // The second call returns the existing unit and drops the Yard values.
  EXPECT_EQ(first, second);
  EXPECT_EQ(group.Count(), 1);
  EXPECT_EQ(first->Name, QStringLiteral("Meter"));
  ASSERT_EQ(script.shown.size(), 1u);
  EXPECT_EQ(script.shown[0].text,
            QStringLiteral("Unit ID=0 already exists. Uiits group name: Length, unit name: Yard"));
}

TEST(UnitDefinition, SetParametersFillsAnEmptyAsciiSymbolButCreateDoesNot)
{
  // An ID and list index of -1 mean not set, and a coefficient of 1 leaves values unchanged.
  TUnitDefinition blank;
  EXPECT_EQ(blank.ID, -1);
  EXPECT_EQ(blank.ListIndex, -1);
  EXPECT_EQ(blank.Coefficient, 1.0);

  TUnitDefinition unit(3, QStringLiteral("Meter"), QStringLiteral("m"), QString(), 1, 0);
  EXPECT_EQ(unit.AnsiShortcut, QString());
  // No ASCII symbol is passed here, so the normal one is copied into it. The ID is not a parameter
  // and stays 3.
  unit.SetParameters(QStringLiteral("Centimeter"), QStringLiteral("cm"), 0.01, 1);
  EXPECT_EQ(unit.ID, 3);
  EXPECT_EQ(unit.AnsiShortcut, QStringLiteral("cm"));
  // Base is display times coefficient, 150 * 0.01 = 1.5, and the next line divides back.
  EXPECT_DOUBLE_EQ(unit.GetBaseValue(150), 1.5);
  EXPECT_DOUBLE_EQ(unit.GetUnitValue(1.5), 150);
}
