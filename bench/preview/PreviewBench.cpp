// A zoom step of the preview against the least it must do: replaying the recorded pictures of the
// pages in view into an image of the view's size at the new scale. The program is started on a
// real field test of several pages, its window 1400 x 1000 pixels.
#include "PagePreview.h"
#include "SondrelMainWindow.h"
#include "SondrelProgram.h"

#include "OffscreenApplication.h"
#include "UserInteraction.h"

#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace
{

constexpr int kGap = 12; // the preview's margin around and between pages

struct Fixture {
  Fixture()
  {
    StartOffscreenApplication<QApplication>("Sondrel");
    ui::setCurrent(&answers);
    qputenv("ALLUSERSPROFILE", dir.path().toUtf8());
    const QString gef = dir.filePath("deep.gef");
    QFile::copy(QStringLiteral(SUITE_TEST_DATA "/real/gef/CPT000000063044_IMBRO_A.gef"), gef);
    program = std::make_unique<TSondrelProgram>(QStringList{QStringLiteral("/opt/suite/Sondrel"), "-f", gef});
    program->Window()->resize(1400, 1000);
    program->Window()->show();
    QCoreApplication::processEvents();
    preview = program->Window()->Preview();
    preview->SetScale(49);
  }

  ui::ScriptedInteraction answers;
  QTemporaryDir dir;
  std::unique_ptr<TSondrelProgram> program;
  TPagePreview *preview = nullptr;
};

Fixture &Shared()
{
  static Fixture fixture;
  return fixture;
}

// Steps in and out by turns (49 <-> 54), repainting what the view shows.
void BM_ZoomStepRepaint(benchmark::State &state)
{
  TPagePreview &preview = *Shared().preview;
  bool in = true;
  for (auto _ : state) {
    in ? preview.ZoomIn() : preview.ZoomOut();
    in = !in;
    const QPixmap shown = preview.viewport()->grab();
    benchmark::DoNotOptimize(shown.cacheKey());
  }
  state.counters["pages"] = preview.PageCount();
}
BENCHMARK(BM_ZoomStepRepaint)->UseRealTime()->Unit(benchmark::kMillisecond);

// The same scales, the pages in view replayed straight into an image of the view's size.
void BM_ReplayVisiblePictures(benchmark::State &state)
{
  TPagePreview &preview = *Shared().preview;
  const QSize size = preview.viewport()->size();
  const double dpi = preview.Canvas()->logicalDpiX();
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  bool in = true;
  int scale = 49;
  for (auto _ : state) {
    scale = in ? scale + TPagePreview::ZoomStep(scale) : scale - TPagePreview::ZoomStep(scale);
    in = !in;
    const double factor = scale / 100.0 * dpi / preview.PageDpi();
    const int pageWidth = int(std::lround(preview.PageWidth() * factor));
    const int pageHeight = int(std::lround(preview.PageHeight() * factor));
    image.fill(Qt::gray);
    QPainter painter(&image);
    for (int i = 0; i < preview.PageCount(); ++i) {
      const QRect box(kGap + i * (pageWidth + kGap), kGap, pageWidth, pageHeight);
      if (box.left() >= size.width())
        break;
      painter.fillRect(box, Qt::white);
      painter.save();
      painter.setClipRect(box);
      painter.translate(box.topLeft());
      painter.scale(factor, factor);
      painter.drawPicture(0, 0, preview.Page(i));
      painter.restore();
    }
    painter.end();
    benchmark::DoNotOptimize(image.constBits());
  }
}
BENCHMARK(BM_ReplayVisiblePictures)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
