#pragma once
// Files whose names were derived or found (a test's companions, settings, templates, pictures) are
// read only when they are regular files of a size their format can hold: a FIFO would block the
// open for ever, a device such as /dev/zero would be read until memory runs out.
#include <QByteArray>
#include <QString>

#include <limits>

class QFile;
class QImage;

namespace regularfile
{

enum class Status {
  Opened,     // a regular file within the size allowed
  Missing,    // nothing under the name
  NotRegular, // a FIFO, device, directory, socket or a link that leads nowhere or in a loop
  TooLarge,   // larger than its format can hold
  Failed,     // there, but the system refused to open or read it
};

// Caps for callers whose format sets no tighter one.
inline constexpr qint64 kTextFileLimit = qint64(256) << 20;
inline constexpr qint64 kPictureLimit = qint64(256) << 20;
// For a reader that takes only the first lines and so needs no cap.
inline constexpr qint64 kUnlimited = std::numeric_limits<qint64>::max();

// Opens path for reading into file; never blocks on a FIFO. On anything but Opened, file stays
// closed.
Status open(QFile &file, const QString &path, qint64 maxBytes);

struct Contents {
  Status status = Status::Failed;
  QByteArray bytes;
  bool ok() const { return status == Status::Opened; }
};

// The whole file, refused when it holds more than maxBytes by the time it is read.
Contents read(const QString &path, qint64 maxBytes);

// What open would say, without keeping the file open.
Status check(const QString &path, qint64 maxBytes);

// The picture of a regular file within kPictureLimit; a null image otherwise.
QImage loadImage(const QString &path);

// True for an entry that exists as anything at all (a dangling link too), so that a companion that
// cannot be read is told apart from one that is not there.
bool present(const QString &path);

// Why the file was not read, in a few words for a message that names it already ("not a regular
// file"); empty for Opened.
QString reasonText(Status status);

// The text that names the file and why it was not read; empty for Opened and Missing.
QString refusalText(const QString &path, Status status);

// Shows refusalText as a warning (and on the diagnostic output, where programs without a window
// leave it), for a companion that is skipped as if it were missing.
void reportRefused(const QString &path, Status status);

} // namespace regularfile
