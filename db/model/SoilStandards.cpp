/*
 * Keeps soils grouped by standard and answers lookups by soil ID across a list of standards. A
 * standard owns its soils, while the links between a base soil and its variants are raw pointers
 * that have to be undone before a soil is freed. Names and shortcuts are read from the end of the
 * base soil chain, so a variant follows its base without a copy. Changes are flagged on the soil
 * and on the standard separately, and a standard reports both together. Sorting by components
 * first computes one key per soil from the dictionaries and then compares only the keys.
 */
#include "SoilStandards.h"

#include "Dictionaries.h"
#include "FavoritesAndDisplaySettings.h"

#include <algorithm>
#include <numeric>
#include <unordered_map>

namespace
{

// Base soils may be chained; a broken chain that loops must not hang a reader.
constexpr int MaxBaseSoilDepth = 64;

} // namespace

// TSoilType --------------------------------------------------------------------------------------

TSoilType::TSoilType(int aLanguageID, const TSoilLanguages *aLanguages, const TDictionaryValues *aSoilStages,
                     const TDictionaryValues *aSedimentations, const TDictionaryValues *aChrono,
                     TSoilType *aBaseSoil)
    : TBasicDictionaryValue(-1, QString(), QString(), aLanguageID), SoilStages(aSoilStages),
      Sedimentations(aSedimentations), Chrono(aChrono), m_baseSoil(aBaseSoil)
{
  // AddSoil passes null for the languages by default, and the soil then gets no translations here.
  if (aLanguages)
    for (int i = 0; i < aLanguages->Count(); ++i)
      Languages().AddItem(aLanguages->Get(i)->LangID, QString(), QString());
}

// The fields are written directly and not through the setters, so m_ownChanged keeps the value it
// had before the copy.
void TSoilType::Assign(const TSoilType *aSource)
{
  if (!aSource || aSource == this)
    return;
  TBasicDictionaryValue::Assign(aSource);
  Unknown = aSource->Unknown;
  m_soilCategories = aSource->m_soilCategories;
  m_displayStyleID = aSource->m_displayStyleID;
  m_standardID = aSource->m_standardID;
  m_sedimentationID = aSource->m_sedimentationID;
  m_chronoID = aSource->m_chronoID;
}

int TSoilType::Property(int index) const
{
  switch (index) {
  case 0:
  case 1:
  case 2:
  case 3:
    // A soil may hold fewer than four components, so the size is tested before each read.
    return std::size_t(index) < m_soilCategories.size() ? m_soilCategories[std::size_t(index)] : -1;
  case 4:
    return m_displayStyleID;
  case 5:
    return m_standardID;
  case 6:
    return m_sedimentationID;
  case 7:
    return m_chronoID;
  default:
    return -1;
  }
}

// Takes the field by reference so that components and IDs share one rule: writing the value
// already held does not mark the soil as changed.
void TSoilType::setMarked(int &field, int value)
{
  if (field != value) {
    field = value;
    m_ownChanged = true;
  }
}

void TSoilType::SetProperty(int index, int value)
{
  if (index < 0 || index > 7)
    return;
  if (index <= 3) {
    // The array grows only as far as needed: writing 5 at index 2 of an empty array gives 0, 0, 5.
    // Because the new place starts at -1, storing 0 there still counts as a change.
    if (m_soilCategories.size() <= std::size_t(index)) {
      m_soilCategories.resize(std::size_t(index) + 1, 0);
      // The new place has held no component yet.
      m_soilCategories[std::size_t(index)] = -1;
    }
    setMarked(m_soilCategories[std::size_t(index)], value);
    return;
  }
  // Index 4 takes the first entry and index 7 the last. The order must match the cases in
  // Property, or a value would be read back from another field.
  int *fields[] = {&m_displayStyleID, &m_standardID, &m_sedimentationID, &m_chronoID};
  setMarked(*fields[index - 4], value);
}

