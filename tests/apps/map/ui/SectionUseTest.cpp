// The section and plan pages used past the first drawing: picks on the columns, what builder
// operations leave on the drawing, and the plan after the hole list changes.
#include "KartoloUiWorld.h"

#include "CadEngine.h"
#include "CadFrame.h"
#include "EntitiesHole.h"
#include "MapGlobals.h"

#include <QApplication>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGraphicsView>
#include <QMenu>
#include <QPaintEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

// Adds to the window world what is needed to act on a drawing as a user does: a section that is
// laid out and visible, the pixel of a drawing point, and the widget that receives mouse and paint
// events.
class SectionUseTest : public KartoloUiWorld
{
protected:
  // The window pixel of a drawing point in the section page's view.
  static QPoint pixelOf(TframeCross &page, double x, double y)
  {
    // Drawing coordinates are used directly as scene coordinates. The result is in viewport pixels
    // and holds only until the next zoom, scroll or resize, so compute it after the view has
    // settled.
    auto *view = qobject_cast<QGraphicsView *>(CadWndWidget(page.frmCAD->hWin));
    EXPECT_NE(view, nullptr);
    return view ? view->mapFromScene(QPointF(x, y)) : QPoint();
  }
  // A generated section of three holes, its whole drawing in a window of a good size.
  TframeCross &shownSection()
  {
    start();
    TfrmCross *cross = openCross();
    generate(*cross);
    TframeCross &page = *cross->frmCross;
    page.window()->resize(1200, 900);
    // The resize has to reach the view before the zoom, since the extents are fitted to the
    // window's current size. The second pass below lets the zoom take effect before any pixel is
    // computed.
    QCoreApplication::processEvents();
    CadExecute(page.frmCAD->hDwg, page.frmCAD->hWin, CadCmdZoomExtents);
    QCoreApplication::processEvents();
    return page;
  }
  static QWidget *viewport(TframeCross &page)
  {
    // A QGraphicsView takes mouse and paint events on its viewport, not on itself, so clicks,
    // grabs and event filters must use this widget.
    auto *view = qobject_cast<QGraphicsView *>(CadWndWidget(page.frmCAD->hWin));
    return view ? view->viewport() : nullptr;
  }
};

TEST_F(SectionUseTest, ARightClickOnEveryColumnOpensTheElementMenuThroughTheGrid)
{
  TframeCross &page = shownSection();
  ASSERT_TRUE(page.Entities().Grid) << "the grid insert lies over every column";
  ASSERT_EQ(page.Entities().Holes.size(), 3u);
  // Every layer's middle, some of which lie on the grid's lines of whole metres.
  for (const auto &column : page.Entities().Holes) {
    ASSERT_FALSE(column->Layers.Items.empty());
    for (const auto &item : column->Layers.Items) {
      TEntities_TopBottomObject *layer = item.get();
      ASSERT_EQ(CadEntityGetType(layer->hItem), 18) << "a rectangle";
      double x = 0, y = 0, z = 0;
      CadRectGetCenter(layer->hItem, &x, &y, &z);
      // The hole's name and the height go into every failure message, as one loop covers all
      // layers of three holes.
      SCOPED_TRACE(QStringLiteral("%1 at %2").arg(column->Hole()->Name).arg(y).toStdString());
      // Cleared before each click, so that a click which picks nothing cannot pass with the
      // element left from the layer before.
      page.MenuElement = nullptr;
      QTest::mouseClick(viewport(page), Qt::RightButton, {}, pixelOf(page, x, y));
      QCoreApplication::processEvents();
      EXPECT_TRUE(page.popLayer->isVisible());
      EXPECT_EQ(page.MenuElement, layer);
      // Closed again so that the visibility check for the next layer depends on its own click.
      page.popLayer->hide();
    }
  }
}

