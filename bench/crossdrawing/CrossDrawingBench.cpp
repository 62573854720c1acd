// The cross-section drawing against bare work of the same size, timed side by side in one run:
// a section of 200 holes of 30 layers each drawn with layer names and all four dimensions, against
// creating the same entities (tables, hole names and lines, rectangles, fills, names, dimensions,
// the dimensions between holes) directly through the engine's calls. The 1-minute load average is
// reported beside the figures, since other work shares the machine.
#include "CadApi.h"
#include "CrossSection.h"
#include "CrossSoilTypes.h"
#include "EntitiesCross.h"
#include "MapGlobals.h"
#include "PairedTiming.h"

#include <benchmark/benchmark.h>

#include <QFile>

namespace
{
// Draws one prepared section twice per iteration, through the section class and through direct
// engine calls, each into a drawing of its own that is deleted afterwards. The section is built
// once and read by both sides, with its holes, layers and soil type held in one structure. The
// direct version follows the engine's pattern of loading vertices, hatch paths or dimension points
// first and then making the entity that uses them. The load figure is the first field of
// /proc/loadavg, or -1 where that file cannot be opened.
double loadAverage()
{
  QFile f(QStringLiteral("/proc/loadavg"));
  return f.open(QIODevice::ReadOnly) ? f.readLine().split(' ').value(0).toDouble() : -1;
}

constexpr int HoleCount = 200, LayerCount = 30;

// The cross and its layers hold plain pointers to the holes and to the soil type. The holes vector
// owns the holes and is declared before the cross, so the cross is destroyed first.
struct Section {
  TdmGlobals units;
  TCPTCross_SoilType sand{1, QStringLiteral("Sand"), 0x0000FFFFu, nullptr};
  std::vector<std::unique_ptr<TCPTCross_Hole>> holes;
  TCPTCross_Cross cross;
  Section()
  {
    // The global points into this object, which therefore has to outlive the drawing code; the
    // benchmark keeps it in a static.
    dmGlobals = &units;
    sand.HatchName = QStringLiteral("SAND");
    cross.CrossStyle = 1;
    for (int h = 0; h < HoleCount; ++h) {
      auto hole = std::make_unique<TCPTCross_Hole>();
      hole->Name = QStringLiteral("B%1").arg(h + 1);
      // Tops cycle from 10 to 16, so neighbouring holes start at different levels.
      hole->Z = 10 + (h % 7);
      TCPTCross_Layers *layers = hole->AddLayers(hole->SelectedMethod);
      for (int i = 0; i < LayerCount; ++i) {
        auto layer = std::make_unique<TCPTCross_Layer>(hole.get());
        layer->ID = i + 1;
        // Layers are one unit thick and touch: in a hole with Z = 10, layer 0 spans 10 to 9 and
        // layer 29 spans -19 to -20.
        layer->Top = hole->Z - i;
        layer->Bottom = hole->Z - i - 1;
        layer->ObjectType = &sand;
        layer->SetName(QStringLiteral("Layer %1").arg(i + 1));
        layers->Add(std::move(layer));
      }
      TCrossHoleEntry entry;
      entry.Position = 20.0 * h;
      // The raw pointer is taken before the hole is moved into the vector. The move passes on
      // ownership and leaves the hole at its address.
      entry.Hole = hole.get();
      cross.Holes.push_back(std::move(entry));
      holes.push_back(std::move(hole));
    }
  }
};

void drawDirectly(const Section &s, int dwg)
{
  TEntities_Settings settings;
  settings.CalcDefaults(s.cross.MinimalHoleRange(), true);
  for (TCADObject_Layer &l : settings.Layers)
    l.CreateHandle(dwg);
  CadSortLayers(dwg);
  for (TCADObject_TextStyle &t : settings.TextStyles)
    t.CreateHandle(dwg);
  for (TCADObject_DimensionStyle &d : settings.DimensionStyles)
    d.CreateHandle(dwg);
  // The ids are read after the CreateHandle calls and the sort, and held in locals because the
  // loops below use them for thousands of entities.
  const int rects = settings.Layers[clLayers].ID, names = settings.Layers[clLayersText].ID,
            dims = settings.Layers[clLayersDimensions].ID;
  for (const TCrossHoleEntry &e : s.cross.Holes) {
    const double x = e.Position;
    const int name = CadAddText2(dwg, e.Hole->Name, x, e.Hole->Z + 1, 0, 1, 1, 1, 0, 0);
    CadEntityPutLayerID(name, dwg, settings.Layers[clHoleNames].ID);
    const TCPTCross_Layers *layers = e.Hole->Layers();
    // The vertex list is engine state shared between calls, so it is emptied for each hole. The
    // top of the first layer and the bottom of each layer make 31 points.
    CadClearVertices();
    CadAddVertex(x, layers->Get(0)->Top, 0);
    for (int i = 0; i < layers->Count(); ++i)
      CadAddVertex(x, layers->Get(i)->Bottom, 0);
    CadEntityPutLayerID(CadAddPolyline(dwg, 0, 0), dwg, settings.Layers[clHoles].ID);
    for (int i = 0; i < layers->Count(); ++i) {
      const TCPTCross_TopBottomObject *l = layers->Get(i);
      // For a layer from 10 to 9 the rectangle is given y = 9.5 and height 1.
      const int rect = CadAddRect(dwg, x - 1, (l->Top + l->Bottom) / 2, 0, 2, l->Top - l->Bottom, 0);
      CadEntityPutLayerID(rect, dwg, rects);
      // CadAddHatch takes no outline argument, so the rectangle has to be added as its path
      // beforehand.
      CadAddHatchPath(dwg, rect);
      const int fill = CadAddHatch(dwg, QString(), QStringLiteral("SAND"), 1, 0);
      CadEntityPutLayerID(fill, dwg, rects);
      const int text = CadAddMText(dwg, l->Name(), 7.5, x - 2.5, (l->Top + l->Bottom) / 2, 0, 5, 0);
      CadEntityPutLayerID(text, dwg, names);
      // Marks the top, bottom and middle, such as 10, 9 and 9.5. With the thickness dimension
      // after the loop that makes four per layer, or 24,000 for the section.
      for (double y : {l->Top, l->Bottom, (l->Top + l->Bottom) / 2}) {
        CadAddDimPoint(0, x - 1, y, 0);
        CadAddDimPoint(1, x - 2.25, y, 0);
        CadEntityPutLayerID(CadAddDim(dwg, 5), dwg, dims);
      }
      CadAddDimPoint(0, x - 1, l->Bottom, 0);
      CadAddDimPoint(1, x - 1, l->Top, 0);
      CadAddDimPoint(2, x - 2.25, 0, 0);
      CadEntityPutLayerID(CadAddDim(dwg, 2), dwg, dims);
    }
  }
  // Writing the test as i + 1 < size avoids unsigned wrap-around on an empty section. 200 holes
  // give 199 dimensions between neighbours.
  for (std::size_t i = 0; i + 1 < s.cross.Holes.size(); ++i) {
    CadAddDimPoint(0, s.cross.Holes[i].Position, 0, 0);
    CadAddDimPoint(1, s.cross.Holes[i + 1].Position, 0, 0);
    CadAddDimPoint(2, 0, -2, 0);
    CadEntityPutLayerID(CadAddDim(dwg, 1), dwg, settings.Layers[clHolesDimensions].ID);
  }
}

void BM_RunCross(benchmark::State &state)
{
  static Section s;
  // Read before the timed work, so the figure is not raised by this benchmark's own drawing.
  const double load = loadAverage();
  benchpair::run(
      state,
      [&] {
        const int dwg = CadCreate();
        {
          // The inner block destroys the section object before the drawing it works on is deleted.
          TEntities_Cross section(dwg);
          section.RunCross(&s.cross, s.units.unitsDistance.MainUnitID(), 1, nullptr);
          section.AddLayersEntities(ItemEntitiesAll);
        }
        CadDelete(dwg);
      },
      [&] {
        const int dwg = CadCreate();
        drawDirectly(s, dwg);
        CadDelete(dwg);
      });
  state.counters["load_1min"] = load;
}
} // namespace

BENCHMARK(BM_RunCross)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
