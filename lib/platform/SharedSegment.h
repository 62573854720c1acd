#pragma once
// Named shared memory that another program of the user creates and fills with QSharedMemory under
// the same key, attached read-only: a reader copies out what it needs, so every check afterwards
// works on a copy that cannot change underneath.
#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>
#include <sys/types.h>

namespace shmem
{

enum class SegmentRead {
  Copied,
  Missing,   // no such segment (or it went while it was read)
  OtherUser, // another user made the segment, or others may write it: ignored
  TooSmall,  // smaller than the layout needs
};

// Lets reader copy out of the segment named key what it needs: the segment's bytes are read-only
// and valid for the time of the call only. The result says whether reader was called. A segment
// read again and again (a live test's blocks) may stay attached while attachments are held.
SegmentRead readSegment(const QString &key, qsizetype minimumSize,
                        const std::function<void(const char *data, qsizetype size)> &reader,
                        bool mayHold = false);

// Copies the whole segment named key into copy, reusing its storage; copy is left empty unless
// Copied.
SegmentRead copySegment(const QString &key, qsizetype minimumSize, QByteArray &copy);

// While held, a segment read with mayHold stays attached until the next read of the same key: attaching anew
// for every block faults every page in again, which costs a live test more than the copy itself.
// A held segment is let go when hold ends, when the key names another segment, or when nobody but
// this program holds it any more (its creator let it go): the last to let a segment go removes it,
// as QSharedMemory does, so a segment never outlives both programs.
void holdAttachments(bool hold);

// The file whose identity keys the segment named key: in the user's private runtime folder, where
// no other user can make one. Programs that share a segment give it to QSharedMemory::setNativeKey.
// Empty when the user has no private runtime folder.
QString nativeKey(const QString &key);

// The user that owns the segment named key; none when it does not exist.
std::optional<uid_t> segmentOwner(const QString &key);

} // namespace shmem
