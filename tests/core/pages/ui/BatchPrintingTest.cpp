/*
 * Runs the batch printing dialog TPrintFilesDlg on a test folder and checks its lists, its folder
 * handling and the jobs it prints. The fixture fills a TBatchPrintContext with the global
 * configuration and test and with callbacks that take the place of the main window. During
 * PrintFileList the files are loaded into GlobalTest, RedrawTestGraphs rebuilds the pages and
 * PrintFile draws them and stores a Job. The tests then compare the stored jobs, the PDFs on disk
 * and the globals left behind. Files and templates have to exist before the dialog is built,
 * because the constructor already lists them.
 */
#include "BatchPrinting.h"
#include "WidgetsApp.h"

#include "CPT_CFG.h"
#include "DaneSondowania.h"
#include "GraphTemplates.h"
#include "HeaderTables.h"
#include "PageLayout.h"
#include "PaperList.h"
#include "PdfInfo.h"
#include "TestFileLoader.h"
#include "TestPages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include "TestData.h"

namespace
{

// Texts run from the top row to the bottom one, so a comparison with a QStringList checks the
// order as well as the content.
QStringList Entries(const QListWidget *list)
{
  QStringList texts;
  for (int i = 0; i < list->count(); ++i)
    texts.append(list->item(i)->text());
  return texts;
}

// Leaves exactly the named entries selected. A name that is not in the list is passed over
// silently, so a misspelt one shows up only as a missing selection in the checks that follow.
void Select(QListWidget *list, const QStringList &names)
{
  list->clearSelection();
  for (int i = 0; i < list->count(); ++i)
    list->item(i)->setSelected(names.contains(list->item(i)->text()));
}

// Looks the button up by its object name, so renaming a button in the dialog breaks the tests at
// run time and not at compile time; findChild returns null for an unknown name.
QPushButton *Button(const QWidget &dialog, const char *name)
{
  return dialog.findChild<QPushButton *>(QString::fromLatin1(name));
}

// Holds what the context points to. The dialog reads and writes fileListDirectory and
// dataDirectory through pointers and the callbacks capture this, so a dialog must not outlive the
// fixture.
class BatchPrinting : public ProgramObjects
{
protected:
  void SetUp() override
  {
    ProgramObjects::SetUp();
    // A failed ASSERT in the base SetUp returns only from that function, so the failure has to be
    // asked for here before the globals are used.
    if (HasFatalFailure())
      return;
    // The closing slash matters: tests append bare file names to this text and compare it directly
    // with the folder the dialog reports.
    files = dir.filePath(QStringLiteral("files")) + u'/';
    ASSERT_TRUE(QDir().mkpath(files));
    pages = std::make_unique<TTestPages>(*GlobalCFG, device);
    pages->Test = GlobalTest;
    if (GlobalTableList && GlobalCFG)
      pages->PageTable = GlobalTableList->GetTableByID(GlobalCFG->SelectedTableID);
    context.Cfg = GlobalCFG;
    context.Test = GlobalTest;
    context.FileListDirectory = &fileListDirectory;
    context.DataDirectory = &dataDirectory;
    context.ProgramDirectory = dir.path();
    // The folder a new dialog opens. Tests that need another one change it before they construct
    // the dialog.
    fileListDirectory = files;
    context.SetPreviewPaperSize = [this](int paperID) {
      SetPreviewPaperSize(device, *GlobalPaperList, *GlobalCFG, paperID);
    };
    // As the main window: no pages without a test.
    context.RedrawTestGraphs = [this] {
      // Counted before the condition, so a call that finds no test loaded is counted too. In that
      // case the && skips the drawing and redrawn becomes false.
      ++redraws;
      redrawn = !GlobalTest->FileName.isEmpty() && pages->RedrawTestGraphs();
    };
    context.PrintFile = [this](QPrinter &printer) {
      // The job copies the globals at the moment of printing, because the next file or template of
      // the batch overwrites them. The page count starts at 0 and stays so when the last redraw
      // gave no pages.
      Job job{QFileInfo(GlobalTest->FileName).fileName(),
              GlobalCFG->TemplateDescription,
              GlobalCFG->Autocalibration,
              printer.outputFileName(),
              0,
              GlobalCFG->DepthAxisScale,
              printer.copyCount()};
      if (redrawn)
        job.pages =
            PrintProducedPages(printer, device, [this](QPainter &p, int i) { return pages->DrawPage(p, i); });
      jobs.push_back(job);
      return job.pages;
    };
  }
  void TearDown() override
  {
    // The pages were built on the global configuration and test, so they are released before the
    // base class tears its objects down.
    pages.reset();
    ProgramObjects::TearDown();
  }

