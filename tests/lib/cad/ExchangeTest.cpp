/*
 * Saves drawings as DXF and shapefiles, opens good, foreign and damaged files, and checks the
 * outcome with independent readers as well as with the engine. The first tests work through the
 * integer handles of the Cad calls, the later ones on cad::Drawing directly. Two builders supply
 * most drawings to export; a test saves one into a temporary folder, then reads it back, runs
 * ezdxf or shpdump on it in another process, or lists its features with GDAL. Entities read back
 * are grouped by type before they are compared.
 */
#include "CadApi.h"
#include "CadEngine.h"

#include <QDir>
#include <QFile>
#include <QPointF>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <gdal.h>
#include <ogr_api.h>

#include <array>
#include <cmath>
#include <map>
#include <vector>
#include "TestData.h"

namespace
{

// Holds one drawing for a scope, so it is deleted even when a fatal assertion leaves the test
// early. It converts to the plain handle for the Cad calls; a copy would delete the same handle a
// second time, so pass it as int.
struct Dwg {
  int h = CadCreate();
  ~Dwg() { CadDelete(h); }
  operator int() const { return h; }
};

// The Debian package of ezdxf belongs to the system's Python.
const char *python = "/usr/bin/python3";

// Error output is merged into the result, so a Python traceback shows up in the failure message of
// the test. The wait has no time limit, and a program that crashed reports -1 where its exit code
// would stand.
QString run(const QString &program, const QStringList &args, int *exitCode = nullptr)
{
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(program, args);
  p.waitForFinished(-1);
  if (exitCode)
    *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  return QString::fromUtf8(p.readAll());
}

// Two layers, a 0.50 mm line, a closed polyline, a turned text, a solid fill and three inserts.
void fixture(int d)
{
  const int walls = CadAddLayer(d, "Walls", 1, 0, -3);
  const int notes = CadAddLayer(d, "Notes", 5, 0, -3);
  // New entities go on the current layer: the line, the outline and the fill land on Walls, the
  // text and the inserts on Notes. The tests look for them there, so the order of these calls
  // matters.
  CadSetCurLayer(d, walls);
  CadEntityPutLineWeight(CadAddLine(d, 0.125, 1.0 / 3, 0, 100.7, 2e-3, 0), 50);
  // Vertices are gathered without a drawing handle and taken up by the next polyline, so leftovers
  // of an earlier one must be cleared first.
  CadClearVertices();
  for (auto [x, y] : {std::pair{10.0, 10.0}, {20.0, 10.0}, {20.0, 15.5}, {10.0, 15.5}})
    CadAddVertex(x, y, 0);
  const int outline = CadAddPolyline(d, 0, 1);
  // The path has to be given before the hatch is made, as the hatch call itself names no outline.
  CadAddHatchPath(d, outline);
  CadAddHatch(d, "", "", 1, 0);
  CadSetCurLayer(d, notes);
  CadAddText2(d, "Borehole 7", 3, 4, 0, 0, 2.5, 1, 35, 0);
  // The circle is created in the drawing and then handed to the block; the three inserts at x =
  // 50, 60 and 70 refer to that block by its ID, not by its handle.
  const int block = CadAddBlock(d, "Marker", 0, 0, 0);
  CadBlockAddEntity(block, CadAddCircle(d, 0, 0, 0, 1));
  for (int i = 0; i < 3; ++i)
    CadAddInsBlock(d, CadBlockGetID(block), 50 + i * 10, 50, 0, 2, 30);
}

// Walks the model block alone, so entities inside other blocks are not listed. The keys are the
// engine's type numbers: 2 is a line, 3 a polyline, 4 a circle, 5 a text, 6 an insert, 7 an arc,
// 10 a hatch and 11 a dimension. Asking the map for an absent type gives an empty list, which lets
// a test check its size directly.
std::map<int, std::vector<int>> byType(int d)
{
  std::map<int, std::vector<int>> out;
  const int model = CadGetBlockModel(d);
  for (int e = CadBlockGetFirstEntity(model); e; e = CadBlockGetNextEntity(model, e))
    out[CadEntityGetType(e)].push_back(e);
  return out;
}

TEST(Exchange, DxfPassesTheAuditAndReadsBackLayersCoordinatesWeightsTextsAndInserts)
{
  QTemporaryDir dir;
  Dwg d;
  fixture(d);
  const QString path = dir.filePath("map.dxf");
  ASSERT_EQ(CadFileSaveAs(d, 0, path), 1) << CadGetLastError(d).toStdString();
  EXPECT_TRUE(CadGetFileName(d).isEmpty()) << "an export does not rename the drawing";

  int code = 0;
  // ezdxf's recover mode loads many faulty files and lists what it found, so the errors are
  // counted rather than ending in an exception. The script exits with 1 when errors remain. The
  // line break in the expected angle keeps 350 from passing as 35.
  const QString audit = run(python,
                            {"-c",
                             "import sys\n"
                             "from ezdxf import recover\n"
                             "doc, auditor = recover.readfile(sys.argv[1])\n"
                             "print('errors', len(auditor.errors))\n"
                             "for t in doc.modelspace().query('TEXT MTEXT'):\n"
                             "    print('text angle %g' % t.dxf.get('rotation', 0))\n"
                             "sys.exit(1 if auditor.has_errors else 0)\n",
                             path},
                            &code);
  EXPECT_EQ(code, 0) << audit.toStdString();
  EXPECT_TRUE(audit.contains("text angle 35\n")) << audit.toStdString();

  Dwg back;
  ASSERT_EQ(CadFileOpen(back, 0, path), 1) << CadGetLastError(back).toStdString();
  EXPECT_NE(CadGetLayerByName(back, "Walls"), 0);
  EXPECT_NE(CadGetLayerByName(back, "Notes"), 0);
  auto types = byType(back);
  ASSERT_EQ(types[2].size(), 1u);
  const int line = types[2][0];
  double x1, y1, z1, x2, y2, z2;
  CadLineGetPoint1(line, &x1, &y1, &z1);
  CadLineGetPoint2(line, &x2, &y2, &z2);
  // One third has no exact decimal form, so the tolerance also tests how many digits the file
  // carries: six decimals, 0.333333, would be off by about 3e-7 and fail.
  EXPECT_NEAR(x1, 0.125, 1e-9);
  EXPECT_NEAR(y1, 1.0 / 3, 1e-9);
  EXPECT_NEAR(x2, 100.7, 1e-9);
  EXPECT_NEAR(y2, 2e-3, 1e-9);
  EXPECT_EQ(CadEntityGetLineWeight(line), 50);
  // An entity names its layer by ID while the lookup by name returns a handle, so the handle is
  // turned into its ID before the two are compared.
  EXPECT_EQ(CadEntityGetLayerID(line), CadLayerGetID(CadGetLayerByName(back, "Walls")));
  EXPECT_EQ(CadEntityGetColor(line), 256) << "drawn by its layer, as in the drawing";
  EXPECT_EQ(CadLayerGetColor(CadGetLayerByName(back, "Walls")), 1);
  EXPECT_EQ(CadLayerGetColor(CadGetLayerByName(back, "Notes")), 5);

  ASSERT_EQ(types[5].size(), 1u);
  EXPECT_EQ(CadTextGetText(types[5][0]), "Borehole 7");
  EXPECT_NEAR(CadTextGetAngle(types[5][0]), 35, 1e-9);
  EXPECT_NEAR(CadTextGetHeight(types[5][0]), 2.5, 1e-9);
  EXPECT_EQ(CadEntityGetLayerID(types[5][0]), CadLayerGetID(CadGetLayerByName(back, "Notes")));
  EXPECT_EQ(types[10].size(), 1u) << "the solid fill";
  EXPECT_EQ(types[3].size(), 1u) << "the closed polyline";
  if (!types[3].empty())
    EXPECT_EQ(CadPlineGetClosed(types[3][0]), 1);
  ASSERT_EQ(types[6].size(), 3u);
  for (int ins : types[6]) {
    EXPECT_EQ(CadInsGetScale(ins), 2);
    EXPECT_NEAR(CadInsGetAngle(ins), 30, 1e-9);
    // The insert holds the block's ID, which must lead to a block of the opened drawing that has
    // its name and at least one entity.
    const int block = CadGetBlockByID(back, CadInsGetBlockID(ins));
    EXPECT_EQ(CadBlockGetName(block), "Marker");
    EXPECT_NE(CadBlockGetFirstEntity(block), 0);
  }
}

TEST(Exchange, ShapefilesAreWrittenByGeometryAndReadByShapelib)
{
  QTemporaryDir dir;
  Dwg d;
  fixture(d);
  ASSERT_EQ(CadFileSaveAs(d, 0, dir.filePath("map.shp")), 1) << CadGetLastError(d).toStdString();
  // A shapefile holds one kind of geometry, so the one save to map.shp yields three files with the
  // kind added to the name. Shape:0 is the first record in the dump; an empty file would open
  // without error but lack it.
  for (const char *part : {"map_lines", "map_polygons", "map_points"}) {
    int code = 0;
    const QString dump = run("shpdump", {dir.filePath(QString::fromLatin1(part) + ".shp")}, &code);
    EXPECT_EQ(code, 0) << part << ": " << dump.toStdString();
    EXPECT_TRUE(dump.contains("Shape:0")) << part << ": " << dump.toStdString();
  }
  Dwg points;
  ASSERT_EQ(CadFileOpen(points, 0, dir.filePath("map_points.shp")), 1)
      << CadGetLastError(points).toStdString();
  auto types = byType(points);
  // A point shape stores a position alone, so the words, the height of 2.5 and the layer's name
  // have to come back through the attribute table beside it.
  ASSERT_EQ(types[5].size(), 1u);
  EXPECT_EQ(CadTextGetText(types[5][0]), "Borehole 7");
  EXPECT_EQ(CadTextGetHeight(types[5][0]), 2.5);
  EXPECT_EQ(CadEntityGetLayerID(types[5][0]), CadLayerGetID(CadGetLayerByName(points, "Notes")));
  Dwg lines;
  ASSERT_EQ(CadFileOpen(lines, 0, dir.filePath("map_lines.shp")), 1);
  EXPECT_EQ(byType(lines)[2].size(), 1u);
  EXPECT_NE(CadGetLayerByName(lines, "Walls"), 0);
}

TEST(Exchange, AForeignDxfImportsWithTheKnownLossesOnly)
{
  QTemporaryDir dir;
  const QString path = dir.filePath("foreign.dxf");
  int code = 0;
  // The MTEXT's backslashes pass through two languages: four in this C++ literal are two in the
  // Python source and one in the string, which gives \P, the paragraph break of MTEXT.
  const QString out =
      run(python,
          {"-c",
           "import sys, ezdxf\n"
           "doc = ezdxf.new('R2010', setup=True)\n"
           "msp = doc.modelspace()\n"
           "doc.layers.add('Arcs', color=3)\n"
           "msp.add_arc((0, 0), 5, 0, 90, dxfattribs={'layer': 'Arcs'})\n"
           "blk = doc.blocks.new('Pin')\n"
           "blk.add_line((0, 0), (1, 0))\n"
           "msp.add_blockref('Pin', (10, 10), dxfattribs={'rotation': 45})\n"
           "h = msp.add_hatch()\n"
           "h.set_pattern_fill('ANSI31', scale=1)\n"
           "h.paths.add_polyline_path([(20, 0), (30, 0), (30, 10), (20, 10)], is_closed=True)\n"
           "msp.add_mtext('first\\\\Psecond', dxfattribs={'insert': (0, 20)})\n"
           "msp.add_linear_dim(base=(0, -5), p1=(0, 0), p2=(10, 0)).render()\n"
           "doc.saveas(sys.argv[1])\n",
           path},
          &code);
  ASSERT_EQ(code, 0) << out.toStdString();
  Dwg d;
  ASSERT_EQ(CadFileOpen(d, 0, path), 1) << CadGetLastError(d).toStdString();
  auto types = byType(d);
  EXPECT_TRUE(types[7].empty()) << "arcs arrive as polylines";
  EXPECT_NE(CadGetLayerByName(d, "Arcs"), 0);
  // The arc is recognised by its shape: radius 5 about the origin puts its first vertex at
  // distance 5 from whichever end it starts, and more than ten vertices show that the curve was
  // divided finely. The hatch's corners, such as (20, 0), do not meet the distance.
  bool arc = false;
  for (int p : types[3]) {
    double x, y, z;
    CadPlineGetVer(p, 0, &x, &y, &z);
    arc = arc || (std::abs(std::hypot(x, y) - 5) < 1e-6 && CadPlineGetNumVers(p) > 10);
  }
  EXPECT_TRUE(arc);
  ASSERT_EQ(types[6].size(), 1u);
  EXPECT_NEAR(CadInsGetAngle(types[6][0]), 45, 1e-9);
  ASSERT_FALSE(types[10].empty());
  // One hatch with the name is enough, however many the import makes of it, and the case of the
  // letters does not matter.
  bool named = false;
  for (int h : types[10])
    named = named || CadHatchGetPattern(h).contains("ANSI31", Qt::CaseInsensitive);
  EXPECT_TRUE(named) << "a pattern hatch keeps its pattern's name";
  QStringList texts;
  for (int t : types[5])
    texts << CadTextGetText(t);
  // Type 19 also answers the text call, so both kinds are gathered and the test does not depend on
  // which one the MTEXT or the dimension's text became. The dimension runs from x = 0 to 10, hence
  // the 10 looked for below.
  for (int t : types[19])
    texts << CadTextGetText(t);
  EXPECT_TRUE(texts.join("|").contains("first")) << texts.join("|").toStdString();
  EXPECT_TRUE(texts.join("|").contains("10")) << "the dimension's text: " << texts.join("|").toStdString();
  EXPECT_TRUE(types[11].empty()) << "dimensions arrive as lines and texts";
}

TEST(Exchange, TheRealDwgOpensAsThreeCirclesOnLayerZero)
{
  Dwg d;
  ASSERT_EQ(CadFileOpen(d, 0, testData(u"/real/dwg/triple_circles.dwg")), 1)
      << CadGetLastError(d).toStdString();
  auto types = byType(d);
  // Layer 0 is part of a DWG in any case, so a count of 1 means the file brought no layer besides
  // it.
  int layers = 0;
  for (int l = CadGetFirstLayer(d); l; l = CadGetNextLayer(d, l))
    ++layers;
  EXPECT_EQ(layers, 1);
  ASSERT_EQ(types[4].size(), 3u);
  for (int c : types[4])
    EXPECT_EQ(CadLayerGetName(CadGetLayerByID(d, CadEntityGetLayerID(c))), "0");
}

TEST(Exchange, DamagedFilesGiveAMessageNamingTheFile)
{
  QTemporaryDir dir;
  Dwg good;
  fixture(good);
  const QString whole = dir.filePath("whole.dxf");
  ASSERT_EQ(CadFileSaveAs(good, 0, whole), 1);
  QFile f(whole);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray dxf = f.readAll();
  // This save makes the shapefiles for the two lonely cases. Each then loses one companion: the
  // lines their .shx index, the points their .dbf attribute table.
  ASSERT_EQ(CadFileSaveAs(good, 0, dir.filePath("lonely.shp")), 1);
  QFile::remove(dir.filePath("lonely_lines.shx"));
  QFile::remove(dir.filePath("lonely_points.dbf"));

  struct Case {
    const char *name;
    QByteArray bytes; // written unless empty
  };
  // The bytes follow from their index, so each run tests the same garbage: it begins 0, 138, 25,
  // as 7919 leaves 138 when divided by 251.
  QByteArray garbage(5000, 0);
  for (int i = 0; i < garbage.size(); ++i)
    garbage[i] = char((i * 7919) % 251);
  // Cases without bytes are not written: the lonely files already exist from the save above, and
  // absent.dxf must not exist. The name in each case is also what the error message has to
  // contain.
  const Case cases[] = {
      {"truncated.dxf", dxf.left(dxf.size() / 3)},
      {"garbage.dxf", garbage},
      {"numbers.dxf", QByteArray("0\nSECTION\n2\nENTITIES\n0\nLINE\n10\nnot a number\n")},
      {"garbage.shp", garbage},
      {"garbage.dwg", garbage},
      {"version.dwg", QByteArray("AC1032").append(garbage)},
      {"lonely_lines.shp", {}},
      {"lonely_points.shp", {}},
      {"absent.dxf", {}},
  };
  for (const Case &c : cases) {
    const QString path = dir.filePath(c.name);
    if (!c.bytes.isEmpty()) {
      QFile out(path);
      ASSERT_TRUE(out.open(QIODevice::WriteOnly));
      out.write(c.bytes);
      // Without companions garbage.shp could be refused just for their absence, as the lonely
      // files are. Writing garbage.shx and garbage.dbf as well makes the open deal with the
      // damaged content.
      if (QString(c.name).endsWith(".shp")) {
        for (const char *side : {".shx", ".dbf"}) {
          QFile s(dir.filePath(QString(c.name).chopped(4) + side));
          ASSERT_TRUE(s.open(QIODevice::WriteOnly));
          s.write(garbage.left(100));
        }
      }
    }
    Dwg d;
    // Put in before the open, so that a failed import can be seen to leave the drawing's earlier
    // content and its handles in place.
    const int kept = CadAddPoint(d, 1, 2, 3);
    EXPECT_EQ(CadFileOpen(d, 0, path), 0) << c.name;
    EXPECT_TRUE(CadGetLastError(d).contains(QString::fromLatin1(c.name)))
        << c.name << ": " << CadGetLastError(d).toStdString();
    EXPECT_EQ(CadEntityGetType(kept), 1) << c.name << ": the drawing is as it was";
  }
}

TEST(Exchange, ALongImportReportsProgressAndCanBeCancelled)
{
  QTemporaryDir dir;
  Dwg big;
  for (int i = 0; i < 5000; ++i)
    CadAddLine(big, i, 0, 0, i, 1, 0);
  const QString path = dir.filePath("big.dxf");
  ASSERT_EQ(CadFileSaveAs(big, 0, path), 1);

  Dwg d;
  std::vector<int> stages;
  // The callback is set for the whole process and not for one drawing, so it filters by handle and
  // by operation 0, the one this open reports. It holds references to locals of this test. From 40
  // percent of stage 1 on, a return value of 1 asks the engine to stop.
  CadOnEventLoadSave([&](int hDwg, int operation, int stage, int percent) {
    if (hDwg != d.h || operation != 0)
      return;
    stages.push_back(stage);
    if (stage == 1 && percent >= 40)
      CadSetReturnInt(1);
  });
  // A nonfatal check, so that the callback is taken off on the next line even when the open does
  // not fail as expected; left in place, it would refer to locals that are gone after the test.
  EXPECT_EQ(CadFileOpen(d, 0, path), 0);
  CadOnEventLoadSave({});
  EXPECT_TRUE(CadGetLastError(d).contains("cancelled"));
  // At least two reports of stage 1 show that progress came in steps before the stop, and the
  // empty map after it that no part of the import stayed in the drawing.
  EXPECT_GE(std::count(stages.begin(), stages.end(), 1), 2);
  EXPECT_EQ(byType(d).size(), 0u);
}

} // namespace

