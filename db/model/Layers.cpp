/*
 * Holds the layers of a borehole profile with their properties and soils, and edits, sorts,
 * checks, describes and exports them. A layer's roof and floor are numeric properties like others,
 * with IDs 2 and 3, and the parent hole converts them to and from the shown unit or level. Missing
 * numbers are NaN throughout, and comparisons are arranged so that they drop out or sort last.
 * Names and symbols are looked up in dictionaries and soil standards that belong to others, and a
 * soil that is unknown in one standard can be replaced by one from another. Sorting hands back the
 * depths it has read, which the gap and overlap check then uses.
 */
#include "Layers.h"

#include "CharacteristicCalculation.h"
#include "Dictionaries.h"
#include "Hole.h"
#include "HoleExportSettings.h"
#include "NumberText.h"
#include "SoilStandards.h"
#include "UserInteraction.h"
#include "XmlDom.h"
#include "XmlValues.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <utility>

namespace
{

// Inline for the sorts: equal within max(1E-12, 1E-12 x the smaller magnitude), missing last.
inline int compareDepths(double a, double b)
{
  const bool aMissing = std::isnan(a), bMissing = std::isnan(b);
  // Missing values are settled first because a comparison with NaN is false in both directions and
  // would give no consistent order. Two missing depths are equal.
  if (aMissing || bMissing)
    return aMissing == bMissing ? 0 : (aMissing ? 1 : -1);
  // Up to magnitude 1 the tolerance is the fixed 1E-12; above that it grows with the value, so at
  // 100 metres it is 1E-10.
  const double tolerance = std::max(1e-12, 1e-12 * std::min(std::fabs(a), std::fabs(b)));
  if (std::fabs(a - b) <= tolerance)
    return 0;
  return a < b ? -1 : 1;
}

} // namespace

int CompareDepthValues(double a, double b)
{
  return compareDepths(a, b);
}

int CompareValuesMissingFirst(double a, double b)
{
  // Differs from CompareDepthValues only when exactly one value is missing; with both missing,
  // compareDepths still answers 0.
  if (std::isnan(a) != std::isnan(b))
    return std::isnan(a) ? -1 : 1;
  return compareDepths(a, b);
}

namespace
{

// Half to even at two decimals, as numtext::roundHalfEven decides ties, without its power of ten;
// the result counts hundredths.
double wholeHundredths(double value)
{
  // A decimal tie rarely survives the multiplication exactly: 1.015 can land a hair under 101.5,
  // which nearbyint would take to 101. The test below accepts anything very close to a half as a
  // tie and goes to the even neighbour, here 102, while 1.005 gives 100.
  const double scaled = value * 100;
  double rounded = std::nearbyint(scaled);
  if (std::fabs(std::fabs(scaled - std::trunc(scaled)) - 0.5) < 1e-9 * std::max(1.0, std::fabs(scaled))) {
    // Using floor rather than truncation keeps the rule right below zero: -100.5 has the lower
    // neighbour -101, which is odd, so the result is -100.
    const double lower = std::floor(scaled);
    rounded = std::fmod(lower, 2.0) == 0 ? lower : lower + 1;
  }
  return rounded;
}

double roundHundredths(double value)
{
  // NaN and infinities pass through unchanged, so a missing depth stays missing.
  if (!std::isfinite(value))
    return value;
  return wholeHundredths(value) / 100;
}

QString fixed2(double value)
{
  return numtext::formatFixed(value, 2);
}

} // namespace

// TLayerProperty ---------------------------------------------------------------------------------

TLayerProperty::TLayerProperty(TPropertyDefinition *aDefinition, const TDBDictionaryList *aDBDictionaries,
                               const TSoilStandards *aSoilStandards)
    : DBDictionaries(aDBDictionaries), SoilStandards(aSoilStandards), Definition(aDefinition)
{
}

TLayerProperty::TLayerProperty(int aPropertyID, const THole *aHole)
{
  if (!aHole)
    return;
  DBDictionaries = aHole->DBDictionaries();
  SoilStandards = aHole->SoilStandards();
  if (const TPropertyDefinitions *definitions = aHole->PropertiesDefinitions())
    Definition = definitions->GetPropertyByID(aPropertyID);
}

// Copies the definition and the value but not the dictionary and standard pointers, so the target
// goes on using the reference data it was built with. The ID is copied directly, without SetDbID,
// because the matching text comes along with it.
void TLayerProperty::Assign(const TLayerProperty *aSource)
{
  if (!aSource || aSource == this)
    return;
  Definition = aSource->Definition;
  NativeValue = aSource->NativeValue;
  TextValue = aSource->TextValue;
  m_dbID = aSource->m_dbID;
  DbIDs = aSource->DbIDs;
}

// NativeValue is in the definition's base unit and this is the display value; SetFloatValue makes
// the opposite conversion. Without a definition both pass the number through.
double TLayerProperty::FloatValue() const
{
  return Definition ? Definition->BaseValueToDisplayValue(NativeValue) : NativeValue;
}

void TLayerProperty::SetFloatValue(double value)
{
  NativeValue = Definition ? Definition->DisplayValueToBaseValue(value) : value;
}

// Keeps TextValue in step with the ID. Setting the same ID again does nothing, so the text is not
// refreshed if the dictionary entry has been renamed meanwhile.
void TLayerProperty::SetDbID(int value)
{
  if (value == m_dbID)
    return;
  m_dbID = value;
  if (!Definition)
    return;
  // Property 1 is the soil, whose names come from the soil standards instead of a database
  // dictionary.
  if (Definition->PropertyID() == 1) {
    TextValue = SoilStandards ? SoilStandards->GetSoilNameByID(value) : QString();
    return;
  }
  if (const TDBDictionary *dictionary =
          DBDictionaries ? DBDictionaries->GetByID(Definition->PropertyID()) : nullptr) {
    // An ID the dictionary lacks empties the text; if the property has no dictionary at all, the
    // old text stays.
    const TDictionaryValue *entry = dictionary->GetByID(value);
    TextValue = entry ? entry->Name() : QString();
  }
}

