// Saving and loading a long test in the own file forms. The .xcpd load is measured against a bare
// pugixml parse of the same file, so the cost of our DOM plus filling the test can be compared
// with a parse that converts nothing.
#include "CPT_CFG.h"
#include "DaneSondowania.h"
#include "DaneSondowaniaInOut.h"
#include "XmlDom.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <cmath>
#include <memory>
#include <random>

namespace
{

constexpr int Rows = 100000;
constexpr int Channels = 12; // depth and eleven measured channels

struct Fixture {
  TCPT_CFG cfg;
  TTestRecordContext context;
  QTemporaryDir dir;
  std::unique_ptr<TDaneSondowania> test;

  Fixture()
  {
    context.ChannelsSettings = &cfg.ChannelsSettings;
    SetGlobalTestRecordContext(&context);
    TDaneSondowaniaInOut::SetSettings(&cfg);
    test = std::make_unique<TDaneSondowania>();
    test->Glebokosc()->SetCount(Rows);
    for (int i = 0; i < Rows; ++i)
      test->Glebokosc()->SetValue(i, 0.01 * (i + 1));
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> value(-2.0, 40.0);
    const int numbers[Channels - 1] = {1, 2, 3, 4, 5, 6, 7, 8, 12, 15, 17};
    for (int n : numbers) {
      TKanal *c = test->NewChannel(n);
      for (int i = 0; i < Rows; ++i)
        c->SetValue(i, i % 97 == 5 ? std::nan("") : std::round(value(rng) * 1e4) / 1e4);
    }
    test->Header->GetField(100)->SetValue("Bench");
  }
  QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }
};

Fixture &fixture()
{
  static Fixture f;
  return f;
}

double fileSize(const QString &path)
{
  return double(QFileInfo(path).size());
}

void saveAs(benchmark::State &state, const char *name)
{
  Fixture &f = fixture();
  const QString file = f.path(name);
  for (auto _ : state)
    if (!TDaneSondowaniaInOut::SaveToFile(file, f.test.get()))
      state.SkipWithError("save failed");
  state.SetBytesProcessed(int64_t(state.iterations() * fileSize(file)));
}

void loadFrom(benchmark::State &state, const char *name, TCPDFileFormat kind)
{
  Fixture &f = fixture();
  const QString file = f.path(name);
  if (!QFileInfo::exists(file))
    TDaneSondowaniaInOut::SaveToFile(file, f.test.get());
  for (auto _ : state) {
    TDaneSondowania t;
    if (!TDaneSondowaniaInOut::LoadFromFile(file, &t, kind) || t.Count() != Rows)
      state.SkipWithError("load failed");
    benchmark::DoNotOptimize(t.Count());
  }
  // Throughput in terms of the XML document either way.
  state.SetBytesProcessed(int64_t(state.iterations() * fileSize(f.path("bench.xcpd"))));
}

void BM_SaveXcpd(benchmark::State &state)
{
  saveAs(state, "bench.xcpd");
}
void BM_LoadXcpd(benchmark::State &state)
{
  loadFrom(state, "bench.xcpd", cpdXML);
}
void BM_SaveXcpdx(benchmark::State &state)
{
  TDaneSondowaniaInOut::SaveToFile(fixture().path("bench.xcpd"), fixture().test.get());
  saveAs(state, "bench.xcpdx");
  // Report the document's throughput, not the archive's.
  state.SetBytesProcessed(int64_t(state.iterations() * fileSize(fixture().path("bench.xcpd"))));
}
void BM_LoadXcpdx(benchmark::State &state)
{
  loadFrom(state, "bench.xcpdx", cpdXMLZIP);
}

void BM_PugixmlParseXcpd(benchmark::State &state)
{
  Fixture &f = fixture();
  const QString file = f.path("bench.xcpd");
  if (!QFileInfo::exists(file))
    TDaneSondowaniaInOut::SaveToFile(file, f.test.get());
  const std::string native = QFile::encodeName(file).toStdString();
  for (auto _ : state) {
    pugi::xml_document doc;
    if (!doc.load_file(native.c_str()))
      state.SkipWithError("pugixml parse failed");
    benchmark::DoNotOptimize(doc.first_child());
  }
  state.SetBytesProcessed(int64_t(state.iterations() * fileSize(file)));
}

// Our DOM alone on the same file, to tell parsing from filling the test.
void BM_DomParseXcpd(benchmark::State &state)
{
  Fixture &f = fixture();
  const QString file = f.path("bench.xcpd");
  if (!QFileInfo::exists(file))
    TDaneSondowaniaInOut::SaveToFile(file, f.test.get());
  for (auto _ : state) {
    xml::Document doc;
    if (!doc.loadFromFile(file))
      state.SkipWithError("parse failed");
    benchmark::DoNotOptimize(doc.root());
  }
  state.SetBytesProcessed(int64_t(state.iterations() * fileSize(file)));
}

} // namespace

BENCHMARK(BM_DomParseXcpd)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveXcpd)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PugixmlParseXcpd)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadXcpd)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveXcpdx)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadXcpdx)->Unit(benchmark::kMillisecond);
