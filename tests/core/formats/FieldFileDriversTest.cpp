// The field-file readers behind the load routine: detection, the drivers and their fallbacks.
#include "FormatsFixture.h"
#include "TestFileFormats.h"
#include "TestFileLoader.h"

namespace
{

class FieldFileDrivers : public FormatsFixture
{
protected:
  // With ffNone the loader has to find the format itself; a given format is only tried first, as
  // the fallback test shows.
  bool load(const QString &file, TCPTFileFormat format = ffNone)
  {
    return LoadTestFile(test, format, file, false, directory);
  }
  TDaneSondowania test;
  QString directory;
};

QByteArray paganiMechanical()
{
  QByteArray out = "NON MODIFICARE\r\nx\r\nx\r\n\"1.0\"\r\n";
  for (int i = 4; i < 14; ++i)
    out += i == 11 ? "0.2\r\n" : i == 12 ? "1.4\r\n" : "x\r\n";
  out += "**\r\n";
  for (int i = 0; i < 17; ++i)
    out += "10,15\r\n";
  return out;
}

TEST_F(FieldFileDrivers, EachFormatOpensThroughTheLoadRoutine)
{
  struct Case {
    const char *name;
    QByteArray bytes;
    TCPTFileFormat format;
    int rows;
  };
  QByteArray envi = "$\r\nHB=A\r\n#\r\n";
  for (int i = 0; i < 6; ++i)
    envi += "D=" + QByteArray::number(i + 1) + ",Q=1\r\n";
  // g.cpt and p.cpt share an extension, so the content has to tell Geotech from Pagani. e.std has
  // six data lines and no closing line; the last one is not read, which leaves five.
  const Case cases[] = {
      {"g.cpt", "GEOTECH\r\n$\r\n#\r\nD=1,QC=1\r\nD=2,QC=2\r\n", ffGeotech1, 2},
      {"p.cpt", paganiMechanical(), ffPagani, 17},
      {"e.std", envi, ffEnvi94, 5},
      {"d.cdf", "Project\r\n1\r\n\r\n\r\n1\r\nPen,Tip Qc(MPa)\r\n2020\r\n1.0,5\r\n1.1,6\r\n", ffDatem, 2},
      {"b.cor", "h1\r\nh2\r\n1 2 3 4\r\n", ffCORBAR, 1},
      {"m.txt", "TY W1\r\nAL 0\r\n1 2 3 4 5\r\nMS -1\r\n", ffTekla, 1},
  };
  for (const Case &c : cases) {
    // A fresh record each round, so no channel or count is left from the format before.
    TDaneSondowania t;
    QString folder;
    ASSERT_TRUE(LoadTestFile(t, ffNone, write(c.name, c.bytes), false, folder)) << c.name;
    EXPECT_EQ(t.FileFormat, c.format) << c.name;
    EXPECT_EQ(t.Count(), c.rows) << c.name;
  }
}

TEST_F(FieldFileDrivers, FallbacksReadWhatTheFirstReaderRefuses)
{
  // A Pagani electric file that the extension gives to Geotech.
  QByteArray pagani = "Name: x\r\n";
  for (int i = 0; i < 31; ++i)
    pagani += "\r\n";
  // The title line comes after 32 others, the name and 31 empty ones. The value 2,5 has a decimal
  // comma.
  pagani += "DEPTH [cm]\tQC [MPa]\r\n150\t2,5\r\n";
  ASSERT_TRUE(load(write("e.cpt", pagani), ffGeotech1));
  EXPECT_DOUBLE_EQ(test.GetChannel(1)->Get(0), 2.5);

  // A Geotech file opened as Pagani.
  TDaneSondowania geotech;
  QString folder;
  ASSERT_TRUE(LoadTestFile(geotech, ffPagani, write("g.dat", "$\r\n#\r\nD=1,QC=3\r\n"), false, folder));
  EXPECT_DOUBLE_EQ(geotech.GetChannel(1)->Get(0), 3);

  // A VR Track file under the Tekla extension.
  TDaneSondowania vr;
  // The fourth value of the data line, 5.2, goes to channel 1.
  ASSERT_TRUE(
      LoadTestFile(vr, ffNone, write("v.txt", "PK K7\r\nAL 1.0\r\n1.0 9 40 5.2 120\r\n"), false, folder));
  EXPECT_DOUBLE_EQ(vr.GetChannel(1)->Get(0), 5.2);
}

TEST_F(FieldFileDrivers, ADamagedFileIsRefusedWithTheLoadMessage)
{
  const QString file = write("bad.cpt", "nothing useful\r\n");
  EXPECT_FALSE(load(file));
  EXPECT_TRUE(shownTexts().contains(QStringLiteral("File ") + file +
                                    QStringLiteral(" read error or file not exists")));
}

} // namespace
