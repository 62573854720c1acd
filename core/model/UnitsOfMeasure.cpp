/*
 * Converts values between units with one coefficient per unit, using the base unit as the meeting
 * point, and finds units and groups by index, ID, name or symbol. A group owns its units through
 * unique_ptr, so the raw pointers it hands out keep pointing at the same unit when more are added
 * and stay valid while the group lives. Lookups differ in what a miss returns: the first entry,
 * nullptr, -1, NaN or the unchanged value, so the choice of method decides how a bad index
 * behaves. The free functions search the table from UnitGroups() and turn its zero-based positions
 * into group numbers that start at 1.
 */
#include "UnitsOfMeasure.h"

#include "UserInteraction.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// Compares unequal to everything, itself included, so callers must test for it with std::isnan.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
}

// TUnitDefinition ----------------------------------------------------------------------------------

TUnitDefinition::TUnitDefinition(int id, const QString &name, const QString &shortcut,
                                 const QString &ansiShortcut, double coefficient, int listIndex)
    : ID(id), Name(name), Shortcut(shortcut), AnsiShortcut(ansiShortcut), Coefficient(coefficient),
      ListIndex(listIndex)
{
}

void TUnitDefinition::SetParameters(const QString &name, const QString &shortcut, double coefficient,
                                    int listIndex, const QString &ansiShortcut)
{
  Name = name;
  Shortcut = shortcut;
  Coefficient = coefficient;
  ListIndex = listIndex;
  AnsiShortcut = ansiShortcut.isEmpty() ? shortcut : ansiShortcut;
}

QString TUnitDefinition::GetDisplayName(TUnitDisplayStyle style, bool ascii) const
{
  switch (style) {
  case udName:
    return Name;
  case udShort:
    return ascii ? AnsiShortcut : Shortcut;
  case udShortAndName:
    return QStringLiteral("[") + Shortcut + QStringLiteral("]   ") + Name;
  case udNone:
    break;
  }
  return {};
}

// TUnitGroup ---------------------------------------------------------------------------------------

TUnitGroup::TUnitGroup(const QString &name, int id) : ID(id), Name(name) {}

// Takes ownership and returns the index of the new unit. The pointer must not be null, because the
// searches read the stored units without a check. Duplicate IDs are only looked for in
// AddUnitDefinition.
int TUnitGroup::Add(std::unique_ptr<TUnitDefinition> unit)
{
  m_units.push_back(std::move(unit));
  return Count() - 1;
}

TUnitDefinition *TUnitGroup::AddUnitDefinition(int id, const QString &name, const QString &shortcut,
                                               double coefficient, int listIndex, const QString &ansiShortcut)
{
  // On a duplicate ID the existing unit keeps its name and coefficient, and the new arguments
  // serve only the message.
  for (const auto &unit : m_units) {
    if (unit->ID == id) {
      ui::showMessage(QStringLiteral("Unit ID=%1 already exists. Uiits group name: %2, unit name: %3")
                          .arg(id)
                          .arg(Name, name));
      return unit.get();
    }
  }
  auto unit = std::make_unique<TUnitDefinition>(id, name, shortcut, ansiShortcut, coefficient, listIndex);
  // The raw pointer is taken before the move, since unit is null afterwards.
  TUnitDefinition *added = unit.get();
  Add(std::move(unit));
  return added;
}

const TUnitDefinition *TUnitGroup::Get(int index) const
{
  // Has to come before the fallback to index 0, which would read outside an empty vector.
  if (m_units.empty())
    return nullptr;
  if (index < 0 || index >= Count())
    index = 0;
  return m_units[index].get();
}

const TUnitDefinition *TUnitGroup::GetUnitDefinition(int index) const
{
  if (index < 0 || index >= Count())
    return nullptr;
  return m_units[index].get();
}

const TUnitDefinition *TUnitGroup::GetUnitByID(int id) const
{
  for (const auto &unit : m_units)
    if (unit->ID == id)
      return unit.get();
  return nullptr;
}

int TUnitGroup::BaseUnitIndex() const
{
  for (int i = 0; i < Count(); ++i)
    if (m_units[i]->Coefficient == 1.0)
      return i;
  return -1;
}

const TUnitDefinition *TUnitGroup::BaseUnit() const
{
  return GetUnitDefinition(BaseUnitIndex());
}

double TUnitGroup::BaseValue(int unitIndex, double value) const
{
  const TUnitDefinition *unit = GetUnitDefinition(unitIndex);
  return unit ? unit->GetBaseValue(value) : value;
}

