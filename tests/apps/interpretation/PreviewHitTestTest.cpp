#include "PreviewHitTest.h"

#include "CPT_CFG.h"
#include "ClassifiedTest.h"
#include "DaneSondowania.h"
#include "HeaderTables.h"
#include "PageFonts.h"
#include "PageOutput.h"
#include "PageTestSettings.h"
#include "PaperList.h"
#include "TestPages.h"
#include "UserInteraction.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

// Forty metres of readings on four pages of ten metres, one chart, a soil column of three layers.
class PreviewHitTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    PageTestApp();
    UsualPageSettings(cfg, papers, device);
    NoGraphSeries(cfg);
    TGraphWindow *window = cfg.Graphs.Get(1);
    TGraphSeriesSettings *series = window->GetSeries(1);
    series->ParameterID = 1;
    series->TestType = ttCPT;
    series->Axis = gaTop;
    window->AxisSettings.Top.TestType = ttCPT;
    window->AxisSettings.Top.ParameterID = 1;

    test.SetCount(401);
    test.NewChannel(1);
    for (int i = 0; i < 401; ++i) {
      test.Glebokosc()->SetValue(i, i * 0.1);
      test.GetChannel(1)->SetValue(i, 5.0);
    }
    test.FileLoaded = true;
    test.ReCalculationNeed = false;
    test.rZ()->SetFloatValue(100);
    bar = classifiedtest::classify(test, 3, {{0, 12, 1}, {12, 18, 2}, {18, 40, 1}}, true);
    test.SlupekWidoczny = true;
    pages.Test = &test;
  }

  void Draw()
  {
    ASSERT_TRUE(pages.RedrawTestGraphs());
    RenderPagesToPictures(device, [&](QPainter &p, int i) { return pages.DrawPage(p, i); });
    ASSERT_EQ(pages.Layout.PageCount, 4);
  }

  TRectD ChartRect(int page) const { return pages.PageCharts[0]->GetPageRect(page); }

  ui::ScriptedInteraction answers;
  ui::ScopedInteraction scope{&answers};
  TPaperList papers;
  TCPT_CFG cfg;
  TTestRecordContext context = [this] {
    TTestRecordContext c;
    c.ChannelsSettings = &cfg.ChannelsSettings;
    return c;
  }();
  TDaneSondowania test{&context};
  TPreviewDevice device{254, 254, 0, 0};
  TTestPages pages{cfg, device};
  TSoilBar *bar = nullptr;
};

TEST_F(PreviewHitTest, ChartDepthsAndTheLineBackAtThePress)
{
  const struct {
    bool levels;
    bool feet;
    double share; // of the chart's height from its top
    double depth; // on page 2, in the unit shown
  } cases[] = {
      {false, false, 0.0, 10.0},      {false, false, 1.0, 20.0},      {false, false, 0.25, 12.5},
      {true, false, 0.0, 10.0},       {true, false, 0.5, 15.0},       {false, true, 0.0, 10 / 0.3048},
      {true, true, 0.0, 10 / 0.3048}, {true, true, 1.0, 20 / 0.3048},
  };
  for (const auto &c : cases) {
    test.SetDepthAsLevel(c.levels);
    cfg.JednostkaGlebokosci = c.feet ? jStopa : jMetr;
    Draw();
    const TRectD rect = ChartRect(1);
    const TPointD point{(rect.Left + rect.Right) / 2, rect.Top + (rect.Bottom - rect.Top) * c.share};
    const TPreviewHit hit = HitTestPage(pages, 1, point);
    SCOPED_TRACE(testing::Message() << "levels " << c.levels << " feet " << c.feet << " share " << c.share);
    EXPECT_EQ(hit.PageNr, 1);
    EXPECT_EQ(hit.ChartIndex, 0);
    EXPECT_NEAR(hit.Depth, c.depth, 1e-6);
    EXPECT_EQ(hit.Layer, nullptr);
    EXPECT_NEAR(CursorLineMM(pages, hit), point.Y, 1e-6);
  }
}

