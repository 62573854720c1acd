#pragma once
// Where the user inputs of evaluations 3, 4, 16, 32 and 38 come from. The programs plug in their
// dialogs; tests and batch runs use TStoredEvalSettings, whose answers are set beforehand (and
// whose one question, the Vs source of evaluation 32, goes through the user-interaction layer, so
// a scripted interaction answers it).
#include "Evaluations.h"

#include <optional>

class TEvalSettings
{
public:
  virtual ~TEvalSettings() = default;
  // Evaluation 3: the rows of the OCR table (depth text, OCR text); false when cancelled.
  virtual bool OCRTable(TEval3 &eval, std::vector<std::pair<QString, QString>> &rows) = 0;
  // Evaluation 4: may change the cone-factor source; false when cancelled.
  virtual bool Eval4Settings(TEval4 &eval) = 0;
  // Evaluation 16: soil groups and coefficients, saved to configFile on OK; false when cancelled.
  virtual bool Eval16Settings(TEval16 &eval, const QString &configFile) = 0;
  // Evaluation 32: one of the channels 106..109 that the test holds, -1 when cancelled.
  virtual int SelectVsChannel(const TDaneSondowania &test) = 0;
  // Evaluation 38: mode, simple method and the method of each layer entry; false when cancelled.
  virtual bool Eval38Settings(TEval38 &eval) = 0;
};

// The settings in force (stored answers, all cancelled, until a program sets its own). Not owned.
TEvalSettings &CurrentEvalSettings();
void SetCurrentEvalSettings(TEvalSettings *settings);

// The four Vs channels evaluation 32 offers, in order.
constexpr std::array<int, 4> Eval32VsChannels{106, 107, 108, 109};

class TStoredEvalSettings : public TEvalSettings
{
public:
  // Unset answers cancel.
  std::optional<std::vector<std::pair<QString, QString>>> OCRRows;
  std::optional<TConeFactorSource> NkSource;
  // Per group: its soils (nullopt keeps the file's) and its coefficients.
  struct Eval16Group {
    std::optional<std::vector<int>> Soils;
    std::vector<double> Coefficients;
  };
  std::optional<std::vector<Eval16Group>> Eval16Groups;
  struct Eval38Answer {
    TLiquidityIdexCalculationMode Mode = ilCalcMethodSiple;
    TLiquidityIdexCalculationMethod Method = ilGlinyPiaszczyste;
    std::vector<TLiquidityIdexCalculationMethod> LayerMethods; // by layer position
  };
  std::optional<Eval38Answer> Eval38;

  bool OCRTable(TEval3 &eval, std::vector<std::pair<QString, QString>> &rows) override;
  bool Eval4Settings(TEval4 &eval) override;
  bool Eval16Settings(TEval16 &eval, const QString &configFile) override;
  // Asks ui::current().chooseItem with the four channels; a channel the test lacks counts as
  // cancelled, as its item would be disabled.
  int SelectVsChannel(const TDaneSondowania &test) override;
  bool Eval38Settings(TEval38 &eval) override;
};
