/*
 * Holds the display settings of point parameters in three levels: TPointParameters owns groups, a
 * group owns parameters, and a parameter has two point styles. Assign, SaveToXML and LoadFromXML
 * pass down through these levels, and groups and parameters are matched by ID. Assign makes the
 * target hold the same IDs as the source, while loading only updates entries that already exist,
 * so the groups and parameters have to be created before LoadFromXML. Values are converted between
 * base and display units through the parameter's unit group and display unit.
 */
#include "PointParameters.h"

#include "Charts.h"

#include "NumberText.h"
#include "XmlDom.h"
#include "XmlValues.h"

#include <cmath>
#include <limits>

namespace
{

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

QString axisValueFormat(int precision)
{
  // Precision 3 gives "# ##0.0" and 5 gives "# ##0.000"; below 3 no digit follows the point.
  QString format = QStringLiteral("# ##0.");
  if (precision >= 3)
    format += QString(precision - 2, u'0');
  return format;
}

} // namespace

// TPointSettings ----------------------------------------------------------------------------------

TPointSettings::TPointSettings(TPointStyle symbol, TColor color, double size, bool join)
    : Symbol(symbol), Size(size), Join(join), Line(color, true, psSolid, 0.2), m_color(color)
{
}

void TPointSettings::SetColor(TColor color)
{
  // A call with the current colour ends here, so a connecting line that was given a colour of its
  // own keeps it. A real change recolours the line too.
  if (color == m_color)
    return;
  m_color = color;
  Line.SetColor(color);
}

void TPointSettings::Assign(const TPointSettings *source)
{
  if (!source)
    return;
  Symbol = source->Symbol;
  // Copied directly instead of through SetColor, because the line takes the source line's own
  // colour in Line.Assign below.
  m_color = source->m_color;
  Size = source->Size;
  Join = source->Join;
  Line.Assign(&source->Line);
}

void TPointSettings::SaveToXML(xml::Element *element) const
{
  if (!element)
    return;
  // Stored as the ordinal, so the order of the symbols in the enumeration is part of the file
  // format.
  element->setAttribute("Symbol", numtext::formatInt(int(Symbol)));
  element->setAttribute("Color", numtext::formatInt(m_color));
  element->setAttribute("Size", numtext::formatFloat(Size));
  element->setAttribute("Join", numtext::formatBool(Join));
  Line.SaveToXML(element->addChild("Line"));
}

void TPointSettings::LoadFromXML(const xml::Element *element)
{
  if (!element)
    return;
  if (auto *a = element->findAttribute(u"Symbol")) {
    const int symbol = numtext::readInt(a->valueView());
    // A number outside the enumeration is ignored and the current symbol stays.
    if (symbol >= psRectangle && symbol <= psArrow)
      Symbol = TPointStyle(symbol);
  }
  // The colour has to be read before the "Line" child: SetColor also recolours the line, and the
  // child then restores the line's own colour. Without that child the line follows the symbol.
  if (auto *a = element->findAttribute(u"Color"))
    SetColor(numtext::readInt(a->valueView()));
  xmlv::readFloat(element, u"Size", Size);
  xmlv::readBool(element, u"Join", Join);
  if (auto *line = element->findChild(u"Line"))
    Line.LoadFromXML(line);
}

// TPointParameterSettings -------------------------------------------------------------------------

TPointParameterSettings::TPointParameterSettings(const QString &name, const QString &shortcut, int id,
                                                 int unitGroup, int displayUnit)
    : ID(id), Name(name), Shortcut(shortcut), Step(NaN)
{
  // The group goes first, since SetDisplayUnit checks the index against the units of the current
  // group.
  SetUnitGroup(unitGroup);
  SetDisplayUnit(displayUnit);
}

void TPointParameterSettings::SetUnitGroup(int group)
{
  // Valid groups are 1 to UnitGroupCount, and anything else becomes 1. The display unit is not
  // checked again here, so it should be set after the group, as the constructor and Append do.
  m_unitGroup = (group <= 0 || group > UnitGroupCount) ? 1 : group;
}

void TPointParameterSettings::SetDisplayUnit(int unitIndex)
{
  const TUnitGroup *group = ::UnitGroup(m_unitGroup);
  const int count = group ? group->Count() : 0;
  // In a group of three units index 3 or -1 becomes 0. When the group is missing or has no units
  // there is nothing to check against, and the index is stored as given.
  if ((unitIndex < 0 || unitIndex >= count) && count > 0)
    unitIndex = 0;
  m_displayUnit = unitIndex;
}

