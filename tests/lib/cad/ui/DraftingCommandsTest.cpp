// The drafting commands run from the command line: what each makes or changes, one undo step that
// gives the drawing back, the .vec keeping what was made, Escape and bad input changing nothing, and
// Undo, the layer dialog and a dimension as the frame's user meets them.
#include "CadCurves.h"
#include "CadEdit.h"
#include "CadEngine.h"
#include "CadScene.h"
#include "CadTools.h"
#include "CadView.h"
#include "CadUiFixture.h"
#include "ModalAnswer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTemporaryDir>

#include <QtMath>
#include <cmath>
#include <functional>
#include <optional>

namespace
{

using Drafting = CadUi;

// Collects the parts of a widget that it painted.
struct RepaintedRegion : QObject {
  // Watching starts with the construction, so whatever was painted earlier is not counted. Qt
  // drops the filter by itself when this object is destroyed.
  explicit RepaintedRegion(QWidget *widget) { widget->installEventFilter(this); }
  bool eventFilter(QObject *, QEvent *event) override
  {
    if (event->type() == QEvent::Paint)
      region += static_cast<QPaintEvent *>(event)->region();
    // False passes the event on to the widget. True would swallow it and the widget would not
    // paint at all.
    return false;
  }
  QRegion region;
};

// The drawn content of the model, entity by entity: what undo must give back and a file must keep.
QString snapshot(const cad::Drawing &d)
{
  // One line of text for each entity in the order of the model, so a changed order shows as well
  // as a changed value. Numbers are written with 12 significant digits, which keeps rounding in
  // the last bits from counting as a difference. Picture identifiers, attributes and handles are
  // not in it and need checks of their own.
  QString out;
  for (const cad::Entity *e : d.model()->entities) {
    out += QStringLiteral("%1 #%2 L%3").arg(e->type).arg(e->id).arg(e->layerId);
    for (const cad::Vertex &v : e->points)
      out += QStringLiteral(" (%1,%2)").arg(v.x, 0, 'g', 12).arg(v.y, 0, 'g', 12);
    out += QStringLiteral(" r%1 a%2..%3 q%4 c%5 k%6 s%7 t%8\n")
               .arg(e->more().radius, 0, 'g', 12)
               .arg(e->more().startAngle, 0, 'g', 12)
               .arg(e->more().endAngle, 0, 'g', 12)
               .arg(e->more().ratio, 0, 'g', 12)
               .arg(e->closed)
               .arg(e->dimKind)
               .arg(e->scale, 0, 'g', 12)
               .arg(e->angle, 0, 'g', 12);
  }
  return out;
}

QPointF at(const cad::Vertex &v)
{
  // Rounds to six decimals, so that a rotated point such as (1.0000000000000002, 2) compares equal
  // to (1, 2).
  return QPointF(std::round(v.x * 1e6) / 1e6, std::round(v.y * 1e6) / 1e6);
}

struct Case {
  const char *action;
  // Entities there before the command; the ones marked are selected.
  std::function<void(int hDwg)> setUp;
  // Typed one after the other once the action has run. An empty one stands for Enter, which ends
  // the commands that take any number of points.
  std::vector<const char *> lines;
  // How many entities the model holds after the command.
  size_t count;
  // The entity made or changed (the last of the model) is what the command should give.
  std::function<void(const cad::Entity &)> check;
  // What a question of the command is answered: a text, or "#" and a choice's number.
  const char *answer = nullptr;
};

void select(int h, int hEnt)
{
  // Adds to what is selected already, so a set-up can call this once for each entity it wants
  // chosen.
  CadSelectEntity(h, hEnt, 1);
}

// The rows are independent: the test opens a new window for each, so a row's count covers only its
// own set-up and its own command. Rows without a set-up start from an empty model.
std::vector<Case> cases()
{
  // For radii, angles and ratios that come out of roots and trigonometry and can miss the exact
  // value in the last bits.
  const auto near = [](double a, double b) { return std::abs(a - b) < 1e-9; };
  // A selected line from (1,0) to (3,0). It lies off the origin, so a turn or scaling about the
  // wrong centre would give other coordinates than those expected.
  const auto oneLine = [](int h) { select(h, CadAddLine(h, 1, 0, 0, 3, 0, 0)); };
  return {
      {"actDrawPoint",
       nullptr,
       {"2,3", "4,5", ""},
       2,
       [](const cad::Entity &e) {
         EXPECT_EQ(e.type, cad::TypePoint);
         // Both points come from one run of the command, and the last of the model is the second
         // one typed.
         EXPECT_EQ(at(e.points[0]), QPointF(4, 5));
       }},
      {"actDrawCircleCD",
       nullptr,
       {"1,1", "6"},
       1,
       [near](const cad::Entity &e) {
         EXPECT_EQ(e.type, cad::TypeCircle);
         // The number typed is the diameter, so 6 gives a radius of 3.
         EXPECT_TRUE(near(e.more().radius, 3));
       }},
      {"actDrawCircle2P",
       nullptr,
       {"0,0", "4,0"},
       1,
       [near](const cad::Entity &e) {
         // The two points are the ends of a diameter: their middle is (2,0) and half their
         // distance of 4 is the radius.
         EXPECT_EQ(at(e.points[0]), QPointF(2, 0));
         EXPECT_TRUE(near(e.more().radius, 2));
       }},
      {"actDrawCircle3P",
       nullptr,
       {"1,0", "0,1", "-1,0"},
       1,
       [near](const cad::Entity &e) {
         // The three points all lie one unit from the origin, which makes it the only centre
         // possible.
         EXPECT_EQ(at(e.points[0]), QPointF(0, 0));
         EXPECT_TRUE(near(e.more().radius, 1));
       }},
      // Through the second point: the upper half, counter-clockwise from the right.
      {"actDrawArc3Points",
       nullptr,
       {"1,0", "0,1", "-1,0"},
       1,
       [near](const cad::Entity &e) {
         EXPECT_EQ(e.type, cad::TypeArc);
         EXPECT_TRUE(near(e.more().startAngle, 0) && near(e.more().endAngle, 180))
             << e.more().startAngle << " " << e.more().endAngle;
       }},
      // Clicked the other way round, through the lower point: still the lower half.
      {"actDrawArc3Points",
       nullptr,
       {"-1,0", "0,-1", "1,0"},
       1,
       [near](const cad::Entity &e) {
         // From the left at 180 counter-clockwise through the bottom at 270 to the right at 0.
         // Swapping the two angles would give the upper half instead.
         EXPECT_TRUE(near(e.more().startAngle, 180) && near(e.more().endAngle, 0))
             << e.more().startAngle << " " << e.more().endAngle;
       }},
      {"actDrawArcSCE",
       nullptr,
       {"2,0", "0,0", "0,5"},
       1,
       [near](const cad::Entity &e) {
         // The start fixes the radius at 2. The end point (0,5) gives only a direction of 90
         // degrees; that it lies 5 from the centre does not matter.
         EXPECT_TRUE(near(e.more().radius, 2) && near(e.more().startAngle, 0) && near(e.more().endAngle, 90));
       }},
      {"actDrawArcSCA",
       nullptr,
       {"2,0", "0,0", "-90"},
       1,
       [near](const cad::Entity &e) {
         // A negative angle sweeps clockwise from the start at 0 down to -90. Arcs are kept
         // counter-clockwise, so the two ends change places.
         EXPECT_TRUE(near(e.more().startAngle, -90) && near(e.more().endAngle, 0));
       }},
      {"actDrawArcSCL",
       nullptr,
       {"2,0", "0,0", "2"},
       1,
       [near](const cad::Entity &e) {
         // A chord of 2 on a radius of 2 closes a triangle with equal sides, hence 60 degrees.
         EXPECT_TRUE(near(e.more().startAngle, 0) && near(e.more().endAngle, 60));
       }},
      // A chord given as a point runs from the start point, not from the centre before it.
      {"actDrawArcSCL",
       nullptr,
       {"2,0", "0,0", "2,2"},
       1,
       [near](const cad::Entity &e) {
         // (2,2) lies 2 from the start (2,0), which gives 60 again. Measured from the centre it
         // would be about 2.83 and give 90.
         EXPECT_TRUE(near(e.more().startAngle, 0) && near(e.more().endAngle, 60));
       }},
      {"actDrawArcSEA",
       nullptr,
       {"1,0", "-1,0", "180"},
       1,
       [near](const cad::Entity &e) {
         // With an included angle of 180 the chord from (1,0) to (-1,0) is the diameter, so the
         // centre is its middle and the radius 1.
         EXPECT_EQ(at(e.points[0]), QPointF(0, 0));
         EXPECT_TRUE(near(e.more().radius, 1) && near(e.more().startAngle, 0) &&
                     near(e.more().endAngle, 180));
       }},
      // Leaving (0,0) upwards towards (2,0): a clockwise half circle, kept counter-clockwise from the end.
      {"actDrawArcSED",
       nullptr,
       {"0,0", "2,0", "90"},
       1,
       [near](const cad::Entity &e) {
         EXPECT_EQ(at(e.points[0]), QPointF(1, 0));
         // The end may come out as 180 or -180, which is the same direction, so the sign is left
         // out of the comparison.
         EXPECT_TRUE(near(e.more().startAngle, 0) && near(std::abs(e.more().endAngle), 180));
       }},
      {"actDrawArcSER",
       nullptr,
       {"1,0", "-1,0", "1"},
       1,
       [near](const cad::Entity &e) {
         // The chord is 2 long and the radius 1, the smallest that reaches both ends, so only one
         // centre is possible.
         EXPECT_EQ(at(e.points[0]), QPointF(0, 0));
         EXPECT_TRUE(near(e.more().radius, 1));
       }},
      {"actDrawArcCSE",
       nullptr,
       {"0,0", "0,3", "-3,0"},
       1,
       [near](const cad::Entity &e) {
         // The start (0,3) lies straight above the centre at 90 degrees and the end (-3,0) to its
         // left at 180.
         EXPECT_TRUE(near(e.more().radius, 3) && near(e.more().startAngle, 90) &&
                     near(e.more().endAngle, 180));
       }},
      {"actDrawArcCSA",
       nullptr,
       {"0,0", "3,0", "45"},
       1,
       [near](const cad::Entity &e) {
         EXPECT_TRUE(near(e.more().startAngle, 0) && near(e.more().endAngle, 45));
       }},
      {"actDrawArcCSL",
       nullptr,
       {"0,0", "1,0", "1"},
       1,
       [near](const cad::Entity &e) { EXPECT_TRUE(near(e.more().endAngle, 60)); }},
      // From the end of a line along (1,0): the arc leaves tangent, its centre above the end.
      {"actDrawArcCont",
       [](int h) { CadAddLine(h, 0, 0, 0, 1, 0, 0); },
       {"2,1"},
       2,
       [near](const cad::Entity &e) {
         // The line stays, hence two entities. Leaving (1,0) along x with the centre at (1,1)
         // starts the arc at -90, and (2,1) lies at 0.
         EXPECT_EQ(at(e.points[0]), QPointF(1, 1));
         EXPECT_TRUE(near(e.more().radius, 1) && near(e.more().startAngle, -90) &&
                     near(e.more().endAngle, 0));
       }},
      {"actDrawPolygon",
       nullptr,
       {"4", "0,0", "2"},
       1,
       [](const cad::Entity &e) {
         EXPECT_EQ(e.type, cad::TypePolyline);
         EXPECT_TRUE(e.closed);
         ASSERT_EQ(e.points.size(), 4u);
         // The first corner stands straight above the centre at the radius of 2, and the others
         // follow counter-clockwise in steps of 360 / 4 = 90 degrees.
         EXPECT_EQ(at(e.points[0]), QPointF(0, 2));
         EXPECT_EQ(at(e.points[1]), QPointF(-2, 0));
       }},
      {"actDrawEllipse",
       nullptr,
       {"0,0", "4,0", "1"},
       1,
       [near](const cad::Entity &e) {
         EXPECT_EQ(e.type, cad::TypeEllipse);
         EXPECT_EQ(at(e.points[1]), QPointF(4, 0));
         // The ratio is the shorter axis over the longer one: 1 / 4.
         EXPECT_TRUE(near(e.more().ratio, 0.25));
       }},
      // The longer axis is the major one whichever was given first.
      {"actDrawEllipse",
       nullptr,
       {"0,0", "1,0", "2"},
       1,
       [near](const cad::Entity &e) {
         // The second axis, 2 long, stands at a right angle to the first given along x, so the
         // major axis ends at (0,2) and the ratio is 1 / 2.
         EXPECT_EQ(at(e.points[1]), QPointF(0, 2));
         EXPECT_TRUE(near(e.more().ratio, 0.5));
       }},
      // The other axis given as a point is its distance from the centre, not from the axis' end.
      {"actDrawEllipse",
       nullptr,
       {"0,0", "4,0", "0,1"},
       1,
       [near](const cad::Entity &e) {
         EXPECT_EQ(at(e.points[1]), QPointF(4, 0));
         // (0,1) is 1 from the centre, giving 1 / 4. From the axis end (4,0) it would be about
         // 4.12 away and the ratio would be wrong.
         EXPECT_TRUE(near(e.more().ratio, 0.25)) << e.more().ratio;
       }},
      {"actDrawSpline",
       nullptr,
       {"0,0", "1,1", "2,0", "3,1", ""},
       1,
       [](const cad::Entity &e) {
         EXPECT_EQ(e.type, cad::TypeSpline);
         EXPECT_EQ(e.points.size(), 4u);
       }},
      {"actEditRotate",
       oneLine,
       {"1,0", "90"},
       1,
       [](const cad::Entity &e) { EXPECT_EQ(at(e.points[1]), QPointF(1, 2)); }},
      {"actEditScale",
       oneLine,
       {"1,0", "3"},
       1,
       [](const cad::Entity &e) { EXPECT_EQ(at(e.points[1]), QPointF(7, 0)); }},
      {"actEditMirror",
       oneLine,
       {"0,0", "0,1"},
       2,
       [](const cad::Entity &e) {
         // The original stays and the mirrored copy is added behind it. Across the y axis each x
         // changes its sign.
         EXPECT_EQ(at(e.points[0]), QPointF(-1, 0));
         EXPECT_EQ(at(e.points[1]), QPointF(-3, 0));
       }},
      {"actEditMirror",
       [](int h) { select(h, CadAddArc(h, 2, 0, 0, 1, 0, 90)); },
       {"0,0", "1,0"},
       2,
       [near](const cad::Entity &e) {
         EXPECT_EQ(at(e.points[0]), QPointF(2, 0));
         // Mirroring across the x axis turns 0..90 into 0..-90. The ends are swapped to keep the
         // arc counter-clockwise, which gives -90..0.
         EXPECT_TRUE(near(e.more().startAngle, -90) && near(e.more().endAngle, 0));
       }},
      {"actEditJoin",
       [](int h) {
         select(h, CadAddLine(h, 0, 0, 0, 1, 0, 0));
         // This line runs against the other two, so the join has to turn it round for the outline
         // to go (0,0), (1,0), (1,1), (0,1).
         select(h, CadAddLine(h, 1, 1, 0, 1, 0, 0));
         select(h, CadAddLine(h, 1, 1, 0, 0, 1, 0));
       },
       {},
       1,
       [](const cad::Entity &e) {
         EXPECT_EQ(e.type, cad::TypePolyline);
         ASSERT_EQ(e.points.size(), 4u);
         EXPECT_EQ(at(e.points[3]), QPointF(0, 1));
       }},
      // The middle of a line between two crossing lines is cut out: two pieces stay.
      {"actEditTrim",
       [](int h) {
         // The cutting lines stand at x = 2 and x = 4 and the pick at 3 lies between them. The
         // pieces 0..2 and 4..6 stay, so with the two cutting lines there are four entities.
         CadAddLine(h, 2, -1, 0, 2, 1, 0);
         CadAddLine(h, 4, -1, 0, 4, 1, 0);
         CadAddLine(h, 0, 0, 0, 6, 0, 0);
       },
       {"3,0"},
       4,
       [](const cad::Entity &e) {
         EXPECT_EQ(at(e.points[0]), QPointF(4, 0));
         EXPECT_EQ(at(e.points[1]), QPointF(6, 0));
       }},
      {"actEditExtend",
       [](int h) {
         // The boundary stands at x = 5. The pick at 1.8 is nearer the end at 2 than the one at 0,
         // so that end is the one drawn out to the boundary.
         CadAddLine(h, 5, -1, 0, 5, 1, 0);
         CadAddLine(h, 0, 0, 0, 2, 0, 0);
       },
       {"1.8,0"},
       2,
       [](const cad::Entity &e) { EXPECT_EQ(at(e.points[1]), QPointF(5, 0)); }},
      {"actDrawWText",
       nullptr,
       {"3,4"},
       1,
       [](const cad::Entity &e) {
         EXPECT_EQ(e.type, cad::TypeText);
         EXPECT_EQ(e.text, QStringLiteral("North"));
         const cad::TextStyle *style = e.drawing->textStyleById(e.styleId);
         ASSERT_NE(style, nullptr);
         // The text's style carries the name of its font, so the two fields must agree whichever
         // font it is.
         EXPECT_EQ(style->font, style->name);
       },
       "North"},
      // Two lines a unit apart, mitred at the corner.
      {"actDrawMultiline",
       nullptr,
       {"0,0", "4,0", "4,4", ""},
       2,
       [](const cad::Entity &e) {
         EXPECT_EQ(e.type, cad::TypePolyline);
         ASSERT_EQ(e.points.size(), 3u);
         EXPECT_EQ(at(e.points[0]), QPointF(0, -0.5));
         // This is the right-hand line, half a unit from the points typed. At the turn to go up,
         // both offsets add to the corner: 4 + 0.5 across and 0 - 0.5 down.
         EXPECT_EQ(at(e.points[1]), QPointF(4.5, -0.5));
         EXPECT_EQ(at(e.points[2]), QPointF(4.5, 4));
       }},
      {"actDrawConstructionLine",
       nullptr,
       {"1,1", "2,2", ""},
       2,
       [](const cad::Entity &e) {
         EXPECT_EQ(e.type, cad::TypeRay);
         EXPECT_EQ(at(e.points[0]), QPointF(1, 1));
         // The endless line is made of two rays from the same base point. The first runs towards
         // the second point typed, and this one runs the opposite way.
         EXPECT_EQ(at(e.points[1]), QPointF(-1, -1));
       }},
      {"actDimensionLeader",
       nullptr,
       {"0,0", "5,5", "9,5", ""},
       3,
       [](const cad::Entity &e) {
         EXPECT_EQ(e.type, cad::TypeText);
         EXPECT_EQ(e.text, QStringLiteral("Clay"));
         const auto &model = e.drawing->model()->entities;
         EXPECT_TRUE(model[0]->filled && model[0]->closed) << "the arrow";
         // The leader is three entities in a fixed order: the filled arrow, the line through the
         // three points typed, and the text last.
         EXPECT_EQ(model[1]->points.size(), 3u);
       },
       "Clay"},
      {"actDrawHatch",
       [](int h) { CadAddCircle(h, 0, 0, 0, 2); },
       {"2,0"},
       2,
       [](const cad::Entity &e) {
         EXPECT_EQ(e.type, cad::TypeHatch);
         EXPECT_TRUE(e.solidHatch());
         // The circle gives a single outline, stored as a path of points, so the hatch does not
         // depend on the circle afterwards.
         ASSERT_EQ(e.more().paths.size(), 1u);
         EXPECT_EQ(e.more().paths[0].size(), 90u);
       },
       "solid"},
      {"actDrawCreateBlock",
       [](int h) {
         select(h, CadAddLine(h, 1, 1, 0, 2, 2, 0));
         select(h, CadAddCircle(h, 1, 1, 0, 1));
       },
       {"1,1"},
       1,
       [](const cad::Entity &e) {
         EXPECT_EQ(e.type, cad::TypeInsert);
         const cad::Block *b = e.drawing->blockById(e.refBlockId);
         ASSERT_NE(b, nullptr);
         EXPECT_EQ(b->name, QStringLiteral("Marker"));
         // Both selected entities move into the block and one insert takes their place at the base
         // point, which is why the model holds one entity and not three.
         EXPECT_EQ(b->entities.size(), 2u);
         EXPECT_EQ(at(e.points[0]), QPointF(1, 1));
       },
       "Marker"},
      {"actDrawInsertBlock",
       [](int h) { CadAddBlock(h, QStringLiteral("Peg"), 0, 0, 0); },
       {"4,5"},
       1,
       [](const cad::Entity &e) {
         EXPECT_EQ(e.type, cad::TypeInsert);
         // The choice 0 is the first block of the list, here the only one there is.
         EXPECT_EQ(e.drawing->blockById(e.refBlockId)->name, QStringLiteral("Peg"));
         EXPECT_EQ(at(e.points[0]), QPointF(4, 5));
       },
       "#0"},
      {"actDimensionRadius",
       [](int h) { CadAddCircle(h, 0, 0, 0, 2); },
       {"2,0", "3,3"},
       2,
       [](const cad::Entity &e) {
         EXPECT_EQ(at(e.points[0]), QPointF(0, 0));
         // The pick at (2,0) names the circle and (3,3) only places the text. The value is the
         // circle's radius of 2.
         EXPECT_EQ(cad::dimensionText(*e.drawing, e), QStringLiteral("R2.00"));
       }},
      {"actDimensionDiameter",
       [](int h) { CadAddCircle(h, 0, 0, 0, 2); },
       {"-2,0", "0,5"},
       2,
       [](const cad::Entity &e) {
         // The dimension line follows the placing point (0,5), straight above the centre, so its
         // ends lie on the vertical at y = 2 and y = -2 and not at the picked (-2,0).
         EXPECT_EQ(at(e.points[0]), QPointF(0, -2));
         EXPECT_EQ(cad::dimensionText(*e.drawing, e), QStringLiteral("\u00D84.00"));
       }},
      {"actDimensionCenterMark",
       [](int h) { CadAddArc(h, 1, 1, 0, 2, 0, 90); },
       {"2.41421356,2.41421356"},
       3,
       [](const cad::Entity &e) {
         EXPECT_EQ(e.type, cad::TypeLine);
         // The pick is the middle of the arc at 45 degrees: 1 + 2 * 0.7071. The mark is two lines,
         // and this one runs 2.5 to each side of the centre (1,1), a little beyond the radius of
         // 2.
         EXPECT_EQ(at(e.points[0]), QPointF(1, -1.5));
         EXPECT_EQ(at(e.points[1]), QPointF(1, 3.5));
       }},
      {"actDimensionLinear",
       nullptr,
       {"0,0", "7.5,3", "3,6"},
       1,
       [](const cad::Entity &e) {
         EXPECT_EQ(e.type, cad::TypeDimension);
         EXPECT_EQ(e.dimKind, 1);
         // The points differ by 7.5 across and 3 up. This kind measures only across; the aligned
         // one in the next row measures the distance itself, 5 for 3 and 4.
         EXPECT_EQ(cad::dimensionText(*e.drawing, e), QStringLiteral("7.50"));
       }},
      {"actDimensionAligned",
       nullptr,
       {"0,0", "3,4", "0,5"},
       1,
       [](const cad::Entity &e) { EXPECT_EQ(cad::dimensionText(*e.drawing, e), QStringLiteral("5.00")); }},
      {"actDimensionAngular",
       [](int h) {
         CadAddLine(h, 0, 0, 0, 60, 0, 0);
         CadAddLine(h, 20, 20, 0, 60, 60, 0);
       },
       {"40,0", "40,40", "30,10"},
       3,
       [](const cad::Entity &e) {
         // The picks (40,0) and (40,40) lie on the lines, whose directions are 0 and 45 degrees.
         // Both lines stay, so the dimension is the third entity.
         EXPECT_EQ(e.dimKind, 3);
         // The vertex where the lines meet, though the second starts away from it.
         EXPECT_EQ(at(e.points[0]), QPointF(0, 0));
         EXPECT_EQ(cad::dimensionText(*e.drawing, e), QStringLiteral("45\u00B0"));
       }},
      {"actDimensionAngular",
       [](int h) { CadAddArc(h, 0, 0, 0, 5, 0, 270); },
       {"-3.5355339,3.5355339", "8,0"},
       2,
       [](const cad::Entity &e) {
         EXPECT_EQ(e.dimKind, 3);
         // The arc's whole span, the long way round, about its centre.
         EXPECT_EQ(at(e.points[0]), QPointF(0, 0));
         // The pick lies on the arc at 135 degrees. The kept points are the arc's own start at 0
         // and end at 270 degrees, not the point picked.
         EXPECT_EQ(at(e.points[1]), QPointF(5, 0));
         EXPECT_EQ(at(e.points[2]), QPointF(0, -5));
         EXPECT_EQ(cad::dimensionText(*e.drawing, e), QStringLiteral("270\u00B0"));
       }},
      {"actDimensionAngular",
       [](int h) { CadAddCircle(h, 0, 0, 0, 5); },
       {"5,0", "0,5", "-6,-6"},
       2,
       [](const cad::Entity &e) {
         // The two points lie 90 degrees apart and (-6,-6) lies outside that quarter, so the rest
         // of the circle is measured: 360 - 90.
         EXPECT_EQ(e.dimKind, 3);
         EXPECT_EQ(at(e.points[0]), QPointF(0, 0));
         // Round the side where the arc was placed, away from the quarter between the points.
         EXPECT_EQ(cad::dimensionText(*e.drawing, e), QStringLiteral("270\u00B0"));
       }},
      {"actDimensionOrdinate",
       nullptr,
       {"2,-3.25", "5,-3"},
       1,
       [](const cad::Entity &e) {
         EXPECT_EQ(e.dimKind, 5);
         // The second point lies 3 across and only 0.25 up from the first, so the leader runs
         // sideways and the y of the first point is shown.
         EXPECT_EQ(cad::dimensionText(*e.drawing, e), QStringLiteral("-3.25"));
       }},
  };
}

// Runs each row of cases() through the same round: set-up, command, check of the result, saving
// and reading back, undo, redo. A new command needs only a row there.
TEST_F(Drafting, EachCommandMakesItsEntityAsOneUndoStepThatTheFileKeeps)
{
  for (const Case &c : cases()) {
    SCOPED_TRACE(c.action);
    TframeCAD *f = open()->frmCAD;
    const int h = f->hDwg;
    if (c.setUp)
      c.setUp(h);
    cad::Drawing &d = drawingOf(f);
    const QString before = snapshot(d);
    // Taken after the set-up, so that only what the command adds is counted.
    const size_t steps = d.undo.size();
    // A leading # means that the rest is the number of a choice; otherwise the whole text is the
    // answer. It is queued before the trigger, since the question comes up while the command runs.
    if (c.answer && c.answer[0] == '#')
      answers.queueChoice(QByteArray(c.answer + 1).toInt());
    else if (c.answer)
      answers.queueText(QString::fromLatin1(c.answer));
    // Triggering a disabled action does nothing, and the row would then fail further down with a
    // less telling message.
    ASSERT_TRUE(act(f, c.action)->isEnabled());
    act(f, c.action)->trigger();
    for (const char *line : c.lines)
      type(f, QString::fromLatin1(line));
    // 0 means that no command waits for input. A row whose lines end too early is caught here and
    // not later as a wrong count.
    EXPECT_EQ(viewOf(f)->command(), 0) << "the command is still running";
    ASSERT_EQ(d.model()->entities.size(), c.count) << snapshot(d).toStdString();
    c.check(*d.model()->entities.back());
    // One step however many entities the command made, such as the two lines of a multiline or the
    // three parts of a leader.
    EXPECT_EQ(d.undo.size(), steps + 1);

    // The file keeps what was made.
    const QString made = snapshot(d);
    // The reading goes into a fresh drawing, so nothing of the first one can hide a value the file
    // leaves out.
    cad::Drawing read;
    QString error;
    ASSERT_TRUE(cad::loadVec(cad::saveVec(d), read, error)) << error.toStdString();
    EXPECT_EQ(snapshot(read), made);

    // One undo gives the drawing back; redo makes it again.
    EXPECT_TRUE(act(f, "actEditUndo")->isEnabled());
    act(f, "actEditUndo")->trigger();
    EXPECT_EQ(snapshot(d), before);
    EXPECT_EQ(d.undo.size(), steps);
    EXPECT_TRUE(act(f, "actEditRedo")->isEnabled());
    act(f, "actEditRedo")->trigger();
    // The identifiers are part of the snapshot, so redo has to bring the entities back under the
    // same ones and not make new entities that look alike.
    EXPECT_EQ(snapshot(d), made);
    // Closes the window of this pass, so that the windows do not pile up and the next row has the
    // only open one.
    forms.back()->close();
  }
}

// Entities changed together that lie apart in their block come back each to its own place: the order
// of a block is what a file keeps and what its inserts paint in.
TEST_F(Drafting, ChangingEntitiesApartInTheirBlockUndoesAndRedoesToTheSameOrder)
{
  // The block's order, entity by entity, with what the commands below change.
  const auto order = [](const cad::Block &b) {
    QString out;
    for (const cad::Entity *e : b.entities)
      out += QStringLiteral("#%1 c%2 (%3,%4) ")
                 .arg(e->id)
                 .arg(e->colour)
                 .arg(e->points[0].x, 0, 'g', 12)
                 .arg(e->points[0].y, 0, 'g', 12);
    return out;
  };
  // Gives the order as it stands after saving and reading back. An empty name means the model; a
  // block that the file lacks gives a text no real order can equal.
  const auto fileOrder = [&](const cad::Drawing &d, const QString &blockName) {
    cad::Drawing read;
    QString error;
    EXPECT_TRUE(cad::loadVec(cad::saveVec(d), read, error)) << error.toStdString();
    const cad::Block *b = blockName.isEmpty() ? read.model() : read.blockByName(blockName);
    return b ? order(*b) : QStringLiteral("no block");
  };
  struct Run {
    const char *action;
    std::vector<const char *> lines;
    const char *colour = nullptr; // the Properties dialog's colour chosen
  };
  const std::vector<Run> runs{
      {"actEditMove", {"0,0", "5,3"}},
      {"actEditRotate", {"0,0", "90"}},
      {"actEditProperties", {}, "Blue"},
  };
  for (const Run &run : runs) {
    SCOPED_TRACE(run.action);
    TframeCAD *f = open()->frmCAD;
    const int h = f->hDwg;
    // Five lines; the second, third and fifth are chosen: a pair side by side and one apart.
    for (int i = 0; i < 5; ++i) {
      const int line = CadAddLine(h, i, 0, 0, i, 1, 0);
      if (i == 1 || i == 2 || i == 4)
        select(h, line);
    }
    cad::Drawing &d = drawingOf(f);
    const QString before = order(*d.model());
    // Only the Properties run opens a dialog. An answer arranged for the others would be left
    // waiting for a dialog that does not come.
    if (run.colour)
      WhenModal([&run](QDialog *dialog) {
        auto *c = dialog->findChild<QComboBox *>(QStringLiteral("cmbPropColour"));
        ASSERT_NE(c, nullptr);
        c->setCurrentIndex(c->findText(QString::fromLatin1(run.colour)));
        dialog->accept();
      });
    act(f, run.action)->trigger();
    for (const char *line : run.lines)
      type(f, QString::fromLatin1(line));
    // The lines put in through the engine's calls leave no undo step, so the command's own is the
    // first and only one.
    ASSERT_EQ(d.undo.size(), 1u);
    const QString made = order(*d.model());
    // Guards the checks below: a command that changed nothing would pass every comparison with the
    // state before it.
    ASSERT_NE(made, before);

    act(f, "actEditUndo")->trigger();
    EXPECT_EQ(order(*d.model()), before);
    EXPECT_EQ(fileOrder(d, {}), before);
    act(f, "actEditRedo")->trigger();
    EXPECT_EQ(order(*d.model()), made);
    EXPECT_EQ(fileOrder(d, {}), made);
    // A second undo after the redo, since redoing must leave the step in a state from which it can
    // be undone again to the same order.
    act(f, "actEditUndo")->trigger();
    EXPECT_EQ(order(*d.model()), before);
    forms.back()->close();
  }

  // In a block other than the model, with the entities given against the block's order.
  TframeCAD *f = open()->frmCAD;
  const int h = f->hDwg;
  const int hBlock = CadAddBlock(h, QStringLiteral("Row"), 0, 0, 0);
  std::vector<cad::Entity *> lines;
  for (int i = 0; i < 4; ++i) {
    const int line = CadAddLine(h, i, 0, 0, i, 1, 0);
    // A new line first belongs to the model, and this call puts it into the block. The entity is
    // looked up afterwards by its identifier.
    ASSERT_EQ(CadBlockAddEntity(hBlock, line), 1);
    lines.push_back(cad::drawingByHandle(std::uint32_t(h))->entityById(CadEntityGetID(line)));
  }
  cad::Drawing &d = drawingOf(f);
  const cad::Block &row = *d.blockByName(QStringLiteral("Row"));
  const QString before = order(row);
  // The entities are handed over as fourth, first, second, so the places have to come from the
  // block and not from the order of the list. The function returns true for an entity it changed,
  // and three such make the result 3.
  EXPECT_EQ(cad::changeEntities(d, {lines[3], lines[0], lines[1]},
                                [](cad::Entity &e) {
                                  e.colour = 5;
                                  return true;
                                }),
            3);
  const QString made = order(row);
  ASSERT_NE(made, before);
  // No window is passed: the step belongs to the drawing, so undo and redo work without a view.
  CadExecute(h, 0, CadCmdUndo);
  EXPECT_EQ(order(row), before);
  EXPECT_EQ(fileOrder(d, QStringLiteral("Row")), before);
  CadExecute(h, 0, CadCmdRedo);
  EXPECT_EQ(order(row), made);
  EXPECT_EQ(fileOrder(d, QStringLiteral("Row")), made);
}

TEST_F(Drafting, EscapeAtAnyPromptLeavesTheDrawingAndNoUndoStep)
{
  // The lines stop at a prompt before the command has ended, so part of its work is already given
  // when the cancel comes. For the line command that is two whole segments, which must go too.
  const std::vector<std::pair<const char *, std::vector<const char *>>> runs{
      {"actDrawLine", {"0,0", "5,0", "5,5"}},
      {"actDrawPolyline", {"0,0", "5,0"}},
      {"actDrawPoint", {"1,1", "2,2"}},
      {"actDrawArc3Points", {"1,0", "0,1"}},
      {"actDrawSpline", {"0,0", "1,1", "2,0"}},
      {"actEditRotate", {"0,0"}},
      {"actEditScale", {}},
      {"actDimensionLinear", {"0,0", "4,0"}},
      {"actDrawBlockAttributesCreate", {}},
      {"actDrawBlockAttributesEdit", {}},
      {"actInsertRasterImage", {"1,1"}},
      {"actDimensionAngular", {"9,10", "9,8"}},
  };
  for (const auto &[name, lines] : runs) {
    SCOPED_TRACE(name);
    TframeCAD *f = open()->frmCAD;
    const int h = f->hDwg;
    // Gives the edit commands a selection to work on. The points (9,10) and (9,8) of the angular
    // dimension lie on this circle, one unit above and below its centre.
    select(h, CadAddCircle(h, 9, 9, 0, 1));
    cad::Drawing &d = drawingOf(f);
    const QString before = snapshot(d);
    act(f, name)->trigger();
    for (const char *line : lines)
      type(f, QString::fromLatin1(line));
    CadExecute(h, f->hWin, CadCmdCancel);
    EXPECT_EQ(viewOf(f)->command(), 0);
    EXPECT_EQ(snapshot(d), before);
    // Even a step that changes nothing would be wrong here: the user would have to press Undo once
    // for no effect.
    EXPECT_TRUE(d.undo.empty());
    EXPECT_FALSE(act(f, "actEditUndo")->isEnabled());
    forms.back()->close();
  }
}

TEST_F(Drafting, BadInputSaysWhyOnTheCommandLineAndChangesNothing)
{
  struct Bad {
    const char *action;
    std::vector<const char *> lines;
    const char *message;
  };
  // Each row leads up to one refusal. The three points of the circle, for example, lie on y = x,
  // and the number of sides is one below the lowest allowed.
  const std::vector<Bad> bad{
      {"actEditScale", {"0,0", "0"}, "The scale factor must be above zero."},
      {"actEditScale", {"0,0", "big"}, "Requires a number or a point."},
      {"actEditRotate", {"0,0", "x"}, "Requires a number or a point."},
      {"actDrawCircleCD", {"1,1", "0"}, "The diameter must be above zero."},
      {"actDrawArcSER", {"0,0", "4,0", "0"}, "The radius must be above zero."},
      {"actDrawArcSCE", {"1,0", "1,0"}, "The point must differ from the one before."},
      {"actDrawPolygon", {"2"}, "The number of sides must be a whole number from 3 to 1024."},
      {"actDrawCircle3P", {"0,0", "1,1", "2,2"}, "The three points lie on one line: no circle."},
      {"actEditTrim", {"9,9"}, "Only a line can be trimmed; pick a line."},
      {"actDrawHatch", {"1,0"}, "The boundary is not closed."},
      {"actDimensionAngular", {"1,0"}, "Select an arc, a circle or a line."},
      {"actDimensionAngular", {"9,10", "9,10"}, "The points must differ."},
  };
  for (const Bad &b : bad) {
    SCOPED_TRACE(b.action);
    TfrmCAD *form = open();
    TframeCAD *f = form->frmCAD;
    const int h = f->hDwg;
    // The circle serves the rows that need a selection or something to pick: (9,10) lies on it.
    // Picking that point twice is the case of two equal points.
    select(h, CadAddCircle(h, 9, 9, 0, 1));
    // An open polyline, which no hatch can fill.
    CadClearVertices();
    // The vertices are gathered in a list outside the drawing, which the polyline then takes. It
    // was cleared just above, so no points left by earlier code get in.
    for (const QPointF p : {QPointF(0, 0), QPointF(2, 0), QPointF(2, 2)})
      CadAddVertex(p.x(), p.y(), 0);
    // The last argument 0 leaves the outline open: there is no side from (2,2) back to (0,0), and
    // the hatch row picks it at (1,0).
    CadAddPolyline(h, 0, 0);
    cad::Drawing &d = drawingOf(f);
    const QString before = snapshot(d);
    act(f, b.action)->trigger();
    for (const char *line : b.lines)
      type(f, QString::fromLatin1(line));
    // Only the beginning is compared, as the command may follow its message with the prompt it
    // asks again.
    EXPECT_TRUE(form->StatusBar->panelText(1).startsWith(QString::fromLatin1(b.message)))
        << form->StatusBar->panelText(1).toStdString();
    // Ends a command that still waits after refusing the input, so the comparison below sees the
    // final state of the drawing.
    CadExecute(h, f->hWin, CadCmdCancel);
    EXPECT_EQ(snapshot(d), before);
    EXPECT_TRUE(d.undo.empty());
    form->close();
  }
}

TEST_F(Drafting, UndoIsEnabledAfterALineAndCtrlZTakesItAway)
{
  TfrmCAD *form = open();
  TframeCAD *f = form->frmCAD;
  QAction *undo = act(f, "actEditUndo");
  EXPECT_FALSE(undo->isEnabled());
  EXPECT_FALSE(act(f, "actEditRedo")->isEnabled());
  act(f, "actDrawLine")->trigger();
  type(f, QStringLiteral("0,0"));
  type(f, QStringLiteral("10,0"));
  type(f, QStringLiteral("10,10"));
  type(f, QString());
  cad::Drawing &d = drawingOf(f);
  // Three points make two segments, and the Enter after them ends the command.
  ASSERT_EQ(d.model()->entities.size(), 2u);
  EXPECT_TRUE(undo->isEnabled());
  // What the window shows, not only the model: the first segment's middle is drawn, and goes.
  cad::CadView *view = viewOf(f);
  view->showRect(QRectF(-5, -5, 20, 20));
  // A grab paints the window anew, so it is taken only where the window itself repainted the
  // segment: what it shows after a change is what the user sees.
  RepaintedRegion repainted(view->viewport());
  // Tells whether the window shows the segment: true or false once its middle has been repainted,
  // and no value if that does not happen within two seconds. An empty result equals neither, so
  // both kinds of expectation fail on it.
  const auto segmentShown = [view, &repainted] {
    // Forgets earlier repaints. A change only asks for painting, which happens when events run, so
    // the repaint it caused is still to come while the wait below runs.
    repainted.region = QRegion();
    const QPoint middle = view->mapFromScene(QPointF(5, 0));
    if (!QTest::qWaitFor([&] { return repainted.region.contains(middle); }, 2000))
      return std::optional<bool>();
    const QImage shot = view->viewport()->grab().toImage();
    // Looks two pixels up and down from the computed middle, since rounding to pixels can put the
    // horizontal line beside it. A grey value below 160 counts as drawn.
    for (int dy = -2; dy <= 2; ++dy)
      if (qGray(shot.pixel(middle.x(), middle.y() + dy)) < 160)
        return std::optional<bool>(true);
    return std::optional<bool>(false);
  };
  EXPECT_EQ(segmentShown(), true);
  // Ctrl+Z in the drawing window undoes the whole command: both segments go.
  view->setFocus();
  // The key goes to the view and not to the action, so this also covers the way from the keyboard
  // to the command.
  QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_TRUE(d.model()->entities.empty());
  EXPECT_FALSE(undo->isEnabled());
  EXPECT_TRUE(act(f, "actEditRedo")->isEnabled());
  EXPECT_EQ(segmentShown(), false) << "the window still shows what was undone";
  QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(d.model()->entities.size(), 2u);
  EXPECT_EQ(segmentShown(), true) << "the window does not show what was redone";
}

TEST_F(Drafting, TheLayerDialogMakesALayerThatTheLayerBoxLists)
{
  TfrmCAD *form = open();
  TframeCAD *f = form->frmCAD;
  const int h = f->hDwg;
  CadAddLayer(h, QStringLiteral("Spare"), 3, 0, -3);
  CadAddLayer(h, QStringLiteral("Kept"), 3, 0, -3);
  CadSetCurLayer(h, CadGetLayerByName(h, QStringLiteral("Kept")));
  // The layer Kept was made current just before, so the line lands on it and keeps it in use.
  CadAddLine(h, 0, 0, 0, 1, 1, 0);
  QStringList notes;
  WhenModal([&](QDialog *dialog) {
    auto *table = dialog->findChild<QTableWidget *>(QStringLiteral("tblLayers"));
    ASSERT_NE(table, nullptr);
    // Finds a row by the layer's name, so the test does not rely on how the table is ordered,
    // which also shifts once a row is deleted.
    const auto rowOf = [table](const char *name) {
      for (int r = 0; r < table->rowCount(); ++r)
        if (table->item(r, 0)->text() == QLatin1String(name))
          return r;
      return -1;
    };
    // Kept holds a line and cannot go; Spare is unused and goes.
    table->setCurrentCell(rowOf("Kept"), 0);
    dialog->findChild<QPushButton *>(QStringLiteral("btnLayerDelete"))->click();
    // The note is read straight after the refused deletion, before another click can change it.
    notes << dialog->findChild<QLabel *>(QStringLiteral("lblLayerNote"))->text();
    table->setCurrentCell(rowOf("Spare"), 0);
    dialog->findChild<QPushButton *>(QStringLiteral("btnLayerDelete"))->click();
    dialog->findChild<QPushButton *>(QStringLiteral("btnLayerNew"))->click();
    // New adds its row at the end. The row is not selected here, so the button that makes a layer
    // current relies on New having left it as the current one.
    const int made = table->rowCount() - 1;
    table->item(made, 0)->setText(QStringLiteral("Borings"));
    auto *colour = static_cast<QComboBox *>(table->cellWidget(made, 3));
    colour->setCurrentIndex(colour->findText(QStringLiteral("Red")));
    dialog->findChild<QPushButton *>(QStringLiteral("btnLayerCurrent"))->click();
    dialog->accept();
  });
  act(f, "actFormatLayer")->trigger();
  // One note shows that the dialog came up and its answer ran; without it the index below would
  // have nothing to read.
  ASSERT_EQ(notes.size(), 1);
  EXPECT_TRUE(notes[0].contains(QStringLiteral("Kept")));
  const int layer = CadGetLayerByName(h, QStringLiteral("Borings"));
  ASSERT_NE(layer, 0);
  EXPECT_EQ(CadLayerGetColor(layer), 1);
  EXPECT_EQ(CadGetCurLayer(h), layer);
  EXPECT_EQ(CadGetLayerByName(h, QStringLiteral("Spare")), 0);
  EXPECT_NE(CadGetLayerByName(h, QStringLiteral("Kept")), 0);
  auto *box = f->findChild<QComboBox *>(QStringLiteral("cbox101"));
  ASSERT_NE(box, nullptr);
  EXPECT_GE(box->findText(QStringLiteral("Borings")), 0);
  // The box in the frame has to follow the dialog in both ways: the new name is in its list, and
  // it is the one shown as current.
  EXPECT_EQ(box->currentText(), QStringLiteral("Borings"));
}

TEST_F(Drafting, ALinearDimensionBetweenTwoPickedPointsShowsItsMeasuredText)
{
  TframeCAD *f = open()->frmCAD;
  cad::CadView *view = viewOf(f);
  // Puts the points to be clicked inside the window at a known scale; a click outside the viewport
  // would not give them.
  view->showRect(QRectF(0, 0, 100, 100));
  act(f, "actDimensionLinear")->trigger();
  // Picked with the mouse in the drawing window.
  for (const QPointF p : {QPointF(10, 20), QPointF(42.5, 30), QPointF(20, 60)})
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->mapFromScene(p));
  const cad::Drawing &d = drawingOf(f);
  ASSERT_EQ(d.model()->entities.size(), 1u);
  const cad::Entity &dim = *d.model()->entities.front();
  EXPECT_EQ(dim.type, cad::TypeDimension);
  // Taken from the stored points and not from the numbers clicked, because a click falls on a
  // whole pixel and gives a slightly different place.
  const double measured = std::abs(dim.points[1].x - dim.points[0].x);
  // 42.5 - 10 = 32.5. The allowance is two pixels in drawing units: 100 units over the width of
  // the viewport, twice.
  EXPECT_NEAR(measured, 32.5, 100.0 / view->viewport()->width() * 2);
  EXPECT_EQ(cad::dimensionText(d, dim), QString::number(measured, 'f', 2));
}

