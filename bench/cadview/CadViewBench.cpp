// The drawing's view over 100,000 lines in a 1920 x 1080 offscreen window, beside a bare QPainter
// loop drawing the same lines into such an image: redraw at the extents and of 1 % of the area,
// 1,000 picks beside a linear scan of bounding boxes, opening a .vec file of 10^4 to 10^6 lines and
// 10 % texts to the first paint beside a bare program drawing the same from a flat binary file, and
// the memory model and scene hold per entity.
#include "../PairedTiming.h"
#include "CadApi.h"
#include "CadEngine.h"
#include "CadScene.h"
#include "CadView.h"
#include "CadWindow.h"
#include "HeapPeak.h"
#include "OffscreenApplication.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>

#include <unistd.h>

namespace
{

constexpr int Entities = 100'000;
constexpr int MillionEntities = 1'000'000;
constexpr int Width = 1920, Height = 1080;

struct Segment {
  double x1, y1, x2, y2;
};

// Short lines spread over a 10 km square, as a plan's symbols and section lines are.
std::vector<Segment> segments(int count = Entities)
{
  QRandomGenerator random(70);
  std::vector<Segment> out;
  out.reserve(size_t(count));
  for (int i = 0; i < count; ++i) {
    const double x = random.bounded(10000.0), y = random.bounded(10000.0);
    out.push_back({x, y, x + random.bounded(40.0) - 20, y + random.bounded(40.0) - 20});
  }
  return out;
}

void build(int d, const std::vector<Segment> &lines)
{
  for (const Segment &s : lines)
    CadAddLine(d, s.x1, s.y1, 0, s.x2, s.y2, 0);
}

struct Fixture {
  std::vector<Segment> lines = segments();
  int drawing = 0;
  cad::DrawingScene *scene = nullptr;
  QRectF extents;
  QByteArray vec;
  Fixture()
  {
    StartOffscreenApplication<QApplication>("bench_cadview");
    drawing = CadCreate();
    build(drawing, lines);
    scene = cad::DrawingScene::of(std::uint32_t(drawing));
    // The index is made up front, so the redraws and picks below time only themselves.
    scene->itemCount();
    scene->extents(extents);
    CadFileSaveMem(drawing, 0, &vec);
  }
};

Fixture &fixture()
{
  static Fixture f;
  return f;
}

// The bare loop: the same lines, the same y-up fit, one cosmetic pen.
void bareDraw(QImage &image, const std::vector<Segment> &lines, const QRectF &source)
{
  QPainter p(&image);
  const double k = std::min(Width / source.width(), Height / source.height());
  p.translate((Width - source.width() * k) / 2, Height - (Height - source.height() * k) / 2);
  p.scale(k, -k);
  p.translate(-source.left(), -source.top());
  p.setPen(QPen(Qt::black, 0));
  for (const Segment &s : lines)
    p.drawLine(QPointF(s.x1, s.y1), QPointF(s.x2, s.y2));
}

void viewDraw(QImage &image, cad::DrawingScene &scene, const QRectF &source)
{
  QPainter p(&image);
  scene.renderDrawing(p, QRectF(0, 0, Width, Height), source);
}

void BM_RedrawExtents(benchmark::State &state)
{
  Fixture &f = fixture();
  QImage image(Width, Height, QImage::Format_ARGB32_Premultiplied);
  // Each side clears the image and draws, both timed alike.
  benchpair::run(
      state,
      [&] {
        image.fill(Qt::white);
        viewDraw(image, *f.scene, f.extents);
      },
      [&] {
        image.fill(Qt::white);
        bareDraw(image, f.lines, f.extents);
      });
}
BENCHMARK(BM_RedrawExtents)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);

// 1 % of the area (a tenth of each side), beside the redraw at the extents.
void BM_RedrawOnePercent(benchmark::State &state)
{
  Fixture &f = fixture();
  const QRectF part(f.extents.center() - QPointF(f.extents.width() / 20, f.extents.height() / 20),
                    f.extents.size() / 10);
  QImage image(Width, Height, QImage::Format_ARGB32_Premultiplied);
  benchpair::run(
      state, [&] { image.fill(Qt::white); }, [&] { viewDraw(image, *f.scene, part); },
      [&] {
        image.fill(Qt::white);
        viewDraw(image, *f.scene, f.extents);
      });
}
BENCHMARK(BM_RedrawOnePercent)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);

