/*
 * Holds the editable model of a conditional formula and converts its range bounds between stored
 * and display units. A formula owns one entry per classification method, an entry owns soil
 * groups, and a group owns its ranges; groups and entries point back to the formula for its
 * reference parameter. Bounds are stored in base units and converted on access through the channel
 * definitions of the global test record context. The entries are made in the constructor from
 * ListaKlasyfikacji, so that list has to be filled before a formula is created. Copying works
 * downwards, each level making new objects for the one below.
 */
#include "ConditionalFormula.h"

#include "DaneSondowania.h"
#include "FormulaChannels.h"
#include "ListaKlasyfikacji.h"

#include <algorithm>
#include <cmath>

namespace formulas
{

// Null when there is no global context; GlobalChannel passes that on as a missing definition, and
// the conversions then leave values unchanged.
TCPTChannelList *GlobalChannels()
{
  const TTestRecordContext *context = GlobalTestRecordContext();
  return context ? context->ChannelsSettings : nullptr;
}

TCPTChannelSettings *GlobalChannel(int channelNr)
{
  TCPTChannelList *list = GlobalChannels();
  return list ? list->GetByNumber(channelNr) : nullptr;
}

// Without a context or a depth unit the depth counts as metres.
bool DepthShownInFeet()
{
  const TTestRecordContext *context = GlobalTestRecordContext();
  return context && context->JednostkaGlebokosci && *context->JednostkaGlebokosci == jStopa;
}

} // namespace formulas

namespace
{

constexpr double FeetToMetres = 0.3048;

// Channel 0, the depth, has its own rule instead of a unit group: a stored 3.048 shows as 10 when
// depths are in feet. NaN, a channel out of range such as -1, and a channel without a definition
// or unit group give the value back as it is.
double storedToDisplay(int channelNr, double value)
{
  if (std::isnan(value) || channelNr < 0 || channelNr > MaxChannelNumber)
    return value;
  if (channelNr == 0)
    return formulas::DepthShownInFeet() ? value / FeetToMetres : value;
  const TCPTChannelSettings *definition = formulas::GlobalChannel(channelNr);
  if (!definition)
    return value;
  const TUnitGroup *group = UnitGroup(definition->UnitGroup());
  return group ? group->DisplayValue(definition->DisplayUnit(), value) : value;
}

// The inverse of storedToDisplay. Its guards must stay the same as there, or a bound would change
// by being shown and entered again: 10 feet are stored as 3.048.
double displayToStored(int channelNr, double value)
{
  if (std::isnan(value) || channelNr < 0 || channelNr > MaxChannelNumber)
    return value;
  if (channelNr == 0)
    return formulas::DepthShownInFeet() ? value * FeetToMetres : value;
  const TCPTChannelSettings *definition = formulas::GlobalChannel(channelNr);
  if (!definition)
    return value;
  const TUnitGroup *group = UnitGroup(definition->UnitGroup());
  return group ? group->BaseValue(definition->DisplayUnit(), value) : value;
}

// Range order; a NaN among the four bounds makes the two equal.
bool rangeBefore(const TFormulaRange &a, const TFormulaRange &b)
{
  if (std::isnan(a.FValueFrom) || std::isnan(a.FValueTo) || std::isnan(b.FValueFrom) ||
      std::isnan(b.FValueTo))
    return false;
  if (a.FValueFrom != b.FValueFrom)
    return a.FValueFrom < b.FValueFrom;
  // With equal lower bounds the narrower range comes first: 0 to 5 before 0 to 10.
  return a.FValueTo < b.FValueTo;
}

const QString IgnoreClassificationName = QStringLiteral("Ignore classification");

} // namespace

// TFormulaRange ------------------------------------------------------------------------------------

void TFormulaRange::Assign(const TFormulaRange *source)
{
  if (!source || source == this)
    return;
  // The bounds are copied as stored, together with the channel they are shown in, so no conversion
  // takes place.
  Formula = source->Formula;
  FValueFrom = source->FValueFrom;
  FValueTo = source->FValueTo;
  FParameter = source->FParameter;
}

double TFormulaRange::ValueFrom() const
{
  return storedToDisplay(FParameter, FValueFrom);
}

void TFormulaRange::SetValueFrom(double displayValue)
{
  // FParameter has to be set before this call, since it selects the conversion. Changing it later
  // leaves the stored number alone and only alters how it is shown.
  FValueFrom = displayToStored(FParameter, displayValue);
}

double TFormulaRange::ValueTo() const
{
  return storedToDisplay(FParameter, FValueTo);
}

void TFormulaRange::SetValueTo(double displayValue)
{
  FValueTo = displayToStored(FParameter, displayValue);
}

// TFormulaRanges -----------------------------------------------------------------------------------

