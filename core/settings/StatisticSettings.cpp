/*
 * Copies settings objects into XML elements and back, under names that each save and load pair
 * shares. The caller supplies the element; given none, a save writes nothing, and parents hand
 * each child object its own child element. The list classes own their entries through unique
 * pointers, so a pointer they return stays valid while the list grows, until that entry is
 * removed, the list is cleared or the settings are loaded again. Numbers pass through numtext as
 * text.
 */
#include "StatisticSettings.h"

#include "NumberText.h"
#include "XmlDom.h"
#include "XmlValues.h"

#include <algorithm>

namespace
{

// Keeps the first occurrence and the order of arrival: 5, 3, 5 gives 5, 3. The search is linear,
// which suits short lists of IDs.
void appendUnique(std::vector<int> &list, int value)
{
  if (std::find(list.begin(), list.end(), value) == list.end())
    list.push_back(value);
}

} // namespace

// TStatisticSettings ------------------------------------------------------------------------------

TStatisticSettings::TStatisticSettings(const TFavoriteList *defaultFavList)
{
  if (defaultFavList)
    SelectedHeaderItems.SetItems(defaultFavList->Items());
  // No load or save touches this list, so each new object starts with these six channels in this
  // order.
  VaneMeanChannelsFavoriteList.SetItems({1, 17, 2, 50, 19, 20});
}

void TStatisticSettings::SaveToXML(xml::Element *item) const
{
  if (!item)
    return;
  item->setAttribute("LastClassificationNumber", numtext::formatInt(LastClassificationNumber));
  xml::Element *selected = item->addChild("SelectedHeaderElements");
  // The same attribute name is added once per ID, hence addAttribute; LoadFromXML collects them
  // again with attributeValues.
  for (int id : SelectedHeaderItems.Items())
    selected->addAttribute("HeaderID", numtext::formatInt(id));
}

void TStatisticSettings::LoadFromXML(const xml::Element *item)
{
  if (!item)
    return;
  // Read ahead of the child lookup, so the number is taken over even when the header items are
  // absent.
  xmlv::readInt(item, u"LastClassificationNumber", LastClassificationNumber);
  const xml::Element *selected = item->findChild(u"SelectedHeaderElements");
  if (!selected)
    return;
  // Gathered aside and handed over in one go. An element present without any "HeaderID" therefore
  // hands over an empty list instead of keeping the old items.
  std::vector<int> ids;
  for (const QString &value : selected->attributeValues(u"HeaderID"))
    appendUnique(ids, numtext::readInt(value));
  SelectedHeaderItems.SetItems(std::move(ids));
}

// TFavoriteParams ---------------------------------------------------------------------------------

bool TFavoriteParams::SaveToXML(xml::Element *item) const
{
  if (!item)
    return false;
  // An empty set writes no children and still counts as success; the result tells only whether
  // there was an element.
  for (int parameter : m_parameters)
    item->addChild("paramID")->setText(numtext::formatInt(parameter));
  return true;
}

void TFavoriteParams::LoadFromXML(const xml::Element *item)
{
  if (!item)
    return;
  // Cleared only after the null check: no element keeps the old numbers, while an element without
  // "paramID" children leaves the set empty.
  m_parameters.clear();
  for (const auto &child : item->allChildren()) {
    if (child->name() == u"paramID")
      appendUnique(m_parameters, numtext::readInt(child->text()));
  }
}

// TFavoritesParams --------------------------------------------------------------------------------

bool TFavoritesParams::Remove(const TFavoriteParams *set)
{
  // Matches by address, not by name. Erasing destroys the set, so the caller's pointer must not be
  // used afterwards, and the loop has to end here because its iterator is no longer valid.
  for (auto it = m_items.begin(); it != m_items.end(); ++it)
    if (it->get() == set) {
      m_items.erase(it);
      return true;
    }
  return false;
}

TFavoriteParams *TFavoritesParams::GetByName(const QString &name) const
{
  for (const auto &set : m_items) {
    // The list keeps ownership of the set it returns.
    if (set->ListName.compare(name, Qt::CaseInsensitive) == 0)
      return set.get();
  }
  return nullptr;
}

TFavoriteParams *TFavoritesParams::AppendNew(const QString &name)
{
  // An existing set comes back with its own spelling and its parameters: asking for "sand" when
  // "Sand" exists returns "Sand".
  if (TFavoriteParams *existing = GetByName(name))
    return existing;
  m_items.push_back(std::make_unique<TFavoriteParams>(name));
  return m_items.back().get();
}

void TFavoritesParams::SaveToXML(xml::Element *item) const
{
  if (!item)
    return;
  // Sets without parameters are written too, as a bare name, so they survive a save and load.
  for (const auto &set : m_items) {
    xml::Element *child = item->addChild("ParameterSet");
    child->setAttribute("SetName", set->ListName);
    set->SaveToXML(child);
  }
}

