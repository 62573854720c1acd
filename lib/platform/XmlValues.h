#pragma once
// Typed attribute access with the suite's text conventions: an absent attribute leaves the target
// as it is; integers that are not integers read -1; unreadable reals read 0 (or NaN where a
// caller asks); booleans are written "-1"/"0".
#include "NumberText.h"
#include "XmlDom.h"

#include <cmath>

namespace xmlv
{

inline bool readInt(const xml::Element *e, QStringView name, int &target)
{
  const xml::Attribute *a = e ? e->findAttribute(name) : nullptr;
  if (a)
    target = numtext::readInt(a->valueView());
  return a != nullptr;
}

// An empty or unreadable text reads as `fallback` (0 by the file conventions).
inline bool readFloat(const xml::Element *e, QStringView name, double &target, double fallback = 0.0)
{
  const xml::Attribute *a = e ? e->findAttribute(name) : nullptr;
  if (a)
    target = numtext::readFloat(a->valueView(), fallback);
  return a != nullptr;
}

// For values whose missing form is an empty text: empty or unreadable reads as NaN.
inline bool readOptionalFloat(const xml::Element *e, QStringView name, double &target)
{
  return readFloat(e, name, target, std::nan(""));
}

inline bool readBool(const xml::Element *e, QStringView name, bool &target)
{
  const xml::Attribute *a = e ? e->findAttribute(name) : nullptr;
  if (a)
    target = numtext::readBool(a->valueView());
  return a != nullptr;
}

inline bool readText(const xml::Element *e, QStringView name, QString &target)
{
  const xml::Attribute *a = e ? e->findAttribute(name) : nullptr;
  if (a)
    target = a->value();
  return a != nullptr;
}

inline void writeInt(xml::Element *e, const QString &name, long long value)
{
  e->addAttribute(name, numtext::formatInt(value));
}

inline void writeFloat(xml::Element *e, const QString &name, double value)
{
  e->addAttribute(name, numtext::formatFloat(value));
}

inline void writeBool(xml::Element *e, const QString &name, bool value)
{
  e->addAttribute(name, numtext::formatBool(value));
}

inline void writeText(xml::Element *e, const QString &name, const QString &value)
{
  e->addAttribute(name, value);
}

} // namespace xmlv
