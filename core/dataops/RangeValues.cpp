/*
 * Fills channels with values computed from another channel and the depths: a running integral, a
 * depth gradient, or means held constant over depth ranges. The dialog functions check the chosen
 * channels, define a destination that has no definition yet, and then write the readings.
 * AutofillRanges produces the ranges that MeanValuesDialogOK passes one by one to
 * WriteMeanInRange. A returned text is a refusal or a declined question; an empty one lets the
 * dialog close.
 */
#include "RangeValues.h"

#include "ChannelSettings.h"
#include "DaneSondowania.h"
#include "DataOpsSupport.h"
#include "DerivedChannels.h"
#include "UserInteraction.h"

#include <cmath>
#include <set>

namespace
{
// The dialogs' "nothing chosen" values, 0 and -1, fall outside this range, so one test covers them
// and wrong numbers alike.
bool inChannelRange(int channel)
{
  return channel >= 1 && channel <= MaxChannelNumber;
}

QString caption(const TDaneSondowania &test, int channel)
{
  return dataops::ChannelCaption(test, channel, true);
}
} // namespace

QString IntegrationDialogOK(TDaneSondowania &test, int source, int destination, bool defineChannel,
                            bool depthsInFeet)
{
  if (!inChannelRange(source))
    return QStringLiteral("Please select source channel");
  if (!inChannelRange(destination) || destination == source)
    return QStringLiteral("Please select destination channel");
  const TCPTChannelSettings *from = dataops::ChannelDefinition(test, source);
  TCPTChannelSettings *to = dataops::ChannelDefinition(test, destination);
  // Only an undefined destination takes over the source's settings; the definition of a channel
  // already in use stays as it is. Without definitions the integration still runs.
  if (defineChannel && from && to && !to->Defined) {
    to->CopySettings(from, false);
    to->Name = QStringLiteral("%1 (integrated)").arg(from->Name);
    to->Shortcut = QStringLiteral("int. %1").arg(from->Shortcut);
    to->Defined = true;
  }
  if (!test.ParamExists(source)) {
    ui::showWarning(QStringLiteral("Error of channel selection"));
    return {};
  }
  if (test.ParamExists(destination)) {
    const QString question = QStringLiteral("Channel %1 exist, replace ?").arg(destination);
    if (ui::ask(question, ui::Yes | ui::No, ui::MessageKind::Warning) != ui::Yes)
      return question;
  }
  TKanal *out = test.NewChannel(destination);
  // The loop below starts at reading 1, because reading 0 has no depth step above it; reading 0
  // therefore keeps the NaN given here.
  test.ZerujKanal(destination, std::nan(""));
  const TKanal *in = test.GetChannel(source);
  const TKanal *depth = test.Glebokosc();
  // The depths are held in metres: a step of 0.3048 m counts as 1 when integrating over feet.
  const double scale = depthsInFeet ? 1 / 0.3048 : 1.0;
  double sum = 0;
  for (int i = 1; i < test.Count(); ++i) {
    // Each step is weighted with the value at its lower end. Depths 1.0, 1.1, 1.2 with values 5,
    // 10, 20 give 10 * 0.1 = 1 and then 1 + 20 * 0.1 = 3.
    sum += in->Get(i) * (depth->Get(i) - depth->Get(i - 1)) * scale;
    out->SetValue(i, sum);
  }
  return {};
}

void DerivativeDialogOK(TDaneSondowania &test, const std::vector<TDerivativeRow> &rows, bool confirmOverwrite,
                        bool defineChannel)
{
  for (const TDerivativeRow &row : rows) {
    if (!inChannelRange(row.Destination))
      continue;
    // A declined overwrite skips this row only; the rows after it are still calculated.
    if (test.ParamExists(row.Destination) && confirmOverwrite &&
        !ui::confirm(
            QStringLiteral("Destintion channel [%1] is not empty. Overwrite it?").arg(row.Destination)))
      continue;
    const TCPTChannelSettings *from = dataops::ChannelDefinition(test, row.Source);
    TCPTChannelSettings *to = dataops::ChannelDefinition(test, row.Destination);
    if (defineChannel && from && to && !to->Defined) {
      to->CopySettings(from, false);
      // The gradient is a different quantity from its source, so the unit group and display unit
      // are set after the copy, which would otherwise bring back the source's.
      to->SetUnitGroup(18);
      to->SetDisplayUnit(0);
      to->Name = QStringLiteral("%1 (derivative)").arg(from->Name);
      to->Shortcut = QStringLiteral("der. %1").arg(from->Shortcut);
      to->Defined = true;
    }
    // The range test comes first, so a source outside the channel numbers is never calculated. A
    // failure is reported and the loop goes on with the next row.
    if (!inChannelRange(row.Source) || !CalculateDepthGradientChannel(&test, row.Source, row.Destination))
      ui::showError(
          QStringLiteral("Error calculating derivative for channel %1").arg(caption(test, row.Source)));
  }
}

QString AutofillRanges(const TDaneSondowania &test, double interval, bool skipPredrilling,
                       std::vector<TDepthRange> &ranges)
{
  if (!std::isfinite(interval) || interval <= 0)
    return QStringLiteral("Invalid autofilling depth interval.");
  // An interval refused above leaves the caller's ranges untouched; from here on they are
  // replaced, and a refusal by the row limit below leaves them empty.
  ranges.clear();
  if (test.Count() == 0)
    return {};
  const double last = test.Glebokosc()->Get(test.Count() - 1);
  double start = 0;
  if (skipPredrilling) {
    const THeaderField *predrilling = test.Predriling();
    if (predrilling && !predrilling->IsEmpty() && std::isfinite(predrilling->NativeValue()))
      start = predrilling->NativeValue();
  }
  // A grid row per range: an interval that would give more rows than any grid shows is refused.
  constexpr double kMostRanges = 100000;
  // 30 m at an interval of 0.0001 m would give 300000 rows and is refused.
  if (start < last && (last - start) / interval > kMostRanges)
    return QStringLiteral("Invalid autofilling depth interval.");
  while (start < last) {
    // With a start of 0, an interval of 1 and a last depth of 2.5 the ranges are 0 to 1, 1 to 2
    // and 2 to 2.5. Each range starts exactly where the one before it ended.
    const double to = std::min(start + interval, last);
    if (!(to > start)) // depths so large that the interval no longer moves the start
      break;
    ranges.push_back({start, to});
    start = to;
  }
  return {};
}

