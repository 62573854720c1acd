// Opening and saving a drawing of 100,000 entities, beside parsing and saving the same XML with the
// bare DOM; the model's heap per entity; DXF export and import of the same drawing.
#include "../PairedTiming.h"
#include "CadApi.h"
#include "CadEngine.h"
#include "HeapPeak.h"
#include "XmlDom.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace
{

constexpr int Entities = 100'000;

// Lines, 10-vertex polylines, texts, inserts and hatches, a fifth each.
void build(int d)
{
  const int block = CadAddBlock(d, "Marker", 0, 0, 0);
  CadBlockAddEntity(block, CadAddCircle(d, 0, 0, 0, 1));
  const int layer = CadAddLayer(d, "Holes", 3, 0, 25);
  CadSetCurLayer(d, layer);
  for (int i = 0; i < Entities / 5; ++i) {
    const double x = i * 0.37, y = i * 0.11;
    CadAddLine(d, x, y, 0, x + 1.5, y + 2.25, 0);
    CadClearVertices();
    for (int k = 0; k < 10; ++k)
      CadAddVertex(x + k * 0.1, y + (k % 3) * 0.7, 0);
    const int pline = CadAddPolyline(d, 0, 1);
    CadAddText2(d, QStringLiteral("Hole %1").arg(i), x, y, 0, 3, 2.5, 1, 0, 0);
    CadAddInsBlock(d, CadBlockGetID(block), x, y, 0, 2, 30);
    CadAddHatchPath(d, pline);
    CadAddHatch(d, "", "", 1, 0);
  }
  // The hatches' boundaries are polylines of their own; the count above is what the file holds.
}

struct Fixture {
  int drawing = CadCreate();
  QByteArray vec;
  QByteArray xml;
  Fixture()
  {
    build(drawing);
    CadFileSaveMem(drawing, 0, &vec);
    QString error;
    cad::unzipDrawing(vec, xml, error);
  }
};

Fixture &fixture()
{
  static Fixture f;
  return f;
}

void BM_OpenVec(benchmark::State &state)
{
  Fixture &f = fixture();
  int d = 0;
  // Freeing the last drawing is no part of opening the next.
  benchpair::run(
      state,
      [&] {
        CadDelete(d);
        d = CadCreate();
      },
      [&] { benchmark::DoNotOptimize(CadFileOpenMem(d, 0, f.vec)); },
      [&] {
        QByteArray xml;
        QString error;
        cad::unzipDrawing(f.vec, xml, error);
        xml::Document doc;
        benchmark::DoNotOptimize(doc.loadFromData(xml));
      });
  CadDelete(d);
  state.counters["bytes"] = double(f.vec.size());
}
BENCHMARK(BM_OpenVec)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_SaveVec(benchmark::State &state)
{
  Fixture &f = fixture();
  xml::Document doc;
  doc.loadFromData(f.xml);
  benchpair::run(
      state,
      [&] {
        QByteArray out;
        benchmark::DoNotOptimize(CadFileSaveMem(f.drawing, 0, &out));
      },
      [&] { benchmark::DoNotOptimize(doc.saveToData(false)); });
}
BENCHMARK(BM_SaveVec)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// Heap per entity: what building the drawing through the calls holds, and the most an open holds.
void BM_HeapPerEntity(benchmark::State &state)
{
  Fixture &f = fixture();
  for (auto _ : state) {
    if (!heappeak::Counting()) {
      state.SkipWithError("the heap is not counted in this build");
      return;
    }
    int built = 0;
    const long long buildPeak = heappeak::PeakOf([&] {
      built = CadCreate();
      build(built);
    });
    int opened = CadCreate();
    const long long openPeak = heappeak::PeakOf([&] { CadFileOpenMem(opened, 0, f.vec); });
    const double entities = double(cad::drawingByHandle(std::uint32_t(built))->entities.size());
    state.counters["model_bytes_per_entity"] = double(buildPeak) / entities;
    state.counters["open_peak_bytes_per_entity"] = double(openPeak) / entities;
    CadDelete(built);
    CadDelete(opened);
  }
}
BENCHMARK(BM_HeapPerEntity)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_Dxf(benchmark::State &state)
{
  Fixture &f = fixture();
  QTemporaryDir dir;
  const QString path = dir.filePath("bench.dxf");
  double saveSeconds = 0, openSeconds = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    CadFileSaveAs(f.drawing, 0, path);
    const auto t1 = std::chrono::steady_clock::now();
    const int d = CadCreate();
    CadFileOpen(d, 0, path);
    const auto t2 = std::chrono::steady_clock::now();
    CadDelete(d);
    saveSeconds += std::chrono::duration<double>(t1 - t0).count();
    openSeconds += std::chrono::duration<double>(t2 - t1).count();
    state.SetIterationTime(std::chrono::duration<double>(t2 - t0).count());
  }
  state.counters["dxf_save_ms"] = 1e3 * saveSeconds / double(state.iterations());
  state.counters["dxf_open_ms"] = 1e3 * openSeconds / double(state.iterations());
}
BENCHMARK(BM_Dxf)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
