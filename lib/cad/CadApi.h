#pragma once
// The engine's calls as the map program and its drawing builders make them. Handles are 32-bit
// integers, 0 none; a call given a handle that is not of the kind it expects does nothing and
// answers 0 (or an empty text). Coordinates, sizes and angles (degrees) are doubles; line weights
// are 1/100 mm; colours are palette indexes (256 by layer, 0 by block) unless named otherwise.
// Main thread only.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

class QPainter;

// --- Set-up and events ---------------------------------------------------------------------------
// Every callback gets the drawing's handle first. One per kind for the whole process; an empty
// function removes it. A callback answers through CadSetReturnInt / CadSetReturnStr; the engine
// clears the answer before each call.
using CadEventCommand = std::function<void(int hDwg, int command)>;
using CadEventMouse =
    std::function<void(int hDwg, int button, int key, int xWin, int yWin, double x, double y, double z)>;
using CadEventDistance = std::function<void(int hDwg, int mode, double total, double distance, double x1,
                                            double y1, double z1, double x2, double y2, double z2)>;
using CadEventArea = std::function<void(int hDwg, int mode, double area, double total)>;
using CadEventLoadSave = std::function<void(int hDwg, int operation, int stage, int percent)>;
using CadEventRegen = std::function<void(int hDwg, int stage, int percent, int extra)>;
using CadEventPrompt = std::function<void(int hDwg, const QString &text)>;
using CadEventEntity = std::function<void(int hDwg, int hEnt)>;
using CadEventGrip = std::function<void(int hDwg, int hEnt, int grip, double *dx, double *dy, double *dz)>;
using CadEventPlain = std::function<void(int hDwg)>;
using CadEventDrawImage =
    std::function<void(int hDwg, QPainter *painter, int unused1, int unused2, int unused3, int unused4,
                       int imageId, int left, int bottom, int width, int height)>;
using CadEventPaint = std::function<void(int hDwg, QPainter *painter, int mode, int winWidth, int winHeight,
                                         double left, double bottom, double right, double top, double scale)>;
using CadEventSelect = std::function<void(int hDwg, int hEnt, bool selected, bool final)>;
// A pick inside a running command: its code, the step of the command and the point.
using CadEventCmdPick = std::function<void(int hDwg, int command, int step, double x, double y, double z)>;

void CadOnEventExecute(CadEventCommand f);
void CadOnEventCmdFinish(CadEventCommand f);
void CadOnEventMouseMove(CadEventMouse f);
void CadOnEventMouseDown(CadEventMouse f);
void CadOnEventMouseDblClk(CadEventMouse f);
void CadOnEventLoadSave(CadEventLoadSave f);
void CadOnEventDistance(CadEventDistance f);
void CadOnEventArea(CadEventArea f);
void CadOnEventRegen(CadEventRegen f);
void CadOnEventPrompt(CadEventPrompt f);
void CadOnEventEntErase(CadEventEntity f);
void CadOnEventGripDrag(CadEventGrip f);
void CadOnEventGripMove(CadEventGrip f);
void CadOnEventSelCodepage(CadEventPlain f);
void CadOnEventDrawImage(CadEventDrawImage f);
void CadOnEventPaint(CadEventPaint f);
void CadOnEventEntSelect(CadEventSelect f);
void CadOnEventCmdLBDown(CadEventCmdPick f);

void CadSetReturnInt(int value);
void CadSetReturnStr(const QString &text);

// The engine's own texts by id (messages, file filters); an id never set gives an empty text.
void CadSetString(int id, const QString &text);
QString CadGetString(int id);
void CadSetParam(int id, int value);
int CadGetParam(int id);

