#include "SharedSegment.h"

#include <QFile>
#include <QSharedMemory>

#include <cerrno>
#include <cstring>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

namespace shmem
{

namespace
{
// QSharedMemory keys a System V segment by ftok over a file named after the key, with this id.
constexpr int kProjectId = 'Q';

std::optional<uid_t> ownerOfNativeKey(const QString &nativeKey)
{
  const QByteArray file = QFile::encodeName(nativeKey);
  const key_t key = ::ftok(file.constData(), kProjectId);
  if (key == key_t(-1))
    return std::nullopt;
  const int id = ::shmget(key, 0, 0);
  if (id < 0)
    return errno == EACCES ? std::optional<uid_t>(uid_t(-1)) : std::nullopt;
  struct shmid_ds info {
  };
  if (::shmctl(id, IPC_STAT, &info) != 0)
    return errno == EACCES ? std::optional<uid_t>(uid_t(-1)) : std::nullopt;
  return info.shm_perm.uid;
}
} // namespace

std::optional<uid_t> segmentOwner(const QString &key)
{
  return ownerOfNativeKey(QSharedMemory(key).nativeKey());
}

SegmentRead copySegment(const QString &key, qsizetype minimumSize, QByteArray &copy)
{
  copy.clear();
  QSharedMemory segment(key);
  const std::optional<uid_t> owner = ownerOfNativeKey(segment.nativeKey());
  if (!owner)
    return SegmentRead::Missing;
  if (*owner != ::geteuid())
    return SegmentRead::OtherUser;
  if (!segment.attach(QSharedMemory::ReadOnly))
    return SegmentRead::Missing;
  // The owner again: the segment may have been replaced between the look and the attach.
  const std::optional<uid_t> attachedOwner = ownerOfNativeKey(segment.nativeKey());
  if (attachedOwner && *attachedOwner != ::geteuid()) {
    segment.detach();
    return SegmentRead::OtherUser;
  }
  const qsizetype size = segment.size();
  if (size < minimumSize) {
    segment.detach();
    return SegmentRead::TooSmall;
  }
  // The writer does not lock: one copy, and nothing reads the segment after it.
  copy = QByteArray(static_cast<const char *>(segment.constData()), size);
  segment.detach();
  return SegmentRead::Copied;
}

} // namespace shmem
