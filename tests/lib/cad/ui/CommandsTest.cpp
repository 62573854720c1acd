// The editor's commands: check marks that mirror engine state, the magnifier and snap controls, the
// engine's dialogs, and the drawing and editing commands run from the command line.
#include "CadEngine.h"
#include "CadTools.h"
#include "CadUiFixture.h"
#include "ModalAnswer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>

namespace
{

using Commands = CadUi;

// Flips both actions three times and compares the action's check mark, the toolbar button, the
// engine's own flag and the size box after each flip, so a control that falls behind the engine
// shows up at once.
TEST_F(Commands, OnlyCurrentLayerAndMagnifierFlipOnEveryUse)
{
  TframeCAD *f = open()->frmCAD;
  // The magnifier setting takes no drawing handle, so a new window does not reset it. It is put
  // off first and the controls told, which makes the first trigger a change to on.
  CadMagPutShow(0);
  f->UpdateMagnifierControls();
  auto *button = qobject_cast<QToolButton *>(f->tbMagnifier->widgetForAction(act(f, "actViewMagnifier")));
  ASSERT_NE(button, nullptr);
  for (bool expected : {true, false, true}) {
    act(f, "actViewCurrentLayer")->trigger();
    EXPECT_EQ(act(f, "actViewCurrentLayer")->isChecked(), expected);
    act(f, "actViewMagnifier")->trigger();
    EXPECT_EQ(act(f, "actViewMagnifier")->isChecked(), expected);
    EXPECT_EQ(button->isChecked(), expected);
    EXPECT_EQ(CadMagGetShow(), expected ? 1 : 0);
    EXPECT_EQ(f->edMagnifierSize->isEnabled(), expected);
  }
  // The passes run on, off, on, so the magnifier is still on here and would carry over into the
  // next test.
  CadMagPutShow(0);
}

TEST_F(Commands, SnapKindsSwitchSnapOnAndClearAllSwitchesItOff)
{
  TframeCAD *f = open()->frmCAD;
  const int h = f->hDwg;
  EXPECT_EQ(CadSnapGetOn(h), 0);
  act(f, "actToolsObjSnapEndPoint")->trigger();
  EXPECT_EQ(CadSnapGetOn(h), 1);
  // The mode is a sum of bits: end point is 2 and centre adds 8, giving 10. Triggering both again
  // takes the bits out and leaves 0.
  EXPECT_EQ(CadSnapGetMode(h), 2);
  act(f, "actToolsObjSnapCenter")->trigger();
  EXPECT_EQ(CadSnapGetMode(h), 10);
  act(f, "actToolsObjSnapEndPoint")->trigger();
  act(f, "actToolsObjSnapCenter")->trigger();
  EXPECT_EQ(CadSnapGetMode(h), 0);
  EXPECT_EQ(CadSnapGetOn(h), 1) << "turning the last kind off leaves snap on";

  for (const char *name : {"actToolsObjSnapNode", "actToolsObjSnapMidPoint", "actToolsObjSnapGrip"})
    act(f, name)->trigger();
  act(f, "actToolsObjSnapClearAll")->trigger();
  EXPECT_EQ(CadSnapGetOn(h), 0);
  EXPECT_EQ(CadSnapGetMode(h), 0);
  // The sweep goes by name prefix, so a snap action added later is checked too. Clear All itself
  // is skipped if it is not checkable.
  for (QAction *a : f->actions())
    if (a->objectName().startsWith(QLatin1String("actToolsObjSnap")) && a->isCheckable())
      EXPECT_FALSE(a->isChecked()) << a->objectName().toStdString();
}

TEST_F(Commands, OptionsShowTheEnginesNewStateInTheFrame)
{
  TframeCAD *f = open()->frmCAD;
  // The answer is arranged before the trigger, because the action opens the dialog and the checks
  // straight after it expect the dialog to be finished.
  WhenModal([](QDialog *d) {
    d->findChild<QCheckBox *>(QStringLiteral("magShow"))->setChecked(true);
    d->findChild<QSpinBox *>(QStringLiteral("magSize"))->setValue(120);
    d->findChild<QSpinBox *>(QStringLiteral("magScale"))->setValue(4);
    d->findChild<QComboBox *>(QStringLiteral("magPos"))->setCurrentIndex(3);
    // 1 | 32 sets the node and intersection bits. The end point bit, 2, stays out, which is why
    // that action is expected unchecked below.
    d->findChild<QSpinBox *>(QStringLiteral("snapMode"))->setValue(1 | 32);
    d->accept();
  });
  act(f, "actToolsOptions")->trigger();
  EXPECT_TRUE(act(f, "actViewMagnifier")->isChecked());
  EXPECT_EQ(f->edMagnifierSize->value(), 120);
  EXPECT_EQ(f->edMagnifierScale->value(), 4);
  EXPECT_EQ(f->cmbMagnifierPosition->currentText(), QStringLiteral("Right top corner"));
  EXPECT_TRUE(act(f, "actToolsObjSnapNode")->isChecked());
  EXPECT_TRUE(act(f, "actToolsObjSnapIntersection")->isChecked());
  EXPECT_FALSE(act(f, "actToolsObjSnapEndPoint")->isChecked());
  // These settings belong to no drawing and outlive the window, so they are written back. The test
  // of the locked controls expects a scale of 7 without setting it.
  CadMagPutShow(0);
  CadMagPutSize(200);
  CadMagPutScale(7);
  CadMagPutPos(0);
}

TEST_F(Commands, AngleUnitsAndCompassMarkOnlyTheirOwnValues)
{
  TframeCAD *f = open()->frmCAD;
  QMenu *angles = f->menu(QStringLiteral("Angle Units"));
  QMenu *compass = f->menu(QStringLiteral("Compass"));
  ASSERT_TRUE(angles && compass);
  struct Case {
    int value;
    bool radians, degrees;
  };
  // 3 marks the first item and 0 the second. 7 belongs to neither, so both must be unmarked and no
  // stale mark may stay.
  for (const Case &c : {Case{3, true, false}, Case{0, false, true}, Case{7, false, false}}) {
    CadSetParam(25, c.value);
    // The menu brings its marks up to date when it is about to show. Emitting the signal runs that
    // step without opening a popup that would wait for a user.
    emit angles->aboutToShow();
    EXPECT_EQ(angles->actions()[0]->isChecked(), c.radians) << c.value;
    EXPECT_EQ(angles->actions()[1]->isChecked(), c.degrees) << c.value;
  }
  angles->actions()[0]->trigger();
  EXPECT_EQ(CadGetParam(25), 3);
  // 5 matches none of the item positions 0 to 2, so for it the comparison with i expects every
  // item unmarked.
  for (int v : {0, 1, 2, 5}) {
    CadSetParam(43, v);
    emit compass->aboutToShow();
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(compass->actions()[i]->isChecked(), i == v) << v;
  }
  compass->actions()[2]->trigger();
  EXPECT_EQ(CadGetParam(43), 2);
  CadSetParam(25, 0);
  CadSetParam(43, 0);
}

TEST_F(Commands, WhileLockedTheMagnifierControlsSendNothing)
{
  TframeCAD *f = open()->frmCAD;
  CadMagPutSize(200);
  f->Locked = true;
  f->edMagnifierSize->setValue(150);
  f->edMagnifierScale->setValue(9);
  EXPECT_EQ(CadMagGetSize(), 200);
  EXPECT_EQ(CadMagGetScale(), 7);
  f->Locked = false;
  // 160 and not 150 again: a spin box emits no change for the value it already holds, and it holds
  // 150 from the locked part.
  f->edMagnifierSize->setValue(160);
  EXPECT_EQ(CadMagGetSize(), 160);
  CadMagPutSize(200);
}

TEST(DimStyleGuard, PutsOneBackIntoAnUnusableSize)
{
  // Zero in two spellings, a word, an empty text and a blank must all come back as 1, while a
  // usable size such as 2.5 keeps its text.
  for (const char *text : {"0", "x", "", " ", "0.0"})
    EXPECT_EQ(cad::guardedDimSize(QString::fromLatin1(text)), QStringLiteral("1")) << text;
  EXPECT_EQ(cad::guardedDimSize(QStringLiteral("2.5")), QStringLiteral("2.5"));
}

TEST_F(Commands, TheDimensionStyleDialogKeepsItsSizeAboveZero)
{
  TframeCAD *f = open()->frmCAD;
  QString shown;
  WhenModal([&](QDialog *d) {
    auto *size = d->findChild<QLineEdit *>(QStringLiteral("edit307"));
    ASSERT_NE(size, nullptr);
    size->setText(QStringLiteral("0"));
    // setText does not emit editingFinished, so the signal that leaving the field would give is
    // sent by hand. The emptied field below gets no such signal, so accepting has to cope with it
    // as well.
    emit size->editingFinished();
    shown = size->text();
    size->setText(QString());
    d->accept();
  });
  act(f, "actFormatDimensionStyle")->trigger();
  EXPECT_EQ(shown, QStringLiteral("1"));
  EXPECT_EQ(CadDimStyleGetSize(CadGetCurDimStyle(f->hDwg), CadDimScale), 1.0);
}

TEST_F(Commands, ActionsOutsideTheWorkingSetShowButDoNothing)
{
  TframeCAD *f = open()->frmCAD;
  for (const char *name : {"actView3DBottom", "actView3DNW", "actToolsSHX2VCF", "actToolsPlugins"}) {
    QAction *a = act(f, name);
    EXPECT_TRUE(a->isVisible()) << name;
    EXPECT_FALSE(a->isEnabled()) << name;
    EXPECT_EQ(a->toolTip(), QStringLiteral("Not available")) << name;
  }
  // Calling the engine directly goes round the disabled action: the engine must refuse the code
  // itself with 0, and answer 1 for the one it can run.
  EXPECT_EQ(CadExecute(f->hDwg, f->hWin, 132), 0);
  // The plan view is the drawing's own view, so it runs.
  EXPECT_TRUE(act(f, "actView3DTop")->isEnabled());
  EXPECT_EQ(CadExecute(f->hDwg, f->hWin, 131), 1);
  EXPECT_EQ(act(f, "actZoomWindow")->shortcut(), QKeySequence(QStringLiteral("Ctrl+W")));
  EXPECT_EQ(act(f, "actEditErase")->shortcut(), QKeySequence(QKeySequence::Delete));
  EXPECT_TRUE(act(f, "actDrawLine")->isEnabled());
}

TEST_F(Commands, DrawingCommandsTakePointsFromTheCommandLine)
{
  TframeCAD *f = open()->frmCAD;
  const int h = f->hDwg;
  std::vector<int> finished;
  // Activation refreshes the tools (914) each time a line is typed; only the drawing commands count.
  f->EventOnAfterExecute = [&](int c) {
    if (c != CadCmdRefreshTools)
      finished.push_back(c);
  };
  // Triggers an action and types its lines. An empty line is Enter and ends the commands that take
  // any number of points; rectangle, circle and text finish on their last value.
  auto run = [&](const char *name, std::initializer_list<const char *> lines) {
    act(f, name)->trigger();
    for (const char *l : lines)
      type(f, QString::fromLatin1(l));
  };
  run("actDrawLine", {"0,0,0", "10,0,0", ""});
  run("actDrawPolyline", {"0,0", "5,5", "10,0", ""});
  run("actDrawRectangle", {"0,0", "4,2"});
  run("actDrawCircleCR", {"3,3", "2"});
  answers.queueText(QStringLiteral("Hole B1"));
  run("actDrawText", {"1,2"});
  run("actDrawRay", {"2,2,0", "3,2,0", ""});
  // Each code appears once and in the order run, so a command that finished twice, or was left
  // open, would break the comparison.
  EXPECT_EQ(finished, (std::vector<int>{205, 209, 212, 221, 245, 206}));

  std::vector<int> types;
  const int layer = CadGetCurLayer(h);
  for (int e = CadLayerGetFirstEntity(layer); e; e = CadLayerGetNextEntity(layer, e))
    types.push_back(CadEntityGetType(e));
  EXPECT_EQ(types, (std::vector<int>{2, 3, 18, 4, 5, 13}));
  // Identifiers run in order of creation. The ray is last, so one less is the text, and two less
  // than the text is the rectangle, with the circle between them.
  const int text = CadGetEntityByID(h, CadEntityGetID(GetLastEntityOfCurrentLayer(h)) - 1);
  EXPECT_EQ(CadTextGetText(text), QStringLiteral("Hole B1"));
  const int rect = CadGetEntityByID(h, CadEntityGetID(text) - 2);
  EXPECT_EQ(CadRectGetWidth(rect), 4);
  EXPECT_EQ(CadRectGetHeight(rect), 2);
}

TEST_F(Commands, MoveAsksItsTwoPromptsKeepsTheIdAndUndoes)
{
  TfrmCAD *form = open();
  TframeCAD *f = form->frmCAD;
  const int h = f->hDwg;
  const int line = CadAddLine(h, 0, 0, 0, 1, 0, 0);
  const int id = CadEntityGetID(line);
  CadSelectEntity(h, line, 1);
  act(f, "actEditMove")->trigger();
  type(f, QStringLiteral("0,0"));
  EXPECT_EQ(form->StatusBar->panelText(1),
            QStringLiteral("Specify second point of displacement or <use first point as displacement>:"));
  type(f, QStringLiteral("5,3"));
  // The entity is looked up by its identifier, which a move has to keep. The displacement is (5,3)
  // less (0,0), so the start lands on (5,3).
  const int moved = CadGetEntityByID(h, id);
  ASSERT_NE(moved, 0);
  double x, y, z;
  CadLineGetPoint1(moved, &x, &y, &z);
  EXPECT_EQ(x, 5);
  EXPECT_EQ(y, 3);

  // Triggering a disabled action does nothing, so it is enabled outright here. That Undo enables
  // itself is checked in the drafting tests.
  act(f, "actEditUndo")->setEnabled(true);
  act(f, "actEditUndo")->trigger();
  CadLineGetPoint1(CadGetEntityByID(h, id), &x, &y, &z);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  EXPECT_EQ(CadGetEntityByID(h, id), line);
}

TEST_F(Commands, CopyRepeatsWithTheSecondPromptAndEnterTakesTheFirstPointAsDisplacement)
{
  TframeCAD *f = open()->frmCAD;
  const int h = f->hDwg;
  const int line = CadAddLine(h, 0, 0, 0, 1, 0, 0);
  CadSelectEntity(h, line, 1);
  act(f, "actEditCopy")->trigger();
  type(f, QStringLiteral("0,0"));
  type(f, QStringLiteral("0,10"));
  type(f, QStringLiteral("0,20"));
  type(f, QString());
  int count = 0;
  const int layer = CadGetCurLayer(h);
  for (int e = CadLayerGetFirstEntity(layer); e; e = CadLayerGetNextEntity(layer, e))
    ++count;
  EXPECT_EQ(count, 3);
  double x, y, z;
  CadLineGetPoint1(GetLastEntityOfCurrentLayer(h), &x, &y, &z);
  // The second copy is measured from the base point (0,0). Measured from the first copy at 10 it
  // would lie at 30.
  EXPECT_EQ(y, 20);

  // Move with Enter at the second prompt: the first point is the displacement.
  CadSelClear(h);
  CadSelectEntity(h, line, 1);
  const int id = CadEntityGetID(line);
  act(f, "actEditMove")->trigger();
  type(f, QStringLiteral("2,1"));
  type(f, QString());
  CadLineGetPoint2(CadGetEntityByID(h, id), &x, &y, &z);
  // The displacement is (2,1), so the line's end (1,0) arrives at (3,1).
  EXPECT_EQ(x, 3);
  EXPECT_EQ(y, 1);
}

TEST_F(Commands, ClipboardCarriesEntitiesWithTheirLayerAndEraseAsksFirst)
{
  TframeCAD *a = open()->frmCAD;
  TframeCAD *b = open()->frmCAD;
  const int layer = CadAddLayer(a->hDwg, QStringLiteral("Holes"), 1, 0, 50);
  CadSetCurLayer(a->hDwg, layer);
  const int circle = CadAddCircle(a->hDwg, 5, 5, 0, 2);
  CadSelectEntity(a->hDwg, circle, 1);
  a->Activate();
  act(a, "actEditCBCopy")->trigger();
  b->Activate();
  act(b, "actEditCBPaste")->trigger();
  // Only the first drawing was given this layer, so finding it in the second means the paste made
  // it, and the weight of 50 shows its properties came along.
  const int pastedLayer = CadGetLayerByName(b->hDwg, QStringLiteral("Holes"));
  ASSERT_NE(pastedLayer, 0);
  const int pasted = CadLayerGetFirstEntity(pastedLayer);
  ASSERT_NE(pasted, 0);
  EXPECT_EQ(CadEntityGetType(pasted), 4);
  EXPECT_EQ(CadLayerGetLineWeight(pastedLayer), 50);

  // The page may keep an entity: the erase event answered 1 vetoes it.
  a->EventEntEraseProc = [](int) { CadSetReturnInt(1); };
  a->Activate();
  act(a, "actEditErase")->trigger();
  EXPECT_EQ(CadEntityGetType(circle), 4);
  a->EventEntEraseProc = nullptr;
  act(a, "actEditCBCut")->trigger();
  // With the veto removed first, the cut goes through, and the old handle then reads as type 0.
  EXPECT_EQ(CadEntityGetType(circle), 0);
}

TEST_F(Commands, SelectAllUnselectAllAndCurrentLayer)
{
  TframeCAD *f = open()->frmCAD;
  const int h = f->hDwg;
  const int first = CadAddLine(h, 0, 0, 0, 1, 0, 0);
  // The new layer becomes current between the two lines, so the first stays on the layer before it
  // and only the second is on B.
  CadSetCurLayer(h, CadAddLayer(h, QStringLiteral("B"), 3, 0, 0));
  const int second = CadAddLine(h, 0, 1, 0, 1, 1, 0);
  act(f, "actEditSelectAll")->trigger();
  EXPECT_TRUE(CadEntityGetSelected(first) && CadEntityGetSelected(second));
  act(f, "actEditUnselectAll")->trigger();
  EXPECT_FALSE(CadEntityGetSelected(first) || CadEntityGetSelected(second));
  act(f, "actSelectCurrentLayer")->trigger();
  EXPECT_FALSE(CadEntityGetSelected(first));
  EXPECT_TRUE(CadEntityGetSelected(second));
}

TEST_F(Commands, ToolbarItemsFollowTheirBarsAndFlipThem)
{
  TfrmCAD *form = open();
  TframeCAD *f = form->frmCAD;
  QMenu *bars = f->menu(QStringLiteral("Toolbars"));
  ASSERT_NE(bars, nullptr);
  emit bars->aboutToShow();
  const QList<QAction *> items = bars->actions();
  ASSERT_EQ(items.size(), 8);
  EXPECT_TRUE(items[0]->isChecked());  // Standard
  EXPECT_FALSE(items[6]->isChecked()); // Magnifier, hidden at start
  EXPECT_FALSE(items[7]->isChecked()); // Command Line, hidden at start
  items[7]->trigger();
  EXPECT_TRUE(f->pCommand->isVisible());
  items[0]->trigger();
  EXPECT_FALSE(f->tbStandard->isVisible());
  items[6]->trigger();
  EXPECT_TRUE(f->tbMagnifier->isVisible());
  // The items read their bars again on this signal, so the marks must now show what the triggers
  // did to the bars.
  emit bars->aboutToShow();
  EXPECT_FALSE(items[0]->isChecked());
  EXPECT_TRUE(items[6]->isChecked());
}

} // namespace
