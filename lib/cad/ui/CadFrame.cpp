/*
 * Embeds a CAD engine, reached through Cad* calls and integer handles, in a Qt widget with menus,
 * tool bars and status panels. Engine events arrive with a drawing handle, which the window
 * manager maps to a frame; that frame's Do* methods update the status labels or call handlers set
 * by the host. In the other direction, QActions carry a name and a number, and runAction either
 * handles them by name or passes the number to CadExecute. StartCADFrameUnit must come first,
 * which the frame's constructor sees to, then Initialize creates the drawing and its window, and
 * Close deletes them.
 */
#include "CadFrame.h"

#include "CadApi.h"
#include "CadEngine.h"
#include "CadView.h"
#include "CadWindow.h"
#include "UserInteraction.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QResizeEvent>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>

// Null until StartCADFrameUnit runs and again after StopCADFrameUnit. The event callbacks and the
// frame's teardown test for that, but Initialize uses it directly.
TCADWindowManager *CADWindowManager = nullptr;
// Shared by all frames: a folder picked through Open or SaveAs in one frame becomes the starting
// folder in the others.
QString LastCADDirectory;

namespace
{

// Kept by StopCADFrameUnit, so CADProgramFolder still gives the last folder after a stop.
QString g_programFolder;
// Frames call StartCADFrameUnit from their constructor, so this flag is what keeps the manager and
// the callbacks from being set up once per frame.
bool g_started = false;

// Coordinates, distances and areas in the status panels share this format of three fixed decimals:
// 2 gives "2.000" and 1234.5678 gives "1234.568".
QString num(double v)
{
  return QString::number(v, 'f', 3);
}

// Gives null both for a missing manager and for a handle that is not registered. Events raised
// before Initialize has added the frame, or after Close has removed it, are therefore dropped
// without harm.
ICADWindow *frameOf(int hDwg)
{
  return CADWindowManager ? CADWindowManager->GetWindow(hDwg) : nullptr;
}

void SetCADStrings()
{
  const std::vector<std::pair<int, const char *>> texts{
      {1, "CAD"},
      {11, "CAD drawing  (*.vec)|*.vec|"},
      {101, "CAD 6.x supports only latest VEC format from CAD 5.x\r\nPlease, use CAD 5.2.24 to convert the "
            "file to "
            "latest 5.x format"},
      {103, "This VEC file are created with later CAD version\r\nPlease, download latest CAD version"},
      {3901, "Installed CAD Fonts"},
      {4001, "Windows TTF to CAD Font Convertor"},
      {4008, "CAD Font"},
      {4101, "AutoCAD SHX to CAD Font Convertor"},
      {4110, "CAD Font"},
      {29302, "Specify second point of displacement or <use first point as displacement>:"},
      {29303, "Specify second point of displacement:"}};
  // The texts are read as Latin-1, so a character outside that range in the table above would come
  // out wrong.
  for (const auto &[id, text] : texts)
    CadSetString(id, QString::fromLatin1(text));
}

// The callbacks capture nothing, so one registration serves all frames and only the handle in an
// event decides which frame gets it. A new engine event needs a callback here and a matching Do*
// method on the window interface.
void RegisterEvents()
{
  CadOnEventExecute([](int h, int c) {
    if (auto *w = frameOf(h))
      w->DoExecute(c);
  });
  CadOnEventCmdFinish([](int h, int c) {
    if (auto *w = frameOf(h))
      w->DoCmdFinish(c);
  });
  CadOnEventMouseMove([](int h, int b, int k, int xw, int yw, double x, double y, double z) {
    if (auto *w = frameOf(h))
      w->DoMouseMove(b, k, xw, yw, x, y, z);
  });
  CadOnEventMouseDown([](int h, int b, int k, int xw, int yw, double x, double y, double z) {
    if (auto *w = frameOf(h))
      w->DoMouseDown(b, k, xw, yw, x, y, z);
  });
  CadOnEventMouseDblClk([](int h, int b, int k, int xw, int yw, double x, double y, double z) {
    if (auto *w = frameOf(h))
      w->DoMouseDblClk(b, k, xw, yw, x, y, z);
  });
  CadOnEventLoadSave([](int h, int op, int stage, int percent) {
    if (auto *w = frameOf(h))
      w->DoLoadSave(op, stage, percent);
  });
  CadOnEventDistance([](int h, int mode, double total, double dist, double x1, double y1, double z1,
                        double x2, double y2, double z2) {
    if (auto *w = frameOf(h))
      w->DoDistance(mode, total, dist, x1, y1, z1, x2, y2, z2);
  });
  CadOnEventArea([](int h, int mode, double area, double total) {
    if (auto *w = frameOf(h))
      w->DoArea(mode, area, total);
  });
  CadOnEventRegen([](int h, int stage, int percent, int extra) {
    if (auto *w = frameOf(h))
      w->DoRegen(stage, percent, extra);
  });
  CadOnEventPrompt([](int h, const QString &text) {
    if (auto *w = frameOf(h))
      w->DoPrompt(text);
  });
  CadOnEventEntErase([](int h, int e) {
    if (auto *w = frameOf(h))
      w->DoEntErase(e);
  });
  // Dragging and the final move share one callback. The three offsets travel as pointers down to
  // the host's handler, so it can change them as well as read them.
  const CadEventGrip grip = [](int h, int e, int g, double *dx, double *dy, double *dz) {
    if (auto *w = frameOf(h))
      w->DoGripDragMove(e, g, dx, dy, dz);
  };
  CadOnEventGripDrag(grip);
  CadOnEventGripMove(grip);
  // The engine asks which code page an old drawing's texts are in; the answer never needs a frame.
  CadOnEventSelCodepage([](int) { CadSetReturnInt(4); });
  // The four unnamed integers are dropped; a frame receives only the image id and its rectangle.
  CadOnEventDrawImage([](int h, QPainter *p, int, int, int, int, int id, int l, int b, int wd, int ht) {
    if (auto *w = frameOf(h))
      w->DoDrawImage(p, id, l, b, wd, ht);
  });
  CadOnEventPaint(
      [](int h, QPainter *p, int mode, int ww, int wh, double l, double b, double r, double t, double s) {
        if (auto *w = frameOf(h))
          w->DoPaint(p, mode, ww, wh, l, b, r, t, s);
      });
  CadOnEventEntSelect([](int h, int e, bool sel, bool fin) {
    if (auto *w = frameOf(h))
      w->DoSelectEntity(e, sel, fin);
  });
}

// Codes the window runs; the other listed actions stay visible and disabled.
const QList<int> &workingCodes()
{
  // Built on the first call and shared afterwards. buildActions disables an action whose positive
  // code is not found here, unless it is a snap bit. Rotate (314), for example, is not in the
  // literal list, so it works only if cad::draftingCodes() supplies it.
  static const QList<int> codes = QList<int>{102, 103, 104, 105, 106, 107, 108, 111, 112, 142, 501, 502, 508,
                                             311, 301, 302, 303, 304, 305, 312, 313, 317, 205, 206, 209, 212,
                                             221, 245, 249, 952, 953, 901, 903, 411, 807, 951, 410} +
                                  cad::draftingCodes();
  return codes;
}

} // namespace

// --- Status panels ---------------------------------------------------------------------------------
TStatusPanels::TStatusPanels(const std::vector<int> &widths, QWidget *parent) : QStatusBar(parent)
{
  // Without the grip the panels have the full width of the bar to themselves.
  setSizeGripEnabled(false);
  // A panel's index is the position of its width in this list. The widths are fixed so that a
  // longer text in one panel can't push its neighbours aside, and the labels belong to the bar as
  // its children.
  for (int w : widths) {
    auto *label = new QLabel(this);
    label->setFixedWidth(w);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    addWidget(label);
    m_panels.push_back(label);
  }
}

// An index outside the list, such as -1 or 3 with three panels, gives null instead of an error.
// The frame keeps what it gets here and tests it before writing a text.
QLabel *TStatusPanels::panel(int index) const
{
  return index >= 0 && index < int(m_panels.size()) ? m_panels[size_t(index)] : nullptr;
}

QString TStatusPanels::panelText(int index) const
{
  const QLabel *l = panel(index);
  return l ? l->text() : QString();
}

// --- Window manager --------------------------------------------------------------------------------
TCADWindow *TCADWindows::GetByhDwg(int hDwg) const
{
  for (const auto &w : m_items)
    if (w->hDwg() == hDwg)
      return w.get();
  return nullptr;
}

// Compares addresses only, so it can look up a frame that is already being destroyed.
TCADWindow *TCADWindows::GetByWindow(const ICADWindow *window) const
{
  for (const auto &w : m_items)
    if (w->Window() == window)
      return w.get();
  return nullptr;
}

// An item that is not in the list is ignored.
void TCADWindows::Remove(const TCADWindow *item)
{
  for (auto it = m_items.begin(); it != m_items.end(); ++it)
    if (it->get() == item) {
      // Erasing destroys the entry, because the list owns it, and makes the iterator unusable. The
      // loop must therefore end here.
      m_items.erase(it);
      return;
    }
}

// The entry refers to the window without owning it, so a frame has to remove itself before it dies
// or a later event would reach a dead object. Duplicates are not checked; lookups return the first
// match.
void TCADWindowManager::Add(ICADWindow *window, int hDwg)
{
  FItems.Add(std::make_unique<TCADWindow>(window, hDwg));
}

// Does nothing for a window that is not registered. That lets Close remove the frame and the
// destructor try again later.
void TCADWindowManager::Remove(const ICADWindow *window)
{
  if (TCADWindow *w = FItems.GetByWindow(window))
    FItems.Remove(w);
}

ICADWindow *TCADWindowManager::GetWindow(int hDwg) const
{
  TCADWindow *w = FItems.GetByhDwg(hDwg);
  return w ? w->Window() : nullptr;
}

// --- Unit ------------------------------------------------------------------------------------------
QString CADProgramFolder()
{
  // Before the first start the folder is still empty, so the application's own folder stands in
  // for it.
  return g_programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : g_programFolder;
}

