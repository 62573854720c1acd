// Saving and opening a section document of 200 holes with curves, against its parts done alone in
// the same iteration: the container (packing or unpacking the same items at the same level), the
// section drawing in the engine's format, and the model's XML (the section, the plan with its
// drawing, which its builder writes in one call, the section builder, and the text itself).
// The 1-minute load average is reported beside the figures, since other work shares the machine.
#include "CadApi.h"
#include "CrossData.h"
#include "CrossLineState.h"
#include "CrossPageState.h"
#include "CrossSection.h"
#include "CrossSoilTypes.h"
#include "KartoloDocument.h"
#include "MapGlobals.h"
#include "PairedTiming.h"
#include "PelorCompression.h"
#include "Text8Bit.h"
#include "XmlDom.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <chrono>

namespace
{
// Takes the first field of the line, so "0.42 0.36 0.30 1/512 9000" gives 0.42. A file that cannot
// be opened gives -1, which no real load can be.
double loadAverage()
{
  QFile f(QStringLiteral("/proc/loadavg"));
  return f.open(QIODevice::ReadOnly) ? f.readLine().split(' ').value(0).toDouble() : -1;
}

// Two curves a hole make 200 * 2 * 500 = 200,000 curve points, each with a depth and a value.
constexpr int HoleCount = 200, LayerCount = 10, CurvePoints = 500;

// Members are built in the order they are declared: dir before soils and file, which take its
// path, and both drawings before the builders that get their handles. The constructor points
// globals at members of this object, so only one World can be in use at a time.
struct World {
  QTemporaryDir dir;
  TdmGlobals units;
  TCPTCross_SoilTypesFile soils{dir.path()};
  TCPTCross_SoilTypes dbSoils;
  TCPTCross_SampleTypes samples;
  TCPTCross_DataInfosFile infos{nullptr};
  int planDwg = CadCreate(), sectionDwg = CadCreate();
  std::unique_ptr<TCrossLinePageState> plan = std::make_unique<TCrossLinePageState>(planDwg);
  std::unique_ptr<TCrossPageState> section = std::make_unique<TCrossPageState>(sectionDwg);
  std::unique_ptr<TCPTCross_Cross> cross;
  QString file = dir.filePath(QStringLiteral("bench.kartolo"));

