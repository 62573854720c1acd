/*
 * Finds a test's channel definitions, reads its reading interval, rounds ratios to whole readings
 * and lengthens its depth channel; missing data comes back as nullptr, NaN or a bare number
 * caption, so callers must test the result.
 */
#include "DataOpsSupport.h"

#include "ChannelSettings.h"
#include "DaneSondowania.h"

#include <cmath>

namespace dataops
{
TCPTChannelList *ChannelTable(const TDaneSondowania &test)
{
  // The test's own CFG wins over the global context.
  const TTestRecordContext *context = test.CFG ? test.CFG : GlobalTestRecordContext();
  return context ? context->ChannelsSettings : nullptr;
}

TCPTChannelSettings *ChannelDefinition(const TDaneSondowania &test, int channel)
{
  TCPTChannelList *table = ChannelTable(test);
  return table ? table->GetByNumber(channel) : nullptr;
}

QString ChannelCaption(const TDaneSondowania &test, int channel, bool withUnit)
{
  if (const TCPTChannelSettings *definition = ChannelDefinition(test, channel))
    return definition->GetDisplayString(cdShortcut, withUnit ? udShort : udNone, true);
  return QStringLiteral("[%1]").arg(channel);
}

double ReadingInterval(const TDaneSondowania &test)
{
  const THeaderField *field = test.Distance();
  if (!field || field->IsEmpty())
    return std::nan("");
  const double value = field->NativeValue();
  return std::isfinite(value) && value > 0 ? value : std::nan("");
}

long RoundHalfEven(double value)
{
  if (!std::isfinite(value) || std::fabs(value) > 1e15)
    return 0;
  // Snapping to nine decimals first turns 2.4999999999999996 into 2.5, which nearbyint then takes
  // to the even 2 in the default rounding mode.
  const double snapped = std::round(value * 1e9) / 1e9;
  return long(std::nearbyint(snapped));
}

void ExtendReadings(TDaneSondowania &test, int count, double interval)
{
  const int old = test.Count();
  if (count <= old)
    return;
  test.SetCount(count);
  TKanal *depth = test.Glebokosc();
  // Reading 0 has no predecessor, so the loop starts at 1 at the earliest. After a depth of 0.04,
  // an interval of 0.02 gives 0.06, 0.08; a NaN interval gives NaN depths.
  for (int i = std::max(old, 1); i < count; ++i) {
    const double previous = depth->Get(i - 1);
    depth->SetValue(i, std::isfinite(interval) ? previous + interval : std::nan(""));
  }
}
} // namespace dataops
