#pragma once
// One borehole of the geotechnical database in memory: its header, soil layers, readings and
// samples, user layers, diameters, field tests, water levels, piezometer, backfilling and dynamic
// probing test. It refers to (never owns) the reference data every hole shares. Depths are stored in
// metres below the top of the hole and shown in metres or feet, as depths or as levels below Z.
#include "FieldTests.h"
#include "Layers.h"
#include "Piezometer.h"
#include "Samples.h"
#include "TestHeader.h"
#include "TestLists.h"
#include "TestSideRecords.h"
#include "UserLayers.h"

#include <QString>
#include <QUuid>
#include <memory>
#include <vector>

class TDatabaseProject;
class TDatabaseProjectGroups;
class TDBDictionaryList;
class TDELayerTypes;
class TDictionaryValues;
class TDPTTestTypes;
class TFavoriteList;
class THeaderDictionaries;
class THeaderFieldsTranslation;
class THoleExportSettings;
class TPropertyDefinitions;
class TSieveSets;
class TSoilStandards;

// The shared reference data a hole is built over; owned elsewhere, never freed by the hole.
struct THoleDictionaries {
  TDictionaryValues *aUserLayersDictionary = nullptr;
  TSoilStandards *aSoilStandards = nullptr;
  TDictionaryValues *aChrono = nullptr;
  TDictionaryValues *aSedimentations = nullptr;
  TPropertyDefinitions *aPropertiesDefinitions = nullptr;
  TDBDictionaryList *aDBDictionaries = nullptr;
  THeaderDictionaries *aHoleHeaderDictionaries = nullptr;
  THeaderFieldsTranslation *aHoleHeaderTranslations = nullptr;
  TFavoriteList *aHoleHeaderFavorities = nullptr;
  THeaderDictionaries *aSampleHeaderDictionaries = nullptr;
  THeaderFieldsTranslation *aSampleHeaderTranslations = nullptr;
  TFavoriteList *aSampleHeaderFavorities = nullptr;
  TSieveSets *aSieveSetDefinitions = nullptr;
  TPropertyDefinitions *aSieveParameterDefinitions = nullptr;
  TDatabaseProjectGroups *aProjects = nullptr;
  TDictionaryValues *aCasingDictionary = nullptr;
  TDictionaryValues *aFiltersDictionary = nullptr;
  TDPTTestTypes *aDPTTestTypes = nullptr;
  THeaderDictionaries *aDPTTestTypesDictionary = nullptr;
  TDELayerTypes *aDisplayStyles = nullptr;
};

class THole
{
public:
  THole(const std::vector<int> *aDefaultStandards, const THoleDictionaries &aHoleDictionaries);
  ~THole();
  THole(const THole &) = delete;
  THole &operator=(const THole &) = delete;

  // Empties everything the loader fills; the standards, project, depth unit and level mode stay.
  void ClearData();

  TLayer *ActiveLayer() const { return Layers.Layer(SelectedLayer); }
  TSample *ActiveSample() const;
  TParameter *ActiveParameter() const;

  // Header fields by role; null where the database header has no such field (the water levels
  // and their dates live in WaterLevels).
  THeaderField *HoleName() const { return Header.GetField(100); }
  THeaderField *Shortcut() const { return Header.GetField(101); }
  THeaderField *HoleType() const { return Header.GetField(102); }
  THeaderField *StabilizedWaterLevel() const { return nullptr; }
  THeaderField *EndDepth() const { return Header.GetField(108); }
  THeaderField *Realization() const { return Header.GetField(109); }
  THeaderField *DrillingCompany() const { return Header.GetField(110); }
  THeaderField *StartDate() const { return Header.GetField(115); }
  THeaderField *Comment() const { return Header.GetField(126); }
  THeaderField *InitalWaterLevel() const { return nullptr; }
  THeaderField *DrillMethod() const { return Header.GetField(136); }
  THeaderField *EndDate() const { return Header.GetField(137); }
  THeaderField *InitialWLDate() const { return nullptr; }
  THeaderField *StabilizedWLDate() const { return nullptr; }
  THeaderField *Supervisor() const { return Header.GetField(14); }
  THeaderField *Client() const { return Header.GetField(15); }
  THeaderField *Location() const { return Header.GetField(200); }
  THeaderField *Z() const { return Header.GetField(204); }
  THeaderField *X() const { return Header.GetField(208); }
  THeaderField *Y() const { return Header.GetField(209); }
  THeaderField *Equipment() const { return Header.GetField(362); }
  THeaderField *Liquidation() const { return Header.GetField(401); }
  QString GetHeaderValueAsString(int aFieldID) const;

  TDatabaseProject *Project() const;
  void SetProject(const TDatabaseProject *aProject);
  // The floor of the last layer of the list; 0 without layers.
  double GetEndDepth() const;
  QString GetUserLayerDescription(int aLevel, int aID) const;