TEST_F(SectionUseTest, FileCloseOfADrawingWindowClosesThatWindowOnlyAndAsksAboutChanges)
{
  start();
  // The new window is taken to be the active one after the trigger; the result is null if
  // something other than a drawing editor is active.
  const auto openEditor = [&]() -> TfrmCAD * {
    main().miMainCAD->trigger();
    QCoreApplication::processEvents();
    QMdiSubWindow *sub = main().mdiArea->activeSubWindow();
    return sub ? dynamic_cast<TfrmCAD *>(sub->widget()) : nullptr;
  };
  const auto editors = [&] {
    int n = 0;
    // Objects given to deleteLater() are not reliably destroyed by processEvents() when no event
    // loop is running, so their deletion is forced here before counting.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (QMdiSubWindow *sub : main().mdiArea->subWindowList())
      n += sub->isVisible() && dynamic_cast<TfrmCAD *>(sub->widget()) ? 1 : 0;
    return n;
  };

  // Unchanged: no question.
  TfrmCAD *editor = openEditor();
  ASSERT_NE(editor, nullptr);
  // The record is cleared only here, so the later counts add up over the test: 1 after Cancel, 2
  // after No and 3 after closing the main window.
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

  // Ending the program asks the same; Cancel keeps it running with the drawing.
  editor = openEditor();
  ASSERT_NE(editor, nullptr);
  CadAddLine(editor->frmCAD->hDwg, 0, 0, 0, 10, 10, 0);
  answers.queueAnswer(ui::Cancel);
  // close() returns false when the window refuses the close event, which is how Cancel shows here.
  EXPECT_FALSE(main().close());
  EXPECT_EQ(answers.shown.size(), 3u);
  EXPECT_TRUE(main().isVisible());
  EXPECT_EQ(editors(), 1);
}

TEST_F(SectionUseTest, ANewHoleListRedrawsThePlanFromThatListAlone)
{
  start();
  TfrmCross *cross = openCross();
  const int plan = cross->frmCrossLine->frmCAD->hDwg;
  // The inventory before any hole is added is the reference for an empty plan. The assertion that
  // markers differs from it keeps the later comparisons meaningful.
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
  // The list was emptied directly, so the window has to be told before it redraws.
  cross->PlanHolesChanged();
  EXPECT_EQ(DrawingInventory(plan), empty);
  EXPECT_TRUE(cross->frmCrossLine->Entities().Holes.empty());
  // The holes given again: their markers once, no section line.
  addHoles(*cross);
  // Equality with the first inventory rules out both doubled markers and a section line left over
  // from the earlier selection.
  EXPECT_EQ(DrawingInventory(plan), markers);
}

TEST_F(SectionUseTest, RefreshAndRebuildOfTheHoleMenuActOnThatHolesColumnOnly)
{
  start();
  TfrmCross *cross = openCross();
  generate(*cross);
  TframeCross &page = *cross->frmCross;
  ASSERT_GE(page.Entities().Holes.size(), 2u);
  TEntities_TopBottomObject *first = page.Entities().Holes[0]->Layers.Items.front().get();
  TEntities_TopBottomObject *second = page.Entities().Holes[1]->Layers.Items.front().get();
  const int itemsLayer = CadEntityGetLayerID(first->hItem);
  const int other = CadLayerGetID(CadGetLayerByName(page.frmCAD->hDwg, QStringLiteral("0")));
  // If both layers were the same, moving an entity to the other one would change nothing and the
  // rebuild check could not fail.
  ASSERT_NE(other, itemsLayer);
  const auto centre = [](int rect) {
    double x = 0, y = 0, z = 0;
    CadRectGetCenter(rect, &x, &y, &z);
    return QPointF(x, y);
  };
  const QPointF secondAt = centre(second->hItem);
  // Spoils one rectangle in each of two columns, in position and in layer. Whichever column an
  // action repairs can then be told from the one it left alone. The position is checked after the
  // refresh and the layer after the rebuild.
  const auto disturb = [&] {
    for (TEntities_TopBottomObject *item : {first, second}) {
      CadRectPutCenter(item->hItem, 1000, 1000, 0);
      CadEntityPutLayerID(item->hItem, page.frmCAD->hDwg, other);
    }
  };
  QAction *refresh = page.popLayer->findChild<QAction *>(QStringLiteral("miRefreshHoleRefresh"));
  QAction *rebuild = page.popLayer->findChild<QAction *>(QStringLiteral("miRefreshHoleRebuild"));
  ASSERT_TRUE(refresh && rebuild);

  disturb();
  // Set directly in place of a right click; both menu actions take their hole from this element,
  // and it stays set for the rebuild.
  page.MenuElement = second;
  refresh->trigger();
  EXPECT_EQ(centre(second->hItem), secondAt);
  EXPECT_EQ(centre(first->hItem), QPointF(1000, 1000)) << "another hole's column is left as it is";

  disturb();
  rebuild->trigger();
  // The handle is read again from the element, so the rebuild may replace the rectangle, but the
  // element object itself has to survive.
  EXPECT_EQ(CadEntityGetLayerID(second->hItem), itemsLayer);
  EXPECT_EQ(CadEntityGetLayerID(first->hItem), other);
}

