#pragma once
// Definitions of point parameters: values measured or derived at single depths (the readings of a
// dilatometer test, for example). They play the part channel definitions play for channels and
// come in groups, one per kind of point test.
#include "ChannelSettings.h"
#include "EnumTexts.h"
#include "LineSettings.h"
#include "UnitsOfMeasure.h"

#include <QString>
#include <memory>
#include <vector>

namespace xml
{
class Element;
}
enum class TChartPointStyle;

// The marker of a plotted point.
class TPointSettings
{
public:
  TPointSettings() : TPointSettings(psCircle, 255, 1.0, false) {}
  TPointSettings(TPointStyle symbol, TColor color, double size, bool join);

  TColor Color() const { return m_color; }
  // The joining line follows the marker colour.
  void SetColor(TColor color);

  // Copies the marker values directly (the line colour only through the line itself).
  void Assign(const TPointSettings *source);
  // "Symbol", "Color", "Size", "Join" and the child "Line".
  void SaveToXML(xml::Element *element) const;
  // Reads what is present; a symbol outside the enumeration is ignored.
  void LoadFromXML(const xml::Element *element);
  // The chart's mark for the symbol: the nearest shape the charts draw.
  TChartPointStyle ChartStyle() const;

  TPointStyle Symbol;
  double Size;
  bool Join; // consecutive points joined by Line
  TLineSettings Line;

private:
  TColor m_color;
};

class TPointParameterSettings
{
public:
  TPointParameterSettings() : TPointParameterSettings({}, {}, -1, 18, 0) {}
  TPointParameterSettings(const QString &name, const QString &shortcut, int id, int unitGroup,
                          int displayUnit);

  // A group outside 1..27 becomes 1; the display unit is not reset.
  int UnitGroup() const { return m_unitGroup; }
  void SetUnitGroup(int group);
  // An index outside the group's units becomes 0 (for a group with units).
  int DisplayUnit() const { return m_displayUnit; }
  void SetDisplayUnit(int unitIndex);

  double GetDisplayValue(double baseValue) const;
  double GetBaseValue(double displayValue) const;
  // Fixed point with Precision decimals; empty for NaN.
  QString GetDisplayValueTxT(double baseValue) const;
  QString GetUnitName(TUnitDisplayStyle unitMode) const;
  QString GetDisplayString(TParameterDisplayStyle channelMode, TUnitDisplayStyle unitMode,
                           bool addNumber) const;
  QString GetAxisValueFormat() const;

  // Copies every field as stored, the markers included.
  void Assign(const TPointParameterSettings *source);
  // "ParameterDefinition" attributes and the children "PointSettings", "AltPointSettings".
  void SaveToXML(xml::Element *element) const;
  // Everything present but the ID, which only the group decides.
  void LoadFromXML(const xml::Element *element);

  int ID = -1;
  QString Name;
  QString Shortcut;
  double Minimum = 0.0;
  double Maximum = 0.0;
  double Step; // NaN = automatic
  int Precision = 2;
  bool SystemChannel = false;
  TPointSettings Point;
  TPointSettings AltPoint; // marker for a second test

private:
  // Unit groups as stored; a file may hold one outside 1..27, which then converts nothing.
  int m_unitGroup = 18;
  int m_displayUnit = 0;
};

class TPointParameterGroup
{
public:
  TPointParameterGroup() = default;
  TPointParameterGroup(const QString &groupName, int id) : GroupName(groupName), ID(id) {}
  TPointParameterGroup(const TPointParameterGroup &) = delete;
  TPointParameterGroup &operator=(const TPointParameterGroup &) = delete;

  int Count() const { return int(m_items.size()); }
  TPointParameterSettings *Get(int index) const { return m_items.at(std::size_t(index)).get(); }
  int Add(std::unique_ptr<TPointParameterSettings> parameter);

  // The parameter of that ID renamed, or a new one appended.
  TPointParameterSettings *Append(const QString &name, const QString &shortcut, int id, int unitGroup,
                                  int displayUnit);
  TPointParameterSettings *GetByID(int id) const;
  QString GetAxisValueFormat(int parameterID) const;
  void FillList(TItemList<TPointParameterSettings> *list, TParameterDisplayStyle channelMode, bool addNumber,
                TUnitDisplayStyle unitMode) const;

  // Matches parameters by ID: the source's are assigned (created when missing), the others removed.
  void Assign(const TPointParameterGroup *source);
  // "ID", "GroupName" and one "ParameterDefinition" per parameter.
  void SaveToXML(xml::Element *element) const;
  // Loads only parameters the group already has; reading never adds or removes any.
  void LoadFromXML(const xml::Element *element);

  QString GroupName;
  int ID = 0;

private:
  std::vector<std::unique_ptr<TPointParameterSettings>> m_items;
};

class TPointParameters
{
public:
  TPointParameters() = default;
  TPointParameters(const TPointParameters &) = delete;
  TPointParameters &operator=(const TPointParameters &) = delete;

  int Count() const { return int(m_groups.size()); }
  TPointParameterGroup *Get(int index) const { return m_groups.at(std::size_t(index)).get(); }
  int Add(std::unique_ptr<TPointParameterGroup> group);
  TPointParameterGroup *GetByID(int groupID) const;
  void ClearData() { m_groups.clear(); }

  // Matches groups by ID, like the group's Assign.
  void Assign(const TPointParameters *source);
  // One "PointParametersGroup" per group.
  void SaveToXML(xml::Element *element) const;
  // Loads only groups the list already has.
  void LoadFromXML(const xml::Element *element);

private:
  std::vector<std::unique_ptr<TPointParameterGroup>> m_groups;
};
