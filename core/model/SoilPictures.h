#pragma once
// The soil pictures of the Images folder: 240 x 120 bitmaps named after hatch patterns
// ("Clay3.bmp"), drawn from the pattern of the same name. Soil drawing styles name them by file
// name; names are matched without regard to letter case.
#include <QImage>
#include <QString>

class TCPTHatchList;

// The path of the file in the folder whose name equals `name` without regard to case; empty when
// there is none.
QString FindPictureFile(const QString &folder, const QString &name);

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
