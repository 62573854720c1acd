/*
 * These tests check that a plan drawing survives being stored in a document and opened again. The
 * fixture's save() turns the live plan into a cross-section, two XML elements and an archive;
 * open() reads those into separate holes, a separate section and a second drawing, so it can only
 * follow save(). Most comparisons are between plan and reopened, which share no entity handles.
 * Further tests cover a drawing too large to embed, map paths that cannot be read as a drawing,
 * and handwritten XML that has to give particular result codes.
 */
#include "PlanView.h"

#include "PelorCompression.h"
#include "PlanWorld.h"
#include "XmlDom.h"
#include "XmlUtils.h"

#include <QRandomGenerator>
#include <sys/stat.h>

namespace
{
// A plan saved into a document (its cross-section, the plan's element and the archive) and opened
// again into a new drawing over the document's holes.
class PlanDocumentTest : public PlanWorld
{
protected:
  // The reopened plan goes before the drawing that its handles refer to. dwg2 is 0 when open()
  // never ran or when a test has already deleted the drawing.
  void TearDown() override
  {
    reopened.reset();
    if (dwg2)
      CadDelete(dwg2);
    PlanWorld::TearDown();
  }

  // The section is generated from the plan and saved first, then passed to the plan's own save.
  // Both write into the same archive, so Compress has to come after them. A repeated call starts
  // with a new archive and new elements.
  void save()
  {
    plan->GenerateCross(cross);
    writer = TPelorCompression::CreateArchive(wat7z);
    crossNode = std::make_unique<xml::Element>(QStringLiteral("Cross-Section"));
    cross->SaveToXML(crossNode.get(), writer.get());
    planNode = std::make_unique<xml::Element>(QStringLiteral("Entities"));
    plan->OnMessage = [this](const QString &text) { messages.push_back(text); };
    plan->SaveToXML(*cross, planNode.get(), writer.get(), dataSize);
    writer->Compress(1);
  }
  // The section is loaded before the plan because the plan's loader takes it and its holes as
  // input. The result is the plan loader's code, 0 for success. The handle in dwg2 is overwritten,
  // so before a second call the caller has to reset reopened and delete the old drawing.
  int open()
  {
    reader = TPelorCompression::CreateDecompression(writer->CompressedStream(), wat7z);
    docHoles = std::make_unique<TCPTCross_Holes>();
    docCross = std::make_unique<TCPTCross_Cross>();
    docCross->LoadFromXML(crossNode.get(), reader.get(), *docHoles);
    dwg2 = CadCreate();
    reopened = std::make_unique<TEntities_CrossLine>();
    reopened->hDwg = dwg2;
    reopened->OnMessage = [this](const QString &text) { messages.push_back(text); };
    return reopened->LoadFromXML(*docCross, planNode.get(), reader.get(), *docHoles);
  }
  static std::vector<std::pair<double, double>> vertices(int hLine)
  {
    std::vector<std::pair<double, double>> v;
    for (int i = 0; i < CadPlineGetNumVers(hLine); ++i) {
      double x, y, z;
      CadPlineGetVer(hLine, i, &x, &y, &z);
      v.emplace_back(x, y);
    }
    return v;
  }
  static std::vector<QString> names(const TEntities_CrossLine &p)
  {
    std::vector<QString> n;
    for (const auto &m : p.Holes)
      n.push_back(m->Hole->Name);
    return n;
  }
  static std::vector<QString> brokenNames(const TEntities_CrossLine &p)
  {
    std::vector<QString> n;
    for (const auto *m : p.BrokenLineHoles)
      n.push_back(m->Hole->Name);
    return n;
  }
  // The last number of each hole is its road coordinate: 0.2, 0.1 and 0.3 give the road order B,
  // A, C, which differs from the order of adding. The user text "dry" sits below C, the third
  // marker.
  void threeHoles()
  {
    addHole(QStringLiteral("A"), 0, 0, 1, 0.2);
    addHole(QStringLiteral("B"), 10, 0, 2, 0.1);
    addHole(QStringLiteral("C"), 10, 10, 3, 0.3);
    plan->Settings.HoleEntities[posLeft].Info = 1;
    plan->Initialize(holes);
    plan->Settings.HoleEntities[posLeft].Info = 1;
    plan->ImplementStandardHoleEntities();
    marker(2)->AddEntityUser(posBottom, QStringLiteral("dry"), true);
  }
  // Joins consecutive points, so n points give n - 1 segments. Writing i + 1 < size rather than i
  // < size - 1 keeps an empty list from wrapping around in unsigned arithmetic.
  void drawLine(std::initializer_list<TCrossPoint> points)
  {
    plan->Segments.Segments.clear();
    const std::vector<TCrossPoint> p(points);
    for (std::size_t i = 0; i + 1 < p.size(); ++i)
      plan->Segments.Segments.push_back({p[i], p[i + 1]});
    plan->DrawCrossLine();
  }
  // The names are compared first and fatally, because the loops below pair the markers by index.
  // Handles belong to different drawings, so only their presence, type and text are compared,
  // never their values.
  void expectSameMarkers()
  {
    ASSERT_EQ(names(*reopened), names(*plan));
    for (std::size_t i = 0; i < plan->Holes.size(); ++i) {
      const TEntities_CrossLineHole &a = *plan->Holes[i], &b = *reopened->Holes[i];
      ASSERT_EQ(b.SelectionLinesCount(), a.SelectionLinesCount()) << i;
      for (int k = 0; k < a.SelectionLinesCount(); ++k) {
        EXPECT_EQ(b.SelectionLines[std::size_t(k)].CrossMode, a.SelectionLines[std::size_t(k)].CrossMode);
        EXPECT_DOUBLE_EQ(b.SelectionLines[std::size_t(k)].Position,
                         a.SelectionLines[std::size_t(k)].Position);
        // Type 0 is what a handle without a live entity reports, so this shows that the mark is
        // really drawn in the second drawing.
        EXPECT_NE(CadEntityGetType(b.SelectionLines[std::size_t(k)].Entity), 0);
      }
      for (int p = 0; p < 4; ++p) {
        EXPECT_EQ(b.Entities[p].Info, a.Entities[p].Info) << i << p;
        EXPECT_EQ(b.Entities[p].Handle != 0, a.Entities[p].Handle != 0) << i << p;
        if (b.Entities[p].Handle)
          EXPECT_EQ(CadTextGetText(b.Entities[p].Handle), CadTextGetText(a.Entities[p].Handle));
      }
      EXPECT_EQ(CadEntityGetType(b.hHole), 6);
    }
    EXPECT_EQ(brokenNames(*reopened), brokenNames(*plan));
    EXPECT_EQ(vertices(reopened->hCrossLine), vertices(plan->hCrossLine));
  }

