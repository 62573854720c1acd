/*
 * Keeps favourite soils per standard, named favourite lists and the display settings of
 * parameters, and reads and writes the soils and settings as XML; bitmaps are kept by ID as well.
 * The lists own their entries through pointers, so an entry keeps its address while others are
 * added. Loading follows two patterns: favourites are merged into what is there, while the
 * parameter settings replace the old entries. Element names are compared without regard to case,
 * and elements of another name are skipped.
 */
#include "FavoritesAndDisplaySettings.h"

#include "XmlValues.h"

#include <algorithm>

namespace
{

bool sameName(QStringView a, QStringView b)
{
  return a.compare(b, Qt::CaseInsensitive) == 0;
}

// An ordinal outside the enumeration keeps the field: it names no style.
template <typename E> void readOrdinal(const xml::Element *e, QStringView name, E &target, int last)
{
  // Reads into a local variable first, so a missing, unreadable or out-of-range number leaves the
  // target alone. The bound last has to be the highest enumerator: if a style is added after it,
  // the calls must change too, or the new style is dropped on loading.
  int value = -1;
  if (xmlv::readInt(e, name, value) && value >= 0 && value <= last)
    target = E(value);
}

} // namespace

// TStandardFavorities ----------------------------------------------------------------------------

bool TStandardFavorities::IsFavorite(int aSoilID) const
{
  return std::find(m_ids.begin(), m_ids.end(), aSoilID) != m_ids.end();
}

// Replaces the soil IDs only; StandardID stays, as the caller has already matched the two entries
// by it.
void TStandardFavorities::Assign(const TStandardFavorities *aSource)
{
  if (!aSource)
    return;
  m_ids = aSource->m_ids;
}

void TStandardFavorities::LoadFromXML(const xml::Element *aItem)
{
  if (!aItem)
    return;
  for (const xml::Element *child : aItem->allChildren()) {
    if (!sameName(child->name(), u"Soil"))
      continue;
    int id = -1;
    // Loading adds to the present IDs and skips known ones: with 5 and 7 in the list, a file
    // holding 7 and 9 gives 5, 7, 9.
    if (xmlv::readInt(child, u"SoilID", id) && !IsFavorite(id))
      m_ids.push_back(id);
  }
}

void TStandardFavorities::SaveToXML(xml::Element *aItem) const
{
  if (!aItem)
    return;
  for (int id : m_ids)
    xmlv::writeInt(aItem->addChild(QStringLiteral("Soil")), QStringLiteral("SoilID"), id);
}

// TStandardsFavorities ---------------------------------------------------------------------------

TStandardFavorities *TStandardsFavorities::GetByStandardID(int aStandardID) const
{
  for (const auto &item : m_items)
    if (item->StandardID == aStandardID)
      return item.get();
  return nullptr;
}

// Going through the lookup first keeps one entry per standard, which GetByStandardID relies on, as
// it returns the first match.
TStandardFavorities *TStandardsFavorities::AppendStandard(int aStandardID)
{
  if (TStandardFavorities *present = GetByStandardID(aStandardID))
    return present;
  m_items.push_back(std::make_unique<TStandardFavorities>(aStandardID));
  return m_items.back().get();
}

// True when the soil is a favourite under at least one standard; with no standards it is false.
bool TStandardsFavorities::IsFavorite(int aSoilID) const
{
  return std::any_of(m_items.begin(), m_items.end(),
                     [aSoilID](const auto &item) { return item->IsFavorite(aSoilID); });
}

// Standards found on both sides keep their entry object, so pointers to them survive. With 1, 2, 3
// here and 4, 3 in the source, 2 and 1 are removed, 4 is appended and 3 is updated, giving the
// order 3, 4 and not the source's.
void TStandardsFavorities::Assign(const TStandardsFavorities *aSource)
{
  if (!aSource || aSource == this)
    return;
  // Runs backwards because erasing shifts the later entries; going forwards would skip the one
  // after each removal.
  for (int i = Count() - 1; i >= 0; --i)
    if (!aSource->GetByStandardID(m_items[std::size_t(i)]->StandardID))
      m_items.erase(m_items.begin() + i);
  for (const auto &from : aSource->m_items)
    AppendStandard(from->StandardID)->Assign(from.get());
}