// Unlike SetProperty this is not limited to four places: Index 5 on an array of two makes it six
// long. The resize has to come before setMarked, which receives a reference into the array.
void TSoilType::SetSoilCategory(int Index, int Value)
{
  if (Index < 0)
    return;
  if (m_soilCategories.size() <= std::size_t(Index))
    m_soilCategories.resize(std::size_t(Index) + 1, 0);
  setMarked(m_soilCategories[std::size_t(Index)], Value);
}

void TSoilType::SetSoilCategories(const std::vector<int> &value)
{
  // The comparison covers length as well as content, so going from 1 to 1, 0 marks the soil as
  // changed.
  if (value != m_soilCategories)
    m_ownChanged = true;
  m_soilCategories = value;
}

// Follows the base soil links to the soil that has no base, which is the soil itself when it is
// not a variant. In a chain that loops, the walk stops after 64 steps and returns the soil it has
// reached, so the result is not null in either case.
const TSoilType *TSoilType::root() const
{
  const TSoilType *soil = this;
  for (int depth = 0; soil->m_baseSoil && depth < MaxBaseSoilDepth; ++depth)
    soil = soil->m_baseSoil;
  return soil;
}

QString TSoilType::Name() const
{
  // The qualified call reads the text stored in the root itself. A plain Name() would enter this
  // method again and never end.
  return root()->TBasicDictionaryValue::Name();
}

QString TSoilType::Shortcut() const
{
  return root()->TBasicDictionaryValue::Shortcut();
}

void TSoilType::SetName(const QString &value)
{
  // A text written to a variant could not be seen, since Name reads the root, so the write is
  // dropped without marking a change here.
  if (!m_baseSoil)
    TBasicDictionaryValue::SetName(value);
}

void TSoilType::SetShortcut(const QString &value)
{
  if (!m_baseSoil)
    TBasicDictionaryValue::SetShortcut(value);
}

int TSoilType::GetDisplayStyleID() const
{
  // Looks one step up only and reads the base soil's own field, so the result is still -1 when
  // that is unset too.
  if (m_displayStyleID == -1 && m_baseSoil)
    return m_baseSoil->m_displayStyleID;
  return m_displayStyleID;
}

QString TSoilType::SoilDescription() const
{
  QString genesis;
  if (const TDictionaryValue *value =
          Sedimentations ? Sedimentations->GetByID(m_sedimentationID, true) : nullptr) {
    genesis = value->Name();
    // The parent is shown only from the third level down. With A above B above C, C gives "B → C",
    // while B gives just "B" and A just "A".
    if (value->Parent && value->Parent->Parent)
      genesis = value->Parent->Name() + QStringLiteral(" → ") + value->Name();
  }
  // A missing dictionary or an ID it does not hold leaves the part empty: a soil named Clay with
  // neither genesis nor chronostratigraphy gives "Clay /  / ".
  const TDictionaryValue *chrono = Chrono ? Chrono->GetByID(m_chronoID, true) : nullptr;
  return Name() + QStringLiteral(" / ") + genesis + QStringLiteral(" / ") +
         (chrono ? chrono->Name() : QString());
}

bool TSoilType::Changed() const
{
  return m_ownChanged || TBasicDictionaryValue::Changed();
}

// Both flags have to be set together, because Changed reports true while either of them is on.
void TSoilType::SetChanged(bool value)
{
  TBasicDictionaryValue::SetChanged(value);
  m_ownChanged = value;
}

// Sorting ----------------------------------------------------------------------------------------

