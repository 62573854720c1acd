// DXF, Shapefile and DWG through GDAL's vector drivers. What those formats cannot hold is given up
// on the way (dimensions become lines and texts, arcs polylines); only .vec keeps a drawing whole.
#include "CadCurves.h"
#include "CadEngine.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtMath>

#include <cpl_conv.h>
#include <cpl_error.h>
#include <gdal.h>
#include <ogr_api.h>
#include <ogr_srs_api.h>

#include <cmath>
#include <map>
#include <mutex>

namespace cad
{

namespace
{

void registerDrivers()
{
  static std::once_flag once;
  std::call_once(once, [] { GDALAllRegister(); });
}

// GDAL's messages go to this list rather than to stderr while one exchange runs.
class ErrorCapture
{
public:
  ErrorCapture() { CPLPushErrorHandlerEx(&ErrorCapture::handle, this); }
  ~ErrorCapture() { CPLPopErrorHandler(); }
  ErrorCapture(const ErrorCapture &) = delete;
  ErrorCapture &operator=(const ErrorCapture &) = delete;

  QString failures() const { return m_failures.join(QStringLiteral("; ")); }

private:
  static void CPL_STDCALL handle(CPLErr level, CPLErrorNum, const char *message)
  {
    auto *self = static_cast<ErrorCapture *>(CPLGetErrorHandlerUserData());
    if (self && level >= CE_Failure && self->m_failures.size() < 5)
      self->m_failures << QString::fromUtf8(message).trimmed();
  }
  QStringList m_failures;
};

// The config options that shape what the DXF driver reads and writes, for this thread only.
class DxfOptions
{
public:
  DxfOptions()
  {
    CPLSetThreadLocalConfigOption("DXF_INLINE_BLOCKS", "FALSE");
    CPLSetThreadLocalConfigOption("DXF_MERGE_BLOCK_GEOMETRIES", "FALSE");
  }
  ~DxfOptions()
  {
    CPLSetThreadLocalConfigOption("DXF_INLINE_BLOCKS", nullptr);
    CPLSetThreadLocalConfigOption("DXF_MERGE_BLOCK_GEOMETRIES", nullptr);
  }
};

QString fieldText(OGRFeatureH f, const char *name)
{
  const int i = OGR_F_GetFieldIndex(f, name);
  return i >= 0 && OGR_F_IsFieldSetAndNotNull(f, i) ? QString::fromUtf8(OGR_F_GetFieldAsString(f, i))
                                                    : QString();
}

double fieldReal(OGRFeatureH f, const char *name, double fallback)
{
  const int i = OGR_F_GetFieldIndex(f, name);
  return i >= 0 && OGR_F_IsFieldSetAndNotNull(f, i) ? OGR_F_GetFieldAsDouble(f, i) : fallback;
}

// One tool of an OGR style string, e.g. PEN(c:#ff0000,w:0.5mm): its parameters by name.
std::map<QString, QString> styleTool(const QString &style, const QString &tool)
{
  std::map<QString, QString> out;
  const qsizetype at = style.indexOf(tool + u'(');
  if (at < 0)
    return out;
  qsizetype i = at + tool.size() + 1;
  while (i < style.size() && style[i] != u')') {
    const qsizetype colon = style.indexOf(u':', i);
    if (colon < 0)
      break;
    const QString key = style.mid(i, colon - i).trimmed();
    qsizetype j = colon + 1;
    QString value;
    if (j < style.size() && style[j] == u'"') {
      ++j;
      while (j < style.size() && style[j] != u'"') {
        if (style[j] == u'\\' && j + 1 < style.size())
          ++j;
        value += style[j++];
      }
      ++j;
    } else {
      while (j < style.size() && style[j] != u',' && style[j] != u')')
        value += style[j++];
    }
    out[key] = value;
    while (j < style.size() && style[j] != u',' && style[j] != u')')
      ++j;
    i = j < style.size() && style[j] == u',' ? j + 1 : j;
  }
  return out;
}

int colourFromStyle(const QString &hex)
{
  if (hex.size() < 7 || hex[0] != u'#')
    return ColourByLayer;
  bool ok = false;
  const uint v = hex.mid(1, 6).toUInt(&ok, 16);
  return ok ? nearestColourIndex(int(v >> 16 & 0xFF), int(v >> 8 & 0xFF), int(v & 0xFF)) : ColourByLayer;
}

// "0.5mm", "2.5g", "12pt": the number.
double styleNumber(const QString &text, double fallback)
{
  static const QRegularExpression number(QStringLiteral("^\\s*([-+0-9.eE]+)"));
  const auto m = number.match(text);
  bool ok = false;
  const double v = m.hasMatch() ? m.captured(1).toDouble(&ok) : 0;
  return ok && std::isfinite(v) ? v : fallback;
}

class Importer
{
public:
  Importer(Drawing &d, const Progress &progress, qint64 fileSize)
      : m_d(d), m_progress(progress), m_fileSize(fileSize)
  {
  }

