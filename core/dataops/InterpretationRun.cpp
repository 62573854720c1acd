/*
 * Carries the choices of the classification and evaluation dialogs into a test and runs the
 * calculations. For classification, an opened choice is checked by the OK functions, stored by
 * CloseClassificationMethods and applied by UstawMetodeKlass, which takes the recalculation values
 * the close step hands out. For evaluations, EvaluationsOK turns ticks into Selected flags, the
 * parameter checks read those flags, and RunSelectedEvaluations calculates what is still selected.
 * The global lists ListaOcen and ListaKlasyfikacji and the interpretation switches are shared by
 * these steps, so a flag or method changed in one is seen by the next.
 */
#include "InterpretationRun.h"

#include "ClassifyTest.h"
#include "DaneSondowania.h"
#include "DerivedChannels.h"
#include "Eval.h"
#include "Evaluations.h"
#include "ListaKlasyfikacji.h"
#include "Macro5IniSettings.h"
#include "PorePressures.h"
#include "SecondLevelEvaluations.h"
#include "SharedTypes.h"
#include "UserInteraction.h"

#include <QDir>
#include <QFileInfo>

#include <array>
#include <exception>
#include <set>

namespace
{

const QString kN60Refusal =
    QStringLiteral("Interpretation of N60 is available only for 'Robertson 1986' and 'Robertson 1986 [b]'.");

// Evaluation 8 depends on this test in two places: EvaluationsOK refuses it, and
// CloseClassificationMethods unselects it after a change of method.
bool n60Allowed(const TClassification *method)
{
  return method && (method->Number() == 1 || method->Number() == 3);
}

TClassification *selectedMethod()
{
  return ListaKlasyfikacji ? ListaKlasyfikacji->WybranaMetoda() : nullptr;
}

// A null test ends the loop at once and gives false, so callers need no check of their own.
bool hasSoilBarOf(const TDaneSondowania *test, int methodNumber)
{
  for (int i = 0; test && i < test->SoilBarList.Count(); ++i)
    if (test->SoilBarList.Get(i)->MethodID == methodNumber)
      return true;
  return false;
}

bool soilParameterMissing(const TSoilParameters &parameters, int id)
{
  // A layer without that parameter counts as missing: the evaluation would get no value.
  const TSoilParameter *p = parameters.GetByID(id);
  return !p || p->Empty();
}

} // namespace

// Switches ---------------------------------------------------------------------------------------

TInterpretationSwitches &InterpretationSwitches()
{
  // One instance for the whole program, created at the first call: EvaluationsOK writes the
  // internal method here and runInternalEvaluation reads it.
  static TInterpretationSwitches switches;
  return switches;
}

// Unit codes share their numbering with MinimumLayerUnitCaption. Code 3, which has the empty
// caption "[]", has factor 1 like metres.
double MinimumLayerUnitMetres(int unit)
{
  switch (unit) {
  case 1:
    return 0.3048;
  case 2:
    return 0.0254;
  default:
    return 1;
  }
}

QString MinimumLayerUnitCaption(int unit)
{
  static const std::array<QString, 4> captions{QStringLiteral("[m]"), QStringLiteral("[ft]"),
                                               QStringLiteral("[in]"), QStringLiteral("[]")};
  // Codes outside 0 to 3 fall back to "[m]", matching the factor of 1 above.
  return unit >= 0 && unit < 4 ? captions[size_t(unit)] : captions[0];
}

// Evaluations ------------------------------------------------------------------------------------

