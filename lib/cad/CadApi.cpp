/*
 * Gives callers a flat set of functions over the drawing engine, in which drawings, entities,
 * layers, styles and blocks are named by int handles instead of pointers. A call looks its handle
 * up anew, and an unknown one gives 0, an empty value or no effect. Callbacks, texts, parameters,
 * gathered vertices and dimension points are shared by the whole process, while gathered hatch
 * paths and the undo lists belong to a drawing. Polylines, dimensions and hatches take two steps:
 * gather the geometry, then call the function that makes the entity. Events go out through raise,
 * which collects the answer a callback leaves in the return slot.
 */
#include "CadApi.h"

#include "CadEngine.h"
#include "IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <map>

using namespace cad;

namespace
{

// One slot per event: registering again replaces the earlier callback, and an empty one means
// nobody listens.
struct Callbacks {
  CadEventCommand execute, cmdFinish;
  CadEventMouse mouseMove, mouseDown, mouseDblClk;
  CadEventLoadSave loadSave;
  CadEventDistance distance;
  CadEventArea area;
  CadEventRegen regen;
  CadEventPrompt prompt;
  CadEventEntity entErase;
  CadEventGrip gripDrag, gripMove;
  CadEventPlain selCodepage;
  CadEventDrawImage drawImage;
  CadEventPaint paint;
  CadEventSelect entSelect;
  CadEventCmdPick cmdLBDown;
};

// Built on first use, so a callback can be registered during static start-up without depending on
// the order in which source files are initialised.
Callbacks &callbacks()
{
  static Callbacks c;
  return c;
}

// Texts by number, set with CadSetString and read by engineText, which has a fallback for those
// not set.
QHash<int, QString> &strings()
{
  static QHash<int, QString> s;
  return s;
}

// The values that CadProfileSave writes out and CadProfileLoad merges back in.
QHash<int, int> &params()
{
  static QHash<int, int> p;
  return p;
}

// Vertices, dimension points and hatch paths are gathered before the call that makes the entity.
std::vector<Vertex> &pendingVertices()
{
  // One list for the whole process, not one per drawing. Making a polyline copies it and leaves it
  // filled, so CadClearVertices belongs before each new outline.
  static std::vector<Vertex> v;
  return v;
}
// Three fixed slots, zeroed again once CadAddDim has used them.
std::array<Vertex, 3> &pendingDimPoints()
{
  static std::array<Vertex, 3> p{};
  return p;
}

// Callers hold handles as int and the engine as unsigned 32-bit values. The cast restores the same
// bits, so a handle above the int range still finds its object.
Drawing *dwg(int h)
{
  return drawingByHandle(std::uint32_t(h));
}
Entity *ent(int h)
{
  return entityByHandle(std::uint32_t(h));
}
// The type check makes a call for one kind ignore the others: CadLineGetPoint1 on a circle's
// handle gives 0, 0, 0 rather than its centre.
Entity *entOf(int h, int type)
{
  Entity *e = ent(h);
  return e && e->type == type ? e : nullptr;
}
Layer *lay(int h)
{
  return byHandle<Layer>(std::uint32_t(h), ObjectKind::Layer);
}
TextStyle *tst(int h)
{
  return byHandle<TextStyle>(std::uint32_t(h), ObjectKind::TextStyle);
}
DimStyle *dst(int h)
{
  return byHandle<DimStyle>(std::uint32_t(h), ObjectKind::DimStyle);
}
Block *blk(int h)
{
  return byHandle<Block>(std::uint32_t(h), ObjectKind::Block);
}
LineType *ltp(int h)
{
  return byHandle<LineType>(std::uint32_t(h), ObjectKind::LineType);
}
// The same lookups for a call that changes the object, so that a view of the drawing follows.
Entity *entw(int h)
{
  // The notice goes out before the caller stores its new value, so a listener should mark the
  // entity for redrawing rather than read it at once. Calls that only read use ent, which sends
  // nothing.
  Entity *e = ent(h);
  if (e)
    e->drawing->notify(Change::Changed, e);
  return e;
}
Entity *entOfw(int h, int type)
{
  // A handle of another type sends no notice, because nothing will be changed.
  Entity *e = entOf(h, type);
  if (e)
    e->drawing->notify(Change::Changed, e);
  return e;
}
// Layers and styles can affect many entities, so the notice names the tables as a whole and no
// single object. Null passes through, which lets the lookups be wrapped directly.
template <class T> T *tablesChanged(T *o)
{
  if (o && o->drawing)
    o->drawing->notify(Change::Tables);
  return o;
}
Layer *layw(int h)
{
  return tablesChanged(lay(h));
}
TextStyle *tstw(int h)
{
  return tablesChanged(tst(h));
}
DimStyle *dstw(int h)
{
  return tablesChanged(dst(h));
}

// The reverse of the lookups. 0 stands for "no object" throughout these functions.
template <class T> int hof(const T *o)
{
  return o ? int(o->handle) : 0;
}

// A null entity or a missing point reads as 0, 0, 0, so the outputs are set either way. Callers
// may pass null for a coordinate they do not need.
void getPoint(const Entity *e, size_t i, double *x, double *y, double *z)
{
  const Vertex v = e && i < e->points.size() ? e->points[i] : Vertex{};
  if (x)
    *x = v.x;
  if (y)
    *y = v.y;
  if (z)
    *z = v.z;
}

// Grows the point list when needed: writing index 2 of an entity with one point leaves three
// points, the middle one at its default. Callers that must not grow the list check the index
// first.
void putPoint(Entity *e, size_t i, double x, double y, double z)
{
  if (!e)
    return;
  if (e->points.size() <= i)
    e->points.resize(i + 1);
  e->points[i].x = x;
  e->points[i].y = y;
  e->points[i].z = z;
}

// The drawing owns the new entity; the pointer returned is only borrowed.
Entity *addAt(Drawing *d, int type, double x, double y, double z)
{
  Entity *e = d->addEntity(type);
  e->points.push_back(Vertex{x, y, z});
  return e;
}

// Explodes an insert into copies of its block's entities, placed as the insert shows them.
void explodeInsert(Drawing &d, Entity &ins, UndoStep &step)
{
  // Without its block or its insertion point there is nothing to place, and no copies are made.
  const Block *b = d.blockById(ins.refBlockId);
  if (!b || ins.points.empty())
    return;
  const double c = std::cos(qDegreesToRadians(ins.angle)), s = std::sin(qDegreesToRadians(ins.angle));
  const Vertex at = ins.points[0];
  // Maps a point of the block to the drawing: subtract the base point, scale, turn, then move to
  // the insertion point. With base (1, 0), scale 2, angle 90 and insertion at (10, 5), the point
  // (3, 0) becomes (4, 0), then (0, 4), then (10, 9). Height is scaled and moved but not turned.
  auto place = [&](Vertex &v) {
    const double x = (v.x - b->x) * ins.scale, y = (v.y - b->y) * ins.scale;
    v.x = at.x + x * c - y * s;
    v.y = at.y + x * s + y * c;
    v.z = at.z + (v.z - b->z) * ins.scale;
  };
  // A copy of the pointer list, so that the loop does not walk a block's own list while entities
  // are being added and moved.
  const std::vector<Entity *> parts = b->entities;
  Block *target = d.blockById(ins.blockId);
  for (const Entity *p : parts) {
    Entity *e = d.addEntity(p->type);
    // The copy's own id and handle are kept aside and written back after the copying, since the
    // drawing finds the entity by them.
    const int id = e->id;
    const std::uint32_t handle = e->handle;
    // Copy every value but the identity, then place the geometry.
    e->layerId = p->layerId;
    e->colour = p->colour;
    e->rgb = p->rgb;
    e->hasRgb = p->hasRgb;
    e->weight = p->weight;
    e->userValue = p->userValue;
    e->points = p->points;
    e->copyMoreFrom(*p);
    e->closed = p->closed;
    e->filled = p->filled;
    e->fillRgb = p->fillRgb;
    e->hasFillRgb = p->hasFillRgb;
    e->border = p->border;
    e->borderColour = p->borderColour;
    // A line or point without the extra values is left without them; the other kinds have theirs
    // scaled and turned here.
    if (p->hasMore() || (p->type != TypeLine && p->type != TypePoint)) {
      Entity::More &more = e->editMore();
      // Each pair is a start and an end width, and both grow with the insert.
      for (auto &w : more.widths)
        w = {w[0] * ins.scale, w[1] * ins.scale};
      more.radius *= ins.scale;
      // An ellipse's are parameters along its own axes, which its placed points already turn.
      const double turn = p->type == TypeEllipse ? 0 : ins.angle;
      more.startAngle += turn;
      more.endAngle += turn;
    }
    e->width = p->width * ins.scale;
    e->height = p->height * ins.scale;
    e->angle = p->angle + ins.angle;
    // Only a nested insert multiplies its scale: one of scale 3 inside an insert of scale 2
    // becomes 6. Other kinds keep the value they had in the block.
    e->scale = p->type == TypeInsert ? p->scale * ins.scale : p->scale;
    e->alignment = p->alignment;
    e->styleId = p->styleId;
    e->refBlockId = p->refBlockId;
    e->dimKind = p->dimKind;
    e->imageId = p->imageId;
    e->text = p->text;
    e->id = id;
    e->handle = handle;
    // The second point of a ray is a direction, not a place. It is turned with the insert but
    // neither moved nor scaled, or the ray would point elsewhere.
    if (p->type == TypeRay) {
      if (!e->points.empty())
        place(e->points[0]);
      if (e->points.size() > 1) {
        const Vertex dir = e->points[1];
        e->points[1].x = dir.x * c - dir.y * s;
        e->points[1].y = dir.x * s + dir.y * c;
      }
    } else {
      for (Vertex &v : e->points)
        place(v);
    }
    if (e->hasMore())
      for (auto &path : e->editMore().paths)
        for (Vertex &v : path)
          place(v);
    // The parts of an insert that stands inside another block belong in that block too. For an
    // insert in the model no move is needed.
    if (target && target->id != d.modelBlock)
      d.moveToBlock(e, target);
    // Recorded after the move, so that the step holds the block the copy ended up in. Nothing is
    // held yet, because the entity is live in the drawing.
    step.added.push_back(UndoStep::Slot{nullptr, e, e->blockId, 0});
  }
}

// Serves undo and redo alike: the last step of one list is reversed and pushed on the other. An
// empty list changes nothing.
void runUndo(Drawing &d, std::vector<UndoStep> &from, std::vector<UndoStep> &to)
{
  if (from.empty())
    return;
  UndoStep step = std::move(from.back());
  from.pop_back();
  // Take out what the step made, give back what it took away; the step then reads the other way.
  // Both sides at once: a step may hold a large part of the drawing.
  std::vector<UndoStep::Slot *> live;
  std::vector<Entity *> taking;
  // Goes backwards, so what was added last is taken out first. Slots without a live entity are
  // passed over.
  for (auto it = step.added.rbegin(); it != step.added.rend(); ++it)
    if (it->live) {
      live.push_back(&*it);
      taking.push_back(it->live);
    }
  std::vector<UndoStep::Slot> taken = d.detachAll(taking);
  // The slots from detachAll are matched by position with the entities handed in. Each step slot
  // now owns its entity and remembers the block and index to put it back at.
  for (size_t i = 0; i < live.size(); ++i) {
    live[i]->held = std::move(taken[i].held);
    live[i]->blockId = taken[i].blockId;
    live[i]->index = taken[i].index;
    live[i]->live = nullptr;
  }
  d.attachAll(step.removed);
  // What was just given back now counts as added and what was taken out as removed, so running the
  // step from the other list restores the earlier state.
  std::swap(step.added, step.removed);
  to.push_back(std::move(step));
}

// Commands that can run without a window. CadExecute has a case for each, so a code added here
// needs one there as well.
const QList<int> &headlessCommands()
{
  static const QList<int> list{CadCmdZoomExtents, CadCmdUndo,   CadCmdRedo,        CadCmdErase,
                               CadCmdExplode,     CadCmdCancel, CadCmdRefreshTools};
  return list;
}

// The handler that a window part installs, with the codes it takes. A code may also be one of the
// headless commands, in which case both act.
struct WindowCommands {
  cad::CommandHandler handler;
  QList<int> codes;
};
WindowCommands &windowCommands()
{
  static WindowCommands w;
  return w;
}

// The headless commands come first, then the window's own. A code in both lists appears once.
QList<int> commandList()
{
  QList<int> list = headlessCommands();
  for (int code : windowCommands().codes)
    if (!list.contains(code))
      list.append(code);
  return list;
}

} // namespace

