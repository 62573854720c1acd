/*
 * Lays out the rows of a multichart from the analyses' depths, speeds and record lengths.
 * ComputeMultiChartLayout first gets the rows and their time offsets, then derives the trace
 * height from the depth gaps, and last both axis ranges from these. With no row to draw it returns
 * the default layout.
 */
#include "MultiChartLayout.h"

#include "SCAnalyses.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{

// Gives ViewCount when no row has a depth, which leaves the callers' loops empty.
int firstRowWithDepth(const TSCAnalyses &analyses)
{
  for (int i = 0; i < analyses.ViewCount(); ++i)
    if (!std::isnan(analyses.AnalysesView[i].Depth))
      return i;
  return analyses.ViewCount();
}

// With time offsets the chart starts at the first row of type scavAnalysis or scavValue, or at the
// first row with a depth if there is none.
int firstRow(const TSCAnalyses &analyses, bool timeOffset)
{
  const int start = firstRowWithDepth(analyses);
  if (!timeOffset)
    return start;
  for (int i = start; i < analyses.ViewCount(); ++i) {
    const TSCAnalysisView type = analyses.GetViewType(i);
    if (type == scavAnalysis || type == scavValue)
      return i;
  }
  return start;
}

} // namespace

QList<TMultiChartOffset> ComputeTimeOffsets(const TSCAnalyses &analyses, bool timeOffset)
{
  QList<TMultiChartOffset> result;
  for (int row = firstRow(analyses, timeOffset); row < analyses.ViewCount(); ++row) {
    TMultiChartOffset entry;
    entry.Index = row;
    entry.Depth = analyses.AnalysesView[row].Depth;
    if (!result.isEmpty()) {
      const TMultiChartOffset &above = result.back();
      // The travel time from the row above, at that row's speed; a zero speed gives no finite step
      // and so NaN.
      const double step = (entry.Depth - above.Depth) / analyses.GetSpeed(above.Index);
      entry.TimeOffset = std::isfinite(step) ? step + above.TimeOffset : std::nan("");
    }
    // Each offset builds on the one above, so after a NaN no later row could have one.
    if (timeOffset && std::isnan(entry.TimeOffset))
      break;
    entry.TimeLength = analyses.GetTimeLength(row);
    result.append(entry);
  }
  if (!result.isEmpty()) {
    const double last = result.back().TimeOffset;
    // Turns the running times round: 0, 0.01, 0.03 become 0.03, 0.02, 0, so the last row stands
    // unshifted.
    for (TMultiChartOffset &entry : result)
      entry.TimeOffset = last - entry.TimeOffset;
  }
  return result;
}

double ComputeVertSizeDepth(const QList<TMultiChartOffset> &offsets)
{
  if (offsets.size() < 2)
    return 0.4;
  double smallest = std::numeric_limits<double>::infinity();
  for (qsizetype k = 1; k < offsets.size(); ++k)
    smallest = std::min(smallest, offsets[k].Depth - offsets[k - 1].Depth);
  // Two neighbours at full height take at most 0.8 of the smallest gap, so they do not touch.
  return 0.4 * smallest;
}

double RowVertSize(const TSCAnalyses &analyses, int index)
{
  double minimum = 0.0;
  double maximum = 0.0;
  analyses.GetMinMax(index, minimum, maximum);
  return std::max(std::fabs(minimum), std::fabs(maximum));
}

TMultiChartLayout ComputeMultiChartLayout(const TSCAnalyses &analyses, bool timeOffset, double coefT,
                                          double coefD)
{
  TMultiChartLayout layout;
  layout.TimeOffsets = ComputeTimeOffsets(analyses, timeOffset);
  if (layout.TimeOffsets.isEmpty())
    return layout;
  double longest = 0.0;
  for (TMultiChartOffset &entry : layout.TimeOffsets) {
    const double end = timeOffset ? entry.TimeOffset + entry.TimeLength : entry.TimeLength;
    longest = std::max(longest, end);
    entry.VertSize = RowVertSize(analyses, entry.Index);
  }
  layout.TimeMaximum = coefT * longest;
  layout.VertSizeDepth = ComputeVertSizeDepth(layout.TimeOffsets);
  layout.DepthMinimum = coefD * (layout.TimeOffsets.front().Depth - 1.25 * layout.VertSizeDepth);
  layout.DepthMaximum = coefD * (layout.TimeOffsets.back().Depth + 1.25 * layout.VertSizeDepth);
  return layout;
}

double TraceYCoef(double coefD, double vertSizeDepth, double vertSize)
{
  if (vertSize == 0.0 || !std::isfinite(vertSize))
    return 0.0;
  return coefD * vertSizeDepth / vertSize;
}
