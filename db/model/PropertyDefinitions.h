#pragma once
// Definitions of every value the geotechnical database records: its number (the key every stored
// value refers to), names per language, value type, unit, decimals, chart range and look, and the
// kinds of data it applies to. Values themselves are held in the base unit of the definition's unit
// group; the definition converts them for display only.
#include "ChannelSettings.h"          // TParameterDisplayStyle
#include "CharacteristicParameters.h" // TParameterCharacteristicSource
#include "DictionaryValues.h"
#include "EnumTexts.h" // TMeanCalculationMethod
#include "LineSettings.h"
#include "UnitsOfMeasure.h"

#include <QString>
#include <bitset>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <unordered_map>
#include <vector>

class TChartAxis;
class TChartSeries;
enum class TChartPointStyle;
class TFavoriteList;
class TParameterDisplaySettings;

enum TPropertyType : std::uint8_t { lptText = 0, lptNumber = 1, lptDictionary = 2, lptDictionaryArray = 3 };

enum TParameterDirection : std::uint8_t { poUnknown = 0, poHorizontal = 1, poVertical = 2, poBoth = 3 };

// The kinds of data a definition applies to. The numbers are stored, and each is also the member's
// place in TDBDataTypes.
enum TDBDataType : std::uint8_t {
  dtNone = 0,
  dtLayers = 1,
  dtSamples = 2,
  dtExternals = 4,
  dtDPT = 8,
  dtSieveAnalysis = 16,
  dtCPT = 32,
  dtVane = 64,
};

// A set over the numbers 0..255.
class TDBDataTypes
{
public:
  TDBDataTypes() = default;
  TDBDataTypes(std::initializer_list<TDBDataType> members)
  {
    for (TDBDataType m : members)
      m_bits.set(m);
  }
  bool Contains(TDBDataType member) const { return m_bits.test(member); }
  void Include(TDBDataType member) { m_bits.set(member); }
  void Exclude(TDBDataType member) { m_bits.reset(member); }
  bool Empty() const { return m_bits.none(); }
  friend bool operator==(const TDBDataTypes &a, const TDBDataTypes &b) { return a.m_bits == b.m_bits; }

private:
  std::bitset<256> m_bits;
};

// The user-facing caption of a data kind: "Layers", "Samples", "Externals"; empty for the others.
QString DBDataTypeCaption(TDBDataType type);

using TPropertyTypes = std::initializer_list<TPropertyType>;

class TPropertyDefinitions;

class TPropertyDefinition : public TBasicDictionaryValue
{
public:
  // An empty text definition with no unit, NaN range, 2 decimals, valid for {dtNone}.
  TPropertyDefinition();
  // Stores the arguments as they are (no setter logic); the look of a new definition.
  TPropertyDefinition(int aPropertyID, const QString &aName, const QString &aShortcut,
                      TPropertyType aPropertyType, const TUnitGroup *aUnitGroup,
                      const TUnitDefinition *aDisplayUnit, double aMin, double aMax, double aGridStep,
                      int aPrecision, bool aSystem, const TDBDataTypes &aValidFor);
  TPropertyDefinition(const TPropertyDefinition &) = delete;
  TPropertyDefinition &operator=(const TPropertyDefinition &) = delete;

  // Copies the dictionary part, then every look and structure field through the setters, so the
  // target is marked changed where it differed. The characteristic-value defaults, the parameter
  // type, the logarithmic flag and the direction stay.
  void Assign(const TPropertyDefinition *aSource);

  double BaseValueToDisplayValue(double aBaseValue) const
  {
    return m_displayUnit ? m_displayUnit->GetUnitValue(aBaseValue) : aBaseValue;
  }
  double DisplayValueToBaseValue(double aDisplayValue) const
  {
    return m_displayUnit ? m_displayUnit->GetBaseValue(aDisplayValue) : aDisplayValue;
  }
  // A value already in the display unit as text ("." decimals, halves to even); empty for anything
  // but a number. NaN gives an empty number part; the unit and prefix are still added when asked.
  QString FloatValueToString(double aValue, bool aIncludeUnit, bool aIncludePrefix) const;
  QString GetPropertyDisplayName(TParameterDisplayStyle aDisplayMode, bool aAddUnit,
                                 TUnitDisplayStyle aUnitDisplayMode) const;
  QString GetPropertyDisplayName(const TParameterDisplaySettings &aDisplaySettings) const;

