/*
 * Copies chosen header fields from one file into the working test, or from the working test into a
 * list of files. Both directions load a file into a separate test object and use the same field
 * copy. The batch goes on past a file it cannot handle and gathers a line for each into one
 * closing report.
 */
#include "CommonHeaderValues.h"

#include "DaneSondowania.h"
#include "TestFileLoader.h"
#include "UserInteraction.h"

#include <QDir>
#include <QFileInfo>

namespace
{
bool readOwnTestFile(TDaneSondowania &test, const QString &file)
{
  test.ZwolnijKanaly();
  QString directory;
  return QFileInfo(file).isFile() && LoadTestFile(test, ffNone, file, false, directory);
}

void copyFields(const TDaneSondowania &from, TDaneSondowania &to, const std::vector<int> &fieldIDs)
{
  for (int id : fieldIDs) {
    const THeaderField *source = from.GetHeaderField(id);
    THeaderField *target = to.GetHeaderField(id);
    // A field missing on either side is skipped without a report.
    if (source && target)
      target->AssignFieldValue(source);
  }
}

QString xmlTwin(const QString &file)
{
  // Only the last suffix is dropped, so a.b.cpd maps to a.b.xcpd.
  const QFileInfo info(file);
  return info.dir().filePath(info.completeBaseName() + QStringLiteral(".xcpd"));
}
} // namespace

bool CopyHeaderValuesFromFile(TDaneSondowania &working, const std::vector<int> &fieldIDs, const QString &file)
{
  TDaneSondowania source(working.CFG);
  if (!readOwnTestFile(source, file))
    return false;
  copyFields(source, working, fieldIDs);
  return true;
}

QString ExecuteCommonHeaderValues(const TDaneSondowania &working, const std::vector<int> &fieldIDs,
                                  const QStringList &files, QStringList *skipped,
                                  const std::function<void(int index, const QString &file)> &progress)
{
  if (fieldIDs.empty())
    return QStringLiteral("Please select any header element to change");
  if (files.isEmpty())
    return QStringLiteral("Please add some files first");
  QStringList problems;
  TDaneSondowania test(working.CFG);
  for (int index = 0; index < files.size(); ++index) {
    const QString &file = files[index];
    if (progress)
      progress(index, file);
    const bool classic = QFileInfo(file).suffix().compare(QLatin1String("cpd"), Qt::CaseInsensitive) == 0;
    // Checked before the file is read. A .cpd listed twice is written the first time and refused
    // the second, as its twin then exists.
    if (classic && QFileInfo::exists(xmlTwin(file))) {
      problems << QStringLiteral("%1: not written, %2 exists").arg(file, QFileInfo(xmlTwin(file)).fileName());
      continue;
    }
    if (!readOwnTestFile(test, file)) {
      problems << QStringLiteral("%1: cannot be read").arg(file);
      continue;
    }
    // SaveTestFile takes no path, so the name must be set before saving.
    test.FileName = file;
    copyFields(working, test, fieldIDs);
    if (!SaveTestFile(test, cpdXML))
      problems << QStringLiteral("%1: cannot be written").arg(file);
  }
  QString report = QStringLiteral("Finished");
  if (!problems.isEmpty())
    report += QLatin1Char('\n') + problems.join(QLatin1Char('\n'));
  ui::showMessage(report);
  if (skipped)
    *skipped = problems;
  // Empty means the run took place, even if some files failed.
  return {};
}