// 1,000 picks with a 3-pixel box at the extents' scale, beside scanning every line's bounding box.
void BM_HitTests(benchmark::State &state)
{
  Fixture &f = fixture();
  const double half = 3 * f.extents.width() / Width;
  std::vector<QRectF> boxes;
  QRandomGenerator random(7);
  for (int i = 0; i < 1000; ++i) {
    const Segment &s = f.lines[size_t(random.bounded(Entities))];
    const QPointF c((s.x1 + s.x2) / 2, (s.y1 + s.y2) / 2);
    boxes.emplace_back(c.x() - half, c.y() - half, 2 * half, 2 * half);
  }
  const cad::Drawing &d = *f.scene->drawing();
  int found = 0, scanned = 0;
  benchpair::run(
      state,
      [&] {
        for (const QRectF &box : boxes)
          found += f.scene->entityAt(box) ? 1 : 0;
      },
      [&] {
        for (const QRectF &box : boxes)
          for (const auto &[id, e] : d.entities)
            if (cad::entityHits(d, *e, box)) {
              ++scanned;
              break;
            }
      });
  benchmark::DoNotOptimize(found);
  benchmark::DoNotOptimize(scanned);
}
BENCHMARK(BM_HitTests)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// A drawing of that many lines and a tenth as many texts, as a .vec file on disk and as the flat
// binary file a bare program reads: per line four doubles, per text three doubles (point and
// height), its length and its UTF-8 bytes.
struct TextItem {
  double x, y, height;
  QByteArray text;
};

struct DrawingFiles {
  QTemporaryDir dir;
  QString vec, flat;
  explicit DrawingFiles(int lines)
  {
    const std::vector<Segment> segs = segments(lines);
    std::vector<TextItem> texts;
    QRandomGenerator random(71);
    for (int i = 0; i < lines / 10; ++i)
      texts.push_back({random.bounded(10000.0), random.bounded(10000.0), 2.0 + random.bounded(3.0),
                       QByteArray("B-") + QByteArray::number(i)});
    const int d = CadCreate();
    build(d, segs);
    for (const TextItem &t : texts)
      CadAddText2(d, QString::fromUtf8(t.text), t.x, t.y, 0, 0, t.height, 1, 0, 0);
    QByteArray bytes;
    CadFileSaveMem(d, 0, &bytes);
    CadDelete(d);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    vec = dir.filePath(QStringLiteral("drawing.vec"));
    QFile v(vec);
    v.open(QIODevice::WriteOnly);
    v.write(bytes);
    flat = dir.filePath(QStringLiteral("drawing.bin"));
    QFile f(flat);
    f.open(QIODevice::WriteOnly);
    const qint64 counts[2] = {qint64(segs.size()), qint64(texts.size())};
    f.write(reinterpret_cast<const char *>(counts), sizeof counts);
    f.write(reinterpret_cast<const char *>(segs.data()), qint64(segs.size() * sizeof(Segment)));
    for (const TextItem &t : texts) {
      const double xyh[3] = {t.x, t.y, t.height};
      const qint32 n = qint32(t.text.size());
      f.write(reinterpret_cast<const char *>(xyh), sizeof xyh);
      f.write(reinterpret_cast<const char *>(&n), sizeof n);
      f.write(t.text);
    }
  }
};

// The bare program: the flat file read, its extents found, lines and texts drawn at the fit.
void bareOpenAndDraw(const QString &path, QImage &image)
{
  QFile file(path);
  file.open(QIODevice::ReadOnly);
  const QByteArray bytes = file.readAll();
  const char *p = bytes.constData();
  qint64 counts[2];
  std::memcpy(counts, p, sizeof counts);
  p += sizeof counts;
  std::vector<Segment> lines(static_cast<size_t>(counts[0]));
  std::memcpy(lines.data(), p, lines.size() * sizeof(Segment));
  p += lines.size() * sizeof(Segment);
  std::vector<TextItem> texts(static_cast<size_t>(counts[1]));
  for (TextItem &t : texts) {
    double xyh[3];
    qint32 n = 0;
    std::memcpy(xyh, p, sizeof xyh);
    std::memcpy(&n, p + sizeof xyh, sizeof n);
    p += sizeof xyh + sizeof n;
    t = {xyh[0], xyh[1], xyh[2], QByteArray(p, n)};
    p += n;
  }
  double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
  for (const Segment &s : lines) {
    x0 = std::min({x0, s.x1, s.x2});
    x1 = std::max({x1, s.x1, s.x2});
    y0 = std::min({y0, s.y1, s.y2});
    y1 = std::max({y1, s.y1, s.y2});
  }
  const QRectF source(x0, y0, x1 - x0, y1 - y0);
  image.fill(Qt::white);
  bareDraw(image, lines, source);
  QPainter painter(&image);
  const double k = std::min(Width / source.width(), Height / source.height());
  const double dx = (Width - source.width() * k) / 2, dy = Height - (Height - source.height() * k) / 2;
  QFont font;
  painter.setPen(Qt::black);
  for (const TextItem &t : texts) {
    font.setPixelSize(std::max(1, int(t.height * k)));
    painter.setFont(font);
    painter.drawText(QPointF(dx + (t.x - source.left()) * k, dy - (t.y - source.top()) * k),
                     QString::fromUtf8(t.text));
  }
}

