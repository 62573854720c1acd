/*
 * Checks the shared tables and small rules of the seismic program: unit sets, reload limits, the
 * test for a failed load, random test pairs, the test project's path and the palette. The tests do
 * not depend on each other, and they largely compare with written-out values, so a changed table
 * entry or limit must be changed here as well.
 */
#include "SeismicGlobals.h"

#include <QDir>
#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace
{

TEST(SeismicGlobals, UnitSetsCarryTheirIDsNamesShortcutsAndMainUnits)
{
  TSeismicGlobals g;
  struct Case {
    TPelorUnits *set;
    const char *name;
    std::int32_t id;
    const char *unit;
    const char *shortcut;
    double coefficient;
    std::int32_t main;
  };
  // Where it is not 0, the coefficient is the amount of that unit in one base unit: a hertz is
  // 0.001 kHz, and a radian is 1 / (2 * pi) = 0.159 of a turn. The last number is the ID of the
  // set's main unit, so it is the same in all rows of one set.
  const Case cases[] = {
      {&g.unitsFrequency, "Frequency", -2, "Kiloherz", "kHz", 0.001, -2},
      {&g.unitsFrequency, "Frequency", -3, "Herz", "Hz", 1, -2},
      {&g.unitsPhase, "Phase", -1, "Ratio", "", 0.15915494309189535, -4},
      {&g.unitsPhase, "Phase", -7, "Seconds", "\"", 206264.80624709636, -4},
      {&g.unitsTimeM, "Time", -1, "Measurements", "1", 0, -3},
      {&g.unitsTimeM, "Time", -4, "Microseconds", "µs", 1000000, -3},
      {&g.unitsTime, "Time", -2, "Miliseconds", "ms", 1000, -2},
      {&g.unitsSpeed, "Speed", -3, "Kilometers per hour", "km/h", 3.6, -1},
      {&g.unitsDistance, "Distance", 6, "Milimeters", "mm", 1000, 1},
      {&g.unitsDensity, "Density", 4, "Kilograms per cubic meters", "kG/m3", 101.97, 3},
      {&g.unitsAngle, "Angle", 4, "Seconds", "''", 206264.806247096, 2},
      {&g.unitsPressure, "Pressure", 12, "Pounds per square inch", "psi", 145.037891149063, 5},
      {&g.unitsPressure, "Pressure", 18, "Pascals", "Pa", 1000000, 5},
      {&g.unitsSize, "Size", 4, "Micrometers", "µm", 1000, 3},
      {&g.unitsPC, "Percentage", 1, "Percents", "%", 1, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.unit);
    EXPECT_EQ(c.set->UnitsName(), QString::fromLatin1(c.name));
    // Stops here on an unknown ID, before the lookups below use it.
    ASSERT_GE(c.set->IndexOfID(c.id), 0);
    EXPECT_EQ(c.set->GetUnitNameByID(c.id), QString::fromUtf8(c.unit));
    EXPECT_EQ(c.set->GetUnitShortcutByID(c.id), QString::fromUtf8(c.shortcut));
    EXPECT_DOUBLE_EQ(c.set->GetUnitCoefByID(c.id), c.coefficient);
    EXPECT_EQ(c.set->MainUnitID(), c.main);
  }
  EXPECT_EQ(g.unitsPressure.Count(), 18);
  EXPECT_EQ(g.Units.Count(), 11);
  EXPECT_EQ(g.unitsTimeM.ValueLarge(), -2);
  EXPECT_EQ(g.unitsPressure.ValueSmall(), 14);
  // The settings file names its unit choices by component.
  std::set<QString> names;
  // The std::set drops duplicates, so eleven entries prove that no two components share a name.
  // UnitsName() could not serve as the key, because unitsTime and unitsTimeM are both called Time.
  for (TPelorUnits *set : g.UnitSets())
    names.insert(set->Name());
  EXPECT_EQ(names.size(), 11u);
  EXPECT_TRUE(names.count(QStringLiteral("unitsTimeM")));
}

TEST(SeismicGlobals, ReloadInfoTakesAtLeastATenthOfASecondAndAHundredHertz)
{
  const TSCManagerReloadInfo small = MakeReloadInfo(0.05, 50, scaFFT, true);
  EXPECT_DOUBLE_EQ(small.MaxTime, 0.1);
  EXPECT_DOUBLE_EQ(small.MaxFreq, 100);
  EXPECT_EQ(small.AnalysisType, scaFFT);
  EXPECT_TRUE(small.CorrectFilesOnly);
  // NaN must stay NaN and not be raised to the lower limit, and an analysis type of -1 becomes
  // scaFull.
  const TSCManagerReloadInfo empty = MakeReloadInfo(NAN, NAN, -1, false);
  EXPECT_TRUE(std::isnan(empty.MaxTime));
  EXPECT_TRUE(std::isnan(empty.MaxFreq));
  EXPECT_EQ(empty.AnalysisType, scaFull);
  EXPECT_DOUBLE_EQ(MakeReloadInfo(0.5, 2500, scaFilter, false).MaxFreq, 2500);
}

TEST(SeismicGlobals, IncorrectLoadsAreThoseWithAnErrorFlagInBits16To30)
{
  EXPECT_TRUE(IsIncorrectLoad(0x01FF0000));
  EXPECT_TRUE(IsIncorrectLoad(0x7FFF0000));
  // A format's tag lies in those bits: a tagged warning counts, as the selection leaves out any.
  EXPECT_TRUE(IsIncorrectLoad(0x01000001));
  EXPECT_FALSE(IsIncorrectLoad(0x00000001));
  EXPECT_FALSE(IsIncorrectLoad(0));
  // Only bit 31, the sign bit, is set here, and it lies just outside the range.
  EXPECT_FALSE(IsIncorrectLoad(std::int32_t(0x80000000u)));
}

TEST(SeismicGlobals, TestPairsNeverDrawRecordOneAndEndWithTheTwoFixedPairs)
{
  // The fixed seed makes the draw repeatable. Three records give 21 drawn pairs followed by the
  // two fixed ones, and with index 1 left out only 0 and 2 can be drawn, in either order.
  std::mt19937 random(7);
  const QList<TSCTestPair> three = TestResultPairs(3, random);
  ASSERT_EQ(three.size(), 23);
  for (int i = 0; i < 21; ++i) {
    EXPECT_TRUE((three[i].First == 0 && three[i].Second == 2) ||
                (three[i].First == 2 && three[i].Second == 0));
    EXPECT_GE(three[i].Velocity, 100);
    EXPECT_LE(three[i].Velocity, 199);
  }
  EXPECT_EQ(three[21].First, 0);
  EXPECT_EQ(three[21].Second, 1);
  EXPECT_DOUBLE_EQ(three[21].Velocity, 17);
  EXPECT_EQ(three[22].Second, 2);
  EXPECT_DOUBLE_EQ(three[22].Velocity, 21);
  // With two records only index 0 would be left to draw from, which makes no pair.
  EXPECT_TRUE(TestResultPairs(2, random).isEmpty());
}

TEST(SeismicGlobals, TheTestProjectLiesInTheTemporaryFolder)
{
  EXPECT_TRUE(TestProjectFile().endsWith("/plik.7z"));
  EXPECT_TRUE(TestProjectFile().startsWith(QDir::tempPath()));
}

TEST(SeismicGlobals, PaletteHasSeventeenColoursInTurn)
{
  EXPECT_EQ(SeismicPalette().size(), 17);
  EXPECT_EQ(SeismicPaletteColor(0), QColor(255, 0, 0));
  // Index 17 wraps round to the first colour, as 16 is the last.
  EXPECT_EQ(SeismicPaletteColor(17), SeismicPaletteColor(0));
  EXPECT_EQ(SeismicPaletteColor(16), QColor(0xA0, 0xA0, 0xA4));
}

} // namespace
