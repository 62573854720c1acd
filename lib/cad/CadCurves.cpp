/*
 * Flattens ellipses and splines into runs of points, and builds the marker path drawn for a point,
 * using x and y only. curveOf picks the sampler by entity type and gives an empty polygon for
 * other types. Sampling density is fixed by angle or span, not by zoom; only pointSymbol takes a
 * pixel size. No state is kept between calls.
 */
#include "CadCurves.h"

#include <QtMath>

#include <cmath>

namespace cad
{

namespace
{

QPolygonF ellipseCourse(const Entity &e)
{
  QPolygonF out;
  if (e.points.size() < 2)
    return out;
  const QPointF c(e.points[0].x, e.points[0].y);
  const QPointF major = QPointF(e.points[1].x, e.points[1].y) - c;
  // The major axis vector turned 90 degrees counter-clockwise and scaled by the ratio, so t runs
  // from the major axis towards the minor.
  const QPointF minor = QPointF(-major.y(), major.x()) * e.more().ratio;
  // An end not above the start wraps once: 270 to 90 becomes 270 to 450, and equal angles give the
  // full ellipse.
  double start = e.more().startAngle, end = e.more().endAngle;
  if (end <= start)
    end += 360;
  if (end - start > 360)
    end = start + 360;
  // At most 3 degrees a step, so a 90 degree arc takes 30 steps; short arcs still get 8.
  const int steps = std::max(8, int(std::ceil((end - start) / 3)));
  for (int i = 0; i <= steps; ++i) {
    const double t = qDegreesToRadians(start + (end - start) * i / steps);
    out << c + major * std::cos(t) + minor * std::sin(t);
  }
  return out;
}

// A curve through every point (centripetal in spirit, uniform here): each span a cubic whose tangents
// at its ends point from the neighbour before to the neighbour after.
QPolygonF splineCourse(const Entity &e)
{
  QPolygonF out;
  const size_t n = e.points.size();
  if (n == 0)
    return out;
  // Clamping repeats the first and last points as the missing neighbours of the end spans.
  auto at = [&](long long i) {
    const size_t k = size_t(std::clamp<long long>(i, 0, (long long)n - 1));
    return QPointF(e.points[k].x, e.points[k].y);
  };
  out << at(0);
  constexpr int Steps = 16;
  for (long long i = 0; i + 1 < (long long)n; ++i) {
    const QPointF p0 = at(i - 1), p1 = at(i), p2 = at(i + 1), p3 = at(i + 2);
    // Starts at 1 because the span's first point is already in the output; 3 points give 1 + 2 *
    // 16 = 33.
    for (int s = 1; s <= Steps; ++s) {
      const double t = double(s) / Steps, t2 = t * t, t3 = t2 * t;
      out << 0.5 * ((2 * p1) + (-p0 + p2) * t + (2 * p0 - 5 * p1 + 4 * p2 - p3) * t2 +
                    (-p0 + 3 * p1 - 3 * p2 + p3) * t3);
    }
  }
  return out;
}

} // namespace

QPolygonF curveOf(const Entity &e)
{
  if (e.type == TypeEllipse)
    return ellipseCourse(e);
  if (e.type == TypeSpline)
    return splineCourse(e);
  return {};
}

QPainterPath pointSymbol(const Drawing &d, const QPointF &at, double pixel)
{
  QPainterPath path;
  const double size = d.pointSize > 0 ? d.pointSize : 5 * pixel, h = size / 2;
  // The low three bits choose the figure, and 32 and 64 add a circle and a square: 34 is a plus
  // inside a circle.
  switch (d.pointMode & 7) {
  case 2:
    path.moveTo(at - QPointF(h, 0));
    path.lineTo(at + QPointF(h, 0));
    path.moveTo(at - QPointF(0, h));
    path.lineTo(at + QPointF(0, h));
    break;
  case 3:
    path.moveTo(at - QPointF(h, h));
    path.lineTo(at + QPointF(h, h));
    path.moveTo(at + QPointF(-h, h));
    path.lineTo(at + QPointF(h, -h));
    break;
  case 4:
    path.moveTo(at);
    path.lineTo(at + QPointF(0, h));
    break;
  case 0:
    path.addEllipse(at, pixel, pixel);
    break;
  default:
    break;
  }
  if (d.pointMode & 32)
    path.addEllipse(at, h, h);
  if (d.pointMode & 64)
    path.addRect(QRectF(at - QPointF(h, h), at + QPointF(h, h)));
  return path;
}

} // namespace cad
