/*
 * Checks what the batch dialog collected and turns an accepted form into the settings the run
 * reads. ValidateMacro5 works in two halves: the first reads the form and can refuse it, the
 * second copies the choices to the shared settings record and the INI record. The first half
 * already writes converted values into the form itself, so a refused form may be partly filled.
 * The small tables for file types and output formats are indexed by the dialog's item positions.
 */
#include "Macro5Settings.h"

#include "Eval.h"
#include "EvalSettings.h"
#include "Evaluations.h"
#include "NumberText.h"
#include "UserInteraction.h"

#include <QDir>

namespace
{
// The second attempt takes a comma as the decimal separator, so "0,85" is accepted as well as
// "0.85".
bool readNumber(const QString &text, double &value)
{
  return numtext::tryParseFloat(text, value) || numtext::tryParseFloat(text, value, u',');
}

// Returns false in every case, so a check can show its message and leave in one statement. Without
// a page name the caller's page text stays as it was and the dialog stays on the current tab.
bool fail(const QString &message, QString *page, const char *pageName = nullptr)
{
  ui::showError(message);
  if (page && pageName)
    *page = QString::fromLatin1(pageName);
  return false;
}
} // namespace

// Built on the first call; callers share this one record, which is how the dialog's choices reach
// the run.
TMacro5Settings &Macro5Settings()
{
  static TMacro5Settings settings;
  return settings;
}

// The order matters: the dialog fills its combo box from this list and uses the combo index to
// find the masks again.
const std::vector<TMacro5FileType> &Macro5FileTypes()
{
  static const std::vector<TMacro5FileType> types{
      {ffCPD, QStringLiteral("Pentara files"), {"*.CPD", "*.XCPD", "*.XCPDX"}},
      {ffGeotech1, QStringLiteral("Geotech"), {"*.CPT"}},
      {ffNL1, QStringLiteral("v.d. Berg 1"), {"*.ASC"}},
      {ffHogentogler, QStringLiteral("Hogentogler"), {"*.CPD", "*.CPT"}},
      {ffGME, QStringLiteral("GeoMil"), {"*.0??"}},
      {ffSE2, QStringLiteral("SPG"), {"*.SE2"}},
      {ffAgs, QStringLiteral("AGS"), {"*.AGS"}},
      {ffNL2, QStringLiteral("v.d. Berg 2"), {"*.0??", "*.G??"}},
      {ffGEF1_0_0, QStringLiteral("GEF"), {"*.GEF"}},
      {ffDatem, QStringLiteral("Datem"), {"*.CDF"}},
  };
  return types;
}

QString Macro5OutputExtension(int output)
{
  static const char *const ext[] = {".xcpd", ".ags", ".csv", ".xls", ".html", ".gef"};
  // Positions follow TMacro5Output. A number outside 0 to 5 falls back to the first entry,
  // ".xcpd".
  return QString::fromLatin1(ext[output >= 0 && output < 6 ? output : 0]);
}

QString Macro5SaveFilter(int output)
{
  static const char *const names[] = {"Pentara file",   "AGS file",  "CSV file",
                                      "Excel XLS file", "HTML file", "GEF file"};
  const QString mask = u'*' + Macro5OutputExtension(output).toUpper();
  // Output 1 gives "AGS file (*.AGS)|*.AGS"; the part after the bar is the bare mask, from which
  // the save dialog takes its suffix.
  return QStringLiteral("%1 (%2)|%2")
      .arg(QString::fromLatin1(names[output >= 0 && output < 6 ? output : 0]), mask);
}

QString CheckCopyDestination(const QString &text)
{
  if (text.trimmed().isEmpty())
    return QString();
  long long channel = 0;
  if (!numtext::tryParseInt(text.trimmed(), channel))
    return QStringLiteral("Destination channel format error");
  // Both ends are allowed: 71 and 99 pass, 70 and 100 give the message.
  if (channel < 71 || channel > 99)
    return QStringLiteral("Destination channel must by in range 71-99 on none");
  return QString();
}

