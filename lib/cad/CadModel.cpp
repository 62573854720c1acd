/*
 * Keeps a drawing's tables, blocks and entities, finds them by ID, name or handle, and works out
 * extents, expanded counts and dimension geometry from them. A Drawing owns its objects through
 * unique_ptr, while a Block lists raw pointers to entities held in the EntityTable, so an entity
 * has to leave both together and entities are cleared before blocks. Handles come from one
 * registry shared by all drawings, IDs from the drawing itself. detach and attach, with their
 * batch forms, take entities out and put them back under the same ID and handle. The walks over
 * nested blocks use explicit stacks and remember the blocks they met, so looping inserts still
 * end.
 */
#include "CadModel.h"

#include <QtMath>

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <unordered_set>

namespace cad
{

namespace
{

// Handles are given in rising order, so the table is pages of consecutive handles: a handle costs a
// pointer while its page lives, and a page goes once every handle on it is gone.
class Registry
{
public:
  // The handle given out last; registerObject counts on from here, so a freed handle is not reused
  // until the counter has wrapped.
  std::uint32_t last = 0;

  // The high bits pick the page and the low 12 the entry: handle 5000 is page 1, entry 904. A
  // handle on a page that was never made or has gone gives null.
  Object *find(std::uint32_t handle) const
  {
    const size_t p = handle >> PageBits;
    if (p >= m_pages.size() || !m_pages[p])
      return nullptr;
    return m_pages[p]->entries[handle & PageMask];
  }
  // False when the handle is taken.
  bool insert(std::uint32_t handle, Object *object)
  {
    const size_t p = handle >> PageBits;
    if (p >= m_pages.size())
      m_pages.resize(p + 1);
    if (!m_pages[p])
      m_pages[p] = std::make_unique<Page>();
    Object *&slot = m_pages[p]->entries[handle & PageMask];
    // A taken slot keeps its object and the count stays as it was. A page made just above is
    // empty, so this return cannot leave an unused page behind.
    if (slot)
      return false;
    slot = object;
    ++m_pages[p]->used;
    return true;
  }
  // Takes the object as well as the handle, and does nothing when the slot holds something else.
  // An entity that detach has already unregistered can therefore be destroyed later without harm
  // to the registry.
  void erase(std::uint32_t handle, const Object *object)
  {
    const size_t p = handle >> PageBits;
    if (p >= m_pages.size() || !m_pages[p])
      return;
    Object *&slot = m_pages[p]->entries[handle & PageMask];
    if (slot != object)
      return;
    slot = nullptr;
    // The count has to match the filled entries exactly: the page is freed at zero, and slot
    // refers into it, so slot must not be used after this.
    if (--m_pages[p]->used == 0)
      m_pages[p].reset();
  }

private:
  static constexpr unsigned PageBits = 12;
  static constexpr std::uint32_t PageMask = (1u << PageBits) - 1;
  struct Page {
    std::array<Object *, size_t(1) << PageBits> entries{};
    size_t used = 0;
  };
  // Indexed by page number; a null entry is a page with no live handle. The vector itself does not
  // shrink.
  std::vector<std::unique_ptr<Page>> m_pages;
};

// Counts over places 0 to n-1: how many are set before a place, and where the k-th set one stands,
// each in log n.
class PlaceCounts
{
public:
  // A binary indexed tree, counted from 1: entry i holds the sum of the last (i & -i) places up to
  // place i-1. Entry 6, for instance, covers places 4 and 5. Entry 0 stays unused.
  PlaceCounts(size_t n, bool allSet) : m_tree(n + 1, 0)
  {
    if (!allSet)
      return;
    for (size_t i = 1; i <= n; ++i) {
      m_tree[i] += 1;
      // Each entry passes its finished sum to the next one that covers it, so filling takes n
      // steps instead of n calls of add. With n = 4 the entries become 1, 2, 1, 4.
      if (const size_t up = i + (i & (~i + 1)); up <= n)
        m_tree[up] += m_tree[i];
    }
  }
  void add(size_t place, long long by)
  {
    // Adding the lowest set bit climbs through the entries that cover this place: place 4 changes
    // entries 5, 6 and 8, as far as the tree goes.
    for (size_t i = place + 1; i < m_tree.size(); i += i & (~i + 1))
      m_tree[i] += by;
  }
  long long before(size_t place) const
  {
    long long sum = 0;
    // Removing the lowest set bit jumps to the range just before: before(3) adds entry 3 (place 2)
    // and entry 2 (places 0 and 1). A place past the end counts as the end.
    for (size_t i = std::min(place, m_tree.size() - 1); i > 0; i -= i & (~i + 1))
      sum += m_tree[i];
    return sum;
  }
  // The place of the set one with k set ones before it.
  size_t kth(long long k) const
  {
    size_t pos = 0, step = 1;
    while (step * 2 < m_tree.size())
      step *= 2;
    // Halving steps find the longest run from the front that holds at most k set places. With
    // places 0, 2 and 3 of four set, kth(1) skips the first two places, which hold one, and stops
    // at place 2. When no more than k are set, the result is n.
    for (; step; step /= 2)
      if (pos + step < m_tree.size() && m_tree[pos + step] <= k) {
        pos += step;
        k -= m_tree[pos];
      }
    return pos;
  }

private:
  std::vector<long long> m_tree;
};

Registry &registry()
{
  static Registry r;
  return r;
}

// Entries 0 to 9 are fixed, 10 to 249 are computed from hue, value and saturation, and 250 to 255
// are greys.
std::array<std::array<int, 3>, 256> buildPalette()
{
  std::array<std::array<int, 3>, 256> p{};
  const std::array<std::array<int, 3>, 10> fixed{{{0, 0, 0},
                                                  {255, 0, 0},
                                                  {255, 255, 0},
                                                  {0, 255, 0},
                                                  {0, 255, 255},
                                                  {0, 0, 255},
                                                  {255, 0, 255},
                                                  {255, 255, 255},
                                                  {128, 128, 128},
                                                  {192, 192, 192}}};
  for (int i = 0; i < 10; ++i)
    p[i] = fixed[i];
  // Ten shades per hue step of 15 degrees: five values, each full and half saturated.
  const int values[5] = {255, 165, 127, 76, 38};
  for (int i = 10; i < 250; ++i) {
    // The tens give the hue and the last digit the shade. For 31 the hue is 30 degrees, the value
    // 255 and the colour pale, so the channels 1, 0.5 and 0 become 255, 191 and 127.
    const double hue = (i / 10 - 1) * 15.0;
    const int value = values[(i % 10) / 2];
    const bool pale = i % 2 == 1;
    const double h = hue / 60.0;
    const int sector = int(h) % 6;
    const double f = h - std::floor(h);
    double r = 0, g = 0, b = 0;
    switch (sector) {
    case 0:
      r = 1, g = f, b = 0;
      break;
    case 1:
      r = 1 - f, g = 1, b = 0;
      break;
    case 2:
      r = 0, g = 1, b = f;
      break;
    case 3:
      r = 0, g = 1 - f, b = 1;
      break;
    case 4:
      r = f, g = 0, b = 1;
      break;
    default:
      r = 1, g = 0, b = 1 - f;
      break;
    }
    // A pale shade moves each channel halfway to full, so its lowest channel is half the value
    // instead of zero. Fractions are cut off, not rounded.
    auto channel = [&](double c) { return int(std::floor(value * (pale ? 0.5 + 0.5 * c : c))); };
    p[i] = {channel(r), channel(g), channel(b)};
  }
  const int greys[6] = {51, 80, 105, 130, 190, 255};
  for (int i = 0; i < 6; ++i)
    p[250 + i] = {greys[i], greys[i], greys[i]};
  return p;
}

// Built on the first call and shared from then on.
const std::array<std::array<int, 3>, 256> &palette()
{
  static const auto p = buildPalette();
  return p;
}

// An index over one table: position by ID and by folded name. It is rebuilt when the table's size
// or its last object changed (tables grow and shrink at their ends), and a name found there is
// checked against the object, since names change in place.
struct TableIndex {
  std::unordered_map<int, size_t> ids;
  std::unordered_map<QString, size_t> names;
  // This value means never built; follow then goes to rebuild, since no list has that size.
  size_t size = size_t(-1);
  std::uint32_t lastHandle = 0;

