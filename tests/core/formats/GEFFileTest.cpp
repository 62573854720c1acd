/*
 * Runs ReadGEFFile over real sample files and over small GEF texts, and checks the channels,
 * header fields, row counts and exact messages that come back. A typical test has gef() wrap its
 * header and data lines, write() store them and read() load them into the one shared record, which
 * at() then looks into. Three outcomes are kept apart: a refusal returns false with a message, an
 * abort returns true with Aborted set, and a load returns true, possibly with a warning in
 * Message. Expected line numbers in messages count from the top of the file, so they depend on how
 * many header lines gef() emits.
 */
#include "GEFFile.h"
#include "FormatsFixture.h"
#include "GEFHeader.h"

#include "HeaderField.h"

#include <cmath>

namespace
{

// A GEF file with a length, a cone resistance and a friction column, and what the test adds.
QByteArray gef(const QByteArray &extraHeader, const QByteArray &data)
{
  return "#GEFID= 1, 1, 0\r\n"
         "#COLUMN= 3\r\n"
         "#COLUMNINFO= 1, m, penetration length, 1\r\n"
         "#COLUMNINFO= 2, MPa, cone resistance, 2\r\n"
         "#COLUMNINFO= 3, MPa, friction, 3\r\n"
         "#COLUMNSEPARATOR= ;\r\n" +
         extraHeader + "#EOH=\r\n" + data;
}

} // namespace

// Holds one record that the reads of a test body reuse, so what a test asserts always belongs to
// its latest read() call.
class GEFFile : public FormatsFixture
{
protected:
  bool read(const QString &file, TGEFReadResult &result)
  {
    // One test body often reads several files into the same record, so the channels of the
    // previous read go first; the row counts asserted afterwards are those of the new file alone.
    test.ZwolnijKanaly();
    test.FileName = file;
    // With false no import options are asked for, which lets these tests run without queued
    // answers. The test that needs the prompt calls ReadGEFFile itself with true.
    return ReadGEFFile(test, false, result);
  }
  // The channel must exist: the result of GetChannel is used without a check. Rows count from 0.
  double at(int channel, int row) const { return test.GetChannel(channel)->Get(row); }

  TDaneSondowania test;
};

TEST_F(GEFFile, RealFilesGiveChannelsHeaderAndDepths)
{
  TGEFReadResult r;
  ASSERT_TRUE(read(realFile("gef/cpt.gef"), r)) << r.Message.toStdString();
  EXPECT_FALSE(r.Aborted);
  EXPECT_GT(test.Count(), 1000);
  // These are channel numbers of the record, not GEF column numbers; a column reaches its channel
  // through the quantity number at the end of its #COLUMNINFO.
  for (int channel : {0, 1, 2, 3, 7, 8, 15, 17, 59, 60})
    EXPECT_TRUE(test.ParamExists(channel)) << channel;
  EXPECT_EQ(test.HEADER_TEST_NAME()->Value(), "CPTU17.8 + 83BITE");
  EXPECT_EQ(test.HEADER_COMPANY_NAME()->Value(), "Mos Grondmechanica B.V");
  EXPECT_DOUBLE_EQ(test.HEADER_X()->NativeValue(), 79578.38);
  EXPECT_DOUBLE_EQ(test.HEADER_Z()->NativeValue(), -0.09);
  EXPECT_DOUBLE_EQ(test.HEADER_CONE_AREA_FACTOR_A()->NativeValue(), 0.80);
  // The first line holds void values everywhere but the length: they become missing.
  EXPECT_DOUBLE_EQ(at(0, 0), 0.0);
  EXPECT_TRUE(std::isnan(at(1, 0)));
  EXPECT_DOUBLE_EQ(at(0, 1), 0.01);
  EXPECT_DOUBLE_EQ(at(1, 1), 0.013);

  ASSERT_TRUE(read(realFile("gef/CPT000000063044_IMBRO_A.gef"), r)) << r.Message.toStdString();
  EXPECT_EQ(test.Count(), 1752);
  EXPECT_DOUBLE_EQ(at(0, 0), 0.0);
  // Rows count from 0, so 1751 is the last of the 1752 rows.
  EXPECT_DOUBLE_EQ(at(0, 1751), 35.010);
  EXPECT_DOUBLE_EQ(at(60, 1751), 34.850);
  EXPECT_DOUBLE_EQ(at(1, 1), 0.355);
  // The text with a slash stays whole in the name field, whereas "NEN 5140 class 2" in a later
  // test is split into a name and a class.
  EXPECT_EQ(test.HEADER_STANDARD_NAME()->Value(), "NEN 5140 / klasse 2");
}

