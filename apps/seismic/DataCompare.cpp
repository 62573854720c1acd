/*
 * Turns the time offset between two records into a velocity and back, and works out the axis
 * ranges that show such an offset. The functions keep no state: ranges, marks and shift come in as
 * arguments, and results go back by value or through references. Both conversions rest on
 * WaveLineDifference, whose NaN for an absent record runs through the division to the caller.
 */
#include "DataCompare.h"

#include "SCData.h"

#include <algorithm>
#include <cmath>

namespace compare
{

namespace
{

// Only the infinities become 0; NaN passes through, so a missing record stays distinguishable from
// no shift.
double finiteOrZero(double value)
{
  return std::isinf(value) ? 0.0 : value;
}

} // namespace

double WaveLineDifference(const TSCDataHeader *data1, const TSCDataHeader *data2)
{
  if (!data1 || !data2)
    return std::nan("");
  return data2->WaveLine() - data1->WaveLine();
}

double SpeedFromShift(const TSCDataHeader *data1, const TSCDataHeader *data2, double shift)
{
  return finiteOrZero(WaveLineDifference(data1, data2) / shift);
}

double ShiftFromSpeed(const TSCDataHeader *data1, const TSCDataHeader *data2, double speed)
{
  return finiteOrZero(WaveLineDifference(data1, data2) / speed);
}

double ShownSpeed(double speed)
{
  if (std::isinf(speed) || speed > CompareMaxShownSpeed)
    return 0.0;
  return speed;
}

TAxisRange ShiftedAxis(const TAxisRange &top, double shift)
{
  return {top.Minimum + shift, top.Maximum + shift};
}

TAxisRange SynchronizedAxis(const TAxisRange &top, const TAxisRange &bottom, double topLine,
                            double bottomLine)
{
  // With top 0..10, bottom 1..7 and marks at 3 and 5, the result is 2..8: each mark then lies 3
  // past its axis' start.
  const double minimum = top.Minimum + (bottomLine - topLine);
  return {minimum, minimum + bottom.Size()};
}

void ResetTimeLines(const TAxisRange &top, const TAxisRange &bottom, double &topLine, double &bottomLine)
{
  topLine = top.Minimum + top.Size() / 3.0;
  bottomLine = bottom.Minimum + bottom.Size() * 2.0 / 3.0;
}

TAxisRange WheelZoom(const TAxisRange &axis, int delta)
{
  const double centre = (axis.Minimum + axis.Maximum) / 2.0;
  double half = axis.Size() / 2.0;
  half = delta <= 0 ? half * 1.05 : half / 1.05;
  return {centre - half, centre + half};
}

TAxisRange SymmetricRange(double minimum, double maximum)
{
  const double m = std::max(std::fabs(minimum), std::fabs(maximum));
  return {-m, m};
}

void FitTimeAxes(double first1, double last1, double first2, double last2, double shift, TAxisRange &top,
                 TAxisRange &bottom)
{
  // For two records spanning 0..10 and a shift of 2, bottom becomes 0..12 and top -2..10: equal
  // widths, starts 2 apart.
  const double bottomMax = std::max(last1 + shift, last2);
  const double topMax = std::max(last2 - shift, last1);
  if (shift > 0) {
    bottom = {first2, bottomMax};
    top = {first1 - shift, topMax};
  } else {
    bottom = {first2 + shift, bottomMax};
    top = {first1, topMax};
  }
}

void FitValueAxes(double lmin, double lmax, double rmin, double rmax, TAxisRange &left, TAxisRange &right)
{
  // a, d map a left value onto the right axis; b, e map back.
  const double a = left.Size() != 0.0 ? right.Size() / left.Size() : 0.0;
  // Chosen so that the two axis maxima map onto each other.
  const double d = right.Maximum - a * left.Maximum;
  const double b = right.Size() != 0.0 ? left.Size() / right.Size() : 0.0;
  const double e = left.Maximum - b * right.Maximum;
  TAxisRange l;
  TAxisRange r;
  if (a * lmin + d > rmin) {
    l.Minimum = b * rmin + e;
    r.Minimum = rmin;
  } else {
    l.Minimum = lmin;
    r.Minimum = a * lmin + d;
  }
  if (a * lmax + d > rmax) {
    l.Maximum = lmax;
    r.Maximum = a * lmax + d;
  } else {
    l.Maximum = b * rmax + e;
    r.Maximum = rmax;
  }
  left = l;
  right = r;
}

} // namespace compare
