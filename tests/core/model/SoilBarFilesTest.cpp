/*
 * Saves, loads and imports soil columns through real files in a temporary directory, checking the
 * rows, the note left in Uwaga and the changes to program-wide objects. The loaders reach the
 * classifications, the Lancelma setting and the layer types through global pointers, so these must
 * point at live objects before a load. A classic file supplies a header and rows that become
 * layers of the bar. A database import also adds soils and layer types, and the drawing tests then
 * paint the imported layer to see that its style arrived.
 */
#include "SoilBarFiles.h"

#include "DrawnHole.h"
#include "HatchList.h"
#include "LayerTypes.h"
#include "ListaKlasyfikacji.h"
#include "SharedTypes.h"
#include "SoilBar.h"
#include "Text8Bit.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>

namespace
{

// Gives each test fresh classifications and a fresh Lancelma setting, and points the globals at
// them. Tests change both, for instance by selecting a method or renaming a classification, so
// sharing them would make the results depend on the order of the tests.
class SoilBarFilesTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(dir.isValid());
    methods.InitMethods();
    ListaKlasyfikacji = &methods;
    GlobalLancelmaEvalSetting = &lancelma;
  }
  void TearDown() override
  {
    // The globals must not outlive what they point at: the first two are members of this fixture,
    // and GlobalLayerTypes is set by single tests to a local variable.
    ListaKlasyfikacji = nullptr;
    GlobalLancelmaEvalSetting = nullptr;
    GlobalLayerTypes = nullptr;
  }
  QString path(const char *name) const { return dir.filePath(QLatin1String(name)); }
  // The bar's first layer drawn with the layer types in a column 30 mm wide at 5 pixels a
  // millimetre; the page is white around it.
  static QImage drawFirstLayer(const TSoilBar &bar, TDELayerTypes &layerTypes, TLayerFillStyle fill)
  {
    TDEHole hole(&layerTypes);
    hole.FillStyle = fill;
    hole.Add(bar.Get(0)->Top, bar.Get(0)->Bottom(), bar.Get(0)->KodGruntu, bar.Get(0)->Opis);
    QImage page(200, 400, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    // 127 dots per inch are 127 / 25.4 = 5 pixels a millimetre. The column therefore spans x 50 to
    // 200 and starts at y 50; its lower end at 450 lies beyond the 400 pixels of the page.
    hole.Draw(painter, TRectD(10, 10, 40, 90), 0, 2, 127, 127, 0, 0.1);
    // Painting has to be finished before the image is handed out.
    painter.end();
    return page;
  }
  // A failed ASSERT leaves only this helper, not the calling test. The file is closed when f goes
  // out of scope, so the bytes are on disk before a loader opens it.
  void write(const char *name, const QByteArray &bytes)
  {
    QFile f(path(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  // Stops after the method so that a test can add further keys, or a wrong section name, before
  // the data.
  QByteArray header(int method) const
  {
    return "[TEST]\r\nFile version=SONDREL-001\r\nMethodID=" + QByteArray::number(method) + "\r\n";
  }

  QTemporaryDir dir;
  TListaKlasyfikacji methods;
  TInternalEvalSetting_1 lancelma;
};

} // namespace

TEST_F(SoilBarFilesTest, WritesTheClassicRowsExactly)
{
  TSoilBar bar;
  bar.MethodID = 1;
  // rY is left unset: it is written as an empty "Y=" and comes back as NaN.
  bar.rX = 10;
  bar.rZ = 5.5;
  TClassificationLayer *layer = bar.AppendLayer(3);
  layer->Top = 0;
  layer->Thickness = 1.25;
  layer->NrKlasy = 3;
  layer->KodGruntu = 1003;
  // The semicolon separates the fields of a row, so the one in the text is written as a comma. The
  // reader cannot restore it and returns "sand, dense".
  layer->Opis = QStringLiteral("sand; dense");
  layer->ShowDescription = ldmShow;
  layer->GeoEngineerLayer = QStringLiteral("1a");
  layer->GeoTechnicalLayer = QStringLiteral("G1");
  // The setting is stored in the header as IntEval1=10. It is switched off again before loading,
  // so that finding it on proves it was read from the file.
  lancelma.DrawShort = true;
  ASSERT_TRUE(SaveSoilBarClassicFile(bar, path("t.b01"), true, QStringLiteral("CPT 7")));

  QFile f(path("t.b01"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  // FF FE marks UTF-16 little endian, so the bytes are decoded before the text is compared.
  ASSERT_TRUE(bytes.startsWith("\xFF\xFE"));
  const QString text = text8::decodeTextFile(bytes);
  EXPECT_EQ(text, QStringLiteral(
                      "[TEST]\r\nFile version=SONDREL-001\r\nX=10.00\r\nY=\r\nZ=5.50\r\n"
                      "Method=Robertson 1986\r\nMethodID=1\r\nTestNo=CPT 7\r\nEdited=0\r\nIntEval1=10\r\n\r\n"
                      "[DATA DESRIPTION]\r\nDepth;Thickness;KlaseeNo;ImageNo;Description\r\n\r\n[DATA]\r\n"
                      "0.000;1.250;3;1003;sand, dense;1;1a;G1\r\n"));

  TSoilBar back;
  bool done = false;
  lancelma.DrawShort = false;
  ASSERT_TRUE(LoadSoilBarClassicFile(back, path("t.b01"), done));
  EXPECT_TRUE(done);
  EXPECT_TRUE(lancelma.DrawShort);
  EXPECT_EQ(back.MethodID, 1);
  EXPECT_EQ(back.TestNr, "CPT 7");
  EXPECT_DOUBLE_EQ(back.rX, 10);
  EXPECT_TRUE(std::isnan(back.rY));
  ASSERT_EQ(back.Count(), 1);
  // The file holds 1003, but loading works the code out again from the method and the class: 20 *
  // 100 + 3 for class 3 of method 1.
  EXPECT_EQ(back.Get(0)->KodGruntu, 2003);
  EXPECT_EQ(back.Get(0)->Opis, "sand, dense");
  EXPECT_EQ(back.Get(0)->GeoTechnicalLayer, "G1");
  EXPECT_DOUBLE_EQ(back.Glebokosc, 1.25);
  EXPECT_EQ(back.CPTBarFileExt, ".b01");
}

TEST_F(SoilBarFilesTest, SoilCodesFollowTheFilesOwnMethod)
{
  // The file says method 2. Class 3 must become 2103 by that method, whatever is selected in the
  // program and although the row itself gives 0 as its code.
  methods.SetSelectedIndex(1); // a different method selected in the program
  write("own.b02", header(2) + "[DATA]\r\n0;1;3;0;sand\r\n");
  TSoilBar bar;
  // Starts as true so that the false expected below has to come from the loader, which finds no
  // IntEval1 key in this file.
  bool done = true;
  ASSERT_TRUE(LoadSoilBarClassicFile(bar, path("own.b02"), done));
  EXPECT_FALSE(done);
  EXPECT_EQ(bar.Get(0)->KodGruntu, 21 * 100 + 3);
}

TEST_F(SoilBarFilesTest, LenientRowsAndReportedProblems)
{
  // Three fields are enough for a layer, the row starting with "abc" is dropped and the blank line
  // is skipped, which leaves two layers. The load still succeeds; the note is the only sign of
  // trouble.
  write("rows.B05", header(5) + "[DATA]\r\n0;1;3\r\nabc;1;2\r\n\r\n1;2;4;0;clay;7\r\n");
  TSoilBar bar;
  bool done = false;
  EXPECT_TRUE(LoadSoilBarClassicFile(bar, path("rows.B05"), done));
  ASSERT_EQ(bar.Count(), 2);
  EXPECT_EQ(bar.Uwaga, "Data load error");
  EXPECT_TRUE(bar.Get(0)->Opis.isEmpty());
  EXPECT_EQ(bar.Get(0)->ShowDescription, ldmAuto);
  EXPECT_TRUE(bar.Get(0)->GeoEngineerLayer.isEmpty());
  EXPECT_EQ(bar.Get(1)->ShowDescription, ldmAuto); // 7 is no mode
  // The extension keeps the case it has in the file name.
  EXPECT_EQ(bar.CPTBarFileExt, ".B05");

  // The first file lacks the version line and the second has its section name in lower case, which
  // is not accepted. The last loses one byte of UTF-16 text and so ends in half a character.
  const std::pair<QByteArray, const char *> failures[] = {
      {"[TEST]\r\nMethodID=1\r\n[DATA]\r\n0;1;1\r\n", "bad.b01 is not soil data file."},
      {header(1) + "[data]\r\n0;1;1\r\n", "Not data segment in file bad.b01"},
      // Cut inside the last row: its depth "11.60" would have read as "11".
      {header(1) + "[DATA]\r\n0;1;1\r\n1;11", "bad.b01 is cut short: its last line is incomplete."},
      {text8::toUtf16LE(QString::fromLatin1(header(1) + "[DATA]\r\n0;1;1\r\n"), true).chopped(1),
       "bad.b01 is cut short: its last line is incomplete."},
  };
  // The bar is reused on purpose: it still holds two layers from the load above, and a count of 0
  // shows that a refused file does not leave old layers behind.
  for (const auto &[bytes, note] : failures) {
    write("bad.b01", bytes);
    EXPECT_FALSE(LoadSoilBarClassicFile(bar, path("bad.b01"), done));
    EXPECT_EQ(bar.Uwaga, QLatin1String(note));
    EXPECT_EQ(bar.Count(), 0);
  }
  // A file that cannot be opened leaves no note, and the note of the previous failure is cleared.
  EXPECT_FALSE(LoadSoilBarClassicFile(bar, path("missing.b01"), done));
  EXPECT_TRUE(bar.Uwaga.isEmpty());

  // A file of method 99 needs a section with soil definitions. Without it the load reports
  // failure, yet the layer already read stays in the bar.
  write("hole.b99", header(99) + "[DATA]\r\n0;1;1000001\r\n");
  EXPECT_FALSE(LoadSoilBarClassicFile(bar, path("hole.b99"), done));
  EXPECT_EQ(bar.Uwaga, "Missing soil definitions");
  EXPECT_EQ(bar.Count(), 1);
}

TEST_F(SoilBarFilesTest, LancelmaFlagFromTheFile)
{
  // Each case gives the header line, the setting before the load, the expected done flag and the
  // expected setting afterwards. The value 10 switches short names on and 11 switches them off.
  const std::tuple<const char *, bool, bool, bool> cases[] = {
      {"IntEval1=10\r\n", false, true, true},
      {"IntEval1=11\r\n", true, true, false},
      {"", true, false, true}, // missing key: the setting stays
  };
  for (const auto &[line, before, expectDone, expectShort] : cases) {
    write("l.b01", header(1) + line + "[DATA]\r\n0;1;1\r\n");
    lancelma.DrawShort = before;
    TSoilBar bar;
    // Starts as the opposite of what is expected, so a loader that never wrote the flag would be
    // noticed.
    bool done = !expectDone;
    LoadSoilBarClassicFile(bar, path("l.b01"), done);
    EXPECT_EQ(done, expectDone) << line;
    EXPECT_EQ(lancelma.DrawShort, expectShort) << line;
  }
}

TEST_F(SoilBarFilesTest, ImportsADatabaseHole)
{
  TDELayerTypes layerTypes;
  // Imported style and soil numbers are shifted by 1000000: DisplayStyleID 9 looks for layer type
  // 1000009. This one exists beforehand with another colour, so the import must leave it alone.
  layerTypes.AddExt(1000009, TColor(0x123456), nullptr, QString(), QStringLiteral("user's own"), 4);
  GlobalLayerTypes = &layerTypes;
  write("hole.xml", R"(<?xml version="1.0" encoding="UTF-8"?>
<brevandhole ID="17" DbID="{6F9619FF-8B86-D011-B42D-00C04FC964FF}">
  <SoilStandards><Standard>EN</Standard><Standard>ISO</Standard></SoilStandards>
  <Soils>
    <SoilType ID="5" DisplayStyleID="8" Color="255" HatchID="3" Name="Clay"/>
    <SoilType ID="6" DisplayStyleID="10" Color="0" HatchID="999" Name="Unknown hatch"/>
    <SoilType ID="7" DisplayStyleID="9" Color="65280" HatchID="0" Name="Silt"/>
  </Soils>
  <Layers>
    <Layer Top="0" Bottom="1.5" SoilID="5" ID="100" GeoTechLayer="G1" SoilType="2">
      <Parameters><Parameter ID="10" Value="31.5"/><Parameter ID="99" Value="1"/></Parameters>
    </Layer>
    <Layer Top="1.5" Bottom="2" SoilID="6" ID="101" SoilType="5"/>
    <Layer Top="2" Bottom="3" SoilID="5"/>
  </Layers>
</brevandhole>)");
  TSoilBar bar;
  bar.MethodID = 99;
  // The root element is in lower case here and in mixed case in the later tests; both are
  // accepted.
  ASSERT_TRUE(ImportSoilBarFromBrevand(bar, path("hole.xml")));
  EXPECT_EQ(bar.BrevandHoleID(), 17);
  EXPECT_FALSE(bar.BrevandDatabaseID().isNull());
  EXPECT_EQ(bar.DisplayName(), "EN/ISO");
  // A new style becomes a layer type; one the layer types hold already stays as the user left it.
  ASSERT_EQ(layerTypes.Count(), 2);
  const TDELayerType *clayStyle = layerTypes.GetItemID(1000008);
  ASSERT_NE(clayStyle, nullptr);
  EXPECT_EQ(clayStyle->Color, TColor(255));
  EXPECT_EQ(clayStyle->HatchID, 3);
  EXPECT_EQ(clayStyle->ImageID, -1);
  // This test installs no hatch list, so there is no picture to take over. The hatch ID is kept
  // all the same.
  EXPECT_EQ(clayStyle->Bitmap(), nullptr);
  EXPECT_EQ(layerTypes.GetItemID(1000009)->Color, TColor(0x123456));
  EXPECT_EQ(layerTypes.GetItemID(1000009)->Description, "user's own");
  EXPECT_FALSE(layerTypes.IsID(1000010)); // hatch 999 is no pattern: no style, no soil
  const TClassification *hole = methods.GetClassificationByNumber(99);
  EXPECT_EQ(hole->Soils().GetSoilByNumber(1000006), nullptr);
  ASSERT_NE(hole->Soils().GetSoilByNumber(1000007), nullptr);
  // The soil number comes from the soil's ID, 7, while its own ID is that of its style, 1000009.
  EXPECT_EQ(hole->Soils().GetSoilByNumber(1000007)->ID, 1000009);
  EXPECT_EQ(hole->Soils().GetSoilByNumber(1000007)->DefaultName, "Silt");

  ASSERT_EQ(bar.Count(), 2); // the layer without ID is dropped
  const TClassificationLayer *clay = bar.Get(0);
  EXPECT_EQ(clay->NrKlasy, 1000005);
  EXPECT_EQ(clay->KodGruntu, 1000008);
  EXPECT_EQ(clay->Opis, "Clay");
  EXPECT_DOUBLE_EQ(clay->Bottom(), 1.5);
  EXPECT_EQ(clay->BrevandLayerID(), 100);
  EXPECT_EQ(clay->StoredSoilType(), TSoilTypeValue(2));
  // Parameter 10 of the file arrives as the program's parameter 4.
  EXPECT_DOUBLE_EQ(clay->SoilParameters().GetByID(4)->Value(), 31.5);
  EXPECT_DOUBLE_EQ(clay->SoilParameters().GetByID(2)->OwnValue(), 0.3);
  const TClassificationLayer *other = bar.Get(1);
  // Soil 6 was not taken over, so its layer remains but has neither a code nor a description.
  EXPECT_EQ(other->KodGruntu, 0);
  EXPECT_TRUE(other->Opis.isEmpty());
  // The file's soil type 5 is stored as unknown, and the default type is still switched off.
  EXPECT_EQ(other->StoredSoilType(), stUnknown);
  EXPECT_FALSE(other->UseDefaultSoilType);

  write("foreign.xml", "<?xml version=\"1.0\"?><Hole><Layers/><SoilStandards/><Soils/></Hole>");
  EXPECT_FALSE(ImportSoilBarFromBrevand(bar, path("foreign.xml")));
  write("partial.xml", "<?xml version=\"1.0\"?><BrevandHole ID=\"3\"><Layers/></BrevandHole>");
  EXPECT_FALSE(ImportSoilBarFromBrevand(bar, path("partial.xml")));
  // The import fails because sections are missing, but the hole's ID was already taken over: a
  // failed import can leave the bar changed.
  EXPECT_EQ(bar.BrevandHoleID(), 3);
}

// An imported soil draws as the program's own soils do: its hatch's pattern where the column is
// filled with patterns, its colour where it is filled with colours.
TEST_F(SoilBarFilesTest, AnImportedSoilDrawsItsHatchPatternAndColour)
{
  TCPTHatchList hatches;
  QImage stripes(240, 120, QImage::Format_RGB32);
  stripes.fill(Qt::white);
  // One black row in every eight makes a picture that is mostly white, which the counts of dark
  // and light pixels below rely on.
  for (int y = 0; y < stripes.height(); y += 8)
    for (int x = 0; x < stripes.width(); ++x)
      stripes.setPixel(x, y, qRgb(0, 0, 0));
  hatches.AppendHatch(3, QStringLiteral("ANSI31"), QStringLiteral("ANSI31"))->Bitmap = stripes;
  CPTHatchList = &hatches;
  TDELayerTypes layerTypes;
  GlobalLayerTypes = &layerTypes;
  write("hole.xml", R"(<?xml version="1.0"?>
<BrevandHole ID="4" DbID="{6F9619FF-8B86-D011-B42D-00C04FC964FF}">
  <SoilStandards><Standard>EN</Standard></SoilStandards>
  <Soils><SoilType ID="5" DisplayStyleID="8" Color="255" HatchID="3" Name="Clay"/></Soils>
  <Layers><Layer Top="0" Bottom="2" SoilID="5" ID="100"/></Layers>
</BrevandHole>)");
  TSoilBar bar;
  bar.MethodID = 99;
  const bool imported = ImportSoilBarFromBrevand(bar, path("hole.xml"));
  // Cleared before the assertion, so a failed import cannot leave the global pointing at a local
  // list. The drawing below works without the list, so the pattern must have been taken over
  // during the import.
  CPTHatchList = nullptr;
  ASSERT_TRUE(imported);
  ASSERT_EQ(bar.Count(), 1);

  const auto draw = [&](TLayerFillStyle fill) {
    return drawFirstLayer(bar, layerTypes, fill).copy(60, 60, 120, 320); // inside the column's frame
  };
  const QImage patterned = draw(lfsBitmap);
  int dark = 0, light = 0;
  for (int y = 0; y < patterned.height(); ++y)
    for (int x = 0; x < patterned.width(); ++x)
      (qGray(patterned.pixel(x, y)) < 64 ? dark : light) += 1;
  // At least ten full lines across the cut-out, 120 * 10 = 1200 dark pixels, so a few stray dark
  // pixels would not pass.
  EXPECT_GT(dark, patterned.width() * 10) << "the hatch's lines";
  EXPECT_GT(light, dark) << "between the lines";
  // Colour 255 has only its lowest byte set, and that byte is red. Pixel 50, 150 of the cut-out is
  // 110, 210 on the page.
  EXPECT_EQ(draw(lfsColor).pixelColor(50, 150), QColor(Qt::red));
}

// Pattern 0 of the hatch list has a blank picture: a soil with it is drawn in its colour, among the
// patterns as among the colours.
TEST_F(SoilBarFilesTest, AnImportedSolidSoilDrawsInItsColour)
{
  TCPTHatchList hatches;
  // No picture is assigned to this hatch, so there is no pattern to paint with.
  hatches.AppendHatch(0, QStringLiteral("SOLID"), QStringLiteral("SOLID"));
  CPTHatchList = &hatches;
  TDELayerTypes layerTypes;
  GlobalLayerTypes = &layerTypes;
  write("hole.xml", R"(<?xml version="1.0"?>
<BrevandHole ID="4" DbID="{6F9619FF-8B86-D011-B42D-00C04FC964FF}">
  <SoilStandards><Standard>EN</Standard></SoilStandards>
  <Soils><SoilType ID="7" DisplayStyleID="9" Color="65280" HatchID="0" Name="Silt"/></Soils>
  <Layers><Layer Top="0" Bottom="2" SoilID="7" ID="100"/></Layers>
</BrevandHole>)");
  TSoilBar bar;
  bar.MethodID = 99;
  const bool imported = ImportSoilBarFromBrevand(bar, path("hole.xml"));
  CPTHatchList = nullptr;
  ASSERT_TRUE(imported);
  ASSERT_EQ(bar.Count(), 1);
  for (const TLayerFillStyle fill : {lfsBitmap, lfsColor}) {
    SCOPED_TRACE(int(fill));
    // 65280 is 0x00FF00, pure green. Both fill styles must give the same pixel.
    EXPECT_EQ(drawFirstLayer(bar, layerTypes, fill).pixelColor(110, 210), QColor(Qt::green));
  }
}

TEST_F(SoilBarFilesTest, StandardNameRenamesTheSelectedClassification)
{
  // The standard's name is applied only when the file's method, 99, is also the selected one.
  methods.SetSelectedIndex(99);
  // The definitions section may be empty, but it has to be present for the load to succeed. Soil
  // 1000005 is not defined in it either.
  write("h.b99", header(99) + "StandardName=EN/ISO\r\n[DATA]\r\n0;1;1000005\r\n[SOIL_DEFINITIONS]\r\n");
  TSoilBar bar;
  bool done = false;
  ASSERT_TRUE(LoadSoilBarClassicFile(bar, path("h.b99"), done));
  EXPECT_EQ(methods.WybranaMetoda()->ClassificationName(), "EN/ISO");
  EXPECT_EQ(methods.GetClassificationName(1), "Robertson 1986");

  // Another method's file names no standard: the selected method keeps its name.
  write("r.b01", header(1) + "StandardName=EN\r\n[DATA]\r\n0;1;1\r\n");
  methods.SetSelectedIndex(1);
  ASSERT_TRUE(LoadSoilBarClassicFile(bar, path("r.b01"), done));
  EXPECT_EQ(methods.WybranaMetoda()->ClassificationName(), "Robertson 1986");
}
