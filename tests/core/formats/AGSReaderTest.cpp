/*
 * Checks how AGS 3 and AGS 4 files are turned into a file model and a test record. ReadAGSFile
 * splits the text into lines, stores groups as sections of columns, either common or under a hole,
 * and then converts the rows of one hole into channels and header fields. Tests of whole files
 * share a fixture that installs a global record context, and scripted interaction answers prompts
 * and collects messages. Other tests work on the line splitter, the unit lookup and the packed
 * column storage directly, comparing them with a plain list or a simpler way to the same result.
 */
#include "AGSReader.h"
#include "AGSFile.h"
#include "AGSLines.h"

#include "CPT_CFG.h"
#include "DaneSondowania.h"
#include "ImportMappingLists.h"
#include "ReaderSupport.h"
#include "Text8Bit.h"
#include "UserInteraction.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include "TestData.h"

namespace
{

QString realFile(const char *name)
{
  return testData(u"/real/ags/") + QLatin1String(name);
}

QString fixture(const char *name)
{
  return testData(u"/ags/") + QLatin1String(name);
}

// Gives each test its own configuration, record context, temporary folder and empty record. The
// global context points into this object while a test runs, so it has to be put back before the
// object goes away.
class AGSReading : public ::testing::Test
{
protected:
  void SetUp() override
  {
    context.ChannelsSettings = &cfg.ChannelsSettings;
    // Kept so that TearDown can restore it; otherwise the global pointer would refer to a
    // destroyed fixture after the test.
    previous = GlobalTestRecordContext();
    SetGlobalTestRecordContext(&context);
    SetDefaultAGS31Columns(AGS31Columns);
    SetDefaultAGS40Columns(AGS40Columns);
    ASSERT_TRUE(dir.isValid());
  }
  void TearDown() override { SetGlobalTestRecordContext(previous); }

  QString write(const char *name, const QByteArray &text)
  {
    const QString path = dir.filePath(QLatin1String(name));
    // Opening for writing replaces a file of the same name, and the file is closed when this local
    // object is destroyed. The caller therefore gets the path of a file that is complete on disk.
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
    return path;
  }