// Relies on depths that increase with the index. Both limits belong to the range, so a reading
// exactly on the border of two adjoining ranges is in both, and the range written later sets its
// value.
void WriteMeanInRange(TDaneSondowania &test, int source, int destination, double top, double bottom)
{
  if (!inChannelRange(source) || !inChannelRange(destination) || !test.ParamExists(source))
    return;
  TKanal *out = test.NewChannel(destination);
  const TKanal *in = test.GetChannel(source);
  const TKanal *depth = test.Glebokosc();
  const int count = test.Count();
  int first = 0;
  // The negated comparisons let a NaN depth pass: it cannot start a range, and in the loop below
  // it does not end one.
  while (first < count && !(depth->Get(first) >= top))
    ++first;
  if (first >= count)
    return;
  int last = first;
  while (last < count && !(depth->Get(last) > bottom))
    ++last;
  // The loop stopped one reading past the range. With depths 0, 0.5, 1, 1.5, 2 and the range 0.5
  // to 1.5, first is 1 and last becomes 3. When no reading lies inside, last ends up below first
  // and the next test returns.
  --last;
  if (last - first < 2)
    return;
  double mean = std::nan("");
  in->Mean(first, last, mean);
  for (int i = first; i <= last; ++i)
    out->SetValue(i, mean);
}

// The first loop only checks and asks, the second one writes, so a refusal in a later row leaves
// the earlier rows unapplied as well. New checks belong in the first loop.
QString MeanValuesDialogOK(TDaneSondowania &test, const std::vector<TMeanRow> &rows,
                           const std::vector<TDepthRange> &ranges)
{
  TCPTChannelList *table = dataops::ChannelTable(test);
  std::set<int> chosen;
  for (const TMeanRow &row : rows) {
    if (!inChannelRange(row.Destination))
      continue;
    if (!chosen.insert(row.Destination).second)
      return QStringLiteral("Destination channel %1 selected twice.").arg(caption(test, row.Destination));
    const TCPTChannelSettings *from = table ? table->GetByNumber(row.Source) : nullptr;
    const TCPTChannelSettings *to = table ? table->GetByNumber(row.Destination) : nullptr;
    // An undefined destination is not compared, because it takes its quantity from the source in
    // the second loop.
    if (from && to && to->Defined && from->UnitGroup() != to->UnitGroup()) {
      const QString question =
          QStringLiteral(
              "Source: %1%2Destination: %3%2are different quantities.%2Would you like to continue anyway?")
              .arg(caption(test, row.Source), QStringLiteral("\n"), caption(test, row.Destination));
      if (ui::ask(question, ui::Yes | ui::No, ui::MessageKind::Warning) != ui::Yes)
        return question;
    }
    if (table) {
      const int owner = table->IsMeanDestination(row.Destination, from);
      // A channel may be chosen again for the source that already owns it, so repeating the dialog
      // with the same rows is accepted.
      if (owner >= 0 && owner != row.Source)
        return QStringLiteral("Channel %1 is already the mean destination of channel %2")
            .arg(caption(test, row.Destination), caption(test, owner));
    }
  }
  if (ranges.empty()) {
    const QString question = QStringLiteral("Ranges table is empty. Do you want to continue?");
    if (ui::ask(question, ui::Yes | ui::No, ui::MessageKind::Warning) != ui::Yes)
      return question;
  }
  for (const TMeanRow &row : rows) {
    if (!inChannelRange(row.Destination) || !inChannelRange(row.Source))
      continue;
    TCPTChannelSettings *from = table ? table->GetByNumber(row.Source) : nullptr;
    TCPTChannelSettings *to = table ? table->GetByNumber(row.Destination) : nullptr;
    if (from && to && !to->Defined) {
      to->CopySettings(from, true);
      to->Shortcut = QStringLiteral("%1 (mean)").arg(from->Shortcut);
      to->Defined = true;
    }
    // Recorded even when the row's "Mean" box is unchecked or the source has no data, since the
    // test for those comes after it.
    if (from)
      from->MeanDestination = row.Destination;
    if (!row.Mean || !test.ParamExists(row.Source))
      continue;
    test.NewChannel(row.Destination);
    // Emptied once per row, before its ranges: readings outside them, or in ranges with too few
    // readings, keep no value from an earlier run.
    test.ZerujKanal(row.Destination, std::nan(""));
    for (const TDepthRange &range : ranges)
      WriteMeanInRange(test, row.Source, row.Destination, range.From, range.To);
  }
  return {};
}

int GetDestChannel(const QString &caption)
{
  // In "[201] Name" the bracket is at 4, so the three characters from position 1 give 201. The
  // first character is not looked at; a missing bracket, or one at position 0, gives -1.
  const qsizetype close = caption.indexOf(QLatin1Char(']'));
  if (caption.isEmpty() || close < 1)
    return -1;
  bool ok = false;
  const int number = caption.mid(1, close - 1).trimmed().toInt(&ok);
  return ok ? number : -1;
}
