/*
 * Turns the windowed variation of one channel into transition zones. The OK handler runs the
 * calculation with fillTest set, which leaves the result and its settings in the test, and
 * rebuilds the zones only after that succeeds. Without fillTest the same calculation skips that
 * storing and just hands the numbers to the caller. The diameter text is worked out separately,
 * from the reading interval.
 */
#include "TransitionZoneOps.h"

#include "ChannelSettings.h"
#include "DaneSondowania.h"
#include "DataOpsSupport.h"
#include "LocalStatistics.h"
#include "UserInteraction.h"

#include <cmath>

bool CalculateTransitionZoneVariation(TDaneSondowania &test, const TTransitionZonesChoice &choice,
                                      bool fillTest, TTransitionZonesSettings *programSettings,
                                      std::vector<double> *variations)
{
  // Written as a negated comparison so that NaN is refused along with zero and negative levels.
  if (fillTest && !(choice.CriticalLevel > 0)) {
    ui::showMessage(QStringLiteral("Critical level value is invalid - check settings and try again"));
    return false;
  }
  if (choice.Channel < 1 || choice.Channel > MaxChannelNumber || !test.ParamExists(choice.Channel) ||
      choice.Range < 1 || choice.PassCount < 1)
    return false;
  std::vector<double> values;
  if (!CalculateLocalStatistics(&test, choice.Range, choice.Channel, nullptr, nullptr, &values,
                                choice.PassCount))
    return false;
  if (fillTest) {
    TKanal *cv = test.NewChannel(150);
    test.ZerujKanal(150, std::nan(""));
    for (int i = 0; i < int(values.size()); ++i)
      cv->SetValue(i, values[size_t(i)]);
    TTransitionZonesSettings &settings = test.TransitionZones.Settings;
    settings.PassCount = choice.PassCount;
    settings.CalculationRange = choice.Range;
    settings.Channel = choice.Channel;
    settings.CriticalLevel = choice.CriticalLevel;
    if (programSettings)
      programSettings->Assign(&settings);
    if (TCPTChannelSettings *definition = dataops::ChannelDefinition(test, 150)) {
      TLiniePionowe &guides = definition->VericalLines;
      // Only the first guide value follows the critical level; further ones already in the
      // definition stay as they are.
      if (guides.Values.empty())
        guides.Values.resize(1);
      guides.Values[0] = choice.CriticalLevel;
      guides.Line.SetVisible(true);
      guides.Line.SetColor(clRed);
      guides.Line.SetWidth(0.2);
    }
  }
  // Moved out last, because the loop that fills channel 150 still reads the vector.
  if (variations)
    *variations = std::move(values);
  return true;
}

QString TransitionZonesDialogOK(TDaneSondowania &test, const TTransitionZonesChoice &choice,
                                TTransitionZonesSettings *programSettings)
{
  if (!CalculateTransitionZoneVariation(test, choice, true, programSettings, nullptr))
    return QStringLiteral("Error during calculation");
  test.CalculateAllTransitionZones();
  return {};
}

QString TransitionZoneDiameterInfo(const TDaneSondowania &test, int k)
{
  // With k = 5 and an interval of 0.02 shown in m, the text reads "Diameter 0.20 [m]".
  const THeaderField *field = test.Distance();
  if (!field || field->IsEmpty() || std::isnan(field->NativeValue()))
    return {};
  return QStringLiteral("Diameter %1 [%2]")
      .arg(2.0 * k * field->FloatValue(), 0, 'f', 2)
      .arg(field->UnitShortcut());
}