void TStandardsFavorities::LoadFromXML(const xml::Element *aItem)
{
  if (!aItem)
    return;
  for (const xml::Element *child : aItem->allChildren()) {
    if (!sameName(child->name(), u"StandardFavorites"))
      continue;
    int standardID = -1;
    // An element without a readable StandardID is skipped with all its soils. If a standard occurs
    // twice in the file, both sets of soils end up in the same entry.
    if (xmlv::readInt(child, u"StandardID", standardID))
      AppendStandard(standardID)->LoadFromXML(child);
  }
}

void TStandardsFavorities::SaveToXML(xml::Element *aItem) const
{
  if (!aItem)
    return;
  for (const auto &item : m_items) {
    xml::Element *child = aItem->addChild(QStringLiteral("StandardFavorites"));
    xmlv::writeInt(child, QStringLiteral("StandardID"), item->StandardID);
    item->SaveToXML(child);
  }
}

// TFavoriteLists ---------------------------------------------------------------------------------

TFavoriteList *TFavoriteLists::GetByName(const QString &aName) const
{
  for (const auto &item : m_items)
    if (sameName(item->Name, aName))
      return item.get();
  return nullptr;
}

// Names that differ only in case mean the same list: asking for "SAND" when "Sand" exists returns
// that one with its spelling unchanged.
TFavoriteList *TFavoriteLists::AppendNew(const QString &aName)
{
  if (TFavoriteList *present = GetByName(aName))
    return present;
  m_items.push_back(std::make_unique<TFavoriteList>(aName));
  return m_items.back().get();
}

// TParameterDisplaySettings ----------------------------------------------------------------------

TParameterDisplaySettings::TParameterDisplaySettings(int aParameterID, TParameterDisplayStyle aDisplayMode,
                                                     bool aDisplayPrefix, bool aDisplayUnit,
                                                     bool aJoinSameProperties,
                                                     TUnitDisplayStyle aDisplayUnitMode)
    : ParameterID(aParameterID), DispalyMode(aDisplayMode), JoinSameProperties(aJoinSameProperties),
      DisplayPrefix(aDisplayPrefix), DisplayUnit(aDisplayUnit), DisplayUnitMode(aDisplayUnitMode)
{
}

void TParameterDisplaySettings::Assign(const TParameterDisplaySettings *aSource)
{
  if (aSource)
    *this = *aSource;
}

bool TParameterDisplaySettings::LoadFromXML(const xml::Element *aItem, int aVersion)
{
  // A refused version leaves the settings untouched. The check covers only settings loaded on
  // their own; a parameter list calls readAttributes directly and so skips it.
  if (!aItem || aVersion != 200)
    return false;
  readAttributes(aItem);
  return true;
}

// The attribute names must match those in SaveToXML, including the spelling "DispalyMode";
// changing it in one place would lose the display mode on loading.
void TParameterDisplaySettings::readAttributes(const xml::Element *aItem)
{
  xmlv::readInt(aItem, u"ParameterID", ParameterID);
  readOrdinal(aItem, u"DispalyMode", DispalyMode, cdSymbol);
  xmlv::readBool(aItem, u"JoinSameProperties", JoinSameProperties);
  xmlv::readBool(aItem, u"DisplayPrefix", DisplayPrefix);
  xmlv::readBool(aItem, u"DisplayUnit", DisplayUnit);
  readOrdinal(aItem, u"DisplayUnitMode", DisplayUnitMode, udShortAndName);
}

void TParameterDisplaySettings::SaveToXML(xml::Element *aItem) const
{
  if (!aItem)
    return;
  xmlv::writeInt(aItem, QStringLiteral("ParameterID"), ParameterID);
  // The styles are stored as their ordinal numbers, so reordering the enumeration would change the
  // meaning of files already saved.
  xmlv::writeInt(aItem, QStringLiteral("DispalyMode"), int(DispalyMode));
  xmlv::writeBool(aItem, QStringLiteral("JoinSameProperties"), JoinSameProperties);
  xmlv::writeBool(aItem, QStringLiteral("DisplayPrefix"), DisplayPrefix);
  xmlv::writeBool(aItem, QStringLiteral("DisplayUnit"), DisplayUnit);
  xmlv::writeInt(aItem, QStringLiteral("DisplayUnitMode"), int(DisplayUnitMode));
}

