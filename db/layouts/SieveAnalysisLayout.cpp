/*
 * Lays out and draws a sheet for one sieve analysis: a header table, a grain size curve, a block
 * of results and a histogram inside that block. The setters store their input and call Rebuild,
 * which computes the rectangles in millimetres, builds the curve chart and calculates the results.
 * Draw then only paints what Rebuild prepared and does nothing before the first successful one.
 * The chart's callbacks return to the layout while the chart is drawn, to add the fraction marks
 * and the sieve names. The row order of the result block is shared between ResultRowCount,
 * ResultCells and drawResultBlock, which must agree on it.
 */
#include "SieveAnalysisLayout.h"

#include "GlobalObjects.h"
#include "GrainSizeStandards.h"
#include "HeaderTables.h"
#include "Hole.h"
#include "LogDrawing.h"
#include "NumberText.h"
#include "PageDevice.h"
#include "PaperList.h"
#include "PixelFont.h"
#include "Projects.h"
#include "PropertyDefinitions.h"
#include "SieveAnalysis.h"
#include "SieveSetsAndProbes.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace
{

// Property ID of the result that Rebuild overwrites with the clay percentage of the standard.
constexpr int kFinesResultID = 23;

// The fractions and sub-fractions of a standard, depth first.
void collectRanges(const TSieveAnalysisRanges &ranges, std::vector<const TSieveAnalysisRange *> &out)
{
  // A range is added before its sub-ranges, and out is appended to, not cleared. The position in
  // this list plus one is the range's row in the result block.
  for (int i = 0; i < ranges.Count(); ++i) {
    out.push_back(ranges.Get(i));
    collectRanges(ranges.Get(i)->SubRanges(), out);
  }
}

// A QRect made from two points includes both, hence the 1 taken off right and bottom. As drawRect
// strokes its right and bottom edges one pixel outside that, neighbouring cells share a border
// line instead of doubling it.
QRect toPixels(const TPreviewDevice &d, const TRectD &r)
{
  return QRect(QPoint(d.MMToXPx(r.Left), d.MMToYPx(r.Top)),
               QPoint(d.MMToXPx(r.Right) - 1, d.MMToYPx(r.Bottom) - 1));
}

} // namespace

// Sums the weights from the pan upwards and gives a point for each weighed sieve, as a percentage
// of the sample's current weight. With a total of 100, a pan weight of 5 and the two finest sieves
// at 10 and 25, the points are 15 and 40. Without a sieve set or a usable total the curve is
// empty.
std::vector<TGrainSizePoint> GrainSizeCurve(const TSieveAnalysis &aAnalysis)
{
  std::vector<TGrainSizePoint> points;
  const double total = aAnalysis.SampleCurrentWeight();
  const TSieveSet *set = aAnalysis.SieveSet();
  // NaN compares unequal to 0, so it passes the first test and needs the second.
  if (!(total != 0) || std::isnan(total) || !set)
    return points;
  // An unweighed pan counts as 0; a NaN here would spread to every later sum.
  double running = std::isnan(aAnalysis.PanWeight) ? 0.0 : aAnalysis.PanWeight;
  // The set holds its sieves from the largest down.
  for (int i = set->Count() - 1; i >= 0; --i) {
    const TSieveSize *sieve = set->Get(i);
    const TSieveValue *value = const_cast<TSieveAnalysis &>(aAnalysis).GetValueBySizeID(sieve->ID(), false);
    // A sieve without a weight gets no point, and the running sum simply carries on to the next
    // one.
    if (!value || std::isnan(value->Weight()))
      continue;
    running += value->Weight();
    points.push_back({sieve->SieveSize, running * 100.0 / total, sieve->Name()});
  }
  return points;
}

TSieveAnalysisLayout::TSieveAnalysisLayout(const QString &aName, int aID) : FID(aID), FName(aName) {}

TSieveAnalysisLayout::~TSieveAnalysisLayout() = default;

