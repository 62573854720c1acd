/*
 * Lays out dissipation charts on report pages and counts what is painted there. Records are added
 * to the test, RedrawTestGraphs works out the pages and charts, and DrawPage paints each page into
 * a recorder whose texts and lines are then compared. A changed setting or record shows only after
 * a new redraw, so the tests repeat that step after each change.
 */
#include "CPT_CFG.h"
#include "DaneSondowania.h"
#include "HeaderTables.h"
#include "PageFonts.h"
#include "PageOutput.h"
#include "PageTestSettings.h"
#include "PaperList.h"
#include "RecordingDevice.h"
#include "TestPages.h"
#include "UserInteraction.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

class DissipationPages : public ::testing::Test
{
protected:
  void SetUp() override
  {
    PageTestApp();
    UsualPageSettings(cfg, papers, device);
    TCPTChannelSettings *u2 = cfg.ChannelsSettings.GetByNumber(3);
    u2->SetDisplayUnit(0);
    u2->Minimum = 0;
    u2->Maximum = 10;
    u2->Step = 2;
    // The page is divided by number of charts, three to a page, rather than by another graph mode.
    cfg.DissGraphMode = ghCount;
    cfg.DissGraphCount = 3;
    cfg.DissDrawOptions.fill(true);
    test.FileLoaded = true;
    test.ReCalculationNeed = false;
    test.SetCount(2);
    test.Glebokosc()->SetValue(0, 0);
    test.Glebokosc()->SetValue(1, 20);
    pages.Test = &test;
    pages.DissipationView = true;
  }

  // Pressures 8, 7, 5, 3 at 0, 10, 60, 100 s: with end 1, T30 = 10 s, T50 = 60 s, T90 missing.
  TDissRec *Add(double depth, double end = 1, bool fromFile = true, double lastTime = 100)
  {
    TDissRec *d = test.NewDissipation();
    d->Gleb = depth;
    for (auto [u, t] : {std::pair{8.0, 0.0}, {7.0, 10.0}, {5.0, 60.0}, {3.0, lastTime}})
      d->Append(u, t);
    d->Wynik = end;
    d->FromFile = fromFile;
    d->Printed = true;
    // Runs once readings and end value are set. With end 1 the T50 threshold is (8 + 1) / 2 = 4.5.
    // The first reading below is 3 at the last time, and the one before it gives T50 = 60 s.
    CalculateDissipationTimes(*d);
    return d;
  }

  // Runs both steps, the layout and the painting, and returns one recorder per page.
  std::vector<std::unique_ptr<TRecordingDevice>> Recorded()
  {
    EXPECT_TRUE(pages.RedrawTestGraphs());
    return RenderPagesRecorded(device, [&](QPainter &p, int i) { return pages.DrawPage(p, i); });
  }

  // Compares the whole text, so the line label "T50" is not confused with the caption "T50 = 60
  // s". TextsContaining would find both.
  static int TextsEqual(const TRecordingDevice &page, const QString &text)
  {
    int n = 0;
    for (const TRecordedItem *item : page.Texts())
      n += item->text == text ? 1 : 0;
    return n;
  }

  // Lines are told apart by pen colour alone, so a count is only meaningful for a colour that no
  // other line on the page uses.
  static int LinesOfColor(const TRecordingDevice &page, const QColor &color)
  {
    int n = 0;
    for (const TRecordedItem *line : page.Lines())
      n += line->pen.color() == color ? 1 : 0;
    return n;
  }

  ui::ScriptedInteraction answers;
  // Installs the scripted answers for as long as the fixture lives, so it has to follow answers
  // and be destroyed before it.
  ui::ScopedInteraction scope{&answers};
  TPaperList papers;
  TCPT_CFG cfg;
  TTestRecordContext context = [this] {
    TTestRecordContext c;
    c.ChannelsSettings = &cfg.ChannelsSettings;
    return c;
  }();
  TDaneSondowania test{&context};
  TPreviewDevice device{254, 254, 0, 0}; // 10 pixels a millimetre
  TTestPages pages{cfg, device};
};

} // namespace

