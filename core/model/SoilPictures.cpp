#include "SoilPictures.h"

#include "BMPConversion.h"
#include "HatchList.h"
#include "HatchPattern.h"
#include "SharedTypes.h"

#include "UserInteraction.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

QString FindPictureFile(const QString &folder, const QString &name)
{
  if (folder.isEmpty() || name.isEmpty())
    return QString();
  const QDir dir(folder);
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
    ok = picture.save(QDir(folder).filePath(name), "BMP") && ok;
  }
  return ok;
}

QImage LoadSoilPicture(const QString &methodName, const QString &soilName, QString &pictureFile)
{
  QImage picture(240, 120, QImage::Format_RGB32);
  picture.fill(Qt::white);
  const QString folder = sharedpaths::ImagesFolder();
  if (folder.isEmpty())
    return picture;
  QString path;
  if (!pictureFile.isEmpty()) {
    path = FindPictureFile(folder, pictureFile);
    if (path.isEmpty()) {
      const QString newName = BMPConversionList().GetNewName(pictureFile);
      if (!newName.isEmpty()) {
        pictureFile = newName;
        path = FindPictureFile(folder, pictureFile);
      }
    }
  }
  if (path.isEmpty()) {
    const QString wanted = QDir(folder).filePath(pictureFile);
    pictureFile = QStringLiteral("Cross1.bmp");
    path = FindPictureFile(folder, pictureFile);
    if (path.isEmpty()) {
      // Without the hatch library there are no pictures to find, and that is said nowhere else
      // either: styles are drawn without them.
      if (!CPTHatchList || CPTHatchList->Count() == 0)
        return picture;
      ui::showError(QStringLiteral("Classification: %1, soil name: %2, image name: %3")
                        .arg(methodName, soilName, wanted));
      return picture;
    }
  }
  QImage loaded(path);
  if (!loaded.isNull())
    picture = loaded;
  return picture;
}
