/*
 * Checks the two Tekla readers: single-test .cpt files with key=value readings, and text files
 * holding several tests with readings in fixed columns. cptFile and multiTest compose the file
 * bytes, open() or write() puts them on disk, and the checks go through value(channel, row), the
 * header fields and the flags. Messages and choices pass through the scripted user, so the order
 * of the reads within a test decides the expected list of messages.
 */
#include "TeklaFiles.h"

#include "FieldFilesFixture.h"

namespace
{

using Tekla = FieldFilesTest;

QByteArray cptFile(std::initializer_list<const char *> readings,
                   std::initializer_list<const char *> flagNames = {},
                   const char *header = "HA=1,HK=k12a,HO=0.5,HX=10")
{
  QByteArray out = "l1\r\nl2\r\nl3\r\nl4\r\nl5\r\nchannels TA= B=\r\nl7\r\nl8\r\nl9\r\nl10\r\n$\r\n";
  out += QByteArray(header) + "\r\n#\r\n";
  for (const char *l : readings)
    out += QByteArray(l) + "\r\n";
  out += "#$\r\n";
  for (const char *l : flagNames)
    out += QByteArray(l) + "\r\n";
  return out;
}

TEST_F(Tekla, CptReadingLinesStoreValuesAndAnEmptyValueStaysMissing)
{
  // The last two lines have no D key, so both write into row 1: QC=9 replaces QC=4 and no third
  // row appears.
  open("t.CPT", cptFile({"D=1.00,QC=5.2,FS=40,U=,F=3", "D=1.25,M=7,TA=1.5,F=1,F=2", "QC=4", "X=1,QC=9"}));
  ASSERT_TRUE(ReadTeklaCptFile(test));
  ASSERT_EQ(test.Count(), 2);
  EXPECT_DOUBLE_EQ(value(0, 0), 1.0);
  EXPECT_DOUBLE_EQ(value(1, 0), 5.2);
  // FS is divided by 1000, so 40 is stored as 0.04.
  EXPECT_DOUBLE_EQ(value(2, 0), 0.04);
  EXPECT_TRUE(std::isnan(value(3, 0))); // not 9999 / 1000
  EXPECT_FALSE(test.ParamExists(10));   // "M=" is not among lines 6 to 10
  EXPECT_DOUBLE_EQ(value(6, 1), 1.5);
  EXPECT_DOUBLE_EQ(value(1, 1), 9); // lines without a depth write into the last row
  ASSERT_EQ(test.Flagi.Count(), 2);
  const TSimpleFlag *flag = test.Flagi.Get(0)->Get(0);
  EXPECT_EQ(flag->Number, 3);
  EXPECT_EQ(flag->FlagType, ftUser);
  EXPECT_DOUBLE_EQ(flag->Depth, 1.0);
  EXPECT_EQ(test.Flagi.Get(1)->Count(), 2);
  EXPECT_EQ(test.HEADER_TEST_NAME()->Value(), QStringLiteral("K12A"));
  EXPECT_DOUBLE_EQ(test.HEADER_PREEXCAVATED_DEPTH()->NativeValue(), 0.5);
}

TEST_F(Tekla, CptFlagNamesNameTheFlagsOfTheFile)
{
  open("t.cpt", cptFile({"D=1.255,F=12,F=12", "D=2,F=40"}, {"1:Tilt", "no colon", "x:Pump"}));
  ASSERT_TRUE(ReadTeklaCptFile(test));
  EXPECT_EQ(test.Flagi.Count(), 3); // 1.255 never finds its rounded group again
  EXPECT_EQ(test.Flagi.Get(0)->Get(0)->FlagType, ftSystem);
  EXPECT_EQ(test.Flagi.Get(2)->Get(0)->FlagType, ftUnknown);
  EXPECT_EQ(test.Flagi.Get(2)->Get(0)->Description, QStringLiteral("Unknown"));
  // Names are placed by line position: the line without a colon uses up the second place and
  // leaves its name alone, and the third line fills entry 3 although x is no number.
  EXPECT_EQ(fieldfile::ProgramFlagNames()[1], QStringLiteral("Tilt"));
  EXPECT_EQ(fieldfile::ProgramFlagNames()[2], QStringLiteral("Point Resistance Alarm"));
  EXPECT_EQ(fieldfile::ProgramFlagNames()[3], QStringLiteral("Pump"));
}

TEST_F(Tekla, CptFaultsGiveTheirMessages)
{
  open("t.cpt", cptFile({"D=1.00,QC=5", "D=1.10,QC=abc"}));
  EXPECT_FALSE(ReadTeklaCptFile(test));
  EXPECT_EQ(test.Count(), 0);
  TDaneSondowania bad;
  bad.FileName = write("b.cpt", cptFile({"D=x,QC=5"}));
  EXPECT_FALSE(ReadTeklaCptFile(bad));
  TDaneSondowania noHeader;
  noHeader.FileName = write("n.cpt", "just\r\ntext\r\n");
  EXPECT_FALSE(ReadTeklaCptFile(noHeader));
  TDaneSondowania header2;
  // A wrong HA value does not stop the read. With three messages for four reads, at least one read
  // ends without any.
  header2.FileName = write("h.cpt", cptFile({"D=1,QC=1"}, {}, "HA=2"));
  EXPECT_TRUE(ReadTeklaCptFile(header2));
  EXPECT_EQ(shown(), (QStringList{QStringLiteral("Data error"), QStringLiteral("Data error"),
                                  QStringLiteral("Header number has incorrect \"1\" value!")}));
}

// The nth test starts at n metres, so the first depth tells which one was read. The HM line
// between its two readings must not become a row.
QByteArray multiTest(std::initializer_list<const char *> names)
{
  QByteArray out;
  double depth = 1;
  for (const char *name : names) {
    out += QByteArray("TY ") + name + "\r\nXY 100.5 200.5 3.25 17.3.2020 C" + name + "\r\nAL 0.4\r\n";
    out += QByteArray::number(depth) + " 7 40 5.5 9999\r\nHM remark\r\n" + QByteArray::number(depth + 0.02) +
           " 8 9999 9999 120\r\nMS -1\r\n";
    depth += 1;
  }
  return out;
}

TEST_F(Tekla, MultiTestFileReadsTheFirstUnlessTheUserMayChoose)
{
  open("m.txt", multiTest({"W1", "W2", "W3"}));
  ASSERT_TRUE(ReadTeklaFile(test, false));
  EXPECT_TRUE(user.prompts.isEmpty());
  EXPECT_EQ(test.TeklaTests.Count(), 3);
  EXPECT_EQ(test.HEADER_TEST_NAME()->Value(), QStringLiteral("W1"));
  ASSERT_EQ(test.Count(), 2);
  EXPECT_DOUBLE_EQ(value(0, 0), 1);
  // The columns are depth, TeklaColumn2Channel and channels 2, 1 and 3. 9999 means missing in
  // channels 2 and 3 but stays a plain number in channel 1, as row 1 shows.
  EXPECT_DOUBLE_EQ(value(TeklaColumn2Channel, 0), 7);
  EXPECT_DOUBLE_EQ(value(2, 0), 0.04);
  EXPECT_DOUBLE_EQ(value(1, 0), 5.5);
  EXPECT_TRUE(std::isnan(value(3, 0)));
  EXPECT_TRUE(std::isnan(value(2, 1)));
  EXPECT_DOUBLE_EQ(value(1, 1), 9999);
  EXPECT_DOUBLE_EQ(value(3, 1), 0.12);
  EXPECT_DOUBLE_EQ(test.HEADER_PREEXCAVATED_DEPTH()->NativeValue(), 0.4);
  EXPECT_EQ(test.HEADER_DATE_INVESTIGATION()->Value(), QStringLiteral("17.3.2020"));

  TDaneSondowania chosen;
  chosen.FileName = test.FileName;
  // Choices count from 0, so 2 picks W3; the -1 used below is a cancel and makes the read fail.
  user.queueChoice(2);
  ASSERT_TRUE(ReadTeklaFile(chosen, true));
  EXPECT_EQ(user.prompts, QStringList{QStringLiteral("Select test to open")});
  EXPECT_EQ(chosen.HEADER_TEST_NAME()->Value(), QStringLiteral("W3"));
  EXPECT_DOUBLE_EQ(chosen.Glebokosc()->Get(0), 3);

  TDaneSondowania cancelled;
  cancelled.FileName = test.FileName;
  user.queueChoice(-1);
  EXPECT_FALSE(ReadTeklaFile(cancelled, true));
}

TEST_F(Tekla, MultiTestFileFaults)
{
  // Without its closing MS line a test is not recognised, and the file counts as holding none. In
  // the second file the line starting with X fails the read, and the good row before it is dropped
  // too.
  open("m.txt", "TY W1\r\nAL 0\r\n1 2 3 4 5\r\n");
  EXPECT_FALSE(ReadTeklaFile(test, true));
  TDaneSondowania bad;
  bad.FileName = write("b.txt", "TY W1\r\nAL 0\r\n1 2 3 4 5\r\nX 2 3 4 5\r\nMS -1\r\n");
  EXPECT_FALSE(ReadTeklaFile(bad, true));
  EXPECT_EQ(bad.Count(), 0);
  EXPECT_EQ(shown(), (QStringList{QStringLiteral("No tests in file"), QStringLiteral("Error reading file")}));
  // Index 5 lies beyond the single test of the file.
  EXPECT_FALSE(ReadTeklaTest(bad, 5));
}

} // namespace
