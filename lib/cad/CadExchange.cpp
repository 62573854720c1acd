// DXF, Shapefile and DWG through GDAL's vector drivers. What those formats cannot hold is given up
// on the way (dimensions become lines and texts, arcs polylines); only .vec keeps a drawing whole.
#include "CadCurves.h"
#include "CadEngine.h"
#include "GdalCalls.h"

#include "RegularFile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryFile>
#include <QTransform>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

namespace cad
{

namespace
{

// GDAL comes with the exchange module, loaded and its drivers registered at the first exchange.
bool registerDrivers(QString &error)
{
  return gdalmodule::load(error);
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
  // Failures this answers true for are another reader's to tell (or to mend), not counted here.
  std::function<bool(const char *message)> claim;
  // How many failures were reported, of which the first few are kept.
  int count() const { return m_count; }

private:
  static void CPL_STDCALL handle(CPLErr level, CPLErrorNum, const char *message)
  {
    auto *self = static_cast<ErrorCapture *>(CPLGetErrorHandlerUserData());
    if (!self || level < CE_Failure || (self->claim && self->claim(message)))
      return;
    ++self->m_count;
    if (self->m_failures.size() < 5)
      self->m_failures << QString::fromUtf8(message).trimmed();
  }
  QStringList m_failures;
  int m_count = 0;
};

// The config options that shape what the DXF driver reads and writes, for this thread only.
class DxfOptions
{
public:
  // utf8: the file is of a version that stores its text as UTF-8 whatever its code page says.
  explicit DxfOptions(bool utf8 = false) : m_utf8(utf8)
  {
    CPLSetThreadLocalConfigOption("DXF_INLINE_BLOCKS", "FALSE");
    CPLSetThreadLocalConfigOption("DXF_MERGE_BLOCK_GEOMETRIES", "FALSE");
    if (m_utf8)
      CPLSetThreadLocalConfigOption("DXF_ENCODING", "UTF-8");
  }
  ~DxfOptions()
  {
    CPLSetThreadLocalConfigOption("DXF_INLINE_BLOCKS", nullptr);
    CPLSetThreadLocalConfigOption("DXF_MERGE_BLOCK_GEOMETRIES", nullptr);
    if (m_utf8)
      CPLSetThreadLocalConfigOption("DXF_ENCODING", nullptr);
  }
  DxfOptions(const DxfOptions &) = delete;
  DxfOptions &operator=(const DxfOptions &) = delete;

private:
  bool m_utf8;
};

// One group of a text DXF: its code and its value, as two lines.
struct DxfGroup {
  int code = -1;
  QByteArray value;
};

// Reads the groups of a text DXF one after another.
class DxfGroups
{
public:
  explicit DxfGroups(QIODevice &in) : m_in(in) {}
  bool next(DxfGroup &g)
  {
    QByteArray code = m_in.readLine(256);
    if (code.isEmpty())
      return false;
    bool ok = false;
    g.code = code.trimmed().toInt(&ok);
    if (!ok)
      return false;
    g.value = m_in.readLine();
    while (g.value.endsWith('\n') || g.value.endsWith('\r'))
      g.value.chop(1);
    m_line += 2;
    return true;
  }
  // The number of the line that held the last group's code, counted from 1.
  qint64 codeLine() const { return m_line - 1; }

private:
  QIODevice &m_in;
  qint64 m_line = 0;
};

// An ellipse or a spline of a DXF as the drawing keeps it (GDAL gives both as polylines).
struct DxfCurve {
  int type = TypeEllipse;
  std::vector<Vertex> points; // an ellipse's centre and the end of its major axis; a spline's course
  double ratio = 1, startAngle = 0, endAngle = 360;
  // Where GDAL gives nothing for it: its layer, its block (empty: the model) and the lines of the
  // file from its record's first to the next record's first.
  QString layer, block;
  qint64 firstLine = 0, nextLine = 0;
};

// The groups of one ELLIPSE or SPLINE record, as they come.
struct DxfCurveGroups {
  std::vector<Vertex> control, fit, majorEnd;
  std::vector<double> knots, weights;
  Vertex centre, normal{0, 0, 1};
  double ratio = 1, start = 0, end = 2 * M_PI;
  int degree = 3;
  bool bad = false; // a value that is no number
  void clear() { *this = DxfCurveGroups(); }
};

// The value of a curve's group, or NaN (which makes the record unusable) when it is no number.
double groupNumber(const QByteArray &value, bool &bad)
{
  bool ok = false;
  const double v = value.trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(v)) {
    bad = true;
    return 0;
  }
  return v;
}

void takeCurveGroup(bool spline, const DxfGroup &g, DxfCurveGroups &c)
{
  const int code = g.code;
  auto number = [&] { return groupNumber(g.value, c.bad); };
  if (spline) {
    switch (code) {
    case 10:
      c.control.push_back(Vertex{number(), 0, 0});
      return;
    case 20:
    case 30:
      // The coordinates that follow belong to the point their 10 began.
      if (!c.control.empty())
        (code == 20 ? c.control.back().y : c.control.back().z) = number();
      return;
    case 11:
      c.fit.push_back(Vertex{number(), 0, 0});
      return;
    case 21:
    case 31:
      if (!c.fit.empty())
        (code == 21 ? c.fit.back().y : c.fit.back().z) = number();
      return;
    case 40:
      c.knots.push_back(number());
      return;
    case 41:
      c.weights.push_back(number());
      return;
    case 71:
    {
      // Kept within what a spline can have, so a huge value cannot overflow the conversion.
      const double degree = number();
      c.degree = degree >= 1 && degree <= 16 ? int(degree) : 0;
    }
      return;
    }
  } else {
    switch (code) {
    case 10:
      c.centre.x = number();
      return;
    case 20:
      c.centre.y = number();
      return;
    case 30:
      c.centre.z = number();
      return;
    case 11:
      c.majorEnd = {Vertex{number(), 0, 0}};
      return;
    case 21:
    case 31:
      if (!c.majorEnd.empty())
        (code == 21 ? c.majorEnd[0].y : c.majorEnd[0].z) = number();
      return;
    case 40:
      c.ratio = number();
      return;
    case 41:
      c.start = number();
      return;
    case 42:
      c.end = number();
      return;
    }
  }
  if (code == 210)
    c.normal.x = number();
  else if (code == 220)
    c.normal.y = number();
  else if (code == 230)
    c.normal.z = number();
}

// A point of a B-spline by de Boor's steps, its weights making it rational; k is the span of
// knots that holds t (given by the caller, which walks the spans in order, so that a spline of many
// control points costs no search per point).
Vertex splinePoint(const DxfCurveGroups &c, double t, int k)
{
  const int p = c.degree;
  std::vector<std::array<double, 4>> d(size_t(p + 1));
  for (int j = 0; j <= p; ++j) {
    const Vertex &v = c.control[size_t(j + k - p)];
    const double w = c.weights.size() == c.control.size() ? c.weights[size_t(j + k - p)] : 1.0;
    d[size_t(j)] = {v.x * w, v.y * w, v.z * w, w};
  }
  for (int r = 1; r <= p; ++r)
    for (int j = p; j >= r; --j) {
      const double lo = c.knots[size_t(j + k - p)], hi = c.knots[size_t(j + 1 + k - r)];
      const double a = hi > lo ? (t - lo) / (hi - lo) : 0;
      for (size_t q = 0; q < 4; ++q)
        d[size_t(j)][q] = (1 - a) * d[size_t(j - 1)][q] + a * d[size_t(j)][q];
    }
  const auto &h = d[size_t(p)];
  return h[3] != 0 ? Vertex{h[0] / h[3], h[1] / h[3], h[2] / h[3]} : Vertex{h[0], h[1], h[2]};
}

// The curve the drawing keeps for the groups of a record; false when they give none (GDAL's
// polyline then stands for it).
bool curveFromGroups(bool spline, const DxfCurveGroups &c, DxfCurve &out)
{
  if (c.bad)
    return false;
  const bool flat = std::abs(c.normal.x) < 1e-9 && std::abs(c.normal.y) < 1e-9 && c.normal.z != 0;
  if (!spline) {
    if (!flat || c.majorEnd.empty() || !(c.ratio > 0))
      return false;
    const Vertex &m = c.majorEnd[0];
    if (m.x == 0 && m.y == 0)
      return false;
    out.type = TypeEllipse;
    out.points = {c.centre, Vertex{c.centre.x + m.x, c.centre.y + m.y, c.centre.z + m.z}};
    out.ratio = c.ratio;
    double start = c.start, end = c.end;
    // Seen from below, the ellipse runs the other way round.
    if (c.normal.z < 0)
      std::tie(start, end) = std::pair{-end, -start};
    double sweep = end - start;
    while (sweep <= 0)
      sweep += 2 * M_PI;
    if (sweep >= 2 * M_PI - 1e-9) {
      out.startAngle = 0;
      out.endAngle = 360;
    } else {
      out.startAngle = qRadiansToDegrees(std::remainder(start, 2 * M_PI));
      if (out.startAngle < 0)
        out.startAngle += 360;
      out.endAngle = out.startAngle + qRadiansToDegrees(sweep);
    }
    return true;
  }
  out.type = TypeSpline;
  // The points it passes through where the file gives them; else points of the curve its control
  // points make, four to each span of its knots.
  if (c.fit.size() >= 2) {
    out.points = c.fit;
    return true;
  }
  const int p = c.degree, n = int(c.control.size());
  if (p < 1 || p > 16 || n <= p || c.knots.size() != size_t(n + p + 1))
    return false;
  for (size_t i = 1; i < c.knots.size(); ++i)
    if (c.knots[i] < c.knots[i - 1])
      return false;
  for (double w : c.weights)
    if (!(w > 0))
      return false;
  const double first = c.knots[size_t(p)], last = c.knots[size_t(n)];
  if (!(last > first))
    return false;
  int lastSpan = p;
  for (int k = p; k < n; ++k) {
    const double lo = c.knots[size_t(k)], hi = c.knots[size_t(k + 1)];
    if (hi <= lo)
      continue;
    lastSpan = k;
    for (int s = 0; s < 4; ++s)
      out.points.push_back(splinePoint(c, lo + (hi - lo) * s / 4, k));
  }
  out.points.push_back(splinePoint(c, last - (last - first) * 1e-12, lastSpan));
  for (const Vertex &v : out.points)
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
      return false;
  return out.points.size() >= 2;
}

// What GDAL does not pass on from a DXF: the version, the layers' colours, each entity's own
// colour code, and the ellipses and splines as they are, by the entity's handle.
struct DxfFacts {
  QByteArray version;
  std::unordered_map<QString, int> layerColours; // by folded name
  std::unordered_map<QString, int> colours;      // by handle; absent: by layer
  std::unordered_map<QString, bool> trueColour;  // by handle, where the entity gives red, green, blue
  std::unordered_map<QString, DxfCurve> curves;  // by handle
  std::vector<std::pair<qint64, QString>> curveLines; // each curve's first line and handle, in file order
  // The tag and prompt of each attribute definition, and the tags and values of the attributes that
  // follow each insert, by handle: GDAL gives the one as a plain text and the other not at all.
  std::unordered_map<QString, std::pair<QString, QString>> definitions;
  std::unordered_map<QString, std::vector<std::pair<QString, QString>>> insertValues;
  // The curve whose lines hold a line of the file; null when none does.
  const DxfCurve *curveAtLine(qint64 line, QString *handle = nullptr) const
  {
    auto it = std::upper_bound(curveLines.begin(), curveLines.end(), line,
                               [](qint64 l, const std::pair<qint64, QString> &c) { return l < c.first; });
    if (it == curveLines.begin())
      return nullptr;
    --it;
    const auto c = curves.find(it->second);
    if (c == curves.end() || line > c->second.nextLine)
      return nullptr;
    if (handle)
      *handle = it->second;
    return &c->second;
  }
};

// Whether a version string (AC1015, AC1021 …) is of 2007 or later, whose text is UTF-8.
bool unicodeVersion(const QByteArray &version)
{
  return version.startsWith("AC") && version.mid(2).toInt() >= 1021;
}

// A text group's value: UTF-8 from 2007 on, the Western code page before, with the \U+ escapes of
// what the code page lacks.
QString dxfText(const QByteArray &value, bool utf8)
{
  const QString text = utf8 ? QString::fromUtf8(value) : QString::fromLatin1(value);
  if (!text.contains(QLatin1String("\\U+")))
    return text;
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    bool ok = false;
    const uint code = text[i] == u'\\' && i + 7 <= text.size() && text.mid(i, 3) == QLatin1String("\\U+")
                          ? text.mid(i + 3, 4).toUInt(&ok, 16)
                          : 0;
    if (ok && code != 0) {
      out += QChar(char16_t(code));
      i += 6;
    } else {
      out += text[i];
    }
  }
  return out;
}

