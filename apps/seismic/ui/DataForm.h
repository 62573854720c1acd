#pragma once
// The data window of one record: the frequency-analysis frame, the header as a list of names and
// values, and the record's file as text.
#include "SCForm.h"

#include <QWidget>

class QPlainTextEdit;
class QTabWidget;
class QTableWidget;
class TframeFreqAnalysis;
class TSCData;

class TfrmData : public QWidget, public ISCForm
{
public:
  explicit TfrmData(QWidget *parent = nullptr);
  ~TfrmData() override;

  TSCData *Data() const { return m_data; }
  // A record whose job still runs shows empty pages until the job ends.
  void SetData(TSCData *value);
  void ReceiveBroadcast(void *sender, TSCOperation operation, void *data) override;
  void AddData(TSCData *value);
  // The main window tells every data window when a record's job ended.
  void RecordJobEnded(TSCData *record);

  TframeFreqAnalysis *Frame() const { return m_frame; }
  QTabWidget *Pages() const { return m_pages; }
  QTableWidget *DataInfo() const { return m_info; }
  QPlainTextEdit *FileText() const { return m_file; }
  // Whether the page "File" is shown.
  bool FilePageShown() const;
  // The pages are filled (not waiting for the record's job).
  bool Filled() const { return m_filled; }
  // The value of a "Data Info" row by its name; empty when there is no such row.
  QString InfoValue(const QString &name) const;

protected:
  void changeEvent(QEvent *event) override;

private:
  void FillPages();
  void AddInfo(const QString &name, const QString &value);

  TSCData *m_data = nullptr;
  bool m_filled = false;
  bool m_waiting = false;
  QTabWidget *m_pages;
  TframeFreqAnalysis *m_frame;
  QTableWidget *m_info;
  QPlainTextEdit *m_file;
  QWidget *m_filePage;
};

// The rows of "Data Info" for a record: (name, value).
QList<QPair<QString, QString>> DataInfoRows(const TSCData &record);
