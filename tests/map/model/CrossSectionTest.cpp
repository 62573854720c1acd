/*
 * Checks the geometry of a section line, the generation of a section from holes, and saving and
 * loading a section. A drawn polyline is turned into segments, holes are projected onto them, and
 * GenerateCross turns the hits into entries with a position along the section. Entries only point
 * to holes; a separate holes list owns them and has to outlive the section. Saving can put curve
 * values into an archive next to the XML, and loading fills a fresh holes list along with the
 * section.
 */
#include "CrossSection.h"

#include "MapModelWorld.h"
#include "PelorCompression.h"
#include "XmlDom.h"
#include "XmlUtils.h"

#include <cmath>

namespace
{
class CrossSectionTest : public MapModelWorld
{
protected:
  void TearDown() override
  {
    // The hooks and the default curve callback are global, and a test's hooks may refer to its
    // local variables. Left in place, they would be called by later tests after those variables
    // are gone.
    CrossDatabaseHooks() = TCrossDatabaseHooks();
    CrossDefaultCurveIDs = nullptr;
    MapModelWorld::TearDown();
  }
  // The fixture's list owns the hole; the returned pointer stays valid until the test ends.
  // Without a road value the coordinate is NAN.
  TCPTCross_Hole *hole(const QString &name, double x, double y, double road = NAN)
  {
    auto h = std::make_unique<TCPTCross_HoleFile>();
    h->Name = name;
    h->X = x;
    h->Y = y;
    h->RoadCoordinate = road;
    return holes.Add(std::move(h));
  }
  // Vertices are passed in drawn order and come out reversed, so the last one given is where
  // position 0 lies.
  static TCrossLineGeometry line(std::vector<TCrossPoint> drawnVertices)
  {
    TCrossLineGeometry g;
    g.ExtractSegments(drawnVertices, 1, 3);
    return g;
  }
  TCPTCross_Holes holes;
};
} // namespace

TEST_F(CrossSectionTest, SegmentsComeFromTheReversedPolylineScaledByCoef)
{
  TCrossLineGeometry g;
  EXPECT_EQ(g.ExtractSegments({{10, 0}, {5, 0}, {0, 0}}, 1, 3), 2);
  // The last drawn vertex, (0,0), becomes the start, so the segments run from 0 to 5 and from 5 to
  // 10.
  EXPECT_EQ(g.Segments[0].StartPoint.X, 0);
  EXPECT_EQ(g.Segments[0].EndPoint.X, 5);
  EXPECT_EQ(g.Segments[1].EndPoint.X, 10);
  EXPECT_EQ(g.ExtractSegments({{20, 0}, {0, 0}}, 2, 1), 1);
  // Coordinates are divided by the coefficient: 20 / 2 = 10.
  EXPECT_EQ(g.Segments[0].EndPoint.X, 10);
  EXPECT_EQ(g.ExtractSegments({{20, 0}, {0, 0}}, 1, 0), 0);
  EXPECT_EQ(g.ExtractSegments({{20, 0}}, 1, 3), 0);
  // The failed extraction above also removed the earlier segments, and a line without segments has
  // no length.
  EXPECT_TRUE(std::isnan(g.LineLength()));
}

