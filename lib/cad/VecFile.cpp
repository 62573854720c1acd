// The drawing as XML inside a .vec archive. Reals are written as the shortest text that reads back
// to the same double, so a drawing survives any number of saves unchanged.
#include "CadEngine.h"
#include "XmlDom.h"

#include <QFileInfo>

#include <array>
#include <charconv>
#include <cmath>
#include <new>
#include <unordered_map>
#include <unordered_set>

namespace cad
{

namespace
{

// Reader::read refuses a file whose major number is higher than this one and reads one with a
// higher minor number under a warning. So Major goes up for a change an older reader would
// misread, Minor for one it can pass over.
constexpr int Major = 1;
// 1.1 added ellipses, splines and the point style, which a 1.0 reader passes over with its later-version
// warning.
// 1.2 added block attributes (a text's tag and prompt, an insert's Attrib children) and the image
// files, which a 1.1 reader passes over as unknown attributes, children and section.
// 1.3 added external references: a block keeps the content last read and an XRefs section names
// the file it is read from, so a 1.2 reader passes over the section and shows the block as it was.
constexpr int Minor = 3;
// The highest next ID a drawing may hold: room for its cap of entities above it, so that adding to
// a drawing read back never runs its IDs past the integer.
constexpr long long MaxNextId = INT32_MAX - MaxEntities;

// --- Writing -------------------------------------------------------------------------------------------

class Writer
{
public:
  // The calls append in order and nothing tracks nesting: the caller ends each start tag and
  // writes each end tag itself through raw().
  QByteArray out;
  // Set by a value the reader would refuse: the file is not written then.
  QString refused;

  // Keeps the name of the first bad value and lets the writing go on, so callers need no check
  // after each value. drawingXml looks at refused once at the end and throws the text away if it
  // is set.
  void finite(const char *name, double value)
  {
    if (!std::isfinite(value) && refused.isEmpty())
      refused = QStringLiteral("a value of %1 is not a finite number").arg(QLatin1String(name));
  }

