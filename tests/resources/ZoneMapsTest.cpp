// The zone maps of "Zonaril": each bitmap as the chart lookup reads it, and the known points of
// each chart landing in their zones through the classification methods themselves.
#include "Classification.h"
#include "ListaKlasyfikacji.h"
#include "ResourceLibrary.h"
#include "ZoneIndexSequence.h"

#include <QtEndian>

#include <gtest/gtest.h>

#include <set>

namespace
{

struct Rgb {
  int r, g, b;
};

// The palette every chart bitmap carries, written out independently of the build tool.
Rgb chartPaletteEntry(int i)
{
  static const Rgb low[10] = {{0, 0, 0},       {128, 0, 0},    {0, 128, 0},   {128, 128, 0},
                              {0, 0, 128},     {128, 0, 128},  {0, 128, 128}, {192, 192, 192},
                              {192, 220, 192}, {166, 202, 240}};
  // Indexed from 246, so entry 255 is high[9], white.
  static const Rgb high[10] = {{255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},
                               {0, 255, 0},     {255, 255, 0},   {0, 0, 255},     {255, 0, 255},
                               {0, 255, 255},   {255, 255, 255}};
  if (i < 10)
    return low[i];
  if (i >= 246)
    return high[i - 246];
  // Entries 10 to 245 are a colour cube with eight steps of red, eight of green and four of blue.
  // Entry 77 gives red 32 * 5 = 160, green 32 * 1 = 32 and blue 64 * 1 = 64.
  return {32 * (i % 8), 32 * ((i / 8) % 8), 64 * (i / 64)};
}

// What one bitmap must look like: its size in pixels, how many leading entries of
// ZoneIndexSequence occur in it, and whether ChartOutsideIndex occurs as well.
struct ChartMap {
  const char *name;
  int width, height, zones;
  bool outside;
};

const ChartMap kMaps[] = {
    {"ROBERTSON_1986", 742, 742, 12, false}, {"ROBERTSON_1986B", 739, 740, 10, true},
    {"ROBERTSON_1990", 756, 756, 9, false},  {"ROBERTSON_1990B", 756, 756, 7, true},
    {"ROBERTSON_2010", 717, 756, 9, false},  {"ROBERTSON_2016", 755, 756, 7, false},
    {"MEIGH_1987", 743, 658, 14, false},     {"SENNESET_1989", 756, 661, 7, true},
    {"PN_B_04452", 1213, 667, 11, false},    {"RAVELIN", 1012, 752, 6, true},
};

// The list is filled on the first call; the count check keeps later calls from adding the methods
// again.
TListaKlasyfikacji &methods()
{
  static TListaKlasyfikacji list;
  if (list.Count() == 0)
    list.InitMethods();
  return list;
}

// Reads byte by byte order, not by the machine's own, and the offset need not be aligned. The
// caller must make sure that four bytes are there.
quint32 u32(const QByteArray &d, int at)
{
  return qFromLittleEndian<quint32>(d.constData() + at);
}
quint16 u16(const QByteArray &d, int at)
{
  return qFromLittleEndian<quint16>(d.constData() + at);
}

} // namespace

