#include "SondrelMainWindow.h"

#include "LinkBridge.h"
#include "PagePreview.h"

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
#include "TestFileFormats.h"
#include "TestPages.h"
#include "UserInteraction.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QStatusBar>
#include <QToolBar>

namespace
{
const QString kLater = QStringLiteral("This command comes with a later version of the program.");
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

  if (GlobalCFG) {
    if (GlobalPaperList)
      SetPreviewPaperSize(m_device, *GlobalPaperList, *GlobalCFG, GlobalCFG->PageSettings.PaperID);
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
  m_shell.Hooks.ClearPages = [this] { m_preview->ClearPages(); };
  m_shell.Hooks.TestOpened = [this] { RedrawTestGraphs(); };
  m_shell.Create();
  SetScaleComboIndex();
  m_link = new TLinkBridge(*this, m_shell);
}

TSondrelMainWindow::~TSondrelMainWindow()
{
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

QAction *TSondrelMainWindow::addAction(QMenu *menu, const QString &name, const QString &caption,
                                       const std::function<void()> &run)
{
  auto *action = new QAction(caption, this);
  action->setObjectName(name);
  if (run)
    connect(action, &QAction::triggered, this, [run] { run(); });
  menu->addAction(action);
  m_actions[name] = action;
  return action;
}

QAction *TSondrelMainWindow::addLaterAction(QMenu *menu, const QString &name, const QString &caption)
{
  QAction *action = addAction(menu, name, caption);
  action->setEnabled(false);
  action->setToolTip(kLater);
  action->setStatusTip(kLater);
  action->setProperty("later", true);
  return action;
}

void TSondrelMainWindow::createMenus()
{
  QMenu *file = menuBar()->addMenu(QStringLiteral("File"));
  file->setToolTipsVisible(true);
  addAction(file, QStringLiteral("fileOpen"), QStringLiteral("&Open..."), [this] {
    OpenFile();
  })->setShortcut(QKeySequence(QStringLiteral("Ctrl+O")));
  addLaterAction(file, QStringLiteral("fileOpenFromDB"), QStringLiteral("Open test from database"));
  addAction(file, QStringLiteral("fileSave"), QStringLiteral("Save"), [this] { SaveFile(); });
  addAction(file, QStringLiteral("fileSaveAs"), QStringLiteral("Save &As..."), [this] { SaveFileAs(); });
  addAction(file, QStringLiteral("fileClose"), QStringLiteral("Close file"),
            [this] { m_shell.FileCloseAndSave(); });
  file->addSeparator();
  addLaterAction(file, QStringLiteral("fileExport"), QStringLiteral("Export"));
  addLaterAction(file, QStringLiteral("fileReport"), QStringLiteral("Report"));
  file->addSeparator();
  addLaterAction(file, QStringLiteral("filePageSetup"), QStringLiteral("Page Set&up..."));
  addAction(file, QStringLiteral("filePrint"), QStringLiteral("Print"), [this] { printWithDialog(); });
  addAction(file, QStringLiteral("filePrintToPdf"), QStringLiteral("Print to PDF..."),
            [this] { printToPdfWithDialog(); });
  addLaterAction(file, QStringLiteral("fileBatchPrinting"), QStringLiteral("Batch printing"));
  file->addSeparator();
  addAction(file, QStringLiteral("fileExit"), QStringLiteral("E&xit"), [this] { Exit(); });

  // The commands whose dialogs come later stand in their menus, disabled, with a tooltip saying so.
  const auto laterMenu = [this](const QString &title,
                                std::initializer_list<std::pair<const char *, const char *>> items) {
    QMenu *menu = menuBar()->addMenu(title);
    menu->setToolTipsVisible(true);
    for (const auto &[name, caption] : items)
      addLaterAction(menu, QString::fromLatin1(name), QString::fromLatin1(caption));
  };
  laterMenu(QStringLiteral("Edit"), {{"editHeader", "Header"},
                                     {"editDissipationTests", "In situ pore pressure Uo"},
                                     {"editWaterLevels", "Additional water levels"},
                                     {"dataPiezometers", "Piezometers"},
                                     {"dataDMT", "DMT test"},
                                     {"editVaneAdd", "Add Vane test"},
                                     {"editVaneRemove", "Remove Vane test"},
                                     {"editVaneSettings", "Vane test display settings"}});
  laterMenu(QStringLiteral("Data"), {{"dataCopy", "Copy channels"},
                                     {"dataShift", "Depth correction"},
                                     {"dataZeroSpikesReduction", "Zero spikes reduction"},
                                     {"dataReduction", "Reduction of irrelevant measurements"},
                                     {"dataMeanInIntervals", "Mean values in intervals"},
                                     {"dataSmoothing", "Basic statistical functions"},
                                     {"dataIntegration", "Integration"},
                                     {"dataDerivativeCalculation", "Differentiation"},
                                     {"dataTansitionZones", "Transition zones"},
                                     {"dataStatistics", "File set statistics"},
                                     {"dataCharacteristicParameters", "Calculate characteristic values"}});
  laterMenu(QStringLiteral("Macros"), {{"macroM1", "M1 - copy channels 1,2,3"},
                                       {"macroM2", "M2 - smoothing out channels 1,2"},
                                       {"macroM3", "M3 - elimination of thin layers"},
                                       {"macroM4", "M4 - depth correction"},
                                       {"macroM5", "M5 - batch processing"},
                                       {"macroM6", "M6 - predrilling"},
                                       {"macroM7", "M7 - batch header values change"},
                                       {"macroM8", "M8 - interpretation online"}});
  laterMenu(QStringLiteral("Format"), {{"formatLines", "CPT prarameter line settings"},
                                       {"formatParametersAndUnits", "CPT parameters and units"},
                                       {"formatRanges", "CPT parameter attributes"},
                                       {"formatPointParameters", "Point parameter attributes"},
                                       {"formatOptions", "General options"}});
  laterMenu(QStringLiteral("Graph"), {{"graphPentaraStandard", "Pentara standard"},
                                      {"graphDutchStandard", "Dutch standard"},
                                      {"graphDualLog", "Dual Log"},
                                      {"graphDissipation", "Dissipations"},
                                      {"graphLegend", "Legend"},
                                      {"graphScale", "Scale"},
                                      {"editTable", "Table"},
                                      {"graphLoadTemplate", "Load template"},
                                      {"graphSaveTemplate", "Save as template"},
                                      {"traceGraph", "Trace graph"},
                                      {"traceClass", "Trace classification"},
                                      {"graphClassCloud", "Classification cloud"}});
  laterMenu(QStringLiteral("Interpretation"), {{"interpSoils", "Soil attributes"},
                                               {"interpUnitWeight", "Unit weight"},
                                               {"interpClass", "Classification methods"},
                                               {"interpEval", "Evaluations"},
                                               {"interpFormulas", "Conditional formulas"},
                                               {"interpSoilEdit", "Soil bar edition"}});
  laterMenu(QStringLiteral("About"), {{"aboutManual", "Manual"}, {"acAbout", "About"}});

  QToolBar *tools = addToolBar(QStringLiteral("ToolBar1"));
  m_scaleBox = new QComboBox(this);
  m_scaleBox->setObjectName(QStringLiteral("cbScale"));
  tools->addWidget(m_scaleBox);
  connect(m_scaleBox, &QComboBox::activated, this, [this](int index) {
    const int scale = m_scaleBox->itemData(index).toInt();
    if (!GlobalCFG || scale <= 0 || scale == GlobalCFG->DepthAxisScale)
      return;
    GlobalCFG->DepthAxisScale = scale;
    RedrawTestGraphs();
  });

  QMenu *view = menuBar()->addMenu(QStringLiteral("View"));
  addAction(view, QStringLiteral("viewZoomOut"), QStringLiteral("Zoom out"),
            [this] { m_preview->ZoomOut(); });
  addAction(view, QStringLiteral("viewZoomIn"), QStringLiteral("Zoom in"), [this] { m_preview->ZoomIn(); });
  addAction(view, QStringLiteral("viewScale100"), QStringLiteral("Zoom 100%"),
            [this] { m_preview->SetScale(100); });
}

void TSondrelMainWindow::SetScaleComboIndex()
{
  std::vector<TScaleItem> items = StandardScaleItems();
  const int selected = GlobalCFG ? AddScale(items, GlobalCFG->DepthAxisScale) : -1;
  m_scaleBox->clear();
  for (const TScaleItem &item : items)
    m_scaleBox->addItem(item.Text, item.Scale);
  m_scaleBox->setCurrentIndex(selected);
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
  if (GlobalTableList && GlobalCFG)
    m_pages->PageTable = GlobalTableList->GetTableByID(GlobalCFG->SelectedTableID);
  if (!m_pages->RedrawTestGraphs()) {
    m_preview->ClearPages();
    return;
  }
  std::vector<QPicture> pictures = RenderPagesToPictures(
      m_device, [this](QPainter &painter, int index) { return m_pages->DrawPage(painter, index); });
  m_preview->SetPages(std::move(pictures), m_device.PageWidth, m_device.PageHeight, m_device.DpiX);
}

int TSondrelMainWindow::PrintPages(QPrinter &printer)
{
  const int count = m_preview->PageCount();
  if (count == 0)
    return 0;
  printer.setDocName(QFileInfo(m_shell.Test().FileName).completeBaseName());
  printer.setFullPage(true);
  QPainter painter;
  if (!painter.begin(&printer))
    return 0;
  // The whole sheet: the recorded pages are in device pixels of the preview.
  const double factor = printer.resolution() / double(m_device.DpiX);
  for (int i = 0; i < count; ++i) {
    if (i > 0)
      printer.newPage();
    painter.save();
    painter.scale(factor, factor);
    painter.drawPicture(0, 0, m_preview->Page(i));
    painter.restore();
  }
  painter.end();
  return count;
}

int TSondrelMainWindow::PrintToPdf(const QString &fileName)
{
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(fileName);
  printer.setResolution(m_device.DpiX);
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
  const QString proposed = QFileInfo(m_shell.Test().FileName).completeBaseName() + QStringLiteral(".pdf");
  const QString fileName = QFileDialog::getSaveFileName(this, QStringLiteral("Print to PDF"),
                                                        ProgramIni().DataDirectory + proposed,
                                                        QStringLiteral("PDF files (*.pdf)"));
  if (fileName.isEmpty())
    return;
  if (PrintToPdf(fileName) == 0)
    ui::showError(QStringLiteral("Cannot write file %1.").arg(fileName));
}

void TSondrelMainWindow::OpenFile()
{
  m_shell.DissipationView = false;
  if (m_shell.TestOpen()) {
    const ui::Button answer = ui::ask(QStringLiteral("Save current file?"), ui::Yes | ui::No | ui::Cancel);
    if (answer == ui::Cancel)
      return;
    if (answer == ui::Yes && !m_shell.SaveTest())
      return;
  }
  QFileDialog dialog(this, QStringLiteral("Open"), ProgramIni().DataDirectory);
  dialog.setObjectName(QStringLiteral("dlgOpenFIle"));
  dialog.setFileMode(QFileDialog::ExistingFile);
  const QStringList filters = OpenFilters();
  dialog.setNameFilters(filters);
  const int last = ProgramIni().LastFilterIndex;
  if (last >= 1 && last <= filters.size())
    dialog.selectNameFilter(filters.at(last - 1));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return;
  const int chosen = int(filters.indexOf(dialog.selectedNameFilter()));
  ProgramIni().LastFilterIndex = chosen + 1;
  // The format chosen decides nothing yet beyond detection, which every reader here supports.
  if (m_shell.TestOpen())
    m_shell.CloseFile();
  if (!m_shell.OpenTestFile(dialog.selectedFiles().first()))
    m_preview->ClearPages();
}

void TSondrelMainWindow::SaveFile()
{
  if (m_shell.TestOpen() && m_shell.SaveTest())
    m_panels[0]->setText(QStringLiteral("File:  ") + QFileInfo(m_shell.Test().FileName).fileName());
}

void TSondrelMainWindow::SaveFileAs()
{
  TDaneSondowania &test = m_shell.Test();
  const QString proposed = m_shell.SaveAsProposal();
  const QString fileName =
      QFileDialog::getSaveFileName(this, QStringLiteral("Save As"), ProgramIni().DataDirectory + proposed,
                                   QStringLiteral("CPTdata format (*.XCPD)"));
  if (fileName.isEmpty())
    return;
  const QString previous = test.FileName;
  test.FileName = fileName;
  if (!m_shell.SaveTest()) {
    test.FileName = previous;
    return;
  }
  test.Source = cptFile;
  m_shell.ApplyActions(EnableFileActions(test));
  m_shell.SetStatusText(0, QStringLiteral("File:  ") + QFileInfo(test.FileName).fileName());
}

void TSondrelMainWindow::Exit()
{
  if (m_shell.FileCloseAndSave())
    close();
}

void TSondrelMainWindow::showEvent(QShowEvent *event)
{
  QMainWindow::showEvent(event);
  if (!m_shell.ParametersHandled)
    m_shell.HandleParamStrings(m_arguments);
}

void TSondrelMainWindow::closeEvent(QCloseEvent *event)
{
  if (!m_shell.CloseQuery()) {
    event->ignore();
    return;
  }
  const QStringList failures = m_shell.WriteAtClose();
  if (!failures.isEmpty())
    ui::showError(QStringLiteral("Could not be written:\n") + failures.join(u'\n'));
  event->accept();
}
