/*
 * Drives the page preview by mouse, keys and menu actions and checks what follows: the hit that
 * was found, popups and layer editors, the monitoring line, printing and export. Most tests start
 * the main window on a real file, turn a position on a page into a canvas pixel with CanvasPoint()
 * and read the result from Interaction().LastHit(). Others fill a bare TPagePreview with numbered
 * pages, so that a sheet or picture shows which page it came from. Canvas pixels depend on the
 * scale, so SetScale() comes before any point is computed. Modal dialogs are answered by zero
 * timers queued before the action that opens them. The PDF checks run pdftotext, pdfinfo and
 * pdftoppm.
 */
#include "BatchPrinting.h"
#include "ChartPopup.h"
#include "DataMonitoring.h"
#include "LinkBridge.h"
#include "PagePreview.h"
#include "PagePrinting.h"
#include "PreviewInteraction.h"
#include "SondrelMainWindow.h"
#include "SondrelProgram.h"
#include "WindowFixture.h"

#include "EditLayerDialog.h"
#include "LayerSymbolsDialog.h"
#include "MergeLayersDialog.h"
#include "SplitLayerDialog.h"

#include "CPT_CFG.h"
#include "ClassifiedTest.h"
#include "DaneSondowania.h"
#include "DrawnHole.h"
#include "GlobalObjects.h"
#include "PdfInfo.h"
#include "TestPages.h"
#include "UserInteraction.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include "TestData.h"

namespace
{

// Waits up to a minute and returns standard output only. A tool that cannot be started gives an
// empty string, which then fails the caller's search for a text.
QString RunTool(const QString &program, const QStringList &arguments)
{
  QProcess process;
  process.start(program, arguments);
  process.waitForFinished(60000);
  return QString::fromUtf8(process.readAllStandardOutput());
}

// Page numbers count from 1 here, unlike the preview's. First and last page are the same, so text
// from a neighbouring page cannot satisfy a check, and "-" sends the text to standard output for
// RunTool().
QString PdfPageText(const QString &file, int page)
{
  return RunTool(QStringLiteral("pdftotext"),
                 {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page),
                  file, QStringLiteral("-")});
}

QStringList Entries(const QListWidget *list)
{
  QStringList texts;
  for (int i = 0; i < list->count(); ++i)
    texts << list->item(i)->text();
  return texts;
}

// Picked by page index modulo 4. The print and clipboard checks rely on the second page being
// green.
const QColor kPageColours[] = {Qt::red, Qt::green, Qt::blue, Qt::magenta};

// Four A4 pages at 300 dpi, each with its number in words and a square of its own colour at the
// bottom right corner, so that a sheet shows which page it is and how far it reaches.
std::vector<QPicture> NumberedPages(int count)
{
  // The vector has its full size before painting starts, because each painter holds the address of
  // its picture. A painter ends with its pass of the loop, which completes the recording.
  std::vector<QPicture> pages(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    QPainter painter(&pages[std::size_t(i)]);
    QFont font(QStringLiteral("Liberation Sans"));
    // A size in pixels keeps the text at the same height on the 2480 x 3507 page, whatever
    // resolution the picture reports.
    font.setPixelSize(120);
    painter.setFont(font);
    painter.drawText(QPoint(300, 600), QStringLiteral("Sheet number %1").arg(i + 1));
    // The square runs from (2280, 3307) to the page's last pixel, so a page that is shifted,
    // shrunk or clipped loses its colour at the corner.
    painter.fillRect(QRect(2480 - 200, 3507 - 200, 200, 200), kPageColours[i % 4]);
  }
  return pages;
}

// Holds the steps shared by the tests on a real file: opening it, converting page millimetres to
// canvas pixels, laying three known layers over it and catching the dialog an action opens.
class PreviewWindow : public SondrelWindowFixture
{
protected:
  // The deep file is used where a test needs a second page; those tests assert the page count
  // themselves before they press on page index 1.
  TSondrelMainWindow &StartWithRealTest()
  {
    TSondrelMainWindow &window = Start(
        {"-f", CopyReal(QStringLiteral("gef/CPT000000063044_IMBRO_A.gef"), QStringLiteral("deep.gef"))});
    // The engine knows where things lie on the pages it has drawn: all of them, as once the program
    // has been idle for a moment after the open.
    window.Preview()->RecordAllPages();
    return window;
  }
  // The canvas pixel of a page point (mm), rounded towards the page's inside.
  static QPoint CanvasPoint(const TPagePreview &preview, int page, double xMM, double yMM)
  {
    // Pixels per millimetre at the current scale. At scale 50 and 96 dpi this is 0.5 * 96 / 25.4,
    // about 1.89, so 100 mm becomes 188.98 and is rounded up to 189.
    const double factor = preview.Scale() / 100.0 * preview.Canvas()->logicalDpiX() / 25.4;
    // The page's box moves and grows with the scale, so a point computed before SetScale() no
    // longer fits afterwards.
    const QRect box = preview.PageRect(page);
    // Rounding down could put a point on a chart's top or left edge one pixel outside the chart,
    // and the press would miss it.
    return box.topLeft() + QPoint(int(std::ceil(xMM * factor)), int(std::ceil(yMM * factor)));
  }
  // Three layers of the first method over the whole test ("Layer 1" ...), shown on the pages.
  static TSoilBar *ShowThreeLayers(TSondrelMainWindow &window)
  {
    TDaneSondowania &test = window.Shell().Test();
    // The depth of the last reading, so the three layers together reach the end of the test.
    const double depth = test.Glebokosc()->Get(test.Count() - 1);
    TSoilBar *bar = test.SoilBarList.GetByMethodID(1, true);
    bar->MethodID = 1;
    bar->ClearLayers();
    for (int i = 0; i < 3; ++i) {
      TClassificationLayer *layer = bar->AppendLayer(1);
      // Each top equals the bottom of the layer before, leaving neither gap nor overlap: a depth
      // of 30 gives 0 to 10, 10 to 20 and 20 to 30.
      layer->Top = depth * i / 3;
      layer->SetBottom(depth * (i + 1) / 3);
      layer->Opis = QStringLiteral("Layer %1").arg(i + 1);
    }
    // Going through -1 makes the switch to method 1 a real change even if it was already the
    // current method.
    test.SetMethodID(-1);
    test.SetMethodID(1);
    test.SlupekWidoczny = true;
    // Has to come last: the draw positions that OnLayer() searches are those of the pages drawn
    // with these layers.
    window.RedrawTestGraphs();
    return bar;
  }
  // The middle of the layer's drawing on the first page, at its left edge.
  static QPoint OnLayer(TSondrelMainWindow &window, int layerIndex)
  {
    // Layer indices count from 0, so index 1 is "Layer 2". The point lies 1 mm inside the left
    // edge, at half the height of the drawn piece.
    for (const TLayerDrawPosition &p : window.Pages()->SoilBarHole.DrawPositions())
      if (p.FPageIndex == 0 && p.FLayerIndex == layerIndex)
        return CanvasPoint(*window.Preview(), 0, p.FDrawRect.Left + 1,
                           (p.FDrawRect.Top + p.FDrawRect.Bottom) / 2);
    // An ASSERT cannot be used in a function that returns a value, so the failure is recorded here
    // and the caller gets the point (0, 0).
    ADD_FAILURE() << "layer " << layerIndex << " is not drawn on the first page";
    return {};
  }
  // Runs act, which must open a modal dialog of that type; look sees it before it is cancelled.
  template <class Dialog>
  static bool Opens(const std::function<void()> &act, const std::function<void(Dialog &)> &look = {})
  {
    // Turns true only when a dialog of the requested type was active as the timer fired; an action
    // that opens nothing returns false.
    bool shown = false;
    QTimer answer; // ends with the call, so it never answers a later dialog
    answer.setSingleShot(true);
    QObject::connect(&answer, &QTimer::timeout, [&] {
      auto *dialog = dynamic_cast<Dialog *>(QApplication::activeModalWidget());
      if (!dialog)
        return;
      // Set before look runs, so that failed checks inside look do not also read as a dialog that
      // never opened.
      shown = true;
      if (look)
        look(*dialog);
      // act() is still inside the dialog's event loop at this point; rejecting the dialog is what
      // lets it return.
      dialog->reject();
    });
    // Started before act(), because act() does not come back while the dialog is open. The timer
    // fires once that dialog's event loop runs.
    answer.start(0);
    act();
    return shown;
  }
};

