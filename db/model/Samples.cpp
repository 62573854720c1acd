/*
 * Holds the readings and samples of a hole in owning lists and converts values between their
 * native and display units. TParameters groups readings by the property ID of their definition,
 * and each TParameter owns the readings added to it. A sample value points at a TParameter without
 * owning it and takes its conversion factor from there. Stored numbers stay native, so conversion
 * happens when a value is read or set, and NaN marks an unset one. Lookups by index return null
 * outside the list, which lets a failed search (-1) be passed straight to Get.
 */
#include "Samples.h"

#include "HeaderDictionaries.h"
#include "Hole.h"
#include "Layers.h" // CompareDepthValues
#include "NumberText.h"
#include "PropertyDefinitions.h"
#include "SieveAnalysis.h"
#include "XmlDom.h"
#include "XmlValues.h"

#include <algorithm>
#include <numeric>

// TParamValue ------------------------------------------------------------------------------------

TParamValue::TParamValue(const QUuid &aSampleGuid, TParameter *aParameter, const THole *aHole)
    : Hole(aHole), Parameter(aParameter), SampleGuid(aSampleGuid)
{
}

// Only 1 and 2 are valid indexes; another one yields NaN, the same answer as an unset depth.
// Without a hole there is no display rule, so the stored depth is returned as it is.
double TParamValue::GetDepth(int aIndex) const
{
  if (aIndex != 1 && aIndex != 2)
    return std::nan("");
  const double stored = aIndex == 1 ? NativeDepth : NativeDepthTo;
  return Hole ? Hole->ShownDepth(stored) : stored;
}

// Inverse of GetDepth: StoredDepth turns the shown depth back into the stored one before it is
// written. An index other than 1 or 2 changes nothing.
void TParamValue::SetDepthByIndex(int aIndex, double value)
{
  if (aIndex != 1 && aIndex != 2)
    return;
  const double stored = Hole ? Hole->StoredDepth(value) : value;
  (aIndex == 1 ? NativeDepth : NativeDepthTo) = stored;
}

double TParamValue::Value() const
{
  const TPropertyDefinition *definition = Parameter ? Parameter->Definition : nullptr;
  return definition ? definition->BaseValueToDisplayValue(NativeValue) : NativeValue;
}

// Stores the native value, so the parameter must be linked before this call. With a Coeff of 1000,
// setting 2 stores 2000; without a parameter the factor is 1 and 2 is stored.
void TParamValue::SetValue(double value)
{
  NativeValue = value * (Parameter ? Parameter->Coeff() : 1.0);
}

// Compares the stored depths, so the hole's display rule has no influence on the order. DepthTo is
// not compared.
int TParamValue::CompareDepths(const TParamValue *aOther) const
{
  // An existing reading ranks after a null one.
  if (!aOther)
    return 1;
  const bool ownDepth = !std::isnan(NativeDepth), otherDepth = !std::isnan(aOther->NativeDepth);
  if (ownDepth != otherDepth)
    return ownDepth ? 1 : -1;
  // Depths that sameValue treats as equal fall through to the values. Only when one depth is NaN
  // has the method returned already, so two missing depths also reach the value comparison.
  if (ownDepth && !numtext::sameValue(NativeDepth, aOther->NativeDepth))
    return NativeDepth < aOther->NativeDepth ? -1 : 1;
  const bool ownValue = !std::isnan(NativeValue), otherValue = !std::isnan(aOther->NativeValue);
  if (ownValue != otherValue)
    return ownValue ? 1 : -1;
  // ownValue equals otherValue here, so testing one of them covers the case of both unset, which
  // counts as equal.
  if (!ownValue || numtext::sameValue(NativeValue, aOther->NativeValue))
    return 0;
  return NativeValue < aOther->NativeValue ? -1 : 1;
}

// TParameter -------------------------------------------------------------------------------------

TParamValue *TParameter::Get(int index) const
{
  return index >= 0 && index < Count() ? m_items[std::size_t(index)].get() : nullptr;
}

