/*
 * Turns mouse, key and typed input into points and numbers for one running command, and keeps the
 * window's picture, zoom and selection in step with the drawing. Clicks and typed coordinates meet
 * in feedPoint, plain numbers in commandText and Enter in finishStep; commands that have a recipe
 * go on to the recipe methods, the others are handled in switches on their code. The state of the
 * running command is m_cmd, which startCommand fills and endCommand resets. Event handlers may
 * delete the drawing or end the command, so the drawing is looked up by handle rather than kept.
 */
#include "CadView.h"

#include "CadApi.h"
#include "CadEdit.h"
#include "CadEngine.h"
#include "CadScene.h"
#include "CadTools.h"
#include "CadWindow.h"
#include "LcApi.h"
#include "UserInteraction.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QShortcut>
#include <QWheelEvent>

#include <cmath>
#include <map>

namespace cad
{

namespace
{

// Limits in drawing units for the width showRect displays. The lower one also replaces zero sizes
// there, so the scale is not computed by dividing by zero.
constexpr double MinWidth = 1e-9;
constexpr double MaxWidth = 1e12;
// Half the pick box, in pixels.
constexpr int PickHalf = 3;
constexpr int SnapAperture = 10;

// The map is allocated once and not freed, so a view destroyed late in program exit can still
// erase itself from it. The entries are QPointers and read as null once their view is gone.
std::map<int, QPointer<CadView>> &views()
{
  static auto *v = new std::map<int, QPointer<CadView>>;
  return *v;
}
// Being a QPointer, this becomes null by itself when the active view is destroyed, so the
// destructor need not clear it.
QPointer<CadView> &active()
{
  static QPointer<CadView> a;
  return a;
}

QString text(int id, const char *fallback)
{
  return engineText(id, QString::fromLatin1(fallback));
}

// Shoelace formula: (0,0), (4,0), (4,3) give 0 + 12 + 0, so the area is 6. The modulo joins the
// last point to the first, and the absolute value makes the direction of travel irrelevant. A loop
// that crosses itself yields the net area of its parts. No points give 0.
double polygonArea(const std::vector<QPointF> &p)
{
  double a = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    const QPointF &u = p[i], &v = p[(i + 1) % p.size()];
    a += u.x() * v.y() - v.x() * u.y();
  }
  return std::abs(a) / 2;
}

// Reads "x,y" or "x,y,z"; a z must be a valid number but is then dropped. A lone number fails
// here, which lets commandText try it as a value, while "1,5" is the point (1,5) and not one and a
// half. `out` is written only on success.
bool parsePoint(const QString &line, QPointF &out)
{
  const QStringList parts = line.split(u',');
  if (parts.size() < 2 || parts.size() > 3)
    return false;
  double v[3] = {0, 0, 0};
  for (qsizetype i = 0; i < parts.size(); ++i) {
    bool ok = false;
    v[i] = parts[i].trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v[i]))
      return false;
  }
  out = QPointF(v[0], v[1]);
  return true;
}

// A new text's height: the style's, unless that would be too small to read at the zoom the text is
// placed at (2.5 units in a view thousands of units wide); then a round height about twelve pixels
// high.
double readableTextHeight(double styleHeight, double unitsPerPixel)
{
  constexpr double readablePixels = 12;
  // Written as a negated comparison so that a NaN pixel size, like zero or a negative one, falls
  // back to the style's height.
  if (!(unitsPerPixel > 0) || styleHeight / unitsPerPixel >= readablePixels)
    return styleHeight;
  // At 3 units per pixel a height of 2.5 is under one pixel, so 36 units are wanted; the step is
  // 10, and 10, 20 and 25 are too small, which makes the answer 50.
  const double wanted = readablePixels * unitsPerPixel;
  const double step = std::pow(10.0, std::floor(std::log10(wanted)));
  for (double m : {1.0, 2.0, 2.5, 5.0, 10.0})
    if (m * step >= wanted)
      return m * step;
  // Reached only if rounding in the logarithm leaves even ten steps just short of the wanted
  // height.
  return 10 * step;
}
} // namespace

// --- Command line ----------------------------------------------------------------------------------
CommandLine::CommandLine(QWidget *parent) : QWidget(parent)
{
  auto *row = new QHBoxLayout(this);
  row->setContentsMargins(2, 1, 2, 1);
  m_prompt = new QLabel(QStringLiteral("Command:"), this);
  m_edit = new QLineEdit(this);
  row->addWidget(m_prompt);
  row->addWidget(m_edit, 1);
  connect(m_edit, &QLineEdit::returnPressed, this, [this] {
    // The line is taken and the field emptied before the command runs, so the field is already
    // clear for whatever the command asks next.
    const QString line = m_edit->text();
    m_edit->clear();
    enter(line);
  });
  // Escape typed at the command line cancels the running command as it does in the drawing.
  auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), m_edit, nullptr, nullptr, Qt::WidgetShortcut);
  connect(escape, &QShortcut::activated, this, [this] {
    // Half-typed text is dropped even when no command is running.
    m_edit->clear();
    if (m_view && m_view->command())
      m_view->cancelCommand();
  });
}

void CommandLine::showPrompt(const QString &text)
{
  m_prompt->setText(text.isEmpty() ? QStringLiteral("Command:") : text);
}

QString CommandLine::prompt() const
{
  return m_prompt->text();
}

// Without a view the text is dropped.
void CommandLine::enter(const QString &text)
{
  if (m_view)
    m_view->commandText(text);
}

// --- View ------------------------------------------------------------------------------------------
CadView::CadView(std::uint32_t drawingHandle, QWidget *parent, bool secondCallSet)
    : QGraphicsView(parent), m_window(std::make_unique<WindowObject>()), m_lc(secondCallSet)
{
  setObjectName(QStringLiteral("cadView"));
  registerObject(m_window.get());
  views()[handle()] = this;
  setActiveView(this);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  // With both anchors off, Qt does not shift the picture on its own when the transform or the size
  // changes; showRect alone decides what is centred.
  setTransformationAnchor(NoAnchor);
  setResizeAnchor(NoAnchor);
  setViewportUpdateMode(MinimalViewportUpdate);
  setOptimizationFlags(DontAdjustForAntialiasing | DontSavePainterState);
  setFrameShape(QFrame::NoFrame);
  setBackgroundBrush(Qt::white);
  // The handler takes no argument and reads the handle back from the window object, so the handle
  // has to be stored there before this is called.
  m_window->drawingChanged = [this] { setDrawing(m_window->drawingHandle); };
  m_window->propertyChanged = [this](int id) {
    // Window value 360 is the snap mask of the second call set.
    if (id == 360) {
      // One value drives both settings: zero switches snapping off, anything else switches it on
      // with that mask. The event carries only the low 16 bits, so 0x10001 is announced as 1
      // although the engine gets the whole mask.
      const int mask = int(m_window->properties[360]);
      CadSnapPutMode(this->drawingHandle(), mask);
      CadSnapPutOn(this->drawingHandle(), mask != 0 ? 1 : 0);
      lcRaiseEvent(LC_EVENT_SNAP, this->drawingHandle(), 0, handle(), 0, mask & 0xFFFF, 0);
    }
  };
  setDrawing(drawingHandle);
}