// Only the first call takes effect until StopCADFrameUnit is called. A host that wants another
// program folder must call this before it creates its first frame, since the frame's constructor
// calls it without an argument.
void StartCADFrameUnit(const QString &programFolder)
{
  if (g_started)
    return;
  g_started = true;
  g_programFolder = programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : programFolder;
  LastCADDirectory = g_programFolder;
  SetCADStrings();
  // Must exist before a frame runs Initialize, which registers there without a null test.
  CADWindowManager = new TCADWindowManager;
  RegisterEvents();
  CadAccelSetDefault();
  const QDir folder(g_programFolder);
  // The profile and the recent file list are looked up in the program folder, not in the current
  // directory.
  CadProfileLoad(folder.filePath(QStringLiteral("Default.prf")));
  CadRecentLoad(folder.filePath(QStringLiteral("Recent.txt")));
  CadSetParam(13, 1);
}

// The callbacks stay registered with the engine, but with the manager gone frameOf finds no frame
// and they do nothing. Clearing the flag allows a later start to build everything again.
void StopCADFrameUnit()
{
  delete CADWindowManager;
  CADWindowManager = nullptr;
  LastCADDirectory.clear();
  g_started = false;
}

// Walks the layer from its first entity to its last, so the time grows with the number of
// entities. Handle 0 marks the end of the walk and is also the result for an empty layer.
int GetLastEntityOfCurrentLayer(int hDwg)
{
  const int layer = CadGetCurLayer(hDwg);
  int last = 0;
  for (int e = CadLayerGetFirstEntity(layer); e; e = CadLayerGetNextEntity(layer, e))
    last = e;
  return last;
}

// Reads the names from a linetype file, where a definition starts with a line like
// "*NAME,description" and the pattern lines below it don't start with an asterisk. A file that
// can't be opened gives an empty list, the same as a file without definitions.
QStringList LinetypeNames(const QString &fileName)
{
  QFile f(fileName);
  QStringList names;
  if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
    return names;
  for (const QString &raw : QString::fromLatin1(f.readAll()).split(u'\n')) {
    const QString line = raw.trimmed();
    if (line.isEmpty() || !line.startsWith(u'*'))
      continue;
    // For "*DASHED,Dashed line" the comma is at position 7, so six characters are taken from
    // position 1, giving "DASHED". A header without a comma adds an empty name to the list.
    const qsizetype comma = line.indexOf(u',');
    names << (comma < 0 ? QString() : line.mid(1, comma - 1));
  }
  return names;
}

// Makes the name's extension agree with the chosen file type. The index counts from 1 in the order
// of the save dialog's filters: 2 is .dxf, 3 is .shp, and any other value, 0 included, falls back
// to .vec.
QString SaveAsFileName(const QString &chosen, int filterIndex)
{
  const QString ext = filterIndex == 2   ? QStringLiteral(".dxf")
                      : filterIndex == 3 ? QStringLiteral(".shp")
                                         : QStringLiteral(".vec");
  const QFileInfo info(chosen);
  const QString suffix = info.suffix();
  // Case is ignored, so "Plan.VEC" with filter 1 keeps the user's spelling.
  if (!suffix.isEmpty() && (QLatin1Char('.') + suffix).compare(ext, Qt::CaseInsensitive) == 0)
    return chosen;
  // Whatever follows the last dot counts as an extension and is replaced: "plan.dwg" with filter 2
  // gives "plan.dxf", and "floor.1" with filter 1 gives "floor.vec".
  const QString base = suffix.isEmpty() ? chosen : chosen.left(chosen.size() - suffix.size() - 1);
  return base + ext;
}

// --- Frame -----------------------------------------------------------------------------------------
TframeCAD::TframeCAD(QWidget *parent) : QWidget(parent)
{
  // Has no effect if the host has started the unit already, so a folder chosen by the host is
  // kept.
  StartCADFrameUnit();
  setMinimumSize(868, 580);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // An inner main window holds the dockable tool bars around the drawing.
  m_docks = new QMainWindow(this);
  // A QMainWindow is a separate top-level window by default. This flag turns it into an ordinary
  // child that the layout can place.
  m_docks->setWindowFlags(Qt::Widget);
  layout->addWidget(m_docks);
  pMain = new QWidget(m_docks);
  auto *mainLayout = new QVBoxLayout(pMain);
  mainLayout->setContentsMargins(0, 0, 0, 0);
  mainLayout->setSpacing(0);
  pCAD = new QWidget(pMain);
  pCAD->setObjectName(QStringLiteral("pCAD"));
  // The engine's window inside pCAD is not managed by a Qt layout, so eventFilter watches for
  // resizes and passes the new size on. The same holds for the command line in pCommand.
  pCAD->installEventFilter(this);
  pCommand = new QWidget(pMain);
  pCommand->setObjectName(QStringLiteral("pCommand"));
  pCommand->setFixedHeight(28);
  pCommand->installEventFilter(this);
  pCommand->hide();
  mainLayout->addWidget(pCAD, 1);
  mainLayout->addWidget(pCommand);
  m_docks->setCentralWidget(pMain);
  // Hidden here because the menu bar is meant to be placed by the surrounding window; TfrmCAD
  // installs it as its own and shows it.
  MainMenu = new QMenuBar(this);
  MainMenu->hide();
  // The order matters: the menus and tool bars find their actions by name, so the actions must
  // exist first.
  buildActions();
  buildMenus();
  buildToolBars();
  OpenDialog = new QFileDialog(this, QStringLiteral("Open"));
  OpenDialog->setOption(QFileDialog::DontUseNativeDialog);
  OpenDialog->setFileMode(QFileDialog::ExistingFile);
  OpenDialog->setAcceptMode(QFileDialog::AcceptOpen);
  // Qt splits a filter's patterns on blanks; letters match in any case.
  OpenDialog->setNameFilters(
      {QStringLiteral("CAD drawing (*.vec *.VEC)"), QStringLiteral("AutoCAD drawing file (*.dwg *.DWG)"),
       QStringLiteral("AutoCAD drawing eXchange Format (*.dxf *.DXF)"),
       QStringLiteral("ESRI Shapefile (*.shp *.SHP)"),
       QStringLiteral("All supported files (*.vec *.dwg *.dxf *.shp *.VEC *.DWG *.DXF *.SHP)"),
       QStringLiteral("All Files (*)")});
  SaveDialog = new QFileDialog(this, QStringLiteral("Save as"));
  SaveDialog->setOption(QFileDialog::DontUseNativeDialog);
  SaveDialog->setFileMode(QFileDialog::AnyFile);
  SaveDialog->setAcceptMode(QFileDialog::AcceptSave);
  // The order of these filters is part of the logic: SaveAs turns the position of the selected one
  // into the index that SaveAsFileName expects. A new file type has to be added in both places.
  SaveDialog->setNameFilters({QStringLiteral("CAD drawing (*.vec *.VEC)"),
                              QStringLiteral("AutoCAD drawing eXchange Format (*.dxf *.DXF)"),
                              QStringLiteral("ESRI Shapefile (*.shp *.SHP)")});
}

TframeCAD::~TframeCAD()
{
  // The manager may have been deleted before the last frame, in which case there is nothing left
  // to unregister from.
  if (CADWindowManager)
    CADWindowManager->Remove(this);
  // A frame destroyed without Close still takes its drawing with it.
  if (hDwg)
    CadDelete(hDwg);
}

// The name becomes the object name, which action() and runAction search for, and the code is
// stored as the action's data. Renaming an action therefore means changing the tables and
// comparisons that use its name.
QAction *TframeCAD::add(const QString &name, const QString &caption, int code, const QString &category,
                        const QKeySequence &shortcut)
{
  auto *a = new QAction(caption, this);
  a->setObjectName(name);
  a->setData(code);
  a->setProperty("category", category);
  if (!shortcut.isEmpty())
    a->setShortcut(shortcut);
  // Shortcuts work where the frame has the focus, so two frames side by side keep their own.
  a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  // A shortcut limited to a widget and its children works only if the action belongs to that
  // widget, so being in a menu alone would not be enough.
  addAction(a);
  m_actions << a;
  // All the frame's actions end in runAction, which is also where they are blocked while the frame
  // is inactive.
  QObject::connect(a, &QAction::triggered, this, [this, a] { runAction(a); });
  return a;
}

