// Geomil, v.d. Berg, Hogentogler and mechanical CPT files: small files written the way the rigs
// write them, read silently and interactively.
#include "FormatsFixture.h"

#include "GeomilFile.h"
#include "HeaderField.h"
#include "HogentoglerFile.h"
#include "MechanicalCPTFile.h"
#include "TestFileFormats.h"
#include "TestFileLoader.h"
#include "TestSideRecords.h"
#include "VdBergFiles.h"

#include <cmath>

namespace
{

// The last line gets its line end too, so results can be joined to build a longer file.
QByteArray lines(std::initializer_list<const char *> list)
{
  QByteArray out;
  for (const char *line : list)
    out += QByteArray(line) + "\r\n";
  return out;
}

} // namespace

class RigFiles : public FormatsFixture
{
protected:
  void open(const QString &file)
  {
    // One test object takes several files in a row within a test, so this comes before each new
    // file name.
    test.ZwolnijKanaly();
    test.FileName = file;
  }
  // A channel that does not exist reads as NaN instead of crashing the test. An isnan expectation
  // therefore holds for an absent channel as well as for an empty reading.
  double at(int channel, int row) const
  {
    const TKanal *c = test.GetChannel(channel);
    return c ? c->Get(row) : std::nan("");
  }
  double field(int id) const { return test.GetHeaderField(id)->NativeValue(); }

  TDaneSondowania test{&context};
  QStringList messages;
};

// Mechanical CPT ------------------------------------------------------------------------------------

class MechanicalFile : public RigFiles
{
protected:
  // Readings 0.02 m apart; a cycle starts at the first and at every index in `starts`.
  QString file(int readings, const char *header = "HA=1,HK=T1,MC=10,MD=150,HG=-12.5", double step = 0.02)
  {
    QByteArray text = "$\r\n" + QByteArray(header) + "\r\n#\r\n";
    // The reading at index i has depth i × step and force number i mod 8. F=17 is written on the
    // first reading alone, so the whole file is one cycle.
    const double forces[] = {0, 5, 5, 0, 8, 8, 8, 0};
    for (int i = 0; i < readings; ++i)
      text += QStringLiteral("D=%1,MC=%2,B=20%3,T=12:00\r\n")
                  .arg(i * step, 0, 'f', 2)
                  .arg(forces[i % 8])
                  .arg(i == 0 ? ",F=17" : "")
                  .toLatin1();
    return write("t.mcpt", text);
  }
  bool read(const QString &name, bool interactive = false)
  {
    open(name);
    return ReadMechanicalCPTFile(test, name, interactive, messages);
  }
};

TEST_F(MechanicalFile, ACycleOfEightReadingsGetsQcAndFsFromItsForces)
{
  for (bool interactive : {false, true}) {
    ASSERT_TRUE(read(file(8), interactive)) << messages.join('|').toStdString();
    ASSERT_EQ(test.Count(), 8);
    for (int row = 0; row < 8; ++row) {
      // The cycle holds 5 on its first plateau and 8 on its second. With MC=10 and MD=150 from the
      // header, qc = 5 × 10 / 10 = 5 and fs = (8 - 5) × 10 / 150 = 0.2. Both values are spread
      // over all eight rows, the zero-force ones included.
      EXPECT_NEAR(at(1, row), 5.0, 1e-12) << row;
      EXPECT_NEAR(at(2, row), 0.2, 1e-12) << row;
      EXPECT_DOUBLE_EQ(at(13, row), 20);
    }
    // Channel 68 keeps the force as it was read, while channel 1 holds the derived qc.
    EXPECT_DOUBLE_EQ(at(68, 4), 8);
    EXPECT_DOUBLE_EQ(field(107), -12.5);
    EXPECT_NEAR(field(359), 0.02, 1e-12); // metres
    ASSERT_EQ(test.Flagi.Count(), 1);
    EXPECT_EQ(test.Flagi.Get(0)->Get(0)->Description, "Begin derive cycle");
    EXPECT_EQ(test.Flagi.Get(0)->Get(0)->FlagType, ftSystem);
    // No dialog is shown, with or without the flag, until it exists.
    EXPECT_TRUE(user.shown.empty());
  }
}

