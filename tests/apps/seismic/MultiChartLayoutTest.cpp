/*
 * Checks where the traces of a depth profile are drawn: their start times, their height and the
 * span of both axes. Records are added to a Profile, load() hands them to the analyses, and
 * velocities are then set by row before the layout is computed. The boolean argument decides
 * whether those velocities shift and limit the rows.
 */
#include "MultiChartLayout.h"
#include "SCAnalyses.h"
#include "SeismicTestRecords.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

QList<double> samples(int count, double amplitude = 1.0)
{
  QList<double> s;
  for (int i = 0; i < count; ++i)
    s.append(i % 2 ? -amplitude : amplitude);
  return s;
}

// The analyses receive raw pointers, so records is declared first and destroyed last. Add records
// before load() and set velocities after it, because the rows come from the loaded list.
struct Profile {
  TestRecords records;
  TSCAnalyses analyses;
  void load() { analyses.ReloadData(records.list()); }
};

TEST(MultiChartLayout, TypedVelocityShiftsTheUpperRowByItsTravelTime)
{
  Profile p;
  p.records.add(1.0, samples(11)); // 10 ms at 1 ms
  p.records.add(2.0, samples(21)); // 20 ms
  p.load();
  ASSERT_EQ(p.analyses.ViewCount(), 2);
  // A row's velocity holds for the stretch down to the next row: 1 m at 200 m/s takes 5 ms. The
  // deepest drawn row is the reference at 0.
  p.analyses.ViewSet(0, 200.0);

  const TMultiChartLayout layout = ComputeMultiChartLayout(p.analyses, true, 1000.0, 1.0);
  ASSERT_EQ(layout.TimeOffsets.size(), 2);
  EXPECT_NEAR(layout.TimeOffsets[0].TimeOffset * 1000.0, 5.0, 1e-12);
  EXPECT_EQ(layout.TimeOffsets[1].TimeOffset, 0.0);
  EXPECT_NEAR(layout.TimeMaximum, std::max(5.0 + 10.0, 20.0), 1e-9);

  // Unticked, the traces start at 0 and the axis ends at the longest record.
  const TMultiChartLayout plain = ComputeMultiChartLayout(p.analyses, false, 1000.0, 1.0);
  EXPECT_NEAR(plain.TimeMaximum, 20.0, 1e-9);
}

TEST(MultiChartLayout, TraceHeightAndDepthAxisFollowTheClosestRows)
{
  struct Case {
    QList<double> depths;
    double vertSizeDepth, minimum, maximum;
  };
  const Case cases[] = {
      {{1.0, 2.0, 2.5}, 0.2, 0.75, 2.75},
      {{4.0}, 0.4, 3.5, 4.5},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.depths.size());
    Profile p;
    for (double d : c.depths)
      p.records.add(d, samples(4));
    p.load();
    const TMultiChartLayout layout = ComputeMultiChartLayout(p.analyses, false, 1000.0, 1.0);
    // The height is 0.4 of the smallest depth gap, and the axis reaches half that gap beyond the
    // outer rows. A gap of 0.5 gives 0.2 and 0.75 .. 2.75; a single row counts as a gap of 1.
    EXPECT_NEAR(layout.VertSizeDepth, c.vertSizeDepth, 1e-12);
    EXPECT_NEAR(layout.DepthMinimum, c.minimum, 1e-12);
    EXPECT_NEAR(layout.DepthMaximum, c.maximum, 1e-12);
  }
}

TEST(MultiChartLayout, TickedRowsEndAboveTheFirstMissingVelocity)
{
  Profile p;
  for (double d : {1.0, 2.0, 3.0, 4.0, 5.0, 6.0})
    p.records.add(d, samples(4));
  p.load();

  // No velocity anywhere: the first row alone, at 0.
  QList<TMultiChartOffset> offsets = ComputeTimeOffsets(p.analyses, true);
  ASSERT_EQ(offsets.size(), 1);
  EXPECT_EQ(offsets[0].Index, 0);
  EXPECT_EQ(offsets[0].TimeOffset, 0.0);

  for (int row = 0; row < 3; ++row)
    p.analyses.ViewSet(row, 100.0);
  offsets = ComputeTimeOffsets(p.analyses, true);
  // Three velocities join four rows, since the row below the last velocity is drawn too.
  ASSERT_EQ(offsets.size(), 4);
  EXPECT_EQ(offsets.back().Index, 3);
  // Three metres at 100 m/s above the deepest drawn row.
  EXPECT_NEAR(offsets[0].TimeOffset, 0.03, 1e-12);

  // A velocity of 0 is no velocity either.
  p.analyses.ViewSet(1, 0.0);
  EXPECT_EQ(ComputeTimeOffsets(p.analyses, true).size(), 2);

  // Unticked, every row is drawn.
  EXPECT_EQ(ComputeTimeOffsets(p.analyses, false).size(), 6);
}

TEST(MultiChartLayout, TickedStartsAtTheFirstRowWithAVelocity)
{
  Profile p;
  for (double d : {1.0, 2.0, 3.0})
    p.records.add(d, samples(4));
  p.load();
  p.analyses.ViewSet(1, 100.0);
  const QList<TMultiChartOffset> offsets = ComputeTimeOffsets(p.analyses, true);
  // Row 0 has no velocity and is passed over, which leaves rows 1 and 2.
  ASSERT_EQ(offsets.size(), 2);
  EXPECT_EQ(offsets[0].Index, 1);
}

TEST(MultiChartLayout, RecordsWithoutDepthAndSilentRowsAreHarmless)
{
  Profile p;
  p.records.add(std::nan(""), samples(4));
  p.records.add(1.0, samples(4, 0.0));
  p.records.add(2.0, samples(4, 3.0));
  p.load();
  // The record without depth still has a row in the analyses, so it is the layout that leaves it
  // out.
  ASSERT_EQ(p.analyses.ViewCount(), 3);
  const TMultiChartLayout layout = ComputeMultiChartLayout(p.analyses, false, 1.0, 1.0);
  // The row without depth has no place on the depth axis.
  ASSERT_EQ(layout.TimeOffsets.size(), 2);
  EXPECT_EQ(layout.TimeOffsets[0].Depth, 1.0);
  EXPECT_FALSE(std::isnan(layout.DepthMinimum));
  EXPECT_EQ(layout.TimeOffsets[0].VertSize, 0.0);
  EXPECT_EQ(layout.TimeOffsets[1].VertSize, 3.0);
  // A row of zeros draws flat instead of dividing by zero.
  EXPECT_EQ(TraceYCoef(1.0, layout.VertSizeDepth, 0.0), 0.0);
  // The coefficient scales the largest sample, 3, to exactly the trace height.
  EXPECT_NEAR(TraceYCoef(1.0, layout.VertSizeDepth, 3.0) * 3.0, layout.VertSizeDepth, 1e-12);
}

TEST(MultiChartLayout, NoRowsGiveNoEntries)
{
  TSCAnalyses analyses;
  EXPECT_TRUE(ComputeMultiChartLayout(analyses, true, 1.0, 1.0).TimeOffsets.isEmpty());
}

} // namespace
