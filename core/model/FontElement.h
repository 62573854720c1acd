#pragma once
// The font of the display settings and its element form, shared by every settings record that
// stores a font. Colours are kept as stored in the files (red + 256 * green + 65536 * blue).
#include "LineSettings.h" // TColor

#include <QColor>
#include <QFont>
#include <QString>

namespace xml
{
class Element;
}

// A stored colour (red + 256 * green + 65536 * blue) for drawing.
QColor ColorToQColor(TColor color);

class TFont
{
public:
  TFont() = default;
  TFont(const QString &name, int size, TColor color, bool bold = false, bool italic = false,
        bool underline = false)
      : Name(name), Size(size), Color(color), Bold(bold), Italic(italic), Underline(underline)
  {
  }

  QString Name = QStringLiteral("Tahoma");
  int Size = 8; // points
  TColor Color = 0;
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool StrikeOut = false;

  void Assign(const TFont &source) { *this = source; }
  friend bool operator==(const TFont &, const TFont &) = default;

  // For drawing.
  QFont ToQFont() const;
  QColor ToQColor() const;
};

// Attributes "Name", "Size", "Color", "Bold", "Italic", "UnderLine"; nothing when either is null.
void SaveFontToXML(xml::Element *element, const TFont *font);
// Name, size and colour from the attributes present; a style attribute can only add its style, so
// a false or absent one leaves the font as it was. Nothing when either is null.
void LoadFontFromXML(const xml::Element *element, TFont *font);
