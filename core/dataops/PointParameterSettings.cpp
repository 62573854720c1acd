/*
 * Edits point parameters as rows of text on a private copy of the settings. ShowGroup turns one
 * group of the copy into rows, WriteBack parses the rows into the copy, and ApplyTo hands the copy
 * to the caller's settings, which stay unchanged until then. Rows point into the copy, so its
 * groups must stay in place while rows are shown.
 */
#include "PointParameterSettings.h"

#include "UnitsOfMeasure.h"

#include <cmath>

namespace dataops
{

namespace
{

// NaN becomes an empty cell, and parse turns an empty cell back into NaN. Fifteen significant
// digits keep 0.1 as "0.1" without binary rounding tails.
QString number(double v) { return std::isnan(v) ? QString() : QString::number(v, 'g', 15); }

double parse(const QString &text)
{
  bool ok = false;
  const double v = text.trimmed().toDouble(&ok);
  return ok ? v : std::nan("");
}

int unitIndex(const TUnitGroup *group, const TUnitDefinition *unit)
{
  // Units are matched by address, so one from another group is not found and gives -1, as does a
  // null group.
  for (int i = 0; group && i < group->Count(); ++i)
    if (group->Get(i) == unit)
      return i;
  return -1;
}

TPointMarkerCells cells(const TPointSettings &p)
{
  return {p.Color(), number(p.Size), PointStyleToString(p.Symbol), p.Join};
}

void store(const TPointMarkerCells &c, TPointSettings &p)
{
  p.SetColor(c.Color);
  const double size = parse(c.Size);
  // A blank or unreadable size keeps the previous one, unlike the limits in WriteBack, which
  // become NaN.
  if (!std::isnan(size))
    p.Size = size;
  p.Symbol = StringToPointStyle(c.Style);
  p.Join = c.Join;
}

} // namespace

TPointParametersEditor::TPointParametersEditor(const TPointParameters &settings, const TPointParameterGroup *initial)
{
  m_copy.Assign(&settings);
  int index = 0;
  // The group is matched by ID because initial need not belong to the copy; without a match the
  // first group is shown.
  for (int i = 0; initial && i < m_copy.Count(); ++i)
    if (m_copy.Get(i)->ID == initial->ID)
      index = i;
  if (m_copy.Count() > 0)
    ShowGroup(index);
}

QStringList TPointParametersEditor::GroupNames() const
{
  QStringList names;
  for (int i = 0; i < m_copy.Count(); ++i)
    names << m_copy.Get(i)->GroupName;
  return names;
}

void TPointParametersEditor::ShowGroup(int index)
{
  // Edits of the group shown so far must be saved before its rows are cleared, or switching groups
  // would lose them. In the constructor there are no rows yet, so this does nothing.
  WriteBack();
  Rows.clear();
  if (index < 0 || index >= m_copy.Count())
    return;
  m_shown = index;
  const TPointParameterGroup *group = m_copy.Get(index);
  for (int i = 0; i < group->Count(); ++i) {
    TPointParameterSettings *p = group->Get(i);
    TPointParameterRow row;
    row.Parameter = p;
    row.Name = p->Name;
    row.Shortcut = p->Shortcut;
    row.Quantity = UnitGroup(p->UnitGroup());
    row.Unit = row.Quantity ? row.Quantity->GetUnitDefinition(p->DisplayUnit()) : nullptr;
    row.Precision = QString::number(p->Precision);
    row.Minimum = number(p->GetDisplayValue(p->Minimum));
    row.Maximum = number(p->GetDisplayValue(p->Maximum));
    row.GridStep = std::isnan(p->Step) ? QString() : number(p->GetDisplayValue(p->Step));
    row.Point = cells(p->Point);
    row.AltPoint = cells(p->AltPoint);
    Rows.push_back(row);
  }
}

bool TPointParametersEditor::CanEditQuantity(int row) const
{
  return !Rows.at(size_t(row)).Parameter->SystemChannel;
}

void TPointParametersEditor::SetDisplayUnit(int row, const TUnitDefinition *unit)
{
  TPointParameterRow &r = Rows.at(size_t(row));
  // Cells are converted through the base unit, so 1500 kPa becomes 1.5 when switching to MPa. Text
  // that is not a number stays as typed, and if either unit is missing only the unit changes.
  if (r.Unit && unit) {
    for (QString *cell : {&r.Minimum, &r.Maximum, &r.GridStep}) {
      if (cell->trimmed().isEmpty())
        continue;
      const double v = parse(*cell);
      if (!std::isnan(v))
        *cell = number(unit->GetUnitValue(r.Unit->GetBaseValue(v)));
    }
  }
  r.Unit = unit;
}

bool TPointParametersEditor::SetQuantity(int row, const TUnitGroup *group)
{
  if (!CanEditQuantity(row))
    return false;
  // The row's unit is left alone here; WriteBack deals with one that does not belong to the new
  // quantity.
  Rows.at(size_t(row)).Quantity = group;
  return true;
}

void TPointParametersEditor::WriteBack()
{
  for (const TPointParameterRow &r : Rows) {
    TPointParameterSettings *p = r.Parameter;
    if (!p)
      continue;
    p->Name = r.Name;
    p->Shortcut = r.Shortcut;
    const int group = r.Quantity ? GetUnitGroupNumber(r.Quantity) : 18;
    p->SetUnitGroup(group);
    const TUnitGroup *g = UnitGroup(group);
    // A row without a unit takes the group's base unit, while a unit not found in the group falls
    // back to index 0.
    int unit = r.Unit ? unitIndex(g, r.Unit) : (g ? g->BaseUnitIndex() : 0);
    if (unit < 0)
      unit = 0;
    p->SetDisplayUnit(unit);
    bool ok = false;
    const int precision = r.Precision.trimmed().toInt(&ok);
    if (ok)
      p->Precision = precision;
    // Group and display unit must already be set, since the parameter converts the typed numbers
    // to base values with them.
    p->Minimum = p->GetBaseValue(parse(r.Minimum));
    p->Maximum = p->GetBaseValue(parse(r.Maximum));
    p->Step = r.GridStep.trimmed().isEmpty() ? std::nan("") : p->GetBaseValue(parse(r.GridStep));
    store(r.Point, p->Point);
    store(r.AltPoint, p->AltPoint);
  }
}

void TPointParametersEditor::ApplyTo(TPointParameters &settings)
{
  // Without this the edits in the rows still on show would be missing from the result.
  WriteBack();
  settings.Assign(&m_copy);
}

} // namespace dataops
