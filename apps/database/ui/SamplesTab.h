#pragma once
// The samples of a hole in the hole editor: the list of samples, and for the selected one its
// header, laboratory values, sieve analyses and rolling tests. A laboratory value is mirrored by a
// reading of the hole's parameter of the same definition that carries the sample's GUID; the tab
// keeps both in step. The panel belongs to the selected sample until SaveSample stored it.
#include "HoleEditorDialogs.h"

#include <QWidget>

#include <functional>
#include <vector>

class QCheckBox;
class QGroupBox;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTableWidget;
class THole;
class TSample;
class TSieveAnalysis;
class TframeCPTHeader;
class TframeSieveAnalysis;

class TframeSamplesTab : public QWidget
{
public:
  enum { colValueName, colValue };
  enum { colRollingNo, colRollingValue, colRollingComment };

  explicit TframeSamplesTab(const THoleEditorSources &aSources, QWidget *parent = nullptr);

  // Shows the hole's samples with nothing selected, then selects the first one.
  void FillHole(THole *aHole);
  THole *Hole() const { return m_hole; }
  TSample *SelectedSample() const;

  void LoadSample();
  // Writes the panel back into the selected sample; false (with its message) keeps it selected.
  bool SaveSample();
  // -1 refreshes every line.
  void UpdateSampleDescriptions(int aIndex = -1);
  void UpdateSampleParameters();
  TframeSieveAnalysis *CreateSieveTab(TSieveAnalysis *aAnalysis);
  // After the sieve set definitions changed.
  void UpdateSieveAnalysis();
  void UpdateLanguage();

  // The commands of the buttons.
  void AddSample();
  void DeleteSample();
  void AddParameters();
  void DeleteSelectedParameter();
  void AddSieveAnalysis();
  void CloseSieveTab(int aIndex);
  void AddRollingTest();
  void DeleteRollingTest();

  // The external parameters tab's write-back and reload around a deletion; unset, nothing.
  std::function<void()> SaveParameter;
  std::function<void()> LoadParameter;

  QListWidget *SampleList() const { return lbSamples; }
  QCheckBox *CopyParametersBox() const { return chkCopyParameters; }
  QPushButton *AddSampleButton() const { return btnAddSample; }
  QPushButton *DeleteSampleButton() const { return btnDeleteSample; }
  QPushButton *AddParametersButton() const { return btnAddParameters; }
  QPushButton *DeleteParameterButton() const { return btnDeleteParameter; }
  QTableWidget *ValuesGrid() const { return grValues; }
  QPushButton *AddSieveButton() const { return btnAddSieve; }
  QTabWidget *SievePages() const { return pcSieveAnalysis; }
  TframeSieveAnalysis *SieveFrame(int aIndex) const;
  QPushButton *AddRollingButton() const { return btnAddRolling; }
  QPushButton *DeleteRollingButton() const { return btnDeleteRolling; }
  QTableWidget *RollingGrid() const { return grRollings; }
  TframeCPTHeader *SampleHeader() const { return frameHeader; }
  // Everything of the selected sample, in both columns of the page.
  const std::vector<QWidget *> &SampleControls() const { return m_sampleControls; }

private:
  void sampleClicked(int aRow);
  // SaveSample; a click selects the clicked line itself, so the saved one is not selected first.
  bool saveSample(bool aSelectSaved);
  void valueEdited(int aRow, int aColumn);
  void fillList();
  void selectRow(int aRow);
  void enableSampleControls(bool aEnabled);
  void fillValues();
  void clearSievePages();
  void renumberRollings();
  QString lineText(const TSample *aSample) const;
  bool saveSieveAnalyses(TSample *aSample);

  THoleEditorSources m_sources;
  THole *m_hole = nullptr;
  bool m_filling = false;
  QListWidget *lbSamples;
  QPushButton *btnAddSample, *btnDeleteSample;
  QCheckBox *chkCopyParameters;
  QWidget *pnlSample;
  std::vector<QWidget *> m_sampleControls;
  TframeCPTHeader *frameHeader;
  QPushButton *btnAddParameters, *btnDeleteParameter;
  QTableWidget *grValues;
  QPushButton *btnAddSieve;
  QTabWidget *pcSieveAnalysis;
  QPushButton *btnAddRolling, *btnDeleteRolling;
  QTableWidget *grRollings;
};
