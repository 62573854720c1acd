// All 43 evaluations run in list order over a classified synthetic test on every chart, as the
// run loop runs them; and the readings an evaluation cannot compute.
#include "EvalTestSupport.h"

#include "ClassifyTest.h"
#include "DerivedChannels.h"
#include "PorePressures.h"
#include "UserInteraction.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace evaltest;

namespace
{

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Readings every 0.25 m through one 1 m layer per soil of the method, inputs in every formula's
// domain.
std::unique_ptr<TDaneSondowania> syntheticTest(const TClassification *m, int layers)
{
  std::vector<double> depths;
  for (int i = 1; i <= layers * 4; ++i)
    depths.push_back(0.25 * i - 0.125);
  auto test = makeTest(depths);
  const std::pair<int, double> inputs[] = {
      {1, 2.0}, {2, 0.05}, {3, 0.2},    {4, 0.3},  {16, 0.001}, {17, 2.1}, {19, 0.1}, {20, 0.08}, {21, 2.0},
      {22, 40}, {24, 0.1}, {26, 0.001}, {50, 2.2}, {56, 200},   {57, 400}, {58, 50},  {65, 19},   {81, 40},
  };
  for (const auto &[channel, value] : inputs)
    fillChannel(*test, channel, value);
  std::vector<Layer> column;
  for (int n = 0; n < layers; ++n)
    column.push_back({double(n), double(n + 1), m->Soils().Count() ? m->Soils().Get(n)->Number : n});
  classify(*test, m->Number(), column);
  return test;
}

// The default soil numbers of the evaluation under that method that the method has.
bool hasDefaultSoils(TEval &eval, const TClassification *m)
{
  const TEvalConfigurationForClassification *config =
      eval.DefaultConfiguration().GetByClassNumber(m->Number(), false);
  if (!config)
    return false;
  return std::any_of(config->ValidSoilNumbers.begin(), config->ValidSoilNumbers.end(),
                     [&](int n) { return m->Soils().GetSoilByNumber(n) != nullptr; });
}

// Whether the evaluation creates its channel under that classification.
bool createsChannel(int number, int classNr)
{
  if (number == 8)
    return classNr == 1;
  if (number == 18 || number == 19)
    return classNr >= 1 && classNr <= 4;
  return true;
}

int finiteCount(const TDaneSondowania &test, int channel)
{
  const TKanal *c = test.GetChannel(channel);
  int n = 0;
  for (int i = 0; c && i < c->Count(); ++i)
    n += std::isfinite(c->Get(i)) ? 1 : 0;
  return n;
}

TStoredEvalSettings answeredSettings()
{
  TStoredEvalSettings settings;
  settings.OCRRows = std::vector<std::pair<QString, QString>>{{"2", "3"}, {"5", "1.5"}};
  settings.NkSource = nkFromEval41;
  settings.Eval16Groups = std::vector<TStoredEvalSettings::Eval16Group>(10);
  std::vector<int> all;
  for (int n = 0; n <= 14; ++n)
    all.push_back(n);
  (*settings.Eval16Groups)[6] = {all, {3}};
  settings.Eval38 = TStoredEvalSettings::Eval38Answer{ilCalcMethodSiple, ilGlinyPiaszczyste, {}};
  return settings;
}

// The run loop's order: evaluation 4 asks its settings and runs its required evaluation first.
void runAll(TListaOcen &list, TDaneSondowania &test, TClassification *m)
{
  std::set<int> done;
  for (int i = 0; i < list.Count(); ++i) {
    TEval *eval = list.Get(i);
    if (done.count(eval->Number))
      continue;
    if (auto *eval4 = dynamic_cast<TEval4 *>(eval)) {
      ASSERT_TRUE(eval4->Settings());
      if (TEval *required = list.GetByEvalNumber(eval4->RequiredEvalNumber());
          required && !done.count(required->Number)) {
        required->DoCalculate(&test, m);
        done.insert(required->Number);
      }
    }
    eval->DoCalculate(&test, m);
    done.insert(eval->Number);
  }
}

} // namespace