  // Appended without escaping, so it is for markup; text from the drawing goes through attr().
  void raw(const char *s) { out.append(s); }
  // Leaves the start tag unfinished so that attributes can follow. The caller then ends it with
  // raw(), either as an empty element or as one with children.
  void open(const char *name)
  {
    out.append('<');
    out.append(name);
  }
  void attr(const char *name, const QString &value)
  {
    out.append(' ');
    out.append(name);
    out.append("=\"");
    escape(value);
    out.append('"');
  }
  // The longest 64-bit integer, the lowest negative one, takes 20 characters, so the buffer cannot
  // run short and the result needs no error check.
  void attr(const char *name, long long value)
  {
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    plain(name, buf, r.ptr);
  }
  // std::to_chars without a precision gives the shortest text that reads back to the same double:
  // 0.1 is written as 0.1, not with seventeen digits. It ignores the locale, so the decimal sign
  // is a point everywhere. No double needs more than 24 characters this way.
  void real(const char *name, double value)
  {
    finite(name, value);
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    plain(name, buf, r.ptr);
  }
  // Puts the whole list into one attribute with a single space between values, which is the
  // separator Reader::pointsOf and the width list split at. A count of zero writes an empty
  // attribute.
  void reals(const char *name, const double *values, size_t count)
  {
    out.append(' ');
    out.append(name);
    out.append("=\"");
    for (size_t i = 0; i < count; ++i) {
      finite(name, values[i]);
      if (i)
        out.append(' ');
      char buf[32];
      const auto r = std::to_chars(buf, buf + sizeof buf, values[i]);
      out.append(buf, qsizetype(r.ptr - buf));
    }
    out.append('"');
  }
  // Flattens the vertices into x y z triples: (0,0,0) and (10,5,0) become "0 0 0 10 5 0". The
  // reader refuses a list whose length is not a multiple of three, so z is written even when it is
  // zero.
  void points(const char *name, const std::vector<Vertex> &vs)
  {
    std::vector<double> flat;
    flat.reserve(vs.size() * 3);
    for (const Vertex &v : vs) {
      flat.push_back(v.x);
      flat.push_back(v.y);
      flat.push_back(v.z);
    }
    reals(name, flat.data(), flat.size());
  }

private:
  // No escaping here: what std::to_chars writes for a number has none of the characters that XML
  // reserves.
  void plain(const char *name, const char *b, const char *e)
  {
    out.append(' ');
    out.append(name);
    out.append("=\"");
    out.append(b, qsizetype(e - b));
    out.append('"');
  }
  // Works on UTF-8 bytes. Bytes of a multi-byte character are 0x80 and above, so they match no
  // case and are copied as they are.
  void escape(const QString &value)
  {
    const QByteArray u = value.toUtf8();
    for (char c : u) {
      switch (c) {
      case '&':
        out.append("&amp;");
        break;
      case '<':
        out.append("&lt;");
        break;
      case '>':
        out.append("&gt;");
        break;
      case '"':
        out.append("&quot;");
        break;
      default:
        // The cast matters: where char is signed, a byte of a multi-byte character is negative and
        // would pass for a control character. A line break is written as a character reference
        // because an XML parser turns a bare one inside an attribute into a space.
        if (uchar(c) < 0x20) {
          out.append("&#");
          out.append(QByteArray::number(int(uchar(c))));
          out.append(';');
        } else {
          out.append(c);
        }
      }
    }
  }
};

// The one list of element names for both directions: writeEntity writes by it and typeOfElement
// searches it. A new entity type needs a case here and an entry in the array of typeOfElement;
// without the case writeEntity leaves the entity out, without the entry the reader skips it.
const char *elementName(int type)
{
  switch (type) {
  case TypePoint:
    return "Point";
  case TypeLine:
    return "Line";
  case TypePolyline:
    return "Polyline";
  case TypeCircle:
    return "Circle";
  case TypeText:
    return "Text";
  case TypeInsert:
    return "Insert";
  case TypeArc:
    return "Arc";
  case TypeHatch:
    return "Hatch";
  case TypeDimension:
    return "Dimension";
  case TypeImage:
    return "Image";
  case TypeRay:
    return "Ray";
  case TypeRect:
    return "Rect";
  case TypeMText:
    return "MText";
  case TypeEllipse:
    return "Ellipse";
  case TypeSpline:
    return "Spline";
  }
  return nullptr;
}

// Answers 0 for a name it does not know, which Reader::read takes as "skip this child". Every type
// in the array must have a name in elementName, since its result is compared without a null check.
int typeOfElement(QStringView name)
{
  static const int types[] = {TypePoint,  TypeLine, TypePolyline, TypeCircle,    TypeText,
                              TypeInsert, TypeArc,  TypeHatch,    TypeDimension, TypeImage,
                              TypeRay,    TypeRect, TypeMText,    TypeEllipse,   TypeSpline};
  for (int t : types)
    if (name.compare(QLatin1String(elementName(t)), Qt::CaseInsensitive) == 0)
      return t;
  return 0;
}

// Padded to six digits, so 0xFF becomes 0000FF. The mask drops the top byte, as rgbOf refuses a
// value above 0xFFFFFF.
QString hexRgb(std::uint32_t rgb)
{
  return QStringLiteral("%1").arg(rgb & 0xFFFFFF, 6, 16, QLatin1Char('0')).toUpper();
}

// Most attributes are left out when they hold the default, and readEntity puts the same default
// back when it finds none. A default changed on one side alone would silently change the drawings
// already saved, so change both together.
void writeEntity(Writer &w, const Entity &e)
{
  const char *name = elementName(e.type);
  if (!name)
    return;
  // The reader refuses a drawing with an entity short of its points, as it would a damaged one.
  const size_t needed = e.type == TypeHatch ? 0 : e.type == TypeLine || e.type == TypeRay ? 2 : 1;
  if (e.points.size() < needed && w.refused.isEmpty())
    w.refused = QStringLiteral("%1 %2 has too few points").arg(QLatin1String(name)).arg(e.id);
  w.open(name);
  w.attr("ID", e.id);
  w.attr("Layer", e.layerId);
  if (e.colour != ColourByLayer)
    w.attr("Colour", e.colour);
  // The flag decides, not the value: 0 is black, a real colour. The reader sets hasRgb again from
  // the mere presence of the attribute.
  if (e.hasRgb)
    w.attr("RGB", hexRgb(e.rgb));
  if (e.weight != WeightByLayer)
    w.attr("Weight", e.weight);
  if (e.userValue)
    w.attr("User", e.userValue);
  if (!e.points.empty())
    w.points("P", e.points);
  // Widths are worth writing when at least one is not zero. They also need one pair for each
  // point, because the reader refuses another count: three points take six numbers. The pairs lie
  // one after another in the vector, so they are written as one flat list.
  bool widths = false;
  for (const auto &pair : e.more().widths)
    widths = widths || pair[0] != 0 || pair[1] != 0;
  if (widths && e.more().widths.size() == e.points.size())
    w.reals("Widths", e.more().widths.front().data(), e.more().widths.size() * 2);
  if (e.closed)
    w.attr("Closed", 1);
  if (e.filled)
    w.attr("Filled", 1);
  if (e.hasFillRgb)
    w.attr("FillRGB", hexRgb(e.fillRgb));
  // Written when the border is off, since the reader takes a missing attribute as a border that is
  // on.
  if (!e.border)
    w.attr("Border", 0);
  if (e.borderColour != ColourByLayer)
    w.attr("BorderColour", e.borderColour);
  switch (e.type) {
  case TypeCircle:
    w.real("R", e.more().radius);
    break;
  case TypeArc:
    w.real("R", e.more().radius);
    w.real("A0", e.more().startAngle);
    w.real("A1", e.more().endAngle);
    break;
  case TypeEllipse:
    w.real("Ratio", e.more().ratio);
    w.real("A0", e.more().startAngle);
    w.real("A1", e.more().endAngle);
    break;
  case TypeRect:
    w.real("Width", e.width);
    w.real("Height", e.height);
    w.real("Angle", e.angle);
    break;
  case TypeText:
  case TypeMText:
    w.attr("Text", e.text);
    w.real("Height", e.height);
    if (e.type == TypeMText)
      w.real("Width", e.width);
    w.real("Angle", e.angle);
    w.real("WidthFactor", e.more().widthFactor);
    w.real("Oblique", e.more().oblique);
    w.attr("Align", e.alignment);
    w.attr("Style", e.styleId);
    if (!e.tag.isEmpty()) {
      w.attr("Tag", e.tag);
      w.attr("Prompt", e.prompt);
    }
    break;
  case TypeInsert:
    w.attr("Block", e.refBlockId);
    w.real("Scale", e.scale);
    w.real("Angle", e.angle);
    break;
  case TypeDimension:
    w.attr("Kind", e.dimKind);
    w.attr("Style", e.styleId);
    if (!e.text.isEmpty())
      w.attr("Text", e.text);
    break;
  case TypeHatch:
    w.attr("PatternFile", e.more().patternFile);
    w.attr("Pattern", e.more().patternName);
    w.real("Scale", e.scale);
    w.real("Angle", e.angle);
    break;
  case TypeImage:
    w.attr("Image", e.imageId);
    w.real("Width", e.width);
    w.real("Height", e.height);
    // Older readers take a turned image upright, as they drew it.
    if (e.angle != 0)
      w.real("Angle", e.angle);
    break;
  }
  // Outlines of a hatch and attributes of an insert are the two cases with child elements;
  // everything else ends as an empty element. The end tags are spelled out here and must match
  // what elementName gives for the two types.
  if (e.type == TypeHatch && !e.more().paths.empty()) {
    w.raw(">\n");
    for (const auto &path : e.more().paths) {
      w.open("Path");
      w.points("P", path);
      w.raw("/>\n");
    }
    w.raw("</Hatch>\n");
  } else if (e.type == TypeInsert && !e.attributes.empty()) {
    w.raw(">\n");
    for (const auto &[tag, value] : e.attributes) {
      w.open("Attrib");
      w.attr("Tag", tag);
      w.attr("Value", value);
      w.raw("/>\n");
    }
    w.raw("</Insert>\n");
  } else {
    w.raw("/>\n");
  }
}

// --- Reading -------------------------------------------------------------------------------------------

struct Failure {
  // Thrown by Reader::fail from any depth of the reading and caught in readDrawingXml, which turns
  // it into the error text and a false result.
  QString message;
};

// The values index both FieldNames and the slot array of readEntity, so the order here and in
// FieldNames must be the same. New fields go before FieldCount, which sizes both arrays.
enum Field {
  FId,
  FLayer,
  FColour,
  FRgb,
  FWeight,
  FUser,
  FP,
  FWidths,
  FClosed,
  FFilled,
  FFillRgb,
  FBorder,
  FBorderColour,
  FR,
  FA0,
  FA1,
  FWidth,
  FHeight,
  FAngle,
  FScale,
  FWidthFactor,
  FOblique,
  FAlign,
  FStyle,
  FBlock,
  FKind,
  FImage,
  FText,
  FPatternFile,
  FPattern,
  FRatio,
  FTag,
  FPrompt,
  FieldCount
};
const QStringView FieldNames[FieldCount] = {
    u"ID",     u"Layer",  u"Colour",  u"RGB",    u"Weight",       u"User",    u"P",     u"Widths",
    u"Closed", u"Filled", u"FillRGB", u"Border", u"BorderColour", u"R",       u"A0",    u"A1",
    u"Width",  u"Height", u"Angle",   u"Scale",  u"WidthFactor",  u"Oblique", u"Align", u"Style",
    u"Block",  u"Kind",   u"Image",   u"Text",   u"PatternFile",  u"Pattern", u"Ratio",
    u"Tag",    u"Prompt"};

// Fills one drawing from one document and is then done with. Its members carry what spans the
// sections: the IDs taken, the totals checked against the limits, and the objects still to be
// given an ID by repair().
class Reader
{
public:
  // expected: about how many objects the file holds, so that the ID table grows once.
  Reader(Drawing &d, size_t expected) : m_d(d) { m_ids.reserve(expected); }

