/*
 * Holds how measurement channels are named, scaled, drawn and shown in units, and keeps them in a
 * sortable list. A channel stores its unit as a group and an index into that group, and
 * conversions, captions and unit names all go through this pair, so the group has to be set before
 * the index. Settings travel between channels by copying and to and from XML attributes. The list
 * owns its channels and finds them by number, because their positions change with each new sort
 * order. Its text queries pass to the channel found, or give a fallback when there is none.
 */
#include "ChannelSettings.h"

#include "NumberText.h"
#include "XmlDom.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <tuple>

namespace
{

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

const xml::Attribute *attr(const xml::Element *e, const char *name)
{
  return e->findAttribute(QString::fromLatin1(name));
}

void setAttr(xml::Element *e, const char *name, const QString &value)
{
  e->setAttribute(QString::fromLatin1(name), value);
}

// The range is checked before the cast, so a number outside the known pen styles leaves the line's
// current style in place.
void readPenStyle(const xml::Attribute *a, TLineSettings &line)
{
  const int style = numtext::readInt(a->valueView());
  if (style >= psSolid && style <= psAlternate)
    line.SetStyle(TPenStyle(style));
}

// Shown values never carry more than 15 significant digits, whatever the precision asks for.
double roundToSignificant15(double value)
{
  // One digit before the point and 14 after it make the 15; the longest result, with sign and
  // exponent, fits well within 40 characters. Reading the text back turns 0.30000000000000004 into
  // 0.3.
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.14e", value);
  return std::strtod(buf, nullptr);
}

} // namespace

// TCPTChannelSettings ------------------------------------------------------------------------------

TCPTChannelSettings::TCPTChannelSettings(int channelNr)
    : HideOnList(channelNr <= 0), Number(channelNr),
      Name(channelNr > 0 ? QStringLiteral("Channel %1").arg(channelNr) : QString()),
      Shortcut(channelNr > 0 ? QStringLiteral("Ch%1").arg(channelNr) : QString()), Step(NaN),
      SystemChannel(channelNr <= 200)
{
}

// Copies how a channel looks and is measured, but not which channel it is: Number, MeanDestination
// and SystemChannel stay the target's own. With switchLines the main and alternative lines change
// places in the copy.
void TCPTChannelSettings::CopySettings(const TCPTChannelSettings *source, bool switchLines)
{
  if (!source || source == this)
    return;
  Name = source->Name;
  Shortcut = source->Shortcut;
  Minimum = source->Minimum;
  Maximum = source->Maximum;
  Step = source->Step;
  Save = source->Save;
  Line.Assign(switchLines ? &source->AltLine : &source->Line);
  AltLine.Assign(switchLines ? &source->Line : &source->AltLine);
  ShowExceeds = source->ShowExceeds;
  VericalLines.Assign(&source->VericalLines);
  // The group goes first: changing it resets the display unit to the base unit, and SetDisplayUnit
  // checks its index against the group then in force. In the reverse order the copied unit would
  // be lost.
  SetUnitGroup(source->m_unitGroup);
  SetDisplayUnit(source->m_displayUnit);
  Precision = source->Precision;
  Defined = source->Defined;
}

// Unlike CopySettings alone, this also takes over the channel's number and role, so within one
// list it leaves two channels with the same number.
void TCPTChannelSettings::Assign(const TCPTChannelSettings *source)
{
  if (!source || source == this)
    return;
  CopySettings(source, false);
  Number = source->Number;
  MeanDestination = source->MeanDestination;
  SystemChannel = source->SystemChannel;
}

void TCPTChannelSettings::SetUnitGroup(int group)
{
  // An unknown group falls back to 1, which also keeps the group look-up below within its range.
  if (group < 1 || group > UnitGroupCount)
    group = 1;
  // Setting the same group again must not reset the display unit the user has chosen.
  if (group == m_unitGroup)
    return;
  m_unitGroup = group;
  // The leading :: is needed because the class has a member of the same name. A negative base
  // index is raised to 0.
  m_displayUnit = std::max(0, ::UnitGroup(group)->BaseUnitIndex());
}

void TCPTChannelSettings::SetDisplayUnit(int unitIndex)
{
  const TUnitGroup *group = ::UnitGroup(m_unitGroup);
  // In a group of three units an index of 5 becomes 0. Without a group, or with an empty one,
  // there is nothing to check against and the index is kept as given.
  if (group && group->Count() > 0 && (unitIndex < 0 || unitIndex >= group->Count()))
    unitIndex = 0;
  m_displayUnit = unitIndex;
}

double TCPTChannelSettings::BaseToDisplay(double baseValue) const
{
  return BaseToUnitValue(m_unitGroup, m_displayUnit, baseValue);
}

