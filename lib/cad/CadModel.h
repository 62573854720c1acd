#pragma once
// The in-memory drawing behind both call sets of the engine. Every drawing, table object, block and
// entity has a 32-bit handle, unique in the process while it lives (0 is none), and every table
// object, block and entity an ID, unique in its drawing and never given twice, which files keep.
// Everything here runs on the main thread.
#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace cad
{

class Drawing;

enum class ObjectKind { Drawing, Layer, TextStyle, DimStyle, LineType, Block, Entity, Event, Window };

// Entity type codes as the callers test them.
enum EntityType : int {
  TypePoint = 1,
  TypeLine = 2,
  TypePolyline = 3,
  TypeCircle = 4,
  TypeText = 5,
  TypeInsert = 6,
  TypeArc = 7,
  TypeHatch = 10,
  TypeDimension = 11,
  TypeImage = 12,
  TypeRay = 13,
  TypeRect = 18,
  TypeMText = 19,
  TypeEllipse = 20, // centre, end of the major axis; ratio of the axes; start and end parameters
  TypeSpline = 21,  // the points the curve passes through, in order
};

// Colour indexes: 0 by block, 256 by layer, 1 to 255 the palette.
constexpr int ColourByBlock = 0;
constexpr int ColourByLayer = 256;
constexpr int ColourForeground = 7;
// Line weights in 1/100 mm; the negative ones are by layer, by block and the default.
constexpr int WeightByLayer = -1;
constexpr int WeightByBlock = -2;
constexpr int WeightDefault = -3;

// Red, green and blue of a palette index (1 to 255; others give the foreground's white).
std::array<int, 3> paletteRgb(int index);
// The palette index nearest to a colour by distance in red, green and blue; the lowest index wins a tie.
int nearestColourIndex(int red, int green, int blue);

struct Object {
  explicit Object(ObjectKind k) : kind(k) {}
  virtual ~Object();
  Object(const Object &) = delete;
  Object &operator=(const Object &) = delete;

  // The pointer first, so that the members of a derived object fill the room after the ID.
  Drawing *drawing = nullptr;
  ObjectKind kind;
  std::uint32_t handle = 0;
  int id = 0;
};

struct Layer : Object {
  Layer() : Object(ObjectKind::Layer) {}
  QString name;
  int colour = ColourForeground;
  int weight = WeightDefault;
  bool locked = false;
  bool visible = true;
  int sortLevel = 0;
  int lineTypeId = 0; // 0: the drawing's continuous line
};

struct TextStyle : Object {
  TextStyle() : Object(ObjectKind::TextStyle) {}
  QString name;
  QString font = QStringLiteral("RomanS");
  double width = 1.0;
  double height = 2.5;
  bool upsideDown = false;
  bool backward = false;
};

// Selectors of a dimension style's paired values.
enum DimPair { DimLinear = 0, DimAngular = 1 };

struct DimStyle : Object {
  DimStyle() : Object(ObjectKind::DimStyle) {}
  QString name;
  int textStyleId = 0;
  QString prefix;
  QString suffix;
  int textPlace = 10;
  int separator = 0; // 0 ".", 1 ",", 2 blank
  double extBeyond = 1.25, extOffset = 0.625, arrowSize = 2.5, centerMark = 2.5, textHeight = 2.5,
         textGap = 0.625, scale = 1.0;
  std::array<int, 2> lineWeights{WeightByBlock, WeightByBlock}; // dimension line, extension line
  std::array<int, 3> colours{0, 0, 0};                          // dimension line, extension line, text
  std::array<int, 2> units{2, 10};
  std::array<int, 2> precisions{2, 0};
  std::array<bool, 2> zeroSups{false, true};
  std::array<int, 3> arrows{0, 0, 0}; // first, second, leader
};

struct LineType : Object {
  LineType() : Object(ObjectKind::LineType) {}
  QString name;
  QString description;
  std::vector<double> pattern; // dash (+), gap (-), dot (0) lengths; empty is continuous
};

struct Vertex {
  double x = 0, y = 0, z = 0;
};

// An entity's points: a vector's calls, with up to two points (a line's ends, the one point of most
// other kinds) held in the entity itself, so that most entities need no block of their own for them.
class VertexList
{
public:
  using value_type = Vertex;
  using iterator = Vertex *;
  using const_iterator = const Vertex *;
  using size_type = size_t;

  VertexList() = default;
  VertexList(std::initializer_list<Vertex> list) { assign(list.begin(), list.end()); }
  VertexList(const std::vector<Vertex> &list) { assign(list.data(), list.data() + list.size()); }
  template <class It> VertexList(It from, It to) { assign(from, to); }
  VertexList(const VertexList &o) { assign(o.begin(), o.end()); }
  VertexList(VertexList &&o) noexcept { take(o); }
  VertexList &operator=(const VertexList &o)
  {
    if (this != &o)
      assign(o.begin(), o.end());
    return *this;
  }
  VertexList &operator=(VertexList &&o) noexcept
  {
    if (this != &o) {
      release();
      take(o);
    }
    return *this;
  }
  VertexList &operator=(std::initializer_list<Vertex> list)
  {
    assign(list.begin(), list.end());
    return *this;
  }
  VertexList &operator=(const std::vector<Vertex> &list)
  {
    assign(list.data(), list.data() + list.size());
    return *this;
  }
  ~VertexList() { release(); }
  operator std::vector<Vertex>() const { return std::vector<Vertex>(begin(), end()); }

  size_t size() const { return m_size; }
  bool empty() const { return m_size == 0; }
  size_t capacity() const { return m_capacity; }
  Vertex *data() { return onHeap() ? m_heap : reinterpret_cast<Vertex *>(m_inline); }
  const Vertex *data() const { return onHeap() ? m_heap : reinterpret_cast<const Vertex *>(m_inline); }
  Vertex *begin() { return data(); }
  Vertex *end() { return data() + m_size; }
  const Vertex *begin() const { return data(); }
  const Vertex *end() const { return data() + m_size; }
  Vertex &operator[](size_t i) { return data()[i]; }
  const Vertex &operator[](size_t i) const { return data()[i]; }
  Vertex &front() { return data()[0]; }
  const Vertex &front() const { return data()[0]; }
  Vertex &back() { return data()[m_size - 1]; }
  const Vertex &back() const { return data()[m_size - 1]; }

  void reserve(size_t n)
  {
    if (n <= m_capacity)
      return;
    auto *grown = static_cast<Vertex *>(::operator new(n * sizeof(Vertex)));
    std::copy(begin(), end(), grown);
    if (onHeap())
      ::operator delete(m_heap);
    m_heap = grown;
    m_capacity = std::uint32_t(n);
  }
  void clear() { m_size = 0; }
  void push_back(const Vertex &v)
  {
    if (m_size == m_capacity) {
      const Vertex keep = v; // v may be one of ours
      reserve(size_t(m_capacity) * 2);
      data()[m_size++] = keep;
      return;
    }
    data()[m_size++] = v;
  }
  template <class... A> Vertex &emplace_back(A &&...a)
  {
    push_back(Vertex{std::forward<A>(a)...});
    return back();
  }
  void pop_back() { --m_size; }
  void resize(size_t n, const Vertex &v = Vertex())
  {
    const Vertex fill = v; // v may be one of ours
    reserve(n);
    for (size_t i = m_size; i < n; ++i)
      data()[i] = fill;
    m_size = std::uint32_t(n);
  }
  template <class It> void assign(It from, It to)
  {
    const std::vector<Vertex> copy(from, to); // the range may be ours
    m_size = 0;
    reserve(copy.size());
    std::copy(copy.begin(), copy.end(), data());
    m_size = std::uint32_t(copy.size());
  }
  Vertex *insert(const Vertex *at, const Vertex &v) { return insert(at, &v, &v + 1); }
  template <class It> Vertex *insert(const Vertex *at, It from, It to)
  {
    const size_t place = size_t(at - data());
    const std::vector<Vertex> added(from, to);
    if (m_size + added.size() > m_capacity)
      reserve(std::max(m_size + added.size(), size_t(m_capacity) * 2));
    Vertex *d = data();
    std::copy_backward(d + place, d + m_size, d + m_size + added.size());
    std::copy(added.begin(), added.end(), d + place);
    m_size += std::uint32_t(added.size());
    return d + place;
  }
  Vertex *insert(const Vertex *at, std::initializer_list<Vertex> list)
  {
    return insert(at, list.begin(), list.end());
  }
  Vertex *erase(const Vertex *at) { return erase(at, at + 1); }
  Vertex *erase(const Vertex *from, const Vertex *to)
  {
    Vertex *d = data();
    const size_t a = size_t(from - d), b = size_t(to - d);
    std::copy(d + b, d + m_size, d + a);
    m_size -= std::uint32_t(b - a);
    return d + a;
  }
  friend bool operator==(const VertexList &a, const VertexList &b)
  {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](const Vertex &p, const Vertex &q) {
             return p.x == q.x && p.y == q.y && p.z == q.z;
           });
  }

