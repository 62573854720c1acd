/*
 * Keeps the weights of a sieve analysis and derives characteristic grain sizes and coefficients
 * from them. An analysis finds its sieve set and result definitions through its sample's hole on
 * each use, so without these it has no set and no results to fill. Entries are matched to sieves
 * by ID, and the walks follow the order of the set, not that of the entry list. Set the sample
 * weight before the sieve weights, because each share is worked out when its weight is set. After
 * a set has changed, call RefreshSieveSet before Calculate, which reads sieve sizes from the set.
 */
#include "SieveAnalysis.h"

#include "CharacteristicCalculation.h" // InterpolateSize
#include "Hole.h"
#include "NumberText.h"
#include "PropertyDefinitions.h"
#include "SieveSetsAndProbes.h"
#include "UserInteraction.h"
#include "XmlDom.h"
#include "XmlValues.h"

#include <algorithm>

namespace
{

// Treats two NaN as equal, which == does not, so that setting an unset weight to unset again
// counts as no change.
bool sameNumber(double a, double b)
{
  return a == b || (std::isnan(a) && std::isnan(b));
}

} // namespace

// TSieveValue ------------------------------------------------------------------------------------

TSieveValue::TSieveValue(int aSieveID, TSieveAnalysis *aParent, double aWeight)
    : Parent(aParent), SieveID(aSieveID)
{
  SetWeight(aWeight);
}

void TSieveValue::SetWeight(double value)
{
  // NaN never equals itself, so an unset weight always passes this test and clears the share
  // again.
  if (value == m_weight)
    return;
  m_weight = value;
  const double sampleWeight = Parent ? Parent->SampleWeight() : std::nan("");
  // A weight of 25 in a sample of 200 gives 12.5 percent. If either weight is unset, the share is
  // unset too.
  SieveValue = std::isnan(sampleWeight) || std::isnan(value) ? std::nan("") : value * 100 / sampleWeight;
}

// Takes the share as given and leaves the weight untouched, so the two need not agree afterwards.
void TSieveValue::SetParameters(int aSieveID, double aSieveValue)
{
  SieveID = aSieveID;
  SieveValue = aSieveValue;
}

// Looked up anew on each call; null also when the sieve is no longer in the set.
TSieveSize *TSieveValue::SieveSize() const
{
  const TSieveSet *set = Parent ? Parent->SieveSet() : nullptr;
  return set ? set->GetSizeByID(SieveID) : nullptr;
}

// TSieveResultValue(s) ---------------------------------------------------------------------------

double TSieveResultValue::Value() const
{
  return Definition ? Definition->BaseValueToDisplayValue(NativeValue) : NativeValue;
}

void TSieveResultValue::SetValue(double value)
{
  NativeValue = Definition ? Definition->DisplayValueToBaseValue(value) : value;
}

QString TSieveResultValue::TextValue() const
{
  // An unset result shows as an empty text instead of a formatted NaN.
  if (std::isnan(NativeValue))
    return {};
  return Definition ? Definition->FloatValueToString(NativeValue, false, false)
                    : numtext::formatFloat(NativeValue);
}

TSieveResultValues::TSieveResultValues(TSieveAnalysis *aParent) : Parent(aParent)
{
  static const double percentages[] = {10, 15, 20, 30, 40, 50, 60, 70, 80, 85, 90};
  // IDs run in step with the percentages: i = 3 gives ID 13 for 30 percent, and i = 6 gives ID 16
  // for 60 percent. Calculate relies on this pairing and on the rising order.
  for (int i = 0; i < 11; ++i)
    AddNew(10 + i, percentages[i]);
  // The coefficients have no percentage of their own, hence NaN.
  for (int id : {21, 22, 23})
    AddNew(id, std::nan(""));
}

