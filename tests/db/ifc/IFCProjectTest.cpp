/*
 * Generates complete IFC files from a project and its holes and checks numbering, properties,
 * placements and bodies for each schema. A helper sets up the shared world and project, hands the
 * holes to the file object and has it generate its lines, which the tests then search by number or
 * keyword. Other tests compare the full text with stored golden files, once from the line list and
 * once streamed to disk. Setting IFC_UPDATE_GOLDEN rewrites those files from the current output
 * before they are compared, so such a run accepts whatever was generated.
 */
#include "HoleFixture.h"
#include "IfcTestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include "TestData.h"

namespace
{

// The names of the properties a property-set line refers to, in its order.
QStringList PropertyNames(const QStringList &aLines, const QString &aPropertySet)
{
  // The reference list stands behind the second opening bracket: from "IFCPROPERTYSET('g', #11,
  // 'n', $, (#27, #28));" the sections leave "#27, #28". Each number is looked up, and the first
  // quoted text of that line is the name. A bracket in the set's own name would shift the
  // sections.
  QStringList names;
  for (const QString &ref : aPropertySet.section('(', 2).section(')', 0, 0).split(", "))
    names << IfcEntity(aLines, ref.mid(1).toInt()).section('\'', 1, 1);
  return names;
}

struct IFCProjectTest : ::testing::Test {
  FixedIfcSources sources;
  HoleWorld world;
  TDatabaseProject project{1, nullptr, nullptr, nullptr};

  // The numbering example: one header field, one hole with only its name, no layer.
  QStringList numberingExample(TIFCVersion aVersion, TIFCRepresentationGraphics aKind = ifcClosedShell)
  {
    project.ProjectName()->SetValue("Tests");
    auto hole = world.EmptyHole();
    hole->HoleName()->SetValue("B-1");
    TIFCFile file(aVersion);
    // The name is written into the file's header, so it has to stay the same for the golden file
    // to match.
    file.Header.FileName = "numbering.ifc";
    file.Project->Name = project.ProjectName()->AsString();
    file.Project->GraphicsRepresentation = aKind;
    file.Project->SetProject(project);
    file.Project->AddHole(*hole, &world.DisplayStyles);
    QStringList lines;
    file.Generate(lines);
    return lines;
  }

  // Two holes (or aHoles) of three layers over both standards, with two display styles of one colour.
  std::unique_ptr<TIFCFile> fixtureFile(TIFCVersion aVersion, TIFCRepresentationGraphics aKind,
                                        int aHoles = 2)
  {
    // This changes the shared world and project in place, and a second call in the same test would
    // add style 6 again. The tests here call it once each.
    world.DisplayStyles.AddExt(6, 255, nullptr, QString(), "also red", -1);
    // Gives this soil the new style, so that two layers of a hole use different styles with the
    // same colour.
    world.Standards.Get(0)->GetSoilByID(102)->SetDisplayStyleID(6);
    // The shortcut is what tells the second standard's property names apart, as in "Soil name
    // (EN)".
    world.Standards.Get(1)->SetStandardShortcut("EN");
    project.ProjectName()->SetValue("Fixture");
    project.Header.GetField(3)->SetValue("Łódź harbour");
    auto file = std::make_unique<TIFCFile>(aVersion);
    file->Project->Name = project.ProjectName()->AsString();
    file->Project->GraphicsRepresentation = aKind;
    file->Project->SetProject(project);
    for (int h = 0; h < aHoles; ++h) {
      // The hole lives only for this pass, while the file is generated after the loop, so AddHole
      // has to take over what it needs.
      auto hole = world.FullHole();
      hole->HoleName()->SetValue(QStringLiteral("B-%1").arg(h + 1));
      // Holes lie 10 apart in x and drop by 1 in z: B-1 at (1000, 2000, 100), B-2 at (1010, 2000,
      // 99).
      hole->X()->SetFloatValue(1000 + 10 * h);
      hole->Y()->SetFloatValue(2000);
      hole->Z()->SetFloatValue(100 - h);
      TLayer *gravel = hole->Layers.AddLayer();
      gravel->SetTop(5);
      gravel->SetFloor(7.5);
      // Only the second standard gets a soil here, so this layer also covers the case of a
      // standard without one.
      gravel->SetSoilID(1, 201);
      file->Project->AddHole(*hole, &world.DisplayStyles);
    }
    return file;
  }

  QStringList fixture(TIFCVersion aVersion, TIFCRepresentationGraphics aKind)
  {
    QStringList lines;
    fixtureFile(aVersion, aKind)->Generate(lines);
    return lines;
  }
};

} // namespace

