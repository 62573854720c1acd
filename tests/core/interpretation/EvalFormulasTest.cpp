// The worked figures of the evaluation formulas, each run through the evaluation's calculation on
// a classified synthetic test and compared to the printed digits.
#include "EvalTestSupport.h"

#include "UserInteraction.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace evaltest;

namespace
{

// Checks the numbers that the evaluations produce, one reading at a time. The table tests feed
// rows of inputs to runCase, which builds a two-reading test with one soil layer, runs one
// evaluation and hands back its result at 5 m. The later tests drive evaluations that need more
// than channels: answers come from a TStoredEvalSettings made current by ScopedEvalSettings, and
// messages are caught by a ScriptedInteraction. Both must be in place before DoCalculate, which
// takes its answers from them and writes its result to a channel of the test.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

struct Case {
  const char *what;
  int eval;
  std::map<int, double> inputs; // channel -> value at the reading at 5 m
  double expected;              // NaN: the reading is missing
  // Sets the tolerance as half a unit of the last printed digit: 3 decimals allow 0.0005 either
  // way. It plays no part when the expected value is NaN.
  int decimals;
  int classNr = 1;
  int soil = 4;
  // Keyed by parameter ID. The default is empty, so a row without parameters leaves the layer's
  // own values alone.
  std::map<int, double> parameters = {}; // soil parameters of the layer
};

// Readings at 0 and 5 m in one layer; the inputs go to the reading at 5 m. A total stress is
// matched by the unit weight, so refreshing the stress channel keeps it.
double runCase(const Case &c)
{
  auto test = makeTest({0, 5});
  // The reading at 0 m is left missing, so the value read back at index 1 can come only from the
  // inputs at 5 m.
  for (const auto &[channel, value] : c.inputs)
    setChannel(*test, channel, {NaN, value});
  // Total stress is in MPa and unit weight in kN/m3, hence the 1000. A stress of 0.2 gives 0.2 *
  // 1000 / 5 = 40, and 40 over 5 m gives 0.2 back.
  if (c.inputs.count(19))
    setChannel(*test, 65, {0, c.inputs.at(19) * 1000 / 5});
  // One layer from 0 to 10 m, so the reading at 5 m lies well inside it, away from any layer
  // boundary.
  TSoilBar *bar = classify(*test, c.classNr, {{0, 10, c.soil}});
  for (const auto &[id, value] : c.parameters) {
    TSoilParameter *parameter = bar->Get(0)->SoilParameters().GetByID(id, true);
    // Marks the value as the layer's own, so that the figure of the row is used in place of a
    // default for the soil.
    parameter->OverrideDefault = true;
    parameter->SetValue(value);
  }
  std::unique_ptr<TEval> eval = CreateEval(c.eval);
  // Has to come before the run: the soil filter would otherwise leave readings in unlisted soils
  // missing, and the row would test the filter and not the formula.
  admitAllSoils(*eval, method(c.classNr));
  eval->DoCalculate(test.get(), method(c.classNr));
  // The result channel is taken from the evaluation itself, so a row needs no output channel
  // number.
  return valueAt(*test, eval->Channel, 1);
}

} // namespace