TEST_F(MechanicalFile, ACycleOfSevenReadingsIsMissing)
{
  // Without the eighth reading the cycle gives no qc or fs, yet the read itself still succeeds.
  ASSERT_TRUE(read(file(7)));
  for (int row = 0; row < 7; ++row)
    EXPECT_TRUE(std::isnan(at(1, row)) && std::isnan(at(2, row))) << row;
}

TEST_F(MechanicalFile, HeaderKeysAndFailures)
{
  // The header number's message is for the user who opens the file, never for a batch run.
  for (bool interactive : {false, true}) {
    messages.clear();
    ASSERT_TRUE(read(file(8, "HA=2,HG=2.1,HN=M1,MC=10,MD=150"), interactive));
    EXPECT_DOUBLE_EQ(field(106), 2.1);
    EXPECT_EQ(test.GetHeaderField(300)->AsString(), "M1");
    // The header line is kept as one entry for each comma-separated pair, in file order.
    EXPECT_EQ(test.Naglowek, QStringList({"HA=2", "HG=2.1", "HN=M1", "MC=10", "MD=150"}));
    EXPECT_EQ(messages.contains("Header number has incorrect \"1\" value!"), interactive);
  }

  // In order: no "$" line, no "#" line, and a force that is not a number.
  const struct {
    QByteArray text;
    const char *message;
  } cases[] = {
      {"HA=1\r\n#\r\n", "Cannot find header section"},
      {"$\r\nHA=1\r\n", "Cannot find data section."},
      {"$\r\n#\r\nD=0,MC=1\r\n\r\nD=0.1,MC=abc\r\n", "Error in dataline no 4"},
  };
  for (const auto &c : cases) {
    messages.clear();
    EXPECT_FALSE(read(write("bad.mcpt", c.text)));
    // value(0) gives an empty string when there is no message, so a silent failure shows as a
    // mismatch instead of an index error.
    EXPECT_EQ(messages.value(0), c.message);
  }
  // A step above the strokes fails the silent check with its text.
  messages.clear();
  EXPECT_FALSE(read(file(8, "MC=10,MD=150", 0.05)));
  EXPECT_EQ(messages.value(0), "Cone parameters are incorrect.");
}

TEST_F(MechanicalFile, ATooShortDriveNamesItsStartDepthInTwoDecimals)
{
  // Cycles start at 1.00, 1.20 and 1.24 m: the one from 1.20 m is shorter than a step and a stroke.
  QByteArray text = "$\r\nHA=1,MC=10,MD=150\r\n#\r\n";
  // The starts at i = 0, 10 and 12 leave the middle cycle 0.04 m long.
  for (int i = 0; i < 16; ++i)
    text += QStringLiteral("D=%1,MC=5,B=20%2\r\n")
                .arg(1 + i * 0.02, 0, 'f', 2)
                .arg(i == 0 || i == 10 || i == 12 ? ",F=17" : "")
                .toLatin1();
  const QString name = write("short.mcpt", text);
  for (bool interactive : {false, true}) {
    messages.clear();
    // The read fails in both modes; the mode decides just whether this message is given.
    EXPECT_FALSE(read(name, interactive));
    EXPECT_EQ(messages.contains("Too short drive from depth: 1.20 m."), interactive)
        << messages.join('|').toStdString();
  }
}

TEST_F(MechanicalFile, OpensThroughTheLoader)
{
  QString folder;
  // ffNone leaves the format open, so the loader has to find it from the file and store it in the
  // test.
  ASSERT_TRUE(LoadTestFile(test, ffNone, file(8), false, folder));
  EXPECT_EQ(test.FileFormat, ffMechanicalCPT);
  EXPECT_EQ(test.Count(), 8);
  EXPECT_DOUBLE_EQ(at(68, 4), 8); // the loader's own steps may settle qc further
}

// Geomil ------------------------------------------------------------------------------------------

