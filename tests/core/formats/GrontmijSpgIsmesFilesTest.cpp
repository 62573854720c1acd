/*
 * Writes small Grontmij, SPG and ISMES field files, reads them back and checks channels, header
 * fields, dissipations and shown messages. A reader gets one file name and finds the companion
 * files itself, so a test writes the companions before it calls the reader. Many expected values
 * are also unit checks, because numbers in centimetres in the files must come out as metres.
 */
#include "GrontmijSpgIsmesFiles.h"

#include "FieldFilesFixture.h"

namespace
{

using GrontmijSpgIsmes = FieldFilesTest;

// A fixed-width record: each text at its position (counted from 1).
QByteArray record(int size, std::initializer_list<std::pair<int, const char *>> fields)
{
  // Blanks stand for the fields a test leaves out. Positions count from 1, hence at - 1, and a
  // text must end within size or the record grows and shifts those after it.
  QByteArray r(size, ' ');
  for (const auto &[at, text] : fields)
    r.replace(at - 1, qsizetype(qstrlen(text)), text);
  return r;
}

QByteArray grontmijData(std::initializer_list<const char *> lines)
{
  // The letters follow 113 blanks, so they start at position 114 of the first line.
  QByteArray out = QByteArray(113, ' ') + "CFHP\r\n";
  for (const char *l : lines)
    out += QByteArray(l) + "\r\n";
  return out;
}

TEST_F(GrontmijSpgIsmes, GrontmijColumnsCodesAndTheConeRecordOfTheTest)
{
  // Two 100-byte records with no line end between them. T11 comes first with a step of 9, so
  // depths of 0.02 and 0.04 prove that the T12 record was picked, despite the blank and > before
  // its name.
  write(
      "CONE.DTA",
      record(100, {{1, "T11"}, {67, "9"}}) +
          record(100, {{1, " >T12"}, {12, " Test 12"}, {34, "1000.5"}, {52, "3.5"}, {58, "150"}, {67, "2"}}));
  write("Project.inf",
        record(160, {}) + record(160, {{1, "Harbour"}, {31, "North"}, {100, "P-7"}, {151, "1.2.2020"}}));
  open("T12.SF", grontmijData({"1250,35,7,120", "", "1300,x,7,130"}));
  ASSERT_TRUE(ReadGrontmijFile(test));
  ASSERT_EQ(test.Count(), 2);
  // The 2 at position 67 is in centimetres, giving 0.02 m per row; the empty line takes no step.
  // Then 1250 / 100 = 12.5, 35 / 1000 = 0.035 and 120 / 1000 = 0.12.
  EXPECT_DOUBLE_EQ(value(0, 0), 0.02);
  EXPECT_DOUBLE_EQ(value(1, 0), 12.5);
  EXPECT_DOUBLE_EQ(value(2, 0), 0.035);
  EXPECT_DOUBLE_EQ(value(3, 0), 0.12);
  EXPECT_DOUBLE_EQ(value(0, 1), 0.04);
  EXPECT_TRUE(std::isnan(value(2, 1))); // not 9999 / 1000
  EXPECT_EQ(test.HEADER_TEST_NAME()->Value(), QStringLiteral("Test 12"));
  EXPECT_DOUBLE_EQ(test.HEADER_X()->NativeValue(), 1000.5);
  EXPECT_DOUBLE_EQ(test.HEADER_PREEXCAVATED_DEPTH()->NativeValue(), 1.5);
  EXPECT_EQ(test.HEADER_PROJECT_NAME()->Value(), QStringLiteral("Harbour,North"));
  EXPECT_EQ(test.HEADER_PROJECT_ID()->Value(), QStringLiteral("P-7"));
}

TEST_F(GrontmijSpgIsmes, GrontmijStepDefaultsAndMissingCompanions)
{
  open("T12.SF", grontmijData({"1250,35,7,120"}));
  EXPECT_FALSE(ReadGrontmijFile(test)); // no cone.dta
  EXPECT_TRUE(shown().isEmpty());
  // With the name alone in the record the step falls back to 0.01 m, and a missing Project.inf
  // does not fail the read.
  write("cone.dta", record(100, {{1, "T12"}}));
  TDaneSondowania t;
  t.FileName = test.FileName;
  ASSERT_TRUE(ReadGrontmijFile(t));
  EXPECT_DOUBLE_EQ(t.Glebokosc()->Get(0), 0.01);
}

TEST_F(GrontmijSpgIsmes, SpgCommaDecimalsLeadingAndTrailingZeroRows)
{
  // Five rows give four: the zero row at 2,5 is dropped from the end, while the leading zero rows
  // stay and the last of them, 1,0, sets the pre-excavated depth.
  open("s.txt", crlf({"Harbour\tCity\t1.2.2020\tcalm", "DEPTH\tQC", "0,5\t0\t0\t0\t0", "1,0\t0\t0\t0\t0",
                      "1,5\t2,30\t\t0,05", "2,0\t2,4\t0,06\t0\t0\t99", "2,5\t0\t0\t0\t0"}));
  ASSERT_TRUE(ReadSPGFile(test));
  ASSERT_EQ(test.Count(), 4);
  EXPECT_DOUBLE_EQ(value(0, 2), 1.5);
  EXPECT_DOUBLE_EQ(value(1, 2), 2.3);
  EXPECT_DOUBLE_EQ(value(2, 2), 0.05);
  EXPECT_DOUBLE_EQ(test.HEADER_PREEXCAVATED_DEPTH()->NativeValue(), 1.0);
  EXPECT_EQ(test.HEADER_TEST_LOCATION()->Value(), QStringLiteral("Harbour"));
  EXPECT_EQ(test.Comments, QStringLiteral("calm"));

  TDaneSondowania bad;
  bad.FileName = write("b.txt", crlf({"head", "DEPTH", "1,0\t2", "1.5\t2"}));
  EXPECT_FALSE(ReadSPGFile(bad));
  TDaneSondowania none;
  none.FileName = write("n.txt", crlf({"head"}));
  EXPECT_FALSE(ReadSPGFile(none));
  EXPECT_EQ(shown(), (QStringList{QStringLiteral("Error in line 3"), QStringLiteral("Not valid file.")}));
}

TEST_F(GrontmijSpgIsmes, IsmesReadsTheDataFileAndItsDissipations)
{
  // The data file's name is the opened name without IN, matched in any letter case. Depth 150 is
  // centimetres, and neither the empty line nor "stop" makes a row.
  write("site.ela", crlf({"150 10 20 30 0.5 1.5", "", "152 11 21 x 4", "stop"}));
  write("SITE_1.ELD", crlf({"1250 first", "second", "0 1 2 100", "10 1 2 90", "20"}));
  // No line here holds a reading, so this file must not count as a dissipation.
  write("site_2.eld", crlf({"x", "b", "c"}));
  open("SITEIN.ELA",
       crlf({"120,\"cone A\",\"x\",\"Client\",4", "5,\"Harbour\",\"1.2.2020\",3.5,100.5,200.5"}));
  ASSERT_TRUE(ReadISMESFile(test));
  EXPECT_TRUE(test.FileName.endsWith(QStringLiteral("site.ela")));
  ASSERT_EQ(test.Count(), 2);
  EXPECT_DOUBLE_EQ(value(0, 0), 1.5);
  EXPECT_DOUBLE_EQ(value(1, 0), 10);
  EXPECT_DOUBLE_EQ(value(8, 0), 1.5);
  EXPECT_DOUBLE_EQ(value(2, 1), 21);
  EXPECT_TRUE(std::isnan(value(3, 1))); // the line ends at "x"
  EXPECT_DOUBLE_EQ(test.HEADER_PREEXCAVATED_DEPTH()->NativeValue(), 1.2);
  EXPECT_EQ(test.HEADER_CONE_NAME()->Value(), QStringLiteral("x"));
  EXPECT_EQ(test.HEADER_PROJECT_CLIENT()->Value(), QStringLiteral("Client"));
  EXPECT_EQ(test.HEADER_TEST_LOCATION()->Value(), QStringLiteral("Harbour"));
  EXPECT_DOUBLE_EQ(test.HEADER_X()->NativeValue(), 100.5);
  ASSERT_EQ(test.DissCount(), 1);
  const TDissRec *d = test.GetDissipation(0);
  EXPECT_DOUBLE_EQ(d->Gleb, 12.5);
  ASSERT_EQ(d->Kanal.Count(), 3); // the file's readings, no empty one after them
  EXPECT_DOUBLE_EQ(d->Kanal.Get(0), 100);
  EXPECT_DOUBLE_EQ(d->Czas.Get(1), 10);
  // The line "20" has a time but no fourth number, so its reading is 0, and that last reading is
  // also the result.
  EXPECT_DOUBLE_EQ(d->Kanal.Get(2), 0);
  EXPECT_DOUBLE_EQ(d->Wynik, 0);

  TDaneSondowania noData;
  noData.FileName = write("OTHERIN.ELA", "1\r\n");
  EXPECT_FALSE(ReadISMESFile(noData));
  // Nothing is left of this name once IN is taken away, so there is no data file to look for.
  TDaneSondowania shortName;
  shortName.FileName = write("IN.ELA", "1\r\n");
  EXPECT_FALSE(ReadISMESFile(shortName));
}

} // namespace
