// How long a user waits from opening a test to its first page on screen, beside the least the open
// can take: the headless LoadTestFile of the same file, timed in the same iteration so the ratio
// holds whatever else the machine does. Two routes, both the window's own:
//  - File > Open on a window already on screen (the dialog answered with the file at once);
//  - the program started with "-f", its window shown, timed from the show: the window's own first
//    paint (before the load) and the first paint that holds page pixels.
// The clock stops when the canvas has handled the first paint after the open that draws a page,
// which in a fresh view records that page. What the background recording of the other pages then
// takes is given beside it.
#include "PagePreview.h"
#include "SondrelMainWindow.h"
#include "SondrelProgram.h"

#include "CPT_CFG.h"
#include "DaneSondowania.h"
#include "GlobalObjects.h"
#include "InterpretationShell.h"
#include "OffscreenApplication.h"
#include "TestFileLoader.h"
#include "UserInteraction.h"

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QFile>
#include <QImage>
#include <QContextMenuEvent>
#include <QPainter>
#include <QPicture>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <benchmark/benchmark.h>

#include "SyntheticGef.h"
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>

namespace
{

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from, Clock::time_point to)
{
  return std::chrono::duration<double>(to - from).count();
}

void WriteGef(const QString &path, int readings)
{
  WriteSyntheticGef(path, readings);
}

QString GefOf(int readings)
{
  static QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("test%1.gef").arg(readings));
  if (!QFile::exists(file))
    WriteGef(file, readings);
  return file;
}

// The headless yardstick: the same file read into a test of its own.
double HeadlessLoad(const QString &file)
{
  TDaneSondowania test;
  QString folder;
  const Clock::time_point start = Clock::now();
  const bool loaded = LoadTestFile(test, ffNone, file, false, folder);
  const double seconds = Seconds(start, Clock::now());
  benchmark::DoNotOptimize(loaded);
  return seconds;
}

// Times the first paint of the window and the first paint of the canvas that draws a page. The
// canvas's event is handled here, so the time taken is after the page was drawn.
class PaintWatch : public QObject
{
public:
  PaintWatch(TSondrelMainWindow &window) : m_window(window)
  {
    window.installEventFilter(this);
    window.Preview()->Canvas()->installEventFilter(this);
  }
  ~PaintWatch() override
  {
    m_window.removeEventFilter(this);
    m_window.Preview()->Canvas()->removeEventFilter(this);
  }
  void Start()
  {
    m_start = Clock::now();
    m_windowPainted = m_pagePainted = false;
  }
  bool PagePainted() const { return m_pagePainted; }
  double WindowSeconds() const { return m_windowPainted ? Seconds(m_start, m_windowAt) : 0; }
  double PageSeconds() const { return Seconds(m_start, m_pageAt); }

protected:
  bool eventFilter(QObject *watched, QEvent *event) override
  {
    if (event->type() != QEvent::Paint)
      return QObject::eventFilter(watched, event);
    if (watched == &m_window && !m_windowPainted) {
      m_windowPainted = true;
      m_windowAt = Clock::now();
    }
    TPagePreview &preview = *m_window.Preview();
    if (watched == preview.Canvas() && !m_pagePainted && preview.PageCount() > 0) {
      static_cast<QObject *>(preview.Canvas())->event(event);
      if (preview.RecordedPageCount() > 0) {
        m_pagePainted = true;
        m_pageAt = Clock::now();
      }
      return true;
    }
    return QObject::eventFilter(watched, event);
  }

private:
  TSondrelMainWindow &m_window;
  Clock::time_point m_start, m_windowAt, m_pageAt;
  bool m_windowPainted = false, m_pagePainted = false;
};