class GeomilFiles : public RigFiles
{
protected:
  QString header(const char *extra = "Pre Drill: 1.5")
  {
    // The cone's name is in small letters and the factor keys are spelled unevenly, as the reader
    // must cope with both. The extra line lets a test replace the pre-drill depth with another
    // key.
    return write("a.001",
                 lines({"Client Name: ACME", "ConeNumber: c10cfp.7", "ConeType: C", "Cal Factor. 1: 1",
                        "Cal Factor. 2: 0.1", "Cal. factor 3: 2", "Cal Factor. 4: 1", extra}));
  }
  bool read(bool interactive = false)
  {
    open(path("a.001"));
    // A fresh result for each read, so messages is replaced and not extended, unlike in the other
    // readers' tests.
    TGeomilRead r;
    const bool ok = ReadGeomilFile(test, interactive, r);
    messages = r.Messages;
    scale = r.DissipationScale;
    return ok;
  }
  double scale = 0;
};

TEST_F(GeomilFiles, ConeNameGivesAreasAndChannelsAndPreDrillPassesLines)
{
  header();
  // The first item is the line number, so a value in channel 1 tells which line a row came from.
  QByteArray data;
  for (int line = 1; line <= 200; ++line)
    data += QByteArray::number(line) + "|20|30|5|5|\r\n";
  write("A.101", data); // the data file's name differs in letter case
  for (bool interactive : {false, true}) {
    ASSERT_TRUE(read(interactive)) << messages.join('|').toStdString();
    // The areas 10 and 150 are not in the header as such; they follow from the cone name c10cfp.7.
    EXPECT_DOUBLE_EQ(test.GetHeaderField(317)->FloatValue(), 10);
    EXPECT_DOUBLE_EQ(test.GetHeaderField(318)->FloatValue(), 150);
    EXPECT_EQ(test.GetHeaderField(300)->AsString(), "C10CFP.7");
    // Lines are 1 cm apart, so a pre-drill of 1.5 m passes over 149 lines and the 150th becomes
    // row 0 at 1.50 m.
    ASSERT_EQ(test.Count(), 200 - 149);
    EXPECT_DOUBLE_EQ(at(0, 0), 1.5);
    EXPECT_NEAR(at(0, 1), 1.51, 1e-6);
    EXPECT_DOUBLE_EQ(at(1, 0), 15.0); // the 150th line: raw 150 × 1 / 10
    EXPECT_DOUBLE_EQ(at(2, 0), 0.2);  // cone type C: 20 × 0.1 / 10
    EXPECT_DOUBLE_EQ(at(3, 0), 0.6);  // 30 × 2 / 100
    // Each data line has five values, but that alone must not create channel 6.
    EXPECT_FALSE(test.ParamExists(6));
    // Factor 3 over 100, the same conversion that turned 30 into 0.6 above.
    EXPECT_DOUBLE_EQ(scale, 0.02);
  }
}

TEST_F(GeomilFiles, TimeItemsGiveSpeedInMetresPerSecond)
{
  header("Date: 03-04-2005");
  // The seventh and eighth items are seconds and hundredths: 10.50, 12.50 and 13.00 s. The last
  // step is 1 cm in 0.5 s, hence 0.02 m/s.
  write("a.101", lines({"1|2|3|4|5|0|10|50|", "1|2|3|4|5|0|12|50|", "1|2|3|4|5|0|13|00|"}));
  ASSERT_TRUE(read());
  EXPECT_DOUBLE_EQ(at(0, 0), 0);
  EXPECT_DOUBLE_EQ(at(12, 1), 12.5);
  EXPECT_DOUBLE_EQ(at(13, 1), 0.005); // 1 cm in 2 s
  EXPECT_DOUBLE_EQ(at(13, 2), 0.02);
  // The date is read day first: 03-04 is 3 April.
  EXPECT_EQ(DateTimeNumberToDate(field(115)), QDate(2005, 4, 3));
}

TEST_F(GeomilFiles, MissingDataOrHeaderFileFails)
{
  header();
  EXPECT_FALSE(read());
  // The header file exists here, so the one message must be about the data file.
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].startsWith("Error. Data file ")) << messages[0].toStdString();
  open(path("none.001"));
  TGeomilRead r;
  EXPECT_FALSE(ReadGeomilFile(test, false, r));
  EXPECT_FALSE(r.Messages.isEmpty());
}