namespace
{

// The entities of a drawing's model by type.
std::map<int, std::vector<const cad::Entity *>> modelByType(const cad::Drawing &d)
{
  // The entities still belong to the drawing, so the map must not be used after the drawing is
  // gone or has been loaded anew.
  std::map<int, std::vector<const cad::Entity *>> out;
  for (const cad::Entity *e : d.model()->entities)
    out[e->type].push_back(e);
  return out;
}

QString fixturePath(const char *name)
{
  return testData(u"/dxf/") + QLatin1String(name);
}

} // namespace

TEST(ExchangeImport, ASplineGdalCannotReadIsTakenFromTheFileAndWhatNoneCanReadIsCounted)
{
  // GDAL reads no spline of fit points alone: the file's own groups give it. Damaged, it is read by
  // neither, and the one object left out is told; the rest loads either way.
  QTemporaryDir dir;
  QFile fixture(fixturePath("fit_spline.dxf"));
  ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
  QByteArray damaged = fixture.readAll();
  // Group 11 carries the x of a fit point, and 30.0 is that of the last one. The eight characters
  // replaced are the code, the line break and the number; 1e999 lies beyond the range of a double.
  // A search that finds nothing gives -1, which the assertion catches.
  const qsizetype fit = damaged.indexOf(" 11\n30.0");
  ASSERT_GT(fit, 0);
  damaged.replace(fit, 8, " 11\n1e999");
  const QString damagedPath = dir.filePath(QStringLiteral("damaged.dxf"));
  QFile out(damagedPath);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(damaged);
  // The file object lives to the end of the test, so without this close some of the bytes could
  // still be in its buffer when the damaged file is opened.
  out.close();
  for (const bool whole : {true, false}) {
    SCOPED_TRACE(whole ? "whole" : "damaged");
    cad::Drawing d;
    ASSERT_TRUE(cad::openFile(d, whole ? fixturePath("fit_spline.dxf") : damagedPath)) << d.lastError.toStdString();
    auto types = modelByType(d);
    EXPECT_EQ(types[cad::TypeLine].size(), 1u);
    EXPECT_EQ(types[cad::TypePolyline].size(), 1u) << "the circle, as GDAL gives it";
    EXPECT_EQ(types[cad::TypeText].size(), 1u);
    if (whole) {
      ASSERT_EQ(types[cad::TypeSpline].size(), 1u);
      std::vector<QPointF> through;
      for (const cad::Vertex &v : types[cad::TypeSpline][0]->points)
        through.emplace_back(v.x, v.y);
      // The spline keeps the fit points themselves, in the order of the file, rather than points
      // computed along the curve.
      EXPECT_EQ(through, (std::vector<QPointF>{{0, 0}, {10, 5}, {20, 0}, {30, 5}}));
      EXPECT_TRUE(d.warnings.isEmpty()) << d.warnings.join(" | ").toStdString();
    } else {
      EXPECT_TRUE(types[cad::TypeSpline].empty());
      ASSERT_EQ(d.warnings.size(), 1) << d.warnings.join(" | ").toStdString();
      EXPECT_TRUE(d.warnings[0].startsWith("1 object of the file could not be read")) << d.warnings[0].toStdString();
    }
  }
}

