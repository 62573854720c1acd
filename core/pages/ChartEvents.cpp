// What turns a page chart into a geotechnical log: exceeded values, missing values, reference
// lines, zero readings, water levels, ground level, flags, predrilling, layer means and transition
// zones, drawn while each chart draws itself. Every mark converts a stored depth the way the series
// do (a level first, then feet), so marks and curves always agree.
#include "TestPages.h"

#include "CPT_CFG.h"
#include "DaneSondowania.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace
{

// Returns one open polyline rather than a filled head: tail, tip, upper barb, back to the tip,
// lower barb. The barbs start halfway along the shaft, so a tip at x = 100 with length 8 pointing
// right gives a tail at 92 and barbs at 96.
QPolygonF arrow(QPointF tip, double length, double barb, bool pointsRight)
{
  const double tail = pointsRight ? tip.x() - length : tip.x() + length;
  const double middle = (tip.x() + tail) / 2;
  return QPolygonF{QPointF(tail, tip.y()), tip, QPointF(middle, tip.y() - barb), tip,
                   QPointF(middle, tip.y() + barb)};
}

// A null or empty header field becomes NaN, so callers must test with isnan or with a comparison
// that NaN fails.
double headerValue(const THeaderField *field)
{
  return field && !field->IsEmpty() ? field->FloatValue() : NAN;
}

} // namespace

// The handlers below ask this first and leave a chart alone unless it is one of PageCharts. The
// comparison is by address, so a copy of a page chart does not count.
bool TTestPages::isPageChart(const TChart &chart) const
{
  for (const auto &c : PageCharts)
    if (c.get() == &chart)
      return true;
  return false;
}

bool TTestPages::isFirstChart(const TChart &chart) const
{
  // The empty test must come first, as front() on an empty vector is undefined.
  return !PageCharts.empty() && PageCharts.front().get() == &chart;
}

bool TTestPages::isLastChart(const TChart &chart) const
{
  return !PageCharts.empty() && PageCharts.back().get() == &chart;
}

namespace
{

// The runs of exceeded values from reading `from` on, where no run may be open; stops at the first
// reading from `until` on where none is, and a run still open at reading `cut` ends there.
std::vector<TRangeExceed> exceedsFrom(const TChartSeries &series, double minimum, double maximum,
                                      std::size_t from, std::size_t until, std::size_t cut)
{
  // Walks the readings once with at most one run open. A value equal to a limit is not exceeded.
  // With a maximum of 10 and the readings 5, 12, 15, missing, 8, a run opens at index 1, passes
  // over the missing reading and is closed by the 8 at index 3.
  std::vector<TRangeExceed> runs;
  // The reading at `cut` itself is included, hence the + 1. A cut equal to the series size leaves
  // n at that size.
  const std::size_t n = std::min(series.X.size(), cut + 1);
  std::size_t i = from;
  while (i < n && series.Null[i])
    ++i;
  bool open = false;
  TRangeExceed run;
  auto openRun = [&](std::size_t k, bool below) {
    run = TRangeExceed{series.Y[k], series.Y[k], int(k), int(k), below};
    open = true;
  };
  auto closeRun = [&](std::size_t k) {
    run.EndDepth = series.Y[k];
    run.LastIndex = int(k);
    runs.push_back(run);
    open = false;
  };
  for (std::size_t k = i; k < n; ++k) {
    // A run that is open at `until` is followed further, so that it gets its true end if that
    // comes before the cut.
    if (k >= until && !open)
      break;
    const double x = series.X[k];
    // A missing reading neither opens nor closes a run, so a gap between two exceeded values does
    // not split it.
    if (series.Null[k] || std::isnan(x))
      continue;
    // Going straight from above the maximum to below the minimum ends one run at the previous
    // reading and opens another here, since a run carries a single Below flag.
    if (x > maximum) {
      if (open && run.Below)
        closeRun(k - 1);
      if (!open)
        openRun(k, false);
    } else if (x < minimum) {
      if (open && !run.Below)
        closeRun(k - 1);
      if (!open)
        openRun(k, true);
    } else if (open) {
      closeRun(k - 1);
    }
  }
  // A run still open ends at the last reading walked, which is the one at `cut` when the series
  // goes on beyond it. An open run means at least one reading was visited, so n - 1 is a valid
  // index.
  if (open)
    closeRun(n - 1);
  return runs;
}

} // namespace

std::vector<TRangeExceed> TTestPages::FindExceeds(const TChartSeries &series, double minimum, double maximum)
{
  // Starts at 0 and sets both limits to the series size, so neither the early stop nor the cut
  // takes effect.
  return exceedsFrom(series, minimum, maximum, 0, series.X.size(), series.X.size());
}

// Gives the runs that matter to one depth range. If indices 10 to 19 of 100 lie within it, the
// walk starts at 9, or earlier when 9 is missing, and may read index 20 to end an open run. The
// first and last run can therefore be shorter than in the whole series, but they are shortened
// only outside the range.
std::vector<TRangeExceed> TTestPages::FindExceeds(const TChartSeries &series, double minimum, double maximum,
                                                  double depthLo, double depthHi)
{
  const auto [first, last] = series.IndicesWithin(depthLo, depthHi);
  if (first == 0 && last == series.X.size())
    return FindExceeds(series, minimum, maximum);
  // The depths run in order, so the readings just before and after the range lie outside it. The
  // walk starts at the last usable reading before the range, as the state after a usable reading
  // depends on it alone, and cuts a run still open at the first reading after it: a long run of
  // exceeded values costs a page no more than its own readings.
  std::size_t from = first > 0 ? first - 1 : 0;
  // Stepping back over missing readings finds the value that decides whether a run is already
  // open. If none is usable, the walk stops at 0 and exceedsFrom skips the nulls there.
  while (from > 0 && (series.Null[from] || std::isnan(series.X[from])))
    --from;
  return exceedsFrom(series, minimum, maximum, from, last, last);
}

