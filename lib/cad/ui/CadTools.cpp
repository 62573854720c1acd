/*
 * Holds the tools around the drawing views: aerial view, property boxes, object snap, settings
 * dialogs, properties pane, printing and the window calls that host code makes by integer handle.
 * Most calls turn a handle into a CadView or Drawing first and return 0, false or nothing when
 * that fails. Snap settings and current colour and weight are kept in maps keyed by drawing
 * handle, while the magnifier, navigator and lists of boxes and panes are shared by the process.
 * Creating a window registers runWindowCommand, which opens a dialog, acts at once or starts a
 * command in the view. refreshTools brings the navigator and boxes back in step after a change.
 */
#include "CadTools.h"

#include "CadApi.h"
#include "CadCommands.h"
#include "CadEdit.h"
#include "CadEngine.h"
#include "CadScene.h"
#include "CadView.h"
#include "CadWindow.h"
#include "LcApi.h"
#include "UserInteraction.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPdfWriter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QtMath>

#include <cmath>
#include <map>

using namespace cad;

namespace
{

// One set of magnifier settings serves all drawings. The CadMagPut calls keep size within 50 to
// 300, scale within 3 to 10 and pos within 0 to 3.
struct Magnifier {
  int show = 0, size = 200, scale = 7, pos = 0;
} magnifier;

// Object snap state of one drawing. snapNear finds nothing unless on is set and mode has at least
// one bit, so the kinds can be kept while snapping is switched off.
struct Snap {
  bool on = false;
  // A bit set in the order of the names in runSnapDialog: 1 node, 2 endpoint, 4 midpoint, 8
  // center, 16 nearest, 32 intersection, 64 perpendicular. Endpoint with intersection is 2 + 32 =
  // 34.
  int mode = 0;
};
// Keyed by drawing handle. Indexing adds a default entry, off with no kinds, for a drawing not
// seen before; the getters use find so that asking adds nothing.
std::map<int, Snap> &snaps()
{
  static std::map<int, Snap> s;
  return s;
}

// Colour and weight for new entities of one drawing. They live here and not in the Drawing, unlike
// the current layer, line type and dimension style.
struct Current {
  int colour = ColourByLayer;
  int weight = WeightByLayer;
};
// Keyed by drawing handle. Even a read by index creates the entry, which then holds the ByLayer
// defaults.
std::map<int, Current> &currents()
{
  static std::map<int, Current> c;
  return c;
}

// Schedules a repaint of the active view; does nothing when no view is active.
void redrawActive()
{
  if (CadView *v = activeView())
    v->viewport()->update();
}

// --- Navigator ---------------------------------------------------------------------------------------
class Navigator : public QGraphicsView
{
public:
  explicit Navigator(QWidget *parent) : QGraphicsView(parent)
  {
    // As a tool window it floats on its own even with a parent, so the geometry given to
    // CadNavCreate is in screen coordinates.
    setWindowFlag(Qt::Tool);
    setWindowTitle(QStringLiteral("Aerial View"));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Items in the shared scene get no mouse events from here, but presses still reach
    // mousePressEvent below.
    setInteractive(false);
  }
  // Shows the active view's drawing whole and notes which part of it the main view displays.
  // Nothing here calls it by itself when the main view moves: refreshTools, CadNavCreate and a
  // click do.
  void follow()
  {
    CadView *v = activeView();
    DrawingScene *s = v ? v->drawingScene() : nullptr;
    if (scene() != s)
      setScene(s);
    QRectF r;
    if (s && s->extents(r)) {
      // A margin of 5 percent of the longer side; the tiny addition keeps the rectangle from
      // having zero size when the drawing is a single point, since the next step divides by it.
      // Extents of 200 by 100 give m = 10 and a rectangle of 220 by 120.
      const double m = std::max(r.width(), r.height()) * 0.05 + 1e-9;
      r.adjust(-m, -m, m, m);
      // The smaller ratio fits both directions: 220 by 120 in a window of 440 by 360 gives min(2,
      // 3) = 2.
      const double k = std::min(width() / r.width(), height() / r.height());
      // The negative y scale turns the picture upright, because y grows upwards in the drawing and
      // downwards in the widget.
      setTransform(QTransform::fromScale(k, -k));
      setSceneRect(r);
      centerOn(r.center());
    }
    // Set even when the drawing has no extents. Without an active view it becomes empty, and
    // drawForeground then draws no frame.
    m_mark = v ? v->visibleRect() : QRectF();
    viewport()->update();
  }
  QRectF mark() const { return m_mark; }

protected:
  void drawBackground(QPainter *painter, const QRectF &rect) override
  {
    painter->fillRect(rect, Qt::white);
    // The scene is null while no view is active; the cast then gives null too and the window stays
    // plain white.
    if (auto *s = dynamic_cast<DrawingScene *>(scene()))
      s->paintRect(*painter, rect);
  }
  void drawForeground(QPainter *painter, const QRectF &) override
  {
    if (m_mark.isEmpty())
      return;
    // A pen of width 0 is cosmetic, so the frame stays one pixel wide at whatever scale the
    // drawing is shown.
    painter->setPen(QPen(Qt::red, 0));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(m_mark);
  }
  // Clicking moves the main window's centre there.
  void mousePressEvent(QMouseEvent *event) override
  {
    if (CadView *v = activeView()) {
      const QPointF c = mapToScene(event->position().toPoint());
      const QRectF r = v->visibleRect();
      // Moves the visible rectangle without changing its size. With its centre at (50, 50), a
      // click at (80, 20) shifts it by (30, -30).
      v->showRect(r.translated(c - r.center()));
      // Reads the visible rectangle again, so the red frame shows where the view really went.
      follow();
    }
  }

private:
  // In drawing coordinates, the same as the scene, so it can be drawn without conversion.
  QRectF m_mark;
};
// Becomes null by itself when the widget is destroyed, for instance with its parent; CadNavCreate
// then makes a new one.
QPointer<Navigator> navigator;

// --- Boxes -----------------------------------------------------------------------------------------
struct Box {
  // From 101 to 105: layer, colour, line type, line weight, dimension style. It decides both what
  // fillBox lists and what boxChosen sets.
  int id = 0;
  // Entries are not removed when a combo box is deleted. The pointer turns null instead, and
  // fillBox passes over it.
  QPointer<QComboBox> box;
  // Stays 0 until CadCboxSetActive ties the box to the active view's drawing.
  int hDwg = 0;
};
std::vector<Box> &boxes()
{
  static std::vector<Box> b;
  return b;
}

// Names with the colour index each stands for. The index travels as item data, so the order shown
// can change without affecting what boxChosen stores.
const std::vector<std::pair<QString, int>> &colourItems()
{
  static const std::vector<std::pair<QString, int>> items{{QStringLiteral("ByLayer"), ColourByLayer},
                                                          {QStringLiteral("ByBlock"), ColourByBlock},
                                                          {QStringLiteral("Red"), 1},
                                                          {QStringLiteral("Yellow"), 2},
                                                          {QStringLiteral("Green"), 3},
                                                          {QStringLiteral("Cyan"), 4},
                                                          {QStringLiteral("Blue"), 5},
                                                          {QStringLiteral("Magenta"), 6},
                                                          {QStringLiteral("Foreground"), 7}};
  return items;
}

// After the three special values, weights are in hundredths of a millimetre, as weightName shows
// them.
const QList<int> &weightItems()
{
  static const QList<int> w{WeightByLayer,
                            WeightByBlock,
                            WeightDefault,
                            0,
                            5,
                            9,
                            13,
                            15,
                            18,
                            20,
                            25,
                            30,
                            35,
                            40,
                            50,
                            53,
                            60,
                            70,
                            80,
                            90,
                            100,
                            106,
                            120,
                            140,
                            158,
                            200,
                            211};
  return w;
}

QString weightName(int w)
{
  if (w == WeightByLayer)
    return QStringLiteral("ByLayer");
  if (w == WeightByBlock)
    return QStringLiteral("ByBlock");
  if (w == WeightDefault)
    return QStringLiteral("Default");
  // 25 becomes "0.25 mm" and 211 becomes "2.11 mm".
  return QStringLiteral("%1 mm").arg(w / 100.0, 0, 'f', 2);
}

// Rebuilds one box from its drawing and selects the current entry. Called when a box is tied to a
// drawing and for all boxes from refreshTools.
void fillBox(Box &b)
{
  QComboBox *c = b.box;
  Drawing *d = drawingByHandle(std::uint32_t(b.hDwg));
  if (!c)
    return;
  // Clearing and refilling changes the current index several times; blocking keeps listeners from
  // taking that for a choice.
  const QSignalBlocker block(c);
  // Cleared before the drawing is tested, so a box whose drawing is gone ends up empty instead of
  // showing old names.
  c->clear();
  if (!d)
    return;
  // Layers, line types and dimension styles are listed alike: by name, carrying their handle.
  const auto listTables = [c](const auto &tables, int current) {
    for (const auto &t : tables) {
      // The item carries the handle, which boxChosen passes on to the CadSetCur calls, while the
      // current entry is recognised by id. The two numbers must not be mixed.
      c->addItem(t->name, int(t->handle));
      if (t->id == current)
        c->setCurrentIndex(c->count() - 1);
    }
  };
  // Handles of tables come from the drawing; colour and weight come from fixed lists and are
  // matched against currents().
  switch (b.id) {
  case 101:
    listTables(d->layers, d->currentLayer);
    break;
  case 102:
    for (const auto &[name, index] : colourItems()) {
      c->addItem(name, index);
      if (index == currents()[b.hDwg].colour)
        c->setCurrentIndex(c->count() - 1);
    }
    break;
  case 103:
    listTables(d->lineTypes, d->currentLineType);
    break;
  case 104:
    for (int w : weightItems()) {
      c->addItem(weightName(w), w);
      if (w == currents()[b.hDwg].weight)
        c->setCurrentIndex(c->count() - 1);
    }
    break;
  case 105:
    listTables(d->dimStyles, d->currentDimStyle);
    break;
  }
}

// Carries the user's choice to the drawing the box is tied to. The item data is a handle for 101,
// 103 and 105, and a plain colour or weight value for 102 and 104.
void boxChosen(QComboBox *c)
{
  for (Box &b : boxes()) {
    if (b.box != c)
      continue;
    const int value = c->currentData().toInt();
    switch (b.id) {
    case 101:
      CadSetCurLayer(b.hDwg, value);
      break;
    case 102:
      // Changes no existing entity; applyCurrentProperties later puts the value on an entity it is
      // given.
      currents()[b.hDwg].colour = value;
      break;
    case 103:
      CadSetCurLinetype(b.hDwg, value);
      break;
    case 104:
      currents()[b.hDwg].weight = value;
      break;
    case 105:
      CadSetCurDimStyle(b.hDwg, value);
      break;
    }
  }
}

// --- Snap ------------------------------------------------------------------------------------------
struct Segment {
  QPointF a, b;
};

// Appends the straight pieces of an entity to out, which snapNear tests for ends, middles and
// crossings. Circles, arcs and other types add nothing here.
void segmentsOf(const Entity &e, std::vector<Segment> &out)
{
  auto p = [](const Vertex &v) { return QPointF(v.x, v.y); };
  if (e.type == TypeLine && e.points.size() >= 2) {
    out.push_back({p(e.points[0]), p(e.points[1])});
  } else if (e.type == TypePolyline) {
    // Written as i + 1 < size because size - 1 would wrap round to a huge number for an empty
    // list.
    for (size_t i = 0; i + 1 < e.points.size(); ++i)
      out.push_back({p(e.points[i]), p(e.points[i + 1])});
    // With two points the closing piece would only repeat the single segment backwards.
    if (e.closed && e.points.size() > 2)
      out.push_back({p(e.points.back()), p(e.points.front())});
  } else if (e.type == TypeRect && !e.points.empty()) {
    // The first point is the centre and the angle is in degrees. The later rotate acts on the
    // corners first, then the translation moves them. A centre of (10, 5) with size 4 by 2 and
    // angle 0 gives corners (8, 4), (12, 4), (12, 6) and (8, 6).
    QTransform t;
    t.translate(e.points[0].x, e.points[0].y);
    t.rotate(e.angle);
    const QPolygonF c = t.map(QPolygonF(QRectF(-e.width / 2, -e.height / 2, e.width, e.height)));
    // A polygon made from a rectangle has a fifth point equal to the first; only four are used and
    // the modulo closes the outline.
    for (int i = 0; i < 4; ++i)
      out.push_back({c[i], c[(i + 1) % 4]});
  }
}

// Projects p on the line through the segment; t is 0 at a and 1 at b. For a = (0, 0), b = (10, 0),
// p = (12, 3), t is 1.2: clamped it gives the end (10, 0), unclamped the foot (12, 0).
QPointF nearestOn(const Segment &s, const QPointF &p, bool clampToSegment = true)
{
  const QPointF ab = s.b - s.a;
  const double len2 = QPointF::dotProduct(ab, ab);
  // A segment of zero length would divide by zero; t = 0 gives its single point.
  double t = len2 > 0 ? QPointF::dotProduct(p - s.a, ab) / len2 : 0;
  if (clampToSegment)
    t = std::clamp(t, 0.0, 1.0);
  return s.a + ab * t;
}

// Solves u.a + r * t = v.a + s * w with cross products. For (0, 0)-(10, 0) and (4, -5)-(4, 5), den
// is 100, t is 0.4 and w is 0.5, so out is (4, 0). out is left alone when the result is false.
bool intersect(const Segment &u, const Segment &v, QPointF &out)
{
  const QPointF r = u.b - u.a, s = v.b - v.a;
  const double den = r.x() * s.y() - r.y() * s.x();
  // Parallel segments, overlapping ones on the same line, and segments of zero length have no
  // single crossing.
  if (std::abs(den) < 1e-15)
    return false;
  const QPointF q = v.a - u.a;
  const double t = (q.x() * s.y() - q.y() * s.x()) / den, w = (q.x() * r.y() - q.y() * r.x()) / den;
  // Both parameters must lie from 0 to 1, or the lines cross outside one of the segments. Touching
  // at an end counts.
  if (t < 0 || t > 1 || w < 0 || w > 1)
    return false;
  out = u.a + r * t;
  return true;
}

// Finds the best snap point for p and writes it to out, which keeps its value when the result is
// false. from is the point a line is being drawn from; without it no perpendicular points are
// offered.
bool snapNear(CadView &view, const QPointF &p, const QPointF *from, QPointF &out)
{
  Drawing *d = view.drawing();
  DrawingScene *scene = view.drawingScene();
  if (!d || !scene)
    return false;
  const Snap s = snaps()[view.drawingHandle()];
  if (!s.on || !s.mode)
    return false;
  // Ten pixels turned into drawing units, so the catch distance looks the same at any zoom.
  const double ap = 10 * view.pixelSize();
  const QRectF box(p.x() - ap, p.y() - ap, 2 * ap, 2 * ap);
  // Starting at the aperture rejects whatever is farther away, including the corners of the square
  // search box.
  double best = ap;
  bool found = false;
  // Keeps the candidate with the smallest distance plus penalty. On a tie the later one wins,
  // because the test is <=.
  auto offer = [&](const QPointF &c, double penalty = 0) {
    const double dist = std::hypot(c.x() - p.x(), c.y() - p.y()) + penalty;
    if (dist <= best) {
      best = dist;
      out = c;
      found = true;
    }
  };
  std::vector<Segment> all;
  // Comes before the search, so that itemsIn works on a scene already brought in line with the
  // drawing.
  scene->sync();
  for (EntityItem *item : scene->itemsIn(box)) {
    if (!item->isVisible())
      continue;
    const Entity &e = *item->entity();
    // The first point is read below for all types, so there must be one.
    if (e.points.empty())
      continue;
    const QPointF first(e.points[0].x, e.points[0].y);
    if ((s.mode & 1) &&
        (e.type == TypePoint || e.type == TypeInsert || e.type == TypeText || e.type == TypeMText))
      offer(first);
    std::vector<Segment> segs;
    segmentsOf(e, segs);
    for (const Segment &g : segs) {
      if (s.mode & 2) {
        offer(g.a);
        offer(g.b);
      }
      if (s.mode & 4)
        offer((g.a + g.b) / 2);
      // Nearly any spot on a line is a nearest point, so it is handicapped by half the aperture.
      // At 2 pixels it counts as 7 and loses to an endpoint 6 pixels away; beyond 5 pixels it is
      // not taken at all.
      if (s.mode & 16)
        offer(nearestOn(g, p), ap / 2);
      // The foot is measured from the starting point, not the cursor, and may lie on the extension
      // of the segment. It still has to fall within the aperture around p.
      if ((s.mode & 64) && from)
        offer(nearestOn(g, *from, false));
    }
    // Kept for the intersection pass, which needs the segments of all entities found, not of one
    // at a time.
    all.insert(all.end(), segs.begin(), segs.end());
    if (e.type == TypeCircle || e.type == TypeArc) {
      if (s.mode & 8)
        offer(first);
      // Arc ends are worked out from the centre, the radius and angles in degrees, since an arc
      // has no segments.
      if (e.type == TypeArc && (s.mode & 2))
        for (double a : {e.more().startAngle, e.more().endAngle})
          offer(first +
                QPointF(std::cos(qDegreesToRadians(a)), std::sin(qDegreesToRadians(a))) * e.more().radius);
      const QPointF dir = p - first;
      const double len = std::hypot(dir.x(), dir.y());
      // With the cursor exactly on the centre there is no direction to follow, and the division by
      // len would fail.
      if (len > 0) {
        if (s.mode & 16)
          offer(first + dir * (e.more().radius / len), ap / 2);
        if ((s.mode & 64) && from) {
          // The point of the circle on the ray from the centre towards the starting point; a line
          // from there meets the circle at a right angle.
          const QPointF fd = *from - first;
          const double fl = std::hypot(fd.x(), fd.y());
          if (fl > 0)
            offer(first + fd * (e.more().radius / fl));
        }
      }
    }
  }
  if (s.mode & 32) {
    // Pairs among what lies under the aperture; a dense drawing gives few segments there.
    const size_t n = std::min<size_t>(all.size(), 200);
    for (size_t i = 0; i < n; ++i)
      for (size_t j = i + 1; j < n; ++j) {
        QPointF c;
        if (intersect(all[i], all[j], c))
          offer(c);
      }
  }
  return found;
}

// --- Commands --------------------------------------------------------------------------------------
CommandRun runWindowCommand(int hDwg, int hWin, int code)
{
  // The given window is used if it shows this drawing, otherwise another view of the drawing. v
  // can still be null afterwards, so the cases below test it or pass a null parent.
  CadView *v = viewOf(hWin);
  if (!v || v->drawingHandle() != hDwg)
    v = viewOfDrawing(hDwg);
  Drawing *d = drawingByHandle(std::uint32_t(hDwg));
  // Codes handled here are finished on return and report Done. The rest leave the switch and are
  // offered to the view as commands that may wait for input.
  switch (code) {
  case CadCmdZoomExtents:
    // An empty model has no useful extents, so a square from 0 to 100 is shown. Otherwise the
    // rectangle already held in d->view is used; nothing is measured here.
    if (v && d) {
      if (d->model() && d->model()->entities.empty())
        v->showRect(QRectF(0, 0, 100, 100));
      else
        v->showRect(QRectF(QPointF(d->view.left, d->view.bottom), QPointF(d->view.right, d->view.top)));
    }
    return CommandRun::Done;
  case CadCmdCancel:
    if (v)
      v->cancelCommand();
    return CommandRun::Done;
  case CadCmdRefreshTools:
    refreshTools();
    return CommandRun::Done;
  case CadCmdUndo:
  case CadCmdRedo:
  case CadCmdErase:
  case CadCmdExplode:
    // No editing happens in this handler; it only tells the view that nothing is selected any
    // more.
    if (v)
      v->selectionChanged(nullptr, false);
    return CommandRun::Done;
  case 410:
    // Clears the kinds but leaves the on flag as it was.
    CadSnapPutMode(hDwg, 0);
    return CommandRun::Done;
  case 411:
    runSnapDialog(hDwg, v ? v->window() : nullptr);
    return CommandRun::Done;
  case 807:
    runDimStyleDialog(hDwg, v ? v->window() : nullptr);
    return CommandRun::Done;
  case 951:
    runOptionsDialog(hDwg, v ? v->window() : nullptr);
    return CommandRun::Done;
  case 306:
    runPropertiesDialog(hDwg, v ? v->window() : nullptr);
    return CommandRun::Done;
  case 131:
    // The plan view is the drawing's own; there is nothing to turn.
    if (v)
      v->viewport()->update();
    return CommandRun::Done;
  case 955:
    if (d)
      ui::showMessage(drawingInformation(*d));
    return CommandRun::Done;
  case 801:
    runLayerDialog(hDwg, v ? v->window() : nullptr);
    // The dialog can change what the boxes list or select, so they are filled again. The colour,
    // weight and line type cases do the same.
    refreshTools();
    return CommandRun::Done;
  case 803:
    runColourDialog(hDwg, v ? v->window() : nullptr);
    refreshTools();
    return CommandRun::Done;
  case 805:
    runLineWeightDialog(hDwg, v ? v->window() : nullptr);
    refreshTools();
    return CommandRun::Done;
  case 804:
    runLineTypeDialog(hDwg, v ? v->window() : nullptr);
    refreshTools();
    return CommandRun::Done;
  case 806:
    runTextStyleDialog(hDwg, v ? v->window() : nullptr);
    return CommandRun::Done;
  case 425:
    runGridDialog(hDwg, v ? v->window() : nullptr);
    return CommandRun::Done;
  case 802:
    runLayersOrderDialog(hDwg, v ? v->window() : nullptr);
    return CommandRun::Done;
  case 811:
    runBlocksDialog(hDwg, v ? v->window() : nullptr);
    return CommandRun::Done;
  case 322:
    runAttributeManager(hDwg, v ? v->window() : nullptr);
    return CommandRun::Done;
  case 255:
    runImageManager(hDwg, v ? v->window() : nullptr);
    return CommandRun::Done;
  case 808:
    runPointStyleDialog(hDwg, v ? v->window() : nullptr);
    return CommandRun::Done;
  case 810:
    runPageDialog(hDwg, v ? v->window() : nullptr);
    return CommandRun::Done;
  case 125:
    if (runSelectPageDialog(hDwg, v ? v->window() : nullptr) && v)
      v->viewport()->update();
    return CommandRun::Done;
  case 809:
    runMultilineStyleDialog(hDwg, v ? v->window() : nullptr);
    return CommandRun::Done;
  case 941:
    if (d) {
      const QString file =
          QFileDialog::getOpenFileName(v ? v->window() : nullptr, QStringLiteral("ArcView ShapeFile"),
                                       QString(), QStringLiteral("ArcView ShapeFile (*.shp)"));
      QString error;
      // An empty name means the file dialog was cancelled. A negative result is a failure, and
      // error then holds the text to show.
      if (!file.isEmpty() && importShapeFile(*d, file, error) < 0)
        ui::showError(QStringLiteral("%1: %2").arg(file, error));
    }
    return CommandRun::Done;
  case 426:
    runPolarDialog(hDwg, v ? v->window() : nullptr);
    return CommandRun::Done;
  case 256:
    if (runXrefManager(hDwg, v ? v->window() : nullptr) && v)
      v->viewport()->update();
    return CommandRun::Done;
  case 956:
    runDraftingAidsDialog(hDwg, v ? v->window() : nullptr);
    return CommandRun::Done;
  case 942:
    if (v)
      runMakeRasterDialog(*v, v->window());
    return CommandRun::Done;
  case 962:
    if (v)
      runConvertCoordinatesDialog(*v, v->window());
    return CommandRun::Done;
  }
  if (!v)
    return CommandRun::Done;
  // Pending tells the caller that the view has taken the command and goes on with it after this
  // call returns.
  return v->startCommand(code) ? CommandRun::Pending : CommandRun::Done;
}

// --- Properties pane -------------------------------------------------------------------------------
class PropsPane : public QTableWidget
{
public:
  explicit PropsPane(QWidget *parent) : QTableWidget(0, 2, parent), object(std::make_unique<WindowObject>())
  {
    // Registration makes the pane reachable by an integer handle, which lcCreateProps returns.
    registerObject(object.get());
    setHorizontalHeaderLabels({QStringLiteral("Property"), QStringLiteral("Value")});
    horizontalHeader()->setStretchLastSection(true);
    verticalHeader()->hide();
    setEditTriggers(NoEditTriggers);
  }
  // Hides QWidget::show, which is why lcCreateProps names that one explicitly. A null drawing or
  // entity leaves the table empty.
  void show(const Drawing *d, const Entity *e)
  {
    setRowCount(0);
    if (!d || !e)
      return;
    // The layer may not be found; its row then stays blank.
    const Layer *l = d->layerById(e->layerId);
    const std::vector<std::pair<QString, QString>> rows{
        {QStringLiteral("ID"), QString::number(e->id)},
        {QStringLiteral("Type"), QString::number(e->type)},
        {QStringLiteral("Layer"), l ? l->name : QString()},
        {QStringLiteral("Color"), QString::number(e->colour)},
        {QStringLiteral("Line weight"), QString::number(e->weight)}};
    for (const auto &[name, value] : rows) {
      const int r = rowCount();
      insertRow(r);
      // The table takes ownership of the items, and setRowCount(0) deletes them at the next call.
      setItem(r, 0, new QTableWidgetItem(name));
      setItem(r, 1, new QTableWidgetItem(value));
    }
  }
  std::unique_ptr<WindowObject> object;
};
// Panes by their handle. The pointer turns null when Qt deletes a pane with its parent, so a found
// entry still has to be tested.
std::map<int, QPointer<PropsPane>> &panes()
{
  static std::map<int, QPointer<PropsPane>> p;
  return p;
}
// Window handle to pane handle. Several windows may share a pane, but a window has one at most.
std::map<int, int> &paneOfWindow()
{
  static std::map<int, int> p;
  return p;
}

} // namespace

