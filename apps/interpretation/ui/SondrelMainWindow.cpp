/*
 * Connects the shell that opens, closes and saves tests with the page preview, the actions and the
 * file dialogs. The constructor builds the widgets and installs the hooks before it creates the
 * shell, which then calls back to enable actions, write status text, clear pages and announce an
 * opened test. A redraw gives the preview a drawing function over the page engine, usable only
 * while the test keeps the shape it had then. The page generation counter tells a delayed redraw
 * that newer pages, or none, have taken over. The command line waits until the window is exposed.
 */
#include "SondrelMainWindow.h"

#include "ChartPopup.h"
#include "DataMonitoring.h"
#include "EvaluationDialogs.h"
#include "LinkBridge.h"
#include "PagePreview.h"
#include "PagePrinting.h"
#include "PreviewInteraction.h"

#include "CPT_CFG.h"
#include "DaneSondowania.h"
#include "GlobalObjects.h"
#include "HeaderTables.h"
#include "LayerTypes.h"
#include "MenuModels.h"
#include "PageLayout.h"
#include "PageOutput.h"
#include "PaperList.h"
#include "ProgramIni.h"
#include "SoilBar.h"
#include "TestFileFormats.h"
#include "TestPages.h"
#include "UserInteraction.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QShortcut>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QWindow>

namespace
{
// What the page engine refers to by position in the test: the number of readings and the lists a
// page draws from.
TDrawnTestShape DrawnTestShape(const TDaneSondowania &test)
{
  // A missing soil bar gives -1 for its counts, which differs from the 0 of an empty one.
  // Addresses stand beside the counts so that a soil bar, vane hole or DMT test that appears or
  // goes is noticed too. A value edited in place leaves the shape equal; a new list that pages
  // refer to by position has to be added here.
  const TSoilBar *bar = test.SoilBar();
  return {quintptr(test.Count()),
          quintptr(bar),
          quintptr(bar ? bar->Count() : -1),
          quintptr(bar ? bar->GeoEngLayers().Count() : -1),
          quintptr(bar ? bar->GeoTechLayers().Count() : -1),
          quintptr(test.MethodID()),
          quintptr(test.DissCount()),
          quintptr(test.TransitionZones.MergedZones.Count()),
          quintptr(test.Piezometry.Count()),
          quintptr(test.WaterLevels.Count()),
          quintptr(test.ZeroTests.Count()),
          quintptr(test.Flagi.Count()),
          quintptr(test.VaneHole.get()),
          quintptr(test.DMTTest.get()),
          quintptr(test.FileLoaded),
          quintptr(test.SlupekWidoczny)};
}

// Calls exposed once when the window first comes on screen, then goes.
class TExposeWatch : public QObject
{
public:
  TExposeWatch(QWindow *window, std::function<void()> exposed)
      : m_window(window), m_exposed(std::move(exposed))
  {
    window->installEventFilter(this);
  }

protected:
  bool eventFilter(QObject *watched, QEvent *event) override
  {
    if (watched == m_window && event->type() == QEvent::Expose && m_window->isExposed() && m_exposed) {
      // The filter is removed and the callback emptied before the call, so another expose event
      // arriving while it runs cannot start it again.
      m_window->removeEventFilter(this);
      auto exposed = std::move(m_exposed);
      m_exposed = nullptr;
      exposed();
      // The object is still inside its own event filter, so its deletion is left to the event
      // loop.
      deleteLater();
    }
    return QObject::eventFilter(watched, event);
  }

private:
  QWindow *m_window;
  std::function<void()> m_exposed;
};
} // namespace