bool HasEvaluationSoilParameters(int position, const TDaneSondowania *test)
{
  // With a test, only the layers of its current soil column are examined; without one, every soil
  // of the selected method is. In both cases only soils the configuration admits have to carry the
  // parameter, so a gap in a soil the evaluation does not apply to is no obstacle.
  TClassification *method = selectedMethod();
  TEval *eval = ListaOcen ? ListaOcen->Get(position) : nullptr;
  if (!method || !eval)
    return false;
  if (!eval->NeedParameter())
    return true;
  const TEvalConfigurationForClassification *config = eval->GetClassificationSettings(method);
  if (!config)
    return false;
  if (test) {
    const TSoilBar *bar = test->SoilBar();
    // Without a column there are no layers to fail the check; RunSelectedEvaluations refuses such
    // a test by itself.
    if (!bar)
      return true;
    for (int i = 0; i < bar->Count(); ++i) {
      const TClassificationLayer *layer = bar->Get(i);
      if (config->CalculationMode == evcmUnknown)
        return false;
      if (config->Admits(layer->NrKlasy, layer->GetSoilType()) &&
          soilParameterMissing(layer->SoilParameters(), eval->Parameter))
        return false;
    }
    return true;
  }
  if (config->CalculationMode == evcmUnknown)
    return false;
  for (int i = 0; i < method->Soils().Count(); ++i) {
    const TClassificationSoil *soil = method->Soils().Get(i);
    if (config->Admits(soil->Number, soil->SoilType) &&
        soilParameterMissing(soil->Parameters(), eval->Parameter))
      return false;
  }
  return true;
}

namespace
{

// Whether evaluation i has its parameter: style 1 asks the soils of the column, style 2 the
// test's depth parameter; any other style takes it as set.
bool evaluationParameterSet(int style, int i, TDaneSondowania *test)
{
  if (style == 1)
    return HasEvaluationSoilParameters(i, test);
  if (style == 2) {
    // ListaOcen is used without a check because both callers get here from a loop over it. Only
    // parameters 0 to 4 exist by depth, so others count as not set.
    const TEval *eval = ListaOcen->Get(i);
    return test && eval->Parameter >= 0 && eval->Parameter < 5 &&
           test->GetEvalDeptParameter(eval->Parameter)->CheckSettings();
  }
  return true;
}

// The first selected evaluation whose parameter is not set, as its refusal text.
QString evaluationParameterRefusal(int style, TDaneSondowania *test)
{
  if (!ListaOcen)
    return {};
  for (int i = 0; i < ListaOcen->Count(); ++i) {
    TEval *eval = ListaOcen->Get(i);
    // Evaluation 4 may take its cone factor from evaluation 41 or 42 instead.
    if (!eval->Selected || !eval->NeedParameter() || eval->Number == 4)
      continue;
    const bool ok = evaluationParameterSet(style, i, test);
    if (!ok)
      return QStringLiteral("Set evaluation parameters for ") + eval->EvalName;
  }
  return {};
}

} // namespace

// Reports only the first refusal and leaves the Selected flags alone, whereas
// VerifySelectedEvaluations goes through the whole list and unselects.
bool CheckEvaluationParameters(int style, TDaneSondowania *test)
{
  const QString refusal = evaluationParameterRefusal(style, test);
  if (refusal.isEmpty())
    return true;
  ui::showMessage(refusal);
  return false;
}

namespace
{

void runInternalEvaluation(TDaneSondowania *test)
{
  switch (InterpretationSwitches().SelectedInternalMethod) {
  case ieBS5930:
    RunLancelmaEvaluation(*test);
    test->LancelmaZrobiona = true;
    break;
  case ieNewZealand:
    RunNewZealandEvaluation(*test);
    test->LancelmaZrobiona = true;
    break;
  case ieRobertson2016: {
    const TClassification *method = selectedMethod();
    // Unless all classifications are enabled in the settings, the selected method must have
    // ClassID 21; otherwise a message is shown and nothing is calculated.
    const bool allowed = Robertson2016Settings().AllClassifications || (method && method->ClassID() == 21);
    if (!allowed)
      ui::showMessage(
          QStringLiteral("Selected evaluation: \"Soil behaviour type by Robertson (2016)\" is allowed "
                         "for Robertson 90 classification only. With current classification cannot "
                         "be performed."));
    else
      ClassifyRobertson2016Level2(test, Robertson2016Settings().ByShortcut);
    break;
  }
  default:
    break;
  }
}

} // namespace

