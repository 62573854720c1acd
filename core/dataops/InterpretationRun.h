#pragma once
// The interpretation run without its dialogs: classifying the current test with a chosen method,
// checking and running the selected evaluations and the second-level step after them. The menus,
// the batch macro and the live link call these routines; the dialogs only gather the choices.
#include <QString>

#include <functional>

class TClassification;
class TDaneSondowania;
class TListaKlasyfikacji;
class TListaOcen;

// Program switches of the interpretation run; the program shell fills them from the program INI
// file and writes them back. The thin-layer limit and its unit are batch keys of the same file,
// held by Macro5IniSettings().
struct TInterpretationSwitches {
  double MinimumLayerBS = 0;      // [General] MinimumLayerBS, metres
  int SelectedInternalMethod = 0; // [InternalEvals]: 0 none, 10 BS 5930, 11 NZ, 20 Robertson 2016
};
TInterpretationSwitches &InterpretationSwitches();

// Metres per unit of the minimum layer thickness ("[m]", "[ft]", "[in]", "[]"); an unknown unit
// counts as metres.
double MinimumLayerUnitMetres(int unit);
QString MinimumLayerUnitCaption(int unit);

enum TInternalEvaluation { ieNone = 0, ieBS5930 = 10, ieNewZealand = 11, ieRobertson2016 = 20 };

// Evaluations ------------------------------------------------------------------------------------

// Whether the soil parameter of the evaluation at that list position has a value wherever the
// evaluation applies: over the test's soil column, or over the classification's soils without a
// test.
bool HasEvaluationSoilParameters(int position, const TDaneSondowania *test);
// style 1 per soil, 2 per depth; shows "Set evaluation parameters for ..." at the first failure.
bool CheckEvaluationParameters(int style, TDaneSondowania *test);
// Runs the selected evaluations in list order (evaluation 4 after its required one) and then the
// chosen internal evaluation. False without a soil column or when an evaluation failed.
bool RunSelectedEvaluations(TDaneSondowania *test);

// The choices of the evaluations dialog when it is confirmed.
struct TEvaluationChoice {
  std::vector<bool> Checked; // by list position
  int InternalMethod = 0;
  int ParameterStyle = 1; // 1 per soil, 2 per depth
};
// OK of the evaluations dialog: ticks the required chains, stores Selected and the internal choice
// and checks the parameters. Returns the refusal text (empty when accepted; the dialog then closes).
// refusedRow is the list position the refusal points at, -1 for none.
QString EvaluationsOK(TEvaluationChoice &choice, TDaneSondowania *test, int *refusedRow = nullptr);
// The check while the dialog is open: each selected evaluation whose parameter is not set (per
// soil or per depth) is unselected with "Wrong evaluation parameters for ...". Returns how many.
int VerifySelectedEvaluations(int style, TDaneSondowania *test);
// The picture of an evaluation: "Eval" (or "EvalInt" when internal) + number with ".jpg", ".wmf",
// ".emf" in the program folder; empty when none exists.
QString EvaluationInfoFile(int number, bool internal, const QString &programFolder);
// Ticking a row also ticks the chain of evaluations it requires.
void TickWithRequired(std::vector<bool> &checked, int position);

// Classification ---------------------------------------------------------------------------------

// The state of the classification methods dialog.
struct TClassificationChoice {
  TClassification *Method = nullptr; // the one chosen in the list
  bool Recalculate = false;          // "Recalculate unit weight"
  int UnitWeightMode = -1;           // the chosen rule (2, 3, 4), -1 none
  double MinimumLayerShown = 0;      // in the unit of MinimumLayerUnit
};

enum TClassificationResult { crOK = 1, crCancel = 2, crYes = 6 };

// The dialog's opening state for the test (or for the batch macro without one).
TClassificationChoice OpenClassificationMethods(const TListaKlasyfikacji &list, const TDaneSondowania *test);
// Whether "Load" is enabled for the chosen method.
bool ClassificationLoadEnabled(const TClassificationChoice &choice, const TDaneSondowania *test);
// "New" and "Load": the refusal text, empty when the dialog may close. Load's method-99 import is
// the caller's: importHole(test) returns true when a hole was imported (or an existing one is to be
// loaded, after the caller's question); when it returns false the refusal is a single blank, as the
// caller has already said why.
QString ClassificationNewOK(const TClassificationChoice &choice);
QString ClassificationLoadOK(const TClassificationChoice &choice, TDaneSondowania *test,
                             const std::function<bool(TDaneSondowania &)> &importHole = {});
// Closing the dialog with that result: stores the chosen method (on Cancel only without a test),
// the minimum layer and, unless cancelled, the recalculation choice.
void CloseClassificationMethods(TListaKlasyfikacji &list, const TClassificationChoice &choice, int result,
                                TDaneSondowania *test, bool &recalculate, int &unitWeightMode);

// The picture of a classification method, by the lookup order of the program and configuration
// folders; empty when none exists.
QString ClassificationMethodInfoFile(int number, const QString &programFolder, const QString &configFolder);

// "Unit weight": the items offered for the test (1 from file, 2 Robertson 1986, 3 Robertson and
// Cabal 2010, 4 custom) and the one chosen at opening (0 none).
struct TUnitWeightItems {
  bool FromFileEnabled = false;
  bool RobertsonCabalEnabled = false;
  int Initial = 0;
};
TUnitWeightItems OpenUnitWeightMode(const TDaneSondowania &test);
// OK with the chosen item (0 none counts as Robertson 1986): stores the mode and refills channel 65
// when the mode changed. Returns the mode; the caller stores it as the program's default when
// "Always use selected method" was ticked.
int ApplyUnitWeightMode(TDaneSondowania &test, int item);

// The main form's commands. Each returns whether the test changed.
bool DoClassification(TDaneSondowania *test, TClassification *method);
bool LoadClassification(TDaneSondowania *test, TClassification *method);
// Acts on the classification dialog's result (crOK, crYes or other) with its recalculation choice.
bool UstawMetodeKlass(TDaneSondowania *test, int result, bool recalculate, int unitWeightMode);
// The status text shown after classifying.
QString ClassificationStatusText(const TClassification *method);
