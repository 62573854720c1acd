/*
 * Checks how a page is divided into table, soil column, piezometers and graphs, and how many pages
 * a sounding needs. The fixture sets the paper size on the device, and Calculate then fills the
 * layout in millimetres from the settings, the test and the device. Calculator and layout live
 * through a whole test, because some rules depend on earlier calls: a message is not repeated at a
 * redraw, and table edges can keep their previous values. Calculate also writes to the settings,
 * as the soil column test shows.
 */
#include "PageLayout.h"
#include "CPT_CFG.h"
#include "DaneSondowania.h"
#include "PaperList.h"
#include "UserInteraction.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{

class PageLayoutTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The height comes before the width: A4 is 297 high and 210 wide.
    papers.AddDef(9, 0, QStringLiteral("A4"), 297, 210);
    papers.AddDef(8, 1, QStringLiteral("A3"), 420, 297);
    SetPreviewPaperSize(device, papers, cfg, 9);
    test.FileLoaded = true;
  }

  // A test whose last reading lies at the depth given.
  void Readings(std::vector<double> depths)
  {
    test.SetCount(int(depths.size()));
    for (int i = 0; i < int(depths.size()); ++i)
      test.Glebokosc()->SetValue(i, depths[std::size_t(i)]);
  }

  // The last argument selects the dissipation view; false lays out the ordinary graphs.
  bool Calculate() { return calculator.Calculate(layout, cfg, &test, nullptr, device, false); }

  ui::ScriptedInteraction answers;
  ui::ScopedInteraction scope{&answers};
  TPaperList papers;
  TCPT_CFG cfg;
  TDaneSondowania test;
  TPreviewDevice device{254, 254, 0, 0}; // 10 pixels a millimetre
  TPageLayoutCalculator calculator;
  TPageLayout layout;
};

} // namespace

TEST(PageDevice, MillimetresBecomePixelsInSinglePrecisionHalvesToEven)
{
  struct Case {
    double mm;
    int dpi;
    int px;
  };
  // At 254 dpi a millimetre is 10 pixels. 0.25 mm is exactly 2.5 and goes to the even 2. 0.35 mm
  // would be 3.5 and round to 4, but in single precision it falls just short and gives 3.
  const Case cases[] = {{0.25, 254, 2},   {0.35, 254, 3},   {0.45, 254, 4}, {1.0, 254, 10}, {25.4, 300, 300},
                        {210, 300, 2480}, {297, 300, 3508}, {0.1, 300, 1},  {0, 300, 0}};
  for (const Case &c : cases)
    EXPECT_EQ(TPreviewDevice::MMToPixels(c.mm, c.dpi), c.px) << c.mm << " mm at " << c.dpi;
  TPreviewDevice device;
  EXPECT_EQ(MMToPreviewPixels(device, 25.4), 300);
}

TEST_F(PageLayoutTest, A4PortraitLandscapeAndUnknownPaper)
{
  ASSERT_TRUE(Calculate());
  EXPECT_DOUBLE_EQ(layout.PageWidth, 210);
  EXPECT_DOUBLE_EQ(layout.PageHeight, 297);
  EXPECT_DOUBLE_EQ(layout.GraphAreaRight, 200);
  EXPECT_EQ(device.OffsetLeft, 100);
  EXPECT_EQ(device.OffsetBottom, 100);
  EXPECT_EQ(layout.TableRect, TRectD(10, 10, 200, 34)); // four rows of 6 mm on top

  cfg.PageSettings.Orientation = poLandscape;
  // The device holds the page size in pixels, so a new orientation takes effect only after the
  // paper size is set again.
  SetPreviewPaperSize(device, papers, cfg, 9);
  ASSERT_TRUE(Calculate());
  EXPECT_DOUBLE_EQ(layout.PageWidth, 297);
  EXPECT_DOUBLE_EQ(layout.PageHeight, 210);

  cfg.PageSettings.Orientation = poPortrait;
  SetPreviewPaperSize(device, papers, cfg, 8);
  EXPECT_EQ(device.PageHeight, 4200);
  SetPreviewPaperSize(device, papers, cfg, 12345); // not in the list: A4
  EXPECT_EQ(device.PageWidth, 2100);
  EXPECT_EQ(device.PageHeight, 2970);
  TPaperList empty;
  // With no A4 to fall back on, the device keeps the size from the call before.
  SetPreviewPaperSize(device, empty, cfg, 8); // neither: unchanged
  EXPECT_EQ(device.PageHeight, 2970);
}