// Draws two separate marks for one series: exceeded values at the edge they run past, with arrows
// and numbers, and missing values along the minimum edge. The series tag serves as the channel
// number, so a tag outside 1 to 500 or without a channel in the test draws nothing.
void TTestPages::onBeforeDrawSeriesValues(TChart &chart, TChartSeries &series, QPainter &painter)
{
  if (!isPageChart(chart) || !Test || series.Tag < 1 || series.Tag > 500 || !Test->GetChannel(series.Tag) ||
      series.X.empty())
    return;
  const int channel = series.Tag;
  const TChartAxis &h = *series.HorizAxis;
  const TChartAxis &v = *series.VertAxis;
  const QRect plot = chart.PlotRect();
  const double plotTop = plot.top();
  const double plotBottom = plot.top() + plot.height();
  const double left = plot.left();
  const double right = plot.left() + plot.width();
  const TCPTChannelSettings *settings = Cfg.ChannelsSettings.GetByNumber(channel);
  const QColor lineColor = settings ? ColorToQColor(settings->Line.Color()) : QColor(Qt::black);
  // Clamping lets a run that begins or ends off the page be drawn up to the plot's edge instead of
  // over the margins.
  auto yOf = [&](double depth) { return std::clamp(v.CalcPos(depth), plotTop, plotBottom); };
  const double vLo = std::min(v.Minimum, v.Maximum);
  const double vHi = std::max(v.Minimum, v.Maximum);
  // The ends are sorted before comparing because levels fall as depths grow, so either end of a
  // run may hold the larger number.
  auto overlaps = [&](double a, double b) { return std::max(a, b) >= vLo && std::min(a, b) <= vHi; };

  // Exceeded values: only the plain curve of the channel carries them.
  const auto *seriesSettings = static_cast<const TGraphSeriesSettings *>(series.TagObject);
  // A series without settings counts as a plain curve.
  const bool plain = !seriesSettings || seriesSettings->DisplayMode == csNormal;
  if (plain && Cfg.ShowExceeds && settings && settings->ShowExceeds) {
    const QColor color = Cfg.ExceedColorStyle != 0 ? ColorToQColor(Cfg.ExceedsColor) : lineColor;
    painter.save();
    painter.setPen(QPen(color, 1));
    painter.setFont(PageFont(Cfg.ExceedInfoFont));
    const QFontMetricsF metrics(painter.font(), painter.device());
    const double lineHeight = metrics.height();
    const double lo = std::min(h.Minimum, h.Maximum);
    const double hi = std::max(h.Minimum, h.Maximum);
    for (const TRangeExceed &run : FindExceeds(series, lo, hi, vLo, vHi)) {
      if (!overlaps(run.StartDepth, run.EndDepth))
        continue;
      // Above the maximum is the axis's right end unless the axis is inverted.
      const bool atRight = run.Below == h.Inverted;
      const double x = atRight ? right : left;
      const double y1 = yOf(run.StartDepth);
      const double y2 = yOf(run.EndDepth);
      painter.drawLine(QLineF(x, y1, x, y2));
      // This is the exact opposite of atRight, so the arrow and its text always go with the edge
      // the line was drawn on. Change the two together.
      const bool labelsLeft = (run.Below && !h.Inverted) || (!run.Below && h.Inverted);
      const double lineTop = std::min(y1, y2);
      const double lineBottom = std::max(y1, y2);
      // Starting one line height above the run leaves room for a label centred on its very first
      // pixel row.
      double previousBottom = lineTop - lineHeight;
      for (int k = run.FirstIndex; k <= run.LastIndex; ++k) {
        // The number of reading k is placed at the depth of reading k + 1, and the test's last
        // reading uses its own depth. Run indices are used here as reading numbers, so the series
        // must hold one point per reading.
        const int at = std::min(k + 1, Test->Count() - 1);
        const double depth = DisplayDepth(Test->Glebokosc()->Get(at));
        if (std::isnan(depth) || !v.InRange(depth))
          continue;
        const double y = v.CalcPos(depth);
        const double boxTop = y - lineHeight / 2;
        const double boxBottom = y + lineHeight / 2;
        // Labels are thinned so that they never overlap, and those centred below the line's end
        // are dropped. With a 12 px line and readings 5 px apart, a label at y = 100 reaches 106,
        // so those at 105 and 110 are skipped and the one at 115 is drawn.
        if (boxTop < previousBottom || boxBottom > lineBottom + lineHeight / 2)
          continue;
        previousBottom = boxBottom;
        QString text = Test->GetValueAsString(channel, k);
        // Without a ready text for the reading, the raw channel value is converted from base to
        // display units and formatted.
        if (text.isEmpty())
          text = settings->DisplayValueAsText(settings->BaseToDisplay(Test->GetChannel(channel)->Get(k)));
        const double barb = PxY(0.4);
        if (labelsLeft) {
          const double tail = left + PxX(3);
          painter.drawPolyline(arrow(QPointF(left, y), PxX(3), barb, false));
          painter.drawText(QRectF(tail + 1, boxTop, metrics.horizontalAdvance(text) + 2, lineHeight),
                           Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, text);
        } else {
          const double tail = right - PxX(4);
          painter.drawPolyline(arrow(QPointF(right, y), PxX(4), barb, true));
          const double w = metrics.horizontalAdvance(text) + 2;
          painter.drawText(QRectF(tail - 1 - w, boxTop, w, lineHeight),
                           Qt::AlignRight | Qt::AlignVCenter | Qt::TextDontClip, text);
        }
      }
    }
    painter.restore();
  }

  // Missing values: a mark along the minimum edge over each run of missing readings.
  if (Cfg.MissingValuesVisible && plain) {
    const TKanal *values = Test->GetChannel(channel);
    const TKanal *depth = Test->Glebokosc();
    const TGraphWindow *window = Cfg.Graphs.Get(chart.Tag);
    // The inverted flag is taken from the stored window settings of the axis the series uses.
    // Without a window for this chart the axis counts as not inverted, and the mark goes on the
    // left.
    const TAxisSetting *axisSetting =
        window ? (seriesSettings && seriesSettings->Axis == gaBottom ? &window->AxisSettings.Bottom
                                                                     : &window->AxisSettings.Top)
               : nullptr;
    const bool inverted = axisSetting && axisSetting->Inverted;
    const double x = inverted ? right : left;
    QPen pen(Cfg.MissingValuesStyle == bwUser ? ColorToQColor(Cfg.MissingValuesLineColor) : lineColor);
    pen.setWidth(std::max(1, PxX(Cfg.MissingValuesLineWidth)));
    // Qt's default square cap would lengthen the mark by half the pen width at each end, which
    // shows on a wide pen.
    pen.setCapStyle(Qt::FlatCap);
    painter.save();
    painter.setPen(pen);
    const int count = Test->Count();
    // The plain curve of a CPT channel holds each reading's display depth at the reading's index:
    // where those run in order, only the runs of missing readings near the page are looked at.
    int from = 0, until = count;
    // Narrowing the loop is valid only when series indices equal reading indices. In all other
    // cases the whole test is scanned and the overlap test below picks what is on the page.
    const bool readingsCurve =
        seriesSettings && (seriesSettings->TestType != ttDMTTest || m_dutch) && holdsReadings(series);
    if (readingsCurve) {
      const auto [first, last] = series.IndicesWithin(vLo, vHi);
      // Starts one reading before the page, since a gap ending there still reaches the first
      // reading on it. Stepping back to the start of the gap keeps its upper end at the right
      // reading.
      from = first > 0 ? int(first) - 1 : 0;
      while (from > 0 && std::isnan(values->Get(from)) && std::isnan(values->Get(from - 1)))
        --from;
      // The first reading after the page is included, because a gap starting there begins its mark
      // at the reading before, which is on the page.
      until = int(last) + 1;
    }
    for (int i = from; i < count && i < until; ++i) {
      if (!std::isnan(values->Get(i)))
        continue;
      int last = i;
      while (last + 1 < count && std::isnan(values->Get(last + 1)))
        ++last;
      // The mark joins the readings on either side of the gap. With readings at 1.00, 1.02, 1.04
      // and 1.06 and the middle two missing, it runs from 1.00 to 1.06. A gap at the start or end
      // of the test stops at the first or last reading's own depth.
      const int before = i > 0 ? i - 1 : 0;
      const int after = last + 1 < count ? last + 1 : count - 1;
      const double a = DisplayDepth(depth->Get(before));
      const double b = DisplayDepth(depth->Get(after));
      if (overlaps(a, b))
        painter.drawLine(QLineF(x, yOf(a), x, yOf(b)));
      // Continues after the gap, so that each run of missing readings is drawn once.
      i = last;
    }
    painter.restore();
  }
}

