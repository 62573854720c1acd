#pragma once
// Messages between the suite's programs. A program that accepts messages listens on a local
// socket named after its main window class; a message is the message number with its two
// parameters, as the programs have always exchanged them.
#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace progmsg
{

constexpr quint32 WM_USER = 0x0400;

struct PostedMessage {
  quint32 message = 0;
  qint64 wParam = 0;
  qint64 lParam = 0;
};

// The record on the wire: 20 bytes, little-endian (message, wParam, lParam).
QByteArray encode(const PostedMessage &message);
// False when the data do not hold a whole record.
bool decode(const QByteArray &data, PostedMessage &message);

// Hands the message to the program whose window class is windowClass. False, quietly, when no
// such program runs or it does not take the message: posting never waits on the receiver's work.
bool postMessage(const QString &windowClass, quint32 message, qint64 wParam, qint64 lParam);

} // namespace progmsg