namespace
{

// Everything the component order compares, computed once per soil so the sort itself does no
// dictionary lookups.
struct ComponentKey {
  // The found flags tell a missing dictionary value from one whose number is 0 or whose name is
  // empty. The fields that belong to a flag count only when it is set.
  bool unknown = false;
  bool componentFound[4] = {};
  int componentSpecial[4] = {};
  QString name;
  bool genesisFound = false;
  int genesisLevel = 0;
  bool genesisHasParent = false;
  QString genesisParentName;
  QString genesisName;
  bool chronoFound = false;
  int chronoID = 0;
};

using ValueIndex = std::unordered_map<int, const TDictionaryValue *>;

// The first value of each ID in depth-first order, as GetByID finds it.
void indexValues(const TDictionaryValues *list, bool includeChildren, ValueIndex &index)
{
  if (!list)
    return;
  for (int i = 0; i < list->Count(); ++i) {
    const TDictionaryValue *value = list->Get(i);
    // try_emplace leaves an ID that is already present alone, so the earlier value wins. A value
    // is entered before its children and therefore wins over a descendant with the same ID.
    index.try_emplace(value->ID(), value);
    if (includeChildren)
      indexValues(&value->Childrens(), true, index);
  }
}

const TDictionaryValue *lookUp(const ValueIndex &index, int id)
{
  const auto found = index.find(id);
  return found == index.end() ? nullptr : found->second;
}

// Something not found sorts before something found.
int compareFound(bool a, bool b)
{
  return a == b ? 0 : (a ? 1 : -1);
}

template <typename T> int compareValues(const T &a, const T &b)
{
  return a < b ? -1 : (b < a ? 1 : 0);
}

// Returns a negative, zero or positive number from the first difference, in this order: unknown
// flag, the four components, name, genesis, chronostratigraphy. Unknown soils come first. Details
// of a part are compared only when both sides were found, which is certain once compareFound has
// returned 0.
int compareKeys(const ComponentKey &a, const ComponentKey &b)
{
  // Two unknown soils tie here, so the order stays a strict weak order.
  if (a.unknown != b.unknown)
    return a.unknown ? -1 : 1;
  for (int place = 0; place < 4; ++place) {
    if (int c = compareFound(a.componentFound[place], b.componentFound[place]))
      return c;
    if (a.componentFound[place])
      if (int c = compareValues(a.componentSpecial[place], b.componentSpecial[place]))
        return c;
  }
  if (int c = a.name.compare(b.name))
    return c;
  if (int c = compareFound(a.genesisFound, b.genesisFound))
    return c;
  if (a.genesisFound) {
    if (int c = compareValues(a.genesisLevel, b.genesisLevel))
      return c;
    // Equal levels mean equal depth, so at this point either both sides have a parent or neither
    // has.
    if (a.genesisHasParent && b.genesisHasParent)
      if (int c = a.genesisParentName.compare(b.genesisParentName))
        return c;
    if (int c = a.genesisName.compare(b.genesisName))
      return c;
  }
  if (int c = compareFound(a.chronoFound, b.chronoFound))
    return c;
  return a.chronoFound ? compareValues(a.chronoID, b.chronoID) : 0;
}

// Case-folded names of dictionary values, folded once: many soils share one genesis.
using FoldedNames = std::unordered_map<const TDictionaryValue *, QString>;

const QString &foldedName(const TDictionaryValue *value, FoldedNames &folded)
{
  // An empty entry is made on the first request and filled just below. References into an
  // unordered_map survive later insertions, so the returned one stays valid while the map lives.
  auto [at, added] = folded.try_emplace(value);
  if (added)
    at->second = value->Name().toCaseFolded();
  return at->second;
}

// Gathers all the dictionary data for one soil. The indexes are built once by SortBy and shared by
// all soils, as is the store of folded names, which grows from call to call.
ComponentKey componentKey(const TSoilType &soil, const ValueIndex &stages, const ValueIndex &genesis,
                          const ValueIndex &chrono, FoldedNames &folded)
{
  ComponentKey key;
  key.unknown = soil.Unknown;
  const std::vector<int> &components = soil.SoilCategories();
  for (int place = 0; place < 4; ++place) {
    // A place the soil does not fill counts as component 1.
    const int id = std::size_t(place) < components.size() ? components[std::size_t(place)] : 1;
    if (const TDictionaryValue *value = lookUp(stages, id)) {
      key.componentFound[place] = true;
      key.componentSpecial[place] = value->SpecialValue;
    }
  }
  key.name = soil.Name().toCaseFolded();
  if (const TDictionaryValue *value = lookUp(genesis, soil.SedimentationID())) {
    key.genesisFound = true;
    int ancestors = 0;
    for (const TDictionaryValue *p = value->Parent; p; p = p->Parent)
      ++ancestors;
    // Deeper values get lower numbers and sort first: a top value has 11, its child 10 and its
    // grandchild 9.
    key.genesisLevel = 11 - ancestors;
    key.genesisHasParent = value->Parent != nullptr;
    if (value->Parent)
      key.genesisParentName = foldedName(value->Parent, folded);
    key.genesisName = foldedName(value, folded);
  }
  // Only the ID is kept, so soils are ordered by the number of the chronostratigraphy and not by
  // its name.
  if (lookUp(chrono, soil.ChronoID())) {
    key.chronoFound = true;
    key.chronoID = soil.ChronoID();
  }
  return key;
}

} // namespace

