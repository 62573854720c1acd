// The section and plan pages used past the first drawing: picks on the columns, what builder
// operations leave on the drawing, and the plan after the hole list changes.
#include "KartoloUiWorld.h"

#include "CadFrame.h"
#include "EntitiesHole.h"
#include "MapGlobals.h"

#include <QGraphicsView>
#include <QMenu>
#include <QTest>

class SectionUseTest : public KartoloUiWorld
{
protected:
  // The window pixel of a drawing point in the section page's view.
  static QPoint pixelOf(TframeCross &page, double x, double y)
  {
    auto *view = qobject_cast<QGraphicsView *>(CadWndWidget(page.frmCAD->hWin));
    EXPECT_NE(view, nullptr);
    return view ? view->mapFromScene(QPointF(x, y)) : QPoint();
  }
  static QWidget *viewport(TframeCross &page)
  {
    auto *view = qobject_cast<QGraphicsView *>(CadWndWidget(page.frmCAD->hWin));
    return view ? view->viewport() : nullptr;
  }
};

TEST_F(SectionUseTest, ARightClickOnEveryColumnOpensTheElementMenuThroughTheGrid)
{
  start();
  TfrmCross *cross = openCross();
  generate(*cross);
  TframeCross &page = *cross->frmCross;
  page.window()->resize(1200, 900);
  QCoreApplication::processEvents();
  CadExecute(page.frmCAD->hDwg, page.frmCAD->hWin, CadCmdZoomExtents);
  QCoreApplication::processEvents();
  ASSERT_TRUE(page.Entities().Grid) << "the grid insert lies over every column";
  ASSERT_EQ(page.Entities().Holes.size(), 3u);
  for (const auto &column : page.Entities().Holes) {
    ASSERT_FALSE(column->Layers.Items.empty());
    TEntities_TopBottomObject *layer = column->Layers.Items.front().get();
    ASSERT_EQ(CadEntityGetType(layer->hItem), 18) << "a rectangle";
    double x = 0, y = 0, z = 0;
    CadRectGetCenter(layer->hItem, &x, &y, &z);
    page.MenuElement = nullptr;
    QTest::mouseClick(viewport(page), Qt::RightButton, {}, pixelOf(page, x, y));
    QCoreApplication::processEvents();
    EXPECT_TRUE(page.popLayer->isVisible()) << column->Hole()->Name.toStdString();
    EXPECT_EQ(page.MenuElement, layer) << column->Hole()->Name.toStdString();
    page.popLayer->hide();
  }
}

TEST_F(SectionUseTest, FileCloseOfADrawingWindowClosesThatWindowOnlyAndAsksAboutChanges)
{
  start();
  const auto openEditor = [&]() -> TfrmCAD * {
    main().miMainCAD->trigger();
    QCoreApplication::processEvents();
    QMdiSubWindow *sub = main().mdiArea->activeSubWindow();
    return sub ? dynamic_cast<TfrmCAD *>(sub->widget()) : nullptr;
  };
  const auto editors = [&] {
    int n = 0;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (QMdiSubWindow *sub : main().mdiArea->subWindowList())
      n += sub->isVisible() && dynamic_cast<TfrmCAD *>(sub->widget()) ? 1 : 0;
    return n;
  };

  // Unchanged: no question.
  TfrmCAD *editor = openEditor();
  ASSERT_NE(editor, nullptr);
  answers.shown.clear();
  editor->frmCAD->action(QStringLiteral("actFileClose"))->trigger();
  QCoreApplication::processEvents();
  EXPECT_TRUE(answers.shown.empty());
  EXPECT_EQ(editors(), 0);
  EXPECT_TRUE(main().isVisible()) << "the program is still running";

  // A line drawn: Cancel keeps the window, No closes it.
  editor = openEditor();
  ASSERT_NE(editor, nullptr);
  CadAddLine(editor->frmCAD->hDwg, 0, 0, 0, 10, 10, 0);
  answers.queueAnswer(ui::Cancel);
  editor->frmCAD->action(QStringLiteral("actFileClose"))->trigger();
  QCoreApplication::processEvents();
  ASSERT_EQ(answers.shown.size(), 1u);
  EXPECT_EQ(editors(), 1);
  answers.queueAnswer(ui::No);
  editor->frmCAD->action(QStringLiteral("actFileClose"))->trigger();
  QCoreApplication::processEvents();
  EXPECT_EQ(answers.shown.size(), 2u);
  EXPECT_EQ(editors(), 0);
  EXPECT_TRUE(main().isVisible());
}

TEST_F(SectionUseTest, ANewHoleListRedrawsThePlanFromThatListAlone)
{
  start();
  TfrmCross *cross = openCross();
  const int plan = cross->frmCrossLine->frmCAD->hDwg;
  const auto empty = DrawingInventory(plan);
  addHoles(*cross);
  const auto markers = DrawingInventory(plan);
  ASSERT_NE(markers, empty);
  pickStyle(*cross->frmCrossLine, 1);
  cross->frmCrossLine->btnSelectHoles->setChecked(true);
  cross->frmCrossLine->miSelectAllHoles->trigger();
  ASSERT_NE(cross->frmCrossLine->Entities().hCrossLine, 0) << "a section line through the holes";

  // Every hole taken out of the list: an empty plan.
  PlanHoles.Holes.clear();
  cross->PlanHolesChanged();
  EXPECT_EQ(DrawingInventory(plan), empty);
  EXPECT_TRUE(cross->frmCrossLine->Entities().Holes.empty());
  // The holes given again: their markers once, no section line.
  addHoles(*cross);
  EXPECT_EQ(DrawingInventory(plan), markers);
}