  // Symbol fields without a change mark; the line through its own setters.
  void SetDisplaySettings(int aDisplaySymbol, TColor aSymbolColor, double aSymbolSize, bool aSymbolFilled,
                          TColor aLineColor, double aLineWidth, bool aLineVisible);
  // Range, increment, scale and title of a chart axis; nothing for a null axis. Without settings
  // the title is the name with the unit's shortcut.
  void SetupAxis(TChartAxis *aAxis, const TParameterDisplaySettings *aTitleConfig = nullptr) const;
  // The look of a line series on the screen; nothing for a null series.
  void SetupGraphLine(TChartSeries *aSeries) const;
  // The chart symbol of the display symbol; 6 and anything unknown draw none.
  TChartPointStyle SymbolShape() const;

  int PropertyID() const { return m_propertyID; }
  TPropertyType PropertyType() const { return m_propertyType; }
  const TUnitGroup *UnitGroup() const { return m_unitGroup; }
  const TUnitDefinition *DisplayUnit() const { return m_displayUnit; }
  int Precision() const { return m_precision; }
  double Minimum() const { return m_minimum; }
  double Maximum() const { return m_maximum; }
  double GridStep() const { return m_gridStep; }
  bool SystemProperty() const { return m_systemProperty; }
  int DisplaySymbol() const { return m_displaySymbol; }
  TColor SymbolColor() const { return m_symbolColor; }
  double SymbolSize() const { return m_symbolSize; }
  bool SymbolFilled() const { return m_symbolFilled; }
  const TDBDataTypes &ValidFor() const { return m_validFor; }
  TMeanCalculationMethod MeanCalculationMethod() const { return m_meanCalculationMethod; }
  TParameterCharacteristicSource DefaultMeanDataSource() const { return m_defaultMeanDataSource; }
  // The display unit's coefficient; 1 without one.
  double Coeff() const { return m_displayUnit ? m_displayUnit->Coefficient : 1.0; }

  // Change-marking setters: an equal value (NaN onto NaN included) changes nothing.
  void SetPropertyID(int value);
  void SetPropertyType(TPropertyType value);
  // A different group resets the display unit to the group's base unit (none for no group).
  void SetUnitGroup(const TUnitGroup *value);
  // Nothing without a group; a unit of another group gives the base unit, unmarked.
  void SetDisplayUnit(const TUnitDefinition *value);
  void SetPrecision(int value);
  void SetMinimum(double value);
  void SetMaximum(double value);
  void SetGridStep(double value);
  void SetSystemProperty(bool value);
  void SetDisplaySymbol(int value);
  void SetSymbolColor(TColor value);
  void SetSymbolSize(double value);
  void SetSymbolFilled(bool value);
  void SetValidFor(const TDBDataTypes &value);
  void SetMeanCalculationMethod(TMeanCalculationMethod value);
  void SetDefaultMeanDataSource(TParameterCharacteristicSource value);

  // The same three fields, unmarked.
  double NativeMinimum() const { return m_minimum; }
  double NativeMaximum() const { return m_maximum; }
  double NativeGridStep() const { return m_gridStep; }
  void SetNativeMinimum(double value) { m_minimum = value; }
  void SetNativeMaximum(double value) { m_maximum = value; }
  void SetNativeGridStep(double value) { m_gridStep = value; }

  TLineSettings &LineSettings() { return m_lineSettings; }
  const TLineSettings &LineSettings() const { return m_lineSettings; }

  // Own flag, translations, line settings, or never stored (ID -1).
  bool Changed() const;
  void SetChanged(bool value);

  // 1: each value has one depth; 3: each value covers a depth interval.
  std::uint8_t NumericParameterType = 1;
  bool Logarithmic = false;
  TParameterDirection Direction = poVertical;

private:
  friend class TPropertyDefinitions;
  void markChanged() { m_ownChanged = true; }
  // Stores a differing value and marks the definition; reals compare NaN-aware.
  template <typename T> void setMarked(T &field, const T &value)
  {
    if (!(field == value)) {
      field = value;
      markChanged();
    }
  }
  void setMarked(double &field, double value)
  {
    if (!(field == value || (std::isnan(field) && std::isnan(value)))) {
      field = value;
      markChanged();
    }
  }
  // Raw structure overwrite of AddItem.
  void overwrite(TPropertyType type, const TUnitGroup *group, const TUnitDefinition *unit, double min,
                 double max, double step, int precision, bool system, const TDBDataTypes &validFor);