TSondrelMainWindow::TSondrelMainWindow(const QStringList &arguments, QWidget *parent)
    : QMainWindow(parent), m_arguments(arguments)
{
  setObjectName(QStringLiteral("TPENTARAF"));
  setWindowTitle(QStringLiteral("Sondrel"));
  setMinimumWidth(1197);
  m_preview = new TPagePreview(this);
  setCentralWidget(m_preview);
  createStatusBar();
  createMenus();
  // Needs m_preview, and the actions already registered: bindAction skips a name it cannot find
  // without any message. It also creates m_interaction, which the ClearPages hook below uses
  // unchecked.
  createPreviewCommands();
  createPagesFormCommands();
  createInterpretationForms();
  createHeaderFormCommands();
  createBatchForms();
  createLayoutForms();
  createOptionsForms();
  createDataForms();
  createFormatForms();
  createReportForms();
  createStatisticsForms();

  // Without settings m_pages stays null, and RedrawTestGraphs then only clears the preview.
  if (GlobalCFG) {
    applyPaper(GlobalCFG->PageSettings.PaperID);
    m_pages = std::make_unique<TTestPages>(*GlobalCFG, m_device);
    m_pages->Test = &m_shell.Test();
    m_pages->PageLayerTypes = GlobalLayerTypes;
  }
  if (GlobalTableList)
    GlobalTableList->DefaultDisplayDevice = &m_device;

  m_shell.Hooks.ApplyActions = [this](const TFileActionStates &states) { applyActions(states); };
  m_shell.Hooks.ShowStatusText = [this](int panel, const QString &text) {
    if (panel >= 0 && panel < 5)
      m_panels[panel]->setText(text);
  };
  m_shell.Hooks.ClearPages = [this] {
    ++m_pageGeneration;
    m_interaction->Reset();
    m_preview->ClearPages();
  };
  m_shell.Hooks.TestOpened = [this] { testOpened(); };
  m_shell.Hooks.SetUpGraphs = [this] { UstawKanalyWykresu(); };
  createClassificationWindows();
  m_shell.Create();
  createDynamicMenus();
  m_link = new TLinkBridge(*this, m_shell);
}

TSondrelMainWindow::~TSondrelMainWindow()
{
  // Members are destroyed after this body, so the globals that point at them are detached first.
  // Each is reset only if it still refers to this window's object; one set by somebody else stays.
  if (&CurrentEvalSettings() == m_evalSettings.get())
    SetCurrentEvalSettings(nullptr);
  if (GlobalTableList && GlobalTableList->DefaultDisplayDevice == &m_device)
    GlobalTableList->DefaultDisplayDevice = nullptr;
}

