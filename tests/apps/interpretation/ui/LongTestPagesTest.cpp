// A long test opened in the window: the window is on screen before the file is read, the first page
// is shown before the other pages are recorded, and the pages recorded later (in the background or
// when first needed) are those a recording of every page in order gives.
#include "PagePreview.h"
#include "SondrelMainWindow.h"
#include "WindowFixture.h"

#include "DaneSondowania.h"
#include "PageOutput.h"
#include "PdfInfo.h"
#include "SoilBar.h"
#include "TestFileLoader.h"
#include "TestPages.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QScrollBar>
#include <gtest/gtest.h>

#include "SyntheticGef.h"
#include <cmath>
#include <cstdio>

namespace
{

QString WriteGef(const QString &path, int readings)
{
  EXPECT_TRUE(WriteSyntheticGef(path, readings));
  return path;
}

QByteArray Bytes(const QPicture &picture)
{
  return QByteArray(picture.data(), int(picture.size()));
}

// Every page of the window's test recorded in order before any is shown, as the engine runs them
// into a PDF or a batch print.
std::vector<QPicture> EveryPageRecordedFirst(TSondrelMainWindow &window)
{
  TTestPages &pages = *window.Pages();
  EXPECT_TRUE(pages.RedrawTestGraphs(false));
  return RenderPagesToPictures(pages.Device,
                               [&](QPainter &painter, int index) { return pages.DrawPage(painter, index); });
}

void RunUntil(const std::function<bool()> &done)
{
  QDeadlineTimer deadline(120000);
  while (!done() && !deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

class LongTestPages : public SondrelWindowFixture
{
protected:
  // A test of some 20 pages opened from the command line, its first pages shown, the others not
  // recorded yet.
  TSondrelMainWindow &StartWithPagesPending()
  {
    TSondrelMainWindow &window = Start({"-f", WriteGef(dir.filePath("long.gef"), 60000)});
    EXPECT_TRUE(window.Shell().TestOpen());
    TPagePreview &preview = *window.Preview();
    EXPECT_GT(preview.PageCount(), 10);
    EXPECT_GT(preview.RecordedPageCount(), 0);
    EXPECT_LT(preview.RecordedPageCount(), preview.PageCount());
    EXPECT_TRUE(preview.RecordingPending());
    return window;
  }
};

// Watches that the window paints before its test is read.
class FirstPaintBeforeLoad : public QObject
{
public:
  explicit FirstPaintBeforeLoad(TSondrelMainWindow &window) : m_window(window)
  {
    window.installEventFilter(this);
  }
  bool painted = false;
  bool testOpenAtFirstPaint = true;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override
  {
    if (watched == &m_window && event->type() == QEvent::Paint && !painted) {
      painted = true;
      testOpenAtFirstPaint = m_window.Shell().TestOpen();
    }
    return QObject::eventFilter(watched, event);
  }

private:
  TSondrelMainWindow &m_window;
};

} // namespace

TEST_F(LongTestPages, MillionReadingTestShowsTheWindowFirstThenTheSameFirstPage)
{
  const QString gef = WriteGef(dir.filePath("million.gef"), 1000000);
  program = std::make_unique<TSondrelProgram>(QStringList{QStringLiteral("/opt/suite/Sondrel"), "-f", gef});
  GlobalCFG->ShowGraphLayoutOnFileLoad = false;
  TSondrelMainWindow &window = *program->Window();
  FirstPaintBeforeLoad watch(window);
  window.show();
  EXPECT_FALSE(window.Shell().TestOpen()) << "the file was read inside the show";
  RunUntil([&] { return window.Shell().ParametersHandled; });
  ASSERT_TRUE(window.Shell().TestOpen());
  EXPECT_TRUE(watch.painted);
  EXPECT_FALSE(watch.testOpenAtFirstPaint);

  TPagePreview &preview = *window.Preview();
  const int count = preview.PageCount();
  ASSERT_GT(count, 300);
  EXPECT_LT(preview.RecordedPageCount(), count);
  const QByteArray first = Bytes(preview.Page(0));
  const QByteArray last = Bytes(preview.Page(count - 1));

  const std::vector<QPicture> reference = EveryPageRecordedFirst(window);
  ASSERT_EQ(int(reference.size()), count);
  EXPECT_EQ(first, Bytes(reference.front()));
  EXPECT_EQ(last, Bytes(reference.back()));
}

TEST_F(LongTestPages, PagesRecordedLaterCountScrollPrintAndExportAsEveryPageRecordedFirst)
{
  TSondrelMainWindow &window = StartWithPagesPending();
  TPagePreview &preview = *window.Preview();
  QCoreApplication::processEvents();
  const int count = preview.PageCount();
  const int scrollRange = preview.horizontalScrollBar()->maximum();
  // Printing does not wait for the background: it records what it needs.
  const QString pdfLater = dir.filePath("later.pdf");
  ASSERT_EQ(window.PrintToPdf(pdfLater), count);
  // Out of order, as a user scrolling to the end and back asks for them.
  std::vector<QByteArray> later(static_cast<std::size_t>(count));
  for (int i = count - 1; i >= 0; --i)
    later[std::size_t(i)] = Bytes(preview.Page(i));
  EXPECT_FALSE(preview.RecordingPending());

  std::vector<QPicture> reference = EveryPageRecordedFirst(window);
  ASSERT_EQ(int(reference.size()), count);
  for (int i = 0; i < count; ++i)
    EXPECT_EQ(later[std::size_t(i)], Bytes(reference[std::size_t(i)])) << "page " << i;
  preview.SetPages(std::move(reference), preview.PageWidth(), preview.PageHeight(), preview.PageDpi());
  QCoreApplication::processEvents();
  EXPECT_EQ(preview.horizontalScrollBar()->maximum(), scrollRange);
  const QString pdfFirst = dir.filePath("first.pdf");
  ASSERT_EQ(window.PrintToPdf(pdfFirst), count);
  EXPECT_EQ(PdfPages(pdfLater), count);
  EXPECT_EQ(PdfText(pdfLater), PdfText(pdfFirst));
}

TEST_F(LongTestPages, BackgroundRecordingRecordsEveryPageThenStops)
{
  TSondrelMainWindow &window = StartWithPagesPending();
  TPagePreview &preview = *window.Preview();
  RunUntil([&] { return !preview.RecordingPending(); });
  EXPECT_EQ(preview.RecordedPageCount(), preview.PageCount());
}

TEST_F(LongTestPages, OpeningAnotherOrClosingWhileRecordingLeavesNothingBehind)
{
  TSondrelMainWindow &window = StartWithPagesPending();
  TPagePreview &preview = *window.Preview();

  // Another test over File > Open, the first one not saved.
  const QString other = CopyReal("gef/cpt.gef", "cpt.gef");
  window.FileChooser = [&](const TFileRequest &) { return TFileChoice{other, 0}; };
  answers.queueAnswer(ui::No);
  window.Action("fileOpen")->trigger();
  ASSERT_TRUE(window.Shell().TestOpen());
  EXPECT_EQ(window.Shell().Test().FileName, other);
  RunUntil([&] { return !preview.RecordingPending(); });
  const int count = preview.PageCount();
  std::vector<QByteArray> shown;
  for (int i = 0; i < count; ++i)
    shown.push_back(Bytes(preview.Page(i)));
  const std::vector<QPicture> reference = EveryPageRecordedFirst(window);
  ASSERT_EQ(int(reference.size()), count);
  for (int i = 0; i < count; ++i)
    EXPECT_EQ(shown[std::size_t(i)], Bytes(reference[std::size_t(i)])) << "page " << i;

  // Closing while pages wait: nothing is recorded afterwards, and the file stays as it was.
  window.Shell().CloseFile();
  window.Shell().OpenTestFile(dir.filePath("long.gef"));
  ASSERT_TRUE(preview.RecordingPending() || preview.RecordedPageCount() < preview.PageCount());
  const QByteArray before = ReadFile(dir.filePath("long.gef"));
  answers.queueAnswer(ui::No);
  ASSERT_TRUE(window.Shell().FileCloseAndSave());
  EXPECT_EQ(preview.PageCount(), 0);
  EXPECT_FALSE(preview.RecordingPending());
  QCoreApplication::processEvents();
  EXPECT_EQ(preview.PageCount(), 0);
  EXPECT_EQ(ReadFile(dir.filePath("long.gef")), before);
}

// Also run under the sanitizer build: a page recorded after an edit reads only what is still there.
TEST_F(LongTestPages, EditSaveAndCloseWhileRecordingDrawNoFreedData)
{
  TSondrelMainWindow &window = StartWithPagesPending();
  TPagePreview &preview = *window.Preview();
  TDaneSondowania &test = window.Shell().Test();
  const int readings = test.Count();

  // A soil column of many layers on the pages, drawn anew into an empty preview.
  const double depth = test.Glebokosc()->Get(readings - 1);
  TSoilBar *bar = test.SoilBarList.GetByMethodID(1, true);
  bar->MethodID = 1;
  for (int i = 0; i < 200; ++i) {
    TClassificationLayer *layer = bar->AppendLayer(1 + i % 3);
    layer->Top = depth * i / 200;
    layer->SetBottom(depth * (i + 1) / 200);
    layer->Opis = QStringLiteral("Layer %1").arg(i + 1);
  }
  test.SetMethodID(-1);
  test.SetMethodID(1);
  test.SlupekWidoczny = true;
  preview.ClearPages();
  window.RedrawTestGraphs();

  // An edit that has not redrawn yet: layers, readings and a channel gone while pages wait. The
  // pages asked for now are left empty rather than drawn from what the edit took away...
  ASSERT_NE(test.GetChannel(2), nullptr);
  const int firstSize = int(preview.Page(0).size());
  const int pagesBefore = preview.PageCount();
  bar->ClearLayers();
  test.SetCount(readings / 3);
  test.DeleteChannel(2);
  ASSERT_LT(preview.RecordedPageCount(), pagesBefore);
  EXPECT_LT(int(preview.Page(pagesBefore - 1).size()), firstSize / 10);
  // ...and the recording restarts over what the test now holds.
  RunUntil([&] { return preview.PageCount() != pagesBefore; });
  const int pages = preview.PageCount();
  EXPECT_LT(pages, pagesBefore / 2);
  std::vector<QByteArray> shown;
  for (int i = 0; i < pages; ++i)
    shown.push_back(Bytes(preview.Page(i)));
  const std::vector<QPicture> reference = EveryPageRecordedFirst(window);
  ASSERT_EQ(int(reference.size()), pages);
  for (int i = 0; i < pages; ++i)
    EXPECT_EQ(shown[std::size_t(i)], Bytes(reference[std::size_t(i)])) << "page " << i;

  // Another edit, then saved and closed at once, before the program is idle again.
  test.SetCount(readings / 4);
  window.SaveFile();
  const QString saved = window.Shell().Test().FileName;
  ASSERT_TRUE(saved.endsWith(".xcpd")) << saved.toStdString();
  window.Shell().CloseFile();
  EXPECT_EQ(preview.PageCount(), 0);
  EXPECT_FALSE(preview.RecordingPending());
  QCoreApplication::processEvents();

  TDaneSondowania reread;
  QString folder;
  ASSERT_TRUE(LoadTestFile(reread, ffNone, saved, false, folder));
  EXPECT_EQ(reread.Count(), readings / 4);
  EXPECT_EQ(reread.GetChannel(2), nullptr);
}