TEST_F(IFCProjectTest, NumberingExampleMatchesTheGoldenFile)
{
  const QStringList lines = numberingExample(IFC_Version_4x3);
  // A byte comparison can hold only if global IDs and time stamps repeat from run to run.
  const QString golden = testData(u"/../db/ifc/data/numbering_4x3.ifc");
  if (qEnvironmentVariableIsSet("IFC_UPDATE_GOLDEN"))
    ASSERT_TRUE(SaveIFCLines(lines, golden, nullptr));
  QFile file(golden);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The writer also ends the last line with CR LF, which join alone does not add.
  EXPECT_EQ(QString::fromLatin1(file.readAll()), lines.join("\r\n") + "\r\n");

  // Landmarks in the numbering. The gaps show the runs between them: eight corner points from #30
  // to #37, then three lines for each of six faces from #38 to #55.
  const struct {
    int number;
    const char *keyword;
  } expected[] = {{19, "IFCPROJECT"},
                  {20, "IFCCARTESIANPOINT"},
                  {24, "IFCLOCALPLACEMENT"},
                  {25, "IFCSITE"},
                  {26, "IFCRELAGGREGATES"},
                  {27, "IFCPROPERTYSINGLEVALUE"},
                  {28, "IFCPROPERTYSET"},
                  {29, "IFCRELDEFINESBYPROPERTIES"},
                  {30, "IFCCARTESIANPOINT"},
                  {37, "IFCCARTESIANPOINT"},
                  {38, "IFCPOLYLOOP"},
                  {55, "IFCFACE"},
                  {56, "IFCCLOSEDSHELL"},
                  {57, "IFCFACETEDBREP"},
                  {58, "IFCSHAPEREPRESENTATION"},
                  {59, "IFCPRODUCTDEFINITIONSHAPE"},
                  {64, "IFCLOCALPLACEMENT"},
                  {65, "IFCBOREHOLE"},
                  {66, "IFCPROPERTYSINGLEVALUE"},
                  {68, "IFCRELDEFINESBYPROPERTIES"},
                  {69, "IFCRELCONTAINEDINSPATIALSTRUCTURE"}};
  for (const auto &e : expected)
    EXPECT_EQ(IfcKeyword(lines, e.number), QLatin1String(e.keyword)) << e.number;
  // Nothing may follow the line that ties the borehole to its site.
  EXPECT_TRUE(IfcEntity(lines, 70).isEmpty());
  EXPECT_EQ(IfcCount(lines, "IFCBUILDINGELEMENTPROXY"), 0);
  EXPECT_EQ(IfcCount(lines, "IFCBUILDINGELEMENTPROXYTYPE"), 0);
  EXPECT_TRUE(IfcEntity(lines, 25).contains("'Site'")) << "the header has no location";
  // Without layers the hole has no depth, and without coordinates it sits at the origin, so its
  // body is expected flat at height 0.
  EXPECT_EQ(RunIfcChecker(golden, {{0, 0, 0, 0}}), QString());
}

TEST_F(IFCProjectTest, NumberingExampleAsIfc4UsesProxies)
{
  const QStringList lines = numberingExample(IFC_Version_4);
  // The numbers up to the borehole's are the same as in the newer schema; only the entity at #65
  // differs.
  EXPECT_TRUE(IfcEntity(lines, 65).startsWith("IFCBUILDINGELEMENTPROXY('"));
  EXPECT_TRUE(IfcEntity(lines, 65).endsWith(", .COMPLEX.);"));
  EXPECT_TRUE(IfcEntity(lines, 69).contains(", 'Tests', $, $, $, $, 'Tests', 'Tests', .USERDEFINED.);"));
  // The proxy needs a type object at #69 and a relation to it at #70, so the link to the site
  // moves from #69 to #71.
  EXPECT_EQ(IfcKeyword(lines, 70), "IFCRELDEFINESBYTYPE");
  EXPECT_TRUE(IfcEntity(lines, 70).endsWith(", $, $, (#65), #69);"));
  EXPECT_EQ(IfcKeyword(lines, 71), "IFCRELCONTAINEDINSPATIALSTRUCTURE");
  EXPECT_TRUE(IfcEntity(lines, 71).endsWith("(#65), #25);"));
}

