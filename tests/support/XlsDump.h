#pragma once
// Runs the independent .xls reader (python3-xlrd, installed by scripts/install-deps.sh) on a file
// and returns what it found (with summary only the first and last rows' cells); an object with "error" when
// it could not read the file.
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include "TestData.h"

inline QJsonObject dumpXls(const QString &path, bool summary = false)
{
  const QString script = testData(u"/../support/xls_dump.py");
  // Debian's interpreter: the one python3-xlrd belongs to, whatever python3 is first on PATH.
  const QString python = QFile::exists(QStringLiteral("/usr/bin/python3"))
                             ? QStringLiteral("/usr/bin/python3")
                             : QStringLiteral("python3");
  QProcess process;
  process.start(python, {script, path, summary ? QStringLiteral("summary") : QStringLiteral("all")});
  if (!process.waitForFinished(60000) || process.exitCode() != 0)
    return {{"error", QString::fromUtf8(process.readAllStandardError())}};
  return QJsonDocument::fromJson(process.readAllStandardOutput()).object();
}