QString TLayerProperty::DisplayName(TParameterDisplayStyle aDisplayMode, bool aAddUnit,
                                    TUnitDisplayStyle aUnitDisplayMode) const
{
  return Definition ? Definition->GetPropertyDisplayName(aDisplayMode, aAddUnit, aUnitDisplayMode)
                    : QString();
}

// Looks the name up at each call instead of using TextValue, so a renamed entry shows its present
// name.
QString TLayerProperty::entryName() const
{
  if (PropertyID() == 1)
    return SoilStandards ? SoilStandards->GetSoilNameByID(m_dbID) : QString();
  return DBDictionaries ? DBDictionaries->GetValue(PropertyID(), m_dbID, false) : QString();
}

QString TLayerProperty::entryShortcut() const
{
  if (PropertyID() == 1)
    return SoilStandards ? SoilStandards->GetSoilShortcutByID(m_dbID) : QString();
  return DBDictionaries ? DBDictionaries->GetValue(PropertyID(), m_dbID, true) : QString();
}

QString TLayerProperty::GetAsText(TParameterDisplayStyle aDisplayMode) const
{
  if (!Definition)
    return TextValue;
  switch (Definition->PropertyType()) {
  case lptText:
    return TextValue;
  case lptNumber: {
    const double value = FloatValue();
    if (std::isnan(value))
      return {};
    // A negative precision counts as 0. With precision 1, 2.25 is a tie and rounds to the even
    // 2.2.
    return numtext::formatFloat(numtext::roundHalfEven(value, std::max(0, Definition->Precision())));
  }
  case lptDictionary:
    switch (aDisplayMode) {
    case cdName:
      return entryName();
    // Dictionary entries are shown by their shortcut when a symbol is asked for.
    case cdShortcut:
    case cdSymbol:
      return entryShortcut();
    case cdNameShortcut:
      return QStringLiteral("%1 %2").arg(entryName(), entryShortcut());
    case cdShortcutName:
      return QStringLiteral("%1 %2").arg(entryShortcut(), entryName());
    default:
      return {};
    }
  default:
    return {};
  }
}

// Answers 0 for a property that is not a dictionary value; TLayer::SoilType reads its code through
// this.
int TLayerProperty::SpecialValue() const
{
  if (!Definition || Definition->PropertyType() != lptDictionary || !DBDictionaries)
    return 0;
  return DBDictionaries->GetSpecialValue(Definition->PropertyID(), m_dbID);
}

// TLayerProperties -------------------------------------------------------------------------------

TLayerProperty *TLayerProperties::Get(int index) const
{
  return index >= 0 && index < Count() ? m_items[std::size_t(index)].get() : nullptr;
}

bool TLayerProperties::Remove(const TLayerProperty *aProperty)
{
  // The search is by address, so only this very object is removed. It is destroyed with its entry,
  // and the caller's pointer must not be used afterwards.
  const auto found = std::find_if(m_items.begin(), m_items.end(),
                                  [aProperty](const auto &p) { return p.get() == aProperty; });
  if (found == m_items.end())
    return false;
  m_items.erase(found);
  return true;
}

TLayerProperty *TLayerProperties::AddProperty(int aPropertyID)
{
  // A property already present is returned with its value, which lets the setters call this
  // without asking first.
  if (TLayerProperty *present = GetByPropertyID(aPropertyID))
    return present;
  const THole *hole = Parent ? Parent->Hole : nullptr;
  auto property = std::make_unique<TLayerProperty>(aPropertyID, hole);
  // The layer's own reference data replaces what the constructor took from the hole.
  if (Parent) {
    property->DBDictionaries = Parent->DBDictionaries;
    property->SoilStandards = Parent->SoilStandards;
  }
  // Items are held through unique_ptr, so pointers handed out earlier stay valid when the vector
  // grows.
  m_items.push_back(std::move(property));
  return m_items.back().get();
}

TLayerProperty *TLayerProperties::GetByPropertyID(int aPropertyID) const
{
  for (const auto &property : m_items)
    if (property->Definition && property->Definition->PropertyID() == aPropertyID)
      return property.get();
  return nullptr;
}

void TLayerProperties::Assign(const TLayerProperties *aSource)
{
  if (!aSource || aSource == this)
    return;
  // Properties the source lacks go first, from the end so that erasing does not shift the ones
  // still to be tested. Those in both lists are updated in place, so pointers to them remain
  // valid.
  for (int i = Count() - 1; i >= 0; --i)
    if (!aSource->GetByPropertyID(m_items[std::size_t(i)]->PropertyID()))
      m_items.erase(m_items.begin() + i);
  for (const auto &from : aSource->m_items) {
    TLayerProperty *own = GetByPropertyID(from->PropertyID());
    if (!own) {
      m_items.push_back(
          std::make_unique<TLayerProperty>(from->Definition, from->DBDictionaries, from->SoilStandards));
      own = m_items.back().get();
    }
    own->Assign(from.get());
  }
}

