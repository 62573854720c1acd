#include "WorkerThreads.h"

#include <QThread>

#include <sys/resource.h>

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
  // Only a limit on the address space makes a thread's stack fail to map; without one every load
  // would pay for starting and joining a thread per core for nothing.
  rlimit limit{};
  if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
    return true;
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
