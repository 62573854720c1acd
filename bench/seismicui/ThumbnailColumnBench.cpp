// The main window's thumbnail column with 10 and with 1,000 records in a view 600 pixels high:
// the bytes of tile images it holds after a paint (counter "tileBytes") beside the yardstick of the
// whole strip the record manager draws at once ("stripBytes"), and the time of one paint.
#include "OffscreenApplication.h"
#include "SCManager.h"
#include "ThumbnailColumn.h"

#include <QApplication>
#include <QScrollArea>
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace
{

class BenchRecord : public TSCData
{
public:
  BenchRecord(int index)
  {
    Data.resize(2048);
    for (qsizetype i = 0; i < Data.size(); ++i)
      Data[i] = std::sin(double(i) * 0.05 + index);
    FCount = int(Data.size());
    FInterval = 0.0002;
    FDepth = index * 0.5;
    FWaveType = scwtP;
  }
};

void BM_ThumbnailColumnPaint(benchmark::State &state)
{
  StartOffscreenApplication<QApplication>();
  TSCManager manager(1);
  for (int i = 0; i < state.range(0); ++i)
    manager.Records().push_back(std::make_unique<BenchRecord>(i));
  QScrollArea area;
  area.resize(185, 600);
  auto *column = new TSCThumbnailColumn(manager);
  area.setWidget(column);
  area.show();
  QApplication::processEvents();
  for (auto _ : state) {
    column->RefreshThumbnails();
    column->repaint();
  }
  // Tiles past the time one paint may take come with the next turns of the event loop.
  for (int still = 0, before = -1; still < 3;) {
    QApplication::processEvents();
    still = column->CachedTiles() == before ? still + 1 : 0;
    before = column->CachedTiles();
  }
  state.counters["tileBytes"] = double(column->CachedImageBytes());
  state.counters["stripBytes"] =
      double(qint64(manager.Count() * 96 + 4) * TSCThumbnailColumn::ColumnWidth * 4);
}
BENCHMARK(BM_ThumbnailColumnPaint)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace
