#pragma once
// The second call set over the same drawings, as the test browser's map uses it: texts are UTF-16,
// colours 0x00BBGGRR, objects are read and written through numbered properties. Handles are those
// of the other call set, so a drawing made here can be given to either. Main thread only.
#include <QByteArray>
#include <QString>

#include <functional>

// Events: one procedure per kind for the process, given the event's handle; it reads the event
// through properties and may mark it handled with lcEventReturnCode(1).
using LcEventProc = std::function<void(int hEvent)>;
void lcEventSetProc(int kind, LcEventProc proc, int reserved1, int reserved2);
void lcEventReturnCode(int code);
int lcInitialize();

enum LcEventKind : int {
  LC_EVENT_MOUSEDOWN = 106,
  LC_EVENT_OPENOBJECT = 108,
  LC_EVENT_MOUSEDOWN2 = 109,
  LC_EVENT_SNAP = 119,
  LC_EVENT_ENTADDED = 132,
  LC_EVENT_SELECTION = 151,
  LC_EVENT_GRIPDRAG = 163,
};
// Raises an event of a kind for a drawing (the view raises the mouse kinds); answers its return code.
int lcRaiseEvent(int kind, int hDrawing, int hBlock, int hWindow, double x, double y, int count);

enum LcObjectKind : int { LC_OBJ_LAYER = 1 };

int lcCreateDrawing();
void lcDeleteDrawing(int hDrawing);
// Empties the drawing and names it.
int lcDrwNew(int hDrawing, const QString &name, int hWindow);
// .vec, .dxf, .shp or .dwg; 1 on success.
int lcDrwLoad(int hDrawing, const QString &fileName, int hWindow);
int lcDrwLoadMem(int hDrawing, const QByteArray &data, int hWindow);
// With no buffer the size a save takes; with one, the drawing written into it, and its size.
qsizetype lcDrwSaveMem(int hDrawing, QByteArray *buffer);
int lcDrwGetFirstObject(int hDrawing, int kind);
int lcDrwGetNextObject(int hDrawing, int hPrevious);
int lcDrwGetObjectByName(int hDrawing, int kind, const QString &name);
// Colour by name ("Foreground", "ByLayer", "ByBlock"), by index ("5") or as "r,g,b".
int lcDrwAddLayer(int hDrawing, const QString &name, const QString &colour, int lineType, int lineWeight);
int lcDrwGetEntByID(int hDrawing, int id);

// Into a block, on the drawing's current layer.
int lcBlockAddCircle(int hBlock, double x, double y, double radius, int filled);
int lcBlockAddLine(int hBlock, double x1, double y1, double x2, double y2);
int lcBlockAddPolyline(int hBlock, int fit, int closed, int filled);
int lcPlineAddVer(int hPolyline, int reserved, double x, double y);
int lcPlineEnd(int hPolyline);
// Alignment 3 and 4 start at the point, 5 ends there, 7 centres over it.
int lcBlockAddText2(int hBlock, const QString &text, double x, double y, int alignment, double height,
                    double widthFactor, double angle, double oblique);
int lcBlockUpdate(int hBlock, int redraw, int reserved);
int lcEntErase(int hEntity, int erase);
int lcBlockSelectEnt(int hBlock, int hEntity, int select);
int lcBlockGetFirstSel(int hBlock);
int lcBlockGetNextSel(int hBlock);
int lcBlockUnselect(int hBlock);

// Properties. Drawing: 3031 text, 3051 current layer, 3063 line widths (0 thin, 1 real, 2 pixels).
// Layer: 4002 name, 4115 shown. Entity: 5001 ID, 5002 the program's value, 5003 line and 5012 fill
// colour, 5023 line width in thousandths of a millimetre, 5033 marked. Event: 12001 kind, 12004
// window, 12005 drawing, 12006 block, 12021 and 12022 the cursor (kind 119: 12022 the snap mask),
// 12023 the selected count.
int lcPropGetInt(int hObject, int id);
bool lcPropGetBool(int hObject, int id);
QString lcPropGetStr(int hObject, int id);
int lcPropGetHandle(int hObject, int id);
double lcPropGetFloat(int hObject, int id);
int lcPropPutInt(int hObject, int id, int value);
int lcPropPutBool(int hObject, int id, bool value);
int lcPropPutStr(int hObject, int id, const QString &value);
int lcPropPutHandle(int hObject, int id, int value);
int lcPropPutFloat(int hObject, int id, double value);
