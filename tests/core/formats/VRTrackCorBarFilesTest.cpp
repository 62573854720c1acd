/*
 * Feeds small hand-made text files to ReadVRTrackFile and ReadCorBarFile and checks the test they
 * fill: header fields, zero readings, channel values and the messages shown to the user. Good and
 * bad lines are mixed in one input, so row counts and the positions named in messages depend on
 * line order.
 */
#include "VRTrackCorBarFiles.h"

#include "FieldFilesFixture.h"

namespace
{

using VRTrackCorBar = FieldFilesTest;

TEST_F(VRTrackCorBar, VRTrackHeaderZeroReadingsAndReadings)
{
  // The line "0 TM" ends the data, so the 2.06 row after it is not read and three rows remain.
  open("v.txt", crlf({"TY 1234 \"North road\"", "PK K7 Olli", "XY 100.5 200.5 3.5 17.3.2020",
                      "HM ALKUNOLLAT KV=12 VV=0.5 HP=3", "HM LOPPUNOLLAT KV=14 XX=1 VV=x", "AL 2.0",
                      "2.0 9 40 5.2 120", "2.02,9,abc,5.3,130", "1 2 3 4 5 6", "2.04 9 42 5.4 140", "0 TM",
                      "2.06 9 42 5.4 140"}));
  ASSERT_TRUE(ReadVRTrackFile(test.FileName, test));
  EXPECT_EQ(test.HEADER_PROJECT_ID()->Value(), QStringLiteral("1234"));
  EXPECT_EQ(test.HEADER_PROJECT_NAME()->Value(), QStringLiteral("North road"));
  EXPECT_EQ(test.HEADER_EQUIPMENT_OPERATOR()->Value(), QStringLiteral("Olli"));
  EXPECT_DOUBLE_EQ(test.HEADER_Z()->NativeValue(), 3.5);
  const TZeroValues *qc = test.ZeroTests.GetByChannel(1);
  ASSERT_NE(qc, nullptr);
  EXPECT_DOUBLE_EQ(qc->BeginValue, 0.012);
  EXPECT_DOUBLE_EQ(qc->EndValue, 0.014);
  EXPECT_DOUBLE_EQ(test.ZeroTests.GetByChannel(2)->BeginValue, 0.0005);
  EXPECT_TRUE(std::isnan(test.ZeroTests.GetByChannel(2)->EndValue));
  EXPECT_DOUBLE_EQ(test.ZeroTests.GetByChannel(3)->BeginValue, 0.003);
  ASSERT_EQ(test.Count(), 3);
  // The third and fifth columns are divided by 1000 (40 gives 0.04, 120 gives 0.12); the fourth,
  // 5.2, is kept.
  EXPECT_DOUBLE_EQ(value(2, 0), 0.04);
  EXPECT_DOUBLE_EQ(value(1, 0), 5.2);
  EXPECT_DOUBLE_EQ(value(3, 0), 0.12);
  EXPECT_TRUE(std::isnan(value(2, 1)));
  EXPECT_DOUBLE_EQ(value(0, 2), 2.04);
  // Lines count from zero here and columns from one: abc is item 3 of the line at index 7. Its row
  // stays with NaN, while the six-item line at index 8 is dropped.
  EXPECT_EQ(shown(), (QStringList{QStringLiteral("Value in line 7 and column 3 is invalid."),
                                  QStringLiteral("Error in line 8")}));
}

TEST_F(VRTrackCorBar, VRTrackRefusalsGiveTheirMessages)
{
  struct Case {
    QByteArray bytes;
    const char *message;
  };
  // AL opens the data only when a space follows it, so "AL" and "AL,2.5" find no section, but "AL
  // " does and then lacks its value.
  const Case cases[] = {
      {crlf({"TY 1", "2.0 9 40 5.2 120"}), "Cannot find data section in selected file."},
      {crlf({"TY 1", "AL,2.5", "2.0 9 40 5.2 120"}), "Cannot find data section in selected file."},
      {crlf({"AL"}), "Cannot find data section in selected file."},
      {crlf({"AL ", "2.0 9 40 5.2 120"}), "Cannto determine predrilling value."},
      {crlf({"AL x", "2.0 9 40 5.2 120"}), "Invalid predrilling value."},
      {crlf({"AL 2.5", "2.0 9 40 5.2"}), "Invalid file format."},
      {crlf({"AL 2.5", "a 9 40 5.2 1"}), "Data section contains invalid values."},
      {crlf({"AL 2.5", "2.0 9 40 5.2 120"}), "Predrillng is greater than first data value."},
  };
  for (const Case &c : cases) {
    user.shown.clear();
    TDaneSondowania t;
    const QString path = write("v.txt", c.bytes);
    EXPECT_FALSE(ReadVRTrackFile(path, t)) << c.message;
    EXPECT_EQ(shown(), QStringList{QLatin1String(c.message)});
  }
  TDaneSondowania t;
  // Predrilling equal to the first depth is accepted; only a greater one is refused.
  EXPECT_TRUE(ReadVRTrackFile(write("v.txt", crlf({"AL 2.5", "2.5 9 40 5.2 120"})), t));
  EXPECT_FALSE(ReadVRTrackFile(dir.filePath("none.txt"), t));
}

TEST_F(VRTrackCorBar, CorBarLayoutsByTheirHeaderLines)
{
  ASSERT_TRUE(ReadCorBarFile(write("c.txt", crlf({"COR file", "T17 site", "1.0 5.2 40 120", "1.1 5.3 41",
                                                  "x 1 2 3", "1.2 5.4 42 9999"})),
                             test));
  EXPECT_EQ(test.HEADER_TEST_NAME()->Value(), QStringLiteral("T17"));
  ASSERT_EQ(test.Count(), 3);
  EXPECT_DOUBLE_EQ(value(1, 0), 5.2);
  EXPECT_DOUBLE_EQ(value(2, 0), 0.04);
  EXPECT_DOUBLE_EQ(value(3, 0), 0.12);
  EXPECT_TRUE(std::isnan(value(3, 1)));
  EXPECT_DOUBLE_EQ(value(3, 2), 9999);

  TDaneSondowania three;
  // With three header lines the name comes from the first line, not the second, and channels 1 and
  // 3 are divided by 1000 too.
  ASSERT_TRUE(ReadCorBarFile(write("c3.txt", crlf({"T18 name", "b", "c", "1.0 5200 40 1200"})), three));
  EXPECT_EQ(three.HEADER_TEST_NAME()->Value(), QStringLiteral("T18"));
  EXPECT_DOUBLE_EQ(three.GetChannel(1)->Get(0), 5.2);
  EXPECT_DOUBLE_EQ(three.GetChannel(2)->Get(0), 0.04);
  EXPECT_DOUBLE_EQ(three.GetChannel(3)->Get(0), 1.2);

  // No header line, four of them, or no data: each is refused silently.
  for (const QByteArray &bad : {crlf({"1 2 3 4"}), crlf({"a", "b", "c", "d", "1 2 3 4"}), crlf({"a", "b"})}) {
    TDaneSondowania t;
    EXPECT_FALSE(ReadCorBarFile(write("bad.txt", bad), t));
  }
  EXPECT_TRUE(shown().isEmpty());
}

} // namespace
