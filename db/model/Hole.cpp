/*
 * Keeps the parts of one borehole consistent with one another while it is edited, checked and
 * exported. Samples and parameters are tied two ways, by the parameter link in a sample value and
 * by the sample GUID in a parameter reading, so deleting one has to settle the other. Layers carry
 * soil entries per standard, and these change together with the hole's own list of standards.
 * Depths stay in stored metres and are converted only when they are shown or entered. The full
 * export writes the layers first, because they report the soils that the later sections describe.
 */
#include "Hole.h"

#include "Dictionaries.h"
#include "HoleExportSettings.h"
#include "LayerTypes.h"
#include "Projects.h"
#include "SieveAnalysis.h"
#include "SoilStandards.h"
#include "Text8Bit.h"
#include "UnitsOfMeasure.h"
#include "UserInteraction.h"
#include "XmlDom.h"
#include "XmlValues.h"

#include <algorithm>

namespace
{

// Depths are converted to feet with the exact foot; the length group's foot (0.30480061) is for
// the coordinates.
constexpr double FootInMetres = 0.3048;

} // namespace

// A null aDefaultStandards counts as an empty list. The parts that receive this get a hole still
// under construction; the dictionaries and standards are declared before them in the class, so
// those are already set when the parts are built.
THole::THole(const std::vector<int> *aDefaultStandards, const THoleDictionaries &aHoleDictionaries)
    : m_dictionaries(aHoleDictionaries),
      m_soilSystems(aDefaultStandards ? *aDefaultStandards : std::vector<int>()),
      Header(aHoleDictionaries.aHoleHeaderDictionaries, aHoleDictionaries.aHoleHeaderTranslations,
             aHoleDictionaries.aHoleHeaderFavorities),
      Layers(this), Params(this), Samples(this), UserLayers(this), BackFilling(this)
{
  ActiveSoilStandardID = m_soilSystems.empty() ? -1 : m_soilSystems.front();
}

THole::~THole() = default;

void THole::ClearData()
{
  Layers.Clear();
  Params.Clear();
  Samples.Clear();
  UserLayers.ClearData();
  Header.CleanHeader();
  HoleDiameters.Clear();
  PerformedTests.Clear();
  WaterLeaks.Clear();
  WaterLevels.Clear();
  BackFilling.Clear();
  ParameterMethods.Clear();
  while (CPTTests.Count() > 0)
    CPTTests.Extract(CPTTests.Get(0));
  RemovePiezometer();
  RemoveDPTTest();
  HoleID = -1;
  // With -1 the lookup by position finds nothing, so ActiveLayer answers null until a layer is
  // selected again.
  SelectedLayer = -1;
  SelectedParameter = -1;
  SelectedSample = -1;
}

TSample *THole::ActiveSample() const
{
  return Samples.Sample(SelectedSample);
}

TParameter *THole::ActiveParameter() const
{
  return Params.Get(SelectedParameter);
}

QString THole::GetHeaderValueAsString(int aFieldID) const
{
  const THeaderField *field = Header.GetField(aFieldID);
  return field ? field->AsString() : QString();
}

TDatabaseProject *THole::Project() const
{
  return m_dictionaries.aProjects ? m_dictionaries.aProjects->GetProjectByID(ProjectID) : nullptr;
}

// Only the ID is kept, so Project() searches the shared list at each call; null clears the link
// with -1.
void THole::SetProject(const TDatabaseProject *aProject)
{
  ProjectID = aProject ? aProject->ID : -1;
}

double THole::GetEndDepth() const
{
  // Takes the last layer by position, not the deepest one, so the answer is the hole's depth only
  // while the layers are in depth order.
  return Layers.Count() == 0 ? 0.0 : Layers.Layer(Layers.Count() - 1)->Floor();
}

QString THole::GetUserLayerDescription(int aLevel, int aID) const
{
  const TDictionaryValues *dictionary = m_dictionaries.aUserLayersDictionary;
  return dictionary ? dictionary->GetUserLayerDescription(aLevel, aID) : QString();
}

TPiezometer *THole::AddPiezometer()
{
  // An existing piezometer is returned unchanged, so a second call loses nothing. The hole keeps
  // ownership, and RemovePiezometer or ClearData makes the returned pointer invalid.
  if (!Piezometer)
    Piezometer = std::make_unique<TPiezometer>(this, std::nan(""), std::nan(""), std::nan(""), QString(),
                                               std::nan(""));
  return Piezometer.get();
}