TEST_F(CrossSectionTest, PointsOnTheLineAndTheirPositions)
{
  const TCrossLineGeometry horizontal = line({{10, 0}, {0, 0}});
  const TCrossLineGeometry vertical = line({{0, 10}, {0, 0}});
  const TCrossLineGeometry twoWays = line({{10, 0}, {5, 0}, {0, 0}});
  // Two segments equally near: from (5,0) to (5,-5) and from (5,0) to (5,5) the hole at (6,0) is
  // one unit from both feet... the earlier one wins.
  const TCrossLineGeometry tie = line({{5, 5}, {5, 0}, {5, -5}});
  // Reversed: (10,0) up to (10,10), across to (0,10), down to (0,0). The hole at (5,5) is five units
  // from a foot on each of the three sides.
  const TCrossLineGeometry threeSides = line({{0, 0}, {0, 10}, {10, 10}, {10, 0}});
  // Cross0 takes a crossing on the half-line from the hole through the second point, Cross1 only
  // between the two, Cross2 only beyond the point. From (2,-3) to (2,3) the line at y = 0 lies
  // between them, so the first two find (2,0) and the last finds nothing. These three must stay
  // consecutive and in this order, because the mode number is computed from them.
  enum Kind { Perp, Nearest, Cross0, Cross1, Cross2 };
  struct Case {
    const char *what;
    const TCrossLineGeometry *g;
    Kind kind;
    double hx, hy, qx, qy;
    bool found;
    double px, py, position;
  } cases[] = {
      {"foot on the line", &horizontal, Perp, 2, 3, 0, 0, true, 2, 0, 2},
      {"nearest is the foot", &horizontal, Nearest, 2, 3, 0, 0, true, 2, 0, 2},
      {"no foot beyond the end", &horizontal, Perp, 12, 3, 0, 0, false, 0, 0, 0},
      {"nearest is the end", &horizontal, Nearest, 12, 3, 0, 0, true, 10, 0, 10},
      {"vertical segment", &vertical, Perp, -3, 4, 0, 0, true, 0, 4, 4},
      {"between hole and point", &horizontal, Cross1, 2, -3, 2, 3, true, 2, 0, 2},
      {"half-line", &horizontal, Cross0, 2, -3, 2, 3, true, 2, 0, 2},
      {"beyond the point", &horizontal, Cross2, 2, -3, 2, 3, false, 0, 0, 0},
      {"second segment", &twoWays, Perp, 7, 1, 0, 0, true, 7, 0, 7},
      {"tie takes the earlier", &tie, Perp, 6, 0, 0, 0, true, 5, 0, 5},
      {"tie of three feet takes the first", &threeSides, Perp, 5, 5, 0, 0, true, 10, 5, 5},
      {"tie of three nearest points takes the first", &threeSides, Nearest, 5, 5, 0, 0, true, 10, 5, 5},
  };
  for (const Case &c : cases) {
    TCPTCross_HoleFile h;
    h.X = c.hx;
    h.Y = c.hy;
    // Start values that no case expects, so that a write to the position by a failed search shows
    // up.
    TCrossPoint p{-99, -99};
    double position = -99;
    bool found = false;
    switch (c.kind) {
    case Perp:
      found = c.g->GetPerpPoint(h, p, position);
      break;
    case Nearest:
      found = c.g->GetNearestPoint(h, p, position);
      break;
    default:
      found = c.g->GetCrossPoint(int(c.kind) - int(Cross0), h, {c.qx, c.qy}, p, position);
      break;
    }
    EXPECT_EQ(found, c.found) << c.what;
    if (c.found) {
      EXPECT_NEAR(p.X, c.px, 1e-12) << c.what;
      EXPECT_NEAR(p.Y, c.py, 1e-12) << c.what;
      EXPECT_NEAR(position, c.position, 1e-12) << c.what;
    } else {
      EXPECT_EQ(position, -99) << c.what; // unchanged without a candidate
    }
  }
}

TEST_F(CrossSectionTest, LengthAndAngleOfAOneSegmentLine)
{
  TCrossLineGeometry g = line({{3, 4}, {0, 0}});
  EXPECT_DOUBLE_EQ(g.LineLength(), 5);
  EXPECT_DOUBLE_EQ(g.ProjectLineAngle(), std::atan2(4, 3));
  g.SetLineLength(10);
  // The start and direction stay and the end moves: length 5 to 10 turns (3,4) into (6,8). Setting
  // the angle to 0 then keeps the length and gives (10,0).
  EXPECT_NEAR(g.Segments[0].EndPoint.X, 6, 1e-12);
  EXPECT_NEAR(g.Segments[0].EndPoint.Y, 8, 1e-12);
  g.SetProjectLineAngle(0);
  EXPECT_NEAR(g.Segments[0].EndPoint.X, 10, 1e-12);
  TCrossLineGeometry two = line({{10, 0}, {5, 0}, {0, 0}});
  // A line of more than one segment is left as it was, because one length does not say how to move
  // the inner vertices.
  two.SetLineLength(50);
  EXPECT_EQ(two.Segments[1].EndPoint.X, 10);
}

