/*
 * Checks holes and what hangs on them: layers, samples, water levels, names, soil bar files and
 * hole XML. Elevations grow upwards, so a layer's Top is larger than its Bottom, while soil bar
 * files give depths that loading subtracts from the hole's Z. A hole keeps one layer list per
 * method, and SelectedMethod decides which of them Layers() returns. NAN marks a value that is not
 * there, and many checks are about what then takes its place.
 */
#include "CrossHole.h"

#include "MapModelWorld.h"
#include "PelorCompression.h"
#include "SoilBar.h"
#include "SoilBarFiles.h"
#include "UserInteraction.h"
#include "XmlDom.h"

#include <cmath>

namespace
{
class CrossHoleTest : public MapModelWorld
{
};

// NAN is not equal to itself, so a plain comparison would fail wherever a missing value is the
// expected one.
bool same(double a, double b)
{
  return (std::isnan(a) && std::isnan(b)) || a == b;
}
} // namespace

TEST_F(CrossHoleTest, DerivedValuesOfAnIntervalFallBackToTheEndThatIsThere)
{
  // For 5 and 2 the size is 5 - 2 = 3 and the center 3.5. With one end missing the other serves as
  // position, center, minimum and maximum, and the size is 0. With both missing only the size is
  // still a number.
  struct Case {
    double top, bottom;
    double position, size, center, minimum, maximum;
    int present;
  } cases[] = {
      {5, 2, 5, 3, 3.5, 2, 5, 2},
      {5, NAN, 5, 0, 5, 5, 5, 1},
      {NAN, 2, 2, 0, 2, 2, 2, 1},
      {NAN, NAN, NAN, 0, NAN, NAN, NAN, 0},
  };
  for (const Case &c : cases) {
    TCPTCross_TopBottomObject o(c.top, c.bottom);
    EXPECT_TRUE(same(o.Value(0), c.position));
    EXPECT_TRUE(same(o.Value(1), c.size));
    EXPECT_TRUE(same(o.Value(2), c.center));
    EXPECT_TRUE(same(o.Value(3), c.minimum));
    EXPECT_TRUE(same(o.Value(4), c.maximum));
    EXPECT_TRUE(std::isnan(o.Value(5)));
    double t = 0, b = 0;
    // The result counts the ends that are present.
    EXPECT_EQ(o.GetTopBottom(t, b), c.present);
  }
}

TEST_F(CrossHoleTest, RangesOfListsAndHoles)
{
  TCPTCross_HoleFile hole;
  hole.Z = 10;
  // Without layers the hole's own Z is both its lowest and its highest point.
  EXPECT_EQ(hole.Minimum_Z(), 10);
  EXPECT_EQ(hole.Maximum_Z(), 10);
  EXPECT_EQ(hole.Range(2), 0);
  EXPECT_EQ(hole.Range(3), 0);
  hole.Z = NAN;
  for (int i = 0; i < 4; ++i)
    EXPECT_TRUE(std::isnan(hole.Range(i))) << i;

  hole.Z = 10;
  hole.SelectedMethod = 3;
  TCPTCross_Layers *layers = hole.AddLayers(3);
  // A second call for the same method returns the list that is there, so pointers to it stay
  // usable and no method gets two lists.
  EXPECT_EQ(hole.AddLayers(3), layers);
  layers->Z = 10;
  layers->Add(std::make_unique<TCPTCross_Layer>(&hole))->Bottom = 9; // only a Bottom
  layers->Add(std::make_unique<TCPTCross_Layer>(&hole));             // nothing
  auto *deep = layers->Add(std::make_unique<TCPTCross_Layer>(&hole));
  deep->Top = 8;
  deep->Bottom = 4;
  EXPECT_EQ(layers->Maximum_Z(), 10); // unsorted: Z and every larger maximum
  // Sorting goes from the highest position down: 9, 8, then the layer without one.
  layers->SetSorted(true);
  EXPECT_EQ(layers->Get(0)->Bottom, 9); // a Bottom alone is the position
  EXPECT_EQ(layers->Get(1), deep);
  EXPECT_TRUE(std::isnan(layers->Get(2)->Position())); // no position goes last
  EXPECT_EQ(layers->Maximum_Z(), 9);                   // sorted: the first item with a maximum
  EXPECT_EQ(layers->Minimum_Z(), 4);
  // The hole's range still begins at its Z: 10 - 4 = 6, not 9 - 4.
  EXPECT_EQ(hole.Range(3), 6);

  TCPTCross_Layers only(1, &hole);
  only.Z = 10;
  // A layer above Z, here with a Bottom alone, must still raise the maximum.
  only.Add(std::make_unique<TCPTCross_Layer>())->Bottom = 12;
  only.SetSorted(true);
  EXPECT_EQ(only.Maximum_Z(), 12);

  hole.Samples = std::make_unique<TCPTCross_Samples>();
  hole.Samples->Z = 10;
  // Samples count towards the range of the hole too: 1 is below the lowest layer end, 4.
  hole.Samples->Add(std::make_unique<TCPTCross_Sample>())->Top = 1;
  EXPECT_EQ(hole.Minimum_Z(), 1);
}

