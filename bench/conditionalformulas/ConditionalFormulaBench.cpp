// A conditional formula with three soil groups of two depth ranges each over a classified test of
// 100,000 readings, against a plain C++ loop that picks the same group and range and computes the
// same expression.
#include "ConditionalFormula.h"
#include "DaneSondowania.h"
#include "ListaKlasyfikacji.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace
{

// Builds one shared environment holding a generated test, a table of soil classifications and a
// configured formula, then times two ways of computing the same channel from it. The formula run
// writes its result to channel 250 of the test, while the plain loop reads the same input channels
// and fills a vector of its own. A third benchmark runs the formula once more and compares channel
// 250 with the plain expression reading by reading. The environment is created on first use, so
// the benchmarks do not depend on the order they run in.
constexpr int Readings = 100000;
constexpr int Method = 9; // Robertson 2016

// Groups: soils {1, 2}, {3, 4}, {5, 6}; ranges (0, 10] and (10, 20] of depth.
const char *const Expressions[3][2] = {
    {"qc*1000/(fs+1)", "qc*2000/(fs+1)"}, {"qc+fs*10", "qc+fs*20"}, {"sqrt(qc)*fs", "sqrt(qc)*fs*2"}};

// Folds the two formulas of a group into one through k = range + 1: group 0 with range 1 gives qc
// * 1000 * 2 / (fs + 1), which is the text "qc*2000/(fs+1)". Group 2 falls to the default branch,
// so callers must rule out other numbers first.
double plainExpression(int group, int range, double qc, double fs)
{
  const double k = range + 1;
  switch (group) {
  case 0:
    return qc * 1000 * k / (fs + 1);
  case 1:
    return qc + fs * 10 * k;
  default:
    return std::sqrt(qc) * fs * k;
  }
}

struct Environment {
  // The context keeps pointers to the channel list and the depth unit, and the test is built on
  // the context. Declaring the test and formula last means they are destroyed first, while what
  // they were built on still exists.
  TCPTChannelList channels{500};
  TJednostka depthUnit = jMetr;
  TTestRecordContext context;
  TListaKlasyfikacji methods;
  std::unique_ptr<TDaneSondowania> test;
  std::unique_ptr<TConditionalFormula> formula;

  Environment()
  {
    context.ChannelsSettings = &channels;
    context.JednostkaGlebokosci = &depthUnit;
    SetGlobalTestRecordContext(&context);
    methods.InitMethods();
    ListaKlasyfikacji = &methods;
    // Gives the channels the variable names that the formula texts use, so this must match the
    // spelling in Expressions. Only the first pair spells out its type; the others take theirs
    // from it.
    for (auto [nr, name] : {std::pair{0, "depth"}, {1, "qc"}, {2, "fs"}, {30, "soil"}}) {
      channels.GetByNumber(nr)->Variable = QString::fromLatin1(name);
      channels.GetByNumber(nr)->Defined = true;
    }
    test = std::make_unique<TDaneSondowania>(&context);
    test->SetCount(Readings);
    test->SetMethodID(Method);
    TKanal *qc = test->NewChannel(1);
    TKanal *fs = test->NewChannel(2);
    TKanal *soil = test->GetChannel(30);
    // The fixed seed gives the same readings in each run, so timings of different runs cover the
    // same data.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> value(0.5, 30.0);
    for (int i = 0; i < Readings; ++i) {
      // Depths run from 0.0002 to exactly 20, so each reading falls in one of the two ranges.
      // Reading 49999 lies at exactly 10 and belongs to the first.
      test->Glebokosc()->SetValue(i, 20.0 * (i + 1) / Readings);
      qc->SetValue(i, value(random));
      fs->SetValue(i, value(random) / 100);
      // Readings 0 to 49 get soil 1, 50 to 99 soil 2, and reading 300 starts again at soil 1, so
      // the group changes often along the depth.
      soil->SetValue(i, 1 + (i / 50) % 6); // layers of 50 readings
    }

    formula = std::make_unique<TConditionalFormula>();
    formula->Destination.Number = 250;
    formula->Destination.Defined = true;
    formula->IgnoreClass = false;
    formula->SetSelectedParameter(0);
    // The entry is fetched for the same method number that the test was given above.
    TClassificationSettings *entry = formula->GetClassSettings(Method);
    for (int g = 0; g < 3; ++g) {
      TSoilsGroup *group = entry->AddSoilGroup();
      // For g = 1 this is {3, 4}, the pairing that (s - 1) / 2 undoes in the plain loop.
      group->SoilList = {2 * g + 1, 2 * g + 2};
      for (int r = 0; r < 2; ++r) {
        TFormulaRange *range = group->AddRange();
        range->FValueFrom = 10.0 * r;
        range->FValueTo = 10.0 * (r + 1);
        range->Formula = QString::fromLatin1(Expressions[g][r]);
      }
    }
  }
};

Environment &environment()
{
  // Built on the first call, which each benchmark makes before its timed loop, so the set-up is
  // not measured.
  static Environment e;
  return e;
}

void BM_ConditionalFormula(benchmark::State &state)
{
  Environment &e = environment();
  for (auto _ : state) {
    QStringList log;
    // A run passes only if Execute returns true and also leaves the log empty.
    if (!e.formula->Execute(e.test.get(), nullptr, &log, true) || !log.isEmpty())
      state.SkipWithError("the formula failed");
    benchmark::DoNotOptimize(e.test->GetChannel(250)->Get(Readings - 1));
  }
  state.SetItemsProcessed(state.iterations() * Readings);
}
BENCHMARK(BM_ConditionalFormula)->Unit(benchmark::kMillisecond);

void BM_PlainLoop(benchmark::State &state)
{
  Environment &e = environment();
  // The channels are looked up once before the loop, so the timing covers picking the group and
  // range and the arithmetic.
  const std::vector<double> &depth = e.test->Glebokosc()->Values();
  const std::vector<double> &qc = e.test->GetChannel(1)->Values();
  const std::vector<double> &fs = e.test->GetChannel(2)->Values();
  const std::vector<double> &soil = e.test->GetChannel(30)->Values();
  std::vector<double> out(Readings);
  for (auto _ : state) {
    for (int i = 0; i < Readings; ++i) {
      const int s = int(std::nearbyint(soil[size_t(i)]));
      // Soils 1 and 2 give group 0, 3 and 4 give 1, and 5 and 6 give 2.
      const int group = (s - 1) / 2;
      const double d = depth[size_t(i)];
      // The lower bound is excluded and the upper included, so depth 10 is in range 0. A depth
      // outside both yields -1, which becomes NaN below.
      const int range = d > 0 && d <= 10 ? 0 : d > 10 && d <= 20 ? 1 : -1;
      out[size_t(i)] = group >= 0 && group < 3 && range >= 0
                           ? plainExpression(group, range, qc[size_t(i)], fs[size_t(i)])
                           : std::nan("");
    }
    benchmark::DoNotOptimize(out.data());
    // Makes the compiler treat the writes to out as seen, so it cannot drop the work of an
    // iteration.
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * Readings);
}
BENCHMARK(BM_PlainLoop)->Unit(benchmark::kMillisecond);

// The two must agree before their speeds mean anything.
void BM_ResultsAgree(benchmark::State &state)
{
  Environment &e = environment();
  // Runs the formula here so that channel 250 is filled even when this benchmark is selected
  // alone.
  e.formula->Execute(e.test.get(), nullptr, nullptr, true);
  const TKanal *result = e.test->GetChannel(250);
  int differ = 0;
  for (int i = 0; i < Readings; ++i) {
    const double s = e.test->GetChannel(30)->Get(i);
    const double d = e.test->Glebokosc()->Get(i);
    const int group = (int(s) - 1) / 2;
    // One comparison is enough because the generated depths stay above 0 and do not pass 20.
    const int range = d <= 10 ? 0 : 1;
    const double expected =
        plainExpression(group, range, e.test->GetChannel(1)->Get(i), e.test->GetChannel(2)->Get(i));
    // The tolerance is relative: an expected value of 1000 may differ by at most 0.000001.
    if (std::fabs(result->Get(i) - expected) > 1e-9 * std::fabs(expected))
      ++differ;
  }
  if (differ)
    state.SkipWithError("the formula and the plain loop differ");
  for (auto _ : state)
    benchmark::DoNotOptimize(differ);
}
BENCHMARK(BM_ResultsAgree)->Iterations(1);

} // namespace