TEST_F(DissipationPages, SevenPrintedAtThreeAPageAllCountedAndDrawn)
{
  TTableHeader tableHeader;
  // Global state pointing to a local, so it must be reset before the test returns.
  GlobalTableHeader = &tableHeader;
  TTable table(&device, &test, 1, 1, &cfg.TableConfig);
  table.Columns.Get(0)->Width = 40;
  table.Rows.SetRowProperies(0, 0, 10, 50, false);
  table.AddField(-1, 0, 1, 0, 1, -4, 0);
  cfg.ShowTable = true;
  pages.PageTable = &table;
  // Two of the seven were entered by hand but are printed: they are drawn, so they count.
  for (int i = 0; i < 7; ++i)
    Add(1.0 + i, 1, i != 2 && i != 5);
  test.NewDissipation()->Gleb = 30; // neither printed nor drawn

  auto recorded = Recorded();
  // Reset ahead of the first ASSERT, which could leave the test early with the pointer still set.
  GlobalTableHeader = nullptr;
  EXPECT_EQ(pages.Layout.DissPageCount, 3);
  ASSERT_EQ(recorded.size(), 3u);
  // Seven charts at three a page fill two pages and leave one chart for the third.
  const int perPage[3] = {3, 3, 1};
  for (int p = 0; p < 3; ++p) {
    EXPECT_EQ(int(recorded[std::size_t(p)]->TextsContaining(QStringLiteral("D=")).size()), perPage[p]) << p;
    // The table is drawn on each page with the page number and the total, such as "2/3".
    EXPECT_EQ(recorded[std::size_t(p)]->TextsContaining(QStringLiteral("%1/3").arg(p + 1)).size(), 1u) << p;
  }
  EXPECT_EQ(TextsEqual(*recorded[2], QStringLiteral("D=7.00 m")), 1);
  // Charts are stacked from the graph area's top, one graph height and one distance apart.
  const double height = pages.Layout.DissGraphHeight;
  EXPECT_NEAR(pages.PageCharts[1]->ChartRect.Top - pages.PageCharts[0]->ChartRect.Top,
              height + cfg.DissGraphDistance, 1e-9);
  // The first chart already lies one distance and one top offset below the graph area.
  EXPECT_NEAR(pages.PageCharts[0]->ChartRect.Top,
              pages.Layout.GraphAreaTop + cfg.DissGraphDistance + cfg.DissTopOffset, 1e-9);
  // The offsets are taken out of the graph height, not added to it, so the stacking distance above
  // does not depend on them.
  EXPECT_NEAR(pages.PageCharts[0]->ChartRect.Height(), height - cfg.DissTopOffset - cfg.DissBottomOffset,
              1e-9);
  // Reading 0 is not drawn; the series carries the dissipation's index.
  EXPECT_EQ(pages.PageCharts[2]->Series(0)->Count(), 3);
  EXPECT_EQ(pages.PageCharts[2]->Series(0)->Tag, 2);
}

TEST_F(DissipationPages, AutomaticTimeAxisEndsAtTheLongestDurationTimesTheFactor)
{
  cfg.DissTimeAxisAutoCoeff = 1.2;
  Add(1, 1, true, 50);
  // No reading here is later than 60 s, so the factor would give at most 72. The expected 100
  // shows that a short dissipation still gets a longer axis.
  EXPECT_DOUBLE_EQ(pages.AutoTimeAxisMaximum(), 100);
  Add(2, 1, true, 400);
  Add(3, 1, false, 5000); // not measured: not looked at
  // 400 * 1.2 = 480. The hand-entered record would have given 6000.
  EXPECT_DOUBLE_EQ(pages.AutoTimeAxisMaximum(), 480);
  ASSERT_TRUE(pages.RedrawTestGraphs());
  EXPECT_DOUBLE_EQ(pages.PageCharts[0]->BottomAxis.Maximum, 480);
  // The axis is logarithmic and cannot start at 0, so the automatic minimum is 1.
  EXPECT_DOUBLE_EQ(pages.PageCharts[0]->BottomAxis.Minimum, 1);
  EXPECT_TRUE(pages.PageCharts[0]->BottomAxis.Logarithmic);

  // With the automatic axis off, both limits are used as they are set and the factor has no
  // effect.
  cfg.DissTimeAxisAuto = false;
  cfg.DissTimeAxisMin = 5;
  cfg.DissTimeAxisMax = 2000;
  ASSERT_TRUE(pages.RedrawTestGraphs());
  EXPECT_DOUBLE_EQ(pages.PageCharts[1]->BottomAxis.Minimum, 5);
  EXPECT_DOUBLE_EQ(pages.PageCharts[1]->BottomAxis.Maximum, 2000);
}

