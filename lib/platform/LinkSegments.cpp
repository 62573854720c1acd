/*
 * Decodes copies of the shared segments and takes the readings out of the live one. CopyReadings
 * works on the memory another program may be writing and fills a private copy; ParseReadings then
 * checks that copy again and points a view into it. The flags and the header are decoded directly
 * from copies handed in.
 */
#include "LinkSegments.h"

#include "Text8Bit.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace linkshm
{

QByteArray ShortString(const QByteArray &copy, qsizetype offset)
{
  if (offset < 0 || offset >= copy.size())
    return QByteArray();
  const qsizetype stated = static_cast<unsigned char>(copy.at(offset));
  // The smallest of three limits wins: a stated length of 200 is cut to 79, and a text at offset
  // 200 of a 201-byte copy comes out empty.
  const qsizetype length = std::min({stated, ShortStringField - 1, copy.size() - offset - 1});
  return copy.mid(offset + 1, length);
}

bool ParseChannelFlags(const QByteArray &copy, std::array<bool, ChannelCount> &flags)
{
  if (copy.size() < ChannelsSize)
    return false;
  for (int k = 0; k < ChannelCount; ++k)
    flags[std::size_t(k)] = copy.at(k) != 0;
  return true;
}

bool ParseHeader(const QByteArray &copy, LinkHeader &header)
{
  if (copy.size() < HeaderSize)
    return false;
  header.Operator = text8::fromWindows1252(ShortString(copy, OperatorOffset));
  header.WaterTable = text8::fromWindows1252(ShortString(copy, WaterTableOffset));
  return true;
}

bool CopyReadings(const char *segment, qsizetype size, const std::array<bool, ChannelCount> &wanted,
                  QByteArray &copy)
{
  if (size < DataSize)
    return false;
  copy.resize(DataSize);
  // The count is copied first and only the copy is used: the writer may change the segment
  // meanwhile.
  std::memcpy(copy.data() + CountOffset, segment + CountOffset, 4);
  const qint32 count = qFromLittleEndian<qint32>(copy.constData() + CountOffset);
  if (count < 0 || count > MaxReadings)
    return false;
  const std::size_t bytes = std::size_t(count) * 4;
  for (int k = 0; k < ChannelCount; ++k)
    if (wanted[std::size_t(k)]) {
      // Blocks keep their full stride whatever the count, so position 2 starts at byte 80000.
      // Blocks not wanted are left unset and must not be read.
      const qsizetype offset = qsizetype(k) * MaxReadings * 4;
      std::memcpy(copy.data() + offset, segment + offset, bytes);
    }
  std::memcpy(copy.data() + DepthOffset, segment + DepthOffset, bytes);
  return true;
}

bool ParseReadings(const QByteArray &copy, LinkReadings &readings)
{
  if (copy.size() < DataSize)
    return false;
  const uchar *in = reinterpret_cast<const uchar *>(copy.constData());
  const qint32 count = qFromLittleEndian<qint32>(in + CountOffset);
  if (count < 0 || count > MaxReadings)
    return false;
  // Set only after both checks, so a failed call leaves the view as it was.
  readings.Count = count;
  readings.m_data = in;
  return true;
}

} // namespace linkshm