// TSoilStandard ----------------------------------------------------------------------------------

TSoilStandard::TSoilStandard(int aID, int aLanguageID, const TDictionaryValues *aSoilStages,
                             const TDictionaryValues *aSedimentations, const TDictionaryValues *aChrono)
    : SoilStages(aSoilStages), Sedimentations(aSedimentations), Chrono(aChrono), ID(aID),
      m_languageID(aLanguageID)
{
}

TSoilStandard::~TSoilStandard()
{
  Favorities = nullptr;
  // Variants first: nothing must read a freed base soil while the list unwinds.
  for (auto &soil : m_soils)
    soil->SetBaseSoil(nullptr);
}

TSoilType *TSoilStandard::Get(int index) const
{
  return index >= 0 && index < Count() ? m_soils[std::size_t(index)].get() : nullptr;
}

// When the ID is already held, the present soil is returned as it is, and the languages and base
// soil passed in are ignored.
TSoilType *TSoilStandard::AddSoil(int aSoilID, const TSoilLanguages *aSoilLanguages, TSoilType *aBaseSoil)
{
  if (aSoilID != -1)
    if (TSoilType *present = GetSoilByID(aSoilID))
      return present;
  // The link made here runs only from the variant to its base soil. RemoveSoil finds variants
  // through ChildSoils, so whoever sets a base soil must also enter the variant there, as Assign
  // does.
  auto soil = std::make_unique<TSoilType>(m_languageID, aSoilLanguages, SoilStages, Sedimentations, Chrono,
                                          aBaseSoil);
  // The field starts at -1, so this marks the new soil as changed unless the standard's own ID is
  // -1.
  soil->SetStandardID(ID);
  soil->SetID(aSoilID);
  m_soils.push_back(std::move(soil));
  return m_soils.back().get();
}

bool TSoilStandard::RemoveSoil(const TSoilType *aSoil)
{
  // The search compares addresses and does not read aSoil, so a null pointer or one to a soil held
  // elsewhere is turned away before its links are touched.
  const auto found =
      std::find_if(m_soils.begin(), m_soils.end(), [aSoil](const auto &s) { return s.get() == aSoil; });
  if (!aSoil || found == m_soils.end())
    return false;
  if (TSoilType *base = aSoil->BaseSoil()) {
    TSoilList &siblings = base->ChildSoils();
    siblings.erase(std::remove(siblings.begin(), siblings.end(), aSoil), siblings.end());
  }
  // Detached variants stay in the standard and from now on show their own stored texts. This must
  // happen before the erase, which frees aSoil and would leave them pointing at freed memory.
  for (TSoilType *variant : aSoil->ChildSoils())
    variant->SetBaseSoil(nullptr);
  m_soils.erase(found);
  return true;
}

// Returns the first match in list order. Several soils may carry the ID -1, so a search for -1
// gives whichever of them stands first.
TSoilType *TSoilStandard::GetSoilByID(int aSoilID) const
{
  for (const auto &soil : m_soils)
    if (soil->ID() == aSoilID)
      return soil.get();
  return nullptr;
}

QString TSoilStandard::SoilDescription(int aSoilID) const
{
  const TSoilType *soil = GetSoilByID(aSoilID);
  return soil ? soil->SoilDescription() : QString();
}

