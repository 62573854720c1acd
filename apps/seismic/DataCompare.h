#pragma once
// The arithmetic of comparing two records: the velocity that a time shift of the deeper record
// means for the two travel paths, the shift a velocity means, and how the chart's axes and time
// marks move with it. The comparison frame draws what these give.
#include <cmath>

class TSCDataHeader;

// Velocities above this are no measurement but a shift too small to tell from zero.
inline constexpr double CompareMaxShownSpeed = 10000000.0;

struct TAxisRange {
  double Minimum = 0.0;
  double Maximum = 0.0;
  double Size() const { return Maximum - Minimum; }
};

namespace compare
{

// Wave line of the second record less that of the first; NaN without both records.
double WaveLineDifference(const TSCDataHeader *data1, const TSCDataHeader *data2);
// m/s from a shift in seconds; an infinite quotient (no shift) gives 0, NaN without both records.
double SpeedFromShift(const TSCDataHeader *data1, const TSCDataHeader *data2, double shift);
// Seconds from m/s, by the same rule.
double ShiftFromSpeed(const TSCDataHeader *data1, const TSCDataHeader *data2, double speed);
// The velocity edit's text after a redraw: 0 for an infinite velocity or one above the limit.
double ShownSpeed(double speed);

// The shift in the chart's time unit: how far the bottom axis stands from the top one.
inline double AxisShift(const TAxisRange &top, const TAxisRange &bottom)
{
  return bottom.Minimum - top.Minimum;
}
// The bottom axis that carries a shift (in the chart's time unit) against the top one.
TAxisRange ShiftedAxis(const TAxisRange &top, double shift);
// The bottom axis scrolled so that the two time marks stand over each other.
TAxisRange SynchronizedAxis(const TAxisRange &top, const TAxisRange &bottom, double topLine,
                            double bottomLine);
// Where the marks go when first shown: a third into the top axis, two thirds into the bottom one.
void ResetTimeLines(const TAxisRange &top, const TAxisRange &bottom, double &topLine, double &bottomLine);
// One wheel step zooms around the centre; a step toward the user (delta <= 0) widens.
TAxisRange WheelZoom(const TAxisRange &axis, int delta);
// From -m to m, m the larger magnitude of the two ends.
TAxisRange SymmetricRange(double minimum, double maximum);

// Both records wholly in view with the shift kept. x1 and x2 are the first and last time of each
// series (in the chart's unit), shift the bottom axis' lead over the top one.
void FitTimeAxes(double first1, double last1, double first2, double last2, double shift, TAxisRange &top,
                 TAxisRange &bottom);
// The two vertical axes keep their mutual scale and together show both records' whole amplitude:
// left and right come in as the axes stand, lmin..rmax are the series' value ranges.
void FitValueAxes(double lmin, double lmax, double rmin, double rmax, TAxisRange &left, TAxisRange &right);

} // namespace compare
