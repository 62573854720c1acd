#pragma once
// What the two call sets share beyond the model: raising events, the files, the exchange formats.
#include "CadModel.h"

class QPainter;

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

namespace cad
{

// The answer slot of the event being raised.
struct ReturnSlot {
  int value = 0;
  QString text;
};
ReturnSlot &returnSlot();
// Clears the slot, runs the callback, and gives what it answered.
ReturnSlot raise(const std::function<void()> &call);

// The erase event of a drawing, answered 1 to keep the entity; an unknown drawing raises nothing.
bool eraseVetoed(Drawing &drawing, Entity &entity);
void raiseLoadSave(Drawing &drawing, int operation, int stage, int percent);
// A loading stage of the load event; true when its callback answered 1 to cancel.
bool loadCancelled(Drawing &drawing, int percent);

// .vec: a zip holding the drawing as XML. Readers fill a drawing of their own and leave the target
// untouched on failure; the error names what was wrong.
constexpr qsizetype MaxVertices = 10'000'000;
constexpr qsizetype MaxEntities = 20'000'000;
// Writers give nothing for a drawing the reader would refuse (a coordinate that is not finite, IDs
// run out), and say why.
QByteArray saveVec(const Drawing &drawing);
QByteArray saveVec(const Drawing &drawing, QString &error);
bool loadVec(const QByteArray &bytes, Drawing &into, QString &error);
QByteArray drawingXml(const Drawing &drawing);
QByteArray drawingXml(const Drawing &drawing, QString &error);
bool readDrawingXml(const QByteArray &xml, Drawing &into, QString &error);

// The one entry of a .vec archive.
QByteArray zipDrawing(const QByteArray &xml);
bool unzipDrawing(const QByteArray &zip, QByteArray &xml, QString &error);

// DXF, Shapefile and DWG through GDAL, which the first of them loads with the exchange module beside
// the program (GdalModule.h); without a usable module each fails with what is wrong with it. The
// progress callback gets a share 0 to 1 and answers false to cancel.
using Progress = std::function<bool(double)>;
bool importExchange(const QString &fileName, Drawing &into, QString &error, const Progress &progress = {});
bool exportExchange(const Drawing &drawing, const QString &fileName, QString &error);

// Loads any file the engine opens into `target`, by extension; messages name the file.
bool openFile(Drawing &target, const QString &fileName, const Progress &progress = {});
bool saveFile(Drawing &drawing, const QString &fileName);

// The engine's text by id, or the fallback when none was set.
QString engineText(int id, const QString &fallback);

// --- What the view library adds -------------------------------------------------------------------
// Commands that need a window. The handler runs after the engine's own part of CadExecute; it
// answers Pending when the command goes on in the window, which then raises its finish event.
enum class CommandRun { NotMine, Done, Pending };
using CommandHandler = std::function<CommandRun(int hDwg, int hWin, int command)>;
void setCommandHandler(CommandHandler handler, const QList<int> &commands);

// Events the window raises; an unknown drawing raises nothing.
void raiseCmdFinish(int hDwg, int command);
enum class MouseEvent { Move, Down, DblClk };
void raiseMouse(MouseEvent kind, int hDwg, int button, int key, int xWin, int yWin, double x, double y,
                double z);
void raiseDistance(int hDwg, int mode, double total, double distance, double x1, double y1, double z1,
                   double x2, double y2, double z2);
void raiseArea(int hDwg, int mode, double area, double total);
void raiseRegen(int hDwg, int stage, int percent);
void raisePrompt(int hDwg, const QString &text);
void raiseGrip(bool move, int hDwg, int hEnt, int grip, double *dx, double *dy, double *dz);
void raiseDrawImage(int hDwg, QPainter *painter, int imageId, int left, int bottom, int width, int height);
void raisePaint(int hDwg, QPainter *painter, int mode, int winWidth, int winHeight, double left,
                double bottom, double right, double top, double scale);
void raiseEntSelect(int hDwg, int hEnt, bool selected, bool final);
void raiseCmdPick(int hDwg, int command, int step, double x, double y, double z);
// The code-page question; gives the answer (0 when nobody answered).
int raiseSelCodepage(int hDwg);

} // namespace cad
