/*
 * Checks the print window, its printing and the serial printing of several holes, through the
 * global print context. The fixture fills that context with lists, papers and hooks; the hooks
 * answer instead of the print, column and cell dialogs and send jobs to PDF files. A test opens a
 * window, works its controls or handlers, and then reads the layout, the preview, the recorded
 * messages or the PDF. Control values reach a layout when the window opens and on Apply. Context
 * changes that affect opening must therefore be made before Open, and the context is reset after
 * each test.
 */
#include "HoleLogPrint.h"

#include "../LayoutTestSupport.h"
#include "BuiltInLayouts.h"
#include "HeaderTables.h"
#include "ModalAnswer.h"
#include "PagePreview.h"
#include "PdfInfo.h"
#include "Projects.h"
#include "SerialPrinting.h"
#include "TabulonConfig.h"
#include "UserInteraction.h"
#include "WidgetTestApp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QListWidget>
#include <QPrinter>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <map>

namespace
{

// Reads the title through the external program pdfinfo, waiting up to 60 seconds. The pattern
// takes the rest of the Title line; the result is empty when there is no such line, also when the
// program gave no output.
QString PdfTitle(const QString &fileName)
{
  QProcess process;
  process.start(QStringLiteral("pdfinfo"), {fileName});
  process.waitForFinished(60000);
  const QString info = QString::fromUtf8(process.readAllStandardOutput());
  const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Title:\\s+(.*)")).match(info);
  return m.hasMatch() ? m.captured(1).trimmed() : QString();
}

// The global lists of the database program, the eight built-in layouts and the header tables, a
// hole "B-1", and print jobs that each go to a PDF file of their own.
struct PrintWindowTest : ::testing::Test {
  LayoutWorld world;
  THoleLogList layouts;
  TTableList tables;
  TTableList sieveTables;
  TTabulonConfig config;
  std::unique_ptr<THole> hole;
  ui::ScriptedInteraction answers;
  // Holds the address of the queue above, and so must come after it in the declaration order.
  ui::ScopedInteraction scoped{&answers};
  QTemporaryDir dir;
  QStringList jobs;  // files, in the order the jobs started
  QStringList names; // titles, in the same order
  int columnDialogs = 0;
  int cellDialogs = 0;

  static void SetUpTestSuite()
  {
    UsePageTestPlatform();
    WidgetTestApp();
  }

  PrintWindowTest()
  {
    AddBuiltInLayouts(layouts);
    AddBuiltInTables(tables, sieveTables);
    hole = world.World.FullHole();
    THoleLogPrintContext &c = HoleLogPrintContext();
    // Starts from a default context, so no hook or pointer of an earlier test remains.
    c = THoleLogPrintContext();
    c.Layouts = &layouts;
    c.Tables = &tables;
    c.Papers = &world.Papers;
    c.Config = &config;
    // Behaves like a print dialog closed with OK after choosing PDF; returning false would mean
    // cancel.
    c.PrintDialog = [](QPrinter &printer, int, QWidget *) {
      printer.setOutputFormat(QPrinter::PdfFormat);
      return true;
    };
    // Called before each job. The number is taken before the file is added to the list, so the
    // first job becomes job1.pdf.
    c.BeforeJob = [this](QPrinter &printer, const QString &title) {
      const QString file = dir.filePath(QStringLiteral("job%1.pdf").arg(jobs.size() + 1));
      printer.setOutputFileName(file);
      jobs << file;
      names << title;
    };
    // The dialog hooks just count their calls and report a cancel, so a double click changes
    // nothing in the layout.
    c.ColumnSettings = [this](TGraphicsWindow *, THoleLogLayout *, QWidget *) {
      ++columnDialogs;
      return false;
    };
    c.TableField = [this](TTableField *, QWidget *) {
      ++cellDialogs;
      return false;
    };
  }
  // The context holds addresses of members and lambdas that capture the fixture. The destructor
  // body runs before the members go, so nothing is left pointing at them.
  ~PrintWindowTest() override { HoleLogPrintContext() = THoleLogPrintContext(); }