TEST(EvalFormulas, WorkedFiguresToThePrintedDigits)
{
  // Several rows sit on the edges of a formula. Evaluation 5 fits 2 qc + 20, so 10.5 gives 41, and
  // it stops at 120 from qc 50 on. Evaluation 9 interpolates in r between table points: 0.0026
  // lies 0.0007 into the 0.0013 from 0.0019 to 0.0032, so 48 - 2 * 7 / 13 = 46.923. Outside the
  // table the end values 48 and 30 hold. Evaluation 21 gives 19.62 / 9.81 * 100² / 1000 = 20.
  const Case cases[] = {
      {"1: qt 10, s'v0 0.1", 1, {{17, 10}, {19, 0.2}, {20, 0.1}}, 67, 3},
      {"1: s'v0 0 has no value", 1, {{17, 10}, {19, 0.2}, {20, 0}}, NaN, 0},
      {"6 agrees with 1: qc 10, s'v0 0.1", 6, {{1, 10}, {19, 0.2}, {20, 0.1}}, 67, 3},
      {"4: qc 1.5, sv0 0.1, Nk 14", 4, {{1, 1.5}, {19, 0.1}}, 0.1, 6, 1, 4, {{0, 14}}},
      {"4: Nk 0 has no value", 4, {{1, 1.5}, {19, 0.1}}, NaN, 0, 1, 4, {{0, 0}}},
      {"5: qc 10", 5, {{1, 10}}, 40, 6},
      {"5: qc 10.5", 5, {{1, 10.5}}, 41, 6},
      {"5: qc 50", 5, {{1, 50}}, 120, 6},
      {"5: qc 60", 5, {{1, 60}}, 120, 6},
      {"9: r 0.0019", 9, {{1, 1}, {20, 0.0019}}, 48, 3},
      {"9: r 0.0032", 9, {{1, 1}, {20, 0.0032}}, 46, 3},
      {"9: r 0.0026", 9, {{1, 1}, {20, 0.0026}}, 46.923, 3},
      {"9: r 0.0727", 9, {{1, 1}, {20, 0.0727}}, 30, 3},
      {"9: r 0.08", 9, {{1, 1}, {20, 0.08}}, 30, 3},
      {"9: negative r", 9, {{1, -1}, {20, 0.01}}, 48, 3},
      {"9: qc 0", 9, {{1, 0}, {20, 0.01}}, NaN, 0},
      {"12: WL 0.12 divides by zero", 12, {{17, 2}, {20, 0.1}, {3, 0.5}}, NaN, 0, 1, 4, {{1, 0.12}}},
      {"18: Robertson 1990 zone 4", 18, {}, -8.52, 2, 2, 4},
      {"18: Robertson 1986 zone 10", 18, {}, -3, 2, 1, 10},
      {"19: Robertson 1990 zone 7", 19, {}, 0, 2, 2, 7},
      {"21: g 19.62, Vs 100", 21, {{65, 19.62}, {56, 100}}, 20, 6},
      {"22: Ic 1.64", 22, {{50, 1.64}}, 1, 6},
      {"22: Ic 2.0", 22, {{50, 2.0}}, 1.3, 6},
      {"36: g 19.62, Vp 1000", 36, {{65, 19.62}, {57, 1000}}, 2000, 6},
      {"37: Vp = 2 Vs", 37, {{65, 19}, {57, 400}, {56, 200}}, 1.0 / 3, 9},
      {"37: Vp = Vs", 37, {{65, 19}, {57, 200}, {56, 200}}, NaN, 0},
      {"39: qc 10", 39, {{1, 10}}, 0.544, 3},
      {"39: qc -1", 39, {{1, -1}}, 0, 3},
      {"40: qc 10", 40, {{1, 10}}, 36.5, 3},
      {"40: qc 0", 40, {{1, 0}}, 23, 3},
      {"41: Bq -0.1", 41, {{24, -0.1}}, NaN, 0},
      {"41: Bq 0.9", 41, {{24, 0.9}}, 10.5, 6},
      {"42: Qt 1", 42, {{22, 1}}, 8.2, 6},
      {"42: Qt 0", 42, {{22, 0}}, NaN, 0},
      {"43: Bq 0", 43, {{24, 0}, {22, 10}}, 0, 6},
      {"43: negative Bq", 43, {{24, -0.2}, {22, 10}}, NaN, 0},
      {"8: zone 4 qt 3 / 1.5", 8, {{1, 2}, {17, 3}}, 20, 6, 1, 4},
      {"8: zone 9 qc 2 / 5", 8, {{1, 2}, {17, 3}}, 4, 6, 1, 9},
      {"8: zone 0 has no value", 8, {{1, 2}, {17, 3}}, NaN, 0, 1, 0},
      {"28: negative qt", 28, {{17, -1}, {20, 0.1}}, NaN, 0},
      {"33: qt1 100", 33, {{58, 100}}, 1.89 * 2 + 11.8, 6},
      {"10: Su from qt and s'v0", 10, {{17, 1.1}, {20, 0.1}}, 1.0 / (13.4 + 6.65 * 0.5), 9, 1, 4, {{1, 0.5}}},
      {"31: fs 0.1", 31, {{2, 0.1}}, 118 * 2 + 18.5, 6},
  };
  for (const Case &c : cases) {
    // Puts the row's text into any failure message, since the expectations below are shared by the
    // whole table.
    SCOPED_TRACE(c.what);
    const double value = runCase(c);
    // NaN compares unequal to everything, itself included, so EXPECT_NEAR could not pass for a
    // missing reading and it needs its own branch.
    if (std::isnan(c.expected))
      EXPECT_TRUE(std::isnan(value)) << value;
    else
      EXPECT_NEAR(value, c.expected, 0.5 * std::pow(10.0, -c.decimals));
  }
}

