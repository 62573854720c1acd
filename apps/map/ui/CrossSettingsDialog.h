#pragma once
// The drawing settings of a cross-section: the plan's hole markers and the section's scales,
// dimension offsets and column settings, for the live plan and section (changes go into their
// drawings at once) or for a settings file (".kartolosettings") opened and saved here. One window at
// a time, not modal.
#include "EntitiesSettings.h"
#include "PlanSettings.h"

#include <QWidget>
#include <memory>

class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TEntities_Cross;
class TEntities_CrossLine;
class TEntities_CrossLineHole;
class TEntities_Hole;
class TEntities_Settings_CrossLine;
class TEntities_TopBottomObjects;

// The section styles a user can choose, in the order the plan and the settings window list them;
// each entry's data is its style.
void AddCrossStyles(QComboBox *list);

// The column settings of one section hole (or of all of them).
class TframeCrossHoleSettings : public QWidget
{
public:
  explicit TframeCrossHoleSettings(QWidget *parent = nullptr);

  void Load(const TEntities_HoleSettings &settings);
  // Every value check in order; on success the edits are copied into the settings.
  bool Check();
  const TEntities_HoleSettings &Settings() const { return FSettings; }
  bool Changed = false;

  QLineEdit *edHoleNameOffset, *edHoleNameHeight, *edDataSize, *edLayersSize, *edLayersNameSize,
      *edLayersNameOffset, *edLayersDimOffset, *edMinimumLayerThickness, *edLayerNameTextHeight,
      *edSamplesSize, *edSamplesNameSize, *edSamplesNameOffset, *edSamplesDimOffset;
  QComboBox *cmbDataHook, *cmbLayersHook, *cmbSamplesHook;

private:
  TEntities_HoleSettings FSettings;
  bool m_loading = false;
};

// A plan hole marker: what each of its four text positions shows, and its sizes. Shows either one
// marker or the marker settings of a plan or a settings file.
class TframeCrossLineSettings : public QWidget
{
public:
  explicit TframeCrossLineSettings(QWidget *parent = nullptr);

  void ShowHole(TEntities_CrossLineHole *marker);
  // changed: the frame counts as changed from the start (settings just read from a file).
  void ShowSettings(const TEntities_CrossLineSettings &settings, bool changed);
  TEntities_CrossLineHole *Hole() const { return FHole; }
  bool Changed() const { return FChanged; }
  // What a position is set to: the item's ID (0 without a choice), with the text for user text.
  TEntities_CrossLineHoleEntityInfo Entry(int position) const;
  // For a marker: 1 left, 2 top, 4 right, 8 bottom, 16 symbol size, 32 offset, 64 text size.
  int Changes() const;
  void Refresh(int position);

  // Indexed by position: left, top, right, bottom.
  QComboBox *cmb[4];
  QLineEdit *ed[4];
  QPushButton *btnRefresh[4];
  QLineEdit *edSize, *edOffset, *edTextSize;

private:
  void showItem(int position);
  int itemOf(int position) const;

  bool Locked = false;
  bool FChanged = false;
  TEntities_CrossLineHole *FHole = nullptr;
};

// The checks of an edit; a failure shows its message and gives the edit the focus.
bool CheckValue(QLineEdit *edit, const QString &name, bool ask);
bool CheckPositiveValue(QLineEdit *edit, const QString &name, bool valueKind);

class TfrmCrossSettings : public QWidget
{
public:
  explicit TfrmCrossSettings(QWidget *parent = nullptr);
  ~TfrmCrossSettings() override;

  // The live section (its drawing takes the changes), or none.
  void SetCross(TEntities_Cross *cross);
  TEntities_Cross *Cross() const { return FCross; }
  // The settings of an opened file: the window then edits its own copy.
  void SetSettings(const TEntities_Settings &settings);
  const TEntities_Settings &Settings() const { return *FSettings; }
  // Choosing another section hole; false when the user kept the current one.
  bool SetSelectedHole(TEntities_Hole *hole);
  TEntities_Hole *SelectedHole() const { return FSelectedHole; }
  // The Holes page for the selected hole: its layer and sample trees and its settings; hidden
  // without one.
  void ShowSelectedHole();
  bool CrossMode() const { return m_crossMode; }
  // The live plan, or none.
  void SetCrossLine(TEntities_CrossLine *plan);
  TEntities_CrossLine *CrossLine() const { return FCrossLine; }
  // The plan part of an opened file: the window then edits its own copy.
  void SetSettingsCL(const TEntities_Settings_CrossLine &settings);
  const TEntities_Settings_CrossLine *SettingsCL() const { return FSettingsCL.get(); }
  // Choosing another plan marker; false when the user kept the current one.
  bool SetSelectedHoleCL(TEntities_CrossLineHole *marker);
  TEntities_CrossLineHole *SelectedHoleCL() const { return FSelectedHoleCL; }
  const QString &FileName() const { return FFileName; }