// Returns null for a property the hole does not define. An entry already present is returned with
// its old percentage, so IDs stay unique.
TSieveResultValue *TSieveResultValues::AddNew(int aPropertyID, double aPercentage)
{
  if (TSieveResultValue *present = GetValueByPropertyID(aPropertyID))
    return present;
  const TPropertyDefinitions *definitions = Parent ? Parent->SieveParameterDefinitions() : nullptr;
  TPropertyDefinition *definition = definitions ? definitions->GetPropertyByID(aPropertyID) : nullptr;
  if (!definition)
    return nullptr;
  m_items.push_back(std::make_unique<TSieveResultValue>(definition, aPercentage));
  return m_items.back().get();
}

TSieveResultValue *TSieveResultValues::GetValueByPropertyID(int aPropertyID) const
{
  for (const auto &item : m_items)
    if (item->Definition && item->Definition->PropertyID() == aPropertyID)
      return item.get();
  return nullptr;
}

void TSieveResultValues::Calculate()
{
  if (!Parent || m_items.empty() || std::isnan(Parent->SampleWeight()) || !Parent->SieveSet())
    return;
  int weighed = 0;
  for (int i = 0; i < Parent->Count(); ++i)
    weighed += !std::isnan(Parent->Get(i)->Weight());
  // Percentages refer to the sum of pan and sieves, not to the entered sample weight, so the curve
  // ends at 100 even if material was lost. The sum covers all weighed entries, including ones
  // whose sieve has left the set.
  const double total = Parent->SampleCurrentWeight();
  // At least two weighed sieves are required, and the pan does not count as one. A total of 0
  // would make the divisions below meaningless.
  if (weighed < 2 || total == 0)
    return;

  // The grain-size entries follow one another by property ID, 10 (D10) to 20 (D90).
  auto successor = [this](const TSieveResultValue *entry) -> TSieveResultValue * {
    // The chain ends at the first undefined ID: without an entry 14, the entries from 15 on are
    // not reached.
    const int id = entry->Definition->PropertyID();
    return id >= 10 && id < 20 ? GetValueByPropertyID(id + 1) : nullptr;
  };
  double running = std::isnan(Parent->PanWeight) ? 0 : Parent->PanWeight;
  double p0 = 100 * running / total;
  TSieveResultValue *target = GetValueByPropertyID(10);
  // Percentages already covered by the pan lie below the first interval and are skipped. With 12
  // of 100 in the pan, D10 gets no size here and the search starts at D15.
  while (target && target->Percentage <= p0)
    target = successor(target);
  if (!target)
    return;

  // Goes from the finest weighed sieve to the coarsest, each step covering the interval from p0 to
  // p1. With 10 in the pan, 30 on sieve 0.1 and 60 on sieve 0.5, the first step spans 10 to 40
  // percent and sizes 0 to 0.1, the second 40 to 100 percent and 0.1 to 0.5.
  for (const TSieveValue *current = Parent->First(); current && target;) {
    // SieveSize() cannot be null here, because First and Next return only entries found through
    // the set.
    const double size = current->SieveSize()->SieveSize;
    running += current->Weight();
    const double p1 = 100 * running / total;
    const TSieveValue *finer = Parent->Previous(current);
    const double s0 = finer ? finer->SieveSize()->SieveSize : 0;
    // One interval can hold several targets. The strict comparison leaves a percentage equal to p1
    // to the next sieve, where it equals p0: in the example above, D40 is handled in the second
    // step.
    while (target && target->Percentage < p1) {
      target->NativeValue = InterpolateSize(target->Percentage, p1, p0, size, s0);
      target = successor(target);
    }
    current = Parent->Next(current);
    p0 = p1;
  }

  auto native = [this](int id) {
    const TSieveResultValue *entry = GetValueByPropertyID(id);
    return entry ? entry->NativeValue : std::nan("");
  };
  // The ratios need D10, D30 and D60 to be final, so they follow the walk. For 0.1, 0.3 and 0.6,
  // Cu is 0.6 / 0.1 = 6 and Cc is 0.09 / 0.06 = 1.5. A missing size or a zero divisor gives NaN.
  const double d10 = native(10), d30 = native(13), d60 = native(16); // D10, D30, D60
  if (TSieveResultValue *cu = GetValueByPropertyID(22))
    cu->NativeValue = std::isnan(d10) || std::isnan(d60) || d10 == 0 ? std::nan("") : d60 / d10;
  if (TSieveResultValue *cc = GetValueByPropertyID(21))
    cc->NativeValue = std::isnan(d10) || std::isnan(d30) || std::isnan(d60) || d10 == 0 || d60 == 0
                          ? std::nan("")
                          : d30 * d30 / (d10 * d60);
}