TEST_F(Drafting, AnAngularDimensionIsDrawnAndPickedAtItsArc)
{
  TframeCAD *f = open()->frmCAD;
  cad::CadView *view = viewOf(f);
  view->showRect(QRectF(-50, -50, 100, 100));
  const int h = f->hDwg;
  // Short legs and an arc far out: the arc reaches well beyond the points the dimension keeps.
  CadAddLine(h, 0, 0, 0, 4, 0, 0);
  CadAddLine(h, 0, 0, 0, 0, 4, 0);
  act(f, "actDimensionAngular")->trigger();
  // (3,0) and (0,3) pick the two legs, and (40,0) puts the arc 40 from the vertex, ten times as
  // far out as the legs reach.
  for (const char *line : {"3,0", "0,3", "40,0"})
    type(f, QString::fromLatin1(line));
  const cad::Drawing &d = drawingOf(f);
  ASSERT_EQ(d.model()->entities.size(), 3u);
  const cad::Entity *dim = d.model()->entities.back();
  EXPECT_EQ(cad::dimensionText(d, *dim), QStringLiteral("90\u00B0"));
  // The place on the arc at 60 degrees, about (20, 34.64). It lies far from the legs and from the
  // typed points, so only the arc itself can be hit there.
  const QPointF onArc(40 * std::cos(M_PI / 3), 40 * std::sin(M_PI / 3));
  EXPECT_EQ(view->entityAtPixel(view->mapFromScene(onArc)), dim);
  // The opposite side of the vertex stays empty: the dimension is not picked by a box around its
  // whole circle.
  EXPECT_EQ(view->entityAtPixel(view->mapFromScene(QPointF(-30, -30))), nullptr);
  // The arc is painted where it is picked.
  QApplication::processEvents();
  const QImage shown = view->viewport()->grab().toImage();
  const QPoint pixel = view->mapFromScene(onArc);
  // Compares a field of 5 by 5 pixels round the place with a pixel known to be empty, which allows
  // for rounding and needs no knowledge of the arc's colour.
  bool drawn = false;
  for (int dx = -2; dx <= 2; ++dx)
    for (int dy = -2; dy <= 2; ++dy)
      drawn = drawn || shown.pixelColor(pixel + QPoint(dx, dy)) != shown.pixelColor(view->mapFromScene(QPointF(-30, -30)));
  EXPECT_TRUE(drawn);
}

