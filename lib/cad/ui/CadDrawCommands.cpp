// The drawing commands: points, circles, the arc forms, polygons, ellipses and splines.
#include "CadCommands.h"

#include "CadCurves.h"
#include "CadEdit.h"
#include "CadFrame.h"
#include "UserInteraction.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QtMath>

#include <algorithm>
#include <cmath>

namespace cad
{

namespace
{

// The check is left empty, so whatever point is given is taken, even one equal to the point
// before; recipes that cannot work with equal points use apart instead.
CommandStep point(const char *prompt)
{
  return CommandStep{Ask::Point, QString::fromLatin1(prompt), 0, {}};
}

// A point that must not be where the one before it is.
CommandStep apart(const char *prompt)
{
  return CommandStep{Ask::Point, QString::fromLatin1(prompt), 0,
                     [](const CommandContext &c, const CommandInput &in) {
                       // While a step is checked, c.inputs holds the answers before it, so back()
                       // is the previous point. QPointF compares approximately, so points that
                       // differ only by rounding count as equal too. Only neighbours are compared:
                       // a third point may still fall on the first.
                       return !c.inputs.empty() && c.inputs.back().p == in.p
                                  ? QStringLiteral("The point must differ from the one before.")
                                  : QString();
                     }};
}

// A distance; one given as a point is measured from the input numbered from (-1: the one before).
CommandStep distance(const char *prompt, const char *what, int from = -1)
{
  const QString name = QString::fromLatin1(what);
  // The check outlives this call, so it captures the name by value as a QString rather than the
  // pointer passed in.
  CommandStep step{Ask::Distance, QString::fromLatin1(prompt), 0,
                   [name](const CommandContext &, const CommandInput &in) { return checkPositive(in, name); }};
  // The index counts inputs from 0. With 0, a recipe that asks for start, centre and chord
  // measures the chord from the start, although the centre is the point before.
  step.from = from;
  return step;
}

CommandStep angle(const char *prompt)
{
  return CommandStep{Ask::Angle, QString::fromLatin1(prompt), 0,
                     [](const CommandContext &, const CommandInput &in) {
                       // Whole turns are refused along with zero, since they leave nothing after
                       // the reduction by 360: 0, 360 and -720 fail, while -90 and 450 pass.
                       return std::fmod(std::abs(in.value), 360.0) == 0
                                  ? QStringLiteral("The included angle must not be zero.")
                                  : QString();
                     }};
}

// Input i answers step i, because none of the recipes that use this skips a step or asks for a
// list of points before it. There is no range check, so i must be below the number of steps.
QPointF at(const CommandContext &c, size_t i)
{
  return c.inputs[i].p;
}

// Adds an arc running counter-clockwise from one angle to another.
QString addArc(const CommandContext &c, const QPointF &centre, double radius, double start, double end)
{
  // Written as a negated comparison so that NaN is refused along with zero and negative radii. It
  // comes before make, so a refused arc leaves the drawing as it was.
  if (!(radius > 0) || !std::isfinite(radius))
    return QStringLiteral("The arc has no radius.");
  c.make(TypeArc, [&](Entity &e) {
    e.points = {Vertex{centre.x(), centre.y(), 0}};
    // The angles are degrees and are stored as they come, without bringing them into one turn: the
    // end may be below the start (270 to 0 is a quarter turn) or above 360. Code that needs the
    // sweep has to add full turns itself, as arcAngle does for dimensions.
    e.editMore().radius = radius;
    e.editMore().startAngle = start;
    e.editMore().endAngle = end;
  });
  return {};
}

// An arc from a start point to an end point with the given included angle (positive counter-clockwise).
QString arcByAngle(const CommandContext &c, QPointF start, QPointF end, double included)
{
  // A clockwise arc from start to end is the same curve as a counter-clockwise one from end to
  // start, and addArc knows only the latter.
  if (included < 0) {
    std::swap(start, end);
    included = -included;
  }
  included = std::fmod(included, 360.0);
  const QPointF chord = end - start;
  const double length = std::hypot(chord.x(), chord.y());
  // Both values divide below: the length in the normal, and the angle through its sine and
  // tangent, which are zero at zero.
  if (length == 0 || included == 0)
    return QStringLiteral("The arc has no radius.");
  // Half the chord, the radius and the centre form a right triangle with half the included angle
  // at the centre, hence the sine for the radius and the tangent for the centre's distance from
  // the chord.
  const double half = qDegreesToRadians(included) / 2;
  const double radius = length / 2 / std::sin(half);
  // The centre lies left of the chord for arcs under half a turn, right of it for larger ones.
  const QPointF normal(-chord.y() / length, chord.x() / length);
  // From (0,0) to (2,0) with 90 degrees, the tangent of 45 is 1 and the centre is (1,1). With 270
  // the tangent of 135 is -1, which moves the centre to (1,-1) without a separate case. Near 180
  // the offset shrinks to nothing and the centre is the chord's midpoint.
  const QPointF centre = (start + end) / 2 + normal * (length / 2 / std::tan(half));
  return addArc(c, centre, std::abs(radius), angleOf(centre, start), angleOf(centre, end));
}

// An arc from a start point, leaving it in a direction, to an end point.
QString arcByDirection(const CommandContext &c, const QPointF &start, double direction, const QPointF &end)
{
  const QPointF v = end - start;
  // The centre must lie on the line through the start at right angles to the direction; this is
  // the unit vector along it, to the left.
  const QPointF normal = polar(QPointF(), 1, direction + 90);
  const double across = QPointF::dotProduct(normal, v);
  // The limit grows with the chord's length once that is over 1, so large coordinates are judged
  // alike. An end equal to the start makes v zero and is refused here as well.
  if (std::abs(across) < 1e-12 * std::max(1.0, std::hypot(v.x(), v.y())))
    return QStringLiteral("The end point lies on the start direction: no arc.");
  // The end is as far from the centre as the start when |v - normal * r| = |r|, which solves to
  // this. The sign tells the side: from (0,0) in direction 0, the end (1,1) gives r = 1 and centre
  // (0,1), and the end (1,-1) gives r = -1 and centre (0,-1).
  const double r = QPointF::dotProduct(v, v) / (2 * across);
  const QPointF centre = start + normal * r;
  // Turning left of the direction runs counter-clockwise from the start; turning right, from the end.
  if (r > 0)
    return addArc(c, centre, r, angleOf(centre, start), angleOf(centre, end));
  return addArc(c, centre, -r, angleOf(centre, end), angleOf(centre, start));
}

// Draws the shorter of the two arcs a chord allows, counter-clockwise from the start. The radius
// is the start's distance from the centre.
QString arcByChord(const CommandContext &c, const QPointF &centre, const QPointF &start, double chord)
{
  const double r = std::hypot(start.x() - centre.x(), start.y() - centre.y());
  // Without this the asin below would get a value over 1 and return NaN. A chord equal to the
  // diameter is allowed and gives half a turn.
  if (chord > 2 * r)
    return QStringLiteral("The chord is longer than the arc's diameter.");
  // A chord is 2r times the sine of half its angle. With radius 5 and chord 5, asin(0.5) is 30
  // degrees, so the arc spans 60.
  const double included = qRadiansToDegrees(2 * std::asin(chord / (2 * r)));
  const double a = angleOf(centre, start);
  return addArc(c, centre, r, a, a + included);
}

QString arcByIncluded(const CommandContext &c, const QPointF &centre, const QPointF &start, double included)
{
  const double r = std::hypot(start.x() - centre.x(), start.y() - centre.y());
  const double a = angleOf(centre, start);
  // A negative angle runs clockwise from the start, so the start becomes the arc's end: with a = 0
  // and included = -90 the arc is stored from -90 to 0.
  return included > 0 ? addArc(c, centre, r, a, a + included) : addArc(c, centre, r, a + included, a);
}

// The end and the leaving direction of the last line or arc of the model, for Continue.
bool lastEnd(const Drawing &d, QPointF &end, double &direction)
{
  const Block *m = d.model();
  if (!m)
    return false;
  // Searched from the back, as the list's last entity comes first here. Other types are passed
  // over, so a circle after the last line does not hide that line.
  for (auto it = m->entities.rbegin(); it != m->entities.rend(); ++it) {
    const Entity &e = **it;
    if (e.type == TypeLine && e.points.size() >= 2) {
      const QPointF a(e.points[0].x, e.points[0].y);
      end = QPointF(e.points[1].x, e.points[1].y);
      direction = angleOf(a, end);
      // A line without length has no direction; the search stops there with false and does not go
      // on to an earlier entity.
      return a != end;
    }
    if (e.type == TypeArc && !e.points.empty()) {
      // Arcs are stored counter-clockwise, so the end is the one at endAngle whichever way the arc
      // was entered, and the tangent leaving it is 90 degrees ahead of the radius.
      end = polar(QPointF(e.points[0].x, e.points[0].y), e.more().radius, e.more().endAngle);
      direction = e.more().endAngle + 90;
      return true;
    }
  }
  return false;
}

// The closed outline of an entity a hatch can fill; false when it has none.
bool closedOutline(const Entity &e, std::vector<Vertex> &out)
{
  // The list may be partly filled even when the answer is false, so callers must use it only on
  // true.
  out.clear();
  if (e.points.empty())
    return false;
  const QPointF c(e.points[0].x, e.points[0].y);
  switch (e.type) {
  case TypePolyline:
    // Only the closed flag counts; a polyline whose last point merely falls on its first is
    // refused.
    if (!e.closed || e.points.size() < 3)
      return false;
    out = e.points;
    return true;
  case TypeRect: {
    QTransform m;
    // QTransform applies the later call first: the rectangle, laid out about the origin, is
    // rotated there and then moved to its centre. Swapping the two calls would swing it round the
    // drawing's origin.
    m.translate(c.x(), c.y());
    m.rotate(e.angle);
    for (const QPointF &p : m.map(QPolygonF(QRectF(-e.width / 2, -e.height / 2, e.width, e.height))))
      out.push_back(Vertex{p.x(), p.y(), 0});
    // A QPolygonF made from a rectangle repeats its first corner as a fifth point; the outlines
    // here leave the closing side implied.
    out.pop_back();
    return e.width > 0 && e.height > 0;
  }
  case TypeCircle:
    // Ninety corners 4 degrees apart stand in for the circle. The sides' middles lie inside it by
    // r * (1 - cos 2°), about 0.06 percent of the radius.
    for (int i = 0; i < 90; ++i) {
      const QPointF p = polar(c, e.more().radius, i * 4.0);
      out.push_back(Vertex{p.x(), p.y(), 0});
    }
    return e.more().radius > 0;
  case TypeEllipse: {
    // Elliptical arcs are open and refused. The angles must differ by whole turns, such as 0 and
    // 360; equal angles pass as a full ellipse too.
    if (std::fmod(std::abs(e.more().endAngle - e.more().startAngle), 360.0) != 0)
      return false;
    for (const QPointF &p : curveOf(e))
      out.push_back(Vertex{p.x(), p.y(), 0});
    out.pop_back();
    return out.size() >= 3;
  }
  default:
    return false;
  }
}

// Whether the pattern file beside the program defines a pattern of that name.
bool patternKnown(const QString &file, const QString &name)
{
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly))
    return false;
  // A pattern begins with a line of the form "*NAME, description", so the star is part of what is
  // compared and other lines cannot match by accident. Both sides are upper-cased, which makes the
  // search ignore case.
  const QString wanted = u'*' + name.toUpper();
  while (!f.atEnd()) {
    const QString line = QString::fromLatin1(f.readLine()).trimmed();
    if (line.section(u',', 0, 0).trimmed().toUpper() == wanted)
      return true;
  }
  return false;
}