// TSieveAnalysis ---------------------------------------------------------------------------------

TSieveAnalysis::TSieveAnalysis(TSample *aSample, const QString &aName) : Name(aName), Sample(aSample)
{
  // Created in the body, once Sample is set, because the constructor of the results already asks
  // this analysis for its definitions.
  m_results = std::make_unique<TSieveResultValues>(this);
}

TSieveAnalysis::~TSieveAnalysis()
{
  Sample = nullptr;
}

TSieveValue *TSieveAnalysis::Get(int index) const
{
  return index >= 0 && index < Count() ? m_items[std::size_t(index)].get() : nullptr;
}

const TPropertyDefinitions *TSieveAnalysis::SieveParameterDefinitions() const
{
  return Sample && Sample->Hole ? Sample->Hole->SieveParameterDefinitions() : nullptr;
}

// Keeps header field 5002 equal to the member. Shares of sieves weighed earlier are not
// recalculated.
void TSieveAnalysis::SetSampleWeight(double value)
{
  if (sameNumber(value, m_sampleWeight))
    return;
  m_sampleWeight = value;
  if (THeaderField *field = Header.GetField(5002))
    field->SetNativeValue(value);
}

TSieveSet *TSieveAnalysis::SieveSet() const
{
  const TSieveSets *sets = Sample && Sample->Hole ? Sample->Hole->SieveSetDefinitions() : nullptr;
  return sets ? sets->GetBySetID(m_sieveSetID) : nullptr;
}

// Changing the set discards all sieve weights, while passing the current ID keeps them. An ID
// without a set leaves no entries and an empty name in header field 5000, yet the ID is still
// stored.
void TSieveAnalysis::SetSieveSetID(int value)
{
  if (value == m_sieveSetID)
    return;
  m_items.clear();
  const TSieveSets *sets = Sample && Sample->Hole ? Sample->Hole->SieveSetDefinitions() : nullptr;
  const TSieveSet *set = sets ? sets->GetBySetID(value) : nullptr;
  if (set)
    for (int i = 0; i < set->Count(); ++i)
      m_items.push_back(std::make_unique<TSieveValue>(set->Get(i)->ID(), this, std::nan("")));
  if (THeaderField *field = Header.GetField(5000))
    field->SetValue(set ? set->SieveSetName : QString());
  m_sieveSetID = value;
}

// With 5 in the pan and sieves of 20, unset and 30, the result is 55.
double TSieveAnalysis::SampleCurrentWeight() const
{
  double weight = std::isnan(PanWeight) ? 0 : PanWeight;
  for (const auto &item : m_items)
    if (!std::isnan(item->Weight()))
      weight += item->Weight();
  return weight;
}

// An existing entry is returned even if its sieve has left the set; a new, unweighed one is added
// only for a sieve the set contains.
TSieveValue *TSieveAnalysis::GetValueBySizeID(int aSieveSizeID, bool aAllowAdd)
{
  for (const auto &item : m_items)
    if (item->SieveID == aSieveSizeID)
      return item.get();
  const TSieveSet *set = SieveSet();
  if (!aAllowAdd || !set || !set->GetSizeByID(aSieveSizeID))
    return nullptr;
  m_items.push_back(std::make_unique<TSieveValue>(aSieveSizeID, this, std::nan("")));
  return m_items.back().get();
}

TSieveValue *TSieveAnalysis::valueOf(const TSieveSize *aSize) const
{
  for (const auto &item : m_items)
    if (item->SieveID == aSize->ID())
      return item.get();
  return nullptr;
}