void TframeCAD::buildActions()
{
  // A positive code is an engine command, or a mode bit for the object snap rows. With -1
  // runAction handles the action by its name, and -2 leaves it disabled unless it is exempted by
  // name below.
  struct Row {
    const char *name, *caption;
    int code;
    const char *shortcut;
  };
  auto rows = [this](const char *category, std::initializer_list<Row> list) {
    for (const Row &r : list)
      add(QString::fromLatin1(r.name), QString::fromLatin1(r.caption), r.code, QString::fromLatin1(category),
          QKeySequence(QString::fromLatin1(r.shortcut)));
  };
  rows("File", {{"actFileNew", "&New", -1, "Ctrl+N"},
                {"actFileOpen", "&Open...", -1, "Ctrl+O"},
                {"actFileRecent", "Recent...", -1, ""},
                {"actFileSave", "&Save", -1, ""},
                {"actFileSaveAs", "Save &as...", -1, ""},
                {"actFileClose", "&Close", -1, ""},
                {"actFileCloseAll", "Close all", -1, ""},
                {"actFilePrint", "&Print...", 901, ""},
                {"actFilePrintPreview", "Print pre&view", 903, ""},
                {"actFilePrinterSetup", "Printer set&up...", -1, ""},
                {"actFileExit", "E&xit", -1, ""}});
  // Codes 130 to 139 and 141 are also read by DoExecute to tell whether the drawing is in a 3D
  // view, so the two must be kept in step.
  rows("View", {{"actZoomRealtime", "Zoom Realtime", 107, ""},
                {"actZoomPrevious", "Zoom Previous", 105, ""},
                {"actZoomWindow", "Zoom Window", 106, "Ctrl+W"},
                {"actZoomExtens", "Zoom Extens", 102, "Ctrl+E"},
                {"actZoomIn", "Zoom In", 103, "Shift+="},
                {"actZoomOut", "Zoom Out", 104, "Shift+-"},
                {"actZoomSelected", "Zoom Selected Objects", 108, ""},
                {"actPanRealtime", "Pan Realtime", 111, ""},
                {"actPanPoint", "Pan Point", 112, ""},
                {"actView3DTop", "Top (Plan View)", 131, ""},
                {"actView3DBottom", "Bottom", 132, ""},
                {"actView3DLeft", "Left", 133, ""},
                {"actView3DRight", "Right", 134, ""},
                {"actView3DFront", "Front", 135, ""},
                {"actView3DBack", "Back", 136, ""},
                {"actView3DSW", "SW Isometric", 137, ""},
                {"actView3DSE", "SE Isometric", 138, ""},
                {"actView3DNE", "NE Isometric", 139, ""},
                {"actView3DNW", "NW Isometric", 130, ""},
                {"actView3DSetViewPoint", "Set View Point...", 141, ""},
                {"actViewSelectPage", "Select Page...", 125, ""},
                {"actViewCurrentLayer", "Only Current Layer", 142, ""},
                {"actViewMagnifier", "Magnifier", -1, ""},
                {"actViewNavigator", "Navigator (aerial view)", -1, ""}});
  rows("Edit", {{"actEditUndo", "&Undo", 301, "Ctrl+Z"},
                {"actEditRedo", "&Redo", 302, "Ctrl+Shift+Z"},
                {"actEditCBCut", "Cu&t", 303, "Ctrl+X"},
                {"actEditCBCopy", "&Copy", 304, "Ctrl+C"},
                {"actEditCBPaste", "&Paste", 305, "Ctrl+V"},
                {"actEditProperties", "Properties...", 306, ""},
                {"actEditErase", "Erase", 311, "Del"},
                {"actEditCopy", "Copy", 312, ""},
                {"actEditMove", "Move", 313, ""},
                {"actEditRotate", "Rotate", 314, ""},
                {"actEditScale", "Scale", 315, ""},
                {"actEditMirror", "Mirror", 316, ""},
                {"actEditExplode", "Explode", 317, ""},
                {"actEditJoin", "Join", 318, ""},
                {"actEditTrim", "Trim", 319, ""},
                {"actEditExtend", "Extend", 320, ""},
                {"actEditSelectAll", "Select &all", -1, "Ctrl+A"},
                {"actEditUnselectAll", "Unselect all", -1, ""}});
  rows("Draw", {{"actDrawPoint", "Point", 201, ""},
                {"actDrawLine", "Line", 205, ""},
                {"actDrawRay", "Ray", 206, ""},
                {"actDrawConstructionLine", "Construction line", 207, ""},
                {"actDrawMultiline", "Multiline", 208, ""},
                {"actDrawPolyline", "Polyline", 209, ""},
                {"actDrawPolygon", "Polygon...", 210, ""},
                {"actDrawEllipse", "Ellipse", 211, ""},
                {"actDrawRectangle", "Rectangle", 212, ""},
                {"actDrawCircleCR", "Center, Radius", 221, ""},
                {"actDrawCircleCD", "Center, Diameter", 222, ""},
                {"actDrawCircle2P", "2 Points", 223, ""},
                {"actDrawCircle3P", "3 Points", 224, ""},
                {"actDrawArc3Points", "3 Points", 229, ""},
                {"actDrawArcSCE", "Start, Center, End", 230, ""},
                {"actDrawArcSCA", "Start, Center, Angle", 231, ""},
                {"actDrawArcSCL", "Start, Center, Length", 232, ""},
                {"actDrawArcSEA", "Start, End, Angle", 233, ""},
                {"actDrawArcSED", "Start, End, Direction", 234, ""},
                {"actDrawArcSER", "Start, End, Radius", 235, ""},
                {"actDrawArcCSE", "Center, Start, End", 236, ""},
                {"actDrawArcCSA", "Center, Start, Angle", 237, ""},
                {"actDrawArcCSL", "Center, Start, Length", 238, ""},
                {"actDrawArcCont", "Continue", 239, ""},
                {"actDrawSpline", "Spline", 242, ""},
                {"actDrawText", "Single line text", 245, ""},
                {"actDrawHatch", "Hatch...", 246, ""},
                {"actDrawMText", "Multiline text", 249, ""},
                {"actDrawWText", "Windows text", 250, ""},
                {"actDrawInsertBlock", "Insert block...", 252, ""},
                {"actDrawCreateBlock", "Create block...", 257, ""},
                {"actDrawBlockAttributesCreate", "Create...", 258, ""},
                {"actDrawBlockAttributesEdit", "Edit", 321, ""},
                {"actDrawBlockAttributesManager", "Manager...", 322, ""}});
  rows("Dimension", {{"actDimensionLinear", "Linear", 290, ""},
                     {"actDimensionAligned", "Aligned", 291, ""},
                     {"actDimensionOrdinate", "Ordinate", 292, ""},
                     {"actDimensionRadius", "Radius", 293, ""},
                     {"actDimensionDiameter", "Diameter", 294, ""},
                     {"actDimensionAngular", "Angular", 295, ""},
                     {"actDimensionLeader", "Leader", 247, ""},
                     {"actDimensionCenterMark", "Center mark", 248, ""},
                     {"actDimensionStyles", "Styles...", 807, ""}});
  rows("Insert", {{"actInsertXRef", "External reference...", 254, ""},
                  {"actInsertRasterImage", "Raster image...", 253, ""},
                  {"actInsertShapeFile", "ArcView ShapeFile...", 941, ""}});
  rows("Select", {{"actSelectByPoint", "By Point", 501, ""},
                  {"actSelectByRectangle", "By Rectangle", 502, ""},
                  {"actSelectByPolygon", "By Polygon", 503, ""},
                  {"actSelectByPolyline", "By Polyline", 504, ""},
                  {"actSelectByDistance", "By Distance", 505, ""},
                  {"actSelectByID", "By Identifier...", 507, ""},
                  {"actSelectCurrentLayer", "Current Layer", 508, ""},
                  {"actSelectByText", "By Text...", 509, ""},
                  {"actSelectByUserData", "By User Data...", 510, ""}});
  rows("Format", {{"actFormatLayer", "Layer...", 801, ""},
                  {"actFormatLayersOrder", "Layers order...", 802, ""},
                  {"actFormatColor", "Color...", 803, ""},
                  {"actFormatLineType", "Linetype...", 804, ""},
                  {"actFormatLineWeight", "Lineweight...", 805, ""},
                  {"actFormatTextStyle", "Text style...", 806, ""},
                  {"actFormatDimensionStyle", "Dimension style...", 807, ""},
                  {"actFormatPointStyle", "Point style...", 808, ""},
                  {"actFormatMultilineStyle", "Multiline style...", 809, ""},
                  {"actFormatPage", "Page...", 810, ""},
                  {"actFormatBlock", "Blocks...", 811, ""},
                  {"actFormatImageManager", "Image manager...", 255, ""},
                  {"actFormatXrefManager", "Xref manager...", 256, ""}});
  // The "to ..." snap rows carry powers of two from 1 to 256, which are bits of the snap mode and
  // not commands. runAction recognises them by name and range before it would pass a code to
  // CadExecute.
  rows("Tools", {{"actToolsDistance", "Distance", 952, ""},
                 {"actToolsArea", "Area", 953, ""},
                 {"actToolsCalibrate", "Calibrate...", 954, ""},
                 {"actToolsDrawingInformation", "Drawing information...", 955, ""},
                 {"actToolsDraftingAids", "Drafting aids...", 956, ""},
                 {"actToolsConvertCoordinates", "Convert coordinates...", 962, ""},
                 {"actToolsAreaIP", "Area by inner point", 963, ""},
                 {"actToolsDistancePolyline", "Distance along polyline", 964, ""},
                 {"actToolsMakeRaster", "Make raster...", 942, ""},
                 {"actToolsOptions", "Options...", 951, ""},
                 {"actToolsGrid", "Grid...", 425, ""},
                 {"actToolsPolarTracking", "Polar tracking...", 426, ""},
                 {"actToolsObjSnapSettings", "Settings...", 411, ""},
                 {"actToolsObjSnapClearAll", "Clear all", 410, ""},
                 {"actToolsObjSnapNode", "to Node", 1, ""},
                 {"actToolsObjSnapEndPoint", "to Endpoint", 2, ""},
                 {"actToolsObjSnapMidPoint", "to Midpoint", 4, ""},
                 {"actToolsObjSnapCenter", "to Center", 8, ""},
                 {"actToolsObjSnapNearest", "to Nearest", 16, ""},
                 {"actToolsObjSnapIntersection", "to Intersection", 32, ""},
                 {"actToolsObjSnapPerpendicular", "to Perpendicular", 64, ""},
                 {"actToolsObjSnapTangent", "to Tangent", 128, ""},
                 {"actToolsObjSnapGrip", "to Grip", 256, ""},
                 {"actToolsPlugins", "Plugins...", -2, ""},
                 {"actToolsTTF2VCF", "Convert TTF to VCF...", -2, ""},
                 {"actToolsSHX2VCF", "Convert SHX to VCF...", -2, ""},
                 {"actToolsInstalledFonts", "Installed fonts...", -2, ""},
                 {"actToolsRegen", "Regeneration", -1, ""}});
  // Done in one pass after all rows are in, since whether an action is checkable or enabled
  // follows from its name and code and not from its table.
  for (QAction *a : m_actions) {
    const QString category = a->property("category").toString();
    const int code = a->data().toInt();
    // The range separates the nine snap bits from Settings (411) and Clear all (410), whose names
    // have the same prefix but which are plain commands.
    const bool snap = a->objectName().startsWith(QLatin1String("actToolsObjSnap")) && code > 0 && code <= 256;
    if (snap || a->objectName() == QLatin1String("actViewCurrentLayer") ||
        a->objectName() == QLatin1String("actViewMagnifier") ||
        a->objectName() == QLatin1String("actViewNavigator"))
      a->setCheckable(true);
    // Snap bits, direct calls (-1) and the listed working codes run; everything else shows but waits.
    const bool works = snap || code == -1 || workingCodes().contains(code) ||
                       a->objectName() == QLatin1String("actToolsInstalledFonts");
    // Actions without an implementation stay visible, so menus and tool bars keep their full
    // layout.
    if (!works) {
      a->setEnabled(false);
      a->setToolTip(QStringLiteral("Not available"));
    }
  }
  // A new frame has nothing to undo yet. UpdateUndoActions switches these on after a finished
  // command or a grip move.
  action(QStringLiteral("actEditUndo"))->setEnabled(false);
  action(QStringLiteral("actEditRedo"))->setEnabled(false);
}