// The registry entry is removed in the destructor's body, while the members that handle() may
// depend on still exist.
CadView::~CadView()
{
  views().erase(handle());
}

// Looked up by handle on each call, so a deleted drawing comes back as null instead of a stale
// pointer. Callers test the result, and ask again after raising events.
Drawing *CadView::drawing() const
{
  return drawingByHandle(m_window->drawingHandle);
}

// A scene can remain after its drawing has gone; it is then reported as null, so that callers do
// not pick or paint from it.
DrawingScene *CadView::drawingScene() const
{
  return m_scene && m_scene->drawing() ? m_scene.data() : nullptr;
}

// The handle is stored first because drawing() below reads it. The zoom history is emptied since
// its rectangles belong to the previous drawing, and the new drawing's own saved view is shown
// without being remembered. If the handle names no drawing, the zoom stays as it was.
void CadView::setDrawing(std::uint32_t drawingHandle)
{
  m_window->drawingHandle = drawingHandle;
  m_scene = DrawingScene::of(drawingHandle);
  setScene(m_scene);
  m_history.clear();
  if (const Drawing *d = drawing())
    showRect(QRectF(QPointF(d->view.left, d->view.bottom), QPointF(d->view.right, d->view.top)), false);
}

QRectF CadView::visibleRect() const
{
  const QRectF r = mapToScene(viewport()->rect()).boundingRect();
  return r;
}

// Drawing units covered by one pixel: at a scale of 4 pixels per unit this is 0.25. A zero scale
// gives 1, so callers can divide by the result.
double CadView::pixelSize() const
{
  const double s = std::abs(transform().m11());
  return s > 0 ? 1 / s : 1;
}

// Changes of zoom and pan in this class all pass through here, which keeps the clamps, the scene
// rectangle and the drawing's stored view consistent. A rectangle with a NaN or infinite size or
// centre is ignored and leaves everything unchanged, the history included.
void CadView::showRect(const QRectF &wanted, bool remember)
{
  QRectF r = wanted.normalized();
  if (!std::isfinite(r.width()) || !std::isfinite(r.height()) || !std::isfinite(r.center().x()) ||
      !std::isfinite(r.center().y()))
    return;
  if (remember)
    m_history.push_back(visibleRect());
  // The history holds at most 64 views; the oldest is dropped first.
  if (m_history.size() > 64)
    m_history.erase(m_history.begin());
  const QPointF c = r.center();
  // A very thin rectangle, such as the bounds of a vertical line, is widened to at least a
  // millionth of its height before the clamp.
  const double w = std::clamp(std::max(r.width(), r.height() * 1e-6), MinWidth, MaxWidth);
  const double h = std::clamp(r.height(), MinWidth, MaxWidth);
  // A widget that has not been laid out yet has an empty viewport; 100 by 100 pixels stand in so
  // the scale does not become zero.
  const QSize port = viewport()->size().isEmpty() ? QSize(100, 100) : viewport()->size();
  // The smaller ratio makes both sides fit: 200 by 50 units in an 800 by 600 port gives min(4, 12)
  // = 4, so 200 by 150 units are shown around the same centre.
  double s = std::min(port.width() / w, port.height() / h);
  // The scale keeps the shown width inside the clamp whatever the window's shape.
  s = std::clamp(s, port.width() / MaxWidth, port.width() / MinWidth);
  // The negative vertical scale makes y grow upwards on the screen. In scene rectangles top() is
  // therefore the lower edge as seen, and bottom() the upper one.
  setTransform(QTransform::fromScale(s, -s));
  // The scroll range is kept a few windows wide around the centre, so the numbers stay small at any zoom.
  const double sw = port.width() / s, sh = port.height() / s;
  // This has to come before centerOn, because the view cannot scroll beyond its scene rectangle
  // and would stop short of a centre outside the old one.
  setSceneRect(QRectF(c.x() - 20 * sw, c.y() - 20 * sh, 40 * sw, 40 * sh));
  centerOn(c);
  storeView();
  viewport()->update();
}

void CadView::storeView()
{
  // The visible rectangle is kept in the drawing, and setDrawing shows it again when a view is
  // opened on that drawing.
  if (Drawing *d = drawing()) {
    const QRectF v = visibleRect();
    d->view = View{v.left(), v.top(), v.right(), v.bottom()};
  }
}

void CadView::zoomExtents()
{
  QRectF r;
  if (m_scene && m_scene->extents(r)) {
    // A margin of 2% goes on each side, so 100 units become 104. The minimum keeps a drawing that
    // is a single point from giving an empty rectangle.
    const double mx = std::max(r.width() * 0.02, MinWidth), my = std::max(r.height() * 0.02, MinWidth);
    showRect(r.adjusted(-mx, -my, mx, my));
  } else {
    showRect(QRectF(0, 0, 100, 100));
  }
}

// The point `around` keeps its place on the screen while distances from it are divided by the
// factor: 2 halves the visible width, 0.5 doubles it. A factor of zero gives a non-finite
// rectangle, which showRect ignores.
void CadView::zoomBy(double factor, const QPointF &around)
{
  const QRectF v = visibleRect();
  const QPointF tl = around + (v.topLeft() - around) / factor;
  const QPointF br = around + (v.bottomRight() - around) / factor;
  showRect(QRectF(tl, br));
}

QPointF CadView::toDrawing(const QPoint &pixel) const
{
  return mapToScene(pixel);
}

Entity *CadView::entityAtPixel(const QPoint &pixel)
{
  if (!drawingScene())
    return nullptr;
  const QPointF c = toDrawing(pixel);
  // The pick box is fixed in pixels and converted to units, so picking feels the same at any zoom:
  // at 0.5 units per pixel it reaches 1.5 units to each side.
  const double h = PickHalf * pixelSize();
  return m_scene->entityAt(QRectF(c.x() - h, c.y() - h, 2 * h, 2 * h));
}