TEST_F(Drafting, AGripMovedIsOneUndoStepAndTheEntityKeepsItsHandle)
{
  TframeCAD *f = open()->frmCAD;
  cad::CadView *view = viewOf(f);
  view->showRect(QRectF(-10, -10, 120, 120));
  const int h = f->hDwg;
  const int line = CadAddLine(h, 10, 50, 0, 90, 50, 0);
  // The grip at the line's end is taken while the line is selected, so this has to come before the
  // mouse press.
  select(h, line);
  cad::Drawing &d = drawingOf(f);
  const QString before = snapshot(d);
  QTest::mousePress(view->viewport(), Qt::LeftButton, {}, view->mapFromScene(QPointF(90, 50)));
  QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, view->mapFromScene(QPointF(90, 80)));
  double x, y, z;
  // Asserted before the handle is used again: the moved entity must be the one the old handle
  // leads to, or the reading below would be of something else.
  ASSERT_EQ(cad::entityByHandle(std::uint32_t(line)), d.model()->entities.front());
  CadLineGetPoint2(line, &x, &y, &z);
  // The release falls on a whole pixel, so the end comes within one unit of 80 and not exactly on
  // it.
  EXPECT_NEAR(y, 80, 1);
  const QString moved = snapshot(d);
  EXPECT_NE(moved, before);
  EXPECT_EQ(d.undo.size(), 1u);
  ASSERT_TRUE(act(f, "actEditUndo")->isEnabled());
  act(f, "actEditUndo")->trigger();
  EXPECT_EQ(snapshot(d), before);
  ASSERT_TRUE(act(f, "actEditRedo")->isEnabled());
  act(f, "actEditRedo")->trigger();
  // The exact comparison holds here, though the place was only near 80, because redo gives back
  // stored values and does not repeat the mouse work.
  EXPECT_EQ(snapshot(d), moved);
  EXPECT_EQ(cad::entityByHandle(std::uint32_t(line)), d.model()->entities.front());
}

