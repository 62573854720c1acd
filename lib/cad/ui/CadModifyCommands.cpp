// The modify commands: rotate, scale and mirror the selection, join lines, trim and extend a line.
#include "CadCommands.h"

#include "CadEdit.h"

#include <QTransform>

#include <algorithm>
#include <cmath>

namespace cad
{

namespace
{

// Rotates, scales and mirrors the selection, and joins, trims and extends lines. The first three
// build one matrix from the inputs and pass it to transformEntity. Trim and extend share a path:
// the picked line is checked, its meetings with the edges become parameters along it (0 at its
// first point, 1 at its second), and the chosen parameters are cut into new lines. Join, trim and
// extend hand the old entities and their replacements to replaceEntities in one call, and return
// before it with a message when there is nothing to do.
QPointF pt(const Vertex &v)
{
  return QPointF(v.x, v.y);
}

QString transformSelection(const CommandContext &c, const QTransform &m)
{
  changeEntities(c.drawing, selectedEntities(c.drawing), [&m](Entity &e) {
    transformEntity(e, m);
    return true;
  });
  return {};
}

// Where the line from a to b meets the edges of an entity, as parameters along a to b (0 at a, 1 at
// b, any value beyond).
void crossings(const Entity &edge, const QPointF &a, const QPointF &b, std::vector<double> &out)
{
  const QPointF r = b - a;
  // Solves a + r*t = u + s*w with cross products. For a (0,0), b (10,0) and an edge from (4,-2) to
  // (4,2), den is 40, t is 0.4 and w is 0.5.
  const auto segment = [&](const QPointF &u, const QPointF &v) {
    const QPointF s = v - u;
    const double den = r.x() * s.y() - r.y() * s.x();
    // Parallel or zero-length segments have no single meeting point, and den is a divisor below.
    if (std::abs(den) < 1e-15)
      return;
    const QPointF q = u - a;
    const double t = (q.x() * s.y() - q.y() * s.x()) / den, w = (q.x() * r.y() - q.y() * r.x()) / den;
    // Only w is limited, with a little slack for edges that just touch. t stays free because
    // extend needs meetings beyond the line's ends.
    if (w >= -1e-12 && w <= 1 + 1e-12)
      out.push_back(t);
  };
  const auto &p = edge.points;
  switch (edge.type) {
  case TypeLine:
    if (p.size() >= 2)
      segment(pt(p[0]), pt(p[1]));
    break;
  case TypePolyline:
  case TypeSpline:
    for (size_t i = 0; i + 1 < p.size(); ++i)
      segment(pt(p[i]), pt(p[i + 1]));
    // The closing side is not stored as a repeated vertex, so it is tested separately.
    if (edge.closed && p.size() > 2)
      segment(pt(p.back()), pt(p.front()));
    break;
  case TypeCircle:
  case TypeArc: {
    if (p.empty())
      break;
    const QPointF f = a - pt(p[0]);
    // Coefficients of |f + r*t| = radius, squared. A line from (0,0) to (10,0) and a circle at
    // (5,0) of radius 3 give 100, -100 and 16, hence t = 0.2 and 0.8.
    const double qa = QPointF::dotProduct(r, r), qb = 2 * QPointF::dotProduct(f, r),
                 qc = QPointF::dotProduct(f, f) - edge.more().radius * edge.more().radius;
    const double disc = qb * qb - 4 * qa * qc;
    // A line of no length would divide by zero; a negative discriminant means the line misses the
    // circle.
    if (qa == 0 || disc < 0)
      break;
    for (double sign : {-1.0, 1.0}) {
      const double t = (-qb + sign * std::sqrt(disc)) / (2 * qa);
      if (edge.type == TypeArc) {
        const double ang = angleOf(pt(p[0]), a + r * t);
        // Angles are measured from the start of the arc so that it may pass through 0: from 350 to
        // 10 the span is 20, and a hit at 5 degrees lies 15 into it and counts.
        const double span = std::fmod(edge.more().endAngle - edge.more().startAngle + 720.0, 360.0);
        if (std::fmod(ang - edge.more().startAngle + 720.0, 360.0) > span + 1e-9)
          continue;
      }
      out.push_back(t);
    }
    break;
  }
  default:
    break;
  }
}

// The edges a trim or extend meets: the selection, or every other entity when nothing is selected.
std::vector<double> edgeCrossings(const CommandContext &c, const Entity &line)
{
  std::vector<Entity *> edges = selectedEntities(c.drawing);
  // The fallback applies only to an empty selection. If the picked line is all that is selected,
  // it is skipped below and no edges remain.
  if (edges.empty() && c.drawing.model())
    edges = c.drawing.model()->entities;
  std::vector<double> out;
  for (const Entity *e : edges)
    if (e != &line)
      crossings(*e, pt(line.points[0]), pt(line.points[1]), out);
  return out;
}

// A line returned from here has at least two points, which along, edgeCrossings and lineBetween
// index without checking.
Entity *pickedLine(const CommandContext &c, const QPointF &p)
{
  Entity *e = c.pickedAt(p);
  return e && e->type == TypeLine && e->points.size() >= 2 ? e : nullptr;
}

// The parameter of the pick point along a line.
double along(const Entity &line, const QPointF &p)
{
  const QPointF a = pt(line.points[0]), r = pt(line.points[1]) - a;
  const double len2 = QPointF::dotProduct(r, r);
  // Projects the pick onto the line, so it need not lie exactly on it: (3,1) on a line from (0,0)
  // to (10,0) gives 0.3. A line of no length gives 0.
  return len2 > 0 ? QPointF::dotProduct(p - a, r) / len2 : 0;
}

std::unique_ptr<Entity> lineBetween(const Entity &line, double from, double to)
{
  auto piece = std::make_unique<Entity>();
  copyContent(line, *piece);
  const QPointF a = pt(line.points[0]), r = pt(line.points[1]) - a;
  const QPointF p = a + r * from, q = a + r * to;
  piece->points = {Vertex{p.x(), p.y(), line.points[0].z}, Vertex{q.x(), q.y(), line.points[1].z}};
  return piece;
}

QString trim(const CommandContext &c)
{
  Entity *line = pickedLine(c, c.inputs[0].p);
  if (!line)
    return QStringLiteral("Only a line can be trimmed; pick a line.");
  const double at = along(*line, c.inputs[0].p);
  // Both start outside the line to mean that no crossing was found on that side of the pick.
  double below = -1, above = 2;
  for (double t : edgeCrossings(c, *line)) {
    // An edge that touches an end of the line cuts nothing off, and would leave a piece of no
    // length.
    if (t <= 1e-9 || t >= 1 - 1e-9)
      continue;
    if (t < at)
      below = std::max(below, t);
    else
      above = std::min(above, t);
  }
  if (below < 0 && above > 1)
    return QStringLiteral("The line meets no cutting edge.");
  // The part around the pick is dropped. With crossings at 0.2 and 0.8 and a pick at 0.5, the
  // pieces 0 to 0.2 and 0.8 to 1 remain; with a crossing on one side only, the line is cut back to
  // it.
  std::vector<std::unique_ptr<Entity>> pieces;
  if (below >= 0)
    pieces.push_back(lineBetween(*line, 0, below));
  if (above <= 1)
    pieces.push_back(lineBetween(*line, above, 1));
  replaceEntities(c.drawing, {line}, std::move(pieces));
  return {};
}

QString extend(const CommandContext &c)
{
  Entity *line = pickedLine(c, c.inputs[0].p);
  if (!line)
    return QStringLiteral("Only a line can be extended; pick a line.");
  // The end nearer the pick point moves to the nearest edge beyond it.
  const bool fromEnd = along(*line, c.inputs[0].p) >= 0.5;
  // Infinity stands for no edge found. Picking at 0.8 with crossings at -0.3, 1.2 and 1.5 gives
  // 1.2; picking at 0.2 gives -0.3.
  double best = fromEnd ? HUGE_VAL : -HUGE_VAL;
  for (double t : edgeCrossings(c, *line)) {
    if (fromEnd && t > 1 + 1e-9)
      best = std::min(best, t);
    else if (!fromEnd && t < -1e-9)
      best = std::max(best, t);
  }
  if (!std::isfinite(best))
    return QStringLiteral("The line meets no boundary edge when extended.");
  std::vector<std::unique_ptr<Entity>> pieces;
  pieces.push_back(fromEnd ? lineBetween(*line, 0, best) : lineBetween(*line, best, 1));
  replaceEntities(c.drawing, {line}, std::move(pieces));
  return {};
}

// Joins the selected lines and open polylines that meet end to end into polylines.
QString join(const CommandContext &c)
{
  std::vector<Entity *> parts;
  // Polylines with widths are left out: widths go by position in the vertex list, and joining
  // renumbers the vertices.
  for (Entity *e : selectedEntities(c.drawing))
    if ((e->type == TypeLine || (e->type == TypePolyline && !e->closed)) && e->points.size() >= 2 &&
        e->more().widths.empty())
      parts.push_back(e);
  if (parts.size() < 2)
    return QStringLiteral("Select at least two lines or open polylines to join.");
  // The tolerance grows with the coordinates, as rounding does: 1e-9 near the origin, 0.001 at
  // 1,000,000. Only x and y are compared.
  const auto same = [](const Vertex &u, const Vertex &v) {
    return std::abs(u.x - v.x) <= 1e-9 * std::max(1.0, std::abs(u.x)) &&
           std::abs(u.y - v.y) <= 1e-9 * std::max(1.0, std::abs(u.y));
  };
  std::vector<Vertex> chain = parts.front()->points;
  std::vector<Entity *> used{parts.front()};
  std::vector<Entity *> rest(parts.begin() + 1, parts.end());
  // Each pass adds one part at either end of the chain and starts over, since the new end may meet
  // a part passed over before. It also must stop there, because erase invalidates the iterator.
  for (bool grew = true; grew;) {
    grew = false;
    for (auto it = rest.begin(); it != rest.end(); ++it) {
      std::vector<Vertex> p = (*it)->points;
      // Parts may have been drawn in either direction. When two ends or two starts meet, the copy
      // is turned round so that one of the two cases below fits.
      if (same(chain.back(), p.back()) || same(chain.front(), p.front()))
        std::reverse(p.begin(), p.end());
      // The shared vertex is kept once: A-B and B-C become A-B-C.
      if (same(chain.back(), p.front()))
        chain.insert(chain.end(), p.begin() + 1, p.end());
      else if (same(chain.front(), p.back()))
        chain.insert(chain.begin(), p.begin(), p.end() - 1);
      else
        continue;
      used.push_back(*it);
      rest.erase(it);
      grew = true;
      break;
    }
  }
  if (used.size() < 2)
    return QStringLiteral("The selected objects do not meet end to end.");
  auto joined = std::make_unique<Entity>();
  // The first selected part gives the result its properties; its type and points are then
  // replaced.
  copyContent(*used.front(), *joined);
  joined->type = TypePolyline;
  // A chain that comes back to its start is a closed polyline.
  if (chain.size() > 3 && same(chain.front(), chain.back())) {
    // Closed polylines do not repeat their first vertex: A-B-C-A is stored as A, B, C. A chain of
    // three vertices, out and back, stays open.
    chain.pop_back();
    joined->closed = true;
  }
  joined->points = chain;
  std::vector<std::unique_ptr<Entity>> pieces;
  pieces.push_back(std::move(joined));
  replaceEntities(c.drawing, used, std::move(pieces));
  return {};
}

} // namespace

// The functions read c.inputs by position, in the order of the steps, so reordering a recipe's
// steps means changing its indices too.
void addModifyRecipes(std::vector<CommandRecipe> &r)
{
  r.push_back({314,
               true,
               {CommandStep{Ask::Point, QStringLiteral("Specify base point:"), 0, {}},
                CommandStep{Ask::Angle, QStringLiteral("Specify rotation angle:"), 0, {}}},
               [](const CommandContext &c) {
                 const QPointF base = c.inputs[0].p;
                 QTransform m;
                 // QTransform applies the last call to a point first: move the base to the origin,
                 // turn, move back. With base (10,0) and 90 degrees, (12,0) goes to (10,2).
                 m.translate(base.x(), base.y());
                 m.rotate(c.inputs[1].value);
                 m.translate(-base.x(), -base.y());
                 return transformSelection(c, m);
               },
               true});
  r.push_back({315,
               true,
               {CommandStep{Ask::Point, QStringLiteral("Specify base point:"), 0, {}},
                CommandStep{Ask::Distance, QStringLiteral("Specify scale factor:"), 0,
                            [](const CommandContext &, const CommandInput &in) {
                              // A factor of zero would collapse the selection into the base point.
                              return checkPositive(in, QStringLiteral("The scale factor"));
                            }}},
               [](const CommandContext &c) {
                 const QPointF base = c.inputs[0].p;
                 const double k = c.inputs[1].value;
                 QTransform m;
                 m.translate(base.x(), base.y());
                 m.scale(k, k);
                 m.translate(-base.x(), -base.y());
                 return transformSelection(c, m);
               },
               true});
  r.push_back({316,
               true,
               {CommandStep{Ask::Point, QStringLiteral("Specify first point of mirror line:"), 0, {}},
                CommandStep{Ask::Point, QStringLiteral("Specify second point of mirror line:"), 0,
                            [](const CommandContext &c, const CommandInput &in) {
                              // At this step the last input is the first point. Two equal points
                              // would give the mirror line no direction.
                              return c.inputs.back().p == in.p
                                         ? QStringLiteral("The point must differ from the one before.")
                                         : QString();
                            }}},
               [](const CommandContext &c) {
                 const QPointF a = c.inputs[0].p;
                 QTransform m;
                 // Read from the bottom up: the mirror line is moved to the origin and turned onto
                 // the x axis, y is flipped, and both moves are undone. Across the line through
                 // (0,0) and (1,1), (1,0) becomes (0,1).
                 m.translate(a.x(), a.y());
                 m.rotate(angleOf(a, c.inputs[1].p));
                 m.scale(1, -1);
                 m.rotate(-angleOf(a, c.inputs[1].p));
                 m.translate(-a.x(), -a.y());
                 // The mirror image is a copy; the originals stay.
                 for (Entity *e : selectedEntities(c.drawing)) {
                   const Entity &source = *e;
                   Entity *copy = c.drawing.addEntity(source.type);
                   copyContent(source, *copy);
                   transformEntity(*copy, m);
                   // Sent once the copy has its content and final place, so that listeners see the
                   // finished entity.
                   c.drawing.notify(Change::Changed, copy);
                 }
                 return QString();
               }});
  // Join has no steps; it works from the selection alone.
  r.push_back({318, true, {}, join, true});
  r.push_back(
      {319, false, {CommandStep{Ask::Pick, QStringLiteral("Select object to trim:"), 0, {}}}, trim, true});
  r.push_back({320,
               false,
               {CommandStep{Ask::Pick, QStringLiteral("Select object to extend:"), 0, {}}},
               extend,
               true});
}

} // namespace cad
