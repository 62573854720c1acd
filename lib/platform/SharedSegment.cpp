#include "SharedSegment.h"

#include <QFile>
#include <QSharedMemory>

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

namespace shmem
{

namespace
{
// QSharedMemory keys a System V segment by ftok over a file named after the key, with this id.
constexpr int kProjectId = 'Q';

// The file QSharedMemory derives from the key, looked up once per key.
QByteArray keyFile(const QString &key)
{
  static std::mutex mutex;
  static std::map<QString, QByteArray> files;
  const std::lock_guard lock(mutex);
  auto it = files.find(key);
  if (it == files.end())
    it = files.emplace(key, QFile::encodeName(QSharedMemory(key).nativeKey())).first;
  return it->second;
}

struct Segment {
  int id = -1;
  uid_t owner = uid_t(-1);
  qsizetype size = 0;
};

// The segment of the key with its owner and size; none when it does not exist. A segment the
// user may not even look at is another user's.
std::optional<Segment> findSegment(const QString &key)
{
  const key_t systemKey = ::ftok(keyFile(key).constData(), kProjectId);
  if (systemKey == key_t(-1))
    return std::nullopt;
  Segment segment;
  segment.id = ::shmget(systemKey, 0, 0);
  if (segment.id < 0)
    return errno == EACCES ? std::optional<Segment>(segment) : std::nullopt;
  struct shmid_ds info {
  };
  if (::shmctl(segment.id, IPC_STAT, &info) != 0)
    return errno == EACCES ? std::optional<Segment>(segment) : std::nullopt;
  segment.owner = info.shm_perm.uid;
  segment.size = qsizetype(info.shm_segsz);
  return segment;
}
} // namespace

std::optional<uid_t> segmentOwner(const QString &key)
{
  const std::optional<Segment> segment = findSegment(key);
  return segment ? std::optional<uid_t>(segment->owner) : std::nullopt;
}

SegmentRead readSegment(const QString &key, qsizetype minimumSize,
                        const std::function<void(const char *data, qsizetype size)> &reader)
{
  // The segment whose owner was checked is the one attached: by its id, read-only, and without
  // the lock QSharedMemory would take, which the writer does not use.
  const std::optional<Segment> segment = findSegment(key);
  if (!segment)
    return SegmentRead::Missing;
  if (segment->owner != ::geteuid())
    return SegmentRead::OtherUser;
  if (segment->size < minimumSize)
    return SegmentRead::TooSmall;
  const void *data = ::shmat(segment->id, nullptr, SHM_RDONLY);
  if (data == reinterpret_cast<void *>(-1))
    return SegmentRead::Missing;
  reader(static_cast<const char *>(data), segment->size);
  ::shmdt(data);
  return SegmentRead::Copied;
}

SegmentRead copySegment(const QString &key, qsizetype minimumSize, QByteArray &copy)
{
  copy.resize(0); // keeps the storage for the copy
  return readSegment(key, minimumSize, [&copy](const char *data, qsizetype size) {
    // The writer does not lock: one copy, and nothing reads the segment after it.
    copy.resize(size);
    std::memcpy(copy.data(), data, std::size_t(size));
  });
}

} // namespace shmem
