/*
 * Holds dictionary texts with translations and change flags, soil parameters that can fall back to
 * linked defaults, and symbol lists searched through a case-folded index. Reading a text tries the
 * translation for the item's current language and then the default text; writing goes to the
 * translation if there is one. A soil parameter follows plain pointers into another set, so that
 * set must outlive the link and its parameters must keep their addresses. The symbol index holds
 * plain pointers to the listed items and has to be rebuilt when items are removed or inserted in
 * the middle.
 */
#include "DictionaryValues.h"

#include "NumberText.h"
#include "UserInteraction.h"
#include "XmlDom.h"

#include <new>
#include <type_traits>
#include <utility>

// --- TLanguageValue ---------------------------------------------------------------------------

TLanguageValue::TLanguageValue(int id, int languageID, const QString &name, const QString &shortcut)
    : ID(id), LanguageID(languageID), m_name(name), m_shortcut(shortcut)
{
}

// Changed is raised only by a real difference, so writing the same text back does not mark the
// translation as modified. The other two setters keep the same rule.
void TLanguageValue::SetName(const QString &value)
{
  if (value != m_name) {
    m_name = value;
    Changed = true;
  }
}

void TLanguageValue::SetShortcut(const QString &value)
{
  if (value != m_shortcut) {
    m_shortcut = value;
    Changed = true;
  }
}

void TLanguageValue::SetTableDescription(const QString &value)
{
  if (value != m_tableDescription) {
    m_tableDescription = value;
    Changed = true;
  }
}

// The fields are copied directly instead of through the setters, so Changed ends up as it is in
// the source and is not raised by the copying.
void TLanguageValue::Assign(const TLanguageValue *source)
{
  if (!source)
    return;
  ID = source->ID;
  LanguageID = source->LanguageID;
  m_name = source->m_name;
  m_shortcut = source->m_shortcut;
  Changed = source->Changed;
}

// --- TLanguageValues --------------------------------------------------------------------------

TLanguageValue *TLanguageValues::Get(int index) const
{
  return index >= 0 && index < Count() ? m_items[size_t(index)].get() : nullptr;
}

// The list takes ownership. The returned pointer stays valid while the list grows, because only
// the owning pointers are moved, not the items; it ends with the item's removal.
TLanguageValue *TLanguageValues::Append(std::unique_ptr<TLanguageValue> item)
{
  m_items.push_back(std::move(item));
  return m_items.back().get();
}

TLanguageValue *TLanguageValues::GetByLanguageID(int languageID) const
{
  for (const auto &item : m_items)
    if (item->LanguageID == languageID)
      return item.get();
  return nullptr;
}

TLanguageValue *TLanguageValues::AddItem(int languageID, const QString &name, const QString &shortcut)
{
  // An existing translation is updated through its setters, so identical texts leave its Changed
  // flag alone. This also keeps AddItem from creating a second entry for a language.
  if (TLanguageValue *existing = GetByLanguageID(languageID)) {
    existing->SetName(name);
    existing->SetShortcut(shortcut);
    return existing;
  }
  return Append(std::make_unique<TLanguageValue>(-1, languageID, name, shortcut));
}

bool TLanguageValues::AnyChanged() const
{
  for (const auto &item : m_items)
    if (item->Changed)
      return true;
  return false;
}

void TLanguageValues::SetAllChanged(bool value)
{
  for (const auto &item : m_items)
    item->Changed = value;
}

// --- TBasicDictionaryValue --------------------------------------------------------------------

TBasicDictionaryValue::TBasicDictionaryValue(int id, const QString &name, const QString &shortcut,
                                             int languageID)
    : LanguageID(languageID), m_id(id), m_defaultName(name), m_defaultShortcut(shortcut)
{
}

void TBasicDictionaryValue::SetID(int value)
{
  if (value != m_id) {
    m_id = value;
    m_changed = true;
  }
}

