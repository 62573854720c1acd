#pragma once
// The forms of the moving-window statistics and the spike removal: "Local values of statistical
// functions" with its preview, "Macro 2" and "Reduction of zero spikes.".
#include <QDialog>

#include <map>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTableWidget;
class TChartView;
class TDaneSondowania;
class TLocalValuesCalculationSettings;
class TZeroSpikesReductionList;

// "Local values of statistical functions": one row per channel with the destinations of its mean,
// deviation and coefficient of variation; checked rows are previewed with their means.
class TSmoothDlg : public QDialog
{
public:
  TSmoothDlg(TDaneSondowania &test, TLocalValuesCalculationSettings &settings, QWidget *parent = nullptr);
  QTableWidget *Grid() const { return m_grid; }
  QSpinBox *Ek() const { return m_k; }
  QSpinBox *RepeatNumber() const { return m_passes; }
  QCheckBox *OverwriteSettings() const { return m_overwrite; }
  QCheckBox *AddRangeAndPassCount() const { return m_addInfo; }
  QLabel *Info() const { return m_info; }
  QPushButton *OKButton() const { return m_ok; }
  TChartView *Preview() const { return m_preview; }
  // The sketch of the window around reading n.
  QWidget *Sketch() const { return m_sketch; }
  // Row of the source channel, -1 when it is not listed.
  int RowOf(int channel) const;
  void SetChecked(int channel, bool checked);
  // Column 2 mean, 3 deviation, 4 variation; destination 0 none, -1 the source itself.
  QComboBox *DestinationBox(int channel, int column) const;
  bool SetDestination(int channel, int column, int destination);
  // The previewed means of a channel (empty when it is not previewed).
  std::vector<double> PreviewMeans(int channel) const;
  void btnOKClick();

private:
  void RowToggled(int row);
  void RangeChanged(QSpinBox *edited);
  void ShowPreview(int channel);
  void HidePreview(int channel);
  void UpdateOK();

  TDaneSondowania &m_test;
  TLocalValuesCalculationSettings &m_settings;
  QTableWidget *m_grid = nullptr;
  QSpinBox *m_k = nullptr;
  QSpinBox *m_passes = nullptr;
  QCheckBox *m_overwrite = nullptr;
  QCheckBox *m_addInfo = nullptr;
  QLabel *m_info = nullptr;
  QPushButton *m_ok = nullptr;
  TChartView *m_preview = nullptr;
  QWidget *m_sketch = nullptr;
  std::vector<int> m_previewed; // channels in pane order
  bool m_loading = false;
};

// "Macro 2": the window and passes of the smoothing of qc and fs.
class TMacro2Dlg : public QDialog
{
public:
  TMacro2Dlg(TDaneSondowania &test, TLocalValuesCalculationSettings &settings, QWidget *parent = nullptr);
  QSpinBox *Ek() const { return m_k; }
  QSpinBox *RepeatNumber() const { return m_passes; }
  QLabel *Info() const { return m_info; }
  QLabel *RangeInfo() const { return m_rangeInfo; }
  void BitBtn2Click();

private:
  TDaneSondowania &m_test;
  TLocalValuesCalculationSettings &m_settings;
  QSpinBox *m_k = nullptr;
  QSpinBox *m_passes = nullptr;
  QLabel *m_info = nullptr;
  QLabel *m_rangeInfo = nullptr;
};

// "Reduction of zero spikes.": channels 1 to 14 with their coefficients of proportion.
class TRedNullDlg : public QDialog
{
public:
  TRedNullDlg(TDaneSondowania &test, TZeroSpikesReductionList &settings, QWidget *parent = nullptr);
  QTableWidget *Grid() const { return m_grid; }
  // Row of the channel (channels 1..14 are rows 0..13).
  void SetRow(int channel, bool checked, const QString &coefficient);
  void btnOKClick();

private:
  TDaneSondowania &m_test;
  TZeroSpikesReductionList &m_settings;
  QTableWidget *m_grid = nullptr;
};

// Each shows its form modally and frees it; true when it ended with OK.
bool ShowLocalValues(TDaneSondowania *test, QWidget *parent = nullptr);
bool ShowMacro2(TDaneSondowania &test, QWidget *parent = nullptr);
bool ShowZeroSpikesReduction(TDaneSondowania &test, QWidget *parent = nullptr);
// The batch macro's options: the same form over no test, so OK only stores the settings.
bool ShowZeroSpikesSettings(QWidget *parent = nullptr);
