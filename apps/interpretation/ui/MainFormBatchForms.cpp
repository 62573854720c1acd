// The export forms and the batch macro the main window starts. Every file the macro processes is
// loaded into the current test, so the test is offered for saving and closed before, and closed
// again after the run.
#include "SondrelMainWindow.h"

#include "ErrorListHook.h"
#include "FormulaEditor.h"
#include "GefExportDialog.h"
#include "Macro5Dialog.h"
#include "TableExportDialog.h"

void TSondrelMainWindow::createBatchForms()
{
  UseGefExportDialog(this);
  UseTableExportDialog(this);
  // The batch shows its log in the formula error list and configures formulas in their editor,
  // without its Run buttons: no test is open during a batch.
  Macro5Forms().ShowFormulaEditor = [](QWidget *) { return ShowFormulaEditor(false); };
  Macro5Forms().ShowErrorList = [](const QStringList &log, QWidget *) { ShowErrorList(log); };
  connect(this, &QObject::destroyed, [] {
    GefExportDialog() = {};
    TableExportHooks() = {};
    Macro5Forms() = {};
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
