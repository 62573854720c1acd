/*
 * Makes backup copies by two schemes: five numbered files that rotate, and time-stamped copies
 * that are reused when the content already matches. Names are built from the given path, so copies
 * land in the file's own folder.
 */
#include "FormulaFileBackups.h"

#include "RegularFile.h"

#include <QFile>
#include <QFileInfo>

namespace formulas
{

namespace
{

constexpr int BackupCount = 5;

// Replaces only the last suffix: "a.b.def" with n = 2 becomes "a.b.2".
QString numberedName(const QString &fileName, int n)
{
  const QFileInfo info(fileName);
  const QString suffix = info.suffix();
  const QString stem = suffix.isEmpty() ? fileName : fileName.left(fileName.size() - suffix.size() - 1);
  return stem + u'.' + QString::number(n);
}

// QFile::copy refuses an existing target; the copy replaces it.
bool copyOver(const QString &from, const QString &to)
{
  if (QFileInfo::exists(to) && !QFile::remove(to))
    return false;
  return QFile::copy(from, to);
}

// A failed read counts as different, so the caller moves on to the next name.
bool sameContent(const QString &a, const QString &b)
{
  const regularfile::Contents fa = regularfile::read(a, regularfile::kTextFileLimit);
  if (!fa.ok())
    return false;
  const regularfile::Contents fb = regularfile::read(b, regularfile::kTextFileLimit);
  return fb.ok() && fa.bytes == fb.bytes;
}

} // namespace

bool RotateBackup(const QString &fileName)
{
  for (int n = 1; n <= BackupCount; ++n)
    if (!QFileInfo::exists(numberedName(fileName, n)))
      return copyOver(fileName, numberedName(fileName, n));
  // The oldest must go first, because QFile::rename does not overwrite: then 2 moves to 1, 3 to 2,
  // and each target is free by its turn.
  if (!QFile::remove(numberedName(fileName, 1)))
    return false;
  for (int n = 2; n <= BackupCount; ++n)
    if (!QFile::rename(numberedName(fileName, n), numberedName(fileName, n - 1)))
      return false;
  return copyOver(fileName, numberedName(fileName, BackupCount));
}

QString KeepTimestampedCopy(const QString &fileName, const QDateTime &now)
{
  const QString base = fileName + u'_' + now.toString(QStringLiteral("yyyyMMdd_HHmmss"));
  for (int n = 1; n < 1000; ++n) {
    const QString target = base + (n > 1 ? u'_' + QString::number(n) : QString()) + QStringLiteral(".backup");
    if (!QFileInfo::exists(target))
      return QFile::copy(fileName, target) ? target : QString();
    if (sameContent(fileName, target))
      return target;
  }
  return {};
}

} // namespace formulas
