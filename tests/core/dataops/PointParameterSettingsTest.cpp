/*
 * Checks a dialog-style editor that works on its own text copy of grouped point parameters. Each
 * test builds the same two groups, edits the visible rows and compares either the row text or the
 * settings themselves. Edits stay in the editor across group switches and arrive in the settings
 * through ApplyTo, so settings are read after that call to see a result.
 */
#include "PointParameterSettings.h"
#include "UnitsOfMeasure.h"

#include <gtest/gtest.h>

#include <cmath>

using dataops::TPointParametersEditor;

namespace
{

struct Settings {
  TPointParameters parameters;
  int length = 0, metre = 0, centimetre = 0;
  Settings()
  {
    EXPECT_TRUE(FindUnitByShortcut("cm", length, centimetre));
    metre = FindUnitIndex(length, "m");
    // Group n holds one parameter with ID 10n, ranging from 0.5 to 2.5 m in steps of 0.25.
    for (int id : {1, 2}) {
      auto group = std::make_unique<TPointParameterGroup>(QStringLiteral("Group %1").arg(id), id);
      TPointParameterSettings *p = group->Append("Depth like", "D", 10 * id, length, metre);
      p->Minimum = 0.5;
      p->Maximum = 2.5;
      p->Step = 0.25;
      parameters.Add(std::move(group));
    }
  }
};

} // namespace

TEST(PointParameterSettings, UnitChangeConvertsRangeCellsAndBack)
{
  Settings s;
  TPointParametersEditor editor(s.parameters, s.parameters.Get(1));
  EXPECT_EQ(editor.ShownGroup(), 1);
  ASSERT_EQ(editor.Rows.size(), 1u);
  const TUnitGroup *group = UnitGroup(s.length);
  editor.SetDisplayUnit(0, group->GetUnitDefinition(s.centimetre));
  EXPECT_EQ(editor.Rows[0].Minimum, "50");
  EXPECT_EQ(editor.Rows[0].Maximum, "250");
  EXPECT_EQ(editor.Rows[0].GridStep, "25");
  editor.SetDisplayUnit(0, group->GetUnitDefinition(s.metre));
  EXPECT_EQ(editor.Rows[0].Minimum, "0.5");
  EXPECT_EQ(editor.Rows[0].Maximum, "2.5");
  EXPECT_EQ(editor.Rows[0].GridStep, "0.25");
}

TEST(PointParameterSettings, EditsReachTheSettingsOnlyOnOkAndSurviveGroupSwitches)
{
  Settings s;
  TPointParametersEditor editor(s.parameters);
  const TUnitGroup *group = UnitGroup(s.length);
  editor.SetDisplayUnit(0, group->GetUnitDefinition(s.centimetre));
  // An emptied step cell is stored as NaN, meaning no step, not as zero.
  editor.Rows[0].GridStep.clear();
  // An unknown style name falls back to the circle instead of failing the whole apply.
  editor.Rows[0].Point.Style = "No such style";
  editor.Rows[0].AltPoint.Style = "Diamond";
  editor.Rows[0].Name = "Renamed";
  editor.ShowGroup(1);
  editor.Rows[0].Maximum = "3";
  editor.ShowGroup(0);
  EXPECT_EQ(editor.Rows[0].Name, "Renamed");
  EXPECT_EQ(editor.Rows[0].Maximum, "250");
  // Nothing reached the settings yet.
  const TPointParameterSettings *first = s.parameters.Get(0)->Get(0);
  EXPECT_EQ(first->Name, "Depth like");
  EXPECT_DOUBLE_EQ(first->Step, 0.25);
  editor.ApplyTo(s.parameters);
  first = s.parameters.Get(0)->Get(0);
  EXPECT_EQ(first->Name, "Renamed");
  EXPECT_TRUE(std::isnan(first->Step));
  EXPECT_EQ(first->DisplayUnit(), s.centimetre);
  // The range stays stored in metres: 250 cm goes back to 2.5, and the tolerance absorbs the
  // conversion's rounding.
  EXPECT_NEAR(first->Maximum, 2.5, 1e-12);
  EXPECT_EQ(first->Point.Symbol, psCircle);
  EXPECT_EQ(first->AltPoint.Symbol, psDiamond);
  // Typed while group 1 was shown in metres, so switching away must have kept the cell.
  EXPECT_NEAR(s.parameters.Get(1)->Get(0)->Maximum, 3.0, 1e-12);
}

TEST(PointParameterSettings, SystemParameterKeepsItsQuantity)
{
  Settings s;
  s.parameters.Get(0)->Get(0)->SystemChannel = true;
  TPointParametersEditor editor(s.parameters);
  EXPECT_FALSE(editor.CanEditQuantity(0));
  EXPECT_FALSE(editor.SetQuantity(0, UnitGroup(1)));
  EXPECT_EQ(editor.Rows[0].Quantity, UnitGroup(s.length));
  // A free parameter takes another quantity; its unit from the old group gives the new group's first.
  editor.ShowGroup(1);
  ASSERT_TRUE(editor.SetQuantity(0, UnitGroup(1)));
  editor.ApplyTo(s.parameters);
  EXPECT_EQ(s.parameters.Get(1)->Get(0)->UnitGroup(), 1);
  EXPECT_EQ(s.parameters.Get(1)->Get(0)->DisplayUnit(), 0);
}