TSoilType *TSoilStandard::UnknownSoil() const
{
  for (const auto &soil : m_soils)
    if (soil->Unknown)
      return soil.get();
  return nullptr;
}

void TSoilStandard::FillList(std::vector<TDictionaryListEntry> *aList, bool aIgnoreFavorities) const
{
  if (!aList)
    return;
  aList->clear();
  // Without a favourites object all soils are listed, even when the caller did not ask to ignore
  // favourites.
  const bool onlyFavourites = !aIgnoreFavorities && Favorities;
  for (const auto &soil : m_soils)
    if (!onlyFavourites || Favorities->IsFavorite(soil->ID()))
      aList->push_back({soil->SoilDescription(), soil->ID()});
}

void TSoilStandard::SortBy(TSoilSortMethod aSortMethod)
{
  // Positions are sorted instead of the soils, because names and keys are held in arrays with the
  // same numbering. The soils must stay in place until the order is final.
  std::vector<std::size_t> order(m_soils.size());
  std::iota(order.begin(), order.end(), std::size_t(0));
  // Any method other than ssName sorts by components.
  if (aSortMethod == ssName) {
    std::vector<QString> names;
    names.reserve(m_soils.size());
    for (const auto &soil : m_soils)
      names.push_back(soil->Name().toCaseFolded());
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return names[a] < names[b]; });
  } else {
    ValueIndex stages, genesis, chrono;
    // Stages are indexed on the top level only, the other two dictionaries with all their
    // descendants.
    indexValues(SoilStages, false, stages);
    indexValues(Sedimentations, true, genesis);
    indexValues(Chrono, true, chrono);
    std::vector<ComponentKey> keys;
    keys.reserve(m_soils.size());
    FoldedNames folded;
    for (const auto &soil : m_soils)
      keys.push_back(componentKey(*soil, stages, genesis, chrono, folded));
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return compareKeys(keys[a], keys[b]) < 0; });
  }
  std::vector<std::unique_ptr<TSoilType>> sorted;
  sorted.reserve(m_soils.size());
  for (std::size_t i : order)
    sorted.push_back(std::move(m_soils[i]));
  // Only the owning pointers have moved. The soils keep their addresses, so base soil links,
  // variant lists and pointers held by callers remain valid.
  m_soils = std::move(sorted);
}

void TSoilStandard::Assign(const TSoilStandard *aSource)
{
  if (!aSource || aSource == this)
    return;
  // The links are cut first so that no soil refers to one already freed while the list is emptied.
  for (auto &soil : m_soils)
    soil->SetBaseSoil(nullptr);
  m_soils.clear();
  m_changed = aSource->m_changed;
  IsSystem = aSource->IsSystem;
  // Must be set before the first AddSoil, which looks at ID when it stamps the new soil. The
  // language is not taken over: the copies are created with this standard's own.
  ID = aSource->ID;
  m_standardName = aSource->m_standardName;
  m_standardShortcut = aSource->m_standardShortcut;
  Favorities = aSource->Favorities;
  // Maps each source base soil to its copy, so that a variant can be linked to the copy and not to
  // a soil of the source.
  std::unordered_map<const TSoilType *, TSoilType *> copies;
  for (const auto &from : aSource->m_soils)
    if (!from->BaseSoil()) {
      TSoilType *copy = AddSoil(from->ID());
      copy->Assign(from.get());
      copies[from.get()] = copy;
    }
  for (const auto &from : aSource->m_soils)
    if (from->BaseSoil()) {
      TSoilType *copy = AddSoil(from->ID());
      copy->Assign(from.get());
      const auto base = copies.find(from->BaseSoil());
      if (base != copies.end()) {
        // All three have to agree: the pointer to the base, the stored ID of the base and the
        // entry in the base's variant list.
        copy->SetBaseSoil(base->second);
        copy->BaseSoilTypeID = base->second->ID();
        base->second->ChildSoils().push_back(copy);
      }
    }
}

