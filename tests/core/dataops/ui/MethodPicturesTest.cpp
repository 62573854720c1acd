// The classification chart pictures drawn at build time: one per method, at its size, with the
// zones filling the plotting area that Offset and EndPoint frame.
#include "WidgetTestApp.h"

#include <QImage>
#include <QRect>
#include <gtest/gtest.h>

#include <set>

namespace
{

struct Picture {
  int number;
  QSize size;
  QRect plot; // first and last pixel
};

bool white(QRgb c)
{
  return qRed(c) > 235 && qGreen(c) > 235 && qBlue(c) > 235;
}

TEST(MethodPictures, EachMethodHasItsPictureWithZonesInsideThePlottingArea)
{
  WidgetTestApp();
  const Picture pictures[] = {
      {1, {504, 478}, QRect(QPoint(92, 29), QPoint(463, 399))},
      {2, {505, 479}, QRect(QPoint(93, 20), QPoint(472, 398))},
      {3, {499, 477}, QRect(QPoint(102, 24), QPoint(472, 394))},
      {4, {502, 478}, QRect(QPoint(106, 13), QPoint(485, 392))},
      {5, {636, 471}, QRect(QPoint(99, 31), QPoint(606, 407))},
      {6, {702, 478}, QRect(QPoint(79, 66), QPoint(686, 400))},
      {7, {492, 427}, QRect(QPoint(99, 22), QPoint(468, 351))},
      {8, {489, 452}, QRect(QPoint(87, 24), QPoint(429, 355))},
      {9, {554, 478}, QRect(QPoint(108, 23), QPoint(486, 402))},
      {10, {621, 578}, QRect(QPoint(130, 36), QPoint(572, 503))},
  };
  for (const Picture &p : pictures) {
    SCOPED_TRACE(p.number);
    // Read by content, as the windows read it: the resource has no extension.
    const QImage image(QStringLiteral(":/METODA%1").arg(p.number));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), p.size);
    int coloured = 0;
    std::set<int> hues;
    for (int y = p.plot.top() + 2; y < p.plot.bottom() - 2; y += 3)
      for (int x = p.plot.left() + 2; x < p.plot.right() - 2; x += 3) {
        const QColor c = image.pixelColor(x, y);
        if (!white(c.rgb())) {
          ++coloured;
          hues.insert(c.hue() / 10);
        }
      }
    const int samples = ((p.plot.height() - 4) / 3) * ((p.plot.width() - 4) / 3);
    EXPECT_GT(coloured, samples / 3) << "zones fill most of the plotting area";
    EXPECT_GE(hues.size(), 3u) << "zones of several colours";
    // Beside the plotting area, above it at the right, nothing is drawn.
    EXPECT_TRUE(white(image.pixel(p.size.width() - 3, 3)));
    // The frame just outside the plotting area.
    EXPECT_LT(qGray(image.pixel(p.plot.left() - 1, p.plot.center().y())), 140);
    EXPECT_LT(qGray(image.pixel(p.plot.center().x(), p.plot.bottom() + 1)), 140);
  }
  EXPECT_TRUE(QImage(QStringLiteral(":/METODA11")).isNull());
}

} // namespace