QString TBasicDictionaryValue::text(TextKind kind) const
{
  // A missing translation and an empty translated text both fall through to the default,
  // separately for each kind of text. An item can therefore show a translated name next to the
  // default shortcut.
  if (const TLanguageValue *translation = m_languages.GetByLanguageID(LanguageID)) {
    const QString &translated = kind == tkName       ? translation->Name()
                                : kind == tkShortcut ? translation->Shortcut()
                                                     : translation->TableDescription();
    if (!translated.isEmpty())
      return translated;
  }
  return kind == tkName ? m_defaultName : kind == tkShortcut ? m_defaultShortcut : m_defaultTableDescription;
}

// Writes to the place text() looks at first: the translation for the current language, or the
// default text if there is none. No translation is created here.
void TBasicDictionaryValue::setText(TextKind kind, const QString &value)
{
  TLanguageValue *translation = m_languages.GetByLanguageID(LanguageID);
  if (!translation) {
    if (kind == tkName)
      SetDefaultName(value);
    else if (kind == tkShortcut)
      SetDefaultShortcut(value);
    else
      SetDefaultTableDescription(value);
    return;
  }
  // The comparison uses the translation's own text, not the one shown. If the translated name is
  // empty and the default "Clay" is showing, setting "Clay" still stores it in the translation.
  const QString &current = kind == tkName       ? translation->Name()
                           : kind == tkShortcut ? translation->Shortcut()
                                                : translation->TableDescription();
  if (current == value)
    return;
  if (kind == tkName)
    translation->SetName(value);
  else if (kind == tkShortcut)
    translation->SetShortcut(value);
  else
    translation->SetTableDescription(value);
  m_changed = true;
}

QString TBasicDictionaryValue::Name() const
{
  return text(tkName);
}
QString TBasicDictionaryValue::Shortcut() const
{
  return text(tkShortcut);
}
QString TBasicDictionaryValue::TableDescription() const
{
  return text(tkTableDescription);
}
void TBasicDictionaryValue::SetName(const QString &value)
{
  setText(tkName, value);
}
void TBasicDictionaryValue::SetShortcut(const QString &value)
{
  setText(tkShortcut, value);
}
void TBasicDictionaryValue::SetTableDescription(const QString &value)
{
  setText(tkTableDescription, value);
}

void TBasicDictionaryValue::SetDefaultName(const QString &value)
{
  if (value != m_defaultName) {
    m_defaultName = value;
    m_changed = true;
  }
}

void TBasicDictionaryValue::SetDefaultShortcut(const QString &value)
{
  if (value != m_defaultShortcut) {
    m_defaultShortcut = value;
    m_changed = true;
  }
}

void TBasicDictionaryValue::SetDefaultTableDescription(const QString &value)
{
  if (value != m_defaultTableDescription) {
    m_defaultTableDescription = value;
    m_changed = true;
  }
}

// The item's own flag, any translation's flag or a missing ID is enough. After storing a new item,
// set the ID first and clear the flags second, because SetID raises the flag again.
bool TBasicDictionaryValue::Changed() const
{
  return m_changed || m_languages.AnyChanged() || m_id == -1;
}

void TBasicDictionaryValue::SetChanged(bool value)
{
  m_changed = value;
  m_languages.SetAllChanged(value);
}

// Merges translations by language: those the source has are overwritten or added, and those only
// this item has are kept.
void TBasicDictionaryValue::Assign(const TBasicDictionaryValue *source)
{
  if (!source)
    return;
  LanguageID = source->LanguageID;
  m_id = source->m_id;
  SetDefaultName(source->m_defaultName);
  SetDefaultShortcut(source->m_defaultShortcut);
  // The setters above may have raised the flag, so it is set to the source's state only after
  // them. The loop below can raise it again when a translation is new to this item.
  m_changed = source->m_changed;
  for (int i = 0; i < source->m_languages.Count(); ++i) {
    const TLanguageValue *from = source->m_languages.Get(i);
    TLanguageValue *own = m_languages.GetByLanguageID(from->LanguageID);
    if (!own) {
      own = m_languages.Append(std::make_unique<TLanguageValue>());
      m_changed = true;
    }
    own->Assign(from);
  }
}

// --- TBasicDictionaryValues -------------------------------------------------------------------

TBasicDictionaryValue *TBasicDictionaryValues::Get(int index) const
{
  return index >= 0 && index < Count() ? m_items[size_t(index)].get() : nullptr;
}

