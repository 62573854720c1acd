// The first page of a real test as the program shows, prints, exports and copies it: texts where
// an engineer can read them, and the same drawing on every route out of the program.
#include "PagePreview.h"
#include "PagePrinting.h"
#include "SondrelMainWindow.h"
#include "WindowFixture.h"

#include "CPT_CFG.h"
#include "Charts.h"
#include "GlobalObjects.h"
#include "HeaderTables.h"
#include "PageDevice.h"
#include "RecordingDevice.h"
#include "TestPages.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace
{

std::string Box(const QRectF &r)
{
  return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

class PageOutputs : public SondrelWindowFixture
{
protected:
  TSondrelMainWindow &StartWithCpt()
  {
    TSondrelMainWindow &window =
        Start({"-f", CopyReal(QStringLiteral("gef/cpt.gef"), QStringLiteral("cpt.gef"))});
    EXPECT_TRUE(window.Shell().TestOpen());
    EXPECT_GT(window.Preview()->PageCount(), 0);
    return window;
  }
  // The first page replayed onto a device that keeps every text with its box.
  static void Record(const TPagePreview &preview, TRecordingDevice &device)
  {
    QPainter painter(&device);
    const QPicture &picture = preview.Page(0);
    painter.scale(double(picture.logicalDpiX()) / device.logicalDpiX(),
                  double(picture.logicalDpiY()) / device.logicalDpiY());
    painter.drawPicture(0, 0, picture);
  }
  // The numbers standing just above the plots, none over another.
  static void ExpectTopAxisLabelsApart(const TTestPages &pages, const TRecordingDevice &recorded)
  {
    const TPreviewDevice &device = pages.Device;
    ASSERT_GE(pages.PageCharts.size(), 2u);
    const TRectD first = pages.PageCharts.front()->GetPageRect(0);
    const TRectD last = pages.PageCharts.back()->GetPageRect(0);
    const double plotTop = device.MMToYPx(first.Top);
    const double from = device.MMToXPx(first.Left) - 100, to = device.MMToXPx(last.Right) + 100;
    const QRegularExpression number(QStringLiteral("^-?[0-9]+([.][0-9]+)?$"));
    std::vector<QRectF> labels;
    for (const TRecordedItem *text : recorded.Texts())
      if (number.match(text->text.trimmed()).hasMatch() && text->rect.bottom() <= plotTop + 1 &&
          text->rect.bottom() > plotTop - 60 && text->rect.center().x() > from &&
          text->rect.center().x() < to)
        labels.push_back(text->rect);
    EXPECT_GE(labels.size(), 3 * pages.PageCharts.size());
    for (std::size_t i = 0; i < labels.size(); ++i)
      for (std::size_t j = i + 1; j < labels.size(); ++j)
        EXPECT_FALSE(labels[i].intersects(labels[j]))
            << "top-axis labels overprint: " << Box(labels[i]) << " and " << Box(labels[j]);
  }
  // A cell of the page table in device pixels, as the table draws it.
  static QRectF CellRect(const TTable &table, const TTableField &field)
  {
    const TTableDisplayDevice &d = *table.DisplayDevice;
    const TRectD &r = field.Rectangle();
    return QRectF(QPointF(d.MMToXPx(table.Rect.Left + r.Left), d.MMToYPx(table.Rect.Top + r.Top)),
                  QPointF(d.MMToXPx(table.Rect.Left + r.Right), d.MMToYPx(table.Rect.Top + r.Bottom)));
  }
};

TEST_F(PageOutputs, FirstPageKeepsEveryTextInItsPlace)
{
  TSondrelMainWindow &window = StartWithCpt();
  const TTestPages &pages = *window.Pages();
  const TPreviewDevice &device = pages.Device;
  TRecordingDevice recorded(device.PageWidth, device.PageHeight, device.DpiX, device.DpiY);
  Record(*window.Preview(), recorded);

  // The labels of the charts' top axes apart, on fresh settings and with charts that touch.
  ExpectTopAxisLabelsApart(pages, recorded);
  // Every text of the header table inside the cell it stands in, apart from the cell's other
  // texts; the logo cell without a logo file stays empty.
  const TTable &table = *pages.PageTable;
  const QRectF tableRect(QPointF(device.MMToXPx(table.Rect.Left), device.MMToYPx(table.Rect.Top)),
                         QPointF(device.MMToXPx(table.Rect.Right), device.MMToYPx(table.Rect.Bottom)));
  std::map<int, std::vector<QRectF>> byCell;
  int inTable = 0;
  for (const TRecordedItem *text : recorded.Texts()) {
    if (!tableRect.contains(text->rect.center()))
      continue;
    ++inTable;
    int owner = -1;
    for (int i = 0; i < table.Count() && owner < 0; ++i)
      if (CellRect(table, *table.Get(i)).contains(text->rect.center()))
        owner = i;
    ASSERT_GE(owner, 0) << text->text.toStdString();
    const TTableField &field = *table.Get(owner);
    EXPECT_NE(field.Header1ID, -1) << "the logo cell shows \"" << text->text.toStdString() << '"';
    // The frame's own pixel is the cell's edge.
    const QRectF cell = CellRect(table, field).adjusted(-1, -1, 1, 1);
    EXPECT_TRUE(cell.contains(text->rect))
        << '"' << text->text.toStdString() << "\" leaves its cell " << field.Header1ID;
    for (const QRectF &other : byCell[owner])
      EXPECT_FALSE(other.intersects(text->rect))
          << '"' << text->text.toStdString() << "\" overprints: " << Box(text->rect) << " over "
          << Box(other);
    byCell[owner].push_back(text->rect);
  }
  EXPECT_GT(inTable, table.Count());

  GlobalCFG->DistanceBetweenCharts = 0;
  window.RedrawTestGraphs();
  TRecordingDevice touching(device.PageWidth, device.PageHeight, device.DpiX, device.DpiY);
  Record(*window.Preview(), touching);
  ExpectTopAxisLabelsApart(pages, touching);
}

// Pixels that differ between two renderings of an area: ink (grey below 192) in one with no ink
// within a pixel of the same place in the other, either way round, so that antialiased edges
// half a pixel apart do not count while a missing line or a spilled text does.
double DifferingShare(const QImage &a, const QImage &b, const QRect &area)
{
  const auto ink = [](const QImage &image, int x, int y) {
    return image.valid(x, y) && qGray(image.pixel(x, y)) < 192;
  };
  const auto inkNear = [&](const QImage &image, int x, int y) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (ink(image, x + dx, y + dy))
          return true;
    return false;
  };
  qint64 differing = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if ((ink(a, x, y) && !inkNear(b, x, y)) || (ink(b, x, y) && !inkNear(a, x, y)))
        ++differing;
  return double(differing) / (double(area.width()) * area.height());
}

TEST_F(PageOutputs, PdfSvgAndClipboardDrawTheSameHeaderTable)
{
  TSondrelMainWindow &window = StartWithCpt();
  const TPagePreview &preview = *window.Preview();
  const TTestPages &pages = *window.Pages();
  const TTable &table = *pages.PageTable;
  const TPreviewDevice &device = pages.Device;
  const QRect area(QPoint(device.MMToXPx(table.Rect.Left) - 2, device.MMToYPx(table.Rect.Top) - 2),
                   QPoint(device.MMToXPx(table.Rect.Right) + 2, device.MMToYPx(table.Rect.Bottom) + 2));

  const QString pdf = dir.filePath("page.pdf");
  ASSERT_TRUE(ExportPage(preview, 0, pdf, TPageExportFormat::Pdf));
  QProcess raster;
  raster.start(QStringLiteral("pdftoppm"),
               {"-r", QString::number(preview.PageDpi()), "-png", "-singlefile", pdf, dir.filePath("pdf")});
  ASSERT_TRUE(raster.waitForFinished(60000));
  const QImage fromPdf = QImage(dir.filePath("pdf.png")).convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(fromPdf.isNull());

  const QString svg = dir.filePath("page.svg");
  ASSERT_TRUE(ExportPage(preview, 0, svg, TPageExportFormat::Svg));
  QSvgRenderer renderer(svg);
  ASSERT_TRUE(renderer.isValid());
  QImage fromSvg(preview.PageWidth(), preview.PageHeight(), QImage::Format_RGB32);
  fromSvg.fill(Qt::white);
  {
    QPainter painter(&fromSvg);
    renderer.render(&painter, QRectF(fromSvg.rect()));
  }

  QAction *copy = window.Action("fileCopySelectedPageToClipboard");
  ASSERT_TRUE(copy->isEnabled());
  QGuiApplication::clipboard()->clear();
  copy->trigger();
  const QImage copied = QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(copied.size(), fromSvg.size());

  EXPECT_LT(DifferingShare(fromPdf, fromSvg, area), 0.01);
  EXPECT_LT(DifferingShare(fromPdf, copied, area), 0.01);
  EXPECT_LT(DifferingShare(fromSvg, copied, area), 0.01);
}

} // namespace
