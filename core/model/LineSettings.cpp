/*
 * Holds the drawing settings of lines and their XML form: one line style, a horizontal line at a
 * value, a list of such lines, and a set of vertical line positions sharing one style. The
 * containers hand the style part to TLineSettings, whose setters raise Changed only on a real
 * difference. Loading starts from the current state, so a missing attribute generally keeps what
 * the object held, while the list of horizontal lines is replaced as a whole. Saving and loading
 * use the same attribute names and must be changed together.
 */
#include "LineSettings.h"

#include "NumberText.h"
#include "XmlDom.h"

#include <algorithm>

namespace
{

void setAttr(xml::Element *e, const char *name, const QString &value)
{
  e->setAttribute(QString::fromLatin1(name), value);
}

const xml::Attribute *attr(const xml::Element *e, const char *name)
{
  return e->findAttribute(QString::fromLatin1(name));
}

} // namespace

// TLineSettings ------------------------------------------------------------------------------------

TLineSettings::TLineSettings(TColor color, bool visible, TPenStyle style, double width)
    : m_visible(visible), m_width(width), m_color(color), m_style(style)
{
}

// Changed is only ever raised here and in the other setters, not lowered, so setting the old value
// back leaves it raised.
void TLineSettings::SetVisible(bool visible)
{
  if (visible != m_visible) {
    m_visible = visible;
    Changed = true;
  }
}

void TLineSettings::SetWidth(double width)
{
  if (width != m_width) {
    m_width = width;
    Changed = true;
  }
}

void TLineSettings::SetColor(TColor color)
{
  if (color != m_color) {
    m_color = color;
    Changed = true;
  }
}

void TLineSettings::SetStyle(TPenStyle style)
{
  if (style != m_style) {
    m_style = style;
    Changed = true;
  }
}

void TLineSettings::Assign(const TLineSettings *source)
{
  if (!source)
    return;
  // Going through the setters raises Changed only if some value differs. The source's own Changed
  // flag is not copied.
  SetVisible(source->m_visible);
  SetWidth(source->m_width);
  SetColor(source->m_color);
  SetStyle(source->m_style);
}

bool TLineSettings::SaveToXML(xml::Element *element) const
{
  if (!element)
    return false;
  setAttr(element, "LineVisible", numtext::formatBool(m_visible));
  setAttr(element, "LineColor", numtext::formatInt(m_color));
  setAttr(element, "LineWidth", numtext::formatFloat(m_width));
  setAttr(element, "LineStyle", numtext::formatInt(m_style));
  return true;
}

bool TLineSettings::LoadFromXML(const xml::Element *element)
{
  if (!element)
    return false;
  // Values are stored directly and not through the setters, so loading does not raise Changed.
  if (const xml::Attribute *a = attr(element, "LineVisible"))
    m_visible = numtext::readBool(a->valueView(), m_visible);
  if (const xml::Attribute *a = attr(element, "LineColor"))
    m_color = numtext::readInt(a->valueView());
  if (const xml::Attribute *a = attr(element, "LineWidth"))
    m_width = numtext::readFloat(a->valueView());
  if (const xml::Attribute *a = attr(element, "LineStyle")) {
    const int style = numtext::readInt(a->valueView());
    // The number is checked before the cast, so a style outside psSolid to psAlternate leaves the
    // current one in place.
    if (style >= psSolid && style <= psAlternate)
      m_style = TPenStyle(style);
  }
  return true;
}

// TLiniaPozioma ------------------------------------------------------------------------------------

void TLiniaPozioma::Assign(const TLiniaPozioma *source)
{
  if (!source)
    return;
  Value = source->Value;
  // Line notes a difference in its own Changed flag, while Value and Added are copied without any.
  Line.Assign(&source->Line);
  Added = source->Added;
}

bool TLiniaPozioma::SaveToXML(xml::Element *element) const
{
  if (!element)
    return false;
  // The style goes into a child element, leaving only Value and Added as attributes of the line's
  // own element.
  Line.SaveToXML(element->addChild(QStringLiteral("Line")));
  setAttr(element, "Value", numtext::formatFloat(Value));
  setAttr(element, "Added", numtext::formatBool(Added));
  return true;
}