// Page indices count from 0, so the rectangle and the hit for index 1 belong to the second page.
TEST_F(PreviewWindow, PressAtTheTopOfAChartOnPageTwoGivesThatPagesStartDepth)
{
  TSondrelMainWindow &window = StartWithRealTest();
  TPagePreview &preview = *window.Preview();
  ASSERT_GE(preview.PageCount(), 2);
  // Fixes the pixels per millimetre that both CanvasPoint() and the tolerance of one screen pixel
  // below assume.
  preview.SetScale(100);
  const TTestPages &pages = *window.Pages();
  const TRectD chart = pages.PageCharts[0]->GetPageRect(1);
  QTest::mousePress(preview.Canvas(), Qt::LeftButton, {},
                    CanvasPoint(preview, 1, (chart.Left + chart.Right) / 2, chart.Top));
  const TPreviewHit &hit = window.Interaction().LastHit();
  EXPECT_EQ(hit.PageNr, 1);
  EXPECT_EQ(hit.ChartIndex, 0);
  // The second page begins where the first ends: a start depth of 0 with 20 m on a page gives 20
  // m.
  const double start = pages.Layout.StartDepth + pages.Layout.MetresPerPage;
  // Within the depth of one screen pixel.
  const double pixelMM = 25.4 / preview.Canvas()->logicalDpiY();
  // One pixel turned into metres. At 96 dpi a pixel is 0.265 mm; on a chart 200 mm high that shows
  // 20 m it stands for about 0.026 m.
  EXPECT_NEAR(hit.Depth, start, pixelMM / (chart.Bottom - chart.Top) * pages.Layout.MetresPerPage);
  EXPECT_EQ(preview.SelectedPage(), 1);

  // The right button opens the chart popup for what was pressed: a chart, no layer.
  const QPoint onChart = CanvasPoint(preview, 1, (chart.Left + chart.Right) / 2, chart.Top + 5);
  // The press comes first because it settles what was hit, and the popup takes its state from
  // that. The context menu event is then sent by hand.
  QTest::mousePress(preview.Canvas(), Qt::RightButton, {}, onChart);
  QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, onChart, preview.Canvas()->mapToGlobal(onChart));
  QApplication::sendEvent(preview.Canvas(), &menuEvent);
  ASSERT_NE(window.ChartPopup(), nullptr);
  EXPECT_TRUE(window.ChartPopup()->isVisible());
  EXPECT_FALSE(window.ChartPopup()->Item("mnLayer")->isEnabled());
  EXPECT_TRUE(window.ChartPopup()->Item("meter1")->isChecked());
  window.ChartPopup()->close();

  // Between the pages nothing is hit.
  QTest::mousePress(preview.Canvas(), Qt::LeftButton, {}, QPoint(2, 2));
  // -1 stands for no page and no chart. This also shows that a miss clears the hit of the press
  // before it.
  EXPECT_EQ(window.Interaction().LastHit().PageNr, -1);
  EXPECT_EQ(window.Interaction().LastHit().ChartIndex, -1);
}

// Copies the recorded drawing commands, so the result stays valid when the picture is recorded
// anew, and two pages can be compared byte for byte.
QByteArray PictureBytes(const QPicture &picture)
{
  return QByteArray(picture.data(), qsizetype(picture.size()));
}

// Counts the canvas's paints during a redraw and what the preview held at the first of them.
class PaintWatch : public QObject
{
public:
  explicit PaintWatch(TPagePreview &preview) : m_preview(preview)
  {
    // The watch keeps a reference and uses it again in its destructor, so the preview has to
    // outlive the watch.
    preview.Canvas()->installEventFilter(this);
  }
  ~PaintWatch() override { m_preview.Canvas()->removeEventFilter(this); }

  int paints = 0;
  // -1 means that no paint was seen, which keeps that case apart from a first paint with zero
  // pages.
  int pagesAtFirstPaint = -1;
  int recordedAtFirstPaint = -1;
  QByteArray firstPageAtFirstPaint;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override
  {
    // The counter moves only for paint events, as the right side of && is skipped for others. Its
    // old value is compared, so the snapshot is taken once, before the canvas handles its first
    // paint.
    if (event->type() == QEvent::Paint && paints++ == 0) {
      pagesAtFirstPaint = m_preview.PageCount();
      // Read before Page(0) is fetched below, so that asking for the page cannot influence the
      // number noted here.
      recordedAtFirstPaint = m_preview.RecordedPageCount();
      if (pagesAtFirstPaint > 0)
        firstPageAtFirstPaint = PictureBytes(m_preview.Page(0));
    }
    // Hands the event on, so that the canvas still paints while it is being watched.
    return QObject::eventFilter(watched, event);
  }

private:
  TPagePreview &m_preview;
};