bool TLayerProperties::CalculatePropertyValue(double &aValue, int aPropertyID, int aSourceID,
                                              TParameterCharacteristicSource aSource,
                                              TMeanCalculationMethod aMethod) const
{
  if (!Parent || !Parent->Hole)
    return false;
  const THole &hole = *Parent->Hole;
  const double roof = Parent->Roof(), floor = Parent->Floor();
  // Both boundaries count, so a reading exactly on a boundary contributes to the layer above and
  // the layer below; a NaN depth is never in range.
  auto inRange = [&](double depth) { return roof <= depth && depth <= floor; };
  const TParameter *parameter = hole.Params.GetParameterByID(aPropertyID);
  std::vector<double> values;
  switch (aSource) {
  case csFromExternalAndSamples:
  case csFromExternal:
    if (parameter)
      for (int i = 0; i < parameter->Count(); ++i) {
        const TParamValue *reading = parameter->Get(i);
        // A null sample GUID means an external reading. The combined source takes readings of
        // either kind from the parameter, so samples need no second pass.
        if (inRange(reading->NativeDepth) &&
            (aSource == csFromExternalAndSamples || reading->SampleGuid.isNull()))
          values.push_back(reading->NativeValue);
      }
    break;
  case csFromSamples:
    for (int i = 0; i < hole.Samples.Count(); ++i) {
      const TSample *sample = hole.Samples.Sample(i);
      const double value = sample->Values.ParamValue(aPropertyID, true);
      if (inRange(sample->Depth()) && !std::isnan(value))
        values.push_back(value);
    }
    break;
  // aSourceID is a sample ID here, and the layer's depth range is not applied: the sample is taken
  // wherever it lies.
  case csFromSingleSample: {
    const TSample *sample = hole.Samples.GetSampleByID(aSourceID);
    if (!sample)
      return false;
    const double value = sample->Values.ParamValue(aPropertyID, true);
    if (std::isnan(value))
      return false;
    aValue = value;
    return true;
  }
  case csFromSingleExternal: {
    // For an external reading aSourceID is a position among the parameter's readings, not an ID.
    const TParamValue *reading = parameter ? parameter->Get(aSourceID) : nullptr;
    if (!reading || std::isnan(reading->NativeValue))
      return false;
    aValue = reading->NativeValue;
    return true;
  }
  default:
    break;
  }
  if (values.empty())
    return false;
  // One value needs no averaging and is returned as it is, whatever the method.
  if (values.size() == 1) {
    aValue = values.front();
    return !std::isnan(aValue);
  }
  double mean = 0;
  const TCharacteristicStatus status = CalculateMeanByMethod(&values, aMethod, aValue, mean);
  return status == csOK;
}

QString TLayerProperties::GetValueAsText(int aPropertyID, int aSoilStandardID,
                                         TParameterDisplayStyle aDisplayMode, bool aUseMixedStandards,
                                         bool aFillEvenIfEmpty, bool aIncludePrefix, bool aIncludeUnit) const
{
  (void)aFillEvenIfEmpty;
  if (!Parent)
    return {};
  // The soil is read from the layer's soil entries, not from a property value, because a layer has
  // a soil for each standard.
  if (aPropertyID == 1) {
    const TLayerSoil *entry = Parent->Soils().GetSoilBySoilSystemID(aSoilStandardID);
    const TSoilType *soil = entry ? entry->SoilType() : nullptr;
    // With mixed standards an unknown soil gives way to the first known soil of another standard;
    // if there is none, the unknown one is kept.
    if (soil && soil->Unknown && aUseMixedStandards)
      if (const TLayerSoil *other = Parent->Soils().GetFirstCorrectSoil(aSoilStandardID))
        soil = other->SoilType();
    if (!soil)
      return {};
    switch (aDisplayMode) {
    case cdName:
      return soil->Name();
    case cdShortcut:
      return soil->Shortcut();
    case cdSymbol:
      // The soil's own standard is passed, which may differ from aSoilStandardID after the
      // replacement above; the last argument is false because that replacement is already done.
      return Parent->GetSoilDescription(soil->StandardID(), sdSymbol, false);
    default:
      return {};
    }
  }
  // Admixtures are a list of IDs kept by the layer itself. IDs without a name in the dictionary
  // are skipped, so no stray commas appear.
  if (aPropertyID == 39) {
    QString text;
    const TDBDictionaryList *dictionaries = Parent->DBDictionaries;
    for (int id : Parent->LayerAdmixtures()) {
      const QString name = dictionaries ? dictionaries->GetValue(39, id, false) : QString();
      if (name.isEmpty())
        continue;
      text = text.isEmpty() ? name : QStringLiteral("%1, %2").arg(text, name);
    }
    return text;
  }
  const TLayerProperty *property = GetByPropertyID(aPropertyID);
  if (!property)
    return {};
  QString text = property->GetAsText(aDisplayMode);
  const TPropertyDefinition *definition = property->Definition;
  if (!definition)
    return text;
  // The unit is added before the prefix, so a value 12 with unit kPa and shortcut c becomes "c: 12
  // [kPa]".
  if (definition->PropertyType() == lptNumber) {
    if (aIncludeUnit && definition->DisplayUnit())
      text = QStringLiteral("%1 [%2]").arg(text, definition->DisplayUnit()->Shortcut);
    if (aIncludePrefix)
      text = QStringLiteral("%1: %2").arg(definition->Shortcut(), text);
  } else if (definition->PropertyType() == lptDictionary && aIncludePrefix) {
    text = QStringLiteral("%1: %2").arg(definition->Shortcut(), text);
  }
  return text;
}

// TLayerSoil -------------------------------------------------------------------------------------

TLayerSoil::TLayerSoil(const THole *aHole, int aSoilSystemID) : Hole(aHole), SoilSystemID(aSoilSystemID)
{
  // A new entry starts with the unknown soil of its standard, if the standard has one, so it can
  // be shown before a soil is chosen.
  const TSoilStandards *standards = aHole ? aHole->SoilStandards() : nullptr;
  const TSoilStandard *standard = standards ? standards->GetSoilStandardByID(aSoilSystemID) : nullptr;
  if (const TSoilType *unknown = standard ? standard->UnknownSoil() : nullptr)
    SoilID = unknown->ID();
}

TSoilType *TLayerSoil::SoilType() const
{
  // Only the ID is stored; the soil is looked up at each call and is null when the standards do
  // not contain it.
  const TSoilStandards *standards = Hole ? Hole->SoilStandards() : nullptr;
  return standards ? standards->GetSoilByID(SoilID) : nullptr;
}

QString TLayerSoil::Name() const
{
  const TSoilType *soil = SoilType();
  return soil ? soil->Name() : QString();
}

QString TLayerSoil::SoilDescription() const
{
  const TSoilType *soil = SoilType();
  return soil ? soil->SoilDescription() : QString();
}

int TLayerSoil::DisplayStyleID() const
{
  const TSoilStandards *standards = Hole ? Hole->SoilStandards() : nullptr;
  return standards ? standards->GetSoilDisplayStyleID(SoilID, false) : -1;
}

// TLayerSoils ------------------------------------------------------------------------------------

TLayerSoils::TLayerSoils(const THole *aHole, const std::vector<int> &aStandards) : Hole(aHole)
{
  for (int standard : aStandards)
    Append(standard);
}

