// Parsing a large file of channel data with the suite's XML layer against pugixml as the yardstick:
// both build a whole DOM from the same UTF-8 bytes in memory.
#include "XmlDom.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <chrono>
#include <cstdio>
#include <malloc.h>
#include <random>

namespace
{

// Both parsers allocate and free tens of megabytes in every iteration. Left to itself, glibc hands
// the freed top of the heap back to the system, and whichever parser runs on a freshly trimmed heap
// pays a page fault for every 4 KiB: that measures the kernel and the order of the runs, not the
// parsers. Both run on a heap that is kept.
const bool g_heapKept = [] {
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  return true;
}();

// Channels of 100,000 readings each as element text, and small elements with attributes such as
// headers and layer tables hold.
QByteArray makeFile(int fields, int channels)
{
  {
    std::mt19937 rng(42);
    std::uniform_real_distribution<double> value(-50.0, 150.0);
    QByteArray out;
    out.reserve(56 << 20);
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Test Version=\"2.0\">\n  <Header>\n";
    char buf[160];
    for (int i = 0; i < fields; ++i) {
      const int n = std::snprintf(
          buf, sizeof buf, "    <Field ID=\"%d\" Group=\"%d\" Name=\"Field &amp; %d\" Value=\"%.3f\"/>\n", i,
          i % 17, i, value(rng));
      out.append(buf, n);
    }
    out += "  </Header>\n  <Channels>\n";
    for (int c = 0; c < channels; ++c) {
      out += "    <Channel ParameterID=\"" + QByteArray::number(c) + "\" Unit=\"MPa\">[";
      for (int i = 0; i < 100000; ++i) {
        const int n = std::snprintf(buf, sizeof buf, i ? ";%.4f" : "%.4f", value(rng));
        out.append(buf, n);
      }
      out += "]</Channel>\n";
    }
    out += "  </Channels>\n</Test>\n";
    return out;
  }
}

// 0: a test file of about 50 MB, 40 channels and 50,000 small elements;
// 1: small elements only (200,000 of them, about 10 MB), the worst case for a DOM of QStrings;
// 2: the 40 channels alone.
const QByteArray &channelFile(int part = 0)
{
  static const QByteArray data[3] = {makeFile(50000, 40), makeFile(200000, 0), makeFile(0, 40)};
  return data[part];
}

void BM_SuiteDom(benchmark::State &state)
{
  const QByteArray &data = channelFile(int(state.range(0)));
  for (auto _ : state) {
    xml::Document doc;
    if (!doc.loadFromData(data))
      state.SkipWithError(doc.error().toString().toUtf8().constData());
    benchmark::DoNotOptimize(doc.root()->childCount());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * data.size());
}

void BM_Pugixml(benchmark::State &state)
{
  const QByteArray &data = channelFile(int(state.range(0)));
  for (auto _ : state) {
    pugi::xml_document doc;
    const pugi::xml_parse_result r = doc.load_buffer(data.constData(), size_t(data.size()));
    if (!r)
      state.SkipWithError(r.description());
    benchmark::DoNotOptimize(doc.first_child());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * data.size());
}

void BM_SuiteSave(benchmark::State &state)
{
  xml::Document doc;
  doc.loadFromData(channelFile());
  for (auto _ : state)
    benchmark::DoNotOptimize(doc.saveToData().size());
  state.SetBytesProcessed(int64_t(state.iterations()) * channelFile().size());
}

// Both parses of one file in each iteration; the counter "ratio" is our time over pugixml's.
void BM_SuiteOverPugixml(benchmark::State &state)
{
  const QByteArray &data = channelFile(int(state.range(0)));
  double ours = 0, pugi = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    {
      xml::Document doc;
      if (!doc.loadFromData(data))
        state.SkipWithError("parse failed");
      benchmark::DoNotOptimize(doc.root()->childCount());
    }
    const auto t1 = std::chrono::steady_clock::now();
    {
      pugi::xml_document doc;
      if (!doc.load_buffer(data.constData(), size_t(data.size())))
        state.SkipWithError("pugixml parse failed");
      benchmark::DoNotOptimize(doc.first_child());
    }
    const auto t2 = std::chrono::steady_clock::now();
    ours += std::chrono::duration<double>(t1 - t0).count();
    pugi += std::chrono::duration<double>(t2 - t1).count();
  }
  state.counters["ratio"] = ours / pugi;
}

} // namespace

BENCHMARK(BM_SuiteOverPugixml)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
// Argument: which file of channelFile().
BENCHMARK(BM_SuiteDom)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Pugixml)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SuiteSave)->Unit(benchmark::kMillisecond)->UseRealTime();