  TMeanCalculationMethod m_meanCalculationMethod = mvMean;
  TParameterCharacteristicSource m_defaultMeanDataSource = csFromExternalAndSamples;
  bool m_systemProperty = false;
  int m_propertyID = -1;
  TPropertyType m_propertyType = lptText;
  const TUnitGroup *m_unitGroup = nullptr;        // not owned
  const TUnitDefinition *m_displayUnit = nullptr; // not owned
  int m_precision = 2;
  double m_minimum;
  double m_maximum;
  double m_gridStep;
  int m_displaySymbol = 0;
  TColor m_symbolColor = 0;
  double m_symbolSize = 1.0;
  bool m_symbolFilled = true;
  TLineSettings m_lineSettings{0, false, psSolid, 0.1};
  TDBDataTypes m_validFor{dtNone};
  bool m_ownChanged = false;
  TPropertyDefinitions *m_owner = nullptr; // told when the property ID changes
};

// An owning list of definitions with lookup by property ID. Insertion order is the order the user
// is offered the definitions in.
class TPropertyDefinitions
{
public:
  // With aCreateDefault the list holds the built-in layer, sample and external properties.
  explicit TPropertyDefinitions(bool aCreateDefault = false);
  TPropertyDefinitions(const TPropertyDefinitions &) = delete;
  TPropertyDefinitions &operator=(const TPropertyDefinitions &) = delete;
  ~TPropertyDefinitions();

  int Count() const { return int(m_items.size()); }
  TPropertyDefinition *Get(int index) const;
  TPropertyDefinition *Append(std::unique_ptr<TPropertyDefinition> item);
  // Removes and frees the definition at that position.
  void Delete(int index);
  void Clear();

  // The definition of that property ID, overwritten in place (names through their setters, the
  // structure raw), or a new one appended.
  TPropertyDefinition *AddItem(int aParameterID, const QString &aParameterName,
                               const QString &aParameterShortcut, TPropertyType aParameterType, bool aSystem,
                               const TDBDataTypes &aValidFor, const TUnitGroup *aUnitGroup,
                               const TUnitDefinition *aDisplayUnit, double aMin, double aMax,
                               double aGridStep, int aPrecision);
  // The first definition in list order with that property ID; null when none.
  TPropertyDefinition *GetPropertyByID(int aPropertyID) const;
  TPropertyDefinition *GetPropertyDefinitionByID(int aPropertyID) const
  {
    return GetPropertyByID(aPropertyID);
  }
  QString GetPropertyDisplayName(int aParameterID, TParameterDisplayStyle aDisplayMode, bool aAddUnit,
                                 TUnitDisplayStyle aUnitDisplayMode) const;
  // The largest property ID plus one, never below 1000 (the IDs of user-defined properties).
  int GetNextPropertyID() const;

  // Appends the caption and definition of each definition that passes every filter, in list order.
  void FillList(TPropertyTypes aTypes, TDBDataType aDataKind, TItemList<TPropertyDefinition> *aTarget,
                const std::vector<const TPropertyDefinition *> *aExcluded, const TFavoriteList *aFavorites,
                TParameterDisplayStyle aDisplayMode, bool aAddUnit, TUnitDisplayStyle aUnitDisplayMode,
                TParameterDirection aDirection) const;

  // Removes what the source lacks, keeps the order of the rest, appends the new ones, then copies
  // every source definition onto its own.
  void Assign(const TPropertyDefinitions *aSource);

  // The built-in sets.
  void CreateDefault();
  void CreateDPTParameters();
  void CreateSieveParameters();
  void CreateCPTParameters();
  void CreateVaneParameters();

  const TDBDataTypes &PropertiesFor() const { return m_propertiesFor; }
  int LanguageID() const { return m_languageID; }
  void SetLanguageID(int value);
  bool Changed() const;
  void SetChanged(bool value);

private:
  friend class TPropertyDefinition;
  void indexStale() { m_indexValid = false; }
  void rebuildIndex() const;

  std::vector<std::unique_ptr<TPropertyDefinition>> m_items;
  TDBDataTypes m_propertiesFor;
  int m_languageID = 0;
  // Property ID to the first definition holding it; rebuilt after the list or an ID changes.
  mutable std::unordered_map<int, TPropertyDefinition *> m_index;
  mutable bool m_indexValid = true;
};
