/*
 * Sends drawings through the zipped XML format and back, then gives the reader faulty ones, which
 * it must either refuse without touching the open drawing or repair with a warning. One helper
 * builds a rich drawing and another saves it to bytes, while a second pair wraps hand-written
 * elements in a minimal document and packs it, so a case spells out only its fault. Handles differ
 * from drawing to drawing, so entities are matched across two of them by ID. Some tests reach past
 * the handles to the engine's own objects, where the stored fields can be set and compared
 * directly.
 */
#include "CadApi.h"
#include "CadEngine.h"
#include "CadModel.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace
{

// Deletes its drawing at the end of the scope, also when an ASSERT leaves the test early. Copying
// it would delete the handle twice.
struct Dwg {
  int h = CadCreate();
  ~Dwg() { CadDelete(h); }
  operator int() const { return h; }
};

// One of every entity, with reals that a fixed number of digits would not bring back.
void fill(int d)
{
  // The name holds characters that XML must escape; written raw, they would break the file.
  const int layer = CadAddLayer(d, "Holes & <Marks>", 3, 0, 50);
  CadLayerPutLevel(layer, 4);
  CadLayerPutLock(layer, 1);
  // Entities take the current layer when they are added, so it is set before the first of them.
  CadSetCurLayer(d, layer);
  // -0.0 equals 0.0 in a comparison, so its sign is easily lost; 1.0 / 3 has no exact decimal
  // form, and 1e-300 would become 0 with fixed decimals.
  CadAddLine(d, 0.1, 1.0 / 3, -0.0, 1e-300, 123456789.123456789, 2.0 / 3);
  // The vertex list belongs to no drawing: it is cleared, filled and then used by the next
  // polyline. Without the clearing, vertices left from earlier calls could join in.
  CadClearVertices();
  for (int i = 0; i < 5; ++i)
    CadAddVertex(i * 0.7, std::sqrt(double(i)), i);
  const int pline = CadAddPolyline(d, 0, 1);
  CadPlinePutStartW(pline, 1, 0.25);
  CadPlinePutEndW(pline, 1, 0.125);
  CadEntityPutFilled(pline, 1);
  CadEntityPutUserValue(pline, 5002);
  CadAddCircle(d, 1, 2, 0, 0.3);
  CadAddArc(d, 1, 2, 0, 4, 10, 350.5);
  CadAddPoint(d, 7, 8, 9);
  CadAddRay(d, 0, 0, 0, 1, 1, 0);
  // A raw tab in an XML attribute is read back as a blank and a raw quote ends the attribute, so
  // both have to be escaped.
  CadAddText2(d, "line \"one\"\ttab", 1, 2, 0, 7, 2.5, 0.8, 30, 0);
  CadAddMText(d, "a\\Pb\\U+00E9", 10, 1, 1, 0, 3, 0);
  const int rect = CadAddRect(d, 5, 5, 0, 4, 2, 15);
  // The path is collected first and the hatch added next takes it, so the two calls stay in this
  // order.
  CadAddHatchPath(d, rect);
  CadAddHatch(d, "", "", 1, 0);
  CadAddImage(d, 42, 0, 0, 0, 10, 5);
  const int block = CadAddBlock(d, "Marker", 0.5, 0.5, 0);
  // The circle is added to the drawing first and then handed to the block.
  CadBlockAddEntity(block, CadAddCircle(d, 0.5, 0.5, 0, 1));
  CadAddInsBlock(d, CadBlockGetID(block), 20, 20, 0, 2, 30);
  // As with the vertices, the points of a dimension are set by index before the call that builds
  // it.
  CadAddDimPoint(0, 0, 0, 0);
  CadAddDimPoint(1, 5.5, 0, 0);
  CadAddDimPoint(2, 2, 3, 0);
  CadDimPutText(CadAddDim(d, 1), "5.50");
  const int style = CadAddDimStyle(d, "Levels");
  CadDimStylePutSuffix(style, " m");
  CadDimStylePutSize(style, CadDimArrowSize, 3.5);
}

QByteArray saved(int d)
{
  QByteArray bytes;
  // The size returned must agree with the buffer, which each test that saves through here checks
  // on the way.
  const qsizetype size = CadFileSaveMem(d, 0, &bytes);
  EXPECT_EQ(size, bytes.size());
  return bytes;
}

// Packs any text, well formed or not, so that a case gets past the archive and fails in the XML.
QByteArray vecOf(const QByteArray &xml)
{
  return cad::zipDrawing(xml);
}

// IDs 1 and 2 are taken by the layer and the model, so the cases start their entities at 3. NextID
// is 20, well above them, which shows whether a new ID comes from the header or from the highest
// ID in use.
const char *minimal = R"(<?xml version="1.0" encoding="UTF-8"?>
<VecDrawing Version="1.0">
<Header NextID="20" Layer="1"/>
<Layers><Layer ID="1" Name="0"/></Layers>
<Blocks><Block ID="2" Name="*Model_Space" Model="1">%1</Block>%2</Blocks>
</VecDrawing>
)";