  // "&Open" and "&Save" with the name already chosen.
  bool OpenFile(const QString &fileName);
  bool SaveFile(const QString &fileName);

  // "Apply" of the General page; OK also closes the window.
  bool ApplyGeneral();
  // "&Apply" of the Holes page.
  bool ApplyHole();
  // The layer names of every hole drawn (or erased); the Holes page follows.
  void GenerateLayerDescriptions(bool adding);
  // The program's layer description list; confirmed, every database hole of the section describes
  // its layers anew.
  void EditLayerDescriptions();
  // The layer names of the selected hole alone.
  void GenerateLayerNames(bool adding);
  // The selected database hole's own description list; confirmed, its layers are described anew.
  void EditHoleLayerDescriptions();
  // "Apply" of the Cross-Line General and Holes pages.
  void ApplyGeneralCL();
  void ApplyHoleCL();
  // Which of the two tabs are shown; the Cross-Line tab becomes active when it is.
  void ShowTabs(bool crossLine, bool cross);

  QTabWidget *pgMain = nullptr, *pgCross = nullptr;
  QComboBox *cmbCrossStyle = nullptr, *cmbVUnit = nullptr, *cmbSelectedHole = nullptr;
  QLineEdit *edHVRatio = nullptr, *edHolesDimensionsOffset = nullptr, *edCrossDimensionsOffset = nullptr,
            *edAllHolesDimensionsOffset = nullptr, *edGridFontHeight = nullptr;
  QWidget *grpScales = nullptr, *tabHoles = nullptr;
  TframeCrossHoleSettings *frmGeneralHoleSettings = nullptr, *frmSelectedHole = nullptr;
  QPushButton *btnApply = nullptr, *btnOK = nullptr, *btnCancel = nullptr, *btnHoleApply = nullptr,
              *btnHoleCancel = nullptr;
  QPushButton *btnGenerateLayerDescriptions = nullptr, *btnClearLayerDescriptions = nullptr,
              *btnEditLayerDescriptions = nullptr, *btnGenerateLayerNames = nullptr,
              *btnClearLayerNames = nullptr, *btnEditHoleLayerDescriptions = nullptr;
  // One parent row per layer (sample), checked while its name is drawn; its children the name and
  // the dimensions, each checked while drawn.
  QTreeWidget *tvLayers = nullptr, *tvSamples = nullptr;
  QMenu *mnuHoles = nullptr;
  QWidget *tabCrossLine = nullptr, *tabCross = nullptr, *tabHolesCL = nullptr;
  QTabWidget *pgCrossLine = nullptr;
  QComboBox *cmbSelectedHoleCL = nullptr;
  TframeCrossLineSettings *frmGeneralCL = nullptr, *frmHoleCL = nullptr;
  QPushButton *btnApplyCL = nullptr, *btnOKCL = nullptr, *btnHoleApplyCL = nullptr;
  QMenu *mnuHolesCL = nullptr;
  bool PermanentSaveCL = false;

protected:
  void closeEvent(QCloseEvent *event) override;

private:
  void showSettings(const TEntities_Settings_Cross &settings, bool withScales);
  void fillHoles();
  void fillTrees();
  void fillTree(QTreeWidget *tree, TEntities_TopBottomObjects &column);
  void treeItemChanged(QTreeWidgetItem *row);
  void describeAnew(TEntities_Hole &column);
  void selectInLists(TEntities_Hole *hole);
  void fillMarkers();
  void selectMarkerInLists(TEntities_CrossLineHole *marker);
  void updateHolesMenus();

  bool m_crossMode = false;
  bool Locked = false;
  int m_treesUpdating = 0;
  TEntities_Cross *FCross = nullptr;
  TEntities_Hole *FSelectedHole = nullptr;
  std::unique_ptr<TEntities_Settings> FSettings;
  // The plan's part of an opened file, written back by "&Save".
  std::unique_ptr<TEntities_Settings_CrossLine> FSettingsCL;
  TEntities_CrossLine *FCrossLine = nullptr;
  TEntities_CrossLineHole *FSelectedHoleCL = nullptr;
  // The Cross-Line General frame shows FSettingsCL rather than the live plan.
  bool m_generalCLShowsFile = false;
  QString FFileName;
};

// The one window, made on first use (null until then and after it closed).
extern TfrmCrossSettings *CrossSettingsWindow;
// From the section page: the section's tab alone.
TfrmCrossSettings *ShowCrossSettings(TEntities_Cross *cross, QWidget *parent = nullptr);
// From the plan page: the Cross-Line tab, active, and the section's tab when a section is shown.
TfrmCrossSettings *ShowCrossSettingsForPlan(TEntities_CrossLine *plan, TEntities_Cross *cross,
                                            QWidget *parent = nullptr);
void CloseCrossSettings();
