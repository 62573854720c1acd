// A zoom step of the preview against the least it must do: replaying the recorded pictures of the
// pages in view into an image of the view's size at the new scale. The program is started on a
// real field test of several pages, its window 1400 x 1000 pixels.
//
// And how long a user waits for the first page of a test: the redraw of an already loaded test
// starts with an empty preview and the clock stops at the canvas's first paint. A 100,000- or
// 1,000,000-reading test is timed beside a 10,000-reading one (a page holds about 1,250 readings),
// so the ratio comes from one run whatever else the machine does. The whole redraw, every page
// recorded, is given beside it: before the first page was shown early, that was the wait.
#include "PagePreview.h"
#include "SondrelMainWindow.h"
#include "SondrelProgram.h"

#include "CPT_CFG.h"
#include "GlobalObjects.h"
#include "InterpretationShell.h"
#include "OffscreenApplication.h"
#include "UserInteraction.h"

#include "SyntheticGef.h"
#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include "TestData.h"

namespace
{

constexpr int kGap = 12; // the preview's margin around and between pages

struct Fixture {
  Fixture()
  {
    StartOffscreenApplication<QApplication>("Sondrel");
    ui::setCurrent(&answers);
    qputenv("ALLUSERSPROFILE", dir.path().toUtf8());
    gef = dir.filePath("deep.gef");
    QFile::copy(testData(u"/real/gef/CPT000000063044_IMBRO_A.gef"), gef);
    program = std::make_unique<TSondrelProgram>(QStringList{QStringLiteral("/opt/suite/Sondrel"), "-f", gef});
    // The graph layout dialog would wait for an answer on every load.
    if (GlobalCFG)
      GlobalCFG->ShowGraphLayoutOnFileLoad = false;
    program->Window()->resize(1400, 1000);
    program->Window()->show();
    // The command line is handled once the window is on screen.
    while (!program->Window()->Shell().ParametersHandled)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    preview = program->Window()->Preview();
    preview->SetScale(49);
    preview->RecordAllPages();
  }

  ui::ScriptedInteraction answers;
  QTemporaryDir dir;
  QString gef;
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

using Clock = std::chrono::steady_clock;

void writeGef(const QString &path, int readings)
{
  WriteSyntheticGef(path, readings);
}

// The time of the end of the canvas's first paint after start().
class FirstPaint : public QObject
{
public:
  explicit FirstPaint(QWidget *canvas) : m_canvas(canvas) { canvas->installEventFilter(this); }
  ~FirstPaint() override { m_canvas->removeEventFilter(this); }

  void start()
  {
    m_start = Clock::now();
    m_painted = false;
  }
  bool painted() const { return m_painted; }
  double seconds() const { return std::chrono::duration<double>(m_at - m_start).count(); }

protected:
  bool eventFilter(QObject *watched, QEvent *event) override
  {
    if (event->type() == QEvent::Paint && !m_painted) {
      // Handled here, so the clock stops after the paint: a page may be recorded in it.
      static_cast<QObject *>(watched)->event(event);
      m_painted = true;
      m_at = Clock::now();
      return true;
    }
    return QObject::eventFilter(watched, event);
  }

private:
  QWidget *m_canvas;
  Clock::time_point m_start, m_at;
  bool m_painted = false;
};

struct PaintTimes {
  double firstPaint = 0, whole = 0;
  int pages = 0;
};

// Opens the file (untimed), empties the preview and times the redraw to its first paint and to its
// end; a paint still owed when the redraw returns is what the event loop would do next.
PaintTimes timeRedraw(const QString &file)
{
  TSondrelMainWindow &window = *Shared().program->Window();
  window.Shell().OpenTestFile(file);
  QCoreApplication::processEvents();
  TPagePreview &preview = *window.Preview();
  preview.ClearPages();
  QCoreApplication::processEvents();
  FirstPaint watch(preview.Canvas());
  const Clock::time_point start = Clock::now();
  watch.start();
  window.RedrawTestGraphs();
  preview.RecordAllPages();
  PaintTimes times;
  times.whole = std::chrono::duration<double>(Clock::now() - start).count();
  if (!watch.painted())
    preview.Canvas()->repaint();
  times.firstPaint = watch.seconds();
  times.pages = preview.PageCount();
  return times;
}

void BM_FirstPaintLongBesideShort(benchmark::State &state)
{
  static QTemporaryDir dir;
  const QString shortFile = dir.filePath("short.gef");
  const QString longFile = dir.filePath(QStringLiteral("long%1.gef").arg(state.range(0)));
  if (!QFile::exists(shortFile))
    writeGef(shortFile, 10000);
  if (!QFile::exists(longFile))
    writeGef(longFile, int(state.range(0)));
  double longFirst = 0, shortFirst = 0, longWhole = 0, shortWhole = 0;
  int longPages = 0, shortPages = 0;
  for (auto _ : state) {
    const PaintTimes shortTimes = timeRedraw(shortFile);
    const PaintTimes longTimes = timeRedraw(longFile);
    state.SetIterationTime(longTimes.firstPaint);
    longFirst += longTimes.firstPaint;
    shortFirst += shortTimes.firstPaint;
    longWhole += longTimes.whole;
    shortWhole += shortTimes.whole;
    longPages = longTimes.pages;
    shortPages = shortTimes.pages;
  }
  const double n = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.counters["long_first_ms"] = 1e3 * longFirst / n;
  state.counters["short_first_ms"] = 1e3 * shortFirst / n;
  state.counters["first_ratio"] = shortFirst > 0 ? longFirst / shortFirst : 0;
  state.counters["long_whole_ms"] = 1e3 * longWhole / n;
  state.counters["short_whole_ms"] = 1e3 * shortWhole / n;
  state.counters["whole_ratio"] = shortWhole > 0 ? longWhole / shortWhole : 0;
  state.counters["long_pages"] = longPages;
  state.counters["short_pages"] = shortPages;
  // The other benchmarks look at the real test.
  Shared().program->Window()->Shell().OpenTestFile(Shared().gef);
  QCoreApplication::processEvents();
  Shared().preview->RecordAllPages();
}
// An iteration records every page of the long test twice (on opening and in the timed redraw): some
// 800 pages at 1,000,000 readings, minutes on a loaded machine, so one iteration each.
BENCHMARK(BM_FirstPaintLongBesideShort)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

} // namespace