// Fills the outline of the picked entity. Every refusal and the pattern question come before make,
// so a failed or cancelled hatch adds nothing.
QString hatch(const CommandContext &c)
{
  // The recipe's pick step has no check, so a pick that hits nothing is only reported here, at the
  // end of the command, and not by asking again.
  const Entity *boundary = c.pickedAt(c.inputs[0].p);
  if (!boundary)
    return QStringLiteral("No object there to hatch.");
  std::vector<Vertex> path;
  if (!closedOutline(*boundary, path))
    return QStringLiteral("The boundary is not closed.");
  // Preset as the answer the question offers; it is overwritten by what the user enters.
  QString name = QStringLiteral("SOLID");
  if (!ui::current().inputText(QStringLiteral("Hatch"), QStringLiteral("Pattern (SOLID for a plain fill):"),
                               name))
    return QStringLiteral("Hatch cancelled.");
  name = name.trimmed().toUpper();
  QString file;
  // An emptied answer means a plain fill, like SOLID. In both cases the file stays empty, and that
  // is what decides below whether a pattern is set.
  if (!name.isEmpty() && name != QLatin1String("SOLID")) {
    file = QDir(CADProgramFolder()).filePath(QStringLiteral("acad.pat"));
    if (!patternKnown(file, name))
      return QStringLiteral("The pattern %1 is not in %2.").arg(name, file);
  }
  c.make(TypeHatch, [&](Entity &e) {
    // The hatch gets its own copy of the corners, with no link to the boundary, so later changes
    // to that entity do not reach it.
    e.editMore().paths = {path};
    e.filled = true;
    e.scale = 1;
    if (!file.isEmpty()) {
      e.editMore().patternFile = file;
      e.editMore().patternName = name;
    }
  });
  return {};
}

} // namespace

