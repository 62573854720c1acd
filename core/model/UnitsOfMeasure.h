#pragma once
// Units of measure. Every quantity is held in the base unit of its group and converted only for
// display: a value d in unit u is stored as d * u.Coefficient, a stored value b is shown as
// b / u.Coefficient. Groups are addressed by number 1..27 and units by their index in the group;
// both numbers are stored in settings and test files, so the built-in table never changes order.
#include <QString>
#include <memory>
#include <vector>

// How a unit is named in lists and labels.
enum TUnitDisplayStyle { udNone = 0, udName = 1, udShort = 2, udShortAndName = 3 };

// One entry of a pick list: the text shown and the object it stands for (the objects are owned
// elsewhere, typically by the unit table or the channel list).
template <typename T> struct TListItem {
  QString text;
  T *object = nullptr;
};
template <typename T> using TItemList = std::vector<TListItem<T>>;

class TUnitDefinition
{
public:
  TUnitDefinition() = default;
  TUnitDefinition(int id, const QString &name, const QString &shortcut, const QString &ansiShortcut,
                  double coefficient, int listIndex);

  // Replaces everything but the ID; an empty ASCII shortcut takes the symbol instead.
  void SetParameters(const QString &name, const QString &shortcut, double coefficient, int listIndex,
                     const QString &ansiShortcut = {});

  double GetBaseValue(double value) const { return value * Coefficient; }
  double GetUnitValue(double value) const { return value / Coefficient; }
  QString GetDisplayName(TUnitDisplayStyle style, bool ascii = false) const;

  int ID = -1;
  QString Name;
  QString Shortcut;
  QString AnsiShortcut;
  // Number of base units in one of this unit.
  double Coefficient = 1.0;
  int ListIndex = -1;
};

// The units of one quantity, in insertion order (that order is the unit index).
class TUnitGroup
{
public:
  TUnitGroup(const QString &name, int id);
  TUnitGroup(const TUnitGroup &) = delete;
  TUnitGroup &operator=(const TUnitGroup &) = delete;

  int Count() const { return int(m_units.size()); }
  int Add(std::unique_ptr<TUnitDefinition> unit);
  // Returns the unit already holding that ID (after telling the user) instead of adding a second.
  TUnitDefinition *AddUnitDefinition(int id, const QString &name, const QString &shortcut, double coefficient,
                                     int listIndex, const QString &ansiShortcut = {});

  // Index outside the list gives the unit at index 0 (nullptr for an empty group).
  const TUnitDefinition *Get(int index) const;
  // nullptr outside the list.
  const TUnitDefinition *GetUnitDefinition(int index) const;
  const TUnitDefinition *GetUnitByID(int id) const;

  // First unit whose coefficient is exactly 1; -1 / nullptr when none.
  int BaseUnitIndex() const;
  const TUnitDefinition *BaseUnit() const;

  // Value in unit `unitIndex` to base; an index outside the list returns the value unchanged.
  double BaseValue(int unitIndex, double value) const;
  // Base value to unit `unitIndex`; an index outside the list gives NaN.
  double DisplayValue(int unitIndex, double value) const;
  // Coefficient(to) / Coefficient(from); 1 for equal indexes or either outside the list.
  double ConvertCoeff(int fromIndex, int toIndex) const;
  double Coefficient(int toIndex) const { return ConvertCoeff(0, toIndex); }
  double ConvertFromBaseCoeff(int toIndex) const;
  // Indexes outside the list mean index 0.
  double ConvertUnit(int fromIndex, int toIndex, double value) const;

  QString Shortcut(int index) const;
  QString GetDisplayUnitName(int index, TUnitDisplayStyle style, bool ascii = false) const;
  // Every unit's name in that style, sorted by ListIndex.
  void FillList(TItemList<const TUnitDefinition> &list, TUnitDisplayStyle style) const;

  int ID;
  QString Name;

private:
  std::vector<std::unique_ptr<TUnitDefinition>> m_units;
};

// The built-in table -------------------------------------------------------------------------------

constexpr int UnitGroupCount = 27;

// The 27 groups in number order (element number - 1). Built on first use, never changed after,
// so readers on worker threads may share it.
const std::vector<std::unique_ptr<TUnitGroup>> &UnitGroups();
// Group by number 1..27; nullptr outside.
const TUnitGroup *UnitGroup(int number);
// A value of group `number` between its base unit and the unit at `unitIndex`, as every channel
// and parameter definition converts. NaN, and any value of a group that does not exist, passes
// unchanged.
double BaseToUnitValue(int number, int unitIndex, double baseValue);
double UnitToBaseValue(int number, int unitIndex, double value);

// -1 for nullptr, else FindUnitGroupByName(group->Name).
int GetUnitGroupNumber(const TUnitGroup *group);
// Number of the first group whose name equals the text ignoring case; 1 ("No unit") when none.
int FindUnitGroupByName(const QString &text);
// Index of the first unit whose name equals the text ignoring case or whose symbol equals it
// exactly; 0 when none or when the group number is outside 1..27.
int FindUnitIndex(int groupNumber, const QString &text);
// First unit (groups in number order) whose symbol equals the text exactly.
bool FindUnitByShortcut(const QString &text, int &groupNumber, int &unitIndex);
void FillUnitGroupList(TItemList<const TUnitGroup> &list);
