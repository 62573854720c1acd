#pragma once
// The editing of point-parameter display definitions, group by group, as the dialog's table holds
// them: cell texts in the display unit, the row's quantity and unit. The dialog works on a copy;
// the settings change only on OK (ApplyTo).
#include "PointParameters.h"

#include <QString>
#include <QStringList>

#include <vector>

class TUnitGroup;
class TUnitDefinition;

namespace dataops
{

struct TPointMarkerCells {
  TColor Color = 0;
  QString Size;
  QString Style;
  bool Join = false;
};

struct TPointParameterRow {
  TPointParameterSettings *Parameter = nullptr; // in the editor's copy
  QString Name, Shortcut;
  const TUnitGroup *Quantity = nullptr;
  const TUnitDefinition *Unit = nullptr;
  QString Precision;
  QString Minimum, Maximum, GridStep; // display unit; GridStep empty when not set
  TPointMarkerCells Point, AltPoint;
};

class TPointParametersEditor
{
public:
  // Copies the settings; shows the group of initial's ID, else the first.
  explicit TPointParametersEditor(const TPointParameters &settings, const TPointParameterGroup *initial = nullptr);

  QStringList GroupNames() const;
  int ShownGroup() const { return m_shown; }
  // Writes the shown rows back into the copy, then shows the group.
  void ShowGroup(int index);

  std::vector<TPointParameterRow> Rows;

  bool CanEditQuantity(int row) const;
  // Converts the row's non-empty range cells from the old unit to the new one.
  void SetDisplayUnit(int row, const TUnitDefinition *unit);
  // Stores the new quantity without converting; refused for system parameters.
  bool SetQuantity(int row, const TUnitGroup *group);

  // OK: the shown rows are written back and the edited groups copied into the settings.
  void ApplyTo(TPointParameters &settings);

  const TPointParameters &Copy() const { return m_copy; }

private:
  void WriteBack();
  TPointParameters m_copy;
  int m_shown = -1;
};

} // namespace dataops