  // The window borrows the hole, which the fixture must keep alive. Giving null as the layout lets
  // the window take the configured one, or the first when the configured ID is unknown.
  std::unique_ptr<TfrmPrint> Open()
  {
    auto window = std::make_unique<TfrmPrint>();
    window->SetHole(hole.get());
    window->SetLayout(nullptr);
    window->resize(1200, 900);
    window->show();
    return window;
  }
};

TEST_F(PrintWindowTest, ScaleBoxOffersSevenScalesAndFallsBackOnOneToHundred)
{
  // 1:1000 is not among the offered scales, which is what makes the box fall back.
  layouts.Get(0)->SetDepthScale(1000);
  auto window = Open();
  QStringList texts;
  for (int i = 0; i < window->cbScale->count(); ++i)
    texts << window->cbScale->itemText(i);
  EXPECT_EQ(texts.join(u' '), QStringLiteral("1:10 1:25 1:50 1:100 1:200 1:250 1:500"));
  EXPECT_EQ(window->cbScale->currentText(), QStringLiteral("1:100"));
  EXPECT_EQ(layouts.Get(0)->DepthScale(), 100) << "opening applies the controls";
  // The scale is changed outside the window, then shown and applied, so the fallback is checked on
  // Apply as well as on opening.
  layouts.Get(0)->SetDepthScale(1000);
  window->ShowLayoutSettings(layouts.Get(0));
  QTest::mouseClick(window->btnApply, Qt::LeftButton);
  EXPECT_EQ(layouts.Get(0)->DepthScale(), 100);
  EXPECT_GT(window->Preview()->PageCount(), 0);
}

TEST_F(PrintWindowTest, UnknownSelectedLayoutOpensTheFirstWithTheDefaultPaper)
{
  // No layout has the ID 77. The layout also has no paper yet, so opening must supply one.
  config.SelectedLayoutID = 77;
  ASSERT_EQ(layouts.Get(0)->PageSize(), nullptr);
  auto window = Open();
  EXPECT_EQ(window->Layout(), layouts.Get(0));
  EXPECT_EQ(window->cbLayouts->currentText(), QStringLiteral("Standard layout"));
  EXPECT_EQ(layouts.Get(0)->PageSize(), world.Papers.GetDefaultPage());
  EXPECT_EQ(window->cbPageSize->currentText(), world.Papers.GetDefaultPage()->Name);

  // A known ID opens that layout; choosing another only shows its settings until Apply.
  config.SelectedLayoutID = 3;
  auto second = Open();
  EXPECT_EQ(second->Layout(), layouts.GetLayoutByID(3));
  const int pages = second->Preview()->PageCount();
  second->cbLayouts->setCurrentIndex(5);
  // Qt sends the activated signal of a combo box just for a user's choice, so the handler is
  // called directly.
  second->LayoutChosen();
  // The choice is remembered in the configuration at once, while the shown layout and its pages
  // wait for Apply.
  EXPECT_EQ(config.SelectedLayoutID, 6);
  EXPECT_EQ(second->Layout(), layouts.GetLayoutByID(3));
  EXPECT_EQ(second->Preview()->PageCount(), pages);
  second->ApplyClicked();
  EXPECT_EQ(second->Layout(), layouts.GetLayoutByID(6));
}

TEST_F(PrintWindowTest, EmptyLayoutListOpensOnAnEmptyPreviewSilently)
{
  // Declared before the window, so the list is still there when the window is destroyed.
  THoleLogList none;
  HoleLogPrintContext().Layouts = &none;
  auto window = Open();
  EXPECT_EQ(window->Layout(), nullptr);
  EXPECT_EQ(window->Preview()->PageCount(), 0);
  EXPECT_TRUE(answers.shown.empty());
  // Opening without a layout is silent, but an explicit Apply has to say what is missing.
  window->ApplyClicked();
  ASSERT_EQ(answers.shown.size(), 1u);
  EXPECT_EQ(answers.shown[0].text, QStringLiteral("Select print layout"));
}

TEST_F(PrintWindowTest, MarginsPaperAndTableGoIntoTheLayout)
{
  auto window = Open();
  THoleLogLayout *layout = layouts.Get(0);
  window->edMarginLeft->setValue(25.5);
  window->cbPageSize->setCurrentIndex(window->cbPageSize->findText(QStringLiteral("A3 297 x 420 mm")));
  window->cbTable->setCurrentIndex(2);
  window->cbDrawTableOnEachPage->setChecked(true);
  window->ApplyClicked();
  EXPECT_EQ(layout->MarginLeft(), 25.5);
  // 8 is the ID under which the A3 paper was registered in LayoutWorld.
  EXPECT_EQ(layout->PageSize()->PaperID, 8);
  EXPECT_EQ(layout->Table(), tables.Get(2));
  EXPECT_TRUE(layout->DrawTableOnEachPage());
  // Each preview page is one whole sheet of the paper.
  EXPECT_EQ(window->Preview()->PageWidth(), TPreviewDevice::MMToPixels(297, 300));
  // At 300 dpi, 297 mm are about 3508 pixels and 420 mm about 4961.
  EXPECT_EQ(window->Preview()->PageHeight(), TPreviewDevice::MMToPixels(420, 300));
}

TEST_F(PrintWindowTest, AbsurdSizesGiveAMessageNotAHang)
{
  auto window = Open();
  ASSERT_TRUE(answers.shown.empty());
  // Top and bottom margins together take 300 mm, more than the 297 mm height of an A4 sheet.
  window->edMarginTop->setValue(150);
  window->edMarginBottom->setValue(150);
  window->ApplyClicked();
  ASSERT_EQ(answers.shown.size(), 1u);
  EXPECT_EQ(answers.shown[0].text, QStringLiteral("The layout leaves no room for the log on the page."));
  // The page count has to stay bounded; with no room for the log, further pages would never bring
  // it to an end.
  EXPECT_LE(window->Preview()->PageCount(), 1);

  // Margins wider than the sheet and columns of width 0 are drawn as they come, without a message.
  window->edMarginTop->setValue(10);
  window->edMarginBottom->setValue(10);
  window->edMarginLeft->setValue(150);
  window->edMarginRight->setValue(150);
  THoleLogLayout *layout = window->Layout();
  for (int i = 0; i < layout->Windows().Count(); ++i) {
    // Automatic sizing is switched off so that 0 stands as the column's fixed width.
    layout->Windows().Get(i)->AutoSize = false;
    layout->Windows().Get(i)->Width = 0;
  }
  window->ApplyClicked();
  EXPECT_GE(window->Preview()->PageCount(), 1);
  // Still the one message from the vertical margins; the second Apply added none.
  EXPECT_EQ(answers.shown.size(), 1u);
}

TEST_F(PrintWindowTest, CtrlWheelZoomsByATenthAtLeastOnePercent)
{
  auto window = Open();
  TPagePreview *preview = window->Preview();
  EXPECT_EQ(preview->Scale(), 54);
  // A step is a tenth of the scale but at least 1. From 5 a tenth is 0.5, so it goes to 6 or 4;
  // 250 moves by 25, and 54 goes to 59, as scales are whole numbers.
  const struct {
    int from, delta, to;
  } cases[] = {{5, 120, 6}, {5, -120, 4}, {250, 120, 275}, {250, -120, 225}, {54, 120, 59}};
  for (const auto &c : cases) {
    preview->SetScale(c.from);
    const QPointF at(10, 10);
    // The movement goes into the angle delta, where 120 is one notch of a usual wheel; the pixel
    // delta stays empty.
    QWheelEvent wheel(at, preview->viewport()->mapToGlobal(at), QPoint(), QPoint(0, c.delta), Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(preview->viewport(), &wheel);
    EXPECT_EQ(preview->Scale(), c.to) << c.from << " " << c.delta;
    EXPECT_EQ(preview->ScaleMode(), TPreviewScaleMode::Fixed);
  }
}

TEST_F(PrintWindowTest, ReleaseFindsColumnAndCellAndDoubleClickOpensTheRightDialog)
{
  auto window = Open();
  THoleLogLayout *layout = window->Layout();
  ASSERT_NE(layout->Table(), nullptr);
  TPagePreview *preview = window->Preview();
  const QRect page = preview->PageRect(0);
  // Pixels per millimetre on the canvas: at 96 dpi and a scale of 54 percent this is 96 / 25.4 *
  // 0.54, about 2.04.
  const double pxPerMM = preview->Canvas()->logicalDpiX() / 25.4 * preview->Scale() / 100.0;
  // Turns millimetres on the first page into a canvas point, starting from where that page lies on
  // the canvas.
  const auto at = [&](double xmm, double ymm) {
    return page.topLeft() + QPoint(int(std::lround(xmm * pxPerMM)), int(std::lround(ymm * pxPerMM)));
  };
  TGraphicsWindow *second = layout->Windows().Get(1);
  TBoreholeLogPage area;
  layout->Windows().GetPage(0, area);
  // The middle of the column, so rounding to whole pixels cannot move the click into a neighbour.
  const double x = (second->Rect.Left + second->Rect.Right) / 2;

  // In the column area of the second column.
  QTest::mouseClick(preview->Canvas(), Qt::LeftButton, {}, at(x, area.Rect.Top + 30));
  EXPECT_EQ(window->ClickedGraphWindow, second);
  EXPECT_EQ(window->ClickedTableField, nullptr);
  // The handler takes no position: it acts on the column or cell that the last click left in the
  // window.
  window->DoubleClicked();
  EXPECT_EQ(columnDialogs, 1);
  EXPECT_EQ(cellDialogs, 0);

  // Above the column area, in the table: no column, but a cell.
  QTest::mouseClick(preview->Canvas(), Qt::LeftButton, {}, at(x, layout->TableRect.Top + 2));
  EXPECT_EQ(window->ClickedGraphWindow, nullptr);
  EXPECT_NE(window->ClickedTableField, nullptr);
  // The column counter must stay at 1, which shows that the earlier column was forgotten.
  window->DoubleClicked();
  EXPECT_EQ(columnDialogs, 1);
  EXPECT_EQ(cellDialogs, 1);

  // Outside every page: both cleared, so a double click does nothing.
  QTest::mouseClick(preview->Canvas(), Qt::LeftButton, {}, at(x, area.Rect.Top + 30));
  // A column is selected again first; otherwise the clearing by the next click could not be seen.
  ASSERT_NE(window->ClickedGraphWindow, nullptr);
  // Three pixels beyond the lower right corner of the last page, and so on no sheet.
  const QPoint outside = preview->PageRect(preview->PageCount() - 1).bottomRight() + QPoint(3, 3);
  QTest::mouseClick(preview->Canvas(), Qt::LeftButton, {}, outside);
  EXPECT_EQ(window->ClickedGraphWindow, nullptr);
  EXPECT_EQ(window->ClickedTableField, nullptr);
  window->DoubleClicked();
  EXPECT_EQ(columnDialogs + cellDialogs, 2);
}

TEST_F(PrintWindowTest, ColumnDialogOkRebuildsThePreview)
{
  // This hook changes the column and returns true, as an OK would, which makes the window rebuild
  // its pages.
  HoleLogPrintContext().ColumnSettings = [](TGraphicsWindow *column, THoleLogLayout *, QWidget *) {
    column->Description = QStringLiteral("Renamed head");
    return true;
  };
  auto window = Open();
  window->ClickedGraphWindow = window->Layout()->Windows().Get(0);
  window->DoubleClicked();
  ASSERT_EQ(window->Preview()->PageCount(), 1);
  // The remembered column survives the rebuild, so a further double click reaches the same one.
  EXPECT_EQ(window->ClickedGraphWindow, window->Layout()->Windows().Get(0)) << "the click stays";
  window->btnPrint->click();
  ASSERT_EQ(jobs.size(), 1);
  // The head wraps inside its narrow column, so its words come on lines of their own.
  const QString text = PdfText(jobs[0]);
  EXPECT_TRUE(text.contains(QStringLiteral("Renamed")) && text.contains(QStringLiteral("head")));
}

TEST_F(PrintWindowTest, PrintMakesOneJobTitledWithTheHoleName)
{
  auto window = Open();
  // The return value is the number of pages printed, and the pages share one job.
  EXPECT_EQ(window->PrintWithDialog(), window->Preview()->PageCount());
  ASSERT_EQ(jobs.size(), 1);
  EXPECT_EQ(PdfPages(jobs[0]), window->Preview()->PageCount());
  EXPECT_EQ(PdfTitle(jobs[0]), QStringLiteral("B-1"));
  EXPECT_TRUE(PdfText(jobs[0]).contains(QStringLiteral("B-1")));

  // A cancelled dialog prints nothing.
  HoleLogPrintContext().PrintDialog = [](QPrinter &, int, QWidget *) { return false; };
  // 0 means cancelled, which differs from the -1 of a failed print.
  EXPECT_EQ(window->PrintWithDialog(), 0);
  EXPECT_EQ(jobs.size(), 1);
}

TEST_F(PrintWindowTest, PageRangeOfALongHole)
{
  auto deep = LayeredHole(world.World, {{0, 10}, {10, 70}});
  // The hole is exchanged before the window opens, because the window takes the plain pointer.
  hole = std::move(deep);
  auto window = Open();
  const int count = window->Preview()->PageCount();
  // At 1:100 the 70 m of the hole take 700 mm, more than two A4 sheets of 297 mm can hold.
  ASSERT_GE(count, 3);
  // One page per row.
  EXPECT_EQ(window->Preview()->PageRect(1).left(), window->Preview()->PageRect(0).left());
  EXPECT_GT(window->Preview()->PageRect(1).top(), window->Preview()->PageRect(0).bottom());
  // Starts at -1, a value no page count has, so a hook that was never called is noticed.
  int offered = -1;
  HoleLogPrintContext().PrintDialog = [&offered](QPrinter &printer, int pages, QWidget *) {
    offered = pages;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPrintRange(QPrinter::PageRange);
    // Qt counts pages from 1 and includes both ends, so 2 to 3 gives two pages out of the whole
    // log.
    printer.setFromTo(2, 3);
    return true;
  };
  EXPECT_EQ(window->PrintWithDialog(), 2);
  EXPECT_EQ(offered, count);
  EXPECT_EQ(PdfPages(jobs.last()), 2);
}

TEST_F(PrintWindowTest, UnwritableTargetGivesTheReasonAndLeavesNoFile)
{
  auto window = Open();
  HoleLogPrintContext().BeforeJob = [this](QPrinter &printer, const QString &) {
    // The folder does not exist and printing must not create it, so the output cannot be opened.
    printer.setOutputFileName(dir.filePath(QStringLiteral("missing/folder/log.pdf")));
  };
  EXPECT_EQ(window->PrintWithDialog(), -1);
  ASSERT_EQ(answers.shown.size(), 1u);
  EXPECT_EQ(answers.shown[0].kind, ui::MessageKind::Error);
  EXPECT_TRUE(answers.shown[0].text.startsWith(QStringLiteral("Printing failed: ")))
      << answers.shown[0].text.toStdString();
  // The text has to be longer than its prefix: a reason must follow.
  EXPECT_GT(answers.shown[0].text.size(), QStringLiteral("Printing failed: ").size());
  EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("missing/folder/log.pdf"))));
  EXPECT_TRUE(window->isVisible());
}

