/*
 * Takes a channel report from readings to table, pages, text file and stored settings.
 * InitChannelReport prepares the set, BuildChannelReportTable samples the readings into its
 * values, and PaginateChannelReport turns those into page texts, which the drawing works from. The
 * steps have to run in that order, since each one uses what the one before left in the shared set.
 */
#include "ChannelReport.h"
#include "CPT_CFG.h"
#include "DaneSondowania.h"
#include "IniFile.h"
#include "PageDevice.h"
#include "PageFonts.h"
#include "PageOutput.h"
#include "RecordingDevice.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

class ChannelReport : public ::testing::Test
{
protected:
  void SetUp() override
  {
    PageTestApp();
    // The global pointer refers to a member of this fixture, so TearDown clears it before the
    // object goes away.
    SetGlobalTestRecordContext(&context);
    for (int channel : {85, 86}) {
      TCPTChannelSettings *s = cfg.ChannelsSettings.GetByNumber(channel);
      // A fixed unit and one decimal make the expected texts, such as "10.0", independent of the
      // channel defaults.
      s->SetDisplayUnit(0);
      s->Precision = 1;
    }
  }
  void TearDown() override { SetGlobalTestRecordContext(nullptr); }

  // Readings every 0.02 m from 0; channel 85 = the index, channel 86 = 10 x the index.
  void Readings(int count)
  {
    test.SetCount(count);
    test.NewChannel(85);
    test.NewChannel(86);
    for (int i = 0; i < count; ++i) {
      test.Glebokosc()->SetValue(i, i * 0.02);
      test.GetChannel(85)->SetValue(i, i);
      test.GetChannel(86)->SetValue(i, 10 * i);
    }
  }
  QString path(const char *name) const { return dir.filePath(QLatin1String(name)); }

  QTemporaryDir dir;
  // The order of these members matters: context keeps a pointer into cfg, and test takes the
  // address of context, so both have to exist first and be destroyed later.
  TCPT_CFG cfg;
  TTestRecordContext context = [this] {
    TTestRecordContext c;
    c.ChannelsSettings = &cfg.ChannelsSettings;
    return c;
  }();
  TDaneSondowania test{&context};
  TRepSet set;
  TChannelReportOptions options;
  TPreviewDevice device{254, 254, 2100, 2970};
};

} // namespace

TEST_F(ChannelReport, RowsAtTheFirstReadingEveryStepFromItAndTheLast)
{
  // 51 readings end at 50 * 0.02 = 1.0 m.
  Readings(51);
  InitChannelReport(set, test, cfg.ChannelsSettings, false);
  const QStringList items = ChannelReportItems(test, cfg.ChannelsSettings);
  ASSERT_EQ(items.size(), 2);
  EXPECT_TRUE(items[0].startsWith("[85] "));
  EXPECT_EQ(ChannelOfItem(items[1]), 86);
  EXPECT_EQ(ChannelOfItem("no number"), -1);
  set.Skok = 0.2;
  // The channel number is taken from the bracket at the start of an item. "[x] broken" has none
  // and is left out, which leaves depth and channel 86.
  BuildChannelReportTable(set, test, {items[1], "[x] broken"}, true);
  ASSERT_EQ(set.WybrKan.size(), 2u);
  EXPECT_EQ(set.WybrKan[1], QPoint(86, 2));
  ASSERT_EQ(set.Val.size(), 6u);
  // Rows start at reading 1, not at depth 0, and go on by 0.2 m. After 0.82 the next step would be
  // 1.02, past the end, so the last reading at 1.0 closes the table. Channel 86 there is 10 * 1 =
  // 10 and 10 * 50 = 500.
  const double depths[6] = {0.02, 0.22, 0.42, 0.62, 0.82, 1.0};
  for (int r = 0; r < 6; ++r)
    EXPECT_NEAR(set.Val[std::size_t(r)][0], depths[r], 1e-9) << r;
  EXPECT_DOUBLE_EQ(set.Val[0][1], 10);
  EXPECT_DOUBLE_EQ(set.Val[5][1], 500);
  EXPECT_TRUE(set.Ramka);

  set.Feet = true;
  BuildChannelReportTable(set, test, {}, false);
  ASSERT_EQ(set.WybrKan.size(), 1u); // depth only
  // The step still counts in metres. Row 1 stays at 0.22 m and only its depth is shown in feet.
  EXPECT_NEAR(set.Val[5][0], 1.0 / 0.3048, 1e-9);
  EXPECT_NEAR(set.Val[1][0], 0.22 / 0.3048, 1e-9);
}

