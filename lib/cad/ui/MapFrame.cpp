/*
 * Hosts an engine drawing window in a Qt widget, with menus, tool bars and a properties pane
 * around it. A table in buildActions defines the commands, and run carries each one out, either in
 * the frame itself or through engineCommand and CadExecute. In the other direction, engine events
 * reach callbacks that find the frame by drawing handle in MapWindowManager and call its Do...
 * methods, which forward to optional handlers or refresh the actions. The constructor makes
 * widgets and actions; Initialize must follow to create the engine handles and register the frame.
 * A small dialog at the end switches layers of a drawing.
 */
#include "MapFrame.h"

#include "CadApi.h"
#include "CadWindow.h"
#include "LcApi.h"
#include "UserInteraction.h"

#include <QBuffer>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

#include <climits>

// Null until startUnit runs in the constructor of the first frame; after that all frames share
// this one list. Initialize can use it untested because a frame has been constructed by then,
// while the event code and Close check it first.
TMapWindowManager *MapWindowManager = nullptr;

// Appends without looking for an existing entry. If two windows were added for the same drawing,
// GetItem would return the earlier one until Remove took it out.
void TMapWindowManager::Add(IMapWindow *window, int hDwg)
{
  FItems.push_back({window, hDwg});
}

// A window that is not in the list is ignored, so calling this for a frame that was never
// initialized, or was already closed, does nothing.
void TMapWindowManager::Remove(const IMapWindow *window)
{
  for (auto it = FItems.begin(); it != FItems.end(); ++it)
    if (it->Window == window) {
      // Erasing invalidates the iterator, so the loop must end here. One call therefore removes
      // one entry.
      FItems.erase(it);
      return;
    }
}

// Compares handles in the order of adding. Null means that no registered frame shows the drawing,
// and the event procedures then drop the event.
IMapWindow *TMapWindowManager::GetItem(int hDwg) const
{
  for (const TPair &pair : FItems)
    if (pair.hDwg == hDwg)
      return pair.Window;
  return nullptr;
}

namespace
{

// Window properties of the engine: 320 rulers, 323 model block, 360 object snap (mask, or on/off).
constexpr int kPropRulers = 320;
constexpr int kPropModelBlock = 323;
constexpr int kPropSnap = 360;
constexpr int kDrwLineWidths = 3063;
// The kEv numbers are read from the event handle passed to a callback, not from a window or
// drawing. The snap mask and the selected count are read just for the snap and selection events.
constexpr int kEvKind = 12001;
constexpr int kEvWindow = 12004;
constexpr int kEvDrawing = 12005;
constexpr int kEvSnapMask = 12022;
constexpr int kEvSelected = 12023;

// The callbacks are plain functions without an object, so the drawing handle carried by the event
// is what leads back to the right frame when several are open.
IMapWindow *windowOfEvent(int hEvent)
{
  return MapWindowManager ? MapWindowManager->GetItem(lcPropGetHandle(hEvent, kEvDrawing)) : nullptr;
}

// Serves the four event kinds that startUnit registers. Both mouse kinds end in the same method,
// so a handler that must tell them apart has to read the kind from the event itself.
void frameEventProc(int hEvent)
{
  IMapWindow *window = windowOfEvent(hEvent);
  // No entry is a normal case: the frame may not have finished Initialize, may be closed already,
  // or the event may come from a drawing that no map frame owns.
  if (!window)
    return;
  switch (lcPropGetInt(hEvent, kEvKind)) {
  case LC_EVENT_MOUSEDOWN:
  case LC_EVENT_MOUSEDOWN2:
    window->DoMouseDown(hEvent);
    break;
  case LC_EVENT_ENTADDED:
    window->DoAfterAddEntity(hEvent);
    break;
  case LC_EVENT_GRIPDRAG:
    window->DoGripDragMove(hEvent);
    break;
  default:
    break;
  }
}

// Serves the snap and selection kinds, which Initialize registers. A kind added to one of these
// two switches must also be registered with the same procedure, or its case is not reached.
void frameStateEventProc(int hEvent)
{
  IMapWindow *window = windowOfEvent(hEvent);
  if (!window)
    return;
  switch (lcPropGetInt(hEvent, kEvKind)) {
  case LC_EVENT_SNAP:
    window->DoSnapStateChanged(hEvent);
    break;
  case LC_EVENT_SELECTION:
    window->DoSelectionChanged(hEvent);
    break;
  default:
    break;
  }
}

// The manager's pointer doubles as the "already started" flag, so the second and later frames
// return at once and the callbacks are set a single time. Frames need no callbacks of their own
// because windowOfEvent sorts events by drawing.
void startUnit()
{
  if (MapWindowManager)
    return;
  MapWindowManager = new TMapWindowManager;
  for (int kind : {LC_EVENT_MOUSEDOWN, LC_EVENT_MOUSEDOWN2, LC_EVENT_ENTADDED, LC_EVENT_GRIPDRAG})
    lcEventSetProc(kind, frameEventProc, 0, 0);
}

// The map's command numbers and the engine commands that carry them out; a number without one
// leaves its action disabled.
int engineCommand(int code, int parameter)
{
  // Variants the engine draws by other commands, or not at all.
  if (code == 209)
    return parameter == 2 ? 223 : parameter == 3 ? 224 : 221;
  // Parameter 1 passes this test and gets 212 from the switch below. Parameters 2 and 3 end here
  // with 0, which makes Initialize disable drawRectangle3Points and drawRectangleCenterSizeAngle.
  if (code == 208 && parameter != 1)
    return 0;
  // Arcs by start, middle and end; start, end and direction; centre, start and end; continued.
  if (code == 210)
    return parameter == 1 ? 229 : parameter == 4 ? 234 : parameter == 5 ? 236 : parameter == 6 ? 239 : 0;
  // Of the three ellipse actions, drawEllipseCenter with parameter 2 has a command; the ones with
  // parameters 1 and 3 give 0.
  if (code == 211)
    return parameter == 2 ? 211 : 0;
  // The case labels are map codes and the results are engine commands. The two ranges overlap, so
  // they must not be mixed: map code 221 gives command 290, while command 221 is what map code 209
  // gives with parameter 1.
  switch (code) {
  case 201:
    return 201;
  case 206:
    return 242;
  case 207:
    return 210;
  case 221:
    return 290;
  case 223:
    return 291;
  case 224:
    return 292;
  case 309:
    return 314;
  case 310:
    return 315;
  case 311:
    return 316;
  case 314:
    return 318;
  case 321:
    return 319;
  case 322:
    return 320;
  case 501:
    return 801;
  case 503:
    return 803;
  case 502:
    return 802;
  case 505:
    return 804;
  case 507:
    return 806;
  case 508:
    return 257;
  case 512:
    return 807;
  case 509:
    return 811;
  case 511:
    return 808;
  case 216:
    return parameter == 1 ? 252 : 0;
  case 233:
    return 246;
  case 102:
    return 411;
  case 403:
    return CadCmdZoomExtents;
  case 421:
    return 106;
  case 405:
    return 105;
  case 422:
    return 108;
  case 304:
    return CadCmdUndo;
  case 305:
    return CadCmdRedo;
  case 301:
    return 303;
  case 302:
    return 304;
  case 303:
    return 305;
  case 307:
    return CadCmdErase;
  case 202:
    return 205;
  case 205:
    return 209;
  case 208:
    return 212;
  case 212:
    return 245;
  case 111:
    return 952;
  case 112:
    return 953;
  case 3:
    return 901;
  // Zero is the shared "no command" answer: Initialize disables the action for it, and run does
  // nothing with it. A new map code needs a case here, or its action stays grey.
  default:
    return 0;
  }
}

// The ten snap kinds in the order of their bits in the window's mask.
const char *const kSnapActions[10] = {"osnapNode",     "osnapEndPoint", "osnapMidPoint", "osnapCenter",
                                      "osnapNearest",  "osnapInter",    "osnapPerpend",  "osnapTangent",
                                      "osnapQuadrant", "osnapInsert"};

} // namespace

