/*
 * Stores a new predrilling depth, moves the readings by its difference from the old one and, where
 * it is needed, asks for the unit weight of the first layer. PredrillingDialogOK turns the typed
 * text into metres and hands them to SetPredrilling, which calls ShiftTestDepths and then
 * AskFirstLayerDensity. Typed numbers go through parseNumber, so both prompts take a decimal comma
 * as well as a point.
 */
#include "Predrilling.h"

#include "ChannelSettings.h"
#include "DaneSondowania.h"
#include "DataOpsSupport.h"
#include "UserInteraction.h"

#include <cmath>

namespace
{
// "1,5" and " 1.5 " both give 1.5. Qt also reads "inf" and "nan" as numbers, so a caller that
// needs a finite value has to test for it.
double parseNumber(const QString &text, bool &ok)
{
  return QString(text).replace(QLatin1Char(','), QLatin1Char('.')).trimmed().toDouble(&ok);
}
} // namespace

void ShiftTestDepths(TDaneSondowania &test, double distance)
{
  if (!std::isfinite(distance) || distance == 0)
    return;
  TKanal *depth = test.Glebokosc();
  for (int i = 0; i < depth->Count(); ++i)
    depth->SetValue(i, depth->Get(i) + distance);
}

bool SetPredrilling(TDaneSondowania &test, double predrilling, double defaultFirstLayer)
{
  THeaderField *field = test.Predriling();
  if (!field || !std::isfinite(predrilling))
    return false;
  // Must be read before the new value is stored, since the depths move by the difference only: 1.5
  // changed to 2.0 moves them by 0.5. An empty or non-finite field counts as 0.
  const double old = !field->IsEmpty() && std::isfinite(field->NativeValue()) ? field->NativeValue() : 0.0;
  field->SetNativeValue(predrilling);
  const double d = predrilling - old;
  ShiftTestDepths(test, d);
  THeaderField *density = test.FirstLayerDensity();
  if (predrilling > 0 && density && (density->IsEmpty() || density->NativeValue() == 0)) {
    // NaN makes AskFirstLayerDensity offer the default.
    double value = std::nan("");
    if (AskFirstLayerDensity(test, value, defaultFirstLayer))
      density->SetFloatValue(value);
  }
  test.ReCalculationNeed = d != 0;
  return d != 0;
}

std::function<bool(const QString &, const QString &, QString &)> &FirstLayerDensityInput()
{
  static std::function<bool(const QString &, const QString &, QString &)> input;
  return input;
}

bool AskFirstLayerDensity(const TDaneSondowania &test, double &value, double defaultFirstLayer)
{
  const TCPTChannelSettings *unitWeight = dataops::ChannelDefinition(test, 65);
  if (!unitWeight) {
    ui::showError(QStringLiteral("Unit weight channel is invalid or incorrect. Cannot continue"));
    return false;
  }
  // The default is in the base unit, while value and the prompt are in the display unit.
  if (std::isnan(value))
    value = unitWeight->BaseToDisplay(defaultFirstLayer);
  const QString prompt =
      QStringLiteral("Enter first layer denvisty value: [%1]").arg(unitWeight->GetUnitName(udShort));
  QString text = QString::number(value, 'f', 3);
  // The dialog has no Cancel: OK stays disabled until the value is above 0 or the field is empty.
  for (;;) {
    const auto &input = FirstLayerDensityInput();
    const QString caption = QStringLiteral("First layer density");
    // A false answer is treated as empty text, which ends the loop; a refused text stays in the
    // prompt for the next round.
    if (!(input ? input(caption, prompt, text) : ui::current().inputText(caption, prompt, text)))
      text.clear();
    if (text.trimmed().isEmpty()) {
      value = std::nan("");
      return true;
    }
    bool ok = false;
    const double entered = parseNumber(text, ok);
    if (ok && entered > 0) {
      value = entered;
      return true;
    }
  }
}

QString PredrillingDialogOK(TDaneSondowania &test, const QString &text, bool &changed,
                            double defaultFirstLayer)
{
  changed = false;
  // Empty text keeps 0, which takes back an earlier predrilling: a stored 1.5 then moves the
  // depths by -1.5.
  double metres = 0;
  if (!text.trimmed().isEmpty()) {
    bool ok = false;
    const double shown = parseNumber(text, ok);
    if (!ok || !std::isfinite(shown) || shown < 0)
      return QStringLiteral("Predrilling cannot be lower than 0");
    const THeaderField *field = test.Predriling();
    metres = field && field->DisplayUnit ? field->DisplayUnit->GetBaseValue(shown) : shown;
  }
  changed = SetPredrilling(test, metres, defaultFirstLayer);
  return {};
}
