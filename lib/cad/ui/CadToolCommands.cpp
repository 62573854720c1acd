// The measuring tools that read the drawing: the area of the closed outline around a point, and the
// distance along a polyline from its start to a picked point; and the calibration of a raster image
// by two of its points whose true places are known.
#include "CadCommands.h"

#include "CadEdit.h"

#include "CadCurves.h"
#include "CadEngine.h"

#include <QPolygonF>
#include <QTransform>

#include <cmath>

namespace cad
{

namespace
{

// The closed outline of a polyline, rectangle, circle or whole ellipse; empty for other kinds.
QPolygonF outline(const Entity &e)
{
  QPolygonF out;
  if (e.points.empty())
    return out;
  const QPointF c(e.points[0].x, e.points[0].y);
  switch (e.type) {
  case TypePolyline:
    if (e.closed)
      for (const Vertex &v : e.points)
        out << QPointF(v.x, v.y);
    break;
  case TypeRect: {
    QTransform m;
    m.translate(c.x(), c.y());
    m.rotate(e.angle);
    out = m.map(QPolygonF(QRectF(-e.width / 2, -e.height / 2, e.width, e.height)));
    break;
  }
  case TypeCircle:
    for (int i = 0; i < 360; ++i)
      out << polar(c, e.more().radius, i);
    break;
  case TypeEllipse:
    if (std::fmod(std::abs(e.more().endAngle - e.more().startAngle), 360.0) == 0)
      out = curveOf(e);
    break;
  }
  return out;
}

double areaOf(const Entity &e, const QPolygonF &p)
{
  if (e.type == TypeCircle)
    return M_PI * e.more().radius * e.more().radius;
  if (e.type == TypeEllipse && e.points.size() >= 2) {
    const double a = std::hypot(e.points[1].x - e.points[0].x, e.points[1].y - e.points[0].y);
    return M_PI * a * a * e.more().ratio;
  }
  double twice = 0;
  for (qsizetype i = 0; i < p.size(); ++i) {
    const QPointF &u = p[i], &v = p[(i + 1) % p.size()];
    twice += u.x() * v.y() - v.x() * u.y();
  }
  return std::abs(twice) / 2;
}

QString areaAround(const CommandContext &c)
{
  const QPointF at = c.inputs[0].p;
  double best = HUGE_VAL;
  if (const Block *m = c.drawing.model())
    for (const Entity *e : m->entities) {
      const QPolygonF p = outline(*e);
      if (p.size() >= 3 && p.containsPoint(at, Qt::OddEvenFill))
        best = std::min(best, areaOf(*e, p));
    }
  if (!std::isfinite(best))
    return QStringLiteral("No closed outline lies around that point.");
  raiseArea(c.hDwg, 1, best, best);
  *c.result = QStringLiteral("Area = %1").arg(best, 0, 'f', 4);
  return {};
}

QString alongPolyline(const CommandContext &c)
{
  const Entity *e = c.pickedAt(c.inputs[0].p);
  if (!e || e->type != TypePolyline || e->points.size() < 2)
    return QStringLiteral("Select a polyline.");
  // The nearest point of the polyline to the pick, and the length up to it.
  const QPointF p = c.inputs[0].p;
  double walked = 0, bestGap = HUGE_VAL, bestAlong = 0, total = 0;
  QPointF bestAt;
  const size_t n = e->points.size(), segments = e->closed ? n : n - 1;
  for (size_t i = 0; i < segments; ++i) {
    const QPointF a(e->points[i].x, e->points[i].y), b(e->points[(i + 1) % n].x, e->points[(i + 1) % n].y);
    const QPointF ab = b - a;
    const double len = std::hypot(ab.x(), ab.y());
    const double t = len > 0 ? std::clamp(QPointF::dotProduct(p - a, ab) / (len * len), 0.0, 1.0) : 0;
    const QPointF q = a + ab * t;
    const double gap = std::hypot(p.x() - q.x(), p.y() - q.y());
    if (gap < bestGap) {
      bestGap = gap;
      bestAlong = walked + t * len;
      bestAt = q;
    }
    walked += len;
  }
  total = walked;
  raiseDistance(c.hDwg, 1, total, bestAlong, e->points[0].x, e->points[0].y, 0, bestAt.x(), bestAt.y(), 0);
  *c.result = QStringLiteral("Distance along polyline = %1  Length = %2")
                  .arg(bestAlong, 0, 'f', 4)
                  .arg(total, 0, 'f', 4);
  return {};
}

// Moves, turns and scales the selected image so that its two picked points land on their true
// places: the one similarity (no mirror) that takes the first pair onto the second.
QString calibrate(const CommandContext &c)
{
  const std::vector<Entity *> chosen = selectedEntities(c.drawing);
  if (chosen.size() != 1 || chosen.front()->type != TypeImage)
    return QStringLiteral("Select one raster image to calibrate.");
  const QPointF a = c.inputs[0].p, trueA = c.inputs[1].p, b = c.inputs[2].p, trueB = c.inputs[3].p;
  const QPointF picked = b - a, wanted = trueB - trueA;
  const double pickedLength = std::hypot(picked.x(), picked.y()),
               wantedLength = std::hypot(wanted.x(), wanted.y());
  if (!(pickedLength > 0) || !(wantedLength > 0) || !std::isfinite(wantedLength / pickedLength))
    return QStringLiteral(
        "The two points and their true places must each lie apart; the image is unchanged.");
  const double k = wantedLength / pickedLength;
  const double turn = angleOf(QPointF(), wanted) - angleOf(QPointF(), picked);
  QTransform m;
  m.translate(trueA.x(), trueA.y());
  m.rotate(turn);
  m.scale(k, k);
  m.translate(-a.x(), -a.y());
  changeEntities(c.drawing, chosen, [&m](Entity &e) {
    transformEntity(e, m);
    return true;
  });
  return {};
}

} // namespace

void addToolRecipes(std::vector<CommandRecipe> &r)
{
  r.push_back({963,
               false,
               {CommandStep{Ask::Point, QStringLiteral("Specify an internal point:"), 0, {}}},
               areaAround,
               true});
  r.push_back({964,
               false,
               {CommandStep{Ask::Pick, QStringLiteral("Select a point on a polyline:"), 0, {}}},
               alongPolyline,
               true});
  r.push_back({954,
               true,
               {CommandStep{Ask::Point, QStringLiteral("Specify first point on the image:"), 0, {}},
                CommandStep{Ask::Point, QStringLiteral("Specify its true position:"), 0, {}},
                CommandStep{Ask::Point, QStringLiteral("Specify second point on the image:"), 0, {}},
                CommandStep{Ask::Point, QStringLiteral("Specify its true position:"), 0, {}}},
               calibrate,
               true});
}

} // namespace cad
