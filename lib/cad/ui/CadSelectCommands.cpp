// The selection commands: by polygon, by a closed polyline, by distance from a point, by identifier,
// by text and by the program's own user value. Selecting is no undo step.
#include "CadCommands.h"

#include "CadScene.h"
#include "CadView.h"
#include "UserInteraction.h"

#include <QPolygonF>

#include <cmath>

namespace cad
{

namespace
{

// Selects the model's entities that pass, leaving those of locked layers; answers how many.
int selectWhere(const CommandContext &c, const std::function<bool(const Entity &)> &wanted)
{
  // The result counts matches, not changes: with three matches of which two are already selected
  // it is 3, while one notice goes out. Entities that fail the test keep their state, so a
  // selection made here adds to the one before.
  int count = 0;
  if (const Block *m = c.drawing.model())
    for (Entity *e : m->entities) {
      // An entity whose layer is not found counts as unlocked. The lock is tested first, so the
      // caller's test does not run for entities of locked layers.
      const Layer *l = c.drawing.layerById(e->layerId);
      if ((l && l->locked) || !wanted(*e))
        continue;
      ++count;
      if (e->selected)
        continue;
      // The flag is set before the notice, so whoever is told already finds the entity selected.
      e->selected = true;
      c.drawing.notify(Change::Changed, e);
    }
  // The view is told once after the loop rather than per entity, and a command may run without a
  // view.
  if (c.view)
    c.view->selectionChanged(nullptr, true);
  return count;
}

// Turns a count into the command's answer: an empty string when something matched, otherwise the
// message to show.
QString found(int count)
{
  return count ? QString() : QStringLiteral("Nothing found to select.");
}

// Entities whose extents lie wholly inside a polygon.
QString insidePolygon(const CommandContext &c, const QPolygonF &polygon)
{
  return found(selectWhere(c, [&](const Entity &e) {
    const QRectF r = entityBounds(c.drawing, e);
    for (const QPointF &corner : {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()})
      if (!polygon.containsPoint(corner, Qt::OddEvenFill))
        return false;
    return true;
  }));
}

// False for a cancelled prompt and for blank text alike. The trimming serves this test only; the
// value keeps its outer spaces, so callers that read a number trim again.
bool askText(const QString &caption, const QString &prompt, QString &value)
{
  return ui::current().inputText(caption, prompt, value) && !value.trimmed().isEmpty();
}

} // namespace

void addSelectRecipes(std::vector<CommandRecipe> &r)
{
  r.push_back(
      {503,
       false,
       {CommandStep{
           Ask::Points, QStringLiteral("Specify next point of the polygon or press Enter to end:"), 3, {}}},
       [](const CommandContext &c) {
         // The first point is not repeated at the end, because the fill test treats the polygon as
         // closed.
         QPolygonF polygon;
         for (const CommandInput &in : c.inputs)
           polygon << in.p;
         return insidePolygon(c, polygon);
       },
       true});
  r.push_back({504,
               false,
               {CommandStep{Ask::Pick, QStringLiteral("Select a closed polyline:"), 0, {}}},
               [](const CommandContext &c) {
                 const Entity *edge = c.pickedAt(c.inputs[0].p);
                 // The type is tested before the closed flag and the points are used, and fewer
                 // than three points enclose no area.
                 if (!edge || edge->type != TypePolyline || !edge->closed || edge->points.size() < 3)
                   return QStringLiteral("That is no closed polyline.");
                 QPolygonF polygon;
                 for (const Vertex &v : edge->points)
                   polygon << QPointF(v.x, v.y);
                 return insidePolygon(c, polygon);
               },
               true});
  r.push_back({505,
               false,
               {CommandStep{Ask::Point, QStringLiteral("Specify center point:"), 0, {}},
                CommandStep{Ask::Distance, QStringLiteral("Specify distance:"), 0,
                            [](const CommandContext &, const CommandInput &in) {
                              return checkPositive(in, QStringLiteral("The distance"));
                            }}},
               [](const CommandContext &c) {
                 const QPointF centre = c.inputs[0].p;
                 const double reach = c.inputs[1].value;
                 return found(selectWhere(c, [&](const Entity &e) {
                   const QRectF r = entityBounds(c.drawing, e);
                   // The point of a box farthest from the centre is one of its corners, so four
                   // corners within reach put the whole box in the circle. With centre 0,0 and
                   // distance 5, a box from 0,0 to 3,4 passes, its far corner lying at exactly 5;
                   // one to 4,4 fails at about 5.66.
                   for (const QPointF &corner : {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()})
                     if (std::hypot(corner.x() - centre.x(), corner.y() - centre.y()) > reach)
                       return false;
                   return true;
                 }));
               },
               true});
  r.push_back({507,
               false,
               {},
               [](const CommandContext &c) {
                 QString value;
                 if (!askText(QStringLiteral("Select by identifier"), QStringLiteral("Identifier:"), value))
                   return QString();
                 bool ok = false;
                 const int id = value.trimmed().toInt(&ok);
                 if (!ok)
                   return QStringLiteral("\"%1\" is no identifier.").arg(value.trimmed());
                 // An entity with this identifier on a locked layer is passed over, which gives
                 // the same message as an unknown identifier.
                 return found(selectWhere(c, [id](const Entity &e) { return e.id == id; }));
               },
               true});
  r.push_back({509,
               false,
               {},
               [](const CommandContext &c) {
                 QString value;
                 if (!askText(QStringLiteral("Select by text"), QStringLiteral("Text:"), value))
                   return QString();
                 // The typed text is compared untrimmed: "wall " with its space finds "Wall 2" but
                 // not "Wall". Both text kinds are decoded first, so the search runs on the
                 // decoded text rather than the stored one.
                 return found(selectWhere(c, [&](const Entity &e) {
                   return (e.type == TypeText || e.type == TypeMText) &&
                          decodeMText(e.text).contains(value, Qt::CaseInsensitive);
                 }));
               },
               true});
  r.push_back({510,
               false,
               {},
               [](const CommandContext &c) {
                 QString value;
                 if (!askText(QStringLiteral("Select by user data"), QStringLiteral("User data:"), value))
                   return QString();
                 bool ok = false;
                 // Read as a long long, so values beyond the range of an int are accepted; a
                 // fraction or trailing letters are refused.
                 const long long wanted = value.trimmed().toLongLong(&ok);
                 if (!ok)
                   return QStringLiteral("\"%1\" is no whole number.").arg(value.trimmed());
                 return found(selectWhere(c, [wanted](const Entity &e) { return e.userValue == wanted; }));
               },
               true});
}

} // namespace cad