// One action: name, caption, the hint when it is a sentence of its own, the command and its
// parameter (code 0: handled by the frame itself or no handler; -1: no handler).
struct TframeMap::TActionRow {
  // These pointers refer to string literals, so the table can be static. buildActions copies them
  // into QString properties of the actions, and later code reads the properties rather than the
  // rows.
  const char *name, *caption, *hint;
  int code, parameter;
};

TframeMap::TframeMap(QWidget *parent) : QWidget(parent)
{
  // Must come before anything that relies on MapWindowManager; the first frame creates it here.
  startUnit();
  setObjectName(QStringLiteral("frameCAD1"));
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  m_docks = new QMainWindow(this);
  // A QMainWindow is a top-level window by default. The plain widget flag embeds it in the layout,
  // so the frame gets docking areas for its tool bars without opening a second window.
  m_docks->setWindowFlags(Qt::Widget);
  layout->addWidget(m_docks);
  auto *centre = new QWidget;
  auto *centreLayout = new QHBoxLayout(centre);
  centreLayout->setContentsMargins(0, 0, 0, 0);
  pCAD = new QWidget;
  pCAD->setObjectName(QStringLiteral("pCAD"));
  // The engine window follows its host, which the layout sizes after the frame.
  pCAD->installEventFilter(this);
  // The pane has a fixed width and pCAD takes the stretch, so widening the frame widens the
  // drawing. Hiding the pane gives its 220 pixels to pCAD, whose resize event then reaches
  // eventFilter.
  paneProperties = new QWidget;
  paneProperties->setObjectName(QStringLiteral("paneProperties"));
  paneProperties->setFixedWidth(220);
  centreLayout->addWidget(pCAD, 1);
  centreLayout->addWidget(paneProperties);
  m_docks->setCentralWidget(centre);
  MainMenu = new QMenuBar(this);
  MainMenu->hide();
  // The menus and tool bars are made when the map or its menu is first shown: a program that
  // starts on another page draws its first window without them.
  MainMenu->installEventFilter(this);
  // The actions are made at once, unlike the bars, because callers may look them up or enable them
  // before the frame is shown, and buildMenus and buildToolBars find them by name.
  buildActions();
}

// Can be called from several places: showEvent, the menu's show event and toolBar. Whichever comes
// first does the work.
void TframeMap::buildBars()
{
  if (m_barsBuilt)
    return;
  // Set before building, because showing new bars can lead back into event handling; a nested call
  // then returns instead of adding every menu and bar twice.
  m_barsBuilt = true;
  buildMenus();
  buildToolBars();
}

void TframeMap::showEvent(QShowEvent *event)
{
  // Comes before the base call so that the bars exist when the frame's own show handling runs.
  buildBars();
  QWidget::showEvent(event);
}

TframeMap::~TframeMap()
{
  // Unregisters first: an event raised while the drawing is being deleted then finds no window,
  // instead of calling into a half-destroyed frame.
  Close();
  // The drawing goes with its frame, as the editor frame's does.
  if (hLcDrw)
    lcDeleteDrawing(hLcDrw);
}

