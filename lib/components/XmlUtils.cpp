/*
 * Reads and writes typed values and unit references in an XML tree. Readers work in two steps: a
 * finder gives an element or attribute, or null, and a converter turns its text into a value or
 * the caller's default, so null passes through the whole chain. Unit references go through
 * unitsOfReference, which may append a new set to the caller's list, and then unitOfShortcut. The
 * writers of unit references start from ResetChild, so that nothing of an earlier value remains.
 */
#include "XmlUtils.h"

#include "NumberText.h"
#include "PelorUnits.h"
#include "PelorUnitsList.h"

#include <cmath>
#include <limits>

namespace
{

bool sameName(QStringView a, QStringView b)
{
  return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The set a reference names, looked up without regard to case, or made when a shortcut is given.
TPelorUnits *unitsOfReference(TPelorUnitsList &list, const QString &setName, const QString &shortcut)
{
  if (TPelorUnits *units = list.GetName(setName))
    return units;
  // Without a shortcut there is no unit to put into a new set, so an unknown name gives null and
  // the list stays as it is.
  if (shortcut.isEmpty())
    return nullptr;
  // The new set gets the owner of the list's first set, and none when the list is empty. The owner
  // decides whether FreeAllUnits in safe mode later frees it.
  QObject *owner = list.Count() > 0 ? list.Get(0)->parent() : nullptr;
  auto *units = new TPelorUnits(owner);
  units->SetUnitsName(setName);
  units->Add(shortcut, shortcut, 1.0);
  list.Add(units);
  return units;
}

std::int32_t unitOfShortcut(const TPelorUnits &units, const QString &shortcut)
{
  // A known set with an unknown shortcut still gives a unit, its main one.
  const std::int32_t id = units.IDOfShortcut(shortcut);
  return id == NoUnitID ? units.MainUnitID() : id;
}

} // namespace

xml::Element *FindChildElem(const xml::Element *element, QStringView name)
{
  return element ? element->findChild(name) : nullptr;
}

const xml::Attribute *FindProp(const xml::Element *element, QStringView name)
{
  return element ? element->findAttribute(name) : nullptr;
}

xml::Element *FindOrAddChild(xml::Element *element, const QString &name)
{
  return element->findOrAddChild(name);
}

xml::Element *ResetChild(xml::Element *element, const QString &name)
{
  xml::Element *child = element->findChild(name);
  if (!child)
    return element->addChild(name);
  // The child is emptied in place, not replaced, so it keeps its position among its siblings.
  // Attributes go from the front, one name at a time, as each removal changes the list being read.
  child->clearChildren();
  while (!child->attributes().empty())
    child->removeAttributes(child->attributes().front().name());
  child->setText(QString());
  return child;
}

xml::Element *FindChildByProp(const xml::Element *element, QStringView name, QStringView propName,
                              QStringView propValue)
{
  if (!element)
    return nullptr;
  for (xml::Element *child : element->allChildren()) {
    if (!sameName(child->name(), name))
      continue;
    const xml::Attribute *a = child->findAttribute(propName);
    if (a && sameName(a->valueView(), propValue))
      return child;
  }
  return nullptr;
}

xml::Element *FindNthChild(const xml::Element *element, QStringView name, int n)
{
  if (!element || n < 0)
    return nullptr;
  // n goes down only at a child whose name matches. With n = 1 and children A, B, A, the first A
  // takes n to 0, B leaves it, and the second A is returned.
  for (xml::Element *child : element->allChildren())
    if (sameName(child->name(), name) && n-- == 0)
      return child;
  return nullptr;
}

bool TextToBool(QStringView text, bool def)
{
  const QStringView t = text.trimmed();
  if (sameName(t, u"True"))
    return true;
  if (sameName(t, u"False"))
    return false;
  // A number counts by being zero or not, so "0.5" is true; NaN and other texts give the default.
  double value = 0;
  return numtext::tryParseFloat(t, value) && !std::isnan(value) ? value != 0 : def;
}

int TextToInt(QStringView text, int def)
{
  long long value = 0;
  // Parsed wide and checked before narrowing: 3000000000 exceeds 2147483647 and gives the default
  // instead of a wrapped number.
  if (!numtext::tryParseInt(text, value) || value < std::numeric_limits<int>::min() ||
      value > std::numeric_limits<int>::max())
    return def;
  return int(value);
}

double TextToFloat(QStringView text, double def)
{
  double value = 0;
  return numtext::tryParseFloat(text, value) ? value : def;
}

QString GetElemStr(const xml::Element *element, const QString &def)
{
  return element ? element->text() : def;
}
bool GetElemBool(const xml::Element *element, bool def)
{
  return element ? TextToBool(element->text(), def) : def;
}
int GetElemInt(const xml::Element *element, int def)
{
  return element ? TextToInt(element->text(), def) : def;
}
double GetElemFloat(const xml::Element *element, double def)
{
  if (!element)
    return def;
  // Long channel texts may be held as bytes; a number is read from them without widening.
  if (const QByteArrayView ascii = element->asciiText(); !ascii.isNull()) {
    // The view carries its own length, so the bytes need no closing zero. An empty but non-null
    // view is parsed here too and not read again through text().
    double value = 0;
    return numtext::tryParseFloat(std::string_view(ascii.data(), size_t(ascii.size())), value) ? value : def;
  }
  return TextToFloat(element->text(), def);
}

QString GetChildStr(const xml::Element *element, QStringView name, const QString &def)
{
  // An absent parent or child arrives as null and ends in def, so callers can read optional
  // elements without testing first.
  return GetElemStr(FindChildElem(element, name), def);
}
bool GetChildBool(const xml::Element *element, QStringView name, bool def)
{
  return GetElemBool(FindChildElem(element, name), def);
}
int GetChildInt(const xml::Element *element, QStringView name, int def)
{
  return GetElemInt(FindChildElem(element, name), def);
}
double GetChildFloat(const xml::Element *element, QStringView name, double def)
{
  return GetElemFloat(FindChildElem(element, name), def);
}

QString GetPropItemStr(const xml::Attribute *attribute, const QString &def)
{
  return attribute ? attribute->value() : def;
}
bool GetPropItemBool(const xml::Attribute *attribute, bool def)
{
  return attribute ? TextToBool(attribute->valueView(), def) : def;
}
int GetPropItemInt(const xml::Attribute *attribute, int def)
{
  return attribute ? TextToInt(attribute->valueView(), def) : def;
}
double GetPropItemFloat(const xml::Attribute *attribute, double def)
{
  return attribute ? TextToFloat(attribute->valueView(), def) : def;
}

QString GetPropStr(const xml::Element *element, QStringView name, const QString &def)
{
  return GetPropItemStr(FindProp(element, name), def);
}
bool GetPropBool(const xml::Element *element, QStringView name, bool def)
{
  return GetPropItemBool(FindProp(element, name), def);
}
int GetPropInt(const xml::Element *element, QStringView name, int def)
{
  return GetPropItemInt(FindProp(element, name), def);
}
double GetPropFloat(const xml::Element *element, QStringView name, double def)
{
  return GetPropItemFloat(FindProp(element, name), def);
}

void SetPropStr(xml::Element *element, const QString &name, const QString &value)
{
  element->setAttribute(name, value);
}

xml::Document CreateXMLDocument(const QString &rootName)
{
  xml::Document document;
  document.createRoot(rootName);
  document.setWritesProlog(false);
  return document;
}

std::int32_t ReadUnitRef(const xml::Element *element, TPelorUnitsList &list, TPelorUnits *&units)
{
  // Cleared first, so that the early return leaves no set from an earlier read in the caller's
  // variable.
  units = nullptr;
  const QString setName = GetPropStr(element, u"Units", QString());
  if (setName.isEmpty())
    return NoUnitID;
  const QString shortcut = GetPropStr(element, u"Shortcut", QString());
  units = unitsOfReference(list, setName, shortcut);
  return units ? unitOfShortcut(*units, shortcut) : NoUnitID;
}

void ReadUnitRefOrNone(const xml::Element *element, TPelorUnitsList &list, TPelorUnits *&units,
                       std::int32_t &unitID)
{
  const QString setName = GetPropStr(element, u"Units", QString());
  if (setName.isEmpty())
    return;
  // Tested before the lookup, so that "None" is not taken for a set name and, given a shortcut,
  // made into a new set.
  if (sameName(setName, u"None")) {
    units = nullptr;
    return;
  }
  const QString shortcut = GetPropStr(element, u"Shortcut", QString());
  units = unitsOfReference(list, setName, shortcut);
  // A set named without a shortcut changes the set but keeps the caller's ID.
  if (units && !shortcut.isEmpty())
    unitID = unitOfShortcut(*units, shortcut);
}

double ReadValueWithUnit(const xml::Element *element, TPelorUnitsList &list, TPelorUnits *&units,
                         std::int32_t &unitID, double def)
{
  // The number is not converted: text 2.5 with the shortcut "km" gives 2.5 and the ID of that
  // unit.
  unitID = ReadUnitRef(element, list, units);
  return GetElemFloat(element, def);
}

std::int32_t GetChildUnitRef(const xml::Element *element, QStringView childName, TPelorUnitsList &list,
                             TPelorUnits *&units)
{
  // A null parent is caught here because findChild is called on it directly; a missing child goes
  // on as null and gives NoUnitID.
  if (!element) {
    units = nullptr;
    return -1;
  }
  return ReadUnitRef(element->findChild(childName), list, units);
}

void GetChildUnitRefOrNone(const xml::Element *element, QStringView childName, TPelorUnitsList &list,
                           TPelorUnits *&units, std::int32_t &unitID)
{
  ReadUnitRefOrNone(FindChildElem(element, childName), list, units, unitID);
}

double GetChildValueWithUnit(const xml::Element *element, QStringView childName, TPelorUnitsList &list,
                             TPelorUnits *&units, std::int32_t &unitID, double def)
{
  if (!element) {
    units = nullptr;
    unitID = NoUnitID;
    return def;
  }
  return ReadValueWithUnit(element->findChild(childName), list, units, unitID, def);
}

xml::Element *WriteUnitRef(xml::Element *element, const QString &childName, const TPelorUnits *units,
                           std::int32_t unitID)
{
  // Reset first, so that a child written earlier does not keep its old Units and Shortcut when
  // units is null.
  xml::Element *child = ResetChild(element, childName);
  if (units) {
    child->setAttribute(QStringLiteral("Units"), units->UnitsName());
    const int index = units->IndexOfID(unitID);
    if (index >= 0)
      child->setAttribute(QStringLiteral("Shortcut"), units->GetUnitShortcutByIndex(index));
  }
  return child;
}

xml::Element *WriteValueWithUnit(xml::Element *element, const QString &childName, const TPelorUnits *units,
                                 double value, std::int32_t unitID)
{
  // The reference goes first, because ResetChild inside it also clears the text.
  xml::Element *child = WriteUnitRef(element, childName, units, unitID);
  child->setText(numtext::formatFloat(value)); // NaN gives the empty text
  return child;
}