// A test just opened shows its first page before the others are recorded, with the page count
// already right, and that page is the one the finished preview holds; a redraw over pages already
// shown paints nothing on the way and keeps the cursor line.
TEST_F(PreviewWindow, AnEmptyPreviewShowsTheFirstPageBeforeTheRestAreRecorded)
{
  TSondrelMainWindow &window = StartWithRealTest();
  TPagePreview &preview = *window.Preview();
  ASSERT_GE(preview.PageCount(), 2);
  const int pageCount = preview.PageCount();
  // The first page as the finished preview holds it, kept as the reference for the early paint and
  // for the page after the redraw.
  const QByteArray firstPage = PictureBytes(preview.Page(0));

  // Without this the redraw would run over pages already shown, the case tested further down,
  // where no paint is expected.
  preview.ClearPages();
  {
    // The block limits the watch to this one redraw; later paints do not count.
    PaintWatch watch(preview);
    window.RedrawTestGraphs();
    EXPECT_GE(watch.paints, 1);
    // At the first paint the page count is already final while no page counts as recorded, yet
    // page 0 delivers the same drawing as in the finished preview.
    EXPECT_EQ(watch.pagesAtFirstPaint, pageCount);
    EXPECT_EQ(watch.recordedAtFirstPaint, 0);
    EXPECT_EQ(watch.firstPageAtFirstPaint, firstPage);
  }
  ASSERT_EQ(preview.PageCount(), pageCount);
  EXPECT_EQ(PictureBytes(preview.Page(0)), firstPage);
  EXPECT_EQ(preview.SelectedPage(), 0) << "no page pressed: the first";
  // The plain curves drawn from hold every reading again once the first page is shown.
  int plainCurves = 0;
  for (const auto &chart : window.Pages()->PageCharts)
    for (int s = 0; s < chart->SeriesCount(); ++s) {
      const auto *settings = static_cast<const TGraphSeriesSettings *>(chart->Series(s)->TagObject);
      // Only plain curves of a CPT have to match the number of readings; series without settings,
      // with another display mode or of another test type are passed over.
      if (!settings || settings->DisplayMode != csNormal || settings->TestType != ttCPT)
        continue;
      ++plainCurves;
      EXPECT_EQ(chart->Series(s)->Count(), window.Shell().Test().Count()) << chart->Name.toStdString() << s;
    }
  // Guards against an empty pass: had every series been skipped above, the loop would have checked
  // nothing.
  EXPECT_GT(plainCurves, 0);

  // Puts the line on the second page, so that a redraw which forgot it or moved it to the first
  // page would be noticed.
  preview.SetCursorLine(1, 10);
  {
    PaintWatch watch(preview);
    window.RedrawTestGraphs();
    EXPECT_EQ(watch.paints, 0);
  }
  EXPECT_EQ(preview.PageCount(), pageCount);
  EXPECT_EQ(preview.CursorLinePage(), 1);
}

TEST_F(PreviewWindow, EveryPressNamesThePopupsLayerAnew)
{
  TSondrelMainWindow &window = StartWithRealTest();
  TPagePreview &preview = *window.Preview();
  preview.SetScale(50);
  TSoilBar *bar = ShowThreeLayers(window);
  const TTestPages &pages = *window.Pages();

  const TLayerDrawPosition *first = nullptr;
  // Takes the first piece drawn on the first page; the check below expects it to belong to the
  // first layer of the bar.
  for (const TLayerDrawPosition &p : pages.SoilBarHole.DrawPositions())
    if (p.FPageIndex == 0 && !first)
      first = &p;
  ASSERT_NE(first, nullptr);
  const TRectD at = first->FDrawRect;
  QTest::mousePress(preview.Canvas(), Qt::RightButton, {},
                    CanvasPoint(preview, 0, at.Left + 1, (at.Top + at.Bottom) / 2));
  EXPECT_TRUE(window.Interaction().LastHit().ShowLayerHint);
  // The popup has to hold the very layer object of the bar, since its commands act on that object.
  EXPECT_EQ(window.ChartPopup()->ClickedLayer(), bar->Get(0));

  // A press on a chart leaves no layer behind for the popup's commands.
  const TRectD chart = pages.PageCharts[0]->GetPageRect(0);
  // The middle of the chart, away from the layer column, so the press hits a chart and no layer.
  QTest::mousePress(preview.Canvas(), Qt::RightButton, {},
                    CanvasPoint(preview, 0, (chart.Left + chart.Right) / 2, (chart.Top + chart.Bottom) / 2));
  EXPECT_EQ(window.Interaction().LastHit().ChartIndex, 0);
  EXPECT_EQ(window.ChartPopup()->ClickedLayer(), nullptr);
}

TEST_F(PreviewWindow, DoubleClickOnAChartEditsItsGraphWindow)
{
  TSondrelMainWindow &window = StartWithRealTest();
  TPagePreview &preview = *window.Preview();
  preview.SetScale(50);
  const TTestPages &pages = *window.Pages();
  ASSERT_GE(pages.PageCharts.size(), 2u);
  const TRectD second = pages.PageCharts[1]->GetPageRect(0);
  const QPoint onSecond =
      CanvasPoint(preview, 0, (second.Left + second.Right) / 2, (second.Top + second.Bottom) / 2);

  // The window's own editor: the graph settings of that window; Cancel changes nothing.
  QString opened;
  // Queued before the double click, whose handler does not return while the editor is open. The
  // title is noted first, then the editor is closed without accepting it.
  QTimer::singleShot(0, [&] {
    if (QWidget *modal = QApplication::activeModalWidget()) {
      opened = modal->windowTitle();
      modal->close();
    }
  });
  QTest::mouseDClick(preview.Canvas(), Qt::LeftButton, {}, onSecond);
  // The title is expected to carry the chart's Tag, the number of its graph window, and not its
  // position in PageCharts.
  EXPECT_EQ(opened, QStringLiteral("Graph %1").arg(pages.PageCharts[1]->Tag));
  EXPECT_TRUE(answers.shown.empty());

  std::vector<int> edited;
  // Replaces the program's editor, so no dialog opens. Returning true reports a change, which has
  // to bring about a redraw.
  window.Interaction().EditGraphWindow = [&](int graphWindow) {
    edited.push_back(graphWindow);
    return true;
  };
  QTest::mouseDClick(preview.Canvas(), Qt::LeftButton, {}, onSecond);
  // Comparing the whole vector also shows that one double click calls the editor exactly once.
  EXPECT_EQ(edited, std::vector<int>{pages.PageCharts[1]->Tag});
  EXPECT_EQ(window.Interaction().LastHit().ChartIndex, 1);
  // Redrawn after the change: the pages are there again.
  EXPECT_GT(preview.PageCount(), 1);
}