void TBasicDictionaryValues::Delete(int index)
{
  if (index >= 0 && index < Count())
    m_items.erase(m_items.begin() + index);
}

TBasicDictionaryValue *TBasicDictionaryValues::Append(std::unique_ptr<TBasicDictionaryValue> item)
{
  m_items.push_back(std::move(item));
  return m_items.back().get();
}

TBasicDictionaryValue *TBasicDictionaryValues::AppendNew(int id, const QString &name, const QString &shortcut)
{
  if (TBasicDictionaryValue *existing = GetByID(id))
    return existing;
  return Append(std::make_unique<TBasicDictionaryValue>(id, name, shortcut, 0));
}

TBasicDictionaryValue *TBasicDictionaryValues::GetByID(int id) const
{
  for (const auto &item : m_items)
    if (item->ID() == id)
      return item.get();
  return nullptr;
}

// The items get language 0 and no translations, so their names and shortcuts are read from the
// default texts given here.
TSoilParameterDefinitions::TSoilParameterDefinitions()
{
  AppendNew(spUnitWeight, QStringLiteral("Unit weight [kN/m³]"), QStringLiteral("γ [kN/m³]"));
  AppendNew(spConeFactor, QStringLiteral("Cone factor []"), QStringLiteral("Nk []"));
  AppendNew(spLiquidLimit, QStringLiteral("Liquid limit [%]"), QStringLiteral("WL [%]"));
  AppendNew(spFactorK, QStringLiteral("Factor k []"), QStringLiteral("k []"));
  AppendNew(spPoissonRatio, QStringLiteral("Poisson's ratio []"), QStringLiteral("ν []"));
  AppendNew(spFrictionAngle, QStringLiteral("Internal friction angle [°]"), QStringLiteral("Φcv [°]"));
}

// --- TSoilParameter ---------------------------------------------------------------------------

TSoilParameter::TSoilParameter(int id, TSoilParameter *defaultParameter, double value)
    : DefaultParameter(defaultParameter), OverrideDefault(defaultParameter == nullptr), ID(id), m_value(value)
{
}

double TSoilParameter::Value() const
{
  // Follow the chain of defaults without recursion; a chain that loops back shows the own value.
  const TSoilParameter *p = this;
  // A value is looked for at this parameter and up to 63 links further on. The limit is what ends
  // a loop such as A linked to B and B linked to A.
  for (int guard = 0; guard < 64; ++guard) {
    if (p->OverrideDefault || !p->DefaultParameter)
      return p->m_value;
    p = p->DefaultParameter;
  }
  return m_value;
}

QString TSoilParameter::AsString() const
{
  const double v = Value();
  // NaN means that no value is set and is shown as empty text, not as a number.
  return std::isnan(v) ? QString() : numtext::formatFloat(v);
}

// The link is copied as a pointer, so the parameter then depends on the same default as the
// source, and that default must outlive both. ID is left alone, as it identifies the parameter
// within its own set.
void TSoilParameter::Assign(const TSoilParameter *source)
{
  if (!source)
    return;
  m_value = source->m_value;
  OverrideDefault = source->OverrideDefault;
  DefaultParameter = source->DefaultParameter;
}

bool TSoilParameter::SaveToXML(xml::Element *element) const
{
  if (!element)
    return false;
  element->setAttribute(QStringLiteral("ParameterID"), numtext::formatInt(ID));
  element->setAttribute(QStringLiteral("Value"), numtext::formatFloat(Value()));
  return true;
}

bool TSoilParameter::LoadFromXML(const xml::Element *element)
{
  if (!element)
    return false;
  if (const xml::Attribute *a = element->findAttribute(u"Value"))
    m_value = numtext::readFloat(a->valueView());
  return true;
}

// --- TSoilParameters --------------------------------------------------------------------------

static_assert(std::is_trivially_destructible_v<TSoilParameter>,
              "blocks free parameters without destroying them");