void TSondrelMainWindow::createStatusBar()
{
  const int widths[5] = {300, 75, 180, 200, 200};
  for (int i = 0; i < 5; ++i) {
    m_panels[i] = new QLabel(this);
    m_panels[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
    m_panels[i]->setMinimumWidth(widths[i]);
    statusBar()->addWidget(m_panels[i]);
  }
}

// The engine is created once and outlives the single test, so an open test decides whether callers
// get it.
TTestPages *TSondrelMainWindow::Pages() const
{
  return m_shell.TestOpen() ? m_pages.get() : nullptr;
}

// Turns a placeholder action into a working one. Clearing "later" also puts it under the control
// of applyActions, which leaves marked actions alone. Each call adds a connection, so binding a
// name twice would run both commands.
void TSondrelMainWindow::bindAction(const QString &name, const std::function<void()> &run)
{
  QAction *action = Action(name);
  if (!action)
    return;
  action->setProperty("later", false);
  action->setToolTip(action->text());
  action->setStatusTip({});
  action->setEnabled(true);
  connect(action, &QAction::triggered, this, [run] { run(); });
}

void TSondrelMainWindow::createPreviewCommands()
{
  // The interaction gets a function instead of a pointer, because m_pages is created later in the
  // constructor and Pages() changes between null and the engine as tests open and close.
  m_interaction = std::make_unique<TPreviewInteraction>(*m_preview, [this] { return Pages(); });
  m_interaction->Redraw = [this] { RedrawTestGraphs(); };
  bindAction(QStringLiteral("traceGraph"), [this] { m_interaction->ToggleMonitoring(); });
  m_interaction->TraceGraphAction = Action(QStringLiteral("traceGraph"));
  auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  connect(escape, &QShortcut::activated, this, [this] { m_interaction->Escape(); });

  m_chartPopup = new TChartPopup(this);
  m_chartPopup->Cfg = GlobalCFG;
  m_chartPopup->Redraw = [this] { RedrawTestGraphs(); };
  m_interaction->Pressed = [this](const TPreviewHit &hit) { m_chartPopup->SetClickedLayer(hit.Layer); };
  m_preview->OnContextMenu = [this](QPoint globalPos) {
    // Set again at each opening of the menu, so the popup does not keep a test that has been
    // closed since.
    m_chartPopup->Test = m_shell.TestOpen() ? &m_shell.Test() : nullptr;
    m_chartPopup->SetUpPopupMenu();
    m_chartPopup->PreparePopup();
    m_chartPopup->popup(globalPos);
  };

  bindAction(QStringLiteral("fileCopySelectedPageToClipboard"),
             [this] { CopySelectedPageToClipboard(*m_preview); });
  bindAction(QStringLiteral("fileSaveAsMetafile"),
             [this] { ExportSelectedPageWithDialog(this, *m_preview, ProgramIni().DataDirectory); });
  bindAction(QStringLiteral("viewFullPage"),
             [this] { m_preview->SetScaleMode(TPreviewScaleMode::FullPage); });
  bindAction(QStringLiteral("viewWidthPage"),
             [this] { m_preview->SetScaleMode(TPreviewScaleMode::PageWidth); });
}

QAction *TSondrelMainWindow::Action(const QString &name) const
{
  const auto it = m_actions.find(name);
  return it == m_actions.end() ? nullptr : it->second;
}

QString TSondrelMainWindow::StatusPanelText(int panel) const
{
  return panel >= 0 && panel < 5 ? m_panels[panel]->text() : QString();
}

// Actions still marked "later" keep their state whatever the shell reports. PDF printing has no
// state of its own and follows filePrint.
void TSondrelMainWindow::applyActions(const TFileActionStates &states)
{
  for (int i = 0; i < FileActionCount; ++i) {
    QAction *action = Action(FileActionName(TFileAction(i)));
    if (action && !action->property("later").toBool())
      action->setEnabled(states.Enabled[std::size_t(i)]);
  }
  if (QAction *pdf = Action(QStringLiteral("filePrintToPdf")))
    pdf->setEnabled(states[TFileAction::filePrint]);
}

QStringList TSondrelMainWindow::OpenFilters()
{
  return OpenDialogFilters();
}

void TSondrelMainWindow::RedrawTestGraphs()
{
  if (!m_pages || !m_shell.TestOpen()) {
    m_preview->ClearPages();
    return;
  }
  // The dissipation pages follow the shell's switch, which the commands set and reset.
  m_pages->DissipationView = m_shell.DissipationView;
  if (GlobalTableList && GlobalCFG)
    m_pages->PageTable = GlobalTableList->GetTableByID(GlobalCFG->SelectedTableID);
  const int tableID = GlobalCFG ? GlobalCFG->SelectedTableID : 0;
  // A test just opened shows its first page at once and records the others when they are needed
  // or the program is idle. Pages already shown are replaced in one go, with the selection, cursor
  // line and scroll position kept.
  const bool opened = m_preview->PageCount() == 0;
  // Raised before the rebuild, so a redraw queued for the earlier pages finds a different number
  // and gives up.
  ++m_pageGeneration;
  // The plain curves start with the readings of the first page: the first page is on screen before
  // anything walks the whole of a long test.
  if (!m_pages->RedrawTestGraphs(true)) {
    // The old drawing function must not stay in use after a failed rebuild, so the preview is
    // emptied.
    m_preview->ClearPages();
    return;
  }
  // Taken after the rebuild and copied into the drawing function, which compares it with the
  // test's shape each time a page is drawn.
  const TDrawnTestShape shape = DrawnTestShape(m_shell.Test());
  m_preview->SetPageSource(m_pages->PagesToDraw(), m_device.PageWidth, m_device.PageHeight, m_device.DpiX,
                           [this, tableID, shape](QPainter &painter, int index) {
                             // The engine holds positions in the test's lists as they were at the
                             // redraw: after an edit that has not redrawn yet they may point past
                             // them, so the page waits for the redraw instead.
                             if (DrawnTestShape(m_shell.Test()) != shape) {
                               // The rebuild replaces the page source, so it is queued and not run
                               // from inside the drawing call. This page stays undrawn until then.
                               redrawWhenIdle();
                               return;
                             }
                             // A table deleted since the redraw is looked up, not drawn from freed memory.
                             if (GlobalTableList && GlobalCFG)
                               m_pages->PageTable = GlobalTableList->GetTableByID(tableID);
                             m_pages->CurrentPage = index;
                             m_pages->DrawPage(painter, index);
                           });
  if (opened && m_preview->isVisible())
    m_preview->Canvas()->repaint();
  // From here on the curves hold their own readings, not positions in the test's channels.
  m_pages->CompleteSeries();
  if (!opened)
    m_preview->RecordAllPages();
}

void TSondrelMainWindow::redrawWhenIdle()
{
  // Several pages can ask for a redraw during one painting; the first request serves them all.
  if (m_redrawQueued)
    return;
  m_redrawQueued = true;
  // If the request is made at generation 7 and a command redraws before the timer fires, the
  // counter stands at 8 and the retry does nothing.
  const int generation = m_pageGeneration;
  const auto retry = [this, generation] {
    // A command still running (its dialog, a menu) redraws when it is done.
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget()) {
      // The flag stays set during the 50 ms wait, so new requests start no second timer. It has to
      // be cleared before redrawWhenIdle is called again, which would otherwise return at once.
      QTimer::singleShot(50, this, [this, generation] {
        m_redrawQueued = false;
        if (generation == m_pageGeneration)
          redrawWhenIdle();
      });
      return;
    }
    m_redrawQueued = false;
    if (generation == m_pageGeneration && m_shell.TestOpen())
      RedrawTestGraphs();
  };
  QTimer::singleShot(0, this, retry);
}