TFormulaRange *TFormulaRanges::Get(int index) const
{
  return index >= 0 && index < Count() ? m_items[size_t(index)].get() : nullptr;
}

TFormulaRange *TFormulaRanges::Add(std::unique_ptr<TFormulaRange> range)
{
  // The list holds pointers, so the returned address survives later additions and sorting; it ends
  // with Delete or Clear.
  m_items.push_back(std::move(range));
  return m_items.back().get();
}

void TFormulaRanges::Delete(int index)
{
  if (index >= 0 && index < Count())
    m_items.erase(m_items.begin() + index);
}

void TFormulaRanges::Sort()
{
  // A range with a NaN bound compares equal to every other, which is no strict weak ordering and
  // must not reach std::sort. Such ranges keep their places; the others are sorted among
  // themselves into the remaining places.
  std::vector<size_t> places;
  std::vector<std::unique_ptr<TFormulaRange>> complete;
  for (size_t i = 0; i < m_items.size(); ++i)
    if (!std::isnan(m_items[i]->FValueFrom) && !std::isnan(m_items[i]->FValueTo)) {
      places.push_back(i);
      // The slot in m_items is null from here until the last loop fills it again.
      complete.push_back(std::move(m_items[i]));
    }
  // Being stable, the sort keeps ranges with identical bounds in their order. For 5 to 10, a NaN
  // range, and 0 to 5, places is 0 and 2, and the result is 0 to 5, the NaN range, 5 to 10.
  std::stable_sort(complete.begin(), complete.end(),
                   [](const auto &a, const auto &b) { return rangeBefore(*a, *b); });
  for (size_t k = 0; k < places.size(); ++k)
    m_items[places[k]] = std::move(complete[k]);
}

// TSoilsGroup --------------------------------------------------------------------------------------

TSoilsGroup::TSoilsGroup(TConditionalFormula *aParent) : m_parent(aParent) {}

TFormulaRange *TSoilsGroup::AddRange()
{
  auto range = std::make_unique<TFormulaRange>();
  // The range takes the parameter in force now; without a parent it gets -1 and its bounds are not
  // converted.
  range->FParameter = m_parent ? m_parent->SelectedParameter() : -1;
  return Ranges.Add(std::move(range));
}

void TSoilsGroup::Assign(const TSoilsGroup *source)
{
  if (!source || source == this)
    return;
  // The check for self above matters here, because a vector may not insert a range of its own
  // elements.
  SoilList.insert(SoilList.end(), source->SoilList.begin(), source->SoilList.end());
  for (int i = 0; i < source->Ranges.Count(); ++i) {
    auto copy = std::make_unique<TFormulaRange>();
    copy->Assign(source->Ranges.Get(i));
    Ranges.Add(std::move(copy));
  }
}

bool TSoilsGroup::Clear(bool OnlyRanges)
{
  if (!OnlyRanges) {
    SoilList.clear();
    EditForm.reset();
  }
  Ranges.Clear();
  // The result is always true, which TClassificationSettings::Clear takes as leave to remove the
  // group.
  return true;
}

// TClassificationSettings --------------------------------------------------------------------------

TClassificationSettings::TClassificationSettings(TConditionalFormula *aParent) : m_parent(aParent) {}

TSoilsGroup *TClassificationSettings::AddSoilGroup()
{
  SoilGroups.push_back(std::make_unique<TSoilsGroup>(m_parent));
  return SoilGroups.back().get();
}

void TClassificationSettings::Assign(const TClassificationSettings *source)
{
  if (!source || source == this)
    return;
  SoilGroups.clear();
  Nr = source->Nr;
  // New groups are created under this entry's own formula, so the copies never point back to the
  // source's formula.
  for (const auto &group : source->SoilGroups)
    AddSoilGroup()->Assign(group.get());
}

void TClassificationSettings::Clear()
{
  // Going backwards keeps the indexes still to be visited valid after an erase. Nr and Name stay.
  for (size_t i = SoilGroups.size(); i-- > 0;)
    if (SoilGroups[i]->Clear(false))
      SoilGroups.erase(SoilGroups.begin() + std::ptrdiff_t(i));
}

QString TClassificationSettings::GetSoilsDescription(int GroupNr) const
{
  if (GroupNr < 0 || GroupNr >= int(SoilGroups.size()))
    return QStringLiteral("Error - group nr: ") + QString::number(GroupNr);
  // Entry 0, a missing list or an unknown number leaves no method; soil numbers then add no text,
  // and only -1 gives a description.
  const TClassification *method =
      Nr != 0 && ListaKlasyfikacji ? ListaKlasyfikacji->GetClassificationByNumber(Nr) : nullptr;
  QString text;
  const std::vector<int> &soils = SoilGroups[size_t(GroupNr)]->SoilList;
  for (size_t i = 0; i < soils.size(); ++i) {
    if (soils[i] == -1) {
      // This replaces the text gathered so far rather than adding to it.
      text = method ? QStringLiteral("Not grouped soils") : QStringLiteral("All soils");
      continue;
    }
    if (!method)
      continue;
    text += i == 0 ? QStringLiteral("[") : QStringLiteral(";  [");
    text += QString::number(soils[i]) + QStringLiteral("] ") + method->SoilName(soils[i]);
  }
  return text;
}