// Raw storage for eight parameters, of which only the first used ones have been constructed.
// Deleting a block runs no parameter destructors, which is why the assertion above must hold.
struct TSoilParameters::Block {
  static constexpr int kCapacity = 8;
  alignas(TSoilParameter) unsigned char storage[kCapacity * sizeof(TSoilParameter)];
  int used = 0;
  Block *next = nullptr;

  TSoilParameter *at(int index) { return std::launder(reinterpret_cast<TSoilParameter *>(storage) + index); }
};

TSoilParameters::TSoilParameters(bool createDefaults, TSoilParameters *defaults)
{
  if (createDefaults)
    AppendDefaults(defaults);
}

TSoilParameters::~TSoilParameters()
{
  Clear();
}

// Only the chain's pointers change hands; the blocks stay where they are, so links into the set
// remain valid. The other set is left empty and can be filled again.
TSoilParameters::TSoilParameters(TSoilParameters &&other) noexcept
    : m_first(std::exchange(other.m_first, nullptr)), m_last(std::exchange(other.m_last, nullptr)),
      m_count(std::exchange(other.m_count, 0))
{
}

// The set's own parameters are freed before it takes over the other chain, so links to the old
// ones must no longer be used. The self-check keeps it from freeing the very chain it is about to
// take.
TSoilParameters &TSoilParameters::operator=(TSoilParameters &&other) noexcept
{
  if (this != &other) {
    Clear();
    m_first = std::exchange(other.m_first, nullptr);
    m_last = std::exchange(other.m_last, nullptr);
    m_count = std::exchange(other.m_count, 0);
  }
  return *this;
}

// Links held by other sets are not reset here, so no parameter may still follow one into this set
// afterwards.
void TSoilParameters::Clear()
{
  // Freed one block after the other: a chain of many blocks must not recurse.
  for (Block *block = m_first; block;)
    delete std::exchange(block, block->next);
  m_first = m_last = nullptr;
  m_count = 0;
}

// Adds without looking for the ID; callers check first, which keeps each ID unique in the set. The
// ninth parameter finds the first block full at 8 and starts a second one.
TSoilParameter *TSoilParameters::append(int id, TSoilParameter *defaultParameter, double value)
{
  if (!m_last || m_last->used == Block::kCapacity) {
    Block *block = new Block;
    (m_last ? m_last->next : m_first) = block;
    m_last = block;
  }
  TSoilParameter *p = new (m_last->at(m_last->used)) TSoilParameter(id, defaultParameter, value);
  ++m_last->used;
  ++m_count;
  return p;
}

// Visits the parameters in order until the visitor returns true and gives back that one. A visitor
// that keeps returning false reaches them all, which Assign and SaveToXML use as a plain loop.
template <typename Visit> TSoilParameter *TSoilParameters::find(Visit visit) const
{
  for (Block *block = m_first; block; block = block->next)
    for (int i = 0; i < block->used; ++i)
      if (visit(*block->at(i)))
        return block->at(i);
  return nullptr;
}

void TSoilParameters::AppendDefaults(TSoilParameters *defaults)
{
  static const struct {
    int id;
    double value;
  } standard[] = {{spUnitWeight, 20}, {spConeFactor, 14},    {spLiquidLimit, 0.3},
                  {spFactorK, 0.3},   {spPoissonRatio, 0.3}, {spFrictionAngle, 33}};
  // A soil's set starts with these six in this order: look there before searching.
  const auto linked = [defaults](int position, int id) -> TSoilParameter * {
    if (!defaults)
      return nullptr;
    TSoilParameter *p = defaults->Get(position);
    // The parameter at the same position is taken only if its ID matches; otherwise the whole
    // default set is searched. If the ID is not there either, the new parameter has no link and
    // shows its own standard value.
    return p && p->ID == id ? p : defaults->GetByID(id, false);
  };
  for (int k = 0; k < int(std::size(standard)); ++k)
    AppendNew(standard[k].id, linked(k, standard[k].id), standard[k].value);
}

TSoilParameter *TSoilParameters::Get(int index) const
{
  // The set hands its parameters out for change, as a list of owned pointers did.
  if (index < 0 || index >= m_count)
    return nullptr;
  Block *block = m_first;
  // Only the last block can be partly filled, since parameters are never removed singly, so whole
  // blocks can be skipped by count. Index 9 moves on one block and takes slot 1.
  for (; index >= Block::kCapacity; index -= Block::kCapacity)
    block = block->next;
  return block->at(index);
}