double TUnitGroup::DisplayValue(int unitIndex, double value) const
{
  const TUnitDefinition *unit = GetUnitDefinition(unitIndex);
  return unit ? unit->GetUnitValue(value) : NaN;
}

double TUnitGroup::ConvertCoeff(int fromIndex, int toIndex) const
{
  const TUnitDefinition *from = GetUnitDefinition(fromIndex);
  const TUnitDefinition *to = GetUnitDefinition(toIndex);
  if (fromIndex == toIndex || !from || !to)
    return 1.0;
  // This factor divides a value rather than multiplying it: from coefficient 1 to 0.01 it is 0.01,
  // and 2 of the first unit are 2 / 0.01 = 200 of the second.
  return to->Coefficient / from->Coefficient;
}

double TUnitGroup::ConvertFromBaseCoeff(int toIndex) const
{
  const int base = BaseUnitIndex();
  return base < 0 ? 1.0 : ConvertCoeff(base, toIndex);
}

double TUnitGroup::ConvertUnit(int fromIndex, int toIndex, double value) const
{
  const TUnitDefinition *from = Get(fromIndex);
  const TUnitDefinition *to = Get(toIndex);
  if (!from || !to)
    return value;
  // With coefficients 1000 and 10, a value of 2 becomes 2000 in base units and then 200.
  return to->GetUnitValue(from->GetBaseValue(value));
}

QString TUnitGroup::Shortcut(int index) const
{
  const TUnitDefinition *unit = GetUnitDefinition(index);
  return unit ? unit->Shortcut : QString();
}

QString TUnitGroup::GetDisplayUnitName(int index, TUnitDisplayStyle style, bool ascii) const
{
  const TUnitDefinition *unit = GetUnitDefinition(index);
  if (style == udNone || !unit)
    return {};
  return unit->GetDisplayName(style, ascii);
}

void TUnitGroup::FillList(TItemList<const TUnitDefinition> &list, TUnitDisplayStyle style) const
{
  list.clear();
  for (const auto &unit : m_units)
    list.push_back({unit->GetDisplayName(style, false), unit.get()});
  // Units with equal ListIndex keep their index order. After sorting, a row's position is no
  // longer the unit index, so the choice must be read from the item's object.
  std::stable_sort(list.begin(), list.end(),
                   [](const auto &a, const auto &b) { return a.object->ListIndex < b.object->ListIndex; });
}

// Table routines -----------------------------------------------------------------------------------

int GetUnitGroupNumber(const TUnitGroup *group)
{
  return group ? FindUnitGroupByName(group->Name) : -1;
}

int FindUnitGroupByName(const QString &text)
{
  // A miss and a match on the first group both return 1, so callers cannot tell them apart.
  const auto &groups = UnitGroups();
  for (int i = 0; i < int(groups.size()); ++i)
    if (groups[i]->Name.compare(text, Qt::CaseInsensitive) == 0)
      return i + 1;
  return 1;
}

int FindUnitIndex(int groupNumber, const QString &text)
{
  const TUnitGroup *group = UnitGroup(groupNumber);
  if (!group)
    return 0;
  // Name and symbol are tested together for one unit at a time, so an earlier unit matching by
  // symbol wins over a later one matching by name. Symbols keep their case because mPa and MPa are
  // different units.
  for (int i = 0; i < group->Count(); ++i) {
    const TUnitDefinition *unit = group->GetUnitDefinition(i);
    if (unit->Name.compare(text, Qt::CaseInsensitive) == 0 || unit->Shortcut == text)
      return i;
  }
  return 0;
}

bool FindUnitByShortcut(const QString &text, int &groupNumber, int &unitIndex)
{
  // A symbol used in several groups resolves to the lowest group number. The output arguments are
  // written only on a match and keep their old values when the result is false.
  const auto &groups = UnitGroups();
  for (int g = 0; g < int(groups.size()); ++g) {
    for (int i = 0; i < groups[g]->Count(); ++i) {
      if (groups[g]->GetUnitDefinition(i)->Shortcut == text) {
        groupNumber = g + 1;
        unitIndex = i;
        return true;
      }
    }
  }
  return false;
}

void FillUnitGroupList(TItemList<const TUnitGroup> &list)
{
  list.clear();
  for (const auto &group : UnitGroups())
    list.push_back({group->Name, group.get()});
}