// A negative result is turned into 0, so callers need to test only for 0. The test's file name
// without its last suffix is passed along with the pages.
int TSondrelMainWindow::PrintPages(QPrinter &printer)
{
  return std::max(
      0, PrintPreviewPages(printer, *m_preview, QFileInfo(m_shell.Test().FileName).completeBaseName()));
}

int TSondrelMainWindow::PrintToPdf(const QString &fileName)
{
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(fileName);
  printer.setResolution(m_device.DpiX);
  // Pixels become millimetres through 25.4 mm per inch: 2480 pixels at 300 dpi give about 210 mm.
  // Each direction uses its own resolution, and with zero margins the page covers the whole sheet.
  const QSizeF sizeMM(m_device.PageWidth * 25.4 / m_device.DpiX, m_device.PageHeight * 25.4 / m_device.DpiY);
  printer.setPageSize(QPageSize(sizeMM, QPageSize::Millimeter));
  printer.setPageMargins(QMarginsF(0, 0, 0, 0));
  return PrintPages(printer);
}

void TSondrelMainWindow::printWithDialog()
{
  if (m_preview->PageCount() == 0)
    return;
  QPrinter printer(QPrinter::HighResolution);
  QPrintDialog dialog(&printer, this);
  dialog.setMinMax(0, 0);
  if (dialog.exec() == QDialog::Accepted)
    PrintPages(printer);
}

void TSondrelMainWindow::printToPdfWithDialog()
{
  if (m_preview->PageCount() == 0)
    return;
  // Only the last suffix is dropped: "site.12.XCPD" is proposed as "site.12.pdf".
  const QString proposed = QFileInfo(m_shell.Test().FileName).completeBaseName() + QStringLiteral(".pdf");
  const TFileRequest request{.DialogName = QStringLiteral("PrintToPdf"),
                             .Caption = QStringLiteral("Print to PDF"),
                             .Folder = ProgramIni().DataDirectory,
                             .Proposed = proposed,
                             .Filters = QStringList{QStringLiteral("PDF files (*.pdf)")},
                             .Save = true};
  const QString fileName = chooseFile(request).FileName;
  if (fileName.isEmpty())
    return;
  if (PrintToPdf(fileName) == 0)
    ui::showError(QStringLiteral("Cannot write file %1.").arg(fileName));
}