TLayerSoil *TLayerSoils::Get(int index) const
{
  return index >= 0 && index < Count() ? m_items[std::size_t(index)].get() : nullptr;
}

TLayerSoil *TLayerSoils::Append(int aSoilSystemID)
{
  // Duplicates are not looked for here, so a caller adding a standard to an existing layer tests
  // for it first, as THole::SetSoilSystems does.
  m_items.push_back(std::make_unique<TLayerSoil>(Hole, aSoilSystemID));
  return m_items.back().get();
}

void TLayerSoils::Delete(int index)
{
  if (index >= 0 && index < Count())
    m_items.erase(m_items.begin() + index);
}

void TLayerSoils::Move(int aFrom, int aTo)
{
  // aTo is the final position, counted after the item has been taken out: moving 0 to 2 in A, B, C
  // leaves B, C and then gives B, C, A. Positions outside the list, including the -1 of a failed
  // search, change nothing.
  if (aFrom < 0 || aFrom >= Count() || aTo < 0 || aTo >= Count() || aFrom == aTo)
    return;
  auto item = std::move(m_items[std::size_t(aFrom)]);
  m_items.erase(m_items.begin() + aFrom);
  m_items.insert(m_items.begin() + aTo, std::move(item));
}

void TLayerSoils::Assign(const TLayerSoils *aSource)
{
  if (!aSource || aSource == this)
    return;
  // Entries are rebuilt, so earlier pointers to them end here. Append binds the new ones to this
  // list's hole and sets the unknown soil, which the source's SoilID then replaces.
  m_items.clear();
  for (const auto &from : aSource->m_items)
    Append(from->SoilSystemID)->SoilID = from->SoilID;
}

TLayerSoil *TLayerSoils::GetSoilBySoilSystemID(int aSoilSystemID) const
{
  // A failed search gives -1, which Get turns into null.
  return Get(GetSoilIndexBySoilSystemID(aSoilSystemID));
}

int TLayerSoils::GetSoilIndexBySoilSystemID(int aSoilSystemID) const
{
  for (int i = 0; i < Count(); ++i)
    if (m_items[std::size_t(i)]->SoilSystemID == aSoilSystemID)
      return i;
  return -1;
}

// "First" means list order, so the order of the hole's standards decides which soil stands in for
// an unknown one.
TLayerSoil *TLayerSoils::GetFirstCorrectSoil(int aExcludedStandardID) const
{
  for (const auto &entry : m_items) {
    if (entry->SoilSystemID == aExcludedStandardID)
      continue;
    const TSoilType *soil = entry->SoilType();
    if (soil && !soil->Unknown)
      return entry.get();
  }
  return nullptr;
}

// TLayer -----------------------------------------------------------------------------------------

TLayer::TLayer(THole *aHole, int aLayerID)
    : SoilStandards(aHole ? aHole->SoilStandards() : nullptr),
      DBDictionaries(aHole ? aHole->DBDictionaries() : nullptr),
      Chrono(aHole ? aHole->Dictionaries().aChrono : nullptr),
      Sedimentations(aHole ? aHole->Dictionaries().aSedimentations : nullptr), LayerID(aLayerID), Hole(aHole),
      m_properties(this), m_soils(aHole, aHole ? aHole->SoilSystems() : std::vector<int>())
{
  // Roof and floor exist from the start, with missing values. NativeValue is written directly
  // because SetNumber would remove the property on NaN.
  m_properties.AddProperty(2)->NativeValue = std::nan("");
  m_properties.AddProperty(3)->NativeValue = std::nan("");
}

// LayerID and Hole are not copied, so the copy keeps its own identity and place; the depths are
// copied, as they are properties.
void TLayer::Assign(const TLayer *aSource)
{
  if (!aSource || aSource == this)
    return;
  m_properties.Assign(&aSource->m_properties);
  m_soils.Assign(&aSource->m_soils);
  m_admixtures = aSource->m_admixtures;
  CanDelete = aSource->CanDelete;
}

double TLayer::shownDepth(int aPropertyID) const
{
  const double stored = GetNumber(aPropertyID);
  if (std::isnan(stored))
    return stored;
  // Rounded in the shown unit: 1 metre in foot mode is 3.2808 and reads 3.28.
  return roundHundredths(Hole ? Hole->ShownDepth(stored) : stored);
}

void TLayer::setShownDepth(int aPropertyID, double value)
{
  TLayerProperty *property = m_properties.AddProperty(aPropertyID);
  if (std::isnan(value)) {
    property->NativeValue = value;
    return;
  }
  // Rounding again in metres recovers the stored value: 3.28 feet is 0.999744 metres and is kept
  // as 1.00. A missing value takes the branch above and leaves the property in place, unlike in
  // SetNumber.
  property->NativeValue = roundHundredths(Hole ? Hole->StoredDepth(value) : value);
}

double TLayer::DepthFrom() const
{
  return shownDepth(2);
}

double TLayer::DepthTo() const
{
  return shownDepth(3);
}

void TLayer::SetDepthFrom(double value)
{
  setShownDepth(2, value);
}

void TLayer::SetDepthTo(double value)
{
  setShownDepth(3, value);
}

double TLayer::Width() const
{
  // Taken from the roof and floor themselves rather than the shown depths, so showing levels does
  // not reverse the sign and hundredths are not rounded twice.
  const double difference = Floor() - Roof();
  if (std::isnan(difference))
    return difference;
  if (Hole && Hole->DepthUnit() == jStopa)
    return numtext::roundHalfEven(difference * 10000 / 0.3048, 0) / 10000;
  // Reached in metres; the foot branch above keeps four decimals, so 1 metre gives 3.2808.
  return difference;
}

void TLayer::SetWidth(double value)
{
  const double roof = Roof();
  // The floor moves and the roof stays, so both must be known; otherwise the call has no effect.
  if (std::isnan(value) || std::isnan(roof) || std::isnan(Floor()))
    return;
  const double metres = Hole && Hole->DepthUnit() == jStopa ? value * 0.3048 : value;
  SetNumber(3, roundHundredths(roof + metres));
}

