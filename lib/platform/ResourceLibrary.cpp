#include "ResourceLibrary.h"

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
  return true;
}

bool find(const QString &libraryFileName, const QString &resourceName, QByteArray &data)
{
  {
    QMutexLocker lock(&mutex());
    if (!loaded().count(key(libraryFileName)))
      return false;
  }
  QDir dir(QStringLiteral(":/"));
  for (const QString &prefix : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
    if (prefix.compare(stem(libraryFileName), Qt::CaseInsensitive) == 0) {
      dir.cd(prefix);
      break;
    }
  if (dir.path() == QLatin1String(":/"))
    return false;
  return findInFolder(dir.path(), resourceName, data);
}

bool findInFolder(const QString &folder, const QString &resourceName, QByteArray &data)
{
  const QDir dir(folder);
  for (const QString &entry : dir.entryList(QDir::Files)) {
    if (entry.compare(resourceName, Qt::CaseInsensitive) != 0)
      continue;
    QFile file(dir.filePath(entry));
    if (!file.open(QIODevice::ReadOnly))
      return false;
    data = file.readAll();
    return true;
  }
  return false;
}

void *resolve(const QString &libraryFileName, const char *symbol)
{
  QMutexLocker lock(&mutex());
  auto it = loaded().find(key(libraryFileName));
  return it == loaded().end() ? nullptr : reinterpret_cast<void *>(it->second->resolve(symbol));
}

} // namespace reslib