TEST_F(GEFFile, VoidValuesBecomeMissing)
{
  TGEFReadResult r;
  ASSERT_TRUE(read(realFile("gef/cpt_voids.gef"), r)) << r.Message.toStdString();
  ASSERT_EQ(test.Count(), 6);
  // First line: void everywhere; its fields up to the length would be 0, later ones missing.
  EXPECT_TRUE(std::isnan(at(1, 0)));
  EXPECT_DOUBLE_EQ(at(1, 1), 0.013);
  EXPECT_TRUE(std::isnan(at(1, 2)));
  EXPECT_DOUBLE_EQ(at(17, 2), 0.696);
  EXPECT_TRUE(std::isnan(at(1, 5)));
  EXPECT_TRUE(std::isnan(at(17, 5)));
  EXPECT_DOUBLE_EQ(at(0, 5), 0.09);
}

TEST_F(GEFFile, IncompatibleVersionIsRefusedWithItsLine)
{
  TGEFReadResult r;
  const QString file = write("v2.gef", "#COLUMN= 3\r\n#GEFID= 2, 0, 0\r\n#EOH=\r\n1;2;3\r\n");
  EXPECT_FALSE(read(file, r));
  EXPECT_EQ(r.Message, "Incompatible GEF format in line 2");
  // Major version 1 with minor 0 or 1 passes, and the third number does not matter: "1,0,3" is
  // accepted while "1,2,0" and "2,0,0" are not. Blanks around the numbers are allowed.
  EXPECT_TRUE(CheckGEFID("1, 1, 0"));
  EXPECT_FALSE(CheckGEFID("1, 2, 0"));
  EXPECT_FALSE(CheckGEFID("2,0,0"));
  EXPECT_TRUE(CheckGEFID(" 1 ,0, 3"));

  EXPECT_FALSE(read(write("c.gef", "#COLUMN= three\r\n#EOH=\r\n"), r));
  EXPECT_EQ(r.Message, "GEF error in line 1");
  // Month 13 and day 45 are numbers but form no date, and that is an error just like the word
  // "three" above.
  EXPECT_FALSE(read(write("d.gef", "#FILEDATE= 2019, 13, 45\r\n#EOH=\r\n"), r));
  EXPECT_EQ(r.Message, "GEF error in line 1");
}

TEST_F(GEFFile, TrailingBlankLinesAreIgnoredButABlankLineBetweenDataIsNot)
{
  TGEFReadResult r;
  // Both an empty line and one holding only blanks may follow the last row without adding rows or
  // raising an error.
  EXPECT_TRUE(read(write("t.gef", gef("", "0.02;1.5;0.01\r\n0.04;1.6;0.02\r\n\r\n  \r\n")), r))
      << r.Message.toStdString();
  EXPECT_EQ(test.Count(), 2);
  EXPECT_FALSE(read(write("m.gef", gef("", "0.02;1.5;0.01\r\n\r\n0.04;1.6;0.02\r\n")), r));
  EXPECT_EQ(r.Message, "Error in data line: 9");
  EXPECT_EQ(test.Count(), 1); // the rows before stay
  EXPECT_FALSE(read(write("n.gef", gef("", "0.02;1.5;0.01\r\nabc;1.6;0.02\r\n")), r));
  EXPECT_EQ(r.Message, "Error in data line: 9");
}

// Lengths may be logged as negative numbers, but the record holds depth growing downwards, so the
// sign is turned for the whole file once the direction is known.
TEST_F(GEFFile, DepthDirectionFollowsTheFirstPairOfNonZeroLengths)
{
  TGEFReadResult r;
  ASSERT_TRUE(read(write("n.gef", gef("", "-0.02;1;1\r\n-0.04;1;1\r\n-0.06;1;1\r\n")), r));
  // The pair -0.02, -0.04 runs downwards as negative numbers, so -0.02 is stored as 0.02 and -0.06
  // as 0.06. Channel 59 must follow the same turn as channel 0.
  EXPECT_DOUBLE_EQ(at(0, 0), 0.02);
  EXPECT_DOUBLE_EQ(at(0, 2), 0.06);
  EXPECT_DOUBLE_EQ(at(59, 2), 0.06);
  ASSERT_TRUE(read(write("p.gef", gef("", "0;1;1\r\n0;1;1\r\n0.02;1;1\r\n0.04;1;1\r\n")), r));
  EXPECT_DOUBLE_EQ(at(0, 3), 0.04);
  // The two leading zeros say nothing about direction. The pair -0.02, -0.04 decides, and the last
  // row becomes 0.04.
  ASSERT_TRUE(read(write("q.gef", gef("", "0;1;1\r\n0;1;1\r\n-0.02;1;1\r\n-0.04;1;1\r\n")), r));
  EXPECT_DOUBLE_EQ(at(0, 3), 0.04);
}