void TframeCAD::UpdateUndoActions()
{
  // Looks directly at the drawing's undo and redo lists. If the handle has no drawing, both count
  // as empty and both actions are disabled.
  const cad::Drawing *d = cad::drawingByHandle(std::uint32_t(hDwg));
  // An action the host took away stays away.
  for (const auto &[name, empty] :
       {std::pair{"actEditUndo", !d || d->undo.empty()}, std::pair{"actEditRedo", !d || d->redo.empty()}})
    if (QAction *a = action(QLatin1String(name)); a && a->isVisible())
      a->setEnabled(!empty);
}

// A linear search by object name, with null for an unknown name. The menu and tool bar tables use
// the result without a test, so their names must match those in buildActions exactly.
QAction *TframeCAD::action(const QString &name) const
{
  for (QAction *a : m_actions)
    if (a->objectName() == name)
      return a;
  return nullptr;
}

// The title has to include its mnemonic mark where there is one: "&File" and "&Edit" are found,
// while "File" is not.
QMenu *TframeCAD::menu(const QString &title) const
{
  for (QMenu *m : m_menus)
    if (m->title() == title)
      return m;
  return nullptr;
}

// Searches by object name, such as "tbDraw", and not by the title the user sees.
QToolBar *TframeCAD::toolBar(const QString &name) const
{
  return m_docks->findChild<QToolBar *>(name);
}

void TframeCAD::buildMenus()
{
  // Both helpers also record the menu in m_menus, which is the list that menu() searches.
  auto top = [this](const QString &title) {
    QMenu *m = MainMenu->addMenu(title);
    m_menus << m;
    return m;
  };
  auto sub = [this](QMenu *parent, const QString &title) {
    QMenu *m = parent->addMenu(title);
    m_menus << m;
    return m;
  };
  // Items are appended, so the order of the calls below is the order on screen. A submenu lands
  // between the items put before it and those put after it. A "-" stands for a separator.
  auto put = [this](QMenu *m, std::initializer_list<const char *> names) {
    for (const char *n : names) {
      if (QLatin1String(n) == QLatin1String("-"))
        m->addSeparator();
      else
        m->addAction(action(QString::fromLatin1(n)));
    }
  };
  put(top(QStringLiteral("&File")),
      {"actFileNew", "actFileOpen", "actFileRecent", "actFileSave", "actFileSaveAs", "actFileClose",
       "actFileCloseAll", "-", "actFilePrinterSetup", "actFilePrintPreview", "actFilePrint", "-",
       "actFileExit"});
  put(top(QStringLiteral("&Edit")), {"actEditUndo",
                                     "actEditRedo",
                                     "-",
                                     "actEditCBCut",
                                     "actEditCBCopy",
                                     "actEditCBPaste",
                                     "-",
                                     "actEditProperties",
                                     "-",
                                     "actEditCopy",
                                     "actEditErase",
                                     "-",
                                     "actEditMove",
                                     "actEditRotate",
                                     "actEditScale",
                                     "actEditMirror",
                                     "actEditExplode",
                                     "actEditJoin",
                                     "actEditTrim",
                                     "actEditExtend",
                                     "-",
                                     "actEditSelectAll",
                                     "actEditUnselectAll"});
  QMenu *view = top(QStringLiteral("View"));
  put(view, {"actZoomRealtime", "actZoomPrevious", "actZoomWindow", "actZoomExtens", "actZoomIn",
             "actZoomOut", "actZoomSelected", "-", "actPanRealtime", "actPanPoint", "-"});
  QMenu *views3d = sub(view, QStringLiteral("3D Views"));
  put(views3d, {"actView3DTop", "actView3DBottom", "actView3DLeft", "actView3DRight", "actView3DFront",
                "actView3DBack", "-", "actView3DSW", "actView3DSE", "actView3DNE", "actView3DNW", "-",
                "actView3DSetViewPoint"});
  m_compassMenu = sub(views3d, QStringLiteral("Compass"));
  auto *compass = new QActionGroup(this);
  int value = 0;
  // The position in this list is the value stored in parameter 43: 0, 1 or 2. The handler copies
  // the counter when it is connected, so later increments don't change what an earlier item sets.
  for (const char *caption : {"Invisible", "Visible at 3D View", "Visible at 3D View and Top View"}) {
    QAction *a = m_compassMenu->addAction(QString::fromLatin1(caption));
    a->setCheckable(true);
    compass->addAction(a);
    QObject::connect(a, &QAction::triggered, this, [value] { CadSetParam(43, value); });
    ++value;
  }
  // Allows a state with no item checked, which a strictly exclusive group would refuse. It is
  // needed when the parameter holds something other than 0 to 2.
  compass->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
  // The marks are read back from the engine whenever the menu opens, so they are right even if the
  // parameter was changed somewhere else.
  QObject::connect(m_compassMenu, &QMenu::aboutToShow, this, [this] {
    const int v = CadGetParam(43);
    const QList<QAction *> items = m_compassMenu->actions();
    for (int i = 0; i < items.size(); ++i)
      items[i]->setChecked(i == v);
  });
  view->addSeparator();
  put(view, {"actViewCurrentLayer", "-"});
  m_toolbarsMenu = sub(view, QStringLiteral("Toolbars"));
  // toolbarsMenuShown sets the check marks by position, so a change of order here must be made
  // there too.
  for (const char *caption : {"Standard", "Object Properties", "Draw", "Modify", "Object Snap", "Dimension",
                              "Magnifier", "Command Line"}) {
    QAction *a = m_toolbarsMenu->addAction(QString::fromLatin1(caption));
    a->setCheckable(true);
    QObject::connect(a, &QAction::triggered, this, [this, a] {
      const QString t = a->text();
      // The tool bars don't exist yet while the menus are built. Their pointers are read through
      // the frame at the time of the click, not captured now. A caption that matches none of the
      // names ends up at the command line.
      QWidget *target = t == QLatin1String("Standard")            ? static_cast<QWidget *>(tbStandard)
                        : t == QLatin1String("Object Properties") ? tbProperties
                        : t == QLatin1String("Draw")              ? tbDraw
                        : t == QLatin1String("Modify")            ? tbModify
                        : t == QLatin1String("Object Snap")       ? tbSnap
                        : t == QLatin1String("Dimension")         ? tbDimension
                        : t == QLatin1String("Magnifier")         ? tbMagnifier
                                                                  : pCommand;
      target->setVisible(!target->isVisible());
      // Takes the mark from the real state after the switch, not from the flip Qt has already made
      // on the action.
      a->setChecked(target->isVisible());
      // Settles the new geometry at once instead of on a later pass through the event loop.
      layout()->activate();
    });
  }
  QObject::connect(m_toolbarsMenu, &QMenu::aboutToShow, this, [this] { toolbarsMenuShown(); });
  put(view, {"actViewMagnifier", "actViewNavigator", "actViewSelectPage"});
  put(top(QStringLiteral("Format")),
      {"actFormatLayer", "actFormatLayersOrder", "actFormatColor", "actFormatLineType", "actFormatLineWeight",
       "-", "actFormatTextStyle", "actFormatDimensionStyle", "actFormatPointStyle", "actFormatMultilineStyle",
       "-", "actFormatBlock", "actFormatXrefManager", "actFormatImageManager", "actFormatPage"});
  QMenu *draw = top(QStringLiteral("Draw"));
  put(draw, {"actDrawLine", "actDrawRay", "actDrawConstructionLine", "actDrawMultiline", "-",
             "actDrawPolyline", "actDrawPolygon", "actDrawRectangle", "-"});
  put(sub(draw, QStringLiteral("Arc")),
      {"actDrawArc3Points", "-", "actDrawArcSCE", "actDrawArcSCA", "actDrawArcSCL", "-", "actDrawArcSEA",
       "actDrawArcSED", "actDrawArcSER", "-", "actDrawArcCSE", "actDrawArcCSA", "actDrawArcCSL", "-",
       "actDrawArcCont"});
  put(sub(draw, QStringLiteral("Circle")),
      {"actDrawCircleCR", "actDrawCircleCD", "actDrawCircle2P", "actDrawCircle3P"});
  put(draw, {"actDrawSpline", "actDrawEllipse", "-", "actDrawPoint"});
  put(sub(draw, QStringLiteral("Text")), {"actDrawText", "actDrawMText", "actDrawWText"});
  put(draw, {"actDrawHatch", "-", "actDrawCreateBlock", "actDrawInsertBlock"});
  put(sub(draw, QStringLiteral("Attributes")),
      {"actDrawBlockAttributesCreate", "actDrawBlockAttributesEdit", "actDrawBlockAttributesManager"});
  put(top(QStringLiteral("Dimension")),
      {"actDimensionLinear", "actDimensionAligned", "actDimensionOrdinate", "actDimensionRadius",
       "actDimensionDiameter", "actDimensionAngular", "-", "actDimensionLeader", "actDimensionCenterMark",
       "-", "actDimensionStyles"});
  QMenu *insert = top(QStringLiteral("Insert"));
  // The Insert block action appears here under a caption of its own.
  QAction *insertBlock = insert->addAction(QStringLiteral("Block..."));
  // The enabled state and the tool tip are copied once, while the menu is built; this entry does
  // not follow later changes to the original action.
  insertBlock->setEnabled(action(QStringLiteral("actDrawInsertBlock"))->isEnabled());
  insertBlock->setToolTip(action(QStringLiteral("actDrawInsertBlock"))->toolTip());
  QObject::connect(insertBlock, &QAction::triggered, action(QStringLiteral("actDrawInsertBlock")),
                   &QAction::trigger);
  put(insert, {"actInsertXRef", "actInsertRasterImage", "actInsertShapeFile", "-", "actFormatXrefManager",
               "actFormatImageManager"});
  put(top(QStringLiteral("Select")),
      {"actSelectByID", "actSelectByUserData", "actSelectByText", "-", "actSelectByPoint",
       "actSelectByRectangle", "actSelectByPolygon", "actSelectByPolyline", "actSelectByDistance", "-",
       "actSelectCurrentLayer"});
  QMenu *tools = top(QStringLiteral("Tools"));
  put(tools, {"actToolsDistance", "actToolsDistancePolyline", "actToolsArea", "actToolsAreaIP",
              "actToolsCalibrate", "-", "actToolsGrid", "actToolsPolarTracking"});
  put(sub(tools, QStringLiteral("Object Snap")),
      {"actToolsObjSnapSettings", "actToolsObjSnapClearAll", "-", "actToolsObjSnapNode",
       "actToolsObjSnapEndPoint", "actToolsObjSnapMidPoint", "actToolsObjSnapCenter",
       "actToolsObjSnapNearest", "actToolsObjSnapIntersection", "actToolsObjSnapPerpendicular",
       "actToolsObjSnapTangent", "actToolsObjSnapGrip"});
  put(tools,
      {"-", "actToolsTTF2VCF", "actToolsSHX2VCF", "actToolsInstalledFonts", "-", "actToolsDrawingInformation",
       "actToolsConvertCoordinates", "actToolsDraftingAids", "actToolsMakeRaster", "actToolsOptions"});
  m_angleMenu = sub(tools, QStringLiteral("Angle Units"));
  auto *angles = new QActionGroup(this);
  angles->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
  // Parameter 25 holds 3 for radians and 0 for degrees. The handler below relies on this order,
  // with radians as item 0 and degrees as item 1.
  for (const auto &[caption, code] : {std::pair{"Radians", 3}, std::pair{"Degrees", 0}}) {
    QAction *a = m_angleMenu->addAction(QString::fromLatin1(caption));
    a->setCheckable(true);
    angles->addAction(a);
    QObject::connect(a, &QAction::triggered, this, [code] { CadSetParam(25, code); });
  }
  // Any other value of the parameter leaves both items unchecked, which the optional exclusivity
  // of the group permits.
  QObject::connect(m_angleMenu, &QMenu::aboutToShow, this, [this] {
    const int v = CadGetParam(25);
    const QList<QAction *> items = m_angleMenu->actions();
    items[0]->setChecked(v == 3);
    items[1]->setChecked(v == 0);
  });
  put(tools, {"actToolsPlugins", "-", "actToolsRegen"});
}