std::vector<Entity *> CadView::entitiesAtPixel(const QPoint &pixel)
{
  if (!drawingScene())
    return {};
  const QPointF c = toDrawing(pixel);
  const double h = PickHalf * pixelSize();
  return m_scene->entitiesAt(QRectF(c.x() - h, c.y() - h, 2 * h, 2 * h));
}

QPointF CadView::snapped(const QPointF &p) const
{
  QPointF out;
  // The last point exists only once the command has one; until then null is passed, and there is
  // nothing to be perpendicular to or to track from.
  const QPointF *from = m_cmd.points.empty() ? nullptr : &m_cmd.points.back();
  if (snapPoint(*const_cast<CadView *>(this), p, from, out))
    return out;
  // Without an object to snap to, a command's point follows polar tracking or the grid.
  return m_cmd.code ? followAids(draftingAids(drawingHandle()), p, from) : p;
}

void CadView::prompt(const QString &text)
{
  // The prompt is also raised as an event, so the program receives it even when the view has no
  // command line.
  if (m_commandLine)
    m_commandLine->showPrompt(text);
  raisePrompt(drawingHandle(), text);
}

void CadView::selectionChanged(Entity *entity, bool selected)
{
  // Only reports a change: the caller has already set the entity's flag and notified the drawing.
  // A null entity stands for a change of many entities at once; it clears the properties pane and
  // raises no event for a single entity, but the new total is still announced.
  Drawing *d = drawing();
  if (!d)
    return;
  if (entity)
    raiseEntSelect(drawingHandle(), int(entity->handle), selected, true);
  selectionShown(handle(), entity && selected ? entity : nullptr);
  lcRaiseEvent(LC_EVENT_SELECTION, drawingHandle(), int(d->model() ? d->model()->handle : 0), handle(), 0, 0,
               int(selectedEntities(*d).size()));
}

void CadView::selectInside(const QRectF &rect)
{
  Drawing *d = drawing();
  if (!d || !drawingScene())
    return;
  // Entities inside are added to the selection, and nothing is deselected. Those on locked layers
  // are passed over. The rectangle is normalized, so it may be dragged in any direction.
  for (Entity *e : m_scene->entitiesInside(rect.normalized())) {
    const Layer *l = d->layerById(e->layerId);
    if (l && l->locked)
      continue;
    e->selected = true;
    d->notify(Change::Changed, e);
    raiseEntSelect(drawingHandle(), int(e->handle), true, false);
  }
  // One summary for the whole batch, after the individual events, so the count it carries is
  // final.
  selectionChanged(nullptr, true);
}

// --- Commands --------------------------------------------------------------------------------------
bool CadView::startCommand(int code)
{
  // A false result does not mean failure: it is also the answer for commands that do their work at
  // once and leave nothing running. True means the command was set up here, though a recipe
  // without steps has already finished by then.
  Drawing *d = drawing();
  if (!d)
    return false;
  // A command started over a running one ends it as if Enter had ended it.
  endCommand();
  switch (code) {
  case 103:
    zoomBy(2, visibleRect().center());
    return false;
  case 104:
    zoomBy(0.5, visibleRect().center());
    return false;
  case 105:
    // The view is taken off the history and shown without being remembered, so repeating the
    // command walks further back instead of swapping between two views. With an empty history
    // nothing happens.
    if (!m_history.empty()) {
      const QRectF r = m_history.back();
      m_history.pop_back();
      showRect(r, false);
    }
    return false;
  case 108: {
    QRectF r;
    for (Entity *e : selectedEntities(*d))
      r = r.united(entityBounds(*d, *e));
    // isNull needs both sides to be zero, so a lone horizontal or vertical line is still zoomed
    // to, while an empty selection or a single point leaves the view alone.
    if (!r.isNull())
      showRect(r.adjusted(-r.width() * 0.05, -r.height() * 0.05, r.width() * 0.05, r.height() * 0.05));
    return false;
  }
  case 508: {
    if (const Block *m = d->model())
      for (Entity *e : m->entities)
        if (e->layerId == d->currentLayer && !e->selected) {
          e->selected = true;
          d->notify(Change::Changed, e);
        }
    selectionChanged(nullptr, true);
    return false;
  }
  case 142:
    if (drawingScene())
      m_scene->setOnlyCurrentLayer(!m_scene->onlyCurrentLayer());
    return false;
  case 303:
  case 304: {
    // When there is nothing to copy, the clipboard keeps its old content and 303 erases nothing.
    const QByteArray bytes = clipboardBytes(*d);
    if (!bytes.isEmpty()) {
      auto *mime = new QMimeData;
      mime->setData(QString::fromLatin1(ClipboardMime), bytes);
      // The clipboard takes ownership of the mime object, so it is not deleted here.
      QApplication::clipboard()->setMimeData(mime);
      if (code == 303)
        CadExecute(drawingHandle(), handle(), CadCmdErase);
    }
    return false;
  }
  case 305: {
    const QMimeData *mime = QApplication::clipboard()->mimeData();
    if (mime && mime->hasFormat(QString::fromLatin1(ClipboardMime)))
      pasteBytes(*d, mime->data(QString::fromLatin1(ClipboardMime)));
    return false;
  }
  case 901:
  case 903:
    print(code == 903);
    return false;
  }
  // The commands that wait for input in this class. A code that is neither listed here nor has a
  // recipe is refused.
  static const QList<int> interactive{106, 107, 111, 112, 501, 502, 205, 206, 209,
                                      212, 221, 245, 249, 312, 313, 952, 953};
  // The listed commands that add entities through this class; they need committing at the end or
  // discarding on cancel.
  static const QList<int> making{205, 206, 209, 212, 221, 245, 249};
  const CommandRecipe *recipe = commandRecipe(code);
  if (!interactive.contains(code) && !recipe)
    return false;
  m_cmd = Running();
  m_cmd.code = code;
  m_cmd.records = making.contains(code) || (recipe && !recipe->ownStep);
  // The mark is taken before anything is added, so commitAdded and discardAdded can tell this
  // command's entities from earlier ones.
  m_cmd.firstId = recordingStart(*d);
  if (recipe) {
    m_cmd.recipe = recipe;
    if (recipe->selection && selectedEntities(*d).empty()) {
      // Step -1 is the phase of picking objects. It is entered only when nothing is selected yet,
      // and Enter ends it.
      m_cmd.step = -1;
      prompt(QStringLiteral("Select objects:"));
    } else if (recipe->steps.empty()) {
      recipeFinish();
    } else {
      recipeStep();
    }
    return true;
  }
  switch (code) {
  case 106:
    prompt(QStringLiteral("Specify first corner:"));
    break;
  case 107:
    prompt(QStringLiteral("Press the button and drag up or down to zoom, Enter to end."));
    break;
  case 111:
    prompt(QStringLiteral("Press the button and drag to pan, Enter to end."));
    break;
  case 112:
    prompt(QStringLiteral("Specify base point:"));
    break;
  case 501:
    prompt(QStringLiteral("Select object:"));
    break;
  case 502:
    prompt(QStringLiteral("Specify first corner:"));
    break;
  case 312:
  case 313:
    // As with recipes, an existing selection is used straight away; otherwise step -1 gathers one
    // first.
    if (selectedEntities(*d).empty()) {
      m_cmd.step = -1;
      prompt(QStringLiteral("Select objects:"));
    } else {
      prompt(QStringLiteral("Specify base point or displacement:"));
    }
    break;
  case 206:
  case 221:
  case 245:
  case 249:
  case 212:
    prompt(code == 221   ? QStringLiteral("Specify center point for circle:")
           : code == 206 ? QStringLiteral("Specify start point:")
           : code == 212 ? QStringLiteral("Specify first corner point:")
           : code == 249 ? QStringLiteral("Specify first corner:")
                         : QStringLiteral("Specify start point of text:"));
    break;
  default:
    prompt(QStringLiteral("Specify first point:"));
  }
  return true;
}