namespace
{
// The parts of a widget painted since the filter was set.
class PaintedRegion : public QObject
{
public:
  // The filter watches without owning the widget; Qt drops it by itself when this object is
  // destroyed.
  explicit PaintedRegion(QWidget *w) { w->installEventFilter(this); }
  QRegion region;

protected:
  bool eventFilter(QObject *, QEvent *event) override
  {
    if (event->type() == QEvent::Paint)
      region += static_cast<QPaintEvent *>(event)->region();
    // Returning false passes the event on, so the widget still paints as usual.
    return false;
  }
};
} // namespace

TEST_F(SectionUseTest, GeneratedLayerPositionsStandOnTheirLevelsAndAreShownAtOnce)
{
  TframeCross &page = shownSection();
  PaintedRegion painted(viewport(page));

  // "Generate layer positions": Top and Bottom ticked, Generate, Close.
  bool driven = false;
  // Queued before the click below, because that click blocks in the modal dialog's event loop and
  // only a timer can act inside it. A failed assertion here leaves just the lambda, so driven
  // stays false and the test notices.
  QTimer::singleShot(0, [&] {
    QWidget *dialog = QApplication::activeModalWidget();
    ASSERT_TRUE(dialog && dialog->objectName() == QLatin1String("frmLayerPosition"));
    // Every box is set or cleared, so the dialog's initial choices do not matter.
    for (QCheckBox *box : dialog->findChildren<QCheckBox *>())
      box->setChecked(box->text() == QLatin1String("Top") || box->text() == QLatin1String("Bottom"));
    for (QPushButton *button : dialog->findChildren<QPushButton *>())
      if (button->text() == QLatin1String("Generate"))
        button->click();
    // Drops all paints up to this point, including those from before the dialog opened, so only
    // repaints that follow generation are counted.
    painted.region = QRegion();
    QCoreApplication::processEvents();
    // A scene change reaches the view through queued events, so the paint may arrive only in a
    // second pass.
    QCoreApplication::processEvents();
    driven = true;
    for (QPushButton *button : dialog->findChildren<QPushButton *>())
      if (button->text() == QLatin1String("Close"))
        button->click();
  });
  page.btnLayerPositions->click();
  ASSERT_TRUE(driven);

  // Each level's points lie on its layer boundary, read back from the saved drawing.
  const QString vec = dir.filePath(QStringLiteral("section.vec"));
  ASSERT_EQ(CadFileSaveAs(page.frmCAD->hDwg, page.frmCAD->hWin, vec), 1);
  QFile f(vec);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  QByteArray xml;
  QString error;
  ASSERT_TRUE(cad::unzipDrawing(f.readAll(), xml, error)) << error.toStdString();
  const QString text = QString::fromUtf8(xml);
  int levels = 0;
  for (const auto &column : page.Entities().Holes)
    for (const auto &item : column->Layers.Items) {
      const auto *model = item->Item;
      for (const auto &[handle, level] : {std::pair{item->hTop, model->Top}, {item->hBottom, model->Bottom}}) {
        ASSERT_NE(handle, 0);
        // The saved file knows entities by ID, not by handle. The whitespace before ID keeps
        // attributes whose names merely end in those letters from matching, and the closing quote
        // keeps 12 from matching 123.
        const QRegularExpression element(
            QStringLiteral("<[^>]*\\sID=\"%1\"[^>]*>").arg(CadEntityGetID(handle)));
        const QString tag = element.match(text).captured(0);
        const QStringList p = QRegularExpression(QStringLiteral("P=\"([^\"]*)\""))
                                  .match(tag)
                                  .captured(1)
                                  .split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // Nine numbers are three points of x, y and z, so indices 1, 4 and 7 are the y values.
        ASSERT_EQ(p.size(), 9) << tag.toStdString();
        // Heights are stretched by the vertical factor: a level of -2.5 with a factor of 10 is
        // drawn at -25.
        const double y = level * page.Entities().VCoef;
        for (int i : {1, 4, 7})
          EXPECT_NEAR(p[i].toDouble(), y, 1e-6) << tag.toStdString();
        EXPECT_EQ(p.mid(6, 3), p.mid(3, 3)) << "the text stands at the leader's end";
        ++levels;
        // Shown without a zoom: the view was painted again where the level is drawn.
        double x = 0, yy = 0, z = 0;
        CadDimGetPoint(handle, 1, &x, &yy, &z);
        const QPoint px = pixelOf(page, x, yy);
        // A point scrolled out of view cannot have been painted, so it is left out of the check.
        if (viewport(page)->rect().contains(px))
          EXPECT_TRUE(painted.region.contains(px)) << tag.toStdString();
      }
    }
  // Without this the test would pass when the loops found no layer at all.
  EXPECT_GT(levels, 0);
}