// --- Drawings and files --------------------------------------------------------------------------
int CadCreate();
void CadDelete(int hDwg);
void CadFileNew(int hDwg, int hWin);
// Opens .vec, .dxf, .shp and .dwg by extension; 1 on success. While a .dxf, .shp or .dwg is read the
// load event reports its progress (operation 0, stage 1), and an answer of 1 cancels the opening. On failure
// the drawing is unchanged and CadGetLastError names the file and what was wrong; repairs made while reading
// are CadGetWarnings.
int CadFileOpen(int hDwg, int hWin, const QString &fileName);
// Saves under the drawing's file name; non-zero on success.
int CadFileSave(int hDwg, int hWin);
// .vec, .dxf or .shp by extension; non-zero on success.
int CadFileSaveAs(int hDwg, int hWin, const QString &fileName);
// A drawing held in memory (.vec bytes); 1 on success.
int CadFileOpenMem(int hDwg, int hWin, const QByteArray &data);
// With no buffer the size a save takes; with one, the drawing written into it, and its size.
qsizetype CadFileSaveMem(int hDwg, int hWin, QByteArray *buffer);
QString CadGetFileName(int hDwg);
QString CadGetShortFileName(int hDwg);
QString CadGetLastError(int hDwg);
QStringList CadGetWarnings(int hDwg);
// Empties the drawing back to what a new drawing holds.
void CadPurge(int hDwg, int flags);
void CadUpdate(int hDwg);
void CadRegen(int hDwg);

// --- Recent files, profile and keys ---------------------------------------------------------------
// The folder where the engine keeps its own copies of the profile and the recent list; files there
// are read before the ones named in the calls below, and the recent list is written there.
void CadSetDataFolder(const QString &folder);
// Reads a recent list (one file name a line, newest first); 1 when a file was read.
int CadRecentLoad(const QString &fileName);
// Puts a name first in the recent list (once, at most 16 names) and writes the list to the data folder.
void CadRecentAdd(const QString &fileName);
QStringList CadRecentList();
// Reads engine parameters from a profile ("[Params]" with "id=value" lines); 1 when a file was read.
int CadProfileLoad(const QString &fileName);
// Writes the parameters set so far as a profile; 1 on success.
int CadProfileSave(const QString &fileName);
// The keys of the engine's windows back to their defaults (Escape cancels, Delete erases, Enter
// ends a command); CadAccelGetCommand gives the command of a key (a Qt key code), 0 for none.
void CadAccelSetDefault();
void CadAccelPut(int key, int command);
int CadAccelGetCommand(int key);

// Runs a command; commands the engine does not know do nothing. Answers 1 when the command ran.
int CadExecute(int hDwg, int hWin, int command);
// The commands that CadExecute runs.
QList<int> CadCommandList();
enum CadCommand : int {
  CadCmdZoomExtents = 102,
  CadCmdUndo = 301,
  CadCmdRedo = 302,
  CadCmdErase = 311,
  CadCmdExplode = 317,
  CadCmdCancel = 911,
  CadCmdRefreshTools = 914,
};
// The drawing's view rectangle (what zoom commands set).
void CadGetView(int hDwg, double *left, double *bottom, double *right, double *top);

// The palette index nearest to a colour given as 0x00BBGGRR.
int CadSeekColor(std::uint32_t bgr);
// Red, green and blue of an index as 0x00BBGGRR.
std::uint32_t CadColorToRGB(int index);

// --- Layers ------------------------------------------------------------------------------------------
int CadAddLayer(int hDwg, const QString &name, int colour, int lineTypeId, int lineWeight);
int CadGetLayerByName(int hDwg, const QString &name);
int CadGetLayerByID(int hDwg, int id);
int CadGetFirstLayer(int hDwg);
int CadGetNextLayer(int hDwg, int hLayer);
int CadLayerGetID(int hLayer);
QString CadLayerGetName(int hLayer);
void CadLayerPutName(int hLayer, const QString &name);
int CadLayerGetColor(int hLayer);
void CadLayerPutColor(int hLayer, int colour);
int CadLayerGetLineWeight(int hLayer);
void CadLayerPutLineWeight(int hLayer, int weight);
int CadLayerGetLock(int hLayer);
void CadLayerPutLock(int hLayer, int locked);
int CadLayerGetVisible(int hLayer);
void CadLayerPutVisible(int hLayer, int visible);
int CadLayerGetLevel(int hLayer);
void CadLayerPutLevel(int hLayer, int level);
int CadLayerGetFirstEntity(int hLayer);
int CadLayerGetNextEntity(int hLayer, int hEnt);
// Orders the layer list by sort level, keeping the order of equal levels.
void CadSortLayers(int hDwg);
int CadGetCurLayer(int hDwg);
void CadSetCurLayer(int hDwg, int hLayer);

