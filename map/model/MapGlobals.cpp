/*
 * Builds the program's unit sets from built-in tables and answers look-ups on them. The
 * constructor passes each table to LoadStoredUnitSet, which turns it into an XML element and has
 * the set read that, so the built-in sets take the same path as stored ones. A coefficient is the
 * number of that unit in one base unit: multiplying by it converts from the base, dividing
 * converts to it. The two GetUnits methods choose a set, by channel or by shared unit group, and
 * the second also gives the factor into the base unit. DistanceUnitCoefficient reaches the
 * distance set through the global dmGlobals, which may be null.
 */
#include "MapGlobals.h"

#include "XmlDom.h"

#include <QString>
#include <initializer_list>

// The constructor does not set this pointer, so it stays null until the code that creates the
// object assigns it. The destructor takes it back.
TdmGlobals *dmGlobals = nullptr;
// Starts as metres, ID 1 of the distance set. The constructor of TdmGlobals overwrites it, so
// creating another instance also resets the unit chosen so far.
std::int32_t CurrentDistanceUnitID = 1;

// The sets keep the listed order and IDs, which the stored unit IDs of documents refer to, so they
// are loaded as a stored set rather than added one by one (which numbers and sorts).
void LoadStoredUnitSet(TPelorUnits &set, const char *component, const char16_t *unitsName, std::int32_t main,
                       std::int32_t large, std::int32_t middle, std::int32_t small,
                       std::initializer_list<TStoredUnitRow> rows)
{
  xml::Element e(QStringLiteral("Units"));
  e.setAttribute(QStringLiteral("Name"), QString::fromUtf16(unitsName));
  // The largest ID in use, not the ID of the last row: the velocity table ends with ID 10 but
  // holds 12, so its identity is 12. An empty table gives 0.
  std::int32_t identity = 0;
  for (const TStoredUnitRow &r : rows) {
    xml::Element *item = e.addChild(QStringLiteral("Item"));
    item->addChild(QStringLiteral("ID"))->setText(QString::number(r.id));
    item->addChild(QStringLiteral("Name"))->setText(QString::fromUtf16(r.name));
    item->addChild(QStringLiteral("Shortcut"))->setText(QString::fromUtf16(r.shortcut));
    // Seventeen significant digits are enough for a double to survive the way through text and
    // back unchanged. QString::number writes a decimal point whatever the user's locale is.
    item->addChild(QStringLiteral("Coefficient"))->setText(QString::number(r.coefficient, 'g', 17));
    identity = std::max(identity, r.id);
  }
  e.addChild(QStringLiteral("Identity"))->setText(QString::number(identity));
  e.addChild(QStringLiteral("Main_Unit"))->setText(QString::number(main));
  e.addChild(QStringLiteral("Large"))->setText(QString::number(large));
  e.addChild(QStringLiteral("Middle"))->setText(QString::number(middle));
  e.addChild(QStringLiteral("Small"))->setText(QString::number(small));
  set.LoadFromXML(&e, false);
  // The element carries the displayed name of the quantity. The component name is set after
  // loading, so that it stands whatever the load took from the element.
  set.SetName(QString::fromLatin1(component));
}

namespace
{
// A short name for the tables below. The four numbers after the two names are unit IDs, in the
// order main, large, middle, small; they are not positions in the table.
constexpr auto fill = LoadStoredUnitSet;

bool inList(int value, std::initializer_list<int> list)
{
  for (int v : list)
    if (v == value)
      return true;
  return false;
}
} // namespace