QByteArray drawing(const QString &model, const QString &blocks = {})
{
  // Both texts go in with one call of arg, so a percent sign and digit inside the first is not
  // taken for the place of the second.
  return QString::fromLatin1(minimal).arg(model, blocks).toUtf8();
}

TEST(VecFile, SaveLoadSaveGivesTheSameBytesIdsAndCoordinates)
{
  Dwg a;
  fill(a);
  const QByteArray first = saved(a);
  EXPECT_EQ(CadFileSaveMem(a, 0, nullptr), first.size()) << "the size query gives what a save writes";
  // A second save right after the first gives the same bytes, which the comparisons between
  // drawings below depend on.
  EXPECT_EQ(saved(a), first) << "a save carries no time or other changing value";

  Dwg b;
  ASSERT_EQ(CadFileOpenMem(b, 0, first), 1) << CadGetLastError(b).toStdString();
  EXPECT_TRUE(CadGetWarnings(b).isEmpty());
  // Equal bytes cover whatever the writer puts out, but a field it forgets would be missing from
  // both saves. That is why values are also read one by one.
  EXPECT_EQ(saved(b), first);

  // Every entity is there under its ID, with its coordinates exactly.
  const int model = CadGetBlockModel(a);
  for (int e = CadBlockGetFirstEntity(model); e; e = CadBlockGetNextEntity(model, e)) {
    const int other = CadGetEntityByID(b, CadEntityGetID(e));
    ASSERT_NE(other, 0);
    EXPECT_EQ(CadEntityGetType(other), CadEntityGetType(e));
    if (CadEntityGetType(e) == 2) {
      double x1, y1, z1, x2, y2, z2;
      CadLineGetPoint1(other, &x1, &y1, &z1);
      CadLineGetPoint2(other, &x2, &y2, &z2);
      EXPECT_EQ(x1, 0.1);
      EXPECT_EQ(y1, 1.0 / 3);
      // EXPECT_EQ would take 0.0 for -0.0, so the sign bit is looked at.
      EXPECT_TRUE(std::signbit(z1));
      EXPECT_EQ(x2, 1e-300);
      EXPECT_EQ(y2, 123456789.123456789);
    }
    if (CadEntityGetType(e) == 5) {
      EXPECT_EQ(CadTextGetText(other), "line \"one\"\ttab");
    }
  }
  EXPECT_EQ(CadLayerGetLock(CadGetLayerByName(b, "Holes & <Marks>")), 1);
  EXPECT_EQ(CadDimStyleGetSuffix(CadGetDimStyleByName(b, "Levels")), " m");
  EXPECT_EQ(CadGetCurLayer(b), CadGetLayerByName(b, "Holes & <Marks>"));
  // Each drawing is given one more point. The loaded one must not hand out a lower ID than the
  // original does.
  EXPECT_GE(CadEntityGetID(CadAddPoint(b, 0, 0, 0)), CadEntityGetID(CadAddPoint(a, 0, 0, 0)))
      << "the next ID travels with the file, so no ID is given twice";

  // The archive: one entry "drawing.xml", deflated.
  ASSERT_GT(first.size(), 30);
  EXPECT_TRUE(first.startsWith("PK\x03\x04"));
  // Bytes 8 and 9 of a zip local header hold the method, low byte first, and 8 means deflate.
  EXPECT_EQ(quint8(first[8]) | quint8(first[9]) << 8, 8);
  // The fixed part of the local header is 30 bytes long and the name follows it, here 11
  // characters.
  EXPECT_EQ(first.mid(30, 11), "drawing.xml");
  EXPECT_EQ(first.count("drawing.xml"), 2) << "its local header and its directory entry, nothing else";
}

