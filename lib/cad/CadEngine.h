#pragma once
// What the two call sets share beyond the model: raising events, the files, the exchange formats.
#include "CadModel.h"

#include <QByteArray>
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
QByteArray saveVec(const Drawing &drawing);
bool loadVec(const QByteArray &bytes, Drawing &into, QString &error);
QByteArray drawingXml(const Drawing &drawing);
bool readDrawingXml(const QByteArray &xml, Drawing &into, QString &error);

// The one entry of a .vec archive.
QByteArray zipDrawing(const QByteArray &xml);
bool unzipDrawing(const QByteArray &zip, QByteArray &xml, QString &error);

// DXF, Shapefile and DWG through GDAL. The progress callback gets a share 0 to 1 and answers false
// to cancel.
using Progress = std::function<bool(double)>;
bool importExchange(const QString &fileName, Drawing &into, QString &error, const Progress &progress = {});
bool exportExchange(const Drawing &drawing, const QString &fileName, QString &error);

// Loads any file the engine opens into `target`, by extension; messages name the file.
bool openFile(Drawing &target, const QString &fileName, const Progress &progress = {});
bool saveFile(Drawing &drawing, const QString &fileName);

// The engine's text by id, or the fallback when none was set.
QString engineText(int id, const QString &fallback);

} // namespace cad
