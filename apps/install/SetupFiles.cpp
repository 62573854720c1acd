#include "SetupFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QUuid>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace
{

QString systemReason(int error)
{
  return QString::fromLocal8Bit(std::strerror(error));
}

QByteArray native(const QString &path)
{
  return QFile::encodeName(path);
}

// Makes the folder and its missing parents one by one, noting each it made so a failed setup can
// take them away again. A file standing where a folder must go is named with the system's reason.
bool makeFolders(const QString &path, QStringList &made, QString &error)
{
  const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
  QString sofar;
  for (const QString &part : clean.split(u'/', Qt::SkipEmptyParts)) {
    sofar += u'/' + part;
    struct stat info = {};
    if (::stat(native(sofar).constData(), &info) == 0) {
      if (S_ISDIR(info.st_mode))
        continue;
      error = QStringLiteral("Cannot create the folder %1: %2").arg(sofar, systemReason(ENOTDIR));
      return false;
    }
    if (::mkdir(native(sofar).constData(), 0755) != 0 && errno != EEXIST) {
      error = QStringLiteral("Cannot create the folder %1: %2").arg(sofar, systemReason(errno));
      return false;
    }
    made << sofar;
  }
  return true;
}

// Copies the bytes and the permission bits; the kernel copies within the filesystem where it can.
bool copyFile(const QString &source, const QString &target, QString &error)
{
  const int in = ::open(native(source).constData(), O_RDONLY | O_CLOEXEC);
  if (in < 0) {
    error = QStringLiteral("Cannot read %1: %2").arg(source, systemReason(errno));
    return false;
  }
  struct stat info = {};
  ::fstat(in, &info);
  const int out = ::open(native(target).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (out < 0) {
    error = QStringLiteral("Cannot write %1: %2").arg(target, systemReason(errno));
    ::close(in);
    return false;
  }
  bool ok = true;
  int failure = 0;
  bool kernelCopy = true;
  std::vector<char> buffer;
  while (ok) {
    ssize_t done = -1;
    if (kernelCopy) {
      done = ::copy_file_range(in, nullptr, out, nullptr, 1 << 30, 0);
      if (done < 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP)) {
        kernelCopy = false;
        continue;
      }
    } else {
      buffer.resize(1 << 20);
      done = ::read(in, buffer.data(), buffer.size());
      for (ssize_t written = 0; done > 0 && written < done;) {
        const ssize_t n = ::write(out, buffer.data() + written, size_t(done - written));
        if (n < 0) {
          done = -1;
          break;
        }
        written += n;
      }
    }
    if (done < 0) {
      failure = errno;
      ok = false;
    } else if (done == 0) {
      break;
    }
  }
  if (ok && ::fchmod(out, info.st_mode & 07777) != 0) {
    failure = errno;
    ok = false;
  }
  if (::close(out) != 0 && ok) {
    failure = errno;
    ok = false;
  }
  ::close(in);
  if (!ok)
    error = QStringLiteral("Cannot write %1: %2").arg(target, systemReason(failure));
  return ok;
}

} // namespace

QString SetupListFile(const QString &setupFolder)
{
  return QDir(setupFolder).filePath(QStringLiteral("setup.files"));
}

QString SetupSourceFolder(const QString &setupFolder)
{
  return QFileInfo(setupFolder).absolutePath();
}

QString DefaultInstallPrefix()
{
  return QDir::home().filePath(QStringLiteral("Pentara"));
}

bool ReadSetupList(const QString &listFile, QStringList &entries, QString &error)
{
  QFile file(listFile);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
    error = QStringLiteral("Cannot read the list of files %1: %2").arg(listFile, file.errorString());
    return false;
  }
  entries.clear();
  for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n')) {
    const QString entry = line.trimmed();
    if (entry.isEmpty())
      continue;
    // Every entry stays below the folders it is read from and written to.
    const QString clean = QDir::cleanPath(entry);
    if (QDir::isAbsolutePath(entry) || clean == QLatin1String("..") ||
        clean.startsWith(QLatin1String("../"))) {
      error = QStringLiteral("The list of files %1 names a path outside the suite: %2").arg(listFile, entry);
      return false;
    }
    entries << entry;
  }
  if (entries.isEmpty()) {
    error = QStringLiteral("The list of files %1 is empty.").arg(listFile);
    return false;
  }
  return true;
}