namespace cad
{

// Where a callback leaves its answer, through CadSetReturnInt or CadSetReturnStr.
ReturnSlot &returnSlot()
{
  static ReturnSlot slot;
  return slot;
}

// The slot is emptied before the call so that an old answer is not taken for a new one, and
// emptied again afterwards. A callback that sets off another event must give its own answer after
// that event, because the inner call clears the slot.
ReturnSlot raise(const std::function<void()> &call)
{
  returnSlot() = ReturnSlot();
  call();
  ReturnSlot answer = returnSlot();
  returnSlot() = ReturnSlot();
  return answer;
}

// Asks the listener whether the entity may go; an answer of 1 keeps it. With no listener, or for a
// drawing its handle does not find, nothing is asked and the erase goes ahead.
bool eraseVetoed(Drawing &drawing, Entity &entity)
{
  const auto &f = callbacks().entErase;
  if (!f || !drawingByHandle(drawing.handle))
    return false;
  // Copied before the call, so that the callback is given plain numbers and no references to
  // objects it might delete.
  const int hDwg = int(drawing.handle), hEnt = int(entity.handle);
  return raise([&] { f(hDwg, hEnt); }).value == 1;
}

// Stage 0 opens the operation and stage 2 closes it, as CadFileOpenMem uses them. The callback's
// answer is not used here.
void raiseLoadSave(Drawing &drawing, int operation, int stage, int percent)
{
  const auto &f = callbacks().loadSave;
  if (f && drawingByHandle(drawing.handle))
    raise([&] { f(int(drawing.handle), operation, stage, percent); });
}

// Reports progress as stage 1 of operation 0 and asks in the same call whether to stop. Only an
// answer of 1 cancels.
bool loadCancelled(Drawing &drawing, int percent)
{
  const auto &f = callbacks().loadSave;
  if (!f || !drawingByHandle(drawing.handle))
    return false;
  return raise([&] { f(int(drawing.handle), 0, 1, percent); }).value == 1;
}

void setCommandHandler(CommandHandler handler, const QList<int> &commands)
{
  windowCommands().handler = std::move(handler);
  // Tests the stored handler, since the parameter has been moved from. Installing an empty handler
  // also drops the codes, so that CadCommandList stops offering them.
  windowCommands().codes = windowCommands().handler ? commands : QList<int>();
}

namespace
{
// Runs a registered callback for a drawing that still exists.
template <class F, class... A> void raiseFor(const F &f, int hDwg, A &&...args)
{
  // The answer is dropped. Events whose answer matters call raise themselves.
  if (f && drawingByHandle(std::uint32_t(hDwg)))
    raise([&] { f(hDwg, std::forward<A>(args)...); });
}
} // namespace

void raiseCmdFinish(int hDwg, int command)
{
  raiseFor(callbacks().cmdFinish, hDwg, command);
}
void raiseMouse(MouseEvent kind, int hDwg, int button, int key, int xWin, int yWin, double x, double y,
                double z)
{
  // A kind other than Move or Down is reported as a double click.
  const auto &f = kind == MouseEvent::Move   ? callbacks().mouseMove
                  : kind == MouseEvent::Down ? callbacks().mouseDown
                                             : callbacks().mouseDblClk;
  raiseFor(f, hDwg, button, key, xWin, yWin, x, y, z);
}
void raiseDistance(int hDwg, int mode, double total, double distance, double x1, double y1, double z1,
                   double x2, double y2, double z2)
{
  raiseFor(callbacks().distance, hDwg, mode, total, distance, x1, y1, z1, x2, y2, z2);
}
void raiseArea(int hDwg, int mode, double area, double total)
{
  raiseFor(callbacks().area, hDwg, mode, area, total);
}
void raiseRegen(int hDwg, int stage, int percent)
{
  raiseFor(callbacks().regen, hDwg, stage, percent, 0);
}
void raisePrompt(int hDwg, const QString &text)
{
  raiseFor(callbacks().prompt, hDwg, text);
}
// The three movement pointers are passed straight on, so the callback can write to the caller's
// values.
void raiseGrip(bool move, int hDwg, int hEnt, int grip, double *dx, double *dy, double *dz)
{
  raiseFor(move ? callbacks().gripMove : callbacks().gripDrag, hDwg, hEnt, grip, dx, dy, dz);
}
void raiseDrawImage(int hDwg, QPainter *painter, int imageId, int left, int bottom, int width, int height)
{
  raiseFor(callbacks().drawImage, hDwg, painter, 0, 0, 0, 0, imageId, left, bottom, width, height);
}
void raisePaint(int hDwg, QPainter *painter, int mode, int winWidth, int winHeight, double left,
                double bottom, double right, double top, double scale)
{
  raiseFor(callbacks().paint, hDwg, painter, mode, winWidth, winHeight, left, bottom, right, top, scale);
}
void raiseEntSelect(int hDwg, int hEnt, bool selected, bool final)
{
  raiseFor(callbacks().entSelect, hDwg, hEnt, selected, final);
}
void raiseCmdPick(int hDwg, int command, int step, double x, double y, double z)
{
  raiseFor(callbacks().cmdLBDown, hDwg, command, step, x, y, z);
}
// Returns the number the callback set, or 0 when nobody listens or no answer was given.
int raiseSelCodepage(int hDwg)
{
  const auto &f = callbacks().selCodepage;
  if (!f)
    return 0;
  return raise([&] { f(hDwg); }).value;
}

QString engineText(int id, const QString &fallback)
{
  // An empty text counts as not set, so a string cannot be blanked this way; the fallback appears
  // instead.
  const auto it = strings().constFind(id);
  return it == strings().constEnd() || it->isEmpty() ? fallback : *it;
}

} // namespace cad

// --- Set-up and events ---------------------------------------------------------------------------
void CadOnEventExecute(CadEventCommand f)
{
  callbacks().execute = std::move(f);
}
void CadOnEventCmdFinish(CadEventCommand f)
{
  callbacks().cmdFinish = std::move(f);
}
void CadOnEventMouseMove(CadEventMouse f)
{
  callbacks().mouseMove = std::move(f);
}
void CadOnEventMouseDown(CadEventMouse f)
{
  callbacks().mouseDown = std::move(f);
}
void CadOnEventMouseDblClk(CadEventMouse f)
{
  callbacks().mouseDblClk = std::move(f);
}
void CadOnEventLoadSave(CadEventLoadSave f)
{
  callbacks().loadSave = std::move(f);
}
void CadOnEventDistance(CadEventDistance f)
{
  callbacks().distance = std::move(f);
}
void CadOnEventArea(CadEventArea f)
{
  callbacks().area = std::move(f);
}
void CadOnEventRegen(CadEventRegen f)
{
  callbacks().regen = std::move(f);
}
void CadOnEventPrompt(CadEventPrompt f)
{
  callbacks().prompt = std::move(f);
}
void CadOnEventEntErase(CadEventEntity f)
{
  callbacks().entErase = std::move(f);
}
void CadOnEventGripDrag(CadEventGrip f)
{
  callbacks().gripDrag = std::move(f);
}
void CadOnEventGripMove(CadEventGrip f)
{
  callbacks().gripMove = std::move(f);
}
void CadOnEventSelCodepage(CadEventPlain f)
{
  callbacks().selCodepage = std::move(f);
}
void CadOnEventDrawImage(CadEventDrawImage f)
{
  callbacks().drawImage = std::move(f);
}
void CadOnEventPaint(CadEventPaint f)
{
  callbacks().paint = std::move(f);
}
void CadOnEventEntSelect(CadEventSelect f)
{
  callbacks().entSelect = std::move(f);
}
void CadOnEventCmdLBDown(CadEventCmdPick f)
{
  callbacks().cmdLBDown = std::move(f);
}
// Meant to be called from inside a callback. A value set at another time is lost, because raise
// empties the slot before the next event.
void CadSetReturnInt(int value)
{
  returnSlot().value = value;
}
void CadSetReturnStr(const QString &text)
{
  returnSlot().text = text;
}
void CadSetString(int id, const QString &text)
{
  strings().insert(id, text);
}
QString CadGetString(int id)
{
  return strings().value(id);
}
void CadSetParam(int id, int value)
{
  params().insert(id, value);
}
// An unknown number reads as 0, just like a parameter stored as 0.
int CadGetParam(int id)
{
  return params().value(id);
}