double TCPTChannelSettings::DisplayToBase(double displayValue) const
{
  return UnitToBaseValue(m_unitGroup, m_displayUnit, displayValue);
}

// Expects a value already in the display unit, as BaseToDisplay returns it. A missing value (NaN)
// gives an empty text.
QString TCPTChannelSettings::DisplayValueAsText(double displayValue) const
{
  if (std::isnan(displayValue))
    return {};
  return numtext::formatFixed(roundToSignificant15(displayValue), Precision);
}

QString TCPTChannelSettings::GetAxisValueFormat() const
{
  QString format = QStringLiteral("# ##0.");
  // Axis labels carry two decimals fewer than the values: precision 3 gives "# ##0.0" and 5 gives
  // "# ##0.000". At 2 or less no digit follows the point.
  if (Precision >= 3)
    format += QString(Precision - 2, u'0');
  return format;
}

// Channel 5 with its default names, shown as name and shortcut with unit and number, reads "[5]
// Channel 5, Ch5 [unit]". The number comes from the channel itself, not from its place in a list.
QString TCPTChannelSettings::GetDisplayString(TParameterDisplayStyle channelMode, TUnitDisplayStyle unitMode,
                                              bool addChannelNumber) const
{
  QString caption;
  switch (channelMode) {
  case cdName:
    caption = Name;
    break;
  case cdShortcut:
    caption = Shortcut;
    break;
  case cdNameShortcut:
    caption = Name + QStringLiteral(", ") + Shortcut;
    break;
  case cdShortcutName:
    caption = Shortcut + QStringLiteral(", ") + Name;
    break;
  case cdNone:
  case cdSymbol:
    break;
  }
  // Both texts are passed in one arg call, so a "%2" inside a channel name is not taken for a
  // placeholder.
  if (unitMode == udName || unitMode == udShort || unitMode == udShortAndName)
    caption = QStringLiteral("%1 [%2]").arg(caption, GetUnitName(unitMode));
  // The caption is inserted last for the same reason: nothing is substituted after it.
  if (addChannelNumber)
    caption = QStringLiteral("[%1] %2").arg(Number).arg(caption);
  return caption;
}

QString TCPTChannelSettings::GetUnitName(TUnitDisplayStyle mode) const
{
  const TUnitGroup *group = ::UnitGroup(m_unitGroup);
  return group ? group->GetDisplayUnitName(m_displayUnit, mode) : QString();
}

bool TCPTChannelSettings::SaveToXML(xml::Element *element) const
{
  if (!element)
    return false;
  // An undefined channel leaves the element untouched, and this counts as success; the Defined
  // attribute written below is therefore true whenever it is written.
  if (!Defined)
    return true;
  setAttr(element, "Name", Name);
  setAttr(element, "Number", numtext::formatInt(Number));
  setAttr(element, "Shortcut", Shortcut);
  setAttr(element, "Saved", numtext::formatBool(Save));
  setAttr(element, "LineWidth", numtext::formatFloat(Line.Width()));
  setAttr(element, "AltLineWidth", numtext::formatFloat(AltLine.Width()));
  setAttr(element, "LineColor", numtext::formatInt(Line.Color()));
  setAttr(element, "AltLineColor", numtext::formatInt(AltLine.Color()));
  setAttr(element, "LineStyle", numtext::formatInt(Line.Style()));
  setAttr(element, "AltLineStyle", numtext::formatInt(AltLine.Style()));
  setAttr(element, "Minimum", numtext::formatFloat(Minimum));
  setAttr(element, "Maximum", numtext::formatFloat(Maximum));
  setAttr(element, "GridStep", numtext::formatFloat(Step));
  setAttr(element, "ShowExceeds", numtext::formatBool(ShowExceeds));
  setAttr(element, "UnitGroup", numtext::formatInt(m_unitGroup));
  setAttr(element, "DisplayUnit", numtext::formatInt(m_displayUnit));
  setAttr(element, "Precision", numtext::formatInt(Precision));
  setAttr(element, "Defined", numtext::formatBool(Defined));
  setAttr(element, "MeanDestination", numtext::formatInt(MeanDestination));
  setAttr(element, "Variable", Variable);
  VericalLines.SaveToXML(element->addChild(QStringLiteral("Vertical_lines")));
  return true;
}