// Draws each channel's configured values as vertical lines from the plot's top down to an end
// chosen by the settings. Callers must have checked Test, as it is used here without a test.
void TTestPages::drawVerticalLines(TChart &chart, QPainter &painter)
{
  const QRect plot = chart.PlotRect();
  const double plotTop = plot.top();
  const double plotBottom = plot.top() + plot.height();
  double endY = plotBottom;
  switch (Cfg.VerticalLineEndDraw) {
  case stEndGraph:
    break;
  case stEndTest:
    if (Test->Count() > 0)
      endY = std::min(plotBottom,
                      chart.LeftAxis.CalcPos(DisplayDepth(Test->Glebokosc()->Get(Test->Count() - 1))));
    break;
  case stHorizontalLine:
    // With the lines set to end at the horizontal line and no such line added, no vertical lines
    // are drawn at all.
    if (!Test->Pozioma.Added)
      return;
    endY = std::min(plotBottom, chart.LeftAxis.CalcPos(DisplayDepth(Test->Pozioma.Value)));
    break;
  }
  painter.save();
  for (int s = 0; s < chart.SeriesCount(); ++s) {
    const TChartSeries *series = chart.Series(s);
    const TCPTChannelSettings *settings = Cfg.ChannelsSettings.GetByNumber(series->Tag);
    if (!settings || !settings->VericalLines.Line.Visible() || settings->VericalLines.Values.empty())
      continue;
    painter.setPen(LinePen(settings->VericalLines.Line, true));
    for (double value : settings->VericalLines.Values) {
      // The values are stored in base units, while the axis works in display units.
      const double shown = settings->BaseToDisplay(value);
      if (!series->HorizAxis->InRange(shown))
        continue;
      const double x = series->HorizAxis->CalcPos(shown);
      // The chosen end can lie above this page, for example when the test ended on an earlier one.
      // The line would then run upwards out of the plot.
      if (endY > plotTop)
        painter.drawLine(QLineF(x, plotTop, x, endY));
    }
  }
  painter.restore();
}

