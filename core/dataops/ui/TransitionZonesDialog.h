#pragma once
// "Transition zones": the base channel, window and critical level of the coefficient of variation,
// previewed beside the channel with the zones it would give.
#include <QDialog>

#include <utility>
#include <vector>

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QSpinBox;
class TChartView;
class TDaneSondowania;
class TTransitionZonesSettings;

// Runs of at least two points whose V reaches the critical level and that close again below it,
// as (first, last) point indexes; missing points neither open nor close a run.
std::vector<std::pair<int, int>> PreviewZoneRuns(const std::vector<double> &variations, double criticalLevel);

class TfrmCalcCVqc : public QDialog
{
public:
  // programSettings: the program-wide copy the OK overwrites (may be null).
  TfrmCalcCVqc(TDaneSondowania &test, TTransitionZonesSettings *programSettings, QWidget *parent = nullptr);
  QComboBox *Channel() const { return m_channel; }
  QSpinBox *Range() const { return m_range; }
  QSpinBox *RepeatNumber() const { return m_passes; }
  QDoubleSpinBox *CriticalValue() const { return m_critical; }
  QLabel *Info() const { return m_info; }
  TChartView *Chart() const { return m_chart; }
  // The panes of the chart, left to right.
  enum { SoilPane = 0, ChannelPane = 1, VariationPane = 2 };
  int CriticalLine() const { return m_criticalLine; }
  // The V the preview shows, one value per reading.
  const std::vector<double> &PreviewVariations() const { return m_variations; }
  bool SelectChannel(int channel);
  void btnResetClick();
  void btnOKClick();

private:
  void ChannelSelected();
  void Recalculate();
  void FillSoilBars();

  TDaneSondowania &m_test;
  TTransitionZonesSettings *m_programSettings;
  QComboBox *m_channel = nullptr;
  QSpinBox *m_range = nullptr;
  QSpinBox *m_passes = nullptr;
  QDoubleSpinBox *m_critical = nullptr;
  QLabel *m_info = nullptr;
  TChartView *m_chart = nullptr;
  std::vector<double> m_variations;
  int m_criticalLine = -1;
  bool m_loading = true;
};

// True when confirmed (the test's zones were rebuilt); false without a test.
bool EditTransitionZones(TDaneSondowania *test, QWidget *parent = nullptr);