DxfFacts readDxfFacts(QIODevice &in)
{
  DxfFacts facts;
  DxfGroups groups(in);
  DxfGroup g;
  QByteArray section, entity, variable;
  QString handle, name;
  int colour = ColourByLayer;
  bool rgb = false;
  DxfCurveGroups curve;
  bool inCurve = false, spline = false;
  QString layer, block;
  QByteArray tagText, prompt, value;
  QString insertBefore; // the handle of the insert whose attributes may follow
  qint64 firstLine = 0;
  auto finish = [&] {
    if (entity == "BLOCK" && section == "BLOCKS")
      block = name;
    else if (entity == "ENDBLK")
      block.clear();
    if (entity == "LAYER" && section == "TABLES") {
      if (!name.isEmpty())
        facts.layerColours.emplace(name.toCaseFolded(), colour);
    } else if (!handle.isEmpty() && (section == "ENTITIES" || section == "BLOCKS")) {
      facts.colours.emplace(handle, colour);
      if (rgb)
        facts.trueColour.emplace(handle, true);
      if (DxfCurve made; inCurve && curveFromGroups(spline, curve, made)) {
        made.layer = layer;
        made.block = section == "BLOCKS" ? block : QString();
        made.firstLine = firstLine;
        made.nextLine = groups.codeLine();
        if (facts.curves.emplace(handle, std::move(made)).second)
          facts.curveLines.emplace_back(firstLine, handle);
      }
    }
    if (section == "ENTITIES" || section == "BLOCKS") {
      const bool utf8 = unicodeVersion(facts.version);
      if (entity == "ATTDEF" && !handle.isEmpty() && !tagText.isEmpty())
        facts.definitions.emplace(handle, std::pair{dxfText(tagText, utf8), dxfText(prompt, utf8)});
      if (entity == "ATTRIB") {
        if (!insertBefore.isEmpty() && !tagText.isEmpty())
          facts.insertValues[insertBefore].emplace_back(dxfText(tagText, utf8), dxfText(value, utf8));
      } else if (entity == "INSERT")
        insertBefore = handle;
      else
        insertBefore.clear();
    }
    tagText.clear();
    prompt.clear();
    value.clear();
    handle.clear();
    name.clear();
    colour = ColourByLayer;
    rgb = false;
    if (inCurve)
      curve.clear();
    layer.clear();
  };
  while (groups.next(g)) {
    if (g.code == 0) {
      finish();
      entity = g.value.trimmed();
      if (entity == "ENDSEC")
        section.clear();
      spline = entity == "SPLINE";
      inCurve = (spline || entity == "ELLIPSE") && (section == "ENTITIES" || section == "BLOCKS");
      firstLine = groups.codeLine();
      continue;
    }
    if (inCurve) {
      takeCurveGroup(spline, g, curve);
      if (g.code == 8)
        layer = QString::fromUtf8(g.value.trimmed());
    }
    if (entity == "SECTION" && g.code == 2) {
      section = g.value.trimmed();
      continue;
    }
    if (section == "HEADER") {
      if (g.code == 9)
        variable = g.value.trimmed();
      else if (variable == "$ACADVER" && g.code == 1)
        facts.version = g.value.trimmed();
      continue;
    }
    if (g.code == 5)
      handle = QString::fromLatin1(g.value.trimmed()).toUpper();
    else if (g.code == 2) {
      name = QString::fromUtf8(g.value.trimmed());
      tagText = g.value.trimmed();
    } else if (g.code == 3)
      prompt = g.value;
    else if (g.code == 1)
      value = g.value;
    else if (g.code == 62)
      colour = g.value.trimmed().toInt();
    else if (g.code == 420)
      rgb = true;
  }
  finish();
  return facts;
}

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