TEST_F(PrintWindowTest, RenameTable)
{
  auto window = Open();
  // An empty text is an OK with nothing typed, not a cancel, so the window has to refuse it and
  // keep the old name.
  answers.queueText(QString());
  window->RenameTableClicked();
  ASSERT_EQ(answers.shown.size(), 1u);
  EXPECT_EQ(answers.shown[0].text, QStringLiteral("Table name cannot be empty."));
  EXPECT_EQ(tables.Get(0)->TableName, QStringLiteral("Standard table"));
  answers.queueText(QStringLiteral("Site table"));
  window->RenameTableClicked();
  EXPECT_EQ(tables.Get(0)->TableName, QStringLiteral("Site table"));
  // The new name must reach the combo box too, not just the table.
  EXPECT_EQ(window->cbTable->itemText(0), QStringLiteral("Site table"));
  EXPECT_EQ(answers.prompts.first(), QStringLiteral("Rename table"));
}

TEST_F(PrintWindowTest, AfterTheManagerDeletedTheShownCloneTheFirstIsApplied)
{
  auto clone = std::make_unique<THoleLogLayout>(0);
  clone->Assign(layouts.Get(2));
  // The ID is set after Assign, so the clone ends up with a number of its own whatever was copied.
  // With eight layouts in the list this is 9.
  clone->ID = layouts.NextID();
  clone->SetDescription(QStringLiteral("Layout 2 - copy"));
  layouts.Add(std::move(clone));
  config.SelectedLayoutID = 9;
  HoleLogPrintContext().LayoutManager = [this](QWidget *) {
    THoleLogList edited;
    // Copies just the first eight layouts, which leaves out the clone that the window is showing.
    for (int i = 0; i < 8; ++i) {
      auto copy = std::make_unique<THoleLogLayout>(0);
      copy->Assign(layouts.Get(i));
      edited.Add(std::move(copy));
    }
    // The list is refilled while the window is open. The window has to look its layout up again
    // afterwards and must not go on using the pointer it had.
    layouts.Assign(&edited);
    return true;
  };
  auto window = Open();
  ASSERT_EQ(window->Layout()->ID, 9);
  window->LayoutManagerClicked();
  EXPECT_EQ(window->Layout(), layouts.Get(0));
  EXPECT_EQ(window->cbLayouts->count(), 8);
  // The configuration follows the fallback, so the ID of the deleted layout is not kept.
  EXPECT_EQ(config.SelectedLayoutID, 1);
  EXPECT_GT(window->Preview()->PageCount(), 0);
  EXPECT_TRUE(answers.shown.empty());
}

