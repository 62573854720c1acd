/*
 * Turns recorded probing blows into blow counts per measurement distance, and keeps the lists of
 * vane readings, parameter methods and field-test values. The distance is found through the test
 * type: header field 4001 gives its ID, the hole's dictionaries give the type, and that type's own
 * field 4021 gives the distance. SetMeasurementType hands it to Recalaculate, which replaces the
 * results and leaves the measurements as they are. The lists own their items through unique_ptr,
 * so a pointer they return outlives appending and sorting, but not removal or clearing.
 */
#include "FieldTests.h"

#include "Hole.h"
#include "Layers.h" // CompareDepthValues
#include "NumberText.h"
#include "PropertyDefinitions.h"
#include "SieveSetsAndProbes.h"

#include <algorithm>

namespace
{

// A blow's penetration in hundredths of a centimetre. The tolerance keeps 0.29 cm at 29 hundredths,
// where 0.29 x 100 is 28.999999999999996 in binary.
long long hundredths(double centimetres)
{
  // The rest below a hundredth is dropped: 1.239 cm gives 123. Zero and negative input gives zero
  // or less, which the spreading loop in Recalaculate passes over.
  return (long long)std::floor(centimetres * 100 + 1e-9);
}

} // namespace

// Results and measurements -----------------------------------------------------------------------

TDPTResult *TDPTResults::Append(double aDistance, double aBlowCount)
{
  m_items.push_back(std::make_unique<TDPTResult>(TDPTResult{aDistance, aBlowCount}));
  return m_items.back().get();
}

TDPTMeasurement *TDPTMeasurements::Append(int aNumber, double aValue)
{
  m_items.push_back(std::make_unique<TDPTMeasurement>(TDPTMeasurement{aNumber, aValue}));
  return m_items.back().get();
}

// aRange has to be a number: converting NaN to long long is undefined, and SetMeasurementType
// keeps NaN out.
void TDPTMeasurements::Recalaculate(TDPTResults &aResults, TDPTMeasurementType aMeasurementType,
                                    double aRange) const
{
  // Emptied before the distance is checked, so a distance too small to use leaves no results
  // instead of the previous ones.
  aResults.Clear();
  switch (aMeasurementType) {
  case dptCmPerBlow: {
    // Integers make the test for a full group exact. 10 cm gives a group of 1000; with a group of
    // zero, take would stay 0 and the loop below would not end, hence the return.
    const long long group = (long long)numtext::roundHalfEven(aRange * 100, 0);
    if (!(group >= 1))
      return;
    double sum = 0;
    long long counted = 0;
    // The limit also keeps the product with 100, below 1e17, inside long long.
    for (const auto &measurement : m_items) {
      // Beyond the range of whole hundredths the value is no penetration at all.
      if (!std::isfinite(measurement->Value) || std::fabs(measurement->Value) >= 1e15)
        continue;
      // One blow spread evenly over its n hundredths, taken a group's remainder at a time.
      const long long n = hundredths(measurement->Value);
      // With 10 cm and blows of 4 cm, n is 400. Two blows fill 800 of 1000, the third gives
      // 200/400 = 0.5, and the result is 2.5 blows. Its other half opens the next group. A blow
      // longer than the distance closes several groups in turn.
      for (long long left = n; left > 0;) {
        const long long take = std::min(left, group - counted);
        sum += double(take) / double(n);
        counted += take;
        left -= take;
        if (counted == group) {
          aResults.Append(aRange, sum);
          sum = 0;
          counted = 0;
        }
      }
    }
    break;
  }
  case dptBlowsPerRange:
    // A record already stands for one full distance here, so its value goes through unchanged, NaN
    // included.
    for (const auto &measurement : m_items)
      aResults.Append(aRange, measurement->Value);
    break;
  case dptBlowPerCm: {
    // Each record is one centimetre; a group of aRange records gives one result holding the blow
    // sum of the group. An incomplete last group is dropped, as for centimetres per blow.
    const long long group = (long long)numtext::roundHalfEven(aRange, 0);
    if (!(group >= 1))
      return;
    double sum = 0;
    long long counted = 0;
    for (const auto &measurement : m_items) {
      // A NaN spoils only its own group, because the sum restarts at zero. With 10 cm, 25 records
      // give two results.
      sum += measurement->Value;
      if (++counted == group) {
        aResults.Append(aRange, sum);
        sum = 0;
        counted = 0;
      }
    }
    break;
  }
  }
}

TDPTVaneMeasurement *TDPTVaneMeasurements::GetByDepth(double aDepth) const
{
  for (const auto &item : m_items)
    if (numtext::sameValue(item->Depth, aDepth))
      return item.get();
  return nullptr;
}

TDPTVaneMeasurement *TDPTVaneMeasurements::Append(double aDepth, double aValue)
{
  // The first reading at a depth wins and aValue is then ignored; to change it, write through the
  // returned pointer.
  if (TDPTVaneMeasurement *present = GetByDepth(aDepth))
    return present;
  m_items.push_back(std::make_unique<TDPTVaneMeasurement>(TDPTVaneMeasurement{aDepth, aValue}));
  return m_items.back().get();
}

void TDPTVaneMeasurements::SortByDept()
{
  // Stable, so readings of equal depth keep the order they were added in.
  std::stable_sort(m_items.begin(), m_items.end(),
                   [](const auto &a, const auto &b) { return CompareDepthValues(a->Depth, b->Depth) < 0; });
}

