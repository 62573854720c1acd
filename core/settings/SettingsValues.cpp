/*
 * Converts settings values between typed variables and the text of XML child elements or
 * attributes. Writers format a value and store it as a new child or an attribute; they dereference
 * the element they are given, so it must not be null. Readers first look the child or attribute
 * up, where a null element counts as absent, then pass its text to a shared converter, so both
 * forms follow the same rules. Converters report unusable text through a per-thread counter, not
 * through the return value, so a caller resets it before reading a section and checks it
 * afterwards on the same thread.
 */
#include "SettingsValues.h"

#include "NumberText.h"
#include "XmlDom.h"

#include <cmath>
#include <optional>

namespace cfgvalues
{

namespace
{

thread_local int t_badValues = 0;

const xml::Element *Child(const xml::Element *parent, const QString &name)
{
  return parent ? parent->findChild(name) : nullptr;
}

// Keeps an absent attribute (no value) apart from one that is present but empty, which still goes
// on to conversion.
std::optional<QString> AttrText(const xml::Element *element, const QString &name)
{
  const xml::Attribute *a = element ? element->findAttribute(name) : nullptr;
  if (!a)
    return std::nullopt;
  return a->value();
}

// Numbers are tried first and any non-zero one is true, so "2" and "-1" both read as true.
// Otherwise only "True" and "False" in any case are accepted; other text counts as bad and gives
// false.
bool ReadBoolText(const QString &text)
{
  long long number = 0;
  const QString trimmed = text.trimmed();
  if (numtext::tryParseInt(trimmed, number))
    return number != 0;
  if (trimmed.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0)
    return true;
  if (trimmed.compare(QStringLiteral("False"), Qt::CaseInsensitive) != 0)
    CountBadValue();
  return false;
}

int ReadIntText(const QString &text)
{
  long long number = 0;
  // Parsing into 64 bits lets the range check run before narrowing: "3000000000" parses, but
  // exceeds INT_MAX and gives -1 instead of a wrapped number.
  if (numtext::tryParseInt(text.trimmed(), number) && number >= INT_MIN && number <= INT_MAX)
    return int(number);
  CountBadValue();
  return -1;
}

double ReadFloatText(const QString &text)
{
  // Blank text is a legitimate value here, so it returns before the counter is touched.
  if (text.trimmed().isEmpty())
    return 0.0; // NaN is written as an empty text
  double number = 0.0;
  if (numtext::tryParseFloat(text, number))
    return number;
  CountBadValue();
  return 0.0;
}

bool ReadOrdinal(const QString &text, int &ordinal, int count)
{
  const int value = ReadIntText(text);
  // Text that is not a number arrives as -1 and fails this same check. With a count of 3, ordinals
  // 0 to 2 pass; otherwise the caller's ordinal stays untouched.
  if (value < 0 || value >= count) {
    CountBadValue();
    return false;
  }
  ordinal = value;
  return true;
}

} // namespace

void ResetBadValues()
{
  t_badValues = 0;
}

int BadValues()
{
  return t_badValues;
}

void CountBadValue()
{
  ++t_badValues;
}

void PutText(xml::Element *parent, const QString &name, const QString &value)
{
  parent->addChild(name)->setText(value);
}

void PutBool(xml::Element *parent, const QString &name, bool value)
{
  PutText(parent, name, numtext::formatBool(value));
}

// Accepts a wider range than GetInt reads back: a value beyond int would return as -1.
void PutInt(xml::Element *parent, const QString &name, long long value)
{
  PutText(parent, name, numtext::formatInt(value));
}

void PutFloat(xml::Element *parent, const QString &name, double value)
{
  PutText(parent, name, numtext::formatFloat(value));
}

void PutFont(xml::Element *parent, const QString &name, const TFont &font)
{
  SaveFontToXML(parent->addChild(name), &font);
}

void PutLine(xml::Element *parent, const QString &name, const TLineSettings &line)
{
  line.SaveToXML(parent->addChild(name));
}

bool GetText(const xml::Element *parent, const QString &name, QString &value)
{
  const xml::Element *child = Child(parent, name);
  if (!child)
    return false;
  value = child->text();
  return true;
}

bool GetBool(const xml::Element *parent, const QString &name, bool &value)
{
  const xml::Element *child = Child(parent, name);
  if (!child)
    return false;
  value = ReadBoolText(child->text());
  return true;
}

// True means that the child exists, not that its text was valid: "abc" still overwrites value with
// -1 and returns true.
bool GetInt(const xml::Element *parent, const QString &name, int &value)
{
  const xml::Element *child = Child(parent, name);
  if (!child)
    return false;
  value = ReadIntText(child->text());
  return true;
}

bool GetFloat(const xml::Element *parent, const QString &name, double &value)
{
  const xml::Element *child = Child(parent, name);
  if (!child)
    return false;
  value = ReadFloatText(child->text());
  return true;
}

bool GetRoundedInt(const xml::Element *parent, const QString &name, int &value)
{
  double real = 0.0;
  if (!GetFloat(parent, name, real))
    return false;
  // NaN needs its own test because it compares false with any limit. The bound of 1e9 keeps the
  // rounded result within int; beyond it the old value stays.
  if (!std::isfinite(real) || std::fabs(real) > 1e9) {
    CountBadValue();
    return false;
  }
  // Halves round away from zero: 2.5 becomes 3 and -2.5 becomes -3.
  value = int(std::lround(real));
  return true;
}

bool GetFont(const xml::Element *parent, const QString &name, TFont &font)
{
  const xml::Element *child = Child(parent, name);
  if (!child)
    return false;
  LoadFontFromXML(child, &font);
  return true;
}

bool GetLine(const xml::Element *parent, const QString &name, TLineSettings &line)
{
  const xml::Element *child = Child(parent, name);
  if (!child)
    return false;
  line.LoadFromXML(child);
  return true;
}

bool GetEnumOrdinal(const xml::Element *parent, const QString &name, int &ordinal, int count)
{
  const xml::Element *child = Child(parent, name);
  // Unlike the plain readers, this returns false for a bad value as well as for a missing child,
  // so GetEnum never casts an ordinal outside the range.
  return child && ReadOrdinal(child->text(), ordinal, count);
}

void PutAttrBool(xml::Element *element, const QString &name, bool value)
{
  element->setAttribute(name, numtext::formatBool(value));
}

void PutAttrInt(xml::Element *element, const QString &name, long long value)
{
  element->setAttribute(name, numtext::formatInt(value));
}

void PutAttrFloat(xml::Element *element, const QString &name, double value)
{
  element->setAttribute(name, numtext::formatFloat(value));
}

bool GetAttrBool(const xml::Element *element, const QString &name, bool &value)
{
  const std::optional<QString> text = AttrText(element, name);
  if (!text)
    return false;
  value = ReadBoolText(*text);
  return true;
}

bool GetAttrInt(const xml::Element *element, const QString &name, int &value)
{
  const std::optional<QString> text = AttrText(element, name);
  if (!text)
    return false;
  value = ReadIntText(*text);
  return true;
}

bool GetAttrFloat(const xml::Element *element, const QString &name, double &value)
{
  const std::optional<QString> text = AttrText(element, name);
  if (!text)
    return false;
  value = ReadFloatText(*text);
  return true;
}

bool GetAttrEnumOrdinal(const xml::Element *element, const QString &name, int &ordinal, int count)
{
  const std::optional<QString> text = AttrText(element, name);
  return text && ReadOrdinal(*text, ordinal, count);
}

} // namespace cfgvalues
