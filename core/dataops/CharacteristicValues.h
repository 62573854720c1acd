#pragma once
// Characteristic values of CPT parameters over many tests: tests grouped by layer symbol
// (geological-engineering or geotechnical), the readings of each group pooled into one sample, or
// every layer computed by itself (lithological). Results go into the tests' soil layers.
#include "CharacteristicParameters.h"
#include "ClassificationLayers.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TCPTChannelSettings;
class TDaneSondowania;
class TListaKlasyfikacji;

namespace dataops
{

// The project's own owning list of tests (the model's list of the same name is another thing).
class TListDaneSondowania
{
public:
  int Count() const { return int(m_items.size()); }
  TDaneSondowania *Get(int index) const { return m_items.at(size_t(index)).get(); }
  TDaneSondowania *Add(std::unique_ptr<TDaneSondowania> test);
  // Frees the test; false when it is not in the list.
  bool Remove(TDaneSondowania *test);
  // Case ignored; nil when none.
  TDaneSondowania *GetFileByName(const QString &name) const;
  TDaneSondowania *GetFileByTestName(const QString &name) const;
  bool ClassExists(int methodNumber) const;

private:
  std::vector<std::unique_ptr<TDaneSondowania>> m_items;
};

struct TFileInLayer {
  TDaneSondowania *Dane = nullptr;           // not owned
  std::vector<TClassificationLayer *> Layers; // not owned
};

class TStatisticalProject;

class TStatisticLayer
{
public:
  TStatisticLayer(const QString &symbol, TLayersType type) : Symbol(symbol), LayerType(type) {}

  QString Symbol;
  TLayersType LayerType;
  bool Selected = true;
  std::vector<std::unique_ptr<TFileInLayer>> Files;
  TCharacteristicParameters CharacteristicValues;

  void AddFile(TDaneSondowania *test);
  TFileInLayer *GetFile(TDaneSondowania *test, bool allowAppend);
  int IndexOfFile(const TDaneSondowania *test) const;
  void RemoveFile(const TDaneSondowania *test);
  bool IsEmpty() const { return Files.empty(); }
  // Pools the readings of every layer of the group per parameter and computes all 18 methods;
  // every layer of the group gets a copy of the results.
  void Calculate(const std::vector<TCPTChannelSettings *> &params);
};

class TStatisticLayers
{
public:
  int Count() const { return int(m_items.size()); }
  TStatisticLayer *Get(int index) const { return m_items.at(size_t(index)).get(); }
  int IndexOfLayer(const QString &symbol) const;
  TStatisticLayer *GetLayerBySymbol(const QString &symbol, bool appendWhenNotExists, TLayersType type);
  TStatisticLayer *AppendNew(const QString &symbol, TLayersType type);
  int SelectedCount() const;
  void Delete(int index) { m_items.erase(m_items.begin() + index); }
  void Clear() { m_items.clear(); }

private:
  std::vector<std::unique_ptr<TStatisticLayer>> m_items;
};

class TSelectedClassificationSoils : public std::vector<int>
{
public:
  int FClassID = 0;
};

class TSelectedClassificationsSoils
{
public:
  TSelectedClassificationSoils *AppendClass(int classID);
  TSelectedClassificationSoils *GetClassByID(int classID) const;
  bool SelectedSoil(int classID, int soilNumber) const;
  void Clear() { m_items.clear(); }

private:
  std::vector<std::unique_ptr<TSelectedClassificationSoils>> m_items;
};

class TStatisticalProject
{
public:
  explicit TStatisticalProject(TLayersType type = ltGeoEng);

  TLayersType LayersType() const { return m_layersType; }
  // A different grouping rebuilds the groups from the tests in file order.
  void SetLayersType(TLayersType type);

  TListDaneSondowania Files;
  TStatisticLayers StatisicLayers;
  std::vector<TCPTChannelSettings *> SelectedParams; // not owned
  std::vector<int> ExcludedParams{0, 30};
  TSelectedClassificationsSoils SelectedLithologicalLayers;
  // True means "exclude transition zones", as the dialog's check box says.
  bool IncludeTransitionZones = true;

  // Takes the test and, for a symbol grouping, assigns it to its groups.
  TDaneSondowania *AddFile(std::unique_ptr<TDaneSondowania> test);
  // Removes the test from its groups and frees it; groups left empty are removed.
  void RemoveFile(TDaneSondowania *test);
  void Calculate();

private:
  void AssignToGroups(TDaneSondowania *test);
  TLayersType m_layersType;
};

// The dialog's steps without the dialog; questions and messages go through ui::UserInteraction.
// Loads the files one by one (see the .cpp); returns the number of tests added.
int AddTestFiles(TStatisticalProject &project, const QStringList &paths);
// The checks of "Calculate" and the calculation; false when the user or a check stopped it.
// skipCalculation only counts for the lithological grouping.
bool RunCalculation(TStatisticalProject &project, const std::vector<TCPTChannelSettings *> &params,
                    const TListaKlasyfikacji &classes, bool skipCalculation, bool excludeTransitionZones);

} // namespace dataops
