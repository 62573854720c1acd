/*
 * Draws hatch patterns by computing strokes in pattern units and letting the painter's transform
 * scale and flip them. DrawHatch sets clip, transform and pen once, then passes each definition
 * line through ParseHatchLine to drawFamily, which derives from the corners of the area which
 * lines and dashes can touch it. RenderHatchPreview takes the same path on a fresh image.
 */
#include "HatchPattern.h"

#include <QLineF>
#include <QPainter>
#include <QPen>

#include <cmath>

bool ParseHatchLine(const QString &text, THatchLine &line)
{
  const QStringList items = text.split(QLatin1Char(','));
  if (items.size() != 7)
    return false;
  // All seven numbers are collected before the output is touched, so a rejected text leaves line
  // as it was. Infinite and NaN values are refused because the stroke ranges are computed from
  // them.
  double values[7];
  for (int i = 0; i < 7; ++i) {
    bool ok = false;
    values[i] = QStringView(items[i]).trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(values[i]))
      return false;
  }
  line = {values[0], values[1], values[2], values[3], values[4], values[5], values[6]};
  return true;
}

namespace
{

// Upper bound of strokes per family: a hostile or mistyped definition must not hang a drawing.
constexpr long kMaxStrokes = 200000;

void drawFamily(QPainter &painter, const QRectF &area, const THatchLine &line)
{
  // Pattern space: area is the clip rectangle in pattern units.
  const double a = line.Angle * M_PI / 180;
  // u runs along the lines and n across them; projecting the corners on n tells which lines are
  // needed, on u how far each must reach.
  const QPointF u(std::cos(a), std::sin(a));
  const QPointF n(-std::sin(a), std::cos(a));
  const QPointF origin(line.X, line.Y);
  const QPointF corners[4] = {area.topLeft(), area.topRight(), area.bottomLeft(), area.bottomRight()};
  auto dot = [](QPointF p, QPointF q) { return p.x() * q.x() + p.y() * q.y(); };

  double sMin = 1e300, sMax = -1e300;
  for (const QPointF &c : corners) {
    const double s = dot(c - origin, n);
    sMin = std::min(sMin, s);
    sMax = std::max(sMax, s);
  }
  long kFirst = 0, kLast = 0;
  if (line.DeltaY != 0) {
    const double k1 = sMin / line.DeltaY, k2 = sMax / line.DeltaY;
    kFirst = long(std::floor(std::min(k1, k2)));
    kLast = long(std::ceil(std::max(k1, k2)));
  }
  const bool continuous = line.Gap == 0;
  const double period = std::abs(line.Dash) + std::abs(line.Gap);
  if (kLast - kFirst > kMaxStrokes || (!continuous && period <= 0))
    return;
  long strokes = 0;
  for (long k = kFirst; k <= kLast; ++k) {
    const QPointF base = origin + u * (k * line.DeltaX) + n * (k * line.DeltaY);
    double tMin = 1e300, tMax = -1e300;
    for (const QPointF &c : corners) {
      const double t = dot(c - base, u);
      tMin = std::min(tMin, t);
      tMax = std::max(tMax, t);
    }
    if (continuous) {
      painter.drawLine(QLineF(base + u * tMin, base + u * tMax));
      continue;
    }
    // Dash 4 and gap -2 make a period of 6; a line reaching from -7 to 10 then gets dashes -2 to
    // 2, five strokes.
    const long mFirst = long(std::floor(tMin / period)), mLast = long(std::ceil(tMax / period));
    // The count runs on over all lines of the family and is checked before this line's dashes are
    // drawn.
    strokes += mLast - mFirst + 1;
    if (strokes > kMaxStrokes)
      return;
    for (long m = mFirst; m <= mLast; ++m) {
      const QPointF start = base + u * (m * period);
      if (line.Dash == 0)
        painter.drawPoint(start);
      else
        painter.drawLine(QLineF(start, start + u * std::abs(line.Dash)));
    }
  }
}

} // namespace

void DrawHatch(QPainter &painter, const QRectF &rect, const QStringList &definition, double scale,
               const QColor &color, QPointF anchor)
{
  if (scale <= 0 || rect.isEmpty())
    return;
  painter.save();
  // The clip is set before the transform changes, because rect is in the caller's coordinates.
  painter.setClipRect(rect, Qt::IntersectClip);
  // Pattern units with the y axis up, origin at the anchor.
  painter.translate(anchor);
  // Scaling after the translation leaves the anchor unscaled: with scale 2 and anchor (0, 120),
  // pattern point (10, 5) lands at (20, 110).
  painter.scale(scale, -scale);
  QPen pen(color);
  pen.setWidthF(0); // cosmetic: one device pixel whatever the scale
  pen.setCapStyle(Qt::FlatCap);
  painter.setPen(pen);
  const QRectF area = painter.transform().inverted().mapRect(rect);
  for (const QString &text : definition) {
    THatchLine line;
    if (ParseHatchLine(text, line))
      drawFamily(painter, area, line);
  }
  painter.restore();
}

QImage RenderHatchPreview(const QStringList &definition, int width, int height, double scale)
{
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  DrawHatch(painter, QRectF(0, 0, width, height), definition, scale, Qt::black, QPointF(0, height));
  painter.end();
  return image;
}
