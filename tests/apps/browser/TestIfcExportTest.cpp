/*
 * Exports tests built in memory to an IFC file and checks it twice over: RunIfcChecker compares
 * positions and levels, and text counts look for entities and property values. ownTest makes the
 * input with known coordinates and layers. exported writes the file, returns its lines and leaves
 * the file name in the member path, so it has to run before RunIfcChecker(path, ...). The first
 * test needs no file and covers the status texts, the list names and the characteristic methods.
 */
#include "TestIfcExport.h"
#include "BrowserFixture.h"
#include "ClassifiedTest.h"
#include "IfcTestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

class TestIfcExportFixture : public BrowserFixture
{
protected:
  void SetUp() override
  {
    BrowserFixture::SetUp();
    classifiedtest::methods();
  }
  void TearDown() override
  {
    ListaKlasyfikacji = nullptr;
    BrowserFixture::TearDown();
  }
  // An own test at (x, y, z) with readings 1..26 every metre and two layers of method 1.
  std::shared_ptr<TDaneSondowania> ownTest(const QString &name, double x, double y, double z)
  {
    std::vector<double> qc;
    for (int i = 0; i <= 25; ++i)
      qc.push_back(i + 1);
    auto t = makeTest(qc);
    t->FileFormat = ffCPD;
    // An empty name still gets a file name, unnamed.cpd, which the list and the message about a
    // missing Z fall back on.
    t->FileName = QStringLiteral("/data/%1.cpd").arg(name.isEmpty() ? QStringLiteral("unnamed") : name);
    t->SetHeaderText(100, name);
    t->SetHeaderText(1, QStringLiteral("Project of ") + name);
    place(*t, x, y, z);
    // The same 25 ends the second layer, and the expected borehole bottoms in the tests are z
    // minus 25.
    t->SetHeaderNative(108, 25);
    classifiedtest::classify(*t, 1, {{0, 5, 1}, {5, 25, 2}}, true);
    return t;
  }
  QStringList exported(const std::vector<TIfcExportRow> &rows, const TDaneSondowania *source,
                       const TTestIfcOptions &options = {})
  {
    path = dir.filePath("out.ifc");
    EXPECT_TRUE(ExportTestsToIfc(path, rows, source, options));
    // Opened without the Text flag, so the line ends stay as written. With bare line feeds the
    // whole file would come back as one line and the counts would fail.
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"));
  }
  // Counts lines, not occurrences: a text found twice in one line counts once.
  static int countContaining(const QStringList &lines, const QString &text)
  {
    return int(std::count_if(lines.begin(), lines.end(), [&](const QString &l) { return l.contains(text); }));
  }

  FixedIfcSources sources;
  QTemporaryDir dir;
  QString path;
};

TEST_F(TestIfcExportFixture, OnlyOwnTestsWithCoordinatesAreExportable)
{
  auto own = ownTest("A", 1, 2, 3);
  auto foreign = ownTest("F", 1, 2, 3);
  foreign->FileFormat = ffGEF1_0_0;
  auto noY = ownTest("N", 1, 2, 3);
  // A missing Y alone makes a test unfit for export. A missing Z does not, as the next test shows.
  noY->SetHeaderNative(209, NAN);
  auto unnamed = ownTest("", 1, 2, 3);
  EXPECT_EQ(CheckTestForIFC(*own), itsExportable);
  EXPECT_EQ(IfcTestStatusText(CheckTestForIFC(*foreign)), "Not a CPD test file");
  EXPECT_EQ(IfcTestStatusText(CheckTestForIFC(*noY)), "Missing or Invalid coordinates in test header");
  EXPECT_EQ(IfcTestListName(*unnamed), "unnamed.cpd");
  EXPECT_EQ(IfcTestListName(*own), "A");

  const auto &methods = IfcCharacteristicMethods();
  // Fatal on purpose: the loop below indexes values by the size of methods, and methods[10] is
  // read directly.
  ASSERT_EQ(methods.size(), 11u);
  // The list has its own order, not that of the enum values: position 5 holds value 3. A row index
  // must therefore be turned into a method through this list, not by a cast.
  const int values[] = {1, 2, 5, 10, 11, 3, 6, 4, 7, 8, 9};
  for (size_t i = 0; i < methods.size(); ++i)
    EXPECT_EQ(int(methods[i].Method), values[i]) << methods[i].Name;
  EXPECT_STREQ(methods[0].Name, "Mean value \u03bc");
  EXPECT_STREQ(methods[10].Name, "Fourth quarter ((\u03bc+max)/2)");
}

