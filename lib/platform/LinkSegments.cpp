#include "LinkSegments.h"

#include "Text8Bit.h"

#include <QtEndian>

#include <algorithm>

namespace linkshm
{

QByteArray ShortString(const QByteArray &copy, qsizetype offset)
{
  if (offset < 0 || offset >= copy.size())
    return QByteArray();
  const qsizetype stated = static_cast<unsigned char>(copy.at(offset));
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

bool ParseReadings(const QByteArray &copy, LinkReadings &readings)
{
  if (copy.size() < DataSize)
    return false;
  const uchar *in = reinterpret_cast<const uchar *>(copy.constData());
  const qint32 count = qFromLittleEndian<qint32>(in + CountOffset);
  if (count < 0 || count > MaxReadings)
    return false;
  readings.Count = count;
  readings.m_data = in;
  return true;
}

float LinkReadings::at(qsizetype floatIndex) const
{
  return qFromLittleEndian<float>(m_data + 4 * floatIndex);
}

} // namespace linkshm