void TframeCAD::buildToolBars()
{
  // Builds one tool bar from action names and docks it in the inner main window. The object name
  // is what toolBar() finds it by, while the title is only for display.
  auto bar = [this](const char *name, const QString &title, Qt::ToolBarArea area,
                    std::initializer_list<const char *> names) {
    auto *t = new QToolBar(title, m_docks);
    t->setObjectName(QString::fromLatin1(name));
    for (const char *n : names)
      t->addAction(action(QString::fromLatin1(n)));
    m_docks->addToolBar(area, t);
    return t;
  };
  tbStandard = bar("tbStandard", QStringLiteral("Standard"), Qt::TopToolBarArea,
                   {"actFileNew",       "actFileOpen",      "actFileRecent",
                    "actFileSave",      "actFilePrint",     "actFilePrintPreview",
                    "actPanRealtime",   "actZoomRealtime",  "actZoomWindow",
                    "actZoomExtens",    "actZoomPrevious",  "actView3DTop",
                    "actView3DBottom",  "actView3DLeft",    "actView3DRight",
                    "actView3DFront",   "actView3DBack",    "actView3DSW",
                    "actView3DSE",      "actView3DNE",      "actView3DNW",
                    "actEditCBPaste",   "actEditCBCopy",    "actEditCBCut",
                    "actEditRedo",      "actEditUndo",      "actToolsArea",
                    "actToolsDistance", "actViewMagnifier", "actToolsDistancePolyline",
                    "actToolsAreaIP"});
  tbProperties = bar("tbProperties", QStringLiteral("Object properties"), Qt::TopToolBarArea,
                     {"actFormatLayersOrder", "actFormatLayer", "actFormatLineType", "actFormatLineWeight"});
  tbDimension = bar("tbDimension", QStringLiteral("Dimension"), Qt::TopToolBarArea,
                    {"actDimensionCenterMark", "actDimensionLeader", "actDimensionLinear",
                     "actDimensionAngular", "actDimensionDiameter", "actDimensionRadius",
                     "actDimensionOrdinate", "actDimensionAligned", "actDimensionStyles"});
  tbMagnifier = bar("tbMagnifier", QStringLiteral("Magnifier"), Qt::TopToolBarArea, {"actViewMagnifier"});
  // The labels are remembered so that UpdateMagnifierControls can grey them out together with the
  // input boxes they describe.
  auto label = [this](const char *text) {
    auto *l = new QLabel(QString::fromLatin1(text), tbMagnifier);
    m_magnifierLabels.push_back(l);
    tbMagnifier->addWidget(l);
  };
  label(" Size:");
  edMagnifierSize = new QSpinBox(tbMagnifier);
  edMagnifierSize->setObjectName(QStringLiteral("edMagnifierSize"));
  // The spin box clamps to this range, so a size of 20 read from the engine would be displayed as
  // 50.
  edMagnifierSize->setRange(50, 300);
  edMagnifierSize->setValue(200);
  tbMagnifier->addWidget(edMagnifierSize);
  label(" Position:");
  cmbMagnifierPosition = new QComboBox(tbMagnifier);
  cmbMagnifierPosition->setObjectName(QStringLiteral("cmbMagnifierPosition"));
  cmbMagnifierPosition->addItems({QStringLiteral("Left bottom corner"), QStringLiteral("Left top corner"),
                                  QStringLiteral("Right bottom corner"), QStringLiteral("Right top corner")});
  tbMagnifier->addWidget(cmbMagnifierPosition);
  label(" Scale:");
  edMagnifierScale = new QSpinBox(tbMagnifier);
  edMagnifierScale->setObjectName(QStringLiteral("edMagnifierScale"));
  edMagnifierScale->setRange(3, 10);
  edMagnifierScale->setValue(7);
  tbMagnifier->addWidget(edMagnifierScale);
  tbMagnifier->hide();
  // Connected after the starting value was set, so that value is not sent to the engine. Locked
  // blocks the echo when UpdateMagnifierControls fills the box with the engine's own size.
  QObject::connect(edMagnifierSize, &QSpinBox::valueChanged, this, [this](int v) {
    if (Locked)
      return;
    CadMagPutSize(v);
    // Gives the keyboard back to the drawing, since the box would otherwise keep the focus after
    // the change.
    CadWndSetFocus(hWin);
    CadWndRedraw(hWin);
  });
  QObject::connect(edMagnifierScale, &QSpinBox::valueChanged, this, [this](int v) {
    if (Locked)
      return;
    CadMagPutScale(v);
    CadWndSetFocus(hWin);
    CadWndRedraw(hWin);
  });
  // This signal comes only from a choice by the user, not from setCurrentIndex.
  QObject::connect(cmbMagnifierPosition, &QComboBox::activated, this, [this](int index) {
    if (Locked)
      return;
    CadMagPutPos(index);
    CadWndSetFocus(hWin);
    CadWndRedraw(hWin);
  });
  tbDraw = bar("tbDraw", QStringLiteral("Draw"), Qt::LeftToolBarArea,
               {"actDrawPoint", "actDrawHatch", "actDrawLine", "actDrawCreateBlock", "actDrawEllipse",
                "actDrawArc3Points", "actDrawSpline", "actDrawConstructionLine", "actDrawPolyline",
                "actDrawMultiline", "actDrawRectangle", "actDrawPolygon", "actDrawText", "actDrawInsertBlock",
                "actInsertRasterImage", "actDrawCircleCR", "actDrawRay", "actDrawWText", "actDrawMText"});
  tbModify =
      bar("tbModify", QStringLiteral("Modify"), Qt::LeftToolBarArea,
          {"actEditJoin", "actEditExplode", "actEditProperties", "actEditMirror", "actEditScale",
           "actEditErase", "actEditRotate", "actEditCopy", "actEditMove", "actEditTrim", "actEditExtend"});
  tbSnap = bar("tbSnap", QStringLiteral("Snap & grid"), Qt::RightToolBarArea,
               {"actToolsObjSnapSettings", "actToolsObjSnapNode", "actToolsObjSnapEndPoint",
                "actToolsObjSnapMidPoint", "actToolsObjSnapCenter", "actToolsObjSnapNearest",
                "actToolsObjSnapIntersection", "actToolsObjSnapPerpendicular", "actToolsObjSnapTangent",
                "actToolsObjSnapGrip", "actToolsObjSnapClearAll", "actToolsGrid", "actToolsPolarTracking"});
}

void TframeCAD::toolbarsMenuShown()
{
  const QList<QAction *> items = m_toolbarsMenu->actions();
  // In the order of the captions in buildMenus. The magnifier bar is item 6 and the command line,
  // which is a plain widget and not a tool bar, is item 7.
  const QList<QToolBar *> bars{tbStandard, tbProperties, tbDraw, tbModify, tbSnap, tbDimension};
  for (int i = 0; i < bars.size(); ++i)
    items[i]->setChecked(bars[i]->isVisible());
  items[6]->setChecked(tbMagnifier->isVisible());
  items[7]->setChecked(pCommand->isVisible());
}

