// The elements of the formula file, class by class.
#include "ConditionalFormula.h"

#include "DisplaySettings.h"
#include "NumberText.h"
#include "XmlDom.h"

#include <algorithm>
#include <cmath>

namespace
{

// Marks the current file form. LoadFromXML compares its version argument with this text, and any
// other value, an empty one included, sends the Destination element through readOlderDestination.
const QString CurrentVersion = QStringLiteral("CPTFormula_100");

// Null when the attribute is absent. The read helpers below dereference their argument, so test
// the result before passing it on.
const xml::Attribute *attr(const xml::Element *e, const char *name)
{
  return e->findAttribute(QString::fromLatin1(name));
}

void setAttr(xml::Element *e, const char *name, const QString &value)
{
  e->setAttribute(QString::fromLatin1(name), value);
}

// Range bounds spell NaN as the word NAN instead of leaving the text to formatFloat, as
// CriticalErrorValue does.
QString boundText(double value)
{
  return std::isnan(value) ? QStringLiteral("NAN") : numtext::formatFloat(value);
}

// The second argument of readFloat is the fallback, so a bound, scale limit or pen width whose
// text is no number is read as 0.
double readNumber(const xml::Attribute *a)
{
  return numtext::readFloat(a->valueView(), 0.0);
}

int readInteger(const xml::Attribute *a)
{
  return numtext::readInt(a->valueView());
}

// An unreadable colour throws instead of returning false. No loader here catches it, so one bad
// colour abandons the whole formula, not just its destination.
TColor readColour(const xml::Attribute *a)
{
  TColor colour = 0;
  if (!StringToColor(a->value().trimmed(), colour))
    throw TFormulaFileError("unreadable colour in a destination");
  return colour;
}

// A style outside psSolid to psAlternate is ignored and the line keeps the style it had, which
// keeps the cast below within the enumeration.
void readPenStyle(const xml::Attribute *a, TLineSettings &line)
{
  const int style = readInteger(a);
  if (style >= psSolid && style <= psAlternate)
    line.SetStyle(TPenStyle(style));
}

// The destination element of files without a version: each attribute in turn, reading stops at
// the first one missing and keeps what was read.
void readOlderDestination(const xml::Element *e, TCPTChannelSettings &d)
{
  const xml::Attribute *a = nullptr;
  // Looks up one attribute and leaves it in a for the statement after the test. Since the first
  // gap ends the reading, a destination with Min but no Unit_base keeps its unit group and never
  // gets its Min.
  auto next = [&](const char *name) { return (a = attr(e, name)) != nullptr; };
  if (!next("Channel"))
    return;
  d.Number = readInteger(a);
  // The older form has no defined flag; a destination it names is in use, and marking it so keeps
  // it when the list is written in the current form.
  d.Defined = true;
  if (!next("Name"))
    return;
  d.Name = a->value();
  if (!next("Shortcut"))
    return;
  d.Shortcut = a->value();
  if (!next("Unit_group"))
    return;
  d.SetUnitGroup(readInteger(a));
  if (!next("Unit_base"))
    return;
  d.SetDisplayUnit(readInteger(a));
  if (!next("Min"))
    return;
  d.Minimum = readNumber(a);
  if (!next("Max"))
    return;
  d.Maximum = readNumber(a);
  if (!next("Grid"))
    return;
  d.Step = readNumber(a);
  if (!next("Color"))
    return;
  d.Line.SetColor(readColour(a));
  if (!next("AltColor"))
    return;
  d.AltLine.SetColor(readColour(a));
  if (!next("Style"))
    return;
  readPenStyle(a, d.Line);
  if (!next("AltStyle"))
    return;
  readPenStyle(a, d.AltLine);
  if (!next("Width"))
    return;
  d.Line.SetWidth(readNumber(a));
  if (!next("AltWidth"))
    return;
  d.AltLine.SetWidth(readNumber(a));
}

// The highest i of the attributes "Soil_i" of a soil group; -1 when there is none.
int highestSoilIndex(const xml::Element *group)
{
  int highest = -1;
  for (const xml::Attribute &a : group->attributes()) {
    if (!a.name().startsWith(u"Soil_", Qt::CaseInsensitive))
      continue;
    bool ok = false;
    // The five characters of "Soil_" are cut off and the rest must be a number. "Soil_count" also
    // passes the prefix test, but "count" does not convert, so it never counts as an index.
    const int index = a.name().mid(5).toInt(&ok);
    if (ok && index > highest)
      highest = index;
  }
  return highest;
}

} // namespace

