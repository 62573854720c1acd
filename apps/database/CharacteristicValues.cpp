/*
 * Pools sample values and readings from the layers of several holes that share one geotechnical
 * layer, computes characteristic values from the pool and writes them back to those holes.
 * CollectGeotechnicalLayers has to run first, since it alone fills the entries with loaded holes;
 * CollectParameters and Calculate skip an entry without one. Calculate leaves its results in
 * m_data, with borrowed pointers into the loaded holes, and Save works from that data. Save locks
 * the holes, reads each again, writes it and releases it, then updates the parameter definitions.
 */
#include "CharacteristicValues.h"

#include "CharacteristicCalculation.h"
#include "DatabaseModule.h"
#include "Dictionaries.h"
#include "Hole.h"
#include "Layers.h"
#include "PropertyDefinitions.h"
#include "Samples.h"
#include "UserInteraction.h"

#include <algorithm>
#include <set>

namespace
{
// One number serves twice: it finds the dictionary in m_geoLayers and names the layer property
// whose value selects an entry of that dictionary.
constexpr int GeotechnicalLayerProperty = 79;
} // namespace

std::unique_ptr<THole> TdbCharacteristicHoleStore::LoadReadOnly(int aHoleID)
{
  auto hole = m_newHole();
  // A factory that yields no hole and a failed load both end as null, which callers treat as "not
  // loaded".
  if (!hole || !m_module.LoadHoleFromDatabase(hole.get(), aHoleID, false, true))
    return nullptr;
  return hole;
}

bool TdbCharacteristicHoleStore::TakeLock(int aHoleID)
{
  return m_module.TakeHoleEditFlag(aHoleID);
}

void TdbCharacteristicHoleStore::ReleaseLock(THole *aHole)
{
  m_module.ClearHoleEditFlag(aHole);
}

bool TdbCharacteristicHoleStore::LockHolder(int aHoleID, QString &aUser, QString &aComputer)
{
  return m_module.CheckHoleLoacked(aHoleID, aUser, aComputer);
}

bool TdbCharacteristicHoleStore::SaveHole(THole *aHole)
{
  return m_module.SaveHoleToDatabase(aHole);
}

bool TdbCharacteristicHoleStore::SaveDefinition(TPropertyDefinition *aDefinition)
{
  return m_module.SaveParameterDefinition(aDefinition, true);
}

// The definition's own defaults are only a starting point: Calculate replaces both with the user's
// choice, and Save compares that choice with the definition again.
TParameterCalculation::TParameterCalculation(TPropertyDefinition *aParameter)
    : Parameter(aParameter), MeanCalculation(aParameter ? aParameter->MeanCalculationMethod() : mvNotSet),
      DataSource(aParameter ? aParameter->DefaultMeanDataSource() : csUserValue)
{
}

double TParameterCalculation::Figure(int aIndex) const
{
  double native = 0;
  switch (aIndex) {
  case 0:
    native = NativeValue;
    break;
  case 1:
    native = NativeMeanValue;
    break;
  case 2:
    native = NativeStdDev;
    break;
  case 3:
    native = NativePopDev;
    break;
  default:
    return 0;
  }
  // Figures are kept in the base unit and converted only on the way out, so Save can write
  // NativeValue without converting back. A figure that was not calculated is still NaN here.
  return Parameter ? Parameter->BaseValueToDisplayValue(native) : native;
}

const std::vector<TOfferedMethod> &OfferedMeanMethods()
{
  // Built on the first call and kept for the program's life, so the returned reference stays
  // valid.
  static const std::vector<TOfferedMethod> methods = [] {
    // The order here is the order offered. Going by the texts, a mean of 20 with s = 4 gives 18
    // for Schneider minus and 16 for mean minus deviation; with a minimum of 12 the first quarter
    // is also 16.
    std::vector<TOfferedMethod> list{
        {mvMean, "Mean value μ"},
        {mvMeanSchneiderMinus, "Value acc. Schneider (μ-s/2)"},
        {mvMeanSchneiderPlus, "Value acc. Schneider (μ+s/2)"},
        {mvMiMinusS, "Mean minus deviation (μ-s)"},
        {mvMiPlusS, "Mean plus deviation (μ+s)"},
        {mvMeanPN81Minus, "Value acc. PN-81/B-03020 (μ-σ)"},
        {mvMeanPN81Plus, "Value acc. PN-81/B-03020 (μ+σ)"},
        {mvMeanEC7Minus, "Value acc. Eurocode 7 (μ-1.645*σ)"},
        {mvMeanEC7Plus, "Value acc. Eurocode 7 (μ+1.645*σ)"},
        {mvFirstQuarter, "First quarter ((μ+min)/2)"},
        {mvFourthQuarter, "Fourth quarter ((μ+max)/2)"},
    };
    for (TMeanCalculationMethod m : {mvDuncanMinus, mvDuncanPlus, mvCILMinus, mvCILPlus})
      list.push_back({m, MeanCalculationMethodToString(m)});
    return list;
  }();
  return methods;
}

