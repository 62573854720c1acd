/*
 * Converts text between Qt strings and Windows-1252 or UTF-16 bytes, and replaces files on disk by
 * writing beside them and renaming. Decoding goes by the byte order mark and falls back to
 * Windows-1252, whose upper range sits in one table that the encoder searches in reverse. A save
 * first sweeps out leftovers of earlier saves, then fills, syncs and renames its own temporary
 * file; sweep and save must agree on the name prefix and on the lock. Low-level failures travel
 * through errno until the save turns them into text.
 */
#include "Text8Bit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace text8
{

namespace
{

// Windows-1252 bytes 0x80..0x9F; the five undefined positions map to the C1 control of that value.
constexpr char16_t kHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

} // namespace

// Each byte gives exactly one UTF-16 unit, so the string is sized up front and left uninitialised.
// Byte 0x80 goes through kHigh[0] to U+20AC; 0xE9 lies outside the table's range and becomes
// U+00E9 directly.
QString fromWindows1252(const QByteArray &bytes)
{
  QString out(bytes.size(), Qt::Uninitialized);
  QChar *d = out.data();
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    const unsigned char b = static_cast<unsigned char>(bytes[i]);
    d[i] = (b >= 0x80 && b < 0xA0) ? QChar(kHigh[b - 0x80]) : QChar(b);
  }
  return out;
}

// Since the table also holds the five C1 controls, bytes decoded by fromWindows1252 encode back
// unchanged. Other characters become '?', one per UTF-16 unit, so a surrogate pair gives two.
QByteArray toWindows1252(const QString &text)
{
  QByteArray out(text.size(), Qt::Uninitialized);
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    char b = '?';
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
      b = char(c);
    } else {
      for (int k = 0; k < 32; ++k)
        if (kHigh[k] == c) {
          b = char(0x80 + k);
          break;
        }
    }
    out[i] = b;
  }
  return out;
}

QString decodeTextFile(const QByteArray &bytes)
{
  if (bytes.startsWith("\xEF\xBB\xBF"))
    return QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
  if (bytes.size() >= 2 && uchar(bytes[0]) == 0xFF && uchar(bytes[1]) == 0xFE) {
    // An odd last byte is dropped: 7 bytes give (7 - 2) / 2 = 2 units.
    const qsizetype n = (bytes.size() - 2) / 2;
    QString out(n, Qt::Uninitialized);
    for (qsizetype i = 0; i < n; ++i)
      out[i] = QChar(char16_t(uchar(bytes[2 + 2 * i]) | (uchar(bytes[3 + 2 * i]) << 8)));
    return out;
  }
  if (bytes.size() >= 2 && uchar(bytes[0]) == 0xFE && uchar(bytes[1]) == 0xFF) {
    const qsizetype n = (bytes.size() - 2) / 2;
    QString out(n, Qt::Uninitialized);
    for (qsizetype i = 0; i < n; ++i)
      out[i] = QChar(char16_t((uchar(bytes[2 + 2 * i]) << 8) | uchar(bytes[3 + 2 * i])));
    return out;
  }
  return fromWindows1252(bytes);
}

// Takes a text as cut short when it does not end in a line break. An empty file, or one holding
// only a byte order mark, counts as complete.
bool isCutShort(const QByteArray &bytes)
{
  if (bytes.isEmpty())
    return false;
  const bool utf16LE = bytes.size() >= 2 && uchar(bytes[0]) == 0xFF && uchar(bytes[1]) == 0xFE;
  const bool utf16BE = bytes.size() >= 2 && uchar(bytes[0]) == 0xFE && uchar(bytes[1]) == 0xFF;
  if (utf16LE || utf16BE) {
    if (bytes.size() % 2 != 0)
      return true;
    if (bytes.size() == 2)
      return false;
    // The last unit is compared whole, because a single byte can mislead: U+0A05 in little-endian
    // order ends in byte 0x0A without being a line feed.
    const qsizetype last = bytes.size() - 2;
    const char16_t c = utf16LE ? char16_t(uchar(bytes[last]) | (uchar(bytes[last + 1]) << 8))
                               : char16_t((uchar(bytes[last]) << 8) | uchar(bytes[last + 1]));
    return c != u'\n' && c != u'\r';
  }
  if (bytes == "\xEF\xBB\xBF")
    return false;
  return !bytes.endsWith('\n') && !bytes.endsWith('\r');
}

// Shifts and masks fix the order as low byte first on any host: U+20AC is written as AC 20.
QByteArray toUtf16LE(const QString &text, bool withBom)
{
  QByteArray out;
  out.reserve(text.size() * 2 + 2);
  if (withBom)
    out.append("\xFF\xFE", 2);
  for (QChar c : text) {
    out.append(char(c.unicode() & 0xFF));
    out.append(char(c.unicode() >> 8));
  }
  return out;
}