  void read(const xml::Element &root);

private:
  Drawing &m_d;
  // A total over the whole document, hatch outlines and line type patterns included, as all of
  // them pass through pointsOf.
  qsizetype m_vertices = 0;
  qsizetype m_entities = 0;
  int m_maxId = 0;
  // One set for all kinds of object, so a layer and an entity cannot both hold the ID 5.
  std::unordered_set<int> m_ids;
  // Keyed by the address of the name, not its text. That works because equal names in a document
  // share one string and the document outlives the reader. A name that is no field is kept as -1,
  // so it is not searched for again.
  std::unordered_map<const QString *, int> m_fieldOf; // attribute names of the document, as fields
  // The field of the name last met at each place in an entity's attribute list: entities of one
  // kind list theirs in the same order.
  std::array<std::pair<const QString *, int>, 16> m_fieldAt{};
  // Bare pointers in the order the objects were met. Their owners are the tables of the drawing
  // or, for entities, m_waiting.
  std::vector<Object *> m_renumber;
  std::vector<std::unique_ptr<Entity>> m_waiting; // entities of m_renumber, in its order

  [[noreturn]] static void fail(const QString &message) { throw Failure{message}; }

  // The whole text must be one number: std::from_chars takes no leading space or plus sign and
  // knows no locale, so "1,5" stops at the comma and is refused. Text of 64 characters or more is
  // refused before it is copied.
  static double number(QStringView text, QStringView what)
  {
    char buf[64];
    if (text.isEmpty() || text.size() >= qsizetype(sizeof buf))
      fail(QStringLiteral("the value of %1 is not a number").arg(what));
    // Anything outside ASCII becomes a question mark and so fails to parse. Plain narrowing would
    // keep the low byte, and the letter U+0131 would then pass for the digit 1.
    for (qsizetype i = 0; i < text.size(); ++i)
      buf[i] = text[i].unicode() < 0x80 ? char(text[i].unicode()) : '?';
    double v = 0;
    const auto r = std::from_chars(buf, buf + text.size(), v);
    if (r.ec != std::errc() || r.ptr != buf + text.size())
      fail(QStringLiteral("the value of %1 is not a number").arg(what));
    // Needed on top of the parse check, because std::from_chars accepts "inf" and "nan".
    if (!std::isfinite(v))
      fail(QStringLiteral("%1 is not a finite number").arg(what));
    return v;
  }

  // A missing attribute gives the fallback, but one that is present and malformed fails the whole
  // load. The integer and flag readers below keep the same rule.
  static double real(const xml::Element &e, QStringView name, double fallback)
  {
    const xml::Attribute *a = e.findAttribute(name);
    return a ? number(a->valueView(), name) : fallback;
  }

  // Works as number() does, for 64 bits. Text such as "1.0" is refused because parsing stops at
  // the point, and a value too large for 64 bits comes back with an error code.
  static long long integerOf(const xml::Attribute &a)
  {
    const QStringView view = a.valueView();
    char buf[32];
    if (view.isEmpty() || view.size() >= qsizetype(sizeof buf))
      fail(QStringLiteral("the value of %1 is not an integer").arg(a.name()));
    for (qsizetype i = 0; i < view.size(); ++i)
      buf[i] = view[i].unicode() < 0x80 ? char(view[i].unicode()) : '?';
    long long v = 0;
    const auto r = std::from_chars(buf, buf + view.size(), v);
    if (r.ec != std::errc() || r.ptr != buf + view.size())
      fail(QStringLiteral("the value of %1 is not an integer").arg(a.name()));
    return v;
  }

  // Read as 64 bits first, so that 3000000000 is reported as out of range instead of being wrapped
  // to a negative number.
  static int int32Of(const xml::Attribute &a)
  {
    const long long v = integerOf(a);
    if (v < INT32_MIN || v > INT32_MAX)
      fail(QStringLiteral("the value of %1 is out of range").arg(a.name()));
    return int(v);
  }

  static long long integer(const xml::Element &e, QStringView name, long long fallback)
  {
    const xml::Attribute *a = e.findAttribute(name);
    return a ? integerOf(*a) : fallback;
  }

  static int integer32(const xml::Element &e, QStringView name, int fallback)
  {
    const long long v = integer(e, name, fallback);
    if (v < INT32_MIN || v > INT32_MAX)
      fail(QStringLiteral("the value of %1 is out of range").arg(name));
    return int(v);
  }

  // Any integer but 0 counts as true. Words such as "true" are not integers and fail the load.
  static bool flag(const xml::Element &e, QStringView name, bool fallback)
  {
    return integer(e, name, fallback ? 1 : 0) != 0;
  }

  // Fewer than six digits are taken as well, FF being 0x0000FF; what is refused is text that is
  // not hexadecimal or a value above 0xFFFFFF.
  static std::uint32_t rgbOf(const xml::Attribute &a)
  {
    bool ok = false;
    const uint v = a.valueView().toUInt(&ok, 16);
    if (!ok || v > 0xFFFFFF)
      fail(QStringLiteral("the colour %1 is not six hexadecimal digits").arg(a.value()));
    return v;
  }

  // A missing attribute gives an empty list and not an error; whether an entity may have no points
  // is decided at the end of readEntity.
  std::vector<Vertex> points(const xml::Element &e, QStringView name)
  {
    const xml::Attribute *a = e.findAttribute(name);
    return a ? pointsOf(*a) : std::vector<Vertex>();
  }