TSoilParameter *TSoilParameters::AppendNew(int id, TSoilParameter *defaultParameter, double value)
{
  if (TSoilParameter *existing = GetByID(id, false)) {
    // Only the own value is replaced. If the parameter is linked and not overriding, Value() goes
    // on showing the default.
    existing->SetValue(value);
    return existing;
  }
  return append(id, defaultParameter, value);
}

TSoilParameter *TSoilParameters::GetByID(int id, bool addIfMissing)
{
  if (TSoilParameter *p = find([id](const TSoilParameter &item) { return item.ID == id; }))
    return p;
  if (!addIfMissing)
    return nullptr;
  // The new parameter has no default, so it overrides by construction and reads as empty until a
  // value is set.
  return append(id, nullptr, std::nan(""));
}

const TSoilParameter *TSoilParameters::GetByID(int id) const
{
  return find([id](const TSoilParameter &item) { return item.ID == id; });
}

void TSoilParameters::Assign(const TSoilParameters *source)
{
  if (!source)
    return;
  // The visitor always returns false so that the search runs through the whole set. Parameters
  // whose ID the source lacks keep their value and link.
  find([source](TSoilParameter &item) {
    if (const TSoilParameter *from = source->GetByID(item.ID))
      item.Assign(from);
    return false;
  });
}

bool TSoilParameters::SaveToXML(xml::Element *element) const
{
  if (!element)
    return false;
  // The visitor returns true on failure, so the search stops at the first parameter that could not
  // be written, and finding none means success.
  return !find([element](const TSoilParameter &item) {
    return !item.SaveToXML(element->addChild(QStringLiteral("SoilParameter")));
  });
}

bool TSoilParameters::LoadFromXML(const xml::Element *element)
{
  if (!element)
    return false;
  for (const auto &child : element->allChildren()) {
    if (child->name() != QLatin1String("SoilParameter"))
      continue;
    const xml::Attribute *id = child->findAttribute(u"ParameterID");
    if (!id)
      continue;
    // Only parameters already in the set are filled, so the defaults have to be created before
    // loading. Children with an unknown ID or without the attribute are passed over.
    if (TSoilParameter *p = GetByID(numtext::readInt(id->valueView()), false))
      p->LoadFromXML(child);
  }
  return true;
}

// --- TLayerSymbol(s) --------------------------------------------------------------------------

bool TLayerSymbol::SaveToXML(xml::Element *element) const
{
  if (!element)
    return false;
  element->setAttribute(QStringLiteral("Symbol"), Symbol);
  if (!Description.isEmpty())
    element->setAttribute(QStringLiteral("Description"), Description);
  return true;
}

void TLayerSymbol::LoadFromXML(const xml::Element *element)
{
  if (!element)
    return;
  // An attribute that is absent leaves the field as it was.
  if (const xml::Attribute *a = element->findAttribute(u"Symbol"))
    Symbol = a->value();
  if (const xml::Attribute *a = element->findAttribute(u"Description"))
    Description = a->value();
}

TLayerSymbol *TLayerSymbols::Get(int index) const
{
  return index >= 0 && index < Count() ? m_items[size_t(index)].get() : nullptr;
}

void TLayerSymbols::Delete(int index)
{
  if (index >= 0 && index < Count()) {
    m_items.erase(m_items.begin() + index);
    // The index holds a plain pointer to the erased item, so it has to be rebuilt before the next
    // look-up.
    reindex();
  }
}

void TLayerSymbols::reindex()
{
  m_byFolded.clear();
  m_byFolded.reserve(qsizetype(m_items.size()));
  // Going through the items in list order keeps each group in that order, which lets a look-up
  // return the first match in the list.
  for (const auto &item : m_items)
    m_byFolded[item->Symbol.toCaseFolded()].push_back(item.get());
}