double TPointParameterSettings::GetDisplayValue(double baseValue) const
{
  return BaseToUnitValue(m_unitGroup, m_displayUnit, baseValue);
}

double TPointParameterSettings::GetBaseValue(double displayValue) const
{
  return UnitToBaseValue(m_unitGroup, m_displayUnit, displayValue);
}

QString TPointParameterSettings::GetDisplayValueTxT(double baseValue) const
{
  // NaN stands for no value and shows as empty text. Other values are converted before formatting,
  // so Precision applies to the number in the display unit.
  if (std::isnan(baseValue))
    return {};
  return numtext::formatFixed(GetDisplayValue(baseValue), Precision);
}

QString TPointParameterSettings::GetUnitName(TUnitDisplayStyle unitMode) const
{
  const TUnitGroup *group = ::UnitGroup(m_unitGroup);
  return group ? group->GetDisplayUnitName(m_displayUnit, unitMode) : QString();
}

QString TPointParameterSettings::GetDisplayString(TParameterDisplayStyle channelMode,
                                                  TUnitDisplayStyle unitMode, bool addNumber) const
{
  // Built from the inside out: caption, then unit, then number. Name "Cohesion", shortcut "c", ID
  // 7 and unit text "kPa" give "[7] Cohesion, c [kPa]" with cdNameShortcut and addNumber.
  QString caption;
  switch (channelMode) {
  case cdName:
    caption = Name;
    break;
  case cdShortcut:
    caption = Shortcut;
    break;
  case cdNameShortcut:
    // Passing both texts in one arg call replaces the markers in a single pass, so a "%2" inside
    // the name is not taken for a marker.
    caption = QStringLiteral("%1, %2").arg(Name, Shortcut);
    break;
  case cdShortcutName:
    caption = QStringLiteral("%1, %2").arg(Shortcut, Name);
    break;
  // The caption stays empty in these modes, and the text consists of the unit and number parts, if
  // they are asked for.
  case cdNone:
  case cdSymbol:
    break;
  }
  if (unitMode == udName || unitMode == udShort || unitMode == udShortAndName)
    caption = QStringLiteral("%1 [%2]").arg(caption, GetUnitName(unitMode));
  // The ID goes in first because it is digits only; the caption goes in last, so marker-like text
  // in it is not replaced.
  if (addNumber)
    caption = QStringLiteral("[%1] %2").arg(ID).arg(caption);
  return caption;
}

QString TPointParameterSettings::GetAxisValueFormat() const
{
  return axisValueFormat(Precision);
}

void TPointParameterSettings::Assign(const TPointParameterSettings *source)
{
  if (!source)
    return;
  // The ID is copied as well. TPointParameterGroup::Assign relies on this when it fills a newly
  // made parameter.
  ID = source->ID;
  Name = source->Name;
  Shortcut = source->Shortcut;
  Minimum = source->Minimum;
  Maximum = source->Maximum;
  Step = source->Step;
  // Group and unit are taken over as a pair, exactly as the source holds them, without passing
  // through the setters' checks.
  m_unitGroup = source->m_unitGroup;
  m_displayUnit = source->m_displayUnit;
  Precision = source->Precision;
  SystemChannel = source->SystemChannel;
  Point.Assign(&source->Point);
  AltPoint.Assign(&source->AltPoint);
}

void TPointParameterSettings::SaveToXML(xml::Element *element) const
{
  if (!element)
    return;
  // This is the key by which TPointParameterGroup::LoadFromXML finds the parameter again.
  element->setAttribute("ID", numtext::formatInt(ID));
  element->setAttribute("Name", Name);
  element->setAttribute("Shortcut", Shortcut);
  element->setAttribute("Minimum", numtext::formatFloat(Minimum));
  element->setAttribute("Maximum", numtext::formatFloat(Maximum));
  element->setAttribute("Step", numtext::formatFloat(Step));
  element->setAttribute("UnitGroup", numtext::formatInt(m_unitGroup));
  element->setAttribute("DisplayUnit", numtext::formatInt(m_displayUnit));
  element->setAttribute("Precision", numtext::formatInt(Precision));
  element->setAttribute("SystemChannel", numtext::formatBool(SystemChannel));
  Point.SaveToXML(element->addChild("PointSettings"));
  AltPoint.SaveToXML(element->addChild("AltPointSettings"));
}

