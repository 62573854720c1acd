// The Data menu's file-set forms and the dissipation forms as the program opens them.
#include "WindowFixture.h"

#include "CPTStatisticDialog.h"
#include "DialogAnswers.h"
#include "CharacteristicValuesDialog.h"
#include "DaneSondowania.h"
#include "DissipationDialogs.h"
#include "InterpretationShell.h"
#include "PagePreview.h"
#include "PreviewInteraction.h"
#include "ProgramOptionsDialog.h"
#include "TestPages.h"

#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

// Drives the program's window through its menu actions and checks which modal forms come up and
// what they leave behind in the shell, the preview and the dissipation records. Each test calls
// Start first, then hands named actions to RunModal, whose callback runs while the form is open
// and has to close it, since trigger does not return before that. The dissipation tests load a
// copied field file, add records straight to the loaded test object and enable the graph action by
// hand before triggering it.
class StatisticsForms : public SondrelWindowFixture
{
protected:
  // A measured dissipation at that depth, falling from 0.5 to 0.31 over 190 s.
  static void AddMeasuredDissipation(TDaneSondowania &test, double depth)
  {
    TDissRec *d = test.NewDissipation();
    d->Gleb = depth;
    for (int i = 0; i < 20; ++i)
      d->Append(0.5 - 0.01 * i, 10.0 * i);
    d->Max = 0.5;
    d->Wynik = 0.2;
    d->FromFile = true;
    // Called once the readings, Max and Wynik are set, so that it is handed a complete record.
    CalculateDissipationTimes(*d);
  }
};

TEST_F(StatisticsForms, DataMenuOpensTheFileSetForms)
{
  TSondrelMainWindow &window = Start();
  for (const char *name : {"dataStatistics", "dataCharacteristicParameters"}) {
    ASSERT_NE(window.Action(name), nullptr);
    EXPECT_TRUE(window.Action(name)->isEnabled()) << name;
  }
  // The lambda checks the title and rejects the form to end its modal loop; the outer expectation
  // catches the case where no form of this type came up and the lambda never ran.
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
  AddMeasuredDissipation(test, 3.0);
  QAction *action = window.Action("graphDissipation");
  // A QAction that was explicitly disabled ignores trigger, so it is enabled here whatever state
  // loading the file left it in.
  action->setEnabled(true);
  // Cancel leaves the depth log.
  EXPECT_TRUE(RunModal<TSelectDissGraph>(action, [](TSelectDissGraph &form) { form.reject(); }));
  EXPECT_FALSE(window.Shell().DissipationView);
  EXPECT_TRUE(RunModal<TSelectDissGraph>(action, [](TSelectDissGraph &form) {
    EXPECT_TRUE(form.SetLinesButton()->isEnabled());
    // Column 1 holds the row's check box. Ticking row 0 and accepting is what shows up below as
    // Printed on dissipation 0.
    form.Grid()->item(0, 1)->setCheckState(Qt::Checked);
    form.btnOKClick();
  }));
  EXPECT_TRUE(window.Shell().DissipationView);
  EXPECT_TRUE(test.GetDissipation(0)->Printed);
  EXPECT_GT(window.Preview()->PageCount(), 0);
}

TEST_F(StatisticsForms, SetLinesOpensTheGraphOptionsAndADoubleClickTheDissipationOfThatGraph)
{
  TSondrelMainWindow &window = Start();
  ASSERT_TRUE(window.Shell().OpenTestFile(CopyReal("gef/cpt.gef", "cpt.gef")));
  TDaneSondowania &test = window.Shell().Test();
  AddMeasuredDissipation(test, 3.0);
  AddMeasuredDissipation(test, 6.0);
  QAction *action = window.Action("graphDissipation");
  action->setEnabled(true);
  // Both pointers are used after the dialogs have closed, but only compared as addresses, never
  // dereferenced.
  QWidget *settings = nullptr;
  QWidget *optionsParent = nullptr;
  QString page, sheet;
  EXPECT_TRUE(RunModal<TSelectDissGraph>(action, [&](TSelectDissGraph &form) {
    settings = &form;
    // Registered before the click, because the options dialog is handled while click is still
    // running; after it there would be nothing left to inspect.
    WhenShown<TOpcjeProgDlg>([&](TOpcjeProgDlg &options) {
      optionsParent = options.parentWidget();
      page = options.Pages()->tabText(options.Pages()->currentIndex());
      sheet = options.GraphPages()->tabText(options.GraphPages()->currentIndex());
      options.reject();
    });
    form.SetLinesButton()->click();
    for (int row = 0; row < 2; ++row)
      form.Grid()->item(row, 1)->setCheckState(Qt::Checked);
    form.btnOKClick();
  }));
  EXPECT_EQ(page, "Graph");
  EXPECT_EQ(sheet, "Dissipation");
  EXPECT_EQ(optionsParent, settings);

  // Each graph, wherever it was drawn, opens its own dissipation (index 0 as the first listed).
  const TTestPages *pages = window.Pages();
  ASSERT_TRUE(pages && pages->DissipationView);
  ASSERT_EQ(pages->PageCharts.size(), 2u);
  // Index 1 is tried first, so a double click that opened the first dissipation regardless of the
  // graph fails at once.
  for (int index : {1, 0}) {
    const TDEChart &chart = *pages->PageCharts[std::size_t(index)];
    ASSERT_GT(chart.PageCount(), 0);
    // The press goes to the middle of the chart's last page, and LastHit must name this chart
    // before the double click relies on it.
    const TRectD r = chart.GetPageRect(chart.PageCount() - 1);
    window.Interaction().Press(chart.Tag, TPointD{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
    ASSERT_EQ(window.Interaction().LastHit().ChartIndex, index);
    QString title, entry;
    int shown = -1;
    // Queued before DoubleClick, which blocks while the modal form is open; the zero timer fires
    // inside that form's event loop. A failed ASSERT here leaves only the lambda, not the test.
    QTimer::singleShot(0, [&] {
      auto *form = dynamic_cast<TfrmDissipationEdit *>(QApplication::activeModalWidget());
      ASSERT_NE(form, nullptr);
      title = form->windowTitle();
      shown = form->Model().CurrentDiss;
      entry = form->List()->currentItem() ? form->List()->currentItem()->text() : QString();
      form->reject();
    });
    window.Interaction().DoubleClick();
    EXPECT_EQ(title, "Dissipation");
    EXPECT_EQ(shown, index);
    EXPECT_EQ(entry, index == 1 ? "Depth = 6.00 m" : "Depth = 3.00 m");
  }
  EXPECT_TRUE(answers.shown.empty());
}
