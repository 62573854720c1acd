/*
 * Tries up to 999 candidate names in order and attempts one rename, on the first free one; a
 * failed rename is not retried under a later number.
 */
#include "DamagedFile.h"

#include <QFile>
#include <QFileInfo>

namespace cfgfile
{

QString KeepDamagedFile(const QString &path)
{
  if (!QFileInfo::exists(path))
    return {};
  for (int n = 1; n < 1000; ++n) {
    const QString target = path + QStringLiteral(".damaged") + (n > 1 ? QString::number(n) : QString());
    if (QFileInfo::exists(target))
      continue;
    return QFile::rename(path, target) ? target : QString();
  }
  return {};
}

} // namespace cfgfile