TEST(ExchangeImport, TextOfA2010FileIsReadAsUtf8)
{
  cad::Drawing d;
  ASSERT_TRUE(cad::openFile(d, fixturePath("utf8_text_r2010.dxf"))) << d.lastError.toStdString();
  QStringList texts;
  for (const cad::Entity *e : d.model()->entities)
    if (e->type == cad::TypeText || e->type == cad::TypeMText)
      texts << e->text;
  // In UTF-8 the ü and the Ø take two bytes each. Read with a single-byte code page, each would
  // become two characters, as ü turns into Ã¼, and the comparison would fail.
  EXPECT_EQ(texts, QStringList{QStringLiteral("Zürich Ø")});
}

TEST(ExchangeImport, LayersKeepTheirColoursAndEntitiesTheirOwnOrByLayer)
{
  cad::Drawing d;
  ASSERT_TRUE(cad::openFile(d, fixturePath("layer_colours.dxf"))) << d.lastError.toStdString();
  const cad::Layer *red = d.layerByName("Red");
  const cad::Layer *green = d.layerByName("Green");
  ASSERT_TRUE(red && green);
  EXPECT_EQ(red->colour, 1);
  EXPECT_EQ(green->colour, 3);
  auto types = modelByType(d);
  ASSERT_EQ(types[cad::TypeLine].size(), 2u);
  // The two lines are told apart by the y of their first point: the one at 0 goes by its layer,
  // the one at 5 has a colour of its own, which happens to be number 5 as well.
  std::map<double, int> colourByHeight;
  for (const cad::Entity *e : types[cad::TypeLine])
    colourByHeight[e->points[0].y] = e->colour;
  EXPECT_EQ(colourByHeight[0], cad::ColourByLayer);
  EXPECT_EQ(colourByHeight[5], 5);
  // Inside the block the circle on layer 0 takes the colour of the insert's layer.
  ASSERT_EQ(types[cad::TypeInsert].size(), 1u);
  const cad::Entity *insert = types[cad::TypeInsert][0];
  EXPECT_EQ(insert->layerId, green->id);
  const cad::Block *mark = d.blockById(insert->refBlockId);
  ASSERT_TRUE(mark);
  ASSERT_FALSE(mark->entities.empty());
  // Stored as by block and not as the fixed green 3, so that the same block can take another
  // colour from an insert on another layer.
  EXPECT_EQ(mark->entities[0]->colour, cad::ColourByBlock);
}