  std::vector<Vertex> pointsOf(const xml::Attribute &a)
  {
    // Counted first, so the points are made in place at their final size.
    const QStringView text = a.valueView();
    const char16_t *const begin = text.utf16(), *const end = begin + text.size();
    size_t values = 0;
    // Counts the runs of characters between spaces. "0 0 0 10 5 0" has six, which makes two
    // points; in the second pass the value with k = 4 goes to out[1].y, since 4 / 3 is 1 and 4 % 3
    // is 1.
    for (const char16_t *c = begin; c < end;) {
      while (c < end && *c == u' ')
        ++c;
      if (c == end)
        break;
      ++values;
      while (c < end && *c != u' ')
        ++c;
    }
    if (values % 3)
      fail(QStringLiteral("a list of points has %1 values, not a multiple of three").arg(values));
    // The limit is checked before the vector is made, so an oversized list is refused without
    // taking memory for its points.
    m_vertices += qsizetype(values / 3);
    if (m_vertices > MaxVertices)
      fail(QStringLiteral("the drawing has more than %1 vertices").arg(MaxVertices));
    std::vector<Vertex> out(values / 3);
    static constexpr QStringView what = u"a coordinate";
    size_t k = 0;
    for (const char16_t *c = begin; k < values; ++k) {
      // No test against the end is needed: k is below the count of the first pass, so another
      // value is still ahead. Both passes must therefore agree on what separates values.
      while (*c == u' ')
        ++c;
      const char16_t *j = c;
      while (j < end && *j != u' ')
        ++j;
      const double v = number(QStringView(c, j - c), what);
      Vertex &p = out[k / 3];
      (k % 3 == 0 ? p.x : k % 3 == 1 ? p.y : p.z) = v;
      c = j;
    }
    return out;
  }

  // A missing ID reads as 0, which takeIdValue treats like a duplicate: the object is kept and
  // numbered later.
  void takeId(Object &o, const xml::Element &e) { takeIdValue(o, integer32(e, u"ID", 0), e.name()); }

  // Of several objects with the same ID the first one read keeps it, and references to that ID go
  // on meaning that one. Later ones hold 0 until repair() numbers them, which cannot be done here
  // because the highest ID of the file is not known yet.
  void takeIdValue(Object &o, int id, const QString &what)
  {
    o.drawing = &m_d;
    registerObject(&o);
    if (id <= 0 || !m_ids.insert(id).second) {
      m_d.warnings << QStringLiteral("%1 with the ID %2 was given a new ID").arg(what).arg(id);
      m_renumber.push_back(&o);
      o.id = 0;
      return;
    }
    o.id = id;
    m_maxId = std::max(m_maxId, id);
  }

