/*
 * Loads a library holding GDAL on demand and hands out its table of functions. load() has open()
 * check and map the module file, registers the drivers and only then publishes the table in
 * entryPoints. A failure leaves entryPoints null, so a later call goes through the steps again.
 */
#include "GdalModule.h"

#include "LibraryImage.h"
#include "ResourceLibrary.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include <mutex>

namespace cad::gdalmodule
{

const CadGdalEntryPoints *entryPoints = nullptr;

QString fileName()
{
  return QStringLiteral("CadGdal.so");
}

const CadGdalEntryPoints *open(const QString &path, QString &error)
{
  const QFileInfo info(path);
  const QString name = info.fileName();
  if (!info.exists()) {
    error = QStringLiteral("the exchange module %1 is missing from %2")
                .arg(name, QDir::toNativeSeparators(info.absolutePath()));
    return nullptr;
  }
  QString reason;
  if (!libraryimage::looksWhole(path, reason)) {
    error = QStringLiteral("the exchange module %1 is damaged: %2").arg(name, reason);
    return nullptr;
  }
  // Every symbol is bound at the load, so that a GDAL missing or too old is told here and not by a
  // failed lookup in the middle of an exchange.
  QLibrary library(path);
  // PreventUnloadHint keeps the module mapped, because the returned table is used long after this
  // local QLibrary is gone.
  library.setLoadHints(QLibrary::ResolveAllSymbolsHint | QLibrary::PreventUnloadHint);
  if (!library.load()) {
    error = QStringLiteral("the exchange module %1 could not be loaded: %2").arg(name, library.errorString());
    return nullptr;
  }
  auto *entry = reinterpret_cast<CadGdalEntryPointsFunction *>(library.resolve(CAD_GDAL_ENTRY_POINTS_SYMBOL));
  if (!entry) {
    error = QStringLiteral("%1 is not the program's exchange module").arg(name);
    return nullptr;
  }
  const CadGdalEntryPoints *table = entry();
  // The stamp is compared before any function in the table is called, since another build may lay
  // the table out differently.
  if (!table || table->stamp != cadgdal::EntryPointsStamp) {
    error = QStringLiteral("the exchange module %1 belongs to another build of the program").arg(name);
    return nullptr;
  }
  return table;
}

bool load(QString &error)
{
  static std::mutex mutex;
  // Held through the whole load, so that two threads at their first exchange cannot both register
  // the drivers.
  const std::lock_guard lock(mutex);
  if (entryPoints)
    return true;
  const CadGdalEntryPoints *table = open(QDir(reslib::libraryFolder()).filePath(fileName()), error);
  if (!table)
    return false;
  table->GDALAllRegister();
  entryPoints = table;
  return true;
}

} // namespace cad::gdalmodule