TEST(ZoneMaps, EveryBitmapHasTheFixedHeaderPaletteAndOnlyItsZones)
{
  ASSERT_TRUE(reslib::load(QStringLiteral("Zonaril.dll")));
  for (const ChartMap &map : kMaps) {
    SCOPED_TRACE(map.name);
    QByteArray d;
    ASSERT_TRUE(reslib::find(QStringLiteral("Zonaril.dll"), QString::fromLatin1(map.name), d));
    // A 40-byte header and 256 palette entries of 4 bytes. Checked first, so that the fixed
    // offsets read below lie inside the data.
    ASSERT_GE(d.size(), 40 + 1024);
    // The data starts directly with a Windows BITMAPINFOHEADER, whose first field is its own size;
    // no file header comes before it. Then follow width, height, planes, bits per pixel and
    // compression. The image size at offset 20 is not checked.
    EXPECT_EQ(u32(d, 0), 40u);
    EXPECT_EQ(qint32(u32(d, 4)), map.width);
    EXPECT_EQ(qint32(u32(d, 8)), map.height); // positive: rows bottom-up
    EXPECT_EQ(u16(d, 12), 1);
    EXPECT_EQ(u16(d, 14), 8);
    EXPECT_EQ(u32(d, 16), 0u);
    EXPECT_EQ(u32(d, 24), 3780u);
    EXPECT_EQ(u32(d, 28), 3780u);
    // With 8 bits per pixel, 0 colours used means the full palette of 256.
    EXPECT_EQ(u32(d, 32), 0u);
    EXPECT_EQ(u32(d, 36), 0u);
    for (int i = 0; i < 256; ++i) {
      const Rgb c = chartPaletteEntry(i);
      // Palette entries are stored as blue, green, red and a spare byte, hence the reversed
      // indexes. The unsigned type matters: as a signed char, 255 would read as -1.
      const auto *q = reinterpret_cast<const uchar *>(d.constData() + 40 + 4 * i);
      ASSERT_EQ(q[2], c.r) << i;
      ASSERT_EQ(q[1], c.g) << i;
      ASSERT_EQ(q[0], c.b) << i;
    }
    // Bitmap rows are padded to a multiple of four bytes: a width of 742 takes 744, while 756
    // stays 756.
    const int stride = (map.width + 3) / 4 * 4;
    ASSERT_EQ(d.size(), 40 + 1024 + stride * map.height);
    std::set<int> present;
    // Columns stop at the width, so padding bytes are not taken for zones. The row order does not
    // matter for a set.
    for (int r = 0; r < map.height; ++r)
      for (int c = 0; c < map.width; ++c)
        present.insert(uchar(d[40 + 1024 + r * stride + c]));
    // The sets must be equal, so a zone missing from the picture fails just as a stray index does.
    std::set<int> expected(ZoneIndexSequence, ZoneIndexSequence + map.zones);
    if (map.outside)
      expected.insert(ChartOutsideIndex);
    EXPECT_EQ(present, expected);
  }
}

TEST(ZoneMaps, ResourceNamesIgnoreCaseAndMissingNamesAreRefused)
{
  ASSERT_TRUE(reslib::load(QStringLiteral("Zonaril.dll")));
  QByteArray upper, lower;
  EXPECT_TRUE(reslib::find(QStringLiteral("Zonaril.dll"), QStringLiteral("ROBERTSON_1986B"), upper));
  // Both the library name and the resource name differ in case here, and the bytes must still be
  // the same.
  EXPECT_TRUE(reslib::find(QStringLiteral("zonaril.DLL"), QStringLiteral("ROBERTSON_1986b"), lower));
  EXPECT_EQ(upper, lower);
  QByteArray none;
  EXPECT_FALSE(reslib::find(QStringLiteral("Zonaril.dll"), QStringLiteral("ROBERTSON_1999"), none));
  // Where find answers false, building a chart lookup from the same missing name raises.
  EXPECT_THROW(TAreaNumber::FromLibrary(QStringLiteral("Zonaril.dll"), axLin, axLog, 0, 8, 0.1, 100,
                                        QStringLiteral("ROBERTSON_1999")),
               reslib::EResNotFound);
}