// One reading of each evaluation, worked by hand from its formula, so that a changed constant or
// a swapped input shows.
TEST(EvalFormulas, OneHandWorkedReadingEach)
{
  // Evaluation 32 asks where to take its velocity from. The scripted object answers in place of a
  // dialog and has to be installed before the first run.
  ui::ScriptedInteraction interaction;
  ui::ScopedInteraction uiScope(&interaction);
  // Most rows carry their arithmetic in the title or the expected value. For evaluation 20, G is
  // 19.62 / 9.81 * 100² / 1000 = 20, and 2 * 20 * (1 + 0.25) = 50.
  const Case cases[] = {
      {"2: 0.1 (2 - 0.1) / 0.05", 2, {{17, 2}, {19, 0.1}, {20, 0.05}}, 3.8, 9},
      {"7: fine soil 8.25 (2 - 0.1)", 7, {{17, 2}, {19, 0.1}}, 8.25 * 1.9, 9},
      {"11: k 0.3, 0.3 (2 - 0.1) / 0.05", 11, {{17, 2}, {19, 0.1}, {20, 0.05}}, 11.4, 9, 1, 4, {{2, 0.3}}},
      {"14: 0.1 x OCR 2.5", 14, {{19, 0.1}, {42, 2.5}}, 0.25, 9},
      {"15: 0.1 x OCR 3", 15, {{19, 0.1}, {43, 3}}, 0.3, 9},
      {"17: qc 10, s'v0 0.1", 17, {{1, 10}, {20, 0.1}}, 96.112763, 6},
      {"20: nu 0.25, g 19.62, Vs 100", 20, {{65, 19.62}, {56, 100}}, 50, 9, 1, 4, {{3, 0.25}}},
      {"23: Kc 1.5 x Qtn 50", 23, {{81, 50}, {100, 1.5}}, 75, 9},
      {"24: Qtn,cs 10", 24, {{101, 10}}, 0.23, 9},
      {"25: phi'cv 33, Qtn,cs 100", 25, {{101, 100}}, 37.8, 9, 1, 4, {{4, 33}}},
      {"25: no phi'cv", 25, {{101, 100}}, NaN, 0, 1, 4, {{4, NaN}}},
      {"26: Qtn 100", 26, {{81, 100}}, 39.6, 9},
      {"27: Ic 2, qn 1", 27, {{50, 2}, {21, 1}}, 9.038394, 6},
      {"29: qt 1", 29, {{17, 1}}, 133.057098, 6},
      {"30: qt 1, fs 0.01", 30, {{17, 1}, {2, 0.01}}, 135.422620, 6},
      {"32: Vs 100 at 5 m", 32, {{106, 100}}, 15.514658, 6},
      {"34: qt1 100", 34, {{58, 100}}, 39.6, 9},
      {"35: qt1 100", 35, {{58, 100}}, 55.918561, 6},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    interaction.queueChoice(0); // evaluation 32 takes Vs from channel 106; the others ask nothing
    const double value = runCase(c);
    // Drops the answer that an evaluation without a question left in the queue, so each row starts
    // with exactly one.
    interaction.choices.clear();
    if (std::isnan(c.expected))
      EXPECT_TRUE(std::isnan(value)) << value;
    else
      EXPECT_NEAR(value, c.expected, 0.5 * std::pow(10.0, -c.decimals));
  }

  // 23 without Kc creates its channel and leaves every reading missing.
  auto test = makeTest({0, 5});
  setChannel(*test, 81, {50, 50});
  classify(*test, 1, {{0, 10, 4}});
  std::unique_ptr<TEval> eval23 = CreateEval(23);
  admitAllSoils(*eval23, method(1));
  eval23->DoCalculate(test.get(), method(1));
  ASSERT_TRUE(test->ParamExists(101));
  EXPECT_TRUE(test->GetChannel(101)->IsEmpty());
}

