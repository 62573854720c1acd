/*
 * Exports a made-up test of 25 rows as AGS 3.1 and AGS 4.0.4, then checks the written text and the
 * values that ReadAGSFile gets back from it. The fixture fills the global record context, column
 * tables and soil codes that the export works from, so these must be set before a test body runs.
 * Where sections matter more than text, the test builds a TAGSFile in memory and looks up its
 * columns directly. The last tests cover an empty header field, a path that cannot be written and
 * characters outside the code page.
 */
#include "AGSWriter.h"
#include "AGSFile.h"
#include "AGSReader.h"

#include "CPT_CFG.h"
#include "DaneSondowania.h"
#include "ImportMappingLists.h"
#include "Text8Bit.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>

namespace
{

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Gives an empty string when the file cannot be opened, so the text checks that follow fail
// instead of crashing.
QString readText(const QString &path)
{
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? text8::fromWindows1252(f.readAll()) : QString();
}

class AGSWriting : public ::testing::Test
{
protected:
  void SetUp() override
  {
    context.ChannelsSettings = &cfg.ChannelsSettings;
    // The global is about to point at a member of this fixture, so the old pointer is kept and put
    // back in TearDown, before that member is destroyed.
    previous = GlobalTestRecordContext();
    SetGlobalTestRecordContext(&context);
    // The column tables are global and one test adds its own entry for channel 250, so they are
    // filled afresh before each test.
    SetDefaultAGS31Columns(AGS31Columns);
    SetDefaultAGS40Columns(AGS40Columns);
    SetDefaultAGSSoilCodes({{5, {11, 12, 13, 14}}});
    // Sleeve friction shown in kPa: its symbol has no separate ASCII form.
    cfg.ChannelsSettings.GetByNumber(2)->SetDisplayUnit(1);
    ASSERT_TRUE(dir.isValid());
    fillTest(test, 25);
  }
  void TearDown() override
  {
    SetGlobalTestRecordContext(previous);
    AGSSoilCodes.clear();
  }

  // Row i lies at depth 0.02 * (i + 1), so row 0 is at 0.020 and row 3 at 0.080. The expected
  // lines in the tests are worked out from these formulas; changing one means changing those texts
  // too.
  static void fillTest(TDaneSondowania &t, int rows)
  {
    t.ZwolnijKanaly();
    t.SetCount(rows);
    TKanal *qc = t.NewChannel(1);
    TKanal *fs = t.NewChannel(2);
    TKanal *u2 = t.NewChannel(3);
    for (int i = 0; i < rows; ++i) {
      t.Glebokosc()->SetValue(i, 0.02 * (i + 1));
      qc->SetValue(i, 0.5 + 0.123 * i);
      fs->SetValue(i, 0.0101 + 0.0007 * i);
      // Rows 3 and 4 carry the two forms of a missing reading, NaN and 9999. The values start at
      // -0.05, so a negative number is exported as well.
      u2->SetValue(i, i == 3 ? kNaN : (i == 4 ? 9999 : 0.01 * i - 0.05));
    }
    t.GetHeaderField(2)->SetValue("P-17");
    t.GetHeaderField(1)->SetValue("Quay \"North\", phase 2");
    t.GetHeaderField(100)->SetValue("CPT-7");
  }

  QString path(const char *name) const { return dir.filePath(QLatin1String(name)); }