// --- Drawings and files --------------------------------------------------------------------------
namespace
{
// Owns the drawings made by CadCreate, keyed by handle. Removing an entry destroys the drawing,
// after which pointers into it must not be used.
std::map<std::uint32_t, std::unique_ptr<Drawing>> &drawings()
{
  static std::map<std::uint32_t, std::unique_ptr<Drawing>> d;
  return d;
}
} // namespace

int CadCreate()
{
  auto d = std::make_unique<Drawing>();
  // Read before the move, which leaves d empty.
  const std::uint32_t h = d->handle;
  drawings().emplace(h, std::move(d));
  return int(h);
}

void CadDelete(int hDwg)
{
  // A handle that is not in the map is ignored, so deleting the same drawing twice does no harm.
  drawings().erase(std::uint32_t(hDwg));
}

void CadFileNew(int hDwg, int)
{
  if (Drawing *d = dwg(hDwg)) {
    d->reset();
    // Without a name CadFileSave returns 0, so an emptied drawing is not written over the file it
    // came from.
    d->fileName.clear();
  }
}

int CadFileOpen(int hDwg, int, const QString &fileName)
{
  Drawing *d = dwg(hDwg);
  if (!d)
    return 0;
  if (!openFile(*d, fileName))
    return 0;
  // Set only once the file has been read, so a failed open keeps the former name. The path is made
  // absolute so that a later save does not depend on the current folder.
  d->fileName = QFileInfo(fileName).absoluteFilePath();
  return 1;
}

int CadFileSave(int hDwg, int)
{
  Drawing *d = dwg(hDwg);
  // A drawing without a name cannot be saved here; it needs CadFileSaveAs first.
  return d && !d->fileName.isEmpty() && saveFile(*d, d->fileName) ? 1 : 0;
}

int CadFileSaveAs(int hDwg, int, const QString &fileName)
{
  Drawing *d = dwg(hDwg);
  if (!d || !saveFile(*d, fileName))
    return 0;
  // Only a .vec file becomes the drawing's own file. Saving "plan.out" writes a copy, and
  // CadFileSave still goes to the earlier name.
  if (fileName.endsWith(QLatin1String(".vec"), Qt::CaseInsensitive))
    d->fileName = QFileInfo(fileName).absoluteFilePath();
  return 1;
}

int CadFileOpenMem(int hDwg, int, const QByteArray &data)
{
  Drawing *d = dwg(hDwg);
  if (!d)
    return 0;
  // The data is read into a separate drawing and taken over only on success, so bad data leaves
  // the open drawing's contents as they were.
  Drawing loaded;
  loaded.setNextId(1);
  QString error;
  raiseLoadSave(*d, 0, 0, 0);
  if (!loadVec(data, loaded, error)) {
    // The closing stage is sent on failure too, so that a progress display opened by stage 0 is
    // closed again.
    raiseLoadSave(*d, 0, 2, 100);
    d->lastError = error;
    return 0;
  }
  d->takeContents(loaded);
  raiseLoadSave(*d, 0, 2, 100);
  return 1;
}

qsizetype CadFileSaveMem(int hDwg, int, QByteArray *buffer)
{
  Drawing *d = dwg(hDwg);
  if (!d)
    return 0;
  // The drawing is written out in full even when buffer is null, in which case only the size is
  // returned.
  const QByteArray bytes = saveVec(*d);
  if (buffer)
    *buffer = bytes;
  return bytes.size();
}

QString CadGetFileName(int hDwg)
{
  Drawing *d = dwg(hDwg);
  return d ? d->fileName : QString();
}

QString CadGetShortFileName(int hDwg)
{
  Drawing *d = dwg(hDwg);
  return d ? QFileInfo(d->fileName).fileName() : QString();
}

QString CadGetLastError(int hDwg)
{
  Drawing *d = dwg(hDwg);
  return d ? d->lastError : QString();
}

QStringList CadGetWarnings(int hDwg)
{
  Drawing *d = dwg(hDwg);
  return d ? d->warnings : QStringList();
}

// Empties the drawing. Unlike CadFileNew, it does not itself clear the file name.
void CadPurge(int hDwg, int)
{
  if (Drawing *d = dwg(hDwg))
    d->reset();
}

// Does nothing; callers may still call it.
void CadUpdate(int) {}

void CadRegen(int hDwg)
{
  Drawing *d = dwg(hDwg);
  const auto &f = callbacks().regen;
  if (!d || !f)
    return;
  // Computes nothing: listeners get a start at 0 percent and an end at 100, and can redraw on
  // either. The drawing is looked up again by whoever handles the event.
  raise([&] { f(hDwg, 0, 0, 0); });
  raise([&] { f(hDwg, 2, 100, 0); });
}

QList<int> CadCommandList()
{
  return commandList();
}

// Runs a command in a fixed order: the execute event, the built-in action, the window handler,
// then the finish event. Returns 0 for an unknown drawing or command, or when a callback deleted
// the drawing before the work was done, and 1 otherwise, also when the window handler is still
// waiting for input.
int CadExecute(int hDwg, int hWin, int command)
{
  Drawing *d = dwg(hDwg);
  if (!d || !commandList().contains(command))
    return 0;
  if (callbacks().execute)
    raise([&] { callbacks().execute(hDwg, command); });
  // The callback may have deleted the drawing.
  d = dwg(hDwg);
  if (!d)
    return 0;
  switch (command) {
  case CadCmdZoomExtents:
    if (Block *m = d->model()) {
      double l, b, r, t;
      if (blockExtents(*d, *m, l, b, r, t)) {
        // Leaves 2 percent free on each side: a width from 0 to 100 is shown from -2 to 102. The
        // minimum keeps a single point or a straight level line from giving a view of no width or
        // height. An empty model leaves the view as it is.
        const double mx = std::max((r - l) * 0.02, 1e-9), my = std::max((t - b) * 0.02, 1e-9);
        d->view = View{l - mx, b - my, r + mx, t + my};
      }
    }
    break;
  // Drops the gathered vertices and hatch paths, but not the gathered dimension points.
  case CadCmdCancel:
    pendingVertices().clear();
    d->pendingPaths.clear();
    break;
  case CadCmdRefreshTools:
    break;
  // Works in three passes: collect the selected entities, ask about each, then detach those that
  // may go. The entity map is not being walked while callbacks run.
  case CadCmdErase: {
    UndoStep step;
    std::vector<Entity *> chosen;
    for (auto &[id, e] : d->entities)
      if (e->selected)
        chosen.push_back(e.get());
    std::vector<Entity *> going;
    for (Entity *e : chosen) {
      // A vetoed entity stays in the drawing and stays selected.
      if (eraseVetoed(*d, *e))
        continue;
      d = dwg(hDwg);
      if (!d)
        return 0;
      going.push_back(e);
    }
    // All at once: one at a time would walk the block for each.
    for (UndoStep::Slot &slot : d->detachAll(going))
      if (slot.held) {
        // Cleared so that undo brings the entity back unselected.
        slot.held->selected = false;
        step.removed.push_back(std::move(slot));
      }
    if (!step.removed.empty()) {
      // Put back in the reverse order, so that each index is where it was.
      std::reverse(step.removed.begin(), step.removed.end());
      // A new step makes the steps waiting in redo out of date, since they expect the drawing as
      // it was. When nothing was erased, both lists stay as they are.
      d->undo.push_back(std::move(step));
      d->redo.clear();
    }
    break;
  }
  // Only selected inserts are taken apart, one level deep: an insert nested in the block comes out
  // as an insert. They are collected first because exploding adds entities to the map, and
  // together they form one undo step.
  case CadCmdExplode: {
    UndoStep step;
    std::vector<Entity *> chosen;
    for (auto &[id, e] : d->entities)
      if (e->selected && e->type == TypeInsert)
        chosen.push_back(e.get());
    for (Entity *e : chosen) {
      // The copies are made while the insert is still in the drawing, since they take their block
      // and placement from it. Only then is it detached and kept for undo.
      explodeInsert(*d, *e, step);
      UndoStep::Slot slot;
      slot.held = d->detach(e, &slot.blockId, &slot.index);
      slot.held->selected = false;
      step.removed.push_back(std::move(slot));
    }
    if (!chosen.empty()) {
      // As with erasing, the last one taken out must be the first put back for the recorded
      // indexes to fit.
      std::reverse(step.removed.begin(), step.removed.end());
      d->undo.push_back(std::move(step));
      d->redo.clear();
    }
    break;
  }
  case CadCmdUndo:
    runUndo(*d, d->undo, d->redo);
    break;
  case CadCmdRedo:
    runUndo(*d, d->redo, d->undo);
    break;
  }
  // A copy of the handler is called, so that it stays alive even if it installs another one. On
  // Pending the command is not over, so no finish event is sent here; raiseCmdFinish is there for
  // whoever completes it.
  if (const auto handler = windowCommands().handler; handler && windowCommands().codes.contains(command))
    if (handler(hDwg, hWin, command) == CommandRun::Pending)
      return 1;
  // Checked again, since the handler may have deleted the drawing.
  if (callbacks().cmdFinish && dwg(hDwg))
    raise([&] { callbacks().cmdFinish(hDwg, command); });
  return 1;
}