namespace cad
{

QString drawingInformation(const Drawing &d)
{
  // Being sorted by type number, the map gives the lines of the report a stable order.
  std::map<int, int> kinds;
  for (const auto &[id, e] : d.entities)
    ++kinds[e->type];
  static const std::map<int, const char *> names{{TypePoint, "Points"},
                                                 {TypeLine, "Lines"},
                                                 {TypePolyline, "Polylines"},
                                                 {TypeCircle, "Circles"},
                                                 {TypeText, "Texts"},
                                                 {TypeInsert, "Inserts"},
                                                 {TypeArc, "Arcs"},
                                                 {TypeHatch, "Hatches"},
                                                 {TypeDimension, "Dimensions"},
                                                 {TypeImage, "Images"},
                                                 {TypeRay, "Rays"},
                                                 {TypeRect, "Rectangles"},
                                                 {TypeMText, "Multiline texts"},
                                                 {TypeEllipse, "Ellipses"},
                                                 {TypeSpline, "Splines"}};
  QStringList lines{
      QStringLiteral("File: %1").arg(d.fileName.isEmpty() ? QStringLiteral("(not saved)") : d.fileName),
      QStringLiteral("Entities: %1").arg(d.entities.size())};
  for (const auto &[type, count] : kinds) {
    const auto n = names.find(type);
    // A type without a name in the table is still counted and shown by its number.
    lines << QStringLiteral("  %1: %2")
                 .arg(n != names.end() ? QString::fromLatin1(n->second) : QStringLiteral("Type %1").arg(type))
                 .arg(count);
  }
  // The block count is reduced by one, so three blocks are reported as 2.
  lines << QStringLiteral("Layers: %1").arg(d.layers.size())
        << QStringLiteral("Blocks: %1").arg(d.blocks.size() - 1)
        << QStringLiteral("Text styles: %1").arg(d.textStyles.size())
        << QStringLiteral("Dimension styles: %1").arg(d.dimStyles.size())
        << QStringLiteral("Line types: %1").arg(d.lineTypes.size());
  double l, b, r, t;
  // The four numbers have no value until blockExtents succeeds, so they are read only inside this
  // condition.
  if (d.model() && blockExtents(d, *d.model(), l, b, r, t))
    lines << QStringLiteral("Extents: %1, %2 to %3, %4").arg(l).arg(b).arg(r).arg(t);
  return lines.join(u'\n');
}

// Called whenever a window is created; the flag makes the registration happen once for the
// process.
void registerWindowCommands()
{
  static bool done = false;
  if (done)
    return;
  done = true;
  QList<int> codes{CadCmdZoomExtents,
                   103,
                   104,
                   105,
                   106,
                   107,
                   108,
                   111,
                   112,
                   142,
                   501,
                   502,
                   508,
                   303,
                   304,
                   305,
                   312,
                   313,
                   205,
                   206,
                   209,
                   212,
                   221,
                   245,
                   249,
                   952,
                   953,
                   901,
                   903,
                   410,
                   411,
                   807,
                   951,
                   CadCmdCancel,
                   CadCmdRefreshTools,
                   CadCmdUndo,
                   CadCmdRedo,
                   CadCmdErase,
                   CadCmdExplode};
  // The drafting codes join the same list, so runWindowCommand receives them too. A new case there
  // needs its code in one of the two lists.
  codes += draftingCodes();
  setCommandHandler(runWindowCommand, codes);
  CadAccelSetDefault();
}

// Stores the value only. A colour box shows it after the next refreshTools.
void setCurrentColour(int hDwg, int colour)
{
  currents()[hDwg].colour = colour;
}

void setCurrentWeight(int hDwg, int weight)
{
  currents()[hDwg].weight = weight;
}

const std::vector<std::pair<QString, int>> &colourChoices()
{
  return colourItems();
}

const QList<int> &weightChoices()
{
  return weightItems();
}

QString weightChoiceName(int weight)
{
  return weightName(weight);
}

// Gives a new entity the drawing's current colour and weight. ByLayer is skipped, leaving the
// entity as it was made; a zero handle is ignored.
void applyCurrentProperties(int hDwg, int hEnt)
{
  if (!hEnt)
    return;
  const Current c = currents()[hDwg];
  if (c.colour != ColourByLayer)
    CadEntityPutColor(hEnt, c.colour);
  if (c.weight != WeightByLayer)
    CadEntityPutLineWeight(hEnt, c.weight);
}

// Goes from window to pane handle to pane, and stops quietly if any link is missing. A null entity
// empties the pane.
void selectionShown(int hWin, const Entity *entity)
{
  const auto it = paneOfWindow().find(hWin);
  if (it == paneOfWindow().end())
    return;
  const auto pane = panes().find(it->second);
  CadView *v = viewOf(hWin);
  if (pane != panes().end() && pane->second && v)
    pane->second->show(v->drawing(), entity);
}

bool snapPoint(CadView &view, const QPointF &p, const QPointF *from, QPointF &out)
{
  return snapNear(view, p, from, out);
}

void refreshTools()
{
  if (navigator)
    navigator->follow();
  for (Box &b : boxes())
    fillBox(b);
}

// Returns "1" for text that is no number, zero or not finite, and otherwise the text just as
// typed. "0" and "abc" become "1"; "2.5" stays. A negative number passes here and is dropped later
// by runDimStyleDialog.
QString guardedDimSize(const QString &text)
{
  bool ok = false;
  const double v = text.trimmed().toDouble(&ok);
  return !ok || v == 0 || !std::isfinite(v) ? QStringLiteral("1") : text;
}

// Works on copies in the check boxes, so Cancel changes nothing. Returns true when the settings
// were stored.
bool runSnapDialog(int hDwg, QWidget *parent)
{
  QDialog dialog(parent);
  dialog.setWindowTitle(QStringLiteral("Object Snap Settings"));
  auto *layout = new QVBoxLayout(&dialog);
  auto *on = new QCheckBox(QStringLiteral("Object Snap On"), &dialog);
  on->setObjectName(QStringLiteral("snapOn"));
  on->setChecked(CadSnapGetOn(hDwg));
  layout->addWidget(on);
  // The order matters: the name at index i stands for bit 1 << i of the snap mode.
  static const char *names[9] = {"Node",         "Endpoint",      "Midpoint", "Center", "Nearest",
                                 "Intersection", "Perpendicular", "Tangent",  "Grip"};
  std::vector<QCheckBox *> kinds;
  for (int i = 0; i < 9; ++i) {
    auto *c = new QCheckBox(QString::fromLatin1(names[i]), &dialog);
    c->setObjectName(QStringLiteral("snap%1").arg(1 << i));
    c->setChecked(CadSnapGetMode(hDwg) & (1 << i));
    layout->addWidget(c);
    kinds.push_back(c);
  }
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(buttons);
  if (dialog.exec() != QDialog::Accepted)
    return false;
  // Rebuilt from nothing, so an unticked kind is cleared: Node and Center alone give 1 | 8 = 9.
  int mode = 0;
  for (int i = 0; i < 9; ++i)
    if (kinds[size_t(i)]->isChecked())
      mode |= 1 << i;
  CadSnapPutMode(hDwg, mode);
  CadSnapPutOn(hDwg, on->isChecked() ? 1 : 0);
  return true;
}

// Edits the drawing's current dimension style, and returns false if there is none or the dialog is
// cancelled.
bool runDimStyleDialog(int hDwg, QWidget *parent)
{
  const int hStyle = CadGetCurDimStyle(hDwg);
  if (!hStyle)
    return false;
  QDialog dialog(parent);
  dialog.setWindowTitle(QStringLiteral("Dimension Style - %1").arg(CadDimStyleGetName(hStyle)));
  auto *form = new QFormLayout(&dialog);
  struct Field {
    const char *label;
    CadDimSize which;
    QLineEdit *edit = nullptr;
  };
  std::vector<Field> fields{{"Overall scale:", CadDimScale},        {"Text height:", CadDimTextHeight},
                            {"Arrow size:", CadDimArrowSize},       {"Text gap:", CadDimTextGap},
                            {"Extension beyond:", CadDimExtBeyond}, {"Extension offset:", CadDimExtOffset},
                            {"Center mark:", CadDimCenterMark}};
  for (Field &f : fields) {
    // Fifteen digits keep an untouched size practically unchanged when it is read back from the
    // text.
    f.edit = new QLineEdit(QString::number(CadDimStyleGetSize(hStyle, f.which), 'g', 15), &dialog);
    form->addRow(QString::fromLatin1(f.label), f.edit);
  }
  // The size field that must never be zero; what the engine knew as control 307.
  QLineEdit *size = fields.front().edit;
  size->setObjectName(QStringLiteral("edit307"));
  // Corrects the overall scale as soon as the user leaves the field, so the value to be stored is
  // visible before OK.
  QObject::connect(size, &QLineEdit::editingFinished, size, [size] {
    const QString kept = guardedDimSize(size->text());
    if (kept != size->text())
      size->setText(kept);
  });
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  form->addRow(buttons);
  if (dialog.exec() != QDialog::Accepted)
    return false;
  // Checked once more, since the dialog can be accepted without the field having finished its
  // editing.
  size->setText(guardedDimSize(size->text()));
  for (const Field &f : fields) {
    bool ok = false;
    const double v = f.edit->text().trimmed().toDouble(&ok);
    // A field with bad or negative text is passed over and its size stays as it was. Zero is
    // accepted for the other sizes.
    if (ok && std::isfinite(v) && v >= 0)
      CadDimStylePutSize(hStyle, f.which, v);
  }
  return true;
}

// Magnifier, angle units and compass apply to the whole program, the two snap settings to hDwg
// alone. Nothing is written before OK.
bool runOptionsDialog(int hDwg, QWidget *parent)
{
  QDialog dialog(parent);
  dialog.setWindowTitle(QStringLiteral("Options"));
  auto *form = new QFormLayout(&dialog);
  auto *show = new QCheckBox(&dialog);
  show->setObjectName(QStringLiteral("magShow"));
  show->setChecked(CadMagGetShow());
  auto *size = new QSpinBox(&dialog);
  size->setObjectName(QStringLiteral("magSize"));
  // The same limits as in CadMagPutSize, so the value shown is the value stored; the scale range
  // below likewise matches CadMagPutScale.
  size->setRange(50, 300);
  size->setValue(CadMagGetSize());
  auto *scale = new QSpinBox(&dialog);
  scale->setObjectName(QStringLiteral("magScale"));
  scale->setRange(3, 10);
  scale->setValue(CadMagGetScale());
  auto *pos = new QComboBox(&dialog);
  pos->setObjectName(QStringLiteral("magPos"));
  pos->addItems({QStringLiteral("Left bottom corner"), QStringLiteral("Left top corner"),
                 QStringLiteral("Right bottom corner"), QStringLiteral("Right top corner")});
  // The order of the items is the position number itself, 0 to 3.
  pos->setCurrentIndex(CadMagGetPos());
  auto *angles = new QComboBox(&dialog);
  angles->setObjectName(QStringLiteral("angleUnits"));
  // The engine's angle-unit codes; 3 is radians.
  angles->addItem(QStringLiteral("Decimal degrees"), 0);
  angles->addItem(QStringLiteral("Degrees/minutes/seconds"), 1);
  angles->addItem(QStringLiteral("Grads"), 2);
  angles->addItem(QStringLiteral("Radians"), 3);
  // findData gives -1 for an unknown code; the first entry is then shown.
  angles->setCurrentIndex(std::max(0, angles->findData(CadGetParam(25))));
  auto *compass = new QComboBox(&dialog);
  compass->setObjectName(QStringLiteral("compass"));
  compass->addItems({QStringLiteral("Invisible"), QStringLiteral("Visible at 3D View"),
                     QStringLiteral("Visible at 3D View and Top View")});
  compass->setCurrentIndex(std::clamp(CadGetParam(43), 0, 2));
  auto *snapOn = new QCheckBox(&dialog);
  snapOn->setObjectName(QStringLiteral("snapOn"));
  snapOn->setChecked(CadSnapGetOn(hDwg));
  auto *snapMode = new QSpinBox(&dialog);
  snapMode->setObjectName(QStringLiteral("snapMode"));
  // 511 is all nine kind bits set, the same as the 0x1FF mask in CadSnapPutMode.
  snapMode->setRange(0, 511);
  snapMode->setValue(CadSnapGetMode(hDwg));
  form->addRow(QStringLiteral("Show magnifier"), show);
  form->addRow(QStringLiteral("Magnifier size"), size);
  form->addRow(QStringLiteral("Magnifier scale"), scale);
  form->addRow(QStringLiteral("Magnifier position"), pos);
  form->addRow(QStringLiteral("Angle units"), angles);
  form->addRow(QStringLiteral("Compass"), compass);
  form->addRow(QStringLiteral("Object snap"), snapOn);
  form->addRow(QStringLiteral("Object snap kinds"), snapMode);
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  form->addRow(buttons);
  if (dialog.exec() != QDialog::Accepted)
    return false;
  CadMagPutShow(show->isChecked() ? 1 : 0);
  CadMagPutSize(size->value());
  CadMagPutScale(scale->value());
  CadMagPutPos(pos->currentIndex());
  CadSetParam(25, angles->currentData().toInt());
  CadSetParam(43, compass->currentIndex());
  CadSnapPutMode(hDwg, snapMode->value());
  CadSnapPutOn(hDwg, snapOn->isChecked() ? 1 : 0);
  return true;
}

} // namespace cad

