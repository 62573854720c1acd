// Any bytes as a copy of one of the acquisition program's segments. The first byte chooses the
// segment; the copy is sized around the least the layout needs, the input laid over its start
// and, for the readings, over the reading count. Texts stay in their fields, a block is refused
// or each of its count of readings lies in the copy.
#include "../FuzzCheck.h"
#include "LinkSegments.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using fuzzcheck::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  if (size < 2)
    return 0;
  const int kind = data[0] % 3;
  const qsizetype least[] = {linkshm::ChannelsSize, linkshm::HeaderSize, linkshm::DataSize};
  // Sizes from the least less 2 to the least plus 5, and at least the input.
  qsizetype copySize = least[kind] - 2 + data[1] % 8;
  const uint8_t *rest = data + 2;
  const size_t restSize = size - 2;
  if (kind != 2 && qsizetype(restSize) > copySize)
    copySize = qsizetype(restSize);
  QByteArray copy(copySize, 0);
  std::memcpy(copy.data(), rest, std::min(restSize, size_t(copySize)));
  if (kind == 2 && restSize >= 4 && copySize >= linkshm::DataSize)
    std::memcpy(copy.data() + linkshm::CountOffset, rest, 4);

  switch (kind) {
  case 0: {
    std::array<bool, linkshm::ChannelCount> flags{};
    check(linkshm::ParseChannelFlags(copy, flags) == (copy.size() >= linkshm::ChannelsSize),
          "flags size check");
    break;
  }
  case 1: {
    linkshm::LinkHeader header;
    const bool read = linkshm::ParseHeader(copy, header);
    check(read == (copy.size() >= linkshm::HeaderSize), "header size check");
    check(header.Operator.size() <= linkshm::ShortStringField - 1, "operator beyond its field");
    check(header.WaterTable.size() <= linkshm::ShortStringField - 1, "water table beyond its field");
    if (read)
      check(header.WaterTable.size() <= copy.size() - linkshm::HeaderSize, "water table beyond the copy");
    break;
  }
  default: {
    linkshm::LinkReadings readings;
    if (linkshm::ParseReadings(copy, readings)) {
      check(copy.size() >= linkshm::DataSize, "short block read");
      check(readings.Count >= 0 && readings.Count <= linkshm::MaxReadings, "count outside the layout");
      // Every reading of the count lies inside the copy (the sanitizer sees any that does not).
      double sum = 0;
      for (int i = 0; i < readings.Count; ++i) {
        sum += readings.Depth(i);
        for (int k = 0; k < linkshm::ChannelCount; ++k)
          sum += readings.Channel(k, i);
      }
      static volatile double sink;
      sink = sum;
    }
    // Copying the wanted parts gives the same readings of those parts, or refuses alike.
    std::array<bool, linkshm::ChannelCount> wanted{};
    for (int k = 0; k < linkshm::ChannelCount; ++k)
      wanted[std::size_t(k)] = (data[1] >> (k % 8)) & 1;
    QByteArray parts;
    const bool copied = linkshm::CopyReadings(copy.constData(), copy.size(), wanted, parts);
    linkshm::LinkReadings partReadings;
    check(copied == linkshm::ParseReadings(copy, readings), "parts copied where the block is refused");
    if (copied) {
      check(linkshm::ParseReadings(parts, partReadings) && partReadings.Count == readings.Count,
            "count differs");
      for (int i = 0; i < readings.Count; ++i) {
        const float a = partReadings.Depth(i), b = readings.Depth(i);
        check(std::memcmp(&a, &b, 4) == 0, "depth differs");
        for (int k = 0; k < linkshm::ChannelCount; ++k)
          if (wanted[std::size_t(k)]) {
            const float c = partReadings.Channel(k, i), d = readings.Channel(k, i);
            check(std::memcmp(&c, &d, 4) == 0, "reading differs");
          }
      }
    }
    break;
  }
  }
  return 0;
}