void TTestPages::drawZeroReadings(TChart &chart, QPainter &painter)
{
  const TZeroValuesSettings &zs = Cfg.ZeroValuesSettings;
  painter.save();
  for (int z = 0; z < Test->ZeroTests.Count(); ++z) {
    const TZeroValues *zero = Test->ZeroTests.Get(z);
    for (int s = 0; s < chart.SeriesCount(); ++s) {
      const TChartSeries *series = chart.Series(s);
      // The begin mark takes the depth of reading 1, not 0, so the test needs at least two
      // readings.
      if (series->Tag != zero->Channel || Test->Count() < 2)
        continue;
      const TCPTChannelSettings *settings = Cfg.ChannelsSettings.GetByNumber(zero->Channel);
      for (int which = 0; which < 2; ++which) {
        const bool on = which == 0 ? zs.DrawBeginZero : zs.DrawEndZero;
        const TZeroValueDisplaySettings &look = which == 0 ? zs.BeginZero : zs.EndZero;
        // The begin zero is placed at the second reading and the end zero at the last. On a log of
        // several pages each therefore shows only on the page whose depth range holds it.
        const double depth = DisplayDepth(Test->Glebokosc()->Get(which == 0 ? 1 : Test->Count() - 1));
        const double value = DisplayValue(zero->Channel, which == 0 ? zero->BeginValue : zero->EndValue);
        if (!on || std::isnan(value) || !chart.LeftAxis.InRange(depth) || !series->HorizAxis->InRange(value))
          continue;
        const QColor color = look.UseChannelColor && settings ? ColorToQColor(settings->Line.Color())
                                                              : ColorToQColor(look.Color);
        painter.setPen(QPen(color, std::max(1, PxX(look.Width))));
        painter.setBrush(Qt::NoBrush);
        const QPointF c(series->HorizAxis->CalcPos(value), chart.LeftAxis.CalcPos(depth));
        const double r = PxX(look.SymbolSize) / 2.0;
        // With no brush set, the symbols are outlines around c, r being half the symbol size. 0 is
        // a circle, 1 a diagonal cross, 2 an upright cross, 3 both crosses, 4 a square and 5 a
        // triangle pointing down. Any other number gives a triangle pointing up.
        switch (look.Symbol) {
        case 0:
          painter.drawEllipse(c, r, r);
          break;
        case 1:
          painter.drawLine(QLineF(c.x() - r, c.y() - r, c.x() + r, c.y() + r));
          painter.drawLine(QLineF(c.x() - r, c.y() + r, c.x() + r, c.y() - r));
          break;
        case 2:
          painter.drawLine(QLineF(c.x() - r, c.y(), c.x() + r, c.y()));
          painter.drawLine(QLineF(c.x(), c.y() - r, c.x(), c.y() + r));
          break;
        case 3:
          painter.drawLine(QLineF(c.x() - r, c.y(), c.x() + r, c.y()));
          painter.drawLine(QLineF(c.x(), c.y() - r, c.x(), c.y() + r));
          painter.drawLine(QLineF(c.x() - r, c.y() - r, c.x() + r, c.y() + r));
          painter.drawLine(QLineF(c.x() - r, c.y() + r, c.x() + r, c.y() - r));
          break;
        case 4:
          painter.drawRect(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r));
          break;
        case 5:
          painter.drawPolygon(QPolygonF{{c.x() - r, c.y() - r}, {c.x() + r, c.y() - r}, {c.x(), c.y() + r}});
          break;
        default:
          painter.drawPolygon(QPolygonF{{c.x() - r, c.y() + r}, {c.x() + r, c.y() + r}, {c.x(), c.y() - r}});
          break;
        }
      }
    }
  }
  painter.restore();
}

void TTestPages::onBeforeDrawSeries(TChart &chart, QPainter &painter)
{
  if (!isPageChart(chart) || !Test)
    return;
  // Drawn here, the vertical lines lie under the curves; with the setting off, onAfterDrawGraph
  // draws them over the curves. The two tests must stay opposite, or the lines appear twice or not
  // at all.
  if (Cfg.DrawVerticalLineBeforeDrawSeries)
    drawVerticalLines(chart, painter);
  drawZeroReadings(chart, painter);
  // The cast relies on the isPageChart test above, since PageCharts holds TDEChart objects.
  if (static_cast<TDEChart &>(chart).DrawChartFrame) {
    painter.save();
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(chart.PlotRect());
    painter.restore();
  }
}

// One series on the top axis is enough to choose it; otherwise the bottom axis is used. The ground
// level symbol and the flags take their horizontal place and direction from the result.
const TChartAxis &TTestPages::referenceAxis(TChart &chart) const
{
  for (int s = 0; s < chart.SeriesCount(); ++s)
    if (chart.Series(s)->HorizAxis == &chart.TopAxis)
      return chart.TopAxis;
  return chart.BottomAxis;
}

