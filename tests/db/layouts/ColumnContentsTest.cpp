/*
 * Checks what a layout column shows for a given hole, from the entries it builds to the pixels it
 * draws. A test sets up a hole, gets a small prepared layout for it, and then either compares the
 * column's entries or chart points as short strings or renders the pages and looks for colours at
 * positions worked out in millimetres. Preparing the layout builds the contents once; after a
 * later change to a column setting, Setup has to be called before the contents are read again. The
 * graph tests extend the same fixture with a chart column.
 */
#include "LayoutTestSupport.h"

#include "DaneSondowania.h"
#include "Dictionaries.h"
#include "FieldTests.h"
#include "Kanal.h"
#include "SoilStandards.h"
#include "UserLayers.h"

#include <gtest/gtest.h>

namespace
{

struct ColumnContentsTest : ::testing::Test {
  LayoutWorld world;

  // A layout of one column of that kind on A4 for the hole.
  std::unique_ptr<THoleLogLayout> single(THole *hole, TGraphicsType kind, int textSource = 0)
  {
    auto layout = std::make_unique<THoleLogLayout>(1);
    TGraphicsWindow *column = layout->Windows().Get(0);
    // Kind, source and soil system go in before Prepare, which builds the entries from them. The
    // hole has to outlive the layout, since later Setup calls are given no hole and read this one
    // again.
    column->WindowType = kind;
    column->SetTextSource(textSource);
    column->SetSoilSystemID(1);
    // With the left margin of 10 mm the column runs from 10 mm to 50 mm across the page; the pixel
    // tests below count on these edges.
    column->Width = 40;
    world.Prepare(*layout, hole);
    return layout;
  }
  // "top-bottom:text" per entry, depths to 6 digits.
  static QStringList entries(const TGraphicsWindow &column)
  {
    QStringList out;
    for (int i = 0; i < column.LayerColumn().Count(); ++i) {
      const TDELayer *e = column.LayerColumn().Layers(i);
      // Six significant digits hide binary rounding noise, so 1.2 prints as 1.2. The description
      // is filled in last because chained arg calls would otherwise replace a percent marker
      // inside it.
      out << QStringLiteral("%1-%2:%3")
                 .arg(double(e->Top), 0, 'g', 6)
                 .arg(double(e->Bottom), 0, 'g', 6)
                 .arg(e->Description);
    }
    return out;
  }
  // Whether a pixel of that colour lies in the box (pixels).
  static bool hasColour(const QImage &image, QRect box, QRgb colour)
  {
    // Clipping keeps pixel() within the image. A box wholly outside becomes empty, the loops do
    // not run and the answer is false.
    box = box.intersected(image.rect());
    // QRect's bottom and right are the last pixels inside the box, hence <=. The mask drops the
    // alpha byte, so a colour may be given with or without it.
    for (int y = box.top(); y <= box.bottom(); ++y)
      for (int x = box.left(); x <= box.right(); ++x)
        if ((image.pixel(x, y) & 0xffffff) == (colour & 0xffffff))
          return true;
    return false;
  }
};

using Entries = QStringList;

TEST_F(ColumnContentsTest, LayerDepthsWithoutDecimalsAndAsLevels)
{
  auto hole = LayeredHole(world.World, {{0, 1.2}, {1.2, 3.4}});
  hole->Z()->SetFloatValue(100);
  auto layout = single(hole.get(), gsText, 4);
  TGraphicsWindow *column = layout->Windows().Get(0);
  // The text is the layer's lower depth rounded to whole metres: 1.2 gives 1 and 3.4 gives 3. The
  // blank before the digit is part of the expected text.
  EXPECT_EQ(entries(*column), (Entries{"0-1.2: 1", "1.2-3.4: 3"}));
  EXPECT_TRUE(column->HasUnit);
  EXPECT_EQ(column->DisplayUnit(), QStringLiteral("m"));
  column->LayerDepth.Elevation = true;
  column->Setup();
  // As a level the lower depth is taken from the hole's height: 100 - 3.4 = 96.6, which rounds to
  // 97. The entry's own range stays in depths.
  EXPECT_EQ(entries(*column)[1], QStringLiteral("1.2-3.4:97"));
}

TEST_F(ColumnContentsTest, SoilPropertyJoinsNeighboursWithTheSameValue)
{
  world.World.Genesis.AddItem(1, "Marine", "m");
  world.World.Genesis.AddItem(2, "Glacial", "g");
  world.World.Standards.GetSoilByID(101)->SetSedimentationID(1);
  world.World.Standards.GetSoilByID(102)->SetSedimentationID(2);
  auto hole = LayeredHole(world.World, {{0, 1}, {1, 2}, {2, 3}, {3, 4}});
  // The first two layers keep soil 101 from LayeredHole; moving the last two to 102 makes two
  // pairs of equal neighbours.
  hole->Layers.Layer(2)->SetSoilID(0, 102);
  hole->Layers.Layer(3)->SetSoilID(0, 102);
  auto layout = single(hole.get(), gsText, 12);
  TGraphicsWindow *column = layout->Windows().Get(0);
  column->SoilProperty.SoilProperty = spGenesis;
  column->Setup();
  // Four layers give two entries: 0-1 and 1-2 are both Marine and merge into 0-2, and the Glacial
  // pair merges into 2-4.
  EXPECT_EQ(entries(*column), (Entries{"0-2:Marine", "2-4:Glacial"}));
  column->SoilProperty.JoinSameProperties = false;
  column->Setup();
  EXPECT_EQ(entries(*column).size(), 4u);
}

TEST_F(ColumnContentsTest, HoleDiametersRunFromTheDepthBefore)
{
  auto hole = LayeredHole(world.World, {{0, 6}});
  hole->HoleDiameters.AddItem(QString(), hole.get(), -1, true, 150, 2);
  hole->HoleDiameters.AddItem(QString(), hole.get(), -1, true, 100, 5);
  auto layout = single(hole.get(), gsText, 10);
  const TGraphicsWindow *column = layout->Windows().Get(0);
  // A diameter is stored with its end depth alone, so an entry starts where the one before ended:
  // 0 to 2, then 2 to 5. The stretch from 5 m to the hole's end at 6 m gets no entry.
  EXPECT_EQ(entries(*column), (Entries{QStringLiteral("0-2:D=2.00, \u03D5=150.00"),
                                       QStringLiteral("2-5:D=5.00, \u03D5=100.00")}));
  EXPECT_EQ(column->DisplayUnit(), QStringLiteral("mm"));
}

TEST_F(ColumnContentsTest, KindsWithoutContentDrawHeadAndFrameOnly)
{
  auto hole = LayeredHole(world.World, {{0, 6}});
  for (auto [kind, source] : {std::pair{gsHoleScheme, 0}, std::pair{gsText, 2}, std::pair{gsText, 6}}) {
    auto layout = single(hole.get(), kind, source);
    const TGraphicsWindow *column = layout->Windows().Get(0);
    EXPECT_EQ(column->LayerColumn().Count(), 0);
    const std::vector<QImage> pages = RenderLayoutToImages(*layout, world.Device);
    ASSERT_EQ(pages.size(), 1u);
    const TPreviewDevice &d = world.Device;
    // The box stays 2 mm or more inside the column's sides, below the head that ends at 35 mm and
    // above the hole's end at 95 mm, so neither frame nor head can supply a black pixel.
    const QRect inside(d.MMToXPx(12), d.MMToYPx(40), d.MMToXPx(36) - d.MMToXPx(12),
                       d.MMToYPx(90) - d.MMToYPx(40));
    EXPECT_FALSE(hasColour(pages[0], inside, qRgb(0, 0, 0))) << kind << "/" << source;
    // The small box straddles the column's left edge at 10 mm. Finding the frame there proves that
    // the page was drawn, without which the check for an empty inside would mean nothing.
    EXPECT_TRUE(hasColour(pages[0], QRect(d.MMToXPx(10) - 2, d.MMToYPx(50), 5, 5), qRgb(0, 0, 0))) << "frame";
  }
}

TEST_F(ColumnContentsTest, EqualWaterLevelsDrawAnOpenAndAFilledTriangleOnOneLine)
{
  auto hole = LayeredHole(world.World, {{0, 10}});
  hole->WaterLevels.AddNew(4, 4, NAN, NAN, QString());
  auto layout = single(hole.get(), gsWaterLevels);
  const std::vector<QImage> pages = RenderLayoutToImages(*layout, world.Device);
  ASSERT_EQ(pages.size(), 1u);
  const TPreviewDevice &d = world.Device;
  // Data area from 35 mm at 1:100: 4 m is 40 mm lower.
  const int y = d.MMToYPx(75);
  // The two triangles stand 3 mm inside the column's edges, at 10 + 3 and 50 - 3 mm.
  const int leftApex = d.MMToXPx(13);
  const int rightApex = d.MMToXPx(47);
  const QRgb blue = qRgb(0, 0, 255);
  // The box covers the rows 20 to 15 pixels above the line, inside the triangle and clear of its
  // outline, so blue there means a filled one.
  EXPECT_TRUE(hasColour(pages[0], QRect(rightApex - 3, y - 20, 6, 6), blue)) << "filled on the right";
  EXPECT_FALSE(hasColour(pages[0], QRect(leftApex - 3, y - 20, 6, 6), blue)) << "open on the left";
  // At 30 mm, the middle of the column, neither triangle is near, so blue can come from the level
  // line alone.
  EXPECT_TRUE(hasColour(pages[0], QRect(d.MMToXPx(30), y - 2, 1, 5), blue)) << "level line";
}

TEST_F(ColumnContentsTest, MarksAtAPageBoundaryAndOnOtherPages)
{
  auto hole = LayeredHole(world.World, {{0, 30}});
  TSample *sample = hole->Samples.AddSample();
  // The sample lies exactly where page 1 ends and page 2 begins, so its mark is expected on both
  // pages, while the water level at 28 m belongs to page 2.
  sample->DepthField()->SetNativeValue(25.2);
  hole->WaterLevels.AddNew(28, 28, NAN, NAN, QString());
  // Two columns of the default 20 mm width: samples from 10 to 30 mm, water levels from 30 to 50
  // mm. The sample checks look at x = 20, the middle of the first.
  auto layout = std::make_unique<THoleLogLayout>(2);
  layout->Windows().Get(0)->WindowType = gsSoilSamples;
  layout->Windows().Get(1)->WindowType = gsWaterLevels;
  world.Prepare(*layout, hole.get());
  const std::vector<QImage> pages = RenderLayoutToImages(*layout, world.Device);
  ASSERT_EQ(pages.size(), 2u);
  const TPreviewDevice &d = world.Device;
  const QRgb red = qRgb(255, 0, 0);
  // Page 1 ends at 25.2 m (data bottom 287 mm); page 2 begins there (data top 35 mm).
  EXPECT_TRUE(hasColour(pages[0], QRect(d.MMToXPx(20), d.MMToYPx(287) - 4, 1, 8), red));
  EXPECT_TRUE(hasColour(pages[1], QRect(d.MMToXPx(20), d.MMToYPx(35) - 4, 1, 8), red));
  // This box is the inside of the second column, 1 mm away from its sides.
  const QRect waterColumn(d.MMToXPx(31), d.MMToYPx(36), d.MMToXPx(18), d.MMToYPx(250));
  EXPECT_FALSE(hasColour(pages[0], waterColumn, qRgb(0, 0, 255)))
      << "the level of page 2 leaves no mark on page 1";
  EXPECT_TRUE(hasColour(pages[1], waterColumn, qRgb(0, 0, 255)));
}

// One column is switched through the text sources in turn. A switch shows in the entries after
// Setup, and settings made for an earlier source stay in place, so the order of the blocks matters
// when one is changed.
TEST_F(ColumnContentsTest, TextSourcesBuildTheirEntries)
{
  auto hole = world.World.FullHole(); // sand 0-2 m, clay 2-5 m, a sample at 1.5 m
  // Parameter 12 gets the value 10 and parameter 13 is left without one; sources 7 and 8 below
  // both show this.
  hole->Layers.Layer(0)->SetNumber(12, 10);
  TUserLayer *fill = hole->UserLayers.GetUserLayersByLevel(1)->AddLayer();
  fill->SetDepthFrom(0);
  fill->SetDepthTo(1);
  // No name is given to the layer here; the text Fill expected below goes with this ID.
  fill->ID = 10;
  hole->Samples.Get(0)->Thickness()->SetNativeValue(0.5);
  TPerformedTest *test = hole->PerformedTests.AddTest(1, 4, QStringLiteral("Plate test"));
  TFieldTestParameter *parameter = test->AddParameter(world.World.Properties.GetPropertyByID(43), 1);
  // The arguments are a number, the measured value and its depth. The third result has a depth but
  // no value, and it must not become an entry.
  parameter->AddNew(1, 12.5, 2.0, QString());
  parameter->AddNew(2, 7, 4.0, QString());
  parameter->AddNew(3, NAN, 4.5, QString());

  auto layout = single(hole.get(), gsText, 0);
  TGraphicsWindow *column = layout->Windows().Get(0);
  column->SoilName.DisplayMode = sdName;
  column->Setup();
  EXPECT_EQ(entries(*column), (Entries{"0-2:Sand", "2-5:Clay"}));

  column->SetTextSource(3);
  column->Setup();
  EXPECT_EQ(entries(*column), (Entries{"0-1:Fill"})) << "user layers of level I";
  // Level 2 has no layers in this hole, so Setup finds nothing to show; the made-up unit reveals
  // whether it was touched.
  column->UserLayers.UserLayerLevel = 2;
  column->SetDisplayUnit(QStringLiteral("kept"));
  column->Setup();
  EXPECT_TRUE(entries(*column).isEmpty());
  EXPECT_EQ(column->DisplayUnit(), QStringLiteral("kept")) << "no data leaves the unit as it was";

  column->SetTextSource(7);
  column->SetLayerParameters.AddRange({12, 13});
  column->Setup();
  const QString first = entries(*column)[0];
  EXPECT_TRUE(first.startsWith(QStringLiteral("0-2:10"))) << first.toStdString();
  EXPECT_TRUE(first.endsWith(QStringLiteral(", "))) << "an empty second value keeps the separator";

  column->SetTextSource(8);
  column->Setup();
  // The value 10 of parameter 12 appears here as G. The other shares have no value and keep their
  // labels with nothing behind them.
  EXPECT_EQ(entries(*column)[0], QStringLiteral("0-2:G: 10.00, S: , F: , C: "));
  EXPECT_EQ(column->DisplayUnit(), QStringLiteral("%"));

  column->SetTextSource(9);
  column->SetSampleParameters.AddRange({43});
  column->Setup();
  // The sample at 1.5 m got a thickness of 0.5 m above, so its entry ends at 2; the text 5 is its
  // value of parameter 43.
  EXPECT_EQ(entries(*column), (Entries{"1.5-2:5"}));

  column->SetTextSource(11);
  // The number 4 picks the test that AddTest created above with the same number.
  column->PerformedTests.FieldTestID = 4;
  column->PerformedTests.AddRange({43});
  column->Setup();
  const QStringList tests = entries(*column);
  // Three results give two entries, as the one without a value is left out. The ranges run from
  // the previous depth: 0 to 2 m, then 2 to 4 m.
  ASSERT_EQ(tests.size(), 2);
  EXPECT_TRUE(tests[0].startsWith(QStringLiteral("0-2:D=2.00[m], 12.5"))) << tests[0].toStdString();
  EXPECT_TRUE(tests[1].startsWith(QStringLiteral("2-4:D=4.00[m], 7"))) << tests[1].toStdString();

  QTemporaryDir dir;
  ASSERT_EQ(RenderLayoutToPdf(*layout, world.Device, dir.filePath("t.pdf")), 1);
}

// ---- graphs ----

struct GraphTest : ColumnContentsTest {
  std::unique_ptr<THoleLogLayout> graph(THole *hole, TGraphSource source, int parameter)
  {
    auto layout = std::make_unique<THoleLogLayout>(1);
    TGraphicsWindow *column = layout->Windows().Get(0);
    column->WindowType = gsGraph;
    column->Width = 60;
    // The source has to be set before the parameter, because changing the source resets the
    // parameter ID to -1.
    column->GraphSourceSettings.TopAxisSettings.SetGraphSource(source);
    column->GraphSourceSettings.TopAxisSettings.SetParameterID(parameter);
    world.Prepare(*layout, hole);
    return layout;
  }
  // "depth:value" per point, "-" marking a break, to 6 digits.
  static QStringList points(const TChartSeries &s)
  {
    QStringList out;
    // Null, Y and X run in parallel, one element per point; Y holds the depth and X the value.
    for (std::size_t i = 0; i < std::size_t(s.Count()); ++i)
      out << QStringLiteral("%1%2:%3")
                 .arg(s.Null[i] ? "-" : "")
                 .arg(s.Y[i], 0, 'g', 6)
                 .arg(s.X[i], 0, 'g', 6);
    return out;
  }
};

TEST_F(GraphTest, StairsDrawEachSampleOverItsInterval)
{
  auto hole = world.World.FullHole(); // sample at 1.5 m, liquid limit (43) 5
  TSample *sample = hole->Samples.AddSample();
  sample->DepthField()->SetNativeValue(2.0);
  sample->Thickness()->SetNativeValue(0.5);
  TSampleValue *value = sample->Values.AddValue();
  value->ParameterLink = hole->Params.GetParameterByID(43);
  value->NativeValue = 12;
  auto layout = graph(hole.get(), gsSampleParameter, 43);
  TGraphicsWindow *column = layout->Windows().Get(0);
  column->GraphSourceSettings.TopAxisSettings.Stairs = true;
  // The stairs flag was set after graph() had prepared the chart, so the points have to be built
  // again.
  column->Setup();
  ASSERT_EQ(column->GraphChart()->SeriesCount(), 1);
  using P = QStringList;
  // The first sample has no thickness and stays a single point. The second covers 2.0 to 2.0 + 0.5
  // = 2.5 m and gives a point at both ends; the break before it repeats its first point and keeps
  // the two samples from being joined.
  EXPECT_EQ(points(*column->GraphChart()->Series(0)), (P{"1.5:5", "-2:12", "2:12", "2.5:12"}));
  EXPECT_GE(RenderLayoutToImages(*layout, world.Device).size(), 1u);
}

TEST_F(GraphTest, DPTBlowCountsStepAtEveryResult)
{
  auto hole = LayeredHole(world.World, {{0, 1}});
  TDPTTest *test = hole->AddDPTTest();
  for (int blows : {3, 5, 8})
    test->DPTResults.Append(10, blows);
  auto layout = graph(hole.get(), gsDPTResults, 1);
  const TChartSeries &series = *layout->Windows().Get(0)->GraphChart()->Series(0);
  using P = QStringList;
  // A result gives two points, at the start and the end of its interval. Lengths of 10 become
  // steps of 0.1 m, so 3 blows hold from 0 to 0.1, then the line jumps to 5 at the same depth.
  EXPECT_EQ(points(series), (P{"0:3", "0.1:3", "0.1:5", "0.2:5", "0.2:8", "0.3:8"}));
}

TEST_F(GraphTest, CPTChannelOfTwoTestsGivesTwoLinesAndOneLegendEntry)
{
  auto hole = LayeredHole(world.World, {{0, 3}});
  // The hole refers to its CPT tests; whoever loaded them owns them.
  std::vector<std::unique_ptr<TDaneSondowania>> owned;
  for (int t = 0; t < 2; ++t) {
    owned.push_back(std::make_unique<TDaneSondowania>());
    hole->CPTTests.Add(owned.back().get());
  }
  int loads = 0;
  HoleLogReferences.LoadCPTTest = [&loads](THole &, TDaneSondowania &test) {
    ++loads;
    // Depths and channel values are matched by position, so both lists have three elements.
    test.Glebokosc()->SetValues({0.5, 1.0, 1.5});
    test.NewChannel(1, std::vector<double>{1.0, 2.0, 3.0});
    return true;
  };
  // The second test is loaded already; the first is not.
  hole->CPTTests.Get(1)->Glebokosc()->SetValues({0.5, 1.0});
  hole->CPTTests.Get(1)->NewChannel(1, std::vector<double>{4.0, 5.0});
  auto layout = graph(hole.get(), gsCPTParameter, 1);
  const TGraphicsWindow *column = layout->Windows().Get(0);
  // Preparing the layout calls the loader for the test without depths; the one that already has
  // them is used as it stands.
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(column->GraphChart()->SeriesCount(), 3) << "the legend series and one line per test";
  EXPECT_EQ(column->GraphChart()->Series(0)->Count(), 0);
  // Three points come from the loader's data and two from the test filled by hand, which shows
  // that the loaded data did not replace the second test's.
  EXPECT_EQ(column->GraphChart()->Series(1)->Count(), 3);
  EXPECT_EQ(column->GraphChart()->Series(2)->Count(), 2);
  ASSERT_EQ(column->LegendItems().size(), 1u);
  QTemporaryDir dir;
  ASSERT_EQ(RenderLayoutToPdf(*layout, world.Device, dir.filePath("g.pdf")), 1);
}

} // namespace

