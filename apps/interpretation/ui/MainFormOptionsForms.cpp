// The program's option dialogs that the main window opens.
#include "SondrelMainWindow.h"

#include "ImportExportSettingsDialog.h"
#include "ParametersUnitsDialog.h"
#include "ProgramOptionsDialog.h"
#include "SoilAttributesDialog.h"

#include "DaneSondowania.h"

void TSondrelMainWindow::createOptionsForms()
{
  bindAction(QStringLiteral("formatOptions"), [this] {
    if (ShowOptions(0, 0, this))
      RedrawTestGraphs();
  });
  // Units and decimals change how every value shows, so the pages follow whatever the outcome.
  bindAction(QStringLiteral("formatParametersAndUnits"), [this] {
    ShowParametersAndUnits(m_shell.TestOpen() ? &m_shell.Test() : nullptr, this);
    m_shell.Test().ReCalculationNeed = true;
    RedrawTestGraphs();
  });
  // The soils' styles and unit weights show on the pages, which are built again after OK.
  bindAction(QStringLiteral("interpSoils"), [this] {
    if (ShowSoilAttributes(this))
      RedrawTestGraphs();
  });
  bindAction(QStringLiteral("ImportExportSettings"),
             [this] { ShowImportExportSettings(&m_shell.Test(), false, this); });
}
