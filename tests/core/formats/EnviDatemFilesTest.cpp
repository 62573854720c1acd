/*
 * Checks the Envi and Datem field-file readers and the reduction of Datem readings to a coarser
 * depth step. Small files are composed in code, written to the fixture's folder and read into a
 * test record, whose channels, header fields and shown messages are then compared. Channel values
 * are expected in the record's base units, whatever unit the file used.
 */
#include "EnviDatemFiles.h"

#include "FieldFilesFixture.h"

namespace
{

using EnviDatem = FieldFilesTest;

// Pads the given data with filler readings up to dataLines, since a block with only four reading
// lines is not offered as a test.
QByteArray enviBlock(const char *header, std::initializer_list<const char *> data, int dataLines = 5)
{
  QByteArray out = QByteArray("$\r\n") + header + "\r\n#\r\n";
  for (const char *l : data)
    out += QByteArray(l) + "\r\n";
  for (int i = int(data.size()); i < dataLines; ++i)
    out += "D=" + QByteArray::number(5 + i) + ",Q=1\r\n";
  return out + "#$\r\n";
}

TEST_F(EnviDatem, EnviReadingsInBaseUnitsAndTheOptionalU2Correction)
{
  // F, U and B are divided by 1000, DU=10 is a depth in feet, 10 * 0.3048 = 3.048, and IN=5
  // becomes 0.5.
  open("e.std", enviBlock("HB=S1,HA=1,HK=k1,HJ=Harbour,HO=10",
                          {"D=1.00,Q=5.0,F=40,U=200,B=20", "DU=10,QC=6,IN=5"}, 6));
  ASSERT_TRUE(ReadEnviFile(test, false, TEnviOptions{}));
  EXPECT_DOUBLE_EQ(value(0, 0), 1);
  EXPECT_DOUBLE_EQ(value(1, 0), 5);
  EXPECT_DOUBLE_EQ(value(2, 0), 0.04);
  EXPECT_DOUBLE_EQ(value(3, 0), 0.2);
  EXPECT_DOUBLE_EQ(value(13, 0), 0.02);
  EXPECT_DOUBLE_EQ(value(0, 1), 3.048);
  EXPECT_DOUBLE_EQ(value(6, 1), 0.5);
  EXPECT_EQ(test.HEADER_TEST_LOCATION()->Value(), QStringLiteral("Harbour"));
  EXPECT_DOUBLE_EQ(test.HEADER_PREEXCAVATED_DEPTH()->NativeValue(), 10);
  EXPECT_EQ(test.EnviTests.Get(0)->Designation, QStringLiteral("S1"));

  TDaneSondowania corrected;
  corrected.FileName = test.FileName;
  ASSERT_TRUE(ReadEnviFile(corrected, false, TEnviOptions{1, true}));
  EXPECT_NEAR(corrected.GetChannel(3)->Get(0), 0.1, 1e-12);
  // With these options HO=10 is read as feet too, where the default left it at 10.
  EXPECT_DOUBLE_EQ(corrected.HEADER_PREEXCAVATED_DEPTH()->NativeValue(), 3.048);
}

TEST_F(EnviDatem, EnviOffersQualifyingBlocksAndAsksWhenInteractive)
{
  QByteArray bytes =
      "preamble\r\n" + enviBlock("HB=A", {}, 4) + enviBlock("HB=B", {}) + enviBlock("HB=C", {});
  open("e.std", bytes);
  // The choice counts the offered blocks only: A is dropped for its four lines, so 1 means C.
  user.queueChoice(1);
  ASSERT_TRUE(ReadEnviFile(test, true, TEnviOptions{}));
  EXPECT_EQ(user.prompts, QStringList{QStringLiteral("Select test")});
  EXPECT_EQ(test.EnviTests.Count(), 2); // four reading lines are not a test
  EXPECT_EQ(test.EnviTests.CurrentTest, 1);
  EXPECT_EQ(test.EnviTests.Get(1)->Designation, QStringLiteral("C"));
  EXPECT_EQ(test.Count(), 5); // the block's last line is never a reading

  TDaneSondowania cancelled;
  cancelled.FileName = test.FileName;
  user.queueChoice(-1);
  EXPECT_FALSE(ReadEnviFile(cancelled, true, TEnviOptions{}));
}

TEST_F(EnviDatem, EnviBadValuesGiveDataErrorAndNoReadings)
{
  for (const char *line : {"D=1.00,Q=abc", "D=x,Q=1"}) {
    // The check below expects exactly one message, so those of the round before have to go.
    user.shown.clear();
    TDaneSondowania t;
    t.FileName = write("e.std", enviBlock("HB=A", {"D=0.5,Q=1", line}));
    EXPECT_FALSE(ReadEnviFile(t, false, TEnviOptions{})) << line;
    EXPECT_EQ(t.Count(), 0);
    EXPECT_EQ(shown(), QStringList{QStringLiteral("Data error")});
  }
}

// Doubled quotes inside a quoted value stand for one. Sleeve stands before Tip, so the columns
// have to be found by title and not by place.
QByteArray datemProject(std::initializer_list<const char *> data)
{
  QByteArray out = "Project\r\n\"North \"\"A\"\" road\",Client,Site,4,5,Olli,7,notes here\r\nx\r\nx\r\n"
                   "9,2.5,11,T5,13,14,12.5,16,17\r\nPen,Sleeve Fs (MPa),Tip Qc(MPa),Cone Tilt X,Other\r\n"
                   "17/03/2020 10:00\r\n";
  for (const char *l : data)
    out += QByteArray(l) + "\r\n";
  return out;
}

TEST_F(EnviDatem, DatemProjectLayoutColumnsDepthOrderAndZeroChannels)
{
  // The third reading goes back up to 1.01, so the one at 1.02 is dropped and two remain; the
  // Pause line is no reading.
  open("d.cdf", datemProject({"1.00,0.04,5,0.5,1", "1.02,0.05,6,-0.5,1", "1.01,0.06,7,0,1", "Pause"}));
  ASSERT_TRUE(ReadDatemFile(test, false, TDatemOptions{}));
  ASSERT_EQ(test.Count(), 2);
  EXPECT_DOUBLE_EQ(value(0, 1), 1.01);
  EXPECT_DOUBLE_EQ(value(2, 1), 0.06);
  EXPECT_DOUBLE_EQ(value(1, 1), 7);
  EXPECT_TRUE(test.ParamExists(7)); // +0.5 and -0.5 add up to 0 but are readings
  EXPECT_TRUE(test.DatemFile);
  EXPECT_EQ(test.HEADER_PROJECT_NAME()->Value(), QStringLiteral("North \"A\" road"));
  EXPECT_EQ(test.HEADER_TEST_NAME()->Value(), QStringLiteral("T5"));
  EXPECT_DOUBLE_EQ(test.HEADER_WATER_DEPTH()->NativeValue(), 2.5);
  EXPECT_EQ(test.Comments, QStringLiteral("notes here"));

  TDaneSondowania zero;
  zero.FileName = write("z.cdf", datemProject({"1.00,0.04,5,0,1", "1.02,0.05,6,0,1"}));
  ASSERT_TRUE(ReadDatemFile(zero, false, TDatemOptions{}));
  EXPECT_FALSE(zero.ParamExists(7));
}

TEST_F(EnviDatem, DatemSoftwareVersionLayout)
{
  // The # before a value is skipped, so #5 reads as 5. The tip area of 1000 comes back divided by
  // 100, as 10.
  open("s.cdf", crlf({"\"SOFTWARE VERSION\"", "1.0", "", "\"Project Name\",\"Tip Area (mm)\"",
                      "\"Harbour\",1000", "", "\"Date&Time\",\"Pen (m)\",\"Tip (MPa Qc)\",\"Sleeve (MPa)\"",
                      "#x,#1.000,#5,#0.04", "#x,1.000,6,0.05", "#x,1.0,7,0.06", "#x,1.0,8,0.07"}));
  ASSERT_TRUE(ReadDatemFile(test, false, TDatemOptions{}));
  ASSERT_EQ(test.Count(), 3);
  EXPECT_DOUBLE_EQ(value(1, 0), 5);
  EXPECT_DOUBLE_EQ(value(1, 2), 8);
  EXPECT_EQ(test.HEADER_PROJECT_NAME()->Value(), QStringLiteral("Harbour"));
  EXPECT_DOUBLE_EQ(test.HEADER_CONE_TIP_AREA()->FloatValue(), 10);

  TDaneSondowania other;
  other.FileName = write("o.cdf", "something else\r\n");
  EXPECT_FALSE(ReadDatemFile(other, false, TDatemOptions{}));
  EXPECT_EQ(shown(), QStringList{QStringLiteral("This is not valid file")});
  TDaneSondowania badSeparator;
  badSeparator.FileName = test.FileName;
  TDatemOptions options;
  // No known separator has this number, so the file that was read above is now refused.
  options.Separator = 7;
  EXPECT_FALSE(ReadDatemFile(badSeparator, false, options));
}

TEST_F(EnviDatem, ReductionToACoarserStepByNearestValueOrMean)
{
  for (int method : {0, 1}) {
    TDaneSondowania t;
    TKanal *qc = t.NewChannel(1);
    t.SetCount(8);
    for (int r = 0; r < 8; ++r) {
      t.Glebokosc()->SetValue(r, 0.03 * r);
      qc->SetValue(r, r);
    }
    TDatemOptions options;
    options.ReduceToDistance = 0.1;
    options.ReductionMethod = method;
    ASSERT_TRUE(ReduceDatemMeasurements(t, options));
    // Eight readings from 0 to 0.21 become three at 0, 0.1 and 0.2. Method 0 takes readings 3 and
    // 6, at 0.09 and 0.18; method 1 gives 2 and 5, the means of readings 1 to 3 and 4 to 6.
    ASSERT_EQ(t.Count(), 3);
    EXPECT_DOUBLE_EQ(t.Glebokosc()->Get(1), 0.1);
    EXPECT_DOUBLE_EQ(t.Glebokosc()->Get(2), 0.2);
    // The header keeps the distance the readings had before the reduction.
    EXPECT_NEAR(t.HEADER_DISTANCE()->NativeValue(), 0.03, 1e-12);
    EXPECT_DOUBLE_EQ(qc->Get(1), method == 0 ? 3 : 2);
    EXPECT_DOUBLE_EQ(qc->Get(2), method == 0 ? 6 : 5);
    // 0.02 is finer than the step the readings now have, so the call refuses.
    EXPECT_FALSE(ReduceDatemMeasurements(t, TDatemOptions{0, false, true, 0.02, 0}));
  }
}

} // namespace