void CadView::endCommand(const QString &message)
{
  // The code is copied because m_cmd is reset before the finish event that reports it. With no
  // command running the whole call does nothing, the message included.
  const int code = m_cmd.code;
  if (!code)
    return;
  if (m_cmd.records)
    if (Drawing *d = drawing())
      commitAdded(*d, m_cmd.firstId);
  // Measuring commands send a closing event with zeroed values; the running figures were sent from
  // feedPoint.
  if (code == 952)
    raiseDistance(drawingHandle(), 3, 0, 0, 0, 0, 0, 0, 0, 0);
  if (code == 953)
    raiseArea(drawingHandle(), 3, 0, 0);
  // The state is cleared before the prompt and finish events go out, so a handler finds no command
  // running and can start another without it being wiped here.
  m_cmd = Running();
  m_band = false;
  prompt(message);
  viewport()->update();
  raiseCmdFinish(drawingHandle(), code);
}

void CadView::cancelCommand()
{
  // A cancelled command leaves the drawing as it found it.
  if (m_cmd.code && m_cmd.records)
    if (Drawing *d = drawing())
      discardAdded(*d, m_cmd.firstId);
  // Cleared so that endCommand does not commit what has just been discarded.
  m_cmd.records = false;
  endCommand();
}

void CadView::recipeStep(const QString &message)
{
  // A message, such as why an input was refused, is put in front of the step's own question.
  // Outside the range of steps, as while picking objects, the question is empty.
  const auto &steps = m_cmd.recipe->steps;
  const QString ask =
      m_cmd.step >= 0 && size_t(m_cmd.step) < steps.size() ? steps[size_t(m_cmd.step)].prompt : QString();
  prompt(message.isEmpty() ? ask : message + QLatin1Char(' ') + ask);
}

void CadView::recipeInput(CommandInput in)
{
  // An input is stored only after its kind and the step's own check are accepted; a refused one
  // repeats the question and leaves the step and the stored inputs unchanged. It is passed by
  // value because the measured distance or angle is filled in here.
  Drawing *d = drawing();
  if (!d) {
    m_cmd = Running();
    return;
  }
  const CommandRecipe &r = *m_cmd.recipe;
  if (m_cmd.step < 0) {
    // Picking the objects to work on.
    if (!in.point)
      return;
    // Picking here only adds to the selection, unlike a click without a command, which toggles.
    // The step stays at -1 until Enter, so several objects can be picked in turn.
    if (Entity *e = entityAtPixel(mapFromScene(in.p))) {
      const Layer *l = d->layerById(e->layerId);
      if (!l || !l->locked) {
        e->selected = true;
        d->notify(Change::Changed, e);
        selectionChanged(e, true);
      }
    }
    return;
  }
  const CommandStep &step = r.steps[size_t(m_cmd.step)];
  const bool pointed = in.point;
  if (!pointed && (step.ask == Ask::Point || step.ask == Ask::Points || step.ask == Ask::Pick)) {
    recipeStep(QStringLiteral("Point or option keyword required."));
    return;
  }
  if (pointed && step.ask == Ask::Number) {
    recipeStep(QStringLiteral("Requires a number."));
    return;
  }
  // A point given for a distance or an angle measures from the point before it.
  if (pointed && (step.ask == Ask::Distance || step.ask == Ask::Angle)) {
    // The measuring point is the input the step names, or the latest one if that does not exist,
    // or the origin if there are none. From (0,0) a click at (3,4) counts as a distance of 5.
    const QPointF from = m_cmd.inputs.empty()                                 ? QPointF()
                         : step.from >= 0 && size_t(step.from) < m_cmd.inputs.size() ? m_cmd.inputs[size_t(step.from)].p
                                                                                    : m_cmd.inputs.back().p;
    in.value = step.ask == Ask::Distance ? std::hypot(in.p.x() - from.x(), in.p.y() - from.y())
                                         : angleOf(from, in.p);
  }
  // A typed value has no position of its own, so it inherits that of the input before it, and
  // later measurements start from a real point.
  if (!pointed && !m_cmd.inputs.empty())
    in.p = m_cmd.inputs.back().p;
  const CommandContext context{*d, drawingHandle(), this, m_cmd.inputs};
  if (step.check)
    if (const QString problem = step.check(context, in); !problem.isEmpty()) {
      recipeStep(problem);
      return;
    }
  m_cmd.inputs.push_back(in);
  // A step that takes many points asks again until Enter moves it on; the others advance after one
  // input.
  if (step.ask == Ask::Points)
    recipeStep();
  else
    recipeNext(1);
}

void CadView::recipeNext(int by)
{
  // A step of 0 does not advance but still tests whether the current step is needed.
  m_cmd.step += by;
  // Steps that the inputs before them make needless are passed over.
  if (Drawing *d = drawing()) {
    const auto &steps = m_cmd.recipe->steps;
    const CommandContext context{*d, drawingHandle(), this, m_cmd.inputs};
    while (m_cmd.step >= 0 && size_t(m_cmd.step) < steps.size() && steps[size_t(m_cmd.step)].asked &&
           !steps[size_t(m_cmd.step)].asked(context))
      ++m_cmd.step;
  }
  // Running past the last step, by input or by skipping, completes the recipe.
  if (size_t(m_cmd.step) >= m_cmd.recipe->steps.size())
    recipeFinish();
  else
    recipeStep();
}

