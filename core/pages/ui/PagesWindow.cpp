/*
 * Records a producer's pages as pictures, then replays them one at a time in the preview or all
 * together onto a printer. Regenerate fills m_pages from m_producer and m_device, so both must be
 * set before it is called. Page turns go through ShowPage, which keeps m_current inside the
 * recorded pages and then refreshes the buttons and the label. PrintPages replays the same
 * pictures, stretched from the device's page to the printer's sheet, so printing does not run the
 * producer again.
 */
#include "PagesWindow.h"

#include "BatchPrinting.h"
#include "PageChoosers.h"
#include "PagePreview.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

TPagesWindow::TPagesWindow(QWidget *parent)
    : QDialog(parent), m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
  auto *layout = new QVBoxLayout(this);
  m_tools = new QHBoxLayout;
  layout->addLayout(m_tools);
  auto button = [this](const QString &caption, const char *name) {
    auto *b = new QPushButton(caption, this);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    m_tools->addWidget(b);
    return b;
  };
  m_print = button(QStringLiteral("Print"), "btnPrint");
  m_pageSetup = button(QStringLiteral("Page setup"), "btnPageSetup");
  m_first = button(QStringLiteral("|<"), "btnFirst");
  m_prev = button(QStringLiteral("<"), "btnPrev");
  m_next = button(QStringLiteral(">"), "btnNext");
  m_last = button(QStringLiteral(">|"), "btnLast");
  m_zoom = new QComboBox(this);
  m_zoom->setObjectName(QStringLiteral("cbZoom"));
  m_zoom->addItems({QStringLiteral("Page width"), QStringLiteral("Full page")});
  m_tools->addWidget(m_zoom);
  m_pageLabel = new QLabel(this);
  m_pageLabel->setObjectName(QStringLiteral("lblPage"));
  m_tools->addWidget(m_pageLabel);
  m_tools->addStretch();
  auto *close = button(QStringLiteral("Close"), "btnClose");
  connect(close, &QPushButton::clicked, this, &QDialog::reject);

  m_preview = new TPagePreview(this);
  m_preview->setObjectName(QStringLiteral("pPreview"));
  layout->addWidget(m_preview, 1);
  resize(900, 700);

  connect(m_print, &QPushButton::clicked, this, [this] { PrintWithDialog(); });
  // The lambda calls the virtual pageSetup at click time, so a derived window's override runs.
  connect(m_pageSetup, &QPushButton::clicked, this, [this] { pageSetup(); });
  connect(m_first, &QPushButton::clicked, this, [this] { ShowPage(0); });
  // The buttons pass an unchecked index; ShowPage clamps it.
  connect(m_prev, &QPushButton::clicked, this, [this] { ShowPage(m_current - 1); });
  connect(m_next, &QPushButton::clicked, this, [this] { ShowPage(m_current + 1); });
  connect(m_last, &QPushButton::clicked, this, [this] { ShowPage(PageCount() - 1); });
  connect(m_zoom, &QComboBox::currentIndexChanged, this, [this](int index) {
    m_preview->SetScaleMode(index == 1 ? TPreviewScaleMode::FullPage : TPreviewScaleMode::PageWidth);
  });
  updatePageControls();
}

// Defined here because the header only forward-declares QPrinter, and unique_ptr needs the
// complete type to delete it.
TPagesWindow::~TPagesWindow() = default;

QPushButton *TPagesWindow::addToolButton(const QString &caption, const QString &objectName)
{
  auto *b = new QPushButton(caption, this);
  b->setObjectName(objectName);
  b->setAutoDefault(false);
  // m_toolInsert starts at 2, past "Print" and "Page setup", and grows with each call, so added
  // buttons keep their call order and stay before "|<".
  m_tools->insertWidget(m_toolInsert++, b);
  return b;
}

void TPagesWindow::Regenerate()
{
  // Without a producer the list becomes empty, and ShowPage then clears the preview.
  m_pages = m_producer ? RenderPagesToPictures(m_device, m_producer) : std::vector<QPicture>{};
  m_current = 0;
  ShowPage(0);
}

void TPagesWindow::ClearPages()
{
  m_pages.clear();
  ShowPage(0);
}

