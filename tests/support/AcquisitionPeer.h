#pragma once
// A stand-in for the field acquisition program: it creates the three shared-memory segments with
// real QSharedMemory, connects to the interpretation program's socket like any other program of
// the user, sends its commands and records every message that comes back. It reads on a thread
// of its own and answers messages that wait at once (result 0), as its window would, unless told
// not to; the test's thread runs the interpretation program's events (PumpUntil).
#include "LinkSegments.h"
#include "ProgramMessages.h"
#include "SharedSegment.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSharedMemory>
#include <QtEndian>

#include <atomic>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// The program's events need an application object; one for the whole test process, of the kind
// the first caller asks for (widgets need a QApplication).
template <typename Application = QCoreApplication> void EnsureCoreApplication()
{
  static int argc = 1;
  static char name[] = "suite-test";
  static char *argv[] = {name, nullptr};
  if (!QCoreApplication::instance())
    new Application(argc, argv);
}

class TAcquisitionPeer
{
public:
  static constexpr qint64 WindowHandle = 0x5150;
  static constexpr qsizetype HeaderSegmentSize = 280;
  // Off: messages that wait are recorded but never answered, as by a peer that hangs.
  std::atomic<bool> Answers{true};

  // The segments' names are fixed, so peers of tests that run side by side take turns.
  TAcquisitionPeer()
  {
    EnsureCoreApplication();
    const QByteArray lock =
        QFile::encodeName(QDir::tempPath() + QStringLiteral("/suite-acquisition-peer.lock"));
    m_lockFd = ::open(lock.constData(), O_RDWR | O_CREAT, 0600);
    if (m_lockFd >= 0)
      ::flock(m_lockFd, LOCK_EX);
  }

  ~TAcquisitionPeer()
  {
    Disconnect();
    m_segments.clear();
    if (m_lockFd >= 0) {
      ::flock(m_lockFd, LOCK_UN);
      ::close(m_lockFd);
    }
  }

  // Segments -------------------------------------------------------------------------------------

  // Creates (or recreates) the segment with the given size, zeroed.
  bool CreateSegment(const QString &name, qsizetype size)
  {
    m_segments.erase(name);
    auto segment = std::make_unique<QSharedMemory>();
    segment->setNativeKey(shmem::nativeKey(name));
    if (!segment->create(size)) {
      // Left by a test that did not end cleanly: the last detach removes it.
      if (segment->error() == QSharedMemory::AlreadyExists && segment->attach())
        segment->detach();
      if (!segment->create(size))
        return false;
    }
    std::memset(segment->data(), 0, std::size_t(segment->size()));
    m_segments[name] = std::move(segment);
    return true;
  }
  void DropSegment(const QString &name) { m_segments.erase(name); }
  bool CreateAllSegments()
  {
    return CreateSegment(linkshm::ChannelsSegment, linkshm::ChannelsSize) &&
           CreateSegment(linkshm::HeaderSegment, HeaderSegmentSize) &&
           CreateSegment(linkshm::DataSegment, linkshm::DataSize);
  }
  QSharedMemory *Segment(const QString &name)
  {
    const auto it = m_segments.find(name);
    return it == m_segments.end() ? nullptr : it->second.get();
  }

  void WriteBytes(const QString &name, qsizetype offset, const QByteArray &bytes)
  {
    QSharedMemory *segment = Segment(name);
    if (segment && offset >= 0 && offset + bytes.size() <= segment->size())
      std::memcpy(static_cast<char *>(segment->data()) + offset, bytes.constData(),
                  std::size_t(bytes.size()));
  }
  void WriteFlags(const std::array<int, linkshm::ChannelCount> &flags)
  {
    QByteArray bytes;
    for (int flag : flags)
      bytes.append(char(flag));
    WriteBytes(linkshm::ChannelsSegment, 0, bytes);
  }
  // A short string: the length byte as stated (the text's own length unless given), then the text.
  void WriteShortString(qsizetype offset, const QByteArray &text, int statedLength = -1)
  {
    QByteArray bytes(1, char(statedLength < 0 ? text.size() : statedLength));
    WriteBytes(linkshm::HeaderSegment, offset, bytes + text);
  }
  void WriteCount(qint32 count)
  {
    uchar bytes[4];
    qToLittleEndian<qint32>(count, bytes);
    WriteBytes(linkshm::DataSegment, linkshm::CountOffset, QByteArray(reinterpret_cast<char *>(bytes), 4));
  }
  void WriteFloat(qsizetype floatIndex, float value)
  {
    uchar bytes[4];
    qToLittleEndian<float>(value, bytes);
    WriteBytes(linkshm::DataSegment, floatIndex * 4, QByteArray(reinterpret_cast<char *>(bytes), 4));
  }
  // n readings: depth(i) and value(k, i) for positions k of the channel table.
  void WriteReadings(int n, const std::function<float(int)> &depth,
                     const std::function<float(int, int)> &value)
  {
    for (int i = 0; i < n; ++i) {
      WriteFloat(70000 + i, depth(i));
      for (int k = 0; k < linkshm::ChannelCount; ++k)
        WriteFloat(qsizetype(k) * 10000 + i, value(k, i));
    }
    WriteCount(n);
  }

