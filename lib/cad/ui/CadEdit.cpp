#include "CadEdit.h"

#include "CadEngine.h"

#include <algorithm>
#include <map>

namespace cad
{

void copyContent(const Entity &from, Entity &to)
{
  to.type = from.type;
  to.layerId = from.layerId;
  to.colour = from.colour;
  to.rgb = from.rgb;
  to.hasRgb = from.hasRgb;
  to.weight = from.weight;
  to.userValue = from.userValue;
  to.marked = from.marked;
  to.points = from.points;
  to.closed = from.closed;
  to.filled = from.filled;
  to.fillRgb = from.fillRgb;
  to.hasFillRgb = from.hasFillRgb;
  to.border = from.border;
  to.borderColour = from.borderColour;
  to.width = from.width;
  to.height = from.height;
  to.angle = from.angle;
  to.scale = from.scale;
  to.alignment = from.alignment;
  to.styleId = from.styleId;
  to.refBlockId = from.refBlockId;
  to.dimKind = from.dimKind;
  to.imageId = from.imageId;
  to.text = from.text;
  to.copyMoreFrom(from);
  to.tag = from.tag;
  to.prompt = from.prompt;
  to.attributes = from.attributes;
}

void translateEntity(Entity &e, double dx, double dy)
{
  // A ray's second point is its direction, which a move keeps.
  const size_t moved = e.type == TypeRay ? std::min<size_t>(1, e.points.size()) : e.points.size();
  for (size_t i = 0; i < moved; ++i) {
    e.points[i].x += dx;
    e.points[i].y += dy;
  }
  if (e.hasMore())
    for (auto &path : e.editMore().paths)
      for (Vertex &v : path) {
        v.x += dx;
        v.y += dy;
      }
}

std::vector<Entity *> selectedEntities(const Drawing &d)
{
  std::vector<Entity *> out;
  if (const Block *m = d.model())
    for (Entity *e : m->entities)
      if (e->selected)
        out.push_back(e);
  return out;
}

namespace
{

void pushStep(Drawing &d, UndoStep step)
{
  d.undo.push_back(std::move(step));
  d.redo.clear();
}

// A detached copy of an entity's content with its ID, not yet in the drawing.
std::unique_ptr<Entity> twin(const Entity &e, int id)
{
  auto made = std::make_unique<Entity>();
  copyContent(e, *made);
  made->id = id;
  made->selected = e.selected;
  return made;
}

} // namespace

int recordingStart(const Drawing &d)
{
  return d.nextId();
}

bool commitAdded(Drawing &d, int firstId)
{
  UndoStep step;
  for (auto it = d.entities.lower_bound(firstId); it != d.entities.end(); ++it)
    step.added.push_back(UndoStep::Slot{nullptr, it->second.get(), it->second->blockId, 0});
  if (step.added.empty())
    return false;
  pushStep(d, std::move(step));
  return true;
}

void discardAdded(Drawing &d, int firstId)
{
  std::vector<Entity *> made;
  for (auto it = d.entities.lower_bound(firstId); it != d.entities.end(); ++it)
    made.push_back(it->second.get());
  for (Entity *e : made)
    d.detach(e);
}

int changeEntities(Drawing &d, const std::vector<Entity *> &chosen,
                   const std::function<bool(Entity &)> &change)
{
  UndoStep step;
  for (Entity *e : chosen) {
    // The changed entity takes the place and ID of the one it replaces, so that undo can give the
    // original back as it was.
    std::unique_ptr<Entity> changed = twin(*e, e->id);
    if (!change(*changed))
      continue;
    UndoStep::Slot old;
    old.held = d.detach(e, &old.blockId, &old.index);
    if (!old.held)
      continue;
    old.held->selected = false;
    registerObject(changed.get());
    Entity *raw = changed.get();
    d.attach(std::move(changed), old.blockId, old.index);
    step.added.push_back(UndoStep::Slot{nullptr, raw, old.blockId, old.index});
    step.removed.push_back(std::move(old));
  }
  // Each entity was replaced where it stood, so every index is one of the whole block. Undo takes the
  // changed ones out from the last and puts the originals back from the first: both sides must then
  // run in the blocks' order, whatever order the entities were given in.
  const auto byPlace = [](const UndoStep::Slot &a, const UndoStep::Slot &b) {
    return a.blockId != b.blockId ? a.blockId < b.blockId : a.index < b.index;
  };
  std::sort(step.added.begin(), step.added.end(), byPlace);
  std::sort(step.removed.begin(), step.removed.end(), byPlace);
  const int count = int(step.added.size());
  if (count)
    pushStep(d, std::move(step));
  return count;
}

bool changeInPlace(Drawing &d, Entity &e, const std::function<bool(Entity &)> &change)
{
  const Block *b = d.blockById(e.blockId);
  if (!b || d.entityById(e.id) != &e)
    return false;
  std::unique_ptr<Entity> before = twin(e, e.id);
  if (!change(e))
    return false;
  before->selected = false;
  // Held by the step, the copy has a handle of its own that answers only once undo puts it back.
  registerObject(before.get());
  unregisterObject(before.get());
  const size_t index = size_t(std::find(b->entities.begin(), b->entities.end(), &e) - b->entities.begin());
  UndoStep step;
  step.removed.push_back(UndoStep::Slot{std::move(before), nullptr, e.blockId, index});
  step.added.push_back(UndoStep::Slot{nullptr, &e, e.blockId, index});
  pushStep(d, std::move(step));
  d.notify(Change::Changed, &e);
  return true;
}

void replaceEntities(Drawing &d, const std::vector<Entity *> &old,
                     std::vector<std::unique_ptr<Entity>> pieces)
{
  if (old.empty())
    return;
  UndoStep step;
  const int id = old.front()->id;
  for (Entity *e : old) {
    UndoStep::Slot slot;
    slot.held = d.detach(e, &slot.blockId, &slot.index);
    if (!slot.held)
      continue;
    slot.held->selected = false;
    step.removed.push_back(std::move(slot));
  }
  if (step.removed.empty())
    return;
  const int blockId = step.removed.front().blockId;
  const size_t index = step.removed.front().index;
  for (size_t i = 0; i < pieces.size(); ++i) {
    Entity *raw = pieces[i].get();
    raw->id = i == 0 ? id : d.takeId();
    raw->selected = false;
    registerObject(raw);
    d.attach(std::move(pieces[i]), blockId, index + i);
    step.added.push_back(UndoStep::Slot{nullptr, raw, blockId, index + i});
  }
  // Put back in the reverse order, so that each index is where it was.
  std::reverse(step.removed.begin(), step.removed.end());
  pushStep(d, std::move(step));
}

int moveSelected(Drawing &d, double dx, double dy)
{
  return changeEntities(d, selectedEntities(d), [dx, dy](Entity &e) {
    e.selected = true;
    translateEntity(e, dx, dy);
    return true;
  });
}

int copySelected(Drawing &d, double dx, double dy)
{
  const std::vector<Entity *> chosen = selectedEntities(d);
  UndoStep step;
  for (Entity *e : chosen) {
    Entity *copy = d.addEntity(e->type);
    copyContent(*e, *copy);
    translateEntity(*copy, dx, dy);
    d.notify(Change::Changed, copy);
    step.added.push_back(UndoStep::Slot{nullptr, copy, copy->blockId, 0});
  }
  const int count = int(step.added.size());
  if (count) {
    d.undo.push_back(std::move(step));
    d.redo.clear();
  }
  return count;
}

namespace
{

// Table objects are matched by name between drawings; a missing one is made like the original.
Layer *layerLike(Drawing &into, const Drawing &from, int layerId)
{
  const Layer *l = from.layerById(layerId);
  if (!l)
    return into.layerById(into.currentLayer);
  if (Layer *same = into.layerByName(l->name))
    return same;
  Layer *made = into.addLayer(l->name);
  made->colour = l->colour;
  made->weight = l->weight;
  made->sortLevel = l->sortLevel;
  return made;
}

int styleLike(Drawing &into, const Drawing &from, const Entity &e)
{
  if (e.type == TypeDimension) {
    const DimStyle *s = from.dimStyleById(e.styleId);
    const DimStyle *same = s ? into.dimStyleByName(s->name) : nullptr;
    return same ? same->id : into.currentDimStyle;
  }
  const TextStyle *s = from.textStyleById(e.styleId);
  const TextStyle *same = s ? into.textStyleByName(s->name) : nullptr;
  return same ? same->id : into.currentTextStyle;
}

Block *blockLike(Drawing &into, const Drawing &from, int blockId, int depth);

// Copies an entity of one drawing into a block of another, tables matched by name.
Entity *copyInto(Drawing &into, Block *target, const Drawing &from, const Entity &e, int depth)
{
  Block *ref = nullptr;
  if (e.type == TypeInsert) {
    ref = blockLike(into, from, e.refBlockId, depth + 1);
    if (!ref)
      return nullptr;
  }
  Entity *copy = into.addEntity(e.type);
  copyContent(e, *copy);
  copy->layerId = layerLike(into, from, e.layerId)->id;
  copy->styleId = styleLike(into, from, e);
  if (ref)
    copy->refBlockId = ref->id;
  if (target && !target->model)
    into.moveToBlock(copy, target);
  else
    into.notify(Change::Changed, copy);
  return copy;
}

Block *blockLike(Drawing &into, const Drawing &from, int blockId, int depth)
{
  const Block *b = from.blockById(blockId);
  if (!b || b->model || depth > 32)
    return nullptr;
  if (Block *same = into.blockByName(b->name))
    return same;
  Block *made = into.addBlock(b->name);
  made->x = b->x;
  made->y = b->y;
  made->z = b->z;
  for (const Entity *e : b->entities)
    copyInto(into, made, from, *e, depth);
  return made;
}

} // namespace

QByteArray clipboardBytes(const Drawing &d)
{
  const std::vector<Entity *> chosen = selectedEntities(d);
  if (chosen.empty())
    return {};
  Drawing clip;
  for (const Entity *e : chosen)
    copyInto(clip, clip.model(), d, *e, 0);
  return saveVec(clip);
}

int pasteBytes(Drawing &d, const QByteArray &bytes)
{
  Drawing clip;
  QString error;
  if (!loadVec(bytes, clip, error))
    return -1;
  UndoStep step;
  if (const Block *m = clip.model())
    for (const Entity *e : m->entities)
      if (Entity *copy = copyInto(d, d.model(), clip, *e, 0))
        step.added.push_back(UndoStep::Slot{nullptr, copy, copy->blockId, 0});
  const int count = int(step.added.size());
  if (count) {
    d.undo.push_back(std::move(step));
    d.redo.clear();
  }
  return count;
}

int importShapeFile(Drawing &d, const QString &fileName, QString &error)
{
  // Read into a drawing of its own, then added as a paste is: layers by name, one undo step.
  Drawing read;
  if (!importExchange(fileName, read, error))
    return -1;
  return pasteBytes(d, saveVec(read));
}

} // namespace cad
