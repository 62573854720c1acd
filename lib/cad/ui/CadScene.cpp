#include "CadScene.h"
#include "RegularFile.h"

#include "CadApi.h"
#include "CadCurves.h"
#include "CadEngine.h"

#include <QDebug>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QGraphicsView>
#include <QTimer>
#include <QtMath>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

namespace cad
{

namespace
{

constexpr int MaxInsertDepth = 32;
// More entities than a view can show in any useful time, however the blocks nest.
constexpr long long MaxPaintedEntities = 10'000'000;
// A ray has no end; this far along it stands for the drawing's edge.
constexpr double RayReach = 1e6;

// Kept for the whole run: drawings deleted at exit still reach it.
std::map<std::uint32_t, QPointer<DrawingScene>> &scenes()
{
  static auto *s = new std::map<std::uint32_t, QPointer<DrawingScene>>;
  return *s;
}

QPointF pt(const Vertex &v)
{
  return {v.x, v.y};
}

const Layer *layerOf(const Drawing &d, const Entity &e)
{
  return d.layerById(e.layerId);
}

int weightOf(const Drawing &d, const Entity &e, int byBlock)
{
  int w = e.weight;
  if (w == WeightByLayer)
    if (const Layer *l = layerOf(d, e))
      w = l->weight;
  if (w == WeightByBlock)
    w = byBlock;
  return w;
}

QPen penFor(const Drawing &d, const Entity &e, const PaintContext &c, QPainter &painter)
{
  QPen pen(shownColour(d, e, c.byBlockColour));
  const int w = weightOf(d, e, c.byBlockWeight);
  // Weights are millimetres on paper; thin lines (0 and the default) stay one device pixel at any zoom.
  (void)painter;
  pen.setWidthF(w > 0 ? std::max(1.0, w / 100.0 * c.dpi / 25.4) : 0.0);
  pen.setCosmetic(true);
  if (const Layer *l = layerOf(d, e))
    if (const LineType *lt = d.lineTypeById(l->lineTypeId); lt && !lt->pattern.empty())
      pen.setStyle(Qt::DashLine);
  if (e.selected) {
    pen.setColor(QColor(0, 90, 255));
    pen.setStyle(Qt::DashLine);
  }
  return pen;
}

QPolygonF polygonOf(const std::vector<Vertex> &points)
{
  QPolygonF p;
  p.reserve(qsizetype(points.size()));
  for (const Vertex &v : points)
    p << pt(v);
  return p;
}

QPolygonF rectCorners(const Entity &e)
{
  const QPointF c = pt(e.points[0]);
  QTransform t;
  t.translate(c.x(), c.y());
  t.rotate(e.angle);
  return t.map(QPolygonF(QRectF(-e.width / 2, -e.height / 2, e.width, e.height)));
}

struct TextLayout {
  QFont font;
  double scale = 1;     // drawing units per font pixel
  double capHeight = 1; // in font pixels
  QStringList lines;
  double lineStep = 1; // font pixels
  double width = 0;    // font pixels, the widest line
};

struct FontFace {
  QFont font;
  double capHeight = 1;
  double maxAdvance = 100; // font pixels, the widest glyph of the font itself
};

// Fonts are looked up once per family: texts are many and their fonts few.
const FontFace &faceOf(const QString &family)
{
  static QHash<QString, FontFace> faces;
  auto it = faces.find(family);
  if (it == faces.end()) {
    FontFace f;
    f.font = QFont(family);
    f.font.setPixelSize(100);
    const QFontMetricsF metrics(f.font);
    f.capHeight = std::max(1.0, metrics.capHeight());
    f.maxAdvance = std::max(metrics.maxWidth(), 100.0);
    it = faces.insert(family, f);
  }
  return *it;
}

// Without `measure` the lines keep no width: a text that starts at its point needs none to be drawn.
TextLayout layoutText(const Drawing &d, int styleId, bool dimension, bool multiline, const QString &text,
                      double height, double widthFactor, bool measure = true)
{
  TextLayout t;
  const TextStyle *style = dimension ? nullptr : d.textStyleById(styleId);
  const FontFace &face = faceOf(fontFamilyOf(style ? style->font : QStringLiteral("RomanS")));
  t.font = face.font;
  t.capHeight = face.capHeight;
  if (height <= 0)
    height = style && style->height > 0 ? style->height : 2.5;
  t.scale = height / t.capHeight;
  t.lines = (multiline ? decodeMText(text) : text).split(u'\n');
  t.lineStep = t.capHeight * 1.6;
  if (!measure)
    return t;
  const QFontMetricsF fm(t.font);
  for (const QString &line : t.lines)
    t.width = std::max(t.width, fm.horizontalAdvance(line));
  t.width *= widthFactor > 0 ? widthFactor : 1;
  return t;
}

TextLayout layoutText(const Drawing &d, const Entity &e)
{
  return layoutText(d, e.styleId, e.type == TypeDimension, e.type == TypeMText, e.text, e.height,
                    e.more().widthFactor);
}

// Offsets of the first baseline from the text point for the alignment's row and column.
QPointF textOrigin(const TextLayout &t, int alignment)
{
  const int row = std::clamp(alignment, 0, 8) / 3, column = std::clamp(alignment, 0, 8) % 3;
  const double total = t.capHeight + t.lineStep * double(t.lines.size() - 1);
  const double x = column == 0 ? 0 : column == 1 ? -t.width / 2 : -t.width;
  // Font space is y down; the first baseline sits one cap height below the top of the block.
  const double top = row == 0 ? -total : row == 1 ? -total / 2 : 0;
  return {x, top + t.capHeight};
}

void paintText(QPainter &painter, const Drawing &d, const Entity &e, const QString &text, const QPointF &at,
               double height, double angle, int alignment, const PaintContext &c)
{
  // Text too small to read is drawn as nothing, as a plotter would.
  if (height > 0 && height / c.pixel < 1.5)
    return;
  const bool fromLeft = std::clamp(alignment, 0, 8) % 3 == 0;
  const TextLayout t = layoutText(d, e.styleId, e.type == TypeDimension, e.type == TypeMText, text, height,
                                  e.more().widthFactor, !fromLeft);
  painter.save();
  painter.translate(at);
  painter.rotate(angle);
  painter.scale(t.scale, -t.scale);
  if (e.more().widthFactor > 0 && e.more().widthFactor != 1)
    painter.scale(e.more().widthFactor, 1);
  painter.setFont(t.font);
  QPen pen = painter.pen();
  pen.setStyle(Qt::SolidLine);
  painter.setPen(pen);
  const QPointF o = textOrigin(t, alignment);
  const double wf = e.more().widthFactor > 0 ? e.more().widthFactor : 1;
  for (qsizetype i = 0; i < t.lines.size(); ++i)
    painter.drawText(QPointF(o.x() / wf, o.y() + t.lineStep * double(i)), t.lines[i]);
  painter.restore();
}

QPainterPath hatchPath(const Entity &e)
{
  QPainterPath path;
  path.setFillRule(Qt::OddEvenFill);
  for (const auto &boundary : e.more().paths) {
    if (boundary.size() < 2)
      continue;
    path.addPolygon(polygonOf(boundary));
    path.closeSubpath();
  }
  return path;
}

// What a dimension draws, the one reading of its points that painting and picking share:
// kinds 1 (horizontal) and 2 (aligned) measure point 0 to point 1 on a line through point 2; a
// level (5) runs from the point measured (0) to the end of its leader (1), where its text stands,
// and point 2 repeats point 1 (drawings that left it at the origin still draw right); an angle (3)
// draws as the model gives it.
struct DimensionShape {
  std::vector<QLineF> lines;
  QPointF textAt;
  double angle = 0;
  int alignment = 1;
};

bool dimensionShape(const Drawing &d, const Entity &e, DimensionShape &shape)
{
  if (e.dimKind == 3) {
    const DimStyle *style = d.dimStyleById(e.styleId);
    AngularDimensionShape angular;
    if (!angularDimensionShape(e, style ? style->arrowSize * style->scale : 2.5, angular))
      return false;
    for (const auto &[a, b] : angular.lines)
      shape.lines.emplace_back(pt(a), pt(b));
    shape.textAt = pt(angular.textAt);
    return true;
  }
  if (e.points.size() < 3)
    return false;
  const QPointF p1 = pt(e.points[0]), p2 = pt(e.points[1]), at = pt(e.points[2]);
  if (e.dimKind != 1 && e.dimKind != 2) {
    shape.lines = {QLineF(p1, p2)};
    shape.textAt = p2;
    shape.alignment = 0;
    return true;
  }
  QPointF a = p1, b = p2;
  if (e.dimKind == 1) {
    a = QPointF(p1.x(), at.y());
    b = QPointF(p2.x(), at.y());
  } else {
    const QPointF dir = p2 - p1;
    const double len = std::hypot(dir.x(), dir.y());
    if (len > 0) {
      const QPointF n(-dir.y() / len, dir.x() / len);
      const double off = QPointF::dotProduct(at - p1, n);
      a = p1 + n * off;
      b = p2 + n * off;
      shape.angle = qRadiansToDegrees(std::atan2(dir.y(), dir.x()));
    }
  }
  shape.lines = {QLineF(p1, a), QLineF(p2, b), QLineF(a, b)};
  shape.textAt = (a + b) / 2;
  return true;
}

double dimensionTextHeight(const Drawing &d, const Entity &e)
{
  const DimStyle *style = d.dimStyleById(e.styleId);
  return style ? style->textHeight * style->scale : 2.5;
}

void paintDimension(QPainter &painter, const Drawing &d, const Entity &e, const PaintContext &c)
{
  DimensionShape shape;
  if (!dimensionShape(d, e, shape))
    return;
  for (const QLineF &line : shape.lines)
    painter.drawLine(line);
  paintText(painter, d, e, dimensionText(d, e), shape.textAt, dimensionTextHeight(d, e), shape.angle,
            shape.alignment, c);
}

void paintInsert(QPainter &painter, const Drawing &d, const Entity &e, const PaintContext &c)
{
  const Block *b = d.blockById(e.refBlockId);
  if (!b || e.points.empty() || c.depth >= MaxInsertDepth)
    return;
  PaintContext inner = c;
  inner.depth = c.depth + 1;
  inner.insert = &e;
  int colour = e.colour;
  if (colour == ColourByLayer)
    if (const Layer *l = layerOf(d, e))
      colour = l->colour;
  inner.byBlockColour = colour == ColourByBlock ? c.byBlockColour : colour;
  inner.byBlockWeight = weightOf(d, e, c.byBlockWeight);
  const double s = e.scale == 0 ? 1 : e.scale;
  inner.pixel = c.pixel / std::abs(s);
  painter.save();
  painter.translate(pt(e.points[0]));
  painter.rotate(e.angle);
  painter.scale(s, s);
  painter.translate(-b->x, -b->y);
  for (const Entity *child : b->entities) {
    const Layer *l = layerOf(d, *child);
    if (l && !l->visible)
      continue;
    paintEntity(painter, d, *child, inner);
  }
  painter.restore();
}

// Overlap that counts zero-sized boxes (points, level lines), which QRectF's own test leaves out.
bool meets(const QRectF &a, const QRectF &b)
{
  return a.left() <= b.right() && b.left() <= a.right() && a.top() <= b.bottom() && b.top() <= a.bottom();
}

bool inside(const QRectF &outer, const QRectF &inner)
{
  return inner.left() >= outer.left() && inner.right() <= outer.right() && inner.top() >= outer.top() &&
         inner.bottom() <= outer.bottom();
}

double segmentDistance(const QPointF &p, const QPointF &a, const QPointF &b)
{
  const QPointF ab = b - a;
  const double len2 = QPointF::dotProduct(ab, ab);
  double t = len2 > 0 ? QPointF::dotProduct(p - a, ab) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  const QPointF q = a + ab * t;
  return std::hypot(p.x() - q.x(), p.y() - q.y());
}

bool polygonHits(const QPolygonF &poly, bool closed, const QRectF &box)
{
  const QPointF c = box.center();
  const double tol = std::max(box.width(), box.height()) / 2;
  for (qsizetype i = 0; i + 1 < poly.size(); ++i)
    if (segmentDistance(c, poly[i], poly[i + 1]) <= tol)
      return true;
  if (closed && poly.size() > 2 && segmentDistance(c, poly.back(), poly.front()) <= tol)
    return true;
  return poly.size() == 1 && box.contains(poly[0]);
}

bool angleWithin(double a, double start, double end)
{
  auto norm = [](double v) { return std::fmod(std::fmod(v, 360.0) + 360.0, 360.0); };
  a = norm(a);
  start = norm(start);
  end = norm(end);
  return start <= end ? a >= start && a <= end : a >= start || a <= end;
}

} // namespace

QString fontFamilyOf(const QString &styleFont)
{
  const QString f = styleFont.trimmed().toLower();
  if (f == QLatin1String("times.vcf"))
    return QStringLiteral("Times New Roman");
  if (f == QLatin1String("arial.vcf"))
    return QStringLiteral("Arial");
  if (f.isEmpty() || f == QLatin1String("romans") || f.endsWith(QLatin1String(".vcf")))
    return QStringLiteral("DejaVu Sans");
  return styleFont;
}

QColor shownColour(const Drawing &d, const Entity &e, int byBlockColour)
{
  if (e.hasRgb)
    return QColor::fromRgb(QRgb(e.rgb));
  int index = e.colour;
  if (index == ColourByLayer)
    if (const Layer *l = layerOf(d, e))
      index = l->colour;
  if (index == ColourByBlock)
    index = byBlockColour;
  // The foreground colour is white on a dark screen and black on paper; the view is paper.
  if (index == ColourForeground || index < 1 || index > 255)
    return Qt::black;
  const auto rgb = paletteRgb(index);
  return QColor(rgb[0], rgb[1], rgb[2]);
}

void paintEntity(QPainter &painter, const Drawing &d, const Entity &e, const PaintContext &c)
{
  if (e.points.empty() && e.type != TypeHatch)
    return;
  const QPen pen = penFor(d, e, c, painter);
  // Most neighbours share their pen; the painter's state changes only when it differs.
  if (painter.pen() != pen)
    painter.setPen(pen);
  if (painter.brush().style() != Qt::NoBrush)
    painter.setBrush(Qt::NoBrush);
  switch (e.type) {
  case TypePoint:
    if (d.pointMode == 0) {
      QPen dot = pen;
      dot.setWidthF(std::max(3.0, pen.widthF()));
      dot.setCapStyle(Qt::RoundCap);
      painter.setPen(dot);
      painter.drawPoint(pt(e.points[0]));
    } else {
      painter.drawPath(pointSymbol(d, pt(e.points[0]), c.pixel));
    }
    break;
  case TypeLine:
    if (e.points.size() >= 2)
      painter.drawLine(pt(e.points[0]), pt(e.points[1]));
    break;
  case TypeRay:
    if (e.points.size() >= 2) {
      const QPointF dir = pt(e.points[1]);
      const double len = std::hypot(dir.x(), dir.y());
      if (len > 0)
        painter.drawLine(pt(e.points[0]), pt(e.points[0]) + dir * (RayReach / len));
    }
    break;
  case TypePolyline: {
    const QPolygonF poly = polygonOf(e.points);
    bool wide = false;
    for (const auto &w : e.more().widths)
      wide = wide || w[0] > 0 || w[1] > 0;
    if (e.filled && e.closed) {
      painter.setBrush(e.hasFillRgb ? QColor::fromRgb(QRgb(e.fillRgb)) : pen.color());
      if (!e.border)
        painter.setPen(Qt::NoPen);
      painter.drawPolygon(poly);
    } else if (wide) {
      for (qsizetype i = 0; i + 1 < poly.size() || (e.closed && i < poly.size()); ++i) {
        const size_t wi = std::min(size_t(i), e.more().widths.size() - 1);
        QPen w = pen;
        w.setCosmetic(false);
        w.setWidthF((e.more().widths[wi][0] + e.more().widths[wi][1]) / 2);
        painter.setPen(w);
        painter.drawLine(poly[i], poly[(i + 1) % poly.size()]);
      }
    } else if (e.closed) {
      painter.drawPolygon(poly);
    } else {
      painter.drawPolyline(poly);
    }
    break;
  }
  case TypeCircle:
    if (e.filled)
      painter.setBrush(e.hasFillRgb ? QColor::fromRgb(QRgb(e.fillRgb)) : pen.color());
    painter.drawEllipse(pt(e.points[0]), e.more().radius, e.more().radius);
    break;
  case TypeArc: {
    const QRectF r(e.points[0].x - e.more().radius, e.points[0].y - e.more().radius, 2 * e.more().radius,
                   2 * e.more().radius);
    double span = e.more().endAngle - e.more().startAngle;
    if (span <= 0)
      span += 360;
    // In y-up space Qt's counter-clockwise angles run clockwise; the world transform flips them back.
    QPainterPath path;
    path.arcMoveTo(r, -e.more().startAngle);
    path.arcTo(r, -e.more().startAngle, -span);
    painter.drawPath(path);
    break;
  }
  case TypeRect:
    if (e.filled)
      painter.setBrush(e.hasFillRgb ? QColor::fromRgb(QRgb(e.fillRgb)) : pen.color());
    painter.drawPolygon(rectCorners(e));
    break;
  case TypeText:
  case TypeMText: {
    // An attribute definition shows its tag in the drawing and its insert's value in a block.
    const QString *value = e.tag.isEmpty() || !c.insert ? nullptr : c.insert->attributeValue(e.tag);
    const QString &shown = e.tag.isEmpty() ? e.text : c.insert ? (value ? *value : e.text) : e.tag;
    paintText(painter, d, e, shown, pt(e.points[0]), e.height, e.angle, e.alignment, c);
    break;
  }
  case TypeDimension:
    paintDimension(painter, d, e, c);
    break;
  case TypeInsert:
    paintInsert(painter, d, e, c);
    break;
  case TypeHatch: {
    const QPainterPath path = hatchPath(e);
    QBrush brush(e.hasFillRgb ? QColor::fromRgb(QRgb(e.fillRgb)) : pen.color());
    // "SOLID" names the plain fill, not a pattern of lines.
    const bool solid =
        e.solidHatch() || e.more().patternName.compare(QLatin1String("SOLID"), Qt::CaseInsensitive) == 0;
    if (!solid)
      brush.setStyle(Qt::BDiagPattern);
    painter.fillPath(path, brush);
    if (!solid)
      painter.drawPath(path);
    break;
  }
  case TypeImage: {
    // The program draws its images itself, into the device rectangle the image covers, but for
    // those the drawing names a file of.
    const QRectF r(e.points[0].x - e.width / 2, e.points[0].y - e.height / 2, e.width, e.height);
    const QRect device = painter.worldTransform().mapRect(r).toAlignedRect();
    painter.save();
    if (const auto file = d.imageFiles.find(e.imageId); file != d.imageFiles.end()) {
      const QImage picture = pictureOfFile(file->second);
      if (std::fmod(e.angle, 360.0) != 0 && !picture.isNull() && picture.width() > 0 &&
          picture.height() > 0) {
        // A turned image (calibrated or rotated): its top left, top right and bottom left corners
        // on the device carry the picture's pixels, which stay upright in the image's own frame.
        const QPolygonF corners = painter.worldTransform().map(rectCorners(e)); // bl, br, tr, tl
        const QPointF tl = corners[3], tr = corners[2], bl = corners[0];
        painter.setTransform(QTransform(
            (tr.x() - tl.x()) / picture.width(), (tr.y() - tl.y()) / picture.width(),
            (bl.x() - tl.x()) / picture.height(), (bl.y() - tl.y()) / picture.height(), tl.x(), tl.y()));
        painter.drawImage(QPointF(0, 0), picture);
        painter.restore();
        break;
      }
      painter.resetTransform();
      if (picture.isNull())
        painter.drawRect(device);
      else
        painter.drawImage(device, picture);
      painter.restore();
      break;
    }
    painter.resetTransform();
    raiseDrawImage(int(d.handle), &painter, e.imageId, device.left(), device.bottom(), device.width(),
                   device.height());
    painter.restore();
    break;
  }
  case TypeEllipse:
  case TypeSpline:
    painter.drawPolyline(curveOf(e));
    break;
  default:
    painter.drawPolyline(polygonOf(e.points));
  }
}

QImage pictureOfFile(const QString &path, bool reload)
{
  // Pictures are read once for every drawing and window that shows them.
  static std::map<QString, QImage> pictures;
  auto it = pictures.find(path);
  if (it == pictures.end() || reload)
    it = pictures.insert_or_assign(path, regularfile::loadImage(path)).first;
  return it->second;
}

QRectF entityBounds(const Drawing &d, const Entity &e)
{
  if (e.type != TypeHatch && e.points.empty())
    return {};
  switch (e.type) {
  case TypeCircle:
  case TypeArc:
    return QRectF(e.points[0].x - e.more().radius, e.points[0].y - e.more().radius, 2 * e.more().radius,
                  2 * e.more().radius);
  case TypeRect:
    return rectCorners(e).boundingRect();
  case TypeImage:
    return rectCorners(e).boundingRect();
  case TypeRay: {
    if (e.points.size() < 2)
      return QRectF(pt(e.points[0]), QSizeF(0, 0));
    const QPointF dir = pt(e.points[1]);
    const double len = std::hypot(dir.x(), dir.y());
    const QPointF end = len > 0 ? pt(e.points[0]) + dir * (RayReach / len) : pt(e.points[0]);
    return QRectF(pt(e.points[0]), end).normalized();
  }
  case TypeText:
  case TypeMText: {
    const TextLayout t = layoutText(d, e);
    const QPointF o = textOrigin(t, e.alignment);
    const double total = t.capHeight + t.lineStep * double(t.lines.size() - 1);
    // Font space (y down) to drawing space: descenders reach below the last baseline.
    const QRectF font(o.x(), o.y() - t.capHeight, t.width, total + t.capHeight * 0.4);
    QTransform m;
    m.translate(e.points[0].x, e.points[0].y);
    m.rotate(e.angle);
    m.scale(t.scale, -t.scale);
    return m.mapRect(font);
  }
  case TypeInsert: {
    const Block *b = d.blockById(e.refBlockId);
    double l, bt, r, t;
    if (!b || !blockExtents(d, *b, l, bt, r, t))
      return QRectF(pt(e.points[0]), QSizeF(0, 0));
    QTransform m;
    m.translate(e.points[0].x, e.points[0].y);
    m.rotate(e.angle);
    m.scale(e.scale, e.scale);
    m.translate(-b->x, -b->y);
    // Texts inside the block reach beyond the points the extents know.
    const double pad = (r - l + t - bt) * 0.05;
    return m.mapRect(QRectF(QPointF(l, bt), QPointF(r, t)).adjusted(-pad, -pad, pad, pad));
  }
  case TypeHatch: {
    QRectF r;
    for (const auto &path : e.more().paths)
      r = r.united(polygonOf(path).boundingRect());
    return r;
  }
  case TypeEllipse:
  case TypeSpline:
    return curveOf(e).boundingRect();
  case TypeDimension: {
    const bool level = e.dimKind == 5 && e.points.size() >= 2;
    QRectF r = level ? QRectF(pt(e.points[0]), pt(e.points[1])).normalized() : polygonOf(e.points).boundingRect();
    const DimStyle *style = d.dimStyleById(e.styleId);
    // An angle's arc may reach beyond its points: far out on short legs.
    if (AngularDimensionShape angular;
        e.dimKind == 3 && angularDimensionShape(e, style ? style->arrowSize * style->scale : 2.5, angular))
      for (const auto &[a, b] : angular.lines)
        r = r.united(QRectF(pt(a), pt(b)).normalized());
    const double h = style ? style->textHeight * style->scale * 4 : 10;
    return r.adjusted(-h, -h, h, h);
  }
  default: {
    double l = e.points[0].x, r = l, b = e.points[0].y, t = b;
    for (const Vertex &v : e.points) {
      l = std::min(l, v.x);
      r = std::max(r, v.x);
      b = std::min(b, v.y);
      t = std::max(t, v.y);
    }
    return QRectF(l, b, r - l, t - b);
  }
  }
}

static bool entityHitsAt(const Drawing &d, const Entity &e, const QRectF &box, int depth);

// An insert is hit where one of its block's visible entities is hit: a block that covers a whole
// area (a grid over a section) must not take every pick inside its box from what lies under it.
static bool insertHits(const Drawing &d, const Entity &e, const QRectF &box, int depth)
{
  const Block *b = d.blockById(e.refBlockId);
  if (!b || e.points.empty() || depth >= MaxInsertDepth)
    return false;
  const double s = e.scale == 0 ? 1 : e.scale;
  QTransform m;
  m.translate(e.points[0].x, e.points[0].y);
  m.rotate(e.angle);
  m.scale(s, s);
  m.translate(-b->x, -b->y);
  bool invertible = false;
  const QTransform back = m.inverted(&invertible);
  if (!invertible)
    return false;
  const QRectF inner = back.mapRect(box);
  for (const Entity *child : b->entities) {
    const Layer *l = layerOf(d, *child);
    if (l && !l->visible)
      continue;
    if (entityHitsAt(d, *child, inner, depth + 1))
      return true;
  }
  return false;
}

bool entityHits(const Drawing &d, const Entity &e, const QRectF &box)
{
  return entityHitsAt(d, e, box, 0);
}

static bool entityHitsAt(const Drawing &d, const Entity &e, const QRectF &box, int depth)
{
  if (e.type != TypeHatch && e.points.empty())
    return false;
  const QPointF c = box.center();
  const double tol = std::max(box.width(), box.height()) / 2;
  switch (e.type) {
  case TypeLine:
    return e.points.size() >= 2 && segmentDistance(c, pt(e.points[0]), pt(e.points[1])) <= tol;
  case TypeRay: {
    const QRectF r = entityBounds(d, e);
    return polygonHits(QPolygonF{r.topLeft(), r.bottomRight()}, false, box) ||
           polygonHits(QPolygonF{r.bottomLeft(), r.topRight()}, false, box);
  }
  case TypePolyline: {
    const QPolygonF poly = polygonOf(e.points);
    if (e.filled && e.closed && poly.containsPoint(c, Qt::OddEvenFill))
      return true;
    return polygonHits(poly, e.closed, box);
  }
  case TypeCircle: {
    const double r = std::hypot(c.x() - e.points[0].x, c.y() - e.points[0].y);
    return std::abs(r - e.more().radius) <= tol || (e.filled && r <= e.more().radius);
  }
  case TypeArc: {
    const double r = std::hypot(c.x() - e.points[0].x, c.y() - e.points[0].y);
    const double a = qRadiansToDegrees(std::atan2(c.y() - e.points[0].y, c.x() - e.points[0].x));
    return std::abs(r - e.more().radius) <= tol && angleWithin(a, e.more().startAngle, e.more().endAngle);
  }
  case TypeRect: {
    const QPolygonF p = rectCorners(e);
    return (e.filled && p.containsPoint(c, Qt::OddEvenFill)) || polygonHits(p, true, box);
  }
  case TypeHatch:
    return hatchPath(e).intersects(box);
  case TypeInsert:
    return insertHits(d, e, box, depth);
  case TypeDimension: {
    // Where its lines and its text are drawn: a dimension over a section must not take the picks
    // of the columns it spans.
    DimensionShape shape;
    if (!dimensionShape(d, e, shape))
      return meets(entityBounds(d, e), box);
    for (const QLineF &line : shape.lines)
      if (segmentDistance(c, line.p1(), line.p2()) <= tol)
        return true;
    const double height = dimensionTextHeight(d, e);
    const TextLayout t =
        layoutText(d, e.styleId, true, false, dimensionText(d, e), height, e.more().widthFactor);
    const double width = t.width * t.scale;
    QTransform m;
    m.translate(shape.textAt.x(), shape.textAt.y());
    m.rotate(shape.angle);
    const QPolygonF text =
        m.map(QPolygonF(shape.alignment == 0 ? QRectF(0, 0, width, height) : QRectF(-width / 2, 0, width, height)));
    return text.containsPoint(c, Qt::OddEvenFill) || polygonHits(text, true, box);
  }
  default:
    return meets(entityBounds(d, e), box);
  }
}

// --- Index ----------------------------------------------------------------------------------------
// A hierarchy of square grids, cell sides powers of four: each item sits in the level whose cell is at
// least its size, so it touches at most four cells there. A query visits the cells its rectangle
// covers in each level (or the level's cells themselves when they are fewer). Qt's own index in this
// Qt version walks every item whenever the query rectangle changes, which picking cannot afford.
class SpatialGrid
{
public:
  void insert(EntityItem *item)
  {
    const QRectF r = item->m_bounds;
    item->m_indexed = r;
    item->m_inGrid = true;
    forCells(
        r, [&](Level &level, const Key &k) { level.cells[k].push_back(item); }, true);
  }
  // Many items at once, as a rebuild makes them: the cells are sized before they are filled.
  void insertAll(const std::vector<EntityItem *> &items)
  {
    struct Entry {
      int level;
      Key key;
      EntityItem *item;
    };
    const auto span = [](const QRectF &r, int levelNo) {
      const double side = std::ldexp(1.0, 2 * levelNo);
      return std::array<long long, 4>{
          (long long)std::floor(r.left() / side), (long long)std::floor(r.right() / side),
          (long long)std::floor(r.top() / side), (long long)std::floor(r.bottom() / side)};
    };
    if (m_levels.empty())
      m_minLevel = densityLevel(items);
    size_t count = 0;
    for (const EntityItem *item : items)
      if (finite(item->m_bounds)) {
        const auto [x0, x1, y0, y1] = span(item->m_bounds, levelOf(item->m_bounds));
        count += size_t((x1 - x0 + 1) * (y1 - y0 + 1));
      }
    std::vector<Entry> entries;
    entries.reserve(count);
    for (EntityItem *item : items) {
      item->m_indexed = item->m_bounds;
      item->m_inGrid = true;
      const QRectF &r = item->m_bounds;
      if (!finite(r))
        continue;
      const int levelNo = levelOf(r);
      const auto [x0, x1, y0, y1] = span(r, levelNo);
      for (long long x = x0; x <= x1; ++x)
        for (long long y = y0; y <= y1; ++y)
          entries.push_back({levelNo, Key{x, y}, item});
    }
    std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
      return a.level != b.level   ? a.level < b.level
             : a.key.x != b.key.x ? a.key.x < b.key.x
                                  : a.key.y < b.key.y;
    });
    for (size_t i = 0; i < entries.size();) {
      Level &level = m_levels[entries[i].level];
      size_t end = i, cells = 0;
      for (; end < entries.size() && entries[end].level == entries[i].level; ++end)
        cells += end == i || !(entries[end].key == entries[end - 1].key) ? 1 : 0;
      level.cells.reserve(level.cells.size() + cells);
      while (i < end) {
        size_t same = i;
        while (same < end && entries[same].key == entries[i].key)
          ++same;
        auto &cell = level.cells[entries[i].key];
        cell.reserve(cell.size() + (same - i));
        for (; i < same; ++i)
          cell.push_back(entries[i].item);
      }
    }
  }
  void remove(EntityItem *item)
  {
    if (!item->m_inGrid)
      return;
    item->m_inGrid = false;
    forCells(
        item->m_indexed,
        [&](Level &level, const Key &k) {
          auto it = level.cells.find(k);
          if (it == level.cells.end())
            return;
          auto &v = it->second;
          v.erase(std::remove(v.begin(), v.end(), item), v.end());
          if (v.empty())
            level.cells.erase(it);
        },
        false);
  }
  void clear()
  {
    m_levels.clear();
    m_minLevel = -30;
  }
  void query(const QRectF &rect, std::vector<EntityItem *> &out)
  {
    const unsigned stamp = ++m_stamp;
    auto take = [&](const std::vector<EntityItem *> &items) {
      for (EntityItem *item : items)
        if (item->m_seen != stamp && meets(item->m_indexed, rect)) {
          item->m_seen = stamp;
          out.push_back(item);
        }
    };
    for (auto &[levelNo, level] : m_levels) {
      const double side = std::ldexp(1.0, 2 * levelNo);
      const double x0 = std::floor(rect.left() / side), x1 = std::floor(rect.right() / side);
      const double y0 = std::floor(rect.top() / side), y1 = std::floor(rect.bottom() / side);
      const double span = (x1 - x0 + 1) * (y1 - y0 + 1);
      if (!std::isfinite(span) || span > double(level.cells.size())) {
        for (auto &[key, items] : level.cells)
          take(items);
        continue;
      }
      for (double x = x0; x <= x1; ++x)
        for (double y = y0; y <= y1; ++y)
          if (auto it = level.cells.find(Key{(long long)x, (long long)y}); it != level.cells.end())
            take(it->second);
    }
  }