// Turns the table into QAction objects and applies the marks, shortcut and visibility that differ
// from the defaults. No engine handle is needed yet; actions without a command are disabled later,
// by Initialize.
void TframeMap::buildActions()
{
  // The names are keys for the menus, the bars and run, so they must match letter for letter, odd
  // spellings such as drawArcSTartEndDirection and drawDimensnioDiameter included. Menus and bars
  // skip an unknown name silently, but code that uses the result of action() directly would
  // dereference null after a rename.
  static const TActionRow rows[] = {
      {"fileOpen", "Open", nullptr, 0, 0},
      {"fileNew", "New", "Create new empty drawing", 5, 0},
      {"fileRecent", "Recent", "Open drawing from recent used list", 7, 0},
      {"fileInsert", "Insert drawing", "Insert additional CAD drawing", 8, 0},
      {"fileSave", "Save", "Save current drawing", 1, 0},
      {"fileSaveAs", "Save as ...", "Save current drawing with new name", 2, 0},
      {"filePrint", "Print", "Print current drawing", 3, 0},
      {"fileExit", "Exit", nullptr, -1, 0},
      {"editUndo", "Undo", "Undo last operation", 304, 0},
      {"editRedo", "Redo", "Redo last undone operation", 305, 0},
      {"editCut", "Cut", "Cut selected objects to clipboard", 301, 0},
      {"editCopy", "Copy", "Copy selected objects to clipboard", 302, 0},
      {"editPaste", "Paste", "Paste objects from clipboard", 303, 0},
      {"viewZoomExtens", "Zoom extents", "Zoom to all visible objects", 403, 0},
      {"viewZoomWindow", "Zoom window", "Zoom to a window chosen by two points", 421, 0},
      {"viewZoomPrevious", "Zoom previous", "Return to the previous view", 405, 0},
      {"viewZoomSelected", "Zoom selected", "Zoom to the selected objects", 422, 0},
      {"viewProperties", "Properties", "Show or hide the properties pane", 0, 0},
      {"viewMagnifier", "Magnifier", "Show or hide the magnifier", 0, 0},
      {"viewAerialView", "Aerial view", nullptr, -1, 0},
      {"viewRulers", "Rulers", "Show or hide the rulers", 0, 0},
      {"viewCoordinateGrid", "Coordinate grid", "Show or hide the coordinate grid", 101, 0},
      {"viewLineWidthThin", "Line width thin", "Display lines thin", 0, 0},
      {"viewLineWidthRealSize", "Line width real size",
       "Display line width as real size depending on current zoom level", 0, 0},
      {"viewLineWidthPixelSize", "Line width pixel size", "Display line width in pixels", 0, 0},
      {"viewLineWidthPixelScale", "Line width pixel scale", nullptr, -1, 0},
      {"viewBreakPoints", "Breakpoints", nullptr, -1, 0},
      {"viewBreakPointsNumbers", "Breakpoint numbers", nullptr, -1, 0},
      {"viewJumpLines", "Jump lines", nullptr, -1, 0},
      {"viewLineWidth", "viewLineWidth", nullptr, 0, 0},
      {"formatColors", "Colors ...", "Display color settings", 503, 0},
      {"formatLayers", "Layers ...", "Display layer manager", 501, 0},
      {"formatLayersOrder", "Layers order", "Display layers order", 502, 0},
      {"formatLayerBrowser", "formatLayerBrowser", "", 0, 0},
      {"formatTextStyles", "Text styles ...", "Display text styles", 507, 0},
      {"formatPointStyles", "Point styles ...", "Display point styles", 511, 0},
      {"formatDimensionStyles", "Dimension styles ...", "Display dimension styles", 512, 0},
      {"formatRasterImages", "Raster images ...", "Display raster images", 510, 0},
      {"formatFillings", "Fillings ...", "Display fillings", 515, 0},
      {"formatLayouts", "Layouts ...", "Display layouts", 516, 0},
      {"formatBlocks", "Blocks ...", "Display blocks", 509, 0},
      {"formatCreateBlock", "Create block", "Create block from selected objects", 508, 0},
      {"formatExternalReference", "External references ...", nullptr, -1, 0},
      {"formatDrawingOptions", "Drawing options ...", "Display drawing options", 522, 0},
      {"formatSelectionOptions", "Selection options ...", nullptr, -1, 0},
      {"formatLineTypes", "Linetypes ...", "Display line types", 505, 0},
      {"drawPoint", "Point", "Create point", 201, 0},
      {"drawLineSimple", "Simple line", "Create line segments", 202, 0},
      {"drawLineRay", "Ray", "Create ray", 203, 4},
      {"drawLineConstruction", "Construction line", "Create construction line", 203, 5},
      {"drawPolyline", "Polyline", "Create polyline", 205, 0},
      {"drawSpline", "Spline", "Create spline", 206, 0},
      {"drawPolygon", "Regular polygon ...", "Create regular polygon", 207, 0},
      {"drawRectangle2Points", "2 points", "Create rectangle by 2 points", 208, 1},
      {"drawRectangle3Points", "3 points",
       "Create rectangle by 3 points: 1st and 2nd define width and rotation, 3rd defines height", 208, 2},
      {"drawRectangleCenterSizeAngle", "Center, size, angle", "Create rectangle by center, size and angle",
       208, 3},
      {"drawCircleCenterRadius", "Center, radius", "Create circle by center and radius", 209, 1},
      {"drawCircle2Points", "2 points", "Create circle by 2 points", 209, 2},
      {"drawCircle3Points", "3 points", "Create circle by 3 points", 209, 3},
      {"drawArcStartMiddleEnd", "Start, middle, end", "Create arc by start, middle and end point", 210, 1},
      {"drawArcStartEndMiddle", "Start, end, middle", "Create arc by start, end and middle point", 210, 2},
      {"drawArcStartEndCenter", "Start, end, center", "Create arc by start, end and center point", 210, 3},
      {"drawArcSTartEndDirection", "Start, end, direction", "Create arc by start, end and direction", 210, 4},
      {"drawArcCenterStartEnd", "Center, start, end", "Create arc by center, start and end point", 210, 5},
      {"drawArcContinue", "Continue", "Continue from endpoint of last arc or line or polyline.", 210, 6},
      {"drawEllipseAxisEnd", "Axis, end", nullptr, 211, 1},
      {"drawEllipseCenter", "Center", nullptr, 211, 2},
      {"drawEllipseByRect", "By rectangle", nullptr, 211, 3},
      {"drawSpiral", "Spiral", nullptr, 232, 0},
      {"drawSingleLineText", "Singleline text", nullptr, 212, 0},
      {"drawMultiLineText", "Multiline text", nullptr, 215, 0},
      {"drawArcText", "Arc text", nullptr, 214, 0},
      {"drawTrueTypeText", "True type text", nullptr, -1, 0},
      {"drawBarCode", "Bar code", nullptr, 217, 0},
      {"drawDimensionLinear", "Linear", nullptr, 221, 0},
      {"drawDimensionAligned", "Aligned", nullptr, 223, 0},
      {"drawDimensionOrdinate", "Ordinate", nullptr, 224, 0},
      {"drawDimensionRadius", "Radius", nullptr, 225, 0},
      {"drawDimensnioDiameter", "Diameter", nullptr, 226, 0},
      {"drawDimensionAngular", "Angular", nullptr, 227, 0},
      {"drawDimensionLeader", "Leader", nullptr, -1, 0},
      {"drawArrow", "Arrow", nullptr, 231, 0},
      {"drawHatch", "Hatch", nullptr, 233, 0},
      {"drawViewport", "Viewport", nullptr, 235, 0},
      {"drawInsertBlock", "Insert block", nullptr, 216, 1},
      {"drawRasterImage", "Raster image", nullptr, 510, 0},
      {"drawECWJpg2000Image", "ECW && Jpeg2000 image", nullptr, 234, 0},
      {"modifyErase", "Erase", nullptr, 307, 0},
      {"modifyCopyMove", "Move", "Create a copy of selected objects", 306, 1},
      {"modifyCopyRotate", "Rotate", nullptr, 306, 2},
      {"modifyCopyScale", "Scale", nullptr, 306, 3},
      {"modifyCopyMirror", "Mirror", nullptr, 306, 4},
      {"modifyCopyArrayRect", "Array rectangular", nullptr, 306, 5},
      {"modifyCopyArrayCircular", "Array circular", nullptr, 306, 6},
      {"modifyExplode", "Explode", nullptr, 312, 0},
      {"modifySplit", "Split", nullptr, 313, 0},
      {"modifyMove", "Move", nullptr, 308, 0},
      {"modifyRotate", "Rotate", nullptr, 309, 0},
      {"modifyScale", "Scale", nullptr, 310, 0},
      {"modifyMirror", "Mirror", nullptr, 311, 0},
      {"modifyOffset", "Offset", nullptr, 323, 0},
      {"modifyTrim", "Trim", nullptr, 321, 0},
      {"modifyExtend", "Extend", nullptr, 322, 0},
      {"modifyBreak", "Break", nullptr, 324, 0},
      {"modifyJoin", "Join", nullptr, 314, 0},
      {"modifyFillet", "Fillet", nullptr, 326, 0},
      {"modifyOrderBringToFront", "Bring to front", nullptr, 316, 1},
      {"modifyOrderSendToBack", "Send to back", nullptr, 316, 2},
      {"modifyOrderBringAbove", "Bring above object", nullptr, 316, 3},
      {"modifyOrderSendUnder", "Send under object", nullptr, 316, 4},
      {"modifyOrderSwapObjects", "Swap objects", nullptr, 316, 5},
      {"modifyOrderSequential", "Sequential", nullptr, -1, 0},
      {"modifyOrderByShortcut", "Order objects by shortcut", nullptr, -1, 0},
      {"modifyAlignmentLeft", "Left", nullptr, 318, 1},
      {"modifyAlignmentRight", "Right", nullptr, 318, 2},
      {"modifyAlignmentTop", "Top", nullptr, 318, 3},
      {"modifyAlignmentBottom", "Bottom", nullptr, 318, 4},
      {"modifyAlignmentCenter", "Center", nullptr, 318, 5},
      {"modifyAlignmentCenterX", "Center X", nullptr, 318, 6},
      {"modifyAlignmentCenterY", "Center Y", nullptr, 318, 7},
      {"modifyMoveByKeyboard", "Move by keyboard ...", nullptr, -1, 0},
      {"toolDistance", "Distance", nullptr, 111, 0},
      {"toolArea", "Area", nullptr, 112, 0},
      {"toolRasterize", "Rasterize ...", nullptr, 4, 0},
      {"toolClippingRectangle", "Clipping rectangle ...", nullptr, -1, 0},
      {"toolPlugins", "Plugins ...", nullptr, -1, 0},
      {"osnapEndPoint", "Snap to end point", nullptr, 0, 0},
      {"osnapMidPoint", "Snap to middle point", nullptr, 0, 0},
      {"osnapCenter", "Snap to center", nullptr, 0, 0},
      {"osnapInter", "Snap to intersection", nullptr, 0, 0},
      {"osnapPerpend", "Snap to perpendicular", nullptr, 0, 0},
      {"osnapTangent", "Snap to tangent", nullptr, 0, 0},
      {"osnapQuadrant", "Snap to quadrant", nullptr, 0, 0},
      {"osnapNode", "Snap to node", nullptr, 0, 0},
      {"osnapNearest", "Snap to nearest", nullptr, 0, 0},
      {"osnapInsert", "Snap to insertion point", nullptr, 0, 0},
      {"osnapOsnap", "Enable/disable object snap", nullptr, 0, 0},
      {"osnapOsnapDialog", "Object snap dialog window", nullptr, 102, 0},
  };
  for (const TActionRow &row : rows) {
    auto *a = new QAction(this);
    a->setObjectName(QString::fromLatin1(row.name));
    // Caption, hint, code and parameter are kept as dynamic properties, so Translate, Initialize
    // and run can work from the action alone once the row is out of reach.
    a->setProperty("caption", QString::fromLatin1(row.caption));
    // A null hint falls back to the caption, so "Explode" also serves as the tool tip and status
    // tip of modifyExplode.
    a->setProperty("hint", row.hint ? QString::fromLatin1(row.hint) : QString::fromLatin1(row.caption));
    a->setProperty("code", row.code);
    a->setProperty("parameter", row.parameter);
    // The shortcut works while the focus is in this frame or one of its children. That depends on
    // addAction(a) below, which ties the action to the frame; with it, two open frames do not
    // compete for Ctrl+O.
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(a);
    m_actions << a;
    // Capturing the pointer is sound because the frame is the action's parent and also the context
    // of the connection, so neither outlives the other's use.
    connect(a, &QAction::triggered, this, [this, a] { run(a); });
  }
  // A checkable action flips its own mark before triggered is emitted. The branches in run that
  // call isChecked() therefore see the new state, and depend on the name being listed here.
  for (const char *name : {"viewProperties", "viewMagnifier", "viewRulers", "viewLineWidthThin",
                           "viewLineWidthRealSize", "viewLineWidthPixelSize", "viewLineWidth", "osnapOsnap"})
    action(QString::fromLatin1(name))->setCheckable(true);
  for (int k = 0; k < 10; ++k) {
    QAction *snap = action(QString::fromLatin1(kSnapActions[k]));
    snap->setCheckable(true);
  }
  action(QStringLiteral("fileOpen"))->setShortcut(QKeySequence(QStringLiteral("Ctrl+O")));
  // Items the map keeps hidden.
  for (const char *name :
       {"viewProperties", "viewBreakPoints", "viewBreakPointsNumbers", "viewJumpLines", "formatFillings"})
    action(QString::fromLatin1(name))->setVisible(false);
  Translate();
}