// Hatch 0 is a plain fill in the soil's colour, in colours and in patterns alike (the two fillings
// a soil column offers): a printed log never leaves such a soil blank.
TEST_F(ColumnContentsTest, ASoilOfHatchZeroFillsItsLayerInItsColour)
{
  world.World.DisplayStyles.GetItemID(5)->HatchID = 0; // Sand's style, red
  auto hole = LayeredHole(world.World, {{0, 6}});
  for (const TLayerFillStyle filling : {lfsColor, lfsBitmap}) {
    auto layout = single(hole.get(), gsSoilProfile);
    layout->Windows().Get(0)->SoilProfile.FillingMethod = filling;
    const std::vector<QImage> pages = RenderLayoutToImages(*layout, world.Device);
    ASSERT_EQ(pages.size(), 1u);
    const TPreviewDevice &d = world.Device;
    // The layer runs from 35 mm to 95 mm down the page in the column from 10 mm to 50 mm.
    int red = 0, all = 0;
    // A grid of every third pixel is sampled, 10 mm from the layer's upper and lower ends and 5 mm
    // from the column's sides. The inner loop's step also counts the samples, so red equals all
    // when no sampled pixel differs.
    for (int y = d.MMToYPx(45); y <= d.MMToYPx(85); y += 3)
      for (int x = d.MMToXPx(15); x <= d.MMToXPx(45); x += 3, ++all)
        red += (pages[0].pixel(x, y) & 0xffffff) == 0xff0000;
    EXPECT_EQ(red, all) << "filling " << int(filling);
  }
}