TEST_F(PageLayoutTest, PageCountFollowsDepthAndMetresPerPage)
{
  cfg.AutoMeterPerPage = false;
  cfg.SelectedMetersPerPage = 10;
  struct Case {
    std::vector<double> depths;
    int pages;
  };
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  // A missing last depth (a cut or hand-edited file) lays out to the deepest depth that is a number.
  const Case cases[] = {{{}, 0},           {{0.0, 10.0, 20.0}, 2}, {{0.0, 20.01}, 3},        {{0.5}, 1},
                        {{0.0, 10.0}, 1},  {{0.0, 25.0, nan}, 3},  {{0.0, nan, 15.0, nan}, 2}, {{nan}, 0},
                        {{nan, nan}, 0}};
  // Pages are the deepest valid depth over 10 m, rounded up: 20 m fills two, 20.01 m needs a
  // third. Without a valid depth Calculate still succeeds, with 0 pages, unlike the settings it
  // refuses in a later test.
  for (const Case &c : cases) {
    Readings(c.depths);
    ASSERT_TRUE(Calculate());
    EXPECT_EQ(layout.PageCount, c.pages) << c.depths.size() << " " << (c.depths.empty() ? -1.0 : c.depths.back());
  }
  // A kept scale of 1:100 draws 10 m in 100 mm.
  EXPECT_DOUBLE_EQ(layout.Scale, 100);
  EXPECT_DOUBLE_EQ(layout.PageGraphHeight, 100);
  // Automatic scale: exactly the selected metres over the whole graph height.
  cfg.AutoCalculateScale = true;
  // The scale now follows from the height instead of the other way round, so the 10 m stretch over
  // the full graph area.
  ASSERT_TRUE(Calculate());
  EXPECT_DOUBLE_EQ(layout.PageGraphHeight, layout.GraphHeight);
  EXPECT_DOUBLE_EQ(layout.MetresPerPage, 10);
}

TEST_F(PageLayoutTest, SoilColumnAndPiezometerBlocks)
{
  test.SlupekWidoczny = false;
  cfg.BarWidth = 12;
  ASSERT_TRUE(Calculate());
  EXPECT_DOUBLE_EQ(layout.PiezometerLeft, 10); // soil column hidden: left margin
  // Calculate itself sets this switch from the test's SlupekWidoczny, so the settings passed in
  // change with the test shown.
  EXPECT_FALSE(cfg.ShowSoilBar);

  test.SlupekWidoczny = true;
  cfg.PiezometerDisplay.PiezoWidth = 5;
  cfg.PiezometerDisplay.DistanceBetweenPiezo = 2;
  cfg.PiezometerDisplay.PiezoOffsetLeft = 1;
  cfg.PiezometerDisplay.PiezoOffsetRight = 1;
  test.Piezometry.Piezo[0].Visible = true;
  test.Piezometry.Piezo[2].Visible = true;
  ASSERT_TRUE(Calculate());
  EXPECT_TRUE(cfg.ShowSoilBar);
  const double bar = cfg.SoilBarDepthAxisOffset + cfg.BarWidth + cfg.BarDescWidth + cfg.BarDescOffset;
  EXPECT_DOUBLE_EQ(layout.PiezometerLeft, 10 + bar);
  // Two visible piezometers of 5 mm, one gap of 2 and offsets of 1 on both sides: 1 + 5 + 2 + 5 +
  // 1 = 14. The hidden one between them takes no room.
  EXPECT_DOUBLE_EQ(layout.GraphAreaLeft - layout.PiezometerLeft, 14);
  EXPECT_DOUBLE_EQ(layout.SoilBarRect.Top, layout.GraphTop);
}

TEST_F(PageLayoutTest, TableAtTheBottomAndEnlargedGraphs)
{
  cfg.TableVAlign = 8;
  ASSERT_TRUE(Calculate());
  // The 297 mm page less its 10 mm bottom margin. The graphs end where the table begins, and reach
  // 287 themselves once the table is gone.
  EXPECT_DOUBLE_EQ(layout.TableRect.Bottom, 287);
  EXPECT_DOUBLE_EQ(layout.GraphAreaBottom, layout.TableRect.Top);
  cfg.ShowTable = false;
  cfg.EnlargeGraph = true;
  ASSERT_TRUE(Calculate());
  EXPECT_DOUBLE_EQ(layout.GraphAreaBottom, 287);
}

TEST_F(PageLayoutTest, BadAlignmentsAreReportedOncePerValue)
{
  // A valid layout has to come first, so that there are table edges to keep when the alignments
  // turn bad.
  ASSERT_TRUE(Calculate());
  const TRectD before = layout.TableRect;
  cfg.TableHAlign = 5;
  cfg.TableVAlign = 3;
  for (int redraw = 0; redraw < 3; ++redraw)
    Calculate();
  ASSERT_EQ(answers.shown.size(), 2u);
  EXPECT_EQ(answers.shown[0].text, QStringLiteral("Cannot detect table horizontal aligment"));
  EXPECT_EQ(answers.shown[1].text, QStringLiteral("Cannot detect table vertical aligment"));
  EXPECT_EQ(layout.TableRect, before); // edges keep their previous values
  cfg.TableHAlign = 6;                 // another bad value is reported again
  Calculate();
  // The new horizontal value adds one message; the unchanged bad vertical one stays quiet.
  EXPECT_EQ(answers.shown.size(), 3u);
}