void TPointParameterSettings::LoadFromXML(const xml::Element *element)
{
  if (!element)
    return;
  // The ID is not read here, because the group has already chosen this parameter by it.
  xmlv::readText(element, u"Name", Name);
  xmlv::readText(element, u"Shortcut", Shortcut);
  xmlv::readFloat(element, u"Minimum", Minimum);
  xmlv::readFloat(element, u"Maximum", Maximum);
  // An empty step is how an automatic one (NaN) is written; reading it as 0 would fix the grid.
  if (const xml::Attribute *a = element->findAttribute(u"Step"))
    Step = a->value().trimmed().isEmpty() ? NaN : numtext::readFloat(a->valueView());
  xmlv::readInt(element, u"UnitGroup", m_unitGroup);
  xmlv::readInt(element, u"DisplayUnit", m_displayUnit);
  xmlv::readInt(element, u"Precision", Precision);
  xmlv::readBool(element, u"SystemChannel", SystemChannel);
  if (auto *child = element->findChild(u"PointSettings"))
    Point.LoadFromXML(child);
  if (auto *child = element->findChild(u"AltPointSettings"))
    AltPoint.LoadFromXML(child);
}

// TPointParameterGroup ----------------------------------------------------------------------------

int TPointParameterGroup::Add(std::unique_ptr<TPointParameterSettings> parameter)
{
  // Takes the parameter without looking for its ID in the list; if the ID occurs twice, GetByID
  // finds the earlier one. Use Append to avoid duplicates.
  m_items.push_back(std::move(parameter));
  return Count() - 1;
}

TPointParameterSettings *TPointParameterGroup::Append(const QString &name, const QString &shortcut, int id,
                                                      int unitGroup, int displayUnit)
{
  // A known ID is updated in place: only name, shortcut and units change, while limits, step,
  // precision and point styles stay. The returned pointer remains owned by the group and survives
  // later additions.
  if (TPointParameterSettings *existing = GetByID(id)) {
    existing->Name = name;
    existing->Shortcut = shortcut;
    existing->SetUnitGroup(unitGroup);
    existing->SetDisplayUnit(displayUnit);
    return existing;
  }
  m_items.push_back(std::make_unique<TPointParameterSettings>(name, shortcut, id, unitGroup, displayUnit));
  return m_items.back().get();
}

TPointParameterSettings *TPointParameterGroup::GetByID(int id) const
{
  for (const auto &parameter : m_items) {
    if (parameter->ID == id)
      return parameter.get();
  }
  return nullptr;
}

QString TPointParameterGroup::GetAxisValueFormat(int parameterID) const
{
  const TPointParameterSettings *parameter = GetByID(parameterID);
  // An unknown ID gets the format that Precision 3 would give.
  return parameter ? parameter->GetAxisValueFormat() : QStringLiteral("# ##0.0");
}

void TPointParameterGroup::FillList(TItemList<TPointParameterSettings> *list,
                                    TParameterDisplayStyle channelMode, bool addNumber,
                                    TUnitDisplayStyle unitMode) const
{
  if (!list)
    return;
  // The list is emptied even when the group has no parameters. Its entries point into this group,
  // so they must not be used after a parameter is removed.
  list->clear();
  for (const auto &parameter : m_items)
    list->push_back({parameter->GetDisplayString(channelMode, unitMode, addNumber), parameter.get()});
}

void TPointParameterGroup::Assign(const TPointParameterGroup *source)
{
  if (!source)
    return;
  GroupName = source->GroupName;
  ID = source->ID;
  // With IDs 1, 2, 3 here and 2, 4 in the source, 2 is updated, 4 is appended, and 1 and 3 are
  // erased below. Parameters that stay keep their object and relative order, so pointers to them
  // remain valid, but the order can differ from the source's.
  for (const auto &theirs : source->m_items) {
    TPointParameterSettings *mine = GetByID(theirs->ID);
    if (!mine) {
      // Starts with default values; the Assign below gives it the source's ID, so the cleanup loop
      // keeps it.
      m_items.push_back(std::make_unique<TPointParameterSettings>());
      mine = m_items.back().get();
    }
    mine->Assign(theirs.get());
  }
  // Runs backwards so that an erase shifts only entries already checked.
  for (int i = Count() - 1; i >= 0; --i) {
    if (!source->GetByID(m_items[std::size_t(i)]->ID))
      m_items.erase(m_items.begin() + i);
  }
}

