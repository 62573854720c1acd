/*
 * Checks the arithmetic behind comparing two records: the conversion between a time shift and a
 * velocity, and the ranges of the time and value axes. The axis functions work on plain numbers
 * and ranges, so no chart is needed. What ties them together is the shift, the bottom axis minimum
 * less the top one, which fitting and synchronizing must both keep to.
 */
#include "DataCompare.h"
#include "SeismicTestRecords.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

struct PPair : TestRecords {
  TestRecord *upper = add(2.0);
  TestRecord *lower = add(3.0);
  PPair()
  {
    // Set after the add() calls, which put both offsets back to 0.
    upper->SetOffsets(0.5, 0.0);
    lower->SetOffsets(0.5, 0.0);
  }
};

TEST(DataCompare, ShiftAndVelocityOfTwoPRecordsWithAnOffset)
{
  PPair p;
  const double speed = compare::SpeedFromShift(p.upper, p.lower, 0.005);
  // The path is the slant from the offset point, not the depth: sqrt(3^2 + 0.5^2) - sqrt(2^2 +
  // 0.5^2) = 0.9798 m, and over 0.005 s that is about 196 m/s.
  EXPECT_NEAR(speed, (std::sqrt(9.25) - std::sqrt(4.25)) / 0.005, 1e-9);
  EXPECT_EQ(QString::number(speed, 'f', 1), QStringLiteral("196.0"));
  EXPECT_NEAR(compare::ShiftFromSpeed(p.upper, p.lower, speed), 0.005, 1e-15);

  // No shift means no measurement, shown as 0 rather than infinity; likewise the other way.
  EXPECT_EQ(compare::SpeedFromShift(p.upper, p.lower, 0.0), 0.0);
  EXPECT_EQ(compare::ShiftFromSpeed(p.upper, p.lower, 0.0), 0.0);
  // A text that is no number leaves the other value empty, so nothing can be registered.
  EXPECT_TRUE(std::isnan(compare::SpeedFromShift(p.upper, p.lower, std::nan(""))));
  EXPECT_TRUE(std::isnan(compare::ShiftFromSpeed(p.upper, p.lower, std::nan(""))));
}

TEST(DataCompare, OneRecordGivesNoVelocity)
{
  PPair p;
  EXPECT_TRUE(std::isnan(compare::SpeedFromShift(p.upper, nullptr, 0.005)));
  EXPECT_TRUE(std::isnan(compare::ShiftFromSpeed(nullptr, p.lower, 200.0)));
}

TEST(DataCompare, ShownVelocityHidesImpossibleValues)
{
  EXPECT_EQ(compare::ShownSpeed(196.0), 196.0);
  EXPECT_EQ(compare::ShownSpeed(CompareMaxShownSpeed), CompareMaxShownSpeed);
  EXPECT_EQ(compare::ShownSpeed(CompareMaxShownSpeed * 1.01), 0.0);
  EXPECT_EQ(compare::ShownSpeed(std::numeric_limits<double>::infinity()), 0.0);
  // NaN passes through and does not become 0, so a missing value stays distinct from an impossible
  // one.
  EXPECT_TRUE(std::isnan(compare::ShownSpeed(std::nan(""))));
}

TEST(DataCompare, TimeLinesResetAndSynchronize)
{
  const TAxisRange top{0.0, 30.0};
  const TAxisRange bottom{3.0, 33.0};
  double topLine = 0.0, bottomLine = 0.0;
  compare::ResetTimeLines(top, bottom, topLine, bottomLine);
  // The top line goes to a third of its axis and the bottom line to two thirds: 3 + 20 = 23.
  EXPECT_DOUBLE_EQ(topLine, 10.0);
  EXPECT_DOUBLE_EQ(bottomLine, 23.0);

  // Marks at 4 ms and 7 ms: the shift becomes their distance and the bottom axis keeps its width.
  const TAxisRange synced = compare::SynchronizedAxis(top, {10.0, 40.0}, 4.0, 7.0);
  EXPECT_DOUBLE_EQ(compare::AxisShift(top, synced), 3.0);
  EXPECT_DOUBLE_EQ(synced.Size(), 30.0);
}

TEST(DataCompare, TypedShiftMovesTheBottomAxis)
{
  const TAxisRange shifted = compare::ShiftedAxis({-2.0, 18.0}, 5.0);
  EXPECT_DOUBLE_EQ(shifted.Minimum, 3.0);
  EXPECT_DOUBLE_EQ(shifted.Maximum, 23.0);
}

TEST(DataCompare, WheelZoomsAroundTheCentre)
{
  // One wheel notch is 120. Turning back multiplies the width by 1.05 and turning forward divides
  // by it, so one of each restores the range.
  const TAxisRange wider = compare::WheelZoom({-1.0, 3.0}, -120);
  EXPECT_DOUBLE_EQ((wider.Minimum + wider.Maximum) / 2.0, 1.0);
  EXPECT_DOUBLE_EQ(wider.Size(), 4.0 * 1.05);
  const TAxisRange narrower = compare::WheelZoom({-1.0, 3.0}, 120);
  EXPECT_DOUBLE_EQ(narrower.Size(), 4.0 / 1.05);
}

TEST(DataCompare, FitKeepsTheShiftAndShowsBothRecords)
{
  struct Case {
    double shift;
    TAxisRange top, bottom;
  };
  // Records of 0 .. 10 and 0 .. 12 ms.
  const Case cases[] = {
      {2.0, {-2.0, 10.0}, {0.0, 12.0}},
      {-2.0, {0.0, 14.0}, {-2.0, 12.0}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.shift);
    TAxisRange top, bottom;
    // The top axis must cover its own record and the bottom one moved back by the shift. For a
    // shift of 2 that is 0 .. 10 and -2 .. 10, hence -2 .. 10, and the bottom axis is the same
    // range plus 2.
    compare::FitTimeAxes(0.0, 10.0, 0.0, 12.0, c.shift, top, bottom);
    EXPECT_DOUBLE_EQ(top.Minimum, c.top.Minimum);
    EXPECT_DOUBLE_EQ(top.Maximum, c.top.Maximum);
    EXPECT_DOUBLE_EQ(bottom.Minimum, c.bottom.Minimum);
    EXPECT_DOUBLE_EQ(bottom.Maximum, c.bottom.Maximum);
    EXPECT_DOUBLE_EQ(compare::AxisShift(top, bottom), c.shift);
  }
}

TEST(DataCompare, FitOfTheValueAxesKeepsTheirScale)
{
  // Right values are twice the left ones on the axes as they stand.
  TAxisRange left{-1.0, 1.0};
  TAxisRange right{-2.0, 2.0};
  // In left units the right data of -2 .. 8 are -1 .. 4. Together with -3 .. 1 this gives -3 .. 4
  // on the left, and doubled -6 .. 8 on the right.
  compare::FitValueAxes(-3.0, 1.0, -2.0, 8.0, left, right);
  EXPECT_DOUBLE_EQ(left.Minimum, -3.0);
  EXPECT_DOUBLE_EQ(right.Minimum, -6.0);
  EXPECT_DOUBLE_EQ(left.Maximum, 4.0);
  EXPECT_DOUBLE_EQ(right.Maximum, 8.0);
  EXPECT_DOUBLE_EQ(right.Size() / left.Size(), 2.0);
}

TEST(DataCompare, SymmetricRangeAroundZero)
{
  const TAxisRange r = compare::SymmetricRange(-0.5, 2.0);
  EXPECT_DOUBLE_EQ(r.Minimum, -2.0);
  EXPECT_DOUBLE_EQ(r.Maximum, 2.0);
}

} // namespace
