// The multichart's full rebuild of 200 records of 4,096 samples and its drawing onto a 1920 x 1080
// image, against drawing the same points as bare polylines onto the same image, in the same run.
#include "../PairedTiming.h"
#include "MultiChartFrame.h"
#include "OffscreenApplication.h"
#include "SCAnalyses.h"
#include "SCData.h"
#include "XYChartView.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{

// Each record fills the protected fields of TSCData directly, so the benchmark needs no file to
// load from.
class BenchRecord : public TSCData
{
public:
  BenchRecord(double depth, int count, int seed)
  {
    FDepth = depth;
    FInterval = 0.0001;
    FWaveType = scwtP;
    FX = FY = 0.0;
    // Seeds give seven frequencies: seed 8 has 1 + 8 % 7 = 2, a step of 0.026 radians per sample.
    // The exponential shrinks the wave to about a quarter by the last of 4,096 samples, while the
    // small fast ripple keeps its height.
    for (int i = 0; i < count; ++i)
      Data.append(std::sin(i * 0.013 * (1 + seed % 7)) * std::exp(-i / 3000.0) + 0.05 * std::sin(i * 1.7));
    Filtered = Data;
    FCount = count;
  }
};

struct Fixture {
  Fixture()
  {
    // Comes before the frame is built below, because Qt widgets need a QApplication to exist
    // first.
    StartOffscreenApplication<QApplication>("bench");
    QList<TSCData *> list;
    for (int i = 0; i < 200; ++i) {
      // The integer division puts four records at each depth: 0 to 3 at 1.0, 4 to 7 at 1.5, and so
      // on to 196 to 199 at 25.5.
      records.push_back(std::make_unique<BenchRecord>(1.0 + (i / 4) * 0.5, 4096, i));
      list << records.back().get();
    }
    analyses.ReloadData(list);
    for (int row = 0; row + 1 < analyses.ViewCount(); ++row)
      analyses.ViewSet(row, 180.0 + row);
    frame = std::make_unique<TframeMultiChart>();
    frame->AnalysesSource = &analyses;
    frame->chMulti2D->resize(1920, 1080);
  }
  // Members are destroyed in reverse order, so the frame goes before the analyses it points to,
  // and the records, whose bare pointers were handed to ReloadData, go last.
  std::vector<std::unique_ptr<BenchRecord>> records;
  TSCAnalyses analyses;
  std::unique_ptr<TframeMultiChart> frame;
};

Fixture &fixture()
{
  static Fixture f;
  return f;
}

void BM_MultiChartRebuildAndDraw(benchmark::State &state)
{
  Fixture &f = fixture();
  QImage ours(1920, 1080, QImage::Format_ARGB32_Premultiplied);
  QImage bare(1920, 1080, QImage::Format_ARGB32_Premultiplied);
  benchpair::run(
      state,
      [&] {
        f.frame->RefreshData(nullptr);
        ours.fill(Qt::white);
        QPainter painter(&ours);
        f.frame->chMulti2D->Render(painter);
      },
      [&] {
        // The same points, mapped by hand onto the plot and drawn as one polyline per record.
        TXYChartView &chart = *f.frame->chMulti2D;
        const QRect plot = chart.PlotRect();
        const TChartAxis &x = chart.Chart().BottomAxis, &y = chart.Chart().LeftAxis;
        // Pixels per axis unit: a plot 1,000 pixels wide over a range of 0.5 gives 2,000. Both
        // axes must span a nonzero range.
        const double sx = plot.width() / (x.Maximum - x.Minimum),
                     sy = plot.height() / (y.Maximum - y.Minimum);
        bare.fill(Qt::white);
        QPainter painter(&bare);
        painter.setRenderHint(QPainter::Antialiasing, false);
        QPolygonF line;
        // Starts at 1, so series 0 is left out of the yardstick.
        for (int i = 1; i < chart.SeriesCount(); ++i) {
          const TChartSeries &s = *chart.Series(i);
          line.resize(qsizetype(s.X.size()));
          // The minimum of the left axis lands on the plot's top edge, so larger values are drawn
          // further down.
          for (std::size_t k = 0; k < s.X.size(); ++k)
            line[qsizetype(k)] =
                QPointF(plot.left() + (s.X[k] - x.Minimum) * sx, plot.top() + (s.Y[k] - y.Minimum) * sy);
          painter.setPen(s.Pen);
          painter.drawPolyline(line);
        }
      });
}
BENCHMARK(BM_MultiChartRebuildAndDraw)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