// Copies the stored caption and hint into the visible texts. It can be repeated at any time, since
// it reads the properties and not the texts it set before; a changed caption shows after the next
// call.
void TframeMap::Translate()
{
  for (QAction *a : m_actions) {
    a->setText(a->property("caption").toString());
    const QString hint = a->property("hint").toString();
    a->setToolTip(hint);
    a->setStatusTip(hint);
  }
}

// Exact, case-sensitive search through the list; null for an unknown name. Many callers use the
// result unchecked, which holds as long as they ask for names from the table in buildActions.
QAction *TframeMap::action(const QString &name) const
{
  for (QAction *a : m_actions)
    if (a->objectName() == name)
      return a;
  return nullptr;
}

// Builds the bars on demand, so a caller gets a bar even before the frame was shown. The cast is
// needed because this lookup is const while the first call creates widgets. An unknown name gives
// null.
QToolBar *TframeMap::toolBar(const QString &name) const
{
  const_cast<TframeMap *>(this)->buildBars();
  return m_docks->findChild<QToolBar *>(name);
}

// Actions are shared, not copied: the same QAction sits in a menu and possibly on a tool bar, so
// enabling, hiding or checking it once changes both places.
void TframeMap::buildMenus()
{
  // Adds the named actions in order; "-" stands for a separator, and a name that action() does not
  // know is left out.
  const auto fill = [this](QMenu *menu, std::initializer_list<const char *> names) {
    for (const char *name : names) {
      if (QString::fromLatin1(name) == QLatin1String("-"))
        menu->addSeparator();
      else if (QAction *a = action(QString::fromLatin1(name)))
        menu->addAction(a);
    }
  };
  fill(MainMenu->addMenu(QStringLiteral("File")), {"fileNew", "fileOpen", "fileRecent", "fileInsert",
                                                   "fileSave", "fileSaveAs", "filePrint", "-", "fileExit"});
  fill(MainMenu->addMenu(QStringLiteral("Edit")),
       {"editUndo", "editRedo", "editCopy", "editCut", "editPaste"});
  QMenu *view = MainMenu->addMenu(QStringLiteral("View"));
  fill(view, {"viewZoomExtens", "viewZoomWindow", "viewZoomPrevious", "viewZoomSelected", "viewProperties",
              "viewMagnifier", "viewAerialView", "viewRulers", "viewCoordinateGrid"});
  // The submenu is added between two fill calls on the same menu because entries appear in the
  // order of adding. Joining the two calls would move Linewidth to the end of View.
  fill(view->addMenu(QStringLiteral("Linewidth")),
       {"viewLineWidthThin", "viewLineWidthRealSize", "viewLineWidthPixelSize", "viewLineWidthPixelScale"});
  fill(view, {"viewBreakPoints", "viewBreakPointsNumbers", "viewJumpLines"});
  fill(MainMenu->addMenu(QStringLiteral("Format")),
       {"formatColors", "formatLayers", "formatLayersOrder", "formatLayerBrowser", "formatTextStyles",
        "formatPointStyles", "formatDimensionStyles", "formatRasterImages", "formatFillings", "formatLayouts",
        "formatBlocks", "formatCreateBlock", "formatExternalReference", "formatDrawingOptions",
        "formatSelectionOptions", "formatLineTypes"});
  QMenu *graphics = MainMenu->addMenu(QStringLiteral("Graphics"));
  fill(graphics, {"drawPoint"});
  fill(graphics->addMenu(QStringLiteral("Line")), {"drawLineSimple", "drawLineRay", "drawLineConstruction"});
  fill(graphics, {"drawPolyline", "drawSpline", "drawPolygon"});
  fill(graphics->addMenu(QStringLiteral("Rectangle")),
       {"drawRectangle2Points", "drawRectangle3Points", "drawRectangleCenterSizeAngle"});
  fill(graphics->addMenu(QStringLiteral("Circle")),
       {"drawCircleCenterRadius", "drawCircle2Points", "drawCircle3Points"});
  fill(graphics->addMenu(QStringLiteral("Arc")),
       {"drawArcStartMiddleEnd", "drawArcStartEndMiddle", "drawArcStartEndCenter", "drawArcSTartEndDirection",
        "drawArcCenterStartEnd", "drawArcContinue"});
  fill(graphics->addMenu(QStringLiteral("Ellipse")),
       {"drawEllipseAxisEnd", "drawEllipseCenter", "drawEllipseByRect"});
  fill(graphics,
       {"drawSpiral", "drawSingleLineText", "drawMultiLineText", "drawArcText", "drawTrueTypeText"});
  // This entry is made by the menu and is not in m_actions, so SetActionActive does not reach it
  // and it stays disabled.
  graphics->addAction(QStringLiteral("Barcode"))->setEnabled(false);
  fill(graphics->addMenu(QStringLiteral("Dimension")),
       {"drawDimensionLinear", "drawDimensionAligned", "drawDimensionOrdinate", "drawDimensionRadius",
        "drawDimensnioDiameter", "drawDimensionAngular", "drawDimensionLeader"});
  fill(graphics, {"drawArrow", "drawHatch", "drawViewport", "drawInsertBlock", "drawRasterImage",
                  "drawECWJpg2000Image"});
  QMenu *modify = MainMenu->addMenu(QStringLiteral("Modify"));
  fill(modify, {"modifyErase"});
  fill(modify->addMenu(QStringLiteral("Copy")),
       {"modifyCopyMove", "modifyCopyRotate", "modifyCopyScale", "modifyCopyMirror", "modifyCopyArrayRect",
        "modifyCopyArrayCircular"});
  fill(modify, {"modifyExplode", "modifySplit", "modifyMove", "modifyRotate", "modifyScale", "modifyMirror",
                "modifyOffset", "modifyTrim", "modifyExtend", "modifyBreak", "modifyJoin", "modifyFillet"});
  fill(modify->addMenu(QStringLiteral("Order")),
       {"modifyOrderBringToFront", "modifyOrderSendToBack", "modifyOrderBringAbove", "modifyOrderSendUnder",
        "modifyOrderSwapObjects", "modifyOrderSequential", "modifyOrderByShortcut"});
  fill(modify->addMenu(QStringLiteral("Alignment")),
       {"modifyAlignmentLeft", "modifyAlignmentRight", "modifyAlignmentTop", "modifyAlignmentBottom",
        "modifyAlignmentCenter", "modifyAlignmentCenterX", "modifyAlignmentCenterY"});
  fill(modify, {"modifyMoveByKeyboard"});
  fill(MainMenu->addMenu(QStringLiteral("Tools")),
       {"toolDistance", "toolArea", "toolRasterize", "toolClippingRectangle", "toolPlugins"});
}