void CadView::recipeEnter()
{
  Drawing *d = drawing();
  if (!d) {
    m_cmd = Running();
    return;
  }
  const CommandRecipe &r = *m_cmd.recipe;
  if (m_cmd.step < 0) {
    if (selectedEntities(*d).empty()) {
      endCommand(QStringLiteral("Nothing selected."));
      return;
    }
    // Going through recipeNext(0) rather than asking directly lets the first step be skipped too
    // if it is not needed.
    m_cmd.step = 0;
    recipeNext(0);
    return;
  }
  const CommandStep &step = r.steps[size_t(m_cmd.step)];
  if (step.ask == Ask::Points) {
    // Too few points for the step cancel the whole command, which also removes anything it has
    // added so far.
    if (int(m_cmd.inputs.size()) < step.least) {
      cancelCommand();
      return;
    }
    recipeNext(1);
    return;
  }
  // Enter before every input is given ends the command with nothing made.
  cancelCommand();
}

void CadView::recipeFinish()
{
  Drawing *d = drawing();
  if (!d) {
    m_cmd = Running();
    return;
  }
  const CommandRecipe &r = *m_cmd.recipe;
  QString result;
  // On success the recipe may leave a closing message in `result`; a returned problem takes its
  // place.
  const CommandContext context{*d, drawingHandle(), this, m_cmd.inputs, &result};
  const QString problem = r.finish(context);
  if (!problem.isEmpty()) {
    // What the command could not do leaves nothing behind, and says why.
    if (m_cmd.records)
      discardAdded(*d, m_cmd.firstId);
    // Without this, endCommand would go on to commit the entities just discarded.
    m_cmd.records = false;
  }
  endCommand(problem.isEmpty() ? result : problem);
}

void CadView::addPolyline()
{
  if (m_cmd.points.size() >= 2) {
    // The vertex calls name no drawing, so the list is shared; clearing it keeps points from an
    // earlier polyline out of this one.
    CadClearVertices();
    for (const QPointF &p : m_cmd.points)
      CadAddVertex(p.x(), p.y(), 0);
    CadAddPolyline(drawingHandle(), 0, 0);
  }
}

void CadView::moveOrCopy(const QPointF &from, const QPointF &to)
{
  Drawing *d = drawing();
  if (!d)
    return;
  // Only the difference of the two points counts. finishStep uses this by passing the origin as
  // `from`, so that a first point of (5,2) itself becomes a shift of 5 and 2.
  if (m_cmd.code == 313)
    moveSelected(*d, to.x() - from.x(), to.y() - from.y());
  else
    copySelected(*d, to.x() - from.x(), to.y() - from.y());
}