bool TLiniaPozioma::LoadFromXML(const xml::Element *element)
{
  if (!element)
    return false;
  if (const xml::Element *line = element->findChild(u"Line"))
    Line.LoadFromXML(line);
  if (const xml::Attribute *a = attr(element, "Value"))
    Value = numtext::readFloat(a->valueView());
  if (const xml::Attribute *a = attr(element, "Added"))
    Added = numtext::readBool(a->valueView(), Added);
  return true;
}

// TLiniePoziome ------------------------------------------------------------------------------------

TLiniaPozioma *TLiniePoziome::Get(int index) const
{
  return index >= 0 && index < Count() ? m_lines[size_t(index)].get() : nullptr;
}

// Takes ownership and returns the new line's index. Depths are not compared here; AddNew does
// that.
int TLiniePoziome::Add(std::unique_ptr<TLiniaPozioma> line)
{
  m_lines.push_back(std::move(line));
  return Count() - 1;
}

TLiniaPozioma *TLiniePoziome::GetByDepth(double depth) const
{
  for (const auto &line : m_lines)
    if (numtext::sameValue(line->Value, depth))
      return line.get();
  return nullptr;
}

TLiniaPozioma *TLiniePoziome::AddNew(double depth)
{
  if (TLiniaPozioma *existing = GetByDepth(depth))
    return existing;
  auto line = std::make_unique<TLiniaPozioma>();
  line->Value = depth;
  // The plain pointer must be taken before the move empties the unique_ptr. It stays valid as the
  // list grows, because the vector moves only the owning pointers and not the lines.
  TLiniaPozioma *added = line.get();
  Add(std::move(line));
  return added;
}

bool TLiniePoziome::SaveToXML(xml::Element *element) const
{
  if (!element)
    return false;
  for (const auto &line : m_lines)
    line->SaveToXML(element->addChild(QStringLiteral("HorizontalLine")));
  return true;
}

bool TLiniePoziome::LoadFromXML(const xml::Element *element)
{
  if (!element)
    return false;
  // Clearing destroys the old lines, so pointers obtained earlier from Get, GetByDepth or AddNew
  // no longer hold after a load. A null element returns before this and keeps the list.
  m_lines.clear();
  for (const xml::Element *child : element->children(u"HorizontalLine")) {
    auto line = std::make_unique<TLiniaPozioma>();
    line->LoadFromXML(child);
    m_lines.push_back(std::move(line));
  }
  return true;
}

// TLiniePionowe ------------------------------------------------------------------------------------

void TLiniePionowe::Assign(const TLiniePionowe *source)
{
  if (!source)
    return;
  Values = source->Values;
  Line.Assign(&source->Line);
}

bool TLiniePionowe::SaveToXML(xml::Element *element) const
{
  if (!element)
    return false;
  // The shared style is written onto the same element as the values, not into a child as
  // TLiniaPozioma does, and LoadFromXML reads it back from there.
  Line.SaveToXML(element);
  setAttr(element, "ValuesCount", numtext::formatInt(qint64(Values.size())));
  // The spelling of this key is part of the file format and must match the one in LoadFromXML.
  for (size_t i = 0; i < Values.size(); ++i)
    element->setAttribute(QStringLiteral("VericalLineValue%1").arg(i), numtext::formatFloat(Values[i]));
  return true;
}

bool TLiniePionowe::LoadFromXML(const xml::Element *element)
{
  if (!element)
    return false;
  Line.LoadFromXML(element);
  int count = 0;
  if (const xml::Attribute *a = attr(element, "ValuesCount"))
    count = numtext::readInt(a->valueView(), 0);
  // A negative count would turn into an enormous size in the size_t cast below.
  if (count < 0)
    count = 0;
  // A damaged count must not make us reserve memory for billions of lines: beyond any plausible
  // number, only values the element can actually carry are kept.
  if (count > 65536)
    count = int(std::min<qsizetype>(count, qsizetype(element->attributes().size())));
  // Every position starts at 0.0, so a gap keeps its place: with a count of 3 and only values 0
  // and 2 present, the middle one is 0.0 and the last keeps index 2.
  Values.assign(size_t(count), 0.0);
  for (int i = 0; i < count; ++i)
    if (const xml::Attribute *a = element->findAttribute(QStringLiteral("VericalLineValue%1").arg(i)))
      Values[size_t(i)] = numtext::readFloat(a->valueView());
  return true;
}