TEST_F(GeomilFiles, DissipationFilesInNumberOrderIgnoringCase)
{
  header("Ground level: 1");
  write("a.101", lines({"1|2|3|4|5|"}));
  // Files 12 and 01 are written in the wrong order and in mixed letter case, with the empty line
  // and the depth key placed differently. Numbers 00 and 51 lie outside the accepted range and
  // must be left out, so two dissipations remain.
  write("a.d12", lines({"Title", "", "Depth: 3.5", "0|100", "10|50"}));
  write("A.D01", lines({"", "Title", "Depth : 2.5", "0|100", "x|1"}));
  write("a.D00", lines({"Title", "Depth: 9", "0|100"}));
  write("a.D51", lines({"Title", "Depth: 9", "0|100"}));
  QString folder;
  ASSERT_TRUE(LoadTestFile(test, ffGME, path("a.001"), false, folder))
      << shownTexts().join('|').toStdString();
  ASSERT_EQ(test.DissCount(), 2);
  EXPECT_DOUBLE_EQ(test.GetDissipation(0)->Gleb, 2.5);
  EXPECT_DOUBLE_EQ(test.GetDissipation(1)->Gleb, 3.5);
  const TDissRec *d = test.GetDissipation(1);
  EXPECT_EQ(d->lpom(), 2);
  // Readings start at index 1 and end at lpom().
  EXPECT_DOUBLE_EQ(d->Kanal.Get(1), 2.0); // raw 100 × scale 0.02
  EXPECT_DOUBLE_EQ(d->Wynik, 1.0);
  // The line x|1 of A.D01 is reported, counted from 1, but neither that dissipation nor the load
  // is given up.
  EXPECT_TRUE(shownTexts().join('|').contains("Dissipation data file error in line 5"));
}

// v.d. Berg ---------------------------------------------------------------------------------------

TEST_F(RigFiles, VdBerg2ReadingsWithAndWithoutReferenceLevel)
{
  // A reference level of 0.5 moves depth 1.20 to 1.70 and goes to field 104. When a pre-drilled
  // depth is given as well, it takes field 104 and the depth stays at 1.20. The third text holds
  // two header lines.
  const struct {
    const char *test;
    double depth, field104;
  } cases[] = {
      {"test name=S1", 1.20, 0},
      {"reference level=0.5", 1.70, 0.5},
      {"pre drilled=1\r\nreference level=0.5", 1.20, 1},
  };
  for (const auto &c : cases) {
    // Item 99 and the remark after "!" must not upset the line, and the reading after [END] must
    // not add a row. Item 4 goes to channel 3 divided by 1000.
    const QString file = write("g.001", lines({"x", "<GORILLA! header>", "[TEST]", c.test, "[DATA]",
                                               "*D:1.20#1:5.3#4:120#99:7 ! note", "", "[END]", "*D:9"}));
    open(file);
    ASSERT_TRUE(ReadVanDenBerg2File(test, false, messages)) << c.test;
    ASSERT_EQ(test.Count(), 1);
    EXPECT_NEAR(at(0, 0), c.depth, 1e-12) << c.test;
    EXPECT_DOUBLE_EQ(at(1, 0), 5.3);
    EXPECT_DOUBLE_EQ(at(3, 0), 0.12);
    EXPECT_DOUBLE_EQ(field(104), c.field104) << c.test;
  }
}

TEST_F(RigFiles, VdBerg2CancelledHeaderFailsAndBadLineIsNamed)
{
  const QString file =
      write("g.001", lines({"x", "<GORILLA! header>", "[TEST]", "test name=S1", "[DATA]", "*D:1#1:2"}));
  open(file);
  // The answer has to be queued before the read, because the header dialog opens during it.
  // Cancelling leaves no rows behind.
  user.queueAnswer(ui::Cancel);
  EXPECT_FALSE(ReadVanDenBerg2File(test, true, messages));
  EXPECT_EQ(test.Count(), 0);
  EXPECT_TRUE(user.shown.back().text.contains("Test name = S1"));

  // There is no [TEST] section here, and the reader still gets as far as the data line.
  open(write("g.001", lines({"x", "<GORILLA! header>", "[DATA]", "*D:1#1:x"})));
  EXPECT_FALSE(ReadVanDenBerg2File(test, false, messages));
  // The messages were not cleared after the first read, so the last one is checked.
  EXPECT_EQ(messages.last(), "Error in data line: *D:1#1:x");
}

