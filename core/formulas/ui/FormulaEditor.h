#pragma once
// The formula editor: one working copy of a conditional formula with its reference parameter,
// soil groups per classification, ranges per group and destination channel; it loads formulas of
// the program's list into the copy, saves the copy back, renames the channel variables and runs
// the copy on the current test.
#include "SmallFormulaDialogs.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QComboBox;
class QListWidget;
class QMenu;
class QPushButton;
class QStackedWidget;
class QTreeWidget;
class TClassificationSettings;
class TConditionalFormula;
class TMathInterpreter;
class TSoilsGroup;
class TframeFormulas;

// Opens the editor modally; runs are possible only with enableRun. True when it closed with
// "&Exit" or a successful "Run&&Exit".
bool ShowFormulaEditor(bool enableRun);

// The 45 function templates offered for drag and drop.
QStringList FormulaFunctionTemplates();

class TfrmFormulyWarunkowe : public QDialog
{
public:
  explicit TfrmFormulyWarunkowe(QWidget *parent);
  ~TfrmFormulyWarunkowe() override;

  // Validates the working copy and runs it on the current test; true when the run succeeded.
  bool Run();
  bool CheckFormula();
  TframeFormulas *FrameOf(const TSoilsGroup *group) const;

  std::unique_ptr<TMathInterpreter> fFormula;
  std::unique_ptr<TConditionalFormula> Formula;
  TAvailableSoils AvailableSoils;
  TClassificationSettings *SelectedClass = nullptr;
  TSoilsGroup *SelectedSoilGroup = nullptr;

  QComboBox *cbFormulas;
  QPushButton *btnLoad, *btnManage, *btnSave, *btnSaveAs, *btnNew;
  QTreeWidget *lbVariables;
  QPushButton *btnEditVar, *btnResetAllVariables;
  QMenu *menuVariable;
  QListWidget *lbFunctionList;
  QPushButton *btnRun, *btnRunExit, *btnClose;
  QComboBox *cbChannels, *cbClassGroup;
  QCheckBox *cbIgnoreClass;
  QComboBox *cbDestination, *cbOutputUnitGroup, *cbOutputUnit;
  QPushButton *btnAddSoilGroup, *btnDelSoilGroup, *btnEditSoilGroup;
  QListWidget *lbSoilGroups;
  QStackedWidget *lPages;

  void LoadFormula();
  void NewFormula();
  void SaveFormula();
  void SaveFormulaAs();
  void ManageFormulas();
  void AddSoilGroup();
  void EditSoilGroup();
  void DeleteSoilGroup();
  void EditVariable();
  void ResetVariable();
  void ResetAllVariables();

private:
  void BuildLayout();
  void FillControls();
  void AddPage(TSoilsGroup *group, bool showRanges);
  void ClearPages();
  void FillFormulaBox();
  void FillVariables();
  void BuildCheckSymbols();
  void FillReferenceBox();
  void IgnoreClassToggled();
  void ClassGroupChanged();
  void SoilGroupSelected();
  void RebuildAvailableSoils();
  void QuantityChanged();
  void DestinationChosen();
  void FormulaChosen();
  void ReferenceChosen();
  void UpdateCaption();
  bool WriteFormulaList();
  bool ImportRanges(TSoilsGroup &target);

  bool m_filling = false;
};
