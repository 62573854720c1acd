#pragma once
// "Dilatometer test": the DMT test beside the CPT test as a table, charts and header summary; it
// loads a DMT file, takes u0 and σ'v0 from the CPT test and stores the result on OK.
#include <QDialog>

#include <memory>

class QListWidget;
class QPushButton;
class QTableWidget;
class TChartSeries;
class TChartView;
class TPointSettings;
class TDaneSondowania;
class TDMTTest;

class TfrmDMTTest : public QDialog
{
public:
  explicit TfrmDMTTest(TDaneSondowania &test, QWidget *parent = nullptr);
  ~TfrmDMTTest() override;
  const TDMTTest *Working() const { return m_working.get(); }
  QTableWidget *Data() const { return m_table; }
  QListWidget *Header() const { return m_header; }
  // The legend: one checkable item per parameter; unchecked series give their width away.
  QListWidget *Legend() const { return m_legend; }
  TChartView *Chart() const { return m_chart; }
  QPushButton *SigmaButton() const { return m_sigma; }
  QPushButton *U0Button() const { return m_u0; }
  void btnAddDMTTestClick();
  void btnGetSigmaPVofromCPTClick();
  void btnGetUofromCPTClick();
  void btnOKClick();

private:
  void Refresh();
  void Relayout();

  TDaneSondowania &m_test;
  std::unique_ptr<TDMTTest> m_working;
  QTableWidget *m_table = nullptr;
  QListWidget *m_header = nullptr;
  QListWidget *m_legend = nullptr;
  TChartView *m_chart = nullptr;
  QPushButton *m_sigma = nullptr;
  QPushButton *m_u0 = nullptr;
};

// The working copy's "changed", or true when the dialog ended without a DMT test; false for no
// test or Cancel.
// A parameter's point settings on a chart series: marker, colour, size and the joining line.
void ApplyPointStyle(TChartSeries &series, const TPointSettings &point);

bool ShowDilatometerTest(TDaneSondowania *test, QWidget *parent = nullptr);