  std::unique_ptr<TCPTCross_Cross> cross;
  std::unique_ptr<TPelorCompression> writer, reader;
  std::unique_ptr<xml::Element> crossNode, planNode;
  std::unique_ptr<TCPTCross_Holes> docHoles;
  std::unique_ptr<TCPTCross_Cross> docCross;
  std::unique_ptr<TEntities_CrossLine> reopened;
  std::vector<QString> messages;
  qsizetype dataSize = 0;
  int dwg2 = 0;
};
} // namespace

TEST_F(PlanDocumentTest, HoleByHolePlanComesBack)
{
  threeHoles();
  plan->SetCrossStyle(1);
  // The picks run A, C, B, unlike the marker order A, B, C, so a loader that lost the order would
  // be noticed.
  for (int i : {0, 2, 1})
    plan->ChangeBrokenLineHole(1, marker(i));
  save();
  EXPECT_NE(FindChildElem(planNode.get(), u"InternalFile"), nullptr);
  EXPECT_TRUE(messages.empty());
  EXPECT_GT(dataSize, 0);
  EXPECT_EQ(open(), 0);
  expectSameMarkers();
  EXPECT_EQ(brokenNames(*reopened), (std::vector<QString>{"A", "C", "B"}));
}

TEST_F(PlanDocumentTest, ProjectedPlanWithEverySelectionModeComesBack)
{
  threeHoles();
  plan->SetCrossStyle(3);
  drawLine({{-5, 5}, {15, 5}});
  TCrossPoint p;
  double position;
  // Each marker gets a mark of another kind: mode -1 with the perpendicular point, -2 with the
  // nearest point and 0 with a crossing on segment 0. For A at (0, 0) and the line y = 5 the
  // perpendicular foot is (0, 5).
  ASSERT_TRUE(plan->Segments.GetPerpPoint(*marker(0)->Hole, p, position));
  marker(0)->AddSelection(-1, position, p);
  ASSERT_TRUE(plan->Segments.GetNearestPoint(*marker(1)->Hole, p, position));
  marker(1)->AddSelection(-2, position, p);
  ASSERT_TRUE(plan->Segments.GetCrossPoint(0, *marker(2)->Hole, {0, 0}, p, position));
  marker(2)->AddSelection(0, position, p);
  save();
  const xml::Element *points = FindChildElem(FindChildElem(planNode.get(), u"CrossLine"), u"Points");
  ASSERT_NE(points, nullptr);
  // Two points are stored with Count 1, so Count must not be read as the number of points.
  EXPECT_EQ(points->attribute(u"Count"), "1");
  EXPECT_EQ(open(), 0);
  expectSameMarkers();
}

