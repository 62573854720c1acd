// The tabular report of 100,000 readings in six columns (all data): every page laid out and drawn
// into recording devices, against a bare QPainter loop drawing the same cell texts at positions
// computed beforehand; and the CSV save against a bare write of the same texts.
#include "CPT_CFG.h"
#include "DaneSondowania.h"
#include "OffscreenApplication.h"
#include "PageDevice.h"
#include "RecordingDevice.h"
#include "TabularReport.h"
#include "UserInteraction.h"

#include <QFile>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

namespace
{

// Four benchmarks in two pairs, report drawing and CSV saving, each beside a bare loop over the
// same column texts. They share one fixture, which fills a synthetic test, builds the report rows
// and pages through them once to learn how many rows each page takes. The bare drawing loop
// depends on those counts to break its pages where the report did.
constexpr int kReadings = 100000;

struct ReportFixture {
  ReportFixture()
  {
    StartOffscreenApplication<QGuiApplication>();
    // Installed before any test or report object exists, so scripted answers are already in place
    // if one of them asks something.
    ui::setCurrent(&answers);
    context.ChannelsSettings = &cfg.ChannelsSettings;
    SetGlobalTestRecordContext(&context);
    test = std::make_unique<TDaneSondowania>(&context);
    test->SetCount(kReadings);
    for (int c = 1; c <= 5; ++c)
      test->NewChannel(c);
    for (int i = 0; i < kReadings; ++i) {
      // Depth climbs evenly from 0 to 39.9996. Each channel repeats every 977 readings: channel 1
      // runs from 1 to 1 + 976 * 0.013 = 13.688, then drops back to 1 at reading 977.
      test->Glebokosc()->SetValue(i, i * 0.0004);
      for (int c = 1; c <= 5; ++c)
        test->GetChannel(c)->SetValue(i, c + (i % 977) * 0.013);
    }
    report = std::make_unique<TCPTRaportS>(test.get());
    report->AddColumn(0, QStringLiteral("Depth"));
    for (int c = 1; c <= 5; ++c)
      report->AddColumn(c, QStringLiteral("Channel %1").arg(c));
    BuildReportRows(*report, *test, false);
    // Where every row went: the baseline draws the same texts at the same places.
    TReportPages pages(*report, *test, device, false);
    int page = 0;
    bool more = true;
    while (more) {
      TRecordingDevice target(device.PageWidth, device.PageHeight, device.DpiX, device.DpiY);
      QPainter painter(&target);
      // DrawPage moves DataIndex on, so the difference across the call is the number of rows that
      // page took.
      const int first = pages.DataIndex;
      more = pages.DrawPage(painter, page++);
      rowsPerPage.push_back(pages.DataIndex - first);
    }
  }

  ui::ScriptedInteraction answers;
  TCPT_CFG cfg;
  TTestRecordContext context;
  std::unique_ptr<TDaneSondowania> test;
  std::unique_ptr<TCPTRaportS> report;
  // An A4 sheet at 300 dpi: 210 / 25.4 * 300 is about 2480 and 297 / 25.4 * 300 about 3508.
  TPreviewDevice device{300, 300, 2480, 3508};
  std::vector<int> rowsPerPage;
};

ReportFixture &fixture()
{
  // Built on the first call, which each benchmark makes ahead of its timed loop, so the setup
  // stays out of the figures.
  static ReportFixture f;
  return f;
}

void BM_ReportPages(benchmark::State &state)
{
  ReportFixture &f = fixture();
  for (auto _ : state) {
    // Made anew for each pass, because DataIndex advances while drawing and a used object would
    // stand at the end of the data.
    TReportPages pages(*f.report, *f.test, f.device, false);
    bool more = true;
    for (int page = 0; more; ++page) {
      TRecordingDevice target(f.device.PageWidth, f.device.PageHeight, f.device.DpiX, f.device.DpiY);
      // Declared after its device, so it is destroyed first and painting ends while the device
      // still exists.
      QPainter painter(&target);
      more = pages.DrawPage(painter, page);
    }
  }
  state.counters["pages"] = double(f.rowsPerPage.size());
}

void BM_ReportPagesBareLoop(benchmark::State &state)
{
  ReportFixture &f = fixture();
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(33);
  const int rowHeight = QFontMetrics(font).height();
  // Right edge of each column, summed from the widths once, outside the timed loop.
  std::vector<int> rights;
  int x = f.device.MMToXPx(20);
  for (const auto &c : f.report->Columns) {
    x += f.device.MMToXPx(c->Size);
    rights.push_back(x);
  }
  for (auto _ : state) {
    // Runs on across pages, since it indexes the whole column; only y starts again on each page.
    int row = 0;
    for (int count : f.rowsPerPage) {
      TRecordingDevice target(f.device.PageWidth, f.device.PageHeight, f.device.DpiX, f.device.DpiY);
      QPainter painter(&target);
      painter.setFont(font);
      int y = f.device.MMToYPx(60);
      for (int r = 0; r < count; ++r, ++row) {
        for (std::size_t c = 0; c < rights.size(); ++c)
          painter.drawText(QRect(rights[c] - 300, y, 300, rowHeight), Qt::AlignRight | Qt::AlignTop,
                           f.report->Columns[c]->Dane[row]);
        y += rowHeight;
      }
    }
  }
}

void BM_ReportCsv(benchmark::State &state)
{
  ReportFixture &f = fixture();
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("report.csv"));
  for (auto _ : state)
    benchmark::DoNotOptimize(SaveReportCsv(file, *f.report, *f.test, false, QLatin1Char(';')));
}

void BM_ReportCsvBareWrite(benchmark::State &state)
{
  ReportFixture &f = fixture();
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("bare.csv"));
  for (auto _ : state) {
    QString text;
    for (int row = 0; row < f.report->RowCount(); ++row) {
      for (const auto &c : f.report->Columns)
        text += c->Dane[row] + QLatin1Char(';');
      text += QStringLiteral("\r\n");
    }
    QFile out(file);
    // Truncating makes each pass write the whole file again instead of adding to the last one.
    out.open(QIODevice::WriteOnly | QIODevice::Truncate);
    out.write(text.toLatin1());
  }
}

} // namespace

// Wall-clock time, so waiting on the disk counts in the CSV pair as well.
BENCHMARK(BM_ReportPages)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReportPagesBareLoop)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReportCsv)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReportCsvBareWrite)->Unit(benchmark::kMillisecond)->UseRealTime();