TEST(ExchangeImport, AFileThatGivesNothingToDrawIsRefusedWithItsReason)
{
  cad::Drawing d;
  // This point is the drawing's whole content before the open, so the count of 1 at the end proves
  // that nothing was added or taken away.
  d.addEntity(cad::TypePoint)->points.push_back({1, 2, 3});
  EXPECT_FALSE(cad::openFile(d, fixturePath("construction_lines_only.dxf")));
  EXPECT_TRUE(d.lastError.contains("construction_lines_only.dxf")) << d.lastError.toStdString();
  EXPECT_TRUE(d.lastError.contains("nothing to draw") || d.lastError.contains("can be drawn"))
      << d.lastError.toStdString();
  EXPECT_EQ(d.entities.size(), 1u) << "the drawing is as it was";
}

namespace
{

// A section as the map program draws it: a grid block whose base lies below the origin, inserted
// on its own layer; data markers inserted on another; outlines of the foreground colour; a line by
// layer; a distance and a level dimension.
void sectionDrawing(cad::Drawing &d)
{
  using namespace cad;
  Layer *grid = d.addLayer("Section grid");
  grid->colour = 8;
  Layer *data = d.addLayer("Data");
  data->colour = 3;
  Layer *outline = d.addLayer("Outline");
  d.addLayer("Spare")->colour = 4; // nothing on it yet
  Block *gridBlock = d.addBlock("CrossSectionGrid");
  // The base equals the insert's point, so the block's coordinates are also those of the drawing:
  // -40 - (-40) + (-40) = -40. A file that lost the base and took 0 would put the axis at -80.
  gridBlock->y = -40;
  // A new entity starts in the model. Moving it into the block keeps it from being drawn there a
  // second time beside the insert; the entity is returned so that the call can be nested.
  auto inBlock = [&](Entity *e, Block *b) {
    d.moveToBlock(e, b);
    return e;
  };
  Entity *axis = inBlock(d.addEntity(TypeLine), gridBlock);
  // On layer 0 inside a block, the axis belongs to the layer of its insert, and the shapefile test
  // expects it under Section grid.
  axis->layerId = d.layerByName("0")->id;
  axis->points = {{0, -40, 0}, {100, -40, 0}};
  Entity *label = inBlock(d.addEntity(TypeText), gridBlock);
  label->points = {{0, -40, 0}};
  label->text = "-40.00";
  label->height = 2;
  Entity *gridInsert = d.addEntity(TypeInsert);
  gridInsert->layerId = grid->id;
  gridInsert->refBlockId = gridBlock->id;
  gridInsert->points = {{0, -40, 0}};

  Block *marker = d.addBlock("Marker");
  Entity *tick = inBlock(d.addEntity(TypeLine), marker);
  tick->points = {{0, 0, 0}, {0, 1, 0}};
  for (double x : {20.0, 60.0}) {
    Entity *m = d.addEntity(TypeInsert);
    m->layerId = data->id;
    m->refBlockId = marker->id;
    m->points = {{x, -10, 0}};
  }

  Entity *shape = d.addEntity(TypePolyline);
  shape->layerId = outline->id;
  // The DXF test expects this colour to be written as 7, while the line by layer further down is
  // expected as 256.
  shape->colour = ColourForeground;
  shape->points = {{0, 0, 0}, {100, 0, 0}, {100, -30, 0}};
  Entity *byLayer = d.addEntity(TypeLine);
  byLayer->layerId = data->id;
  byLayer->points = {{0, 5, 0}, {100, 5, 0}};

  Entity *distance = d.addEntity(TypeDimension);
  // Kind 1 takes the two measured points and a place for the dimension line. The length is 84.83 -
  // 20 = 64.83 and the middle (20 + 84.83) / 2 = 52.415, so the exports must show the text at
  // (52.415, -35).
  distance->dimKind = 1;
  distance->points = {{20, -30, 0}, {84.83, -30, 0}, {50, -35, 0}};
  distance->text = "64.83";
  Entity *level = d.addEntity(TypeDimension);
  // For kind 5 the text is expected at the second point, (70, -12.5).
  level->dimKind = 5;
  level->points = {{60, -12.5, 0}, {70, -12.5, 0}};
  level->text = "-12.50";
}

// The features of a file as GDAL reads it, blocks expanded: layer, text, and bounds of each.
struct Read {
  QString layer, text;
  double minX = 0, minY = 0, maxX = 0, maxY = 0;
};

// A file that GDAL cannot open gives an empty list, so the caller's search for a feature fails
// instead of this reader. Registering the drivers again on each call does no harm.
std::vector<Read> readWithGdal(const QString &path)
{
  std::vector<Read> out;
  GDALAllRegister();
  GDALDatasetH ds = GDALOpenEx(QFile::encodeName(path).constData(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr);
  if (!ds)
    return out;
  for (int i = 0; i < GDALDatasetGetLayerCount(ds); ++i) {
    OGRLayerH l = GDALDatasetGetLayer(ds, i);
    OGR_L_ResetReading(l);
    while (OGRFeatureH f = OGR_L_GetNextFeature(l)) {
      Read r;
      for (const char *field : {"Layer", "LAYER"})
        if (int k = OGR_F_GetFieldIndex(f, field); k >= 0)
          r.layer = QString::fromUtf8(OGR_F_GetFieldAsString(f, k));
      for (const char *field : {"Text", "TEXT"})
        if (int k = OGR_F_GetFieldIndex(f, field); k >= 0)
          r.text = QString::fromUtf8(OGR_F_GetFieldAsString(f, k));
      // A feature without geometry keeps bounds of zero. For a text, which GDAL gives as a point,
      // minimum and maximum coincide, so the tests read its position from minX and minY.
      if (OGRGeometryH g = OGR_F_GetGeometryRef(f)) {
        OGREnvelope e;
        OGR_G_GetEnvelope(g, &e);
        r.minX = e.MinX, r.minY = e.MinY, r.maxX = e.MaxX, r.maxY = e.MaxY;
      }
      out.push_back(r);
      // The field strings and the geometry belong to the feature, so they are copied into the
      // record before it is destroyed. The feature itself is the caller's to free, and all of them
      // go before the dataset is closed.
      OGR_F_Destroy(f);
    }
  }
  GDALClose(ds);
  return out;
}

// Gives the first feature with exactly this text, or null. The pointer leads into the caller's
// list, which must outlive it and stay unchanged.
const Read *withText(const std::vector<Read> &rs, const QString &text)
{
  for (const Read &r : rs)
    if (r.text == text)
      return &r;
  return nullptr;
}

} // namespace

TEST(ExchangeExport, ADxfHoldsTheSectionWhereItIsWithItsBlockBasesDimensionsAndColours)
{
  QTemporaryDir dir;
  cad::Drawing d;
  sectionDrawing(d);
  const QString path = dir.filePath("section.dxf");
  ASSERT_TRUE(cad::saveFile(d, path)) << d.lastError.toStdString();

  const std::vector<Read> read = readWithGdal(path);
  const Read *label = withText(read, "-40.00");
  ASSERT_TRUE(label) << "the grid's label";
  EXPECT_NEAR(label->minY, -40, 1e-9) << "the grid stands where the drawing has it";
  // The axis is found by its bounds: flat at y = -40 and reaching x = 100. The label lies at the
  // same height but has a text, so it is not mistaken for the axis.
  bool axis = false;
  for (const Read &r : read)
    axis = axis || (r.text.isEmpty() && std::abs(r.minY + 40) < 1e-9 && std::abs(r.maxY + 40) < 1e-9 &&
                    std::abs(r.maxX - 100) < 1e-9);
  EXPECT_TRUE(axis) << "the grid's axis at y = -40";
  const Read *distance = withText(read, "64.83");
  ASSERT_TRUE(distance);
  EXPECT_NEAR(distance->minX, 52.415, 1e-6) << "the text stands over the middle of its line";
  EXPECT_NEAR(distance->minY, -35, 1e-9);
  const Read *level = withText(read, "-12.50");
  ASSERT_TRUE(level);
  EXPECT_NEAR(level->minX, 70, 1e-9);
  EXPECT_NEAR(level->minY, -12.5, 1e-9);

  // What the DXF says in its own terms, as another reader sees it.
  int code = 0;
  // Each colour line gives the layer, the number of points and the colour: "colour Outline 3 7" is
  // the outline of three vertices in colour 7, and "colour Data 2 256" the two-point line that
  // goes by its layer.
  const QString facts = run(python,
                            {"-c",
                             "import sys, ezdxf\n"
                             "from ezdxf import recover\n"
                             "doc, auditor = recover.readfile(sys.argv[1])\n"
                             "print('errors', len(auditor.errors))\n"
                             "b = doc.blocks.get('CrossSectionGrid')\n"
                             "print('base', tuple(b.block.dxf.base_point)[:2])\n"
                             "for name in ('Section grid', 'Data', 'Outline', 'Spare'):\n"
                             "    print('layer', name, doc.layers.get(name).color)\n"
                             "for e in doc.modelspace():\n"
                             "    if e.dxf.layer in ('Outline', 'Data') and e.dxftype() in ('LWPOLYLINE', 'POLYLINE', 'LINE'):\n"
                             "        print('colour', e.dxf.layer, len(list(e.vertices())) if e.dxftype() == 'LWPOLYLINE' else 2, e.dxf.color)\n",
                             path},
                            &code);
  ASSERT_EQ(code, 0) << facts.toStdString();
  EXPECT_TRUE(facts.contains("errors 0")) << facts.toStdString();
  EXPECT_TRUE(facts.contains("base (0.0, -40.0)")) << facts.toStdString();
  EXPECT_TRUE(facts.contains("layer Section grid 8")) << facts.toStdString();
  EXPECT_TRUE(facts.contains("layer Data 3")) << facts.toStdString();
  EXPECT_TRUE(facts.contains("layer Spare 4")) << "every layer of the drawing: " << facts.toStdString();
  EXPECT_TRUE(facts.contains("colour Outline 3 7")) << "colour 7 stays 7: " << facts.toStdString();
  EXPECT_TRUE(facts.contains("colour Data 2 256")) << "by layer stays by layer: " << facts.toStdString();
}

TEST(ExchangeExport, ShapefilesHoldInsertsAsTheirBlocksEntitiesAndDimensionsAtTheirPlaces)
{
  QTemporaryDir dir;
  cad::Drawing d;
  sectionDrawing(d);
  ASSERT_TRUE(cad::saveFile(d, dir.filePath("section.shp"))) << d.lastError.toStdString();
  const std::vector<Read> lines = readWithGdal(dir.filePath("section_lines.shp"));
  const std::vector<Read> points = readWithGdal(dir.filePath("section_points.shp"));
  // A shapefile knows no blocks, so each insert is written out as its block's strokes and counted
  // under the insert's layer. Data therefore gets one tick for each of two markers and the line at
  // y = 5, three in all.
  std::map<QString, int> perLayer;
  for (const Read &r : lines)
    ++perLayer[r.layer];
  EXPECT_EQ(perLayer["Section grid"], 1) << "the grid's axis, on its insert's layer";
  EXPECT_EQ(perLayer["Data"], 3) << "two markers and the line by layer";
  EXPECT_EQ(perLayer["Outline"], 1);
  for (const Read &r : lines)
    if (r.layer == "Section grid") {
      EXPECT_NEAR(r.minY, -40, 1e-9);
      EXPECT_NEAR(r.maxX, 100, 1e-9);
    }
  bool marker60 = false;
  // The marker's tick runs from 0 to 1 in its block, so the insert at (60, -10) must give a stroke
  // at x = 60 from y = -10 to -9.
  for (const Read &r : lines)
    marker60 = marker60 || (r.layer == "Data" && std::abs(r.minX - 60) < 1e-9 && std::abs(r.minY + 10) < 1e-9 &&
                            std::abs(r.maxY + 9) < 1e-9);
  EXPECT_TRUE(marker60) << "a marker placed by its insert";
  const Read *label = withText(points, "-40.00");
  ASSERT_TRUE(label);
  EXPECT_NEAR(label->minY, -40, 1e-9);
  const Read *distance = withText(points, "64.83");
  ASSERT_TRUE(distance);
  EXPECT_NEAR(distance->minX, 52.415, 1e-6);
  EXPECT_NEAR(distance->minY, -35, 1e-9);
}

// A turned image (rotated or calibrated) is written where the view draws it: its outline turned.
TEST(ExchangeExport, ATurnedImagesOutlineIsWrittenTurned)
{
  QTemporaryDir dir;
  cad::Drawing d;
  cad::Entity *image = d.addEntity(cad::TypeImage);
  image->points = {cad::Vertex{10, 10, 0}};
  image->width = 4;
  image->height = 2;
  image->angle = 90;
  ASSERT_TRUE(cad::saveFile(d, dir.filePath("image.dxf"))) << d.lastError.toStdString();
  const std::vector<Read> read = readWithGdal(dir.filePath("image.dxf"));
  ASSERT_EQ(read.size(), 1u);
  // The image's point is its centre. Unturned, 4 by 2 about (10, 10) would span 8 to 12 in x and 9
  // to 11 in y; a quarter turn swaps the two ranges.
  EXPECT_NEAR(read[0].minX, 9, 1e-9);
  EXPECT_NEAR(read[0].maxX, 11, 1e-9);
  EXPECT_NEAR(read[0].minY, 8, 1e-9);
  EXPECT_NEAR(read[0].maxY, 12, 1e-9);
}

TEST(ExchangeExport, AnAngularDimensionIsWrittenAsItsLegsArcArrowsAndDegrees)
{
  QTemporaryDir dir;
  cad::Drawing d;
  cad::Entity *angle = d.addEntity(cad::TypeDimension);
  // Kind 3 measures the angle between two legs: towards (10, 0) and (10, 10) it is 45 degrees, and
  // the arc's place sets the radius of 5. The text belongs at half the angle, 22.5 degrees, and at
  // 5 + 2.5 = 7.5 from the vertex, about (6.93, 2.87).
  angle->dimKind = 3;
  // The vertex, a point on each leg and the arc's place, five away from the vertex.
  angle->points = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {5, 0, 0}};
  const QString path = dir.filePath("angle.dxf");
  ASSERT_TRUE(cad::saveFile(d, path)) << d.lastError.toStdString();