// --- Line types --------------------------------------------------------------------------------------
// Registers a line type of a .lin file ("*NAME,description" then "A,dash,gap,..."); its handle or 0.
int CadAddLinetypeF(int hDwg, const QString &name, const QString &fileName);
int CadGetLinetypeByName(int hDwg, const QString &name);
int CadGetCurLinetype(int hDwg);
void CadSetCurLinetype(int hDwg, int hLineType);

// --- Text styles -------------------------------------------------------------------------------------
int CadAddTStyle(int hDwg, const QString &name, const QString &font);
int CadGetTStyleByName(int hDwg, const QString &name);
int CadGetTStyleByID(int hDwg, int id);
int CadTStyleGetID(int hStyle);
QString CadTStyleGetName(int hStyle);
QString CadTStyleGetFont(int hStyle);
void CadTStylePutFont(int hStyle, const QString &font);
double CadTStyleGetWidth(int hStyle);
void CadTStylePutWidth(int hStyle, double width);
double CadTStyleGetHeight(int hStyle);
void CadTStylePutHeight(int hStyle, double height);
int CadTStyleGetUpsideDown(int hStyle);
void CadTStylePutUpsideDown(int hStyle, int on);
int CadTStyleGetBackward(int hStyle);
void CadTStylePutBackward(int hStyle, int on);
int CadGetCurTStyle(int hDwg);
void CadSetCurTStyle(int hDwg, int hStyle);

// --- Dimension styles --------------------------------------------------------------------------------
enum CadDimSize : int {
  CadDimExtBeyond,
  CadDimExtOffset,
  CadDimArrowSize,
  CadDimCenterMark,
  CadDimTextHeight,
  CadDimTextGap,
  CadDimScale,
};
int CadAddDimStyle(int hDwg, const QString &name);
int CadGetDimStyleByName(int hDwg, const QString &name);
int CadGetDimStyleByID(int hDwg, int id);
int CadDimStyleGetID(int hStyle);
QString CadDimStyleGetName(int hStyle);
int CadDimStyleGetTStyleID(int hStyle);
void CadDimStylePutTStyleID(int hStyle, int textStyleId);
QString CadDimStyleGetPrefix(int hStyle);
void CadDimStylePutPrefix(int hStyle, const QString &text);
QString CadDimStyleGetSuffix(int hStyle);
void CadDimStylePutSuffix(int hStyle, const QString &text);
int CadDimStyleGetTextPlace(int hStyle);
void CadDimStylePutTextPlace(int hStyle, int place);
int CadDimStyleGetSeparator(int hStyle);
void CadDimStylePutSeparator(int hStyle, int separator);
double CadDimStyleGetSize(int hStyle, CadDimSize which);
void CadDimStylePutSize(int hStyle, CadDimSize which, double value);
// Selectors: line weight 1 dimension line, 2 extension line; colour 1 dimension line, 2 extension
// line, 3 text; units, precision and zero suppression 0 linear, 1 angular; arrow 4 first, 5 second,
// 6 leader.
int CadDimStyleGetLineWeight(int hStyle, int which);
void CadDimStylePutLineWeight(int hStyle, int which, int weight);
int CadDimStyleGetColor(int hStyle, int which);
void CadDimStylePutColor(int hStyle, int which, int colour);
int CadDimStyleGetUnits(int hStyle, int which);
void CadDimStylePutUnits(int hStyle, int which, int units);
int CadDimStyleGetPrecision(int hStyle, int which);
void CadDimStylePutPrecision(int hStyle, int which, int precision);
int CadDimStyleGetZeroSup(int hStyle, int which);
void CadDimStylePutZeroSup(int hStyle, int which, int on);
int CadDimStyleGetArrow(int hStyle, int which);
void CadDimStylePutArrow(int hStyle, int which, int arrow);
int CadGetCurDimStyle(int hDwg);
void CadSetCurDimStyle(int hDwg, int hStyle);

