/*
 * Converts layer and casing depths between the stored value and the one shown through the hole,
 * and keeps a hole's layers, diameters, tests and water leaks in lists that own their elements. A
 * depth travels through the hole's conversion when it is set or read, while sorting and the
 * maximum depth work on stored values. An unset depth is NaN, so it has to be tested for before
 * values are compared or rounded. Lookups answer a null pointer for a bad index or an absent
 * element. Pointers handed out stay valid while a list grows or is sorted, until their element is
 * removed.
 */
#include "UserLayers.h"

#include "Dictionaries.h"
#include "Hole.h"
#include "NumberText.h"
#include "PropertyDefinitions.h"
#include "UserInteraction.h"

#include <algorithm>
#include <numeric>

// TUserLayer -------------------------------------------------------------------------------------

double TUserLayer::DepthFrom() const
{
  return Hole ? Hole->ShownDepth(m_roof) : m_roof;
}

double TUserLayer::DepthTo() const
{
  const double shown = Hole ? Hole->ShownDepth(m_floor) : m_floor;
  // NaN is passed on before rounding, so an unset floor still reads as unset.
  return std::isnan(shown) ? shown : numtext::roundHalfEven(shown, 2);
}

void TUserLayer::SetDepthFrom(double value)
{
  const double stored = Hole ? Hole->StoredDepth(value) : value;
  // Rounds after the conversion, so it is the stored roof that lies on hundredths. Without a hole
  // 1.234 is stored as 1.23, while SetDepthTo would keep 1.234 and leave the rounding to DepthTo.
  m_roof = std::isnan(stored) ? stored : numtext::roundHalfEven(stored, 2);
}

void TUserLayer::SetDepthTo(double value)
{
  m_floor = Hole ? Hole->StoredDepth(value) : value;
}

// A null other counts as smaller. Unset values come first here but last in SortLayers, so the two
// orders are not interchangeable.
int TUserLayer::Compare(const TUserLayer *aOther) const
{
  if (!aOther)
    return 1;
  if (int c = CompareValuesMissingFirst(m_roof, aOther->m_roof))
    return c;
  return CompareValuesMissingFirst(m_floor, aOther->m_floor);
}

// TUserLayers ------------------------------------------------------------------------------------

TUserLayer *TUserLayers::Get(int index) const
{
  return index >= 0 && index < Count() ? m_items[std::size_t(index)].get() : nullptr;
}

void TUserLayers::Delete(int index)
{
  if (index >= 0 && index < Count())
    m_items.erase(m_items.begin() + index);
}

// The new roof is taken through DepthTo and SetDepthFrom, so it starts at the rounded shown floor:
// without a hole, a floor of 2.346 gives a roof of 2.35. The first layer of a list gets no roof,
// and the floor is left unset for the caller.
TUserLayer *TUserLayers::AddLayer()
{
  auto layer = std::make_unique<TUserLayer>(Hole);
  layer->Level = Level;
  if (!m_items.empty())
    layer->SetDepthFrom(m_items.back()->DepthTo());
  m_items.push_back(std::move(layer));
  return m_items.back().get();
}

// Starts at the second layer, so null means either that the layer is the first one or that it is
// not in this list.
TUserLayer *TUserLayers::PreviousLayer(const TUserLayer *aLayer) const
{
  for (int i = 1; i < Count(); ++i)
    if (m_items[std::size_t(i)].get() == aLayer)
      return m_items[std::size_t(i - 1)].get();
  return nullptr;
}

double TUserLayers::MaxDepth() const
{
  // Starting at 0 makes an empty list answer 0. The floors compared are stored ones, not converted
  // for display.
  double depth = 0;
  for (const auto &layer : m_items)
    if (!(depth > layer->StoredFloor()))
      depth = layer->StoredFloor();
  return depth;
}

namespace
{

// Both depths must be unset. A layer with just one of them is kept, so that CheckLayers can report
// it.
bool isEmpty(const std::unique_ptr<TUserLayer> &layer)
{
  return std::isnan(layer->StoredRoof()) && std::isnan(layer->StoredFloor());
}

} // namespace

void TUserLayers::RemoveEmptyLayers()
{
  while (!m_items.empty() && isEmpty(m_items.front()))
    m_items.erase(m_items.begin());
}

