#include "AreaNumber.h"

#include "ChartZone.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A 5 x 3 map: column c, row r holds index 10 * r + c, so a pixel names its own place.
QImage placeMap()
{
  QImage image(5, 3, QImage::Format_Indexed8);
  QList<QRgb> table(256, qRgb(0, 0, 0));
  image.setColorTable(table);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 5; ++c)
      image.scanLine(r)[c] = uchar(10 * r + c);
  return image;
}

// The bytes of a stored 8-bit bitmap (information header, palette, rows bottom-up).
QByteArray dibOf(int width, int height, int bitsPerPixel, const std::vector<uchar> &topDownRows)
{
  QByteArray d(40, '\0');
  auto put32 = [&](int at, quint32 v) {
    for (int i = 0; i < 4; ++i)
      d[at + i] = char((v >> (8 * i)) & 0xff);
  };
  put32(0, 40);
  put32(4, quint32(width));
  put32(8, quint32(height));
  d[12] = 1;
  d[14] = char(bitsPerPixel);
  d.append(QByteArray(1024, '\0'));
  const int stride = (width + 3) / 4 * 4;
  for (int r = height - 1; r >= 0; --r) {
    QByteArray row(stride, '\0');
    for (int c = 0; c < width; ++c)
      row[c] = char(topDownRows[size_t(r * width + c)]);
    d.append(row);
  }
  return d;
}

} // namespace

TEST(AreaNumber, RangeEndsMapOntoTheBitmapCorners)
{
  TAreaNumber area(placeMap(), axLin, axLog, 0, 8, 0.1, 100);
  // Identity decoding of the indices present; absent ones give -1.
  EXPECT_EQ(area.DecodeTable[24], 24);
  EXPECT_EQ(area.DecodeTable[99], -1);
  EXPECT_EQ(area.GetAreaNumber(0, 100), 0);   // column 0, top row
  EXPECT_EQ(area.GetAreaNumber(8, 100), 4);   // last column
  EXPECT_EQ(area.GetAreaNumber(0, 0.1), 20);  // bottom row
  EXPECT_EQ(area.GetAreaNumber(4, 3.16), 12); // middle
  EXPECT_EQ(area.GetPoint(8, 0.1), QPoint(4, 2));
}

TEST(AreaNumber, OutsideTheRangeIsZeroOrTheEdgeMissingValuesAndNonPositiveLogsAreZero)
{
  TAreaNumber area(placeMap(), axLin, axLog, 0, 8, 0.1, 100);
  area.VerifyRange = true;
  EXPECT_EQ(area.GetAreaNumber(9.5, 1), 0);
  EXPECT_EQ(area.GetAreaNumber(1e300, 1), 0);
  area.VerifyRange = false;
  EXPECT_EQ(area.GetAreaNumber(9.5, 1), 14);
  EXPECT_EQ(area.GetAreaNumber(-1e300, 1e300), 0);
  EXPECT_EQ(area.GetAreaNumber(kNaN, 1), 0);
  EXPECT_EQ(area.GetAreaNumber(4, kNaN), 0);
  // Without the check the value 1 would be taken for it (row 1): it cannot lie on the chart.
  EXPECT_EQ(area.GetAreaNumber(4, 0), 0);
  EXPECT_EQ(area.GetAreaNumber(4, -2), 0);
  bool option = true;
  area.VerifyRangeLink = &option;
  EXPECT_EQ(area.GetAreaNumber(9.5, 1), 0);
}

// Values swept across both logarithmic axes, from the smallest positive double to infinity and
// densely through and beyond each end of the chart, give the zone of the axes' own arithmetic.
TEST(AreaNumber, LogarithmicAxesGiveThePlainZoneFarOffTheChartAndAroundItsEnds)
{
  TAreaNumber area(placeMap(), axLog, axLog, 0.1, 100, 1, 1000);
  std::vector<double> values = {std::numeric_limits<double>::denorm_min(), 1e-300, 1e-30, 1e30, 1e300,
                                std::numeric_limits<double>::max(), std::numeric_limits<double>::infinity()};
  for (double e = -3; e <= 5; e += 0.0005)
    values.push_back(std::pow(10.0, e));
  const double inside[2] = {3.16, 31.6};
  for (bool verifyRange : {true, false}) {
    area.VerifyRange = verifyRange;
    int mismatches = 0;
    for (double value : values) {
      mismatches += area.GetAreaNumber(value, inside[1]) != chartzone::plainZone(area, verifyRange, value, inside[1]);
      mismatches += area.GetAreaNumber(inside[0], value) != chartzone::plainZone(area, verifyRange, inside[0], value);
    }
    EXPECT_EQ(mismatches, 0) << (verifyRange ? "verified" : "moved to the edge");
  }
  area.VerifyRange = false;
  EXPECT_EQ(area.GetAreaNumber(1e-300, 1e300), 0);  // left column, top row
  EXPECT_EQ(area.GetAreaNumber(1e300, 1e-300), 24); // right column, bottom row
}

TEST(AreaNumber, RefusesBitmapsOfAnotherDepthAndMissingResources)
{
  try {
    TAreaNumber area(QImage(4, 4, QImage::Format_RGB32), axLin, axLin, 0, 1, 0, 1);
    FAIL();
  } catch (const TObException &e) {
    EXPECT_EQ(e.Message(), "Area: wrong bmp color depth");
  }
  try {
    TAreaNumber area(QStringLiteral("NO_SUCH_MAP"), axLin, axLin, 0, 1, 0, 1);
    FAIL();
  } catch (const TObException &e) {
    EXPECT_EQ(e.Message(), "Obszar: Brak mapy bitowej NO_SUCH_MAP");
  }
}

TEST(AreaNumber, AMissingLibraryGivesALookupWithoutMap)
{
  auto area = TAreaNumber::FromLibrary(QStringLiteral("NoSuchLibrary.dll"), axLin, axLog, 0, 8, 0.1, 100,
                                       QStringLiteral("ROBERTSON_1986"));
  ASSERT_NE(area, nullptr);
  EXPECT_FALSE(area->HasBitmap());
  EXPECT_EQ(area->GetAreaNumber(1, 1), 0);
  EXPECT_EQ(area->GetPoint(1, 1), QPoint(0, 0));
}

TEST(AreaNumber, StoredBitmapsAreReadBottomUpAndDamagedOnesRefused)
{
  const QByteArray d = dibOf(3, 2, 8, {1, 2, 3, 4, 5, 6});
  const QImage image = dib::readIndexed8(d);
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.scanLine(0)[0], 1);
  EXPECT_EQ(image.scanLine(1)[2], 6);
  int bpp = 0;
  EXPECT_TRUE(dib::readIndexed8(dibOf(3, 2, 4, {1, 2, 3, 4, 5, 6}), &bpp).isNull());
  EXPECT_EQ(bpp, 4);
  EXPECT_TRUE(dib::readIndexed8(d.left(d.size() - 1)).isNull());
  EXPECT_TRUE(dib::readIndexed8(d.left(20)).isNull());
}
