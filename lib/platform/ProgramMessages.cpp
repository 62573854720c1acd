/*
 * Passes numbered messages between programs over local sockets as fixed little-endian records.
 * postMessage turns a window class into a socket path, which includes checking the folder of the
 * sockets, then writes one encoded record and closes; an empty path refuses the message before any
 * connection is tried. encodeFrame and decodeFrame build on the same record, adding flags and an
 * optional data block, and decodeFrame is made to read from a buffer that is still filling.
 */
#include "ProgramMessages.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QtEndian>

#include <sys/stat.h>
#include <unistd.h>

namespace progmsg
{

namespace
{
constexpr int kConnectTimeoutMs = 500;
constexpr int kWriteTimeoutMs = 1000;
constexpr quint32 kFlagMask = FrameWaitsForResult | FrameHasCopyData | FrameIsResult;
// A socket address holds 108 bytes with its terminating zero.
constexpr int kMaxSocketPath = 107;

// A folder that is the user's own and that no one else may enter or change.
bool privateFolder(const QByteArray &path)
{
  struct stat info {
  };
  // lstat looks at the entry itself, so a symbolic link fails the directory test even when it
  // points to a private folder.
  if (::lstat(path.constData(), &info) != 0)
    return false;
  // 077 covers the bits of group and others: mode 0700 passes, 0750 leaves 050 and fails.
  return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}
} // namespace

QByteArray encode(const PostedMessage &message)
{
  // The three writes below fill all 20 bytes (4 + 8 + 8), and their fixed offsets keep struct
  // padding off the wire.
  QByteArray data(RecordSize, Qt::Uninitialized);
  uchar *out = reinterpret_cast<uchar *>(data.data());
  qToLittleEndian<quint32>(message.message, out);
  qToLittleEndian<qint64>(message.wParam, out + 4);
  qToLittleEndian<qint64>(message.lParam, out + 12);
  return data;
}

bool decode(QByteArrayView data, PostedMessage &message)
{
  if (data.size() < RecordSize)
    return false;
  const uchar *in = reinterpret_cast<const uchar *>(data.constData());
  message.message = qFromLittleEndian<quint32>(in);
  message.wParam = qFromLittleEndian<qint64>(in + 4);
  message.lParam = qFromLittleEndian<qint64>(in + 12);
  return true;
}

QString messageFolder()
{
  // Looked up once: the lookup warns each time the session has no runtime folder of its own.
  static const QString base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (base.isEmpty())
    return QString();
  const QByteArray baseBytes = QFile::encodeName(base);
  if (!privateFolder(baseBytes))
    return QString();
  const QString folder = base + QStringLiteral("/program-messages");
  const QByteArray bytes = QFile::encodeName(folder);
  ::mkdir(bytes.constData(), 0700);
  // The folder may exist already, so the outcome of mkdir is not examined; this check decides for
  // a new and an old folder alike.
  return privateFolder(bytes) ? folder : QString();
}

QString socketPath(const QString &windowClass)
{
  // The class must stay a single name inside the folder: a slash or a dot name would lead
  // elsewhere, and a zero character would end the path early.
  if (windowClass.isEmpty() || windowClass.contains(u'/') || windowClass.contains(QChar(0)) ||
      windowClass == u"." || windowClass == u"..")
    return QString();
  const QString folder = messageFolder();
  if (folder.isEmpty())
    return QString();
  const QString path = folder + u'/' + windowClass;
  return QFile::encodeName(path).size() <= kMaxSocketPath ? path : QString();
}

bool postMessage(const QString &windowClass, quint32 message, qint64 wParam, qint64 lParam)
{
  const QString path = socketPath(windowClass);
  if (path.isEmpty())
    return false;
  QLocalSocket socket;
  socket.connectToServer(path, QIODevice::WriteOnly);
  if (!socket.waitForConnected(kConnectTimeoutMs))
    return false;
  const QByteArray record = encode({message, wParam, lParam});
  bool delivered = socket.write(record) == record.size();
  // The record may still be queued and has to leave the buffer before the disconnect. The time
  // limit holds for each round; success means the socket took the bytes, not that the receiver
  // read them.
  while (delivered && socket.bytesToWrite() > 0)
    delivered = socket.waitForBytesWritten(kWriteTimeoutMs);
  socket.disconnectFromServer();
  return delivered;
}

QString CopyData::text() const
{
  const qsizetype units = data.size() / 2;
  const uchar *in = reinterpret_cast<const uchar *>(data.constData());
  QString result;
  for (qsizetype i = 0; i < units; ++i) {
    const char16_t unit = qFromLittleEndian<quint16>(in + 2 * i);
    if (unit == 0)
      break;
    result.append(QChar(unit));
  }
  return result;
}

CopyData CopyData::fromText(qint64 dwData, const QString &text, quint32 cbData)
{
  CopyData block;
  block.dwData = dwData;
  block.cbData = cbData;
  block.data.resize((text.size() + 1) * 2);
  uchar *out = reinterpret_cast<uchar *>(block.data.data());
  for (qsizetype i = 0; i < text.size(); ++i)
    qToLittleEndian<quint16>(text.at(i).unicode(), out + 2 * i);
  qToLittleEndian<quint16>(0, out + 2 * text.size());
  return block;
}

QByteArray encodeFrame(const Frame &frame)
{
  PostedMessage record = frame.message;
  record.message &= 0xFFFFu;
  if (frame.waits)
    record.message |= FrameWaitsForResult;
  if (frame.isResult)
    record.message |= FrameIsResult;
  if (frame.hasCopyData)
    record.message |= FrameHasCopyData;
  QByteArray data = encode(record);
  if (!frame.hasCopyData)
    return data;
  // The size counts the 12-byte head and the data but not its own 4 bytes: 6 bytes of data give
  // 18, and a frame of 20 + 4 + 18 = 42 bytes.
  const qsizetype payload = CopyDataHeadSize + frame.copyData.data.size();
  uchar head[4 + CopyDataHeadSize];
  qToLittleEndian<quint32>(quint32(payload), head);
  qToLittleEndian<qint64>(frame.copyData.dwData, head + 4);
  qToLittleEndian<quint32>(frame.copyData.cbData, head + 12);
  data.append(reinterpret_cast<const char *>(head), sizeof head);
  data.append(frame.copyData.data);
  return data;
}

// Fills a local Frame first, so the caller's is untouched unless the result is Complete. After
// Incomplete, consumed is 0 and the same bytes are to be passed again with more behind them.
FrameStatus decodeFrame(QByteArrayView buffer, Frame &frame, qsizetype &consumed)
{
  consumed = 0;
  Frame read;
  if (!decode(buffer, read.message))
    return FrameStatus::Incomplete;
  const quint32 raw = read.message.message;
  // Only known flags are removed, so any other high bit keeps the number above 16 bits: 0x8000004A
  // becomes 0x4A, but 0x1000004A stays and is refused.
  const quint32 number = raw & ~kFlagMask;
  if (number > 0xFFFFu)
    return FrameStatus::Invalid;
  read.message.message = number;
  read.waits = raw & FrameWaitsForResult;
  read.isResult = raw & FrameIsResult;
  read.hasCopyData = raw & FrameHasCopyData;
  if (read.isResult && (read.waits || read.hasCopyData))
    return FrameStatus::Invalid;
  if (read.hasCopyData && number != WM_COPYDATA)
    return FrameStatus::Invalid;
  qsizetype size = RecordSize;
  if (read.hasCopyData) {
    if (buffer.size() < RecordSize + 4)
      return FrameStatus::Incomplete;
    const uchar *in = reinterpret_cast<const uchar *>(buffer.data());
    const quint32 payload = qFromLittleEndian<quint32>(in + RecordSize);
    // Judged before the block has arrived, so an impossible size is refused at once; the lower
    // bound also keeps the data length below from going negative.
    if (payload < quint32(CopyDataHeadSize) || payload > quint32(MaxPayloadSize))
      return FrameStatus::Invalid;
    size = RecordSize + 4 + qsizetype(payload);
    if (buffer.size() < size)
      return FrameStatus::Incomplete;
    const uchar *block = in + RecordSize + 4;
    read.copyData.dwData = qFromLittleEndian<qint64>(block);
    read.copyData.cbData = qFromLittleEndian<quint32>(block + 8);
    read.copyData.data = QByteArray(reinterpret_cast<const char *>(block + CopyDataHeadSize),
                                    qsizetype(payload) - CopyDataHeadSize);
  }
  frame = std::move(read);
  consumed = size;
  return FrameStatus::Complete;
}

} // namespace progmsg
