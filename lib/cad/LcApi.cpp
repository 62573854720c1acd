/*
 * Offers a flat interface of integer handles over the drawing engine: a call looks its object up
 * again and answers 0, false or an empty text when the handle finds nothing suitable. File and
 * layer calls pass on to the Cad functions, while entities are built here and announced through
 * lcRaiseEvent(). Numeric properties go through one pair, getNumber() and putNumber(), with the
 * typed accessors as conversions around them. Handlers, the pending return code, per-drawing
 * settings and selection positions are process-wide and have no lock, so calls belong on one
 * thread.
 */
#include "LcApi.h"

#include "CadApi.h"
#include "CadEngine.h"

#include <QHash>
#include <QMap>

#include <algorithm>
#include <cmath>
#include <map>

using namespace cad;

namespace
{

// Registers itself on construction, so that a handler given only the handle can read the fields
// back through the property functions.
struct LcEvent : Object {
  LcEvent() : Object(ObjectKind::Event) { registerObject(this); }
  int kind = 0, window = 0, drawing = 0, block = 0, count = 0;
  double x = 0, y = 0;
};

// Kept inside a function so that the table exists at its first use, even when a handler is set
// during static initialisation.
QHash<int, LcEventProc> &procs()
{
  static QHash<int, LcEventProc> p;
  return p;
}

// Per drawing: its text property and line-width mode; per block: where a selection walk stands.
struct DrawingState {
  QString text3031;
  int lineWidths = 0;
};
std::map<std::uint32_t, DrawingState> &drawingStates()
{
  static std::map<std::uint32_t, DrawingState> s;
  return s;
}
std::map<std::uint32_t, size_t> &selectionCursors()
{
  static std::map<std::uint32_t, size_t> s;
  return s;
}

// This and the next lookups give null for a handle of another kind; getNumber() and putNumber()
// rely on that to find out what a handle stands for.
Drawing *dwg(int h)
{
  return drawingByHandle(std::uint32_t(h));
}
Block *blk(int h)
{
  return byHandle<Block>(std::uint32_t(h), ObjectKind::Block);
}
Entity *ent(int h)
{
  return entityByHandle(std::uint32_t(h));
}
Layer *lay(int h)
{
  return byHandle<Layer>(std::uint32_t(h), ObjectKind::Layer);
}
LcEvent *evt(int h)
{
  return byHandle<LcEvent>(std::uint32_t(h), ObjectKind::Event);
}

// 0x00BBGGRR from and to the model's 0xRRGGBB.
std::uint32_t toRgb(int bgr)
{
  // Swaps the outer bytes and keeps the middle one: 0x000000FF, red in the caller's order, becomes
  // 0xFF0000. The top byte is dropped.
  const std::uint32_t v = std::uint32_t(bgr);
  return (v & 0xFF) << 16 | (v & 0xFF00) | (v >> 16 & 0xFF);
}
int toBgr(std::uint32_t rgb)
{
  return int((rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16 & 0xFF));
}

// The browser's alignments as the model's rows and columns.
int alignment(int lc)
{
  // Indexed by the caller's value: 4 gives 3 and 8 gives 8, while 0, 3 and anything outside 0 to 8
  // fall back to 0.
  static const int map[9] = {0, 1, 2, 0, 3, 5, 6, 7, 8};
  return lc >= 0 && lc < 9 ? map[lc] : 0;
}

// Last step of the lcBlockAdd functions, called once the fields are set so that a handler sees
// them filled in. The entity is moved only when the block is not the model. The event names the
// drawing and the block, not the entity.
Entity *added(Block *b, Entity *e)
{
  if (b && !b->model)
    b->drawing->moveToBlock(e, b);
  lcRaiseEvent(LC_EVENT_ENTADDED, int(e->drawing->handle), int(b->handle), 0, 0, 0, 0);
  return e;
}

// Passes a null block on as a null entity, so that callers need a single check for both failures.
Entity *newEntity(Block *b, int type)
{
  return b ? b->drawing->addEntity(type) : nullptr;
}

// Turns a colour text into a palette index, or -1 when it cannot be read. The three names are
// matched without regard to case, "255,0,0" becomes the nearest index, and a plain number must lie
// in 0 to 256, so "257" and "1,2" both give -1.
int colourIndex(const QString &text)
{
  const QString t = text.trimmed();
  if (t.compare(QLatin1String("Foreground"), Qt::CaseInsensitive) == 0)
    return ColourForeground;
  if (t.compare(QLatin1String("ByLayer"), Qt::CaseInsensitive) == 0)
    return ColourByLayer;
  if (t.compare(QLatin1String("ByBlock"), Qt::CaseInsensitive) == 0)
    return ColourByBlock;
  const QStringList parts = t.split(u',');
  if (parts.size() == 3) {
    int c[3];
    for (int i = 0; i < 3; ++i) {
      bool ok = false;
      c[i] = parts[i].trimmed().toInt(&ok);
      if (!ok)
        return -1;
    }
    return nearestColourIndex(c[0], c[1], c[2]);
  }
  bool ok = false;
  const int index = t.toInt(&ok);
  return ok && index >= 0 && index <= 256 ? index : -1;
}

// The answer of the handler now running, set by lcEventReturnCode() and collected by
// lcRaiseEvent().
int returnCode = 0;

// A drawing given to a window in a call that names one.
void bindWindow(int hWindow, int hDrawing)
{
  if (WindowObject *w = windowByHandle(std::uint32_t(hWindow))) {
    w->drawingHandle = std::uint32_t(hDrawing);
    if (w->drawingChanged)
      w->drawingChanged();
  }
}

} // namespace