TEST_F(Drafting, SelectionCommandsSelectWhatTheyAreGivenAndMakeNoUndoStep)
{
  struct Run {
    const char *action;
    std::vector<const char *> lines;
    const char *answer;
    std::vector<int> selectedIds;
  };
  // Entities counted in the order the fixture makes them: 1 the line in the square, 2 the far line, 3 the
  // text "Boring B2", 4 the square (a closed polyline) with user value 7.
  const std::vector<Run> runs{
      {"actSelectByPolygon", {"-1,-1", "5,-1", "5,5", "-1,5", ""}, nullptr, {1, 3, 4}},
      {"actSelectByPolyline", {"0,2"}, nullptr, {1, 3}},
      {"actSelectByDistance", {"0,0", "2"}, nullptr, {1}},
      {"actSelectByID", {}, "+1", {2}},
      {"actSelectByText", {}, "b2", {3}},
      {"actSelectByUserData", {}, "7", {4}},
  };
  for (const Run &run : runs) {
    SCOPED_TRACE(run.action);
    TframeCAD *f = open()->frmCAD;
    const int h = f->hDwg;
    viewOf(f)->showRect(QRectF(-10, -10, 40, 40));
    CadAddLine(h, 0.5, 0.5, 0, 1, 1, 0);
    CadAddLine(h, 20, 20, 0, 21, 21, 0);
    CadAddText2(h, QStringLiteral("Boring B2"), 0.5, 2, 0, 0, 0.3, 1, 0, 0);
    CadClearVertices();
    for (const QPointF p : {QPointF(0, 0), QPointF(4, 0), QPointF(4, 4), QPointF(0, 4)})
      CadAddVertex(p.x(), p.y(), 0);
    // The last argument 1 closes the square. The value 7 is what the search by user data asks for,
    // and no other entity is given it.
    CadEntityPutUserValue(CadAddPolyline(h, 0, 1), 7);
    const cad::Drawing &d = drawingOf(f);
    // Identifiers need not begin at 1, so the first one serves as the base to count from.
    const int first = d.model()->entities.front()->id;
    // "+1": the identifier of the entity after the first.
    if (run.answer)
      answers.queueText(run.answer == std::string("+1") ? QString::number(first + 1)
                                                        : QString::fromLatin1(run.answer));
    act(f, run.action)->trigger();
    for (const char *line : run.lines)
      type(f, QString::fromLatin1(line));
    std::vector<int> selected;
    // Goes through the model in its order and turns each identifier into its position, so the list
    // compares directly with the expected numbers.
    for (const cad::Entity *e : d.model()->entities)
      if (e->selected)
        selected.push_back(e->id - first + 1);
    EXPECT_EQ(selected, run.selectedIds);
    // A selection is no change of the drawing, so Undo must not have to step back over it.
    EXPECT_TRUE(d.undo.empty());
    forms.back()->close();
  }
}

