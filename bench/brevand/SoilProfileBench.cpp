// The soil profile tab over a profile of 200 layers: typing a roof, Enter, and moving on to the next
// layer (write-back, list texts) timed beside the headless work it stands on: the profile check
// and rebuilding every layer's list text. The bar: at most twice the yardstick.
#include "../PairedTiming.h"
#include "BenchBrevand.h"
#include "BrevandRun.h"
#include "BrevandSession.h"
#include "Hole.h"
#include "Layers.h"
#include "SoilProfileTab.h"
#include "SoilStandards.h"
#include "TabulonGlobals.h"
#include "UserInteraction.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

namespace
{

void BM_SoilProfileRoofAndNextLayer(benchmark::State &state)
{
  BenchBrevand program;
  TBrevandRun &run = *program.run;
  {
    std::unique_ptr<THole> hole = run.Session().NewHole(-1);
    std::vector<int> soils;
    for (int id : hole->SoilSystems()) {
      const TSoilStandard *standard = run.Session().Model().SoilStandards->GetSoilStandardByID(id);
      soils.push_back(standard && standard->Count() > 0 ? standard->Get(0)->ID() : -1);
    }
    for (int l = 0; l < 200; ++l) {
      TLayer *layer = hole->Layers.AddLayer();
      layer->SetTop(l * 0.5);
      layer->SetFloor(l * 0.5 + 0.5);
      for (int s = 0; s < int(soils.size()); ++s)
        layer->SetSoilID(s, soils[std::size_t(s)]);
    }
    TframeSoilProfile frame;
    frame.ConnectSession(run.Session());
    frame.Fill(hole.get());
    int next = 0;
    benchpair::run(
        state, [&] { frame.SelectLayer(next = (next + 1) % 199); },
        [&] {
          // The same roof typed again, so the profile stays whole from one iteration to the next.
          frame.RoofEdit()->setText(QString::number(next * 0.5, 'f', 2));
          QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
          QCoreApplication::sendEvent(frame.RoofEdit(), &enter);
          frame.SelectLayer(next + 1);
        },
        [&] {
          if (!hole->Layers.CheckLayers())
            qFatal("the profile has a gap");
          QStringList texts;
          for (int i = 0; i < hole->Layers.Count(); ++i)
            texts << hole->Layers.Layer(i)->Description(true, true, false, hole->ActiveSoilStandardID);
          benchmark::DoNotOptimize(texts);
        });
  }
}
BENCHMARK(BM_SoilProfileRoofAndNextLayer)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