std::pair<double, double> TLayer::RoofAndFloor() const
{
  std::pair<double, double> depths{std::nan(""), std::nan("")};
  bool roof = false, floor = false;
  // Reads both depths in one pass and stops once both are found, which spares the sort two
  // searches per layer. A depth not found stays NaN.
  for (int i = 0; i < m_properties.Count() && !(roof && floor); ++i) {
    const TLayerProperty *property = m_properties.Get(i);
    const int id = property->PropertyID();
    if (id == 2 && !roof) {
      depths.first = property->FloatValue();
      roof = true;
    } else if (id == 3 && !floor) {
      depths.second = property->FloatValue();
      floor = true;
    }
  }
  return depths;
}

double TLayer::Thickness() const
{
  return Floor() - Roof();
}

double TLayer::GetNumber(int aPropertyID) const
{
  const TLayerProperty *property = GetPropertyByID(aPropertyID);
  return property ? property->FloatValue() : std::nan("");
}

namespace
{

void requireType(const TLayerProperty *property, int propertyID, TPropertyType type)
{
  // Called after the property has been fetched or added, so that a value of one kind is not stored
  // under a definition of another; the caller must expect ELayerPropertyError.
  if (!property->Definition)
    throw ELayerPropertyError(QStringLiteral("Property definition not found. ID=%1").arg(propertyID));
  if (property->Definition->PropertyType() != type)
    throw ELayerPropertyError(QStringLiteral("Wrong type of property. ID=%1").arg(propertyID));
}
} // namespace

void TLayer::SetNumber(int aPropertyID, double aValue)
{
  // Missing is expressed by having no property, and GetNumber then answers NaN again. This path
  // leaves CanDelete alone, while storing a number clears it.
  if (std::isnan(aValue)) {
    if (TLayerProperty *property = GetPropertyByID(aPropertyID))
      m_properties.Remove(property);
    return;
  }
  TLayerProperty *property = m_properties.AddProperty(aPropertyID);
  requireType(property, aPropertyID, lptNumber);
  property->SetFloatValue(aValue);
  CanDelete = false;
}

int TLayer::GetDictionaryID(int aPropertyID) const
{
  const TLayerProperty *property = GetPropertyByID(aPropertyID);
  return property ? property->DbID() : -1;
}

void TLayer::SetDictionaryID(int aPropertyID, int aValueID)
{
  // IDs of 0 and below mean no choice, and GetDictionaryID then answers -1.
  if (aValueID <= 0) {
    if (TLayerProperty *property = GetPropertyByID(aPropertyID))
      m_properties.Remove(property);
    return;
  }
  TLayerProperty *property = m_properties.AddProperty(aPropertyID);
  requireType(property, aPropertyID, lptDictionary);
  property->SetDbID(aValueID);
}

QString TLayer::GetText(int aPropertyID) const
{
  const TLayerProperty *property = GetPropertyByID(aPropertyID);
  return property ? property->TextValue : QString();
}

void TLayer::SetText(int aPropertyID, const QString &aText)
{
  TLayerProperty *property = GetPropertyByID(aPropertyID);
  if (!property || !aText.isEmpty()) {
    if (!property)
      property = m_properties.AddProperty(aPropertyID);
    if (property->TextValue != aText)
      property->TextValue = aText;
    return;
  }
  // Reached only when the property exists and the new text is empty: clearing a text removes the
  // property.
  m_properties.Remove(property);
}

TSoilTypeValue TLayer::SoilType() const
{
  const TLayerProperty *property = GetPropertyByID(51);
  // The class comes from the special value of the dictionary entry chosen in property 51. A code
  // outside the enumeration's range becomes stUnknown, so the cast cannot yield an undefined
  // class.
  const int code = property ? property->SpecialValue() : 0;
  return code >= stUnknown && code <= stGravel ? TSoilTypeValue(code) : stUnknown;
}

int TLayer::GetSoilID(int aIndex) const
{
  const TLayerSoil *entry = Hole ? m_soils.Get(aIndex) : nullptr;
  return entry ? entry->SoilID : -1;
}

void TLayer::SetSoilID(int aIndex, int aSoilID)
{
  if (TLayerSoil *entry = m_soils.Get(aIndex))
    entry->SoilID = aSoilID;
}

QString TLayer::GetSoilName(int aIndex) const
{
  const TLayerSoil *entry = m_soils.Get(aIndex);
  return entry ? entry->Name() : QString();
}

QString TLayer::admixtureNames(bool aShortcuts, const QString &aSeparator) const
{
  QStringList parts;
  for (int id : m_admixtures) {
    const QString text = DBDictionaries ? DBDictionaries->GetValue(39, id, aShortcuts) : QString();
    if (!text.isEmpty())
      parts << text;
  }
  return parts.join(aSeparator);
}

QString TLayer::GetSoilDescription(int aSoilStandardID, TSoilDisplayMode aMode, bool aMixedStandards) const
{
  const TLayerSoil *entry = m_soils.GetSoilBySoilSystemID(aSoilStandardID);
  const TSoilType *soil = entry ? entry->SoilType() : nullptr;
  if (!soil)
    return {};
  // From here on the replacement supplies the whole text, including its own period, origin and
  // standard in symbol mode.
  if (aMixedStandards && soil->Unknown)
    if (const TLayerSoil *other = m_soils.GetFirstCorrectSoil(aSoilStandardID)) {
      soil = other->SoilType();
      if (!soil)
        return {};
    }
  switch (aMode) {
  case sdName:
    return soil->Name();
  case sdShortcut:
    return soil->Shortcut();
  case sdFullName: {
    QString text = soil->Name();
    for (int id : m_admixtures) {
      const TDBDictionary *dictionary = DBDictionaries ? DBDictionaries->GetByID(39) : nullptr;
      const TDictionaryValue *admixture = dictionary ? dictionary->GetByID(id) : nullptr;
      if (admixture)
        text = QStringLiteral("%1 %2").arg(text, admixture->Name());
    }
    return text;
  }
  case sdSymbol: {
    const TDictionaryValue *chrono = Chrono ? Chrono->GetByID(soil->ChronoID(), true) : nullptr;
    const TDictionaryValue *genesis =
        Sedimentations ? Sedimentations->GetByID(soil->SedimentationID(), true) : nullptr;
    const QString chronoText = chrono ? chrono->Shortcut() : QString();
    const QString genesisText = genesis ? genesis->Shortcut() : QString();
    const TSoilStandard *standard =
        SoilStandards ? SoilStandards->GetSoilStandardByID(soil->StandardID()) : nullptr;
    // The build mode belongs to the soil's own standard. Mode 0 joins period, origin, admixtures
    // and soil shortcut without separators; mode 1 writes the soil first, as in "S + a, b"; other
    // modes give the soil shortcut alone. Without a standard mode 0 applies.
    const int mode = standard ? standard->SymbolBuildMode : 0;
    if (mode == 0)
      return chronoText + genesisText + admixtureNames(true, QString()) + soil->Shortcut();
    if (mode == 1) {
      const QString admixtures = admixtureNames(true, QStringLiteral(", "));
      return admixtures.isEmpty() ? soil->Shortcut()
                                  : QStringLiteral("%1 + %2").arg(soil->Shortcut(), admixtures);
    }
    return soil->Shortcut();
  }
  }
  return {};
}

