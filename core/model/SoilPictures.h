#pragma once
// The soil pictures of the Images folder: 240 x 120 bitmaps named after hatch patterns
// ("Clay3.bmp"), drawn from the pattern of the same name. Soil drawing styles name them by file
// name; names are matched without regard to letter case.
#include <QImage>
#include <QString>

#include <memory>

class TCPTHatchList;

// The path of the file in the folder whose name equals `name` without regard to case; empty when
// there is none.
QString FindPictureFile(const QString &folder, const QString &name);

// While one lives, FindPictureFile on its thread lists a folder once rather than once for every name
// not written as the file is: a start looks up the picture of every soil of every chart, and nothing
// adds or removes pictures meanwhile.
class TPictureFolderListings
{
public:
  TPictureFolderListings();
  ~TPictureFolderListings();
  TPictureFolderListings(const TPictureFolderListings &) = delete;
  TPictureFolderListings &operator=(const TPictureFolderListings &) = delete;

  struct Listings;

private:
  std::unique_ptr<Listings> m_listings; // null for a scope inside another
};

// Creates the folder and writes "<pattern name>.bmp" for every pattern 1..128 of the list that has
// no picture there yet (an existing picture, perhaps the user's own, is kept). False when the
// folder cannot be made or a picture cannot be written.
bool CreateSoilPictures(const QString &folder, const TCPTHatchList &hatches);

// The picture of a soil style from the Images folder: the named file, else the current form of an
// old name, else "Cross1.bmp". `pictureFile` becomes the name used. When even "Cross1.bmp" is
// missing the message "Classification: %s, soil name: %s, image name: %s" is shown and a blank
// picture returned. Nothing is looked up or shown while no Images folder is set, and nothing is
// shown while the hatch library (the source of the pictures) is not loaded.
QImage LoadSoilPicture(const QString &methodName, const QString &soilName, QString &pictureFile);
// The two halves of LoadSoilPicture: the path it reads (empty where it returns a blank picture),
// and the picture read from such a path.
QString FindSoilPicture(const QString &methodName, const QString &soilName, QString &pictureFile);
QImage ReadSoilPicture(const QString &path);
