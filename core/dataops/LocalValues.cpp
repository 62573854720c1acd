/*
 * Computes moving-window means, deviations and variations of a channel and writes them into
 * channels of the same test. The direct route, WriteLocalValues, serves the smoothing macro with
 * fixed sources and destinations; the dialog route first checks all rows for clashing
 * destinations, then stores and runs them one by one. Both compute the three lists completely
 * before writing, so a source can safely be its own destination. Rows and calls run in sequence,
 * and a later one reads whatever an earlier one wrote.
 */
#include "LocalValues.h"

#include "CPT_CFG.h"
#include "ChannelSettings.h"
#include "DaneSondowania.h"
#include "DataOpsSupport.h"
#include "GlobalObjects.h"
#include "LocalStatistics.h"
#include "StatisticSettings.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace
{
void writeList(TDaneSondowania &test, int destination, const std::vector<double> &values)
{
  // A channel that cannot be provided ends the write before anything is reset.
  TKanal *channel = test.NewChannel(destination);
  if (!channel)
    return;
  // Resetting to NaN before the copy keeps old readings from surviving past the end of a shorter
  // list.
  test.ZerujKanal(destination, std::nan(""));
  for (int i = 0; i < int(values.size()); ++i)
    channel->SetValue(i, values[size_t(i)]);
}

int resolve(int destination, int source)
{
  // Only -1 is translated; 0 passes through as "write nothing", so callers test the unresolved
  // destination for 0.
  return destination == -1 ? source : destination;
}

bool validDestination(int destination)
{
  return destination >= 1 && destination <= MaxChannelNumber;
}

bool computeLocalValues(TDaneSondowania &test, int k, int passes, int source, std::vector<double> &means,
                        std::vector<double> &deviations, std::vector<double> &variations)
{
  // The range test comes first, so ParamExists is asked only about channel numbers from 1 to
  // MaxChannelNumber. A k or passes below 1 counts as a failed calculation, and callers then write
  // nothing.
  if (source < 1 || source > MaxChannelNumber || !test.ParamExists(source) || k < 1 || passes < 1)
    return false;
  return CalculateLocalStatistics(&test, k, source, &means, &deviations, &variations, passes);
}

// The destination's definition after the source's, as the dialog's options ask.
void defineDestination(TDaneSondowania &test, int source, int destination, const char *symbol, bool variation,
                       int k, int passes, bool addInfo)
{
  const TCPTChannelSettings *from = dataops::ChannelDefinition(test, source);
  TCPTChannelSettings *to = dataops::ChannelDefinition(test, destination);
  if (!from || !to)
    return;
  // The copy must come first, because the unit, precision and name changes below build on the
  // source's values now held by the destination.
  to->CopySettings(from, true);
  if (variation) {
    to->SetUnitGroup(18);
    to->SetDisplayUnit(0);
    // The variation is shown with one decimal more than the source: a precision of 2 becomes 3.
    to->Precision += 1;
  }
  if (addInfo) {
    const QString s = QString::fromUtf8(symbol);
    // With name "qc", symbol V, k 3 and 2 passes this gives "qc (V - 3, 2)"; the shortcut uses a
    // comma instead of the dash.
    to->Name = QStringLiteral("%1 (%2 - %3, %4)").arg(to->Name, s).arg(k).arg(passes);
    to->Shortcut = QStringLiteral("%1 (%2, %3, %4)").arg(to->Shortcut, s).arg(k).arg(passes);
  }
}
} // namespace

void WriteLocalValues(TDaneSondowania &test, int k, int passes, int source, int meanDest, int devDest,
                      int varDest)
{
  std::vector<double> means, deviations, variations;
  if (!computeLocalValues(test, k, passes, source, means, deviations, variations))
    return;
  const std::pair<int, const std::vector<double> *> outputs[] = {
      {meanDest, &means}, {devDest, &deviations}, {varDest, &variations}};
  for (const auto &[destination, values] : outputs) {
    const int target = resolve(destination, source);
    // The raw destination is tested for 0 and the resolved one for its range, so a bad number
    // skips that output while the others are still written.
    if (destination != 0 && validDestination(target))
      writeList(test, target, *values);
  }
}

