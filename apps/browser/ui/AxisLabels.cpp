/*
 * Sets the number format of an axis from its increment and blanks labels that would run into a
 * neighbouring axis. The first works once on the present increment; the second installs a handler
 * that measures each label as the chart asks for it.
 */
#include "AxisLabels.h"

#include "Charts.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>
#include <limits>

void FitLabelDecimals(TChartAxis &axis)
{
  // Looks for the first power of ten that makes the step whole, up to six decimals. A step of 0.25
  // gives 2.5, then 25, so two decimals. A zero or infinite step leaves one.
  const double step = std::fabs(axis.EffectiveIncrement());
  int decimals = 1;
  if (std::isfinite(step) && step > 0)
    while (decimals < 6) {
      const double scaled = step * std::pow(10.0, decimals);
      if (std::fabs(scaled - std::round(scaled)) < 1e-6 * std::max(1.0, scaled))
        break;
      ++decimals;
    }
  axis.ValueFormat = QStringLiteral("# ##0.") + QString(decimals, u'0');
}

namespace
{

bool horizontal(const TChartAxis &axis)
{
  return axis.Side == TChartAxisSide::Top || axis.Side == TChartAxisSide::Bottom;
}

// The pixels a label of the axis may cover: up to half the gap to each custom neighbour on the
// same side, and without bound where nothing stands beside it.
void labelRoom(const TChart &pane, const TChartAxis &axis, double &low, double &high)
{
  const double lo = std::min(axis.StartPx, axis.EndPx), hi = std::max(axis.StartPx, axis.EndPx);
  low = -std::numeric_limits<double>::infinity();
  high = std::numeric_limits<double>::infinity();
  for (int i = 0; i < pane.CustomAxisCount(); ++i) {
    const TChartAxis *other = pane.CustomAxis(i);
    if (other == &axis || other->Side != axis.Side || !other->Visible)
      continue;
    const double olo = std::min(other->StartPx, other->EndPx), ohi = std::max(other->StartPx, other->EndPx);
    // Axes at 0-100 and 110-200 meet at 105, the upper limit of the first and the lower limit of
    // the second. Overlapping axes set no limit.
    if (olo >= hi)
      high = std::min(high, (hi + olo) / 2);
    else if (ohi <= lo)
      low = std::max(low, (ohi + lo) / 2);
  }
}

} // namespace

void KeepLabelsApart(TChart &pane)
{
  // Takes the place of a handler set on the pane before.
  pane.OnGetAxisLabel = [](TChart &chart, TChartAxis &axis, double value, QString &text) {
    // An axis without length in pixels has no usable positions, so its labels are left alone.
    if (!horizontal(axis) || text.isEmpty() || !(axis.EndPx != axis.StartPx))
      return;
    double low = 0, high = 0;
    labelRoom(chart, axis, low, high);
    const double half = QFontMetricsF(chart.AxisFont(axis)).horizontalAdvance(text) / 2;
    const double at = axis.CalcPos(value);
    if (at - half < low || at + half > high)
      text.clear();
  };
}
