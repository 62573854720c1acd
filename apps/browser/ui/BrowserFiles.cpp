#include "BrowserFiles.h"

#include "IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

const std::array<TAssociationFileType, 12> &AssociationFileTypes()
{
  static const std::array<TAssociationFileType, 12> types{{
      {QStringLiteral("Pentara files (*.CPD)"), 1},
      {QStringLiteral("GEF (*.GEF)"), 2},
      {QStringLiteral("AGS (*.AGS)"), 3},
      {QStringLiteral("Geotech (*.CPT)"), 4},
      {QStringLiteral("GeoMil (*.0*)"), 5},
      {QStringLiteral("v.d. Berg 1 (*.ASC)"), 6},
      {QStringLiteral("v.d. Berg 2 (*.0??)"), 7},
      {QStringLiteral("Hogentogler USA (*.CPD)"), 9},
      {QStringLiteral("Envi 94 (*.STD)"), 10},
      {QStringLiteral("Datem (*.CDF)"), 11},
      {QStringLiteral("CSV text file (*.CSV)"), 12},
      {QStringLiteral("Sondview files (*.SF)"), 13},
  }};
  return types;
}

TRozszerzenie ParseAssociation(const QString &value)
{
  const QString text = value.trimmed();
  const qsizetype at = text.indexOf(u'@');
  TRozszerzenie association;
  association.Extension = (at < 0 ? text : text.left(at)).left(AssociationExtensionLength);
  association.Description = at < 0 ? QString() : text.mid(at + 1).left(AssociationDescriptionLength);
  return association;
}

void ReadAssociations(const QString &fileName,
                      std::array<TRozszerzenia, BrowserFormatCount + 1> &associations)
{
  const IniFile ini(fileName);
  for (const TAssociationFileType &type : AssociationFileTypes()) {
    TRozszerzenia &list = associations[std::size_t(type.Format)];
    list.clear();
    const int length = ini.readInteger(type.Text, QStringLiteral("Length"), 0);
    // A huge count names keys that are not there: only those present can be read, and an absent
    // key in between reads as an empty association, as the writer leaves none out.
    const QStringList keys = ini.keys(type.Text);
    int last = -1;
    for (const QString &key : keys) {
      bool isNumber = false;
      const int n = key.toInt(&isNumber);
      if (isNumber && n >= 0 && n < length)
        last = std::max(last, n);
    }
    for (int i = 0; i <= last; ++i)
      list.push_back(ParseAssociation(ini.readString(type.Text, QString::number(i), QString())));
  }
}

bool WriteAssociations(const QString &fileName,
                       const std::array<TRozszerzenia, BrowserFormatCount + 1> &associations)
{
  IniFile ini(fileName);
  for (const TAssociationFileType &type : AssociationFileTypes()) {
    const TRozszerzenia &list = associations[std::size_t(type.Format)];
    ini.eraseSection(type.Text);
    ini.writeInteger(type.Text, QStringLiteral("Length"), int(list.size()));
    for (int i = 0; i < int(list.size()); ++i)
      ini.writeString(type.Text, QString::number(i),
                      list[std::size_t(i)].Extension + u'@' + list[std::size_t(i)].Description);
  }
  return ini.save(fileName);
}

QStringList FilesOfTest(const QString &testFile, const TRozszerzenia &associations, bool withAssociated)
{
  QStringList files{testFile};
  if (!withAssociated)
    return files;
  const QFileInfo info(testFile);
  const QString stem = info.dir().filePath(info.completeBaseName());
  for (const TRozszerzenie &association : associations) {
    // "*.abc" gives ".abc": the test's name with that extension.
    QString extension = association.Extension;
    if (extension.startsWith(u'*'))
      extension.remove(0, 1);
    if (extension.isEmpty() || extension == u'.')
      continue;
    const QString associated = stem + extension;
    if (QFileInfo(associated).isFile() && !files.contains(associated))
      files << associated;
  }
  return files;
}

TCopyOutcome CopyFilesInto(const QStringList &files, const QString &folder,
                           const std::function<bool(const QString &target)> &overwrite)
{
  TCopyOutcome outcome;
  for (const QString &file : files) {
    const QString target = QDir(folder).filePath(QFileInfo(file).fileName());
    if (QFileInfo(target).absoluteFilePath() == QFileInfo(file).absoluteFilePath() ||
        (QFileInfo::exists(target) && !(overwrite && overwrite(target)))) {
      outcome.Skipped << file;
      continue;
    }
    QFile source(file);
    if (!source.open(QIODevice::ReadOnly)) {
      outcome.Ok = false;
      outcome.Error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(file), source.errorString());
      return outcome;
    }
    // Written beside the target under a temporary name and renamed when whole: a full disc or a
    // refused folder leaves the old file, or none, never a part.
    QSaveFile copy(target);
    bool ok = copy.open(QIODevice::WriteOnly);
    while (ok && !source.atEnd()) {
      const QByteArray block = source.read(1 << 20);
      ok = !block.isEmpty() && copy.write(block) == block.size();
    }
    ok = ok && source.error() == QFile::NoError && copy.commit();
    if (!ok) {
      const QString reason = copy.errorString().isEmpty() ? source.errorString() : copy.errorString();
      copy.cancelWriting();
      outcome.Ok = false;
      outcome.Error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(target), reason);
      return outcome;
    }
    outcome.Copied << target;
  }
  return outcome;
}