// --- Window calls ----------------------------------------------------------------------------------
int CadWndCreate(int hDwg, QWidget *parent, int, int x, int y, int width, int height)
{
  // An unknown drawing gives no window and a handle of 0.
  if (!drawingByHandle(std::uint32_t(hDwg)))
    return 0;
  // Done before the view exists, so its commands have a handler from the start.
  registerWindowCommands();
  auto *view = new CadView(std::uint32_t(hDwg), parent, false);
  view->setGeometry(x, y, width, height);
  view->show();
  return view->handle();
}

void CadWndDelete(int hWin)
{
  // Deleting null does nothing, so an unknown handle is harmless.
  delete viewOf(hWin);
}

void CadWndResize(int hWin, int x, int y, int width, int height)
{
  if (CadView *v = viewOf(hWin))
    v->setGeometry(x, y, std::max(0, width), std::max(0, height));
}

void CadWndRedraw(int hWin)
{
  if (CadView *v = viewOf(hWin)) {
    // The scene is synced first, so the repaint shows the present state of the drawing.
    if (DrawingScene *s = v->drawingScene())
      s->sync();
    v->viewport()->update();
  }
}

void CadWndSetFocus(int hWin)
{
  if (CadView *v = viewOf(hWin)) {
    // The active view is what the calls without a window handle work on, such as CadCWPutText and
    // CadNavCreate; keyboard focus is a separate step.
    setActiveView(v);
    v->setFocus();
  }
}