  // Has to run before the maps are read. An unchanged size and last handle count as an unchanged
  // table, so a change in the middle can slip by; findById and findByName check what they find for
  // that reason.
  template <class T> void follow(const std::vector<std::unique_ptr<T>> &list)
  {
    if (size == list.size() && (list.empty() || list.back()->handle == lastHandle))
      return;
    // Objects added at the end since (the common case, one at a time) join the index as they are.
    if (size != size_t(-1) && size > 0 && size < list.size() && list[size - 1]->handle == lastHandle) {
      for (size_t i = size; i < list.size(); ++i) {
        // emplace leaves an existing key alone, so an object added later with the same ID or
        // folded name does not hide the earlier one, just as in rebuild.
        ids.emplace(list[i]->id, i);
        names.emplace(list[i]->name.toCaseFolded(), i);
      }
      size = list.size();
      lastHandle = list.back()->handle;
      return;
    }
    rebuild(list);
  }
  template <class T> void rebuild(const std::vector<std::unique_ptr<T>> &list)
  {
    ids.clear();
    names.clear();
    ids.reserve(list.size());
    names.reserve(list.size());
    // The first of equal keys wins, as a walk from the front would find it.
    for (size_t i = 0; i < list.size(); ++i) {
      ids.emplace(list[i]->id, i);
      names.emplace(list[i]->name.toCaseFolded(), i);
    }
    size = list.size();
    lastHandle = list.empty() ? 0 : list.back()->handle;
  }
};

// A miss in the index is taken as final, without a walk over the table. A hit is compared with the
// object itself, and a stale position leads to one rebuild and a second try.
template <class T> T *findById(TableIndex &index, const std::vector<std::unique_ptr<T>> &list, int id)
{
  index.follow(list);
  const auto it = index.ids.find(id);
  if (it == index.ids.end())
    return nullptr;
  if (it->second < list.size() && list[it->second]->id == id)
    return list[it->second].get();
  index.rebuild(list);
  const auto again = index.ids.find(id);
  return again == index.ids.end() ? nullptr : list[again->second].get();
}

// Ignores case. Unlike findById, a miss here costs a walk over the whole table, so asking often
// for names that do not exist is slow in a large one.
template <class T> T *findByName(TableIndex &index, const std::vector<std::unique_ptr<T>> &list, const QString &name)
{
  index.follow(list);
  const auto it = index.names.find(name.toCaseFolded());
  if (it != index.names.end() && it->second < list.size() &&
      list[it->second]->name.compare(name, Qt::CaseInsensitive) == 0)
    return list[it->second].get();
  // Not indexed under that name: a rename may have given it since, so the table is walked.
  for (const auto &o : list)
    if (o->name.compare(name, Qt::CaseInsensitive) == 0) {
      // Rebuilt so that the next search for the new name is found in the index and needs no walk.
      index.rebuild(list);
      return o.get();
    }
  return nullptr;
}

} // namespace

// One index per table, held behind a pointer so that the const lookup methods can bring it up to
// date.
struct Drawing::Lookups {
  TableIndex layers, textStyles, dimStyles, lineTypes, blocks;
};

// Anything outside 1 to 255, 0 included, gives the white of entry 7.
std::array<int, 3> paletteRgb(int index)
{
  if (index < 1 || index > 255)
    return palette()[7];
  return palette()[index];
}

// Compares squared distances in RGB. Only a strictly smaller one replaces the best, so of equal
// colours the lowest index wins: white gives 7, not 255, and pure red gives 1, not 10. Entry 0 is
// left out because paletteRgb does not give its colour back.
int nearestColourIndex(int red, int green, int blue)
{
  int best = 1;
  long long bestDistance = std::numeric_limits<long long>::max();
  for (int i = 1; i < 256; ++i) {
    const auto &c = palette()[i];
    const long long dr = c[0] - red, dg = c[1] - green, db = c[2] - blue;
    const long long d = dr * dr + dg * dg + db * db;
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return best;
}

Object::~Object()
{
  // Handle 0 means the object was never registered.
  if (handle)
    unregisterObject(this);
}

WindowObject::~WindowObject() = default;

// Every call hands out the same default-built object; it is const so that no caller can change it
// for the others.
const Entity::More &Entity::noMore()
{
  static const More none;
  return none;
}

// Counts up to the next free handle. After the counter wraps it skips 0, which stands for no
// object, and handles still held by living objects.
std::uint32_t registerObject(Object *object)
{
  Registry &r = registry();
  do {
    ++r.last;
  } while (r.last == 0 || !r.insert(r.last, object));
  object->handle = r.last;
  return r.last;
}

// The object keeps its handle value, which lets attach and attachAll register it again under the
// same one.
void unregisterObject(Object *object)
{
  registry().erase(object->handle, object);
}

Object *objectByHandle(std::uint32_t handle)
{
  if (!handle)
    return nullptr;
  return registry().find(handle);
}

EntityTable::~EntityTable() = default;

void EntityTable::clear()
{
  m_slots.clear();
  m_sorted = 0;
  m_live = 0;
}

// Gives the first slot whose ID is not below the one asked for, which may be an emptied slot or
// one past the end. Settling can move slots, so a slot pointer taken before new IDs were added may
// no longer hold.
EntityTable::Slot *EntityTable::place(int id)
{
  settle();
  return std::lower_bound(m_slots.data(), m_slots.data() + m_slots.size(), id,
                          [](const Slot &s, int key) { return s.first < key; });
}

// Slots up to m_sorted are in ID order and the rest wait in the order given. After this all are in
// order and each ID has one slot: 2, 5, 9 with 7, 3 waiting becomes 2, 3, 5, 7, 9.
void EntityTable::settle()
{
  if (m_sorted == m_slots.size())
    return;
  const auto key = [](const Slot &a, const Slot &b) { return a.first < b.first; };
  const auto tail = m_slots.begin() + qsizetype(m_sorted);
  // Both this sort and the merge keep equal IDs in the order they came; the loop below needs that
  // to keep the first one given.
  std::stable_sort(tail, m_slots.end(), key);
  std::inplace_merge(m_slots.begin(), tail, m_slots.end(), key);
  // Of one ID given twice while waiting, the first given stays, as it would have had it joined at once.
  size_t kept = 0;
  for (size_t i = 0; i < m_slots.size(); ++i) {
    if (kept > 0 && m_slots[kept - 1].first == m_slots[i].first) {
      // The dropped slot had been counted when it was added. Its entity is destroyed when the slot
      // is overwritten or cut off by the resize.
      if (m_slots[i].second)
        --m_live;
      continue;
    }
    if (kept != i)
      m_slots[kept] = std::move(m_slots[i]);
    ++kept;
  }
  m_slots.resize(kept);
  m_sorted = kept;
}

// With 10000 live entities, 14096 empty slots are still kept and one more makes them go. Keeping
// some lets an ID taken out return to its own slot without a new sort.
void EntityTable::squeeze()
{
  // The places of taken-out IDs go once they outnumber the entities, so that they cost a fraction of
  // what the entities do.
  if (m_slots.size() - m_live <= m_live + 4096 || m_sorted != m_slots.size())
    return;
  m_slots.erase(std::remove_if(m_slots.begin(), m_slots.end(), [](const Slot &s) { return !s.second; }),
                m_slots.end());
  // Right only because a table with waiting slots was turned away above; otherwise unsorted slots
  // would now count as sorted.
  m_sorted = m_slots.size();
}

// IDs that rise, the usual case, are appended and leave the table sorted. False means a sorted
// slot already holds a live entity of that ID; the one passed in is then destroyed on return. The
// iterator points into the vector, so a later emplace may make it invalid.
std::pair<EntityTable::iterator, bool> EntityTable::emplace(int id, std::unique_ptr<Entity> entity)
{
  if (m_sorted == m_slots.size() && (m_slots.empty() || m_slots.back().first < id)) {
    squeeze();
    m_slots.push_back(Slot{id, std::move(entity)});
    ++m_sorted;
    ++m_live;
    return {make(&m_slots.back()), true};
  }
  // An ID taken out before comes back to its place; another waits at the end until the next read,
  // so that many put back at once are sorted once.
  Slot *sortedEnd = m_slots.data() + m_sorted;
  Slot *at =
      std::lower_bound(m_slots.data(), sortedEnd, id, [](const Slot &s, int key) { return s.first < key; });
  if (at != sortedEnd && at->first == id) {
    if (at->second)
      return {make(at), false};
    at->second = std::move(entity);
    ++m_live;
    return {make(at), true};
  }
  m_slots.push_back(Slot{id, std::move(entity)});
  ++m_live;
  return {make(&m_slots.back()), true};
}

// An emptied slot counts as not found, even though its ID is still in the table.
EntityTable::iterator EntityTable::find(int id)
{
  Slot *at = place(id);
  if (at == m_slots.data() + m_slots.size() || at->first != id || !at->second)
    return end();
  return make(at);
}

EntityTable::iterator EntityTable::lower_bound(int id)
{
  return make(place(id));
}

// Only empties the slot, so no other slot moves. It also accepts a slot whose entity was moved out
// beforehand, as detach does, since such a slot still counts as live until this call.
void EntityTable::erase(iterator it)
{
  if (it.m_at == m_slots.data() + m_slots.size() || !it.m_at)
    return;
  it.m_at->second.reset();
  --m_live;
}

Drawing::Drawing() : Object(ObjectKind::Drawing), m_lookups(std::make_unique<Lookups>())
{
  registerObject(this);
  drawing = this;
  reset();
}

Drawing::~Drawing()
{
  // Sent while tables and entities are still there for a listener to read; the callback is then
  // dropped so that the teardown reports nothing more.
  notify(Change::Deleted);
  onChange = nullptr;
  // Entities first: they are listed in blocks, which go with the tables.
  entities.clear();
  undo.clear();
  redo.clear();
}

// Empties the drawing and gives it the least it needs: one line type, layer, text style and
// dimension style, and the model block. The ID counter is not set back.
void Drawing::reset()
{
  entities.clear();
  undo.clear();
  redo.clear();
  blocks.clear();
  layers.clear();
  textStyles.clear();
  dimStyles.clear();
  lineTypes.clear();
  pendingPaths.clear();
  warnings.clear();
  lastError.clear();
  view = View();
  pointMode = 0;
  pointSize = 0;
  imageFiles.clear();
  xrefFiles.clear();
  // The order matters: addLayer copies the current line type and addDimStyle the current text
  // style, so those have to exist first.
  currentLineType = addLineType(QStringLiteral("Continuous"))->id;
  currentLayer = addLayer(QStringLiteral("0"))->id;
  currentTextStyle = addTextStyle(QStringLiteral("Standard"))->id;
  DimStyle *dim = addDimStyle(QStringLiteral("Standard"));
  dim->textStyleId = currentTextStyle;
  currentDimStyle = dim->id;
  Block *m = addBlock(QStringLiteral("*Model_Space"));
  m->model = true;
  modelBlock = m->id;
  notify(Change::Everything);
}

// Moves the contents of other in and leaves other as an empty, usable drawing. This drawing keeps
// its own handle and loses its undo and redo steps.
void Drawing::takeContents(Drawing &other)
{
  entities.clear();
  undo.clear();
  redo.clear();
  // Moving the tables leaves the objects at their addresses, so the raw pointers in the blocks and
  // the registered handles stay good. Only each object's drawing pointer has to be set anew, by
  // adopt and the entity loop.
  layers = std::move(other.layers);
  textStyles = std::move(other.textStyles);
  dimStyles = std::move(other.dimStyles);
  lineTypes = std::move(other.lineTypes);
  blocks = std::move(other.blocks);
  entities = std::move(other.entities);
  auto adopt = [this](auto &list) {
    for (auto &o : list)
      o->drawing = this;
  };
  adopt(layers);
  adopt(textStyles);
  adopt(dimStyles);
  adopt(lineTypes);
  adopt(blocks);
  for (auto &[id, e] : entities)
    e->drawing = this;
  currentLayer = other.currentLayer;
  currentTextStyle = other.currentTextStyle;
  currentDimStyle = other.currentDimStyle;
  currentLineType = other.currentLineType;
  modelBlock = other.modelBlock;
  view = other.view;
  pointMode = other.pointMode;
  pointSize = other.pointSize;
  imageFiles = other.imageFiles;
  xrefFiles = other.xrefFiles;
  // Taken over with the objects, so that the next ID does not meet one that came with them.
  m_nextId = other.m_nextId;
  warnings = other.warnings;
  lastError.clear();
  pendingPaths.clear();
  forgetLookups();
  other.reset();
  notify(Change::Everything);
}

Layer *Drawing::layerById(int id) const
{
  return findById(m_lookups->layers, layers, id);
}
Layer *Drawing::layerByName(const QString &name) const
{
  return findByName(m_lookups->layers, layers, name);
}
TextStyle *Drawing::textStyleById(int id) const
{
  return findById(m_lookups->textStyles, textStyles, id);
}
TextStyle *Drawing::textStyleByName(const QString &name) const
{
  return findByName(m_lookups->textStyles, textStyles, name);
}
DimStyle *Drawing::dimStyleById(int id) const
{
  return findById(m_lookups->dimStyles, dimStyles, id);
}
DimStyle *Drawing::dimStyleByName(const QString &name) const
{
  return findByName(m_lookups->dimStyles, dimStyles, name);
}
LineType *Drawing::lineTypeById(int id) const
{
  return findById(m_lookups->lineTypes, lineTypes, id);
}
LineType *Drawing::lineTypeByName(const QString &name) const
{
  return findByName(m_lookups->lineTypes, lineTypes, name);
}
Block *Drawing::blockById(int id) const
{
  return findById(m_lookups->blocks, blocks, id);
}
Block *Drawing::blockByName(const QString &name) const
{
  return findByName(m_lookups->blocks, blocks, name);
}
void Drawing::forgetLookups() const
{
  *m_lookups = Lookups();
}

Entity *Drawing::entityById(int id) const
{
  const auto it = entities.find(id);
  return it == entities.end() ? nullptr : it->second.get();
}

// Shared by the add methods of all tables. The new object goes to the end, which is what
// TableIndex::follow counts on. Names are not checked, so two may be equal and the lookup then
// gives the first. The pointer returned stays good when the list grows, since the object lives on
// the heap.
template <class T> static T *adopted(Drawing *d, std::vector<std::unique_ptr<T>> &list, const QString &name)
{
  auto o = std::make_unique<T>();
  o->name = name;
  o->id = d->takeId();
  o->drawing = d;
  registerObject(o.get());
  list.push_back(std::move(o));
  return list.back().get();
}

Layer *Drawing::addLayer(const QString &name)
{
  Layer *l = adopted(this, layers, name);
  l->lineTypeId = currentLineType;
  notify(Change::Tables);
  return l;
}
TextStyle *Drawing::addTextStyle(const QString &name)
{
  return adopted(this, textStyles, name);
}
DimStyle *Drawing::addDimStyle(const QString &name)
{
  DimStyle *d = adopted(this, dimStyles, name);
  d->textStyleId = currentTextStyle;
  return d;
}
LineType *Drawing::addLineType(const QString &name)
{
  return adopted(this, lineTypes, name);
}
Block *Drawing::addBlock(const QString &name)
{
  return adopted(this, blocks, name);
}

// The entity starts on the current layer and at the end of the model block; moveToBlock takes it
// elsewhere. Listeners hear of it only once it is in the table and the block.
Entity *Drawing::addEntity(int type)
{
  auto e = std::make_unique<Entity>();
  e->type = type;
  e->id = takeId();
  e->drawing = this;
  e->layerId = currentLayer;
  e->blockId = modelBlock;
  registerObject(e.get());
  Entity *raw = e.get();
  entities.emplace(raw->id, std::move(e));
  if (Block *m = model())
    m->entities.push_back(raw);
  notify(Change::Added, raw);
  return raw;
}

// Gives an empty pointer when the table does not hold this very entity, even if it holds another
// with the same ID. On success index receives the old position in the block, or the block's size
// if it was not listed there.
std::unique_ptr<Entity> Drawing::detach(Entity *entity, int *blockId, size_t *index)
{
  const auto it = entities.find(entity->id);
  if (it == entities.end() || it->second.get() != entity)
    return {};
  // Sent while the entity is still in its table and block and can be found by handle.
  notify(Change::Removed, entity);
  std::unique_ptr<Entity> owned = std::move(it->second);
  entities.erase(it);
  if (Block *b = blockById(entity->blockId)) {
    auto pos = std::find(b->entities.begin(), b->entities.end(), entity);
    if (index)
      *index = size_t(pos - b->entities.begin());
    if (pos != b->entities.end())
      b->entities.erase(pos);
  }
  if (blockId)
    *blockId = entity->blockId;
  unregisterObject(entity);
  return owned;
}

// The counterpart of detach: the entity keeps its ID and handle. An index past the end of the
// block puts it last.
void Drawing::attach(std::unique_ptr<Entity> entity, int blockId, size_t index)
{
  Entity *raw = entity.get();
  raw->drawing = this;
  raw->blockId = blockId;
  registry().insert(raw->handle, raw);
  entities.emplace(raw->id, std::move(entity));
  if (Block *b = blockById(blockId))
    b->entities.insert(b->entities.begin() + qsizetype(std::min(index, b->entities.size())), raw);
  notify(Change::Added, raw);
}

// Gives the same result as calling detach on each in turn, but walks each block only a few times
// instead of once per entity. The result has a slot for each chosen entity, in the same order; a
// repeated or unknown one leaves its slot empty.
std::vector<UndoStep::Slot> Drawing::detachAll(const std::vector<Entity *> &chosen)
{
  std::vector<UndoStep::Slot> out(chosen.size());
  std::unordered_set<const Entity *> taking;
  taking.reserve(chosen.size());
  std::vector<size_t> taken; // which of the chosen go, in their order
  for (size_t i = 0; i < chosen.size(); ++i) {
    Entity *e = chosen[i];
    const auto it = entities.find(e->id);
    if (it != entities.end() && it->second.get() == e && taking.insert(e).second)
      taken.push_back(i);
  }
  if (taken.empty())
    return out;
  // Where each stands in its block, from one walk over each block they leave; the places already
  // left say where the next one stands once they are gone.
  std::unordered_map<const Entity *, size_t> place;
  place.reserve(taken.size());
  std::unordered_map<int, PlaceCounts> left;
  for (const size_t i : taken) {
    const int blockId = chosen[i]->blockId;
    if (left.count(blockId))
      continue;
    const Block *b = blockById(blockId);
    if (!b)
      continue;
    // No place is set at first; each is set when its entity leaves, so before(p) tells how many
    // have left in front of place p.
    left.emplace(blockId, PlaceCounts(b->entities.size(), false));
    for (size_t p = 0; p < b->entities.size(); ++p)
      if (taking.count(b->entities[p]))
        place.emplace(b->entities[p], p);
  }
  for (const size_t i : taken) {
    Entity *e = chosen[i];
    notify(Change::Removed, e);
    UndoStep::Slot &slot = out[i];
    slot.blockId = e->blockId;
    const auto counts = left.find(e->blockId);
    if (counts == left.end())
      continue;
    const size_t size = blockById(e->blockId)->entities.size();
    if (const auto p = place.find(e); p != place.end()) {
      // The index is the one the entity has once the earlier ones are gone. Taking B and then D
      // from A, B, C, D gives 1 and then 3 - 1 = 2.
      slot.index = p->second - size_t(counts->second.before(p->second));
      counts->second.add(p->second, 1);
    } else {
      // Not listed in its block, so it gets the size the block has by then, the same as detach
      // would give.
      slot.index = size - size_t(counts->second.before(size));
    }
  }
  // The lists are shortened only now, because the indexes above were worked out from the full
  // ones.
  for (const auto &[blockId, counts] : left) {
    auto &list = blockById(blockId)->entities;
    size_t kept = 0;
    for (size_t p = 0; p < list.size(); ++p) {
      const auto at = place.find(list[p]);
      if (at == place.end() || at->second != p)
        list[kept++] = list[p];
    }
    list.resize(kept);
  }
  for (const size_t i : taken) {
    Entity *e = chosen[i];
    const auto it = entities.find(e->id);
    out[i].held = std::move(it->second);
    entities.erase(it);
    unregisterObject(e);
  }
  return out;
}

// Acts as if attach were called for each slot in the order given. Slots from detachAll therefore
// have to come in reverse to restore the old order, since each index counts without the entities
// taken before it. Slots that hold nothing are skipped.
void Drawing::attachAll(std::vector<UndoStep::Slot> &back)
{
  std::unordered_map<int, std::vector<size_t>> into; // by block, the back that go into it
  for (size_t i = 0; i < back.size(); ++i)
    if (back[i].held)
      into[back[i].blockId].push_back(i);
  for (const auto &[blockId, list] : into) {
    Block *b = blockById(blockId);
    if (!b)
      continue;
    // Going back from the last: each takes the free place its index counts to among the places the
    // later ones left free, which is where the ones after it would have pushed it.
    const size_t before = b->entities.size(), total = before + list.size();
    PlaceCounts room(total, true);
    std::vector<Entity *> placed(total, nullptr);
    for (size_t j = list.size(); j-- > 0;) {
      const UndoStep::Slot &s = back[list[j]];
      // Into a block of just B, put C at 1 and then A at 0. The walk starts with A, which takes
      // place 0 of three; C then takes the second free place, 2, and B fills place 1, giving A, B,
      // C.
      const size_t p = room.kth((long long)std::min(s.index, before + j));
      placed[p] = s.held.get();
      room.add(p, -1);
    }
    // The entities already in the block fill the places left over, in their old order.
    size_t next = 0;
    for (Entity *&e : placed)
      if (!e)
        e = b->entities[next++];
    b->entities = std::move(placed);
  }
  std::vector<Entity *> added;
  for (UndoStep::Slot &s : back) {
    if (!s.held)
      continue;
    Entity *raw = s.held.get();
    raw->drawing = this;
    raw->blockId = s.blockId;
    registry().insert(raw->handle, raw);
    entities.emplace(raw->id, std::move(s.held));
    // The slot no longer owns the entity but still points to it.
    s.live = raw;
    added.push_back(raw);
  }
  // Reported after all of them are back, so a listener does not see the group half restored.
  for (Entity *e : added)
    notify(Change::Added, e);
}

// The entity goes to the end of the new block, even when that is the block it was in.
void Drawing::moveToBlock(Entity *entity, Block *block)
{
  if (Block *from = blockById(entity->blockId)) {
    auto pos = std::find(from->entities.begin(), from->entities.end(), entity);
    if (pos != from->entities.end())
      from->entities.erase(pos);
  }
  entity->blockId = block->id;
  block->entities.push_back(entity);
  notify(Change::Changed, entity);
  if (!block->model)
    notify(Change::Tables);
}

// True also when both are the same block. If A inserts B and B inserts C, reaches(A, C) is true,
// so putting an insert of A into C would close a loop. The seen set makes the search end on blocks
// that already loop.
bool Drawing::reaches(int outer, int inner) const
{
  std::vector<int> stack{outer};
  std::unordered_set<int> seen;
  while (!stack.empty()) {
    const int id = stack.back();
    stack.pop_back();
    if (id == inner)
      return true;
    if (!seen.insert(id).second)
      continue;
    if (const Block *b = blockById(id))
      for (const Entity *e : b->entities)
        if (e->type == TypeInsert)
          stack.push_back(e->refBlockId);
  }
  return false;
}

// For two blocks A and B that insert each other, a walk from A reports only the insert in B that
// leads back to A. Which insert of a loop is reported thus depends on the order of the blocks.
std::vector<Entity *> loopingInserts(const Drawing &d)
{
  // A depth-first walk from every block in turn; an insert that leads back to a block still on the
  // walk's path closes a loop. Without those the blocks form no loop, and each block is walked once.
  enum State : char { Unseen, OnPath, Done };
  std::unordered_map<const Block *, State> state;
  state.reserve(d.blocks.size());
  std::vector<Entity *> out;
  struct Step {
    const Block *block;
    size_t next;
  };
  for (const auto &root : d.blocks) {
    if (state[root.get()] != Unseen)
      continue;
    std::vector<Step> path{{root.get(), 0}};
    state[root.get()] = OnPath;
    while (!path.empty()) {
      Step &top = path.back();
      if (top.next == top.block->entities.size()) {
        state[top.block] = Done;
        path.pop_back();
        continue;
      }
      Entity *e = top.block->entities[top.next++];
      if (e->type != TypeInsert)
        continue;
      const Block *inner = d.blockById(e->refBlockId);
      if (!inner)
        continue;
      // A block not met before is created here with the value Unseen, the first of the enum.
      State &s = state[inner];
      if (s == OnPath) {
        if (!top.block->model)
          out.push_back(e);
      } else if (s == Unseen) {
        s = OnPath;
        // This can move the steps in memory, so top must not be used after it.
        path.push_back({inner, 0});
      }
    }
  }
  return out;
}

namespace
{

// Calls visit(block) for the root and every block it reaches, each once and after the blocks its
// own inserts name; a block met again while it is being walked is left out (it would loop).
template <class Visit> void eachBlockInnerFirst(const Drawing &d, const Block &root, Visit visit)
{
  std::unordered_set<const Block *> entered;
  struct Step {
    const Block *block;
    size_t next;
  };
  std::vector<Step> path{{&root, 0}};
  entered.insert(&root);
  while (!path.empty()) {
    Step &top = path.back();
    if (top.next == top.block->entities.size()) {
      // Copied out first, because top refers to the step that pop_back removes.
      const Block *b = top.block;
      path.pop_back();
      visit(*b);
      continue;
    }
    const Entity *e = top.block->entities[top.next++];
    if (e->type != TypeInsert)
      continue;
    if (const Block *inner = d.blockById(e->refBlockId); inner && entered.insert(inner).second)
      path.push_back({inner, 0});
  }
}

} // namespace

// Counts what is left when inserts are replaced by their contents. If X has 3 lines and Y has 1
// line and two inserts of X, Y counts 1 + 3 + 3 = 7. An insert of an unknown block counts as 1,
// one that closes a loop as 0.
long long expandedEntityCount(const Drawing &d, const Block &block, long long cap)
{
  std::unordered_map<const Block *, long long> count;
  eachBlockInnerFirst(d, block, [&](const Block &b) {
    long long n = 0;
    for (const Entity *e : b.entities) {
      long long add = 1;
      if (e->type == TypeInsert)
        if (const Block *inner = d.blockById(e->refBlockId)) {
          const auto it = count.find(inner);
          add = it == count.end() ? 0 : it->second;
        }
      // Cut at the cap on each addition, since nested inserts can multiply the count beyond what
      // the type holds. The sum stays within range as long as cap is at most half the largest
      // value.
      n = std::min(cap, n + add);
    }
    count[&b] = n;
  });
  return count[&block];
}

namespace
{

// Starts inside out, left at plus infinity and right at minus infinity, so the first point sets
// all four sides and empty can tell that none came. A coordinate that is not a number changes
// nothing.
struct Bounds {
  double l = std::numeric_limits<double>::infinity(), b = l, r = -l, t = -l;
  void add(double x, double y)
  {
    l = std::min(l, x);
    r = std::max(r, x);
    b = std::min(b, y);
    t = std::max(t, y);
  }
  bool empty() const { return l > r; }
};

// The bounds of a block's own entities in its coordinates, less its base point. An insert adds the
// corners of its block's bounds, placed by its scale and angle, so each block is measured once.
void addEntity(const Drawing &d, const Block &block, const Entity &e,
               const std::unordered_map<const Block *, Bounds> &inner, Bounds &out)
{
  // Measured from the base point, because that is the point an insert puts at its own position.
  auto put = [&](double x, double y) { out.add(x - block.x, y - block.y); };
  switch (e.type) {
  // An arc is measured as its whole circle, so its bounds may be larger than what is drawn.
  case TypeCircle:
  case TypeArc:
    if (!e.points.empty()) {
      put(e.points[0].x - e.more().radius, e.points[0].y - e.more().radius);
      put(e.points[0].x + e.more().radius, e.points[0].y + e.more().radius);
    }
    break;
  case TypeRect:
  case TypeImage:
    if (!e.points.empty()) {
      put(e.points[0].x - e.width / 2, e.points[0].y - e.height / 2);
      put(e.points[0].x + e.width / 2, e.points[0].y + e.height / 2);
    }
    break;
  case TypeInsert: {
    const Block *b = d.blockById(e.refBlockId);
    if (!b || e.points.empty())
      break;
    const auto it = inner.find(b);
    // No bounds are found when the insert closes a loop, as that block is still being walked; an
    // insert of an empty block adds nothing either.
    if (it == inner.end() || it->second.empty())
      break;
    const Bounds &sub = it->second;
    const double c = std::cos(qDegreesToRadians(e.angle)), sn = std::sin(qDegreesToRadians(e.angle));
    // All four corners are needed, since a turn can make any of them the outermost. Bounds of 2 by
    // 1 from the origin, at scale 2 and 90 degrees, inserted at (10, 10), give x from 8 to 10 and
    // y from 10 to 14.
    for (const auto &[x, y] : {std::pair{sub.l, sub.b}, {sub.r, sub.b}, {sub.r, sub.t}, {sub.l, sub.t}}) {
      const double sx = x * e.scale, sy = y * e.scale;
      put(e.points[0].x + sx * c - sy * sn, e.points[0].y + sx * sn + sy * c);
    }
    break;
  }
  case TypeRay:
    if (!e.points.empty())
      put(e.points[0].x, e.points[0].y);
    break;
  case TypeHatch:
    for (const auto &path : e.more().paths)
      for (const Vertex &v : path)
        put(v.x, v.y);
    break;
  default:
    for (const Vertex &v : e.points)
      put(v.x, v.y);
  }
}

} // namespace

// The result is in the block's own coordinates. When nothing in it has bounds, it returns false
// and leaves the four outputs as they were.
bool blockExtents(const Drawing &drawing, const Block &block, double &left, double &bottom, double &right,
                  double &top)
{
  std::unordered_map<const Block *, Bounds> measured;
  eachBlockInnerFirst(drawing, block, [&](const Block &b) {
    Bounds out;
    for (const Entity *e : b.entities)
      addEntity(drawing, b, *e, measured, out);
    measured[&b] = out;
  });
  const Bounds &b = measured[&block];
  if (b.empty())
    return false;
  // Adds back the base point that addEntity took off.
  left = b.l + block.x;
  bottom = b.b + block.y;
  right = b.r + block.x;
  top = b.t + block.y;
  return true;
}

QString decodeMText(const QString &text)
{
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c != u'\\' || i + 1 >= text.size()) {
      out += c;
      continue;
    }
    const QChar n = text[i + 1];
    if (n == u'P') {
      out += u'\n';
      ++i;
    } else if (n == u'\\') {
      // The pair is taken as one, so a P after two backslashes stays a letter and makes no line
      // break.
      out += u'\\';
      ++i;
    } else if (n == u'U' && i + 6 < text.size() + 0 && text[i + 2] == u'+') {
      bool ok = false;
      const uint code = text.mid(i + 3, 4).toUInt(&ok, 16);
      if (ok) {
        out += QChar(char16_t(code));
        // Together with the loop's own step this passes all seven characters of the code: \U+00B0
        // becomes a single degree sign.
        i += 6;
      } else {
        out += c;
      }
    } else {
      out += c;
    }
  }
  return out;
}

