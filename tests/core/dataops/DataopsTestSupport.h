#pragma once
// Small classified tests for the interpretation-run suites: readings at given depths, a soil
// column of given layers on a method, and the program-wide lists the routines consult.
#include "ClassifiedTest.h"
#include "DaneSondowania.h"
#include "Eval.h"
#include "HeaderField.h"
#include "UserInteraction.h"

#include <cmath>
#include <memory>
#include <vector>

namespace dataopstest
{

using classifiedtest::Layer;
using classifiedtest::method;
using classifiedtest::methods;

// Readings every step from first to last (inclusive), with the reading interval in field 359.
inline std::unique_ptr<TDaneSondowania> makeTest(double first, double last, double step)
{
  methods();
  auto test = std::make_unique<TDaneSondowania>();
  const int n = int(std::lround((last - first) / step)) + 1;
  test->SetCount(n);
  for (int i = 0; i < n; ++i)
    test->Glebokosc()->SetValue(i, first + i * step);
  if (THeaderField *f = test->GetHeaderField(359))
    f->SetNativeValue(step);
  return test;
}

// The method's soil column with those layers ("L1", "L2", ...), shown on the test, channel 30 filled from it.
inline TSoilBar *classify(TDaneSondowania &test, int methodNumber, const std::vector<Layer> &layers)
{
  return classifiedtest::classify(test, methodNumber, layers, true);
}

inline double channelAt(const TDaneSondowania &test, int channel, double depth)
{
  const TKanal *c = test.GetChannel(channel);
  const int row = test.GetDepthIndex(true, depth);
  return c && row >= 0 ? c->Get(row) : std::nan("");
}

// Installs the evaluation list for the life of the object.
class ScopedEvalList
{
public:
  explicit ScopedEvalList(TListaOcen *list) : m_previous(ListaOcen) { ListaOcen = list; }
  ~ScopedEvalList() { ListaOcen = m_previous; }
  ScopedEvalList(const ScopedEvalList &) = delete;
  ScopedEvalList &operator=(const ScopedEvalList &) = delete;

private:
  TListaOcen *m_previous;
};

inline bool wasShown(const ui::ScriptedInteraction &ui, const QString &text)
{
  for (const auto &s : ui.shown)
    if (s.text == text)
      return true;
  return false;
}

} // namespace dataopstest