  const std::vector<Read> read = readWithGdal(path);
  const Read *text = withText(read, QStringLiteral("45\u00B0"));
  ASSERT_TRUE(text) << "the measured angle in degrees";
  // Over the middle of the arc, an arrow's length beyond it.
  EXPECT_NEAR(text->minX, 7.5 * std::cos(M_PI / 8), 1e-6);
  EXPECT_NEAR(text->minY, 7.5 * std::sin(M_PI / 8), 1e-6);
  int strokes = 0;
  for (const Read &r : read)
    if (r.text.isEmpty()) {
      // The farthest corner of a stroke's box is measured. Anything inside the radius of 5 has a
      // box within 5 by 5, so its corner is at most 5 times the root of 2 away, about 7.07. A leg
      // drawn out to its point at (10, 0) would give 10 and fail.
      ++strokes;
      EXPECT_LE(std::hypot(std::max(std::abs(r.minX), std::abs(r.maxX)),
                           std::max(std::abs(r.minY), std::abs(r.maxY))),
                5 * std::sqrt(2.0) + 1e-6)
          << "a stroke beyond the arc";
    }
  EXPECT_EQ(strokes, 2 + 32 + 4) << "two legs, the arc's chords and two arrows of two strokes";

  int code = 0;
  const QString facts = run(python,
                            {"-c",
                             "import sys\n"
                             "from ezdxf import recover\n"
                             "doc, auditor = recover.readfile(sys.argv[1])\n"
                             "print('errors', len(auditor.errors))\n",
                             path},
                            &code);
  ASSERT_EQ(code, 0) << facts.toStdString();
  EXPECT_TRUE(facts.contains("errors 0")) << facts.toStdString();
}