// Walks the list once and notes finished evaluation numbers, so one already calculated as a
// requirement of another is not calculated again when its own turn comes.
bool RunSelectedEvaluations(TDaneSondowania *test)
{
  if (!test || !test->SoilBar()) {
    ui::showMessage(QStringLiteral("Classification channel is necessary to execute evaluation."));
    return false;
  }
  bool result = true;
  std::set<int> done;
  TClassification *method = selectedMethod();
  try {
    for (int i = 0; ListaOcen && i < ListaOcen->Count(); ++i) {
      TEval *eval = ListaOcen->Get(i);
      if (!eval->Selected || done.count(eval->Number))
        continue;
      CalculateNormalizedParameters(test);
      if (auto *eval4 = dynamic_cast<TEval4 *>(eval)) {
        // When its settings are shown and not confirmed, evaluation 4 is skipped and the loop goes
        // on with the next one.
        if (eval4->DisplaySettings() && !eval4->Settings())
          continue;
        if (TEval *required = ListaOcen->GetByEvalNumber(eval4->RequiredEvalNumber())) {
          // The evaluation that evaluation 4 depends on is calculated first, even if it was not
          // ticked, and stays selected afterwards.
          required->Selected = true;
          if (!done.count(required->Number)) {
            required->DoCalculate(test, method);
            done.insert(required->Number);
          }
        }
      }
      eval->DoCalculate(test, method);
      done.insert(eval->Number);
    }
  } catch (const std::exception &) {
    // An exception ends the loop: results calculated so far remain, the rest of the selection is
    // not run, and false is returned. The internal evaluation below still runs.
    result = false;
  }
  runInternalEvaluation(test);
  return result;
}

// Unselects each evaluation whose parameter is not set, with one message apiece, and returns how
// many were dropped. Evaluation 4 is checked here too, unlike in evaluationParameterRefusal.
int VerifySelectedEvaluations(int style, TDaneSondowania *test)
{
  int unselected = 0;
  for (int i = 0; ListaOcen && i < ListaOcen->Count(); ++i) {
    TEval *eval = ListaOcen->Get(i);
    if (!eval->Selected || !eval->NeedParameter())
      continue;
    const bool ok = evaluationParameterSet(style, i, test);
    if (!ok) {
      eval->Selected = false;
      ++unselected;
      ui::showMessage(QStringLiteral("Wrong evaluation parameters for ") + eval->EvalName +
                      QStringLiteral(".Unselect."));
    }
  }
  return unselected;
}

namespace
{

// The order of the candidates is their priority; an empty text means that none exists.
QString firstExisting(const QStringList &candidates)
{
  for (const QString &file : candidates)
    if (QFileInfo::exists(file))
      return file;
  return {};
}

} // namespace

QString EvaluationInfoFile(int number, bool internal, const QString &programFolder)
{
  // Number 4 gives "Eval4", or "EvalInt4" for an internal evaluation, tried as jpg, then wmf, then
  // emf.
  const QString stem = QDir(programFolder)
                           .filePath((internal ? QStringLiteral("EvalInt") : QStringLiteral("Eval")) +
                                     QString::number(number));
  return firstExisting({stem + ".jpg", stem + ".wmf", stem + ".emf"});
}

QString ClassificationMethodInfoFile(int number, const QString &programFolder, const QString &configFolder)
{
  const QString name = QStringLiteral("Metoda") + QString::number(number);
  const QDir exe(programFolder), config(configFolder);
  // A jpg directly in the program folder wins over everything. After it the configuration's
  // Language folder goes before the program's own, and the emf and bmp beside the program come
  // last.
  return firstExisting({exe.filePath(name + ".jpg"), config.filePath("Language/" + name + ".jpg"),
                        config.filePath("Language/" + name + ".emf"),
                        exe.filePath("Language/" + name + ".jpg"), exe.filePath("Language/" + name + ".emf"),
                        exe.filePath(name + ".emf"), exe.filePath(name + ".bmp")});
}