// Bars in the same area line up in the order of these calls. Names the map hides or disables may
// still be listed, since the action's own state decides what the user sees.
void TframeMap::buildToolBars()
{
  const auto bar = [this](const char *name, const char *title, Qt::ToolBarArea area,
                          std::initializer_list<const char *> names) {
    // The parent and the object name together let toolBar find the bar again through m_docks.
    auto *tb = new QToolBar(QString::fromLatin1(title), m_docks);
    tb->setObjectName(QString::fromLatin1(name));
    for (const char *n : names)
      if (QAction *a = action(QString::fromLatin1(n)))
        tb->addAction(a);
    m_docks->addToolBar(area, tb);
    // Made while the frame is being shown, a bar would otherwise come up an event later.
    tb->show();
  };
  bar("tbFile", "File", Qt::TopToolBarArea, {"fileInsert", "fileSave", "fileSaveAs"});
  bar("tbEdit", "Edit", Qt::TopToolBarArea, {"editRedo", "editUndo", "editCopy", "editCut", "editPaste"});
  bar("tbTools", "Tools", Qt::TopToolBarArea, {"toolDistance", "toolArea"});
  bar("tbView", "View", Qt::TopToolBarArea,
      {"viewZoomExtens", "viewZoomWindow", "viewZoomPrevious", "viewZoomSelected"});
  bar("tbFormat", "Untitled", Qt::TopToolBarArea,
      {"formatLayers", "formatLayersOrder", "formatLineTypes", "formatLayerBrowser", "viewLineWidth"});
  bar("tbDraw", "Draw", Qt::LeftToolBarArea,
      {"drawPoint", "drawHatch", "drawLineSimple", "formatCreateBlock", "drawEllipseAxisEnd",
       "drawArcStartMiddleEnd", "drawSpline", "drawLineConstruction", "drawPolyline", "drawRectangle2Points",
       "drawPolygon", "drawSingleLineText", "drawInsertBlock", "drawRasterImage", "drawCircleCenterRadius",
       "drawLineRay", "drawMultiLineText"});
  bar("tbModify", "Modify", Qt::LeftToolBarArea,
      {"modifyJoin", "modifyExplode", "modifyMirror", "modifyScale", "modifyErase", "modifyRotate",
       "modifyCopyMove", "modifyMove", "modifyTrim", "modifyExtend"});
  bar("tbOSnap", "Object snap", Qt::RightToolBarArea,
      {"osnapEndPoint", "osnapMidPoint", "osnapCenter", "osnapInter", "osnapPerpend", "osnapTangent",
       "osnapQuadrant", "osnapNode", "osnapNearest", "osnapInsert", "osnapOsnapDialog", "osnapOsnap"});
}