// Measures the value, formats it by the dimension's style, or the current style if that one is not
// found, and puts it in place of each "<>" in an own text.
QString dimensionText(const Drawing &drawing, const Entity &dim)
{
  // An own text shows as it stands, but for "<>", which stands for the measured value.
  if (!dim.text.isEmpty() && !dim.text.contains(QLatin1String("<>")))
    return dim.text;
  const DimStyle *style = drawing.dimStyleById(dim.styleId);
  if (!style)
    style = drawing.dimStyleById(drawing.currentDimStyle);
  double value = 0;
  const auto &p = dim.points;
  if (dim.dimKind == 3) {
    double from = 0, sweep = 0;
    // When the points give no angle the value stays 0 and is shown as such.
    if (angularSweep(dim, from, sweep))
      value = std::abs(sweep) * 180 / M_PI;
    const int precision = style ? std::clamp(style->precisions[DimAngular], 0, 12) : 0;
    QString number = QString::number(value, 'f', precision);
    if (style && style->separator == 1)
      number.replace(u'.', u',');
    // Angles get the degree sign and leave out the style's prefix and suffix, which only the other
    // kinds use.
    const QString measured = number + QChar(0x00B0);
    return dim.text.isEmpty() ? measured : QString(dim.text).replace(QLatin1String("<>"), measured);
  }
  if (p.size() >= 2) {
    // Kind 1 measures along x only, kind 5 shows the y stored in the first point, and the others
    // take the straight distance. From (0, 0) to (3, 4), kind 1 gives 3 and a straight one 5.
    if (dim.dimKind == 1)
      value = std::abs(p[1].x - p[0].x);
    else if (dim.dimKind == 5)
      value = p[0].y;
    else
      value = std::hypot(p[1].x - p[0].x, p[1].y - p[0].y);
  }
  const int precision = style ? std::clamp(style->precisions[DimLinear], 0, 12) : 2;
  // The number is written with a point first and the separator swapped in afterwards: 1234.5 with
  // two decimals and separator 1 becomes 1234,50.
  QString number = QString::number(value, 'f', precision);
  if (style && style->separator == 1)
    number.replace(u'.', u',');
  else if (style && style->separator == 2)
    number.replace(u'.', u' ');
  const QString measured = style ? style->prefix + number + style->suffix : number;
  return dim.text.isEmpty() ? measured : QString(dim.text).replace(QLatin1String("<>"), measured);
}

