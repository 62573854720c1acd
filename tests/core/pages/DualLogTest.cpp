/*
 * Builds dual logs of one or two soundings, mostly from made-up readings, and checks the resulting
 * layout numbers, drawn pages and messages. The log object works on the fixture's own cfg and
 * config, so a layout test changes those, calls Build to lay out again, then reads the public
 * results or renders through DrawPage. Messages to the user land in the scripted interaction and
 * are read back with shown(). Global settings are swapped in before a test and put back after it.
 */
#include "DualLog.h"
#include "CPT_CFG.h"
#include "DaneSondowania.h"
#include "DaneSondowaniaInOut.h"
#include "DrawnHole.h"
#include "GlobalObjects.h"
#include "HeaderField.h"
#include "PageDevice.h"
#include "PageFonts.h"
#include "PageOutput.h"
#include "PaperList.h"
#include "RecordingDevice.h"
#include "UserInteraction.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include "TestData.h"

namespace
{

class DualLog : public ::testing::Test
{
protected:
  void SetUp() override
  {
    PageTestApp();
    context.ChannelsSettings = &cfg.ChannelsSettings;
    previousContext = GlobalTestRecordContext();
    SetGlobalTestRecordContext(&context);
    previousCFG = GlobalCFG;
    GlobalCFG = &cfg;
    TDaneSondowaniaInOut::SetSettings(&cfg);
    papers.AddDef(9, 0, QStringLiteral("A4"), 297, 210);
    for (int m = 0; m < 4; ++m)
      cfg.DualLogPageSettings.SetMargin(m, 10);
    cfg.DepthAxisScale = 100;
    for (int channel : {1, 2}) {
      TCPTChannelSettings *s = cfg.ChannelsSettings.GetByNumber(channel);
      s->SetDisplayUnit(0);
      s->Minimum = 0;
      s->Maximum = 50;
    }
    config.FileCount = 1;
    config.Channels = {1, -1, -1, -1, -1};
  }
  void TearDown() override
  {
    // The globals point at members that die with the fixture, so they are withdrawn here; a later
    // test in the same process could otherwise reach freed settings.
    TDaneSondowaniaInOut::SetSettings(nullptr);
    GlobalCFG = previousCFG;
    SetGlobalTestRecordContext(previousContext);
  }

  // A test of readings every 0.1 m down to depth, channel 1 at 5, ground level z when given.
  std::unique_ptr<TDaneSondowania> MakeTest(double depth, double z = std::nan(""), const QString &name = "T")
  {
    auto test = std::make_unique<TDaneSondowania>();
    // Rounded, because 0.1 has no exact binary form and truncating a quotient just under a whole
    // number would lose a reading. 20 m gives 200 steps, so 201 readings with the one at 0.
    const int count = int(std::lround(depth / 0.1)) + 1;
    test->SetCount(count);
    test->NewChannel(1);
    for (int i = 0; i < count; ++i) {
      test->Glebokosc()->SetValue(i, i * 0.1);
      test->GetChannel(1)->SetValue(i, 5);
    }
    // i * 0.1 can miss the wanted depth in its last bits. The page count test needs 45.4 exactly,
    // since a hair more would start a third page.
    test->Glebokosc()->SetValue(count - 1, depth);
    // NaN means no ground level was asked for; the header field is then left alone, which the
    // refusal of the elevation axis relies on.
    if (!std::isnan(z))
      test->HEADER_Z()->SetNativeValue(z);
    test->HEADER_TEST_NAME()->SetValue(name);
    return test;
  }

  static QString realFile(const char *relative)
  {
    return testData(u"/real/") + QLatin1String(relative);
  }
  QString path(const QString &name) const { return dir.filePath(name); }
  QStringList shown() const
  {
    QStringList texts;
    for (const auto &s : user.shown)
      texts << s.text;
    return texts;
  }

  QTemporaryDir dir;
  TCPT_CFG cfg;
  TTestRecordContext context;
  ui::ScriptedInteraction user;
  ui::ScopedInteraction scope{&user};
  TPaperList papers;
  TDualConfig config;
  TPreviewDevice device{254, 254, 0, 0};
  // Declared last, so it is built after the members it is given and destroyed before them.
  TDualLog log{cfg, config, device, papers};

private:
  TTestRecordContext *previousContext = nullptr;
  TCPT_CFG *previousCFG = nullptr;
};

} // namespace