void CadView::feedPoint(const QPointF &p)
{
  Drawing *d = drawing();
  if (!d || !m_cmd.code)
    return;
  const int hDwg = drawingHandle();
  const int code = m_cmd.code;
  raiseCmdPick(hDwg, code, m_cmd.step, p.x(), p.y(), 0);
  // The pick handler runs before the point is used and may delete the drawing or end the command,
  // so both are tested again before `d` is touched.
  if (!drawingByHandle(std::uint32_t(hDwg)) || m_cmd.code != code)
    return;
  if (m_cmd.recipe) {
    // The point is also kept in m_cmd.points, since snapped and the line to the cursor take their
    // last point from there, not from the recipe's inputs.
    m_cmd.points.push_back(p);
    CommandInput in;
    in.p = p;
    in.point = true;
    recipeInput(in);
    return;
  }
  auto &pts = m_cmd.points;
  switch (code) {
  case 106:
  case 502:
  case 212:
  case 249:
    pts.push_back(p);
    if (pts.size() < 2) {
      prompt(QStringLiteral("Specify opposite corner:"));
      return;
    }
    if (code == 106) {
      showRect(QRectF(pts[0], pts[1]));
    } else if (code == 502) {
      selectInside(QRectF(pts[0], pts[1]));
    } else if (code == 212) {
      const QRectF r = QRectF(pts[0], pts[1]).normalized();
      // Corners on one horizontal or vertical line enclose no area, and nothing is added.
      if (r.width() > 0 && r.height() > 0) {
        const int h = CadAddRect(hDwg, r.center().x(), r.center().y(), 0, r.width(), r.height(), 0);
        applyCurrentProperties(hDwg, h);
      }
    } else {
      const QRectF r = QRectF(pts[0], pts[1]).normalized();
      QString value;
      if (ui::current().inputText(QStringLiteral("Multiline text"), QStringLiteral("Text:"), value) &&
          !value.isEmpty()) {
        // Lines typed with "\P" or entered as line breaks both become paragraph breaks.
        value.replace(u'\n', QStringLiteral("\\P"));
        // The text hangs from the upper left corner as seen: y grows upwards, so bottom(), the
        // larger y, is the upper edge.
        const int h = CadAddMText(hDwg, value, r.width(), r.left(), r.bottom(), 0, 6, 0);
        applyCurrentProperties(hDwg, h);
      }
    }
    endCommand();
    return;
  case 112:
    pts.push_back(p);
    if (pts.size() < 2) {
      prompt(QStringLiteral("Specify second point:"));
      return;
    }
    // The view moves opposite to the drawing: from base (10,0) to (4,0) the visible rectangle
    // shifts by +6, and what was at 10 appears where 4 was.
    showRect(visibleRect().translated(pts[0] - pts[1]));
    endCommand();
    return;
  case 501: {
    const QPoint pixel = mapFromScene(p);
    // One pick toggles the entity, and the command ends whether or not something was hit.
    if (Entity *e = entityAtPixel(pixel)) {
      const Layer *l = d->layerById(e->layerId);
      if (!l || !l->locked) {
        e->selected = !e->selected;
        d->notify(Change::Changed, e);
        selectionChanged(e, e->selected);
      }
    }
    endCommand();
    return;
  }
  case 205:
    pts.push_back(p);
    if (pts.size() >= 2) {
      // Each click after the first adds a separate line from the previous point, so three clicks
      // make two lines. The command goes on until it is ended.
      const QPointF a = pts[pts.size() - 2];
      const int h = CadAddLine(hDwg, a.x(), a.y(), 0, p.x(), p.y(), 0);
      applyCurrentProperties(hDwg, h);
    }
    prompt(QStringLiteral("Specify next point:"));
    return;
  case 206:
    pts.push_back(p);
    if (pts.size() >= 2) {
      // Every ray starts at the first point, and later clicks only give directions. A click on the
      // start itself has no direction and is skipped.
      const QPointF dir = p - pts[0];
      if (!dir.isNull()) {
        const int h = CadAddRay(hDwg, pts[0].x(), pts[0].y(), 0, dir.x(), dir.y(), 0);
        applyCurrentProperties(hDwg, h);
      }
    }
    prompt(QStringLiteral("Specify through point:"));
    return;
  case 209:
    // Points are only gathered here; the polyline is made when finishStep handles Enter.
    pts.push_back(p);
    prompt(QStringLiteral("Specify next point:"));
    return;
  case 221:
    pts.push_back(p);
    if (pts.size() < 2) {
      prompt(QStringLiteral("Specify radius of circle:"));
      return;
    } else {
      const double r = std::hypot(p.x() - pts[0].x(), p.y() - pts[0].y());
      if (r > 0) {
        const int h = CadAddCircle(hDwg, pts[0].x(), pts[0].y(), 0, r);
        applyCurrentProperties(hDwg, h);
      }
    }
    endCommand();
    return;
  case 245: {
    QString value;
    if (ui::current().inputText(QStringLiteral("Single line text"), QStringLiteral("Text:"), value) &&
        !value.isEmpty()) {
      const TextStyle *style = d->textStyleById(d->currentTextStyle);
      // A style without a height of its own counts as 2.5 before the current zoom is taken into
      // account.
      const double height = readableTextHeight(style && style->height > 0 ? style->height : 2.5, pixelSize());
      const int h = CadAddText2(hDwg, value, p.x(), p.y(), 0, 0, height, 1, 0, 0);
      applyCurrentProperties(hDwg, h);
    }
    endCommand();
    return;
  }
  case 312:
  case 313:
    // Step -1 picks objects, 0 takes the base point, 1 the second point, and higher steps place
    // further copies.
    if (m_cmd.step < 0) {
      if (Entity *e = entityAtPixel(mapFromScene(p))) {
        e->selected = true;
        d->notify(Change::Changed, e);
        selectionChanged(e, true);
      }
      return;
    }
    pts.push_back(p);
    if (m_cmd.step == 0) {
      m_cmd.step = 1;
      prompt(text(29302, "Specify second point of displacement or <use first point as displacement>:"));
      return;
    }
    // Each copy is measured from the base point, not from the copy before it.
    moveOrCopy(pts[0], p);
    if (code == 313) {
      endCommand();
      return;
    }
    // Moving past step 1 matters to finishStep: Enter after a placed copy then just ends the
    // command instead of using the base point as a displacement.
    ++m_cmd.step;
    prompt(text(29303, "Specify second point of displacement:"));
    return;
  case 952:
    pts.push_back(p);
    if (pts.size() >= 2) {
      const QPointF a = pts[pts.size() - 2];
      const double dist = std::hypot(p.x() - a.x(), p.y() - a.y());
      // Through (0,0), (3,4) and (3,10) the single distances are 5 and 6, and the total reaches
      // 11.
      m_cmd.total += dist;
      raiseDistance(hDwg, 1, m_cmd.total, dist, a.x(), a.y(), 0, p.x(), p.y(), 0);
    }
    prompt(QStringLiteral("Specify next point:"));
    return;
  case 953:
    pts.push_back(p);
    if (pts.size() >= 3) {
      // Recomputed over all points each time, with the last joined to the first, so each event
      // gives the area as if the outline were closed there.
      const double area = polygonArea(pts);
      raiseArea(hDwg, 1, area, area);
    }
    prompt(QStringLiteral("Specify next point:"));
    return;
  }
}

void CadView::finishStep()
{
  // Reached by Enter, by an empty command line and by the right mouse button. Without a running
  // command it does nothing.
  if (!m_cmd.code)
    return;
  if (m_cmd.recipe) {
    recipeEnter();
    return;
  }
  switch (m_cmd.code) {
  case 209:
    addPolyline();
    break;
  case 312:
  case 313:
    if (m_cmd.step < 0) {
      m_cmd.step = 0;
      // Enter with nothing selected ends the command instead of asking for a base point.
      if (Drawing *d = drawing(); d && selectedEntities(*d).empty())
        break;
      prompt(QStringLiteral("Specify base point or displacement:"));
      return;
    }
    // Enter at the second point takes the first point as the displacement.
    if (m_cmd.step == 1 && !m_cmd.points.empty())
      moveOrCopy(QPointF(0, 0), m_cmd.points[0]);
    break;
  }
  endCommand();
}

void CadView::commandText(const QString &line)
{
  const QString t = line.trimmed();
  if (t.isEmpty()) {
    finishStep();
    return;
  }
  QPointF p;
  // Typed coordinates are used exactly as given, without snapping, and only while a command runs.
  // They are tried before plain numbers, and both kinds of command take them.
  if (m_cmd.code && parsePoint(t, p)) {
    feedPoint(p);
    return;
  }
  bool ok = false;
  const double value = t.toDouble(&ok);
  if (m_cmd.recipe) {
    if (!ok || !std::isfinite(value)) {
      recipeStep(QStringLiteral("Requires a number or a point."));
      return;
    }
    CommandInput in;
    in.value = value;
    recipeInput(in);
    return;
  }
  // A number answers a circle's radius.
  if (ok && m_cmd.code == 221 && m_cmd.points.size() == 1 && value > 0) {
    // The radius is turned into a point to the right of the centre: centre (10,5) and radius 3
    // give (13,5), from which feedPoint measures 3 again.
    feedPoint(m_cmd.points[0] + QPointF(value, 0));
    return;
  }
  prompt(QStringLiteral("Point or option keyword required."));
}

// --- Mouse and keys --------------------------------------------------------------------------------
int CadView::modifiers(const QMouseEvent *event) const
{
  // Shift and Control are separate bits, so both together give 3.
  int key = 0;
  if (event->modifiers() & Qt::ShiftModifier)
    key |= 1;
  if (event->modifiers() & Qt::ControlModifier)
    key |= 2;
  return key;
}

void CadView::raiseLcMouse(int kind, const QPointF &p)
{
  if (Drawing *d = drawing())
    lcRaiseEvent(kind, drawingHandle(), int(d->model() ? d->model()->handle : 0), handle(), p.x(), p.y(), 0);
}