void SmoothConeAndFriction(TDaneSondowania &test, const TLocalValuesCalculationSettings &settings)
{
  // Deviation and variation destinations are 0, so only the mean is written, over the source
  // itself. Running this again smooths the already smoothed values further.
  WriteLocalValues(test, settings.Range, settings.PassCount, 1, 1, 0, 0);
  WriteLocalValues(test, settings.Range, settings.PassCount, 2, 2, 0, 0);
}

void SmoothConeAndFriction()
{
  if (GlobalTest && GlobalCFG)
    SmoothConeAndFriction(*GlobalTest, GlobalCFG->LocalValuesCalculationSettings);
}

void Macro2DialogOK(TDaneSondowania &test, TLocalValuesCalculationSettings &settings, int k, int passes)
{
  // The limits are stored before smoothing because the overload reads them from settings; an entry
  // of 0 becomes 1, which the calculation accepts.
  settings.Range = std::max(k, 1);
  settings.PassCount = std::max(passes, 1);
  SmoothConeAndFriction(test, settings);
}

QString LocalValuesDialogOK(TDaneSondowania &test, const std::vector<TLocalValuesRow> &rows, int k,
                            int passes, bool overrideSettings, bool addCalculationInfo,
                            TLocalValuesCalculationSettings &settings)
{
  // The clash check covers all checked rows before anything is stored or written, so a refusal
  // leaves the test and the settings untouched.
  std::set<int> used;
  for (const TLocalValuesRow &row : rows) {
    if (!row.Checked)
      continue;
    for (int destination : {row.MeanDest, row.DevDest, row.VarDest}) {
      if (destination == 0)
        continue;
      // Comparing resolved numbers catches mixed spellings: for source 1, a mean destination of -1
      // and a deviation destination of 1 both become channel 1 and are refused.
      const int target = resolve(destination, row.Source);
      if (!used.insert(target).second)
        return QStringLiteral("Channel %1 is selected more than once. Check settings for channel %2")
            .arg(dataops::ChannelCaption(test, target, false),
                 dataops::ChannelCaption(test, row.Source, false));
    }
  }
  for (const TLocalValuesRow &row : rows) {
    TLocalValuesChannelSettings *entry = settings.AppendNew(row.Source);
    // An unchecked row is still recorded with its source and tick, but its destinations are not
    // copied to the entry.
    entry->Checked = row.Checked;
    if (!row.Checked)
      continue;
    entry->MeanDestintion = row.MeanDest;
    entry->DevDestintion = row.DevDest;
    entry->VarDestination = row.VarDest;
    std::vector<double> means, deviations, variations;
    // A row that cannot be calculated keeps its stored choices; its channels stay as they are and
    // the next row goes on.
    if (!computeLocalValues(test, k, passes, row.Source, means, deviations, variations))
      continue;
    struct Output {
      int destination;
      const char *symbol;
      const std::vector<double> *values;
    };
    const Output outputs[] = {{row.MeanDest, "\u03bc", &means},
                              {row.DevDest, "\u03c3", &deviations},
                              {row.VarDest, "V", &variations}};
    for (const Output &output : outputs) {
      const int target = resolve(output.destination, row.Source);
      if (output.destination == 0 || !validDestination(target))
        continue;
      // The source's own definition is never rewritten, even when its values are replaced.
      // Comparing the addresses of the lists tells which output is the variation.
      if (target != row.Source && overrideSettings)
        defineDestination(test, row.Source, target, output.symbol, output.values == &variations, k, passes,
                          addCalculationInfo);
      writeList(test, target, *output.values);
    }
  }
  settings.Range = k;
  settings.PassCount = passes;
  settings.OverrideChannelSettings = overrideSettings;
  settings.AddCalculationInfoToChannel = addCalculationInfo;
  return {};
}

QString LocalValuesRangeInfo(const TDaneSondowania &test, int k)
{
  const double interval = dataops::ReadingInterval(test);
  // An unknown reading interval counts as 0 and shows D=0.000; with k 5 and an interval of 0.02 m
  // the text shows 0.200.
  const double d = 2.0 * k * (std::isnan(interval) ? 0.0 : interval);
  return QStringLiteral("k - number of measurements (est. D=%1 [m])").arg(d, 0, 'f', 3);
}