// Every field of an entity that a drawing file keeps, as "name value" lines, so that a difference
// names the field. Selection and marks are the session's own and are not kept.
QStringList storedFields(const cad::Entity &e)
{
  // 17 significant digits tell any two different doubles apart, so equal text means equal values.
  const auto real = [](double v) { return QString::number(v, 'g', 17); };
  const auto points = [&](const std::vector<cad::Vertex> &list) {
    QStringList out;
    for (const cad::Vertex &v : list)
      out << real(v.x) + u',' + real(v.y) + u',' + real(v.z);
    return out.join(u' ');
  };
  QStringList widths, paths;
  for (const auto &pair : e.more().widths)
    widths << real(pair[0]) + u'/' + real(pair[1]);
  for (const auto &path : e.more().paths)
    paths << points(path);
  // Two entities are compared line by line, so both lists need the same order. The ID is left out
  // because it is what the entities are looked up by. A field added to the file format needs a
  // line here, or its loss goes unnoticed.
  return {QStringLiteral("type %1").arg(e.type),
          QStringLiteral("block %1").arg(e.blockId),
          QStringLiteral("layer %1").arg(e.layerId),
          QStringLiteral("colour %1").arg(e.colour),
          QStringLiteral("rgb %1 %2").arg(e.hasRgb).arg(e.rgb),
          QStringLiteral("weight %1").arg(e.weight),
          QStringLiteral("user %1").arg(e.userValue),
          QStringLiteral("points ") + points(e.points),
          QStringLiteral("widths ") + widths.join(u' '),
          QStringLiteral("closed %1").arg(e.closed),
          QStringLiteral("filled %1").arg(e.filled),
          QStringLiteral("fill rgb %1 %2").arg(e.hasFillRgb).arg(e.fillRgb),
          QStringLiteral("border %1").arg(e.border),
          QStringLiteral("border colour %1").arg(e.borderColour),
          QStringLiteral("radius ") + real(e.more().radius),
          QStringLiteral("start angle ") + real(e.more().startAngle),
          QStringLiteral("end angle ") + real(e.more().endAngle),
          QStringLiteral("width ") + real(e.width),
          QStringLiteral("height ") + real(e.height),
          QStringLiteral("angle ") + real(e.angle),
          QStringLiteral("scale ") + real(e.scale),
          QStringLiteral("width factor ") + real(e.more().widthFactor),
          QStringLiteral("oblique ") + real(e.more().oblique),
          QStringLiteral("alignment %1").arg(e.alignment),
          QStringLiteral("style %1").arg(e.styleId),
          QStringLiteral("block ref %1").arg(e.refBlockId),
          QStringLiteral("dimension kind %1").arg(e.dimKind),
          QStringLiteral("image %1").arg(e.imageId),
          QStringLiteral("text ") + e.text,
          QStringLiteral("pattern file ") + e.more().patternFile,
          QStringLiteral("pattern ") + e.more().patternName,
          QStringLiteral("paths ") + paths.join(u" | ")};
}