void CadView::mouseMoveEvent(QMouseEvent *event)
{
  m_cursor = event->position().toPoint();
  const QPointF p = toDrawing(m_cursor);
  raiseMouse(MouseEvent::Move, drawingHandle(), int(event->buttons()), modifiers(event), m_cursor.x(),
             m_cursor.y(), p.x(), p.y(), 0);
  // Each move is worked out from the rectangle saved when the button went down, so rounding does
  // not build up and returning to the start restores the view.
  if (m_cmd.dragging) {
    const QPoint delta = m_cursor - m_cmd.dragFrom;
    if (m_cmd.code == 111) {
      const double px = pixelSize();
      // The signs differ because pixel rows count downwards while y in the drawing counts upwards.
      // Views passed through during a drag are not remembered.
      showRect(m_cmd.dragRect.translated(-delta.x() * px, delta.y() * px), false);
    } else if (m_cmd.code == 107) {
      // Dragging up 200 pixels magnifies about 2.72 times, and the same distance down shrinks by
      // as much. The exponential keeps the factor positive.
      const double f = std::exp(-delta.y() / 200.0);
      const QPointF c = m_cmd.dragRect.center();
      const QSizeF s = m_cmd.dragRect.size() / f;
      showRect(QRectF(c.x() - s.width() / 2, c.y() - s.height() / 2, s.width(), s.height()), false);
    }
  }
  // A repaint is needed only while something follows the cursor: the band, the line of a command
  // or the magnifier.
  if (m_band || m_cmd.code || CadMagGetShow())
    viewport()->update();
}

void CadView::mousePressEvent(QMouseEvent *event)
{
  setActiveView(this);
  setFocus();
  const QPoint pixel = event->position().toPoint();
  m_cursor = pixel;
  const QPointF raw = toDrawing(pixel);
  const int hDwg = drawingHandle();
  raiseMouse(MouseEvent::Down, hDwg, int(event->button()), modifiers(event), pixel.x(), pixel.y(), raw.x(),
             raw.y(), 0);
  raiseLcMouse(event->button() == Qt::RightButton ? LC_EVENT_MOUSEDOWN2 : LC_EVENT_MOUSEDOWN, raw);
  // Fetched only after both events, whose handlers may have deleted the drawing.
  Drawing *d = drawing();
  if (!d)
    return;
  if (event->button() == Qt::RightButton) {
    finishStep();
    return;
  }
  if (event->button() != Qt::LeftButton)
    return;
  if (m_cmd.code == 107 || m_cmd.code == 111) {
    m_cmd.dragging = true;
    m_cmd.dragFrom = pixel;
    m_cmd.dragRect = visibleRect();
    return;
  }
  if (m_cmd.code) {
    // A window or selection rectangle may also be dragged out.
    if ((m_cmd.code == 106 || m_cmd.code == 502) && m_cmd.points.empty())
      m_bandFrom = pixel, m_band = true;
    // Rectangle corners and the object pick use the raw position; snapping could move the pick off
    // the entity under the cursor. Other commands get the snapped point.
    feedPoint(m_cmd.code == 106 || m_cmd.code == 502 || m_cmd.code == 501 ? raw : snapped(raw));
    return;
  }
  // Grips of selected entities: their points, within the pick box.
  const double tol = PickHalf * pixelSize();
  // Grips are tested before picking, so pressing on a point of a selected entity takes hold of it
  // instead of deselecting the entity. Rays offer no grips.
  for (Entity *e : selectedEntities(*d))
    for (size_t i = 0; i < e->points.size() && e->type != TypeRay; ++i)
      if (std::abs(e->points[i].x - raw.x()) <= tol && std::abs(e->points[i].y - raw.y()) <= tol) {
        // The id is kept rather than the pointer, because the entity may be gone by the time the
        // button is released.
        m_gripEntity = e->id;
        m_gripIndex = int(i);
        return;
      }
  if (Entity *e = entityAtPixel(pixel)) {
    // A click on a locked entity is used up here: it changes nothing and does not start a band
    // either.
    const Layer *l = d->layerById(e->layerId);
    if (!l || !l->locked) {
      e->selected = !e->selected;
      d->notify(Change::Changed, e);
      selectionChanged(e, e->selected);
    }
    return;
  }
  // Pressing on empty space starts a selection rectangle; the release decides whether it was a
  // drag or just a click.
  m_band = true;
  m_bandFrom = pixel;
}

void CadView::gripRelease(const QPointF &p)
{
  Drawing *d = drawing();
  const int id = m_gripEntity;
  Entity *e = d ? d->entityById(id) : nullptr;
  const int index = m_gripIndex;
  // Cleared before anything can return, so no outcome leaves a grip held for the next release.
  m_gripEntity = 0;
  m_gripIndex = -1;
  if (!e || index < 0 || size_t(index) >= e->points.size())
    return;
  const QPointF target = snapped(p);
  double dx = target.x() - e->points[size_t(index)].x, dy = target.y() - e->points[size_t(index)].y, dz = 0;
  const int hDwg = drawingHandle(), hEnt = int(e->handle);
  // The program may change or stop the move by writing the offsets.
  raiseGrip(false, hDwg, hEnt, index, &dx, &dy, &dz);
  // This comes after the grip event, which may have changed the offsets; the position reported is
  // still the original target. An answer of 1 stops the move.
  const int vetoed = lcRaiseEvent(LC_EVENT_GRIPDRAG, hDwg, int(d->model() ? d->model()->handle : 0), handle(),
                                  target.x(), target.y(), index);
  // The handlers may have erased the entity or deleted the drawing.
  e = drawingByHandle(std::uint32_t(hDwg)) ? d->entityById(id) : nullptr;
  if (!e || vetoed == 1 || (dx == 0 && dy == 0) || size_t(index) >= e->points.size())
    return;
  // The entity keeps its handle, which the program may hold; undo gives its point back.
  changeInPlace(*d, *e, [index, dx, dy](Entity &moved) {
    moved.points[size_t(index)].x += dx;
    moved.points[size_t(index)].y += dy;
    return true;
  });
  raiseGrip(true, hDwg, hEnt, index, &dx, &dy, &dz);
}

