/*
 * Four loops feed the same page producer with different paint devices: a PDF writer, images,
 * pictures and recording devices. Each asks for page 0, 1, 2 and so on, until the producer returns
 * false or MaxPageCount is reached. The answer comes only after a page is drawn, so a run that
 * gets going yields at least one page, even for an empty test.
 */
#include "PageOutput.h"

#include "PageLayout.h"
#include "RecordingDevice.h"

#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

int RenderPagesToPdf(const QString &fileName, const TPreviewDevice &device, const TPageProducer &producer,
                     QString *error, const QString &title)
{
  QPdfWriter writer(fileName);
  writer.setResolution(device.DpiX);
  writer.setTitle(title);
  writer.setCreator(QStringLiteral("Sondrel"));
  // Pixels back to millimetres: 2480 pixels at 300 dpi give 2480 * 25.4 / 300 = 209.97 mm.
  const QSizeF sizeMM(device.PageWidth * 25.4 / device.DpiX, device.PageHeight * 25.4 / device.DpiY);
  writer.setPageSize(QPageSize(sizeMM, QPageSize::Millimeter));
  // Without this the writer would shift the origin by its own margins, while the layout measures
  // from the paper's corner.
  writer.setPageMargins(QMarginsF(0, 0, 0, 0));
  QPainter painter;
  if (!painter.begin(&writer)) {
    if (error)
      *error = QStringLiteral("Cannot write file %1.").arg(fileName);
    return -1;
  }
  int pages = 0;
  bool more = true;
  while (more && pages < MaxPageCount) {
    // The painter's begin already opened the first page; a new one is started only when another is
    // to be drawn, so no blank page trails.
    if (pages > 0)
      writer.newPage();
    more = producer(painter, pages);
    ++pages;
  }
  painter.end();
  return pages;
}

int RenderPagesToImages(const TPreviewDevice &device, const TPageProducer &producer,
                        const std::function<void(int, const QImage &)> &sink)
{
  int pages = 0;
  bool more = true;
  while (more && pages < MaxPageCount) {
    QImage image(device.PageWidth, device.PageHeight, QImage::Format_RGB32);
    // Qt wants dots per metre: 300 dpi / 0.0254 gives 11811.
    image.setDotsPerMeterX(int(std::lround(device.DpiX / 0.0254)));
    image.setDotsPerMeterY(int(std::lround(device.DpiY / 0.0254)));
    // A new QImage has undefined pixels, so it is filled before drawing.
    image.fill(Qt::white);
    QPainter painter(&image);
    more = producer(painter, pages);
    painter.end();
    if (sink)
      sink(pages, image);
    ++pages;
  }
  return pages;
}

std::vector<QPicture> RenderPagesToPictures(const TPreviewDevice &device, const TPageProducer &producer)
{
  std::vector<QPicture> pictures;
  bool more = true;
  while (more && int(pictures.size()) < MaxPageCount) {
    QPicture picture;
    picture.setBoundingRect(QRect(0, 0, device.PageWidth, device.PageHeight));
    QPainter painter(&picture);
    more = producer(painter, int(pictures.size()));
    painter.end();
    // The page index is the number of pictures stored so far, so the picture is stored only after
    // its producer call.
    pictures.push_back(std::move(picture));
  }
  return pictures;
}

std::vector<std::unique_ptr<TRecordingDevice>> RenderPagesRecorded(const TPreviewDevice &device,
                                                                   const TPageProducer &producer)
{
  std::vector<std::unique_ptr<TRecordingDevice>> pages;
  bool more = true;
  while (more && int(pages.size()) < MaxPageCount) {
    auto page =
        std::make_unique<TRecordingDevice>(device.PageWidth, device.PageHeight, device.DpiX, device.DpiY);
    QPainter painter(page.get());
    more = producer(painter, int(pages.size()));
    painter.end();
    pages.push_back(std::move(page));
  }
  return pages;
}