  TCPT_CFG cfg;
  TTestRecordContext context;
  TTestRecordContext *previous = nullptr;
  QTemporaryDir dir;
  // Declared after the context it points to, so it is built later and destroyed earlier.
  TDaneSondowania test{&context};
};

TEST_F(AGSReading, RealAGS31FileListsItsHolesAndGivesTheChosenHoleInBaseUnits)
{
  TAGSFile file;
  ui::ScriptedInteraction script;
  ui::ScopedInteraction scoped(&script);
  // The answer must be queued before the read, which asks for it while running. Choices count from
  // zero, so 1 matches names[1] below.
  script.queueChoice(1); // the second hole with cone data
  ASSERT_TRUE(ReadAGSFile(realFile("C6048_ags3.ags"), &file, &test, true)) << AGSLastError().toStdString();
  QStringList names;
  const int cptHoles = file.ListCPTHoles(names);
  EXPECT_GE(cptHoles, 2);
  EXPECT_TRUE(names.contains(QStringLiteral("CPT 01")));
  ASSERT_EQ(script.prompts.size(), 1);
  EXPECT_EQ(script.prompts[0], QStringLiteral("Select hole to load"));
  EXPECT_EQ(test.GetHeaderField(100)->Value(), names[1]);

  // The rows of that hole, in file order; qc declared in MN/m2 (= MPa), fs in kN/m2.
  const TAGSSection *stcn =
      std::as_const(*file.Holes.GetHoleByID(names[1])).GetSectionByName(QStringLiteral("STCN"));
  ASSERT_TRUE(stcn);
  EXPECT_EQ(stcn->GetColumnByName(QStringLiteral("STCN_RES"))->ColumnUnit, QStringLiteral("MN/m2"));
  EXPECT_EQ(stcn->GetColumnByName(QStringLiteral("STCN_FRES"))->ColumnUnit, QStringLiteral("kN/m2"));
  ASSERT_EQ(test.Count(), stcn->ValuesCount());
  ASSERT_TRUE(test.GetChannel(1) && test.GetChannel(2));
  // Rows without both values or without positive friction are skipped, so the counter proves that
  // the comparison was made on more than ten rows.
  int checked = 0;
  for (int row = 0; row < test.Count(); ++row) {
    const double depth = stcn->GetColumnByName(QStringLiteral("STCN_DPTH"))->GetValue(row).toDouble();
    EXPECT_DOUBLE_EQ(test.Glebokosc()->Get(row), depth);
    const QString qc = stcn->GetColumnByName(QStringLiteral("STCN_RES"))->GetValue(row);
    const QString fs = stcn->GetColumnByName(QStringLiteral("STCN_FRES"))->GetValue(row);
    if (!qc.isEmpty() && !fs.isEmpty() && fs.toDouble() > 0) {
      EXPECT_DOUBLE_EQ(test.GetChannel(1)->Get(row), qc.toDouble());
      // kN/m2 is a thousandth of MN/m2, so the friction is divided by 1000. The tolerance allows
      // for rounding in that conversion, while the cone resistance needs no scaling and is
      // compared without one.
      EXPECT_NEAR(test.GetChannel(2)->Get(row), fs.toDouble() / 1000.0, 1e-12);
      ++checked;
    }
  }
  EXPECT_GT(checked, 10);
  // Header of the file's project.
  EXPECT_EQ(test.GetHeaderField(2)->Value(), QStringLiteral("C6048"));
  EXPECT_EQ(test.GetHeaderField(1)->Value(), QStringLiteral("PETERHEAD POWER STATION"));
}

TEST_F(AGSReading, WrappedHeadingLinesGiveOneColumnPerHeading)
{
  TAGSFile file;
  ASSERT_TRUE(ReadAGSFile(realFile("C6048_ags3.ags"), &file, &test, false));
  const TAGSSection *stcn = std::as_const(*file.GetFirstCPTHole()).GetSectionByName(QStringLiteral("STCN"));
  ASSERT_TRUE(stcn);
  // Heading lines that wrap must be joined before the columns are made; a wrong join would change
  // this count or lose one of the headings looked up below.
  EXPECT_EQ(stcn->Count(), 38);
  EXPECT_TRUE(stcn->GetColumnByName(QStringLiteral("STCN_FID")));
  EXPECT_TRUE(stcn->GetColumnByName(QStringLiteral("FILE_FSET")));
  EXPECT_TRUE(stcn->GetColumnByName(QStringLiteral("STCN_CIC"))); // "?" mark stripped
  // Descriptions from the DICT group reach the user-defined headings.
  EXPECT_FALSE(stcn->GetColumnByName(QStringLiteral("STCN_CQT"))->Description.isEmpty());
  // Without dialogs no hole can be asked for, so the first one with cone data is loaded.
  EXPECT_EQ(test.GetHeaderField(100)->Value(), file.GetFirstCPTHole()->HoleName);
}

TEST_F(AGSReading, AGS4FileWithoutConeGroupsIsRefused)
{
  ui::ScriptedInteraction script;
  ui::ScopedInteraction scoped(&script);
  const QString name = realFile("test_data_ags4.ags");
  // The file model is optional: a null pointer is accepted, and only the record is to be filled.
  EXPECT_FALSE(ReadAGSFile(name, nullptr, &test, true));
  ASSERT_FALSE(script.shown.empty());
  EXPECT_EQ(script.shown.back().text,
            QStringLiteral("File %1 doesn't contain valid CPT data section").arg(name));
  EXPECT_EQ(script.shown.back().kind, ui::MessageKind::Error);
  // Quietly without dialogs.
  script.shown.clear();
  // A quiet read shows nothing, so the caller has to take the reason from AGSLastError.
  EXPECT_FALSE(ReadAGSFile(name, nullptr, &test, false));
  EXPECT_TRUE(script.shown.empty());
  EXPECT_FALSE(AGSLastError().isEmpty());
}

TEST_F(AGSReading, AGS4FixtureGivesItsTestFromTheDeclaredUnits)
{
  TAGSFile file;
  ASSERT_TRUE(ReadAGSFile(fixture("ags4_scpt.ags"), &file, &test, false)) << AGSLastError().toStdString();
  EXPECT_EQ(file.Holes.Count(), 2);
  ASSERT_EQ(test.Count(), 3);
  // Friction and pore pressure are compared with a small tolerance, depth and cone resistance to
  // within a few units in the last place.
  const double depth[] = {0.02, 0.04, 0.06}, qc[] = {0.512, 1.204, 2.330}, fs[] = {0.0084, 0.015, 0.0226};
  for (int i = 0; i < 3; ++i) {
    EXPECT_DOUBLE_EQ(test.Glebokosc()->Get(i), depth[i]);
    EXPECT_DOUBLE_EQ(test.GetChannel(1)->Get(i), qc[i]);
    EXPECT_NEAR(test.GetChannel(2)->Get(i), fs[i], 1e-12);
  }
  EXPECT_NEAR(test.GetChannel(3)->Get(0), 0.0015, 1e-12);
  // NaN marks the absent value. It equals nothing, itself included, so it can't be checked with an
  // equality.
  EXPECT_TRUE(std::isnan(test.GetChannel(3)->Get(1)));
  EXPECT_NEAR(test.GetChannel(3)->Get(2), -0.003, 1e-12);
  // The unknown heading SCPT_REM fills nothing; no header field comes from an AGS 4 file.
  EXPECT_EQ(test.Channels.size(), 3u);
}

TEST_F(AGSReading, AGS3DetailsOfGroupsRowsAndVersions)
{
  // No "*PROJ_AGS": read as AGS 3 without dialogs; qc before depth; a <CONT> line; a hole with
  // only a GEOL group; a kPa column; a row of an unknown hole.
  const QByteArray text =
      "\"**HOLE\"\r\n\"*HOLE_ID\",\"*HOLE_LOCX\"\r\n\"<UNITS>\",\"m\"\r\n"
      "\"A\",\"10.5\"\r\n\"B\",\"11\"\r\n\r\n"
      "\"**STCN\"\r\n\"*HOLE_ID\",\"*STCN_RES\",\"*STCN_DPTH\",\"*STCN_FRES\",\"*STCN_REF\"\r\n"
      "\"<UNITS>\",\"kPa\",\"m\",\"kPa\",\"\"\r\n"
      "\"A\",\"1500\",\"0.1\",\"20\",\"first\"\r\n"
      "\"<CONT>\",\"<CONT>\",\"<CONT>\",\"<cont>\",\"-second\"\r\n"
      "\"A\",\"2500\",\"0.2\",\"\",\"\"\r\n"
      "\"Z\",\"9\",\"0.3\",\"1\",\"\"\r\n\r\n"
      "\"**GEOL\"\r\n\"*HOLE_ID\",\"*GEOL_TOP\"\r\n\"<UNITS>\",\"m\"\r\n\"B\",\"0\"\r\n";
  TAGSFile file;
  ASSERT_TRUE(ReadAGSFile(write("plain.ags", text), &file, &test, false)) << AGSLastError().toStdString();
  // Four data lines give two rows: the <CONT> line is merged into the row above it, and the row of
  // hole Z is dropped because the HOLE group doesn't list it.
  ASSERT_EQ(test.Count(), 2);
  EXPECT_DOUBLE_EQ(test.Glebokosc()->Get(1), 0.2);
  EXPECT_DOUBLE_EQ(test.GetChannel(1)->Get(0), 1.5); // kPa into MPa
  EXPECT_DOUBLE_EQ(test.GetChannel(1)->Get(1), 2.5);
  EXPECT_DOUBLE_EQ(test.GetChannel(2)->Get(0), 0.02);
  // The empty friction item of the second row becomes NaN rather than zero, so a gap can be told
  // from a measured zero.
  EXPECT_TRUE(std::isnan(test.GetChannel(2)->Get(1)));
  EXPECT_DOUBLE_EQ(test.GetHeaderField(208)->NativeValue(), 10.5);
  const TAGSSection *stcn =
      std::as_const(*file.Holes.GetHoleByID("a")).GetSectionByName(QStringLiteral("STCN"));
  // The hole is looked up as "a" although the file says "A", so case does not matter there. The
  // continuation is appended with nothing in between: "first" and "-second" give "first-second".
  EXPECT_EQ(stcn->GetColumnByName("STCN_REF")->GetValue(0), QStringLiteral("first-second"));
  QStringList names;
  EXPECT_EQ(file.ListCPTHoles(names), 1); // B has only GEOL
}

TEST_F(AGSReading, DamagedFilesGiveClearErrors)
{
  ui::ScriptedInteraction script;
  ui::ScopedInteraction scoped(&script);
  struct Case {
    const char *name;
    QByteArray text;
    bool interactive;
    QString message;
  };
  // Each text has one fault: no HOLE group, a row of three items under two headings, a depth of
  // "x1", a cone group without a depth column, and an AGS 4 file without LOCA. In the ragged case
  // no row of the group is left, so the last message is the general one about missing data.
  const Case cases[] = {
      {"nohole.ags", "\"**PROJ\"\r\n\"*PROJ_ID\",\"*PROJ_AGS\"\r\n\"1\",\"3.1\"\r\n", true,
       QStringLiteral("Required \"HOLE\" section not found or is empty")},
      {"ragged.ags",
       "\"**PROJ\"\r\n\"*PROJ_AGS\"\r\n\"3.1\"\r\n\"**HOLE\"\r\n\"*HOLE_ID\"\r\n\"A\"\r\n"
       "\"**STCN\"\r\n\"*HOLE_ID\",\"*STCN_DPTH\"\r\n\"A\",\"0.1\",\"9\"\r\n",
       true, QStringLiteral("File %1 doesn't contain valid CPT data section")},
      {"baddepth.ags",
       "\"**PROJ\"\r\n\"*PROJ_AGS\"\r\n\"3.1\"\r\n\"**HOLE\"\r\n\"*HOLE_ID\"\r\n\"A\"\r\n"
       "\"**STCN\"\r\n\"*HOLE_ID\",\"*STCN_DPTH\"\r\n\"A\",\"0.1\"\r\n\"A\",\"x1\"\r\n",
       true, QStringLiteral("Error converting value x1")},
      {"nodepth.ags",
       "\"**PROJ\"\r\n\"*PROJ_AGS\"\r\n\"3.1\"\r\n\"**HOLE\"\r\n\"*HOLE_ID\"\r\n\"A\"\r\n"
       "\"**STCN\"\r\n\"*HOLE_ID\",\"*STCN_RES\"\r\n\"A\",\"0.1\"\r\n",
       true, QStringLiteral("In hole \"A\" cannot find depth column")},
      {"noloca.ags",
       "\"GROUP\",\"TRAN\"\r\n\"HEADING\",\"TRAN_AGS\"\r\n\"DATA\",\"4\"\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n",
       true, QStringLiteral("Error processing LOCA section.")},
  };
  for (const Case &c : cases) {
    // Without this, a case that showed nothing could pass on a message left by the one before.
    script.shown.clear();
    const QString path = write(c.name, c.text);
    EXPECT_FALSE(ReadAGSFile(path, nullptr, &test, c.interactive)) << c.name;
    ASSERT_FALSE(script.shown.empty()) << c.name;
    // Only some messages name the file; the path is put in here because it depends on the
    // temporary folder.
    const QString expected = c.message.contains(QLatin1String("%1")) ? c.message.arg(path) : c.message;
    // The last message is compared, since a read may report a detail first and its final reason
    // afterwards.
    EXPECT_EQ(script.shown.back().text, expected) << c.name;
  }
  // A missing file makes the read return false.
  EXPECT_FALSE(ReadAGSFile(dir.filePath("missing.ags"), nullptr, &test, false));
}

TEST_F(AGSReading, RaggedLinesAreReportedWithTheLine)
{
  ui::ScriptedInteraction script;
  ui::ScopedInteraction scoped(&script);
  // Ends right after the headings, so that a case can add its own unit line, row or continuation.
  const QByteArray ags3 = "\"**PROJ\"\r\n\"*PROJ_AGS\"\r\n\"3.1\"\r\n\"**HOLE\"\r\n\"*HOLE_ID\"\r\n\"A\"\r\n"
                          "\"**STCN\"\r\n\"*HOLE_ID\",\"*STCN_DPTH\",\"*STCN_REF\"\r\n";
  // Ends after a good row, so the short row a case adds is the only fault.
  const QByteArray ags4 =
      "\"GROUP\",\"TRAN\"\r\n\"HEADING\",\"TRAN_AGS\"\r\n\"DATA\",\"4.0.4\"\r\n\r\n"
      "\"GROUP\",\"LOCA\"\r\n\"HEADING\",\"LOCA_ID\"\r\n\"UNIT\",\"\"\r\n\"DATA\",\"L1\"\r\n\r\n"
      "\"GROUP\",\"SCPG\"\r\n\"HEADING\",\"LOCA_ID\",\"SCPG_TESN\"\r\n\"DATA\",\"L1\",\"1\"\r\n\r\n"
      "\"GROUP\",\"SCPT\"\r\n\"HEADING\",\"LOCA_ID\",\"SCPT_DPTH\",\"SCPT_RES\"\r\n"
      "\"UNIT\",\"\",\"m\",\"MPa\"\r\n\"DATA\",\"L1\",\"0.1\",\"1\"\r\n";
  // The bad lines hold 4 items for 3 headings, 2 units for 3 headings, 2 continuation items for 3,
  // and 3 items where 4 belong. Each message quotes the line as written, quotes included, so the
  // user can find it in the file.
  const struct {
    const char *what;
    QByteArray text;
    const char *message;
  } cases[] = {
      {"AGS 3 row", ags3 + "\"A\",\"0.1\",\"x\",\"9\"\r\n",
       "Wrong columns number - line \"A\",\"0.1\",\"x\",\"9\""},
      {"AGS 3 units", ags3 + "\"<UNITS>\",\"m\"\r\n\"A\",\"0.1\",\"x\"\r\n",
       "Wrong columns number - line \"<UNITS>\",\"m\""},
      {"AGS 3 continuation", ags3 + "\"A\",\"0.1\",\"x\"\r\n\"<CONT>\",\"y\"\r\n",
       "Error in line \"<CONT>\",\"y\""},
      {"AGS 4 row", ags4 + "\"DATA\",\"L1\",\"0.2\"\r\n",
       "Wrong columns number - line \"DATA\",\"L1\",\"0.2\""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    script.shown.clear();
    // The result is ignored on purpose: whether enough rows remain differs between the cases, and
    // only the message matters here.
    ReadAGSFile(write("ragged.ags", c.text), nullptr, &test, true);
    const QStringList texts = [&] {
      QStringList t;
      for (const auto &shown : script.shown)
        t << shown.text;
      return t;
    }();
    // Searched for anywhere in the list, because a general message may follow the one about the
    // line.
    EXPECT_TRUE(texts.contains(QLatin1String(c.message))) << texts.join('|').toStdString();
  }
}

TEST_F(AGSReading, AGS4RowOfUnknownLocationStopsItsGroup)
{
  QByteArray text =
      "\"GROUP\",\"TRAN\"\r\n\"HEADING\",\"TRAN_AGS\"\r\n\"DATA\",\"4.0.4\"\r\n\r\n"
      "\"GROUP\",\"LOCA\"\r\n\"HEADING\",\"LOCA_ID\"\r\n\"UNIT\",\"\"\r\n\"DATA\",\"L1\"\r\n\r\n"
      "\"GROUP\",\"SCPG\"\r\n\"HEADING\",\"LOCA_ID\",\"SCPG_TESN\"\r\n\"DATA\",\"L1\",\"1\"\r\n\r\n"
      "\"GROUP\",\"SCPT\"\r\n\"HEADING\",\"LOCA_ID\",\"SCPT_DPTH\",\"SCPT_RES\"\r\n"
      "\"UNIT\",\"\",\"m\",\"MPa\"\r\n"
      "\"DATA\",\"L1\",\"0.1\",\"1\"\r\n\"DATA\",\"L9\",\"0.2\",\"2\"\r\n\"DATA\",\"L1\",\"0.3\",\"3\"\r\n";
  ui::ScriptedInteraction script;
  ui::ScopedInteraction scoped(&script);
  ASSERT_TRUE(ReadAGSFile(write("stop.ags", text), nullptr, &test, true));
  // The row at 0.3 belongs to the known location L1 but comes after the one for L9, which ends the
  // group. Only the row at 0.1 is kept, and the read still succeeds.
  EXPECT_EQ(test.Count(), 1);
  ASSERT_EQ(script.shown.size(), 1u);
  EXPECT_EQ(script.shown[0].text,
            QStringLiteral("Error processing data form section SCPT. Hole L9 not found"));
}

TEST(AGSLines, SeparatorsQuotesAndMarks)
{
  // Blanks around a separator do not become part of the items.
  EXPECT_EQ(SplitAGSLine(QStringLiteral("\"a\" , \"b\", \"c\" ,\"d\"")), QStringList({"a", "b", "c", "d"}));
  // A comma at the end adds no empty item. The marks stay on, since removing them is left to
  // StripAGSHeadingMarks, which takes off the whole leading run.
  EXPECT_EQ(SplitAGSLine(QStringLiteral("\"*A\",\"*?B\",")), QStringList({"*A", "*?B"}));
  EXPECT_EQ(StripAGSHeadingMarks(QStringLiteral("**?X")), QStringLiteral("X"));
  EXPECT_EQ(StripAGSQuotes(QStringLiteral("  \"x\"  ")), QStringLiteral("x"));
}

TEST(AGSUnits, AGSSpellingsFindTheUnits)
{
  // The coefficient turns a value of the file into the base unit by multiplication: 1500 kPa ×
  // 0.001 = 1.5 MPa.
  EXPECT_DOUBLE_EQ(FindAGSUnit(6, QStringLiteral("kN/m2"))->Coefficient, 0.001);
  EXPECT_DOUBLE_EQ(FindAGSUnit(6, QStringLiteral("MN/m2"))->Coefficient, 1.0);
  EXPECT_DOUBLE_EQ(FindAGSUnit(6, QStringLiteral("kPa"))->Coefficient, 0.001);
  EXPECT_EQ(FindAGSUnit(10, QStringLiteral("DegC"))->Shortcut, QStringLiteral("°C"));
  EXPECT_EQ(FindAGSUnit(10, QStringLiteral("degC"))->Shortcut, QStringLiteral("°C"));
  EXPECT_DOUBLE_EQ(FindAGSUnit(2, QStringLiteral("mm"))->Coefficient, 0.001);
  // An unknown spelling gives a null pointer, so callers must check the result before using it.
  EXPECT_EQ(FindAGSUnit(6, QStringLiteral("furlong")), nullptr);
}

} // namespace

namespace
{

TEST_F(AGSReading, EncodingsOfTheFileAreRecognised)
{
  QFile fixtureFile(fixture("ags4_scpt.ags"));
  ASSERT_TRUE(fixtureFile.open(QIODevice::ReadOnly));
  // The new name holds letters outside ASCII, whose bytes differ between the encodings; plain
  // ASCII would read the same as UTF-8 or Windows-1252 and prove nothing.
  const QString text = QString::fromUtf8(fixtureFile.readAll()).replace("Harbour quay", "Kai Süd µ");
  const struct {
    const char *name;
    QByteArray bytes;
  } files[] = {
      {"utf8.ags", text.toUtf8()},
      {"bom.ags", "\xEF\xBB\xBF" + text.toUtf8()},
      {"utf16.ags", text8::toUtf16LE(text, true)},
      {"cp1252.ags", text8::toWindows1252(text)},
  };
  for (const auto &f : files) {
    TAGSFile file;
    ASSERT_TRUE(ReadAGSFile(write(f.name, f.bytes), &file, &test, false)) << f.name;
    // The same record is used for each file, so a count of 3 also shows that a read replaces the
    // earlier rows instead of adding to them.
    EXPECT_EQ(test.Count(), 3) << f.name;
    EXPECT_EQ(file.CommonSections.GetSectionByName("PROJ")->GetColumnByName("PROJ_NAME")->GetValue(0),
              QStringLiteral("Kai Süd µ"))
        << f.name;
  }
}

// Everything a read put into the file model, group by group, for comparing two reads.
std::string dump(const TAGSFile &file)
{
  QStringList out;
  // Names, units, types and values go into the text, so two models that differ in one of these
  // give different dumps. Common groups are listed under "*", the others under the name of their
  // hole.
  auto sections = [&out](const TAGSSections &list, const QString &owner) {
    for (int s = 0; s < list.Count(); ++s) {
      const TAGSSection *section = list.Get(s);
      out << owner + u'/' + section->SectionName + u' ' + QString::number(section->ValuesCount());
      for (int c = 0; c < section->Count(); ++c) {
        const TAGSColumn *column = section->Get(c);
        QStringList values;
        for (int row = 0; row < column->ValuesCount(); ++row)
          values << column->GetValue(row);
        out << column->ColumnName + u'|' + column->ColumnUnit + u'|' + column->ColumnType + u'|' +
                   values.join(u';');
      }
    }
  };
  sections(file.CommonSections, QStringLiteral("*"));
  for (int h = 0; h < file.Holes.Count(); ++h)
    sections(*file.Holes.Get(h), file.Holes.Get(h)->HoleName);
  return out.join(u'\n').toStdString();
}

TEST(AGSLines, EveryLineBreakEndsOneLine)
{
  // Only "\r\n" counts as a pair. "\n\r" is two breaks with an empty line between them, and
  // "a\r\r\nb" is a lone "\r" followed by a pair. A break at the end leaves an empty last line,
  // and empty text is still one line.
  const struct {
    const char *text;
    QStringList lines;
  } cases[] = {
      {"", {""}},
      {"a", {"a"}},
      {"a\r\nb\r\n", {"a", "b", ""}},
      {"a\nb\rc", {"a", "b", "c"}},
      {"a\r\r\nb", {"a", "", "b"}},
      {"a\n\rb", {"a", "", "b"}},
      {"\r\n\r\n", {"", "", ""}},
      {"a\r", {"a", ""}},
  };
  for (const auto &c : cases)
    EXPECT_EQ(readers::splitTextLines(QString::fromLatin1(c.text)), c.lines) << c.text;
}

// Rows are read where their group starts and the scan for groups goes on after them: line breaks
// of any kind, groups without a blank line between them and a ragged row before the next group
// must leave the same groups as the file as written.
TEST_F(AGSReading, AGS4GroupsAreFoundWhateverTheLineBreaksAndGaps)
{
  QFile fixtureFile(fixture("ags4_scpt.ags"));
  ASSERT_TRUE(fixtureFile.open(QIODevice::ReadOnly));
  const QByteArray original = fixtureFile.readAll();
  TAGSFile expected;
  ASSERT_TRUE(ReadAGSFile(fixture("ags4_scpt.ags"), &expected, &test, false));
  const std::string expectedDump = dump(expected);
  // Guards against two empty dumps being equal, which would let the comparisons below pass without
  // data.
  ASSERT_GT(expectedDump.size(), 500u);

  QByteArray lf = original, cr = original, noGaps = original;
  lf.replace("\r\n", "\n");
  cr.replace("\r\n", "\r");
  // Two breaks in a row become one, which takes away the blank lines between groups.
  noGaps.replace("\r\n\r\n", "\r\n");
  QByteArray mixed = original;
  // One break turns into "\n" and another into "\r" while the rest stay "\r\n", so a reader that
  // settles on one kind for the whole file would fail.
  mixed.replace("\"UNIT\",\"\",\"\"\r\n", "\"UNIT\",\"\",\"\"\n");
  mixed.replace("\r\n\"DATA\",\"CPT-2\"", "\r\"DATA\",\"CPT-2\"");
  const struct {
    const char *name;
    QByteArray bytes;
  } files[] = {{"lf.ags", lf}, {"cr.ags", cr}, {"nogaps.ags", noGaps}, {"mixed.ags", mixed}};
  for (const auto &f : files) {
    TAGSFile file;
    ASSERT_TRUE(ReadAGSFile(write(f.name, f.bytes), &file, &test, false)) << f.name;
    EXPECT_EQ(dump(file), expectedDump) << f.name;
    EXPECT_EQ(test.Count(), 3) << f.name;
  }

  // A ragged row ends its group's rows; the group right after it is still read.
  QByteArray ragged = noGaps;
  // Adds a row with too few items after a row ending in "0.000". It starts from the text without
  // blank lines, so nothing but the next GROUP line separates the bad row from the following
  // group.
  ragged.replace("\"0.000\"\r\n", "\"0.000\"\r\n\"DATA\",\"CPT-1\"\r\n");
  TAGSFile file;
  ASSERT_TRUE(ReadAGSFile(write("ragged.ags", ragged), &file, &test, false));
  // The read returns true although a row was refused, so the error text is the only trace of it.
  EXPECT_EQ(AGSLastError(), QStringLiteral("Wrong columns number - line \"DATA\",\"CPT-1\""));
  // The cone rows come from a later group, so all three show that the scan went on after the
  // ragged row.
  EXPECT_EQ(test.Count(), 3);
  EXPECT_EQ(std::as_const(*file.Holes.Get(0)).GetSectionByName("SCPG")->ValuesCount(), 1);
}

} // namespace

namespace
{

// A column packs its values; every way of changing it must leave the values a plain list would
// hold, across the blocks of its index and the pieces of its storage.
TEST(AGSColumns, ValuesStayAsSetWhateverTheChanges)
{
  TAGSColumn column;
  std::vector<QString> expected;
  // Compares the column with the plain list in two ways: by index and through a reader that starts
  // at row 5. Starting off the beginning makes the reader find its place inside a block.
  auto check = [&](const char *step) {
    SCOPED_TRACE(step);
    ASSERT_EQ(column.ValuesCount(), int(expected.size()));
    TAGSColumn::TReader reader(column, 5);
    for (int i = 0; i < int(expected.size()); ++i) {
      ASSERT_EQ(column.GetValue(i), expected[size_t(i)]) << i;
      // Next moves on by one value, so it has to be called exactly once per row from row 5
      // onwards, or the two fall out of step.
      if (i >= 5)
        ASSERT_EQ(reader.Next().Text(), expected[size_t(i)]) << i;
    }
    // Reading just past the end gives an empty string and is allowed.
    EXPECT_EQ(column.GetValue(int(expected.size())), QString());
  };
  // Holds characters beyond Latin-1 and one that takes two UTF-16 units, so it can't be stored as
  // one byte per character.
  const QString wide = QStringLiteral("Łódź ✓ 😀");
  const QString large(20000, u'x'); // beyond one piece
  for (int i = 0; i < 3000; ++i) {
    // Row 0 and each 97th row are wide, rows 1001 and 2002 are large, and the rest are short
    // numbers of changing length, such as "0.125" for row 1.
    const QString value = i % 97 == 0 ? wide : i % 1001 == 0 ? large : QString::number(i * 0.125);
    column.AppendValue(value);
    expected.push_back(value);
  }
  check("appended");
  // Longer, shorter and wider values in place, at block starts and inside blocks.
  for (int i : {0, 1, 31, 32, 33, 500, 1001, 2999}) {
    // Odd rows become empty, which includes the large value at 1001. Rows 32 and 500 become wide,
    // and row 0 gets 300 narrow characters in place of a wide value.
    const QString value = i % 2 ? QString() : (i % 3 ? wide + QString::number(i) : QString(300, u'y'));
    column.SetValue(i, value);
    expected[size_t(i)] = value;
  }
  check("set in place");
  column.SetValuesCount(1500);
  expected.resize(1500);
  check("shortened");
  column.SetValuesCount(1600); // raised: empty values, then one set after them
  expected.resize(1600);
  // Row 1550 lies in the part that was raised without values, so the column must make room there
  // and keep its neighbours empty.
  column.SetValue(1550, QStringLiteral("late"));
  expected[1550] = QStringLiteral("late");
  // Goes to index 1600, after the raised count and not after the last value that was set.
  column.AppendValue(QStringLiteral("end"));
  expected.push_back(QStringLiteral("end"));
  check("raised");
  // Setting outside the 1601 rows must change nothing, neither the count nor a value.
  column.SetValue(-1, QStringLiteral("no"));
  column.SetValue(5000, QStringLiteral("no"));
  check("outside");
}

// Rows as the readers append them, among rows of text, a count raised and cut, and a column added
// late: the values around the one-byte length (63 and 64 bytes), values past a piece, wide values
// and empty ones read back as appended, one by one and in order.
TEST(AGSColumns, RowsAppendedAsStoredReadBackAsAppended)
{
  TAGSSection section;
  section.Add(std::make_unique<TAGSColumn>(QStringLiteral("A")));
  section.Add(std::make_unique<TAGSColumn>(QStringLiteral("B")));
  // Has room for the third column from the start, although the section gets that column only after
  // 1300 rows.
  std::vector<std::vector<QString>> expected(3);
  const QString wide = QStringLiteral("Łódź ✓");
  // The raw UTF-16 units of the text, two bytes each: six characters give twelve bytes.
  const QByteArray wideBytes(reinterpret_cast<const char *>(wide.utf16()), wide.size() * 2);
  // The views handed out point at the heap bytes of these arrays. Growing the vector moves the
  // array objects but not those bytes, so earlier views stay valid.
  std::vector<QByteArray> keep; // the row's bytes outlive the call, as a file's do
  auto view = [](const QByteArray &bytes) {
    return std::string_view(bytes.constData(), size_t(bytes.size()));
  };
  // The flag beside the view tells whether the bytes are UTF-16 units or one byte per character.
  // Row 17 gives 5000 equal characters, row 3 the wide text, and row 21 of the first column gives
  // 63 characters.
  auto valueOf = [&](int row, int column) -> TAGSValue {
    const int length = (row * 3 + column * 13) % 70; // every length to 69, 63 and 64 among them
    if (row % 211 == 17)
      return {view(keep.emplace_back(5000, char('a' + column))), false};
    if (row % 101 == 3)
      return {view(wideBytes), true};
    return {view(keep.emplace_back(length, char('0' + row % 10))), false};
  };
  auto append = [&](int row) {
    std::vector<TAGSValue> values;
    for (int c = 0; c < section.Count(); ++c) {
      values.push_back(valueOf(row, c));
      // The expected text is taken from the value before it is stored, so it doesn't depend on the
      // storage under test.
      expected[size_t(c)].push_back(values.back().Text());
    }
    ASSERT_TRUE(section.AppendRow(values));
  };
  for (int row = 0; row < 1200; ++row)
    append(row);
  ASSERT_TRUE(section.AppendValues({QStringLiteral("text"), wide}));
  expected[0].push_back(QStringLiteral("text"));
  expected[1].push_back(wide);
  // A row with too few values is refused as a whole. The expected lists are left alone here, so a
  // partly stored row would show in the final comparison.
  EXPECT_FALSE(section.AppendRow({valueOf(0, 0)})); // one value short
  // The count goes from 1201 to 1300, so the next rows must land behind 99 empty ones.
  section.SetValuesCount(1300);                     // empty rows, then rows after them
  for (auto &column : expected)
    column.resize(1300);
  section.Add(std::make_unique<TAGSColumn>(QStringLiteral("C")));
  // A column added late has to match the others in length, with empty values for the rows already
  // there.
  expected[2].resize(1300);
  for (int row = 1300; row < 2500; ++row)
    append(row);
  // Drops the last 500 rows; the ones appended next must follow row 1999 without bringing back cut
  // values.
  section.SetValuesCount(2000);
  for (auto &column : expected)
    column.resize(2000);
  for (int row = 2000; row < 2100; ++row)
    append(row);
  for (int c = 0; c < section.Count(); ++c) {
    SCOPED_TRACE(c);
    const TAGSColumn &column = *section.Get(c);
    ASSERT_EQ(column.ValuesCount(), int(expected[size_t(c)].size()));
    TAGSColumn::TReader reader(column);
    for (int row = 0; row < column.ValuesCount(); ++row) {
      ASSERT_EQ(reader.Next().Text(), expected[size_t(c)][size_t(row)]) << row;
      ASSERT_EQ(column.GetValue(row), expected[size_t(c)][size_t(row)]) << row;
    }
  }
}

// Rows given many at a time, as the readers give a file's rows, are kept as the same rows given one
// by one: values of every length about the one-byte length, values longer than a piece, pieces
// filled at any value, a column added after rows and a count cut back between batches.
TEST(AGSColumns, RowsGivenManyAtATimeAreKeptAsRowsGivenOneByOne)
{
  std::vector<QByteArray> keep;
  // Makes the cell for a row and column and keeps its bytes in the outer list, so the view stays
  // usable after the return. Row 5 gives 4500 characters, and row 1 of column 1 gives 18.
  auto value = [&](int row, int column) {
    const int length = (row * 7 + column * 11) % 70;
    const QByteArray &bytes =
        keep.emplace_back(row % 157 == 5 ? 4500 : length, char(row % 3 == column % 3 ? 'a' + row % 26 : '0'));
    return std::string_view(bytes.constData(), size_t(bytes.size()));
  };
  // One row at a time is the simplest batch; 64 and 500 hand over many rows in one call. The last
  // batch may be short: 1500 rows in batches of 64 leave 28.
  for (const int batch : {1, 3, 64, 500}) {
    SCOPED_TRACE(batch);
    TAGSSection byRow, byBatch;
    for (TAGSSection *s : {&byRow, &byBatch})
      for (const char *name : {"A", "B", "EMPTY"})
        s->Add(std::make_unique<TAGSColumn>(QLatin1String(name)));
    auto append = [&](int from, int to) {
      for (int start = from; start < to; start += batch) {
        std::vector<std::string_view> rows;
        // The same views feed both sections: row by row into one, and collected into a flat list
        // for the other. The list is ordered by row and then by column, which is the order
        // AppendRows has to cut it in.
        for (int row = start; row < std::min(start + batch, to); ++row) {
          std::vector<TAGSValue> values;
          for (int c = 0; c < byRow.Count(); ++c) {
            const std::string_view v = byRow.Get(c)->ColumnName == "EMPTY" ? std::string_view() : value(row, c);
            rows.push_back(v);
            values.push_back({v, false});
          }
          ASSERT_TRUE(byRow.AppendRow(values));
        }
        // The row count is the number of cells divided by the number of columns. The count is
        // asked for anew, because a fourth column joins between the batches.
        byBatch.AppendRows(rows.data(), int(rows.size()) / byBatch.Count());
      }
    };
    append(0, 1500);
    for (TAGSSection *s : {&byRow, &byBatch})
      s->Add(std::make_unique<TAGSColumn>(QStringLiteral("LATE")));
    append(1500, 2600);
    // Both sections are cut from 2600 to 2100 rows, so the next batch starts where stored values
    // were removed.
    for (TAGSSection *s : {&byRow, &byBatch})
      s->SetValuesCount(2100);
    append(2100, 2300);
    ASSERT_EQ(byBatch.ValuesCount(), byRow.ValuesCount());
    for (int c = 0; c < byRow.Count(); ++c) {
      SCOPED_TRACE(c);
      const TAGSColumn &expected = *byRow.Get(c), &got = *byBatch.Get(c);
      ASSERT_EQ(got.ValuesCount(), expected.ValuesCount());
      // Only the column that was given empty values may report itself empty. LATE starts with 1500
      // empty rows but has text after them, so it must not.
      EXPECT_EQ(got.AllEmpty(), expected.ColumnName == "EMPTY");
      TAGSColumn::TReader reader(got);
      for (int row = 0; row < got.ValuesCount(); ++row) {
        ASSERT_EQ(reader.Next().Text(), expected.GetValue(row)) << row;
        ASSERT_EQ(got.GetValue(row), expected.GetValue(row)) << row;
      }
    }
  }
}

// A column is empty while none of its values holds a character, whatever its length or how it
// came to be so.
TEST(AGSColumns, AColumnIsEmptyWhileNoValueHoldsACharacter)
{
  TAGSColumn column;
  EXPECT_TRUE(column.AllEmpty());
  for (int i = 0; i < 5000; ++i)
    column.AppendValue({});
  EXPECT_TRUE(column.AllEmpty());
  column.SetValue(4000, QStringLiteral("x"));
  EXPECT_FALSE(column.AllEmpty());
  // Taking away the only character must make the column empty again, so a mark that is merely set
  // on the first text would not do.
  column.SetValue(4000, {});
  EXPECT_TRUE(column.AllEmpty());
  column.AppendValue(QStringLiteral("\u0141"));
  EXPECT_FALSE(column.AllEmpty());
  // The one character sits at row 5000, so cutting to 100 rows removes it.
  column.SetValuesCount(100);
  EXPECT_TRUE(column.AllEmpty());
  column.SetValuesCount(9000); // a count raised without values
  EXPECT_TRUE(column.AllEmpty());
}

// A plain line is cut where the text form of the line cuts it, whatever the place of its
// separators: lines of items of every length up to twice the bytes looked at in one step, items
// of commas, of quotes written twice and of separators run together.
TEST(AGSLines, PlainLinesAreCutAsTheirTextIs)
{
  // Quotes inside an item are written twice, as in a""b. Items made of commas and quotes look like
  // separators, and the two long ones reach 16 and 30 bytes.
  const std::vector<QByteArray> parts = {"", "1", "CPT 01", "0.0200", "a\"\"b", "\"\"", ",", "\",\"", "x,\"", "\"\"\"\"",
                                         "0123456789abcdef", "0123456789abcdefghijklmnopqrst"};
  int lines = 0;
  for (size_t first = 0; first < parts.size(); ++first)
    for (int count = 1; count <= 40; count += 3)
      for (size_t step = 1; step < parts.size(); step += 4) {
        // Builds a line of quoted items behind "DATA", choosing the parts by a start and a step so
        // that neighbours and positions vary between lines.
        QByteArray raw = "\"DATA\"";
        for (int i = 0; i < count; ++i)
          raw += ",\"" + parts[(first + size_t(i) * step) % parts.size()] + "\"";
        const QStringList expected = SplitAGSLine(QString::fromLatin1(raw));
        agslines::Line line;
        // Only a view is stored, so the raw bytes must outlive the line and its items.
        line.raw = std::string_view(raw.constData(), size_t(raw.size()));
        agslines::Items items;
        items.split(line);
        ASSERT_EQ(items.all(), expected) << raw.constData();
        // Kept as AGS 4 keeps them: a quote written twice inside an item is one.
        TAGSSection section;
        // Starts at 1 because the first item is the word DATA, which has no column.
        for (int c = 1; c < expected.size(); ++c)
          section.Add(std::make_unique<TAGSColumn>(QString::number(c)));
        ASSERT_TRUE(items.appendRow(section, 1, true));
        // Called before the section is read, so the check doesn't depend on appendRow having
        // stored the row by itself.
        items.flush();
        ASSERT_EQ(section.ValuesCount(), 1);
        // The split items still hold doubled quotes, while the stored values hold single ones:
        // a""b is kept as a"b. Item c is in column c - 1.
        for (int c = 1; c < expected.size(); ++c)
          ASSERT_EQ(section.Get(c - 1)->GetValue(0), QString(expected[c]).replace("\"\"", "\""))
              << raw.constData() << " item " << c;
        ++lines;
      }
  // Twelve starts, fourteen lengths and three steps make 504 lines, so this fails if a change to
  // the loops or parts leaves out cases.
  EXPECT_GT(lines, 500);
}

// Lines that need mending or decoding are read as text among lines read as bytes: both give the
// values as written, and rows of a hole that come in two groups or between other holes' rows
// all reach that hole.
TEST_F(AGSReading, MendedAndPlainLinesGiveTheSameValues)
{
  // The d of the project name is written as \x64 because a plain d after \xBC would be taken as a
  // further hex digit of that escape.
  const QByteArray text =
      "\"**PROJ\"\r\n\"*PROJ_ID\",\"*PROJ_AGS\",\"*PROJ_NAME\"\r\n\"<UNITS>\",\"\",\"\"\r\n"
      "\"P1\" , \"3.1\", \"Quay\xC2\xA0S\xC3\xBC\x64\"\r\n\r\n"
      "\"**HOLE\"\r\n\"*HOLE_ID\"\r\n\"<UNITS>\"\r\n\"A\"\r\n\"B\"\r\n\r\n"
      "\"**STCN\"\r\n\"*HOLE_ID\",\"*STCN_DPTH\",\"*STCN_RES\",\"*STCN_REF\"\r\n"
      "\"<UNITS>\",\"m\",\"MN/m2\",\"\"\r\n"
      "\"A\",\"0.1\",\"1.5\",\"plain\"\r\n"
      "\"B\",\"0.5\",\"9\",\"b\"\r\n"
      "\"A\", \"0.2\" ,\"2.5\",\"spaced\"\r\n"
      "\"A\",\"0.3\",\"3.5\",\"\xC3\xA9t\xC3\xA9\"\r\n"
      "\"A\",\" 0.4 \",\"4.5\",\"\"\r\n\r\n"
      "\"**STCN\"\r\n\"*HOLE_ID\",\"*STCN_DPTH\",\"*STCN_RES\",\"*STCN_REF\"\r\n"
      "\"<UNITS>\",\"m\",\"MN/m2\",\"\"\r\n\"A\",\"0.6\",\"6.5\",\"second\"\r\n";
  TAGSFile file;
  ASSERT_TRUE(ReadAGSFile(write("mended.ags", text), &file, &test, false)) << AGSLastError().toStdString();
  // Hole A gets four rows from the first STCN group and one from the second. The row of B between
  // them goes to its own hole.
  ASSERT_EQ(test.Count(), 5);
  // The fourth depth is written with blanks inside its quotes, " 0.4 ", and must still convert to
  // a number.
  const double depth[] = {0.1, 0.2, 0.3, 0.4, 0.6}, qc[] = {1.5, 2.5, 3.5, 4.5, 6.5};
  for (int i = 0; i < 5; ++i) {
    EXPECT_DOUBLE_EQ(test.Glebokosc()->Get(i), depth[i]) << i;
    EXPECT_DOUBLE_EQ(test.GetChannel(1)->Get(i), qc[i]) << i;
  }
  const TAGSColumn *ref = std::as_const(*file.Holes.GetHoleByID("A"))
                              .GetSectionByName(QStringLiteral("STCN"))
                              ->GetColumnByName("STCN_REF");
  // The accented text needs decoding and the fourth item is empty; both must stay in their own
  // rows between plain neighbours.
  const QStringList refs = {"plain", "spaced", QStringLiteral("été"), "", "second"};
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(ref->GetValue(i), refs[i]) << i;
  EXPECT_EQ(
      std::as_const(*file.Holes.GetHoleByID("B")).GetSectionByName(QStringLiteral("STCN"))->ValuesCount(), 1);
  EXPECT_EQ(test.GetHeaderField(1)->Value(), QStringLiteral("Quay\u00A0Süd"));
}

} // namespace