TEST_F(SectionUseTest, TheRatiosCalculatorIsDisabledWithTheRatio)
{
  start();
  TfrmCross *cross = openCross();
  // Checked before generating, so that the disabled state below is known to come from the
  // generation.
  EXPECT_TRUE(cross->frmCrossLine->btnRatio->isEnabled());
  generate(*cross);
  EXPECT_FALSE(cross->frmCrossLine->edRatio->isEnabled());
  EXPECT_FALSE(cross->frmCrossLine->btnRatio->isEnabled()) << "the calculator would still change it";
}

TEST_F(SectionUseTest, ANewTextIsReadableAtTheZoomItIsPlacedAt)
{
  start();
  main().miMainCAD->trigger();
  QCoreApplication::processEvents();
  QMdiSubWindow *sub = main().mdiArea->activeSubWindow();
  auto *editor = sub ? dynamic_cast<TfrmCAD *>(sub->widget()) : nullptr;
  ASSERT_NE(editor, nullptr);
  const int dwg = editor->frmCAD->hDwg, win = editor->frmCAD->hWin;
  auto *view = qobject_cast<QGraphicsView *>(CadWndWidget(win));
  ASSERT_NE(view, nullptr);
  struct Case {
    double viewWidth;
    bool styleHeightKept;
  };
  // A viewport 920 pixels wide showing 4600 units has 5 units to a pixel, so a text of 2.5 would
  // be half a pixel high and 12 pixels need 60 units. At 40 units the same 2.5 is about 57 pixels
  // and is kept.
  for (const Case &c : {Case{4600, false}, Case{40, true}}) {
    SCOPED_TRACE(c.viewWidth);
    CadWndZoomRect(win, 0, 0, c.viewWidth, c.viewWidth / 2);
    QCoreApplication::processEvents();
    double left = 0, bottom = 0, right = 0, top = 0;
    // The view is read back because the zoom may show more than the requested rectangle to suit
    // the window's proportions.
    CadWndGetView(win, &left, &bottom, &right, &top);
    const double unitsPerPixel = (right - left) / view->viewport()->width();
    // The text must be waiting before the command runs, as the command asks for it once the point
    // is given.
    answers.queueText(QStringLiteral("Label"));
    CadExecute(dwg, win, 245);
    CadCWPutText(QStringLiteral("%1,%2").arg((left + right) / 2).arg((bottom + top) / 2));
    QCoreApplication::processEvents();
    int text = 0;
    // All layers are searched, so the test does not depend on which one receives the text; a zero
    // handle ends each walk.
    for (int layer = CadGetFirstLayer(dwg); layer; layer = CadGetNextLayer(dwg, layer))
      for (int e = CadLayerGetFirstEntity(layer); e; e = CadLayerGetNextEntity(layer, e))
        if (CadTextGetText(e) == QLatin1String("Label"))
          text = e;
    ASSERT_NE(text, 0) << "the text command made no text";
    const double height = CadTextGetHeight(text);
    if (c.styleHeightKept)
      EXPECT_DOUBLE_EQ(height, 2.5);
    else
      EXPECT_GE(height / unitsPerPixel, 12) << height << " units is " << height / unitsPerPixel << " pixels";
    // Removed so that the next case cannot find this label instead of its own.
    CadEntityErase(text, 1);
  }
}

