#pragma once
// One sieve analysis of a sample as the hole editor shows it: identifier, sieve set, the three
// weights and a grid of sieves with percentage and mass retained, with a running mass balance.
// The entries reach the analysis only when the editor saves (SaveAnalysis), which also judges them.
#include "PageDevice.h"

#include <QDialog>
#include <QWidget>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QTableWidget;
class TPagePreview;
class TPaperList;
class TSample;
class TSieveAnalysis;
class TSieveAnalysisLayout;
class TSieveAnalysisStandards;
class TSieveSets;
class TTableList;

// The program's objects the sieve-analysis windows use; set by the program (or a test).
struct TSieveAnalysisContext {
  TSieveSets *SieveSets = nullptr;
  TSieveAnalysisStandards *Standards = nullptr;
  TTableList *Tables = nullptr; // the sieve-analysis header tables
  TPaperList *Papers = nullptr;
  // The sieve-set definitions editor; true when the sets may have changed.
  std::function<bool(QWidget *parent)> EditSieveSets;
};
TSieveAnalysisContext &SieveAnalysisContext();

// What SaveAnalysis found, in the order it checks.
enum TSieveAnalysisCheck {
  saOk = 0,
  saNoSieveSet = 1,
  saNoDryWeight = 2,
  saNegativeSieveWeight = 4,
  saMassesDoNotBalance = 6,
  saNoPanWeight = 7,
  saNoIdentifier = 8,
  saDuplicateIdentifier = 9,
  saDryAboveInitial = 10
};

class TframeSieveAnalysis : public QWidget
{
public:
  // The grid's columns.
  enum { colName, colSize, colPercentage, colWeight };

  explicit TframeSieveAnalysis(QWidget *parent = nullptr);

  TSieveAnalysis *SieveAnalysis() const { return FAnalysis; }
  void SetSieveAnalysis(TSieveAnalysis *analysis);
  // Validates and stores the entries; with breakOnError the first failing check returns at once.
  int SaveAnalysis(bool breakOnError);
  void UpdateSieveSetsAndValues();
  // A value typed into a row's percentage or weight cell sets the other cell of the row.
  void RecalculateValue(int row, int column, const QString &value);
  void RecalculateValues(int column);
  void ReportClicked();
  void SieveSetsClicked();
  // The mass-balance text and whether it balances.
  QString SumText() const;
  bool SumBalances() const;

  QLineEdit *edName = nullptr;
  QComboBox *cbSieveSet = nullptr;
  QPushButton *btnSieveSets = nullptr;
  QLineEdit *edSieveSampleWeight = nullptr;
  QLineEdit *edPanWeight = nullptr;
  QLineEdit *edInitialSieveSampleWeight = nullptr;
  QLabel *lbSum = nullptr;
  QStatusBar *barStatus = nullptr;
  QPushButton *btnReport = nullptr;
  QTableWidget *grSieveAnalysis = nullptr;

private:
  void showSum();
  // The weights of the grid plus the pan weight.
  double gridSum() const;
  void addRow(int sieveID, const QString &name, double size, double weight);
  int rowOf(int sieveID) const;
  void setCell(int row, int column, const QString &text);

  TSieveAnalysis *FAnalysis = nullptr; // the hole's, not owned
  bool m_filling = false;
};

// The printed page of one analysis, previewed, with the grain-size standard to choose.
class TframeSieveAnalysisPrint : public QWidget
{
public:
  explicit TframeSieveAnalysisPrint(QWidget *parent = nullptr);
  ~TframeSieveAnalysisPrint() override;

  void SetSieveAnalysis(TSieveAnalysis *analysis);
  void StandardChosen();
  void UpdateDrawing();
  // "Print": the title names the hole of the analysis's sample.
  int PrintClicked();
  QString JobTitle() const;
  TSieveAnalysisLayout *Layout() const { return FSieveLayout.get(); }
  TPagePreview *Preview() const { return ppAnalysis; }

  QComboBox *cbStandard = nullptr;
  QPushButton *btnPrint = nullptr;

private:
  TSieveAnalysis *FSieveAnalysis = nullptr; // not owned
  std::unique_ptr<TSieveAnalysisLayout> FSieveLayout;
  TPagePreview *ppAnalysis = nullptr;
  TPreviewDevice m_device;
};

class TfrmSieveAnalysisPrint : public QDialog
{
public:
  explicit TfrmSieveAnalysisPrint(QWidget *parent = nullptr);

  // One tab for the analysis; or one tab per analysis of the sample, in list order.
  void SetSieveAnalysis(TSieveAnalysis *analysis);
  void SetSample(TSample *sample);
  QTabWidget *Pages() const { return pcSieveAnalysis; }
  TframeSieveAnalysisPrint *Frame(int index) const;

private:
  QTabWidget *pcSieveAnalysis = nullptr;
  TSample *FSample = nullptr;               // not owned
  TSieveAnalysis *FSieveAnalysis = nullptr; // not owned
};

void ShowSieveAnalysisLog(TSieveAnalysis *analysis, QWidget *parent = nullptr);