// Draws one level as a triangle standing on a line with its depth as text, and returns whether it
// did. `mark` is set only on true, and is the point where a joining line may attach.
bool TTestPages::drawWaterLevel(TChart &chart, QPainter &painter, QPointF &mark, bool filled, bool additional,
                                double depth)
{
  if (!Cfg.ShowWaterlevel || std::isnan(depth))
    return false;
  bool onChannel3 = false;
  // With this setting the level belongs to the chart that has a series tagged 3, so a chart draws
  // nothing when another one holds such a series. If no chart has one, the first chart draws the
  // level, as it does with the setting off.
  if (Cfg.WaterLevelConnectToU2)
    for (const auto &c : PageCharts)
      for (int s = 0; s < c->SeriesCount(); ++s)
        if (c->Series(s)->Tag == 3) {
          onChannel3 = true;
          if (c.get() != &chart)
            return false;
        }
  if (!onChannel3 && !isFirstChart(chart))
    return false;
  const double shown = DisplayDepth(depth);
  if (!chart.LeftAxis.InRange(shown))
    return false;
  const TChartAxis &axis = chart.TopAxis.Visible ? chart.TopAxis : chart.BottomAxis;
  const double xSize = PxX(additional ? Cfg.AdditionalWaterXSize : Cfg.WaterXSize);
  const double ySize = PxY(additional ? Cfg.AdditionalWaterYSize : Cfg.WaterYSize);
  const double xOffset = PxX(additional ? Cfg.AdditionalWaterXOffset : Cfg.WaterXOffset);
  const QColor color = ColorToQColor(additional ? Cfg.AdditionalWaterLevelColor : Cfg.WaterLevelColor);
  const QString label = QString::asprintf("%.2f", shown);
  painter.save();
  painter.setFont(PageFont(additional ? Cfg.AdditionalWaterLevelFont : Cfg.WaterLevelFont));
  const QFontMetricsF metrics(painter.font(), painter.device());
  const double textWidth = metrics.horizontalAdvance(label);
  const double leftEnd = axis.StartPx;
  const double rightEnd = axis.EndPx;
  double cx = 0, labelLeft = 0, axisEnd = leftEnd;
  // Each case sets the triangle's centre, the label's left side and the axis end where the level
  // line starts. For wpRight with the axis end at 500, offset 10, size 8 and text 30 wide, the
  // centre is 490, the label starts at 452 and the line runs from 500 back to 452.
  switch (Cfg.WaterLevelPosition) {
  case wpLeft:
    cx = leftEnd + xOffset;
    labelLeft = cx + xSize;
    axisEnd = leftEnd;
    break;
  case wpRight:
    cx = rightEnd - xOffset;
    labelLeft = cx - xSize - textWidth;
    axisEnd = rightEnd;
    break;
  case wpOutSideLeft:
    // The outside left position uses a fixed distance and ignores the configured offset.
    cx = leftEnd - (xSize + PxX(6));
    labelLeft = cx - xSize - textWidth;
    axisEnd = leftEnd;
    break;
  case wpOutSideRight:
    cx = rightEnd + xOffset;
    labelLeft = cx + xSize;
    axisEnd = rightEnd;
    break;
  }
  const TChartAxis &depthAxis = Cfg.WaterLevelPosition == wpOutSideRight ? chart.RightAxis : chart.LeftAxis;
  const double y = depthAxis.CalcPos(shown);
  // The tip touches the level and the base lies above it, as y grows downwards.
  const QPolygonF triangle{{cx, y}, {cx - xSize / 2, y - ySize}, {cx + xSize / 2, y - ySize}};
  if (filled) {
    painter.setPen(QPen(color, 1));
    painter.setBrush(color);
  } else {
    painter.setPen(QPen(color, 2));
    painter.setBrush(Qt::NoBrush);
  }
  painter.drawPolygon(triangle);
  // The level line runs from the axis end to beyond the label.
  const double farEnd =
      labelLeft < axisEnd ? std::min(labelLeft, cx - xSize) : std::max(labelLeft + textWidth, cx + xSize);
  painter.setPen(QPen(color, 1));
  painter.drawLine(QLineF(axisEnd, y, farEnd, y));
  painter.drawText(QRectF(labelLeft, y - metrics.height(), textWidth + 1, metrics.height()),
                   Qt::AlignLeft | Qt::AlignBottom | Qt::TextDontClip, label);
  painter.restore();
  // A filled mark is joined at the axis end and a hollow one at the far end, so the line between a
  // pair runs across the width of the marks.
  mark = filled ? QPointF(axisEnd, y) : QPointF(farEnd, y);
  return true;
}

void TTestPages::drawWaterLevels(TChart &chart, QPainter &painter)
{
  auto joined = [&](double stable, double drilled, bool additional) {
    QPointF a, b;
    // Both calls are made before the results are combined. Putting them into one && expression
    // would leave out the drilled level whenever the stable one is not drawn.
    const bool first = drawWaterLevel(chart, painter, a, true, additional, stable);
    const bool second = drawWaterLevel(chart, painter, b, false, additional, drilled);
    if (first && second) {
      painter.save();
      painter.setPen(
          QPen(ColorToQColor(additional ? Cfg.AdditionalWaterLevelColor : Cfg.WaterLevelColor), 1));
      painter.drawLine(QLineF(a, b));
      painter.restore();
    }
  };
  joined(headerValue(Test->WaterTable()), headerValue(Test->HEADER_GROUND_WATER_LEVEL_DRILLED()), false);
  for (int i = 0; i < Test->WaterLevels.Count(); ++i) {
    const TWaterLevel *level = Test->WaterLevels.Get(i);
    joined(level->Stable, level->Drilled, true);
  }
}

