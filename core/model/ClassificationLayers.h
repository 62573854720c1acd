#pragma once
// Soil layers of a soil column: depth intervals assigned to one soil of the column's
// classification method, with the list operations the editors use (joining, splitting, ordering),
// the finer second-level sub-layers of a layer and the symbol layers that group consecutive layers
// sharing a geological-engineering or geotechnical symbol.
#include "CharacteristicParameters.h"
#include "DictionaryValues.h"
#include "EnumTexts.h"

#include <QHash>
#include <QString>

#include <cmath>
#include <memory>
#include <mutex>
#include <vector>

namespace xml
{
class Element;
}

class TSoilBar;
class TClassificationLayer;

// The settings object's symbol lists (not owned; registered by the settings object while it
// lives). Symbols met while reading layers are added to them so the user can pick them again.
extern TLayerSymbols *GlobalGeoEngLayerSymbols;
extern TLayerSymbols *GlobalGeoTechLayerSymbols;

enum TLayerDescriptionMode { ldmAuto = 0, ldmShow = 1, ldmHide = 2 };

enum TLayersType { ltGeoEng = 0, ltGeoTech = 1, ltLitological = 2 };

// A finer sub-layer of a layer, kept in memory only.
class TLevel2ClassLayer
{
public:
  explicit TLevel2ClassLayer(TClassificationLayer *parent) : m_parent(parent) {}

  double Top = 0;
  double Bottom = 0;
  int Code = 0;
  QString Name;
  QString Shortcut;

  TClassificationLayer *Parent() const { return m_parent; }

private:
  TClassificationLayer *m_parent;
};

class TLevel2ClassLayers
{
public:
  explicit TLevel2ClassLayers(TClassificationLayer *parent) : m_parent(parent) {}

  TClassificationLayer *Parent() const { return m_parent; }
  int Count() const { return int(m_items.size()); }
  TLevel2ClassLayer *Get(int index) const;
  void Clear() { m_items.clear(); }

  // A sub-layer from the end of the last one (or the layer's top) to the layer's bottom.
  TLevel2ClassLayer *AppendNew();

private:
  TClassificationLayer *m_parent;
  std::vector<std::unique_ptr<TLevel2ClassLayer>> m_items;
};

class TClassificationLayer
{
public:
  // With a parent whose method is known and a soil number other than -1 the layer takes that soil
  // (its style ID and its parameters as defaults for its own).
  explicit TClassificationLayer(TSoilBar *parent = nullptr, int soilNumber = -1);
  ~TClassificationLayer();
  TClassificationLayer(const TClassificationLayer &) = delete;
  TClassificationLayer &operator=(const TClassificationLayer &) = delete;

  TSoilBar *Parent = nullptr; // not owned
  double Top = 0;
  double Thickness = 0;
  int NrKlasy = 0;   // the soil's number within the method
  int KodGruntu = 0; // the soil's style ID (layer type)
  QString Opis;
  double RzednaStropu = 0; // elevation of the top
  int Level2ClassCode = -1;
  TLayerDescriptionMode ShowDescription = ldmAuto;
  QString GeoEngineerLayer;
  QString GeoTechnicalLayer;
  bool UseDefaultSoilType = true;
  bool IsTransitionLayer = false;
  int TopTransitionMeasurementIndex = -1;
  int BottomTransitionMeasurementIndex = -1;

  // The bottom is derived; writing it keeps the top and changes the thickness.
  double Bottom() const { return Top + Thickness; }
  void SetBottom(double depth) { Thickness = depth - Top; }

  int BrevandLayerID() const { return m_brevandLayerID; }
  void SetBrevandLayerID(int id) { m_brevandLayerID = id; }

  TSoilParameters &SoilParameters() { return soilParameters(); }
  const TSoilParameters &SoilParameters() const { return soilParameters(); }
  TCharacteristicParameters &CharacteristicParameters() { return m_characteristicParameters; }
  const TCharacteristicParameters &CharacteristicParameters() const { return m_characteristicParameters; }

  // Created on first use.
  TLevel2ClassLayers &Level2ClassLayers();
  bool HasLevel2ClassLayers() const { return m_level2ClassLayers != nullptr; }

  // The stored type, or the method soil's type while UseDefaultSoilType is set.
  TSoilTypeValue GetSoilType() const;
  TSoilTypeValue StoredSoilType() const { return m_soilType; }
  void SetSoilType(TSoilTypeValue value) { m_soilType = value; }

  QString LayerSymbol(TLayersType kind) const;

  // Relinks every own parameter to the one of the same ID in defaults (nil where it has none).
  void SetDefaultParameters(TSoilParameters *defaults);

  void Assign(const TClassificationLayer *source);
  // Halves the layer into two copies (created when empty); the layer itself stays as it is and the
  // caller puts the copies in its place.
  bool SplitLayer(std::unique_ptr<TClassificationLayer> &upper, std::unique_ptr<TClassificationLayer> &lower,
                  double minThickness) const;