// Both arguments are kept as references and must outlive this object.
TGroupLayerCalculation::TGroupLayerCalculation(ICharacteristicHoleStore &aStore,
                                               const TDBDictionaryList &aGeoLayers)
    : m_store(aStore), m_geoLayers(aGeoLayers)
{
}

// Defined here because destroying the entries deletes their holes, which needs the full THole
// type; the header only declares it.
TGroupLayerCalculation::~TGroupLayerCalculation() = default;

QString TGroupLayerCalculation::HoleName(const THole *aHole)
{
  return aHole && aHole->HoleName() ? aHole->HoleName()->AsString() : QString();
}

void TGroupLayerCalculation::AddHoles(const std::vector<std::pair<int, QString>> &aHoles)
{
  for (const auto &[id, name] : aHoles) {
    // The search covers entries added earlier in this same call, so an ID repeated within aHoles
    // is also taken once. The first entry keeps its name and its loaded hole.
    const bool chosen = std::any_of(m_entries.begin(), m_entries.end(),
                                    [id = id](const auto &entry) { return entry->HoleID == id; });
    if (!chosen)
      m_entries.push_back(std::make_unique<TEntry>(TEntry{id, name, nullptr}));
  }
}

void TGroupLayerCalculation::RemoveHoles(const std::vector<int> &aHoleIDs)
{
  std::erase_if(m_entries, [&](const auto &entry) {
    return std::find(aHoleIDs.begin(), aHoleIDs.end(), entry->HoleID) != aHoleIDs.end();
  });
}

std::vector<const TDictionaryValue *> TGroupLayerCalculation::CollectGeotechnicalLayers()
{
  std::vector<const TDictionaryValue *> found;
  const TDBDictionary *dictionary = m_geoLayers.GetByID(GeotechnicalLayerProperty);
  // Without the dictionary this returns before any hole is loaded, so the later steps find no
  // holes to work on either.
  if (!dictionary)
    return found;
  for (const auto &entry : m_entries) {
    if (!entry->Hole)
      entry->Hole = m_store.LoadReadOnly(entry->HoleID);
    if (!entry->Hole)
      continue;
    for (int i = 0; i < entry->Hole->Layers.Count(); ++i) {
      // An ID the dictionary does not know gives null and is passed over. Duplicates are
      // recognised by entry, not by name, so two entries with the same name both appear.
      const TDictionaryValue *value =
          dictionary->GetByID(entry->Hole->Layers.Layer(i)->GetDictionaryID(GeotechnicalLayerProperty));
      if (value && std::find(found.begin(), found.end(), value) == found.end())
        found.push_back(value);
    }
  }
  // Stable, so names differing only in letter case keep the order in which the holes yielded them.
  std::stable_sort(found.begin(), found.end(), [](const TDictionaryValue *a, const TDictionaryValue *b) {
    return a->Name().compare(b->Name(), Qt::CaseInsensitive) < 0;
  });
  return found;
}

namespace
{
bool inGeoLayer(const TLayer *aLayer, const TDictionaryValue *aGeoLayer)
{
  // Compares IDs, so layers of separately loaded copies of a hole match alike; a null geotechnical
  // layer matches nothing.
  return aGeoLayer && aLayer->GetDictionaryID(GeotechnicalLayerProperty) == aGeoLayer->ID();
}

} // namespace

std::vector<TPropertyDefinition *>
TGroupLayerCalculation::CollectParameters(const TDictionaryValue *aGeoLayer) const
{
  std::vector<TPropertyDefinition *> found;
  const auto add = [&found](TPropertyDefinition *definition) {
    if (definition && std::find(found.begin(), found.end(), definition) == found.end())
      found.push_back(definition);
  };
  if (!aGeoLayer)
    return found;
  for (const auto &entry : m_entries) {
    const THole *hole = entry->Hole.get();
    if (!hole)
      continue;
    for (int l = 0; l < hole->Layers.Count(); ++l) {
      const TLayer *layer = hole->Layers.Layer(l);
      if (!inGeoLayer(layer, aGeoLayer))
        continue;
      std::vector<TSample *> samples;
      hole->SamplesForLayer(samples, layer);
      for (const TSample *sample : samples)
        for (int v = 0; v < sample->Values.Count(); ++v) {
          const TSampleValue *value = sample->Values.Get(v);
          // A parameter is offered only if some sample has a number for it; an empty value would
          // give the statistics nothing to work with.
          if (value->ParameterLink && !std::isnan(value->NativeValue))
            add(value->ParameterLink->Definition);
        }
      // Readings count also for layers without samples: a layer logged only by readings still
      // has a characteristic value to give.
      for (int p = 0; p < hole->Params.Count(); ++p) {
        const TParameter *parameter = hole->Params.Get(p);
        for (int r = 0; r < parameter->Count(); ++r) {
          const TParamValue *reading = parameter->Get(r);
          // Readings with a sample GUID are left out, as they do not count as readings of the
          // layer itself. One usable reading within the layer's depths is enough, hence the break.
          if (reading->SampleGuid.isNull() && !std::isnan(reading->NativeValue) &&
              layer->ContainsDepth(reading->Depth())) {
            add(parameter->Definition);
            break;
          }
        }
      }
    }
  }
  return found;
}

