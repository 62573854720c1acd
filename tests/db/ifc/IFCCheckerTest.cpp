/*
 * Builds IFC files from holes held in memory, writes them to a temporary folder and runs a checker
 * over them that compares the bodies with expected positions and returns its findings as text,
 * empty when there are none. The fixture fills the file and the list of expected elements side by
 * side, so both rest on the same coordinates. Valid files of each schema and body kind must pass,
 * awkward texts and flat layers must still be readable, and a good file damaged in one place must
 * give the matching finding.
 */
#include "HoleFixture.h"
#include "IfcTestSupport.h"

#include <gtest/gtest.h>

namespace
{

struct IFCCheckerTest : ::testing::Test {
  HoleWorld world;
  TDatabaseProject project{1, nullptr, nullptr, nullptr};
  QTemporaryDir dir;

  // A failed save is reported but does not stop the test, so the path comes back in either case.
  QString write(TIFCFile &aFile, const QString &aName)
  {
    QStringList lines;
    aFile.Generate(lines);
    const QString path = dir.filePath(aName);
    QString error;
    EXPECT_TRUE(SaveIFCLines(lines, path, &error)) << error.toStdString();
    return path;
  }

  // Two holes of three layers, two soil standards, two display styles of one colour.
  std::unique_ptr<TIFCFile> fixture(TIFCVersion aVersion, TIFCRepresentationGraphics aKind,
                                    std::vector<IfcExpectedElement> &aExpected)
  {
    // One test calls this for several files over the same world. The shared data is changed only
    // the first time, while style 6 does not exist yet.
    if (!world.DisplayStyles.GetItemID(6)) {
      world.DisplayStyles.AddExt(6, 255, nullptr, QString(), "also red", -1);
      world.Standards.Get(0)->GetSoilByID(102)->SetDisplayStyleID(6);
      world.Standards.Get(1)->SetStandardShortcut("EN");
      project.ProjectName()->SetValue("Fixture");
      project.Header.GetField(3)->SetValue(QString::fromUtf8("Łódź harbour"));
    }
    auto file = std::make_unique<TIFCFile>(aVersion);
    file->Project->Name = project.ProjectName()->AsString();
    file->Project->GraphicsRepresentation = aKind;
    file->Project->SetProject(project);
    for (int h = 0; h < 2; ++h) {
      auto hole = world.FullHole();
      hole->HoleName()->SetValue(h ? "B-2" : "B-1");
      const double x = 1000.5 + 10 * h, y = 2000.25, z = 100 - h;
      hole->X()->SetFloatValue(x);
      hole->Y()->SetFloatValue(y);
      hole->Z()->SetFloatValue(z);
      // The third layer carries a soil of the second standard only and takes the hole down to 7.5.
      TLayer *gravel = hole->Layers.AddLayer();
      gravel->SetTop(5);
      gravel->SetFloor(7.5);
      gravel->SetSoilID(1, 201);
      file->Project->AddHole(*hole, &world.DisplayStyles);
      // The hole comes first, then its layers from the top. Depths grow downwards, so they are
      // subtracted from the hole's Z: B-1 at 100 gives a hole from 100 to 92.5 and layers 100 to
      // 98, 98 to 95 and 95 to 92.5.
      aExpected.push_back({x, y, z, z - 7.5});
      for (const auto &[roof, floor] : {std::pair{0.0, 2.0}, {2.0, 5.0}, {5.0, 7.5}})
        aExpected.push_back({x, y, z - roof, z - floor});
    }
    return file;
  }
};

// Replaces every match of a regular expression and writes the result to a new file. Latin-1 maps
// each byte to one character, so untouched parts come back unchanged. The output is closed on
// return, before the caller reads it.
QString replaceIn(const QString &aPath, const QString &aFrom, const QString &aTo, const QString &aOut)
{
  QFile in(aPath);
  in.open(QIODevice::ReadOnly);
  QString text = QString::fromLatin1(in.readAll());
  text.replace(QRegularExpression(aFrom), aTo);
  QFile out(aOut);
  out.open(QIODevice::WriteOnly);
  out.write(text.toLatin1());
  return aOut;
}

} // namespace