TEST(VecFile, EveryStoredFieldOfEveryEntityKindComesBackAsWritten)
{
  // A hatch's pattern file is kept only while it exists.
  QTemporaryDir dir;
  const QString patterns = dir.filePath("lines.pat");
  {
    // The inner scope closes the file, so the pattern is on disk before anything looks for it.
    QFile file(patterns);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("*Cross, crossed lines\n0, 0,0, 0,1\n90, 0,0, 0,1\n");
  }
  Dwg a;
  fill(a);
  cad::Drawing *written = cad::drawingByHandle(a);
  ASSERT_TRUE(written);
  // What the fixture leaves at its default is set here, so that a field the writer or the reader
  // drops reads differently afterwards.
  std::set<int> kinds;
  // The map also holds the circle inside the block "Marker", which a walk through the model alone
  // would miss.
  for (auto &[id, e] : written->entities) {
    kinds.insert(e->type);
    e->colour = 5;
    e->hasRgb = true;
    e->rgb = 0x0A0B0C;
    e->weight = 35;
    // Too large for 32 bits, so a reader or writer that narrows it is caught.
    e->userValue = 1234567890123LL;
    e->hasFillRgb = true;
    e->fillRgb = 0xC0FFEE;
    e->border = false;
    e->borderColour = 3;
    // These fields are set only for the kinds named here; the other kinds keep what the fixture
    // gave them.
    switch (e->type) {
    case cad::TypePolyline:
      e->closed = true;
      break;
    case cad::TypeRect:
      e->angle = -12.25;
      break;
    case cad::TypeText:
      // The less common fields sit behind more() for reading and editMore() for writing.
      e->editMore().oblique = 12.5;
      break;
    case cad::TypeMText:
      e->angle = 45.5;
      e->editMore().widthFactor = 0.9;
      e->editMore().oblique = -5;
      e->height = 2.75;
      break;
    case cad::TypeHatch:
      e->scale = 2.5;
      e->angle = 45;
      e->editMore().patternFile = patterns;
      e->editMore().patternName = QStringLiteral("Cross");
      break;
    case cad::TypeImage:
      e->width = 10.5;
      e->height = 5.25;
      break;
    }
  }
  // This guards the fixture: a kind that it stops adding would otherwise drop out of the
  // comparison without a failure.
  EXPECT_EQ(kinds, (std::set<int>{cad::TypePoint, cad::TypeLine, cad::TypePolyline, cad::TypeCircle,
                                  cad::TypeText, cad::TypeInsert, cad::TypeArc, cad::TypeHatch,
                                  cad::TypeDimension, cad::TypeImage, cad::TypeRay, cad::TypeRect,
                                  cad::TypeMText}))
      << "one of every kind";

  Dwg b;
  ASSERT_EQ(CadFileOpenMem(b, 0, saved(a)), 1) << CadGetLastError(b).toStdString();
  // A repair made while reading could hide a fault of the writer, so not one warning is accepted.
  EXPECT_EQ(CadGetWarnings(b), QStringList());
  const cad::Drawing *read = cad::drawingByHandle(b);
  ASSERT_TRUE(read);
  // The loop below looks only for what was written; the equal count rules out extra entities in
  // what was read.
  ASSERT_EQ(read->entities.size(), written->entities.size());
  for (const auto &[id, e] : written->entities) {
    const cad::Entity *back = read->entityById(id);
    ASSERT_TRUE(back) << "entity " << id;
    EXPECT_EQ(storedFields(*back), storedFields(*e)) << "entity " << id << " of type " << e->type;
  }
}

TEST(VecFile, FilesOnDiskKeepTheirName)
{
  QTemporaryDir dir;
  Dwg a, b;
  fill(a);
  const QString path = dir.filePath("plan.vec");
  ASSERT_EQ(CadFileSaveAs(a, 0, path), 1) << CadGetLastError(a).toStdString();
  ASSERT_EQ(CadFileOpen(b, 0, path), 1) << CadGetLastError(b).toStdString();
  EXPECT_EQ(CadGetShortFileName(b), "plan.vec");
  // The second drawing now has a file name and the first was saved to the same path, yet the bytes
  // agree: the name is not part of them.
  EXPECT_EQ(saved(b), saved(a));
  // The drawing already holds a plan when the open fails, and the message names the file that was
  // asked for.
  EXPECT_EQ(CadFileOpen(b, 0, dir.filePath("none.vec")), 0);
  EXPECT_TRUE(CadGetLastError(b).contains("none.vec"));
}