// Translates the stored mode into a dialog item. Modes 1 and 3 fall back to item 2 when their data
// is absent: the unit weight from the file for mode 1, parameters 1 to 3 for mode 3. Mode 100 is
// item 4, and modes without an item of their own give 0.
TUnitWeightItems OpenUnitWeightMode(const TDaneSondowania &test)
{
  TUnitWeightItems items;
  items.FromFileEnabled = test.FileUnitWeight != nullptr;
  items.RobertsonCabalEnabled = test.ParamExists(1) && test.ParamExists(2) && test.ParamExists(3);
  switch (test.UnitWeightMode) {
  case 1:
    items.Initial = items.FromFileEnabled ? 1 : 2;
    break;
  case 2:
    items.Initial = 2;
    break;
  case 3:
    items.Initial = items.RobertsonCabalEnabled ? 3 : 2;
    break;
  case 100:
    items.Initial = 4;
    break;
  default:
    items.Initial = 0;
  }
  return items;
}

int ApplyUnitWeightMode(TDaneSondowania &test, int item)
{
  // Indexed by dialog item: items 0 and 2 both mean mode 2, item 4 means mode 100, and an item out
  // of range is taken as mode 2.
  static const int modes[] = {2, 1, 2, 3, 100};
  const int mode = item >= 0 && item <= 4 ? modes[item] : 2;
  // An unchanged mode leaves at once, without message, recalculation or a new ReCalculationNeed.
  if (mode == test.UnitWeightMode)
    return mode;
  if (test.MethodID() > 0)
    ui::showMessage(
        QStringLiteral("Test should be reinterpreted after change unit weight estimation method"));
  test.UnitWeightMode = static_cast<unsigned char>(mode);
  if (mode == 2) {
    CalculateUnitWeightFromRobertson1986(&test);
  } else if (mode == 3) {
    CalculateUnitWeightRobertsonCabal(&test);
  } else if (mode == 1 && test.FileUnitWeight) {
    // Channel 65 is also the one ApplyEvalParametersByDepth fills from its last parameter, so
    // whichever runs later decides its values. Copying stops at the shorter of the test and the
    // file data.
    TKanal *out = test.GetChannel(65) ? test.GetChannel(65) : test.NewChannel(65);
    for (int i = 0; i < test.Count() && i < test.FileUnitWeight->Count(); ++i)
      out->SetValue(i, test.FileUnitWeight->Get(i));
  }
  // Set for every change of mode, including mode 100, for which nothing is calculated here.
  test.ReCalculationNeed = true;
  return mode;
}

// Follows the chain of requirements from one row: if A needs B and B needs C, ticking A ticks all
// three. Ticks are only added, never removed.
void TickWithRequired(std::vector<bool> &checked, int position)
{
  if (!ListaOcen || position < 0 || position >= int(checked.size()))
    return;
  checked[size_t(position)] = true;
  std::set<int> seen; // a cycle of requirements must not loop
  TEval *eval = ListaOcen->Get(position);
  while (eval && seen.insert(eval->Number).second) {
    TEval *required = ListaOcen->GetByEvalNumber(eval->RequiredEvalNumber());
    if (!required)
      break;
    for (int j = 0; j < ListaOcen->Count() && j < int(checked.size()); ++j)
      if (ListaOcen->Get(j) == required)
        checked[size_t(j)] = true;
    eval = required;
  }
}

