/*
 * Drives the report dialogs through a fixture that replaces the print, file and printer choosers
 * with lambdas, so printing lands in PDF files and file names come from a test variable. A test
 * registers a handler for a modal dialog, makes the call that opens it, and then checks the report
 * object, the messages shown or the files written. The handler has to be registered before that
 * call. What a dialog remembers is checked by building a second one over the same configuration
 * directory and ini path.
 */
#include "ChannelReportDialogs.h"
#include "PageChoosers.h"
#include "PagePreview.h"
#include "TabularReportDialogs.h"
#include "WidgetsApp.h"

#include "DaneSondowania.h"
#include "DialogAnswers.h"
#include "IniFile.h"
#include "PdfInfo.h"
#include "TestFileLoader.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>

namespace
{

// Keeps the state behind the replaced choosers. The lambdas capture this, so they have to be
// removed before the fixture is destroyed.
class ReportDialogs : public ProgramObjects
{
protected:
  void SetUp() override
  {
    ProgramObjects::SetUp();
    // A fatal assertion leaves just the function it stands in, so a failed base set-up would
    // otherwise carry on here with objects that may not exist.
    if (HasFatalFailure())
      return;
    ASSERT_TRUE(LoadOpenTest());
    configDir = dir.filePath(QStringLiteral("cfg"));
    ASSERT_TRUE(QDir().mkpath(configDir));
    iniFile = dir.filePath(QStringLiteral("sondrel.ini"));
    // The counter is raised before it is used, so the first printout is print1.pdf and lastPdf()
    // names the newest one.
    PagePrintDialog() = [this](QPrinter &printer) {
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(dir.filePath(QStringLiteral("print%1.pdf").arg(++printed)));
      return true;
    };
    // Records the request for later checks and answers with nextFile. An empty nextFile answers
    // with index -1, any other name with index 0.
    PageFileChooser() = [this](const TPageFileRequest &request) {
      requests.push_back(request);
      return TPageFileChoice{nextFile, nextFile.isEmpty() ? -1 : 0};
    };
    // Without a printer this returns before the counter moves, so lastPdf() still points to the
    // previous printout.
    SelectedPrinter() = [this](QPrinter &printer) {
      if (!hasPrinter)
        return false;
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(dir.filePath(QStringLiteral("print%1.pdf").arg(++printed)));
      return true;
    };
  }
  void TearDown() override
  {
    // The chooser functions hand out storage that outlives the fixture. A lambda left there would
    // use a destroyed object in the next test that prints.
    PagePrintDialog() = nullptr;
    PageFileChooser() = nullptr;
    SelectedPrinter() = nullptr;
    ProgramObjects::TearDown();
  }

  // Meaningful only after a printout: with the counter at 0 it gives print0.pdf, a name the
  // lambdas do not produce.
  QString lastPdf() const { return dir.filePath(QStringLiteral("print%1.pdf").arg(printed)); }