TEST_F(CrossHoleTest, DisplayNameBecomesCadText)
{
  TCPTCross_Layer layer;
  layer.SetName(QStringLiteral("I\u0142"));
  // SetName adds a line instead of replacing the first. Name() joins the lines, ends each with a
  // CAD paragraph mark and writes characters such as U+0142 as escapes.
  layer.SetName(QStringLiteral("Sand"));
  EXPECT_EQ(layer.Name(), QStringLiteral("I\\U+0142\\P\nSand\\P\n"));
}

TEST_F(CrossHoleTest, WaterLevelSettersFillTheMissingOther)
{
  TCrossWaterLevel w;
  w.SetInitial(2.5);
  EXPECT_EQ(w.Stabilized(), 2.5);
  // The initial level already has a value, so it keeps 2.5; a setter fills the other value only
  // while that is missing.
  w.SetStabilized(3);
  EXPECT_EQ(w.Initial(), 2.5);
  TCrossWaterLevel v;
  v.SetStabilized(1);
  EXPECT_EQ(v.Initial(), 1);
}

TEST_F(CrossHoleTest, SoilBarFileGivesLayersOfItsMethod)
{
  // The first field is the depth of the top, the second the thickness: with Z = 10 the row 2.5;1.5
  // gives 10 - 2.5 = 7.5 and 7.5 - 1.5 = 6. An unreadable thickness or soil code counts as 0. A
  // soil of -1 means that the code is not compared.
  struct Case {
    const char *line;
    double top, bottom;
    int soil;
  } cases[] = {
      {"2.5;1.5;x;51;Clay", 7.5, 6.0, 51},
      {"2.5;;x;31;Sand", 7.5, 7.5, -1}, // the empty field takes the next one with it
      {"1;abc;x;zz;?", 9, 9, 0},
  };
  for (const Case &c : cases) {
    const QString file = write(QStringLiteral("hole.b03"),
                               QByteArray("[TEST]\r\nFile version=SONDREL-001\r\nX=1\r\nY=2\r\nZ=10\r\n"
                                          "Method=Robertson\r\nTestNo=CPT 1\r\n\r\n[DATA]\r\n") +
                                   c.line + "\r\n");
    TCPTCross_HoleFile hole;
    ASSERT_EQ(hole.LoadFile(file, nullptr), 0) << c.line;
    EXPECT_EQ(hole.SelectedMethod, 3);
    EXPECT_EQ(hole.Name, "CPT 1");
    EXPECT_EQ(hole.Description, "Interpretation Method: Robertson");
    ASSERT_NE(hole.Layers(), nullptr);
    ASSERT_EQ(hole.Layers()->Count(), 1) << c.line;
    const TCPTCross_TopBottomObject *layer = hole.Layers()->Get(0);
    EXPECT_DOUBLE_EQ(layer->Top, c.top) << c.line;
    EXPECT_DOUBLE_EQ(layer->Bottom, c.bottom) << c.line;
    if (c.soil >= 0) {
      EXPECT_EQ(layer->ObjectTypeID, c.soil) << c.line;
    }
    // Holds for the unreadable code as well, so a loaded layer has a type object in each of these
    // cases.
    EXPECT_NE(layer->ObjectType, nullptr);
  }
}

