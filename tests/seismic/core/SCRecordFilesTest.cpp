/*
 * Writes ACI, GEO and GRU files, or builds their lines in memory, and checks which header fields,
 * samples and result codes the readers give. ACI and GEO records are read from disk by path. GRU
 * records are cut out of lines already read: ParseGRUSections finds the tests, and a load string
 * of file name, first line, last line and channel picks one record. The direct readers return
 * their own code, while LoadFile adds the format to it when something is wrong. The globals
 * UniaxialMode and GRUFileHeader carry over from call to call, so tests set or reset what they
 * rely on.
 */
#include "SCRecordFiles.h"
#include "RecordFiles.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>

using namespace recordfiles;

class RecordFiles : public ::testing::Test
{
protected:
  // A test that turns the mode on leaves it on, even when it stops early at a failed assertion, so
  // it is turned off here for the next one.
  void TearDown() override { UniaxialMode = false; }
  QTemporaryDir tmp;
  QDir dir{tmp.path()};
};

TEST_F(RecordFiles, AciNameGivesHoleKindAndDepthBeforeTheFirstLine)
{
  struct Case {
    const char *name;
    QByteArray firstLine;
    std::int32_t result;
  };
  // The name is read first, so an error in it wins over the first line. When the line then breaks
  // off early, what the name gave is still in the header, as the -17 case shows.
  const Case cases[] = {
      {"HOLE1_S12_5L.aci", "0.02 10 12.75 0.5 0.25 9 9", 0},
      {"HOLE1_S12_5L.aci", "0.02", -17},
      {"HOLE1_SXL.aci", "0.02", -2},
      {"HOLE1_S12_5L.aci", "0.02 10 12.75 0.5", -18},
      {"HOLE1_S12_5L.aci", "", -16},
      {"HOLE1_S12_5L.aci", "0.02 ten 12 0.5 0", -1},
      {"H_SL.aci", "0.02 10 12 0.5 0", -5},
      {"HOSE_S12.aci", "0.02 10 12 0.5 0", -4},
  };
  for (const Case &c : cases) {
    TSCDataHeader h;
    const QString path = writeAci(dir, QString::fromLatin1(c.name), c.firstLine, "1 2 3");
    EXPECT_EQ(h.LoadACI(path), c.result) << c.name << " " << c.firstLine.constData();
    if (c.result == -17 || c.result == 0) {
      EXPECT_EQ(h.HoleName(), u"HOLE1");
      EXPECT_EQ(h.WaveType(), scwtS);
      EXPECT_EQ(h.Polarization(), scpLeft);
    }
    // The line ended before its depth, so the one from the name stays: "12_5" reads as 12.5. In
    // the complete case the line's 12.75 replaces it.
    if (c.result == -17)
      EXPECT_DOUBLE_EQ(h.Depth(), 12.5);
    if (c.result == 0) {
      // The file gives the interval in milliseconds, the header in seconds: 0.02 becomes 0.00002.
      EXPECT_DOUBLE_EQ(h.Interval(), 0.00002);
      EXPECT_DOUBLE_EQ(h.FileFilter(), 10.0);
      EXPECT_DOUBLE_EQ(h.Depth(), 12.75);
      EXPECT_DOUBLE_EQ(h.XOffset(), 0.5);
      EXPECT_DOUBLE_EQ(h.YOffset(), 0.25);
    }
  }
  TSCDataHeader h;
  EXPECT_EQ(h.LoadACI(dir.filePath(QStringLiteral("H_S1L.aci"))), -1);
}