QWidget *CadWndWidget(int hWin)
{
  return viewOf(hWin);
}

int CadWndGetDrawing(int hWin)
{
  CadView *v = viewOf(hWin);
  return v ? v->drawingHandle() : 0;
}

void CadWndGetView(int hWin, double *left, double *bottom, double *right, double *top)
{
  CadView *v = viewOf(hWin);
  // An unknown window gives four zeros. Each output pointer may be null.
  const QRectF r = v ? v->visibleRect() : QRectF();
  if (left)
    *left = r.left();
  // QRectF calls the smaller y its top, while the drawing's y grows upwards, so its top is the
  // bottom edge here and the other way round.
  if (bottom)
    *bottom = r.top();
  if (right)
    *right = r.right();
  if (top)
    *top = r.bottom();
}

void CadWndZoomRect(int hWin, double left, double bottom, double right, double top)
{
  CadView *v = viewOf(hWin);
  if (!v)
    return;
  // Four zeros are a request for the full extents, not an empty rectangle.
  if (left == 0 && bottom == 0 && right == 0 && top == 0)
    v->zoomExtents();
  else
    v->showRect(QRectF(QPointF(left, bottom), QPointF(right, top)));
}

int CadGetEntityByPoint(int hDwg, int xWin, int yWin)
{
  CadView *v = activeView();
  if (!v || v->drawingHandle() != hDwg)
    v = viewOfDrawing(hDwg);
  if (!v)
    return 0;
  // The pair -1, -1 stands for the present cursor position.
  const QPoint pixel = xWin == -1 && yWin == -1 ? v->cursorPixel() : QPoint(xWin, yWin);
  Entity *e = v->entityAtPixel(pixel);
  return e ? int(e->handle) : 0;
}

