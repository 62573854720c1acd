#include "ResourceLibrary.h"

#include "RegularFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QMutex>
#include <QMutexLocker>

#include <map>
#include <memory>

namespace reslib
{
namespace
{

QMutex &mutex()
{
  static QMutex m;
  return m;
}

// Loaded libraries by lower-case stem; held for the program's life and never unloaded.
std::map<QString, std::unique_ptr<QLibrary>> &loaded()
{
  static std::map<QString, std::unique_ptr<QLibrary>> libraries;
  return libraries;
}

QString key(const QString &fileName)
{
  return stem(fileName).toLower();
}

// The entries of a resource folder by case-folded name, the first of a name in the folder's listing
// order. A folder is listed once, not once per name looked up (a hatch library holds hundreds of
// pictures); the resource tree only grows when a library loads, so a load empties the listings.
using Listing = std::map<QString, QString>;

std::map<std::pair<QString, int>, Listing> &listings()
{
  static std::map<std::pair<QString, int>, Listing> cache;
  return cache;
}

const Listing &listing(const QString &folder, QDir::Filters filters)
{
  // Held under mutex() by the caller.
  Listing &entries = listings()[{folder, int(filters)}];
  if (entries.empty())
    for (const QString &entry : QDir(folder).entryList(filters))
      entries.emplace(entry.toCaseFolded(), entry);
  return entries;
}

// The entry of the folder named so without regard to case; empty when there is none.
QString entryNamed(const QString &folder, QDir::Filters filters, const QString &name)
{
  QMutexLocker lock(&mutex());
  const Listing &entries = listing(folder, filters);
  const auto it = entries.find(name.toCaseFolded());
  return it == entries.end() ? QString() : it->second;
}

} // namespace

EResNotFound::EResNotFound(const QString &name)
    : std::runtime_error(QStringLiteral("Resource %1 not found").arg(name).toStdString())
{
}

QString stem(const QString &fileName)
{
  QString name = QFileInfo(fileName).fileName();
  for (const char *ext : {".dll", ".so", ".dylib"})
    if (name.endsWith(QLatin1String(ext), Qt::CaseInsensitive))
      name.chop(int(qstrlen(ext)));
  return name;
}

QString libraryFolder()
{
  if (QCoreApplication::instance())
    return QCoreApplication::applicationDirPath();
  // Without an application object the executable's folder comes from the process itself.
  return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath();
}

bool load(const QString &fileName)
{
  const QString s = stem(fileName);
  if (s.isEmpty())
    return false;
  QMutexLocker lock(&mutex());
  auto &libraries = loaded();
  if (libraries.count(s.toLower()))
    return true;
  // Names are matched without regard to case, as the loader of the original platform does.
  const QDir folder(libraryFolder());
  QString path = folder.filePath(s);
  for (const QString &entry : folder.entryList(QDir::Files)) {
    QString entryStem = stem(entry);
    if (entryStem.startsWith(QLatin1String("lib")) && entryStem.compare(s, Qt::CaseInsensitive) != 0)
      entryStem = entryStem.mid(3);
    if (entryStem.compare(s, Qt::CaseInsensitive) == 0 && QLibrary::isLibrary(entry)) {
      path = folder.filePath(entry);
      break;
    }
  }
  auto library = std::make_unique<QLibrary>(path);
  // The resources register themselves from the library's static initialisers.
  library->setLoadHints(QLibrary::PreventUnloadHint);
  if (!library->load())
    return false;
  libraries[s.toLower()] = std::move(library);
  listings().clear();
  return true;
}

namespace
{

// The resource folder of a loaded library; empty when it is not loaded or registered nothing.
QString libraryResourceFolder(const QString &libraryFileName)
{
  {
    QMutexLocker lock(&mutex());
    if (!loaded().count(key(libraryFileName)))
      return QString();
  }
  const QString prefix =
      entryNamed(QStringLiteral(":/"), QDir::Dirs | QDir::NoDotAndDotDot, stem(libraryFileName));
  return prefix.isEmpty() ? QString() : QDir(QStringLiteral(":/")).filePath(prefix);
}

} // namespace

bool find(const QString &libraryFileName, const QString &resourceName, QByteArray &data)
{
  const QString folder = libraryResourceFolder(libraryFileName);
  return !folder.isEmpty() && findInFolder(folder, resourceName, data);
}

bool contains(const QString &libraryFileName, const QString &resourceName)
{
  const QString folder = libraryResourceFolder(libraryFileName);
  return !folder.isEmpty() && !entryNamed(folder, QDir::Files, resourceName).isEmpty();
}

bool findInFolder(const QString &folder, const QString &resourceName, QByteArray &data)
{
  const QString entry = entryNamed(folder, QDir::Files, resourceName);
  if (entry.isEmpty())
    return false;
  regularfile::Contents file = regularfile::read(QDir(folder).filePath(entry), regularfile::kPictureLimit);
  if (!file.ok())
    return false;
  data = std::move(file.bytes);
  return true;
}

void *resolve(const QString &libraryFileName, const char *symbol)
{
  QMutexLocker lock(&mutex());
  auto it = loaded().find(key(libraryFileName));
  return it == loaded().end() ? nullptr : reinterpret_cast<void *>(it->second->resolve(symbol));
}

} // namespace reslib