std::vector<double> TGroupLayerCalculation::Calculate(const TDictionaryValue *aGeoLayer,
                                                      const std::vector<TParameterRequest> &aRequests)
{
  std::vector<double> shown;
  // Earlier results go first, even when no layer is given; Save then finds nothing to write and
  // returns false.
  m_data.Clear();
  m_data.GeotechnicalLayer = aGeoLayer;
  if (!aGeoLayer)
    return shown;
  for (const TParameterRequest &request : aRequests) {
    auto calculation = std::make_unique<TParameterCalculation>(request.Parameter);
    calculation->MeanCalculation = request.Method;
    calculation->DataSource = request.Source;
    const int id = request.Parameter ? request.Parameter->PropertyID() : -1;
    const bool useSamples = request.Source == csFromExternalAndSamples || request.Source == csFromSamples;
    const bool useReadings = request.Source == csFromExternalAndSamples || request.Source == csFromExternal;
    // One list for all holes, so each value weighs the same: 10 and 12 from one hole and 20 from
    // another average to 14, not to 15.5 as the mean of the two hole means would.
    std::vector<double> values;
    for (const auto &entry : m_entries) {
      if (!entry->Hole)
        continue;
      auto calcHole = std::make_unique<TCalcHole>();
      calcHole->Hole = entry->Hole.get();
      for (int l = 0; l < entry->Hole->Layers.Count(); ++l) {
        TLayer *layer = entry->Hole->Layers.Layer(l);
        if (!inGeoLayer(layer, aGeoLayer))
          continue;
        auto calcLayer = std::make_unique<TCalcLayer>();
        calcLayer->Layer = layer;
        // Samples and readings are recorded whatever the source; the source decides only which of
        // them enter the statistics.
        layer->SamplesForParameter(calcLayer->Samples, id);
        if (useSamples)
          for (const TSample *sample : calcLayer->Samples) {
            const double value = sample->Values.ParamValue(id, true);
            if (!std::isnan(value))
              values.push_back(value);
          }
        layer->ExternalsForParameter(calcLayer->ExternalValues, id);
        if (useReadings)
          for (const TParamValue *reading : calcLayer->ExternalValues)
            if (!std::isnan(reading->NativeValue))
              values.push_back(reading->NativeValue);
        calcHole->Layers.push_back(std::move(calcLayer));
      }
      // Added even when no layer matched: the empty layer list is how Save knows to report the
      // hole and leave it out.
      calculation->Holes.push_back(std::move(calcHole));
    }
    // On failure the calculation keeps its NaN figures, and NaN is also pushed to the result so
    // that it stays aligned with the requests by index.
    double value = std::nan(""), mean = std::nan(""), stdDev = std::nan(""), popDev = std::nan("");
    const TCharacteristicStatus status =
        CalculateCharacteristicValue(&values, request.Method, value, mean, stdDev, popDev);
    if (status == csOK) {
      calculation->NativeValue = value;
      calculation->NativeMeanValue = mean;
      calculation->NativeStdDev = stdDev;
      calculation->NativePopDev = popDev;
      shown.push_back(calculation->Value());
    } else {
      shown.push_back(std::nan(""));
      const char *reason = status == csNoList      ? "value list is invalid"
                           : status == csEmptyList ? "value list is empty for selected data source"
                                                   : "result value is unknown";
      ui::showMessage(QString("Parameter \"%1\" - %2")
                          .arg(request.Parameter
                                   ? request.Parameter->GetPropertyDisplayName(cdName, false, udNone)
                                   : QString(),
                               reason));
    }
    m_data.Items.push_back(std::move(calculation));
  }
  return shown;
}