// Chooses the view as CadGetEntityByPoint does, but returns the handles of all entities at the
// pixel, or an empty list.
std::vector<int> CadGetEntitiesByPoint(int hDwg, int xWin, int yWin)
{
  CadView *v = activeView();
  if (!v || v->drawingHandle() != hDwg)
    v = viewOfDrawing(hDwg);
  if (!v)
    return {};
  const QPoint pixel = xWin == -1 && yWin == -1 ? v->cursorPixel() : QPoint(xWin, yWin);
  std::vector<int> out;
  for (const Entity *e : v->entitiesAtPixel(pixel))
    out.push_back(int(e->handle));
  return out;
}

int CadWndGetCommand(int hWin)
{
  CadView *v = viewOf(hWin);
  return v ? v->command() : 0;
}

namespace
{
// Lines stay listed after Qt deletes them; their pointers are null and CadCWResize skips them.
std::vector<QPointer<CommandLine>> &commandLines()
{
  static std::vector<QPointer<CommandLine>> c;
  return c;
}
} // namespace

QWidget *CadCWCreate(QWidget *parent, int x, int y, int width, int height)
{
  auto *line = new CommandLine(parent);
  line->setGeometry(x, y, width, height);
  // The window made last is the one its frame made just before.
  if (CadView *v = activeView()) {
    // Both sides are told: the line needs the view to send input to, the view needs the line to
    // write to. Without an active view the line stays unbound.
    line->bind(v);
    v->setCommandLine(line);
  }
  commandLines().push_back(line);
  line->show();
  return line;
}