// Like the other setters that compare pointers, this does nothing when given the same object
// again. After a change inside that object, Rebuild has to be called directly.
void TSieveAnalysisLayout::SetDisplayDevice(TPreviewDevice *value)
{
  if (value == FDisplayDevice)
    return;
  FDisplayDevice = value;
  Rebuild();
}

// Null is accepted: Rebuild then returns early and the old chart stays in place, but Draw checks
// the analysis itself and paints nothing.
void TSieveAnalysisLayout::SetSieveAnalysis(TSieveAnalysis *value)
{
  if (value == FSieveAnalysis)
    return;
  FSieveAnalysis = value;
  Rebuild();
}

void TSieveAnalysisLayout::SetStandard(const TSieveAnalysisStandard *value)
{
  if (value == FStandard)
    return;
  FStandard = value;
  Rebuild();
}

void TSieveAnalysisLayout::SetTable(TTable *value)
{
  if (value == FTable)
    return;
  FTable = value;
  Rebuild();
}

void TSieveAnalysisLayout::SetPageSize(TPrinterPaper *value)
{
  FPageSize = value;
  // Called here as well because Rebuild returns early without an analysis or during an update, and
  // the device should take the new page size even then.
  updateDevicePage();
  Rebuild();
}

void TSieveAnalysisLayout::SetMargins(const TRectD &value)
{
  FMargins = value;
  Rebuild();
}

// Ends a batch of changes. While FUpdate is set the setters only store their values; this one
// Rebuild then applies them together.
void TSieveAnalysisLayout::EndUpdate()
{
  FUpdate = false;
  Rebuild();
}

// The chosen paper, else the default of the global list, else null. updateRects falls back on 210
// by 297 mm when it gets null.
const TPrinterPaper *TSieveAnalysisLayout::paper() const
{
  if (FPageSize)
    return FPageSize;
  return GlobalPaperList ? GlobalPaperList->GetDefaultPage() : nullptr;
}

void TSieveAnalysisLayout::updateDevicePage()
{
  const TPrinterPaper *sheet = paper();
  if (!FDisplayDevice || !sheet)
    return;
  FDisplayDevice->PageWidth = FDisplayDevice->MMToXPx(sheet->Width());
  FDisplayDevice->OffsetLeft = FDisplayDevice->MMToXPx(FMargins.Left);
  FDisplayDevice->OffsetRight = FDisplayDevice->MMToXPx(FMargins.Right);
  FDisplayDevice->PageHeight = FDisplayDevice->MMToYPx(sheet->Height());
  FDisplayDevice->OffsetTop = FDisplayDevice->MMToYPx(FMargins.Top);
  FDisplayDevice->OffsetBottom = FDisplayDevice->MMToYPx(FMargins.Bottom);
}

// One row for the clay and silt sum plus one per range, but at least 12 and at least one per
// result. Three fractions with three sub-ranges each need 1 + 12 = 13 rows.
int TSieveAnalysisLayout::ResultRowCount() const
{
  int rows = 1;
  if (FStandard) {
    std::vector<const TSieveAnalysisRange *> ranges;
    collectRanges(*FStandard, ranges);
    rows += int(ranges.size());
  }
  rows = std::max(rows, 12);
  if (FSieveAnalysis)
    rows = std::max(rows, FSieveAnalysis->Results().Count());
  return rows;
}