TEST_F(DualLog, DepthModeOneTestOnOnePage)
{
  config.DFiles[0].aDane = MakeTest(20);
  ASSERT_TRUE(log.Build());
  // Of the 297 mm page, margins take 20 and the parts outside the chart 50, leaving 227 mm. At
  // 1:100 that is 22.7 m a page.
  EXPECT_NEAR(log.ChartHeight, 227, 1e-9);
  EXPECT_NEAR(log.DPPage, 22.7, 1e-9);
  EXPECT_EQ(log.TotalPCount, 1);
  EXPECT_DOUBLE_EQ(log.StartDepth, 0);
  EXPECT_DOUBLE_EQ(log.MaxDepth, 20);

  // An exact multiple of the metres per page gives exactly that many pages.
  config.DFiles[0].aDane = MakeTest(45.4);
  ASSERT_TRUE(log.Build());
  EXPECT_EQ(log.TotalPCount, 2);
  // The number of rendered pages can only come from what DrawPage returns, so comparing it with
  // TotalPCount checks that drawing and layout agree.
  auto pages = RenderPagesRecorded(device, [&](QPainter &p, int i) { return log.DrawPage(p, i); });
  ASSERT_EQ(int(pages.size()), log.TotalPCount);
  EXPECT_EQ(pages.back()->TextsContaining(QStringLiteral("2/2")).size(), 1u);
}

TEST_F(DualLog, ElevationModeStartsAtTheHigherGround)
{
  config.FileCount = 2;
  config.ShowZ = true;
  config.DFiles[0].aDane = MakeTest(20, 12.0);
  config.DFiles[1].aDane = MakeTest(10, 10.5);
  ASSERT_TRUE(log.Build());
  // The axis starts at the higher ground, 12.0. The second test begins 12.0 - 10.5 = 1.5 m lower.
  // The bottoms lie at 12 - 20 = -8 and 10.5 - 10 = 0.5, so the axis ends at -8.
  EXPECT_DOUBLE_EQ(log.StartDepth, 12.0);
  EXPECT_DOUBLE_EQ(log.FileOffset1, 0);
  EXPECT_DOUBLE_EQ(log.FileOffset2, 1.5);
  // Negative because elevations fall towards the foot of the page.
  EXPECT_LT(log.DPPage, 0);
  EXPECT_DOUBLE_EQ(log.MaxDepth, -8.0); // the lower bottom elevation
  EXPECT_EQ(log.TotalPCount, 1);
}

TEST_F(DualLog, LogarithmicAxisAndGraphWidthHeldAtTwentyMillimetres)
{
  config.AxisLog[0] = true;
  config.DFiles[0].aDane = MakeTest(5);
  ASSERT_TRUE(log.Build());
  ASSERT_EQ(log.FCharts.size(), 1u);
  // The channel's own minimum is 0, which has no logarithm; the axis gets four decades below 50
  // instead.
  EXPECT_DOUBLE_EQ(log.FCharts[0][0]->TopAxis.Minimum, 0.005);
  EXPECT_DOUBLE_EQ(log.FCharts[0][0]->TopAxis.Maximum, 50);

  // Four positions, two tests in graphs of their own, both soil columns of 10 + 70 mm.
  config.AxisLog[0] = false;
  config.FileCount = 2;
  config.DrawChOnSameChart = false;
  config.Channels = {1, 2, 1, 2, -1};
  config.DFiles[1].aDane = MakeTest(5);
  for (auto &slot : config.DFiles)
    slot.ShowClass = slot.ShowChannels = true;
  // The margins leave 190 mm of width and the two soil columns take 160. The remaining 30 mm
  // cannot give four positions 20 mm each, so the minimum width decides.
  ASSERT_TRUE(log.Build());
  ASSERT_EQ(log.FCharts.size(), 4u);
  RenderPagesRecorded(device, [&](QPainter &p, int i) { return log.DrawPage(p, i); });
  for (const auto &pair : log.FCharts)
    for (const auto &chart : pair)
      EXPECT_NEAR(chart->ChartRect.Width(), 20, 1e-9);
}

TEST_F(DualLog, NoRoomOrNoScaleIsRefusedWithAMessage)
{
  config.DFiles[0].aDane = MakeTest(20);
  cfg.DepthAxisScale = 0;
  EXPECT_FALSE(log.Build());
  EXPECT_EQ(shown().back(), DualLogNoRoomMessage);
  EXPECT_EQ(RenderPagesRecorded(device, [&](QPainter &p, int i) { return log.DrawPage(p, i); }).size(), 1u);
  // The valid scale is restored so that the next refusal can come from the margins alone: 260 mm
  // of them leave 37 of the page's 297 mm, less than the 50 needed outside the chart.
  cfg.DepthAxisScale = 100;
  cfg.DualLogPageSettings.SetMargin(2, 130);
  cfg.DualLogPageSettings.SetMargin(3, 130);
  EXPECT_FALSE(log.Build());
  EXPECT_EQ(log.TotalPCount, 0);
}