TEST_F(PrintWindowTest, AfterTheManagerEditedTheShownLayoutItIsAppliedWithItsNewColumns)
{
  HoleLogPrintContext().LayoutManager = [this](QWidget *) {
    THoleLogList edited;
    // The manager edits a copy of the whole list and writes it back in one go, here with an extra
    // column in layout 1.
    edited.Assign(&layouts);
    THoleLogLayout *standard = edited.GetLayoutByID(1);
    auto column =
        std::make_unique<TGraphicsWindow>(standard->Windows().NextID(), false, &standard->Windows());
    column->Description = QStringLiteral("Added");
    standard->Windows().Add(std::move(column));
    layouts.Assign(&edited);
    return true;
  };
  auto window = Open();
  ASSERT_EQ(window->Layout()->Windows().Count(), 8);
  window->LayoutManagerClicked();
  EXPECT_EQ(window->Layout(), layouts.GetLayoutByID(1));
  EXPECT_EQ(window->Layout()->Windows().Count(), 9);
  // The applied layout must have its hole again; without it the log could not be drawn after the
  // edit.
  EXPECT_EQ(window->Layout()->Hole(), hole.get());
  window->PrintWithDialog();
  ASSERT_EQ(jobs.size(), 1);
  EXPECT_TRUE(PdfText(jobs[0]).contains(QStringLiteral("Added")));
}