TEST_F(CrossSectionTest, GeneratedPositionsForEachStyle)
{
  TCPTCross_Hole *a = hole(QStringLiteral("A"), 0, 0, 1.2);
  TCPTCross_Hole *b = hole(QStringLiteral("B"), 3, 4, 0.8);
  TCPTCross_Hole *c = hole(QStringLiteral("C"), 3, 10);
  const TCrossLineGeometry g = line({{10, 0}, {5, 0}, {0, 0}});
  std::unique_ptr<TCPTCross_Cross> cross;
  // Style 1 adds up the distances from hole to hole: A to B is 5, B to C is 6, so C lies at 11.
  // The smallest gap, 5, is the minimal hole range.
  g.GenerateCross(cross, 1, {a, b, c}, {});
  ASSERT_EQ(cross->Holes.size(), 3u);
  EXPECT_EQ(cross->Holes[1].Position, 5);
  EXPECT_EQ(cross->Holes[2].Position, 11);
  EXPECT_TRUE(cross->ProjectLinePoints.empty());
  EXPECT_EQ(cross->MinimalHoleRange(), 5);

  // Style 4 takes the road coordinate times 1000. The holes stay in the order given, even though B
  // lies before A.
  g.GenerateCross(cross, 4, {a, b}, {});
  EXPECT_DOUBLE_EQ(cross->Holes[0].Position, 1200);
  EXPECT_DOUBLE_EQ(cross->Holes[1].Position, 800);

  a->Parameters = std::make_unique<TCPTCross_ParametersFile>(a);
  a->Parameters->Add(infos->GetInfo(0));
  TCPTCross_Data *qc = a->Parameters->Add(infos->GetInfo(1));
  // Of the default IDs 1 and 5, hole A has only curve 1, so only that one is selected. Hole B has
  // no curves and gets an empty selection, not a null one.
  CrossDefaultCurveIDs = [](const TCPTCross_Hole &) { return std::vector<std::int32_t>{1, 5}; };
  // The entries are sorted by position: B at 1, A at 4, B at 7. A hole that is hit twice gets two
  // entries.
  g.GenerateCross(cross, 3, {}, {{b, {{-1, {}, 7}, {-2, {}, 1}}}, {a, {{-1, {}, 4}}}});
  ASSERT_EQ(cross->Holes.size(), 3u);
  EXPECT_EQ(cross->Holes[0].Hole, b);
  EXPECT_EQ(cross->Holes[1].Hole, a);
  EXPECT_EQ(*cross->Holes[1].SelectedParameters, std::vector<TCPTCross_Data *>{qc});
  EXPECT_TRUE(cross->Holes[0].SelectedParameters->empty());
  EXPECT_EQ(cross->ProjectLinePoints, (std::vector<double>{0, 5, 10}));
  double lo, hi;
  cross->GetMinMaxX(lo, hi);
  // The line ends at 10, beyond the last entry at 7, and the X range covers the line as well.
  EXPECT_EQ(hi, 10);

  TCrossLineGeometry none;
  none.GenerateCross(cross, 3, {}, {});
  // Without segments the points are 0 and 1, so the project line still has an extent.
  EXPECT_EQ(cross->ProjectLinePoints, (std::vector<double>{0, 1}));
}

TEST_F(CrossSectionTest, XmlStyleReferencesAndNameNumbers)
{
  // Styles 0 and 2 have no name in the XML. They are saved without the attribute and come back as
  // 0 with a warning, so style 2 does not survive a save.
  struct Case {
    TCrossStyle style;
    const char *written; // nullptr: no attribute
    TCrossStyle read;
    int warnings;
  } cases[] = {
      {4, "Broken Line Road Coordinates", 4, 0}, {1, "Broken Line", 1, 0},          {3, "Poly Line", 3, 0},
      {0, nullptr, 0, CrossWarnNoStyle},         {2, nullptr, 0, CrossWarnNoStyle},
  };
  TCPTCross_Hole *b1 = hole(QStringLiteral("B1"), 0, 0);
  TCPTCross_Hole *b1lower = hole(QStringLiteral("b1"), 1, 0);
  TCPTCross_Hole *b1again = hole(QStringLiteral("B1"), 2, 0);
  for (const Case &c : cases) {
    TCPTCross_Cross cross;
    cross.CrossStyle = c.style;
    cross.Holes.push_back({0, b1, nullptr});
    cross.Holes.push_back({1, b1lower, nullptr});
    cross.Holes.push_back({2, b1again, nullptr});
    // The same hole again: it is written as a reference to entry 0, not as a second copy, and gets
    // no name number of its own.
    cross.Holes.push_back({3, b1, nullptr});
    xml::Element e(QStringLiteral("Cross-Section"));
    cross.SaveToXML(&e, nullptr);
    EXPECT_EQ(e.hasAttribute(u"Style"), c.written != nullptr);
    if (c.written) {
      EXPECT_EQ(e.attribute(u"Style"), QLatin1String(c.written));
    }
    EXPECT_EQ(b1->HoleNameIndex, 0);
    // Names are compared without regard to case, so B1, b1 and B1 are numbered 0, 2 and 3, where 0
    // means that no number is needed.
    EXPECT_EQ(b1lower->HoleNameIndex, 2);
    EXPECT_EQ(b1again->HoleNameIndex, 3);
    const xml::Element *fourth = e.findChild(u"Holes")->child(3);
    EXPECT_EQ(fourth->attribute(u"ReferenceHole"), "0");

    TCPTCross_Holes read;
    TCPTCross_Cross back;
    EXPECT_EQ(back.LoadFromXML(&e, nullptr, read), c.warnings);
    EXPECT_EQ(back.CrossStyle, c.read);
    ASSERT_EQ(back.Holes.size(), 4u);
    // Four entries share three holes, since the reference resolves to the hole that was already
    // read.
    EXPECT_EQ(read.Count(), 3);
    EXPECT_EQ(back.Holes[3].Hole, back.Holes[0].Hole);
    EXPECT_EQ(back.Holes[2].Position, 2);
  }
}

