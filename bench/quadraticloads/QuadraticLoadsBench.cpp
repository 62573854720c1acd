// Loads that once grew with the square of their size: the hole-log layouts file (many layouts, or
// one layout of many columns) and a database hole file of many soils and layers with distinct
// layer symbols. Each runs at 1e3, 1e4 and 1e5 elements and reports the time per element, which
// must stay nearly flat. The layouts file is timed beside the lenient DOM's own parse of the same
// file, in the same run.
#include "ClassificationLayers.h"
#include "DictionaryValues.h"
#include "HoleLogLayout.h"
#include "ListaKlasyfikacji.h"
#include "SoilBar.h"
#include "SoilBarFiles.h"
#include "XmlDom.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "PairedTiming.h"

namespace
{

QTemporaryDir &folder()
{
  static QTemporaryDir dir;
  return dir;
}

QString writeFile(const QString &name, const QByteArray &bytes)
{
  const QString path = folder().filePath(name);
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
    return {};
  return path;
}

// n layouts as the program saves one without columns, each under an ID of its own.
QByteArray layoutsFile(int n)
{
  xml::Document document;
  xml::Element *root = document.createRoot(QStringLiteral("Brevand_Layouts"));
  root->setAttribute(QStringLiteral("Version"), QStringLiteral("200"));
  THoleLogLayout layout(0);
  for (int i = 0; i < n; ++i) {
    layout.ID = i + 1;
    xml::Element *element = root->addChild(QStringLiteral("Layout"));
    layout.SaveToXML(element);
    // The display settings are written with every layout but not read back: a million-layout
    // file of them would hold little else.
    element->removeChild(element->findChild(u"LayoutDisplayConfig"));
  }
  return document.saveToData();
}

// One layout of n columns, each as little as a column can be.
QByteArray columnsFile(int n)
{
  QByteArray text = "<?xml version=\"1.0\"?>\n<Brevand_Layouts Version=\"200\"><Layout ID=\"1\">"
                    "<GraphicColumnsList>";
  for (int i = 0; i < n; ++i)
    text += "<Column ID=\"" + QByteArray::number(i + 1) + "\"/>";
  return text + "</GraphicColumnsList></Layout></Brevand_Layouts>\n";
}

void reportPerElement(benchmark::State &state, int n, double milliseconds)
{
  state.counters["elements"] = n;
  state.counters["ns_per_element"] = milliseconds * 1e6 / n;
}

void BM_LayoutsFile(benchmark::State &state)
{
  const int n = int(state.range(0));
  const QString file = writeFile(QStringLiteral("layouts%1.cfg").arg(n), layoutsFile(n));
  benchpair::run(
      state,
      [&] {
        THoleLogList list;
        list.LoadFromFile(file);
        if (list.Count() != n) {
          xml::Document document;
          document.loadFromFile(file);
          static std::string why;
          why = "layouts lost: " + document.error().message.toStdString();
          state.SkipWithError(why.c_str());
        }
      },
      [&] {
        xml::Document document;
        benchmark::DoNotOptimize(document.loadFromFile(file));
      });
  reportPerElement(state, n, state.counters["ours_ms"]);
}
BENCHMARK(BM_LayoutsFile)->Arg(1000)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_LayoutOfManyColumns(benchmark::State &state)
{
  const int n = int(state.range(0));
  const QString file = writeFile(QStringLiteral("columns%1.cfg").arg(n), columnsFile(n));
  benchpair::run(
      state,
      [&] {
        THoleLogList list;
        list.LoadFromFile(file);
        if (list.Count() != 1 || list.Get(0)->Windows().Count() != n)
          state.SkipWithError("columns lost");
      },
      [&] {
        xml::Document document;
        benchmark::DoNotOptimize(document.loadFromFile(file));
      });
  reportPerElement(state, n, state.counters["ours_ms"]);
}
BENCHMARK(BM_LayoutOfManyColumns)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// n soils and n layers, each layer with symbols of its own in both symbol lists.
QByteArray holeFile(int n)
{
  QByteArray text = "<?xml version=\"1.0\"?>\n<BrevandHole ID=\"1\"><SoilStandards><Standard>EN</Standard>"
                    "</SoilStandards><Soils>";
  for (int i = 0; i < n; ++i) {
    const QByteArray id = QByteArray::number(i);
    text += "<SoilType ID=\"" + id + "\" DisplayStyleID=\"" + id +
            "\" Color=\"255\" HatchID=\"1\" Name=\"soil " + id + "\"/>";
  }
  text += "</Soils><Layers>";
  for (int i = 0; i < n; ++i) {
    const QByteArray id = QByteArray::number(i);
    text += "<Layer Top=\"" + QByteArray::number(i * 0.1) + "\" Bottom=\"" +
            QByteArray::number((i + 1) * 0.1) + "\" SoilID=\"" + id + "\" ID=\"" + id +
            "\" GeoTechLayer=\"T" + id + "\" GeoEngLayer=\"E" + id + "\" SoilType=\"1\"/>";
  }
  return text + "</Layers></BrevandHole>\n";
}

void BM_HoleFileImport(benchmark::State &state)
{
  const int n = int(state.range(0));
  const QString file = writeFile(QStringLiteral("hole%1.bvd").arg(n), holeFile(n));
  TListaKlasyfikacji methods;
  methods.InitMethods();
  ListaKlasyfikacji = &methods;
  TLayerSymbols geoTech, geoEng;
  GlobalGeoTechLayerSymbols = &geoTech;
  GlobalGeoEngLayerSymbols = &geoEng;
  double seconds = 0, parseSeconds = 0;
  for (auto _ : state) {
    geoTech.Clear();
    geoEng.Clear();
    auto bar = std::make_unique<TSoilBar>();
    bar->MethodID = 99;
    QStringList symbols;
    const auto t0 = std::chrono::steady_clock::now();
    const bool imported = ImportSoilBarFromBrevand(*bar, file);
    bar->ListOfLayerSymbols(ltGeoTech, symbols, Qt::CaseInsensitive);
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.SetIterationTime(took);
    seconds += took;
    if (!imported || bar->Count() != n || geoTech.Count() != n || symbols.size() != n)
      state.SkipWithError("hole not imported whole");
    // The DOM's parse of the same file, as a measure of what the machine's memory does to any
    // reader of n elements.
    const auto t1 = std::chrono::steady_clock::now();
    {
      xml::Document document;
      benchmark::DoNotOptimize(document.loadFromFile(file));
    }
    parseSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t1).count();
  }
  const double iterations = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
  reportPerElement(state, n, 1e3 * seconds / iterations);
  state.counters["parse_ns_per_element"] = parseSeconds * 1e9 / iterations / n;
  GlobalGeoTechLayerSymbols = nullptr;
  GlobalGeoEngLayerSymbols = nullptr;
  ListaKlasyfikacji = nullptr;
}
BENCHMARK(BM_HoleFileImport)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// What the import's indexes cost alone: the same keys through Qt's hashes as the import uses them
// (the two symbol lists, the two symbol-layer lists, the listed symbols, the soils by number), with
// nothing else. Its growth from 1e4 to 1e5 is what the memory of this machine does to random
// look-ups in tables of that size.
void BM_HoleFileIndexesAlone(benchmark::State &state)
{
  const int n = int(state.range(0));
  std::vector<QString> geoTech, geoEng;
  for (int i = 0; i < n; ++i) {
    geoTech.push_back(QStringLiteral("T%1").arg(i));
    geoEng.push_back(QStringLiteral("E%1").arg(i));
  }
  double seconds = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    {
      QHash<QString, void *> techSymbols, engSymbols, techLayers, engLayers;
      QSet<QString> listed;
      QHash<int, void *> soils;
      for (int i = 0; i < n; ++i)
        soils.insert(i, &soils);
      for (int i = 0; i < n; ++i) {
        benchmark::DoNotOptimize(soils.value(i));
        techSymbols[geoTech[std::size_t(i)].toCaseFolded()] = &techSymbols;
        engSymbols[geoEng[std::size_t(i)].toCaseFolded()] = &engSymbols;
      }
      for (int i = 0; i < n; ++i) {
        techLayers[geoTech[std::size_t(i)].toCaseFolded()] = &techLayers;
        engLayers[geoEng[std::size_t(i)].toCaseFolded()] = &engLayers;
      }
      for (int i = 0; i < n; ++i)
        listed.insert(geoTech[std::size_t(i)].toCaseFolded());
      benchmark::DoNotOptimize(listed.size());
    }
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.SetIterationTime(took);
    seconds += took;
  }
  reportPerElement(state, n,
                   1e3 * seconds / double(std::max<benchmark::IterationCount>(state.iterations(), 1)));
}
BENCHMARK(BM_HoleFileIndexesAlone)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