// Serial printing ------------------------------------------------------------------------------

struct SerialPrintingTest : PrintWindowTest {
  // What LoadHole can find, by ID. A test adds an entry to offer another hole or uses an unknown
  // ID to make loading fail.
  std::map<int, QString> database{{11, QStringLiteral("B-11")}, {12, QStringLiteral("B-12")}};
  QList<int> loads;
  THolesDBInfoList holes;
  std::vector<THoleLogLayout *> chosen;

  SerialPrintingTest()
  {
    // The base constructor has already filled the context; just the two hooks for loading holes
    // are added.
    THoleLogPrintContext &c = HoleLogPrintContext();
    c.NewHole = [this] { return world.World.EmptyHole(); };
    c.LoadHole = [this](THole *target, int id) {
      // Noted before the lookup, so failed attempts count as loads too.
      loads << id;
      if (!database.count(id))
        return false;
      // The target may still hold the previous hole, and its layers would mix with the new one.
      target->ClearData();
      TLayer *layer = target->Layers.AddLayer();
      layer->SetTop(0);
      layer->SetFloor(4);
      layer->SetSoilID(0, 101);
      target->HoleName()->SetValue(database[id]);
      return true;
    };
    holes.Append(11, QStringLiteral("B-11"));
    holes.Append(12, QStringLiteral("B-12"));
    // Positions 0, 3 and 7 in the list; the pointers are borrowed from it.
    chosen = {layouts.Get(0), layouts.Get(3), layouts.Get(7)};
  }
};

