// The Data menu's forms over many test files (the statistics of a file set, the characteristic
// values), which load their own tests and leave the open one alone; and the dissipation forms of
// the Graph menu and of a double click on a dissipation page.
#include "SondrelMainWindow.h"

#include "CPTStatisticDialog.h"
#include "CharacteristicValuesDialog.h"
#include "DissipationDialogs.h"
#include "PreviewInteraction.h"
#include "ProgramOptionsDialog.h"

#include <QPointer>

namespace
{
// The options dialog's "Graph" page and its "Dissipation" sheet.
constexpr int kGraphPage = 1;
constexpr int kDissipationSheet = 5;
} // namespace

void TSondrelMainWindow::createStatisticsForms()
{
  bindAction(QStringLiteral("dataStatistics"), [this] { ShowCPTStatistic(this); });
  bindAction(QStringLiteral("dataCharacteristicParameters"), [this] { ShowCharacteristicValues(this); });

  bindAction(QStringLiteral("graphDissipation"), [this] {
    if (!m_shell.TestOpen() || !ShowDissipationGraphSettings(m_shell.Test(), this))
      return;
    m_shell.DissipationView = true;
    RedrawTestGraphs();
  });
  m_interaction->EditDissipation = [this](int dissipation) {
    return m_shell.TestOpen() && EditDissipation(m_shell.Test(), dissipation, this);
  };
  DissipationLinesHook() = [window = QPointer<TSondrelMainWindow>(this)](QWidget *parent) {
    if (window)
      ShowOptions(kGraphPage, kDissipationSheet, parent);
  };
}