TEST_F(GEFFile, ColumnsVoidsSeparatorsAndLineEnds)
{
  TGEFReadResult r;
  // Void of column 3 stated after another column's void; void in the length column.
  ASSERT_TRUE(read(write("v.gef", gef("#COLUMNVOID= 1, -1\r\n#COLUMNVOID= 3, -9999\r\n",
                                      "-1;1;-9999\r\n0.02;2;5\r\n-1;3;-9999\r\n")),
                   r));
  // In the first row a void length leaves 0, because no row exists yet when that field is handled.
  // In the third row the same void gives a missing value.
  EXPECT_DOUBLE_EQ(at(0, 0), 0.0);
  EXPECT_TRUE(std::isnan(at(2, 0))); // after the length field the row exists
  EXPECT_DOUBLE_EQ(at(2, 1), 5.0);
  EXPECT_TRUE(std::isnan(at(0, 2)));
  EXPECT_TRUE(std::isnan(at(2, 2)));

  // Tabs without a declared separator; a record separator ends the line.
  const QByteArray tabs = "#GEFID= 1,0,0\r\n#COLUMNINFO= 1, m, l, 1\r\n#COLUMNINFO= 2, MPa, qc, 2\r\n"
                          "#RECORDSEPARATOR= !\r\n#EOH=\r\n0.1\t5\t7\r\n0.2\t6\t!\t9\r\n";
  // The second row is "0.2, 6, !, 9": the 9 after the record separator is dropped. The first row
  // has no "!" at all and still loads, since its line end closes it.
  ASSERT_TRUE(read(write("tab.gef", tabs), r)) << r.Message.toStdString();
  ASSERT_EQ(test.Count(), 2);
  EXPECT_DOUBLE_EQ(at(1, 0), 5);
  EXPECT_DOUBLE_EQ(at(1, 1), 6);

  // An unusable description of column 2 does not shift column 3.
  const QByteArray shifted = "#COLUMN= 3\r\n#COLUMNINFO= 1, m, l, 1\r\n#COLUMNINFO= 2, MPa, qc, x\r\n"
                             "#COLUMNINFO= 3, MPa, fs, 3\r\n#COLUMNSEPARATOR= ;\r\n#EOH=\r\n0.1;5;7\r\n";
  // Column 2 has "x" for its quantity number, so its value 5 goes nowhere. Fields are still
  // counted by position, which puts 7 in channel 2 and not in channel 1.
  ASSERT_TRUE(read(write("s.gef", shifted), r));
  EXPECT_FALSE(test.ParamExists(1));
  EXPECT_DOUBLE_EQ(at(2, 0), 7);
}

