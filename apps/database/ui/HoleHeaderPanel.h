#pragma once
// The left panel of the hole editor: the hole's project and header, and below them the water
// levels, water leaks, hole structure (diameters and casing) and the piezometer with its filters.
// Fill shows a hole; WriteBack puts the edits into it, refusing (with one message naming the row)
// while a row is incomplete, in which case the hole keeps its previous lists.
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QWidget;
class TDatabaseProject;
class TframeCPTHeader;
class TframeGridControler;
class THole;
class TTabulonConfig;

class TframeHoleHeaderPanel : public QWidget
{
public:
  // The configuration gives the header favourites and the double-click rule; may be null.
  explicit TframeHoleHeaderPanel(TTabulonConfig *aConfig, QWidget *parent = nullptr);

  // Shows the hole (not owned; it must outlive the panel or the next Fill).
  void Fill(THole *aHole);
  THole *Hole() const { return m_hole; }
  // The header, water levels, leaks, diameters and piezometer into the hole, in that order; false
  // at the first refusal (its message shown).
  bool WriteBack();

  // The parts of the fill and of the write-back.
  void FillProjectLabel();
  void FillWaterLevels();
  void FillWaterLeaks();
  void FillHoleDiameters();
  void FillPiezometers();
  void FillPiezometerFilters();
  bool SaveWaterLevels();
  bool SaveWaterLeaks();
  bool SaveHoleDiameters();
  bool SavePiezometers();

  // Pick lists rebuilt from the hole's dictionaries (after the dictionary was reloaded); a row whose
  // ID is gone loses its choice.
  void UpdateCasingDictionaryValues();
  void UpdateFilterDictionary();

  // Moves the hole to another project (in memory; the database learns at the next save).
  void ChangeProject(TDatabaseProject *aProject);

  // What the panel asks of the window around it. The project manager for a project ID (-1 none),
  // true when something changed; the project selection from the current project, the chosen one or
  // null; the dictionary editor of casing (1) or filter (2) types with the dictionary reloaded.
  std::function<bool(int aProjectID)> OnProjectHeader;
  std::function<TDatabaseProject *(TDatabaseProject *aCurrent)> OnSelectProject;
  std::function<void(int aDictionaryIndex)> OnEditDictionary;

  // Controls, for the window and for tests.
  QLabel *ProjectLabel() const { return m_projectLabel; }
  TframeCPTHeader *HeaderFrame() const { return m_header; }
  QPushButton *SelectHeaderButton() const { return m_selectHeader; }
  QPushButton *ProjectHeaderButton() const { return m_projectHeader; }
  QPushButton *ChangeProjectButton() const { return m_changeProject; }
  QTabWidget *Tabs() const { return m_tabs; }
  QTableWidget *WaterLevelsGrid() const { return m_levels; }
  QTableWidget *WaterLeaksGrid() const { return m_leaks; }
  QTableWidget *DiametersGrid() const { return m_diameters; }
  QTableWidget *FiltersGrid() const { return m_filters; }
  TframeGridControler *WaterLevelsToolbar() const { return m_levelsBar; }
  TframeGridControler *WaterLeaksToolbar() const { return m_leaksBar; }
  TframeGridControler *DiametersToolbar() const { return m_diametersBar; }
  TframeGridControler *FiltersToolbar() const { return m_filtersBar; }
  QPushButton *AddPiezometerButton() const { return m_addPiezometer; }
  QPushButton *DeletePiezometerButton() const { return m_deletePiezometer; }
  QPushButton *MeasurementsButton() const { return m_measurements; }
  QWidget *PiezometerGroup() const { return m_piezometerGroup; }
  QWidget *FiltersPanel() const { return m_filtersPanel; }
  QLineEdit *InitialWaterLevelEdit() const { return m_initialLevel; }
  QLineEdit *SensorDepthEdit() const { return m_sensorDepth; }
  QLineEdit *InnerPipeEdit() const { return m_innerPipe; }
  QLineEdit *OuterPipeEdit() const { return m_outerPipe; }
  QPlainTextEdit *PiezometerComment() const { return m_piezometerComment; }

  // Grid columns.
  enum { wlStabilized, wlStabilizedDate, wlDrilled, wlDrilledDate, wlComment };
  enum { dmDepth, dmDiameter, dmCasing, dmComment };
  enum { flTop, flBottom, flType, flDescription };
  static constexpr int kWaterLevelFirstRow = 2;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  QWidget *buildHeaderArea();
  QWidget *buildWaterLevelsTab();
  QWidget *buildWaterLeaksTab();
  QWidget *buildStructureTab();
  QWidget *buildPiezometerTab();
  void setWaterLevelHeader();
  void waterLevelEdited(int row, int column);
  void insertRow(QTableWidget *grid, TframeGridControler *bar, bool after, int firstDataRow);
  void addPiezometer();
  void deletePiezometer();
  void editMeasurements();

  TTabulonConfig *m_config;
  THole *m_hole = nullptr;
  bool m_filling = false;

  QLabel *m_projectLabel = nullptr;
  TframeCPTHeader *m_header = nullptr;
  QPushButton *m_selectHeader = nullptr, *m_projectHeader = nullptr, *m_changeProject = nullptr;
  QTabWidget *m_tabs = nullptr;
  QTableWidget *m_levels = nullptr, *m_leaks = nullptr, *m_diameters = nullptr, *m_filters = nullptr;
  TframeGridControler *m_levelsBar = nullptr, *m_leaksBar = nullptr, *m_diametersBar = nullptr,
                      *m_filtersBar = nullptr;
  QPushButton *m_addPiezometer = nullptr, *m_deletePiezometer = nullptr, *m_measurements = nullptr;
  QWidget *m_piezometerGroup = nullptr, *m_filtersPanel = nullptr;
  QLineEdit *m_initialLevel = nullptr, *m_sensorDepth = nullptr, *m_innerPipe = nullptr,
            *m_outerPipe = nullptr;
  QPlainTextEdit *m_piezometerComment = nullptr;
};
