/*
 * Saves and opens a project, a 7z archive in which Contents.xml describes records and analyses
 * while samples and spectra lie beside it as separate items. Both directions handle the records
 * before the analyses, because the analyses are given the list of records. Loading returns -1 for
 * an archive that cannot be opened, -2 for missing or unreadable contents, -3 for another version
 * and -4 for a bad record; otherwise it returns the analyses' own result, or 0 without analyses.
 */
#include "SCFile.h"

#include "NumberText.h"
#include "PelorCompression.h"
#include "SCAnalyses.h"
#include "SCData.h"
#include "Text8Bit.h"
#include "UserInteraction.h"
#include "XmlUtils.h"

#include <QDir>
#include <QFileInfo>

namespace
{

// Projects written on Windows keep "\" in their paths.
QString portablePath(QString path)
{
  return path.replace(u'\\', u'/');
}

// A path that is already absolute ignores the folder. Folder "/p/a" with "../d/1.aci" gives
// "/p/d/1.aci".
QString expanded(const QString &folder, const QString &relative)
{
  return QDir::cleanPath(QDir(folder).absoluteFilePath(relative));
}

// Must build the same names as streamName in SCData.cpp, or the size check would look at items the
// record never reads.
QString itemName(int index, const char *kind)
{
  return QStringLiteral("Data\\%1.%2").arg(index).arg(QLatin1String(kind));
}

// The record reader cuts longer items; a project that holds one is damaged, not to be half read.
bool itemsWithinLimits(const TPelorCompression &zip, int index)
{
  const QByteArray *dat = zip.GetStream(itemName(index, "dat"));
  const QByteArray *spec = zip.GetStream(itemName(index, "spec"));
  // A sample takes 8 bytes and a bin 16. An absent item passes, since a record may have no samples
  // or no spectrum.
  return (!dat || dat->size() <= qsizetype(SCMaxSamples) * 8) &&
         (!spec || spec->size() <= (qsizetype(SCMaxSamples) / 2 + 1) * 16);
}

} // namespace

// The record list is held by reference, so it must outlive this object.
TSCFile::TSCFile(std::vector<std::unique_ptr<TSCData>> &data, TSCAnalyses &analyses)
    : Data(data), Analyses(analyses)
{
}

// The node pointers point into the document, so they are dropped together with it.
void TSCFile::Clear()
{
  xmlContents.reset();
  nodeMain = nodeData = nodeAnalyses = nullptr;
}

bool TSCFile::SaveToFile(const QString &fileName, QString *error)
{
  FFileName = fileName;
  // "site" becomes "site.seismic", while "site.v2" already has a suffix and stays as it is.
  if (QFileInfo(FFileName).suffix().isEmpty())
    FFileName += QStringLiteral(".seismic");
  Clear();
  QString reason;
  try {
    auto zip = TPelorCompression::CreateArchive(wat7z);
    xmlContents = std::make_unique<xml::Document>();
    xmlContents->setWritesProlog(false);
    xml::Element *root = xmlContents->createRoot(QStringLiteral("SC_File"));
    nodeMain = root->addChild(QStringLiteral("Main"));
    nodeMain->addChild(QStringLiteral("Version"))->setText(numtext::formatInt(SCFileVersion));
    // The absolute path lets LoadFromFile look for record files in the folder where the project
    // was saved.
    nodeMain->addChild(QStringLiteral("FileName"))->setText(QFileInfo(FFileName).absoluteFilePath());
    nodeData = root->addChild(QStringLiteral("Data"));
    nodeData->setAttribute(QStringLiteral("Count"), numtext::formatInt(qint64(Data.size())));
    const QDir projectFolder = QFileInfo(FFileName).absoluteDir();
    QList<TSCData *> list;
    for (std::size_t i = 0; i < Data.size(); ++i) {
      TSCData *record = Data[i].get();
      list.append(record);
      xml::Element *e = record->SaveToXML(int(i), nodeData, zip.get());
      // An empty name stays empty, and the loader then skips the search for the file.
      const QString relative =
          record->FileName().isEmpty() ? QString() : projectFolder.relativeFilePath(record->FileName());
      // Replaces the text of the FileName element the record has just written, so the project
      // stores the path relative to its own folder.
      FindOrAddChild(e, QStringLiteral("FileName"))->setText(relative);
    }
    nodeAnalyses = Analyses.SaveToXML(root, list);
    // The XML goes in last because the tree is complete only once the analyses have been added.
    zip->AddStream(QStringLiteral("Contents.xml"), xmlContents->saveToData(true));
    zip->Compress(1);
    if (text8::writeFileAtomically(FFileName, zip->CompressedStream(), &reason))
      return true;
  } catch (const std::exception &e) {
    reason = QString::fromUtf8(e.what());
  } catch (...) {
    reason = QStringLiteral("the archive could not be made");
  }
  // A failed write and a thrown exception both end here; the user is told whether or not the
  // caller asked for the reason.
  if (error)
    *error = reason;
  ui::showError(QStringLiteral("The project could not be saved to \"%1\": %2")
                    .arg(QDir::toNativeSeparators(FFileName), reason));
  return false;
}