TdmGlobals::TdmGlobals(QObject *owner) : QObject(owner)
{
  // Base unit metre: 10 m times 3.28083989501312 gives about 32.8 ft. The IDs here are also the
  // values that CurrentDistanceUnitID and DistanceUnitCoefficient work with.
  fill(unitsDistance, "unitsDistance", u"Distance", 1, 1, 5, 6,
       {{1, u"Meters", u"m", 1},
        {2, u"Yards", u"yd", 1.09361329833771},
        {3, u"Feet", u"ft", 3.28083989501312},
        {4, u"Inches", u"in", 39.3700787401575},
        {5, u"Centimeters", u"cm", 100},
        {6, u"Milimeters", u"mm", 1000}});
  // Base unit kilonewton, ID 4: 250 kN times 0.101971621297793 is about 25.5 t.
  fill(unitsForce, "unitsForce", u"Force", 4, 1, 4, 7,
       {{1, u"Meganewtons", u"MN", 0.001},
        {2, u"Tons", u"t", 0.101971621297793},
        {3, u"Kips", u"kip", 0.22480894309971},
        {4, u"Kilonewtons", u"kN", 1},
        {5, u"Kilograms", u"kg", 101.971621297793},
        {6, u"Pounds", u"lb", 224.8089430997105},
        {7, u"Newtons", u"N", 1000},
        {8, u"Grams", u"g", 101971.621297793}});
  fill(unitsTime, "unitsTime", u"Time", 3, 1, 3, 4,
       {{1, u"Hours", u"h", 0.000277777777777778},
        {2, u"Minutes", u"min", 0.0166666666666667},
        {3, u"Seconds", u"s", 1},
        {4, u"Miliseconds", u"ms", 1000}});
  // These coefficients give only the size of a degree. The shift between the scales is not in
  // them, so a temperature reading has to go through ConvertTemperature; a temperature difference
  // of 10 degrees Celsius is 18 degrees Fahrenheit by coefficient alone.
  fill(unitsTemperature, "unitsTemperature", u"Temperature", 1, 2, 1, 3,
       {{1, u"Degree Celsius", u"\u00B0C", 1},
        {2, u"Kelvins", u"K", 1},
        {3, u"Degree Fahrenheit", u"\u00B0F", 1.8}});
  // IDs 11 and 12 stand between the lower ones. Position and ID therefore differ in this set, and
  // a look-up must not use one for the other.
  fill(unitsVelocity, "unitsVelocity", u"Velocity", 1, 1, 5, 7,
       {{1, u"Meters per second", u"m/s", 1},
        {12, u"Miles per hour", u"mph", 2.2369362920544},
        {2, u"Feet per second", u"ft/s", 3.28083989501312},
        {11, u"Kilometers per hour", u"km/h", 3.6},
        {3, u"Inches per second", u"in/s", 39.3700787401575},
        {4, u"Meters per minute", u"m/min", 60},
        {5, u"Centimeters per second", u"cm/s", 100},
        {6, u"Feet per minute", u"ft/min", 196.850393700787},
        {7, u"Milimeters per second", u"mm/s", 1000},
        {8, u"Inches per minute", u"in/min", 2362.20472440945},
        {9, u"Centimeters per minute", u"cm/min", 6000},
        {10, u"Milimeters per minute", u"mm/min", 60000}});
  // Base unit percent, ID 2: 25 % is 0.25 as a plain value and 250 per mille.
  fill(unitsReference, "unitsReference", u"Reference", 2, 1, 2, 3,
       {{1, u"Value", u"", 0.01}, {2, u"Percentage", u"%", 1}, {3, u"Per mille", u"\u2030", 10}});
  // Neither shortcut nor coefficient identifies a unit here: "ksi" belongs to IDs 3 and 4, and IDs
  // 17 and 18 share one coefficient under different shortcuts. Only the ID is unique.
  fill(unitsPressure, "unitsPressure", u"Stress and Pressure", 5, 5, 5, 14,
       {{1, u"Tones per square inch", u"t/in^2", 0.06474899},
        {2, u"Tones per square inch", u"tsi", 0.06474899},
        {28, u"Meters of water", u"mAq", 0.1019716212977928},
        {4, u"Kips per square inch", u"ksi", 0.145037738},
        {3, u"Kilopounds per square inch", u"ksi", 0.145037738},
        {6, u"Meganewtones per square meter", u"MN/m^2", 1},
        {5, u"Megapascals", u"MPa", 1},
        {8, u"Tons per square foot", u"t/ft^2", 9.323854568},
        {7, u"Tons per square foot", u"tsf", 9.323854568},
        {10, u"Phisical atmospheres", u"atm", 9.86923266716013},
        {9, u"Atmospheres", u"atm", 9.86923266716013},
        {11, u"Bars", u"b", 10},
        {12, u"Kilograms per square centimeter", u"kg/cm^2", 10.197162129779283},
        {13, u"Technical atmospheres", u"at", 10.1971621297793},
        {14, u"Kilopounds per square foot", u"ksf", 20.88543423312},
        {15, u"Kips per square foot", u"ksf", 20.8855472013367},
        {16, u"Tones per square meter", u"t/m^2", 101.97162129779},
        {18, u"Pounds per square inch", u"psi", 145.03773758649925},
        {17, u"Pounds per square inch", u"lb/in^2", 145.03773758649925},
        {20, u"Kilopascals", u"kPa", 1000},
        {19, u"Kilonewtones per square meter", u"kN/m^2", 1000},
        {22, u"Milimeters of mercury", u"mmHg", 7500.616738211299},
        {21, u"Torrs", u"Torr", 7500.616738211299},
        {24, u"Hectopascals", u"hPa", 10000},
        {23, u"Milibars", u"mb", 10000},
        {26, u"Pounds per square foot", u"lb/ft^2", 20885.43423312},
        {25, u"Pounds per square foot", u"psf", 20885.43423312},
        {27, u"Pascals", u"Pa", 1000000}});
  fill(unitsVoltage, "unitsVoltage", u"Voltage", 1, 1, 2, 2,
       {{1, u"Volts", u"V", 1}, {2, u"Milivolts", u"mV", 1000}});
  fill(unitsConductivity, "unitsConductivity", u"Conductivity", 1, 1, 2, 2,
       {{1, u"Siemenses per meter", u"S/m", 1}, {2, u"Milisiemenses per meter", u"mS/m", 1000}});
  fill(unitsSpecificWeight, "unitsSpecificWeight", u"Specific Weight", 5, 1, 4, 7,
       {{1, u"Meganewtons per cubic meter", u"MN/m^3", 0.001},
        {2, u"Pounds per cubic inch", u"lb/in^3", 0.003683958538347306},
        {3, u"Tons per cubic meter", u"t/m^3", 0.101971621297793},
        {4, u"Grams per cubic centimeter", u"g/cm^3", 0.101971621297793},
        {5, u"Kilonewtons per cubic meter", u"kN/m^3", 1},
        {6, u"Pounds per cubic foot", u"lb/ft^3", 6.365880354264159},
        {7, u"Kilograms per cubic meter", u"kg/m^3", 101.971621297793},
        {8, u"Kips per cubic inch", u"kip/in^3", 224.80894309971},
        {9, u"Newtons per cubic meter", u"N/m^3", 1000},
        {10, u"Kips per cubic foot", u"kip/ft^3", 6365.880354264159},
        {11, u"Grams per cubic meter", u"g/m^3", 101971.621297793}});
  fill(unitsArea, "unitsArea", u"Area", 1, 1, 5, 6,
       {{1, u"Area Meters", u"m^2", 1},
        {2, u"Area Yards", u"yd^2", 1.195990046301085},
        {3, u"Area Feet", u"ft^2", 10.763910416709699},
        {4, u"Area Inches", u"in^2", 1550.0031000062017},
        {5, u"Area Centimeters", u"cm^2", 10000},
        {6, u"Area Milimeters", u"mm^2", 1000000}});
  fill(unitsVolume, "unitsVolume", u"Volume", 1, 1, 5, 6,
       {{1, u"Cubic Meters", u"m^3", 1},
        {2, u"Cubic Yards", u"yd^3", 1.3079506193144004},
        {3, u"Cubic Feet", u"ft^3", 35.31466672148848},
        {4, u"Cubic Inches", u"in^3", 61023.74409473239},
        {5, u"Cubic Centimeters", u"cm^3", 1000000},
        {6, u"Cubic Milimeters", u"mm^3", 1000000000}});
  // The one set whose main unit is not its base unit: the main unit is degrees, ID 2, while the
  // coefficients count from radians. Code that needs the base must look for coefficient 1, not for
  // the main unit.
  fill(unitsAngle, "unitsAngle", u"Angle", 2, 2, 3, 4,
       {{1, u"Radians", u"rad", 1},
        {2, u"Degrees", u"\u00B0", 57.2957795130823},
        {3, u"Minutes", u"'", 3437.74677078494},
        {4, u"Seconds", u"''", 206264.806247096}});
  fill(unitsConsolidationCoeff, "unitsConsolidationCoeff", u"Coefficient of Consolidation", 2, 2, 8, 10,
       {{1, u"Sqare inches per second", u"in^2/s", 0.155},
        {2, u"Square centimeters per second", u"cm^2/s", 1},
        {3, u"Sqare meters per month", u"m^2/m", 262.8},
        {4, u"Sqare feet per month", u"ft^2/m", 2882.998},
        {5, u"Sqare meters per year", u"m^2/y", 3153.6},
        {6, u"Square centimeters per hour", u"cm^2/h", 3600},
        {7, u"Sqare feet per year", u"ft^2/y", 33944.7},
        {8, u"Sqare inches per month", u"in^2/m", 415160},
        {9, u"Square centimeters per month", u"cm^2/m", 2628000},
        {10, u"Sqare inches per year", u"in^2/y", 4888100},
        {11, u"Square centimeters per month", u"cm^2/m", 25920000},
        {12, u"Square centimeters per year", u"cm^2/y", 31536000}});
  fill(unitsTorque, "unitsTorque", u"Torque", 1, 1, 2, 3,
       {{1, u"Kilonewton*meters", u"kNm", 1},
        {2, u"Kilogram*meters", u"kgfm", 101.97162129779282},
        {3, u"Newton*meters", u"Nm", 1000}});
  fill(unitsFlow, "unitsFlow", u"Flow", 8, 1, 5, 11,
       {{1, u"Cubic meters per second", u"m^3/s", 1.66666666666667e-05},
        {2, u"Cubic meters per minute", u"m^3/m", 0.001},
        {3, u"Gallons (US) per second", u"gal (US)/s", 0.00440286753930247},
        {4, u"Cubic meters per hour", u"m^3/h", 0.006},
        {5, u"Liters per second", u"l/s", 0.0166666666666667},
        {6, u"Gallons (US) per minute", u"gal (US)/m", 0.264172052358148},
        {7, u"Cubic feet per second", u"ft^3/s", 0.588577778691477},
        {8, u"Liters per minute", u"l/m", 1},
        {9, u"Gallons (US) per hour", u"gal (US)/h", 15.8503231414889},
        {10, u"Cubic feet per minute", u"ft^3/m", 35.3146667214886},
        {11, u"Liters per hour", u"l/h", 60},
        {12, u"Cubic feet per hour", u"ft^3/h", 2118.88000328932}});
  fill(unitsResisitivity, "unitsResisitivity", u"Resistivity", 1, 1, 2, 3,
       {{1, u"Ohm*meters", u"Ohm*m", 1},
        {2, u"Ohm*inches", u"Ohm*in", 39.3700787401575},
        {3, u"Ohm*centimeters", u"Ohm*cm", 100}});
  // Base unit millimetre, whereas the distance set counts from the metre. IDs do not carry over
  // between the two: centimetres are 2 here and 5 there.
  fill(unitsSize, "unitsSize", u"Size", 3, 2, 3, 4,
       {{1, u"Inches", u"in", 0.0393700787401575},
        {2, u"Centimeters", u"cm", 0.1},
        {3, u"Milimeters", u"mm", 1},
        {4, u"Micrometers", u"\u00B5m", 1000}});
  // Must come after the distance set is loaded, since the main unit is read from it.
  CurrentDistanceUnitID = unitsDistance.MainUnitID();
}

