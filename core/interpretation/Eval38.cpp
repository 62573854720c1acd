// Evaluation 38: liquidity index from the net cone resistance, by one method for the test or one
// method per soil-column layer.
#include "EvalMath.h"
#include "EvalSettings.h"
#include "Evaluations.h"

#include "SoilBar.h"

using namespace evalmath;

QString LiquidityIndexMethodName(TLiquidityIdexCalculationMethod method)
{
  switch (method) {
  case ilGlinySoliflukcyjne:
    return QStringLiteral("Solifluction clays");
  case ilGlinyOstZlodowacenia:
    return QStringLiteral("Last glaciation clays");
  case ilGlinyWczZlodowacenia:
    return QStringLiteral("Former glaciation clays");
  case ilIlyPliocenskie:
    return QStringLiteral("Pliocene clays");
  case ilGlinyPiaszczyste:
    return QStringLiteral("Sandy loams");
  default:
    return QStringLiteral("Not set");
  }
}

// Starts afresh with one entry per layer, so entry i belongs to layer i of this column and earlier
// choices are dropped. A null column leaves the list empty.
void TEval38SoilBarSettings::SetSoilBar(const TSoilBar *bar)
{
  m_items.clear();
  for (int i = 0; bar && i < bar->Count(); ++i)
    m_items.push_back(std::make_unique<TEval38LayerSettings>(i));
}

TEval38LayerSettings *TEval38SoilBarSettings::Get(int index) const
{
  return index >= 0 && index < Count() ? m_items[size_t(index)].get() : nullptr;
}

// Fills one common formula, X * (A - B * ln(qn)) + Y * C * qn^D. X and Y are 1 or 0 and switch on
// either the logarithmic or the power term.
bool TEval38::SetCalculationCoefficients(TLiquidityIdexCalculationMethod method, double &X, double &Y,
                                         double &A, double &B, double &C, double &D)
{
  struct Logarithmic {
    double A, B;
  };
  struct Power {
    double C, D;
  };
  switch (method) {
  case ilGlinySoliflukcyjne:
  case ilGlinyOstZlodowacenia:
  case ilGlinyWczZlodowacenia: {
    // Indexed by the distance from the first method, so the rows must follow the enum order and
    // the three values must be consecutive.
    static constexpr Logarithmic forms[] = {{0.271, 0.147}, {0.31, 0.216}, {0.375, 0.254}};
    const Logarithmic &f = forms[method - ilGlinySoliflukcyjne];
    X = 1, Y = 0, C = 1, D = 1, A = f.A, B = f.B;
    return true;
  }
  case ilIlyPliocenskie:
  case ilGlinyPiaszczyste: {
    static constexpr Power forms[] = {{0.059, -1.89}, {0.571, -1.44}};
    // The same indexing holds here, counted from ilIlyPliocenskie.
    const Power &f = forms[method - ilIlyPliocenskie];
    X = 0, A = 1, B = 1, Y = 1, C = f.C, D = f.D;
    return true;
  }
  default:
    // The outputs are left unset, so a caller must test the result before using them.
    return false;
  }
}

double TEval38::LiquidityIndex(TLiquidityIdexCalculationMethod method, double qn)
{
  double X, Y, A, B, C, D;
  // Written as !(qn > 0) so that NaN is rejected along with zero and negatives, for which the
  // logarithm gives no usable value. For ilGlinySoliflukcyjne a qn of 1 has ln 0 and gives 0.271.
  if (!(qn > 0) || !SetCalculationCoefficients(method, X, Y, A, B, C, D))
    return NaN;
  return X * (A - B * std::log(qn)) + Y * C * power(qn, D);
}

void TEval38::DoCalculate(TDaneSondowania *AData, TClassification *AClassification)
{
  TEval::DoCalculate(AData, AClassification);
  const TSoilBar *bar = AData ? AData->SoilBar() : nullptr;
  if (!bar)
    return;
  // Done before the settings call, so that the entries offered there match the layers of this
  // test.
  if (SoilBarSettings)
    SoilBarSettings->SetSoilBar(bar);
  else
    SoilBarSettings = std::make_unique<TEval38SoilBarSettings>(bar);
  if (!CurrentEvalSettings().Eval38Settings(*this) || !AData->ParamExists(21))
    return;
  RunReadings(OutputChannel(), [this, bar](int i) {
    const TKanal *zones = Dane()->GetChannel(30);
    if (!zones || std::isnan(zones->Get(i)))
      return NaN;
    TLiquidityIdexCalculationMethod method = ilNotSet;
    if (CalculationMode == ilCalcMethodSiple) {
      method = CalculationMethod;
    } else if (CalculationMode == ilCalcMethodAdv) {
      const TClassificationLayer *layer = bar->GetLayerOnDepth(Depth(i));
      // The layer's index in the column leads to its entry, the pairing SetSoilBar set up.
      const TEval38LayerSettings *entry = layer ? SoilBarSettings->Get(bar->IndexOf(layer)) : nullptr;
      method = entry ? entry->FCalcMethod : ilNotSet;
    }
    // A method still at ilNotSet gives NaN here.
    return LiquidityIndex(method, In(21, i));
  });
}