// Each entry gives the code, whether a selection is needed, the steps and the finish, in the order
// of CommandRecipe's fields. ownStep stays false throughout, so the window makes the undo step for
// what these add. Steps may be reordered only together with the input indexes their finish uses.
void addDrawRecipes(std::vector<CommandRecipe> &r)
{
  r.push_back(
      {246, false, {CommandStep{Ask::Pick, QStringLiteral("Select a closed boundary:"), 0, {}}}, hatch});
  r.push_back({201,
               false,
               {CommandStep{Ask::Points, QStringLiteral("Specify a point:"), 1, {}}},
               [](const CommandContext &c) {
                 for (const CommandInput &in : c.inputs)
                   c.make(TypePoint, [&](Entity &e) { e.points = {Vertex{in.p.x(), in.p.y(), 0}}; });
                 return QString();
               }});
  // The recipes are kept after this function returns, so they capture this helper by value; a
  // reference to it would dangle.
  const auto circle = [](const CommandContext &c, const QPointF &centre, double radius) {
    c.make(TypeCircle, [&](Entity &e) {
      e.points = {Vertex{centre.x(), centre.y(), 0}};
      e.editMore().radius = radius;
    });
    return QString();
  };
  // A point given for the diameter is measured from the centre, and that distance is halved as
  // well: a point 10 away gives radius 5, so the circle passes midway to the point.
  r.push_back(
      {222,
       false,
       {point("Specify center point for circle:"), distance("Specify diameter of circle:", "The diameter")},
       [circle](const CommandContext &c) { return circle(c, at(c, 0), c.inputs[1].value / 2); }});
  r.push_back({223,
               false,
               {point("Specify first end point of circle's diameter:"),
                apart("Specify second end point of circle's diameter:")},
               [circle](const CommandContext &c) {
                 const QPointF a = at(c, 0), b = at(c, 1);
                 return circle(c, (a + b) / 2, std::hypot(b.x() - a.x(), b.y() - a.y()) / 2);
               }});
  r.push_back({224,
               false,
               {point("Specify first point on circle:"), apart("Specify second point on circle:"),
                apart("Specify third point on circle:")},
               [circle](const CommandContext &c) {
                 QPointF centre;
                 double radius = 0;
                 // Reached also when the third point falls on the first, which apart does not
                 // notice.
                 if (!circleThrough(at(c, 0), at(c, 1), at(c, 2), centre, radius))
                   return QStringLiteral("The three points lie on one line: no circle.");
                 return circle(c, centre, radius);
               }});
  r.push_back({229,
               false,
               {point("Specify start point of arc:"), apart("Specify second point of arc:"),
                apart("Specify end point of arc:")},
               [](const CommandContext &c) {
                 QPointF centre;
                 double radius = 0;
                 if (!circleThrough(at(c, 0), at(c, 1), at(c, 2), centre, radius))
                   return QStringLiteral("The three points lie on one line: no arc.");
                 const double a = angleOf(centre, at(c, 0)), m = angleOf(centre, at(c, 1)),
                              b = angleOf(centre, at(c, 2));
                 // The added 720 keeps the remainder from turning negative: from 350 to 10 gives
                 // fmod(380, 360) = 20. With the start at 0, the second point at 270 and the end
                 // at 180, 270 is not below 180, so the arc is stored from 180 to 0 and passes
                 // 270.
                 const auto ccw = [](double from, double to) { return std::fmod(to - from + 720.0, 360.0); };
                 // The arc runs through the second point: counter-clockwise from the start when that
                 // reaches the second point before the end, from the end otherwise.
                 return ccw(a, m) < ccw(a, b) ? addArc(c, centre, radius, a, b)
                                              : addArc(c, centre, radius, b, a);
               }});
  // An arc about a centre from a start point to the direction of an end point, by their input places.
  const auto aboutCentre = [](size_t centreAt, size_t startAt, size_t endAt) {
    // The places are copied into the returned function, which runs long after this call. The end
    // point only gives an angle; its own distance from the centre is not used, and the arc always
    // runs counter-clockwise.
    return [=](const CommandContext &c) {
      const QPointF centre = at(c, centreAt), start = at(c, startAt);
      return addArc(c, centre, std::hypot(start.x() - centre.x(), start.y() - centre.y()),
                    angleOf(centre, start), angleOf(centre, at(c, endAt)));
    };
  };
  // In this order apart guards both needs: the centre differs from the start, so there is a
  // radius, and the end differs from the centre, so it has a direction.
  r.push_back({230,
               false,
               {point("Specify start point of arc:"), apart("Specify center point of arc:"),
                apart("Specify end point of arc:")},
               aboutCentre(1, 0, 2)});
  r.push_back(
      {231,
       false,
       {point("Specify start point of arc:"), apart("Specify center point of arc:"),
        angle("Specify included angle:")},
       [](const CommandContext &c) { return arcByIncluded(c, at(c, 1), at(c, 0), c.inputs[2].value); }});
  r.push_back({232,
               false,
               {point("Specify start point of arc:"), apart("Specify center point of arc:"),
                distance("Specify length of chord:", "The chord", 0)},
               [](const CommandContext &c) { return arcByChord(c, at(c, 1), at(c, 0), c.inputs[2].value); }});
  r.push_back({233,
               false,
               {point("Specify start point of arc:"), apart("Specify end point of arc:"),
                angle("Specify included angle:")},
               [](const CommandContext &c) { return arcByAngle(c, at(c, 0), at(c, 1), c.inputs[2].value); }});
  r.push_back(
      {234,
       false,
       {point("Specify start point of arc:"), apart("Specify end point of arc:"),
        CommandStep{
            Ask::Angle, QStringLiteral("Specify tangent direction for the start point of arc:"), 0, {}}},
       [](const CommandContext &c) {
         // A direction given by a point is taken from the start point, not the end.
         const CommandInput &d = c.inputs[2];
         // A typed angle is used as it is; only a point has to be measured again, because the step
         // would take it from the input before, which is the end point.
         const double direction = d.point ? angleOf(at(c, 0), d.p) : d.value;
         return arcByDirection(c, at(c, 0), direction, at(c, 1));
       }});
  r.push_back({235,
               false,
               {point("Specify start point of arc:"), apart("Specify end point of arc:"),
                distance("Specify radius of arc:", "The radius")},
               [](const CommandContext &c) {
                 const QPointF a = at(c, 0), b = at(c, 1);
                 const double half = std::hypot(b.x() - a.x(), b.y() - a.y()) / 2, radius = c.inputs[2].value;
                 // Also keeps half / radius at 1 or below, as asin needs.
                 if (radius < half)
                   return QStringLiteral("The radius is shorter than half the chord.");
                 // The angle lies between 0 and 180, so of the two arcs with this radius the
                 // shorter is drawn, counter-clockwise from start to end. A chord of 6 with radius
                 // 5 gives 2 * asin(0.6), about 73.7 degrees.
                 return arcByAngle(c, a, b, qRadiansToDegrees(2 * std::asin(half / radius)));
               }});
  r.push_back({236,
               false,
               {point("Specify center point of arc:"), apart("Specify start point of arc:"),
                apart("Specify end point of arc:")},
               aboutCentre(0, 1, 2)});
  r.push_back(
      {237,
       false,
       {point("Specify center point of arc:"), apart("Specify start point of arc:"),
        angle("Specify included angle:")},
       [](const CommandContext &c) { return arcByIncluded(c, at(c, 0), at(c, 1), c.inputs[2].value); }});
  r.push_back({238,
               false,
               {point("Specify center point of arc:"), apart("Specify start point of arc:"),
                distance("Specify length of chord:", "The chord")},
               [](const CommandContext &c) { return arcByChord(c, at(c, 0), at(c, 1), c.inputs[2].value); }});
  r.push_back({239, false, {point("Specify end point of arc:")}, [](const CommandContext &c) {
                 QPointF start;
                 double direction = 0;
                 if (!lastEnd(c.drawing, start, direction))
                   return QStringLiteral("There is no line or arc to continue.");
                 // The new arc leaves the found end in the direction that entity arrives with, so
                 // the two join without a corner.
                 return arcByDirection(c, start, direction, at(c, 0));
               }});
  r.push_back({210,
               false,
               {CommandStep{Ask::Number, QStringLiteral("Enter number of sides:"), 0,
                            [](const CommandContext &, const CommandInput &in) {
                              // The finish converts the value to int and divides by it, so
                              // fractions, zero and NaN must stop here.
                              return in.value >= 3 && in.value <= 1024 && in.value == std::floor(in.value)
                                         ? QString()
                                         : QStringLiteral(
                                               "The number of sides must be a whole number from 3 to 1024.");
                            }},
                point("Specify center of polygon:"), distance("Specify radius of circle:", "The radius")},
               [](const CommandContext &c) {
                 const int sides = int(c.inputs[0].value);
                 const QPointF centre = at(c, 1);
                 const CommandInput &reach = c.inputs[2];
                 // A point given for the radius is the first corner; a number puts one on top.
                 const double first = reach.point ? angleOf(centre, reach.p) : 90;
                 c.make(TypePolyline, [&](Entity &e) {
                   for (int i = 0; i < sides; ++i) {
                     // The radius reaches the corners, not the sides' middles. Four sides with a
                     // typed radius put the corners at 90, 180, 270 and 360 degrees; the
                     // multiplication comes first, in floating point, so no fraction of a degree
                     // is cut off.
                     const QPointF p = polar(centre, reach.value, first + 360.0 * i / sides);
                     e.points.push_back(Vertex{p.x(), p.y(), 0});
                   }
                   e.closed = true;
                 });
                 return QString();
               }});
  r.push_back({211,
               false,
               {point("Specify center of ellipse:"), apart("Specify endpoint of axis:"),
                distance("Specify distance to other axis:", "The other axis", 0)},
               [](const CommandContext &c) {
                 const QPointF centre = at(c, 0);
                 QPointF axis = at(c, 1) - centre;
                 const double first = std::hypot(axis.x(), axis.y());
                 double other = c.inputs[2].value;
                 // The longer axis is the major one.
                 if (other > first) {
                   // Turns the axis a quarter left and stretches it to the other length, the old
                   // one becoming the minor. Axis (2,0) with other 3 becomes (0,3) with other 2,
                   // so the ratio is 2/3; it never exceeds 1.
                   axis = QPointF(-axis.y(), axis.x()) * (other / first);
                   other = first;
                 }
                 const double ratio = other / std::hypot(axis.x(), axis.y());
                 c.make(TypeEllipse, [&](Entity &e) {
                   // The second point is the major axis's end in drawing coordinates, not an
                   // offset from the centre.
                   e.points = {Vertex{centre.x(), centre.y(), 0},
                               Vertex{centre.x() + axis.x(), centre.y() + axis.y(), 0}};
                   e.editMore().ratio = ratio;
                   e.editMore().startAngle = 0;
                   e.editMore().endAngle = 360;
                 });
                 return QString();
               }});
  r.push_back({242,
               false,
               {CommandStep{Ask::Points, QStringLiteral("Specify next point or press Enter to end:"), 2, {}}},
               [](const CommandContext &c) {
                 c.make(TypeSpline, [&](Entity &e) {
                   for (const CommandInput &in : c.inputs)
                     e.points.push_back(Vertex{in.p.x(), in.p.y(), 0});
                 });
                 return QString();
               }});
}

} // namespace cad