  // SetUp creates the directory but merely names the ini file. A test sets nextFile before the
  // call that asks for a file name.
  QString configDir, iniFile, nextFile;
  std::vector<TPageFileRequest> requests;
  int printed = 0;
  bool hasPrinter = true;
};

// Tabular report ------------------------------------------------------------------------------------

TEST_F(ReportDialogs, RefusalsOfPreviewBuildNothing)
{
  // One dialog serves all the cases, so the state left by one refusal is the starting point of the
  // next.
  TfrmReport dialog(*GlobalTest, *GlobalCFG, configDir);
  dialog.AddColumn(0);
  dialog.AddColumn(1);
  dialog.Columns()->setCurrentRow(1);
  bool previewShown = false;
  ModalAnswers modal;
  // The handler rejects the preview, so one that opens by mistake fails the test instead of
  // waiting for a user.
  modal.on<TfrmPrintPrev>([&](TfrmPrintPrev &preview) {
    previewShown = true;
    preview.reject();
  });
  struct Case {
    const char *name;
    std::function<void()> arrange;
    QString message;
  };
  // The order matters, because each step repairs what the previous one broke. The second case puts
  // the size back from 200 to 25 before it spoils the interval. The last case leaves the interval
  // empty and still expects the caption message, so data type 0 has to pass without an interval.
  const std::vector<Case> cases{
      {"too wide", [&] { dialog.SizeEdit()->setValue(200); }, ReportPageTooNarrowMessage},
      {"mean interval 0",
       [&] {
         dialog.SizeEdit()->setValue(25);
         dialog.DataType(1)->setChecked(true);
         dialog.IntervalEdit()->setText("0");
       },
       ReportIntervalMessage},
      {"point without interval",
       [&] {
         dialog.DataType(2)->setChecked(true);
         dialog.IntervalEdit()->clear();
       },
       ReportIntervalMessage},
      {"empty caption",
       [&] {
         dialog.DataType(0)->setChecked(true);
         dialog.CaptionEdit()->clear();
       },
       ReportColumnEmptyMessage},
  };
  for (const Case &c : cases) {
    // Messages pile up in this list, so without clearing it the second case would compare two
    // texts with one.
    answers.shown.clear();
    c.arrange();
    dialog.btnPreviewClick();
    EXPECT_EQ(shownTexts(), QStringList{c.message}) << c.name;
    // The checks have to come before the report is filled: a refusal leaves no half-built columns
    // behind.
    EXPECT_TRUE(dialog.Report().Columns.empty()) << c.name;
  }
  // Gives queued events a chance to run, so a preview that was merely posted would still set the
  // flag before it is read.
  QApplication::processEvents();
  EXPECT_FALSE(previewShown);
  EXPECT_FALSE(QFile::exists(QDir(configDir).filePath("report.cfg")));
  // An empty caption also keeps the selection where it was.
  dialog.Columns()->setCurrentRow(0);
  EXPECT_EQ(dialog.Columns()->currentRow(), 1);
}

TEST_F(ReportDialogs, FeetIntervalBuildsInMetresAndTheSettingsKeepTheTypedValue)
{
  // Has to be set before the dialog is built, since the unit label is read straight after
  // construction.
  GlobalCFG->JednostkaGlebokosci = jStopa;
  TfrmReport dialog(*GlobalTest, *GlobalCFG, configDir);
  EXPECT_EQ(dialog.IntervalUnit()->text(), "[ft]");
  dialog.AddColumn(0);
  dialog.AddColumn(1);
  dialog.DataType(2)->setChecked(true);
  dialog.IntervalEdit()->setText("1");
  double increment = 0;
  int rows = 0;
  // The report is read while the preview is open, which shows that the rows were built before it
  // appeared.
  WhenShown<TfrmPrintPrev>([&](TfrmPrintPrev &preview) {
    increment = dialog.Report().DataIncrement;
    rows = dialog.Report().RowCount();
    preview.reject();
  });
  dialog.btnPreviewClick();
  // One typed foot is 0.3048 m, the step the rows are built with.
  EXPECT_DOUBLE_EQ(increment, 0.3048);
  EXPECT_GT(rows, 10);
  TReportSettings saved(&GlobalCFG->ChannelsSettings);
  saved.LoadFromXML(QDir(configDir).filePath("report.cfg"));
  // The file holds the typed 1 and not 0.3048. Storing the converted value would shrink the
  // interval at each reopening.
  EXPECT_DOUBLE_EQ(saved.DataInterval, 1);
  EXPECT_EQ(saved.ReportDataType, 2);
  EXPECT_TRUE(dialog.PreviewButton()->isEnabled());
}

TEST_F(ReportDialogs, FirstColumnStaysAndMovesKeepTheirOrder)
{
  TfrmReport dialog(*GlobalTest, *GlobalCFG, configDir);
  for (int channel : {0, 1, 2, 3})
    dialog.AddColumn(channel);
  // Reads the order afresh from the dialog at each call, so every step below is compared with the
  // whole list.
  auto channels = [&] {
    std::vector<int> order;
    for (int i = 0; i < dialog.ColumnCount(); ++i)
      order.push_back(dialog.Column(i).Channel);
    return order;
  };
  // The rule protects the position and not channel 0: after the move below, channel 1 stands first
  // and cannot be removed either.
  dialog.Columns()->setCurrentRow(0);
  dialog.RemoveSelectedColumn();
  EXPECT_EQ(channels(), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_TRUE(answers.shown.empty());
  dialog.MoveSelected(false); // the first moves down
  EXPECT_EQ(channels(), (std::vector<int>{1, 0, 2, 3}));
  dialog.Columns()->setCurrentRow(0);
  dialog.RemoveSelectedColumn(); // the new first stays too
  EXPECT_EQ(channels(), (std::vector<int>{1, 0, 2, 3}));
  dialog.Columns()->setCurrentRow(2);
  dialog.MoveSelected(false); // last but one becomes last
  EXPECT_EQ(channels(), (std::vector<int>{1, 0, 3, 2}));
  // Removing a column other than the first asks for confirmation, and the answer has to be queued
  // before the call. After No all four columns remain.
  answers.queueAnswer(ui::No);
  dialog.RemoveSelectedColumn();
  EXPECT_EQ(dialog.ColumnCount(), 4);
  answers.queueAnswer(ui::Yes);
  dialog.RemoveSelectedColumn(); // the moved column, still selected
  EXPECT_EQ(channels(), (std::vector<int>{1, 0, 3}));
  // Two questions for four attempts: the two on the first column were turned down without asking.
  EXPECT_EQ(shownTexts(), QStringList({"Are you sure?", "Are you sure?"}));
}

TEST_F(ReportDialogs, ColumnsComeBackAtTheNextOpeningOnlyWhereTheTestHasThem)
{
  {
    TfrmReport dialog(*GlobalTest, *GlobalCFG, configDir);
    dialog.AddColumn(0);
    dialog.AddColumn(1);
    dialog.AddColumn(SoilDescriptionColumn);
    dialog.Columns()->setCurrentRow(1);
    dialog.CaptionEdit()->setText("Cone resistance");
    dialog.Report().Header.GetByHeaderID(100)->Selected = true;
    // Rejecting the preview does not undo the save. The settings are written on the way to it,
    // which is what the second dialog relies on.
    WhenShown<TfrmPrintPrev>([](TfrmPrintPrev &preview) { preview.reject(); });
    dialog.btnPreviewClick();
  }
  // Premise of the count below: three columns were saved, and the soil description is dropped
  // because this test has no classification method.
  ASSERT_LE(GlobalTest->MethodID(), 0); // the soil column needs a classification
  TfrmReport again(*GlobalTest, *GlobalCFG, configDir);
  ASSERT_EQ(again.ColumnCount(), 2);
  EXPECT_EQ(again.Column(1).Caption, "Cone resistance");
  EXPECT_EQ(again.Columns()->item(1)->text(), "Cone resistance");
  EXPECT_TRUE(again.Report().Header.GetByHeaderID(100)->Selected);
  // Field 1 was not ticked in the first dialog, so it shows that the stored selection is restored
  // rather than everything being switched on.
  EXPECT_FALSE(again.Report().Header.GetByHeaderID(1)->Selected);
}

TEST_F(ReportDialogs, SmallDialogsApplyOnOkOnly)
{
  TCPTRaportS report(GlobalTest);
  report.Summary = {"one"};
  // The same edit is made twice, first rejected and then accepted, so the way of closing is the
  // only difference between the two results.
  WhenShown<TfrmEdSummary>([](TfrmEdSummary &d) {
    d.Memo()->setPlainText("changed\nlines");
    d.reject();
  });
  EXPECT_FALSE(EditReportSummary(report.Summary));
  EXPECT_EQ(report.Summary, QStringList{"one"});
  WhenShown<TfrmEdSummary>([](TfrmEdSummary &d) {
    d.Memo()->setPlainText("changed\nlines");
    d.accept();
  });
  EXPECT_TRUE(EditReportSummary(report.Summary));
  EXPECT_EQ(report.Summary, QStringList({"changed", "lines"}));

  // Shared by the cancelled and the accepted run. Row 1 of the dialog stands for the header field
  // with ID 100, and alignment index 1 comes out as raRight. The edit is locked until its box is
  // ticked, and the second run finds it locked again, so nothing leaked from the cancelled one.
  auto fill = [](TfrmAddReportHeader &d) {
    EXPECT_FALSE(d.Edit(1)->isEnabled());
    d.Check(1)->setChecked(true);
    EXPECT_TRUE(d.Edit(1)->isEnabled());
    d.Edit(1)->setText("CPT 7");
    d.Alignment()->setCurrentIndex(1);
  };
  WhenShown<TfrmAddReportHeader>([&](TfrmAddReportHeader &d) {
    fill(d);
    d.reject();
  });
  EXPECT_FALSE(EditReportHeaderElements(report));
  EXPECT_FALSE(report.Header.GetByHeaderID(100)->Selected);
  EXPECT_EQ(report.HeaderAligment, raLeft);
  WhenShown<TfrmAddReportHeader>([&](TfrmAddReportHeader &d) {
    fill(d);
    d.accept();
  });
  EXPECT_TRUE(EditReportHeaderElements(report));
  EXPECT_TRUE(report.Header.GetByHeaderID(100)->Selected);
  EXPECT_EQ(report.Header.GetByHeaderID(100)->Description, "CPT 7");
  EXPECT_EQ(report.HeaderAligment, raRight);

  // "Add new column": nothing chosen keeps it open; the choice comes back in list order.
  WhenShown<TfrmAddColumn>([&](TfrmAddColumn &d) {
    EXPECT_EQ(d.List()->item(0)->text(), "Depth [m]");
    EXPECT_EQ(d.List()->item(d.List()->count() - 1)->text(), "Soil type description");
    // Nothing is selected yet, so this click gives the one message expected at the end and leaves
    // the dialog open.
    d.btnAddClick();
    EXPECT_TRUE(d.isVisible());
    // The last row is selected before the first on purpose, so a result in order of selection
    // would be the wrong way round.
    d.List()->item(d.List()->count() - 1)->setSelected(true);
    d.List()->item(0)->setSelected(true);
    d.btnAddClick();
  });
  EXPECT_EQ(SelectReportChannels(*GlobalTest, &GlobalCFG->ChannelsSettings, false),
            (std::vector<int>{0, SoilDescriptionColumn}));
  EXPECT_EQ(shownTexts(), QStringList{"Select column channel"});
}

TEST_F(ReportDialogs, PreviewPrintsAsManyPagesAsItShowsAndSavesCsvWithTheLogo)
{
  // A red logo: the logo box of the first page shows it.
  const QString logo = dir.filePath("logo.png");
  QImage red(40, 20, QImage::Format_RGB32);
  red.fill(Qt::red);
  ASSERT_TRUE(red.save(logo));
  GlobalCFG->ShowLogo = true;
  GlobalCFG->LogoFileName = logo;
  TCPTRaportS report(GlobalTest);
  report.AddColumn(0, "Depth");
  report.AddColumn(1, "Cone");
  report.Title = "Report of CPT";
  // The rows have to exist before the preview is built, because its page count is read right after
  // construction.
  BuildReportRows(report, *GlobalTest, false);
  TfrmPrintPrev preview(report, *GlobalTest, *GlobalCFG);
  // With a single page the checks of the previous and next buttons would prove nothing.
  ASSERT_GT(preview.PageCount(), 1);
  EXPECT_EQ(preview.PageLabel()->text(), QStringLiteral("Page 1 of %1").arg(preview.PageCount()));
  EXPECT_FALSE(preview.PrevButton()->isEnabled());
  preview.LastButton()->click();
  EXPECT_FALSE(preview.NextButton()->isEnabled());

  // The image has the pixel size of the preview device, so positions converted from millimetres
  // can be used directly as pixel coordinates.
  QImage first(preview.Device().PageWidth, preview.Device().PageHeight, QImage::Format_RGB32);
  first.fill(Qt::white);
  {
    QPainter painter(&first);
    painter.drawPicture(0, 0, preview.Page(0));
  }
  const TPreviewDevice &device = preview.Device();
  // A point 40 mm in from the right edge and 32.5 mm down the page, which has to fall inside the
  // logo box.
  const QPoint logoCentre(device.PageWidth - device.MMToXPx(20 + 20), device.MMToYPx(20 + 12.5));
  EXPECT_EQ(first.pixelColor(logoCentre), QColor(Qt::red));

  // The preview stands on its last page here, yet the printout must contain all of them.
  preview.PrintButton()->click();
  EXPECT_EQ(PdfPages(lastPdf()), preview.PageCount());
  EXPECT_TRUE(PdfText(lastPdf()).contains("Report of CPT"));

  // The name is given without an extension, and the file is looked for as report.csv, so saving
  // has to add it.
  nextFile = dir.filePath("report");
  EXPECT_TRUE(preview.SaveCsv());
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].Filters, QStringList{"CSV files (*.csv)"});
  const QByteArray csv = FileBytes(dir.filePath("report.csv"));
  // The title comes first, then the captions, then the units. A comma follows the last cell too,
  // as in "Depth,Cone,".
  EXPECT_TRUE(csv.startsWith("Report of CPT\r\nDepth,Cone,\r\n[m],"));