private:
  static constexpr std::uint32_t Inline = 2;
  bool onHeap() const { return m_capacity > Inline; }
  void release()
  {
    if (onHeap())
      ::operator delete(m_heap);
    m_capacity = Inline;
    m_size = 0;
  }
  void take(VertexList &o)
  {
    if (o.onHeap()) {
      m_heap = o.m_heap;
    } else {
      std::copy(o.begin(), o.end(), reinterpret_cast<Vertex *>(m_inline));
    }
    m_size = o.m_size;
    m_capacity = o.m_capacity;
    o.m_capacity = Inline;
    o.m_size = 0;
  }
  union {
    Vertex *m_heap;
    alignas(Vertex) unsigned char m_inline[Inline * sizeof(Vertex)];
  };
  std::uint32_t m_size = 0;
  std::uint32_t m_capacity = Inline;
};

struct Entity : Object {
  Entity() : Object(ObjectKind::Entity) {}
  // Members are ordered by size, so that a drawing of a million entities holds no padding.
  int type = TypeLine;
  int blockId = 0; // the block that holds it
  int layerId = 0;
  int colour = ColourByLayer;
  int weight = WeightByLayer;
  std::uint32_t rgb = 0;     // true colour as 0xRRGGBB when hasRgb
  std::uint32_t fillRgb = 0; // when hasFillRgb
  int borderColour = ColourByLayer;
  int alignment = 0;  // text: row (bottom, middle, top) * 3 + column (left, centre, right)
  int styleId = 0;    // text style of a text, dimension style of a dimension
  int refBlockId = 0; // insert
  int dimKind = 0;    // 1 horizontal distance, 2 between two points, 3 angle, 5 level of a point
  int imageId = 0;
  bool hasRgb = false;
  bool selected = false;
  bool marked = false;
  bool closed = false;
  bool filled = false;
  bool hasFillRgb = false;
  bool border = true;
  long long userValue = 0; // a key of the program's own, never an address