TEST_F(CrossHoleTest, SoilBarFileOfTheLandedWriterDecodesUtf16)
{
  TSoilBar bar;
  bar.MethodID = 2;
  bar.rZ = 4;
  TClassificationLayer *layer = bar.AppendLayer(1);
  layer->Top = 1;
  layer->Thickness = 2;
  layer->KodGruntu = 51;
  layer->Opis = QStringLiteral("I\u0142");
  // Writes with the application's own writer and reads back, so both sides must agree on how
  // letters outside ASCII are stored.
  ASSERT_TRUE(
      SaveSoilBarClassicFile(bar, path(QStringLiteral("w.b02")), false, QStringLiteral("P\u00F3\u0142")));
  TCPTCross_HoleFile hole;
  ASSERT_EQ(hole.LoadFile(path(QStringLiteral("w.b02")), nullptr), 0);
  EXPECT_EQ(hole.Name, QStringLiteral("P\u00F3\u0142"));
  ASSERT_EQ(hole.Layers()->Count(), 1);
  // DisplayNames keeps the plain text; the CAD escapes appear only in Name().
  EXPECT_EQ(hole.Layers()->Get(0)->DisplayNames, QStringList{QStringLiteral("I\u0142")});
  // Z 4 less depth 1 less thickness 2 gives 1.
  EXPECT_DOUBLE_EQ(hole.Layers()->Get(0)->Bottom, 1);
}

TEST_F(CrossHoleTest, SoilBarFileResults)
{
  TCPTCross_HoleFile hole;
  // A missing file gives -1, an extension that is not accepted 1, and a refused version -2.
  EXPECT_EQ(hole.LoadFile(path(QStringLiteral("none.b01")), nullptr), -1);
  EXPECT_EQ(hole.LoadFile(write(QStringLiteral("x.b11"), "[TEST]\r\n"), nullptr), 1);
  EXPECT_EQ(hole.LoadFile(write(QStringLiteral("x.txt"), "[TEST]\r\n"), nullptr), 1);
  const QString old =
      write(QStringLiteral("v.b01"), "[TEST]\r\nFile version=SONDREL-002\r\n[DATA]\r\n1;1;x;1;a\r\n");
  EXPECT_EQ(hole.LoadFile(old, nullptr), -2);
  EXPECT_EQ(hole.Layers()->Count(), 0); // no data once the version is refused

  ui::ScriptedInteraction answers;
  ui::setCurrent(&answers);
  TCPTCross_HoleFile reported(old, nullptr);
  // The scripted object lives on the stack, so it is taken out again before the assertions, which
  // may leave the test early.
  ui::setCurrent(nullptr);
  ASSERT_EQ(answers.shown.size(), 1u);
  EXPECT_EQ(answers.shown[0].text, QStringLiteral("Error loading file \"%1\". Error number: -2").arg(old));
}

TEST_F(CrossHoleTest, CurveItemNamesAreNumberedAndCleaned)
{
  // The archive is passed in because the item name also depends on the names already taken there.
  auto archive = TPelorCompression::CreateArchive(wat7z);
  TCPTCross_HoleFile a;
  a.Name = QStringLiteral("B1");
  EXPECT_EQ(a.CurveItemName(archive.get()), "Data\\B1.data");
  a.HoleNameIndex = 2;
  // An index of 0 adds no number; 2 adds " (2)".
  EXPECT_EQ(a.CurveItemName(archive.get()), "Data\\B1 (2).data");
  a.Name = QStringLiteral("A/B");
  a.HoleNameIndex = 0;
  EXPECT_EQ(a.CurveItemName(archive.get()), "Data\\A_B.data");
  archive->AddStream(QStringLiteral("Data\\A_B.data"), "x");
  archive->AddStream(QStringLiteral("Data\\A_B-1.data"), "x");
  // The plain name and the one with -1 are taken, so counting goes on to the first free one, -2.
  EXPECT_EQ(a.CurveItemName(archive.get()), "Data\\A_B-2.data");
}