private:
  struct Key {
    long long x, y;
    bool operator==(const Key &o) const { return x == o.x && y == o.y; }
  };
  struct KeyHash {
    size_t operator()(const Key &k) const { return std::hash<long long>()(k.x * 0x9E3779B97F4A7C15LL ^ k.y); }
  };
  struct Level {
    std::unordered_map<Key, std::vector<EntityItem *>, KeyHash> cells;
  };
  static int levelOfSize(double size)
  {
    if (!(size > 0) || !std::isfinite(size))
      return -30;
    return std::clamp(int(std::ceil(std::log2(size) / 2)), -30, 45);
  }
  int levelOf(const QRectF &r) const
  {
    return std::max(levelOfSize(std::max(r.width(), r.height())), m_minLevel);
  }
  // Cells much smaller than the drawing's spacing of entities make a window's query visit many
  // empty cells: small items share the level whose cell holds a few entities on average. The spread
  // is taken between the 1st and 99th percentile of the items' centres, so that a few far entities
  // (rays reach far) do not coarsen it.
  static int densityLevel(const std::vector<EntityItem *> &items)
  {
    std::vector<double> xs, ys;
    xs.reserve(items.size());
    ys.reserve(items.size());
    for (const EntityItem *item : items)
      if (finite(item->m_bounds)) {
        xs.push_back(item->m_bounds.center().x());
        ys.push_back(item->m_bounds.center().y());
      }
    if (xs.size() < 1024)
      return -30;
    const auto spread = [](std::vector<double> &v) {
      const size_t lo = v.size() / 100, hi = v.size() - 1 - v.size() / 100;
      std::nth_element(v.begin(), v.begin() + ptrdiff_t(lo), v.end());
      const double low = v[lo];
      std::nth_element(v.begin(), v.begin() + ptrdiff_t(hi), v.end());
      return v[hi] - low;
    };
    const double area = spread(xs) * spread(ys);
    return levelOfSize(2 * std::sqrt(area / double(xs.size())));
  }
  static bool finite(const QRectF &r)
  {
    return std::isfinite(r.left()) && std::isfinite(r.top()) && std::isfinite(r.width()) &&
           std::isfinite(r.height());
  }
  template <class F> void forCells(const QRectF &r, F &&f, bool make)
  {
    if (!finite(r))
      return;
    const int levelNo = levelOf(r);
    auto found = m_levels.find(levelNo);
    if (found == m_levels.end()) {
      if (!make)
        return;
      found = m_levels.emplace(levelNo, Level()).first;
    }
    const double side = std::ldexp(1.0, 2 * levelNo);
    const long long x0 = (long long)std::floor(r.left() / side), x1 = (long long)std::floor(r.right() / side);
    const long long y0 = (long long)std::floor(r.top() / side), y1 = (long long)std::floor(r.bottom() / side);
    for (long long x = x0; x <= x1; ++x)
      for (long long y = y0; y <= y1; ++y)
        f(found->second, Key{x, y});
  }

  std::map<int, Level> m_levels;
  // Set by a bulk insert into an empty grid and kept until the grid is cleared, so every item is
  // removed from the cells it was put in.
  int m_minLevel = -30;
  unsigned m_stamp = 0;
};

