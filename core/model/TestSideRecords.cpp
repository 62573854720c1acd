/*
 * Loads and saves water levels and zero readings as XML, copies whole lists of them, classifies
 * event flags and counts visible piezometers. The lists own their entries through unique_ptr, so a
 * pointer from AddNew, Append or Get stays usable while the list grows, until that entry is
 * deleted, cleared or replaced by a load or Assign. Loading water levels ends with a sort, while
 * AddNew leaves the order to the caller. In water levels and zero readings NaN stands for an
 * unknown number.
 */
#include "TestSideRecords.h"

#include "NumberText.h"
#include "XmlValues.h"

#include <algorithm>

namespace
{

// Writes nothing for NaN, so an unknown level or date has no entry in the XML; 0 counts as known
// and is written.
void writeRealIfKnown(xml::Element *e, const QString &name, double value)
{
  if (!std::isnan(value))
    xmlv::writeFloat(e, name, value);
}

} // namespace

// --- water levels ---------------------------------------------------------------------------

TWaterLevel::TWaterLevel(double drilled, double stable, double drilledDate, double stableDate,
                         const QString &description)
    : Drilled(drilled), Stable(stable), DrilledDate(drilledDate), StableDate(stableDate),
      Description(description)
{
}

void TWaterLevel::LoadFromXML(const xml::Element *aItem)
{
  if (!aItem)
    return;
  xmlv::readFloat(aItem, u"Drilled", Drilled);
  xmlv::readFloat(aItem, u"Stabilized", Stable);
  xmlv::readFloat(aItem, u"DrilledDate", DrilledDate);
  xmlv::readFloat(aItem, u"StabilizedDate", StableDate);
  // Unlike the numbers, the description is the element's own text, and it is replaced even when
  // that text is empty.
  Description = aItem->text();
}

void TWaterLevel::SaveToXML(xml::Element *aItem) const
{
  if (!aItem)
    return;
  writeRealIfKnown(aItem, QStringLiteral("Drilled"), Drilled);
  writeRealIfKnown(aItem, QStringLiteral("Stabilized"), Stable);
  writeRealIfKnown(aItem, QStringLiteral("DrilledDate"), DrilledDate);
  writeRealIfKnown(aItem, QStringLiteral("StabilizedDate"), StableDate);
  if (!Description.isEmpty())
    aItem->setText(Description);
}

TWaterLevel *TWaterLevels::AddNew(double drilled, double stable, double drilledDate, double stableDate,
                                  const QString &description)
{
  m_items.push_back(std::make_unique<TWaterLevel>(drilled, stable, drilledDate, stableDate, description));
  return m_items.back().get();
}

TWaterLevel *TWaterLevels::Get(int index) const
{
  return index >= 0 && index < Count() ? m_items[size_t(index)].get() : nullptr;
}

void TWaterLevels::Delete(int index)
{
  // An index outside the list is ignored. Erasing frees the level, so pointers to it must not be
  // used afterwards.
  if (index >= 0 && index < Count())
    m_items.erase(m_items.begin() + index);
}

void TWaterLevels::Sort()
{
  // NaN levels go last so the ordering stays a strict weak ordering whatever the data.
  auto less = [](double a, double b) {
    if (std::isnan(a) || std::isnan(b))
      return !std::isnan(a) && std::isnan(b);
    return !numtext::sameValue(a, b) && a < b;
  };
  // Two unknown drilled levels count as a tie and are decided by the stabilised level. Drilled
  // levels 2.0, NaN, 1.5 end as 1.5, 2.0, NaN; the stable sort keeps entries that tie on both
  // levels in their earlier order.
  std::stable_sort(m_items.begin(), m_items.end(), [&](const auto &x, const auto &y) {
    const bool drilledTie =
        (std::isnan(x->Drilled) && std::isnan(y->Drilled)) ||
        (!std::isnan(x->Drilled) && !std::isnan(y->Drilled) && numtext::sameValue(x->Drilled, y->Drilled));
    if (!drilledTie)
      return less(x->Drilled, y->Drilled);
    return less(x->Stable, y->Stable);
  });
}

void TWaterLevels::Assign(const TWaterLevels &source)
{
  // Without this check, assigning a list to itself would clear the source before it is copied.
  if (&source == this)
    return;
  m_items.clear();
  // Each level is copied into a new object, so the two lists can be edited independently.
  for (const auto &w : source.m_items)
    m_items.push_back(std::make_unique<TWaterLevel>(*w));
}

void TWaterLevels::LoadFromXML(const xml::Element *aItem)
{
  // A missing element keeps the present levels, but an element without WaterLevel children empties
  // the list.
  if (!aItem)
    return;
  m_items.clear();
  for (const xml::Element *child : aItem->children(u"WaterLevel")) {
    auto level = std::make_unique<TWaterLevel>();
    level->LoadFromXML(child);
    m_items.push_back(std::move(level));
  }
  Sort();
}