TdmGlobals::~TdmGlobals()
{
  // Another instance may have become the current one, for example in a test. Only the object the
  // pointer refers to clears it, so that destroying a second one does not cut off the first.
  if (dmGlobals == this)
    dmGlobals = nullptr;
}

// Channels are matched against fixed lists, and the pointer returned refers to a member of this
// object: the caller does not own it, and it ends with the object.
TPelorUnits *TdmGlobals::GetUnits(int channel)
{
  if (channel == 0)
    return &unitsDistance;
  if (inList(channel, {1, 2, 3, 4, 5, 16, 17, 18, 19, 20, 21, 26, 34, 35, 37, 40, 44, 45, 46, 67}))
    return &unitsPressure;
  if (inList(channel, {6, 7, 8, 39}))
    return &unitsAngle;
  if (channel == 9)
    return &unitsTemperature;
  if (channel == 10)
    return &unitsConductivity;
  if (inList(channel, {11, 14}))
    return &unitsVoltage;
  if (channel == 12)
    return &unitsTime;
  if (inList(channel, {13, 48, 49}))
    return &unitsVelocity;
  if (inList(channel, {15, 22, 25, 27, 31, 36, 47}))
    return &unitsReference;
  if (inList(channel, {64, 65}))
    return &unitsSpecificWeight;
  if (channel == 66)
    return &unitsForce;
  // Channels outside the lists, such as 23, have no unit set, so a caller must check for null.
  return nullptr;
}

