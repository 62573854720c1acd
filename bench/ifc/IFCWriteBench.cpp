// Writing a large export (100 holes of 50 layers) against writing as many lines with a bare
// QTextStream, and the memory the writing takes beyond the built model, against the file's size.
#include "HeapPeak.h"
#include "HoleFixture.h"
#include "IFCFile.h"
#include "IFCProject.h"
#include "PairedTiming.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

namespace
{

std::unique_ptr<TIFCFile> buildExport(HoleWorld &aWorld)
{
  auto file = std::make_unique<TIFCFile>(IFC_Version_4x3);
  for (int h = 0; h < 100; ++h) {
    auto hole = aWorld.EmptyHole();
    hole->HoleName()->SetValue(QStringLiteral("B-%1").arg(h));
    hole->X()->SetFloatValue(1000 + h);
    hole->Y()->SetFloatValue(2000);
    hole->Z()->SetFloatValue(100);
    for (int l = 0; l < 50; ++l) {
      TLayer *layer = hole->Layers.AddLayer();
      layer->SetTop(l * 0.5);
      layer->SetFloor(l * 0.5 + 0.5);
      layer->SetSoilID(0, l % 2 ? 101 : 102);
    }
    file->Project->AddHole(*hole, &aWorld.DisplayStyles);
  }
  return file;
}

void BM_IfcWrite(benchmark::State &state)
{
  HoleWorld world;
  auto file = buildExport(world);
  QTemporaryDir dir;
  const QString ours = dir.filePath("ours.ifc"), yardstick = dir.filePath("plain.ifc");
  QStringList reference;
  file->Generate(reference);
  benchpair::run(
      state,
      [&] {
        SaveIFCFile(*file, ours, nullptr);
      },
      [&] {
        QFile out(yardstick);
        out.open(QIODevice::WriteOnly);
        QTextStream stream(&out);
        for (const QString &line : reference)
          stream << line << "\r\n";
      });
  state.counters["lines"] = double(reference.size());
}
BENCHMARK(BM_IfcWrite)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_IfcWritePeakMemory(benchmark::State &state)
{
  if (!heappeak::Counting()) {
    state.SkipWithError("the heap is not counted in this build");
    return;
  }
  HoleWorld world;
  auto file = buildExport(world);
  QTemporaryDir dir;
  const QString path = dir.filePath("ours.ifc");
  double growth = 0;
  for (auto _ : state) {
    // The heap the writing holds beyond the built model, at its highest. The resident size would
    // miss it, since the allocator reuses what building the model freed.
    growth = double(heappeak::PeakOf([&] {
      SaveIFCFile(*file, path, nullptr);
    }));
  }
  const double size = double(QFileInfo(path).size());
  state.counters["file_MB"] = size / 1e6;
  state.counters["growth_MB"] = growth / 1e6;
  state.counters["growth_per_file"] = size > 0 ? growth / size : 0;
}
BENCHMARK(BM_IfcWritePeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
