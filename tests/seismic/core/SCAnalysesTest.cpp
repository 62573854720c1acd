/*
 * Checks the comparisons between pairs of records and the rows by depth that show them. ReloadData
 * gathers records of equal depth into rows; RegisterAnalysis keeps one comparison with a velocity
 * for a pair; ViewSet then lets a row show a comparison or a typed velocity, and rows marked as
 * repeats take the velocity from above. From the rows come the chart series, the XML element and
 * the velocity file, each compared here with worked values. The comparisons hold plain pointers to
 * records that the test owns, so each test declares its records first and they are destroyed last.
 */
#include "SCAnalyses.h"
#include "Charts.h"
#include "RecordFiles.h"
#include "XmlDom.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{

// Stands for a missing depth or velocity. It does not equal itself, so the tests look for it with
// isnan.
const double NaN = std::nan("");

// Records owned by the test, handed to the comparisons in the manager's order.
struct Records {
  // Each record has its own allocation, so the pointers in list stay valid while this vector
  // grows.
  std::vector<std::unique_ptr<TestRecord>> owned;
  QList<TSCData *> list;

  TestRecord *add(double depth, TSCWaveType type = scwtS, TSCPolarization polarization = scpLeft,
                  TSCACISData axis = scACI_X)
  {
    owned.push_back(std::make_unique<TestRecord>());
    TestRecord *r = owned.back().get();
    r->SetDepth(depth);
    r->SetKind(type, polarization);
    r->ACI_XY = axis;
    // The place in this list matters beyond the rows: saved elements refer to records by their
    // index in it.
    list.append(r);
    return r;
  }
};

struct Point {
  double x, y;
  bool null;
};

std::vector<Point> pointsOf(const TChartSeries &s)
{
  std::vector<Point> p;
  for (int i = 0; i < s.Count(); ++i)
    p.push_back({s.X[std::size_t(i)], s.Y[std::size_t(i)], s.Null[std::size_t(i)] != 0});
  return p;
}

void expectPoints(const TChartSeries &s, const std::vector<Point> &expected)
{
  const std::vector<Point> actual = pointsOf(s);
  // Stops this helper before the loop would index past the shorter list; the calling test still
  // goes on.
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_DOUBLE_EQ(actual[i].x, expected[i].x) << i;
    EXPECT_DOUBLE_EQ(actual[i].y, expected[i].y) << i;
    EXPECT_EQ(actual[i].null, expected[i].null) << i;
  }
}

} // namespace

TEST(SCAnalyses, RowsByDepthAndRepeatNumbersOfLikeRecords)
{
  Records rs;
  rs.add(NaN);
  TestRecord *a = rs.add(1.0);
  TestRecord *b = rs.add(1.0);
  TestRecord *c = rs.add(1.0);
  TestRecord *right = rs.add(1.0, scwtS, scpRight);
  TestRecord *y = rs.add(1.0, scwtS, scpLeft, scACI_Y);
  rs.add(2.0);
  TSCAnalyses an;
  an.ReloadData(rs.list);

  ASSERT_EQ(an.ViewCount(), 3);
  EXPECT_TRUE(std::isnan(an.AnalysesView[0].Depth));
  EXPECT_EQ(an.AnalysesView[1].Depth, 1.0);
  EXPECT_EQ(an.AnalysesView[2].Depth, 2.0);
  EXPECT_EQ(an.AnalysesView[1].Data.size(), 5);
  EXPECT_EQ(an.ViewIndexOf(right), 1);
  // The row without depth can be looked up by NaN, which a plain comparison of depths would miss.
  // A depth without a row gives -1.
  EXPECT_EQ(an.DepthIndex(NaN), 0);
  EXPECT_EQ(an.DepthIndex(3.0), -1);
  // Records alike in depth, wave type, polarization and axis are numbered from 1; one that is
  // alone of its kind keeps 0.
  EXPECT_EQ(a->TestNo, 1);
  EXPECT_EQ(b->TestNo, 2);
  EXPECT_EQ(c->TestNo, 3);
  EXPECT_EQ(right->TestNo, 0);
  EXPECT_EQ(y->TestNo, 0); // another axis is another kind
  for (int i = 0; i < an.ViewCount(); ++i)
    EXPECT_EQ(an.GetViewType(i), scavNone) << i;
}