// Turns of the event loop until done() holds (at most a minute).
void RunUntil(const std::function<bool()> &done)
{
  QDeadlineTimer deadline(60000);
  while (!done() && !deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

struct Program {
  explicit Program(const QStringList &parameters)
  {
    StartOffscreenApplication<QApplication>("Sondrel");
    qputenv("ALLUSERSPROFILE", dir.path().toUtf8());
    program =
        std::make_unique<TSondrelProgram>(QStringList{QStringLiteral("/opt/suite/Sondrel")} + parameters);
    // The graph layout dialog would wait for an answer on every load.
    if (GlobalCFG)
      GlobalCFG->ShowGraphLayoutOnFileLoad = false;
    Window().resize(1400, 1000);
  }
  TSondrelMainWindow &Window() { return *program->Window(); }

  ui::ScriptedInteraction answers;
  ui::ScopedInteraction scoped{&answers};
  QTemporaryDir dir;
  std::unique_ptr<TSondrelProgram> program;
};

// What Qt's raster engine alone takes to put the first page's pixels on screen: its recorded
// picture played, checks and all as on a first play, onto an image of the part of the page in view,
// at the preview's scale. The least a first page on screen costs beyond the load.
double PaintFirstPageAlone(TPagePreview &preview)
{
  const QPicture &recorded = preview.Page(0);
  QPicture fresh;
  fresh.setData(recorded.data(), recorded.size());
  const QRect box = preview.PageRect(0);
  const QSize inView = box.size().boundedTo(preview.viewport()->size());
  QImage image(inView, QImage::Format_ARGB32_Premultiplied);
  const double factor = box.width() / double(preview.PageWidth());
  const Clock::time_point start = Clock::now();
  {
    QPainter painter(&image);
    painter.fillRect(image.rect(), Qt::white);
    painter.scale(factor, factor);
    painter.drawPicture(0, 0, fresh);
  }
  return Seconds(start, Clock::now());
}

struct Figures {
  double load = 0, first = 0, window = 0, rest = 0, paint = 0;
  int pages = 0;
  void Report(benchmark::State &state) const
  {
    const double n = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["load_ms"] = 1e3 * load / n;
    state.counters["first_page_ms"] = 1e3 * first / n;
    state.counters["ratio"] = load > 0 ? first / load : 0;
    if (window > 0)
      state.counters["window_ms"] = 1e3 * window / n;
    state.counters["rest_recorded_ms"] = 1e3 * rest / n;
    // The least the first page can take against the load: the load plus Qt painting the page.
    state.counters["page_paint_ms"] = 1e3 * paint / n;
    state.counters["floor_ratio"] = load > 0 ? (load + paint) / load : 0;
    state.counters["pages"] = pages;
  }
};

// The other pages recorded in the background, from the first page on.
double RecordTheRest(TPagePreview &preview)
{
  const Clock::time_point start = Clock::now();
  RunUntil([&] { return preview.RecordedPageCount() == preview.PageCount(); });
  return Seconds(start, Clock::now());
}

// The window on screen, File > Open answered with the file.
void ShowForFileOpen(TSondrelMainWindow &window, const QString &file)
{
  window.FileChooser = [file](const TFileRequest &) { return TFileChoice{file, 0}; };
  window.show();
  RunUntil([&] { return window.Shell().ParametersHandled && window.windowHandle()->isExposed(); });
}

// The test closed and opened again by File > Open, until its first page has been painted.
void ReopenByMenu(TSondrelMainWindow &window, PaintWatch &watch)
{
  window.Shell().CloseFile();
  QCoreApplication::processEvents();
  watch.Start();
  window.Action(QStringLiteral("fileOpen"))->trigger();
  RunUntil([&] { return watch.PagePainted(); });
}

void BM_FileOpenToFirstPage(benchmark::State &state)
{
  const QString file = GefOf(int(state.range(0)));
  Program program({});
  TSondrelMainWindow &window = program.Window();
  ShowForFileOpen(window, file);
  Figures figures;
  bool headlessFirst = true;
  for (auto _ : state) {
    // The two sides take turns at going first, so neither always finds the file in the cache.
    if (headlessFirst)
      figures.load += HeadlessLoad(file);
    PaintWatch watch(window);
    ReopenByMenu(window, watch);
    state.SetIterationTime(watch.PageSeconds());
    figures.first += watch.PageSeconds();
    figures.paint += PaintFirstPageAlone(*window.Preview());
    figures.rest += RecordTheRest(*window.Preview());
    figures.pages = window.Preview()->PageCount();
    if (!headlessFirst)
      figures.load += HeadlessLoad(file);
    headlessFirst = !headlessFirst;
  }
  figures.Report(state);
}

void BM_CommandLineToFirstPage(benchmark::State &state)
{
  const QString file = GefOf(int(state.range(0)));
  Figures figures;
  bool headlessFirst = true;
  for (auto _ : state) {
    if (headlessFirst)
      figures.load += HeadlessLoad(file);
    Program program({QStringLiteral("-f"), file});
    TSondrelMainWindow &window = program.Window();
    PaintWatch watch(window);
    watch.Start();
    window.show();
    RunUntil([&] { return watch.PagePainted(); });
    state.SetIterationTime(watch.PageSeconds());
    figures.first += watch.PageSeconds();
    figures.window += watch.WindowSeconds();
    figures.paint += PaintFirstPageAlone(*window.Preview());
    figures.rest += RecordTheRest(*window.Preview());
    figures.pages = window.Preview()->PageCount();
    if (!headlessFirst)
      figures.load += HeadlessLoad(file);
    headlessFirst = !headlessFirst;
  }
  figures.Report(state);
}

// The first click on the first page once it is on screen. A click that comes while the event loop
// is busy waits for that turn to end, so the answer a user can get is bounded by the longest turn
// of the loop in the second after the first page (the other pages are being recorded then, one a
// turn) plus what the press, the release and a context menu take on the canvas, given through the
// window as the platform gives them. Every page's recording is timed alone beside it.
void BM_FirstClickAfterFirstPage(benchmark::State &state)
{
  const QString file = GefOf(int(state.range(0)));
  Program program({});
  TSondrelMainWindow &window = program.Window();
  ShowForFileOpen(window, file);
  TPagePreview &preview = *window.Preview();
  double wait = 0, click = 0, menu = 0, longestPage = 0, longestWait = 0;
  for (auto _ : state) {
    PaintWatch watch(window);
    ReopenByMenu(window, watch);
    double turn = 0;
    for (const Clock::time_point from = Clock::now(); Seconds(from, Clock::now()) < 1.0;) {
      const Clock::time_point start = Clock::now();
      QCoreApplication::processEvents(QEventLoop::AllEvents);
      turn = std::max(turn, Seconds(start, Clock::now()));
    }
    const QPoint at = preview.PageRect(0).center();
    const Clock::time_point pressed = Clock::now();
    QTest::mousePress(preview.Canvas(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(preview.Canvas(), Qt::LeftButton, Qt::NoModifier, at);
    const double handled = Seconds(pressed, Clock::now());
    const Clock::time_point asked = Clock::now();
    QContextMenuEvent context(QContextMenuEvent::Mouse, at, preview.Canvas()->mapToGlobal(at));
    QApplication::sendEvent(preview.Canvas(), &context);
    const double shown = Seconds(asked, Clock::now());
    if (QWidget *popup = QApplication::activePopupWidget())
      popup->close();
    state.SetIterationTime(turn + handled);
    wait += turn;
    click += handled;
    menu += shown;
    longestWait = std::max(longestWait, turn);
    while (preview.RecordedPageCount() < preview.PageCount()) {
      const int before = preview.RecordedPageCount();
      const Clock::time_point start = Clock::now();
      RunUntil([&] { return preview.RecordedPageCount() != before; });
      longestPage = std::max(longestPage, Seconds(start, Clock::now()));
    }
  }
  const double n = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.counters["answer_ms"] = 1e3 * (wait + click) / n;
  state.counters["loop_turn_ms"] = 1e3 * wait / n;
  state.counters["longest_loop_turn_ms"] = 1e3 * longestWait;
  state.counters["press_release_ms"] = 1e3 * click / n;
  state.counters["context_menu_ms"] = 1e3 * menu / n;
  state.counters["longest_page_record_ms"] = 1e3 * longestPage;
  state.counters["pages"] = preview.PageCount();
}

BENCHMARK(BM_FileOpenToFirstPage)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(4);
BENCHMARK(BM_CommandLineToFirstPage)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(4);
BENCHMARK(BM_FirstClickAfterFirstPage)
    ->Arg(10000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(4);

} // namespace