// Creates the drawing, its engine window and the engine's own controls. It belongs after the
// constructor and before any other use of the frame, because hDwg and hWin are set here.
void TframeCAD::Initialize(TStatusPanels *statusBar)
{
  // All host handlers are cleared, so a host has to assign its own after this call and not before.
  EventOnExecute = EventOnAfterExecute = nullptr;
  EventMouseMoveProc = nullptr;
  EventMouseDownProc = EventMouseDblClickProc = nullptr;
  EventEntEraseProc = nullptr;
  EventGripDragMoveProc = nullptr;
  EventDrawImageProc = nullptr;
  EventPaintProc = nullptr;
  EventOnBeforeLoad = EventOnLoad = nullptr;
  EventSelectEntity = nullptr;
  OpenDialog->setDirectory(LastCADDirectory);
  SaveDialog->setDirectory(LastCADDirectory);
  ProjectCaption.clear();
  // Without a status bar these pointers are left as they are; the Do* methods test them before
  // writing.
  if (statusBar) {
    spPosition = statusBar->panel(0);
    // Progress and prompt share panel 1. Whichever was written last is what shows, and the end of
    // a load or regeneration clears the prompt as well.
    spProgress = statusBar->panel(1);
    spAddInfo = statusBar->panel(2);
    spPrompt = statusBar->panel(1);
  }
  // Close all makes no sense for a single frame, so it is hidden as well as disabled; runAction
  // also ignores it.
  DisableAction(action(QStringLiteral("actFileCloseAll")));
  View3D = false;
  // The drawing is created and registered before its window, so events raised by the calls that
  // follow already find this frame.
  hDwg = CadCreate();
  CADWindowManager->Add(this, hDwg);
  // The 100 by 100 size is only provisional. The real size of pCAD is passed on further down, and
  // by eventFilter from then on.
  hWin = CadWndCreate(hDwg, pCAD, 7, 0, 0, 100, 100);
  CadExecute(hDwg, hWin, CadCmdRefreshTools);
  QWidget *line = CadCWCreate(pCommand, 0, 0, 200, 100);
  auto *commandLayout = new QVBoxLayout(pCommand);
  commandLayout->setContentsMargins(0, 0, 0, 0);
  commandLayout->addWidget(line);
  // Describes one engine combo box: the engine's id for it, the frame's pointer that receives it,
  // and its width in the tool bar. Activate uses the same ids.
  struct BoxSpot {
    int id;
    QComboBox **box;
    int width;
  };
  for (const BoxSpot &b : {BoxSpot{101, &cmbLayer, 150}, BoxSpot{102, &cmbColor, 110},
                           BoxSpot{103, &cmbLType, 120}, BoxSpot{104, &cmbLWeight, 100}}) {
    auto *panel = new QWidget(tbProperties);
    // The engine places its combo box at a fixed position inside this panel. The tool bar lays out
    // the panel, so the panel needs a fixed size of its own.
    panel->setFixedSize(b.width, 24);
    *b.box = CadCboxCreate(b.id, panel, 0, 0, b.width, 24, 300);
    tbProperties->addWidget(panel);
  }
  auto *panDimension = new QWidget(tbDimension);
  panDimension->setFixedSize(120, 24);
  cmbDimStyle = CadCboxCreate(105, panDimension, 0, 0, 120, 24, 300);
  tbDimension->addWidget(panDimension);
  const QDir folder(CADProgramFolder());
  CadProfileLoad(folder.filePath(QStringLiteral("Default.prf")));
  CadRecentLoad(folder.filePath(QStringLiteral("Recent.txt")));
  loadLinetypes(folder.filePath(QStringLiteral("acad.lin")));
  // Comes after the profile is loaded, so the controls show the engine's settings as they stand
  // then.
  UpdateControls();
  CadWndResize(hWin, 0, 0, pCAD->width(), pCAD->height());
  CadRegen(hDwg);
  // Must stay last: what the set-up itself puts into the drawing, such as linetypes, should not
  // count as a change by the user.
  MarkUnchanged();
}

// Every addition takes an ID, every erase or undo changes the entities held: together they tell a
// drawing changed since it was opened or saved without each command reporting it.
std::array<std::size_t, 3> TframeCAD::changeMark() const
{
  // Without a drawing the mark is three zeros, so two such marks compare as equal and nothing is
  // reported as changed.
  const cad::Drawing *d = cad::drawingByHandle(std::uint32_t(hDwg));
  if (!d)
    return {};
  // The sizes of the undo and redo lists are added, so a step that merely passes from one list to
  // the other leaves the sum alone. With a mark of {12, 8, 3}, an erase that records a step gives
  // {12, 7, 4}, which differs in two places.
  return {std::size_t(d->nextId()), d->entities.size(), d->undo.size() + d->redo.size()};
}

// Sets the reference point for HasChanges. It is called after a successful load or save and at the
// end of Initialize; a failed save must not reach it.
void TframeCAD::MarkUnchanged()
{
  m_unchanged = changeMark();
}

// A difference in any one of the three numbers is enough. TfrmCAD::CloseQuery asks this before
// offering to save and again after saving.
bool TframeCAD::HasChanges() const
{
  return changeMark() != m_unchanged;
}

// Walks up the parents instead of closing window() directly, because inside an MDI area that would
// be the whole application window.
void TframeCAD::CloseForm()
{
  // The form that holds the frame: its MDI child where it is one, else its own window.
  for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
    // An editor window is asked before it is closed. Its closeEvent asks only on closes that come
    // from the window system, so the user does not get the question twice.
    if (auto *editor = dynamic_cast<TfrmCAD *>(w); editor && !editor->CloseQuery())
      return;
    // Stops at the first MDI child or top-level window, so nothing above it is closed. A frame
    // without a parent has nothing to close here.
    if (qobject_cast<QMdiSubWindow *>(w) || w->isWindow()) {
      w->close();
      return;
    }
  }
}

void TframeCAD::loadLinetypes(const QString &fileName)
{
  // The linetype file is optional; a drawing without it simply gets no extra linetypes.
  if (!QFileInfo::exists(fileName))
    return;
  // A line the engine refuses is skipped; the rest still register.
  for (const QString &name : LinetypeNames(fileName))
    CadAddLinetypeF(hDwg, name, fileName);
}

// Brings the frame's controls in line with the engine and lets its actions run again. It undoes
// Deactivate and is called when the window becomes active or a modal dialog above it has gone.
void TframeCAD::Activate()
{
  if (layout())
    layout()->activate();
  CadWndRedraw(hWin);
  // The navigator can be closed without this action, so the check mark is read from the engine.
  action(QStringLiteral("actViewNavigator"))->setChecked(CadNavGetParam(4) == 1);
  UpdateMagnifierControls();
  // The ids 101 to 105 are the same in all frames. This tells the engine which frame's boxes they
  // now stand for.
  CadCboxSetActive(101, cmbLayer);
  CadCboxSetActive(102, cmbColor);
  CadCboxSetActive(103, cmbLType);
  CadCboxSetActive(104, cmbLWeight);
  CadCboxSetActive(105, cmbDimStyle);
  CadExecute(hDwg, hWin, CadCmdRefreshTools);
  // Set last, after the controls have been brought up to date.
  ActionsSuspended = false;
}

void TframeCAD::Deactivate()
{
  // The activation of a dialog may arrive only after the dialog has closed again; the frame then
  // stays active and its window asks to be the active one again.
  if (QWidget *active = QApplication::activeWindow();
      !ActionsSuspended && active && active != window() && !active->isVisible()) {
    window()->activateWindow();
    return;
  }
  // A modal dialog opened over the active frame takes the activation for as long as it is open.
  // Where no window manager hands it back when the dialog closes, the frame takes it back itself.
  if (!ActionsSuspended)
    if (QWidget *modal = QApplication::activeModalWidget(); modal && modal != window()) {
      // Only one dialog is watched at a time. If another takes over, the filter is removed from
      // the earlier one, so its closing no longer wakes the frame.
      if (m_modalOver)
        m_modalOver->removeEventFilter(this);
      m_modalOver = modal;
      modal->installEventFilter(this);
    }
  // Makes runAction ignore the frame's menus, buttons and shortcuts until Activate is called.
  ActionsSuspended = true;
}

// Takes the engine's objects down in a fixed order. hWin and hDwg must not be used after this,
// which is why TfrmCAD calls it only once.
void TframeCAD::Close()
{
  // Done first, so events the engine raises during the teardown no longer find this frame.
  if (CADWindowManager)
    CADWindowManager->Remove(this);
  QApplication::setActiveWindow(window());
  // Works off pending events, such as paints and resizes, while the window and the drawing still
  // exist.
  QCoreApplication::processEvents();
  // The window goes before the drawing it shows.
  CadWndDelete(hWin);
  CadDelete(hDwg);
  QCoreApplication::processEvents();
}

// Takes an action away for good: being hidden is what tells UpdateUndoActions not to enable it
// again. A null action is accepted, so the result of action() can be passed in directly.
void TframeCAD::DisableAction(QAction *a)
{
  if (!a)
    return;
  a->setEnabled(false);
  a->setVisible(false);
}

// Reuses the drawing handle and its window, so the registration with the manager and the handles
// held by the host stay valid.
void TframeCAD::CreateNew()
{
  if (EventOnBeforeLoad)
    EventOnBeforeLoad(this);
  CadPurge(hDwg, 0);
  CadWndRedraw(hWin);
  CadExecute(hDwg, hWin, CadCmdRefreshTools);
  // An empty name stands for a drawing without a file. The action is passed on to EventOnLoad, so
  // a host can tell a new drawing from an opened one.
  AfterOpen(QString(), action(QStringLiteral("actFileNew")));
}

// A null pointer asks for a new empty drawing, while a stream is opened from memory. Neither path
// goes through AfterOpen, so the title, the unchanged mark and the host's load handlers are not
// touched.
void TframeCAD::LoadStream(const QByteArray *stream)
{
  if (stream) {
    if (!CadFileOpenMem(hDwg, hWin, *stream))
      ui::showError(CadGetLastError(hDwg));
  } else {
    CadFileNew(hDwg, hWin);
  }
}

// The common last part of New, Open and OpenRecent, to be called only once the engine has
// succeeded.
void TframeCAD::AfterOpen(const QString &fileName, QObject *sender)
{
  CadRecentAdd(fileName);
  CadExecute(hDwg, hWin, CadCmdZoomExtents);
  CadExecute(hDwg, hWin, CadCmdRefreshTools);
  setWindowTitle(QStringLiteral("CAD Editor [") + CadGetShortFileName(hDwg) + QStringLiteral("]"));
  // Set before the host's handler runs, so anything that handler adds to the drawing counts as a
  // change.
  MarkUnchanged();
  if (EventOnLoad)
    EventOnLoad(sender);
}

