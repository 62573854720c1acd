#pragma once
// The result window: the registered comparisons gathered into the velocity profile of the
// sounding. Each depth range takes a comparison, a typed velocity or the repetition of the range
// above; the profile is drawn by depth, listed with all records and comparisons, shown as the
// multichart of all records, and exported to a velocity file.
#include "SCForm.h"

#include <QList>
#include <QStringList>
#include <QWidget>

#include <functional>

class QMenu;
class QAction;
class QPushButton;
class QTableWidget;
class QTabWidget;
class TChartSeries;
class TframeMultiChart;
class TPelorUnitComboBox;
class TPelorUnitPopupMenu;
class TSCAnalyses;
class TSCAnalysis;
class TSCData;
class TXYChartView;

class TfrmResult : public QWidget, public ISCForm
{
public:
  static constexpr int RangeColumn = 0, ComparisonColumn = 1, VelocityColumn = 2;
  static constexpr int ComparisonsChanged = 1, ProfileChanged = 2;

  explicit TfrmResult(QWidget *parent = nullptr);
  ~TfrmResult() override;

  int UpdateCount() const { return m_updateCount; }
  bool Locked() const { return m_updateCount > 0; }
  void BeginUpdate() { ++m_updateCount; }
  void EndUpdate() { m_updateCount = std::max(0, m_updateCount - 1); }

  void Initialize();
  void RefreshAnalyses();
  void RefreshAnalyses(int column);
  void RefreshAnalysesRow(int row);
  void RefreshData(const QList<TSCData *> &data);
  void RefreshData(int column);
  void RefreshComparisons();
  void RefreshComparisons(TSCAnalysis *analysis, int row);
  void RefreshComparisons(int column);
  void RefreshChart();
  // The bottom axis from 0 to the largest velocity of the active series.
  void FitVelocityAxis();
  void ReceiveBroadcast(void *sender, TSCOperation operation, void *data) override;

  // The "Comparison" drop-down of a data row: "None", then one item per comparison the row may take.
  QStringList ComparisonChoices(int row, QList<TSCAnalysis *> *analyses = nullptr) const;
  // The user chose item index (0: "None") of the row's drop-down.
  void ChooseComparison(int row, int index);
  // The user finished editing a cell of the row with this text.
  void FinishEdit(int row, int column, const QString &text);
  // A right click on a data cell: the popup's items as they would show; returns false off the grid.
  bool PreparePopup(int row, int column);
  void ClearRow();
  void RepeatRow();
  void CalculatorRow();
  void Export();
  void PageChanged();

  // The save dialog and the calculator ask through these, so tests can answer them.
  std::function<QString()> ChooseExportFile;
  std::function<bool(double &value)> RunCalculator;

  QList<TSCData *> Data;
  TSCAnalyses *Analyses = nullptr;
  int ViewChanged = 0;

  QTabWidget *pgMain;
  QWidget *tabSpeedView, *tabAnayses, *tabMeasurements, *tabComparisons, *tabMulti;
  TXYChartView *chResult;
  TChartSeries *sComparisons, *sResults, *sResultPoint;
  TPelorUnitComboBox *cmbDistance, *cmbSpeed, *cmbAnalysesDistance, *cmbAnalysesSpeed;
  TPelorUnitPopupMenu *popAnalysesDistance, *popAnalysesSpeed;
  QTableWidget *grdAnalyses, *grdMeasurements, *grdComparisons;
  QPushButton *btnExport, *btnMeasurementsRefresh, *btnComparisonsRefresh;
  TframeMultiChart *frmMultiChart;
  QMenu *popSpeed;
  QAction *miClear, *miRepeatValue, *miCalculator;

protected:
  void closeEvent(QCloseEvent *event) override;

private:
  double coefDistance() const;
  double coefSpeed() const;
  QString analysesText(int row, int column) const;
  void setCell(QTableWidget *grid, int row, int column, const QString &text, bool editable = false);
  void doubleClicked(QTableWidget *grid, int row, int column);
  void unitsChanged(bool distance);
  void loadUnits();
  void saveUnits() const;

  int m_updateCount = 0;
  int m_popupRow = -1;
  bool m_filling = false;
};

// The one result window, brought to the front or made.
TfrmResult *RunResult();
