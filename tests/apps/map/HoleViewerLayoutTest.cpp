// The hole viewer's texts, graph spans, soil-column bands, row order and type images.
#include "HoleViewerLayout.h"
#include "CrossData.h"
#include "CrossHole.h"
#include "CrossSoilTypes.h"
#include "MapGlobals.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using namespace holeview;

TEST(HoleViewerLayout, GraphsShareTheAreaRightOfTheSoilColumnWithGaps)
{
  EXPECT_TRUE(GraphSpans(0).empty());
  ASSERT_EQ(GraphSpans(1).size(), 1u);
  EXPECT_EQ(GraphSpans(1)[0], std::make_pair(10.0, 100.0));
  const auto two = GraphSpans(2);
  // The area from 10 to 100 is 90 wide. Less one gap of 2.5 this leaves 43.75 for each graph: 10
  // to 53.75, then 56.25 to 100.
  const double w = (90 - 2.5) / 2;
  EXPECT_DOUBLE_EQ(two[0].first, 10);
  EXPECT_DOUBLE_EQ(two[0].second, 10 + w);
  EXPECT_DOUBLE_EQ(two[1].first, 10 + w + 2.5);
  EXPECT_DOUBLE_EQ(two[1].second, 100);
  const auto five = GraphSpans(5);
  for (std::size_t k = 1; k < five.size(); ++k)
    EXPECT_NEAR(five[k].first - five[k - 1].second, 2.5, 1e-12);
}

TEST(HoleViewerLayout, RowTexts)
{
  EXPECT_EQ(HoleRowText("X", 1250, 1, "m"), "X = 1250.00 [m]");
  // NaN stands for a value that is not there; the text then ends after the equals sign, without a
  // unit.
  EXPECT_EQ(HoleRowText("X", std::nan(""), 1, "m"), "X =");
  // The third argument is the factor into the shown unit: 2 * 100 = 200.00.
  EXPECT_EQ(HoleRowText("Z", 2, 100, "cm"), "Z = 200.00 [cm]");
  TCPTCross_TopBottomObject layer(98.5, 96.0);
  // D counts down from the hole's level and Z is the level itself: 100 - 98.5 = 1.50 and 100 - 96
  // = 4.00.
  EXPECT_EQ(ObjectRowText(100, layer, 1, "m"), "D: 1.50 => 4.00; Z: 98.50 => 96.00 [m]");
  EXPECT_EQ(ThicknessText(layer, 1, "m"), "2.50 [m]");
  TCPTCross_TopBottomObject topOnly(98.5, std::nan(""));
  // A missing level leaves its place empty in both D and Z, while the arrows and the unit stay. A
  // thickness needs both levels and is an empty text otherwise.
  EXPECT_EQ(ObjectRowText(100, topOnly, 1, "m"), "D: 1.50 => ; Z: 98.50 =>  [m]");
  EXPECT_EQ(ThicknessText(topOnly, 1, "m"), "");

  TdmGlobals units;
  TCPTCross_DataInfo qc(1, "Cone resistance", "qc", &units.unitsPressure);
  // The expected texts are built from the main unit's own coefficient, so the test holds whichever
  // pressure unit that is.
  const int unit = units.unitsPressure.MainUnitID();
  const double k = units.unitsPressure.GetUnitCoefByID(unit);
  EXPECT_EQ(RangeText(qc, unit, 1, 2), Fixed(k) + "=>" + Fixed(2 * k));
  // One missing end keeps the arrow and leaves that side empty; with both missing the whole text
  // is empty.
  EXPECT_EQ(RangeText(qc, unit, std::nan(""), 2), "=>" + Fixed(2 * k));
  EXPECT_EQ(RangeText(qc, unit, 1, std::nan("")), Fixed(k) + "=>");
  EXPECT_EQ(RangeText(qc, unit, std::nan(""), std::nan("")), "");
}