  // An own test file made from a real field file.
  void OwnFile(const QString &name, const QString &realFile)
  {
    TDaneSondowania test;
    QString folder;
    ASSERT_TRUE(
        LoadTestFile(test, ffNone, testData(u"/real/gef/") + realFile, false, folder));
    // The name is given the .gef ending, yet the file is written as .xcpd: saving as cpdXML sets
    // the extension, which the last check here confirms.
    test.FileName = files + name + QStringLiteral(".gef");
    ASSERT_TRUE(SaveTestFile(test, cpdXML));
    ASSERT_TRUE(QFileInfo::exists(files + name + QStringLiteral(".xcpd")));
  }

  // The default single byte is enough for tests that only list names. Content matters just where a
  // batch really loads the file.
  void Touch(const QString &name, const QByteArray &content = "x")
  {
    QFile file(files + name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
  }

  // Two templates of different depth scales.
  void Templates()
  {
    // The scale is set before each save, so the templates carry 100 and 200 and a job's scale
    // tells which template was in force.
    GlobalCFG->DepthAxisScale = 100;
    ASSERT_TRUE(
        cfgfile::SaveToTemplate(*GlobalCFG, dir.filePath("one.xtem"), QStringLiteral("Template one")));
    GlobalCFG->DepthAxisScale = 200;
    ASSERT_TRUE(
        cfgfile::SaveToTemplate(*GlobalCFG, dir.filePath("two.xtem"), QStringLiteral("Template two")));
    // Set after both saves, so a job that carries this description was printed without a template
    // being loaded.
    GlobalCFG->TemplateDescription = QStringLiteral("Settings in force");
  }

  std::unique_ptr<QPrinter> PdfPrinter()
  {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    // Set after the constructor, since it replaces the resolution that HighResolution mode chose.
    printer->setResolution(150);
    // Only the base name: the batch numbers its outputs from it, so the first job goes to
    // batch_1.pdf and the second to batch_2.pdf.
    printer->setOutputFileName(dir.filePath(QStringLiteral("batch.pdf")));
    return printer;
  }

  // PrintFile fills this as an aggregate, by position. pages and scale are both int, so swapping
  // them here without changing that initialiser would compile and mix up the values.
  struct Job {
    QString file;
    QString templateDescription;
    bool autocalibration;
    QString output;
    int pages;
    int scale;
    int copies;
  };

  QString files;
  QString fileListDirectory;
  QString dataDirectory;
  TPreviewDevice device;
  std::unique_ptr<TTestPages> pages;
  bool redrawn = false;
  int redraws = 0;
  TBatchPrintContext context;
  std::vector<Job> jobs;
};

} // namespace

TEST_F(BatchPrinting, ListButtonsMoveEntriesInTheirOrder)
{
  for (const char *name : {"c.xcpd", "a.xcpd", "b.xcpd"})
    Touch(QString::fromLatin1(name));
  TPrintFilesDlg dialog(context);
  QListWidget *source = dialog.SrcListFile();
  QListWidget *selected = dialog.DstListFile();
  EXPECT_EQ(Entries(source), QStringList({"a.xcpd", "b.xcpd", "c.xcpd"}));

  // ">" moves several entries from the last selected one to the first.
  Select(source, {"a.xcpd", "b.xcpd", "c.xcpd"});
  Button(dialog, "IncludeFileBtn")->click();
  // The reversed order is expected behaviour: the entries are appended starting with the last
  // selected one, so c comes first.
  EXPECT_EQ(Entries(selected), QStringList({"c.xcpd", "b.xcpd", "a.xcpd"}));
  EXPECT_TRUE(Entries(source).isEmpty());
  EXPECT_FALSE(Button(dialog, "IncludeFileBtn")->isEnabled());
  EXPECT_FALSE(Button(dialog, "IncludeAllFileBtn")->isEnabled());
  EXPECT_TRUE(Button(dialog, "ExcludeFileBtn")->isEnabled());
  EXPECT_TRUE(Button(dialog, "ExcludeAllFileBtn")->isEnabled());

  // "<<" and ">>" keep the list order; the available list stays sorted.
  Button(dialog, "ExcludeAllFileBtn")->click();
  // The selected list held c, b, a, so the sorted result shows that returned entries are put in
  // their sorted places and not just appended.
  EXPECT_EQ(Entries(source), QStringList({"a.xcpd", "b.xcpd", "c.xcpd"}));
  Button(dialog, "IncludeAllFileBtn")->click();
  EXPECT_EQ(Entries(selected), QStringList({"a.xcpd", "b.xcpd", "c.xcpd"}));

  // "<" of the middle entry: the entry now at its place is selected, limited to the last one.
  Select(selected, {"b.xcpd"});
  Button(dialog, "ExcludeFileBtn")->click();
  EXPECT_EQ(Entries(selected), QStringList({"a.xcpd", "c.xcpd"}));
  ASSERT_EQ(selected->selectedItems().size(), 1);
  EXPECT_EQ(selected->selectedItems()[0]->text(), "c.xcpd");
  Select(selected, {"c.xcpd"});
  // The first argument picks the files (false) or the templates (true), the second the direction:
  // true selects, false gives back. Here c leaves row 1 of two rows, so the selection is limited
  // to row 0, which holds a.
  dialog.MoveSelected(false, false);
  EXPECT_EQ(selected->selectedItems()[0]->text(), "a.xcpd");
  EXPECT_EQ(Entries(source), QStringList({"b.xcpd", "c.xcpd"}));
}

TEST_F(BatchPrinting, FileKindAndFolderListTheFilesOfTheKindInAnyCase)
{
  // The mixed case tests two things: B.XCPD must match the kind, and it must sort after a.xcpd,
  // where a plain comparison of character codes would put it first. c.cpd must stay out although
  // its ending is close.
  for (const char *name : {"a.xcpd", "B.XCPD", "c.cpd", "d.ags", "e.AGS", "f.gef"})
    Touch(QString::fromLatin1(name));
  ASSERT_TRUE(QDir().mkpath(files + "sub"));
  TPrintFilesDlg dialog(context);
  const QStringList own{"a.xcpd", "B.XCPD"};
  EXPECT_EQ(Entries(dialog.SrcListFile()), own);
  // Planted so that the check after the change of kind proves the selected list is emptied and was
  // not merely empty from the start.
  dialog.DstListFile()->addItem(QStringLiteral("left over"));
  dialog.FileType()->setCurrentIndex(TPrintFilesDlg::fkAgs);
  EXPECT_EQ(Entries(dialog.SrcListFile()), QStringList({"d.ags", "e.AGS"}));
  EXPECT_TRUE(Entries(dialog.DstListFile()).isEmpty());
  // Back to the first kind: the same files as the folder itself lists.
  dialog.FileType()->setCurrentIndex(TPrintFilesDlg::fkOwnFile);
  EXPECT_EQ(Entries(dialog.SrcListFile()), own);

  // Entering a folder lists its files and keeps it for the next batch.
  dialog.SetDirectory(files + "sub");
  EXPECT_TRUE(Entries(dialog.SrcListFile()).isEmpty());
  // The folder was given without a closing slash and is kept with one, as code that appends file
  // names to it needs.
  EXPECT_EQ(fileListDirectory, files + "sub/");
  EXPECT_TRUE(Entries(dialog.DirectoryList()).contains(".."));
}

TEST_F(BatchPrinting, MissingFolderFallsBackToTheDemonstrationFiles)
{
  // Demodata is looked for below context.ProgramDirectory, which the fixture sets to dir.
  ASSERT_TRUE(QDir().mkpath(dir.filePath("Demodata")));
  QFile demo(dir.filePath("Demodata/demo.xcpd"));
  ASSERT_TRUE(demo.open(QIODevice::WriteOnly));
  demo.close();
  fileListDirectory = dir.filePath("gone/");
  TPrintFilesDlg dialog(context);
  EXPECT_EQ(dialog.Directory(), dir.filePath("Demodata/"));
  // The fallback is also written back through the context, so the missing folder is not tried
  // again by the next dialog.
  EXPECT_EQ(fileListDirectory, dir.filePath("Demodata/"));
  EXPECT_EQ(Entries(dialog.SrcListFile()), QStringList({"demo.xcpd"}));
  EXPECT_EQ(dialog.FileType()->currentIndex(), 0);
  EXPECT_EQ(dialog.PagesCount()->value(), 1);
  EXPECT_FALSE(dialog.CurrentTemplate()->isChecked());
}

TEST_F(BatchPrinting, FolderThatDoesNotExistOffersItsNearestExistingParent)
{
  // Neither the kept folder nor the demonstration files exist (a program copied elsewhere).
  fileListDirectory = dir.filePath("gone/deeper/");
  TPrintFilesDlg dialog(context);
  // The missing demonstration folder is still reported as the current one; only the folder list
  // steps up to a parent that exists.
  EXPECT_EQ(dialog.Directory(), dir.filePath("Demodata/"));
  EXPECT_TRUE(Entries(dialog.SrcListFile()).isEmpty());
  ASSERT_EQ(dialog.DirectoryList()->count(), 1);
  // The entry is shown with the separators of the platform, so it is converted before the
  // comparison with Qt's forward slashes.
  EXPECT_EQ(QDir::fromNativeSeparators(dialog.DirectoryList()->item(0)->text()), dir.path());

  // A folder two levels below the nearest existing one offers that one, and choosing it goes there.
  dialog.SetDirectory(files + "gone/deeper");
  ASSERT_EQ(dialog.DirectoryList()->count(), 1);
  // The signal is emitted directly, which runs the dialog's handler without needing a shown window
  // or a mouse event.
  emit dialog.DirectoryList()->itemActivated(dialog.DirectoryList()->item(0));
  EXPECT_EQ(dialog.Directory(), files);
  EXPECT_TRUE(Entries(dialog.DirectoryList()).contains(".."));
}

TEST_F(BatchPrinting, EveryFileIsPrintedWithEveryTemplateAsOneJob)
{
  OwnFile(QStringLiteral("a"), QStringLiteral("cpt.gef"));
  OwnFile(QStringLiteral("b"), QStringLiteral("CPT000000063044_IMBRO_A.gef"));
  Templates();
  // Switched on so that two things can be seen: the jobs must find it off, and it must be on again
  // after the batch.
  GlobalCFG->Autocalibration = true;
  TPrintFilesDlg dialog(context);
  EXPECT_EQ(Entries(dialog.SrcList()), QStringList({"Template one", "Template two"}));
  // The first call selects both files, the second both templates; two files times two templates
  // give the four jobs below.
  dialog.MoveAll(false, true);
  dialog.MoveAll(true, true);
  dialog.PagesCount()->setValue(3);

  auto printer = PdfPrinter();
  EXPECT_EQ(dialog.PrintFileList(*printer), 4);

  struct Expected {
    const char *file;
    const char *templateDescription;
  };
  // The file is the outer loop and the template the inner one, so a file is finished with both
  // templates before the next file starts.
  const Expected order[] = {{"a.xcpd", "Template one"},
                            {"a.xcpd", "Template two"},
                            {"b.xcpd", "Template one"},
                            {"b.xcpd", "Template two"}};
  ASSERT_EQ(jobs.size(), 4u);
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(jobs[i].file, QString::fromLatin1(order[i].file));
    EXPECT_EQ(jobs[i].templateDescription, QString::fromLatin1(order[i].templateDescription));
    // Even jobs use Template one with scale 100, odd ones Template two with 200. This shows that
    // the template's settings were loaded and not only its description.
    EXPECT_EQ(jobs[i].scale, i % 2 == 0 ? 100 : 200);
    EXPECT_FALSE(jobs[i].autocalibration);
    // The value of PagesCount reaches the printer as its number of copies.
    EXPECT_EQ(jobs[i].copies, 3);
    // Each job is a PDF of its own, with the pages the job printed.
    EXPECT_EQ(jobs[i].output, dir.filePath(QStringLiteral("batch_%1.pdf").arg(i + 1)));
    EXPECT_GT(jobs[i].pages, 0);
    EXPECT_EQ(PdfPages(jobs[i].output), jobs[i].pages);
  }
  EXPECT_TRUE(GlobalCFG->Autocalibration);
  // Unlike the autocalibration, the settings of the last template stay in force after the batch,
  // and so does the last file as the loaded test.
  EXPECT_EQ(GlobalCFG->TemplateDescription, QStringLiteral("Template two"));
  EXPECT_EQ(GlobalCFG->DepthAxisScale, 200);
  EXPECT_EQ(QFileInfo(GlobalTest->FileName).fileName(), QStringLiteral("b.xcpd"));
  EXPECT_EQ(dataDirectory, files);
  // The numbered names are set on the caller's printer during the batch, so its own name has to be
  // put back at the end.
  EXPECT_EQ(printer->outputFileName(), dir.filePath(QStringLiteral("batch.pdf")));
  EXPECT_TRUE(answers.shown.empty()) << shownTexts().join(u'\n').toStdString();
}

