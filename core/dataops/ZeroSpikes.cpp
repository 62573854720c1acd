/*
 * Lifts sudden drops in channels, driven by a list of channel and coefficient pairs. The dialog's
 * OK checks the typed rows, rewrites the stored list from the checked ones and runs the reduction
 * on the test. The overload without arguments applies the configured list to the global test.
 */
#include "ZeroSpikes.h"

#include "CPT_CFG.h"
#include "DaneSondowania.h"
#include "DataOpsSupport.h"
#include "DisplaySettings.h"
#include "GlobalObjects.h"

#include <cmath>

void ReduceZeroSpikes(TDaneSondowania &test, const TZeroSpikesReductionList &settings)
{
  for (int e = 0; e < settings.Count(); ++e) {
    const TZeroSpikesReduction *entry = settings.Get(e);
    const double x = entry->Value;
    TKanal *channel = entry->Channel >= 1 ? test.GetChannel(entry->Channel) : nullptr;
    if (std::isnan(x) || !channel)
      continue;
    const int last = channel->Count() - 1;
    // Both end readings lack a neighbour and are skipped, so a channel with fewer than three
    // readings stays unchanged.
    for (int i = 1; i < last; ++i) {
      const double v = channel->Get(i);
      const double p = channel->Get(i - 1);
      const double n = channel->Get(i + 1);
      if (std::isnan(v) || std::isnan(p) || std::isnan(n))
        continue;
      // With neighbours 10 and 12 and a coefficient of 0.5, m is 11: a reading of 4 is below 5.5
      // and becomes 11, while 6 stays.
      const double m = (p + n) / 2;
      if (v < m * x)
        channel->SetValue(i, m);
    }
  }
}

void ReduceZeroSpikes()
{
  if (GlobalTest && GlobalCFG)
    ReduceZeroSpikes(*GlobalTest, GlobalCFG->ZeroSpikesReductionSettings);
}

QString ZeroSpikesDialogOK(TDaneSondowania &test, const std::vector<TZeroSpikesRow> &rows,
                           TZeroSpikesReductionList &settings)
{
  std::vector<std::pair<int, double>> accepted;
  for (int r = 0; r < int(rows.size()); ++r) {
    const TZeroSpikesRow &row = rows[size_t(r)];
    if (row.Channel < 1 || row.Channel > MaxChannelNumber)
      return QStringLiteral("Error setting values for row %1").arg(r + 1);
    if (!row.Checked)
      continue;
    const QString caption = dataops::ChannelCaption(test, row.Channel, false);
    bool ok = false;
    const double x =
        QString(row.Coefficient).replace(QLatin1Char(','), QLatin1Char('.')).trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(x))
      return QStringLiteral("Coefficient of proportion value must be provided for channel %1").arg(caption);
    // The small tolerance keeps the typed limits themselves from being refused over rounding.
    if (x < 0.01 - 1e-12 || x > 1.0 + 1e-12)
      return QStringLiteral("Coefficient of proportion value must be in range 0.01 and 1.00 - channel %1")
          .arg(caption);
    accepted.emplace_back(row.Channel, x);
  }
  // Reached only when no row was refused, so a refusal leaves the stored list and the test
  // untouched.
  settings.Clear();
  for (const auto &[channel, x] : accepted)
    settings.AppendNew(channel, x);
  ReduceZeroSpikes(test, settings);
  return {};
}
