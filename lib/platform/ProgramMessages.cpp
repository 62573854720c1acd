#include "ProgramMessages.h"

#include <QLocalSocket>
#include <QtEndian>

namespace progmsg
{

namespace
{
constexpr int kRecordSize = 4 + 8 + 8;
constexpr int kConnectTimeoutMs = 500;
constexpr int kWriteTimeoutMs = 1000;
} // namespace

QByteArray encode(const PostedMessage &message)
{
  QByteArray data(kRecordSize, Qt::Uninitialized);
  uchar *out = reinterpret_cast<uchar *>(data.data());
  qToLittleEndian<quint32>(message.message, out);
  qToLittleEndian<qint64>(message.wParam, out + 4);
  qToLittleEndian<qint64>(message.lParam, out + 12);
  return data;
}

bool decode(const QByteArray &data, PostedMessage &message)
{
  if (data.size() < kRecordSize)
    return false;
  const uchar *in = reinterpret_cast<const uchar *>(data.constData());
  message.message = qFromLittleEndian<quint32>(in);
  message.wParam = qFromLittleEndian<qint64>(in + 4);
  message.lParam = qFromLittleEndian<qint64>(in + 12);
  return true;
}

bool postMessage(const QString &windowClass, quint32 message, qint64 wParam, qint64 lParam)
{
  if (windowClass.isEmpty())
    return false;
  QLocalSocket socket;
  socket.connectToServer(windowClass, QIODevice::WriteOnly);
  if (!socket.waitForConnected(kConnectTimeoutMs))
    return false;
  const QByteArray record = encode({message, wParam, lParam});
  bool delivered = socket.write(record) == record.size();
  while (delivered && socket.bytesToWrite() > 0)
    delivered = socket.waitForBytesWritten(kWriteTimeoutMs);
  socket.disconnectFromServer();
  return delivered;
}

} // namespace progmsg