TEST_F(BatchPrinting, FilesThatFailToLoadAreSkippedAndNamedOnceAfterTheBatch)
{
  OwnFile(QStringLiteral("a"), QStringLiteral("cpt.gef"));
  OwnFile(QStringLiteral("b"), QStringLiteral("cpt_voids.gef"));
  Touch(QStringLiteral("broken.xcpd"), "<?xml version=\"1.0\"?><NotATest");
  Touch(QStringLiteral("empty.xcpd"), "");
  TPrintFilesDlg dialog(context);
  dialog.CurrentTemplate()->setChecked(true);
  // Prints the header as a further output, so a file that loads takes two PDF numbers instead of
  // one.
  dialog.PrintHeader()->setChecked(true);
  // a, broken, b, empty: the last entry fails too.
  for (const char *name : {"a.xcpd", "broken.xcpd", "b.xcpd", "empty.xcpd"}) {
    // Moved one at a time to fix the order with a failing file in the middle and one at the end;
    // MoveAll would give a, b, broken, empty.
    Select(dialog.SrcListFile(), {QString::fromLatin1(name)});
    dialog.MoveSelected(false, true);
  }
  auto printer = PdfPrinter();
  // Drops messages shown while the files were prepared, so the checks below see only those of the
  // batch.
  answers.shown.clear();
  EXPECT_EQ(dialog.PrintFileList(*printer), 2);

  ASSERT_EQ(jobs.size(), 2u);
  EXPECT_EQ(jobs[0].file, "a.xcpd");
  EXPECT_EQ(jobs[1].file, "b.xcpd");
  // Pages and header of each printed file: four PDFs.
  for (int i = 1; i <= 4; ++i)
    EXPECT_GT(PdfPages(dir.filePath(QStringLiteral("batch_%1.pdf").arg(i))), 0) << i;
  // Two printed files with two outputs each use the numbers 1 to 4; a failed file must not use up
  // a number.
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("batch_5.pdf")));

  // One message after the batch names both failed files.
  std::vector<QString> named;
  for (const auto &shown : answers.shown)
    if (shown.text.contains("broken.xcpd") || shown.text.contains("empty.xcpd"))
      named.push_back(shown.text);
  // A message is collected if it names either file, so one message per file would give 2 here and
  // fail.
  ASSERT_EQ(named.size(), 1u) << shownTexts().join(u'\n').toStdString();
  EXPECT_TRUE(named[0].contains("broken.xcpd") && named[0].contains("empty.xcpd"));
  // With the loader's reasons.
  EXPECT_TRUE(named[0].contains("is damaged")) << named[0].toStdString();
  EXPECT_EQ(answers.shown.back().text, named[0]);
  // The failed last file leaves no test behind, and the preview was rebuilt for that.
  EXPECT_TRUE(GlobalTest->FileName.isEmpty());
  EXPECT_EQ(GlobalTest->Count(), 0);
  EXPECT_FALSE(redrawn);
  // One redraw each for a and b and one for the test cleared after empty.xcpd. The failure of
  // broken.xcpd adds none, since b is loaded after it.
  EXPECT_EQ(redraws, 3);
}

