/*
 * Turns a point on a drawn page into what lies there, and a hit back into a line height.
 * HitTestPage tries the charts first, then the soil column, then the header table, and stops at
 * the first find. Depth is a linear share of the chart's height, and CursorLineMM does the same
 * sum backwards. Both use the geometry held in TTestPages, so a hit fits only the drawing it was
 * taken from.
 */
#include "PreviewHitTest.h"

#include "CPT_CFG.h"
#include "DaneSondowania.h"
#include "HeaderTables.h"
#include "TestPages.h"

namespace
{
// The ground elevation in the depth unit of the pages (the level they show for depth 0): levels
// and depths on a chart share it. Only for pages that show levels.
double GroundInDisplayUnit(const TTestPages &pages)
{
  return pages.DisplayDepth(0);
}

// The chart's rectangle and depth range on that page; false when it was not drawn there.
bool ChartOnPage(const TDEChart &chart, int page, TRectD &rect, TPointD &range)
{
  if (page < 0 || page >= chart.PageCount())
    return false;
  rect = chart.GetPageRect(page);
  range = chart.GetPageRange(page);
  return true;
}

int FindChart(const TTestPages &pages, int pageNr, TPointD point)
{
  for (std::size_t i = 0; i < pages.PageCharts.size(); ++i) {
    const TDEChart &chart = *pages.PageCharts[i];
    if (pages.DissipationView) {
      // A dissipation chart is drawn once, on the page its tag names.
      if (chart.Tag != pageNr || chart.PageCount() == 0)
        continue;
      if (PointInRectD(point, chart.GetPageRect(chart.PageCount() - 1)))
        return int(i);
    } else if (pageNr < chart.PageCount() && PointInRectD(point, chart.GetPageRect(pageNr))) {
      return int(i);
    }
  }
  return -1;
}

void HitSoilColumn(const TTestPages &pages, TPointD point, TPreviewHit &hit)
{
  const TRectD &block = pages.Layout.SoilBarRect;
  if (pages.PageCharts.empty() || !PointInRectD(point, block))
    return;
  // A press on the soil column borrows the first chart, so that HitTestPage can work out a depth
  // from that chart's rectangle and range.
  hit.ChartIndex = 0;
  TRectD column = block;
  if (pages.Cfg.SoilBarDepthAxisVisible)
    column.Left += pages.Cfg.SoilBarDepthAxisOffset;
  column.Right = column.Left + pages.Cfg.BarWidth;
  hit.ShowLayerHint = PointInRectD(point, column);
  const TDELayer *drawn = pages.SoilBarHole.GetLayerOnPosition(point, hit.PageNr);
  if (!drawn)
    return;
  hit.DrawnLayerIndex = pages.SoilBarHole.IndexOfLayer(drawn);
  const TSoilBar *bar = pages.Test ? pages.Test->SoilBar() : nullptr;
  // The drawn layer and the test's layer are separate objects, so they are matched by the middle
  // depth: a drawn layer from 2.0 to 3.0 looks up 2.5.
  if (bar)
    hit.Layer = bar->GetLayerOnDepth((double(drawn->Top) + double(drawn->Bottom)) / 2);
}
} // namespace

TPreviewHit HitTestPage(const TTestPages &pages, int pageNr, TPointD point)
{
  TPreviewHit hit;
  if (pageNr < 0)
    return hit;
  hit.PageNr = pageNr;
  hit.ChartIndex = FindChart(pages, pageNr, point);
  if (hit.ChartIndex < 0 && !pages.DissipationView)
    HitSoilColumn(pages, point, hit);
  if (hit.ChartIndex < 0) {
    const TTable *table = pages.Cfg.ShowTable ? pages.PageTable : nullptr;
    if (table && PointInRectD(point, table->Rect))
      hit.TableField = table->GetFieledByPoint(point);
    return hit;
  }
  if (pages.DissipationView)
    return hit;
  TRectD rect;
  TPointD range;
  // The height must be positive because it divides the share below; otherwise the hit keeps its
  // chart but Depth stays NaN.
  if (!ChartOnPage(*pages.PageCharts[std::size_t(hit.ChartIndex)], pageNr, rect, range) ||
      !(rect.Bottom > rect.Top))
    return hit;
  const double share = (point.Y - rect.Top) / (rect.Bottom - rect.Top);
  if (pages.DepthAsLevel()) {
    // Levels grow upwards: the range's upper end is at the chart's top.
    const double level = range.Y - (range.Y - range.X) * share;
    // With ground at 12, a range of 2 to 12 and a share of 0.25, the level is 9.5 and the depth
    // 2.5.
    hit.Depth = GroundInDisplayUnit(pages) - level;
  } else {
    hit.Depth = range.X + (range.Y - range.X) * share;
  }
  return hit;
}

double CursorLineMM(const TTestPages &pages, const TPreviewHit &hit)
{
  if (hit.ChartIndex < 0 || hit.ChartIndex >= int(pages.PageCharts.size()) || std::isnan(hit.Depth))
    return 0;
  TRectD rect;
  TPointD range;
  if (!ChartOnPage(*pages.PageCharts[std::size_t(hit.ChartIndex)], hit.PageNr, rect, range) ||
      !(range.Y > range.X))
    return 0;
  const double shown = pages.DepthAsLevel() ? GroundInDisplayUnit(pages) - hit.Depth : hit.Depth;
  // A press on the soil column can lie above or below the chart, which gives a depth outside the
  // range and therefore no line.
  if (!(shown >= range.X && shown <= range.Y))
    return 0;
  // The offset is measured from the chart's top: the level 9.5 in a range of 2 to 12 lies 2.5
  // down, a quarter of the height.
  const double c = pages.DepthAsLevel() ? range.Y - shown : shown - range.X;
  return rect.Top + (rect.Bottom - rect.Top) * c / (range.Y - range.X);
}

int ReadingForDepth(const std::vector<double> &depths, double d)
{
  const int n = int(depths.size());
  for (int i = 0; i + 1 < n; ++i) {
    const double here = depths[std::size_t(i)];
    // For readings 1.00, 1.02 and 1.04, a depth of 1.03 gives 1, and 0.50 gives 0 because it is
    // shallower than the second reading. The tolerance lets the first of two equal depths match.
    if (std::abs(here - d) <= 0.0001 || d < depths[std::size_t(i) + 1])
      return i;
  }
  return -1;
}