TEST_F(PreviewWindow, MonitoringDrawsTheLineWherePressedAndEscEndsIt)
{
  TSondrelMainWindow &window = StartWithRealTest();
  TPagePreview &preview = *window.Preview();
  preview.SetScale(50);
  const TTestPages &pages = *window.Pages();
  const TRectD chart = pages.PageCharts[0]->GetPageRect(0);
  const QPoint press =
      CanvasPoint(preview, 0, (chart.Left + chart.Right) / 2, (chart.Top + chart.Bottom) / 2);

  // Off: a press draws no line.
  QTest::mousePress(preview.Canvas(), Qt::LeftButton, {}, press);
  // -1 means that no page carries the line.
  EXPECT_EQ(preview.CursorLinePage(), -1);

  // Counts every switch in either direction; the final 2 is one for turning on and one for Esc.
  int switched = 0;
  window.Interaction().MonitoringSwitched = [&](bool) { ++switched; };
  window.Action("traceGraph")->trigger();
  EXPECT_TRUE(window.Interaction().Monitoring());
  EXPECT_TRUE(window.Action("traceGraph")->isChecked());
  QTest::mousePress(preview.Canvas(), Qt::LeftButton, {}, press);
  EXPECT_EQ(preview.CursorLinePage(), 0);
  const QImage shown = preview.Canvas()->grab().toImage();
  int red = 0;
  // Looks at the pressed row and one row to either side, since rounding may put the line a pixel
  // away.
  for (int dy = -1; dy <= 1; ++dy)
    for (int x = preview.PageRect(0).left(); x <= preview.PageRect(0).right(); ++x)
      red += shown.pixelColor(x, press.y() + dy) == QColor(Qt::red) ? 1 : 0;
  // Red pixels of all three rows are added up. On a page 400 pixels wide more than 360 are needed,
  // so a few red pixels of a curve do not pass for the line.
  EXPECT_GT(red, preview.PageRect(0).width() * 9 / 10) << "no red line across the page at the press";

  // Esc is sent to the main window, so it is made active and the pending events are processed
  // before the key.
  window.activateWindow();
  QCoreApplication::processEvents();
  QTest::keyClick(&window, Qt::Key_Escape);
  EXPECT_FALSE(window.Interaction().Monitoring());
  EXPECT_FALSE(window.Action("traceGraph")->isChecked());
  EXPECT_EQ(preview.CursorLinePage(), -1);
  EXPECT_EQ(switched, 2);
}

TEST_F(PreviewWindow, TraceGraphOpensTheMonitoringWindowThatFollowsPressesUntilEsc)
{
  TSondrelMainWindow &window = StartWithRealTest();
  TPagePreview &preview = *window.Preview();
  preview.SetScale(50);
  const TTestPages &pages = *window.Pages();
  const TRectD chart = pages.PageCharts[0]->GetPageRect(0);
  ASSERT_NE(window.Monitoring(), nullptr);
  // The monitoring object exists from the start; what opens and closes with the action is its
  // window.
  EXPECT_FALSE(window.Monitoring()->IsOpen());

  window.Action("traceGraph")->trigger();
  ASSERT_TRUE(window.Monitoring()->IsOpen());
  EXPECT_TRUE(window.Shell().Monitoring);
  QTest::mousePress(preview.Canvas(), Qt::LeftButton, {},
                    CanvasPoint(preview, 0, (chart.Left + chart.Right) / 2, (chart.Top + chart.Bottom) / 2));
  const double depth = window.Interaction().LastHit().Depth;
  // The text check below formats this depth, so it has to be a real number first.
  ASSERT_FALSE(std::isnan(depth));
  auto *label = window.Monitoring()->Form()->findChild<QLabel *>(QStringLiteral("LabelGleb"));
  ASSERT_NE(label, nullptr);
  // The pressed depth, under the caption the test's depth kind gives ("Depth" or "Length").
  EXPECT_TRUE(label->text().contains(QStringLiteral(" = %1 [m]").arg(depth, 0, 'f', 2)))
      << label->text().toStdString();

  // While it is open another program's open request is refused and changes nothing.
  const QString other = dir.filePath("other.gef");
  // A separate copy under another name, so that the file name tells whether the request was
  // carried out.
  ASSERT_TRUE(QFile::copy(testData(u"/real/gef/cpt.gef"), other));
  const QString opened = window.Shell().Test().FileName;
  const auto request = progmsg::CopyData::fromText(0, other, quint32(other.size()));
  // The result 1 goes with a refusal and 0, further down, with the file being opened. The file
  // name is checked as well, because the result alone does not prove that nothing changed.
  EXPECT_EQ(window.LinkBridge()->Link().WMCopyData(request), 1);
  EXPECT_EQ(window.Shell().Test().FileName, opened);

  // The monitoring window was opened last, so the main window is brought back to the front before
  // Esc is sent to it.
  window.activateWindow();
  QCoreApplication::processEvents();
  QTest::keyClick(&window, Qt::Key_Escape);
  EXPECT_FALSE(window.Monitoring()->IsOpen());
  EXPECT_FALSE(window.Shell().Monitoring);
  EXPECT_FALSE(window.Action("traceGraph")->isChecked());

  // Closed and freed: the same request opens the file (after the save question).
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // Opening the other file asks whether to save the current one. No discards it, and the answer
  // has to be queued before the request.
  answers.queueAnswer(ui::No);
  EXPECT_EQ(window.LinkBridge()->Link().WMCopyData(request), 0);
  EXPECT_EQ(window.Shell().Test().FileName, other);
}

TEST_F(PreviewWindow, BatchPrintingOffersToSaveTheOpenTestFirst)
{
  TSondrelMainWindow &window = StartWithRealTest();
  const QString fileName = window.Shell().Test().FileName;
  ASSERT_TRUE(window.Action("fileBatchPrinting")->isEnabled());
  QStringList dialogs;
  // Each call arms one answer: it notes the title of the dialog that is open when the timer fires,
  // then cancels it. It has to be armed again for every trigger.
  const auto closeDialogSoon = [&] {
    QTimer::singleShot(0, [&] {
      if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
        dialogs << dialog->windowTitle();
        dialog->reject();
      }
    });
  };

  // Cancel: no batch, the test as it was.
  answers.queueAnswer(ui::Cancel);
  closeDialogSoon();
  window.Action("fileBatchPrinting")->trigger();
  // No dialog opens after Cancel, so the armed timer is still waiting. Letting it fire now keeps
  // it from closing the batch dialog of the next step.
  QCoreApplication::processEvents();
  ASSERT_FALSE(answers.shown.empty());
  EXPECT_EQ(answers.shown.back().text, QStringLiteral("Save current file?"));
  // Empty means that the timer found no modal dialog, so Cancel stopped the batch before its
  // dialog opened.
  EXPECT_TRUE(dialogs.isEmpty());
  EXPECT_EQ(window.Shell().Test().FileName, fileName);

  // No: the batch dialog opens over the test, which is still the current one after it.
  answers.queueAnswer(ui::No);
  closeDialogSoon();
  window.Action("fileBatchPrinting")->trigger();
  // Exactly one title: the batch dialog opened once, and no other modal dialog was caught in its
  // place.
  EXPECT_EQ(dialogs, QStringList{QStringLiteral("Batch printing Dialog")});
  EXPECT_TRUE(window.Shell().TestOpen());
  EXPECT_EQ(window.Shell().Test().FileName, fileName);
  EXPECT_GT(window.Preview()->PageCount(), 1);
}