TEST_F(IFCCheckerTest, AllSchemasAndBodyKindsPass)
{
  const struct {
    TIFCVersion version;
    const char *name;
  } versions[] = {{IFC_Version_4x3, "4x3"}, {IFC_Version_4, "4"}, {IFC_Version_2x3, "2x3"}};
  for (const auto &v : versions)
    for (const auto kind : {ifcClosedShell, ifcExtrudedArea, ifcSweptDiskSolid}) {
      // Fresh in each pass, because the fixture appends to the list and elements of the previous
      // file would otherwise be expected again.
      std::vector<IfcExpectedElement> expected;
      auto file = fixture(v.version, kind, expected);
      const QString path = write(*file, QStringLiteral("fixture_%1_%2.ifc").arg(v.name).arg(int(kind)));
      EXPECT_EQ(RunIfcChecker(path, expected), QString()) << v.name << " kind " << int(kind);
    }
}

TEST_F(IFCCheckerTest, HostileTextsAndFlatBodiesStillRead)
{
  // These characters mean something on the way out: an apostrophe ends a STEP string, a bare $
  // stands for an unset value and %1 is a place marker of QString::arg. Line breaks, a control
  // character and an emoji need encoding.
  project.Header.GetField(3)->SetValue(QString::fromUtf8("O'Brien \\ \"x\"\r\nline\ttab \x01 😀 Żwir $ %1"));
  project.ProjectName()->SetValue(QString());
  for (const auto kind : {ifcClosedShell, ifcExtrudedArea, ifcSweptDiskSolid}) {
    TIFCFile file(IFC_Version_4x3);
    file.Project->GraphicsRepresentation = kind;
    file.Project->SetProject(project);
    auto hole = world.EmptyHole({});
    hole->HoleName()->SetValue(QString::fromUtf8("B'1\\\n😀"));
    hole->X()->SetFloatValue(5);
    hole->Y()->SetFloatValue(6);
    TLayer *flat = hole->Layers.AddLayer();
    flat->SetTop(1);
    flat->SetFloor(1);
    file.Project->AddHole(*hole, &world.DisplayStyles);
    const QString path = write(file, QStringLiteral("hostile_%1.ifc").arg(int(kind)));
    // A flat layer: no extrusion is written, and web-ifc meshes no zero-length sweep.
    const bool layerBody = kind == ifcClosedShell;
    // Z is not set and counts as 0, so the hole runs from 0 to -1. The layer has its top and floor
    // at 1, which puts both its ends at -1; the last value says whether a body is expected for it.
    EXPECT_EQ(RunIfcChecker(path, {{5, 6, 0, -1}, {5, 6, -1, -1, layerBody}}), QString()) << int(kind);
  }
}

TEST_F(IFCCheckerTest, CheckerRejectsWhatIfcForbids)
{
  std::vector<IfcExpectedElement> expected;
  auto file = fixture(IFC_Version_4x3, ifcClosedShell, expected);
  const QString good = write(*file, "good.ifc");
  // The undamaged file must pass first, so that a finding below can come only from the damage.
  ASSERT_EQ(RunIfcChecker(good, expected), QString());
  // Each fault is a pattern, its replacement and part of the finding it must cause. The first adds
  // one argument to the borehole, and the last moves a placement from 1000.5 to 1001.5 while the
  // expected elements stay where they were.
  const struct {
    const char *from, *to, *finding;
  } faults[] = {
      {"(IFCBOREHOLE\\([^;]*), \\$\\);", "\\1, $, $);", "IFCBOREHOLE has 9 arguments"},
      {"IFCSURFACESTYLE\\(([^;]*)\\);",
       "IFCSURFACESTYLE(\\1);\r\n#99999= IFCPRESENTATIONSTYLEASSIGNMENT((#1));",
       "IFCPRESENTATIONSTYLEASSIGNMENT is no entity"},
      {"IFCPROJECT\\('[^']*'", "IFCPROJECT('GwvbS6iFSkGl06w+A1b2cQ'", "is not IFC's compressed form"},
      {"IFCLABEL\\('B-1'\\)", "IFCLABEL($)", "$ inside IFCLABEL"},
      {"IFCCARTESIANPOINT\\(\\(1000\\.5, ", "IFCCARTESIANPOINT((1001.5, ", "mesh around"},
  };
  for (const auto &f : faults) {
    // Every fault starts from the good file and overwrites the same output, so faults do not add
    // up.
    const QString bad = replaceIn(good, f.from, f.to, dir.filePath("bad.ifc"));
    EXPECT_TRUE(RunIfcChecker(bad, expected).contains(QLatin1String(f.finding))) << f.finding;
  }
}