// The first point is the centre and the next two give the sides. The sweep is in radians, positive
// for counterclockwise. Use the outputs only when it returns true, as from may be set before a
// later check fails.
bool angularSweep(const Entity &dim, double &from, double &sweep)
{
  const auto &p = dim.points;
  if (p.size() < 3)
    return false;
  const double a1 = std::atan2(p[1].y - p[0].y, p[1].x - p[0].x),
               a2 = std::atan2(p[2].y - p[0].y, p[2].x - p[0].x);
  if (!std::isfinite(a1) || !std::isfinite(a2))
    return false;
  from = a1;
  // Brings any angle into the range from 0 up to, but not including, a full turn, so the two ways
  // round can be compared.
  const auto turn = [](double a) {
    a = std::fmod(a, 2 * M_PI);
    return a < 0 ? a + 2 * M_PI : a;
  };
  const double ccw = turn(a2 - a1);
  if (p.size() >= 5) {
    // The way round that passes the fifth point, however long.
    const double through = std::atan2(p[4].y - p[0].y, p[4].x - p[0].x);
    if (!std::isfinite(through))
      return false;
    // With sides at 0 and 90 degrees, a fifth point at 45 lies on the counterclockwise way and
    // gives 90; one at 180 does not, so the sweep is 90 - 360 = -270.
    sweep = turn(through - a1) <= ccw ? ccw : ccw - 2 * M_PI;
    return true;
  }
  // Without a fifth point the shorter way is taken: sides at 0 and 270 degrees give -90. Exactly
  // half a turn stays positive.
  sweep = ccw > M_PI ? ccw - 2 * M_PI : ccw;
  return true;
}