TEST_F(TestIfcExportFixture, BoreholesStandAtTheirCoordinatesWithStrataAtTheirLevels)
{
  auto a = ownTest("A", 100, 200, 10);
  auto unnamed = ownTest("", 50, 60, 0);
  unnamed->SetHeaderNative(204, NAN); // no Z: placed at 0 and named afterwards
  auto foreign = ownTest("F", 1, 1, 1);
  foreign->FileFormat = ffGEF1_0_0;
  const QStringList lines = exported({{a.get(), 1}, {foreign.get(), 1}, {unnamed.get(), 1}}, a.get());
  EXPECT_EQ(shownTexts(),
            QStringList({"Export finished", "These tests have no Z and were placed at 0: unnamed.cpd"}));
  // The quadruples follow from ownTest as x, y, top level and bottom level: the whole hole first,
  // then its two layers. For A at z = 10 the hole ends at 10 - 25 = -15 and the layers meet at 10
  // - 5 = 5. The unnamed test starts at 0, so its levels are -5 and -25.
  EXPECT_EQ(RunIfcChecker(path, {{100, 200, 10, -15},
                                 {100, 200, 10, 5},
                                 {100, 200, 5, -15},
                                 {50, 60, 0, -25},
                                 {50, 60, 0, -5},
                                 {50, 60, -5, -25}}),
            QString());
  // Three rows went in, but the foreign test is left out. Two boreholes with two layers each give
  // four strata.
  EXPECT_EQ(IfcCount(lines, "IFCBOREHOLE"), 2);
  EXPECT_EQ(IfcCount(lines, "IFCGEOTECHNICALSTRATUM"), 4);
  EXPECT_EQ(countContaining(lines, "IFCBOREHOLE('"), 2);
  EXPECT_EQ(countContaining(lines, "'A', $, $"), 1) << "the named borehole";
  // The test without a name is listed under its file name, but its borehole has no name.
  EXPECT_EQ(countContaining(lines, "unnamed.cpd"), 0);
  // Cut at the commas, the third field holds the borehole's name, and $ is how a STEP file writes
  // an unset value.
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const QString &l) {
    return l.contains("IFCBOREHOLE(") && l.section(", ", 2, 2) == "$";
  }));
  EXPECT_EQ(countContaining(lines, "'CPT test header', 'Hole header'"), 2);
  EXPECT_EQ(countContaining(lines, "'Soil type', 'Layer properties'"), 4);
  // No channels chosen: a stratum carries its soil name only.
  EXPECT_EQ(countContaining(lines, "IFCPROPERTYSINGLEVALUE('Soil name'"), 4);
  // The project header comes from the chosen test alone.
  EXPECT_EQ(countContaining(lines, "'Project of A'"), 1);
  // This text would come from the unnamed test, whose project header ends in an empty name.
  EXPECT_EQ(countContaining(lines, "'Project of '"), 0);
}

TEST_F(TestIfcExportFixture, LayerValuesAreLeftOutOrWrittenAsNotAvailable)
{
  auto a = ownTest("A", 100, 200, 10);
  const int absent = 4; // the test has no such channel
  for (bool exportNaN : {false, true}) {
    TTestIfcOptions options;
    options.Channels = {1, absent};
    options.ExportNaNValues = exportNaN;
    options.Method = mvMean;
    const QStringList lines = exported({{a.get(), 1}}, a.get(), options);
    EXPECT_EQ(RunIfcChecker(path, {{100, 200, 10, -15}, {100, 200, 10, 5}, {100, 200, 5, -15}}), QString());
    // One "N/A" for each of the two layers when the option is on. The check below looks from the
    // last opening bracket, where the property references stand, so each # counted is one property
    // of the layer.
    EXPECT_EQ(countContaining(lines, "'N/A'"), exportNaN ? 2 : 0);
    // Soil name, the value of channel 1, and the absent channel only as "N/A".
    for (const QString &line : lines)
      if (line.contains("'Soil type', 'Layer properties'"))
        EXPECT_EQ(line.mid(line.lastIndexOf('(')).count('#'), exportNaN ? 3 : 2) << line.toStdString();
  }
}

} // namespace
