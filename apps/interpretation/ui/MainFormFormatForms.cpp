// The test forms of the file formats library the main window opens: the piezometers of the current
// test, and the dialog of the database hole import.
#include "SondrelMainWindow.h"

#include "BrevandImportForm.h"
#include "PiezometerForm.h"

#include "CPT_CFG.h"
#include "DaneSondowania.h"
#include "GlobalObjects.h"

void TSondrelMainWindow::createFormatForms()
{
  bindAction(QStringLiteral("dataPiezometers"), [this] {
    if (m_shell.TestOpen() && GlobalCFG &&
        ShowPiezometersDialog(m_shell.Test(), GlobalCFG->PiezometerDisplay, this))
      RedrawTestGraphs();
  });
}

std::function<bool(TBrevandHoleImport &)> TSondrelMainWindow::brevandImportForm()
{
  return [this](TBrevandHoleImport &holeImport) { return ShowImportBrevandForm(holeImport, this); };
}