TEST_F(Drafting, DrawingInformationCountsTheEntitiesByKind)
{
  TframeCAD *f = open()->frmCAD;
  const int h = f->hDwg;
  CadAddLine(h, 0, 0, 0, 3, 4, 0);
  CadAddLine(h, 0, 0, 0, 1, 1, 0);
  CadAddCircle(h, 0, 0, 0, 2);
  const QString shown = cad::drawingInformation(drawingOf(f));
  EXPECT_TRUE(shown.contains(QStringLiteral("Entities: 3"))) << shown.toStdString();
  EXPECT_TRUE(shown.contains(QStringLiteral("Lines: 2")));
  EXPECT_TRUE(shown.contains(QStringLiteral("Circles: 1")));
  // The circle of radius 2 about the origin gives the lower corner -2, -2, and the first line's
  // end gives the upper one, 3, 4.
  EXPECT_TRUE(shown.contains(QStringLiteral("Extents: -2, -2 to 3, 4")));
  EXPECT_TRUE(act(f, "actToolsDrawingInformation")->isEnabled());
}

TEST_F(Drafting, TheFormatDialogsSetWhatNewEntitiesAndTextsTake)
{
  TframeCAD *f = open()->frmCAD;
  const int h = f->hDwg;
  cad::Drawing &d = drawingOf(f);
  const auto answer = [&](const char *action, const std::function<void(QDialog *)> &fill) {
    // The function is captured by value, so the waiting answer holds its own copy. Accepting after
    // it is what makes the dialog apply the values.
    WhenModal([fill](QDialog *dialog) {
      fill(dialog);
      dialog->accept();
    });
    act(f, action)->trigger();
  };
  const auto choose = [](QDialog *dialog, const char *box, const QString &text) {
    auto *c = dialog->findChild<QComboBox *>(QString::fromLatin1(box));
    ASSERT_NE(c, nullptr) << box;
    // An unknown text gives -1, which leaves the box without a choice, so a renamed entry shows up
    // in the checks below.
    c->setCurrentIndex(c->findText(text));
  };
  answer("actFormatColor", [&](QDialog *dialog) { choose(dialog, "cmbColour", QStringLiteral("Blue")); });
  answer("actFormatLineWeight",
         [&](QDialog *dialog) { choose(dialog, "cmbLineWeight", QStringLiteral("0.50 mm")); });
  act(f, "actDrawCircleCR")->trigger();
  type(f, QStringLiteral("0,0"));
  type(f, QStringLiteral("1"));
  ASSERT_EQ(d.model()->entities.size(), 1u) << viewOf(f)->command();
  const cad::Entity &circle = *d.model()->entities.back();
  EXPECT_EQ(circle.colour, 5);
  // The weight is kept in hundredths of a millimetre, so 0.50 mm is 50. The circle was drawn after
  // both dialogs and has to take what they set.
  EXPECT_EQ(circle.weight, 50);

  answer("actFormatLineType", [&](QDialog *dialog) {
    auto *table = dialog->findChild<QTableWidget *>(QStringLiteral("tblLineTypes"));
    ASSERT_NE(table, nullptr);
    // Ends on the last row that is not Continuous. Which type that is depends on the line type
    // file, so the check below asks only that it is another one.
    for (int r = 0; r < table->rowCount(); ++r)
      if (table->item(r, 0)->text() != QLatin1String("Continuous"))
        table->setCurrentCell(r, 0);
  });
  const cad::LineType *current = d.lineTypeById(d.currentLineType);
  ASSERT_NE(current, nullptr);
  EXPECT_NE(current->name, QStringLiteral("Continuous")) << "acad.lin gave the frame its line types";

  answer("actFormatTextStyle", [](QDialog *dialog) {
    auto *styles = dialog->findChild<QComboBox *>(QStringLiteral("cmbTextStyle"));
    // The name is typed into the box and not picked from its list, which makes a new style and
    // leaves it current.
    styles->setEditText(QStringLiteral("Labels"));
    dialog->findChild<QLineEdit *>(QStringLiteral("editTextStyleHeight"))->setText(QStringLiteral("0"));
    dialog->findChild<QLineEdit *>(QStringLiteral("editTextStyleWidth"))->setText(QStringLiteral("0.8"));
  });
  const cad::TextStyle *style = d.textStyleById(d.currentTextStyle);
  ASSERT_NE(style, nullptr);
  EXPECT_EQ(style->name, QStringLiteral("Labels"));
  EXPECT_EQ(style->width, 0.8);
  EXPECT_GT(style->height, 0) << "a zero height is not taken";
  (void)h;
}

