/*
 * Sends the preview's recorded pages to a printer, the clipboard, or an SVG or PDF file. The
 * routes meet in StretchPage, which fits one page to a rectangle of whatever device the painter is
 * open on, so each route only prepares the device and works out that rectangle. A print job keeps
 * a single painter open across its sheets, while an export builds the whole document in memory and
 * writes the file as its last step. The save dialog joins the selected page, the file name and the
 * format before handing over to ExportPage.
 */
#include "PagePrinting.h"

#include "PagePreview.h"

#include <algorithm>

#include "Text8Bit.h"
#include "UserInteraction.h"

#include <QBuffer>
#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSvgGenerator>

namespace
{
// The whole sheet in the painter's coordinates: the printable area grown by the printer's
// physical offsets on both sides.
QRectF SheetRect(QPrinter &printer)
{
  const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
  // In full-page mode the painter's origin is already the corner of the sheet, so no offset is
  // needed.
  if (printer.fullPage())
    return QRectF(0, 0, paper.width(), paper.height());
  const QRectF printable = printer.pageRect(QPrinter::DevicePixel);
  const double ox = printable.left() - paper.left();
  const double oy = printable.top() - paper.top();
  // The painter starts at the printable area's corner, so the sheet begins at negative
  // coordinates. With a printable area of 4760 x 6816 lying 100 dots in from the left and top,
  // this gives (-100, -100, 4960, 7016).
  return QRectF(-ox, -oy, printable.width() + 2 * ox, printable.height() + 2 * oy);
}

void StretchPage(QPainter &painter, const TPagePreview &preview, int page, const QRectF &target)
{
  const QPicture &picture = preview.Page(page);
  // Replaying a picture scales it by the device's resolution over the picture's own; the pages
  // are recorded in device pixels, so that scaling is taken back out.
  const QPaintDevice *device = painter.device();
  const double undoX = double(picture.logicalDpiX()) / device->logicalDpiX();
  const double undoY = double(picture.logicalDpiY()) / device->logicalDpiY();
  painter.save();
  painter.translate(target.topLeft());
  // Translation comes before scaling so that the target's corner stays in device units. For a
  // picture at 96 dpi on a 600 dpi printer, replay enlarges by 6.25 and undoX is 0.16; a page 2480
  // wide on a target 4960 wide then gets 2 * 0.16 = 0.32, which replay turns back into 2.
  painter.scale(target.width() / preview.PageWidth() * undoX, target.height() / preview.PageHeight() * undoY);
  painter.drawPicture(0, 0, picture);
  painter.restore();
}

QString Suffix(TPageExportFormat format)
{
  return format == TPageExportFormat::Svg ? QStringLiteral("svg") : QStringLiteral("pdf");
}
} // namespace

int PrintPreviewPages(QPrinter &printer, const TPagePreview &preview, const QString &title)
{
  // An empty preview asks for pages 0 to -1, which the range function answers with 0.
  return PrintPreviewPageRange(printer, preview, title, 0, preview.PageCount() - 1);
}

int PrintPreviewPageRange(QPrinter &printer, const TPagePreview &preview, const QString &title, int first,
                          int last)
{
  // With five pages, a request for 3 to 9 becomes 3 to 4 and returns 2.
  first = std::max(first, 0);
  last = std::min(last, preview.PageCount() - 1);
  if (first > last)
    return 0;
  // The name has to be in place before begin() starts the job.
  printer.setDocName(title);
  QPainter painter;
  if (!painter.begin(&printer))
    return -1;
  const QRectF sheet = SheetRect(printer);
  for (int i = first; i <= last; ++i) {
    // begin() has already opened the first sheet; calling newPage() for it too would put out a
    // blank one.
    if (i > first)
      printer.newPage();
    StretchPage(painter, preview, i, sheet);
  }
  painter.end();
  return last - first + 1;
}

