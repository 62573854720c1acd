// The dimension commands: linear (horizontal), aligned, ordinate and angular (between two lines, on
// an arc or on a circle), in the current dimension style.
#include "CadCommands.h"

#include <cmath>

namespace cad
{

namespace
{

QString dimension(const CommandContext &c, int kind)
{
  c.make(TypeDimension, [&](Entity &e) {
    e.dimKind = kind;
    e.styleId = c.drawing.currentDimStyle;
    for (size_t i = 0; i < 3; ++i) {
      const QPointF p = c.inputs[std::min(i, c.inputs.size() - 1)].p;
      e.points.push_back(Vertex{p.x(), p.y(), 0});
    }
  });
  return {};
}

std::vector<CommandStep> twoOrigins()
{
  return {CommandStep{Ask::Point, QStringLiteral("Specify first extension line origin:"), 0, {}},
          CommandStep{Ask::Point, QStringLiteral("Specify second extension line origin:"), 0,
                      [](const CommandContext &c, const CommandInput &in) {
                        return c.inputs.back().p == in.p ? QStringLiteral("The origins must differ.")
                                                         : QString();
                      }},
          CommandStep{Ask::Point, QStringLiteral("Specify dimension line location:"), 0, {}}};
}

// The circle or arc picked at the first input, null when it is neither.
const Entity *round(const CommandContext &c)
{
  const Entity *e = c.pickedAt(c.inputs[0].p);
  return e && (e->type == TypeCircle || e->type == TypeArc) && !e->points.empty() ? e : nullptr;
}

// A radius or diameter: a dimension along the line from the centre through the second point.
QString across(const CommandContext &c, bool diameter)
{
  const Entity *e = round(c);
  if (!e)
    return QStringLiteral("Select an arc or a circle.");
  const QPointF centre(e->points[0].x, e->points[0].y);
  const double a = angleOf(centre, c.inputs[1].p == centre ? centre + QPointF(1, 0) : c.inputs[1].p);
  const QPointF end = polar(centre, e->more().radius, a),
                start = diameter ? polar(centre, e->more().radius, a + 180) : centre;
  c.make(TypeDimension, [&](Entity &dim) {
    dim.dimKind = 2;
    dim.styleId = c.drawing.currentDimStyle;
    dim.points = {Vertex{start.x(), start.y(), 0}, Vertex{end.x(), end.y(), 0}, Vertex{end.x(), end.y(), 0}};
    dim.text = diameter ? QStringLiteral("\u00D8<>") : QStringLiteral("R<>");
  });
  return {};
}

// Two short lines crossing at the centre, as long as the dimension style's centre mark.
QString centreMark(const CommandContext &c)
{
  const Entity *e = round(c);
  if (!e)
    return QStringLiteral("Select an arc or a circle.");
  const DimStyle *style = c.drawing.dimStyleById(c.drawing.currentDimStyle);
  const double m = std::abs(style ? style->centerMark * style->scale : 2.5);
  if (!(m > 0))
    return QStringLiteral("The dimension style's center mark is zero.");
  const Vertex o = e->points[0];
  for (const auto &[dx, dy] : {std::pair{m, 0.0}, std::pair{0.0, m}})
    c.make(TypeLine, [&](Entity &line) {
      line.points = {Vertex{o.x - dx, o.y - dy, o.z}, Vertex{o.x + dx, o.y + dy, o.z}};
    });
  return {};
}

// The line picked at an input, null when it is none.
const Entity *lineAt(const CommandContext &c, size_t input)
{
  const Entity *e = c.pickedAt(c.inputs[input].p);
  return e && e->type == TypeLine && e->points.size() >= 2 ? e : nullptr;
}

// What an angle is measured on: the arc, circle or line picked first.
int firstKind(const CommandContext &c)
{
  const Entity *e = c.inputs.empty() ? nullptr : c.pickedAt(c.inputs[0].p);
  return e && !e->points.empty() ? e->type : 0;
}

QString angleDimension(const CommandContext &c, const std::vector<QPointF> &points)
{
  c.make(TypeDimension, [&](Entity &dim) {
    dim.dimKind = 3;
    dim.styleId = c.drawing.currentDimStyle;
    for (const QPointF p : points)
      dim.points.push_back(Vertex{p.x(), p.y(), 0});
  });
  return {};
}

// The angle an arc spans from its start to its end, round its centre; the dimension passes its
// middle, so that it runs the arc's own way round however far that is.
QString arcAngle(const CommandContext &c, const Entity &arc)
{
  const QPointF centre(arc.points[0].x, arc.points[0].y);
  double sweep = arc.more().endAngle - arc.more().startAngle;
  while (sweep <= 0)
    sweep += 360;
  const QPointF at = c.inputs.back().p;
  if (at == centre)
    return QStringLiteral("The arc must lie off the vertex.");
  return angleDimension(c, {centre, polar(centre, arc.more().radius, arc.more().startAngle),
                            polar(centre, arc.more().radius, arc.more().startAngle + sweep), at,
                            polar(centre, arc.more().radius, arc.more().startAngle + sweep / 2)});
}

// The angle at a circle's centre between the point it was picked at and a second point; it runs
// round the side where its arc is placed.
QString circleAngle(const CommandContext &c, const Entity &circle)
{
  const QPointF centre(circle.points[0].x, circle.points[0].y);
  const QPointF a = c.inputs[0].p, b = c.inputs[1].p, at = c.inputs[2].p;
  if (a == centre || b == centre)
    return QStringLiteral("The angle's ends must lie off the center.");
  if (at == centre)
    return QStringLiteral("The arc must lie off the vertex.");
  return angleDimension(c, {centre, a, b, at, at});
}

// The angle between two lines: its vertex where they meet, its legs towards where each was picked.
QString linesAngle(const CommandContext &c)
{
  const Entity *first = lineAt(c, 0), *second = lineAt(c, 1);
  if (!first || !second)
    return QStringLiteral("Select a line.");
  const auto lineOf = [](const Entity &e) {
    return QLineF(e.points[0].x, e.points[0].y, e.points[1].x, e.points[1].y);
  };
  QPointF vertex;
  if (lineOf(*first).intersects(lineOf(*second), &vertex) == QLineF::NoIntersection)
    return QStringLiteral("The lines are parallel.");
  // A leg picked at the vertex itself runs to the line's end farther from it.
  const auto leg = [&](const Entity &e, QPointF picked) {
    if (picked != vertex)
      return picked;
    const QLineF l = lineOf(e);
    return QLineF(vertex, l.p1()).length() > QLineF(vertex, l.p2()).length() ? l.p1() : l.p2();
  };
  const QPointF a = leg(*first, c.inputs[0].p), b = leg(*second, c.inputs[1].p), at = c.inputs[2].p;
  if (at == vertex)
    return QStringLiteral("The arc must lie off the vertex.");
  return angleDimension(c, {vertex, a, b, at});
}

QString angle(const CommandContext &c)
{
  const Entity *first = c.pickedAt(c.inputs[0].p);
  if (first && first->type == TypeArc && c.inputs.size() == 2 && !first->points.empty())
    return arcAngle(c, *first);
  if (first && first->type == TypeCircle && c.inputs.size() == 3 && !first->points.empty())
    return circleAngle(c, *first);
  return linesAngle(c);
}

} // namespace

void addDimensionRecipes(std::vector<CommandRecipe> &r)
{
  r.push_back({290, false, twoOrigins(), [](const CommandContext &c) { return dimension(c, 1); }});
  r.push_back({291, false, twoOrigins(), [](const CommandContext &c) { return dimension(c, 2); }});
  r.push_back({292,
               false,
               {CommandStep{Ask::Point, QStringLiteral("Specify feature location:"), 0, {}},
                CommandStep{Ask::Point, QStringLiteral("Specify leader endpoint location:"), 0, {}}},
               [](const CommandContext &c) { return dimension(c, 5); }});
  const std::vector<CommandStep> arcAndLocation{
      CommandStep{Ask::Pick, QStringLiteral("Select arc or circle:"), 0, {}},
      CommandStep{Ask::Point, QStringLiteral("Specify dimension line location:"), 0, {}}};
  r.push_back({293, false, arcAndLocation, [](const CommandContext &c) { return across(c, false); }});
  r.push_back({294, false, arcAndLocation, [](const CommandContext &c) { return across(c, true); }});
  // On an arc the angle it spans; on a circle the angle between two points of it; else the angle
  // between two lines.
  r.push_back(
      {295,
       false,
       {CommandStep{Ask::Pick, QStringLiteral("Select arc, circle, or line:"), 0,
                    [](const CommandContext &c, const CommandInput &in) {
                      const Entity *e = c.pickedAt(in.p);
                      return e && (e->type == TypeArc || e->type == TypeCircle || e->type == TypeLine)
                                 ? QString()
                                 : QStringLiteral("Select an arc, a circle or a line.");
                    }},
        CommandStep{Ask::Pick, QStringLiteral("Select second line:"), 0, {},
                    [](const CommandContext &c) { return firstKind(c) == TypeLine; }},
        CommandStep{Ask::Point, QStringLiteral("Specify second angle endpoint:"), 0,
                    [](const CommandContext &c, const CommandInput &in) {
                      return c.inputs.back().p == in.p ? QStringLiteral("The points must differ.") : QString();
                    },
                    [](const CommandContext &c) { return firstKind(c) == TypeCircle; }},
        CommandStep{Ask::Point, QStringLiteral("Specify dimension arc line location:"), 0, {}}},
       angle});
  r.push_back(
      {248, false, {CommandStep{Ask::Pick, QStringLiteral("Select arc or circle:"), 0, {}}}, centreMark});
}

} // namespace cad