  // Page setup: a wider left margin lays the pages out anew.
  PageSetupChooser() = [](QPageLayout &layout) {
    layout.setMargins(QMarginsF(50, 20, 20, 20));
    return true;
  };
  preview.PageSetupButton()->click();
  // TearDown does not reset this chooser, so it is cleared here before a later test can meet it.
  PageSetupChooser() = nullptr;
  // The margin is read from the caller's report, so the preview works on that object and not on a
  // copy. It also goes back to the first page, having stood on the last one.
  EXPECT_DOUBLE_EQ(report.LeftMargin, 50);
  EXPECT_EQ(preview.CurrentPage(), 0);
}

// Channel value report -------------------------------------------------------------------------------

TEST_F(ReportDialogs, SymbolEncodingHasItsUnicodeTwins)
{
  EXPECT_EQ(SymbolCharacter('a'), u'α');
  EXPECT_EQ(SymbolCharacter('W'), u'Ω');
  EXPECT_EQ(SymbolCharacter('1'), u'1');
  EXPECT_EQ(SymbolCharacter(0xB0), u'°');
  // Zero means that the code has no character. The space gives it as well, while a digit such as
  // '1' maps to itself.
  EXPECT_EQ(SymbolCharacter(0x80), 0);
  EXPECT_EQ(SymbolCharacter(32), 0);
}