TEST_F(ChannelReport, PagesRepeatTheHeaderRowsButTheTextFileHoldsThemOnce)
{
  // A step equal to the reading distance gives about 2000 rows, enough for more than two pages.
  Readings(2001);
  InitChannelReport(set, test, cfg.ChannelsSettings, false);
  set.Skok = 0.02;
  BuildChannelReportTable(set, test, ChannelReportItems(test, cfg.ChannelsSettings), false);
  PaginateChannelReport(set, test, device, options);
  ASSERT_GT(set.LiStr, 2);
  EXPECT_EQ(int(set.Teksty.size()), set.LiStr);
  // Rows 0 and 1 of a page hold titles and units, so data starts at row 2.
  EXPECT_EQ(set.Teksty[1][0], set.Teksty[0][0]);
  EXPECT_EQ(set.Teksty[1][1].at(0), "[m]");
  EXPECT_EQ(set.Teksty[0][2].at(0), "0.020");
  EXPECT_EQ(set.Teksty[0][2].at(2), "10.0");

  // Painting goes into recorders, one per page, whose texts can then be searched.
  auto pages = RenderPagesRecorded(device, [&](QPainter &p, int i) {
    return DrawChannelReportPage(p, i, set, device, options);
  });
  ASSERT_EQ(int(pages.size()), set.LiStr);
  EXPECT_FALSE(pages[1]->TextsContaining(set.Tytuly[0]).empty());
  EXPECT_FALSE(pages[0]->TextsContaining(QStringLiteral("0.020")).empty());

  ASSERT_TRUE(SaveChannelReportText(path("r.txt"), set, QLatin1Char(';')));
  QFile file(path("r.txt"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString text = QString::fromLatin1(file.readAll());
  const QStringList lines = text.split("\r\n");
  // The title is counted with its separator, so this is the number of header rows in the whole
  // file.
  EXPECT_EQ(text.count(set.Tytuly[0] + ";"), 1);
  EXPECT_EQ(lines.size(), int(set.Val.size()) + 3); // two header rows, the rows, the empty rest
  // Depth has three decimals, while the channels follow their Precision of 1.
  EXPECT_EQ(lines[2], "0.020;1.0;10.0");
}

TEST_F(ChannelReport, TitlesAndFontsComeBackAndBadKeysGiveDefaults)
{
  InitChannelReport(set, test, cfg.ChannelsSettings, false);
  // The Greek letter lies outside Latin-1, so a title saved in that encoding would not come back
  // equal.
  set.Tytuly[3] = QStringLiteral("\u03b1 ratio");
  set.CzNagl[3].Size = 14;
  set.Czcionka.Name = QStringLiteral("Courier New");
  set.Ramka = false;
  set.Skok = 0.5;
  options.LeftMargin = 15;
  ASSERT_TRUE(SaveChannelReportSettings(set, options, path("raport.f"), path("sondrel.ini")));
  IniFile ini(path("sondrel.ini"));
  // Reading the keys directly pins their names and section, which a plain round trip would not
  // notice changing.
  EXPECT_EQ(ini.readInteger(u"Raport", u"LM", 0), 15);
  EXPECT_DOUBLE_EQ(ini.readFloat(u"Raport", u"Interval", 0), 0.5);

  TRepSet other;
  TDaneSondowania another{&context};
  // Fills in the default titles first, so the changed title found later can only come from the
  // file.
  InitChannelReport(other, another, cfg.ChannelsSettings, false);
  TChannelReportOptions read;
  read.Border = false;
  ReadChannelReportSettings(other, read, path("raport.f"), path("sondrel.ini"));
  EXPECT_EQ(other.Tytuly[3], set.Tytuly[3]);
  EXPECT_EQ(other.CzNagl[3].Size, 14);
  EXPECT_TRUE(other.CzNagl[3].Bold);
  EXPECT_EQ(other.Czcionka.Name, "Courier New");
  EXPECT_EQ(read.LeftMargin, 15);
  EXPECT_FALSE(read.Border);

  // Damaged content and out-of-range keys.
  QFile form(path("raport.f"));
  ASSERT_TRUE(form.open(QIODevice::WriteOnly | QIODevice::Truncate));
  // The text breaks off inside a tag. Its first entry is complete, yet the title stays "Length"
  // and not "x", so nothing is taken from a damaged file.
  form.write("<ChannelReportHeaders><Entry Text=\"x\"><Font Size=\"-5\"/></Entry><Entr");
  form.close();
  QFile iniFile(path("sondrel.ini"));
  ASSERT_TRUE(iniFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
  // A negative margin, one that is not a number, one far too large and an unknown separator: the
  // fields end up at 20, 20, 20 and 0.
  iniFile.write("[Raport]\r\nLM=-3\r\nPM=abc\r\nGM=100000\r\nFileSeparator=7\r\n");
  iniFile.close();
  TRepSet fresh;
  InitChannelReport(fresh, another, cfg.ChannelsSettings, false);
  TChannelReportOptions defaults;
  ReadChannelReportSettings(fresh, defaults, path("raport.f"), path("sondrel.ini"));
  EXPECT_EQ(fresh.Tytuly[0], "Length");
  EXPECT_EQ(defaults.LeftMargin, 20);
  EXPECT_EQ(defaults.RightMargin, 20);
  EXPECT_EQ(defaults.TopMargin, 20);
  EXPECT_EQ(defaults.FileSeparator, 0);

  // Without "raport.f" nothing is read, not even the INI keys.
  TChannelReportOptions untouched;
  untouched.LeftMargin = 7;
  ReadChannelReportSettings(fresh, untouched, path("missing.f"), path("sondrel.ini"));
  EXPECT_EQ(untouched.LeftMargin, 7);
}