TEST_F(GEFFile, ACutFileIsRefusedAndMissingRowsAreNamed)
{
  QFile real(realFile("gef/cpt.gef"));
  ASSERT_TRUE(real.open(QIODevice::ReadOnly));
  const QByteArray whole = real.readAll();
  // The cuts below count bytes back from the end, so they only land inside the last field while
  // nothing follows the last row.
  ASSERT_NE(whole.back(), '\n') << "the real file's last line has no line end";
  TGEFReadResult r;
  ASSERT_TRUE(read(write("whole.gef", whole), r));
  EXPECT_TRUE(r.Message.isEmpty()) << r.Message.toStdString();
  EXPECT_EQ(test.Count(), 1004);

  // Cut in the middle of a void value of the row's fourth column ("-999999" becomes "-999"): the
  // row must not load with an fs of -999.
  const qsizetype lineStart = whole.indexOf("\n20.03;") + 1;
  // The newline in the search text ties 20.03 to the start of a line, so the same digits inside
  // another field do not match; the 1 added steps past that newline.
  const qsizetype voidAt = whole.indexOf("-999999", lineStart);
  ASSERT_GT(voidAt, lineStart);
  EXPECT_FALSE(read(write("cut.gef", whole.left(voidAt + 4)), r));
  EXPECT_EQ(r.Message, QStringLiteral("The file is cut short: data line 1085 is incomplete."));
  // Cut inside the last field: every field is there, but not the record separator.
  EXPECT_FALSE(read(write("cut2.gef", whole.left(whole.size() - 4)), r));
  EXPECT_EQ(r.Message, QStringLiteral("The file is cut short: data line 1086 is incomplete."));

  // Cut at a line end: the rows read load, with a warning that names what is missing.
  qsizetype end = 0;
  // Each pass moves end just past one more line end, so it stops after 786 lines: 82 of header and
  // 704 of data.
  for (int line = 0; line < 82 + 704; ++line)
    end = whole.indexOf('\n', end) + 1;
  ASSERT_TRUE(read(write("short.gef", whole.left(end)), r)) << r.Message.toStdString();
  EXPECT_EQ(test.Count(), 704);
  EXPECT_EQ(r.Message, QStringLiteral("#LASTSCAN declares 1004 rows; the file holds 704."));

  // The real file that holds fewer fields than #COLUMN and fewer rows than #LASTSCAN says so and loads.
  ASSERT_TRUE(read(realFile("gef/cpt_voids.gef"), r));
  // One named line and "5 more" account for all six rows, so the message stays short however many
  // lines are short. The two warnings are joined by a line break.
  EXPECT_EQ(test.Count(), 6);
  EXPECT_EQ(r.Message, QStringLiteral("Data line 31 holds fewer fields than #COLUMN (10). 5 more data lines are "
                                      "short.\n#LASTSCAN declares 1004 rows; the file holds 6."));

  // A short line that is not the last, or a last line with its line end, is a warning only.
  ASSERT_TRUE(read(write("w.gef", gef("", "0.02;1.5;0.01\r\n0.04;1.6\r\n0.06;1.7;0.03")), r));
  EXPECT_EQ(test.Count(), 3);
  EXPECT_EQ(r.Message, QStringLiteral("Data line 9 holds fewer fields than #COLUMN (3)."));
  // The same short line as in the next read, but without its line end. It cannot be told from a
  // cut file and is refused; with the line end it counts as a whole row that lacks a field.
  EXPECT_FALSE(read(write("x.gef", gef("", "0.02;1.5;0.01\r\n0.04;1.6")), r));
  ASSERT_TRUE(read(write("y.gef", gef("", "0.02;1.5;0.01\r\n0.04;1.6\r\n")), r));
  EXPECT_EQ(test.Count(), 2);
}

// Files that hold nothing to import return true with Aborted set, so a caller must look at Aborted
// as well as the return value. A file that cannot be opened is a real failure and returns false.
TEST_F(GEFFile, EmptyResultsAreAbortsWithoutError)
{
  TGEFReadResult r;
  // A dissipation report opened on its own is no sounding, and it ends without even a message.
  EXPECT_TRUE(read(write("d.gef", "#REPORTCODE= GEF-DISS-Report, 1, 0, 0\r\n#EOH=\r\n"), r));
  EXPECT_TRUE(r.Aborted);
  EXPECT_TRUE(r.Message.isEmpty());
  EXPECT_TRUE(read(write("e.gef", "#GEFID= 1,0,0\r\n#EOH=\r\n1;2\r\n"), r));
  EXPECT_TRUE(r.Aborted);
  EXPECT_EQ(r.Message, "Missing info about columns in file.");
  EXPECT_TRUE(read(write("f.gef", "#COLUMNINFO= 1, MPa, qc, 2\r\n#EOH=\r\n1\r\n"), r));
  EXPECT_EQ(r.Message, "Penetration length is not detected in file");
  EXPECT_EQ(test.Count(), 0);
  EXPECT_FALSE(read(path("none.gef"), r));
  EXPECT_EQ(r.Message, "File read error");
}

TEST_F(GEFFile, MeasurementVariablesKeepTheirFieldsTypes)
{
  TGEFReadResult r;
  const QByteArray header = "#MEASUREMENTVAR= 3, 0, -, area factor\r\n"
                            "#MEASUREMENTVAR= 14, 0, m, water\r\n"
                            "#MEASUREMENTVAR= 8, 1, -, u2 present\r\n"
                            "#MEASUREMENTVAR= 7, 0, -, u1 present\r\n"
                            "#MEASUREMENTVAR= 17, 4, -, stop criterion\r\n"
                            "#MEASUREMENTVAR= 16, 20.5, m, end\r\n"
                            "#MEASUREMENTTEXT= 6, NEN 5140 class 2, norm\r\n"
                            "#MEASUREMENTTEXT= 1, \"Client, Ltd\", client\r\n";
  ASSERT_TRUE(read(write("h.gef", gef(header, "0.1;1;1\r\n")), r));
  // A zero means different things by variable: an area factor of 0 is replaced by 0.7, while a
  // water level of 0 becomes missing.
  EXPECT_DOUBLE_EQ(test.HEADER_CONE_AREA_FACTOR_A()->NativeValue(), 0.7);
  EXPECT_TRUE(std::isnan(test.HEADER_GROUND_WATER_LEVEL()->NativeValue()));
  EXPECT_TRUE(test.HEADER_CONE_U2()->BoolValue().IsTrue());
  EXPECT_TRUE(test.HEADER_CONE_U1()->BoolValue().IsFalse());
  EXPECT_EQ(test.HEADER_STOP_CRITERIA()->Value(), "4"); // a text field keeps the number as written
  EXPECT_DOUBLE_EQ(test.HEADER_END_DEPTH()->NativeValue(), 20.5);
  EXPECT_EQ(test.HEADER_STANDARD_NAME()->Value(), "NEN 5140");
  EXPECT_EQ(test.HEADER_STANDARD_CLASS()->Value(), "class 2");
  // The quotes keep the comma inside one field and are then removed. The blank before the opening
  // quote stays in the value.
  EXPECT_EQ(test.HEADER_PROJECT_CLIENT()->Value(), " Client, Ltd");
}

