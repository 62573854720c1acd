/*
 * Converts the stored font settings to Qt's font and colour objects, and writes them to or reads
 * them from the attributes of an XML element. Saving and loading share the attribute names, so a
 * name has to change in both.
 */
#include "FontElement.h"

#include "NumberText.h"
#include "XmlDom.h"

QFont TFont::ToQFont() const
{
  QFont font(Name);
  // Qt accepts only point sizes above 0, so zero and negative sizes become 1.
  font.setPointSize(Size > 0 ? Size : 1);
  font.setBold(Bold);
  font.setItalic(Italic);
  font.setUnderline(Underline);
  font.setStrikeOut(StrikeOut);
  return font;
}

QColor ColorToQColor(TColor color)
{
  // Red sits in the lowest byte: 33023 is 255 + 128 * 256 and gives red 255, green 128, blue 0.
  // Bits above the third byte are dropped, and the result is opaque.
  const auto c = std::uint32_t(color);
  return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

QColor TFont::ToQColor() const
{
  return ColorToQColor(Color);
}

void SaveFontToXML(xml::Element *element, const TFont *font)
{
  if (!element || !font)
    return;
  element->addAttribute(QStringLiteral("Name"), font->Name);
  element->addAttribute(QStringLiteral("Size"), numtext::formatInt(font->Size));
  element->addAttribute(QStringLiteral("Color"), numtext::formatInt(font->Color));
  element->addAttribute(QStringLiteral("Bold"), numtext::formatBool(font->Bold));
  element->addAttribute(QStringLiteral("Italic"), numtext::formatBool(font->Italic));
  element->addAttribute(QStringLiteral("UnderLine"), numtext::formatBool(font->Underline));
}

void LoadFontFromXML(const xml::Element *element, TFont *font)
{
  if (!element || !font)
    return;
  // An absent attribute keeps the font's present value, so defaults can be set before loading.
  if (const auto *a = element->findAttribute(u"Name"))
    font->Name = a->value();
  if (const auto *a = element->findAttribute(u"Size"))
    font->Size = numtext::readInt(a->valueView());
  if (const auto *a = element->findAttribute(u"Color"))
    font->Color = numtext::readInt(a->valueView());
  // A style attribute that is present sets the style either way: taking only "true" would turn a
  // style the user switched off back on at every start.
  const auto readStyle = [element](QStringView name, bool &style) {
    if (const auto *a = element->findAttribute(name))
      style = numtext::readBool(a->valueView());
  };
  readStyle(u"Bold", font->Bold);
  readStyle(u"Italic", font->Italic);
  readStyle(u"UnderLine", font->Underline);
}
