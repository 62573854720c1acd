/*
 * Checks the readers for Geotech and Pagani field files, and the line splitter and number parser
 * in the fieldfile namespace. Builder functions put together a file's bytes, open() hands them to
 * the shared test record, and the reader then fills channels, header fields, zero readings, flags
 * or dissipations. Messages to the user collect in shown() over a whole test body, so a test with
 * several reads compares the full list in order. Expected values are in the record's units, which
 * is why many differ from the file's text by a factor of 1000 or 100.
 */
#include "GeotechPaganiFiles.h"

#include "FieldFilesFixture.h"

namespace
{

using GeotechPagani = FieldFilesTest;

// Lays out the sections in the order the reader needs: "$" opens the header, "#" opens the data,
// and "#$" opens the flag names. The last section is left out when after is empty.
QByteArray geotech(std::initializer_list<const char *> header, std::initializer_list<const char *> data,
                   std::initializer_list<const char *> after = {})
{
  QByteArray out = "GEOTECH\r\n$\r\n";
  for (const char *l : header)
    out += QByteArray(l) + "\r\n";
  out += "#\r\n";
  for (const char *l : data)
    out += QByteArray(l) + "\r\n";
  if (after.size()) {
    out += "#$\r\n";
    for (const char *l : after)
      out += QByteArray(l) + "\r\n";
  }
  return out;
}

TEST_F(GeotechPagani, GeotechReadingLineKeysGoToTheirChannelsInBaseUnits)
{
  // The second line has a blank in "D =" and so is no reading line, which leaves two rows. FS, U
  // and B are divided by 1000: 40 becomes 0.04.
  open("g.cpt",
       geotech({"HA=1,HK=k12a"}, {"D=1.50,QC=5.2,FS=40,U=120,B=20", "D =1.60,QC=9", "D=1.70,QC=x,TA=2"}));
  ASSERT_TRUE(ReadGeotechFile(test));
  ASSERT_EQ(test.Count(), 2); // "D =" is not the depth key
  EXPECT_DOUBLE_EQ(value(0, 0), 1.5);
  EXPECT_DOUBLE_EQ(value(1, 0), 5.2);
  EXPECT_DOUBLE_EQ(value(2, 0), 0.04);
  EXPECT_DOUBLE_EQ(value(3, 0), 0.12);
  EXPECT_DOUBLE_EQ(value(13, 0), 0.02);
  EXPECT_DOUBLE_EQ(value(0, 1), 1.7);
  // A value that is no number gives a missing value and keeps the row.
  EXPECT_TRUE(std::isnan(value(1, 1)));
  EXPECT_DOUBLE_EQ(value(6, 1), 2);
  // TA first appears in the second row, so the row before it is filled with a missing value to
  // keep the channels equally long.
  EXPECT_TRUE(std::isnan(value(6, 0)));
  EXPECT_EQ(test.HEADER_TEST_NAME()->Value(), QStringLiteral("K12A"));
  EXPECT_TRUE(shown().isEmpty());
}

TEST_F(GeotechPagani, GeotechZeroReadingLinesGiveBeginAndEndZeroReadings)
{
  // The line at depth 0 sets the begin values, and the one after the readings gives shifts to add
  // to them: NA is 10 + 0.5 = 10.5, and NB is (20 + 1) / 1000 = 0.021.
  open("g.cpt", geotech({}, {"D=0,NA=10,NB=20,NC=30", "D=1,QC=1", "D=20,NA=0.5,NB=1,NC=2"}));
  ASSERT_TRUE(ReadGeotechFile(test));
  const TZeroValues *qc = test.ZeroTests.GetByChannel(1);
  ASSERT_NE(qc, nullptr);
  EXPECT_DOUBLE_EQ(qc->BeginValue, 10);
  EXPECT_DOUBLE_EQ(qc->EndValue, 10.5);
  EXPECT_DOUBLE_EQ(test.ZeroTests.GetByChannel(2)->EndValue, 0.021);
  EXPECT_DOUBLE_EQ(test.ZeroTests.GetByChannel(3)->BeginValue, 0.03);
}

TEST_F(GeotechPagani, GeotechHeaderNumberOtherThanOneIsReportedAndReadingGoesOn)
{
  open("g.cpt", geotech({"HA=2,HJ=north site,HG=1.25"}, {"D=1.00,QC=1"}));
  ASSERT_TRUE(ReadGeotechFile(test));
  // A header number other than 1 is only reported: the rest of the header line and the readings
  // still load. Text values are stored in capitals.
  EXPECT_EQ(shown(), QStringList{QStringLiteral("Header number has incorrect \"1\" value!")});
  EXPECT_EQ(test.HEADER_PROJECT_NAME()->Value(), QStringLiteral("NORTH SITE"));
  EXPECT_DOUBLE_EQ(test.HEADER_GROUND_WATER_LEVEL()->NativeValue(), 1.25);
  EXPECT_EQ(test.Count(), 1);
}

TEST_F(GeotechPagani, GeotechFlagsAndFlagNamesReachTheProgramOnlyAfterASuccessfulRead)
{
  // A reading may carry several flags, and "F=x" still counts as a flag, with number 0. The name
  // lines "20:x" and "A:x" do not make the read fail.
  open("g.cpt", geotech({}, {"D=1.50,F=3,F=5", "D=1.60,F=x"}, {"3:Pump on", "12:Alarm", "20:x", "A:x"}));
  ASSERT_TRUE(ReadGeotechFile(test));
  ASSERT_EQ(test.Flagi.Count(), 2);
  EXPECT_EQ(test.Flagi.Get(0)->Count(), 2);
  EXPECT_EQ(test.Flagi.Get(0)->Get(1)->Number, 5);
  EXPECT_EQ(test.Flagi.Get(1)->Get(0)->Number, 0);
  EXPECT_EQ(fieldfile::ProgramFlagNames()[3], QStringLiteral("Pump on"));
  EXPECT_EQ(fieldfile::ProgramFlagNames()[12], QStringLiteral("Alarm"));

  TDaneSondowania other;
  other.FileName = write("bad.cpt", geotech({}, {"no depth here"}, {"4:Renamed"}));
  EXPECT_FALSE(ReadGeotechFile(other));
  // The file offered a name for flag 4, but without a depth line the read fails, and the names
  // shared by the program must stay as they were.
  EXPECT_EQ(fieldfile::ProgramFlagNames()[4], QStringLiteral("System4"));
}

// Each case leaves out one part the reader depends on. In "no depth line" the D key is there but
// not first on its line, which does not make a reading line.
TEST_F(GeotechPagani, GeotechRefusesDamagedFilesWithoutAMessage)
{
  struct Case {
    const char *what;
    QByteArray bytes;
  };
  const Case cases[] = {
      {"no $ line", "#\r\nD=1,QC=1\r\n"},
      {"no # line", "$\r\nHK=1\r\nD=1,QC=1\r\n"},
      {"no depth line", "$\r\n#\r\nQC=1,D=1\r\n"},
      {"empty", ""},
  };
  for (const Case &c : cases) {
    // A new record for each case, so that a count of 0 cannot be left over from the case before.
    TDaneSondowania t;
    t.FileName = write("d.cpt", c.bytes);
    EXPECT_FALSE(ReadGeotechFile(t)) << c.what;
    EXPECT_EQ(t.Count(), 0) << c.what;
  }
  EXPECT_TRUE(shown().isEmpty());
  TDaneSondowania missing;
  missing.FileName = dir.filePath("none.cpt");
  EXPECT_FALSE(ReadGeotechFile(missing));
  // Unlike a damaged file, an absent one is reported. value(0) gives an empty string if nothing
  // was shown, so the check fails instead of reading past the list.
  EXPECT_EQ(shown().value(0), QStringLiteral("File ") + missing.FileName + QStringLiteral(" not exists..."));
}

QByteArray paganiElectric(const QByteArray &columns, std::initializer_list<const char *> data)
{
  QByteArray out = "Name: Drill company\r\nCommissioner: City\r\nLocality: Harbour\r\nX: 12,5\r\nX: 100.5\r\n"
                   "Probe code: P1\r\nComment: windy\r\n";
  for (int i = 0; i < 26; ++i)
    out += "\r\n";
  out += columns + "\r\n";
  for (const char *l : data)
    out += QByteArray(l) + "\r\n";
  return out;
}

TEST_F(GeotechPagani, PaganiElectricColumnsWithCommaDecimals)
{
  // Depth in cm is divided by 100 and kPa by 1000, so 150 gives 1.5 and 30 gives 0.03. The title
  // ODD is unknown and its column is passed over.
  open("p.cpt", paganiElectric("DEPTH [cm]\tQC [MPa]\tFS [kPa]\tU2 [kPa]\tU0 [kPa]\tODD",
                               {"150\t2,5\t30\t100\t7\t1", "152\t2.6\t31\t\t8"}));
  ASSERT_TRUE(ReadPaganiFile(test));
  ASSERT_EQ(test.Count(), 2);
  EXPECT_DOUBLE_EQ(value(0, 0), 1.5);
  EXPECT_DOUBLE_EQ(value(1, 0), 2.5);
  EXPECT_DOUBLE_EQ(value(2, 0), 0.03);
  EXPECT_DOUBLE_EQ(value(3, 0), 0.1);
  EXPECT_DOUBLE_EQ(value(73, 0), 7); // U0 as read, on a channel of its own
  EXPECT_FALSE(test.ParamExists(15));
  // "2.6" switched the file to "." for the rest of it.
  EXPECT_DOUBLE_EQ(value(1, 1), 2.6);
  // Two tabs in a row mean an empty field here, so U2 is missing in this row and the 8 after it
  // still belongs to U0.
  EXPECT_TRUE(std::isnan(value(3, 1)));
  EXPECT_EQ(test.HEADER_COMPANY_NAME()->Value(), QStringLiteral("Drill company"));
  EXPECT_EQ(test.HEADER_CONE_NAME()->Value(), QStringLiteral("P1"));
  EXPECT_EQ(test.Comments, QStringLiteral("windy"));
  EXPECT_DOUBLE_EQ(test.HEADER_X()->NativeValue(), 12.5); // "100.5" is not a number here
}

TEST_F(GeotechPagani, PaganiRefusals)
{
  open("p.cpt", "DEPTH x\r\n1\r\n");
  EXPECT_FALSE(ReadPaganiFile(test));
  open("p.cpt", paganiElectric("NO COLUMNS", {}));
  EXPECT_FALSE(ReadPaganiFile(test));
  EXPECT_EQ(shown(),
            (QStringList{QStringLiteral("Incorrect file"), QStringLiteral("Cannot find channel list")}));
}

QByteArray paganiMechanical(int version, std::initializer_list<const char *> data, const char *step = "0.2")
{
  QByteArray out;
  const int start = version == 1 ? 15 : 18;
  for (int i = 0; i < start; ++i) {
    QByteArray line = "x";
    if (i == 0)
      line = "NON MODIFICARE";
    else if (i == 3)
      line = "\"2,4\"";
    else if (i == 5)
      line = "\"Mario\"";
    else if (i == (version == 1 ? 11 : 13))
      line = step;
    else if (i == (version == 1 ? 12 : 14))
      line = "1.4";
    else if (i == start - 1)
      line = "****";
    out += line + "\r\n";
  }
  for (const char *l : data)
    out += QByteArray(l) + "\r\n";
  return out;
}

TEST_F(GeotechPagani, PaganiMechanicalReadingsConvertGaugesWithoutAnEmptyFirstRow)
{
  std::vector<const char *> rows(17, "12,20");
  rows[0] = "10,15";
  QByteArray bytes = paganiMechanical(1, {});
  // The helper takes an initializer list, which cannot be made from a vector, so the readings are
  // appended here.
  for (const char *r : rows)
    bytes += QByteArray(r) + "\r\n";
  open("m.cpt", bytes);
  ASSERT_TRUE(ReadPaganiFile(test));
  ASSERT_EQ(test.Count(), 17);
  // The first reading sits at the starting depth 2.4 and the next one step of 0.2 lower, at 2.6.
  EXPECT_DOUBLE_EQ(value(0, 0), 2.4);
  // A line "10,15" gives a cone value of (10 * 10 + 1.4) / 102, where 1.4 comes from the head, and
  // a friction value from the difference of the gauges, (15 - 10) / 153.
  EXPECT_NEAR(value(1, 0), 101.4 / 102, 1e-12);
  EXPECT_NEAR(value(2, 0), 5.0 / 153, 1e-12);
  EXPECT_DOUBLE_EQ(value(0, 1), 2.6);
  EXPECT_NEAR(value(1, 1), 121.4 / 102, 1e-12);
  EXPECT_NEAR(value(2, 1), 8.0 / 153, 1e-12);
  EXPECT_DOUBLE_EQ(test.HEADER_PREEXCAVATED_DEPTH()->NativeValue(), 2.4);
  EXPECT_EQ(test.HEADER_EQUIPMENT_OPERATOR()->Value(), QStringLiteral("Mario"));
}

TEST_F(GeotechPagani, PaganiMechanicalRefusals)
{
  // Puts the bad line sixth among good ones, so the reader has already accepted rows when it meets
  // it. The record must still end up with none.
  auto withRows = [](QByteArray head, const char *bad) {
    for (int i = 0; i < 17; ++i)
      head += QByteArray(i == 5 ? bad : "10,15") + "\r\n";
    return head;
  };
  open("m.cpt", withRows(paganiMechanical(1, {}), "10;15"));
  EXPECT_FALSE(ReadPaganiFile(test));
  EXPECT_EQ(test.Count(), 0);
  open("m.cpt", withRows(paganiMechanical(1, {}, "step"), "10,15"));
  EXPECT_FALSE(ReadPaganiFile(test));
  QByteArray odd = "NON MODIFICARE\r\n";
  for (int i = 0; i < 10; ++i)
    odd += "x\r\n";
  odd += "**\r\n";
  open("m.cpt", withRows(odd + paganiMechanical(1, {}).mid(16), "10,15"));
  EXPECT_FALSE(ReadPaganiFile(test));
  // Only the third file is reported; the bad reading and the step that is no number are refused
  // without a message.
  EXPECT_EQ(shown(), QStringList{QStringLiteral("Unknown file version.")});
}

TEST_F(GeotechPagani, PaganiDissipationsComeFromTheDptFileAndFollowTheTestNumber)
{
  QByteArray dpt;
  for (int i = 0; i < 33; ++i)
    dpt += "header\r\n";
  // The columns are test number, depth in cm, time and pressure. A change of the number starts a
  // new dissipation, so 1 and 3 give two entries with no gap for the absent 2.
  dpt +=
      "1\t1250\t0\t100\r\n1\t1250\t10\t90\r\n3\t1500\t0\t200\r\n3\t1500\t10\t150\r\n3\t1500\t20\t120,5\r\n";
  write("s1dpt.dpt", dpt);
  QByteArray bytes = paganiMechanical(1, {});
  for (int i = 0; i < 17; ++i)
    bytes += "10,15\r\n";
  // The companion file is found from the name of the test file: the CPTU ending is exchanged for
  // dpt, and the case of the letters does not matter.
  open("S1CPTU.CPT", bytes);
  ASSERT_TRUE(ReadPaganiFile(test));
  ASSERT_EQ(test.DissCount(), 2);
  EXPECT_DOUBLE_EQ(test.GetDissipation(0)->Gleb, 12.5);
  EXPECT_EQ(test.GetDissipation(0)->Kanal.Count(), 2);
  EXPECT_DOUBLE_EQ(test.GetDissipation(1)->Gleb, 15);
  ASSERT_EQ(test.GetDissipation(1)->Kanal.Count(), 3);
  EXPECT_DOUBLE_EQ(test.GetDissipation(1)->Kanal.Get(2), 0.1205); // switched to ","
  // Wynik is the last reading of the dissipation, 120.5 / 1000.
  EXPECT_DOUBLE_EQ(test.GetDissipation(1)->Wynik, 0.1205);
}

} // namespace

