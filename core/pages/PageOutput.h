#pragma once
// Runs a page producer into a PDF file, images, pictures or recording devices. The producer draws
// page i on a painter of the device's size and resolution and says whether more pages follow; the
// run stops after MaxPageCount pages whatever it says.
#include "PageDevice.h"

#include <QImage>
#include <QPicture>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QPainter;
class TRecordingDevice;

using TPageProducer = std::function<bool(QPainter &painter, int pageIndex)>;

// Every page into one PDF file at the device's resolution; the number of pages written, -1 on an
// error (message in error).
int RenderPagesToPdf(const QString &fileName, const TPreviewDevice &device, const TPageProducer &producer,
                     QString *error = nullptr, const QString &title = {});
// Every page onto a white image of the device's size; each is handed to sink as it is done.
int RenderPagesToImages(const TPreviewDevice &device, const TPageProducer &producer,
                        const std::function<void(int pageIndex, const QImage &page)> &sink);
// Every page recorded as a picture (a view that shows a long test records its pages as they are
// needed instead: TPagePreview::SetPageSource).
std::vector<QPicture> RenderPagesToPictures(const TPreviewDevice &device, const TPageProducer &producer);
std::vector<std::unique_ptr<TRecordingDevice>> RenderPagesRecorded(const TPreviewDevice &device,
                                                                   const TPageProducer &producer);
