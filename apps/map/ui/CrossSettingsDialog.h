#pragma once
// The drawing settings of a cross-section: the section's scales, dimension offsets and column
// settings, for the live section (changes go into its drawing at once) or for a settings file
// (".kartolosettings") opened and saved here. One window at a time, not modal.
#include "EntitiesSettings.h"

#include <QWidget>
#include <memory>

class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QTabWidget;
class TEntities_Cross;
class TEntities_Hole;
class TEntities_Settings_CrossLine;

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
  bool CrossMode() const { return m_crossMode; }
  const QString &FileName() const { return FFileName; }

  // "&Open" and "&Save" with the name already chosen.
  bool OpenFile(const QString &fileName);
  bool SaveFile(const QString &fileName);

  // "Apply" of the General page; OK also closes the window.
  bool ApplyGeneral();
  // "&Apply" of the Holes page.
  bool ApplyHole();

  QTabWidget *pgMain = nullptr, *pgCross = nullptr;
  QComboBox *cmbCrossStyle = nullptr, *cmbVUnit = nullptr, *cmbSelectedHole = nullptr;
  QLineEdit *edHVRatio = nullptr, *edHolesDimensionsOffset = nullptr, *edCrossDimensionsOffset = nullptr,
            *edAllHolesDimensionsOffset = nullptr, *edGridFontHeight = nullptr;
  QWidget *grpScales = nullptr, *tabHoles = nullptr;
  TframeCrossHoleSettings *frmGeneralHoleSettings = nullptr, *frmSelectedHole = nullptr;
  QPushButton *btnApply = nullptr, *btnOK = nullptr, *btnCancel = nullptr, *btnHoleApply = nullptr;
  QMenu *mnuHoles = nullptr;

private:
  void showSettings(const TEntities_Settings_Cross &settings, bool withScales);
  void fillHoles();
  void selectInLists(TEntities_Hole *hole);

  bool m_crossMode = false;
  bool Locked = false;
  TEntities_Cross *FCross = nullptr;
  TEntities_Hole *FSelectedHole = nullptr;
  std::unique_ptr<TEntities_Settings> FSettings;
  // The plan's part of an opened file, written back by "&Save".
  std::unique_ptr<TEntities_Settings_CrossLine> FSettingsCL;
  QString FFileName;
};

// The one window, made on first use (null until then and after it closed).
extern TfrmCrossSettings *CrossSettingsWindow;
TfrmCrossSettings *ShowCrossSettings(TEntities_Cross *cross, QWidget *parent = nullptr);
void CloseCrossSettings();
