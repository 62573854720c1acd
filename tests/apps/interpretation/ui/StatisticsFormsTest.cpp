// The Data menu's file-set forms and the dissipation forms as the program opens them.
#include "WindowFixture.h"

#include "CPTStatisticDialog.h"
#include "CharacteristicValuesDialog.h"
#include "DaneSondowania.h"
#include "DissipationDialogs.h"
#include "InterpretationShell.h"
#include "PagePreview.h"
#include "PreviewInteraction.h"

#include <QPushButton>
#include <QTableWidget>

class StatisticsForms : public SondrelWindowFixture
{
};

TEST_F(StatisticsForms, DataMenuOpensTheFileSetForms)
{
  TSondrelMainWindow &window = Start();
  for (const char *name : {"dataStatistics", "dataCharacteristicParameters"}) {
    ASSERT_NE(window.Action(name), nullptr);
    EXPECT_TRUE(window.Action(name)->isEnabled()) << name;
  }
  EXPECT_TRUE(RunModal<TfrmCPTStatistic>(window.Action("dataStatistics"), [](TfrmCPTStatistic &form) {
    EXPECT_EQ(form.windowTitle(), "CPT statistic");
    form.reject();
  }));
  EXPECT_TRUE(RunModal<TfrmCharacteristicValues>(window.Action("dataCharacteristicParameters"),
                                                 [](TfrmCharacteristicValues &form) {
                                                   EXPECT_EQ(form.windowTitle(), "Characteristic values");
                                                   form.reject();
                                                 }));
}

TEST_F(StatisticsForms, DissipationsOpenTheSettingsThenShowTheDissipationPages)
{
  TSondrelMainWindow &window = Start();
  ASSERT_TRUE(window.Shell().OpenTestFile(CopyReal("gef/cpt.gef", "cpt.gef")));
  TDaneSondowania &test = window.Shell().Test();
  TDissRec *d = test.NewDissipation();
  d->Gleb = 3.0;
  for (int i = 0; i < 20; ++i)
    d->Append(0.5 - 0.01 * i, 10.0 * i);
  d->Max = 0.5;
  d->Wynik = 0.2;
  d->FromFile = true;
  CalculateDissipationTimes(*d);
  QAction *action = window.Action("graphDissipation");
  action->setEnabled(true);
  // Cancel leaves the depth log.
  EXPECT_TRUE(RunModal<TSelectDissGraph>(action, [](TSelectDissGraph &form) { form.reject(); }));
  EXPECT_FALSE(window.Shell().DissipationView);
  EXPECT_TRUE(RunModal<TSelectDissGraph>(action, [](TSelectDissGraph &form) {
    EXPECT_TRUE(form.SetLinesButton()->isEnabled());
    form.Grid()->item(0, 1)->setCheckState(Qt::Checked);
    form.btnOKClick();
  }));
  EXPECT_TRUE(window.Shell().DissipationView);
  EXPECT_TRUE(test.GetDissipation(0)->Printed);
  EXPECT_GT(window.Preview()->PageCount(), 0);
}