bool ValidateMacro5(TMacro5Form &form, TMacro5Settings &settings, TMacro5IniSettings &ini, QString *page,
                    const std::function<bool()> &checkEvaluationParameters)
{
  if (form.SelectedFiles.isEmpty())
    return fail(QStringLiteral("Select somme files first"), page, "File list");

  // A missing u2 may be skipped only when classification is switched off.
  if (!form.DontProcessClassification && form.U2Option == mu2Skip)
    return fail(QStringLiteral("Channel u2 should be completed.") + u'\r' +
                    QStringLiteral("Choose option u2=0 or u2=Uh."),
                page);
  const QString destination = form.DestinationDir.trimmed();
  if (destination.isEmpty())
    return fail(QStringLiteral("Fill destination directory."), page);
  if (!QDir(destination).exists())
    return fail(QStringLiteral("Wrong destination directory."), page);
  if (!form.FirstLayerAsk && !(form.FirstLayerValue > 0))
    return fail(QStringLiteral("First layer density must be filled."), page);
  if (checkEvaluationParameters && !checkEvaluationParameters())
    return fail(QStringLiteral("Set evaluation parameters."), page);
  double a = NAN, b = NAN;
  readNumber(form.AreaFactorA, a);
  // Written as a negated comparison because a NaN compares false with everything and so is refused
  // too.
  if (!(a > 0))
    return fail(QStringLiteral("Area factor a can't be negative or 0."), page);
  // Factor b is optional: an empty field leaves NaN in AreaB, meaning not given, while 0 is a
  // valid entry.
  if (!form.AreaFactorB.trimmed().isEmpty() && (!readNumber(form.AreaFactorB, b) || b < 0))
    return fail(QStringLiteral("Area factor b can't be negative."), page);
  form.AreaA = a;
  form.AreaB = b;

  const QString destinationDir = destination.endsWith(u'/') ? destination : destination + u'/';

  // A bad copy row does not stop the checks: each one shows its message, and the form is refused
  // further down.
  bool ok = true;
  form.SrcChan.fill(-1);
  form.DstChan.fill(-1);
  for (size_t row = 0; row < 5; ++row) {
    if (form.CopySource[row].trimmed().isEmpty())
      continue;
    long long src = 0, dst = 0;
    if (!numtext::tryParseInt(form.CopySource[row].trimmed(), src) ||
        !numtext::tryParseInt(form.CopyDestination[row].trimmed(), dst)) {
      ui::showError(QStringLiteral("Source or destination channel value error"));
      ok = false;
      continue;
    }
    // Pairs are stored from index 1, so index 0 keeps -1, as do rows with an empty source.
    form.SrcChan[row + 1] = int(src);
    form.DstChan[row + 1] = int(dst);
  }

  for (size_t i = 0; i < form.Formulas.size(); ++i)
    for (size_t j = i + 1; j < form.Formulas.size(); ++j)
      if (form.Formulas[i].Checked && form.Formulas[j].Checked &&
          form.Formulas[i].Destination == form.Formulas[j].Destination)
        return fail(QStringLiteral("Formulas ") + form.Formulas[i].Name + QStringLiteral(" and ") +
                        form.Formulas[j].Name +
                        QStringLiteral(" have this same destination channel. Please correct that."),
                    page);

  // Emptied first, so the list stays empty when the option is off, even if channels are ticked.
  form.ChannelsToCharacteristicValues.clear();
  if (form.CharacteristicValues) {
    form.ChannelsToCharacteristicValues = form.CharacteristicChannels;
    if (form.ChannelsToCharacteristicValues.empty())
      return fail(QStringLiteral("Channel list to characteristic parameters is empty"), page,
                  "Characteristic values");
  }

  if (!ok)
    return false;

  // Stored only once every check has passed, so a refused Execute followed by Cancel keeps the
  // settings the dialog opened with.
  settings.ZeroSpikesReduction = form.ZeroSpikesReduction;
  settings.VerticalAxisMode = form.VerticalAxisMode;
  // Translates the radio position to the mode. A plain cast would be wrong, since position 0 means
  // omUseExisting but the enum's 0 is omSkipFile.
  static const TOverwriteMode waterModes[] = {omUseExisting, omAlwaysOverwrite, omWhenNotExists};
  settings.WaterTableOverride.Mode = waterModes[std::clamp(form.WaterDepthItem, 0, 2)];
  double water = 0;
  if (!readNumber(form.WaterValue, water))
    water = 0;
  // Kept in metres: 10 typed as feet becomes 3.048.
  settings.WaterTableOverride.FloatValue = form.DepthInFeet ? water * 0.3048 : water;
  ini.FileOverwrite = form.SavingOption;
  ini.Macro5Output = form.Output;
  ini.Macro5U2 = form.U2Option;
  ini.DestinationDirLock = form.DestinationDirLock;
  ini.DestinationDir = destinationDir;
  form.DestinationDir = destinationDir;
  ini.Macro5Seqence = form.RemoveThinLayersFirst;
  ini.FirstLayerAsk = form.FirstLayerAsk;
  ini.FirstLayerValue = form.FirstLayerValue;
  double thickness = 0;
  // An unreadable thickness leaves the kept value unchanged.
  if (readNumber(form.MinimumLayer, thickness))
    ini.MinimumLayer = thickness * ini.MinimumLayerFactor();
  settings.RemoveDissConditions = form.Dissipation;

  if (ListaOcen)
    if (auto *eval4 = dynamic_cast<TEval4 *>(ListaOcen->GetByEvalNumber(4)); eval4 && eval4->Selected) {
      CurrentEvalSettings().Eval4Settings(*eval4);
      // Selected is tested again because the settings form was given the evaluation and may have
      // changed it.
      if (eval4->Selected) {
        // Evaluation 4 can take its Nk from evaluation 41 or 42, which must then be selected too;
        // 0 means no other evaluation is needed.
        const int required = eval4->NkSource() == nkFromEval41   ? 41
                             : eval4->NkSource() == nkFromEval42 ? 42
                                                                 : 0;
        if (TEval *other = required ? ListaOcen->GetByEvalNumber(required) : nullptr)
          other->Selected = true;
      }
    }
  return true;
}
