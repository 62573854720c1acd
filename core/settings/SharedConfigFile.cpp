#include "SharedConfigFile.h"

#include "DamagedFile.h"
#include "RegularFile.h"
#include "UserInteraction.h"
#include "XmlDom.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLockFile>
#include <QMutex>
#include <QScopeGuard>

#include <chrono>
#include <memory>
#include <mutex>

namespace cfgfile
{

namespace
{

// A save holds the lock for milliseconds; one older than this was left by a program that died, on
// this machine or another, and is taken over.
constexpr int kStaleLockMs = 3000;
// How long a save waits for a lock that a live program holds. After that the lock counts as
// abandoned by a program that hangs; saves of the next minute do not wait for it again.
constexpr int kLockWaitMs = kStaleLockMs + 1000;
constexpr int kBusyMemoryMs = 60000;
constexpr int kShortLockWaitMs = 100;

QMutex g_busyMutex;
QHash<QString, qint64> g_busySince; // lock file -> when a wait for it last ran out

int lockWait(const QString &lockName)
{
  const QMutexLocker locker(&g_busyMutex);
  const auto it = g_busySince.constFind(lockName);
  const bool recentlyBusy =
      it != g_busySince.constEnd() && QDateTime::currentMSecsSinceEpoch() - *it < kBusyMemoryMs;
  return recentlyBusy ? kShortLockWaitMs : kLockWaitMs;
}

void rememberLock(const QString &lockName, bool busy)
{
  const QMutexLocker locker(&g_busyMutex);
  if (busy)
    g_busySince.insert(lockName, QDateTime::currentMSecsSinceEpoch());
  else
    g_busySince.remove(lockName);
}

// One lock per lock file for the threads of this program; never freed, as lock files are few.
std::recursive_timed_mutex &processLock(const QString &lockName)
{
  const QMutexLocker locker(&g_busyMutex);
  static QHash<QString, std::shared_ptr<std::recursive_timed_mutex>> locks;
  std::shared_ptr<std::recursive_timed_mutex> &lock = locks[lockName];
  if (!lock)
    lock = std::make_shared<std::recursive_timed_mutex>();
  return *lock;
}

thread_local QString t_lastError;

QString nativeName(const QString &fileName)
{
  return QDir::toNativeSeparators(fileName);
}

// Reads and parses the file; a damaged one is set aside and message receives what to tell the
// user (shown by the caller, never while a lock is held).
TSharedReadStatus ReadDocument(const QString &fileName, xml::Document &document, QString &message)
{
  const QFileInfo info(fileName);
  if (!info.exists())
    return TSharedReadStatus::Missing;
  QFile file;
  if (const regularfile::Status status = regularfile::open(file, fileName, regularfile::kTextFileLimit);
      status != regularfile::Status::Opened) {
    const QString why = info.isDir() ? QStringLiteral("it is a folder")
                                     : QStringLiteral("it is ") + regularfile::reasonText(status);
    message = QStringLiteral("The settings file \"%1\" cannot be read (%2).").arg(nativeName(fileName), why);
    return TSharedReadStatus::Unreadable;
  }
  const QByteArray data = file.readAll();
  if (file.error() != QFileDevice::NoError) {
    message = QStringLiteral("The settings file \"%1\" cannot be read (%2).")
                  .arg(nativeName(fileName), file.errorString());
    return TSharedReadStatus::Unreadable;
  }
  file.close();
  if (document.loadFromData(data))
    return TSharedReadStatus::Read;
  const QString keptAs = KeepDamagedFile(fileName);
  message = QStringLiteral(
                "The settings file \"%1\" is damaged and cannot be read (%2). Default settings are used.")
                .arg(fileName, document.error().toString());
  if (!keptAs.isEmpty())
    message += QStringLiteral(" The damaged file was kept as \"%1\".").arg(keptAs);
  document.createRoot(QString());
  return TSharedReadStatus::Damaged;
}

} // namespace

bool WithFileLock(const QString &fileName, const std::function<void()> &work)
{
  const QString lockName = fileName + QStringLiteral(".lock");
  // Savers of this program queue on a lock of the process first: polling the lock file against
  // each other, one of them could go without it for the whole wait under load and run unlocked.
  std::recursive_timed_mutex &local = processLock(lockName);
  const bool localHeld = local.try_lock_for(std::chrono::milliseconds(kLockWaitMs));
  const auto unlockLocal = qScopeGuard([&] {
    if (localHeld)
      local.unlock();
  });
  QLockFile lock(lockName);
  lock.setStaleLockTime(kStaleLockMs);
  const bool held = lock.tryLock(lockWait(lockName));
  rememberLock(lockName, !held && lock.error() == QLockFile::LockFailedError);
  // Without the lock the work still runs: the file is replaced by rename, so the worst a
  // concurrent saver can do is drop an element written in the same instant, while not saving
  // would drop this program's settings for certain.
  work();
  return held;
}

TSharedReadStatus ReadSharedSettings(const QString &fileName, const QString &rootName,
                                     xml::Document &document)
{
  QString message;
  TSharedReadStatus status = ReadDocument(fileName, document, message);
  if (status == TSharedReadStatus::Read &&
      document.root()->name().compare(rootName, Qt::CaseInsensitive) != 0)
    status = TSharedReadStatus::OtherRoot;
  if (status == TSharedReadStatus::Damaged)
    ui::showWarning(message);
  return status;
}

bool LoadSharedSettings(const QString &fileName, const QString &rootName, xml::Document &document)
{
  return ReadSharedSettings(fileName, rootName, document) == TSharedReadStatus::Read;
}

bool UpdateSharedSettings(const QString &fileName, const QString &rootName,
                          const std::function<void(xml::Element *root)> &update)
{
  t_lastError.clear();
  bool saved = false;
  QString warning;
  WithFileLock(fileName, [&] {
    xml::Document document;
    const TSharedReadStatus status = ReadDocument(fileName, document, warning);
    if (status == TSharedReadStatus::Unreadable) {
      t_lastError = warning;
      warning.clear();
      return;
    }
    if (status != TSharedReadStatus::Read)
      document.createRoot(rootName);
    xml::Element *root = document.root();
    if (root->name() != rootName)
      root->setName(rootName);
    update(root);
    saved = document.saveToFile(fileName);
    if (!saved)
      t_lastError = document.error().message;
  });
  if (!warning.isEmpty())
    ui::showWarning(warning);
  return saved;
}

QString LastSharedSettingsError()
{
  return t_lastError;
}

} // namespace cfgfile