// --- Entities ----------------------------------------------------------------------------------------
int CadEntityGetID(int hEnt);
int CadGetEntityByID(int hDwg, int id);
int CadEntityGetType(int hEnt);
// Erases the entity at once (the erase command asks the erase event first).
void CadEntityErase(int hEnt, int erase);
void CadEntityPutLayerID(int hEnt, int hDwg, int layerId);
int CadEntityGetLayerID(int hEnt);
int CadEntityGetColor(int hEnt);
void CadEntityPutColor(int hEnt, int colour);
int CadEntityGetFilled(int hEnt);
void CadEntityPutFilled(int hEnt, int filled);
int CadEntityGetBorder(int hEnt);
void CadEntityPutBorder(int hEnt, int border);
int CadEntityGetBorderColor(int hEnt);
void CadEntityPutBorderColor(int hEnt, int colour);
int CadEntityGetLineWeight(int hEnt);
void CadEntityPutLineWeight(int hEnt, int weight);
long long CadEntityGetUserValue(int hEnt);
void CadEntityPutUserValue(int hEnt, long long value);
// hEnt 0 with select 1 selects every entity of the model.
void CadSelectEntity(int hDwg, int hEnt, int select);
void CadSelClear(int hDwg);
int CadEntityGetSelected(int hEnt);

// --- Shapes ------------------------------------------------------------------------------------------
int CadAddPoint(int hDwg, double x, double y, double z);
int CadAddLine(int hDwg, double x1, double y1, double z1, double x2, double y2, double z2);
void CadLineGetPoint1(int hEnt, double *x, double *y, double *z);
void CadLineGetPoint2(int hEnt, double *x, double *y, double *z);
void CadLinePutPoint1(int hEnt, double x, double y, double z);
void CadLinePutPoint2(int hEnt, double x, double y, double z);
int CadAddCircle(int hDwg, double x, double y, double z, double radius);
int CadAddArc(int hDwg, double x, double y, double z, double radius, double startAngle, double endAngle);
int CadAddRay(int hDwg, double x, double y, double z, double dx, double dy, double dz);
int CadAddRect(int hDwg, double x, double y, double z, double width, double height, double angle);
void CadRectPutCenter(int hEnt, double x, double y, double z);
void CadRectGetCenter(int hEnt, double *x, double *y, double *z);
void CadRectPutWidth(int hEnt, double width);
double CadRectGetWidth(int hEnt);
void CadRectPutHeight(int hEnt, double height);
double CadRectGetHeight(int hEnt);
void CadClearVertices();
void CadAddVertex(double x, double y, double z);
// A polyline of the vertices given since CadClearVertices; `fit` is kept for callers and unused.
int CadAddPolyline(int hDwg, int fit, int closed);
int CadPlineGetNumVers(int hEnt);
int CadPlineGetVer(int hEnt, int index, double *x, double *y, double *z);
void CadPlinePutVer(int hEnt, int index, double x, double y, double z);
// Widths of the segment that starts at the vertex.
void CadPlinePutStartW(int hEnt, int index, double width);
void CadPlinePutEndW(int hEnt, int index, double width);
int CadPlineGetClosed(int hEnt);

