#pragma once
// The scene of one drawing: one light item per entity of the model block, painting from the model,
// so the scene's index answers where things are while the model stays the one copy of the data.
// The scene follows the drawing's change notices; it applies them before it is painted or asked.
// Scene coordinates are the drawing's (y up); views flip them.
#include "CadModel.h"

#include <QGraphicsScene>
#include <QImage>
#include <QRectF>

#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class QPainter;

namespace cad
{

class DrawingScene;
class SpatialGrid;

// How an entity is drawn inside an insert: the insert's colour and weight stand for "by block".
struct PaintContext {
  int byBlockColour = ColourForeground;
  int byBlockWeight = WeightDefault;
  int depth = 0;
  double pixel = 1; // one device pixel in drawing units
  double dpi = 96;  // of the device, for weights in millimetres
  // The insert whose block is being painted: its attribute values stand in its definitions' place.
  const Entity *insert = nullptr;
};

// Draws one entity of a drawing onto a painter whose world is the drawing's coordinates.
void paintEntity(QPainter &painter, const Drawing &drawing, const Entity &entity,
                 const PaintContext &context);
// The picture of an image file as the drawings show it (read through the regular-file routine,
// once until reloaded); null when it cannot be read.
QImage pictureOfFile(const QString &path, bool reload = false);
// The drawing-space box an entity covers (texts estimated from their font), empty when it has no points.
QRectF entityBounds(const Drawing &drawing, const Entity &entity);
// Whether the entity passes through a pick box (drawing units).
bool entityHits(const Drawing &drawing, const Entity &entity, const QRectF &box);
// The colour an entity's index shows on the white paper of the view.
QColor shownColour(const Drawing &drawing, const Entity &entity, int byBlockColour);
// The font family a text style's font name stands for.
QString fontFamilyOf(const QString &styleFont);

// The light item of one entity: where it lies, its level and whether it shows. It paints from the
// model through the scene's loop, so it holds no drawing state of its own.
class EntityItem
{
public:
  EntityItem(DrawingScene *scene, Entity *entity) : m_scene(scene), m_entity(entity) {}
  QRectF boundingRect() const { return m_bounds; }
  double zValue() const { return m_z; }
  bool isVisible() const { return m_visible; }
  Entity *entity() const { return m_entity; }
  // Takes the entity's bounds, level and layer state again.
  void refresh(bool onlyCurrentLayer);

private:
  friend class SpatialGrid;
  friend class DrawingScene;
  DrawingScene *m_scene;
  Entity *m_entity;
  QRectF m_bounds;
  QRectF m_indexed;    // the bounds the grid holds it under
  unsigned m_seen = 0; // the last query that found it
  double m_z = 0;
  bool m_visible = true;
  bool m_inGrid = false;
  bool m_pooled = false; // made with the others by a rebuild, freed with them
};

class DrawingScene : public QGraphicsScene
{
public:
  explicit DrawingScene(std::uint32_t drawingHandle, QObject *parent = nullptr);
  ~DrawingScene() override;

  // The scene of a drawing, made at the first call; null for a handle that is no drawing.
  static DrawingScene *of(std::uint32_t drawingHandle);
  // Null once the drawing is gone.
  Drawing *drawing() const { return m_drawing; }
  std::uint32_t drawingHandle() const { return m_handle; }

  // Applies the notices received since the last call.
  void sync();
  // The drawing's extents (inserts expanded), false when it holds nothing.
  bool extents(QRectF &out);
  // The topmost entity whose outline passes through the box, or null.
  Entity *entityAt(const QRectF &box);
  // Every entity whose outline passes through the box, the topmost first.
  std::vector<Entity *> entitiesAt(const QRectF &box);
  // Entities whose bounds lie inside the rectangle.
  std::vector<Entity *> entitiesInside(const QRectF &rect);
  EntityItem *itemOf(int entityId);
  size_t itemCount();
  // The items whose bounds meet the rectangle, through the scene's grid.
  std::vector<EntityItem *> itemsIn(const QRectF &rect);

  // "Only current layer": items of the other layers are hidden.
  bool onlyCurrentLayer() const { return m_onlyCurrent; }
  void setOnlyCurrentLayer(bool on);

  // Paints the entities that meet the rectangle onto a painter whose world is the drawing's.
  void paintRect(QPainter &painter, const QRectF &rect);
  // Renders the drawing's rectangle into the target rectangle of a painter, y up, centred.
  void renderDrawing(QPainter &painter, const QRectF &target, const QRectF &source);
  // Why the drawing is not painted: its inserts would draw more entities than any view can show
  // (nested blocks grow that number fast). Empty while it is painted.
  QString paintRefusal();

private:
  void changed(Change change, Entity *entity);
  void schedule();
  void repaintViews();
  // The items and their index are made when something first asks where entities are, so a drawing
  // just opened is painted from the model before they exist.
  void ensureItems();
  void rebuild();
  // Paints every shown entity of the model in level and creation order, asking no index.
  void paintAll(QPainter &painter);
  void dropItems();
  void refreshEntity(int id);
  void place(EntityItem *item);
  void drop(EntityItem *item);

  Drawing *m_drawing;
  std::uint32_t m_handle;
  std::unordered_map<int, EntityItem *> m_items;
  std::vector<EntityItem> m_pool; // the items of the last rebuild, reserved once so they stay put
  std::unique_ptr<SpatialGrid> m_grid;
  std::unordered_set<int> m_pending;
  QRectF m_extents; // valid while m_extentsKnown
  bool m_extentsKnown = false;
  bool m_refusalKnown = false;
  QString m_refusal;
  bool m_hasExtents = false;
  bool m_rebuild = true;
  bool m_tables = false;
  bool m_scheduled = false;
  bool m_onlyCurrent = false;
};

} // namespace cad
