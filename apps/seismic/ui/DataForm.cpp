/*
 * Shows one record in a window with three pages: the frequency analysis, a table of its properties
 * and the text of its file. SetData fills the pages at once unless the record is still busy; in
 * that case m_waiting is set and RecordJobEnded fills them when the job is over. FillPages does
 * the actual work for both paths and also handles having no record. Broadcasts and added records
 * are passed on to the analysis frame.
 */
#include "DataForm.h"

#include "FreqAnalysisFrame.h"
#include "RecordFileStylers.h"
#include "RegularFile.h"
#include "SCData.h"
#include "SCIni.h"
#include "SeismicMainForm.h"

#include <QDateTime>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextBlock>
#include <QVBoxLayout>

#include <cmath>

namespace
{
// Files up to this size are shown on the page "File".
constexpr qint64 kMaxShownFile = 65536;

// NaN stands for an unknown value and gives an empty cell instead of "nan".
QString fixed(double v, int decimals)
{
  return std::isnan(v) ? QString() : QString::number(v, 'f', decimals);
}
// Fifteen significant digits hide binary rounding: 0.1 * 3 appears as 0.3, not
// 0.30000000000000004.
QString general(double v)
{
  return std::isnan(v) ? QString() : QString::number(v, 'g', 15);
}
// Whole days count from 30 December 1899 and the fraction is the time of day, so 1.5 is noon on
// the 31st. Rounding to the millisecond keeps a fraction just below a full second from losing that
// second. Callers test for NaN first, as it has no valid integer result.
QDateTime fromDays(double days)
{
  const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0));
  return epoch.addMSecs(qint64(std::llround(days * 86400000.0)));
}
} // namespace

// Load errors, test identifier and frequency range appear only when there is something to show;
// the other rows are always present, if need be with an empty value. InfoValue finds rows by these
// names, so renaming one affects its callers.
QList<QPair<QString, QString>> DataInfoRows(const TSCData &record)
{
  QList<QPair<QString, QString>> rows;
  const QFileInfo file(record.FileName());
  rows.append({QStringLiteral("File Directory"), file.absolutePath()});
  rows.append({QStringLiteral("File Name"), file.fileName()});
  // Written as eight upper-case hexadecimal digits, so 26 becomes 0000001A.
  if (record.LoadErrors != 0)
    rows.append({QStringLiteral("Load Errors"),
                 QStringLiteral("%1").arg(quint32(record.LoadErrors), 8, 16, QLatin1Char('0')).toUpper()});
  if (!record.TestIdentifier().isEmpty())
    rows.append({QStringLiteral("Test Identifier"), record.TestIdentifier()});
  rows.append({QStringLiteral("Hole Name"), record.HoleName()});
  const double dt = record.DateTime();
  rows.append(
      {QStringLiteral("Date"), std::isnan(dt) ? QString() : fromDays(dt).date().toString(Qt::ISODate)});
  rows.append({QStringLiteral("Time"),
               std::isnan(dt) ? QString() : fromDays(dt).time().toString(QStringLiteral("HH:mm:ss"))});
  rows.append({QStringLiteral("Depth [m]"), fixed(record.Depth(), 3)});
  rows.append({QStringLiteral("Wave Type"), WaveTypeToStr(record.WaveType())});
  rows.append({QStringLiteral("Polarization"), PolarizationToStr(record.Polarization())});
  rows.append({QStringLiteral("Interval [ms]"), general(record.Interval() * 1000)});
  rows.append({QStringLiteral("X-Offset [m]"), fixed(record.XOffset(), 3)});
  rows.append({QStringLiteral("Y-Offset [m]"), fixed(record.YOffset(), 3)});
  rows.append({QStringLiteral("Filter [kHz]"), general(record.FileFilter())});
  rows.append({QStringLiteral("Number Of Measurements"), QString::number(record.Count())});
  // Count times interval, in milliseconds: 2000 samples at 0.00005 s give 100.0.
  rows.append(
      {QStringLiteral("Measurement's Time [ms]"), fixed(record.Count() * 1000.0 * record.Interval(), 1)});
  if (!std::isnan(record.FreqMin()))
    rows.append({QStringLiteral("Frequency Range"), QStringLiteral("%1 Hz - %2 kHz")
                                                        .arg(record.FreqMin(), 0, 'f', 3)
                                                        .arg(record.FreqMax() / 1000, 0, 'f', 3)});
  return rows;
}

