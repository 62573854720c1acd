/*
 * Turns the page settings, the paper and the test into the millimetre rectangles, depth scale and
 * page counts that the pages are drawn from. The paper has to be set on the device first, because
 * the calculation reads the page size back from the device's pixels. It then works inwards from
 * the margins over the soil column, piezometers and table to the graph, and ends with scale and
 * pages, each step building on the values before it. The calculator also remembers which problems
 * it has reported, so that laying out again does not repeat a message.
 */
#include "PageLayout.h"

#include "CPT_CFG.h"
#include "DaneSondowania.h"
#include "HeaderTables.h"
#include "PaperList.h"
#include "UserInteraction.h"

#include <climits>
#include <cmath>

const QString PageLayoutImpossibleMessage = QStringLiteral(
    "The pages cannot be laid out: the depth scale, the depth range per page, the graph height "
    "and the number of dissipation graphs must all be greater than 0.");

namespace
{
// Stands for "nothing reported yet". A valid alignment restores it, so the next unknown one is
// reported even if it is the same as before.
constexpr int kNotReported = INT_MIN;
} // namespace

// Falls back to the default paper for an unknown ID, and leaves the device as it is if there is
// none either. The orientation is set before the width and height are read. A width of 210 mm at
// 300 dpi gives 2480 pixels.
void SetPreviewPaperSize(TPreviewDevice &device, TPaperList &papers, const TCPT_CFG &cfg, int paperID)
{
  TPrinterPaper *paper = papers.GetPaperByID(paperID);
  if (!paper)
    paper = papers.GetDefaultPage();
  if (!paper)
    return;
  paper->Orientation = cfg.PageSettings.Orientation;
  device.PageWidth = TPreviewDevice::MMToPixels(paper->Width(), device.DpiX);
  device.PageHeight = TPreviewDevice::MMToPixels(paper->Height(), device.DpiY);
}

int TPageLayoutCalculator::CountVisiblePiezometers(const TDaneSondowania *test)
{
  if (!test)
    return 0;
  int count = 0;
  for (const TPiezometr &piezo : test->Piezometry.Piezo)
    count += piezo.Visible ? 1 : 0;
  return count;
}

// Returns the largest number of series on this axis in any one window, not their sum, because all
// windows share one legend band: windows with 1, 3 and 2 series need 3 rows.
int TPageLayoutCalculator::CountAxisLegendRows(const TCPT_CFG &cfg, int axis)
{
  const bool dutch = cfg.GraphViewStyle == trDutchStd;
  const int windows = dutch ? 2 : 5;
  const int seriesCount = dutch ? 2 : 3;
  int rows = 0;
  for (int w = 1; w <= windows; ++w) {
    const TGraphWindow *window = cfg.Graphs.Get(w);
    int count = 0;
    for (int s = 1; s <= seriesCount; ++s) {
      const TGraphSeriesSettings *series = window->GetSeries(s);
      if (series->ParameterID > 0 && series->Axis == axis)
        ++count;
    }
    rows = std::max(rows, count);
  }
  return rows;
}

int TPageLayoutCalculator::CountDissipationPages(const TDaneSondowania *test, int graphsPerPage)
{
  if (!test || graphsPerPage <= 0)
    return 0;
  int n = 0;
  for (int i = 0; i < test->DissCount(); ++i) {
    const TDissRec *diss = test->GetDissipation(i);
    // Every printed dissipation gets a chart, so every one counts towards the pages.
    n += diss && diss->Printed ? 1 : 0;
  }
  // Rounds up: 7 graphs at 3 per page take 3 pages, 6 take 2, and none take 0.
  return n / graphsPerPage + (n % graphsPerPage != 0 ? 1 : 0);
}