// Creates the engine window, drawing and properties pane, then settles which actions have
// something to do. The order matters: the window must exist before a drawing is attached to it,
// and the model block is fetched after that. The status bar argument is not used.
void TframeMap::Initialize(QStatusBar *)
{
  Translate();
  for (int kind : {LC_EVENT_SNAP, LC_EVENT_SELECTION})
    lcEventSetProc(kind, frameStateEventProc, 0, 0);
  lcInitialize();
  hLcWnd = lcCreateWindow(pCAD, 783);
  lcPropPutInt(hLcWnd, kPropRulers, 0);
  // A provisional size; frameResize at the end of this method replaces it with one derived from
  // the host.
  lcWndResize(hLcWnd, 20, 50, pCAD->width() - 50, pCAD->height() - 150);
  lcPropPutInt(hLcWnd, 341, 1);
  hLcDrw = lcCreateDrawing();
  lcPropPutStr(hLcDrw, 3031, QStringLiteral("0,0,0"));
  lcDrwNew(hLcDrw, QString(), hLcWnd);
  lcPropPutInt(hLcWnd, 321, 1);
  lcPropPutInt(hLcWnd, 322, 1);
  RecreatePropertiesWnd();
  // Has to follow lcDrwNew and come before setLineWidth, which passes this handle to
  // lcBlockUpdate.
  hlcModelBlock = lcPropGetHandle(hLcWnd, kPropModelBlock);
  lcWndZoomRect(hLcWnd, 0, 0, 0, 0);
  setLineWidth(0);
  // Gives each snap action its bit: osnapNode gets 1, osnapEndPoint 2, osnapMidPoint 4, up to 512
  // for osnapInsert. The mere presence of this property is also how run recognizes a snap action.
  for (int k = 0; k < 10; ++k)
    action(QString::fromLatin1(kSnapActions[k]))->setProperty("mask", 1 << k);
  // What has no handler, and what the engine has no command for, stays disabled.
  for (QAction *a : m_actions) {
    const int code = a->property("code").toInt();
    // Codes 1, 2, 5 and 7 are exempt because run handles those actions by name, and code 0 is left
    // alone. For example, fileInsert has code 8, which gives command 0 and is disabled; filePrint
    // has code 3, which gives 901 and stays enabled.
    if (code < 0 || (code > 0 && code != 5 && code != 1 && code != 2 && code != 7 &&
                     !engineCommand(code, a->property("parameter").toInt()))) {
      a->setEnabled(false);
      // Remembers why the action is off. Without this mark, SetActionActive(true) would switch it
      // on again.
      a->setProperty("noCommand", true);
    }
  }
  // Comes after the setup above, so events raised meanwhile find no frame and are dropped. From
  // here on, events of this drawing reach the Do... methods.
  MapWindowManager->Add(this, hLcDrw);
  frameResize();
}

// Stops event delivery to this frame but leaves the engine handles alone; the destructor deletes
// the drawing. A second call is harmless.
void TframeMap::Close()
{
  if (MapWindowManager)
    MapWindowManager->Remove(this);
}

// Empties the existing drawing instead of creating another one, so hLcDrw and the entry in
// MapWindowManager remain valid. An empty name becomes "Untitled", which is not an absolute path.
void TframeMap::NewDrawing(const QString &name)
{
  lcDrwNew(hLcDrw, name.isEmpty() ? QStringLiteral("Untitled") : name, hLcWnd);
  // The block handle belongs to the contents that were just replaced, so it is fetched anew before
  // setLineWidth can use it.
  hlcModelBlock = lcPropGetHandle(hLcWnd, kPropModelBlock);
}

// Reads from the stream's current position to its end and does not move the position. A null
// stream gives an empty drawing.
void TframeMap::LoadStream(QBuffer *stream)
{
  if (!stream) {
    lcDrwNew(hLcDrw, QString(), hLcWnd);
    return;
  }
  lcDrwLoadMem(hLcDrw, stream->data().mid(stream->pos()), hLcWnd);
}

// Writes the drawing at the current position, over what is there, and leaves the position at its
// start, so LoadStream can read it straight back. With position 10 and 5 bytes to save, a buffer
// of 12 grows to 15, while one of 40 keeps its size and its bytes from 15 on.
void TframeMap::SaveStream(QBuffer &stream)
{
  const qint64 p = stream.pos();
  QByteArray bytes;
  lcDrwSaveMem(hLcDrw, &bytes);
  QByteArray &data = stream.buffer();
  if (data.size() < p + bytes.size())
    data.resize(p + bytes.size());
  // Works on the byte array behind the buffer, which does not advance the stream; the resize above
  // guarantees room for the copy.
  std::copy(bytes.begin(), bytes.end(), data.begin() + p);
  stream.seek(p);
}

// Goes through run, so it takes the same path as the menu entry: code 403 becomes
// CadCmdZoomExtents. Calling run directly also works while the action is disabled.
void TframeMap::ZoomAll()
{
  if (QAction *a = action(QStringLiteral("viewZoomExtens")))
    run(a);
}

void TframeMap::RedrawWindow()
{
  lcWndRedraw(hLcWnd);
}

void TframeMap::SetActionActive(bool value)
{
  // Kept for DoSelectionChanged, which must not enable copy or cut after a selection while editing
  // is off.
  FEditorAllowed = value;
  // An action without a command stays disabled whatever the editing state.
  for (QAction *a : m_actions)
    a->setEnabled(value && !a->property("noCommand").toBool());
}

// These three need a selection. SetActionActive(true) enables them as well, so this call takes
// effect when made after it; DoSelectionChanged switches them on once something is selected.
void TframeMap::SetInitialActionDisabled()
{
  for (const char *name : {"editCut", "editCopy", "viewZoomSelected"})
    action(QString::fromLatin1(name))->setEnabled(false);
}