  // Points: a line's two ends, a polyline's vertices, a dimension's three points, a ray's base and
  // direction, the single point of the others (centre, insertion point, text point, corner).
  VertexList points;
  double width = 0, height = 0; // rectangle, image; text height
  double angle = 0;             // rectangle, text, insert, hatch (degrees)
  double scale = 1;             // insert, hatch
  QString text;                 // text, multiline text, a dimension's own text (empty: measured)
  // A text with a tag is an attribute definition: `text` is its default value, `prompt` what a
  // drafter is asked. In a block it shows the value its insert gives that tag.
  QString tag;
  QString prompt;
  // An insert's attribute values, tag and value, in the order of its block's definitions.
  std::vector<std::pair<QString, QString>> attributes;

  // What only some kinds have, kept apart so that a line, the most common entity, does without it.
  struct More {
    // A polyline's start and end width of the segment that starts at each vertex; empty when none
    // was given (most polylines), so the vertices stay small.
    std::vector<std::array<double, 2>> widths;
    double radius = 0;                      // circle, arc
    double ratio = 1;                       // ellipse: minor axis over major axis
    double startAngle = 0;                  // arc, degrees; ellipse, parameter in degrees
    double endAngle = 0;                    // arc, degrees; ellipse (0 and 360: whole)
    double widthFactor = 1;                 // text
    double oblique = 0;                     // text
    QString patternFile;                    // hatch
    QString patternName;                    // hatch; empty with patternFile is a solid fill
    std::vector<std::vector<Vertex>> paths; // hatch boundaries
  };
  // Read: the entity's own, or the defaults when it has none. Written through editMore, which makes it.
  const More &more() const { return m_more ? *m_more : noMore(); }
  bool hasMore() const { return bool(m_more); }
  More &editMore()
  {
    if (!m_more)
      m_more = std::make_unique<More>();
    return *m_more;
  }
  // Takes another entity's (a copy's content), making none where it has none.
  void copyMoreFrom(const Entity &from)
  {
    m_more = from.m_more ? std::make_unique<More>(*from.m_more) : nullptr;
  }