TEST(VecFile, DamagedDrawingsAreRefusedWithAMessageAndChangeNothing)
{
  Dwg good;
  fill(good);
  const QByteArray whole = saved(good);
  QByteArray random(4096, 0);
  // The fixed seed gives the same bytes in each run, so a failure can be repeated.
  QRandomGenerator gen(7);
  for (char &c : random)
    c = char(gen.bounded(256));
  // The text of message 103 is set here so that the version case below knows which words to
  // expect. The call names no drawing, so it applies to those opened later.
  CadSetString(103, "This VEC file are created with later CAD version");

  QByteArray manyVertices;
  // A vertex takes six bytes, so this holds a little over ten million of them before the array has
  // to grow and copy.
  manyVertices.reserve(61'000'000);
  manyVertices += "<Polyline ID=\"3\" Layer=\"1\" P=\"";
  // The loop includes the limit itself and so writes MaxVertices + 1 vertices, the smallest number
  // that is too many.
  for (qsizetype i = 0; i <= cad::MaxVertices; ++i)
    manyVertices += "0 0 0 ";
  manyVertices += "\"/>";

  struct Case {
    const char *what;
    QByteArray bytes;
    const char *message;
  };
  // The cases go from the outside in: the archive, the XML, the root and its version, then single
  // values and counts. 1e999 looks like a plain number but overflows a double to infinity, so it
  // is refused just as nan is.
  const Case cases[] = {
      {"truncated", whole.left(whole.size() / 2), ""},
      {"random bytes", random, "archive"},
      {"empty", QByteArray(), "archive"},
      {"malformed XML", vecOf("<VecDrawing Version=\"1.0\"><Layers>"), "XML"},
      {"another root", vecOf("<Drawing Version=\"1.0\"/>"), "not a drawing"},
      {"version 2.0", vecOf("<VecDrawing Version=\"2.0\"/>"), "later CAD version"},
      {"NaN coordinate", vecOf(drawing("<Line ID=\"3\" Layer=\"1\" P=\"0 0 0 nan 1 0\"/>")), "number"},
      {"infinite coordinate", vecOf(drawing("<Line ID=\"3\" Layer=\"1\" P=\"0 0 0 1e999 1 0\"/>")), "number"},
      {"text as a coordinate", vecOf(drawing("<Point ID=\"3\" Layer=\"1\" P=\"0 x 0\"/>")), "number"},
      {"points not in threes", vecOf(drawing("<Point ID=\"3\" Layer=\"1\" P=\"0 0\"/>")), "three"},
      {"a line of one point", vecOf(drawing("<Line ID=\"3\" Layer=\"1\" P=\"0 0 0\"/>")), "two points"},
      {"over the vertex cap", vecOf(drawing(QString::fromLatin1(manyVertices))), "vertices"},
  };
  for (const Case &c : cases) {
    Dwg d;
    // Each case starts from a drawing with one line in it, so that a load which clears first and
    // fails later is noticed.
    const int line = CadAddLine(d, 0, 0, 0, 1, 1, 0);
    EXPECT_EQ(CadFileOpenMem(d, 0, c.bytes), 0) << c.what;
    EXPECT_FALSE(CadGetLastError(d).isEmpty()) << c.what;
    EXPECT_TRUE(CadGetLastError(d).contains(QLatin1String(c.message)))
        << c.what << ": " << CadGetLastError(d).toStdString();
    // The old handle still leads to a line, so the failed load neither erased nor replaced it.
    EXPECT_EQ(CadEntityGetType(line), 2) << c.what << ": the drawing is as it was";
  }
}

