/*
 * Fills a cross-section hole from a CPT test file. LoadFromFile picks the reader by the file
 * extension, then takes the position from header fields, the soil layers and two kinds of groups
 * from the soil bar, the curves from the channels, and the water levels from the header and the
 * test's list. Soil types and curve descriptions come from global dictionaries, so these must be
 * set up before a load.
 */
#include "HoleCPD.h"

#include "ClassicTestFileReader.h"
#include "CrossSoilTypes.h"
#include "DaneSondowania.h"
#include "DaneSondowaniaInOut.h"
#include "HatchList.h"
#include "HeaderField.h"
#include "Kanal.h"
#include "LayerTypes.h"
#include "NumberText.h"
#include "SoilBar.h"
#include "TestSideRecords.h"

#include <QFileInfo>

TCPTCross_HoleCPD::TCPTCross_HoleCPD(const QString &) : TCPTCross_HoleFile(CrossSoilTypesFile) {}

// Defined here, where TDaneSondowania is a complete type; the header only declares it, and
// unique_ptr needs the full type to delete it.
TCPTCross_HoleCPD::~TCPTCross_HoleCPD() = default;

namespace
{
TCPDFileFormat fileKind(const QString &fileName)
{
  // Only the part after the last dot counts, in upper or lower case.
  const QString suffix = QFileInfo(fileName).suffix().toLower();
  if (suffix == QLatin1String("cpd"))
    return cpdClassic;
  if (suffix == QLatin1String("xcpd"))
    return cpdXML;
  if (suffix == QLatin1String("xcpdx"))
    return cpdXMLZIP;
  return cpdUnknown;
}

QString fieldText(const TDaneSondowania &test, int id)
{
  const THeaderField *f = test.GetHeaderField(id);
  return f ? f->AsString() : QString();
}

// Numbers of the header are held in base units (metres), whatever unit the header shows.
double fieldFloat(const TDaneSondowania &test, int id)
{
  const THeaderField *f = test.GetHeaderField(id);
  // NaN marks an absent or empty field, so that it can be told from a real 0.
  if (!f || f->IsEmpty())
    return std::nan("");
  return f->ValueType == vaDouble ? f->NativeValue() : crosstext::toNumber(f->AsString());
}

std::unique_ptr<TCPTCross_Layer> newGroup(TCPTCross_Hole *hole, double top, double bottom,
                                          const QString &name)
{
  // Groups keep the depths of the soil bar, unlike the layers in LoadFromFile, which are turned
  // into levels.
  auto g = std::make_unique<TCPTCross_Layer>(hole);
  g->Top = top;
  g->Bottom = bottom;
  g->Comments = name;
  return g;
}

// A database hole's soils that the file dictionary lacks come from the interpretation program's
// layer styles.
void addSoilFromLayerStyle(int code)
{
  auto *dictionary = CrossSoilTypesFile;
  // The ID check makes a code that occurs in several layers get added only once.
  if (!dictionary || dictionary->IsID(code) || !GlobalLayerTypes)
    return;
  const TDELayerType *style = GlobalLayerTypes->GetItemID(code);
  if (!style)
    return;
  std::unique_ptr<QImage> bitmap;
  if (const QImage *image = style->Bitmap())
    bitmap = std::make_unique<QImage>(*image);
  auto *type = static_cast<TCPTCross_SoilType *>(dictionary->Add(std::make_unique<TCPTCross_SoilType>(
      code, style->Description, std::uint32_t(style->Color), std::move(bitmap))));
  type->HatchID = style->HatchID;
  type->HatchScale = 0.1;
  if (const TCPTHatch *hatch = CPTHatchList ? CPTHatchList->GetHatchByID(style->HatchID) : nullptr)
    type->HatchName = hatch->Name;
  dictionary->PrepareEntityColors();
}
} // namespace