bool finite(const Vertex &v)
{
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// A light shade of a colour, for the fill of an area drawn with its outline.
std::uint32_t lightShade(const std::array<int, 3> &c)
{
  auto mix = [](int v) { return std::uint32_t(v + (255 - v) * 3 / 4); };
  return mix(c[0]) << 16 | mix(c[1]) << 8 | mix(c[2]);
}

class Importer
{
public:
  Importer(Drawing &d, const Progress &progress, qint64 fileSize, const DxfFacts *facts, bool shapefile)
      : m_d(d), m_progress(progress), m_fileSize(fileSize), m_facts(facts), m_shapefile(shapefile)
  {
    // Names are matched without regard to case, as the drawing's own look-ups match them; kept
    // here so that each new name is not looked for through every name before it.
    for (const auto &l : d.layers)
      m_layers.emplace(l->name.toCaseFolded(), l->id);
    for (const auto &b : d.blocks)
      m_blocks.emplace(b->name.toCaseFolded(), b.get());
  }

  bool run(GDALDatasetH ds, QString &error);
  // Vertices left out because a coordinate was not a finite number.
  qint64 droppedVertices() const { return m_droppedVertices; }
  qint64 features() const { return m_done; }

private:
  Drawing &m_d;
  const Progress &m_progress;
  qint64 m_fileSize = 0;
  qint64 m_done = 0, m_total = 0;
  qint64 m_droppedVertices = 0;
  const DxfFacts *m_facts;
  bool m_shapefile;
  std::unordered_map<QString, Block *> m_blocks; // by folded name
  std::unordered_map<QString, int> m_layers;     // layer IDs by folded name
  QString m_sourceLayer; // the driver's layer, for features that name none of their own

  int layerId(const QString &name)
  {
    const QString n = name.isEmpty() ? QStringLiteral("0") : name;
    const QString key = n.toCaseFolded();
    if (auto it = m_layers.find(key); it != m_layers.end())
      return it->second;
    Layer *l = m_d.addLayer(n);
    if (m_facts)
      if (auto c = m_facts->layerColours.find(key); c != m_facts->layerColours.end()) {
        // A negative colour is the colour of a layer that is switched off.
        l->colour = std::clamp(std::abs(c->second), 1, 255);
        l->visible = c->second >= 0;
      }
    m_layers.emplace(key, l->id);
    return l->id;
  }

  Block *blockNamed(const QString &name)
  {
    const QString key = name.toCaseFolded();
    auto it = m_blocks.find(key);
    if (it != m_blocks.end())
      return it->second;
    Block *b = m_d.addBlock(name);
    m_blocks.emplace(key, b);
    return b;
  }

  // The vertices of a geometry, without those that are no finite numbers (a .vec cannot hold them).
  std::vector<Vertex> points(OGRGeometryH g)
  {
    std::vector<Vertex> out;
    const int n = OGR_G_GetPointCount(g);
    out.reserve(size_t(std::max(n, 0)));
    for (int i = 0; i < n; ++i) {
      const Vertex v{OGR_G_GetX(g, i), OGR_G_GetY(g, i), OGR_G_GetZ(g, i)};
      if (finite(v))
        out.push_back(v);
      else
        ++m_droppedVertices;
    }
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
    ownColour(e, f);
    if (into && !into->model) {
      m_d.moveToBlock(e, into);
      // What lies on layer 0 in a block takes the layer of the insert that shows it.
      const Layer *l = m_d.layerById(e->layerId);
      if (e->colour == ColourByLayer && l && l->name == QLatin1String("0"))
        e->colour = ColourByBlock;
    }
    return e;
  }

  // The colour the DXF gives the entity itself ("by layer" where it gives none), in place of the
  // one GDAL worked out from its layer.
  void ownColour(Entity *e, OGRFeatureH f)
  {
    if (!m_facts)
      return;
    const QString handle = fieldText(f, "EntityHandle").toUpper();
    const auto it = handle.isEmpty() ? m_facts->colours.end() : m_facts->colours.find(handle);
    if (it == m_facts->colours.end() || m_facts->trueColour.count(handle))
      return;
    const int c = std::abs(it->second);
    e->colour = c == 0 ? ColourByBlock : c >= 1 && c <= 255 ? c : ColourByLayer;
  }

  // What the file's facts hold for a feature's entity; null when nothing.
  template <class Value>
  const Value *factOf(const std::unordered_map<QString, Value> &byHandle, OGRFeatureH f)
  {
    if (byHandle.empty())
      return nullptr;
    const QString handle = fieldText(f, "EntityHandle").toUpper();
    const auto it = handle.isEmpty() ? byHandle.end() : byHandle.find(handle);
    return it == byHandle.end() ? nullptr : &it->second;
  }

  // The ellipse or spline the file holds where GDAL gives its polyline; null for other features.
  const DxfCurve *curve(OGRFeatureH f)
  {
    if (!m_facts || m_facts->curves.empty())
      return nullptr;
    const QString handle = fieldText(f, "EntityHandle").toUpper();
    const auto it = handle.isEmpty() ? m_facts->curves.end() : m_facts->curves.find(handle);
    if (it == m_facts->curves.end())
      return nullptr;
    m_curvesTaken.insert(handle);
    return &it->second;
  }
  std::unordered_set<QString> m_curvesTaken;

public:
  // The curves GDAL could not read (a spline of fit points alone), taken from the file's groups
  // into their layers and blocks, after what GDAL gave. Answers how many.
  int addUnread(const std::unordered_set<QString> &handles)
  {
    int added = 0;
    if (!m_facts)
      return added;
    for (const auto &[line, handle] : m_facts->curveLines) {
      const auto it = m_facts->curves.find(handle);
      if (!handles.count(handle) || m_curvesTaken.count(handle) || it == m_facts->curves.end())
        continue;
      const DxfCurve &c = it->second;
      // What the spaces and anonymous blocks hold GDAL leaves to the entities that show it.
      if (c.block.startsWith(u'*'))
        continue;
      Entity *e = m_d.addEntity(c.type);
      e->layerId = layerId(c.layer);
      e->points = c.points;
      e->editMore().ratio = c.ratio;
      e->editMore().startAngle = c.type == TypeEllipse ? c.startAngle : 0;
      e->editMore().endAngle = c.type == TypeEllipse ? c.endAngle : 0;
      if (auto own = m_facts->colours.find(handle); own != m_facts->colours.end()) {
        const int code = std::abs(own->second);
        e->colour = code == 0 ? ColourByBlock : code >= 1 && code <= 255 ? code : ColourByLayer;
      }
      if (!c.block.isEmpty()) {
        m_d.moveToBlock(e, blockNamed(c.block));
        const Layer *l = m_d.layerById(e->layerId);
        if (e->colour == ColourByLayer && l && l->name == QLatin1String("0"))
          e->colour = ColourByBlock;
      }
      ++added;
    }
    return added;
  }

private:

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
    if (!finite(at)) {
      ++m_droppedVertices;
      break;
    }
    if (!blockName.isEmpty()) {
      Entity *e = add(TypeInsert, f, style, into);
      e->points.push_back(at);
      e->refBlockId = blockNamed(blockName)->id;
      if (const auto *values = m_facts ? factOf(m_facts->insertValues, f) : nullptr)
        e->attributes = *values;
      e->angle = fieldReal(f, "BlockAngle", 0);
      if (!std::isfinite(e->angle))
        e->angle = 0;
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
      if (!std::isfinite(e->height))
        e->height = 2.5;
      if (!std::isfinite(e->angle))
        e->angle = 0;
      if (label.count(QStringLiteral("c")))
        e->colour = colourFromStyle(value("c"));
      e->styleId = m_d.currentTextStyle;
      if (e->text.contains(u'\n'))
        e->type = TypeMText;
      else if (const auto *definition = m_facts ? factOf(m_facts->definitions, f) : nullptr) {
        e->tag = definition->first;
        e->prompt = definition->second;
      }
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
      const double radius = std::hypot(pts[0].x - c.x, pts[0].y - c.y);
      if (!finite(c) || !std::isfinite(radius))
        break;
      Entity *e = add(TypeCircle, f, style, into);
      e->points.push_back(c);
      e->editMore().radius = radius;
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
        e->editMore().paths.push_back(std::move(ring));
    }
    e->filled = true;
    if (auto c = brush.find(QStringLiteral("fc")); c != brush.end())
      e->colour = colourFromStyle(c->second);
    if (m_shapefile && !e->more().paths.empty()) {
      // An area of a map is its outline over a light fill of its layer's colour, so that what lies
      // under it stays in view.
      const Layer *l = m_d.layerById(e->layerId);
      const int index = e->colour == ColourByLayer && l ? l->colour : e->colour;
      e->hasFillRgb = true;
      e->fillRgb = lightShade(index == ColourForeground ? std::array<int, 3>{0, 0, 0} : paletteRgb(index));
      for (const auto &ring : e->more().paths) {
        Entity *outline = add(TypePolyline, f, style, into);
        outline->points = ring;
        outline->closed = true;
      }
    }
    // A pattern's name is kept, its lines are not: the outline stands for it.
    const QString pattern = fieldText(f, "Text");
    if (!pattern.isEmpty() && pattern.compare(QLatin1String("SOLID"), Qt::CaseInsensitive) != 0)
      e->editMore().patternName = pattern;
    if (e->more().paths.empty())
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
  if (const DxfCurve *c = g ? curve(f) : nullptr) {
    Entity *e = add(c->type, f, style, into);
    e->points = c->points;
    e->editMore().ratio = c->ratio;
    e->editMore().startAngle = c->type == TypeEllipse ? c->startAngle : 0;
    e->editMore().endAngle = c->type == TypeEllipse ? c->endAngle : 0;
  } else if (g) {
    geometry(g, f, style, into);
  }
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
  for (Entity *e : loopingInserts(m_d)) {
    const Block *b = m_d.blockById(e->blockId);
    m_d.warnings << QStringLiteral("an insert made block \"%1\" contain itself and was left out")
                        .arg(b ? b->name : QString());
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
  int anchor = 1; // of a text: 1 to 9, bottom left to top right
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
    s.pts = arcPoints(e.points[0], e.more().radius, 0, 360);
    s.pts.pop_back();
    s.closed = true;
    break;
  case TypeArc:
    s.pts = arcPoints(e.points[0], e.more().radius, e.more().startAngle, e.more().endAngle);
    break;
  case TypeRect:
  case TypeImage: {
    const Vertex c = e.points[0];
    const double a = qDegreesToRadians(e.angle);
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
    s.anchor = 1 + std::clamp(e.alignment, 0, 8);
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
    // The lines and the text where the view draws them: a distance between two points measured
    // along the line through the third, an angle's legs, arc and arrows, or a level from the point
    // to its label.
    const auto &p = e.points;
    const DimStyle *style = d.dimStyleById(e.styleId);
    s.kind = Shape::Text;
    s.text = dimensionText(d, e);
    s.height = style ? style->textHeight * style->scale : 2.5;
    auto line = [&](const Vertex &a, const Vertex &b) {
      Shape l;
      l.pts = {a, b};
      out.push_back(std::move(l));
    };
    AngularDimensionShape angular;
    if (e.dimKind == 3 && angularDimensionShape(e, style ? style->arrowSize * style->scale : 2.5, angular)) {
      for (const auto &[a, b] : angular.lines)
        line(a, b);
      s.pts = {angular.textAt};
      s.anchor = 2;
    } else if ((e.dimKind == 1 || e.dimKind == 2) && p.size() >= 3) {
      Vertex a = p[0], b = p[1];
      if (e.dimKind == 1) {
        a.y = p[2].y;
        b.y = p[2].y;
      } else {
        const double dx = p[1].x - p[0].x, dy = p[1].y - p[0].y, len = std::hypot(dx, dy);
        if (len > 0) {
          const double nx = -dy / len, ny = dx / len;
          const double off = (p[2].x - p[0].x) * nx + (p[2].y - p[0].y) * ny;
          a = Vertex{p[0].x + nx * off, p[0].y + ny * off, p[0].z};
          b = Vertex{p[1].x + nx * off, p[1].y + ny * off, p[1].z};
          s.angle = qRadiansToDegrees(std::atan2(dy, dx));
        }
      }
      line(p[0], a);
      line(p[1], b);
      line(a, b);
      s.pts = {Vertex{(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2}};
      s.anchor = 2;
    } else {
      if (p.size() >= 2)
        line(p[0], p.back());
      s.pts = {p.back()};
    }
    break;
  }
  case TypeHatch:
    s.kind = Shape::Polygon;
    s.rings = e.more().paths;
    s.solid = e.solidHatch();
    s.pattern = e.more().patternName;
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

// The colour code a DXF entity is to carry: its own index, 0 by block, 256 by layer; -1 where a
// true colour leaves the code to GDAL.
int dxfColour(const Entity &e)
{
  if (e.hasRgb)
    return -1;
  return e.colour == ColourByBlock || (e.colour >= 1 && e.colour <= 255) ? e.colour : ColourByLayer;
}

// One record of a text DXF: the groups from a code 0 to the next.
using DxfRecord = std::vector<DxfGroup>;

QByteArray groupText(const DxfGroup &g)
{
  return QByteArray::number(g.code).rightJustified(3, ' ') + "\n" + g.value + "\n";
}

void setGroup(DxfRecord &r, int code, const QByteArray &value)
{
  for (DxfGroup &g : r)
    if (g.code == code) {
      g.value = value;
      return;
    }
}

// Gives an entity record its colour code, after its layer as the format orders them.
void setColour(DxfRecord &r, int colour)
{
  if (colour < 0)
    return;
  r.erase(std::remove_if(r.begin(), r.end(), [](const DxfGroup &g) { return g.code == 62; }), r.end());
  if (colour == ColourByLayer)
    return;
  auto at = std::find_if(r.begin(), r.end(), [](const DxfGroup &g) { return g.code == 8; });
  r.insert(at == r.end() ? r.end() : at + 1, DxfGroup{62, QByteArray::number(colour)});
}

QByteArray dxfNumber(double v)
{
  return QByteArray::number(v, 'g', 17);
}

// An ellipse's or a spline's record in place of the polyline GDAL wrote for it: the entity's own
// groups (handle, owner, layer, colour, line type and weight) stay, its course gives way to the
// curve. False leaves the polyline, where the entity gives no curve a reader could take.
bool writeCurve(DxfRecord &r, const Entity &e)
{
  DxfRecord out;
  out.push_back(DxfGroup{0, e.type == TypeEllipse ? QByteArray("ELLIPSE") : QByteArray("SPLINE")});
  bool inPolyline = false;
  for (size_t i = 1; i < r.size(); ++i) {
    const DxfGroup &g = r[i];
    if (g.code == 100)
      inPolyline = g.value.trimmed() == "AcDbPolyline";
    if (!inPolyline || g.code == 6 || g.code == 48 || g.code == 62 || g.code == 370 || g.code == 420)
      if (!(inPolyline && g.code == 100))
        out.push_back(g);
  }
  auto add = [&](int code, double v) { out.push_back(DxfGroup{code, dxfNumber(v)}); };
  auto point = [&](int code, const Vertex &v) {
    add(code, v.x);
    add(code + 10, v.y);
    add(code + 20, v.z);
  };
  if (e.type == TypeEllipse) {
    if (e.points.size() < 2 || !(e.more().ratio > 0))
      return false;
    const Vertex c = e.points[0];
    Vertex major{e.points[1].x - c.x, e.points[1].y - c.y, 0};
    double ratio = e.more().ratio, start = e.more().startAngle, end = e.more().endAngle;
    if (major.x == 0 && major.y == 0)
      return false;
    double sweep = end - start;
    while (sweep <= 0)
      sweep += 360;
    sweep = std::min(sweep, 360.0);
    if (ratio > 1) {
      // The file's major axis is the longer one: the minor becomes it, the parameters turn back a
      // quarter.
      major = Vertex{-major.y * ratio, major.x * ratio, 0};
      ratio = 1 / ratio;
      start -= 90;
    }
    start = std::fmod(start, 360.0);
    if (start < 0)
      start += 360;
    out.push_back(DxfGroup{100, "AcDbEllipse"});
    point(10, c);
    point(11, major);
    point(210, Vertex{0, 0, 1});
    add(40, ratio);
    add(41, qDegreesToRadians(start));
    add(42, qDegreesToRadians(start + sweep));
  } else {
    // The course runs through every point as cubic spans whose tangents point from the neighbour
    // before to the one after: each span is a Bezier piece, so the control points are each span's
    // four with the ends shared, and every inner knot is threefold.
    const auto &p = e.points;
    const size_t n = p.size();
    if (n < 2)
      return false;
    const auto at = [&](long long i) { return p[size_t(std::clamp<long long>(i, 0, (long long)n - 1))]; };
    std::vector<Vertex> control{p[0]};
    for (size_t i = 0; i + 1 < n; ++i) {
      const Vertex p0 = at((long long)i - 1), p1 = p[i], p2 = p[i + 1], p3 = at((long long)i + 2);
      control.push_back(Vertex{p1.x + (p2.x - p0.x) / 6, p1.y + (p2.y - p0.y) / 6, p1.z + (p2.z - p0.z) / 6});
      control.push_back(Vertex{p2.x - (p3.x - p1.x) / 6, p2.y - (p3.y - p1.y) / 6, p2.z - (p3.z - p1.z) / 6});
      control.push_back(p2);
    }
    const size_t spans = n - 1;
    out.push_back(DxfGroup{100, "AcDbSpline"});
    point(210, Vertex{0, 0, 1});
    out.push_back(DxfGroup{70, "8"});
    out.push_back(DxfGroup{71, "3"});
    out.push_back(DxfGroup{72, QByteArray::number(qulonglong(control.size() + 4))});
    out.push_back(DxfGroup{73, QByteArray::number(qulonglong(control.size()))});
    out.push_back(DxfGroup{74, QByteArray::number(qulonglong(n))});
    add(42, 1e-10);
    add(43, 1e-10);
    add(44, 1e-10);
    for (int k = 0; k < 4; ++k)
      add(40, 0);
    for (size_t s = 1; s < spans; ++s)
      for (int k = 0; k < 3; ++k)
        add(40, double(s));
    for (int k = 0; k < 4; ++k)
      add(40, double(spans));
    for (const Vertex &v : control)
      point(10, v);
    for (const Vertex &v : p)
      point(11, v);
  }
  r = std::move(out);
  return true;
}

// A text for a one-line group of a file whose code page is the Western one: a line break would end
// the group, and what the page lacks goes as the format's \U+ escape.
QByteArray dxfLine(const QString &text)
{
  QByteArray out;
  for (const QChar c : text) {
    if (c == u'\n' || c == u'\r')
      out += ' ';
    else if (c.unicode() < 0x80)
      out += char(c.unicode());
    else
      out += "\\U+" + QByteArray::number(c.unicode(), 16).toUpper().rightJustified(4, '0');
  }
  return out;
}

// The groups of a text that an attribute definition and an attribute share: where it stands, its
// height, value, turn, width and justification.
void textGroups(DxfRecord &r, const Vertex &at, double height, const QString &value, double angle,
                const Entity &e, const QByteArray &style)
{
  auto add = [&](int code, double v) { r.push_back(DxfGroup{code, dxfNumber(v)}); };
  r.push_back(DxfGroup{100, "AcDbText"});
  add(10, at.x);
  add(20, at.y);
  add(30, at.z);
  add(40, height);
  r.push_back(DxfGroup{1, dxfLine(value)});
  if (angle != 0)
    add(50, angle);
  if (e.more().widthFactor != 1)
    add(41, e.more().widthFactor);
  if (e.more().oblique != 0)
    add(51, e.more().oblique);
  if (!style.isEmpty())
    r.push_back(DxfGroup{7, style});
  const int column = std::clamp(e.alignment, 0, 8) % 3;
  if (column != 0 || e.alignment >= 3) {
    r.push_back(DxfGroup{72, QByteArray::number(column)});
    add(11, at.x);
    add(21, at.y);
    add(31, at.z);
  }
}

// The vertical justification of a text, which the attribute's own subclass carries: the bottom row
// stands on the baseline.
QByteArray verticalJustification(const Entity &e)
{
  const int row = std::clamp(e.alignment, 0, 8) / 3;
  return QByteArray::number(row == 0 ? 0 : row + 1);
}

// The groups of an entity record up to its own subclass: handle, owner, layer, colour, line type.
DxfRecord commonGroups(const DxfRecord &r, const QByteArray &type)
{
  DxfRecord out{DxfGroup{0, type}};
  for (size_t i = 1; i < r.size(); ++i) {
    if (r[i].code == 100 && r[i].value.trimmed() != "AcDbEntity")
      break;
    out.push_back(r[i]);
  }
  return out;
}

// An attribute definition's record in place of the text GDAL wrote for it.
void writeAttributeDefinition(DxfRecord &r, const Entity &e, const QByteArray &style)
{
  DxfRecord out = commonGroups(r, "ATTDEF");
  textGroups(out, e.points[0], e.height, e.text, e.angle, e, style);
  out.push_back(DxfGroup{100, "AcDbAttributeDefinition"});
  out.push_back(DxfGroup{3, dxfLine(e.prompt)});
  out.push_back(DxfGroup{2, dxfLine(e.tag)});
  out.push_back(DxfGroup{70, "0"});
  out.push_back(DxfGroup{74, verticalJustification(e)});
  r = std::move(out);
}

// How an attribute definition was written, which its inserts' attributes take: its colour, line type
// and weight groups and its text style.
struct AttributeLook {
  DxfRecord pen;
  QByteArray style;
};

// A style the file's table does not hold is left out, so that readers take their standard one.
AttributeLook lookOf(const DxfRecord &r, const std::unordered_set<QByteArray> &styles)
{
  AttributeLook out;
  for (const DxfGroup &g : r) {
    if (g.code == 6 || g.code == 48 || g.code == 62 || g.code == 370 || g.code == 420)
      out.pen.push_back(g);
    if (g.code == 7 && styles.count(g.value.trimmed().toUpper()))
      out.style = g.value;
  }
  return out;
}

// The records that follow an insert's: an attribute for each definition of its block, with the
// value the insert gives the tag or the definition's own, placed as the insert places its block;
// then the end of the sequence. Empty where the block defines none.
// The attribute definitions of a block, one a tag (compared without case), in the block's order.
std::vector<const Entity *> definitionsOf(const Block &b)
{
  std::vector<const Entity *> out;
  for (const Entity *def : b.entities)
    if (def->type == TypeText && !def->tag.isEmpty() && !def->points.empty() &&
        std::none_of(out.begin(), out.end(), [&](const Entity *known) {
          return known->tag.compare(def->tag, Qt::CaseInsensitive) == 0;
        }))
      out.push_back(def);
  return out;
}

std::vector<DxfRecord> attributesOf(const Drawing &d, DxfRecord &insert, const Entity &e,
                                    const std::vector<const Entity *> &definitions,
                                    const std::map<const Entity *, AttributeLook> &looks, qulonglong &seed)
{
  std::vector<DxfRecord> out;
  const Block *b = d.blockById(e.refBlockId);
  if (!b || e.points.empty() || definitions.empty())
    return out;
  QByteArray handle, layer = "0";
  for (const DxfGroup &g : insert) {
    if (g.code == 5 && handle.isEmpty())
      handle = g.value.trimmed();
    if (g.code == 8)
      layer = g.value;
  }
  const double a = qDegreesToRadians(e.angle), ca = std::cos(a), sa = std::sin(a);
  for (const Entity *def : definitions) {
    const Vertex &p = def->points[0];
    const double x = (p.x - b->x) * e.scale, y = (p.y - b->y) * e.scale;
    const Vertex at{e.points[0].x + x * ca - y * sa, e.points[0].y + x * sa + y * ca,
                    e.points[0].z + (p.z - b->z) * e.scale};
    const QString *given = e.attributeValue(def->tag);
    const Layer *l = d.layerById(def->layerId);
    DxfRecord r{DxfGroup{0, "ATTRIB"}, DxfGroup{5, QByteArray::number(seed++, 16).toUpper()}};
    if (!handle.isEmpty())
      r.push_back(DxfGroup{330, handle});
    r.push_back(DxfGroup{100, "AcDbEntity"});
    r.push_back(DxfGroup{8, l ? l->name.toUtf8() : QByteArray("0")});
    const auto look = looks.find(def);
    if (look != looks.end())
      r.insert(r.end(), look->second.pen.begin(), look->second.pen.end());
    else
      setColour(r, dxfColour(*def));
    textGroups(r, at, def->height * e.scale, given ? *given : def->text, def->angle + e.angle, *def,
               look == looks.end() ? QByteArray() : look->second.style);
    r.push_back(DxfGroup{100, "AcDbAttribute"});
    r.push_back(DxfGroup{2, dxfLine(def->tag)});
    r.push_back(DxfGroup{70, "0"});
    r.push_back(DxfGroup{74, verticalJustification(*def)});
    out.push_back(std::move(r));
  }
  if (out.empty())
    return out;
  DxfRecord end{DxfGroup{0, "SEQEND"}, DxfGroup{5, QByteArray::number(seed++, 16).toUpper()}};
  if (!handle.isEmpty())
    end.push_back(DxfGroup{330, handle});
  end.push_back(DxfGroup{100, "AcDbEntity"});
  end.push_back(DxfGroup{8, layer});
  out.push_back(std::move(end));
  // The insert says that attributes follow it, first in its own subclass.
  auto at = std::find_if(insert.begin(), insert.end(), [](const DxfGroup &g) {
    return g.code == 100 && g.value.trimmed() == "AcDbBlockReference";
  });
  insert.insert(at == insert.end() ? insert.end() : at + 1, DxfGroup{66, "1"});
  return out;
}

// What GDAL's writer cannot say, put into the file it wrote: the base points of the blocks, the
// colours of the layers, ellipses, splines and attribute definitions as themselves, the attributes
// that follow each insert of a block that defines some, and each entity's colour code as the
// drawing has it (GDAL writes the nearest of its palette to a colour it is given, which makes 7 into
// 255, and never "by layer"). The colours and kinds of a section's entities go in the order they
// were written, and only where the section holds as many entities as were written to it.
QByteArray patchDxf(const QByteArray &bytes, const Drawing &d, const std::vector<int> &modelColours,
                    const std::map<QString, std::vector<int>> &blockColours,
                    const std::vector<const Entity *> &modelSources,
                    const std::map<QString, std::vector<const Entity *>> &blockSources)
{
  QBuffer in;
  in.setData(bytes);
  in.open(QIODevice::ReadOnly);
  DxfGroups groups(in);
  std::vector<DxfRecord> records;
  DxfGroup g;
  while (groups.next(g)) {
    if (g.code == 0 || records.empty())
      records.emplace_back();
    records.back().push_back(g);
  }
  auto head = [](const DxfRecord &r) { return r.empty() || r[0].code != 0 ? QByteArray() : r[0].value.trimmed(); };
  auto valueOf = [](const DxfRecord &r, int code) {
    for (const DxfGroup &x : r)
      if (x.code == code)
        return x.value.trimmed();
    return QByteArray();
  };
  auto isSub = [](const QByteArray &type) { return type == "VERTEX" || type == "SEQEND" || type == "ATTRIB"; };
  // Which records are entities of which section or block.
  std::vector<std::pair<QString, size_t>> owner(records.size(), {QString(), size_t(-1)});
  std::map<QString, size_t> counts;
  std::unordered_set<QString> written; // layer names the table holds, folded
  std::unordered_set<QByteArray> styles; // text style names the table holds, in capitals
  size_t lastLayer = size_t(-1);
  auto layerColour = [](const Layer &l) { return QByteArray::number(l.visible ? l.colour : -l.colour); };
  QByteArray section;
  QString block;
  const QString model = QStringLiteral("\n*model"); // no block name starts with a line break
  for (size_t i = 0; i < records.size(); ++i) {
    const QByteArray type = head(records[i]);
    if (type == "SECTION") {
      section = valueOf(records[i], 2);
      continue;
    }
    if (type == "ENDSEC") {
      section.clear();
      continue;
    }
    if (section == "TABLES" && type == "STYLE") {
      styles.insert(valueOf(records[i], 2).toUpper());
    } else if (section == "TABLES" && type == "LAYER") {
      const QString name = QString::fromUtf8(valueOf(records[i], 2));
      written.insert(name.toCaseFolded());
      lastLayer = i;
      if (const Layer *l = d.layerByName(name))
        setGroup(records[i], 62, layerColour(*l));
    } else if (section == "BLOCKS" && type == "BLOCK") {
      block = QString::fromUtf8(valueOf(records[i], 2));
      if (const Block *b = blockColours.count(block) ? d.blockByName(block) : nullptr) {
        setGroup(records[i], 10, dxfNumber(b->x));
        setGroup(records[i], 20, dxfNumber(b->y));
        setGroup(records[i], 30, dxfNumber(b->z));
      }
    } else if (section == "BLOCKS" && type == "ENDBLK") {
      block.clear();
    } else if ((section == "BLOCKS" && !block.isEmpty()) || section == "ENTITIES") {
      if (!isSub(type)) {
        const QString key = section == "ENTITIES" ? model : block;
        owner[i] = {key, counts[key]++};
      }
    }
  }
  // Handles made here go above every handle of the file.
  qulonglong seed = 0;
  for (const DxfRecord &r : records)
    for (size_t k = 0; k < r.size(); ++k)
      if (r[k].code == 5)
        seed = std::max(seed, r[k].value.trimmed().toULongLong(nullptr, 16) +
                                  (k > 0 && r[k - 1].value.trimmed() == "$HANDSEED" ? 0 : 1));
  const qulonglong firstMade = seed;
  std::map<const Entity *, AttributeLook> looks;
  std::map<int, std::vector<const Entity *>> definitions; // by block ID, as inserts need them
  std::map<size_t, std::vector<DxfRecord>> following;
  for (size_t i = 0; i < records.size(); ++i) {
    const auto &[key, index] = owner[i];
    if (index == size_t(-1))
      continue;
    const std::vector<int> *colours = nullptr;
    const std::vector<const Entity *> *sources = nullptr;
    if (key == model) {
      colours = &modelColours;
      sources = &modelSources;
    } else if (auto it = blockColours.find(key); it != blockColours.end()) {
      colours = &it->second;
      if (auto c = blockSources.find(key); c != blockSources.end())
        sources = &c->second;
    }
    if (!colours || colours->size() != counts[key])
      continue;
    setColour(records[i], (*colours)[index]);
    const Entity *e = sources && sources->size() == colours->size() ? (*sources)[index] : nullptr;
    if (!e)
      continue;
    const QByteArray type = head(records[i]);
    // An ellipse or a spline is written as itself where GDAL wrote its course, an attribute
    // definition as one where GDAL wrote a text, and an insert is followed by its attributes.
    if ((e->type == TypeEllipse || e->type == TypeSpline) && type == "LWPOLYLINE") {
      writeCurve(records[i], *e);
    } else if (e->type == TypeText && !e->tag.isEmpty() && !e->points.empty() &&
               (type == "MTEXT" || type == "TEXT")) {
      const AttributeLook look = lookOf(records[i], styles);
      writeAttributeDefinition(records[i], *e, look.style);
      looks[e] = look;
    } else if (e->type == TypeInsert && type == "INSERT") {
      auto known = definitions.find(e->refBlockId);
      if (known == definitions.end()) {
        const Block *b = d.blockById(e->refBlockId);
        known =
            definitions.emplace(e->refBlockId, b ? definitionsOf(*b) : std::vector<const Entity *>{}).first;
      }
      std::vector<DxfRecord> attributes = attributesOf(d, records[i], *e, known->second, looks, seed);
      if (!attributes.empty())
        following[i] = std::move(attributes);
    }
  }
  if (!following.empty()) {
    std::vector<DxfRecord> joined;
    joined.reserve(records.size());
    for (size_t i = 0; i < records.size(); ++i) {
      joined.push_back(std::move(records[i]));
      if (auto it = following.find(i); it != following.end())
        for (DxfRecord &r : it->second)
          joined.push_back(std::move(r));
    }
    records = std::move(joined);
  }
  // GDAL lists only the layers something was written on; the others join them, each made after the
  // last one with a handle of its own above every handle of the file.
  if (lastLayer != size_t(-1)) {
    std::vector<DxfRecord> added;
    for (const auto &l : d.layers) {
      if (written.count(l->name.toCaseFolded()))
        continue;
      DxfRecord r = records[lastLayer];
      setGroup(r, 5, QByteArray::number(seed++, 16).toUpper());
      setGroup(r, 2, l->name.toUtf8());
      setGroup(r, 62, layerColour(*l));
      added.push_back(std::move(r));
    }
    records.insert(records.begin() + qsizetype(lastLayer) + 1, added.begin(), added.end());
  }
  // The seed for handles made after these.
  if (seed != firstMade)
    for (DxfRecord &r : records) {
      for (size_t k = 0; k + 1 < r.size(); ++k)
        if (r[k].code == 9 && r[k].value.trimmed() == "$HANDSEED" && r[k + 1].code == 5)
          r[k + 1].value = QByteArray::number(seed, 16).toUpper();
      if (head(r) == "ENDSEC")
        break;
    }
  QByteArray out;
  out.reserve(bytes.size() + bytes.size() / 20);
  for (const DxfRecord &r : records)
    for (const DxfGroup &x : r)
      out += groupText(x);
  return out;
}

bool writeDxf(const Drawing &d, const QString &fileName, QString &error)
{
  GDALDriverH driver = GDALGetDriverByName("DXF");
  if (!driver) {
    error = QStringLiteral("GDAL has no DXF driver");
    return false;
  }
  // GDAL writes beside the file; what it wrote is completed and put in the file's place at once.
  const QFileInfo target(fileName);
  QTemporaryFile staged(target.dir().filePath(QStringLiteral(".%1.XXXXXX.dxf").arg(target.completeBaseName())));
  if (!staged.open()) {
    error = QStringLiteral("the file could not be created (%1)").arg(staged.errorString());
    return false;
  }
  staged.close();
  DxfOptions options;
  GDALDatasetH ds =
      GDALCreate(driver, QFile::encodeName(staged.fileName()).constData(), 0, 0, 0, GDT_Unknown, nullptr);
  if (!ds) {
    error = QStringLiteral("the file could not be created");
    return false;
  }
  bool ok = true;
  std::vector<int> modelColours;
  std::map<QString, std::vector<int>> blockColours;
  std::vector<const Entity *> modelSources;
  std::map<QString, std::vector<const Entity *>> blockSources;
  auto write = [&](OGRLayerH layer, const Entity &e, const QString *blockName) {
    std::vector<int> &colours = blockName ? blockColours[*blockName] : modelColours;
    std::vector<const Entity *> &sources = blockName ? blockSources[*blockName] : modelSources;
    for (const Shape &s : shapesOf(d, e)) {
      colours.push_back(dxfColour(e));
      sources.push_back(&e);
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
        style = QStringLiteral("LABEL(f:\"Arial\",t:%1,s:%2g,a:%3,c:%4,p:%5)")
                    .arg(quoted(s.text), QString::number(s.height, 'g', 17),
                         QString::number(s.angle, 'g', 17), hexColour(d, e))
                    .arg(s.anchor);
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
  if (!ok) {
    error = QStringLiteral("the drawing could not be written");
    return false;
  }
  QFile written(staged.fileName());
  if (!written.open(QIODevice::ReadOnly)) {
    error = QStringLiteral("the file could not be read back (%1)").arg(written.errorString());
    return false;
  }
  const QByteArray bytes =
      patchDxf(written.readAll(), d, modelColours, blockColours, modelSources, blockSources);
  written.close();
  QSaveFile out(fileName);
  if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
    error = out.errorString();
    return false;
  }
  return true;
}

// A shapefile has no blocks: an insert is written as its block's entities, placed as it places
// them, on its layer where they lie on layer 0.
constexpr long long MaxExpandedEntities = 10'000'000;

struct Placed {
  Shape shape;
  const Layer *layer = nullptr;
};

void placeShapes(const Drawing &d, const Entity &e, const QTransform &t, const Layer *layer0, int depth,
                 std::vector<Placed> &out)
{
  const Layer *own = d.layerById(e.layerId);
  const Layer *layer = own && own->name == QLatin1String("0") && layer0 ? layer0 : own;
  if (e.type == TypeInsert) {
    const Block *b = d.blockById(e.refBlockId);
    if (!b || e.points.empty() || depth >= 64)
      return;
    QTransform inner;
    inner.translate(e.points[0].x, e.points[0].y);
    inner.rotate(e.angle);
    inner.scale(e.scale, e.scale);
    inner.translate(-b->x, -b->y);
    const QTransform placed = inner * t;
    for (const Entity *child : b->entities)
      placeShapes(d, *child, placed, layer, depth + 1, out);
    return;
  }
  const double factor = std::sqrt(std::abs(t.determinant()));
  const double turn = qRadiansToDegrees(std::atan2(t.m12(), t.m11()));
  for (Shape s : shapesOf(d, e)) {
    auto move = [&](Vertex &v) {
      const QPointF p = t.map(QPointF(v.x, v.y));
      v.x = p.x();
      v.y = p.y();
    };
    for (Vertex &v : s.pts)
      move(v);
    for (auto &ring : s.rings)
      for (Vertex &v : ring)
        move(v);
    s.height *= factor;
    s.angle += turn;
    out.push_back(Placed{std::move(s), layer});
  }
}

std::vector<Placed> placedShapes(const Drawing &d, const Block *model)
{
  std::vector<Placed> out;
  if (model)
    for (const Entity *e : model->entities)
      placeShapes(d, *e, QTransform(), nullptr, 0, out);
  return out;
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
  const Block *m = d.model();
  if (ok && m && expandedEntityCount(d, *m, MaxExpandedEntities) >= MaxExpandedEntities) {
    error = QStringLiteral("the drawing's blocks expand to more than %1 entities").arg(MaxExpandedEntities);
    ok = false;
  }
  if (ok) {
    for (const Placed &placed : placedShapes(d, m)) {
      const Layer *l = placed.layer;
      const Shape &s = placed.shape;
      {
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
  if (!registerDrivers(error))
    return false;
  const QFileInfo info(fileName);
  // GDAL would block on a FIFO and read a device for ever: the file and every companion it may open
  // beside it pass the regular-file check first.
  if (const auto status = regularfile::check(fileName, regularfile::kUnlimited);
      status != regularfile::Status::Opened) {
    error = status == regularfile::Status::Missing ? QStringLiteral("the file does not exist")
                                                   : regularfile::reasonText(status);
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
    // Whatever shares its name (.shx, .dbf, .prj, .cpg, indexes) may be opened by the driver.
    const QString prefix = info.completeBaseName() + u'.';
    const QFileInfoList companions =
        info.dir().entryInfoList(QDir::Files | QDir::System | QDir::Hidden | QDir::AllDirs | QDir::NoDotAndDotDot);
    for (const QFileInfo &c : companions) {
      if (!c.fileName().startsWith(prefix, Qt::CaseInsensitive))
        continue;
      const auto status = regularfile::check(c.filePath(), regularfile::kUnlimited);
      if (status != regularfile::Status::Opened) {
        error = QStringLiteral("%1 beside it: %2").arg(c.fileName(), regularfile::reasonText(status));
        return false;
      }
    }
  }
  DxfFacts facts;
  const bool isDxf = suffix == QLatin1String("dxf");
  if (isDxf) {
    QFile in;
    if (regularfile::open(in, fileName, regularfile::kUnlimited) == regularfile::Status::Opened)
      facts = readDxfFacts(in);
  }
  // GDAL cannot read some curves (a spline of fit points alone); their failures, told with the line
  // of the file, are this reader's to mend from the file's own groups.
  std::unordered_set<QString> unreadCurves;
  ErrorCapture capture;
  if (!facts.curves.empty())
    capture.claim = [&](const char *message) {
      const char *at = message ? std::strstr(message, "at line ") : nullptr;
      if (!at)
        return false;
      const long long line = std::strtoll(at + 8, nullptr, 10);
      QString handle;
      if (line <= 0 || !facts.curveAtLine(line, &handle))
        return false;
      unreadCurves.insert(handle);
      return true;
    };
  DxfOptions options(isDxf && unicodeVersion(facts.version));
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
  Importer importer(into, progress, info.size(), isDxf ? &facts : nullptr, suffix == QLatin1String("shp"));
  const bool ok = importer.run(ds, error);
  GDALClose(ds);
  if (!ok)
    return false;
  importer.addUnread(unreadCurves);
  if (into.entities.empty()) {
    // A file that gives nothing to draw is refused, with what it held.
    error = importer.features() > 0
                ? QStringLiteral("none of its %1 objects has a shape that can be drawn").arg(importer.features())
                : QStringLiteral("the file holds nothing to draw");
    if (capture.count() > 0)
      error += QStringLiteral(" (%1)").arg(capture.failures());
    return false;
  }
  // A file GDAL opened is loaded with what it gave; what it could not read is told in one message.
  if (capture.count() > 0)
    into.warnings << (capture.count() == 1 ? QStringLiteral("%1 object of the file could not be read (%2)")
                                           : QStringLiteral("%1 objects of the file could not be read (%2)"))
                         .arg(capture.count())
                         .arg(capture.failures());
  if (const qint64 dropped = importer.droppedVertices(); dropped > 0)
    into.warnings << (dropped == 1 ? QStringLiteral("%1 vertex whose coordinates were not finite numbers was left out")
                                   : QStringLiteral("%1 vertices whose coordinates were not finite numbers were left out"))
                         .arg(dropped);
  return true;
}

bool exportExchange(const Drawing &drawing, const QString &fileName, QString &error)
{
  if (!registerDrivers(error))
    return false;
  const bool dxf = QFileInfo(fileName).suffix().compare(QLatin1String("dxf"), Qt::CaseInsensitive) == 0;
  // GDAL would open a FIFO or a device in the way for writing and block on it or fill it.
  QStringList targets{fileName};
  if (!dxf) {
    const QFileInfo info(fileName);
    const QString base = info.dir().filePath(info.completeBaseName());
    for (const char *set : {"_lines", "_polygons", "_points"})
      for (const char *ext : {".shp", ".shx", ".dbf", ".prj", ".cpg"})
        targets << base + QLatin1String(set) + QLatin1String(ext);
  }
  for (const QString &t : targets)
    if (const auto status = regularfile::check(t, regularfile::kUnlimited);
        status != regularfile::Status::Opened && status != regularfile::Status::Missing) {
      error = QStringLiteral("%1: %2").arg(QFileInfo(t).fileName(), regularfile::reasonText(status));
      return false;
    }
  ErrorCapture capture;
  const bool ok = dxf ? writeDxf(drawing, fileName, error) : writeShapefiles(drawing, fileName, error);
  if (!ok && !capture.failures().isEmpty())
    error += QStringLiteral(" (%1)").arg(capture.failures());
  return ok;
}

} // namespace cad