TEST(EvalFormulas, LiquidityIndexMethods)
{
  // At qn 1 the logarithm is 0 and only the constant of a method shows. At qn e it is 1, so the
  // slope shows too: 0.124 - 0.271 = -0.147 for the first method. A qn of 0 has no logarithm and
  // gives a missing value.
  const double e = std::exp(1.0);
  const struct {
    TLiquidityIdexCalculationMethod method;
    double qn, expected;
    int decimals;
  } cases[] = {
      {ilGlinySoliflukcyjne, 1, 0.271, 3},  {ilGlinySoliflukcyjne, e, 0.124, 3},
      {ilIlyPliocenskie, 1, 0.059, 3},      {ilGlinyPiaszczyste, 1, 0.571, 3},
      {ilGlinyOstZlodowacenia, 1, 0.31, 3}, {ilGlinyWczZlodowacenia, 1, 0.375, 3},
      {ilGlinyPiaszczyste, 0, NaN, 0},      {ilNotSet, 1, NaN, 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(LiquidityIndexMethodName(c.method).toStdString() + " " + std::to_string(c.qn));
    TStoredEvalSettings settings;
    // In the simple mode one method serves every layer, so the list of methods per layer stays
    // empty.
    settings.Eval38 = TStoredEvalSettings::Eval38Answer{ilCalcMethodSiple, c.method, {}};
    ScopedEvalSettings scope(&settings);
    auto test = makeTest({0, 5});
    setChannel(*test, 21, {NaN, c.qn});
    classify(*test, 1, {{0, 10, 4}});
    TEval38 eval;
    admitAllSoils(eval, method(1));
    eval.DoCalculate(test.get(), method(1));
    const double value = valueAt(*test, 116, 1);
    if (std::isnan(c.expected))
      EXPECT_TRUE(std::isnan(value)) << value;
    else
      EXPECT_NEAR(value, c.expected, 0.5 * std::pow(10.0, -c.decimals));
  }
}

TEST(EvalFormulas, LiquidityIndexPerLayerInAdvancedMode)
{
  // Two layers, only the second given a method; a reading below the last layer has no layer.
  TStoredEvalSettings settings;
  // The single method in the middle would give 0.571 at qn 1. Getting NaN in the first layer and
  // 0.271 in the second shows that the advanced mode goes by the list alone.
  settings.Eval38 = TStoredEvalSettings::Eval38Answer{
      ilCalcMethodAdv, ilGlinyPiaszczyste, {ilNotSet, ilGlinySoliflukcyjne}};
  ScopedEvalSettings scope(&settings);
  auto test = makeTest({1, 3, 5});
  fillChannel(*test, 21, 1.0);
  classify(*test, 1, {{0, 2, 4}, {2, 4, 5}});
  TEval38 eval;
  admitAllSoils(eval, method(1));
  eval.DoCalculate(test.get(), method(1));
  EXPECT_TRUE(std::isnan(valueAt(*test, 116, 0)));
  EXPECT_NEAR(valueAt(*test, 116, 1), 0.271, 1e-12);
  EXPECT_TRUE(std::isnan(valueAt(*test, 116, 2)));

  // Cancelling leaves the channel as it was.
  settings.Eval38.reset();
  fillChannel(*test, 116, 7);
  eval.DoCalculate(test.get(), method(1));
  EXPECT_EQ(valueAt(*test, 116, 1), 7);
}

TEST(EvalFormulas, OCRTableProfile)
{
  // Rows at 2 m (OCR 4) and 6 m (OCR 2), the empty rows between them skipped.
  TStoredEvalSettings settings;
  // A row with a blank depth counts as empty even when its OCR cell is filled, as with the 9 here.
  settings.OCRRows = std::vector<std::pair<QString, QString>>{{"", ""}, {"2", "4"}, {" ", "9"}, {"6", "2"}};
  ScopedEvalSettings scope(&settings);
  auto test = makeTest({1, 2, 3, 4, 5, 6, 7, 8});
  TEval3 eval;
  // No classification is attached and no soils are admitted: the profile follows from depth alone.
  eval.DoCalculate(test.get(), method(1));
  // Between the points OCR falls linearly: at 3 m it is 4 - 2 * (3 - 2) / (6 - 2) = 3.5. Below the
  // last point its value is held.
  const double expected[] = {0, 4, 3.5, 3, 2.5, 2, 2, 2};
  for (int i = 0; i < 8; ++i)
    EXPECT_DOUBLE_EQ(valueAt(*test, 33, i), expected[i]) << "reading " << i;
  ASSERT_EQ(eval.Points().size(), 2u);

  // The only filled row in row 5 becomes point 1.
  settings.OCRRows = std::vector<std::pair<QString, QString>>(5);
  (*settings.OCRRows)[4] = {"4", "8"};
  eval.DoCalculate(test.get(), method(1));
  ASSERT_EQ(eval.Points().size(), 1u);
  // Above the first point the profile rises from 0 at the first reading, 1 m, to the point at 4 m,
  // so 2 m gets a third of 8.
  EXPECT_DOUBLE_EQ(valueAt(*test, 33, 1), 8.0 * (2 - 1) / (4 - 1));
  EXPECT_DOUBLE_EQ(valueAt(*test, 33, 7), 8);

  // Letters in a depth cell: the message names the row, and nothing is written.
  ui::ScriptedInteraction interaction;
  ui::ScopedInteraction uiScope(&interaction);
  settings.OCRRows = std::vector<std::pair<QString, QString>>{{"1", "2"}, {"", ""}, {"abc", "3"}};
  eval.DoCalculate(test.get(), method(1));
  ASSERT_EQ(interaction.shown.size(), 1u);
  EXPECT_EQ(interaction.shown[0].text, "Data error in line 3");
  EXPECT_DOUBLE_EQ(valueAt(*test, 33, 7), 8);

  // An empty table gives 0 everywhere.
  settings.OCRRows = std::vector<std::pair<QString, QString>>{};
  eval.DoCalculate(test.get(), method(1));
  EXPECT_EQ(valueAt(*test, 33, 7), 0);
}

TEST(EvalFormulas, DeformationModulusByGroup)
{
  // Group 2 (clay) holds soil 3, group 5 (silt) soil 4, group 0 soil 5, group 3 soil 6 and group
  // 6 soil 7; soil 8 is in no group.
  TStoredEvalSettings settings;
  settings.Eval16Groups = std::vector<TStoredEvalSettings::Eval16Group>(10);
  // A reference into the settings, so the coefficient changed near the end of the test reaches the
  // evaluation through the scope.
  auto &groups = *settings.Eval16Groups;
  groups[0] = {std::vector<int>{5}, {10}};
  // Three coefficients split qc into ranges, each lower bound belonging to the range above it: 0.5
  // uses 1, 0.7 already uses 2 and 2 uses 3.
  groups[2] = {std::vector<int>{3}, {1, 2, 3}};
  groups[3] = {std::vector<int>{6}, {11}};
  groups[5] = {std::vector<int>{4}, {4, 5}};
  groups[6] = {std::vector<int>{7}, {6}};
  // A coefficient of 0 is accepted here because these groups hold no soils.
  for (int g : {1, 4, 7, 8, 9})
    groups[size_t(g)] = {std::vector<int>{}, {0}};
  ScopedEvalSettings scope(&settings);

  // The expected modulus is qc times the coefficient of its range, for instance 1.9 * 4 = 7.6 but
  // 2 * 5 = 10 in group 5. A qc outside the group's ranges, such as 0.8 in group 0, gives no
  // value.
  const struct {
    int soil;
    double qc, expected;
  } cases[] = {
      {3, 0.5, 0.5}, {3, 0.7, 1.4}, {3, 2, 6},     {4, 1.9, 7.6}, {4, 2, 10},
      {5, 0.7, 7},   {5, 0.8, NaN}, {6, 1.5, NaN}, {7, 50, 300},  {8, 1, NaN},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::to_string(c.soil) + " at qc " + std::to_string(c.qc));
    auto test = makeTest({0, 5});
    setChannel(*test, 1, {NaN, c.qc});
    classify(*test, 1, {{0, 10, c.soil}});
    TEval16 eval;
    admitAllSoils(eval, method(1));
    eval.DoCalculate(test.get(), method(1));
    const double value = valueAt(*test, 46, 1);
    if (std::isnan(c.expected))
      EXPECT_TRUE(std::isnan(value)) << value;
    else
      EXPECT_NEAR(value, c.expected, 1e-12);
  }

  // A coefficient of 0 in a group with soils is refused, and nothing is written.
  ui::ScriptedInteraction interaction;
  ui::ScopedInteraction uiScope(&interaction);
  groups[6].Coefficients = {0};
  auto test = makeTest({0, 5});
  fillChannel(*test, 1, 1);
  classify(*test, 1, {{0, 10, 7}});
  TEval16 eval;
  eval.DoCalculate(test.get(), method(1));
  // The coefficients are checked before the result channel is created, so a refused run leaves no
  // empty channel behind.
  EXPECT_FALSE(test->ParamExists(46));
  ASSERT_EQ(interaction.shown.size(), 1u);
  EXPECT_EQ(interaction.shown[0].text, "Please provide valid coefficient.");
}