// Divides the page from the outside in. y1 and y2 bound the height still free; the header table
// takes its share first, then the result block, and the graph gets the rest. With y1 at 10, a
// table 30 high and an offset of 2, the block starts at 42; if it is 60 high, the graph area
// starts at 102 before its own offsets.
void TSieveAnalysisLayout::updateRects()
{
  const TPrinterPaper *sheet = paper();
  const double width = sheet ? sheet->Width() : 210.0;
  const double height = sheet ? sheet->Height() : 297.0;
  FPrintRect = TRectD(FMargins.Left, FMargins.Top, width - FMargins.Right, height - FMargins.Bottom);
  double y1 = FPrintRect.Top;
  double y2 = FPrintRect.Bottom;
  FTableHeaderRect = TRectD(FPrintRect.Left, 0, FPrintRect.Right, 0);
  if (FTable) {
    // 8 puts the table at the bottom, any other value at the top. If the result block is at the
    // bottom too, it ends up above the table.
    if (TableHeaderAligment == 8) {
      FTableHeaderRect.Bottom = y2;
      FTableHeaderRect.Top = y2 - FTable->Height();
      y2 = FTableHeaderRect.Top - TableHeaderOffset;
    } else {
      FTableHeaderRect.Top = y1;
      FTableHeaderRect.Bottom = y1 + FTable->Height();
      y1 = FTableHeaderRect.Bottom + TableHeaderOffset;
    }
    FTable->Rect = FTableHeaderRect;
  }
  const double block = ResultRowCount() * TableResultCellHeight;
  FResultRect = TRectD(FPrintRect.Left, 0, FPrintRect.Right, 0);
  if (ResultAligment == 0) {
    FResultRect.Top = y1;
    FResultRect.Bottom = y1 + block;
    y1 = FResultRect.Bottom;
  } else {
    FResultRect.Bottom = y2;
    FResultRect.Top = y2 - block;
    y2 = FResultRect.Top;
  }
  // Room above the chart for the marks of drawFractionMarks, needed only with a standard. Any
  // other value stored in this offset is overwritten here.
  FInternalChartOffset.Top = FStandard ? 10.0 : 0.0;
  FGraphRect = TRectD(FPrintRect.Left + FInternalChartOffset.Left, y1 + FInternalChartOffset.Top,
                      FPrintRect.Right - FInternalChartOffset.Right, y2 - FInternalChartOffset.Bottom);
  // The histogram is the fourth column of the result block.
  const double left = FResultRect.Left + 40.0;
  // 65 is the sum of the fixed columns, 40 to the left of the histogram and 25 to its right, and
  // must match the widths in drawResultBlock. A block 190 wide leaves 125; a narrower one than 65
  // gives 0 rather than a negative width.
  const double right = left + std::max(0.0, (FResultRect.Right - FResultRect.Left) - 65.0);
  FHistogramRect =
      TRectD(left + HistogramInternalOffset.Left, FResultRect.Top + HistogramInternalOffset.Top,
             right - HistogramInternalOffset.Right, FResultRect.Bottom - HistogramInternalOffset.Bottom);
}

