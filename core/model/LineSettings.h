#pragma once
// Line styles and the reference lines drawn across the graphs: horizontal lines at a depth (carried
// by a test) and vertical lines at channel values (carried by a channel definition).
#include <cstdint>
#include <memory>
#include <vector>

namespace xml
{
class Element;
}

// Windows RGB value as an integer: red + 256 * green + 65536 * blue.
using TColor = std::int32_t;

// Stored in files as the ordinal.
enum TPenStyle {
  psSolid = 0,
  psDash,
  psDot,
  psDashDot,
  psDashDotDot,
  psClear,
  psInsideFrame,
  psUserStyle,
  psAlternate,
};

class TLineSettings
{
public:
  TLineSettings() = default;
  TLineSettings(TColor color, bool visible, TPenStyle style, double width);
  TLineSettings(TColor color, bool visible, double width) : TLineSettings(color, visible, psSolid, width) {}

  bool Visible() const { return m_visible; }
  double Width() const { return m_width; }
  TColor Color() const { return m_color; }
  TPenStyle Style() const { return m_style; }

  // Setters mark the style Changed only when the value really differs.
  void SetVisible(bool visible);
  void SetWidth(double width);
  void SetColor(TColor color);
  void SetStyle(TPenStyle style);

  // Copies through the setters, so Changed tells whether anything differed.
  void Assign(const TLineSettings *source);

  // Attributes "LineVisible", "LineColor", "LineWidth", "LineStyle" of the element itself.
  bool SaveToXML(xml::Element *element) const;
  // Reads the attributes present without touching Changed; a pen style outside the enumeration
  // keeps the current one.
  bool LoadFromXML(const xml::Element *element);

  bool Changed = false;

private:
  bool m_visible = true;
  double m_width = 0.2;
  TColor m_color = 0;
  TPenStyle m_style = psSolid;
};

// A horizontal line across the graphs at a depth.
class TLiniaPozioma
{
public:
  TLiniaPozioma() = default;

  void Assign(const TLiniaPozioma *source);
  // Child "Line" with the style, then "Value" and "Added" on the element.
  bool SaveToXML(xml::Element *element) const;
  bool LoadFromXML(const xml::Element *element);

  TLineSettings Line{0, true, psSolid, 0.1};
  double Value = 0.0; // depth
  bool Added = false; // added by the user
};

class TLiniePoziome
{
public:
  int Count() const { return int(m_lines.size()); }
  TLiniaPozioma *Get(int index) const;
  int Add(std::unique_ptr<TLiniaPozioma> line);
  void Clear() { m_lines.clear(); }

  // First line at that depth (reals compared with the model's tolerance); nullptr when none.
  TLiniaPozioma *GetByDepth(double depth) const;
  // The existing line at that depth, or a new one appended.
  TLiniaPozioma *AddNew(double depth);

  // One child "HorizontalLine" per line.
  bool SaveToXML(xml::Element *element) const;
  // Replaces the list with the "HorizontalLine" children.
  bool LoadFromXML(const xml::Element *element);

private:
  std::vector<std::unique_ptr<TLiniaPozioma>> m_lines;
};

// The vertical reference lines of one channel's graph, at channel values (base units).
class TLiniePionowe
{
public:
  void Assign(const TLiniePionowe *source);
  // Line attributes, "ValuesCount", then "VericalLineValue0", "VericalLineValue1", ...
  bool SaveToXML(xml::Element *element) const;
  bool LoadFromXML(const xml::Element *element);

  TLineSettings Line{0, true, psSolid, 0.1};
  std::vector<double> Values;
};