QString TLayer::Description(bool aDepths, bool aSoil, bool aIndex, int aSoilStandardID) const
{
  QString text;
  if (aDepths)
    text = QStringLiteral("%1 ÷ %2").arg(fixed2(DepthFrom()), fixed2(DepthTo()));
  if (aSoil) {
    // If the layer has no entry for the standard, its first soil is described instead.
    int position = m_soils.GetSoilIndexBySoilSystemID(aSoilStandardID);
    if (position < 0)
      position = 0;
    const TLayerSoil *entry = m_soils.Get(position);
    const QString name = entry && SoilStandards ? SoilStandards->GetSoilNameByID(entry->SoilID) : QString();
    text = QStringLiteral("%1; %2").arg(text, name);
  }
  if (aIndex && Hole)
    text = QStringLiteral("%1; %2").arg(Hole->Layers.IndexOf(this)).arg(text);
  return text;
}

bool TLayer::ContainsDepth(double aDepth) const
{
  // Both boundaries belong to the layer, so neighbours share the depth between them; a missing
  // roof or floor contains nothing.
  return Roof() <= aDepth && aDepth <= Floor();
}

int TLayer::CompareDepths(const TLayer *aOther) const
{
  // No other layer counts as a missing depth, so a layer with a roof comes before it.
  return CompareDepthValues(Roof(), aOther ? aOther->Roof() : std::nan(""));
}

bool TLayer::ExternalsForParameter(std::vector<TParamValue *> &aList, int aPropertyID) const
{
  if (!Hole)
    return false;
  // Emptied only once the hole is known; without a hole the caller's list keeps its old content.
  aList.clear();
  if (const TParameter *parameter = Hole->Params.GetParameterByID(aPropertyID))
    for (int i = 0; i < parameter->Count(); ++i) {
      TParamValue *reading = parameter->Get(i);
      if (ContainsDepth(reading->NativeDepth) && reading->SampleGuid.isNull() &&
          !std::isnan(reading->NativeValue))
        aList.push_back(reading);
    }
  return !aList.empty();
}

bool TLayer::SamplesForParameter(std::vector<TSample *> &aList, int aPropertyID) const
{
  if (!Hole)
    return false;
  aList.clear();
  for (int i = 0; i < Hole->Samples.Count(); ++i) {
    TSample *sample = Hole->Samples.Sample(i);
    if (ContainsDepth(sample->Depth()) && !std::isnan(sample->Values.ParamValue(aPropertyID, false)))
      aList.push_back(sample);
  }
  return !aList.empty();
}

bool TLayer::SaveToXML(xml::Element *aItem, const THoleExportSettings &aSettings,
                       std::vector<int> &aUsedSoils) const
{
  if (!aItem)
    return false;
  xmlv::writeInt(aItem, QStringLiteral("ID"), LayerID);
  xmlv::writeFloat(aItem, QStringLiteral("Top"), Roof());
  xmlv::writeFloat(aItem, QStringLiteral("Bottom"), Floor());
  xmlv::writeInt(aItem, QStringLiteral("SoilType"), int(SoilType()));
  if (const QString text = GetText(79); !text.isEmpty())
    xmlv::writeText(aItem, QStringLiteral("GeoTechLayer"), text);
  if (const QString text = GetText(73); !text.isEmpty())
    xmlv::writeText(aItem, QStringLiteral("GeoEngLayer"), text);

  const TLayerSoil *entry = m_soils.GetSoilBySoilSystemID(aSettings.BaseSoilStandardID);
  // The fallback applies when the base standard yields no soil at all. A soil of the unknown type
  // is still a soil and is exported as such.
  if ((!entry || !entry->SoilType()) && aSettings.TryFindSoilIfBaseIsUnknown)
    if (const TLayerSoil *other = m_soils.GetFirstCorrectSoil(aSettings.BaseSoilStandardID))
      entry = other;
  if (const TSoilType *soil = entry ? entry->SoilType() : nullptr) {
    xmlv::writeInt(aItem, QStringLiteral("SoilID"), soil->ID());
    // The list is shared by the layers of one export and holds an ID once, since THole writes one
    // soil element for each ID in it.
    if (std::find(aUsedSoils.begin(), aUsedSoils.end(), soil->ID()) == aUsedSoils.end())
      aUsedSoils.push_back(soil->ID());
  }

  xml::Element *parameters = aItem->addChild(QStringLiteral("Parameters"));
  for (int id : {81, 43, 64, 10}) {
    // GetNumber gives the display value, whereas the one-argument form below writes the native
    // value. Missing parameters get no element.
    const double value = GetNumber(id);
    if (std::isnan(value))
      continue;
    xml::Element *parameter = parameters->addChild(QStringLiteral("Parameter"));
    xmlv::writeInt(parameter, QStringLiteral("ID"), id);
    xmlv::writeFloat(parameter, QStringLiteral("Value"), value);
  }
  return true;
}

