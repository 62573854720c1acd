/*
 * Turns distances into whole numbers of readings and moves channel values by that many places, or
 * copies channels whole. Both the shift dialog and the depth correction divide by the test's
 * reading interval and hand the count to ShiftChannel, with the sign turned round because their
 * positive distances mean up, towards smaller indexes. Any change in the number of readings is
 * timed around the shift so that values still needed are not lost.
 */
#include "ChannelShift.h"

#include "ChannelOperationSwitches.h"
#include "ChannelSettings.h"
#include "DaneSondowania.h"
#include "DataOpsSupport.h"
#include "DerivedChannels.h"
#include "GlobalObjects.h"
#include "PorePressures.h"
#include "UserInteraction.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{
const QString kChannelSetError = QStringLiteral("Error of channel set...");
}

bool ShiftChannel(TDaneSondowania &test, int channel, int n)
{
  TKanal *values = test.GetChannel(channel);
  if (!values)
    return false;
  if (channel < 1 || channel > MaxChannelNumber || n == 0) {
    ui::showError(QStringLiteral("Shift error of channel set.. if file ") + test.FileName);
    return false;
  }
  const int count = values->Count();
  // The walk starts at the end so that each value is read before it is overwritten: with n = 2, a
  // b c d e becomes two missing values, then a b c. When n reaches the count, nothing is moved and
  // the whole channel goes missing.
  if (n > 0) {
    for (int i = count - 1; i >= n; --i)
      values->SetValue(i, values->Get(i - n));
    for (int i = 0; i < std::min(n, count); ++i)
      values->SetValue(i, std::nan(""));
  } else {
    // Moving to smaller indexes walks forwards for the same reason: n = -2 turns a b c d e into c
    // d e and two missing values.
    const int m = -n;
    for (int i = m; i < count; ++i)
      values->SetValue(i - m, values->Get(i));
    for (int i = std::max(0, count - m); i < count; ++i)
      values->SetValue(i, std::nan(""));
  }
  return true;
}

QString ShiftChannelsDialogOK(TDaneSondowania &test, const std::vector<int> &checkedChannels, double shiftCm,
                              bool cut, TChannelOperationSwitches &switches)
{
  const double interval = dataops::ReadingInterval(test);
  if (std::isnan(interval) || !std::isfinite(shiftCm))
    return kChannelSetError;
  // A shift of 10 cm at an interval of 0.02 m is 5 readings. A distance that rounds to 0 readings
  // is refused below.
  const long n = dataops::RoundHalfEven(shiftCm / (interval * 100));
  // A shift of the whole test or more would leave nothing of the channels.
  if (n == 0 || std::labs(n) >= test.Count())
    return kChannelSetError;
  if (checkedChannels.empty())
    return kChannelSetError;
  switches.CutUncompleted = cut;
  const int s = int(-n);
  // The test must grow before the shift, because ShiftChannel drops whatever passes the last
  // index.
  if (!cut && s >= 1)
    dataops::ExtendReadings(test, test.Count() + s, interval);
  for (int channel : checkedChannels)
    ShiftChannel(test, channel, s);
  // After an upward shift the last n readings lack values in the shifted channels, so they are
  // removed from the test as a whole.
  if (cut && s < 0)
    test.SetCount(std::max(0, test.Count() - int(n)));
  return {};
}

void ApplyDepthCorrection(TDaneSondowania &test, const TChannelOperationSwitches &switches)
{
  const double interval = dataops::ReadingInterval(test);
  if (std::isnan(interval))
    return;
  const long p = dataops::RoundHalfEven(switches.ShiftKan2 / interval);
  const long q = dataops::RoundHalfEven(switches.ShiftKan3 / interval);
  // A shift of the full count already empties a channel, so larger values add nothing, and the
  // clamp also makes the result fit an int.
  const auto clampShift = [&](long v) { return int(std::clamp<long>(v, -test.Count(), test.Count())); };
  ShiftChannel(test, 2, -clampShift(p));
  ShiftChannel(test, 3, -clampShift(q));
  // The cut follows both shifts, since cutting first would discard deep values that still have to
  // move up. The longer shift decides: 5 and 1 readings remove 5.
  if (switches.CutUncompleted)
    test.SetCount(std::max<long>(0, test.Count() - std::max(std::labs(p), std::labs(q))));
  test.Macro4Ready = true;
}

void ApplyDepthCorrection()
{
  if (GlobalTest)
    ApplyDepthCorrection(*GlobalTest, ChannelOperationSwitches());
}

void DepthCorrectionDialogOK(TChannelOperationSwitches &switches, double fsCm, double u2Cm, bool cut)
{
  switches.ShiftKan2 = fsCm / 100;
  switches.ShiftKan3 = u2Cm / 100;
  switches.CutUncompleted = cut;
}

void DepthCorrectionDefaults(double &fsCm, double &u2Cm)
{
  fsCm = 10;
  u2Cm = 0;
}

void CopyRawChannels(TDaneSondowania &test)
{
  // Offshore, qc and u2 are already corrected and 71 and 73 hold what was measured: a copy of the
  // corrected values there would be corrected again at the next load.
  const bool keepOffshoreRaw = HoldsOffshoreRawCopy(&test);
  // Even for an offshore test, an empty or absent 71 or 73 is filled, and 72 is copied each time.
  for (int channel : {1, 2, 3}) {
    const TKanal *raw = test.GetChannel(channel + 70);
    if (keepOffshoreRaw && channel != 2 && raw && !raw->IsEmpty())
      continue;
    CopyChannel(&test, channel, channel + 70, true);
  }
}

void CopyRawChannels()
{
  if (GlobalTest)
    CopyRawChannels(*GlobalTest);
}

QString CopyChannelsDialogOK(TDaneSondowania &test, int source, int destination, bool overwriteSettings)
{
  if (source < 1 || source > MaxChannelNumber)
    return QStringLiteral("Source parameter is not selected");
  if (destination < 1 || destination > MaxChannelNumber)
    return QStringLiteral("Destination parameter is not selected");
  if (source == destination)
    return QStringLiteral("Source and destination parameters are the same");
  // Settings can be replaced only above channel 200. The destination then takes over the source's
  // definition, so differing unit groups need no question.
  const bool overwrite = destination > 200 && overwriteSettings;
  const TCPTChannelSettings *from = dataops::ChannelDefinition(test, source);
  const TCPTChannelSettings *to = dataops::ChannelDefinition(test, destination);
  if (!overwrite && from && to && from->UnitGroup() != to->UnitGroup()) {
    const QString question =
        QStringLiteral("Source and destination quantities are not the same. Do you want to continue?");
    if (ui::ask(question, ui::Yes | ui::No, ui::MessageKind::Warning) != ui::Yes)
      return question;
  }
  // The overwrite question concerns channels 1 to 200 that the test already has; a destination
  // above 200 is overwritten without it.
  if (destination <= 200 && test.ParamExists(destination)) {
    const QString question =
        QStringLiteral("You are going to overwrite values in system channel. Do you want to continue?");
    if (ui::ask(question, ui::Yes | ui::No, ui::MessageKind::Information) != ui::Yes)
      return question;
  }
  CopyChannel(&test, source, destination, overwrite);
  return {};
}