TEST_F(ReportDialogs, SeparatorRefusesNoChoiceAndStoresTheChosenOne)
{
  QChar separator;
  WhenShown<TRaportSepF>([&](TRaportSepF &d) {
    // Clearing the selection alone can leave a current row behind, so both are reset to get a true
    // "nothing chosen".
    d.List()->clearSelection();
    d.List()->setCurrentRow(-1);
    d.OKBtnClick();
    EXPECT_TRUE(d.isVisible());
    d.List()->setCurrentRow(1);
    d.OKBtnClick();
  });
  ASSERT_TRUE(SelectSeparator(iniFile, separator));
  EXPECT_EQ(separator, QLatin1Char(';'));
  EXPECT_EQ(shownTexts(), QStringList{InvalidSeparatorMessage});
  // The row number is stored and not the character: row 1 is the semicolon. The default 0 differs
  // from the expected 1, so a missing key cannot pass.
  EXPECT_EQ(IniFile(iniFile).readInteger(QStringLiteral("Raport"), u"FileSeparator", 0), 1);
  // Cancel writes nothing.
  const QByteArray before = FileBytes(iniFile);
  WhenShown<TRaportSepF>([](TRaportSepF &d) { d.reject(); });
  EXPECT_FALSE(SelectSeparator(iniFile, separator));
  EXPECT_EQ(FileBytes(iniFile), before);
}