// --- Items ----------------------------------------------------------------------------------------
namespace
{

// Whether an entity shows and at which level; the items keep these, the model-wide paint asks them.
struct Shown {
  double z = 0;
  bool visible = true;
};

Shown shownState(const Drawing &d, const Layer *l, const Entity &e, bool onlyCurrentLayer)
{
  return {l ? l->sortLevel : 0, (!l || l->visible) && (!onlyCurrentLayer || e.layerId == d.currentLayer)};
}

// Levels first, then the order the entities were made in, as one sort key.
std::uint64_t paintOrder(double z, int id)
{
  const auto level = std::uint64_t(std::int64_t(std::clamp(z, -1e9, 1e9)) + (1ll << 31));
  return level << 32 | std::uint32_t(id);
}

// Runs of plain lines that share a pen go to the painter together: drawings are mostly such runs,
// and the pen is then worked out once a run rather than once a line.
class LineBatch
{
public:
  LineBatch(QPainter &painter, const Drawing &d, const PaintContext &c) : m_painter(painter), m_d(d), m_c(c)
  {
    m_lines.reserve(Capacity);
  }
  ~LineBatch() { flush(); }
  LineBatch(const LineBatch &) = delete;
  LineBatch &operator=(const LineBatch &) = delete;

  void paint(const Entity &e)
  {
    if (e.type != TypeLine || e.points.size() < 2 || e.selected) {
      flush();
      paintEntity(m_painter, m_d, e, m_c);
      return;
    }
    const Key key{e.layerId, e.colour, e.weight, e.hasRgb ? std::int64_t(e.rgb) : -1};
    if (!m_lines.empty() && !(key == m_key))
      flush();
    if (m_lines.empty() && !(m_hasPen && key == m_key)) {
      m_pen = penFor(m_d, e, m_c, m_painter);
      m_key = key;
      m_hasPen = true;
    }
    // A dash pattern runs on from one line into the next when they go together; each starts its own.
    if (m_pen.style() != Qt::SolidLine) {
      paintEntity(m_painter, m_d, e, m_c);
      return;
    }
    m_lines.append(QLineF(e.points[0].x, e.points[0].y, e.points[1].x, e.points[1].y));
    if (m_lines.size() == Capacity)
      flush();
  }