TEST_F(PlanDocumentTest, RoadPlanComesBackInRoadOrder)
{
  threeHoles();
  plan->SetCrossStyle(4);
  // The holes are picked as A, B, C, but style 4 orders them by road coordinate: 0.1, 0.2, 0.3,
  // which is B, A, C.
  for (int i = 0; i < 3; ++i)
    plan->ChangeBrokenLineHole(1, marker(i));
  save();
  EXPECT_EQ(open(), 0);
  expectSameMarkers();
  EXPECT_EQ(brokenNames(*reopened), (std::vector<QString>{"B", "A", "C"}));
}

TEST_F(PlanDocumentTest, MarkersOfHolesOffTheSectionAreKept)
{
  threeHoles();
  plan->SetCrossStyle(1);
  plan->ChangeBrokenLineHole(1, marker(0));
  plan->ChangeBrokenLineHole(1, marker(2));
  save();
  EXPECT_EQ(open(), 0);
  // B is not part of the broken line, yet it is among the document's holes with its coordinates
  // and keeps its place between A and C.
  EXPECT_EQ(docHoles->Count(), 3);
  EXPECT_EQ(names(*reopened), (std::vector<QString>{"A", "B", "C"}));
  EXPECT_DOUBLE_EQ(reopened->Holes[1]->Hole->Y, 0);
  EXPECT_DOUBLE_EQ(reopened->Holes[1]->Hole->X, 10);
  EXPECT_EQ(brokenNames(*reopened), (std::vector<QString>{"A", "C"}));
}