TEST_F(RigFiles, VdBerg2DissipationBlock)
{
  // The *A lines belong to the dissipation and add no rows, so Count is 2. The third one has no
  // item 4 and gives no reading, which leaves 80 / 1000 = 0.08 as the last reading and the result.
  open(write("g.001",
             lines({"x", "<GORILLA! header>", "[DATA]", "*D:1#1:2", "DISSIPATION TEST=1 [DEPTH=1.00]",
                    "*A:0#4:100", "*A:10#3:1#4:80", "*A:20#3:1", "DISSIPATION TEST END", "*D:1.02#1:3"})));
  ASSERT_TRUE(ReadVanDenBerg2File(test, false, messages));
  EXPECT_EQ(test.Count(), 2);
  ASSERT_EQ(test.DissCount(), 1);
  const TDissRec *d = test.GetDissipation(0);
  EXPECT_DOUBLE_EQ(d->Gleb, 1.0);
  EXPECT_EQ(d->lpom(), 2);
  EXPECT_DOUBLE_EQ(d->Kanal.Get(2), 0.08);
  EXPECT_DOUBLE_EQ(d->Wynik, 0.08);
}

TEST_F(RigFiles, VdBerg1ReadingsChannelsAndHeaderLength)
{
  QByteArray header = lines({"Test Nr.: T1", "Depth step: 0.02 m", "Channels used: 1, 2, 3,"});
  // An empty line ends a row. The channel number is the one just before the colon, so a label such
  // as "qc" may precede it. Channel 3 is divided by 10, giving 0.5.
  open(write("a.asc", header + lines({"Data:", "qc 1: 4.25", "2:0.1", "3: 5", "", "1:4.5", "2:0.2"})));
  ASSERT_TRUE(ReadVanDenBerg1File(test, false, messages)) << messages.join('|').toStdString();
  ASSERT_EQ(test.Count(), 2);
  EXPECT_DOUBLE_EQ(at(1, 0), 4.25);
  EXPECT_DOUBLE_EQ(at(2, 0), 0.1);
  EXPECT_DOUBLE_EQ(at(3, 0), 0.5);
  // The file gives no depths; they come from row × step, so row 1 lies at 0.02 m.
  EXPECT_DOUBLE_EQ(at(0, 1), 0.02);
  // The second row has no line for channel 3, so it stays missing and does not repeat the earlier
  // value.
  EXPECT_TRUE(std::isnan(at(3, 1)));
  EXPECT_EQ(test.Naglowek.size(), 3);

  // Header lines before "Data:": the channels, the depth step and the remarks.
  const struct {
    int remarks;
    const char *channels;
    const char *step;
    const char *data;
    bool ok;
    const char *message;
  } cases[] = {
      {17, "Channels : 1", "Depth : 0.1 m", "1: 2", true, ""},
      {18, "Channels : 1", "Depth : 0.1 m", "1: 2", false, "Data errror"},
      {0, "Channels : 1, 501", "Depth : 0.1 m", "1: 2", false, "Data errror"},
      {0, "Channels : 1", "Depth : x m", "1: 2", false, "Data errror"},
      {0, "Channels : 1", "Depth : 0.1 m", "Ch 7: 1", false, ""},
      {0, "Channels : 1", "Depth : 0.1 m", "1: x", false, "Error in data line 4"},
  };
  for (const auto &c : cases) {
    QByteArray text = lines({c.channels, c.step});
    for (int i = 1; i <= c.remarks; ++i)
      text += "Remark: " + QByteArray::number(i) + "\r\n";
    text += lines({"Data:", c.data});
    messages.clear();
    open(write("b.asc", text));
    EXPECT_EQ(ReadVanDenBerg1File(test, false, messages), c.ok)
        << c.remarks << c.channels << c.step << c.data;
    // The text is compared letter for letter, so the expected messages must be spelled just as the
    // reader spells them.
    EXPECT_EQ(messages.join('|'), c.message) << c.remarks << c.channels << c.step << c.data;
    if (!c.ok)
      EXPECT_EQ(test.Count(), 0);
  }
  // Without "Data:" the file is no v.d. Berg 1 file; without channels it holds no readings.
  messages.clear();
  open(write("c.asc", lines({"Channels : 1", "Depth : 0.1 m"})));
  EXPECT_FALSE(ReadVanDenBerg1File(test, false, messages));
  EXPECT_EQ(messages.join('|'), "Data errror");
  open(write("d.asc", lines({"Depth : 0.1 m", "Data:", "1: 2"})));
  EXPECT_TRUE(ReadVanDenBerg1File(test, false, messages));
  EXPECT_EQ(test.Count(), 0);
}