// Grouping 0 prints the layouts of one hole together, grouping 1 the holes of one layout. Either
// way two holes and three layouts make six jobs.
TEST_F(SerialPrintingTest, TwoHolesThreeLayoutsInBothOrders)
{
  layouts.Get(3)->SetDepthScale(50);
  EXPECT_EQ(PrintHoleLogs(&holes, &chosen, 0), 6);
  ASSERT_EQ(jobs.size(), 6);
  EXPECT_EQ(names.join(u','), QStringLiteral("B-11,B-11,B-11,B-12,B-12,B-12"));
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(PdfTitle(jobs[i]), names[i]);
    EXPECT_GE(PdfPages(jobs[i]), 1);
  }
  EXPECT_EQ(layouts.Get(3)->DepthScale(), 50) << "each layout prints at its own scale";
  EXPECT_EQ(answers.shown.back().text, QStringLiteral("Finished"));

  // Clearing the jobs restarts the file numbers at job1.pdf, so the second run reuses the names of
  // the first.
  jobs.clear();
  names.clear();
  EXPECT_EQ(PrintHoleLogs(&holes, &chosen, 1), 6);
  EXPECT_EQ(names.join(u','), QStringLiteral("B-11,B-12,B-11,B-12,B-11,B-12"));
  // The loads were not cleared. Grouped by hole, each hole is loaded once, which is 2; grouped by
  // layout, it is loaded anew for each job, which is 6.
  EXPECT_EQ(loads.size(), 2 + 6);
}

