// The cross-section model against bare work of the same size, timed side by side in one run:
// 200 holes of 4 curves of 10,000 values saved into a document container and read back, against the
// container packing and unpacking the same items alone; and the positions of 1,000 holes on a
// 1,000-vertex section line, against a bare loop that computes the same perpendicular feet. Each
// case reports the 1-minute load average beside its figures, since other work shares the machine.
#include "CrossSection.h"
#include "CrossSoilTypes.h"
#include "MapGlobals.h"
#include "PairedTiming.h"
#include "PelorCompression.h"
#include "XmlDom.h"

#include <benchmark/benchmark.h>

#include <QFile>

#include <cmath>
#include <limits>
#include <random>

namespace
{
double loadAverage()
{
  QFile f(QStringLiteral("/proc/loadavg"));
  return f.open(QIODevice::ReadOnly) ? f.readLine().split(' ').value(0).toDouble() : -1;
}

// Both sides of BM_DocumentSaveLoad pack at this level; with different levels the comparison would
// measure the compression instead of the model.
constexpr int Level = 1;

struct World {
  World()
  {
    dmGlobals = &units;
    CrossSoilTypesFile = &soils;
    infos.Add(std::make_unique<TCPTCross_DataInfo>(0, QStringLiteral("Depth"), QStringLiteral("D"),
                                                   &units.unitsDistance));
    for (int id = 1; id <= 3; ++id)
      infos.Add(std::make_unique<TCPTCross_DataInfo>(id, QStringLiteral("C%1").arg(id), QString(),
                                                     &units.unitsPressure));
    CrossDataInfosFile = &infos;
  }
  TdmGlobals units;
  TCPTCross_SoilTypes soils;
  TCPTCross_DataInfos infos;
};

// The globals point into this object, so it stays alive until the program exits. Section's
// constructor calls this function, so the world is complete before the static section is and is
// destroyed after it.
World &world()
{
  static World w;
  return w;
}

// 200 file holes with three layers and four curves of 10,000 values each, in one section.
struct Section {
  // The entries in cross keep the pointers that holes.Add returns, so holes is declared first and
  // destroyed last.
  TCPTCross_Holes holes;
  TCPTCross_Cross cross;
  Section()
  {
    // The fixed seed gives the same 200 * 4 * 10,000 = 8,000,000 curve values in every run, so
    // figures from different runs can be compared.
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> value(0.0, 40.0);
    for (int h = 0; h < 200; ++h) {
      auto hole = std::make_unique<TCPTCross_HoleFile>(&world().soils);
      hole->Name = QStringLiteral("CPT %1").arg(h);
      hole->X = h * 10;
      hole->Y = 0;
      hole->Z = 5;
      hole->SelectedMethod = 1;
      for (int l = 0; l < 3; ++l) {
        auto *layer = hole->AddLayers(1)->Add(std::make_unique<TCPTCross_Layer>(hole.get()));
        layer->Top = 5 - l;
        layer->Bottom = 4 - l;
        layer->SetTypeID(31, &world().soils);
        layer->SetName(QStringLiteral("Sand"));
      }
      auto curves = std::make_unique<TCPTCross_ParametersFile>(hole.get());
      for (int id = 0; id <= 3; ++id) {
        TCPTCross_Data *d = curves->Add(world().infos.GetInfo(id));
        d->Data.resize(10000);
        // Curve 0 is the depth, rising by 0.01 from 0 to 99.99. The other three are random values
        // between 0 and 40, which pack far less well than a smooth curve would.
        for (int i = 0; i < 10000; ++i)
          d->Data[std::size_t(i)] = id == 0 ? 0.01 * i : value(rng);
      }
      hole->Parameters = std::move(curves);
      TCrossHoleEntry entry;
      // The holes lie on a straight line along X from 0, so the distance along the section equals
      // X and can be set directly. The next line moves the hole away, so everything it needs must
      // be set before.
      entry.Position = h * 10.0;
      entry.Hole = holes.Add(std::move(hole));
      cross.Holes.push_back(std::move(entry));
    }
    cross.CrossStyle = 1;
  }
};

QByteArray saveDocument(const Section &s, std::vector<TPelorCompression::Item> *items = nullptr)
{
  auto archive = TPelorCompression::CreateArchive(wat7z);
  xml::Document doc;
  xml::Element *root = doc.createRoot(QStringLiteral("Cross-Section_File"));
  doc.setWritesProlog(false);
  s.cross.SaveToXML(root->addChild(QStringLiteral("Cross-Section")), archive.get());
  // SaveToXML has by now put its own streams into the archive and finished the elements, so the
  // text added here is complete. A caller that passes items gets these streams and the text
  // together, ready to be packed again without the model.
  archive->AddStream(QStringLiteral("Contents.xml"), doc.saveToData());
  archive->Compress(Level);
  if (items)
    *items = archive->Items();
  return archive->CompressedStream();
}

void BM_DocumentSaveLoad(benchmark::State &state)
{
  world();
  static const Section section;
  std::vector<TPelorCompression::Item> items;
  // This save is outside the timing and serves only to collect the items that the bare side packs.
  saveDocument(section, &items);
  std::size_t entries = 0;
  benchpair::run(
      state,
      [&] {
        const QByteArray packed = saveDocument(section);
        auto reader = TPelorCompression::CreateDecompression(packed, wat7z);
        xml::Document doc;
        doc.loadFromData(*reader->GetStream(QStringLiteral("Contents.xml")));
        TCPTCross_Holes holes;
        TCPTCross_Cross back;
        back.LoadFromXML(doc.root()->findChild(u"Cross-Section"), reader.get(), holes);
        entries = back.Holes.size();
        benchmark::DoNotOptimize(entries);
      },
      [&] {
        auto writer = TPelorCompression::CreateArchive(wat7z);
        for (const auto &item : items)
          writer->AddStream(item.Name, item.Data);
        writer->Compress(Level);
        auto reader = TPelorCompression::CreateDecompression(writer->CompressedStream(), wat7z);
        for (const auto &item : items)
          benchmark::DoNotOptimize(reader->GetStream(item.Name));
      });
  // The number is the count of holes that Section builds, so the two must change together. The
  // check keeps a load that returned too little from passing as a fast one.
  if (entries != 200)
    state.SkipWithError("the section did not read back");
  // Read after the timed runs, so their own work is part of this figure.
  state.counters["load"] = loadAverage();
}

struct Line {
  TCrossLineGeometry geometry;
  std::vector<std::unique_ptr<TCPTCross_HoleFile>> holes;
  Line()
  {
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> step(0.5, 2.0), wobble(-1.0, 1.0), off(-30.0, 30.0);
    std::vector<TCrossPoint> vertices;
    double x = 0;
    for (int i = 0; i < 1000; ++i) {
      vertices.push_back({x, 20 * std::sin(x / 50) + wobble(rng)});
      x += step(rng);
    }
    geometry.ExtractSegments(vertices, 1, 3);
    // After the loop x lies one step beyond the last vertex, so a hole can fall up to 2 past the
    // end of the line. A hole may thus have no foot on any segment, and both loops then leave it
    // out of their sums.
    std::uniform_real_distribution<double> along(0.0, x);
    for (int i = 0; i < 1000; ++i) {
      auto h = std::make_unique<TCPTCross_HoleFile>();
      h->X = along(rng);
      h->Y = 20 * std::sin(h->X / 50) + off(rng);
      holes.push_back(std::move(h));
    }
  }
};

// The same foot and distance along the line, written as plain vector arithmetic.
double bareFoot(const std::vector<TEntities_CrossLine_Segments> &segments, double px, double py)
{
  // The position stays NaN when no segment has a foot between its ends, and the caller tests for
  // that.
  double best = std::numeric_limits<double>::max(), position = std::nan(""), before = 0;
  for (const auto &s : segments) {
    const double dx = s.EndPoint.X - s.StartPoint.X, dy = s.EndPoint.Y - s.StartPoint.Y;
    const double length2 = dx * dx + dy * dy;
    const double length = std::sqrt(length2);
    // t is the foot's place as a fraction of the segment. For a segment from (0, 0) to (10, 0)
    // with 100 of line before it, the point (4, 3) gives t = 40 / 100 = 0.4, distance 3 and
    // position 100 + 0.4 * 10 = 104. A segment of no length gets -1, which avoids dividing by zero
    // and fails the range test.
    const double t = length2 > 0 ? ((px - s.StartPoint.X) * dx + (py - s.StartPoint.Y) * dy) / length2 : -1;
    if (t >= 0 && t <= 1) {
      const double fx = s.StartPoint.X + t * dx, fy = s.StartPoint.Y + t * dy;
      const double d = std::hypot(px - fx, py - fy);
      if (d < best) {
        best = d;
        position = before + t * length;
      }
    }
    // Skipped segments count too, or every later position would come out short.
    before += length;
  }
  return position;
}

void BM_PositionsOnTheLine(benchmark::State &state)
{
  static const Line line;
  double sumOurs = 0, sumBare = 0;
  benchpair::run(
      state,
      [&] {
        sumOurs = 0;
        for (const auto &h : line.holes) {
          TCrossPoint p;
          double position = 0;
          if (line.geometry.GetPerpPoint(*h, p, position))
            sumOurs += position;
        }
        benchmark::DoNotOptimize(sumOurs);
      },
      [&] {
        sumBare = 0;
        for (const auto &h : line.holes) {
          const double position = bareFoot(line.geometry.Segments, h->X, h->Y);
          if (!std::isnan(position))
            sumBare += position;
        }
        benchmark::DoNotOptimize(sumBare);
      });
  // The tolerance grows with the sum: 600,000 allows a difference of 0.6, which leaves room for
  // rounding, while sums below 1 are held to 1e-6.
  if (std::fabs(sumOurs - sumBare) > 1e-6 * std::max(1.0, std::fabs(sumBare)))
    state.SkipWithError("the two loops found different feet");
  state.counters["load"] = loadAverage();
}
} // namespace

BENCHMARK(BM_DocumentSaveLoad)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PositionsOnTheLine)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