bool CollectSetupFiles(const QString &sourceFolder, const QStringList &entries, QStringList &files,
                       QString &error)
{
  const QDir source(sourceFolder);
  QStringList missing;
  files.clear();
  for (const QString &entry : entries) {
    const QString path = source.filePath(entry);
    if (entry.endsWith(u'/')) {
      if (!QFileInfo(path).isDir()) {
        missing << QDir::cleanPath(path);
        continue;
      }
      QDirIterator it(path, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
      QStringList below;
      while (it.hasNext())
        below << source.relativeFilePath(it.next());
      below.sort();
      files << below;
    } else if (QFileInfo(path).isFile()) {
      files << QDir::cleanPath(entry);
    } else {
      missing << QDir::cleanPath(path);
    }
  }
  if (!missing.isEmpty()) {
    error = QStringLiteral("Files of the suite are missing: %1").arg(missing.join(QStringLiteral(", ")));
    return false;
  }
  return true;
}

namespace
{

// A copy's temporary name is the file's own name, ".setup-" and 32 hexadecimal digits; the
// fallback's saved old file adds ".old".
bool isSetupLeftover(const QString &name, const QString &file)
{
  static const QRegularExpression pattern(QStringLiteral("^(.+)\\.setup-[0-9a-f]{32}(\\.old)?$"));
  const QRegularExpressionMatch match = pattern.match(name);
  return match.hasMatch() && match.captured(1) == file;
}

// A run killed before it ended left its copies (and, where files could not be swapped, the old
// file it had put aside) beside the files it was replacing: a saved old file whose place is empty
// goes back, every other leftover goes.
void removeLeftovers(const QDir &target, const QStringList &files)
{
  QHash<QString, QStringList> byFolder;
  for (const QString &file : files) {
    const QFileInfo info(target.filePath(file));
    byFolder[info.absolutePath()] << info.fileName();
  }
  for (auto it = byFolder.cbegin(); it != byFolder.cend(); ++it) {
    const QDir folder(it.key());
    const QStringList present = folder.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : present)
      for (const QString &file : it.value())
        if (isSetupLeftover(name, file)) {
          const QByteArray leftover = native(folder.filePath(name));
          struct stat info = {};
          if (!name.endsWith(QLatin1String(".old")) ||
              ::lstat(native(folder.filePath(file)).constData(), &info) == 0 ||
              ::rename(leftover.constData(), native(folder.filePath(file)).constData()) != 0)
            ::unlink(leftover.constData());
          break;
        }
  }
}

// How one file took its place: new where nothing stood, or with the old file kept under the
// temporary name until every file is in place.
struct TPlaced {
  QString path;
  bool replaced = false;
  QString kept; // where the old file waits
};

bool placeFile(const QString &copy, const QString &destination, TPlaced &placed, QString &error)
{
  placed = {destination, false, {}};
  const QByteArray from = native(copy), to = native(destination);
  struct stat info = {};
  if (::lstat(to.constData(), &info) != 0) {
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0 ||
        ((errno == EINVAL || errno == ENOSYS) && ::rename(from.constData(), to.constData()) == 0))
      return true;
  } else {
    // Swapped in one step, the old file lands under the copy's name: the place is never empty.
    placed.replaced = true;
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_EXCHANGE) == 0) {
      placed.kept = copy;
      return true;
    }
    if (errno == EINVAL || errno == ENOSYS) {
      placed.kept = copy + QStringLiteral(".old");
      if (::rename(to.constData(), native(placed.kept).constData()) == 0) {
        if (::rename(from.constData(), to.constData()) == 0)
          return true;
        const int failure = errno;
        ::rename(native(placed.kept).constData(), to.constData());
        errno = failure;
      }
    }
  }
  error = QStringLiteral("Cannot write %1: %2").arg(destination, systemReason(errno));
  return false;
}

// Puts the old file back where the setup replaced it, or takes the new one away where nothing stood.
void takeBack(const TPlaced &placed)
{
  const QByteArray path = native(placed.path);
  if (!placed.replaced)
    ::unlink(path.constData());
  else
    ::rename(native(placed.kept).constData(), path.constData());
}

} // namespace

bool InstallSuite(const QString &setupFolder, const QString &prefix, QString &error)
{
  QStringList entries, files;
  if (!ReadSetupList(SetupListFile(setupFolder), entries, error))
    return false;
  const QString sourceFolder = SetupSourceFolder(setupFolder);
  if (!CollectSetupFiles(sourceFolder, entries, files, error))
    return false;
  if (prefix.trimmed().isEmpty()) {
    error = QStringLiteral("No folder to install into was given.");
    return false;
  }
  const QDir source(sourceFolder);
  const QDir target(QDir(prefix).filePath(QStringLiteral("bin")));
  // A folder where a file goes would stop the setup halfway through: every place is looked at
  // before anything is made or copied.
  for (const QString &file : files) {
    struct stat info = {};
    if (::lstat(native(target.filePath(file)).constData(), &info) == 0 && S_ISDIR(info.st_mode)) {
      error = QStringLiteral("Cannot write %1: %2").arg(target.filePath(file), systemReason(EISDIR));
      return false;
    }
  }
  removeLeftovers(target, files);
  const QString suffix = QStringLiteral(".setup-%1").arg(QUuid::createUuid().toString(QUuid::Id128));
  QStringList made;
  QStringList copied;
  bool ok = makeFolders(target.path(), made, error);
  for (qsizetype i = 0; ok && i < files.size(); ++i) {
    const QString destination = target.filePath(files[i]);
    ok = makeFolders(QFileInfo(destination).absolutePath(), made, error) &&
         copyFile(source.filePath(files[i]), destination + suffix, error);
    if (ok)
      copied << destination;
  }
  // Nothing takes its place until every file is there in full, and the old files stay until every
  // new one is in place, so a failure puts the old install back whole.
  std::vector<TPlaced> placed;
  for (qsizetype i = 0; ok && i < copied.size(); ++i) {
    TPlaced one;
    ok = placeFile(copied[i] + suffix, copied[i], one, error);
    if (ok)
      placed.push_back(one);
  }
  if (!ok)
    for (auto it = placed.rbegin(); it != placed.rend(); ++it)
      takeBack(*it);
  for (const TPlaced &one : placed)
    if (one.replaced && ok)
      ::unlink(native(one.kept).constData());
  for (const QString &file : files)
    ::unlink(native(target.filePath(file) + suffix).constData());
  if (!ok)
    for (qsizetype i = made.size() - 1; i >= 0; --i)
      ::rmdir(native(made[i]).constData());
  return ok;
}