TEST(HoleViewerLayout, LayersNeedBothLevelsAndASampleWithOneLevelIsABandOfNoHeight)
{
  TCPTCross_Layers layers(0, nullptr);
  // Has a top only and must give no band, which is why the single band is checked to point at the
  // second layer.
  layers.Add(std::make_unique<TCPTCross_Layer>())->Top = 99;
  auto *both = layers.Add(std::make_unique<TCPTCross_Layer>());
  both->Top = 98;
  both->Bottom = 96;
  const auto bands = LayerBands(100, layers);
  ASSERT_EQ(bands.size(), 1u);
  EXPECT_EQ(bands[0].Object, both);
  // Bands are in depths below the level 100: 100 - 98 = 2 and 100 - 96 = 4.
  EXPECT_DOUBLE_EQ(bands[0].Top, 2);
  EXPECT_DOUBLE_EQ(bands[0].Bottom, 4);

  TCPTCross_Samples samples;
  // With only a bottom at 97, both edges of the band become 100 - 97 = 3. The next sample has no
  // level at all and gives no band.
  samples.Add(std::make_unique<TCPTCross_Sample>())->Bottom = 97;
  samples.Add(std::make_unique<TCPTCross_Sample>());
  const auto sampleBands = SampleBands(100, samples);
  ASSERT_EQ(sampleBands.size(), 1u);
  EXPECT_DOUBLE_EQ(sampleBands[0].Top, 3);
  EXPECT_DOUBLE_EQ(sampleBands[0].Bottom, 3);
}

TEST(HoleViewerLayout, ObjectRowsSortByColumnAndFallBackToPositionHighestFirst)
{
  TCPTCross_TopBottomObject high(99, 98), low(95, 90), topOnly(97, std::nan("")), none;
  // The key holds the check, type and name texts and the object that supplies the position. The
  // texts repeat on purpose, so that ties have to be settled by position.
  const TObjectSortKey a{"1", "Sand", "b", &high}, b{"0", "clay", "B", &low}, c{"0", "Sand", "a", &topOnly},
      d{"1", "", "", &none};
  auto order = [&](int column) {
    // Starts as d, c, b, a. The sort is stable, so a tie that the comparison left undecided would
    // keep this order and show up in the names.
    std::vector<TObjectSortKey> rows{d, c, b, a};
    std::stable_sort(rows.begin(), rows.end(), [column](const TObjectSortKey &x, const TObjectSortKey &y) {
      return ObjectRowBefore(column, x, y);
    });
    QString names;
    for (const TObjectSortKey &row : rows)
      names += row.Object == &high ? 'a' : row.Object == &low ? 'b' : row.Object == &topOnly ? 'c' : 'd';
    return names;
  };
  // In the type column "clay" comes before "Sand" only because letter case is ignored; compared by
  // character code, the capital S would come first.
  const struct {
    int column;
    const char *expected;
  } cases[] = {
      {colCheck, "cbad"},    // "0" before "1", ties by position
      {colPosition, "acbd"}, // no key of its own: positions, the one without last
      {colUnit, "cdab"},     // without thickness first (by position among them), then 1 and 5
      {colType, "dbac"},     // empty, "clay", then the sands by position
      {colName, "dcab"},     // empty first, letter case ignored: "b" and "B" by position
  };
  for (const auto &t : cases)
    EXPECT_EQ(order(t.column), t.expected) << t.column;
  // The parameter list sorts by fewer columns than the object rows above, which also order by
  // position and unit.
  EXPECT_TRUE(ParameterColumnSorts(colName));
  EXPECT_FALSE(ParameterColumnSorts(colPosition));
  EXPECT_FALSE(ParameterColumnSorts(colUnit));
}

TEST(HoleViewerLayout, TypeImagesFitTheBitmapOrDrawTheColourAsARoundedRectangle)
{
  auto at = [](const QImage &image, int x, int y) { return image.pixelColor(x, y); };
  // Yellow without a bitmap: a rounded rectangle, white outside the corners, black outline.
  TCPTCross_SoilType sand(1, "Sand", 0x0000FFFF, nullptr);
  // Colours are held with red in the lowest byte: 0x0000FFFF is red plus green, hence yellow, and
  // 0x000000FF further down is red.
  const QImage plain = HoleTypeImage(&sand, false);
  EXPECT_EQ(plain.size(), QSize(28, 19));
  EXPECT_EQ(at(plain, 14, 9), QColor(Qt::yellow));
  EXPECT_EQ(at(plain, 0, 0), QColor(Qt::white));
  EXPECT_EQ(at(plain, 27, 18), QColor(Qt::white));
  // Any dark pixel passes, so the exact shade of the drawn outline does not matter.
  EXPECT_LT(at(plain, 14, 0).lightness(), 60);
  EXPECT_LT(at(plain, 0, 9).lightness(), 60);

  // A square bitmap fills the height and is centred; a wide one fills the width.
  auto square = std::make_unique<QImage>(10, 10, QImage::Format_RGB32);
  square->fill(Qt::blue);
  // The soil type takes the image over, and square is empty from here on.
  TCPTCross_SoilType clay(2, "Clay", 0x000000FF, std::move(square));
  const QImage fitted = HoleTypeImage(&clay, false);
  EXPECT_EQ(at(fitted, 14, 0), QColor(Qt::blue));
  EXPECT_EQ(at(fitted, 14, 18), QColor(Qt::blue));
  // The 10 by 10 bitmap is scaled to 19 by 19, which leaves 4.5 columns on each side, so x = 2 is
  // still background.
  EXPECT_EQ(at(fitted, 2, 9), QColor(Qt::white)) << "(28 - 19) / 2 columns left free";
  auto wide = std::make_unique<QImage>(40, 10, QImage::Format_RGB32);
  wide->fill(Qt::green);
  // 40 by 10 scaled to a width of 28 is 7 high. It lies around the middle row 9, so row 2 stays
  // white.
  TCPTCross_SoilType silt(3, "Silt", 0x00FFFFFF, std::move(wide));
  const QImage widened = HoleTypeImage(&silt, false);
  EXPECT_EQ(at(widened, 0, 9), QColor(Qt::green));
  EXPECT_EQ(at(widened, 27, 9), QColor(Qt::green));
  EXPECT_EQ(at(widened, 14, 2), QColor(Qt::white)) << "a band 7 high in the middle";
  // Colour images ignore the bitmap.
  EXPECT_EQ(at(HoleTypeImage(&clay, true), 14, 9), QColor(Qt::red));
}

