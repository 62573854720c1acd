// The page, scale and graph layout dialogs reached from the main window.
#include "GraphLayoutDialog.h"
#include "SondrelMainWindow.h"
#include "WindowFixture.h"

#include "CPT_CFG.h"
#include "GlobalObjects.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace
{

class LayoutForms : public SondrelWindowFixture
{
protected:
  // From now on, answers each graph layout dialog that opens with OK or Cancel; counts them.
  void AnswerGraphLayout(bool ok)
  {
    answerOk = ok;
    if (timer)
      return;
    timer = new QTimer(program->Window());
    QObject::connect(timer, &QTimer::timeout, [this] {
      if (auto *dialog = dynamic_cast<TfrmGraphLayout *>(QApplication::activeModalWidget())) {
        ++layoutShown;
        if (answerOk)
          dialog->OkButton()->click();
        else
          dialog->reject();
      }
    });
    timer->start(10);
  }
  QTimer *timer = nullptr;
  bool answerOk = false;
  int layoutShown = 0;
};

TEST_F(LayoutForms, GraphLayoutOpensOnLoadingWhileTheSettingSaysSo)
{
  TSondrelMainWindow &window = Start();
  AnswerGraphLayout(false);
  GlobalCFG->ShowGraphLayoutOnFileLoad = true;
  window.Shell().DissipationView = true;
  ASSERT_TRUE(window.Shell().OpenTestFile(CopyReal("gef/cpt.gef", "cpt.gef")));
  EXPECT_EQ(layoutShown, 1);
  EXPECT_TRUE(window.Shell().DissipationView) << "a cancelled layout leaves the view";
  EXPECT_NE(window.Pages(), nullptr);

  window.Shell().CloseFile();
  AnswerGraphLayout(true);
  window.Shell().CloseFile();
  ASSERT_TRUE(window.Shell().OpenTestFile(dir.filePath("cpt.gef")));
  EXPECT_EQ(layoutShown, 2);
  EXPECT_FALSE(window.Shell().DissipationView);

  GlobalCFG->ShowGraphLayoutOnFileLoad = false;
  const int shown = layoutShown;
  window.Shell().CloseFile();
  ASSERT_TRUE(window.Shell().OpenTestFile(CopyReal("gef/cpt.gef", "again.gef")));
  EXPECT_EQ(layoutShown, shown);
}

TEST_F(LayoutForms, PentaraStandardSwitchesToTheStandardView)
{
  TSondrelMainWindow &window = Start();
  ASSERT_TRUE(window.Shell().OpenTestFile(CopyReal("gef/cpt.gef", "cpt.gef")));
  QAction *standard = window.Action("graphPentaraStandard");
  ASSERT_NE(standard, nullptr);
  EXPECT_TRUE(standard->isEnabled());
  GlobalCFG->GraphViewStyle = trDutchStd;
  window.Shell().DissipationView = true;
  AnswerGraphLayout(false);
  standard->trigger();
  EXPECT_EQ(layoutShown, 1);
  EXPECT_EQ(GlobalCFG->GraphViewStyle, trDutchStd) << "Cancel changes nothing";
  EXPECT_TRUE(window.Shell().DissipationView);

  AnswerGraphLayout(true);
  standard->trigger();
  EXPECT_EQ(layoutShown, 2);
  EXPECT_EQ(GlobalCFG->GraphViewStyle, trNormal);
  EXPECT_FALSE(window.Shell().DissipationView);
}

} // namespace