  TPiezometer *AddPiezometer();
  void RemovePiezometer();
  TDPTTest *AddDPTTest();
  void RemoveDPTTest();

  // The parameter at that position with every sample value linked to its property.
  void DeleteParameter(int aIndex);
  // aKeepParams 0 keeps the sample's readings as external ones, 1 removes them.
  void DeleteSample(const QUuid &DelGUID, int KeepParams);

  bool SamplesForDepthRange(std::vector<TSample *> &aList, double aBottom, double aTop) const;
  bool SamplesForLayer(std::vector<TSample *> &aList, const TLayer *aLayer) const;
  // Samples inside the layer with a value of the parameter; false for no layer or no hole.
  bool GetSamplesForLayer(const TLayer *aLayer, int aParameterID, std::vector<TSample *> &aSamplesList) const;

  TJednostka DepthUnit() const { return m_depthUnit; }
  // Shows X, Y and Z in metres or feet; no stored value changes.
  void SetDepthUnit(TJednostka value);
  const std::vector<int> &SoilSystems() const { return m_soilSystems; }
  // Brings the hole's standards and every layer's soils in line with the list, in its order.
  void SetSoilSystems(const std::vector<int> &aStandards);

  // The depth display rule: stored metres to shown depth (feet, levels) and back; NaN stays NaN.
  double ShownDepth(double aStoredDepth) const;
  // Only the unit step: metres to feet in foot mode.
  double DepthInUnit(double aStoredDepth) const;
  double StoredDepth(double aShownDepth) const;

  // Name, soil profile and user-layer levels; the first failure is shown and answers false.
  bool Check();
  // The hole file (root "BrevandHole", UTF-16) through a temporary file; "Error exporting hole"
  // and no file change on failure; the system's reason in aError when asked.
  bool SaveToXML(const QString &aFileName, const THoleExportSettings &aSettings,
                 QString *aError = nullptr) const;
  // The hole into the element; true when the layers were written.
  bool SaveToXML(xml::Element *aItem, const THoleExportSettings &aSettings) const;
  // The short form; always false.
  bool SaveToXML(xml::Element *aItem) const;

  // Shared references.
  TSoilStandards *SoilStandards() const { return m_dictionaries.aSoilStandards; }
  TPropertyDefinitions *PropertiesDefinitions() const { return m_dictionaries.aPropertiesDefinitions; }
  TSieveSets *SieveSetDefinitions() const { return m_dictionaries.aSieveSetDefinitions; }
  TPropertyDefinitions *SieveParameterDefinitions() const
  {
    return m_dictionaries.aSieveParameterDefinitions;
  }
  TDBDictionaryList *DBDictionaries() const { return m_dictionaries.aDBDictionaries; }
  THeaderDictionaries *HoleHeaderDictionaries() const { return m_dictionaries.aHoleHeaderDictionaries; }
  THeaderFieldsTranslation *HoleHeaderTranslations() const { return m_dictionaries.aHoleHeaderTranslations; }
  TFavoriteList *HoleHeaderFavorities() const { return m_dictionaries.aHoleHeaderFavorities; }
  THeaderDictionaries *SampleHeaderDictionaries() const { return m_dictionaries.aSampleHeaderDictionaries; }
  THeaderFieldsTranslation *SampleHeaderTranslations() const
  {
    return m_dictionaries.aSampleHeaderTranslations;
  }
  TFavoriteList *SampleHeaderFavorities() const { return m_dictionaries.aSampleHeaderFavorities; }
  TDictionaryValues *CasingDictionary() const { return m_dictionaries.aCasingDictionary; }
  TDatabaseProjectGroups *Projects() const { return m_dictionaries.aProjects; }
  const THoleDictionaries &Dictionaries() const { return m_dictionaries; }

  int HoleID = -1;
  int ProjectID = -1;
  int ActiveSoilStandardID = -1;
  bool DepthInReference = false;
  bool ReadOnly = false;
  int SelectedLayer = -1;
  int SelectedParameter = -1;
  int SelectedSample = -1;

private:
  THoleDictionaries m_dictionaries;
  TJednostka m_depthUnit = jMetr;
  std::vector<int> m_soilSystems;

public:
  // Owned parts, created with the hole (the piezometer and the test on demand).
  TBrevandTestHeader Header;
  TLayers Layers;
  TParameters Params;
  TParameters &ExternalParameters() { return Params; }
  TSamples Samples;
  TUserLayersList UserLayers;
  THoleDiameters HoleDiameters;
  TPerformedTests PerformedTests;
  TWaterLeaks WaterLeaks;
  TWaterLevels WaterLevels;
  std::unique_ptr<TPiezometer> Piezometer;
  THoleBackFilling BackFilling;
  std::unique_ptr<TDPTTest> DPTTest;
  TParameterMethods ParameterMethods;
  TListDaneSondowania CPTTests{false};
};