// Lengths are in millimetres, depths in metres. Besides the layout it writes the device's offsets,
// cfg.ShowSoilBar and the table's Rect. False means that no page can be laid out; the rectangles
// are filled in even then, but the scale and page counts are 0.
bool TPageLayoutCalculator::Calculate(TPageLayout &layout, TCPT_CFG &cfg, const TDaneSondowania *test,
                                      TTable *pageTable, TPreviewDevice &device, bool dissipationView)
{
  const TPageSettings &page = cfg.PageSettings;
  const double leftMargin = page.LeftMargin();
  const double rightMargin = page.RightMargin();
  const double topMargin = page.TopMargin();
  const double bottomMargin = page.BottomMargin();

  // Taken from whole pixels, so it can differ slightly from the paper: 2480 pixels at 300 dpi are
  // 209.97 mm.
  layout.PageHeight = device.YPxToMM(device.PageHeight);
  layout.PageWidth = device.XPxToMM(device.PageWidth);
  device.OffsetLeft = device.MMToXPx(leftMargin);
  device.OffsetRight = device.MMToXPx(rightMargin);
  device.OffsetTop = device.MMToYPx(topMargin);
  device.OffsetBottom = device.MMToYPx(bottomMargin);

  cfg.ShowSoilBar = test && test->SlupekWidoczny;

  double barRight = leftMargin;
  if (cfg.ShowSoilBar) {
    if (cfg.SoilBarDepthAxisVisible)
      barRight += cfg.SoilBarDepthAxisOffset;
    if (cfg.GeoEngBarVisible)
      barRight += cfg.GeoEngBarWidth;
    if (cfg.GeoTechnicalBarVisible)
      barRight += cfg.GeoTechnicalBarWidth;
    barRight += cfg.BarWidth + cfg.BarDescWidth + cfg.BarDescOffset;
  }
  layout.PiezometerLeft = barRight;
  const int piezometers = CountVisiblePiezometers(test);
  double piezoBlock = 0;
  if (cfg.ShowPiezometers && piezometers > 0) {
    const TPiezometerDisplay &p = cfg.PiezometerDisplay;
    // There is one gap fewer than piezometers: 3 of 4 mm with gaps of 2 and offsets of 3 on both
    // sides take 12 + 4 + 6 = 22 mm.
    piezoBlock = piezometers * p.PiezoWidth + (piezometers - 1) * p.DistanceBetweenPiezo + p.PiezoOffsetLeft +
                 p.PiezoOffsetRight;
  }
  layout.GraphAreaLeft = layout.PiezometerLeft + piezoBlock;
  layout.GraphAreaRight = layout.PageWidth - rightMargin;

  if (cfg.TableHAlign == 0 || cfg.TableHAlign == 2) {
    layout.TableRect.Left = leftMargin;
    layout.TableRect.Right = layout.PageWidth - rightMargin;
    m_reportedHAlign = kNotReported;
  } else if (m_reportedHAlign != cfg.TableHAlign) {
    // An unknown alignment keeps the left and right edges the layout already had, and is reported
    // once until the setting changes.
    m_reportedHAlign = cfg.TableHAlign;
    ui::showMessage(QStringLiteral("Cannot detect table horizontal aligment"));
  }

  const double h = pageTable ? pageTable->Height() : cfg.TableRowCount * cfg.TableCellHeight;
  // A hidden table gives its space to the graph only with EnlargeGraph; otherwise the space stays
  // empty.
  const bool enlarge = !cfg.ShowTable && cfg.EnlargeGraph;
  if (cfg.TableVAlign == 0) {
    layout.TableRect.Top = topMargin;
    layout.TableRect.Bottom = topMargin + h;
    layout.GraphAreaTop = enlarge ? topMargin : layout.TableRect.Bottom;
    layout.GraphAreaBottom = layout.PageHeight - bottomMargin;
    m_reportedVAlign = kNotReported;
  } else if (cfg.TableVAlign == 8) {
    layout.TableRect.Bottom = layout.PageHeight - bottomMargin;
    layout.TableRect.Top = layout.TableRect.Bottom - h;
    layout.GraphAreaTop = topMargin;
    layout.GraphAreaBottom = enlarge ? layout.PageHeight - bottomMargin : layout.TableRect.Top;
    m_reportedVAlign = kNotReported;
  } else if (m_reportedVAlign != cfg.TableVAlign) {
    m_reportedVAlign = cfg.TableVAlign;
    ui::showMessage(QStringLiteral("Cannot detect table vertical aligment"));
  }
  if (pageTable)
    pageTable->Rect = layout.TableRect;

  layout.SoilBarRect = TRectD(leftMargin, layout.GraphAreaTop, layout.PiezometerLeft, layout.GraphAreaBottom);

  const double areaHeight = layout.GraphAreaBottom - layout.GraphAreaTop;
  bool possible = true;
  if (cfg.DissGraphMode == ghCount) {
    possible = cfg.DissGraphCount > 0;
    // An area of 240 mm with 3 graphs and a distance of 5 gives 240 / 3 - 5 = 75 mm each.
    layout.DissGraphHeight = possible ? areaHeight / cfg.DissGraphCount - cfg.DissGraphDistance : 0;
    layout.DissGraphsPerPage = std::max(cfg.DissGraphCount, 1);
  } else {
    possible = cfg.DissUserGraphHeight > 0;
    layout.DissGraphHeight = cfg.DissUserGraphHeight;
    layout.DissGraphsPerPage =
        possible ? std::max(1, int(std::trunc(areaHeight / cfg.DissUserGraphHeight))) : 1;
  }
  layout.DissPageCount = possible ? CountDissipationPages(test, layout.DissGraphsPerPage) : 0;

  const int topRows = dissipationView ? 0 : CountAxisLegendRows(cfg, gaTop);
  const int bottomRows = dissipationView ? 0 : CountAxisLegendRows(cfg, gaBottom);
  layout.GraphLeft = layout.GraphAreaLeft + (cfg.ShowLeftAxis ? cfg.DrawLeftOffset : 0);
  layout.GraphTop = layout.GraphAreaTop + cfg.DrawTopOffset;
  if (cfg.ShowTopAxisLegend)
    layout.GraphTop += topRows * cfg.SeriesDescHeight;
  // Moved down to the graph's top once the legend rows are known, so depths on the soil column
  // line up with the charts.
  layout.SoilBarRect.Top = layout.GraphTop;
  layout.GraphHeight = layout.GraphAreaBottom - layout.GraphTop;
  if (bottomRows > 0)
    layout.GraphHeight -= cfg.DrawBottomOffset;
  if (cfg.ShowBottomAxisLegend)
    layout.GraphHeight -= bottomRows * cfg.SeriesDescHeight;

  layout.StartDepth = test && test->OverwriteTopLevel ? test->TopLevel : 0.0;
  // The test's deepest depth that is a number; without one there is nothing to lay out.
  layout.EndDepth = test ? test->MaxDepth() : 0.0;
  if (std::isnan(layout.EndDepth))
    layout.EndDepth = layout.StartDepth;

  // A scale, depth range or height of 0 or less would be divided by below: no pages instead.
  if (layout.GraphHeight <= 0 || (cfg.AutoCalculateScale && !(cfg.SelectedMetersPerPage > 0)) ||
      (!cfg.AutoCalculateScale && cfg.DepthAxisScale <= 0) ||
      (!cfg.AutoMeterPerPage && !(cfg.SelectedMetersPerPage > 0)))
    possible = false;
  // Clears the results so no scale or page count of an earlier layout survives. The message is
  // shown once and becomes due again only after a layout has succeeded.
  if (!possible) {
    layout.Scale = 0;
    layout.GraphDepthSpan = 0;
    layout.MetresPerPage = 0;
    layout.PageGraphHeight = 0;
    layout.PageCount = 0;
    layout.DissPageCount = 0;
    if (!m_reportedImpossible)
      ui::showMessage(PageLayoutImpossibleMessage);
    m_reportedImpossible = true;
    return false;
  }
  m_reportedImpossible = false;

  // The 1000 converts metres to millimetres: 10 m on a graph 200 mm high is a scale of 50. If the
  // pages are then set to 8 m, the graph on each takes 8 * 1000 / 50 = 160 mm.
  layout.Scale = cfg.AutoCalculateScale ? cfg.SelectedMetersPerPage * 1000 / layout.GraphHeight
                                        : double(cfg.DepthAxisScale);
  layout.GraphDepthSpan = layout.GraphHeight * layout.Scale / 1000;
  layout.MetresPerPage =
      cfg.AutoMeterPerPage ? layout.GraphHeight * layout.Scale / 1000 : cfg.SelectedMetersPerPage;
  layout.PageGraphHeight = layout.MetresPerPage * 1000 / layout.Scale;

  // A test without a single depth that is a number has nothing to lay out.
  const double span = std::fabs(layout.EndDepth - layout.StartDepth);
  const double pages = std::trunc(span / layout.MetresPerPage);
  // A started page counts as a whole one: 25 m at 10 m per page gives 3 pages, while exactly 20 m
  // gives 2.
  double count = pages + (span > pages * layout.MetresPerPage ? 1 : 0);
  // Limited while still a double, because converting a value too large for int is undefined. A
  // count that is not finite becomes 0 pages.
  layout.PageCount = std::isfinite(count) ? int(std::min<double>(count, MaxPageCount)) : 0;
  return true;
}