  World()
  {
    dmGlobals = &units;
    CrossSoilTypesFile = &soils;
    CrossSoilTypesDB = &dbSoils;
    CrossSampleTypesDB = &samples;
    infos.Add(std::make_unique<TCPTCross_DataInfo>(0, QStringLiteral("Depth"), QStringLiteral("D"),
                                                   &units.unitsDistance));
    infos.Add(std::make_unique<TCPTCross_DataInfo>(1, QStringLiteral("Cone resistance"), QStringLiteral("qc"),
                                                   &units.unitsPressure));
    infos.Add(std::make_unique<TCPTCross_DataInfo>(2, QStringLiteral("Friction"), QStringLiteral("fs"),
                                                   &units.unitsPressure));
    CrossDataInfosFile = &infos;
    PlanHoles.Holes.clear();
    for (int h = 0; h < HoleCount; ++h) {
      auto hole = std::make_unique<TCPTCross_HoleFile>();
      hole->Name = QStringLiteral("B%1").arg(h + 1);
      hole->X = 15.0 * h;
      hole->Y = 3.0 * (h % 5);
      hole->Z = 10 + (h % 7);
      TCPTCross_Layers *layers = hole->AddLayers(3);
      hole->SelectedMethod = 3;
      for (int i = 0; i < LayerCount; ++i) {
        auto layer = std::make_unique<TCPTCross_Layer>(hole.get());
        layer->ID = i + 1;
        // Top and Bottom are elevations counted down from Z, and each layer starts where the one
        // above ends: with Z = 10, the first layer runs from 10 to 8 and the tenth from -8 to -10.
        layer->Top = hole->Z - 2.0 * i;
        layer->Bottom = hole->Z - 2.0 * i - 2;
        layer->ObjectTypeID = i % 2 ? 31 : 51;
        layer->ObjectType = soils.Resolve(layer->ObjectTypeID);
        layer->SetName(QStringLiteral("Layer %1").arg(i + 1));
        layers->Add(std::move(layer));
      }
      hole->Parameters = std::make_unique<TCPTCross_Parameters>();
      for (int id : {1, 2}) {
        TCPTCross_Data *curve = hole->Parameters->Add(infos.GetInfo(id));
        // Depth, id 0, gets no curve of its own here. Each curve carries its depths in
        // VerticalData, which must stay as long as Data.
        curve->VerticalDataEmbeded = true;
        for (int p = 0; p < CurvePoints; ++p) {
          curve->VerticalData.push_back(0.04 * p);
          // The phase h shifts the wave from hole to hole, so the holes do not all repeat the same
          // values; they stay between 2 and 8.
          curve->Data.push_back(5 + 3 * std::sin(0.05 * p + h));
        }
      }
      PlanHoles.Add(std::move(hole));
    }
    TEntities_CrossLine &builder = plan->Entities;
    builder.Initialize(PlanHoles);
    builder.SetCrossStyle(1);
    // The sort works on a list of bare pointers, so builder.Holes keeps both its order and the
    // ownership. The markers then go to the line in sorted order, which must happen before
    // GenerateCross makes the section from it.
    std::vector<TEntities_CrossLineHole *> markers;
    for (const auto &m : builder.Holes)
      markers.push_back(m.get());
    SortPlanMarkers(markers, hsCoord_XY);
    for (TEntities_CrossLineHole *m : markers)
      builder.ChangeBrokenLineHole(1, m);
    builder.GenerateCross(cross);
    for (TCrossHoleEntry &entry : cross->Holes) {
      // These pointers are borrowed: the curves stay owned by the hole's Parameters, so they must
      // not be deleted through this list.
      entry.SelectedParameters = std::make_unique<std::vector<TCPTCross_Data *>>();
      for (auto &curve : entry.Hole->Parameters->Data)
        entry.SelectedParameters->push_back(curve.get());
    }
    section->GenerateCross(cross.get(), 1, nullptr, 10);
  }
  // The builders must go before the drawings whose handles they hold. Left to the members' own
  // destruction, they would still be alive when CadDelete runs.
  ~World()
  {
    section.reset();
    plan.reset();
    CadDelete(planDwg);
    CadDelete(sectionDwg);
    PlanHoles.Holes.clear();
  }
  // The parts only lend pointers, so this object must outlive them. Saving fills Cross, while
  // loading fills LoadedCross to receive a new section.
  TKartoloDocumentParts saveParts() const
  {
    TKartoloDocumentParts parts;
    parts.Cross = cross.get();
    parts.Plan = plan.get();
    parts.Section = section.get();
    return parts;
  }
};

void BM_SaveDocument(benchmark::State &state)
{
  World w;
  // Read before the timing starts, so the timed work itself does not raise the figure.
  const double load = loadAverage();
  std::size_t bytes = 0;
  benchpair::run(
      state, [&] { SaveKartoloDocument(w.file, w.saveParts()); },
      [&] {
        // The model's XML, with the plan's drawing that its builder writes.
        auto scratch = TPelorCompression::CreateArchive(wat7z);
        // The scratch archive is never compressed. It only collects the streams that the SaveToXML
        // calls attach beside their XML, and the loop over its items below copies them into the
        // real container.
        xml::Document doc;
        xml::Element *root = doc.createRoot(QStringLiteral("Cross-Section_File"));
        w.cross->SaveToXML(root->addChild(QStringLiteral("Cross-Section")), scratch.get());
        qsizetype planSize = 0;
        w.plan->Entities.SaveToXML(*w.cross, root->addChild(QStringLiteral("Entities")), scratch.get(),
                                   planSize);
        w.section->Entities->SaveToXML(root->addChild(QStringLiteral("Entities")));
        // The text can be made only now, when the section, the plan and the section builder have
        // all added their elements.
        const QByteArray text = doc.saveToData(true);
        // The section drawing.
        QByteArray drawing;
        const qsizetype sectionSize = CadFileSaveMem(w.sectionDwg, 0, &drawing);
        // The container: the same items at the same level, written to a file.
        auto archive = TPelorCompression::CreateArchive(wat7z);
        archive->AddStream(QStringLiteral("Contents.xml"), text);
        archive->AddStream(QStringLiteral("Cross.vec"), drawing);
        for (const auto &item : scratch->Items())
          archive->AddStream(item.Name, item.Data);
        // The level depends on the plan's size, set by its SaveToXML above, plus the section
        // drawing's, so both sizes must be known before packing.
        archive->Compress(KartoloCompressionLevel(planSize + sectionSize));
        text8::writeFileAtomically(w.file + QStringLiteral(".parts"), archive->CompressedStream());
        // The reported document_kB is therefore the size of this container, not of the file that
        // SaveKartoloDocument wrote.
        bytes = std::size_t(archive->CompressedStream().size());
      });
  state.counters["load_1min"] = load;
  state.counters["document_kB"] = double(bytes) / 1024;
}

void BM_OpenDocument(benchmark::State &state)
{
  World w;
  SaveKartoloDocument(w.file, w.saveParts());
  QFile f(w.file);
  f.open(QIODevice::ReadOnly);
  const QByteArray document = f.readAll();
  const double load = loadAverage();
  const int scratchPlan = CadCreate(), scratchSection = CadCreate();
  // The first of the three closures prepares: it empties the global PlanHoles, so a load does not
  // start with the holes the World put there.
  benchpair::run(
      state, [&] { PlanHoles.Holes.clear(); },
      [&] {
        std::unique_ptr<TCPTCross_Cross> loaded;
        TKartoloDocumentParts parts;
        parts.LoadedCross = &loaded;
        parts.Plan = w.plan.get();
        parts.Section = w.section.get();
        if (LoadKartoloDocument(w.file, parts) != 0)
          state.SkipWithError("the document did not load");
        // Emptying the holes belongs to this side's work, because the other closure also destroys
        // its local holes before it ends.
        PlanHoles.Holes.clear();
      },
      [&] {
        // The container, from the file.
        QFile in(w.file);
        in.open(QIODevice::ReadOnly);
        auto archive = TPelorCompression::CreateDecompression(in.readAll(), wat7z);
        // The section drawing.
        CadFileOpenMem(scratchSection, 0, *archive->GetStream(QStringLiteral("Cross.vec")));
        // The model's XML, with the plan's drawing that its builder reads.
        xml::Document doc;
        doc.loadFromData(*archive->GetStream(QStringLiteral("Contents.xml")));
        // Declared before the objects that refer to its holes, so it is destroyed after them.
        TCPTCross_Holes holes;
        TCPTCross_Cross cross;
        const xml::Element *root = doc.root();
        cross.LoadFromXML(root->findChild(u"Cross-Section"), archive.get(), holes);
        TEntities_CrossLine plan;
        plan.hDwg = scratchPlan;
        // The frame and element names must match those that SaveKartoloDocument writes.
        plan.LoadFromXML(cross, root->findChild(u"Cross-Line_Frame")->findChild(u"Entities"), archive.get(),
                         holes);
        TEntities_Cross section(scratchSection);
        section.LoadFromXML(&cross, root->findChild(u"Cross_Frame")->findChild(u"Entities"));
      });
  CadDelete(scratchPlan);
  CadDelete(scratchSection);
  state.counters["load_1min"] = load;
  state.counters["document_kB"] = double(document.size()) / 1024;
}
} // namespace

BENCHMARK(BM_SaveDocument)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_OpenDocument)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
