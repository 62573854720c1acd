/*
 * Checks how the blocks of a shared memory layout are read: short strings in the header, and the
 * readings with their channels, depths and count. Most tests build the bytes by hand in a
 * QByteArray, while one uses a TAcquisitionPeer to create a real segment. The rule throughout is
 * that a length or count found in the block is tested against the field and the block size before
 * data is taken by it.
 */
#include "LinkSegments.h"
#include "SharedSegment.h"

#include "AcquisitionPeer.h"

#include <QtEndian>
#include <gtest/gtest.h>

TEST(LinkSegments, ShortStringsStayInTheirFieldAndTheCopy)
{
  QByteArray copy(280, 'x');
  // The length byte sits at 120 and the characters follow from 121. A block of 150 bytes leaves
  // 150 - 121 = 29 of them, whatever length is stated, and a block of 121 leaves none.
  const struct {
    const char *what;
    qsizetype size;
    int stated;
    qsizetype expected;
  } cases[] = {
      {"as stated", 280, 12, 12},
      {"the field's 79 characters", 280, 79, 79},
      {"stated beyond the field", 280, 255, 79},
      {"stated beyond the copy", 150, 79, 29},
      {"length byte is the last byte", 121, 40, 0},
      {"no length byte", 120, 40, 0},
  };
  for (const auto &c : cases) {
    QByteArray bytes = copy.left(c.size);
    // The two shortest blocks lie on either side of this test: 121 bytes just hold the length
    // byte, 120 do not.
    if (c.size > 120)
      bytes[120] = char(c.stated);
    EXPECT_EQ(linkshm::ShortString(bytes, 120).size(), c.expected) << c.what;
  }
}

TEST(LinkSegments, ReadingCountOutsideTheLayoutRefusesTheBlock)
{
  QByteArray copy(linkshm::DataSize, 0);
  // Each call overwrites the count in the same block, so the readings placed below stay in it from
  // one call to the next.
  const auto withCount = [&](qint32 n) {
    qToLittleEndian<qint32>(n, copy.data() + linkshm::CountOffset);
    return copy;
  };
  qToLittleEndian<float>(2.5f, copy.data() + 4 * (10000 * 2 + 1)); // u2, reading 1
  qToLittleEndian<float>(0.04f, copy.data() + linkshm::DepthOffset + 4);
  // The layout has room for 10000 readings per channel. These counts lie just outside either end
  // and at the limits of the type, where multiplying by the reading size could overflow.
  for (qint32 n : {-1, 10001, INT_MIN, INT_MAX}) {
    linkshm::LinkReadings readings;
    EXPECT_FALSE(linkshm::ParseReadings(withCount(n), readings)) << n;
  }
  linkshm::LinkReadings readings;
  EXPECT_FALSE(linkshm::ParseReadings(withCount(5).left(linkshm::DataSize - 1), readings));
  ASSERT_TRUE(linkshm::ParseReadings(withCount(2), readings));
  EXPECT_EQ(readings.Count, 2);
  EXPECT_EQ(readings.Channel(2, 1), 2.5f);
  EXPECT_EQ(readings.Depth(1), 0.04f);
  ASSERT_TRUE(linkshm::ParseReadings(withCount(10000), readings));
  EXPECT_EQ(readings.Count, 10000);
}

TEST(SharedSegment, CopiedOnceAndCheckedForSize)
{
  TAcquisitionPeer peer;
  ASSERT_TRUE(peer.CreateSegment(linkshm::HeaderSegment, 280));
  peer.WriteShortString(120, "Operator");
  QByteArray copy;
  ASSERT_EQ(shmem::copySegment(linkshm::HeaderSegment, linkshm::HeaderSize, copy),
            shmem::SegmentRead::Copied);
  EXPECT_EQ(copy.size(), 280);
  peer.WriteShortString(120, "Changed!");
  linkshm::LinkHeader header;
  ASSERT_TRUE(linkshm::ParseHeader(copy, header));
  EXPECT_EQ(header.Operator, QStringLiteral("Operator")) << "the copy does not follow the segment";
  EXPECT_EQ(shmem::segmentOwner(linkshm::HeaderSegment), std::optional<uid_t>(::geteuid()));

  // Asking for 281 bytes of a 280 byte segment fails, and the earlier contents of copy are
  // cleared, so a caller cannot go on with old data.
  EXPECT_EQ(shmem::copySegment(linkshm::HeaderSegment, 281, copy), shmem::SegmentRead::TooSmall);
  EXPECT_TRUE(copy.isEmpty());
  peer.DropSegment(linkshm::HeaderSegment);
  EXPECT_EQ(shmem::copySegment(linkshm::HeaderSegment, 1, copy), shmem::SegmentRead::Missing);
  EXPECT_FALSE(shmem::segmentOwner(linkshm::HeaderSegment));
}

TEST(LinkSegments, OnlyTheWantedReadingsAreCopied)
{
  QByteArray segment(linkshm::DataSize, 0);
  // Each value names its own place: ten times the channel plus the reading. So 22 can only be
  // channel 2, reading 2, and a mixed-up offset shows at once.
  for (int k = 0; k < linkshm::ChannelCount; ++k)
    for (int i = 0; i < 3; ++i)
      qToLittleEndian<float>(float(10 * k + i), segment.data() + 4 * (10000 * k + i));
  qToLittleEndian<float>(1.5f, segment.data() + linkshm::DepthOffset + 8);
  qToLittleEndian<qint32>(3, segment.data() + linkshm::CountOffset);
  // Channels 0, 2 and 6 are wanted. The depths and the count are copied regardless of this choice.
  std::array<bool, linkshm::ChannelCount> wanted{true, false, true, false, false, false, true};
  // Zeros where nothing is copied: a copy that grows leaves its new bytes as they happen to be.
  QByteArray copy(linkshm::DataSize, 0);
  ASSERT_TRUE(linkshm::CopyReadings(segment.constData(), segment.size(), wanted, copy));
  linkshm::LinkReadings readings;
  ASSERT_TRUE(linkshm::ParseReadings(copy, readings));
  EXPECT_EQ(readings.Count, 3);
  EXPECT_EQ(readings.Channel(2, 2), 22.0f);
  EXPECT_EQ(readings.Channel(6, 1), 61.0f);
  EXPECT_EQ(readings.Channel(1, 2), 0.0f) << "not wanted, not copied";
  EXPECT_EQ(readings.Depth(2), 1.5f);

  // The count is checked while copying as well, not just when the copy is parsed, and a segment
  // one byte short is refused too.
  qToLittleEndian<qint32>(10001, segment.data() + linkshm::CountOffset);
  EXPECT_FALSE(linkshm::CopyReadings(segment.constData(), segment.size(), wanted, copy));
  EXPECT_FALSE(linkshm::CopyReadings(segment.constData(), linkshm::DataSize - 1, wanted, copy));
}