TEST_F(GEFFile, ChildReportsAreFoundOnlyBesideTheFile)
{
  const QByteArray report = "#REPORTCODE= GEF-DISS-Report, 1, 0, 0\r\n"
                            "#PARENT= cpt.gef, -12.5\r\n"
                            "#COLUMNINFO= 1, s, time, 12\r\n"
                            "#COLUMNINFO= 2, MPa, u2, 6\r\n"
                            "#EOH=\r\n0;0.10\r\n10;0.30\r\n20;0.25\r\n\r\n";
  // The same report is stored in three places, so the number of dissipations read shows which
  // #CHILD lines were followed.
  write("diss1.gef", report);
  QDir(dir.path()).mkdir("sub");
  write("sub/diss2.gef", report);
  QTemporaryDir outside;
  QFile f(outside.filePath("diss3.gef"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(report);
  f.close();
  const QByteArray children = "#CHILD= 1, C:\\old\\place\\diss1.gef\r\n"
                              "#CHILD= 2, sub/diss2.gef\r\n"
                              "#CHILD= 3, " +
                              outside.filePath("diss3.gef").toUtf8() + "\r\n#CHILD= 4, ../..\r\n";
  TGEFReadResult r;
  // Only the file name of a #CHILD path is used, and it is looked up in the folder of the parent.
  // The old Windows path thus finds diss1.gef, "sub/diss2.gef" finds nothing there, and "../.."
  // has no file name at all.
  ASSERT_TRUE(read(write("cpt.gef", gef(children, "0.1;1;1\r\n")), r));
  // Only the report beside the file: the one in a subfolder and the one elsewhere are not read.
  ASSERT_EQ(test.DissCount(), 1);
  const TDissRec *d = test.GetDissipation(0);
  // The depth comes from the second field of #PARENT, -12.5, and is stored positive.
  EXPECT_DOUBLE_EQ(d->Gleb, 12.5);
  // Three data rows give four entries: entry 0 is a missing value and the readings start at 1. So
  // 0.30, the second reading and the highest, is at index 2, which is also iMax, and Wynik is the
  // last reading, 0.25.
  ASSERT_EQ(d->Czas.Count(), 4);
  EXPECT_TRUE(std::isnan(d->Czas.Get(0)));
  EXPECT_DOUBLE_EQ(d->Kanal.Get(2), 0.30);
  EXPECT_EQ(d->iMax, 2);
  EXPECT_DOUBLE_EQ(d->Wynik, 0.25);
  EXPECT_TRUE(test.ParamExists(16));
  EXPECT_EQ(CompanionFilePath("..", path("cpt.gef")), "");
  EXPECT_EQ(CompanionFilePath("a\\b\\c.gef", "/x/y/cpt.gef"), "/x/y/c.gef");
}

TEST_F(GEFFile, InteractiveImportOptionsMapUnknownQuantities)
{
  const QByteArray header = "#COLUMNINFO= 4, kPa, unknown quantity, 99\r\n";
  QByteArray file = gef(header, "0.1;1;1;7\r\n");
  // The fourth column must also be declared in #COLUMN, which gef() fixes at 3. The pattern does
  // not touch the #COLUMNINFO lines.
  file.replace("#COLUMN= 3", "#COLUMN= 4");
  const QString name = write("i.gef", file);
  // Cancel leaves the test empty without error.
  user.queueChoice(-1);
  TGEFReadResult r;
  test.ZwolnijKanaly();
  test.FileName = name;
  EXPECT_TRUE(ReadGEFFile(test, true, r));
  EXPECT_TRUE(r.Aborted);
  EXPECT_EQ(test.Count(), 0);
  EXPECT_EQ(user.prompts.size(), 1);
  EXPECT_TRUE(user.prompts[0].contains("unknown quantity"));
}