void TPointParameterGroup::SaveToXML(xml::Element *element) const
{
  if (!element)
    return;
  element->setAttribute("ID", numtext::formatInt(ID));
  element->setAttribute("GroupName", GroupName);
  for (const auto &parameter : m_items)
    parameter->SaveToXML(element->addChild("ParameterDefinition"));
}

void TPointParameterGroup::LoadFromXML(const xml::Element *element)
{
  if (!element)
    return;
  xmlv::readText(element, u"GroupName", GroupName);
  for (const auto &child : element->allChildren()) {
    // Exact name: the files have always spelled it this way, and a differently spelled child is
    // not one of ours.
    if (child->name() != QLatin1String("ParameterDefinition"))
      continue;
    // A child without an ID, or with an ID this group does not hold, is skipped. Parameters the
    // file does not mention keep their current settings.
    const xml::Attribute *id = child->findAttribute(u"ID");
    if (!id)
      continue;
    if (TPointParameterSettings *parameter = GetByID(numtext::readInt(id->valueView())))
      parameter->LoadFromXML(child);
  }
}

// TPointParameters --------------------------------------------------------------------------------

int TPointParameters::Add(std::unique_ptr<TPointParameterGroup> group)
{
  m_groups.push_back(std::move(group));
  return Count() - 1;
}

TPointParameterGroup *TPointParameters::GetByID(int groupID) const
{
  for (const auto &group : m_groups) {
    if (group->ID == groupID)
      return group.get();
  }
  return nullptr;
}

void TPointParameters::Assign(const TPointParameters *source)
{
  if (!source)
    return;
  // Works like the Assign of a group, one level up: matching groups are updated in place, new ones
  // are appended, and those the source lacks are erased with their parameters.
  for (const auto &theirs : source->m_groups) {
    TPointParameterGroup *mine = GetByID(theirs->ID);
    if (!mine) {
      m_groups.push_back(std::make_unique<TPointParameterGroup>());
      mine = m_groups.back().get();
    }
    mine->Assign(theirs.get());
  }
  for (int i = Count() - 1; i >= 0; --i) {
    if (!source->GetByID(m_groups[std::size_t(i)]->ID))
      m_groups.erase(m_groups.begin() + i);
  }
}

void TPointParameters::SaveToXML(xml::Element *element) const
{
  if (!element)
    return;
  // The groups go straight under the given element, which gets no attributes of its own, so it can
  // carry other data beside them.
  for (const auto &group : m_groups)
    group->SaveToXML(element->addChild("PointParametersGroup"));
}

void TPointParameters::LoadFromXML(const xml::Element *element)
{
  if (!element)
    return;
  for (xml::Element *child : element->children(u"PointParametersGroup")) {
    const xml::Attribute *id = child->findAttribute(u"ID");
    if (!id)
      continue;
    // Groups are not created from the file: an unknown ID is passed over, and a group missing from
    // the file stays as it is.
    if (TPointParameterGroup *group = GetByID(numtext::readInt(id->valueView())))
      group->LoadFromXML(child);
  }
}

TChartPointStyle TPointSettings::ChartStyle() const
{
  // The chart has fewer shapes than there are symbols, so several share one: left, right and arrow
  // symbols are all drawn as an upright triangle style, and a small dot as a rectangle.
  switch (Symbol) {
  case psRectangle:
  case psSmallDot:
    return TChartPointStyle::Rectangle;
  case psTriangle:
  case psLeftTriangle:
  case psRightTriangle:
  case psArrow:
    return TChartPointStyle::Triangle;
  case psDownTriangle:
    return TChartPointStyle::DownTriangle;
  case psCross:
    return TChartPointStyle::Cross;
  case psDiagCross:
    return TChartPointStyle::DiagCross;
  case psStar:
  case psVisual:
    return TChartPointStyle::Star;
  case psDiamond:
    return TChartPointStyle::Diamond;
  case psNothing:
    return TChartPointStyle::None;
  // These leave the switch and get the circle returned below, as does a value outside the
  // enumeration. With no default label, a compiler can warn when a new symbol is not listed.
  case psCircle:
  case psHexagon:
  case psDonut:
    break;
  }
  return TChartPointStyle::Circle;
}
