// A redraw of the browser's preview of a 100,000-reading test in four channels against the least it
// must do: the same points drawn as four bare antialiased polylines into an image of the same size,
// timed side by side in each iteration. And a drag zoom of a million readings to a tenth of their
// depth, drawn once it has arrived.
#include "PairedTiming.h"
#include "TestPreview.h"

#include "BrowserSettings.h"
#include "CPT_CFG.h"
#include "ChannelSettings.h"
#include "ChartView.h"
#include "DaneSondowania.h"
#include "DaneSondowaniaInOut.h"
#include "GlobalObjects.h"
#include "OffscreenApplication.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace
{

struct Fixture {
  explicit Fixture(int readings)
  {
    StartOffscreenApplication<QApplication>("Vistrel");
    context.ChannelsSettings = &cfg.ChannelsSettings;
    SetGlobalTestRecordContext(&context);
    GlobalCFG = &cfg;
    BrowserState().ViewSettings.Liczba = 4;
    BrowserState().ViewSettings.Sel = {1, 2, 3, 4};
    test = std::make_shared<TDaneSondowania>();
    test->SetCount(readings);
    const double step = 20.0 / readings;
    for (int i = 0; i < readings; ++i)
      test->Glebokosc()->SetValue(i, i * step);
    for (int n = 1; n <= 4; ++n) {
      TCPTChannelSettings *s = cfg.ChannelsSettings.GetByNumber(n);
      s->Minimum = 0;
      s->Maximum = 10;
      TKanal *c = test->NewChannel(n);
      for (int i = 0; i < readings; ++i)
        c->SetValue(i, 5 + 4 * std::sin(i * 0.01 * n));
    }
    frame = std::make_unique<TframePreview>();
    frame->resize(1200, 900);
    frame->Initialize();
    frame->SetDane(test);
    frame->zoomch->SetZoomAnimation(0);
    image = QImage(frame->zoomch->size(), QImage::Format_ARGB32_Premultiplied);
  }
  ~Fixture()
  {
    GlobalCFG = nullptr;
    SetGlobalTestRecordContext(nullptr);
  }
  void redraw()
  {
    image.fill(Qt::white);
    frame->zoomch->render(&image);
  }
  // The same points as the chart shows them, each channel a polyline across its share of the plot.
  void bareLines()
  {
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect plot = frame->zoomch->PlotRect(0);
    for (const auto &shown : frame->Shown()) {
      const TChartSeries &s = *shown.Series;
      const double left = plot.left() + plot.width() * shown.Axis->StartPosition / 100.0;
      const double width = plot.width() * (shown.Axis->EndPosition - shown.Axis->StartPosition) / 100.0;
      const double xScale = width / (shown.Axis->Maximum - shown.Axis->Minimum);
      const double yScale = plot.height() / (frame->zoomch->DepthBottom() - frame->zoomch->DepthTop());
      QPolygonF line;
      line.reserve(s.Count());
      for (int i = 0; i < s.Count(); ++i)
        line << QPointF(left + (s.X[std::size_t(i)] - shown.Axis->Minimum) * xScale,
                        plot.top() + (s.Y[std::size_t(i)] - frame->zoomch->DepthTop()) * yScale);
      painter.setPen(s.Pen);
      painter.drawPolyline(line);
    }
  }

  TCPT_CFG cfg;
  TTestRecordContext context;
  std::shared_ptr<TDaneSondowania> test;
  std::unique_ptr<TframePreview> frame;
  QImage image;
};

void BM_PreviewRedraw100k(benchmark::State &state)
{
  Fixture f(100000);
  benchpair::run(
      state, [&] { f.redraw(); }, [&] { f.bareLines(); });
}
BENCHMARK(BM_PreviewRedraw100k)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_PreviewZoomMillion(benchmark::State &state)
{
  Fixture f(1000000);
  for (auto _ : state) {
    f.frame->zoomch->ZoomTo(8, 10);
    f.redraw();
    f.frame->zoomch->UndoZoom();
    f.redraw();
  }
}
BENCHMARK(BM_PreviewZoomMillion)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