void TLayer::SaveToXML(xml::Element *aItem) const
{
  if (!aItem)
    return;
  xml::Element *soils = aItem->addChild(QStringLiteral("Soils"));
  for (int i = 0; i < m_soils.Count(); ++i)
    xmlv::writeInt(soils->addChild(QStringLiteral("SoilID")), QStringLiteral("ID"), m_soils.Get(i)->SoilID);
  xml::Element *properties = aItem->addChild(QStringLiteral("Properties"));
  for (int i = 0; i < m_properties.Count(); ++i) {
    const TLayerProperty *property = m_properties.Get(i);
    xml::Element *element = properties->addChild(QStringLiteral("Property"));
    const int id = property->PropertyID();
    xmlv::writeInt(element, QStringLiteral("PropertyID"), id);
    // The soil property carries only its ID, as the soils have been written above; admixtures
    // likewise come from the layer's own list and not from the property.
    if (id == 1)
      continue;
    if (id == 39) {
      for (int admixture : m_admixtures)
        xmlv::writeInt(element->addChild(QStringLiteral("Admixture")), QStringLiteral("AdmixtureID"),
                       admixture);
      continue;
    }
    // A property without a definition is given a type that no case handles, so only its ID is
    // written.
    switch (property->Definition ? property->Definition->PropertyType() : lptDictionaryArray) {
    case lptText:
      xmlv::writeText(element, QStringLiteral("TextValue"), property->TextValue);
      break;
    case lptNumber:
      xmlv::writeFloat(element, QStringLiteral("NumberValue"), property->NativeValue);
      break;
    case lptDictionary:
      xmlv::writeInt(element, QStringLiteral("DatabaseValue"), property->DbID());
      break;
    default:
      break;
    }
  }
}

// TLayers ----------------------------------------------------------------------------------------

TLayer *TLayers::Layer(int aIndex) const
{
  return aIndex >= 0 && aIndex < Count() ? m_items[std::size_t(aIndex)].get() : nullptr;
}

int TLayers::IndexOf(const TLayer *aLayer) const
{
  for (int i = 0; i < Count(); ++i)
    if (m_items[std::size_t(i)].get() == aLayer)
      return i;
  return -1;
}

void TLayers::Delete(int aIndex)
{
  if (aIndex >= 0 && aIndex < Count())
    m_items.erase(m_items.begin() + aIndex);
}

TLayer *TLayers::AddLayer(int aPosition)
{
  // A new layer has the ID -1, so several unsaved layers may share it and GetLayerByLayerID then
  // finds just the first.
  auto layer = std::make_unique<TLayer>(m_parentHole, -1);
  TLayer *added = layer.get();
  int position = aPosition;
  // A position outside the list appends; the variable is corrected so that the step below still
  // finds the layer above.
  if (position < 0 || position > Count()) {
    position = Count();
    m_items.push_back(std::move(layer));
  } else {
    m_items.insert(m_items.begin() + position, std::move(layer));
  }
  // The new roof continues from the floor above. At position 0 there is nothing to continue from
  // and the roof stays missing; the layer below is not adjusted.
  if (position > 0) {
    const double previousFloor = m_items[std::size_t(position - 1)]->Floor();
    if (std::isnan(previousFloor))
      ui::showMessage(QStringLiteral("Previous bottom = null"));
    else
      added->SetNumber(2, previousFloor);
  }
  return added;
}

TLayer *TLayers::Next(const TLayer *aLayer) const
{
  const int index = IndexOf(aLayer);
  // A null or foreign layer gives the first layer, so a walk can start from null; Previous answers
  // null in that case.
  return Layer(index < 0 ? 0 : index + 1);
}

TLayer *TLayers::Previous(const TLayer *aLayer) const
{
  const int index = aLayer ? IndexOf(aLayer) : -1;
  return index > 0 ? Layer(index - 1) : nullptr;
}

TLayer *TLayers::GetLayerByLayerID(int aLayerID) const
{
  for (const auto &layer : m_items)
    if (layer->LayerID == aLayerID)
      return layer.get();
  return nullptr;
}

void TLayers::SortLayers()
{
  sortLayers();
}