TEST_F(CrossSectionTest, UnreadableEntriesAreSkippedWithWarnings)
{
  // The Count is far larger than the number of holes, so it must not be used to size anything. One
  // hole has an unknown type and one points to entry 5, which is not there; each adds its warning
  // bit and is skipped. The style text and the last hole element are matched in spite of their
  // lower case.
  xml::Document doc;
  ASSERT_TRUE(doc.loadFromData(
      "<Cross-Section Style=\"poly line\"><Holes Count=\"2000000000\"><Hole Type=\"CPT_DB\" Position=\"1\"/>"
      "<Hole ReferenceHole=\"5\"/><Hole Type=\"File\" Name=\"A\" Position=\"2\"><SelectedParameters>"
      "<Data Index=\"0\"/></SelectedParameters></Hole><hole ReferenceHole=\"0\"/></Holes></Cross-Section>"));
  TCPTCross_Holes read;
  TCPTCross_Cross cross;
  EXPECT_EQ(cross.LoadFromXML(doc.root(), nullptr, read), CrossWarnUnknownHoleType | CrossWarnBadReference);
  EXPECT_EQ(cross.CrossStyle, 3);
  ASSERT_EQ(cross.Holes.size(), 2u);
  EXPECT_EQ(cross.Holes[0].Hole->Name, "A");
  // The last hole has no Position attribute, so its position is unknown, not 0.
  EXPECT_TRUE(std::isnan(cross.Holes[1].Position));
  EXPECT_TRUE(cross.Holes[0].SelectedParameters->empty()); // the hole has no curves
}

TEST_F(CrossSectionTest, DatabaseCheckComparesGuidsWhenBothHaveOne)
{
  TCPTCross_Hole *db = holes.Add(std::make_unique<TCPTCross_HoleDB>());
  db->Name = QStringLiteral("D1");
  TCPTCross_Cross cross;
  cross.CrossStyle = 1;
  cross.Holes.push_back({0, db, nullptr});
  auto &hooks = CrossDatabaseHooks();
  QString server = QStringLiteral("/home/a/geo.db"), guid = QStringLiteral("{1111}");
  // The lambdas hold references, so assigning server and guid in the loop below changes which
  // database seems to be connected.
  hooks.ServerName = [&] { return server; };
  hooks.DatabaseID = [&] { return guid; };
  xml::Element e(QStringLiteral("Cross-Section"));
  cross.SaveToXML(&e, nullptr);
  const xml::Element *settings = e.findChild(u"Brevand_DatabseSettings");
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(settings->attribute(u"DatabaseID"), "{1111}");
  ASSERT_NE(e.findChild(u"LayerNamesSettings_Global"), nullptr);

  // The file was saved with /home/a/geo.db and {1111}. When both sides have a GUID it alone
  // decides; otherwise the server names are compared.
  struct Case {
    QString server, guid;
    bool mismatch;
  } cases[] = {
      {QStringLiteral("/home/b/geo.db"), QStringLiteral("{1111}"), false}, // same database, other path
      {QStringLiteral("/home/a/geo.db"), QStringLiteral("{2222}"), true},  // same server, other database
      {QStringLiteral("/home/a/geo.db"), QString(), false},                // no GUID here: by server name
      {QStringLiteral("/home/b/geo.db"), QString(), true},
  };
  for (const Case &c : cases) {
    server = c.server;
    guid = c.guid;
    TCPTCross_Holes read;
    TCPTCross_Cross back;
    const int result = back.LoadFromXML(&e, nullptr, read);
    // A mismatch is reported as a negative result, apart from the warnings, which are positive
    // bits.
    EXPECT_EQ(result < 0, c.mismatch) << c.server.toStdString() << " " << c.guid.toStdString();
    EXPECT_EQ(back.Holes.size(), 1u); // reading goes on
  }
}