TEST_F(PreviewWindow, ScaleModesByKeys)
{
  // A preview without the main window, so the keys below are shown to be handled by the preview
  // itself and not by menu shortcuts.
  TPagePreview preview;
  preview.resize(800, 600);
  // 2480 x 3507 pixels at 300 dpi are 210 x 297 mm, an A4 page.
  preview.SetPages(NumberedPages(2), 2480, 3507, 300);
  preview.show();
  QCoreApplication::processEvents();
  // Taken after the preview is shown and its events are processed, when the viewport has its real
  // size.
  const QSize room = preview.viewport()->size();

  QTest::keyClick(&preview, Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(preview.ScaleMode(), TPreviewScaleMode::FullPage);
  EXPECT_LE(preview.PageRect(0).bottom(), room.height());
  // Fitting alone would also hold for a tiny page, so the page has to use most of the room: in a
  // viewport 600 high it must be taller than 480.
  EXPECT_GT(preview.PageRect(0).height(), room.height() * 8 / 10);

  QTest::keyClick(&preview, Qt::Key_W, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(preview.ScaleMode(), TPreviewScaleMode::PageWidth);
  EXPECT_LE(preview.PageRect(0).right(), room.width());
  EXPECT_GT(preview.PageRect(0).width(), room.width() * 8 / 10);

  // Zooming leaves the fitted mode for a fixed scale, one step from the fitted one.
  const int fitted = preview.Scale();
  preview.ZoomIn();
  EXPECT_EQ(preview.ScaleMode(), TPreviewScaleMode::Fixed);
  // The step depends on the scale, so the expected value is worked out from the fitted scale saved
  // before zooming.
  EXPECT_EQ(preview.Scale(), fitted + TPagePreview::ZoomStep(fitted));

  QTest::keyClick(&preview, Qt::Key_0, Qt::ControlModifier);
  EXPECT_EQ(preview.Scale(), 100);
  EXPECT_EQ(preview.ScaleMode(), TPreviewScaleMode::Fixed);
}

// Two jobs on the same preview: the first without pages, the second with four, each through a
// printer that writes a PDF.
TEST_F(PreviewWindow, FourPagesPrintFourSheetsInOrderAndNoPagesStartNoJob)
{
  TPagePreview preview;
  const QString empty = dir.filePath("empty.pdf");
  {
    // The block ends the printer before the file is looked for, so nothing can still be waiting to
    // be written.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(empty);
    // The return value is the number of sheets printed; 0 here goes with no file at all.
    EXPECT_EQ(PrintPreviewPages(printer, preview, QStringLiteral("none")), 0);
  }
  EXPECT_FALSE(QFile::exists(empty));

  preview.SetPages(NumberedPages(4), 2480, 3507, 300);
  const QString file = dir.filePath("four.pdf");
  {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    printer.setPageSize(QPageSize(QPageSize::A4));
    // Margins of 10 mm are set on purpose: if they moved or shrank the page, its corner square
    // would no longer reach the sheet's corner.
    printer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    EXPECT_EQ(PrintPreviewPages(printer, preview, QStringLiteral("four")), 4);
  }
  const QString info = RunTool(QStringLiteral("pdfinfo"), {file});
  // The word boundary keeps a count such as 40 from passing for 4.
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+4\\b")))) << info.toStdString();
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Title:\\s+four")))) << info.toStdString();
  for (int page = 1; page <= 4; ++page)
    EXPECT_TRUE(PdfPageText(file, page).contains(QStringLiteral("Sheet number %1").arg(page))) << page;

  // The page covers the whole sheet, margins or not: its corner square reaches the sheet's corner.
  const QString png = dir.filePath("sheet");
  // Rasters the second sheet only. With -singlefile the tool writes just the given name plus .png,
  // without a page number, which is the name loaded below.
  RunTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("30"), QStringLiteral("-f"),
                                       QStringLiteral("2"), QStringLiteral("-l"), QStringLiteral("2"),
                                       QStringLiteral("-png"), QStringLiteral("-singlefile"), file, png});
  const QImage sheet(png + QStringLiteral(".png"));
  ASSERT_FALSE(sheet.isNull());
  // Two pixels in from the corner. At 30 dpi the square of 200 pixels shrinks to about 20, so this
  // point lies well inside it if the page reaches the corner.
  const QColor corner = sheet.pixelColor(sheet.width() - 2, sheet.height() - 2);
  // Limits in place of an exact colour leave room for what rasterising does to it. Green is the
  // colour of the second page, so this also confirms the order.
  EXPECT_GT(corner.green(), 200);
  EXPECT_LT(corner.red(), 60);
}