TEST(SCAnalyses, RegisteringAPairKeepsOneComparisonShallowerRecordFirst)
{
  Records rs;
  TestRecord *shallow = rs.add(3.0);
  TestRecord *deep = rs.add(5.0);
  TestRecord *none = rs.add(NaN);
  TSCAnalyses an;
  an.ReloadData(rs.list);

  // The result is the comparison's index. The records are passed deeper first, yet the shallower
  // one becomes Data1.
  EXPECT_EQ(an.RegisterAnalysis(deep, shallow, 100.0), 0);
  EXPECT_EQ(an.GetAnalysis(0)->Data1(), shallow);
  // The same pair in either order finds the comparison already there and replaces its velocity, so
  // the last one, 200, remains.
  EXPECT_EQ(an.RegisterAnalysis(shallow, deep, 150.0), 0);
  EXPECT_EQ(an.RegisterAnalysis(deep, shallow, 200.0), 0);
  ASSERT_EQ(an.Count(), 1);
  EXPECT_EQ(an.GetAnalysis(0)->Speed(), 200.0);

  EXPECT_EQ(an.RegisterAnalysis(deep, none, 50.0), 1);
  // A record without depth counts as the shallower of the two.
  EXPECT_EQ(an.GetAnalysis(1)->Data1(), none);
  EXPECT_EQ(an.AnalysisUsed(deep), 2);
  EXPECT_EQ(an.IndexOf(none, deep), 1);

  ASSERT_EQ(an.ViewSet(an.DepthIndex(3.0), an.GetAnalysis(0)), 0);
  EXPECT_EQ(an.DeleteAnalysis(shallow, deep), 0);
  EXPECT_EQ(an.Count(), 1);
  // The row that showed it falls back to no view instead of holding a freed comparison.
  EXPECT_EQ(an.GetViewType(an.DepthIndex(3.0)), scavNone);
  // The pair is already gone, which gives -1.
  EXPECT_EQ(an.DeleteAnalysis(shallow, deep), -1);
}

TEST(SCAnalyses, ViewSetMarksRepeatsDownToTheDeeperRecord)
{
  Records rs;
  rs.add(NaN);
  TestRecord *r2 = rs.add(2.0);
  rs.add(3.0);
  rs.add(4.0);
  TestRecord *r5 = rs.add(5.0);
  TSCAnalyses an;
  an.ReloadData(rs.list);
  TSCAnalysis *a = an.GetAnalysis(an.RegisterAnalysis(r2, r5, 300.0));

  EXPECT_EQ(an.ViewSet(0, a), -1); // the row without depth
  EXPECT_EQ(an.ViewSet(0, 10.0), -1);
  // The result is the number of rows marked as repeats: those at 3.0 and 4.0, between the two
  // records. The row of the deeper record is left alone.
  EXPECT_EQ(an.ViewSet(1, a), 2);
  EXPECT_EQ(an.GetViewType(1), scavAnalysis);
  EXPECT_EQ(an.GetViewType(2), scavRepeat);
  EXPECT_EQ(an.GetViewType(3), scavRepeat);
  EXPECT_EQ(an.GetViewType(4), scavNone);
  // A repeat holds no velocity of its own here; the search goes up past row 2 to the comparison in
  // row 1.
  EXPECT_EQ(an.GetSpeed(3), 300.0);

  // Taking the comparison away also clears its two repeats, and the result counts them.
  EXPECT_EQ(an.ViewSet(1, static_cast<TSCAnalysis *>(nullptr)), 2);
  for (int i = 1; i < an.ViewCount(); ++i)
    EXPECT_EQ(an.GetViewType(i), scavNone) << i;

  // A typed velocity leaves the repeats below it alone; a repeat with only repeats above has none.
  an.ViewSet(1, a);
  // No repeats are marked, hence 0, but rows 2 and 3 still are repeats and now give 250.
  EXPECT_EQ(an.ViewSet(1, 250.0), 0);
  EXPECT_EQ(an.GetSpeed(2), 250.0);
  an.SetViewType(1, scavRepeat);
  EXPECT_TRUE(std::isnan(an.GetSpeed(3)));
  // A typed NaN clears the row.
  EXPECT_EQ(an.ViewSet(1, NaN), 0);
  EXPECT_EQ(an.GetViewType(1), scavNone);
}

