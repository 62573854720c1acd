// The interpretation forms the main window opens: the inputs evaluations ask for while they run,
// and the elimination of thin layers from the soil column.
#include "SondrelMainWindow.h"

#include "EvaluationDialogs.h"
#include "ThinLayerDialog.h"

#include "DaneSondowania.h"

void TSondrelMainWindow::createInterpretationForms()
{
  m_evalSettings = std::make_unique<TDialogEvalSettings>(this);
  SetCurrentEvalSettings(m_evalSettings.get());
  bindAction(QStringLiteral("macroM3"), [this] {
    TDaneSondowania &test = m_shell.Test();
    if (m_shell.TestOpen() && test.SoilBar() && ShowThinLayerElimination(test, this))
      RedrawTestGraphs();
  });
  createInterpretationDialogs();
}