TEST_F(PlanDocumentTest, ALargeDrawingIsLeftOutAndRebuiltOverTheMapFile)
{
  // The map: a drawing file with one circle.
  const QString mapFile = path(QStringLiteral("map.vec"));
  {
    // The map is built in a drawing of its own and deleted after saving, so the circle can later
    // come only from the file.
    const int map = CadCreate();
    CadAddCircle(map, 500, 500, 0, 7);
    ASSERT_NE(CadFileSaveAs(map, 0, mapFile), 0);
    CadDelete(map);
  }
  threeHoles();
  plan->Settings.MapFile = mapFile;
  plan->Settings.MapVisible = true;
  plan->SetCrossStyle(3);
  drawLine({{-5, 5}, {15, 5}, {15, 20}});
  // Text that does not pack, so that the drawing is large as the engine saves it.
  QRandomGenerator random(7);
  // 120 texts of 60000 characters make 7.2 million characters. With 75 equally likely values each
  // carries about 6.2 bits, so even ideal packing needs roughly 5.6 million bytes. The fixed seed
  // makes every run produce the same text.
  for (int i = 0; i < 120; ++i) {
    QString filler(60000, QChar(u'x'));
    for (QChar &c : filler)
      c = QChar(u'0' + char16_t(random.bounded(75)));
    CadAddText(dwg, filler, 0, 0, 0);
  }
  save();
  // The size is reported even though the drawing is then left out of the document.
  EXPECT_GT(dataSize, PlanEmbeddedDrawingLimit);
  EXPECT_EQ(FindChildElem(planNode.get(), u"InternalFile"), nullptr);
  EXPECT_EQ(reader, nullptr);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages[0].contains(QStringLiteral("rebuilt from the map file ") + mapFile))
      << messages[0].toStdString();
  messages.clear();
  EXPECT_EQ(open(), 0);
  ASSERT_EQ(messages.size(), 1u);
  // The map is there again, the section line is rebuilt from its points, the markers redrawn.
  bool circle = false;
  // Walks the model block until the handle is 0, looking for type 4, the type of the circle put
  // into the map.
  for (int h = CadBlockGetFirstEntity(CadGetBlockModel(dwg2)); h;
       h = CadBlockGetNextEntity(CadGetBlockModel(dwg2), h))
    circle = circle || CadEntityGetType(h) == 4;
  EXPECT_TRUE(circle);
  EXPECT_EQ(vertices(reopened->hCrossLine), vertices(plan->hCrossLine));
  EXPECT_EQ(reopened->Holes.size(), 3u);
  EXPECT_EQ(CadTextGetText(reopened->Holes[2]->Entities[posBottom].Handle), "dry");

  // Without a map file the message says what comes back.
  plan->Settings.MapFile.clear();
  // Emptied so that the count below covers only the second save, which meets the same oversized
  // drawing.
  messages.clear();
  save();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages[0].endsWith(
      QStringLiteral("; on opening only the holes and the section line are drawn again.")));
}

TEST_F(PlanDocumentTest, AMapFileThatIsNoPlainFileIsIgnored)
{
  threeHoles();
  plan->SetCrossStyle(3);
  drawLine({{-5, 5}, {15, 5}});
  const QString fifo = path(QStringLiteral("pipe.vec"));
  ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
  // Opening a pipe for reading blocks until a writer appears, and /dev/zero never ends, so the
  // loader has to turn such paths down before reading. A directory and a missing file are the
  // milder variants.
  for (const QString &name :
       {fifo, QStringLiteral("/dev/zero"), dir.path(), path(QStringLiteral("missing.vec"))}) {
    plan->Settings.MapFile = name;
    plan->Settings.MapVisible = true;
    save();
    // Without the embedded drawing the loader has to take the rebuilding path, which is where the
    // map file matters. The result must still be 0 with all three markers.
    planNode->removeChild(FindChildElem(planNode.get(), u"InternalFile"));
    EXPECT_EQ(open(), 0) << name.toStdString();
    EXPECT_EQ(reopened->Holes.size(), 3u);
    // open() overwrites dwg2, so each round frees its drawing here. Setting it to 0 keeps TearDown
    // from deleting the last one twice.
    reopened.reset();
    CadDelete(dwg2);
    dwg2 = 0;
  }
}