  bool solidHatch() const { return more().patternName.isEmpty(); }
  // The value an insert gives a tag (compared without case); null when it gives none.
  const QString *attributeValue(const QString &ofTag) const
  {
    for (const auto &[t, value] : attributes)
      if (t.compare(ofTag, Qt::CaseInsensitive) == 0)
        return &value;
    return nullptr;
  }

private:
  static const More &noMore();
  std::unique_ptr<More> m_more;
};

// A drawing's entities by ID, walked in rising ID: a flat list of IDs and owners, where a map would
// spend a node on each. New IDs come last and join at the end; an entity taken out leaves its ID
// behind, so that putting it back (undo) finds its place again; one that goes in before the end
// without such a place waits at the end until the list is next read. Adding may move the list:
// iterators hold only while nothing is added.
class EntityTable
{
public:
  struct Slot {
    int first = 0;
    std::unique_ptr<Entity> second; // null where an entity was taken out
  };
  template <class S> class Iter
  {
  public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = Slot;
    using difference_type = std::ptrdiff_t;
    using pointer = S *;
    using reference = S &;
    Iter() = default;
    Iter(S *at, S *end) : m_at(at), m_end(end) { skip(); }
    template <class O> Iter(const Iter<O> &o) : m_at(o.m_at), m_end(o.m_end) {}
    S &operator*() const { return *m_at; }
    S *operator->() const { return m_at; }
    Iter &operator++()
    {
      ++m_at;
      skip();
      return *this;
    }
    Iter operator++(int)
    {
      Iter was = *this;
      ++*this;
      return was;
    }
    bool operator==(const Iter &o) const { return m_at == o.m_at; }
    bool operator!=(const Iter &o) const { return m_at != o.m_at; }

  private:
    friend class EntityTable;
    template <class> friend class Iter;
    void skip()
    {
      while (m_at != m_end && !m_at->second)
        ++m_at;
    }
    S *m_at = nullptr, *m_end = nullptr;
  };
  using iterator = Iter<Slot>;
  using const_iterator = Iter<const Slot>;

  EntityTable() = default;
  EntityTable(EntityTable &&) = default;
  EntityTable &operator=(EntityTable &&) = default;
  ~EntityTable();

  size_t size() const { return m_live; }
  bool empty() const { return m_live == 0; }
  void clear();
  // Takes the entity under the ID; an ID already held keeps its entity, and the one given is freed.
  std::pair<iterator, bool> emplace(int id, std::unique_ptr<Entity> entity);
  iterator emplace_hint(const_iterator, int id, std::unique_ptr<Entity> entity)
  {
    return emplace(id, std::move(entity)).first;
  }
  iterator find(int id);
  const_iterator find(int id) const { return const_cast<EntityTable *>(this)->find(id); }
  iterator lower_bound(int id);
  // Frees the entity (if still held) and leaves its ID's place.
  void erase(iterator it);
  iterator begin()
  {
    settle();
    return make(m_slots.data());
  }
  iterator end() { return make(m_slots.data() + m_slots.size()); }
  const_iterator begin() const { return const_cast<EntityTable *>(this)->begin(); }
  const_iterator end() const { return const_cast<EntityTable *>(this)->end(); }

private:
  iterator make(Slot *at) { return iterator(at, m_slots.data() + m_slots.size()); }
  Slot *place(int id); // the first slot of an ID not below id, in the settled list
  void settle();
  void squeeze();
  std::vector<Slot> m_slots;
  size_t m_sorted = 0; // the slots before this are in rising ID order
  size_t m_live = 0;
};

struct Block : Object {
  Block() : Object(ObjectKind::Block) {}
  QString name;
  double x = 0, y = 0, z = 0;
  bool model = false;
  std::vector<Entity *> entities; // in drawing order; owned by the drawing
};

