#include "CadEngine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace cad
{

namespace
{

// A .vec of the element caps is far below this; a larger file is not one of ours.
constexpr qint64 MaxVecFileBytes = qint64(1) << 30;

QString suffixOf(const QString &fileName)
{
  return QFileInfo(fileName).suffix().toLower();
}

QString named(const QString &fileName, const QString &what)
{
  return QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(fileName), what);
}

} // namespace

bool openFile(Drawing &target, const QString &fileName, const Progress &progress)
{
  const QString suffix = suffixOf(fileName);
  Drawing loaded;
  QString error;
  bool ok = false;
  raiseLoadSave(target, 0, 0, 0);
  if (suffix == QLatin1String("vec")) {
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
      error = f.errorString();
    else if (f.size() > MaxVecFileBytes)
      error = QStringLiteral("the file is larger than any drawing");
    else
      ok = loadVec(f.readAll(), loaded, error);
  } else if (suffix == QLatin1String("dxf") || suffix == QLatin1String("shp") ||
             suffix == QLatin1String("dwg")) {
    // Long imports report through the load event, whose answer 1 cancels them.
    Drawing *t = &target;
    const std::uint32_t handle = target.handle;
    const Progress report = progress ? progress : Progress([t, handle](double share) {
      return !drawingByHandle(handle) || !loadCancelled(*t, int(share * 100));
    });
    ok = importExchange(fileName, loaded, error, report);
  } else {
    error = QStringLiteral("the engine does not open .%1 files").arg(suffix);
  }
  raiseLoadSave(target, 0, 2, 100);
  if (!ok) {
    target.lastError = named(fileName, error);
    return false;
  }
  target.takeContents(loaded);
  return true;
}

bool saveFile(Drawing &drawing, const QString &fileName)
{
  const QString suffix = suffixOf(fileName);
  QString error;
  bool ok = false;
  raiseLoadSave(drawing, 1, 0, 0);
  if (suffix == QLatin1String("vec")) {
    QSaveFile f(fileName);
    const QByteArray bytes = saveVec(drawing);
    if (bytes.isEmpty())
      error = QStringLiteral("the drawing could not be packed");
    else if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
      error = f.errorString();
    else
      ok = true;
  } else if (suffix == QLatin1String("dxf") || suffix == QLatin1String("shp")) {
    ok = exportExchange(drawing, fileName, error);
  } else {
    error = QStringLiteral("the engine does not save .%1 files").arg(suffix);
  }
  raiseLoadSave(drawing, 1, 2, 100);
  drawing.lastError = ok ? QString() : named(fileName, error);
  return ok;
}

} // namespace cad