TEST_F(Drafting, TheReadmeNamesExactlyTheCommandsLeftDisabled)
{
  QFile readme(QStringLiteral(SUITE_SOURCE_DIR "/README.md"));
  ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(readme.readAll());
  const qsizetype start =
      text.indexOf(QStringLiteral("- in the drawing editor, these commands show \"Not available\":"));
  ASSERT_GE(start, 0) << "the README lists no disabled commands of the drawing editor";
  // The list ends where the next item of the README begins. Without a next one the search gives -1
  // and the text is taken to its end.
  const qsizetype end = text.indexOf(QStringLiteral("\n- "), start + 1);
  // Everything up to the first colon is dropped, or the quoted words of the heading would count as
  // a command. Joining the white space lets a caption be wrapped over two lines.
  const QString list = text.mid(start, end < 0 ? -1 : end - start).section(u':', 1).simplified();
  // Each command by its caption, with its code where it has one.
  std::map<QString, int> named;
  const QRegularExpression item(QStringLiteral("\"([^\"]+)\"(?:\\s+\\((-?\\d+)\\))?"));
  for (auto it = item.globalMatch(list); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    // A caption without a number is noted as -2, so a disabled action without a code of its own
    // has to carry -2 as its data to match.
    named[m.captured(1)] = m.captured(2).isEmpty() ? -2 : m.captured(2).toInt();
  }
  TframeCAD *f = open()->frmCAD;
  std::map<QString, int> disabled;
  for (const QAction *a : f->findChildren<QAction *>())
    if (!a->objectName().isEmpty() && a->toolTip() == QLatin1String("Not available"))
      disabled[a->text()] = a->data().toInt();
  // Equal maps mean agreement both ways: a command the README leaves out fails the test just like
  // one it names although it works.
  EXPECT_EQ(named, disabled);
}

TEST_F(Drafting, AreaByAnInnerPointAndDistanceAlongAPolylineReadTheDrawing)
{
  TfrmCAD *form = open();
  TframeCAD *f = form->frmCAD;
  const int h = f->hDwg;
  viewOf(f)->showRect(QRectF(-10, -10, 40, 40));
  // A 10 x 4 rectangle of a closed polyline around a circle of radius 1: the point in the circle
  // gives the circle's area, a point outside it the rectangle's.
  CadClearVertices();
  for (const QPointF p : {QPointF(0, 0), QPointF(10, 0), QPointF(10, 4), QPointF(0, 4)})
    CadAddVertex(p.x(), p.y(), 0);
  CadAddPolyline(h, 0, 1);
  CadAddCircle(h, 2, 2, 0, 1);
  const cad::Drawing &d = drawingOf(f);
  const QString before = snapshot(d);
  // In the circle the area is pi times 1 squared, 3.1416. At (8,1) it is 10 * 4 = 40, with the
  // circle inside not taken off. The last point lies outside both outlines.
  const std::vector<std::pair<const char *, QString>> runs{
      {"2,2", QStringLiteral("Area = %1").arg(M_PI, 0, 'f', 4)},
      {"8,1", QStringLiteral("Area = 40.0000")},
      {"20,20", QStringLiteral("No closed outline lies around that point.")},
  };
  for (const auto &[point, shown] : runs) {
    act(f, "actToolsAreaIP")->trigger();
    type(f, QString::fromLatin1(point));
    EXPECT_EQ(form->StatusBar->panelText(1), shown) << point;
  }
  act(f, "actToolsDistancePolyline")->trigger();
  type(f, QStringLiteral("10,2"));
  // From the first corner it is 10 along the bottom and 2 up the right side. The length counts the
  // closing side as well: 10 + 4 + 10 + 4 = 28.
  EXPECT_EQ(form->StatusBar->panelText(1),
            QStringLiteral("Distance along polyline = 12.0000  Length = 28.0000"));
  EXPECT_EQ(snapshot(d), before);
  // These commands only read, so they may leave neither a helper outline nor an undo step behind.
  EXPECT_TRUE(d.undo.empty());
}

TEST_F(Drafting, PickedPointsFollowTheGridAndPolarTracking)
{
  TframeCAD *f = open()->frmCAD;
  cad::CadView *view = viewOf(f);
  view->showRect(QRectF(-10, -10, 120, 120));
  const auto set = [&](const char *action, const std::function<void(QDialog *)> &fill) {
    WhenModal([fill](QDialog *dialog) {
      fill(dialog);
      dialog->accept();
    });
    act(f, action)->trigger();
  };
  // Clicks through the view's own mapping, so the point takes the way of a real pick, where grid
  // and tracking act on it.
  const auto click = [view](const QPointF &p) {
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->mapFromScene(p));
  };
  set("actToolsGrid", [](QDialog *d) {
    d->findChild<QCheckBox *>(QStringLiteral("chkGrid"))->setChecked(true);
    d->findChild<QLineEdit *>(QStringLiteral("editGridX"))->setText(QStringLiteral("5"));
    // An unusable spacing keeps the one before.
    d->findChild<QLineEdit *>(QStringLiteral("editGridY"))->setText(QStringLiteral("0"));
  });
  act(f, "actDrawLine")->trigger();
  click(QPointF(11.2, 9.1));
  click(QPointF(38.4, 21.3));
  type(f, QString());
  const cad::Drawing &d = drawingOf(f);
  ASSERT_EQ(d.model()->entities.size(), 1u);
  // With a step of 5 across, 11.2 goes to 10 and 38.4 to 40. The heights 9.1 and 21.3 reach 10 and
  // 20 by the spacing kept from before, as the typed 0 was not taken.
  EXPECT_EQ(at(d.model()->entities.back()->points[0]), QPointF(10, 10));
  EXPECT_EQ(at(d.model()->entities.back()->points[1]), QPointF(40, 20));

  // Polar tracking at 45 degrees puts the second point on the diagonal through the first.
  set("actToolsGrid",
      [](QDialog *d) { d->findChild<QCheckBox *>(QStringLiteral("chkGrid"))->setChecked(false); });
  set("actToolsPolarTracking", [](QDialog *d) {
    d->findChild<QCheckBox *>(QStringLiteral("chkPolar"))->setChecked(true);
    d->findChild<QLineEdit *>(QStringLiteral("editPolarAngle"))->setText(QStringLiteral("45"));
  });
  act(f, "actDrawLine")->trigger();
  // Typed, so that the tracking starts from an exact origin; only the second point is a click.
  type(f, QStringLiteral("0,0"));
  click(QPointF(50, 47));
  type(f, QString());
  ASSERT_EQ(d.model()->entities.size(), 2u);
  const cad::Vertex end = d.model()->entities.back()->points[1];
  // The two must agree closely, since the tracking computes the point on the diagonal. How far
  // along it lies depends on the pixel clicked, so the next check allows half a unit round (50 +
  // 47) / 2 = 48.5.
  EXPECT_NEAR(end.x, end.y, 1e-9);
  EXPECT_NEAR(end.x, 48.5, 0.5);
}