TEST(SCAnalyses, VelocityProfileAndComparisonBars)
{
  Records rs;
  TestRecord *r1 = rs.add(1.0);
  TestRecord *r2 = rs.add(2.0);
  rs.add(3.0);
  TestRecord *none = rs.add(NaN);
  TSCAnalyses an;
  an.ReloadData(rs.list);
  // The record without depth was added last, so row 0 is the one at depth 1.
  an.ViewSet(0, 300.0);
  an.SetViewType(1, scavRepeat);

  TChartSeries profile(nullptr, nullptr), points(nullptr, nullptr);
  an.FillSeriesResult(&profile, &points, 1.0, 1.0);
  // The repeat carries 300 past depth 2 to depth 3, where the row shows nothing and the line
  // returns to 0. The profile opens with a null point at its first depth.
  expectPoints(profile, {{0, 1, true}, {0, 1, false}, {300, 1, false}, {300, 3, false}, {0, 3, false}});
  expectPoints(points, {{300, 1, false}, {300, 3, false}});

  // Units scale both axes; a velocity that goes on to the last row closes there.
  an.ViewSet(2, 400.0);
  // The first factor scales depths and the second velocities: depth 1 becomes 100 and 300 becomes
  // 0.3.
  an.FillSeriesResult(&profile, &points, 100.0, 0.001);
  expectPoints(profile, {{0, 100, true},
                         {0, 100, false},
                         {0.3, 100, false},
                         {0.3, 300, false},
                         {0.4, 300, false},
                         {0.4, 300, false},
                         {0, 300, false}});

  an.RegisterAnalysis(r1, r2, 120.0);
  an.RegisterAnalysis(r1, none, 90.0); // no depth: no bar
  // The first pair again, swapped: its bar moves from 120 to 130 and no second bar appears.
  an.RegisterAnalysis(r2, r1, 130.0);
  an.RegisterAnalysis(r2, rs.owned[2].get(), 150.0);
  TChartSeries bars(nullptr, nullptr);
  an.FillSeriesAnalyses(&bars, 1.0, 1.0);
  // A bar is two points at its velocity, from the shallower to the deeper record, and then a null
  // point that parts it from the next.
  expectPoints(
      bars,
      {{130, 1, false}, {130, 2, false}, {130, 2, true}, {150, 2, false}, {150, 3, false}, {150, 3, true}});
}

TEST(SCAnalyses, MeasurementsListSortsByDeeperRecordThenLikePairsThenKind)
{
  Records rs;
  TestRecord *p1 = rs.add(1.0, scwtP, scpNo, scACI_None);
  TestRecord *l1 = rs.add(1.0, scwtS, scpLeft);
  TestRecord *r1 = rs.add(1.0, scwtS, scpRight);
  TestRecord *l3 = rs.add(3.0, scwtS, scpLeft);
  TestRecord *l2 = rs.add(2.0, scwtS, scpLeft);
  TestRecord *p2 = rs.add(2.0, scwtP, scpNo, scACI_None);
  TSCAnalyses an;
  an.ReloadData(rs.list);
  // Registered in another order than the one expected below, so an unsorted list would fail.
  TSCAnalysis *toNull = an.GetAnalysis(an.RegisterAnalysis(l1, nullptr, 1.0));
  TSCAnalysis *deep = an.GetAnalysis(an.RegisterAnalysis(p1, l3, 2.0));
  TSCAnalysis *crossR = an.GetAnalysis(an.RegisterAnalysis(r1, l2, 3.0));
  TSCAnalysis *crossP = an.GetAnalysis(an.RegisterAnalysis(p1, l2, 4.0));
  TSCAnalysis *likeL = an.GetAnalysis(an.RegisterAnalysis(l1, l2, 5.0));
  TSCAnalysis *likeP = an.GetAnalysis(an.RegisterAnalysis(p1, p2, 6.0));
  an.RegisterAnalysis(l2, l3, 7.0); // of another row

  QList<TSCAnalysis *> list;
  an.FillMeasurementsList(1.0, list);
  // The deeper record at 2.0 comes before the one at 3.0, and a missing second record goes last.
  // Within 2.0, pairs of one kind precede mixed ones, and P precedes S, left before right.
  EXPECT_EQ(list, (QList<TSCAnalysis *>{likeP, likeL, crossP, crossR, deep, toNull}));
  // A depth that no comparison starts from empties the list, which still held six entries.
  an.FillMeasurementsList(9.0, list);
  EXPECT_TRUE(list.isEmpty());
}

