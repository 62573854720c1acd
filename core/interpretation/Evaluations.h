#pragma once
// The 43 evaluations. Each class fixes its identity in its constructor (from the catalogue) and
// writes its output channel in DoCalculate. Evaluations 3, 4, 16, 32 and 38 take inputs from the
// user through the evaluation settings interface (EvalSettings.h).
#include "Eval.h"

#include <array>
#include <memory>
#include <utility>
#include <vector>

class TSoilBar;

// One row of the catalogue: what an evaluation's constructor sets.
struct TEvalCatalogueEntry {
  int Number;
  const char *EvalName;
  const char *AuthorName;
  const char *Symbol;
  int Channel;
  int Parameter;
  bool NeedParameter;
  int RequiredEvalNumber;
};
// Entry of evaluation number 1..43; nullptr otherwise.
const TEvalCatalogueEntry *EvalCatalogueEntry(int number);

// A new evaluation of that number (1..43); nullptr otherwise.
std::unique_ptr<TEval> CreateEval(int number);

#define SUITE_DECLARE_EVAL(N)                                                                                \
  class TEval##N : public TEval                                                                              \
  {                                                                                                          \
  public:                                                                                                    \
    TEval##N();                                                                                              \
    void DoCalculate(TDaneSondowania *AData, TClassification *AClassification) override;                     \
  };

SUITE_DECLARE_EVAL(1)
SUITE_DECLARE_EVAL(2)
SUITE_DECLARE_EVAL(5)
SUITE_DECLARE_EVAL(6)
SUITE_DECLARE_EVAL(7)
SUITE_DECLARE_EVAL(8)
SUITE_DECLARE_EVAL(9)
SUITE_DECLARE_EVAL(10)
SUITE_DECLARE_EVAL(11)
SUITE_DECLARE_EVAL(12)
SUITE_DECLARE_EVAL(13)
SUITE_DECLARE_EVAL(14)
SUITE_DECLARE_EVAL(15)
SUITE_DECLARE_EVAL(17)
SUITE_DECLARE_EVAL(20)
SUITE_DECLARE_EVAL(21)
SUITE_DECLARE_EVAL(22)
SUITE_DECLARE_EVAL(23)
SUITE_DECLARE_EVAL(24)
SUITE_DECLARE_EVAL(25)
SUITE_DECLARE_EVAL(26)
SUITE_DECLARE_EVAL(27)
SUITE_DECLARE_EVAL(28)
SUITE_DECLARE_EVAL(29)
SUITE_DECLARE_EVAL(30)
SUITE_DECLARE_EVAL(31)
SUITE_DECLARE_EVAL(32)
SUITE_DECLARE_EVAL(33)
SUITE_DECLARE_EVAL(34)
SUITE_DECLARE_EVAL(35)
SUITE_DECLARE_EVAL(36)
SUITE_DECLARE_EVAL(37)
SUITE_DECLARE_EVAL(39)
SUITE_DECLARE_EVAL(40)
SUITE_DECLARE_EVAL(41)
SUITE_DECLARE_EVAL(42)
SUITE_DECLARE_EVAL(43)

#undef SUITE_DECLARE_EVAL

// Ko (Mayne 1992) from an OCR profile that the user enters as a table of depths and OCR values.
class TEval3 : public TEval
{
public:
  struct TOCRPoint {
    double Depth;
    float OCR;
  };
  static constexpr int MaxRows = 20;

  TEval3();
  void DoCalculate(TDaneSondowania *AData, TClassification *AClassification) override;

  // The grid's rows (depth text, OCR text; at most MaxRows): rows with an empty depth are skipped.
  // Shows "Data error in line " with the row number and gives false when a cell is no number or
  // a reading lies outside the table's range, after which nothing more is written.
  bool ApplyTable(const std::vector<std::pair<QString, QString>> &rows, TKanal *channel);
  // The same into the evaluation's own output channel, as the table's OK does.
  bool ApplyTable(const std::vector<std::pair<QString, QString>> &rows) { return ApplyTable(rows, OutputChannel()); }
  // Points 1..n of the last table applied (point 0, the surface at OCR 0, is implicit).
  const std::vector<TOCRPoint> &Points() const { return FPoints; }

private:
  std::vector<TOCRPoint> FPoints;
};

enum TConeFactorSource : unsigned char { nkSoilParameter = 0, nkFromEval41 = 1, nkFromEval42 = 2 };

// Undrained shear strength from qc with a cone factor from the soil parameter or evaluation 41/42.
class TEval4 : public TEval
{
public:
  TEval4();
  void DoCalculate(TDaneSondowania *AData, TClassification *AClassification) override;

