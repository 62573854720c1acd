// Evaluation 4: undrained shear strength from qc with a chosen cone factor.
#include "EvalMath.h"
#include "EvalSettings.h"
#include "Evaluations.h"

using namespace evalmath;

// The numbers match the channels read in DoCalculate: the catalogue has evaluation 41 write
// channel 119 and 42 write channel 120.
int TEval4::RequiredEvalNumber() const
{
  switch (FNkSource) {
  case nkFromEval41:
    return 41;
  case nkFromEval42:
    return 42;
  default:
    return -1;
  }
}

bool TEval4::NeedParameter() const
{
  return FNkSource == nkFromEval41 || FNkSource == nkFromEval42;
}

bool TEval4::Settings()
{
  return ListaOcen && CurrentEvalSettings().Eval4Settings(*this);
}

void TEval4::DoCalculate(TDaneSondowania *AData, TClassification *AClassification)
{
  TEval::DoCalculate(AData, AClassification);
  // Without channels 19 and 1 nothing is written and no output channel is created.
  Calculate({19, 1}, false, [this](int i) {
    double nk = NaN;
    if (ParameterMode == epSoil) {
      switch (FNkSource) {
      case nkSoilParameter:
        nk = GetParameter(-1, Depth(i));
        break;
      case nkFromEval41:
        nk = In(119, i);
        break;
      case nkFromEval42:
        nk = In(120, i);
        break;
      }
    } else if (ParameterMode == epDepth) {
      nk = GetParameterForDepth(i);
    }
    // A zero factor gives NaN, not infinity, and a NaN factor carries through. With 1.5 in channel
    // 1, 0.1 in channel 19 and nk 14 the result is 0.1.
    return nk == 0 ? NaN : (In(1, i) - In(19, i)) / nk;
  });
}