  void flush()
  {
    if (m_lines.isEmpty())
      return;
    if (m_painter.pen() != m_pen)
      m_painter.setPen(m_pen);
    m_painter.drawLines(m_lines);
    m_lines.clear();
  }

private:
  static constexpr qsizetype Capacity = 4096;
  struct Key {
    int layer, colour, weight;
    std::int64_t rgb;
    bool operator==(const Key &o) const
    {
      return layer == o.layer && colour == o.colour && weight == o.weight && rgb == o.rgb;
    }
  };
  QPainter &m_painter;
  const Drawing &m_d;
  const PaintContext &m_c;
  QList<QLineF> m_lines;
  QPen m_pen;
  Key m_key{};
  bool m_hasPen = false;
};

PaintContext contextOf(QPainter &painter)
{
  PaintContext c;
  const double scale = std::hypot(painter.worldTransform().m11(), painter.worldTransform().m12());
  c.pixel = scale > 0 ? 1 / scale : 1;
  c.dpi = painter.device() ? painter.device()->logicalDpiX() : 96;
  return c;
}

} // namespace

void EntityItem::refresh(bool onlyCurrentLayer)
{
  const Drawing &d = *m_entity->drawing;
  m_bounds = entityBounds(d, *m_entity);
  const Shown shown = shownState(d, d.layerById(m_entity->layerId), *m_entity, onlyCurrentLayer);
  m_z = shown.z;
  m_visible = shown.visible;
}

