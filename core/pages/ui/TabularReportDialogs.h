#pragma once
// The tabular report of the loaded test: the "Report" dialog where the columns, rows, title,
// header elements and summary are composed, its three small dialogs, and the "Print preview"
// window that lays the built report out on pages, prints it and saves it as CSV. "report.cfg" in
// the configuration folder remembers the columns between openings.
#include "PagesWindow.h"
#include "TabularReport.h"

#include <QDialog>

#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class TCPT_CFG;
class TDaneSondowania;

class TfrmPrintPrev : public TPagesWindow
{
public:
  TfrmPrintPrev(TCPTRaportS &report, const TDaneSondowania &test, const TCPT_CFG &cfg,
                QWidget *parent = nullptr);
  ~TfrmPrintPrev() override;

  // "Save to file": the CSV file through the save dialog; false when cancelled or not written.
  bool SaveCsv();
  QPushButton *SaveButton() const { return m_save; }

protected:
  void pageSetup() override;

private:
  void rebuild();

  TCPTRaportS &m_report;
  const TDaneSondowania &m_test;
  const TCPT_CFG &m_cfg;
  std::unique_ptr<TReportPages> m_pages;
  QPushButton *m_save = nullptr;
};

// Creates the preview, shows it modally and frees it.
void ShowReportPreview(TCPTRaportS &report, const TDaneSondowania &test, const TCPT_CFG &cfg,
                       QWidget *parent = nullptr);

class TfrmReport : public QDialog
{
public:
  TfrmReport(TDaneSondowania &test, TCPT_CFG &cfg, const QString &configDirectory, QWidget *parent = nullptr);
  ~TfrmReport() override;

  // "Preview && print": checks, builds the rows, shows the preview and saves "report.cfg".
  void btnPreviewClick();
  // The column list's own operations.
  void AddColumn(int channel);
  void RemoveSelectedColumn();
  void MoveSelected(bool up);

  int ColumnCount() const { return int(m_columns.size()); }
  const TCPTColumn &Column(int index) const { return *m_columns.at(std::size_t(index)); }
  TCPTRaportS &Report() { return m_report; }
  TReportSettings &Settings() { return m_settings; }

  QListWidget *Columns() const { return m_list; }
  QComboBox *Channels() const { return m_channels; }
  QLineEdit *CaptionEdit() const { return m_caption; }
  QDoubleSpinBox *SizeEdit() const { return m_size; }
  QLineEdit *TitleEdit() const { return m_title; }
  QRadioButton *DataType(int index) const { return m_types[index]; }
  QLineEdit *IntervalEdit() const { return m_interval; }
  QLabel *IntervalUnit() const { return m_intervalUnit; }
  QCheckBox *PageNumbers() const { return m_pageNr; }
  QCheckBox *ReportDate() const { return m_date; }
  QPushButton *PreviewButton() const { return m_preview; }

private:
  void readSettings();
  void saveSettings();
  // The selected column takes the controls' caption, channel and width; false (message shown)
  // when the caption is empty.
  bool storeSelected();
  void showSelected();
  void selectionChanging(int row);
  bool feet() const;
  int dataType() const;
  void createReport();

  TDaneSondowania &m_test;
  TCPT_CFG &m_cfg;
  QString m_configFile;
  TReportSettings m_settings;
  TCPTRaportS m_report;
  std::vector<std::unique_ptr<TCPTColumn>> m_columns; // one per list row
  int m_selected = -1;

  QListWidget *m_list = nullptr;
  QComboBox *m_channels = nullptr;
  QLineEdit *m_caption = nullptr;
  QDoubleSpinBox *m_size = nullptr;
  QLineEdit *m_title = nullptr;
  QRadioButton *m_types[3] = {};
  QLineEdit *m_interval = nullptr;
  QLabel *m_intervalUnit = nullptr;
  QCheckBox *m_pageNr = nullptr;
  QCheckBox *m_date = nullptr;
  QPushButton *m_preview = nullptr;
};

// Creates the dialog for the test, shows it modally and frees it.
void ShowReport(TDaneSondowania &test, TCPT_CFG &cfg, const QString &configDirectory,
                QWidget *parent = nullptr);

// "Add new column": the identifiers chosen, in list order; empty when cancelled.
class TfrmAddColumn : public QDialog
{
public:
  TfrmAddColumn(const TDaneSondowania &test, const TCPTChannelList *channels, bool feet,
                QWidget *parent = nullptr);
  QListWidget *List() const { return m_list; }
  std::vector<int> Chosen() const;
  void btnAddClick();

private:
  QListWidget *m_list = nullptr;
};
std::vector<int> SelectReportChannels(const TDaneSondowania &test, const TCPTChannelList *channels, bool feet,
                                      QWidget *parent = nullptr);

// "Add report header elements": true on OK, when the report took the edits.
class TfrmAddReportHeader : public QDialog
{
public:
  // The header fields of the eight rows, in order.
  static const int FieldIDs[8];
  explicit TfrmAddReportHeader(TCPTRaportS &report, QWidget *parent = nullptr);
  QCheckBox *Check(int row) const { return m_checks[row]; }
  QLineEdit *Edit(int row) const { return m_edits[row]; }
  QComboBox *Alignment() const { return m_alignment; }
  QPushButton *FontButton() const { return m_font; }

  void accept() override;

private:
  TCPTRaportS &m_report;
  TFont m_headerFont;
  QCheckBox *m_checks[8] = {};
  QLineEdit *m_edits[8] = {};
  QComboBox *m_alignment = nullptr;
  QPushButton *m_font = nullptr;
};
bool EditReportHeaderElements(TCPTRaportS &report, QWidget *parent = nullptr);

// "Edit summary": OK replaces the lines by the memo's.
class TfrmEdSummary : public QDialog
{
public:
  TfrmEdSummary(const QStringList &lines, QWidget *parent = nullptr);
  QPlainTextEdit *Memo() const { return m_memo; }
  QStringList Lines() const;

private:
  QPlainTextEdit *m_memo = nullptr;
};
bool EditReportSummary(QStringList &lines, QWidget *parent = nullptr);

// Messages of the dialog.
extern const QString ReportColumnEmptyMessage;   // "Column description is empty"
extern const QString ReportIntervalMessage;      // "Invalid interval value."
extern const QString ReportPageTooNarrowMessage; // "Page width is smaller than selected columns widths."
