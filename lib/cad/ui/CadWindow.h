#pragma once
// The engine's window calls of both call sets: the view of a drawing (a QGraphicsView over the
// drawing's scene), its command line, tool-bar boxes, magnifier, navigator, object snap and printing.
// Windows are handles like the drawing's own (0 none); the parent of a window is the widget that
// hosts it. Main thread only.
#include <QString>

#include <vector>

class QComboBox;
class QPagedPaintDevice;
class QWidget;

// --- Windows ---------------------------------------------------------------------------------------
// A view of the drawing, made a child of parent at the rectangle given; style is kept for callers.
int CadWndCreate(int hDwg, QWidget *parent, int style, int x, int y, int width, int height);
void CadWndDelete(int hWin);
void CadWndResize(int hWin, int x, int y, int width, int height);
void CadWndRedraw(int hWin);
// Gives the window the keyboard and makes it the one the command line and the boxes serve.
void CadWndSetFocus(int hWin);
QWidget *CadWndWidget(int hWin);
int CadWndGetDrawing(int hWin);
// The window's visible rectangle in drawing units.
void CadWndGetView(int hWin, double *left, double *bottom, double *right, double *top);
// Shows the rectangle; an empty one (all zero) shows the drawing's extents. Widths are kept between
// 1E-9 and 1E12.
void CadWndZoomRect(int hWin, double left, double bottom, double right, double top);
// The entity under a window pixel; (-1, -1) is the cursor.
int CadGetEntityByPoint(int hDwg, int xWin, int yWin);
// Every entity under a window pixel, the topmost first: what a program looks for may lie under a
// line of something drawn over it.
std::vector<int> CadGetEntitiesByPoint(int hDwg, int xWin, int yWin);
// The command running in the window, 0 when none.
int CadWndGetCommand(int hWin);

// --- Command line ----------------------------------------------------------------------------------
// The line under a drawing: prompts of the window made last before it, and typed input ("x,y,z"
// answers the running command's next point; an empty line ends it).
QWidget *CadCWCreate(QWidget *parent, int x, int y, int width, int height);
void CadCWResize(int x, int y, int width, int height);
// Input as if typed into the command line of the active window.
void CadCWPutText(const QString &text);

// --- Tool-bar boxes: 101 layers, 102 colours, 103 line types, 104 weights, 105 dimension styles ------
QComboBox *CadCboxCreate(int id, QWidget *parent, int x, int y, int width, int height, int dropHeight);
// Binds the box to the active window's drawing and fills it again.
void CadCboxSetActive(int id, QComboBox *box);
// The colour (index) and weight that the window's drawing commands give new entities.
int CadGetCurColor(int hDwg);
int CadGetCurLineWeight(int hDwg);

// --- Magnifier: process-wide, shown in the active window ---------------------------------------------
void CadMagPutShow(int show);
int CadMagGetShow();
void CadMagPutSize(int size); // 50 to 300 pixels
int CadMagGetSize();
void CadMagPutScale(int scale); // 3 to 10
int CadMagGetScale();
void CadMagPutPos(int position); // 0 left bottom, 1 left top, 2 right bottom, 3 right top
int CadMagGetPos();

// --- Navigator: a second view of the active drawing, fitted to its extents ----------------------------
int CadNavCreate(QWidget *parent, int x, int y, int width, int height, int flags);
// 4: 1 while the navigator is shown.
int CadNavGetParam(int id);
QWidget *CadNavWidget();

// --- Object snap, per drawing: bits 1 node, 2 end, 4 middle, 8 centre, 16 nearest, 32 intersection,
// 64 perpendicular, 128 tangent, 256 grip ----------------------------------------------------------------
void CadSnapPutOn(int hDwg, int on);
int CadSnapGetOn(int hDwg);
void CadSnapPutMode(int hDwg, int mode);
int CadSnapGetMode(int hDwg);
// The point snapped to near (x, y) in the window, within its aperture; false when none.
bool CadSnapPoint(int hWin, double x, double y, double *sx, double *sy);

// --- Printing ----------------------------------------------------------------------------------------
// Draws the drawing's extents (or the window's visible part) onto a printer or PDF page; false with
// the reason when the device cannot be drawn on.
bool CadPrintTo(int hWin, QPagedPaintDevice *device, bool extents, QString *error);

// --- Recent files: the dialog over the engine's list ---------------------------------------------------
// 1 when a file was chosen (its name in *name).
int CadRecentDialog(QWidget *parent, QString *name, int flag);

// --- The second call set's windows --------------------------------------------------------------------
int lcCreateWindow(QWidget *parent, int style);
void lcDeleteWindow(int hWindow);
int lcWndResize(int hWindow, int left, int top, int width, int height);
int lcWndRedraw(int hWindow);
// All zero shows everything.
int lcWndZoomRect(int hWindow, double left, double bottom, double right, double top);
int lcWndExeCommand(int hWindow, int command, int parameter);
int lcWndGetEntByPoint(int hWindow, int x, int y);
// The properties pane: a list of the selected entity's values.
int lcCreateProps(QWidget *parent);
void lcDeleteProps(int hPane);
int lcWndSetProps(int hWindow, int hPane);
int lcPropsResize(int hPane, int left, int top, int width, int height);
QWidget *lcWndWidget(int hWindow);
