#include "Dissipation.h"
#include "UserInteraction.h"
#include "XmlDom.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>

TEST(Dissipation, AppendTracksMaximumAndResult)
{
  TDissRec d;
  EXPECT_EQ(d.lpom(), -1);
  d.Append(std::nan(""), 1);
  d.Append(1, std::nan(""));
  EXPECT_EQ(d.lpom(), -1);
  d.Append(5, 0);
  d.Append(7, 10);
  d.Append(6, 20);
  EXPECT_EQ(d.Max, 7);
  EXPECT_EQ(d.iMax, 1);
  EXPECT_EQ(d.Wynik, 6);
  EXPECT_EQ(d.qc.Count(), 0); // cone column untouched

  TDissRec e;
  e.setLpom(1);
  EXPECT_EQ(e.Czas.Count(), 2);
  EXPECT_EQ(e.qc.Count(), 2);
  EXPECT_TRUE(e.Kanal.IsEmpty());
}

TEST(Dissipation, ValueForTimeSkipsFirstRow)
{
  TDissRec d;
  d.Append(0.5, 0);
  d.Append(0.4, 10);
  d.T10 = 0; // only row 0 has that time
  EXPECT_TRUE(std::isnan(d.GetValueForTime(4)));
  d.T90 = 10;
  EXPECT_EQ(d.GetValueForTime(12), 0.4);
  EXPECT_TRUE(std::isnan(d.GetValueForTime(3)));
}

TEST(Dissipation, XmlRoundTripKeepsSummaryAndReadings)
{
  TTabDiss list;
  TDissRec &d = *list.NewDissipation();
  d.Gleb = 4.2;
  d.FromFile = true;
  d.Append(0.3, 0);
  d.Append(0.25, 5);
  d.T50 = 5;
  d.T60 = std::nan("");
  d.UseForCalculations = true;

  xml::Document doc;
  list.SaveToXML(doc.createRoot(QStringLiteral("Dissipations")));
  xml::Document read;
  ASSERT_TRUE(read.loadFromData(doc.saveToData()));

  TTabDiss back;
  back.NewDissipation(); // replaced by loading
  back.LoadFromXML(read.root());
  ASSERT_EQ(back.Count(), 1);
  const TDissRec &r = *back.Get(0);
  EXPECT_EQ(r.Gleb, 4.2);
  EXPECT_EQ(r.Wynik, 0.25);
  EXPECT_TRUE(r.FromFile);
  EXPECT_EQ(r.Max, 0.3);
  EXPECT_EQ(r.T50, 5);
  EXPECT_TRUE(std::isnan(r.T60));
  EXPECT_TRUE(r.UseForCalculations);
  EXPECT_FALSE(r.Printed);
  ASSERT_EQ(r.Czas.Count(), 2);
  EXPECT_EQ(r.Kanal.Get(1), 0.25);
}

TEST(EvalParameterDepth, TableLookupAndFile)
{
  TEvalParameterDepth p(QStringLiteral("Nk - cone factor"));
  EXPECT_TRUE(std::isnan(p.GetValue(1)));
  p.SetDataCount(2);
  p.SetArrayValue(0, {0, 10});
  p.SetArrayValue(1, {10, 20});
  p.SetArrayValue(5, {1, 1}); // ignored
  EXPECT_EQ(p.GetValue(5), 10);
  p.Interpolate = true;
  EXPECT_EQ(p.GetValue(5), 15);
  EXPECT_EQ(p.GetValue(-1), 10);
  EXPECT_EQ(p.GetValue(12), 20);
  EXPECT_TRUE(p.CheckSettings());

  QTemporaryDir dir;
  const QString file = dir.filePath("nk.par");
  ASSERT_TRUE(p.SaveToFile(file));
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.size(), 13 + 32);
  f.close();
  TEvalParameterDepth q;
  ASSERT_TRUE(q.LoadFromFile(file));
  EXPECT_TRUE(q.Interpolate);
  EXPECT_EQ(q.GetValue(5), 15);

  // Another version is refused with the message and changes nothing.
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  const int32_t old = 999;
  f.write(reinterpret_cast<const char *>(&old), 4);
  f.close();
  ui::ScriptedInteraction script;
  ui::ScopedInteraction scope(&script);
  TEvalParameterDepth r;
  EXPECT_FALSE(r.LoadFromFile(file));
  ASSERT_EQ(script.shown.size(), 1u);
  EXPECT_EQ(script.shown[0].text, QStringLiteral("Incorrect file"));
  EXPECT_EQ(r.DataCount(), 0);
}