  TCPT_CFG cfg;
  // Points into cfg, and test is built with its address; declared between the two, it is destroyed
  // after test and before cfg.
  TTestRecordContext context;
  TTestRecordContext *previous = nullptr;
  QTemporaryDir dir;
  TDaneSondowania test{&context};
};

// A missing reading, whether NaN or 9999 when written, must come back as NaN. The others may
// differ only by the rounding of the text.
void expectSameReadings(const TDaneSondowania &written, const TDaneSondowania &read)
{
  // A failed ASSERT leaves only this helper; the calling test carries on.
  ASSERT_EQ(read.Count(), written.Count());
  // Half of the last written decimal, in the channel's stored unit. Channel 2 is written in kPa
  // with three decimals, so its step is 0.001 kPa or 1e-6 MPa, and half of that is 5e-7.
  const double tolerance[] = {5e-4, 5e-4, 5e-7, 5e-5};
  for (int channel = 0; channel <= 3; ++channel) {
    ASSERT_TRUE(read.GetChannel(channel)) << channel;
    for (int i = 0; i < written.Count(); ++i) {
      const double w = written.GetChannel(channel)->Get(i);
      const double r = read.GetChannel(channel)->Get(i);
      if (std::isnan(w) || w == 9999)
        EXPECT_TRUE(std::isnan(r)) << channel << " row " << i;
      else
        EXPECT_NEAR(r, w, tolerance[channel]) << channel << " row " << i;
    }
  }
}

TEST_F(AGSWriting, AGS31FileReadsBackWithTheSameReadingsAndUnits)
{
  QString error;
  ASSERT_TRUE(ExportAGS31(path("out31.ags"), &test, &error)) << error.toStdString();
  const QString text = readText(path("out31.ags"));
  EXPECT_TRUE(text.startsWith("\"**PROJ\"\r\n\"*PROJ_ID\",\"*PROJ_NAME\""));
  EXPECT_TRUE(text.contains("\"*HOLE_ID\",\"*STCN_DPTH\",\"*STCN_RES\",\"*STCN_FRES\",\"*STCN_PWP2\"\r\n"
                            "\"<UNITS>\",\"m\",\"MPa\",\"kPa\",\"MPa\"\r\n"));
  EXPECT_TRUE(text.contains("\"kPa\",\"Kilopascal\"\r\n"));
  EXPECT_TRUE(text.contains("\"MPa\",\"Megapascal\"\r\n"));
  // Row 3: 0.5 + 0.123 * 3 = 0.869 MPa, and 0.0101 + 0.0007 * 3 = 0.0122 MPa, shown as 12.200 kPa.
  EXPECT_TRUE(text.contains("\"CPT-7\",\"0.080\",\"0.869\",\"12.200\",\"\"\r\n")); // NaN: empty
  EXPECT_TRUE(text.contains("\"CPT-7\",\"0.100\",\"0.992\",\"12.900\",\"\"\r\n")); // 9999: empty
  // No soil layers were added to this test, so neither the layer group nor the abbreviations for
  // its codes may appear.
  EXPECT_FALSE(text.contains("**GEOL"));
  EXPECT_FALSE(text.contains("**ABBR"));
  EXPECT_EQ(text.count("\r\n\"CPT-7\",\""), 25 + 1); // STCN rows and the HOLE row

  TDaneSondowania read(&context);
  ASSERT_TRUE(ReadAGSFile(path("out31.ags"), nullptr, &read, false)) << AGSLastError().toStdString();
  expectSameReadings(test, read);
  EXPECT_EQ(read.GetHeaderField(100)->Value(), QStringLiteral("CPT-7"));
  EXPECT_EQ(read.GetHeaderField(2)->Value(), QStringLiteral("P-17"));
}

TEST_F(AGSWriting, AGS404FileHasItsLinesAndReadsBack)
{
  QString error;
  ASSERT_TRUE(ExportAGS404(path("out4.ags"), &test, &error)) << error.toStdString();
  const QString text = readText(path("out4.ags"));
  const QStringList lines = text.split("\r\n");
  const int tran = int(lines.indexOf("\"GROUP\",\"TRAN\""));
  // indexOf gives -1 for a missing group, which would make the offsets below read the wrong lines.
  // From the GROUP line, the headings are at +1, units at +2, types at +3 and the first data row
  // at +4.
  ASSERT_GE(tran, 0);
  EXPECT_EQ(lines[tran + 1],
            "\"HEADING\",\"TRAN_ISNO\",\"TRAN_DATE\",\"TRAN_PROD\",\"TRAN_STAT\",\"TRAN_AGS\",\"TRAN_RECV\"");
  EXPECT_EQ(lines[tran + 2], "\"UNIT\",\"\",\"\",\"\",\"\",\"\",\"\"");
  EXPECT_EQ(lines[tran + 3], "\"TYPE\",\"X\",\"DT\",\"X\",\"X\",\"X\",\"X\"");
  EXPECT_TRUE(lines[tran + 4].contains("\"Draft\",\"4.0.4\""));
  const int scpt = int(lines.indexOf("\"GROUP\",\"SCPT\""));
  ASSERT_GE(scpt, 0);
  EXPECT_EQ(lines[scpt + 1],
            "\"HEADING\",\"LOCA_ID\",\"SCPG_TESN\",\"SCPT_DPTH\",\"SCPT_RES\",\"SCPT_FRES\",\"SCPT_PWP2\"");
  EXPECT_EQ(lines[scpt + 2], "\"UNIT\",\"\",\"\",\"m\",\"MPa\",\"kPa\",\"MPa\"");
  EXPECT_EQ(lines[scpt + 3], "\"TYPE\",\"ID\",\"X\",\"3DP\",\"3DP\",\"3DP\",\"4DP\"");
  // Row 0: 0.0101 MPa becomes 10.100 kPa, and the number of decimals in each value follows the
  // TYPE line, three for 3DP and four for 4DP.
  EXPECT_EQ(lines[scpt + 4], "\"DATA\",\"CPT-7\",\"CPT-7\",\"0.020\",\"0.500\",\"10.100\",\"-0.0500\"");
  // A quote in a text is written twice.
  EXPECT_TRUE(text.contains("\"Quay \"\"North\"\", phase 2\""));
  // Every type and unit used is listed.
  for (const char *listed : {"\"DATA\",\"3DP\"", "\"DATA\",\"4DP\"", "\"DATA\",\"kPa\",\"Kilopascal\"",
                             "\"DATA\",\"MPa\",\"Megapascal\"", "\"DATA\",\"m\",\"meters\""})
    EXPECT_TRUE(text.contains(QLatin1String(listed))) << listed;
  // With no user headings and no dissipations these groups are left out; the test with a user
  // channel and dissipations covers the opposite case.
  EXPECT_FALSE(text.contains("\"GROUP\",\"DICT\""));
  EXPECT_FALSE(text.contains("\"GROUP\",\"SCDG\""));

  TAGSFile file;
  TDaneSondowania read(&context);
  ASSERT_TRUE(ReadAGSFile(path("out4.ags"), &file, &read, false)) << AGSLastError().toStdString();
  expectSameReadings(test, read);
  // The doubled quotes must come back as single ones.
  EXPECT_EQ(file.CommonSections.GetSectionByName("PROJ")->GetColumnByName("PROJ_NAME")->GetValue(0),
            QStringLiteral("Quay \"North\", phase 2"));
}

TEST_F(AGSWriting, SoilLayersUserHeadingsAndDissipations)
{
  // A user channel with its own AGS 3.1 heading.
  AGS31Columns[250] = {QStringLiteral("STCN_SUCT"), false, true};
  TCPTChannelSettings *user = cfg.ChannelsSettings.GetByNumber(250);
  user->Name = QStringLiteral("Suction");
  user->SetUnitGroup(6);
  test.NewChannel(250)->SetValue(0, 0.25);
  // Three layers, two of the same soil.
  test.SetMethodID(5);
  for (auto [top, thick, soil, text] :
       {std::tuple{0.0, 0.1, 1, "sand"}, {0.1, 0.2, 2, "clay"}, {0.3, 0.2, 1, "sand"}}) {
    TClassificationLayer *layer = test.SoilBar()->AppendLayer(-1);
    layer->Top = top;
    layer->Thickness = thick;
    layer->NrKlasy = soil;
    layer->Opis = QLatin1String(text);
  }
  test.SlupekWidoczny = true;
  TDissRec *diss = test.NewDissipation();
  diss->Gleb = 0.3;
  diss->FromFile = true;
  // Four readings, with pressures 0 to 0.3 at times 0 to 30 s. The one at time zero gets no row in
  // SCDT.
  for (int s = 0; s <= 3; ++s)
    diss->Append(0.1 * s, 10.0 * s);
  diss->Wynik = 0.21;
  test.NewDissipation()->Gleb = 0.4; // entered by hand: no rows

  TAGSFile ags3;
  BuildAGS31File(test, ags3);
  const TAGSSection *geol = ags3.CommonSections.GetSectionByName("GEOL");
  ASSERT_TRUE(geol);
  EXPECT_EQ(geol->ValuesCount(), 3);
  EXPECT_EQ(geol->GetColumnByName("GEOL_TOP")->GetValue(0), QStringLiteral("0.000"));
  // Layer 1 starts at 0.1 and is 0.2 thick, so its base is 0.3.
  EXPECT_EQ(geol->GetColumnByName("GEOL_BASE")->GetValue(1), QStringLiteral("0.300"));
  EXPECT_EQ(geol->GetColumnByName("GEOL_GEOL")->GetValue(0), QStringLiteral("501"));
  // Layer 1 has soil 2, whose legend code is 13 in the list SetUp gives for method 5, counting
  // from zero; it is padded to three digits.
  EXPECT_EQ(geol->GetColumnByName("GEOL_LEG")->GetValue(1), QStringLiteral("013"));
  EXPECT_EQ(ags3.CommonSections.GetSectionByName("ABBR")->ValuesCount(), 4); // 2 soils x 2 headings
  const TAGSSection *dict = ags3.CommonSections.GetSectionByName("DICT");
  ASSERT_EQ(dict->ValuesCount(), 1);
  EXPECT_EQ(dict->GetColumnByName("DICT_HDNG")->GetValue(0), QStringLiteral("STCN_SUCT"));
  EXPECT_EQ(dict->GetColumnByName("DICT_DESC")->GetValue(0), QStringLiteral("Suction"));
  const QString text3 = AGS31Text(ags3);
  // The section keeps the plain heading, and the question mark that marks a user heading is added
  // only when the text is made.
  EXPECT_TRUE(text3.contains("\"*?STCN_SUCT\""));

  TAGSFile ags4;
  BuildAGS404File(test, ags4);
  EXPECT_EQ(ags4.CommonSections.GetSectionByName("GEOL")->ValuesCount(), 3);
  const TAGSSection *scdg = ags4.CommonSections.GetSectionByName("SCDG");
  const TAGSSection *scdt = ags4.CommonSections.GetSectionByName("SCDT");
  ASSERT_EQ(scdg->ValuesCount(), 1);
  // Every child row names its parent: the SCPG row's test.
  const QString parent =
      ags4.CommonSections.GetSectionByName("SCPG")->GetColumnByName("SCPG_TESN")->GetValue(0);
  EXPECT_EQ(parent, QStringLiteral("CPT-7"));
  EXPECT_EQ(scdg->GetColumnByName("SCPG_TESN")->GetValue(0), parent);
  for (int row = 0; row < scdt->ValuesCount(); ++row)
    EXPECT_EQ(scdt->GetColumnByName("SCPG_TESN")->GetValue(row), parent) << row;
  // The time of the last reading, 10.0 * 3 s, written without decimals.
  EXPECT_EQ(scdg->GetColumnByName("SCDG_T")->GetValue(0), QStringLiteral("30"));
  EXPECT_EQ(scdg->GetColumnByName("SCDG_PWPE")->GetValue(0), QStringLiteral("0.210"));
  ASSERT_EQ(scdt->ValuesCount(), 3); // readings 1 to 3
  EXPECT_EQ(scdt->GetColumnByName("SCDT_SECS")->GetValue(0), QStringLiteral("10.0"));
  EXPECT_EQ(scdt->GetColumnByName("SCDT_PWP2")->GetValue(2), QStringLiteral("0.300"));
  EXPECT_TRUE(AGS4Text(ags4).contains("\"DATA\",\"0DP\",\"Value 0 decimal places\""));
}

TEST_F(AGSWriting, HeaderCheckNamesTheFirstEmptyField)
{
  QString name;
  // fillTest has filled the header fields the check asks for, so clearing field 100 afterwards is
  // the only cause of the refusal.
  EXPECT_TRUE(CheckAGSExportHeader(&test, name));
  test.GetHeaderField(100)->SetValue(QString());
  EXPECT_FALSE(CheckAGSExportHeader(&test, name));
  EXPECT_EQ(name, test.GetHeaderField(100)->DisplayName());
  // A null test is also refused, and the string then holds a message instead of a field name.
  EXPECT_FALSE(CheckAGSExportHeader(nullptr, name));
  EXPECT_EQ(name, QStringLiteral("File not exists"));
}

TEST_F(AGSWriting, UnwritableFileFailsWithItsReason)
{
  QString error;
  // The parent folders do not exist, so the file cannot be created.
  EXPECT_FALSE(ExportAGS31(dir.filePath("no/such/folder/x.ags"), &test, &error));
  EXPECT_FALSE(error.isEmpty());
}

TEST_F(AGSWriting, CharactersOutsideTheCodePageAreNamedOnce)
{
  QString error, warning;
  ASSERT_TRUE(ExportAGS404(path("plain.ags"), &test, &error, &warning)) << error.toStdString();
  EXPECT_TRUE(warning.isEmpty()) << warning.toStdString();

  // The letter ó exists in Windows-1252 and the question mark is a real one, so neither is
  // reported. Ł occurs twice but is listed once, and the list follows the order of first
  // appearance.
  test.GetHeaderField(1)->SetValue(QStringLiteral("Łódź ? Ōtsu Ł"));
  // Lost characters give a warning only; the export still succeeds.
  ASSERT_TRUE(ExportAGS404(path("names.ags"), &test, &error, &warning));
  EXPECT_EQ(warning,
            QStringLiteral("Characters the file's code page cannot hold were written as \"?\": ŁźŌ"));
  ASSERT_TRUE(ExportAGS31(path("names31.ags"), &test, &error, &warning));
  EXPECT_TRUE(warning.endsWith(QStringLiteral("ŁźŌ"))) << warning.toStdString();
}

} // namespace
