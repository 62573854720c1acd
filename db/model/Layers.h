#pragma once
// The soil profile of a hole: layers top to bottom, each with property values keyed by property ID,
// one soil per soil standard the hole uses, and admixtures. Depths are stored in metres below the
// top of the hole and shown by the hole's depth display rule.
#include "CharacteristicParameters.h" // TParameterCharacteristicSource
#include "EnumTexts.h"                // TMeanCalculationMethod, TSoilTypeValue
#include "PropertyDefinitions.h"

#include <QString>
#include <memory>
#include <stdexcept>
#include <vector>

class TDBDictionaryList;
class TDictionaryValues;
class THole;
class THoleExportSettings;
class TLayer;
class TParamValue;
class TSample;
class TSoilStandards;
class TSoilType;
namespace xml
{
class Element;
}

// A value written to a property that has no definition or one of another type.
class ELayerPropertyError : public std::runtime_error
{
public:
  explicit ELayerPropertyError(const QString &message) : std::runtime_error(message.toStdString()) {}
  QString Message() const { return QString::fromStdString(what()); }
};

enum TSoilDisplayMode { sdName, sdFullName, sdShortcut, sdSymbol };

class TLayerProperty
{
public:
  TLayerProperty() = default;
  TLayerProperty(TPropertyDefinition *aDefinition, const TDBDictionaryList *aDBDictionaries,
                 const TSoilStandards *aSoilStandards);
  // Bound to the hole's definition of that property ID; unbound without a hole.
  TLayerProperty(int aPropertyID, const THole *aHole);

  // Definition, value, text, entry and entries; not the characteristic-value settings.
  void Assign(const TLayerProperty *aSource);

  int PropertyID() const { return Definition ? Definition->PropertyID() : -1; }
  // The value in the definition's display unit (unconverted without a definition).
  double FloatValue() const;
  void SetFloatValue(double value);
  int DbID() const { return m_dbID; }
  // Also refreshes the text: the soil's name for property 1, else the dictionary entry's text.
  void SetDbID(int value);

  QString DisplayName(TParameterDisplayStyle aDisplayMode, bool aAddUnit,
                      TUnitDisplayStyle aUnitDisplayMode) const;
  QString GetAsText(TParameterDisplayStyle aDisplayMode) const;
  // The chosen entry's special value for a dictionary property; 0 otherwise.
  int SpecialValue() const;

  TParameterCharacteristicSource CharacteristicValueMode = csUserValue;
  int CharacteristicValueSourceID = -1;
  TMeanCalculationMethod CharacteristicValueCalculationMethod = mvNotSet;
  const TDBDictionaryList *DBDictionaries = nullptr; // not owned
  const TSoilStandards *SoilStandards = nullptr;     // not owned
  TPropertyDefinition *Definition = nullptr;         // not owned
  double NativeValue = std::nan("");
  QString TextValue;
  std::vector<int> DbIDs; // several chosen entries

private:
  QString entryName() const;
  QString entryShortcut() const;

  int m_dbID = -1;
};

class TLayerProperties
{
public:
  explicit TLayerProperties(TLayer *aParent) : Parent(aParent) {}

  int Count() const { return int(m_items.size()); }
  TLayerProperty *Get(int index) const;
  void Clear() { m_items.clear(); }
  // Removes and frees the property; false when it is not listed.
  bool Remove(const TLayerProperty *aProperty);

  // The property of that ID, or a new one bound to the hole's definition.
  TLayerProperty *AddProperty(int aPropertyID);
  // Properties without a definition never match.
  TLayerProperty *GetByPropertyID(int aPropertyID) const;
  // Drops what the source lacks, then copies every source property onto its own.
  void Assign(const TLayerProperties *aSource);
  // The layer value of a parameter from the hole's readings and samples within the layer; false
  // (value untouched) when nothing results.
  bool CalculatePropertyValue(double &aValue, int aPropertyID, int aSourceID,
                              TParameterCharacteristicSource aSource, TMeanCalculationMethod aMethod) const;
  QString GetValueAsText(int aPropertyID, int aSoilStandardID, TParameterDisplayStyle aDisplayMode,
                         bool aUseMixedStandards, bool aFillEvenIfEmpty, bool aIncludePrefix,
                         bool aIncludeUnit) const;

