// The built-in unit table. Group numbers and unit order are stored in files: append, never reorder.
#include "UnitsOfMeasure.h"

#include <cmath>

namespace
{

// One unit of the table in plain constants; buildTable turns the rows into TUnitGroup entries.
struct UnitRow {
  // Counted from 1, and must lie within 1..UnitGroupCount because buildTable uses it as an index
  // without checking.
  int group;
  // Number of the unit within its group. It starts at 0 except in groups 13 and 14, where it
  // starts at 1, so it cannot be taken for the position in the group.
  int id;
  const char16_t *name;
  const char16_t *shortcut;
  // Spelling without special signs, such as m^2 for m² or degC for °C; empty in rows that give
  // none.
  const char16_t *ansiShortcut;
  // Size of one unit in the group's base unit, the one with coefficient 1: a centimeter is 0.01 of
  // a meter and an hour is 3600 seconds. A new row must use the base of its own group, for example
  // MPa for stress but cm²/s for consolidation.
  double coefficient;
  // Position within the group, counted from 0 in every group: Volt has id 1 but listIndex 0.
  int listIndex;
};

// The name of group n stands at position n - 1, so a name inserted in the middle would shift the
// names of all later groups. The array has a fixed size: surplus names do not compile, while
// missing ones would become null pointers.
const char16_t *const groupNames[UnitGroupCount] = {
    u"No unit",
    u"Length",
    u"Area",
    u"Volume",
    u"Force",
    u"Stress and pressure",
    u"Unit weight",
    u"Velocity",
    u"Coef. of consolidation",
    u"Temperature",
    u"Angle",
    u"Conductivity",
    u"Electric Potential",
    u"Time",
    u"Torque",
    u"Flow",
    u"Resistivity",
    u"Reference",
    u"Magnetic field strength",
    u"Percent",
    u"Density",
    u"Angular velocity",
    u"Mass",
    u"Mass concentation",
    u"Thermal diffusivity",
    u"Thermal resistivity coefficient",
    u"Thermal conductivity coefficient",
};

// The first row of each group is its base unit, with coefficient 1 and listIndex 0. Units may
// share a coefficient, as G/cm³ and t/m³ do, so a unit cannot be identified by its coefficient.
const UnitRow unitRows[] = {
    {1, 0, u"None", u"", u"", 1, 0},
    {2, 0, u"Meter", u"m", u"", 1, 0},
    {2, 1, u"Centimeter", u"cm", u"", 0.01, 1},
    {2, 2, u"Milimeter", u"mm", u"", 0.001, 2},
    {2, 3, u"Foot", u"ft", u"", 0.30480061, 3},
    {2, 4, u"Inch", u"in", u"", 0.025400051, 4},
    {2, 5, u"Micrometer", u"μm", u"", 1e-6, 5},
    {2, 6, u"Nanometer", u"nm", u"", 1e-9, 6},
    {3, 0, u"Square meter", u"m²", u"m^2", 1, 0},
    {3, 1, u"Square foot", u"ft²", u"ft^2", 0.092903412, 1},
    {3, 2, u"Square centimeters", u"cm²", u"cm^2", 0.0001, 2},
    {3, 3, u"Square inches", u"in²", u"in^2", 0.00064516, 3},
    {3, 4, u"Square milimeters", u"mm²", u"mm^2", 1e-6, 4},
    {4, 0, u"Cubic meter", u"m³", u"m^3", 1, 0},
    {4, 1, u"Cubic centimeter", u"cm³", u"cm^3", 1e-6, 1},
    {4, 2, u"Cubic foot", u"ft³", u"ft^3", 0.028316847, 2},
    {4, 3, u"Cubic inch", u"in³", u"in^3", 0.000016387, 3},
    {5, 0, u"Kilonewton", u"kN", u"", 1, 0},
    {5, 1, u"Kilogram", u"kgf", u"", 0.00980665, 1},
    {5, 2, u"Ton (metric)", u"tf", u"", 9.80665, 2},
    {5, 3, u"Kip", u"kipf", u"", 4.448221615, 3},
    {5, 4, u"Pound", u"lbf", u"", 0.004448222, 4},
    {6, 0, u"Megapascal", u"MPa", u"", 1, 0},
    {6, 1, u"Kilopascal", u"kPa", u"", 0.001, 1},
    {6, 2, u"Pound/square foot", u"lbf/ft²", u"lbf/ft^2", 0.00004788, 2},
    {6, 3, u"Pound/square inch", u"lb/in²", u"lb/in^2", 0.006894757, 3},
    {6, 4, u"Meter of water", u"mAq", u"", 0.0098064, 4},
    {6, 5, u"Kip/square foot", u"ksf", u"", 0.047880257, 5},
    {6, 6, u"Kilogram/square centimeter", u"kgf/cm²", u"kgf/cm^2", 0.0980665, 6},
    {6, 7, u"Ton (metric)/square meter", u"t/m²", u"t/m^2", 0.00980664999978774, 7},
    {6, 8, u"Atmosphere technical", u"at", u"", 0.0980665, 8},
    {6, 9, u"Atmosphere", u"atm", u"", 0.101325, 9},
    {6, 10, u"Tons/square foot", u"tsf", u"", 0.0957605, 10},
    {6, 11, u"Ton (metric)/square foot", u"t/ft²", u"t/ft^2", 0.1055575057332148, 11},
    {7, 0, u"Kilonewton/cubic meter", u"kN/m³", u"kN/m^3", 1, 0},
    {7, 1, u"Kilogram/cubic meter", u"kG/m³", u"kG/m^3", 0.00980584, 1},
    {7, 2, u"Gram/cubic centimeter", u"G/cm³", u"G/cm^3", 9.8039, 2},
    {7, 3, u"Ton (metric)/cubic meter", u"t/m³", u"t/m^3", 9.8039, 3},
    {7, 4, u"Pound/cubic foot", u"lb/ft³", u"lb/ft^3", 0.1571, 4},
    {8, 0, u"Meter/second", u"m/s", u"", 1, 0},
    {8, 1, u"Centimeter/second", u"cm/s", u"", 0.01, 1},
    {8, 2, u"Milimeter/second", u"mm/s", u"", 0.001, 2},
    {8, 3, u"Meter/minute", u"m/min", u"", 0.016666667, 3},
    {8, 4, u"Foot/minute", u"ft/min", u"", 0.00508, 4},
    {8, 5, u"Mile/hour", u"Mph", u"", 0.44704, 5},
    {8, 6, u"Kilometer/hour", u"km/h", u"", 0.277777778, 6},
    {8, 7, u"Inch/second", u"in/s", u"", 0.025400051, 7},
    {9, 0, u"Square centimeter/second", u"cm²/s", u"", 1, 0},
    {9, 1, u"Square centimeter/hour", u"cm²/h", u"", 0.0002777777777777778, 1},
    {9, 2, u"Square centimeter/month", u"cm²/month", u"", 3.8026e-7, 2},
    {9, 3, u"Square contimeter/year", u"cm²/year", u"", 3.16881e-8, 3},
    {9, 4, u"Square meter/month", u"m²/month", u"", 0.00380257, 4},
    {9, 5, u"Square meter/year", u"m²/year", u"", 0.000316881, 5},
    {9, 6, u"Square inch/second", u"in²/s", u"", 6.4516, 6},
    {9, 7, u"Square inch/month", u"in²/month", u"", 2.4533e-6, 7},
    {9, 8, u"Square foot/month", u"ft²/month", u"", 0.00035327, 8},
    {9, 9, u"Square foot/year", u"ft²/year", u"", 0.0000294392, 9},
    {9, 10, u"Square meter/second", u"m²/s", u"", 10000, 10},
    {10, 0, u"Celcius", u"°C", u"degC", 1, 0},
    {11, 0, u"Degree", u"°", u"deg", 1, 0},
    {11, 1, u"Radian", u"rad", u"", 57.2957795, 1},
    {12, 0, u"Siemens/meter", u"S/m", u"", 1, 0},
    {12, 1, u"Milisiemens/meter", u"mS/m", u"", 0.001, 1},
    {13, 1, u"Volt", u"V", u"", 1, 0},
    {13, 2, u"Milivolt", u"mV", u"", 0.001, 1},
    {14, 1, u"Second", u"s", u"", 1, 0},
    {14, 2, u"Minute", u"min", u"", 60, 1},
    {14, 3, u"Hour", u"h", u"", 3600, 2},
    {15, 0, u"KiloNewton meter", u"kNm", u"", 1, 0},
    {15, 1, u"Newton meter", u"Nm", u"", 0.001, 1},
    {15, 2, u"kilogram * meter", u"kgfm", u"", 0.00980665, 2},
    {16, 0, u"Liter/minute", u"L/min", u"", 1, 0},
    {16, 1, u"Liter/second", u"L/s", u"", 60, 1},
    {16, 2, u"Liter/hour", u"L/h", u"", 0.016666667, 2},
    {16, 3, u"Cubic meter/second", u"m³/s", u"", 60000, 3},
    {16, 4, u"Cubic meter/minute", u"m³/min", u"", 1000, 4},
    {16, 5, u"Cubic meter/hour", u"m³/h", u"", 16.666666667, 5},
    {16, 6, u"Gallon (US)/second", u"gal (US)/s", u"", 227.12470704, 6},
    {16, 7, u"Gallon (US)/minute", u"gal (US)/min", u"", 3.785411784, 7},
    {16, 8, u"Gallon (US)/hour", u"gal (US)/h", u"", 0.063090196, 8},
    {16, 9, u"Cubic foot/second", u"ft³/s", u"", 1699.010795603, 9},
    {16, 10, u"Cubic foot/minute", u"ft³/min", u"", 28.316846593, 10},
    {16, 11, u"Cubic foot/hour", u"ft³/h", u"", 0.471947443, 11},
    {17, 0, u"Ohm meter", u"Ohmm", u"", 1, 0},
    {17, 1, u"Ohm centimeter", u"Ohmcm", u"", 0.01, 1},
    {17, 2, u"Ohm inch", u"Ohmin", u"", 0.0254, 2},
    {18, 0, u"Value", u"", u"", 1, 0},
    {19, 0, u"Tesla", u"T", u"", 1, 0},
    {19, 1, u"miliTesla", u"mT", u"", 0.001, 1},
    {19, 2, u"microTesla", u"μT", u"", 1e-6, 2},
    {19, 3, u"nanoTesla", u"nT", u"", 1e-9, 3},
    {20, 0, u"Percent", u"%", u"", 1, 0},
    {20, 1, u"Permil", u"‰", u"", 0.1, 1},
    {20, 2, u"Decimal fraction", u"", u"", 100, 2},
    {21, 0, u"kilogram per cubic meter", u"kg/m³", u"", 1, 0},
    {21, 1, u"gram per cubic centimeter", u"g/cm³", u"", 1000, 1},
    {21, 2, u"megagram per cubic meter", u"Mg/m³", u"", 1000, 2},
    {22, 0, u"Degrees per second", u"°/s", u"", 1, 0},
    {22, 1, u"Degrees per milisecond", u"°/ms", u"", 1000, 1},
    {22, 2, u"Radian per second", u"rad/s", u"", 57.295779513, 2},
    {22, 3, u"Radian per milisecond", u"rad/ms", u"", 57295.779513, 3},
    {23, 0, u"Kilogram", u"kg", u"", 1, 0},
    {23, 1, u"Gram", u"g", u"", 0.001, 1},
    {23, 2, u"Ton", u"T", u"", 1000, 2},
    {24, 0, u"Miligram per liter", u"mg/l", u"", 1, 0},
    {24, 1, u"Gram per liter", u"g/l", u"", 1000, 1},
    {25, 0, u"Square milimeters per second", u"mm²/s", u"", 1, 0},
    {26, 0, u"Square meters kelvin per watt", u"m²K/W", u"", 1, 0},
    {27, 0, u"Watt per kelvin meter", u"W/mK", u"", 1, 0},
};

// Creates the groups first and then hands each row to its group, so the groups exist before any
// unit is added.
std::vector<std::unique_ptr<TUnitGroup>> buildTable()
{
  std::vector<std::unique_ptr<TUnitGroup>> groups;
  groups.reserve(UnitGroupCount);
  // Groups are created in number order, which puts group n at index n - 1; the row loop and
  // UnitGroup both depend on this.
  for (int number = 1; number <= UnitGroupCount; ++number)
    groups.push_back(std::make_unique<TUnitGroup>(QString::fromUtf16(groupNames[number - 1]), number));
  // Units reach their group in the order of the rows. A row for group 6 goes to index 5, the
  // stress and pressure group.
  for (const UnitRow &row : unitRows)
    groups[row.group - 1]->AddUnitDefinition(row.id, QString::fromUtf16(row.name),
                                             QString::fromUtf16(row.shortcut), row.coefficient, row.listIndex,
                                             QString::fromUtf16(row.ansiShortcut));
  return groups;
}

} // namespace