TEST(EvalFormulas, ConeFactorFromEvaluation41Or42)
{
  auto test = makeTest({0, 5});
  setChannel(*test, 1, {NaN, 1.5});
  setChannel(*test, 19, {0, 0.1});
  setChannel(*test, 65, {0, 20});
  // Channel 120 supplies the cone factor of evaluation 42, giving (1.5 - 0.1) / 7 = 0.2.
  setChannel(*test, 120, {NaN, 7});
  classify(*test, 1, {{0, 10, 4}});
  TEval4 eval;
  admitAllSoils(eval, method(1));
  EXPECT_EQ(eval.RequiredEvalNumber(), -1);
  eval.SetNkSource(nkFromEval42);
  EXPECT_EQ(eval.RequiredEvalNumber(), 42);
  eval.DoCalculate(test.get(), method(1));
  EXPECT_NEAR(valueAt(*test, 34, 1), 0.2, 1e-12);
  // Channel 119 is missing: no cone factor.
  eval.SetNkSource(nkFromEval41);
  EXPECT_EQ(eval.RequiredEvalNumber(), 41);
  eval.DoCalculate(test.get(), method(1));
  // The test still held 0.2 from the run before, so NaN also shows that a missing factor
  // overwrites the old result.
  EXPECT_TRUE(std::isnan(valueAt(*test, 34, 1)));
}