  void readEntity(const xml::Element &x, Block &block, int type);
  void repair();
};

// Checks the version, reads the tables, then the blocks, then their entities, and last the IDs in
// the header. References between objects are stored as plain IDs on the way and checked in
// repair(), once everything is in place. Sections are found by name, so their order in the file
// does not matter.
void Reader::read(const xml::Element &root)
{
  if (root.name() != QLatin1String("VecDrawing"))
    fail(QStringLiteral("not a drawing (root element \"%1\")").arg(root.name()));
  const QString version = root.attribute(u"Version");
  // "1.3" gives 1 and 3. Without a dot the index is -1, for which left() returns the whole string,
  // so "1" is read as version 1.0. A missing version is an empty string and is refused.
  const qsizetype dot = version.indexOf(u'.');
  bool okMajor = false, okMinor = false;
  const int major = version.left(dot).toInt(&okMajor);
  const int minor = dot < 0 ? 0 : version.mid(dot + 1).toInt(&okMinor);
  if (!okMajor || (dot >= 0 && !okMinor) || major < 1)
    fail(QStringLiteral("unknown version \"%1\"").arg(version));
  if (major > Major)
    fail(engineText(103, QStringLiteral("This VEC file was created by a later version of the engine")));
  if (minor > Minor)
    m_d.warnings << QStringLiteral(
                        "written by a later version %1; what this version does not know was left out")
                        .arg(version);

  // The tables start empty because the objects of the file bring their own IDs. Those still empty
  // after the reading get their standard member in repair().
  m_d.entities.clear();
  m_d.blocks.clear();
  m_d.layers.clear();
  m_d.textStyles.clear();
  m_d.dimStyles.clear();
  m_d.lineTypes.clear();

  const xml::Element *header = root.findChild(u"Header");
  if (header) {
    m_d.view.left = real(*header, u"ViewLeft", 0);
    m_d.view.bottom = real(*header, u"ViewBottom", 0);
    m_d.view.right = real(*header, u"ViewRight", 100);
    m_d.view.top = real(*header, u"ViewTop", 100);
    m_d.pointMode = integer32(*header, u"PointMode", 0);
    m_d.pointSize = real(*header, u"PointSize", 0);
  }
  if (const xml::Element *list = root.findChild(u"LineTypes"))
    for (const xml::Element *x : list->children(u"LineType")) {
      auto o = std::make_unique<LineType>();
      takeId(*o, *x);
      o->name = x->attribute(u"Name");
      o->description = x->attribute(u"Description");
      for (const Vertex &v : points(*x, u"Pattern"))
        o->pattern.insert(o->pattern.end(), {v.x, v.y, v.z});
      // Cuts off the zeros the writer added to fill the last group of three. A missing count, a
      // negative one or one above the number of values leaves the list as it was read.
      const int count = integer32(*x, u"PatternCount", int(o->pattern.size()));
      if (count >= 0 && size_t(count) <= o->pattern.size())
        o->pattern.resize(size_t(count));
      m_d.lineTypes.push_back(std::move(o));
    }
  if (const xml::Element *list = root.findChild(u"Layers"))
    for (const xml::Element *x : list->children(u"Layer")) {
      auto o = std::make_unique<Layer>();
      takeId(*o, *x);
      o->name = x->attribute(u"Name");
      o->colour = integer32(*x, u"Colour", ColourForeground);
      o->weight = integer32(*x, u"Weight", WeightDefault);
      o->locked = flag(*x, u"Locked", false);
      o->visible = flag(*x, u"Visible", true);
      o->sortLevel = integer32(*x, u"SortLevel", 0);
      o->lineTypeId = integer32(*x, u"LineType", 0);
      m_d.layers.push_back(std::move(o));
    }
  if (const xml::Element *list = root.findChild(u"TextStyles"))
    for (const xml::Element *x : list->children(u"TextStyle")) {
      auto o = std::make_unique<TextStyle>();
      takeId(*o, *x);
      o->name = x->attribute(u"Name");
      o->font = x->attribute(u"Font");
      o->width = real(*x, u"Width", 1);
      o->height = real(*x, u"Height", 2.5);
      o->upsideDown = flag(*x, u"UpsideDown", false);
      o->backward = flag(*x, u"Backward", false);
      m_d.textStyles.push_back(std::move(o));
    }
  if (const xml::Element *list = root.findChild(u"DimStyles"))
    for (const xml::Element *x : list->children(u"DimStyle")) {
      auto o = std::make_unique<DimStyle>();
      takeId(*o, *x);
      o->name = x->attribute(u"Name");
      o->textStyleId = integer32(*x, u"TextStyle", 0);
      o->prefix = x->attribute(u"Prefix");
      o->suffix = x->attribute(u"Suffix");
      o->textPlace = integer32(*x, u"TextPlace", 10);
      o->separator = integer32(*x, u"Separator", 0);
      // The fallbacks from here to the scale are the initial values of the new style itself, so
      // those defaults are kept in one place.
      o->extBeyond = real(*x, u"ExtBeyond", o->extBeyond);
      o->extOffset = real(*x, u"ExtOffset", o->extOffset);
      o->arrowSize = real(*x, u"ArrowSize", o->arrowSize);
      o->centerMark = real(*x, u"CenterMark", o->centerMark);
      o->textHeight = real(*x, u"TextHeight", o->textHeight);
      o->textGap = real(*x, u"TextGap", o->textGap);
      o->scale = real(*x, u"Scale", o->scale);
      o->lineWeights = {integer32(*x, u"LineWeight1", WeightByBlock),
                        integer32(*x, u"LineWeight2", WeightByBlock)};
      o->colours = {integer32(*x, u"Colour1", 0), integer32(*x, u"Colour2", 0), integer32(*x, u"Colour3", 0)};
      o->units = {integer32(*x, u"Units0", 2), integer32(*x, u"Units1", 10)};
      o->precisions = {integer32(*x, u"Precision0", 2), integer32(*x, u"Precision1", 0)};
      o->zeroSups = {flag(*x, u"ZeroSup0", false), flag(*x, u"ZeroSup1", true)};
      o->arrows = {integer32(*x, u"Arrow4", 0), integer32(*x, u"Arrow5", 0), integer32(*x, u"Arrow6", 0)};
      m_d.dimStyles.push_back(std::move(o));
    }
  // Blocks first, their entities after: an insert may come before the block it shows.
  std::vector<std::pair<const xml::Element *, Block *>> blockElements;
  if (const xml::Element *list = root.findChild(u"Blocks"))
    for (const xml::Element *x : list->children(u"Block")) {
      auto o = std::make_unique<Block>();
      takeId(*o, *x);
      o->name = x->attribute(u"Name");
      o->x = real(*x, u"X", 0);
      o->y = real(*x, u"Y", 0);
      o->z = real(*x, u"Z", 0);
      o->model = flag(*x, u"Model", false);
      // The pointer stays good when the unique_ptr moves into the table on the next line, as the
      // block itself does not move.
      blockElements.emplace_back(x, o.get());
      m_d.blocks.push_back(std::move(o));
    }
  for (const auto &[x, block] : blockElements) {
    // A block's children are its entities, but for an unknown kind now and then.
    block->entities.reserve(x->allChildren().size());
    for (const xml::Element *child : x->allChildren()) {
      // Elements of an unknown kind are passed over without an error, which is how a file of a
      // later minor version can still be read.
      const int type = typeOfElement(child->name());
      if (type)
        readEntity(*child, *block, type);
    }
  }

  if (const xml::Element *list = root.findChild(u"ImageFiles"))
    for (const xml::Element *x : list->children(u"ImageFile"))
      m_d.imageFiles[integer32(*x, u"ID", 0)] = x->attribute(u"File");

  // A link to a block the file does not hold is dropped: there is nothing it could show.
  if (const xml::Element *list = root.findChild(u"XRefs"))
    for (const xml::Element *x : list->children(u"XRef")) {
      const Block *b = m_d.blockById(integer32(*x, u"Block", 0));
      const QString file = x->attribute(u"File");
      // Model space cannot be an external reference, and a link without a file name has nothing to
      // be read from; both are passed over like a link to a missing block.
      if (b && !b->model && !file.isEmpty())
        m_d.xrefFiles[b->id] = file;
    }

  // Must come before repair(), which starts the new IDs from the next ID set here and replaces a
  // current layer, style or line type that the file does not hold.
  if (header) {
    m_d.setNextId(integer32(*header, u"NextID", 1));
    m_d.currentLayer = integer32(*header, u"Layer", 0);
    m_d.currentTextStyle = integer32(*header, u"TextStyle", 0);
    m_d.currentDimStyle = integer32(*header, u"DimStyle", 0);
    m_d.currentLineType = integer32(*header, u"LineType", 0);
  }
  repair();
}

// Sorts the attributes into slots, builds the entity from them, then checks its points. The block
// gets a bare pointer while the table of the drawing owns the entity.
void Reader::readEntity(const xml::Element &x, Block &block, int type)
{
  if (++m_entities > MaxEntities)
    fail(QStringLiteral("the drawing has more than %1 entities").arg(MaxEntities));
  // One pass over the attributes; names are interned per document, so each is matched once.
  const xml::Attribute *slot[FieldCount] = {};
  size_t place = 0;
  for (const xml::Attribute &a : x.attributes()) {
    int field;
    // Comparing one address is the usual case: the second line of a file lists its attributes as
    // the first did. If the place holds another name, the map is asked, and a name new to the
    // document is compared with all field names once. Places from the seventeenth on go straight
    // to the map.
    if (place < m_fieldAt.size() && m_fieldAt[place].first == &a.name()) {
      field = m_fieldAt[place].second;
    } else {
      auto it = m_fieldOf.find(&a.name());
      if (it == m_fieldOf.end()) {
        int found = -1;
        for (int f = 0; f < FieldCount; ++f)
          if (a.name().compare(FieldNames[f], Qt::CaseInsensitive) == 0)
            found = f;
        it = m_fieldOf.emplace(&a.name(), found).first;
      }
      field = it->second;
      if (place < m_fieldAt.size())
        m_fieldAt[place] = {&a.name(), field};
    }
    ++place;
    // The first attribute of a field counts. Two can meet here when their names differ in case
    // alone, such as Layer and LAYER, since fields are matched without regard to case.
    if (field >= 0 && !slot[field])
      slot[field] = &a;
  }
  // These hide the member functions of the same names and take a field number instead of an
  // attribute name, so no value needs another search through the attributes.
  auto real = [&](int f, double fallback) {
    return slot[f] ? number(slot[f]->valueView(), FieldNames[f]) : fallback;
  };
  auto integer = [&](int f, long long fallback) { return slot[f] ? integerOf(*slot[f]) : fallback; };
  auto integer32 = [&](int f, int fallback) { return slot[f] ? int32Of(*slot[f]) : fallback; };
  auto text = [&](int f) { return slot[f] ? slot[f]->value() : QString(); };

  auto e = std::make_unique<Entity>();
  takeIdValue(*e, integer32(FId, 0), x.name());
  e->type = type;
  e->blockId = block.id;
  e->layerId = integer32(FLayer, 0);
  e->colour = integer32(FColour, ColourByLayer);
  e->rgb = slot[FRgb] ? rgbOf(*slot[FRgb]) : 0;
  e->hasRgb = slot[FRgb] != nullptr;
  e->weight = integer32(FWeight, WeightByLayer);
  e->userValue = integer(FUser, 0);
  if (slot[FP])
    e->points = pointsOf(*slot[FP]);
  // Two numbers for each vertex, so the points must be read before this. Without them the count
  // could not be checked, and a list of the wrong length would be read past its end.
  if (const xml::Attribute *a = slot[FWidths]) {
    const QList<QStringView> parts = a->valueView().split(u' ', Qt::SkipEmptyParts);
    if (size_t(parts.size()) != e->points.size() * 2)
      fail(QStringLiteral("an entity has %1 widths for %2 vertices").arg(parts.size()).arg(e->points.size()));
    e->editMore().widths.resize(e->points.size());
    for (size_t i = 0; i < e->points.size(); ++i)
      e->editMore().widths[i] = {number(parts[qsizetype(2 * i)], u"a width"),
                                 number(parts[qsizetype(2 * i + 1)], u"a width")};
  }
  e->closed = integer(FClosed, 0) != 0;
  e->filled = integer(FFilled, 0) != 0;
  e->fillRgb = slot[FFillRgb] ? rgbOf(*slot[FFillRgb]) : 0;
  e->hasFillRgb = slot[FFillRgb] != nullptr;
  e->border = integer(FBorder, 1) != 0;
  e->borderColour = integer32(FBorderColour, ColourByLayer);
  // Only the kinds that give these hold room for them.
  if (slot[FR] || slot[FRatio] || slot[FA0] || slot[FA1] || slot[FWidthFactor] || slot[FOblique] ||
      slot[FPatternFile] || slot[FPattern] || type == TypeHatch) {
    // Once there is room for one of these values, all of them are set, the absent ones to neutral
    // values: 1 for the ratio and the width factor, 0 or empty text for the rest.
    Entity::More &more = e->editMore();
    more.radius = real(FR, 0);
    more.ratio = real(FRatio, 1);
    more.startAngle = real(FA0, 0);
    more.endAngle = real(FA1, 0);
    more.widthFactor = real(FWidthFactor, 1);
    more.oblique = real(FOblique, 0);
    more.patternFile = text(FPatternFile);
    more.patternName = text(FPattern);
  }
  e->width = real(FWidth, 0);
  e->height = real(FHeight, 0);
  e->angle = real(FAngle, 0);
  e->scale = real(FScale, 1);
  // An alignment outside 0 to 8 is moved to the nearer end instead of failing the load: 12 becomes
  // 8 and -1 becomes 0.
  e->alignment = std::clamp(integer32(FAlign, 0), 0, 8);
  e->styleId = integer32(FStyle, 0);
  e->refBlockId = integer32(FBlock, 0);
  e->dimKind = integer32(FKind, 0);
  e->imageId = integer32(FImage, 0);
  e->text = text(FText);
  // These points count towards the vertex limit too. A Path element without points gives an empty
  // outline, not an error.
  if (type == TypeHatch)
    for (const xml::Element *p : x.children(u"Path"))
      e->editMore().paths.push_back(points(*p, u"P"));
  if (type == TypeText || type == TypeMText) {
    e->tag = text(FTag);
    e->prompt = text(FPrompt);
  }
  if (type == TypeInsert)
    for (const xml::Element *a : x.children(u"Attrib"))
      e->attributes.emplace_back(a->attribute(u"Tag"), a->attribute(u"Value"));
  // A hatch may come without points of its own because its outline can be in the Path children.
  const bool needsPoint = type != TypeHatch;
  if (needsPoint && e->points.empty())
    fail(QStringLiteral("%1 %2 has no point").arg(x.name()).arg(e->id));
  if ((type == TypeLine || type == TypeRay || type == TypeEllipse) && e->points.size() < 2)
    fail(QStringLiteral("%1 %2 needs two points").arg(x.name()).arg(e->id));
  // Taken before the unique_ptr is moved, either to the waiting list or to the table; the entity
  // stays at the same address in both cases, so the block's pointer holds.
  Entity *raw = e.get();
  block.entities.push_back(raw);
  // Entities waiting for a new ID join the table once they have it.
  if (!raw->id) {
    m_waiting.push_back(std::move(e));
    return;
  }
  // Files list entities by rising ID, so each goes in at the end of the table.
  m_d.entities.emplace_hint(m_d.entities.end(), raw->id, std::move(e));
}

// The order of the steps matters: first the new IDs, then the standard members of empty tables,
// then the current IDs, and the entities last, because each step relies on the ones before it.
void Reader::repair()
{
  // New IDs follow the highest one; IDs that leave no room for them would overflow.
  const long long first = std::max<long long>(m_d.nextId(), (long long)m_maxId + 1);
  // Reckoned in 64 bits, since the highest ID may be the largest int. With a next ID of 50 in the
  // header, a highest ID of 80 and three objects to number, first is 81, the three get 81 to 83
  // and the next ID becomes 84.
  if (first + (long long)m_renumber.size() > MaxNextId)
    fail(QStringLiteral("the IDs of the drawing reach %1 and leave no room for new ones")
             .arg(std::max<long long>(first - 1, m_maxId)));
  int next = int(first);
  size_t waiting = 0;
  for (Object *o : m_renumber) {
    o->id = next++;
    // The entities among them wait in the order they were listed.
    if (o->kind == ObjectKind::Entity && waiting < m_waiting.size() && m_waiting[waiting].get() == o)
      m_d.entities.emplace(o->id, std::move(m_waiting[waiting++]));
  }
  // Set before anything is added below, so that the standard objects get IDs above those of the
  // file. Lookups made during the reading, such as those for external references, may no longer
  // fit the new IDs and are dropped.
  m_d.setNextId(next);
  m_d.forgetLookups();
  // A block may have been renumbered after its entities were read.
  for (const auto &b : m_d.blocks)
    for (Entity *e : b->entities)
      e->blockId = b->id;

  // What every drawing has, when the file left it out.
  if (!m_d.lineTypeByName(QStringLiteral("Continuous")) && m_d.lineTypes.empty())
    m_d.addLineType(QStringLiteral("Continuous"));
  if (m_d.layers.empty())
    m_d.addLayer(QStringLiteral("0"));
  if (m_d.textStyles.empty())
    m_d.addTextStyle(QStringLiteral("Standard"));
  if (m_d.dimStyles.empty())
    m_d.addDimStyle(QStringLiteral("Standard"))->textStyleId = m_d.textStyles.front()->id;
  // The first block marked as model space stays so and any further one becomes an ordinary block,
  // so that exactly one is left. If none is marked, an empty one is added.
  Block *model = nullptr;
  for (const auto &b : m_d.blocks)
    if (b->model && !model)
      model = b.get();
    else
      b->model = false;
  if (!model) {
    model = m_d.addBlock(QStringLiteral("*Model_Space"));
    model->model = true;
  }
  m_d.modelBlock = model->id;
  // Taking the front of each table is valid here because the steps above have put at least one
  // member into every one of them.
  if (!m_d.lineTypeById(m_d.currentLineType))
    m_d.currentLineType = m_d.lineTypes.front()->id;
  if (!m_d.layerById(m_d.currentLayer))
    m_d.currentLayer = m_d.layers.front()->id;
  if (!m_d.textStyleById(m_d.currentTextStyle))
    m_d.currentTextStyle = m_d.textStyles.front()->id;
  if (!m_d.dimStyleById(m_d.currentDimStyle))
    m_d.currentDimStyle = m_d.dimStyles.front()->id;
  // Comes after the current text style has been put right, as that is what a dimension style with
  // a missing text style falls back to.
  for (const auto &s : m_d.dimStyles)
    if (!m_d.textStyleById(s->textStyleId))
      s->textStyleId = m_d.currentTextStyle;

  // Collected first and erased after the loop: taking an entity out of the map while the loop
  // stands on it would break the iteration.
  std::vector<Entity *> drop;
  for (auto &[id, e] : m_d.entities) {
    if (!m_d.layerById(e->layerId)) {
      m_d.warnings
          << QStringLiteral("entity %1 was on a missing layer and was put on the current one").arg(id);
      e->layerId = m_d.currentLayer;
    }
    if (e->type == TypeInsert) {
      const Block *target = m_d.blockById(e->refBlockId);
      // Model space is refused as a target just like a missing block.
      if (!target || target->model) {
        m_d.warnings
            << QStringLiteral("insert %1 of the missing block %2 was dropped").arg(id).arg(e->refBlockId);
        drop.push_back(e.get());
      }
    } else if (e->type == TypeHatch && !e->more().patternFile.isEmpty() &&
               !QFileInfo::exists(e->more().patternFile)) {
      m_d.warnings << QStringLiteral("hatch %1: the pattern file \"%2\" is missing; it is filled solid")
                          .arg(id)
                          .arg(e->more().patternFile);
      // Both the file and the pattern name are emptied, so saving the drawing again writes them
      // empty, even if the pattern file has come back by then.
      e->editMore().patternFile.clear();
      e->editMore().patternName.clear();
    }
  }
  for (Entity *e : drop)
    m_d.erase(e);
  drop.clear();
  // An insert through which its own block would contain itself is dropped, so nothing draws forever.
  for (Entity *e : loopingInserts(m_d)) {
    const Block *b = m_d.blockById(e->blockId);
    // The warning is built before the erase because it still reads the ID of the insert.
    m_d.warnings << QStringLiteral("insert %1 made block \"%2\" contain itself and was dropped")
                        .arg(e->id)
                        .arg(b ? b->name : QString());
    m_d.erase(e);
  }
}

} // namespace

// For callers that do not need the reason: an empty result is then the one sign that the drawing
// was refused.
QByteArray drawingXml(const Drawing &d)
{
  QString error;
  return drawingXml(d, error);
}

// Builds the whole text in memory and returns it, or returns nothing and sets error. The fallbacks
// in Reader are the counterpart of the attributes left out here.
QByteArray drawingXml(const Drawing &d, QString &error)
{
  // The same limit as in Reader::repair(), so that a drawing that could not be read back is not
  // saved in the first place.
  if (d.nextId() > MaxNextId) {
    error = QStringLiteral("the drawing has used up its IDs");
    return {};
  }
  Writer w;
  // A rough guess of 120 bytes an entity, to spare the buffer from growing again and again; 10,000
  // entities reserve 1,204,096 bytes. A wrong guess costs time or memory, not correctness.
  w.out.reserve(qsizetype(d.entities.size()) * 120 + 4096);
  w.raw("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
  w.open("VecDrawing");
  w.attr("Version", QStringLiteral("%1.%2").arg(Major).arg(Minor));
  w.raw(">\n");
  w.open("Header");
  w.attr("NextID", d.nextId());
  w.attr("Layer", d.currentLayer);
  w.attr("TextStyle", d.currentTextStyle);
  w.attr("DimStyle", d.currentDimStyle);
  w.attr("LineType", d.currentLineType);
  w.real("ViewLeft", d.view.left);
  w.real("ViewBottom", d.view.bottom);
  w.real("ViewRight", d.view.right);
  w.real("ViewTop", d.view.top);
  // Left out at 0, which is also what the reader assumes when the attribute is missing.
  if (d.pointMode)
    w.attr("PointMode", d.pointMode);
  if (d.pointSize != 0)
    w.real("PointSize", d.pointSize);
  w.raw("/>\n<LineTypes>\n");
  for (const auto &o : d.lineTypes) {
    w.open("LineType");
    w.attr("ID", o->id);
    w.attr("Name", o->name);
    w.attr("Description", o->description);
    // Kept as groups of three so that one reader serves every list of reals.
    std::vector<double> p = o->pattern;
    // Four values are written as six with a PatternCount of 4, by which the reader cuts the two
    // zeros off again. The padding is done on a copy, as the drawing is not to be changed by a
    // save.
    while (p.size() % 3)
      p.push_back(0);
    if (!o->pattern.empty()) {
      w.reals("Pattern", p.data(), p.size());
      w.attr("PatternCount", qsizetype(o->pattern.size()));
    }
    w.raw("/>\n");
  }
  w.raw("</LineTypes>\n<Layers>\n");
  for (const auto &o : d.layers) {
    w.open("Layer");
    w.attr("ID", o->id);
    w.attr("Name", o->name);
    w.attr("Colour", o->colour);
    w.attr("Weight", o->weight);
    w.attr("Locked", o->locked ? 1 : 0);
    w.attr("Visible", o->visible ? 1 : 0);
    w.attr("SortLevel", o->sortLevel);
    w.attr("LineType", o->lineTypeId);
    w.raw("/>\n");
  }
  w.raw("</Layers>\n<TextStyles>\n");
  for (const auto &o : d.textStyles) {
    w.open("TextStyle");
    w.attr("ID", o->id);
    w.attr("Name", o->name);
    w.attr("Font", o->font);
    w.real("Width", o->width);
    w.real("Height", o->height);
    w.attr("UpsideDown", o->upsideDown ? 1 : 0);
    w.attr("Backward", o->backward ? 1 : 0);
    w.raw("/>\n");
  }
  w.raw("</TextStyles>\n<DimStyles>\n");
  for (const auto &o : d.dimStyles) {
    w.open("DimStyle");
    w.attr("ID", o->id);
    w.attr("Name", o->name);
    w.attr("TextStyle", o->textStyleId);
    w.attr("Prefix", o->prefix);
    w.attr("Suffix", o->suffix);
    w.attr("TextPlace", o->textPlace);
    w.attr("Separator", o->separator);
    w.real("ExtBeyond", o->extBeyond);
    w.real("ExtOffset", o->extOffset);
    w.real("ArrowSize", o->arrowSize);
    w.real("CenterMark", o->centerMark);
    w.real("TextHeight", o->textHeight);
    w.real("TextGap", o->textGap);
    w.real("Scale", o->scale);
    w.attr("LineWeight1", o->lineWeights[0]);
    w.attr("LineWeight2", o->lineWeights[1]);
    w.attr("Colour1", o->colours[0]);
    w.attr("Colour2", o->colours[1]);
    w.attr("Colour3", o->colours[2]);
    w.attr("Units0", o->units[0]);
    w.attr("Units1", o->units[1]);
    w.attr("Precision0", o->precisions[0]);
    w.attr("Precision1", o->precisions[1]);
    w.attr("ZeroSup0", o->zeroSups[0] ? 1 : 0);
    w.attr("ZeroSup1", o->zeroSups[1] ? 1 : 0);
    w.attr("Arrow4", o->arrows[0]);
    w.attr("Arrow5", o->arrows[1]);
    w.attr("Arrow6", o->arrows[2]);
    w.raw("/>\n");
  }
  w.raw("</DimStyles>\n<Blocks>\n");
  for (const auto &b : d.blocks) {
    w.open("Block");
    w.attr("ID", b->id);
    w.attr("Name", b->name);
    w.real("X", b->x);
    w.real("Y", b->y);
    w.real("Z", b->z);
    if (b->model)
      w.attr("Model", 1);
    w.raw(">\n");
    // Entities are written in the order of the block's own list, and the reader rebuilds the list
    // in that order. Their block is not written as an attribute: the reader takes it from the
    // element they stand in.
    for (const Entity *e : b->entities)
      writeEntity(w, *e);
    w.raw("</Block>\n");
  }
  w.raw("</Blocks>\n");
  if (!d.imageFiles.empty()) {
    w.raw("<ImageFiles>\n");
    for (const auto &[id, file] : d.imageFiles) {
      w.open("ImageFile");
      w.attr("ID", id);
      w.attr("File", file);
      w.raw("/>\n");
    }
    w.raw("</ImageFiles>\n");
  }
  if (!d.xrefFiles.empty()) {
    w.raw("<XRefs>\n");
    for (const auto &[block, file] : d.xrefFiles) {
      w.open("XRef");
      w.attr("Block", block);
      w.attr("File", file);
      w.raw("/>\n");
    }
    w.raw("</XRefs>\n");
  }
  w.raw("</VecDrawing>\n");
  // Checked once, after everything is written, so it covers every value and entity above. A partly
  // valid text is never handed out.
  if (!w.refused.isEmpty()) {
    error = w.refused;
    return {};
  }
  return w.out;
}

// Text that is not well-formed XML leaves the drawing as it was. A failure found later, while the
// drawing is being filled, resets it, so the caller does not get half a drawing. On success the
// warnings tell what was changed or left out.
bool readDrawingXml(const QByteArray &bytes, Drawing &into, QString &error)
{
  try {
    xml::Document doc;
    if (!doc.loadFromData(bytes)) {
      error = QStringLiteral("the drawing is not readable XML: %1").arg(doc.error().toString());
      return false;
    }
    // Cleared here so that the list afterwards belongs to this load alone.
    into.warnings.clear();
    try {
      // Reckons with one object for every 100 bytes, which only sets the first size of the ID
      // table.
      Reader(into, size_t(bytes.size() / 100)).read(*doc.root());
    } catch (const Failure &f) {
      error = f.message;
      into.reset();
      return false;
    }
  } catch (const std::bad_alloc &) {
    // A drawing too large for the memory at hand is refused like a damaged one.
    error = QStringLiteral("the drawing does not fit in memory");
    into.reset();
    return false;
  }
  return true;
}

QByteArray saveVec(const Drawing &drawing)
{
  QString error;
  return saveVec(drawing, error);
}

// Either step answers a failure with an empty array. The reason comes from drawingXml in the first
// case and is set here in the second.
QByteArray saveVec(const Drawing &drawing, QString &error)
{
  const QByteArray xml = drawingXml(drawing, error);
  if (xml.isEmpty())
    return {};
  QByteArray zip = zipDrawing(xml);
  if (zip.isEmpty())
    error = QStringLiteral("the drawing could not be packed");
  return zip;
}

// The unpacking comes first and ends the load if it fails, so the drawing is not touched by bytes
// that are no archive.
bool loadVec(const QByteArray &bytes, Drawing &into, QString &error)
{
  QByteArray xmlBytes;
  return unzipDrawing(bytes, xmlBytes, error) && readDrawingXml(xmlBytes, into, error);
}

} // namespace cad