namespace
{

QString systemReason(int code)
{
  return QString::fromLocal8Bit(std::strerror(code));
}

QString describe(const QString &what, const QString &path, int code)
{
  return QStringLiteral("%1 \"%2\": %3").arg(what, QDir::toNativeSeparators(path), systemReason(code));
}

// The part of a temporary name that tells whose it is: "<name>.saving-".
QString temporaryPrefix(const QString &fileName)
{
  return fileName + QStringLiteral(".saving-");
}

// Temporary files of earlier saves of this file that nobody writes any more: a writer keeps its
// temporary file locked until it is renamed, and the lock dies with the writer.
void removeAbandonedTemporaries(const QString &folder, const QString &fileName)
{
  const QString prefix = temporaryPrefix(fileName);
  const QStringList names =
      QDir(folder).entryList({prefix + u'*'}, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
  for (const QString &name : names) {
    if (!name.startsWith(prefix)) // the pattern ignores case on some systems
      continue;
    const QString path = QDir(folder).filePath(name);
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
      continue;
    // LOCK_NB passes over a file that a running save has locked instead of waiting for that save
    // to finish.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
      ::unlink(QFile::encodeName(path).constData());
    ::close(fd);
  }
}

// A write may take fewer bytes than offered, so the loop goes on from where it stopped. On false,
// errno holds the reason, which the caller puts into its message; a write of zero bytes sets none,
// hence EIO.
bool writeAll(int fd, const QByteArray &bytes)
{
  const char *data = bytes.constData();
  qsizetype left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, data, size_t(std::min<qsizetype>(left, qsizetype(1) << 30)));
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0) {
      if (n == 0)
        errno = EIO;
      return false;
    }
    data += n;
    left -= n;
  }
  return true;
}

} // namespace

QString temporarySaveFileName(const QString &path, const QString &tag)
{
  return temporaryPrefix(path) + tag;
}

// Failures are returned no later than the rename, so the target still has its old content whenever
// this gives false. error may be null and is left alone on success.
bool writeFileAtomically(const QString &path, const QByteArray &bytes, QString *error)
{
  const auto failWith = [error](const QString &text) {
    if (error)
      *error = text;
    return false;
  };
  // A link is kept and the file it names is replaced.
  QString target = path;
  const QFileInfo given(path);
  // A dangling link has no canonical path; target then stays the link's own name, and the rename
  // puts the new file in the link's place.
  if (given.isSymLink() && !given.canonicalFilePath().isEmpty())
    target = given.canonicalFilePath();
  const QFileInfo info(target);
  if (info.isDir())
    return failWith(QStringLiteral("\"%1\" is a folder, not a file").arg(QDir::toNativeSeparators(target)));
  const QString folder = info.absolutePath();
  removeAbandonedTemporaries(folder, info.fileName());

  struct stat old {
  };
  const bool replacing = ::stat(QFile::encodeName(target).constData(), &old) == 0;

  int fd = -1;
  QString temporary;
  // O_EXCL refuses a name already in use, and only that refusal draws another random tag; other
  // errors end the save at once.
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temporary = temporarySaveFileName(info.absoluteFilePath(),
                                      QString::number(QRandomGenerator::global()->generate64(), 36));
    fd = ::open(QFile::encodeName(temporary).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST)
      return failWith(describe(QStringLiteral("Cannot create a file beside"), target, errno));
  }
  if (fd < 0)
    return failWith(describe(QStringLiteral("Cannot create a file beside"), target, EEXIST));
  const QByteArray temporaryName = QFile::encodeName(temporary);
  // errno is saved first because unlink and close may overwrite it. fd is captured by reference,
  // so this closes whichever descriptor is current.
  const auto abandon = [&](const QString &what) {
    const int code = errno;
    ::unlink(temporaryName.constData());
    ::close(fd);
    return failWith(describe(what, target, code));
  };
  // Held until the rename, so that a concurrent save does not take this file for a leftover.
  while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
  }
  // The temporary file was created under the umask, so the old permission bits are copied over;
  // the mask strips the file type, turning 0100640 into 0640.
  if (replacing)
    ::fchmod(fd, old.st_mode & 07777);
  if (!writeAll(fd, bytes))
    return abandon(QStringLiteral("Cannot write"));
  // Some filesystems report a full disk only when the data reach it, or when the file is closed.
  if (::fsync(fd) != 0)
    return abandon(QStringLiteral("Cannot write"));
  // A second descriptor keeps the lock while the first one is closed and checked.
  const int lockFd = ::dup(fd);
  if (lockFd < 0)
    return abandon(QStringLiteral("Cannot write"));
  const int closed = ::close(fd);
  // Done before the result is checked, so that abandon closes the duplicate and not a number
  // already given up.
  fd = lockFd;
  if (closed != 0)
    return abandon(QStringLiteral("Cannot write"));
  if (::rename(temporaryName.constData(), QFile::encodeName(target).constData()) != 0)
    return abandon(QStringLiteral("Cannot replace"));
  ::close(fd);
  const int dirFd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // The new file is already in place here, so a folder that cannot be opened does not make the
  // save fail.
  if (dirFd >= 0) {
    ::fsync(dirFd); // makes the rename itself survive a power cut
    ::close(dirFd);
  }
  return true;
}

// Folds only a to z, independent of locale: "Ab" equals "aB", but "ä" differs from "Ä".
bool sameTextAscii(const QString &a, const QString &b)
{
  if (a.size() != b.size())
    return false;
  for (qsizetype i = 0; i < a.size(); ++i) {
    char16_t x = a[i].unicode(), y = b[i].unicode();
    if (x >= u'a' && x <= u'z')
      x = char16_t(x - 32);
    if (y >= u'a' && y <= u'z')
      y = char16_t(y - 32);
    if (x != y)
      return false;
  }
  return true;
}

} // namespace text8