void TUserLayers::SortLayers(bool aRemoveEmpty)
{
  // Descriptions are fetched and case-folded once, not at each comparison. They are indexed by the
  // old positions, which is why the sort below permutes indices and leaves m_items alone.
  std::vector<QString> descriptions;
  descriptions.reserve(m_items.size());
  for (const auto &layer : m_items)
    descriptions.push_back(Hole ? Hole->GetUserLayerDescription(layer->Level, layer->ID).toCaseFolded()
                                : QString());
  std::vector<std::size_t> order(m_items.size());
  std::iota(order.begin(), order.end(), std::size_t(0));
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    const TUserLayer &x = *m_items[a], &y = *m_items[b];
    if (int c = CompareDepthValues(x.StoredRoof(), y.StoredRoof()))
      return c < 0;
    if (int c = CompareDepthValues(x.StoredFloor(), y.StoredFloor()))
      return c < 0;
    // Without a hole all descriptions are empty, so layers with equal depths keep their former
    // order through the stable sort.
    return descriptions[a] < descriptions[b];
  });
  // Roofs 3, 1, 2 give the order 1, 2, 0, and the layers are moved out in that order. Until the
  // assignment below, m_items holds null pointers and must not be read.
  std::vector<std::unique_ptr<TUserLayer>> sorted;
  sorted.reserve(m_items.size());
  for (std::size_t i : order)
    sorted.push_back(std::move(m_items[i]));
  m_items = std::move(sorted);
  // Unset depths sort last, so an empty row left at the end would survive a removal from the head
  // and fail the hole's check: every empty layer goes.
  if (aRemoveEmpty)
    std::erase_if(m_items, isEmpty);
}

// Changes the list before judging it: layers are sorted and empty ones freed, so the numbers in
// the warnings are one-based positions after sorting. The first problem found is shown and ends
// the check.
bool TUserLayers::CheckLayers()
{
  SortLayers(true);
  if (Count() < 2)
    return true;
  auto fail = [](const QString &message) {
    ui::showWarning(message);
    return false;
  };
  // The depths as shown in depth mode (the hole's unit), not the levels.
  auto shown = [this](double stored) { return Hole ? Hole->DepthInUnit(stored) : stored; };
  for (int i = 0; i + 1 < Count(); ++i) {
    const TUserLayer &upper = *m_items[std::size_t(i)], &lower = *m_items[std::size_t(i + 1)];
    const int n = i + 1, m = i + 2;
    auto invalid = [](const TUserLayer &layer) {
      return std::isnan(layer.StoredRoof()) || std::isnan(layer.StoredFloor());
    };
    if (invalid(upper))
      return fail(QStringLiteral("Roof or floor of layer %1 is invalid.").arg(n));
    if (invalid(lower))
      return fail(QStringLiteral("Roof or floor of layer %1 is invalid.").arg(m));
    // Only the floor is rounded, and differences up to 0.01 are tolerated. A floor of 2.504
    // becomes 2.50 and passes against a roof of 2.495; a floor of 2.50 over a roof of 2.40 is an
    // overlap. Gaps between layers are accepted.
    const double floor = numtext::roundHalfEven(shown(upper.StoredFloor()), 2);
    const double roof = shown(lower.StoredRoof());
    if (std::fabs(floor - roof) > 0.01 && floor > roof)
      return fail(QStringLiteral("Overlap is detected. Layers no.: %1 and %2").arg(n).arg(m));
    if (upper.StoredRoof() > upper.StoredFloor())
      return fail(QStringLiteral("Roof cannot be greater than floor. Layer no.: %1").arg(n));
    // The last layer is never the upper one of a pair, so it is tested here. Equal roof and floor
    // pass.
    if (lower.StoredRoof() > lower.StoredFloor())
      return fail(QStringLiteral("Roof cannot be greater than floor. Layer no.: %1").arg(m));
  }
  return true;
}

// TUserLayersList --------------------------------------------------------------------------------

TUserLayersList::TUserLayersList(const THole *aHole)
{
  for (int level = 1; level <= 3; ++level)
    m_levels[std::size_t(level - 1)] = std::make_unique<TUserLayers>(level, aHole);
}

// Empties the three levels but keeps their objects, so pointers from GetUserLayersByLevel remain
// usable.
void TUserLayersList::ClearData()
{
  for (const auto &level : m_levels)
    level->Clear();
}

// Levels count from 1 and the array from 0: level 3 is element 2, and levels 0 and 4 give null.
TUserLayers *TUserLayersList::GetUserLayersByLevel(int aLevel) const
{
  return aLevel >= 1 && aLevel <= 3 ? m_levels[std::size_t(aLevel - 1)].get() : nullptr;
}

double TUserLayersList::GetMaxDepth() const
{
  double depth = 0;
  for (const auto &level : m_levels) {
    const double levelDepth = level->MaxDepth();
    if (!(depth > levelDepth))
      depth = levelDepth;
  }
  return depth;
}

// THoleDiameter(s) -------------------------------------------------------------------------------

THoleDiameter::THoleDiameter(const QString &aDescription, int aCasingID, bool aNativeDepth,
                             const THole *aHole, double aDiameter, double aDepth)
    : Hole(aHole), Diameter(aDiameter), Description(aDescription), CasingID(aCasingID)
{
  // SetDepth reads Hole, which the initializer list has already set. Without a hole both branches
  // store the same number.
  if (aNativeDepth)
    NativeDepth = aDepth;
  else
    SetDepth(aDepth);
}