  bool LoadFromXML(const xml::Element *element);
  bool SaveToXML(xml::Element *element) const;

private:
  // A classification makes a layer per run of readings, and few of them are ever asked for their
  // parameters: the set is made on first use, linked to the soil the layer was made with.
  TSoilParameters &soilParameters() const;

  int m_brevandLayerID = -1;
  int m_defaultsSoil = -1; // the soil number whose parameters the set links to; -1: none
  mutable std::once_flag m_soilParametersMade;
  mutable TSoilParameters m_soilParameters;
  std::unique_ptr<TLevel2ClassLayers> m_level2ClassLayers;
  TCharacteristicParameters m_characteristicParameters;
  TSoilTypeValue m_soilType = stUnknown;
};

class TClassificationLayers
{
public:
  TClassificationLayers() = default;
  virtual ~TClassificationLayers() = default;
  TClassificationLayers(const TClassificationLayers &) = delete;
  TClassificationLayers &operator=(const TClassificationLayers &) = delete;

  int Count() const { return int(m_layers.size()); }
  TClassificationLayer *Get(int index) const;
  TClassificationLayer *operator[](int index) const { return Get(index); }
  int IndexOf(const TClassificationLayer *layer) const;
  TClassificationLayer *Add(std::unique_ptr<TClassificationLayer> layer);
  TClassificationLayer *Insert(int index, std::unique_ptr<TClassificationLayer> layer);
  void Delete(int index);
  // Frees the layer when it is in the list.
  bool Remove(TClassificationLayer *layer);
  void Clear() { m_layers.clear(); }

  // The layer after it in list order; a layer not in the list counts as position -1.
  TClassificationLayer *NextLayer(const TClassificationLayer *layer) const;
  static void OrderLayers(TClassificationLayer *&a, TClassificationLayer *&b);
  // The join operations never remove a layer: the caller removes the one absorbed.
  static void JoinBottomLayerToTop(TClassificationLayer *a, TClassificationLayer *b);
  static void JoinTopLayerToBottom(TClassificationLayer *a, TClassificationLayer *b);
  static void JoinLayerToTopAndBottom(TClassificationLayer *top, TClassificationLayer *middle,
                                      TClassificationLayer *bottom);
  // Merges runs of neighbours (in list order) with the same soil number into the first of each run.
  void JoinTheSameLayers();
  void SortByDepth();
  // Cuts newThickness (NaN: half) off the top of the layer at index; the lower part is inserted
  // in front of it in list order.
  void Split(int index, double newThickness);
  // Cuts the layer into count parts of equal thickness in depth order, the layer itself the upper
  // one; returns the parts (not owned) from top to bottom.
  std::vector<TClassificationLayer *> SplitLayer(TClassificationLayer *layer, int count);
  TClassificationLayer *GetByBrevandID(int id) const;

  // Copies of the source's layers, each with the source layer's parent.
  void Assign(const TClassificationLayers *source);

protected:
  std::vector<std::unique_ptr<TClassificationLayer>> m_layers;
};

class TLayerTopBottom
{
public:
  TLayerTopBottom(double top = std::nan(""), double bottom = std::nan("")) : Top(top), Bottom(bottom) {}
  double Top;
  double Bottom;

  void LoadFromXML(const xml::Element *element);
  bool SaveToXML(xml::Element *element) const;
};

class TLayerTopBottomList
{
public:
  int Count() const { return int(m_items.size()); }
  TLayerTopBottom *Get(int index) const;
  void Clear() { m_items.clear(); }
  TLayerTopBottom *Append(double top, double bottom);

  void LoadFromXML(const xml::Element *element);
  bool SaveToXML(xml::Element *element) const;

private:
  std::vector<std::unique_ptr<TLayerTopBottom>> m_items;
};

class TSymbolLayer
{
public:
  TSymbolLayer(TLayersType kind, const QString &symbol) : LayerType(kind), Symbol(symbol) {}

  TLayerTopBottomList TopBottomList;
  TLayersType LayerType;
  TCharacteristicParameters CharacteristicParameters;
  QString Symbol;
  std::vector<TClassificationLayer *> LitologicalLayers; // not owned

  void LoadFromXML(const xml::Element *element);
  bool SaveToXML(xml::Element *element) const;
};

class TSymbolLayers
{
public:
  explicit TSymbolLayers(TLayersType kind) : LayersType(kind) {}

  TLayersType LayersType;

  int Count() const { return int(m_items.size()); }
  TSymbolLayer *Get(int index) const;
  void Clear()
  {
    m_items.clear();
    m_bySymbol.clear();
  }

  // Symbols compare without regard to case; the first of a symbol is found through an index of the
  // texts as they were added.
  TSymbolLayer *GetLayerBySymbol(const QString &symbol) const;
  TSymbolLayer *AppendLayer(const QString &symbol);

  // Appends the "Layer" children; the list is not emptied first.
  void LoadFromXML(const xml::Element *element);
  bool SaveToXML(xml::Element *element) const;

private:
  std::vector<std::unique_ptr<TSymbolLayer>> m_items;
  QHash<QString, TSymbolLayer *> m_bySymbol; // case-folded
};