  // Socket ---------------------------------------------------------------------------------------

  bool Connect(const QString &windowClass)
  {
    Disconnect();
    const QByteArray path = QFile::encodeName(progmsg::socketPath(windowClass));
    sockaddr_un address{};
    if (path.isEmpty() || path.size() >= qsizetype(sizeof address.sun_path))
      return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
    m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_fd < 0 || ::connect(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
      Disconnect();
      return false;
    }
    m_stop = false;
    m_reader = std::thread([this] { readLoop(); });
    return true;
  }
  void Disconnect()
  {
    m_stop = true;
    if (m_reader.joinable())
      m_reader.join();
    if (m_fd >= 0)
      ::close(m_fd);
    m_fd = -1;
  }

  bool Write(const QByteArray &bytes)
  {
    std::lock_guard lock(m_writeMutex);
    qsizetype done = 0;
    while (m_fd >= 0 && done < bytes.size()) {
      const ssize_t n =
          ::send(m_fd, bytes.constData() + done, std::size_t(bytes.size() - done), MSG_NOSIGNAL);
      if (n <= 0)
        return false;
      done += n;
    }
    return done == bytes.size();
  }
  bool Post(quint32 message, qint64 wParam, qint64 lParam, bool waits = false)
  {
    progmsg::Frame frame;
    frame.message = {message, wParam, lParam};
    frame.waits = waits;
    return Write(progmsg::encodeFrame(frame));
  }
  // An acquisition command, posted from the peer's window.
  bool Command(int command, bool waits = false) { return Post(1124, WindowHandle, command, waits); }

  // What came back ------------------------------------------------------------------------------

  std::vector<progmsg::Frame> Received()
  {
    std::lock_guard lock(m_readMutex);
    return m_received;
  }
  // The lParams of the WM_USER+100 messages received, in order.
  std::vector<qint64> Replies()
  {
    std::vector<qint64> replies;
    for (const progmsg::Frame &frame : Received())
      if (frame.message.message == 1124)
        replies.push_back(frame.message.lParam);
    return replies;
  }
  std::vector<qint64> Results()
  {
    std::lock_guard lock(m_readMutex);
    return m_results;
  }
  void ClearReceived()
  {
    std::lock_guard lock(m_readMutex);
    m_received.clear();
    m_results.clear();
  }

  // Runs the interpretation program's events until done() or the time is up.
  static bool PumpUntil(const std::function<bool()> &done, int timeoutMs = 5000)
  {
    const QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
      if (deadline.hasExpired())
        return false;
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
      QCoreApplication::sendPostedEvents();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  // Runs the events for a while: for checks that nothing comes.
  static void PumpFor(int ms)
  {
    PumpUntil([] { return false; }, ms);
  }
  // A command sent so that it waits, and the events run until its result is back.
  bool CommandAndWait(int command, int timeoutMs = 5000)
  {
    const std::size_t before = Results().size();
    return Command(command, true) && PumpUntil([&] { return Results().size() > before; }, timeoutMs);
  }

private:
  void readLoop()
  {
    QByteArray buffer;
    char chunk[4096];
    while (!m_stop) {
      pollfd p{m_fd, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0)
        continue;
      const ssize_t n = ::recv(m_fd, chunk, sizeof chunk, 0);
      if (n <= 0)
        return;
      buffer.append(chunk, n);
      for (;;) {
        progmsg::Frame frame;
        qsizetype used = 0;
        if (progmsg::decodeFrame(buffer, frame, used) != progmsg::FrameStatus::Complete)
          break;
        buffer.remove(0, used);
        if (frame.isResult) {
          std::lock_guard lock(m_readMutex);
          m_results.push_back(frame.message.lParam);
          continue;
        }
        {
          std::lock_guard lock(m_readMutex);
          m_received.push_back(frame);
        }
        if (frame.waits && Answers) {
          progmsg::Frame result;
          result.isResult = true;
          Write(progmsg::encodeFrame(result));
        }
      }
    }
  }

  int m_lockFd = -1;
  int m_fd = -1;
  std::map<QString, std::unique_ptr<QSharedMemory>> m_segments;
  std::thread m_reader;
  std::atomic<bool> m_stop{false};
  std::mutex m_writeMutex;
  std::mutex m_readMutex;
  std::vector<progmsg::Frame> m_received;
  std::vector<qint64> m_results;
};