// Finds the set by group, then the unit by its position in the group. For group 2, index 3 is ID
// 3, feet, and the result is 1 / 3.28083989501312 = 0.3048, so 10 ft becomes 3.048 m.
double TdmGlobals::GetUnits(int group, int unitIndex, TPelorUnits *&units, std::int32_t &unitID)
{
  // The position in ids is the shared index and the value there is this program's ID: in group 6,
  // index 3 leads to ID 17, pounds per square inch. Reordering a list changes how test files are
  // read.
  struct GroupMap {
    int group;
    TPelorUnits *set;
    std::initializer_list<std::int32_t> ids; // unit ID by index
  };
  // Groups whose every index maps by coefficient; 10, 18 and 20 have rules of their own below.
  const GroupMap maps[] = {
      {2, &unitsDistance, {1, 5, 6, 3, 4}},
      {3, &unitsArea, {1, 3, 5, 4}},
      {4, &unitsVolume, {1, 5, 3, 4}},
      {5, &unitsForce, {4, 5, 2, 3, 6}},
      {6, &unitsPressure, {5, 20, 26, 17, 28, 15, 12, 16, 13, 9}},
      {7, &unitsSpecificWeight, {5, 7, 4, 3, 6}},
      {8, &unitsVelocity, {1, 5, 7, 4, 6, 12, 11}},
      {9, &unitsConsolidationCoeff, {2, 6, 11, 12, 3, 5, 1, 8, 4, 7}},
      {11, &unitsAngle, {2, 1}},
      {12, &unitsConductivity, {1, 2}},
      {13, &unitsVoltage, {1, 2}},
      {14, &unitsTime, {3, 2, 1}},
      {15, &unitsTorque, {1, 3, 2}},
      {16, &unitsFlow, {8, 5, 11, 1, 2, 4, 3, 6, 9, 7, 10, 12}},
      {17, &unitsResisitivity, {1, 3, 2}},
  };
  for (const GroupMap &m : maps) {
    if (m.group != group)
      continue;
    units = m.set;
    // The size is cast to int so that a negative index is compared as a signed number and
    // rejected.
    if (unitIndex >= 0 && unitIndex < int(m.ids.size())) {
      unitID = m.ids.begin()[unitIndex];
      // Divides by the coefficient, so an ID added to the table must exist in its set with a
      // coefficient other than zero.
      return 1.0 / m.set->GetUnitCoefByID(unitID);
    }
    // An index outside the list still yields a usable set: group 2 with index 9 gives metres and a
    // factor of 1.
    unitID = m.set->MainUnitID();
    return 1.0;
  }
  switch (group) {
  // A factor cannot carry the shift between temperature scales, so the index is ignored and
  // degrees Celsius are reported; the value itself is left as it is.
  case 10:
    units = &unitsTemperature;
    unitID = 1;
    return 1.0;
  // Index 1 is percent, 2 is per mille, and any other index is a plain value. The factors into
  // percent are 1, 0.1 and 100, so 0.25 becomes 25 and 250 per mille also becomes 25.
  case 18:
    units = &unitsReference;
    unitID = unitIndex == 1 ? 2 : unitIndex == 2 ? 3 : 1;
    return 1.0 / unitsReference.GetUnitCoefByID(unitID);
  case 20:
    units = &unitsReference;
    unitID = 2;
    return 1.0;
  // Groups 1, 19 and 21 to 27 end here too. A caller must test the set before it uses unitID,
  // which still holds its earlier value.
  default:
    units = nullptr;
    return 1.0;
  }
}

double DistanceUnitCoefficient(std::int32_t unitID)
{
  if (!dmGlobals)
    return 1.0;
  // The position is looked up first because a negative one tells a missing ID apart from any real
  // coefficient.
  const int index = dmGlobals->unitsDistance.IndexOfID(unitID);
  return index < 0 ? 1.0 : dmGlobals->unitsDistance.GetUnitCoefByIndex(index);
}

// Converts only from Celsius, with the IDs of unitsTemperature: 20 becomes 293.15 for ID 2 and 68
// for ID 3. An unknown ID returns the Celsius value.
double ConvertTemperature(std::int32_t unitID, double value)
{
  switch (unitID) {
  case 2:
    return value + 273.15;
  case 3:
    return value * 1.8 + 32;
  default:
    return value;
  }
}
