/*
 * Records what a QPainter draws instead of producing pixels. The device hands its engine to the
 * painter; updateState keeps the current pen, brush, font, transform and clip, and the draw
 * methods copy the drawing state into a new item, map its geometry to device coordinates and
 * append it to the device's Items. The query methods then pick from Items in drawing order and
 * return pointers to its elements, so use the results before more is drawn.
 */
#include "RecordingDevice.h"

#include <QPaintEngine>
#include <QPainterPath>
#include <QTextItem>
#include <QTransform>

#include <cmath>

class TRecordingEngine : public QPaintEngine
{
public:
  // Claiming all features makes QPainter pass shapes on untransformed, so the draw methods must
  // apply m_transform themselves.
  explicit TRecordingEngine(TRecordingDevice *device)
      : QPaintEngine(QPaintEngine::AllFeatures), m_device(device)
  {
  }

  bool begin(QPaintDevice *) override { return true; }
  bool end() override { return true; }
  Type type() const override { return QPaintEngine::User; }

  // Only the parts flagged as changed are read. The transform is taken before the clip, whose
  // mapping depends on it.
  void updateState(const QPaintEngineState &state) override
  {
    const auto flags = state.state();
    if (flags & DirtyPen)
      m_pen = state.pen();
    if (flags & DirtyBrush)
      m_brush = state.brush();
    if (flags & DirtyFont)
      m_font = state.font();
    if (flags & DirtyTransform)
      m_transform = state.transform();
    if (flags & (DirtyClipRegion | DirtyClipPath | DirtyClipEnabled)) {
      QRectF clip = m_clip;
      if (!state.isClipEnabled() || state.clipOperation() == Qt::NoClip)
        clip = QRectF();
      else if (flags & DirtyClipRegion)
        clip = m_transform.mapRect(QRectF(state.clipRegion().boundingRect()));
      else if (flags & DirtyClipPath)
        clip = m_transform.map(state.clipPath()).boundingRect();
      // A text drawn in a box narrows the clip in force (it is not replaced by the box).
      if (state.isClipEnabled() && state.clipOperation() == Qt::IntersectClip && !m_clip.isEmpty())
        clip = clip.intersected(m_clip);
      m_clip = clip;
    }
  }

  void drawLines(const QLineF *lines, int count) override
  {
    for (int i = 0; i < count; ++i) {
      TRecordedItem item = make(TRecordedItem::Line);
      item.line = m_transform.map(lines[i]);
      // item.line keeps the direction while the box is made positive: (10,5) to (0,0) gives origin
      // (0,0), size 10 x 5. A level line has height 0, so its box counts as empty.
      item.rect = QRectF(item.line.p1(), item.line.p2()).normalized();
      push(item);
    }
  }
  void drawLines(const QLine *lines, int count) override
  {
    for (int i = 0; i < count; ++i) {
      const QLineF l(lines[i]);
      drawLines(&l, 1);
    }
  }
  void drawRects(const QRectF *rects, int count) override
  {
    for (int i = 0; i < count; ++i) {
      TRecordedItem item = make(TRecordedItem::Rect);
      // A rotated rectangle is no longer upright, so its corners are kept and rect is only the box
      // around them: a 10 x 10 square turned by 45 degrees gives a box about 14.1 wide.
      item.polygon = m_transform.map(QPolygonF(rects[i]));
      item.rect = item.polygon.boundingRect();
      push(item);
    }
  }
  void drawRects(const QRect *rects, int count) override
  {
    for (int i = 0; i < count; ++i) {
      const QRectF r(rects[i]);
      drawRects(&r, 1);
    }
  }
  void drawEllipse(const QRectF &r) override
  {
    TRecordedItem item = make(TRecordedItem::Ellipse);
    item.rect = m_transform.mapRect(r);
    push(item);
  }
  void drawEllipse(const QRect &r) override { drawEllipse(QRectF(r)); }
  void drawPolygon(const QPointF *points, int count, PolygonDrawMode mode) override
  {
    // Only an open polyline is told apart; the different fill rules all give Polygon.
    TRecordedItem item = make(mode == PolylineMode ? TRecordedItem::Polyline : TRecordedItem::Polygon);
    item.polygon = m_transform.map(QPolygonF(QList<QPointF>(points, points + count)));
    item.rect = item.polygon.boundingRect();
    push(item);
  }
  void drawPolygon(const QPoint *points, int count, PolygonDrawMode mode) override
  {
    QPolygonF polygon;
    for (int i = 0; i < count; ++i)
      polygon << QPointF(points[i]);
    drawPolygon(polygon.constData(), int(polygon.size()), mode);
  }
  void drawPath(const QPainterPath &path) override
  {
    TRecordedItem item = make(TRecordedItem::Path);
    const QPainterPath mapped = m_transform.map(path);
    // Curves become short straight pieces and the subpaths run together in one point list, so
    // where one ends cannot be read back from polygon.
    for (const QPolygonF &part : mapped.toSubpathPolygons())
      item.polygon += part;
    item.rect = mapped.boundingRect();
    push(item);
  }
  void drawPixmap(const QRectF &r, const QPixmap &, const QRectF &) override
  {
    TRecordedItem item = make(TRecordedItem::Image);
    item.rect = m_transform.mapRect(r);
    push(item);
  }
  void drawImage(const QRectF &r, const QImage &, const QRectF &, Qt::ImageConversionFlags) override
  {
    TRecordedItem item = make(TRecordedItem::Image);
    item.rect = m_transform.mapRect(r);
    push(item);
  }
  void drawTiledPixmap(const QRectF &r, const QPixmap &, const QPointF &) override
  {
    TRecordedItem item = make(TRecordedItem::Image);
    item.rect = m_transform.mapRect(r);
    push(item);
  }
  void drawTextItem(const QPointF &p, const QTextItem &textItem) override
  {
    TRecordedItem item = make(TRecordedItem::Text);
    item.text = textItem.text();
    item.font = textItem.font();
    const double ascent = textItem.ascent();
    const double descent = textItem.descent();
    // p lies on the baseline, so the box starts one ascent above it: p (10,100), ascent 12,
    // descent 3 and width 40 give (10,88), size 40 x 15.
    const QRectF local(p.x(), p.y() - ascent, textItem.width(), ascent + descent);
    item.rect = m_transform.mapRect(local);
    // The angle of the mapped x axis: a quarter turn has m11 = 0 and m12 = 1, hence 90. The
    // upright box alone would not show it.
    item.rotation = std::atan2(m_transform.m12(), m_transform.m11()) * 180.0 / M_PI;
    push(item);
  }

private:
  TRecordedItem make(TRecordedItem::Kind kind) const
  {
    TRecordedItem item;
    item.kind = kind;
    item.pen = m_pen;
    item.brush = m_brush;
    item.font = m_font;
    item.clip = m_clip;
    return item;
  }
  void push(const TRecordedItem &item) { m_device->Items.push_back(item); }