bool TCPTCross_HoleCPD::LoadFromFile(const QString &fileName)
{
  // Dropped first, so a failed load cannot leave the former test behind.
  Test.reset();
  const TCPDFileFormat kind = fileKind(fileName);
  if (kind == cpdUnknown)
    return false;
  auto test = std::make_unique<TDaneSondowania>(GlobalTestRecordContext());
  const bool read = kind == cpdClassic ? ReadClassicTestFile(*test, fileName, false)
                                       : TDaneSondowaniaInOut::LoadFromFile(fileName, test.get(), kind);
  if (!read)
    return false;
  Test = std::move(test);
  const TDaneSondowania &t = *Test;

  FileName = fileName;
  Name = fieldText(t, 100);
  X = fieldFloat(t, 208);
  Y = fieldFloat(t, 209);
  Z = fieldFloat(t, 204);
  RoadCoordinate = fieldFloat(t, 216);
  SelectedMethod = t.MethodID();
  TCPTCross_Layers *layers = AddLayers(SelectedMethod);
  layers->Z = Z;
  layers->Dictionary = CrossSoilTypesFile;

  const TSoilBar *bar = t.SoilBar();
  if (bar && bar->Count() > 0) {
    const TClassificationLayer *first = bar->Get(0);
    auto geoEng = newGroup(this, first->Top, first->Bottom(), first->GeoEngineerLayer);
    auto geoTech = newGroup(this, first->Top, first->Bottom(), first->GeoTechnicalLayer);
    for (int i = 0; i < bar->Count(); ++i) {
      const TClassificationLayer *l = bar->Get(i);
      // A change of name closes the running group. Names A, A, B with bottoms 1, 2, 5 and a first
      // top of 0 give A from 0 to 2 and B from 2 to 5; A, B, A would give three groups.
      if (l->GeoEngineerLayer.compare(geoEng->Comments, Qt::CaseInsensitive) != 0) {
        GeoEngLayers.Items.push_back(std::move(geoEng));
        geoEng = newGroup(this, l->Top, l->Bottom(), l->GeoEngineerLayer);
      }
      if (l->GeoTechnicalLayer.compare(geoTech->Comments, Qt::CaseInsensitive) != 0) {
        GeoTechLayers.Items.push_back(std::move(geoTech));
        geoTech = newGroup(this, l->Top, l->Bottom(), l->GeoTechnicalLayer);
      }
      // Negated so that a NaN thickness is skipped as well as 0. The name checks have run by then,
      // so such a layer can still start a group.
      if (!(l->Thickness > 0))
        continue;
      // Has to precede SetTypeID, which is given the same dictionary for this code.
      if (t.MethodID() == 99)
        addSoilFromLayerStyle(l->KodGruntu);
      auto layer = std::make_unique<TCPTCross_Layer>(this);
      // Turns depth into level: with Z = 100, a top at depth 2 lies at 98.
      layer->Top = Z - l->Top;
      layer->Bottom = Z - l->Bottom();
      layer->SetTypeID(l->KodGruntu, CrossSoilTypesFile);
      layer->SetName(l->Opis);
      layers->Items.push_back(std::move(layer));
      geoEng->Bottom = l->Bottom();
      geoTech->Bottom = l->Bottom();
    }
    // The last group of each kind is still open when the loop ends.
    GeoEngLayers.Items.push_back(std::move(geoEng));
    GeoTechLayers.Items.push_back(std::move(geoTech));
  }

  auto curves = std::make_unique<TCPTCross_ParametersFile>(this);
  const int rows = t.Count();
  for (int channel = 0; channel <= 500 && CrossDataInfosFile; ++channel) {
    const TKanal *k = t.GetChannel(channel);
    TCPTCross_DataInfo *info = k ? CrossDataInfosFile->GetInfo(channel) : nullptr;
    if (!info)
      continue;
    TCPTCross_Data *d = curves->Add(info);
    d->Data = k->Values();
    // Gives the curve one value per row: a short channel is filled up with NaN, a long one cut.
    // The max keeps a negative count from becoming a huge size.
    d->Data.resize(std::size_t(std::max(rows, 0)), std::nan(""));
  }
  Parameters = std::move(curves);

  // The header's water level counts only when both fields have text. Field 134 is passed first, in
  // the place that Drilled takes below.
  const QString stabilized = fieldText(t, 106), initial = fieldText(t, 134);
  if (!stabilized.trimmed().isEmpty() && !initial.trimmed().isEmpty())
    WaterLevels.Add(0, fieldFloat(t, 134), fieldFloat(t, 106));
  for (int i = 0; i < t.WaterLevels.Count(); ++i) {
    const TWaterLevel *w = t.WaterLevels.Get(i);
    WaterLevels.Add(1, w->Drilled, w->Stable);
  }
  // A test without layers gives false, yet the test, its curves and its water levels stay in the
  // hole.
  return layers->Count() > 0;
}

QString FloatToStrOrEmpty(double value)
{
  return numtext::formatFloat(value);
}
