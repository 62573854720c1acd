/*
 * Opens the hole selection over the plan's holes and, once it is confirmed, brings up the section
 * window to take in the changed list.
 */
#include "BrevandStartup.h"
#include "CrossForm.h"
#include "CrossHole.h"
#include "KartoloConfig.h"
#include "KartoloDocument.h"
#include "KartoloProgram.h"
#include "MainForm.h"
#include "SelectTests.h"

#include <QMdiArea>

void TfrmMain::holesFromSelection()
{
  TTabulonGlobals *globals = m_program && m_program->Database() && m_program->DatabaseProgram()
                                 ? &m_program->DatabaseProgram()->Model()
                                 : nullptr;
  const QString problem = m_program ? m_program->DatabaseProblem() : QString();
  TSelectTestsPlace place;
  if (CadCfg)
    place = {CadCfg->LastProjectID, CadCfg->LastDirectory};
  const bool confirmed = ShowSelectTests(&PlanHoles, globals, place, problem, this);
  // Written back after a Cancel too: the window records the project as soon as it is picked, the
  // folder only on OK.
  if (CadCfg) {
    CadCfg->LastProjectID = place.LastProjectID;
    CadCfg->LastDirectory = place.LastDirectory;
  }
  if (!confirmed)
    return;
  if (TfrmCross *cross = ShowCrossForm(mdiArea))
    cross->PlanHolesChanged();
}