// One handler is kept per kind: a new one replaces the old, and an empty one removes it.
void lcEventSetProc(int kind, LcEventProc proc, int, int)
{
  if (proc)
    procs().insert(kind, std::move(proc));
  else
    procs().remove(kind);
}

void lcEventReturnCode(int code)
{
  returnCode = code;
}

int lcInitialize()
{
  return 1;
}

// Calls the handler for the kind at once and returns the code it set, or 0 if it set none. Without
// a handler, or with a drawing handle that finds nothing, no event is made and the answer is 0.
int lcRaiseEvent(int kind, int hDrawing, int hBlock, int hWindow, double x, double y, int count)
{
  const auto it = procs().constFind(kind);
  if (it == procs().constEnd() || !dwg(hDrawing))
    return 0;
  // A local object, so its handle serves only while the handler runs and must not be kept.
  LcEvent event;
  event.kind = kind;
  event.drawing = hDrawing;
  event.block = hBlock;
  event.window = hWindow;
  event.x = x;
  event.y = y;
  event.count = count;
  // Saved because a handler may cause another event. If the outer handler has set 5 and the inner
  // one sets 2, the inner call returns 2 and the outer one still ends with 5.
  const int saved = returnCode;
  returnCode = 0;
  // Copied out of the table, because the handler may call lcEventSetProc() and so replace or
  // remove the very function that is running.
  const LcEventProc proc = *it;
  proc(int(event.handle));
  const int code = returnCode;
  returnCode = saved;
  return code;
}

int lcCreateDrawing()
{
  return CadCreate();
}

void lcDeleteDrawing(int hDrawing)
{
  // The settings are keyed by handle outside the drawing, so they have to be dropped here as well.
  drawingStates().erase(std::uint32_t(hDrawing));
  CadDelete(hDrawing);
}

int lcDrwNew(int hDrawing, const QString &name, int hWindow)
{
  Drawing *d = dwg(hDrawing);
  if (!d)
    return 0;
  d->reset();
  d->fileName = name;
  bindWindow(hWindow, hDrawing);
  return 1;
}

int lcDrwLoad(int hDrawing, const QString &fileName, int hWindow)
{
  // The window is bound only after a successful read, unlike in lcDrwNew(), where the reset has no
  // result to wait for.
  const int ok = CadFileOpen(hDrawing, hWindow, fileName);
  if (ok)
    bindWindow(hWindow, hDrawing);
  return ok;
}

int lcDrwLoadMem(int hDrawing, const QByteArray &data, int hWindow)
{
  const int ok = CadFileOpenMem(hDrawing, hWindow, data);
  if (ok)
    bindWindow(hWindow, hDrawing);
  return ok;
}

qsizetype lcDrwSaveMem(int hDrawing, QByteArray *buffer)
{
  return CadFileSaveMem(hDrawing, 0, buffer);
}

int lcDrwGetFirstObject(int hDrawing, int kind)
{
  // Layers are the one kind that can be listed or looked up by name; other kinds answer 0, which a
  // caller's loop takes as the end.
  return kind == LC_OBJ_LAYER ? CadGetFirstLayer(hDrawing) : 0;
}

int lcDrwGetNextObject(int hDrawing, int hPrevious)
{
  return lay(hPrevious) ? CadGetNextLayer(hDrawing, hPrevious) : 0;
}

int lcDrwGetObjectByName(int hDrawing, int kind, const QString &name)
{
  return kind == LC_OBJ_LAYER ? CadGetLayerByName(hDrawing, name) : 0;
}