TEST(HoleViewerLayout, ImageListHasHatchesThenColoursPerDictionaryAndUnknownTypesAfterTheirOwn)
{
  TCPTCross_SoilTypes fileSoils;
  fileSoils.Add(std::make_unique<TCPTCross_SoilType>(1, "Sand", 0x0000FFFF, nullptr));
  fileSoils.Add(std::make_unique<TCPTCross_SoilType>(2, "Clay", 0x000000FF, nullptr));
  TCPTCross_SoilTypes dbSoils;
  dbSoils.Add(std::make_unique<TCPTCross_SoilType>(7, "Gravel", 0x00808080, nullptr));
  TCPTCross_SampleTypes samples;
  const THoleImages images = BuildHoleImages(&fileSoils, &dbSoils, &samples);
  // Each dictionary takes one image per type plus one for unknown types, first as hatches and then
  // as colours: file soils 2 + 1 twice, database soils 1 + 1 twice, and the empty sample types 1
  // twice. The bases below are the running sums 0, 3, 6, 8, 10 and 11.
  ASSERT_EQ(images.Images.size(), std::size_t(3 + 3 + 2 + 2 + 1 + 1));
  EXPECT_EQ(images.LayerBase(htFile, false), 0);
  EXPECT_EQ(images.LayerBase(htFile, true), 3);
  EXPECT_EQ(images.LayerBase(htDB, false), 6);
  EXPECT_EQ(images.LayerBase(htDB, true), 8);
  EXPECT_EQ(images.SampleBase(false), 10);
  EXPECT_EQ(images.SampleBase(true), 11);
  EXPECT_EQ(images.LayerBase(htCPT_DB, false), NoImageBase);
  EXPECT_EQ(images.Images[4].pixelColor(14, 9), QColor(Qt::red)) << "clay's colour image";

  TCPTCross_Layers layers(0, nullptr);
  layers.Dictionary = &fileSoils;
  auto *clay = layers.Add(std::make_unique<TCPTCross_Layer>());
  clay->SetTypeID(2, &fileSoils);
  auto *other = layers.Add(std::make_unique<TCPTCross_Layer>());
  // 99 is not in the dictionary, so this layer gets the image after the two known ones: base 0 + 2
  // = 2. Clay is second in the list, hence 3 + 1 = 4 among the colours.
  other->SetTypeID(99, &fileSoils);
  EXPECT_EQ(images.ImageIndex(images.LayerBase(htFile, true), layers, *clay), 4);
  EXPECT_EQ(images.ImageIndex(images.LayerBase(htFile, false), layers, *other), 2);
  EXPECT_EQ(images.ImageIndex(NoImageBase, layers, *clay), -1) << "holes of other kinds show none";

  // Without database soil types those get no images and database layers none.
  const THoleImages fileOnly = BuildHoleImages(&fileSoils, nullptr, &samples);
  EXPECT_EQ(fileOnly.LayerBase(htDB, false), NoImageBase);
  // Only the file soils' 3 + 3 images come before the samples now.
  EXPECT_EQ(fileOnly.SampleBase(false), 6);
}

} // namespace
