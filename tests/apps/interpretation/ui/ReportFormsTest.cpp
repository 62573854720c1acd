/*
 * Drives the report, dual log, legend, header and mean value windows of the main window with a
 * real GEF test loaded. Each test gets its window from StartWithTest and works a dialog in a
 * callback given to RunModal or WhenShown, which leaves its results in captured locals for
 * checking afterwards. A window that opens from within another needs its WhenShown callback in
 * place before the call that opens it. Printing goes to numbered PDF files, so the printed pages
 * can be compared with the previewed ones.
 */
#include "WindowFixture.h"

#include "DualLogDialogs.h"
#include "LegendAndHeaderWindows.h"
#include "RangeDialogs.h"
#include "TabularReportDialogs.h"

#include "ConfigFolder.h"
#include "DaneSondowania.h"
#include "DialogAnswers.h"
#include "PdfInfo.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>

namespace
{

class ReportForms : public SondrelWindowFixture
{
protected:
  TSondrelMainWindow &StartWithTest()
  {
    TSondrelMainWindow &window = Start();
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value; a failed load therefore still hands back the window.
    EXPECT_TRUE(window.Shell().OpenTestFile(CopyReal("gef/cpt.gef", "cpt.gef")));
    window.PrintDialog = [this](QPrinter &printer) {
      printer.setOutputFormat(QPrinter::PdfFormat);
      // The counter rises before the name is built: the first print writes printed1.pdf, and
      // lastPdf then gives that same name.
      printer.setOutputFileName(dir.filePath(QStringLiteral("printed%1.pdf").arg(++printed)));
      return true;
    };
    return window;
  }
  QString lastPdf() const { return dir.filePath(QStringLiteral("printed%1.pdf").arg(printed)); }
  int printed = 0;
};

TEST_F(ReportForms, FileReportPreviewsAndPrintsTheLoadedTest)
{
  TSondrelMainWindow &window = StartWithTest();
  ASSERT_TRUE(window.Action("fileReport")->isEnabled());
  int previewPages = 0;
  const bool shown = RunModal<TfrmReport>(window.Action("fileReport"), [&](TfrmReport &report) {
    report.AddColumn(0);
    report.AddColumn(1);
    report.TitleEdit()->setText("Report of cpt");
    WhenShown<TfrmPrintPrev>([&](TfrmPrintPrev &preview) {
      previewPages = preview.PageCount();
      preview.PrintButton()->click();
      preview.reject();
    });
    report.PreviewButton()->click();
    report.reject();
  });
  ASSERT_TRUE(shown);
  ASSERT_GT(previewPages, 1);
  EXPECT_EQ(PdfPages(lastPdf()), previewPages);
  EXPECT_TRUE(PdfText(lastPdf()).contains("Report of cpt"));
  EXPECT_TRUE(QFile::exists(QDir(GetConfigDirectory()).filePath("report.cfg")));
}

TEST_F(ReportForms, DualLogOptionsThenTheWindowWhichKeepsItsPrinter)
{
  TSondrelMainWindow &window = StartWithTest();
  const QString left = CopyReal("gef/cpt.gef", "left.gef");
  // Cancel leaves the configuration as it was, but for the vertical axis, which is taken when chosen.
  ASSERT_TRUE(RunModal<TfrmDualConfig>(window.Action("graphDualLog"), [&](TfrmDualConfig &options) {
    options.SetFile(1, left);
    options.Elevations()->setChecked(true);
    options.reject();
  }));
  // SetFile counts files from 1 while DFiles counts from 0, so file 1 is entry 0.
  EXPECT_TRUE(DualLogConfig().DFiles[0].FName.isEmpty());
  EXPECT_EQ(DualLogConfig().DFiles[0].aDane, nullptr);
  EXPECT_TRUE(DualLogConfig().ShowZ);
  // The cancelled dialog left this shared setting on; the second run starts with it off again.
  DualLogConfig().ShowZ = false;

  int pages = 0;
  bool windowShown = false;
  ASSERT_TRUE(RunModal<TfrmDualConfig>(window.Action("graphDualLog"), [&](TfrmDualConfig &options) {
    options.SetFile(1, left);
    options.SingleTest()->setChecked(true);
    options.ShowClass(1)->setChecked(false);
    options.ShowChannels(1)->setChecked(true);
    // The entry is found by its data value 1, not by its row, so the order of the box does not
    // matter.
    options.ChannelBox(0)->setCurrentIndex(options.ChannelBox(0)->findData(1));
    WhenShown<TfrmDualCh>([&](TfrmDualCh &log) {
      windowShown = true;
      pages = log.PageCount();
      log.PrintButton()->click();
      log.reject();
    });
    options.btnOkClick();
  }));
  EXPECT_TRUE(windowShown);
  EXPECT_EQ(answers.shown.size(), 0u);
  ASSERT_GE(pages, 1);
  EXPECT_EQ(PdfPages(lastPdf()), pages);
  EXPECT_EQ(DualLogConfig().DFiles[0].FName, left);
  EXPECT_TRUE(QFile::exists(QDir(GetConfigDirectory()).filePath("sondrel.print")));
}

TEST_F(ReportForms, LegendAndHeaderPrintOpenFromTheWindow)
{
  TSondrelMainWindow &window = StartWithTest();
  int legendPages = 0;
  ASSERT_TRUE(RunModal<TfrmLegend>(window.Action("graphLegend"), [&](TfrmLegend &legend) {
    legend.ClassList()->item(0)->setCheckState(Qt::Checked);
    legend.Generate();
    legendPages = legend.PageCount();
    EXPECT_TRUE(legend.CopyPage());
    legend.reject();
  }));
  EXPECT_GE(legendPages, 1);
  EXPECT_FALSE(QGuiApplication::clipboard()->image().isNull());

  bool headerShown = false;
  WhenShown<TfrmHeaderPrint>([&](TfrmHeaderPrint &print) {
    // Stays false both when the window never appears and when it appears without a page.
    headerShown = print.PageCount() >= 1;
    print.reject();
  });
  window.ShowHeaderPrint(window.Shell().Test());
  EXPECT_TRUE(headerShown);
}

TEST_F(ReportForms, MeanValuesOffersTheChannelReport)
{
  TSondrelMainWindow &window = StartWithTest();
  ASSERT_TRUE(RunModal<TMeanDlg>(window.Action("dataMeanInIntervals"), [&](TMeanDlg &dialog) {
    // Only the button's state is checked; the report itself is not opened here.
    EXPECT_TRUE(dialog.ReportButton()->isEnabled());
    dialog.reject();
  }));
}

} // namespace
