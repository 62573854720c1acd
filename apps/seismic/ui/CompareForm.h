#pragma once
// The compare window: a pair of records at two different depths, each in a frequency-analysis
// frame with the other overlaid, and the comparison frame where the pair's velocity is measured
// and registered. Registering a pair closes every other compare window of that pair.
#include "SCForm.h"

#include <QList>
#include <QString>
#include <QWidget>

class QComboBox;
class QMenu;
class QPushButton;
class QTabWidget;
class TframeDataCompare;
class TframeFreqAnalysis;
class TSCAnalysis;
class TSCData;
class TSCDataHeader;
struct TSCMenuItem;

class TfrmCompare : public QWidget, public ISCForm
{
public:
  explicit TfrmCompare(QWidget *parent = nullptr);
  ~TfrmCompare() override;

  int UpdateCount() const { return m_updateCount; }
  bool Locked() const { return m_updateCount > 0; }
  void BeginUpdate() { ++m_updateCount; }
  void EndUpdate() { m_updateCount = std::max(0, m_updateCount - 1); }

  TSCData *Data1() const { return m_data1; }
  TSCData *Data2() const { return m_data2; }
  void SetData1(TSCData *value) { SetData(1, value); }
  void SetData2(TSCData *value) { SetData(2, value); }
  void SetData(int index, TSCData *value);
  TSCAnalysis *Analysis() const { return m_analysis; }
  void SetAnalysis(TSCAnalysis *value);

  // True when the window shows exactly these two records, in either order.
  bool Run(const TSCDataHeader *data1, const TSCDataHeader *data2) const;
  void ReceiveBroadcast(void *sender, TSCOperation operation, void *data) override;
  // "New Analysis": the deeper record of the last pair becomes the first.
  void NewAnalysis();
  // The frames' settings into the settings file.
  void StoreSettings() const;

  // The records of the manager that have a depth, as "Data &1:" and "Data &2:" list them.
  struct TItem {
    QString Identifier;
    TSCData *Data;
  };
  QList<TItem> SCItems;

  QTabWidget *pgMain;
  QWidget *tabSettings, *tabData1, *tabData2, *tabResultPelor;
  QComboBox *cmbData1, *cmbData2;
  QPushButton *btnNewAnalysis;
  TframeFreqAnalysis *frmData1, *frmData2;
  TframeDataCompare *frmDataCompare;
  QMenu *miData1, *miData2;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void fillMenu(QMenu *menu, const TSCMenuItem &item, int index);
  bool enableMenu(QMenu *menu, const QComboBox *list);
  void tickMenu(QMenu *menu);
  void rebuildData2List();
  void selectIn(QComboBox *list, const TSCData *data);
  void updateCaption();
  void showMenus(bool shown);

  TSCData *m_data1 = nullptr;
  TSCData *m_data2 = nullptr;
  TSCAnalysis *m_analysis = nullptr;
  int m_updateCount = 0;
  bool m_menusShown = false;
};

// The compare window of a pair (brought to the front, else a new one), and of a comparison.
TfrmCompare *RunCompare(TSCData *data1, TSCData *data2);
TfrmCompare *RunCompare(TSCAnalysis *analysis);
// An empty compare window, as the Compare menu opens it.
TfrmCompare *NewCompareWindow();
