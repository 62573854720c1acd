// The hole-log print window against rendering the same pages headless. Preview: from "Apply
// settings" to the first page shown, against the same pages rendered to images. Serial printing of
// 10 holes with 2 layouts to PDF, against loading the holes and rendering the same pages to PDF
// without any window. A 30 m hole of 200 layers, "Layout 7", A4 at 300 dpi.
#include "BuiltInLayouts.h"
#include "GlobalObjects.h"
#include "HeaderTables.h"
#include "HoleFixture.h"
#include "HoleLogLayout.h"
#include "HoleLogPrint.h"
#include "OffscreenApplication.h"
#include "PageOutput.h"
#include "PagePreview.h"
#include "PaperList.h"
#include "Projects.h"
#include "TabulonConfig.h"

#include <QApplication>
#include <QPrinter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "PairedTiming.h"

#include <memory>

namespace
{

struct Fixture {
  HoleWorld world;
  TPaperList papers;
  THoleLogList layouts;
  TTableList tables, sieveTables;
  TTabulonConfig config;
  QTemporaryDir dir;
  int jobs = 0;

  Fixture()
  {
    StartOffscreenApplication<QApplication>();
    papers.AddDef(9, 3, QStringLiteral("A4 210 x 297 mm"), 297, 210);
    // The globals and the print context keep pointers to members of this fixture, so it has to
    // live as long as printing can happen. The static in fixture() sees to that.
    GlobalPaperList = &papers;
    HoleLogReferences.LayerProperties = &world.Properties;
    HoleLogReferences.LayerTypes = &world.DisplayStyles;
    AddBuiltInLayouts(layouts);
    AddBuiltInTables(tables, sieveTables);
    config.SelectedLayoutID = 8; // "Layout 7"
    THoleLogPrintContext &c = HoleLogPrintContext();
    c.Layouts = &layouts;
    c.Tables = &tables;
    c.Papers = &papers;
    c.Config = &config;
    c.NewHole = [this] { return world.EmptyHole(); };
    // Holes are filled in memory by the same Fill that the yardstick calls, so the loading costs
    // the same on both sides.
    c.LoadHole = [this](THole *hole, int id) {
      Fill(*hole, id);
      return true;
    };
    // Answers in place of a dialog, so the run needs no user, and sends the output to PDF.
    c.PrintDialog = [](QPrinter &printer, int, QWidget *) {
      printer.setOutputFormat(QPrinter::PdfFormat);
      return true;
    };
    c.BeforeJob = [this](QPrinter &printer, const QString &) {
      // The names go round job1, job2, job3, job0, so the fifth job writes over job1 and at most
      // four files remain.
      printer.setOutputFileName(dir.filePath(QStringLiteral("job%1.pdf").arg(++jobs % 4)));
    };
  }

  // The loading a serial run does for each hole: the hole emptied and filled with its layers.
  static void Fill(THole &hole, int id)
  {
    // The serial yardstick reuses one hole, and without this its 200 layers would grow to 400 on
    // the second filling.
    hole.ClearData();
    hole.HoleName()->SetValue(QStringLiteral("B-%1").arg(id));
    for (int i = 0; i < 200; ++i) {
      TLayer *layer = hole.Layers.AddLayer();
      layer->SetTop(i * 0.15);
      // Computed just as the top of the next layer is, so the two depths are equal without a
      // rounding gap. The last floor is 200 * 0.15 = 30.
      layer->SetFloor((i + 1) * 0.15);
      layer->SetSoilID(0, i % 2 ? 101 : 102);
      layer->SetComment(QStringLiteral("layer %1 with a comment").arg(i));
    }
  }
};

Fixture &fixture()
{
  static Fixture f;
  return f;
}

// The returned function holds the layout by reference, so the layout must outlive it. Its result
// tells the renderer whether another page follows.
TPageProducer Producer(THoleLogLayout &layout)
{
  return [&layout](QPainter &painter, int page) {
    bool more = false;
    layout.Draw(&painter, page, more);
    return more;
  };
}

void BM_PreviewFromApply(benchmark::State &state)
{
  Fixture &f = fixture();
  // Declared before the window, so the hole is destroyed after the window that shows it.
  auto hole = f.world.EmptyHole();
  Fixture::Fill(*hole, 1);
  TfrmPrint window;
  window.SetHole(hole.get());
  window.SetLayout(nullptr);
  window.resize(1200, 900);
  window.show();
  THoleLogLayout &layout = *window.Layout();
  // The yardstick renders for the window's own device, so both sides work at the same page
  // measures.
  const TPreviewDevice device = window.Device();
  benchpair::run(
      state,
      [&] {
        window.ApplyClicked();
        // repaint draws at once, where update would only queue the drawing and leave it out of the
        // timed step.
        window.Preview()->Canvas()->repaint();
      },
      [&] { RenderPagesToImages(device, Producer(layout), [](int, const QImage &) {}); });
  state.counters["pages"] = window.Preview()->PageCount();
}
BENCHMARK(BM_PreviewFromApply)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_SerialPrinting(benchmark::State &state)
{
  Fixture &f = fixture();
  THolesDBInfoList holes;
  for (int i = 1; i <= 10; ++i)
    holes.Append(i, QStringLiteral("B-%1").arg(i));
  const std::vector<THoleLogLayout *> chosen{f.layouts.Get(0), f.layouts.Get(7)};
  TPreviewDevice device;
  benchpair::run(
      state, [&] { PrintHoleLogs(&holes, &chosen, 0); },
      [&] {
        // One hole serves all ten fillings; with two layouts each, a pass renders 20 documents,
        // all to the same file name.
        auto hole = f.world.EmptyHole();
        for (int h = 1; h <= 10; ++h) {
          Fixture::Fill(*hole, h);
          for (THoleLogLayout *layout : chosen) {
            layout->Locked = true;
            layout->SetHole(hole.get());
            layout->SetDisplayDevice(&device);
            layout->SetTable(f.tables.GetTableByID(1));
            layout->SetPageSize(f.papers.GetPaperByID(9));
            layout->Locked = false;
            // Setup comes after the hole, device, table and page size are all in place, and before
            // the first page is drawn.
            layout->Setup();
            RenderPagesToPdf(f.dir.filePath(QStringLiteral("bare.pdf")), device, Producer(*layout));
          }
        }
        // The layouts belong to the fixture and outlive this hole and device, so their pointers
        // are cleared before both go.
        for (THoleLogLayout *layout : chosen) {
          layout->Locked = true;
          layout->SetHole(nullptr);
          layout->SetDisplayDevice(nullptr);
          layout->Locked = false;
        }
      });
}
// The fixed three iterations keep the run short, since each one prints and renders 20 documents.
BENCHMARK(BM_SerialPrinting)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
