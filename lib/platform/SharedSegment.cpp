#include "SharedSegment.h"

#include <QCryptographicHash>
#include <QFile>
#include <QStandardPaths>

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

// The key's file, looked up once per key.
QByteArray keyFile(const QString &key)
{
  static std::mutex mutex;
  static std::map<QString, QByteArray> files;
  const std::lock_guard lock(mutex);
  auto it = files.find(key);
  if (it == files.end())
    it = files.emplace(key, QFile::encodeName(nativeKey(key))).first;
  return it->second;
}

struct Segment {
  int id = -1;
  uid_t owner = uid_t(-1);
  uid_t creator = uid_t(-1);
  mode_t mode = 0;
  qsizetype size = 0;
  shmatt_t attached = 0; // attachments of every program
};

// The segment of the key with its owner and size; none when it does not exist. A segment the
// user may not even look at is another user's.
std::optional<Segment> findSegment(const QString &key)
{
  const QByteArray file = keyFile(key);
  if (file.isEmpty())
    return std::nullopt;
  const key_t systemKey = ::ftok(file.constData(), kProjectId);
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
  segment.creator = info.shm_perm.cuid;
  segment.mode = mode_t(info.shm_perm.mode);
  segment.size = qsizetype(info.shm_segsz);
  segment.attached = info.shm_nattch;
  return segment;
}

struct Attachment {
  int id = -1;
  qsizetype size = 0;
  const void *data = nullptr;
};

std::mutex g_heldLock;
bool g_holding = false;
std::map<QString, Attachment> g_held;

// Detaches; a segment nobody holds any more is removed with its key file, as QSharedMemory's last
// detach does.
void letGo(const QString &key, Attachment &held)
{
  if (!held.data)
    return;
  ::shmdt(held.data);
  struct shmid_ds info {
  };
  if (::shmctl(held.id, IPC_STAT, &info) == 0 && info.shm_nattch == 0 && info.shm_perm.uid == ::geteuid() &&
      ::shmctl(held.id, IPC_RMID, nullptr) == 0)
    QFile::remove(QFile::decodeName(keyFile(key)));
  held = {};
}
// The owner of a segment can hand it to anyone (IPC_SET), and a numeric key can be met by chance
// or on purpose: only a segment this user made and nobody else may touch is the user's own.
bool ownSegment(const Segment &segment)
{
  const uid_t me = ::geteuid();
  return segment.owner == me && segment.creator == me && (segment.mode & 077) == 0;
}
} // namespace

QString nativeKey(const QString &key)
{
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (folder.isEmpty())
    return {};
  const QByteArray hash = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex();
  return folder + QStringLiteral("/qipc_sharedmemory_") + QString::fromLatin1(hash);
}

void holdAttachments(bool hold)
{
  const std::lock_guard lock(g_heldLock);
  g_holding = hold;
  if (!hold) {
    for (auto &[key, held] : g_held)
      letGo(key, held);
    g_held.clear();
  }
}

std::optional<uid_t> segmentOwner(const QString &key)
{
  const std::optional<Segment> segment = findSegment(key);
  return segment ? std::optional<uid_t>(segment->owner) : std::nullopt;
}

SegmentRead readSegment(const QString &key, qsizetype minimumSize,
                        const std::function<void(const char *data, qsizetype size)> &reader, bool mayHold)
{
  // The segment whose owner was checked is the one attached: by its id, read-only, and without
  // the lock QSharedMemory would take, which the writer does not use.
  const std::optional<Segment> segment = findSegment(key);
  const std::lock_guard lock(g_heldLock);
  if (const auto it = g_held.find(key); it != g_held.end() && (!segment || segment->id != it->second.id))
    letGo(key, it->second); // the key names another segment now, or none
  if (!segment)
    return SegmentRead::Missing;
  if (!ownSegment(*segment))
    return SegmentRead::OtherUser;
  if (segment->size < minimumSize)
    return SegmentRead::TooSmall;
  if (!g_holding || !mayHold) {
    const void *data = ::shmat(segment->id, nullptr, SHM_RDONLY);
    if (data == reinterpret_cast<void *>(-1))
      return SegmentRead::Missing;
    reader(static_cast<const char *>(data), segment->size);
    ::shmdt(data);
    return SegmentRead::Copied;
  }
  Attachment &held = g_held[key];
  if (held.data && segment->attached <= 1) {
    // Only this program still holds it: its creator let it go.
    letGo(key, held);
    return SegmentRead::Missing;
  }
  if (!held.data) {
    const void *data = ::shmat(segment->id, nullptr, SHM_RDONLY);
    if (data == reinterpret_cast<void *>(-1))
      return SegmentRead::Missing;
    held = {segment->id, segment->size, data};
  }
  reader(static_cast<const char *>(held.data), held.size);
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
