#pragma once
// A stand-in for the interpretation program's window as other programs reach it: it listens under
// a window class on a thread of its own, records every message with its copy-data block and answers
// those that wait with a set result, so the test's thread may send and wait as a real sender does.
#include "MessageLink.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <vector>

class TInterpretationStandIn
{
public:
  explicit TInterpretationStandIn(const QString &windowClass) : m_thread(*this, windowClass)
  {
    std::unique_lock lock(m_mutex);
    m_thread.start();
    m_changed.wait(lock, [this] { return m_ready; });
  }
  ~TInterpretationStandIn()
  {
    Release();
    m_thread.quit();
    m_thread.wait();
  }
  TInterpretationStandIn(const TInterpretationStandIn &) = delete;
  TInterpretationStandIn &operator=(const TInterpretationStandIn &) = delete;

  bool Listening() const { return m_listening; }
  // The result of a message that waits (1: a dialog is open and the file is refused).
  std::atomic<qint64> Reply{0};
  // Off: a message that waits is held until Release, as by a program that hangs.
  std::atomic<bool> Answers{true};
  // On: a file handed over is held until Release while the stand-in goes on answering other
  // messages, as by a program asking its user a question before it takes the file.
  std::atomic<bool> AsksQuestion{false};

  void Release()
  {
    std::lock_guard lock(m_mutex);
    m_released = true;
    m_changed.notify_all();
  }
  std::vector<progmsg::Frame> Received() const
  {
    std::lock_guard lock(m_mutex);
    return m_frames;
  }

private:
  class Thread : public QThread
  {
  public:
    Thread(TInterpretationStandIn &owner, const QString &windowClass) : m_owner(owner), m_class(windowClass)
    {
    }

  protected:
    void run() override
    {
      progmsg::MessageListener listener;
      listener.handler = [this](progmsg::Connection &, const progmsg::Frame &frame) -> qint64 {
        std::unique_lock lock(m_owner.m_mutex);
        m_owner.m_frames.push_back(frame);
        if (frame.waits && m_owner.AsksQuestion && frame.message.message == progmsg::WM_COPYDATA) {
          // The question's own event loop: other connections are served meanwhile.
          while (!m_owner.m_released) {
            lock.unlock();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            QThread::msleep(2);
            lock.lock();
          }
          return m_owner.Reply;
        }
        if (frame.waits && !m_owner.Answers)
          m_owner.m_changed.wait(lock, [this] { return m_owner.m_released; });
        return m_owner.Reply;
      };
      m_owner.m_listening = listener.listen(m_class);
      {
        std::lock_guard lock(m_owner.m_mutex);
        m_owner.m_ready = true;
        m_owner.m_changed.notify_all();
      }
      exec();
    }

  private:
    TInterpretationStandIn &m_owner;
    QString m_class;
  };

  mutable std::mutex m_mutex;
  std::condition_variable m_changed;
  bool m_ready = false;
  bool m_released = false;
  std::atomic<bool> m_listening{false};
  std::vector<progmsg::Frame> m_frames;
  Thread m_thread;
};
