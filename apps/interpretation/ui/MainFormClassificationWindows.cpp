// The two classification windows of the Graph commands: the cloud of the test's readings on a
// classification chart, and the trace that marks the reading picked on the pages. Both ask the
// shell for the current test each time, so opening, closing or a live-link replacement of the
// test only needs them to plot again or forget their mark.
#include "SondrelMainWindow.h"

#include "ClassificationCloud.h"
#include "ClassificationTrace.h"
#include "PagePreview.h"
#include "PreviewInteraction.h"

#include "CPT_CFG.h"
#include "DaneSondowania.h"
#include "GlobalObjects.h"
#include "Kanal.h"

#include <QAction>
#include <QPointer>
#include <QShortcut>

#include <cmath>
#include <functional>

void TSondrelMainWindow::createClassificationWindows()
{
  const auto currentTest = [this]() -> TDaneSondowania * {
    return m_shell.TestOpen() ? &m_shell.Test() : nullptr;
  };
  // The open windows, found by name: a window closed but not yet freed no longer counts.
  const auto openWindow = [this](const QString &name) -> QDialog * {
    for (QDialog *dialog : findChildren<QDialog *>(name, Qt::FindDirectChildrenOnly))
      if (dialog->isVisible())
        return dialog;
    return nullptr;
  };
  const auto cloud = [openWindow] {
    return dynamic_cast<TfrmClassCloud *>(openWindow(QStringLiteral("frmClassCloud")));
  };
  const auto trace = [openWindow] {
    return dynamic_cast<TfrmTraceClass *>(openWindow(QStringLiteral("frmTraceClass")));
  };

  bindAction(QStringLiteral("graphClassCloud"), [this, currentTest, cloud] {
    if (TfrmClassCloud *open = cloud()) {
      open->raise();
      open->activateWindow();
      return;
    }
    ShowClassificationCloud(currentTest, this);
  });

  QAction *traceAction = Action(QStringLiteral("traceClass"));
  if (traceAction)
    traceAction->setCheckable(true);
  const auto toggleTrace = [this, currentTest, trace, traceAction] {
    if (TfrmTraceClass *open = trace()) {
      open->close();
      if (traceAction)
        traceAction->setChecked(false);
      return;
    }
    TfrmTraceClass *window = ShowClassificationTrace(currentTest, this);
    window->ClassificationChanged = [this] {
      if (m_shell.TestOpen() && m_interaction->Monitoring())
        m_preview->update();
    };
    // Closed by its own title bar: the command follows. When the main window goes, its actions may
    // be freed before this window.
    connect(window, &QObject::destroyed, this, [action = QPointer<QAction>(traceAction)] {
      if (action)
        action->setChecked(false);
    });
    if (traceAction)
      traceAction->setChecked(true);
    m_preview->setFocus();
    if (!m_interaction->Monitoring())
      m_interaction->SetMonitoring(true);
  };
  bindAction(QStringLiteral("traceClass"), toggleTrace);

  // A press on a chart page moves the cloud's cursor and marks the reading in the trace.
  const auto previousPressed = m_interaction->Pressed;
  m_interaction->Pressed = [this, previousPressed, cloud, trace](const TPreviewHit &hit) {
    if (previousPressed)
      previousPressed(hit);
    if (!m_shell.TestOpen() || m_shell.DissipationView || hit.ChartIndex < 0 || std::isnan(hit.Depth))
      return;
    if (TfrmClassCloud *open = cloud())
      open->SetCursorDepth(hit.Depth);
    if (TfrmTraceClass *open = trace()) {
      const TDaneSondowania &test = m_shell.Test();
      const bool feet = GlobalCFG && GlobalCFG->JednostkaGlebokosci == jStopa;
      std::vector<double> depths = test.Glebokosc()->Values();
      if (feet)
        for (double &d : depths)
          d /= 0.3048;
      const int reading = ReadingForDepth(depths, hit.Depth);
      if (reading >= 0)
        open->RysujPunkt(reading);
    }
  };

  // Esc closes the trace as well as switching monitoring off.
  for (QShortcut *shortcut : findChildren<QShortcut *>())
    if (shortcut->key() == QKeySequence(Qt::Key_Escape))
      connect(shortcut, &QShortcut::activated, this, [trace, traceAction] {
        if (TfrmTraceClass *open = trace()) {
          open->close();
          if (traceAction)
            traceAction->setChecked(false);
        }
      });

  // Opening, closing or replacing the test: the cloud plots again, the trace forgets its mark, and
  // closing the test closes the trace. The live link's channels and readings replace the test's in
  // place, without a load.
  const auto followTest = [cloud, trace] {
    if (TfrmClassCloud *open = cloud())
      open->Replot();
    if (TfrmTraceClass *open = trace())
      open->ClearMark();
  };
  for (std::function<void()> *hook :
       {&m_shell.Hooks.TestOpened, &m_shell.Hooks.SetUpGraphs, &m_shell.Hooks.LiveTestRead})
    *hook = [previous = *hook, followTest] {
      if (previous)
        previous();
      followTest();
    };
  const auto previousClear = m_shell.Hooks.ClearPages;
  m_shell.Hooks.ClearPages = [this, previousClear, cloud, trace, traceAction] {
    if (previousClear)
      previousClear();
    if (TfrmClassCloud *open = cloud())
      open->Replot();
    if (!m_shell.TestOpen())
      if (TfrmTraceClass *open = trace()) {
        open->close();
        if (traceAction)
          traceAction->setChecked(false);
      }
  };
}