void THole::RemovePiezometer()
{
  if (!Piezometer)
    return;
  Piezometer->Measurements.Clear();
  Piezometer.reset();
}

TDPTTest *THole::AddDPTTest()
{
  if (!DPTTest)
    DPTTest = std::make_unique<TDPTTest>(this);
  return DPTTest.get();
}

void THole::RemoveDPTTest()
{
  DPTTest.reset();
}

// Sample values hold plain pointers to parameters, so the linked values go first and the parameter
// last; the other order would leave links to a parameter that is gone. The match is by property
// ID, not by address.
void THole::DeleteParameter(int aIndex)
{
  TParameter *parameter = Params.Get(aIndex);
  if (!parameter)
    return;
  const int propertyID = parameter->ID();
  for (int s = 0; s < Samples.Count(); ++s) {
    TSampleValues &values = Samples.Sample(s)->Values;
    for (int v = values.Count() - 1; v >= 0; --v) {
      const TParameter *link = values.Get(v)->ParameterLink;
      if (link && link->ID() == propertyID)
        values.Delete(v);
    }
  }
  parameter->Clear();
  Params.Delete(aIndex);
}

// Readings are settled while the sample's values still lead to their parameters; only then are the
// values and the sample removed. Readings are deleted when KeepParams is exactly 1; with another
// number they stay and merely lose their sample.
void THole::DeleteSample(const QUuid &DelGUID, int KeepParams)
{
  TSample *sample = Samples.Sample(DelGUID);
  if (!sample)
    return;
  for (int v = 0; v < sample->Values.Count(); ++v) {
    TParameter *parameter = sample->Values.Get(v)->ParameterLink;
    if (!parameter)
      continue;
    for (int r = parameter->Count() - 1; r >= 0; --r) {
      TParamValue *reading = parameter->Get(r);
      if (reading->SampleGuid != sample->Guid())
        continue;
      // A null GUID marks an external reading, so a kept reading is found by
      // TLayer::ExternalsForParameter afterwards.
      if (KeepParams == 1)
        parameter->Delete(r);
      else
        reading->SampleGuid = QUuid();
    }
    if (parameter->Count() == 0)
      parameter->AddValue(nullptr);
  }
  sample->Values.Clear();
  Samples.Delete(Samples.IndexOf(sample));
}

// The bottom comes before the top in the arguments. Both ends count, so a sample at 2.0 belongs to
// a layer from 1.0 to 2.0 and also to the next from 2.0 to 3.0; a NaN depth fails the comparisons
// and is left out.
bool THole::SamplesForDepthRange(std::vector<TSample *> &aList, double aBottom, double aTop) const
{
  aList.clear();
  for (int i = 0; i < Samples.Count(); ++i) {
    TSample *sample = Samples.Sample(i);
    const double depth = sample->Depth();
    if (aTop <= depth && depth <= aBottom)
      aList.push_back(sample);
  }
  return !aList.empty();
}

bool THole::SamplesForLayer(std::vector<TSample *> &aList, const TLayer *aLayer) const
{
  if (!aLayer) {
    aList.clear();
    return false;
  }
  return SamplesForDepthRange(aList, aLayer->Floor(), aLayer->Roof());
}

bool THole::GetSamplesForLayer(const TLayer *aLayer, int aParameterID,
                               std::vector<TSample *> &aSamplesList) const
{
  // The list is left as it was when the layer is refused, whereas SamplesForLayer empties it, so
  // test the result before reading the list.
  if (!aLayer || !aLayer->Hole)
    return false;
  aSamplesList.clear();
  const double roof = aLayer->Roof(), floor = aLayer->Floor();
  for (int i = 0; i < Samples.Count(); ++i) {
    TSample *sample = Samples.Sample(i);
    const double depth = sample->Depth();
    if (roof <= depth && depth <= floor && !std::isnan(sample->Values.ParamValue(aParameterID, false)))
      aSamplesList.push_back(sample);
  }
  return !aSamplesList.empty();
}

// Layer depths need no work here, since they are converted whenever they are read; the coordinate
// fields carry a display unit of their own.
void THole::SetDepthUnit(TJednostka value)
{
  if (value == m_depthUnit)
    return;
  m_depthUnit = value;
  const TUnitGroup *length = UnitGroup(2);
  const TUnitDefinition *unit = length ? length->Get(value == jStopa ? 3 : 0) : nullptr;
  // The water levels (106, 134) are no fields of the database header. The database header gives its
  // fields no unit group; these three are lengths, so they get the length group their unit needs.
  for (int id : {208, 209, 204})
    if (THeaderField *field = Header.GetField(id)) {
      field->UnitGroup = length;
      field->DisplayUnit = unit;
    }
}