TEST(EvalRun, AllEvaluationsOnEveryChart)
{
  TListaKlasyfikacji &classifications = methods();
  TListaOcen list;
  list.SetEvalList();
  ListaOcen = &list;
  TStoredEvalSettings settings = answeredSettings();
  ScopedEvalSettings scope(&settings);
  ui::ScriptedInteraction interaction;
  ui::ScopedInteraction uiScope(&interaction);

  for (int c = 0; c < classifications.Count(); ++c) {
    TClassification *m = classifications.Get(c);
    SCOPED_TRACE(m->ClassificationName().toStdString());
    const int layers = m->Soils().Count() ? m->Soils().Count() : 5;
    auto test = syntheticTest(m, layers);
    for (int number : {36, 37})
      admitAllSoils(*list.GetByEvalNumber(number), m);
    interaction.queueChoice(0); // evaluation 32 takes Vs from channel 106
    ASSERT_NO_THROW(runAll(list, *test, m));

    for (int i = 0; i < list.Count(); ++i) {
      TEval *eval = list.Get(i);
      SCOPED_TRACE("evaluation " + std::to_string(eval->Number));
      EXPECT_EQ(test->ParamExists(eval->Channel), createsChannel(eval->Number, m->Number()));
      if (!test->ParamExists(eval->Channel) || m->Number() == 99)
        continue;
      const bool expectValues =
          eval->Number == 3 || eval->Number == 36 || eval->Number == 37 || hasDefaultSoils(*eval, m);
      if (expectValues)
        EXPECT_GT(finiteCount(*test, eval->Channel), 0);
      else
        EXPECT_EQ(finiteCount(*test, eval->Channel), 0);
      // Readings of soils the evaluation is not valid for are missing.
      if (eval->Number == 3)
        continue;
      for (int r = 0; r < test->Count(); ++r) {
        if (!eval->CheckValidSoil(r)) {
          EXPECT_TRUE(std::isnan(valueAt(*test, eval->Channel, r))) << "reading " << r;
        }
      }
    }
    for (int number : {36, 37})
      list.ResetSoilsToDefault(m->Number(), number, reAll);
  }
  ListaOcen = nullptr;
}

TEST(EvalRun, ReadingsWithoutZoneAreMissingAndTheRestComputed)
{
  TStoredEvalSettings settings = answeredSettings();
  ScopedEvalSettings scope(&settings);
  for (int number : {8, 16, 18, 19, 20, 36, 37, 38}) {
    SCOPED_TRACE("evaluation " + std::to_string(number));
    auto test = syntheticTest(method(1), 13);
    // Reading 20 (soil 5) has lost its zone; reading 17 (soil 4) lies in zone 0.
    test->GetChannel(30)->SetValue(20, NaN);
    test->GetChannel(30)->SetValue(17, 0);
    std::unique_ptr<TEval> eval = CreateEval(number);
    admitAllSoils(*eval, method(1));
    fillChannel(*test, eval->Channel, 99); // values of an earlier run
    eval->DoCalculate(test.get(), method(1));
    EXPECT_TRUE(std::isnan(valueAt(*test, eval->Channel, 20)));
    EXPECT_TRUE(std::isfinite(valueAt(*test, eval->Channel, 21)));
    EXPECT_TRUE(std::isfinite(valueAt(*test, eval->Channel, test->Count() - 1)));
    EXPECT_NE(valueAt(*test, eval->Channel, 21), 99);
    if (number == 8) { // zone 0 is no SPT zone, whatever the reading before gave
      EXPECT_TRUE(std::isnan(valueAt(*test, eval->Channel, 17)));
    }
  }
}

TEST(EvalRun, MissingInputsAndUnsuitableClassifications)
{
  // Without channel 17, evaluations 1, 2, 7, 8, 10, 11 and 12 write nothing; 28 to 30 leave an
  // empty channel.
  auto test = syntheticTest(method(1), 13);
  test->DeleteChannel(17);
  for (int number : {1, 2, 7, 8, 10, 11, 12, 28, 29, 30}) {
    std::unique_ptr<TEval> eval = CreateEval(number);
    eval->DoCalculate(test.get(), method(1));
    const bool createsFirst = number >= 28;
    EXPECT_EQ(test->ParamExists(eval->Channel), createsFirst) << number;
    EXPECT_EQ(finiteCount(*test, eval->Channel), 0) << number;
  }
  // Evaluation 13 takes u0 from channel 26 when channel 16 is missing.
  test->DeleteChannel(16);
  TEval13 eval13;
  admitAllSoils(eval13, method(1));
  eval13.DoCalculate(test.get(), method(1));
  EXPECT_NEAR(valueAt(*test, 43, 5), 0.66 + 1.43 * 0.1 / 0.001, 1e-9);
  test->DeleteChannel(26);
  test->DeleteChannel(43);
  eval13.DoCalculate(test.get(), method(1));
  EXPECT_FALSE(test->ParamExists(43));

  // 8 only under Robertson 1986, 18 and 19 only under the Robertson 1986/1990 charts.
  auto senneset = syntheticTest(method(8), 8);
  TEval18 eval18;
  eval18.DoCalculate(senneset.get(), method(8));
  EXPECT_FALSE(senneset->ParamExists(48));
  auto robertsonB = syntheticTest(method(3), 11);
  TEval8 eval8;
  eval8.DoCalculate(robertsonB.get(), method(3));
  EXPECT_FALSE(robertsonB->ParamExists(38));

  // Evaluation 7 gives nothing on coarse soil; evaluation 32 without a Vs channel keeps an empty
  // channel 110.
  auto coarse = syntheticTest(method(1), 13);
  TEval7 eval7;
  admitAllSoils(eval7, method(1));
  eval7.DoCalculate(coarse.get(), method(1));
  EXPECT_TRUE(std::isnan(valueAt(*coarse, 37, 4 * 9))); // soil 9 is coarse
  EXPECT_TRUE(std::isfinite(valueAt(*coarse, 37, 4 * 4)));
  ui::ScriptedInteraction interaction;
  ui::ScopedInteraction uiScope(&interaction);
  interaction.queueChoice(1);
  TEval32 eval32;
  eval32.DoCalculate(coarse.get(), method(1));
  EXPECT_TRUE(coarse->ParamExists(110));
  EXPECT_EQ(finiteCount(*coarse, 110), 0);
  ASSERT_EQ(interaction.prompts.size(), 1);

  // Zero readings: the channel is created empty.
  auto empty = makeTest({});
  classify(*empty, 1, {{0, 1, 4}});
  TEval35 eval35;
  empty->NewChannel(58);
  eval35.DoCalculate(empty.get(), method(1));
  ASSERT_TRUE(empty->ParamExists(113));
  EXPECT_EQ(empty->GetChannel(113)->Count(), 0);
}