void TFavoritesParams::LoadFromXML(const xml::Element *item)
{
  if (!item)
    return;
  // Frees the old sets, so pointers obtained earlier from Get, GetByName or AppendNew end here.
  m_items.clear();
  for (const auto &child : item->allChildren()) {
    if (child->name() != u"ParameterSet")
      continue;
    // Only a missing attribute skips the set; one that is present but empty still creates or finds
    // a set with an empty name.
    const xml::Attribute *name = child->findAttribute(u"SetName");
    if (!name)
      continue;
    // With "A" holding 1 and 2 followed by "a" holding 3, AppendNew returns the first set and its
    // load clears it, leaving one set "A" with 3.
    AppendNew(name->value())->LoadFromXML(child);
  }
}

// TCalculationValues ------------------------------------------------------------------------------

void TCalculationValues::SaveToXML(xml::Element *item) const
{
  if (item)
    item->setAttribute("LocalValuesCount", numtext::formatInt(LocalValuesCount));
}

void TCalculationValues::LoadFromXML(const xml::Element *item)
{
  if (item)
    xmlv::readInt(item, u"LocalValuesCount", LocalValuesCount);
}

// TLocalValuesChannelSettings ---------------------------------------------------------------------

void TLocalValuesChannelSettings::SaveToXML(xml::Element *item) const
{
  if (!item)
    return;
  // The attribute names must match LoadFromXML letter for letter, "MeanDestintion" and
  // "DevDestintion" included; changing them on one side would lose the values.
  item->setAttribute("SourceChannel", numtext::formatInt(SourceChannel));
  item->setAttribute("MeanDestintion", numtext::formatInt(MeanDestintion));
  item->setAttribute("DevDestintion", numtext::formatInt(DevDestintion));
  item->setAttribute("VarDestination", numtext::formatInt(VarDestination));
  item->setAttribute("Checked", numtext::formatBool(Checked));
}

void TLocalValuesChannelSettings::LoadFromXML(const xml::Element *item)
{
  if (!item)
    return;
  xmlv::readInt(item, u"SourceChannel", SourceChannel);
  xmlv::readInt(item, u"MeanDestintion", MeanDestintion);
  xmlv::readInt(item, u"DevDestintion", DevDestintion);
  xmlv::readInt(item, u"VarDestination", VarDestination);
  xmlv::readBool(item, u"Checked", Checked);
}

// TLocalValuesCalculationSettings -----------------------------------------------------------------

TLocalValuesChannelSettings *TLocalValuesCalculationSettings::GetBySourceNumber(int source) const
{
  // Loading can leave several entries with one source; the later ones are reachable only by index.
  for (const auto &entry : m_items) {
    if (entry->SourceChannel == source)
      return entry.get();
  }
  return nullptr;
}

TLocalValuesChannelSettings *TLocalValuesCalculationSettings::AppendNew(int source, int meanDest, int devDest,
                                                                        int varDest)
{
  // The destinations passed in are ignored for a known source: after AppendNew(4, 10, 11, 12),
  // AppendNew(4, 20) still returns the entry with 10, 11 and 12.
  if (TLocalValuesChannelSettings *existing = GetBySourceNumber(source))
    return existing;
  m_items.push_back(std::make_unique<TLocalValuesChannelSettings>(source, meanDest, devDest, varDest));
  return m_items.back().get();
}

void TLocalValuesCalculationSettings::SaveToXML(xml::Element *item) const
{
  if (!item)
    return;
  item->setAttribute("Range", numtext::formatInt(Range));
  item->setAttribute("PassCount", numtext::formatInt(PassCount));
  item->setAttribute("OverrideChannelSettings", numtext::formatBool(OverrideChannelSettings));
  item->setAttribute("AddCalculationInfoToChannel", numtext::formatBool(AddCalculationInfoToChannel));
  for (const auto &entry : m_items)
    entry->SaveToXML(item->addChild("ChannelSettings"));
}

void TLocalValuesCalculationSettings::LoadFromXML(const xml::Element *item)
{
  // Runs before the null check, unlike in the loaders above: without an element the channel list
  // ends up empty while the range, pass count and flags keep their values.
  m_items.clear();
  if (!item)
    return;
  xmlv::readInt(item, u"Range", Range);
  xmlv::readInt(item, u"PassCount", PassCount);
  xmlv::readBool(item, u"OverrideChannelSettings", OverrideChannelSettings);
  xmlv::readBool(item, u"AddCalculationInfoToChannel", AddCalculationInfoToChannel);
  for (xml::Element *child : item->children(u"ChannelSettings")) {
    // The entry is added blank and then filled, bypassing the source check in AppendNew, so file
    // order and repeated sources are kept.
    m_items.push_back(std::make_unique<TLocalValuesChannelSettings>());
    m_items.back()->LoadFromXML(child);
  }
}
