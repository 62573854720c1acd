// The components against the calls they wrap, timed side by side in one run: a map document packed
// into a 7z and unpacked through the archive container against the same work in bare libarchive
// calls, and GetChildFloat over many children against the DOM's own findChild and toDouble. Each
// case reports the 1-minute load average beside its figures, since other work shares the machine.
#include "HeapPeak.h"
#include "PairedTiming.h"
#include "PelorCompression.h"
#include "XmlUtils.h"

#include <archive.h>
#include <archive_entry.h>
#include <benchmark/benchmark.h>

#include <QFile>

#include <chrono>
#include <ctime>
#include <random>

namespace
{

double loadAverage()
{
  QFile f(QStringLiteral("/proc/loadavg"));
  return f.open(QIODevice::ReadOnly) ? f.readLine().split(' ').value(0).toDouble() : -1;
}

struct DocumentItem {
  QString name;
  QByteArray data;
};

// A 50 MB document: a 5 MB "Contents.xml", two 20 MB drawings and 100 curve items of 50 kB, with
// text and numbers as the program writes them, so that the coder has real work to do.
const std::vector<DocumentItem> &document()
{
  static const std::vector<DocumentItem> items = [] {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> value(-100.0, 400.0);
    auto numbers = [&](qsizetype size, const char *format) {
      QByteArray out;
      out.reserve(size + 64);
      char buf[64];
      while (out.size() < size)
        out.append(buf, std::snprintf(buf, sizeof buf, format, value(rng)));
      out.truncate(size);
      return out;
    };
    auto drawing = [&](qsizetype size) {
      QByteArray out(size, '\0');
      // Entities: coordinates as doubles, handles and flags as small integers.
      for (qsizetype i = 0; i + 16 <= size; i += 16) {
        const double x = value(rng);
        std::memcpy(out.data() + i, &x, 8);
        const quint32 handle = quint32(i / 16);
        std::memcpy(out.data() + i + 8, &handle, 4);
      }
      return out;
    };
    std::vector<DocumentItem> result;
    result.push_back({QStringLiteral("Contents.xml"),
                      numbers(5 << 20, "<Layer Top=\"%.3f\" Soil=\"12\" Colour=\"16711680\"/>\n")});
    result.push_back({QStringLiteral("Data\\Section.drawing"), drawing(20 << 20)});
    result.push_back({QStringLiteral("Data\\Plan.drawing"), drawing(20 << 20)});
    for (int i = 0; i < 100; ++i)
      result.push_back({QStringLiteral("Data\\Curve%1.data").arg(i), numbers(50 << 10, "%.4f;")});
    return result;
  }();
  return items;
}

qint64 unpackedSize()
{
  qint64 total = 0;
  for (const DocumentItem &item : document())
    total += item.data.size();
  return total;
}

constexpr int Level = 1;

la_ssize_t append(archive *, void *client, const void *buffer, size_t length)
{
  static_cast<QByteArray *>(client)->append(static_cast<const char *>(buffer), qsizetype(length));
  return la_ssize_t(length);
}

QByteArray packBare()
{
  QByteArray out;
  archive *a = archive_write_new();
  archive_write_set_format_7zip(a);
  archive_write_set_format_option(a, "7zip", "compression-level", QByteArray::number(Level).constData());
  archive_write_set_bytes_in_last_block(a, 1);
  archive_write_open(a, &out, nullptr, append, nullptr);
  for (const DocumentItem &item : document()) {
    archive_entry *e = archive_entry_new();
    const QByteArray name = item.name.toUtf8();
    archive_entry_set_pathname_utf8(e, name.constData());
    archive_entry_set_filetype(e, AE_IFREG);
    archive_entry_set_perm(e, 0644);
    archive_entry_set_size(e, item.data.size());
    archive_write_header(a, e);
    archive_write_data(a, item.data.constData(), size_t(item.data.size()));
    archive_write_finish_entry(a);
    archive_entry_free(e);
  }
  archive_write_close(a);
  archive_write_free(a);
  return out;
}

std::vector<DocumentItem> unpackBare(const QByteArray &packed)
{
  std::vector<DocumentItem> items;
  archive *a = archive_read_new();
  archive_read_support_format_7zip(a);
  archive_read_open_memory(a, packed.constData(), size_t(packed.size()));
  archive_entry *e = nullptr;
  while (archive_read_next_header(a, &e) == ARCHIVE_OK) {
    DocumentItem item{QString::fromUtf8(archive_entry_pathname_utf8(e)),
                      QByteArray(qsizetype(archive_entry_size(e)), Qt::Uninitialized)};
    qsizetype used = 0;
    while (used < item.data.size()) {
      const la_ssize_t n = archive_read_data(a, item.data.data() + used, size_t(item.data.size() - used));
      if (n <= 0)
        break;
      used += n;
    }
    items.push_back(std::move(item));
  }
  archive_read_free(a);
  return items;
}

QByteArray packOurs()
{
  auto archive = TPelorCompression::CreateArchive(wat7z);
  for (const DocumentItem &item : document())
    archive->AddStream(item.name, item.data);
  archive->Compress(Level);
  return archive->CompressedStream();
}

// The archive work runs on one thread, and the machine is shared: each side is timed by the wall
// clock and by its thread's processor time, in turns (ours first in odd iterations, the yardstick
// first in even ones), so that neither a stall of the machine nor the order favours one side.
double threadSeconds()
{
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + 1E-9 * double(t.tv_nsec);
}

template <typename Ours, typename Yardstick>
void runInTurns(benchmark::State &state, Ours &&ours, Yardstick &&yardstick)
{
  using clock = std::chrono::steady_clock;
  double wall[2] = {0, 0}, cpu[2] = {0, 0};
  auto timed = [&](int side, auto &&work) {
    const auto w0 = clock::now();
    const double c0 = threadSeconds();
    work();
    cpu[side] += threadSeconds() - c0;
    const double seconds = std::chrono::duration<double>(clock::now() - w0).count();
    wall[side] += seconds;
    return seconds;
  };
  int iteration = 0;
  for (auto _ : state) {
    double oursSeconds = 0;
    if (iteration++ % 2 == 0) {
      oursSeconds = timed(0, ours);
      timed(1, yardstick);
    } else {
      timed(1, yardstick);
      oursSeconds = timed(0, ours);
    }
    state.SetIterationTime(oursSeconds);
  }
  const double n = double(std::max(iteration, 1));
  state.counters["ours_ms"] = 1E3 * wall[0] / n;
  state.counters["yardstick_ms"] = 1E3 * wall[1] / n;
  state.counters["ratio"] = wall[1] > 0 ? wall[0] / wall[1] : 0;
  state.counters["ours_cpu_ms"] = 1E3 * cpu[0] / n;
  state.counters["yardstick_cpu_ms"] = 1E3 * cpu[1] / n;
  state.counters["cpu_ratio"] = cpu[1] > 0 ? cpu[0] / cpu[1] : 0;
}

void BM_DocumentPack(benchmark::State &state)
{
  const qint64 unpacked = unpackedSize();
  QByteArray ours, bare;
  runInTurns(
      state, [&] { ours = packOurs(); }, [&] { bare = packBare(); });
  if (ours.isEmpty() || bare.isEmpty())
    state.SkipWithError("an archive was not written");
  if (heappeak::Counting())
    state.counters["peak_per_unpacked"] =
        double(heappeak::PeakOf([&] { benchmark::DoNotOptimize(packOurs()); })) / double(unpacked);
  state.counters["packed_MB"] = double(ours.size()) / (1 << 20);
  state.counters["load1"] = loadAverage();
}

void BM_DocumentUnpack(benchmark::State &state)
{
  const qint64 unpacked = unpackedSize();
  const QByteArray packed = packBare();
  size_t ourItems = 0, bareItems = 0;
  runInTurns(
      state, [&] { ourItems = TPelorCompression::CreateDecompression(packed, wat7z)->Items().size(); },
      [&] { bareItems = unpackBare(packed).size(); });
  if (ourItems != document().size() || bareItems != document().size())
    state.SkipWithError("the archive did not unpack whole");
  if (heappeak::Counting())
    state.counters["peak_per_unpacked"] =
        double(heappeak::PeakOf(
            [&] { benchmark::DoNotOptimize(TPelorCompression::CreateDecompression(packed, wat7z)); })) /
        double(unpacked);
  state.counters["load1"] = loadAverage();
}

// 100,000 "Item" children, each with its value child after two others.
const xml::Document &items()
{
  static const xml::Document doc = [] {
    xml::Document d;
    xml::Element *root = d.createRoot(QStringLiteral("Curve"));
    for (int i = 0; i < 100000; ++i) {
      xml::Element *item = root->addChild(QStringLiteral("Item"));
      item->addChild(QStringLiteral("ID"))->setText(QString::number(i));
      item->addChild(QStringLiteral("Name"))->setText(QStringLiteral("Reading"));
      item->addChild(QStringLiteral("Value"))->setText(QString::number(i * 0.0137, 'g', 15));
    }
    return d;
  }();
  return doc;
}

void BM_GetChildFloat(benchmark::State &state)
{
  const xml::Element *root = items().root();
  double ours = 0, bare = 0;
  benchpair::run(
      state,
      [&] {
        ours = 0;
        for (const xml::Element *item : root->allChildren())
          ours += GetChildFloat(item, u"Value", 0.0);
      },
      [&] {
        bare = 0;
        for (const xml::Element *item : root->allChildren())
          if (const xml::Element *v = item->findChild(u"Value"))
            bare += v->text().toDouble();
      });
  if (std::abs(ours - bare) > 1E-6 * std::abs(bare))
    state.SkipWithError("the two sums differ");
  benchmark::DoNotOptimize(ours);
  state.counters["load1"] = loadAverage();
}

} // namespace

BENCHMARK(BM_DocumentPack)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(6);
BENCHMARK(BM_DocumentUnpack)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_GetChildFloat)->UseManualTime()->Unit(benchmark::kMillisecond);