// Recomputes everything Draw needs from the current inputs. It does nothing without an analysis or
// while an update is open.
void TSieveAnalysisLayout::Rebuild()
{
  if (!FSieveAnalysis || FUpdate)
    return;
  updateDevicePage();
  updateRects();

  FDEChart = std::make_unique<TDEChart>();
  TDEChart &chart = *FDEChart;
  chart.ClipPoints = true;
  chart.ScaleFonts(FDisplayDevice ? FDisplayDevice->DpiY : 300);
  chart.TopAxis.Visible = false;
  chart.RightAxis.Visible = false;
  const TPropertyDefinitions *parameters = FSieveAnalysis->SieveParameterDefinitions();
  const TPropertyDefinition *percent = parameters ? parameters->GetPropertyByID(1) : nullptr;
  const TPropertyDefinition *grain = parameters ? parameters->GetPropertyByID(3) : nullptr;
  // Set before SetupAxis, so 0 to 100 is the range when the parameter definition is absent.
  chart.LeftAxis.SetMinMax(0, 100);
  if (percent)
    percent->SetupAxis(&chart.LeftAxis);
  if (grain)
    grain->SetupAxis(&chart.BottomAxis);
  chart.BottomAxis.Logarithmic = true;
  // A logarithmic axis cannot start at 0, so a minimum of 0.001 or less, including 0, becomes
  // 0.001.
  if (FStandard)
    chart.BottomAxis.SetMinMax(FStandard->GrainSizeMin <= 0.001 ? 0.001 : FStandard->GrainSizeMin,
                               FStandard->GrainSizeMax);
  else
    chart.BottomAxis.SetMinMax(0.001, 63.0);
  // Both callbacks capture this layout, so the chart must not outlive it. They run while the chart
  // is being drawn and read the standard, device and labels as they are then.
  chart.OnBeforeDrawSeries = [this](TChart &c, QPainter &p) { drawFractionMarks(c, p); };

  // Decade labels would say nothing about which sieve a point is; the sieves' names stand there.
  chart.BottomAxis.LabelsVisible = false;
  chart.OnAfterDraw = [this](TChart &c, QPainter &p) { drawSieveLabels(c, p); };

  TChartSeries *series = chart.AddSeries(&chart.BottomAxis, &chart.LeftAxis);
  if (grain) {
    series->Pen =
        QPen(ColorToQColor(grain->LineSettings().Color()),
             std::max(1, FDisplayDevice ? FDisplayDevice->MMToXPx(grain->LineSettings().Width()) : 1));
    series->PointStyle = TChartPointStyle::Circle;
    series->PointSize = FDisplayDevice ? FDisplayDevice->MMToXPx(0.6) : 3;
    series->PointColor = series->Pen.color();
  }
  // The same points feed the curve and the names under the axis, so a sieve without a weight has
  // neither.
  FBottomLabels = GrainSizeCurve(*FSieveAnalysis);
  for (const TGrainSizePoint &point : FBottomLabels)
    series->Add(point.Size, point.Percent);

  if (FTable) {
    FTable->DisplayDevice = FDisplayDevice;
    FTable->HeadersAsData = true;
    // Emptied first, as each Rebuild would otherwise add the same headers again. The sample, hole
    // and project headers are added only as far as the links between them exist.
    FTable->Headers.Clear();
    FTable->Headers.Add(GlobalTableHeader);
    if (TSample *sample = FSieveAnalysis->Sample) {
      FTable->Headers.Add(&sample->Header);
      if (sample->Hole) {
        FTable->Headers.Add(&sample->Hole->Header);
        if (TDatabaseProject *project = sample->Hole->Project())
          FTable->Headers.Add(&project->Header);
      }
    }
    FTable->Headers.Add(&FSieveAnalysis->Header);
  }

  FSieveAnalysis->Results().Calculate();
  // The fines result is replaced only after the results are calculated, and with a standard only
  // after the standard is calculated too, because its value is taken from the clay fraction.
  // Without a standard it is set to NaN.
  TSieveResultValue *fines = FSieveAnalysis->Results().GetValueByPropertyID(kFinesResultID);
  if (FStandard) {
    const_cast<TSieveAnalysisStandard *>(FStandard)->Calculate(FSieveAnalysis);
    if (fines)
      fines->SetValue(FStandard->Count() > 0 ? FStandard->Clay()->PercentValue() : std::nan(""));
  } else if (fines) {
    fines->NativeValue = std::nan("");
  }
}