TEST_F(CrossSectionTest, ContainerRoundTripKeepsHolesCurvesAndReferences)
{
  auto *a = static_cast<TCPTCross_HoleFile *>(hole(QStringLiteral("B1"), 1, 2));
  a->Z = 12;
  a->FileName = QStringLiteral("/data/B1.b01");
  a->SelectedMethod = 1;
  a->Description = QStringLiteral("Interpretation Method: X");
  a->WaterLevels.Add(0, 1.5, 2);
  auto *layer = a->AddLayers(1)->Add(std::make_unique<TCPTCross_Layer>(a));
  layer->Top = 11;
  layer->Bottom = 9;
  layer->ID = 4;
  layer->SetTypeID(31, CrossSoilTypesFile);
  layer->SetName(QStringLiteral("Sand"));
  layer->SetName(QStringLiteral("dense"));
  layer->Comments = QStringLiteral("c");
  auto curves = std::make_unique<TCPTCross_ParametersFile>(a);
  curves->FileName = QStringLiteral("/data/B1.cpd");
  curves->Add(infos->GetInfo(0))->Data = {0.1, 0.2};
  curves->Add(infos->GetInfo(1))->Data = {5, NAN};
  a->Parameters = std::move(curves);
  // The name differs from the first hole's only in case, which forces a number into the item name
  // of its curves.
  TCPTCross_Hole *b = hole(QStringLiteral("b1"), 5, 2);
  b->Parameters = std::make_unique<TCPTCross_ParametersFile>(b);
  b->Parameters->Add(infos->GetInfo(0))->Data = {1};

  TCPTCross_Cross cross;
  cross.CrossStyle = 1;
  // Selects the second curve only, so that the selection can be told from the full list after
  // loading.
  cross.Holes.push_back(
      {0, a, std::make_unique<std::vector<TCPTCross_Data *>>(1, a->Parameters->Data[1].get())});
  cross.Holes.push_back({4, b, nullptr});
  // Hole a is entered a second time and should come back as a reference to the first entry.
  cross.Holes.push_back({9, a, nullptr});

  auto writer = TPelorCompression::CreateArchive(wat7z);
  xml::Document doc = CreateXMLDocument(QStringLiteral("Cross-Section_File"));
  // Saving the section puts the curve streams into the archive while it fills the XML.
  // Contents.xml can be added only when the tree is complete, and compression comes after the last
  // stream.
  cross.SaveToXML(doc.root()->addChild(QStringLiteral("Cross-Section")), writer.get());
  writer->AddStream(QStringLiteral("Contents.xml"), doc.saveToData());
  writer->Compress(5);

  auto reader = TPelorCompression::CreateDecompression(writer->CompressedStream(), wat7z);
  ASSERT_NE(reader->GetStream(QStringLiteral("Data\\B1.data")), nullptr);
  ASSERT_NE(reader->GetStream(QStringLiteral("Data\\b1 (2).data")), nullptr);
  xml::Document readDoc;
  ASSERT_TRUE(readDoc.loadFromData(*reader->GetStream(QStringLiteral("Contents.xml"))));
  TCPTCross_Holes read;
  TCPTCross_Cross back;
  // The reader is passed along because the curve values are in its streams, not in the XML.
  EXPECT_EQ(back.LoadFromXML(readDoc.root()->findChild(u"Cross-Section"), reader.get(), read), 0);
  ASSERT_EQ(back.Holes.size(), 3u);
  // Compares pointers: the third entry must share the hole object, not hold an equal copy.
  EXPECT_EQ(back.Holes[2].Hole, back.Holes[0].Hole);
  auto *ra = dynamic_cast<TCPTCross_HoleFile *>(back.Holes[0].Hole);
  ASSERT_NE(ra, nullptr);
  EXPECT_EQ(ra->FileName, a->FileName);
  EXPECT_EQ(ra->Description, a->Description);
  EXPECT_EQ(ra->Z, 12);
  EXPECT_EQ(ra->WaterLevels.Items[0]->Stabilized(), 2);
  ASSERT_NE(ra->Layers(), nullptr);
  const TCPTCross_TopBottomObject *rl = ra->Layers()->Get(0);
  EXPECT_EQ(rl->ID, 4);
  EXPECT_EQ(rl->ObjectTypeID, 31);
  EXPECT_EQ(rl->DisplayNames, layer->DisplayNames);
  EXPECT_EQ(rl->Comments, "c");
  EXPECT_EQ(rl->Bottom, 9);
  ASSERT_NE(ra->Parameters, nullptr);
  EXPECT_EQ(static_cast<TCPTCross_ParametersFile *>(ra->Parameters.get())->FileName, "/data/B1.cpd");
  ASSERT_EQ(ra->Parameters->Count(), 2);
  EXPECT_EQ(ra->Parameters->Data[0]->Data, (std::vector<double>{0.1, 0.2}));
  EXPECT_TRUE(std::isnan(ra->Parameters->Data[1]->Data[1]));
  ASSERT_EQ(back.Holes[0].SelectedParameters->size(), 1u);
  // The selection must point at the curves of the hole just read, not at those of the saved one.
  EXPECT_EQ((*back.Holes[0].SelectedParameters)[0], ra->Parameters->Data[1].get());
  EXPECT_EQ(back.Holes[1].Hole->Parameters->Data[0]->Data, std::vector<double>{1});
}