void TTestPages::drawGroundLevel(TChart &chart, QPainter &painter)
{
  // Depth 0 is the ground, converted like any other depth, so the line also lands correctly when
  // the page shows levels. It is drawn only on a page whose range includes it.
  const double level = DisplayDepth(0.0);
  if (std::isnan(level) || !chart.LeftAxis.InRange(level))
    return;
  const double y = chart.LeftAxis.CalcPos(level);
  const QRect plot = chart.PlotRect();
  painter.save();
  if (Cfg.ShowGroundLevelLine) {
    painter.setPen(QPen(ColorToQColor(Cfg.GroundLevelLineColor), std::max(1, PxY(Cfg.GroundLevelLineWidth))));
    painter.drawLine(QLineF(plot.left(), y, plot.left() + plot.width(), y));
  }
  if (Cfg.ShowGroundLevelSymbol) {
    const TChartAxis &axis = referenceAxis(chart);
    // The width is rounded to a multiple of 20 pixels and the height to a multiple of 6, so the
    // strokes are evenly spaced in whole pixels. A width of 47 becomes 40 with a step of 2, and a
    // height of 20 becomes 18.
    const int width = 20 * int(std::lround(PxX(Cfg.GroundLevelSymbolSizeX) / 20.0));
    const int height = 6 * int(std::lround(PxY(Cfg.GroundLevelSymbolSizeY) / 6.0));
    // On an inverted axis the symbol begins at the axis start; otherwise it ends at the axis end.
    const double right = axis.Inverted ? axis.StartPx + width : axis.EndPx;
    const double left = right - width;
    painter.setPen(
        QPen(ColorToQColor(Cfg.GroundLevelSymbolColor), std::max(1, PxX(Cfg.GroundLevelSymbolLineWidth))));
    const double step = width / 20.0;
    for (int group = 0; group < 4; ++group)
      for (int k = 0; k < 5; ++k) {
        // Gives stroke positions 0 to 19, each stroke leaning from the ground line down to the
        // left. The last one starts at 19 steps plus one, exactly at `right`.
        const double x = left + (group * 5 + k) * step;
        painter.drawLine(QLineF(x + step, y, x, y + height));
      }
  }
  painter.restore();
}

void TTestPages::drawFlagGlyph(QPainter &painter, const QRectF &box, const QColor &color, bool bold)
{
  // The flag of the symbol font, as a shape: a pole and a pennant.
  painter.save();
  // A box 24 high gives a pole 2 wide, or 4 when bold; the lower limits keep the two
  // distinguishable in small boxes.
  painter.setPen(QPen(color, bold ? std::max(2.0, box.height() / 6) : std::max(1.0, box.height() / 12)));
  painter.setBrush(color);
  const double pole = box.left() + box.width() * 0.2;
  painter.drawLine(QLineF(pole, box.bottom(), pole, box.top()));
  painter.drawPolygon(QPolygonF{{pole, box.top()},
                                {box.right(), box.top() + box.height() * 0.25},
                                {pole, box.top() + box.height() * 0.5}});
  painter.restore();
}

void TTestPages::drawFlags(TChart &chart, QPainter &painter)
{
  if (Cfg.ShowFlags == fvNone)
    return;
  const TChartAxis &axis = referenceAxis(chart);
  const QRect plot = chart.PlotRect();
  const double glyphHeight = PxY(3);
  const double glyphWidth = glyphHeight * 0.8;
  for (int g = 0; g < Test->Flagi.Count(); ++g) {
    const TFlagsOnDepth *group = Test->Flagi.Get(g);
    const double depth = DisplayDepth(group->Depth);
    if (std::isnan(depth) || !chart.LeftAxis.InRange(depth))
      continue;
    // Flags at one depth are counted by type, since each type gets a single glyph however many
    // flags there are; two or more make it bold.
    int user = 0, system = 0;
    for (int f = 0; f < group->Count(); ++f) {
      user += group->Get(f)->FlagType == ftUser ? 1 : 0;
      system += group->Get(f)->FlagType == ftSystem ? 1 : 0;
    }
    const double y = chart.LeftAxis.CalcPos(depth);
    // 3 mm in from the axis end; the second glyph follows the first.
    double x = axis.Inverted ? axis.StartPx + PxX(3) : axis.EndPx - PxX(3) - glyphWidth;
    const double advance = axis.Inverted ? glyphWidth : -glyphWidth;
    // The lambda moves x on after each glyph, so a system flag takes the first place when no user
    // flag is drawn. The glyph stands on the line, its box ending at y.
    auto draw = [&](int count, const QColor &color) {
      painter.save();
      painter.setPen(QPen(color, 1));
      painter.drawLine(QLineF(plot.left(), y, plot.left() + plot.width(), y));
      painter.restore();
      drawFlagGlyph(painter, QRectF(x, y - glyphHeight, glyphWidth, glyphHeight), color, count >= 2);
      x += advance;
    };
    if (user > 0 && (Cfg.ShowFlags == fvAll || Cfg.ShowFlags == fvUser))
      draw(user, Qt::blue);
    if (system > 0 && (Cfg.ShowFlags == fvAll || Cfg.ShowFlags == fvSystem))
      draw(system, Qt::red);
  }
}