TEST_F(SerialPrintingTest, IntoOnePdfFileEveryJobGetsAFileOfItsOwnTitledWithItsHole)
{
  // As the print dialog leaves it: one file for the whole run, no hook per job.
  HoleLogPrintContext().BeforeJob = nullptr;
  const QString chosen = dir.filePath(QStringLiteral("logs.pdf"));
  HoleLogPrintContext().PrintDialog = [chosen](QPrinter &printer, int, QWidget *) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(chosen);
    return true;
  };
  // The slash and the colon of this name must not reach the file system: both become an
  // underscore, giving ".._B_11".
  database[13] = QStringLiteral("../B:11");
  // A second hole with the name B-11, which gets the suffix "(2)" instead of replacing the first
  // file.
  database[14] = QStringLiteral("B-11");
  holes.Append(13, QStringLiteral("../B:11"));
  holes.Append(14, QStringLiteral("B-11"));
  std::vector<THoleLogLayout *> one{layouts.Get(0)};
  EXPECT_EQ(PrintHoleLogs(&holes, &one, 0), 4);
  const QStringList expected{"logs - B-11.pdf", "logs - B-12.pdf", "logs - .._B_11.pdf",
                             "logs - B-11 (2).pdf"};
  QStringList written = QDir(dir.path()).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
  // A sorted copy serves the comparison with the folder; the original keeps the printing order,
  // which the message and the titles below rely on.
  QStringList sortedExpected = expected;
  sortedExpected.sort();
  written.sort();
  EXPECT_EQ(written, sortedExpected) << "nothing written outside the chosen folder, nothing overwritten";
  EXPECT_EQ(answers.shown.back().text, "Finished. The logs were written to the folder " +
                                           QDir::toNativeSeparators(dir.path()) + ": " + expected.join(", "));
  // The titles keep the names as they are stored; just the file names are adapted.
  const QStringList titles{"B-11", "B-12", "../B:11", "B-11"};
  for (int i = 0; i < expected.size(); ++i) {
    const QString file = dir.filePath(expected[i]);
    EXPECT_EQ(PdfTitle(file), titles[i]) << expected[i].toStdString();
    EXPECT_TRUE(PdfText(file).contains(titles[i])) << expected[i].toStdString();
  }

  // Several layouts: the layout's name tells the files of one hole apart.
  for (const QString &f : written)
    QFile::remove(dir.filePath(f));
  THolesDBInfoList single;
  single.Append(11, QStringLiteral("B-11"));
  // One hole with two layouts would give two equal names, so the layout's name is added to each.
  std::vector<THoleLogLayout *> two{layouts.Get(0), layouts.Get(3)};
  EXPECT_EQ(PrintHoleLogs(&single, &two, 1), 2);
  written = QDir(dir.path()).entryList({QStringLiteral("*.pdf")}, QDir::Files);
  EXPECT_EQ(written.size(), 2);
  EXPECT_TRUE(written.contains("logs - B-11 - " + layouts.Get(0)->Name() + ".pdf"))
      << written.join(',').toStdString();

  // A single job goes to the file chosen.
  QFile::remove(dir.filePath(written.value(0)));
  // Both files are gone before the last run, so its result cannot be mistaken for an earlier one.
  QFile::remove(dir.filePath(written.value(1)));
  EXPECT_EQ(PrintHoleLogs(&single, &one, 0), 1);
  EXPECT_EQ(PdfTitle(chosen), QStringLiteral("B-11"));
}

TEST_F(SerialPrintingTest, EmptyListsMissingHolesAndCancel)
{
  THolesDBInfoList none;
  EXPECT_EQ(PrintHoleLogs(&none, &chosen, 0), 0);
  // No list of layouts at all is handled like an empty one.
  EXPECT_EQ(PrintHoleLogs(&holes, nullptr, 0), 0);
  EXPECT_TRUE(answers.shown.empty()) << "no dialog and no message";
  // The lists are checked before a hole is loaded.
  EXPECT_TRUE(loads.isEmpty());

  THolesDBInfoList withGap;
  withGap.Append(11, QStringLiteral("B-11"));
  // The database has no hole 99. Its job is skipped and the run goes on, so two of three are
  // printed.
  withGap.Append(99, QStringLiteral("gone"));
  withGap.Append(12, QStringLiteral("B-12"));
  std::vector<THoleLogLayout *> one{layouts.Get(0)};
  EXPECT_EQ(PrintHoleLogs(&withGap, &one, 0), 2);
  EXPECT_EQ(names.join(u','), QStringLiteral("B-11,B-12"));
  EXPECT_EQ(answers.shown.back().text, QStringLiteral("Finished"));

  HoleLogPrintContext().PrintDialog = [](QPrinter &, int, QWidget *) { return false; };
  // The earlier run left its own message, so the list is emptied before counting.
  answers.shown.clear();
  EXPECT_EQ(PrintHoleLogs(&holes, &chosen, 0), 0);
  // The two jobs are those of the run before; the cancelled one started none.
  EXPECT_EQ(jobs.size(), 2);
  ASSERT_EQ(answers.shown.size(), 1u);
  EXPECT_EQ(answers.shown[0].text, QStringLiteral("Finished"));
}

