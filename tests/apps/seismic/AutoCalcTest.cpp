/*
 * Checks the autocalc functions on small records whose results can be worked out by hand. A typed
 * time or velocity becomes a scroll position, which is 0 or negative and counts sampling
 * intervals. That position then shifts the second record against the first for the sums and
 * spectra, and the peak search refines it between two positions. Phase velocity, energies and
 * filter shapes work on a single record, and the tests that use its Spectrum call PelorBessel
 * beforehand.
 */
#include "AutoCalc.h"
#include "Lagrange.h"
#include "SeismicTestRecords.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace
{

QList<double> sine(int count, double cycles, double interval = 0.0001)
{
  QList<double> s;
  for (int i = 0; i < count; ++i)
    s.append(std::sin(2.0 * std::numbers::pi * cycles * i / count) + 0.1 * (i % 3));
  (void)interval;
  return s;
}

// The pointers stay valid when more records are added, because the owning vector moves its
// unique_ptrs and not the records. The depths differ by 1 m, so a velocity here is 1 divided by
// the time offset.
struct Pair : TestRecords {
  TestRecord *upper = add(2.0, sine(64, 3), 0.0001);
  TestRecord *lower = add(3.0, sine(80, 5), 0.0001);
};

TEST(AutoCalc, TypedValuesBecomeScrollPositions)
{
  Pair p;
  const double dt = 0.0001;
  EXPECT_EQ(autocalc::PositionFromTimeOffset(0.001, dt), -10);
  EXPECT_NEAR(autocalc::TimeOffset(-10, dt), 0.001, 1e-15);
  EXPECT_NEAR(autocalc::Speed(p.upper, p.lower, -10), 1.0 / 0.001, 1e-9);
  EXPECT_TRUE(std::isnan(autocalc::Speed(p.upper, p.lower, 0)));

  // Positions run from MinPosition to 0. A negative time would need a positive position and is
  // held at 0, while 0.5 s would need -5000 and is held at the other end.
  EXPECT_EQ(autocalc::PositionFromTimeOffset(-0.001, dt), 0);
  EXPECT_EQ(autocalc::PositionFromTimeOffset(0.5, dt), autocalc::MinPosition);
  EXPECT_EQ(autocalc::PositionFromTimeOffset(std::nan(""), dt), std::nullopt);
  // Ties go to the even neighbour.
  EXPECT_EQ(autocalc::PositionFromTimeOffset(0.00025, dt), -2);

  // 1 m at 1000 m/s takes 0.001 s, which is ten intervals. A negative velocity gives a negative
  // time and so ends at 0.
  EXPECT_EQ(autocalc::PositionFromSpeed(p.upper, p.lower, 1000.0), -10);
  EXPECT_EQ(autocalc::PositionFromSpeed(p.upper, p.lower, -1000.0), 0);
  EXPECT_EQ(autocalc::PositionFromSpeed(p.upper, nullptr, 1000.0), std::nullopt);
}

TEST(AutoCalc, AddSubPairsTheShiftedSamples)
{
  TestRecords r;
  TestRecord *a = r.add(1.0, {1.0, 2.0, 3.0, 4.0}, 0.001);
  TestRecord *b = r.add(2.0, {10.0, 20.0, 30.0}, 0.001);
  QList<QPointF> add, sub;
  // Position -1 pairs a[i] with b[i + 1], so two pairs remain: 1 + 20 and 2 + 30, with the
  // differences -19 and -28.
  autocalc::AddSubSeries(*a, *b, -1, add, sub);
  ASSERT_EQ(add.size(), 2);
  EXPECT_EQ(add[0], QPointF(0.0, 21.0));
  EXPECT_EQ(add[1], QPointF(1.0, 32.0));
  EXPECT_EQ(sub[1], QPointF(1.0, -28.0));
  EXPECT_EQ(autocalc::ShiftedSeries(*b, -1), (QList<QPointF>{{0.0, 20.0}, {1.0, 30.0}}));
  // A shift by the whole length of b leaves no pair. The lists still hold the earlier points, so
  // this also shows that they are cleared.
  autocalc::AddSubSeries(*a, *b, -3, add, sub);
  EXPECT_TRUE(add.isEmpty());
}

TEST(AutoCalc, BandSums)
{
  const QList<QPointF> points{{0.0, 1.0}, {1.0, 2.0}, {2.0, 4.0}, {3.0, 8.0}};
  struct Case {
    double from, to, sum;
  };
  const Case cases[] = {
      {1.0, 2.0, 6.0},  {2.0, 1.0, 6.0}, // either end may be the lower
      {0.5, 1.5, 2.0},                   // between points
      {2.5, 99.0, 8.0},                  // past the last point: to the end
      {3.5, 9.0, 0.0},                   // wholly past it
      {1.2, 1.8, 0.0},                   // no point within
  };
  for (const Case &c : cases)
    EXPECT_EQ(autocalc::BandSum(points, c.from, c.to), c.sum) << c.from << " " << c.to;
}

TEST(AutoCalc, SpectraNeedEightCommonSamples)
{
  TestRecords r;
  TestRecord *a = r.add(1.0, sine(8, 1), 0.001);
  TestRecord *b = r.add(2.0, sine(8, 1), 0.001);
  QList<QPointF> add, sub;
  autocalc::SumDifferenceSpectra(*a, *b, 0, add, sub); // last common index 7: order 2
  EXPECT_TRUE(add.isEmpty());
  EXPECT_TRUE(sub.isEmpty());

  // With nine samples the last common index is 8, the third power of 2, which is just enough for a
  // transform of 8 points.
  TestRecord *c = r.add(3.0, sine(9, 1), 0.001);
  TestRecord *d = r.add(4.0, sine(9, 1), 0.001);
  autocalc::SumDifferenceSpectra(*c, *d, 0, add, sub); // 8: order 3, bins 1 .. 3
  ASSERT_EQ(add.size(), 3);
  EXPECT_NEAR(add[0].x(), 1.0 / (8 * 0.001) / 1000.0, 1e-12);
  // Identical records: the difference has no energy.
  for (const QPointF &pt : sub)
    EXPECT_NEAR(pt.y(), 0.0, 1e-12);
}

TEST(AutoCalc, PeakSearchCarriesTheVertexOverToTheScrollPositions)
{
  Pair p;
  TPolyCalc calc;
  calc.PrepareLagrange(3);
  // y = -(t - 0.5)^2 + 1 has its vertex at t = 0.5.
  auto y = [](double t) { return -(t - 0.5) * (t - 0.5) + 1.0; };
  // The three values belong to the start position and the next two in the direction of the step.
  // With step -1 these are -10, -11 and -12, so a vertex half a step on lies at -10.5, or 1.05 ms.
  // With step 1 it lies at -9.5.
  const autocalc::TPeak left =
      autocalc::PeakSearch(calc, y(0), y(1), y(2), -10, -1, 0.0001, p.upper, p.lower);
  EXPECT_NEAR(left.Time, 10.5 * 0.0001, 1e-15);
  EXPECT_NEAR(left.Value, 1.0, 1e-12);
  EXPECT_NEAR(left.Speed, 1.0 / left.Time, 1e-6);
  const autocalc::TPeak right =
      autocalc::PeakSearch(calc, y(0), y(1), y(2), -10, 1, 0.0001, p.upper, p.lower);
  EXPECT_NEAR(right.Time, 9.5 * 0.0001, 1e-15);

  const QStringList lines = autocalc::PeakMessage({0.00105, 952.380952380952, 1.0}).split('\n');
  ASSERT_EQ(lines.size(), 5);
  EXPECT_EQ(lines[0], QStringLiteral("Time = 1.05[ ms]"));
  EXPECT_EQ(lines[1], QStringLiteral("Velocity = 952.380952380952 [m/s]"));
  EXPECT_EQ(lines[2], QStringLiteral("Value = 1"));
  EXPECT_EQ(lines[3], QString());
  EXPECT_EQ(lines[4], QStringLiteral("Nielinowość obliczeń prędkości może powodować problemy"));
}

TEST(AutoCalc, VelocityByPhaseTakesTheArrivalFromThePhase)
{
  TestRecords r;
  TestRecord *a = r.add(10.0, sine(16, 1), 0.001);
  a->PelorBessel(0.0, 1000000.0);
  QList<QPointF> v, t, amp;
  autocalc::VelocityByPhase(*a, v, t, amp);
  // Bin 0 has no period and gives no point, so point k belongs to bin k + 1.
  ASSERT_EQ(v.size(), a->Spectrum.size() - 1);
  for (qsizetype k = 0; k < v.size(); ++k) {
    const double f = double(k + 1) * a->FreqMin();
    const double d = t[k].y() / 1000.0;
    EXPECT_NEAR(v[k].x(), f / 1000.0, 1e-12);
    EXPECT_NEAR(v[k].y(), 10.0 / d, 1e-9);
    // The arrival lies where the bin's wave is rising through the positive half.
    const TSCSpectrumElement &e = a->Spectrum[k + 1];
    EXPECT_GE(std::sin(std::atan2(e.b, e.a) + 2 * std::numbers::pi * f * d), -1e-12);
  }
  // Called again the curves are the same, not doubled.
  autocalc::VelocityByPhase(*a, v, t, amp);
  EXPECT_EQ(v.size(), a->Spectrum.size() - 1);
}

TEST(AutoCalc, VelocityByPhaseGivesTheArrivalOfEachPhase)
{
  // Bins of known phase, worked by hand: the arrival is 1/f plus the phase's share of a period,
  // half a period later where the wave is falling there.
  TestRecords r;
  TestRecord *a = r.add(10.0, sine(16, 1), 0.001);
  a->PelorBessel(0.0, 1000000.0);
  // The bin spacing stays the same when Spectrum is replaced below, and it turns periods into
  // seconds. Zero would make the expected arrivals a division by zero.
  const double f0 = a->FreqMin();
  ASSERT_GT(f0, 0.0);
  struct Case {
    double a, b;    // the bin: phase atan2(b, a)
    double periods; // the arrival in periods of the bin's frequency
  };
  // The phase's share is its angle over 360: -135 degrees is -0.375, so the arrival is 1 - 0.375 =
  // 0.625 periods.
  const Case cases[] = {
      {1.0, 1.0, 1.125},   // +45 degrees, rising there
      {1.0, -1.0, 1.375},  // -45 degrees: 0.875 falls, half a period on
      {-1.0, 1.0, 1.875},  // 135 degrees: 1.375 falls, half a period on
      {-2.0, -2.0, 0.625}, // -135 degrees, rising there
  };
  // A filler for the skipped bin 0, so that cases[i] becomes bin i + 1.
  a->Spectrum = {{0.0, 0.0}};
  for (const Case &c : cases)
    a->Spectrum.append({c.a, c.b});
  QList<QPointF> v, t, amp;
  autocalc::VelocityByPhase(*a, v, t, amp);
  ASSERT_EQ(t.size(), qsizetype(std::size(cases)));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const double f = double(i + 1) * f0;
    const double arrival = cases[i].periods / f;
    EXPECT_NEAR(t[qsizetype(i)].y(), arrival * 1000.0, 1e-9 * arrival * 1000.0) << "bin " << i + 1;
    EXPECT_NEAR(v[qsizetype(i)].y(), 10.0 / arrival, 1e-9 * 10.0 / arrival) << "bin " << i + 1;
    EXPECT_NEAR(amp[qsizetype(i)].y(), std::hypot(cases[i].a, cases[i].b), 1e-12) << "bin " << i + 1;
  }
}