QImage PageImage(const TPagePreview &preview, int page)
{
  QImage image(preview.PageWidth(), preview.PageHeight(), QImage::Format_RGB32);
  // 96 dpi gives 3779.5, rounded to 3780 dots per metre. This also becomes the image's logical
  // resolution, which StretchPage reads from the painter's device.
  const int dotsPerMetre = int(std::lround(preview.PageDpi() / 0.0254));
  image.setDotsPerMeterX(dotsPerMetre);
  image.setDotsPerMeterY(dotsPerMetre);
  // A new QImage holds undefined pixels, and the recording need not cover the whole page.
  image.fill(Qt::white);
  QPainter painter(&image);
  StretchPage(painter, preview, page, QRectF(image.rect()));
  return image;
}

bool CopySelectedPageToClipboard(const TPagePreview &preview)
{
  const int page = preview.SelectedPage();
  if (page < 0)
    return false;
  QGuiApplication::clipboard()->setImage(PageImage(preview, page));
  return true;
}

QStringList PageExportFilters()
{
  // The position of each filter must equal the value of its TPageExportFormat, because the save
  // dialog turns the filter's index straight into the format.
  return {QStringLiteral("Scalable vector graphics (*.svg)"), QStringLiteral("PDF document (*.pdf)")};
}

QString PageExportFileName(const QString &chosen, TPageExportFormat format)
{
  const QFileInfo info(chosen);
  // The extra 1 removes the dot: "log.pdf" saved as SVG becomes "log.svg", and a bare "log" just
  // gains the extension.
  const QString base =
      info.suffix().isEmpty() ? chosen : chosen.left(chosen.size() - info.suffix().size() - 1);
  return base + u'.' + Suffix(format);
}

bool ExportPage(const TPagePreview &preview, int page, const QString &fileName, TPageExportFormat format,
                QString *error)
{
  if (page < 0 || page >= preview.PageCount()) {
    if (error)
      *error = QStringLiteral("There is no page to export.");
    return false;
  }
  const int dpi = preview.PageDpi();
  const QSize size(preview.PageWidth(), preview.PageHeight());
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  if (format == TPageExportFormat::Svg) {
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setResolution(dpi);
    svg.setSize(size);
    svg.setViewBox(QRect(QPoint(0, 0), size));
    svg.setTitle(QFileInfo(fileName).completeBaseName());
    // The painter is declared after its generator and ends with this block, so the document is
    // complete before the buffer is closed and written. The PDF branch depends on the same order.
    QPainter painter(&svg);
    StretchPage(painter, preview, page, QRectF(QPointF(0, 0), QSizeF(size)));
  } else {
    QPdfWriter pdf(&buffer);
    pdf.setResolution(dpi);
    // Pixels become millimetres through the dpi: 2480 pixels at 300 dpi make 209.97 mm. QPageSize
    // may match that to a standard size, so the target rectangle below is read back from the
    // writer.
    pdf.setPageSize(
        QPageSize(QSizeF(size.width() * 25.4 / dpi, size.height() * 25.4 / dpi), QPageSize::Millimeter));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    pdf.setTitle(QFileInfo(fileName).completeBaseName());
    QPainter painter(&pdf);
    StretchPage(painter, preview, page, QRectF(0, 0, pdf.width(), pdf.height()));
  }
  buffer.close();
  return text8::writeFileAtomically(fileName, buffer.data(), error);
}

QString ExportSelectedPageWithDialog(QWidget *parent, const TPagePreview &preview, const QString &folder)
{
  const int page = preview.SelectedPage();
  if (page < 0)
    return {};
  QFileDialog dialog(parent, QStringLiteral("Export page"), folder);
  dialog.setObjectName(QStringLiteral("SaveDialogWMF"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  const QStringList filters = PageExportFilters();
  dialog.setNameFilters(filters);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return {};
  // An unknown filter gives index -1, which is raised to 0 and so means SVG.
  const auto format = TPageExportFormat(std::max<qsizetype>(0, filters.indexOf(dialog.selectedNameFilter())));
  const QString fileName = PageExportFileName(dialog.selectedFiles().first(), format);
  QString error;
  if (!ExportPage(preview, page, fileName, format, &error)) {
    ui::showError(error.isEmpty() ? QStringLiteral("Cannot write file %1.").arg(fileName) : error);
    return {};
  }
  return fileName;
}
