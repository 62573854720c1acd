// Turning a page of the report preview against the least it must do: replaying the page's recorded
// picture into an image of the page's size. The report has about 100 pages (depth and two
// channels of 7,650 readings, all data).
#include "CPT_CFG.h"
#include "DaneSondowania.h"
#include "OffscreenApplication.h"
#include "PagePreview.h"
#include "TabularReport.h"
#include "TabularReportDialogs.h"
#include "UserInteraction.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <memory>

namespace
{

constexpr int kReadings = 7650;

struct PreviewFixture {
  PreviewFixture()
  {
    StartOffscreenApplication<QApplication>();
    ui::setCurrent(&answers);
    context.ChannelsSettings = &cfg.ChannelsSettings;
    SetGlobalTestRecordContext(&context);
    test = std::make_unique<TDaneSondowania>(&context);
    test->SetCount(kReadings);
    for (int c = 1; c <= 2; ++c)
      test->NewChannel(c);
    for (int i = 0; i < kReadings; ++i) {
      test->Glebokosc()->SetValue(i, i * 0.01);
      for (int c = 1; c <= 2; ++c)
        test->GetChannel(c)->SetValue(i, c + (i % 977) * 0.013);
    }
    report = std::make_unique<TCPTRaportS>(test.get());
    report->AddColumn(0, QStringLiteral("Depth"));
    for (int c = 1; c <= 2; ++c)
      report->AddColumn(c, QStringLiteral("Channel %1").arg(c));
    BuildReportRows(*report, *test, false);
    cfg.ShowLogo = false;
    window = std::make_unique<TfrmPrintPrev>(*report, *test, cfg);
    window->resize(1000, 800);
    window->show();
    QCoreApplication::processEvents();
  }

  ui::ScriptedInteraction answers;
  TCPT_CFG cfg;
  TTestRecordContext context;
  std::unique_ptr<TDaneSondowania> test;
  std::unique_ptr<TCPTRaportS> report;
  std::unique_ptr<TfrmPrintPrev> window;
};

PreviewFixture &Shared()
{
  static PreviewFixture fixture;
  return fixture;
}

// The next page (back to the first after the last), repainted as the view shows it.
void BM_TurnReportPage(benchmark::State &state)
{
  TfrmPrintPrev &window = *Shared().window;
  for (auto _ : state) {
    window.ShowPage((window.CurrentPage() + 1) % window.PageCount());
    const QPixmap shown = window.Preview()->viewport()->grab();
    benchmark::DoNotOptimize(shown.cacheKey());
  }
  state.counters["pages"] = window.PageCount();
}
BENCHMARK(BM_TurnReportPage)->UseRealTime()->Unit(benchmark::kMillisecond);

// The same pages' pictures replayed into an image of the page's size.
void BM_ReplayReportPage(benchmark::State &state)
{
  TfrmPrintPrev &window = *Shared().window;
  const TPreviewDevice &device = window.Device();
  QImage image(device.PageWidth, device.PageHeight, QImage::Format_ARGB32_Premultiplied);
  int page = 0;
  for (auto _ : state) {
    page = (page + 1) % window.PageCount();
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.drawPicture(0, 0, window.Page(page));
    painter.end();
    benchmark::DoNotOptimize(image.constBits());
  }
}
BENCHMARK(BM_ReplayReportPage)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
