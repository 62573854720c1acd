#pragma once
// Words and values attached to soil layers and header fields: dictionary items with texts per
// language, the soil parameters of a layer (own values falling back to the soil's defaults) and the
// named lists of layer symbols a user can give to layers.
#include <QHash>
#include <QString>

#include <cmath>
#include <memory>
#include <vector>

namespace xml
{
class Element;
}

// Texts of one dictionary item in one language.
class TLanguageValue
{
public:
  // A new translation counts as changed until it is stored.
  TLanguageValue() = default;
  TLanguageValue(int id, int languageID, const QString &name, const QString &shortcut);

  bool Changed = true;
  int ID = -1; // -1: not yet stored
  int LanguageID = -1;

  const QString &Name() const { return m_name; }
  const QString &Shortcut() const { return m_shortcut; }
  const QString &TableDescription() const { return m_tableDescription; }
  void SetName(const QString &value);
  void SetShortcut(const QString &value);
  void SetTableDescription(const QString &value);

  // The table description is not copied.
  void Assign(const TLanguageValue *source);

private:
  QString m_name;
  QString m_shortcut;
  QString m_tableDescription;
};

class TLanguageValues
{
public:
  int Count() const { return int(m_items.size()); }
  TLanguageValue *Get(int index) const;
  void Clear() { m_items.clear(); }
  TLanguageValue *Append(std::unique_ptr<TLanguageValue> item);

  TLanguageValue *GetByLanguageID(int languageID) const;
  // The translation of that language, its texts set, or a new one (ID -1) appended.
  TLanguageValue *AddItem(int languageID, const QString &name, const QString &shortcut);
  // True when any translation is changed.
  bool AnyChanged() const;
  void SetAllChanged(bool value);

private:
  std::vector<std::unique_ptr<TLanguageValue>> m_items;
};

// A dictionary item with texts in a default language and optional translations; the item shows the
// texts of its current LanguageID where a non-empty translation exists.
class TBasicDictionaryValue
{
public:
  TBasicDictionaryValue() = default;
  TBasicDictionaryValue(int id, const QString &name, const QString &shortcut, int languageID);
  virtual ~TBasicDictionaryValue() = default;

  int OrderNumber = 0;
  int LanguageID = -1;

  int ID() const { return m_id; }
  void SetID(int value);

  QString Name() const;
  QString Value() const { return Name(); }
  QString Shortcut() const;
  QString TableDescription() const;
  void SetName(const QString &value);
  void SetShortcut(const QString &value);
  void SetTableDescription(const QString &value);

  const QString &DefaultName() const { return m_defaultName; }
  const QString &DefaultShortcut() const { return m_defaultShortcut; }
  const QString &DefaultTableDescription() const { return m_defaultTableDescription; }
  void SetDefaultName(const QString &value);
  void SetDefaultShortcut(const QString &value);
  void SetDefaultTableDescription(const QString &value);

  // An item never stored (ID -1) always reads as changed.
  bool Changed() const;
  void SetChanged(bool value);

  TLanguageValues &Languages() { return m_languages; }
  const TLanguageValues &Languages() const { return m_languages; }

  void Assign(const TBasicDictionaryValue *source);

private:
  enum TextKind { tkName, tkShortcut, tkTableDescription };
  QString text(TextKind kind) const;
  void setText(TextKind kind, const QString &value);

  bool m_changed = false;
  int m_id = -1;
  QString m_defaultName;
  QString m_defaultShortcut;
  TLanguageValues m_languages;
  QString m_defaultTableDescription;
};

class TBasicDictionaryValues
{
public:
  virtual ~TBasicDictionaryValues() = default;

  int Count() const { return int(m_items.size()); }
  TBasicDictionaryValue *Get(int index) const;
  void Clear() { m_items.clear(); }
  void Delete(int index);
  TBasicDictionaryValue *Append(std::unique_ptr<TBasicDictionaryValue> item);

  // The item with that ID unchanged when present, else a new item (language 0) appended.
  TBasicDictionaryValue *AppendNew(int id, const QString &name, const QString &shortcut);
  TBasicDictionaryValue *GetByID(int id) const;

private:
  std::vector<std::unique_ptr<TBasicDictionaryValue>> m_items;
};

// IDs of the soil parameters; 5 (unit weight) drives the stress calculation.
enum TSoilParameterID : int {
  spConeFactor = 0,
  spLiquidLimit = 1,
  spFactorK = 2,
  spPoissonRatio = 3,
  spFrictionAngle = 4,
  spUnitWeight = 5,
};

// The program-wide definitions (name, shortcut) of the six soil parameters.
class TSoilParameterDefinitions : public TBasicDictionaryValues
{
public:
  TSoilParameterDefinitions();
};