std::int32_t TSCFile::LoadFromFile(const QString &fileName)
{
  FFileName = fileName;
  Clear();
  std::unique_ptr<TPelorCompression> zip;
  try {
    zip = TPelorCompression::CreateDecompression(fileName, wat7z);
  } catch (...) {
    return -1;
  }
  if (!zip)
    return -1;
  const QByteArray *contents = nullptr;
  try {
    contents = zip->GetStream(QStringLiteral("Contents.xml"));
  } catch (...) {
    contents = nullptr;
  }
  if (!contents)
    return -2;
  auto doc = std::make_unique<xml::Document>();
  if (!doc->loadFromData(*contents))
    return -2;
  xml::Element *root = doc->root();
  QString savedFolder;
  xml::Element *main = FindChildElem(root, u"Main");
  if (main) {
    // A missing version number counts as the current one; any other number is refused.
    if (GetChildInt(main, u"Version", SCFileVersion) != SCFileVersion)
      return -3;
    const QString saved = portablePath(GetChildStr(main, u"FileName", QString()));
    if (!saved.isEmpty())
      savedFolder = QFileInfo(saved).path();
  }

  // The failures above return before this point, so they leave the current records in place.
  Data.clear();
  const QString openedFolder = QFileInfo(fileName).absolutePath();
  xml::Element *data = FindChildElem(root, u"Data");
  const int children = data ? data->childCount() : 0;
  for (int i = 0; i < children; ++i) {
    const xml::Element *e = data->child(i);
    if (e->name().compare(QLatin1String("Data"), Qt::CaseInsensitive) == 0) {
      try {
        if (!itemsWithinLimits(*zip, GetPropInt(e, u"Index", -1))) {
          return -4;
        }
        auto record = std::make_unique<TSCData>();
        record->LoadFromXML(e, zip.get());
        const QString relative = portablePath(record->FileName());
        if (!relative.isEmpty()) {
          // The folder of the last save is tried first, then the folder the project was opened
          // from. A project moved from /a to /b with "1.aci" finds /b/1.aci once /a/1.aci is gone.
          // If neither exists, the path under the saved folder is kept.
          QString path = expanded(savedFolder, relative);
          if (savedFolder.isEmpty() || !QFileInfo::exists(path)) {
            const QString here = expanded(openedFolder, relative);
            if (QFileInfo::exists(here) || savedFolder.isEmpty())
              path = here;
          }
          record->SetFileName(path);
        }
        Data.push_back(std::move(record));
      } catch (...) {
        return -4;
      }
    }
    if (OnProgress)
      OnProgress(QStringLiteral("Loading test: "), children - 1, i);
  }

  // Cleared even when the project has no analyses, so those of the previous project do not remain.
  Analyses.Clear();
  std::int32_t result = 0;
  xml::Element *analyses = FindChildElem(root, u"Analyses");
  if (analyses) {
    // Holds the records in loading order, as saving passed them; the pointers stay owned by Data.
    QList<TSCData *> list;
    for (const auto &record : Data)
      list.append(record.get());
    result = Analyses.LoadFromXML(analyses, list);
  }
  // Moving the owner does not move the tree, so the node pointers found earlier remain valid.
  xmlContents = std::move(doc);
  nodeMain = main;
  nodeData = data;
  nodeAnalyses = analyses;
  return result;
}
