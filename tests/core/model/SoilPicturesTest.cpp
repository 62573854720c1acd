// Soil pictures as start-up sets them up: looked up in the Images folder by name, and read only when
// a style is first drawn.
#include "SoilPictures.h"
#include "LayerTypes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

QImage solid(Qt::GlobalColor color)
{
  QImage image(8, 4, QImage::Format_RGB32);
  image.fill(color);
  return image;
}

void touch(const QString &path)
{
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

} // namespace

TEST(SoilPictureLookup, OneListingOfTheFolderAnswersAsLookingEachNameUp)
{
  QTemporaryDir dir;
  const QDir folder(dir.path());
  ASSERT_TRUE(folder.mkdir("sub"));
  for (const char *name : {"Clay3.bmp", "SANDPG.bmp", "sandpg.bmp", ".hidden.bmp", "sub/Peat5.bmp"})
    touch(folder.filePath(name));

  const QString names[] = {"Clay3.bmp",
                           "clay3.BMP",
                           "sandpg.bmp",
                           "SandPG.bmp",
                           "Nothing.bmp",
                           ".hidden.bmp",
                           "sub",
                           "sub/Peat5.bmp",
                           folder.filePath("Clay3.bmp"),
                           ""};
  std::vector<QString> lookedUp;
  for (const QString &name : names)
    lookedUp.push_back(FindPictureFile(dir.path(), name));
  {
    const TPictureFolderListings listings;
    const TPictureFolderListings nested;
    for (size_t i = 0; i < std::size(names); ++i)
      EXPECT_EQ(FindPictureFile(dir.path(), names[i]), lookedUp[i]) << names[i].toStdString();
  }
  EXPECT_EQ(lookedUp[0], folder.filePath("Clay3.bmp"));
  EXPECT_EQ(lookedUp[1], folder.filePath("Clay3.bmp"));
  EXPECT_EQ(lookedUp[2], folder.filePath("sandpg.bmp")); // the name as written comes first
  EXPECT_TRUE(lookedUp[4].isEmpty());
  EXPECT_TRUE(lookedUp[6].isEmpty()); // a folder is no picture

  // Once the scope is over, a picture added later is found.
  {
    const TPictureFolderListings listings;
    EXPECT_TRUE(FindPictureFile(dir.path(), "Later.bmp").isEmpty());
  }
  touch(folder.filePath("Later.bmp"));
  EXPECT_EQ(FindPictureFile(dir.path(), "later.bmp"), folder.filePath("Later.bmp"));
}

TEST(SoilPictureLookup, AStylesPictureIsReadWhenFirstAskedForAndTravelsWithCopies)
{
  int reads = 0;
  const QImage red = solid(Qt::red);
  TDELayerType style(1, clWhite);
  style.SetBitmapSource([&] {
    ++reads;
    return red;
  });
  TDELayerType copy(2, clWhite);
  copy.Assign(&style);
  EXPECT_EQ(reads, 0);
  ASSERT_NE(style.Bitmap(), nullptr);
  EXPECT_EQ(*style.Bitmap(), red);
  style.Bitmap();
  EXPECT_EQ(reads, 1);
  ASSERT_NE(copy.Bitmap(), nullptr);
  EXPECT_EQ(*copy.Bitmap(), red);

  // A bitmap given afterwards replaces a picture not read yet, and a source without a picture
  // leaves the style without a bitmap, as an unreadable file always did.
  const QImage blue = solid(Qt::blue);
  TDELayerType replaced(3, clWhite);
  replaced.SetBitmapSource([&] { return red; });
  replaced.SetBitmap(&blue);
  ASSERT_NE(replaced.Bitmap(), nullptr);
  EXPECT_EQ(*replaced.Bitmap(), blue);
  TDELayerType unreadable(4, clWhite);
  unreadable.SetBitmapSource([] { return QImage(); });
  EXPECT_EQ(unreadable.Bitmap(), nullptr);
}