  TConeFactorSource NkSource() const { return FNkSource; }
  void SetNkSource(TConeFactorSource value)
  {
    if (value != FNkSource)
      FNkSource = value;
  }
  bool DisplaySettings() const { return FDisplaySettings; }
  void SetDisplaySettings(bool value) { FDisplaySettings = value; }

  int RequiredEvalNumber() const override;
  bool NeedParameter() const override;
  // The settings question; false when there is no evaluation list or the user cancels.
  bool Settings();

private:
  TConeFactorSource FNkSource = nkSoilParameter;
  bool FDisplaySettings = true;
};

struct TEval16Parameters {
  std::vector<int> Soils;
  std::vector<double> Coefficients;
};

// Deformation modulus Es = N x qc with coefficients per soil group, kept per classification in
// the "Eval16" element of "CPTEvaluations.cfg".
class TEval16 : public TEval
{
public:
  static constexpr int GroupCount = 10;

  TEval16();
  void DoCalculate(TDaneSondowania *AData, TClassification *AClassification) override;

  std::vector<TEval16Parameters> Parameters;

  void ResetParameters();
  bool LoadFromXML(const QString &fileName);
  bool SaveToXML(const QString &fileName);
  // The dialog's OK: takes every group's coefficients in order. A group with soils refuses a
  // coefficient of 0 ("Please provide valid coefficient."); false then, with the coefficients
  // taken before it kept.
  bool AcceptCoefficients(const std::vector<std::vector<double>> &coefficients);
  // The caption of a group, its coefficient count and the coefficient index that qc selects (-1:
  // above the group's qc limit).
  static QString GroupCaption(int group);
  static int CoefficientCount(int group);
  static int CoefficientIndex(int group, double qc);
  // Es at one reading of that zone; NaN when no group holds the zone or the group gives none.
  double Modulus(int zone, double qc) const;
};

enum TLiquidityIdexCalculationMode { ilCalcMethodSiple = 0, ilCalcMethodExt = 1, ilCalcMethodAdv = 2 };
enum TLiquidityIdexCalculationMethod {
  ilNotSet = 0,
  ilGlinySoliflukcyjne = 1,
  ilGlinyOstZlodowacenia = 2,
  ilGlinyWczZlodowacenia = 3,
  ilIlyPliocenskie = 4,
  ilGlinyPiaszczyste = 5,
};
QString LiquidityIndexMethodName(TLiquidityIdexCalculationMethod method);

class TEval38LayerSettings
{
public:
  explicit TEval38LayerSettings(int layerIndex) : FLayerIndex(layerIndex) {}
  int FLayerIndex;
  TLiquidityIdexCalculationMethod FCalcMethod = ilNotSet;
};

class TEval38SoilBarSettings
{
public:
  explicit TEval38SoilBarSettings(const TSoilBar *bar = nullptr) { SetSoilBar(bar); }
  void SetSoilBar(const TSoilBar *bar);
  int Count() const { return int(m_items.size()); }
  TEval38LayerSettings *Get(int index) const;

private:
  std::vector<std::unique_ptr<TEval38LayerSettings>> m_items;
};

// Liquidity index of cohesive soils from qn = qt - sigma v0, by one method or one per layer.
class TEval38 : public TEval
{
public:
  TEval38();
  void DoCalculate(TDaneSondowania *AData, TClassification *AClassification) override;

  TLiquidityIdexCalculationMode CalculationMode = ilCalcMethodSiple;
  TLiquidityIdexCalculationMethod CalculationMethod = ilGlinyPiaszczyste;
  std::unique_ptr<TEval38SoilBarSettings> SoilBarSettings;

  static bool SetCalculationCoefficients(TLiquidityIdexCalculationMethod method, double &X, double &Y,
                                         double &A, double &B, double &C, double &D);
  // IL by that method at qn (MPa); NaN for "Not set" or qn <= 0.
  static double LiquidityIndex(TLiquidityIdexCalculationMethod method, double qn);
};

// Permeability (common logarithm of k) by zone of the Robertson charts: 18 the minimum, 19 the
// maximum. Entry 0 of each table is 9999.
class TEvalPermeability : public TEval
{
public:
  void DoCalculate(TDaneSondowania *AData, TClassification *AClassification) override;

  std::array<double, 13> Table1986{};
  std::array<double, 10> Table1990{};
};

class TEval18 : public TEvalPermeability
{
public:
  TEval18();
};

class TEval19 : public TEvalPermeability
{
public:
  TEval19();
};