// Works in three steps: complete the ticks with their requirements, set the Selected flags, then
// check the parameters. An empty result means accepted. The internal method is stored after the
// last possible refusal, so a refused OK has not touched it.
QString EvaluationsOK(TEvaluationChoice &choice, TDaneSondowania *test, int *refusedRow)
{
  if (refusedRow)
    *refusedRow = -1;
  if (!ListaOcen || ListaOcen->Count() == 0)
    return QStringLiteral("Evaluation method not exists!");
  // Brings the ticks to the length of the list so that they can be indexed by position. Ticks
  // added for requirements stay in the caller's choice even when the OK is then refused.
  choice.Checked.resize(size_t(ListaOcen->Count()), false);
  for (int i = int(choice.Checked.size()) - 1; i >= 0; --i)
    if (choice.Checked[size_t(i)])
      TickWithRequired(choice.Checked, i);
  // A refused OK keeps every Selected flag and the internal choice: the parameter check reads the
  // new flags, so they are set and put back on refusal.
  std::vector<bool> before;
  for (int i = 0; i < ListaOcen->Count(); ++i)
    before.push_back(ListaOcen->Get(i)->Selected);
  // Every refusal after the flags begin to change must return through this lambda, or the flags
  // would stay half updated.
  const auto refuse = [&before](const QString &text) {
    for (int i = 0; i < ListaOcen->Count(); ++i)
      ListaOcen->Get(i)->Selected = before[size_t(i)];
    return text;
  };

  for (int i = 0; i < ListaOcen->Count(); ++i) {
    TEval *eval = ListaOcen->Get(i);
    if (!choice.Checked[size_t(i)]) {
      eval->Selected = false;
    } else if (eval->Number == 8 && !n60Allowed(selectedMethod())) {
      // Only the N60 refusal names a row; a missing parameter leaves refusedRow at -1.
      if (refusedRow)
        *refusedRow = i;
      return refuse(kN60Refusal);
    } else if (eval->Number == 14 || eval->Number == 15) {
      // Evaluation 14 needs 12 and evaluation 15 needs 13, so the partner is selected along with
      // it.
      TEval *partner = ListaOcen->GetByEvalNumber(eval->Number == 14 ? 12 : 13);
      if (partner) {
        partner->Selected = true;
        eval->Selected = true;
      } else {
        ui::showMessage(
            eval->Number == 14
                ? QStringLiteral("Can't calculate sigma'c(WL) because can't calculate OCR(WL)")
                : QStringLiteral("Can't calculate sigma'c(PPD) because can't calculate OCR(PPD)"));
      }
    } else {
      eval->Selected = true;
    }
  }
  // Style 2, the parameters by depth, is not checked at this point; VerifySelectedEvaluations can
  // check it.
  if (choice.ParameterStyle != 2)
    if (QString refusal = evaluationParameterRefusal(choice.ParameterStyle, test); !refusal.isEmpty())
      return refuse(refusal);
  switch (choice.InternalMethod) {
  case ieBS5930:
  case ieNewZealand:
  case ieRobertson2016:
    InterpretationSwitches().SelectedInternalMethod = choice.InternalMethod;
    break;
  default:
    InterpretationSwitches().SelectedInternalMethod = ieNone;
  }
  if (test)
    test->EvalParameterType = epSoil;
  return {};
}

// Classification ---------------------------------------------------------------------------------

TClassificationChoice OpenClassificationMethods(const TListaKlasyfikacji &list, const TDaneSondowania *test)
{
  TClassificationChoice choice;
  if (test) {
    choice.Recalculate = test->UnitWeightMode == 4;
    const int mode = test->UnitWeightMode;
    // Only modes 2 to 4 can be chosen here; any other, such as 100, opens as -1, which
    // unitWeightRefusal rejects if recalculation is asked for.
    choice.UnitWeightMode = (mode >= 2 && mode <= 4) ? mode : -1;
  } else {
    choice.UnitWeightMode = 3;
  }
  const TMacro5IniSettings &s = Macro5IniSettings();
  // The stored thickness is divided by the unit factor for display and multiplied by it again on
  // closing: with a factor of 0.5, a stored 0.1 is shown as 0.2.
  choice.MinimumLayerShown = s.MinimumLayer / s.MinimumLayerFactor();
  choice.Method = list.WybranaMetoda() ? list.WybranaMetoda() : list.Get(0);
  return choice;
}

bool ClassificationLoadEnabled(const TClassificationChoice &choice, const TDaneSondowania *test)
{
  if (!test || !choice.Method)
    return false;
  const int number = choice.Method->Number();
  // Method 99 can be loaded without an existing soil column because ClassificationLoadOK can
  // import one. Other methods need a stored column that is not already the current one.
  if (number == 99)
    return true;
  return hasSoilBarOf(test, number) && test->MethodID() != number;
}