// TParametersDisplaySettings ---------------------------------------------------------------------

TParameterDisplaySettings *TParametersDisplaySettings::Append(std::unique_ptr<TParameterDisplaySettings> item)
{
  // Does not check for an ID already present. With duplicates IndexOfParameterID finds the first
  // one; AddRange does the check itself.
  m_items.push_back(std::move(item));
  return m_items.back().get();
}

int TParametersDisplaySettings::IndexOfParameterID(int aParameterID) const
{
  for (int i = 0; i < Count(); ++i)
    if (m_items[std::size_t(i)]->ParameterID == aParameterID)
      return i;
  return -1;
}

void TParametersDisplaySettings::AddRange(const std::vector<int> &aRange)
{
  for (int id : aRange)
    if (IndexOfParameterID(id) < 0) {
      auto item = std::make_unique<TParameterDisplaySettings>();
      item->ParameterID = id;
      Append(std::move(item));
    }
}

void TParametersDisplaySettings::SetDisplayMethod(TParameterDisplayStyle aDisplayMethod)
{
  for (const auto &item : m_items)
    item->DispalyMode = aDisplayMethod;
}

// Makes new copies of all entries, so pointers to the old ones become invalid. Without the self
// check, clearing would empty the source as well.
void TParametersDisplaySettings::Assign(const TParametersDisplaySettings *aSource)
{
  if (!aSource || aSource == this)
    return;
  Separator = aSource->Separator;
  SoilStandardID = aSource->SoilStandardID;
  UseParentProperties = aSource->UseParentProperties;
  m_items.clear();
  for (const auto &from : aSource->m_items)
    Append(std::make_unique<TParameterDisplaySettings>(*from));
}

bool TParametersDisplaySettings::LoadFromXML(const xml::Element *aItem, int aVersion)
{
  // Version 0 is accepted here in addition to 200. The test comes before the list is cleared, so a
  // refused element leaves the present entries in place.
  if (!aItem || (aVersion != 200 && aVersion != 0))
    return false;
  xmlv::readText(aItem, u"Separator", Separator);
  xmlv::readInt(aItem, u"SoilStandardID", SoilStandardID);
  m_items.clear();
  for (const xml::Element *child : aItem->allChildren()) {
    if (!sameName(child->name(), u"PropertyDisplaySettings"))
      continue;
    auto item = std::make_unique<TParameterDisplaySettings>();
    // Reads the attributes directly, because the entry's own LoadFromXML would refuse version 0.
    item->readAttributes(child);
    Append(std::move(item));
  }
  return true;
}

// UseParentProperties is copied by Assign but is not part of the XML, so loading does not change
// it either.
void TParametersDisplaySettings::SaveToXML(xml::Element *aItem) const
{
  if (!aItem)
    return;
  xmlv::writeText(aItem, QStringLiteral("Separator"), Separator);
  xmlv::writeInt(aItem, QStringLiteral("SoilStandardID"), SoilStandardID);
  for (const auto &item : m_items)
    item->SaveToXML(aItem->addChild(QStringLiteral("PropertyDisplaySettings")));
}

// TDisplayStylesImageList ------------------------------------------------------------------------

TDisplayStylesImageList::Image *TDisplayStylesImageList::Append(int aBitmapID, const QImage &aBitmap)
{
  // Copying a QImage shares its pixel data until one copy is modified, so storing the bitmap is
  // cheap. IDs are not checked; with a repeated ID the first image is the one found.
  m_items.push_back(std::make_unique<Image>(Image{aBitmapID, aBitmap}));
  return m_items.back().get();
}

int TDisplayStylesImageList::IndexOfID(int aBitmapID) const
{
  for (int i = 0; i < Count(); ++i)
    if (m_items[std::size_t(i)]->ID == aBitmapID)
      return i;
  return -1;
}

// The pointer refers to the bitmap held by the list, which keeps ownership; an unknown ID gives
// null, so callers must check before use.
const QImage *TDisplayStylesImageList::GetBitmap(int aBitmapID) const
{
  const int index = IndexOfID(aBitmapID);
  return index >= 0 ? &m_items[std::size_t(index)]->Bitmap : nullptr;
}
