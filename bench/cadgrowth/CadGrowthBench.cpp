// Loads whose work grows with what a drawing declares: a chain of blocks each inserting the next,
// entities whose IDs must all be given anew, many layers of a few entities. Each runs at three
// sizes; "per_element" is the time for one block, entity or layer, which stays flat when the load
// is linear.
#include "CadEngine.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace
{

using namespace cad;

void chainOfBlocks(Drawing &d, int count)
{
  Block *previous = nullptr;
  for (int k = count - 1; k >= 0; --k) {
    Block *b = d.addBlock(QStringLiteral("Chain%1").arg(k));
    Entity *line = d.addEntity(TypeLine);
    line->points = {{0, 0, 0}, {1, double(k), 0}};
    d.moveToBlock(line, b);
    if (previous) {
      Entity *insert = d.addEntity(TypeInsert);
      insert->refBlockId = previous->id;
      insert->points = {{1, 0, 0}};
      d.moveToBlock(insert, b);
    }
    previous = b;
  }
  Entity *top = d.addEntity(TypeInsert);
  top->refBlockId = previous->id;
  top->points = {{0, 0, 0}};
}

void layersOfTen(Drawing &d, int layers)
{
  for (int l = 0; l < layers; ++l) {
    const int id = d.addLayer(QStringLiteral("Layer %1").arg(l))->id;
    for (int k = 0; k < 10; ++k) {
      Entity *e = d.addEntity(TypeLine);
      e->layerId = id;
      e->points = {{double(k), double(l), 0}, {double(k) + 1, double(l), 0}};
    }
  }
}

void perElement(benchmark::State &state, int elements)
{
  state.counters["per_element"] =
      benchmark::Counter(double(elements), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void openVec(benchmark::State &state, const QByteArray &bytes)
{
  for (auto _ : state) {
    Drawing d;
    QString error;
    if (!loadVec(bytes, d, error))
      state.SkipWithError(error.toUtf8().constData());
    benchmark::DoNotOptimize(d.entities.size());
  }
}

void openFileBench(benchmark::State &state, const QString &path)
{
  for (auto _ : state) {
    Drawing d;
    if (!openFile(d, path))
      state.SkipWithError(d.lastError.toUtf8().constData());
    benchmark::DoNotOptimize(d.entities.size());
  }
}

// Opens the drawing `build` makes of n elements, saved as .vec or as DXF.
template <class Build> void openVecOf(benchmark::State &state, Build build)
{
  const int n = int(state.range(0));
  Drawing d;
  build(d, n);
  openVec(state, saveVec(d));
  perElement(state, n);
}

template <class Build> void openDxfOf(benchmark::State &state, Build build)
{
  const int n = int(state.range(0));
  QTemporaryDir dir;
  const QString path = dir.filePath("drawing.dxf");
  Drawing d;
  build(d, n);
  if (!saveFile(d, path))
    state.SkipWithError(d.lastError.toUtf8().constData());
  openFileBench(state, path);
  perElement(state, n);
}

void BM_VecBlockChain(benchmark::State &state)
{
  openVecOf(state, chainOfBlocks);
}

void BM_DxfBlockChain(benchmark::State &state)
{
  openDxfOf(state, chainOfBlocks);
}

void BM_VecIdsGivenAnew(benchmark::State &state)
{
  const int n = int(state.range(0));
  QByteArray xml("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<VecDrawing Version=\"1.0\"><Layers>"
                 "<Layer ID=\"1\" Name=\"0\"/></Layers><Blocks><Block ID=\"2\" Name=\"*Model_Space\" Model=\"1\">");
  // Every other entity without an ID, the rest sharing one.
  for (int i = 0; i < n; ++i)
    xml += "<Line ID=\"" + QByteArray(i % 2 ? "0" : "7") + "\" Layer=\"1\" P=\"0 0 0 1 " + QByteArray::number(i) +
           " 0\"/>";
  xml += "</Block></Blocks></VecDrawing>";
  openVec(state, zipDrawing(xml));
  perElement(state, n);
}

void BM_VecLayersOfTen(benchmark::State &state)
{
  openVecOf(state, layersOfTen);
}

void BM_DxfLayersOfTen(benchmark::State &state)
{
  openDxfOf(state, layersOfTen);
}

} // namespace

BENCHMARK(BM_VecBlockChain)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DxfBlockChain)->Arg(300)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VecIdsGivenAnew)->Arg(10000)->Arg(30000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VecLayersOfTen)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DxfLayersOfTen)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond);