class TSoilParameter
{
public:
  // Without a default parameter the own value always applies.
  TSoilParameter(int id, TSoilParameter *defaultParameter, double value);

  TSoilParameter *DefaultParameter = nullptr; // not owned
  bool OverrideDefault = true;
  int ID = 0;

  // The own value when overriding or unlinked, else the default's (followed through its chain).
  double Value() const;
  // Stores the own value; OverrideDefault decides whether it shows.
  void SetValue(double value) { m_value = value; }
  double OwnValue() const { return m_value; }

  bool Empty() const { return std::isnan(Value()); }
  QString AsString() const;

  void Assign(const TSoilParameter *source);

  // "ParameterID" and "Value" (the effective value).
  bool SaveToXML(xml::Element *element) const;
  // "Value", when present, into the own value; false only for a nil element.
  bool LoadFromXML(const xml::Element *element);

private:
  double m_value = std::nan("");
};

class TSoilParameters
{
public:
  // With createDefaults: 5 = 20, 0 = 14, 1 = 0.3, 2 = 0.3, 3 = 0.3, 4 = 33, each linked to the
  // parameter of the same ID in defaults when given.
  explicit TSoilParameters(bool createDefaults = false, TSoilParameters *defaults = nullptr);
  ~TSoilParameters();
  // Other sets link to these parameters: a set is moved, never copied.
  TSoilParameters(const TSoilParameters &) = delete;
  TSoilParameters &operator=(const TSoilParameters &) = delete;
  TSoilParameters(TSoilParameters &&other) noexcept;
  TSoilParameters &operator=(TSoilParameters &&other) noexcept;

  // Appends the six parameters above (an ID already present takes the standard value).
  void AppendDefaults(TSoilParameters *defaults);

  int Count() const { return m_count; }
  TSoilParameter *Get(int index) const;
  void Clear();

  // An existing ID gets the value as its own (link unchanged); else a new parameter is appended.
  TSoilParameter *AppendNew(int id, TSoilParameter *defaultParameter, double value);
  // A missing ID with addIfMissing gives a new unlinked parameter with no value.
  TSoilParameter *GetByID(int id, bool addIfMissing = false);
  const TSoilParameter *GetByID(int id) const;

  // Assigns own parameters from the source's of the same ID; none is added.
  void Assign(const TSoilParameters *source);

  bool SaveToXML(xml::Element *element) const;
  bool LoadFromXML(const xml::Element *element);

private:
  // Held in blocks that never move, as the links from other sets need while parameters are
  // appended and the set is moved. A classification makes one set per layer: the standard six fit
  // the first block, so such a set costs one allocation.
  struct Block;
  TSoilParameter *append(int id, TSoilParameter *defaultParameter, double value);
  template <typename Visit> TSoilParameter *find(Visit visit) const;

  Block *m_first = nullptr;
  Block *m_last = nullptr;
  int m_count = 0;
};

class TLayerSymbol
{
public:
  TLayerSymbol(const QString &symbol = {}, const QString &description = {})
      : Symbol(symbol), Description(description)
  {
  }

  QString Symbol;
  QString Description;

  bool SaveToXML(xml::Element *element) const;
  void LoadFromXML(const xml::Element *element);
};

class TLayerSymbols
{
public:
  TLayerSymbols(const QString &name = {}, bool caseSensitive = false)
      : Name(name), CaseSensitive(caseSensitive)
  {
  }

  QString Name; // also the title of the input dialogs
  bool CaseSensitive = false;

  int Count() const { return int(m_items.size()); }
  TLayerSymbol *Get(int index) const;
  void Clear()
  {
    m_items.clear();
    m_byFolded.clear();
  }
  void Delete(int index);

  // The first symbol that matches. A symbol's text is not to be changed in place: the look-up goes
  // through an index of the texts as they were added.
  TLayerSymbol *GetBySymbol(const QString &symbol) const;
  // An existing symbol is returned unchanged; otherwise appended (index -1) or inserted at index.
  TLayerSymbol *AppendNew(const QString &symbol, const QString &description = {}, int index = -1);
  // Asks the user for a new symbol and an optional description; false when cancelled or refused.
  bool AddNewSymbol(TLayerSymbol *&symbol);

  void CreateDefaultGeologicalLayerSymbols();
  void CreateDefaultGeotechnicalLayerSymbols();

  bool SaveToXML(xml::Element *element) const;
  // Replaces the list by the "LayerSymbol" children, duplicates included.
  void LoadFromXML(const xml::Element *element);

private:
  void reindex();

  std::vector<std::unique_ptr<TLayerSymbol>> m_items;
  // Items by case-folded text, in list order, so that either comparison finds its first match.
  QHash<QString, std::vector<TLayerSymbol *>> m_byFolded;
};