void CadView::mouseReleaseEvent(QMouseEvent *event)
{
  const QPoint pixel = event->position().toPoint();
  // The order matters: a zoom or pan drag comes first, then a held grip, and only then the band.
  if (m_cmd.dragging) {
    m_cmd.dragging = false;
    return;
  }
  if (m_gripIndex >= 0) {
    gripRelease(toDrawing(pixel));
    return;
  }
  if (!m_band)
    return;
  m_band = false;
  viewport()->update();
  // A movement of fewer than 4 pixels, across plus down, counts as a click. For 106 and 502 the
  // first corner then stands, and a second click gives the other.
  if ((pixel - m_bandFrom).manhattanLength() < 4)
    return;
  const QPointF p = toDrawing(pixel);
  if (m_cmd.code == 106 || m_cmd.code == 502) {
    // The press gave the first corner, so the release supplies the opposite one and completes the
    // command.
    if (m_cmd.points.size() == 1)
      feedPoint(p);
    return;
  }
  if (!m_cmd.code)
    selectInside(QRectF(toDrawing(m_bandFrom), p));
}

void CadView::mouseDoubleClickEvent(QMouseEvent *event)
{
  const QPoint pixel = event->position().toPoint();
  const QPointF p = toDrawing(pixel);
  raiseMouse(MouseEvent::DblClk, drawingHandle(), int(event->button()), modifiers(event), pixel.x(),
             pixel.y(), p.x(), p.y(), 0);
  raiseLcMouse(LC_EVENT_OPENOBJECT, p);
}

void CadView::wheelEvent(QWheelEvent *event)
{
  // A usual wheel notch is 120, so one notch magnifies 1.25 times, two 1.5625 times, and one
  // backwards 0.8 times. Finer wheels give fractions of a step. The point under the cursor stays
  // in place.
  const double steps = event->angleDelta().y() / 120.0;
  if (steps != 0)
    zoomBy(std::pow(1.25, steps), toDrawing(event->position().toPoint()));
}

void CadView::keyPressEvent(QKeyEvent *event)
{
  // Enter is handled before the accelerators, so it always reaches the running command.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    finishStep();
    return;
  }
  if (const int command = CadAccelGetCommand(event->key())) {
    // A running command is cancelled here directly; other accelerator commands, and Cancel when
    // nothing runs, go to the engine.
    if (command == CadCmdCancel && m_cmd.code)
      cancelCommand();
    else
      CadExecute(drawingHandle(), handle(), command);
    return;
  }
  QGraphicsView::keyPressEvent(event);
}

void CadView::resizeEvent(QResizeEvent *event)
{
  const QRectF before = visibleRect();
  QGraphicsView::resizeEvent(event);
  // Going through showRect renews the scale and scroll range for the new size without adding to
  // the zoom history.
  if (drawing() && !before.isEmpty())
    showRect(before, false);
}

void CadView::focusInEvent(QFocusEvent *event)
{
  setActiveView(this);
  QGraphicsView::focusInEvent(event);
}

void CadView::paintEvent(QPaintEvent *event)
{
  // The items hold no paint of their own: the drawing is painted here in one pass over the index.
  QPainter painter(viewport());
  // From here on the painter takes drawing coordinates until the transform is reset.
  painter.setWorldTransform(viewportTransform());
  const QRectF exposed = mapToScene(event->rect()).boundingRect();
  drawBackground(&painter, exposed);
  drawForeground(&painter, exposed);
  if (drawing()) {
    const QRectF v = visibleRect();
    // The program paints last, over the drawing and the overlays, in viewport pixels. It also
    // receives the visible rectangle and the pixels per unit, so it can convert positions itself.
    painter.resetTransform();
    raisePaint(drawingHandle(), &painter, 0, viewport()->width(), viewport()->height(), v.left(), v.top(),
               v.right(), v.bottom(), 1 / pixelSize());
  }
}

void CadView::drawBackground(QPainter *painter, const QRectF &rect)
{
  painter->fillRect(rect, Qt::white);
  if (DrawingScene *s = drawingScene())
    s->paintRect(*painter, rect);
}

void CadView::drawForeground(QPainter *painter, const QRectF &)
{
  painter->save();
  // The overlays are placed in viewport pixels, so their size does not depend on the zoom.
  painter->resetTransform();
  if (m_band) {
    painter->setPen(QPen(QColor(0, 90, 255), 0, Qt::DashLine));
    painter->setBrush(QColor(0, 90, 255, 30));
    painter->drawRect(QRect(m_bandFrom, m_cursor).normalized());
  }
  // The line from the last point of a drawing command to the cursor.
  if (m_cmd.code && !m_cmd.points.empty() && m_cursor.x() >= 0 && m_cmd.code != 106 && m_cmd.code != 502) {
    painter->setPen(QPen(Qt::gray, 0, Qt::DotLine));
    painter->drawLine(mapFromScene(m_cmd.points.back()), m_cursor);
  }
  if (CadMagGetShow() && activeView() == this && drawingScene() && m_cursor.x() >= 0) {
    const int size = CadMagGetSize(), pos = CadMagGetPos();
    const QSize port = viewport()->size();
    // Position 0 is the lower left corner, 1 the upper left, 2 the lower right and 3 the upper
    // right.
    const int left = pos >= 2 ? port.width() - size : 0;
    const int top = pos == 1 || pos == 3 ? 0 : port.height() - size;
    const QRectF loupe(left, top, size, size);
    // Half the drawing width seen in the magnifier: size 200 at 0.5 units per pixel and scale 4
    // gives 12.5, so 25 units fill a square that normally covers 100.
    const double half = size / 2.0 * pixelSize() / CadMagGetScale();
    const QPointF c = toDrawing(m_cursor);
    painter->fillRect(loupe, Qt::white);
    m_scene->renderDrawing(*painter, loupe, QRectF(c.x() - half, c.y() - half, 2 * half, 2 * half));
    painter->setPen(QPen(Qt::darkGray, 1));
    painter->setBrush(Qt::NoBrush);
    // A one-pixel outline extends one pixel beyond the rectangle's width and height, so it is
    // drawn smaller to stay within the square.
    painter->drawRect(loupe.adjusted(0, 0, -1, -1));
  }
  painter->restore();
}

// --- Registry --------------------------------------------------------------------------------------
CadView *viewOf(int hWin)
{
  // Uses find rather than the index operator, which would add an empty entry for an unknown
  // handle. Unknown handles and destroyed views both give null.
  const auto it = views().find(hWin);
  return it == views().end() ? nullptr : it->second.data();
}

CadView *activeView()
{
  return active().data();
}

void setActiveView(CadView *view)
{
  active() = view;
}

CadView *viewOfDrawing(int hDwg)
{
  // If several windows show the same drawing, the one with the lowest handle is returned, since
  // the map is ordered by handle.
  for (const auto &[h, v] : views())
    if (v && v->drawingHandle() == hDwg)
      return v;
  return nullptr;
}

} // namespace cad
