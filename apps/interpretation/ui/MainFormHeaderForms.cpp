// The header forms of the formats library that the main window opens: the header editor of Edit >
// Header and the editor of a page table's cell.
#include "SondrelMainWindow.h"

#include "CPTHeaderDialogs.h"
#include "HeaderValueDialogs.h"
#include "PreviewInteraction.h"

#include "DaneSondowania.h"
#include "PorePressures.h"
#include "UserInteraction.h"

void TSondrelMainWindow::createHeaderFormCommands()
{
  bindAction(QStringLiteral("editHeader"), [this] { EditHeader(); });
  m_interaction->EditTableField = [this](TTableField *field) { return ::EditTableField(field, this); };
}

void TSondrelMainWindow::EditHeader()
{
  if (!m_shell.TestOpen())
    return;
  TDaneSondowania &test = m_shell.Test();
  const ui::Button result = ShowTestHeader(test, true, this);
  if (result != ui::Ok && result != ui::Yes)
    return;
  test.Header->SetChanged(true);
  // The water level or the water depth may have changed.
  try {
    CalculateHydrostaticPressureChannel(&test);
  } catch (const EMyMathException &error) {
    ui::showError(QString::fromStdString(error.what()));
  }
  RedrawTestGraphs();
  if (result == ui::Yes && ShowHeaderPrint)
    ShowHeaderPrint(test);
}
