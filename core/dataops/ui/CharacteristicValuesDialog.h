#pragma once
// "Characteristic values": test files of the system's own formats, a grouping of their layers, the
// groups or soils and the parameters to take, named parameter sets, and the calculation, whose
// results open in "Calculation results".
#include "CharacteristicValues.h"

#include <QDialog>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QListWidget;
class QListWidgetItem;
class QProgressBar;
class QPushButton;
class QTreeWidget;
class TCPT_CFG;
class TFavoriteParams;
class TListaKlasyfikacji;

class TfrmCharacteristicValues : public QDialog
{
public:
  TfrmCharacteristicValues(TCPT_CFG &cfg, const TListaKlasyfikacji &classes, QWidget *parent = nullptr);
  ~TfrmCharacteristicValues() override;

  dataops::TStatisticalProject &Project() const { return *m_project; }
  QTreeWidget *FilesView() const { return m_files; }
  QListWidget *Layers() const { return m_layers; }
  QListWidget *Parameters() const { return m_params; }
  QComboBox *FavoriteParams() const { return m_favorites; }
  QComboBox *LayerType() const { return m_layerType; }
  QCheckBox *SkipCalculation() const { return m_skip; }
  QCheckBox *IncludeTransitionZones() const { return m_transition; }
  QPushButton *DeleteFilesButton() const { return m_deleteFiles; }
  QPushButton *DeleteSetButton() const { return m_deleteSet; }

  // Adds the files as the open dialog would (the dialog itself is btnAddFilesClick).
  void AddFiles(const QStringList &paths);
  void btnAddFilesClick();
  void btnDeleteFIlesClick();
  void lvFilesClick();
  void cbLayerTypeChange();
  void cbSkipCalculationClick();
  void cbFavoriteParamsChange();
  void btnSaveSelectedSetClick();
  void btnDeleteSetClick();
  void btnCalculateClick();
  // Brings the layer list up to date with the project.
  void UpdateLayersList();

  // Opens the results on the project; ShowCharacteristicValuesResults unless replaced.
  std::function<void(dataops::TStatisticalProject &)> ShowResults;

private:
  TFavoriteParams *currentSet() const;
  std::vector<TCPTChannelSettings *> checkedParameters() const;
  void updateEnabling();

  TCPT_CFG &m_cfg;
  const TListaKlasyfikacji &m_classes;
  std::unique_ptr<dataops::TStatisticalProject> m_project;
  QTreeWidget *m_files = nullptr;
  QListWidget *m_layers = nullptr;
  QListWidget *m_params = nullptr;
  QComboBox *m_favorites = nullptr;
  QComboBox *m_layerType = nullptr;
  QCheckBox *m_skip = nullptr;
  QCheckBox *m_transition = nullptr;
  QPushButton *m_deleteFiles = nullptr;
  QPushButton *m_deleteSet = nullptr;
  QProgressBar *m_progress = nullptr;
};

// Opens "Characteristic values" on the program's settings and classifications, modally, and frees it.
void ShowCharacteristicValues(QWidget *parent = nullptr);