int lcDrwAddLayer(int hDrawing, const QString &name, const QString &colour, int lineType, int lineWeight)
{
  // An unreadable colour stops the call before any layer is added.
  const int index = colourIndex(colour);
  return index < 0 ? 0 : CadAddLayer(hDrawing, name, index, lineType, lineWeight);
}

int lcDrwGetEntByID(int hDrawing, int id)
{
  return CadGetEntityByID(hDrawing, id);
}

int lcBlockAddCircle(int hBlock, double x, double y, double radius, int filled)
{
  Block *b = blk(hBlock);
  Entity *e = newEntity(b, TypeCircle);
  if (!e)
    return 0;
  e->points.push_back(Vertex{x, y, 0});
  e->editMore().radius = radius;
  e->filled = filled != 0;
  return int(added(b, e)->handle);
}

int lcBlockAddLine(int hBlock, double x1, double y1, double x2, double y2)
{
  Block *b = blk(hBlock);
  Entity *e = newEntity(b, TypeLine);
  if (!e)
    return 0;
  e->points = {Vertex{x1, y1, 0}, Vertex{x2, y2, 0}};
  return int(added(b, e)->handle);
}

// The polyline starts without vertices, so the handler for the added entity sees it empty. The
// points follow through lcPlineAddVer(), which notifies the drawing for each one.
int lcBlockAddPolyline(int hBlock, int, int closed, int filled)
{
  Block *b = blk(hBlock);
  Entity *e = newEntity(b, TypePolyline);
  if (!e)
    return 0;
  e->closed = closed != 0;
  e->filled = filled != 0;
  return int(added(b, e)->handle);
}

int lcPlineAddVer(int hPolyline, int, double x, double y)
{
  Entity *e = ent(hPolyline);
  // A polyline already holding MaxVertices points takes no more, and the caller learns it from the
  // 0.
  if (!e || e->type != TypePolyline || qsizetype(e->points.size()) >= MaxVertices)
    return 0;
  e->points.push_back(Vertex{x, y, 0});
  e->drawing->notify(Change::Changed, e);
  return 1;
}

int lcPlineEnd(int hPolyline)
{
  Entity *e = ent(hPolyline);
  return e && e->type == TypePolyline ? 1 : 0;
}

int lcBlockAddText2(int hBlock, const QString &text, double x, double y, int align, double height,
                    double widthFactor, double angle, double oblique)
{
  Block *b = blk(hBlock);
  Entity *e = newEntity(b, TypeText);
  if (!e)
    return 0;
  e->points.push_back(Vertex{x, y, 0});
  e->text = text;
  e->alignment = alignment(align);
  e->height = height;
  e->editMore().widthFactor = widthFactor;
  e->angle = angle;
  e->editMore().oblique = oblique;
  // The style is fixed at creation from the drawing's current one; a later change of the current
  // style does not alter this id.
  e->styleId = b->drawing->currentTextStyle;
  return int(added(b, e)->handle);
}

int lcBlockUpdate(int hBlock, int, int)
{
  // Does no work on the block; the answer tells only whether the handle is a block.
  return blk(hBlock) ? 1 : 0;
}

int lcEntErase(int hEntity, int erase)
{
  Entity *e = ent(hEntity);
  // A zero erase flag does nothing and answers 0; it does not bring an erased entity back.
  if (!e || !erase)
    return 0;
  e->drawing->erase(e);
  return 1;
}

int lcBlockSelectEnt(int hBlock, int hEntity, int select)
{
  Block *b = blk(hBlock);
  Entity *e = ent(hEntity);
  // The entity must belong to the block named, since the selection walk looks only through that
  // block's own entities.
  if (!b || !e || e->blockId != b->id)
    return 0;
  e->selected = select != 0;
  b->drawing->notify(Change::Changed, e);
  return 1;
}

namespace
{
// Finds the next selected entity at or after from and stores the position behind it. With entities
// 1 and 3 selected, the first call returns 1 and stores 2, the next returns 3 and stores 4, and
// the one after finds none, drops the cursor and returns 0. The cursor is a position, so
// unselecting the entity just returned does not disturb the walk, but reordering the list does.
int selectedFrom(Block *b, size_t from)
{
  for (size_t i = from; i < b->entities.size(); ++i)
    if (b->entities[i]->selected) {
      selectionCursors()[b->handle] = i + 1;
      return int(b->entities[i]->handle);
    }
  selectionCursors().erase(b->handle);
  return 0;
}
} // namespace

int lcBlockGetFirstSel(int hBlock)
{
  Block *b = blk(hBlock);
  return b ? selectedFrom(b, 0) : 0;
}

