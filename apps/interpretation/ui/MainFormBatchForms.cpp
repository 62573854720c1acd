// The export forms and the batch macro the main window starts. Every file the macro processes is
// loaded into the current test, so the test is offered for saving and closed before, and closed
// again after the run.
#include "SondrelMainWindow.h"

#include "GefExportDialog.h"
#include "Macro5Dialog.h"
#include "TableExportDialog.h"

void TSondrelMainWindow::createBatchForms()
{
  UseGefExportDialog(this);
  UseTableExportDialog(this);
  connect(this, &QObject::destroyed, [] {
    GefExportDialog() = {};
    TableExportHooks() = {};
  });
  bindAction(QStringLiteral("macroM5"), [this] {
    if (!offerToSaveCurrentTest())
      return;
    m_shell.CloseFile();
    RunMacroM5(m_shell.Test(), this);
    m_shell.CloseFile();
    RedrawTestGraphs();
  });
}