// Builds the two side lines, the arc and its arrows as plain line pieces. The arc's radius is the
// distance from the centre to the fourth point. On failure shape is left as it was.
bool angularDimensionShape(const Entity &dim, double arrowSize, AngularDimensionShape &shape)
{
  const auto &p = dim.points;
  if (p.size() < 4)
    return false;
  const double r = std::hypot(p[3].x - p[0].x, p[3].y - p[0].y);
  double a1 = 0, sweep = 0;
  // Written as a negation so that a radius that is not a number is turned away along with zero.
  if (!(r > 0) || !angularSweep(dim, a1, sweep))
    return false;
  const double a2 = a1 + sweep;
  const auto on = [&](double a, double radius) {
    return Vertex{p[0].x + radius * std::cos(a), p[0].y + radius * std::sin(a), p[0].z};
  };
  shape.lines.clear();
  shape.lines.emplace_back(p[0], on(a1, r));
  shape.lines.emplace_back(p[0], on(a2, r));
  // The number of chords is fixed whatever the sweep, so a quarter circle gets pieces of about 2.8
  // degrees.
  constexpr int chords = 32;
  for (int i = 0; i < chords; ++i)
    shape.lines.emplace_back(on(a1 + sweep * i / chords, r), on(a1 + sweep * (i + 1) / chords, r));
  // Each arrow points along the arc at its end, its two strokes 30 degrees apart.
  const double size = std::min(std::abs(arrowSize), r * std::abs(sweep) / 3);
  const double direction = sweep < 0 ? -1 : 1;
  // The strokes run from the tip back along the arc: with the sweep at its start and against it at
  // its end. That puts both arrows inside the dimension, where their size is held to a third of
  // the arc's length.
  for (const auto &[end, away] : {std::pair{a1, direction}, std::pair{a2, -direction}}) {
    const Vertex tip = on(end, r);
    const double along = end + away * M_PI / 2;
    for (const double spread : {-M_PI / 12, M_PI / 12})
      shape.lines.emplace_back(tip, Vertex{tip.x + size * std::cos(along + spread),
                                           tip.y + size * std::sin(along + spread), tip.z});
  }
  // In the middle of the sweep, outside the arc by one full arrow size, even where the arrows
  // themselves were made smaller.
  shape.textAt = on(a1 + sweep / 2, r + std::abs(arrowSize));
  return true;
}

} // namespace cad