void TSoilStandard::SetLanguageID(int value)
{
  if (value == m_languageID)
    return;
  m_languageID = value;
  // Soils added later take m_languageID in AddSoil, so old and new ones end up with the same
  // language.
  for (const auto &soil : m_soils)
    soil->LanguageID = value;
}

void TSoilStandard::SetStandardName(const QString &value)
{
  // Writing the same name again does not mark the standard as changed.
  if (value != m_standardName) {
    m_standardName = value;
    m_changed = true;
  }
}

void TSoilStandard::SetStandardShortcut(const QString &value)
{
  if (value != m_standardShortcut) {
    m_standardShortcut = value;
    m_changed = true;
  }
}

bool TSoilStandard::Changed() const
{
  return m_changed || std::any_of(m_soils.begin(), m_soils.end(), [](const auto &s) { return s->Changed(); });
}

// TSoilStandards ---------------------------------------------------------------------------------

TSoilStandard *TSoilStandards::Add(std::unique_ptr<TSoilStandard> standard)
{
  // The raw pointer has to be taken before the move, which leaves standard empty. m_items gives
  // the order and m_owned only the lifetime.
  m_items.push_back(standard.get());
  m_owned.push_back(std::move(standard));
  return m_items.back();
}

void TSoilStandards::AddReference(TSoilStandard *standard)
{
  // The lookups use the listed pointers without testing them, so null is kept out here.
  if (standard)
    m_items.push_back(standard);
}

void TSoilStandards::Clear()
{
  // The plain pointers go first, so the list at no time refers to a standard that has been freed.
  // Standards added by reference live on.
  m_items.clear();
  m_owned.clear();
}

bool TSoilStandards::Remove(int aSoilStandardID)
{
  const auto listed = std::find_if(m_items.begin(), m_items.end(),
                                   [&](const TSoilStandard *s) { return s->ID == aSoilStandardID; });
  if (listed == m_items.end())
    return false;
  // The pointer is kept because the erase removes it from the list, and it is still needed to find
  // the owner. A standard added by reference has no owner here and is only taken off the list.
  TSoilStandard *standard = *listed;
  m_items.erase(listed);
  const auto owned =
      std::find_if(m_owned.begin(), m_owned.end(), [&](const auto &s) { return s.get() == standard; });
  if (owned != m_owned.end())
    m_owned.erase(owned);
  return true;
}

TSoilStandard *TSoilStandards::GetSoilStandardByID(int aSoilStandardID) const
{
  for (TSoilStandard *standard : m_items)
    if (standard->ID == aSoilStandardID)
      return standard;
  return nullptr;
}

// Standards are searched in list order, so if two of them hold the same soil ID the first one
// answers. The name, shortcut, description, style, genesis and chronostratigraphy lookups all go
// through here.
TSoilType *TSoilStandards::GetSoilByID(int aSoilID) const
{
  for (TSoilStandard *standard : m_items)
    if (TSoilType *soil = standard->GetSoilByID(aSoilID))
      return soil;
  return nullptr;
}

TSoilStandard *TSoilStandards::GetSoilStandardBySoilID(int aSoilID) const
{
  for (TSoilStandard *standard : m_items)
    if (standard->GetSoilByID(aSoilID))
      return standard;
  return nullptr;
}

QString TSoilStandards::GetSoilNameByID(int aSoilID) const
{
  const TSoilType *soil = GetSoilByID(aSoilID);
  return soil ? soil->Name() : QString();
}

QString TSoilStandards::GetSoilShortcutByID(int aSoilID) const
{
  const TSoilType *soil = GetSoilByID(aSoilID);
  return soil ? soil->Shortcut() : QString();
}

QString TSoilStandards::GetSoilDescriptionByID(int aSoilID) const
{
  const TSoilType *soil = GetSoilByID(aSoilID);
  return soil ? soil->SoilDescription() : QString();
}

int TSoilStandards::GetSoilDisplayStyleID(int aSoilID, bool aGetDefaultIfNotExists) const
{
  const TSoilType *soil = GetSoilByID(aSoilID);
  // Reads the soil's own field and not GetDisplayStyleID, so a variant without a style gives -1
  // here, or 0 with the default, even if its base soil has one.
  const int style = soil ? soil->DisplayStyleID() : -1;
  return aGetDefaultIfNotExists && style == -1 ? 0 : style;
}