TEST_F(CrossSectionTest, RangesOverTheEntries)
{
  TCPTCross_Hole *a = hole(QStringLiteral("A"), 0, 0);
  TCPTCross_Hole *b = hole(QStringLiteral("B"), 5, 0);
  a->Z = 10;
  a->SelectedMethod = 1;
  auto *layer = a->AddLayers(1)->Add(std::make_unique<TCPTCross_Layer>(a));
  layer->Top = 9;
  layer->Bottom = 2;
  b->Z = 14;
  b->SelectedMethod = 1;
  // This list has a Z but no layers, so the hole can add nothing but its elevation to the range.
  b->AddLayers(1)->Z = 14;
  a->Layers()->Z = 10;
  a->Parameters = std::make_unique<TCPTCross_ParametersFile>(a);
  a->Parameters->Add(infos->GetInfo(1))->Data = {3, NAN, -1};
  b->Parameters = std::make_unique<TCPTCross_ParametersFile>(b);
  b->Parameters->Add(infos->GetInfo(1))->Data = {NAN, 8};

  TCPTCross_Cross cross;
  cross.Holes.push_back({0, a, nullptr});
  cross.Holes.push_back({5, b, nullptr});
  double lo, hi;
  cross.GetMinMaxZ(lo, hi);
  // The lowest point is the layer bottom of hole A and the highest the Z of hole B, so both
  // entries are looked at.
  EXPECT_EQ(lo, 2);
  EXPECT_EQ(hi, 14);
  cross.GetParameterMinMax(1, lo, hi);
  // The range runs over both holes and passes over gaps, even a leading one: {3, NAN, -1} and
  // {NAN, 8} give -1 to 8.
  EXPECT_EQ(lo, -1);
  EXPECT_EQ(hi, 8);
  cross.GetParameterMinMax(2, lo, hi);
  // No hole has curve 2, so there is no range; the values of the call before must not remain.
  EXPECT_TRUE(std::isnan(lo));
  EXPECT_EQ(cross.GetHoleForLayer(layer), a);
  EXPECT_EQ(cross.GetHoleIndex(b), 1);
  EXPECT_EQ(cross.GetHoleIndex(nullptr), -1);
  cross.GetMinMaxX(lo, hi);
  EXPECT_EQ(hi, 5);
  TCPTCross_Cross empty;
  empty.GetMinMaxZ(lo, hi);
  EXPECT_TRUE(std::isnan(lo) && std::isnan(hi));
  // An empty section has no elevations, hence NAN, but its minimal hole range is 0.
  EXPECT_EQ(empty.MinimalHoleRange(), 0);
}