// The one place where this window's file requests are answered, so a FileChooser replaces the
// dialog for opening, saving and PDF output alike. A cancelled dialog returns an empty name and
// index -1.
TFileChoice TSondrelMainWindow::chooseFile(const TFileRequest &request)
{
  if (FileChooser)
    return FileChooser(request);
  QFileDialog dialog(this, request.Caption, request.Folder);
  dialog.setObjectName(request.DialogName);
  dialog.setAcceptMode(request.Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(request.Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.ConfirmOverwrite);
  dialog.setNameFilters(request.Filters);
  // An index outside the list, such as -1, is ignored and the dialog keeps its own first choice.
  if (request.FilterIndex >= 0 && request.FilterIndex < request.Filters.size())
    dialog.selectNameFilter(request.Filters.at(request.FilterIndex));
  if (!request.Proposed.isEmpty())
    dialog.selectFile(request.Proposed);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return {};
  // The index is the position in request.Filters, which OpenFile turns into a file format.
  return {dialog.selectedFiles().first(), int(request.Filters.indexOf(dialog.selectedNameFilter()))};
}

void TSondrelMainWindow::testOpened()
{
  BuildClassificationMenu();
  // The macro is offered only while the opened test does not have Macro4Ready set.
  if (QAction *m4 = Action(QStringLiteral("macroM4")); m4 && !m4->property("later").toBool())
    m4->setEnabled(!m_shell.Test().Macro4Ready);
}

bool TSondrelMainWindow::offerToSaveCurrentTest()
{
  if (!m_shell.TestOpen())
    return true;
  const ui::Button answer = ui::ask(QStringLiteral("Save current file?"), ui::Yes | ui::No | ui::Cancel);
  if (answer == ui::Cancel)
    return false;
  // True means the caller may go on: at once after No, after Yes only if the save succeeded.
  return answer != ui::Yes || m_shell.SaveTest();
}

void TSondrelMainWindow::OpenFile()
{
  m_shell.DissipationView = false;
  if (!offerToSaveCurrentTest())
    return;
  // LastFilterIndex counts from 1 and the request from 0, so a stored 1 preselects the first
  // filter. The choice is converted back below.
  const TFileRequest request{.DialogName = QStringLiteral("dlgOpenFIle"),
                             .Caption = QStringLiteral("Open"),
                             .Folder = ProgramIni().DataDirectory,
                             .Filters = OpenFilters(),
                             .FilterIndex = ProgramIni().LastFilterIndex - 1};
  const TFileChoice choice = chooseFile(request);
  if (choice.FileName.isEmpty())
    return;
  ProgramIni().LastFilterIndex = choice.FilterIndex + 1;
  // The old test is closed only after a file has been chosen, so cancelling the dialog leaves it
  // open.
  if (m_shell.TestOpen())
    m_shell.CloseFile();
  // "All supported file" detects the format; any other type names it.
  if (!m_shell.OpenTestFile(choice.FileName, -1, FilterIndexToFileFormat(choice.FilterIndex)))
    m_preview->ClearPages();
}

void TSondrelMainWindow::SaveFile()
{
  if (m_shell.TestOpen() && m_shell.SaveTest())
    m_shell.SetStatusText(0, QStringLiteral("File:  ") + QFileInfo(m_shell.Test().FileName).fileName());
}

void TSondrelMainWindow::SaveFileAs()
{
  TDaneSondowania &test = m_shell.Test();
  const QString proposed = m_shell.SaveAsProposal();
  const TFileRequest request{.DialogName = QStringLiteral("SaveDialog1"),
                             .Caption = QStringLiteral("Save As"),
                             .Folder = ProgramIni().DataDirectory,
                             .Proposed = proposed,
                             .Filters = QStringList{QStringLiteral("CPTdata format (*.XCPD)")},
                             .Save = true};
  const QString fileName = chooseFile(request).FileName;
  if (fileName.isEmpty())
    return;
  // SaveTest takes no name, so the new one is put into the test before saving. The old name comes
  // back if saving fails, and the test then still belongs to its previous file.
  const QString previous = test.FileName;
  test.FileName = fileName;
  if (!m_shell.SaveTest()) {
    test.FileName = previous;
    return;
  }
  // Set only after a successful save; the actions are then worked out again from the changed test.
  test.Source = cptFile;
  m_shell.ApplyActions(EnableFileActions(test));
  m_shell.SetStatusText(0, QStringLiteral("File:  ") + QFileInfo(test.FileName).fileName());
}

void TSondrelMainWindow::Exit()
{
  // close() leads to closeEvent, so CloseQuery and WriteAtClose run on this path as well.
  if (m_shell.FileCloseAndSave())
    close();
}

void TSondrelMainWindow::showEvent(QShowEvent *event)
{
  QMainWindow::showEvent(event);
  // A window can be shown more than once, for example after being hidden. The two flags let the
  // parameters be queued only the first time.
  if (m_shell.ParametersHandled || m_parametersQueued)
    return;
  // A long test takes a while to read: the window is on screen before the command line opens it.
  m_parametersQueued = true;
  QTimer::singleShot(0, this, [this] { handleParametersOnScreen(); });
}

void TSondrelMainWindow::handleParametersOnScreen()
{
  QWindow *handle = windowHandle();
  // May run more than once: while the window is not exposed it only sets up a watch. The watch
  // comes back through a zero timer, so the reading starts after the expose event has been handled
  // and not inside it.
  if (handle && !handle->isExposed()) {
    // Mapped later than shown (a window manager, a remote display): wait for the first exposure.
    auto *watch = new TExposeWatch(
        handle, [this] { QTimer::singleShot(0, this, [this] { handleParametersOnScreen(); }); });
    // Owned by the window, so a watch that never fires is freed with it.
    watch->setParent(this);
    return;
  }
  // Paints the window now, because reading a long test keeps the event loop from doing it.
  repaint();
  m_shell.HandleParamStrings(m_arguments);
}

void TSondrelMainWindow::closeEvent(QCloseEvent *event)
{
  if (!m_shell.CloseQuery()) {
    event->ignore();
    return;
  }
  // Runs only once closing has been agreed. Failures are listed for the user but do not keep the
  // window open.
  const QStringList failures = m_shell.WriteAtClose();
  if (!failures.isEmpty())
    ui::showError(QStringLiteral("Could not be written:\n") + failures.join(u'\n'));
  event->accept();
}