namespace
{

QString unitWeightRefusal(const TClassificationChoice &choice)
{
  if (choice.Recalculate && choice.UnitWeightMode < 0)
    return QStringLiteral("Select unit weight recalculation method");
  return {};
}

} // namespace

QString ClassificationNewOK(const TClassificationChoice &choice)
{
  return unitWeightRefusal(choice);
}

// The choice is checked completely before importHole is called, so a refused choice never starts
// an import. Without a test, only those checks are made and an empty text accepts the choice.
QString ClassificationLoadOK(const TClassificationChoice &choice, TDaneSondowania *test,
                             const std::function<bool(TDaneSondowania &)> &importHole)
{
  if (!choice.Method)
    return QStringLiteral("Select classification first");
  if (QString refusal = unitWeightRefusal(choice); !refusal.isEmpty())
    return refusal;
  const int number = choice.Method->Number();
  if (number == 99 && choice.Recalculate && choice.UnitWeightMode == 4)
    return QStringLiteral(
        "Selected method of calculation unit weight is not allowed with selected classification "
        "method");
  if (!test)
    return {};
  // The hole import (or the choice of the existing one) is the caller's; a cancelled or failed
  // import keeps the dialog open without a message of its own.
  if (number == 99 && !(importHole && importHole(*test)))
    return QStringLiteral(" ");
  // Checked after the import as well, so method 99 is set only if its column really arrived.
  if (!hasSoilBarOf(test, number))
    return QStringLiteral("Load classification has failed");
  test->SetMethodID(number);
  return {};
}

void CloseClassificationMethods(TListaKlasyfikacji &list, const TClassificationChoice &choice, int result,
                                TDaneSondowania *test, bool &recalculate, int &unitWeightMode)
{
  // Cancelled over a test, the former method stays: evaluations classify with the selected one.
  // The batch's chooser has no test and only closes, so its pick is stored.
  if (result == crCancel && test)
    return;
  list.SetWybranaMetoda(choice.Method ? choice.Method : list.Get(0));
  if (result == crCancel)
    return;
  // Keeps a mode of -1 from being passed on as a recalculation. When a cancel over a test returns
  // above, both outputs keep the values the caller gave them.
  recalculate = choice.Recalculate && choice.UnitWeightMode >= 0;
  unitWeightMode = choice.UnitWeightMode;
  // A result other than cancel, OK or Yes has stored the method and the recalculation values by
  // now, but leaves the minimum layer and the evaluations alone.
  if (result != crOK && result != crYes)
    return;
  TMacro5IniSettings &s = Macro5IniSettings();
  s.MinimumLayer = choice.MinimumLayerShown * s.MinimumLayerFactor();
  if (list.WybranaMetoda())
    LoadLancelmaSettings(list.WybranaMetoda()->ClassificationName());
  if (test)
    test->LancelmaZrobiona = false;
  TEval *n60 = ListaOcen ? ListaOcen->GetByEvalNumber(8) : nullptr;
  // The method may have changed since evaluation 8 was selected, so the N60 rule is applied again.
  if (n60 && n60->Selected && !n60Allowed(list.WybranaMetoda())) {
    ui::showMessage(kN60Refusal);
    n60->Selected = false;
  }
}

QString ClassificationStatusText(const TClassification *method)
{
  return QStringLiteral("Classification by %1").arg(method ? method->ClassificationName() : QString());
}

namespace
{

// The name of the test's own soil column comes first; the list is asked by method number only when
// there is no column.
QString currentMethodName(const TDaneSondowania &test)
{
  return test.SoilBar()
             ? test.SoilBar()->GetDisplayName()
             : (ListaKlasyfikacji ? ListaKlasyfikacji->GetClassificationName(test.MethodID()) : QString());
}

} // namespace

