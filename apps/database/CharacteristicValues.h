#pragma once
// Characteristic values of one geotechnical layer (a value of the dictionary of layer property 79)
// over many holes: the holes chosen, the parameters their layers carry, the statistics per parameter
// and the store of the results into every hole. Holes come through a store interface and questions
// through ui::, so the whole calculation runs without windows.
#include "CharacteristicParameters.h" // TParameterCharacteristicSource
#include "EnumTexts.h"                // TMeanCalculationMethod

#include <QString>
#include <QStringList>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

class TdbModule;
class TDBDictionaryList;
class TDictionaryValue;
class THole;
class TLayer;
class TParamValue;
class TPropertyDefinition;
class TSample;

// Where the group calculation loads, locks and stores holes and parameter definitions.
class ICharacteristicHoleStore
{
public:
  virtual ~ICharacteristicHoleStore() = default;
  // A new hole bound to the program's standards and dictionaries, loaded read-only without a lock;
  // null when it cannot be loaded.
  virtual std::unique_ptr<THole> LoadReadOnly(int aHoleID) = 0;
  // Takes the edit lock in one statement; false when another user holds it.
  virtual bool TakeLock(int aHoleID) = 0;
  virtual void ReleaseLock(THole *aHole) = 0;
  // The holder of the lock; false when the hole is free.
  virtual bool LockHolder(int aHoleID, QString &aUser, QString &aComputer) = 0;
  virtual bool SaveHole(THole *aHole) = 0;
  virtual bool SaveDefinition(TPropertyDefinition *aDefinition) = 0;
};

// The store over the database module.
class TdbCharacteristicHoleStore : public ICharacteristicHoleStore
{
public:
  using THoleFactory = std::function<std::unique_ptr<THole>()>;
  TdbCharacteristicHoleStore(TdbModule &aModule, THoleFactory aNewHole)
      : m_module(aModule), m_newHole(std::move(aNewHole))
  {
  }
  std::unique_ptr<THole> LoadReadOnly(int aHoleID) override;
  bool TakeLock(int aHoleID) override;
  void ReleaseLock(THole *aHole) override;
  bool LockHolder(int aHoleID, QString &aUser, QString &aComputer) override;
  bool SaveHole(THole *aHole) override;
  bool SaveDefinition(TPropertyDefinition *aDefinition) override;

private:
  TdbModule &m_module;
  THoleFactory m_newHole;
};

struct TCalcLayer {
  TLayer *Layer = nullptr;                   // not owned
  std::vector<TSample *> Samples;            // the layer's samples with the parameter; not owned
  std::vector<TParamValue *> ExternalValues; // readings of the parameter not taken on a sample; not owned
};

struct TCalcHole {
  THole *Hole = nullptr; // not owned
  std::vector<std::unique_ptr<TCalcLayer>> Layers;
};

class TParameterCalculation
{
public:
  explicit TParameterCalculation(TPropertyDefinition *aParameter);

  // 0 value, 1 mean, 2 sample deviation, 3 population deviation, in the display unit (native
  // without a parameter); 0 for any other index.
  double Figure(int aIndex) const;
  double Value() const { return Figure(0); }
  double Mean() const { return Figure(1); }
  double StdDev() const { return Figure(2); }
  double PopDev() const { return Figure(3); }

  TPropertyDefinition *Parameter; // not owned
  TMeanCalculationMethod MeanCalculation;
  TParameterCharacteristicSource DataSource;
  double NativeValue = std::nan("");
  double NativeMeanValue = std::nan("");
  double NativeStdDev = std::nan("");
  double NativePopDev = std::nan("");
  double VariabilityCoefficient = std::nan("");
  std::vector<std::unique_ptr<TCalcHole>> Holes;
};

struct TParametersCalculation {
  std::vector<std::unique_ptr<TParameterCalculation>> Items;
  const TDictionaryValue *GeotechnicalLayer = nullptr; // not owned
  void Clear()
  {
    Items.clear();
    GeotechnicalLayer = nullptr;
  }
};

// One method offered by the characteristic-value windows: its number and its text.
struct TOfferedMethod {
  TMeanCalculationMethod Method;
  QString Text;
};
// The fifteen methods both windows offer, in their order.
const std::vector<TOfferedMethod> &OfferedMeanMethods();

// One row of the parameter grid as the user set it.
struct TParameterRequest {
  TPropertyDefinition *Parameter = nullptr;
  TMeanCalculationMethod Method = mvNotSet;
  TParameterCharacteristicSource Source = csFromExternalAndSamples;
};

class TGroupLayerCalculation
{
public:
  TGroupLayerCalculation(ICharacteristicHoleStore &aStore, const TDBDictionaryList &aGeoLayers);
  ~TGroupLayerCalculation();

  struct TEntry {
    int HoleID;
    QString Name;
    std::unique_ptr<THole> Hole; // null until it loads
  };
  int Count() const { return int(m_entries.size()); }
  const TEntry &Entry(int aIndex) const { return *m_entries.at(std::size_t(aIndex)); }
  // Appends the holes whose ID is not chosen yet.
  void AddHoles(const std::vector<std::pair<int, QString>> &aHoles);
  void RemoveHoles(const std::vector<int> &aHoleIDs);
  void ClearHoles() { m_entries.clear(); }

  // Loads the chosen holes not loaded yet (a failure is tried again next time) and returns the
  // geotechnical layers their layers hold, each once, by name regardless of letter case.
  std::vector<const TDictionaryValue *> CollectGeotechnicalLayers();
  // The parameters of the layers of that geotechnical layer, each once in the order found: the
  // values of the samples within them, then the readings within them not taken on a sample.
  std::vector<TPropertyDefinition *> CollectParameters(const TDictionaryValue *aGeoLayer) const;

  // The statistics per request, top to bottom. The result per request is its value in the
  // display unit, or NaN after its message was shown.
  std::vector<double> Calculate(const TDictionaryValue *aGeoLayer,
                                const std::vector<TParameterRequest> &aRequests);
  const TParametersCalculation &Data() const { return m_data; }

  // Writes the calculated values into every hole holding the layer and stores them, with the
  // definitions' new defaults. Every hole's lock is taken first: a hole held elsewhere stops the
  // store with nothing written. Returns the names of the holes saved, once per parameter.
  bool Save(QStringList *aSaved = nullptr);

  static QString HoleName(const THole *aHole);

private:
  ICharacteristicHoleStore &m_store;
  const TDBDictionaryList &m_geoLayers;
  std::vector<std::unique_ptr<TEntry>> m_entries;
  TParametersCalculation m_data;
};