// --- Scene ----------------------------------------------------------------------------------------
DrawingScene::DrawingScene(std::uint32_t drawingHandle, QObject *parent)
    : QGraphicsScene(parent), m_drawing(drawingByHandle(drawingHandle)), m_handle(drawingHandle)
{
  // The scene carries the views' coordinates; its entities are held and indexed here (SpatialGrid).
  setItemIndexMethod(NoIndex);
  m_grid = std::make_unique<SpatialGrid>();
  setBackgroundBrush(Qt::white);
  if (m_drawing)
    m_drawing->onChange = [this](Change change, Entity *entity) { changed(change, entity); };
}

DrawingScene::~DrawingScene()
{
  if (Drawing *d = drawingByHandle(m_handle); d && d == m_drawing)
    d->onChange = nullptr;
  auto it = scenes().find(m_handle);
  if (it != scenes().end() && it->second == this)
    scenes().erase(it);
  dropItems();
}

DrawingScene *DrawingScene::of(std::uint32_t drawingHandle)
{
  auto it = scenes().find(drawingHandle);
  if (it != scenes().end() && it->second && it->second->drawing())
    return it->second;
  if (!drawingByHandle(drawingHandle))
    return nullptr;
  auto *scene = new DrawingScene(drawingHandle);
  scenes()[drawingHandle] = scene;
  return scene;
}

