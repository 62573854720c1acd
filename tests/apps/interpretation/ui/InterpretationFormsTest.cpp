// The interpretation forms reached from the main window's menus.
#include "SondrelMainWindow.h"
#include "ThinLayerDialog.h"
#include "WindowFixture.h"

#include "DaneSondowania.h"
#include "EvalSettings.h"
#include "EvaluationDialogs.h"
#include "SoilBar.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTimer>
#include <gtest/gtest.h>

namespace
{

class InterpretationForms : public SondrelWindowFixture
{
};

TEST_F(InterpretationForms, ThinLayersFromTheMacrosMenuAndEvaluationFormsInstalled)
{
  TSondrelMainWindow &window = Start();
  EXPECT_NE(dynamic_cast<TDialogEvalSettings *>(&CurrentEvalSettings()), nullptr)
      << "evaluations ask through the program's forms";
  ASSERT_TRUE(window.Shell().OpenTestFile(CopyReal("gef/cpt.gef", "cpt.gef")));
  // Classifying rebuilds the menu: find the item, then trigger it.
  QAction *robertson = nullptr;
  for (QAction *action : window.ClassificationsMenu()->actions())
    if (action->text() == "Robertson 1990")
      robertson = action;
  ASSERT_NE(robertson, nullptr);
  robertson->trigger();
  const TSoilBar *bar = window.Shell().Test().SoilBar();
  ASSERT_NE(bar, nullptr);
  const int before = bar->Count();

  QAction *m3 = window.Action("macroM3");
  ASSERT_NE(m3, nullptr);
  EXPECT_TRUE(m3->isEnabled());
  bool shown = false;
  QTimer::singleShot(0, [&] {
    if (auto *dialog = dynamic_cast<TMacro3Dlg *>(QApplication::activeModalWidget())) {
      shown = true;
      dialog->btnOkClick();
    }
  });
  m3->trigger();
  EXPECT_TRUE(shown);
  EXPECT_LT(window.Shell().Test().SoilBar()->Count(), before) << "one- and two-reading layers are gone";
}

} // namespace
