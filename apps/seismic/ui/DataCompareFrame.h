#pragma once
// Two records of different depths on one chart, each on its own pair of axes: the first on the
// top and left axes, the second on the bottom and right ones. Sliding the bottom axis against the
// top one shifts the second record in time; the shift and the two travel paths give the velocity
// that "&Register" keeps as a comparison.
#include "DataCompare.h"
#include "SCFilters.h"
#include "SCForm.h"
#include "SCIni.h"

#include <QList>
#include <QWidget>

#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class TChartSeries;
class TPelorUnitComboBox;
class TPelorUnitEdit;
class TSCAnalysis;
class TSCData;
class TXYChartView;
class TframeZoomWheel;

class TframeDataCompare : public QWidget, public ISCForm
{
public:
  explicit TframeDataCompare(QWidget *parent = nullptr);
  ~TframeDataCompare() override;

  void Initialize();
  void Finalize();
  void LoadIni(const TframeDataCompareIni &ini);
  void SaveIni(TframeDataCompareIni &ini) const;

  int UpdateCount() const { return m_updateCount; }
  bool Locked() const { return m_updateCount != 0; }
  void BeginUpdate() { ++m_updateCount; }
  void EndUpdate() { m_updateCount = std::max(0, m_updateCount - 1); }

  TSCData *Data1() const { return m_data1; }
  TSCData *Data2() const { return m_data2; }
  // index 1 or 2; nullptr takes the record away.
  void SetData(int index, TSCData *record);
  // dataIndex: bit 0 the first record, bit 1 the second.
  void RefreshChart(bool refreshAxes, int dataIndex);
  void AdjustZero();
  // Both records wholly in view, the shift kept; the value axes keep their mutual scale.
  void FitAxes();
  void ReceiveBroadcast(void *sender, TSCOperation operation, void *data) override;

  // Seconds: the bottom axis' lead over the top one in the chart's time unit, over its coefficient.
  double Shift() const;
  // The velocity the shift means; NaN without both records.
  double ShiftSpeed() const;
  // What the velocity edit holds, m/s (NaN when empty or no number).
  double Speed() const;
  void Register();
  // The wheel over the chart, at a chart position: zooms the right axis.
  void ChartWheel(QPoint pos, int delta);
  // The edits take the shift and the velocity as a redraw does.
  void AfterRedraw();
  // Puts a velocity into the velocity edit as if typed.
  void SetTypedSpeed(double speed);
  void SetTypedShift(double seconds);
  // Resets the axes and the edits without change events (the compare window's "no comparison").
  void ClearAxesAndEdits();

  // The comparison last registered from this frame.
  TSCAnalysis *Analysis = nullptr;

  QWidget *panBottom;
  QLabel *lblTime;
  TPelorUnitComboBox *cmbTime;
  TPelorUnitEdit *edResultTime;
  TPelorUnitEdit *edResultSpeed;
  QPushButton *btnAdjustZero;
  QCheckBox *cbxPhaseExchange;
  QPushButton *btnRegister;
  QCheckBox *cbxMark0;
  QGroupBox *gbxTimeLines;
  QCheckBox *cbxTimeLines;
  QPushButton *btnTimeLinesSynchronize;
  QPushButton *btnTimeLinesReset;
  TXYChartView *chData;
  TChartSeries *sData1;
  TChartSeries *sData2;
  TframeZoomWheel *frmZoomWheel;
  int toolLineTop = -1;
  int toolLineBottom = -1;

  // The shown series' value ranges at the last redraw.
  double lmin = 0.0, lmax = 0.0, rmin = 0.0, rmax = 0.0;

private:
  double timeCoefficient() const;
  void showRecord(TSCData *record, TChartSeries *series, QList<double> &array,
                  std::unique_ptr<TSCFilters> &filter, double yCoef);
  void fillSeries(int index);
  void valueChanged(TPelorUnitEdit *edit);
  void timeUnitChanged();
  void timeLinesClicked(QObject *sender);
  TAxisRange axis(int side) const;
  void setAxis(int side, const TAxisRange &range);

  TSCData *m_data1 = nullptr;
  TSCData *m_data2 = nullptr;
  std::unique_ptr<TSCFilters> m_filter1, m_filter2;
  QList<double> m_filtered1, m_filtered2;
  int m_updateCount = 0;
  bool m_saveAxes = false;
  std::int32_t m_timeTag = 0; // the time unit the axes are in
  bool m_inValueChange = false;
  bool m_unitChanging = false;
};