TSieveValue *TSieveAnalysis::weighedFrom(int aFrom, int aStep) const
{
  const TSieveSet *set = SieveSet();
  if (!set)
    return nullptr;
  // A start outside the set returns null at once, which is how Next and Previous end at either
  // edge.
  for (int i = aFrom; i >= 0 && i < set->Count(); i += aStep)
    if (TSieveValue *value = valueOf(set->Get(i)); value && !std::isnan(value->Weight()))
      return value;
  return nullptr;
}

int TSieveAnalysis::setPosition(const TSieveValue *aValue) const
{
  const TSieveSet *set = SieveSet();
  return aValue && set ? set->IndexOfID(aValue->SieveID) : -1;
}

// Starts at the end of the set, since its positions run from coarse to fine. With weights at
// positions 0, 2 and 4, First gives 4 and Next then gives 2, 0 and null.
TSieveValue *TSieveAnalysis::First() const
{
  const TSieveSet *set = SieveSet();
  return set ? weighedFrom(set->Count() - 1, -1) : nullptr;
}

TSieveValue *TSieveAnalysis::Last() const
{
  return weighedFrom(0, 1);
}

TSieveValue *TSieveAnalysis::Next(const TSieveValue *aNextTo) const
{
  const int position = setPosition(aNextTo);
  return position < 0 ? nullptr : weighedFrom(position - 1, -1);
}

TSieveValue *TSieveAnalysis::Previous(const TSieveValue *aPreviousTo) const
{
  const int position = setPosition(aPreviousTo);
  // The check is needed: an unknown entry has position -1, and adding 1 would start the search at
  // the coarsest sieve.
  return position < 0 ? nullptr : weighedFrom(position + 1, 1);
}

void TSieveAnalysis::RefreshSieveSet(bool aSilent)
{
  // Without a set, the entries and their weights are kept as they are.
  const TSieveSet *set = SieveSet();
  if (!set)
    return;
  // Runs backwards so that erasing an entry does not shift those still to be visited.
  for (int i = Count() - 1; i >= 0; --i) {
    const TSieveValue *entry = m_items[std::size_t(i)].get();
    if (set->GetSizeByID(entry->SieveID))
      continue;
    // Only the loss of an entered weight is reported, and before the erase, as entry is destroyed
    // by it.
    if (!aSilent && !std::isnan(entry->Weight())) {
      const THole *hole = Sample ? Sample->Hole : nullptr;
      const THeaderField *holeName = hole ? hole->HoleName() : nullptr;
      const THeaderField *depth = Sample ? Sample->DepthField() : nullptr;
      ui::showMessage(
          QStringLiteral("Sieve size has been removed from set \"%1\" -  corresponding sieve value will be "
                         "removed. Hole: \"%2\" Sample: \"%3\" Analysis: \"%4\"")
              .arg(set->SieveSetName, holeName ? holeName->AsString() : QString(),
                   depth ? depth->AsString() : QString(), Name));
    }
    m_items.erase(m_items.begin() + i);
  }
  // New entries go to the end of the list whatever their place in the set, which is harmless
  // because the walks go by set position.
  for (int i = 0; i < set->Count(); ++i)
    if (!valueOf(set->Get(i)))
      m_items.push_back(std::make_unique<TSieveValue>(set->Get(i)->ID(), this, std::nan("")));
}

// Writes nothing to a null element. The weights of the single sieves and the results are not
// written here.
void TSieveAnalysis::SaveToXML(xml::Element *aItem) const
{
  if (!aItem)
    return;
  xmlv::writeFloat(aItem, QStringLiteral("SampleWeight"), m_sampleWeight);
  xmlv::writeFloat(aItem, QStringLiteral("InitialSampleWeight"), InitialSampleWeight);
  xmlv::writeFloat(aItem, QStringLiteral("PanWeight"), PanWeight);
  xmlv::writeInt(aItem, QStringLiteral("SieveSetID"), m_sieveSetID);
  aItem->addChild(QStringLiteral("Header"));
}