void TTestPages::DrawPredrillingLine(TChart &chart, QPainter &painter)
{
  if (!Cfg.DrawPredrillingLine || !Test || Test->Count() == 0)
    return;
  const double predrilling = headerValue(Test->Predriling());
  // Written as a negation so that NaN from an empty header field is rejected together with zero
  // and negative depths.
  if (!(predrilling > 0))
    return;
  const TChartAxis &axis = chart.LeftAxis;
  const double top = DisplayDepth(0.0);
  const double end = DisplayDepth(predrilling);
  const double lo = std::min(axis.Minimum, axis.Maximum);
  const double hi = std::max(axis.Minimum, axis.Maximum);
  // A predrilling depth above the range shown draws nothing.
  const bool endAbove = DepthAsLevel() ? end > hi : end < lo;
  if (endAbove)
    return;
  const QRect plot = chart.PlotRect();
  const double plotTop = plot.top();
  const double plotBottom = plot.top() + plot.height();
  // For a page from 10 to 20 m and predrilling to 12 m, the start at 0 is clamped to the plot's
  // top and the line runs down to 12. Deeper predrilling fills the whole height.
  const double y1 = std::clamp(axis.CalcPos(top), plotTop, plotBottom);
  const double y2 = std::clamp(axis.CalcPos(end), plotTop, plotBottom);
  painter.save();
  painter.setPen(LinePen(Cfg.PredrillingLine, true));
  painter.drawLine(QLineF(plot.left(), y1, plot.left(), y2));
  painter.restore();
}

void TTestPages::drawLayerMeans(TChart &chart, QPainter &painter)
{
  if (!Cfg.DrawMeanInLayersValuesDescription)
    return;
  const QRect plot = chart.PlotRect();
  const double plotTop = plot.top();
  const double plotBottom = plot.top() + plot.height();
  painter.save();
  painter.setFont(PageFont(QStringLiteral("Arial"), 6));
  const QFontMetricsF metrics(painter.font(), painter.device());
  for (int s = 0; s < chart.SeriesCount(); ++s) {
    const TChartSeries *series = chart.Series(s);
    const auto *settings = static_cast<const TGraphSeriesSettings *>(series->TagObject);
    if (!settings || settings->DisplayMode != csMeanInLayers)
      continue;
    const TCPTChannelSettings *channel = Cfg.ChannelsSettings.GetByNumber(series->Tag);
    // Points come in pairs, the top and bottom of one layer at the same mean, so the step is 2.
    // Testing k + 1 ignores an odd last point and avoids the unsigned wrap that size() - 1 would
    // give on an empty series.
    for (std::size_t k = 0; k + 1 < series->X.size(); k += 2) {
      if (series->Null[k] || series->Null[k + 1])
        continue;
      const double y1 = std::clamp(chart.LeftAxis.CalcPos(series->Y[k]), plotTop, plotBottom);
      const double y2 = std::clamp(chart.LeftAxis.CalcPos(series->Y[k + 1]), plotTop, plotBottom);
      // The height is measured after clamping, so a layer is labelled only if its visible part is
      // taller than the text, and the label sits in the middle of that part.
      if (std::fabs(y2 - y1) <= metrics.height())
        continue;
      const double x = series->HorizAxis->CalcPos(series->X[k]) + 10;
      // The series already holds display values, so they are formatted without conversion.
      const QString text =
          channel ? channel->DisplayValueAsText(series->X[k]) : QString::number(series->X[k]);
      painter.setPen(series->Pen.color());
      painter.drawText(QRectF(x, (y1 + y2) / 2 - metrics.height() / 2, metrics.horizontalAdvance(text) + 2,
                              metrics.height()),
                       Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, text);
    }
  }
  painter.restore();
}

void TTestPages::onAfterDrawGraph(TChart &chart, QPainter &painter)
{
  if (!isPageChart(chart) || !Test)
    return;
  // Called for every page chart, as drawWaterLevel itself decides which one shows the levels.
  drawWaterLevels(chart, painter);
  if (!Cfg.DrawVerticalLineBeforeDrawSeries)
    drawVerticalLines(chart, painter);
  const QRect plot = chart.PlotRect();
  if (Test->Pozioma.Added && Test->Pozioma.Line.Visible()) {
    const double depth = DisplayDepth(Test->Pozioma.Value);
    if (chart.LeftAxis.InRange(depth)) {
      painter.save();
      painter.setPen(LinePen(Test->Pozioma.Line, false));
      const double y = chart.LeftAxis.CalcPos(depth);
      painter.drawLine(QLineF(plot.left(), y, plot.left() + plot.width(), y));
      painter.restore();
    }
  }
  // The ground level and flags appear on the first chart only, while the horizontal line above and
  // the predrilling line below are repeated on each.
  if (isFirstChart(chart)) {
    drawGroundLevel(chart, painter);
    drawFlags(chart, painter);
  }
  if (m_dutch && isLastChart(chart)) {
    painter.save();
    painter.setPen(LinePen(Cfg.AxisLine, false));
    painter.drawLine(QLineF(plot.left(), plot.top(), plot.left(), plot.top() + plot.height()));
    painter.restore();
  }
  DrawPredrillingLine(chart, painter);
  drawLayerMeans(chart, painter);
}