// TFormulaRange ------------------------------------------------------------------------------------

bool TFormulaRange::LoadFromXML(const xml::Element *item)
{
  // The three attributes are looked up before anything is assigned, so a range lacking one of them
  // is left unchanged.
  const xml::Attribute *from = attr(item, "From");
  const xml::Attribute *to = attr(item, "To");
  const xml::Attribute *formula = attr(item, "Formula");
  if (!from || !to || !formula)
    return false;
  FValueFrom = readNumber(from);
  FValueTo = readNumber(to);
  Formula = formula->value();
  return true;
}

bool TFormulaRange::SaveToXML(xml::Element *item) const
{
  item->setName(QStringLiteral("Range"));
  setAttr(item, "From", boundText(FValueFrom));
  setAttr(item, "To", boundText(FValueTo));
  setAttr(item, "Formula", Formula);
  return true;
}

// TSoilsGroup --------------------------------------------------------------------------------------

bool TSoilsGroup::LoadFromXML(const xml::Element *item)
{
  const xml::Attribute *count = attr(item, "Soil_count");
  if (!count)
    return false;
  // A count far beyond the numbered attributes present ends with the last of them, not after
  // billions of lookups.
  const int n = std::min(readInteger(count), highestSoilIndex(item) + 1);
  // Gaps in the numbering are skipped. With Soil_count 5 but only Soil_0 and Soil_2 present, n is
  // min(5, 3) = 3 and the list receives two soils. A count of zero or less reads none.
  for (int i = 0; i < n; ++i)
    if (const xml::Attribute *soil = item->findAttribute(QStringLiteral("Soil_") + QString::number(i)))
      SoilList.push_back(readInteger(soil));
  for (const xml::Element *child : item->children(u"Range")) {
    auto range = std::make_unique<TFormulaRange>();
    // An incomplete range is dropped and the group stays valid, whereas a missing Soil_count above
    // fails the group.
    if (!range->LoadFromXML(child))
      continue;
    // The parameter is not stored with the range but taken from the owning formula. The formula
    // must therefore have its Parameter set before its Classification elements are read; a group
    // without a formula gets -1.
    range->FParameter = ParentFormula() ? ParentFormula()->SelectedParameter() : -1;
    Ranges.Add(std::move(range));
  }
  return true;
}

bool TSoilsGroup::SaveToXML(xml::Element *item) const
{
  item->setName(QStringLiteral("Soil_group"));
  // Count and indices are written from 0 without gaps, so the limit that loading derives from the
  // highest index covers the whole list.
  setAttr(item, "Soil_count", numtext::formatInt(qsizetype(SoilList.size())));
  for (size_t i = 0; i < SoilList.size(); ++i)
    item->setAttribute(QStringLiteral("Soil_") + QString::number(i), numtext::formatInt(SoilList[i]));
  for (int r = 0; r < Ranges.Count(); ++r)
    Ranges.Get(r)->SaveToXML(item->addChild(QStringLiteral("Range")));
  return true;
}

// TClassificationSettings --------------------------------------------------------------------------

bool TClassificationSettings::LoadFromXML(const xml::Element *item)
{
  for (const xml::Element *child : item->children(u"Soil_group")) {
    auto group = std::make_unique<TSoilsGroup>(ParentFormula());
    // A group that cannot be read fails the classification, and through it the whole formula.
    // Groups read before it stay in SoilGroups.
    if (!group->LoadFromXML(child))
      return false;
    SoilGroups.push_back(std::move(group));
  }
  return true;
}