TEST_F(RecordFiles, AciTripletsGiveOneAxisEachUnlessUniaxial)
{
  const QString s = writeAci(dir, QStringLiteral("H_S3L.aci"), "0.02 10 3 0.5 0", "1 2 3 4 5 6");
  const QString p = writeAci(dir, QStringLiteral("H_P3N.aci"), "0.02 10 3 0.5 0", "1 2 3 4 5 6 7 8");
  TSCData x, y, pr;
  x.ACI_XY = scACI_X;
  y.ACI_XY = scACI_Y;
  EXPECT_EQ(x.LoadFile(s, nullptr), 0);
  EXPECT_EQ(y.LoadFile(s, nullptr), 0);
  // An S file holds triplets, of which X takes the first value and Y the third: 1 2 3 and 4 5 6
  // give 1, 4 and 3, 6. The middle value goes to neither axis.
  EXPECT_EQ(x.Data, (QList<double>{1, 4}));
  EXPECT_EQ(y.Data, (QList<double>{3, 6}));
  // Y and P both take a triplet's third value; a value before a missing partner still counts.
  EXPECT_EQ(pr.LoadFile(p, nullptr), 0);
  EXPECT_EQ(pr.Data, (QList<double>{3, 6}));
  // The "x" ends the numbers. X has already taken the 4 before it, and the 7 behind it is not
  // reached. The earlier samples of this record are replaced, not added to.
  const QString cut = writeAci(dir, QStringLiteral("H_S4L.aci"), "0.02 10 3 0.5 0", "1 2 3 4 x 6 7");
  x.LoadFile(cut, nullptr);
  EXPECT_EQ(x.Data, (QList<double>{1, 4}));

  UniaxialMode = true;
  x.LoadFile(s, nullptr);
  y.LoadFile(s, nullptr);
  // In this mode there are no triplets: each number is a sample, and the axis makes no difference.
  EXPECT_EQ(x.Data, (QList<double>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(y.Data, x.Data);
}

// The sample line as files write it: its line ends, the white space that trims it, a blank that
// is none, and files with a byte order mark.
TEST_F(RecordFiles, AciSampleLineIsTrimmedAndSplitAtBlanks)
{
  struct Case {
    const char *what;
    QByteArray file;
    QList<double> samples;
  };
  // The first line is the header, the second is passed over, and the third holds the samples.
  const QByteArray head = "0.02 10 3 0.5 0\r\nASCII\r\n";
  const auto utf16 = [](const QString &text) {
    // The length is given because these are raw bytes and not text. They are the little-endian
    // mark, so the loop writes the low byte of each character first.
    QByteArray bytes("\xFF\xFE", 2);
    for (QChar c : text)
      bytes += char(c.unicode() & 0xFF), bytes += char(c.unicode() >> 8);
    return bytes;
  };
  const Case cases[] = {
      {"CRLF, more lines after", head + "1 2\t3 \r\n9 9\r\n", {1, 2, 3}},
      {"LF only, no line end", "0.02 10 3 0.5 0\nASCII\n 1  2 3", {1, 2, 3}},
      {"no third line", head, {}},
      {"leading and trailing white space", head + "\v\xA0 1 2 3\f\xA0\r\r\n", {1, 2, 3}},
      {"white space after the last number only", head + "1 2 3\v \f\r\n", {1, 2, 3}},
      {"a vertical tab after a number inside the line ends the numbers", head + "1 2\v 3\r\n", {1}},
      {"white space alone inside the line ends them", head + "1 \v 2 3\r\n", {1}},
      {"a carriage return inside a token is trimmed by the number", head + "1\r 2\r\n", {1, 2}},
      {"a carriage return before white space alone", head + "1\r \v 2\r\n", {1}},
      {"a no-break space is no blank",
       head + "1\xA0"
              "2 3\r\n",
       {}},
      {"UTF-8 mark", "\xEF\xBB\xBF" + head + "4 5 6\r\n", {4, 5, 6}},
      {"UTF-16 mark", utf16(QString::fromLatin1(head + "7 8\x0B\r\n")), {7, 8}},
  };
  // With one value a sample, the expected lists show directly where the reading stopped.
  UniaxialMode = true;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    TSCData r;
    const std::int32_t result = r.LoadACI(write(dir, QStringLiteral("H_P3N.aci"), c.file));
    EXPECT_EQ(r.Data, c.samples);
    EXPECT_EQ(result, c.samples.isEmpty() ? SCNoSamples : 0);
  }
  // A line longer than any block the file is read in, a token across each boundary.
  QByteArray line;
  QList<double> expected;
  // The line grows to at least 3 MiB. Multiples of 0.125 are exact both as doubles and with three
  // decimals, so the samples can be compared for equality; a token split at a block boundary would
  // show up as a wrong or an extra value.
  for (int i = 0; line.size() < (3 << 20); ++i) {
    line += QByteArray::number(i * 0.125, 'f', 3) + (i % 7 == 0 ? "\t" : " ");
    expected.append(i * 0.125);
  }
  TSCData r;
  r.LoadFile(write(dir, QStringLiteral("H_P3N.aci"), head + line + "\r\n"), nullptr);
  EXPECT_EQ(r.Data, expected);
}

TEST_F(RecordFiles, GeoHeaderAndPreTrigger)
{
  GeoFile g;
  g.depthTag = "Depth ft";
  g.depth = "10";
  g.preTrigger = "10";
  for (int i = 0; i < 1000; ++i)
    g.samples.append(i);
  const QString path = write(dir, QStringLiteral("site-R12a.geo"), geoText(g));
  TSCData r;
  EXPECT_EQ(r.LoadFile(path, nullptr), 0);
  // 10 ft are 3.048 m, and 0.201168 m is taken off: 2.846832.
  EXPECT_NEAR(r.Depth(), 2.846832, 1e-12);
  EXPECT_EQ(r.HoleName(), u"HOLE 7");
  EXPECT_EQ(r.TestIdentifier(), u"12A");
  EXPECT_EQ(r.Polarization(), scpRight);
  EXPECT_EQ(r.WaveType(), scwtS);
  EXPECT_DOUBLE_EQ(r.Interval(), 0.00005);
  EXPECT_DOUBLE_EQ(r.XOffset(), GEOOffsetX);
  // Days are the whole part and the time of day the fraction: 10:30:15 is 37815 of 86400 seconds.
  EXPECT_NEAR(r.DateTime(), 46375.0 + (10 * 3600 + 30 * 60 + 15) / 86400.0, 1e-9);
  EXPECT_EQ(r.StartLine(), 9);
  // The last line is inclusive and covers the samples before the trigger too, although they are
  // dropped from the data.
  EXPECT_EQ(r.EndLine(), 9 + 1000 - 1);
  // A pre-trigger share of 10 percent drops the first 100 of 1000 samples, so the record starts
  // with the value 100.
  ASSERT_EQ(r.Data.size(), 900);
  EXPECT_EQ(r.Data.first(), 100.0);
  EXPECT_EQ(r.Data.last(), 999.0);
  EXPECT_EQ(r.Count(), 900);
}

TEST_F(RecordFiles, GeoDataRunToTheFirstEmptyLineAndLinesWithoutTabReadZero)
{
  GeoFile g;
  QByteArray text = geoText(g) + "1.5\t0\r\nno tab here\r\n2.5\t0\r\n-3\t0\r\n\r\n9\t0\r\n";
  TSCData r;
  EXPECT_EQ(r.LoadFile(write(dir, QStringLiteral("a.geo"), text), nullptr), 0);
  // The line without a tab gives a 0 instead of being skipped, so the samples after it keep their
  // place in time. The 9 stands behind the empty line and is not read.
  EXPECT_EQ(r.Data, (QList<double>{1.5, 0.0, 2.5, -3.0}));
  EXPECT_NEAR(r.Depth(), 5.2 - 0.201168, 1e-12);

  // Both shares of three samples round up (1.5 to 2): the kept ones end with the samples read.
  GeoFile half;
  half.preTrigger = "50";
  half.samples = {7, 8, 9};
  EXPECT_EQ(r.LoadFile(write(dir, QStringLiteral("half.geo"), geoText(half)), nullptr), 0);
  // Two of the three samples are dropped. Two should then be kept from index 2 on, but there is
  // just one left, so the record ends there and does not read past the samples.
  EXPECT_EQ(r.Data, (QList<double>{9}));
}

TEST_F(RecordFiles, GeoRefusals)
{
  struct Case {
    QByteArray depth;
    QByteArray preTrigger;
    std::int32_t result;
  };
  const Case cases[] = {
      {"", "0", -2},
      {"4", "x", -6},
      // A share outside 0 to 100 would keep samples outside those read.
      {"4", "150", -6},
      {"4", "-5", -6},
  };
  for (const Case &c : cases) {
    GeoFile g;
    g.depth = c.depth;
    g.preTrigger = c.preTrigger;
    g.samples = {1, 2, 3, 4};
    TSCData r;
    EXPECT_EQ(r.LoadGEO(write(dir, QStringLiteral("b.geo"), geoText(g))), c.result)
        << c.preTrigger.constData();
  }
  GeoFile g;
  TSCData r;
  // A header without any samples is no failure: the result is positive, unlike the -1 for a
  // missing file.
  EXPECT_EQ(r.LoadFile(write(dir, QStringLiteral("c.geo"), geoText(g)), nullptr), 0x03FF0000);
  EXPECT_EQ(r.LoadGEO(dir.filePath(QStringLiteral("missing.geo"))), -1);
}

TEST_F(RecordFiles, GruSectionsNeedTwoBracketedLinesAfterThem)
{
  QStringList lines{QStringLiteral("[TEST]"),
                    QStringLiteral("Test number = SITE-4"),
                    QStringLiteral("[DATA]"),
                    QStringLiteral("[SEISMIC TEST = A DEPTH = 2.5]"),
                    QStringLiteral("#17:1.5#18:2#19:x!#20:9"),
                    QStringLiteral("#17:3#18:4"),
                    QStringLiteral("[SEISMIC TEST END]"),
                    QStringLiteral("[SEISMIC TEST = B DEPTH = 3]"),
                    QStringLiteral("#17:5!"),
                    QStringLiteral("#17:6!"),
                    QStringLiteral("[SEISMIC TEST END]")};
  // A test's header line opens a section that runs to the next line in brackets, and it counts
  // only if a second such line follows. The end line of A is followed by the header of B, which
  // will do; B needs the "[END]" appended further down.
  TSCGRGUSections sections;
  ParseGRUSections(lines, sections);
  EXPECT_EQ(GRUFileHeader.HoleName, u"SITE-4");
  ASSERT_EQ(sections.size(), 1); // B has only its end line after it
  EXPECT_EQ(sections[0].StartLine, 3);
  EXPECT_EQ(sections[0].EndLine, 6);
  // Channel 20 stands after the "!" that closes the items of its line, so it is not listed.
  EXPECT_EQ(sections[0].ChannelNumbers, (QList<int>{17, 18, 19}));

  lines.append(QStringLiteral("[END]"));
  ParseGRUSections(lines, sections);
  ASSERT_EQ(sections.size(), 2);

  // The second data line has no "!": its items run to the line end.
  TSCData r;
  EXPECT_EQ(r.LoadFile(QStringLiteral("f.gru|3|6|18"), &lines), 0);
  // Channel 18 has one item in each data line: 2 in the first and 4 in the second.
  EXPECT_EQ(r.Data, (QList<double>{2, 4}));
  EXPECT_EQ(r.TestIdentifier(), u"A");
  EXPECT_DOUBLE_EQ(r.Depth(), 2.5);
  EXPECT_EQ(r.HoleName(), u"SITE-4");

  struct Case {
    int channel;
    TSCWaveType type;
    TSCPolarization polarization;
  };
  for (const Case &c : {Case{17, scwtS, scpLeft}, Case{18, scwtS, scpRight}, Case{19, scwtP, scpNo},
                        Case{20, scwtUnknown, scpUnknown}}) {
    TSCDataHeader h;
    // A header alone does not ask whether the channel occurs in the section: channel 20 loads
    // without an error and gets an unknown kind.
    EXPECT_EQ(h.LoadFile(QStringLiteral("f.gru|3|6|%1").arg(c.channel), &lines), 0);
    EXPECT_EQ(h.WaveType(), c.type);
    EXPECT_EQ(h.Polarization(), c.polarization);
  }
}

TEST_F(RecordFiles, GruLoadStringsOutsideTheFileAreRefused)
{
  const QStringList lines = gruLines(QStringLiteral("H"), {{QStringLiteral("1"), 1.0, {17}, 4}});
  // A start below zero, an end before the start, ranges past the last line, parts that are no
  // numbers, a start that is no test header and a string without its parts: all must end in the
  // same negative code, without a read outside the list.
  const char *const refused[] = {"f.gru|-1|6|17", "f.gru|5|2|17", "f.gru|5|900|17", "f.gru|900|901|17",
                                 "f.gru|x|y|z",   "f.gru|0|6|17", "f.gru"};
  for (const char *s : refused) {
    TSCData r;
    EXPECT_EQ(r.LoadFile(QString::fromLatin1(s), &lines), std::int32_t(0x82FFFFFE)) << s;
  }
  TSCData r;
  EXPECT_LT(r.LoadFile(QStringLiteral("f.gru|5|10|17"), nullptr), 0);
  EXPECT_EQ(r.LoadFile(QStringLiteral("f.gru|5|10|17"), &lines), 0);
  EXPECT_EQ(r.Count(), 4);
}

TEST_F(RecordFiles, GeneratedSoundingGivesARecordPerChannelOfEachTest)
{
  QList<GruTest> tests;
  // Tests 6, 18 and 30 have no data lines. Their sections are still found but list no channels, so
  // the records come from 33 tests with two channels each: 66.
  for (int t = 0; t < 36; ++t)
    tests.append({QString::number(t + 1), 0.5 * (t + 1), {17, 18}, t % 12 == 5 ? 0 : 3000});
  const QStringList lines = gruLines(QStringLiteral("CPT-12"), tests);
  // The file goes through disk as the selection window reads it.
  QByteArray text = lines.join(QStringLiteral("\r\n")).toLatin1() + "\r\n";
  QStringList read;
  ASSERT_EQ(ReadRecordFileLines(write(dir, QStringLiteral("s.gru"), text), read), 0);
  ASSERT_EQ(read, lines);

  TSCGRGUSections sections;
  ParseGRUSections(read, sections);
  ASSERT_EQ(sections.size(), 36);
  int records = 0;
  for (const TSCGRGUSection &s : sections) {
    for (int channel : s.ChannelNumbers) {
      TSCData r;
      ASSERT_EQ(r.LoadFile(QStringLiteral("%1|%2|%3|%4")
                               .arg(dir.filePath(QStringLiteral("s.gru")))
                               .arg(s.StartLine)
                               .arg(s.EndLine)
                               .arg(channel),
                           &read),
                0);
      ++records;
      EXPECT_EQ(r.Count(), 3000);
      EXPECT_DOUBLE_EQ(r.Interval(), 0.0002);
      EXPECT_EQ(r.HoleName(), u"CPT-12");
      const int t = r.TestIdentifier().toInt();
      EXPECT_NEAR(r.Depth(), 0.5 * t, 1e-12);
      // The value holds both the channel and the position, such as 17007 for sample 7 of channel
      // 17, so a mix-up of channels or a shift by a line shows.
      EXPECT_EQ(r.Data[7], channel * 1000 + 7);
    }
  }
  EXPECT_EQ(records, 66);
  EXPECT_NEAR(GRUFileHeader.DateTime, 46375.4375, 1e-9);
}

TEST_F(RecordFiles, TheItemIndexGivesEachRecordWhatItsOwnScanGives)
{
  // Lines that repeat a channel (its first item counts), lack one, hold a value that is no number
  // or an item without a colon, and a test beside them.
  const QStringList lines{QStringLiteral("[TEST]"),
                          QStringLiteral("test number = H"),
                          QStringLiteral("[DATA]"),
                          QStringLiteral("[SEISMIC TEST = 1 DEPTH = 1.00]"),
                          QStringLiteral("#17:1#18:2#19:3!"),
                          QStringLiteral("#18:5#17:4#17:99!"),
                          QStringLiteral("#19:6#junk#18:7!"),
                          QStringLiteral("#17:8#18:x#19:9!"),
                          QStringLiteral("[SEISMIC TEST = 2 DEPTH = 2.00]"),
                          QStringLiteral("#17:10#18:11!"),
                          QStringLiteral("#17:12#18:13!"),
                          QStringLiteral("[SEISMIC TEST END]"),
                          QStringLiteral("[END OF DATA]")};
  TSCGRGUSections sections;
  ParseGRUSections(lines, sections);
  ASSERT_EQ(sections.size(), 2);
  // Built once from all the lines and then shared by the records, which hold a plain pointer to
  // it. It must therefore outlive their loads.
  const TGRUItemIndex index(lines);
  int compared = 0;
  for (const TSCGRGUSection &s : sections)
    for (int channel : s.ChannelNumbers) {
      const QString load = QStringLiteral("x.gru|%1|%2|%3").arg(s.StartLine).arg(s.EndLine).arg(channel);
      TSCData scanned, indexed;
      // Set before the load, since LoadFile looks items up through it. The other record has no
      // index and scans the lines itself, which makes it the reference.
      indexed.GRUItems = &index;
      const std::int32_t result = scanned.LoadFile(load, &lines);
      EXPECT_EQ(indexed.LoadFile(load, &lines), result) << channel;
      EXPECT_EQ(indexed.Data, scanned.Data) << channel;
      ++compared;
    }
  // Three channels in the first test and two in the second; the count shows that the loops did
  // compare something.
  EXPECT_EQ(compared, 5);
  TSCData first;
  first.GRUItems = &index;
  first.LoadFile(QStringLiteral("x.gru|3|8|17"), &lines);
  EXPECT_EQ(first.Data, (QList<double>{1, 4, 8}));
}

TEST_F(RecordFiles, SamplesStopAtTheRecordLimitWithAWarning)
{
  QByteArray line;
  line.reserve((SCMaxSamples + 2) * 2);
  // Two samples more than the limit, so the reader has to stop while numbers are still left in the
  // line.
  for (int i = 0; i < SCMaxSamples + 2; ++i)
    line += "1 ";
  UniaxialMode = true;
  TSCData r;
  const std::int32_t result =
      r.LoadFile(writeAci(dir, QStringLiteral("H_P1N.aci"), "0.02 10 3 0.5 0", line), nullptr);
  // The code is a warning: the samples up to the limit are kept, and the format is added to it by
  // LoadFile.
  EXPECT_EQ(result, SCFormatACI | SCSamplesCut);
  EXPECT_EQ(r.Data.size(), SCMaxSamples);
}

TEST_F(RecordFiles, NonFiniteSamplesEndTheSamplesWithAWarning)
{
  // Read as doubles these are NaN or infinite; one of them makes every spectrum bin NaN.
  for (const char *bad : {"nan", "NaN", "inf", "-inf", "1e999", "-1e999"}) {
    SCOPED_TRACE(bad);
    TSCData aci;
    UniaxialMode = true;
    const QString a =
        writeAci(dir, QStringLiteral("H_P2N.aci"), "0.02 10 3 0.5 0", QByteArray("1 2 3 ") + bad + " 5 6");
    EXPECT_EQ(aci.LoadFile(a, nullptr), SCFormatACI | SCSampleNotFinite);
    EXPECT_EQ(aci.Data, (QList<double>{1, 2, 3}));
    UniaxialMode = false;
    // The first and the third value of the first triplet are both bad, so the record stays empty
    // whichever of them its axis takes. The good triplet behind them must not be picked up.
    const QString first = writeAci(dir, QStringLiteral("H_P3N.aci"), "0.02 10 3 0.5 0",
                                   QByteArray(bad) + " 0 " + bad + " 4 5 6");
    // LoadACI is called directly, so the code comes without the format. Both warnings are set, and
    // the three samples of the load before are gone.
    EXPECT_EQ(aci.LoadACI(first), SCSampleNotFinite | SCNoSamples);
    EXPECT_TRUE(aci.Data.isEmpty());

    GeoFile g;
    const QByteArray text = geoText(g) + "1.5\t0\r\n2.5\t0\r\n-1\t0\r\n3\t0\r\n" + bad + "\t0\r\n4\t0\r\n";
    TSCData geo;
    EXPECT_EQ(geo.LoadFile(write(dir, QStringLiteral("a.geo"), text), nullptr),
              SCFormatGEO | SCSampleNotFinite);
    EXPECT_EQ(geo.Data, (QList<double>{1.5, 2.5, -1, 3}));
    // Four finite samples are left, and the spectrum made from them must be finite in both parts
    // of every bin.
    geo.PelorFFT();
    ASSERT_FALSE(geo.Spectrum.isEmpty());
    for (const TSCSpectrumElement &e : geo.Spectrum)
      ASSERT_TRUE(std::isfinite(e.a) && std::isfinite(e.b));
  }
}

TEST_F(RecordFiles, FilesAboveTheTextLimitAreNotRead)
{
  const QString path = dir.filePath(QStringLiteral("H_S1L.aci"));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // The header line is a good one, so a refusal can come from the size and not from the content.
  f.write("0.02 10 3 0.5 0\r\n");
  // One byte above 256 MiB, the smallest size that must be refused. Both readers answer with -1,
  // the same as for a file that cannot be opened.
  ASSERT_TRUE(f.resize((qint64(256) << 20) + 1)); // sparse: nothing is written out
  f.close();
  TSCData r;
  EXPECT_EQ(r.LoadACI(path), -1);
  QStringList lines;
  EXPECT_EQ(ReadRecordFileLines(path, lines), -1);
}