TEST_F(Drafting, LayersOrderMovesALayerAndAShapefileArrivesAsOneUndoStep)
{
  TframeCAD *f = open()->frmCAD;
  const int h = f->hDwg;
  CadAddLayer(h, QStringLiteral("Top"), 1, 0, -3);
  WhenModal([](QDialog *dialog) {
    auto *list = dialog->findChild<QListWidget *>(QStringLiteral("lstLayersOrder"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 2);
    list->setCurrentRow(1);
    dialog->findChild<QPushButton *>(QStringLiteral("btnLayerUp"))->click();
    dialog->accept();
  });
  act(f, "actFormatLayersOrder")->trigger();
  // Moved up one row, the layer must come before layer 0, which means the lower level.
  EXPECT_LT(CadLayerGetLevel(CadGetLayerByName(h, QStringLiteral("Top"))),
            CadLayerGetLevel(CadGetLayerByName(h, QStringLiteral("0"))));

  // A Shapefile written from another drawing comes in with its lines.
  QTemporaryDir dir;
  // A drawing without a window, used only to write the file. Its owner is this test, which deletes
  // it once the file is saved.
  const int other = CadCreate();
  CadAddLine(other, 0, 0, 0, 3, 4, 0);
  CadAddLine(other, 1, 1, 0, 2, 5, 0);
  ASSERT_EQ(CadFileSaveAs(other, 0, dir.filePath(QStringLiteral("roads.shp"))), 1);
  CadDelete(other);
  cad::Drawing &d = drawingOf(f);
  QString error;
  // The export puts the lines into a file of their own whose name ends in lines.shp, so it is
  // searched by that ending. An empty list gives an empty name, which the next check catches.
  const QString lines = QDir(dir.path()).entryList({QStringLiteral("*lines.shp")}).value(0);
  ASSERT_FALSE(lines.isEmpty());
  // The result is the number of entities read, and both arrive in one undo step. A missing file
  // gives -1 with a reason and adds no step.
  EXPECT_EQ(cad::importShapeFile(d, dir.filePath(lines), error), 2) << error.toStdString();
  EXPECT_EQ(d.model()->entities.size(), 2u);
  EXPECT_EQ(d.undo.size(), 1u);
  EXPECT_EQ(cad::importShapeFile(d, dir.filePath(QStringLiteral("missing.shp")), error), -1);
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(d.undo.size(), 1u);
}

TEST_F(Drafting, TheBlocksDialogRenamesAndDeletesOnlyWhatNothingUses)
{
  TframeCAD *f = open()->frmCAD;
  const int h = f->hDwg;
  const int used = CadAddBlock(h, QStringLiteral("Used"), 0, 0, 0);
  CadAddBlock(h, QStringLiteral("Spare"), 0, 0, 0);
  // This insert is what keeps the first block in use; the second block has none and may be
  // deleted.
  CadAddInsBlock(h, CadBlockGetID(used), 1, 1, 0, 1, 0);
  QString note;
  WhenModal([&](QDialog *dialog) {
    auto *table = dialog->findChild<QTableWidget *>(QStringLiteral("tblBlocks"));
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->rowCount(), 2);
    auto *remove = dialog->findChild<QPushButton *>(QStringLiteral("btnBlockDelete"));
    table->setCurrentCell(0, 0);
    remove->click();
    note = dialog->findChild<QLabel *>(QStringLiteral("lblBlockNote"))->text();
    // Renamed after the refused deletion, which shows that a block in use can still change its
    // name. The insert refers to it by identifier, so it is not affected.
    table->item(0, 0)->setText(QStringLiteral("Peg"));
    table->setCurrentCell(1, 0);
    remove->click();
    dialog->accept();
  });
  act(f, "actFormatBlock")->trigger();
  EXPECT_TRUE(note.contains(QStringLiteral("Used")));
  EXPECT_EQ(CadGetBlockByName(h, QStringLiteral("Spare")), 0);
  // The same handle as before: the block was renamed in place and not replaced by a new one.
  EXPECT_EQ(CadGetBlockByName(h, QStringLiteral("Peg")), used);
}

TEST_F(Drafting, ThePointStyleIsTheDrawingsAndTheFileKeepsIt)
{
  TframeCAD *f = open()->frmCAD;
  WhenModal([](QDialog *dialog) {
    auto *shape = dialog->findChild<QComboBox *>(QStringLiteral("cmbPointShape"));
    shape->setCurrentIndex(shape->findText(QStringLiteral("Cross")));
    dialog->findChild<QCheckBox *>(QStringLiteral("chkPointCircle"))->setChecked(true);
    dialog->findChild<QLineEdit *>(QStringLiteral("editPointSize"))->setText(QStringLiteral("2"));
    dialog->accept();
  });
  act(f, "actFormatPointStyle")->trigger();
  cad::Drawing &d = drawingOf(f);
  // The shape and the surrounding circle share one number: the cross is 3 and the circle adds the
  // bit 32, together 35.
  EXPECT_EQ(d.pointMode, 3 | 32);
  EXPECT_EQ(d.pointSize, 2);
  // A cross and a circle of size 2 about the point.
  EXPECT_EQ(cad::pointSymbol(d, QPointF(5, 5), 0.1).boundingRect(), QRectF(4, 4, 2, 2));
  cad::Drawing read;
  QString error;
  ASSERT_TRUE(cad::loadVec(cad::saveVec(d), read, error)) << error.toStdString();
  EXPECT_EQ(read.pointMode, 3 | 32);
  EXPECT_EQ(read.pointSize, 2);
}

TEST_F(Drafting, ThePageChosenIsThePaperOfTheDrawing)
{
  TframeCAD *f = open()->frmCAD;
  // Before a page has been chosen there is none, so callers have to allow for null.
  EXPECT_EQ(cad::chosenPage(f->hDwg), nullptr);
  WhenModal([](QDialog *dialog) {
    auto *size = dialog->findChild<QComboBox *>(QStringLiteral("cmbPageSize"));
    // The entry is looked up by Qt's own name for the size, so the test need not spell out how the
    // list writes it.
    size->setCurrentIndex(size->findText(QPageSize::name(QPageSize::A3)));
    auto *orientation = dialog->findChild<QComboBox *>(QStringLiteral("cmbPageOrientation"));
    orientation->setCurrentIndex(orientation->findText(QStringLiteral("Landscape")));
    dialog->accept();
  });
  act(f, "actFormatPage")->trigger();
  const QPageLayout *page = cad::chosenPage(f->hDwg);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->pageSize().id(), QPageSize::A3);
  EXPECT_EQ(page->orientation(), QPageLayout::Landscape);
}

// A drafter's round of block attributes: a definition placed, taken into a block with a line, the
// insert's value edited, the definition renamed and removed in the manager; each one undo step,
// and the file keeping tags, prompts and values.
TEST_F(Drafting, SelectPageListsTheDrawingsPagesAndShowsTheOneChosen)
{
  TframeCAD *f = open()->frmCAD;
  const int h = f->hDwg;
  QAction *selectPage = act(f, "actViewSelectPage");
  EXPECT_TRUE(selectPage->isEnabled());
  EXPECT_NE(selectPage->toolTip(), QStringLiteral("Not available"));
  CadAddLine(h, 0, 0, 0, 5, 5, 0);
  cad::Drawing &d = drawingOf(f);
  const QString before = snapshot(d);
  const int model = d.modelBlock;
  QStringList listed;
  WhenModal([&](QDialog *dialog) {
    auto *list = dialog->findChild<QListWidget *>(QStringLiteral("lstPages"));
    ASSERT_NE(list, nullptr);
    for (int i = 0; i < list->count(); ++i)
      listed << list->item(i)->text();
    ASSERT_NE(list->currentItem(), nullptr);
    // The page shown has to be marked when the dialog opens, so that accepting without a choice
    // changes nothing.
    EXPECT_EQ(list->currentItem()->text(), QStringLiteral("Model"));
    dialog->accept();
  });
  selectPage->trigger();
  // The drawing has its model page alone, which stays shown with what it holds.
  EXPECT_EQ(listed, QStringList{QStringLiteral("Model")});
  EXPECT_EQ(d.modelBlock, model);
  EXPECT_EQ(snapshot(d), before);
  EXPECT_TRUE(d.undo.empty());
  // The middle of the line is still picked in the view, so the page is not only kept in the
  // drawing but also shown.
  EXPECT_EQ(viewOf(f)->entityAtPixel(viewOf(f)->mapFromScene(QPointF(2.5, 2.5))), d.model()->entities.front());
}