void TWaterLevels::SaveToXML(xml::Element *aItem) const
{
  if (!aItem)
    return;
  for (const auto &w : m_items)
    w->SaveToXML(aItem->addChild(QStringLiteral("WaterLevel")));
}

// --- zero readings ----------------------------------------------------------------------------

bool TZeroValues::LoadFromXML(const xml::Element *aItem)
{
  // Returns before any field changes, so a rejected element leaves the record as it was.
  if (!aItem || !aItem->hasAttribute(u"ParameterID"))
    return false;
  xmlv::readInt(aItem, u"ParameterID", Channel);
  // An empty text is how a missing reading is written.
  xmlv::readOptionalFloat(aItem, u"BeginValue", BeginValue);
  xmlv::readOptionalFloat(aItem, u"EndValue", EndValue);
  return true;
}

// Writes both readings even when they are NaN, unlike the water levels, which leave unknown
// numbers out.
void TZeroValues::SaveToXML(xml::Element *aItem) const
{
  if (!aItem)
    return;
  xmlv::writeInt(aItem, QStringLiteral("ParameterID"), Channel);
  xmlv::writeFloat(aItem, QStringLiteral("BeginValue"), BeginValue);
  xmlv::writeFloat(aItem, QStringLiteral("EndValue"), EndValue);
}

TZeroValues *TZeroValuesList::Append(int channel, double beginValue, double endValue)
{
  m_items.push_back(std::make_unique<TZeroValues>(channel, beginValue, endValue));
  return m_items.back().get();
}

// Searches in insertion order. Append does not look for duplicates, so of two entries for one
// channel the earlier is returned.
TZeroValues *TZeroValuesList::GetByChannel(int channel) const
{
  for (const auto &z : m_items)
    if (z->Channel == channel)
      return z.get();
  return nullptr;
}

TZeroValues *TZeroValuesList::Get(int index) const
{
  return index >= 0 && index < Count() ? m_items[size_t(index)].get() : nullptr;
}

void TZeroValuesList::Assign(const TZeroValuesList &source)
{
  if (&source == this)
    return;
  m_items.clear();
  for (const auto &z : source.m_items)
    m_items.push_back(std::make_unique<TZeroValues>(*z));
}

void TZeroValuesList::LoadFromXML(const xml::Element *aItem)
{
  // Cleared before the null check, so a missing element leaves this list empty, whereas
  // TWaterLevels keeps its content.
  m_items.clear();
  if (!aItem)
    return;
  for (const xml::Element *child : aItem->children(u"ZeroValue")) {
    auto z = std::make_unique<TZeroValues>();
    // A child without ParameterID is freed at the end of the pass, so the list can be shorter than
    // the number of children.
    if (z->LoadFromXML(child))
      m_items.push_back(std::move(z));
  }
}

void TZeroValuesList::SaveToXML(xml::Element *aItem) const
{
  if (!aItem)
    return;
  for (const auto &z : m_items)
    z->SaveToXML(aItem->addChild(QStringLiteral("ZeroValue")));
}

// --- offshore, flags, piezometers ------------------------------------------------------------

void TOffShore::Assign(const TOffShore *source)
{
  if (!source)
    return;
  SeabedTestMode = source->SeabedTestMode;
  SeabedTestZeroMode = source->SeabedTestZeroMode;
  BottomBoreholeTestZeroMode = source->BottomBoreholeTestZeroMode;
  AlwaysSelectTestLocation = source->AlwaysSelectTestLocation;
}

TSimpleFlag::TSimpleFlag(int number, double depth) : Number(number), Depth(depth)
{
  // Both ranges include their ends; a number outside them, such as -1 or 17, keeps the default
  // ftUnknown.
  if (number >= 0 && number <= 10)
    FlagType = ftUser;
  else if (number >= 11 && number <= 16)
    FlagType = ftSystem;
}

// A tie goes to the even digit, so 0.125 becomes 0.12.
TFlagsOnDepth::TFlagsOnDepth(double depth) : Depth(numtext::roundHalfEven(depth, 2)) {}

int TFlagsOnDepth::Append(int number, double depth)
{
  m_items.push_back(std::make_unique<TSimpleFlag>(number, depth));
  return Count() - 1;
}

TSimpleFlag *TFlagsOnDepth::Get(int index) const
{
  return index >= 0 && index < Count() ? m_items[size_t(index)].get() : nullptr;
}

TFlagsOnDepth *TFlags::Append(double depth)
{
  m_items.push_back(std::make_unique<TFlagsOnDepth>(depth));
  return m_items.back().get();
}

TFlagsOnDepth *TFlags::Get(int index) const
{
  return index >= 0 && index < Count() ? m_items[size_t(index)].get() : nullptr;
}

// The result is no index bound for Piezo: with only the third piezometer visible it is 1, though
// that entry sits at index 2.
int TPiezometry::Count() const
{
  return int(std::count_if(Piezo.begin(), Piezo.end(), [](const TPiezometr &p) { return p.Visible; }));
}