TEST(SCAnalyses, ElementRoundTripRestoresComparisonsAndEveryKindOfRow)
{
  Records rs;
  rs.add(NaN);
  TestRecord *r1 = rs.add(1.0);
  rs.add(2.0);
  TestRecord *r3 = rs.add(3.0);
  rs.add(4.0);
  TSCAnalyses an;
  an.ReloadData(rs.list);
  an.RegisterAnalysis(r1, r3, 310.5);
  // Neither a second record nor a velocity: both gaps have to survive saving and loading.
  an.RegisterAnalysis(r1, nullptr, NaN);
  an.ViewSet(1, an.GetAnalysis(0));
  an.ViewSet(4, 420.0);

  xml::Element root(QStringLiteral("Root"));
  xml::Element *node = an.SaveToXML(&root, rs.list);
  // Child 2 is the row at depth 2.0, a repeat between the records at 1.0 and 3.0. It is saved with
  // the velocity it takes from above.
  const xml::Element *item2 = node->findChild(u"Result")->child(2);
  EXPECT_EQ(item2->attribute(u"Repeat"), QStringLiteral("-1"));
  EXPECT_EQ(item2->attribute(u"Speed"), QStringLiteral("310.5"));

  TSCAnalyses back;
  // The same list has to be passed as when saving, since the element names records by index.
  ASSERT_EQ(back.LoadFromXML(node, rs.list), 0);
  ASSERT_EQ(back.Count(), 2);
  EXPECT_EQ(back.GetAnalysis(0)->Data1(), r1);
  EXPECT_EQ(back.GetAnalysis(0)->Data2(), r3);
  EXPECT_EQ(back.GetAnalysis(1)->Data2(), nullptr);
  EXPECT_TRUE(std::isnan(back.GetAnalysis(1)->Speed()));
  ASSERT_EQ(back.ViewCount(), 5);
  const TSCAnalysisView views[] = {scavNone, scavAnalysis, scavRepeat, scavNone, scavValue};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(back.GetViewType(i), views[i]) << i;
    EXPECT_EQ(back.AnalysesView[i].Data, an.AnalysesView[i].Data) << i;
    // Two missing velocities count as equal here, which == alone would deny.
    EXPECT_TRUE(std::isnan(back.GetSpeed(i)) ? std::isnan(an.GetSpeed(i))
                                             : back.GetSpeed(i) == an.GetSpeed(i));
  }

  // Rows that leave out a record: loaded, with a warning.
  node->findChild(u"Result")->removeChild(node->findChild(u"Result")->child(3));
  EXPECT_EQ(back.LoadFromXML(node, rs.list), 1);
  EXPECT_EQ(back.ViewIndexOf(r3), -1);

  // A record index outside the list, and a row naming a comparison that is not there.
  xml::Element bad(QStringLiteral("Root"));
  xml::Element *badNode = an.SaveToXML(&bad, rs.list);
  // Only two records are passed, but the comparison refers to index 3. The failed load leaves no
  // rows from the load before.
  EXPECT_EQ(back.LoadFromXML(badNode, rs.list.mid(0, 2)), -1);
  EXPECT_EQ(back.ViewCount(), 0);
  // Only comparisons 0 and 1 exist.
  badNode->findChild(u"Result")->child(1)->setAttribute(QStringLiteral("Analysis"), QStringLiteral("7"));
  EXPECT_EQ(back.LoadFromXML(badNode, rs.list), -2);
}

