/*
 * Reads and writes the user's changes to the CPT map as text lines. Loading merges into the list
 * it is given, so the list should already hold the defaults; saving compares against a freshly
 * built default list to decide which unmapped entries need a line.
 */
#include "CPTToBrevandFile.h"

#include "CPTToBrevand.h"
#include "RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

QString CPTToBrevandMapFile(const QString &aConfigFile)
{
  return QFileInfo(aConfigFile).absoluteDir().filePath(QStringLiteral("CPTToBrevand.cfg"));
}

bool LoadCPTToBrevandMap(TCPTToBrevandList &aMap, const QString &aFileName)
{
  if (!regularfile::present(aFileName))
    return true;
  QFile file;
  if (regularfile::open(file, aFileName, regularfile::kTextFileLimit) != regularfile::Status::Opened)
    return false;
  // Valid lines are short; a longer one is junk and is skipped without being kept whole.
  constexpr qint64 longestLine = 64;
  while (!file.atEnd()) {
    QByteArray line = file.readLine(longestLine + 1);
    // The limit of 65 bytes leaves room for 64 characters and the newline. A full read without a
    // newline means the line goes on, and its rest must be drained too, or the tail would be
    // parsed as a line of its own.
    if (line.size() > longestLine && !line.endsWith('\n')) {
      while (!file.atEnd() && !file.readLine(4096).endsWith('\n')) {
      }
      continue;
    }
    line = line.trimmed();
    const int separator = line.indexOf(';');
    if (separator < 0)
      continue;
    bool cptOK = false, databaseOK = false;
    // "32;121" gives 32 and 121, while "32;121;5" is skipped because "121;5" is no integer.
    const int cpt = line.left(separator).toInt(&cptOK);
    const int database = line.mid(separator + 1).toInt(&databaseOK);
    if (cptOK && databaseOK)
      aMap.AddNew(cpt, database);
  }
  return true;
}

bool SaveCPTToBrevandMap(const TCPTToBrevandList &aMap, const QString &aFileName)
{
  // QSaveFile writes to a temporary file and replaces the old one only in commit(), so a failed
  // write leaves the earlier map intact.
  QSaveFile file(aFileName);
  if (!file.open(QIODevice::WriteOnly))
    return false;
  // A built-in pair the user cleared is written as cleared, else the next start would bring it back.
  const TCPTToBrevandList builtIn;
  for (int i = 0; i < aMap.Count(); ++i) {
    const TCPTToBrevand *entry = aMap.Get(i);
    const TCPTToBrevand *original = builtIn.FindByCPTID(entry->CPTID());
    if (entry->BrevandID != -1 || (original && original->BrevandID != -1))
      file.write(QStringLiteral("%1;%2\r\n").arg(entry->CPTID()).arg(entry->BrevandID).toLatin1());
  }
  return file.commit();
}