// TConditionalFormula ------------------------------------------------------------------------------

TConditionalFormula::TConditionalFormula()
{
  // A destination is always a user channel; a system flag would be carried into the channel list.
  Destination.SystemChannel = false;
  // This entry must be first, because AddDefaultSoilGroup takes the front one.
  auto ignore = std::make_unique<TClassificationSettings>(this);
  ignore->Nr = 0;
  ignore->Name = IgnoreClassificationName;
  Classification.push_back(std::move(ignore));
  for (int i = 0; ListaKlasyfikacji && i < ListaKlasyfikacji->Count(); ++i) {
    const TClassification *method = ListaKlasyfikacji->Get(i);
    auto entry = std::make_unique<TClassificationSettings>(this);
    entry->Nr = method->Number();
    entry->Name = method->ClassificationName();
    Classification.push_back(std::move(entry));
  }
  AddDefaultSoilGroup();
}

void TConditionalFormula::SetSelectedParameter(int value)
{
  if (value == m_selectedParameter)
    return;
  // Stored before the frames are told, so a frame that asks the formula already sees the new
  // parameter.
  m_selectedParameter = value;
  for (const auto &entry : Classification)
    for (const auto &group : entry->SoilGroups)
      if (group->EditForm)
        group->EditForm->SetFormulaParameter(value);
}

void TConditionalFormula::SetOutputUnitGroup(int value)
{
  m_outputUnitGroup = value;
  // A unit index of 4 in a group of three units becomes the base unit, while 1 is kept. If the
  // group is unknown the index stays unchecked.
  if (const TUnitGroup *group = UnitGroup(value);
      group && (m_outputUnit < 0 || m_outputUnit >= group->Count()))
    m_outputUnit = group->BaseUnitIndex();
}

void TConditionalFormula::SetOutputUnit(int value)
{
  m_outputUnit = value;
  if (const TUnitGroup *group = UnitGroup(m_outputUnitGroup); group && (value < 0 || value >= group->Count()))
    m_outputUnit = group->BaseUnitIndex();
}

void TConditionalFormula::AddDefaultSoilGroup()
{
  TSoilsGroup *group = Classification.front()->AddSoilGroup();
  group->SoilList.push_back(-1);
  group->AddRange();
}

void TConditionalFormula::Clear()
{
  // The groups go first and take their edit frames with them, so resetting the parameter below has
  // no frame left to notify. Entry 0 is left without a group; a caller that wants the default one
  // must add it.
  for (const auto &entry : Classification)
    entry->Clear();
  SetSelectedParameter(-1);
  Name.clear();
  IgnoreClass = true;
  LinkedFormula = nullptr;
  SetOutputUnitGroup(1);
  Destination.Number = -1;
}

void TConditionalFormula::Assign(const TConditionalFormula *Source)
{
  // This has to come before Clear, which would otherwise wipe the formula being copied. A null
  // source leaves the formula cleared.
  if (Source == this)
    return;
  Clear();
  if (!Source)
    return;
  Name = Source->Name;
  SetSelectedParameter(Source->m_selectedParameter);
  IgnoreClass = Source->IgnoreClass;
  // Group and unit are copied directly as a pair, without passing through the setters' range
  // check.
  m_outputUnitGroup = Source->m_outputUnitGroup;
  m_outputUnit = Source->m_outputUnit;
  // Entries beyond the shorter list are skipped and stay empty in this formula.
  for (size_t i = 0; i < Classification.size() && i < Source->Classification.size(); ++i)
    Classification[i]->Assign(Source->Classification[i].get());
  Destination.Assign(&Source->Destination);
}

TClassificationSettings *TConditionalFormula::GetClassSettings(int ClassNr) const
{
  // The first entry with the number wins; null means that the formula has none for it.
  for (const auto &entry : Classification)
    if (entry->Nr == ClassNr)
      return entry.get();
  return nullptr;
}

bool RunConditionalFormula(QStringList *ErrorLog, TConditionalFormula *Formula, TDaneSondowania *test)
{
  if (!Formula || !test)
    return false;
  // No interpreter is handed over, which Execute permits.
  return Formula->Execute(test, nullptr, ErrorLog, true);
}
