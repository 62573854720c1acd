/*
 * Copies a chart into a modal window and sends its picture on to the clipboard, a file or the
 * printer. The constructor clones the source into chExport, and applyDefaults() dresses the clone
 * for paper. Copying, saving and printing start from Page(), which records chExport anew at its
 * current size, so the size of the window decides the size of the picture. EditSettings() changes
 * chExport itself, and the next recording picks the changes up.
 */
#include "ExportChartForm.h"

#include "PagePreview.h"
#include "PagePrinting.h"
#include "SCData.h"
#include "SeismicMainForm.h"
#include "UserInteraction.h"
#include "XYChartView.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPicture>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QSaveFile>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

// Walks the points and fails at the first X below the one before it. Equal X values pass, and null
// points or NaN X values are skipped without moving the mark: 1, 2, NaN, 2, 3 passes, while 1, 3,
// 2 does not. A series without points passes too. Null is read at the same index as X, so it must
// be at least as long.
bool TfrmExportChart::IsFastLine(const TChartSeries &series)
{
  if (!series.LineVisible || series.PointStyle != TChartPointStyle::None)
    return false;
  double last = -std::numeric_limits<double>::infinity();
  for (std::size_t k = 0; k < series.X.size(); ++k) {
    if (series.Null[k] || std::isnan(series.X[k]))
      continue;
    if (series.X[k] < last)
      return false;
    last = series.X[k];
  }
  return true;
}

TfrmExportChart::TfrmExportChart(const TXYChartView &source, QWidget *parent) : QDialog(parent)
{
  setWindowTitle(QStringLiteral("Graph"));
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  TeeCommander1 = new QToolBar(this);
  layout->addWidget(TeeCommander1);
  chExport = new TXYChartView(this);
  chExport->setObjectName(QStringLiteral("chExport"));
  chExport->CopyFrom(source);
  layout->addWidget(chExport, 1);
  StatusBar1 = new QStatusBar(this);
  lblSize = new QLabel(StatusBar1);
  lblSize->setMinimumWidth(200);
  StatusBar1->addWidget(lblSize);
  layout->addWidget(StatusBar1);
  m_page = new TPagePreview(this);
  m_page->hide();

  TeeCommander1->addAction(QStringLiteral("Copy"), this, [this] { CopyToClipboard(); });
  TeeCommander1->addAction(QStringLiteral("Save"), this, [this] { Save(); });
  TeeCommander1->addAction(QStringLiteral("Print"), this, [this] { PrintPreview(); });
  TeeCommander1->addAction(QStringLiteral("Edit"), this, [this] { EditSettings(); });
  // Installed before resize(), so the first resize of the chart already writes its size into
  // lblSize.
  chExport->installEventFilter(this);
  applyDefaults();
  resize(800, 560);
}

// Must run after CopyFrom(), because it rewrites settings the copy brought along, and once per
// window: a second run would put the hole name in front of the title again.
void TfrmExportChart::applyDefaults()
{
  chExport->LegendCheckBoxes = false;
  chExport->LegendScrollWidth = 0;
  // Only the fast lines are thinned: lines without marks over a rising axis, the traces and spectra
  // whose points outnumber the pixels. A velocity profile runs down the depth with steps that share
  // a velocity column, and a point series shows every mark: either would be drawn wrong.
  for (int i = 0; i < chExport->SeriesCount(); ++i)
    chExport->SetSeriesThinned(i, IsFastLine(*chExport->Series(i)));
  TChart &chart = chExport->Chart();
  chart.Gradient.Visible = false;
  chart.AxisTitlesVisible = true;
  chExport->setAutoFillBackground(true);
  QPalette pal = chExport->palette();
  pal.setColor(QPalette::Window, Qt::white);
  chExport->setPalette(pal);
  // The name is that of the manager's first record. A chart titled "Data" gets two lines, the hole
  // name above "Data"; without a main window or records the title stays as copied.
  if (frmMain && frmMain->Manager().Count() > 0) {
    const QString hole = QStringLiteral("Hole name: %1").arg(frmMain->Manager().GetData(0)->HoleName());
    chart.Title = chart.Title.isEmpty() ? hole : hole + u'\n' + chart.Title;
  }
}

bool TfrmExportChart::eventFilter(QObject *watched, QEvent *event)
{
  if (watched == chExport && event->type() == QEvent::Resize)
    lblSize->setText(
        QStringLiteral("Copy picture size: %1x%2").arg(chExport->width()).arg(chExport->height()));
  return QDialog::eventFilter(watched, event);
}

// The page is a member that is recorded again on each call. The returned pointer stays owned by
// this window and shows the chart as it was at the latest call.
TPagePreview *TfrmExportChart::Page()
{
  const QSize size = chExport->size();
  m_page->SetPageSource(1, size.width(), size.height(),
                        chExport->logicalDpiX() > 0 ? chExport->logicalDpiX() : 96,
                        [this](QPainter &painter, int) {
                          painter.fillRect(QRect(QPoint(0, 0), chExport->size()), Qt::white);
                          chExport->Render(painter);
                        });
  m_page->RecordAllPages();
  return m_page;
}

