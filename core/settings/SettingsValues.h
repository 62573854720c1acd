#pragma once
// Values of the settings and template files: a value is the text of a child element named after it
// or an attribute of the section element. Readers leave the value as it was when the child or the
// attribute is absent; a text that does not convert reads as -1 (integers), 0 (reals) or false,
// and is counted, so that a template can tell the user which section was broken.
#include "FontElement.h"
#include "LineSettings.h"

#include <QString>

namespace xml
{
class Element;
}

namespace cfgvalues
{

void ResetBadValues();
int BadValues();
void CountBadValue();

// Children ------------------------------------------------------------------------------------------
void PutText(xml::Element *parent, const QString &name, const QString &value);
void PutBool(xml::Element *parent, const QString &name, bool value);
void PutInt(xml::Element *parent, const QString &name, long long value);
void PutFloat(xml::Element *parent, const QString &name, double value);
void PutFont(xml::Element *parent, const QString &name, const TFont &font);
void PutLine(xml::Element *parent, const QString &name, const TLineSettings &line);

bool GetText(const xml::Element *parent, const QString &name, QString &value);
bool GetBool(const xml::Element *parent, const QString &name, bool &value);
bool GetInt(const xml::Element *parent, const QString &name, int &value);
bool GetFloat(const xml::Element *parent, const QString &name, double &value);
// A real rounded to the nearest integer (sizes written in the real format).
bool GetRoundedInt(const xml::Element *parent, const QString &name, int &value);
bool GetFont(const xml::Element *parent, const QString &name, TFont &font);
bool GetLine(const xml::Element *parent, const QString &name, TLineSettings &line);

// An enumeration by ordinal; an ordinal outside 0..count-1 keeps the value and counts as bad.
bool GetEnumOrdinal(const xml::Element *parent, const QString &name, int &ordinal, int count);
template <typename E> bool GetEnum(const xml::Element *parent, const QString &name, E &value, int count)
{
  int ordinal = int(value);
  if (!GetEnumOrdinal(parent, name, ordinal, count))
    return false;
  value = E(ordinal);
  return true;
}

// Attributes of the element itself -------------------------------------------------------------------
void PutAttrBool(xml::Element *element, const QString &name, bool value);
void PutAttrInt(xml::Element *element, const QString &name, long long value);
void PutAttrFloat(xml::Element *element, const QString &name, double value);

bool GetAttrBool(const xml::Element *element, const QString &name, bool &value);
bool GetAttrInt(const xml::Element *element, const QString &name, int &value);
bool GetAttrFloat(const xml::Element *element, const QString &name, double &value);
bool GetAttrEnumOrdinal(const xml::Element *element, const QString &name, int &ordinal, int count);
template <typename E> bool GetAttrEnum(const xml::Element *element, const QString &name, E &value, int count)
{
  int ordinal = int(value);
  if (!GetAttrEnumOrdinal(element, name, ordinal, count))
    return false;
  value = E(ordinal);
  return true;
}

} // namespace cfgvalues