// Attributes that are absent mostly leave the present setting alone; the line widths and the unit
// group are the exceptions and return to defaults. An element marked as not defined changes
// nothing at all and still returns true.
bool TCPTChannelSettings::LoadFromXML(const xml::Element *element)
{
  if (!element)
    return false;
  const xml::Attribute *defined = attr(element, "Defined");
  if (defined && !numtext::readBool(defined->valueView()))
    return true;

  Line.SetWidth(0.2);
  AltLine.SetWidth(0.2);
  if (const xml::Attribute *a = attr(element, "Name"))
    Name = a->value();
  if (const xml::Attribute *a = attr(element, "Number"))
    Number = numtext::readInt(a->valueView());
  if (const xml::Attribute *a = attr(element, "Shortcut"))
    Shortcut = a->value();
  if (const xml::Attribute *a = attr(element, "Saved"))
    Save = numtext::readBool(a->valueView(), Save);
  if (const xml::Attribute *a = attr(element, "LineWidth"))
    Line.SetWidth(numtext::readFloat(a->valueView()));
  if (const xml::Attribute *a = attr(element, "AltLineWidth"))
    AltLine.SetWidth(numtext::readFloat(a->valueView()));
  if (const xml::Attribute *a = attr(element, "LineColor"))
    Line.SetColor(numtext::readInt(a->valueView()));
  if (const xml::Attribute *a = attr(element, "AltLineColor"))
    AltLine.SetColor(numtext::readInt(a->valueView()));
  if (const xml::Attribute *a = attr(element, "LineStyle"))
    readPenStyle(a, Line);
  if (const xml::Attribute *a = attr(element, "AltLineStyle"))
    readPenStyle(a, AltLine);
  if (const xml::Attribute *a = attr(element, "Minimum"))
    Minimum = numtext::readFloat(a->valueView());
  if (const xml::Attribute *a = attr(element, "Maximum"))
    Maximum = numtext::readFloat(a->valueView());
  // An empty step is written for an automatic one (NaN).
  if (const xml::Attribute *a = attr(element, "GridStep"))
    Step = a->value().trimmed().isEmpty() ? NaN : numtext::readFloat(a->valueView());
  if (const xml::Attribute *a = attr(element, "ShowExceeds"))
    ShowExceeds = numtext::readBool(a->valueView(), ShowExceeds);
  // Must come before the display unit is read, since the unit index is checked against this group.
  const xml::Attribute *group = attr(element, "UnitGroup");
  SetUnitGroup(group ? numtext::readInt(group->valueView()) : 1);
  if (const xml::Attribute *a = attr(element, "Unit1"))
    SetDisplayUnit(numtext::readInt(a->valueView()));
  // Read after Unit1 so that DisplayUnit wins where both are present; Precision below overrides
  // Precision1 in the same way.
  if (const xml::Attribute *a = attr(element, "DisplayUnit"))
    SetDisplayUnit(numtext::readInt(a->valueView()));
  if (const xml::Attribute *a = attr(element, "Precision1"))
    Precision = numtext::readInt(a->valueView());
  if (const xml::Attribute *a = attr(element, "Precision"))
    Precision = numtext::readInt(a->valueView());
  if (defined)
    Defined = numtext::readBool(defined->valueView(), Defined);
  if (const xml::Attribute *a = attr(element, "MeanDestination"))
    MeanDestination = numtext::readInt(a->valueView());
  if (const xml::Attribute *a = attr(element, "Variable"))
    Variable = a->value();
  if (const xml::Element *lines = element->findChild(u"Vertical_lines"))
    VericalLines.LoadFromXML(lines);
  // Depth is always in use, whatever an older file says.
  if (Number == 0 && !Defined)
    Defined = true;
  return true;
}

// TCPTChannelList ----------------------------------------------------------------------------------

TCPTChannelList::TCPTChannelList(int count)
{
  // Numbers run from 0 (depth) to count, so a count of 200 makes 201 channels. A negative count
  // leaves the list empty.
  if (count >= 0) {
    m_items.reserve(size_t(count) + 1);
    for (int nr = 0; nr <= count; ++nr)
      m_items.push_back(std::make_unique<TCPTChannelSettings>(nr));
  }
  Sort = true;
  SortChannelList();
}

// Takes a position in the current sort order, not a channel number; use GetByNumber for that.
TCPTChannelSettings *TCPTChannelList::Get(int index) const
{
  return index >= 0 && index < Count() ? m_items[size_t(index)].get() : nullptr;
}

// Takes ownership and returns the new channel's position, or -1 for null. With Sort on, positions
// obtained earlier may no longer hold.
int TCPTChannelList::Add(std::unique_ptr<TCPTChannelSettings> value)
{
  if (!value)
    return -1;
  TCPTChannelSettings *added = value.get();
  m_items.push_back(std::move(value));
  if (!Sort)
    return Count() - 1;
  // Sorting can put the new channel anywhere, so it is looked up again by its address.
  SortChannelList();
  for (int i = 0; i < Count(); ++i)
    if (m_items[size_t(i)].get() == added)
      return i;
  return -1;
}