// Marks each fraction above the plot with a line, end ticks and a name, and draws its limits down
// through the plot. It runs before the series are drawn, so the curve lies on top.
void TSieveAnalysisLayout::drawFractionMarks(TChart &aChart, QPainter &aCanvas)
{
  if (!FStandard || !FDisplayDevice)
    return;
  const TPreviewDevice &d = *FDisplayDevice;
  const QRect plot = aChart.PlotRect();
  const TChartAxis &axis = aChart.BottomAxis;
  aCanvas.save();
  aCanvas.setFont(PixelFont(StandardDescriptionFont, d.DpiY));
  // A lambda cannot call itself by name, so it receives itself as self; the recursion also needs
  // the return type spelled out. Ranges at every level below the first pass sub as true and share
  // one height.
  auto mark = [&](const TSieveAnalysisRange &range, bool sub, auto &self) -> void {
    // Cuts the range to the visible axis; one lying wholly outside ends with right not above left
    // and is not drawn. Putting the axis position first also makes std::max and std::min keep it
    // should the other position be NaN.
    const double left = std::max(axis.CalcPos(axis.Minimum), axis.CalcPos(range.GrainSizeMin));
    const double right = std::min(axis.CalcPos(axis.Maximum), axis.CalcPos(range.GrainSizeMax));
    if (right > left) {
      const double y = plot.top() - d.MMToYPx(sub ? 6.0 : 1.0);
      const double tick = d.MMToYPx(sub ? 2.0 : 5.0);
      aCanvas.setPen(QPen(Qt::black, 1));
      aCanvas.drawLine(QPointF(left, y), QPointF(right, y));
      aCanvas.setPen(QPen(Qt::blue, 1));
      aCanvas.drawLine(QPointF(left, y), QPointF(left, y + tick));
      aCanvas.drawLine(QPointF(right, y), QPointF(right, y + tick));
      aCanvas.drawLine(QPointF(left, plot.top()), QPointF(left, plot.bottom()));
      aCanvas.drawLine(QPointF(right, plot.top()), QPointF(right, plot.bottom()));
      const QString text = range.GetDisplayString(sub ? cdShortcut : cdName);
      const int height = aCanvas.fontMetrics().height();
      aCanvas.setPen(ColorToQColor(StandardDescriptionFont.Color));
      aCanvas.drawText(QRectF(left, y - 2 - height, right - left, height), int(Qt::AlignCenter), text);
    }
    if (StandardDescriptionShowSubranges)
      for (int i = 0; i < range.SubRanges().Count(); ++i)
        self(*range.SubRanges().Get(i), true, self);
  };
  for (int i = 0; i < FStandard->Count(); ++i)
    mark(*FStandard->Get(i), false, mark);
  aCanvas.restore();
}

// Writes the sieve names below the bottom axis, in place of its switched-off labels but in the
// axis's own font and label colour.
void TSieveAnalysisLayout::drawSieveLabels(TChart &aChart, QPainter &aCanvas)
{
  const TChartAxis &axis = aChart.BottomAxis;
  if (FBottomLabels.empty())
    return;
  const QRect plot = aChart.PlotRect();
  const double band = FDisplayDevice ? FDisplayDevice->MMToYPx(10.0) : 40.0;
  aCanvas.save();
  aCanvas.setFont(aChart.AxisFont(axis));
  aCanvas.setPen(axis.LabelColor);
  const QFontMetricsF metrics(aCanvas.font(), aCanvas.device());
  const double gap = std::max(axis.TickLength, 0) + std::max(1.0, metrics.height() / 6);
  // Turned a quarter to the left, every name reads upwards and ends at the axis, so neighbouring
  // sieves never overwrite each other however close they lie.
  for (const TGrainSizePoint &point : FBottomLabels) {
    if (!axis.InRange(point.Size) || point.Label.isEmpty())
      continue;
    const double x = axis.CalcPos(point.Size);
    aCanvas.save();
    aCanvas.translate(x, plot.bottom() + gap);
    aCanvas.rotate(-90);
    // After the quarter turn the local x axis points up the page, so the range from -band to 0
    // lies below the axis. Right alignment makes the name end there, and half the text height on
    // either side centres it on the sieve's position.
    aCanvas.drawText(QRectF(-band, -metrics.height() / 2, band, metrics.height()),
                     int(Qt::AlignRight | Qt::AlignVCenter), point.Label);
    aCanvas.restore();
  }
  aCanvas.restore();
}

