#pragma once
// Small routines every reader and writer of the map and seismic programs' XML uses. A reader never
// fails on an absent element or attribute, or on a text of the wrong kind: it gives the caller's
// default. Numbers are "." and up to 15 significant digits, NaN an empty text.
#include "XmlDom.h"

#include <QString>

#include <cstdint>

class TPelorUnits;
class TPelorUnitsList;

// Finding ----------------------------------------------------------------------
xml::Element *FindChildElem(const xml::Element *element, QStringView name);
const xml::Attribute *FindProp(const xml::Element *element, QStringView name);
xml::Element *FindOrAddChild(xml::Element *element, const QString &name);
// The child emptied of its children, attributes and text, or a new child of that name.
xml::Element *ResetChild(xml::Element *element, const QString &name);
xml::Element *FindChildByProp(const xml::Element *element, QStringView name, QStringView propName,
                              QStringView propValue);
// The n-th (from 0) of the children of that name.
xml::Element *FindNthChild(const xml::Element *element, QStringView name, int n);

// Text conversions with a default ------------------------------------------------
// "True" and "False" in any case, or a number: 0 is false, any other true.
bool TextToBool(QStringView text, bool def);
int TextToInt(QStringView text, int def);
double TextToFloat(QStringView text, double def);

// An element's own value (element may be null).
QString GetElemStr(const xml::Element *element, const QString &def);
bool GetElemBool(const xml::Element *element, bool def);
int GetElemInt(const xml::Element *element, int def);
double GetElemFloat(const xml::Element *element, double def);

// A named child's value (element may be null).
QString GetChildStr(const xml::Element *element, QStringView name, const QString &def);
bool GetChildBool(const xml::Element *element, QStringView name, bool def);
int GetChildInt(const xml::Element *element, QStringView name, int def);
double GetChildFloat(const xml::Element *element, QStringView name, double def);

// An attribute's value, found by name (element may be null) or given (attribute may be null).
QString GetPropStr(const xml::Element *element, QStringView name, const QString &def);
bool GetPropBool(const xml::Element *element, QStringView name, bool def);
int GetPropInt(const xml::Element *element, QStringView name, int def);
double GetPropFloat(const xml::Element *element, QStringView name, double def);
QString GetPropItemStr(const xml::Attribute *attribute, const QString &def);
bool GetPropItemBool(const xml::Attribute *attribute, bool def);
int GetPropItemInt(const xml::Attribute *attribute, int def);
double GetPropItemFloat(const xml::Attribute *attribute, double def);

void SetPropStr(xml::Element *element, const QString &name, const QString &value);

// A document whose root has that name, saved indented and without a prolog.
xml::Document CreateXMLDocument(const QString &rootName);

// Unit references: attribute "Units" names the set, "Shortcut" the unit; the element's text is the
// number in that unit. ---------------------------------------------------------------
// The unit's ID, or NoUnitID with no set. A set the list lacks is made (one unit, coefficient 1,
// named after the shortcut) when a shortcut is given, and appended to the list.
std::int32_t ReadUnitRef(const xml::Element *element, TPelorUnitsList &list, TPelorUnits *&units);
// Changes set and ID only as far as the element says: "None" clears the set and keeps the ID.
void ReadUnitRefOrNone(const xml::Element *element, TPelorUnitsList &list, TPelorUnits *&units,
                       std::int32_t &unitID);
double ReadValueWithUnit(const xml::Element *element, TPelorUnitsList &list, TPelorUnits *&units,
                         std::int32_t &unitID, double def);
// -1 and no set without the parent.
std::int32_t GetChildUnitRef(const xml::Element *element, QStringView childName, TPelorUnitsList &list,
                             TPelorUnits *&units);
void GetChildUnitRefOrNone(const xml::Element *element, QStringView childName, TPelorUnitsList &list,
                           TPelorUnits *&units, std::int32_t &unitID);
double GetChildValueWithUnit(const xml::Element *element, QStringView childName, TPelorUnitsList &list,
                             TPelorUnits *&units, std::int32_t &unitID, double def);
xml::Element *WriteUnitRef(xml::Element *element, const QString &childName, const TPelorUnits *units,
                           std::int32_t unitID);
xml::Element *WriteValueWithUnit(xml::Element *element, const QString &childName, const TPelorUnits *units,
                                 double value, std::int32_t unitID);
