#pragma once
// Every record of the sounding on one chart, time to the right and depth downwards, each drawn as
// a small trace around the line of its depth. With "&Time Offset" each row is shifted right by
// the travel time down to the deepest row drawn, so a wave travelling at the profile's velocities
// reaches every trace at the same abscissa. Small axes beside each trace give its own scales.
#include "MultiChartLayout.h"
#include "SCForm.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QPushButton;
class QTabWidget;
class TChartSeries;
class TPelorUnitComboBox;
class TSCAnalyses;
class TSCData;
class TXYChartView;

class TframeMultiChart : public QWidget, public ISCForm
{
public:
  explicit TframeMultiChart(QWidget *parent = nullptr);

  void Initialize();
  // nullptr rebuilds the whole chart; a record redraws its own trace only.
  void RefreshData(TSCData *data);
  void ReceiveBroadcast(void *sender, TSCOperation operation, void *data) override;

  // The rows come from the program's record manager unless a source is set here.
  TSCAnalyses *AnalysesSource = nullptr;
  // True while the frame's page is the one shown: a default-filter broadcast then rebuilds at once.
  std::function<bool()> IsShownPage;

  bool NeedRecalc = true;
  double VertSizeDepth = 0.0;
  QList<TMultiChartOffset> TimeOffsets;

  QWidget *panBottom;
  TPelorUnitComboBox *cmbTime;
  TPelorUnitComboBox *cmbDistance;
  QCheckBox *cbxTimeOffset;
  QPushButton *btnRefresh;
  QTabWidget *pgMulti;
  TXYChartView *chMulti2D;
  TChartSeries *sAxes = nullptr;

  // The series that draws a record, nullptr when none does.
  TChartSeries *SeriesOf(const TSCData *data) const;

private:
  TSCAnalyses *analyses() const;
  double coefT() const;
  double coefD() const;
  void fillSeries(TChartSeries *series, const TSCData *data, const TMultiChartOffset &entry) const;
  void drawSmallAxes(QPainter &painter);
};