void CadCWResize(int x, int y, int width, int height)
{
  if (CadView *v = activeView())
    for (const auto &line : commandLines())
      if (line && line->view() == v)
        line->setGeometry(x, y, width, height);
}

void CadCWPutText(const QString &text)
{
  if (CadView *v = activeView())
    v->commandText(text);
}

// The box starts empty and tied to no drawing; CadCboxSetActive must follow to fill it. An id
// outside 101 to 105 gives null.
QComboBox *CadCboxCreate(int id, QWidget *parent, int x, int y, int width, int height, int)
{
  if (id < 101 || id > 105)
    return nullptr;
  auto *c = new QComboBox(parent);
  c->setGeometry(x, y, width, height);
  c->setObjectName(QStringLiteral("cbox%1").arg(id));
  // activated is sent for a user's choice only, so filling the box from code does not run
  // boxChosen.
  QObject::connect(c, &QComboBox::activated, c, [c](int) { boxChosen(c); });
  boxes().push_back(Box{id, c, 0});
  c->show();
  return c;
}

void CadCboxSetActive(int id, QComboBox *box)
{
  CadView *v = activeView();
  for (Box &b : boxes())
    if (b.box == box && b.id == id) {
      // The drawing is fixed at this moment. When another view becomes active, the box keeps its
      // drawing until this is called again.
      b.hDwg = v ? v->drawingHandle() : 0;
      fillBox(b);
    }
}