int lcBlockGetNextSel(int hBlock)
{
  Block *b = blk(hBlock);
  if (!b)
    return 0;
  const auto it = selectionCursors().find(b->handle);
  // No cursor means that no walk was begun or that the last one has ended; both answer 0 rather
  // than starting over.
  return it == selectionCursors().end() ? 0 : selectedFrom(b, it->second);
}

int lcBlockUnselect(int hBlock)
{
  Block *b = blk(hBlock);
  if (!b)
    return 0;
  for (Entity *e : b->entities)
    if (e->selected) {
      e->selected = false;
      b->drawing->notify(Change::Changed, e);
    }
  // Ends a walk in progress, so lcBlockGetNextSel() answers 0 until a new first call.
  selectionCursors().erase(b->handle);
  return 1;
}

// --- Properties ----------------------------------------------------------------------------------------
namespace
{

// Property ids as callers pass them. DrwText and LayName are texts, handled only by lcPropGetStr()
// and lcPropPutStr(); EntId and the event ids can be read but not set.
enum : int {
  DrwText = 3031,
  DrwLayer = 3051,
  DrwLineWidths = 3063,
  LayName = 4002,
  LayShown = 4115,
  EntId = 5001,
  EntValue = 5002,
  EntColour = 5003,
  EntFill = 5012,
  EntWidth = 5023,
  EntMark = 5033,
  EvKind = 12001,
  EvWindow = 12004,
  EvDrawing = 12005,
  EvBlock = 12006,
  EvX = 12021,
  EvY = 12022,
  EvCount = 12023,
};

// The entity's own RGB wins over its index, and an index of ColourByLayer is replaced by the
// layer's colour before the conversion. If the layer is not found, the index is converted as it
// stands.
int entityColourBgr(const Entity &e)
{
  if (e.hasRgb)
    return toBgr(e.rgb);
  int index = e.colour;
  if (index == ColourByLayer)
    if (const Layer *l = e.drawing->layerById(e.layerId))
      index = l->colour;
  return int(CadColorToRGB(index));
}

// Integers and handles share one table, reals another; texts and booleans are read through them.
bool getNumber(int h, int id, double &out)
{
  // The kinds are tried in turn and the first match settles the answer, so an id unknown to that
  // kind gives false without trying the rest.
  if (WindowObject *w = windowByHandle(std::uint32_t(h))) {
    // Worked out from the bound drawing at each read, not taken from the stored properties; it is
    // 0 while the window has no drawing.
    if (id == 323) {
      const Drawing *d = dwg(int(w->drawingHandle));
      const Block *m = d ? d->model() : nullptr;
      out = m ? m->handle : 0;
      return true;
    }
    const auto it = w->properties.find(id);
    if (it == w->properties.end())
      return false;
    out = it->second;
    return true;
  }
  if (Entity *e = ent(h)) {
    switch (id) {
    case EntId:
      out = e->id;
      return true;
    case EntValue:
      out = double(e->userValue);
      return true;
    case EntColour:
      out = entityColourBgr(*e);
      return true;
    case EntFill:
      // Without a fill colour of its own, the entity reports its line colour.
      out = e->hasFillRgb ? toBgr(e->fillRgb) : entityColourBgr(*e);
      return true;
    case EntWidth:
      // A negative weight is reported as 0. Otherwise the weight is scaled by ten: 25 reads as
      // 250, which lcPropGetFloat() turns into 0.25.
      out = e->weight >= 0 ? e->weight * 10 : 0;
      return true;
    case EntMark:
      out = e->marked ? 1 : 0;
      return true;
    }
    return false;
  }
  if (Layer *l = lay(h)) {
    if (id == LayShown) {
      out = l->visible ? 1 : 0;
      return true;
    }
    return false;
  }
  if (Drawing *d = dwg(h)) {
    if (id == DrwLayer) {
      out = CadGetCurLayer(h);
      return true;
    }
    if (id == DrwLineWidths) {
      out = drawingStates()[d->handle].lineWidths;
      return true;
    }
    return false;
  }
  if (LcEvent *ev = evt(h)) {
    switch (id) {
    case EvKind:
      out = ev->kind;
      return true;
    case EvWindow:
      out = ev->window;
      return true;
    case EvDrawing:
      out = ev->drawing;
      return true;
    case EvBlock:
      out = ev->block;
      return true;
    case EvX:
      out = ev->x;
      return true;
    case EvY:
      out = ev->y;
      return true;
    case EvCount:
      out = ev->count;
      return true;
    }
  }
  return false;
}

bool putNumber(int h, int id, double v)
{
  // Infinity and NaN are refused first, because converting them to an integer below would be
  // undefined.
  if (!std::isfinite(v))
    return false;
  if (WindowObject *w = windowByHandle(std::uint32_t(h))) {
    // A window takes any id and stores it before the callback, so the callback already reads the
    // new value.
    w->properties[id] = v;
    if (w->propertyChanged)
      w->propertyChanged(id);
    return true;
  }
  if (Entity *e = ent(h)) {
    e->drawing->notify(Change::Changed, e);
    switch (id) {
    case EntValue:
      e->userValue = (long long)(v);
      return true;
    case EntColour:
      e->rgb = toRgb(int(v));
      // From here on the RGB hides both the colour index and the layer's colour in
      // entityColourBgr().
      e->hasRgb = true;
      return true;
    case EntFill:
      e->fillRgb = toRgb(int(v));
      e->hasFillRgb = true;
      return true;
    case EntWidth:
      // Rounds to the nearest stored step and keeps negatives out: 254 becomes 25, 255 becomes 26
      // and -10 becomes 0.
      e->weight = std::max(0, int(std::lround(v / 10)));
      return true;
    case EntMark:
      e->marked = v != 0;
      return true;
    }
    return false;
  }
  if (Layer *l = lay(h)) {
    if (id == LayShown) {
      l->visible = v != 0;
      l->drawing->notify(Change::Tables);
      return true;
    }
    return false;
  }
  if (Drawing *d = dwg(h)) {
    if (id == DrwLayer) {
      Layer *l = lay(int(v));
      // The value is a layer handle and must belong to this same drawing, because only the layer's
      // id is kept and an id from another drawing would point elsewhere.
      if (!l || l->drawing != d)
        return false;
      d->currentLayer = l->id;
      d->notify(Change::Tables);
      return true;
    }
    if (id == DrwLineWidths && v >= 0 && v <= 2) {
      drawingStates()[d->handle].lineWidths = int(v);
      return true;
    }
  }
  return false;
}

} // namespace