// Drops what the list lacks, adds what is new, then shifts entries into place. From {1, 2, 3} to
// {3, 1}: 2 is dropped, leaving {1, 3}; 3 is found at position 1 and moved to 0, giving {3, 1}; 1
// then already stands at position 1. Standards that stay keep the soils chosen for them. An ID
// must occur once in aStandards, as it can hold only one position.
void THole::SetSoilSystems(const std::vector<int> &aStandards)
{
  auto contains = [](const std::vector<int> &list, int id) {
    return std::find(list.begin(), list.end(), id) != list.end();
  };
  for (int i = int(m_soilSystems.size()) - 1; i >= 0; --i) {
    const int standard = m_soilSystems[std::size_t(i)];
    if (contains(aStandards, standard))
      continue;
    for (int l = 0; l < Layers.Count(); ++l) {
      TLayerSoils &soils = Layers.Layer(l)->Soils();
      // A layer without this standard yields index -1, which Delete ignores.
      soils.Delete(soils.GetSoilIndexBySoilSystemID(standard));
    }
    m_soilSystems.erase(m_soilSystems.begin() + i);
  }
  for (int i = 0; i < int(aStandards.size()); ++i) {
    const int standard = aStandards[std::size_t(i)];
    if (!contains(m_soilSystems, standard)) {
      m_soilSystems.push_back(standard);
      for (int l = 0; l < Layers.Count(); ++l) {
        TLayerSoils &soils = Layers.Layer(l)->Soils();
        if (soils.GetSoilIndexBySoilSystemID(standard) < 0)
          soils.Append(standard);
      }
    }
    const int position =
        int(std::find(m_soilSystems.begin(), m_soilSystems.end(), standard) - m_soilSystems.begin());
    if (position == i)
      continue;
    m_soilSystems.erase(m_soilSystems.begin() + position);
    m_soilSystems.insert(m_soilSystems.begin() + i, standard);
    for (int l = 0; l < Layers.Count(); ++l) {
      TLayerSoils &soils = Layers.Layer(l)->Soils();
      const int from = soils.GetSoilIndexBySoilSystemID(standard);
      // A layer may hold fewer entries than the hole has standards, so the target is capped at its
      // last position; Move ignores the -1 of a missing entry.
      soils.Move(from, std::min(i, soils.Count() - 1));
    }
  }
}

double THole::DepthInUnit(double aStoredDepth) const
{
  return m_depthUnit == jStopa ? aStoredDepth / FootInMetres : aStoredDepth;
}

double THole::ShownDepth(double aStoredDepth) const
{
  if (std::isnan(aStoredDepth))
    return aStoredDepth;
  // The unit step comes first because the level is subtracted in the shown unit. In foot mode with
  // Z reading 120, a stored 3.048 becomes 10 and then the level 120 - 10 = 110. If Z has no value,
  // the plain depth is shown.
  double shown = DepthInUnit(aStoredDepth);
  if (DepthInReference)
    if (const THeaderField *z = Z(); z && !std::isnan(z->FloatValue()))
      shown = z->FloatValue() - shown;
  return shown;
}

double THole::StoredDepth(double aShownDepth) const
{
  if (std::isnan(aShownDepth))
    return aShownDepth;
  // Undoes ShownDepth in reverse order: level 110 under Z 120 gives 10 feet, then 10 * 0.3048 =
  // 3.048 metres. The round trip holds only if Z, the unit and the level mode are the same in both
  // calls.
  double depth = aShownDepth;
  if (DepthInReference)
    if (const THeaderField *z = Z(); z && !std::isnan(z->FloatValue()))
      depth = z->FloatValue() - depth;
  return m_depthUnit == jStopa ? depth * FootInMetres : depth;
}

// Not a pure test: Layers.CheckLayers puts the layers in depth order before comparing them, so
// their positions may change.
bool THole::Check()
{
  const THeaderField *name = HoleName();
  if (!name || name->AsString().trimmed().isEmpty()) {
    ui::showWarning(QStringLiteral("Hole name field cannot be empty."));
    return false;
  }
  if (!Layers.CheckLayers()) {
    ui::showWarning(QStringLiteral("Errors detected in soil profile structure."));
    return false;
  }
  for (int level = 1; level <= 3; ++level)
    if (!UserLayers.GetUserLayersByLevel(level)->CheckLayers()) {
      ui::showWarning(QStringLiteral("Errors detected in user layers %1 structure").arg(level));
      return false;
    }
  return true;
}

