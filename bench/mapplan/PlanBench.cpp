// Setting up a plan of 5,000 holes, each a symbol with four information texts, against inserting
// the same symbol blocks, inserts and texts straight into a drawing, timed side by side in one run.
// The 1-minute load average stands beside the figures, since other work shares the machine.
#include "CadApi.h"
#include "CrossHole.h"
#include "KartoloElements.h"
#include "MapGlobals.h"
#include "PairedTiming.h"
#include "PlanView.h"

#include <benchmark/benchmark.h>

#include <QFile>

#include <random>

namespace
{
// Builds one list of holes from a fixed seed and hands it to two routines that each fill a drawing
// of their own. The preparation step replaces both drawings and the plan, so neither side adds to
// what an earlier round left behind. One side goes through the plan's Initialize, the other makes
// the layer, style and block once and then loops over the holes with bare drawing calls.
double loadAverage()
{
  QFile f(QStringLiteral("/proc/loadavg"));
  return f.open(QIODevice::ReadOnly) ? f.readLine().split(' ').value(0).toDouble() : -1;
}

constexpr int HoleCount = 5000;

void BM_PlanInitialize(benchmark::State &state)
{
  static TdmGlobals units;
  // The global keeps this address after the function returns, which is why the object is static.
  dmGlobals = &units;
  TCPTCross_Holes holes;
  std::mt19937 random(5);
  std::uniform_real_distribution<double> coordinate(0, 2000);
  for (int i = 0; i < HoleCount; ++i) {
    auto hole = std::make_unique<TCPTCross_HoleFile>();
    hole->Name = QStringLiteral("CPT-%1").arg(i);
    hole->X = coordinate(random);
    hole->Y = coordinate(random);
    hole->Z = coordinate(random) / 100;
    holes.Add(std::move(hole));
  }
  int ourDrawing = 0, bareDrawing = 0;
  std::unique_ptr<TEntities_CrossLine> plan;
  auto prepare = [&] {
    // The plan goes before its drawing is deleted, so it never outlives the handle it holds.
    plan.reset();
    // Zero means no drawing has been created yet, as on the first call.
    if (ourDrawing)
      CadDelete(ourDrawing);
    if (bareDrawing)
      CadDelete(bareDrawing);
    ourDrawing = CadCreate();
    bareDrawing = CadCreate();
    plan = std::make_unique<TEntities_CrossLine>();
    plan->hDwg = ourDrawing;
    for (int p = 0; p < 4; ++p)
      plan->Settings.HoleEntities[p].Info = p + 1;
  };
  auto ours = [&] { plan->Initialize(holes); };
  auto bare = [&] {
    const int layer = CadAddLayer(bareDrawing, QStringLiteral("Holes"), 7, 0, -3);
    const int layerID = CadLayerGetID(layer);
    const int styleID =
        CadTStyleGetID(CadAddTStyle(bareDrawing, QStringLiteral("Holes"), QStringLiteral("arial.vcf")));
    const int blockID = CadBlockGetID(CreateHoleBlock(bareDrawing, 1, -1));
    // Half the symbol size plus a gap: 14 + 5.6 = 19.6. A hole at (100, 200) gets its texts at
    // (80.4, 200), (100, 219.6), (119.6, 200) and (100, 180.4).
    const double s = 28, d = s / 2 + 5.6;
    for (const auto &hole : holes.Holes) {
      const double x = hole->X, y = hole->Y, z = hole->Z;
      CadEntityPutLayerID(CadAddInsBlock(bareDrawing, blockID, x, y, z, s, 0), bareDrawing, layerID);
      const QString texts[4] = {hole->Name, QString::number(x), QString::number(y), QString::number(z)};
      const double points[4][2] = {{x - d, y}, {x, y + d}, {x + d, y}, {x, y - d}};
      const int alignments[4] = {5, 1, 3, 7};
      for (int p = 0; p < 4; ++p) {
        const int t =
            CadAddText2(bareDrawing, texts[p], points[p][0], points[p][1], z, alignments[p], 7, 1, 0, 0);
        CadEntityPutLayerID(t, bareDrawing, layerID);
        CadTextPutStyleID(t, styleID);
      }
    }
  };
  benchpair::run(state, prepare, ours, bare);
  state.counters["load"] = loadAverage();
  plan.reset();
  CadDelete(ourDrawing);
  CadDelete(bareDrawing);
}
} // namespace

BENCHMARK(BM_PlanInitialize)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