// Gives shared read-only access to the whole table. The groups belong to the table, so callers
// must not free them.
const std::vector<std::unique_ptr<TUnitGroup>> &UnitGroups()
{
  // Built on the first call and kept until the program ends, so later calls return the same
  // objects and pointers to groups stay usable. The language guarantees a single initialisation
  // even when several threads make the first call together.
  static const std::vector<std::unique_ptr<TUnitGroup>> table = buildTable();
  return table;
}

// Looks a group up by its number, counted from 1, and not by its index in the vector. Callers have
// to test for nullptr, which is returned for 0, negative numbers and numbers above UnitGroupCount.
const TUnitGroup *UnitGroup(int number)
{
  if (number < 1 || number > UnitGroupCount)
    return nullptr;
  return UnitGroups()[number - 1].get();
}

// Converts from the group's base unit to the chosen unit, the reverse of UnitToBaseValue. In the
// stress group, 0.25 MPa as base value corresponds to 250 kPa, since the coefficient of kPa is
// 0.001.
double BaseToUnitValue(int number, int unitIndex, double baseValue)
{
  const TUnitGroup *group = UnitGroup(number);
  // NaN passes through as a missing value, and an unknown group returns the number unconverted.
  // The caller gets no sign of the latter, so it must check the group itself if that matters. The
  // test also keeps the call below from using a null group.
  if (std::isnan(baseValue) || !group)
    return baseValue;
  // unitIndex is passed on unchecked; the group decides how to treat it.
  return group->DisplayValue(unitIndex, baseValue);
}

// Converts from the chosen unit to the group's base unit, for example 30 minutes to 1800 seconds
// in the time group, where a minute has coefficient 60.
double UnitToBaseValue(int number, int unitIndex, double value)
{
  const TUnitGroup *group = UnitGroup(number);
  // Same rule as in BaseToUnitValue, so a value of an unknown group stays unchanged in both
  // directions.
  if (std::isnan(value) || !group)
    return value;
  return group->BaseValue(unitIndex, value);
}