bool THole::SaveToXML(const QString &aFileName, const THoleExportSettings &aSettings, QString *aError) const
{
  xml::Document document;
  xml::Element *root = document.createRoot(QStringLiteral("BrevandHole"));
  bool written = SaveToXML(root, aSettings);
  if (written) {
    // The lenient DOM writes UTF-8; the file is UTF-16 with a byte-order mark, as its prolog says.
    QString text = QString::fromUtf8(document.saveToData());
    text.replace(QStringLiteral("encoding=\"UTF-8\""), QStringLiteral("encoding=\"UTF-16\""));
    written = text8::writeFileAtomically(aFileName, text8::toUtf16LE(text, true), aError);
  } else if (aError) {
    *aError = QStringLiteral("The hole has no layers to write.");
  }
  if (!written)
    ui::showError(QStringLiteral("Error exporting hole"));
  return written;
}

bool THole::SaveToXML(xml::Element *aItem, const THoleExportSettings &aSettings) const
{
  if (!aItem)
    return false;
  xmlv::writeInt(aItem, QStringLiteral("ID"), HoleID);
  xmlv::writeText(aItem, QStringLiteral("DbID"), aSettings.DatabaseID.toString(QUuid::WithBraces).toUpper());
  xml::Element *header = aItem->addChild(QStringLiteral("Header"));
  xml::Element *project = header->addChild(QStringLiteral("Project"));
  if (const TDatabaseProject *owner = Project())
    owner->Header.SaveToXML(project);
  Header.SaveToXML(header->addChild(QStringLiteral("Hole")));

  // Filled by the layers with the soil IDs they export, each once and in order of first use. The
  // soil and standard sections below depend on it, so the layers have to be written before them.
  std::vector<int> usedSoils;
  if (!Layers.SaveToXML(aItem->addChild(QStringLiteral("Layers")), aSettings, usedSoils))
    return false;

  xml::Element *standards = aItem->addChild(QStringLiteral("SoilStandards"));
  xml::Element *soils = aItem->addChild(QStringLiteral("Soils"));
  std::vector<const TSoilStandard *> metStandards;
  const TSoilStandards *allStandards = SoilStandards();
  for (int id : usedSoils) {
    xml::Element *element = soils->addChild(QStringLiteral("SoilType"));
    xmlv::writeInt(element, QStringLiteral("ID"), id);
    const TSoilType *soil = allStandards ? allStandards->GetSoilByID(id) : nullptr;
    if (!soil)
      continue;
    xmlv::writeText(element, QStringLiteral("Name"), soil->Name());
    const int styleID = allStandards->GetSoilDisplayStyleID(id, false);
    if (const TDELayerType *style =
            m_dictionaries.aDisplayStyles ? m_dictionaries.aDisplayStyles->GetItemID(styleID) : nullptr) {
      xmlv::writeInt(element, QStringLiteral("DisplayStyleID"), styleID);
      xmlv::writeInt(element, QStringLiteral("Color"), style->Color);
      xmlv::writeInt(element, QStringLiteral("HatchID"), style->HatchID);
    }
    const TSoilStandard *standard = allStandards->GetSoilStandardBySoilID(id);
    // Soils can share a standard, so its name is written only for the first soil that brings it;
    // the comparison is by address.
    if (standard && std::find(metStandards.begin(), metStandards.end(), standard) == metStandards.end()) {
      metStandards.push_back(standard);
      standards->addChild(QStringLiteral("Standard"))->setText(standard->StandardName());
    }
  }
  return true;
}

// Layers write the soils of all their standards here, through the one-argument TLayer::SaveToXML;
// no base standard is chosen and no used soils are gathered.
bool THole::SaveToXML(xml::Element *aItem) const
{
  if (!aItem)
    return false;
  xmlv::writeInt(aItem, QStringLiteral("HoleID"), HoleID);
  xml::Element *layers = aItem->addChild(QStringLiteral("Layers"));
  for (int i = 0; i < Layers.Count(); ++i)
    Layers.Layer(i)->SaveToXML(layers->addChild(QStringLiteral("Layer")));
  xml::Element *samples = aItem->addChild(QStringLiteral("Samples"));
  for (int i = 0; i < Samples.Count(); ++i)
    Samples.Sample(i)->SaveToXML(samples->addChild(QStringLiteral("Sample")));
  return false;
}