// Both questions come before the first change, so false means the test is untouched. The second is
// asked only when a column of this method exists, since classifying would replace it.
bool DoClassification(TDaneSondowania *test, TClassification *method)
{
  if (!test || !method)
    return false;
  const QString name = method->ClassificationName();
  if (test->MethodID() > 0) {
    const QString text =
        QStringLiteral("Current classification: %1\n\r").arg(currentMethodName(*test)) +
        QStringLiteral("New classification: %1\n\r\n\r").arg(name) +
        QStringLiteral("Current classification will be replaced by new one. Do you want to continue?");
    if (ui::ask(text, ui::Yes | ui::No, ui::MessageKind::Warning) != ui::Yes)
      return false;
  }
  if (hasSoilBarOf(test, method->Number())) {
    const QString text =
        QStringLiteral("You have already created classification \"%1\"\n\r").arg(name) +
        QStringLiteral("Do you want to replace existing classification \"%1\" instead to load old one?")
            .arg(name);
    if (ui::ask(text, ui::Yes | ui::No, ui::MessageKind::Confirmation, ui::No) != ui::Yes)
      return false;
  }
  ClassifyTest(test, method);
  // Must follow ClassifyTest, because it thins out the layers that call has just made.
  EliminateThinLayers(test, Macro5IniSettings().MinimumLayer);
  if (ListaKlasyfikacji)
    ListaKlasyfikacji->SetWybranaMetoda(method);
  return true;
}

// Switches to a column the test already has; nothing is classified. If there is no such column it
// returns false without a message, even after the user agreed to the replacement.
bool LoadClassification(TDaneSondowania *test, TClassification *method)
{
  if (!test || !method)
    return false;
  if (test->MethodID() != -1) {
    const QString text =
        QStringLiteral("Current classification: %1\n\r").arg(currentMethodName(*test)) +
        QStringLiteral("Loaded classification: %1\n\r\n\r").arg(method->ClassificationName()) +
        QStringLiteral("Current classification will be replaced by loaded one. Continue?");
    if (ui::ask(text, ui::Yes | ui::No, ui::MessageKind::Warning) != ui::Yes)
      return false;
  }
  if (!hasSoilBarOf(test, method->Number()))
    return false;
  test->SetMethodID(method->Number());
  if (ListaKlasyfikacji)
    ListaKlasyfikacji->SetWybranaMetoda(method);
  return true;
}

// Yes classifies the test anew, while OK only switches a test with TestID -1 to an existing
// column. The return value tells whether a test was processed, not whether a classification was
// found.
bool UstawMetodeKlass(TDaneSondowania *test, int result, bool recalculate, int unitWeightMode)
{
  if (result != crOK && result != crYes)
    return false;
  TClassification *method = selectedMethod();
  // Evaluation configurations belong to a classification, so they are loaded again for the
  // selected method, even when there is no test.
  if (ListaOcen && method)
    ListaOcen->LoadFromXML(method);
  if (!test)
    return false;
  test->ReCalculationNeed = true;
  if (result == crYes && method) {
    // The u0 channel is rebuilt before classifying, so that the new classification does not meet
    // old pore pressures.
    CalculateEquilibriumPorePressureChannel(test);
    ClassifyTest(test, method);
    EliminateThinLayers(test, Macro5IniSettings().MinimumLayer);
  } else if (result == crOK && test->TestID == -1 && method) {
    if (hasSoilBarOf(test, method->Number())) {
      test->SetMethodID(method->Number());
    } else {
      ui::showMessage(QStringLiteral("New classification necessary"));
      // With no column for the method, the test is left without a classification, marked by -1.
      test->SetMethodID(-1);
    }
  }
  // Comes after the classification because mode 4 works from the soil channel and the method's
  // soil weights, so it needs the new layers. The mode has to fit an unsigned char;
  // CloseClassificationMethods sets recalculate only for modes of 0 or more.
  if (recalculate) {
    test->UnitWeightMode = static_cast<unsigned char>(unitWeightMode);
    switch (unitWeightMode) {
    case 2:
      CalculateUnitWeightFromRobertson1986(test);
      break;
    case 3:
      CalculateUnitWeightRobertsonCabal(test);
      break;
    case 4:
      if (method)
        FillUnitWeightFromSoilChannel(test, method->CiezaryGruntu());
      break;
    default:
      break;
    }
  }
  return true;
}