// --- Texts -------------------------------------------------------------------------------------------
// Alignment 0 to 8: rows bottom, middle, top times columns left, centre, right.
int CadAddText(int hDwg, const QString &text, double x, double y, double z);
int CadAddText2(int hDwg, const QString &text, double x, double y, double z, int alignment, double height,
                double widthFactor, double angle, double oblique);
// "\P" breaks a line, "\U+XXXX" is a character.
int CadAddMText(int hDwg, const QString &text, double width, double x, double y, double z, int alignment,
                double angle);
void CadTextPutPoint(int hEnt, double x, double y, double z);
void CadTextGetPoint(int hEnt, double *x, double *y, double *z);
void CadTextPutHeight(int hEnt, double height);
double CadTextGetHeight(int hEnt);
void CadTextPutAlign(int hEnt, int alignment);
int CadTextGetAlign(int hEnt);
void CadTextPutAngle(int hEnt, double angle);
double CadTextGetAngle(int hEnt);
void CadTextPutStyleID(int hEnt, int styleId);
void CadTextPutText(int hEnt, const QString &text);
void CadTextPutWidth(int hEnt, double widthFactor);
int CadTextGetLen(int hEnt);
QString CadTextGetText(int hEnt);

// --- Blocks ------------------------------------------------------------------------------------------
int CadAddBlock(int hDwg, const QString &name, double x, double y, double z);
int CadBlockGetID(int hBlock);
QString CadBlockGetName(int hBlock);
int CadGetBlockByID(int hDwg, int id);
int CadGetBlockByName(int hDwg, const QString &name);
int CadGetBlockModel(int hDwg);
// Moves an entity into the block; refused (0) when it is an insert that would make the block
// contain itself.
int CadBlockAddEntity(int hBlock, int hEnt);
int CadBlockGetFirstEntity(int hBlock);
int CadBlockGetNextEntity(int hBlock, int hEnt);
void CadBlockClear(int hBlock);
void CadDeleteBlock(int hDwg, int hBlock);
// An insert in the model; 0 for a block that does not exist or is the model.
int CadAddInsBlock(int hDwg, int blockId, double x, double y, double z, double scale, double angle);
int CadInsGetBlockID(int hEnt);
void CadInsGetPoint(int hEnt, double *x, double *y, double *z);
void CadInsPutPoint(int hEnt, double x, double y, double z);
double CadInsGetScale(int hEnt);
void CadInsPutScale(int hEnt, double scale);
double CadInsGetAngle(int hEnt);
void CadInsPutAngle(int hEnt, double angle);

// --- Dimensions --------------------------------------------------------------------------------------
void CadAddDimPoint(int index, double x, double y, double z);
// Kinds 1 horizontal distance, 2 between two points, 5 level of a point.
int CadAddDim(int hDwg, int kind);
void CadDimPutPoint(int hEnt, int index, double x, double y, double z);
void CadDimGetPoint(int hEnt, int index, double *x, double *y, double *z);
int CadDimGetType(int hEnt);
void CadDimPutStyleID(int hEnt, int styleId);
// The text shown in place of the measured value; empty gives the value back.
void CadDimPutText(int hEnt, const QString &text);
QString CadDimGetText(int hEnt);

// --- Hatches and images ------------------------------------------------------------------------------
// Takes the outline of a closed entity (polyline, rectangle, circle) as the next boundary.
int CadAddHatchPath(int hDwg, int hBoundary);
// Empty names give a solid fill; so does a pattern file that does not exist.
int CadAddHatch(int hDwg, const QString &patternFile, const QString &patternName, double scale, double angle);
// The hatch takes the paths given since the last hatch and the pattern in place of its own: its
// handle and ID stay, and with them its place in the paint order among what was made with it.
int CadHatchRenew(int hEnt, const QString &patternFile, const QString &patternName, double scale, double angle);
QString CadHatchGetPattern(int hEnt);
int CadAddImage(int hDwg, int imageId, double x, double y, double z, double width, double height);
void CadImagePutPoint(int hEnt, double x, double y, double z);