void CadGetView(int hDwg, double *left, double *bottom, double *right, double *top)
{
  const Drawing *d = dwg(hDwg);
  // An unknown drawing gives the default view, so the outputs are still set. Null outputs are
  // skipped.
  const View v = d ? d->view : View();
  if (left)
    *left = v.left;
  if (bottom)
    *bottom = v.bottom;
  if (right)
    *right = v.right;
  if (top)
    *top = v.top;
}

int CadSeekColor(std::uint32_t bgr)
{
  // Red is in the lowest byte and blue in the third: 0x0000FF is pure red.
  return nearestColourIndex(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

std::uint32_t CadColorToRGB(int index)
{
  const auto c = paletteRgb(index);
  // The same byte order as CadSeekColor takes: red 255, green 128, blue 0 gives 0x0080FF.
  return std::uint32_t(c[0]) | std::uint32_t(c[1]) << 8 | std::uint32_t(c[2]) << 16;
}

// --- Layers ------------------------------------------------------------------------------------------
int CadAddLayer(int hDwg, const QString &name, int colour, int lineTypeId, int lineWeight)
{
  Drawing *d = dwg(hDwg);
  // Names are unique within a drawing. A name in use gives 0, not the existing layer;
  // CadGetLayerByName finds that one.
  if (!d || name.isEmpty() || d->layerByName(name))
    return 0;
  Layer *l = d->addLayer(name);
  l->colour = colour;
  // An unknown line type is passed over, and the layer keeps the one it was created with.
  if (d->lineTypeById(lineTypeId))
    l->lineTypeId = lineTypeId;
  l->weight = lineWeight;
  return hof(l);
}
int CadGetLayerByName(int hDwg, const QString &name)
{
  Drawing *d = dwg(hDwg);
  return d ? hof(d->layerByName(name)) : 0;
}
int CadGetLayerByID(int hDwg, int id)
{
  Drawing *d = dwg(hDwg);
  return d ? hof(d->layerById(id)) : 0;
}
int CadGetFirstLayer(int hDwg)
{
  Drawing *d = dwg(hDwg);
  return d && !d->layers.empty() ? hof(d->layers.front().get()) : 0;
}
int CadGetNextLayer(int hDwg, int hLayer)
{
  Drawing *d = dwg(hDwg);
  if (!d)
    return 0;
  // Written as i + 1 < size because size() - 1 would wrap to a huge number for an empty list. The
  // last layer and an unknown handle both give 0, which ends the walk.
  for (size_t i = 0; i + 1 < d->layers.size(); ++i)
    if (int(d->layers[i]->handle) == hLayer)
      return hof(d->layers[i + 1].get());
  return 0;
}
int CadLayerGetID(int h)
{
  const Layer *l = lay(h);
  return l ? l->id : 0;
}
QString CadLayerGetName(int h)
{
  const Layer *l = lay(h);
  return l ? l->name : QString();
}
void CadLayerPutName(int h, const QString &name)
{
  if (Layer *l = layw(h); l && !name.isEmpty()) {
    const Layer *other = l->drawing->layerByName(name);
    // Refuses a name that another layer has, but lets a layer be given a name that finds itself.
    if (!other || other == l)
      l->name = name;
  }
}
int CadLayerGetColor(int h)
{
  const Layer *l = lay(h);
  return l ? l->colour : 0;
}
void CadLayerPutColor(int h, int colour)
{
  if (Layer *l = layw(h))
    l->colour = colour;
}
int CadLayerGetLineWeight(int h)
{
  const Layer *l = lay(h);
  return l ? l->weight : 0;
}
void CadLayerPutLineWeight(int h, int weight)
{
  if (Layer *l = layw(h))
    l->weight = weight;
}
int CadLayerGetLock(int h)
{
  const Layer *l = lay(h);
  return l && l->locked ? 1 : 0;
}
void CadLayerPutLock(int h, int locked)
{
  if (Layer *l = layw(h))
    l->locked = locked != 0;
}
int CadLayerGetVisible(int h)
{
  const Layer *l = lay(h);
  return l && l->visible ? 1 : 0;
}
void CadLayerPutVisible(int h, int visible)
{
  if (Layer *l = layw(h))
    l->visible = visible != 0;
}
int CadLayerGetLevel(int h)
{
  const Layer *l = lay(h);
  return l ? l->sortLevel : 0;
}
void CadLayerPutLevel(int h, int level)
{
  if (Layer *l = layw(h))
    l->sortLevel = level;
}

namespace
{
// Entities of a layer in model drawing order.
int layerEntityAfter(int hLayer, int hEnt)
{
  const Layer *l = layw(hLayer);
  if (!l)
    return 0;
  const Block *m = l->drawing->model();
  if (!m)
    return 0;
  // A handle of 0 starts at the front. Otherwise entities are skipped up to and including hEnt,
  // and the next one on the layer is returned; if hEnt is not in the model, the result is 0. Each
  // call begins again at the front, so walking a big layer this way is slow.
  bool passed = hEnt == 0;
  for (const Entity *e : m->entities) {
    if (!passed) {
      passed = int(e->handle) == hEnt;
      continue;
    }
    if (e->layerId == l->id)
      return int(e->handle);
  }
  return 0;
}
} // namespace

int CadLayerGetFirstEntity(int hLayer)
{
  return layerEntityAfter(hLayer, 0);
}
int CadLayerGetNextEntity(int hLayer, int hEnt)
{
  // 0 marks the end of the walk, so it must not start the walk over.
  return hEnt ? layerEntityAfter(hLayer, hEnt) : 0;
}
void CadSortLayers(int hDwg)
{
  if (Drawing *d = dwg(hDwg)) {
    // Layers of equal level keep their order among themselves. CadGetFirstLayer and
    // CadGetNextLayer follow the new order.
    std::stable_sort(d->layers.begin(), d->layers.end(),
                     [](const auto &a, const auto &b) { return a->sortLevel < b->sortLevel; });
    d->notify(Change::Tables);
  }
}
int CadGetCurLayer(int hDwg)
{
  Drawing *d = dwg(hDwg);
  return d ? hof(d->layerById(d->currentLayer)) : 0;
}
void CadSetCurLayer(int hDwg, int hLayer)
{
  Drawing *d = dwg(hDwg);
  // The layer must be from this drawing, because only its id is stored and the same id in another
  // drawing can mean another layer.
  if (Layer *l = lay(hLayer); d && l && l->drawing == d) {
    d->currentLayer = l->id;
    d->notify(Change::Tables);
  }
}

// --- Line types --------------------------------------------------------------------------------------
int CadAddLinetypeF(int hDwg, const QString &name, const QString &fileName)
{
  Drawing *d = dwg(hDwg);
  // Finds a line type by name in a .lin file and adds it to the drawing. Returns 0 when the file
  // cannot be read or does not hold the name.
  if (!d || name.isEmpty())
    return 0;
  QFile f(fileName);
  if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
    return 0;
  // .lin files are small; a huge one is not a line-type file.
  if (f.size() > 16 * 1024 * 1024)
    return 0;
  const QStringList lines = QString::fromLatin1(f.readAll()).split(u'\n');
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const QString line = lines[i].trimmed();
    if (!line.startsWith(u'*'))
      continue;
    const qsizetype comma = line.indexOf(u',');
    // With "*DASHED,Dashes" the comma is at 7, so the 6 characters after the star are the name.
    // Without a comma a length of -1 takes the rest of the line.
    const QString lineName = line.mid(1, comma < 0 ? -1 : comma - 1).trimmed();
    if (lineName.compare(name, Qt::CaseInsensitive) != 0)
      continue;
    // A line type the drawing already has is returned unchanged; its pattern is not read again
    // from the file.
    if (LineType *existing = d->lineTypeByName(lineName))
      return hof(existing);
    LineType *lt = d->addLineType(lineName);
    lt->description = comma < 0 ? QString() : line.mid(comma + 1).trimmed();
    if (i + 1 < lines.size()) {
      const QStringList parts = lines[i + 1].trimmed().split(u',');
      // Starts at 1 to skip the letter field that leads the pattern line: "A,12,-6" gives 12 and
      // -6. Fields that are not finite numbers are left out.
      for (qsizetype k = 1; k < parts.size(); ++k) {
        bool ok = false;
        const double v = parts[k].trimmed().toDouble(&ok);
        if (ok && std::isfinite(v))
          lt->pattern.push_back(v);
      }
    }
    return hof(lt);
  }
  return 0;
}
int CadGetLinetypeByName(int hDwg, const QString &name)
{
  Drawing *d = dwg(hDwg);
  return d ? hof(d->lineTypeByName(name)) : 0;
}
int CadGetCurLinetype(int hDwg)
{
  Drawing *d = dwg(hDwg);
  return d ? hof(d->lineTypeById(d->currentLineType)) : 0;
}
void CadSetCurLinetype(int hDwg, int h)
{
  Drawing *d = dwg(hDwg);
  // Stored by id, so a line type of another drawing is refused.
  if (LineType *l = ltp(h); d && l && l->drawing == d)
    d->currentLineType = l->id;
}

// --- Text styles -------------------------------------------------------------------------------------
int CadAddTStyle(int hDwg, const QString &name, const QString &font)
{
  Drawing *d = dwg(hDwg);
  // A name already in use gives 0 and leaves the existing style as it is.
  if (!d || name.isEmpty() || d->textStyleByName(name))
    return 0;
  TextStyle *s = d->addTextStyle(name);
  s->font = font;
  return hof(s);
}
int CadGetTStyleByName(int hDwg, const QString &name)
{
  Drawing *d = dwg(hDwg);
  return d ? hof(d->textStyleByName(name)) : 0;
}
int CadGetTStyleByID(int hDwg, int id)
{
  Drawing *d = dwg(hDwg);
  return d ? hof(d->textStyleById(id)) : 0;
}
int CadTStyleGetID(int h)
{
  const TextStyle *s = tst(h);
  return s ? s->id : 0;
}
QString CadTStyleGetName(int h)
{
  const TextStyle *s = tst(h);
  return s ? s->name : QString();
}
QString CadTStyleGetFont(int h)
{
  const TextStyle *s = tst(h);
  return s ? s->font : QString();
}
void CadTStylePutFont(int h, const QString &font)
{
  if (TextStyle *s = tstw(h))
    s->font = font;
}
double CadTStyleGetWidth(int h)
{
  const TextStyle *s = tst(h);
  return s ? s->width : 0;
}
void CadTStylePutWidth(int h, double v)
{
  if (TextStyle *s = tstw(h))
    s->width = v;
}
double CadTStyleGetHeight(int h)
{
  const TextStyle *s = tst(h);
  return s ? s->height : 0;
}
void CadTStylePutHeight(int h, double v)
{
  if (TextStyle *s = tstw(h))
    s->height = v;
}
int CadTStyleGetUpsideDown(int h)
{
  const TextStyle *s = tst(h);
  return s && s->upsideDown ? 1 : 0;
}
void CadTStylePutUpsideDown(int h, int on)
{
  if (TextStyle *s = tstw(h))
    s->upsideDown = on != 0;
}
int CadTStyleGetBackward(int h)
{
  const TextStyle *s = tst(h);
  return s && s->backward ? 1 : 0;
}
void CadTStylePutBackward(int h, int on)
{
  if (TextStyle *s = tstw(h))
    s->backward = on != 0;
}
int CadGetCurTStyle(int hDwg)
{
  Drawing *d = dwg(hDwg);
  return d ? hof(d->textStyleById(d->currentTextStyle)) : 0;
}
void CadSetCurTStyle(int hDwg, int h)
{
  Drawing *d = dwg(hDwg);
  // Texts made from now on take this style. Those already made keep the id they were given.
  if (TextStyle *s = tst(h); d && s && s->drawing == d)
    d->currentTextStyle = s->id;
}

// --- Dimension styles --------------------------------------------------------------------------------
int CadAddDimStyle(int hDwg, const QString &name)
{
  Drawing *d = dwg(hDwg);
  if (!d || name.isEmpty() || d->dimStyleByName(name))
    return 0;
  return hof(d->addDimStyle(name));
}
int CadGetDimStyleByName(int hDwg, const QString &name)
{
  Drawing *d = dwg(hDwg);
  return d ? hof(d->dimStyleByName(name)) : 0;
}
int CadGetDimStyleByID(int hDwg, int id)
{
  Drawing *d = dwg(hDwg);
  return d ? hof(d->dimStyleById(id)) : 0;
}
int CadDimStyleGetID(int h)
{
  const DimStyle *s = dst(h);
  return s ? s->id : 0;
}
QString CadDimStyleGetName(int h)
{
  const DimStyle *s = dst(h);
  return s ? s->name : QString();
}
int CadDimStyleGetTStyleID(int h)
{
  const DimStyle *s = dst(h);
  return s ? s->textStyleId : 0;
}
void CadDimStylePutTStyleID(int h, int id)
{
  // The text style must exist in the drawing that owns this dimension style; another id is
  // ignored.
  if (DimStyle *s = dstw(h); s && s->drawing->textStyleById(id))
    s->textStyleId = id;
}
QString CadDimStyleGetPrefix(int h)
{
  const DimStyle *s = dst(h);
  return s ? s->prefix : QString();
}
void CadDimStylePutPrefix(int h, const QString &t)
{
  if (DimStyle *s = dstw(h))
    s->prefix = t;
}
QString CadDimStyleGetSuffix(int h)
{
  const DimStyle *s = dst(h);
  return s ? s->suffix : QString();
}
void CadDimStylePutSuffix(int h, const QString &t)
{
  if (DimStyle *s = dstw(h))
    s->suffix = t;
}
int CadDimStyleGetTextPlace(int h)
{
  const DimStyle *s = dst(h);
  return s ? s->textPlace : 0;
}
void CadDimStylePutTextPlace(int h, int v)
{
  if (DimStyle *s = dstw(h))
    s->textPlace = v;
}
int CadDimStyleGetSeparator(int h)
{
  const DimStyle *s = dst(h);
  return s ? s->separator : 0;
}
void CadDimStylePutSeparator(int h, int v)
{
  if (DimStyle *s = dstw(h))
    s->separator = v;
}

namespace
{
// Gives the getter and the setter one shared place that ties each size to its field. A value
// outside the enumeration gives null, which reads as 0 and writes nothing.
double *dimSize(DimStyle *s, CadDimSize which)
{
  switch (which) {
  case CadDimExtBeyond:
    return &s->extBeyond;
  case CadDimExtOffset:
    return &s->extOffset;
  case CadDimArrowSize:
    return &s->arrowSize;
  case CadDimCenterMark:
    return &s->centerMark;
  case CadDimTextHeight:
    return &s->textHeight;
  case CadDimTextGap:
    return &s->textGap;
  case CadDimScale:
    return &s->scale;
  }
  return nullptr;
}
// The sign is tested before the cast, since a negative index would turn into a huge unsigned one.
// Null tells the callers to read 0 or write nothing.
template <size_t N> int *slotOf(std::array<int, N> &a, int index)
{
  return index >= 0 && size_t(index) < N ? &a[size_t(index)] : nullptr;
}
} // namespace

double CadDimStyleGetSize(int h, CadDimSize which)
{
  DimStyle *s = dst(h);
  double *v = s ? dimSize(s, which) : nullptr;
  return v ? *v : 0;
}
void CadDimStylePutSize(int h, CadDimSize which, double value)
{
  DimStyle *s = dstw(h);
  if (double *v = s ? dimSize(s, which) : nullptr)
    *v = value;
}
int CadDimStyleGetLineWeight(int h, int which)
{
  DimStyle *s = dst(h);
  // Line weights are counted from 1: which = 1 is slot 0, and which = 0 becomes -1 and is refused.
  int *v = s ? slotOf(s->lineWeights, which - 1) : nullptr;
  return v ? *v : 0;
}
void CadDimStylePutLineWeight(int h, int which, int weight)
{
  DimStyle *s = dstw(h);
  if (int *v = s ? slotOf(s->lineWeights, which - 1) : nullptr)
    *v = weight;
}
int CadDimStyleGetColor(int h, int which)
{
  DimStyle *s = dst(h);
  // Counted from 1, as the line weights are.
  int *v = s ? slotOf(s->colours, which - 1) : nullptr;
  return v ? *v : 0;
}
void CadDimStylePutColor(int h, int which, int colour)
{
  DimStyle *s = dstw(h);
  if (int *v = s ? slotOf(s->colours, which - 1) : nullptr)
    *v = colour;
}
int CadDimStyleGetUnits(int h, int which)
{
  DimStyle *s = dst(h);
  // Units and precisions are counted from 0, unlike the weights and colours.
  int *v = s ? slotOf(s->units, which) : nullptr;
  return v ? *v : 0;
}
void CadDimStylePutUnits(int h, int which, int units)
{
  DimStyle *s = dstw(h);
  if (int *v = s ? slotOf(s->units, which) : nullptr)
    *v = units;
}
int CadDimStyleGetPrecision(int h, int which)
{
  DimStyle *s = dst(h);
  int *v = s ? slotOf(s->precisions, which) : nullptr;
  return v ? *v : 0;
}
void CadDimStylePutPrecision(int h, int which, int precision)
{
  DimStyle *s = dstw(h);
  if (int *v = s ? slotOf(s->precisions, which) : nullptr)
    *v = precision;
}
int CadDimStyleGetZeroSup(int h, int which)
{
  const DimStyle *s = dst(h);
  // These are flags and not ints, so slotOf does not fit and the range is tested here.
  return s && (which == 0 || which == 1) && s->zeroSups[size_t(which)] ? 1 : 0;
}
void CadDimStylePutZeroSup(int h, int which, int on)
{
  if (DimStyle *s = dstw(h); s && (which == 0 || which == 1))
    s->zeroSups[size_t(which)] = on != 0;
}
int CadDimStyleGetArrow(int h, int which)
{
  DimStyle *s = dst(h);
  // Arrows are counted from 4: which = 4 is slot 0, and anything lower is refused.
  int *v = s ? slotOf(s->arrows, which - 4) : nullptr;
  return v ? *v : 0;
}
void CadDimStylePutArrow(int h, int which, int arrow)
{
  DimStyle *s = dstw(h);
  if (int *v = s ? slotOf(s->arrows, which - 4) : nullptr)
    *v = arrow;
}
int CadGetCurDimStyle(int hDwg)
{
  Drawing *d = dwg(hDwg);
  return d ? hof(d->dimStyleById(d->currentDimStyle)) : 0;
}
void CadSetCurDimStyle(int hDwg, int h)
{
  Drawing *d = dwg(hDwg);
  if (DimStyle *s = dst(h); d && s && s->drawing == d)
    d->currentDimStyle = s->id;
}

// --- Entities ----------------------------------------------------------------------------------------
int CadEntityGetID(int h)
{
  const Entity *e = ent(h);
  return e ? e->id : 0;
}
int CadGetEntityByID(int hDwg, int id)
{
  Drawing *d = dwg(hDwg);
  return d ? hof(d->entityById(id)) : 0;
}
int CadEntityGetType(int h)
{
  const Entity *e = ent(h);
  return e ? e->type : 0;
}
void CadEntityErase(int h, int erase)
{
  // An erase of 0 does nothing. This call adds no undo step itself, unlike CadCmdErase.
  if (Entity *e = ent(h); e && erase)
    e->drawing->erase(e);
}
void CadEntityPutLayerID(int h, int hDwg, int layerId)
{
  Entity *e = entw(h);
  Drawing *d = dwg(hDwg);
  // The drawing passed must be the entity's own and must have the layer, so an entity is not left
  // on a layer that does not exist.
  if (e && d && e->drawing == d && d->layerById(layerId))
    e->layerId = layerId;
}
int CadEntityGetLayerID(int h)
{
  const Entity *e = ent(h);
  return e ? e->layerId : 0;
}
int CadEntityGetColor(int h)
{
  const Entity *e = ent(h);
  return e ? e->colour : 0;
}
void CadEntityPutColor(int h, int colour)
{
  if (Entity *e = entw(h)) {
    e->colour = colour;
    // Choosing a palette colour turns off the entity's exact RGB colour, so that the two do not
    // compete.
    e->hasRgb = false;
  }
}
int CadEntityGetFilled(int h)
{
  const Entity *e = ent(h);
  return e && e->filled ? 1 : 0;
}
void CadEntityPutFilled(int h, int filled)
{
  if (Entity *e = entw(h))
    e->filled = filled != 0;
}
int CadEntityGetBorder(int h)
{
  const Entity *e = ent(h);
  return e && e->border ? 1 : 0;
}
void CadEntityPutBorder(int h, int border)
{
  if (Entity *e = entw(h))
    e->border = border != 0;
}
int CadEntityGetBorderColor(int h)
{
  const Entity *e = ent(h);
  return e ? e->borderColour : 0;
}
void CadEntityPutBorderColor(int h, int colour)
{
  if (Entity *e = entw(h))
    e->borderColour = colour;
}
int CadEntityGetLineWeight(int h)
{
  const Entity *e = ent(h);
  return e ? e->weight : 0;
}
void CadEntityPutLineWeight(int h, int weight)
{
  if (Entity *e = entw(h))
    e->weight = weight;
}
long long CadEntityGetUserValue(int h)
{
  const Entity *e = ent(h);
  return e ? e->userValue : 0;
}
void CadEntityPutUserValue(int h, long long value)
{
  if (Entity *e = entw(h))
    e->userValue = value;
}
void CadSelectEntity(int hDwg, int h, int select)
{
  Drawing *d = dwg(hDwg);
  if (!d)
    return;
  // A handle of 0 means every entity of the model. Only those whose state changes send a notice,
  // which saves redrawing the rest.
  if (h == 0) {
    if (Block *m = d->model())
      for (Entity *e : m->entities)
        if (e->selected != (select != 0)) {
          e->selected = select != 0;
          d->notify(Change::Changed, e);
        }
    return;
  }
  if (Entity *e = ent(h); e && e->drawing == d) {
    e->selected = select != 0;
    d->notify(Change::Changed, e);
  }
}
void CadSelClear(int hDwg)
{
  // Goes through all entities of the drawing, including those inside blocks, where CadSelectEntity
  // with handle 0 reaches only the model.
  if (Drawing *d = dwg(hDwg))
    for (auto &[id, e] : d->entities)
      if (e->selected) {
        e->selected = false;
        d->notify(Change::Changed, e.get());
      }
}
int CadEntityGetSelected(int h)
{
  const Entity *e = ent(h);
  return e && e->selected ? 1 : 0;
}

// --- Shapes ------------------------------------------------------------------------------------------
int CadAddPoint(int hDwg, double x, double y, double z)
{
  Drawing *d = dwg(hDwg);
  return d ? hof(addAt(d, TypePoint, x, y, z)) : 0;
}
int CadAddLine(int hDwg, double x1, double y1, double z1, double x2, double y2, double z2)
{
  Drawing *d = dwg(hDwg);
  if (!d)
    return 0;
  Entity *e = addAt(d, TypeLine, x1, y1, z1);
  e->points.push_back(Vertex{x2, y2, z2});
  return hof(e);
}
void CadLineGetPoint1(int h, double *x, double *y, double *z)
{
  getPoint(entOf(h, TypeLine), 0, x, y, z);
}
void CadLineGetPoint2(int h, double *x, double *y, double *z)
{
  getPoint(entOf(h, TypeLine), 1, x, y, z);
}
void CadLinePutPoint1(int h, double x, double y, double z)
{
  putPoint(entOfw(h, TypeLine), 0, x, y, z);
}
void CadLinePutPoint2(int h, double x, double y, double z)
{
  putPoint(entOfw(h, TypeLine), 1, x, y, z);
}
int CadAddCircle(int hDwg, double x, double y, double z, double radius)
{
  Drawing *d = dwg(hDwg);
  if (!d)
    return 0;
  Entity *e = addAt(d, TypeCircle, x, y, z);
  // The radius is among the extra values that plain lines and points do without, hence editMore.
  e->editMore().radius = radius;
  return hof(e);
}
int CadAddArc(int hDwg, double x, double y, double z, double radius, double a0, double a1)
{
  Drawing *d = dwg(hDwg);
  if (!d)
    return 0;
  Entity *e = addAt(d, TypeArc, x, y, z);
  e->editMore().radius = radius;
  // Angles are in degrees: explodeInsert adds the insert's angle, which is in degrees, directly to
  // them.
  e->editMore().startAngle = a0;
  e->editMore().endAngle = a1;
  return hof(e);
}
int CadAddRay(int hDwg, double x, double y, double z, double dx, double dy, double dz)
{
  Drawing *d = dwg(hDwg);
  if (!d)
    return 0;
  Entity *e = addAt(d, TypeRay, x, y, z);
  // The second point holds a direction, not a place on the ray; explodeInsert relies on this.
  e->points.push_back(Vertex{dx, dy, dz});
  return hof(e);
}
int CadAddRect(int hDwg, double x, double y, double z, double width, double height, double angle)
{
  Drawing *d = dwg(hDwg);
  if (!d)
    return 0;
  // The point is the centre, with half the width and height to each side, and the angle is in
  // degrees. CadAddHatchPath works out the corners from this.
  Entity *e = addAt(d, TypeRect, x, y, z);
  e->width = width;
  e->height = height;
  e->angle = angle;
  return hof(e);
}
void CadRectPutCenter(int h, double x, double y, double z)
{
  putPoint(entOfw(h, TypeRect), 0, x, y, z);
}
void CadRectGetCenter(int h, double *x, double *y, double *z)
{
  getPoint(entOf(h, TypeRect), 0, x, y, z);
}
void CadRectPutWidth(int h, double v)
{
  if (Entity *e = entOfw(h, TypeRect))
    e->width = v;
}
double CadRectGetWidth(int h)
{
  const Entity *e = entOf(h, TypeRect);
  return e ? e->width : 0;
}
void CadRectPutHeight(int h, double v)
{
  if (Entity *e = entOfw(h, TypeRect))
    e->height = v;
}
double CadRectGetHeight(int h)
{
  const Entity *e = entOf(h, TypeRect);
  return e ? e->height : 0;
}
void CadClearVertices()
{
  pendingVertices().clear();
}
void CadAddVertex(double x, double y, double z)
{
  // Vertices beyond the limit are dropped without notice, and the polyline is made from those that
  // fitted.
  if (qsizetype(pendingVertices().size()) < MaxVertices)
    pendingVertices().push_back(Vertex{x, y, z});
}
int CadAddPolyline(int hDwg, int, int closed)
{
  Drawing *d = dwg(hDwg);
  if (!d || pendingVertices().empty())
    return 0;
  Entity *e = d->addEntity(TypePolyline);
  // A copy: the gathered vertices stay, so a second call makes the same outline again unless
  // CadClearVertices comes between.
  e->points = pendingVertices();
  e->closed = closed != 0;
  return hof(e);
}
int CadPlineGetNumVers(int h)
{
  const Entity *e = entOf(h, TypePolyline);
  return e ? int(e->points.size()) : 0;
}
int CadPlineGetVer(int h, int index, double *x, double *y, double *z)
{
  const Entity *e = entOf(h, TypePolyline);
  // A bad index returns 0 and leaves the outputs untouched, whereas the line getters write zeros.
  if (!e || index < 0 || size_t(index) >= e->points.size())
    return 0;
  getPoint(e, size_t(index), x, y, z);
  return 1;
}
void CadPlinePutVer(int h, int index, double x, double y, double z)
{
  Entity *e = entOfw(h, TypePolyline);
  // The index is checked because putPoint would otherwise lengthen the polyline.
  if (e && index >= 0 && size_t(index) < e->points.size())
    putPoint(e, size_t(index), x, y, z);
}
namespace
{
// Widths exist only once one has been set. The first use makes a pair for each point, so setting
// one width on a polyline of 4 points gives 4 pairs with the others at 0. After points were added
// the list is brought to length again. The caller must have checked the index.
std::array<double, 2> &widthOf(Entity &e, size_t index)
{
  if (e.more().widths.size() != e.points.size())
    e.editMore().widths.resize(e.points.size(), {0, 0});
  return e.editMore().widths[index];
}
} // namespace

void CadPlinePutStartW(int h, int index, double w)
{
  Entity *e = entOfw(h, TypePolyline);
  if (e && index >= 0 && size_t(index) < e->points.size())
    widthOf(*e, size_t(index))[0] = w;
}
void CadPlinePutEndW(int h, int index, double w)
{
  Entity *e = entOfw(h, TypePolyline);
  if (e && index >= 0 && size_t(index) < e->points.size())
    widthOf(*e, size_t(index))[1] = w;
}
int CadPlineGetClosed(int h)
{
  const Entity *e = entOf(h, TypePolyline);
  return e && e->closed ? 1 : 0;
}

// --- Texts -------------------------------------------------------------------------------------------
namespace
{
// Accepts single-line and multi-line texts, so the calls below serve both.
Entity *textOf(int h)
{
  Entity *e = ent(h);
  return e && (e->type == TypeText || e->type == TypeMText) ? e : nullptr;
}
} // namespace

int CadAddText(int hDwg, const QString &text, double x, double y, double z)
{
  Drawing *d = dwg(hDwg);
  if (!d)
    return 0;
  const TextStyle *s = d->textStyleById(d->currentTextStyle);
  // Takes height and width factor from the current style, or 2.5 and 1.0 when there is none. The
  // values are copied, so a later change of the style does not alter them.
  return CadAddText2(hDwg, text, x, y, z, 0, s ? s->height : 2.5, s ? s->width : 1.0, 0, 0);
}
int CadAddText2(int hDwg, const QString &text, double x, double y, double z, int alignment, double height,
                double widthFactor, double angle, double oblique)
{
  Drawing *d = dwg(hDwg);
  if (!d)
    return 0;
  Entity *e = addAt(d, TypeText, x, y, z);
  e->text = text;
  // Out-of-range alignments are moved to the nearest end: -1 becomes 0 and 12 becomes 8.
  e->alignment = std::clamp(alignment, 0, 8);
  e->height = height;
  e->editMore().widthFactor = widthFactor;
  e->angle = angle;
  e->editMore().oblique = oblique;
  e->styleId = d->currentTextStyle;
  return hof(e);
}
int CadAddMText(int hDwg, const QString &text, double width, double x, double y, double z, int alignment,
                double angle)
{
  Drawing *d = dwg(hDwg);
  if (!d)
    return 0;
  Entity *e = addAt(d, TypeMText, x, y, z);
  const TextStyle *s = d->textStyleById(d->currentTextStyle);
  e->text = text;
  // This width belongs to the text as a whole and is kept apart from the width factor. The height
  // comes from the current style, as in CadAddText.
  e->width = width;
  e->alignment = std::clamp(alignment, 0, 8);
  e->angle = angle;
  e->height = s ? s->height : 2.5;
  e->styleId = d->currentTextStyle;
  return hof(e);
}
void CadTextPutPoint(int h, double x, double y, double z)
{
  putPoint(textOf(h), 0, x, y, z);
}
void CadTextGetPoint(int h, double *x, double *y, double *z)
{
  getPoint(textOf(h), 0, x, y, z);
}
void CadTextPutHeight(int h, double v)
{
  if (Entity *e = textOf(h))
    e->height = v;
}
double CadTextGetHeight(int h)
{
  const Entity *e = textOf(h);
  return e ? e->height : 0;
}
void CadTextPutAlign(int h, int v)
{
  if (Entity *e = textOf(h))
    e->alignment = std::clamp(v, 0, 8);
}
int CadTextGetAlign(int h)
{
  const Entity *e = textOf(h);
  return e ? e->alignment : 0;
}
void CadTextPutAngle(int h, double v)
{
  if (Entity *e = textOf(h))
    e->angle = v;
}
double CadTextGetAngle(int h)
{
  const Entity *e = textOf(h);
  return e ? e->angle : 0;
}
void CadTextPutStyleID(int h, int id)
{
  // An id the drawing does not know is ignored, so the text keeps a style that can be found.
  if (Entity *e = textOf(h); e && e->drawing->textStyleById(id))
    e->styleId = id;
}
void CadTextPutText(int h, const QString &t)
{
  if (Entity *e = textOf(h))
    e->text = t;
}
void CadTextPutWidth(int h, double v)
{
  if (Entity *e = textOf(h))
    e->editMore().widthFactor = v;
}
int CadTextGetLen(int h)
{
  const Entity *e = textOf(h);
  // Counts QString units, so a character outside the basic Unicode range counts as 2.
  return e ? int(e->text.size()) : 0;
}
QString CadTextGetText(int h)
{
  const Entity *e = textOf(h);
  return e ? e->text : QString();
}

// --- Blocks ------------------------------------------------------------------------------------------
int CadAddBlock(int hDwg, const QString &name, double x, double y, double z)
{
  Drawing *d = dwg(hDwg);
  if (!d || name.isEmpty() || d->blockByName(name))
    return 0;
  Block *b = d->addBlock(name);
  // The base point, which is the point of the block that lands on the insertion point of each
  // insert.
  b->x = x;
  b->y = y;
  b->z = z;
  return hof(b);
}
int CadBlockGetID(int h)
{
  const Block *b = blk(h);
  return b ? b->id : 0;
}
QString CadBlockGetName(int h)
{
  const Block *b = blk(h);
  return b ? b->name : QString();
}
int CadGetBlockByID(int hDwg, int id)
{
  Drawing *d = dwg(hDwg);
  return d ? hof(d->blockById(id)) : 0;
}
int CadGetBlockByName(int hDwg, const QString &name)
{
  Drawing *d = dwg(hDwg);
  return d ? hof(d->blockByName(name)) : 0;
}
int CadGetBlockModel(int hDwg)
{
  Drawing *d = dwg(hDwg);
  return d ? hof(d->model()) : 0;
}
int CadBlockAddEntity(int hBlock, int hEnt)
{
  Block *b = blk(hBlock);
  Entity *e = ent(hEnt);
  if (!b || !e || b->drawing != e->drawing)
    return 0;
  // Keeps blocks from containing themselves. If block B holds an insert of A, an insert of B may
  // not go into A, since following the two would have no end.
  if (e->type == TypeInsert && e->drawing->reaches(e->refBlockId, b->id))
    return 0;
  // The entity is moved, not copied, and leaves the block it was in.
  e->drawing->moveToBlock(e, b);
  return 1;
}
int CadBlockGetFirstEntity(int hBlock)
{
  const Block *b = blk(hBlock);
  return b && !b->entities.empty() ? hof(b->entities.front()) : 0;
}
int CadBlockGetNextEntity(int hBlock, int hEnt)
{
  const Block *b = blk(hBlock);
  if (!b)
    return 0;
  // Searches from the front on each call. The last entity and one that is not in this block both
  // give 0.
  for (size_t i = 0; i + 1 < b->entities.size(); ++i)
    if (int(b->entities[i]->handle) == hEnt)
      return hof(b->entities[i + 1]);
  return 0;
}
void CadBlockClear(int hBlock)
{
  Block *b = blk(hBlock);
  if (!b)
    return;
  // A copy, because erasing takes entities out of the block's own list.
  const std::vector<Entity *> list = b->entities;
  for (Entity *e : list)
    b->drawing->erase(e);
}
void CadDeleteBlock(int hDwg, int hBlock)
{
  Drawing *d = dwg(hDwg);
  Block *b = blk(hBlock);
  // The model block cannot be deleted, nor can a block through another drawing's handle.
  if (!d || !b || b->drawing != d || b->model)
    return;
  CadBlockClear(hBlock);
  // Inserts of a deleted block would point at nothing.
  std::vector<Entity *> inserts;
  // Collected before erasing, since erase changes the map this loop walks.
  for (auto &[id, e] : d->entities)
    if (e->type == TypeInsert && e->refBlockId == b->id)
      inserts.push_back(e.get());
  for (Entity *e : inserts)
    d->erase(e);
  // The list owns the block, so removing the entry destroys it. It comes last because the steps
  // before still read b.
  const auto it =
      std::find_if(d->blocks.begin(), d->blocks.end(), [b](const auto &p) { return p.get() == b; });
  d->blocks.erase(it);
}
int CadAddInsBlock(int hDwg, int blockId, double x, double y, double z, double scale, double angle)
{
  Drawing *d = dwg(hDwg);
  const Block *b = d ? d->blockById(blockId) : nullptr;
  // The model is refused, as it is the drawing itself and not a part to be placed in it.
  if (!b || b->model)
    return 0;
  Entity *e = addAt(d, TypeInsert, x, y, z);
  e->refBlockId = blockId;
  e->scale = scale;
  e->angle = angle;
  return hof(e);
}
int CadInsGetBlockID(int h)
{
  const Entity *e = entOf(h, TypeInsert);
  return e ? e->refBlockId : 0;
}
void CadInsGetPoint(int h, double *x, double *y, double *z)
{
  getPoint(entOf(h, TypeInsert), 0, x, y, z);
}
void CadInsPutPoint(int h, double x, double y, double z)
{
  putPoint(entOfw(h, TypeInsert), 0, x, y, z);
}
double CadInsGetScale(int h)
{
  const Entity *e = entOf(h, TypeInsert);
  return e ? e->scale : 0;
}
void CadInsPutScale(int h, double v)
{
  if (Entity *e = entOfw(h, TypeInsert))
    e->scale = v;
}
double CadInsGetAngle(int h)
{
  const Entity *e = entOf(h, TypeInsert);
  return e ? e->angle : 0;
}
void CadInsPutAngle(int h, double v)
{
  if (Entity *e = entOfw(h, TypeInsert))
    e->angle = v;
}

// --- Dimensions --------------------------------------------------------------------------------------
void CadAddDimPoint(int index, double x, double y, double z)
{
  // Points may be given in any order, and one given twice keeps the last value. Other indexes are
  // ignored.
  if (index >= 0 && index < 3)
    pendingDimPoints()[size_t(index)] = Vertex{x, y, z};
}
int CadAddDim(int hDwg, int kind)
{
  Drawing *d = dwg(hDwg);
  // A refused kind leaves the gathered points in place for another try.
  if (!d || (kind != 1 && kind != 2 && kind != 5))
    return 0;
  Entity *e = d->addEntity(TypeDimension);
  e->dimKind = kind;
  e->points.assign(pendingDimPoints().begin(), pendingDimPoints().end());
  e->styleId = d->currentDimStyle;
  // Cleared so that a point left out of the next dimension is zero and not taken from this one.
  pendingDimPoints() = {};
  return hof(e);
}
void CadDimPutPoint(int h, int index, double x, double y, double z)
{
  if (index >= 0 && index < 3)
    putPoint(entOfw(h, TypeDimension), size_t(index), x, y, z);
}
void CadDimGetPoint(int h, int index, double *x, double *y, double *z)
{
  // A negative index is turned into a null entity and index 0, so the outputs are set to zero.
  getPoint(index >= 0 ? entOf(h, TypeDimension) : nullptr, size_t(std::max(index, 0)), x, y, z);
}
int CadDimGetType(int h)
{
  const Entity *e = entOf(h, TypeDimension);
  return e ? e->dimKind : 0;
}
void CadDimPutStyleID(int h, int id)
{
  if (Entity *e = entOfw(h, TypeDimension); e && e->drawing->dimStyleById(id))
    e->styleId = id;
}
void CadDimPutText(int h, const QString &t)
{
  if (Entity *e = entOfw(h, TypeDimension))
    e->text = t;
}
QString CadDimGetText(int h)
{
  const Entity *e = entOf(h, TypeDimension);
  // Gives the text as worked out for the dimension, which need not be the text stored by
  // CadDimPutText.
  return e ? dimensionText(*e->drawing, *e) : QString();
}

// --- Hatches and images ------------------------------------------------------------------------------
int CadAddHatchPath(int hDwg, int hBoundary)
{
  Drawing *d = dwg(hDwg);
  const Entity *e = ent(hBoundary);
  // The boundary must be of this drawing and have a point. Its shape is copied into the path, so
  // the boundary can be changed or erased afterwards without touching the hatch.
  if (!d || !e || e->drawing != d || e->points.empty())
    return 0;
  std::vector<Vertex> path;
  const Vertex c = e->points[0];
  switch (e->type) {
  case TypePolyline:
    path = e->points;
    break;
  case TypeRect: {
    const double ca = std::cos(qDegreesToRadians(e->angle)), sa = std::sin(qDegreesToRadians(e->angle));
    const double hw = e->width / 2, hh = e->height / 2;
    // The corners in order around the centre, turned by the angle. For centre (10, 5), width 4,
    // height 2 and angle 90, the first corner (-2, -1) lands at (11, 3).
    for (const auto &[px, py] : {std::pair{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}})
      path.push_back(Vertex{c.x + px * ca - py * sa, c.y + px * sa + py * ca, c.z});
    break;
  }
  case TypeCircle:
    // A circle becomes 90 points, one every 4 degrees from 0 to 356. The straight sides stray from
    // the true circle by at most about 0.06 percent of the radius. The first point is not repeated
    // at the end.
    for (int i = 0; i < 90; ++i) {
      const double a = qDegreesToRadians(i * 4.0);
      path.push_back(Vertex{c.x + e->more().radius * std::cos(a), c.y + e->more().radius * std::sin(a), c.z});
    }
    break;
  // Other kinds add no path and return 0.
  default:
    return 0;
  }
  d->pendingPaths.push_back(std::move(path));
  return 1;
}
int CadAddHatch(int hDwg, const QString &patternFile, const QString &patternName, double scale, double angle)
{
  Drawing *d = dwg(hDwg);
  // Needs at least one path from CadAddHatchPath. Several paths gathered before this call go into
  // the same hatch.
  if (!d || d->pendingPaths.empty())
    return 0;
  Entity *e = d->addEntity(TypeHatch);
  e->editMore().paths = std::move(d->pendingPaths);
  // A moved-from vector may hold anything, so it is cleared to be sure the next hatch starts with
  // no paths.
  d->pendingPaths.clear();
  e->scale = scale;
  e->angle = angle;
  e->filled = true;
  // The pattern is kept only when it has a name and its file, if one is given, exists. Otherwise
  // CadHatchGetPattern returns an empty name.
  if (!patternName.isEmpty() && (patternFile.isEmpty() || QFileInfo::exists(patternFile))) {
    e->editMore().patternFile = patternFile;
    e->editMore().patternName = patternName;
  }
  return hof(e);
}
int CadHatchRenew(int h, const QString &patternFile, const QString &patternName, double scale, double angle)
{
  Entity *e = entOf(h, TypeHatch);
  Drawing *d = e ? e->drawing : nullptr;
  // Without newly gathered paths the hatch is left as it was and 0 is returned.
  if (!d || d->pendingPaths.empty())
    return 0;
  d->notify(Change::Changed, e);
  e->editMore().paths = std::move(d->pendingPaths);
  d->pendingPaths.clear();
  e->scale = scale;
  e->angle = angle;
  e->filled = true;
  // The old pattern goes first, so that a missing pattern file does not leave the former pattern
  // on the new outline.
  e->editMore().patternFile.clear();
  e->editMore().patternName.clear();
  if (!patternName.isEmpty() && (patternFile.isEmpty() || QFileInfo::exists(patternFile))) {
    e->editMore().patternFile = patternFile;
    e->editMore().patternName = patternName;
  }
  // The entity is reused, so handles the caller already holds stay valid.
  return h;
}
QString CadHatchGetPattern(int h)
{
  const Entity *e = entOf(h, TypeHatch);
  return e ? e->more().patternName : QString();
}
int CadAddImage(int hDwg, int imageId, double x, double y, double z, double width, double height)
{
  Drawing *d = dwg(hDwg);
  if (!d)
    return 0;
  Entity *e = addAt(d, TypeImage, x, y, z);
  // The entity holds only the picture's number. The draw-image event passes that number to the
  // callback.
  e->imageId = imageId;
  e->width = width;
  e->height = height;
  return hof(e);
}
void CadImagePutPoint(int h, double x, double y, double z)
{
  putPoint(entOfw(h, TypeImage), 0, x, y, z);
}

// --- Recent files, profile and keys ---------------------------------------------------------------
namespace
{
constexpr int MaxRecent = 16;

// Shared by all drawings: the folder for the engine's own files, the recent names with the newest
// first, and the command for each key code.
struct EngineFiles {
  QString dataFolder;
  QStringList recent;
  QHash<int, int> keys;
};
EngineFiles &engineFiles()
{
  static EngineFiles f;
  return f;
}

// The engine's own copy of a file in the data folder, when there is one.
QString preferred(const QString &fileName)
{
  const QString folder = engineFiles().dataFolder;
  if (!folder.isEmpty()) {
    // Only the last part of the name is used: with the folder "/data", "/etc/keys.ini" is looked
    // for as "/data/keys.ini", and the path as given is used when that does not exist.
    const QString own = QDir(folder).filePath(QFileInfo(fileName).fileName());
    if (QFileInfo::exists(own))
      return own;
  }
  return fileName;
}

bool writeLines(const QString &fileName, const QStringList &lines)
{
  // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed write
  // leaves the former file whole.
  QSaveFile f(fileName);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Text))
    return false;
  f.write(lines.join(u'\n').toUtf8());
  f.write("\n");
  return f.commit();
}
} // namespace