// Takes ownership. The Parameter link of a reading passed in is left alone; TParameters::AddValue
// sets it beforehand. With three readings, position 1 inserts before the second, while 3 or more
// appends.
bool TParameter::AddValue(std::unique_ptr<TParamValue> aValue, int aPosition)
{
  if (!aValue)
    aValue = std::make_unique<TParamValue>(QUuid(), this, Hole);
  if (aPosition < 0 || aPosition >= Count())
    m_items.push_back(std::move(aValue));
  else
    m_items.insert(m_items.begin() + aPosition, std::move(aValue));
  return true;
}

void TParameter::Delete(int index)
{
  if (index >= 0 && index < Count())
    m_items.erase(m_items.begin() + index);
}

// One reading with a sample GUID is enough; an empty list gives false.
bool TParameter::ContainsSamples() const
{
  return std::any_of(m_items.begin(), m_items.end(), [](const auto &v) { return !v->SampleGuid.isNull(); });
}

QString TParameter::GetDisplayName() const
{
  return Definition ? Definition->GetPropertyDisplayName(cdName, true, udShort) : QString();
}

int TParameter::ID() const
{
  return Definition ? Definition->PropertyID() : -1;
}

// An unknown ID, or a parameter without a hole, clears the definition, so ID() then returns -1.
// Readings already stored keep their native numbers and are not converted.
void TParameter::SetID(int aPropertyID)
{
  const TPropertyDefinitions *definitions = Hole ? Hole->PropertiesDefinitions() : nullptr;
  Definition = definitions ? definitions->GetPropertyByID(aPropertyID) : nullptr;
}

QString TParameter::Name() const
{
  return Definition ? Definition->Name() : QStringLiteral("Unknown");
}

double TParameter::Coeff() const
{
  return Definition ? Definition->Coeff() : 1.0;
}

double TParameter::Minimum() const
{
  return Definition ? Definition->NativeMinimum() : 0.0;
}

// Without a definition the range falls back to 0 to 50, while Step has no fallback and gives NaN.
double TParameter::Maximum() const
{
  return Definition ? Definition->NativeMaximum() : 50.0;
}

double TParameter::Step() const
{
  return Definition ? Definition->NativeGridStep() : std::nan("");
}

QString TParameter::DisplayUnitName() const
{
  return Definition && Definition->DisplayUnit() ? Definition->DisplayUnit()->Shortcut : QString();
}

// TParameters ------------------------------------------------------------------------------------

TParameter *TParameters::Get(int index) const
{
  return index >= 0 && index < Count() ? m_items[std::size_t(index)].get() : nullptr;
}

// Destroys the parameter together with its readings. Sample values refer to parameters by plain
// pointer, so none may still link to this one.
void TParameters::Delete(int index)
{
  if (index >= 0 && index < Count())
    m_items.erase(m_items.begin() + index);
}

TParameter *TParameters::AddParameter(TPropertyDefinition *aDefinition)
{
  // The test for null comes first because a parameter without definition has ID -1, and searching
  // for that would merge unrelated undefined parameters into one.
  if (aDefinition)
    if (TParameter *present = GetParameterByID(aDefinition->PropertyID()))
      return present;
  m_items.push_back(std::make_unique<TParameter>(aDefinition, ParentHole));
  return m_items.back().get();
}

bool TParameters::AddValue(std::unique_ptr<TParamValue> aValue, TPropertyDefinition *aDefinition)
{
  TParameter *parameter = AddParameter(aDefinition);
  // The link must be set before the move empties aValue. A null reading needs no link, since
  // TParameter::AddValue creates one already bound to itself.
  if (aValue)
    aValue->Parameter = parameter;
  return parameter->AddValue(std::move(aValue));
}

TParameter *TParameters::GetParameterByID(int aPropertyID) const
{
  return Get(IndexOfID(aPropertyID));
}

// Returns the first match. Asking for -1 finds the first parameter without a definition, if there
// is one.
int TParameters::IndexOfID(int aPropertyID) const
{
  for (int i = 0; i < Count(); ++i)
    if (m_items[std::size_t(i)]->ID() == aPropertyID)
      return i;
  return -1;
}

// TSampleValue(s) --------------------------------------------------------------------------------

double TSampleValue::Value() const
{
  // Undoes the multiplication in SetValue: with a Coeff of 1000, a native 2000 reads as 2. An
  // unset NaN stays NaN.
  return NativeValue / (ParameterLink ? ParameterLink->Coeff() : 1.0);
}