// The texts of the result block by row and column. Columns 0 to 2 describe the ranges, 4 and 5 the
// results, and 3 stays empty because the histogram covers it.
std::vector<std::vector<QString>> TSieveAnalysisLayout::ResultCells() const
{
  std::vector<std::vector<QString>> rows(std::size_t(ResultRowCount()), std::vector<QString>(6));
  // Clay and silt are both read below, so at least two fractions are required.
  if (FStandard && FStandard->Count() >= 2) {
    const TSieveAnalysisRange *clay = FStandard->Clay();
    const TSieveAnalysisRange *silt = FStandard->Silt();
    rows[0][0] = QStringLiteral("%1-%2").arg(numtext::formatFloat(clay->GrainSizeMin),
                                             numtext::formatFloat(silt->GrainSizeMax));
    rows[0][1] = QStringLiteral("%1,%2").arg(clay->Shortcut, silt->Shortcut);
    const double a = clay->PercentValue();
    const double b = silt->PercentValue();
    // A missing share does not blank the sum: clay 12.5 with silt NaN gives 12.50. Only when both
    // are NaN is the cell left empty.
    const double sum = std::isnan(a) ? b : std::isnan(b) ? a : a + b;
    rows[0][2] = std::isnan(sum) ? QString() : numtext::formatFixed(sum, 2);
    std::vector<const TSieveAnalysisRange *> ranges;
    collectRanges(*FStandard, ranges);
    for (std::size_t i = 0; i < ranges.size() && i + 1 < rows.size(); ++i)
      for (int c = 0; c < 3; ++c)
        rows[i + 1][std::size_t(c)] = ranges[i]->GetStringValue(c);
  }
  if (FSieveAnalysis) {
    const TSieveResultValues &results = FSieveAnalysis->Results();
    // Results start in row 0, beside the sum row, and have no relation to the range in the same
    // row.
    for (int i = 0; i < results.Count() && i < int(rows.size()); ++i) {
      const TSieveResultValue *value = results.Get(i);
      rows[std::size_t(i)][4] = value->Definition
                                    ? value->Definition->GetPropertyDisplayName(cdShortcut, true, udShort)
                                    : QString();
      rows[std::size_t(i)][5] = value->TextValue();
    }
  }
  return rows;
}

// Paints the cells of ResultCells, each with its own frame. It uses the display device without a
// check, so it relies on the one in Draw.
void TSieveAnalysisLayout::drawResultBlock(QPainter &aCanvas)
{
  const TPreviewDevice &d = *FDisplayDevice;
  const double widths[] = {20, 10, 10, std::max(0.0, (FResultRect.Right - FResultRect.Left) - 65.0), 15, 10};
  const std::vector<std::vector<QString>> cells = ResultCells();
  std::vector<const TSieveAnalysisRange *> ranges;
  if (FStandard)
    collectRanges(*FStandard, ranges);
  for (std::size_t row = 0; row < cells.size(); ++row) {
    double left = FResultRect.Left;
    const double top = FResultRect.Top + double(row) * TableResultCellHeight;
    for (int c = 0; c < 6; ++c) {
      const TRectD cell(left, top, left + widths[c], top + TableResultCellHeight);
      left += widths[c];
      const QString &text = cells[row][std::size_t(c)];
      // left has already moved on, so a skipped cell still keeps its width and the later columns
      // stay in place. Empty cells get no frame.
      if (c == 3 || text.isEmpty())
        continue;
      const TFont *font = &DefaultResultTableFont;
      if (c < 3) {
        // Row 0 must be handled first: row is unsigned, and row - 1 would wrap around there.
        if (row == 0)
          font = &ResultRangeSumFont;
        else if (row - 1 < ranges.size())
          font = ranges[row - 1]->Parent() ? &ResultSubRangeFont : &ResultRangeFont;
      }
      aCanvas.setFont(PixelFont(*font, d.DpiY));
      aCanvas.setPen(QPen(Qt::black, 1));
      const QRect box = toPixels(d, cell);
      aCanvas.drawRect(box);
      aCanvas.setPen(ColorToQColor(font->Color));
      aCanvas.drawText(box, int(Qt::AlignCenter | Qt::TextSingleLine), text);
    }
  }
}

