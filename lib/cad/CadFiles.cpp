#include "CadEngine.h"

#include "RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStorageInfo>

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
    // A FIFO would block the read, a device such as /dev/zero never end it.
    const regularfile::Contents file = regularfile::read(fileName, MaxVecFileBytes);
    if (file.status == regularfile::Status::TooLarge)
      error = QStringLiteral("the file is larger than any drawing");
    else if (!file.ok())
      error = regularfile::reasonText(file.status);
    else
      ok = loadVec(file.bytes, loaded, error);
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
    const QByteArray bytes = saveVec(drawing, error);
    if (bytes.isEmpty()) {
      // error says why
    } else if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
      // A full disk is often reported without a reason of its own.
      const QStorageInfo disk(QFileInfo(fileName).absolutePath());
      error = disk.isValid() && disk.bytesAvailable() < bytes.size() ? QStringLiteral("the disk is full")
                                                                       : f.errorString();
    } else {
      ok = true;
    }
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