// The .vec file opened into a drawing shown in a window, to its first paint at the extents, beside
// the bare program reading the same lines and texts from its flat file and drawing them into an
// image of the window's size.
void BM_OpenToFirstPaint(benchmark::State &state)
{
  StartOffscreenApplication<QApplication>("bench_cadview");
  const DrawingFiles files(int(state.range(0)));
  QWidget host;
  host.resize(Width, Height);
  const int shown = CadCreate();
  const int window = CadWndCreate(shown, &host, 7, 0, 0, Width, Height);
  QImage image(Width, Height, QImage::Format_ARGB32_Premultiplied);
  QImage bareImage(Width, Height, QImage::Format_ARGB32_Premultiplied);
  using clock = std::chrono::steady_clock;
  double openSeconds = 0, zoomSeconds = 0, paintSeconds = 0;
  benchpair::run(
      state,
      [&] {
        CadFileNew(shown, window);
        cad::viewOf(window)->drawingScene()->sync();
      },
      [&] {
        const auto t0 = clock::now();
        CadFileOpen(shown, window, files.vec);
        const auto t1 = clock::now();
        CadExecute(shown, window, CadCmdZoomExtents);
        const auto t2 = clock::now();
        // The window's own paint, as the screen gets it.
        cad::viewOf(window)->viewport()->render(&image);
        const auto t3 = clock::now();
        openSeconds += std::chrono::duration<double>(t1 - t0).count();
        zoomSeconds += std::chrono::duration<double>(t2 - t1).count();
        paintSeconds += std::chrono::duration<double>(t3 - t2).count();
      },
      [&] { bareOpenAndDraw(files.flat, bareImage); });
  // Where the view's part goes: the open into the shown drawing, the zoom to the extents, the paint.
  const double n = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.counters["open_ms"] = 1e3 * openSeconds / n;
  state.counters["zoom_ms"] = 1e3 * zoomSeconds / n;
  state.counters["paint_ms"] = 1e3 * paintSeconds / n;
  CadWndDelete(window);
  CadDelete(shown);
}
BENCHMARK(BM_OpenToFirstPaint)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(6);

long long residentBytes()
{
  QFile statm(QStringLiteral("/proc/self/statm"));
  if (!statm.open(QIODevice::ReadOnly))
    return 0;
  const QList<QByteArray> fields = statm.readAll().split(' ');
  return fields.size() > 1 ? fields[1].toLongLong() * sysconf(_SC_PAGESIZE) : 0;
}