  bool run(GDALDatasetH ds, QString &error);

private:
  Drawing &m_d;
  const Progress &m_progress;
  qint64 m_fileSize = 0;
  qint64 m_done = 0, m_total = 0;
  std::map<QString, Block *> m_blocks;
  QString m_sourceLayer; // the driver's layer, for features that name none of their own

  int layerId(const QString &name)
  {
    const QString n = name.isEmpty() ? QStringLiteral("0") : name;
    if (Layer *l = m_d.layerByName(n))
      return l->id;
    return m_d.addLayer(n)->id;
  }

  Block *blockNamed(const QString &name)
  {
    auto it = m_blocks.find(name);
    if (it != m_blocks.end())
      return it->second;
    Block *b = m_d.blockByName(name);
    if (!b)
      b = m_d.addBlock(name);
    m_blocks[name] = b;
    return b;
  }

  static std::vector<Vertex> points(OGRGeometryH g)
  {
    std::vector<Vertex> out;
    const int n = OGR_G_GetPointCount(g);
    out.reserve(size_t(std::max(n, 0)));
    for (int i = 0; i < n; ++i)
      out.push_back(Vertex{OGR_G_GetX(g, i), OGR_G_GetY(g, i), OGR_G_GetZ(g, i)});
    return out;
  }

  Entity *add(int type, OGRFeatureH f, const QString &style, Block *into)
  {
    Entity *e = m_d.addEntity(type);
    const bool named = OGR_F_GetFieldIndex(f, "Layer") >= 0 || OGR_F_GetFieldIndex(f, "LAYER") >= 0;
    e->layerId = layerId(!named                                 ? m_sourceLayer
                         : OGR_F_GetFieldIndex(f, "Layer") >= 0 ? fieldText(f, "Layer")
                                                                : fieldText(f, "LAYER"));
    const auto pen = styleTool(style, QStringLiteral("PEN"));
    if (auto c = pen.find(QStringLiteral("c")); c != pen.end())
      e->colour = colourFromStyle(c->second);
    if (auto w = pen.find(QStringLiteral("w")); w != pen.end())
      e->weight = int(std::lround(styleNumber(w->second, 0) * 100));
    if (into && !into->model)
      m_d.moveToBlock(e, into);
    return e;
  }