// A sounding classified by the program's own routines (derived channels, chart zones, soil column)
// on every chart, then every evaluation in run order.
TEST(EvalRun, AllEvaluationsOverAChartClassifiedSounding)
{
  TListaKlasyfikacji &classifications = methods();
  TListaOcen list;
  list.SetEvalList();
  ListaOcen = &list;
  TStoredEvalSettings settings = answeredSettings();
  ScopedEvalSettings scope(&settings);
  ui::ScriptedInteraction interaction;
  ui::ScopedInteraction uiScope(&interaction);

  const int n = 300;
  for (int number = 1; number <= 10; ++number) {
    TClassification *m = classifications.GetClassificationByNumber(number);
    SCOPED_TRACE(m->ClassificationName().toStdString());
    auto test = makeTest({});
    test->SetCount(n);
    TKanal *qc = test->NewChannel(1), *fs = test->NewChannel(2), *u2 = test->NewChannel(3);
    TKanal *u1 = test->NewChannel(4), *vs = test->NewChannel(56), *vp = test->NewChannel(57);
    for (int i = 0; i < n; ++i) {
      const double z = 0.4 + 0.1 * i;
      const double soft = 0.5 + 0.5 * std::cos(z / 3.0); // 1 in clay bands, 0 in sand bands
      test->Glebokosc()->SetValue(i, z);
      qc->SetValue(i, 0.6 + 14 * (1 - soft) + 0.05 * z);
      fs->SetValue(i, 0.03 + 0.05 * soft);
      u2->SetValue(i, 0.008 * z + 0.3 * soft);
      u1->SetValue(i, 0.012 * z + 0.5 * soft);
      vs->SetValue(i, 150 + 5 * z);
      vp->SetValue(i, 1500 + 10 * z);
    }
    test->WaterTable()->SetNativeValue(0.5);
    test->rA()->SetNativeValue(0.8);
    CalculateHydrostaticPressureChannel(test.get());
    CalculateCorrectedChannels(test.get());
    CalculateFrictionRatioQcChannel(test.get());
    CalculateUnitWeightRobertsonCabal(test.get());
    CalculateNormalizedParameters(test.get());
    ClassifyTest(test.get(), m);
    ASSERT_GT(test->SoilBar()->Count(), 1);
    CopyChannel(test.get(), 26, 16, false); // equilibrium pore pressure

    for (int e : {36, 37})
      admitAllSoils(*list.GetByEvalNumber(e), m);
    interaction.queueChoice(0);
    ASSERT_NO_THROW(runAll(list, *test, m));

    int withValues = 0;
    for (int i = 0; i < list.Count(); ++i) {
      TEval *eval = list.Get(i);
      SCOPED_TRACE("evaluation " + std::to_string(eval->Number));
      EXPECT_EQ(test->ParamExists(eval->Channel), createsChannel(eval->Number, number));
      withValues += finiteCount(*test, eval->Channel) > 0 ? 1 : 0;
      if (eval->Number == 3)
        continue;
      for (int r = 0; r < n; ++r) {
        if (!eval->CheckValidSoil(r)) {
          EXPECT_TRUE(std::isnan(valueAt(*test, eval->Channel, r))) << "reading " << r;
        }
      }
    }
    EXPECT_GT(withValues, 25);
    for (int e : {36, 37})
      list.ResetSoilsToDefault(number, e, reAll);
  }
  ListaOcen = nullptr;
}
