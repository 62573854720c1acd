/*
 * Keeps the last directory and last project ID in a small XML file and chooses the folder it lives
 * in. The program asks KartoloDataFolder first and builds the file name from its result;
 * LoadFromXML then fills a TCADCFG, and SaveToXML writes it back in the same shape. Failures while
 * reading are quiet: the values held before stay, and the folder falls back to the program's own.
 */
#include "KartoloConfig.h"

#include "ConfigFolder.h"
#include "Text8Bit.h"
#include "XmlDom.h"

#include <QDir>
#include <QFileInfo>

QString ProgramDataFolder;
QString CadCfgFileName;
TCADCFG *CadCfg = nullptr;

namespace
{
const QString kRoot = QStringLiteral("KartoloConfig");
const QString kGeneral = QStringLiteral("General");
const QString kLastDirectory = QStringLiteral("LastDirectory");
const QString kLastProjectID = QStringLiteral("LastProjectID");
} // namespace

void TCADCFG::LoadFromXML(const QString &fileName)
{
  if (!QFileInfo::exists(fileName))
    return;
  xml::Document doc;
  if (!doc.loadFromFile(fileName))
    return;
  if (doc.root()->name().compare(kRoot, Qt::CaseInsensitive) != 0)
    return;
  const xml::Element *general = doc.root()->findChild(kGeneral);
  if (!general)
    return;
  if (general->hasAttribute(kLastDirectory))
    LastDirectory = general->attribute(kLastDirectory);
  if (general->hasAttribute(kLastProjectID)) {
    bool ok = false;
    const int id = general->attribute(kLastProjectID).trimmed().toInt(&ok);
    // Text that is not a whole number, or does not fit an int, leaves ok false and the old ID in
    // place; " 12 " reads as 12.
    if (ok)
      LastProjectID = id;
  }
}

bool TCADCFG::SaveToXML(const QString &fileName, QString *error) const
{
  xml::Document doc;
  xml::Element *general = doc.createRoot(kRoot)->addChild(kGeneral);
  general->setAttribute(kLastDirectory, LastDirectory);
  general->setAttribute(kLastProjectID, QString::number(LastProjectID));
  return text8::writeFileAtomically(fileName, doc.saveToData(true), error);
}

QString KartoloDataFolder(const QString &programFolder)
{
  const QString allUsers = AllUsersProfileFolder().trimmed();
  if (allUsers.isEmpty() || !QFileInfo(allUsers).isDir())
    return programFolder;
  const QString folder = QDir(allUsers).filePath(QStringLiteral("Kestrand/Pentara/Kartolo"));
  if (!QDir().mkpath(folder))
    return programFolder;
  return folder;
}