void TSampleValue::SetValue(double value)
{
  NativeValue = value * (ParameterLink ? ParameterLink->Coeff() : 1.0);
}

QString TSampleValue::TextValue() const
{
  return numtext::formatFloat(Value());
}

int TSampleValue::ParameterID() const
{
  return ParameterLink && ParameterLink->Definition ? ParameterLink->Definition->ID() : -1;
}

TSampleValue *TSampleValues::Get(int index) const
{
  return index >= 0 && index < Count() ? m_items[std::size_t(index)].get() : nullptr;
}

void TSampleValues::Delete(int index)
{
  if (index >= 0 && index < Count())
    m_items.erase(m_items.begin() + index);
}

// The new value is unset and unlinked, so link it with SetParameterToValue before calling
// SetValue; otherwise the number is stored with factor 1.
TSampleValue *TSampleValues::AddValue()
{
  m_items.push_back(std::make_unique<TSampleValue>());
  return m_items.back().get();
}

int TSampleValues::ParamValueIndex(int aPropertyID) const
{
  for (int i = 0; i < Count(); ++i) {
    const TParameter *link = m_items[std::size_t(i)]->ParameterLink;
    // Unlinked values are passed over, so they never match, not even for -1.
    if (link && link->ID() == aPropertyID)
      return i;
  }
  return -1;
}

// NaN means either that no value is linked to this property or that the linked one is unset; use
// ParamValueIndex to tell them apart.
double TSampleValues::ParamValue(int aPropertyID, bool aNative) const
{
  const TSampleValue *value = Get(ParamValueIndex(aPropertyID));
  if (!value)
    return std::nan("");
  return aNative ? value->NativeValue : value->Value();
}

bool TSampleValues::SetParameterToValue(int aIndex, TParameter *aParameter)
{
  TSampleValue *value = Get(aIndex);
  if (!value)
    return false;
  // Keeps each parameter linked to at most one value of the sample, so that ParamValueIndex has a
  // single answer. The value itself is skipped, which makes linking it again to its present
  // parameter succeed.
  for (const auto &other : m_items)
    if (other.get() != value && other->ParameterLink == aParameter)
      return false;
  value->ParameterLink = aParameter;
  return true;
}

// TSieveAnaysisList ------------------------------------------------------------------------------

TSieveAnaysisList::TSieveAnaysisList(TSample *aSample) : Sample(aSample) {}

// Defined here, where TSieveAnalysis is a complete type; the header only declares it, and
// unique_ptr needs the full type to delete it.
TSieveAnaysisList::~TSieveAnaysisList() = default;

TSieveAnalysis *TSieveAnaysisList::Get(int index) const
{
  return index >= 0 && index < Count() ? m_items[std::size_t(index)].get() : nullptr;
}

void TSieveAnaysisList::Delete(int index)
{
  if (index >= 0 && index < Count())
    m_items.erase(m_items.begin() + index);
}

void TSieveAnaysisList::Clear()
{
  m_items.clear();
}

TSieveAnalysis *TSieveAnaysisList::AddAnalysis()
{
  // The letter comes from the count before the new entry is added: with two analyses listed, 65 +
  // 2 = 67 gives "Analysis C".
  const QString name = QStringLiteral("Analysis %1").arg(QChar(char16_t(65 + Count())));
  m_items.push_back(std::make_unique<TSieveAnalysis>(Sample, name));
  return m_items.back().get();
}

// TSample ----------------------------------------------------------------------------------------

TSample::TSample(THole *aHole)
    : Header(aHole ? aHole->SampleHeaderDictionaries() : nullptr,
             aHole ? aHole->SampleHeaderFavorities() : nullptr,
             aHole ? aHole->SampleHeaderTranslations() : nullptr),
      Hole(aHole), SieveAnalysisList(this), m_guid(QUuid::createUuid())
{
  // A new sample therefore has a depth of 0 rather than an unset one, provided the header has
  // field 2.
  if (THeaderField *depth = Header.GetField(2))
    depth->SetNativeValue(0);
}

TSample::~TSample() = default;

