#pragma once
// A classified synthetic test for the evaluation suites: readings at given depths, channels
// written directly, a soil column of given layers and channel 30 filled from it.
#include "ClassifiedTest.h"
#include "DaneSondowania.h"
#include "EvalSettings.h"

#include <cmath>
#include <map>
#include <memory>
#include <vector>

namespace evaltest
{

using classifiedtest::classify;
using classifiedtest::Layer;
using classifiedtest::method;
using classifiedtest::methods;

inline std::unique_ptr<TDaneSondowania> makeTest(const std::vector<double> &depths)
{
  methods();
  auto test = std::make_unique<TDaneSondowania>();
  test->SetCount(int(depths.size()));
  for (int i = 0; i < int(depths.size()); ++i)
    test->Glebokosc()->SetValue(i, depths[size_t(i)]);
  return test;
}

inline void setChannel(TDaneSondowania &test, int channel, const std::vector<double> &values)
{
  TKanal *c = test.NewChannel(channel);
  for (int i = 0; i < int(values.size()); ++i)
    c->SetValue(i, values[size_t(i)]);
}

// The same value at every reading.
inline void fillChannel(TDaneSondowania &test, int channel, double value)
{
  TKanal *c = test.NewChannel(channel);
  for (int i = 0; i < test.Count(); ++i)
    c->SetValue(i, value);
}

// Installs stored settings for the life of the object.
class ScopedEvalSettings
{
public:
  explicit ScopedEvalSettings(TEvalSettings *settings) { SetCurrentEvalSettings(settings); }
  ~ScopedEvalSettings() { SetCurrentEvalSettings(nullptr); }
  ScopedEvalSettings(const ScopedEvalSettings &) = delete;
  ScopedEvalSettings &operator=(const ScopedEvalSettings &) = delete;
};

// Every soil of the method (numbers 0..14) valid for the evaluation under that method.
inline void admitAllSoils(TEval &eval, const TClassification *m)
{
  TEvalConfigurationForClassification *config = eval.GetClassificationSettings(m);
  config->CalculationMode = evcmUseSoilNumbers;
  config->ValidSoilNumbers.clear();
  for (int n = 0; n <= 14; ++n)
    config->ValidSoilNumbers.push_back(n);
}

inline double valueAt(const TDaneSondowania &test, int channel, int index)
{
  const TKanal *c = test.GetChannel(channel);
  return c ? c->Get(index) : std::nan("");
}

} // namespace evaltest