TEST_F(DissipationPages, MissingTimesAreListedAsABoxWithoutALine)
{
  Add(4); // T30 10 s, T50 60 s, T90 missing
  auto recorded = Recorded();
  ASSERT_EQ(recorded.size(), 1u);
  const TRecordingDevice &page = *recorded[0];
  EXPECT_EQ(TextsEqual(page, QStringLiteral("T50 = 60 s")), 1);
  // A missing time keeps its caption, with a box in place of the number, but gets neither line nor
  // label.
  EXPECT_EQ(TextsEqual(page, QStringLiteral("T90 = \u25A1 s")), 1);
  EXPECT_EQ(LinesOfColor(page, ColorToQColor(cfg.LineT50.Color())), 1);
  EXPECT_EQ(TextsEqual(page, QStringLiteral("T50")), 1); // the line's label
  EXPECT_EQ(TextsEqual(page, QStringLiteral("T90")), 0);
  EXPECT_EQ(TextsEqual(page, QStringLiteral("Max")), 0); // the maximum at 0 s lies left of the 1 s axis start

  test.GetDissipation(0)->Wynik = -10; // T50 threshold -1: never reached
  // The end value was changed directly, so the stored times are out of date until this call.
  CalculateDissipationTimes(*test.GetDissipation(0));
  recorded = Recorded();
  EXPECT_EQ(TextsEqual(*recorded[0], QStringLiteral("T50 = \u25A1 s")), 1);
  // The caption is still there, but the line and its label are gone with the time.
  EXPECT_EQ(LinesOfColor(*recorded[0], ColorToQColor(cfg.LineT50.Color())), 0);
  EXPECT_EQ(TextsEqual(*recorded[0], QStringLiteral("T50")), 0);
}

TEST_F(DissipationPages, CaptionsInFeetAndLabelAlignment)
{
  cfg.JednostkaGlebokosci = jStopa;
  Add(10);
  auto recorded = Recorded();
  // 10 m / 0.3048 = 32.81 ft.
  EXPECT_EQ(TextsEqual(*recorded[0], QStringLiteral("D=32.81 ft")), 1);
  EXPECT_EQ(recorded[0]->TextsContaining(QStringLiteral("Total time = 100.00 s")).size(), 1u);
  EXPECT_EQ(recorded[0]->TextsContaining(QStringLiteral("Time [s]")).size(), 1u);

  cfg.DissLineDescriptionAligment = 1; // lines without labels
  recorded = Recorded();
  EXPECT_EQ(TextsEqual(*recorded[0], QStringLiteral("T50")), 0);
  // Only the label depends on the alignment setting. The line is still drawn.
  EXPECT_EQ(LinesOfColor(*recorded[0], ColorToQColor(cfg.LineT50.Color())), 1);

  // With all options off the captions and labels disappear, but the page itself is still produced.
  cfg.DissDrawOptions.fill(false);
  recorded = Recorded();
  EXPECT_TRUE(recorded[0]->TextsContaining(QStringLiteral("D=")).empty());
  EXPECT_TRUE(recorded[0]->TextsContaining(QStringLiteral("T50")).empty());
}

TEST_F(DissipationPages, NoPrintedDissipationGivesOnePageWithTheTableOnly)
{
  // The record exists but is not marked for printing. Zero charts still give one page, not an
  // empty report.
  Add(3)->Printed = false;
  auto recorded = Recorded();
  ASSERT_EQ(recorded.size(), 1u);
  EXPECT_TRUE(recorded[0]->TextsContaining(QStringLiteral("D=")).empty());
}
