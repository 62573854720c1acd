// The program's option dialogs that the main window opens.
#include "SondrelMainWindow.h"

#include "ProgramOptionsDialog.h"

void TSondrelMainWindow::createOptionsForms()
{
  bindAction(QStringLiteral("formatOptions"), [this] {
    if (ShowOptions(0, 0, this))
      RedrawTestGraphs();
  });
}