TEST_F(PreviewHitTest, SoilColumnLayerAndEmptyPlaces)
{
  Draw();
  // The second layer (12-18 m) is drawn on page 2.
  const TDELayer *drawn = nullptr;
  TRectD drawnRect;
  for (const TLayerDrawPosition &p : pages.SoilBarHole.DrawPositions())
    if (p.FPageIndex == 1 && pages.SoilBarHole.Layers(p.FLayerIndex)->Top == 12.0f) {
      drawn = pages.SoilBarHole.Layers(p.FLayerIndex);
      drawnRect = p.FDrawRect;
    }
  ASSERT_NE(drawn, nullptr);
  // Positions reach over the descriptions right of the bar: press just inside its left edge.
  const TPointD inLayer{drawnRect.Left + 1, (drawnRect.Top + drawnRect.Bottom) / 2};
  TPreviewHit hit = HitTestPage(pages, 1, inLayer);
  EXPECT_EQ(hit.ChartIndex, 0); // the soil column stands for the first chart
  EXPECT_TRUE(hit.ShowLayerHint);
  EXPECT_EQ(hit.DrawnLayerIndex, pages.SoilBarHole.IndexOfLayer(drawn));
  EXPECT_EQ(hit.Layer, bar->Get(1));
  EXPECT_NEAR(hit.Depth, 15.0, 0.01);

  // On the soil column's depth axis, left of the bar proper: the first chart, no layer.
  const TRectD &block = pages.Layout.SoilBarRect;
  hit = HitTestPage(pages, 1, TPointD{block.Left + 1, inLayer.Y});
  EXPECT_EQ(hit.ChartIndex, 0);
  EXPECT_FALSE(hit.ShowLayerHint);
  EXPECT_EQ(hit.Layer, nullptr);

  // The page's corner and no page at all: nothing hit, and the line stays at the top.
  for (int page : {1, -1}) {
    hit = HitTestPage(pages, page, TPointD{0.5, 0.5});
    EXPECT_EQ(hit.PageNr, page);
    EXPECT_EQ(hit.ChartIndex, -1);
    EXPECT_TRUE(std::isnan(hit.Depth));
    EXPECT_EQ(hit.Layer, nullptr);
    EXPECT_EQ(hit.TableField, nullptr);
    EXPECT_EQ(CursorLineMM(pages, hit), 0.0);
  }

  // A depth off the page (a hit kept from page 1 drawn on page 2) puts the line at the top.
  TPreviewHit other =
      HitTestPage(pages, 0, TPointD{(ChartRect(0).Left + ChartRect(0).Right) / 2, ChartRect(0).Top + 10});
  other.PageNr = 1;
  EXPECT_EQ(CursorLineMM(pages, other), 0.0);
}

TEST_F(PreviewHitTest, HeaderTableCell)
{
  cfg.ShowTable = true;
  TTableConfig config;
  TTable table(&device, &test, 1, 2, &config);
  table.Columns.Get(0)->Width = 40;
  table.Columns.Get(1)->Width = 40;
  table.Rows.SetRowProperies(0, 0, 10, 100, false);
  table.AddField(1, 0, 1, 0, 1, 100, 0);
  TTableField *second = table.AddField(1, 1, 1, 0, 1, 101, 0);
  pages.PageTable = &table;
  Draw();
  const TRectD cell = second->Rectangle();
  const TPointD point{table.Rect.Left + (cell.Left + cell.Right) / 2,
                      table.Rect.Top + (cell.Top + cell.Bottom) / 2};
  const TPreviewHit hit = HitTestPage(pages, 2, point);
  EXPECT_EQ(hit.ChartIndex, -1);
  EXPECT_EQ(hit.TableField, second);
}

TEST(PreviewPoints, PixelsToMillimetresAndReadingsForDepths)
{
  EXPECT_DOUBLE_EQ(PagePointToPageMM(96, 100, 96), 25.4);
  EXPECT_DOUBLE_EQ(PagePointToPageMM(96, 50, 96), 50.8);

  const std::vector<double> depths{0.0, 0.1, 0.2, 0.3};
  const struct {
    double d;
    int reading;
  } cases[] = {{-1, 0},   {0.0, 0},     {0.05, 0}, {0.1, 1}, {0.10005, 1},
               {0.25, 2}, {0.29995, 2}, {0.3, -1}, {5, -1}};
  for (const auto &c : cases)
    EXPECT_EQ(ReadingForDepth(depths, c.d), c.reading) << c.d;
  EXPECT_EQ(ReadingForDepth({0.0}, 0.0), -1);
  EXPECT_EQ(ReadingForDepth({}, 0.0), -1);
}

} // namespace
