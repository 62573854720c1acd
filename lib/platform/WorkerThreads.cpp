#include "WorkerThreads.h"

#include <QThread>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace platform
{

bool workerThreadsCanStart()
{
  const int wanted = std::max(1, QThread::idealThreadCount());
  std::mutex lock;
  std::condition_variable released;
  bool release = false;
  std::vector<std::thread> threads;
  bool started = true;
  try {
    threads.reserve(std::size_t(wanted));
    // Each one waits until all are there, so that their stacks are held at the same time.
    for (int i = 0; i < wanted; ++i)
      threads.emplace_back([&] {
        std::unique_lock<std::mutex> hold(lock);
        released.wait(hold, [&] { return release; });
      });
  } catch (const std::system_error &) {
    started = false;
  } catch (const std::bad_alloc &) {
    started = false;
  }
  {
    const std::lock_guard<std::mutex> hold(lock);
    release = true;
  }
  released.notify_all();
  for (std::thread &thread : threads)
    thread.join();
  return started;
}

} // namespace platform