TEST_F(ReportDialogs, ChannelReportPreviewPrintAndText)
{
  TRaportFrm dialog(*GlobalTest, *GlobalCFG, 0.02, configDir, iniFile);
  int pages = 0;
  WhenShown<TPrnPrevFrm>([&](TPrnPrevFrm &preview) {
    pages = preview.PageCount();
    EXPECT_EQ(preview.PageLabel()->text(), QStringLiteral("Page 1 of %1").arg(pages));
    EXPECT_FALSE(preview.PrevButton()->isEnabled());
    preview.LastButton()->click();
    // QString::arg replaces every occurrence of the lowest marker, so one argument fills both
    // places: with 7 pages, "Page 7 of 7".
    EXPECT_EQ(preview.PageLabel()->text(), QStringLiteral("Page %1 of %1").arg(pages));
    EXPECT_FALSE(preview.NextButton()->isEnabled());
    EXPECT_TRUE(preview.PrevButton()->isEnabled());
    preview.reject();
  });
  dialog.PreviewClick();
  ASSERT_GT(pages, 1);
  EXPECT_EQ(pages, dialog.Set().LiStr);

  hasPrinter = false;
  EXPECT_FALSE(dialog.PrintClick());
  EXPECT_EQ(shownTexts(), QStringList{NoPrinterMessage});
  // Neither the preview above nor the refused printing has written the settings. The successful
  // printing below does.
  EXPECT_FALSE(QFile::exists(QDir(configDir).filePath("raport.f")));
  hasPrinter = true;
  EXPECT_TRUE(dialog.PrintClick());
  EXPECT_EQ(PdfPages(lastPdf()), pages);
  EXPECT_TRUE(QFile::exists(QDir(configDir).filePath("raport.f")));

  // The text file: the header rows once, then every row.
  nextFile = dir.filePath("values.txt");
  WhenShown<TRaportSepF>([](TRaportSepF &d) {
    d.List()->setCurrentRow(0);
    d.OKBtnClick();
  });
  ASSERT_TRUE(dialog.SaveClick());
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests.back().Proposed, "cpt");
  // The skipped empty parts include the one after the final line break, which would otherwise
  // count as an extra line.
  const QStringList lines = QString::fromLatin1(FileBytes(nextFile)).split("\r\n", Qt::SkipEmptyParts);
  const QString title = dialog.Set().Tytuly[0];
  EXPECT_EQ(lines.filter(title).size(), 1);
  EXPECT_EQ(lines.first(), title);
  // Two header lines stand above the values, so 500 rows would give 502 lines.
  EXPECT_EQ(lines.size(), int(dialog.Set().Val.size()) + 2);
}