TCPTChannelSettings *TCPTChannelList::AddNew()
{
  // Starting at -1 gives the first channel of an empty list the number 0. After channels 0 to 200
  // the next is 201, the first number the constructor does not mark as a system channel.
  int highest = -1;
  for (const auto &item : m_items)
    highest = std::max(highest, item->Number);
  auto item = std::make_unique<TCPTChannelSettings>(highest + 1);
  TCPTChannelSettings *added = item.get();
  Add(std::move(item));
  return added;
}

// Where two channels share a number, the one that comes first in the current order is returned.
TCPTChannelSettings *TCPTChannelList::GetByNumber(int channelNr) const
{
  for (const auto &item : m_items)
    if (item->Number == channelNr)
      return item.get();
  return nullptr;
}

QString TCPTChannelList::GetDisplayString(int channelNr, TParameterDisplayStyle channelMode,
                                          bool addChannelNumber, TUnitDisplayStyle unitMode) const
{
  const TCPTChannelSettings *item = GetByNumber(channelNr);
  return item ? item->GetDisplayString(channelMode, unitMode, addChannelNumber) : QStringLiteral("None");
}

QString TCPTChannelList::GetUnitName(int channelNr, TUnitDisplayStyle mode) const
{
  const TCPTChannelSettings *item = GetByNumber(channelNr);
  return item ? item->GetUnitName(mode) : QString();
}

QString TCPTChannelList::GetAxisValueFormat(int channelNr) const
{
  const TCPTChannelSettings *item = GetByNumber(channelNr);
  return item ? item->GetAxisValueFormat() : QStringLiteral("# ##0.0");
}

// The entries point to channels this list still owns, so they must not outlive it. They follow the
// current sort order, without depth and without undefined or hidden channels.
void TCPTChannelList::FillList(TItemList<TCPTChannelSettings> &list, const std::vector<int> *excludedParams,
                               bool addChannelNumber, TUnitDisplayStyle unitMode,
                               TParameterDisplayStyle channelMode) const
{
  list.clear();
  for (const auto &item : m_items) {
    if (item->Number == 0 || !item->Defined || item->HideOnList)
      continue;
    if (excludedParams &&
        std::find(excludedParams->begin(), excludedParams->end(), item->Number) != excludedParams->end())
      continue;
    list.push_back({item->GetDisplayString(channelMode, unitMode, addChannelNumber), item.get()});
  }
}

// Finds the channel whose mean goes to channelNo, or -1. If channels 12 and 7 both name channel
// 30, the answer is 7. The excluded channel is recognised by its number, not its address.
int TCPTChannelList::IsMeanDestination(int channelNo, const TCPTChannelSettings *exclude) const
{
  // The lowest number wins, whatever order the list is sorted in.
  int found = -1;
  for (const auto &item : m_items) {
    const int nr = item->Number;
    if (nr < 1 || nr > 500 || (exclude && exclude->Number == nr) || item->MeanDestination != channelNo)
      continue;
    // Among channels sharing a number, only the one GetByNumber would return may count, so the
    // caller can look the result up again.
    if ((found < 0 || nr < found) && GetByNumber(nr) == item.get())
      found = nr;
  }
  return found;
}

void TCPTChannelList::SetSortMethod(TCPTChannelListSortMethod method)
{
  // Choosing the current method again does not sort, so names edited since then keep their old
  // places.
  if (method == m_sortMethod)
    return;
  m_sortMethod = method;
  SortChannelList();
}

void TCPTChannelList::SortChannelList()
{
  const TCPTChannelListSortMethod method = m_sortMethod;
  auto text = [method](const TCPTChannelSettings &s) -> QString {
    switch (method) {
    case smName_Number:
      return s.Name;
    case smShortcut_Number:
      return s.Shortcut;
    case smUnitGroupName_Number:
      if (const TUnitGroup *group = ::UnitGroup(s.UnitGroup()))
        return group->Name;
      // A channel without a known unit group compares as empty text and so comes before the named
      // groups.
      return {};
    case smNumber:
      break;
    }
    return {};
  };
  // Depth (number 0) keeps its place by number in every order; the rest compare by text first.
  auto less = [&](const std::unique_ptr<TCPTChannelSettings> &a,
                  const std::unique_ptr<TCPTChannelSettings> &b) {
    if (method == smNumber || a->Number == 0 || b->Number == 0)
      return a->Number < b->Number;
    const int c = text(*a).compare(text(*b), Qt::CaseInsensitive);
    if (c != 0)
      return c < 0;
    // Equal texts, ignoring case, fall back to the number: "qc" of channel 1 precedes "QC" of
    // channel 12.
    return a->Number < b->Number;
  };
  // Only the owning pointers move; the channels stay where they are in memory, so pointers to them
  // survive a sort while positions do not.
  std::stable_sort(m_items.begin(), m_items.end(), less);
}