TfrmData::TfrmData(QWidget *parent) : QWidget(parent)
{
  setWindowTitle(QStringLiteral("No Data"));
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  m_pages = new QTabWidget(this);
  layout->addWidget(m_pages);
  m_frame = new TframeFreqAnalysis(m_pages);
  m_pages->addTab(m_frame, QStringLiteral("Analysis"));
  m_info = new QTableWidget(0, 2, m_pages);
  m_info->horizontalHeader()->hide();
  m_info->verticalHeader()->hide();
  m_info->setColumnWidth(0, 150);
  m_info->horizontalHeader()->setStretchLastSection(true);
  m_info->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_pages->addTab(m_info, QStringLiteral("Data Info"));
  m_filePage = new QWidget(m_pages);
  auto *fl = new QVBoxLayout(m_filePage);
  m_file = new QPlainTextEdit(m_filePage);
  m_file->setReadOnly(true);
  m_file->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  fl->addWidget(m_file);
  // This page must stay third, because FillPages and FilePageShown address it by index 2.
  m_pages->addTab(m_filePage, QStringLiteral("File"));
  m_pages->setCurrentIndex(0);
  m_frame->Initialize(ManagerRecords(), false);
}

TfrmData::~TfrmData() = default;

// The end of a job for another record, such as one shown earlier, is ignored.
void TfrmData::RecordJobEnded(TSCData *record)
{
  if (m_waiting && record == m_data)
    FillPages();
}

void TfrmData::SetData(TSCData *value)
{
  m_data = value;
  m_filled = false;
  setWindowTitle(value ? QStringLiteral("Data - ") + value->GetIdentifier(1.0, QStringLiteral("m"), true)
                       : QStringLiteral("No Data"));
  if (value && frmMain && frmMain->RecordBusy(value)) {
    // The record's job still runs: the pages fill when it ends. The window only listens; closing
    // it early leaves the job alone.
    m_waiting = true;
    // Asks the manager to take this record's job next, since a window is waiting for it.
    frmMain->Manager().RunNext(value);
    return;
  }
  FillPages();
}

// With no record the table ends up empty, the file page is hidden and the analysis frame receives
// null.
void TfrmData::FillPages()
{
  m_waiting = false;
  m_filled = true;
  // AddInfo only appends, so the rows of the previous record have to go first.
  m_info->setRowCount(0);
  if (m_data)
    for (const auto &[name, value] : DataInfoRows(*m_data))
      AddInfo(name, value);
  // The name comes from a project file: it may name a FIFO or a device as well as a record.
  const QFileInfo file(m_data ? m_data->FileName() : QString());
  const regularfile::Contents contents =
      m_data ? regularfile::read(file.absoluteFilePath(), kMaxShownFile) : regularfile::Contents{};
  const bool show = contents.ok();
  m_pages->setTabVisible(2, show);
  if (show) {
    // Latin-1 gives each byte a character, so no file content can fail to decode.
    m_file->setPlainText(QString::fromLatin1(contents.bytes));
    CreateRecordFileStyler(file.fileName(), m_file->document());
    QTextCursor cursor(m_file->document());
    // Going to the end first makes the view scroll back up to the start line, which leaves it at
    // the top with the data below it. A negative start line leaves the cursor at the beginning.
    if (m_data->StartLine() >= 0) {
      cursor.movePosition(QTextCursor::End);
      m_file->setTextCursor(cursor);
      cursor = QTextCursor(m_file->document()->findBlockByNumber(m_data->StartLine()));
    }
    m_file->setTextCursor(cursor);
  }
  m_frame->SetData(m_data);
}

void TfrmData::AddInfo(const QString &name, const QString &value)
{
  const int row = m_info->rowCount();
  m_info->insertRow(row);
  m_info->setItem(row, 0, new QTableWidgetItem(name));
  m_info->setItem(row, 1, new QTableWidgetItem(value));
}

// Returns the first match; an empty result means either no such row or an empty value.
QString TfrmData::InfoValue(const QString &name) const
{
  for (int r = 0; r < m_info->rowCount(); ++r)
    if (m_info->item(r, 0)->text() == name)
      return m_info->item(r, 1)->text();
  return {};
}

bool TfrmData::FilePageShown() const
{
  return m_pages->isTabVisible(2);
}

void TfrmData::ReceiveBroadcast(void *sender, TSCOperation operation, void *data)
{
  m_frame->ReceiveBroadcast(sender, operation, data);
}

// Null and records whose job still runs are dropped without notice; they are not added later.
void TfrmData::AddData(TSCData *value)
{
  if (value && !(frmMain && frmMain->RecordBusy(value)))
    m_frame->AddData(value);
}

// Saves the analysis settings as the window loses activation; with several data windows, the last
// one left determines what is kept.
void TfrmData::changeEvent(QEvent *event)
{
  // The program's window lost the focus with this data window in front.
  if (event->type() == QEvent::ActivationChange && !isActiveWindow() && SeismicIni && isVisible())
    m_frame->SaveIni(SeismicIni->DataForm.Analysis);
  QWidget::changeEvent(event);
}
