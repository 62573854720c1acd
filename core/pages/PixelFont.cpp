/*
 * Turns font settings and pen styles into their Qt counterparts, with font sizes fixed in pixels.
 */
#include "PixelFont.h"

#include <algorithm>
#include <cmath>

QFont PixelFont(const QString &family, double points, int dpiY, bool bold)
{
  QFont font(family);
  // 10 points at 300 dpi give 41.67, rounded to 42 pixels; at least 1, because Qt rejects a pixel
  // size of 0.
  font.setPixelSize(std::max(1, int(std::lround(points * dpiY / 72.0))));
  font.setBold(bold);
  return font;
}

QFont PixelFont(const TFont &font, int dpiY)
{
  QFont result = PixelFont(font.Name, font.Size, dpiY, font.Bold);
  result.setItalic(font.Italic);
  result.setUnderline(font.Underline);
  return result;
}

Qt::PenStyle QtPenStyle(TPenStyle style)
{
  switch (style) {
  case psDash:
    return Qt::DashLine;
  case psDot:
    return Qt::DotLine;
  case psDashDot:
    return Qt::DashDotLine;
  case psDashDotDot:
    return Qt::DashDotDotLine;
  case psClear:
    return Qt::NoPen;
  default:
    return Qt::SolidLine;
  }
}
