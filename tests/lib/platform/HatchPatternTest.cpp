#include "HatchPattern.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

TEST(HatchDefinitions, DrawingStaysInsideItsRectangleAndSurvivesHostileLines)
{
  QImage image(100, 60, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  DrawHatch(painter, QRectF(20, 10, 30, 20), {"0,0,0,0,2,12,0"}, 1, Qt::black, QPointF(0, 60));
  // A spacing far below a pixel is skipped rather than drawn forever; a line that is not seven
  // numbers is ignored.
  DrawHatch(painter, QRectF(0, 0, 100, 60), {"0,0,0,0,0.0000001,1,-1", "x"}, 1, Qt::black, QPointF(0, 60));
  painter.end();
  int outside = 0, inside = 0;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 100; ++x) {
      const bool dark = qGray(image.pixel(x, y)) < 128;
      (QRect(20, 10, 30, 20).contains(x, y) ? inside : outside) += dark;
    }
  EXPECT_EQ(outside, 0);
  EXPECT_EQ(inside, 30 * 10);
}
