#pragma once
// The address space the process holds now, for tests that set a limit just above it.
#include <QByteArray>
#include <QFile>

#include <sys/resource.h>

// In bytes (VmSize); 0 where the system does not tell.
inline rlim_t addressSpaceInUse()
{
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly))
    return 0;
  for (const QByteArray &line : status.readAll().split('\n'))
    if (line.startsWith("VmSize:"))
      return rlim_t(line.mid(7).trimmed().split(' ').value(0).toULongLong()) * 1024;
  return 0;
}
