#include "CadCommands.h"

#include "CadTools.h"
#include "CadView.h"

#include <QTransform>
#include <QtMath>

#include <cmath>

namespace cad
{

namespace
{

const std::vector<CommandRecipe> &recipes()
{
  static const std::vector<CommandRecipe> all = [] {
    std::vector<CommandRecipe> r;
    addDrawRecipes(r);
    addModifyRecipes(r);
    addDimensionRecipes(r);
    addSelectRecipes(r);
    addBlockRecipes(r);
    addToolRecipes(r);
    addAttributeRecipes(r);
    addImageRecipes(r);
    addXrefRecipes(r);
    return r;
  }();
  return all;
}

} // namespace

Entity *CommandContext::pickedAt(const QPointF &p) const
{
  return view ? view->entityAtPixel(view->mapFromScene(p)) : nullptr;
}

Entity *CommandContext::make(int type, const std::function<void(Entity &)> &fill) const
{
  Entity *e = drawing.addEntity(type);
  fill(*e);
  drawing.notify(Change::Changed, e);
  applyCurrentProperties(hDwg, int(e->handle));
  return e;
}

const CommandRecipe *commandRecipe(int code)
{
  for (const CommandRecipe &r : recipes())
    if (r.code == code)
      return &r;
  return nullptr;
}

QList<int> recipeCodes()
{
  QList<int> codes;
  for (const CommandRecipe &r : recipes())
    codes.append(r.code);
  return codes;
}

QList<int> draftingCodes()
{
  // The recipes, the plan view (the drawing's own), the dialogs (Properties, Layer, Color,
  // Layers order, Linetype, Lineweight, Text style, Point style, Multiline style, Page, Select Page,
  // Blocks, Grid, Polar tracking, the attribute and image managers, Drafting aids, Make raster,
  // Convert coordinates, the Xref manager), the Shapefile import and the drawing's information.
  return recipeCodes() + QList<int>{125, 131, 255, 256, 306, 322, 425, 426, 801, 802, 803, 804,
                                    805, 806, 808, 809, 810, 811, 941, 942, 955, 956, 962};
}

double angleOf(const QPointF &from, const QPointF &to)
{
  return qRadiansToDegrees(std::atan2(to.y() - from.y(), to.x() - from.x()));
}

QPointF polar(const QPointF &c, double radius, double degrees)
{
  const double a = qDegreesToRadians(degrees);
  return c + QPointF(std::cos(a), std::sin(a)) * radius;
}

bool circleThrough(const QPointF &a, const QPointF &b, const QPointF &c, QPointF &centre, double &radius)
{
  const double d = 2 * (a.x() * (b.y() - c.y()) + b.x() * (c.y() - a.y()) + c.x() * (a.y() - b.y()));
  const double scale = std::max({std::abs(a.x()), std::abs(a.y()), std::abs(b.x()), std::abs(b.y()),
                                 std::abs(c.x()), std::abs(c.y()), 1.0});
  if (std::abs(d) <= 1e-12 * scale * scale)
    return false;
  const double a2 = a.x() * a.x() + a.y() * a.y(), b2 = b.x() * b.x() + b.y() * b.y(),
               c2 = c.x() * c.x() + c.y() * c.y();
  centre = QPointF((a2 * (b.y() - c.y()) + b2 * (c.y() - a.y()) + c2 * (a.y() - b.y())) / d,
                   (a2 * (c.x() - b.x()) + b2 * (a.x() - c.x()) + c2 * (b.x() - a.x())) / d);
  radius = std::hypot(a.x() - centre.x(), a.y() - centre.y());
  return radius > 0;
}

void transformEntity(Entity &e, const QTransform &m)
{
  const double det = m.m11() * m.m22() - m.m12() * m.m21();
  const double k = std::sqrt(std::abs(det));
  const bool mirrored = det < 0;
  // The direction the x axis is mapped to; a reflection turns every other direction a into turn - a.
  const double turn = qRadiansToDegrees(std::atan2(m.m12(), m.m11()));
  const auto mapAngle = [&](double a) { return mirrored ? turn - a : turn + a; };
  const auto mapPoint = [&](Vertex &v) {
    const QPointF p = m.map(QPointF(v.x, v.y));
    v.x = p.x();
    v.y = p.y();
  };
  for (size_t i = 0; i < e.points.size(); ++i) {
    if (e.type == TypeRay && i == 1) {
      // A ray's second point is a direction, which only turns.
      const QPointF d(m.m11() * e.points[1].x + m.m21() * e.points[1].y,
                      m.m12() * e.points[1].x + m.m22() * e.points[1].y);
      e.points[1].x = d.x();
      e.points[1].y = d.y();
    } else {
      mapPoint(e.points[i]);
    }
  }
  if (e.hasMore()) {
    Entity::More &more = e.editMore();
    for (auto &path : more.paths)
      for (Vertex &v : path)
        mapPoint(v);
    for (auto &w : more.widths)
      w = {w[0] * k, w[1] * k};
    more.radius *= k;
  }
  switch (e.type) {
  case TypeArc:
  case TypeEllipse:
    if (mirrored) {
      // An arc runs counter-clockwise; its mirror image runs between the mirrored ends the other way.
      const double start = e.more().startAngle, end = e.more().endAngle;
      if (e.type == TypeArc) {
        e.editMore().startAngle = mapAngle(end);
        e.editMore().endAngle = mapAngle(start);
      } else {
        e.editMore().startAngle = -end;
        e.editMore().endAngle = -start;
      }
    } else if (e.type == TypeArc) {
      e.editMore().startAngle = mapAngle(e.more().startAngle);
      e.editMore().endAngle = mapAngle(e.more().endAngle);
    }
    break;
  case TypeText:
  case TypeMText:
    // Texts stay readable: a mirror moves them and keeps their direction.
    e.height *= k;
    e.width *= k;
    if (!mirrored)
      e.angle = mapAngle(e.angle);
    break;
  case TypeRect:
  case TypeImage:
    e.width *= k;
    e.height *= k;
    e.angle = mapAngle(e.angle);
    break;
  case TypeInsert:
  case TypeHatch:
    e.scale *= k;
    e.angle = mapAngle(e.angle);
    break;
  }
}

QString checkPositive(const CommandInput &in, const QString &what)
{
  return in.value > 0 && std::isfinite(in.value) ? QString()
                                                 : QStringLiteral("%1 must be above zero.").arg(what);
}

QString checkNonZero(const CommandInput &in, const QString &what)
{
  return in.value != 0 && std::isfinite(in.value) ? QString()
                                                  : QStringLiteral("%1 must not be zero.").arg(what);
}

} // namespace cad