void CadSetDataFolder(const QString &folder)
{
  engineFiles().dataFolder = folder;
}

int CadRecentLoad(const QString &fileName)
{
  QFile f(preferred(fileName));
  // A file that cannot be opened leaves the current list as it is.
  if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
    return 0;
  QStringList names;
  for (const QString &line : QString::fromUtf8(f.readAll()).split(u'\n')) {
    const QString name = line.trimmed();
    // Blank lines and repeated names are skipped. The first 16 names are kept, which are the
    // newest, as the file starts with them.
    if (!name.isEmpty() && !names.contains(name) && names.size() < MaxRecent)
      names << name;
  }
  engineFiles().recent = names;
  return 1;
}

void CadRecentAdd(const QString &fileName)
{
  if (fileName.isEmpty())
    return;
  QStringList &recent = engineFiles().recent;
  // Removing the name first moves a file used again to the front instead of listing it twice:
  // adding c to a, b, c gives c, a, b.
  recent.removeAll(fileName);
  recent.prepend(fileName);
  while (recent.size() > MaxRecent)
    recent.removeLast();
  // Without a data folder the list lives only in memory. A failed write is not reported, and the
  // list in memory is right either way.
  if (!engineFiles().dataFolder.isEmpty())
    writeLines(QDir(engineFiles().dataFolder).filePath(QStringLiteral("Recent.txt")), recent);
}