TEST(ExchangeExport, AnArcsAngularDimensionRunsTheArcsWayRoundInTheFileAsInTheDrawing)
{
  QTemporaryDir dir;
  cad::Drawing d;
  cad::Entity *angle = d.addEntity(cad::TypeDimension);
  // The legs towards (5, 0) and (0, -5) also stand 90 degrees apart the short way. The fifth point
  // at 135 degrees, about (-3.54, 3.54), lies on the long way and so decides for 270.
  angle->dimKind = 3;
  // An arc of 270 degrees from 0: the vertex, its ends, the arc's place and the arc's middle, which
  // makes the dimension run the long way round.
  angle->points = {{0, 0, 0}, {5, 0, 0}, {0, -5, 0}, {5, 0, 0}, {5 * std::cos(3 * M_PI / 4), 5 * std::sin(3 * M_PI / 4), 0}};
  EXPECT_EQ(cad::dimensionText(d, *angle), QStringLiteral("270\u00B0"));
  const QString path = dir.filePath("arc_angle.dxf");
  ASSERT_TRUE(cad::saveFile(d, path)) << d.lastError.toStdString();

  // The drawing's own file keeps it as the DXF shows it.
  cad::Drawing kept;
  QString error;
  // The drawing goes through the engine's own format and back in memory. The copy must still
  // measure 270, which it can do only if the fifth point was kept.
  ASSERT_TRUE(cad::loadVec(cad::saveVec(d), kept, error)) << error.toStdString();
  const cad::Entity *again = kept.model()->entities.front();
  EXPECT_EQ(cad::dimensionText(kept, *again), QStringLiteral("270\u00B0"));
  cad::AngularDimensionShape shape;
  // The size of 2.5 has to match the arrow length the export uses, since the text stands that far
  // beyond the arc; the positions from the file are compared with this shape below.
  ASSERT_TRUE(cad::angularDimensionShape(*again, 2.5, shape));

  const std::vector<Read> read = readWithGdal(path);
  const Read *text = withText(read, QStringLiteral("270\u00B0"));
  ASSERT_TRUE(text) << "the measured angle in degrees";
  // Over the middle of the long way round, at 135 degrees, where the kept drawing puts it.
  EXPECT_NEAR(text->minX, 7.5 * std::cos(3 * M_PI / 4), 1e-6);
  EXPECT_NEAR(text->minY, 7.5 * std::sin(3 * M_PI / 4), 1e-6);
  EXPECT_NEAR(text->minX, shape.textAt.x, 1e-9);
  EXPECT_NEAR(text->minY, shape.textAt.y, 1e-9);
  int strokes = 0;
  // Starting at 0 means that just strokes left of the vertex count. Both legs and the short way
  // round stay at x = 0 or more, while the long way passes 180 degrees near x = -5. The limit is
  // -4.9 because the arc is made of chords, whose ends need not fall exactly there.
  double lowestX = 0;
  for (const Read &r : read)
    if (r.text.isEmpty()) {
      ++strokes;
      lowestX = std::min(lowestX, r.minX);
    }
  EXPECT_EQ(strokes, 2 + 32 + 4);
  EXPECT_LT(lowestX, -4.9) << "the arc reaches round the far side";
}