  TLayer *Parent; // not owned

private:
  std::vector<std::unique_ptr<TLayerProperty>> m_items;
};

class TLayerSoil
{
public:
  TLayerSoil() = default;
  // The standard's unknown soil when it has one, else none.
  TLayerSoil(const THole *aHole, int aSoilSystemID);

  QString Name() const;
  QString SoilDescription() const;
  // -1 when the soil is unknown or has no style; no default substituted.
  int DisplayStyleID() const;
  TSoilType *SoilType() const;

  const THole *Hole = nullptr; // not owned
  int SoilSystemID = -1;
  int SoilID = -1;
};

// One soil per standard of the hole, in the hole's order of standards.
class TLayerSoils
{
public:
  TLayerSoils(const THole *aHole, const std::vector<int> &aStandards);

  int Count() const { return int(m_items.size()); }
  TLayerSoil *Get(int index) const;
  TLayerSoil *Append(int aSoilSystemID);
  void Delete(int index);
  void Move(int aFrom, int aTo);
  void Assign(const TLayerSoils *aSource);

  TLayerSoil *GetSoilBySoilSystemID(int aSoilSystemID) const;
  int GetSoilIndexBySoilSystemID(int aSoilSystemID) const;
  // The first entry of another standard whose soil exists and is not unknown.
  TLayerSoil *GetFirstCorrectSoil(int aExcludedStandardID) const;

  const THole *Hole;

private:
  std::vector<std::unique_ptr<TLayerSoil>> m_items;
};

class TLayer
{
public:
  // Roof and floor unset; one soil entry per standard of the hole.
  TLayer(THole *aHole, int aLayerID);
  TLayer(const TLayer &) = delete;
  TLayer &operator=(const TLayer &) = delete;

  // Properties, soils, admixtures and CanDelete; the ID and the hole stay.
  void Assign(const TLayer *aSource);

  // Roof and floor as shown, rounded to hundredths both ways.
  double DepthFrom() const;
  double DepthTo() const;
  void SetDepthFrom(double value);
  void SetDepthTo(double value);
  // Thickness as shown (feet to four decimals in foot mode).
  double Width() const;
  void SetWidth(double value);
  // The roof and floor property values in one pass.
  std::pair<double, double> RoofAndFloor() const;
  // Floor minus roof property value; NaN when either is unset.
  double Thickness() const;

  // Generic accessors by property ID. The writers throw ELayerPropertyError for a missing
  // definition or a definition of another type.
  double GetNumber(int aPropertyID) const;
  void SetNumber(int aPropertyID, double aValue);
  int GetDictionaryID(int aPropertyID) const;
  void SetDictionaryID(int aPropertyID, int aValueID);
  QString GetText(int aPropertyID) const;
  void SetText(int aPropertyID, const QString &aText);
  TLayerProperty *GetPropertyByID(int aPropertyID) const { return m_properties.GetByPropertyID(aPropertyID); }

  double Top() const { return GetNumber(2); }
  double Roof() const { return GetNumber(2); }
  double Floor() const { return GetNumber(3); }
  double Bottom() const { return GetNumber(3); }
  void SetTop(double value) { SetNumber(2, value); }
  void SetFloor(double value) { SetNumber(3, value); }
  QString Comment() const { return GetText(4); }
  void SetComment(const QString &value) { SetText(4, value); }
  QString GeoEngLayerSymbol() const { return GetText(73); }
  QString GeoTechLayerSymbol() const { return GetText(79); }
  double UniformityCoefficient() const { return GetNumber(53); }
  TSoilTypeValue SoilType() const;