void TTestPages::onBeforeDrawAxes(TChart &chart, QPainter &painter)
{
  const TTransitionZonesGraphSettings &zones = Cfg.TransitionZonesGraphicsSettings;
  if (!isPageChart(chart) || !Test || !zones.DisplayOnGraph)
    return;
  const TChartSeries *zoneSeries = nullptr;
  // Zones are drawn only on a chart with a series tagged 150, and on that series' own vertical
  // axis. If several match, the last one is used.
  for (int s = 0; s < chart.SeriesCount(); ++s)
    if (chart.Series(s)->Tag == 150)
      zoneSeries = chart.Series(s);
  if (!zoneSeries)
    return;
  const TChartAxis &axis = *zoneSeries->VertAxis;
  const QRect plot = chart.PlotRect();
  const double lo = std::min(axis.Minimum, axis.Maximum);
  const double hi = std::max(axis.Minimum, axis.Maximum);
  painter.save();
  painter.setPen(QPen(Qt::black, 1));
  painter.setBrush(ColorToQColor(zones.FillColor));
  const TMergedTransistionZones &merged = Test->TransitionZones.MergedZones;
  for (int z = 0; z < merged.Count(); ++z) {
    const double a = DisplayDepth(merged.Get(z)->Top);
    const double b = DisplayDepth(merged.Get(z)->Bottom);
    // Zones outside the page must be dropped before clamping, which would otherwise turn them into
    // flat rectangles at the plot's edge.
    if (std::max(a, b) < lo || std::min(a, b) > hi)
      continue;
    const double y1 = axis.CalcPos(std::clamp(a, lo, hi));
    const double y2 = axis.CalcPos(std::clamp(b, lo, hi));
    // The two positions are sorted because QRectF expects its top left corner first.
    painter.drawRect(QRectF(QPointF(plot.left(), std::min(y1, y2)),
                            QPointF(plot.left() + plot.width(), std::max(y1, y2))));
  }
  painter.restore();
}

// Receives the label as `text` and changes it only where it must be hidden. The order matters: the
// depth labels on inner borders are settled first, and only horizontal axes reach the comparison
// with the next chart.
void TTestPages::getAxisLabel(TChart &chart, TChartAxis &axis, double value, QString &text)
{
  if (!isPageChart(chart))
    return;
  // The borders between charts carry one set of depth labels.
  if (&axis == &chart.LeftAxis && !isFirstChart(chart))
    text = QStringLiteral(" ");
  else if (&axis == &chart.RightAxis && !isLastChart(chart))
    text = QStringLiteral(" ");
  else if (m_dutch && &axis == &chart.TopAxis && !axis.Inverted &&
           FormatAxisValue(axis.ValueFormat, value) == FormatAxisValue(axis.ValueFormat, axis.Maximum))
    text.clear();
  else if (axis.Horizontal() && crossesNextChartsLabel(chart, axis, value, text))
    text.clear();
}

bool TTestPages::crossesNextChartsLabel(const TChart &chart, const TChartAxis &axis, double value,
                                        const QString &text) const
{
  // Charts stand side by side, so the label at the right end of one axis meets the label at the
  // left end of the next chart's axis ("1.00.0"); the next chart keeps its own.
  const auto at = std::find_if(PageCharts.begin(), PageCharts.end(),
                               [&](const std::unique_ptr<TDEChart> &c) { return c.get() == &chart; });
  // The last chart has no neighbour on its right, and an empty or blank label has nothing to
  // collide with.
  if (at == PageCharts.end() || std::next(at) == PageCharts.end() || text.trimmed().isEmpty())
    return false;
  const TDEChart &current = **at;
  const TDEChart &next = **std::next(at);
  const TChartAxis &neighbour = axis.Side == TChartAxisSide::Top ? next.TopAxis : next.BottomAxis;
  if (!neighbour.Visible || !neighbour.LabelsVisible)
    return false;
  // The neighbour's label at its left end: the tick at its minimum, or its maximum when inverted.
  const double nearEnd = neighbour.Inverted ? neighbour.Maximum : neighbour.Minimum;
  const double span = std::fabs(neighbour.Maximum - neighbour.Minimum);
  const std::vector<double> ticks = neighbour.TickValues();
  // If no tick falls on the neighbour's left end, no number is printed there to collide with. The
  // tolerance grows with the axis span, as computed ticks may miss the end by a rounding error.
  const bool labelled = std::any_of(ticks.begin(), ticks.end(), [&](double tick) {
    return std::fabs(tick - nearEnd) <= 1e-9 * std::max(1.0, span);
  });
  if (!labelled)
    return false;
  const double gapMM = m_dutch ? Cfg.DutchGraphsOffset : Cfg.DistanceBetweenCharts;
  // Converts millimetres to pixels: a right side at 100 mm with a 5 mm gap at 254 dpi gives 1050.
  const double neighbourLeft = std::lround((current.ChartRect.Right + gapMM) * Device.DpiX / 25.4);
  const QFontMetricsF mine(chart.AxisFont(axis));
  const QFontMetricsF theirs(next.AxisFont(neighbour));
  // Labels are centred on their ticks, so each extends half its width towards the other. With the
  // neighbour's axis at 1050 and its label 30 wide, that label starts at 1035. A label 20 wide at
  // 1020 ends at 1030, and a blank of 6 takes it to 1036, so it is dropped.
  const double right = axis.CalcPos(value) + mine.horizontalAdvance(text) / 2;
  const double left =
      neighbourLeft - theirs.horizontalAdvance(FormatAxisValue(neighbour.ValueFormat, nearEnd)) / 2;
  // A blank between the two keeps them apart as two numbers.
  return right + mine.horizontalAdvance(u' ') > left;
}