// The question comes up even if nothing has changed, and any answer other than Yes keeps the
// current drawing.
void TframeCAD::New()
{
  if (ui::ask(QStringLiteral("Your Current Drawing will not be saved\nAre You sure?"),
              ui::Yes | ui::No | ui::Cancel, ui::MessageKind::Warning) == ui::Yes)
    CreateNew();
}

void TframeCAD::Open()
{
  // Set again on each call, because another frame may have changed the shared folder since the
  // dialog was created.
  OpenDialog->setDirectory(LastCADDirectory);
  if (OpenDialog->exec() != QDialog::Accepted || OpenDialog->selectedFiles().isEmpty())
    return;
  const QString name = OpenDialog->selectedFiles().front();
  if (!QFileInfo::exists(name))
    return;
  // Runs before it is known whether the file can be opened. After a failure EventOnLoad does not
  // follow, so a host must not count on the two coming in pairs.
  if (EventOnBeforeLoad)
    EventOnBeforeLoad(this);
  LastCADDirectory = QFileInfo(name).absolutePath();
  // Only a result of 1 counts as success; otherwise the engine's own message is shown and the
  // title and unchanged mark stay as they were.
  if (CadFileOpen(hDwg, hWin, name) == 1)
    AfterOpen(name, action(QStringLiteral("actFileOpen")));
  else
    ui::showError(CadGetLastError(hDwg));
}

// Works like Open, but takes the name from the engine's list of recent files and leaves
// LastCADDirectory alone.
void TframeCAD::OpenRecent()
{
  QString name;
  // The dialog fills in the name, which is used only when the result is 1.
  const int chosen = CadRecentDialog(this, &name, 0);
  window()->update();
  if (chosen != 1)
    return;
  if (EventOnBeforeLoad)
    EventOnBeforeLoad(this);
  if (CadFileOpen(hDwg, hWin, name) == 1)
    AfterOpen(name, action(QStringLiteral("actFileRecent")));
  else
    ui::showError(CadGetLastError(hDwg));
}

void TframeCAD::Save()
{
  // A drawing never saved has no name to save under yet.
  if (CadGetFileName(hDwg).isEmpty()) {
    SaveAs();
    return;
  }
  // On failure the unchanged mark is not renewed, so HasChanges still reports the changes and
  // CloseQuery keeps the window open.
  if (!CadFileSave(hDwg, hWin)) {
    ui::showError(CadGetLastError(hDwg));
    return;
  }
  MarkUnchanged();
  const QString shortName = CadGetShortFileName(hDwg);
  setWindowTitle(ProjectCaption.isEmpty()
                     ? QStringLiteral("CAD Editor [") + shortName + QStringLiteral("]")
                     : ProjectCaption + QStringLiteral(" [") + shortName + QStringLiteral("]"));
}

void TframeCAD::SaveAs()
{
  SaveDialog->setDirectory(LastCADDirectory);
  if (SaveDialog->exec() != QDialog::Accepted || SaveDialog->selectedFiles().isEmpty())
    return;
  // Turns the position in the list into an index from 1: the DXF filter is at position 1 and gives
  // 2. If the filter is not found, -1 becomes 0, which SaveAsFileName treats as .vec.
  const int filter = int(SaveDialog->nameFilters().indexOf(SaveDialog->selectedNameFilter())) + 1;
  const QString name = SaveAsFileName(SaveDialog->selectedFiles().front(), filter);
  // Remembered even if the save then fails, so the next attempt starts in the same folder.
  LastCADDirectory = QFileInfo(name).absolutePath();
  if (!CadFileSaveAs(hDwg, hWin, name)) {
    ui::showError(CadGetLastError(hDwg));
    return;
  }
  MarkUnchanged();
  // Shows the full path, whereas Save uses the short name.
  setWindowTitle(ProjectCaption.isEmpty()
                     ? QStringLiteral("CAD Editor [") + name + QStringLiteral("]")
                     : ProjectCaption + QStringLiteral(" [") + name + QStringLiteral("]"));
}

// Names are tested first and the numeric code is used only when no name matches. An action that
// needs more than a plain engine command, such as a refresh of check marks afterwards, needs a
// branch of its own.
void TframeCAD::runAction(QAction *a)
{
  if (ActionsSuspended)
    return;
  const QString n = a->objectName();
  const int code = a->data().toInt();
  if (n == QLatin1String("actFileNew"))
    New();
  else if (n == QLatin1String("actFileOpen"))
    Open();
  else if (n == QLatin1String("actFileRecent"))
    OpenRecent();
  else if (n == QLatin1String("actFileSave"))
    Save();
  else if (n == QLatin1String("actFileSaveAs"))
    SaveAs();
  else if (n == QLatin1String("actFileClose"))
    CloseForm();
  else if (n == QLatin1String("actFileCloseAll"))
    return;
  else if (n == QLatin1String("actFilePrinterSetup")) {
    QPrinter printer;
    QPageSetupDialog dialog(&printer, this);
    dialog.exec();
  } else if (n == QLatin1String("actFileExit"))
    QCoreApplication::quit();
  else if (n == QLatin1String("actViewMagnifier")) {
    // Qt has switched the check mark before this runs, so isChecked() already tells the wanted
    // state.
    CadMagPutShow(a->isChecked() ? 1 : 0);
    UpdateMagnifierControls();
  } else if (n == QLatin1String("actViewNavigator")) {
    CadNavCreate(this, 0, 0, 200, 200, 1536);
    CadExecute(hDwg, hWin, CadCmdRefreshTools);
    // The mark follows what the engine reports, not the click.
    a->setChecked(CadNavGetParam(4) == 1);
  } else if (n == QLatin1String("actEditSelectAll")) {
    CadSelectEntity(hDwg, 0, 1);
    CadWndRedraw(hWin);
  } else if (n == QLatin1String("actEditUnselectAll")) {
    CadSelClear(hDwg);
    CadWndRedraw(hWin);
  } else if (n == QLatin1String("actToolsRegen")) {
    CadRegen(hDwg);
    CadWndRedraw(hWin);
  } else if (n == QLatin1String("actToolsInstalledFonts")) {
    cad::runInstalledFontsDialog(this);
  } else if (n == QLatin1String("actToolsDraftingAids")) {
    // The dialog behind this command can change the snap modes, so the check marks are read again
    // afterwards. The same goes for the snap, grid and polar tracking settings below.
    CadExecute(hDwg, hWin, code);
    UpdateSnapActions();
  } else if (n == QLatin1String("actToolsOptions")) {
    // The options may affect the magnifier as well as the snap modes, hence the wider refresh.
    CadExecute(hDwg, hWin, 951);
    UpdateControls();
  } else if (n == QLatin1String("actToolsObjSnapSettings") || n == QLatin1String("actToolsGrid") ||
             n == QLatin1String("actToolsPolarTracking")) {
    CadExecute(hDwg, hWin, code);
    UpdateSnapActions();
  } else if (n == QLatin1String("actToolsObjSnapClearAll")) {
    // Besides running the clear command, this switches snapping itself off; toggleSnap switches it
    // on again with the next mode chosen.
    CadExecute(hDwg, hWin, 410);
    CadSnapPutOn(hDwg, 0);
    UpdateSnapActions();
  } else if (n.startsWith(QLatin1String("actToolsObjSnap")) && code > 0 && code <= 256) {
    toggleSnap(a, code);
  } else if (code > 0) {
    // Only positive codes get this far to the engine; -1 and -2 fall through without effect.
    CadExecute(hDwg, hWin, code);
  }
}

void TframeCAD::toggleSnap(QAction *a, int bit)
{
  // The action's own check mark has flipped already.
  if (a->isChecked()) {
    // Choosing a mode also turns snapping on, since it may have been switched off by Clear all.
    CadSnapPutOn(hDwg, 1);
    // Only this action's bit is touched. With mode 5 (Node 1 and Midpoint 4), checking Endpoint
    // (2) gives 7; unchecking Node then gives 7 & ~1 = 6.
    CadSnapPutMode(hDwg, CadSnapGetMode(hDwg) | bit);
  } else {
    CadSnapPutMode(hDwg, CadSnapGetMode(hDwg) & ~bit);
  }
}

// Reads the mode bits back into the check marks: mode 6 checks Endpoint (2) and Midpoint (4) and
// clears the others. setChecked does not emit triggered, so this can't start toggleSnap again.
void TframeCAD::UpdateSnapActions()
{
  const int mode = CadSnapGetMode(hDwg);
  for (QAction *a : m_actions) {
    const int code = a->data().toInt();
    if (a->objectName().startsWith(QLatin1String("actToolsObjSnap")) && code > 0 && code <= 256)
      a->setChecked(mode & code);
  }
}

// Copies the magnifier's state from the engine to the controls, never the other way. The controls
// are greyed while the magnifier is off.
void TframeCAD::UpdateMagnifierControls()
{
  const bool shown = CadMagGetShow() != 0;
  action(QStringLiteral("actViewMagnifier"))->setChecked(shown);
  edMagnifierSize->setEnabled(shown);
  edMagnifierScale->setEnabled(shown);
  cmbMagnifierPosition->setEnabled(shown);
  for (QLabel *l : m_magnifierLabels)
    l->setEnabled(shown);
  // The earlier value is restored at the end rather than set to false, because UpdateControls
  // calls this with the lock already held.
  const bool was = Locked;
  Locked = true;
  edMagnifierSize->setValue(CadMagGetSize());
  edMagnifierScale->setValue(CadMagGetScale());
  const int pos = CadMagGetPos();
  // The box has four entries; a position outside 0 to 3 leaves the present choice as it is.
  if (pos >= 0 && pos <= 3)
    cmbMagnifierPosition->setCurrentIndex(pos);
  Locked = was;
  CadWndSetFocus(hWin);
  CadWndRedraw(hWin);
}

void TframeCAD::UpdateControls()
{
  // Held across both updates, so none of the values filled in is sent back to the engine as if the
  // user had entered it.
  Locked = true;
  UpdateMagnifierControls();
  UpdateSnapActions();
  Locked = false;
}