void DrawingScene::changed(Change change, Entity *entity)
{
  m_extentsKnown = false;
  m_refusalKnown = false;
  switch (change) {
  case Change::Added:
  case Change::Changed:
    if (entity->drawing && entity->blockId == entity->drawing->modelBlock) {
      // Items yet to be made take the entity as it is then (an open announces every entity).
      if (!m_rebuild)
        m_pending.insert(entity->id);
    } else {
      // An entity taken into a block leaves the model; the inserts of its block change with it.
      if (auto it = m_items.find(entity->id); it != m_items.end()) {
        drop(it->second);
        m_items.erase(it);
      }
      m_tables = true;
    }
    break;
  case Change::Removed:
    m_pending.erase(entity->id);
    if (auto it = m_items.find(entity->id); it != m_items.end()) {
      drop(it->second);
      m_items.erase(it);
    } else {
      m_tables = true;
    }
    break;
  case Change::Tables:
    m_tables = true;
    break;
  case Change::Everything:
    // The former entities are freed already: their items go without being asked anything.
    dropItems();
    m_pending.clear();
    m_rebuild = true;
    break;
  case Change::Deleted:
    dropItems();
    m_pending.clear();
    m_drawing = nullptr;
    if (auto it = scenes().find(m_handle); it != scenes().end() && it->second == this)
      scenes().erase(it);
    deleteLater();
    return;
  }
  schedule();
}