TEST_F(IFCProjectTest, ProjectHeaderGivesSiteNameAndProperties)
{
  TIFCFile empty(IFC_Version_4x3);
  empty.Project->SetProject(project);
  QStringList lines;
  // Generate returns the last number used. Here that is the line joining the site to the project,
  // #26 in the numbering example.
  EXPECT_EQ(empty.Generate(lines), 26) << "no holes: the file ends after the project's lines";
  EXPECT_EQ(IfcCount(lines, "IFCPROPERTYSET"), 0) << "a header without text has no property set";
  EXPECT_TRUE(IfcEntity(lines, 19).contains("'Project'")) << "IFC requires a project name";

  // One header field serves twice: as the site's name and as the first property of the header.
  project.Header.GetField(3)->SetValue("Harbour");
  TIFCFile named(IFC_Version_4x3);
  named.Project->SetProject(project);
  // The same list is passed in again and must hold only the new file's lines afterwards; the
  // search for the first 'Project header' further down depends on that.
  named.Generate(lines);
  EXPECT_TRUE(IfcEntity(lines, 25).contains("'Harbour'"));
  EXPECT_TRUE(IfcEntity(lines, 27).startsWith("IFCPROPERTYSINGLEVALUE("));
  EXPECT_TRUE(IfcEntity(lines, 27).endsWith("IFCLABEL('Harbour'), $);"));

  // Header fields of one caption: the later ones are told apart by their field IDs.
  project.Header.GetField(13)->SetDisplayName("Project engineer");
  // Field 14 gets no new caption here, yet the expected names show that it already bears the same
  // one.
  project.Header.GetField(15)->SetDisplayName("Project engineer");
  project.Header.GetField(13)->SetValue("Nowak");
  project.Header.GetField(14)->SetValue("Kowalski");
  project.Header.GetField(15)->SetValue("Wiśniewski");
  TIFCFile twins(IFC_Version_4x3);
  twins.Project->SetProject(project);
  twins.Generate(lines);
  // The location set earlier comes first. Of the three equal captions the first stays bare, and
  // fields 14 and 15 have their number added.
  EXPECT_EQ(PropertyNames(lines, lines.filter("'Project header'").first()),
            (QStringList{"Project location name", "Project engineer", "Project engineer (14)",
                         "Project engineer (15)"}));
  // Checks that the changed name still belongs to the right field's value, not just that the names
  // differ.
  EXPECT_FALSE(
      lines.filter("IFCPROPERTYSINGLEVALUE('Project engineer (14)', $, IFCLABEL('Kowalski')").isEmpty());
}

TEST_F(IFCProjectTest, StrataCarrySoilsOfBothStandardsUnderUniqueNames)
{
  const QStringList lines = fixture(IFC_Version_4x3, ifcClosedShell);
  EXPECT_EQ(IfcCount(lines, "IFCBOREHOLE"), 2);
  // Two holes with three layers each.
  EXPECT_EQ(IfcCount(lines, "IFCGEOTECHNICALSTRATUM"), 6);
  EXPECT_EQ(IfcCount(lines, "IFCSURFACESTYLE"), 1) << "display styles 5 and 6 share a colour";
  EXPECT_TRUE(lines.filter("IFCSURFACESTYLE(").first().contains("'5, 6'"));
  // Two styled layers in each of two holes make 4.
  EXPECT_EQ(IfcCount(lines, "IFCSTYLEDITEM"), 4) << "sand and clay styled; gravel has no style";
  // A missing text has to be written as a bare $, since IFC does not allow an unset value inside a
  // typed one.
  EXPECT_FALSE(lines.join("\n").contains("IFCLABEL($)"));
  // Each property set holds unique names; the second standard's soil names carry its shortcut.
  for (const QString &line : lines.filter("= IFCPROPERTYSET(")) {
    const QStringList names = PropertyNames(lines, line);
    // A set drops duplicates, so equal sizes mean that no name occurs twice.
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), names.size()) << line.toStdString();
  }
  // Every stratum: four soil properties per standard, then the layer's own properties.
  const QStringList soilProperties{"Soil name",          "Soil full name",  "Soil shortcut",
                                   "Soil symbol",        "Soil name (EN)",  "Soil full name (EN)",
                                   "Soil shortcut (EN)", "Soil symbol (EN)"};
  const QStringList strata = lines.filter("'Layer properties', 'Layer properties'");
  ASSERT_EQ(strata.size(), 6);
  for (const QString &line : strata) {
    const QStringList names = PropertyNames(lines, line);
    ASSERT_GT(names.size(), 8) << line.toStdString();
    // All eight names are expected even for the gravel layer, which was given a soil in one
    // standard only.
    EXPECT_EQ(names.mid(0, 8), soilProperties);
    // No further name may start with "Soil ", so the layer's own properties cannot be mistaken for
    // those of a soil.
    EXPECT_EQ(names.mid(8).filter(QRegularExpression("^Soil ")), QStringList()) << line.toStdString();
    EXPECT_TRUE(names.mid(8).contains("Top [m]")) << line.toStdString();
  }
  // The first stratum of B-1: the sand layer named by its first soil.
  EXPECT_FALSE(lines.filter(QRegularExpression("IFCGEOTECHNICALSTRATUM\\('[^']+', #11, 'Sand', ")).isEmpty());
}