int TSoilStandards::GetGenesisID(int aSoilID) const
{
  const TSoilType *soil = GetSoilByID(aSoilID);
  return soil ? soil->SedimentationID() : -1;
}

int TSoilStandards::GetChronoID(int aSoilID) const
{
  const TSoilType *soil = GetSoilByID(aSoilID);
  return soil ? soil->ChronoID() : -1;
}

TSoilStandard *TSoilStandards::DefaultStandard() const
{
  // A DefaultStandardID that matches no listed standard is not an error, and the search goes on to
  // the system standards.
  if (TSoilStandard *standard = GetSoilStandardByID(DefaultStandardID))
    return standard;
  for (TSoilStandard *standard : m_items)
    if (standard->IsSystem)
      return standard;
  return nullptr;
}

void TSoilStandards::FillList(TItemList<TSoilStandard> *aList) const
{
  if (!aList)
    return;
  aList->clear();
  for (TSoilStandard *standard : m_items)
    aList->push_back({standard->StandardName(), standard});
}

void TSoilStandards::Assign(const TSoilStandards *aSource)
{
  if (!aSource || aSource == this)
    return;
  Clear();
  // Each copy is owned by this list, even where the source only refers to its standards. The
  // dictionaries are shared with the source and must outlive both lists.
  for (TSoilStandard *from : aSource->m_items) {
    auto standard = std::make_unique<TSoilStandard>(from->ID, from->LanguageID(), from->SoilStages,
                                                    from->Sedimentations, from->Chrono);
    standard->Assign(from);
    Add(std::move(standard));
  }
}

void TSoilStandards::SetLanguageID(int value)
{
  if (value == m_languageID)
    return;
  m_languageID = value;
  for (TSoilStandard *standard : m_items)
    standard->SetLanguageID(value);
}

bool TSoilStandards::Changed() const
{
  // Each standard also asks its soils, so after SetChanged(false) this can still be true.
  // ResetChanged clears both levels.
  return std::any_of(m_items.begin(), m_items.end(), [](const TSoilStandard *s) { return s->Changed(); });
}

void TSoilStandards::SetChanged(bool value)
{
  for (TSoilStandard *standard : m_items)
    standard->SetChanged(value);
}

void TSoilStandards::ResetChanged(bool aChanged)
{
  for (TSoilStandard *standard : m_items) {
    standard->SetChanged(aChanged);
    for (int i = 0; i < standard->Count(); ++i)
      standard->Get(i)->SetChanged(aChanged);
  }
}

// TSoilLanguages ---------------------------------------------------------------------------------

TSoilLanguage *TSoilLanguages::Append(int aID, const QString &aName)
{
  m_items.push_back(std::make_unique<TSoilLanguage>(aID, aName));
  // The languages are allocated one by one, so the returned pointer stays valid when the list
  // grows and ends only when that language is deleted or the list destroyed.
  return m_items.back().get();
}

void TSoilLanguages::Delete(int index)
{
  // An index outside the list is ignored. After a removal the later languages move down by one, so
  // a loop that deletes should run from the end.
  if (index >= 0 && index < Count())
    m_items.erase(m_items.begin() + index);
}

TSoilLanguage *TSoilLanguages::GetLangByID(int aLangID) const
{
  for (const auto &item : m_items)
    if (item->LangID == aLangID)
      return item.get();
  return nullptr;
}

QString TSoilLanguages::GetNameByID(int aLangID) const
{
  const TSoilLanguage *language = GetLangByID(aLangID);
  return language ? language->LangName : QString();
}

TSoilLanguage *TSoilLanguages::GetLanguageByName(const QString &aName) const
{
  for (const auto &item : m_items)
    if (item->LangName.compare(aName, Qt::CaseInsensitive) == 0)
      return item.get();
  return nullptr;
}
