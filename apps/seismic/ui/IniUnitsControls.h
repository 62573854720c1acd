#pragma once
// Saved units of a window's unit lists and unit edits, and their coefficients. Templates, as the
// edit hides the lists' setters with its own (its value and limits follow its unit).
#include "SCIni.h"

// A stored user unit sets the unit; any other stored style sets the style, so the unit follows it.
// Only a change is applied, as every setter broadcasts.
template <class Control> void ApplyIniUnits(Control *control, const TIniUnits &units)
{
  if (units.Style != uvsUser) {
    if (control->UnitValueStyle() != units.Style)
      control->SetUnitValueStyle(units.Style);
  } else if (control->UnitID() != units.ID) {
    control->SetUnitID(units.ID);
  }
}

template <class Control> TIniUnits IniUnitsOf(const Control *control)
{
  return {control->UnitValueStyle(), control->UnitID()};
}

// The coefficient of the control's unit; 1 while it shows none, so values stay in base units.
template <class Control> double UnitCoefficientOr1(const Control *control)
{
  const double k = control->UnitCoefficient();
  return k > 0 ? k : 1.0;
}
