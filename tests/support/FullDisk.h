#pragma once
// A real full filesystem for tests: the work runs in a child process with a private mount
// namespace in which a small tmpfs is mounted on an empty folder, so nothing of the machine's own
// filesystems fills up. Where the machine refuses private namespaces the test is skipped.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>

namespace fulldisk
{

struct Result {
  bool ran = false;
  QString skipped; // why the work could not run
  QString failure; // what the work reported; empty when it passed
};

namespace detail
{

inline bool writeText(const char *path, const QByteArray &text)
{
  const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
  if (fd < 0)
    return false;
  const bool ok = ::write(fd, text.constData(), size_t(text.size())) == text.size();
  ::close(fd);
  return ok;
}

[[noreturn]] inline void report(int pipeFd, int code, const QByteArray &text)
{
  if (!text.isEmpty())
    (void)!::write(pipeFd, text.constData(), size_t(text.size()));
  ::_exit(code);
}

inline int threadCount()
{
  return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

constexpr int kSkip = 77;

} // namespace detail

// Fills the filesystem that holds dir until not one byte more fits.
inline void fill(const QString &dir)
{
  QFile filler(QDir(dir).filePath(QStringLiteral("filler")));
  if (!filler.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
    return;
  const QByteArray block(4096, 'f');
  while (filler.write(block) == block.size()) {
  }
  while (filler.write("f", 1) == 1) {
  }
}

// Runs work(dir) on a fresh tmpfs of sizeBytes mounted on dir; work returns an empty text when all
// its checks held, otherwise what failed.
inline Result run(qint64 sizeBytes, const std::function<QString(const QString &dir)> &work)
{
  Result result;
  // A forked copy of a process with other threads may hang on a lock one of them held.
  if (detail::threadCount() != 1) {
    result.skipped = QStringLiteral("the test process runs several threads; fork is not safe");
    return result;
  }
  QTemporaryDir base;
  const QString dir = base.filePath(QStringLiteral("full"));
  QDir().mkpath(dir);
  int fds[2];
  if (::pipe(fds) != 0) {
    result.skipped = QStringLiteral("no pipe");
    return result;
  }
  const uid_t uid = ::getuid();
  const gid_t gid = ::getgid();
  const QByteArray dirBytes = QFile::encodeName(dir);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
      detail::report(fds[1], detail::kSkip,
                     QByteArray("no private mount namespace: ") + std::strerror(errno));
    detail::writeText("/proc/self/setgroups", "deny");
    detail::writeText("/proc/self/uid_map", "0 " + QByteArray::number(uid) + " 1");
    detail::writeText("/proc/self/gid_map", "0 " + QByteArray::number(gid) + " 1");
    ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr);
    const QByteArray options = "size=" + QByteArray::number(sizeBytes);
    if (::mount("tmpfs", dirBytes.constData(), "tmpfs", 0, options.constData()) != 0)
      detail::report(fds[1], detail::kSkip, QByteArray("tmpfs cannot be mounted: ") + std::strerror(errno));
    const QString failure = work(dir);
    detail::report(fds[1], failure.isEmpty() ? 0 : 1, failure.toUtf8());
  }
  ::close(fds[1]);
  QByteArray text;
  char buffer[512];
  for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) != 0;) {
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0)
      break;
    text.append(buffer, n);
  }
  ::close(fds[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == detail::kSkip) {
    result.skipped = QString::fromUtf8(text);
    return result;
  }
  result.ran = true;
  if (!WIFEXITED(status))
    result.failure = QStringLiteral("the work ended abnormally");
  else if (WEXITSTATUS(status) != 0)
    result.failure = text.isEmpty() ? QStringLiteral("the work failed") : QString::fromUtf8(text);
  return result;
}

} // namespace fulldisk

// Runs the work on a full filesystem inside a test: skips with the reason where none can be made.
#define RUN_ON_FULL_DISK(sizeBytes, ...)                                                                     \
  do {                                                                                                       \
    const fulldisk::Result fullDiskResult = fulldisk::run(sizeBytes, __VA_ARGS__);                           \
    if (!fullDiskResult.ran)                                                                                 \
      GTEST_SKIP() << "no full filesystem can be made here: " << fullDiskResult.skipped.toStdString();       \
    EXPECT_TRUE(fullDiskResult.failure.isEmpty()) << fullDiskResult.failure.toStdString();                   \
  } while (false)