TEST(AutoCalc, EnergiesOfNeighboursAndWindows)
{
  TestRecords r;
  TestRecord *a = r.add(1.0, {0.0, 1.0, -1.0, 2.0}, 0.001);
  // A value is the absolute difference of two neighbours, placed midway between them: from 1 to -1
  // gives 2 at 1.5.
  EXPECT_EQ(autocalc::NeighbourPower(*a), (QList<QPointF>{{0.5, 1.0}, {1.5, 2.0}, {2.5, 3.0}}));
  // Windows below 2 count as 2: one point per start, at the window's middle.
  const QList<QPointF> e = autocalc::WindowedEnergy(*a, 0);
  ASSERT_EQ(e.size(), 3);
  EXPECT_NEAR(e[0].x(), 1.0, 1e-12);
  // A constant window's energy is its mean squared (bin 0 holds twice the mean).
  TestRecord *flat = r.add(2.0, {3.0, 3.0, 3.0, 3.0}, 0.001);
  const QList<QPointF> ef = autocalc::WindowedEnergy(*flat, 4);
  ASSERT_EQ(ef.size(), 1);
  EXPECT_NEAR(ef[0].y(), 6.0, 1e-12);
}

TEST(AutoCalc, PartTransformReadsZerosPastTheEnd)
{
  TestRecords r;
  // A single 1 in the last sample shows which windows reach the end, as the others hold nothing
  // but zeros.
  QList<double> s(40, 0.0);
  s[39] = 1.0;
  TestRecord *a = r.add(1.0, s, 0.001);
  int calls = 0;
  autocalc::PartTransform(*a, [&](int position, int count) {
    ++calls;
    EXPECT_EQ(count, 40);
    EXPECT_EQ(position, calls);
  });
  ASSERT_EQ(a->Filtered.size(), 40);
  EXPECT_EQ(calls, 33); // starts 0 .. 32
  // A window takes 32 samples: start 0 covers samples 0 to 31 and misses the 1, start 8 covers 8
  // to 39 and just includes it.
  EXPECT_EQ(a->Filtered[0], 0.0);
  EXPECT_GT(a->Filtered[8], 0.0);  // its window reaches sample 39
  EXPECT_GT(a->Filtered[32], 0.0); // a short window, padded
  // The transforms stop at start 32, and the rest of the result repeats that last value.
  for (int i = 33; i < 40; ++i)
    EXPECT_EQ(a->Filtered[i], a->Filtered[32]);
  // The raw samples are left alone.
  EXPECT_EQ(a->Data, s);
}

