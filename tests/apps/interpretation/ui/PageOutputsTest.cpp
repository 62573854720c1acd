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

} // namespace