// Hogentogler -------------------------------------------------------------------------------------

class HogentoglerFiles : public RigFiles
{
protected:
  void TearDown() override
  {
    // The depth unit outlives a single test, because an interactive read stores it. It is put back
    // to feet so that the other tests do not depend on their order.
    SetHogentoglerDepthInFeet(true);
    RigFiles::TearDown();
  }
  QString older(const char *name, const char *columns, std::initializer_list<const char *> data)
  {
    // The second line starts with three texts padded to 16 characters each, so the columns text
    // begins at position 49. The first line carries the test name T12, which has to agree with the
    // file's name.
    QByteArray second =
        QStringLiteral("%1%2%3").arg("Site A", -16).arg("Cone 7", -16).arg("Job 9", -16).toLatin1();
    second += columns;
    QByteArray text = "T12   12-01-99 X Joe Operator    \r\n" + second + "\r\n";
    return write(name, text + lines(data));
  }
};

TEST_F(HogentoglerFiles, OlderLayoutInFeetAndTheStopValue)
{
  const QString file =
      older("T12.CPT", " A 10 0.1 B 1 2 3 4", {"10 100 100 10 1.5", "20 99999 1 1 1", "30 1 1 1 1"});
  open(file);
  ASSERT_TRUE(ReadHogentoglerFile(test, false, messages));
  EXPECT_TRUE(user.shown.empty());
  EXPECT_TRUE(messages.isEmpty());
  ASSERT_EQ(test.Count(), 2);
  // 10 ft × 0.3048 = 3.048 m, and 100 × 0.09576 = 9.576 for both channels 1 and 2. The fourth
  // value goes to channel 6 unscaled.
  EXPECT_NEAR(at(0, 0), 3.048, 1e-12);
  EXPECT_NEAR(at(1, 0), 9.576, 1e-12);
  EXPECT_NEAR(at(2, 0), 9.576, 1e-12);
  EXPECT_NEAR(at(3, 0), 0.06895, 1e-12);
  EXPECT_DOUBLE_EQ(at(6, 0), 1.5);
  // The row with 99999 is kept with its other values, but reading stops there: the line at 30 is
  // not taken, which is why Count is 2.
  EXPECT_TRUE(std::isnan(at(1, 1))); // the stop value is no reading
  EXPECT_NEAR(field(106), 3.048, 1e-12);
  EXPECT_EQ(test.GetHeaderField(314)->AsString(), "Joe Operator");
  EXPECT_EQ(test.GetHeaderField(1)->AsString(), "Site A");
  EXPECT_EQ(test.Naglowek.value(0), "File: T12");
}

TEST_F(HogentoglerFiles, InteractiveReadAsksAndRemembersTheDepthUnit)
{
  open(older("T12.CPT", " A 10 0.1 B 1", {"10 100"}));
  // Two questions come up during the read, so both answers are queued first.
  user.queueAnswer(ui::Ok);
  user.queueChoice(0); // metres
  ASSERT_TRUE(ReadHogentoglerFile(test, true, messages));
  EXPECT_DOUBLE_EQ(at(0, 0), 10);
  EXPECT_FALSE(HogentoglerDepthInFeet());
  // A silent read asks nothing and uses the unit chosen before, so 10 stays 10 and does not become
  // 3.048.
  ASSERT_TRUE(ReadHogentoglerFile(test, false, messages));
  EXPECT_DOUBLE_EQ(at(0, 0), 10);

  user.queueAnswer(ui::Cancel);
  EXPECT_FALSE(ReadHogentoglerFile(test, true, messages));
  // There was no open() in between, so the rows of the read before must have been removed by the
  // cancelled one.
  EXPECT_EQ(test.Count(), 0);
}

