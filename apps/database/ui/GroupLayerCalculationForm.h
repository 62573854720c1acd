#pragma once
// The window that forms characteristic values of one geotechnical layer over many holes: the holes
// are chosen from the projects, the parameters of the layer ticked, and the statistics and the store
// are left to TGroupLayerCalculation.
#include <QDialog>

#include <memory>
#include <vector>

class QComboBox;
class QListWidget;
class QPushButton;
class QTableWidget;
class QTreeWidget;
class TBrevandSession;
class TdbCharacteristicHoleStore;
class TGroupLayerCalculation;
class TDictionaryValue;
class TPropertyDefinition;
struct TParametersCalculation;

class TfrmGroupLayerParameterValuesStatistic : public QDialog
{
public:
  static constexpr int HoleIDRole = Qt::UserRole;
  // Grid columns.
  enum { colSelect, colParameter, colMethod, colSource, colValue };

  explicit TfrmGroupLayerParameterValuesStatistic(TBrevandSession &aSession, QWidget *parent = nullptr);
  ~TfrmGroupLayerParameterValuesStatistic() override;

  void ChooseProject(int aIndex);
  void AddSelected();
  void AddAll();
  void RemoveSelected();
  void RemoveAll();
  void ChooseGeotechnicalLayer(int aIndex);
  void CalculateValues();
  void ShowCalculationData();
  void SaveCalculatedValues();

  TGroupLayerCalculation &Calculation() { return *m_calculation; }
  QComboBox *Projects() const { return m_projects; }
  QListWidget *Available() const { return m_available; }
  QListWidget *Selected() const { return m_selected; }
  QComboBox *GeotechnicalLayers() const { return m_geoLayers; }
  QTableWidget *Grid() const { return m_grid; }
  QPushButton *ShowDataButton() const { return m_showData; }
  QPushButton *SaveButton() const { return m_save; }

private:
  void collectGeotechnicalLayers();
  void fillParameters();
  void calculationChanged();
  const TDictionaryValue *chosenGeoLayer() const;

  TBrevandSession &m_session;
  std::unique_ptr<TdbCharacteristicHoleStore> m_store;
  std::unique_ptr<TGroupLayerCalculation> m_calculation;
  std::vector<const TDictionaryValue *> m_geoLayerValues;
  std::vector<TPropertyDefinition *> m_parameters; // by grid row
  QComboBox *m_projects, *m_geoLayers;
  QListWidget *m_available, *m_selected;
  QTableWidget *m_grid;
  QPushButton *m_calculate, *m_showData, *m_save;
};

// "Statistic data": every sample and reading of the layers of the calculation, fully expanded.
void FillStatisticalData(QTreeWidget *aTree, const TParametersCalculation &aData);
void ShowStatisticalData(const TParametersCalculation &aData, QWidget *parent = nullptr);

// Shows the group window modally; it has only a close button, so the result is false.
bool ShowGroupLayerParameterStatistics(TBrevandSession &aSession, QWidget *parent = nullptr);