// Builds a temporary chart without series and paints the bars in its callback. It also relies on
// Draw having checked the device.
void TSieveAnalysisLayout::drawHistogram(QPainter &aCanvas)
{
  if (!FStandard || FStandard->Count() == 0)
    return;
  const TPreviewDevice &d = *FDisplayDevice;
  TDEChart histogram;
  histogram.ScaleFonts(d.DpiY);
  histogram.TopAxis.Visible = false;
  histogram.RightAxis.Visible = false;
  histogram.LeftAxis.SetMinMax(0, 100);
  histogram.BottomAxis.LabelsVisible = false;
  histogram.BottomAxis.GridVisible = false;
  // The horizontal axis counts bars: a fraction is as wide as its number of sub-ranges, or 1 if it
  // has none. Sub-range counts of 0, 3 and 3 make 7 units, and the axis runs from -1 to 8 to leave
  // a unit free at each side.
  int units = 0;
  for (int i = 0; i < FStandard->Count(); ++i)
    units += std::max(1, FStandard->Get(i)->SubRanges().Count());
  histogram.BottomAxis.SetMinMax(-1, units + 1);
  // Capturing the local d by reference works because the callback is used only by the Draw call at
  // the end of this method.
  histogram.OnBeforeDrawSeries = [this, &d](TChart &chart, QPainter &p) {
    const QRect plot = chart.PlotRect();
    p.save();
    p.setFont(PixelFont(StandardDescriptionFont, d.DpiY));
    const int height = p.fontMetrics().height();
    auto bar = [&](double from, double to, double percent, const QColor &colour) {
      if (std::isnan(percent))
        return;
      const double x1 = chart.BottomAxis.CalcPos(from);
      const double x2 = chart.BottomAxis.CalcPos(to);
      const double y = chart.LeftAxis.CalcPos(percent);
      p.fillRect(QRectF(x1, y, x2 - x1, plot.bottom() - y), colour);
    };
    double s = 0;
    for (int i = 0; i < FStandard->Count(); ++i) {
      const TSieveAnalysisRange &range = *FStandard->Get(i);
      const int width = std::max(1, range.SubRanges().Count());
      // The grey fraction bar comes first so that the yellow bars of its sub-ranges are painted
      // over it.
      bar(s, s + width, range.PercentValue(), QColor(192, 192, 192));
      for (int k = 0; k < range.SubRanges().Count(); ++k) {
        const TSieveAnalysisRange &sub = *range.SubRanges().Get(k);
        bar(s + k, s + k + 1, sub.PercentValue(), Qt::yellow);
        p.setPen(Qt::black);
        const double x1 = chart.BottomAxis.CalcPos(s + k);
        const double x2 = chart.BottomAxis.CalcPos(s + k + 1);
        p.drawText(QRectF(x1, plot.bottom() + 2, x2 - x1, height), int(Qt::AlignHCenter | Qt::AlignTop),
                   sub.Shortcut);
      }
      const double x1 = chart.BottomAxis.CalcPos(s);
      const double x2 = chart.BottomAxis.CalcPos(s + width);
      // With no percentage there is no bar, and the fraction's name is placed just above the
      // bottom of the plot.
      const double top =
          std::isnan(range.PercentValue()) ? plot.bottom() : chart.LeftAxis.CalcPos(range.PercentValue());
      p.setPen(ColorToQColor(StandardDescriptionFont.Color));
      p.drawText(QRectF(x1, top - height - 1, x2 - x1, height), int(Qt::AlignHCenter | Qt::AlignBottom),
                 range.Shortcut);
      s += width;
    }
    p.restore();
  };
  histogram.Draw(aCanvas, FHistogramRect, d.DpiX, d.DpiY);
}

// Paints the prepared sheet and leaves the painter's state as it was. The result cells and the
// histogram come after the chart and therefore lie on top wherever they overlap.
void TSieveAnalysisLayout::Draw(QPainter &aCanvas)
{
  if (!FSieveAnalysis || !FDisplayDevice || !FDEChart)
    return;
  const TPreviewDevice &d = *FDisplayDevice;
  aCanvas.save();
  aCanvas.setPen(QPen(Qt::black, 1));
  aCanvas.setBrush(Qt::NoBrush);
  aCanvas.drawRect(toPixels(d, FResultRect));
  if (FTable) {
    FTable->ArrangeColumns();
    FTable->Draw(aCanvas, 1, 1, 100);
  }
  FDEChart->Draw(aCanvas, FGraphRect, d.DpiX, d.DpiY);
  drawResultBlock(aCanvas);
  drawHistogram(aCanvas);
  aCanvas.restore();
}