TEST_F(HogentoglerFiles, RefusedOlderFiles)
{
  // The first case has a file name that differs from the T12 inside the file. The others break the
  // number after 10 and the channel list, where 501 is too high.
  const struct {
    const char *name;
    const char *columns;
    const char *message;
  } cases[] = {
      {"T13.CPT", " A 10 0.1 B 1", "File format error or filename or file incorrect changed"},
      {"T12.CPT", " A 10 x B 1", "Header: step read error"},
      {"T12.CPT", " A 10 0.1 B 1 501", "Header read error"},
  };
  for (const auto &c : cases) {
    messages.clear();
    open(older(c.name, c.columns, {"10 1 1"}));
    EXPECT_FALSE(ReadHogentoglerFile(test, false, messages)) << c.message;
    EXPECT_EQ(messages.join('|'), c.message);
  }
  messages.clear();
  // A bad data line, unlike a bad header, does not fail the read: it is reported and still counted
  // as a row.
  open(older("T12.CPT", " A 10 0.1 B 1", {"10 1", "11 x"}));
  EXPECT_TRUE(ReadHogentoglerFile(test, false, messages));
  EXPECT_EQ(test.Count(), 2);
  EXPECT_EQ(messages.join('|'), "Error in data line: 11 x");
}

TEST_F(HogentoglerFiles, SoundingLayoutConvertsRawValues)
{
  QByteArray text = lines({"Hogentogler Sounding File",
                           "Company",
                           "Operator",
                           "Cone",
                           "Place",
                           "P1",
                           "S1",
                           "01/02/2003 10:00",
                           "",
                           "",
                           "",
                           "",
                           "1.5",
                           "",
                           "",
                           "1 2 3 6",
                           "",
                           "1000 1000 1000 1000",
                           "0 0 0 100",
                           "10000 tsf 1000 tsf 500 psi 20 deg",
                           "a b c d",
                           "1 1 1 1",
                           "",
                           "0.10 2.0 500 100 -32768 150",
                           "0.20 2.5 1000 200 50 200 7",
                           "0.30 2.0 1 1 1 1"});
  open(write("s.cpt", text));
  ASSERT_TRUE(ReadHogentoglerFile(test, false, messages));
  ASSERT_EQ(test.Count(), 2);
  // The expected values follow from the offset and the range: (500 - 0) / 1000 × 10000 / 1000 = 5
  // for channel 1, and (150 - 100) / 1000 × 20 = 1 for the angle in channel 7.
  EXPECT_DOUBLE_EQ(at(1, 0), 5.0);
  EXPECT_DOUBLE_EQ(at(2, 0), 0.1);
  // The raw value -32768 stands for no reading.
  EXPECT_TRUE(std::isnan(at(3, 0)));
  EXPECT_DOUBLE_EQ(at(7, 0), 1.0);
  EXPECT_DOUBLE_EQ(at(13, 1), 2.5);
  // Depths in this layout are taken as they are, even while the older layout is set to feet.
  EXPECT_DOUBLE_EQ(at(0, 1), 0.2);
  EXPECT_DOUBLE_EQ(field(106), 1.5);
  EXPECT_EQ(test.GetHeaderField(100)->AsString(), "S1");

  // The same file with one line changed, so the failure can come from nothing but the channel
  // numbers.
  text.replace("1 2 3 6", "1 x");
  open(write("s.cpt", text));
  EXPECT_FALSE(ReadHogentoglerFile(test, false, messages));
  EXPECT_EQ(messages.last(), "Error converting logical channel number");
}

TEST(RigFileDriversTable, EveryRigFormatHasAReader)
{
  // The table is checked on its own because a format without a reader would otherwise show up
  // first when a user opens such a file. A new rig format has to be added to this list by hand.
  for (TCPTFileFormat f : {ffGME, ffNL1, ffNL2, ffGeoPoint, ffHogentogler, ffCSV, ffMechanicalCPT})
    EXPECT_FALSE(TestFileDriver(f)->Readers.empty()) << int(f);
}