TEST_F(BatchPrinting, PrintAsksForATemplateFirst)
{
  OwnFile(QStringLiteral("a"), QStringLiteral("cpt.gef"));
  int dialogs = 0;
  // Takes the place of the printer dialog: it counts the calls and returns false, as a user who
  // cancels would.
  context.ExecPrintDialog = [&](QPrinter &) {
    ++dialogs;
    return false;
  };
  TPrintFilesDlg dialog(context);
  dialog.MoveAll(false, true);
  Button(dialog, "OKBtn")->click();
  EXPECT_EQ(shownTexts(), QStringList({"Select template"}));
  EXPECT_EQ(dialogs, 0);
  // 0 is the value before a dialog is finished and also that of QDialog::Rejected; Accepted would
  // be 1, so the first click did not accept.
  EXPECT_EQ(dialog.result(), 0);

  // With the current template the print dialog comes; cancelled, nothing is printed, yet the
  // dialog closes.
  dialog.CurrentTemplate()->setChecked(true);
  Button(dialog, "OKBtn")->click();
  EXPECT_EQ(dialogs, 1);
  EXPECT_TRUE(jobs.empty());
  EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
}

TEST_F(BatchPrinting, AgsFilesAreReadAsAgs)
{
  ASSERT_TRUE(QFile::copy(testData(u"/real/ags/C6048_ags3.ags"), files + "site.ags"));
  // An own test file under the AGS extension is no AGS file.
  OwnFile(QStringLiteral("own"), QStringLiteral("cpt.gef"));
  ASSERT_TRUE(QFile::rename(files + "own.xcpd", files + "own.ags"));
  TPrintFilesDlg dialog(context);
  dialog.FileType()->setCurrentIndex(TPrintFilesDlg::fkAgs);
  dialog.CurrentTemplate()->setChecked(true);
  dialog.MoveAll(false, true);
  // Both are listed because the list goes by the extension alone; only loading finds out that
  // own.ags holds something else.
  ASSERT_EQ(Entries(dialog.DstListFile()), QStringList({"own.ags", "site.ags"}));
  auto printer = PdfPrinter();
  EXPECT_EQ(dialog.PrintFileList(*printer), 1);
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].file, "site.ags");
  EXPECT_GT(jobs[0].pages, 0);
  // own.ags comes first and fails, so the test left loaded at the end is the one from site.ags.
  EXPECT_EQ(GlobalTest->FileFormat, ffAgs);
  EXPECT_TRUE(answers.shown.back().text.contains("own.ags")) << shownTexts().join(u'\n').toStdString();
}