// A block of two attribute definitions and two inserts that give them different values: another
// reader finds the definitions in the block and each insert's values after it, placed as the
// insert places its block.
TEST(ExchangeExport, ABlocksAttributeDefinitionsAndEachInsertsValuesAreWrittenAsAttributes)
{
  using namespace cad;
  QTemporaryDir dir;
  Drawing d;
  Layer *wells = d.addLayer("Wells");
  Block *well = d.addBlock("Well");
  auto inBlock = [&](Entity *e) {
    d.moveToBlock(e, well);
    return e;
  };
  Entity *ring = inBlock(d.addEntity(TypeCircle));
  ring->points = {{0, 0, 0}};
  ring->editMore().radius = 1;
  const std::vector<std::array<const char *, 3>> definitions{{"NAME", "Name of the well", "W?"},
                                                             {"DEPTH", "Final depth", "0"}};
  // The definitions stand one below the other, NAME at (1.5, 2) and DEPTH at (1.5, 1); the
  // positions expected of the attributes follow from these.
  double y = 2;
  for (const auto &[tag, prompt, value] : definitions) {
    Entity *def = inBlock(d.addEntity(TypeText));
    def->points = {{1.5, y, 0}};
    def->height = 0.5;
    // A text with a tag serves as an attribute definition: it is expected in the file as an ATTDEF
    // and not as a plain text.
    def->tag = tag;
    def->prompt = prompt;
    def->text = value;
    y -= 1;
  }
  struct Placed {
    double x, y, angle, scale;
    const char *name, *depth;
  };
  // The second insert tests the order of scaling, turning and moving. NAME at (1.5, 2) doubles to
  // (3, 4), turns by 90 degrees to (-4, 3) and moves by (40, 20) to (36, 23). DEPTH goes by (3, 2)
  // and (-2, 3) to (38, 23), and the height of 0.5 becomes 1.
  const std::vector<Placed> inserts{{10, 20, 0, 1, "W-1", "12.5"}, {40, 20, 90, 2, "W-2 S\u00fcd", "30"}};
  for (const Placed &p : inserts) {
    Entity *insert = d.addEntity(TypeInsert);
    insert->layerId = wells->id;
    insert->refBlockId = well->id;
    insert->points = {{p.x, p.y, 0}};
    insert->angle = p.angle;
    insert->scale = p.scale;
    insert->attributes = {{"NAME", p.name}, {"DEPTH", p.depth}};
  }
  const QString path = dir.filePath("wells.dxf");
  ASSERT_TRUE(saveFile(d, path)) << d.lastError.toStdString();

  int code = 0;
  // Python's output is set to UTF-8 because the text is decoded as such here; under another locale
  // the ü of the second name might not come through.
  const QString facts =
      run(python,
          {"-c",
           "import sys\n"
           "sys.stdout.reconfigure(encoding='utf-8')\n"
           "from ezdxf import recover\n"
           "doc, auditor = recover.readfile(sys.argv[1])\n"
           "print('errors', len(auditor.errors))\n"
           "for e in doc.blocks.get('Well'):\n"
           "    print('in block', e.dxftype())\n"
           "for a in doc.blocks.get('Well').query('ATTDEF'):\n"
           "    print('attdef %s %s %s at %g,%g h %g' % (a.dxf.tag, a.dxf.prompt, a.dxf.text,\n"
           "          a.dxf.insert[0], a.dxf.insert[1], a.dxf.height))\n"
           "for e in doc.modelspace():\n"
           "    print('model', e.dxftype())\n"
           "for i in doc.modelspace().query('INSERT'):\n"
           "    print('insert %g,%g follows %d' % (i.dxf.insert[0], i.dxf.insert[1], i.dxf.get('attribs_follow', 0)))\n"
           "    for a in i.attribs:\n"
           "        print('  attrib %s=%s at %.6g,%.6g h %g r %g layer %s' % (a.dxf.tag, a.dxf.text,\n"
           "              a.dxf.insert[0], a.dxf.insert[1], a.dxf.height, a.dxf.get('rotation', 0), a.dxf.layer))\n"
           "sys.exit(1 if auditor.has_errors else 0)\n",
           path},
          &code);
  ASSERT_EQ(code, 0) << facts.toStdString();
  // The line break is part of what is searched for, so a longer number at the end of a line does
  // not pass for the expected one. On a failure the whole output is shown.
  const auto has = [&](const char *line) {
    EXPECT_TRUE(facts.contains(QString::fromUtf8(line) + u'\n')) << line << "\n" << facts.toStdString();
  };
  has("errors 0");
  has("attdef NAME Name of the well W? at 1.5,2 h 0.5");
  has("attdef DEPTH Final depth 0 at 1.5,1 h 0.5");
  EXPECT_FALSE(facts.contains("in block MTEXT") || facts.contains("in block TEXT"))
      << "the definitions are not written as plain texts too: " << facts.toStdString();
  has("insert 10,20 follows 1");
  has("  attrib NAME=W-1 at 11.5,22 h 0.5 r 0 layer 0");
  has("  attrib DEPTH=12.5 at 11.5,21 h 0.5 r 0 layer 0");
  // Turned a quarter and twice the size: the definitions' places turn and grow with the block.
  has("insert 40,20 follows 1");
  has("  attrib NAME=W-2 S\u00fcd at 36,23 h 1 r 90 layer 0");
  has("  attrib DEPTH=30 at 38,23 h 1 r 90 layer 0");
  // Two inserts with two values each make four; a value written twice would raise the count even
  // though the lines checked above were all found.
  EXPECT_EQ(facts.count(QStringLiteral("attrib ")), 4) << facts.toStdString();

  // Read back, the block has its definitions and each insert its values.
  Drawing back;
  ASSERT_TRUE(openFile(back, path)) << back.lastError.toStdString();
  const Block *read = back.blockByName("Well");
  ASSERT_NE(read, nullptr);
  QStringList texts;
  for (const Entity *e : read->entities)
    if (e->type == TypeText)
      texts << e->tag + u'|' + e->prompt + u'|' + e->text;
  EXPECT_EQ(texts, QStringList({"NAME|Name of the well|W?", "DEPTH|Final depth|0"}));
  // The values are compared as ordered lists, so the inserts, and the tags within each, must come
  // back in the order in which they were added.
  std::vector<std::vector<std::pair<QString, QString>>> values;
  for (const Entity *e : back.model()->entities)
    if (e->type == TypeInsert)
      values.push_back(e->attributes);
  using Values = std::vector<std::pair<QString, QString>>;
  EXPECT_EQ(values, (std::vector<Values>{{{"NAME", "W-1"}, {"DEPTH", "12.5"}},
                                         {{"NAME", QStringLiteral("W-2 S\u00fcd")}, {"DEPTH", "30"}}}));
}