TEST_F(PreviewWindow, SelectedPageToClipboardAndToSvgAndPdf)
{
  TPagePreview preview;
  // Without pages there is nothing to copy or export, and both calls have to report that by
  // returning false.
  EXPECT_FALSE(CopySelectedPageToClipboard(preview));
  EXPECT_FALSE(ExportPage(preview, 0, dir.filePath("none.svg"), TPageExportFormat::Svg));

  preview.SetPages(NumberedPages(3), 2480, 3507, 300);
  // Set before the page rectangle is read; at this small scale the centre of the second page lies
  // close to the first page.
  preview.SetScale(10);
  preview.show();
  QCoreApplication::processEvents();
  EXPECT_EQ(preview.SelectedPage(), 0); // none pressed: the first
  const QRect second = preview.PageRect(1);
  QTest::mousePress(preview.Canvas(), Qt::LeftButton, {}, second.center());
  ASSERT_EQ(preview.SelectedPage(), 1);

  ASSERT_TRUE(CopySelectedPageToClipboard(preview));
  const QImage copied = QGuiApplication::clipboard()->image();
  // The copy has the page's full resolution, although the preview shows it at scale 10.
  EXPECT_EQ(copied.size(), QSize(2480, 3507));
  // 50 pixels in from the corner is inside the square of 200, and green belongs to the pressed
  // second page. The white pixel below shows that the background is painted and not left
  // transparent or black.
  EXPECT_EQ(copied.pixelColor(2480 - 50, 3507 - 50), QColor(Qt::green));
  EXPECT_EQ(copied.pixelColor(10, 10), QColor(Qt::white));

  // The extension follows the chosen type, whatever was typed.
  const struct {
    const char *typed;
    TPageExportFormat format;
    const char *written;
  } names[] = {
      {"page.wmf", TPageExportFormat::Svg, "page.svg"},
      {"page.svg", TPageExportFormat::Pdf, "page.pdf"},
      {"dot.ted/page", TPageExportFormat::Svg, "dot.ted/page.svg"},
  };
  // The last case has a dot in the folder and none in the file name: the suffix has to be added to
  // "page", not put in place of ".ted".
  for (const auto &n : names)
    EXPECT_EQ(PageExportFileName(QString::fromLatin1(n.typed), n.format), n.written) << n.typed;

  const QString svg = PageExportFileName(dir.filePath("page.wmf"), TPageExportFormat::Svg);
  ASSERT_TRUE(ExportPage(preview, preview.SelectedPage(), svg, TPageExportFormat::Svg));
  QFile svgFile(svg);
  ASSERT_TRUE(svgFile.open(QIODevice::ReadOnly));
  const QByteArray svgText = svgFile.readAll();
  EXPECT_TRUE(svgText.contains("<svg"));
  // The words are found in the SVG only if text is written as text; glyphs turned into outlines
  // would fail here.
  EXPECT_TRUE(svgText.contains("Sheet number 2"));
  // The drawing area equals the page in its own pixels, so nothing of the page is cropped or
  // rescaled.
  EXPECT_TRUE(svgText.contains("viewBox=\"0 0 2480 3507\""));

  const QString pdf = PageExportFileName(dir.filePath("page.svg"), TPageExportFormat::Pdf);
  ASSERT_TRUE(ExportPage(preview, 1, pdf, TPageExportFormat::Pdf));
  const QString info = RunTool(QStringLiteral("pdfinfo"), {pdf});
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\b")))) << info.toStdString();
  // pdfinfo adds the paper's name when the page size matches it, so this checks the exported size
  // without comparing points.
  EXPECT_TRUE(info.contains(QStringLiteral("(A4)"))) << info.toStdString();
  EXPECT_TRUE(PdfPageText(pdf, 1).contains(QStringLiteral("Sheet number 2")));

  // A folder that does not exist: an error, no file.
  QString error;
  // The name itself is fine and only the folder is absent, so the failure comes from writing. The
  // caller needs the text as well as the false.
  EXPECT_FALSE(ExportPage(preview, 1, dir.filePath("missing/page.svg"), TPageExportFormat::Svg, &error));
  EXPECT_FALSE(error.isEmpty());
}

} // namespace

TEST_F(PreviewWindow, TraceClickShowsTheSeriesValuesAtTheClickedDepthInsideTheirBoxes)
{
  TSondrelMainWindow &window =
      Start({"-f", CopyReal(QStringLiteral("gef/cpt.gef"), QStringLiteral("cpt.gef"))});
  ASSERT_TRUE(window.Shell().TestOpen());
  TPagePreview &preview = *window.Preview();
  preview.SetScale(400); // a pixel is less than a centimetre of depth
  const TTestPages &pages = *window.Pages();
  // 5 m has to lie on the first page, since all the presses below go there.
  ASSERT_LT(5.0, pages.Layout.StartDepth + pages.Layout.MetresPerPage);
  const TRectD chart = pages.PageCharts[0]->GetPageRect(0);
  window.Action("traceGraph")->trigger();
  ASSERT_TRUE(window.Monitoring()->IsOpen());
  TSledzForm &form = *window.Monitoring()->Form();

  // The press nearest to 5 m that the depth line shows as 5.00: two presses give the scale.
  const QPoint top = CanvasPoint(preview, 0, (chart.Left + chart.Right) / 2, chart.Top + 5);
  // Presses for real and reads the depth back, so every call also moves the monitoring line and
  // refreshes the form.
  const auto depthAt = [&](QPoint point) {
    QTest::mousePress(preview.Canvas(), Qt::LeftButton, {}, point);
    return window.Interaction().LastHit().Depth;
  };
  // d0 is taken first, d1 200 pixels further down; the pair gives metres per pixel without
  // assuming how the chart is laid out.
  const double d0 = depthAt(top), d1 = depthAt(top + QPoint(0, 200));
  ASSERT_GT(d1, d0);
  // Continues the line through both presses. With 0.5 m and 1.5 m the target lies (5.0 - 0.5) /
  // 1.0 * 200 = 900 pixels below the first press.
  const QPoint near = top + QPoint(0, int(std::lround((5.0 - d0) / (d1 - d0) * 200)));
  double depth = NAN;
  // Tries the computed pixel, then its neighbours, nearest first. On success the loop stops at
  // once, so depth and the form both belong to that press.
  for (int dy : {0, -1, 1, -2, 2, -3, 3}) {
    QTest::mousePress(preview.Canvas(), Qt::LeftButton, {}, near + QPoint(0, dy));
    depth = window.Interaction().LastHit().Depth;
    if (form.DepthLabel()->text().contains(" = 5.00 [m]"))
      break;
  }
  ASSERT_TRUE(form.DepthLabel()->text().contains(" = 5.00 [m]")) << form.DepthLabel()->text().toStdString();

  const TDaneSondowania &test = window.Shell().Test();
  std::map<int, QLabel *> shown; // channel → its value label
  // Boxes and rows count from 1. Rows without a channel are passed over, and a channel shown more
  // than once keeps the label found last.
  for (int g = 1; g <= TSledzForm::GraphBoxCount; ++g)
    for (int s = 1; s <= TSledzForm::RowsPerBox; ++s)
      if (const TGraphWindow *graph = GlobalCFG->Graphs.Get(g))
        if (const TGraphSeriesSettings *series = graph->GetSeries(s); series && series->ParameterID > 0)
          shown[series->ParameterID] = form.ValueLabel(g, s);
  for (const auto &[channel, caption] : {std::pair{1, "qc"}, {2, "fs"}, {3, "u2"}}) {
    SCOPED_TRACE(caption);
    ASSERT_TRUE(shown.count(channel));
    QLabel *label = shown[channel];
    // A separate variable is handed to the search, so depth stays as pressed for the channels that
    // follow.
    double at = depth;
    QString value;
    // The expected text comes from the test's own data at the pressed depth, so it follows the
    // file and the number format of each channel.
    test.GetValueAsString(channel, value, test.FindValueForDepth(channel, at, true));
    ASSERT_FALSE(value.isEmpty());
    EXPECT_TRUE(label->text().startsWith(caption)) << label->text().toStdString();
    // The blank and bracket after the value close it off: 1.2 would otherwise also be found in
    // 1.23.
    EXPECT_TRUE(label->text().contains(" = " + value + " [")) << label->text().toStdString();
    // The text is seen: its label lies inside its box, and the text inside its label.
    QWidget *box = label->parentWidget()->parentWidget();
    // Asks whether both would be seen with the form shown; a hidden label could still have the
    // right text and a fitting size.
    ASSERT_TRUE(label->isVisibleTo(&form) && box->isVisibleTo(&form));
    // Moves the label's rectangle into the coordinates of the box, which stands two levels above
    // it, so that the two can be compared.
    const QRect inBox(label->mapTo(box, QPoint(0, 0)), label->size());
    EXPECT_TRUE(box->rect().contains(inBox)) << inBox.y() << "+" << inBox.height() << " in " << box->height();
    const QFontMetrics metrics(label->font());
    // A label cuts off what does not fit, so the text is measured in the label's own font.
    EXPECT_LE(metrics.horizontalAdvance(label->text()), label->width());
    EXPECT_LE(metrics.height(), label->height());
  }
}

