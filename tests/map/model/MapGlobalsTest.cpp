/*
 * These tests pin down the unit tables in TdmGlobals: which unit set belongs to a channel, how a
 * shared group and index become a set, a unit ID and a factor, and how the sets order and name
 * their units. Each table test builds its own TdmGlobals, and the set pointers it gets point into
 * that object. Temperature conversion is a free function and is checked on its own.
 */
#include "MapGlobals.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(MapGlobalsTest, ChannelsFindTheSetThatMeasuresThem)
{
  TdmGlobals g;
  EXPECT_EQ(g.GetUnits(0), &g.unitsDistance);
  EXPECT_EQ(g.GetUnits(1), &g.unitsPressure);
  EXPECT_EQ(g.GetUnits(9), &g.unitsTemperature);
  EXPECT_EQ(g.GetUnits(15), &g.unitsReference);
  EXPECT_EQ(g.GetUnits(66), &g.unitsForce);
  // Numbers without a set give null, negative ones included, so a caller has to check the pointer
  // before using it.
  EXPECT_EQ(g.GetUnits(68), nullptr);
  EXPECT_EQ(g.GetUnits(-1), nullptr);
}

TEST(MapGlobalsTest, SharedUnitGroupsMapToASetAUnitAndAFactor)
{
  TdmGlobals g;
  struct Case {
    int group, index;
    TPelorUnits *set;
    std::int32_t unit;
    double factor;
  } cases[] = {
      {6, 4, &g.unitsPressure, 28, 1 / 0.1019716212977928},
      {6, 1, &g.unitsPressure, 20, 0.001},
      {2, 5, &g.unitsDistance, 1, 1.0}, // an index without counterpart: the main unit
      {2, 1, &g.unitsDistance, 5, 0.01},
      {8, 6, &g.unitsVelocity, 11, 1 / 3.6},
      {10, 7, &g.unitsTemperature, 1, 1.0},
      {18, 0, &g.unitsReference, 1, 100},
      {18, 2, &g.unitsReference, 3, 0.1},
      {18, 9, &g.unitsReference, 1, 100},
      {20, 3, &g.unitsReference, 2, 1.0},
  };
  for (const Case &c : cases) {
    // The outputs start at values that no case expects, so a call that left them untouched would
    // fail.
    TPelorUnits *set = nullptr;
    std::int32_t unit = -5;
    const double factor = g.GetUnits(c.group, c.index, set, unit);
    EXPECT_EQ(set, c.set) << c.group << "/" << c.index;
    EXPECT_EQ(unit, c.unit) << c.group << "/" << c.index;
    EXPECT_DOUBLE_EQ(factor, c.factor) << c.group << "/" << c.index;
  }
  // An unknown group returns factor 1.0, clears the set and leaves the unit as it was. The null
  // set is therefore the sign of failure, not the factor or the unit.
  TPelorUnits *set = &g.unitsArea;
  std::int32_t unit = 77;
  EXPECT_EQ(g.GetUnits(19, 0, set, unit), 1.0);
  EXPECT_EQ(set, nullptr);
  EXPECT_EQ(unit, 77);
}

TEST(MapGlobalsTest, SetsKeepTheirIDsOrderAndStyles)
{
  TdmGlobals g;
  // Velocity lists its IDs out of order: 1, 12, 2, 11, ...
  ASSERT_EQ(g.unitsVelocity.Count(), 12);
  EXPECT_EQ(g.unitsVelocity.GetUnitIDByIndex(1), 12);
  EXPECT_EQ(g.unitsVelocity.GetUnitShortcutByID(12), "mph");
  EXPECT_EQ(g.unitsPressure.Count(), 28);
  EXPECT_EQ(g.unitsPressure.GetUnitIDByIndex(2), 28);
  EXPECT_EQ(g.unitsPressure.MainUnitID(), 5);
  EXPECT_EQ(g.unitsPressure.ValueSmall(), 14);
  EXPECT_EQ(g.unitsAngle.MainUnitID(), 2);
  EXPECT_DOUBLE_EQ(g.unitsAngle.GetUnitCoefByID(1), 1.0);
  EXPECT_EQ(g.unitsTemperature.GetUnitShortcutByID(1), QStringLiteral("\u00B0C"));
  EXPECT_EQ(g.unitsSize.UnitsName(), "Size");
  EXPECT_EQ(g.unitsFlow.MainUnitID(), 8);
  EXPECT_EQ(CurrentDistanceUnitID, 1);
}

TEST(MapGlobalsTest, TemperaturesConvertFromCelsius)
{
  // Unit 2 adds 273.15 to the Celsius value, unit 3 computes 100 * 9 / 5 + 32 = 212, and unit 1
  // returns its input. NaN passes through as NaN.
  EXPECT_DOUBLE_EQ(ConvertTemperature(2, 20), 293.15);
  EXPECT_DOUBLE_EQ(ConvertTemperature(3, 100), 212);
  EXPECT_DOUBLE_EQ(ConvertTemperature(1, 20), 20);
  EXPECT_TRUE(std::isnan(ConvertTemperature(3, std::nan(""))));
}