int lcPropGetInt(int h, int id)
{
  double v = 0;
  // The fraction is cut off, so an event coordinate of 12.7 reads as 12; lcPropGetFloat() keeps
  // it.
  return getNumber(h, id, v) ? int(v) : 0;
}
bool lcPropGetBool(int h, int id)
{
  return lcPropGetInt(h, id) != 0;
}
int lcPropGetHandle(int h, int id)
{
  return lcPropGetInt(h, id);
}
double lcPropGetFloat(int h, int id)
{
  double v = 0;
  if (!getNumber(h, id, v))
    return 0;
  // Widths in floating point are millimetres.
  return ent(h) && id == EntWidth ? v / 1000 : v;
}
QString lcPropGetStr(int h, int id)
{
  if (Layer *l = lay(h); l && id == LayName)
    return l->name;
  if (Drawing *d = dwg(h); d && id == DrwText)
    return drawingStates()[d->handle].text3031;
  double v = 0;
  // Seventeen significant digits let a double survive the trip through text. Widths stay in the
  // integer scale here, so 0.25 mm reads as "250".
  return getNumber(h, id, v) ? QString::number(v, 'g', 17) : QString();
}
int lcPropPutInt(int h, int id, int value)
{
  return putNumber(h, id, value) ? 1 : 0;
}
int lcPropPutBool(int h, int id, bool value)
{
  return putNumber(h, id, value ? 1 : 0) ? 1 : 0;
}
int lcPropPutHandle(int h, int id, int value)
{
  return putNumber(h, id, value) ? 1 : 0;
}
int lcPropPutFloat(int h, int id, double value)
{
  // The reverse of lcPropGetFloat(): 0.25 mm goes in as 250 and is stored as a weight of 25.
  return putNumber(h, id, ent(h) && id == EntWidth ? value * 1000 : value) ? 1 : 0;
}
int lcPropPutStr(int h, int id, const QString &value)
{
  if (Layer *l = lay(h); l && id == LayName) {
    CadLayerPutName(h, value);
    // Success is judged by reading the name back, so a rename that did not take effect answers 0.
    return l->name == value ? 1 : 0;
  }
  if (Drawing *d = dwg(h); d && id == DrwText) {
    drawingStates()[d->handle].text3031 = value;
    return 1;
  }
  bool ok = false;
  // Any other property needs a text that is wholly a number, with a point as the decimal sign;
  // otherwise nothing is changed.
  const double v = value.toDouble(&ok);
  return ok && putNumber(h, id, v) ? 1 : 0;
}
