#pragma once
// The forms of the channels derived over depth: "Integration", "Drivative calculation" and "Mean
// values in ranges".
#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTableWidget;
class TDaneSondowania;

class TIntegrationDlg : public QDialog
{
public:
  explicit TIntegrationDlg(TDaneSondowania &test, QWidget *parent = nullptr);
  QComboBox *Source() const { return m_source; }
  QComboBox *Destination() const { return m_dest; }
  QCheckBox *DefineChannel() const { return m_define; }
  QPushButton *OKButton() const { return m_ok; }
  bool SelectSource(int channel);
  bool SelectDestination(int channel);
  void OKBtnClick();

private:
  void FillDestinations();
  void UpdateOK();

  TDaneSondowania &m_test;
  QComboBox *m_source = nullptr;
  QComboBox *m_dest = nullptr;
  QCheckBox *m_define = nullptr;
  QPushButton *m_ok = nullptr;
};

class TfrmDrivativeCalculation : public QDialog
{
public:
  explicit TfrmDrivativeCalculation(TDaneSondowania &test, QWidget *parent = nullptr);
  QTableWidget *Grid() const { return m_grid; }
  QCheckBox *OverwriteAsk() const { return m_ask; }
  QCheckBox *DefineChannel() const { return m_define; }
  // The destination box of a source row; nullptr when the test lacks the source.
  QComboBox *DestinationBox(int source) const;
  void btnResetClick();
  void btnOKClick();

private:
  TDaneSondowania &m_test;
  QTableWidget *m_grid = nullptr;
  QCheckBox *m_ask = nullptr;
  QCheckBox *m_define = nullptr;
};

class TMeanDlg : public QDialog
{
public:
  explicit TMeanDlg(TDaneSondowania &test, QWidget *parent = nullptr);
  QLineEdit *Interval() const { return m_interval; }
  QCheckBox *SkipPre() const { return m_skipPre; }
  QTableWidget *Ranges() const { return m_ranges; }
  QTableWidget *Channels() const { return m_channels; }
  QPushButton *FillButton() const { return m_fillSoil; }
  QPushButton *ReportButton() const { return m_report; }
  QGroupBox *RangesPanel() const { return m_panel; }
  // Chooses the destination of a source row (-1 clears it) and checks or clears its "Mean" box.
  bool SetDestination(int source, int destination);
  void SetMean(int source, bool mean);
  // The ranges as shown, text by text.
  QStringList RangeTexts() const;
  void SetRange(int row, const QString &from, const QString &to);
  void FillBtnClick();
  void btnFillClick();
  void OKBtnClick();
  // Computes the means as OK does and opens the channel value report, keeping the dialog open.
  void RapBtnClick();
  // True once OK or "OK && generate report" has written the means, even if Cancel closed it later.
  bool MeansApplied() const { return m_applied; }

private:
  int RowOf(int source) const;
  double DepthScale() const;     // metres per display unit
  double IntervalMetres() const; // NaN when the field holds no number
  bool ApplyMeans();

  TDaneSondowania &m_test;
  QLineEdit *m_interval = nullptr;
  QCheckBox *m_skipPre = nullptr;
  QTableWidget *m_ranges = nullptr;
  QTableWidget *m_channels = nullptr;
  QPushButton *m_fillSoil = nullptr;
  QPushButton *m_report = nullptr;
  QGroupBox *m_panel = nullptr;
  bool m_applied = false;
};

// What "OK && generate report" opens after the means were computed, with the fill interval in
// metres; the button stays off while it is unset.
std::function<void(TDaneSondowania &test, double stepMetres, QWidget *parent)> &ChannelReportGenerator();

// Each shows its form modally and frees it; true when it ended with OK.
bool ShowIntegration(TDaneSondowania &test, QWidget *parent = nullptr);
bool ShowDerivativeCalculation(TDaneSondowania *test, QWidget *parent = nullptr);
// Also true when the means were written by "OK && generate report" and the dialog was cancelled later.
bool ShowMeanValues(TDaneSondowania &test, QWidget *parent = nullptr);