void DrawingScene::schedule()
{
  if (m_scheduled)
    return;
  m_scheduled = true;
  QTimer::singleShot(0, this, [this] { sync(); });
}

void DrawingScene::dropItems()
{
  // The grid goes first: it is asked nothing of the items it holds.
  if (m_grid)
    m_grid->clear();
  for (auto &[id, item] : m_items)
    if (!item->m_pooled)
      delete item;
  m_items.clear();
  m_pool.clear();
}

void DrawingScene::place(EntityItem *item)
{
  if (item->m_inGrid && item->m_indexed == item->m_bounds)
    return;
  m_grid->remove(item);
  m_grid->insert(item);
}

void DrawingScene::drop(EntityItem *item)
{
  m_grid->remove(item);
  // A pooled item's memory goes with the pool.
  if (!item->m_pooled)
    delete item;
}

std::vector<EntityItem *> DrawingScene::itemsIn(const QRectF &rect)
{
  sync();
  ensureItems();
  std::vector<EntityItem *> out;
  if (!m_grid)
    return out;
  m_grid->query(rect.normalized(), out);
  return out;
}

void DrawingScene::ensureItems()
{
  if (m_rebuild && m_drawing)
    rebuild();
}

void DrawingScene::rebuild()
{
  m_rebuild = false;
  m_tables = false;
  m_pending.clear();
  dropItems();
  const Block *model = m_drawing->model();
  if (!model)
    return;
  const int hDwg = int(m_handle);
  const size_t count = model->entities.size();
  const bool report = count >= 10000;
  if (report)
    raiseRegen(hDwg, 0, 0);
  int shown = 0;
  m_items.reserve(count);
  m_pool.reserve(count);
  std::vector<EntityItem *> made;
  made.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    Entity *e = model->entities[i];
    EntityItem *item = &m_pool.emplace_back(this, e);
    item->m_pooled = true;
    item->refresh(m_onlyCurrent);
    made.push_back(item);
    m_items.emplace(e->id, item);
    if (report) {
      const int percent = int((i + 1) * 100 / count);
      if (percent >= shown + 5) {
        shown = percent;
        raiseRegen(hDwg, 1, percent);
        // A handler that deleted or replaced the drawing freed what this pass holds; the items
        // are made again when next asked for.
        if (!drawingByHandle(m_handle) || m_rebuild)
          return;
      }
    }
  }
  m_grid->insertAll(made);
  if (report)
    raiseRegen(hDwg, 2, 100);
}

void DrawingScene::refreshEntity(int id)
{
  Entity *e = m_drawing->entityById(id);
  if (!e || e->blockId != m_drawing->modelBlock)
    return;
  auto it = m_items.find(id);
  if (it == m_items.end() || it->second->entity() != e) {
    if (it != m_items.end()) {
      drop(it->second);
      m_items.erase(it);
    }
    auto *item = new EntityItem(this, e);
    item->refresh(m_onlyCurrent);
    place(item);
    m_items.emplace(id, item);
    return;
  }
  it->second->refresh(m_onlyCurrent);
  place(it->second);
}

void DrawingScene::sync()
{
  m_scheduled = false;
  if (!m_drawing)
    return;
  if (m_rebuild) {
    // Whatever changed is taken in when the items are made.
    m_pending.clear();
    m_tables = false;
    repaintViews();
    return;
  }
  if (!m_pending.empty()) {
    const std::unordered_set<int> pending = std::move(m_pending);
    m_pending.clear();
    for (int id : pending)
      refreshEntity(id);
  }
  if (m_tables) {
    m_tables = false;
    for (auto &[id, item] : m_items) {
      item->refresh(m_onlyCurrent);
      place(item);
    }
  }
  repaintViews();
}

void DrawingScene::repaintViews()
{
  // Every view of the drawing paints it again. The views paint the drawing themselves rather than
  // through the scene's items, and the scene's own update does not reach a view that never ran the
  // scene's painting: a change made by a command or by undo would stay unseen until the next zoom.
  update();
  for (QGraphicsView *view : views())
    view->viewport()->update();
}

// How far from its point a one-line text can reach at most, told without shaping it; negative when
// only shaping can tell (line breaks, tabs, characters a fallback font may draw wider).
static double textReach(const Drawing &d, const Entity &e)
{
  if (e.type != TypeText)
    return -1;
  for (const QChar ch : e.text) {
    const char16_t u = ch.unicode();
    if (u < 0x20 || (u >= 0x7F && u < 0xA0) || u > 0xFF)
      return -1;
  }
  const TextStyle *style = d.textStyleById(e.styleId);
  const FontFace &face = faceOf(fontFamilyOf(style ? style->font : QStringLiteral("RomanS")));
  double height = e.height;
  if (height <= 0)
    height = style && style->height > 0 ? style->height : 2.5;
  // Every glyph within twice the widest of the font or of its size, whichever is more.
  const double width =
      double(e.text.size()) * 2 * face.maxAdvance * std::max(1.0, std::abs(e.more().widthFactor));
  return height / face.capHeight * std::hypot(width, 1.4 * face.capHeight);
}

