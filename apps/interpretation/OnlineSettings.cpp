/*
 * Holds the live processing options as one shared instance, replaced only after the checks pass.
 */
#include "OnlineSettings.h"

#include "DaneSondowania.h"
#include "InterpretationRun.h"

TOnlineSettings &OnlineSettings()
{
  static TOnlineSettings settings;
  return settings;
}

bool &OnlineSettingsConfirmed()
{
  static bool confirmed = false;
  return confirmed;
}

QString OnlineSettingsOK(const TOnlineSettings &proposed, TDaneSondowania *test)
{
  if (!proposed.DontClassify && proposed.U2Mode == 0)
    return QStringLiteral("Channel u2 should be completed.\rChoose option u2=0 or u2=Uh.");
  if (!(proposed.FirstLayerDensity > 0))
    return QStringLiteral("First layer density must be filled.");
  // Without a test, style 1 is checked, as for a test not in depth mode.
  const int style = test && test->EvalParameterType == epDepth ? 2 : 1;
  if (!CheckEvaluationParameters(style, test))
    return QStringLiteral("Set evaluation parameters.");
  // A refusal returns earlier, so the previous options and the confirmed flag stay untouched.
  OnlineSettings() = proposed;
  OnlineSettingsConfirmed() = true;
  return QString();
}