TEST(ZoneMaps, KnownPointsLandInTheirZones)
{
  // h is the reading on the horizontal axis and v the one on the vertical axis. Zone 0 means that
  // the point lies in no zone; it is expected just for methods 3, 4, 5 and 8, whose bitmaps are
  // marked in kMaps as having an outside area.
  const struct {
    int method;
    double h, v;
    int zone;
  } points[] = {
      // Robertson 1986: (Rf %, qt MPa)
      {1, 0.6, 0.3, 1},
      {1, 6.5, 0.15, 2},
      {1, 6.0, 1.2, 3},
      {1, 1.0, 3.5, 7},
      {1, 6.5, 30, 11},
      {1, 2.8, 60, 12},
      // Robertson 1990: (Fr %, Qt)
      {2, 0.2, 2, 1},
      {2, 9, 2, 2},
      {2, 8, 10, 3},
      {2, 1, 7, 4},
      {2, 0.2, 20, 5},
      {2, 0.5, 100, 6},
      {2, 0.2, 900, 7},
      {2, 3, 700, 8},
      {2, 9, 700, 9},
      {2, 5, 6, 3},
      {2, 0.3, 80, 6},
      {2, 2.5, 600, 8},
      // Robertson 1986 (b): (Bq, qt MPa)
      {3, 1.25, 0.2, 1},
      {3, 0.5, 0.13, 2},
      {3, 0.6, 0.8, 3},
      {3, 0.3, 1.5, 4},
      {3, 0.3, 4.5, 5},
      {3, -0.01, 1.4, 6},
      {3, -0.01, 2.7, 7},
      {3, -0.01, 5.3, 8},
      {3, 0.01, 17, 9},
      {3, 0.01, 45, 10},
      {3, 1.0, 30, 0},
      {3, -0.15, 3, 0},
      // Robertson 1990 (b): (Bq, Qt)
      {4, 1.25, 2, 1},
      {4, 0.48, 1.4, 2},
      {4, 0.6, 8, 3},
      {4, 0.0, 3, 3},
      {4, 0.0, 10, 4},
      {4, 0.0, 20, 5},
      {4, 0.0, 100, 6},
      {4, 0.0, 500, 7},
      {4, 0.0, 800, 7},
      {4, -0.5, 3, 0},
      {4, 0.0, 1.2, 0},
      // RAVELIN: (Rf(qc) %, qc MPa)
      {5, 0.25, 30, 1},
      {5, 1.0, 15, 2},
      {5, 1.7, 5, 3},
      {5, 2.6, 2, 4},
      {5, 6, 0.5, 6},
      {5, 9, 30, 0},
      // PN-B-04452: (Rf %, qt MPa)
      {6, 0.6, 0.3, 1},
      {6, 9.5, 0.2, 2},
      {6, 6.0, 1.2, 3},
      {6, 1.3, 2.5, 6},
      {6, 0.3, 40, 9},
      {6, 9.5, 20, 11},
      // Meigh 1987: (Rf %, qc MPa)
      {7, 0.2, 40, 1},
      {7, 5.5, 20, 7},
      {7, 4.5, 4.2, 8},
      {7, 4.5, 2.1, 9},
      {7, 3.0, 0.28, 12},
      {7, 7.5, 0.3, 14},
      // Senneset 1989: (Bq, qt MPa)
      {8, -0.35, 8, 1},
      {8, -0.02, 15, 2},
      {8, -0.02, 5, 3},
      {8, 0.6, 5.5, 4},
      {8, 0.8, 1.5, 5},
      {8, 1.2, 15, 0},
      // Robertson 2016: (Fr %, Qtn)
      {9, 0.4, 3, 1},
      {9, 5, 3, 2},
      {9, 6, 60, 3},
      {9, 3, 40, 5},
      {9, 0.3, 25, 6},
      {9, 0.4, 300, 7},
      // Robertson 2010: (Rf %, qc/pa)
      {10, 0.2, 2, 1},
      {10, 5, 6, 3},
      {10, 0.3, 20, 5},
      {10, 0.3, 80, 6},
      {10, 0.2, 600, 7},
      {10, 2.5, 600, 8},
      {10, 1, 100, 6},
  };
  for (const auto &p : points) {
    const TClassification *method = methods().GetClassificationByNumber(p.method);
    // The assertions end the test before a null pointer is used, and a method without its bitmap
    // is reported once by name instead of at each of its points.
    ASSERT_NE(method, nullptr);
    ASSERT_NE(method->Graph(), nullptr);
    ASSERT_TRUE(method->Graph()->HasBitmap()) << method->ClassificationName().toStdString();
    EXPECT_EQ(method->GetSoilForValues(p.h, p.v), p.zone)
        << method->ClassificationName().toStdString() << " (" << p.h << ", " << p.v << ")";
  }
}

TEST(ZoneMaps, ReadingsOffTheChartFollowTheVerifyRangeOption)
{
  const TClassification *r86 = methods().GetClassificationByNumber(1);
  const TClassification *r90 = methods().GetClassificationByNumber(2);
  ASSERT_TRUE(r86 && r90);
  // The option is global. The checks after this point are EXPECTs, which carry on after a failure,
  // so the last line still restores it.
  const bool saved = ClassificationVerifyRange;
  ClassificationVerifyRange = false;
  EXPECT_EQ(r86->GetSoilForValues(12, 30), r86->GetSoilForValues(8, 30)); // moved to the right edge
  EXPECT_EQ(r86->GetSoilForValues(12, 30), 11);
  ClassificationVerifyRange = true;
  // The same reading, Rf 12 on an axis that ends at 8, is refused instead of moved when the range
  // is verified.
  EXPECT_EQ(r86->GetSoilForValues(12, 30), 0);
  // A friction ratio of 0 cannot lie on a logarithmic axis: "Unknown", whatever the option.
  for (bool verify : {false, true}) {
    ClassificationVerifyRange = verify;
    EXPECT_EQ(r90->GetSoilForValues(0, 20), 0);
    // A negative value has no logarithm either, so the vertical axis is refused in the same way.
    EXPECT_EQ(r90->GetSoilForValues(0.3, -5), 0);
  }
  ClassificationVerifyRange = saved;
}