TEST_F(SectionUseTest, LayerOutlinesStayOverTheFillsWhenHatchColoursAreSwitched)
{
  TframeCross &page = shownSection();
  const TEntities_Hole &column = *page.Entities().Holes.front();
  ASSERT_GE(column.Layers.Items.size(), 2u);
  const TEntities_TopBottomObject &upper = *column.Layers.Items[0], &lower = *column.Layers.Items[1];
  // Both handles are kept to show later that switching colours refreshes the entities in place
  // instead of making new ones.
  const int rect = upper.hItem, fill = upper.hItemImage;
  ASSERT_NE(fill, 0) << "the layer is filled";
  // The boundary of the two layers, across the column's middle half, on the view's picture.
  double x = 0, y = 0, z = 0;
  CadRectGetCenter(lower.hItem, &x, &y, &z);
  // The upper edge of the lower layer is its centre plus half its height: centre -3 and height 2
  // give -2. A quarter of the width to each side covers the middle half, away from the column's
  // side lines.
  const double boundary = y + CadRectGetHeight(lower.hItem) / 2, half = CadRectGetWidth(lower.hItem) / 4;
  const QPoint from = pixelOf(page, x - half, boundary), to = pixelOf(page, x + half, boundary);
  ASSERT_GT(to.x() - from.x(), 10) << "the column is shown wide enough";
  // How much of the boundary shows the outline: each of its pixel columns with a dark pixel on
  // the boundary's row or the rows beside it.
  const auto outlineShown = [&] {
    const QImage image = viewport(page)->grab().toImage();
    int dark = 0;
    for (int px = from.x(); px <= to.x(); ++px) {
      bool found = false;
      // Rounding to pixels can put the line one row off, so the neighbouring rows count too.
      // value() is the largest of the three colour parts, so a strongly coloured fill does not
      // pass as dark.
      for (int py = from.y() - 1; py <= from.y() + 1; ++py)
        found = found || image.pixelColor(px, py).value() < 80;
      dark += found ? 1 : 0;
    }
    // Both ends are included, hence the added one: pixels 20 to 40 are 21 columns.
    return double(dark) / (to.x() - from.x() + 1);
  };
  ASSERT_GT(outlineShown(), 0.9) << "the outline between the layers as the section is generated";
  // Both values are computed before the loop starts, so the box first goes to the opposite state
  // and then back. Each pass is a real change, which matters because setChecked() signals nothing
  // when the state stays the same.
  for (const bool colours : {!page.chkUseColors->isChecked(), page.chkUseColors->isChecked()}) {
    SCOPED_TRACE(colours);
    page.chkUseColors->setChecked(colours);
    QCoreApplication::processEvents();
    EXPECT_GT(outlineShown(), 0.9) << "the refreshed fills cover the outline";
    EXPECT_EQ(upper.hItem, rect);
    EXPECT_EQ(upper.hItemImage, fill);
  }
}