int CadGetCurColor(int hDwg)
{
  return currents()[hDwg].colour;
}

int CadGetCurLineWeight(int hDwg)
{
  return currents()[hDwg].weight;
}

void CadMagPutShow(int show)
{
  magnifier.show = show ? 1 : 0;
  redrawActive();
}
int CadMagGetShow()
{
  return magnifier.show;
}
void CadMagPutSize(int size)
{
  // Out of range sizes are pulled to the nearest limit: 500 becomes 300.
  magnifier.size = std::clamp(size, 50, 300);
  redrawActive();
}
int CadMagGetSize()
{
  return magnifier.size;
}
void CadMagPutScale(int scale)
{
  magnifier.scale = std::clamp(scale, 3, 10);
  redrawActive();
}
int CadMagGetScale()
{
  return magnifier.scale;
}
void CadMagPutPos(int position)
{
  // Unlike size and scale, a bad position is ignored and the old one stays.
  if (position >= 0 && position <= 3)
    magnifier.pos = position;
  redrawActive();
}
int CadMagGetPos()
{
  return magnifier.pos;
}

// There is one navigator at a time. A second call moves and shows the existing one, and its parent
// argument then has no effect.
int CadNavCreate(QWidget *parent, int x, int y, int width, int height, int)
{
  if (!navigator)
    navigator = new Navigator(parent);
  navigator->setGeometry(x, y, std::max(50, width), std::max(50, height));
  navigator->show();
  // Comes after the geometry is set, because follow computes its scale from the window's size.
  navigator->follow();
  return 1;
}

int CadNavGetParam(int id)
{
  // Answers for id 4 alone, with 1 while the navigator is visible; other ids give 0.
  return id == 4 && navigator && navigator->isVisible() ? 1 : 0;
}

QWidget *CadNavWidget()
{
  return navigator;
}

void CadSnapPutOn(int hDwg, int on)
{
  snaps()[hDwg].on = on != 0;
}
int CadSnapGetOn(int hDwg)
{
  const auto it = snaps().find(hDwg);
  return it != snaps().end() && it->second.on ? 1 : 0;
}
void CadSnapPutMode(int hDwg, int mode)
{
  // Keeps the nine kind bits and drops higher ones: 1023 becomes 511.
  snaps()[hDwg].mode = mode & 0x1FF;
}
int CadSnapGetMode(int hDwg)
{
  const auto it = snaps().find(hDwg);
  return it != snaps().end() ? it->second.mode : 0;
}