double THoleDiameter::Depth() const
{
  return Hole ? Hole->ShownDepth(NativeDepth) : NativeDepth;
}

void THoleDiameter::SetDepth(double value)
{
  NativeDepth = Hole ? Hole->StoredDepth(value) : value;
}

// Looked up at each call, so nothing is cached here. A missing hole, dictionary or entry gives an
// empty name.
QString THoleDiameter::CasingName() const
{
  const TDictionaryValues *casings = Hole ? Hole->CasingDictionary() : nullptr;
  const TDictionaryValue *entry = casings ? casings->GetByID(CasingID, false) : nullptr;
  return entry ? entry->Name() : QString();
}

THoleDiameter *THoleDiameters::Get(int index) const
{
  return index >= 0 && index < Count() ? m_items[std::size_t(index)].get() : nullptr;
}

void THoleDiameters::Delete(int index)
{
  if (index >= 0 && index < Count())
    m_items.erase(m_items.begin() + index);
}

THoleDiameter *THoleDiameters::AddItem(const QString &aDescription, const THole *aHole, int aCasingID,
                                       bool aNativeDepth, double aDiameter, double aDepth)
{
  // The constructor takes the hole after the native-depth flag, unlike this method, so the
  // arguments change places.
  m_items.push_back(
      std::make_unique<THoleDiameter>(aDescription, aCasingID, aNativeDepth, aHole, aDiameter, aDepth));
  return m_items.back().get();
}

// TPerformedTest(s) ------------------------------------------------------------------------------

TFieldTestParameter *TPerformedTest::Get(int index) const
{
  return index >= 0 && index < Count() ? m_items[std::size_t(index)].get() : nullptr;
}

// Keeps one parameter per property ID: a repeated definition only renews the database ID of the
// parameter already there. A null definition matches nothing and is appended each time.
TFieldTestParameter *TPerformedTest::AddParameter(TPropertyDefinition *aDefinition, int aDB_ID)
{
  if (TFieldTestParameter *present = GetParameterByParamDef(aDefinition)) {
    present->ID = aDB_ID;
    return present;
  }
  m_items.push_back(std::make_unique<TFieldTestParameter>(aDefinition, aDB_ID));
  return m_items.back().get();
}

void TPerformedTest::DeleteParameter(const TFieldTestParameter *aParameter)
{
  // Compares addresses without reading through the argument, so null or another test's parameter
  // removes nothing.
  std::erase_if(m_items, [&](const auto &item) { return item.get() == aParameter; });
}

TFieldTestParameter *TPerformedTest::GetParameterByID(int aID) const
{
  for (const auto &item : m_items)
    if (item->ID == aID)
      return item.get();
  return nullptr;
}

TFieldTestParameter *TPerformedTest::GetParameterByParamDef(const TPropertyDefinition *aDefinition) const
{
  return aDefinition ? GetParameterByParameterID(aDefinition->PropertyID()) : nullptr;
}

TFieldTestParameter *TPerformedTest::GetParameterByParameterID(int aPropertyID) const
{
  // Parameters without a definition are skipped, and the first match wins.
  for (const auto &item : m_items)
    if (item->ParameterDefinition && item->ParameterDefinition->PropertyID() == aPropertyID)
      return item.get();
  return nullptr;
}

TPerformedTest *TPerformedTests::Get(int index) const
{
  return index >= 0 && index < Count() ? m_items[std::size_t(index)].get() : nullptr;
}

void TPerformedTests::Delete(int index)
{
  if (index >= 0 && index < Count())
    m_items.erase(m_items.begin() + index);
}

// IDs are not checked for duplicates; the lookups below return the earliest test added with a
// matching value.
TPerformedTest *TPerformedTests::AddTest(int aID, int aTestTypeID, const QString &aDescription)
{
  m_items.push_back(std::make_unique<TPerformedTest>(aID, aDescription, aTestTypeID));
  return m_items.back().get();
}

TPerformedTest *TPerformedTests::GetTestByID(int aID) const
{
  for (const auto &item : m_items)
    if (item->ID == aID)
      return item.get();
  return nullptr;
}

TPerformedTest *TPerformedTests::GetTestByTestTypeID(int aTestTypeID) const
{
  for (const auto &item : m_items)
    if (item->TestTypeID == aTestTypeID)
      return item.get();
  return nullptr;
}

// TWaterLeaks ------------------------------------------------------------------------------------

TWaterLeak *TWaterLeaks::Get(int index) const
{
  return index >= 0 && index < Count() ? m_items[std::size_t(index)].get() : nullptr;
}

// Added at the end whatever its depth, so the list keeps the order of entry.
TWaterLeak *TWaterLeaks::Append(const QString &aComment, double aDepth)
{
  m_items.push_back(std::make_unique<TWaterLeak>(aComment, aDepth));
  return m_items.back().get();
}

void TWaterLeaks::Delete(int index)
{
  if (index >= 0 && index < Count())
    m_items.erase(m_items.begin() + index);
}