QStringList CadRecentList()
{
  return engineFiles().recent;
}

int CadProfileLoad(const QString &fileName)
{
  const QString path = preferred(fileName);
  if (!QFileInfo::exists(path))
    return 0;
  IniFile ini(path);
  for (const QString &key : ini.keys(u"Params")) {
    bool idOk = false, valueOk = false;
    const int id = key.toInt(&idOk);
    const int value = ini.readString(u"Params", key).toInt(&valueOk);
    // Only entries with a whole number on both sides are taken. Parameters that the file does not
    // mention keep their values.
    if (idOk && valueOk)
      CadSetParam(id, value);
  }
  return 1;
}

int CadProfileSave(const QString &fileName)
{
  QStringList lines{QStringLiteral("[Params]")};
  QList<int> ids = params().keys();
  // A hash has no fixed order, so the numbers are sorted to make equal settings give equal files.
  std::sort(ids.begin(), ids.end());
  for (int id : ids)
    lines << QStringLiteral("%1=%2").arg(id).arg(params().value(id));
  return writeLines(fileName, lines) ? 1 : 0;
}

void CadAccelSetDefault()
{
  QHash<int, int> &keys = engineFiles().keys;
  // Drops the caller's own key choices as well, leaving just the two below.
  keys.clear();
  keys.insert(Qt::Key_Escape, CadCmdCancel);
  keys.insert(Qt::Key_Delete, CadCmdErase);
}

void CadAccelPut(int key, int command)
{
  // Command 0 means "no command", so it removes the key. Storing it would read the same, as
  // CadAccelGetCommand gives 0 for an unknown key.
  if (command)
    engineFiles().keys.insert(key, command);
  else
    engineFiles().keys.remove(key);
}

int CadAccelGetCommand(int key)
{
  return engineFiles().keys.value(key, 0);
}