// What model and scene hold per entity: the heap counted exactly, and the resident growth; and
// what a single line holds, the floor the entity's members and tables set.
void BM_MemoryPerEntity(benchmark::State &state)
{
  Fixture &f = fixture();
  for (auto _ : state) {
    if (!heappeak::Counting()) {
      state.SkipWithError("the heap is not counted in this build");
      return;
    }
    int d = 0;
    const long long rssBefore = residentBytes();
    const long long modelPeak = heappeak::PeakOf([&] {
      d = CadCreate();
      build(d, f.lines);
    });
    // The most the heap holds for one more line once the lists it joins have room (no list grows
    // for it): the entity's object as its members make it, its points (with the one-point block
    // the call makes on the way) and its place in the tables. Taken before the scene exists, which
    // would note each new line for its index.
    cad::Drawing *drawing = cad::drawingByHandle(std::uint32_t(d));
    drawing->model()->entities.reserve(drawing->model()->entities.size() + 64);
    std::vector<long long> one;
    for (int i = 0; i < 63; ++i)
      one.push_back(heappeak::PeakOf([&] { CadAddLine(d, 0, 0, 0, 1, 1, 0); }));
    std::nth_element(one.begin(), one.begin() + 31, one.end());
    state.counters["one_line_B"] = double(one[31]);
    state.counters["entity_object_B"] = double(sizeof(cad::Entity));
    const long long scenePeak =
        heappeak::PeakOf([&] { cad::DrawingScene::of(std::uint32_t(d))->itemCount(); });
    const long long rssAfter = residentBytes();
    state.counters["model_heap_B_per_entity"] = double(modelPeak) / Entities;
    state.counters["scene_heap_B_per_entity"] = double(scenePeak) / Entities;
    state.counters["total_heap_B_per_entity"] = double(modelPeak + scenePeak) / Entities;
    state.counters["resident_B_per_entity"] = double(rssAfter - rssBefore) / Entities;
    CadDelete(d);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}
BENCHMARK(BM_MemoryPerEntity)->Iterations(1)->Unit(benchmark::kMillisecond);

// A tenth of a drawing's lines selected, every tenth one, erased, and the erase undone: the
// command and its undo, against taking the same lines out one at a time.
void BM_EraseTenth(benchmark::State &state)
{
  const int count = int(state.range(0));
  using clock = std::chrono::steady_clock;
  const auto ms = [](clock::time_point a, clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
  };
  for (auto _ : state) {
    const int d = CadCreate();
    build(d, segments(count));
    cad::Drawing *drawing = cad::drawingByHandle(std::uint32_t(d));
    std::vector<cad::Entity *> chosen;
    const auto &all = drawing->model()->entities;
    for (size_t i = 0; i < all.size(); i += 10)
      chosen.push_back(all[i]);
    for (cad::Entity *e : chosen)
      e->selected = true;
    const auto t0 = clock::now();
    CadExecute(d, 0, CadCmdErase);
    const auto t1 = clock::now();
    CadExecute(d, 0, CadCmdUndo);
    const auto t2 = clock::now();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    state.counters["erase_ms"] = ms(t0, t1);
    state.counters["undo_ms"] = ms(t1, t2);
    // The yardstick: the same entities taken out one after the other (a million would take minutes).
    if (count > Entities) {
      CadDelete(d);
      continue;
    }
    std::vector<std::unique_ptr<cad::Entity>> held;
    const auto y0 = clock::now();
    for (cad::Entity *e : chosen)
      held.push_back(drawing->detach(e));
    state.counters["one_at_a_time_ms"] = ms(y0, clock::now());
    CadDelete(d);
  }
}
BENCHMARK(BM_EraseTenth)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// A drawing of a million lines in the window: the open of its .vec to the first paint at the
// extents, then pans of a window a hundredth of the drawing's area (the first of them makes the
// index), the heap the open and the scene took, and the resident growth.
void BM_MillionEntities(benchmark::State &state)
{
  StartOffscreenApplication<QApplication>("bench_cadview");
  QByteArray vec;
  {
    const int source = CadCreate();
    build(source, segments(MillionEntities));
    CadFileSaveMem(source, 0, &vec);
    CadDelete(source);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  QWidget host;
  host.resize(Width, Height);
  const int shown = CadCreate();
  const int window = CadWndCreate(shown, &host, 7, 0, 0, Width, Height);
  cad::CadView *view = cad::viewOf(window);
  QImage image(Width, Height, QImage::Format_ARGB32_Premultiplied);
  using clock = std::chrono::steady_clock;
  const auto ms = [](clock::time_point a, clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
  };
  for (auto _ : state) {
    const long long rssBefore = residentBytes();
    clock::time_point t0, t1;
    const long long openPeak = heappeak::PeakOf([&] {
      t0 = clock::now();
      CadFileOpenMem(shown, window, vec);
      CadExecute(shown, window, CadCmdZoomExtents);
      view->viewport()->render(&image);
      t1 = clock::now();
    });
    const QRectF all = view->visibleRect();
    const QRectF part(all.center() - QPointF(all.width() / 20, all.height() / 20), all.size() / 10);
    std::vector<double> pans;
    const long long indexPeak = heappeak::PeakOf([&] {
      for (int i = 0; i < 5; ++i) {
        const auto p0 = clock::now();
        view->showRect(part.translated(part.width() * 0.1 * i, part.height() * 0.05 * i), false);
        view->viewport()->render(&image);
        pans.push_back(ms(p0, clock::now()));
      }
    });
    const long long rssAfter = residentBytes();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    state.counters["open_to_first_paint_ms"] = ms(t0, t1);
    // The yardstick: the model's open alone, into a drawing of no window.
    const int bare = CadCreate();
    const auto b0 = clock::now();
    CadFileOpenMem(bare, 0, vec);
    state.counters["model_open_ms"] = ms(b0, clock::now());
    CadDelete(bare);
    state.counters["first_pan_ms"] = pans.front();
    state.counters["later_pan_ms"] = *std::max_element(pans.begin() + 1, pans.end());
    state.counters["heap_B_per_entity"] = double(openPeak + indexPeak) / MillionEntities;
    state.counters["resident_B_per_entity"] = double(rssAfter - rssBefore) / MillionEntities;
  }
  CadWndDelete(window);
  CadDelete(shown);
}
BENCHMARK(BM_MillionEntities)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
