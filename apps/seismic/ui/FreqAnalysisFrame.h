#pragma once
// One record as a time chart (raw samples and the samples rebuilt by its band filters) and a
// spectrum chart (amplitude and phase). The user edits the record's filters on the spectrum and
// in a list as working filters, which reach the record on "Apply"; further records may be
// overlaid, and the record played as sound.
#include "SCFilters.h"
#include "SCForm.h"
#include "SCIni.h"

#include <QList>
#include <QWidget>

#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QListWidget;
class QMenu;
class QPainter;
class QPushButton;
class QToolButton;
class QStandardItemModel;
class TChartSeries;
class TPelorUnitComboBox;
class TPelorUnitEdit;
class TSCData;
class TXYChartView;

class TframeFreqAnalysis : public QWidget, public ISCForm
{
public:
  explicit TframeFreqAnalysis(QWidget *parent = nullptr);
  ~TframeFreqAnalysis() override;

  // The records that may be overlaid (none: no "Additional Data"); showEdit shows "Edit ...".
  void Initialize(const QList<TSCData *> &list, bool showEdit);
  TSCData *Data() const { return m_data; }
  void SetData(TSCData *value);
  int Filter() const { return m_filter; }
  void SetFilter(int value);
  bool KillZeroOffset() const { return m_killZeroOffset; }
  void SetKillZeroOffset(bool value);
  bool MultiDataView() const { return m_multiDataView; }
  void SetMultiDataView(bool value);
  bool Locked() const { return m_updateCount > 0; }
  void BeginUpdate() { ++m_updateCount; }
  void EndUpdate() { m_updateCount = std::max(0, m_updateCount - 1); }

  // -1 for the frame's own record, else its place among the overlaid records.
  int AddData(TSCData *record);
  bool RemoveData(TSCData *record);
  void ClearAllData();
  int AllDataCount() const { return int(m_allData.size()); }

  void LoadIni(const TframeFreqAnalysisIni &ini);
  void SaveIni(TframeFreqAnalysisIni &ini) const;
  void ReceiveBroadcast(void *sender, TSCOperation operation, void *data) override;

  // The filter actions, as their buttons run them.
  void AddFilter();
  void DeleteFilter();
  void LoadFilters(const QString &fileName);
  void SaveFilters(QString fileName);
  void ApplyFilters();
  void CancelFilters();
  void CopyFilters();
  void PasteFilters();
  // Whether "Paste" is offered: the clipboard holds filters.
  bool PasteEnabled() const;
  void SetAsDefault();

  const TSCFilters &InternalFilters() const { return m_internal; }
  const QList<double> &DataFiltered() const { return m_dataFiltered; }
  QString FilterText(int index) const;

  TXYChartView *chData, *chSpectrum;
  TChartSeries *sOriginal, *sInterpreted, *sAmplitude, *sPhase;
  QCheckBox *cbxToolLine, *cbxMark0, *cbxFilterActive, *cbxZeroOffset, *cbxLogarithmic, *cbxZoom,
      *cbxPhaseExchange;
  QPushButton *btnPlayOriginal, *btnPlayInterpreted, *btnApply, *btnSetAsDefault, *btnRefresh, *btnEdit;
  QToolButton *btnAddFilter, *btnDeleteFilter, *btnLoadFilters, *btnSaveFilters, *btnApplyFilters,
      *btnCancelFilters;
  QListWidget *listFilters;
  QMenu *popFilters;
  QAction *miCopy, *miPaste;
  TPelorUnitEdit *edFilterMin, *edFilterMax;
  TPelorUnitComboBox *cmbTime, *cmbFreq, *cmbPhase;
  QComboBox *cmbAddData;

  // The file dialogs ask through these, so tests can answer them.
  std::function<QString()> ChooseLoadFile;
  std::function<QString()> ChooseSaveFile;
  // Where the filter-set dialogs open: the folder of the file last chosen in one this session,
  // else the settings' FiltersFolder; a chosen file also sets FiltersFolder as the settings keep it.
  static QString FilterDialogFolder();
  static void FilterDialogChosen(const QString &file, bool saved);
  // "Edit ...": the owner opens the record's data window.
  std::function<void(TSCData *)> OnEdit;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  struct TAllDataItem {
    TSCData *Data;
    QList<double> Filtered;
    TChartSeries *Series;   // on the time chart
    TChartSeries *Spectrum; // on the spectrum chart
  };
  double TimeCoefficient(std::int32_t unitID) const;
  double FreqCoefficient() const;
  void BandsFromFilters();
  void RefreshFilterTexts();
  void RefreshTimeSeries(bool newTitle, bool rebuild);
  void RefreshSpectrum(bool newTitle, bool phase);
  void TimeUnitChanged();
  void FreqUnitChanged();
  void TimeLineCaption();
  void FilterChanged();
  void PlaceButtons();
  void ShowRecordFilters(TSCData *record);
  void UpdatePlayButtons();
  void HookBands();

  TSCData *m_data = nullptr;
  TSCFilters m_internal;
  int m_filter = -1;
  bool m_killZeroOffset = false;
  bool m_multiDataView = false;
  int m_updateCount = 0;
  QList<double> m_dataFiltered;
  std::vector<TAllDataItem> m_allData;
  QList<TSCData *> m_addList;
  std::int32_t m_timeTag = 0;
  std::int32_t m_freqTag = 0;
};

// The line at value 0 across a record chart's plot, in its bottom axis' pen, under the series.
void DrawZeroLine(QPainter &painter, const TXYChartView &chart);