TEST_F(SerialPrintingTest, DialogListsHolesOfTheLastProjectAndReturnsTheTicked)
{
  TDatabaseProjectGroups groups;
  // A new list of groups already contains one, and the projects are put into that.
  TDatabaseProjectGroup *group = groups.Get(0);
  for (int id : {1, 2, 3}) {
    auto project = std::make_unique<TDatabaseProject>(id, nullptr, nullptr, nullptr);
    project->ProjectName()->SetValue(QStringLiteral("P%1").arg(id));
    // Just project 2 is archived, so two of the three should be offered.
    project->IsArchive = id == 2;
    group->Add(std::move(project));
  }
  TDatabaseProject *third = group->GetProjectByID(3);
  third->Tests.Append(11, QStringLiteral("B-11"));
  third->Tests.Append(12, QStringLiteral("B-12"));
  // Holes from other projects are kept in a list of their own and appear below the separator.
  third->ForeginTests.Append(40, QStringLiteral("X-40"));
  HoleLogPrintContext().Projects = &groups;
  config.LastProjectID = 3;
  config.SelectedLayoutID = 4;

  WhenModal([](QDialog *dialog) {
    auto *form = static_cast<TfrmSerialPrinting *>(dialog);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Print list of holes"));
    EXPECT_EQ(form->cbProjects->count(), 2) << "archived projects are left out";
    EXPECT_EQ(form->cbProjects->currentText(), QStringLiteral("P3"));
    QStringList entries;
    for (int i = 0; i < form->lbTests->count(); ++i)
      entries << form->lbTests->item(i)->text();
    EXPECT_EQ(entries.join(u','), QStringLiteral("B-11,B-12,-----,X-40"));
    // The separator is a row like the others, so it must be disabled to stay out of a selection.
    EXPECT_FALSE(form->lbTests->item(2)->flags() & Qt::ItemIsEnabled);
    // Row 3 holds the layout with the ID 4, the one selected in the configuration, and it is
    // ticked beforehand.
    EXPECT_EQ(form->lbLayouts->item(3)->checkState(), Qt::Checked);
    EXPECT_EQ(form->lbLayouts->item(0)->checkState(), Qt::Unchecked);
    // Everything is ticked, then B-12 is taken out again. B-11 and X-40 remain, and the separator
    // must not be returned as a hole.
    form->btnSelectAll->click();
    form->lbTests->item(1)->setCheckState(Qt::Unchecked);
    form->lbLayouts->item(6)->setCheckState(Qt::Checked);
    form->cbGroupBy->setCurrentIndex(1);
    form->btnPrint->click();
  });
  THolesDBInfoList picked;
  // An old entry in the result list, which the dialog has to replace and not extend.
  picked.Append(99, QStringLiteral("old"));
  std::vector<THoleLogLayout *> layoutsPicked;
  int groupBy = -1;
  ASSERT_TRUE(ShowSerialPrinting(picked, layoutsPicked, groupBy));
  ASSERT_EQ(picked.Count(), 2);
  EXPECT_EQ(picked.Get(0)->ID, 11);
  EXPECT_EQ(picked.Get(1)->HoleName, QStringLiteral("X-40"));
  // Layout 4 was ticked on opening and row 6 by hand; they come back in the order of the list.
  EXPECT_EQ(layoutsPicked, (std::vector<THoleLogLayout *>{layouts.Get(3), layouts.Get(6)}));
  EXPECT_EQ(groupBy, 1);

  // OK with no hole ticked is no run.
  WhenModal([](QDialog *dialog) { static_cast<TfrmSerialPrinting *>(dialog)->btnPrint->click(); });
  // A newly opened dialog has no hole ticked. The result is false and the list is emptied, so the
  // earlier choice cannot be printed by mistake.
  EXPECT_FALSE(ShowSerialPrinting(picked, layoutsPicked, groupBy));
  EXPECT_EQ(picked.Count(), 0);
}

} // namespace