  TRecordingDevice *m_device;
  QPen m_pen;
  QBrush m_brush;
  QFont m_font;
  QTransform m_transform;
  QRectF m_clip;
};

TRecordingDevice::TRecordingDevice(int widthPx, int heightPx, int dpiX, int dpiY)
    : m_width(widthPx), m_height(heightPx), m_dpiX(dpiX), m_dpiY(dpiY),
      m_engine(std::make_unique<TRecordingEngine>(this))
{
}

TRecordingDevice::~TRecordingDevice() = default;

QPaintEngine *TRecordingDevice::paintEngine() const
{
  return m_engine.get();
}

int TRecordingDevice::metric(PaintDeviceMetric metric) const
{
  switch (metric) {
  case PdmWidth:
    return m_width;
  case PdmHeight:
    return m_height;
  case PdmWidthMM:
    // 960 pixels at 96 dpi give 254 mm; the dpi must not be 0.
    return int(std::lround(m_width * 25.4 / m_dpiX));
  case PdmHeightMM:
    return int(std::lround(m_height * 25.4 / m_dpiY));
  case PdmNumColors:
    return 1 << 24;
  case PdmDepth:
    return 32;
  case PdmDpiX:
  case PdmPhysicalDpiX:
    return m_dpiX;
  case PdmDpiY:
  case PdmPhysicalDpiY:
    return m_dpiY;
  case PdmDevicePixelRatio:
    return 1;
  case PdmDevicePixelRatioScaled:
    // Qt expects this ratio as a scaled integer, so the bare scale factor stands for 1.
    return int(QPaintDevice::devicePixelRatioFScale());
  default:
    return 0;
  }
}

std::vector<const TRecordedItem *> TRecordingDevice::OfKind(TRecordedItem::Kind kind) const
{
  std::vector<const TRecordedItem *> result;
  for (const TRecordedItem &item : Items)
    if (item.kind == kind)
      result.push_back(&item);
  return result;
}

std::vector<const TRecordedItem *> TRecordingDevice::Texts() const
{
  return OfKind(TRecordedItem::Text);
}

std::vector<const TRecordedItem *> TRecordingDevice::Lines() const
{
  return OfKind(TRecordedItem::Line);
}

std::vector<const TRecordedItem *> TRecordingDevice::TextsContaining(const QString &part) const
{
  // The part must lie within one item, in the same letter case; a phrase drawn in two calls is not
  // found. An empty part matches all texts.
  std::vector<const TRecordedItem *> result;
  for (const TRecordedItem &item : Items)
    if (item.kind == TRecordedItem::Text && item.text.contains(part))
      result.push_back(&item);
  return result;
}
