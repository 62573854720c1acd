// The forms of the page library that the main window opens: data monitoring beside the preview and
// batch printing over the current test.
#include "SondrelMainWindow.h"

#include "BatchPrinting.h"
#include "DataMonitoring.h"
#include "PageLayout.h"
#include "PagePreview.h"
#include "PaperList.h"
#include "PreviewHitTest.h"
#include "PreviewInteraction.h"

#include "CPT_CFG.h"
#include "GlobalObjects.h"
#include "Macro5IniSettings.h"
#include "ProgramIni.h"

#include <QCoreApplication>

#include <cmath>

void TSondrelMainWindow::createPagesFormCommands()
{
  if (GlobalCFG) {
    m_monitoring = std::make_unique<TDataMonitoring>(*GlobalCFG);
    m_monitoring->OnStopped = [this] { m_interaction->SetMonitoring(false); };
  }
  m_interaction->MonitoringSwitched = [this](bool on) {
    m_shell.Monitoring = on;
    if (!m_monitoring)
      return;
    if (on)
      m_monitoring->Start(this, m_preview, TDataMonitoring::ViewFor(m_shell.DissipationView, *GlobalCFG));
    else
      m_monitoring->Stop();
  };
  m_interaction->MonitoringPressed = [this](const TPreviewHit &hit) {
    if (m_monitoring && m_monitoring->IsOpen() && m_shell.TestOpen() && !std::isnan(hit.Depth))
      m_monitoring->ShowClick(m_shell.Test(), hit.Depth);
  };
  m_shell.Hooks.StopMonitoring = [this] { m_interaction->SetMonitoring(false); };
  bindAction(QStringLiteral("fileBatchPrinting"), [this] { BatchPrinting(); });
}

TDataMonitoring *TSondrelMainWindow::Monitoring() const
{
  return m_monitoring.get();
}

void TSondrelMainWindow::BatchPrinting()
{
  // Every file printed is loaded into the current test, so its edits would go with the first one.
  if (!offerToSaveCurrentTest())
    return;
  TBatchPrintContext context;
  context.Cfg = GlobalCFG;
  context.Test = &m_shell.Test();
  context.FileListDirectory = &Macro5IniSettings().CPTFileListDir;
  context.DataDirectory = &ProgramIni().DataDirectory;
  context.ProgramDirectory = QCoreApplication::applicationDirPath();
  context.SetPreviewPaperSize = [this](int paperID) { applyPaper(paperID); };
  context.RedrawTestGraphs = [this] { RedrawTestGraphs(); };
  context.PrintFile = [this](QPrinter &printer) { return PrintPages(printer); };
  context.ExecPrintDialog = PrintDialog;
  context.CloseTest = [this] { m_shell.CloseFile(); };
  ShowBatchPrinting(context, this);
  // The last file printed stays the current test.
  if (m_shell.TestOpen())
    testOpened();
  else
    RedrawTestGraphs();
}
