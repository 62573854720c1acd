#include "RegularFile.h"

#include "UserInteraction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QtGlobal>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace regularfile
{
namespace
{

Status statusOfOpenError(int error)
{
  switch (error) {
  case ENOENT:
  case ENOTDIR:
    return Status::Missing;
  case ELOOP:  // a loop of links
  case ENXIO:  // a socket, or a device without its driver
  case ENODEV: // a device
    return Status::NotRegular;
  default:
    return Status::Failed;
  }
}

// A descriptor of a regular file within maxBytes, else -1 with the status why.
int openChecked(const QString &path, qint64 maxBytes, Status &status)
{
  const QByteArray name = QFile::encodeName(path);
  if (name.isEmpty()) {
    status = Status::Missing;
    return -1;
  }
  // O_NONBLOCK makes opening a FIFO without a writer return at once; fstat then says what it is.
  int fd = -1;
  do
    fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    const int error = errno;
    status = statusOfOpenError(error);
    // A link to nowhere exists as a name but not as a file.
    struct stat link = {};
    if (status == Status::Missing && ::lstat(name.constData(), &link) == 0)
      status = Status::NotRegular;
    return -1;
  }
  struct stat info = {};
  if (::fstat(fd, &info) != 0) {
    ::close(fd);
    status = Status::Failed;
    return -1;
  }
  if (!S_ISREG(info.st_mode)) {
    ::close(fd);
    status = Status::NotRegular;
    return -1;
  }
  if (info.st_size > maxBytes) {
    ::close(fd);
    status = Status::TooLarge;
    return -1;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0)
    ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  status = Status::Opened;
  return fd;
}

// Compiled-in resources (":/...") are no files of the system and can be nothing but data.
bool isResource(const QString &path)
{
  return path.startsWith(u':');
}

Status openResource(QFile &file, const QString &path, qint64 maxBytes)
{
  file.setFileName(path);
  if (!file.exists())
    return Status::Missing;
  if (file.size() > maxBytes)
    return Status::TooLarge;
  return file.open(QIODevice::ReadOnly) ? Status::Opened : Status::Failed;
}

} // namespace

Status open(QFile &file, const QString &path, qint64 maxBytes)
{
  if (file.isOpen())
    file.close();
  if (isResource(path))
    return openResource(file, path, maxBytes);
  Status status = Status::Failed;
  const int fd = openChecked(path, maxBytes, status);
  if (fd < 0)
    return status;
  file.setFileName(path); // for the messages that name it
  if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    return Status::Failed;
  }
  return Status::Opened;
}

Contents read(const QString &path, qint64 maxBytes)
{
  Contents result;
  if (isResource(path)) {
    QFile file;
    result.status = openResource(file, path, maxBytes);
    if (result.ok())
      result.bytes = file.readAll();
    return result;
  }
  const int fd = openChecked(path, maxBytes, result.status);
  if (fd < 0)
    return result;
  struct stat info = {};
  ::fstat(fd, &info);
  // The size known at open time is read in one go; one byte more tells a file that grew since.
  QByteArray bytes;
  try {
    bytes.resize(qsizetype(std::min<qint64>(qint64(info.st_size), maxBytes)) + 1);
  } catch (...) {
    ::close(fd);
    throw;
  }
  qint64 filled = 0;
  for (;;) {
    if (filled == bytes.size()) {
      if (filled > maxBytes)
        break;
      bytes.resize(std::min<qint64>(maxBytes + 1, filled * 2 + 4096));
    }
    const ssize_t n = ::read(fd, bytes.data() + filled, size_t(bytes.size() - filled));
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0) {
      ::close(fd);
      result.status = Status::Failed;
      return result;
    }
    if (n == 0)
      break;
    filled += n;
  }
  ::close(fd);
  if (filled > maxBytes) {
    result.status = Status::TooLarge;
    return result;
  }
  bytes.truncate(qsizetype(filled));
  result.bytes = std::move(bytes);
  return result;
}

Status check(const QString &path, qint64 maxBytes)
{
  if (isResource(path)) {
    QFile file;
    return openResource(file, path, maxBytes);
  }
  Status status = Status::Failed;
  const int fd = openChecked(path, maxBytes, status);
  if (fd >= 0)
    ::close(fd);
  return status;
}

QImage loadImage(const QString &path)
{
  const Contents file = read(path, kPictureLimit);
  if (!file.ok())
    return {};
  QImage image = QImage::fromData(file.bytes);
  // A format without a signature of its own is known by the extension alone.
  if (image.isNull())
    image = QImage::fromData(file.bytes, QFileInfo(path).suffix().toLatin1().constData());
  return image;
}

bool present(const QString &path)
{
  if (isResource(path))
    return QFile::exists(path);
  struct stat info = {};
  const QByteArray name = QFile::encodeName(path);
  return !name.isEmpty() && ::lstat(name.constData(), &info) == 0;
}

QString reasonText(Status status)
{
  switch (status) {
  case Status::Opened:
    return {};
  case Status::Missing:
    return QStringLiteral("no such file");
  case Status::NotRegular:
    return QStringLiteral("not a regular file");
  case Status::TooLarge:
    return QStringLiteral("too large");
  case Status::Failed:
    break;
  }
  return QStringLiteral("unreadable");
}

QString refusalText(const QString &path, Status status)
{
  const QString name = QDir::toNativeSeparators(path);
  switch (status) {
  case Status::Opened:
  case Status::Missing:
    return {};
  case Status::NotRegular:
    return QStringLiteral("File %1 is not a regular file and cannot be read.").arg(name);
  case Status::TooLarge:
    return QStringLiteral("File %1 is too large to be read.").arg(name);
  case Status::Failed:
    break;
  }
  return QStringLiteral("File %1 cannot be read.").arg(name);
}

void reportRefused(const QString &path, Status status)
{
  const QString text = refusalText(path, status);
  if (text.isEmpty())
    return;
  qWarning("%s", qUtf8Printable(text));
  ui::showWarning(text);
}

} // namespace regularfile