// TDPTTest ---------------------------------------------------------------------------------------

TDPTTest::TDPTTest(THole *aParentHole)
    : ParentHole(aParentHole),
      Header(aParentHole ? aParentHole->Dictionaries().aDPTTestTypesDictionary : nullptr)
{
}

int TDPTTest::DPTStandardID() const
{
  const THeaderField *field = Header.GetField(4001);
  return field ? field->DictionaryDBIndex() : -1;
}

QString TDPTTest::DPTStandardName() const
{
  const THeaderField *field = Header.GetField(4001);
  return field ? field->AsString() : QString();
}

const TDPTTestType *TDPTTest::DTPType() const
{
  // Null without a hole or without the dictionary. When field 4001 is absent the lookup runs with
  // ID -1.
  const TDPTTestTypes *types = ParentHole ? ParentHole->Dictionaries().aDPTTestTypes : nullptr;
  return types ? types->GetDPTTypeByID(DPTStandardID()) : nullptr;
}

double TDPTTest::MeasurementRange() const
{
  if (!Header.GetField(4001))
    return std::nan("");
  const TDPTTestType *type = DTPType();
  // Taken from the header of the chosen type, not from this test's own Header.
  const THeaderField *distance = type ? type->Header().GetField(4021) : nullptr;
  return distance ? distance->FloatValue() : std::nan("");
}

void TDPTTest::SetMeasurementType(TDPTMeasurementType value)
{
  // Setting the current type again recomputes nothing, so this call does not bring results up to
  // date after measurements were edited.
  if (value == m_measurementType)
    return;
  m_measurementType = value;
  // Results of the old type must go even when the distance is unknown and nothing replaces them.
  DPTResults.Clear();
  const double range = MeasurementRange();
  if (!std::isnan(range))
    DPTMeasurements.Recalaculate(DPTResults, value, range);
}

// TParameterMethods ------------------------------------------------------------------------------

TParameterMethod *TParameterMethods::GetByIDAndType(int aParameterID, std::uint8_t aParameterType) const
{
  for (const auto &item : m_items)
    if (item->ParameterID == aParameterID && item->ParameterType == aParameterType)
      return item.get();
  return nullptr;
}

TParameterMethod *TParameterMethods::AddNew(int aParameterID, int aMethodID, std::uint8_t aParameterType)
{
  // ID and type together form the key. Unlike the vane readings, an existing entry takes the new
  // method.
  if (TParameterMethod *present = GetByIDAndType(aParameterID, aParameterType)) {
    present->MethodID = aMethodID;
    return present;
  }
  m_items.push_back(
      std::make_unique<TParameterMethod>(TParameterMethod{aParameterID, aParameterType, aMethodID}));
  return m_items.back().get();
}

// Field-test parameters --------------------------------------------------------------------------

double TFieldTestParameterValue::Value() const
{
  return ParameterDefinition ? ParameterDefinition->BaseValueToDisplayValue(NativeValue) : NativeValue;
}

void TFieldTestParameterValue::SetValue(double value)
{
  // The inverse of Value(): the stored number stays in base units whatever unit is displayed.
  NativeValue = ParameterDefinition ? ParameterDefinition->DisplayValueToBaseValue(value) : value;
}

TFieldTestParameterValue *TFieldTestParameter::AddNew(int aID, double aValue, double aDepth,
                                                      const QString &aDescription)
{
  m_items.push_back(
      std::make_unique<TFieldTestParameterValue>(ParameterDefinition, aID, aValue, aDepth, aDescription));
  return m_items.back().get();
}

bool TFieldTestParameter::Remove(const TFieldTestParameterValue *aValue)
{
  // Only the address is compared, so an unknown pointer is harmless to pass. After true the
  // pointer is dangling.
  return std::erase_if(m_items, [&](const auto &item) { return item.get() == aValue; }) > 0;
}

int TFieldTestParameter::IndexOf(const TFieldTestParameterValue *aValue) const
{
  for (std::size_t i = 0; i < m_items.size(); ++i)
    if (m_items[i].get() == aValue)
      return int(i);
  return -1;
}

TFieldTestParameterValue *TFieldTestParameter::GetValueByDepth(double aDepth) const
{
  // NaN compares unequal even to itself, so a missing depth is matched through isnan.
  for (const auto &item : m_items)
    if (std::isnan(aDepth) ? std::isnan(item->Depth) : numtext::sameValue(item->Depth, aDepth))
      return item.get();
  return nullptr;
}

TFieldTestParameterValue *TFieldTestParameter::GetValueByID(int aID) const
{
  for (const auto &item : m_items)
    if (item->ID == aID)
      return item.get();
  return nullptr;
}

void TFieldTestParameter::SortByDepth()
{
  // Later keys count only when the earlier ones tie, which gives repeated readings at one depth a
  // fixed order. The comparison uses the base-unit value, not the displayed one.
  std::stable_sort(m_items.begin(), m_items.end(), [](const auto &a, const auto &b) {
    if (int c = CompareDepthValues(a->Depth, b->Depth))
      return c < 0;
    if (int c = CompareDepthValues(a->NativeValue, b->NativeValue))
      return c < 0;
    return a->Comment.compare(b->Comment, Qt::CaseSensitive) < 0;
  });
}