std::vector<std::pair<double, double>> TLayers::sortLayers()
{
  // Layers go by their depths as shown in depth mode (the hole's unit, hundredths), also when
  // levels are shown; a missing depth sorts after every depth. Equal shown depths keep the layers'
  // order: with the position as the last key no two keys are equal, so any sort gives the stable
  // order.
  const bool feet = m_parentHole && m_parentHole->DepthUnit() == jStopa;
  const std::size_t count = m_items.size();
  std::vector<std::pair<double, double>> values;
  values.reserve(count);
  for (const auto &layer : m_items)
    values.push_back(layer->RoofAndFloor());

  // Shown depths are whole hundredths, so within 32 bits a roof and floor pack into one integer
  // that orders as the pair does; a profile beyond that (or with infinite depths) takes the
  // general comparison.
  constexpr double kLimit = 2147483646.0;
  auto packed = [feet](double stored, std::uint64_t &out) {
    if (std::isnan(stored)) {
      // The largest 32-bit number lies above the key of any depth that passes the limit, so
      // missing depths sort last.
      out = std::numeric_limits<std::uint32_t>::max();
      return true;
    }
    const double hundredths = wholeHundredths(feet ? stored / 0.3048 : stored);
    // Written as a negated range test so that infinities fail it and send the whole profile to the
    // general comparison.
    if (!(hundredths > -kLimit && hundredths < kLimit))
      return false;
    // The offset of 2^31 makes negative depths order below positive ones as unsigned numbers:
    // -1.00 becomes 2147483548 and 1.50 becomes 2147483798.
    out = std::uint64_t(std::int64_t(hundredths) + 2147483648LL);
    return true;
  };
  struct PackedKey {
    std::uint64_t depths;
    std::uint32_t position;
  };
  std::vector<PackedKey> packedKeys(count);
  bool fits = true;
  for (std::size_t i = 0; i < count && fits; ++i) {
    std::uint64_t roof = 0, floor = 0;
    fits = packed(values[i].first, roof) && packed(values[i].second, floor);
    // With the roof in the upper half, the floor decides only between equal roofs.
    packedKeys[i] = {(roof << 32) | floor, std::uint32_t(i)};
  }
  std::vector<std::uint32_t> order(count);
  if (fits) {
    // A stable radix sort, byte by byte from the lowest; a byte that is the same in every key
    // (most of them, for a real profile) costs no pass.
    std::vector<std::size_t> counts(8 * 256, 0);
    // The histograms for the eight bytes can be taken in one pass, because later reordering does
    // not change how often a byte value occurs.
    for (const PackedKey &key : packedKeys)
      for (int digit = 0; digit < 8; ++digit)
        ++counts[digit * 256 + ((key.depths >> (8 * digit)) & 0xFF)];
    std::vector<PackedKey> spare(count);
    for (int digit = 0; digit < 8; ++digit) {
      std::size_t *bucket = counts.data() + digit * 256;
      if (std::find(bucket, bucket + 256, count) != bucket + 256)
        continue;
      // Turns counts into starting positions: counts 2, 0, 3 become 0, 2, 2, and next ends at 5.
      std::size_t next = 0;
      for (int b = 0; b < 256; ++b)
        next += std::exchange(bucket[b], next);
      // Keys are placed in their present order, which preserves the order from the lower bytes
      // and, for equal depths, the original positions.
      for (const PackedKey &key : packedKeys)
        spare[bucket[(key.depths >> (8 * digit)) & 0xFF]++] = key;
      // After the swap packedKeys holds the latest order, however many passes were skipped.
      packedKeys.swap(spare);
    }
    for (std::size_t i = 0; i < count; ++i)
      order[i] = packedKeys[i].position;
  } else {
    struct Key {
      double roof, floor;
      std::uint32_t position;
    };
    auto shown = [feet](double stored) {
      // Infinity stands for a missing depth because NaN would break the strict ordering that
      // std::sort requires.
      if (std::isnan(stored))
        return std::numeric_limits<double>::infinity();
      return roundHundredths(feet ? stored / 0.3048 : stored);
    };
    std::vector<Key> keys;
    keys.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
      keys.push_back({shown(values[i].first), shown(values[i].second), std::uint32_t(i)});
    std::sort(keys.begin(), keys.end(), [](const Key &a, const Key &b) {
      if (a.roof != b.roof)
        return a.roof < b.roof;
      if (a.floor != b.floor)
        return a.floor < b.floor;
      return a.position < b.position;
    });
    for (std::size_t i = 0; i < count; ++i)
      order[i] = keys[i].position;
  }

  // Position i takes the layer from order[i]: the cycles of that permutation are walked in place
  // for the layers and their depths alike; a done position points to itself.
  for (std::size_t start = 0; start < count; ++start) {
    if (order[start] == start)
      continue;
    // Set aside because its slot is overwritten first. With order {2, 0, 1}, slot 0 takes layer 2,
    // slot 2 takes layer 1, and slot 1 closes the cycle with the layer held here.
    std::unique_ptr<TLayer> layer = std::move(m_items[start]);
    const std::pair<double, double> depth = values[start];
    std::size_t to = start;
    for (;;) {
      const std::size_t from = order[to];
      // Marked as done after its source has been read, so the outer loop does not walk the same
      // cycle again.
      order[to] = std::uint32_t(to);
      if (from == start) {
        m_items[to] = std::move(layer);
        values[to] = depth;
        break;
      }
      m_items[to] = std::move(m_items[from]);
      values[to] = values[from];
      to = from;
    }
  }
  return values;
}

TLayer *TLayers::SplitLayer(TLayer *aLayer, double aDepth)
{
  // The depth must lie strictly inside, so neither part has zero thickness; a missing roof or
  // floor also refuses the split.
  if (!aLayer || !(aLayer->Roof() < aDepth && aDepth < aLayer->Floor()))
    return nullptr;
  const int index = IndexOf(aLayer);
  if (index < 0)
    return nullptr;
  TLayer *added = AddLayer(index + 1);
  // The copy is made before the old floor changes, since the lower part needs it. Splitting 1.0 to
  // 4.0 at 2.5 first gives two layers from 1.0 to 4.0, then 2.5 to 4.0 for the copy and 1.0 to 2.5
  // for the original.
  added->Assign(aLayer);
  added->SetNumber(2, aDepth);
  aLayer->SetNumber(3, aDepth);
  return added;
}

bool TLayers::CheckLayers()
{
  // The layers themselves are reordered, so the numbers in the messages are positions after
  // sorting, counted from 0.
  const std::vector<std::pair<double, double>> depths = sortLayers();
  for (std::size_t i = 1; i < depths.size(); ++i) {
    // Positive means overlap: a floor at 2.00 over a roof at 1.80 gives 0.20. Differences up to
    // 0.001 metres pass. A missing depth makes the difference NaN, which fails the tolerance test
    // and is reported as a gap.
    const double difference = depths[i - 1].second - depths[i].first;
    if (std::fabs(difference) <= 0.001)
      continue;
    const QString kind = difference > 0 ? QStringLiteral("Overlap is detected. Layers no.: ")
                                        : QStringLiteral("Gap is detected. Layers no.: ");
    ui::showWarning(kind + QString::number(i - 1) + QStringLiteral(" and ") + QString::number(i));
    return false;
  }
  return true;
}

bool TLayers::SaveToXML(xml::Element *aItem, const THoleExportSettings &aSettings,
                        std::vector<int> &aUsedSoils) const
{
  if (!aItem)
    return false;
  // Stops at the first layer that fails; soil IDs gathered up to then stay in aUsedSoils.
  for (const auto &layer : m_items)
    if (!layer->SaveToXML(aItem->addChild(QStringLiteral("Layer")), aSettings, aUsedSoils))
      return false;
  return true;
}

void TLayers::SetParentHole(THole *value)
{
  m_parentHole = value;
  // Layers carry their own pointer to the hole, so present ones are updated here; later ones get
  // the new parent in AddLayer.
  for (const auto &layer : m_items)
    layer->Hole = value;
}