TEST_F(PreviewWindow, BatchPrintingOnFreshSettingsOpensTheSampleTestsBesideTheProgram)
{
  // The build lays the samples out beside the program, and beside this test that runs it.
  const QStringList samples{"CPT000000063044_IMBRO_A.xcpd", "cpt.xcpd", "cpt_voids.xcpd"};
  // The build passes the program's folder as a string literal, which the compiler joins with
  // "/Demodata".
  const QDir installed(QStringLiteral(SUITE_PROGRAM_DIR "/Demodata"));
  // The folder is read sorted by name, so the expected list has to stay in that order when a
  // sample is added.
  EXPECT_EQ(installed.entryList({"*.xcpd"}, QDir::Files, QDir::Name), samples);
  EXPECT_TRUE(installed.exists("README.md"));
  EXPECT_TRUE(installed.exists("C6048_ags3.ags"));

  TSondrelMainWindow &window = Start();
  ASSERT_TRUE(window.Action("fileBatchPrinting")->isEnabled());
  const QString pdf = dir.filePath("batch.pdf");
  // Stands in for the print dialog: it sends the output to a PDF, and returning true counts as the
  // user's OK.
  window.PrintDialog = [&](QPrinter &printer) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    return true;
  };
  // Filled while the dialog is open and checked after the batch has ended, when the dialog itself
  // can no longer be asked.
  QString folder;
  QStringList listed, folders, wayUp;
  QTimer::singleShot(0, [&] {
    auto *dialog = dynamic_cast<TPrintFilesDlg *>(QApplication::activeModalWidget());
    if (!dialog)
      return;
    folder = dialog->Directory();
    listed = Entries(dialog->SrcListFile());
    folders = Entries(dialog->DirectoryList());
    // A folder that does not exist still offers a way up.
    dialog->SetDirectory(dir.filePath("gone/deeper"));
    // Neither "gone" nor "deeper" exists, so the way up has to lead to the nearest folder that
    // does, which is the test's own.
    wayUp = Entries(dialog->DirectoryList());
    // Back to the first folder before anything is selected, because the file list belongs to the
    // folder that is set.
    dialog->SetDirectory(folder);
    // An exact match takes cpt.xcpd alone and leaves cpt_voids.xcpd out of the batch.
    for (QListWidgetItem *item : dialog->SrcListFile()->findItems("cpt.xcpd", Qt::MatchExactly))
      item->setSelected(true);
    dialog->findChild<QPushButton *>("IncludeFileBtn")->click();
    dialog->CurrentTemplate()->setChecked(true);
    // OK closes the dialog and lets the action go on to print, so everything read from the dialog
    // has to be saved before this.
    dialog->findChild<QPushButton *>("OKBtn")->click();
  });
  window.Action("fileBatchPrinting")->trigger();

  EXPECT_EQ(folder, QCoreApplication::applicationDirPath() + "/Demodata/");
  // The order in the dialog's list is not under test, so it is sorted before the comparison.
  listed.sort();
  EXPECT_EQ(listed, samples);
  EXPECT_TRUE(folders.contains(".."));
  EXPECT_EQ(wayUp, QStringList{QDir::toNativeSeparators(dir.path())});
  // The batch puts a number into the chosen name: batch.pdf becomes batch_1.pdf for the first
  // file.
  EXPECT_GT(PdfPages(dir.filePath("batch_1.pdf")), 0);
  // The program starts without a file here, so this name shows that the batch leaves the test it
  // printed open, and the next check that its pages are drawn.
  EXPECT_EQ(QFileInfo(window.Shell().Test().FileName).fileName(), "cpt.xcpd");
  EXPECT_GT(window.Preview()->PageCount(), 0);
}

TEST_F(PreviewWindow, PreviewFillsTheWindowAtPageWidthAndKeepsTheChosenZoom)
{
  TSondrelMainWindow &window =
      Start({"-f", CopyReal(QStringLiteral("gef/cpt.gef"), QStringLiteral("cpt.gef"))});
  TPagePreview &preview = *window.Preview();
  ASSERT_GT(preview.PageCount(), 0);
  EXPECT_EQ(preview.ScaleMode(), TPreviewScaleMode::PageWidth);
  // The page spans the preview's width (less the gaps around it) at every window size.
  const auto expectPageWidth = [&] {
    // 12 pixels are left free on either side of the page.
    const int room = preview.viewport()->width() - 2 * 12;
    const int page = preview.PageRect(0).width();
    EXPECT_LE(page, room);
    // The page may fall short by a fiftieth of the room plus 2 pixels, since the scale may not hit
    // the width exactly: with 1000 pixels of room it needs at least 978.
    EXPECT_GE(page, room - room / 50 - 2) << "page " << page << " in " << room;
  };
  // Two sizes, so that the page is shown to follow the window and not merely to fit it once.
  for (const QSize size : {QSize(1200, 800), QSize(1800, 1100)}) {
    SCOPED_TRACE(size.width());
    window.resize(size);
    QCoreApplication::processEvents();
    // The preview is the window's client area: everything between the bars.
    EXPECT_EQ(window.centralWidget(), &preview);
    EXPECT_EQ(preview.geometry(), window.centralWidget()->geometry());
    // The width may lose at most 20 pixels to frames, while the height shares the window with its
    // bars and only has to exceed half.
    EXPECT_GT(preview.width(), size.width() - 20);
    EXPECT_GT(preview.height(), size.height() / 2);
    expectPageWidth();
  }

  // The zoom the View menu chose stays for the next file and the next window size.
  window.Action("viewFullPage")->trigger();
  EXPECT_EQ(preview.ScaleMode(), TPreviewScaleMode::FullPage);
  ASSERT_TRUE(window.Shell().OpenTestFile(
      CopyReal(QStringLiteral("gef/cpt_voids.gef"), QStringLiteral("voids.gef"))));
  EXPECT_EQ(preview.ScaleMode(), TPreviewScaleMode::FullPage);
  window.Action("viewScale100")->trigger();
  // This is the copy made by the start of this test, opened again as a further change of file.
  ASSERT_TRUE(window.Shell().OpenTestFile(dir.filePath("cpt.gef")));
  // A fitted mode would change the scale on this resize; a fixed one has to stay at 100.
  window.resize(1300, 900);
  QCoreApplication::processEvents();
  EXPECT_EQ(preview.ScaleMode(), TPreviewScaleMode::Fixed);
  EXPECT_EQ(preview.Scale(), 100);
}