TEST(ZoneMaps, DisplayPointsScaleIntoTheChartPicture)
{
  const TClassification *r86 = methods().GetClassificationByNumber(1);
  // Rf 0 and qt 100 are the bitmap's top-left pixel, the picture frame's offset.
  EXPECT_EQ(r86->GetGraphPoint(0.0, 100.0), QPoint(92, 29));
  // Rf 8 and qt 0.1: pixel (741, 741) scaled by 371/742 (370.5, halves to even) and 370/742 (369.501).
  EXPECT_EQ(r86->GetGraphPoint(8.0, 0.1), QPoint(92 + 370, 29 + 370));
  // NaN has no place on an axis; (-1, -1) is the answer for "no point".
  EXPECT_EQ(r86->GetGraphPoint(std::nan(""), 1), QPoint(-1, -1));
}

#include <thread>

namespace
{
// A chart method of the tests' own, on a bitmap of the library chosen by name.
class TChartOnMap : public TClassification
{
public:
  // Uses the size, frame and axes that go with ROBERTSON_1986, so its readings can be compared
  // with method 1. The frame from (92, 29) to (463, 399) is 371 by 370, the same scale as in the
  // display test above.
  explicit TChartOnMap(const QString &resourceName)
  {
    SetupChart(20, 1, QStringLiteral("Test chart"), resourceName, 17, 15, {742, 742}, {92, 29}, {463, 399},
               0.1, 100, axLog, 0, 8, axLin);
    // 12 is the number of zones that kMaps gives for ROBERTSON_1986.
    AttachChart(12);
  }
};
} // namespace

TEST(ZoneMaps, AMissingBitmapIsRefusedWhenTheMethodIsMade)
{
  ASSERT_TRUE(reslib::load(QStringLiteral("Zonaril.dll")));
  // The error comes out of the constructor, so a wrong name shows up when the method is made and
  // not at the first reading.
  EXPECT_THROW(TChartOnMap(QStringLiteral("ROBERTSON_1999")), reslib::EResNotFound);
  EXPECT_NO_THROW(TChartOnMap(QStringLiteral("robertson_1986")));
}

TEST(ZoneMaps, ThreadsFirstUsingAChartShareOneLookup)
{
  // A fresh chart rather than one from methods(), which earlier tests may have used already: the
  // first look-up has to happen inside the threads.
  const TChartOnMap chart(QStringLiteral("ROBERTSON_1986"));
  const TClassification *r86 = methods().GetClassificationByNumber(1);
  // Sized before the threads start, and each thread writes just its own element, so the results
  // need no lock. The -1 in zones is no zone number and would reveal an entry left unset.
  std::vector<const TAreaNumber *> seen(8, nullptr);
  std::vector<int> zones(8, -1);
  {
    std::vector<std::thread> threads;
    // The index is captured by copy because the loop goes on changing it while the threads run.
    for (size_t i = 0; i < seen.size(); ++i)
      threads.emplace_back([&, i] {
        zones[i] = chart.GetSoilForValues(6.0, 1.2);
        seen[i] = chart.Graph();
      });
    // All threads are joined before the results are read. Destroying a thread that is still
    // joinable would end the program.
    for (std::thread &t : threads)
      t.join();
  }
  for (size_t i = 0; i < seen.size(); ++i) {
    // Equal addresses show that the threads got one and the same lookup object, not equal copies.
    EXPECT_EQ(seen[i], seen[0]);
    EXPECT_EQ(zones[i], r86->GetSoilForValues(6.0, 1.2));
  }
  ASSERT_NE(seen[0], nullptr);
  EXPECT_TRUE(seen[0]->HasBitmap());
}
