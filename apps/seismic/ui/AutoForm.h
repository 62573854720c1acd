#pragma once
// The workbench of automatic velocity calculations: the second record slid against the first by
// whole samples, with the shifted signals, their sum and difference, the spectra of both with a
// search for the shift where the spectrum peaks, velocities from the phase of one spectrum, and
// a few power transforms and weighted band filters to try.
#include "Lagrange.h"
#include "SCForm.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QSpinBox;
class QTabWidget;
class TChartSeries;
class TframeFreqAnalysis;
class TPelorUnitEdit;
class TPelorValueEdit;
class TSCData;
class TXYChartView;

class TfrmAuto : public QWidget, public ISCForm
{
public:
  explicit TfrmAuto(QWidget *parent = nullptr);
  ~TfrmAuto() override;

  TSCData *Data1() const { return m_data1; }
  TSCData *Data2() const { return m_data2; }
  const TPolyCalc &Calculator() const { return m_calc; }

  void Select();
  // After a move of the scroll bar or a change of page; source is the edit that caused it.
  void Refresh(QObject *source = nullptr);
  void PeakSearch(int step);
  void VelocityCalc();
  void Power();
  void AdvPower();
  void PartTransform();
  void FilterChanged();
  void RefreshBandSums();
  // A manager that reloads or frees its records: the window lets go of the old ones.
  void ReceiveBroadcast(void *sender, TSCOperation operation, void *data) override;

  QComboBox *cmbData1, *cmbData2, *cmbFilter;
  QPushButton *btnSelect, *btnPartTransform, *btnPower, *btnAdvPower;
  TPelorUnitEdit *edTimeOffset, *edSpeed;
  QSpinBox *edFFTCount;
  QScrollBar *scrollMain;
  QTabWidget *pgMain;
  QWidget *tabData, *tabOriginal, *tabAddSub, *tabFFT, *tabVelocity;
  TframeFreqAnalysis *frmData;
  TXYChartView *chOriginal, *chAddSub, *chFFT, *chVelocity;
  TChartSeries *sData1, *sData2, *sPower1, *sPower2, *sAdd, *sSub, *sFFTAdd, *sFFTSub, *sVelocity,
      *sVelocityAmplitude, *sVelocityTime;
  TPelorValueEdit *edOriginalMinimum, *edOriginalMaximum, *edAddSubMinimum, *edAddSubMaximum, *edFFTMinimum,
      *edFFTMaximum;
  QLineEdit *edAddSubAdd, *edAddSubSub;
  QCheckBox *cbxFFTLog, *cbxFFTCalcAdd;
  QPushButton *btnFFTCalcLeft, *btnFFTCalcRight, *btnVelocityCalc;
  int toolAddSub = -1;

private:
  void fillLists();
  bool inManager(const TSCData *data) const;
  void letGoOfFreedRecords();
  void valueChanged(TPelorUnitEdit *edit);
  void setPosition(int position, QObject *source);
  void refreshOriginal();
  void refreshAddSub();
  void refreshFFT();
  void limitChanged(TXYChartView *chart, TPelorValueEdit *minimum, TPelorValueEdit *maximum);
  void showFilterShape(TSCData *record);

  TSCData *m_data1 = nullptr;
  TSCData *m_data2 = nullptr;
  TPolyCalc m_calc;
  QObject *m_source = nullptr;
};

// A new test window, as the Test menu's "Auto" opens it.
TfrmAuto *NewAutoWindow();
