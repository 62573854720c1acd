#pragma once
// The wizard that builds a new hole: its project, its header, then its layers one at a time. It
// fills a hole the caller owns and writes nothing to the database but a project made with
// "Quick create project".
#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class QToolButton;
class TBrevandSession;
class TDatabaseProject;
class THole;
class TLayer;
class TframeCPTHeader;
class TframeLayerProperties;

class TfrmHoleWizard : public QDialog
{
public:
  enum { pgProject, pgHeader, pgLayers };
  // Closes with this result after "Skip wizard".
  static constexpr int Ignored = 2;

  TfrmHoleWizard(TBrevandSession &aSession, THole *aHole, QWidget *parent = nullptr);

  void Next();
  void Back();
  void Finish();
  void Skip();
  void QuickCreateProject();
  void DeleteSelectedLayer();
  // Edits the admixture dictionary; on OK the list is read again with the ticks kept.
  void EditAdmixtures();
  // Validates and stores the current layer; silent while it is a new untouched layer.
  bool StoreLayer();

  int Page() const;
  TLayer *CurrentLayer() const { return m_current; }
  bool DontShowAgain() const;

  QListWidget *ProjectList() const { return m_projects; }
  QListWidget *ProjectInfo() const { return m_info; }
  TframeCPTHeader *HeaderFrame() const { return m_header; }
  QLineEdit *RoofEdit() const { return m_roof; }
  QLineEdit *FloorEdit() const { return m_floor; }
  QLineEdit *ThicknessEdit() const { return m_thickness; }
  QTableWidget *SoilGrid() const { return m_soils; }
  QListWidget *Admixtures() const { return m_admixtures; }
  QToolButton *AdmixturesButton() const { return m_editAdmixtures; }
  TframeLayerProperties *LayerProperties() const { return m_properties; }
  QListWidget *LayerList() const { return m_layers; }
  QPushButton *BackButton() const { return m_back; }
  QPushButton *NextButton() const { return m_next; }
  QPushButton *FinishButton() const { return m_finish; }
  QPushButton *DeleteLayerButton() const { return m_deleteLayer; }
  QCheckBox *DontShowAgainBox() const { return m_dontShow; }

private:
  void fillProjects();
  void showProjectInfo();
  TDatabaseProject *selectedProject() const;
  void setPage(int aPage);
  void updateCaptions();
  void buildSoilGrid();
  void fillAdmixtures();
  void appendLayer();
  void showLayer(TLayer *aLayer);
  void floorEdited();
  void refreshLayerText(const TLayer *aLayer);
  QString layerText(const TLayer *aLayer) const;
  void layerClicked(int aRow);
  // Out of the list and the hole; no layer is current afterwards.
  void removeLayer(TLayer *aLayer);
  void editStandards();
  // The value editor of a list property; true on OK, once the dictionary is read again.
  bool editDictionary(int aPropertyID);

  TBrevandSession &m_session;
  THole *m_hole; // not owned
  TLayer *m_current = nullptr;
  bool m_showing = false;
  QStackedWidget *m_pages;
  QListWidget *m_projects, *m_info;
  TframeCPTHeader *m_header;
  QLineEdit *m_roof, *m_floor, *m_thickness;
  QLabel *m_standardLabel;
  QTableWidget *m_soils;
  QListWidget *m_admixtures;
  QToolButton *m_editAdmixtures;
  TframeLayerProperties *m_properties;
  QWidget *m_layerPanel;
  QLabel *m_layersHidden;
  QListWidget *m_layers;
  QPushButton *m_deleteLayer, *m_back, *m_next, *m_finish, *m_cancel, *m_skip;
  QCheckBox *m_dontShow;
};

// Runs the wizard on the hole: Accepted after "&Finish", TfrmHoleWizard::Ignored after "Skip wizard",
// Rejected otherwise (at once for no hole). "Don't show again" is stored in the configuration.
int RunHoleWizard(TBrevandSession &aSession, THole *aHole, QWidget *parent = nullptr);