TEST_F(DualLog, IniKeysAndTheirDefaults)
{
  QFile file(path("sondrel.ini"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("[DualLog]\r\nChannel2=7\r\nChannel3=900\r\nRigthAxisDesc=0\r\nFileCount=9\r\nFHoleSize=55.5\r\n"
             "DDistance=-4\r\nClass1=Robertson\r\n");
  file.close();
  config.FirstHoleSize = 1;
  ReadDualLogIni(config, path("sondrel.ini"), true);
  // SetUp put channel 1 here, so -1 shows that a missing channel key clears the position. An
  // out-of-range DDistance, by contrast, keeps the value it had.
  EXPECT_EQ(config.Channels[0], -1); // no Channel1
  EXPECT_EQ(config.Channels[1], 7);
  EXPECT_EQ(config.Channels[2], -1); // out of range
  EXPECT_FALSE(config.RightAxisDesc);
  EXPECT_EQ(config.FileCount, 1);
  EXPECT_DOUBLE_EQ(config.FirstHoleSize, 55.5);
  EXPECT_DOUBLE_EQ(config.DistanceDual, 15); // out of range: the current value
  EXPECT_EQ(config.DFiles[0].ClassName, "Robertson");
  EXPECT_TRUE(config.ShowWater);     // the settings' water switch
  EXPECT_TRUE(config.ShowDepthAxis); // SoilbarDeptAxis missing
  EXPECT_TRUE(config.DrawChOnSameChart);
  EXPECT_FALSE(config.DFiles[1].ShowClass);
}

// Starts with several faults at once and removes them one by one, so each message shows which
// check comes first.
TEST_F(DualLog, OptionsOkRefusesInOrder)
{
  TDualLogOptions o;
  o.Elevations = true;
  config.DFiles[0].aDane = MakeTest(5);
  EXPECT_FALSE(ApplyDualLogOptions(config, o));
  EXPECT_EQ(shown().back(), "Cannot genereate elevation axis. Set ground level for test L or use depth axis.");
  o.Elevations = false;
  EXPECT_FALSE(ApplyDualLogOptions(config, o));
  EXPECT_EQ(shown().back(), "Please select left test file.");
  o.LeftFile = realFile("gef/cpt.gef");
  o.ShowClassL = true;
  EXPECT_FALSE(ApplyDualLogOptions(config, o));
  EXPECT_EQ(shown().back(), "Select classification L");
  o.ShowClassL = false;
  o.ShowChannelsL = true;
  EXPECT_FALSE(ApplyDualLogOptions(config, o));
  EXPECT_EQ(shown().back(), "Select channels");
  o.Channels[0] = 1;
  // Class display is switched off by now, yet a named classification that cannot be found is still
  // refused.
  o.LeftClass = "Robertson";
  o.LeftMethod = 4;
  EXPECT_FALSE(ApplyDualLogOptions(config, o));
  EXPECT_EQ(shown().back(), "Test L: program cannot find selected cfassification.");
  o.LeftClass.clear();
  // One test: nothing on the right is looked at.
  o.RightFile = path("missing.cpd");
  o.ShowClassR = true;
  EXPECT_TRUE(ApplyDualLogOptions(config, o)) << shown().join('|').toStdString();
  EXPECT_EQ(config.FileCount, 1);
  ASSERT_TRUE(config.DFiles[0].aDane);
  EXPECT_GT(config.DFiles[0].aDane->Count(), 2);
  // The same right-hand options now count. A right file that does not exist gets the same message
  // as one not chosen.
  o.TwoTests = true;
  EXPECT_FALSE(ApplyDualLogOptions(config, o));
  EXPECT_EQ(shown().back(), "Please select right test file.");
}

TEST_F(DualLog, FailedLoadEmptiesTheSlotAndFoldersListCpdFirst)
{
  QFile bad(path("broken.cpd"));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write("not a test file at all\r\n");
  bad.close();
  // The slot is filled first, so finding it empty later proves that a failed load discards the old
  // test. Slot 1 in the call is DFiles[0].
  config.DFiles[0].aDane = MakeTest(3);
  EXPECT_FALSE(LoadDualLogTest(config, path("broken.cpd"), 1));
  EXPECT_FALSE(config.DFiles[0].aDane);
  EXPECT_TRUE(shown().contains("Error loading file " + path("broken.cpd")));
  const int messages = int(user.shown.size());
  EXPECT_FALSE(LoadDualLogTest(config, path("none.cpd"), 1));
  EXPECT_EQ(int(user.shown.size()), messages); // a missing file says nothing

  for (const char *name : {"b.XCPD", "a.xcpd", "c.cpd", "d.CPD", "e.txt"}) {
    QFile f(path(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  const QStringList files = SearchForFiles(dir.path());
  ASSERT_EQ(files.size(), 5); // broken.cpd too
  // "xcpd" also ends in "cpd", hence the second condition.
  for (int i = 0; i < 3; ++i)
    EXPECT_TRUE(files[i].endsWith("cpd", Qt::CaseInsensitive) && !files[i].endsWith("xcpd", Qt::CaseInsensitive));
  for (int i = 3; i < 5; ++i)
    EXPECT_TRUE(files[i].endsWith("xcpd", Qt::CaseInsensitive));
  EXPECT_TRUE(SearchForFiles(path("nowhere")).isEmpty());
}

TEST_F(DualLog, WaterMarksOnlyWhenAskedAndSerialPrintingSkipsBadPairs)
{
  auto test = MakeTest(10);
  test->GetHeaderField(106)->SetNativeValue(2.5);
  config.DFiles[0].aDane = std::move(test);
  // Builds afresh on each call, since ShowWater is changed in between, and counts the pure blue
  // lines on the first page.
  auto blueLines = [&] {
    EXPECT_TRUE(log.Build());
    auto pages = RenderPagesRecorded(device, [&](QPainter &p, int i) { return log.DrawPage(p, i); });
    int n = 0;
    for (const TRecordedItem *line : pages[0]->Lines())
      n += line->pen.color() == QColor(Qt::blue) ? 1 : 0;
    return n;
  };
  config.ShowWater = false;
  // Zero also shows that nothing else on the page is blue, so the single line found next must be
  // the water mark.
  EXPECT_EQ(blueLines(), 0);
  config.ShowWater = true;
  EXPECT_EQ(blueLines(), 1);

  TFilePairs pairs;
  pairs.AppendNew(realFile("gef/cpt.gef"), QString(), QStringLiteral("Figure 1"));
  pairs.AppendNew(path("missing.cpd"), QString(), QStringLiteral("Figure 2"));
  const QStringList written = log.PrintPairsToPdf(pairs, dir.path(), {});
  ASSERT_EQ(written.size(), 1);
  EXPECT_TRUE(QFile::exists(written[0]));
  // The missing second pair wrote no file and did not replace the title either.
  EXPECT_EQ(config.FigureTitle, "Figure 1");
}

TEST_F(DualLog, LogoFillsTheLowerRowsOfTheLastColumnWhenShown)
{
  config.DFiles[0].aDane = MakeTest(20);
  // A tall narrow logo: scaled by its height, it stays inside the 24 mm cell.
  const QString logo = path("logo.png");
  const QColor mark(17, 233, 101); // a colour nothing else on the page has
  QImage red(10, 100, QImage::Format_RGB32);
  red.fill(mark);
  ASSERT_TRUE(red.save(logo));
  cfg.LogoFileName = logo;
  // Returns the samples of the marker colour inside the logo cell and checks that none lie outside
  // it. The device is read after Build because the fixture creates it with a 0 by 0 page.
  auto redPixels = [&](bool show) {
    cfg.ShowLogo = show;
    EXPECT_TRUE(log.Build());
    int count = 0, outside = 0;
    RenderPagesToImages(device, [&](QPainter &p, int i) { return log.DrawPage(p, i); },
                        [&](int, const QImage &page) {
                          const int x1 = device.PageWidth - device.OffsetRight;
                          const int yb = device.PageHeight - device.OffsetBottom;
                          const QRect cell(QPoint(x1 - device.MMToXPx(30), yb - device.MMToYPx(24)), QPoint(x1, yb));
                          // Every second pixel both ways samples a quarter of the page. A logo 24
                          // mm high and 2.4 mm wide covers 240 by 24 pixels, about 1440 samples,
                          // far above the 100 asked for.
                          for (int y = 0; y < page.height(); y += 2)
                            for (int x = 0; x < page.width(); x += 2)
                              if (page.pixelColor(x, y) == mark)
                                ++(cell.contains(x, y) ? count : outside);
                        });
    EXPECT_EQ(outside, 0);
    return count;
  };
  EXPECT_GT(redPixels(true), 100);
  EXPECT_EQ(redPixels(false), 0);
  // A file that is no picture is skipped.
  cfg.LogoFileName = path("missing.png");
  EXPECT_EQ(redPixels(true), 0);
}