  void geometry(OGRGeometryH g, OGRFeatureH f, const QString &style, Block *into);
  bool feature(OGRFeatureH f, Block *into);
};

void Importer::geometry(OGRGeometryH g, OGRFeatureH f, const QString &style, Block *into)
{
  const OGRwkbGeometryType type = wkbFlatten(OGR_G_GetGeometryType(g));
  switch (type) {
  case wkbPoint: {
    const QString blockName = fieldText(f, "BlockName");
    const auto label = styleTool(style, QStringLiteral("LABEL"));
    QString text = fieldText(f, "Text");
    if (text.isEmpty())
      text = fieldText(f, "TEXT");
    const Vertex at{OGR_G_GetX(g, 0), OGR_G_GetY(g, 0), OGR_G_GetZ(g, 0)};
    if (!blockName.isEmpty()) {
      Entity *e = add(TypeInsert, f, style, into);
      e->points.push_back(at);
      e->refBlockId = blockNamed(blockName)->id;
      e->angle = fieldReal(f, "BlockAngle", 0);
      const int i = OGR_F_GetFieldIndex(f, "BlockScale");
      if (i >= 0 && OGR_F_IsFieldSetAndNotNull(f, i)) {
        int n = 0;
        const double *s = OGR_F_GetFieldAsDoubleList(f, i, &n);
        if (n > 0 && std::isfinite(s[0]))
          e->scale = s[0];
      }
    } else if (!label.empty() || !text.isEmpty()) {
      Entity *e = add(TypeText, f, style, into);
      e->points.push_back(at);
      auto value = [&](const char *key) {
        const auto it = label.find(QLatin1String(key));
        return it == label.end() ? QString() : it->second;
      };
      e->text = label.count(QStringLiteral("t")) ? value("t") : text;
      e->height = styleNumber(value("s"), fieldReal(f, "HEIGHT", 2.5));
      e->angle = styleNumber(value("a"), fieldReal(f, "ANGLE", 0));
      if (label.count(QStringLiteral("c")))
        e->colour = colourFromStyle(value("c"));
      e->styleId = m_d.currentTextStyle;
      if (e->text.contains(u'\n'))
        e->type = TypeMText;
    } else {
      add(TypePoint, f, style, into)->points.push_back(at);
    }
    break;
  }
  case wkbLineString: {
    std::vector<Vertex> pts = points(g);
    if (pts.size() < 2)
      break;
    if (pts.size() == 2) {
      add(TypeLine, f, style, into)->points = std::move(pts);
      break;
    }
    Entity *e = add(TypePolyline, f, style, into);
    const Vertex &a = pts.front(), &b = pts.back();
    if (a.x == b.x && a.y == b.y && a.z == b.z) {
      pts.pop_back();
      e->closed = true;
    }
    e->points = std::move(pts);
    break;
  }
  case wkbCircularString: {
    // A closed arc string through three points is a circle; anything else is drawn as polylines.
    std::vector<Vertex> pts = points(g);
    if (pts.size() >= 3 && pts.size() % 2 == 1 && pts.front().x == pts.back().x &&
        pts.front().y == pts.back().y) {
      Vertex c{(pts[0].x + pts[1].x) / 2, (pts[0].y + pts[1].y) / 2, pts[0].z};
      if (pts.size() > 3) {
        // The centre of the circle through the first three points.
        const double ax = pts[0].x, ay = pts[0].y, bx = pts[1].x, by = pts[1].y, cx = pts[2].x, cy = pts[2].y;
        const double den = 2 * (ax * (by - cy) + bx * (cy - ay) + cx * (ay - by));
        if (den == 0)
          break;
        c.x = ((ax * ax + ay * ay) * (by - cy) + (bx * bx + by * by) * (cy - ay) +
               (cx * cx + cy * cy) * (ay - by)) /
              den;
        c.y = ((ax * ax + ay * ay) * (cx - bx) + (bx * bx + by * by) * (ax - cx) +
               (cx * cx + cy * cy) * (bx - ax)) /
              den;
      }
      Entity *e = add(TypeCircle, f, style, into);
      e->points.push_back(c);
      e->radius = std::hypot(pts[0].x - c.x, pts[0].y - c.y);
      break;
    }
    [[fallthrough]];
  }
  case wkbCompoundCurve:
  case wkbCurvePolygon:
  case wkbMultiCurve:
  case wkbMultiSurface: {
    OGRGeometryH linear = OGR_G_GetLinearGeometry(g, 4.0, nullptr);
    if (linear) {
      geometry(linear, f, style, into);
      OGR_G_DestroyGeometry(linear);
    }
    break;
  }
  case wkbPolygon: {
    const auto brush = styleTool(style, QStringLiteral("BRUSH"));
    Entity *e = add(TypeHatch, f, style, into);
    for (int r = 0; r < OGR_G_GetGeometryCount(g); ++r) {
      std::vector<Vertex> ring = points(OGR_G_GetGeometryRef(g, r));
      if (ring.size() > 1 && ring.front().x == ring.back().x && ring.front().y == ring.back().y)
        ring.pop_back();
      if (!ring.empty())
        e->paths.push_back(std::move(ring));
    }
    e->filled = true;
    if (auto c = brush.find(QStringLiteral("fc")); c != brush.end())
      e->colour = colourFromStyle(c->second);
    // A pattern's name is kept, its lines are not: the outline stands for it.
    const QString pattern = fieldText(f, "Text");
    if (!pattern.isEmpty() && pattern.compare(QLatin1String("SOLID"), Qt::CaseInsensitive) != 0)
      e->patternName = pattern;
    if (e->paths.empty())
      m_d.erase(e);
    break;
  }
  case wkbMultiPoint:
  case wkbMultiLineString:
  case wkbMultiPolygon:
  case wkbGeometryCollection:
    for (int i = 0; i < OGR_G_GetGeometryCount(g); ++i)
      geometry(OGR_G_GetGeometryRef(g, i), f, style, into);
    break;
  default:
    break;
  }
}

bool Importer::feature(OGRFeatureH f, Block *into)
{
  OGRGeometryH g = OGR_F_GetGeometryRef(f);
  const char *s = OGR_F_GetStyleString(f);
  const QString style = s ? QString::fromUtf8(s) : QString();
  if (g)
    geometry(g, f, style, into);
  ++m_done;
  if (m_progress && m_done % 1000 == 0) {
    // Drivers that cannot count cheaply get an estimate from the file's size.
    const double total = m_total > 0 ? double(m_total) : std::max(1.0, double(m_fileSize) / 120.0);
    return m_progress(std::min(0.99, double(m_done) / total));
  }
  return true;
}

bool Importer::run(GDALDatasetH ds, QString &error)
{
  const int layers = GDALDatasetGetLayerCount(ds);
  for (int i = 0; i < layers; ++i)
    m_total += std::max<GIntBig>(0, OGR_L_GetFeatureCount(GDALDatasetGetLayer(ds, i), 0));
  if (qint64(m_total) > MaxEntities) {
    error = QStringLiteral("the file has more than %1 entities").arg(MaxEntities);
    return false;
  }
  // Block definitions first, so that inserts find them.
  std::vector<OGRLayerH> order;
  for (int i = 0; i < layers; ++i) {
    OGRLayerH l = GDALDatasetGetLayer(ds, i);
    if (QString::fromUtf8(OGR_L_GetName(l)) == QLatin1String("blocks"))
      order.insert(order.begin(), l);
    else
      order.push_back(l);
  }
  for (OGRLayerH l : order) {
    m_sourceLayer = QString::fromUtf8(OGR_L_GetName(l));
    const bool blocks = m_sourceLayer == QLatin1String("blocks");
    OGR_L_ResetReading(l);
    while (OGRFeatureH f = OGR_L_GetNextFeature(l)) {
      Block *into = m_d.model();
      if (blocks) {
        const QString name = fieldText(f, "Block");
        if (name.isEmpty()) {
          OGR_F_Destroy(f);
          continue;
        }
        into = blockNamed(name);
      }
      const bool go = feature(f, into);
      OGR_F_Destroy(f);
      if (!go) {
        error = QStringLiteral("reading was cancelled");
        return false;
      }
      if (m_d.entities.size() > size_t(MaxEntities)) {
        error = QStringLiteral("the file has more than %1 entities").arg(MaxEntities);
        return false;
      }
    }
  }
  // An insert through which a block would contain itself would draw for ever.
  for (const auto &b : m_d.blocks)
    for (Entity *e : std::vector<Entity *>(b->entities))
      if (!b->model && e->type == TypeInsert && m_d.reaches(e->refBlockId, b->id)) {
        m_d.warnings
            << QStringLiteral("an insert made block \"%1\" contain itself and was left out").arg(b->name);
        m_d.erase(e);
      }
  return true;
}

// --- Writing -----------------------------------------------------------------------------------------

QString hexColour(const Drawing &d, const Entity &e)
{
  int index = e.colour;
  if (index == ColourByLayer || index == ColourByBlock)
    if (const Layer *l = d.layerById(e.layerId))
      index = l->colour;
  const auto c = e.hasRgb
                     ? std::array<int, 3>{int(e.rgb >> 16 & 0xFF), int(e.rgb >> 8 & 0xFF), int(e.rgb & 0xFF)}
                     : paletteRgb(index);
  return QStringLiteral("#%1%2%3")
      .arg(c[0], 2, 16, QLatin1Char('0'))
      .arg(c[1], 2, 16, QLatin1Char('0'))
      .arg(c[2], 2, 16, QLatin1Char('0'));
}

int effectiveWeight(const Drawing &d, const Entity &e)
{
  if (e.weight >= 0)
    return e.weight;
  const Layer *l = d.layerById(e.layerId);
  return l && l->weight >= 0 ? l->weight : -1;
}

QString penStyle(const Drawing &d, const Entity &e)
{
  QString s = QStringLiteral("PEN(c:%1").arg(hexColour(d, e));
  const int w = effectiveWeight(d, e);
  if (w >= 0)
    s += QStringLiteral(",w:%1g").arg(QString::number(w / 100.0, 'g', 6));
  return s + u')';
}

QString quoted(const QString &text)
{
  QString out = text;
  out.replace(u'\\', QLatin1String("\\\\"));
  out.replace(u'"', QLatin1String("\\\""));
  return u'"' + out + u'"';
}

// Every entity as the simple geometry the drivers write: curves as 4° polylines, dimensions as a line
// and a text, rectangles as closed polylines.
struct Shape {
  enum Kind { Point, Line, Polygon, Text, Insert } kind = Line;
  std::vector<Vertex> pts;
  std::vector<std::vector<Vertex>> rings;
  bool closed = false;
  QString text;
  double height = 0, angle = 0, scale = 1;
  QString blockName;
  bool solid = true;
  QString pattern;
};

std::vector<Vertex> arcPoints(const Vertex &c, double r, double a0, double a1)
{
  while (a1 <= a0)
    a1 += 360;
  std::vector<Vertex> out;
  const int steps = std::max(1, int(std::ceil((a1 - a0) / 4.0)));
  for (int i = 0; i <= steps; ++i) {
    const double a = qDegreesToRadians(a0 + (a1 - a0) * i / steps);
    out.push_back(Vertex{c.x + r * std::cos(a), c.y + r * std::sin(a), c.z});
  }
  return out;
}

std::vector<Shape> shapesOf(const Drawing &d, const Entity &e)
{
  std::vector<Shape> out;
  if (e.points.empty() && e.type != TypeHatch)
    return out;
  Shape s;
  switch (e.type) {
  case TypePoint:
    s.kind = Shape::Point;
    s.pts = {e.points[0]};
    break;
  case TypeLine:
  case TypePolyline:
    s.pts = e.points;
    s.closed = e.closed;
    break;
  case TypeEllipse:
  case TypeSpline:
    // Written as the polyline of their course, which every reader takes.
    for (const QPointF &p : curveOf(e))
      s.pts.push_back(Vertex{p.x(), p.y(), e.points[0].z});
    break;
  case TypeRay:
    if (e.points.size() > 1) {
      const Vertex &p = e.points[0], &dir = e.points[1];
      s.pts = {p, Vertex{p.x + dir.x, p.y + dir.y, p.z + dir.z}};
    }
    break;
  case TypeCircle:
    s.pts = arcPoints(e.points[0], e.radius, 0, 360);
    s.pts.pop_back();
    s.closed = true;
    break;
  case TypeArc:
    s.pts = arcPoints(e.points[0], e.radius, e.startAngle, e.endAngle);
    break;
  case TypeRect:
  case TypeImage: {
    const Vertex c = e.points[0];
    const double a = qDegreesToRadians(e.type == TypeRect ? e.angle : 0);
    const double ca = std::cos(a), sa = std::sin(a), hw = e.width / 2, hh = e.height / 2;
    for (const auto &[px, py] : {std::pair{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}})
      s.pts.push_back(Vertex{c.x + px * ca - py * sa, c.y + px * sa + py * ca, c.z});
    s.closed = true;
    break;
  }
  case TypeText:
  case TypeMText:
    s.kind = Shape::Text;
    s.pts = {e.points[0]};
    s.text = e.type == TypeMText ? decodeMText(e.text) : e.text;
    s.height = e.height;
    s.angle = e.angle;
    break;
  case TypeInsert:
    if (const Block *b = d.blockById(e.refBlockId)) {
      s.kind = Shape::Insert;
      s.pts = {e.points[0]};
      s.blockName = b->name;
      s.scale = e.scale;
      s.angle = e.angle;
    }
    break;
  case TypeDimension: {
    if (e.points.size() >= 2) {
      Shape line;
      line.pts = {e.points[0], e.points[1]};
      out.push_back(line);
    }
    s.kind = Shape::Text;
    s.pts = {e.points.size() > 2 ? e.points[2] : e.points[0]};
    s.text = dimensionText(d, e);
    const DimStyle *style = d.dimStyleById(e.styleId);
    s.height = style ? style->textHeight : 2.5;
    break;
  }
  case TypeHatch:
    s.kind = Shape::Polygon;
    s.rings = e.paths;
    s.solid = e.solidHatch();
    s.pattern = e.patternName;
    break;
  }
  if (s.pts.empty() && s.rings.empty())
    return out;
  out.push_back(std::move(s));
  return out;
}

OGRGeometryH lineGeometry(const Shape &s)
{
  OGRGeometryH g = OGR_G_CreateGeometry(wkbLineString25D);
  for (const Vertex &v : s.pts)
    OGR_G_AddPoint(g, v.x, v.y, v.z);
  if (s.closed && !s.pts.empty())
    OGR_G_AddPoint(g, s.pts[0].x, s.pts[0].y, s.pts[0].z);
  return g;
}

OGRGeometryH polygonGeometry(const Shape &s)
{
  OGRGeometryH g = OGR_G_CreateGeometry(wkbPolygon25D);
  for (const auto &ring : s.rings) {
    if (ring.size() < 3)
      continue;
    OGRGeometryH r = OGR_G_CreateGeometry(wkbLinearRing);
    for (const Vertex &v : ring)
      OGR_G_AddPoint(r, v.x, v.y, v.z);
    OGR_G_AddPoint(r, ring[0].x, ring[0].y, ring[0].z);
    OGR_G_AddGeometryDirectly(g, r);
  }
  return g;
}

OGRGeometryH pointGeometry(const Vertex &v)
{
  OGRGeometryH g = OGR_G_CreateGeometry(wkbPoint25D);
  OGR_G_SetPoint(g, 0, v.x, v.y, v.z);
  return g;
}

bool writeDxf(const Drawing &d, const QString &fileName, QString &error)
{
  GDALDriverH driver = GDALGetDriverByName("DXF");
  if (!driver) {
    error = QStringLiteral("GDAL has no DXF driver");
    return false;
  }
  DxfOptions options;
  GDALDatasetH ds =
      GDALCreate(driver, QFile::encodeName(fileName).constData(), 0, 0, 0, GDT_Unknown, nullptr);
  if (!ds) {
    error = QStringLiteral("the file could not be created");
    return false;
  }
  bool ok = true;
  auto write = [&](OGRLayerH layer, const Entity &e, const QString *blockName) {
    for (const Shape &s : shapesOf(d, e)) {
      OGRFeatureH f = OGR_F_Create(OGR_L_GetLayerDefn(layer));
      const Layer *l = d.layerById(e.layerId);
      OGR_F_SetFieldString(f, OGR_F_GetFieldIndex(f, "Layer"),
                           (l ? l->name : QStringLiteral("0")).toUtf8().constData());
      // The driver names the block a feature of its blocks layer belongs to in "Block".
      if (blockName)
        OGR_F_SetFieldString(f, OGR_F_GetFieldIndex(f, "Block"), blockName->toUtf8().constData());
      QString style;
      switch (s.kind) {
      case Shape::Point:
        OGR_F_SetGeometryDirectly(f, pointGeometry(s.pts[0]));
        style = penStyle(d, e);
        break;
      case Shape::Line:
        OGR_F_SetGeometryDirectly(f, lineGeometry(s));
        style = penStyle(d, e);
        break;
      case Shape::Polygon:
        OGR_F_SetGeometryDirectly(f, polygonGeometry(s));
        style = s.solid ? QStringLiteral("BRUSH(fc:%1)").arg(hexColour(d, e)) : penStyle(d, e);
        break;
      case Shape::Text:
        OGR_F_SetGeometryDirectly(f, pointGeometry(s.pts[0]));
        OGR_F_SetFieldString(f, OGR_F_GetFieldIndex(f, "Text"), s.text.toUtf8().constData());
        style = QStringLiteral("LABEL(f:\"Arial\",t:%1,s:%2g,a:%3,c:%4)")
                    .arg(quoted(s.text), QString::number(s.height, 'g', 17),
                         QString::number(s.angle, 'g', 17), hexColour(d, e));
        break;
      case Shape::Insert: {
        OGR_F_SetGeometryDirectly(f, pointGeometry(s.pts[0]));
        OGR_F_SetFieldString(f, OGR_F_GetFieldIndex(f, "BlockName"), s.blockName.toUtf8().constData());
        const double scale[3] = {s.scale, s.scale, s.scale};
        OGR_F_SetFieldDoubleList(f, OGR_F_GetFieldIndex(f, "BlockScale"), 3, scale);
        OGR_F_SetFieldDouble(f, OGR_F_GetFieldIndex(f, "BlockAngle"), s.angle);
        break;
      }
      }
      if (!style.isEmpty())
        OGR_F_SetStyleString(f, style.toUtf8().constData());
      if (OGR_L_CreateFeature(layer, f) != OGRERR_NONE)
        ok = false;
      OGR_F_Destroy(f);
    }
  };
  // Block definitions go to the driver's "blocks" layer, everything of the model to "entities".
  OGRLayerH blocks = nullptr;
  for (const auto &b : d.blocks)
    if (!b->model && !b->entities.empty()) {
      if (!blocks)
        blocks = GDALDatasetCreateLayer(ds, "blocks", nullptr, wkbUnknown, nullptr);
      if (!blocks) {
        ok = false;
        break;
      }
      for (const Entity *e : b->entities)
        write(blocks, *e, &b->name);
    }
  OGRLayerH entities = GDALDatasetCreateLayer(ds, "entities", nullptr, wkbUnknown, nullptr);
  if (!entities)
    ok = false;
  else if (const Block *m = d.model())
    for (const Entity *e : m->entities)
      write(entities, *e, nullptr);
  GDALClose(ds);
  if (!ok)
    error = QStringLiteral("the drawing could not be written");
  return ok;
}

bool writeShapefiles(const Drawing &d, const QString &fileName, QString &error)
{
  GDALDriverH driver = GDALGetDriverByName("ESRI Shapefile");
  if (!driver) {
    error = QStringLiteral("GDAL has no Shapefile driver");
    return false;
  }
  const QFileInfo info(fileName);
  const QString base = info.dir().filePath(info.completeBaseName());
  struct Out {
    const char *suffix;
    OGRwkbGeometryType type;
    bool text;
    GDALDatasetH ds = nullptr;
    OGRLayerH layer = nullptr;
  };
  Out outs[3] = {{"_lines", wkbLineString25D, false},
                 {"_polygons", wkbPolygon25D, false},
                 {"_points", wkbPoint25D, true}};
  bool ok = true;
  for (Out &o : outs) {
    const QString path = base + QLatin1String(o.suffix) + QLatin1String(".shp");
    o.ds = GDALCreate(driver, QFile::encodeName(path).constData(), 0, 0, 0, GDT_Unknown, nullptr);
    const char *layerOptions[] = {"ENCODING=UTF-8", nullptr};
    o.layer = o.ds ? GDALDatasetCreateLayer(o.ds, QFileInfo(path).completeBaseName().toUtf8().constData(),
                                            nullptr, o.type, const_cast<char **>(layerOptions))
                   : nullptr;
    if (!o.layer) {
      ok = false;
      continue;
    }
    OGRFieldDefnH layerField = OGR_Fld_Create("LAYER", OFTString);
    OGR_Fld_SetWidth(layerField, 254);
    OGR_L_CreateField(o.layer, layerField, 1);
    OGR_Fld_Destroy(layerField);
    if (o.text) {
      OGRFieldDefnH t = OGR_Fld_Create("TEXT", OFTString);
      OGR_Fld_SetWidth(t, 254);
      OGR_L_CreateField(o.layer, t, 1);
      OGR_Fld_Destroy(t);
      for (const char *name : {"HEIGHT", "ANGLE"}) {
        OGRFieldDefnH r = OGR_Fld_Create(name, OFTReal);
        OGR_Fld_SetWidth(r, 24);
        OGR_Fld_SetPrecision(r, 15);
        OGR_L_CreateField(o.layer, r, 1);
        OGR_Fld_Destroy(r);
      }
    }
  }
  if (ok) {
    const Block *m = d.model();
    for (const Entity *e : m ? m->entities : std::vector<Entity *>()) {
      const Layer *l = d.layerById(e->layerId);
      for (const Shape &s : shapesOf(d, *e)) {
        if (s.kind == Shape::Insert)
          continue; // a shapefile has no blocks
        Out &o = s.kind == Shape::Line ? outs[0] : s.kind == Shape::Polygon ? outs[1] : outs[2];
        OGRFeatureH f = OGR_F_Create(OGR_L_GetLayerDefn(o.layer));
        OGR_F_SetFieldString(f, OGR_F_GetFieldIndex(f, "LAYER"),
                             (l ? l->name : QString()).toUtf8().constData());
        if (s.kind == Shape::Line)
          OGR_F_SetGeometryDirectly(f, lineGeometry(s));
        else if (s.kind == Shape::Polygon)
          OGR_F_SetGeometryDirectly(f, polygonGeometry(s));
        else
          OGR_F_SetGeometryDirectly(f, pointGeometry(s.pts[0]));
        if (s.kind == Shape::Text) {
          OGR_F_SetFieldString(f, OGR_F_GetFieldIndex(f, "TEXT"), s.text.toUtf8().constData());
          OGR_F_SetFieldDouble(f, OGR_F_GetFieldIndex(f, "HEIGHT"), s.height);
          OGR_F_SetFieldDouble(f, OGR_F_GetFieldIndex(f, "ANGLE"), s.angle);
        }
        if (OGR_L_CreateFeature(o.layer, f) != OGRERR_NONE)
          ok = false;
        OGR_F_Destroy(f);
      }
    }
  }
  for (Out &o : outs)
    if (o.ds)
      GDALClose(o.ds);
  if (!ok)
    error = QStringLiteral("the shapefiles could not be written");
  return ok;
}

} // namespace

bool importExchange(const QString &fileName, Drawing &into, QString &error, const Progress &progress)
{
  registerDrivers();
  const QFileInfo info(fileName);
  if (!info.isFile()) {
    error = QStringLiteral("the file does not exist");
    return false;
  }
  const QString suffix = info.suffix().toLower();
  const char *dxf[] = {"DXF", nullptr};
  const char *shp[] = {"ESRI Shapefile", nullptr};
  const char *dwg[] = {"CAD", nullptr};
  const char *const *drivers = suffix == QLatin1String("dxf")   ? dxf
                               : suffix == QLatin1String("shp") ? shp
                                                                : dwg;
  if (suffix == QLatin1String("shp")) {
    // The geometry alone is no map: without its index and its table the file is incomplete.
    for (const char *part : {"shx", "dbf"}) {
      const QString base = info.dir().filePath(info.completeBaseName()) + u'.';
      if (!QFileInfo::exists(base + QLatin1String(part)) &&
          !QFileInfo::exists(base + QString::fromLatin1(part).toUpper())) {
        error = QStringLiteral("the .%1 file beside it is missing").arg(QLatin1String(part));
        return false;
      }
    }
  }
  ErrorCapture capture;
  DxfOptions options;
  GDALDatasetH ds = GDALOpenEx(QFile::encodeName(fileName).constData(), GDAL_OF_VECTOR | GDAL_OF_READONLY,
                               drivers, nullptr, nullptr);
  if (!ds) {
    error = capture.failures().isEmpty() ? QStringLiteral("the file is damaged or not of its kind")
                                         : QStringLiteral("the file is damaged (%1)").arg(capture.failures());
    return false;
  }
  into.entities.clear();
  for (const auto &b : into.blocks)
    b->entities.clear();
  Importer importer(into, progress, info.size());
  const bool ok = importer.run(ds, error);
  GDALClose(ds);
  if (ok && !capture.failures().isEmpty()) {
    error = QStringLiteral("the file is damaged (%1)").arg(capture.failures());
    return false;
  }
  return ok;
}

bool exportExchange(const Drawing &drawing, const QString &fileName, QString &error)
{
  registerDrivers();
  ErrorCapture capture;
  const bool dxf = QFileInfo(fileName).suffix().compare(QLatin1String("dxf"), Qt::CaseInsensitive) == 0;
  const bool ok = dxf ? writeDxf(drawing, fileName, error) : writeShapefiles(drawing, fileName, error);
  if (!ok && !capture.failures().isEmpty())
    error += QStringLiteral(" (%1)").arg(capture.failures());
  return ok;
}

} // namespace cad