// No starting point is passed, so perpendicular points are never offered here. The outputs keep
// their values when the result is false.
bool CadSnapPoint(int hWin, double x, double y, double *sx, double *sy)
{
  CadView *v = viewOf(hWin);
  QPointF out;
  if (!v || !snapNear(*v, QPointF(x, y), nullptr, out))
    return false;
  if (sx)
    *sx = out.x();
  if (sy)
    *sy = out.y();
  return true;
}

// Draws either the whole drawing or the visible part on the device. On failure it returns false
// and, if error is given, puts the reason there.
bool CadPrintTo(int hWin, QPagedPaintDevice *device, bool extents, QString *error)
{
  CadView *v = viewOf(hWin);
  DrawingScene *scene = v ? v->drawingScene() : nullptr;
  // Returns false itself, so a failing path can set the text and leave in one statement.
  auto fail = [error](const QString &text) {
    if (error)
      *error = text;
    return false;
  };
  if (!scene)
    return fail(QStringLiteral("There is no drawing to print."));
  // A file that cannot be written gives the system's reason before anything is drawn.
  if (auto *printer = dynamic_cast<QPrinter *>(device); printer && !printer->outputFileName().isEmpty()) {
    QFile probe(printer->outputFileName());
    if (!probe.open(QIODevice::WriteOnly))
      return fail(QStringLiteral("%1: %2").arg(printer->outputFileName(), probe.errorString()));
  }
  QRectF source;
  // Falls back to what the view shows when the whole was not asked for or the scene has no
  // extents.
  if (!extents || !scene->extents(source))
    source = v->visibleRect();
  else {
    // A margin of 2 percent keeps lines at the edge from being cut; 100 by 50 gets 2 units on each
    // side. The small addition gives a single point some size.
    const double m = std::max(source.width(), source.height()) * 0.02 + 1e-9;
    source.adjust(-m, -m, m, m);
  }
  QPainter painter;
  if (!painter.begin(device))
    return fail(QStringLiteral("The printer cannot be drawn on."));
  const QRectF target(0, 0, device->width(), device->height());
  painter.fillRect(target, Qt::white);
  scene->renderDrawing(painter, target, source);
  // The output is completed by end(), so its failure counts as a failed print.
  return painter.end() || fail(QStringLiteral("The printout could not be finished."));
}

void CadView::print(bool preview)
{
  QPrinter printer(QPrinter::HighResolution);
  // Without a page chosen for this drawing the printer keeps its default layout.
  if (const QPageLayout *page = chosenPage(drawingHandle()))
    printer.setPageLayout(*page);
  QString error;
  if (preview) {
    QPrintPreviewDialog dialog(&printer, window());
    // The preview asks for painting again whenever its page settings change, each time with the
    // printer to draw on. It shows the whole drawing and passes on no error text.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [this](QPrinter *p) { CadPrintTo(handle(), p, true, nullptr); });
    dialog.exec();
    return;
  }
  QPrintDialog dialog(&printer, window());
  // The selection choice in the print dialog stands for the visible part of the view: picking it
  // passes extents as false below.
  dialog.setOption(QAbstractPrintDialog::PrintSelection, true);
  if (dialog.exec() != QDialog::Accepted)
    return;
  if (!CadPrintTo(handle(), &printer, printer.printRange() != QPrinter::Selection, &error))
    ui::showError(error);
}

// Returns 1 with the chosen name, or 0 when the list is empty or nothing valid was picked; name is
// then left alone.
int CadRecentDialog(QWidget *, QString *name, int)
{
  const QStringList names = CadRecentList();
  if (names.isEmpty())
    return 0;
  const int chosen = ui::current().chooseItem(QStringLiteral("Recent files"), names, 0);
  if (chosen < 0 || chosen >= names.size())
    return 0;
  if (name)
    *name = names[chosen];
  return 1;
}

// --- The second call set's windows -------------------------------------------------------------------
int lcCreateWindow(QWidget *parent, int)
{
  registerWindowCommands();
  // The view gets 0 for its drawing handle, unlike one from CadWndCreate, which needs an existing
  // drawing.
  auto *view = new CadView(0, parent, true);
  view->show();
  return view->handle();
}

void lcDeleteWindow(int hWindow)
{
  delete viewOf(hWindow);
}

int lcWndResize(int hWindow, int left, int top, int width, int height)
{
  CadView *v = viewOf(hWindow);
  if (!v)
    return 0;
  v->setGeometry(left, top, std::max(0, width), std::max(0, height));
  return 1;
}

int lcWndRedraw(int hWindow)
{
  CadWndRedraw(hWindow);
  // CadWndRedraw says nothing about an unknown handle, so the window is looked up again for the
  // result.
  return viewOf(hWindow) ? 1 : 0;
}

int lcWndZoomRect(int hWindow, double left, double bottom, double right, double top)
{
  if (!viewOf(hWindow))
    return 0;
  CadWndZoomRect(hWindow, left, bottom, right, top);
  return 1;
}

int lcWndExeCommand(int hWindow, int command, int)
{
  CadView *v = viewOf(hWindow);
  // Goes through the general command entry with the view's own drawing, not straight to
  // runWindowCommand.
  return v ? CadExecute(v->drawingHandle(), hWindow, command) : 0;
}

// Looks in the given window only, where CadGetEntityByPoint prefers the active view. -1, -1 again
// means the cursor.
int lcWndGetEntByPoint(int hWindow, int x, int y)
{
  CadView *v = viewOf(hWindow);
  if (!v)
    return 0;
  const QPoint pixel = x == -1 && y == -1 ? v->cursorPixel() : QPoint(x, y);
  Entity *e = v->entityAtPixel(pixel);
  return e ? int(e->handle) : 0;
}

int lcCreateProps(QWidget *parent)
{
  auto *pane = new PropsPane(parent);
  // Named in full because PropsPane::show takes an entity and hides the plain one.
  pane->QWidget::show();
  const int h = int(pane->object->handle);
  panes()[h] = pane;
  return h;
}

void lcDeleteProps(int hPane)
{
  const auto it = panes().find(hPane);
  if (it == panes().end())
    return;
  // The pointer may already be null if the parent deleted the pane; the entry is removed either
  // way. Windows still mapped to this handle then find no pane in selectionShown.
  delete it->second.data();
  panes().erase(it);
}

int lcWndSetProps(int hWindow, int hPane)
{
  CadView *v = viewOf(hWindow);
  if (!v || !panes().count(hPane))
    return 0;
  // Replaces an earlier pane of this window. The new one fills at the next call of selectionShown.
  paneOfWindow()[hWindow] = hPane;
  return 1;
}

int lcPropsResize(int hPane, int left, int top, int width, int height)
{
  const auto it = panes().find(hPane);
  if (it == panes().end() || !it->second)
    return 0;
  it->second->setGeometry(left, top, std::max(0, width), std::max(0, height));
  return 1;
}

QWidget *lcWndWidget(int hWindow)
{
  return viewOf(hWindow);
}
