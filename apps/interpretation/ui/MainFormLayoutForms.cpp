// The page, scale and graph layout dialogs the main window opens.
#include "SondrelMainWindow.h"

#include "ChannelDefinitionDialogs.h"
#include "ChartPopup.h"
#include "DataMonitoring.h"
#include "GraphLayoutDialog.h"
#include "GraphWindowDialogs.h"
#include "LineStyleDialogs.h"
#include "PagePreview.h"
#include "PageSetupDialogs.h"
#include "ParameterAttributesDialog.h"
#include "PointParametersDialog.h"
#include "PreviewInteraction.h"
#include "TableLayoutDialog.h"
#include "TemplatesDialog.h"
#include "TestPages.h"
#include "VaneDisplayDialog.h"

#include "CPT_CFG.h"
#include "GlobalObjects.h"
#include "HeaderTables.h"
#include "PaperList.h"

void TSondrelMainWindow::createLayoutForms()
{
  bindAction(QStringLiteral("graphPentaraStandard"), [this] { EditStandardGraphLayout(); });
  bindAction(QStringLiteral("filePageSetup"), [this] { EditPageSetup(); });
  bindAction(QStringLiteral("graphScale"), [this] { EditScale(); });
  bindAction(QStringLiteral("formatRanges"), [this] {
    const auto horizontalLine = [this](QWidget *parent) {
      return ShowHorizontalLine(m_shell.Test(), parent);
    };
    if (ShowParameterAttributes(m_shell.Test(), this, horizontalLine))
      RedrawTestGraphs();
  });
  bindAction(QStringLiteral("formatLines"), [this] {
    if (ShowLineSettings(this))
      RedrawTestGraphs();
  });
  bindAction(QStringLiteral("editVaneSettings"), [this] {
    if (ShowVaneDisplaySettings(this))
      RedrawTestGraphs();
  });
  bindAction(QStringLiteral("formatPointParameters"), [this] {
    if (EditPointParameterSettings(nullptr, this))
      RedrawTestGraphs();
  });
  bindAction(QStringLiteral("editTable"), [this] {
    TTable *table =
        GlobalTableList && GlobalCFG ? GlobalTableList->GetTableByID(GlobalCFG->SelectedTableID) : nullptr;
    if (!SelectTableLayout(table, this))
      return;
    if (table)
      GlobalCFG->SelectedTableID = table->TableID;
    BuildTableListMenu();
    RedrawTestGraphs();
  });
  bindAction(QStringLiteral("graphLoadTemplate"), [this] {
    TPentaraTemplate *entry = nullptr;
    const bool chosen = SelectTemplate(entry, this);
    // Templates added or removed in the dialog stand even when it was cancelled.
    const QString fileName = chosen && entry ? entry->FileName : QString();
    if (!fileName.isEmpty())
      LoadTemplate(fileName);
    CreateTemplateMenu();
  });
  bindAction(QStringLiteral("viewFlags"), [this] {
    if (ShowFlagsView(m_shell.Test(), this))
      RedrawTestGraphs();
  });
  // A double click on a channel of "Graph settings" edits the channel's properties once that editor
  // is installed here; until then it does nothing.
  m_interaction->EditGraphWindow = [this](int window) {
    // A double click on one of its channels edits that channel's properties.
    const TChannelPropertiesEditor editChannel = [](TCPTChannelSettings &channel, QWidget *) {
      return EditChannelProperties(channel.Number);
    };
    return m_shell.TestOpen() && EditGraphWindowSettings(window, m_shell.Test(), this, editChannel);
  };
}

namespace
{

// "Advanced log settings" of the graph layout dialog, checked against the pages last laid out.
// accepted: set when the user confirmed it, since its changes stand however the layout dialog ends.
std::function<void(TDaneSondowania &, QWidget *)> AdvancedLogSettings(const TTestPages *pages,
                                                                      bool *accepted = nullptr)
{
  return [pages, accepted](TDaneSondowania &test, QWidget *parent) {
    const TPageLayout noLayout;
    if (ShowAdvancedGraphSettings(test, pages ? pages->Layout : noLayout, parent) == QDialog::Accepted &&
        accepted)
      *accepted = true;
  };
}

} // namespace

void TSondrelMainWindow::EditPageSetup()
{
  if (GlobalCFG && EditPageSettings(GlobalCFG->PageSettings, this))
    paperChanged();
}

void TSondrelMainWindow::EditOtherPaper()
{
  if (GlobalCFG && EditPageSettings(GlobalCFG->PageSettings, this))
    paperChanged();
  else
    SelectPaperMenu();
}

void TSondrelMainWindow::EditScale()
{
  if (!GlobalCFG)
    return;
  // Before any page was laid out there is no graph height to check the range against.
  const TPageLayout noLayout;
  const TPageLayout &last = m_pages ? m_pages->Layout : noLayout;
  if (!ShowScaleDialog(GlobalCFG->JednostkaGlebokosci, last.GraphHeight > 0, last, this))
    return;
  SetScaleComboIndex();
  RedrawTestGraphs();
}

void TSondrelMainWindow::EditStandardGraphLayout()
{
  bool advanced = false;
  if (!GlobalCFG || !EditGraphLayout(m_shell.Test(), this, AdvancedLogSettings(m_pages.get(), &advanced))) {
    if (advanced)
      RedrawTestGraphs();
    return;
  }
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
  return GlobalCFG && GlobalCFG->ShowGraphLayoutOnFileLoad
             ? EditGraphLayout(m_shell.Test(), this, AdvancedLogSettings(m_pages.get()))
             : true;
}