  int GetSoilID(int aIndex) const;
  void SetSoilID(int aIndex, int aSoilID);
  QString GetSoilName(int aIndex) const;
  QString GetSoilDescription(int aSoilStandardID, TSoilDisplayMode aMode, bool aMixedStandards) const;
  QString Description(bool aDepths, bool aSoil, bool aIndex, int aSoilStandardID) const;

  // Roof property value <= depth <= floor property value.
  bool ContainsDepth(double aDepth) const;
  int CompareDepths(const TLayer *aOther) const;
  // Readings of the parameter within the layer not taken on a sample, with a value. The list is
  // emptied first; false without a hole (list untouched) or when nothing was found.
  bool ExternalsForParameter(std::vector<TParamValue *> &aList, int aPropertyID) const;
  // Samples within the layer with a value of the parameter; as above.
  bool SamplesForParameter(std::vector<TSample *> &aList, int aPropertyID) const;

  // The hole-file form: attributes, parameters and the soil of the export's standard.
  bool SaveToXML(xml::Element *aItem, const THoleExportSettings &aSettings,
                 std::vector<int> &aUsedSoils) const;
  // The short form: soils and every property.
  void SaveToXML(xml::Element *aItem) const;

  TLayerProperties &LayerProperites() { return m_properties; }
  const TLayerProperties &LayerProperites() const { return m_properties; }
  std::vector<int> &LayerAdmixtures() { return m_admixtures; }
  const std::vector<int> &LayerAdmixtures() const { return m_admixtures; }
  TLayerSoils &Soils() { return m_soils; }
  const TLayerSoils &Soils() const { return m_soils; }

  const TSoilStandards *SoilStandards;
  const TDBDictionaryList *DBDictionaries;
  const TDictionaryValues *Chrono;
  const TDictionaryValues *Sedimentations;
  int LayerID;
  bool CanDelete = false;
  THole *Hole; // not owned

private:
  double shownDepth(int aPropertyID) const;
  void setShownDepth(int aPropertyID, double value);
  QString admixtureNames(bool aShortcuts, const QString &aSeparator) const;

  TLayerProperties m_properties;
  std::vector<int> m_admixtures;
  TLayerSoils m_soils;
};

class TLayers
{
public:
  explicit TLayers(THole *aParentHole) : m_parentHole(aParentHole) {}

  int Count() const { return int(m_items.size()); }
  TLayer *Layer(int aIndex) const;
  TLayer *Get(int aIndex) const { return Layer(aIndex); }
  int IndexOf(const TLayer *aLayer) const;
  void Clear() { m_items.clear(); }
  void Delete(int aIndex);

  // A new layer appended (-1) or inserted, its roof at the floor of the layer before it.
  TLayer *AddLayer(int aPosition = -1);
  // The layer after; the first for a layer not listed; null after the last.
  TLayer *Next(const TLayer *aLayer) const;
  TLayer *Previous(const TLayer *aLayer) const;
  TLayer *GetLayerByLayerID(int aLayerID) const;

  // By roof, then floor, as shown in depth mode; unset depths last; stable.
  void SortLayers();
  // A new layer after the split one from the depth down; null unless the depth lies strictly
  // inside the layer.
  TLayer *SplitLayer(TLayer *aLayer, double aDepth);
  // Sorts, then reports the first gap or overlap of more than 1 mm between neighbours.
  bool CheckLayers();

  bool SaveToXML(xml::Element *aItem, const THoleExportSettings &aSettings,
                 std::vector<int> &aUsedSoils) const;

  THole *ParentHole() const { return m_parentHole; }
  void SetParentHole(THole *value);

private:
  // Sorts and gives the roof and floor property values in the new order.
  std::vector<std::pair<double, double>> sortLayers();

  THole *m_parentHole;
  std::vector<std::unique_ptr<TLayer>> m_items;
};

// The depth order of the hole model: -1, 0 or 1, equal within the model's tolerance, a missing
// value after every number. A total order, so sorts stay well defined with missing depths.
int CompareDepthValues(double a, double b);
// The same with a missing value before every number, as the user-layer bounds and project fields
// compare.
int CompareValuesMissingFirst(double a, double b);
