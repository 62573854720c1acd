/*
 * Holds the one settings object that evaluations consult for user input, and the implementation
 * that answers from values set beforehand. CurrentEvalSettings returns the object a program
 * registered, or a stored one shared by the whole process when none is registered. Stored answers
 * are copied into the evaluation or the caller's rows, and an unset answer returns false before
 * anything is touched.
 */
#include "EvalSettings.h"

#include "UserInteraction.h"

namespace
{

TStoredEvalSettings &defaultSettings()
{
  static TStoredEvalSettings settings;
  return settings;
}

// Not owned: whoever registers an object must register another, or nullptr, before destroying it.
TEvalSettings *g_current = nullptr;

// The item text of a Vs channel: the symbol and author of the evaluation that writes it.
QString vsChannelCaption(int channel)
{
  for (int number = 28; number <= 31; ++number)
    if (const TEvalCatalogueEntry *e = EvalCatalogueEntry(number); e && e->Channel == channel)
      return QStringLiteral("%1 - %2 [m/s]")
          .arg(QString::fromUtf8(e->Symbol), QString::fromUtf8(e->AuthorName));
  return QString::number(channel);
}

} // namespace

TEvalSettings &CurrentEvalSettings()
{
  return g_current ? *g_current : defaultSettings();
}

void SetCurrentEvalSettings(TEvalSettings *settings)
{
  g_current = settings;
}

bool TStoredEvalSettings::OCRTable(TEval3 &, std::vector<std::pair<QString, QString>> &rows)
{
  if (!OCRRows)
    return false;
  rows = *OCRRows;
  return true;
}

bool TStoredEvalSettings::Eval4Settings(TEval4 &eval)
{
  if (!NkSource)
    return false;
  eval.SetNkSource(*NkSource);
  return true;
}

bool TStoredEvalSettings::Eval16Settings(TEval16 &eval, const QString &configFile)
{
  if (!Eval16Groups)
    return false;
  // The file is read first so that a group without stored soils keeps the file's.
  eval.LoadFromXML(configFile);
  std::vector<std::vector<double>> coefficients;
  for (size_t g = 0; g < Eval16Groups->size() && g < eval.Parameters.size(); ++g) {
    if ((*Eval16Groups)[g].Soils)
      eval.Parameters[g].Soils = *(*Eval16Groups)[g].Soils;
    coefficients.push_back((*Eval16Groups)[g].Coefficients);
  }
  // A refused coefficient returns before the save, so the file stays as it was although eval has
  // already changed.
  if (!eval.AcceptCoefficients(coefficients))
    return false;
  if (!configFile.isEmpty())
    eval.SaveToXML(configFile);
  return true;
}

int TStoredEvalSettings::SelectVsChannel(const TDaneSondowania &test)
{
  QStringList items;
  for (int channel : Eval32VsChannels)
    items.append(vsChannelCaption(channel));
  const int index = ui::current().chooseItem(QStringLiteral("Select Vs source channel:"), items, -1);
  if (index < 0 || index >= int(Eval32VsChannels.size()))
    return -1;
  const int channel = Eval32VsChannels[size_t(index)];
  return test.ParamExists(channel) ? channel : -1;
}

bool TStoredEvalSettings::Eval38Settings(TEval38 &eval)
{
  if (!Eval38)
    return false;
  eval.CalculationMode = Eval38->Mode;
  eval.CalculationMethod = Eval38->Method;
  // Answers match layers by position; those without a layer entry are dropped.
  for (size_t i = 0; i < Eval38->LayerMethods.size(); ++i)
    if (TEval38LayerSettings *entry = eval.SoilBarSettings ? eval.SoilBarSettings->Get(int(i)) : nullptr)
      entry->FCalcMethod = Eval38->LayerMethods[i];
  return true;
}
