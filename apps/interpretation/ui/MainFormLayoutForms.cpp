// The page, scale and graph layout dialogs the main window opens.
#include "SondrelMainWindow.h"

#include "ChartPopup.h"
#include "DataMonitoring.h"
#include "GraphLayoutDialog.h"
#include "PagePreview.h"
#include "PreviewInteraction.h"

#include "CPT_CFG.h"
#include "GlobalObjects.h"

void TSondrelMainWindow::createLayoutForms()
{
  bindAction(QStringLiteral("graphPentaraStandard"), [this] { EditStandardGraphLayout(); });
}

void TSondrelMainWindow::EditStandardGraphLayout()
{
  if (!GlobalCFG || !EditGraphLayout(m_shell.Test(), this))
    return;
  m_chartPopup->Test = m_shell.TestOpen() ? &m_shell.Test() : nullptr;
  m_chartPopup->SetUpPopupMenu();
  m_shell.DissipationView = false;
  GlobalCFG->GraphViewStyle = trNormal;
  SetScaleComboIndex();
  RedrawTestGraphs();
  if (m_monitoring && m_monitoring->IsOpen()) {
    m_monitoring->Stop();
    m_monitoring->Start(this, m_preview, TDataMonitoring::ViewFor(m_shell.DissipationView, *GlobalCFG));
  }
}

bool TSondrelMainWindow::showGraphLayoutOnLoad()
{
  return GlobalCFG && GlobalCFG->ShowGraphLayoutOnFileLoad ? EditGraphLayout(m_shell.Test(), this) : true;
}