bool TfrmExportChart::SaveTo(const QString &fileName, QString *error)
{
  // Lower case, so "Plot.SVG" and "plot.svg" take the same route; "plot" without an extension
  // falls through to PNG and keeps its name as given.
  const QString suffix = QFileInfo(fileName).suffix().toLower();
  TPagePreview *page = Page();
  if (suffix == QLatin1String("svg"))
    return ExportPage(*page, 0, fileName, TPageExportFormat::Svg, error);
  if (suffix == QLatin1String("pdf"))
    return ExportPage(*page, 0, fileName, TPageExportFormat::Pdf, error);
  // Written beside the old file and renamed over it, so a failed save leaves the old one whole.
  QSaveFile file(fileName);
  // The tests stop at the first failure: nothing is encoded for a file that did not open, and
  // commit() is reached after the whole image was written.
  if (!file.open(QIODevice::WriteOnly) || !PageImage(*page, 0).save(&file, "PNG") || !file.commit()) {
    if (error)
      *error = QStringLiteral("Cannot write %1: %2").arg(fileName, file.errorString());
    file.cancelWriting();
    return false;
  }
  return true;
}

void TfrmExportChart::Save()
{
  const QString name = ChooseSaveFile
                           ? ChooseSaveFile()
                           : QFileDialog::getSaveFileName(
                                 this, QString(), QString(),
                                 QStringLiteral("PNG (*.png);;SVG (*.svg);;PDF (*.pdf);;All Files (*)"));
  if (name.isEmpty())
    return;
  QString error;
  if (!SaveTo(name, &error))
    ui::showError(error);
}

bool TfrmExportChart::CopyToClipboard()
{
  return CopySelectedPageToClipboard(*Page());
}

// The page is recorded once, before the dialog opens. paintRequested can come again, for example
// after a change of paper, and the same recording is then replayed. The lambda may hold the
// pointer because the page belongs to the window, which outlives the dialog.
void TfrmExportChart::PrintPreview()
{
  QPrinter printer;
  QPrintPreviewDialog dialog(&printer, this);
  dialog.setWindowTitle(QStringLiteral("Print preview"));
  TPagePreview *page = Page();
  connect(&dialog, &QPrintPreviewDialog::paintRequested, this,
          [page](QPrinter *p) { PrintPreviewPages(*p, *page, QStringLiteral("Graph")); });
  dialog.exec();
}

void TfrmExportChart::EditSettings()
{
  QDialog dialog(this);
  dialog.setWindowTitle(QStringLiteral("Graph settings"));
  auto *form = new QFormLayout(&dialog);
  TChart &chart = chExport->Chart();
  auto *title = new QLineEdit(chart.Title, &dialog);
  form->addRow(QStringLiteral("Title:"), title);
  auto number = [&](double v) {
    auto *box = new QDoubleSpinBox(&dialog);
    // Range and decimals come before setValue(): a fresh spin box runs from 0 to 99.99 with two
    // decimals and would cut an axis end of 250.125 down to 99.99.
    box->setRange(-std::numeric_limits<double>::max(), std::numeric_limits<double>::max());
    box->setDecimals(6);
    box->setValue(v);
    return box;
  };
  QDoubleSpinBox *bMin = number(chart.BottomAxis.Minimum), *bMax = number(chart.BottomAxis.Maximum);
  QDoubleSpinBox *lMin = number(chart.LeftAxis.Minimum), *lMax = number(chart.LeftAxis.Maximum);
  form->addRow(QStringLiteral("Bottom minimum:"), bMin);
  form->addRow(QStringLiteral("Bottom maximum:"), bMax);
  form->addRow(QStringLiteral("Left minimum:"), lMin);
  form->addRow(QStringLiteral("Left maximum:"), lMax);
  auto *series = new QListWidget(&dialog);
  // Row i stands for series i; the loop after OK relies on this to read the ticks back.
  for (int i = 0; i < chExport->SeriesCount(); ++i) {
    auto *item = new QListWidgetItem(chExport->SeriesTitle(i), series);
    item->setCheckState(chExport->SeriesActive(i) ? Qt::Checked : Qt::Unchecked);
  }
  form->addRow(QStringLiteral("Series:"), series);
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  form->addRow(buttons);
  // Nothing has been written to the chart up to here, so Cancel leaves it untouched.
  if (dialog.exec() != QDialog::Accepted)
    return;
  chart.Title = title->text();
  chExport->SetAxisRange(TChartAxisSide::Bottom, bMin->value(), bMax->value());
  chExport->SetAxisRange(TChartAxisSide::Left, lMin->value(), lMax->value());
  for (int i = 0; i < chExport->SeriesCount(); ++i)
    chExport->SetSeriesActive(i, series->item(i)->checkState() == Qt::Checked);
}

void ShowExportChart(const TXYChartView &chart)
{
  TfrmExportChart form(chart, frmMain);
  form.exec();
}

void ShowChartCopyPopup(const TXYChartView &chart, QPoint globalPos)
{
  QMenu menu;
  QAction *copy = menu.addAction(QStringLiteral("&Copy Graph"));
  // exec() returns null when the menu is dismissed, which is not copy, so no window opens.
  if (menu.exec(globalPos) == copy)
    ShowExportChart(chart);
}