TEST(VecFile, RepairableFaultsLoadWithOneWarningEach)
{
  QTemporaryDir dir;
  struct Case {
    const char *what;
    QByteArray xml;
    const char *warning;
    int entities; // in the model after the repair
    // Cases that leave this out expect one warning. The block that shares an ID also inserts
    // itself by that ID, and gives two.
    int warningCount = 1;
  };
  // The count shows what a repair costs. An insert of a missing block is dropped and leaves 0.
  // When A and B insert each other, the model's own insert of A stays, so 1 is left. In the 1.7
  // file the unknown Helix is passed over and the point remains.
  const Case cases[] = {
      {"a duplicate ID",
       drawing("<Point ID=\"3\" Layer=\"1\" P=\"0 0 0\"/><Point ID=\"3\" Layer=\"1\" P=\"1 1 0\"/>"),
       "new ID", 2},
      // The entities of a renumbered block follow it, so that erasing one later leaves no stale entry.
      {"a block sharing its ID with a layer",
       drawing("<Point ID=\"3\" Layer=\"1\" P=\"0 0 0\"/>",
               "<Block ID=\"1\" Name=\"A\"><Insert ID=\"6\" Layer=\"1\" P=\"0 0 0\" Block=\"1\"/></Block>"),
       "new ID", 1, 2},
      {"an insert of a missing block", drawing("<Insert ID=\"3\" Layer=\"1\" P=\"0 0 0\" Block=\"77\"/>"),
       "missing block", 0},
      {"blocks inserting each other",
       drawing("<Insert ID=\"3\" Layer=\"1\" P=\"0 0 0\" Block=\"4\"/>",
               "<Block ID=\"4\" Name=\"A\"><Insert ID=\"6\" Layer=\"1\" P=\"0 0 0\" Block=\"5\"/></Block>"
               "<Block ID=\"5\" Name=\"B\"><Insert ID=\"7\" Layer=\"1\" P=\"0 0 0\" Block=\"4\"/></Block>"),
       "contain itself", 1},
      {"a missing pattern file",
       drawing("<Hatch ID=\"3\" Layer=\"1\" PatternFile=\"/nonexistent/KestrandHatch.pat\" Pattern=\"CLAY\">"
               "<Path P=\"0 0 0 1 0 0 1 1 0\"/></Hatch>"),
       "filled solid", 1},
      {"a later minor version",
       QByteArray(drawing("<Point ID=\"3\" Layer=\"1\" P=\"0 0 0\"/><Helix ID=\"4\" Layer=\"1\"/>"))
           .replace("Version=\"1.0\"", "Version=\"1.7\""),
       "later version", 1},
  };
  for (const Case &c : cases) {
    Dwg d;
    ASSERT_EQ(CadFileOpenMem(d, 0, vecOf(c.xml)), 1) << c.what << ": " << CadGetLastError(d).toStdString();
    const QStringList warnings = CadGetWarnings(d);
    // The number is asserted, not just expected, because the next line reads the first warning and
    // there might be none.
    ASSERT_EQ(warnings.size(), c.warningCount) << c.what << ": " << warnings.join(" | ").toStdString();
    EXPECT_TRUE(warnings[0].contains(QLatin1String(c.warning)))
        << c.what << ": " << warnings[0].toStdString();
    int count = 0;
    for (int e = CadBlockGetFirstEntity(CadGetBlockModel(d)); e;
         e = CadBlockGetNextEntity(CadGetBlockModel(d), e))
      ++count;
    EXPECT_EQ(count, c.entities) << c.what;
    // Nothing is checked afterwards: the command only has to come back, which it might not do if
    // blocks still contained themselves.
    CadExecute(d, 0, CadCmdZoomExtents);
  }

  // The renumbered entity has an ID of its own, above every ID of the file.
  Dwg d;
  CadFileOpenMem(d, 0, vecOf(cases[0].xml));
  const int model = CadGetBlockModel(d);
  const int second = CadBlockGetNextEntity(model, CadBlockGetFirstEntity(model));
  // The first entity to use an ID keeps it; the later one is renumbered. With NextID at 20 its new
  // ID is 20 or more, not simply the next free number 4.
  EXPECT_EQ(CadEntityGetID(CadBlockGetFirstEntity(model)), 3);
  EXPECT_GE(CadEntityGetID(second), 20);
  EXPECT_EQ(CadGetEntityByID(d, CadEntityGetID(second)), second);
}

} // namespace

// Point lists hand-edited or written by other programs space their values freely.
TEST(VecFile, PointListsReadWhateverTheirSpacing)
{
  struct Case {
    const char *what;
    const char *p;
    std::vector<double> values;
  };
  // In the second case 2e3 must read as 2000, while -0 is compared with 0, which counts as equal,
  // so its sign is not tested here.
  const Case cases[] = {
      {"single blanks", "1 2 3 4 5 6", {1, 2, 3, 4, 5, 6}},
      {"blanks around and between", "  -1.5  2e3 0   4 5.25 -0  ", {-1.5, 2000, 0, 4, 5.25, 0}},
      {"three lines of a polyline", "0 0 0 10 0 0 10 10 0.5", {0, 0, 0, 10, 0, 0, 10, 10, 0.5}},
  };
  for (const Case &c : cases) {
    // The number of values picks the element: six make the two points of a Line, nine the three of
    // a Polyline.
    const bool line = c.values.size() == 6;
    const QString element = QStringLiteral("<%1 ID=\"3\" Layer=\"1\" P=\"%2\"/>")
                                .arg(line ? QStringLiteral("Line") : QStringLiteral("Polyline"),
                                     QString::fromLatin1(c.p));
    cad::Drawing d;
    QString error;
    ASSERT_TRUE(cad::readDrawingXml(drawing(element), d, error)) << c.what << ": " << error.toStdString();
    const cad::Entity *e = d.entityById(3);
    ASSERT_NE(e, nullptr) << c.what;
    // Checked before the values, so that the indexes below stay inside the expected list: point i
    // uses 3 * i to 3 * i + 2.
    ASSERT_EQ(e->points.size() * 3, c.values.size()) << c.what;
    for (size_t i = 0; i < e->points.size(); ++i) {
      EXPECT_EQ(e->points[i].x, c.values[3 * i]) << c.what << " point " << i;
      EXPECT_EQ(e->points[i].y, c.values[3 * i + 1]) << c.what << " point " << i;
      EXPECT_EQ(e->points[i].z, c.values[3 * i + 2]) << c.what << " point " << i;
    }
  }
}