bool TGroupLayerCalculation::Save(QStringList *aSaved)
{
  const TDictionaryValue *geoLayer = m_data.GeotechnicalLayer;
  if (!geoLayer || m_data.Items.empty())
    return false;
  // The holes to write, in the order chosen.
  std::vector<THole *> targets;
  for (const auto &calculation : m_data.Items)
    for (const auto &calcHole : calculation->Holes) {
      // The check runs per parameter, so a hole without the layer is reported once for each
      // parameter calculated.
      if (calcHole->Layers.empty()) {
        ui::showMessage(
            QString(
                "Geotechnical layer \"%1\" not exists in hole \"%2\" - no data will be written for this hole")
                .arg(geoLayer->Name(), HoleName(calcHole->Hole)));
        continue;
      }
      // Every parameter lists the same holes, but each must be locked and stored only once.
      if (std::find(targets.begin(), targets.end(), calcHole->Hole) == targets.end())
        targets.push_back(calcHole->Hole);
    }

  // The holes were read without a lock: every lock is taken before anything is written, so that a
  // hole someone opened meanwhile is neither overwritten nor half of the group stored.
  std::vector<THole *> locked;
  for (THole *hole : targets) {
    if (m_store.TakeLock(hole->HoleID)) {
      locked.push_back(hole);
      continue;
    }
    QString user, computer;
    m_store.LockHolder(hole->HoleID, user, computer);
    // Gives back the locks already taken: if the third of three holes is held elsewhere, the first
    // two are freed and nothing has been written.
    for (THole *taken : locked)
      m_store.ReleaseLock(taken);
    ui::showError(QString("Hole %1 is currently opened by %2 on computer %3. Close hole before continue")
                      .arg(HoleName(hole), user, computer));
    return false;
  }

  // Each hole is read again under its lock so that edits saved since it was listed survive.
  std::set<const THole *> stored;
  QString failure;
  for (std::size_t i = 0; i < locked.size(); ++i) {
    THole *listed = locked[i];
    std::unique_ptr<THole> fresh = m_store.LoadReadOnly(listed->HoleID);
    bool ok = bool(fresh);
    if (ok) {
      // The copy was loaded read-only, but its lock is now held, so it is opened for writing
      // before the store.
      fresh->ReadOnly = false;
      for (const auto &calculation : m_data.Items) {
        const int id = calculation->Parameter->PropertyID();
        // The fresh copy is what gets stored; the listed one receives the same values so that the
        // holes in memory agree with it. Layers are matched anew in each copy, since the fresh one
        // may have been edited.
        for (THole *hole : {listed, fresh.get()})
          for (int l = 0; l < hole->Layers.Count(); ++l) {
            TLayer *layer = hole->Layers.Layer(l);
            if (!inGeoLayer(layer, geoLayer))
              continue;
            TLayerProperty *property = layer->LayerProperites().AddProperty(id);
            property->NativeValue = calculation->NativeValue;
            property->CharacteristicValueMode = csFromBrevandByGeoTech;
            property->CharacteristicValueCalculationMethod = calculation->MeanCalculation;
          }
      }
      ok = m_store.SaveHole(fresh.get());
    }
    // Released before the result is examined, so success and failure both free this hole.
    m_store.ReleaseLock(listed);
    if (!ok) {
      // Frees the holes not reached yet. If the second of three fails, the first stays stored and
      // the third is never written.
      for (std::size_t j = i + 1; j < locked.size(); ++j)
        m_store.ReleaseLock(locked[j]);
      failure = HoleName(listed);
      break;
    }
    stored.insert(listed);
  }

  QStringList saved;
  for (const auto &calculation : m_data.Items)
    for (const auto &calcHole : calculation->Holes)
      if (stored.count(calcHole->Hole) && !calcHole->Layers.empty())
        saved << HoleName(calcHole->Hole);
  if (aSaved)
    *aSaved = saved;
  // Comes after aSaved is filled, so the caller learns which holes were stored before the failure.
  // Returning here leaves the parameter definitions with their former defaults.
  if (!failure.isEmpty()) {
    ui::showError(QString("Hole \"%1\" cannot be saved. Saved holes: %2").arg(failure, saved.join('\n')));
    return false;
  }

  for (const auto &calculation : m_data.Items) {
    TPropertyDefinition *definition = calculation->Parameter;
    // Only a definition whose method or data source differs from the one used is changed and
    // stored.
    if (definition->MeanCalculationMethod() == calculation->MeanCalculation &&
        definition->DefaultMeanDataSource() == calculation->DataSource)
      continue;
    definition->SetMeanCalculationMethod(calculation->MeanCalculation);
    definition->SetDefaultMeanDataSource(calculation->DataSource);
    m_store.SaveDefinition(definition);
  }
  ui::showMessage(QString("Done Saved holes: %1").arg(saved.join('\n')));
  return true;
}
