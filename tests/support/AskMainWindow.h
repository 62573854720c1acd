#pragma once
// A started program asked, through its message socket, for its main window (WM_USER+150).
#include "ProgramMessages.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QLocalSocket>
#include <QProcess>
#include <QString>

#include <optional>

// Waits for the answer; none when the program cannot be reached or ends first. The program listens
// once its window is up, so until then the connection is refused and tried again.
inline std::optional<qint64> AskMainWindow(const QString &socket, QProcess &program)
{
  QLocalSocket link;
  QDeadlineTimer deadline(60000);
  while (true) {
    link.connectToServer(socket);
    if (link.waitForConnected(5000))
      break;
    if (deadline.hasExpired() || program.waitForFinished(20))
      return std::nullopt;
  }
  progmsg::Frame ask;
  ask.message = {1174, 0, 0};
  ask.waits = true;
  link.write(progmsg::encodeFrame(ask));
  QByteArray buffer;
  while (!deadline.hasExpired()) {
    if (!link.waitForReadyRead(int(deadline.remainingTime())))
      return std::nullopt;
    buffer += link.readAll();
    progmsg::Frame answer;
    qsizetype used = 0;
    if (progmsg::decodeFrame(buffer, answer, used) == progmsg::FrameStatus::Complete && answer.isResult)
      return answer.message.lParam;
  }
  return std::nullopt;
}