bool DrawingScene::extents(QRectF &out)
{
  sync();
  if (!m_drawing || !m_drawing->model())
    return false;
  if (m_extentsKnown) {
    out = m_extents;
    return m_hasExtents;
  }
  double l, b, r, t;
  m_hasExtents = blockExtents(*m_drawing, *m_drawing->model(), l, b, r, t);
  m_extentsKnown = true;
  if (!m_hasExtents)
    return false;
  m_extents = QRectF(QPointF(l, b), QPointF(r, t));
  // The model knows a text by its insertion point only: a right-aligned label at the left edge of a
  // drawing would be cut off a printout of the extents, so what texts cover on paper counts too.
  const Layer *layer = nullptr;
  for (const Entity *e : m_drawing->model()->entities) {
    const int type = e->type;
    if (type != TypeText && type != TypeMText && type != TypeDimension && type != TypeInsert)
      continue;
    if (!layer || layer->id != e->layerId)
      layer = m_drawing->layerById(e->layerId);
    if (!shownState(*m_drawing, layer, *e, m_onlyCurrent).visible)
      continue;
    // Most texts lie well inside the drawing: those are not shaped to know it.
    if (const double reach = textReach(*m_drawing, *e); reach >= 0 && !e->points.empty()) {
      const Vertex &p = e->points.front();
      if (inside(m_extents, QRectF(p.x - reach, p.y - reach, 2 * reach, 2 * reach)))
        continue;
    }
    m_extents = m_extents.united(entityBounds(*m_drawing, *e));
  }
  out = m_extents;
  return true;
}

Entity *DrawingScene::entityAt(const QRectF &box)
{
  sync();
  ensureItems();
  if (!m_drawing)
    return nullptr;
  // The topmost is the one of the highest level, the latest of that level.
  Entity *best = nullptr;
  double bestZ = 0;
  for (EntityItem *item : itemsIn(box)) {
    if (!item->isVisible())
      continue;
    Entity *e = item->entity();
    const double z = item->zValue();
    if (best && (z < bestZ || (z == bestZ && e->id < best->id)))
      continue;
    if (entityHits(*m_drawing, *e, box)) {
      best = e;
      bestZ = z;
    }
  }
  return best;
}

std::vector<Entity *> DrawingScene::entitiesAt(const QRectF &box)
{
  sync();
  ensureItems();
  std::vector<std::pair<std::uint64_t, Entity *>> hits;
  if (!m_drawing)
    return {};
  for (EntityItem *item : itemsIn(box))
    if (item->isVisible() && entityHits(*m_drawing, *item->entity(), box))
      hits.emplace_back(paintOrder(item->zValue(), item->entity()->id), item->entity());
  std::sort(hits.begin(), hits.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
  std::vector<Entity *> out;
  out.reserve(hits.size());
  for (const auto &[key, e] : hits)
    out.push_back(e);
  return out;
}

std::vector<Entity *> DrawingScene::entitiesInside(const QRectF &rect)
{
  std::vector<Entity *> out;
  const QRectF r = rect.normalized();
  for (EntityItem *item : itemsIn(r))
    if (item->isVisible() && inside(r, item->boundingRect()))
      out.push_back(item->entity());
  return out;
}

EntityItem *DrawingScene::itemOf(int entityId)
{
  sync();
  ensureItems();
  const auto it = m_items.find(entityId);
  return it == m_items.end() ? nullptr : it->second;
}

size_t DrawingScene::itemCount()
{
  sync();
  ensureItems();
  return m_items.size();
}

void DrawingScene::setOnlyCurrentLayer(bool on)
{
  m_onlyCurrent = on;
  m_extentsKnown = false;
  m_tables = true;
  sync();
}

void DrawingScene::renderDrawing(QPainter &painter, const QRectF &target, const QRectF &source)
{
  sync();
  if (source.width() <= 0 || source.height() <= 0 || target.isEmpty())
    return;
  // The drawing keeps its shape, centred in the target (the scene's own fit aligns to a corner).
  const double k = std::min(target.width() / source.width(), target.height() / source.height());
  const QSizeF size(source.width() * k, source.height() * k);
  const QRectF fitted(target.left() + (target.width() - size.width()) / 2,
                      target.top() + (target.height() - size.height()) / 2, size.width(), size.height());
  painter.save();
  painter.setClipRect(fitted, Qt::IntersectClip);
  painter.translate(fitted.left(), fitted.bottom());
  painter.scale(k, -k);
  painter.translate(-source.left(), -source.top());
  paintRect(painter, source);
  painter.restore();
}

QString DrawingScene::paintRefusal()
{
  if (!m_drawing || !m_drawing->model())
    return {};
  if (!m_refusalKnown) {
    m_refusalKnown = true;
    const QString before = m_refusal;
    m_refusal.clear();
    if (expandedEntityCount(*m_drawing, *m_drawing->model(), MaxPaintedEntities) >= MaxPaintedEntities)
      m_refusal = QStringLiteral("The drawing is not shown: its blocks expand to more than %L1 entities")
                      .arg(MaxPaintedEntities);
    if (!m_refusal.isEmpty() && m_refusal != before) {
      qWarning().noquote() << m_refusal;
      raisePrompt(int(m_handle), m_refusal);
    }
  }
  return m_refusal;
}

void DrawingScene::paintRect(QPainter &painter, const QRectF &rect)
{
  sync();
  if (!m_drawing || !paintRefusal().isEmpty())
    return;
  // A rectangle holding the whole drawing shows every entity: the model's own list is walked
  // then, which spares the index on the first paint of a drawing and at every zoom to the extents.
  QRectF all;
  if (extents(all) && inside(rect, all)) {
    paintAll(painter);
    return;
  }
  std::vector<std::pair<std::uint64_t, EntityItem *>> order;
  for (EntityItem *item : itemsIn(rect))
    if (item->isVisible())
      order.emplace_back(paintOrder(item->zValue(), item->entity()->id), item);
  std::sort(order.begin(), order.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
  const PaintContext c = contextOf(painter);
  LineBatch lines(painter, *m_drawing, c);
  for (const auto &[key, item] : order)
    lines.paint(*item->entity());
}

void DrawingScene::paintAll(QPainter &painter)
{
  const Block *model = m_drawing->model();
  if (!model)
    return;
  std::vector<std::pair<std::uint64_t, const Entity *>> order;
  order.reserve(model->entities.size());
  const Layer *layer = nullptr;
  bool sorted = true;
  for (const Entity *e : model->entities) {
    // Neighbours mostly share their layer.
    if (!layer || layer->id != e->layerId)
      layer = m_drawing->layerById(e->layerId);
    const Shown shown = shownState(*m_drawing, layer, *e, m_onlyCurrent);
    if (!shown.visible)
      continue;
    const std::uint64_t key = paintOrder(shown.z, e->id);
    sorted = sorted && (order.empty() || order.back().first < key);
    order.emplace_back(key, e);
  }
  // The model usually holds its entities in the order they were made, on one level.
  if (!sorted)
    std::sort(order.begin(), order.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
  const PaintContext c = contextOf(painter);
  LineBatch lines(painter, *m_drawing, c);
  for (const auto &[key, e] : order)
    lines.paint(*e);
}

} // namespace cad
