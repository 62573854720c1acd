// The batch macro the main window starts: every file it processes is loaded into the current test,
// so the test is offered for saving and closed before, and closed again after the run.
#include "SondrelMainWindow.h"

#include "Macro5Dialog.h"

void TSondrelMainWindow::createBatchForms()
{
  bindAction(QStringLiteral("macroM5"), [this] {
    if (!offerToSaveCurrentTest())
      return;
    m_shell.CloseFile();
    RunMacroM5(m_shell.Test(), this);
    m_shell.CloseFile();
    RedrawTestGraphs();
  });
}
