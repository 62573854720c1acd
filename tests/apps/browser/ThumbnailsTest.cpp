/*
 * Draws small tests with TThumbnailRenderer and checks the outcome in the chart behind it and in
 * the pixels of the returned tile. Title lines and the coordinate filter are checked without
 * drawing. setup() builds the renderer's settings from BrowserState().ViewSettings, so a test
 * changes those before it makes the renderer. Some tests draw several times with one renderer, and
 * what the first tile leaves behind matters only for the read error case, which takes over its
 * colour.
 */
#include "Thumbnails.h"
#include "BrowserFixture.h"
#include "ChannelSettings.h"

#include <QFontMetrics>
#include <gtest/gtest.h>

namespace
{

class Thumbnails : public BrowserFixture
{
protected:
  TThumbnailSetup setup()
  {
    // A fixed range of 0 to 10 for channel 1, so that the expected positions on the edges are
    // known.
    cfg.ChannelsSettings.GetByNumber(1)->Minimum = 0;
    cfg.ChannelsSettings.GetByNumber(1)->Maximum = 10;
    return MakeThumbnailSetup(BrowserState().ViewSettings, &cfg.ChannelsSettings);
  }
};

TEST_F(Thumbnails, TitleLinesByKind)
{
  auto t = makeTest({1, 2, 3, 4});
  // Sets the depth of the last of the four readings. The title shows it with two decimals, 12.344
  // as 12.34.
  t->Glebokosc()->SetValue(3, 12.344);
  t->SetHeaderText(100, "S-12");
  const QFontMetrics metrics(QFont("Arial"));
  EXPECT_EQ(GetTitleLine(0, *t, metrics, 150), "Depth: 12.34");
  EXPECT_EQ(GetTitleLine(1, *t, metrics, 150), "Test No.: S-12");
  t->SetHeaderNative(204, NAN);
  EXPECT_EQ(GetTitleLine(6, *t, metrics, 150), "Ref. level:");
  EXPECT_EQ(GetTitleLine(8, *t, metrics, 150), "");
  const auto empty = std::make_shared<TDaneSondowania>();
  EXPECT_EQ(GetTitleLine(0, *empty, metrics, 150), "Depth: not available");
  empty->FileName = "/a/very/long/folder/name/that/does/not/fit/anywhere/file.gef";
  // The last argument is a width in pixels, and a file name too long for it has to be shortened.
  EXPECT_LE(metrics.horizontalAdvance(GetTitleLine(5, *empty, metrics, 100)), 100);
}

TEST_F(Thumbnails, MissingValuesAreGapsAndValuesBeyondTheRangeLieOnItsEdge)
{
  TThumbnailRenderer renderer(setup());
  // 9999 counts as missing, like NAN, and leaves a gap. 25 and -3 are real values, drawn at the
  // edges 10 and 0.
  auto t = makeTest({5, 9999, NAN, 25, -3});
  renderer.Draw(*t);
  const TChartSeries *s = renderer.Chart().Series(0);
  ASSERT_EQ(s->Count(), 5);
  EXPECT_FALSE(s->Null[0]);
  EXPECT_TRUE(s->Null[1]);
  EXPECT_TRUE(s->Null[2]);
  EXPECT_EQ(s->X[3], 10);
  EXPECT_EQ(s->X[4], 0);
}

// The greatest difference of grey between the title's corner of the tile and its background.
int titleStandsOut(const QImage &image)
{
  // This point lies right of the 60 pixels searched for the title and above the corner marks,
  // which start at row 3, so it shows the plain tile.
  const QColor background = image.pixelColor(image.width() - 2, 1);
  int furthest = 0;
  for (int y = 0; y < 14; ++y)
    for (int x = 0; x < 60; ++x)
      furthest = std::max(furthest, std::abs(qGray(image.pixel(x, y)) - qGray(background.rgb())));
  return furthest;
}

TEST_F(Thumbnails, AReadErrorIsRedOnTheColourOfTheTileBeforeWhereRedCanBeRead)
{
  // Whether red stays depends on its grey against the tile. By qGray pure red is 87, white 255,
  // the green 64 and the dark red 44. The differences are 168, 23 and 43, and only the first
  // exceeds the 60 demanded below.
  const struct {
    QColor before; // the colour of the tile drawn before
    bool red;      // the title stays red
  } cases[] = {{Qt::white, true}, {QColor(0, 128, 0), false}, {QColor(128, 0, 0), false}};
  for (const auto &c : cases) {
    // The colour table starts at 0 while the formats start at 1, hence the - 1.
    BrowserState().ViewSettings.Colors[std::size_t(ffCPD - 1)] = c.before;
    TThumbnailRenderer renderer(setup());
    auto good = makeTest();
    good->FileFormat = ffCPD;
    const QImage first = renderer.Draw(*good);
    auto bad = std::make_shared<TDaneSondowania>();
    bad->ReadingError = true;
    bad->FileFormat = ffGEF1_0_0; // blue, not used
    const QImage second = renderer.Draw(*bad);
    EXPECT_EQ(second.pixelColor(1, 1), c.before);
    bool red = false;
    for (int y = 0; y < 15 && !red; ++y)
      for (int x = 0; x < 60 && !red; ++x)
        red = second.pixelColor(x, y).red() > 200 && second.pixelColor(x, y).green() < 80 &&
              second.pixelColor(x, y) != c.before;
    EXPECT_EQ(red, c.red) << c.before.name().toStdString();
    EXPECT_GT(titleStandsOut(second), 60) << "READ ERROR on " << c.before.name().toStdString();
    EXPECT_EQ(first.size(), QSize(150, 180));
  }
}

TEST_F(Thumbnails, AChannelOutsideTheTableLeavesItsColumnEmpty)
{
  BrowserState().ViewSettings.Liczba = 4;
  // Four graphs take 25 percent of the width each. Channel 0 does not exist, so its column at 25
  // stays free while the axes are numbered without a gap: axis 1 is channel 3 and stands at 50.
  BrowserState().ViewSettings.Sel = {1, 0, 3, 4};
  TThumbnailRenderer renderer(setup());
  auto t = makeTest();
  t->NewChannel(3)->SetValues({1, 1, 1});
  t->NewChannel(4)->SetValues({1, 1, 1});
  renderer.Draw(*t);
  const TChart &chart = renderer.Chart();
  ASSERT_EQ(chart.CustomAxisCount(), 3);
  EXPECT_EQ(chart.CustomAxis(0)->StartPosition, 0);
  EXPECT_EQ(chart.CustomAxis(1)->StartPosition, 50) << "channel 3 in the third column";
  EXPECT_EQ(chart.CustomAxis(2)->StartPosition, 75);
  EXPECT_EQ(chart.Series(1)->Count(), 3);
}

TEST_F(Thumbnails, CornerMarksStackFromTheTopRight)
{
  TThumbnailRenderer renderer(setup());
  auto t = makeTest();
  t->FileFormat = ffCPD; // green, so that the blue mark shows
  t->WaterLevels.AddNew(1.5, 1.5, 0, 0, "");
  t->NewDissipation();
  const QImage image = renderer.Draw(*t);
  const int W = image.width();
  // One pixel inside the mark's corner, clear of its edge.
  EXPECT_EQ(image.pixelColor(W - 17, 4), QColor(Qt::blue)) << "water mark at (W - 18, 3)";
  EXPECT_EQ(image.pixelColor(W - 13, 19), QColor(Qt::cyan)) << "dissipation mark below it";
  EXPECT_NE(image.pixelColor(W - 13, 30), QColor(128, 0, 0)) << "no vane tests";
}

TEST_F(Thumbnails, TheTitleStandsOutOnEveryFormatsColour)
{
  TThumbnailRenderer renderer(setup());
  auto t = makeTest();
  for (int format = 1; format <= BrowserFormatCount; ++format) {
    // The renderer is reused, so the title's colour has to be chosen anew for each format.
    t->FileFormat = TCPTFileFormat(format);
    const QImage image = renderer.Draw(*t);
    // The title's pixels are the ones whose grey differs most from the tile's.
    EXPECT_GT(titleStandsOut(image), 60) << "format " << format;
  }
}

TEST(CoordinateFilter, BoundsAreExclusiveAndMissingCoordinatesFail)
{
  TDaneSondowania t;
  TCoordinateFilter filter;
  EXPECT_TRUE(CheckInFilterRange(filter, &t)) << "off: everything passes";
  // A null test fails even with the filter off.
  EXPECT_FALSE(CheckInFilterRange(filter, nullptr));
  filter.Enabled = true;
  EXPECT_FALSE(CheckInFilterRange(filter, &t)) << "no coordinates, empty ranges";
  const std::tuple<double, double, double, bool> cases[] = {
      {1, 2, 3, true}, {1, 2, NAN, false}, {NAN, 2, 3, false}, {10, 2, 3, false}, {0, 2, 3, false}};
  // Only X gets limits. The default ranges of Y and Z let 2 and 3 through, yet a missing Z still
  // fails. X = 10 and X = 0 lie on the bounds and are refused.
  filter.X = {0, 10};
  for (auto [x, y, z, passes] : cases) {
    t.SetHeaderNative(208, x);
    t.SetHeaderNative(209, y);
    t.SetHeaderNative(204, z);
    EXPECT_EQ(CheckInFilterRange(filter, &t), passes) << x << " " << y << " " << z;
  }
}

} // namespace