void TPagesWindow::ShowPage(int index)
{
  if (m_pages.empty()) {
    m_current = 0;
    m_preview->ClearPages();
  } else {
    // The empty case is handled above because clamp needs a low bound no greater than the high
    // one, and PageCount() - 1 would be -1.
    m_current = std::clamp(index, 0, PageCount() - 1);
    m_preview->SetPages({m_pages[std::size_t(m_current)]}, m_device.PageWidth, m_device.PageHeight,
                        m_device.DpiX);
  }
  updatePageControls();
}

void TPagesWindow::updatePageControls()
{
  const int count = PageCount();
  m_pageLabel->setText(count > 0 ? QStringLiteral("Page %1 of %2").arg(m_current + 1).arg(count) : QString());
  m_first->setEnabled(m_current > 0);
  m_prev->setEnabled(m_current > 0);
  // With no pages m_current is 0 and count is 0, so 1 < 0 turns both forward buttons off.
  m_next->setEnabled(m_current + 1 < count);
  m_last->setEnabled(m_current + 1 < count);
  m_print->setEnabled(count > 0);
}

int TPagesWindow::PrintPages(QPrinter &printer)
{
  if (m_pages.empty())
    return 0;
  // The sheet in the device's pixels, as the producer's painter counts them.
  const QRectF sheet = printer.paperRect(QPrinter::DevicePixel);
  const double toDeviceX = m_device.DpiX / double(printer.resolution());
  const double toDeviceY = m_device.DpiY / double(printer.resolution());
  // Sheet width converted to device pixels, over the width of the recorded page. For example, a
  // sheet of 9920 pixels at 1200 dpi is 2480 pixels at 300 dpi; a page recorded 2480 wide gives a
  // stretch of 1, one recorded 1240 wide gives 2.
  const double stretchX = sheet.width() * toDeviceX / m_device.PageWidth;
  const double stretchY = sheet.height() * toDeviceY / m_device.PageHeight;
  const TPageProducer replay = [this, stretchX, stretchY](QPainter &painter, int index) {
    const QPicture &picture = m_pages[std::size_t(index)];
    // A picture replays scaled by the target's resolution over its own; it was recorded in the
    // device's pixels, which the painter already counts in, so that scaling is taken back out.
    const QPaintDevice *target = painter.device();
    // Save and restore keep this page's scale from piling up on the next page, since the painter
    // belongs to the caller.
    painter.save();
    painter.scale(stretchX * picture.logicalDpiX() / target->logicalDpiX(),
                  stretchY * picture.logicalDpiY() / target->logicalDpiY());
    painter.drawPicture(0, 0, picture);
    painter.restore();
    // True asks for another page; false after the last picture ends the job.
    return index + 1 < PageCount();
  };
  return PrintProducedPages(printer, m_device, replay, m_title);
}

bool TPagesWindow::PrintWithDialog()
{
  if (m_pages.empty())
    return false;
  const QSizeF paper(TPreviewDevice::PixelsToMM(m_device.PageWidth, m_device.DpiX),
                     TPreviewDevice::PixelsToMM(m_device.PageHeight, m_device.DpiY));
  m_printer->setPageSize(QPageSize(paper, QPageSize::Millimeter));
  // The paper size already carries the page's own width and height, so a landscape setting left
  // from an earlier dialog would swap them.
  m_printer->setPageOrientation(QPageLayout::Portrait);
  // Clears the page range of an earlier print; 0 to 0 stands for all pages.
  m_printer->setFromTo(0, 0);
  if (!ExecPagePrintDialog(*m_printer, this))
    return false;
  return PrintPages(*m_printer) > 0;
}

// Both dimensions come from the full paper, not the printable area, and the margins become offsets
// inside it. At 300 dpi, paper 210 mm wide gives about 2480 pixels, and a 10 mm left margin an
// offset of about 118.
TPreviewDevice DeviceForLayout(const QPageLayout &layout, int dpi)
{
  const QRectF paper = layout.fullRect(QPageLayout::Millimeter);
  const QMarginsF margins = layout.margins(QPageLayout::Millimeter);
  TPreviewDevice device(dpi, dpi, TPreviewDevice::MMToPixels(paper.width(), dpi),
                        TPreviewDevice::MMToPixels(paper.height(), dpi));
  device.OffsetLeft = TPreviewDevice::MMToPixels(margins.left(), dpi);
  device.OffsetRight = TPreviewDevice::MMToPixels(margins.right(), dpi);
  device.OffsetTop = TPreviewDevice::MMToPixels(margins.top(), dpi);
  device.OffsetBottom = TPreviewDevice::MMToPixels(margins.bottom(), dpi);
  return device;
}