// A column's three fillings of a soil whose pattern is black strokes on white: the colour alone, the
// pattern alone, and both, the colour showing between the strokes (never a blank layer).
TEST_F(ColumnContentsTest, EachFillingOfASoilColumnDrawsItsColourAndPattern)
{
  // The pattern is one black row in eight on white, so a small area of the layer holds both of its
  // colours.
  QImage stripes(8, 8, QImage::Format_RGB32);
  stripes.fill(Qt::white);
  for (int x = 0; x < 8; ++x)
    stripes.setPixel(x, 0, qRgb(0, 0, 0));
  world.World.DisplayStyles.GetItemID(5)->SetBitmap(&stripes); // Sand's style, red
  auto hole = LayeredHole(world.World, {{0, 6}});
  struct Case {
    TLayerFillStyle filling;
    // Whether the colour must appear inside the layer. False is checked too: white must be absent
    // from the mixed filling because the soil's colour takes the place of the pattern's
    // background.
    bool red, black, white;
  };
  for (const Case &c : {Case{lfsColor, true, false, false}, Case{lfsBitmap, false, true, true},
                        Case{lfsMixed, true, true, false}}) {
    auto layout = single(hole.get(), gsSoilProfile);
    layout->Windows().Get(0)->SoilProfile.FillingMethod = c.filling;
    const std::vector<QImage> pages = RenderLayoutToImages(*layout, world.Device);
    ASSERT_EQ(pages.size(), 1u);
    const TPreviewDevice &d = world.Device;
    // Inside the layer (35 mm to 95 mm down, 10 mm to 50 mm across), away from its frame.
    const QRect inside(QPoint(d.MMToXPx(15), d.MMToYPx(45)), QPoint(d.MMToXPx(45), d.MMToYPx(85)));
    EXPECT_EQ(hasColour(pages[0], inside, 0xff0000), c.red) << "filling " << int(c.filling);
    EXPECT_EQ(hasColour(pages[0], inside, 0x000000), c.black) << "filling " << int(c.filling);
    EXPECT_EQ(hasColour(pages[0], inside, 0xffffff), c.white) << "filling " << int(c.filling);
  }
}