QString TSample::Name() const
{
  // Both the field and its dictionary entry may be absent, and either case gives an empty text.
  const THeaderField *type = Header.GetField(1);
  const THeaderFieldDictionaryItem *item = type ? type->DictionaryValue() : nullptr;
  return item ? item->Name() : QString();
}

QString TSample::Shortcut() const
{
  const THeaderField *type = Header.GetField(1);
  const THeaderFieldDictionaryItem *item = type ? type->DictionaryValue() : nullptr;
  return item ? item->Shortcut() : QString();
}

double TSample::Depth() const
{
  const THeaderField *depth = Header.GetField(2);
  return depth ? depth->NativeValue() : std::nan("");
}

// A null sample is compared as one without depth.
int TSample::CompareDepths(const TSample *aOther) const
{
  return CompareDepthValues(Depth(), aOther ? aOther->Depth() : std::nan(""));
}

void TSample::RefreshSieveSets(bool aSilent)
{
  for (int i = 0; i < SieveAnalysisList.Count(); ++i)
    SieveAnalysisList.Get(i)->RefreshSieveSet(aSilent);
}

// Writes the ID and the header only; values, rolling tests, sieve analyses and the comment are not
// part of what is written here.
void TSample::SaveToXML(xml::Element *aItem) const
{
  if (!aItem)
    return;
  xmlv::writeInt(aItem, QStringLiteral("SampleID"), ID);
  Header.SaveToXML(aItem->addChild(QStringLiteral("Header")));
}

// TSamples ---------------------------------------------------------------------------------------

TSample *TSamples::Sample(int aIndex) const
{
  return aIndex >= 0 && aIndex < Count() ? m_items[std::size_t(aIndex)].get() : nullptr;
}

TSample *TSamples::Sample(const QUuid &aGuid) const
{
  for (const auto &sample : m_items)
    if (sample->Guid() == aGuid)
      return sample.get();
  return nullptr;
}

TSample *TSamples::GetSampleByID(int aID) const
{
  for (const auto &sample : m_items)
    if (sample->ID == aID)
      return sample.get();
  return nullptr;
}

int TSamples::IndexOf(const TSample *aSample) const
{
  for (int i = 0; i < Count(); ++i)
    if (m_items[std::size_t(i)].get() == aSample)
      return i;
  return -1;
}

void TSamples::Delete(int aIndex)
{
  if (aIndex >= 0 && aIndex < Count())
    m_items.erase(m_items.begin() + aIndex);
}

// The raw pointer is taken before the move, because the unique_ptr is empty afterwards. The list
// owns the sample, and the returned pointer is valid until that sample is deleted.
TSample *TSamples::AddSample(int aPosition)
{
  auto sample = std::make_unique<TSample>(Hole);
  TSample *added = sample.get();
  if (aPosition < 0 || aPosition >= Count())
    m_items.push_back(std::move(sample));
  else
    m_items.insert(m_items.begin() + aPosition, std::move(sample));
  return added;
}

int TSamples::SearchForDoubleDepth(const TSample *aSample) const
{
  if (!aSample)
    return -1;
  for (int i = 0; i < Count(); ++i) {
    const TSample *other = m_items[std::size_t(i)].get();
    // Samples are told apart by GUID, not address, so aSample need not be in the list and does not
    // match its own entry.
    if (other->Guid() != aSample->Guid() && numtext::sameValue(other->Depth(), aSample->Depth()))
      return i;
  }
  return -1;
}

bool TSamples::SortSamples()
{
  const auto shallower = [](const auto &a, const auto &b) { return a->CompareDepths(b.get()) < 0; };
  // Most saves leave the samples in order; a stable sort would then move none of them.
  if (std::is_sorted(m_items.begin(), m_items.end(), shallower))
    return false;
  // The order is remembered as plain addresses. Sorting moves the owning pointers, not the
  // samples, so these stay valid and can be compared afterwards; indexes held by callers may
  // change.
  std::vector<const TSample *> before;
  before.reserve(m_items.size());
  for (const auto &item : m_items)
    before.push_back(item.get());
  // Samples at equal depth keep their relative order.
  std::stable_sort(m_items.begin(), m_items.end(), shallower);
  for (std::size_t i = 0; i < m_items.size(); ++i)
    if (m_items[i].get() != before[i])
      return true;
  return false;
}
