// The hole viewer's texts, graph spans and soil-column bands.
#include "HoleViewerLayout.h"
#include "CrossData.h"
#include "CrossHole.h"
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
  EXPECT_EQ(HoleRowText("X", std::nan(""), 1, "m"), "X =");
  EXPECT_EQ(HoleRowText("Z", 2, 100, "cm"), "Z = 200.00 [cm]");
  TCPTCross_TopBottomObject layer(98.5, 96.0);
  EXPECT_EQ(ObjectRowText(100, layer, 1, "m"), "D: 1.50 => 4.00; Z: 98.50 => 96.00 [m]");
  EXPECT_EQ(ThicknessText(layer, 1, "m"), "2.50 [m]");
  TCPTCross_TopBottomObject topOnly(98.5, std::nan(""));
  EXPECT_EQ(ObjectRowText(100, topOnly, 1, "m"), "D: 1.50 => ; Z: 98.50 =>  [m]");
  EXPECT_EQ(ThicknessText(topOnly, 1, "m"), "");

  TdmGlobals units;
  TCPTCross_DataInfo qc(1, "Cone resistance", "qc", &units.unitsPressure);
  const int unit = units.unitsPressure.MainUnitID();
  const double k = units.unitsPressure.GetUnitCoefByID(unit);
  EXPECT_EQ(RangeText(qc, unit, 1, 2), Fixed(k) + "=>" + Fixed(2 * k));
  EXPECT_EQ(RangeText(qc, unit, std::nan(""), 2), "=>" + Fixed(2 * k));
  EXPECT_EQ(RangeText(qc, unit, 1, std::nan("")), Fixed(k) + "=>");
  EXPECT_EQ(RangeText(qc, unit, std::nan(""), std::nan("")), "");
}

TEST(HoleViewerLayout, LayersNeedBothLevelsAndASampleWithOneLevelIsABandOfNoHeight)
{
  TCPTCross_Layers layers(0, nullptr);
  layers.Add(std::make_unique<TCPTCross_Layer>())->Top = 99;
  auto *both = layers.Add(std::make_unique<TCPTCross_Layer>());
  both->Top = 98;
  both->Bottom = 96;
  const auto bands = LayerBands(100, layers);
  ASSERT_EQ(bands.size(), 1u);
  EXPECT_EQ(bands[0].Object, both);
  EXPECT_DOUBLE_EQ(bands[0].Top, 2);
  EXPECT_DOUBLE_EQ(bands[0].Bottom, 4);

  TCPTCross_Samples samples;
  samples.Add(std::make_unique<TCPTCross_Sample>())->Bottom = 97;
  samples.Add(std::make_unique<TCPTCross_Sample>());
  const auto sampleBands = SampleBands(100, samples);
  ASSERT_EQ(sampleBands.size(), 1u);
  EXPECT_DOUBLE_EQ(sampleBands[0].Top, 3);
  EXPECT_DOUBLE_EQ(sampleBands[0].Bottom, 3);
}

} // namespace