TEST_F(PlanDocumentTest, DamagedPlansGiveTheirCodes)
{
  addHole(QStringLiteral("A"), 0, 0, 1);
  addHole(QStringLiteral("B"), 10, 0, 2);
  // The section is put together by hand with holes A and B, so 0 and 1 are its only valid indices.
  TCPTCross_Cross section;
  for (int i = 0; i < 2; ++i) {
    TCrossHoleEntry entry;
    entry.Hole = holes.GetHole(i);
    section.Holes.push_back(std::move(entry));
  }
  // The stated Count is one more than a signed 32-bit integer can hold, while two points follow.
  // The cases using this line must get past it, so the points present count and not the attribute.
  const char *line =
      R"(<CrossLine ID="5"><Points Count="2147483648"><Point X="0" Y="0"/><Point X="10" Y="0"/></Points></CrossLine>)";
  // The markers column tells how far loading got before it stopped. With indices 1, 2, 0 the first
  // is accepted and the 2 ends the load, so one marker remains and the 0 is never reached. Index
  // -1 with no stored hole data is merely skipped, so the 0 after it still gives a marker and the
  // result is 0.
  struct Case {
    const char *what;
    TCrossStyle style;
    QString xml;
    int result;
    int markers;
  } cases[] = {
      {"no section line", 3, "<Entities><Holes/></Entities>", PlanLoadNoLine, 0},
      {"NaN points", 3,
       R"(<Entities><CrossLine><Points><Point X="nan" Y="1"/><Point X="2"/><Point X="inf" Y="3"/></Points></CrossLine><Holes/></Entities>)",
       PlanLoadNoLine, 0},
      {"a single point", 3,
       R"(<Entities><CrossLine><Points Count="1"><Point X="1" Y="1"/></Points></CrossLine><Holes/></Entities>)",
       PlanLoadNoLine, 0},
      {"no holes", 3, QStringLiteral("<Entities>%1</Entities>").arg(line), PlanLoadNoHoles, 0},
      {"index past the section", 3,
       QStringLiteral(
           R"(<Entities>%1<Holes><Hole Index="1"/><Hole Index="2"/><Hole Index="0"/></Holes></Entities>)")
           .arg(line),
       PlanLoadBadHoleIndex, 1},
      {"no index", 3, QStringLiteral("<Entities>%1<Holes><Hole/></Holes></Entities>").arg(line),
       PlanLoadBadHoleIndex, 0},
      {"largest index", 3,
       QStringLiteral(R"(<Entities>%1<Holes><Hole Index="2147483647"/></Holes></Entities>)").arg(line),
       PlanLoadBadHoleIndex, 0},
      {"off the section, nothing stored", 3,
       QStringLiteral(R"(<Entities>%1<Holes><Hole Index="-1"/><Hole Index="0"/></Holes></Entities>)")
           .arg(line),
       0, 1},
      {"no broken line", 1,
       QStringLiteral(R"(<Entities>%1<Holes><Hole Index="0"/></Holes></Entities>)").arg(line),
       PlanLoadNoBrokenLine, 1},
      {"broken line past the markers", 1,
       QStringLiteral(
           R"(<Entities>%1<Holes><Hole Index="0"/><Hole Index="1"/></Holes><BrokenLineHoles Count="2147483648"><Hole Index="1"/><Hole Index="2"/></BrokenLineHoles></Entities>)")
           .arg(line),
       PlanLoadBadBrokenLineIndex, 2},
      {"broken line", 4,
       QStringLiteral(
           R"(<Entities>%1<Holes><Hole Index="0"/><Hole Index="1"/></Holes><BrokenLineHoles Count="-3"><Hole Index="1"/><Hole Index="0"/></BrokenLineHoles></Entities>)")
           .arg(line),
       0, 2},
  };
  for (const Case &c : cases) {
    xml::Document doc;
    ASSERT_TRUE(doc.loadFromData(c.xml.toUtf8())) << c.what;
    section.CrossStyle = c.style;
    TEntities_CrossLine p;
    p.hDwg = dwg;
    // No archive is passed, which works because none of the cases contains an embedded drawing.
    EXPECT_EQ(p.LoadFromXML(section, doc.root(), nullptr, holes), c.result) << c.what;
    EXPECT_EQ(int(p.Holes.size()), c.markers) << c.what;
    CadPurge(dwg, 0);
  }
  // None of the damaged inputs may add a hole to the list they were given.
  EXPECT_EQ(holes.Count(), 2);
}