TEST_F(ReportDialogs, EditedTitleWithSymbolComesBackAtTheNextOpening)
{
  {
    TRaportFrm dialog(*GlobalTest, *GlobalCFG, 0.2, configDir, iniFile);
    WhenShown<TNaglFrm>([](TNaglFrm &d) {
      // The symbol goes into the edit that had the focus last, so this line decides that the first
      // title receives it.
      d.Edit(0)->setFocus();
      d.Edit(0)->setText("Depth ");
      // The focus moves to the symbol dialog and back; the depth edit had it last.
      WhenShown<TSymbolFrm>([](TSymbolFrm &s) {
        QTableWidget *grid = s.Grid();
        // The grid starts at character code 33. 'a' is 97 and so sits in cell 64, which is split
        // into row and column by the grid's own width.
        const int cell = 'a' - 33;
        grid->setCurrentCell(cell / grid->columnCount(), cell % grid->columnCount());
        s.accept();
      });
      d.SymbolClick();
      EXPECT_EQ(d.Edit(0)->text(), QStringLiteral("Depth α"));
      EXPECT_FALSE(d.Edit(1)->isEnabled()); // the test has no channel 85
      d.accept();
    });
    ASSERT_TRUE(EditColumnHeaders(dialog.Set(), *GlobalTest, &dialog));
    nextFile = dir.filePath("values.txt");
    WhenShown<TRaportSepF>([](TRaportSepF &d) {
      d.List()->setCurrentRow(0);
      d.OKBtnClick();
    });
    ASSERT_TRUE(dialog.SaveClick());
  }
  const QByteArray text = FileBytes(nextFile);
  // These three bytes are the UTF-8 byte order mark.
  EXPECT_TRUE(text.startsWith("\xEF\xBB\xBF")); // α is not in the 8-bit code page
  EXPECT_TRUE(QString::fromUtf8(text).contains(QStringLiteral("Depth α")));
  // A new dialog, built after the first is destroyed, so the title has to come from what was
  // stored.
  TRaportFrm again(*GlobalTest, *GlobalCFG, 0.2, configDir, iniFile);
  EXPECT_EQ(again.Set().Tytuly[0], QStringLiteral("Depth α"));
}

} // namespace

