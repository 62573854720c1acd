/*
 * Packs the values of one channel into a byte block and unpacks them again, the count at the front
 * letting the decoder tell a cut-off block from a complete one.
 */
#include "CPTBlob.h"

#include <QtEndian>

#include <cstring>

QByteArray EncodeChannelBlob(const std::vector<double> &aValues)
{
  QByteArray blob(qsizetype(4 + 8 * aValues.size()), Qt::Uninitialized);
  char *out = blob.data();
  qToLittleEndian<qint32>(qint32(aValues.size()), out);
  for (std::size_t i = 0; i < aValues.size(); ++i)
    qToLittleEndian<double>(aValues[i], out + 4 + 8 * i);
  return blob;
}

bool DecodeChannelBlob(const QByteArray &aBlob, std::vector<double> &aValues, QString &aError)
{
  aValues.clear();
  if (aBlob.size() < 4) {
    aError = QString("The stored channel has no value count (%1 bytes).").arg(aBlob.size());
    return false;
  }
  const qint32 count = qFromLittleEndian<qint32>(aBlob.constData());
  if (count < 0) {
    aError = QString("The stored channel has a negative value count (%1).").arg(count);
    return false;
  }
  // Integer division ignores a partial value at the end: 25 bytes hold (25 - 4) / 8 = 2 whole
  // values, so a count of 3 is refused before any memory is reserved for it.
  const qint64 available = (qint64(aBlob.size()) - 4) / 8;
  if (qint64(count) > available) {
    aError = QString("The stored channel counts %1 values but holds %2.").arg(count).arg(available);
    return false;
  }
  aValues.resize(std::size_t(count));
  const char *in = aBlob.constData() + 4;
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
  if (count > 0)
    std::memcpy(aValues.data(), in, std::size_t(count) * 8);
#else
  for (qint32 i = 0; i < count; ++i)
    aValues[std::size_t(i)] = qFromLittleEndian<double>(in + 8 * qsizetype(i));
#endif
  return true;
}