TEST_F(CrossHoleTest, HoleXmlReadsWaterLevelsByTheirRules)
{
  xml::Document doc;
  ASSERT_TRUE(
      doc.loadFromData("<Hole Type=\"File\" Name=\"H\" SelectedMethodID=\"1\"><Position X=\"1\" Z=\"5\"/>"
                       "<WaterLevels><WaterLevel Initial=\"1\"/><WaterLevel Level=\"0\" Initial=\"2\"/>"
                       "<WaterLevel Level=\"1\" Stabilized=\"3\"/></WaterLevels></Hole>"));
  TCPTCross_HoleFile hole;
  hole.LoadFromXML(doc.root(), nullptr);
  EXPECT_EQ(hole.X, 1);
  EXPECT_TRUE(std::isnan(hole.Y));
  // The first WaterLevel has no Level and is skipped, so three elements give two entries.
  ASSERT_EQ(hole.WaterLevels.Count(), 2);
  EXPECT_EQ(hole.WaterLevels.Items[0]->Stabilized(), 2);
  EXPECT_EQ(hole.WaterLevels.Items[1]->Initial(), 3);
  EXPECT_EQ(hole.WaterLevels.GetTopMostWater(), hole.WaterLevels.Items[0].get());
}

// A document whose first "Layers" element belongs to another method than the selected one: each
// list keeps its own layers.
TEST_F(CrossHoleTest, SelectedListIsNotReplacedByAnotherMethodsLayers)
{
  TCPTCross_HoleFile hole;
  hole.Name = QStringLiteral("H");
  hole.Z = 10;
  hole.SelectedMethod = 2;
  // Adds a layer one unit thick to the list of the given method, creating that list on first use.
  auto add = [&](int method, double top) {
    auto *l = hole.AddLayers(method)->Add(std::make_unique<TCPTCross_Layer>(&hole));
    l->Top = top;
    l->Bottom = top - 1;
    l->SetTypeID(51, CrossSoilTypesFile);
  };
  add(1, 9);
  add(1, 8);
  add(2, 5);
  xml::Element e(QStringLiteral("Hole"));
  hole.SaveToXML(&e, nullptr);

  TCPTCross_HoleFile back;
  back.LoadFromXML(&e, nullptr);
  ASSERT_EQ(back.SelectedMethod, 2);
  ASSERT_NE(back.Layers(), nullptr);
  ASSERT_EQ(back.Layers()->Count(), 1);
  EXPECT_EQ(back.Layers()->Get(0)->Top, 5);
  // The list gets its Z from the hole, not only its layers from the document.
  EXPECT_EQ(back.Layers()->Z, 10);
  ASSERT_NE(back.LayersByMethod.GetByMethodID(1), nullptr);
  EXPECT_EQ(back.LayersByMethod.GetByMethodID(1)->Count(), 2);
  EXPECT_EQ(back.Layers()->Get(0)->ObjectTypeID, 51);
}

TEST_F(CrossHoleTest, HolesListFindsAndBoundsItsHoles)
{
  TCPTCross_Holes holes;
  // The list takes ownership and returns a base pointer; the cast holds because the object was
  // made as this type in the same call.
  auto *a = static_cast<TCPTCross_HoleFile *>(holes.Add(std::make_unique<TCPTCross_HoleFile>()));
  a->FileName = QStringLiteral("/d/CPT1.b01");
  a->X = 3;
  auto *db = static_cast<TCPTCross_HoleDB *>(holes.Add(std::make_unique<TCPTCross_HoleDB>()));
  db->DBID = 7;
  db->X = -1;
  // File names are matched without regard to case.
  EXPECT_EQ(holes.GetCPTHoleByFileName(QStringLiteral("/D/cpt1.B01")), a);
  EXPECT_EQ(holes.GetDBHoleByID(7), db);
  EXPECT_EQ(holes.GetDBHoleByID(8), nullptr);
  double minX, minY, maxX, maxY;
  // The result is the number of holes that were counted. Neither hole sets Y, so only the X bounds
  // are compared.
  EXPECT_EQ(holes.GetMinMax(minX, minY, maxX, maxY), 2);
  EXPECT_EQ(minX, -1);
  EXPECT_EQ(maxX, 3);
}