namespace
{

TEST_F(ReportDialogs, ClosingWithoutPreviewOrPrintWritesNoSettings)
{
  {
    // First produces real settings files, one by a preview and one by a printout, so that
    // "unchanged" below compares existing content.
    TfrmReport first(*GlobalTest, *GlobalCFG, configDir);
    first.AddColumn(0);
    WhenShown<TfrmPrintPrev>([](TfrmPrintPrev &preview) { preview.reject(); });
    first.btnPreviewClick();
  }
  TRaportFrm channels(*GlobalTest, *GlobalCFG, 0.2, configDir, iniFile);
  ASSERT_TRUE(channels.PrintClick());
  const QByteArray reportCfg = FileBytes(QDir(configDir).filePath("report.cfg"));
  const QByteArray raport = FileBytes(QDir(configDir).filePath("raport.f"));
  const QByteArray ini = FileBytes(iniFile);
  // Missing files on both sides would compare equal, so an empty snapshot stops the test.
  ASSERT_FALSE(reportCfg.isEmpty());
  ASSERT_FALSE(raport.isEmpty());
  const QByteArray settings = SettingsBytes();
  const QByteArray test = TestBytes();
  {
    TfrmReport dialog(*GlobalTest, *GlobalCFG, configDir);
    dialog.AddColumn(1);
    dialog.TitleEdit()->setText("changed");
    dialog.DataType(1)->setChecked(true);
    dialog.IntervalEdit()->setText("0.5");
    dialog.PageNumbers()->setChecked(true);
    dialog.reject();
  }
  {
    TRaportFrm dialog(*GlobalTest, *GlobalCFG, 0.2, configDir, iniFile);
    dialog.Margin(0)->setValue(33);
    // Flipped relative to its present state, so it is a change whatever the settings held.
    dialog.Border()->setChecked(!dialog.Border()->isChecked());
    // Cancel of the header editor keeps the titles.
    WhenShown<TNaglFrm>([](TNaglFrm &d) {
      d.Edit(0)->setText("other");
      d.reject();
    });
    const QString title = dialog.Set().Tytuly[0];
    EXPECT_FALSE(EditColumnHeaders(dialog.Set(), *GlobalTest, &dialog));
    EXPECT_EQ(dialog.Set().Tytuly[0], title);
    // A cancelled save writes nothing either.
    WhenShown<TRaportSepF>([](TRaportSepF &d) { d.reject(); });
    EXPECT_FALSE(dialog.SaveClick());
    // Nor does a preview.
    WhenShown<TPrnPrevFrm>([](TPrnPrevFrm &preview) { preview.reject(); });
    dialog.PreviewClick();
    dialog.reject();
  }
  // Compared byte by byte, so even rewriting the files with altered formatting or order would
  // show.
  EXPECT_EQ(FileBytes(QDir(configDir).filePath("report.cfg")), reportCfg);
  EXPECT_EQ(FileBytes(QDir(configDir).filePath("raport.f")), raport);
  EXPECT_EQ(FileBytes(iniFile), ini);
  EXPECT_EQ(SettingsBytes(), settings);
  EXPECT_EQ(TestBytes(), test);
}

TEST_F(ReportDialogs, ZoomChoosesPageWidthOrFullPage)
{
  TCPTRaportS report(GlobalTest);
  report.AddColumn(0, "Depth");
  BuildReportRows(report, *GlobalTest, false);
  TfrmPrintPrev preview(report, *GlobalTest, *GlobalCFG);
  EXPECT_EQ(preview.ZoomBox()->currentText(), "Page width");
  EXPECT_EQ(preview.Preview()->ScaleMode(), TPreviewScaleMode::PageWidth);
  preview.ZoomBox()->setCurrentIndex(1);
  EXPECT_EQ(preview.Preview()->ScaleMode(), TPreviewScaleMode::FullPage);
}

} // namespace