TEST(AutoCalc, ShapeWeights)
{
  EXPECT_EQ(autocalc::FilterShapeNames().size(), autocalc::fsPowerExp + 1);
  EXPECT_DOUBLE_EQ(autocalc::ShapeWeight(autocalc::fsLinear, 0.0), 1.5);
  EXPECT_DOUBLE_EQ(autocalc::ShapeWeight(autocalc::fsLinear, 1.0), 0.5);
  EXPECT_DOUBLE_EQ(autocalc::ShapeWeight(autocalc::fsArcCot, 0.5), std::numbers::pi / 2);
  // x = 0 enters the inverse hyperbolic cotangent as 1.25, since that function is defined only
  // beyond 1: half the logarithm of (1.25 + 1) / (1.25 - 1).
  EXPECT_DOUBLE_EQ(autocalc::ShapeWeight(autocalc::fsArCoth, 0.0), 0.5 * std::log(2.25 / 0.25));
  EXPECT_DOUBLE_EQ(autocalc::ShapeWeight(autocalc::fsPowerExp, 1.5), 2.0 * std::exp(-2.0));
}

TEST(AutoCalc, WeightingOnARestoredSpectrumGivesTheSameResultTwice)
{
  TestRecords r;
  TestRecord *a = r.add(1.0, sine(64, 6), 0.001);
  a->Filters().Add(true, 50.0, 150.0, {});
  a->PelorBessel(0.0, 1000000.0);
  const QList<TSCSpectrumElement> kept = a->Spectrum;

  // The constant shape must leave the filtered band as it is, so the result equals what
  // Reinterprete gives for the same 50 to 150.
  a->Filters().Run(nullptr);
  autocalc::ApplyFilterShape(*a, autocalc::fsConstant);
  QList<double> plain;
  a->Reinterprete(plain, false, 50.0, 150.0);
  EXPECT_EQ(a->Filtered, plain);

  QList<double> first;
  for (int round = 0; round < 2; ++round) {
    // Both rounds start from the kept spectrum, so weights applied in the first cannot be applied
    // again on top in the second.
    a->Spectrum = kept;
    a->Filters().Run(nullptr);
    autocalc::ApplyFilterShape(*a, autocalc::fsLinear);
    if (round == 0)
      first = a->Filtered;
    else
      EXPECT_EQ(a->Filtered, first);
  }
  // Without this a linear shape that changes nothing would pass the loop as well.
  EXPECT_NE(first, plain);
}

TEST(AutoCalc, ARecordWithoutFiltersKeepsItsSamples)
{
  TestRecords r;
  TestRecord *a = r.add(1.0, sine(16, 2), 0.001);
  a->PelorBessel(0.0, 1000000.0);
  const QList<TSCSpectrumElement> kept = a->Spectrum;
  const QList<double> before = a->Filtered;
  autocalc::ApplyFilterShape(*a, autocalc::fsArcCot);
  EXPECT_EQ(a->Filtered, before);
  EXPECT_EQ(a->Spectrum.size(), kept.size());
}

} // namespace
