/*
 * Creates, finds and reads the bitmaps that stand for soil patterns. A search tries the requested
 * name, then its converted form, then "Cross1.bmp"; the path found goes to the reader, which falls
 * back on a blank white image. While a listing scope lives on the thread, plain names are answered
 * from remembered folder listings instead of the disk.
 */
#include "SoilPictures.h"

#include "RegularFile.h"

#include "BMPConversion.h"
#include "HatchList.h"
#include "HatchPattern.h"
#include "SharedTypes.h"

#include "UserInteraction.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <map>

struct TPictureFolderListings::Listings {
  // A folder's files, and the first in listing order of each case-folded name.
  struct Folder {
    QSet<QString> files;
    QHash<QString, QString> byFoldedName;
  };
  std::map<QString, Folder> folders;
};

namespace
{

// Points to the listings of the outermost scope on this thread and is null outside one. Being per
// thread, it needs no lock.
thread_local TPictureFolderListings::Listings *t_listings = nullptr;

const TPictureFolderListings::Listings::Folder &listing(const QString &folder)
{
  // Only the first request reads the folder, and an empty result is remembered too. Files added
  // later stay unseen until the scope ends.
  auto [it, added] = t_listings->folders.try_emplace(folder);
  if (added) {
    for (const QString &file : QDir(folder).entryList(QDir::Files)) {
      it->second.files.insert(file);
      // Of "Clay3.bmp" and "CLAY3.BMP" the first listed is kept, as in the search without
      // listings.
      if (const QString folded = file.toCaseFolded(); !it->second.byFoldedName.contains(folded))
        it->second.byFoldedName.insert(folded, file);
    }
  }
  return it->second;
}

// A plain file name, which a listing answers for exactly as looking the file up does.
bool isListedName(const QString &name)
{
  // Names with a path part or a leading dot go to the disk, since a listing holds only bare names
  // and leaves hidden files out.
  return !name.contains(u'/') && !name.contains(u'\\') && !name.startsWith(u'.');
}

} // namespace

TPictureFolderListings::TPictureFolderListings()
{
  if (!t_listings) {
    m_listings = std::make_unique<Listings>();
    t_listings = m_listings.get();
  }
}

TPictureFolderListings::~TPictureFolderListings()
{
  // Only the scope that made the listings resets the pointer, so it must outlive the scopes inside
  // it and end on the same thread.
  if (m_listings)
    t_listings = nullptr;
}

QString FindPictureFile(const QString &folder, const QString &name)
{
  if (folder.isEmpty() || name.isEmpty())
    return QString();
  const QDir dir(folder);
  if (t_listings && isListedName(name)) {
    const auto &entries = listing(folder);
    // The exact spelling wins over a match that differs in case.
    if (entries.files.contains(name))
      return dir.filePath(name);
    const QString entry = entries.byFoldedName.value(name.toCaseFolded());
    return entry.isEmpty() ? QString() : dir.filePath(entry);
  }
  if (QFileInfo(dir.filePath(name)).isFile())
    return dir.filePath(name);
  for (const QString &entry : dir.entryList(QDir::Files))
    if (entry.compare(name, Qt::CaseInsensitive) == 0)
      return dir.filePath(entry);
  return QString();
}

bool CreateSoilPictures(const QString &folder, const TCPTHatchList &hatches)
{
  if (folder.isEmpty() || !QDir().mkpath(folder))
    return false;
  // One listing of the folder serves every pattern: at each start all pictures usually exist.
  QSet<QString> present;
  for (const QString &entry : QDir(folder).entryList(QDir::Files))
    present.insert(entry.toLower());
  bool ok = true;
  for (int id = 1; id <= 128; ++id) {
    const TCPTHatch *hatch = hatches.GetHatchByID(id);
    if (!hatch || hatch->Name.isEmpty())
      continue;
    const QString name = hatch->Name + QStringLiteral(".bmp");
    if (present.contains(name.toLower()))
      continue;
    const QImage picture = RenderHatchPreview(hatch->Definition).convertToFormat(QImage::Format_Indexed8);
    // The save stands before ok, so one failure does not stop later pictures from being written.
    ok = picture.save(QDir(folder).filePath(name), "BMP") && ok;
  }
  return ok;
}

QString FindSoilPicture(const QString &methodName, const QString &soilName, QString &pictureFile)
{
  const QString folder = sharedpaths::ImagesFolder();
  if (folder.isEmpty())
    return QString();
  QString path;
  if (!pictureFile.isEmpty()) {
    path = FindPictureFile(folder, pictureFile);
    if (path.isEmpty()) {
      const QString newName = BMPConversionList().GetNewName(pictureFile);
      if (!newName.isEmpty()) {
        // The caller's name changes even if the new file is missing too.
        pictureFile = newName;
        path = FindPictureFile(folder, pictureFile);
      }
    }
  }
  if (path.isEmpty()) {
    // Taken before the name is replaced, so that the message shows the picture that was wanted and
    // not the substitute.
    const QString wanted = QDir(folder).filePath(pictureFile);
    pictureFile = QStringLiteral("Cross1.bmp");
    path = FindPictureFile(folder, pictureFile);
    // Without the hatch library there are no pictures to find, and that is said nowhere else
    // either: styles are drawn without them.
    if (path.isEmpty() && CPTHatchList && CPTHatchList->Count() > 0)
      ui::showError(QStringLiteral("Classification: %1, soil name: %2, image name: %3")
                        .arg(methodName, soilName, wanted));
  }
  return path;
}

QImage ReadSoilPicture(const QString &path)
{
  if (!path.isEmpty()) {
    const QImage loaded = regularfile::loadImage(path);
    if (!loaded.isNull())
      return loaded;
  }
  QImage blank(240, 120, QImage::Format_RGB32);
  blank.fill(Qt::white);
  return blank;
}

QImage LoadSoilPicture(const QString &methodName, const QString &soilName, QString &pictureFile)
{
  return ReadSoilPicture(FindSoilPicture(methodName, soilName, pictureFile));
}
