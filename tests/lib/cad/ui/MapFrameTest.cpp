/*
 * Tests the map editor frame and the layer browser against the engine they drive. Each frame test
 * gets a freshly initialised frame, acts on it through named actions, direct calls or raised
 * engine events, and reads the outcome from engine properties, saved bytes or the state of the
 * actions. Influence runs both ways: a triggered action changes the engine, and an engine event
 * changes which actions are checked or enabled. The frame's drawing, window and model block
 * handles are what tie the two sides together, so they are used only after initialisation.
 */
#include "MapFrame.h"

#include "CadUiFixture.h"
#include "LcApi.h"
#include "ModalAnswer.h"

#include <QBuffer>
#include <QFileDialog>
#include <QListWidget>
#include <QTemporaryDir>

namespace
{

class MapFrameTest : public CadUi
{
protected:
  void SetUp() override
  {
    // The base fixture is set up before the frame is built and, in TearDown, taken down after the
    // frame is gone.
    CadUi::SetUp();
    frame = std::make_unique<TframeMap>();
    frame->resize(900, 600);
    frame->Initialize();
  }
  void TearDown() override
  {
    // Left to its destructor, the member would outlive CadUi::TearDown, so the frame is released
    // by hand first.
    frame.reset();
    CadUi::TearDown();
  }
  QAction *action(const char *name) const { return frame->action(QString::fromLatin1(name)); }
  std::unique_ptr<TframeMap> frame;
};

TEST_F(MapFrameTest, ANewDrawingIsUntitledAndTheStreamHoldsTheDrawingAtItsPosition)
{
  // An empty name makes the drawing "Untitled"; loading no stream further down leaves the name
  // empty instead.
  frame->NewDrawing(QString());
  EXPECT_EQ(CadGetFileName(frame->hLcDrw), "Untitled");
  // The frame keeps its own copy of the model block handle, which must match the window's after a
  // new drawing, as entities are added through it.
  EXPECT_EQ(frame->hlcModelBlock, lcPropGetHandle(frame->hLcWnd, 323));
  lcBlockAddLine(frame->hlcModelBlock, 0, 0, 10, 10);
  QBuffer stream;
  stream.open(QIODevice::ReadWrite);
  frame->SaveStream(stream);
  // Given a null buffer, lcDrwSaveMem only reports the number of bytes needed, which is the size
  // the stream must have.
  EXPECT_EQ(stream.size(), lcDrwSaveMem(frame->hLcDrw, nullptr));
  // The stream is left at its start, so it can be passed straight to LoadStream without a seek.
  EXPECT_EQ(stream.pos(), 0);
  // Loaded back from the stream, the line returns; no stream empties the drawing.
  frame->LoadStream(nullptr);
  EXPECT_EQ(CadGetFileName(frame->hLcDrw), "");
  frame->LoadStream(&stream);
  QBuffer again;
  again.open(QIODevice::ReadWrite);
  frame->SaveStream(again);
  // Comparing the bytes of a second save shows that nothing was lost or altered on the way
  // through.
  EXPECT_EQ(again.data(), stream.data());
}

TEST_F(MapFrameTest, SnapSwitchesWriteTheWindowsMaskAndTheEngineStateChecksThem)
{
  // The mask starts at 0 so that the values read below come from the triggered actions alone: the
  // midpoint switch turns 4 on and then off again.
  lcPropPutInt(frame->hLcWnd, 360, 0);
  action("osnapMidPoint")->trigger();
  EXPECT_EQ(lcPropGetInt(frame->hLcWnd, 360), 4);
  action("osnapMidPoint")->trigger();
  EXPECT_EQ(lcPropGetInt(frame->hLcWnd, 360), 0);
  // On an empty mask this switch gives 1, and a second trigger returns it to 0.
  action("osnapOsnap")->trigger();
  EXPECT_EQ(lcPropGetInt(frame->hLcWnd, 360), 1);
  action("osnapOsnap")->trigger();
  EXPECT_EQ(lcPropGetInt(frame->hLcWnd, 360), 0);

  // 0x0205 is 0x200 + 0x004 + 0x001, three bits for the three actions expected to be checked. The
  // 0x004 is the midpoint bit seen above; the other seven actions must be unchecked.
  lcRaiseEvent(LC_EVENT_SNAP, frame->hLcDrw, frame->hlcModelBlock, frame->hLcWnd, 0, 0x0205, 0);
  for (const char *on : {"osnapNode", "osnapMidPoint", "osnapInsert"})
    EXPECT_TRUE(action(on)->isChecked()) << on;
  for (const char *off : {"osnapEndPoint", "osnapCenter", "osnapNearest", "osnapInter", "osnapPerpend",
                          "osnapTangent", "osnapQuadrant"})
    EXPECT_FALSE(action(off)->isChecked()) << off;
}

TEST_F(MapFrameTest, TheSelectionEnablesCopyingOnlyWhileEditingIsAllowed)
{
  frame->SetEditorAllowed(true);
  frame->SetInitialActionDisabled();
  const auto selected = [&](int count) {
    // The last argument is the number of selected entities, which decides whether the actions are
    // enabled.
    lcRaiseEvent(LC_EVENT_SELECTION, frame->hLcDrw, frame->hlcModelBlock, frame->hLcWnd, 0, 0, count);
  };
  selected(2);
  for (const char *name : {"viewZoomSelected", "editCopy", "editCut"})
    EXPECT_TRUE(action(name)->isEnabled()) << name;
  selected(0);
  for (const char *name : {"viewZoomSelected", "editCopy", "editCut"})
    EXPECT_FALSE(action(name)->isEnabled()) << name;
  frame->SetEditorAllowed(false);
  // Even with three entities selected, the actions stay off while editing is not allowed.
  selected(3);
  for (const char *name : {"viewZoomSelected", "editCopy", "editCut"})
    EXPECT_FALSE(action(name)->isEnabled()) << name;
  // An event of a drawing no frame owns goes nowhere.
  const int stranger = lcCreateDrawing();
  frame->SetEditorAllowed(true);
  // Allowing the editor enables actions that have a command, so the selection actions are switched
  // off again. If editCopy were enabled afterwards, the foreign event would have to be the cause.
  frame->SetInitialActionDisabled();
  lcRaiseEvent(LC_EVENT_SELECTION, stranger, 0, 0, 0, 0, 5);
  EXPECT_FALSE(action("editCopy")->isEnabled());
  lcDeleteDrawing(stranger);
}

TEST_F(MapFrameTest, ActionsCarryTheirCaptionsAndThoseWithoutACommandStayDisabled)
{
  // A lower bound lets actions be added without breaking the test.
  EXPECT_GE(frame->actions().size(), 120);
  EXPECT_EQ(action("fileNew")->text(), "New");
  EXPECT_EQ(action("fileNew")->toolTip(), "Create new empty drawing");
  EXPECT_EQ(action("modifyTrim")->toolTip(), "Trim");
  EXPECT_EQ(action("fileOpen")->shortcut(), QKeySequence("Ctrl+O"));
  EXPECT_FALSE(action("viewAerialView")->isEnabled()) << "no handler";
  EXPECT_TRUE(action("viewZoomExtens")->isEnabled());
  EXPECT_FALSE(action("viewProperties")->isVisible());
  // Deactivating the actions also withdraws the permission to edit, not just the enabled state.
  frame->SetActionActive(false);
  EXPECT_FALSE(action("viewZoomExtens")->isEnabled());
  EXPECT_FALSE(frame->EditorAllowed());
  // Allowing the editor enables what has a command, and only that.
  frame->SetEditorAllowed(true);
  for (const char *name : {"viewAerialView", "drawSpiral", "modifyOffset", "drawArcStartEndMiddle",
                           "drawLineConstruction", "modifyMoveByKeyboard"})
    EXPECT_FALSE(action(name)->isEnabled()) << name;
  for (const char *name : {"viewZoomExtens", "modifyRotate", "modifyTrim", "drawSpline", "drawCircle3Points",
                           "drawDimensionLinear", "formatLayers", "editUndo", "drawHatch", "formatLineTypes",
                           "formatTextStyles", "formatCreateBlock", "drawInsertBlock", "osnapOsnapDialog"})
    EXPECT_TRUE(action(name)->isEnabled()) << name;
}

TEST_F(MapFrameTest, AnEnabledDrawingActionRunsItsCommandAndUndoTakesItBack)
{
  // A disabled QAction ignores trigger(), so editing must be allowed before any command can start.
  frame->SetEditorAllowed(true);
  const cad::Drawing &d = *cad::drawingByHandle(std::uint32_t(frame->hLcDrw));
  action("drawCircle3Points")->trigger();
  // The three points lie on the unit circle around the origin, hence the radius of 1; the
  // tolerance allows for rounding in the computation.
  for (const char *line : {"1,0", "0,1", "-1,0"})
    CadCWPutText(QString::fromLatin1(line));
  ASSERT_EQ(d.model()->entities.size(), 1u);
  EXPECT_EQ(d.model()->entities.front()->type, cad::TypeCircle);
  EXPECT_NEAR(d.model()->entities.front()->more().radius, 1, 1e-12);
  // One undo must remove the whole circle, although it took three inputs to draw.
  action("editUndo")->trigger();
  EXPECT_TRUE(d.model()->entities.empty());
}

TEST_F(MapFrameTest, TheEngineWindowFillsItsHostOnceTheLayoutHasSizedIt)
{
  frame->show();
  frame->resize(1200, 800);
  // Layout changes arrive as posted events, so the sizes are settled only after these have been
  // processed.
  QCoreApplication::processEvents();
  const QWidget *view = lcWndWidget(frame->hLcWnd);
  ASSERT_TRUE(view);
  // The view is 15 pixels narrower than its host but takes the full height.
  EXPECT_EQ(view->width(), frame->pCAD->width() - 15);
  EXPECT_EQ(view->height(), frame->pCAD->height());
}

TEST_F(MapFrameTest, AnySupportedDrawingLoadsWhateverTheDialogsFilter)
{
  QTemporaryDir dir;
  lcBlockAddCircle(frame->hlcModelBlock, 5, 5, 2, 0);
  const QString file = dir.filePath("map.vec");
  ASSERT_NE(CadFileSaveAs(frame->hLcDrw, frame->hLcWnd, file), 0);
  // The circle now exists only in the file, so any growth after opening must come from loading it.
  frame->NewDrawing(QString());
  ASSERT_EQ(lcDrwSaveMem(frame->hLcDrw, nullptr), [&] {
    QBuffer empty;
    empty.open(QIODevice::ReadWrite);
    frame->SaveStream(empty);
    return empty.size();
  }());
  // The size of the empty drawing is the baseline for the comparison after opening.
  const qsizetype emptySize = lcDrwSaveMem(frame->hLcDrw, nullptr);
  EXPECT_TRUE(frame->OpenDrawing(file));
  EXPECT_GT(lcDrwSaveMem(frame->hLcDrw, nullptr), emptySize);
  EXPECT_FALSE(frame->OpenDrawing(dir.filePath("notes.txt")));
}

TEST_F(MapFrameTest, TheLayerBrowserListsTheLayersAndShowsTheSelectedOnes)
{
  // A new drawing holds only the engine's own base layer.
  TfrmLayersWalk fresh;
  const int bare = lcCreateDrawing();
  int layers = 0;
  // A handle of 0 ends the walk; counting this way avoids fixing the number of layers the engine
  // creates.
  for (int l = lcDrwGetFirstObject(bare, LC_OBJ_LAYER); l; l = lcDrwGetNextObject(bare, l))
    ++layers;
  // The browser also accepts a drawing without a window, passed as 0.
  fresh.SethDrw(bare, 0);
  EXPECT_EQ(fresh.lbLayers->count(), layers);
  EXPECT_LE(layers, 1);
  lcDeleteDrawing(bare);

  const int shown = lcDrwAddLayer(frame->hLcDrw, "Test points", "Foreground", 0, 0);
  const int hidden = lcDrwAddLayer(frame->hLcDrw, "Test descriptions", "Foreground", 0, 0);
  // Property 4115 of a layer is 1 when shown and 0 when hidden. It is set before the browser is
  // filled, because the initial selection is taken from it.
  lcPropPutInt(hidden, 4115, 0);
  TfrmLayersWalk browser;
  browser.SethDrw(frame->hLcDrw, frame->hLcWnd);
  QListWidgetItem *points = nullptr, *descriptions = nullptr;
  // Items are looked up by text, so the test does not depend on the order of the list.
  for (int i = 0; i < browser.lbLayers->count(); ++i) {
    QListWidgetItem *item = browser.lbLayers->item(i);
    if (item->text() == "Test points")
      points = item;
    if (item->text() == "Test descriptions")
      descriptions = item;
  }
  ASSERT_TRUE(points && descriptions);
  EXPECT_TRUE(points->isSelected());
  EXPECT_FALSE(descriptions->isSelected());
  // Changing the selection writes to the layer at once, with no confirming step, and it works in
  // both directions.
  descriptions->setSelected(true);
  EXPECT_EQ(lcPropGetInt(hidden, 4115), 1);
  points->setSelected(false);
  EXPECT_EQ(lcPropGetInt(shown, 4115), 0);
}

} // namespace
