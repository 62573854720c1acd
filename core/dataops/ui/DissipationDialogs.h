#pragma once
// "Dissipation": one measured dissipation as a pressure / time graph whose end value the user sets
// with a cursor line, the times following it; and "Dissipation graph settings", which picks the
// dissipations drawn on pages and what is written on them.
#include "DissipationEdit.h"

#include <QDialog>

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;
class TCPT_CFG;
class TChartView;
class TDaneSondowania;
class TChartSeries;

class TfrmDissipationEdit : public QDialog
{
public:
  TfrmDissipationEdit(TCPT_CFG &cfg, TDaneSondowania &test, QWidget *parent = nullptr);
  ~TfrmDissipationEdit() override;

  TDissipationEditModel &Model() const { return *m_model; }
  QListWidget *List() const { return m_list; }
  TChartView *Chart() const { return m_chart; }
  QLineEdit *EndValue() const { return m_value; }
  QLineEdit *Minimum() const { return m_min; }
  QLineEdit *Maximum() const { return m_max; }
  QPushButton *SetAxisRangeButton() const { return m_setRange; }
  QComboBox *AxisType() const { return m_axisType; }
  // The label texts: end value, maximum, T20, T30, T50, T70, T80.
  QStringList LabelTexts() const;

  // Shows the dissipation with that index (the first listed one for 0 or less).
  void Open(int dissipationNumber);
  void btnChangeGraphClick();
  void btnSetAxisRangeClick();
  void btnOKClick();

private:
  void loadDissipation(int index);
  void showDissipation();
  void valueEdited();
  void cursorMoved(double value);
  void updateLabels();
  void axisTypeChanged();
  void rangeEdited();
  void applyTimeAxis();

  TCPT_CFG &m_cfg;
  std::unique_ptr<TDissipationEditModel> m_model;
  QListWidget *m_list = nullptr;
  TChartView *m_chart = nullptr;
  TChartSeries *m_series = nullptr;
  QLineEdit *m_value = nullptr;
  QLineEdit *m_min = nullptr;
  QLineEdit *m_max = nullptr;
  QPushButton *m_setRange = nullptr;
  QComboBox *m_axisType = nullptr;
  std::vector<QLabel *> m_labels;
  bool m_moving = false; // the cursor is following the edit
};

// The window for the test on that dissipation (the first listed one for 0 or less), modal, freed
// on closing; true when it closed with OK.
bool EditDissipation(TDaneSondowania &test, int dissipationNumber, QWidget *parent = nullptr);

class TSelectDissGraph : public QDialog
{
public:
  TSelectDissGraph(TCPT_CFG &cfg, TDaneSondowania &test, QWidget *parent = nullptr);
  QTableWidget *Grid() const { return m_grid; }
  QListWidget *Options() const { return m_options; }
  QPushButton *SetLinesButton() const { return m_setLines; }
  void btnEditDissipationClick();
  void btnSetLinesClick();
  void btnOKClick();

private:
  void fillGrid();
  TCPT_CFG &m_cfg;
  TDaneSondowania &m_test;
  QTableWidget *m_grid = nullptr;
  QListWidget *m_options = nullptr;
  QPushButton *m_setLines = nullptr;
};

// Opens the program options on their dissipation lines; the program sets it. While unset, "Set
// lines" is disabled.
std::function<void(QWidget *parent)> &DissipationLinesHook();
// The settings dialog for the test; true on OK.
bool ShowDissipationGraphSettings(TDaneSondowania &test, QWidget *parent = nullptr);
