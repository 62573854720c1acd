// The test forms of the file formats library the main window opens: the piezometers of the current
// test, the dialog of the database hole import and the soil column's export.
#include "SondrelMainWindow.h"

#include "BrevandImportForm.h"
#include "PiezometerForm.h"
#include "SoilBarExportDialog.h"

#include "CPT_CFG.h"
#include "DaneSondowania.h"
#include "GlobalObjects.h"
#include "ShellCommands.h"

void TSondrelMainWindow::createFormatForms()
{
  bindAction(QStringLiteral("dataPiezometers"), [this] {
    if (m_shell.TestOpen() && GlobalCFG &&
        ShowPiezometersDialog(m_shell.Test(), GlobalCFG->PiezometerDisplay, this))
      RedrawTestGraphs();
  });
  // A hidden item: no menu place, reached by its name.
  addAction(nullptr, QStringLiteral("fileExportSoilBar"), QStringLiteral("Export soil bar"), [this] {
    if (m_shell.TestOpen())
      ExportSoilBar(m_shell.Test(),
                    [this](const TDaneSondowania &test) { return ShowSoilBarExport(test, this); });
  });
}

std::function<bool(TBrevandHoleImport &)> TSondrelMainWindow::brevandImportForm()
{
  return [this](TBrevandHoleImport &holeImport) { return ShowImportBrevandForm(holeImport, this); };
}