// The folded text narrows the search to symbols that differ at most in case, and the comparison
// then applies CaseSensitive. With "Ia" and "IA" listed, looking for "IA" finds the second when
// case matters and the first when it does not.
TLayerSymbol *TLayerSymbols::GetBySymbol(const QString &symbol) const
{
  const auto found = m_byFolded.constFind(symbol.toCaseFolded());
  if (found == m_byFolded.cend())
    return nullptr;
  const Qt::CaseSensitivity cs = CaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
  for (TLayerSymbol *item : *found)
    if (item->Symbol.compare(symbol, cs) == 0)
      return item;
  return nullptr;
}

TLayerSymbol *TLayerSymbols::AppendNew(const QString &symbol, const QString &description, int index)
{
  // One folding and one probe of the index, whether the symbol is there or not.
  std::vector<TLayerSymbol *> &sameFolding = m_byFolded[symbol.toCaseFolded()];
  const Qt::CaseSensitivity cs = CaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
  for (TLayerSymbol *item : sameFolding)
    if (item->Symbol.compare(symbol, cs) == 0)
      return item;
  auto item = std::make_unique<TLayerSymbol>(symbol, description);
  TLayerSymbol *raw = item.get();
  // At the end of the list the new item also belongs at the end of its group, so the index can be
  // extended without a rebuild. An index equal to Count() counts as appending.
  if (index < 0 || index >= Count()) {
    m_items.push_back(std::move(item));
    sameFolding.push_back(raw);
  } else {
    m_items.insert(m_items.begin() + index, std::move(item));
    // An insertion can change the order within a group, so the index is rebuilt. That empties the
    // hash, and sameFolding must not be used after this call.
    reindex();
  }
  return raw;
}

// The caller's pointer is set only on success; on a cancelled or refused entry it keeps its
// earlier value.
bool TLayerSymbols::AddNewSymbol(TLayerSymbol *&symbol)
{
  QString text;
  if (!ui::current().inputText(Name, QStringLiteral("Enter symbol:"), text))
    return false;
  if (text.isEmpty()) {
    ui::showError(QStringLiteral("Symbol cannot be empty"));
    return false;
  }
  // This check has to come before AppendNew, which would quietly return the existing symbol
  // instead of reporting the duplicate.
  if (GetBySymbol(text)) {
    ui::showError(QStringLiteral("Symbol \"%1\" already defined").arg(text));
    return false;
  }
  QString description;
  // Cancelling the second dialog does not cancel the symbol; it is added without a description.
  if (!ui::current().inputText(Name, QStringLiteral("Enter description (optional):"), description))
    description.clear();
  symbol = AppendNew(text, description);
  return true;
}

// AppendNew returns symbols that are already listed, so calling this on a filled list adds only
// the missing ones. The geotechnical set works the same way.
void TLayerSymbols::CreateDefaultGeologicalLayerSymbols()
{
  for (const char *s : {"Ia", "Ib", "Ic", "IIa", "IIb", "IIc", "IIIa", "IIIb", "IIIc"})
    AppendNew(QString::fromLatin1(s));
}

void TLayerSymbols::CreateDefaultGeotechnicalLayerSymbols()
{
  for (const char *s : {"1a", "1b", "1c", "2a", "2b", "2c", "3a", "3b", "3c"})
    AppendNew(QString::fromLatin1(s));
}

bool TLayerSymbols::SaveToXML(xml::Element *element) const
{
  if (!element)
    return false;
  for (const auto &item : m_items)
    if (!item->SaveToXML(element->addChild(QStringLiteral("LayerSymbol"))))
      return false;
  return true;
}

// A null element leaves the list as it is; any other replaces it, even if it has no matching
// children.
void TLayerSymbols::LoadFromXML(const xml::Element *element)
{
  if (!element)
    return;
  m_items.clear();
  for (const auto &child : element->allChildren()) {
    if (child->name() != QLatin1String("LayerSymbol"))
      continue;
    auto item = std::make_unique<TLayerSymbol>();
    item->LoadFromXML(child);
    // Items are added directly and not through AppendNew, which would drop duplicates. From the
    // clearing above until reindex() the index still points to the old items, so no look-up may
    // happen in between.
    m_items.push_back(std::move(item));
  }
  reindex();
}