namespace
{

TEST(FieldFileLines, LineEndsOfEveryKindAndNoEmptyLastLine)
{
  struct Case {
    QByteArray bytes;
    std::vector<std::string_view> lines;
  };
  // A line end closes a line and opens none, so "b\n\n" is "b" and one empty line. "\r\n" counts
  // once, "\r\r" twice, kinds may be mixed in one file, and a byte order mark is dropped.
  const Case cases[] = {
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb", {"a", "b"}},
      {"a\rb\r", {"a", "b"}},
      {"a\r\rb\n\n", {"a", "", "b", ""}},
      {"", {}},
      {"\xEF\xBB\xBFx=1\r\n", {"x=1"}},
      {"a\rb\nc\r\n", {"a", "b", "c"}},
  };
  for (const Case &c : cases) {
    fieldfile::Lines lines;
    fieldfile::splitLines(c.bytes, lines);
    EXPECT_EQ(lines.lines, c.lines) << c.bytes.toStdString();
  }
}

TEST(FieldFileLines, TheFilesBytesAreSharedNotCopied)
{
  // The lines point into the very bytes the caller read: a file is held once, however large.
  const QByteArray file = QByteArray("#EOH=\r\n1;2;3!\r\n").repeated(64);
  fieldfile::Lines lines;
  fieldfile::splitLines(file, lines);
  // Equal pointers show that both arrays share one buffer. The views stay valid only while that
  // buffer lives, which is why Lines keeps the bytes next to them.
  EXPECT_EQ(lines.bytes.constData(), file.constData());
  ASSERT_EQ(lines.count(), 128);
  EXPECT_EQ(lines[0].data(), file.constData());
}

TEST(FieldFileNumbers, TheFilesSeparatorAndNothingElse)
{
  struct Case {
    const char *text;
    char separator;
    bool ok;
    double value;
  };
  // The whole text must be a number, with blanks allowed at the ends. The other separator,
  // hexadecimal, "nan", "inf" and an exponent without digits are refused, so none of them can slip
  // into a channel as a value.
  const Case cases[] = {
      {" 1.5 ", '.', true, 1.5}, {"+2", '.', true, 2},   {"-.5", '.', true, -0.5}, {"1e3", '.', true, 1000},
      {"2,5", ',', true, 2.5},   {"2.5", ',', false, 0}, {"2,5", '.', false, 0},   {"nan", '.', false, 0},
      {"inf", '.', false, 0},    {"", '.', false, 0},    {"1e", '.', false, 0},    {"0x10", '.', false, 0},
      {"1.5.", '.', false, 0},   {"-", ',', false, 0},
  };
  for (const Case &c : cases) {
    double v = 0;
    EXPECT_EQ(fieldfile::parseNumber(std::string_view(c.text), v, c.separator), c.ok) << c.text;
    if (c.ok)
      EXPECT_DOUBLE_EQ(v, c.value) << c.text;
  }
}

} // namespace