namespace cad
{

namespace
{

// Makes a block of the selection about a base point and puts an insert of it in the selection's
// place; the step takes the selection away and gives the insert and the block's entities.
QString createBlock(const CommandContext &c)
{
  Drawing &d = c.drawing;
  QString name;
  if (!ui::current().inputText(QStringLiteral("Create block"), QStringLiteral("Block name:"), name))
    return QStringLiteral("Create block cancelled.");
  name = name.trimmed();
  if (name.isEmpty() || name.startsWith(u'*'))
    return QStringLiteral("A block needs a name that does not start with *.");
  if (d.blockByName(name))
    return QStringLiteral("A block named %1 is there already.").arg(name);
  // Taken before the block and the copies are made, so the list holds just the entities to
  // replace.
  const std::vector<Entity *> chosen = selectedEntities(d);
  const QPointF base = c.inputs[0].p;
  Block *block = d.addBlock(name);
  // The copies keep their drawing coordinates, and the block remembers the base point; an insert
  // at that same point with scale 1 shows them where they were.
  block->x = base.x();
  block->y = base.y();
  UndoStep step;
  for (const Entity *e : chosen) {
    // The block gets copies because the originals pass to the undo step, which needs them to
    // restore the selection.
    Entity *copy = d.addEntity(e->type);
    copyContent(*e, *copy);
    d.moveToBlock(copy, block);
    step.added.push_back(UndoStep::Slot{nullptr, copy, block->id, 0});
  }
  for (Entity *e : chosen) {
    UndoStep::Slot slot;
    // Takes the entity out of the drawing into the slot, which then owns it, and notes the block
    // and place it came from.
    slot.held = d.detach(e, &slot.blockId, &slot.index);
    if (slot.held) {
      // Cleared so that an undo does not bring the entity back marked as selected.
      slot.held->selected = false;
      step.removed.push_back(std::move(slot));
    }
  }
  // Each place was noted with the earlier ones already gone: neighbours at 4 and 5 both note 4.
  // They only fit when put back last first, so the list is turned round.
  std::reverse(step.removed.begin(), step.removed.end());
  Entity *insert = c.make(TypeInsert, [&](Entity &e) {
    e.points = {Vertex{base.x(), base.y(), 0}};
    e.refBlockId = block->id;
    e.scale = 1;
    // Reads the definitions out of the new block, so the copies must have been moved into it by
    // now.
    e.attributes = defaultAttributes(d, block->id);
  });
  step.added.push_back(UndoStep::Slot{nullptr, insert, insert->blockId, 0});
  d.undo.push_back(std::move(step));
  // The undone steps were recorded against the drawing before this change and no longer apply to
  // it.
  d.redo.clear();
  d.notify(Change::Tables);
  return {};
}

QString insertBlock(const CommandContext &c)
{
  QStringList names;
  std::vector<int> ids;
  // The model is itself kept among the blocks and cannot be inserted. Names and ids grow together,
  // so the chosen row indexes both.
  for (const auto &b : c.drawing.blocks)
    if (!b->model) {
      names << b->name;
      ids.push_back(b->id);
    }
  if (names.isEmpty())
    return QStringLiteral("The drawing has no blocks to insert.");
  const int chosen = ui::current().chooseItem(QStringLiteral("Insert block"), names, 0);
  if (chosen < 0 || chosen >= int(ids.size()))
    return QStringLiteral("Insert block cancelled.");
  const QPointF at = c.inputs[0].p;
  // Each attribute asked by its prompt, its default offered.
  auto values = defaultAttributes(c.drawing, ids[size_t(chosen)]);
  const Block *block = c.drawing.blockById(ids[size_t(chosen)]);
  // Bound by reference: the answer is written straight into values, which the insert takes below.
  for (auto &[tag, value] : values) {
    QString prompt = tag;
    // The tag itself serves as the question unless a definition has a prompt; if several with this
    // tag do, the last one counts.
    for (const Entity *e : block->entities)
      if (e->tag == tag && !e->prompt.isEmpty())
        prompt = e->prompt;
    // Cancelling any one question drops the whole insert, which is not made until all are
    // answered.
    if (!ui::current().inputText(QStringLiteral("Insert block"), prompt, value))
      return QStringLiteral("Insert block cancelled.");
  }
  c.make(TypeInsert, [&](Entity &e) {
    e.points = {Vertex{at.x(), at.y(), 0}};
    e.refBlockId = ids[size_t(chosen)];
    e.scale = 1;
    e.attributes = values;
  });
  return {};
}

// A construction line through two points runs without end both ways: two rays from the first point.
QString constructionLines(const CommandContext &c)
{
  const QPointF base = c.inputs[0].p;
  for (size_t i = 1; i < c.inputs.size(); ++i) {
    const QPointF dir = c.inputs[i].p - base;
    for (const QPointF &way : {dir, -dir})
      c.make(TypeRay, [&](Entity &e) {
        // A ray's second vertex holds a direction, not a second point, so the base is not added to
        // it.
        e.points = {Vertex{base.x(), base.y(), 0}, Vertex{way.x(), way.y(), 0}};
      });
  }
  return {};
}

// A leader: an arrow at the first point, the line through the points, and a text at the last.
QString leader(const CommandContext &c)
{
  QString note;
  if (!ui::current().inputText(QStringLiteral("Leader"), QStringLiteral("Annotation text:"), note))
    return QStringLiteral("Leader cancelled.");
  const DimStyle *style = c.drawing.dimStyleById(c.drawing.currentDimStyle);
  // The absolute value keeps a negative size or scale in the style from turning the arrow round;
  // 2.5 serves when there is no current style.
  const double arrow = style ? std::abs(style->arrowSize * style->scale) : 2.5;
  const double height = style ? std::abs(style->textHeight * style->scale) : 2.5;
  const QPointF tip = c.inputs[0].p, next = c.inputs[1].p;
  const double a = angleOf(tip, next);
  c.make(TypePolyline, [&](Entity &e) {
    // The tip and two corners, each one arrow length away and 10 degrees either side of the first
    // segment; a length of 2.5 makes the back about 0.87 wide.
    for (const QPointF &p : {tip, polar(tip, arrow, a + 10), polar(tip, arrow, a - 10)})
      e.points.push_back(Vertex{p.x(), p.y(), 0});
    e.closed = true;
    e.filled = true;
  });
  c.make(TypePolyline, [&](Entity &e) {
    for (const CommandInput &in : c.inputs)
      e.points.push_back(Vertex{in.p.x(), in.p.y(), 0});
  });
  // A blank note is not a cancel: the arrow and line are kept and only the text is left out.
  if (!note.trimmed().isEmpty()) {
    const QPointF last = c.inputs.back().p;
    c.make(TypeText, [&](Entity &e) {
      // Half a text height of space keeps the note clear of the line's end.
      e.points = {Vertex{last.x() + height / 2, last.y(), 0}};
      e.text = note;
      e.height = height;
      e.alignment = 3; // middle left
      e.styleId = c.drawing.currentTextStyle;
    });
  }
  return {};
}

// A text in a font of the system: its text style is named after the font and made when missing.
QString windowsText(const CommandContext &c)
{
  QString value;
  if (!ui::current().inputText(QStringLiteral("Windows text"), QStringLiteral("Text:"), value) ||
      value.trimmed().isEmpty())
    return QStringLiteral("Windows text cancelled.");
  QStringList families = QFontDatabase::families();
  if (families.isEmpty())
    families << QStringLiteral("DejaVu Sans");
  const int chosen = ui::current().chooseItem(QStringLiteral("Font"), families, 0);
  if (chosen < 0 || chosen >= families.size())
    return QStringLiteral("Windows text cancelled.");
  const QString family = families[chosen];
  TextStyle *style = c.drawing.textStyleByName(family);
  if (!style) {
    style = c.drawing.addTextStyle(family);
    style->font = family;
    // Announced only when a style was added; a text in an existing style leaves the tables as they
    // were.
    c.drawing.notify(Change::Tables);
  }
  const QPointF at = c.inputs[0].p;
  c.make(TypeText, [&](Entity &e) {
    e.points = {Vertex{at.x(), at.y(), 0}};
    e.text = value;
    e.height = style->height;
    e.styleId = style->id;
  });
  return {};
}

// The points of a path moved sideways by `offset` (left positive), corners mitred.
std::vector<QPointF> offsetPath(const std::vector<QPointF> &p, double offset)
{
  // Needs at least two points and no two equal neighbours, as a segment without length would
  // divide by zero in normal. normal(i) belongs to the segment from i to i + 1, so i may go up to
  // size - 2.
  std::vector<QPointF> out;
  const auto normal = [&](size_t i) {
    const QPointF d = p[i + 1] - p[i];
    const double len = std::hypot(d.x(), d.y());
    return QPointF(-d.y() / len, d.x() / len) * offset;
  };
  out.push_back(p.front() + normal(0));
  for (size_t i = 1; i + 1 < p.size(); ++i) {
    // Where the two moved segments meet; parallel ones meet at the moved corner.
    const QPointF a = p[i - 1] + normal(i - 1), b = p[i] + normal(i - 1);
    const QPointF c = p[i] + normal(i), e = p[i + 1] + normal(i);
    const QPointF r = b - a, s = e - c;
    const double den = r.x() * s.y() - r.y() * s.x();
    // Covers a path that goes straight on and one that doubles back, where the moved lines have no
    // single meeting point and the division below would fail.
    if (std::abs(den) < 1e-12 * std::max(1.0, QPointF::dotProduct(r, r))) {
      out.push_back(c);
      continue;
    }
    const QPointF q = c - a;
    // Solves for the fraction along r where the lines meet. For (0,0), (10,0), (10,10) and offset
    // 1: a = (0,1), c = (9,0), den = 100 and the fraction is 90 / 100, so the corner moves to
    // (9,1).
    out.push_back(a + r * ((q.x() * s.y() - q.y() * s.x()) / den));
  }
  out.push_back(p.back() + normal(p.size() - 2));
  return out;
}

QString multiline(const CommandContext &c)
{
  std::vector<QPointF> path;
  // The step accepts repeated points, but offsetPath cannot, so equal neighbours are merged first.
  // That can leave a single point even after two or more inputs.
  for (const CommandInput &in : c.inputs)
    if (path.empty() || path.back() != in.p)
      path.push_back(in.p);
  if (path.size() < 2)
    return QStringLiteral("A multiline needs two different points.");
  const double half = multilineWidth(c.hDwg) / 2;
  for (const double side : {half, -half})
    c.make(TypePolyline, [&](Entity &e) {
      for (const QPointF &q : offsetPath(path, side))
        e.points.push_back(Vertex{q.x(), q.y(), 0});
    });
  return {};
}

} // namespace

// createBlock is the only one here that sets ownStep, since it takes entities away as well as
// adding them; the others only make entities and leave the undo step to the window.
void addBlockRecipes(std::vector<CommandRecipe> &r)
{
  r.push_back({208,
               false,
               {CommandStep{Ask::Points, QStringLiteral("Specify next point or press Enter to end:"), 2, {}}},
               multiline});
  r.push_back({250,
               false,
               {CommandStep{Ask::Point, QStringLiteral("Specify start point of text:"), 0, {}}},
               windowsText});
  // The least of 2 counts the first point, so Enter is accepted after one through point.
  r.push_back({207,
               false,
               {CommandStep{Ask::Point, QStringLiteral("Specify a point:"), 0, {}},
                CommandStep{Ask::Points, QStringLiteral("Specify through point:"), 2,
                            [](const CommandContext &c, const CommandInput &in) {
                              // Compared with the first point, not the one before, because each
                              // line's direction is taken from there; an equal point would give
                              // rays without direction.
                              return c.inputs.front().p == in.p
                                         ? QStringLiteral("The point must differ from the first.")
                                         : QString();
                            }}},
               constructionLines});
  r.push_back({247,
               false,
               {CommandStep{Ask::Points, QStringLiteral("Specify next point of the leader:"), 2, {}}},
               leader});
  r.push_back({257,
               true,
               {CommandStep{Ask::Point, QStringLiteral("Specify insertion base point:"), 0, {}}},
               createBlock,
               true});
  r.push_back({252,
               false,
               {CommandStep{Ask::Point, QStringLiteral("Specify insertion point:"), 0, {}}},
               insertBlock});
}

} // namespace cad