// The layer hint is a balloon of its own: a click on a layer shows the layer's description, a
// click on the balloon hides it and edits that layer, and a press elsewhere hides it.
TEST_F(PreviewWindow, ClickOnTheLayerHintEditsThatLayer)
{
  TSondrelMainWindow &window = StartWithRealTest();
  TPagePreview &preview = *window.Preview();
  preview.SetScale(50);
  ShowThreeLayers(window);
  const TTestPages &pages = *window.Pages();
  // Index 1 is the second layer, so an editor that always took the first one would be noticed.
  const QPoint onLayer = OnLayer(window, 1);

  QTest::mouseClick(preview.Canvas(), Qt::LeftButton, {}, onLayer);
  ASSERT_TRUE(window.Interaction().LayerHintVisible());
  EXPECT_EQ(window.Interaction().LayerHintText(), pages.SoilBarHole.Layers(1)->Description);
  EXPECT_EQ(window.Interaction().LayerHint()->windowType(), Qt::ToolTip) << "a hint, not a form";

  std::vector<int> edited;
  // Takes the place of the dialog and notes the index of the drawn layer. Returning true reports a
  // change and so asks for a redraw.
  window.Interaction().EditLayer = [&](int drawnLayer) {
    edited.push_back(drawnLayer);
    return true;
  };
  // An impossible page count as a marker: only a fresh layout replaces it, so a positive value
  // afterwards proves the redraw.
  window.Pages()->Layout.PageCount = -7;
  QTest::mouseClick(window.Interaction().LayerHint(), Qt::LeftButton);
  EXPECT_FALSE(window.Interaction().LayerHintVisible());
  EXPECT_EQ(edited, std::vector<int>{1});
  EXPECT_GT(window.Pages()->Layout.PageCount, 0) << "redrawn after the edit";

  // A press elsewhere hides the hint; a chart shows none.
  QTest::mouseClick(preview.Canvas(), Qt::LeftButton, {}, onLayer);
  ASSERT_TRUE(window.Interaction().LayerHintVisible());
  // Read again after the redraw, because the charts may have been laid out anew.
  const TRectD chart = window.Pages()->PageCharts[0]->GetPageRect(0);
  QTest::mouseClick(preview.Canvas(), Qt::LeftButton, {},
                    CanvasPoint(preview, 0, (chart.Left + chart.Right) / 2, (chart.Top + chart.Bottom) / 2));
  EXPECT_FALSE(window.Interaction().LayerHintVisible());
  // Still one: hiding the hint by a press elsewhere must not open the editor.
  EXPECT_EQ(edited.size(), 1u);
}

// The program's own layer editors: a double click on a layer and a click on its hint open "Edit
// layer" for that layer; the popup's items open theirs, and so do both symbol list items of the
// Interpretation menu.
TEST_F(PreviewWindow, LayerEditorsOpenFromThePagesThePopupAndTheMenu)
{
  TSondrelMainWindow &window = StartWithRealTest();
  TPagePreview &preview = *window.Preview();
  preview.SetScale(50);
  ShowThreeLayers(window);
  const QPoint onSecond = OnLayer(window, 1);
  QString described;
  const std::function<void(TfrmEditLayerProperties &)> readDescription =
      [&](TfrmEditLayerProperties &dialog) { described = dialog.Description()->text(); };

  // The description is read while the editor is open, as Opens() cancels it right afterwards.
  EXPECT_TRUE(Opens<TfrmEditLayerProperties>(
      [&] { QTest::mouseDClick(preview.Canvas(), Qt::LeftButton, {}, onSecond); }, readDescription));
  EXPECT_EQ(described, "Layer 2");

  // Cleared before each new step, so that a text left from the step before cannot satisfy the next
  // check.
  described.clear();
  const QPoint onThird = OnLayer(window, 2);
  QTest::mouseClick(preview.Canvas(), Qt::LeftButton, {}, onThird);
  ASSERT_TRUE(window.Interaction().LayerHintVisible());
  EXPECT_TRUE(Opens<TfrmEditLayerProperties>(
      [&] { QTest::mouseClick(window.Interaction().LayerHint(), Qt::LeftButton); }, readDescription));
  EXPECT_EQ(described, "Layer 3");

  // The popup over the second layer.
  QTest::mousePress(preview.Canvas(), Qt::RightButton, {}, onSecond);
  ASSERT_TRUE(preview.OnContextMenu);
  // Called directly with a screen position. The press before it has already named the layer that
  // the popup's items act on.
  preview.OnContextMenu(preview.Canvas()->mapToGlobal(onSecond));
  TChartPopup &popup = *window.ChartPopup();
  described.clear();
  EXPECT_TRUE(
      Opens<TfrmEditLayerProperties>([&] { popup.Item("Editdesription1")->trigger(); }, readDescription));
  EXPECT_EQ(described, "Layer 2");
  EXPECT_TRUE(Opens<TfrmSplitLayer>([&] { popup.Item("Split1")->trigger(); }));
  EXPECT_TRUE(Opens<TfrmMergeLayers>([&] { popup.Item("mnMergeLayers")->trigger(); }));
  // "Configure list" is expected as the last entry of both symbol submenus; its text is checked
  // before it is triggered.
  for (const char *submenu : {"mnGeoEngLayer", "mnGeoTechLayer"}) {
    QAction *configure = popup.Submenu(QString::fromLatin1(submenu))->actions().back();
    ASSERT_EQ(configure->text(), "Configure list") << submenu;
    EXPECT_TRUE(Opens<TfrmLayerSymbols>([&] { configure->trigger(); })) << submenu;
  }
  popup.close();
  // The part after << is evaluated only when the check fails, so front() is never called on an
  // empty list.
  EXPECT_TRUE(answers.shown.empty()) << answers.shown.front().text.toStdString();
  // Split and merge would change the number of layers, so 3 shows that cancelling them left the
  // bar alone.
  EXPECT_EQ(window.Shell().Test().SoilBar()->Count(), 3) << "every editor was cancelled";

  QString caption;
  // The titles are joined in the order of the items, so the one comparison below checks that each
  // item opens its own list.
  for (const char *item : {"LayerSymbolsGeological", "LayerSymbolsGeotechnical"})
    EXPECT_TRUE(
        Opens<TfrmLayerSymbols>([&] { window.Action(item)->trigger(); },
                                [&](TfrmLayerSymbols &dialog) { caption += dialog.windowTitle() + '|'; }))
        << item;
  EXPECT_EQ(caption, "Edit geological-engeenerig symbols|Edit geotechnical symbols|");
}