TEST_F(IFCProjectTest, BodiesAreLocalToTheBoreholePlacedAtItsPosition)
{
  const QStringList lines = fixture(IFC_Version_4x3, ifcClosedShell);
  EXPECT_FALSE(
      lines.filter(QRegularExpression("IFCCARTESIANPOINT\\(\\(1000\\., 2000\\., 100\\.\\)\\);")).isEmpty());
  // The second hole has its own placement, 10 further in x and 1 lower. Were the bodies written in
  // world coordinates, the corners checked below would read 1000.25 instead of 0.25.
  EXPECT_FALSE(
      lines.filter(QRegularExpression("IFCCARTESIANPOINT\\(\\(1010\\., 2000\\., 99\\.\\)\\);")).isEmpty());
  // The hole's box runs from minus its end depth to 0; the clay layer from -5 to -2.
  EXPECT_FALSE(
      lines.filter(QRegularExpression("IFCCARTESIANPOINT\\(\\(0\\.25, -0\\.25, -7\\.5\\)\\);")).isEmpty());
  EXPECT_FALSE(
      lines.filter(QRegularExpression("IFCCARTESIANPOINT\\(\\(-0\\.25, -0\\.25, -2\\.\\)\\);")).isEmpty());
}

TEST_F(IFCProjectTest, ExtrudedKindLeavesOutZeroDepthBodies)
{
  project.ProjectName()->SetValue("Tests");
  auto hole = world.EmptyHole();
  hole->HoleName()->SetValue("B-1");
  TIFCFile file(IFC_Version_4x3);
  file.Project->GraphicsRepresentation = ifcExtrudedArea;
  file.Project->AddHole(*hole, &world.DisplayStyles);
  QStringList lines;
  file.Generate(lines);
  // An empty hole has depth 0, and IFC requires an extrusion's depth to be positive, so no body is
  // written at all.
  EXPECT_EQ(IfcCount(lines, "IFCEXTRUDEDAREASOLID"), 0);
  const QString borehole = lines.filter("IFCBOREHOLE(").first();
  // The last two arguments are the representation and the tag; both are unset once the body is
  // left out.
  EXPECT_TRUE(borehole.endsWith(", $, $);")) << borehole.toStdString();
  EXPECT_TRUE(file.Project->Items.Items.front()->Name == "B-1");
  // No X, Y or Z was set on this hole, which the borehole object records.
  EXPECT_TRUE(static_cast<TIFCBorehole &>(*file.Project->Items.Items.front()).MissingPosition);

  // The depth is the last argument, so a body without depth would end in 0. The filtered list is a
  // copy of its own and outlives the temporary list it came from.
  for (const QString &line : fixture(IFC_Version_4, ifcExtrudedArea).filter("IFCEXTRUDEDAREASOLID("))
    EXPECT_FALSE(line.endsWith(", 0.);")) << line.toStdString();
}

TEST_F(IFCProjectTest, StrataOfIfc4AreTypedAsLayers)
{
  const QStringList lines = fixture(IFC_Version_2x3, ifcSweptDiskSolid);
  // Two holes and six layers are all written as proxies, since this schema has no borehole or
  // stratum entity.
  EXPECT_EQ(IfcCount(lines, "IFCBUILDINGELEMENTPROXY"), 8);
  // The layers of the two holes are spread over two types, while both holes share the single type
  // 'Tests' below.
  EXPECT_EQ(lines.filter("'Layers', 'Layers', .USERDEFINED.").size(), 2);
  EXPECT_EQ(lines.filter("'Tests', 'Tests', .USERDEFINED.").size(), 1);
  // One shared surface style needs just one assignment.
  EXPECT_EQ(IfcCount(lines, "IFCPRESENTATIONSTYLEASSIGNMENT"), 1);
  EXPECT_EQ(IfcCount(lines, "IFCSWEPTDISKSOLID"), 8);
  EXPECT_EQ(IfcCount(lines, "IFCGEOTECHNICALSTRATUM"), 0);
}