TEST_F(Drafting, BlockAttributesAreDefinedTakenIntoABlockAndEditedOnItsInsert)
{
  TframeCAD *f = open()->frmCAD;
  const int h = f->hDwg;
  cad::Drawing &d = drawingOf(f);


  // Bad tags and a cancelled question make nothing.
  for (const QStringList &given : {QStringList{QStringLiteral("TWO WORDS")}, QStringList{QStringLiteral("PEG")}}) {
    // The first round fails on a tag with a blank in it. The second gives a good tag but nothing
    // for the question after it, which counts as refusing it.
    for (const QString &text : given)
      answers.queueText(text);
    act(f, "actDrawBlockAttributesCreate")->trigger();
    type(f, QStringLiteral("2,3"));
    EXPECT_TRUE(d.model()->entities.empty());
    EXPECT_TRUE(d.undo.empty());
  }
  // The answers are taken in the order the command asks: tag, prompt, default value.
  answers.queueText(QStringLiteral("PEG"));
  answers.queueText(QStringLiteral("Peg number?"));
  answers.queueText(QStringLiteral("P1"));
  act(f, "actDrawBlockAttributesCreate")->trigger();
  type(f, QStringLiteral("2,3"));
  ASSERT_EQ(d.model()->entities.size(), 1u);
  const cad::Entity &definition = *d.model()->entities.back();
  EXPECT_EQ(definition.type, cad::TypeText);
  EXPECT_EQ(definition.tag, QStringLiteral("PEG"));
  EXPECT_EQ(definition.prompt, QStringLiteral("Peg number?"));
  EXPECT_EQ(definition.text, QStringLiteral("P1"));
  EXPECT_EQ(at(definition.points[0]), QPointF(2, 3));
  EXPECT_EQ(d.undo.size(), 1u);

  // A block made of it and a line; its insert takes the default value.
  const int line = CadAddLine(h, 0, 0, 0, 4, 0, 0);
  select(h, line);
  select(h, int(definition.handle));
  answers.queueText(QStringLiteral("Peg"));
  act(f, "actDrawCreateBlock")->trigger();
  type(f, QStringLiteral("0,0"));
  const cad::Block *peg = d.blockByName(QStringLiteral("Peg"));
  ASSERT_NE(peg, nullptr);
  ASSERT_EQ(peg->entities.size(), 2u);
  ASSERT_EQ(d.model()->entities.size(), 1u);
  // Fetches the last entity anew at each call, since commands, undo and redo change what stands
  // there and a kept reference could go stale.
  const auto insertOf = [&]() -> cad::Entity & { return *d.model()->entities.back(); };
  // The definition is the first of the block although it was selected after the line: the block
  // follows the order of the drawing, not that of the selection.
  const auto definitionOf = [&]() -> const cad::Entity & { return *peg->entities.front(); };
  EXPECT_EQ(definitionOf().tag, QStringLiteral("PEG"));
  using Values = std::vector<std::pair<QString, QString>>;
  EXPECT_EQ(insertOf().attributes, (Values{{QStringLiteral("PEG"), QStringLiteral("P1")}}));
  // A further insert asks the value; refusing the question inserts nothing.
  for (const bool answered : {false, true}) {
    // Picks the block, the only one there is. In the first round no text follows, so the question
    // for the value is refused and the count stays at 1.
    answers.queueChoice(0);
    if (answered)
      answers.queueText(QStringLiteral("P9"));
    act(f, "actDrawInsertBlock")->trigger();
    type(f, QStringLiteral("10,0"));
    EXPECT_EQ(d.model()->entities.size(), answered ? 2u : 1u);
  }
  EXPECT_EQ(insertOf().attributes, (Values{{QStringLiteral("PEG"), QStringLiteral("P9")}}));
  // Takes the second insert away again, so that insertOf() means the first one, with the default
  // value, from here on.
  act(f, "actEditUndo")->trigger();
  ASSERT_EQ(d.model()->entities.size(), 1u);

  // The insert paints its own value where the definition stands.
  const auto painted = [&] {
    QImage image(200, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // The negative height turns the y axis upwards: the picture covers x from -2 to 12 and y from
    // -4 to 10, which holds the line and the text at (2,3).
    painter.setWindow(-2, 10, 14, -14);
    cad::paintEntity(painter, d, insertOf(), cad::PaintContext{});
    return image;
  };
  const QImage withDefault = painted();

  // Edit: the picked insert's value changed, one undo step, kept by the file.
  WhenModal([](QDialog *dialog) {
    auto *table = dialog->findChild<QTableWidget *>(QStringLiteral("tblAttributes"));
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->rowCount(), 1);
    EXPECT_EQ(table->item(0, 0)->text(), QStringLiteral("PEG"));
    table->item(0, 1)->setText(QStringLiteral("P7 north"));
    dialog->accept();
  });
  size_t steps = d.undo.size();
  act(f, "actDrawBlockAttributesEdit")->trigger();
  // The insert stands at the origin and its line runs from (0,0) to (4,0), so this point lies on
  // it and picks the insert.
  type(f, QStringLiteral("1,0"));
  EXPECT_EQ(viewOf(f)->command(), 0);
  EXPECT_EQ(insertOf().attributes, (Values{{QStringLiteral("PEG"), QStringLiteral("P7 north")}}));
  EXPECT_EQ(d.undo.size(), steps + 1);
  // A new value has to reach the screen too: were the definition's default painted, the two
  // pictures would be equal.
  EXPECT_NE(painted(), withDefault);
  {
    cad::Drawing read;
    QString error;
    ASSERT_TRUE(cad::loadVec(cad::saveVec(d), read, error)) << error.toStdString();
    EXPECT_EQ(read.model()->entities.back()->attributes, insertOf().attributes);
    const auto &inBlock = read.blockByName(QStringLiteral("Peg"))->entities;
    // Searched by its tag and not by position, so this check is about the texts the file keeps and
    // not about their order.
    const auto tagged = std::find_if(inBlock.begin(), inBlock.end(), [](auto *e) { return !e->tag.isEmpty(); });
    ASSERT_NE(tagged, inBlock.end());
    EXPECT_EQ((*tagged)->tag, QStringLiteral("PEG"));
    EXPECT_EQ((*tagged)->prompt, QStringLiteral("Peg number?"));
  }
  act(f, "actEditUndo")->trigger();
  EXPECT_EQ(insertOf().attributes, (Values{{QStringLiteral("PEG"), QStringLiteral("P1")}}));
  EXPECT_EQ(painted(), withDefault);
  // Brings the edited value back, which the manager below has to carry over to the new tag.
  act(f, "actEditRedo")->trigger();

  // Manager: the tag renamed (the insert's value follows it), then the definition removed.
  WhenModal([](QDialog *dialog) {
    EXPECT_EQ(dialog->findChild<QComboBox *>(QStringLiteral("cmbAttributeBlock"))->currentText(),
              QStringLiteral("Peg"));
    auto *table = dialog->findChild<QTableWidget *>(QStringLiteral("tblAttributeDefinitions"));
    ASSERT_EQ(table->rowCount(), 1);
    // The definition still has its default P1: editing the insert changed only that insert's own
    // value.
    EXPECT_EQ(table->item(0, 2)->text(), QStringLiteral("P1"));
    table->item(0, 0)->setText(QStringLiteral("NO"));
    table->item(0, 1)->setText(QStringLiteral("Number?"));
    dialog->accept();
  });
  steps = d.undo.size();
  act(f, "actDrawBlockAttributesManager")->trigger();
  // The definition lies in the block and the insert in the model, yet both changes go into one
  // step, so a single undo cannot leave a value under a tag that no longer exists.
  EXPECT_EQ(d.undo.size(), steps + 1);
  EXPECT_EQ(definitionOf().tag, QStringLiteral("NO"));
  EXPECT_EQ(definitionOf().prompt, QStringLiteral("Number?"));
  EXPECT_EQ(insertOf().attributes, (Values{{QStringLiteral("NO"), QStringLiteral("P7 north")}}));
  act(f, "actEditUndo")->trigger();
  EXPECT_EQ(definitionOf().tag, QStringLiteral("PEG"));
  EXPECT_EQ(insertOf().attributes, (Values{{QStringLiteral("PEG"), QStringLiteral("P7 north")}}));

  WhenModal([](QDialog *dialog) {
    auto *table = dialog->findChild<QTableWidget *>(QStringLiteral("tblAttributeDefinitions"));
    table->setCurrentCell(0, 0);
    dialog->findChild<QPushButton *>(QStringLiteral("btnAttributeRemove"))->click();
    EXPECT_EQ(table->rowCount(), 0);
    dialog->accept();
  });
  act(f, "actDrawBlockAttributesManager")->trigger();
  ASSERT_EQ(peg->entities.size(), 1u);
  EXPECT_EQ(peg->entities.front()->type, cad::TypeLine);
  act(f, "actEditUndo")->trigger();
  ASSERT_EQ(peg->entities.size(), 2u);
  // The definition must return to its old place at the front, before the line, and not merely
  // somewhere in the block.
  EXPECT_EQ(definitionOf().tag, QStringLiteral("PEG"));
  act(f, "actEditRedo")->trigger();
  EXPECT_EQ(peg->entities.size(), 1u);
}

// A picture file placed by two corners, painted from the file, kept by the .vec; the manager
// reads it again from its file and takes it out as one undo step.
TEST_F(Drafting, ARasterImageIsPlacedByTwoCornersAndTheManagerReloadsAndRemovesIt)
{
  QTemporaryDir dir;
  const QString picture = dir.filePath(QStringLiteral("site.png"));
  // Writes over the same path each time, which later lets the picture change on disk while the
  // drawing still refers to it.
  const auto savePicture = [&](QColor colour) {
    QImage image(4, 2, QImage::Format_RGB32);
    image.fill(colour);
    ASSERT_TRUE(image.save(picture));
  };
  savePicture(Qt::red);
  QFile text(dir.filePath(QStringLiteral("notes.png")));
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  // The name ends like a picture but the content is none, so a check of the name alone would let
  // it through.
  text.write("not a picture");
  text.close();

  TframeCAD *f = open()->frmCAD;
  cad::Drawing &d = drawingOf(f);
  const auto place = [&](const QString &file) {
    WhenModal([file](QDialog *dialog) {
      auto *chooser = qobject_cast<QFileDialog *>(dialog);
      ASSERT_NE(chooser, nullptr);
      chooser->selectFile(file);
      dialog->accept(); // the chooser's own accept, which takes the file chosen
    });
    // The file is asked for by a dialog and the two corners come from the command line, so the
    // answer to the dialog has to be waiting first.
    act(f, "actInsertRasterImage")->trigger();
    type(f, QStringLiteral("1,1"));
    type(f, QStringLiteral("5,3"));
  };
  place(text.fileName());
  EXPECT_TRUE(d.model()->entities.empty());
  EXPECT_TRUE(d.undo.empty());
  // The refused file may not stay behind in the drawing's list of pictures either, though there is
  // no entity using it.
  EXPECT_TRUE(d.imageFiles.empty());

  place(picture);
  ASSERT_EQ(d.model()->entities.size(), 1u);
  const cad::Entity &image = *d.model()->entities.back();
  EXPECT_EQ(image.type, cad::TypeImage);
  // The corners (1,1) and (5,3) give the middle (3,2), a width of 4 and a height of 2, the same
  // proportion as the picture's.
  EXPECT_EQ(at(image.points[0]), QPointF(3, 2));
  EXPECT_EQ(image.width, 4);
  EXPECT_EQ(image.height, 2);
  EXPECT_EQ(d.imageFiles.at(image.imageId), QFileInfo(picture).absoluteFilePath());
  EXPECT_EQ(d.undo.size(), 1u);
  const auto centreColour = [&] {
    QImage canvas(100, 100, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    // The image's middle (3,2) lands on 3 * 100 / 6 = 50 across and 100 - 2 * 25 = 50 down, the
    // pixel read below.
    painter.setWorldTransform(QTransform(100.0 / 6, 0, 0, -25, 0, 100)); // x 0..6, y 4..0
    cad::paintEntity(painter, d, *d.model()->entities.back(), cad::PaintContext{});
    // The painter is ended before the canvas is read, so that all it drew is in the pixels.
    painter.end();
    return canvas.pixelColor(50, 50);
  };
  EXPECT_EQ(centreColour(), QColor(Qt::red));
  {
    cad::Drawing read;
    QString error;
    ASSERT_TRUE(cad::loadVec(cad::saveVec(d), read, error)) << error.toStdString();
    EXPECT_EQ(read.imageFiles, d.imageFiles);
    EXPECT_EQ(snapshot(read), snapshot(d));
    // The snapshot does not hold this number, so the link from the entity to its file is compared
    // by itself.
    EXPECT_EQ(read.model()->entities.back()->imageId, image.imageId);
  }

  // Reload reads the changed file; Remove takes the image away as one undo step.
  savePicture(Qt::blue);
  WhenModal([](QDialog *dialog) {
    auto *table = dialog->findChild<QTableWidget *>(QStringLiteral("tblImages"));
    ASSERT_EQ(table->rowCount(), 1);
    EXPECT_EQ(table->item(0, 1)->text(), QStringLiteral("1"));
    EXPECT_EQ(table->item(0, 2)->text(), QStringLiteral("Loaded"));
    table->setCurrentCell(0, 0);
    dialog->findChild<QPushButton *>(QStringLiteral("btnImageReload"))->click();
    // Leaves by cancelling, and the new colour is still expected: reading the file again acts at
    // once and is no change of the drawing, so the undo steps stay at one.
    dialog->reject();
  });
  act(f, "actFormatImageManager")->trigger();
  EXPECT_EQ(centreColour(), QColor(Qt::blue));
  EXPECT_EQ(d.undo.size(), 1u);
  WhenModal([](QDialog *dialog) {
    auto *table = dialog->findChild<QTableWidget *>(QStringLiteral("tblImages"));
    table->setCurrentCell(0, 0);
    dialog->findChild<QPushButton *>(QStringLiteral("btnImageRemove"))->click();
    dialog->accept();
  });
  act(f, "actFormatImageManager")->trigger();
  EXPECT_TRUE(d.model()->entities.empty());
  EXPECT_EQ(d.undo.size(), 2u);
  act(f, "actEditUndo")->trigger();
  ASSERT_EQ(d.model()->entities.size(), 1u);
  // Undo brings back the entity, not the pixels of the time it was placed, so the picture shows
  // the colour read last.
  EXPECT_EQ(centreColour(), QColor(Qt::blue));
}

} // namespace
