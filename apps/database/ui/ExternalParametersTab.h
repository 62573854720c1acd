#pragma once
// The hole editor's "External parameters" tab: the hole's parameters in a list, the readings of the
// selected one in a grid and as a depth chart. Readings taken on a sample are shown but belong to
// the "Samples" tab: they can be neither edited nor deleted here. The grid reaches the readings at
// the write-back (a change of parameter, leaving the tab, a save); rows added or deleted change the
// parameter at once.
#include "HoleEditorDialogs.h"

#include <QWidget>

#include <functional>

class QLabel;
class QListWidget;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;
class QToolButton;
class TChartSeries;
class TChartView;
class THole;
class TParameter;
class TParamValue;

class TExternalParametersTab : public QWidget
{
public:
  TExternalParametersTab(const THoleEditorSources &aSources, QWidget *parent = nullptr);

  // The hole whose parameters are edited (not owned); the list is rebuilt with the first selected.
  void SetHole(THole *aHole);
  THole *Hole() const { return m_hole; }

  // Shows the parameter at that list index; -1 or an index out of the list does nothing.
  void LoadParameter(int aIndex);
  // The grid back into the selected parameter.
  void SaveParameter();
  // The list again from the hole, the first parameter selected; the panel enabled exactly when
  // the hole has a parameter.
  void ReloadParams();
  void RefreshParameterChart();
  // A new reading without sample at the end of the selected parameter; null without one.
  TParamValue *AddParameterValue();
  // False when the row's reading belongs to a sample (said unless silent); true otherwise, the
  // reading gone from the parameter.
  bool DeleteParameterValue(bool aSilent, int aRow);
  // The list's names again (after a language or definition change).
  void UpdateLanguage();

  void AddParameter();
  void DeleteParameter();
  void EditParameterList();
  void AppendRow();
  void InsertRowBefore();
  void InsertRowAfter();
  void DeleteSelectedRow();
  // By the column's numbers, rows without one first.
  void SortRows(int aColumn);

  // The parameter editor; true on OK. Unset, "Edit prameter list" only writes the grid back.
  std::function<bool()> OnEditParameters;
  // A deleted parameter may have taken values from the selected sample, which is shown again.
  std::function<void()> OnReloadSample;

  // Column of the value, after "Depth" (and "Depth to" for interval parameters).
  int ValueColumn() const;
  bool IntervalParameter() const;
  TParamValue *ReadingOfRow(int aRow) const;

  QListWidget *ParameterList() const { return m_list; }
  QPushButton *AddButton() const { return m_addParameter; }
  QPushButton *DeleteButton() const { return m_deleteParameter; }
  QPushButton *EditListButton() const { return m_editList; }
  QWidget *ParameterPanel() const { return m_panel; }
  QTableWidget *Grid() const { return m_grid; }
  QToolButton *AppendRowButton() const { return m_append; }
  QToolButton *InsertBeforeButton() const { return m_insertBefore; }
  QToolButton *InsertAfterButton() const { return m_insertAfter; }
  QToolButton *DeleteRowButton() const { return m_deleteRow; }
  QToolButton *SortButton() const { return m_sort; }
  TChartView *Chart() const { return m_chart; }
  const TChartSeries &Series() const { return *m_series; }
  QString ChartTitle() const;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  TParameter *selected() const;
  void selectLine(int aIndex);
  void clearPanel();
  void setupColumns();
  void styleSeries();
  void fillRow(int aRow, TParamValue *aReading);
  void insertRow(int aRow);
  void removeList(int aIndex);

  THoleEditorSources m_sources;
  THole *m_hole = nullptr;
  bool m_filling = false;
  QListWidget *m_list;
  QPushButton *m_addParameter, *m_deleteParameter, *m_editList;
  QWidget *m_panel;
  QTableWidget *m_grid;
  QToolButton *m_append, *m_insertBefore, *m_insertAfter, *m_deleteRow, *m_sort;
  QLabel *m_title;
  TChartView *m_chart;
  TChartSeries *m_series;
};