// Accepts null, so the result of action() can be passed without a check. Hiding matters in
// addition to disabling: SetActionActive may enable the action again, but it leaves the visibility
// as it is.
void TframeMap::DisableAction(QAction *a)
{
  if (!a)
    return;
  a->setEnabled(false);
  a->setVisible(false);
}

// Replaces the engine's properties pane and connects the new one to the window, which must
// therefore exist already. The size is not set here; frameResize does that.
void TframeMap::RecreatePropertiesWnd()
{
  if (hLcProp)
    lcDeleteProps(hLcProp);
  hLcProp = lcCreateProps(paneProperties);
  lcWndSetProps(hLcWnd, hLcProp);
}

void TframeMap::resizeEvent(QResizeEvent *event)
{
  QWidget::resizeEvent(event);
  frameResize();
}

// Covers size changes of pCAD that happen while the frame keeps its size, such as a tool bar being
// docked or the pane being hidden. The events are only observed and go on to their widget as
// usual.
bool TframeMap::eventFilter(QObject *watched, QEvent *event)
{
  if (watched == pCAD && event->type() == QEvent::Resize)
    frameResize();
  else if (watched == MainMenu && event->type() == QEvent::Show)
    buildBars();
  return QWidget::eventFilter(watched, event);
}

// Fits the engine's windows to their Qt hosts, which no layout does for them. A host of 800 by 600
// gives an engine window of 785 by 600.
void TframeMap::frameResize()
{
  // Layout and resize events arrive before Initialize has created the window; there is nothing to
  // fit then.
  if (!hLcWnd)
    return;
  lcWndResize(hLcWnd, 0, 0, pCAD->width() - 15, pCAD->height());
  if (hLcProp)
    lcPropsResize(hLcProp, 0, 24, paneProperties->width(), pCAD->height());
  update();
}

// Returns true when the engine reports 1. The suffix is compared in lower case, so "PLAN.DWG" is
// accepted; an empty name or another suffix returns false before any handler is called.
bool TframeMap::OpenDrawing(const QString &fileName)
{
  // Any drawing the engine reads loads, whichever way the dialog was left.
  const QString suffix = QFileInfo(fileName).suffix().toLower();
  if (!QStringList{QStringLiteral("vec"), QStringLiteral("dxf"), QStringLiteral("shp"), QStringLiteral("dwg")}
           .contains(suffix))
    return false;
  // Called before the outcome is known, so a handler may see this call without a later
  // EventOnLoadProc if loading fails.
  if (EventOnBeforeLoadProc)
    EventOnBeforeLoadProc(this);
  const bool loaded = lcDrwLoad(hLcDrw, fileName, hLcWnd) == 1;
  // Fetched whatever the result, so the handle matches what the window holds now, and before
  // EventOnLoadProc, whose handler may use it.
  hlcModelBlock = lcPropGetHandle(hLcWnd, kPropModelBlock);
  if (loaded && EventOnLoadProc)
    EventOnLoadProc(this);
  return loaded;
}

// Mode is 0 for thin, 1 for real size and 2 for pixels. It is stored in the drawing, and the block
// is updated before the redraw so that the new widths are on screen at once.
void TframeMap::setLineWidth(int mode)
{
  lcPropPutInt(hLcDrw, kDrwLineWidths, mode);
  lcBlockUpdate(hlcModelBlock, 1, 0);
  lcWndRedraw(hLcWnd);
  // Makes the three actions behave as a group. Choosing the active one again has just cleared its
  // mark, and this puts it back. setChecked does not emit triggered, so run is not entered again.
  action(QStringLiteral("viewLineWidthThin"))->setChecked(mode == 0);
  action(QStringLiteral("viewLineWidthRealSize"))->setChecked(mode == 1);
  action(QStringLiteral("viewLineWidthPixelSize"))->setChecked(mode == 2);
  // The tool bar toggle stands for thin or pixel size: mode 0 clears it and mode 2 sets it. Mode 1
  // is neither, and leaves the mark as it was.
  if (mode == 0)
    action(QStringLiteral("viewLineWidth"))->setChecked(false);
  if (mode == 2)
    action(QStringLiteral("viewLineWidth"))->setChecked(true);
}

// Changes one bit and keeps the others. With a mask of 5, unchecking osnapMidPoint, whose bit is
// 4, writes back 1; checking it again writes 5.
void TframeMap::toggleSnap(QAction *a)
{
  // The action's own toggling already flipped the mark.
  int mask = lcPropGetInt(hLcWnd, kPropSnap);
  const int bit = a->property("mask").toInt();
  mask = a->isChecked() ? (mask | bit) : (mask & ~bit);
  lcPropPutInt(hLcWnd, kPropSnap, mask);
}

// The single entry point for triggered actions. Snap actions are recognized by their mask
// property, then come the actions handled by name, and what is left goes to the engine. The order
// matters for fileNew, fileSave, fileSaveAs and fileRecent, whose codes have no engine command.
void TframeMap::run(QAction *a)
{
  const QString n = a->objectName();
  const int code = a->property("code").toInt();
  const int parameter = a->property("parameter").toInt();
  if (a->property("mask").isValid()) {
    toggleSnap(a);
  } else if (n == QLatin1String("osnapOsnap")) {
    lcPropPutBool(hLcWnd, kPropSnap, a->isChecked());
  } else if (n == QLatin1String("viewLineWidth")) {
    // Mode 2 when the toggle is on, otherwise 0; setLineWidth then brings the three menu marks
    // into line.
    setLineWidth(a->isChecked() ? 2 : 0);
  } else if (n == QLatin1String("viewLineWidthThin")) {
    setLineWidth(0);
  } else if (n == QLatin1String("viewLineWidthRealSize")) {
    setLineWidth(1);
  } else if (n == QLatin1String("viewLineWidthPixelSize")) {
    setLineWidth(2);
  } else if (n == QLatin1String("viewMagnifier")) {
    lcWndExeCommand(hLcWnd, a->isChecked() ? 431 : 432, 0);
    CadMagPutShow(a->isChecked() ? 1 : 0);
  } else if (n == QLatin1String("viewProperties")) {
    paneProperties->setVisible(a->isChecked() || !paneProperties->isVisible());
    frameResize();
  } else if (n == QLatin1String("viewRulers")) {
    lcPropPutInt(hLcWnd, kPropRulers, a->isChecked() ? 1 : 0);
  } else if (n == QLatin1String("fileOpen")) {
    // Made when first asked for: a file dialog takes a good share of the window's start.
    if (!OpenDialog) {
      OpenDialog = new QFileDialog(this, QStringLiteral("Open"));
      OpenDialog->setOption(QFileDialog::DontUseNativeDialog);
      OpenDialog->setFileMode(QFileDialog::ExistingFile);
    }
    if (OpenDialog->exec() == QDialog::Accepted && !OpenDialog->selectedFiles().isEmpty())
      OpenDrawing(OpenDialog->selectedFiles().front());
  } else if (n == QLatin1String("fileNew")) {
    NewDrawing(QString());
  } else if (n == QLatin1String("fileSave") || n == QLatin1String("fileSaveAs")) {
    QString name = CadGetFileName(hLcDrw);
    // Save asks for a name as Save as does when the drawing has none or has one without a full
    // path, such as "Untitled". Cancelling the dialog gives an empty name, and then nothing is
    // written.
    if (n == QLatin1String("fileSaveAs") || name.isEmpty() || !QFileInfo(name).isAbsolute())
      name = QFileDialog::getSaveFileName(this, a->text(), QString(), QStringLiteral("CAD drawing (*.vec)"));
    if (!name.isEmpty() && !CadFileSaveAs(hLcDrw, hLcWnd, name))
      ui::showError(CadGetLastError(hLcDrw));
  } else if (n == QLatin1String("fileRecent")) {
    QString name;
    // The name is used just when the dialog returns 1; other results leave the current drawing
    // open. OpenDrawing applies its suffix check to this name too.
    if (CadRecentDialog(this, &name, 0) == 1)
      OpenDrawing(name);
  } else if (n == QLatin1String("formatLayerBrowser")) {
    // The declaration inside the condition makes this branch run for a nonzero command. Actions
    // without one fall through and do nothing.
    ShowLayerBrowser(hLcDrw, hLcWnd, this);
  } else if (const int command = engineCommand(code, parameter)) {
    CadExecute(hLcDrw, hLcWnd, command);
  }
}

