/*
 * Joins readings of a second test file to the end of an upper test. LoadLowerTest fills a separate
 * lower test from disk, DefaultLowerFrom proposes where its range starts, and AppendTestOK
 * validates the depths before it trims or lengthens the upper test and copies the chosen rows.
 * Each refusal returns before the first SetCount, so a refused range leaves the upper test as it
 * was.
 */
#include "AppendTest.h"

#include "DaneSondowania.h"
#include "DataOpsSupport.h"
#include "DerivedChannels.h"
#include "PorePressures.h"
#include "TestFileLoader.h"
#include "UserInteraction.h"

#include <QFileInfo>

#include <cmath>

namespace
{
// In metres, so 0.1 mm: depths this close count as equal when the upper test is cut or extended.
constexpr double kDepthTolerance = 0.0001;

double lastDepth(const TDaneSondowania &test)
{
  return test.Count() > 0 ? test.Glebokosc()->Get(test.Count() - 1) : 0.0;
}
} // namespace

bool LoadLowerTest(TDaneSondowania &lower, const QString &fileName)
{
  const QString suffix = QFileInfo(fileName).suffix().toLower();
  QString directory;
  bool loaded = false;
  if (suffix == QLatin1String("xcpd") || suffix == QLatin1String("xcpdx")) {
    loaded = LoadTestFile(lower, ffNone, fileName, false, directory, TLoadVariant::Beside);
  } else if (suffix == QLatin1String("cpt")) {
    loaded = LoadTestFile(lower, ffGeotech1, fileName, false, directory, TLoadVariant::Beside);
    if (loaded) {
      CalculateCorrectedChannels(&lower);
      CalculateFrictionRatioQcChannel(&lower);
      CalculateFrictionRatioNENChannel(&lower);
      CalculateHydrostaticPressureChannel(&lower);
      try {
        CalculateEquilibriumPorePressureChannel(&lower);
      } catch (const EMyMathException &) {
        // The dissipations of a foreign file may be out of depth order; u0 then stays as read.
      }
      CalculateNormalizedParameters(&lower);
    }
  }
  if (!loaded) {
    ui::showError(QStringLiteral("File load error"));
    return false;
  }
  lower.FileName = fileName;
  return true;
}

double DefaultLowerFrom(const TDaneSondowania &upper, double upperTo)
{
  // Without a usable interval the upper depth itself is offered; with 0.02 m and an upper end of
  // 12.50 the offer is 12.52.
  const double interval = dataops::ReadingInterval(upper);
  return upperTo + (std::isnan(interval) ? 0.0 : interval);
}

QString AppendTestOK(TDaneSondowania &upper, const TDaneSondowania &lower, double upperTo, double lowerFrom,
                     double lowerTo)
{
  // Written as a negation so that NaN in either bound is refused as well.
  if (!(lowerTo > lowerFrom) || !std::isfinite(upperTo))
    return QStringLiteral("Lower file range is incorect.");
  const TKanal *lowerDepth = lower.Glebokosc();
  int first = 0;
  while (first < lower.Count() && !(lowerDepth->Get(first) >= lowerFrom))
    ++first;
  if (first >= lower.Count())
    return QStringLiteral("Cannot determine start depth of lower file.");
  int last = lower.Count() - 1;
  while (last >= 0 && !(lowerDepth->Get(last) <= lowerTo))
    --last;
  if (last < 0)
    return QStringLiteral("Cannot determine end depth for lower test.");

  const double interval = dataops::ReadingInterval(upper);
  const double base = lastDepth(upper);
  const bool extend = upperTo - base > kDepthTolerance;
  if (extend && std::isnan(interval))
    return QStringLiteral(
               "The reading interval (Distance between measurement) of the upper test is missing or "
               "zero: the test cannot be extended to %1 m")
        .arg(upperTo, 0, 'f', 2);

  // Far more readings than any sounding holds means a mistyped depth, not a test to extend.
  constexpr double kMostAddedReadings = 10'000'000;
  // Rounds up so the last added depth reaches upperTo: from 10.00 to 10.05 at 0.02 gives
  // ceil(2.495) = 3 rows, ending at 10.06. Taking off the tolerance keeps rounding noise from
  // adding a row when the distance is a whole number of intervals. The count stays a double until
  // the limit is checked, so int(toAdd) cannot overflow.
  const double toAdd = extend ? std::ceil((upperTo - base - kDepthTolerance) / interval) : 0.0;
  if (toAdd > kMostAddedReadings)
    return QStringLiteral("The upper test cannot be extended to %1 m").arg(upperTo, 0, 'f', 2);

  if (extend) {
    // Depths from the last one by whole intervals, so no rounding piles up over many readings.
    const int added = int(toAdd);
    const int old = upper.Count();
    upper.SetCount(old + added);
    for (int j = 1; j <= added; ++j)
      upper.Glebokosc()->SetValue(old + j - 1, base + j * interval);
  } else {
    int count = upper.Count();
    while (count > 0 && upperTo < upper.Glebokosc()->Get(count - 1) - kDepthTolerance)
      --count;
    upper.SetCount(count);
  }

  // A range between two neighbouring readings, say 5.005 to 5.015 with rows at 5.00 and 5.02, puts
  // first one past last; nothing is appended then.
  const int old = upper.Count();
  if (last >= first)
    upper.SetCount(old + last - first + 1);
  for (int i = first; i <= last; ++i) {
    const int row = old + i - first;
    upper.Glebokosc()->SetValue(row, lowerDepth->Get(i));
    for (TKanal *channel : upper.Channels) {
      if (channel->ParameterID < 1 || channel->ParameterID > MaxChannelNumber)
        continue;
      // Channels pair up by ParameterID; one the lower test lacks gets NaN, and one only the lower
      // test has is dropped.
      const TKanal *source = lower.GetChannel(channel->ParameterID);
      channel->SetValue(row, source ? source->Get(i) : std::nan(""));
    }
  }
  return {};
}
