/*
 * Exercises two ways of editing header data: the header editor from the Edit menu, and a double
 * click on a cell of the page table. In both, a zero timer queued beforehand operates the modal
 * dialog while the triggering call is blocked. The first test follows a changed header value into
 * the computed channel 26 and counts print requests through a replaced window.ShowHeaderPrint. The
 * second finds a cell, presses on its centre and then double-clicks, so the cell must be hit
 * before its editor can open.
 */
#include "WindowFixture.h"

#include "CPTHeaderDialogs.h"
#include "HeaderValueDialogs.h"
#include "PreviewInteraction.h"

#include "CPT_CFG.h"
#include "DaneSondowania.h"
#include "GlobalObjects.h"
#include "HeaderTables.h"
#include "Kanal.h"
#include "TestPages.h"

#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QTimer>

namespace
{

class HeaderForms : public SondrelWindowFixture
{
protected:
  // Runs Edit > Header and presses a button of the editor.
  void EditHeader(TSondrelMainWindow &window, const char *button)
  {
    bool shown = false;
    QTimer::singleShot(0, [&] {
      auto *dialog = dynamic_cast<TfrmCPTHeader *>(QApplication::activeModalWidget());
      if (!dialog)
        return;
      shown = true;
      dialog->findChild<QPushButton *>(QString::fromLatin1(button))->click();
    });
    window.Action("editHeader")->trigger();
    EXPECT_TRUE(shown);
  }
};

TEST_F(HeaderForms, EditHeaderRecomputesTheHydrostaticLineAndPrintsOnYes)
{
  TSondrelMainWindow &window = Start();
  EXPECT_FALSE(window.Action("editHeader")->isEnabled());
  ASSERT_TRUE(window.Shell().OpenTestFile(CopyReal("gef/cpt.gef", "cpt.gef")));
  ASSERT_TRUE(window.Action("editHeader")->isEnabled());
  TDaneSondowania &test = window.Shell().Test();
  int printed = 0;
  window.ShowHeaderPrint = [&](TDaneSondowania &) { ++printed; };
  test.SetHeaderNative(319, 0.8);
  test.SetHeaderNative(107, NAN);
  // The expected line depends on header 106 alone: (depth - 2.0) / 100, so a last depth of 10
  // would give 0.08. Lowering the header to 1.0 later raises that to 0.09, which shows that
  // channel 26 is recomputed and not left over.
  test.SetHeaderNative(106, 2.0);
  const int last = test.Count() - 1;
  const double depth = test.Glebokosc()->Get(last);
  ASSERT_GT(depth, 2.0);

  EditHeader(window, "btnCancel");
  EXPECT_EQ(printed, 0);

  EditHeader(window, "btnOkPrint");
  EXPECT_EQ(printed, 1);
  ASSERT_NE(test.GetChannel(26), nullptr);
  EXPECT_NEAR(test.GetChannel(26)->Get(last), (depth - 2.0) / 100, 1e-12);

  test.SetHeaderNative(106, 1.0);
  EditHeader(window, "btnOK");
  // The count stays at 1 because btnOK recomputes without printing; btnOkPrint alone does both.
  EXPECT_EQ(printed, 1);
  EXPECT_NEAR(test.GetChannel(26)->Get(last), (depth - 1.0) / 100, 1e-12);
}

TEST_F(HeaderForms, DoubleClickOnATableCellEditsIt)
{
  TSondrelMainWindow &window = Start();
  ASSERT_TRUE(window.Shell().OpenTestFile(CopyReal("gef/cpt.gef", "cpt.gef")));
  GlobalCFG->ShowTable = true;
  // The table page is looked up after this redraw, once ShowTable has been switched on.
  window.RedrawTestGraphs();
  const TTestPages *pages = window.Pages();
  ASSERT_NE(pages, nullptr);
  ASSERT_NE(pages->PageTable, nullptr);
  TTable &table = *pages->PageTable;
  TTableField *cell = nullptr;
  // Takes the first cell with HeaderID 1 whose rectangle has a finite left edge; a NaN there would
  // make the click position NaN too.
  for (int i = 0; !cell && i < table.Count(); ++i)
    if (table.Get(i)->HeaderID == 1 && std::isfinite(table.Get(i)->Rectangle().Left))
      cell = table.Get(i);
  ASSERT_NE(cell, nullptr);
  const TRectD r = cell->Rectangle();
  // Cell rectangles are relative to the table, so its origin is added: with the table at 10 and a
  // cell from 4 to 8, x is 16. DoubleClick() takes no position and depends on what this press has
  // hit.
  window.Interaction().Press(
      0, TPointD{table.Rect.Left + (r.Left + r.Right) / 2, table.Rect.Top + (r.Top + r.Bottom) / 2});
  ASSERT_EQ(window.Interaction().LastHit().TableField, cell);

  int chosen = 0;
  QTimer::singleShot(0, [&] {
    auto *dialog = dynamic_cast<TfrmEditTableField *>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    QComboBox *left = dialog->LeftList();
    // Picks an entry that differs from the current one: 2 if 1 is selected, otherwise 1. Choosing
    // the same field again would prove nothing.
    left->setCurrentIndex(left->currentIndex() == 1 ? 2 : 1);
    chosen = dialog->ChosenField(0);
    dialog->Confirm();
  });
  window.Interaction().DoubleClick();
  // A failed ASSERT in the timer leaves just the lambda, so chosen still being 0 is what stops the
  // test here.
  ASSERT_NE(chosen, 0);
  EXPECT_EQ(cell->Header1ID, chosen);
  EXPECT_TRUE(answers.shown.empty());
}

} // namespace