// One step of the undo list: what a command took away and what it made. While a side is not in the
// drawing its entities are held here, with their handles, so that redo and undo give them back as
// they were.
struct UndoStep {
  struct Slot {
    std::unique_ptr<Entity> held; // null while the entity is in the drawing
    Entity *live = nullptr;
    int blockId = 0;
    size_t index = 0;
  };
  std::vector<Slot> removed;
  std::vector<Slot> added;
};

// What a view of a drawing is told: an entity added, changed or taken out (still readable during the
// call), the tables (layers, styles, line types, block contents) changed, everything replaced (the
// former entities are gone), or the drawing being deleted.
enum class Change { Added, Changed, Removed, Tables, Everything, Deleted };

struct View {
  double left = 0, bottom = 0, right = 100, top = 100;
};

class Drawing : public Object
{
public:
  Drawing();
  ~Drawing() override;

  // Back to a new drawing: one layer "0", text style and dimension style "Standard", line type
  // "Continuous", the model block; IDs go on from where they were.
  void reset();
  // Takes over the contents of another drawing (a file read into it), whose objects keep their
  // handles and IDs; this drawing's own handle and file name stay.
  void takeContents(Drawing &other);

  int takeId() { return m_nextId++; }
  int nextId() const { return m_nextId; }
  void setNextId(int id) { m_nextId = id; }

  std::vector<std::unique_ptr<Layer>> layers;
  std::vector<std::unique_ptr<TextStyle>> textStyles;
  std::vector<std::unique_ptr<DimStyle>> dimStyles;
  std::vector<std::unique_ptr<LineType>> lineTypes;
  std::vector<std::unique_ptr<Block>> blocks;
  EntityTable entities;

  int currentLayer = 0, currentTextStyle = 0, currentDimStyle = 0, currentLineType = 0;
  int modelBlock = 0;
  View view;
  // How points are drawn: the mode's low bits a dot (0), nothing (1), a plus (2), a cross (3) or a
  // tick (4), with 32 a circle and 64 a square round it; the size in drawing units (0: 5 pixels).
  int pointMode = 0;
  double pointSize = 0;
  // Pictures the drawing shows from files, by image ID; an image entity whose ID is not here is
  // drawn by the program.
  std::map<int, QString> imageFiles;
  // External references: the blocks whose content is read from another drawing, by block ID, and
  // the file each is read from.
  std::map<int, QString> xrefFiles;
  QString fileName;
  QString lastError;
  QStringList warnings;

  std::vector<UndoStep> undo;
  std::vector<UndoStep> redo;

  // Lookups by ID (nullptr when absent) and by name (case-insensitive).
  Layer *layerById(int id) const;
  Layer *layerByName(const QString &name) const;
  TextStyle *textStyleById(int id) const;
  TextStyle *textStyleByName(const QString &name) const;
  DimStyle *dimStyleById(int id) const;
  DimStyle *dimStyleByName(const QString &name) const;
  LineType *lineTypeById(int id) const;
  LineType *lineTypeByName(const QString &name) const;
  Block *blockById(int id) const;
  Block *blockByName(const QString &name) const;
  Entity *entityById(int id) const;
  Block *model() const { return blockById(modelBlock); }

  Layer *addLayer(const QString &name);
  TextStyle *addTextStyle(const QString &name);
  DimStyle *addDimStyle(const QString &name);
  LineType *addLineType(const QString &name);
  Block *addBlock(const QString &name);
  // A new entity of that type on the current layer, at the end of the model block.
  Entity *addEntity(int type);
  // Takes an entity out of the drawing, handing it over; its handle no longer answers.
  std::unique_ptr<Entity> detach(Entity *entity, int *blockId = nullptr, size_t *index = nullptr);
  // Puts a detached entity back where it was.
  void attach(std::unique_ptr<Entity> entity, int blockId, size_t index);
  // Takes many entities out as detach one after the other would, in the order given, each slot
  // holding its block and the place it had when its turn came; entities not in the drawing (or
  // listed again) give an empty slot. Linear in the blocks they leave, where one detach at a time
  // walks and shifts the whole block for each.
  std::vector<UndoStep::Slot> detachAll(const std::vector<Entity *> &chosen);
  // Puts back the held entities of the slots as attach would one after the other, in their order,
  // each at its slot's place; the slots then name them live.
  void attachAll(std::vector<UndoStep::Slot> &back);
  void erase(Entity *entity) { detach(entity); }
  // Moves an entity to the end of another block.
  void moveToBlock(Entity *entity, Block *block);
  // Whether block `outer` reaches block `inner` through its inserts (a block reaches itself).
  bool reaches(int outer, int inner) const;
  // The lookups by ID keep an index that follows additions and removals at the ends of the tables;
  // whoever changes IDs of table objects in place calls this afterwards.
  void forgetLookups() const;

