#pragma once
// Messages between the suite's programs. A program that accepts messages listens on a local
// socket named after its main window class; a message is the message number with its two
// parameters, as the programs have always exchanged them. The sockets live in a folder only the
// user can enter, so no other user can pose as a program or reach one.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

namespace progmsg
{

constexpr quint32 WM_USER = 0x0400;
constexpr quint32 WM_COPYDATA = 0x004A;
// Asks the receiving program to bring its window to the front (the activation message with
// wParam "active"), in place of one program raising another's window itself.
constexpr quint32 RaiseWindowMessage = 0x0006;
constexpr qint64 RaiseWindowActive = 1;

struct PostedMessage {
  quint32 message = 0;
  qint64 wParam = 0;
  qint64 lParam = 0;
};

// The record on the wire: 20 bytes, little-endian (message, wParam, lParam).
QByteArray encode(const PostedMessage &message);
// False when the data do not hold a whole record.
bool decode(QByteArrayView data, PostedMessage &message);

// The folder of the sockets: created for the user alone (0700); empty when it cannot be made or
// is not the user's own and closed to others.
QString messageFolder();
// The socket of a window class in that folder; empty for a class that cannot name a socket.
QString socketPath(const QString &windowClass);

// Hands the message to the program whose window class is windowClass. False, quietly, when no
// such program runs or it does not take the message: posting never waits on the receiver's work.
bool postMessage(const QString &windowClass, quint32 message, qint64 wParam, qint64 lParam);

// Frames ------------------------------------------------------------------------------------------
// A frame is the record, with flags in the top bits of its message number (a window message
// number fits in 16 bits, so a plain posted record is a frame without flags), followed, for
// WM_COPYDATA, by its block: the payload size (32 bits), dwData (64 bits), cbData (32 bits) as the
// sender set it, and the bytes of lpData.
constexpr quint32 FrameWaitsForResult = 0x80000000u; // the sender waits for the result
constexpr quint32 FrameHasCopyData = 0x40000000u;    // a WM_COPYDATA block follows
constexpr quint32 FrameIsResult = 0x20000000u;       // the result of the last message that waited
constexpr int RecordSize = 20;
constexpr int CopyDataHeadSize = 12;
// The most a block may carry: a file name of the longest a path may be, with room to spare.
constexpr int MaxPayloadSize = 128 * 1024;

struct CopyData {
  qint64 dwData = 0;
  quint32 cbData = 0; // as the sender set it; only whether it is 0 matters to a receiver
  QByteArray data;    // lpData

  // The UTF-16 text of lpData up to its zero character, never beyond the block.
  QString text() const;
  // A block carrying the text with its zero character; cbData as given.
  static CopyData fromText(qint64 dwData, const QString &text, quint32 cbData);
};

struct Frame {
  PostedMessage message; // the number without flags
  bool waits = false;
  bool isResult = false; // message.lParam is the result
  bool hasCopyData = false;
  CopyData copyData;
};

QByteArray encodeFrame(const Frame &frame);
enum class FrameStatus { Complete, Incomplete, Invalid };
// Reads the first frame of the buffer; consumed is its size when Complete. Invalid for unknown
// flags, a message number beyond 16 bits, a block on any message but WM_COPYDATA, a result that
// waits or carries a block, and a block larger than MaxPayloadSize or shorter than its head.
FrameStatus decodeFrame(QByteArrayView buffer, Frame &frame, qsizetype &consumed);

} // namespace progmsg