// Handles two separate things: the end of a modal dialog that Deactivate started to watch, and
// size changes of the two areas that hold engine windows. It only observes; the events still reach
// their widgets.
bool TframeCAD::eventFilter(QObject *watched, QEvent *event)
{
  if (watched == m_modalOver && m_modalOver && event->type() == QEvent::Hide) {
    // Released before anything else, so this dialog can't trigger a second reactivation.
    m_modalOver->removeEventFilter(this);
    m_modalOver = nullptr;
    // Only when nothing else was made active in the meantime.
    QWidget *active = QApplication::activeWindow();
    // The dialog itself may still count as the active window while it hides, and so may a window
    // that is no longer visible. Neither is a reason to stay inactive, but another visible window
    // is.
    if (ActionsSuspended && (!active || active == watched || active == window() || !active->isVisible())) {
      Activate();
      // The window may have been hidden or closed while the dialog was open, and then it should
      // not ask for the activation.
      if (window()->isVisible())
        window()->activateWindow();
    }
    return QWidget::eventFilter(watched, event);
  }
  if (event->type() == QEvent::Resize) {
    // pCAD can be resized before Initialize has created the engine window, so hWin is tested
    // first.
    if (watched == pCAD && hWin)
      CadWndResize(hWin, 0, 0, pCAD->width(), pCAD->height());
    else if (watched == pCommand)
      CadCWResize(0, 0, pMain->width(), pCommand->height());
  }
  return QWidget::eventFilter(watched, event);
}

// --- Events ----------------------------------------------------------------------------------------
void TframeCAD::DoExecute(int command)
{
  // Command 131 is the plan view from above; the other view commands count as 3D. The flag decides
  // whether the status panels show Z and dz.
  if (command == 130 || (command >= 132 && command <= 139) || command == 141)
    View3D = true;
  else if (command == 131)
    View3D = false;
  if (EventOnExecute)
    EventOnExecute(command);
}

void TframeCAD::DoCmdFinish(int command)
{
  // Done before the host's handler, so a handler that looks at the actions sees their new state.
  UpdateUndoActions();
  if (EventOnAfterExecute)
    EventOnAfterExecute(command);
}

void TframeCAD::DoMouseMove(int, int, int, int, double x, double y, double z)
{
  // A host handler replaces the display in the status panel and gets only x and y.
  if (EventMouseMoveProc) {
    EventMouseMoveProc(x, y);
    return;
  }
  // At (12.5, 3) the panel reads "X: 12.500  -  Y: 3.000"; in a 3D view the Z part is added.
  if (spPosition)
    spPosition->setText(QStringLiteral("X: ") + num(x) + QStringLiteral("  -  Y: ") + num(y) +
                        (View3D ? QStringLiteral("  -  Z: ") + num(z) : QString()));
}

void TframeCAD::DoDistance(int mode, double total, double distance, double x1, double y1, double z1,
                           double x2, double y2, double z2)
{
  if (!spAddInfo)
    return;
  // Mode 3 ends the measurement and empties the panel. In other modes dx, dy and dz are second
  // point minus first, so moving from x = 5 to x = 2 shows "dx = -3.000".
  if (mode == 3) {
    spAddInfo->clear();
    return;
  }
  spAddInfo->setText(QStringLiteral("Distance = ") + num(distance) + QStringLiteral("   Total = ") +
                     num(total) + QStringLiteral("   dx = ") + num(x2 - x1) + QStringLiteral("   dy = ") +
                     num(y2 - y1) + (View3D ? QStringLiteral("   dz = ") + num(z2 - z1) : QString()));
}

void TframeCAD::DoArea(int mode, double area, double total)
{
  if (!spAddInfo)
    return;
  // The same end signal as in DoDistance; both measurements write to the same panel.
  if (mode == 3)
    spAddInfo->clear();
  else
    spAddInfo->setText(QStringLiteral("Area = ") + num(area) + QStringLiteral("  Total = ") + num(total));
}

void TframeCAD::setProgress(const QString &text)
{
  if (spProgress)
    spProgress->setText(text);
}

// Operation 0 is loading and 1 is saving; other operations leave the panel alone. Stage 0 starts
// the display, stage 1 updates it and any later stage clears it, so operation 1, stage 1 and 40
// percent show "Saving: 40%".
void TframeCAD::DoLoadSave(int operation, int stage, int percent)
{
  if (operation != 0 && operation != 1)
    return;
  const QString word = operation == 0 ? QStringLiteral("Loading: ") : QStringLiteral("Saving: ");
  if (stage == 0)
    setProgress(word + QStringLiteral("0%"));
  else if (stage == 1)
    setProgress(word + QString::number(percent) + QStringLiteral("%"));
  else
    setProgress(QString());
}

// Uses the same stages as DoLoadSave. The last argument from the engine is not needed for the
// display.
void TframeCAD::DoRegen(int stage, int percent, int)
{
  if (stage == 0)
    setProgress(QStringLiteral("Regen: 0%"));
  else if (stage == 1)
    setProgress(QStringLiteral("Regen: ") + QString::number(percent) + QStringLiteral("%"));
  else
    setProgress(QString());
}

// Writes to the label that also shows progress, so a prompt stays only until the next progress
// text.
void TframeCAD::DoPrompt(const QString &text)
{
  if (spPrompt)
    spPrompt->setText(text);
}

void TframeCAD::DoMouseDown(int button, int key, int xWin, int yWin, double x, double y, double z)
{
  if (EventMouseDownProc)
    EventMouseDownProc(button, key, xWin, yWin, x, y, z);
}

void TframeCAD::DoMouseDblClk(int button, int key, int xWin, int yWin, double x, double y, double z)
{
  if (EventMouseDblClickProc)
    EventMouseDblClickProc(button, key, xWin, yWin, x, y, z);
}

void TframeCAD::DoEntErase(int hEntity)
{
  if (EventEntEraseProc)
    EventEntEraseProc(hEntity);
}

// The host gets the engine's own pointers, so whatever it writes to them is seen by the caller.
// The undo actions are refreshed even when no handler is set.
void TframeCAD::DoGripDragMove(int hEntity, int grip, double *dx, double *dy, double *dz)
{
  if (EventGripDragMoveProc)
    EventGripDragMoveProc(hEntity, grip, dx, dy, dz);
  // After a move the grip's step is on the undo list.
  UpdateUndoActions();
}

void TframeCAD::DoDrawImage(QPainter *painter, int imageId, int left, int bottom, int width, int height)
{
  if (EventDrawImageProc)
    EventDrawImageProc(painter, imageId, left, bottom, width, height);
}

void TframeCAD::DoPaint(QPainter *painter, int mode, int winWidth, int winHeight, double left, double bottom,
                        double right, double top, double scale)
{
  // Unlike the mouse handlers, this one also receives the drawing handle, so a single host
  // function can serve several frames.
  if (EventPaintProc)
    EventPaintProc(hDwg, painter, mode, winWidth, winHeight, left, bottom, right, top, scale);
}

void TframeCAD::DoSelectEntity(int hEntity, bool selected, bool final)
{
  if (EventSelectEntity)
    EventSelectEntity(hDwg, hEntity, selected, final);
}

// --- Stand-alone window ----------------------------------------------------------------------------
TfrmCAD::TfrmCAD(QWidget *parent) : QMainWindow(parent)
{
  setWindowTitle(QStringLiteral("CAD"));
  // The window deletes itself when closed, so it must be created with new, and a pointer to it is
  // no longer valid after that.
  setAttribute(Qt::WA_DeleteOnClose);
  // Three widths for the panels 0, 1 and 2 that Initialize picks up: position, progress with
  // prompt, and additional information.
  StatusBar = new TStatusPanels({200, 400, 300}, this);
  setStatusBar(StatusBar);
  frmCAD = new TframeCAD(this);
  setCentralWidget(frmCAD);
  // Moves the menu bar from the frame to this window. The frame had hidden it, so it has to be
  // shown explicitly.
  setMenuBar(frmCAD->MainMenu);
  frmCAD->MainMenu->show();
  frmCAD->Initialize(StatusBar);
  // The menu and status bars are added on top of the 702 pixels, so the drawing area does not
  // shrink by their height.
  resize(884, 702 + StatusBar->sizeHint().height() + frmCAD->MainMenu->sizeHint().height());
}

void TfrmCAD::changeEvent(QEvent *event)
{
  // After closing, the frame's engine window and drawing are gone. Activation events still arrive
  // while the window goes away and must not reach the frame.
  if (event->type() == QEvent::ActivationChange && !m_closed) {
    if (isActiveWindow())
      frmCAD->Activate();
    else
      frmCAD->Deactivate();
  }
  QMainWindow::changeEvent(event);
}

// Returns whether the window may close. Only a drawing with changes leads to a question.
bool TfrmCAD::CloseQuery()
{
  if (m_closed || SkipCloseQuery || !frmCAD->HasChanges())
    return true;
  switch (ui::ask(QStringLiteral("Save changes to the drawing?"), ui::Yes | ui::No | ui::Cancel)) {
  case ui::Yes:
    frmCAD->Save();
    // Saving can fail or be cancelled in the file dialog. The changes are then still there, and
    // the window stays open instead of losing them.
    return !frmCAD->HasChanges();
  case ui::No:
    return true;
  // Covers Cancel and any other way of leaving the question unanswered.
  default:
    return false;
  }
}

void TfrmCAD::closeEvent(QCloseEvent *event)
{
  // The user's own close asks here; File > Close and the program's end ask before they close.
  if (event->spontaneous() && !CloseQuery()) {
    event->ignore();
    return;
  }
  if (!m_closed) {
    // Set before the frame is closed, because Close processes events and another close or
    // activation event could arrive in the middle of it.
    m_closed = true;
    frmCAD->Close();
  }
  event->accept();
}

// The window is initialized when this returns, so the caller can assign the frame's event handlers
// right away. The pointer is valid only until the user closes the window.
TfrmCAD *ShowCADWindow(QWidget *parent)
{
  auto *form = new TfrmCAD(parent);
  form->showMaximized();
  return form;
}
