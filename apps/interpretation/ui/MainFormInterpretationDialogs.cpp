// The Interpretation menu's dialogs: the classification method, the unit-weight rule, the
// evaluations and the soil column of the current test; the symbol lists; and the layer editors of
// the preview and its popup.
#include "SondrelMainWindow.h"

#include "ClassificationMethodsDialog.h"
#include "CommunicationDialog.h"
#include "DialogFileChooser.h"
#include "EditLayerDialog.h"
#include "EditSoilBarDialog.h"
#include "EvaluationsDialog.h"
#include "LayerSymbolsDialog.h"
#include "MergeLayersDialog.h"
#include "SplitLayerDialog.h"
#include "ChartPopup.h"
#include "PreviewInteraction.h"

#include "CPT_CFG.h"
#include "Classification.h"
#include "DaneSondowania.h"
#include "GlobalObjects.h"
#include "InterpretationRun.h"
#include "ListaKlasyfikacji.h"
#include "SoilBar.h"
#include "UserInteraction.h"

#include <QAction>
#include <QPointer>

// Wires the menu actions, the preview and the chart popup to the dialogs. A handler that needs the
// open test checks TestOpen() when it runs, since tests open and close after this wiring is done.
// The callbacks that take or find a layer hand their result back to the caller, while the menu
// handlers redraw the pages themselves.
void TSondrelMainWindow::createInterpretationDialogs()
{
  // The forms' file dialogs go through the window's chooser, so tests answer them.
  SetDialogFileChooser([window = QPointer<TSondrelMainWindow>(this)](const TDialogFileRequest &request) {
    // The QPointer turns null once the window is destroyed; a request arriving after that gets an
    // empty name instead of reaching a dead window.
    if (!window)
      return QString();
    TFileRequest asked;
    asked.DialogName = request.DialogName;
    asked.Caption = request.Caption;
    asked.Proposed = request.Proposed;
    asked.Filters = QStringList{request.Filter};
    asked.Save = request.Save;
    asked.ConfirmOverwrite = request.ConfirmOverwrite;
    return window->chooseFile(asked).FileName;
  });
  bindAction(QStringLiteral("interpClass"), [this] { UstawMetodeKlass(); });
  bindAction(QStringLiteral("interpUnitWeight"), [this] {
    if (m_shell.TestOpen() && EditUnitWeightMode(&m_shell.Test(), this))
      RedrawTestGraphs();
  });
  bindAction(QStringLiteral("interpSoilEdit"), [this] {
    if (m_shell.TestOpen() && EditSoilBar(&m_shell.Test(), this))
      RedrawTestGraphs();
  });
  // The layer under a double click, or the popup's layer: the pages redraw when it was changed.
  const auto editLayer = [this](TClassificationLayer *layer) {
    TDaneSondowania &test = m_shell.Test();
    if (!m_shell.TestOpen() || !layer || !test.SoilBar())
      return false;
    // The editor takes a position in the soil column, so the layer pointer is turned into its
    // index first.
    return EditLayerProperties(&test, test.SoilBar()->IndexOf(layer), this);
  };
  // The int argument is ignored: the layer comes from the last recorded hit, which must therefore
  // be up to date when this runs.
  m_interaction->EditLayer = [this, editLayer](int) { return editLayer(m_interaction->LastHit().Layer); };
  m_chartPopup->EditLayer = editLayer;
  m_chartPopup->SplitLayer = [this](TClassificationLayer *layer) {
    return m_shell.TestOpen() && ::SplitLayer(layer, &m_shell.Test(), this);
  };
  // Each join shows on the pages at once, the dialog staying open.
  m_chartPopup->MergeLayers = [this] {
    return m_shell.TestOpen() && ::MergeLayers(&m_shell.Test(), [this] { RedrawTestGraphs(); }, this);
  };
  const auto editSymbols = [this](TLayerSymbols &list) {
    if (!GlobalCFG)
      return;
    // The list is recognised by its address, so callers must pass the configuration's own object;
    // a copy of the geotechnical list would get the other caption.
    const QString caption = &list == &GlobalCFG->GeoTechnicalLayers ? QStringLiteral("Edit geotechnical symbols")
                                                                     : QStringLiteral("Edit geological-engeenerig symbols");
    if (EditLayerSymbols(list, caption, this) && m_shell.TestOpen())
      RedrawTestGraphs();
  };
  m_chartPopup->ConfigureSymbolList = editSymbols;
  bindAction(QStringLiteral("LayerSymbolsGeological"), [editSymbols] {
    if (GlobalCFG)
      editSymbols(GlobalCFG->GeologicalEngeeneeringLayers);
  });
  bindAction(QStringLiteral("LayerSymbolsGeotechnical"), [editSymbols] {
    if (GlobalCFG)
      editSymbols(GlobalCFG->GeoTechnicalLayers);
  });
  // M8 stays off until the live link's command enables it.
  if (QAction *m8 = Action(QStringLiteral("macroM8"))) {
    m8->setProperty("later", false);
    m8->setToolTip(m8->text());
    m8->setStatusTip({});
    // The dialog lives on the stack and exec() blocks, so it is gone when the handler returns.
    connect(m8, &QAction::triggered, this, [this] {
      TfrmCommunication dialog(*this);
      dialog.exec();
    });
  }
  bindAction(QStringLiteral("interpEval"), [this] {
    // The dialog also opens without a test, receiving null; running the evaluations needs one, so
    // the handler then stops after it closes.
    TDaneSondowania *test = m_shell.TestOpen() ? &m_shell.Test() : nullptr;
    if (!ShowEvaluations(test, this) || !test)
      return;
    // A chosen method is checked before the test's own classification. Only a MethodID of -1 is
    // refused here; 0 goes on to the run.
    if (!ListaKlasyfikacji || !ListaKlasyfikacji->WybranaMetoda())
      ui::showWarning(QStringLiteral("Select initially classification method! "));
    else if (test->MethodID() == -1)
      ui::showWarning(QStringLiteral("Classification channel is necessary to execute evaluation."));
    else {
      RunSelectedEvaluations(test);
      RedrawTestGraphs();
    }
  });
}

// Lets the user choose a classification method, applies the choice through the free function of
// the same name, then brings the status, menu and pages in line with it.
void TSondrelMainWindow::UstawMetodeKlass()
{
  if (!ListaKlasyfikacji)
    return;
  TDaneSondowania *test = m_shell.TestOpen() ? &m_shell.Test() : nullptr;
  // These start at false and -1, and whatever they hold after the dialog is passed on with its
  // result.
  bool recalculate = false;
  int unitWeightMode = -1;
  const int result = ShowClassificationMethods(*ListaKlasyfikacji, test, recalculate, unitWeightMode, this);
  // The leading :: is required: without it the name would resolve to this member, which takes no
  // arguments.
  if (!::UstawMetodeKlass(test, result, recalculate, unitWeightMode))
    return;
  showClassificationStatus(ListaKlasyfikacji->WybranaMetoda());
  // A MethodID of 3 gives true here, while 0 and -1 both give false.
  test->SlupekWidoczny = test->MethodID() > 0;
  BuildClassificationMenu();
  RedrawTestGraphs();
}
