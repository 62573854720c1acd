#include "CadEdit.h"

#include "CadEngine.h"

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
  to.widths = from.widths;
  to.closed = from.closed;
  to.filled = from.filled;
  to.fillRgb = from.fillRgb;
  to.hasFillRgb = from.hasFillRgb;
  to.border = from.border;
  to.borderColour = from.borderColour;
  to.radius = from.radius;
  to.startAngle = from.startAngle;
  to.endAngle = from.endAngle;
  to.width = from.width;
  to.height = from.height;
  to.angle = from.angle;
  to.scale = from.scale;
  to.widthFactor = from.widthFactor;
  to.oblique = from.oblique;
  to.alignment = from.alignment;
  to.styleId = from.styleId;
  to.refBlockId = from.refBlockId;
  to.dimKind = from.dimKind;
  to.imageId = from.imageId;
  to.text = from.text;
  to.patternFile = from.patternFile;
  to.patternName = from.patternName;
  to.paths = from.paths;
}

void translateEntity(Entity &e, double dx, double dy)
{
  // A ray's second point is its direction, which a move keeps.
  const size_t moved = e.type == TypeRay ? std::min<size_t>(1, e.points.size()) : e.points.size();
  for (size_t i = 0; i < moved; ++i) {
    e.points[i].x += dx;
    e.points[i].y += dy;
  }
  for (auto &path : e.paths)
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

int moveSelected(Drawing &d, double dx, double dy)
{
  const std::vector<Entity *> chosen = selectedEntities(d);
  if (chosen.empty())
    return 0;
  UndoStep step;
  for (Entity *e : chosen) {
    // The moved entity takes the place and ID of the one it replaces, so that undo can give the
    // original back as it was.
    auto moved = std::make_unique<Entity>();
    copyContent(*e, *moved);
    moved->id = e->id;
    moved->selected = true;
    translateEntity(*moved, dx, dy);
    UndoStep::Slot old;
    old.held = d.detach(e, &old.blockId, &old.index);
    if (!old.held)
      continue;
    old.held->selected = false;
    registerObject(moved.get());
    Entity *raw = moved.get();
    d.attach(std::move(moved), old.blockId, old.index);
    step.added.push_back(UndoStep::Slot{nullptr, raw, old.blockId, old.index});
    step.removed.push_back(std::move(old));
  }
  std::reverse(step.removed.begin(), step.removed.end());
  const int count = int(step.added.size());
  if (count) {
    d.undo.push_back(std::move(step));
    d.redo.clear();
  }
  return count;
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

} // namespace cad