namespace
{
// Readings (pressure, time) appended in order; end value and maximum set afterwards.
TDissRec dissipation(std::initializer_list<std::pair<double, double>> readings, double end)
{
  TDissRec d;
  for (auto [u, t] : readings)
    d.Append(u, t);
  d.Wynik = end;
  return d;
}
} // namespace

TEST(DissipationTimes, TimeOfTheLastReadingNotYetBelowTheThreshold)
{
  // Maximum 200, end 50: T50 threshold 125; 120 at 100 s is the first below, so 60 s.
  TDissRec d = dissipation({{200, 0}, {180, 10}, {140, 60}, {120, 100}}, 50);
  EXPECT_TRUE(CalculateDissipationTime(8, d));
  EXPECT_DOUBLE_EQ(d.T50, 60);
  // T10 (threshold 185): 180 at 10 s is below, so the time of reading 0.
  EXPECT_TRUE(CalculateDissipationTime(4, d));
  EXPECT_DOUBLE_EQ(d.T10, 0);
  // T90 (threshold 65) is never reached: missing, and it is the result of the whole run.
  d.T90 = 5;
  EXPECT_FALSE(CalculateDissipationTimes(d));
  EXPECT_TRUE(std::isnan(d.T90));
  EXPECT_DOUBLE_EQ(d.T20, 10); // threshold 170
  EXPECT_DOUBLE_EQ(d.T30, 10); // 155
  EXPECT_DOUBLE_EQ(d.T40, 60); // 140 is not below 140
  EXPECT_TRUE(std::isnan(d.T60)); // 110: never below
  EXPECT_FALSE(CalculateDissipationTime(3, d));
  EXPECT_FALSE(CalculateDissipationTime(13, d));
}

TEST(DissipationTimes, ScanStartsAtTheMaximumAndSkipsMissingReadings)
{
  TDissRec d = dissipation({{100, 0}, {300, 5}, {250, 10}, {240, 20}, {100, 40}}, 100);
  ASSERT_EQ(d.iMax, 1);
  d.Kanal.SetValue(3, std::nan("")); // a missing reading is never below
  CalculateDissipationTimes(d);
  // T50 threshold 200: reading 4 is the first below; reading 3 (missing) comes before it.
  EXPECT_DOUBLE_EQ(d.T50, 20);
  // Reading 0 lies before the maximum and is never looked at.
  EXPECT_DOUBLE_EQ(d.T10, 5); // threshold 280: 250 at 10 s
}

TEST(DissipationTimes, EndValueAboveTheMaximumGivesTheTimeBeforeTheMaximum)
{
  TDissRec d = dissipation({{150, 0}, {160, 7}, {200, 12}, {190, 30}}, 250);
  ASSERT_EQ(d.iMax, 2);
  EXPECT_TRUE(CalculateDissipationTimes(d));
  for (double t : {d.T10, d.T20, d.T30, d.T40, d.T50, d.T60, d.T70, d.T80, d.T90})
    EXPECT_DOUBLE_EQ(t, 7);
}

TEST(DissipationTimes, NoReadingBeforeOrMaximumOutsideTheReadingsLeavesTimesMissing)
{
  // The maximum is reading 0 and already below the threshold: there is no reading before it.
  TDissRec first = dissipation({{200, 0}, {190, 10}}, 300);
  ASSERT_EQ(first.iMax, 0);
  EXPECT_FALSE(CalculateDissipationTimes(first));
  EXPECT_TRUE(std::isnan(first.T10) && std::isnan(first.T50) && std::isnan(first.T90));

  for (int iMax : {-1, 4, 1000}) {
    TDissRec d = dissipation({{200, 0}, {100, 10}, {50, 20}}, 0);
    d.iMax = iMax;
    d.T50 = 1;
    EXPECT_FALSE(CalculateDissipationTimes(d)) << iMax;
    EXPECT_TRUE(std::isnan(d.T50)) << iMax;
  }
  TDissRec empty;
  EXPECT_FALSE(CalculateDissipationTimes(empty));
  EXPECT_TRUE(std::isnan(empty.T10));
}