bool TClassificationSettings::SaveToXML(xml::Element *item) const
{
  // ClassID is the key by which the formula's LoadFromXML finds the entry again with
  // GetClassSettings.
  setAttr(item, "ClassID", numtext::formatInt(Nr));
  for (const auto &group : SoilGroups)
    group->SaveToXML(item->addChild(QStringLiteral("Soil_group")));
  return true;
}

// TConditionalFormula ------------------------------------------------------------------------------

bool TConditionalFormula::LoadFromXML(const xml::Element *Item, const QString &version)
{
  // Starts from a cleared formula, so optional attributes that are missing keep what Clear leaves.
  // After a false return the formula may be partly filled and should not be used. Name, Parameter
  // and ClassIgnore are the required attributes.
  Clear();
  const xml::Attribute *name = attr(Item, "Name");
  if (!name)
    return false;
  Name = name->value();
  if (const xml::Attribute *a = attr(Item, "StopOnCritical"))
    StopOnCritical = numtext::readBool(a->valueView());
  // Present but empty means NaN. Without this test readNumber could fall back to 0, which is a
  // real value.
  if (const xml::Attribute *a = attr(Item, "CriticalErrorValue"))
    CriticalErrorValue = a->value().isEmpty() ? std::numeric_limits<double>::quiet_NaN() : readNumber(a);
  const xml::Attribute *parameter = attr(Item, "Parameter");
  if (!parameter)
    return false;
  // Must come before the child elements are read, because each range copies the selected parameter
  // at that moment.
  SetSelectedParameter(readInteger(parameter));
  const xml::Attribute *ignore = attr(Item, "ClassIgnore");
  if (!ignore)
    return false;
  IgnoreClass = numtext::readBool(ignore->valueView());
  if (const xml::Attribute *a = attr(Item, "OutputUnitGroup"))
    SetOutputUnitGroup(readInteger(a));
  if (const xml::Attribute *a = attr(Item, "OutputUnit"))
    SetOutputUnit(readInteger(a));

  // Children are taken in document order, whatever the mix of the two kinds, and elements with
  // other names are passed over.
  for (const auto &child : Item->allChildren()) {
    if (child->name().compare(u"Classification", Qt::CaseInsensitive) == 0) {
      const xml::Attribute *id = attr(child, "ClassID");
      // A Classification without a ClassID, or with one that yields no settings, is skipped
      // without failing the formula. Only an entry that exists and cannot be read does that.
      TClassificationSettings *entry = id ? GetClassSettings(readInteger(id)) : nullptr;
      if (entry && !entry->LoadFromXML(child))
        return false;
    } else if (child->name().compare(u"Destination", Qt::CaseInsensitive) == 0) {
      if (version == CurrentVersion)
        Destination.LoadFromXML(child);
      else
        readOlderDestination(child, Destination);
    }
  }
  return true;
}

// Writes the current form only. The version is not written here, so the caller has to store it
// where it can be handed back to LoadFromXML.
bool TConditionalFormula::SaveToXML(xml::Element *Item) const
{
  setAttr(Item, "Name", Name);
  setAttr(Item, "Parameter", numtext::formatInt(m_selectedParameter));
  setAttr(Item, "ClassIgnore", numtext::formatBool(IgnoreClass));
  setAttr(Item, "OutputUnitGroup", numtext::formatInt(m_outputUnitGroup));
  setAttr(Item, "OutputUnit", numtext::formatInt(m_outputUnit));
  setAttr(Item, "StopOnCritical", numtext::formatBool(StopOnCritical));
  setAttr(Item, "CriticalErrorValue", numtext::formatFloat(CriticalErrorValue));
  Destination.SaveToXML(Item->addChild(QStringLiteral("Destination")));
  for (const auto &entry : Classification)
    entry->SaveToXML(Item->addChild(QStringLiteral("Classification")));
  return true;
}
