#pragma once
// The soil column of a test by one classification method: its layers (the column is the owning
// list of them), the method's number, the test's coordinates, the symbol layers derived from the
// layers' symbols and, for a column taken from the geotechnical database, the hole and database
// identifiers. A test keeps one column per method in a TSoilBarList.
#include "ClassificationLayers.h"

#include <QString>
#include <QStringList>
#include <QUuid>

#include <cmath>
#include <memory>
#include <vector>

namespace xml
{
class Element;
}

class TSoilBar : public TClassificationLayers
{
public:
  TSoilBar();

  QString TestNr;
  double rX = std::nan("");
  double rY = std::nan("");
  double rZ = std::nan("");
  double rRzutX = 0;    // projected X; only carried along by Assign
  double Glebokosc = 0; // depth of the column
  int MethodID = -1;
  QString Uwaga; // note; readers put their error text here
  QString NazwaPliku;
  QString CPTBarFileExt;
  bool SlupekWidoczny = false;
  bool Edited = false;
  int Level2ClassID = 0;

  int BrevandHoleID() const { return m_brevandHoleID; }
  const QUuid &BrevandDatabaseID() const { return m_brevandDatabaseID; }
  void SetBrevandHoleID(int id) { m_brevandHoleID = id; }
  void SetBrevandDatabaseID(const QUuid &id) { m_brevandDatabaseID = id; }
  // The database hole method (99) carries its own name.
  void SetDisplayName(const QString &name) { m_displayName = name; }

  TSymbolLayers &GeoTechLayers() { return m_geoTechLayers; }
  const TSymbolLayers &GeoTechLayers() const { return m_geoTechLayers; }
  TSymbolLayers &GeoEngLayers() { return m_geoEngLayers; }
  const TSymbolLayers &GeoEngLayers() const { return m_geoEngLayers; }

  // Resets everything but rRzutX, Glebokosc and Level2ClassID; frees the layers.
  void Clear();
  void ClearLayers() { TClassificationLayers::Clear(); }
  TClassificationLayer *AppendLayer(int soilNumber);
  void Assign(const TSoilBar *source);

  // The method's name: DisplayName for method 99, else the name in the classification list.
  QString GetDisplayName() const;
  QString DisplayName() const { return GetDisplayName(); }
  QString Metoda() const { return GetDisplayName(); }

  // The first layer with Top <= depth < Bottom; the last layer also at exactly its bottom.
  TClassificationLayer *GetLayerOnDepth(double depth) const;
  int GetSoilIDByDepth(double depth) const;
  void PoliczRzedneStropu();
  void MoveLayersBy(double delta);

  bool GeoEngBarAvailable() const;
  bool GeotechnicalBarAvailable() const;
  // A change of letter case alone is not applied.
  void SetLayerSymbol(const QString &symbol, TLayersType kind, TClassificationLayer *layer);
  void UpdateGeoEngLayers();
  void UpdateGeoTechLayers();
  void UpdateSymbolLayers();
  // Appends (not owning) the layers of that symbol, case ignored; true when the list holds any.
  bool LayerList(TLayersType kind, const QString &symbol, std::vector<TClassificationLayer *> &list) const;
  bool ListOfLayerSymbols(TLayersType kind, QStringList &strings,
                          Qt::CaseSensitivity cs = Qt::CaseInsensitive) const;

  bool LoadFromXML(const xml::Element *element);
  bool SaveToXML(xml::Element *element) const;

  // The classic soil-bar file beside a test file, and the database program's hole file.
  bool SaveToClassicFile(const QString &fileName, bool lancelmaDone, const QString &testNo) const;
  bool LoadFromClassicFile(const QString &fileName, bool &lancelmaDone);
  bool ImportFromBrevand(const QString &fileName);

private:
  void updateSymbolLayers(TSymbolLayers &list, TLayersType kind);
  bool saveSoilDefinitions(xml::Element *element) const;
  void loadSoilDefinitions(const xml::Element *element);

  int m_brevandHoleID = -1;
  QUuid m_brevandDatabaseID;
  QString m_displayName;
  TSymbolLayers m_geoTechLayers{ltGeoTech};
  TSymbolLayers m_geoEngLayers{ltGeoEng};
};

class TSoilBarList
{
public:
  int Count() const { return int(m_items.size()); }
  TSoilBar *Get(int index) const;
  TSoilBar *Add(std::unique_ptr<TSoilBar> bar);
  void Delete(int index);
  bool Remove(TSoilBar *bar);
  void Clear() { m_items.clear(); }

  TSoilBar *GetByMethodID(int methodID, bool allowAdd);

  void LoadFromXML(const xml::Element *element);
  bool SaveToXML(xml::Element *element) const;

private:
  std::vector<std::unique_ptr<TSoilBar>> m_items;
};