TEST(SCAnalyses, VelocityFileReadsBackZonesAndSummaries)
{
  QTemporaryDir dir;
  Records rs;
  TestRecord *r1 = rs.add(1.0, scwtS, scpLeft);
  rs.add(2.0);
  // The axis differs from r1 but the polarization does not, so the file's summary still gives a
  // single polarization.
  TestRecord *r3 = rs.add(3.0, scwtS, scpLeft, scACI_Y);
  rs.add(4.0);
  rs.add(5.0);
  TSCAnalyses an;
  an.ReloadData(rs.list);
  // The comparison runs from 1 to 3 and makes the row at 2 a repeat, which gives two zones of 250.
  // The row at 3 shows nothing, so there is no zone from 3 to 4.
  an.ViewSet(0, an.GetAnalysis(an.RegisterAnalysis(r1, r3, 250.0)));
  an.ViewSet(3, 400.0);
  const QString path = dir.filePath(QStringLiteral("v.scspd"));
  ASSERT_TRUE(an.ExportToFile(path));

  TSCSpeedFile f;
  ASSERT_EQ(LoadSpeedFile(path, f), 0);
  EXPECT_EQ(f.WaveType, 1);
  EXPECT_EQ(f.Polarization, 1);
  ASSERT_EQ(f.Zones.size(), 3); // 1-2, 2-3 (repeat), 4-5; the last row gives no zone
  const double zones[][3] = {{1, 2, 250}, {2, 3, 250}, {4, 5, 400}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(f.Zones[i].From, zones[i][0]);
    EXPECT_EQ(f.Zones[i].To, zones[i][1]);
    EXPECT_EQ(f.Zones[i].Speed, zones[i][2]);
  }

  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  EXPECT_EQ(bytes[0], 1);
  EXPECT_FALSE(bytes.contains("SCSPD")); // hidden after the kind byte

  // Summaries: typed values only, mixed kinds, no zones at all.
  struct Case {
    const char *name;
    TSCPolarization second;
    bool typedOnly;
    bool noZones;
    int wave, polarization;
  } cases[] = {
      {"typed only", scpLeft, true, false, SCSummaryTypedOnly, SCSummaryTypedOnly},
      {"left and right", scpRight, false, false, 1, SCSummaryMixed},
      {"none", scpLeft, false, true, SCSummaryNone, SCSummaryNone},
  };
  for (const Case &c : cases) {
    // The kind is changed before the records are loaded into the new object, and the summary is
    // taken from the pair registered after that.
    static_cast<TestRecord *>(r3)->SetKind(scwtS, c.second);
    TSCAnalyses other;
    other.ReloadData(rs.list);
    if (c.typedOnly)
      other.ViewSet(1, 100.0);
    else if (!c.noZones)
      other.ViewSet(0, other.GetAnalysis(other.RegisterAnalysis(r1, r3, 100.0)));
    ASSERT_TRUE(other.ExportToFile(path)) << c.name;
    // The same f is filled again in each case, so the last one also shows that a load drops the
    // zones of the one before.
    ASSERT_EQ(LoadSpeedFile(path, f), 0) << c.name;
    EXPECT_EQ(f.WaveType, c.wave) << c.name;
    EXPECT_EQ(f.Polarization, c.polarization) << c.name;
    EXPECT_EQ(f.Zones.isEmpty(), c.noZones) << c.name;
  }
}

TEST(SCAnalyses, DamagedVelocityFilesAreRefused)
{
  TSCSpeedFile f;
  f.WaveType = 2;
  f.Polarization = 5;
  f.Zones = {{1.0, 2.0, 150.0}, {2.0, 4.5, 275.25}};
  const QByteArray good = WriteSpeedFile(f);
  TSCSpeedFile back;
  ASSERT_EQ(ReadSpeedFile(good, back), 0);
  EXPECT_EQ(back.WaveType, 2);
  EXPECT_EQ(back.Zones.size(), 2);
  EXPECT_EQ(back.Zones[1].Speed, 275.25);

  // One bit is changed in each byte in turn, so damage at any place has to be noticed, the kind
  // byte included.
  for (qsizetype i = 0; i < good.size(); ++i) {
    QByteArray flipped = good;
    flipped[i] = char(flipped[i] ^ 0x10);
    EXPECT_LT(ReadSpeedFile(flipped, back), 0) << "byte " << i;
    // A refused read must not leave the two zones of the good read behind.
    EXPECT_TRUE(back.Zones.isEmpty());
  }
  // The first cut is at 0, which tests empty data as well.
  for (qsizetype n = 0; n < good.size(); ++n)
    EXPECT_LT(ReadSpeedFile(good.left(n), back), 0) << "cut at " << n;
  // Data that goes on after its proper end is refused too.
  EXPECT_LT(ReadSpeedFile(good + QByteArray(24, '\0'), back), 0);

  TSCSpeedFile missing;
  // A file that cannot be opened has its own code.
  EXPECT_EQ(LoadSpeedFile(QStringLiteral("/nonexistent/x.scspd"), missing), -4);
}