// --- Events ----------------------------------------------------------------------------------------

void TframeMap::DoGripDragMove(int hEvent)
{
  if (EventGripDragMoveProc)
    EventGripDragMoveProc(hEvent);
}

// Like the other forwarding methods here, this calls the handler if one is set and otherwise
// ignores the event. The handle is passed on unread, so the handler gets the details from it.
void TframeMap::DoAfterAddEntity(int hEvent)
{
  if (EventOnAfterAddEntityProc)
    EventOnAfterAddEntityProc(hEvent);
}

void TframeMap::DoMouseDown(int hEvent)
{
  if (EventMouseDownProc)
    EventMouseDownProc(hEvent);
}

// Brings the marks in line with the engine when snapping was changed elsewhere, for example in its
// own dialog. A mask of 34 has bits 1 and 5 set, which checks osnapEndPoint and osnapInter and
// clears the other eight.
void TframeMap::DoSnapStateChanged(int hEvent)
{
  const int mask = lcPropGetInt(hEvent, kEvSnapMask) & 0xFFFF;
  for (int k = 0; k < 10; ++k) {
    QAction *snap = action(QString::fromLatin1(kSnapActions[k]));
    const bool on = (mask >> k) & 1;
    // Setting a mark from code emits toggled but not triggered, so toggleSnap does not run and
    // nothing is written back to the engine.
    if (snap->isChecked() != on)
      snap->setChecked(on);
  }
  action(QStringLiteral("osnapOsnap"))
      ->setChecked(lcPropGetInt(lcPropGetHandle(hEvent, kEvWindow), kPropSnap) == 1);
}

// Zoom selected, copy and cut need at least one selected object and permitted editing. This runs
// for each selection event, so the actions go off again when the count falls to zero.
void TframeMap::DoSelectionChanged(int hEvent)
{
  const bool enable = lcPropGetInt(hEvent, kEvSelected) > 0 && FEditorAllowed;
  for (const char *name : {"viewZoomSelected", "editCopy", "editCut"})
    action(QString::fromLatin1(name))->setEnabled(enable);
}

// --- Layer browser -----------------------------------------------------------------------------------

TfrmLayersWalk::TfrmLayersWalk(QWidget *parent) : QDialog(parent, Qt::Tool)
{
  setObjectName(QStringLiteral("TfrmLayersWalk"));
  setWindowTitle(QStringLiteral("Layer browser"));
  resize(286, 460);
  auto *layout = new QVBoxLayout(this);
  lbLayers = new QListWidget;
  lbLayers->setObjectName(QStringLiteral("lbLayers"));
  // Each click switches one layer and leaves the others selected, so the selection as a whole can
  // stand for the state of all layers.
  lbLayers->setSelectionMode(QAbstractItemView::MultiSelection);
  layout->addWidget(lbLayers);
  auto *ok = new QPushButton(QStringLiteral("OK"));
  ok->setObjectName(QStringLiteral("btnOK"));
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  layout->addWidget(ok);
  // Connected to the selection and not to the button, so a change shows in the drawing at once. OK
  // merely closes the dialog, and closing it another way undoes nothing.
  connect(lbLayers, &QListWidget::itemSelectionChanged, this, [this] { clicked(); });
}

// Lists the drawing's layers, with the selected rows showing where property 4115 is 1. The window
// is stored even if the drawing is unchanged, since another window may need the redraw; the list
// itself is refilled just for a different drawing.
void TfrmLayersWalk::SethDrw(int hDrw, int hWnd)
{
  m_hWnd = hWnd;
  if (hDrw == m_hDrw)
    return;
  m_hDrw = hDrw;
  // setSelected emits itemSelectionChanged. Without this flag, clicked would write the unfinished
  // list back to the layers and redraw the window for each selected row.
  m_filling = true;
  lbLayers->clear();
  for (int layer = lcDrwGetFirstObject(hDrw, LC_OBJ_LAYER); layer; layer = lcDrwGetNextObject(hDrw, layer)) {
    auto *item = new QListWidgetItem(lcPropGetStr(layer, 4002), lbLayers);
    // The handle travels with the row, so clicked reaches the layer without relying on its name or
    // on the order of rows.
    item->setData(Qt::UserRole, layer);
    item->setSelected(lcPropGetInt(layer, 4115) == 1);
  }
  m_filling = false;
}

// The signal does not say which row changed, so the state of every row is written, followed by one
// redraw at the end.
void TfrmLayersWalk::clicked()
{
  if (m_filling)
    return;
  for (int i = 0; i < lbLayers->count(); ++i) {
    const QListWidgetItem *item = lbLayers->item(i);
    if (const int layer = item->data(Qt::UserRole).toInt())
      lcPropPutInt(layer, 4115, item->isSelected() ? 1 : 0);
  }
  lcWndRedraw(m_hWnd);
}

// Modal: returns when the user closes the dialog, which lives on the stack and is gone afterwards.
// The list is filled before exec so that it opens complete.
void ShowLayerBrowser(int hDrw, int hWnd, QWidget *parent)
{
  TfrmLayersWalk dialog(parent);
  dialog.SethDrw(hDrw, hWnd);
  dialog.exec();
}