  // The one listener of the drawing's changes (its view); the entity is null for Tables and Everything.
  std::function<void(Change, Entity *)> onChange;
  void notify(Change change, Entity *entity = nullptr)
  {
    if (onChange)
      onChange(change, entity);
  }

  // Boundaries given for the next hatch.
  std::vector<std::vector<Vertex>> pendingPaths;

private:
  int m_nextId = 1;
  struct Lookups;
  mutable std::unique_ptr<Lookups> m_lookups;
};

// A window that shows a drawing, known here by its handle so that both call sets reach it; the view
// library makes them. Properties are the second call set's numbered window values.
struct WindowObject : Object {
  WindowObject() : Object(ObjectKind::Window) {}
  ~WindowObject() override;
  std::uint32_t drawingHandle = 0;
  std::map<int, double> properties;
  // Told when a property was set and when a drawing was given to the window.
  std::function<void(int id)> propertyChanged;
  std::function<void()> drawingChanged;
};
inline WindowObject *windowByHandle(std::uint32_t h);

// Process-wide handle table.
std::uint32_t registerObject(Object *object);
void unregisterObject(Object *object);
Object *objectByHandle(std::uint32_t handle);
template <class T> T *byHandle(std::uint32_t handle, ObjectKind kind)
{
  Object *o = objectByHandle(handle);
  return o && o->kind == kind ? static_cast<T *>(o) : nullptr;
}
inline Drawing *drawingByHandle(std::uint32_t h)
{
  return byHandle<Drawing>(h, ObjectKind::Drawing);
}
inline Entity *entityByHandle(std::uint32_t h)
{
  return byHandle<Entity>(h, ObjectKind::Entity);
}
inline WindowObject *windowByHandle(std::uint32_t h)
{
  return byHandle<WindowObject>(h, ObjectKind::Window);
}

// The inserts that close a loop of blocks (a block reaching itself through them), found in one walk
// over the blocks; without them the blocks nest without end.
std::vector<Entity *> loopingInserts(const Drawing &drawing);

// How many entities a block draws with its inserts expanded, counting each block once; stops
// counting at `cap`, so that a few nested blocks that would draw billions are told fast.
long long expandedEntityCount(const Drawing &drawing, const Block &block, long long cap);

// Bounds of the drawn entities of a block, their inserts expanded; false when there is nothing.
bool blockExtents(const Drawing &drawing, const Block &block, double &left, double &bottom, double &right,
                  double &top);

// A multiline text's codes read as text: "\P" a line break, "\U+XXXX" a character, "\\" a backslash.
QString decodeMText(const QString &text);

// The text a dimension shows: its own, or the measured value in its style's format.
QString dimensionText(const Drawing &drawing, const Entity &dimension);

// The angle of an angular dimension (kind 3): from the direction of its first leg (radians), its
// sweep to the second, positive counter-clockwise. It runs the short way round, or, where a fifth
// point is given (an arc's dimension gives its middle), the way round that passes that point's
// direction, which may be the long way. False when its points give no angle.
bool angularSweep(const Entity &dimension, double &from, double &sweep);

// What an angular dimension (kind 3: the vertex, a point on each leg and the arc's place) draws:
// the two legs out to the arc, the arc between them as short chords and an arrow at each of its
// ends, and where its text stands; false when its points give no angle.
struct AngularDimensionShape {
  std::vector<std::pair<Vertex, Vertex>> lines;
  Vertex textAt;
};
bool angularDimensionShape(const Entity &dimension, double arrowSize, AngularDimensionShape &shape);

} // namespace cad