// Far larger than one chunk of the writer: lines that straddle a chunk's end come out whole.
TEST_F(IFCProjectTest, StreamedLargeExportEqualsItsLines)
{
  // Forty holes make the text long enough for the size check below.
  auto ifc = fixtureFile(IFC_Version_2x3, ifcClosedShell, 40);
  QStringList lines;
  const int last = ifc->Generate(lines);
  QTemporaryDir dir;
  const QString path = dir.filePath("large.ifc");
  int streamedLast = 0;
  // The same file object is generated a second time, so Generate must give the same numbers and
  // text when repeated. The callback keeps the last number and reports failure when it is 0.
  ASSERT_TRUE(SaveIFCText(
      path, [&](TIFCLines aLines) { return (streamedLast = ifc->Generate(aLines)) != 0; }, nullptr));
  EXPECT_EQ(streamedLast, last);
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  // 4 << 16 is 262144 bytes; a shorter file might not show lines cut at a chunk's end.
  ASSERT_GT(bytes.size(), 4 << 16);
  // Compared inside EXPECT_TRUE, so a mismatch does not print both large texts.
  EXPECT_TRUE(bytes == (lines.join("\r\n") + "\r\n").toLatin1());
}

namespace
{

// The base fixture is already a gtest Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
struct IFCGoldenTest : IFCProjectTest,
                       ::testing::WithParamInterface<std::tuple<TIFCVersion, TIFCRepresentationGraphics>> {
};

const char *versionName(TIFCVersion aVersion)
{
  // Any version other than the first two falls through to "2x3".
  return aVersion == IFC_Version_4x3 ? "4x3" : aVersion == IFC_Version_4 ? "4" : "2x3";
}

QString goldenFixture(TIFCVersion aVersion, TIFCRepresentationGraphics aKind)
{
  // The body kind enters the file name as its enum value, so changing the order of that enum would
  // pair the tests with the wrong files.
  return testData(u"/../db/ifc/data/fixture_%1_%2.ifc")
      .arg(QLatin1String(versionName(aVersion)))
      .arg(int(aKind));
}

} // namespace

// The whole text of a full export, byte for byte: the writer's speed-ups must not change a character.
TEST_P(IFCGoldenTest, FixtureMatchesItsGoldenFile)
{
  const auto [version, kind] = GetParam();
  const QStringList lines = fixture(version, kind);
  const QString golden = goldenFixture(version, kind);
  if (qEnvironmentVariableIsSet("IFC_UPDATE_GOLDEN"))
    ASSERT_TRUE(SaveIFCLines(lines, golden, nullptr));
  QFile file(golden);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << golden.toStdString();
  const QStringList stored = QString::fromLatin1(file.readAll()).split("\r\n");
  // Splitting a text that ends with CR LF gives one extra empty piece at the end, so n lines are
  // stored as n + 1 parts.
  ASSERT_EQ(stored.size(), lines.size() + 1);
  // Line by line, so a failure names the first line that differs instead of printing the whole
  // text.
  for (qsizetype i = 0; i < lines.size(); ++i)
    ASSERT_EQ(lines[i], stored[i]) << "line " << i + 1;
  EXPECT_EQ(stored.last(), QString());
}

// An export streams its lines into the file as they are generated, without the list.
TEST_P(IFCGoldenTest, StreamedFileMatchesItsGoldenFile)
{
  const auto [version, kind] = GetParam();
  // This test only reads the golden files, so after a change in output they must be rewritten by
  // the test above before it can pass.
  auto ifc = fixtureFile(version, kind);
  QTemporaryDir dir;
  const QString path = dir.filePath("streamed.ifc");
  QString error;
  ASSERT_TRUE(SaveIFCFile(*ifc, path, &error)) << error.toStdString();
  QFile streamed(path), golden(goldenFixture(version, kind));
  ASSERT_TRUE(streamed.open(QIODevice::ReadOnly));
  ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
  // Compares raw bytes, so line ends and encoding count as well.
  EXPECT_EQ(streamed.readAll(), golden.readAll());
}

// Three schemas times three body kinds give nine cases, each with its own golden file. The order
// of the two lists must match the fixture's tuple: version first, then kind.
INSTANTIATE_TEST_SUITE_P(AllSchemasAndBodyKinds, IFCGoldenTest,
                         ::testing::Combine(::testing::Values(IFC_Version_4x3, IFC_Version_4, IFC_Version_2x3),
                                            ::testing::Values(ifcClosedShell, ifcExtrudedArea,
                                                              ifcSweptDiskSolid)));