TEST_F(PageLayoutTest, NothingToDivideByGivesAMessageAndNoPages)
{
  Readings({0.0, 20.0});
  struct Case {
    const char *what;
    std::function<void(TCPT_CFG &)> change;
  };
  const Case cases[] = {
      {"kept scale 0", [](TCPT_CFG &c) { c.DepthAxisScale = 0; }},
      {"negative scale", [](TCPT_CFG &c) { c.DepthAxisScale = -100; }},
      {"metres per page 0",
       [](TCPT_CFG &c) {
         c.AutoMeterPerPage = false;
         c.SelectedMetersPerPage = 0;
       }},
      {"automatic scale over 0 m",
       [](TCPT_CFG &c) {
         c.AutoCalculateScale = true;
         c.SelectedMetersPerPage = 0;
       }},
      {"no graph height", [](TCPT_CFG &c) { c.DrawTopOffset = 400; }},
      {"no dissipation graphs", [](TCPT_CFG &c) { c.DissGraphCount = 0; }},
      {"user graph height 0",
       [](TCPT_CFG &c) {
         c.DissGraphMode = ghHeight;
         c.DissUserGraphHeight = 0;
       }},
  };
  for (const Case &c : cases) {
    TCPT_CFG fresh;
    c.change(fresh);
    ui::ScriptedInteraction local;
    // Takes over from the fixture's interaction for this round, so each case counts its own
    // messages from zero.
    ui::ScopedInteraction localScope(&local);
    // A new calculator for each case, so that a message reported for one case cannot silence the
    // next.
    TPageLayoutCalculator calc;
    EXPECT_FALSE(calc.Calculate(layout, fresh, &test, nullptr, device, false)) << c.what;
    EXPECT_EQ(layout.PageCount, 0) << c.what;
    // Dividing by a zero scale would leave infinity or NaN here.
    EXPECT_TRUE(std::isfinite(layout.MetresPerPage)) << c.what;
    ASSERT_EQ(local.shown.size(), 1u) << c.what;
    EXPECT_EQ(local.shown[0].text, PageLayoutImpossibleMessage);
    calc.Calculate(layout, fresh, &test, nullptr, device, false);
    EXPECT_EQ(local.shown.size(), 1u) << c.what << ": once, not at every redraw";
  }
}

TEST_F(PageLayoutTest, AxisLegendRowsAndDissipationGraphs)
{
  cfg.Graphs.Get(2)->GetSeries(1)->ParameterID = 1;
  cfg.Graphs.Get(2)->GetSeries(1)->Axis = gaTop;
  cfg.Graphs.Get(2)->GetSeries(2)->ParameterID = 2;
  cfg.Graphs.Get(2)->GetSeries(2)->Axis = gaTop;
  cfg.Graphs.Get(4)->GetSeries(3)->ParameterID = 3;
  cfg.Graphs.Get(4)->GetSeries(3)->Axis = gaBottom;
  EXPECT_EQ(TPageLayoutCalculator::CountAxisLegendRows(cfg, gaTop), 2);
  EXPECT_EQ(TPageLayoutCalculator::CountAxisLegendRows(cfg, gaBottom), 1);
  // The bottom series sits in window 4 as series 3, outside what this style counts, so its row
  // disappears.
  cfg.GraphViewStyle = trDutchStd; // windows 1-2, series 1-2
  EXPECT_EQ(TPageLayoutCalculator::CountAxisLegendRows(cfg, gaTop), 2);
  EXPECT_EQ(TPageLayoutCalculator::CountAxisLegendRows(cfg, gaBottom), 0);
  cfg.GraphViewStyle = trNormal;

  ASSERT_TRUE(Calculate());
  const double withRows = layout.GraphTop;
  ASSERT_TRUE(calculator.Calculate(layout, cfg, &test, nullptr, device, true));
  EXPECT_DOUBLE_EQ(withRows - layout.GraphTop, 2 * cfg.SeriesDescHeight); // no rows in the dissipation view

  cfg.DissGraphMode = ghHeight;
  cfg.DissUserGraphHeight = 5000;
  ASSERT_TRUE(Calculate());
  // 5000 mm is far taller than the page, yet the count stays at one, so the page count never
  // divides by zero.
  EXPECT_EQ(layout.DissGraphsPerPage, 1);
  for (int i = 0; i < 3; ++i) {
    TDissRec *diss = test.NewDissipation();
    diss->FromFile = true;
    diss->Printed = i != 1;
  }
  // Of three records the middle one is not printed. The other two need two pages at one graph a
  // page, and a single page at three.
  EXPECT_EQ(TPageLayoutCalculator::CountDissipationPages(&test, 1), 2);
  EXPECT_EQ(TPageLayoutCalculator::CountDissipationPages(&test, 3), 1);
}
